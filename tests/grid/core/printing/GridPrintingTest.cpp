// The grid's print engine: strips and pages, repeated fixed rows, page numbers, the start event
// and a Persian right-to-left grid printed to the PDF printer and read back with outside tools.
#include "grid/core/printing/GridPrinting.h"

#include <algorithm>
#include <sstream>
#include <cstdio>
#include <filesystem>

#include "platform/graphics/Gdi.h"
#include "platform/print/Printers.h"
#include "tests/grid/core/GridTestSupport.h"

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

}  // namespace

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
