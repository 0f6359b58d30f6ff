// Printed cells as the screen paints them: markup and rich-text cells, rotated text, check boxes,
// selections (disjunct ones too) and a right-to-left grid whose columns print from the right,
// read back from the PDF printer with outside tools.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "grid/core/printing/GridPrintCells.h"
#include "platform/graphics/Gdi.h"
#include "platform/print/Printers.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "tests/gridpaint/GridPaintSupport.h"

namespace {

using TestSupport::RunCommand;

struct TOwnedGrid {
  TOwnedGrid(Integer Cols, Integer Rows) : Grid(new TRavUvuzovOvaz(nullptr)) {
    Grid->SetColCount(Cols);
    Grid->SetRowCount(Rows);
    Grid->SetFixedCols(0);
  }
  ~TOwnedGrid() { delete Grid; }
  TRavUvuzovOvaz* operator->() const { return Grid; }
  TRavUvuzovOvaz* Grid;
};

// The first page of the grid's print preview on a white 600 by 800 page.
std::unique_ptr<TBitmap> PreviewFirstPage(TRavUvuzovOvaz* G) {
  auto page = std::make_unique<TBitmap>();
  page->SetSize(600, 800);
  page->Canvas()->Brush()->SetColor(clWhite);
  page->Canvas()->FillRect(TRect{0, 0, 600, 800});
  G->SetPreviewPage(1);
  G->PrintPreview(page->Canvas(), TRect{0, 0, 600, 800});
  return page;
}

void UsePdfPrinter(const std::filesystem::path& File) {
  TPrinter* P = Printer();
  P->Refresh();
  P->SetPrinterIndex(P->Printers()->IndexOf(PdfPrinterName));
  P->SetPaperSize(DMPAPER_A4);
  P->SetFileName(UTF8Decode(File.string()));
}

// Each word pdftotext finds, with the left edge of its box (points), in page order.
std::multimap<std::string, double> WordsAt(const std::string& Pdf) {
  std::multimap<std::string, double> words;
  const std::string html = RunCommand("pdftotext -bbox '" + Pdf + "' -", nullptr, false);
  std::stringstream in(html);
  for (std::string line; std::getline(in, line);) {
    const auto w = line.find("<word xMin=\"");
    if (w == std::string::npos) continue;
    const double x = std::stod(line.substr(w + 12));
    const auto open = line.find('>', w), close = line.find("</word>");
    if (open == std::string::npos || close == std::string::npos) continue;
    std::string word = line.substr(open + 1, close - open - 1);
    // Direction marks around right-to-left runs say nothing about the words.
    for (const char* mark : {"\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC",
                             "\xE2\x80\xAD", "\xE2\x80\xAE"})
      for (size_t at; (at = word.find(mark)) != std::string::npos;) word.erase(at, 3);
    words.emplace(word, x);
  }
  return words;
}

double XOf(const std::multimap<std::string, double>& Words, const std::string& Word) {
  auto it = Words.find(Word);
  return it == Words.end() ? -1 : it->second;
}

class GridPrintCells : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("pgrep cupsd >/dev/null 2>&1") != 0) std::system("/usr/sbin/cupsd >/dev/null 2>&1");
  }
  TestSupport::TempDir Tmp;
};

}  // namespace

