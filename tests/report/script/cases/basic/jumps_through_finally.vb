Dim i, j, s

Sub LeaveInFinally
  Try
    s = s & "a"
  Finally
    s = s & "f"
    Exit Sub
    s = s & "x"
  End Try
  s = s & "x"
End Sub

s = ""
For i = 1 To 3
  Try
    s = s & "a"
    If i = 2 Then Break
  Finally
    s = s & "f"
    s = s & "g"
  End Try
Next
Print(s & IntToStr(i))
s = ""
For i = 1 To 3
  Try
    s = s & "a"
    If i = 2 Then Continue
    s = s & "b"
  Finally
    s = s & "f"
    s = s & "g"
  End Try
  s = s & "c"
Next
Print(s)
s = ""
i = 0
While i < 3
  i = i + 1
  Try
    If i = 2 Then Continue
    s = s & "x"
  Finally
    s = s & "f"
    s = s & "g"
  End Try
Wend
Print(s)
s = ""
For i = 1 To 3
  Try
    If i = 2 Then Break
  Finally
    For j = 1 To 3
      If j = 2 Then Break
      s = s & "j"
    Next
    s = s & "f"
  End Try
  s = s & "c"
Next
Print(s & IntToStr(i))
s = ""
For i = 1 To 3
  Try
    Try
      If i = 1 Then Break
    Finally
      s = s & "1"
      s = s & "2"
    End Try
  Finally
    s = s & "3"
    s = s & "4"
  End Try
Next
Print(s & IntToStr(i))
s = ""
LeaveInFinally
Print(s)
