/*
 * Runs the invoice window: it binds the controls of the form's description to members, computes
 * the amounts, and carries the invoice between the controls and a TTessorDocument for saving and
 * opening. Changes in the grid and the amount boxes lead to CalcAll, which works from the line
 * totals through discount, tax and levies to the grand total. FLoading marks values set by code,
 * while mmInEditTakhSpin and mmInEditTakhText tell which side of an amount and percentage pair is
 * being derived, so that their change events do not answer each other. FormCreate has to run
 * before the commands, as it fills the pointers they use.
 */
#include "app/MainWindow.h"

#include <algorithm>

#include "app/AboutBox.h"
#include "app/AmountInWords.h"
#include "app/CalendarControls.h"
#include "app/CommandIcons.h"
#include "app/FileNameCaptions.h"
#include "app/GoodsStoreDialog.h"
#include "app/ImageButton.h"
#include "app/ItemRowsHistory.h"
#include "app/PersianText.h"
#include "app/Program.h"
#include "app/RecentFiles.h"
#include "app/SettingsStore.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/dialogs/CommonDialogs.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/standard/GraphicControls.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/MemoControl.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/common/Ribbon.h"
#include "platform/ui/common/SpinControls.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/common/StatusBars.h"
#include "platform/ui/common/TabSets.h"
#include "platform/ui/controls/Timers.h"
#include "platform/ui/window/Help.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "report/engine/PreviewControl.h"
#include "report/export/HtmlExport.h"
#include "report/export/RtfExport.h"
#include "report/export/ImageExport.h"
#include "report/export/PdfExportFilter.h"
#include "report/export/XlsExport.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/Report.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrmTessorMain, TForm)

String TessorStartupArgument;  // declared in Program.h

namespace {

const String SaveQuestion = u"فایل کنونی تغییر کرده است. آیا مایلید قبل از بستن آن را ذخیره کنید؟";
const String TessorFilter = u"فایل تسور |*.ZVT";
const String TotalsCaption = u"مجموع";
// WarnNotKept compares the title box with this text; if the window started with another title, the
// first save would report a title nobody had chosen.
const String DefaultInvoiceTitle = u"تسور فروش";  // the title the window starts with

// Floor of A / B for a positive B, without overflow for 64-bit products.
Int64 FloorDiv128(__int128 A, __int128 B) {
  __int128 q = A / B;
  // C++ division cuts toward zero, so a negative quotient with a remainder is one too high: -7 / 2
  // gives -3 with remainder -1, and the floor is -4.
  if (A % B != 0 && A < 0) --q;
  // The range is tested while the quotient still has 128 bits; after the cast an excess could no
  // longer be seen.
  if (q > INT64_MAX || q < INT64_MIN) throw EOverflow(u"مبلغ بیش از حد مجاز است");
  return Int64(q);
}

// Which Persian name the warning gives a value the file could not hold whole.
String CutFieldCaption(const String& Name) {
  static const std::pair<const char16_t*, const char16_t*> names[] = {
      {u"CustName", u"نام خریدار"},     {u"CustBCode", u"شماره اقتصادی خریدار"},
      {u"CustAdr", u"نشانی خریدار"},    {u"CustPCode", u"کد پستی خریدار"},
      {u"CustTell", u"تلفن خریدار"},    {u"Number", u"شماره تسور"},
      {u"Date", u"تاریخ"},              {u"Note", u"توضیحات"},
      {u"Levies", u"عوارض"},            {u"Takhfif", u"تخفیف"},
      {u"Malyat", u"مالیات"}};
  for (auto& [key, caption] : names)
    if (Name == key) return caption;
  // Items[i].Field
  if (StartsStr(u"Items[", Name)) {
    // For "Items[12].Price" the bracket closes at 8, the digits begin at 6 and the field name
    // begins at 10. The index counts from zero, so the warning speaks of row 13.
    const size_t close = Name.find(u']');
    Integer row = 0;
    if (close != String::npos && TryStrToInt(Name.substr(6, close - 6), row)) {
      // "Items[0]" ends at its bracket; the length test then gives an empty field name instead of
      // letting substr start past the end.
      const String field = close + 2 <= Name.size() ? Name.substr(close + 2) : String();
      // A field name that matches none of the four compared here, the empty one included, is
      // called remarks.
      String what = field == u"Description" ? u"شرح"
                    : field == u"Quantity"  ? u"تعداد"
                    : field == u"Price"     ? u"فی"
                    : field == u"Total"     ? u"قیمت کل"
                                            : u"ملاحظات";
      return what + u" ردیف " + IntToStr(row + 1);
    }
  }
  // A name without a caption comes back unchanged, so the warning still has something to show for
  // it.
  return Name;
}

}  // namespace

// Reads the amount in a box and colours the box by the outcome. Callers here pass 0 as Default, so
// a refused text counts as nothing in the sums while its colour shows where it stands.
Currency EditToCurrency(TCustomEdit* Edit, Int64 Default) {
  const String s = Edit->Text();
  Currency value;
  if (IsAllDigits(s) && TryStrToCurr(s, value)) {
    Edit->SetColor(clWindow);
    return value;
  }
  Edit->SetColor(InvalidAmountColor);
  // Default is in whole units and the raw value in ten-thousandths: 5 becomes 50000.
  return Currency::FromRaw(Default * 10000);
}

// ---------------------------------------------------------------------------------------------
// Construction

TfrmTessorMain::TfrmTessorMain(TComponent* AOwner) : TForm(AOwner) {
  // The reading direction is set before the description is loaded, so it is in force while the
  // controls come in.
  if (Application) Application->SetBiDiMode(bdRightToLeft);
  LoadFormDescription();
}

TfrmTessorMain::~TfrmTessorMain() = default;

namespace {
// Finds a component by name and checks its class. A missing name and a component of another class
// both end in EResNotFound, so a caller has no null to test for.
template <class T>
T* Find(TComponent* Owner, const String& Name) {
  T* c = dynamic_cast<T*>(Owner->FindComponent(Name));
  if (!c) throw EResNotFound(u"The invoice window's description lacks " + Name);
  return c;
}
}  // namespace

// Find needs a non-const owner, hence the cast. The name is looked up at each call, and one that
// is not a TAction throws.
TAction* TfrmTessorMain::Action(const String& Name) const { return Find<TAction>(const_cast<TfrmTessorMain*>(this), Name); }