TEST(GridPrintCellMeasure, RotationGraphicsAndDataBoundCellsMeasureAsTheyPrint) {
  TOwnedGrid g(4, 2);
  g->SetCells(0, 1, u"قیمت کل فاکتور");
  g->SetCells(1, 1, u"قیمت کل فاکتور");
  g->AddRotated(1, 1, 90, u"قیمت کل فاکتور");
  g->SetCells(2, 1, u"true");
  g->AddCheckBox(2, 1, false, true);
  g->SetCells(3, 1, u"x");
  g->AddCheckBox(3, 1, true, false);
  TBitmap page;
  page.SetSize(800, 800);
  TCanvas* C = page.Canvas();
  SetMapMode(C->Handle(), MM_LOMETRIC);
  TPrintCellRun run;
  run.Canvas = C;
  run.U = 254.0 / 96;
  TGridPrintCellPainter* painter = GridPrintCellPainter();
  ASSERT_NE(painter, nullptr);

  const TPoint flat = painter->MeasurePrintCell(g.Grid, run, 0, 1);
  const TPoint turned = painter->MeasurePrintCell(g.Grid, run, 1, 1);
  EXPECT_NEAR(turned.X, flat.Y, 2);
  EXPECT_NEAR(turned.Y, flat.X, 2);
  EXPECT_GT(flat.X, flat.Y);

  // A data-bound check box measures as "gh": its value text is not printed.
  C->Font()->Assign(g->PrintSettings()->Font());
  C->Font()->SetHeight(-Integer(g->PrintSettings()->Font()->Size() * 254 / 72));
  const Integer gh = C->TextWidth(u"gh");
  g->PrintSettings()->SetPrintGraphics(false);
  EXPECT_NEAR(painter->MeasurePrintCell(g.Grid, run, 2, 1).X, gh, 1);
  const Integer plain = painter->MeasurePrintCell(g.Grid, run, 3, 1).X;
  // With graphics printed, the check box's width enters the cell's.
  g->PrintSettings()->SetPrintGraphics(true);
  const Integer withBox = painter->MeasurePrintCell(g.Grid, run, 3, 1).X;
  EXPECT_EQ(withBox - plain, Integer(std::lround(g->GetCellGraphicSize(3, 1).X * run.U)));

  // The custom size event has the last word, told it is printing.
  bool printing = false;
  g->OnCustomCellSize = [&](TObject*, TCanvas*, Integer, Integer, TPoint& Size, bool Printing) {
    printing = Printing;
    Size = TPoint{123, 45};
  };
  const TPoint custom = painter->MeasurePrintCell(g.Grid, run, 0, 1);
  EXPECT_TRUE(printing);
  EXPECT_EQ(custom.X, 123);
  EXPECT_EQ(custom.Y, 45);
}

TEST_F(GridPrintCells, MarkupFormulaRotatedAndCheckBoxCellsOfARightToLeftGrid) {
  REQUIRE_TOOLS("pdfinfo", "pdftotext", "pdftoppm");
  TOwnedGrid g(4, 4);
  g->SetBiDiMode(bdRightToLeft);
  g->SetFixedRows(1);
  g->SetEnableHTML(true);
  g->SetCells(0, 0, u"FirstCol");
  g->SetCells(1, 0, u"SecondCol");
  g->SetCells(2, 0, u"ThirdCol");
  g->SetCells(3, 0, u"LastCol");
  g->SetCells(0, 1, u"<b>Bold</b> <font color=\"clRed\">قرمز</font>");
  g->SetCells(1, 1, u"Turned");
  g->AddRotated(1, 1, 90, u"Turned");
  g->SetCells(2, 1, u"Ticked");
  g->AddCheckBox(2, 1, true, false);
  g->SetCells(2, 2, u"Empty");
  g->AddCheckBox(2, 2, false, false);
  g->SetCells(3, 1, u"plain");
  g->SetCells(0, 2, u"<i>Slanted</i>");
  g->SetCells(0, 3, u"سطر سوم");
  g->SetCells(3, 2, u"{\\rtf1\\ansi {\\b RichWord} second}");
  TPrintSettings* ps = g->PrintSettings();
  ps->SetPrintGraphics(true);
  ps->SetBorders(pbSingle);
  const auto pdf = Tmp / "cells.pdf";
  UsePdfPrinter(pdf);
  g->Print();
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string info = RunCommand("pdfinfo '" + pdf.string() + "'", nullptr, false);
  int pages = 0;
  if (const auto at = info.find("Pages:"); at != std::string::npos) std::sscanf(info.c_str() + at, "Pages: %d", &pages);
  EXPECT_EQ(pages, 1) << info;
  const std::string text = RunCommand("pdftotext '" + pdf.string() + "' -", nullptr, false);
  // Markup and rich text print as their text, never as their tags or control words.
  EXPECT_EQ(text.find("rtf1"), std::string::npos) << text;
  EXPECT_EQ(text.find("<b>"), std::string::npos) << text;
  EXPECT_EQ(text.find("font"), std::string::npos) << text;
  const auto words = WordsAt(pdf.string());
  for (const char* w : {"Bold", "Slanted", "Turned", "Ticked", "Empty", "plain", "RichWord", "second"})
    EXPECT_GE(XOf(words, w), 0) << w << "\n" << text;
  // The first column prints at the right, the last at the left, as the grid shows them.
  const double first = XOf(words, "FirstCol"), second = XOf(words, "SecondCol"), third = XOf(words, "ThirdCol"),
               last = XOf(words, "LastCol");
  ASSERT_GE(first, 0);
  EXPECT_GT(first, second);
  EXPECT_GT(second, third);
  EXPECT_GT(third, last);
  // A cell's text stays inside its column: "plain" lies left of the check box column's header.
  EXPECT_LT(XOf(words, "plain"), third);
  if (const char* dir = std::getenv("GRID_PRINT_PNG"))
    std::system(("pdftoppm -r 80 -png '" + pdf.string() + "' '" + dir + "/print-cells' >/dev/null 2>&1").c_str());
}

