var d, d2: TfsXMLDocument; i: TfsXMLItem; m: TMemoryStream;
begin
  d := TfsXMLDocument.Create;
  d.Root.Name := 'invoice';
  i := d.Root.Add;
  i.Name := 'line';
  i.Prop['qty'] := '3';
  i := d.Root.Add;
  i.Name := 'total';
  i.Text := 'sum="9"';
  Print(d.Root.Count);
  Print(d.Root.Find('total'));
  m := TMemoryStream.Create;
  d.SaveToStream(m);
  m.Position := 0;
  d2 := TfsXMLDocument.Create;
  d2.LoadFromStream(m);
  Print(d2.Root.Name);
  Print(d2.Root[0].Prop['qty']);
  Print(d2.Root.FindItem('total').Prop['sum']);
  Print(d2.Root[1].Parent.Name);
  d.Free; d2.Free; m.Free;
end.