// The pointers are bound first, then the reports, grid and ribbon are set up, then the settings
// are read, and the first invoice comes last. A component lacking in the description stops the
// start-up here instead of leaving a null pointer for a later command.
void TfrmTessorMain::FormCreate(TObject*) {
  Notebook1 = Find<TNotebook>(this, u"Notebook1");
  tsMain = Find<TTabSet>(this, u"tsMain");
  statButtom = Find<TStatusBar>(this, u"statButtom");
  rbn1 = Find<TRibbon>(this, u"rbn1");
  Gride1 = Find<TRavUvuzovOvaz>(this, u"Gride1");
  txtNumber = Find<TEdit>(this, u"txtNumber");
  txtDate = Find<TZVCalendarEdit>(this, u"txtDate");
  cmbTittle = Find<TComboBox>(this, u"cmbTittle");
  txtCustName = Find<TEdit>(this, u"txtCustName");
  txtCustBCode = Find<TEdit>(this, u"txtCustBCode");
  txtCustPCode = Find<TEdit>(this, u"txtCustPCode");
  txtCustTell = Find<TEdit>(this, u"txtCustTell");
  txtCustAdr = Find<TEdit>(this, u"txtCustAdr");
  txtComName = Find<TMemo>(this, u"txtComName");
  txtComBCode = Find<TEdit>(this, u"txtComBCode");
  txtComPCode = Find<TEdit>(this, u"txtComPCode");
  txtComTell = Find<TEdit>(this, u"txtComTell");
  txtComAdr = Find<TEdit>(this, u"txtComAdr");
  txtimgArm = Find<TEdit>(this, u"txtimgArm");
  imgArm = Find<TImage>(this, u"imgArm");
  pnlcArm = Find<TPanel>(this, u"pnlcArm");
  txtRO1 = Find<TEdit>(this, u"txtRO1");
  txtRO2 = Find<TEdit>(this, u"txtRO2");
  txtRO3 = Find<TEdit>(this, u"txtRO3");
  txtRO4 = Find<TEdit>(this, u"txtRO4");
  seTakhfif = Find<TSpinEdit>(this, u"seTakhfif");
  seMalyat = Find<TSpinEdit>(this, u"seMalyat");
  memNote = Find<TMemo>(this, u"memNote");
  lblSamAll = Find<TLabel>(this, u"lblSamAll");
  lblSamAllStr = Find<TLabel>(this, u"lblSamAllStr");
  lstRecents = Find<TListBox>(this, u"lstRecents");
  cld1 = Find<TZVCalendar>(this, u"cld1");
  rzrgnfl1 = Find<TRzRegIniFile>(this, u"rzrgnfl1");
  rzprprtystr1 = Find<TRzPropertyStore>(this, u"rzprprtystr1");
  PropertyActive = Find<TRzPropertyStore>(this, u"PropertyActive");
  PropertyRecents = Find<TRzPropertyStore>(this, u"PropertyRecents");
  PropertySettings = Find<TRzPropertyStore>(this, u"PropertySettings");
  tmrTime = Find<TTimer>(this, u"tmrTime");
  cmbPriceUnit = Find<TComboBox>(this, u"cmbPriceUnit");
  spnTop = Find<TSpinEdit>(this, u"spnTop");
  spnBotton = Find<TSpinEdit>(this, u"spnBotton");
  spnLeft = Find<TSpinEdit>(this, u"spnLeft");
  cbb1 = Find<TComboBox>(this, u"cbb1");
  AdvPopupMenu1 = Find<TPopupMenu>(this, u"AdvPopupMenu1");
  dlgSave = Find<TSaveDialog>(this, u"dlgSave");
  dlgOpen = Find<TOpenDialog>(this, u"dlgOpen");
  dlgPicture = Find<TOpenPictureDialog>(this, u"dlgPicture");
  ActionList1 = Find<TActionList>(this, u"ActionList1");
  Report1 = Find<TfrxReport>(this, u"Report1");
  ReportA5 = Find<TfrxReport>(this, u"ReportA5");
  DataSet1 = Find<TfrxUserDataSet>(this, u"DataSet1");
  Preview1 = Find<TfrxPreview>(this, u"Preview1");
  frxPDFExport1 = Find<TfrxPDFExport>(this, u"frxPDFExport1");
  frxHTMLExport1 = Find<TfrxHTMLExport>(this, u"frxHTMLExport1");
  frxXLSExport1 = Find<TfrxXLSExport>(this, u"frxXLSExport1");
  frxRTFExport1 = Find<TfrxRTFExport>(this, u"frxRTFExport1");
  frxJPEGExport1 = Find<TfrxJPEGExport>(this, u"frxJPEGExport1");
  frxGIFExport1 = Find<TfrxGIFExport>(this, u"frxGIFExport1");
  frxBMPExport1 = Find<TfrxBMPExport>(this, u"frxBMPExport1");
  LoadLayout(Report1, u"REPORT1");
  LoadLayout(ReportA5, u"REPORTA5");
  // Both reports ask Report1GetValue for their variables, so a value added there serves the two
  // layouts.
  for (TfrxReport* r : {Report1, ReportA5})
    r->OnGetValue = [this](const String& VarName, Variant& Value) { Report1GetValue(VarName, Value); };
  Preview1->OnPageChanged = [this](TfrxPreview* Sender, Integer PageNo) { Preview1PageChanged(Sender, PageNo); };
  RefreshPreviewControl();

  // In column order: row number, description, quantity, price, line total, remarks. The last width
  // is a starting value, since the resize handler below works it out anew.
  static const Integer widths[] = {40, 226, 44, 83, 96, 395};
  for (Integer c = 0; c < 6; ++c) Gride1->SetColWidths(c, widths[c]);
  Gride1->SetPopupMenu(AdvPopupMenu1);
  // The remarks column takes the width the others leave.
  Gride1->OnResize = [this](TObject*) {
    // With the first five columns at 40 + 226 + 44 + 83 + 96 = 489, a client width of 900 and grid
    // lines of 1, the remarks get 900 - 489 - 6 = 405.
    Integer used = 0;
    for (Integer c = 0; c < 5; ++c) used += Gride1->ColWidths(c);
    const Integer rest = Gride1->ClientWidth() - used - 6 * Gride1->GridLineWidth();
    // In a narrow window the column keeps its width rather than shrink to 60 or less, and a width
    // that already fits is not set again.
    if (rest > 60 && rest != Gride1->ColWidths(5)) Gride1->SetColWidths(5, rest);
  };
  txtDate->OnChange = [this](TObject* s) { DocChange(s); };
  // Amounts typed with Persian or Arabic-Indic digits are the same numbers.
  for (TEdit* e : {txtRO1, txtRO3, txtRO4})
    e->OnKeyPress = [](TObject*, Char& Key) { Key = AsciiDigit(Key); };
  // The percentage boxes judge a character before their key event sees it, and take only
  // Latin digits: Persian and Arabic-Indic ones are made Latin on their way in.
  for (TSpinEdit* e : {seTakhfif, seMalyat}) {
    // The procedure in place is captured by value and still gets each message, so the box works as
    // before except for the character code replaced in WM_CHAR.
    TWndMethod inner = e->WindowProc();
    e->SetWindowProc([inner](TMessage& Message) {
      if (Message.Msg == WM_CHAR) Message.SetCharCode(AsciiDigit(Char(Message.CharCode())));
      inner(Message);
    });
  }
  HookItemGrid();
  BuildRibbon();

  // Start-up, in order.
  mmInEditTakhSpin = false;
  mmInEditTakhText = false;
  Notebook1->SetPageIndex(0);
  tsMain->SetTabIndex(0);
  Notebook1PageChanged(Notebook1);
  StoreSettings(rzprprtystr1, false);
  StoreSettings(PropertySettings, false);
  // Has to follow the loading of PropertySettings: the handler passes the checked state to the
  // grid and then saves the settings, so run earlier it would write the starting values over the
  // stored ones.
  actAutoCorrectExecute(nullptr);
  StoreSettings(PropertyRecents, false);
  UpdateClock();
  // No file is named here; the call serves to show the stored recent files in the ribbon, which is
  // AddtoRecent's last step.
  AddtoRecent(String());
  // Loading the settings can set off change events. With the flag left on, the first OpenTessor or
  // NewTessor would begin by asking whether to save an invoice nobody has touched.
  FDocModified = false;
  // A file that cannot be opened has said so; a new invoice begins instead.
  if (TessorStartupArgument.size() < 4 || !OpenTessor(TessorStartupArgument)) NewTessor();
}

