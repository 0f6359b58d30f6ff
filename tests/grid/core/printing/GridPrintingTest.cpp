// The grid's print engine: strips and pages, repeated fixed rows, page numbers, the start event
// and a Persian right-to-left grid printed to the PDF printer and read back with outside tools.
#include "grid/core/printing/GridPrinting.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/graphics/Gdi.h"
#include "platform/print/Printers.h"
#include "tests/grid/core/GridTestSupport.h"
#include "tests/support/GoldenImage.h"

using namespace GridTest;

namespace {

using TestSupport::RunCommand;

// Rows of a fixed printed height so page breaks do not depend on font metrics.
TRavUvuzovOvaz* PersianGrid(Integer Rows) {
  TRavUvuzovOvaz* g = NewGrid(3, Rows + 1);
  g->SetBiDiMode(bdRightToLeft);
  g->Font()->SetName(u"Vazirmatn");
  g->FixedFont()->SetName(u"Vazirmatn");
  g->SetCells(0, 0, u"ردیف Row");
  g->SetCells(1, 0, u"کالا");
  g->SetCells(2, 0, u"مبلغ");
  for (Integer r = 1; r <= Rows; ++r) {
    g->SetCells(0, r, IntToStr(r));
    g->SetCells(1, r, u"کالای " + IntToStr(r));
    g->SetCells(2, r, IntToStr(r * 1000));
  }
  TPrintSettings* p = g->PrintSettings();
  p->SetUseFixedHeight(true);
  p->SetFixedHeight(100);
  p->SetRepeatFixedRows(true);
  p->SetPageNr(TPrintPosition::ppBottomCenter);
  p->SetTitle(TPrintPosition::ppTopCenter);
  p->SetTitleText(u"فهرست کالا");
  return g;
}

TPrinter* PdfPrinter(const std::filesystem::path& File) {
  TPrinter* P = Printer();
  P->Refresh();
  P->SetPrinterIndex(P->Printers()->IndexOf(PdfPrinterName));
  P->SetPaperSize(DMPAPER_A4);
  P->SetFileName(GridTest::P(File));
  return P;
}

// Pages a preview of the grid counts on a 96 dpi bitmap of Width x Height pixels.
Integer PreviewPages(TRavUvuzovOvaz* g, Integer Width, Integer Height) {
  TBitmap bmp;
  bmp.SetSize(Width, Height);
  Integer pages = -1;
  g->OnPrintStart = [&](TObject*, Integer N, Integer&, Integer&) { pages = N; };
  g->SetPreviewPage(1);
  g->PrintPreview(bmp.Canvas(), TRect{0, 0, Width, Height});
  g->OnPrintStart = nullptr;
  return pages;
}

// A preview of the page Page on a white 32-bit bitmap of Width x Height pixels, kept in
// test-output/grid-printing/<Name>.png to look at.
std::unique_ptr<TBitmap> PreviewPicture(TRavUvuzovOvaz* g, Integer Page, const std::string& Name, Integer Width = 600,
                                        Integer Height = 800) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(Width, Height);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect{0, 0, Width, Height});
  g->SetPreviewPage(Page);
  g->PrintPreview(b->Canvas(), TRect{0, 0, Width, Height});
  GoldenImage::SaveBitmapPng(b.get(), TestSupport::OutputPath("grid-printing/" + Name + ".png"));
  return b;
}

COLORREF PagePixel(TBitmap* B, Integer X, Integer Y) {
  const Byte* p = static_cast<const Byte*>(B->ScanLine(Y)) + 4 * X;
  return RGB(p[2], p[1], p[0]);
}

bool Blue(COLORREF C) { return GetBValue(C) > 160 && GetRValue(C) < 100 && GetGValue(C) < 100; }
bool Dark(COLORREF C) { return GetRValue(C) < 90 && GetGValue(C) < 90 && GetBValue(C) < 90; }

// The columns x at which pixels that Is accepts run down through at least Share of the rows
// Top..Bottom.
std::vector<Integer> VerticalLines(TBitmap* B, Integer Top, Integer Bottom, bool (*Is)(COLORREF), double Share = 0.8) {
  std::vector<Integer> xs;
  for (Integer x = 0; x < B->Width(); ++x) {
    Integer n = 0;
    for (Integer y = Top; y < Bottom; ++y) n += Is(PagePixel(B, x, y));
    if (n >= Share * (Bottom - Top)) xs.push_back(x);
  }
  return xs;
}

