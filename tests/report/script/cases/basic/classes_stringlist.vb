Dim sl, i, o
sl = New TStringList()
Print(sl.ClassName)
Print(sl.Count)
Print(sl.Duplicates)
sl.Add("pear")
sl.Add("apple")
sl.Add("fig")
Print(sl.IndexOf("apple"))
sl.Sort
Print(sl.CommaText)
Print(sl.IndexOf("pear"))
Print(sl[0])
sl.Sorted = True
Print(sl.Find("banana", i))
Print(i)
Print(sl.Find("fig", i))
Print(i)
sl.Duplicates = dupError
Print(sl.Duplicates)
o = New TStringList()
sl.Objects[1] = o
Print(sl.IndexOfObject(o))
Print(sl.Objects[1].ClassName)
sl.Sorted = False
sl.Text = "a=1" + Chr(13) + Chr(10) + "b=2"
Print(sl.Count)
Print(sl.Names[1])
Print(sl.Values["a"])
sl.Values["b"] = "two"
Print(sl.Strings[1])
o.Free
sl.Free
