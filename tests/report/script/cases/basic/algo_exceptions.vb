Dim s
Sub Fail(msg)
  RaiseException(msg)
End Sub
s = "start"
Try
  Try
    Fail("boom")
    s = "not reached"
  Finally
    Print("finally ran")
  End Try
Catch
  Print(ExceptionClassName & ": " & ExceptionMessage)
End Try
Try
  Print(StrToInt("12x"))
Catch
  Print("convert failed")
End Try
Print(s)
