var i, j: Integer; s: String;

procedure LeaveInFinally;
begin
  try
    s := s + 'a';
  finally
    s := s + 'f';
    exit;
    s := s + 'x';
  end;
  s := s + 'x';
end;

begin
  s := '';
  for i := 1 to 3 do
  begin
    try
      s := s + 'a';
      if i = 2 then break;
    finally
      s := s + 'f';
      s := s + 'g';
    end;
  end;
  Print(s + IntToStr(i));
  s := '';
  for i := 1 to 3 do
  begin
    try
      s := s + 'a';
      if i = 2 then continue;
      s := s + 'b';
    finally
      s := s + 'f';
      s := s + 'g';
    end;
    s := s + 'c';
  end;
  Print(s);
  s := '';
  i := 0;
  while i < 3 do
  begin
    i := i + 1;
    try
      if i = 2 then continue;
      s := s + 'x';
    finally
      s := s + 'f';
      s := s + 'g';
    end;
  end;
  Print(s);
  s := '';
  for i := 1 to 3 do
  begin
    try
      if i = 2 then break;
    finally
      for j := 1 to 3 do
      begin
        if j = 2 then break;
        s := s + 'j';
      end;
      s := s + 'f';
    end;
    s := s + 'c';
  end;
  Print(s + IntToStr(i));
  s := '';
  for i := 1 to 3 do
  begin
    try
      try
        if i = 1 then break;
      finally
        s := s + '1';
        s := s + '2';
      end;
    finally
      s := s + '3';
      s := s + '4';
    end;
  end;
  Print(s + IntToStr(i));
  s := '';
  LeaveInFinally;
  Print(s);
end.
