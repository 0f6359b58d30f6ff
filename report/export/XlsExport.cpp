// TfrxXLSExport: settings, the export's steps (Start, pages, objects, Finish), the two
// transfers of the matrix to the workbook and the conversions they use.
#include "report/export/XlsExport.h"

#include <algorithm>
#include <exception>
#include <numeric>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"
#include "platform/os/AutomationServers.h"
#include "platform/os/ShellOpen.h"
#include "platform/os/SpreadsheetServer.h"
#include "platform/os/Workbook.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/DialogTexts.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "report/engine/ExportDriver.h"
#include "report/engine/ProgressWindow.h"
#include "report/export/BitmapLimits.h"
#include "report/export/ExportMatrix.h"
#include "report/export/XlsAutomation.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportServices.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/base/StringTable.h"

TESSOR_IMPLEMENT_CLASS(TfrxXLSExport, TfrxCustomExportFilter)

namespace {

// Why a report does not fit a worksheet: Needed columns (or rows) where it holds at most Most.
String SheetTooSmallText(Integer Needed, Integer Most, bool Rows) {
  if (PersianDialogs())
    return u"گزارش " + IntToStr(Needed) + (Rows ? u" سطر" : u" ستون") + u" لازم دارد و یک برگه بیش از " +
           IntToStr(Most) + (Rows ? u" سطر" : u" ستون") + u" ندارد. چیزی صادر نشد.";
  return u"The report needs " + IntToStr(Needed) + (Rows ? u" rows" : u" columns") + u"; a worksheet holds at most " +
         IntToStr(Most) + u". Nothing was exported.";
}

// What the spreadsheet application said of a failure, without the automation's own lines (its
// error code, source and help file): the description it gave, else the first line.
String AutomationFailureDetail(const String& Message) {
  static const String Label = u"Description ::";
  String detail = Message;
  if (const size_t at = Message.find(Label); at != String::npos) detail = Message.substr(at + Label.size());
  detail = detail.substr(0, std::min(detail.find(u'\r'), detail.find(u'\n')));
  return Trim(detail);
}

// The workbook File was not written, and why, on one line: the refusal of its file when the
// application passed one on (E), else what the application said, without the automation's own
// lines.
String WorkbookFailureText(const String& File, const Exception& E) {
  TFileError found;
  const bool refused = FindFileError(E.Message(), found);
  if (PersianDialogs()) {
    const String persian = refused ? PersianFileErrorReason(found.Reason) : String();
    return u"کارپوشه ذخیره نشد: " +
           (!persian.empty() ? persian
                             : IsolateLeftToRight(refused ? found.Reason : AutomationFailureDetail(E.Message())));
  }
  return u"The workbook \"" + File + u"\" was not saved: " +
         (refused ? found.Line : AutomationFailureDetail(E.Message()));
}

// Report pixels per point of row height, pixels per character of column width, and pixels per
// point of picture size.
constexpr Extended RowDivisor = 1.315;
constexpr Extended ColumnDivisor = 8;
constexpr Extended PictureDivisor = 1.38;
constexpr Extended PointsPerMillimetre = 72 / 25.4;
constexpr TColor WhiteColor = 0xFFFFFF;
constexpr TColor NoColor = 0x1FFFFFFF;

Integer FrameBits(const TfrxIEMStyle* Style) {
  Integer Bits = 0;
  if (Style->FrameTyp.Contains(ftLeft)) Bits |= 1;
  if (Style->FrameTyp.Contains(ftRight)) Bits |= 2;
  if (Style->FrameTyp.Contains(ftTop)) Bits |= 4;
  if (Style->FrameTyp.Contains(ftBottom)) Bits |= 8;
  return Bits;
}

std::string PngBytes(TGraphic* Graphic) {
  TPngImage Png;
  Png.Assign(Graphic);
  TMemoryStream M;
  Png.SaveToStream(&M);
  return std::string(static_cast<const char*>(M.Memory()), size_t(M.Size()));
}

// The metafile replayed at twice its size on white: the sheet shows it about at its own size,
// so the picture stays sharp when the sheet is zoomed or printed. A picture too large for that
// is replayed at its own size.
std::string MetafilePngBytes(TMetafile* Metafile, Integer& Width, Integer& Height) {
  const Integer Scale = ExportBitmapFits(Metafile->Width() * 2.0, Metafile->Height() * 2.0) ? 2 : 1;
  Width = Metafile->Width() * Scale;
  Height = Metafile->Height() * Scale;
  TBitmap Bitmap(Width, Height);
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.Canvas()->Brush()->SetColor(WhiteColor);
  Bitmap.Canvas()->FillRect(TRect(0, 0, Width, Height));
  Bitmap.Canvas()->StretchDraw(TRect(0, 0, Width, Height), Metafile);
  return PngBytes(&Bitmap);
}

// Calls Visit(object, column, row, dx, dy) once per object of the grid, at its first cell (1-based),
// row by row, ticking P per row and stopping when it is cancelled.
template <class F>
void VisitObjects(TfrxIEMatrix* M, TfrxProgress* P, F&& Visit) {
  std::vector<bool> Written(size_t(M->GetObjectsCount()), false);
  for (Integer p = 1; p < M->Height(); ++p) {
    if (P && P->Terminated()) break;
    for (Integer q = 1; q < M->Width(); ++q) {
      const Integer Index = M->GetCell(q - 1, p - 1);
      if (Index < 0 || Written[size_t(Index)]) continue;
      Written[size_t(Index)] = true;
      Integer x, y, dx, dy;
      M->GetObjectPos(Index, x, y, dx, dy);
      Visit(M->GetObjectById(Index), q, p, dx, dy);
    }
    if (P) P->Tick();
  }
}

String ReplaceAll(String S, const String& From, const String& To) {
  if (From.empty()) return S;
  for (size_t At = S.find(From); At != String::npos; At = S.find(From, At + To.size()))
    S.replace(At, From.size(), To);
  return S;
}

}  // namespace

