// The JavaScript peers have no processor clock: the finest wall clock they offer.
var clock = typeof performance !== "undefined" ? function () { return performance.now(); }
                                               : function () { return Date.now(); };
var t0 = clock();
var s = 0;
for (var i = 0; i < 10000000; i++) s = s + i % 7;
var ms = clock() - t0;
print(s);
print(ms);
