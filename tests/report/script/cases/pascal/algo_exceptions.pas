var s: String;

procedure Fail(msg: String);
begin
  RaiseException(msg);
end;

begin
  s := 'start';
  try
    try
      Fail('boom');
      s := 'not reached';
    finally
      Print('finally ran');
    end;
  except
    Print(ExceptionClassName + ': ' + ExceptionMessage);
  end;
  try
    Print(StrToInt('12x'));
  except
    Print('convert failed');
  end;
  Print(s);
end.
