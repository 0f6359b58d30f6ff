procedure P(n: Integer);
var i: Integer;
begin
  for i := 1 to 10 do
  begin
    if i > n then exit;
    Print(i);
  end;
end;

begin
  P(1);
  P(2);
end.
