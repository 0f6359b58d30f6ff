Dim l, a, b, c
l = New TList()
a = New TStringList()
b = New TStringList()
c = New TStringList()
a.Add("first")
b.Add("second")
Print(l.Add(a))
Print(l.Add(b))
Print(l.Add(a))
Print(l.Count)
Print(l.IndexOf(b))
Print(l.Remove(c))
Print(l.Remove(a))
Print(l.Count)
Print(TStringList(l[0])[0])
l.Insert(0, c)
l[1] = a
Print(TStringList(l[1])[0])
Print(l.IndexOf(b))
l.Delete(0)
Print(l.Count)
l.Clear
Print(l.Count)
a.Free
b.Free
c.Free
l.Free