// The commands are looked up by name in the form's description and shared with it, not created
// here. A name that does not match ends the start-up with EResNotFound, so renaming an action
// there needs the same change in these lists.
void TfrmTessorMain::BuildRibbon() {
  rbn1->SetAlign(alTop);
  rbn1->SetCaption(TessorRibbonCaption(String()));
  rbn1->SetApplicationMenuCaption(u"آخرین پرونده ها");
  TRibbonTab* home = rbn1->AddTab(u"خانه");
  TRibbonGroup* edit = home->AddGroup(u"ویرایش");
  // These are fetched as TBasicAction because Action() throws for a component that is not a
  // TAction.
  for (const char16_t* n : {u"EditCut1", u"EditCopy1", u"EditPaste1", u"EditSelectAll1", u"EditUndo1", u"EditDelete1"})
    edit->AddAction(Find<TBasicAction>(this, n), risSmall);
  TRibbonGroup* file = home->AddGroup(u"پرونده");
  for (const char16_t* n : {u"acNew", u"acOpen", u"acSave", u"acSaveAs"}) file->AddAction(Action(n));
  home->AddGroup(u"خرید")->AddAction(Action(u"actBank"));

  TRibbonTab* print = rbn1->AddTab(u"چاپ");
  TRibbonGroup* pg = print->AddGroup(u"چاپ");
  pg->AddAction(Action(u"acPreview"));
  pg->AddAction(Action(u"acPrint"));
  TRibbonGroup* size = print->AddGroup(u"اندازه صفحه");
  size->AddAction(Action(u"actPageA4"));
  size->AddAction(Action(u"actPageA5"));
  TRibbonGroup* exp = print->AddGroup(u"صادر کردن");
  for (const char16_t* n : {u"actXLS", u"actDOC", u"actGIF", u"actBMP", u"actJPG", u"actHTML", u"actPDF"})
    exp->AddAction(Action(n), risSmall);

  TRibbonTab* settings = rbn1->AddTab(u"تنظیمات");
  TRibbonGroup* sg = settings->AddGroup(u"تنظیمات");
  for (const char16_t* n : {u"actAutoCorrect", u"actShowPeresent", u"actAutoMulti"}) sg->AddAction(Action(n), risSmall);
  settings->AddGroup(u"پیش فرض")->AddControl(cmbPriceUnit, u"واحد پول");
  TRibbonGroup* margins = settings->AddGroup(u"حاشیه ها");
  margins->AddControl(spnTop, u"بالا");
  margins->AddControl(spnBotton, u"پایین");
  margins->AddControl(spnLeft, u"چپ");

  TRibbonTab* view = rbn1->AddTab(u"نمایش");
  TRibbonGroup* zoom = view->AddGroup(u"اندازه نمایش");
  for (const char16_t* n : {u"acExitPreview", u"acZoomOut", u"acSWidth", u"acSHeight", u"acZoomIn"})
    zoom->AddAction(Action(n), risSmall);
  zoom->AddControl(cbb1, u"بزرگنمایی");
  BuildPreviewPageGroup(view);

  for (const char16_t* n : {u"acNew", u"acOpen", u"acSave", u"acSaveAs", u"acExit"})
    rbn1->AddApplicationMenuAction(Action(n));
  rbn1->SetOptionAction(Action(u"actAbout"));
  rbn1->SetHelpAction(Action(u"actAbout"));
  for (const char16_t* n : {u"acNew", u"acOpen", u"acSave", u"acPreview", u"acPrint"})
    rbn1->AddQuickAccessAction(Action(n));
  rbn1->OnRecentItemClick = [this](TObject* s, const String& f, Integer i) { RecentItemClick(s, f, i); };
  rbn1->SetTabIndex(0);
  // Called when the tabs, the menu and the quick access buttons are in place, so that the whole
  // ribbon is there to get its icons.
  AttachCommandIcons(this, rbn1, rbn1->IsRightToLeft());
}

// OpenTessor asks about unsaved changes and reports a file it cannot read, so neither is done here
// and its result is not needed.
void TfrmTessorMain::RecentItemClick(TObject*, const String& FileName, Integer) {
  OpenTessor(PathFromLeftToRight(FileName));
}

// ---------------------------------------------------------------------------------------------
// Document state, new invoice, save question, close

bool TfrmTessorMain::CheckSavedDoc() {
  // True means that the caller may let the present invoice go. Yes gives true only when the save
  // succeeds, so a cancelled file dialog or a failed write keeps the invoice; No lets it go
  // unsaved, and Cancel gives false.
  if (!FDocModified) return true;
  const Integer answer = MessageBox(SaveQuestion, Application->Title(),
                                    MB_YESNOCANCEL | MB_ICONQUESTION | MB_RTLREADING | MB_RIGHT);
  if (answer == IDYES) return SaveTessor(false);
  return answer == IDNO;
}

// The question stands here and not in ClearInvoice, because OpenTessor has already asked it by the
// time it clears the window.
void TfrmTessorMain::NewTessor() {
  if (!CheckSavedDoc()) return;
  ClearInvoice();
}

// Brings the window to an empty invoice without asking about unsaved changes; callers have to
// settle that first.
void TfrmTessorMain::ClearInvoice() {
  // An edit left open belongs to the invoice that goes: it is dropped, never stored in this
  // one's row.
  EndItemEdit(false);
  {
    // While this is set, the change handlers neither mark the invoice as modified nor take the
    // zeros below for typed amounts.
    TRestoreValue<bool> loading(FLoading, true);
    // Header, one empty item row and totals row: the smallest grid that mnuDeleteClick leaves as
    // well.
    Gride1->SetRowCount(3);
    Gride1->SetRow(1);
    // Starts at column 1, as column 0 holds the row numbers that CalcAll writes, and includes the
    // last row, where old totals would otherwise stay.
    for (Integer r = 1; r < Gride1->RowCount(); ++r)
      for (Integer c = 1; c < Gride1->ColCount(); ++c) Gride1->SetCells(c, r, String());
    Gride1->ClearModifiedRows();
    // The steps hold rows of the invoice that goes; an undo would bring them into the new one.
    ClearItemRowsHistory();
    // Cleared before the boxes are set, because their change events run CalcAll, which would still
    // treat the old discount and tax as typed amounts.
    FTakhfifByAmount = false;
    FMalyatByAmount = false;
    txtRO1->SetText(u"0");
    txtRO2->SetText(u"0");
    txtRO3->SetText(u"0");
    txtRO4->SetText(u"0");
    seTakhfif->SetValue(0);
    seMalyat->SetValue(0);
    // Cleared once more after those events, so the new invoice starts from percentages.
    FTakhfifByAmount = false;
    FMalyatByAmount = false;
    // SaveTessor writes this store after a successful save. It is read after the clearing above,
    // which would otherwise wipe out what it brings back.
    StoreSettings(PropertyActive, false);
    // The number after the last one saved, in the digits it was typed with.
    const String next = NextNumberText(txtNumber->Text());
    // An empty result means there is no next number, and the box keeps what it holds.
    if (!next.empty()) txtNumber->SetText(next);
  }
  EndItemEdit(false);
  FCurrentFileName.clear();
  // WarnNotKept gives each of these notices once per invoice, so a new invoice may get them again.
  FTitleNoticeShown = FDigitsNoticeShown = false;
  SetCaption(TessorWindowCaption(FCurrentFileName));
  CalcAll();
  // Comes last, so that nothing set off by the steps above leaves the empty invoice marked as
  // modified.
  FDocModified = false;
}

// The settings are saved before the question, so they are kept even when the user then cancels the
// closing.
void TfrmTessorMain::FormCloseQuery(TObject*, bool& CanClose) {
  SaveSettings();
  CanClose = CheckSavedDoc();
}

void TfrmTessorMain::SaveSettings() { StoreSettings(PropertySettings, true); }

void TfrmTessorMain::StoreSettings(TRzPropertyStore* Store, bool Save) {
  // The invoice never waits on its settings: a settings file that cannot be read or written is
  // reported once, and the window goes on with what it has.
  try {
    if (Save)
      Store->Save();
    else
      Store->Load();
  } catch (const EAbort&) {
    // EAbort is the silent exception. It derives from Exception, so without this handler in front
    // the next one would report it as a settings failure.
    throw;
  } catch (const Exception& e) {
    SettingsFailed(e);
  }
}

void TfrmTessorMain::SettingsFailed(const Exception& E) {
  if (FSettingsErrorShown) return;
  // Set before the box opens: a message box keeps handling messages, and a second failure in that
  // time must not open another one. The flag is shared by the stores and the recent list.
  FSettingsErrorShown = true;
  MessageBox(u"تنظیمات برنامه خوانده یا نوشته نشد:\n" + E.Message(), Application->Title(),
             MB_OK | MB_ICONWARNING | MB_RTLREADING | MB_RIGHT);
}

