object frmAbout: TfrmAbout
  Left = 0
  Top = 0
  BiDiMode = bdRightToLeft
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'درباره نرم افزار'
  ClientHeight = 252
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
    object imgLogo: TImage
      Left = 312
      Top = 16
      Width = 32
      Height = 32
      Transparent = True
      Picture.Data = {
        0B546478504E47496D61676589504E470D0A1A0A0000000D4948445200000020
        000000200806000000737A7AF40000000473424954080808087C086488000003
        3D494441545885E597414F1B4714C77F33BB382696533B4D0851145555821191
        908058A89CFA1DFA05C8811BDFA1D71E73E218894FD08FD05B2EA84242AA0407
        574E08710F4DC1C2768AD73B3B39E059CFAE67D9354A4F7D92B533E39DF77EF3
        7FCF3363F8BF9B480FECEDEDFDE4FBFE3E50F53C0F29255114A1948A3F6118C6
        4FBB7DD318D00BC3F0D5FEFEFEAF763C7F8A4888373B3B3BD5719B300CF17D1F
        AD75E23DBB5FB05DDDDDDD7D03DC0CA094AA01B4DB6D841028A5A8542A044160
        001162229CDD76F50DC8C2C2024110D4D2DF4D0168ADE320C659BAED7A6605CF
        B32980288A1241ED40AD562BFEBE4850CFF368341A89C51502302AA441969696
        FE7B0594520987B60A790A789EC7F2F27266B0C20AB8820B2168341AB752C08C
        1702300AB88AF0E8E8A85020DB363636E2F64C0000878787ACAFAF4FD4901E1D
        F9841F1A7F53AFDEE5ED89A6DBAF3B61009EEA7602CA05205D00A608373737E3
        49C651E5CEBF7CB7D0A05E79C1D2E2E72987A3C1393A0AE3BEAD64610033318A
        A2A91C0F82329FFAEFF91CBCE3EC9F72727214323C3FA5F7EEF7440D191FE902
        869C14B8561145257E3BAAE1C99060741F212780BDB33F109ECFF0E2235A8D40
        929B022780BD1BA6011EDC9508E101254479E27CD8EF72DEFD40FDF13374B5CE
        A36FE6A1970428A4C0F8E4729AD69ACE9FED18CAB6E0AA8B283DA0FBE9022DE7
        396BB578BE28660748FF0CD379EC5E76330E2081D265AE065DA4E773D96FF37C
        F1FB4401DEBA062C0918F42F6FDE7CBC12A3304447938598DC1706C83E11E1C7
        974F3383BB36A2998BD0AE818383039ACD66DC6F369BCED4B860B302E602D829
        D8DADA62381CC64E4F4E4E1235E27A269CFB3EABABABB3031872A55462652B2B
        2BB90AE4ED7C85008CA557757C7C9C7958B9E6DC4A0153032E498D0252CA422A
        68AD7355B8310569330A64E5DFF77DD6D6D666BA1965A6C0BE9619B36B204B85
        F4B53C4F8599B662DBD2C7747ABCA8A501AA52CA4BADF5BD5AEDFA0AAF94626E
        6E6E66C7C66CC052A9D40316810B609806A8020F3B9DCE2FDBDBDB3F03F3B78A
        980D72757A7AFA1A780C78C05F4064EB57021E01DF0235E0CEF8C5AF61575C2F
        76009C031F803E38FE9C8E0397C740B35FF4DD160123AE651F02713EBF005614
        C6A840ECBEEA0000000049454E44AE426082}
    end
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
  object lblVersion: TLabel
    Left = 16
    Top = 98
    Width = 328
    Height = 13
    Alignment = taCenter
    AutoSize = False
  end
  object lblMaker: TLabel
    Left = 16
    Top = 118
    Width = 328
    Height = 13
    Alignment = taCenter
    AutoSize = False
    Caption = 'نرم افزاری کوروین'
  end
  object lblNote: TLabel
    Left = 16
    Top = 138
    Width = 328
    Height = 28
    Alignment = taCenter
    AutoSize = False
    Caption = 'تسور، تاریخ خورشیدی، مبلغ به حروف و انبار کالا و خدمات'
    WordWrap = True
  end
  object lblHomePage: TLabel
    Left = 16
    Top = 172
    Width = 328
    Height = 13
    Cursor = crHandPoint
    Alignment = taCenter
    AutoSize = False
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = [fsUnderline]
    ParentFont = False
    OnClick = LinkClick
  end
  object lblContact: TLabel
    Left = 16
    Top = 190
    Width = 328
    Height = 13
    Cursor = crHandPoint
    Alignment = taCenter
    AutoSize = False
    Font.Color = clBlue
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = [fsUnderline]
    ParentFont = False
    OnClick = LinkClick
  end
  object btnOK: TButton
    Left = 140
    Top = 214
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