TEST_F(GridPrintCells, SelectionsPrintOnlyTheirRowsAndColumnsDisjunctOnesToo) {
  REQUIRE_TOOLS("pdftotext");
  struct TCase {
    const char* Name;
    bool DisjunctRows, DisjunctCols;
    std::vector<const char*> Shown, Hidden;
  };
  const TCase cases[] = {
      {"range", false, false, {"c1r2", "c2r3"}, {"c1r1", "c3r2", "c0r2"}},
      {"rows", true, false, {"c0r2", "c3r2", "c0r5", "c3r5"}, {"c0r3", "c0r4", "c1r1"}},
      // Marked columns, within the selection's rows.
      {"columns", false, true, {"c1r2", "c3r2", "c3r3"}, {"c0r2", "c2r2", "c1r1", "c1r4"}},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    TOwnedGrid g(4, 7);
    g->SetFixedRows(0);
    for (Integer c = 0; c < 4; ++c)
      for (Integer r = 0; r < 7; ++r) g->SetCells(c, r, u"c" + IntToStr(c) + u"r" + IntToStr(r));
    g->SetOptions(g->Options() + goRangeSelect);
    g->SetSelection(TGridRect{1, 2, 2, 3});
    if (t.DisjunctRows) {
      g->MouseActions()->SetDisjunctRowSelect(true);
      g->SetRowSelect(2, true);
      g->SetRowSelect(5, true);
    }
    if (t.DisjunctCols) {
      g->MouseActions()->SetDisjunctColSelect(true);
      g->SetColSelect(1, true);
      g->SetColSelect(3, true);
    }
    const auto pdf = Tmp / (std::string(t.Name) + ".pdf");
    UsePdfPrinter(pdf);
    if (t.DisjunctRows || t.DisjunctCols)
      g->PrintSelectedRows();
    else
      g->PrintSelection();
    const std::string text = RunCommand("pdftotext '" + pdf.string() + "' -", nullptr, false);
    for (const char* w : t.Shown) EXPECT_NE(text.find(w), std::string::npos) << w << "\n" << text;
    for (const char* w : t.Hidden) EXPECT_EQ(text.find(w), std::string::npos) << w << "\n" << text;
  }
}

TEST(GridPrintCellPreview, APreviewDrawsTheCellsInsideTheirLinesFromTheRight) {
  TOwnedGrid g(3, 3);
  g->SetBiDiMode(bdRightToLeft);
  g->SetEnableHTML(true);
  for (Integer c = 0; c < 3; ++c)
    for (Integer r = 0; r < 3; ++r) g->SetCells(c, r, u"<b>خانه</b> " + IntToStr(c) + IntToStr(r));
  g->PrintSettings()->SetBorders(pbSingle);
  g->PrintSettings()->SetCentered(false);
  const auto pic = PreviewFirstPage(g.Grid);
  TBitmap& page = *pic;
  if (const char* dir = std::getenv("GRID_PRINT_PNG")) GridPaintTest::SavePng(&page, std::string(dir) + "/preview.png");
  // Ink lies in the right part of the page (the first column prints at the right) and none
  // in the left third.
  Integer right = 0, left = 0;
  for (Integer y = 0; y < 300; ++y)
    for (Integer x = 0; x < 600; ++x) {
      if (GridPaintTest::PixelAt(&page, x, y) == clWhite) continue;
      (x < 200 ? left : right) += 1;
    }
  EXPECT_GT(right, 200);
  EXPECT_EQ(left, 0);
}

