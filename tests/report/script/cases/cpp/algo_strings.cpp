// String positions start at 1, so Copy(s, 2, 3) gives "ell"; the array indexes run from 0 to 4.
string s; int a[5]; int i, total;
{
  s = "hello";
  s[1] = "H";
  Print(s);
  Print(Copy(s, 2, 3));
  Print(Pos("llo", s));
  Print(Length(s));
  Print(Uppercase(s));
  for (i = 0; i <= 4; i++) a[i] = i * i;
  total = 0;
  for (i = 0; i <= 4; i++) total = total + a[i];
  Print(total);
  Print(Format("%d-%s", [42, "x"]));
  Print(3 in [1, 3..5]);
  Print(2 in [1, 3..5]);
}
