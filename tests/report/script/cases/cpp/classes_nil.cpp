// Reads members through nil and unassigned references, then attempts writes and a method call
// inside try blocks, and ends with a line showing that the script went on.
TStringList l, never; TComponent c;
{
  l = nil;
  Print(VarType(l.Count));
  Print(VarType(never.Count));
  c = new TComponent(nil);
  Print(VarType(TComponent(c.Owner).Owner));
  try {
    l.Text = "lost";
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
    never.Add("lost");
    Print("added");
  } except {
    Print(ExceptionMessage);
  }
  delete c;
  Print("still running");
}
