var v: TfrxVariables; s: TfrxStyles; w: TWideStrings;
begin
  Print(fr1cm);
  Print(clTransparent);
  Print(crZoom);
  Print(smMaxHeight);
  Print(ftBottom);
  Print(Memo1.Lines[0]);
  Memo1.Text := 'new';
  Memo1.Lines.Add('line2');
  Print(Memo1.Lines.Count);
  Print(Memo1.Lines[1]);
  Print(Memo1.Parent.Name);
  Print(Page1.FindObject('Memo1').Name);
  Print(Report.FindObject('Nothing') = nil);
  Memo1.SetBounds(10, 20, 100, 30);
  Print(Memo1.AbsLeft);
  Print(Memo1.Height);
  Memo1.TagStr := 'tag';
  Print(Memo1.TagStr);
  Print(Page1.Objects.Count);
  Print(Report.Variables['V1']);
  Report.Variables['V2'] := 5;
  Print(Report.Variables['V2']);
  Print(Report.Calc('2 * 3'));
  Print(IIF(Memo1.Lines.Count = 2, 'two', 'other'));
  Print(Report.Styles.Count);
  Print(Report.Styles.Items[0].Name);
  Print(Report.Styles.Find('Heading').Name);
  v := TfrxVariables.Create;
  v['a'] := 1;
  Print(v['a']);
  v.Free;
  w := TWideStrings.Create;
  w.Text := 'x' + #13#10 + 'y';
  Memo1.Lines := w;
  Print(Memo1.Lines.Count);
  w.Free;
  Print(Report.Terminated);
  try
    Report.Calc('1 +');
  except
    Print('calc failed');
  end;
  Memo1.Free;
end.