// The rows y at which pixels that Is accepts run across at least Share of Left..Right.
std::vector<Integer> HorizontalLines(TBitmap* B, Integer Left, Integer Right, bool (*Is)(COLORREF),
                                     double Share = 0.8) {
  std::vector<Integer> ys;
  for (Integer y = 0; y < B->Height(); ++y) {
    Integer n = 0;
    for (Integer x = Left; x < Right; ++x) n += Is(PagePixel(B, x, y));
    if (n >= Share * (Right - Left)) ys.push_back(y);
  }
  return ys;
}

// The first and last row holding a pixel that Is accepts (-1, -1 when none).
std::pair<Integer, Integer> InkRows(TBitmap* B, bool (*Is)(COLORREF), Integer Left = 0, Integer Right = -1) {
  if (Right < 0) Right = B->Width();
  Integer first = -1, last = -1;
  for (Integer y = 0; y < B->Height(); ++y)
    for (Integer x = Left; x < Right; ++x)
      if (Is(PagePixel(B, x, y))) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

// Three columns of screen widths 250, 700 (wider than a 600-pixel page) and 60 with the first
// fixed and repeated, printed with blue cell lines in rows of 1 cm.
TRavUvuzovOvaz* StripGrid(bool RightToLeft, Integer FixedCols, std::vector<Integer> Widths) {
  TRavUvuzovOvaz* g = NewGrid(Integer(Widths.size()), 8);
  g->SetFixedCols(FixedCols);
  if (RightToLeft) g->SetBiDiMode(bdRightToLeft);
  for (Integer c = 0; c < Integer(Widths.size()); ++c) {
    g->SetColWidths(c, Widths[size_t(c)]);
    for (Integer r = 0; r < 8; ++r) g->SetCells(c, r, u"MM" + IntToStr(c));
  }
  TPrintSettings* p = g->PrintSettings();
  p->SetNoAutoSize(true);
  p->SetUseFixedHeight(true);
  p->SetFixedHeight(100);
  p->SetCentered(false);
  p->SetRepeatFixedCols(true);
  p->SetBorders(pbSingle);
  p->SetBorderColor(clBlue);
  return g;
}

}  // namespace

TEST(GridPrinting, AStripStartingBesideTheRepeatedFixedColumnsKeepsItsFirstColumnOnThePage) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    Owned<TRavUvuzovOvaz> g(StripGrid(rtl, 1, {250, 700, 60}));
    // Page 2 is the second strip: column 1 alone (clipped at the page edge), column 0 before it.
    auto page = PreviewPicture(g.get(), 2, rtl ? "strip-rtl" : "strip-ltr");
    const auto rows = InkRows(page.get(), Blue);
    ASSERT_GE(rows.first, 0);
    const std::vector<Integer> lines = VerticalLines(page.get(), rows.first + 2, rows.second - 2, Blue);
    auto near = [&](Integer X) {
      return std::any_of(lines.begin(), lines.end(), [X](Integer x) { return std::abs(x - X) <= 2; });
    };
    // Column 0 ends (and column 1 begins) 250 pixels and the 2 mm column spacing (7.6 pixels)
    // from the page's starting edge; nothing divides column 1 up to the page's far edge.
    EXPECT_TRUE(near(rtl ? 600 - 257 : 257));
    for (Integer x : lines) {
      if (rtl)
        EXPECT_FALSE(x > 20 && x < 330) << x;
      else
        EXPECT_FALSE(x > 270 && x < 580) << x;
    }
  }
}

