var l, never: TStringList; c: TComponent;
begin
  l := nil;
  Print(VarType(l.Count));
  Print(VarType(never.Count));
  c := TComponent.Create(nil);
  Print(VarType(TComponent(c.Owner).Owner));
  try
    l.Text := 'lost';
    Print('written');
  except
    Print(ExceptionMessage);
  end;
  try
    TStringList(c.Owner).Sorted := True;
    Print('written');
  except
    Print(ExceptionMessage);
  end;
  try
    never.Add('lost');
    Print('added');
  except
    Print(ExceptionMessage);
  end;
  c.Free;
  Print('still running');
end.
