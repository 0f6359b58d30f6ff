// Tries bit operators on integers and Booleans, mostly without parentheses to expose their
// grouping.
int flags;
bool a, b;
{
  Print(6 & 3);
  Print(6 | 3);
  Print(4 | 1 & 0);
  Print(6 ^ 3 & 1);
  Print(1 | 1 ^ 1);
  Print(1 | 0 && 0);
  flags = 5;
  if ((flags & 4) == 4) Print("bit 2 set");
  flags = flags | 2;
  Print(flags);
  a = true; b = false;
  Print(a & b);
  Print(a | b);
}