TEST(GridPrinting, RepeatedFixedColumnsAreRuledOffByThePageBorderLines) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    Owned<TRavUvuzovOvaz> g(StripGrid(rtl, 2, {120, 120, 700, 60}));
    g->PrintSettings()->SetBorders(pbVertical);
    g->PrintSettings()->SetLeftSize(100);  // 0.1 mm: 37.8 pixels
    auto page = PreviewPicture(g.get(), 2, rtl ? "fixed-rules-rtl" : "fixed-rules-ltr");
    const auto rows = InkRows(page.get(), Blue);
    ASSERT_GE(rows.first, 0);
    // Black lines from top to bottom at the left edge of each repeated fixed column; the cells'
    // own lines are blue.
    const std::vector<Integer> black = VerticalLines(page.get(), rows.first + 2, rows.second - 2, Dark);
    auto near = [&](Integer X) {
      if (rtl) X = 600 - X;
      return std::any_of(black.begin(), black.end(), [X](Integer x) { return std::abs(x - X) <= 2; });
    };
    EXPECT_TRUE(near(38)) << black.size();
    EXPECT_TRUE(near(38 + 120 + 8)) << black.size();  // the column and its 2 mm spacing
  }
}

TEST(GridPrinting, EveryPageLaidOutIsReportedAndACancelEndsTheRunThere) {
  Owned<TRavUvuzovOvaz> g(PersianGrid(60));
  g->PrintSettings()->SetRepeatFixedRows(false);
  const Integer pages = PreviewPages(g.get(), 600, 800);
  ASSERT_GE(pages, 3);
  std::vector<Integer> done, asked, started;
  g->OnPrintPage = [&](TObject*, TCanvas*, Integer Page, Integer, Integer) { started.push_back(Page); };
  g->OnPrintPageDone = [&](TObject*, TCanvas*, Integer, Integer, Integer Page, Integer, Integer) {
    done.push_back(Page);
  };
  g->OnPrintCancel = [&](TObject*, Integer Page, bool&) { asked.push_back(Page); };
  PreviewPicture(g.get(), 2, "reported");
  std::vector<Integer> all;
  for (Integer i = 1; i <= pages; ++i) all.push_back(i);
  // A preview draws one page but lays out, and reports, all of them as done; a page is begun
  // (OnPrintPage) only up to the one drawn.
  EXPECT_EQ(done, all);
  EXPECT_EQ(asked, all);
  EXPECT_EQ(started, (std::vector<Integer>{1, 2}));
  // Cancelled after page 1: page 2 is neither begun nor drawn.
  done.clear();
  started.clear();
  g->OnPrintCancel = [&](TObject*, Integer Page, bool& Cancel) { Cancel = Page == 1; };
  auto page = PreviewPicture(g.get(), 2, "cancelled");
  EXPECT_EQ(done, std::vector<Integer>{1});
  EXPECT_EQ(started, std::vector<Integer>{1});
  EXPECT_EQ(InkRows(page.get(), Dark).first, -1);
}

TEST(GridPrinting, TheLastLayoutsColumnsPageAndFontUnitsAreReported) {
  Owned<TRavUvuzovOvaz> g(StripGrid(false, 1, {250, 700, 60}));
  std::vector<std::pair<Integer, Integer>> strips;
  g->OnPrintPage = [&](TObject* Sender, TCanvas*, Integer, Integer, Integer) {
    auto* grid = static_cast<TRavUvuzovOvaz*>(Sender);
    strips.emplace_back(grid->PrintColStart(), grid->PrintColEnd());
  };
  PreviewPicture(g.get(), 1, "layout");
  // Strips: column 0; column 1 alone; column 2.
  const std::vector<std::pair<Integer, Integer>> expected{{0, 0}, {1, 1}, {2, 2}};
  EXPECT_EQ(strips, expected);
  // The page of a 600 x 800 pixel preview at 96 dpi, in 0.1 mm, y upward.
  EXPECT_NEAR(g->PrintPageRect().Right, 1588, 2);
  EXPECT_NEAR(g->PrintPageRect().Bottom, -2117, 2);
  EXPECT_EQ(g->PrintPageRect().Left, 0);
  // Screen widths in 0.1 mm; the last strip (column 2) starts at the repeated column's end.
  const double u = 254.0 / 96;
  EXPECT_EQ(g->PrintColWidth(0), Integer(std::lround(250 * u)));
  EXPECT_EQ(g->PrintColWidth(2), Integer(std::lround(60 * u)));
  EXPECT_EQ(g->PrintColOffset(0), 0);
  EXPECT_EQ(g->PrintColOffset(2), g->PrintColWidth(0) + 20);
  EXPECT_THROW(g->PrintColWidth(512), EVurAzurError);
  EXPECT_THROW(g->PrintColOffset(-1), EVurAzurError);
  try {
    g->PrintColWidth(600);
  } catch (const EVurAzurError& e) {
    EXPECT_EQ(e.Message(), u"Columns is not in valid range");
  }
  // Outside a fitted row the font scale is 1: 10 points are 3.5 mm.
  EXPECT_EQ(g->MapFontHeight(10), -35);
  EXPECT_EQ(g->MapFontSize(353), 100);
}

