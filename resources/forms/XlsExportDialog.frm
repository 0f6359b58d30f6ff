object frxXLSExportDialog: TfrxXLSExportDialog
  Left = 200
  Top = 100
  BorderStyle = bsDialog
  ClientHeight = 293
  ClientWidth = 261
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
  object OkB: TButton
    Left = 97
    Top = 261
    Width = 75
    Height = 25
    Default = True
    ModalResult = 1
    TabOrder = 3
  end
  object CancelB: TButton
    Left = 178
    Top = 261
    Width = 75
    Height = 25
    Cancel = True
    ModalResult = 2
    TabOrder = 4
  end
  object GroupPageRange: TGroupBox
    Left = 4
    Top = 4
    Width = 253
    Height = 105
    TabOrder = 0
    object DescrL: TLabel
      Left = 12
      Top = 68
      Width = 233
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
      Width = 153
      Height = 21
      TabOrder = 3
      OnChange = PageNumbersEChange
      OnKeyPress = PageNumbersEKeyPress
    end
  end
  object GroupQuality: TGroupBox
    Left = 4
    Top = 112
    Width = 253
    Height = 121
    TabOrder = 1
    object ContinuousCB: TCheckBox
      Left = 12
      Top = 20
      Width = 113
      Height = 17
      TabOrder = 0
    end
    object PicturesCB: TCheckBox
      Left = 12
      Top = 40
      Width = 113
      Height = 17
      TabOrder = 1
    end
    object MergeCB: TCheckBox
      Left = 12
      Top = 60
      Width = 113
      Height = 17
      TabOrder = 2
    end
    object PageBreaksCB: TCheckBox
      Left = 12
      Top = 80
      Width = 113
      Height = 17
      TabOrder = 3
    end
    object GridLinesCB: TCheckBox
      Left = 12
      Top = 100
      Width = 113
      Height = 17
      TabOrder = 4
    end
    object FastExpCB: TCheckBox
      Left = 132
      Top = 20
      Width = 113
      Height = 17
      TabOrder = 5
    end
    object WCB: TCheckBox
      Left = 132
      Top = 40
      Width = 113
      Height = 17
      TabOrder = 6
    end
    object AsTextCB: TCheckBox
      Left = 132
      Top = 60
      Width = 113
      Height = 17
      TabOrder = 7
    end
    object BackgrCB: TCheckBox
      Left = 132
      Top = 80
      Width = 113
      Height = 17
      TabOrder = 8
    end
  end
  object OpenCB: TCheckBox
    Left = 16
    Top = 238
    Width = 237
    Height = 17
    TabOrder = 2
  end
  object SaveDialog1: TSaveDialog
    Options = [ofHideReadOnly, ofNoChangeDir, ofEnableSizing]
  end
end
