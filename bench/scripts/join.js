// The JavaScript peers have no processor clock: the finest wall clock they offer.
var clock = typeof performance !== "undefined" ? function () { return performance.now(); }
                                               : function () { return Date.now(); };
var t0 = clock();
var s = "";
for (var i = 1; i <= 10000; i++) s = s + i + ",";
var ms = clock() - t0;
print(s.length);
print(ms);
