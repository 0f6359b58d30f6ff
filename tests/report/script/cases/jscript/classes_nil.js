var l, never, c;
l = nil;
Print(VarType(TStringList(l).Count));
Print(VarType(TStringList(never).Count));
c = new TComponent(nil);
Print(VarType(TComponent(c.Owner).Owner));
try {
  TStringList(l).Text = "lost";
  Print("written");
} except {
  Print(ExceptionMessage);
}
try {
  TStringList(c.Owner).Sorted = true;
  Print("written");
} except {
  Print(ExceptionMessage);
}
try {
  TStringList(never).Add("lost");
  Print("added");
} except {
  Print(ExceptionMessage);
}
delete c;
Print("still running");
