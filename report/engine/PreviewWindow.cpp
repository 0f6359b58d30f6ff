#include "report/engine/PreviewWindow.h"

#include <cmath>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "report/engine/PreparedPages.h"
#include "report/model/document/Bands.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportRegistries.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxPreviewForm, TForm)
TESSOR_IMPLEMENT_CLASS(TfrxPreviewFormBox, TfrxPreviewWindow)

namespace {

constexpr UINT WM_REFRESHZOOM = WM_USER + 1;

template <class T>
T* Need(TComponent* Owner, const Char* Name) {
  T* c = dynamic_cast<T*>(Owner->FindComponent(Name));
  if (!c) throw EResNotFound(String(u"The preview window's description lacks ") + Name);
  return c;
}

}  // namespace

TfrxPreviewForm::TfrxPreviewForm(TComponent* AOwner) : TForm(AOwner) { LoadFormDescription(u"PreviewWindow"); }

TfrxPreviewForm::~TfrxPreviewForm() {
  if (FPreview) FPreview->OnPageChanged = nullptr;
}

void TfrxPreviewForm::FormCreate(TObject*) {
  ToolBar = Need<TToolBar>(this, u"ToolBar");
  PrintB = Need<TToolButton>(this, u"PrintB");
  OpenB = Need<TToolButton>(this, u"OpenB");
  SaveB = Need<TToolButton>(this, u"SaveB");
  ExportB = Need<TToolButton>(this, u"ExportB");
  PdfB = Need<TToolButton>(this, u"PdfB");
  EmailB = Need<TToolButton>(this, u"EmailB");
  FindB = Need<TToolButton>(this, u"FindB");
  Sep1 = Need<TToolButton>(this, u"Sep1");
  ZoomPlusB = Need<TToolButton>(this, u"ZoomPlusB");
  Sep3 = Need<TfrxTBPanel>(this, u"Sep3");
  ZoomCB = Need<TfrxComboBox>(this, u"ZoomCB");
  ZoomMinusB = Need<TToolButton>(this, u"ZoomMinusB");
  FullScreenBtn = Need<TToolButton>(this, u"FullScreenBtn");
  Sep2 = Need<TToolButton>(this, u"Sep2");
  OutlineB = Need<TToolButton>(this, u"OutlineB");
  ThumbB = Need<TToolButton>(this, u"ThumbB");
  PageSettingsB = Need<TToolButton>(this, u"PageSettingsB");
  DesignerB = Need<TToolButton>(this, u"DesignerB");
  Sep5 = Need<TToolButton>(this, u"Sep5");
  FirstB = Need<TToolButton>(this, u"FirstB");
  PriorB = Need<TToolButton>(this, u"PriorB");
  Sep4 = Need<TfrxTBPanel>(this, u"Sep4");
  PageE = Need<TEdit>(this, u"PageE");
  NextB = Need<TToolButton>(this, u"NextB");
  LastB = Need<TToolButton>(this, u"LastB");
  frTBPanel1 = Need<TfrxTBPanel>(this, u"frTBPanel1");
  CancelB = Need<TSpeedButton>(this, u"CancelB");
  StatusBar = Need<TStatusBar>(this, u"StatusBar");
  ExportPopup = Need<TPopupMenu>(this, u"ExportPopup");
  HiddenMenu = Need<TPopupMenu>(this, u"HiddenMenu");
  RightMenu = Need<TPopupMenu>(this, u"RightMenu");
  CollapseMI = Need<TMenuItem>(this, u"CollapseMI");
  ExpandMI = Need<TMenuItem>(this, u"ExpandMI");
  N1 = Need<TMenuItem>(this, u"N1");

  SetCaption(ResourceStringById(100));
  const struct {
    TControl* Button;
    Integer Caption;  // 0: none
    Integer Hint;     // 0: the caption's text
  } texts[] = {{PrintB, 101, 102},    {OpenB, 103, 0},         {SaveB, 105, 0},        {ExportB, 107, 0},
               {PdfB, 0, 151},        {EmailB, 0, 152},        {FindB, 109, 0},        {ZoomPlusB, 124, 0},
               {ZoomMinusB, 126, 0},  {FullScreenBtn, 0, 150}, {OutlineB, 128, 129},   {ThumbB, 130, 0},
               {PageSettingsB, 120, 0}, {DesignerB, 132, 133}, {FirstB, 134, 135},     {PriorB, 136, 137},
               {NextB, 138, 139},     {LastB, 140, 141}};
  for (const auto& t : texts) {
    if (t.Caption) t.Button->SetCaption(ResourceStringById(t.Caption));
    t.Button->SetHint(ResourceStringById(t.Hint ? t.Hint : t.Caption));
  }
  ZoomCB->SetHint(ResourceStringById(119));
  PageE->SetHint(ResourceStringById(142));
  CancelB->SetCaption(ResourceTable()->Get(u"clClose"));

  ZoomCB->Items()->Clear();
  for (const Char* z : {u"25%", u"50%", u"75%", u"100%", u"150%", u"200%"}) ZoomCB->Items()->Add(z);
  ZoomCB->Items()->Add(ResourceTable()->Get(u"zmPageWidth"));
  ZoomCB->Items()->Add(ResourceTable()->Get(u"zmWholePage"));
  ToolBar->SetImages(ResourceTable()->PreviewButtonImages());
  ExpandMI->SetCaption(ResourceStringById(600));
  CollapseMI->SetCaption(ResourceStringById(601));

  FPreview = new TfrxPreview(this);
  FPreview->SetParent(this);
  FPreview->SetAlign(alClient);
  FPreview->SetBorderStyle(bsNone);
  FPreview->OnPageChanged = [this](TfrxPreview* s, Integer p) { PreviewPageChanged(s, p); };
  FPreview->OnDblClick = [this](TObject* s) { PreviewDblClick(s); };
  SetActiveControl(FPreview);
  PageE->SetNumbersOnly(true);
  for (TfrxTBPanel* p : {frTBPanel1, Sep3, Sep4}) p->SetParentBackground(false);
  if (Screen && Screen->PixelsPerInch() > 96) StatusBar->SetHeight(24);
  FFullScreen = false;
  FPDFExport = nullptr;
  FEmailExport = nullptr;
}

