// Whole numbers past the 32-bit range become Int64 and stay so through +, -, * and %; an
// overflow of Int64 gives a float; shifts work on 32 bits with the count taken modulo 32.
var s = 2147483647;
var w = s * 2;
Print(w);
Print(VarType(w));
Print(w % 1000);
Print(VarType(w % 1000));
Print(w + 1);
Print(w - s);
Print(VarType(w - s));
Print(VarType(w * w));
var m = -1;
Print(w % m);
Print(-w % 7);
Print(w > s);
Print((5 + 3) >> 1);
Print(-8 >> 1);
Print(1 << 33);
Print(1 << 31);
