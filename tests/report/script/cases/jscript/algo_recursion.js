function Fib(n) { if (n < 2) return n; return Fib(n - 1) + Fib(n - 2); }
function Fact(n) { if (n <= 1) return 1; else return n * Fact(n - 1); }
function Swap(&a, &b) { var t = a; a = b; b = t; }
var x, y;
Print(Fib(15));
Print(Fact(10));
x = 1; y = 2;
Swap(x, y);
Print(IntToStr(x) + "," + IntToStr(y));