TfrxXLSExport::TfrxXLSExport(TComponent* AOwner) : TfrxCustomExportFilter(AOwner) {
  SetFilterDesc(ResourceStringById(8009));
  SetDefaultExt(ResourceStringById(8010));
}

TfrxXLSExport::~TfrxXLSExport() = default;

String TfrxXLSExport::GetDescription() { return ResourceTable()->Get(u"XlsOLEexport"); }

// ---------------------------------------------------------------------------------------------
// Conversions

String TfrxXLSExport::CellText(const String& Text) {
  String S;
  S.reserve(Text.size());
  for (Char C : Text)
    if (C != u'\r') S.push_back(C);
  // Only the list's own last line end goes: empty last lines of the memo stay in the cell.
  if (!S.empty() && S.back() == u'\n') S.pop_back();
  return S;
}

Integer TfrxXLSExport::ExcelHAlignment(Integer Horizontal) {
  switch (Horizontal) {
    case 1: return SheetHAlignRight;
    case 2: return SheetHAlignCenter;
    case 3: return SheetHAlignJustify;
    default: return SheetHAlignLeft;
  }
}

Integer TfrxXLSExport::ExcelVAlignment(Integer Vertical) {
  switch (Vertical) {
    case 1: return SheetVAlignBottom;
    case 2: return SheetVAlignCenter;
    default: return SheetVAlignTop;
  }
}

String TfrxXLSExport::DisplayFormatToNumberFormat(const String& FormatStr, const String&,
                                                  const String& ThousandSeparator) {
  if (FormatStr.empty()) return String();
  Integer Decimals = 0;
  const size_t Dot = FormatStr.find(u'.');
  if (Dot != String::npos) Decimals = StrToIntDef(FormatStr.substr(Dot + 1, FormatStr.size() - Dot - 2), 0);
  Decimals = std::clamp<Integer>(Decimals, 0, 30);
  // A number format is written in the file's own syntax: "." and "," whatever the report's
  // separators; no decimal point without decimals.
  auto Fraction = [&](Char Digit) {
    return Decimals > 0 ? u"." + String(size_t(Decimals), Digit) : String();
  };
  switch (FormatStr.back()) {
    case u'd': return u"#" + Fraction(u'#');
    case u'f': return u"0" + Fraction(u'0');
    case u'm':
    case u'n': return (ThousandSeparator.empty() ? String(u"0") : String(u"#,##0")) + Fraction(u'0');
    default: return String();
  }
}

bool TfrxXLSExport::NumericTextToFloat(const String& Text, Extended& Value) {
  String S;
  bool Digits = false;
  for (Char C : Text) {
    if (C >= u'0' && C <= u'9') {
      S.push_back(C);
      Digits = true;
    } else if (C >= 0x06F0 && C <= 0x06F9) {
      S.push_back(Char(u'0' + (C - 0x06F0)));
      Digits = true;
    } else if (C >= 0x0660 && C <= 0x0669) {
      S.push_back(Char(u'0' + (C - 0x0660)));
      Digits = true;
    } else if (C == u'-') {
      S.push_back(C);
    } else if (C == u',' || C == u'.') {
      S.push_back(u'.');
    }
  }
  return Digits && TryStrToFloat(S, Value);
}

Extended TfrxXLSExport::RoundToQuarter(Extended Height) { return Round(Height * 4) / 4.0L; }

