Dim i, s, t
s = 0
For i = 10 To 1 Step -1
  If i Mod 3 = 0 Then Continue
  s += i
Next
Print(s)
i = 0
Do
  i = i + 2
Loop Until i >= 7
Print(i)
t = ""
For i = 1 To 5
  Select Case i
    Case 1:
      t = t & "one "
    Case 2, 3:
      t = t & "few "
    Case Else:
      t = t & "many "
  End Select
Next
Print(t)
