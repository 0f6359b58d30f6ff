// Trial division up to the square root finds the 15 primes below 50.
int i, j, n; bool isPrime; string s;
{
  s = "";
  n = 0;
  for (i = 2; i <= 50; i++) {
    isPrime = true;
    j = 2;
    while (j * j <= i) {
      if (i % j == 0) { isPrime = false; break; }
      j = j + 1;
    }
    if (isPrime) { n = n + 1; s = s + IntToStr(i) + " "; }
  }
  Print(s);
  Print(n);
}
