object frmBank: TfrmBank
  Left = 0
  Top = 0
  BiDiMode = bdRightToLeft
  BorderIcons = []
  BorderStyle = bsDialog
  Caption = 'انبار'
  ClientHeight = 430
  ClientWidth = 640
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  ParentBiDiMode = False
  Position = poMainFormCenter
  OnCreate = FormCreate
  PixelsPerInch = 96
  object PageSel: TTabControl
    Left = 8
    Top = 8
    Width = 624
    Height = 262
    TabOrder = 0
    Tabs.Strings = (
      'انتخاب کالا'
      'کالاهای انتخاب شده'
      'جستجو')
    TabIndex = 0
    OnChange = PageSelChange
    object lv1: TListView
      Left = 6
      Top = 28
      Width = 612
      Height = 226
      Columns = <
        item
          Caption = 'ID'
          Width = 0
        end
        item
          Caption = 'تعداد سفارش'
          Width = 90
        end
        item
          Caption = 'موجودی'
          Width = 80
        end
        item
          Caption = 'قیمت'
          Width = 110
        end
        item
          Caption = 'کالا /خدمات'
          Width = 220
        end
        item
          Caption = 'کد'
          Width = 90
        end>
      GridLines = True
      HideSelection = False
      ReadOnly = True
      RowSelect = True
      TabOrder = 0
      ViewStyle = vsReport
      OnSelectItem = lv1SelectItem
    end
  end
  object lblCode: TLabel
    Left = 572
    Top = 284
    Width = 60
    Height = 13
    AutoSize = False
    Caption = 'کد :'
  end
  object edtCode: TEdit
    Left = 452
    Top = 280
    Width = 115
    Height = 21
    MaxLength = 10
    NumbersOnly = True
    TabOrder = 1
    OnChange = EditsChange
  end
  object lblName: TLabel
    Left = 372
    Top = 284
    Width = 72
    Height = 13
    AutoSize = False
    Caption = 'کالا /خدمات :'
  end
  object edtName: TEdit
    Left = 172
    Top = 280
    Width = 195
    Height = 21
    MaxLength = 20
    TabOrder = 2
    OnChange = EditsChange
  end
  object lblPrice: TLabel
    Left = 572
    Top = 314
    Width = 60
    Height = 13
    AutoSize = False
    Caption = 'قیمت :'
  end
  object edtPrice: TEdit
    Left = 452
    Top = 310
    Width = 115
    Height = 21
    MaxLength = 15
    NumbersOnly = True
    TabOrder = 3
    OnChange = EditsChange
  end
  object lblCountEx: TLabel
    Left = 372
    Top = 314
    Width = 72
    Height = 13
    AutoSize = False
    Caption = 'موجودی :'
  end
  object edtCountEx: TEdit
    Left = 282
    Top = 310
    Width = 85
    Height = 21
    MaxLength = 5
    NumbersOnly = True
    TabOrder = 4
    OnChange = EditsChange
  end
  object lblCount: TLabel
    Left = 192
    Top = 314
    Width = 84
    Height = 13
    AutoSize = False
    Caption = 'تعداد سفارش :'
  end
  object edtCount: TEdit
    Left = 100
    Top = 310
    Width = 70
    Height = 21
    MaxLength = 5
    NumbersOnly = True
    TabOrder = 5
    OnChange = EditsChange
  end
  object ud1: TUpDown
    Left = 80
    Top = 310
    Width = 17
    Height = 21
    Hint = 'تغییر مقدار سفارش'
    Max = 32767
    ParentShowHint = False
    ShowHint = True
    TabOrder = 6
  end
  object btnNew: TButton
    Left = 452
    Top = 344
    Width = 180
    Height = 25
    Hint = 'اضافه کردن کالا/خدمات جدید'
    Caption = 'کالا/خدمات جدید'
    ParentShowHint = False
    ShowHint = True
    TabOrder = 7
    OnClick = btnNewClick
  end
  object btnADD: TButton
    Left = 172
    Top = 344
    Width = 272
    Height = 25
    Caption = 'ذخیره تغییرات / ذخیره مورد جدید'
    TabOrder = 8
    OnClick = btnADDClick
  end
  object btnDelete: TButton
    Left = 8
    Top = 344
    Width = 156
    Height = 25
    Caption = 'حذف مورد انتخابی'
    TabOrder = 9
    OnClick = btnDeleteClick
  end
  object edtSearch: TEdit
    Left = 8
    Top = 280
    Width = 156
    Height = 21
    TabOrder = 10
    OnChange = edtSearchChange
  end
  object pnlSearch: TPanel
    Left = 82
    Top = 282
    Width = 80
    Height = 17
    Alignment = taRightJustify
    BevelOuter = bvNone
    Caption = 'جستجو'
    Color = clWindow
    Font.Color = clGrayText
    ParentFont = False
    TabOrder = 11
    OnClick = pnlSearchClick
  end
  object btn1: TButton
    Left = 452
    Top = 390
    Width = 180
    Height = 30
    Hint = 'تایید خرید کالا از انبار و اضافه کردن آنها به تسور'
    Caption = 'تائید و اضافه'
    ParentShowHint = False
    ShowHint = True
    TabOrder = 12
    OnClick = btn1Click
  end
  object btnBack: TZVImageBtn
    Left = 8
    Top = 390
    Width = 120
    Height = 30
    Hint = 'بازگشت به تسور'
    ParentShowHint = False
    ShowHint = True
    OnClick = btnBackClick
  end
  object tmrSUM: TTimer
    Enabled = False
    Interval = 100
    OnTimer = tmrSUMTimer
  end
end
