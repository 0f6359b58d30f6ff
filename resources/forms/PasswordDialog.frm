object frxPasswordForm: TfrxPasswordForm
  Left = 0
  Top = 0
  BorderStyle = bsDialog
  ClientHeight = 92
  ClientWidth = 252
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  Position = poScreenCenter
  OnCreate = FormCreate
  PixelsPerInch = 96
  object PasswordL: TLabel
    Left = 88
    Top = 8
    Width = 157
    Height = 13
    AutoSize = False
  end
  object Image1: TImage
    Left = 8
    Top = 8
    Width = 32
    Height = 32
    Transparent = True
  end
  object OkB: TButton
    Left = 88
    Top = 60
    Width = 75
    Height = 25
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
  object CancelB: TButton
    Left = 168
    Top = 60
    Width = 75
    Height = 25
    Cancel = True
    ModalResult = 2
    TabOrder = 2
  end
  object PasswordE: TEdit
    Left = 88
    Top = 28
    Width = 157
    Height = 21
    PasswordChar = '*'
    TabOrder = 0
  end
end
