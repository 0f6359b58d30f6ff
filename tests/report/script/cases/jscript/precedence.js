Print(2 + 3 * 4);
Print(1 + 2 == 3);
var a = false, b = true;
if (a == true || b == false) Print("no"); else Print("js groups comparisons first");
Print(!false == true);
Print(5 % 3 * 2);
