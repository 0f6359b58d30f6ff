object frxRTFExportDialog: TfrxRTFExportDialog
  Left = 200
  Top = 100
  BorderStyle = bsDialog
  ClientHeight = 278
  ClientWidth = 277
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  KeyPreview = True
  Position = poScreenCenter
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  PixelsPerInch = 96
  Scaled = False
  object OkB: TButton
    Left = 113
    Top = 249
    Width = 75
    Height = 25
    Default = True
    ModalResult = 1
    TabOrder = 3
  end
  object CancelB: TButton
    Left = 194
    Top = 249
    Width = 75
    Height = 25
    Cancel = True
    ModalResult = 2
    TabOrder = 4
  end
  object GroupPageRange: TGroupBox
    Left = 4
    Top = 4
    Width = 269
    Height = 105
    TabOrder = 0
    object DescrL: TLabel
      Left = 12
      Top = 68
      Width = 249
      Height = 29
      AutoSize = False
      WordWrap = True
    end
    object AllRB: TRadioButton
      Left = 12
      Top = 20
      Width = 153
      Height = 17
      Checked = True
      TabOrder = 0
      TabStop = True
    end
    object CurPageRB: TRadioButton
      Left = 12
      Top = 36
      Width = 153
      Height = 17
      TabOrder = 1
    end
    object PageNumbersRB: TRadioButton
      Left = 12
      Top = 52
      Width = 77
      Height = 17
      TabOrder = 2
    end
    object PageNumbersE: TEdit
      Left = 92
      Top = 48
      Width = 169
      Height = 21
      TabOrder = 3
      OnChange = PageNumbersEChange
      OnKeyPress = PageNumbersEKeyPress
    end
  end
  object GroupQuality: TGroupBox
    Left = 4
    Top = 112
    Width = 269
    Height = 111
    TabOrder = 1
    object PicturesCB: TCheckBox
      Left = 12
      Top = 20
      Width = 121
      Height = 17
      Checked = True
      TabOrder = 0
    end
    object WCB: TCheckBox
      Left = 140
      Top = 20
      Width = 121
      Height = 17
      Checked = True
      TabOrder = 1
    end
    object PageBreaksCB: TCheckBox
      Left = 12
      Top = 40
      Width = 121
      Height = 17
      Checked = True
      TabOrder = 2
    end
    object ContinuousCB: TCheckBox
      Left = 140
      Top = 40
      Width = 121
      Height = 17
      Checked = True
      TabOrder = 3
    end
    object HeadFootL: TLabel
      Left = 12
      Top = 64
      Width = 245
      Height = 13
      AutoSize = False
    end
    object PColontitulCB: TComboBox
      Left = 12
      Top = 80
      Width = 245
      Height = 21
      Style = csDropDownList
      TabOrder = 4
    end
  end
  object OpenCB: TCheckBox
    Left = 16
    Top = 228
    Width = 253
    Height = 17
    Checked = True
    TabOrder = 2
  end
  object SaveDialog1: TSaveDialog
    Options = [ofHideReadOnly, ofNoChangeDir, ofEnableSizing]
  end
end
