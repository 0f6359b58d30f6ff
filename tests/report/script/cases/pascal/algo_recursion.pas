function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;

function Fact(n: Integer): Integer;
begin
  if n <= 1 then Result := 1
  else Result := n * Fact(n - 1);
end;

procedure Swap(var a, b: Integer);
var t: Integer;
begin
  t := a; a := b; b := t;
end;

var x, y: Integer;
begin
  Print(Fib(15));
  Print(Fact(10));
  x := 1; y := 2;
  Swap(x, y);
  Print(IntToStr(x) + ',' + IntToStr(y));
end.