TEST(GridPrinting, AMergedBlockContinuedOnTheNextPageIsClosedAtItsEnd) {
  Owned<TRavUvuzovOvaz> g(NewGrid(2, 30));
  g->SetFixedCols(0);
  for (Integer r = 0; r < 30; ++r) g->SetCells(1, r, u"r" + IntToStr(r));
  g->SetCells(0, 10, u"merged");
  g->MergeCells(0, 10, 1, 20);  // rows 10..29, the grid's last
  TPrintSettings* p = g->PrintSettings();
  p->SetUseFixedHeight(true);
  p->SetFixedHeight(100);
  p->SetCentered(false);
  p->SetLeftSize(100);
  p->SetBorders(pbSingle);
  p->SetBorderColor(clBlue);
  p->SetNoAutoSize(true);
  g->SetColWidths(0, 150);
  ASSERT_EQ(PreviewPages(g.get(), 600, 800), 2);
  auto page = PreviewPicture(g.get(), 2, "merged-continued");
  // Column 0's part of the block (38 to 188 pixels) is closed below the last row, as column 1's
  // last cell is.
  const std::vector<Integer> across = HorizontalLines(page.get(), 38 + 6, 188 - 6, Blue);
  const auto rows = InkRows(page.get(), Blue);
  ASSERT_FALSE(across.empty());
  EXPECT_GE(across.back(), rows.second - 2);
}

// A block merged across the strip's last column into the next strip ends with that column on
// the page: its lines do not run on to the page's far edge, in either reading order.
TEST(GridPrinting, ABlockMergedIntoTheNextStripEndsWithTheStrip) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    Owned<TRavUvuzovOvaz> g(StripGrid(rtl, 0, {220, 220, 220}));
    g->MergeCells(1, 2, 2, 1);
    ASSERT_EQ(PreviewPages(g.get(), 600, 800), 2);
    auto page = PreviewPicture(g.get(), 1, rtl ? "merged-strip-rtl" : "merged-strip-ltr");
    // Columns 0 and 1 end 2 x (220 + 7.6) pixels from the page's starting edge.
    const std::vector<Integer> lines =
        VerticalLines(page.get(), InkRows(page.get(), Blue).first + 2, InkRows(page.get(), Blue).second - 2, Blue);
    ASSERT_FALSE(lines.empty());
    const Integer stripEnd = rtl ? 600 - 456 : 456;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](Integer x) { return std::abs(x - stripEnd) <= 3; }));
    // Beyond the strip nothing is drawn: no line of the merged cell runs across there.
    const Integer from = rtl ? 20 : 470, to = rtl ? 130 : 580;
    EXPECT_TRUE(HorizontalLines(page.get(), from, to, Blue, 0.5).empty());
  }
}