bool TfrxXLSExport::AmountTextToFloat(const String& Text, Extended& Value, Integer& Decimals) {
  size_t First = 0, Last = Text.size();
  while (First < Last && Text[First] == u' ') ++First;
  while (Last > First && Text[Last - 1] == u' ') --Last;
  auto DigitOf = [](Char C) -> Integer {
    if (C >= u'0' && C <= u'9') return C - u'0';
    if (C >= 0x06F0 && C <= 0x06F9) return C - 0x06F0;
    if (C >= 0x0660 && C <= 0x0669) return C - 0x0660;
    return -1;
  };
  String Plain;  // the number in ASCII, for the conversion
  size_t i = First;
  if (i < Last && Text[i] == u'-') {
    Plain.push_back(u'-');
    ++i;
  }
  // The integer part: groups of digits between thousands separators.
  std::vector<Integer> Groups;
  Integer Run = 0;
  bool LeadingZero = false;
  for (; i < Last; ++i) {
    const Char C = Text[i];
    const Integer D = DigitOf(C);
    if (D >= 0) {
      if (Run == 0 && Groups.empty() && D == 0) LeadingZero = true;
      Plain.push_back(Char(u'0' + D));
      ++Run;
    } else if (C == u',' || C == 0x066C) {
      if (Run == 0) return false;
      Groups.push_back(Run);
      Run = 0;
    } else {
      break;
    }
  }
  if (Run == 0) return false;
  Groups.push_back(Run);
  Decimals = 0;
  if (i < Last && (Text[i] == u'.' || Text[i] == 0x066B)) {
    Plain.push_back(u'.');
    for (++i; i < Last && DigitOf(Text[i]) >= 0; ++i) {
      Plain.push_back(Char(u'0' + DigitOf(Text[i])));
      ++Decimals;
    }
    if (Decimals == 0) return false;
  }
  if (i != Last) return false;
  const Integer IntegerDigits = std::accumulate(Groups.begin(), Groups.end(), Integer(0));
  // "0" and "0.5" are amounts; "05" and "0,500" are not.
  if (LeadingZero && IntegerDigits > 1) return false;
  if (Groups.size() > 1) {
    if (Groups.front() > 3) return false;
    for (size_t g = 1; g < Groups.size(); ++g)
      if (Groups[g] != 3) return false;
  } else if (Decimals == 0) {
    // Digits without grouping or decimals are a code, a number, a year or a telephone number,
    // however short: a text memo keeps them as text. The invoice groups its amounts.
    return false;
  }
  // Beyond 15 digits a sheet number no longer holds the amount exactly.
  if (IntegerDigits + Decimals > 15) return false;
  TFormatSettings Settings = FormatSettings;
  Settings.DecimalSeparator = u'.';
  Extended V = 0;
  if (!TryStrToFloat(Plain, V, Settings)) return false;
  Value = V;
  return true;
}

String TfrxXLSExport::AmountNumberFormat(Integer Decimals) {
  return Decimals > 0 ? u"#,##0." + String(size_t(Decimals), u'0') : String(u"#,##0");
}

// ---------------------------------------------------------------------------------------------
// The export

bool TfrxXLSExport::Start() {
  String F = FileName();
  if (SlaveExport()) {
    const String Ext = ResourceStringById(8010);
    if (Report() && !Report()->FileName().empty())
      F = ChangeFileExt(SystemTempFolder() + ExtractFileName(Report()->FileName()), Ext);
    else
      F = ChangeFileExt(NewTempFileName(), Ext);
  }
  if (F.empty()) return false;
  if (ExtractFilePath(F).empty() && !DefaultPath().empty()) F = IncludeTrailingPathDelimiter(DefaultPath()) + F;
  // The file is a workbook of the newer format whatever name was typed.
  if (SameText(ExtractFileExt(F), u".xls")) F = ChangeFileExt(F, u".xlsx");
  SetFileName(F);
  FFirstPage = true;
  FCutTexts = 0;
  FFirstCutCell.clear();
  FMatrix = std::make_unique<TfrxIEMatrix>();
  FMatrix->Report = Report();
  FMatrix->ShowProgress = ShowProgress();
  FMatrix->DotMatrix = Report() && Report()->DotMatrixReport();
  FMatrix->MaxCellHeight = 537.835;
  FMatrix->BackgroundImage = false;
  FMatrix->Background = FBackground && FEmptyLines;
  FMatrix->RichText = !FExportEMF;
  FMatrix->PlainRich = !FExportEMF;
  FMatrix->Inaccuracy = FWysiwyg ? 0.5 : 10;
  FMatrix->RotatedAsImage = false;
  FMatrix->DeleteHTMLTags = true;
  FMatrix->Printable = ExportNotPrintable();
  FMatrix->EmptyLines = FEmptyLines;
  FMatrix->EMFPictures = FExportEMF;
  return true;
}

Integer SheetPaperOfPage(const TfrxReportPage* Page) {
  const Integer Id = Page->PaperSize();
  if (Id != DMPAPER_USER && FindPaperSize(Id)) return Id;
  // Portrait sizes in tenths of a millimetre.
  const Extended W = std::min(Page->PaperWidth(), Page->PaperHeight()) * 10;
  const Extended H = std::max(Page->PaperWidth(), Page->PaperHeight()) * 10;
  Integer Best = 0;
  Extended BestArea = 0;
  for (const TPaperSize& P : PaperSizes()) {
    const Extended PW = std::min(P.Width, P.Height), PH = std::max(P.Width, P.Height);
    if (PW + 10 < W || PH + 10 < H) continue;
    if (Best == 0 || PW * PH < BestArea) {
      Best = P.Id;
      BestArea = PW * PH;
    }
  }
  return Best;
}

