var a, b: Integer = 5;

procedure Counter;
var n: Integer = 10;
begin
  n := n + 1;
  Print(n);
end;

begin
  Print(a + b);
  Counter;
  Counter;
end.