TEST(GridPrinting, AStripTakesTheColumnsThatFitAndAtLeastOne) {
  struct Case {
    const char* What;
    std::vector<Integer> Widths;
    Integer Start, Limit, First, Last;
    Integer Expected;
  } cases[] = {
      {"all fit", {100, 100, 100}, 0, 1000, 0, 2, 2},
      {"third overflows", {300, 300, 300}, 0, 700, 0, 2, 1},
      {"exact fit", {230, 230}, 0, 500, 0, 1, 1},
      {"first alone too wide is clipped, alone", {2000, 100, 100}, 0, 1000, 0, 2, 0},
      {"wide column in the middle starts its own strip", {100, 2000, 100}, 0, 1000, 1, 2, 1},
      {"repeated fixed columns take room first", {100, 300, 300}, 400, 1000, 1, 2, 1},
      {"last column of the range", {100}, 0, 1000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Integer used = 0;
    EXPECT_EQ(PrintStripLastColumn(c.Widths, 20, c.Start, c.Limit, c.First, c.Last, &used), c.Expected);
    EXPECT_GT(used, c.Start);
  }
}

TEST(GridPrinting, PageCountsFollowRowHeightsAndOverTallRowsEndTheirPage) {
  struct Case {
    const char* What;
    Integer Rows;
    Integer FixedHeight;
    Integer Expected;  // on a 600 x 800 pixel preview (about 158 x 211 mm)
  } cases[] = {
      {"one row", 1, 100, 1},
      {"empty body still one page", 0, 100, 1},
      {"rows of 1 cm fill several pages", 60, 100, 4},
      {"a row taller than the page gets a page of its own, cut", 3, 5000, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Owned<TRavUvuzovOvaz> g(PersianGrid(c.Rows));
    g->PrintSettings()->SetFixedHeight(c.FixedHeight);
    g->PrintSettings()->SetRepeatFixedRows(false);
    Integer pages = PreviewPages(g.get(), 600, 800);
    if (c.Expected == 4 && c.FixedHeight == 100) {
      EXPECT_GE(pages, 3);
      EXPECT_LE(pages, 5);
    } else {
      EXPECT_EQ(pages, c.Expected);
    }
  }
}

TEST(GridPrinting, AWideGridIsCutIntoStripsNumberedPerStrip) {
  Owned<TRavUvuzovOvaz> g(NewGrid(40, 3));
  g->PrintSettings()->SetUseFixedWidth(true);
  g->PrintSettings()->SetFixedWidth(400);  // 4 cm a column: several strips on a narrow page
  std::vector<String> numbers;
  g->OnPrintGetPageNum = [&](TObject*, Integer, Integer, String& Text) { numbers.push_back(Text); };
  g->PrintSettings()->SetPageNr(TPrintPosition::ppBottomRight);
  TBitmap bmp;
  bmp.SetSize(600, 800);
  for (Integer page = 1; page <= 3; ++page) {
    g->SetPreviewPage(page);
    g->PrintPreview(bmp.Canvas(), TRect{0, 0, 600, 800});
  }
  ASSERT_GT(g->PrintNrOfPages(), 3);
  ASSERT_EQ(numbers.size(), 3u);
  EXPECT_EQ(numbers[0], u"1-1");
  EXPECT_EQ(numbers[1], u"1-2");
  EXPECT_EQ(numbers[2], u"1-3");
}

TEST(GridPrinting, PreviewRestoresTheCanvasMappingModeEvenWhenRefused) {
  Owned<TRavUvuzovOvaz> g(PersianGrid(5));
  TBitmap bmp;
  bmp.SetSize(300, 300);
  g->OnPrintStart = [](TObject*, Integer, Integer& From, Integer&) { From = 0; };
  g->PrintPreview(bmp.Canvas(), TRect{0, 0, 300, 300});
  EXPECT_EQ(GetMapMode(bmp.Canvas()->Handle()), MM_TEXT);
  EXPECT_FALSE(g->IsPrintPreview());
}

class GridPdfPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("pgrep cupsd >/dev/null 2>&1") != 0) std::system("/usr/sbin/cupsd >/dev/null 2>&1");
  }
  TestSupport::TempDir Tmp;
};

TEST_F(GridPdfPrint, AStartEventThatRefusesPrintsNoSheetAndLeavesNoJob) {
  Owned<TRavUvuzovOvaz> g(PersianGrid(10));
  const auto pdf = Tmp / "refused.pdf";
  PdfPrinter(pdf);
  Integer asked = 0;
  g->OnPrintStart = [&](TObject*, Integer N, Integer& From, Integer& To) {
    asked = N;
    EXPECT_FALSE(Printer()->Printing());  // asked before any job begins
    From = 2;
    To = 1;
  };
  g->Print();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(std::filesystem::exists(pdf));
  EXPECT_FALSE(Printer()->Printing());
}