void TfrxPreviewForm::Init() {
  TfrxReport* report = Report();
  FPreview->Init();
  if (!report) return;
  TfrxPreviewOptions* o = report->PreviewOptions();
  if (o->Maximized()) SetWindowState(wsMaximized);
  FPreview->SetZoom(o->Zoom());
  FPreview->SetZoomMode(o->ZoomMode());
  DesignerB->SetEnabled(o->AllowEdit());
  FPreview->Workspace()->SetRTLLanguage(o->RTLPreview());

  const TfrxPreviewButtons b = o->Buttons();
  PrintB->SetVisible(b.Contains(pbPrint));
  OpenB->SetVisible(b.Contains(pbLoad));
  SaveB->SetVisible(b.Contains(pbSave));
  ExportB->SetVisible(b.Contains(pbExport));
  FindB->SetVisible(b.Contains(pbFind));
  PdfB->SetVisible(false);
  EmailB->SetVisible(false);
  for (TControl* c : {static_cast<TControl*>(ZoomPlusB), static_cast<TControl*>(ZoomMinusB),
                      static_cast<TControl*>(Sep3)})
    c->SetVisible(b.Contains(pbZoom));
  FullScreenBtn->SetVisible(b.Contains(pbZoom) && !b.Contains(pbNoFullScreen));
  if (!b.Contains(pbZoom)) Sep1->SetVisible(false);
  OutlineB->SetVisible(b.Contains(pbOutline));
  ThumbB->SetVisible(b.Contains(pbOutline));
  PageSettingsB->SetVisible(b.Contains(pbPageSetup));
  DesignerB->SetVisible(b.Contains(pbEdit));
  if (!PageSettingsB->Visible() && !DesignerB->Visible()) Sep2->SetVisible(false);
  for (TControl* c : {static_cast<TControl*>(FirstB), static_cast<TControl*>(PriorB),
                      static_cast<TControl*>(NextB), static_cast<TControl*>(LastB), static_cast<TControl*>(Sep4)})
    c->SetVisible(b.Contains(pbNavigator));
  if (!b.Contains(pbNavigator)) Sep5->SetVisible(false);
  CancelB->SetVisible(!b.Contains(pbNoClose));
  ToolBar->SetShowCaptions(o->ShowCaptions());

  TfrxExportFilterCollection* registry = ExportFilterRegistry();
  if (registry->Count() == 0) ExportB->SetVisible(false);
  ExportPopup->Items()->Clear();
  for (Integer i = 0; i < registry->Count(); ++i) {
    TfrxCustomExportFilter* filter = registry->Items(i)->Filter;
    if (!filter) continue;
    auto* item = new TMenuItem(ExportPopup);
    item->SetCaption(filter->GetDescription() + u"...");
    item->SetTag(i);
    item->OnClick = [this](TObject* s) { ExportMenuClick(s); };
    ExportPopup->Items()->Add(item);
    if (filter->ClassName() == u"TfrxPDFExport") {
      FPDFExport = filter;
      PdfB->SetVisible(b.Contains(pbExportQuick));
    }
    if (b.Contains(pbNoEmail)) {
      EmailB->SetVisible(false);
    } else if (filter->ClassName() == u"TfrxMailExport") {
      FEmailExport = filter;
      EmailB->SetVisible(b.Contains(pbExportQuick));
    }
  }
  if (!report->ReportOptions()->Name().empty()) SetCaption(report->ReportOptions()->Name());

  // The context menu repeats the tool bar's commands up to its second separator.
  RightMenu->SetImages(ToolBar->Images());
  Integer separators = 0;
  for (Integer i = 0; i < ToolBar->ButtonCount() && separators < 2; ++i) {
    TToolButton* button = ToolBar->Buttons(i);
    if (button->Style() == tbsSeparator || button->Style() == tbsDivider) {
      if (++separators == 1) {
        auto* dash = new TMenuItem(RightMenu);
        dash->SetCaption(u"-");
        RightMenu->Items()->Add(dash);
      }
      continue;
    }
    if (button->Style() == tbsCheck || !button->Visible() || button->Hint().empty()) continue;
    auto* item = new TMenuItem(RightMenu);
    item->SetCaption(button->Hint());
    item->SetImageIndex(button->ImageIndex());
    TNotifyEvent click = button->OnClick;
    item->OnClick = click;
    RightMenu->Items()->Add(item);
    button->SetTag(reinterpret_cast<NativeInt>(item));
    if (button == ExportB) {
      for (Integer k = 0; k < ExportPopup->Items()->Count(); ++k) {
        TMenuItem* source = ExportPopup->Items()->Items(k);
        auto* sub = new TMenuItem(RightMenu);
        sub->SetCaption(source->Caption());
        sub->SetTag(source->Tag());
        sub->OnClick = source->OnClick;
        item->Add(sub);
      }
    }
  }
  if (UseRightToLeftAlignment()) {
    FlipChildren(true);
    // Flipping every level moved the viewer's panes back: they belong on the right.
    FPreview->ArrangePanes();
  }
  RefreshButtonStates();
  SetPopupMenu(RightMenu);
}

