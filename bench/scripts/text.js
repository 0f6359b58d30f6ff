var t = Date.now();
var s = "";
for (var i = 0; i < 100000; i++) s = s + "x";
print(Date.now() - t);
