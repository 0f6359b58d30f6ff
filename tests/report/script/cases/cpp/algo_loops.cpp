// Counting down without multiples of 3 sums to 37, the do loop ends at 8, and one case label
// covers 2 and 3.
int i, s; string t;
{
  s = 0;
  for (i = 10; i >= 1; i--) {
    if (i % 3 == 0) continue;
    s += i;
  }
  Print(s);
  i = 0;
  do { i = i + 2; } while (!(i >= 7));
  Print(i);
  t = "";
  for (i = 1; i <= 5; i++) {
    switch (i) {
      case 1: t = t + "one "; break;
      case 2, 3: t = t + "few "; break;
      default: t = t + "many ";
    }
  }
  Print(t);
}