bool TfrxPreviewForm::ReportHasDrillDown() {
  TfrxReport* report = Report();
  if (!report) return false;
  TListOf<TfrxComponent>* all = report->AllObjects();
  for (Integer i = 0; i < all->Count(); ++i)
    if (auto* header = dynamic_cast<TfrxGroupHeader*>(all->Items(i)))
      if (header->DrillDown()) return true;
  return false;
}

void TfrxPreviewForm::SetItemsState(std::initializer_list<TComponent*> Items, bool Enabled) {
  for (TComponent* c : Items) {
    if (auto* item = dynamic_cast<TMenuItem*>(c)) {
      item->SetVisible(Enabled);
    } else if (auto* button = dynamic_cast<TToolButton*>(c)) {
      button->SetEnabled(Enabled);
      if (button->Style() != tbsCheck) button->SetDown(false);
      if (auto* item = reinterpret_cast<TMenuItem*>(button->Tag())) item->SetEnabled(Enabled);
    }
  }
}

void TfrxPreviewForm::RefreshButtonStates() {
  const bool running = FPreview->Running();
  const bool hasPages = FPreview->PageCount() > 0;
  SetItemsState({PrintB, OpenB, SaveB, ExportB, PdfB, EmailB, FindB, PageSettingsB}, !running && hasPages);
  TfrxReport* report = Report();
  SetItemsState({DesignerB}, !running && report && report->PreviewOptions()->AllowEdit());
  SetItemsState({ExpandMI, CollapseMI, N1}, !running && ReportHasDrillDown());
}

