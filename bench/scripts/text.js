// The JavaScript peers have no processor clock: the finest wall clock they offer.
var clock = typeof performance !== "undefined" ? function () { return performance.now(); }
                                               : function () { return Date.now(); };
var p = "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789";
var t0 = clock();
var s = "";
for (var i = 0; i < 10000; i++) s = s + p;
var ms = clock() - t0;
print(s.length);
print(ms);
