var o = new TObject(), l = new TList();
Print(o.ClassName);
l.Add(o);
Print(l.IndexOf(o));
delete l;
delete o;