void TfrxXLSExport::StartPage(TfrxReportPage* Page, Integer) {
  if (!FFirstPage) return;
  // Margins in millimetres become points.
  FPageLeft = Page->LeftMargin() * PointsPerMillimetre;
  FPageTop = Page->TopMargin() * PointsPerMillimetre;
  FPageBottom = Page->BottomMargin() * PointsPerMillimetre;
  FPageRight = Page->RightMargin() * PointsPerMillimetre;
  FPageOrientation = Page->Orientation();
  FPagePaper = SheetPaperOfPage(Page);
  FFirstPage = false;
}

void TfrxXLSExport::ExportObject(TfrxComponent* Obj) {
  if (!FMatrix) return;
  // The sheet starts at the top of each page; the left margin stays.
  if (auto* Page = dynamic_cast<TfrxReportPage*>(Obj->Page())) Page->SetTop(FMatrix->Inaccuracy);
  auto* View = dynamic_cast<TfrxView*>(Obj);
  if (!View || View->Name() == u"_pagebackground") return;
  if (!ExportNotPrintable() && !View->Printable()) return;
  if (dynamic_cast<TfrxCustomMemoView*>(View) || FExportPictures) FMatrix->AddObject(View);
}

void TfrxXLSExport::FinishPage(TfrxReportPage* Page, Integer Index) {
  if (!FMatrix) return;
  FMatrix->AddPage(Page->Orientation(), Page->Width(), Page->Height(), Page->LeftMargin(), Page->TopMargin(),
                   Page->RightMargin(), Page->BottomMargin(), Page->MirrorMargins(), Index);
}

TfrxProgress* TfrxXLSExport::StartProgress(Integer Max, const String& Text) {
  if (!ShowProgress()) return nullptr;
  if (!FProgress) FProgress = std::make_unique<TfrxProgress>(nullptr);
  if (!FProgress->Terminated()) FProgress->Execute(Max, Text, true, true);
  return FProgress.get();
}

void TfrxXLSExport::Finish() {
  if (!FMatrix) return;
  TScopeExit Cleanup([this] {
    // On failure the object model is simply released: it lives in this process.
    FExcel.reset();
    FProgress.reset();
    FMatrix.reset();
    FEncoded.clear();
    ClearSpreadsheetPastePicture();
  });
  // Called from the driver's error handler too: a failed or cancelled export writes nothing.
  if (std::current_exception()) return;
  FMatrix->Prepare();
  const Integer Columns = std::max(0, FMatrix->Width() - 1), Rows = std::max(0, FMatrix->Height() - 1);
  if (Columns > XlsMaxColumns) throw Exception(SheetTooSmallText(Columns, XlsMaxColumns, false));
  if (Rows > XlsMaxRows) throw Exception(SheetTooSmallText(Rows, XlsMaxRows, true));
  FRightToLeft = GridReadsRightToLeft();
  try {
    FExcel = std::make_unique<TfrxExcel>();
    FExcel->OpenExcel();
    OleSet(OleGet(FExcel->Excel, u"ActiveWindow"), u"DisplayGridlines", FGridLines);
    if (FRightToLeft) OleSet(OleGet(FExcel->Excel, u"ActiveWindow"), u"DisplayRightToLeft", true);
    FPageBreakCounter = 0;
    FPictureCount = 0;
    FEncodedPictures = 0;
    FEncoded.clear();
    if (FFastExport) FastExportCells();
    else ExportCells();
    // A cancelled transfer is not a workbook of the report.
    if (FProgress && FProgress->Terminated()) throw EExportTerminated(String());
    FExcel->SetRange(1, 1, 1, 1);
    OleGet(FExcel->Range, u"Select");
    if (FOpenExcelAfterExport) FExcel->SetVisible(true);
  } catch (const EOleError& E) {
    throw Exception(WorkbookFailureText(ExpandFileName(FileName()), E));
  }
  Save();
}

void TfrxXLSExport::Save() {
  const String F = ExpandFileName(FileName());
  const Variant Missing;
  try {
    OleInvoke(FExcel->WorkBook, u"SaveAs", DISPATCH_METHOD,
              std::vector<Variant>{Variant(F), Variant(short(SheetFileFormatNative)), Missing, Missing, Missing,
                                   Missing, Variant(1), Missing, Missing, Missing});
  } catch (const Exception& E) {
    throw EFCreateError(WorkbookFailureText(F, E));
  }
  try {
    const Variant App = OleGet(FExcel->Excel, u"Application");
    OleSet(App, u"DisplayAlerts", true);
    OleSet(App, u"ScreenUpdating", true);
    OleGet(FExcel->Excel, u"Quit");
  } catch (const Exception&) {
    // The workbook is saved; the application's state no longer matters.
  }
  if (FOpenExcelAfterExport) ShellOpenDocument(F);
  // The workbook is written: what it could not hold is a note, not a failure. A caller that has
  // the errors raised to it (simReThrow) says the note itself (CutTextsNote).
  if (FCutTexts > 0 && (!Report() || Report()->EngineOptions()->NewSilentMode() == simMessageBoxes))
    MessageBox(CutTextsNote(), ResourceTable()->Get(u"mbInfo"), MB_OK | MB_ICONINFORMATION);
}

