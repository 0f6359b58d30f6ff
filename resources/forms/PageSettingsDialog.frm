object frxPageSettingsForm: TfrxPageSettingsForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  ClientHeight = 359
  ClientWidth = 286
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  KeyPreview = True
  Position = poScreenCenter
  OnHide = FormHide
  OnKeyDown = FormKeyDown
  OnShow = FormShow
  PixelsPerInch = 96
  object SizeL: TGroupBox
    Left = 8
    Top = 4
    Width = 270
    Height = 108
    TabOrder = 0
    object SizeCB: TComboBox
      Left = 12
      Top = 18
      Width = 246
      Height = 21
      Style = csDropDownList
      DropDownCount = 12
      TabOrder = 0
      OnClick = SizeCBClick
    end
    object WidthE: TEdit
      Left = 80
      Top = 48
      Width = 60
      Height = 21
      TabOrder = 1
      OnChange = WidthEChange
    end
    object HeightE: TEdit
      Left = 80
      Top = 76
      Width = 60
      Height = 21
      TabOrder = 2
      OnChange = WidthEChange
    end
    object WidthL: TLabel
      Left = 12
      Top = 52
      Width = 60
      Height = 13
      AutoSize = False
    end
    object HeightL: TLabel
      Left = 12
      Top = 80
      Width = 60
      Height = 13
      AutoSize = False
    end
    object UnitL1: TLabel
      Left = 146
      Top = 52
      Width = 40
      Height = 13
      AutoSize = False
    end
    object UnitL2: TLabel
      Left = 146
      Top = 80
      Width = 40
      Height = 13
      AutoSize = False
    end
  end
  object OrientationL: TGroupBox
    Left = 8
    Top = 116
    Width = 270
    Height = 64
    TabOrder = 1
    object PortraitRB: TRadioButton
      Left = 12
      Top = 18
      Width = 180
      Height = 17
      TabOrder = 0
      Checked = True
      OnClick = PortraitRBClick
    end
    object LandscapeRB: TRadioButton
      Left = 12
      Top = 40
      Width = 180
      Height = 17
      TabOrder = 1
      OnClick = PortraitRBClick
    end
    object PortraitImg: TImage
      Left = 230
      Top = 18
      Width = 26
      Height = 32
    end
    object LandscapeImg: TImage
      Left = 226
      Top = 22
      Width = 32
      Height = 26
      Visible = False
    end
  end
  object MarginsL: TGroupBox
    Left = 8
    Top = 184
    Width = 270
    Height = 76
    TabOrder = 2
    object MarginLeftE: TEdit
      Left = 60
      Top = 18
      Width = 50
      Height = 21
      TabOrder = 0
    end
    object MarginTopE: TEdit
      Left = 60
      Top = 46
      Width = 50
      Height = 21
      TabOrder = 1
    end
    object MarginRightE: TEdit
      Left = 190
      Top = 18
      Width = 50
      Height = 21
      TabOrder = 2
    end
    object MarginBottomE: TEdit
      Left = 190
      Top = 46
      Width = 50
      Height = 21
      TabOrder = 3
    end
    object LeftL: TLabel
      Left = 12
      Top = 22
      Width = 46
      Height = 13
      AutoSize = False
    end
    object TopL: TLabel
      Left = 12
      Top = 50
      Width = 46
      Height = 13
      AutoSize = False
    end
    object RightL: TLabel
      Left = 140
      Top = 22
      Width = 46
      Height = 13
      AutoSize = False
    end
    object BottomL: TLabel
      Left = 140
      Top = 50
      Width = 46
      Height = 13
      AutoSize = False
    end
    object UnitL3: TLabel
      Left = 114
      Top = 22
      Width = 24
      Height = 13
      AutoSize = False
    end
    object UnitL4: TLabel
      Left = 114
      Top = 50
      Width = 24
      Height = 13
      AutoSize = False
    end
    object UnitL5: TLabel
      Left = 244
      Top = 22
      Width = 24
      Height = 13
      AutoSize = False
    end
    object UnitL6: TLabel
      Left = 244
      Top = 50
      Width = 24
      Height = 13
      AutoSize = False
    end
  end
  object OtherL: TGroupBox
    Left = 8
    Top = 264
    Width = 270
    Height = 60
    TabOrder = 3
    object ApplyToCurRB: TRadioButton
      Left = 12
      Top = 16
      Width = 250
      Height = 17
      TabOrder = 0
      Checked = True
    end
    object ApplyToAllRB: TRadioButton
      Left = 12
      Top = 36
      Width = 250
      Height = 17
      TabOrder = 1
    end
  end
  object OKB: TButton
    Left = 122
    Top = 328
    Width = 75
    Height = 25
    Default = True
    ModalResult = 1
    TabOrder = 4
    OnClick = OKBClick
  end
  object CancelB: TButton
    Left = 203
    Top = 328
    Width = 75
    Height = 25
    Cancel = True
    ModalResult = 2
    TabOrder = 5
  end
end