TEST(GridPrintCellPreview, ACellsOwnBorderPenAppliesToThatCellOnly) {
  TOwnedGrid g(3, 3);
  for (Integer c = 0; c < 3; ++c)
    for (Integer r = 0; r < 3; ++r) g->SetCells(c, r, u"cell");
  g->PrintSettings()->SetBorders(pbSingle);
  g->PrintSettings()->SetBorderColor(clBlue);
  g->PrintSettings()->SetCentered(false);
  g->OnGetCellPrintBorder = [](TObject*, Integer ARow, Integer ACol, TPen* Pen, TCellBorders&) {
    if (ACol == 1 && ARow == 1) Pen->SetColor(clRed);
  };
  const auto pic = PreviewFirstPage(g.Grid);
  TBitmap& page = *pic;
  // The red lines frame one cell: they span less than the table, which the blue lines frame.
  Integer redX0 = 9999, redX1 = -1, blueX0 = 9999, blueX1 = -1, redY0 = 9999, blueY0 = 9999;
  for (Integer y = 0; y < 300; ++y)
    for (Integer x = 0; x < 600; ++x) {
      const TColor c = GridPaintTest::PixelAt(&page, x, y);
      if (c == clRed) redX0 = std::min(redX0, x), redX1 = std::max(redX1, x), redY0 = std::min(redY0, y);
      if (c == clBlue) blueX0 = std::min(blueX0, x), blueX1 = std::max(blueX1, x), blueY0 = std::min(blueY0, y);
    }
  ASSERT_GE(redX1, 0);
  ASSERT_GE(blueX1, 0);
  EXPECT_GT(redX0, blueX0);
  EXPECT_LT(redX1, blueX1);
  EXPECT_GT(redY0, blueY0);
}

// The print font is the printed cells' font whole: its colour and style too, in both reading
// orders; a cell's own colour still wins, and the display font prints as it shows.
TEST(GridPrintCellPreview, PrintedCellsTakeThePrintFontsColourAndStyle) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    for (const bool display : {false, true}) {
      SCOPED_TRACE(display ? "display font" : "print font");
      TOwnedGrid g(2, 2);
      if (rtl) g->SetBiDiMode(bdRightToLeft);
      g->SetFixedRows(0);
      for (Integer c = 0; c < 2; ++c)
        for (Integer r = 0; r < 2; ++r) g->SetCells(c, r, u"WWWW فاکتور");
      g->CellProperties(1, 1)->SetFontColor(clBlue);
      g->PrintSettings()->SetCentered(false);
      g->PrintSettings()->SetUseDisplayFont(display);
      g->PrintSettings()->Font()->SetColor(clRed);
      g->PrintSettings()->Font()->SetStyle(TFontStyles{fsBold});
      const auto pic = PreviewFirstPage(g.Grid);
      TBitmap& page = *pic;
      GridPaintTest::SavePng(&page, TestSupport::OutputPath(std::string("gridpaint/print-font-") +
                                                            (rtl ? "rtl" : "ltr") + (display ? "-display" : "") + ".png")
                                        .string());
      Integer red = 0, blue = 0, black = 0;
      for (Integer y = 0; y < 400; ++y)
        for (Integer x = 0; x < 600; ++x) {
          const COLORREF c = ColorToRGB(GridPaintTest::PixelAt(&page, x, y));
          const Integer r = GetRValue(c), gg = GetGValue(c), b = GetBValue(c);
          if (r > 160 && gg < 90 && b < 90) ++red;
          else if (b > 160 && r < 90 && gg < 90) ++blue;
          else if (r < 60 && gg < 60 && b < 60) ++black;
        }
      EXPECT_GT(blue, 20);  // the cell's own colour
      if (display) {
        EXPECT_EQ(red, 0);
      } else {
        EXPECT_GT(red, 60);  // three cells in the print font's colour
      }
    }
  }
}

