object frxPDFExportDialog: TfrxPDFExportDialog
  Left = 200
  Top = 100
  BorderStyle = bsDialog
  ClientHeight = 321
  ClientWidth = 292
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
    Left = 128
    Top = 289
    Width = 75
    Height = 25
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
  object CancelB: TButton
    Left = 209
    Top = 289
    Width = 75
    Height = 25
    Cancel = True
    ModalResult = 2
    TabOrder = 2
  end
  object PageControl1: TPageControl
    Left = 4
    Top = 4
    Width = 284
    Height = 277
    ActivePage = ExportPage
    MultiLine = True
    TabOrder = 0
    object ExportPage: TTabSheet
      object GroupPageRange: TGroupBox
        Left = 4
        Top = 4
        Width = 268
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
          Width = 165
          Height = 21
          TabOrder = 3
          OnChange = PageNumbersEChange
          OnKeyPress = PageNumbersEKeyPress
        end
      end
      object GroupQuality: TGroupBox
        Left = 4
        Top = 112
        Width = 268
        Height = 105
        TabOrder = 1
        object CompressedCB: TCheckBox
          Left = 12
          Top = 20
          Width = 121
          Height = 17
          TabOrder = 0
        end
        object EmbeddedCB: TCheckBox
          Left = 12
          Top = 40
          Width = 121
          Height = 17
          TabOrder = 1
        end
        object BackgrCB: TCheckBox
          Left = 12
          Top = 60
          Width = 121
          Height = 17
          TabOrder = 2
        end
        object PrintOptCB: TCheckBox
          Left = 140
          Top = 20
          Width = 121
          Height = 17
          TabOrder = 3
        end
        object OutlineCB: TCheckBox
          Left = 140
          Top = 40
          Width = 121
          Height = 17
          TabOrder = 4
        end
      end
      object OpenCB: TCheckBox
        Left = 16
        Top = 224
        Width = 245
        Height = 17
        TabOrder = 2
      end
    end
    object InfoPage: TTabSheet
      object DocInfoGB: TGroupBox
        Left = 4
        Top = 4
        Width = 268
        Height = 181
        TabOrder = 0
        object TitleL: TLabel
          Left = 12
          Top = 24
          Width = 80
          Height = 13
          AutoSize = False
        end
        object AuthorL: TLabel
          Left = 12
          Top = 48
          Width = 80
          Height = 13
          AutoSize = False
        end
        object SubjectL: TLabel
          Left = 12
          Top = 72
          Width = 80
          Height = 13
          AutoSize = False
        end
        object KeywordsL: TLabel
          Left = 12
          Top = 96
          Width = 80
          Height = 13
          AutoSize = False
        end
        object CreatorL: TLabel
          Left = 12
          Top = 120
          Width = 80
          Height = 13
          AutoSize = False
        end
        object ProducerL: TLabel
          Left = 12
          Top = 144
          Width = 80
          Height = 13
          AutoSize = False
        end
        object TitleE: TEdit
          Left = 96
          Top = 20
          Width = 161
          Height = 21
          TabOrder = 0
        end
        object AuthorE: TEdit
          Left = 96
          Top = 44
          Width = 161
          Height = 21
          TabOrder = 1
        end
        object SubjectE: TEdit
          Left = 96
          Top = 68
          Width = 161
          Height = 21
          TabOrder = 2
        end
        object KeywordsE: TEdit
          Left = 96
          Top = 92
          Width = 161
          Height = 21
          TabOrder = 3
        end
        object CreatorE: TEdit
          Left = 96
          Top = 116
          Width = 161
          Height = 21
          TabOrder = 4
        end
        object ProducerE: TEdit
          Left = 96
          Top = 140
          Width = 161
          Height = 21
          TabOrder = 5
        end
      end
    end
    object SecurityPage: TTabSheet
      object SecGB: TGroupBox
        Left = 4
        Top = 4
        Width = 268
        Height = 81
        TabOrder = 0
        object OwnPassL: TLabel
          Left = 12
          Top = 24
          Width = 100
          Height = 13
          AutoSize = False
        end
        object UserPassL: TLabel
          Left = 12
          Top = 52
          Width = 100
          Height = 13
          AutoSize = False
        end
        object OwnPassE: TEdit
          Left = 116
          Top = 20
          Width = 141
          Height = 21
          PasswordChar = '*'
          TabOrder = 0
        end
        object UserPassE: TEdit
          Left = 116
          Top = 48
          Width = 141
          Height = 21
          PasswordChar = '*'
          TabOrder = 1
        end
      end
      object PermGB: TGroupBox
        Left = 4
        Top = 92
        Width = 268
        Height = 101
        TabOrder = 1
        object PrintCB: TCheckBox
          Left = 12
          Top = 20
          Width = 245
          Height = 17
          Checked = True
          State = cbChecked
          TabOrder = 0
        end
        object ModCB: TCheckBox
          Left = 12
          Top = 38
          Width = 245
          Height = 17
          Checked = True
          State = cbChecked
          TabOrder = 1
        end
        object CopyCB: TCheckBox
          Left = 12
          Top = 56
          Width = 245
          Height = 17
          Checked = True
          State = cbChecked
          TabOrder = 2
        end
        object AnnotCB: TCheckBox
          Left = 12
          Top = 74
          Width = 245
          Height = 17
          Checked = True
          State = cbChecked
          TabOrder = 3
        end
      end
    end
    object ViewerPage: TTabSheet
      object ViewerGB: TGroupBox
        Left = 4
        Top = 4
        Width = 268
        Height = 137
        TabOrder = 0
        object HideToolbarCB: TCheckBox
          Left = 12
          Top = 20
          Width = 245
          Height = 17
          TabOrder = 0
        end
        object HideMenubarCB: TCheckBox
          Left = 12
          Top = 38
          Width = 245
          Height = 17
          TabOrder = 1
        end
        object HideWindowUICB: TCheckBox
          Left = 12
          Top = 56
          Width = 245
          Height = 17
          TabOrder = 2
        end
        object FitWindowCB: TCheckBox
          Left = 12
          Top = 74
          Width = 245
          Height = 17
          TabOrder = 3
        end
        object CenterWindowCB: TCheckBox
          Left = 12
          Top = 92
          Width = 245
          Height = 17
          TabOrder = 4
        end
        object PrintScalingCB: TCheckBox
          Left = 12
          Top = 110
          Width = 245
          Height = 17
          TabOrder = 5
        end
      end
    end
  end
  object SaveDialog1: TSaveDialog
    Options = [ofHideReadOnly, ofNoChangeDir, ofEnableSizing]
  end
end