String TfrxXLSExport::CutTextsNote() const {
  if (FCutTexts == 0) return String();
  if (PersianDialogs())
    return u"کارپوشه ذخیره شد. " + IntToStr(FCutTexts) + u" متن بلندتر از " + IntToStr(TextLimit()) +
           u" نویسه بود و به همین اندازه کوتاه شد؛ نخستین آنها در خانه " + IsolateLeftToRight(FFirstCutCell) + u".";
  return IntToStr(FCutTexts) + u" texts longer than " + IntToStr(TextLimit()) +
         u" characters were cut to that length, the first in cell " + FFirstCutCell + u".";
}

// ---------------------------------------------------------------------------------------------
// Shared steps of the transfers

bool TfrxXLSExport::GridReadsRightToLeft() const {
  Integer Rtl = 0, Ltr = 0;
  for (Integer i = 0; i < FMatrix->GetObjectsCount(); ++i) {
    const TfrxIEMObject* Obj = FMatrix->GetObjectById(i);
    if (!Obj || !Obj->IsText || Obj->Memo()->Text().empty()) continue;
    ++(Obj->RTL ? Rtl : Ltr);
  }
  return Rtl > Ltr;
}

Integer TfrxXLSExport::SheetColumn(Integer q, Integer dx) const {
  if (!FRightToLeft) return q;
  const Integer Columns = std::max(1, FMatrix->Width() - 1);
  return Columns - (q + std::max(1, dx) - 1) + 1;
}

void TfrxXLSExport::ApplyPageBreaks(Integer Row) {
  // Edge Row is the first at or below a page's end; the row below it is that page's bottom gap,
  // so the next page starts one row further. No break follows the last page.
  if (!FPageBreaks || FPageBreakCounter >= FMatrix->GetPagesCount() - 1) return;
  if (FMatrix->GetCellYPos(Row) >= FMatrix->GetPageBreak(FPageBreakCounter)) {
    OleSet(OleGet(FExcel->WorkSheet, u"Rows", {Row + 2}), u"PageBreak", SheetPageBreakManual);
    ++FPageBreakCounter;
  }
}

void TfrxXLSExport::SizeColumns() {
  TfrxProgress* P = StartProgress(FMatrix->Width() - 1, ResourceTable()->Get(u"ProgressColumns"));
  for (Integer c = 1; c < FMatrix->Width(); ++c) {
    if (P && P->Terminated()) break;
    FExcel->SetColSize(SheetColumn(c, 1), (FMatrix->GetCellXPos(c) - FMatrix->GetCellXPos(c - 1)) / ColumnDivisor);
    if (P) P->Tick();
  }
}

void TfrxXLSExport::AddStyles(bool Fast) {
  TfrxProgress* P = StartProgress(FMatrix->GetStylesCount(), ResourceTable()->Get(u"ProgressStyles"));
  const Variant Styles = OleGet(FExcel->WorkBook, u"Styles");
  for (Integer i = 0; i < FMatrix->GetStylesCount(); ++i) {
    if (P && P->Terminated()) break;
    const TfrxIEMStyle* St = FMatrix->GetStyleById(i);
    const Variant Style = OleGet(Styles, u"Add", {u"S" + IntToStr(i)});
    const Variant Font = OleGet(Style, u"Font");
    const TFontStyles FS = St->Font->Style();
    OleSet(Font, u"Bold", FS.Contains(fsBold));
    OleSet(Font, u"Italic", FS.Contains(fsItalic));
    OleSet(Font, u"Underline", FS.Contains(fsUnderline));
    OleSet(Font, u"Name", St->Font->Name());
    OleSet(Font, u"Size", St->Font->Size());
    OleSet(Font, u"Color", Integer(ColorToRGB(St->Font->Color())));
    const bool Fill = Fast ? St->Color != WhiteColor && St->Color != NoColor : St->Color != NoColor;
    if (Fill) OleSet(OleGet(Style, u"Interior"), u"Color", Integer(ColorToRGB(St->Color)));
    if (Fast) {
      if (St->Rotation >= 1 && St->Rotation <= 90)
        OleSet(Style, u"Orientation", St->Rotation);
      else if (St->Rotation >= 270 && St->Rotation <= 359)
        OleSet(Style, u"Orientation", St->Rotation - 360);
    }
    OleSet(Style, u"VerticalAlignment", ExcelVAlignment(Integer(St->VAlign)));
    OleSet(Style, u"HorizontalAlignment", ExcelHAlignment(Integer(St->HAlign)));
    frxProcessMessages();
    if (P) P->Tick();
  }
}

