// Checks operator grouping, and that || skips 1 / 0 once its left side is true.
bool a, b;
{
  Print(2 + 3 * 4);
  Print(1 + 2 == 3);
  Print(1 < 2 == 2 > 1);
  a = false; b = true;
  if (a == true || b == false) Print("no"); else Print("c groups comparisons first");
  Print(1 << 2 + 1);
  Print(true || 1 / 0 == 0);
}