void TfrmTessorMain::AddtoRecent(const String& FileName) {
  // Another window of the program may add files at the same time: the list is read again,
  // changed and saved in one go, so that neither loses the other's.
  try {
    AddRecentFile(PropertyRecents, lstRecents->Items(), FileName);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    SettingsFailed(e);
  }
  // Runs after a reported failure too, so the ribbon still follows the list box.
  ShowRecentFiles(rbn1->RecentItems(), lstRecents->Items());
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfrmTessorMain::acNewExecute(TObject*) { NewTessor(); }
// The empty name makes OpenTessor ask for a file.
void TfrmTessorMain::acOpenExecute(TObject*) { OpenTessor(String()); }
// With false the invoice goes to its present file, and the dialog appears just when it has none.
// SaveTessor reports its own failures, so the result is not used.
void TfrmTessorMain::acSaveExecute(TObject*) { SaveTessor(false); }
void TfrmTessorMain::acSaveAsExecute(TObject*) { SaveTessor(true); }
void TfrmTessorMain::acExitExecute(TObject*) { Close(); }
void TfrmTessorMain::actPageExecute(TObject*) { SaveSettings(); }

void TfrmTessorMain::actAutoCorrectExecute(TObject*) {
  // Sets the lookup for the grid as a whole; Gride1CanEditCell narrows it again for the cell about
  // to be edited.
  Gride1->SetLookup(Action(u"actAutoCorrect")->Checked());
  Gride1->SetLookupHistory(true);
  // Waiting messages are handled inside this call, so other handlers of the window can run before
  // the settings are saved.
  Application->ProcessMessages();
  SaveSettings();
}

void TfrmTessorMain::actSettingExecute(TObject*) { SaveSettings(); }

void TfrmTessorMain::cmbPriceUnitExit(TObject*) { SaveSettings(); }

// CalcAll puts the unit after the amount in words, so a new choice needs a recalculation. Saving
// it waits until the box is left.
void TfrmTessorMain::cmbPriceUnitChange(TObject*) { CalcAll(); }

void TfrmTessorMain::actHelpExecute(TObject*) {
  // HTML Help takes the help file and the page inside it as one text, joined by "::". The file is
  // looked for beside the program.
  const String topic = ExtractFilePath(Application->ExeName()) + ResourceTable()->HelpFile() + u"::/Invoice_window.htm";
  HtmlHelp(nullptr, topic.c_str(), HH_DISPLAY_TOPIC, 0);
}

void TfrmTessorMain::actAboutExecute(TObject*) {
  // The window is the dialog's owner, but the pointer frees it at the end of the block, so dialogs
  // do not pile up until the window closes.
  std::unique_ptr<TfrmAbout> about(new TfrmAbout(this));
  about->ShowModal();
}

// Goods chosen in the dialog are first added to the item rows and then handed to DoBuy for the
// store file. A failure in the second step is reported, and the rows already added stay.
void TfrmTessorMain::actBankExecute(TObject*) {
  std::unique_ptr<TfrmBank> bank(new TfrmBank(this));
  if (!bank->StoreLoaded()) return;
  if (bank->ShowModal() != mrOk) return;
  // A reference to the dialog's own list, so it must not be used once bank is reset below.
  std::vector<TDataMem>& items = bank->memData;
  // Recorded before the rows change, so one undo takes off the goods of the whole purchase.
  RecordItemRows();
  {
    Gride1->BeginUpdate();
    // Ends the update even when AddOrderedGoods throws; a BeginUpdate without its counterpart
    // would leave the grid held back. The block closes before CalcAll needs the rows.
    TScopeExit endUpdate([this] { Gride1->EndUpdate(); });
    AddOrderedGoods(Gride1, items);
  }
  try {
    DoBuy(items, bank->StoreFileName);
  } catch (const Exception& e) {
    MessageBox(u"موجودی انبار ذخیره نشد:\n" + e.Message(), Application->Title(),
               MB_OK | MB_ICONERROR | MB_RTLREADING | MB_RIGHT);
  }
  items.clear();
  bank.reset();
  CalcAll();
  FDocModified = true;
}

// This store is read at start-up and written on this click; SaveSettings deals with
// PropertySettings and leaves it alone.
void TfrmTessorMain::btn1Click(TObject*) { StoreSettings(rzprprtystr1, true); }

void TfrmTessorMain::btnimgArmClick(TObject*) {
  dlgPicture->SetFilter(u"تصاویر(bmp,jpg,png)|*.bmp;*.png;*.jpg");
  dlgPicture->SetTitle(u"تصویر جدیدی برای لوگو انتخاب کنید");
  if (dlgPicture->Execute()) txtimgArm->SetText(dlgPicture->FileName());
}

void TfrmTessorMain::pnl1Click(TObject*) {
  // The test keeps SetFocus from being called while the box is hidden or disabled.
  if (seTakhfif->CanFocus()) seTakhfif->SetFocus();
}

void TfrmTessorMain::pnl2Click(TObject*) {
  if (seMalyat->CanFocus()) seMalyat->SetFocus();
}

void TfrmTessorMain::statButtomMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  cld1->SetVisible(!cld1->Visible());
  if (cld1->Visible()) cld1->BringToFront();
}

void TfrmTessorMain::tmrTimeTimer(TObject*) { UpdateClock(); }

void TfrmTessorMain::UpdateClock() {
  // Today is taken again on every tick, so the date follows midnight.
  cld1->InitToday();
  const String today = cld1->Today();
  // In this format nn stands for minutes, as mm is the month.
  statButtom->Panels()->Items(1)->SetText(FormatDateTime(u"hh:nn", Now()) + u"    " + cld1->WhatDayIsIt(today) +
                                          u"  " + today);
}

// The tab's index is used as the page's index, so tabs and notebook pages must stand in the same
// order.
void TfrmTessorMain::tsMainChange(TObject*, Integer NewTab, bool&) { Notebook1->SetPageIndex(NewTab); }

void TfrmTessorMain::DocChange(TObject*) {
  // Text that the window itself fills in while loading does not count as a change by the user.
  if (!FLoading) FDocModified = true;
}

// ---------------------------------------------------------------------------------------------
// Grid events and context menu

void TfrmTessorMain::Gride1RowMoved(TObject*, Integer, Integer) { CalcAll(); }
void TfrmTessorMain::Gride1RowUpdate(TObject*, Integer, Integer) { CalcAll(); }
// CalcAll writes cells itself; a call that comes back through this event while it works ends at
// FInCalcAll.
void TfrmTessorMain::Gride1CellsChanged(TObject*, TRect) { CalcAll(); }

void TfrmTessorMain::Gride1ClickCell(TObject*, Integer ARow, Integer ACol) {
  // A click on a row number selects that row. The header and the totals row, at RowCount - 1, are
  // left out because they are not items.
  if (ACol == 0 && ARow > 0 && ARow < Gride1->RowCount() - 1) Gride1->SelectRows(ARow, 1);
}

void TfrmTessorMain::Gride1CanEditCell(TObject*, Integer, Integer ACol, bool&) {
  // Completion serves the texts (description, remarks) only: a number completed from an
  // earlier one of its column would store an amount nobody typed (2 and Enter storing 25).
  const bool text = ACol != 2 && ACol != 3 && ACol != 4;
  // The grid has one lookup switch for all its columns, so it is set anew for each cell about to
  // be edited.
  Gride1->SetLookup(text && Action(u"actAutoCorrect")->Checked());
}

void TfrmTessorMain::Gride1EditChange(TObject*, Integer, Integer, const String&) {
  if (!FLoading) FDocModified = true;
}

void TfrmTessorMain::mnuAddRowClick(TObject*) {
  // The open edit is stored before the rows are recorded, so an undo of the new row brings back
  // the typed text too.
  EndItemEdit(true);
  RecordItemRows();
  // RowCount 3 or more gives 2, the place after the first item row, and RowCount 2 gives 1, so the
  // index does not pass the totals row.
  Gride1->InsertNormalRow(std::min(2, Gride1->RowCount() - 1));
  EndItemEdit(false);
  FDocModified = true;
}

