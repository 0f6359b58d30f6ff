object frxPreviewForm: TfrxPreviewForm
  Left = 0
  Top = 0
  Caption = 'Preview'
  ClientHeight = 584
  ClientWidth = 803
  Color = clBtnFace
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  KeyPreview = True
  Position = poScreenCenter
  Scaled = False
  ShowHint = True
  OnClose = FormClose
  OnCloseQuery = FormCloseQuery
  OnCreate = FormCreate
  OnKeyDown = FormKeyDown
  OnMouseWheel = FormMouseWheel
  OnResize = FormResize
  PixelsPerInch = 96
  object ToolBar: TToolBar
    Left = 0
    Top = 0
    Width = 803
    Height = 27
    AutoSize = True
    ButtonHeight = 23
    Flat = True
    TabOrder = 0
    Wrapable = False
    object PrintB: TToolButton
      Left = 0
      Top = 0
      ImageIndex = 2
      OnClick = PrintBClick
    end
    object OpenB: TToolButton
      Left = 23
      Top = 0
      ImageIndex = 0
      OnClick = OpenBClick
    end
    object SaveB: TToolButton
      Left = 46
      Top = 0
      ImageIndex = 1
      OnClick = SaveBClick
    end
    object ExportB: TToolButton
      Left = 69
      Top = 0
      ImageIndex = 3
      Style = tbsDropDown
      OnClick = ExportBClick
    end
    object PdfB: TToolButton
      Left = 92
      Top = 0
      ImageIndex = 24
      OnClick = PdfBClick
      Visible = False
    end
    object EmailB: TToolButton
      Left = 115
      Top = 0
      ImageIndex = 23
      OnClick = EmailBClick
      Visible = False
    end
    object FindB: TToolButton
      Left = 138
      Top = 0
      ImageIndex = 4
      OnClick = FindBClick
    end
    object Sep1: TToolButton
      Left = 161
      Top = 0
      Style = tbsSeparator
      Width = 8
    end
    object ZoomPlusB: TToolButton
      Left = 169
      Top = 0
      ImageIndex = 15
      OnClick = ZoomPlusBClick
    end
    object Sep3: TfrxTBPanel
      Left = 192
      Top = 0
      Width = 56
      Height = 23
      object ZoomCB: TfrxComboBox
        Left = 4
        Top = 2
        Width = 49
        Height = 19
        ListWidth = 100
        DropDownCount = 8
        TabOrder = 0
        OnClick = ZoomCBClick
      end
    end
    object ZoomMinusB: TToolButton
      Left = 248
      Top = 0
      ImageIndex = 16
      OnClick = ZoomMinusBClick
    end
    object FullScreenBtn: TToolButton
      Left = 271
      Top = 0
      ImageIndex = 22
      OnClick = FullScreenBtnClick
    end
    object Sep2: TToolButton
      Left = 294
      Top = 0
      Style = tbsSeparator
    end
    object OutlineB: TToolButton
      Left = 302
      Top = 0
      ImageIndex = 12
      Style = tbsCheck
      OnClick = OutlineBClick
      AllowAllUp = True
    end
    object ThumbB: TToolButton
      Left = 325
      Top = 0
      ImageIndex = 5
      Style = tbsCheck
      OnClick = ThumbBClick
      AllowAllUp = True
    end
    object PageSettingsB: TToolButton
      Left = 348
      Top = 0
      ImageIndex = 7
      OnClick = PageSettingsBClick
    end
    object DesignerB: TToolButton
      Left = 371
      Top = 0
      ImageIndex = 21
      OnClick = DesignerBClick
      OnMouseUp = DesignerBMouseUp
    end
    object Sep5: TToolButton
      Left = 394
      Top = 0
      Style = tbsSeparator
    end
    object FirstB: TToolButton
      Left = 402
      Top = 0
      ImageIndex = 8
      OnClick = FirstBClick
    end
    object PriorB: TToolButton
      Left = 425
      Top = 0
      ImageIndex = 9
      OnClick = PriorBClick
    end
    object Sep4: TfrxTBPanel
      Left = 448
      Top = 0
      Width = 47
      Height = 23
      object PageE: TEdit
        Left = 4
        Top = 4
        Width = 37
        Height = 15
        BorderStyle = bsNone
        TabOrder = 0
        Text = '1'
      end
    end
    object NextB: TToolButton
      Left = 495
      Top = 0
      ImageIndex = 10
      OnClick = NextBClick
    end
    object LastB: TToolButton
      Left = 518
      Top = 0
      ImageIndex = 11
      OnClick = LastBClick
    end
    object frTBPanel1: TfrxTBPanel
      Left = 541
      Top = 0
      Width = 35
      Height = 23
    end
    object CancelB: TSpeedButton
      Left = 576
      Top = 0
      Width = 68
      Height = 23
      Flat = True
      OnClick = CancelBClick
    end
  end
  object StatusBar: TStatusBar
    Left = 0
    Top = 565
    Width = 803
    Height = 19
    Panels = <
      item
        Width = 200
      end
      item
        Width = 50
      end
      item
        Width = 50
      end>
  end
  object ExportPopup: TPopupMenu
  end
  object HiddenMenu: TPopupMenu
    object Showtemplate1: TMenuItem
      Caption = 'Show template'
      OnClick = Showtemplate1Click
    end
  end
  object RightMenu: TPopupMenu
    object CollapseMI: TMenuItem
      ImageIndex = 13
      OnClick = CollapseAllClick
    end
    object ExpandMI: TMenuItem
      ImageIndex = 14
      OnClick = ExpandAllClick
    end
    object N1: TMenuItem
      Caption = '-'
    end
  end
end
