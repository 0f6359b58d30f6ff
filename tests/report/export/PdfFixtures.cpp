/*
 * Builds a small invoice report by hand, writes its bands into the report's preview store, exports
 * that store through the PDF filter, and measures the outcome as text, as raw content streams or
 * as pixels. The report's constructor creates one set of bands and memos; the two prepare methods
 * reuse those same objects, changing text and position before each one is added to the store.
 * Pages therefore have to be prepared before an export or a page rendering can show anything. The
 * comparison helpers keep no state and work on whatever strings and bitmaps they are given.
 */
#include "tests/report/export/PdfFixtures.h"

#include <cstdio>
#include <algorithm>
#include <fstream>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/controls/Forms.h"
#include "report/engine/ProgressWindow.h"
#include "report/export/ExportStrings.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/base/MemoText.h"
#include "report/model/base/StringTable.h"
#include "report/script/Grammars.h"
#include "tests/report/support/ReportUnits.h"

using namespace FrxAlign;

namespace PdfFixtures {

// The flag makes later calls return at once. The TInvoiceReport constructor calls this first, so
// only a test that works without that struct has to call it itself.
void EnsureUnits() {
  static bool done = false;
  if (done) return;
  done = true;
  EnsureReportUnits();
  // No engine: the pages are written by hand, as the store's own tests write them.
  InitExportStringsUnit();
  InitPdfExportUnit();
}

std::string Utf8(const String& S) { return UTF8Encode(S); }

// Prepare fills Desc from here with its running row number, so a test can rebuild the expected
// text of a row from the number alone.
String RowText(Integer Row) { return u"کالای شماره " + IntToStr(Row) + u" با کیفیت"; }

// Only Report is held by a smart pointer; every other object is made with its parent as
// constructor argument and kept as a plain pointer that nothing here deletes.
TInvoiceReport::TInvoiceReport() {
  EnsureUnits();
  Report = std::make_unique<TfrxReport>(nullptr);
  Report->EngineOptions()->SetNewSilentMode(simSilent);
  Page = new TfrxReportPage(Report.get());
  Page->SetName(u"Page1");
  Page->SetLeftMargin(10);
  Page->SetTopMargin(12);
  Page->SetRightMargin(10);
  Page->SetBottomMargin(10);
  Header = new TfrxPageHeader(Page);
  Header->SetName(u"PageHeader1");
  Header->SetBounds(0, 0, 718, 80);
  Title = new TfrxMemoView(Header);
  Title->SetName(u"Title");
  Title->SetBounds(418, 8, 300, 30);
  Title->SetText(u"فاکتور فروش کالا و خدمات");
  Title->Font()->SetName(u"Tahoma");
  Title->Font()->SetSize(14);
  Title->Font()->SetStyle(TFontStyles{fsBold});
  Title->SetRTLReading(true);
  Title->SetHAlign(haRight);
  Title->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  Title->SetColor(TColor(0xEEDDCC));
  Latin = new TfrxMemoView(Header);
  Latin->SetName(u"Latin");
  Latin->SetBounds(0, 8, 300, 20);
  Latin->SetText(u"Invoice No. 1403/125 - Quorvin");
  Latin->Font()->SetName(u"Arial");
  Latin->Font()->SetSize(10);
  Data = new TfrxMasterData(Page);
  Data->SetName(u"MasterData1");
  Data->SetBounds(0, 100, 718, 24);
  Desc = new TfrxMemoView(Data);
  Desc->SetName(u"Desc");
  Desc->SetBounds(318, 0, 400, 24);
  Desc->Font()->SetName(u"Tahoma");
  Desc->Font()->SetSize(10);
  Desc->SetRTLReading(true);
  Desc->SetHAlign(haRight);
  Desc->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  // The two memos tile the right of the band: Amount covers 118 to 318, Desc 318 to 718, the
  // band's full width.
  Amount = new TfrxMemoView(Data);
  Amount->SetName(u"Amount");
  Amount->SetBounds(118, 0, 200, 24);
  Amount->Font()->SetName(u"Tahoma");
  Amount->Font()->SetSize(10);
  Amount->SetHAlign(haCenter);
  Amount->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  Footer = new TfrxPageFooter(Page);
  Footer->SetName(u"PageFooter1");
  Footer->SetBounds(0, 900, 718, 20);
  PageNo = new TfrxMemoView(Footer);
  PageNo->SetName(u"PageNo");
  PageNo->SetBounds(600, 0, 118, 18);
  PageNo->Font()->SetName(u"Arial");
  PageNo->Font()->SetSize(9);
}

TInvoiceReport::~TInvoiceReport() = default;

// Call it before the pages are prepared, because the shapes reach them only as children of Header.
// They start at 40, just under Title, which ends at 38, and stay within the header's height of 80.
void TInvoiceReport::AddDecorations() {
  auto* line = new TfrxLineView(Header);
  line->SetName(u"Arrow");
  line->SetBounds(10, 50, 200, 0);
  line->SetArrowStart(true);
  line->SetArrowEnd(true);
  line->SetArrowSolid(true);
  line->Frame()->SetWidth(2);
  auto* ellipse = new TfrxShapeView(Header);
  ellipse->SetName(u"Ellipse");
  ellipse->SetShape(skEllipse);
  ellipse->SetBounds(230, 40, 60, 30);
  ellipse->SetColor(TColor(0x66CCFF));
  auto* rr = new TfrxShapeView(Header);
  rr->SetName(u"Round");
  rr->SetShape(skRoundRectangle);
  rr->SetBounds(300, 40, 80, 30);
  auto* boxed = new TfrxMemoView(Header);
  boxed->SetName(u"Boxed");
  boxed->SetBounds(400, 44, 150, 30);
  boxed->SetText(u"مبلغ کل 1,250,000 ریال");
  boxed->Font()->SetName(u"Tahoma");
  boxed->Font()->SetSize(10);
  boxed->SetRTLReading(true);
  boxed->SetHAlign(haCenter);
  boxed->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  boxed->Frame()->SetStyle(fsDash);
  boxed->Frame()->SetDropShadow(true);
}

TfrxPreviewPages* TInvoiceReport::Pages() const { return static_cast<TfrxPreviewPages*>(Report->PreviewPages()); }

// Row numbers run on across pages: with 2 pages of 30 rows the second page starts at row 31. The
// amount is the row times 1250, so row 3 shows 3,750.
void TInvoiceReport::Prepare(Integer PageCount, Integer Rows) {
  TfrxPreviewPages* pages = Pages();
  pages->Initialize();
  pages->AddSourcePage(Page);
  pages->BeginPass();
  Integer row = 0;
  for (Integer p = 0; p < PageCount; ++p) {
    pages->AddPage(Page);
    Header->SetTop(0);
    pages->AddObject(Header);
    for (Integer k = 0; k < Rows; ++k) {
      ++row;
      // Rows are as high as the step of 24, so they touch. 35 rows end at 940; a 36th would end at
      // 964 and run into the footer at 960, which nothing here checks.
      Data->SetTop(100 + 24 * k);
      Desc->SetText(RowText(row));
      Amount->SetText(FormatFloat(u"#,##0", row * 1250.0));
      pages->AddObject(Data);
    }
    Footer->SetTop(960);
    PageNo->SetText(u"Page " + IntToStr(p + 1));
    pages->AddObject(Footer);
  }
  pages->Finish();
}

// With 40 lines this writes two pages, of 36 and 4 rows; an empty list writes none. The new bounds
// of Desc and the hidden Amount stay that way, so a later Prepare on the same report would show no
// amounts.
void TInvoiceReport::PrepareLines(const std::vector<String>& Lines, TfrxHAlign Align) {
  // Desc now spans 18 to 718, over the place of Amount, which is why Amount is emptied and hidden
  // below.
  Desc->SetBounds(18, 0, 700, 24);
  Desc->SetHAlign(Align);
  Amount->SetText(u"");
  Amount->SetVisible(false);
  TfrxPreviewPages* pages = Pages();
  pages->Initialize();
  pages->AddSourcePage(Page);
  pages->BeginPass();
  const size_t perPage = 36;
  for (size_t from = 0, page = 0; from < Lines.size(); from += perPage, ++page) {
    pages->AddPage(Page);
    Header->SetTop(0);
    pages->AddObject(Header);
    for (size_t k = from; k < std::min(Lines.size(), from + perPage); ++k) {
      Data->SetTop(100 + 24 * Extended(k - from));
      Desc->SetText(Lines[k]);
      pages->AddObject(Data);
    }
    // A full page's last row starts at 100 + 24 * 35 = 940 and ends at 964, so the footer sits
    // lower than in Prepare.
    Footer->SetTop(1000);
    PageNo->SetText(u"Page " + IntToStr(Integer(page) + 1));
    pages->AddObject(Footer);
  }
  pages->Finish();
}

namespace {
const std::string ReadersFolder = std::string(TESSOR_SOURCE_DIR) + "/tests/report/export/measure";
}

bool PdfiumInstalled() {
  return TestSupport::MissingTools({"node"}).empty() &&
         std::filesystem::exists(ReadersFolder + "/node_modules/@hyzyla/pdfium/package.json");
}

// The command changes directory so that the script is found by its bare name; Path must therefore
// be absolute. Error output is dropped and the exit code is not reported, so a failed read shows
// up only as missing text.
std::string PdfiumText(const std::string& Path) {
  if (!PdfiumInstalled()) return std::string();
  return RunTool("cd '" + ReadersFolder + "' && node pdfium_text.mjs '" + Path + "' 2>/dev/null");
}

// Keeps a single row of the distance table and overwrites it for each unit of A. For "ab" against
// "b" the row goes from 0,1 to 1,1 to 2,1, giving 1. A surrogate pair counts as two units.
size_t EditDistance(const String& A, const String& B) {
  std::vector<size_t> row(B.size() + 1);
  for (size_t j = 0; j <= B.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= A.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= B.size(); ++j) {
      // Saved before the cell is overwritten, since the next column needs the old value as its
      // diagonal.
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (A[i - 1] == B[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[B.size()];
}

// Drops direction marks, embeddings, overrides and isolates, but keeps the zero-width non-joiner
// U+200C, which belongs to Persian spelling.
String WithoutMarks(const String& Text, bool NoSpaces) {
  String out;
  for (Char c : Text) {
    if (c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) continue;
    if (NoSpaces && (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == 0xA0)) continue;
    out += c;
  }
  return out;
}

std::string Letters(const std::string& Utf8Text) { return UTF8Encode(WithoutMarks(UTF8Decode(Utf8Text), true)); }

std::string ExportToBytes(TfrxReport* Report, TfrxPDFExport& Filter) {
  TMemoryStream out;
  Filter.SetShowDialog(false);
  Filter.SetShowProgress(false);
  Filter.SetStream(&out);
  const bool ok = static_cast<TfrxPreviewPages*>(Report->PreviewPages())->Export(&Filter);
  // The stream is a local, so the filter must let go of it before this function returns.
  Filter.SetStream(nullptr);
  EXPECT_TRUE(ok);
  return std::string(static_cast<const char*>(out.Memory()), size_t(out.Size()));
}

bool ExportToFile(TfrxReport* Report, TfrxPDFExport& Filter, const std::string& Path) {
  Filter.SetShowDialog(false);
  Filter.SetShowProgress(false);
  // Clears any stream set earlier, so that the filter writes to the file name.
  Filter.SetStream(nullptr);
  Filter.SetFileName(UTF8Decode(Path));
  return static_cast<TfrxPreviewPages*>(Report->PreviewPages())->Export(&Filter);
}

std::string RunTool(const std::string& Command, int* Code) {
  return TestSupport::RunCommand(Command, Code, /*WithErrors=*/false);
}

std::vector<std::string> ContentStreams(const std::string& Pdf) {
  std::vector<std::string> out;
  size_t pos = 0;
  for (;;) {
    // The line break in the pattern keeps "/Type /Pages" from matching.
    const size_t page = Pdf.find("/Type /Page\r\n", pos);
    if (page == std::string::npos) break;
    // The content stream is the object written just before its page object.
    const size_t start = Pdf.rfind("\r\nstream\r\n", page);
    const size_t end = Pdf.rfind("endstream", page);
    // 10 is the length of "\r\nstream\r\n", so the slice begins at the first content byte.
    if (start != std::string::npos && end != std::string::npos && end > start)
      out.push_back(Pdf.substr(start + 10, end - start - 10));
    pos = page + 1;
  }
  return out;
}

namespace {

// Reads three bytes per pixel, so the row must be 24-bit. The limit is a channel sum of 480: 159,
// 160, 160 is dark, three times 160 is not.
bool Dark(const Byte* Row, Integer X) {
  const Byte* p = Row + X * 3;
  return (Integer(p[0]) + p[1] + p[2]) < 3 * 160;
}

}  // namespace

// Works in one direction only: extra ink in B goes unnoticed unless the call is repeated with the
// bitmaps swapped. Just the area common to both sizes is compared. Reach 1 searches a 3 by 3
// square around each dark pixel, and an A without ink gives 0.
double UnmatchedInk(TBitmap* A, TBitmap* B, Integer Reach) {
  const Integer w = std::min(A->Width(), B->Width()), h = std::min(A->Height(), B->Height());
  std::vector<std::vector<bool>> b(static_cast<size_t>(h), std::vector<bool>(static_cast<size_t>(w)));
  for (Integer y = 0; y < h; ++y) {
    auto* row = static_cast<const Byte*>(B->ScanLine(y));
    for (Integer x = 0; x < w; ++x) b[size_t(y)][size_t(x)] = Dark(row, x);
  }
  long ink = 0, unmatched = 0;
  for (Integer y = 0; y < h; ++y) {
    auto* row = static_cast<const Byte*>(A->ScanLine(y));
    for (Integer x = 0; x < w; ++x) {
      if (!Dark(row, x)) continue;
      ++ink;
      bool found = false;
      for (Integer dy = -Reach; dy <= Reach && !found; ++dy)
        for (Integer dx = -Reach; dx <= Reach && !found; ++dx) {
          const Integer yy = y + dy, xx = x + dx;
          if (yy >= 0 && yy < h && xx >= 0 && xx < w && b[size_t(yy)][size_t(xx)]) found = true;
        }
      if (!found) ++unmatched;
    }
  }
  return ink ? double(unmatched) / double(ink) : 0;
}

std::unique_ptr<TBitmap> LoadPng(const std::string& Path) {
  TPngImage png;
  png.LoadFromFile(UTF8Decode(Path));
  auto bmp = std::make_unique<TBitmap>();
  bmp->Assign(png.Bitmap());
  // Dark steps through rows by three bytes, so the image is brought to 24 bits whatever the file
  // held.
  bmp->SetPixelFormat(pf24bit);
  return bmp;
}

void SavePng(TBitmap* Bitmap, const std::string& Path) {
  TPngImage png;
  png.Assign(Bitmap);
  png.SaveToFile(UTF8Decode(Path));
}

std::unique_ptr<TBitmap> RenderPage(TfrxPreviewPages* Pages, Integer Index, double Scale) {
  TfrxReportPage* page = Pages->GetPage(Index);
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  const Integer w = Integer(page->Width() * Scale), h = Integer(page->Height() * Scale);
  bmp->SetSize(w, h);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, w, h));
  // Views are drawn with zero offsets, so the margins enter through the page's own position, which
  // is set to 0 again before returning.
  page->SetLeft(page->LeftMargin() * fr01cm);
  page->SetTop(page->TopMargin() * fr01cm);
  TListOf<TfrxComponent>* objects = page->Objects();
  for (Integer i = 0; i < objects->Count(); ++i) {
    TfrxComponent* band = objects->Items(i);
    TListOf<TfrxComponent>* children = band->Objects();
    // Only direct children of the page's objects are drawn; the bands themselves, views placed
    // straight on the page and anything nested deeper are left out.
    for (Integer k = 0; k < children->Count(); ++k)
      if (auto* view = dynamic_cast<TfrxView*>(children->Items(k)))
        view->Draw(c, Scale, Scale, 0, 0);
  }
  page->SetLeft(0);
  page->SetTop(0);
  return bmp;
}

}  // namespace PdfFixtures