void TfrmTessorMain::mnuSelectAllClick(TObject*) { Gride1->SetRow(1); }

void TfrmTessorMain::mnuDeleteClick(TObject*) {
  if (Gride1->RowCount() <= 3) return;
  // The header, the totals row and one item row always stay.
  const TGridRect sel = Gride1->Selection();
  const Integer last = Gride1->RowCount() - 2;
  // A selection can reach into the header or the totals row; it is cut down to the item rows 1 to
  // last.
  Integer from = std::max(1, sel.Top), to = std::min(last, sel.Bottom);
  if (from > to) return;
  // When all item rows are selected the first one stays: with four items, 1 to 4 becomes 2 to 4.
  if (to - from + 1 >= last) ++from;
  if (from > to) return;
  // An edit in a row that stays is stored, one in a row about to go is dropped. This comes before
  // the recording, so the step holds the stored text.
  EndItemEdit(Gride1->Row() < from || Gride1->Row() > to);
  RecordItemRows();
  Gride1->RemoveRows(from, to - from + 1);
  FDocModified = true;
  CalcAll();
  EndItemEdit(false);
}

// ---------------------------------------------------------------------------------------------
// Totals

void TfrmTessorMain::DiscountFromPercent() {
  // While a percentage is being derived from a typed amount, writing the amount back would replace
  // what the user typed. An emptied box leaves the last amount standing until a new percentage is
  // there.
  if (mmInEditTakhText || seTakhfif->Text().empty()) return;
  // Tells txtRO1Change that the new amount is computed: it then neither flags the discount as
  // typed nor derives a percentage from it.
  TRestoreValue<bool> spin(mmInEditTakhSpin, true);
  const Currency s = ItemsSum();
  // A percentage being typed may pass 100 before the box brings it back when left.
  const Int64 pct = std::clamp(seTakhfif->Value(), 0, 100);
  // The sum is in ten-thousandths, so the divisor takes out both that scale and the percent. 10 %
  // of 1999 is 10 * 19990000 / 1000000 = 199.9, stored as 199.
  const Int64 d = FloorDiv128(__int128(pct) * s.Value, __int128(100) * 10000);
  txtRO1->SetText(IntToStr(d));
}

void TfrmTessorMain::TaxFromPercent() {
  if (mmInEditTakhText || seMalyat->Text().empty()) return;
  TRestoreValue<bool> spin(mmInEditTakhSpin, true);
  // Tax is taken from the sum after discount as txtRO2 shows it, so that box has to be up to date
  // before this runs.
  const Currency a = EditToCurrency(txtRO2, 0);
  const Int64 pct = std::clamp(seMalyat->Value(), 0, 100);
  const Int64 tax = FloorDiv128(__int128(pct) * a.Value, __int128(100) * 10000);
  txtRO3->SetText(IntToStr(tax));
}

void TfrmTessorMain::PercentFromAmount(TCustomEdit* Amount, TSpinEdit* Percent, Currency Base) {
  // Makes the percentage box's change handler return early; it would otherwise clear the by-amount
  // flag and replace the typed amount.
  TRestoreValue<bool> text(mmInEditTakhText, true);
  Int64 p = 0;
  if (Base.Value != 0) {
    const Currency amount = EditToCurrency(Amount, 0);
    // 150 out of 2000 gives 7.5 and so 7. Going back from 7 % would make 140, which is why a typed
    // amount is kept under its own flag and not rebuilt from the percentage.
    p = FloorDiv128(__int128(amount.Value) * 100, Base.Value);  // whole percent, rounded down
  }
  p = std::clamp<Int64>(p, 0, 100);
  // A box that already shows the value is not written again, and an empty one is filled even when
  // the value is the same. A base of zero gives 0 %.
  if (Percent->Value() != p || Percent->Text().empty()) Percent->SetValue(Integer(p));
}

