// An iterative quicksort of 100,000 integers (a stack of ranges, the smaller range sorted
// first), then the middle value if the order holds, -1 if not. The JavaScript peers have no
// processor clock: the finest wall clock they offer.
var clock = typeof performance !== "undefined" ? function () { return performance.now(); }
                                               : function () { return Date.now(); };
var t0 = clock();
var a = new Array(100000), st = new Array(256);
var n = 100000, seed = 42, k, sp, lo, hi, i, j, p, t, r;
for (k = 0; k < n; k++) {
  seed = (seed * 16807) % 2147483647;
  a[k] = seed;
}
st[0] = 0; st[1] = n - 1; sp = 2;
while (sp > 0) {
  sp = sp - 2; lo = st[sp]; hi = st[sp + 1];
  if (lo < hi) {
    p = a[(lo + hi) >> 1]; i = lo; j = hi;
    while (i <= j) {
      while (a[i] < p) i = i + 1;
      while (a[j] > p) j = j - 1;
      if (i <= j) { t = a[i]; a[i] = a[j]; a[j] = t; i = i + 1; j = j - 1; }
    }
    if (j - lo > hi - i) { st[sp] = lo; st[sp + 1] = j; st[sp + 2] = i; st[sp + 3] = hi; }
    else { st[sp] = i; st[sp + 1] = hi; st[sp + 2] = lo; st[sp + 3] = j; }
    sp = sp + 4;
  }
}
r = a[n >> 1];
for (k = 1; k < n; k++) if (a[k - 1] > a[k]) r = -1;
var ms = clock() - t0;
print(r);
print(ms);