void TfrxPreviewForm::RefreshZoomText() {
  ZoomCB->SetText(IntToStr(Integer(std::nearbyint(FPreview->Zoom() * 100))) + u"%");
}

void TfrxPreviewForm::SetPaneButtons(bool Outline, bool Thumbnails) {
  OutlineB->SetDown(Outline);
  ThumbB->SetDown(Thumbnails);
}

void TfrxPreviewForm::SetCancelCaption(const String& Value) { CancelB->SetCaption(Value); }

void TfrxPreviewForm::SetStatusText(Integer Panel, const String& Value) {
  if (Panel >= 0 && Panel < StatusBar->Panels()->Count()) StatusBar->Panels()->Items(Panel)->SetText(Value);
}

void TfrxPreviewForm::SetMessageText(const String& Value, bool IsHint) {
  if (!IsHint) {
    SetStatusText(1, Value);
  } else if (!(Value.empty() && StatusBar->Panels()->Items(2)->Text().empty())) {
    SetStatusText(2, Value);
  }
  Application->ProcessMessages();
}

void TfrxPreviewForm::PreviewPageChanged(TfrxPreview*, Integer PageNo) {
  TfrxPreviewPages* pages = FPreview->Pages();
  const Integer count = FPreview->PageCount();
  TfrxCustomEngine* engine = pages ? pages->Engine() : nullptr;
  if (pages && engine && !engine->FinalPass() && FPreview->Running())
    SetStatusText(0, ResourceTable()->Get(u"clFirstPass") + u" " + IntToStr(count));
  else
    SetStatusText(0, Format(ResourceTable()->Get(u"clPageOf"), {PageNo, count}));
  PageE->SetText(IntToStr(PageNo));
}

void TfrxPreviewForm::PageEClick(TObject*) {
  // A box that holds no page number leaves the page as it is.
  const Integer page = StrToIntDef(Trim(PageE->Text()), -1);
  if (page >= 0) FPreview->SetPageNo(page);
  PageE->SetText(IntToStr(FPreview->PageNo()));
  if (FPreview->CanFocus()) FPreview->SetFocus();
}

void TfrxPreviewForm::ZoomCBClick(TObject*) {
  if (FPreview->CanFocus()) FPreview->SetFocus();
  const Integer index = ZoomCB->ItemIndex();
  if (index == 6) {
    FPreview->SetZoomMode(zmPageWidth);
  } else if (index == 7) {
    FPreview->SetZoomMode(zmWholePage);
  } else {
    String text = ZoomCB->Text();
    const size_t percent = text.find(u'%');
    if (percent != String::npos) text[percent] = u' ';
    text = StringReplace(text, u" ", u"", {rfReplaceAll});
    if (!text.empty()) {
      // Text that is no number leaves the zoom as it is; the box shows it again.
      try {
        FPreview->SetZoom(TextToFloat(text) / 100);
      } catch (const Exception&) {
      }
    }
  }
  if (HandleAllocated()) PostMessage(Handle(), WM_REFRESHZOOM);
}

void TfrxPreviewForm::WndProc(TMessage& Message) {
  if (Message.Msg == WM_REFRESHZOOM) {
    RefreshZoomText();
    return;
  }
  if (Message.Msg == WM_ACTIVATEAPP) HandleActivateApp(Message.WParam != 0);
  else if (Message.Msg == WM_SYSCOMMAND && HandleSysCommand(Message.WParam)) return;
  TForm::WndProc(Message);
}