namespace {

// A preview of page 1 of the grid on a white 600 x 800 pixel page, kept in
// test-output/gridpaint/<Name>.png to look at.
std::unique_ptr<TBitmap> PreviewPage(TRavUvuzovOvaz* G, const std::string& Name) {
  auto page = PreviewFirstPage(G);
  GridPaintTest::SavePng(page.get(), TestSupport::OutputPath("gridpaint/" + Name + ".png").string());
  return page;
}

bool IsBlue(TColor C) {
  const COLORREF c = ColorToRGB(C);
  return GetBValue(c) > 160 && GetRValue(c) < 100 && GetGValue(c) < 100;
}
bool IsInk(TColor C) {
  const COLORREF c = ColorToRGB(C);
  return GetRValue(c) < 110 && GetGValue(c) < 110 && GetBValue(c) < 110;
}

// Leftmost and rightmost x of ink in the rows Top..Bottom between Left and Right (-1 when none).
std::pair<Integer, Integer> InkSpan(TBitmap* B, Integer Left, Integer Right, Integer Top, Integer Bottom) {
  Integer lo = -1, hi = -1;
  for (Integer y = Top; y < Bottom; ++y)
    for (Integer x = Left; x < Right; ++x)
      if (IsInk(GridPaintTest::PixelAt(B, x, y))) {
        if (lo < 0 || x < lo) lo = x;
        hi = std::max(hi, x);
      }
  return {lo, hi};
}

// The first and last row of ink between Left and Right.
std::pair<Integer, Integer> InkRowSpan(TBitmap* B, Integer Left, Integer Right, Integer Top = 0, Integer Bottom = 800) {
  Integer lo = -1, hi = -1;
  for (Integer y = Top; y < Bottom; ++y)
    for (Integer x = Left; x < Right; ++x)
      if (IsInk(GridPaintTest::PixelAt(B, x, y))) {
        if (lo < 0) lo = y;
        hi = y;
        break;
      }
  return {lo, hi};
}

}  // namespace

// Fitted to the page, the rows and their fonts shrink with the columns: every cell's text stays
// whole inside its lines (none is cut at a narrowed column's edge), in both reading orders.
TEST(GridPrintCellPreview, AGridFittedToThePageShrinksItsTextWithItsColumns) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TOwnedGrid g(5, 4);
    if (rtl) g->SetBiDiMode(bdRightToLeft);
    for (Integer c = 0; c < 5; ++c)
      for (Integer r = 0; r < 4; ++r) g->SetCells(c, r, u"WWWWWWWW" + IntToStr(c) + IntToStr(r));
    TPrintSettings* ps = g->PrintSettings();
    ps->SetBorders(pbSingle);
    ps->SetBorderColor(clBlue);
    ps->SetCentered(false);
    ps->SetRightSize(100);  // the last column's right line on the page
    ps->SetUseDisplayFont(false);
    ps->Font()->SetSize(16);  // five such columns are far wider than the page
    ps->SetFitToPage(fpAlways);
    auto page = PreviewPage(g.Grid, rtl ? "fitted-rtl" : "fitted-ltr");
    // The cells' lines: blue columns through the table's rows, and rows across it.
    Integer top = -1, bottom = -1;
    for (Integer y = 0; y < 800; ++y)
      for (Integer x = 0; x < 600; ++x)
        if (IsBlue(GridPaintTest::PixelAt(page.get(), x, y))) {
          if (top < 0) top = y;
          bottom = y;
          break;
        }
    ASSERT_GT(bottom, top);
    std::vector<Integer> xs, ys;
    for (Integer x = 0; x < 600; ++x) {
      Integer n = 0;
      for (Integer y = top; y <= bottom; ++y) n += IsBlue(GridPaintTest::PixelAt(page.get(), x, y));
      if (n > (bottom - top) * 8 / 10 && (xs.empty() || x > xs.back() + 2)) xs.push_back(x);
    }
    for (Integer y = top; y <= bottom; ++y) {
      Integer n = 0;
      for (Integer x = xs.front(); x <= xs.back(); ++x) n += IsBlue(GridPaintTest::PixelAt(page.get(), x, y));
      if (n > (xs.back() - xs.front()) * 8 / 10 && (ys.empty() || y > ys.back() + 2)) ys.push_back(y);
    }
    ASSERT_EQ(xs.size(), 6u);  // the whole table is on the page
    ASSERT_EQ(ys.size(), 5u);
    EXPECT_LE(xs.back(), 600);
    for (size_t c = 0; c + 1 < xs.size(); ++c)
      for (size_t r = 0; r + 1 < ys.size(); ++r) {
        const auto span = InkSpan(page.get(), xs[c] + 2, xs[c + 1] - 1, ys[r] + 2, ys[r + 1] - 1);
        SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
        ASSERT_GE(span.first, 0);
        // Ink that reaches the cell's edge was cut there.
        EXPECT_GT(span.first, xs[c] + 1);
        EXPECT_LT(span.second, xs[c + 1] - 1);
      }
  }
}