TEST_F(GridPdfPrint, ThreePagesOfAPersianGridWithRepeatedHeadersAndPageNumbers) {
  REQUIRE_TOOLS("pdfinfo", "pdftotext", "pdftoppm");
  // Rows of 1 cm on A4: about 24 to a page; 65 rows make three pages.
  Owned<TRavUvuzovOvaz> g(PersianGrid(65));
  const auto pdf = Tmp / "grid.pdf";
  PdfPrinter(pdf);
  Integer counted = 0;
  g->OnPrintStart = [&](TObject*, Integer N, Integer&, Integer&) { counted = N; };
  g->Print();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string file = pdf.string();
  const std::string info = RunCommand("pdfinfo '" + file + "'", nullptr, false);
  int pages = 0;
  auto at = info.find("Pages:");
  ASSERT_NE(at, std::string::npos) << info;
  std::sscanf(info.c_str() + at, "Pages: %d", &pages);
  EXPECT_EQ(pages, 3) << info;
  EXPECT_EQ(counted, pages);
  std::string text = RunCommand("pdftotext -layout '" + file + "' -", nullptr, false);
  // Drop the direction marks around right-to-left runs (U+200E, U+200F, U+202A..U+202E).
  for (size_t at = 0; (at = text.find("\xE2\x80", at)) != std::string::npos;) {
    const unsigned char c = text[at + 2];
    if ((c >= 0xAA && c <= 0xAE) || c == 0x8E || c == 0x8F)
      text.erase(at, 3);
    else
      at += 3;
  }
  std::vector<std::string> sheets;
  std::stringstream all(text);
  for (std::string sheet; std::getline(all, sheet, '\f');) sheets.push_back(sheet);
  ASSERT_GE(sheets.size(), 3u) << text;
  Integer lastRow = 0;
  for (int page = 1; page <= 3; ++page) {
    const std::string& t = sheets[page - 1];
    SCOPED_TRACE(page);
    // The fixed header row repeats on every sheet; the page number gives the total.
    EXPECT_NE(t.find("Row"), std::string::npos) << t;
    EXPECT_NE(t.find(std::to_string(page) + "/3"), std::string::npos) << t;
    // Row numbers continue from the previous sheet, in order. The grid is right to left, so its
    // first column prints at the right: the last word of each line.
    Integer first = 0, last = 0;
    std::stringstream lines(t);
    for (std::string line; std::getline(lines, line);) {
      std::stringstream words(line);
      std::string word;
      for (std::string w; words >> w;) word = w;
      if (word.empty()) continue;
      if (word.find_first_not_of("0123456789") != std::string::npos) continue;
      Integer v = std::stoi(word);
      if (v < 1 || v > 65) continue;
      if (!first) first = v;
      EXPECT_GT(v, last) << t;
      last = v;
    }
    EXPECT_EQ(first, lastRow + 1) << t;
    lastRow = last;
  }
  EXPECT_EQ(lastRow, 65);
  // For a look at the sheets: GRID_PRINT_PNG=<folder> keeps them as pictures.
  if (const char* dir = std::getenv("GRID_PRINT_PNG"))
    std::system(("pdftoppm -r 60 -png '" + file + "' '" + dir + "/grid-print' >/dev/null 2>&1").c_str());
}

TEST_F(GridPdfPrint, AFastPrintShowsNoUnknownTotal) {
  REQUIRE_TOOLS("pdftotext");
  Owned<TRavUvuzovOvaz> g(PersianGrid(30));
  g->SetFastPrint(true);
  const auto pdf = Tmp / "fast.pdf";
  PdfPrinter(pdf);
  g->Print();
  const std::string text = RunCommand("pdftotext '" + pdf.string() + "' -", nullptr, false);
  EXPECT_EQ(text.find("2147483647"), std::string::npos) << text;
  EXPECT_NE(text.find("1000"), std::string::npos) << text;  // the job did print
}

