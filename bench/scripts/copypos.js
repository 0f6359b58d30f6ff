// 100,000 pieces cut from a text and 100,000 searches for them: the sum of the places found.
// The JavaScript peers have no processor clock: the finest wall clock they offer.
var clock = typeof performance !== "undefined" ? function () { return performance.now(); }
                                               : function () { return Date.now(); };
var t0 = clock();
var s = "the quick brown fox jumps over the lazy dog";
var n = 0, t, k;
for (var i = 1; i <= 100000; i++) {
  k = i % 40 + 1;
  t = s.substring(k - 1, k + 4);
  n = n + s.indexOf(t) + 1;
}
var ms = clock() - t0;
print(n);
print(ms);
