// The stand-alone preview window, TfrxPreviewForm: a tool bar (print, open, save, export,
// find, zoom, full screen, outline, thumbnails, page settings, navigation, close), a viewer
// filling the client area and a three-panel status bar. A report without a viewer of its own
// shows its pages here; TfrxPreviewFormBox hands the window to the report model.
#pragma once

#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/common/StatusBars.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/common/ToolBars.h"
#include "report/engine/PreviewControl.h"
#include "report/model/document/ReportServices.h"

class TfrxPreviewForm : public TForm {
  TESSOR_CLASS(TfrxPreviewForm, TForm)
 public:
  explicit TfrxPreviewForm(TComponent* AOwner);
  ~TfrxPreviewForm() override;

  // Configures the window from its report's preview options.
  void Init();
  // A status message (panel 1) or, with IsHint, a hint (panel 2).
  void SetMessageText(const String& Value, bool IsHint);
  void SwitchToFullScreen();
  void RefreshZoomText();
  void RefreshButtonStates();
  // The viewer's outline and thumbnail panes, shown on the two check buttons.
  void SetPaneButtons(bool Outline, bool Thumbnails);
  void SetCancelCaption(const String& Value);
  void SetStatusText(Integer Panel, const String& Value);

  bool FreeOnClose() const { return FFreeOnClose; }
  void SetFreeOnClose(bool Value) { FFreeOnClose = Value; }
  TfrxPreview* Preview() const { return FPreview; }
  TfrxReport* Report() const { return FPreview ? FPreview->Report() : nullptr; }
  bool FullScreen() const { return FFullScreen; }
  // Called when the window closes; the box tells the report.
  TNotifyEvent OnClosed;

  // Handlers the form description names.
  void FormCreate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void FormResize(TObject* Sender);
  void FormMouseWheel(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled);
  void PrintBClick(TObject* Sender);
  void OpenBClick(TObject* Sender);
  void SaveBClick(TObject* Sender);
  void ExportBClick(TObject* Sender);
  void PdfBClick(TObject* Sender);
  void EmailBClick(TObject* Sender);
  void FindBClick(TObject* Sender);
  void ZoomPlusBClick(TObject* Sender);
  void ZoomMinusBClick(TObject* Sender);
  void ZoomCBClick(TObject* Sender);
  void FullScreenBtnClick(TObject* Sender);
  void OutlineBClick(TObject* Sender);
  void ThumbBClick(TObject* Sender);
  void PageSettingsBClick(TObject* Sender);
  void DesignerBClick(TObject* Sender);
  void DesignerBMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void FirstBClick(TObject* Sender);
  void PriorBClick(TObject* Sender);
  void NextBClick(TObject* Sender);
  void LastBClick(TObject* Sender);
  void PageEClick(TObject* Sender);
  void CancelBClick(TObject* Sender);
  void Showtemplate1Click(TObject* Sender);
  void CollapseAllClick(TObject* Sender);
  void ExpandAllClick(TObject* Sender);
  void ExportMenuClick(TObject* Sender);
  void NewPageBClick(TObject* Sender);
  void DelPageBClick(TObject* Sender);
  void PreviewPageChanged(TfrxPreview* Sender, Integer PageNo);
  void PreviewDblClick(TObject* Sender);

  TToolBar* ToolBar = nullptr;
  TToolButton *PrintB = nullptr, *OpenB = nullptr, *SaveB = nullptr, *ExportB = nullptr, *PdfB = nullptr,
              *EmailB = nullptr, *FindB = nullptr, *Sep1 = nullptr, *ZoomPlusB = nullptr, *ZoomMinusB = nullptr,
              *FullScreenBtn = nullptr, *Sep2 = nullptr, *OutlineB = nullptr, *ThumbB = nullptr,
              *PageSettingsB = nullptr, *DesignerB = nullptr, *Sep5 = nullptr, *FirstB = nullptr,
              *PriorB = nullptr, *NextB = nullptr, *LastB = nullptr;
  TfrxTBPanel *Sep3 = nullptr, *Sep4 = nullptr, *frTBPanel1 = nullptr;
  TfrxComboBox* ZoomCB = nullptr;
  TEdit* PageE = nullptr;
  TSpeedButton* CancelB = nullptr;
  TStatusBar* StatusBar = nullptr;
  TPopupMenu *ExportPopup = nullptr, *HiddenMenu = nullptr, *RightMenu = nullptr;
  TMenuItem *CollapseMI = nullptr, *ExpandMI = nullptr, *N1 = nullptr;

 protected:
  void WndProc(TMessage& Message) override;
  void HandleActivateApp(bool Active);
  // True when the command was handled here.
  bool HandleSysCommand(WPARAM Command);

 private:
  void SetItemsState(std::initializer_list<TComponent*> Items, bool Enabled);
  bool ReportHasDrillDown();
  void SetDrillDownAll(bool Expand);

  bool FFreeOnClose = false;
  TfrxPreview* FPreview = nullptr;
  TFormBorderStyle FOldBS = bsSizeable;
  TWindowState FOldState = wsNormal;
  bool FFullScreen = false;
  TfrxCustomExportFilter* FPDFExport = nullptr;
  TfrxCustomExportFilter* FEmailExport = nullptr;
};

// The window as the report model uses it.
class TfrxPreviewFormBox : public TfrxPreviewWindow {
  TESSOR_CLASS(TfrxPreviewFormBox, TfrxPreviewWindow)
 public:
  explicit TfrxPreviewFormBox(TfrxReport* AReport);
  ~TfrxPreviewFormBox() override;
  TfrxCustomPreview* Preview() override;
  void Init() override;
  void SetMessageText(const String& Value, bool IsHint) override;
  void SetDesignedPosition() override;
  void ShowModal() override;
  void Show(bool OwnTaskBarButton) override;
  void Close() override;
  TfrxPreviewForm* Form() const { return FForm; }

 private:
  TfrxPreviewForm* FForm;
  bool FModeless = false;
};

void InitPreviewWindowUnit();
void DonePreviewWindowUnit();
