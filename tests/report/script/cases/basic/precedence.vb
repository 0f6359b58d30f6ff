Print(2 + 3 * 4)
Print(Not 1 = 2)
Print(1 + 2 & 3)
Print("a" & 1)
Dim a, b, s
a = False
b = True
If a = True Or b = False Then
  Print("no")
Else
  Print("basic groups comparisons first")
End If
Print(7 \ 2)
Print(2 * 3 Mod 4)
s = "x"
s = s & 1
Print(s)
