object frxProgress: TfrxProgress
  Left = 0
  Top = 0
  BorderStyle = bsNone
  ClientHeight = 101
  ClientWidth = 271
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  Position = poScreenCenter
  Scaled = False
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnHide = FormHide
  PixelsPerInch = 96
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 271
    Height = 101
    Align = alClient
    BevelWidth = 2
    TabOrder = 0
    object LMessage: TLabel
      Left = 16
      Top = 11
      Width = 237
      Height = 20
      Alignment = taCenter
      AutoSize = False
    end
    object Bar: TfrxProgressBar
      Left = 16
      Top = 37
      Width = 237
      Height = 17
      Step = 1
    end
    object CancelB: TButton
      Left = 100
      Top = 64
      Width = 75
      Height = 25
      Cancel = True
      ModalResult = 2
      TabOrder = 0
      OnClick = CancelBClick
    end
  end
end
