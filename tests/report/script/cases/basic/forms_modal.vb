Dim f, b, c, l, clicks

Sub FormShow(Sender)
  Print("shown " + TForm(Sender).Caption)
End Sub

Sub ButtonClick(Sender)
  clicks = clicks + 1
  Print("clicked " + TButton(Sender).Caption)
  f.ModalResult = mrOk
End Sub

Sub FormCloseQuery(Sender, ByRef CanClose)
  Print("close query")
  CanClose = True
End Sub

clicks = 0
Print(crSize)
Print(crSizeAll)
Print(VK_NUMPAD5)
Print(VK_F12)
Print(alClient)
Print(ssCtrl)
Print(mrYesToAll)
f = New TForm(Nil)
f.Caption = "Dialog"
b = New TButton(f)
b.Parent = f
b.Caption = "Go"
b.OnClick = "ButtonClick"
Print(b.OnClick)
ClickControl(b)
b.OnClick = 0
ClickControl(b)
Print(clicks)
c = New TComboBox(f)
c.Parent = f
Print(c.ItemIndex)
c.Items.Add("one")
c.Items.Add("two")
c.ItemIndex = 1
Print(c.ItemIndex)
l = New TListBox(f)
l.Parent = f
l.MultiSelect = True
l.Items.CommaText = "a,b,c"
l.Selected[2] = True
Print(l.SelCount)
Print(l.Selected[2])
f.OnShow = "FormShow"
f.OnCloseQuery = "FormCloseQuery"
b.Default = True
b.OnClick = "ButtonClick"
Print(f.ShowModal)
b.OnClick = 0
f.OnShow = 0
Print(f.ShowModal)
Print(Application.ExeName <> "")
f.Free
l.Selected[0] = True