void TfrxPreviewForm::HandleActivateApp(bool Active) {
  // Coming back to a minimised application brings its windows back with this one on top.
  TForm* main = Application->MainForm();
  if (!Active || !main || main == this || !main->HandleAllocated() || !IsIconic(main->Handle())) return;
  Application->Restore();
  if (HandleAllocated()) SetActiveWindow(Handle());
}

bool TfrxPreviewForm::HandleSysCommand(WPARAM Command) {
  // A modal preview disables the other windows: minimising it minimises the whole application.
  if ((Command & 0xFFF0) != SC_MINIMIZE || !FormState().Contains(fsModal) || FormStyle() == fsMDIChild) return false;
  Application->Minimize();
  if (HandleAllocated() && !IsIconic(Handle())) ShowWindow(Handle(), SW_MINIMIZE);
  return true;
}

void TfrxPreviewForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    CancelBClick(nullptr);
  } else if (Key == VK_F11) {
    SwitchToFullScreen();
  } else if (Key == VK_F1) {
    ResourceTable()->Help(this);
  } else if (Key == VK_RETURN) {
    if (ActiveControl() == ZoomCB) {
      ZoomCBClick(nullptr);
      Key = 0;
    } else if (ActiveControl() == PageE) {
      PageEClick(nullptr);
      Key = 0;
    }
  }
}

void TfrxPreviewForm::FormMouseWheel(TObject*, TShiftState Shift, Integer WheelDelta, TPoint, bool& Handled) {
  FPreview->MouseWheelScroll(WheelDelta, false, Shift.Contains(ssCtrl));
  Handled = true;
}

void TfrxPreviewForm::FormResize(TObject*) {
  if (StatusBar->Panels()->Count() < 3) return;
  const Integer half = Integer(std::nearbyint((ClientWidth() - StatusBar->Panels()->Items(0)->Width()) / 2.0));
  StatusBar->Panels()->Items(1)->SetWidth(half);
  StatusBar->Panels()->Items(2)->SetWidth(half);
}

void TfrxPreviewForm::SwitchToFullScreen() {
  if (!FFullScreen) {
    StatusBar->SetVisible(false);
    ToolBar->SetVisible(false);
    FOldBS = BorderStyle();
    FOldState = WindowState();
    SetBorderStyle(bsNone);
    SetWindowState(wsMaximized);
    FFullScreen = true;
  } else {
    SetWindowState(FOldState);
    SetBorderStyle(FOldBS);
    StatusBar->SetVisible(true);
    ToolBar->SetVisible(true);
    FFullScreen = false;
  }
}

void TfrxPreviewForm::PreviewDblClick(TObject*) {
  if (FFullScreen) SwitchToFullScreen();
}

void TfrxPreviewForm::PrintBClick(TObject*) {
  FPreview->Print();
  SetEnabled(true);
}

void TfrxPreviewForm::OpenBClick(TObject*) {
  FPreview->LoadFromFile();
  TfrxReport* report = Report();
  if (report && !report->ReportOptions()->Name().empty())
    SetCaption(report->ReportOptions()->Name());
  else
    SetCaption(ResourceStringById(100));
}

void TfrxPreviewForm::SaveBClick(TObject*) { FPreview->SaveToFile(); }

void TfrxPreviewForm::ExportBClick(TObject*) {
  const TPoint p = ExportB->ClientToScreen(TPoint(0, ExportB->Height()));
  ExportPopup->Popup(p.X, p.Y);
}

void TfrxPreviewForm::ExportMenuClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  TfrxExportFilterCollection* registry = ExportFilterRegistry();
  if (!item || item->Tag() < 0 || item->Tag() >= registry->Count()) return;
  if (TfrxCustomExportFilter* filter = registry->Items(Integer(item->Tag()))->Filter) FPreview->Export(filter);
  SetEnabled(true);
}

void TfrxPreviewForm::PdfBClick(TObject*) {
  if (FPDFExport) FPreview->Export(FPDFExport);
}

