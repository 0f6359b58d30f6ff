var App, Book: Variant;
begin
  try
    App := CreateOleObject('No.Such.Server');
  except
    Print(Copy(ExceptionMessage, 1, Pos(#13, ExceptionMessage) - 1));
    Print(Pos('No automation server is registered under this name', ExceptionMessage) > 0);
  end;
  App := CreateTestAutomation;
  Print(App.Visible);
  App.Visible := True;
  Print(App.Visible);
  App.Cells[1, 2] := 'x';
  Book := App.Workbooks.Add;
  Print(Book);
  App.Workbooks.Add;
  try
    App.Fail(3);
  except
    Print(Copy(ExceptionMessage, 1, Pos(#13, ExceptionMessage) - 1));
    Print(Pos('Source        ::  TestServer', ExceptionMessage) > 0);
    Print(Pos('Description ::  It failed', ExceptionMessage) > 0);
  end;
  App.Missing;
end.
