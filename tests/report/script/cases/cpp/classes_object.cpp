// Finds an object at index 0 of a list, then deletes both separately.
TObject o; TList l;
{
  o = new TObject();
  Print(o.ClassName);
  l = new TList();
  l.Add(o);
  Print(l.IndexOf(o));
  delete l;
  delete o;
}