// With EnhTextSize and NoAutoSize a line is placed by the grid's own text offsets, from the
// cell's starting edge and its top, in both reading orders.
TEST(GridPrintCellPreview, EnhancedTextSizeInsetsALineByTheGridsTextOffsets) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    std::pair<Integer, Integer> x[2], y[2];
    for (int k = 0; k < 2; ++k) {
      TOwnedGrid g(1, 1);
      g->SetFixedRows(0);
      if (rtl) g->SetBiDiMode(bdRightToLeft);
      g->SetColWidths(0, 300);
      g->SetCells(0, 0, u"Offset");
      g->SetWordWrap(false);  // a wrapped cell is laid out by the wrapping rules
      g->SetRowHeights(0, 60);
      g->SetEnhTextSize(true);
      g->SetXYOffset(k == 0 ? TPoint{0, 0} : TPoint{30, 20});
      TPrintSettings* ps = g->PrintSettings();
      ps->SetNoAutoSize(true);
      ps->SetNoAutoSizeRow(true);
      ps->SetCentered(false);
      ps->SetBorders(pbNoborder);
      auto page = PreviewPage(g.Grid, std::string("xyoffset-") + (rtl ? "rtl-" : "ltr-") + char('0' + k));
      x[k] = InkSpan(page.get(), 0, 600, 0, 800);
      y[k] = InkRowSpan(page.get(), 0, 600);
      ASSERT_GE(x[k].first, 0);
    }
    // 96 dpi: a screen pixel is a page pixel.
    if (rtl)
      EXPECT_NEAR(x[0].second - x[1].second, 30, 2);
    else
      EXPECT_NEAR(x[1].first - x[0].first, 30, 2);
    EXPECT_NEAR(y[1].first - y[0].first, 20, 2);
  }
}

// A data-image cell prints the image its value names, whatever index the cell was made with.
TEST(GridPrintCellPreview, ADataImageCellPrintsTheImageItsValueNames) {
  TOwnedGrid g(1, 1);
  g->SetFixedRows(0);
  TCustomImageList images(16, 16);
  for (TColor c : {clRed, clLime, clBlue}) {
    TBitmap b(16, 16);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect(0, 0, 16, 16));
    images.Add(&b, nullptr);
  }
  g->SetGridImages(&images);
  g->AddDataImage(0, 0, 1, haLeft, vaTop);
  g->SetCells(0, 0, u"2");
  g->PrintSettings()->SetPrintGraphics(true);
  g->PrintSettings()->SetBorders(pbNoborder);
  auto page = PreviewPage(g.Grid, "data-image");
  Integer blue = 0, other = 0;
  for (Integer y = 0; y < 300; ++y)
    for (Integer x = 0; x < 600; ++x) {
      const COLORREF c = ColorToRGB(GridPaintTest::PixelAt(page.get(), x, y));
      if (c == RGB(0, 0, 255)) ++blue;
      if (c == RGB(255, 0, 0) || c == RGB(0, 255, 0)) ++other;
    }
  EXPECT_GT(blue, 100);
  EXPECT_EQ(other, 0);
  g->SetGridImages(nullptr);
}

