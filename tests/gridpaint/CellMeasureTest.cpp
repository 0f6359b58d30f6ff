// Measuring cell texts the way they are painted.
#include <gtest/gtest.h>

#include <memory>

#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

TEST(CellMeasure, PlainTextIsItsWidthByTheHeightOfItsLines) {
  TInvoiceGrid ig(false, 2);
  TRavUvuzovOvaz* G = ig.Grid;
  G->SetCells(1, 1, u"abc");
  const TSize one = GetCellTextSize(G, 1, 1, false, false);
  // The expected numbers come from the same canvas, which needs the grid's font first. The
  // carriage return and line feed below count as one break, so the two-line text measures one line
  // high and then two.
  G->Canvas()->Font()->Assign(G->Font());
  EXPECT_EQ(one.cx, G->Canvas()->TextWidth(u"abc"));
  EXPECT_EQ(one.cy, G->Canvas()->TextHeight(u"gh"));
  G->SetCells(1, 1, u"abc\r\nde");
  EXPECT_EQ(GetCellTextSize(G, 1, 1, false, false).cy, one.cy);  // one line without Multilinecells
  G->SetMultilinecells(true);
  EXPECT_EQ(GetCellTextSize(G, 1, 1, false, false).cy, 2 * one.cy);
}

// A rich-text cell measures as the text it shows, not its source.
TEST(CellMeasure, RichTextMeasuresAsItShows) {
  TInvoiceGrid ig(true, 2);
  TRavUvuzovOvaz* G = ig.Grid;
  G->Canvas()->Font()->Assign(G->Font());
  const Integer abc = G->Canvas()->TextWidth(u"abc");
  G->SetCells(1, 1, u"{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0 abc}");
  const TSize rich = GetCellTextSize(G, 1, 1, false, false);
  // The source is many times wider than the three letters it shows, so measuring it raw would miss
  // this narrow margin.
  EXPECT_LE(std::abs(rich.cx - abc), 3);
  EXPECT_GT(rich.cy, 0);
  EXPECT_LT(rich.cy, 3 * G->Canvas()->TextHeight(u"gh"));
}

// A grid whose formulas all come out as 12.
class TCalcGrid : public TRavUvuzovOvaz {
 public:
  using TRavUvuzovOvaz::TRavUvuzovOvaz;
  // Ignores the formula, whose real sum is 45, so a width matching 12 can only come from this
  // override.
  void GetCellCalcText(Integer, Integer, String& Value) override { Value = u"12"; }
};

TEST(CellMeasure, AFormulaMeasuresAsItsValue) {
  std::unique_ptr<TForm> form(new TForm(nullptr));
  // The form owns the grid and destroys it along with itself.
  auto* G = new TCalcGrid(form.get());
  G->SetParent(form.get());
  G->SetBounds(0, 0, 400, 200);
  form->Show();
  G->SetCells(1, 1, u"=1+2+3+4+5+6+7+8+9");
  const TSize size = GetCellTextSize(G, 1, 1, false, false);
  G->Canvas()->Font()->Assign(G->Font());
  EXPECT_EQ(size.cx, G->Canvas()->TextWidth(u"12"));
}

TEST(CellMeasure, PaddingFollowsTheOffsets) {
  TInvoiceGrid ig(false, 1);
  // An offset of 2 counts on both sides, 2 + 2 = 4, until it is limited to the top left.
  EXPECT_EQ(GetXYOffsetWidth(ig.Grid), 4);
  ig.Grid->SetXYOffsetTopLeftOnly(true);
  EXPECT_EQ(GetXYOffsetWidth(ig.Grid), 2);
  EXPECT_EQ(GetXYOffsetHeight(ig.Grid), 2);
}

// Every shown column counts, the last one too, and nothing past it is read.
TEST(CellMeasure, MaxLinesInRowSeesEveryShownColumn) {
  TInvoiceGrid ig(false, 2);
  TRavUvuzovOvaz* G = ig.Grid;
  // A lone carriage return breaks a line too, so this text has three lines once multiline cells
  // are on. Hiding column 2 shifts column 5 one place left on screen, and its lines must still be
  // counted.
  G->SetCells(5, 1, u"a\rb\rc");
  EXPECT_EQ(MaxLinesInRow(G, 1), 1);
  G->SetMultilinecells(true);
  EXPECT_EQ(MaxLinesInRow(G, 1), 3);
  G->HideColumn(2);
  EXPECT_EQ(MaxLinesInRow(G, 1), 3);
}

TEST(CellMeasure, URLsMeasureWithoutTheirProtocolUnlessShownFull) {
  TInvoiceGrid ig(false, 1);
  TRavUvuzovOvaz* G = ig.Grid;
  G->SetCells(1, 1, u"mailto:a@b.ir");
  G->SetURLShow(true);
  // Both widths come from the same cell with only the full display switched between them, so the
  // difference is the protocol prefix.
  const Integer stripped = GetCellTextSize(G, 1, 1, false, false).cx;
  G->SetURLFull(true);
  EXPECT_LT(stripped, GetCellTextSize(G, 1, 1, false, false).cx);
}

}  // namespace
