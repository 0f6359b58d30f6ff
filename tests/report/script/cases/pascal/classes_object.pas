var o: TObject; l: TList;
begin
  o := TObject.Create;
  Print(o.ClassName);
  l := TList.Create;
  l.Add(o);
  Print(l.IndexOf(o));
  l.Free;
  o.Free;
end.