Integer TfrxXLSExport::TextLimit() const {
  return FTruncateLongTexts ? std::min(TruncatedTextLength, SheetMaxTextLength) : SheetMaxTextLength;
}

String TfrxXLSExport::CutCellText(String Value, const String& Address) {
  if (Integer(Value.size()) > TextLimit()) {
    Value.resize(size_t(TextLimit()));
    if (FCutTexts++ == 0) FFirstCutCell = Address;
  }
  return Value;
}

Variant TfrxXLSExport::CellValue(TfrxIEMObject* Obj, const String& Address, String& NumberFormat) {
  NumberFormat.clear();
  String Value = CutCellText(CellText(Obj->Memo()->Text()), Address);
  TfrxFormat* Format = Obj->Style ? Obj->Style->DisplayFormat() : nullptr;
  const TfrxFormatKind Kind = Format ? Format->Kind() : fkText;
  if (FAsText) return Variant(u"'" + Value);
  if (Kind == fkText) {
    // The invoice hands its amounts over as grouped texts: in the sheet they are numbers, so
    // sums and other formulas over them work, shown with the same grouping.
    Extended Number = 0;
    Integer Decimals = 0;
    if (AmountTextToFloat(Value, Number, Decimals)) {
      NumberFormat = AmountNumberFormat(Decimals);
      return Variant(double(Number));
    }
    return Variant(u"'" + Value);
  }
  if (Kind == fkNumeric && !Value.empty()) {
    const String Thousand =
        Format->ThousandSeparator().empty() ? String(1, FormatSettings.ThousandSeparator) : Format->ThousandSeparator();
    const String Decimal =
        Format->DecimalSeparator().empty() ? String(1, FormatSettings.DecimalSeparator) : Format->DecimalSeparator();
    const String Clean = ReplaceAll(ReplaceAll(Value, Thousand, String()), Decimal, u".");
    Extended Number = 0;
    // A numeric memo that shows no number stays text instead of stopping the export.
    if (!NumericTextToFloat(Clean, Number)) return Variant(u"'" + Value);
    NumberFormat = DisplayFormatToNumberFormat(Format->FormatStr(), Decimal, Thousand);
    return Variant(double(Number));
  }
  return Variant(Value);
}

void TfrxXLSExport::PastePicture(TfrxIEMObject* Obj, Integer x, Integer y, Integer dx, Integer dy, bool Place) {
  if (Obj->IsText) return;
  TMetafile* Metafile = FExportEMF ? Obj->Metafile() : nullptr;
  TBitmap* Image = Obj->Image();
  const bool Recorded = Metafile && !Metafile->Empty() && Metafile->Width() >= 1 && Metafile->Height() >= 1;
  if (!Recorded && (!Image || Image->Width() < 1 || Image->Height() < 1)) return;
  // The picture's own bytes tell it again: the same drawing replays, and the same pixels
  // encode, to the same PNG.
  TMemoryStream Source;
  Source.WriteBuffer(Recorded ? "M" : "B", 1);
  if (Recorded)
    Metafile->SaveToStream(&Source);
  else
    Image->SaveToStream(&Source);
  const std::string_view Key(static_cast<const char*>(Source.Memory()), size_t(Source.Size()));
  auto Found = std::find_if(FEncoded.begin(), FEncoded.end(), [&](const TEncodedPicture& E) { return E.Source == Key; });
  if (Found == FEncoded.end()) {
    TEncodedPicture E;
    E.Source = std::string(Key);
    ++FEncodedPictures;
    if (Recorded) {
      E.Png = MetafilePngBytes(Metafile, E.Width, E.Height);
    } else {
      E.Png = PngBytes(Image);
      E.Width = Image->Width();
      E.Height = Image->Height();
    }
    constexpr size_t KeptPictures = 8;
    if (FEncoded.size() >= KeptPictures) FEncoded.pop_back();
    Found = FEncoded.insert(FEncoded.begin(), std::move(E));
  } else if (Found != FEncoded.begin()) {
    std::rotate(FEncoded.begin(), Found, Found + 1);
    Found = FEncoded.begin();
  }
  std::string Png = Found->Png;
  const Integer Width = Found->Width, Height = Found->Height;
  FExcel->SetRange(x, y, dx, dy);
  ++FPictureCount;
  // The picture goes through the process's own channel: the user's clipboard is not touched.
  SetSpreadsheetPastePicture(std::move(Png), Width, Height);
  OleGet(FExcel->Range, u"PasteSpecial", {Variant(), Variant(), Variant(), Variant()});
  const Variant Picture = OleGet(FExcel->WorkSheet, u"Pictures", {FPictureCount});
  if (Place) {
    OleSet(Picture, u"Left", OleGet(Picture, u"Left").AsDouble() + 1);
    OleSet(Picture, u"Top", OleGet(Picture, u"Top").AsDouble() + 1);
  }
  OleSet(Picture, u"Width", double(Obj->Width / PictureDivisor));
  OleSet(Picture, u"Height", double(Obj->Height / PictureDivisor));
}