void TfrxPreviewForm::EmailBClick(TObject*) {
  if (FEmailExport) FPreview->Export(FEmailExport);
}

void TfrxPreviewForm::FindBClick(TObject*) { FPreview->Find(); }
void TfrxPreviewForm::ZoomPlusBClick(TObject*) { FPreview->SetZoom(FPreview->Zoom() + 0.25); }
void TfrxPreviewForm::ZoomMinusBClick(TObject*) { FPreview->SetZoom(FPreview->Zoom() - 0.25); }
void TfrxPreviewForm::FullScreenBtnClick(TObject*) { SwitchToFullScreen(); }
void TfrxPreviewForm::OutlineBClick(TObject*) { FPreview->SetOutlineVisible(OutlineB->Down()); }
void TfrxPreviewForm::ThumbBClick(TObject*) { FPreview->SetThumbnailVisible(ThumbB->Down()); }
void TfrxPreviewForm::PageSettingsBClick(TObject*) { FPreview->PageSetupDlg(); }
void TfrxPreviewForm::DesignerBClick(TObject*) { FPreview->Edit(); }

void TfrxPreviewForm::DesignerBMouseUp(TObject*, TMouseButton Button, TShiftState, Integer, Integer) {
  if (Button != mbRight) return;
  const TPoint p = DesignerB->ClientToScreen(TPoint(0, 0));
  HiddenMenu->Popup(p.X, p.Y);
}

void TfrxPreviewForm::Showtemplate1Click(TObject*) { FPreview->ShowTemplate(); }
void TfrxPreviewForm::FirstBClick(TObject*) { FPreview->First(); }
void TfrxPreviewForm::PriorBClick(TObject*) { FPreview->Prior(); }
void TfrxPreviewForm::NextBClick(TObject*) { FPreview->Next(); }
void TfrxPreviewForm::LastBClick(TObject*) { FPreview->Last(); }
void TfrxPreviewForm::NewPageBClick(TObject*) { FPreview->AddPage(); }
void TfrxPreviewForm::DelPageBClick(TObject*) { FPreview->DeletePage(); }

void TfrxPreviewForm::CancelBClick(TObject*) {
  if (FPreview->Running())
    FPreview->Cancel();
  else
    Close();
}

void TfrxPreviewForm::SetDrillDownAll(bool Expand) {
  TfrxReport* report = Report();
  if (!report) return;
  FPreview->Lock();
  TListOf<TfrxComponent>* all = report->AllObjects();
  for (Integer i = 0; i < all->Count(); ++i)
    if (auto* header = dynamic_cast<TfrxGroupHeader*>(all->Items(i)))
      if (header->DrillDown()) header->SetExpandDrillDown(Expand);
  report->DrillState()->Clear();
  FPreview->RefreshReport();
}

void TfrxPreviewForm::CollapseAllClick(TObject*) {
  SetDrillDownAll(false);
  FPreview->SetPosition(0, 0);
}

void TfrxPreviewForm::ExpandAllClick(TObject*) { SetDrillDownAll(true); }

void TfrxPreviewForm::FormCloseQuery(TObject*, bool& CanClose) { CanClose = !FPreview->Running(); }

void TfrxPreviewForm::FormClose(TObject*, TCloseAction& Action) {
  if (FFreeOnClose) Action = caFree;
  if (OnClosed) OnClosed(this);
}

// ---- For the report model ------------------------------------------------------------------

TfrxPreviewFormBox::TfrxPreviewFormBox(TfrxReport* AReport)
    : TfrxPreviewWindow(AReport), FForm(new TfrxPreviewForm(Application)) {
  FForm->OnClosed = [this](TObject* Sender) { Closing(Sender); };
}

TfrxPreviewFormBox::~TfrxPreviewFormBox() {
  if (FForm) {
    FForm->OnClosed = nullptr;
    if (!FModeless) delete FForm;
  }
}