// A check box that shows no text (a data check box) keeps the place its own alignment gives
// it, unless the cell is aligned right or centred.
TEST(GridPrintCellPreview, ACheckBoxWithoutTextKeepsItsOwnPlace) {
  auto boxAt = [](TAlignment CellAlign) {
    TOwnedGrid g(1, 1);
    g->SetFixedRows(0);
    g->SetColWidths(0, 300);
    g->SetCells(0, 0, u"true");
    g->AddCheckBox(0, 0, false, true);
    g->GetCellGraphic(0, 0)->SetCellHAlign(haRight);
    g->OnGetAlignment = [CellAlign](TObject*, Integer, Integer, TAlignment& HA, TVAlignment&) { HA = CellAlign; };
    g->PrintSettings()->SetPrintGraphics(true);
    g->PrintSettings()->SetNoAutoSize(true);
    g->PrintSettings()->SetCentered(false);
    g->PrintSettings()->SetBorders(pbNoborder);
    auto page = PreviewPage(g.Grid, "check-box-" + std::to_string(int(CellAlign)));
    return InkSpan(page.get(), 0, 600, 0, 800);
  };
  // The column is 300 pixels wide from the page's left edge.
  const auto left = boxAt(taLeftJustify), centre = boxAt(taCenter);
  ASSERT_GE(left.first, 0);
  EXPECT_GT(left.first, 250);  // at the right, as the box's own alignment says
  EXPECT_NEAR((centre.first + centre.second) / 2, 154, 3);  // the column and its spacing: 307.6 pixels
}

namespace {

bool IsColour(TColor C, Integer R, Integer G, Integer B) {
  const COLORREF c = ColorToRGB(C);
  return std::abs(Integer(GetRValue(c)) - R) < 40 && std::abs(Integer(GetGValue(c)) - G) < 40 &&
         std::abs(Integer(GetBValue(c)) - B) < 40;
}

// The first and last row of the page holding a pixel that Is picks.
template <class F>
std::pair<Integer, Integer> RowsWith(TBitmap* B, F Is) {
  Integer lo = -1, hi = -1;
  for (Integer y = 0; y < B->Height(); ++y)
    for (Integer x = 0; x < B->Width(); ++x)
      if (Is(GridPaintTest::PixelAt(B, x, y))) {
        if (lo < 0) lo = y;
        hi = y;
        break;
      }
  return {lo, hi};
}

}  // namespace

// With a column hidden, only the header row prints with the header look: the last column's
// cells print as the other normal cells do, in both reading orders.
TEST(GridPrintCellPreview, WithAHiddenColumnOnlyTheHeaderRowLooksLikeAHeader) {
  for (const bool rtl : {false, true}) {
    for (const Integer hidden : {-1, 1, 3}) {
      SCOPED_TRACE(std::string(rtl ? "right to left" : "left to right") + ", hidden column " + std::to_string(hidden));
      TOwnedGrid g(4, 4);
      if (rtl) g->SetBiDiMode(bdRightToLeft);
      for (Integer c = 0; c < 4; ++c)
        for (Integer r = 0; r < 4; ++r) g->SetCells(c, r, u"x" + IntToStr(c) + IntToStr(r));
      // The header look in red: the fixed colour and the look's gradient.
      g->SetLook(glXP);
      g->SetFixedColor(clRed);
      g->SetVIZGradientFrom(clRed);
      g->SetVIZGradientTo(clRed);
      g->SetVIZGradientMirrorFrom(clRed);
      g->SetVIZGradientMirrorTo(clRed);
      if (hidden >= 0) g->HideColumn(hidden);
      g->PrintSettings()->SetBorders(pbSingle);
      g->PrintSettings()->SetBorderColor(clBlue);
      g->PrintSettings()->SetCentered(false);
      auto page =
          PreviewPage(g.Grid, std::string("hidden-column-") + (rtl ? "rtl-" : "ltr-") + std::to_string(hidden + 1));
      const auto table = RowsWith(page.get(), [](TColor C) { return IsColour(C, 0, 0, 255); });
      const auto red = RowsWith(page.get(), [](TColor C) { return IsColour(C, 255, 0, 0); });
      ASSERT_GE(table.first, 0);
      ASSERT_GE(red.first, 0);  // the header row
      // Four rows of one height: the header look stays within the first.
      EXPECT_LT(red.second - table.first, (table.second - table.first) / 3);
    }
  }
}