// ---------------------------------------------------------------------------------------------
// The fast transfer

void TfrxXLSExport::FastExportCells() {
  FExcel->SetPageMargin(FPageLeft, FPageRight, FPageTop, FPageBottom, FPageOrientation);
  FExcel->SetPaperSize(FPagePaper);
  FExcel->FitToPageWidth();
  const Integer H = FMatrix->Height(), W = FMatrix->Width();
  TfrxProgress* P = StartProgress(H, ResourceTable()->Get(u"ProgressRows") + u" - 1");

  // Row heights, quantised to quarter points, as runs of equal rows.
  std::vector<double> Heights;
  std::vector<Integer> Uses;
  TfrxXlsRangeList RowList;
  Integer RunStart = 1, RunIndex = -1;
  auto CloseRun = [&](Integer Last, bool Final) {
    if (RunIndex < 0) return;
    String A = u"A" + IntToStr(RunStart);
    if (Last > RunStart || Final) A += u":A" + IntToStr(Last);
    RowList.push_back({A, RunIndex});
  };
  for (Integer r = 1; r < H; ++r) {
    if (P && P->Terminated()) break;
    ApplyPageBreaks(r);
    const double Height = double(RoundToQuarter((FMatrix->GetCellYPos(r) - FMatrix->GetCellYPos(r - 1)) / RowDivisor));
    auto It = std::find(Heights.begin(), Heights.end(), Height);
    const Integer Index = Integer(It - Heights.begin());
    if (It == Heights.end()) {
      Heights.push_back(Height);
      Uses.push_back(0);
    }
    ++Uses[size_t(Index)];
    if (Index != RunIndex) {
      CloseRun(r - 1, false);
      RunStart = r;
      RunIndex = Index;
    }
    if (P) P->Tick();
  }
  CloseRun(H - 1, true);
  std::stable_sort(RowList.begin(), RowList.end(),
                   [](const TfrxXlsRangeEntry& A, const TfrxXlsRangeEntry& B) { return A.Key < B.Key; });
  if (!Heights.empty()) {
    const Integer Common = Integer(std::max_element(Uses.begin(), Uses.end()) - Uses.begin());
    FExcel->ApplyRowHeights(RowList, Heights, P, H - 1, Common);
  }
  SizeColumns();
  AddStyles(true);

  P = StartProgress(H, ResourceTable()->Get(u"ProgressObjects"));
  const Integer Rows = std::max(1, H - 1), Cols = std::max(1, W - 1);
  Variant Values = VarArrayCreate({1, Rows, 1, Cols}, varVariant);
  TfrxXlsRangeList StyleList, MergeList, FrameList;
  TfrxXlsFormatList FormatList;
  VisitObjects(FMatrix.get(), P, [&](TfrxIEMObject* Obj, Integer GridColumn, Integer p, Integer dx, Integer dy) {
    const Integer q = SheetColumn(GridColumn, dx);
    const String Cell = TfrxExcel::CellName(q, p);
    const bool Spans = dx > 1 || dy > 1;
    const String Address = Spans ? Cell + u":" + TfrxExcel::CellName(q + dx - 1, p + dy - 1) : Cell;
    const Integer Bits = Obj->Style ? FrameBits(Obj->Style) : 0;
    if (FExportStyles) StyleList.push_back({Address, Obj->StyleIndex});
    if (FMergeCells && Spans) MergeList.push_back({Address, 0});
    if (FExportStyles && Bits) FrameList.push_back({Address, Bits});
    String NumberFormat;
    VarArrayPut(Values, CellValue(Obj, Cell, NumberFormat), {p, q});
    if (!NumberFormat.empty()) FormatList.push_back({NumberFormat, Cell});
    PastePicture(Obj, q, p, dx, dy, true);
  });
  auto ByKey = [](const TfrxXlsRangeEntry& A, const TfrxXlsRangeEntry& B) { return A.Key < B.Key; };
  std::stable_sort(StyleList.begin(), StyleList.end(), ByKey);
  std::stable_sort(FrameList.begin(), FrameList.end(), ByKey);
  if (FExportStyles) {
    FExcel->ApplyRangeGroups(StyleList, 0, P);
    FExcel->ApplyRangeGroups(FrameList, 1, P);
    FExcel->ApplyNumberFormats(FormatList, P);
  }
  if (FMergeCells) FExcel->ApplyRangeGroups(MergeList, 2, P);
  if (H > 1 && W > 1) {
    FExcel->SetRange(1, 1, Cols, Rows);
    OleSet(FExcel->Range, u"Value", Values);
  }
  OleSet(OleGet(FExcel->WorkSheet, u"Cells"), u"WrapText", true);
}

