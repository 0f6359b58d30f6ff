Dim l, never, c
l = nil
Print(VarType(TStringList(l).Count))
Print(VarType(TStringList(never).Count))
c = New TComponent(nil)
Print(VarType(TComponent(c.Owner).Owner))
Try
  TStringList(l).Text = "lost"
  Print("written")
Catch
  Print(ExceptionMessage)
End Try
Try
  TStringList(c.Owner).Sorted = True
  Print("written")
Catch
  Print(ExceptionMessage)
End Try
Try
  TStringList(never).Add("lost")
  Print("added")
Catch
  Print(ExceptionMessage)
End Try
c.Free
Print("still running")
