var l: TList; a, b, c: TStringList;
begin
  l := TList.Create;
  a := TStringList.Create;
  b := TStringList.Create;
  c := TStringList.Create;
  a.Add('first');
  b.Add('second');
  Print(l.Add(a));
  Print(l.Add(b));
  Print(l.Add(a));
  Print(l.Count);
  Print(l.IndexOf(b));
  Print(l.Remove(c));
  Print(l.Remove(a));
  Print(l.Count);
  Print(TStringList(l[0])[0]);
  l.Insert(0, c);
  l[1] := a;
  Print(TStringList(l[1])[0]);
  Print(l.IndexOf(b));
  l.Delete(0);
  Print(l.Count);
  l.Clear;
  Print(l.Count);
  a.Free; b.Free; c.Free; l.Free;
end.