// ---------------------------------------------------------------------------------------------
// The cell-by-cell transfer

void TfrxXLSExport::ExportCells() {
  FExcel->SetPageMargin(FPageLeft, FPageRight, FPageTop, FPageBottom, FPageOrientation);
  FExcel->SetPaperSize(FPagePaper);
  FExcel->FitToPageWidth();
  const Integer H = FMatrix->Height(), W = FMatrix->Width();
  TfrxProgress* P = StartProgress(H - 1, ResourceTable()->Get(u"ProgressRows"));
  for (Integer r = 1; r < H; ++r) {
    if (P && P->Terminated()) break;
    FExcel->SetRowSize(r, (FMatrix->GetCellYPos(r) - FMatrix->GetCellYPos(r - 1)) / RowDivisor);
    ApplyPageBreaks(r);
    if (P) P->Tick();
  }
  SizeColumns();
  AddStyles(false);
  P = StartProgress(H, ResourceTable()->Get(u"ProgressObjects"));
  // The array covers the whole grid, and so does the range it goes to.
  const Integer Rows = std::max(1, H - 1), Cols = std::max(1, W - 1);
  // Values are typed as in the fast transfer, so digit codes keep their leading zeros as texts.
  Variant Values = VarArrayCreate({0, Rows - 1, 0, Cols - 1}, varVariant);
  TfrxXlsFormatList FormatList;
  VisitObjects(FMatrix.get(), P, [&](TfrxIEMObject* Obj, Integer GridColumn, Integer p, Integer dx, Integer dy) {
    const Integer q = SheetColumn(GridColumn, dx);
    FExcel->SetRange(q, p, dx, dy);
    if (!Obj->IsText) {
      PastePicture(Obj, q, p, dx, dy, false);
      return;
    }
    if (FExportStyles) OleSet(FExcel->Range, u"Style", u"S" + IntToStr(Obj->StyleIndex));
    if (FMergeCells && (dx > 1 || dy > 1)) FExcel->MergeCells();
    if (FExportStyles && Obj->Style) FExcel->SetCellFrame(FrameBits(Obj->Style));
    String NumberFormat;
    VarArrayPut(Values, CellValue(Obj, TfrxExcel::CellName(q, p), NumberFormat), {p - 1, q - 1});
    if (!NumberFormat.empty()) FormatList.push_back({NumberFormat, TfrxExcel::CellName(q, p)});
  });
  if (FExportStyles) FExcel->ApplyNumberFormats(FormatList, P);
  if (H > 1 && W > 1) {
    FExcel->SetRange(1, 1, Cols, Rows);
    OleSet(FExcel->Range, u"Value", Values);
  }
  OleSet(OleGet(FExcel->WorkSheet, u"Cells"), u"WrapText", true);
}

// ---------------------------------------------------------------------------------------------
// Registration

void InitXlsExportUnit() {
  // The server comes back after every Done, the class registration once.
  InitSpreadsheetServer();
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterClassProps<TfrxXLSExport>([](TPropRegistrar<TfrxXLSExport>& r) {
    using T = TfrxXLSExport;
    r.Property(u"ExportEMF", &T::ExportEMF, &T::SetExportEMF).Default(true);
    r.Property(u"ExportStyles", &T::ExportStyles, &T::SetExportStyles).Default(true);
    r.Property(u"ExportPictures", &T::ExportPictures, &T::SetExportPictures).Default(true);
    r.Property(u"MergeCells", &T::MergeCells, &T::SetMergeCells).Default(true);
    r.Property(u"OpenExcelAfterExport", &T::OpenExcelAfterExport, &T::SetOpenExcelAfterExport).Default(false);
    r.Property(u"Wysiwyg", &T::Wysiwyg, &T::SetWysiwyg).Default(true);
    r.Property(u"AsText", &T::AsText, &T::SetAsText).Default(false);
    r.Property(u"Background", &T::Background, &T::SetBackground).Default(true);
    r.Property(u"FastExport", &T::FastExport, &T::SetFastExport).Default(true);
    r.Property(u"PageBreaks", &T::PageBreaks, &T::SetPageBreaks).Default(true);
    r.Property(u"EmptyLines", &T::EmptyLines, &T::SetEmptyLines).Default(true);
    r.Property(u"TruncateLongTexts", &T::TruncateLongTexts, &T::SetTruncateLongTexts).Default(true);
    r.Property(u"GridLines", &T::GridLines, &T::SetGridLines).Default(true);
    r.Property(u"SuppressPageHeadersFooters", &T::SuppressPageHeadersFooters, &T::SetSuppressPageHeadersFooters)
        .Default(false);
  });
  RegisterClass(TfrxXLSExport::StaticClass());
}

void DoneXlsExportUnit() { DoneSpreadsheetServer(); }
