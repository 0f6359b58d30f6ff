procedure P;
begin
  try
    Print('body');
    exit;
    Print('not reached');
  finally
    Print('finally');
  end;
  Print('after');
end;

begin
  P;
  Print('done');
end.
