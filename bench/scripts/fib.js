// The JavaScript peers have no processor clock: the finest wall clock they offer.
var clock = typeof performance !== "undefined" ? function () { return performance.now(); }
                                               : function () { return Date.now(); };
function fib(n) { if (n < 2) return n; return fib(n - 1) + fib(n - 2); }
var t0 = clock();
var r = fib(27);
var ms = clock() - t0;
print(r);
print(ms);