// A merged block running past the page's end is cut at the last row the page holds: neither its
// colour nor its lines reach below the table, in both reading orders.
TEST(GridPrintCellPreview, AMergedBlockCutAtThePageEndStaysInsideTheTable) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TOwnedGrid g(3, 80);
    if (rtl) g->SetBiDiMode(bdRightToLeft);
    for (Integer r = 0; r < 80; ++r) {
      g->SetCells(0, r, IntToStr(r));
      g->SetCells(2, r, u"ردیف " + IntToStr(r));
    }
    g->SetCells(1, 1, u"x");
    g->MergeCells(1, 1, 1, 78);
    g->SetColors(1, 1, clYellow);
    g->PrintSettings()->SetBorders(pbSingle);
    g->PrintSettings()->SetBorderColor(clBlue);
    g->PrintSettings()->SetCentered(false);
    auto page = PreviewPage(g.Grid, std::string("merged-page-end-") + (rtl ? "rtl" : "ltr"));
    const auto blue = RowsWith(page.get(), [](TColor C) { return IsColour(C, 0, 0, 255); });
    const auto yellow = RowsWith(page.get(), [](TColor C) { return IsColour(C, 255, 255, 0); });
    // The first column's last printed row is the table's end on this page.
    const auto ink = RowsWith(page.get(), [](TColor C) { return IsInk(C) && !IsColour(C, 0, 0, 255); });
    ASSERT_GE(blue.first, 0);
    ASSERT_GE(yellow.first, 0);
    ASSERT_GE(ink.first, 0);
    EXPECT_LT(blue.second, 790);  // the page holds only some of the rows
    EXPECT_LE(yellow.second, blue.second);
    EXPECT_LE(blue.second - ink.second, 40);  // the table's last line lies under its last text
  }
}

// A merged block running past the page's end keeps its colour on every row the page holds: no
// row of the block on this page is left without it, in both reading orders.
TEST(GridPrintCellPreview, AMergedBlockCutAtThePageEndIsColouredOnEveryRowThePageHolds) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TOwnedGrid g(3, 80);
    if (rtl) g->SetBiDiMode(bdRightToLeft);
    for (Integer r = 0; r < 80; ++r) {
      g->SetCells(0, r, IntToStr(r));
      g->SetCells(2, r, u"ردیف " + IntToStr(r));
    }
    g->MergeCells(1, 1, 1, 78);
    g->SetColors(1, 1, clYellow);
    g->PrintSettings()->SetBorders(pbSingle);
    g->PrintSettings()->SetBorderColor(clBlue);
    g->PrintSettings()->SetCentered(false);
    auto page = PreviewPage(g.Grid, std::string("merged-rows-on-page-") + (rtl ? "rtl" : "ltr"));
    const auto yellow = RowsWith(page.get(), [](TColor C) { return IsColour(C, 255, 255, 0); });
    const auto ink =
        RowsWith(page.get(), [](TColor C) { return IsInk(C) && !IsColour(C, 0, 0, 255) && !IsColour(C, 255, 255, 0); });
    ASSERT_GE(yellow.first, 0);
    ASSERT_GE(ink.first, 0);
    // Every pixel row from the block's top down to the text of the page's last row holds colour.
    Integer bare = 0;
    for (Integer y = yellow.first; y <= ink.second; ++y) {
      bool any = false;
      for (Integer x = 0; x < page->Width() && !any; ++x)
        any = IsColour(GridPaintTest::PixelAt(page.get(), x, y), 255, 255, 0);
      if (!any) ++bare;
    }
    EXPECT_EQ(bare, 0);
    EXPECT_GT(yellow.second, ink.second);
  }
}
