object frmTessorMain: TfrmTessorMain
  Left = 0
  Top = 0
  BiDiMode = bdRightToLeft
  Caption = 'تسور'
  ClientHeight = 543
  ClientWidth = 895
  Color = clBtnFace
  Constraints.MinHeight = 450
  Constraints.MinWidth = 500
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  ParentBiDiMode = False
  Position = poScreenCenter
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  PixelsPerInch = 96
  object rbn1: TRibbon
    Left = 0
    Top = 0
    Width = 895
    Height = 146
  end
  object statButtom: TStatusBar
    Left = 0
    Top = 524
    Width = 895
    Height = 19
    Panels = <
      item
        Text = 'Page'
        Width = 200
      end
      item
        Text = '1391'
        Width = 200
      end>
    OnMouseUp = statButtomMouseUp
  end
  object tsMain: TTabSet
    Left = 0
    Top = 503
    Width = 895
    Height = 21
    Align = alBottom
    Font.Color = clWindowText
    Font.Height = -11
    Font.Name = 'Tahoma'
    Font.Style = []
    Tabs.Strings = (
      '     تسور     '
      '     خریدار     '
      '     فروشنده     ')
    TabIndex = 0
    OnChange = tsMainChange
  end
  object Notebook1: TNotebook
    Left = 0
    Top = 146
    Width = 895
    Height = 357
    Align = alClient
    TabOrder = 0
    OnPageChanged = Notebook1PageChanged
    object TPage
      Left = 0
      Top = 0
      Caption = 'Edits'
      object pnlHead: TPanel
        Left = 0
        Top = 0
        Width = 895
        Height = 34
        Align = alTop
        BevelOuter = bvNone
        TabOrder = 0
        object lblNumber: TEllipsLabel
          Left = 812
          Top = 10
          Anchors = [akTop, akRight]
          Width = 75
          Height = 13
          AutoSize = False
          Caption = 'شماره :'
        end
        object txtNumber: TEdit
          Left = 692
          Top = 6
          Anchors = [akTop, akRight]
          Width = 115
          Height = 21
          TabOrder = 0
          OnChange = DocChange
        end
        object lblDate: TEllipsLabel
          Left = 612
          Top = 10
          Anchors = [akTop, akRight]
          Width = 70
          Height = 13
          AutoSize = False
          Caption = 'تاریخ :'
        end
        object txtDate: TZVCalendarEdit
          Left = 488
          Top = 6
          Anchors = [akTop, akRight]
          Width = 119
          Height = 21
          TabOrder = 1
        end
        object lblTittle: TEllipsLabel
          Left = 378
          Top = 10
          Anchors = [akTop, akRight]
          Width = 100
          Height = 13
          AutoSize = False
          Caption = 'عنوان تسور :'
        end
        object cmbTittle: TComboBox
          Left = 228
          Top = 6
          Anchors = [akTop, akRight]
          Width = 145
          Height = 21
          TabOrder = 2
          Text = 'تسور فروش'
          Items.Strings = (
            'پیش تسور'
            'تسور فروش'
            'تسور خرید')
        end
      end
      object pnlSummary: TPanel
        Left = 0
        Top = 253
        Width = 895
        Height = 130
        Align = alBottom
        BevelOuter = bvNone
        TabOrder = 2
        object lblTakhfif: TLabel
          Left = 794
          Top = 10
          Anchors = [akTop, akRight]
          Width = 93
          Height = 13
          AutoSize = False
          Caption = 'تخفيف :'
        end
        object seTakhfif: TSpinEdit
          Left = 734
          Top = 6
          Anchors = [akTop, akRight]
          Width = 55
          Height = 22
          MaxLength = 3
          MaxValue = 100
          MinValue = 0
          TabOrder = 0
          Value = 0
          OnChange = seTakhfifChange
        end
        object pnl1: TPanel
          Left = 712
          Top = 6
          Anchors = [akTop, akRight]
          Width = 20
          Height = 21
          BevelOuter = bvNone
          Caption = '%'
          TabOrder = 1
          OnClick = pnl1Click
        end
        object txtRO1: TEdit
          Left = 590
          Top = 6
          Anchors = [akTop, akRight]
          Width = 118
          Height = 21
          Alignment = taRightJustify
          MaxLength = 15
          NumbersOnly = True
          TabOrder = 2
          Text = '0'
          OnChange = txtRO1Change
        end
        object lblRO2: TLabel
          Left = 714
          Top = 38
          Anchors = [akTop, akRight]
          Width = 173
          Height = 13
          AutoSize = False
          Caption = 'جمع بعد از تخفیف :'
        end
        object txtRO2: TEdit
          Left = 590
          Top = 34
          Anchors = [akTop, akRight]
          Width = 118
          Height = 21
          Alignment = taRightJustify
          Enabled = False
          ReadOnly = True
          TabOrder = 3
          Text = '0'
        end
        object lblMalyat: TLabel
          Left = 794
          Top = 66
          Anchors = [akTop, akRight]
          Width = 93
          Height = 13
          AutoSize = False
          Caption = 'مالیات :'
        end
        object seMalyat: TSpinEdit
          Left = 734
          Top = 62
          Anchors = [akTop, akRight]
          Width = 55
          Height = 22
          MaxLength = 3
          MaxValue = 100
          MinValue = 0
          TabOrder = 4
          Value = 0
          OnChange = seMalyatChange
        end
        object pnl2: TPanel
          Left = 712
          Top = 62
          Anchors = [akTop, akRight]
          Width = 20
          Height = 21
          BevelOuter = bvNone
          Caption = '%'
          TabOrder = 5
          OnClick = pnl2Click
        end
        object txtRO3: TEdit
          Left = 590
          Top = 62
          Anchors = [akTop, akRight]
          Width = 118
          Height = 21
          Alignment = taRightJustify
          MaxLength = 15
          NumbersOnly = True
          TabOrder = 6
          Text = '0'
          OnChange = txtRO3Change
        end
        object lblRO4: TLabel
          Left = 714
          Top = 94
          Anchors = [akTop, akRight]
          Width = 173
          Height = 13
          AutoSize = False
          Caption = 'عوارض :'
        end
        object txtRO4: TEdit
          Left = 590
          Top = 90
          Anchors = [akTop, akRight]
          Width = 118
          Height = 21
          Alignment = taRightJustify
          MaxLength = 15
          NumbersOnly = True
          TabOrder = 7
          Text = '0'
          OnChange = txtRO4Change
        end
        object lblNote: TEllipsLabel
          Left = 480
          Top = 10
          Anchors = [akTop, akRight]
          Width = 96
          Height = 13
          AutoSize = False
          Caption = 'توضیحات'
        end
        object memNote: TMemo
          Left = 300
          Top = 28
          Anchors = [akTop, akRight]
          Width = 276
          Height = 84
          ScrollBars = ssVertical
          TabOrder = 8
          OnChange = DocChange
        end
        object grpSamAll: TGroupBox
          Left = 8
          Top = 4
          Width = 282
          Height = 116
          Caption = 'مبلغ نهایی'
          TabOrder = 9
          object lblSamAll: TLabel
            Left = 8
            Top = 18
            Width = 266
            Height = 32
            Alignment = taCenter
            AutoSize = False
            Caption = '0'
            Font.Color = clNavy
            Font.Height = -24
            Font.Name = 'Arial'
            Font.Style = [fsBold]
            ParentFont = False
          end
          object lblSamAllStr: TLabel
            Left = 8
            Top = 54
            Width = 266
            Height = 56
            Alignment = taCenter
            AutoSize = False
            Caption = '-'
            WordWrap = True
          end
        end
      end
      object Gride1: TRavUvuzovOvaz
        Left = 0
        Top = 34
        Width = 895
        Height = 219
        Align = alClient
        BiDiMode = bdRightToLeft
        ColCount = 6
        DefaultRowHeight = 21
        RowCount = 3
        Font.Color = clWindowText
        Font.Height = -11
        Font.Name = 'Tahoma'
        Font.Style = []
        Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goRowMoving, goEditing, goTabs, goAlwaysShowEditor]
        ParentBiDiMode = False
        ParentFont = False
        TabOrder = 1
        OnRowMoved = Gride1RowMoved
        ActiveRowShow = True
        Bands.Active = True
        ColumnSize.Stretch = True
        ColumnHeaders.Strings = (
          'رديف'
          'شرح'
          'تعداد'
          'في'
          'قيمت كل'
          'ملاحظات')
        FloatingFooter.Visible = True
        HintShowSizing = True
        Lookup = True
        LookupHistory = True
        Navigation.AdvanceOnEnter = True
        Navigation.AllowInsertRow = True
        Navigation.AllowDeleteRow = True
        Navigation.AppendOnArrowDown = True
        ShowModified.Enabled = True
        OnRowUpdate = Gride1RowUpdate
        OnCellsChanged = Gride1CellsChanged
        OnClickCell = Gride1ClickCell
        OnCanEditCell = Gride1CanEditCell
        OnEditChange = Gride1EditChange
      end
    end
    object TPage
      Left = 0
      Top = 0
      Caption = 'Cust'
      object lblCustHead: TEllipsLabel
        Left = 587
        Top = 18
        Anchors = [akTop, akRight]
        Width = 300
        Height = 16
        AutoSize = False
        Caption = 'ویرایش مشخصات خریدار'
        Font.Color = clNavy
        Font.Height = -13
        Font.Name = 'Tahoma'
        Font.Style = [fsBold]
        ParentFont = False
      end
      object lblCustName: TLabel
        Left = 767
        Top = 62
        Anchors = [akTop, akRight]
        Width = 120
        Height = 13
        AutoSize = False
        Caption = 'نام :'
      end
      object txtCustName: TEdit
        Left = 407
        Top = 58
        Anchors = [akTop, akRight]
        Width = 355
        Height = 21
        TabOrder = 0
        OnChange = DocChange
      end
      object lblCustBCode: TLabel
        Left = 767
        Top = 94
        Anchors = [akTop, akRight]
        Width = 120
        Height = 13
        AutoSize = False
        Caption = 'شماره اقتصادی :'
      end
      object txtCustBCode: TEdit
        Left = 582
        Top = 90
        Anchors = [akTop, akRight]
        Width = 180
        Height = 21
        TabOrder = 1
        OnChange = DocChange
      end
      object lblCustPCode: TLabel
        Left = 767
        Top = 126
        Anchors = [akTop, akRight]
        Width = 120
        Height = 13
        AutoSize = False
        Caption = 'کد پستی :'
      end
      object txtCustPCode: TEdit
        Left = 582
        Top = 122
        Anchors = [akTop, akRight]
        Width = 180
        Height = 21
        TabOrder = 2
        OnChange = DocChange
      end
      object lblCustTell: TLabel
        Left = 767
        Top = 158
        Anchors = [akTop, akRight]
        Width = 120
        Height = 13
        AutoSize = False
        Caption = 'تلفن :'
      end
      object txtCustTell: TEdit
        Left = 582
        Top = 154
        Anchors = [akTop, akRight]
        Width = 180
        Height = 21
        TabOrder = 3
        OnChange = DocChange
      end
      object lblCustAdr: TLabel
        Left = 767
        Top = 190
        Anchors = [akTop, akRight]
        Width = 120
        Height = 13
        AutoSize = False
        Caption = 'نشانی :'
      end
      object txtCustAdr: TEdit
        Left = 207
        Top = 186
        Anchors = [akTop, akRight]
        Width = 555
        Height = 21
        TabOrder = 4
        OnChange = DocChange
      end
    end
    object TPage
      Left = 0
      Top = 0
      Caption = 'Shoper'
      object lblComHead: TLabel
        Left = 587
        Top = 18
        Anchors = [akTop, akRight]
        Width = 300
        Height = 16
        AutoSize = False
        Caption = 'ویرایش مشخصات فروشنده'
        Font.Color = clNavy
        Font.Height = -13
        Font.Name = 'Tahoma'
        Font.Style = [fsBold]
        ParentFont = False
      end
      object lblComName: TLabel
        Left = 767
        Top = 62
        Anchors = [akTop, akRight]
        Width = 120
        Height = 13
        AutoSize = False
        Caption = 'نام :'
      end
      object txtComName: TMemo
        Left = 407
        Top = 58
        Anchors = [akTop, akRight]
        Width = 355
        Height = 40
        TabOrder = 0
      end
      object lblComBCode: TLabel
        Left = 767
        Top = 112
        Anchors = [akTop, akRight]
        Width = 120
        Height = 13
        AutoSize = False
        Caption = 'شماره اقتصادی :'
      end
      object txtComBCode: TEdit
        Left = 582
        Top = 108
        Anchors = [akTop, akRight]
        Width = 180
        Height = 21
        TabOrder = 1
      end
      object lblComPCode: TLabel
        Left = 767
        Top = 144
        Anchors = [akTop, akRight]
        Width = 120
        Height = 13
        AutoSize = False
        Caption = 'کد پستی :'
      end
      object txtComPCode: TEdit
        Left = 582
        Top = 140
        Anchors = [akTop, akRight]
        Width = 180
        Height = 21
        TabOrder = 2
      end
      object lblComTell: TLabel
        Left = 767
        Top = 176
        Anchors = [akTop, akRight]
        Width = 120
        Height = 13
        AutoSize = False
        Caption = 'تلفن :'
      end
      object txtComTell: TEdit
        Left = 582
        Top = 172
        Anchors = [akTop, akRight]
        Width = 180
        Height = 21
        TabOrder = 3
      end
      object lblComAdr: TLabel
        Left = 767
        Top = 208
        Anchors = [akTop, akRight]
        Width = 120
        Height = 13
        AutoSize = False
        Caption = 'نشانی :'
      end
      object txtComAdr: TEdit
        Left = 207
        Top = 204
        Anchors = [akTop, akRight]
        Width = 555
        Height = 21
        TabOrder = 4
      end
      object lblimgArm: TLabel
        Left = 767
        Top = 240
        Anchors = [akTop, akRight]
        Width = 120
        Height = 13
        AutoSize = False
        Caption = 'لوگو :'
      end
      object txtimgArm: TEdit
        Left = 231
        Top = 236
        Anchors = [akTop, akRight]
        Width = 531
        Height = 21
        TabOrder = 5
      end
      object btnimgArm: TButton
        Left = 205
        Top = 236
        Anchors = [akTop, akRight]
        Width = 24
        Height = 21
        Caption = '...'
        TabOrder = 6
        OnClick = btnimgArmClick
      end
      object btn1: TButton
        Left = 642
        Top = 276
        Anchors = [akTop, akRight]
        Width = 120
        Height = 27
        Caption = 'ذخیره تغییرات'
        TabOrder = 7
        OnClick = btn1Click
      end
      object pnlcArm: TPanel
        Left = 20
        Top = 58
        Width = 170
        Height = 170
        Caption = 'پیش نمایش لوگو'
        TabOrder = 8
        Visible = False
        object imgArm: TImage
          Left = 5
          Top = 5
          Width = 160
          Height = 160
          Center = True
          Proportional = True
          Stretch = True
        end
      end
    end
    object TPage
      Left = 0
      Top = 0
      Caption = 'Preview'
      object Preview1: TfrxPreview
        Left = 0
        Top = 0
        Width = 895
        Height = 357
        Align = alClient
        OutlineVisible = False
        OutlineWidth = 120
        ThumbnailVisible = False
        UseReportHints = True
      end
    end
  end
  object cld1: TZVCalendar
    Left = 656
    Top = 270
    Width = 235
    Height = 186
    Anchors = [akRight, akBottom]
    TabOrder = 3
    Visible = False
  end
  object lstRecents: TListBox
    Left = 8
    Top = 300
    Width = 120
    Height = 40
    TabOrder = 4
    Visible = False
  end
  object cmbPriceUnit: TComboBox
    Left = 8
    Top = 8
    Width = 90
    Height = 21
    TabOrder = 5
    Items.Strings = (
      'ریال'
      'تومان'
      'دلار'
      'یورو')
    OnChange = cmbPriceUnitChange
    OnExit = cmbPriceUnitExit
  end
  object spnTop: TSpinEdit
    Left = 8
    Top = 8
    Width = 55
    Height = 22
    MaxValue = 100
    MinValue = 0
    TabOrder = 6
    Value = 5
  end
  object spnBotton: TSpinEdit
    Left = 8
    Top = 8
    Width = 55
    Height = 22
    MaxValue = 100
    MinValue = 0
    TabOrder = 7
    Value = 5
  end
  object spnLeft: TSpinEdit
    Left = 8
    Top = 8
    Width = 55
    Height = 22
    MaxValue = 100
    MinValue = 0
    TabOrder = 8
    Value = 5
  end
  object cbb1: TComboBox
    Left = 8
    Top = 8
    Width = 80
    Height = 21
    TabOrder = 9
    Text = '100 %'
    Items.Strings = (
      '25 %'
      '50 %'
      '75 %'
      '100 %'
      '120 %'
      '150 %'
      '200 %'
      '300 %'
      '400 %')
    OnChange = cbb1Change
    OnClick = cbb1Click
  end
  object DataSet1: TfrxUserDataSet
    RangeEnd = reCount
    UserName = 'UserDataSet1'
  end
  object Report1: TfrxReport
    Version = '4.12.6'
    DataSet = DataSet1
    DataSetName = 'UserDataSet1'
    Preview = Preview1
    ScriptLanguage = 'ZoraduZivede'
    StoreInDFM = False
  end
  object ReportA5: TfrxReport
    Version = '4.12.6'
    DataSet = DataSet1
    DataSetName = 'UserDataSet1'
    Preview = Preview1
    StoreInDFM = False
  end
  object frxPDFExport1: TfrxPDFExport
    UseFileCache = True
    ShowProgress = True
    OverwritePrompt = False
    DataOnly = False
    PrintOptimized = False
    Outline = False
    Background = False
    HTMLTags = True
    Author = 'ViduZozora'
    Subject = 'ViduZozora PDF export'
    ProtectionFlags = [ePrint, eModify, eCopy, eAnnot]
    HideToolbar = False
    HideMenubar = False
    HideWindowUI = False
    FitWindow = False
    CenterWindow = False
    PrintScaling = False
  end
  object ActionList1: TActionList
    object EditCut1: TEditCut
      Category = 'Edit'
      Caption = 'برش'
      ShortCut = 16472
    end
    object EditCopy1: TEditCopy
      Category = 'Edit'
      Caption = 'رونوشت'
      ShortCut = 16451
    end
    object EditPaste1: TEditPaste
      Category = 'Edit'
      Caption = 'چسباندن'
      ShortCut = 16470
    end
    object EditSelectAll1: TEditSelectAll
      Category = 'Edit'
      Caption = 'انتخاب همه'
      ShortCut = 16449
    end
    object EditUndo1: TEditUndo
      Category = 'Edit'
      Caption = 'بر گشت'
      ShortCut = 16474
    end
    object EditDelete1: TEditDelete
      Category = 'Edit'
      Caption = 'حذف'
      ShortCut = 46
    end
    object acNew: TAction
      Category = 'File'
      Caption = 'جديد'
      ShortCut = 16462
      OnExecute = acNewExecute
    end
    object acOpen: TAction
      Category = 'File'
      Caption = 'فراخواني'
      ShortCut = 16463
      OnExecute = acOpenExecute
    end
    object acSave: TAction
      Category = 'File'
      Caption = 'ذخيره'
      ShortCut = 16467
      OnExecute = acSaveExecute
    end
    object acSaveAs: TAction
      Category = 'File'
      Caption = 'ذخيره در ...'
      OnExecute = acSaveAsExecute
    end
    object acExit: TAction
      Category = 'File'
      Caption = 'خروج'
      OnExecute = acExitExecute
    end
    object actBank: TAction
      Category = 'File'
      Caption = 'انبار'
      OnExecute = actBankExecute
    end
    object acPreview: TAction
      Category = 'Report'
      Caption = 'پيش نمايش'
      OnExecute = acPreviewExecute
    end
    object acPrint: TAction
      Category = 'Report'
      Caption = 'چاپ'
      ShortCut = 16464
      OnExecute = acPrintExecute
    end
    object actPageA4: TAction
      Category = 'Report'
      AutoCheck = True
      Caption = 'A4'
      Checked = True
      GroupIndex = 1
      OnExecute = actPageExecute
    end
    object actPageA5: TAction
      Category = 'Report'
      AutoCheck = True
      Caption = 'A5'
      GroupIndex = 1
      OnExecute = actPageExecute
    end
    object actXLS: TAction
      Category = 'Export'
      Caption = 'XLS'
      Enabled = False
    end
    object actDOC: TAction
      Category = 'Export'
      Caption = 'RTF'
      Enabled = False
    end
    object actGIF: TAction
      Category = 'Export'
      Caption = 'GIF'
      Enabled = False
    end
    object actBMP: TAction
      Category = 'Export'
      Caption = 'BMP'
      Enabled = False
    end
    object actJPG: TAction
      Category = 'Export'
      Caption = 'JPG'
      Enabled = False
    end
    object actHTML: TAction
      Category = 'Export'
      Caption = 'HTML'
      Enabled = False
    end
    object actPDF: TAction
      Category = 'Export'
      Caption = 'PDF'
      OnExecute = actPDFExecute
    end
    object actAutoCorrect: TAction
      Category = 'Settings'
      AutoCheck = True
      Caption = 'تصحیح خودکار'
      Checked = True
      OnExecute = actAutoCorrectExecute
    end
    object actShowPeresent: TAction
      Category = 'Settings'
      AutoCheck = True
      Caption = 'نمایش درصد در تسور'
      Checked = True
      OnExecute = actSettingExecute
    end
    object actAutoMulti: TAction
      Category = 'Settings'
      AutoCheck = True
      Caption = 'ضرب خودکار ردیفها'
      Checked = True
      OnExecute = actSettingExecute
    end
    object acExitPreview: TAction
      Category = 'Preview'
      Caption = 'بازگشت'
      OnExecute = acExitPreviewExecute
    end
    object acZoomOut: TAction
      Category = 'Preview'
      Caption = 'كوچكنمايي'
      OnExecute = acZoomOutExecute
    end
    object acZoomIn: TAction
      Category = 'Preview'
      Caption = 'بزرگنمايي'
      OnExecute = acZoomInExecute
    end
    object acSWidth: TAction
      Category = 'Preview'
      Caption = 'پهناي صفحه'
      OnExecute = acSWidthExecute
    end
    object acSHeight: TAction
      Category = 'Preview'
      Caption = 'تمام صفحه'
      OnExecute = acSHeightExecute
    end
    object acFind: TAction
      Category = 'Preview'
      Caption = 'جستجو'
      ShortCut = 16454
      OnExecute = acFindExecute
    end
    object acFindNext: TAction
      Category = 'Preview'
      Caption = 'بعدي'
      OnExecute = acFindNextExecute
    end
    object acPageFirst: TAction
      Category = 'Preview'
      Caption = 'اولين'
      OnExecute = acPageFirstExecute
    end
    object acPagePrv: TAction
      Category = 'Preview'
      Caption = 'قبلي'
      OnExecute = acPagePrvExecute
    end
    object acPageNext: TAction
      Category = 'Preview'
      Caption = 'بعدي'
      OnExecute = acPageNextExecute
    end
    object acPageLast: TAction
      Category = 'Preview'
      Caption = 'آخرين'
      OnExecute = acPageLastExecute
    end
    object actAbout: TAction
      Category = 'Help'
      Caption = 'درباره نرم افزار'
      OnExecute = actAboutExecute
    end
  end
  object ActionList2: TActionList
    object EditCut2: TEditCut
      Category = 'Edit'
      Caption = 'برش'
      ShortCut = 16472
    end
    object EditCopy2: TEditCopy
      Category = 'Edit'
      Caption = 'رونوشت'
      ShortCut = 16451
    end
    object EditPaste2: TEditPaste
      Category = 'Edit'
      Caption = 'چسباندن'
      ShortCut = 16470
    end
  end
  object AdvPopupMenu1: TAdvPopupMenu
    BiDiMode = bdRightToLeft
    ParentBiDiMode = False
    object mnuAddRow: TMenuItem
      Caption = 'اضافه كردن سطر'
      OnClick = mnuAddRowClick
    end
    object mnuCut: TMenuItem
      Action = EditCut2
    end
    object mnuCopy: TMenuItem
      Action = EditCopy2
    end
    object mnuPaste: TMenuItem
      Action = EditPaste2
    end
    object mnuSelectAll: TMenuItem
      Caption = 'انتخاب همه'
      OnClick = mnuSelectAllClick
    end
    object mnuDelete: TMenuItem
      Caption = 'حذف'
      ShortCut = 16430
      OnClick = mnuDeleteClick
    end
  end
  object mnuExport: TAdvPopupMenu
    BiDiMode = bdRightToLeft
    ParentBiDiMode = False
    object mnuExportPDF: TMenuItem
      Action = actPDF
    end
    object mnuExportHTML: TMenuItem
      Action = actHTML
    end
    object mnuExportRTF: TMenuItem
      Action = actDOC
    end
    object mnuExportXLS: TMenuItem
      Action = actXLS
    end
    object mnuExportJPG: TMenuItem
      Action = actJPG
    end
    object mnuExportGIF: TMenuItem
      Action = actGIF
    end
    object mnuExportBMP: TMenuItem
      Action = actBMP
    end
  end
  object dlgSave: TSaveDialog
    Filter = 'فايل تسور |*.ZVT'
    Options = [ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing]
    Title = 'ذخيره'
  end
  object dlgOpen: TOpenDialog
    Filter = 'فايل تسور |*.ZVT'
    Options = [ofHideReadOnly, ofFileMustExist, ofEnableSizing]
    Title = 'فراخواني'
  end
  object dlgPicture: TOpenPictureDialog
    Filter = 'تصاویر(bmp,jpg,png)|*.bmp;*.png;*.jpg'
    Title = 'تصویر جدیدی برای لوگو انتخاب کنید'
  end
  object tmrTime: TTimer
    Interval = 10000
    OnTimer = tmrTimeTimer
  end
  object rzrgnfl1: TRzRegIniFile
    Path = 'QuorvinSoftware\Tessor2\options.ini'
    SpecialFolder = sfUserAppDataRoaming
    FileEncoding = feUTF8
  end
  object rzprprtystr1: TRzPropertyStore
    Properties = <
      item
        Component = txtComTell
        PropertyName = 'Text'
      end
      item
        Component = txtComAdr
        PropertyName = 'Text'
      end
      item
        Component = txtimgArm
        PropertyName = 'Text'
      end
      item
        Component = txtComBCode
        PropertyName = 'Text'
      end
      item
        Component = txtComPCode
        PropertyName = 'Text'
      end
      item
        Component = txtComName
        PropertyName = 'Lines'
      end>
    RegIniFile = rzrgnfl1
    Section = 'Defaults'
  end
  object PropertyActive: TRzPropertyStore
    Properties = <
      item
        Component = txtCustName
        PropertyName = 'Text'
      end
      item
        Component = txtNumber
        PropertyName = 'Text'
      end>
    RegIniFile = rzrgnfl1
    Section = 'Actives'
  end
  object PropertyRecents: TRzPropertyStore
    Properties = <
      item
        Component = lstRecents
        PropertyName = 'Items'
      end>
    RegIniFile = rzrgnfl1
    Section = 'Recents'
  end
  object PropertySettings: TRzPropertyStore
    Properties = <
      item
        Component = spnBotton
        PropertyName = 'Value'
      end
      item
        Component = spnLeft
        PropertyName = 'Value'
      end
      item
        Component = spnTop
        PropertyName = 'Value'
      end
      item
        Component = actAutoCorrect
        PropertyName = 'Checked'
      end
      item
        Component = actAutoMulti
        PropertyName = 'Checked'
      end
      item
        Component = actShowPeresent
        PropertyName = 'Checked'
      end
      item
        Component = cmbPriceUnit
        PropertyName = 'Text'
      end
      item
        Component = actPageA4
        PropertyName = 'Checked'
      end
      item
        Component = actPageA5
        PropertyName = 'Checked'
      end>
    RegIniFile = rzrgnfl1
    Section = 'Settings'
  end
end