TfrxCustomPreview* TfrxPreviewFormBox::Preview() { return FForm->Preview(); }
void TfrxPreviewFormBox::Init() { FForm->Init(); }
void TfrxPreviewFormBox::SetMessageText(const String& Value, bool IsHint) { FForm->SetMessageText(Value, IsHint); }
void TfrxPreviewFormBox::SetDesignedPosition() { FForm->SetPosition(poDesigned); }
void TfrxPreviewFormBox::ShowModal() { FForm->ShowModal(); }

void TfrxPreviewFormBox::Show(bool) {
  // The form frees itself, and this box with it, when it is closed.
  FModeless = true;
  FForm->SetFreeOnClose(true);
  FForm->OnClosed = [this](TObject* Sender) {
    // The handler stays in place (the form goes right after); only the box goes here.
    TfrxPreviewFormBox* self = this;
    self->Closing(Sender);
    self->FForm = nullptr;
    delete self;
  };
  FForm->Show();
}

void TfrxPreviewFormBox::Close() {
  if (FForm) FForm->Close();
}

void InitPreviewWindowUnit() {
  RegisterClassProps<TfrxPreviewForm>([](TPropRegistrar<TfrxPreviewForm>& r) {
    r.Method(u"FormCreate", &TfrxPreviewForm::FormCreate);
    r.Method(u"FormCloseQuery", &TfrxPreviewForm::FormCloseQuery);
    r.Method(u"FormClose", &TfrxPreviewForm::FormClose);
    r.Method(u"FormKeyDown", &TfrxPreviewForm::FormKeyDown);
    r.Method(u"FormResize", &TfrxPreviewForm::FormResize);
    r.Method(u"FormMouseWheel", &TfrxPreviewForm::FormMouseWheel);
    r.Method(u"PrintBClick", &TfrxPreviewForm::PrintBClick);
    r.Method(u"OpenBClick", &TfrxPreviewForm::OpenBClick);
    r.Method(u"SaveBClick", &TfrxPreviewForm::SaveBClick);
    r.Method(u"ExportBClick", &TfrxPreviewForm::ExportBClick);
    r.Method(u"PdfBClick", &TfrxPreviewForm::PdfBClick);
    r.Method(u"EmailBClick", &TfrxPreviewForm::EmailBClick);
    r.Method(u"FindBClick", &TfrxPreviewForm::FindBClick);
    r.Method(u"ZoomPlusBClick", &TfrxPreviewForm::ZoomPlusBClick);
    r.Method(u"ZoomMinusBClick", &TfrxPreviewForm::ZoomMinusBClick);
    r.Method(u"ZoomCBClick", &TfrxPreviewForm::ZoomCBClick);
    r.Method(u"FullScreenBtnClick", &TfrxPreviewForm::FullScreenBtnClick);
    r.Method(u"OutlineBClick", &TfrxPreviewForm::OutlineBClick);
    r.Method(u"ThumbBClick", &TfrxPreviewForm::ThumbBClick);
    r.Method(u"PageSettingsBClick", &TfrxPreviewForm::PageSettingsBClick);
    r.Method(u"DesignerBClick", &TfrxPreviewForm::DesignerBClick);
    r.Method(u"DesignerBMouseUp", &TfrxPreviewForm::DesignerBMouseUp);
    r.Method(u"FirstBClick", &TfrxPreviewForm::FirstBClick);
    r.Method(u"PriorBClick", &TfrxPreviewForm::PriorBClick);
    r.Method(u"NextBClick", &TfrxPreviewForm::NextBClick);
    r.Method(u"LastBClick", &TfrxPreviewForm::LastBClick);
    r.Method(u"CancelBClick", &TfrxPreviewForm::CancelBClick);
    r.Method(u"Showtemplate1Click", &TfrxPreviewForm::Showtemplate1Click);
    r.Method(u"CollapseAllClick", &TfrxPreviewForm::CollapseAllClick);
    r.Method(u"ExpandAllClick", &TfrxPreviewForm::ExpandAllClick);
  });
  RegisterClass(TfrxPreviewForm::StaticClass());
  SetPreviewWindowFactory([](TfrxReport* Report) -> TfrxPreviewWindow* { return new TfrxPreviewFormBox(Report); });
}

void DonePreviewWindowUnit() { SetPreviewWindowFactory(nullptr); }
