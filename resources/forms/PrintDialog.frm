object frxPrintDialog: TfrxPrintDialog
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  ClientHeight = 333
  ClientWidth = 557
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  KeyPreview = True
  Position = poScreenCenter
  OnCreate = FormCreate
  OnHide = FormHide
  OnKeyDown = FormKeyDown
  OnShow = FormShow
  PixelsPerInch = 96
  object OkB: TButton
    Left = 388
    Top = 302
    Width = 75
    Height = 25
    Default = True
    ModalResult = 1
    TabOrder = 5
  end
  object CancelB: TButton
    Left = 472
    Top = 302
    Width = 75
    Height = 25
    Cancel = True
    ModalResult = 2
    TabOrder = 6
  end
  object Label12: TGroupBox
    Left = 8
    Top = 4
    Width = 541
    Height = 80
    TabOrder = 0
    object WhereL: TLabel
      Left = 12
      Top = 54
      Width = 40
      Height = 13
      AutoSize = False
    end
    object WhereL1: TLabel
      Left = 60
      Top = 54
      Width = 300
      Height = 13
      AutoSize = False
    end
    object NameL: TLabel
      Left = 12
      Top = 24
      Width = 40
      Height = 13
      AutoSize = False
    end
    object PrintersCB: TComboBox
      Left = 60
      Top = 20
      Width = 300
      Height = 22
      Style = csOwnerDrawFixed
      ItemHeight = 16
      TabOrder = 0
      OnClick = PrintersCBClick
      OnDrawItem = PrintersCBDrawItem
    end
    object PropButton: TButton
      Left = 372
      Top = 19
      Width = 100
      Height = 25
      TabOrder = 1
      OnClick = PropButtonClick
    end
    object FileCB: TCheckBox
      Left = 372
      Top = 52
      Width = 160
      Height = 17
      TabOrder = 2
    end
  end
  object Label1: TGroupBox
    Left = 8
    Top = 88
    Width = 265
    Height = 120
    TabOrder = 1
    object DescrL: TLabel
      Left = 12
      Top = 80
      Width = 245
      Height = 36
      AutoSize = False
      WordWrap = True
    end
    object AllRB: TRadioButton
      Left = 12
      Top = 18
      Width = 240
      Height = 17
      Checked = True
      TabOrder = 0
      TabStop = True
    end
    object CurPageRB: TRadioButton
      Left = 12
      Top = 38
      Width = 240
      Height = 17
      TabOrder = 1
    end
    object PageNumbersRB: TRadioButton
      Left = 12
      Top = 58
      Width = 84
      Height = 17
      TabOrder = 2
      OnClick = PageNumbersRBClick
    end
    object PageNumbersE: TEdit
      Left = 100
      Top = 56
      Width = 155
      Height = 21
      TabOrder = 3
      OnEnter = PageNumbersEEnter
    end
  end
  object Label2: TGroupBox
    Left = 284
    Top = 88
    Width = 265
    Height = 120
    TabOrder = 2
    object CopiesL: TLabel
      Left = 12
      Top = 22
      Width = 120
      Height = 13
      AutoSize = False
      OnClick = CollateLClick
    end
    object CollateImg: TImage
      Left = 12
      Top = 48
      Width = 110
      Height = 60
      Visible = False
    end
    object NonCollateImg: TImage
      Left = 12
      Top = 48
      Width = 110
      Height = 60
      Visible = False
    end
    object CopiesPB: TPaintBox
      Left = 12
      Top = 48
      Width = 110
      Height = 60
      OnPaint = CopiesPBPaint
    end
    object CopiesE: TEdit
      Left = 150
      Top = 18
      Width = 50
      Height = 21
      TabOrder = 0
      Text = '1'
    end
    object CollateCB: TCheckBox
      Left = 150
      Top = 60
      Width = 105
      Height = 17
      Checked = True
      State = cbChecked
      TabOrder = 2
      OnClick = CollateCBClick
    end
    object UpDown1: TUpDown
      Left = 200
      Top = 18
      Width = 16
      Height = 21
      Associate = CopiesE
      Min = 1
      Position = 1
      TabOrder = 1
    end
  end
  object ScaleGB: TGroupBox
    Left = 8
    Top = 212
    Width = 265
    Height = 84
    TabOrder = 3
    object PagSizeL: TLabel
      Left = 12
      Top = 62
      Width = 120
      Height = 13
      AutoSize = False
    end
    object PagPageSizeCB: TComboBox
      Left = 136
      Top = 58
      Width = 120
      Height = 21
      Style = csDropDownList
      TabOrder = 1
    end
    object PrintModeCB: TComboBox
      Left = 12
      Top = 16
      Width = 244
      Height = 40
      Style = csOwnerDrawFixed
      ItemHeight = 34
      TabOrder = 0
      OnClick = PrintModeCBClick
      OnDrawItem = PrintModeCBDrawItem
    end
  end
  object OtherGB: TGroupBox
    Left = 284
    Top = 212
    Width = 265
    Height = 84
    TabOrder = 4
    object PrintL: TLabel
      Left = 12
      Top = 18
      Width = 90
      Height = 13
      AutoSize = False
    end
    object DuplexL: TLabel
      Left = 12
      Top = 40
      Width = 90
      Height = 13
      AutoSize = False
    end
    object OrderL: TLabel
      Left = 12
      Top = 62
      Width = 90
      Height = 13
      AutoSize = False
    end
    object PrintPagesCB: TComboBox
      Left = 110
      Top = 14
      Width = 145
      Height = 21
      Style = csDropDownList
      TabOrder = 0
    end
    object DuplexCB: TComboBox
      Left = 110
      Top = 36
      Width = 145
      Height = 21
      Style = csDropDownList
      TabOrder = 1
    end
    object OrderCB: TComboBox
      Left = 110
      Top = 58
      Width = 145
      Height = 21
      Style = csDropDownList
      TabOrder = 2
    end
  end
  object FileDlg: TSaveDialog
    Options = [ofOverwritePrompt, ofHideReadOnly, ofEnableSizing]
  end
  object PrintModeIL: TImageList
  end
end
