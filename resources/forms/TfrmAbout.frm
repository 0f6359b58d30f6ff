object frmAbout: TfrmAbout
  Left = 0
  Top = 0
  BiDiMode = bdRightToLeft
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'درباره نرم افزار'
  ClientHeight = 200
  ClientWidth = 360
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  ParentBiDiMode = False
  Position = poMainFormCenter
  PixelsPerInch = 96
  object pnlLogo: TPanel
    Left = 0
    Top = 0
    Width = 360
    Height = 64
    Align = alTop
    BevelOuter = bvNone
    Color = clNavy
    ParentBackground = False
    TabOrder = 1
    object lblProduct: TLabel
      Left = 16
      Top = 12
      Width = 328
      Height = 40
      Alignment = taCenter
      AutoSize = False
      Caption = 'تسور'
      Font.Color = clWhite
      Font.Height = -29
      Font.Name = 'Tahoma'
      Font.Style = [fsBold]
      ParentFont = False
      Transparent = True
    end
  end
  object lblTitle: TLabel
    Left = 16
    Top = 76
    Width = 328
    Height = 16
    Alignment = taCenter
    AutoSize = False
    Caption = 'ZVTessor - نرم افزار صدور تسور فروش'
    Font.Height = -13
    Font.Name = 'Tahoma'
    Font.Style = [fsBold]
    ParentFont = False
  end
  object lblMaker: TLabel
    Left = 16
    Top = 102
    Width = 328
    Height = 13
    Alignment = taCenter
    AutoSize = False
    Caption = 'نرم افزاری کوروین'
  end
  object lblNote: TLabel
    Left = 16
    Top = 124
    Width = 328
    Height = 28
    Alignment = taCenter
    AutoSize = False
    Caption = 'تسور، تاریخ خورشیدی، مبلغ به حروف و انبار کالا و خدمات'
    WordWrap = True
  end
  object btnOK: TButton
    Left = 140
    Top = 162
    Width = 80
    Height = 27
    Cancel = True
    Caption = 'تائید'
    Default = True
    ModalResult = 1
    TabOrder = 0
    OnClick = btnOKClick
  end
end
