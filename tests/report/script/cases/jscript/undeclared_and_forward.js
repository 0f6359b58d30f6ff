total = Twice(4);
Print(total);
function Twice(x) { return x * 2; }
with (total) { }
