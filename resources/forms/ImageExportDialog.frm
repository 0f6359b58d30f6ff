object frxIMGExportDialog: TfrxIMGExportDialog
  Left = 200
  Top = 100
  BorderStyle = bsDialog
  ClientHeight = 297
  ClientWidth = 262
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
  object GroupPageRange: TGroupBox
    Left = 4
    Top = 4
    Width = 254
    Height = 105
    TabOrder = 0
    object DescrL: TLabel
      Left = 12
      Top = 68
      Width = 235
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
      Width = 151
      Height = 21
      TabOrder = 3
      OnChange = PageNumbersEChange
      OnKeyPress = PageNumbersEKeyPress
    end
  end
  object GroupImage: TGroupBox
    Left = 4
    Top = 112
    Width = 254
    Height = 145
    TabOrder = 1
    object QualityL: TLabel
      Left = 12
      Top = 24
      Width = 120
      Height = 13
      AutoSize = False
    end
    object ResolutionL: TLabel
      Left = 12
      Top = 50
      Width = 120
      Height = 13
      AutoSize = False
    end
    object QualityE: TEdit
      Left = 150
      Top = 20
      Width = 93
      Height = 21
      TabOrder = 0
      Text = '100'
    end
    object ResolutionE: TEdit
      Left = 150
      Top = 46
      Width = 93
      Height = 21
      TabOrder = 1
      Text = '96'
    end
    object SeparateCB: TCheckBox
      Left = 12
      Top = 76
      Width = 231
      Height = 17
      Checked = True
      State = cbChecked
      TabOrder = 2
    end
    object CropCB: TCheckBox
      Left = 12
      Top = 96
      Width = 231
      Height = 17
      Checked = True
      State = cbChecked
      TabOrder = 3
    end
    object MonoCB: TCheckBox
      Left = 12
      Top = 116
      Width = 231
      Height = 17
      TabOrder = 4
    end
  end
  object OkB: TButton
    Left = 102
    Top = 265
    Width = 75
    Height = 25
    Default = True
    ModalResult = 1
    TabOrder = 2
  end
  object CancelB: TButton
    Left = 183
    Top = 265
    Width = 75
    Height = 25
    Cancel = True
    ModalResult = 2
    TabOrder = 3
  end
  object SaveDialog1: TSaveDialog
    Options = [ofHideReadOnly, ofNoChangeDir, ofEnableSizing]
  end
end
