Function Fib(n)
  If n < 2 Then
    Return n
  End If
  Return Fib(n - 1) + Fib(n - 2)
End Function

Function Fact(n)
  If n <= 1 Then Return 1
  Return n * Fact(n - 1)
End Function

Sub Swap(ByRef a, ByRef b)
  Dim t
  t = a
  a = b
  b = t
End Sub

Dim x, y
Print(Fib(15))
Print(Fact(10))
x = 1
y = 2
Swap(x, y)
Print(x & "," & y)
