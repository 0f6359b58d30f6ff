Dim o, l
o = New TObject()
Print(o.ClassName)
l = New TList()
l.Add(o)
Print(l.IndexOf(o))
l.Free
o.Free