namespace {

// A percentage pasted in Persian or Arabic-Indic digits: the box gets them as Latin ones, and
// that change is the one that counts. True when the box was changed.
bool PercentMadeLatin(TSpinEdit* Box) {
  const String text = Box->Text();
  if (!HasNonLatinDigits(text)) return false;
  Box->SetText(AsciiDigits(text));
  return true;
}

// A percentage past 100 (typed or pasted): the box holds 100 at once and says why in a balloon,
// as the item grid says why it refuses an amount. True when the box was changed.
bool PercentCapped(TSpinEdit* Box, const String& What) {
  Integer typed = 0;
  // A text that is not a whole number is left to the rest of the handler.
  if (!TryStrToInt(Box->Text(), typed) || typed <= 100) return false;
  const String title = u"«" + Box->Text() + u"» پذیرفته نشد";
  Box->SetText(u"100");
  // Puts the caret behind the three digits, where the user was typing.
  Box->SetSelStart(3);
  MessageBeep(0);
  // A balloon needs a box that is on screen. The result is still true, because the text has been
  // changed.
  if (!Box->Showing()) return true;
  const String text = What + u" بیش از ۱۰۰ درصد نمی‌شود؛ ۱۰۰ گذاشته شد.";
  // The structure just points to the two texts. SendMessage returns after the message has been
  // handled, so these locals live long enough.
  EDITBALLOONTIP tip{DWORD(sizeof(EDITBALLOONTIP)), title.c_str(), text.c_str(), TTI_WARNING};
  SendMessage(Box->Handle(), EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
  return true;
}

}  // namespace

void TfrmTessorMain::seTakhfifChange(TObject*) {
  // A helper that changes the text has already set off this handler with the new one, so the outer
  // call stops. A pasted ۱۵۰ becomes 150 in one nested call and 100 in the next, and the innermost
  // one computes.
  if (PercentMadeLatin(seTakhfif)) return;
  // A value being loaded is not corrected with a balloon; DiscountFromPercent limits it to 100 for
  // the calculation.
  if (!FLoading && PercentCapped(seTakhfif, u"تخفیف")) return;
  // A percentage written by PercentFromAmount ends here, before the line that would turn the typed
  // discount back into a computed one.
  if (mmInEditTakhText || seTakhfif->Text().empty()) return;
  if (!FLoading) FDocModified = true;
  // From now on the discount follows the percentage, also when item rows change later.
  FTakhfifByAmount = false;
  DiscountFromPercent();
  CalcAll();
}

// Works as seTakhfifChange does, with the sum after discount as the base and FMalyatByAmount as
// the flag.
void TfrmTessorMain::seMalyatChange(TObject*) {
  if (PercentMadeLatin(seMalyat)) return;
  if (!FLoading && PercentCapped(seMalyat, u"مالیات")) return;
  if (mmInEditTakhText || seMalyat->Text().empty()) return;
  if (!FLoading) FDocModified = true;
  FMalyatByAmount = false;
  TaxFromPercent();
  CalcAll();
}

void TfrmTessorMain::txtRO1Change(TObject*) {
  // An amount written by DiscountFromPercent or CapTypedAmount skips this part; one typed by the
  // user becomes the leading value, and the percentage follows it.
  if (!mmInEditTakhSpin) {
    if (!FLoading) {
      FTakhfifByAmount = true;
      FDocModified = true;
    }
    PercentFromAmount(txtRO1, seTakhfif, ItemsSum());
  }
  CalcAll();
}

void TfrmTessorMain::txtRO3Change(TObject*) {
  if (!mmInEditTakhSpin) {
    if (!FLoading) {
      FMalyatByAmount = true;
      FDocModified = true;
    }
    const Currency after = EditToCurrency(txtRO2, 0);
    // Capped before the percentage is derived: 500 typed over a base of 300 becomes 300 and shows
    // as 100 %.
    CapTypedAmount(txtRO3, after);
    PercentFromAmount(txtRO3, seMalyat, after);
  }
  CalcAll();
}

void TfrmTessorMain::txtRO4Change(TObject*) {
  // Levies have no percentage beside them, so a new amount just marks the invoice and enters the
  // grand total.
  if (!FLoading && !mmInEditTakhSpin) FDocModified = true;
  CalcAll();
}

// A typed amount above what it is taken from is that whole base (100 %), whenever the base
// drops below it: a discount above the sum, a tax above the sum after discount.
void TfrmTessorMain::CapTypedAmount(TEdit* Amount, Currency Base) {
  // A text that is no amount reads as 0, which lies above a negative base. The digits test keeps
  // such a text as it was typed.
  if (EditToCurrency(Amount, 0) <= Base || !IsAllDigits(Amount->Text())) return;
  // The change handlers then take the new text as computed and do not derive the percentage a
  // second time; the by-amount flag stays as it is.
  TRestoreValue<bool> spin(mmInEditTakhSpin, true);
  // A negative base allows no amount at all, so the box gets zero.
  Amount->SetText(CurrToStr(Base.Value < 0 ? Currency() : Base));
}

void TfrmTessorMain::CalcAll() {
  // The steps below write to controls whose change events lead back here; those calls end at the
  // flag. The pointer test covers events that arrive before FormCreate has bound the grid.
  if (FInCalcAll || !Gride1) return;
  TRestoreValue<bool> busy(FInCalcAll, true);
  // The number of item rows and the index of the totals row: RowCount 5 gives 3 and 4.
  const Integer n = Gride1->RowCount() - 2, t = Gride1->RowCount() - 1;
  if (t < 1) return;
  const bool autoMulti = Action(u"actAutoMulti")->Checked();

  // 1, 2. Line totals and the totals row, from what the cells hold: a row with an amount that
  // is not a number is marked and counts in no sum.
  const Currency s = ApplyItemTotals(autoMulti);
  // The number column of the totals row shows how many item rows there are.
  Gride1->SetCells(0, t, IntToStr(n));
  Gride1->SetCells(1, t, TotalsCaption);

  // 3. Discount: from the percentage, or the typed amount (never more than the sum).
  if (!FTakhfifByAmount) {
    DiscountFromPercent();
  } else {
    // The sum may have dropped since the amount was typed, for instance after a deleted row, so
    // the cap is applied again before the percentage is derived.
    CapTypedAmount(txtRO1, s);
    PercentFromAmount(txtRO1, seTakhfif, s);
  }
  // 4. After discount.
  const Currency d = EditToCurrency(txtRO1, 0);
  // Written before the tax step, because TaxFromPercent and the grand total read this amount back
  // from the box.
  txtRO2->SetText(CurrToStr(Currency::FromRaw(s.Value - d.Value)));
  // 5. Tax, the same way.
  const Currency after = EditToCurrency(txtRO2, 0);
  if (!FMalyatByAmount) {
    TaxFromPercent();
  } else {
    CapTypedAmount(txtRO3, after);
    PercentFromAmount(txtRO3, seMalyat, after);
  }
  // 6. Grand total.
  Int64 g = 0;
  bool overflow = false;
  for (TEdit* e : {txtRO2, txtRO3, txtRO4}) {
    const Currency v = EditToCurrency(e, 0);
    // Reports an addition that leaves the 64-bit range. What g then holds is not a usable sum, so
    // the grand total becomes 0 below.
    if (__builtin_add_overflow(g, v.Value, &g)) {
      overflow = true;
      // Has to follow EditToCurrency, which has just given the box the colour of a valid amount.
      e->SetColor(InvalidAmountColor);
    }
  }
  const Currency G = Currency::FromRaw(overflow ? 0 : g);
  // 7, 8. The grand total in digits and in words.
  lblSamAll->SetCaption(FormatCurr(u",0", G));
  // The words need a whole number without sign: a raw value of 12505000 gives 1250.
  const Int64 whole = (G.Value < 0 ? -G.Value : G.Value) / 10000;
  String words;
  try {
    words = NumberToWords(IntToStr(whole));
  } catch (const EConvertError&) {
    // A number that cannot be put into words must not stop the calculation, so a dash stands in
    // for them.
    words = u"-";
  }
  lblSamAllStr->SetCaption(words + u" " + cmbPriceUnit->Text());
  // 9. Ribbon caption.
  UpdateRibbonCaption();
  // 10. Row headers.
  TStringList headers;
  // The first entry belongs to the header row, and the numbers follow for rows 1 to n. The list
  // ends before the totals row, whose count was written above.
  headers.Add(u"ردیف");
  for (Integer r = 1; r <= n; ++r) headers.Add(IntToStr(r));
  Gride1->SetRowHeaders(&headers);
}

void TfrmTessorMain::UpdateRibbonCaption() {
  rbn1->SetCaption(TessorRibbonCaption(FCurrentFileName));
}

// ---------------------------------------------------------------------------------------------
// Save and open

TTessorDocument TfrmTessorMain::DocumentFromWindow() {
  // Amounts are taken as the texts in the boxes, not as converted values. The sums are left out,
  // since CalcAll works them out again from the rows.
  TTessorDocument d;
  d.CustName = txtCustName->Text();
  d.CustBCode = txtCustBCode->Text();
  d.CustAdr = txtCustAdr->Text();
  d.CustPCode = txtCustPCode->Text();
  d.CustTell = txtCustTell->Text();
  d.Number = txtNumber->Text();
  d.Date = txtDate->Date();
  d.Takhfif = seTakhfif->Text();
  d.Malyat = seMalyat->Text();
  // A typed amount is kept as typed; its whole percentage stays beside it for older readers.
  if (FTakhfifByAmount) d.TakhfifAmount = txtRO1->Text();
  if (FMalyatByAmount) d.MalyatAmount = txtRO3->Text();
  d.Levies = txtRO4->Text();
  d.Note = memNote->Text();
  // The rows between header and totals. The column order must match DocumentToWindow, which puts
  // the same five fields back into columns 1 to 5.
  for (Integer r = 1; r <= Gride1->RowCount() - 2; ++r)
    d.Items.push_back({Gride1->Cells(1, r), Gride1->Cells(2, r), Gride1->Cells(3, r), Gride1->Cells(4, r),
                       Gride1->Cells(5, r)});
  return d;
}

void TfrmTessorMain::DocumentToWindow(const TTessorDocument& Source) {
  // A working copy, because the converted texts are written back into its fields and Source must
  // stay as it is.
  TTessorDocument Doc = Source;
  for (String* s : {&Doc.CustName, &Doc.CustBCode, &Doc.CustAdr, &Doc.CustPCode, &Doc.CustTell, &Doc.Number,
                    &Doc.Note})
    *s = PersianYeh(*s);
  for (TTessorItem& it : Doc.Items)
    for (String* s : {&it.Description, &it.Quantity, &it.Price, &it.Total, &it.Remarks}) *s = PersianYeh(*s);
  {
    TRestoreValue<bool> loading(FLoading, true);
    txtNumber->SetText(Doc.Number);
    txtDate->SetDate(Doc.Date);
    txtCustName->SetText(Doc.CustName);
    txtCustBCode->SetText(Doc.CustBCode);
    txtCustPCode->SetText(Doc.CustPCode);
    txtCustTell->SetText(Doc.CustTell);
    txtCustAdr->SetText(Doc.CustAdr);
    memNote->SetText(Doc.Note);
    {
      Gride1->BeginUpdate();
      TScopeExit endUpdate([this] { Gride1->EndUpdate(); });
      // Two rows more than items, for header and totals: 3 items make 5 rows.
      Gride1->SetRowCount(Integer(Doc.Items.size()) + 2);
      for (size_t i = 0; i < Doc.Items.size(); ++i) {
        const Integer r = Integer(i) + 1;
        const TTessorItem& it = Doc.Items[i];
        Gride1->SetCells(1, r, it.Description);
        Gride1->SetCells(2, r, it.Quantity);
        Gride1->SetCells(3, r, it.Price);
        Gride1->SetCells(4, r, it.Total);
        Gride1->SetCells(5, r, it.Remarks);
      }
    }
    Gride1->ClearModifiedRows();
    txtRO4->SetText(Doc.Levies);
    // Cleared first, because setting the texts below runs CalcAll, which would take the previous
    // invoice's amounts for typed ones.
    FTakhfifByAmount = false;
    FMalyatByAmount = false;
    // The percentages go in before the typed amounts, as their change handlers clear the by-amount
    // flags.
    seTakhfif->SetText(Doc.Takhfif);
    seMalyat->SetText(Doc.Malyat);
    FTakhfifByAmount = false;
    FMalyatByAmount = false;
    // Amounts typed when the invoice was saved stand as typed again.
    if (!Doc.TakhfifAmount.empty()) {
      // Set by hand and before the text: txtRO1Change does not set it while loading, and CalcAll
      // would then replace the saved amount with one computed from the percentage.
      FTakhfifByAmount = true;
      txtRO1->SetText(Doc.TakhfifAmount);
    }
    if (!Doc.MalyatAmount.empty()) {
      // The discount is in place by now. It has to be, because txtRO3Change caps the tax at the
      // sum after discount.
      FMalyatByAmount = true;
      txtRO3->SetText(Doc.MalyatAmount);
    }
  }
  CalcAll();
  EndItemEdit(false);
}

// True only when the file has been written. A refused date, a cancelled dialog, a declined
// replacement and a failed write all give false, and CheckSavedDoc then keeps the invoice in the
// window.
bool TfrmTessorMain::SaveTessor(bool SaveAs) {
  // A wrong date typed and not yet left is refused here too, never written.
  if (!txtDate->CheckTypedDate()) return false;
  dlgSave->SetFilter(TessorFilter);
  dlgSave->SetFileName(ProposedTessorFileName(txtDate->Date(), txtCustName->Text()));
  String name;
  // A current name shorter than three characters counts as no name, so a new invoice gets the
  // dialog on a plain save too.
  if (SaveAs || FCurrentFileName.size() < 3) {
    if (!dlgSave->Execute()) return false;
    name = dlgSave->FileName();
    // The dialog asked about replacing the name it was given; the extension added here may
    // name another file that exists.
    const String full = TessorFileNameWithExt(name);
    if (full != name && FileExists(full) &&
        MessageBox(full + u"\nاین پرونده از پیش هست. جایگزین شود؟", Application->Title(),
                   MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_RTLREADING | MB_RIGHT) != IDYES)
      return false;
  } else {
    name = FCurrentFileName;
  }
  name = TessorFileNameWithExt(name);
  std::vector<String> cut;
  // Taken once and used for both the writing and the warning, so the notices speak of the values
  // that were written.
  const TTessorDocument doc = DocumentFromWindow();
  try {
    cut = WriteTessorFile(name, doc);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    MessageBox(TessorSaveErrorText(name, TessorSaveProblem(name, e), e.Message()), Application->Title(),
               MB_OK | MB_ICONERROR | MB_RTLREADING | MB_RIGHT);
    // The file name and the modified flag are still untouched, so the user can try again and is
    // asked before the invoice goes.
    return false;
  }
  FCurrentFileName = name;
  FDocModified = false;
  SetCaption(TessorWindowCaption(name));
  UpdateRibbonCaption();
  // Stored after the write, so that the number of a saved invoice is the one ClearInvoice counts
  // on from.
  StoreSettings(PropertyActive, true);
  AddtoRecent(name);
  // Comes when the save is complete in every other respect, since it may open a box that waits for
  // an answer.
  WarnNotKept(cut, doc);
  return true;
}

namespace {

bool DocumentHasNonLatinDigits(const TTessorDocument& D) {
  for (const String* s : {&D.CustName, &D.CustBCode, &D.CustAdr, &D.CustPCode, &D.CustTell, &D.Number, &D.Note})
    if (HasNonLatinDigits(*s)) return true;
  // Quantity, price and total are not searched, as the notice speaks of digits in texts.
  for (const TTessorItem& it : D.Items)
    for (const String* s : {&it.Description, &it.Remarks})
      if (HasNonLatinDigits(*s)) return true;
  return false;
}

}  // namespace

void TfrmTessorMain::WarnNotKept(const std::vector<String>& Cut, const TTessorDocument& Doc) {
  // What the file has no place for is said once per invoice; cut values at every save.
  String notes;
  const String title = cmbTittle->Text();
  if (title != DefaultInvoiceTitle && !FTitleNoticeShown) {
    // Noted before the message is put together, so the next save of this invoice does not repeat
    // it; ClearInvoice resets it.
    FTitleNoticeShown = true;
    notes += u"\n- عنوان «" + title + u"» در پرونده نگه داشته نمی‌شود؛ تسور با عنوان «" + DefaultInvoiceTitle +
             u"» باز می‌شود.";
  }
  if (DocumentHasNonLatinDigits(Doc) && !FDigitsNoticeShown) {
    FDigitsNoticeShown = true;
    notes += u"\n- رقم‌های فارسی در متن‌ها با رقم‌های لاتین نوشته می‌شوند.";
  }
  if (Cut.empty() && notes.empty()) return;
  String text = u"تسور ذخیره شد، اما";
  if (!Cut.empty()) {
    text += u" این موارد بلندتر از جای خود در فایل بودند و کوتاه شدند (یا یک «,» در آنها هنگام فراخوانی جابجا می شود):";
    for (const String& c : Cut) text += u"\n- " + CutFieldCaption(c);
    // The linking word is needed just when cut values and notices appear in the same message.
    if (!notes.empty()) text += u"\nهمچنین:";
  } else {
    text += u" این موارد در پرونده همان‌گونه که در پنجره است نمی‌ماند:";
  }
  text += notes;
  MessageBox(text, Application->Title(), MB_OK | MB_ICONWARNING | MB_RTLREADING | MB_RIGHT);
}

// True only when the file's invoice is in the window. FormCreate relies on this to begin a new
// invoice when the start-up file could not be opened.
bool TfrmTessorMain::OpenTessor(const String& FileName) {
  if (!CheckSavedDoc()) return false;
  String name = FileName;
  if (name.empty()) {
    dlgOpen->SetFilter(TessorFilter);
    if (!dlgOpen->Execute()) return false;
    name = dlgOpen->FileName();
    if (!FileExists(name)) return false;
  }
  // The file is read whole before the window changes: a failure leaves the invoice as it was.
  TTessorDocument doc = DocumentFromWindow();
  // The document starts with the window's own values, so a field the reader leaves untouched keeps
  // them. The rows are emptied so that none of the present ones can mix with the file's.
  doc.Items.clear();
  try {
    ReadTessorFile(name, doc);
  } catch (const EAbort&) {
    throw;
  } catch (const Exception& e) {
    MessageBox(TessorOpenErrorText(name, TessorOpenProblem(name, e), e.Message()), Application->Title(),
               MB_OK | MB_ICONERROR | MB_RTLREADING | MB_RIGHT);
    return false;
  }
  // The new-invoice steps (the question was asked once, above), then the file's values.
  FDocModified = false;
  // Clears the undo steps, flags and notices of the old invoice first; the number it proposes is
  // then replaced by the one from the file.
  ClearInvoice();
  DocumentToWindow(doc);
  // Set after ClearInvoice, which empties it. The full path keeps a later save on the same file
  // even if the current directory changes.
  FCurrentFileName = ExpandFileName(name);
  SetCaption(TessorWindowCaption(FCurrentFileName));
  FDocModified = false;
  AddtoRecent(FCurrentFileName);
  // Needed once more although DocumentToWindow has calculated: the ribbon caption is built there
  // from the file name, which is known just now.
  CalcAll();
  return true;
}

// ---------------------------------------------------------------------------------------------

void InitTessorWindowsUnit() {
  // The registrations have to be made before a window is created, because its description refers
  // to classes, properties and handlers by name.
  InitCalendarControlsUnit();
  RegisterClassProps<TZVPictures>([](TPropRegistrar<TZVPictures>& r) {
    r.Property(u"PicEnter", &TZVPictures::PicEnter, &TZVPictures::SetPicEnter);
    r.Property(u"PicClicked1", &TZVPictures::PicClicked1, &TZVPictures::SetPicClicked1);
    r.Property(u"PicClicked2", &TZVPictures::PicClicked2, &TZVPictures::SetPicClicked2);
    r.Property(u"PicDown", &TZVPictures::PicDown, &TZVPictures::SetPicDown);
  });
  RegisterClassProps<TZVImageBtn>([](TPropRegistrar<TZVImageBtn>& r) {
    r.Property(u"Picture", &TZVImageBtn::NormalPicture, &TZVImageBtn::SetNormalPicture);
    r.Property(u"Pictures", &TZVImageBtn::Pictures, &TZVImageBtn::SetPictures);
    r.Property(u"State", &TZVImageBtn::State, &TZVImageBtn::SetState).Default(stDefault);
    r.Property(u"HintColor", &TZVImageBtn::HintColor, &TZVImageBtn::SetHintColor).Type(ColorTypeInfo()).Default(clInfoBk);
    r.Property(u"OnMouseEnter", &TZVImageBtn::OnMouseEnterEx, &TZVImageBtn::OnMouseEnterEx);
    r.Property(u"OnMouseLeave", &TZVImageBtn::OnMouseLeaveEx, &TZVImageBtn::OnMouseLeaveEx);
    r.Property(u"OnStateChanged", &TZVImageBtn::OnStateChanged, &TZVImageBtn::OnStateChanged);
  });
  RegisterClassProps<TfrmAbout>([](TPropRegistrar<TfrmAbout>& r) {
    r.Method(u"btnOKClick", &TfrmAbout::btnOKClick);
    r.Method(u"LinkClick", &TfrmAbout::LinkClick);
  });
  RegisterClassProps<TfrmBank>([](TPropRegistrar<TfrmBank>& r) {
    r.Method(u"FormCreate", &TfrmBank::FormCreate);
    r.Method(u"PageSelChange", &TfrmBank::PageSelChange);
    r.Method(u"edtSearchChange", &TfrmBank::edtSearchChange);
    r.Method(u"pnlSearchClick", &TfrmBank::pnlSearchClick);
    r.Method(u"lv1SelectItem", &TfrmBank::lv1SelectItem);
    r.Method(u"EditsChange", &TfrmBank::EditsChange);
    r.Method(u"btnNewClick", &TfrmBank::btnNewClick);
    r.Method(u"btnADDClick", &TfrmBank::btnADDClick);
    r.Method(u"btnDeleteClick", &TfrmBank::btnDeleteClick);
    r.Method(u"tmrSUMTimer", &TfrmBank::tmrSUMTimer);
    r.Method(u"btn1Click", &TfrmBank::btn1Click);
    r.Method(u"btnBackClick", &TfrmBank::btnBackClick);
  });
  using M = TfrmTessorMain;
  // The text is the name the description uses and the pointer is the method that answers. When a
  // handler is renamed, the text must stay in step with the description, or the event is no longer
  // connected.
  RegisterClassProps<M>([](TPropRegistrar<M>& r) {
    r.Method(u"FormCreate", &M::FormCreate);
    r.Method(u"FormCloseQuery", &M::FormCloseQuery);
    r.Method(u"acNewExecute", &M::acNewExecute);
    r.Method(u"acOpenExecute", &M::acOpenExecute);
    r.Method(u"acSaveExecute", &M::acSaveExecute);
    r.Method(u"acSaveAsExecute", &M::acSaveAsExecute);
    r.Method(u"acExitExecute", &M::acExitExecute);
    r.Method(u"actBankExecute", &M::actBankExecute);
    r.Method(u"actPageExecute", &M::actPageExecute);
    r.Method(u"actAutoCorrectExecute", &M::actAutoCorrectExecute);
    r.Method(u"actSettingExecute", &M::actSettingExecute);
    r.Method(u"actAboutExecute", &M::actAboutExecute);
    r.Method(u"actHelpExecute", &M::actHelpExecute);
    r.Method(u"cmbPriceUnitExit", &M::cmbPriceUnitExit);
    r.Method(u"cmbPriceUnitChange", &M::cmbPriceUnitChange);
    r.Method(u"btn1Click", &M::btn1Click);
    r.Method(u"btnimgArmClick", &M::btnimgArmClick);
    r.Method(u"pnl1Click", &M::pnl1Click);
    r.Method(u"pnl2Click", &M::pnl2Click);
    r.Method(u"statButtomMouseUp", &M::statButtomMouseUp);
    r.Method(u"tmrTimeTimer", &M::tmrTimeTimer);
    r.Method(u"tsMainChange", &M::tsMainChange);
    r.Method(u"Notebook1PageChanged", &M::Notebook1PageChanged);
    r.Method(u"DocChange", &M::DocChange);
    r.Method(u"seTakhfifChange", &M::seTakhfifChange);
    r.Method(u"seMalyatChange", &M::seMalyatChange);
    r.Method(u"txtRO1Change", &M::txtRO1Change);
    r.Method(u"txtRO3Change", &M::txtRO3Change);
    r.Method(u"txtRO4Change", &M::txtRO4Change);
    r.Method(u"Gride1RowMoved", &M::Gride1RowMoved);
    r.Method(u"Gride1RowUpdate", &M::Gride1RowUpdate);
    r.Method(u"Gride1CellsChanged", &M::Gride1CellsChanged);
    r.Method(u"Gride1ClickCell", &M::Gride1ClickCell);
    r.Method(u"Gride1CanEditCell", &M::Gride1CanEditCell);
    r.Method(u"Gride1EditChange", &M::Gride1EditChange);
    r.Method(u"mnuAddRowClick", &M::mnuAddRowClick);
    r.Method(u"mnuSelectAllClick", &M::mnuSelectAllClick);
    r.Method(u"mnuDeleteClick", &M::mnuDeleteClick);
    r.Method(u"acPreviewExecute", &M::acPreviewExecute);
    r.Method(u"acExitPreviewExecute", &M::acExitPreviewExecute);
    r.Method(u"acPrintExecute", &M::acPrintExecute);
    r.Method(u"actPDFExecute", &M::actPDFExecute);
    r.Method(u"actHTMLExecute", &M::actHTMLExecute);
    r.Method(u"actXLSExecute", &M::actXLSExecute);
    r.Method(u"actDOCExecute", &M::actDOCExecute);
    r.Method(u"actJPGExecute", &M::actJPGExecute);
    r.Method(u"actGIFExecute", &M::actGIFExecute);
    r.Method(u"actBMPExecute", &M::actBMPExecute);
    r.Method(u"acZoomInExecute", &M::acZoomInExecute);
    r.Method(u"acZoomOutExecute", &M::acZoomOutExecute);
    r.Method(u"acSWidthExecute", &M::acSWidthExecute);
    r.Method(u"acSHeightExecute", &M::acSHeightExecute);
    r.Method(u"cbb1Change", &M::cbb1Change);
    r.Method(u"cbb1Click", &M::cbb1Click);
    r.Method(u"acFindExecute", &M::acFindExecute);
    r.Method(u"acFindNextExecute", &M::acFindNextExecute);
    r.Method(u"acPageFirstExecute", &M::acPageFirstExecute);
    r.Method(u"acPagePrvExecute", &M::acPagePrvExecute);
    r.Method(u"acPageNextExecute", &M::acPageNextExecute);
    r.Method(u"acPageLastExecute", &M::acPageLastExecute);
  });
  // The window's data set streams in from its description.
  RegisterClass(TfrxUserDataSet::StaticClass());
  // Makes the classes known by name, so that objects of them can be created from a description.
  RegisterClasses({TZVPictures::StaticClass(), TZVImageBtn::StaticClass(), TfrmAbout::StaticClass(),
                   TfrmBank::StaticClass(), TfrmTessorMain::StaticClass()});
}
