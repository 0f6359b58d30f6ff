Print(Half(9))
Function Half(x)
  Return x / 2
End Function
Dim n
For n = 1 To 4
  If n = 1 Then
    Print("one")
  ElseIf n = 2 Then
    Print("two")
  Else
    Print("more")
  End If
Next
If n > 100 Then
Else
  Print("else only")
End If
Print(Len2("abc")) ' a comment after code
rem a whole-line comment
Function Len2(s)
  Return Length(s) _
    + 0
End Function
