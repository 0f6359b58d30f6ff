Dim s As String, a[5], i, total
s = "hello"
s[1] = "H"
Print(s)
Print(Copy(s, 2, 3))
Print(Pos("llo", s))
Print(Length(s))
Print(Uppercase(s))
For i = 0 To 4
  a[i] = i * i
Next
total = 0
For i = 0 To 4
  total = total + a[i]
Next
Print(total)
Print(Format("%d-%s", [42, "x"]))
Print(3 in [1, 3..5])
Print(2 in [1, 3..5])
