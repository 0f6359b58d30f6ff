Dim m, m2, f, s, sl
m = New TMemoryStream()
Print(m.Write("hello world", 11))
Print(m.Size)
Print(m.Position)
Print(m.Seek(6, soFromBeginning))
s = ""
Print(m.Read(s, 100))
Print(s)
Print(m.Seek(0, soFromEnd))
m.SaveToFile(TestFolder + "m.bin")
m2 = New TMemoryStream()
m.Position = 0
Print(m2.CopyFrom(m, m.Size))
m.Free
f = New TFileStream(TestFolder + "m.bin", fmOpenRead)
Print(f.Size)
f.Position = 6
f.Read(s, 5)
Print(s)
f.Free
f = New TFileStream(TestFolder + "n.txt", fmCreate)
f.Write("one" + Chr(13) + Chr(10) + "two", 8)
f.Free
sl = New TStringList()
sl.LoadFromFile(TestFolder + "n.txt")
Print(sl.Count)
Print(sl[1])
m2.Clear
sl.SaveToStream(m2)
m2.Position = 0
sl.Clear
sl.LoadFromStream(m2)
Print(sl.CommaText)
sl.Free
m2.Free
