object frxSearchDialog: TfrxSearchDialog
  Left = 0
  Top = 0
  AutoSize = True
  BorderStyle = bsDialog
  ClientHeight = 206
  ClientWidth = 252
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  KeyPreview = True
  Position = poScreenCenter
  OnActivate = FormActivate
  OnCreate = FormCreate
  OnHide = FormHide
  OnKeyDown = FormKeyDown
  OnShow = FormShow
  PixelsPerInch = 96
  object Panel2: TPanel
    Left = 0
    Top = 0
    Width = 252
    Height = 53
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 0
    object TextL: TLabel
      Left = 8
      Top = 6
      Width = 236
      Height = 13
      AutoSize = False
    end
    object TextE: TEdit
      Left = 8
      Top = 24
      Width = 236
      Height = 21
      TabOrder = 0
    end
  end
  object ReplacePanel: TPanel
    Left = 0
    Top = 53
    Width = 252
    Height = 49
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 1
    Visible = False
    object ReplaceL: TLabel
      Left = 8
      Top = 4
      Width = 236
      Height = 13
      AutoSize = False
    end
    object ReplaceE: TEdit
      Left = 8
      Top = 20
      Width = 236
      Height = 21
      TabOrder = 0
    end
  end
  object Panel3: TPanel
    Left = 0
    Top = 102
    Width = 252
    Height = 104
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 2
    object SearchL: TGroupBox
      Left = 8
      Top = 0
      Width = 236
      Height = 64
      TabOrder = 0
      object TopCB: TCheckBox
        Left = 12
        Top = 18
        Width = 216
        Height = 17
        TabOrder = 0
      end
      object CaseCB: TCheckBox
        Left = 12
        Top = 38
        Width = 216
        Height = 17
        TabOrder = 1
      end
    end
    object OkB: TButton
      Left = 88
      Top = 72
      Width = 75
      Height = 25
      Default = True
      ModalResult = 1
      TabOrder = 1
    end
    object CancelB: TButton
      Left = 169
      Top = 72
      Width = 75
      Height = 25
      Cancel = True
      ModalResult = 2
      TabOrder = 2
    end
  end
end
