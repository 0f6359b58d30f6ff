var f: TForm; b: TButton; c: TComboBox; l: TListBox; clicks: Integer;

procedure FormShow(Sender: TObject);
begin
  Print('shown ' + TForm(Sender).Caption);
end;

procedure ButtonClick(Sender: TObject);
begin
  clicks := clicks + 1;
  Print('clicked ' + TButton(Sender).Caption);
  f.ModalResult := mrOk;
end;

procedure FormCloseQuery(Sender: TObject; var CanClose: Boolean);
begin
  Print('close query');
  CanClose := True;
end;

begin
  Print(crSize);
  Print(crSizeAll);
  Print(VK_NUMPAD5);
  Print(VK_F12);
  Print(alClient);
  Print(ssCtrl);
  Print(mrYesToAll);
  f := TForm.Create(nil);
  f.Caption := 'Dialog';
  b := TButton.Create(f);
  b.Parent := f;
  b.Caption := 'Go';
  b.OnClick := 'ButtonClick';
  Print(b.OnClick);
  ClickControl(b);
  b.OnClick := nil;
  ClickControl(b);
  Print(clicks);
  c := TComboBox.Create(f);
  c.Parent := f;
  Print(c.ItemIndex);
  c.Items.Add('one');
  c.Items.Add('two');
  c.ItemIndex := 1;
  Print(c.ItemIndex);
  l := TListBox.Create(f);
  l.Parent := f;
  l.MultiSelect := True;
  l.Items.CommaText := 'a,b,c';
  l.Selected[2] := True;
  Print(l.SelCount);
  Print(l.Selected[2]);
  f.OnShow := 'FormShow';
  f.OnCloseQuery := 'FormCloseQuery';
  b.Default := True;
  b.OnClick := 'ButtonClick';
  Print(f.ShowModal);
  b.OnClick := nil;
  f.OnShow := nil;
  Print(f.ShowModal);
  Print(Application.ExeName <> '');
  f.Free;
  l.Selected[0] := True;
end.
