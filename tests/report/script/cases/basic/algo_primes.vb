Dim i, j, n, isPrime, s
s = ""
n = 0
For i = 2 To 50
  isPrime = True
  j = 2
  While j * j <= i
    If i Mod j = 0 Then
      isPrime = False
      Break
    End If
    j = j + 1
  Wend
  If isPrime Then
    n = n + 1
    s = s & i & " "
  End If
Next
Print(s)
Print(n)