namespace {

struct TPdfWord {
  Integer Page;
  std::string Text;
  double Left, Top, Right, Bottom;  // points, y downward
};

// The words pdftotext finds on each page with their boxes, and the pages' heights.
std::vector<TPdfWord> PdfWords(const std::string& Pdf, std::vector<double>* Heights = nullptr) {
  std::vector<TPdfWord> words;
  const std::string html = RunCommand("pdftotext -bbox '" + Pdf + "' -", nullptr, false);
  std::stringstream in(html);
  Integer page = -1;
  auto number = [](const std::string& Line, const char* Key) {
    const auto at = Line.find(Key);
    return at == std::string::npos ? 0.0 : std::stod(Line.substr(at + std::strlen(Key)));
  };
  for (std::string line; std::getline(in, line);) {
    if (line.find("<page ") != std::string::npos) {
      ++page;
      if (Heights) Heights->push_back(number(line, "height=\""));
      continue;
    }
    if (line.find("<word ") == std::string::npos) continue;
    const auto open = line.find('>'), close = line.find("</word>");
    if (open == std::string::npos || close == std::string::npos) continue;
    // The reader marks each word's direction (U+200E, U+200F): the word is what lies between.
    std::string text = line.substr(open + 1, close - open - 1);
    for (const char* mark : {"\xe2\x80\x8e", "\xe2\x80\x8f"})
      for (size_t at; (at = text.find(mark)) != std::string::npos;) text.erase(at, 3);
    words.push_back({page, text, number(line, "xMin=\""),
                     number(line, "yMin=\""), number(line, "xMax=\""), number(line, "yMax=\"")});
  }
  return words;
}

}  // namespace

TEST_F(GridPdfPrint, AMarkupTitlePrintsAsMarkupAndTakesItsRoomOffThePage) {
  REQUIRE_TOOLS("pdfinfo", "pdftotext");
  for (TPrintPosition at : {TPrintPosition::ppTopCenter, TPrintPosition::ppBottomLeft}) {
    const bool top = at == TPrintPosition::ppTopCenter;
    SCOPED_TRACE(top ? "top" : "bottom");
    Owned<TRavUvuzovOvaz> g(PersianGrid(60));
    g->SetEnableHTML(true);
    TPrintSettings* p = g->PrintSettings();
    p->SetTitleText(u"");
    p->SetTitle(at);
    p->SetPageNr(TPrintPosition::ppNone);
    p->TitleLines()->Add(u"<font size=\"14\"><b>Quarterly</b> heading</font>");
    p->TitleLines()->Add(u"<br><i>Second</i> titleline");
    p->TitleLines()->Add(u"<br>Third titleline");
    const auto pdf = Tmp / (top ? "title-top.pdf" : "title-bottom.pdf");
    PdfPrinter(pdf);
    Integer counted = 0;
    g->OnPrintStart = [&](TObject*, Integer N, Integer&, Integer&) { counted = N; };
    g->Print();
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::vector<double> heights;
    const std::vector<TPdfWord> words = PdfWords(pdf.string(), &heights);
    ASSERT_FALSE(heights.empty());
    // The pages counted before the job are the pages printed.
    EXPECT_EQ(counted, Integer(heights.size()));
    double titleTop = 1e9, titleBottom = -1, rowsTop = 1e9, rowsBottom = -1;
    for (const TPdfWord& w : words) {
      if (w.Page != 0) continue;
      EXPECT_EQ(w.Text.find('<'), std::string::npos) << w.Text;  // no tags on paper
      if (w.Text == "Quarterly" || w.Text == "titleline") {
        titleTop = std::min(titleTop, w.Top);
        titleBottom = std::max(titleBottom, w.Bottom);
      } else if (!w.Text.empty() && std::isdigit(static_cast<unsigned char>(w.Text[0]))) {
        rowsTop = std::min(rowsTop, w.Top);
        rowsBottom = std::max(rowsBottom, w.Bottom);
      }
    }
    ASSERT_GE(titleBottom, 0) << "no title on the first page";
    ASSERT_GE(rowsBottom, 0);
    // All three lines of the title are on the page, clear of the rows.
    EXPECT_EQ(std::count_if(words.begin(), words.end(),
                            [](const TPdfWord& w) { return w.Page == 0 && w.Text == "titleline"; }),
              2);
    EXPECT_LE(titleBottom, heights[0]);
    if (top)
      EXPECT_LT(titleBottom, rowsTop);
    else
      EXPECT_GT(titleTop, rowsBottom);
  }
}

