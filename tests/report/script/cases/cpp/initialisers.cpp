// Each Counter call starts again from 10 and prints 11; Sooner calls Later ahead of its
// definition.
int a, b = 5;
void Counter() { int n = 10; n++; Print(n); }
void Early() { return; Print("not reached"); }
int Sooner(int x) { return Later(x) + 1; }
int Later(int x) { return x * 2; }
{
  Print(a);
  Print(b);
  Counter();
  Counter();
  Early();
  Print(Sooner(3));
}
