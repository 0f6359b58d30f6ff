// The invoice window's report side: the layouts' value callback, the preview, print and
// export commands, and the viewer's zoom, navigation and search commands with the ribbon's page
// group.
#include <algorithm>
#include <cmath>

#include "app/InvoiceFile.h"
#include "app/MainWindow.h"
#include "app/PersianText.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/MemoControl.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/common/Ribbon.h"
#include "platform/ui/common/SpinControls.h"
#include "platform/ui/common/StatusBars.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/common/TabSets.h"
#include "report/engine/PreviewControl.h"
#include "report/export/ExportDialogParts.h"
#include "report/export/ExportFileName.h"
#include "report/export/HtmlExport.h"
#include "report/export/RtfExport.h"
#include "report/export/ImageExport.h"
#include "report/export/PdfExportFilter.h"
#include "report/export/XlsExport.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "app/CalendarControls.h"

namespace {

constexpr Integer PreviewPage = 3;

// An all-digit amount with thousands separators and no decimals; any other text as it is.
String DigitRule(const String& S) {
  Currency value;
  if (IsAllDigits(S) && TryStrToCurr(S, value)) return FormatCurr(u",0", value);
  return S;
}

// The column a name's second character gives, or -1 when it is no digit.
Integer SecondDigit(const String& Name) {
  if (Name.size() < 2 || Name[1] < u'0' || Name[1] > u'9') return -1;
  return Name[1] - u'0';
}

String JoinLines(TStrings* Lines) {
  String s;
  for (Integer i = 0; i < Lines->Count(); ++i) {
    if (i > 0) s += u"\r\n";
    s += Lines->Strings(i);
  }
  return s;
}

// A zoom factor in whole percent. The factor comes from sums of tenths, which binary floats do
// not hold exactly (1.1 * 100 is 110.00000000000001, 0.29 * 100 is 28.999999999999996): the
// slack keeps 29 % from reading as 28 %.
Integer ZoomPercent(Extended Zoom) { return Integer(std::floor(Zoom * 100 + 1e-6L)); }

// Gives the viewer's pages the keys, when they are on the screen.
void FocusPages(TfrxPreview* Preview) {
  TWinControl* pages = Preview->Workspace();
  if (pages->Showing() && pages->CanFocus()) pages->SetFocus();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layouts and the value callback

void TfrmTessorMain::LoadLayout(TfrxReport* Report, const String& ResourceName) {
  TResourceStream stream(ResourceName, u"REPORTS");
  Report->LoadFromStream(&stream);
  // The layouts name their data set "UserDataSet1": it is this window's.
  if (!Report->DataSets()->Find(DataSet1)) Report->DataSets()->Add(DataSet1);
}

bool TfrmTessorMain::ComponentText(const String& Name, String& Text) {
  TComponent* c = FindComponent(Name);
  if (auto* memo = dynamic_cast<TCustomMemo*>(c)) {
    Text = JoinLines(memo->Lines());
  } else if (auto* edit = dynamic_cast<TCustomEdit*>(c)) {
    Text = edit->Text();
  } else if (auto* combo = dynamic_cast<TCustomComboBox*>(c)) {
    Text = combo->Text();
  } else if (auto* label = dynamic_cast<TCustomLabel*>(c)) {
    Text = label->Caption();
  } else if (auto* date = dynamic_cast<TZVCalendarEdit*>(c)) {
    Text = date->Date();
  } else {
    return false;
  }
  return true;
}

void TfrmTessorMain::Report1GetValue(const String& VarName, Variant& Value) {
  const String& n = VarName;
  // A name that a rule takes but that names no component (or no column) prints nothing.
  String text;
  if (StartsStr(u"cmb", n)) {
    if (!ComponentText(n, text)) text.clear();
  } else if (StartsStr(u"C", n)) {
    const Integer col = SecondDigit(n), row = DataSet1->RecNo() + 1;
    if (col >= 0 && col < Gride1->ColCount() && row >= 1 && row <= Gride1->RowCount() - 2)
      text = DigitRule(Gride1->Cells(col, row));
  } else if (StartsStr(u"R", n)) {
    if (n.size() >= 2 && ComponentText(u"txtRO" + n.substr(1, 1), text))
      text = DigitRule(text);
    else
      text.clear();
  } else if (StartsStr(u"se", n)) {
    if (Action(u"actShowPeresent")->Checked() && ComponentText(n, text))
      text = u"(%" + text + u")";
    else
      text.clear();
  } else if (StartsStr(u"S", n)) {
    const Integer col = SecondDigit(n), row = Gride1->RowCount() - 1;
    if (col >= 0 && col < Gride1->ColCount() && row >= 1) text = DigitRule(Gride1->Cells(col, row));
  } else if (n == u"txtDate") {
    text = txtDate->Date();
  } else if (n == u"MN") {
    text = lblSamAll->Caption();
  } else if (StartsStr(u"txt", n)) {
    if (!ComponentText(n, text)) text.clear();
  } else if (StartsStr(u"mem", n)) {
    if (auto* memo = dynamic_cast<TCustomMemo*>(FindComponent(n)))
      text = lblSamAllStr->Caption() + u"\r\n" + JoinLines(memo->Lines());
  } else {
    return;  // the report's own sources go on
  }
  Value = Variant(text);
}

TfrxReport* TfrmTessorMain::ChosenReport() const {
  return Action(u"actPageA4")->Checked() ? Report1 : ReportA5;
}

TfrxReport* TfrmTessorMain::StartReport() {
  DataSet1->SetRangeEnd(reCount);
  DataSet1->SetRangeEndCount(std::max(0, Gride1->RowCount() - 2));
  auto margins = [this](TfrxReport* Report) {
    if (auto* page = dynamic_cast<TfrxReportPage*>(Report->FindObject(u"Page1"))) {
      page->SetTopMargin(spnTop->Value());
      page->SetBottomMargin(spnBotton->Value());
      page->SetLeftMargin(spnLeft->Value());
    }
  };
  if (auto* logo = dynamic_cast<TfrxPictureView*>(Report1->FindObject(u"imgArm")))
    logo->SetFileLink(txtimgArm->Text());
  margins(Report1);
  TfrxReport* report = Report1;
  if (!Action(u"actPageA4")->Checked()) {
    margins(ReportA5);
    report = ReportA5;
  }
  report->ShowReport(true);
  // Showing sets the viewer's zoom from the report's options.
  RefreshPreviewControl();
  return report;
}

// ---------------------------------------------------------------------------------------------
// Preview, print, export

bool TfrmTessorMain::ReportBusy() const {
  // The preparation lets the message loop run: a command that arrives meanwhile must not clear
  // the pages being made.
  for (TfrxReport* r : {Report1, ReportA5})
    if (r->Engine() && r->Engine()->Running()) return true;
  return false;
}

void TfrmTessorMain::acPreviewExecute(TObject*) {
  if (ReportBusy()) return;
  Action(u"acPreview")->SetEnabled(false);
  StartReport();
  Notebook1->SetPageIndex(PreviewPage);
  tsMain->SetTabIndex(-1);
  rbn1->SetTabIndex(3);
  // The keys page and scroll the pages at once (the control that had them is hidden now).
  FocusPages(Preview1);
}

void TfrmTessorMain::acExitPreviewExecute(TObject*) {
  Action(u"acPreview")->SetEnabled(true);
  Notebook1->SetPageIndex(0);
  tsMain->SetTabIndex(0);
  rbn1->SetTabIndex(0);
}

void TfrmTessorMain::acPrintExecute(TObject*) {
  if (ReportBusy()) return;
  TAction* preview = Action(u"acPreview");
  preview->SetEnabled(false);
  TScopeExit enable([preview] { preview->SetEnabled(true); });
  TfrxReport* report = StartReport();
  // The pages are complete before the print dialog opens, however quickly it is confirmed.
  report->RunDeferredPreparation();
  Preview1->Print();
}

void TfrmTessorMain::actPDFExecute(TObject*) { ExportReport(frxPDFExport1, u".pdf"); }
void TfrmTessorMain::actHTMLExecute(TObject*) { ExportReport(frxHTMLExport1, u".html"); }
void TfrmTessorMain::actXLSExecute(TObject*) { ExportReport(frxXLSExport1, u".xlsx"); }
void TfrmTessorMain::actDOCExecute(TObject*) { ExportReport(frxRTFExport1, u".rtf"); }
void TfrmTessorMain::actJPGExecute(TObject*) { ExportReport(frxJPEGExport1, u".jpg"); }
void TfrmTessorMain::actGIFExecute(TObject*) { ExportReport(frxGIFExport1, u".gif"); }
void TfrmTessorMain::actBMPExecute(TObject*) { ExportReport(frxBMPExport1, u".bmp"); }

void TfrmTessorMain::ExportReport(TfrxCustomExportFilter* Filter, const String& Extension) {
  if (ReportBusy()) return;
  TfrxReport* report = ChosenReport();
  // The viewer may show the other layout (the page size was changed while previewing).
  if (Notebook1->PageIndex() != PreviewPage || Preview1->Report() != report) acPreviewExecute(nullptr);
  // The filter gets complete pages, whether or not its dialog lets the message loop run.
  report->RunDeferredPreparation();
  // "Current page" is the page the viewer shows now.
  if (report->PreviewPages()) report->PreviewPages()->SetCurPreviewPage(Preview1->PageNo());
  // The file dialog proposes the invoice's own name: beside its file, or after its date and buyer
  // (without the dialog, the filter's own file name stands).
  if (Filter->ShowDialog()) {
    String name = FCurrentFileName.empty() ? ProposedTessorFileName(txtDate->Date(), txtCustName->Text())
                                           : ChangeFileExt(FCurrentFileName, String());
    while (!name.empty() && (name.back() == u'-' || name.back() == u' ')) name.pop_back();
    Filter->SetFileName((name.empty() ? String(u"تسور") : name) + Extension);
  }
  // A file that cannot be written is the window's to report, in Persian, as a failed save is.
  TfrxEngineOptions* options = report->EngineOptions();
  const TfrxSilentMode silent = options->NewSilentMode();
  options->SetNewSilentMode(simReThrow);
  try {
    TScopeExit restore([options, silent] { options->SetNewSilentMode(silent); });
    // What a workbook could not hold is a note after the export, not a failure of it.
    if (report->Export(Filter) && Filter == frxXLSExport1 && frxXLSExport1->CutTexts() > 0)
      MessageBox(frxXLSExport1->CutTextsNote(), Application->Title(),
                 MB_OK | MB_ICONINFORMATION | MB_RTLREADING | MB_RIGHT);
  } catch (const EAbort&) {
    throw;
  } catch (const EExportOptionError& e) {
    // An option the window could not take: no file was touched, so the box names the option.
    MessageBox(e.Message(), Application->Title(), MB_OK | MB_ICONERROR | MB_RTLREADING | MB_RIGHT);
  } catch (const Exception& e) {
    const String name = Filter->FileName();
    // The detail without the report's heading line, for a problem the checks cannot name.
    String detail = e.Message();
    if (const size_t nl = detail.find(u'\n'); nl != String::npos) detail = Trim(detail.substr(nl + 1));
    // What became of the export's files (how many were replaced) follows whatever the reason.
    String reason, outcome;
    SplitExportFailure(detail, reason, outcome);
    String text = TessorExportErrorText(name, TessorSaveProblem(name), Trim(reason));
    if (!Trim(outcome).empty()) text += u"\n" + Trim(outcome);
    MessageBox(text, Application->Title(), MB_OK | MB_ICONERROR | MB_RTLREADING | MB_RIGHT);
  }
  acExitPreviewExecute(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Zoom, navigation, search

void TfrmTessorMain::RefreshPreviewControl() {
  TRestoreValue<bool> refreshing(FRefreshingZoom, true);
  cbb1->SetText(IntToStr(ZoomPercent(Preview1->Zoom())) + u" %");
}

void TfrmTessorMain::acZoomInExecute(TObject*) {
  const Integer p = ZoomPercent(Preview1->Zoom());
  if (p < 400) Preview1->SetZoom(p / 100.0L + 0.1L);
  RefreshPreviewControl();
}

void TfrmTessorMain::acZoomOutExecute(TObject*) {
  const Integer p = ZoomPercent(Preview1->Zoom());
  if (p > 25) Preview1->SetZoom(p / 100.0L - 0.1L);
  RefreshPreviewControl();
}

void TfrmTessorMain::acSWidthExecute(TObject*) {
  Preview1->SetZoomMode(zmPageWidth);
  RefreshPreviewControl();
}

void TfrmTessorMain::acSHeightExecute(TObject*) {
  Preview1->SetZoomMode(zmWholePage);
  RefreshPreviewControl();
}

void TfrmTessorMain::cbb1Change(TObject*) {
  if (FRefreshingZoom) return;
  Integer percent = 0;
  // A text that is no number (being typed, or typed wrong) leaves the zoom as it is.
  if (TryStrToInt(Trim(Copy(cbb1->Text(), 1, 3)), percent) && percent > 0) Preview1->SetZoom(percent / 100.0L);
}

void TfrmTessorMain::cbb1Click(TObject* Sender) { cbb1Change(Sender); }

void TfrmTessorMain::acFindExecute(TObject*) { Preview1->Find(); }
void TfrmTessorMain::acFindNextExecute(TObject*) { Preview1->FindNext(); }
void TfrmTessorMain::acPageFirstExecute(TObject*) { Preview1->First(); }
void TfrmTessorMain::acPagePrvExecute(TObject*) { Preview1->Prior(); }
void TfrmTessorMain::acPageNextExecute(TObject*) { Preview1->Next(); }
void TfrmTessorMain::acPageLastExecute(TObject*) { Preview1->Last(); }

void TfrmTessorMain::Preview1PageChanged(TfrxPreview*, Integer) { UpdatePageText(); }

void TfrmTessorMain::Notebook1PageChanged(TObject*) {
  // Preview is off only while its page shows (the tab set also leaves it).
  if (Notebook1->PageIndex() != PreviewPage && ActionList1) Action(u"acPreview")->SetEnabled(true);
  UpdatePageText();
}

void TfrmTessorMain::UpdatePageText() {
  String text;
  if (Notebook1->PageIndex() == PreviewPage && Preview1)
    text = u"صفحه " + IntToStr(Preview1->PageNo()) + u" از " + IntToStr(Preview1->PageCount());
  statButtom->Panels()->Items(0)->SetText(text);
  UpdatePreviewCommands();
}

// ---------------------------------------------------------------------------------------------
// The View tab's page group

namespace {

struct TPageCommand {
  const char16_t* Name;
  const char16_t* Caption;
  void (TfrmTessorMain::*Execute)(TObject*);
};

// The ribbon's page commands run the form's own navigation handlers.
const TPageCommand PageCommands[] = {
    {u"acFirstPage", u"صفحه اول", &TfrmTessorMain::acPageFirstExecute},
    {u"acPriorPage", u"صفحه قبل", &TfrmTessorMain::acPagePrvExecute},
    {u"acNextPage", u"صفحه بعد", &TfrmTessorMain::acPageNextExecute},
    {u"acLastPage", u"صفحه آخر", &TfrmTessorMain::acPageLastExecute},
};

}  // namespace

void TfrmTessorMain::BuildPreviewPageGroup(TRibbonTab* View) {
  TRibbonGroup* group = View->AddGroup(u"صفحه ها");
  for (const TPageCommand& c : PageCommands) {
    auto* action = dynamic_cast<TAction*>(FindComponent(c.Name));
    if (!action) {
      action = new TAction(this);
      action->SetName(c.Name);
      action->SetCaption(c.Caption);
      action->SetHint(c.Caption);
      action->SetCategory(u"Preview");
      action->SetActionList(ActionList1);
      action->OnExecute = [this, run = c.Execute](TObject* Sender) { (this->*run)(Sender); };
    }
    group->AddAction(action);
  }
  edtPreviewPage = new TEdit(this);
  edtPreviewPage->SetName(u"edtPreviewPage");
  edtPreviewPage->SetWidth(44);
  edtPreviewPage->SetHint(u"شماره صفحه");
  edtPreviewPage->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) {
    edtPreviewPageKeyDown(Sender, Key, Shift);
  };
  // A number typed but not confirmed gives way to the page shown.
  edtPreviewPage->OnExit = [this](TObject*) { UpdatePreviewCommands(false); };
  group->AddControl(edtPreviewPage, u"صفحه");
  lblPreviewPages = new TLabel(this);
  lblPreviewPages->SetName(u"lblPreviewPages");
  lblPreviewPages->SetAutoSize(false);
  lblPreviewPages->SetWidth(64);
  lblPreviewPages->SetLayout(tlCenter);
  group->AddControl(lblPreviewPages, String());
  // The zoom box follows a zoom the viewer chose itself (a zoom mode on a resize, Ctrl and the
  // wheel), unless the user is typing into it.
  Preview1->OnZoomChanged = [this](TObject*) {
    if (!cbb1->Focused()) RefreshPreviewControl();
  };
}

void TfrmTessorMain::UpdatePreviewCommands(bool KeepTyped) {
  if (!edtPreviewPage) return;  // the ribbon is not built yet
  const Integer count = Preview1->PageCount(), page = Preview1->PageNo();
  const bool shown = Notebook1->PageIndex() == PreviewPage && count > 0;
  for (const char16_t* n : {u"acZoomIn", u"acZoomOut", u"acSWidth", u"acSHeight", u"acFind", u"acFindNext"})
    Action(n)->SetEnabled(shown);
  cbb1->SetEnabled(shown);
  for (const char16_t* n : {u"acFirstPage", u"acPriorPage", u"acPageFirst", u"acPagePrv"})
    Action(n)->SetEnabled(shown && page > 1);
  for (const char16_t* n : {u"acNextPage", u"acLastPage", u"acPageNext", u"acPageLast"})
    Action(n)->SetEnabled(shown && page < count);
  edtPreviewPage->SetEnabled(shown);
  if (!KeepTyped || !edtPreviewPage->Focused()) edtPreviewPage->SetText(shown ? IntToStr(page) : String());
  lblPreviewPages->SetCaption(shown ? u"از " + IntToStr(count) : String());
}

void TfrmTessorMain::edtPreviewPageKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != VK_RETURN && Key != VK_ESCAPE) return;
  Integer page = 0;
  // Persian digits are the same number; a box that holds no page number leaves the page as it is.
  if (Key == VK_RETURN && TryStrToInt(Trim(AsciiDigits(edtPreviewPage->Text())), page)) Preview1->SetPageNo(page);
  Key = 0;
  edtPreviewPage->SetText(IntToStr(Preview1->PageNo()));
  FocusPages(Preview1);
}