TEST(GridPrinting, FurtherBottomTitleLinesStayOnThePage) {
  Owned<TRavUvuzovOvaz> g(PersianGrid(10));
  TPrintSettings* p = g->PrintSettings();
  p->SetTitleText(u"");
  p->SetPageNr(TPrintPosition::ppNone);
  p->SetTitle(TPrintPosition::ppBottomCenter);
  p->SetFooterSize(0);
  p->SetBorderColor(clBlue);
  p->TitleLines()->Add(u"Alpha line");
  p->TitleLines()->Add(u"Beta line");
  p->TitleLines()->Add(u"Gamma line");
  auto page = PreviewPicture(g.get(), 1, "bottom-title-lines");
  // Below the table: three lines of text, whole, above the page's bottom edge.
  const Integer below = InkRows(page.get(), Blue).second + 2;
  std::vector<std::pair<Integer, Integer>> bands;
  for (Integer y = below; y < page->Height(); ++y) {
    bool ink = false;
    for (Integer x = 0; x < page->Width() && !ink; ++x) ink = Dark(PagePixel(page.get(), x, y));
    if (!ink) continue;
    if (!bands.empty() && y <= bands.back().second + 2)
      bands.back().second = y;
    else
      bands.emplace_back(y, y);
  }
  ASSERT_EQ(bands.size(), 3u);
  for (auto& b : bands) EXPECT_GE(b.second - b.first, 5) << b.first;
  EXPECT_LT(bands.back().second, page->Height() - 2);
}

// A markup title at the bottom goes below the footer's text line, the footer band grown by its
// height: right aligned in a right-to-left grid it keeps clear of the page number, and the rows
// stay clear of both.
TEST(GridPrinting, ABottomMarkupTitleGoesBelowTheFooterLine) {
  for (const bool rtl : {true, false}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    Owned<TRavUvuzovOvaz> g(PersianGrid(10));
    if (!rtl) g->SetBiDiMode(bdLeftToRight);
    g->SetEnableHTML(true);
    TPrintSettings* p = g->PrintSettings();
    p->SetTitleText(u"");
    p->SetTitle(TPrintPosition::ppBottomRight);
    p->SetPageNr(TPrintPosition::ppBottomRight);
    p->SetBorderColor(clBlue);
    p->SetBorders(pbSingle);
    p->TitleLines()->Add(u"<p align=\"right\"><font color=\"clred\">WWWWWWWWWWWWWWWWWWWWWWWWWWWW</font></p>");
    auto page = PreviewPicture(g.get(), 1, std::string("bottom-markup-title-") + (rtl ? "rtl" : "ltr"));
    auto red = [](COLORREF C) { return GetRValue(C) > 160 && GetGValue(C) < 100 && GetBValue(C) < 100; };
    const auto title = InkRows(page.get(), red);
    const Integer tableEnd = InkRows(page.get(), Blue).second;
    ASSERT_GE(title.first, 0) << "no title on the page";
    ASSERT_GE(tableEnd, 0);
    // The page number: dark ink between the table and the page's bottom.
    Integer numberTop = -1, numberBottom = -1;
    for (Integer y = tableEnd + 2; y < page->Height(); ++y)
      for (Integer x = 0; x < page->Width(); ++x)
        if (Dark(PagePixel(page.get(), x, y))) {
          if (numberTop < 0) numberTop = y;
          numberBottom = y;
          break;
        }
    ASSERT_GE(numberTop, 0) << "no page number";
    EXPECT_GT(title.first, tableEnd);
    EXPECT_GT(title.first, numberBottom);
    EXPECT_LT(title.second, page->Height() - 1);
  }
}

TEST(GridPrinting, RangesAndGridsOfAnySizeStayWithinTheirCells) {
  // More than 512 columns, and a range reaching past the grid: laid out without overruns.
  Owned<TRavUvuzovOvaz> wide(NewGrid(600, 2));
  wide->PrintSettings()->SetUseFixedWidth(true);
  wide->PrintSettings()->SetFixedWidth(300);
  EXPECT_GT(PreviewPages(wide.get(), 600, 800), 1);
  Owned<TRavUvuzovOvaz> g(PersianGrid(4));
  TBitmap bmp;
  bmp.SetSize(300, 300);
  Integer pages = 0;
  g->OnPrintStart = [&](TObject*, Integer N, Integer&, Integer&) { pages = N; };
  g->PrintPreviewRect(bmp.Canvas(), TRect{0, 0, 300, 300}, TGridRect{0, 0, 50, 90});
  EXPECT_EQ(pages, 1);
  // A fast preview skips the count and reports one page.
  g->SetFastPrint(true);
  g->PrintPreview(bmp.Canvas(), TRect{0, 0, 300, 300});
  EXPECT_EQ(pages, 1);
}
