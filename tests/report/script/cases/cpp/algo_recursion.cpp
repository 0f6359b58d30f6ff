// Recursion gives Fib(15) = 610 and Fact(10) = 3628800; Swap works through reference parameters.
int Fib(int n) { if (n < 2) return n; return Fib(n - 1) + Fib(n - 2); }
int Fact(int n) { if (n <= 1) return 1; else return n * Fact(n - 1); }
void Swap(int &a, int &b) { int t = a; a = b; b = t; }
int x, y;
{
  Print(Fib(15));
  Print(Fact(10));
  x = 1; y = 2;
  Swap(x, y);
  Print(IntToStr(x) + "," + IntToStr(y));
}
