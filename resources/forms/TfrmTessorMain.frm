object frmTessorMain: TfrmTessorMain
  Left = 0
  Top = 0
  BiDiMode = bdRightToLeft
  Caption = 'تسور'
  ClientHeight = 543
  ClientWidth = 895
  Color = clBtnFace
  Constraints.MinHeight = 490
  Constraints.MinWidth = 905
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
          Caption = 'تخفیف :'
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
        ActiveCellShow = True
        ActiveRowShow = True
        Bands.Active = True
        ColumnSize.Stretch = True
        ColumnHeaders.Strings = (
          'ردیف'
          'شرح'
          'تعداد'
          'فی'
          'قیمت کل'
          'ملاحظات')
        EnhTextSize = True
        FloatingFooter.Visible = True
        HintShowSizing = True
        Lookup = True
        LookupHistory = True
        Navigation.AdvanceOnEnter = True
        Navigation.AdvanceInsert = True
        Navigation.AllowInsertRow = True
        Navigation.AllowDeleteRow = True
        Navigation.AlwaysEdit = True
        Navigation.AppendOnArrowDown = True
        Navigation.InsertPosition = pInsertAfter
        ShowModified.Enabled = True
        VAlignment = vtaBottom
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
    Text = 'ریال'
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
  object frxXLSExport1: TfrxXLSExport
    UseFileCache = True
    ShowProgress = True
    OverwritePrompt = False
    DataOnly = False
    ExportEMF = True
    AsText = False
    Background = True
    FastExport = True
    PageBreaks = True
    EmptyLines = True
    SuppressPageHeadersFooters = False
  end
  object frxHTMLExport1: TfrxHTMLExport
    UseFileCache = True
    ShowProgress = True
    OverwritePrompt = False
    DataOnly = False
    FixedWidth = True
    Background = False
    Centered = False
    EmptyLines = True
    Print = False
    PictureType = gpPNG
  end
  object frxRTFExport1: TfrxRTFExport
    UseFileCache = True
    ShowProgress = True
    OverwritePrompt = False
    DataOnly = False
    PictureType = gpPNG
    Wysiwyg = True
    Creator = 'ViduZozora'
    SuppressPageHeadersFooters = False
    HeaderFooterMode = hfText
    AutoSize = False
  end
  object frxJPEGExport1: TfrxJPEGExport
    UseFileCache = True
    ShowProgress = True
    OverwritePrompt = False
    DataOnly = False
  end
  object frxGIFExport1: TfrxGIFExport
    UseFileCache = True
    ShowProgress = True
    OverwritePrompt = False
    DataOnly = False
  end
  object frxBMPExport1: TfrxBMPExport
    UseFileCache = True
    ShowProgress = True
    OverwritePrompt = False
    DataOnly = False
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
      Caption = 'جدید'
      ShortCut = 16462
      OnExecute = acNewExecute
    end
    object acOpen: TAction
      Category = 'File'
      Caption = 'فراخوانی'
      ShortCut = 16463
      OnExecute = acOpenExecute
    end
    object acSave: TAction
      Category = 'File'
      Caption = 'ذخیره'
      ShortCut = 16467
      OnExecute = acSaveExecute
    end
    object acSaveAs: TAction
      Category = 'File'
      Caption = 'ذخیره در ...'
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
      Caption = 'پیش نمایش'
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
      OnExecute = actXLSExecute
    end
    object actDOC: TAction
      Category = 'Export'
      Caption = 'RTF'
      OnExecute = actDOCExecute
    end
    object actGIF: TAction
      Category = 'Export'
      Caption = 'GIF'
      OnExecute = actGIFExecute
    end
    object actBMP: TAction
      Category = 'Export'
      Caption = 'BMP'
      OnExecute = actBMPExecute
    end
    object actJPG: TAction
      Category = 'Export'
      Caption = 'JPG'
      OnExecute = actJPGExecute
    end
    object actHTML: TAction
      Category = 'Export'
      Caption = 'HTML'
      OnExecute = actHTMLExecute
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
      Caption = 'کوچکنمایی'
      OnExecute = acZoomOutExecute
    end
    object acZoomIn: TAction
      Category = 'Preview'
      Caption = 'بزرگنمایی'
      OnExecute = acZoomInExecute
    end
    object acSWidth: TAction
      Category = 'Preview'
      Caption = 'پهنای صفحه'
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
      Caption = 'بعدی'
      OnExecute = acFindNextExecute
    end
    object acPageFirst: TAction
      Category = 'Preview'
      Caption = 'اولین'
      OnExecute = acPageFirstExecute
    end
    object acPagePrv: TAction
      Category = 'Preview'
      Caption = 'قبلی'
      OnExecute = acPagePrvExecute
    end
    object acPageNext: TAction
      Category = 'Preview'
      Caption = 'بعدی'
      OnExecute = acPageNextExecute
    end
    object acPageLast: TAction
      Category = 'Preview'
      Caption = 'آخرین'
      OnExecute = acPageLastExecute
    end
    object actAbout: TAction
      Category = 'Help'
      Caption = 'درباره نرم افزار'
      OnExecute = actAboutExecute
    end
    object actHelp: TAction
      Category = 'Help'
      Caption = 'راهنما'
      ShortCut = 112
      OnExecute = actHelpExecute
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
    Alignment = paRight
    AutoHotkeys = maManual
    BiDiMode = bdRightToLeft
    ParentBiDiMode = False
    object mnuAddRow: TMenuItem
      Caption = 'اضافه کردن سطر'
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
    Filter = 'فایل تسور |*.ZVT'
    Options = [ofOverwritePrompt, ofHideReadOnly, ofPathMustExist, ofEnableSizing]
    Title = 'ذخیره'
  end
  object dlgOpen: TOpenDialog
    Filter = 'فایل تسور |*.ZVT'
    Options = [ofHideReadOnly, ofFileMustExist, ofEnableSizing]
    Title = 'فراخوانی'
  end
  object dlgPicture: TOpenPictureDialog
    Filter = 'تصاویر(bmp,jpg,png)|*.bmp;*.png;*.jpg'
    Title = 'تصویر جدیدی برای لوگو انتخاب کنید'
  end
  object tmrTime: TTimer
    Interval = 10000
    OnTimer = tmrTimeTimer
  end
  object advsmthsplshscrn1: TAdvSmoothSplashScreen
    BasicProgramInfo.AutoLoad = False
    CloseOnMainFormShow = False
    CloseOnTimeout = True
    Fill.Opacity = 0
    Fill.OpacityTo = 0
    Fill.OpacityMirror = 0
    Fill.OpacityMirrorTo = 0
    Fill.BorderWidth = 0
    Fill.Picture.Data = {
      89504E470D0A1A0A0000000D4948445200000268000001360806000000D5836E
      53000000097048597300000EC400000EC401952B0E1B0000200049444154789C
      EC9D777C14D5FAC69FD99EDE0849482040E8BD0490A61429221D15B021365014
      7BF9D9F572F5AA5CBB5CB1038A82858EF4DE7B0B254048212185F4B225BB3BBF
      3F36BBD932B33B5B922D79BF7EFC909D73E63D676726BB4FDEE7148020088220
      0882200882200882200882200882200882200882200882200882200882200882
      2008822008822008822008822008822008822008822008822008822008822008
      822008DF8169EC065956D54EAFC724B06C5F164C0B86450B30680120A4B1FB42
      10044158726CF93DA69FE71CE96453CEB236479C8ACFDA06B00AE1381E57089E
      9A82FAC059CBCE41E1EDF376012CF44E04E188E5E435E38AC3F29E272C1E2BE8
      2DF0C732DD07A7BACF9AFDC4FD2C090DC7F92C0250C864880E0DAE0D0B095686
      050595C744849D6B1E16FCD93B8F3CB4BDAE03C6FF1B944611682C5BD95CAF95
      3C051133052CBA35469B04411084F3D813680D2BCE048A02AF88333351E00D71
      661DC74D71C62FCC84C56305CB1301F7C0C5FB69F31E9CD47A7CE2CC5E90A4D8
      669AF62DE24E44C9C4F33E7EEEA9B3A8176A7A279A164C830A34966543F57ACD
      0B60D917018436645B04411084FBF009346F8B33A78411473C77B3664EF781F3
      ED7A326BC6D38883386E67CD02599C090CA09049D9815DDA1FD095943EF8D37F
      DECD8341A0E9E061A126F254206BB45AF534BD4E7D152CFB0E489C110441F825
      2C6B2D4C9C73775896B5FD42B408E1694BD3F3E2CCF61A38DD8506B034BD20CE
      04C90FFEBE59589A2E8833B6EE3FEB62A1E1389F45DB661CC650AA35CC8E9369
      834F97945F9EFFE9A2854047399024032005201616C9311E17682CCB8A74B5CA
      7718B07F0268EEE9F804411044E3D0F059334F8B33C77D106E69D68B33C178D2
      D2B42BCE9C8BC5296C9C88C7B2706BBC99853072516C7366CDD886B534EDC760
      515659255A7FE4C4BC473E7C624B7CBB36A19E166A1E15682CCB06B33AF50A30
      CCDB9E8C4B100441789BC6B734DD1167D6D9124E39C87BB0BE0F82E1C99AB935
      DECCA67F4E66CD58475933810239902D4D01416C336F9627ED3C75EE96C133C7
      9CB9FD813B9200891CE8A80020819B22CD63028D655911AB532F6581BB3C1593
      200882F0366469BAD005B234113896A6E549DC279EBC92191F9EDC6C675497C4
      7084B172A09D1C80319BE6D2787F8F0934BD56F5160B4CF3543C822008C2DB90
      A5E94217C8D20C504BD311A7AE66C64D7970DA1F0857281017AC00DACA800429
      0CD934A7459A4706B3A9D595778944A2AF3D118B200882F01E7967FF34FDBC2E
      B799E0F31A6F96A6278599E541CFCCD2745E50F1C7F452D6CC9906AD8FFABAA5
      E9F4F9CEDDCFCC82A2C4E993C7461E3B7C743F82650CAAF500E40C50ED641AD4
      0319349665432562C957EEC621088220FC8FC6B734B9FBE0B016599A8EC308CE
      9A35254BD3395816389C9EF1D02D43FBB544B02408B1C10A20486A9649138CDB
      024DA3A97A09409CBB7108822008FF822C4DE361B2349BA2A5697BBEE1DFB2AA
      6A51E75E3D3E03A3972344A640F350B941A4393771C02D8B333BFB628BC8F0E8
      E5300C8423088220FC9CBC73C22C4EB234C9D204C8D2349C6F7BACA0B4BC45DF
      CE293BAE5CB8540206408802A80E638112636D870DB995418B8B4D7C12B4082D
      41104493812C4DE361B234C9D2E47F8E949A5A344F4A7A0732890262C820810C
      612219D0510681DACB293FD40A312362A638FF76088220087F84F6D2341EA6BD
      349D688EB3A237F6D2B41FC373E2CC182BABB0B81318560EB9448F5A560F39A3
      47A55A0B244980EBC6EDA178713583C664A6A7771089C45D5C3C9F200882F023
      1A6FE1596EF5400BCFC2813813A6BA84AD6D668CC771D497C59940E169F92C39
      99BD34C5E02D31FD945D78533679DCB841002B870832481819E2C2654088712C
      9ADDA5375C1568A2E8E6CD26B9782E411004E12790A5693C4C9626599A8E9E25
      DBF71615D77C3AC0CAC1B032484412E8D41240290192C470A0C15CB138190062
      B158D2D78573098220083F812C4DE361B2349D688EB36253B034B95E96ABD46D
      019601C3C82016D52254268358AE45815A0B83C5C99BD37445A0890088446224
      B8702E411004E1AF3462D6CC1083B55FCBC141CFCCD27412BB1AC057B366FCF1
      7C5A9C35923033C4E02DB1FBB25AAD324CA4642083081AD46A6AA1D34900B531
      832602CF5834572C4E064810312286041A41104453C00B96A63BE28C2CCDBA5A
      646936BAA5694D558D4A5E57C8402C92402615412A96203C5804248860671C9A
      8B022D5C2C1689E35D3897200882F0272C8459E3883387B5383353F5E24C309E
      B434ED8A33E762D1C2B3FE6069B2BC2FCDDB2FA9ACAA772AB55A29442209E432
      1182241220DCEE4401672D4E068008508B19860976F25C822008C29F204BD3B9
      386469D6BD6ABA96A6751F946A4DFD41B1480C5DAD043A18FEADB73919AE48CE
      66D01820496448CD11044110810F599A766371FD4C96A6457153B2346DFB6051
      C240AF93402A16432EAFD35249BC36A70B19341D03566F77ED0E8220082210F0
      654BD3D9F679BBE09AA5C9FBDA354B5378631C35040B2A3FCC9A3911C41BB334
      EDF78103B1480CBD5E04BD4E64D0523A069E1368FABAFF09822088A60A599A5C
      317D356BC61FCFA7C5991F5A9A021A62A0D78900D65C4F7944A001D053068D20
      08A209E30B0BCF0AC6535933EB586E66CD0CFF3496A5C953E2F44400CBCA9CFD
      6703256BC611CF5D71560F0396ADD352FC7ACA8DBD385D53A904411084FFE249
      71263469113096A6A78419599A1C317CD4D2B43D41E4608727132E589CB14088
      8432680441104D08B234B96292A5695E4C96A683580020910260001103B07A06
      553200459EB23809822088A604599AD671C9D2342F0E8CAC19473C4F8B332721
      8146100441F04296A6F56BB234CD8B03439C79DAD2744508DB42028D200882E0
      449838224BD35E1CB2349BA8A5E97E028D041A411004E12A6469DA8BD3D42D4D
      8B3EF037E3C4F97E62697A409C0124D00882200897204B932F0E599A6469D697
      B8AED65C17681E5288044110843F4196A6BD3864697A3F6B6688C15B62F72577
      1F04C4B209EBBE48A20C1A4110042110B234EDC5214BD3FBE2CC172C4D4F8833
      80041A4110042108B234F9E290A54996667D89E7EC451268044110841DC8D2B4
      17872C4DEF67CD0C31784BECBEE4EE8380580D94353387041A411004C103599A
      F6E290A5E97D71164896A63524D008822008C190A54996A64D1FEC3725300659
      9AD6B82CD01AAE4B044110842F429626599A367DE06F46600CB234F9A00C1A41
      10046117B2348DFF90A5499666E3883380041A4110046107B234C9D2B4E983FD
      A604C6204BD3116E083432390982200219B234C9D2B4E9037F33026334314BD3
      0DA9441934822008C22EC2C4598064CDCCAA93A5E9CB96660365CD384337BE38
      0348A0110441103C90A5E9A8219E5A646972C4F00371E6494BD318D2A95F084B
      48A011044110C2204BD37118B234AD62344D4BD31D616684041A411004E19840
      CD9A9955274B932C4DC34BEF8B3380041A411004E188401567646972F7C17E53
      0263F88138F3314BD31A1268044110043764693A0E4396A6550CB2343D050934
      822008420001923533AB4E9626599A8697BE27CE001268044110844302449CF9
      88A56988E1AC38234BD3711F1CC4F3714BD31A1268044110841DC8D2B4A84596
      A6550CB2341B0A1268044110040F862F21BFCE9A9955274B932C4DC34BDF1767
      000934822008C20E7E2DCE040AB30B3F7E253C661366FDA1E378E68BC575AFFC
      409CF999A5698DA8D15A22088220FC0A4F589A6E89339BB15E8D6F6912F5A424
      26E0F3F973E00D71C6B2AC007164F6C07064CD5C1267752185B5EF595CCFA0D1
      B34D100441F85AD6CCAC3A8933CF63106973F1CC17DF08AA4F96A6EB50068D20
      0882700D5F1367C66C076FB6C4262547B88051A439C22B96A64F893316ACDE85
      893175D018348293F2AA1AACDA7BB041DBE8D82A0903BB7604001C4ABB848BD9
      D739EBC9A532CCBC7DA8DBED9DBA7C0DA7AE647096C9A4528CEDDF076BF71F76
      BB1D671933A00F12A2A31ABD5D82700B1E4BD3AD383631C9D2F4551C65D26896
      260B56EF5E0C126804278565E57861D1CF0DDAC6AC3B469804DACD8A0ABBEDF5
      EFDC0E2989096EB5F7DE9215D87D3A8DB36CFCC054F4689BDCE0EF998BF62D13
      49A011FE83AF65CDCCAA93386B5CB8441A599A003C345ECD0D81460F7C60D358
      F7D7D0CEE87EBD10151682D2CA6ACE5AEB0F1EC333778D77B995B2AA6AEC3F77
      91B7FC9E1183E1BD679A6C17C24FF0357146C2CCEBA42426E0D3B9B331F79D05
      6E8933462C86482A8324341C8C58ECA0555F9DA5E97ED6CC1C1A8346F8043289
      04536EBD85B77CDD81636EC5DF74E424B43A1D675974782846A7F6722B3E4104
      343C7F4304C22C4DE10BCF127CB46FD31ADFBCF3064FA9B0CC995EAB85565903
      757121589ECF6ADF9EA5E95971069040237C8819C387F0969DBA720DB9378B5D
      8EBDE1C071DEB229436F8154E2E82F368268A278326BC63BDECCC92C3289339F
      A37D9BD658FCAEB948B3BAA7766EB1B93062F57AD4569673D5E2FCD1F0D2072C
      4D0F8B3380041AE1452282832D5EF7ED9882F649DCE3CC5896C58683FC22CB1E
      352A35769E3ACB5B3E7324BF302488268D2F5A9A1E98A5C9B224CE1A827A91E6
      DE78337DADC6BA56FD3F3E25CE0CB33469B374A251498A8DC186FFF0A5AC85F1
      CECF2B70F4E265CEB27689F17861FA449BE333460CC1BF96FEC179CEFA83C7F0
      F884D14EF763DBF13350AAAD7FE10DB44F4A40EFF66D0D7D4A6A817D5FBD2F28
      6679550DEE7C75016FF99FEFBD8CF8E84841B192E36205D523086F1308B33449
      98352C0691F626E6BCFD2FC301176669D65B9C3E9C35136869BAD30A09348293
      20B90CB774EDE0F2F94BFED9C12BCE4282E458F6FAB3080D52D894DD336230FE
      BDEC4FE8397E790EA5A5E36679259A458439D597F5078FF296CD18519F3D53C8
      A4E89C9C2428667179A5DDF294C438B46A4EC28B081C0261962689B3C6A17D9B
      D658FC8E9948B3A229CCD2F4444ECD6581467363083E8E5FBA8A57BFFD85B7FC
      CBF98FA17DCB169CCF50424C3486F4E88C3DA7CFDB94E9F47A6C3C741C0F8C19
      26B82F1AAD165B8F9DE62C13310CEE1E3EC8A567D9C98F179728ABAAC6BE3317
      B0FBF4395CCDCD477145154A2BAB111EAC406C64045A27C461546A0F0CEBD50D
      C10AB95B6D65E61762F39153389F998DF49C1B28ABAA42658D0A0C0384062910
      1B198E8EAD12D1B7433B8CE9DF1B5161216EB577F4E265EC3D730169D7B29199
      5F848AEA6AD428D5904825080B522029B6193AB54AC4C0EE1D31AC5737C8A552
      B7DA030CA2FAC0B98BD873260DD7F20A51525985928A2AC8A462448585223A2C
      14DDDA266350B74E18D0B9BDD3D774EBB1D3C82A28B2391E1E1C847B860F36BD
      CEC82BC0E2B59B7130ED124ACA2B111AACC0BDA36EC5FC69AECF526E68FC7D96
      264B13A51B9DF66DAD326975F8F75E9A0D9F35338732688447292AAFC0431F7C
      098D56CB593E6FF21D9838A4BFDD1833460EE5146800B0E1A073026DCFE93454
      542B39CB0677EF8C16CD6204C76A2C0ACACAF1D98AB558BA7917D4B5B536E579
      002E66E762EF99F358B679274282E478FE9E497862F258C824CEFD4AEF3D731E
      FF5EF6278E5DBC62B7DEE5EB3770E0DC25FCB47107246231260F1D8057EF9B8A
      D6F1CD05B7A5D3EBF1EB96DDF864E53A5C2FBA69B7EEC5EC5C6C3B7E1A5FADDA
      88B060051E9F3006F3A68C43784890E0F6CCFBBEF0F7D558B5E7106766D64001
      0083C8FA74E55A8404C9317BEC483C39F50E348F8C10D4CE1FBBF6E3EFDD876C
      8EC744849904DAF61367F0D0FB5F42A956D75728050E9D4BC7FC694EBDAD4681
      2C4DC21DCC459ADF67CD1A599C0124D0080FA2D3EBF1E87FBEC28DE212CEF2C1
      DD3AE1CD87EE711867FCC054BC14F433AA956A9BB23DA7D35059A34258B0AD3D
      CA85BD8905D347F8DEE480CD474FE2F18F1771BE773EAA956AFC6BC94AACDCB1
      0F7F2D7805F10216BDD5E9F578E97F4BB074D34EA7FBA8D5E9F0E7AE03D870F0
      383E7D6A36EE1A36C8E139C5E595B86FC1A70E85201795352AFC77C51AACDC79
      004B5F9B8FEE29C982CE635916FFF9F56F7CBA72AD1D61C64DB5528DAF566DC4
      0F1BB7E3CB671EC5E4A1031C9E13A2E07E26CBEAD6F6BB5E74138FFCE72B4B71
      1648F8ADA5E9BBA9B588BB677BBB0B4E71E8937FDB1C6BDFB635BE79F70DCC79
      8BDBEEACC7CE98346F8BB346B234ADA1599C84C778F7A7DF7917834D8889C2F7
      AF3E0589C305088160851C1306F5E32CD368B5D872F4A4A0FEE859169B0E9D70
      BA0D6FB16CF34E3CB8E073A7C499399772F230F1FFDEC78DE2528775E77FFEBD
      4BE2CC1CA55A8DB9FFFD86336B645D6FC2FFFDDB2571664E4E611126BFF1012E
      5FBFE1B0AE4A538B873EF812FF5DB1C66971668E52ADC6A31F7D8D8F96AF7258
      374826E33CAED3EB51A352E3835FFE469552E5725F7C1ABF9DA5E9BBE22C90E8
      D0B60D16BFF7A69D1ABE2ACE84CDD26CA8A788041AE111D6EC3B8245AB377196
      C92412FCF8EA53888D08171C6FC648FEBD37D71DE01FF46FCEC1739750545EC1
      59367E602A4282DC1BB7E5498E5FBA8A97BF590A1DCFC6BA1D5BB6C0D353C7E1
      BD47EEC5B3774F40B7B6DC59A48CBC023CFDD97776DBDA74F80456ECD8C75B9E
      181B83117DBA63F2D0019838A43F8674EF8CC850FE3167F3BFF80E7976D6A87B
      7FD95F48CFC9E32C13310C3AB54AC498FEBD31F5B65B307E502AFA764CE1B56A
      CBAB6AF0C8875F39145DAF7CB3041B0EDA5FDC38582147DB167168D93CD6E13A
      781FFDB6CAA110954BF90D892BB937F0F79E86DDDBD66B585B9ADE1E6FA61752
      9506A53536DC228DFF3EF8CBC2B3F66AB02CECECAEE018B23809B7B9989D8BA7
      3FE717050B1EBD0FFD3AB5772AE6E06E9D90181B83DC22DB2FFE1D27CE42A9D6
      2048CE9DB13062EF0B7ABA0FAD7DA6AEADC5631F2F42AD967BF5ECB71EBA074F
      4DBD132286311D7BE3C1BBF1D3C61D78E59B25366265D7A973F873D7015EEBF1
      DB755B388FA724C6E37FCFCF419F0E2936655A9D0EBF6CD98557BE5966232255
      9A5A7CB2723D163E39CBE63CA55A83655B7671B637A65F6F2C9C370B0931D136
      6515D54ABCFDD3EF58B6D936CB773E33076BF71DE1B51D7FDFBE0FBF6EDDC359
      06003DDBB5C19BB3EEC6D01E5D201619FE46AD52AAB06ACF21FC6BE94A945454
      719EF7DCD73F20B5530A5AF12C8B2212F1FFBDFBFDFA6D16F737482E4362B368
      68757A1494722DCAE90790A549388951A419EC4E7B593317F1214BB3FE74D7FB
      421934C22D2A6B5498F5FEE7A85171DB72D3470CC1C3778E743A2EC330986E36
      F3CD9C1A951A3B4FF22F3C6B64C321EEF1670931D118DAA38BD37D6A28FEDC75
      10D91CB3FF00E0E13B4762FEB4F116E2CCC8EC7123F0C2F4499CE72DFC7D35E7
      7195A616FBCF72DBD01F3D318B539C0180442CC643778CC4EB0FDEC559BEEEC0
      11CEACD6E10BE99CB69E4226C5E2979EE0146700101E12844FE63D84DBFBF6E4
      2C5FB5F730E771756D2D162C59C959060063FAF7C6E6856F6158AF6E26710618
      66AA3E306618B6FCF71DDE4901D54A35BEF86B236F6CB11D81F6D76E43F62C2A
      2C045F3FF738AEFCF63F1CFAE6231CFB6E21B2FFF8165F3EFB18EFB93E09599A
      848B38B23BBD2BCE3C63697A429C01944123DC8065593CF9C9625CCDCDE72CEF
      DAA615163EF990CBF1A78F18824F56AEE52C5B7FE018C6DDD297F7DC5397AF71
      66DF00E0EE618338058FB758BC7633E77189588C17674CB67BEED3D3EEC4376B
      37A1B2C652045DC9CDC7F14B57D1B7A3A5E02A2C2DE3B551854C2EB87FD4306C
      3C7402715191888F36FE1F85846651D0E9F4105959857937B9278C84050571AE
      83670EC3309833690CAA554AC4454721213A0AF1CDA290101585E478EE2CD68A
      EDFB905F5AC659161311866F5E78C2EE38C8D6F1CDF19F390FE0E10FBFE28EBF
      632F5EBD6FAAD36BF1A96B6B111AA4C0DA0F5EB7596B8F6118C43819CFABF8E5
      2C4D3BD99A065A059EE0C720D2DEC29CB7DE331DF37AD6CC4396A6E35AC22181
      46B8CC272BD7E29FC3DC59AAC8D0102C7D6DBE431BD21E2989F148EDD48E7370
      F9E6A32751ABD5F18E1D5AEF27F6664E6111CE67E67096F5EFDCCEE1120FC10A
      3946F6ED89D51C19A5BFF71CB411682A8DEDB21D46D6EC3B8C97674EB1DB5E74
      7828367DFC96DD3AE6A835DCCBAD14955760FFD98B18DCBD93DDF387F7EE86E1
      BDBB096EEFB7EDFC63EB1E9F305AD0ECDF8943FAA3F592E6C8CC2FB42953AA35
      D87AF41466DECE3F46928F97EE9D227821649F24002D4D5F1767E57FFCE4ED2E
      587081672CA92B988B34AF8B331FB134AD218B9370891D27CEE2C35FFFE62C63
      18068B5E98836427D6C8E263C6086E9BB3BCAA06FBCE5EE03D8F6FFC59AFF66D
      D0B1650BB7FBE5298E5CE09FD9D89D67228035BD3BB4E53C7E3C3DC3E698BD2C
      D9C7BFADC6ABDF2C15344B52280931FCDB5D3DF0EF4FF1F5EA7F782772388B52
      ADC6A92BB6EFD9C8C4C1F6D7DF3367DC2D7D78CB8EF0EC90610F854C8A87C68C
      70FA3C9FC1C72C4DC083E2CCB7355A406314692E118096A6356E64D0E8A96EAA
      E414DEC49C858B7867D2BD34631246A7F684279E91C94307E0F5EF96732ED8BA
      FEE0510CEFDDD5E6F8A59C3C5E91317DC4608FF44B580CC7754E728828235A9D
      1EE732321DC6D0E9B827179CCFCC869ED55BD8B9E1210A746B9B8C731959B6BD
      65597CBF611BBEDFB00D49B1CDD0AF733BA4764C41DF0E29E8D12ED9E9457001
      A05FA7769088C5D072F4B1A25A89B77FF80DEFFEF83B3A252721B5530A523BB6
      43DF8E29E8909400C6491BFAE8C52BBC132DC24382D03E291E42EFBD3D717CF4
      C2659E38FCB10775EB84902099E0F67D8A40B634FDF0767893CE0DF0C76DE796
      2DF0B8332704B0A5698DEB028D1EEC268952ADC183EF7F81D2BAC537ADB9BD6F
      4FC3B8290F3D1F91212118DDBF17D6EDB75D5AE39F8327F0F1DC5936E3C9D6EF
      E7CE9E4925624C1D7A4BE33CBB0213010565FC33F87ED8B00D3F6CD8E672176A
      541A64E717D9ACF63F67C268BBB36E01C3A2AAD78B6E62D51EC3D212417219FA
      776A8FA13DBA60FCA054B44B8C17D48798F030DC75DB40FC6E67590F3DCBE27C
      660ECE67E660E9A65DA6F30675EF84E1BDBA61DCC0BE6816EE788C564E21FF52
      1FED12139CBAEF292DF8DFDF8D9252A79FA12EC92DFDF33393579CF9B9A5E98F
      F78208784BD31AB23809A77871D1129CBD6A9B7D01805671CDF0CD0B733C3E00
      7F06CF8AFF8565E53872C1D66EE29BBD39B26F0FC408F8A26F4CCAABB885AEA7
      28ADB45D3262E6C82198E9E4383CA55A83DDA7D3B060D91FB8E5895770DB336F
      62C5CE7D8216817DFFB1FBD1B54D2BA7DA2BAEA8C4BAFD47F1FCD73FA1EB83F3
      31FD9DFFE2E0F974BBE7F02D8F010051A1A14EB51F1E12CC5B5651AD747AF1DB
      C458EED9AA7E03599A84B7690296A63524D008C1FCB8713B56ECE4CE8404C965
      58FA7FF3ED2E68EA2A23FB74E75DE4D67A2BA7EB453771E66A2667DD19C37D67
      7280918AEA9A868D5FC3BD0FE9674F3F8247EFBCDD691BD148DAB56CCCFBF43B
      0C7FF62D64E5732F1162243C24082BDF7DD1E5A54D747A3DB69F388309AFFE1B
      8F7EBC08352A0D67BDF26A7E8116ECE4A2C42176364A675916E555CEDDB71007
      33567D161BFDE41D4BD3B138E3177A160B969238F33F8C22DFA7169E15FE8785
      3B9040230471F4D215BCF1FD72DEF2854FCEE25DDDDE5D246231A6DD3690B3CC
      7AB6E67A9EBD3723430D56A9AF21974A1B347E158F40138B44F8CF9C07B0FE3F
      AF63688F2E6E09B5DB5F789B73C6A33971911158B5E0157CF9CC63E8E0C63896
      D57B0F63F21B1F708E499449F8AFA596676C1A1F7C63D98C2864CEDD37A9802D
      CE7C1B27BF907CD1D22471E67F78D2D27420CE1C3D228D9535338796D9201C52
      58568ED91F7C058D967BC984D9778CC0F406CE4ECD183118DF70AC1796537813
      E73373D0A5754B00C0D6A3A739CF9F3274804B83DC1B9A88507E2BEDD57BA7E2
      BE51CE2FE7604EA4036B6F40E7F658B5E015DC282EC1A623A7B0EBD4391C3C77
      09251CD6281FA595D578F8C3AFB1FD93771C0A3DA3BD9A762D1B9B8F9EC69ED3
      69389E7E154A3577568C8B13E91958B0F44FFCEB919916C7A3C3F9DF6BB5CAB9
      3D30AB94DCC21630648BDD593EC6FF687C610690A5D9E4F198A5E95ED6CCD007
      A1353D8BEF7D63113E8556A7C3A31F7E8DFC12EE0DB8533BA6E0DF8FDDD7E0FD
      E8D636195D5AB7E45C336CDBF133E8D2BA25946A350EF18C539ACE338ECDDB44
      86F05BC252898477A57D4F9310138DD9778CC0EC3B468065595CBE7E03272E67
      E0E4E56B3872F132D232B2ED8EBB3A733513FBCF5DC490EE9D05B5D7B54D2B74
      6DD30ACFDF33011AAD166733B271F272064E5CCAC0A10B97905D70D3EEF94B36
      EFC02BF74EB158EC36268C5FA05DE759B498B73ECF02BB001015E65BE3181B16
      3FCE9A096F92F025026C96A63BEF83041A6197B77FFA1D07D22E7196C54684E3
      A7579F6EB4CCD4F41183F1F68FBFDB1CDF7EFC0CE64FBB13FBCE5EE4B4BE5212
      E391DA917B0B236FD32E89DFEECB29B42F521A0A8661D0A1650B7468D9C23441
      E3664525FED8B91F9FFFB11E372B2A39CFDB7CE4946081668E4C2241DF0E6DD1
      B7435BE04EC3B12BB9F9F8F99F1DF871E376CECC6D8D4A837D672E60EC80DEA6
      63DD535AF3B691955F0495A656B03579299B7F41CE1E29CE4D786812F89A3873
      EA3B91549CCF60BC1501324BD35D914963D0085EFEDE7D088BD7726FAC2D1689
      F0DDCB4F2221C6F1F6409EE2AE618338F73B3C7AF10AAA956AEC38C1BD3FE73D
      C3B817BBF505523BF10BC7B302D6406B2C9A8587E1894963B1FDD3771115C69D
      F5CB2DE6CF3A394BBBC4782C78F45EFCFCDA7CDE3A7956EDB54B8CE7DD7941A7
      D763EF99F382DBDF71E20C6FD9A0AEF6773F6852F8F52C4D1A98E65378449CF9
      C62C4D4F4D4C21814670723E3307CF7CF5236FF99BB3EE76295BE20E71911118
      DEBBBBCD718D568BFD6917B1FB749A4D19C330983E62506374CF257AA5B4E19D
      2870F2F2355E6BD99CEC829B48CFC9436965B5E0BFD86AB53A5CC9CDC7A6C327
      F1EBB6BD82FB9B181B83F1035339CBAA6BF8C779D5A834387B350BABF71EC6B6
      E3DCE304B9189DDA136D12B877A4E0DA847D582FFE6DA156ECDC2FA8CDACFC22
      1CE4C91A03C0883EB6CF6093C4AF67699230F32958984F917439882FCCD2F4A4
      C54E1627614379550D667DF005946A3567F984C1FDF0D494718DDC2B0333460C
      E6FC82FF73F701A473EC1337A86B4724C5366B8CAEB944B042868983FBE18F5D
      076CCAF42C8B4FFF588F0FE73CC07BBE9E6531EDAD0F71ED866116A5442C46B3
      F030C444866340E7F6F868EE83A6BA372B2A31FFB3EF70252F1FD905372D7FBB
      74B0000020004944415456F74FED9822780B2C4D2DF70CC7F868CBECD581B44B
      F8F8B7D5B8927B03378AEB85668B663138F6ED4782AD710DCF8CCA788E6DA49E
      9834062B77710BB135FB8E60EEC43176ED6E9665F1E68FCB39773E000CE2AC53
      AB4401BD0E7002C8D2E47F0F44A3118896A607E29140236C78F2D3C5A62F7C2E
      B45A1DE67EB2D8236D0DE9DE19F78FBA5570FDB103FA203C240815D596B3EC56
      EFB1DD2C1CF0AD8DD1F97874FC284E810618D69EEBD3A10DEF2CD9054B575ADC
      2BAD4E87FCD232E49796E1D13B6FB7A8DB2C3C0C57F2F29191576013E7B92F7F
      C05FFF7A194172FBEB8565E517E19F23DC4B99F4E960297C5AC735C3BEB3176C
      3E38F36E16E3BD9F5762C1A3F7DA6D0B00D61F38865C9E01FE7DDADB0AADEE29
      C918D9A707B67358942CCBE2A1F7BFC0CA775F34CDFA3547A3D5E2CD1F7EC3C6
      432778FBF3DC3D131DF639A0F1EB599A24CC020FDF98A5E969616684041A6181
      56A7C3E6A3A7ECD6F9E730FF1798B328A412A7049A4226C5A4C103B06CCB2E8B
      E35C330C83E4724C1CD4CFDD2E36387D3BB4C5945B6F316DAB640ECBB298F7E9
      77D874E414668E1C8A948438A86B6B7135371F3F6DDA813DA7B9C755754F49E6
      DC2D60CE84D17865F1329BE3472E5EC16DCFBC89D9778C40BF4EED91141B8D60
      B9022CCBA24AA9C4B5FC42EC3E9D869F36EEB011C780E15A4F1A62B919798B66
      31183F2895739BAE6FD66EC6B96BD99879FB10746F938CD8A80828A43268753A
      945656213D270F1B0F1DE7B525FB756CC7BBDDD47FE7CDC2F067DFE2DC8E2CBF
      B40CB73FFF0EEE193E08A3527B22362A1215D5D5387D250B2B76EEE314AF46E6
      4C1C8D815D3AF096073CBE963513DEA44D45126781800FCED2F4F0721C24D008
      BF63C6C82136028D8B71B7F4B15886C197593877168E5CB8CC9B2D5AB7FF28A7
      D0E1222C588145CF3E0E09C7E2A8B3C60EC7AFDBF672EEB690915780377FF8CD
      A97E1B79EFE1199CBB48BC377B06769D3C8B4A8EF169FBCE5EC0BEB3179C6E4B
      2691E0E3271EE42D4F8A6D8645CFCDC1FD0B3E834E6FAB06345A2D7ED9BA07BF
      6CDD23B8CD815D3AE0DDD9339CEE6BC0E06BE2CC9396266935FF23402D4D6B48
      A0117EC780CEEDD13ABEB9C3D5EBA70FF7DDD99BD644840663F5825771CF3B1F
      DBB5971D111AA4C0AF6F3E8FCEC9499CE512B118CBDF7C1677BCBCC063CB78CC
      9F360EB3EF18C159D6B279332C7DED19CC7CEF13A834B64BA0388B4226C5E217
      E63ADCB562546A4FFCFAE6B378ECE3459CE2D019260CEE8745CF3EC62978039E
      40B634DD9864F787C009274D95BB1BECB337B02D4D6B5C9EC5C9D2FF01FB7F63
      E34A1F1D2D3C1B1715895B7B75F5DA7572255EEB84E6D8B4F06DDCC9334BD211
      7D3AB4C5F64FDFC3C0AE1DEDB613171D85ED9FBE87F1835C6BC748424C1416BF
      F004DE9C35DD6E7B437A74C1E6856F738EFB72863E1DDA62DD07AF63DCC05441
      D77364DF9ED8F4F1DB18E2E21EA031E16158F0E8BDF8E1E57950C8E56E3D13DE
      FE9D76E7B90E84599A9E146784B7F0E5599A0DF324B99141A3473B30F1C67D75
      BECDE92306E1A3DF56F1A6B9EF1A36106211E3526C61089568CE111D16829FFF
      EF299CBA9C89456B3661F7C97376B75D924924B8B557173C307A18C6DDD24760
      DF80A8B060FCF4EA53387B350B3F6FDA89ED27CE20B7C8F13A6612B11803BB75
      C494A1FD71D76D83EAB63C72DC5E97D649D8F5F97BD87CE41456ECDC8FBD67CE
      0BDA703C34488151FD7A61DAADB76074BF9E755B4909BFAE1D5A2660D5829771
      20ED127EDCB01D7B4F9FB77B3D2562317AB76B83F18353F1D0D811085618B774
      F2C473E47F9F99816A69FADF9D68E234114BD31A67774896025DE4889304ABB3
      F6F18FA62508C223E859166919D9C82A28427145252AAA6B20934A11111A8276
      89F1E892DCD24C44B8C78DE25264E4E523BBB018D54A15946A35184684D06039
      228283D13E29011D5A257A64E7089D5E8FACFC2264E415E04649096A541AA835
      B590492508099223263C1C9D9393901C1F0B918B1BB973A167599CBF66B89E25
      955528ABAC41B0428EE8B010348F8A40CF766DFC66DC6243716AE5FDA69F67ED
      B4DE3541F897913F599A97977D23B4110064713AC2598B336EE8689B638AB816
      30AA696F8B337785595EDAE97ACB8711EB00A6125AA61A4A7D0D0AB435C07935
      009B312034068D207C1811C3A07B4A32BAA72437785B09315148888942638CDC
      138B4468DB220E6D5BC435426BF5881806DDDA263B1CC34670D1C85933E14DDA
      546C684BB3E1C65811F504C62C4DDA8B9320088268407CD5D2B4AD6821CE68AC
      997FC23A1667DEB1349D8BE5EE5E9C24D0088220081E02D3D2247C953A4BD3C1
      5DF3754BD35D616684041A411004E1324DC1D2241A03C713010CB5EC94F9B9A5
      690D0934822008C225BC9D35331C71CFD2F4E4172AE1222CEBF5AC9921460358
      9A6E3C5EAE0B347AA60982209A2CDE1667EE66CD4898F90EDE16670D963573F3
      11A30C1A411004219840B034499CF90F7E6969B2BC2F9C82041A41100421086F
      67CD0C47C8D26C0A0486A549B3380982208806C6DBE2ACC1B266A4D77C8EC0B0
      34DD7FB048A011044110BC04B4A5E9E2776820EF24E0ED45789BB2A5690D0934
      82200882136F67CD0C471AC8D2A4CC994F4196A62D24D00882200817214B9370
      1FB234B92181461004413849D3B23409EF100896A63B735248A0110441104E40
      96A6B7C769350502C1D27477C230093482200842206469128D809F5B9A9E5AC9
      C50D81464F3D411044D3802C4DA211F0C0982E7FB634ADA10C1A4110046187C0
      B63469E15A1FC103B7C1DF2D4D6B48A0110441103C04B6A549E2CC4770F33604
      8AA5690D09348220084230CE0B33DBCA5CE2ACB12702D4C72091E6CFF8BCA549
      B338098220888626F02C4D1267FE8C4F5B9A1E78B448A0110441100E093C4B93
      C499BFE2F396A6F7677112044110810E599A842FE17F96A6EBCF1B0934822008
      8213B234B909E4CDD25DA1B116EEF52F4BD3FD67CD6581467F831004413401C8
      D224BC8CFF599A9E79D628834610044170E34171469626E10A4DC9D2B486041A
      411004E1224DC3D224BC83BF5B9A367FA83889EB028D9E7B822088264CD3B534
      69B3F4868565598EF18FFE6569BA2BCE00CAA0110441104E439626D1300482A5
      E90971069040230882200413789626EDF6E43B34754BD31A1268044110840002
      CFD22471E61B703F0B4DCFD2B486041A411004E180C0B334499CF9324DD3D2B4
      46D42051098268707EFD730D5E7DEF435CBC7CD5DB5DC182FF7E8157DFFB101A
      8DC6DB5DF13A8545C558BAE26FD36BFFBE362CEC8AB3BAE2C6B634DD11672C4B
      E2CC77B17DDEECD66E684BD32696EDEF42438933C0AD0C1A3DE104E14DAE5CBB
      8663A7CE60F2B851F0F6EFE3893369A8A8AC824EA7F77A5FBC01CBB2387EFA1C
      D66EDA8A43C74E412C16E3C1E9530004CEB5214B93685802D0D274F379238B93
      2008C2452AABABB165C75EACDDBC0DB979F90080D866D198387694977BE65902
      DBD224D5E67D7C246BC679BA77C41940028D20029AD51BB760F192DFF0CDC205
      486E99E8EDEE040C8545C558F6C7DFD8B9F720546A8375D9AB7B174CBA631406
      F7EF0B91C8B9D123FF5AF825D22EA6E3F7EFBF6C88EEBA85BFCFD234C470A303
      84CFE037B3343DF468914023880026A9453C6E1BD81F21C141DEEE4AC0505A56
      8639CFBF86CAEA6A0407293071ECED983C6E145A25B92E80BB746A8FF0B0500F
      F6D233B823CE02396B16489BA5FBC3A2BB8E9F255FCE9AB9FEAC914023880026
      B5570FA4F6EAE1ED6E04141BB6EE426575353AB54FC1FB6FBCE41161356DFC58
      0FF4AC0109644B9312693E8D7F5B9AEE3D5C24D0082240A9ACAEC6AE7D077123
      BF106DDB2463C490814E5B6FE6B02C8BF48C6B880A8F40F3D8180FF6D43779EB
      3F9FA07DDB3618D4BF2FBEF9F957DC3B75227AF7E88ADADA5A00404C54A447C4
      59EE8D02EC39780435353548EDD5033DBB75763BA6C708644B938499CFE3DF96
      265BD707CAA0110461C6C5CB57F0DA8285A8A8AC321DDBBDEF10DE7EF9194824
      AEFDDAD7D6D662DE4B6F61D21DA3F0F463B33CD5559FE5467E1162A2A2A1D168
      9077A300352A1500E08E91C3F0F7864DD87FE438D66FD981F1A347B8DCC6BACD
      DBF1D5F74BA1D3E90000BFFDBD0E8FDC3F1D33A74EF0C87BF0040169699238F3
      690C4BA1D81367BE9F3573479819218146105E40CFB2A8512A216244080E5278
      3CFE7FBFFE1E159555486E99887EBD7B60F3F63D3878EC2456AED9887BA74D74
      29A64422C1337366A34DAB961EEEAD252AB5065A9D160A99CC6531E909BEFBEC
      03D3CFBF2EFECCF4737C5C2C5E99FF04DEFDE8737CF9DD122425C4A357F72E4E
      C72F292DC5D73F2C834EA7436AAFEE68DEAC19366DDF851F7F5D891E5D3AA26B
      A70E1E791FEE40E28C1B7F18B7E5AF38DE54A06988338016AA2508AF5054548C
      C9F73F8EB92FBCEEF1D8553535B8967D1D62B1189FFCEB75CC7DE83EBCFCCC5C
      00C0CEBD075D8E2B12893061CC4874EBDCB0C2E18B6F7FC2E4FB1FC7EEFD871A
      B41D77183220150FDC33053A9D0EEF7DFC05726F14381DE3C2E50C68B55AA4B4
      6E850FDE7C19CF3FF908A64E180B9665B173DFE106E875C3E0ED85670D31F83A
      C0F2BE247C8F06156736F7DFF68110BCF06C23883380041A41788C9DFB0E62E5
      9A8D28292DB538BEEFF031AC5CB3110585371BA51FDA5A2D00C307055337E62C
      24C8308BB3DCCCF26C2C0A8B8AB172CD46EC3D78D4E27869593956AED988ED7B
      0E346A7F6E1697E0A3AF1663FAA34FE191675EC1BACDDB78EB6EDF73002BD76C
      446959B94DD903F74CC19001A9A8A8AAC29B1F7C625A6E4328B575F789611830
      0C030008AEBB4F1595154EC5F20696C2CABC002E8C37734D3DF1EF0A203C6BE6
      C92F54C23578EFA385A5C97F9F1CEE0EE1C9AC19672C96FFF7C10D48A0118400
      2AAAAAB06EF336FCF6F73A5EA1B57AE3567CBB64390A8A8AAD8E6FC1B74B9623
      3327C7A5B60F9F3885BB1F9E87CF17FF24A87E6444383AA6B4855EAFC78B6FFE
      1BDF2E598ECF16FF08000852C85CEA839117DF7E1F773F3C0F79F9C23346D7F3
      6EE0DB25CBB161EB4ECEE37FAFDBE4569FB8A8ACAEC63D8F3C8D39CFBF6671BC
      B4AC1C4FBEFC36B6ECD88BE2923264E5E4E2F3C53FE3A7E57F70C659B5C170EF
      0A8B8B6DCA1886C12BF39F4072CB44645FCFC58A55EB9CEA63AF6E9DA150C871
      E55A165E5FB010FFFBF117D3B590CBE54EC56A6C02C5D22471E6A35808A1A663
      695A43028D68D2A8546A28956ABB75F2F20B30E7F9D7F0F9E29FF1C32F2BF0F8
      F3AF213327D7A69E612B1F434C73CACB0DD990AA6AA5E998BA6E5F4621B32ABB
      75EA80D2B272EC3B7CDC615D23AF3D3F0F1D52DA20232B072BD76C44754D0D00
      203A2A4A700C2E52925BA1B4AC1C27CEA4093E47A7370C8057A95516C7CBCA2B
      010055CA1A8BE3B51AC32C49462476B99F612121888E08C7D5CC6CE4E4DE301D
      5FB7793B4A4A4BD12A29119F2E78034F3DFA201886C1EFABD6A3ACDCF9AC5550
      901C8F3D300300B0E7E011A7CE8D8C08C79B2F3E8DE8A8281C3E710A7FADDF04
      599D306B16EDDE7D6A4802C1D26C886C07E1219AB0A5690D0934A2C9722DFB3A
      C6DFFB085E786B81DD7ADFFCFC2B8A6E966070FFBE9838F67654D7D4E0FD4FBE
      42AD566BAAA3526B907DFD3A00E074DA05D3F1EA1A25B2AEE70100CE5D48371D
      2FBA5902006816E3F88B38243818612121282B2F87D6ACCDD090100040799DD0
      312731210E5F7FF41E962FFE1C4BBE5A88A1B7F40760C8DAB8437C5C2C00834D
      684E58685D5F2A6C45CEA52BD7000057323251A3AC176917D22F0300F20B8A50
      5C52663A5E50173B56C0B571B6AF5975C27AF4F021E8DEA513268F1B8DBE3DBB
      41A7D3213DE39A4D0CE3FB29AFB0BDC646C2EBDE3BDF07B5BD6B33A04F2F2C5F
      FC297EFEEA632C5FFC3962A22200003DBBFAD0521B7590A54934384DDCD2B486
      041AD164D97FF8180060F08054BBF58CD9AE88F0703CF9F0FD18D4AF0F32B272
      F0F5F74BC1B22C2A2A2BF1C9A2EF4CE263EDA6EDC8C9BD01BD5E8F9F96FF09BD
      DE9059DBB46337CE9EBF043DCBE29FED06BBAF754B613322F5751F06E619B756
      892D0000AB366EC68D82429B73942A356A542A6CDDBD0FAB376E814422C1A861
      4304B567AF1F004C63A68CB4ACEBCBD2957FA3A2CA30CE4DA7D3E1D4D9F358B1
      DA60FDA9D41A2CF9DD703DB2AFE762D38E3DA67A5F7EF7336A6B6B7125330B97
      2E5F85582C36C574BDAF7A9BBE26B68807006CDCBA0B17D2AF40A5D6A04DB2E1
      1E949889448D46837FB6ED325DD795AB37E06689E5D842002828BC891FEAEC51
      BE59975CD7A6BE8F86D9BC55D5D5F8FA87A5B89C918916F171E8E14B6BA1812C
      4DA28109644BD38D478E96D9209A2CC681DFD1911176EBCD9E7917AE646463E3
      B69D904A2578FEC94771E1B9D7B07ECB0EFCB3630F746659AD94D6AD7035331B
      B39F7E09528904B55A2D64321906F7EB839DFB0FE1F9371740A19041A9544322
      9160DA84310EFB59515585EA9A1A4484875B08B431236EC52F7FACC6956B5978
      E089E72162003075E52C6B125346E63E34132DE2E3045E1D6EF20B8A00005156
      D76CDAF8B13874EC24B6ECDC8B2D3BF72248A1804AAD367D90B54C4C40415131
      FE5AB7096BFFD966CA3EDE7EEB60EC3A7018FB0E1FC3945973A1516BA06759DC
      71FB6D888C08F7785F27DF713B366EDD89BCFC023CFDEA3B16F53F59F43D3EF9
      DF0F0058E8F596D7EED4D9F398F1E8D30892CBA1AE5BA8D6FC1A07072930630A
      F7DA655CD7C628FAADFF0A97C96478EDB92721B212C0DE2410169E2561E62FB8
      69693A88D5E80BCFBAF9D851068D68B2C4368B0600EC3B7CDC46CC98D3A97D3B
      3CF5D88300802BD7B21019118E8FDE790529AD5B81D5EB21168BD1A6554BBCFE
      FC3C7CFAEFB7D0BF774F0040AD560B8944822766DF87A71F9F854EED53C0B22C
      944A35428283F1FAF3F39010D7DC613F77EF372CB9D0B5533B8BE3E161A1F8F8
      DDFF43F72E1D111424879E05F47ABDE17F968544224174541406F5EB8385EFBE
      86C9E31C8B417BD46AB5D87FC49075ECD2A9BD4559EF1E5DF1EAB34FA04DAB24
      48241253C62F2C2404A3860DC1A70BDEC4ABCFCC454870B0499CA5B46E85271F
      7D004F3FF620643219542A35F42C8B017D7AE189D90FB8D5D7ECEBB9C8C8CA41
      5848085A25D567E2A2A3A2F0F547EF61F2B8D168D3AA25C242424CA29785F1FA
      B1601806CD636370D7C43BB0E0B517D031A52DE43229F4B0BCC621C1C118D0A7
      173EFDF75B484CE016BF5CD7C618836559C8643224C435C79891B7E2FBCF3E40
      A7F6296EBD774FD2342C4D126FDEC7F1F3E15796A66B8FBB0DCEFE992605BAC8
      1127095666EC767EE11F82F0216E969462F6532F42A5D6A067D7CE98396D22DA
      B44A822248016DAD1635354AE4E617E0C49934ACFD670B546A0D1E9F3513774F
      1CE730766E5E3E4ACB2B90DCB205C2420DDB01B12C8BF42B19A8AA51A24B87F6
      080A723C53AFB0A818F35E790B65E51578FDF9791836F816B7DFB7AB7CBF6C25
      56AC5E87E4A416F8EEB3FFD8D89C42502AD5C8CCB90E854286D62D934C31CA2B
      2A907E3513B1CD62D0BAA5EB9B8E030621F9CABB1FE2ECF98B98306604E63F3E
      9BB7AE4AA5C6ECF92FE3667109962FFEDC24DA9B3267FE9A65FAF9DECDF19685
      0167691ACAAFADF85168B70004D666E9AEE0E9857A636E196E734C1E6B78F602
      C1D22CBC72A17E6C0923D6014C25B44C3594FA1A14686B80F36A00B5D6E791C5
      4934599A4547E15FAFBD80F73EFE12A7D32E580CEEB7262438188FCF9A26489C
      0186B14EC6F14E461886414727B22319593978F7A3CF51565E81F6296D70EBA0
      0182CFF52486B1747F60C5EAF5008087EF9FEE9238030CB31E3B77B0BD0611E1
      E1E8D7DBFD4DDD2B2AABF0C167FFC3D9F31711121C8C995327F1D6ADD56AF1C1
      E7FFC3CDE212F4EBDD83C4992302CED2A4CC99AF131096268D412308D7E8D5AD
      0B7E59FC29366DDB859367D3909B57806AA51262B108612121486E95881E5D3A
      E3B641FD4D99B086E65AF6756CD8B21D1BB7EE42AD568BB8E6CDF0AF579F6FF4
      71492A951A078E9EC0EF7FAFC5B56CC30CD587EFBD1B83FAF569D47E08A1A4B4
      0CDBF7ECC78AD51B515E5101B94C8AB75F9ECF29BAF42C8BD3E7CEE3DBA5BFE3
      4A4626C2C3429BC4DEA22E13A05933477108EFD2689626CF418F8C3563ED153A
      86041AD1E40956283075FC584C1D3FD62BED979695E39B9F7F4545653532B373
      4CB305450C8351B70DC1938F3E80D0E0E046E9CBBACDDB71E26C1AF20B8A9095
      938BDABA01F1B1CDA231FFB1D9B825B557A3F443085FFFB00C85453791937B03
      B937F24DE308BB746C8717E63D669AE57A26ED22FED9BE0B2AB50625A5A5C8CA
      CE45B5D2B0265D7C5C2CDE7BF5394163019B2424CE884626102CCDFAE3EE3D64
      24D008C2CB5456D76087D91E99F171B1183C201513468DB0B1491B9A336917B1
      AF6E4B26A944827EBD7B60E4AD8370DBA0015EDDB89C8BDD070E9B66E2868684
      E096D45E183BF2369B35C4B2AEE761DBEEFA31430CC3A04DAB96B8FDB6419878
      C76828E4EEEDAED0D4F13B4BD303C28C364B6F18BC9735AB2FF09CA5E9FE83E6
      5B9FB804D10489898EC41BCF3F85F0F050242725223A2AD26B7D993C6E34860F
      1D88B8D818B44A4A84D4C7449939CF3CFE1024522992E2E3D022218E775C5CEF
      EE9DF1DAB3F32057C810131589A4C404D3DEA4847B0442D64CF03825A241214B
      D316DFFDF4258826424850106E1BEC9D0900D674B55A3EC39771B4C0B091A416
      09486A91D0C0BD697A0482388B0DD6A157730DAE1D5A845A65296A9565A85519
      8618481551900645421A1485E0A8D6884C4C853C94ACF08680C4193724D00882
      2008C1F8BBA51926D363782B35FA34AF456298619FD8D2EC83B0465D950F7555
      BEA93CF7F46F088A688988C4BE68DE7E142472F71652261C204098198E3A7816
      FCC8D2B486041A41100421087FCE9A29C42C46B556614C6B35E412D7FAAF2CCF
      81B23C0785E99B10D7E94EC475180B9144E1522CC2199A4ED6CC1C1268044110
      8443FC599CF589D3E0FECE3508937BE6CB54AF55E1C6B9BF5074651B5AF69985
      A8A47E1E894B70D134C519405B3D110441100E681871C6C24650F18417B6CD8E
      99A559F7230360623B259EE855ED3171668E56558E6B07BEC08DB455B4DFA7C7
      E17E2004599A0D29CE4CF11DC7B1F3480B8232680441100427FE9C3593898187
      BB55A16FBCCD0E3A26742C834B65629CBB26C2A55206C5350C6EAA0C419A2918
      C404B3E818C562500B165DA301B188BB2F37D2FE86B23C07AD07CC85484CCBB6
      B88FFF67CD3C31348D041A4110046107FF13670C8047BA57A34F1CB738D3E818
      ACCF92636DA61C951AEBE5590CAF73AA809C2A06A70A19ACB80484CB81E91DF4
      98D64E0F39C73767D9F5A3C804D066E0D32E6F8546000123CE3C9050258B9320
      0882E0C1BF2C4D2313DA29D1274EC379D6C17C299EDA1B865FD3151CE28C9F0A
      35F0DD59111ED824C1EEEBDCE7955D3F8AFCF3AB05C724CC09204BD3E231775D
      A99140230882203C02CBDA1367FC2F2D6308116666E2CC8A3E716A4C4851719E
      F5CBA5202C3C15826295EB5F7D454AE09D83627C7756043D47F98DB4BF517AFD
      A8CBF19B26DCC2CCB525340CCF8730916F710A4F7C6123C9B82C4D7717412681
      46100441B88D2F2C3C2B17EB715F17A5CD713D0BFCF75408565D933B882F9CE5
      174578EFA09853A4E59C5802BDD656241242F1534BD383E20C706B0C1ACD5821
      0882201A236B661680A3AAF1CB70746B35C265B61596A707E160BE54401BCEB1
      FB3A831FCE8AF058774B99A65595A3207D1312BA4CF6789B818F2B59B3FA82C6
      5C78B621B266E650068D20088270095FB0348D5F88E1323DC6B456DB941FCC97
      7A347366CDF28B22CE316905173740ABAE68B076030F0156A25F5A9A34068D20
      088268447CC1D234FF421CDE4A63B3438046C7E0A78B410EDA10C6F353EEC47D
      C38670967D7D4A0CB5CEF2985EAB42D1E5AD1E693BF009444B5398D0B3070934
      822008C229BC3D4B936B00799FE6B64B6AACCF92BB3521C0C8B01E5DF0C68CA9
      5834EF112C9AF708E452CBD141454AE0EFCBB6ED94E61E73BBED268F1FCCD2E4
      1667EE43EBA01104411082F0B5AC9991E6C17AD3C6E746742C83B599EE5B9B71
      9111F86EFE1C88450601161F19098D5667536FC52506D33B022233B753557E1D
      EAAA42C8439BBBDD0F211C5936A951DA7144FF07D6782690AF65CDACAA7BDAD2
      B48632680441108443DCCD9A1962785E9C0140AFE6B66B9E5D2A133BB5CE1917
      2286C10FCFCC41F3887000405E49291EFFF25BCEF751AE6190566CDB5E1965D1
      5CC3D7C45923589AD6B89E41A3499C0441104D025F99A5C94772B86D46EB58A1
      FB06D1ABF74CC2D06E9D01005A9D1E8F7EBE18372B2A79EBEFCF63D0BD99655F
      95A5596EF7A349E197B3341B461091C54910044170E2AB96A6359172DBD5C8AE
      56B8F7F536AC4717BC387582E9F5FB2B5761FFF94B76CF492FB5CDA0D5AA4ADD
      EA4793C2D7B26656D51B539C0124D008822008C108176640E38833008892DBD6
      2B51BA3E82C77ADCD9F653E7F0C9AA0D0ECFBB69BB462E344A126882F03571C6
      31314558439E83C6A01104411002702E6BE6E9599AF688545867D05894A8ED8F
      3F7B63C6547C3E6796CDC6E6CE8C3BB3864BA0D52ACB1C9ED7E409D4599A6E0E
      4B7339834643D00823865FA0BAFFCD46531A0ED71D67CCEA59FC6BAC0FB07AF3
      A7B9FE039E65F55675CDEB58D605583060CD6219BF0458AB9866F1588085DEA6
      AEB16D435DC6D467C6D8278BFAF5FD60591660CCC7D398C5D39B9D67D67F98FA
      6C7C0F567D660C6DB3B0AE6FD937EBEBC59ADD17F33E33E6D79DD59BFAC9DADC
      43B3FB65D68EF15EB2C67E32966D9BC737B66D1DBBFE7A981D335E0286AD5B04
      95FFBE30E6D7DDF080D5D537356A56AE376BDBF2439FF3F96201D4B56D7A8F75
      D7C0A20DB3F764788F96FDB4BEAF16EFC3EC3AD6DD70B37BC8F1FB04A0FB949F
      E01D58BB2F2D8A1A296B26283E0F6FCC988A97A6D5DB97CF7EBBD4D46F67C79D
      F9121E9B3DE903F8BDA569FA7577FD79A60C1A411004C183B9D8B47D6953DB1B
      E28C05CA4C6B9DD59F1FCD617B1A898D0833FDFCD0EDC3F0D9E30F82611897C6
      9D99D38C634D5C6950A4E0F309037E3F4B9385733B1BF04063D008B731580475
      3681995BE0DE047782207C0AB7849959004F66CDEA4E2B5531681E6219233A48
      8FBC1AEE1CC4B3DF2E05601067C67F8364320CEFD9CDE97167E6700934595094
      53319A3A7E3D4BD303593373288346100441D8C7EDAC9987C5997948964599DA
      F6AB2C255CCB7F3ACBE2D96F97E2E76DBB4CC7A6DF3AC8A57167E67488B2AD2F
      5590401382DFEFA5E9617106904023088220F8F0514BD3BAFDAC72B14DB5548E
      AD9F2CC2708834C0BD71D1555F7B000020004944415467835BD8BE9FA0A864A7
      E33435C8D2E4862C4E822008C229BC6D695AB77FB2508A7B3A5B4EA1EC18A943
      988CB5BB9B8051A401404E5109F24A4A101316E6D4B833231132165D636CDF57
      6462AAD3B1081EFCD2D2745DB491402308822004E32B5933730A6B44C8AD9420
      31ACDED614332C26B656E3D77485FDD02C8B67162F71BE4F564CEFC85AECC309
      008A88A446DB8733A0F1DB599A5E9B24E0D9541E411004E1DBF8A2383372A2C0
      52A001C0F864153665CB50AC6AD8D13CB1C12CA6B6B7DDCD208AB267EEE3494B
      D3E21897A529BC4F4EFD2EB8088D4123088220ECD2D80BCFDA8414D0FE8E2C39
      D45ACBAF349998C5EC4E1CABC77A98793D59C8AD86C189240AC4B61FD5E06D07
      347C092E81E28CABAA27169E759C35A3599C0441104403E30BB3348550A161B0
      E99ACCE6F8C0380DA6B45139DF0781DCDB498FDB926CB367719DEE84441EDE60
      ED063C7E394BD3B3CE22093482200882135FB634B9D8724D8E0AE3921B66DFE3
      F775506260BCC6F9BE38E0B624168F74B71567124504E23A8CF5787B4D1A9F9F
      A5E9F9615F24D00882200817F0AEA5C9854AC7E09734854D7F18002FF4ACC6D4
      B69EB33BEFEBACC75B03759C5FA22DFBCC8248627F720221902664695A43028D
      2008827002DFB034F9021DCF9762ED15B94D0903E0BEF62ABCD8B31A3172DBAC
      97506283807706EAF168373DE7176842D7A9884AEAE7727CC28C00B03459D71F
      355A6683200882108A6F599A9671EAB36E6BD2E56811AA436ABCED6E0203E335
      E81B5B8B0DD972ACC954D85D27CD9C08198BE91D0DB335AD270418894CEA8FF8
      2E935D7E0B84197E3E4B93F540628D041A41100421000F67CDCC43BA9935B3FE
      4265017C7F3A18400DA7489389594C69A3C2A4D62A5C2A97E068A11457CBC528
      558B4C4B72C428F48892EB9112AE45BFE6B5E818510B1103545701D51CBD3874
      4D87455FAD8146BBDAF60D0A7D270E133E024481F0D69C3C2EB0D8DDD5F4B952
      614E54F589AC99875C4F12680441B84D5171096E1414A255620B6CDEB11793C7
      8F865C2AF576B7EC7235330762B108B51A0DAE665EC7D89143BDDD251FC587B3
      661CE2CC884607FCEF443026B65763527B35E7D92206E81CA945E7488E7D3B9D
      F0A6569EACC5AAD31A2B81E4A638733296FBE24C40003B553CB2CD91B35933AB
      EA3E21CEDCB034AD21814610844BE8F57A5C4CCFC0C1632770E55A36860DEE8F
      D8E8689C3C7B1E13C60C077C50A0A9351A9C38938683474EA2ACBC1C33A74E44
      715919CEA75F2181C6890F8B33011309F400565F96E37AA5080F7453235CE6C1
      6F4F00654AE087832A1CCDD259774E700CBFC89A39A8E26971C688EC0F8F0F54
      4BD31AD7055AC34C5A20888043A95241A952213A32B2C1DAB8907E15E72F5DC6
      B4098D33B57FFF9113D873E808341A2D527B75C3E471A3101315851BF985860A
      561F56D53535F876E9EF786EEEC38DD23F6BD4B5B5D8B2630F8E9D3C8BB0B050
      0CE8DB0BA9BDBA2148A1C0BEC3C7EBFB6CC6A6ED7B111313897EBDBABBDCAE5E
      AF4741D14D24C4F9F1763F7E6069DA690A00702C5F8A73372518DDA61677B455
      432116D23E03BE2F3A652DB0FE5C2D36A469A0B2D8939D2C4DA7E148853112DB
      F5EC78AAFA46D6AC01C419401934A20991937B0365E515E8DEA563E3B67BFD06
      D2AF6562FCA8E10DD646DB36AD90D422BEC1E29B937E3513EBB7ECC0C4B12391
      DAB33BA452C71F23410A0566CD98D608BDE366D7DE833873FE12EEBD6B223AA4
      B401C3381E183E74605F88C53CA3C105A252ABB1E69FED98FBD04CB7E2780D5F
      CB9AB920CE8CA8B40CD65E966157B614235A69D027BE162DC3EC64D418C64601
      6597EA712C4B87CD176B51AE74236303B234EBE35BC56144108784F277C5D7C4
      996793B2169040239A0C0CC3B8FD85EB2C15955528292B43970EED7039230BED
      DB267BBC8D9A9A1AEC3C7004A5A565B875507FB44A6CE1D1F8DBF71E44447818
      4E9D49C3D40963A1D319EC9C94E49682C4995EAFC7FEC3C7712DE73ABA76EC80
      BE3DBB7AB47F5C2CF97D1506F6EB8D1D7B0F62EE433351ABD3412A91A24D722B
      41E2EC467E210E1C3D0196653166C4AD080B0D71A91F878F9FC6943B47E3E8C9
      33E8D7BB874B317C095FB73485442F573158952EC3AA74199A07EBD1275E8BD6
      E17A4406B18894EB11A930442953312853895152598B8CA25A1CCDD2A1B052CF
      D307B2349DC64A9C31221118890CE290503022B1BDAA75C702CFD2B486041AE1
      B31C3D790627CF9EC78C29E3111E66FB179550B6EDDE0FAD568F88F050C44445
      42A5D64021E74EA17B1C16D0EAF4D0E9F460F5F57F6AB12C8BB28A0A848786BA
      2D1A7FFE7D15AAAAAB111D1981EF97ADC473731F4654A4E7B698E9D7B33BC412
      115AB64840786808A222C2D1B5633B2C59B10A4F3D723F828282EC9EBF65E77E
      1C387A1C1DDBB5C15FEB37412693A27BE70E1EEB1F17E346DD86B0D0104CBDD3
      B017E2C821B7E0C2A5AB58B97A3DEEBB6B925D91A6542AF1BF9F972321AE3994
      4A257E58FE07E63FFA20440EC6C570A1D3E9009635895A2315955590CB6590CB
      1AE93974137FB33439CB3952308535226CCA10780F820099C27A4C9EB35933CE
      9424DF0B8EF3ED153A3C5077D4554B93ADEB83734288FF9880EC1447559FC89A
      3925CE5C7FF669A15AC267E9D7BB07C24243F1FBAAF516C7599645794525F47A
      61B9E5FCA29BC8C9CBC5A1E327B1EC8F55786FE197F8FE9715B89C9165FFBC82
      221C3B7D0E1595552EF5BFA6A60632B90C4306F445FBB6C968999400A5CAB027
      A052A9C4875F7C8B9BC5A5A6FA15955538713AAD7E1C9700743A1DB273F3307E
      CC083C72FF3D108BC5B89C71CDA5FED6D66A71F6423AD2AF589E1F1E1E0A9605
      A222C3219148C0300CEE997C27A432297EF9738DC3FB702D3B07FDFBF4C07D77
      4D42A7F66D917631DDA5FE715159558D93676DAF59B3E828A8D51A348B890600
      040505E1C1E9537039230BDB76EFB71BF3FA8D02686A6B31FBDE6998396D02F2
      0B8A505C56EE54BFD41A0DAA6B6A70FB6D8311D7BC19FAF4EC8ECAAAFAC519BE
      FFF50F9C389D667ACDF54C5755D740536B31C0C92B787BE159CF8933F7521EA6
      3E98C2B829CE2CBAE3B86FEE8A3341BB3B70161BFAE6D4EE0E7C6FC789FBE0B3
      E24C2FB449F7536C24D0089FE6CEDB87E15AF67564E6E49A8E29954A7CF0F937
      28BA5962533F33E73A7EFEED6F8B63F7DF35098F3D3003CFCD7D18AF3F370FC9
      4989B8722D1B97AE66F0B67BF2EC797CFEDD12ACDEB8155F7CB704254E7E4103
      C0B6BD07B16AC316D3EB551BB662DDE6ED9C750B8B4BF0C9FF7EC4DF1BB7E0CB
      1F96E142FA55CE7A078E9CC0D65DFB4CAFC562311213E2B075F77EACF9673B94
      2A95200B0F00FE5CFB0FCEA45D0400686A6BF1D50F4BF1FBAAF5F8E9F7BFB071
      DB2E8BBADF2E5B81E3A7CE995ECBA452CC9A3E05B9F9853874EC94DD765AB56C
      8153E72E60C3B65DC8C8CA8161F0353F8545375178B3D8E6B8BAB6168B97FC86
      A21283A8BD515088FF2EFA1E7FAD375CB3F3E9574C75B99E91B8D8184C9F7227
      76EC3B841B05FC2238BE792CE4522956AEDE88CD3B0CD75AD815ADE77246163E
      5BFCB3E9F5C933E7F0D58FCB78EB73F5D7FA9A7B03AF5B9A7AFBA240C85760BD
      3873B51BACA538B3FCC1B9F3394F772CCC782F81CD05E0BE2282EE23AF38F340
      D6CC745C581C2E1DE7EDBD3459164E8C37F38CF749028DF069C2C343111A128C
      CC9CEBA6635A9DE1B7442CB1B50623C3C371F1CA55949495D99415979662D1CF
      CB515E518187664EB53B68FFE0D193E8DBA32BDE79E969848404E3C8F1D3BC75
      2BABAA71F0D8499B4C52BBD6C9B89C9169B2B74ACBCB51565E090050690C1B37
      4B6586A5284E9C4A43584830DE7D793EFAF6EC861DFB0E72B6A590CB71FC4C9A
      C5B187664C43D70EED20918A211289D02C268AB7AFD618456A4666360A8A8AF1
      E2BC4770EFD409D87FE404D49AFACDA5F53A1DB456365D5444043AB54B414676
      8EE998A8CEAE35DE230018336C08860F190806066167AF7F2CCBE2B7D51B505E
      5E615326974A515E5189AC3AB17EE2EC79848584E09D979EC6803E3DB173DF21
      535D63FB3A9DE53DE9D2A11DC2424390995D2FF8256211F466EF2D2C34048FCF
      9A89663151502864904A258808E7B68C5996C5E1E3A7505E775F8DB46BDD0A95
      55D5C8CB2F0000949655A0A6BA06B5B586F5B6D41A35AA95F5FB4272F557AFD3
      41C2F18CFB3466590AD7C599419178226BE6097166D9A0735911BFB1341B529C
      399171E4AAEA0B7B693696A5698D1B63D03CD7098230A756AB835AAD864C26C3
      9E83475059558D3D078E22222C14212141387B3E1D72990C511161B07E0E4522
      43AE63D586AD1898DA1322460C954683CC9CEB38713A0DEDDA26E39E49E3EAC6
      A0F13FC311E1A1C8BA9E87B317D21115118E92F272DEFA878E9D4446560E06A6
      F6B2A813111E8A1AA512AB366C41ABA416B8515008BD9EC5E113A75074B304C1
      4141880C0F05C022222204E595953872F234428282505AC6DD9E48CCA0ACBC02
      EBB7EC409BE424C8A43280D52332321C478E9F416C4C145AB74CB4FBDE8C3022
      067A9D215F1F15611020078E9C408BF838E8743A9CBD7009410A05CACA2B505C
      5A86E3A7CF212A220C12891462B108651515B878F92A6E1DD4CFD45E54643864
      5209B6EF39806EA671662CC24282907BE306942A15FAF4E8C2DBBFB44B975150
      7813C9ADB8DF834824025BE731444786A3BCB212474F9E81422EC3CD92325CCE
      C884A6B616172F1B32903B0F1C42CFAE9DEAC67AB1C8CCCE4545651512E2634D
      F19BC7C6A0B8B40C078E1C47644438A45229747A1D22C3C370EADC05F4E9D115
      528988B33F57B3B2B161EB2EF4EADED9A25CA190412E9562D586ADB875503F1C
      3B7D160CC360FD961D486E9988F2F24AEC3F7202315111A667DABCBFE5159528
      2E2D435C6C8CA07BE9753C9535F3B8A5E9464FDCC89A599CCF79BA00B1E2014B
      D37123FC07BD9235B3AAEE3396A6330D5A1F75E3F7C16581E6071F19849F525E
      5989855F7D0F866120118B3066F81094575461D5862D88898E42456515268D1D
      0991586CF31C665ECF8344224659790596AE5C030008090E42CB16099872E768
      F4ECD6090CC3387C7EC78F1981351BB761EDA6ED50A9D5E8D3A32BEF3919D9D7
      D1B6752B9BF2AAEA1A88C5629C3D7F09C74E9FC3B0C103A0D5EBB06AC35688C5
      62DC3D712C1891082C80FE7D7AA2F0660976EE3F8CAAAA1A44848571B6979593
      878888309C387B0127CF5E40754D0DFEBFBDF38E8EAB3CF7F5B367462369244B
      966459DDB6DC0B6E1830C6180CA60443C024404280242439C939273759F7A4AF
      BB4E6E6E0EE79064DDE4A4DC24A441E8C1988EC1066C30B67101F72E5755DB92
      6CC996347D97FBC78C461A69FA8CCAC8EFB3D62CCD7CE5FDBEBD67A4F9E9FDED
      EFDB0056AB95EAF115DC77F77288E1F800EA9BCE306FD6740C60ECD831DCB5FC
      263EDABE8B6D3B7603F0D21B6BB16567A1A91AF3E6CCA4B9B995E75E7E33F007
      C79A6161E6B4C95CBBF08AC078191916EEBAED66D6ACFF9003478E6277F8B244
      191633C5C5453C74EF0A0A46E7879DDF99E656AC1919646464843C9F6D172E52
      3CA63070CE9A5BCFB3618B4FC4EBBACEE3CFADA2B0201F8FC7CBA22BE673E8E8
      714ED63604CE93CD66E3D61BAE657C5545207EF5F82AAE5E308F77DEDF84CD96
      4DFBC50E144521C796CDAC6953587EF3D2B0F3ADAD6FA4A2AC04ABD51AD4C6EB
      55F1A82AE7DA2FF0DC4B6F30A1AA826BAEBA9C95AFBDCDF65D7B99377B067687
      939757BF437151219D5DF6A0F97ABD5E162E984B5565F9F0FF5B9B2A7196A255
      9AA9CF9AC5172F2DB26661BB0EA138EBA76713CC9AF99B0EEE2ACDD48B3388FF
      D28A0C98994989C5663FFE7E7352230B42045A5ACF6377BA282F1B1BF32D833A
      BBECFCF9C97F505559CEE7562C4FC93C1C4E27BF7EECEFDC72C312AE9C1F7AC3
      D25FFFE9EF5C357F0E8B172E082A7FFEE537E9E8E8E22B0FDE83A6AA81D58EED
      173AC8B45AB0D96CFD621986C113CFBF4C8E2D9BCFDF7D7B505D6D43238F3FBB
      8ABB6EBB892B92D83C1560D3D61DAC7D7F23DFF9D7AF505410BC81EE079BB7B1
      7DD75E7EF8ADAFC77C3DDB40A3691ACFBFFC26CD2DE7F8CEBF7E25684565F739
      CBCDB1A5EC7D8F95D7D7ACA3A3B38B87EE0BBE41F6B61D7B58FDEE07FCF8BBDF
      C4ABAAE4D8B251140587D389DBE3A1203F3F62DC33675BB1582DB4B5B5533DAE
      12EB20AEF63CF06ACF66C2F7BD5918B9714C598A68A4326B164BCB4831FA8AB3
      24B366FD420C037116B63A45E22C8EF761D866CD9214677D3F47ED8D27AF0DBC
      56CC1A289DA88A1DA7EEA05975C02137D06F45905C83260C4BC61617513DAE22
      A438FBDD5F9EE2C09163FCECB77F027CAB25376DDBC1FFFBEBD3288AC2ED372F
      4D7A7C5DD73955D7C09F9E781E9BCDC6BCCB66846D5B989FCFC123C770B97CF7
      FBF37855DEFD6033070E1F65E9B50BB16664046D4551303A2FA4386B3DDFC6D3
      2FBC4A434313CB965CDD53DED6CE5BEF6DE06FCFAC62EAA46A16CCBD2CF163AA
      6FE2D955AFB366FD872CBF79699038EBB23B58BB7E23EF6DF8884FDD78FDB010
      675E5563DFC123FCF1EFCF71E2641DF7AD581E24CEBACF597DE3696EBC6ED1A0
      CFAF70F468EA1B4FD37ADE7771BFAEEBEC3F54C3DBEB36B0F8AACBC9CCB4929B
      630B9C4B5B76764871D6F7335DDF749A9696731C387C0CA72BF47D2487945E5F
      60C3479CC5F5AD1A22462F4B3315E22C683AD1E726AB348789384B729566FFCF
      51E248064D483BBC5E15B3D9C491632759F5FA1A5C6E37D9D9D95C357F36372E
      B93AA96CC3FA8D5BD8B1E7005D763B9AA673D9F429AC587E534841D54DE3E9B3
      3CFEDC2ADC6E0FB93936BAEC0EB23233B9F353CBFCD72685E7D88953BCF6F63A
      BA1C4E3C1E0F95E5A57CE6F65B292B2D66DD875BD8B8F563BC5E953185052C59
      742557CE9F9D9070FADBB32F72AAAE11C330985055C14DD72F66E2842A5C2E37
      BFFFDB3338DD1E1C0E077979B9DCB66C29F32E9B1EF718A9C4E572F3AB3F3E8E
      DDE1C46C3671D9F429DC7CC3120A47E7873C67772FBF85F2B2C1BF9D92D3E9E4
      CF4FAFA4B9E51CB93936DC6E379A6EB0F8AACBB9EDA6D8456EF7675AD574ACFE
      CD7F376FDFC9E409E3282D291EC843E847D40C9A589AE1FB87EC3E0CB26661BB
      8AA519A84DA5A5D9A73AD10C9A0834216D69BB7091DABA46C68C29A0B2AC34A1
      8D44FB72AABE89F36D6DE48FCAA5BCAC941C5BE44D58BBF1783CD4353471A1A3
      93CC4C2BD3264D243386CD70CFB75FE0646D0339B66C4AC68E09CA68D5363472
      B1A38BF292628AC714257C4C00FB0F1FC56C365159561AB4E9AF57D5D8B5F700
      D959998C292CA4ACB478D864CEF6EC3F48417E3EE32ACB824477A4733614E8BA
      4E7DD369DADA7C5BB1548FAF4AC946C135C74E5132B688D1F9A9DB743816220A
      B46197358BA565A4187DBF502F154BB3A7303596661CC2AC4FF36193358B99E8
      96665F44A009822008491352A0A52A6B96724B338999C82ACDE8FD23C6E92EBF
      54C4597C59B3DE242AD0E4564F8220084278C4D20CDF3F64F76190350BDB552C
      CD40ED005A9AA942049A200882109A948833B1347BFA47AA8C5AE02F154B73B8
      5B9AA942049A2008821016B134FBF40FD95D2CCDB021D2569C0D4DD6AC3722D0
      044110849088A5992659B3B05DC5D20C6A9146E20C44A00982200829452CCD9E
      FE912AA316F84BC5D24C5F4B33392527024D10044148116269F6F48F5419B520
      3DB3667D9AA797384B75D62CF9349B08344110042179C4D2F4F78F5419B5C05F
      9A86E24C2CCD7EF1627A1F2320024D1004414802B1347BFA47AA8C5AE02F154B
      7324589AC98A334846A0253FB620088290D688A5D9D33F5265D482F4CC9AF569
      9E5EE26CE02CCD548833482A83260A4D1004E192C5882E0CC4D28C5AE02F4D43
      71269666BF78FDCE419232492C4E411004210EC4D2ECE91FA9326A81BF542CCD
      116969A6208725024D1004418811B1347BFA47AA8C5A909E59B33ECDD34B9C0D
      A2A599228351049A200882101DB134FDFD2355462DF097A6A138134BB35FBC81
      1266DD884013044110222096664FFF4895510BFCA562698AA5191B22D0044110
      843088A5D9D33F5265D482F4CC9AF5699E5EE22CFD2CCDBE8840130441104213
      459C0D8DA53902B36661BB0EBE380BA77F13B634631266B1C51B1A7136F8C2AC
      1B11688220084248921167626976978AA529966662884013044110E2422CCDA8
      056995350B6A95B6E22CFD2DCDBE88401304411062422CCDA805FED2F4116762
      69868F95AC304BF67721618136480252100441180688A519B5C05F9ADE96A6EF
      E5408AB34BC3D24C45165932688220084244C4D28C5A905659B3A0566269F68B
      97BC384B4D0A4B049A2008821012B134A316F84BD3479C89A5193ED670C89AF5
      46049A2008821037626976978AA5299666047196845E138126088220C485589A
      E995350B6A259666BF7803666926994C138126088220C48C589AE925CEC4D20C
      1F6B402DCD14389D4908B4D4F9AC822008C2F0462CCDEE52B134C5D21C184BB3
      2F924113044110222296667A65CD825A89A5D92FDE70B534FB22024D10044108
      8B589AE925CE062A6B06E92ACED2C7D2EC8B083441100421242913676269C686
      589A21E35D2A96665F1217680338294110046138308CC499589AB185104BB35F
      BC74B134FB221934411004216588A5299666A085589A49DD5540049A20088290
      12C4D2144B13C4D2EC89915C8A4D049A200882903462690E81A5992A61D6AB69
      7A66CD823B0CB5A529F7E214044110861CB134C5D20CB4104BB3CF39940C9A20
      0882300488A529962688A5D9132375E20C44A009822008092096A6589A209666
      E8FE62710A822008838C589A6269065A88A5193D6B968456138126088220C484
      589A626982589A3D31064E9C81083441100421062E754BD33787F8B354FDCBC5
      D28C71A8B0F186BDA5991A8753049A200882101EB134C5D20CB4104B73C0B366
      BD11812608822084442C4DB134412CCD9E18F18BB364F49A0834411004213C62
      692618A7BB5C2CCD18870A1B2F1D2DCD5424D292106829CCE309822008C30FB1
      34138C43CCE74E2CCDF0B1D2D5D20CEA21F7E21404411052CF081467036D69FA
      82C4D75D2CCD7E8D4782A529F7E214044110861CB134BBCBC5D28C71A8B0F1D2
      DDD21CF27B718AC129088220A445D62C6C57B134835A88A539E459B3DE48064D
      1004414888B410676269460F2396A63FC6F0116720024D1004414800B134BBCB
      C5D28C71A8B0F146B6A599B868138126088220C44C5A64CDC276154B33A88558
      9A039C354B2EA3664AAAB72008C23044D574BC9A06806E18D85DEE219ED1C820
      B2383388F68534689666C858718AB3488763443F56E8736A82CA93B734C31F47
      0CEF839E9C380B1A7FC8C45998E38CEDADE91523CC0422840FDD3FC149444032
      6882208C387EF8CC2B38DD1E2A8A0A38DDD6CEF7EEBA85EAACCCA19E565A2396
      6677B9589A310E1536DE25636926A9D1121768C98BC3A45055DF7FC7168B7948
      C6AF6F3A83D5924169C99898FBA89A868282D91C5FE2B2B9E51CE7DB2F3065D2
      04322CA2A985E1435B9703ABC5446E56D6B01AF391CFDF896118D4B5B631A3B2
      14455162FA9BD5D4768192FC3C2C66D3901CDB70442CCDDEE56269C63854C858
      9794A599028D9476DFF6070E1F63C7DE835CECE8C46452C8B1D998377B0697CF
      9E31A8F3686FBF485656564C026DE7BE43ECD977080055D7C9B058B8E6CAF94C
      9F521DB5EFB9B60BAC7C7D0D73664E6352F538EA1A4F5336B618AB3523E96310
      846479E4C5D54CAD28E55F6EBD6E588D69CBB4F2E2961DACDE7180A7BFFDE598
      632FFBC9AF59FBE36F33616CD1901CDB7023BAA519AD7FA4CAA805FED2182CCD
      08854967CD7C41E20B310096660CA3866F312256692627CCFAC7886D3EB15B9A
      89CD29126925D0B6EFDCC79E0387B979E9358CAFACC06452683CD3CCBBEF6FA6
      B3A393EB175F356873997BD9F498DAD53634B163CF013EBFE236F2F3460170AA
      AE9137DEF980D2B1458CCECF8BD8BFADFD0245A347B3D47F6C1F7EF409777EEA
      06116882200C2E6269460F219666C878432DCED2C5D2EC4BDA083497DBC3C7BB
      F771DBB2EB9838BE2A505E555ECAA76E5AC28BAFAD65FEDC59E4E5E6F0FCCB6F
      71E3B557515A520CC0B61D7B31305874C53C545563F3F69DD43634611850303A
      8F1B975C4D5E6E0E1BB7EE203BCBCAE1A3A7A8282FA1ABCBCED449D5CC983A31
      30DEF3AFBCC575575FC1C9BA06726CD92C983B8B175F5FCB9C99D3D8BDFF201D
      5D0EF2F34671C72DD7936BB3D17EA18351B939017106503DBE92AF3EF0597273
      6C007476D9797FD336DA2E74A02830AEA29C258B1670A6B9950F3FFA0497C7CD
      932FBCC6E8FC519C6FBFC02B6FAD63E2F82A3C6E0FB7DCB818809D7B0E70E4F8
      291EB8E7D300D4359C66CF81C3DC75DB328E9FAA67CBC7BBF1AA2A269389850B
      E63073EA240056BEBE86199327B2E593DDDC70EDD54CAE1EC7968F7771B2BE11
      C380A282D12C5BB2109B2D7B60DF604110862FA912676269C6359FF414676269
      06B7485CB5A5CD2ACED3675B300C834913AAFAD5559496909B63A3A1E934009D
      763BAAD6F3C974B9DD38FDABB83ED9B39F96736D3C78CF9D3C7CFFDD141516B0
      76FD26003C1E0FFB0E1EE5E6EB1771DDD50BA8282FE5F0D1133D7338D3424747
      27E5A5C5B89C6E5C6E5F4C87D3C5C19A637CF68E5BF9FA43F7A228B0EF600D00
      D5E32A38DF7681D5EF6EE0446D032EB7072020CE00D6AEDF4C61C1681EBEFF6E
      1EBAF72ECEB5B5B363CF01C6559471DD35575254309A2F7F7E0577DE7A03009F
      B9FD26E6CF9ECEB1DAFAC087E7586D0386016DED1701A8AD6FA4A8B0104DD3D9
      F0D1766E58B290AF3EF05996DF7C1DEF6DD882CB7F3E1C0E1735274EF185CFDE
      C1A40955ECDC7B90B32DE7F9C267EFE0CB9F5F417EFE28D66DDC96ECDB278C20
      7EFFF60741BF5FC20827488144FEB2318C41106721A7D15328AB3491559A4131
      C24C2042F8D0FD23741E0071066924D05C6E3739D9D9BE8B7D43909363C3E5F2
      448D73FC643DB3674C0D2C2E983B6B1A4D679AF1783CA02894951653563A968C
      8C0CA64FA9A6F1CC599C4E1700474E9C62FA9489984CFD4FDB8CA993B05A3350
      14858AD2123A3BED008CCECFE34B9FBB8BDC1C1B9BB7EFE44F4FBEC0F32FADA6
      E678ADFFB83C349E39CBBCD93ECBD46C36316BC6644E9E6A88781CF979A3B065
      67D172BE0DAFD78BCBE562CAC4F1349C3E034043D359AAC79763369BF8DA83F7
      523A760CED172E62329930290A173ABA005014856993AAC91B958BC562E6E8F1
      53CC9C36115DD7717B3CCC9C3A9193750D68F2857C49B0EB443DF7FDF22F5CF9
      FD47F9DA1F9FA1D5FF39E9CDBCEA2A4CA6D0BF87E1300C83E7377D82C7BFB8A7
      2F67DA2FB2FB64036E6F70BD57D3F8FA63CFF2A3675F7261E7370000133C4944
      41548D6BBC54B3EDE8493EF38B3FF1B53F3EC37FAC5CCDDADD07717ABC71C769
      BED0C1B29FFC37AF6DDF3B00B31C00C22990504D5360690EF9F56606510EA44F
      887EDFD37D8F211E35E1FF31A859B3D0E22C42759478DDCF86DED28CF77AB3BE
      871BD3F56611CE51B2E20CD248A065676561773AC39E3487DD496E4E4ED4385D
      0E07365BCFAAAC6CFFD27BBBC309408EAD27B3956BB3515956CAB193751886C1
      B113B5CC9C3639F4FC327B96F02B4AF09B9B372A97A58BAFE24B9F5BC1D7BF78
      1F33A64DE2DD0D9B3955D74897DDE11B37BBC742B465FA8E351A13AA2A683ADD
      4CE3E966CA4B4AA82C2FA1A1A91997CB4D87DD41D9D862745D67EDFA4D3CBBEA
      4DB6EED8C3EE3D877C1F9C5EBFC5B9B93DC7DCE570B07DD77E56BDFE0EAB5E7F
      87B5EB3733A6B02090711346368FAC7A8B2B268FE78347BEC3DCF1956CAB39D1
      AFCDD8FC3C3AC37C3E0FD437F1F2D6DD00383D5E7EF1EA3BE88681A61B7CFFA9
      977079FAFF13D572B193653FF90DDF7B6A154BFFF72FD979A22E50976136F3DB
      AF7E8E0F0F1EE5A323FDE7D2CDAAAD3BF9C1D3AFF0EAF63DF11E724C8C2F2EE2
      CB375EC3D259533199147EF6CA5AE67EE711769DA88FD8AFCBE5E270D3D9C0EB
      92D179FCF11B0FF0BF9E7B8D0E47F4DFF1E1419296A611B1C05F9ABCA53958D7
      9B058E209559B3211167214A13CE9AF9DF87BE02354E91E7CBC0262FCE224E20
      86AC59CCE22C648B18FED1889124049A31A88F8A52DFF564C74FD5F5AB6B6E69
      C5E172525E560C183E81841EA8F778BD81E7B6EC4CBFD8F0BD76FB6D4A5BB64F
      B4F932743DB1A74FADE6E8895AEA1B4F63CBCE66EC98825EF5E1CE43CF396A6E
      3D47475757D0F8F3674F675C45194D679BB165590170BA5C81362E8F1B5B5656
      84D8BEE713AACA693C7D96FAC6D3545594503A760C675B5AA86F3AC3F8CA524C
      26856327EB68683ACB43F77D9AE5375DC74D4BAFEE376FA5D76B5B7636D72EBC
      9C07EFBD23E89193136E3EF248F74797CB89A66B80C11D57CCE6F1755BF8E9CA
      D5DC76F92C3E7DE59C7EEDFFB66E334F7FB0CDFF9AA0BA7D754DBCB8650760D0
      7CE122BF7BEB7DEC2E17AAEECB8C994D4ABF781B0ED630774205EB7FFA6FFCE7
      FD77F2F0EF9FC2D5EB7736DB6AE1EE85F378E393BD21C75CBD631F8FBEB486CC
      0C33DF7FEA653E3A723C64BB581E9AAEE34B0E06F72F2BC8E3CE2B67F3E0F557
      31B96C2C67DA2F72CFA2F94C28298A18CFEE72F3E9FFFC7DE0FC82C1B4F2B14C
      2B1FCB07076A86FCBD0FFDE84DDFD77D6A0DC4D224D431C43127104B93EEF731
      44A7D8DE9A5E31C24C2042F8D0FD23740ED32C55C2AC9BB4C9A059AD192CBC7C
      0EEF6FFE98DA86A6407973EB79D6BCBF99CBE7CC6294FFBAAE9CAC6CCEB75D00
      C0E97253D7703AD0BEBAAA9223C74E055E1F39768A92B163C8CCB4861C77EAC4
      F1B49C6BE3C09163CC9C3E29EE79EF39708435EB3607AE810368BFD0C1D9D6F3
      948E1D83CD964DC998428E1C3B09F83E2035C76B193FAEBC5FAC6E7B57F5EF90
      5E59514273CB79EA9BCE5255598AD96C223F6F147B0F1E61C2B80A00BCAA4A66
      A6158BD967E96EDBB90F4551F0A86AC8F9568FAFE050CD3174DDF7DB7EFA4C0B
      1BB7ED8CFBB885F4A0E562270BBEF7F380F5F8D59B16F3EE4FBE4559413EB7FF
      D71F425A9CC5F9B99CF75BF82505796CAD39C9E90B1739DD7E9157B7EF61E7F1
      3AF69C6AE4858F76A0280A8FAFFB888F0E1FA730D7464E88CD6275DD20D7FF0F
      D2E2199351359DB62E3B9AFF336877B9D971BC8EA25139FDC63CD3DEC1DFD67F
      C417972EE491FBEF64D1B4EAA08C55385ED9B69BDFBCB93EA8CCE1F6E0707B18
      E59F4BF738F5E7DB397BB1838F8FD7F2EDC757F2EB37D7F3E277FF89471F5841
      61AFEC7328C6E4E5E2F47A71B83D81E36938D7C6C9967381E3F9C39A0DD4B7B6
      01F0F6CEFD6C38701480BDB54D3CBFE993A8C7325488A519EA18E25113FE1F62
      698AA51986B459C509B070C11C32AD56D67DB81597DB8B4951B0D9B2983B6B3A
      F367F76C7BB160DE2CD66FDACEE163A7C8B09899545D15F81D5C78C51CD6AEDF
      CC532B5FF36DFA6AC0AD372E093BA6C56261E2844A6A8ED7724302DB782C5BB2
      90F7377FCC13CFBF4A8E2D0B4DD3D1759D2BE6CD6272F538006EB971316BD76D
      E6E8895ADC1E2F4505052CBC7C76BF588AA2505551CA4B6FBCCBC20573983F7B
      068505F974DAEDE4FAADD9CAF252B6EDD8CBF265BEBD9BA6548F63F7BE433CBD
      F20D2C161373664D6772F538DEDBB09515CB6FEC7F8E2F9FC37B1F6EE1C9175E
      273B3B0B87C3C9CDD72F8AFBB885F4A0B5A393CC0C3399193D7F0AC6171771C3
      65D3F8DD5B1FD0E170519C971BD4E748E359AE99E65BD9FCA5A58BF8D2EF9EE4
      AAEFFF1C800593C6F1959B1673C7A37FC09669E5670FDCC54F5F7C0B8FAAF1F3
      0757849CC3B53326F1E8CB6BF8A7C79EE350C3696E9C3D8DF2827C361D3ACE37
      FFFA0F5C5E9509C5453C7CE335FDC6340C8371C585FCF9DDCDACD97588BAD636
      7E78F72D518F7BD3A1E34C291F1B54B66ACB2EAAC61452E0175DDDE32CFAD12F
      C8309918575CC8B2D9D359F3E36F451566DDD43435333A279BDCAC4CFEEFEBEF
      F1D2965D345FECE08E2B66738DFF1FBE5FBDF11E33ABCA18575CC8AB1FEF636C
      7E2E4B2F9BCAAE93F53CBFE963BEB0E4CA98C61A4C649566F25933186C7116A2
      74C8B366113AA5226B1643D150AED28C467C57FA4206CCCCA4C462EBAC79B779
      40661423679BCFB1F2F5B53C7CFF0AF246E5F6ABD7341DB7DB1D767B0855D5D0
      757DD0F613330C03A7CB8DC56CC26A0D9DAD737B3C58CC9688771A300C03B7C7
      4B56988C5F381C4E1799566B20B6A6E911C7D134DF22816EEB57189968BACE9D
      3F7B0C8BD9C4B53326D3E17072B0FE34071BCEF2831537F3D59B1607B55FBD63
      3FFFF38917D9F4E8F7281B9D1F36EEF94E3BB62C2BD91919743A5DB8BC6A3FA1
      D79B968B9DECAB6D62C2D8222697F92E67300C83FA736D78559D49A563C22E10
      EAEE7FEC4C0B934B8B29191D796F418027DFDFCA63EF6CE4C7F72E272B2383F7
      0F1CE1A5ADBBF9CB3F3FC0D2CBA646ED1F0B5D2E170FFEF649668F2BE791FBEF
      C4A36A9C6C3E47BE2D9BB282E8731C2A0EBDF1F5C0F3152F060B51D978B6FB65
      F296660CA3866F211BCF868811DB7CE2CE9A458C15DB64EDADA7AF0DBC50CC1A
      289DA88A1DA7EEA05975C02137D06FD551DA0A3480B7D76DA4E55C1B33A64CA4
      7A4225638B0A877A4A82907638BD5E5EDDBA9B9AA66646D9B2995555CA929993
      03B738DA5F779ABAD6F3BCBC75375B6A4EF29BAFDEC36DF32F1BE25927876118
      3CB17E0B6FEDDC8F57D7593879020F5C7715D571DCBA2D14E73BEDD4349DE593
      E3753CB3613B532B4A78FC9B0F919D461B4B87136823429CC598350BD754369E
      ED7E36F49666C48E3124D2925908E0AB8A65B2BE36F6D633832CD08EBC730A45
      892DCF3F401886C1C9BA06BAEC4EAAC75584CCA40982901C0B7FF873AA8A0A58
      367706F72EBA9C31113261973A8FBDB39197B7EE66565519F75E73398BA74F8A
      98F91B8E84126883B2102042C5C8B73463148D23D5D24C55D62C86A2C1B3347D
      ED6C9999B436D62624D012BE06CDAB692D1916CB8444FBA7024551983461DC50
      4E4110463CDB7FF1A3A19E42DAF02FB75E37A2EEDD3922B266BE20F185104BB3
      5FE3A1CE9AF58F317C2DCD9E371E8AF3F3D4D6C618BBF521E1559C5E551D728B
      531004411802D2459C19C427CE8CE058B24AB3FBD9D05B9AE9B14AB35700FF8F
      BCDC5C570C1D43927806CDA33623D78F0B82205C3A88A519D77CC4D20CD36904
      5B9A7D9BE7DAB2FAEF5514230967D0DA2F761E48B4AF20088290660C78D62C4E
      7116292334EC379E8D1266A46F3C1B578C301D63083F781BCF863FD7F939D9E1
      6F8112858405DA9A4D9FBC9B685F411004218D104B33E63989A579695B9A3DE3
      FB1E9D9D9D2B6308149278059A01AD6077183FF88FFFAE73793CC7121D581004
      4118E6F4FB020B230AFA099B68717A5744CB3885EC12A63CB6AC59A8A6037B2F
      CD18337A23F55E9AF1E8DCB4B997667821DC3DFCA4CA52CFBB1F6EDC1554A97A
      C1E305970BEC0E9FA60A339BA4EE24D074A665FDC4F19553928921088220A403
      C3346BE60B125F8801B0346318357C0B59A51922466CF3893B6B163156F29666
      EF294CAE2A3BB47FEFEEE0068A12F3BB9D80C56932504C068A62FCE2F1A79FD3
      34CD197F0C411004217D18A6E24C2C4DB134A3CD61902DCD6E6C59999C696AFA
      65D8408AE2D35298C20E9C80C5D91D5031FEF1C607E76A4E353C1B98B33CE421
      0F79C823BD1F41842C442C4DFF53B134C5D28490FF232C993B73D7B6DD7B6BFB
      55288A81C9AC8362F4E8A9D0134840A0997DAACF64D13199F46FFCFB2F9EF6AA
      6A5B9C710441108434445669C6210AC2B590559ABD6284E91843F8E1B04A33D4
      148A46E7E9FB6B0EFF9F90A1345DC364D23159745F06CD9C4A81D6A8D3E1D071
      BB75BC9AB6B7E658C7DA8DDB7F15671C41100421CD104B33DA31A43A6B165A9C
      45A88E12AFFB592AC459C421A2F61F6996666FAE9935E585E3274E85485C2906
      26B38A57D370BB7D5A8A463DDC2CE35D2460003A646A983355CC260DB3A23EF0
      DD1FAFFF68E55F27CD9E3AF12B71C6130441108639B2F1ACFFE925BEF16CD01C
      128C93EE1BCFFAE610BED72D0BE7ED5EF9C6EA3F86ACD4740D4BA68A6168984D
      2AA00161055A22FBA019D0A1E15455DC1E1D4DD3B058BCCB1EFED69367CE9DFF
      208178822008C230452C4DB134FBCD21C13823D5D2EC66D165D35AD6BEB7FEDF
      C236B058BCE8BA4F3B3955153AB4F0B34D58A09DF1A5E6BC9A8A57D5D074D5E5
      F668B77DFD7BFF25224D100461642096A6589A4173083F44D4FE23D9D2049F38
      3B7EFCC4C32EAF470DDD4231D074158FD7A79D3A1C3A9C099B3D83C4049A4E6F
      9BD36255D1F162E03959DFE09A7BD7177FB2BFE6F81309C415044110D281B05F
      843D593359A5399496A6FF7DE82B50E31679112CCD38C459C48E3164CD86E32A
      CDDEDCBA70DEAE0F376FBAA7AEA9E16284F01E74BC58AC2AE64C1532BBEDCDB0
      9F9204336868605769BEE0A5CBE941D3BD187840315C6EB7BEF8817F7EE28DF5
      9BFE5D56770A82208C30C4D28C1E462CCD408CB01D4780A559343A4FFFF4E2F9
      CFBFFAF69A6FAB9A16E11D570C0C7C5AA9CBE9A1F98217ECDDD7A0A5348306A0
      43A306D93E25A8EA2A86E201C5DDDDE0C11FFE74C3B50FFE8FCFED3B72FC71D9
      CC5610046104209666F430C3CDD24C55D62C78883862C49E354B174BD39695C9
      AD57CFDB998967C5CA37DE0EBD202008C58DA17850757FF62C5BF569A8F0D933
      0073F4C091C856B07B15B2CC262C6605B362C2304C28BEB8E7DADAD4275E59BD
      67F7E1A3AB674CAE76E7DAB2F3AC1996C2E4C614044110068A734757079EFFE3
      807FA17FD8EFBA38B3669162C56169868A23AB3493CF9A05CD21C138237995E6
      A4CA52CF55B3A6ECB7EA9EEFADDBB8F985B6F60BD1934F061E14930B0D176ECD
      4DABC3056E2F74A84411684AD4E091C98069598C3232C9CBCA4251B3C830D930
      9B6C185A48F1F7957BEEAA78E0F6654BCA4B8AA76567668DC9B2668CC9B4668C
      319BCDD949CE451004414892C36F7E23F0FCCE17B2063E6BE60B125F8801B034
      6318357C0BB997668818B1CD27EEAC59C458A91167B6AC4CC68CCE5347E7E6B8
      726D595DF939D9273A3BBB56F6BBF1793414B386A63BF0EA0E0C8B8B0E978B4E
      C50D352EC01BB57B5C83F5C70C5860722625B62C4C6A16263D0BAB250B13B960
      241B5F100441100421CD500C74BAF0A82E74930BDDE2A2D9E182E36EA0FBFAB3
      8824697176EBCF36057B0ED8AC0A5956130A60183A26B3058C44AF7313044110
      0441482F14B3866ED8C1E4C694E1C163B868B1BBE184175FE62CAA3883E4051A
      F8449A025960D721C304191605AFC7C0A4F8EA94948C230882200882307CF16D
      A7E1C2A3BA306578B07B5CB4DADDE0F242978A2F7B1613A9124E067401990A0E
      0CAC16239045B358F03BA96692B75405411004411086198A0126378AC9854773
      A22B6E3C865F9C39BD70D64B1CE20C5227D0000CB01B900D760C72B2C0643230
      8CEE8DD83450405144A809822008823002500C0CC58381135DF1ADD6D4CD6E34
      93DB676BBA7A8BB3B8966EA4DA7AF467D2DA0DECA30CD00C0CDD40D70D7C024D
      03344C661D4D5730991444AC0982200882903628069AA161B6B8D10D173A2E54
      DD8D47F3E0D6DC3854376D1EFF3567015B33EE4D4F064A1CF957774EB382DB4C
      499E15CD6D2137DB8AEAB160CD30613259D0BC1674CD82D964C6F0AFF8340C13
      968C019A962008822008428CA85E5014DF462A8A62A0E91A26B38A394345F7DF
      5BD36255E9727A3067AA3477787CB771AAF110E36ACD70585274087DF14FA846
      874A0BCD6E0D9C16CC992A9A6641C342A6D58486990CAB195D37A16B267C1E28
      9254130441100461C8D1037AC4C064D2315B74BC9A866168B8FD373E37EB2AE7
      9C7E1B5355A1B67B13DA84C5190C9C4003DFC43468F44FB252A5D9AD82DB4C9E
      CD84AEFB336826BF3833944016CD24024D100441108421C6E3DF8558517C976D
      99141DB757C76C5271A2D2E1F66B1C5D851ABFEE494E987533584A48C177DF4F
      B3EF679909F2CC01B166E80AE88AEF27906313852608822008C2D06277F8AE1D
      534C06980C1493418743F7D9981D1A9CE9B510129D846EB0159AC11642DD424D
      E9795E6902CD27D002B9C4E2419E962008822008425F5AFD3FFD020DB3E17706
      BBC598418A855937439DA952FA3C7A970B82200882200C257D6F30DAFB210882
      2008822008822008822008822008822008822008822008822008822008822008
      8220088220088220088220088220088220088220088230A2F8FFCFBED5CF4B8F
      ADEA0000000049454E44AE426082}
    TimeOut = 2000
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
