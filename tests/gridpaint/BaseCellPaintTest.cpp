// What the base cell painter leaves on the window, read back in both reading orders: a selection
// drawn as a box with rounded ends in the selection style's colours (focused and not), a merged
// block scrolled half under the fixed column painting only beside it, a tree's node column
// without lines between its rows, merged blocks under DefaultDrawing, the active row's mirror.
#include <vector>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/gridpaint/GridPaintSupport.h"
#include "tests/support/TestSupport.h"

using namespace GridPaintTest;

namespace {

// A shown grid of 6 x 6 with one fixed row and column and nothing but the base looks.
struct TPlainGrid {
  explicit TPlainGrid(bool RightToLeft) {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 560, 260);
    Grid = new TRavUvuzovOvaz(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 500, 200);
    if (RightToLeft) Grid->SetBiDiMode(bdRightToLeft);
    Grid->SetColCount(6);
    Grid->SetRowCount(6);
    Grid->SetDefaultRowHeight(24);
    for (Integer c = 0; c < 6; ++c) Grid->SetColWidths(c, 70);
    Form->Show();
    Application->ProcessMessages();
  }
  ~TPlainGrid() { TObject::Free(Form); }
  TForm* Form;
  TRavUvuzovOvaz* Grid;
};

void Focus(TRavUvuzovOvaz* G) {
  G->SetFocus();
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
}

}  // namespace

TEST(BaseCellPaint, SelectionStylesDrawABoxWithRoundedEndsAtTheRunsOuterEnds) {
  struct TStyleCase {
    TGridSelectionStyle Style;
    TColor Border, Corner;
  };
  const TStyleCase cases[] = {{ssVista, TColor(0xFDDE99), TColor(0xFCEDCB)},
                              {ssWin7, TColor(0xCEA27D), TColor(0xE0C5AE)},
                              {ssOffice2007, TColor(0x8DD7D3), TColor(0xC3D9DF)}};
  for (const bool rtl : {false, true}) {
    TPlainGrid p(rtl);
    TRavUvuzovOvaz* g = p.Grid;
    TGridOptions o = g->Options();
    o.Include(goRangeSelect);
    g->SetOptions(o);
    for (const TStyleCase& c : cases) {
      SCOPED_TRACE(std::string(rtl ? "right to left, style " : "left to right, style ") +
                   std::to_string(Integer(c.Style)));
      g->SetSelectionStyle(c.Style);
      g->SetSelection(TGridRect{2, 2, 4, 2});
      Focus(g);
      auto b = Render(g);
      SavePng(b.get(), TestSupport::OutputPath("gridpaint/selection-box-" + std::to_string(Integer(c.Style)) +
                                               (rtl ? "-rtl.png" : "-ltr.png"))
                           .string());
      // The middle cell's top edge (inside the grid line) is the box's border, with no end of
      // its own.
      const TRect mid = g->CellRect(3, 2);
      EXPECT_EQ(PixelAt(b.get(), mid.Left + 2, mid.Top + 1), c.Border);
      EXPECT_EQ(PixelAt(b.get(), mid.Right - 3, mid.Top + 1), c.Border);
      // The run's first cell (at the left, at the right when reading right to left) has the
      // rounded end at its outer edge: the grid's colour in the very corner (inside the grid
      // line), the corner colour next, the border after it.
      const TRect first = g->CellRect(2, 2);
      std::vector<TColor> edge;
      for (Integer i = 0; i < 8; ++i) {
        const Integer x = rtl ? first.Right - i : first.Left + i;
        const TColor p = PixelAt(b.get(), x, first.Top + 1);
        if (edge.empty() && p != TColor(ColorToRGB(g->Color()))) continue;
        edge.push_back(p);
      }
      ASSERT_GE(edge.size(), 4u);
      EXPECT_EQ(edge[1], c.Corner);
      EXPECT_EQ(edge[3], c.Border);
    }
    // Without the focus every style draws the grey box.
    g->SetSelectionStyle(ssVista);
    auto* other = new TEdit(p.Form);
    other->SetParent(p.Form);
    other->SetBounds(0, 210, 80, 24);
    other->SetFocus();
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    ASSERT_FALSE(g->Focused());
    g->Invalidate();
    auto b = Render(g);
    const TRect mid = g->CellRect(3, 2);
    EXPECT_EQ(PixelAt(b.get(), mid.Left + 2, mid.Top + 1), TColor(0xD9D9D9));
    // The default style keeps the plain selection colour: no border line on top.
    g->SetSelectionStyle(ssDefault);
    Focus(g);
    auto d = Render(g);
    EXPECT_NE(PixelAt(d.get(), mid.Left + 2, mid.Top + 1), TColor(0xFDDE99));
  }
}

TEST(BaseCellPaint, AScrolledBlockPaintsOnlyBesideTheFixedColumn) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TPlainGrid p(rtl);
    TRavUvuzovOvaz* g = p.Grid;
    g->SetColCount(12);
    g->MergeCells(1, 2, 3, 1);
    g->SetColors(1, 2, clRed);
    auto before = Render(g);
    const TRect fixedCell = g->CellRect(0, 2);
    const TPoint at((fixedCell.Left + fixedCell.Right) / 2, (fixedCell.Top + fixedCell.Bottom) / 2);
    const TColor fixedLook = PixelAt(before.get(), at.X, at.Y);
    ASSERT_NE(fixedLook, TColor(clRed));
    g->SetLeftCol(2);
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    auto b = Render(g);
    SavePng(b.get(), TestSupport::OutputPath(std::string("gridpaint/scrolled-block-") + (rtl ? "rtl" : "ltr") + ".png").string());
    EXPECT_EQ(PixelAt(b.get(), at.X, at.Y), fixedLook);
    // The part of the block in view is painted.
    const TRect shown = g->CellRect(3, 2);
    EXPECT_EQ(PixelAt(b.get(), (shown.Left + shown.Right) / 2, shown.Top + 3), TColor(clRed));
  }
}

namespace {

// The number of pixel rows inside R that hold a dark (text) pixel.
Integer DarkRowsIn(TBitmap* B, const TRect& R) {
  Integer n = 0;
  for (Integer y = R.Top + 1; y < R.Bottom - 1; ++y)
    for (Integer x = R.Left + 1; x < R.Right - 1; ++x) {
      const TColor c = PixelAt(B, x, y);
      if (GetRValue(c) < 0x40 && GetGValue(c) < 0x40 && GetBValue(c) < 0x40) {
        ++n;
        break;
      }
    }
  return n;
}

}  // namespace

// The headers of the current cell take the active cell's font whole (its size too), and a header
// with a colour of its own keeps that colour in the colour hook.
TEST(BaseCellPaint, TheActiveCellHeadersTakeTheActiveFontAndKeepTheirOwnColour) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TPlainGrid p(rtl);
    TRavUvuzovOvaz* g = p.Grid;
    g->SetDefaultRowHeight(30);
    g->SetActiveCellShow(true);
    g->ActiveCellFont()->SetSize(g->FixedFont()->Size() * 2);
    g->ActiveCellFont()->SetColor(clBlack);
    g->FixedFont()->SetColor(clBlack);
    for (Integer c = 1; c < 6; ++c) g->SetCells(c, 0, u"HH");
    g->SetColors(0, 2, clRed);
    g->SetCol(2);
    g->SetRow(2);
    Focus(g);
    auto b = Render(g);
    SavePng(b.get(), TestSupport::OutputPath(std::string("gridpaint/active-cell-headers") + (rtl ? "-rtl.png" : "-ltr.png"))
                         .string());
    // The current column's header text stands taller than its neighbour's.
    const Integer active = DarkRowsIn(b.get(), g->CellRect(2, 0)), plain = DarkRowsIn(b.get(), g->CellRect(3, 0));
    EXPECT_GT(plain, 0);
    EXPECT_GT(active, plain + 3) << active << " against " << plain;
    // The colour hook hands the header its own colour over the active cell's (the painted
    // face of a header is the look's).
    TBrush brush;
    TFont font;
    brush.SetColor(clNone);
    g->DoGetCellColor(0, 2, TGridDrawState(), &brush, &font);
    EXPECT_EQ(brush.Color(), clRed);
    brush.SetColor(clNone);
    g->DoGetCellColor(2, 0, TGridDrawState(), &brush, &font);
    EXPECT_EQ(brush.Color(), g->ActiveCellColor());
    EXPECT_EQ(font.Size(), g->ActiveCellFont()->Size());
  }
}

// The node column of a tree runs its rows together: no line below its cells, whether the grid's
// own cell painter or the platform grid's line pass draws the lines (both in silver here); its
// trailing line and the other columns' lines stay.
TEST(BaseCellPaint, TheNodeColumnOfATreeHasNoLinesBetweenItsRows) {
  const TColor silver = TColor(0xC0C0C0);
  for (const Integer platformLines : {0, 1}) {
    for (const bool rtl : {false, true}) {
      SCOPED_TRACE(std::string(rtl ? "right to left" : "left to right") +
                   (platformLines ? ", platform line pass" : ", cell painter's lines"));
      TPlainGrid p(rtl);
      TRavUvuzovOvaz* g = p.Grid;
      g->SetFixedCols(0);
      g->SetGridLineWidth(platformLines);
      g->AddNode(1, 3);
      g->SetLeftCol(0);
      auto b = Render(g);
      SavePng(b.get(), TestSupport::OutputPath(std::string("gridpaint/node-column-lines-") +
                                               std::to_string(platformLines) + (rtl ? "-rtl.png" : "-ltr.png"))
                           .string());
      // The window's picture holds the frame: the client area starts inside it.
      const Integer off = (g->Width() - g->ClientWidth()) / 2;
      const TColor back = TColor(ColorToRGB(g->Color()));
      for (const Integer r : {1, 2, 4}) {
        SCOPED_TRACE("row " + std::to_string(r));
        const TRect node = g->CellRect(0, r), next = g->CellRect(1, r);
        // The line under the neighbouring cell ...
        const Integer x1 = off + (next.Left + next.Right) / 2;
        Integer y = -1;
        for (Integer i = next.Bottom - 2; i <= next.Bottom + 1 && y < 0; ++i)
          if (PixelAt(b.get(), x1, off + i) == silver) y = off + i;
        ASSERT_GE(y, 0);
        // ... does not go on under the node cell.
        const Integer x0 = off + (rtl ? node.Left + 20 : node.Right - 20);
        EXPECT_EQ(PixelAt(b.get(), x0, y), back);
      }
      // The node column's trailing line runs down its rows (looked at above the tree's lines).
      const TRect node = g->CellRect(0, 3);
      const Integer ym = off + node.Top + 3;
      const Integer edge = off + (rtl ? node.Left : node.Right - 1);
      Integer lines = 0;
      for (Integer x = edge - 1; x <= edge + 1; ++x) lines += PixelAt(b.get(), x, ym) == silver;
      EXPECT_GE(lines, 1);
    }
  }
}

namespace {

const char16_t* DefaultDrawingFormText = uR"(object DrawingForm: TForm
  Left = 0
  Top = 0
  Width = 560
  Height = 260
  object Grid1: TRavUvuzovOvaz
    Left = 0
    Top = 0
    Width = 500
    Height = 200
    ColCount = 6
    RowCount = 6
    DefaultDrawing = True
  end
end
)";

}  // namespace

// A grid described with DefaultDrawing keeps the setting as its own: the platform grid's default
// drawing stays off, so the covered cells of a merged block, painted with the block once, are
// not filled again over it.
TEST(BaseCellPaint, DefaultDrawingNeverPaintsOverAMergedBlock) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TForm* f = new TForm(nullptr);
    TScopeExit freeForm([f] { TObject::Free(f); });
    f->ReadFormText(DefaultDrawingFormText);
    auto* g = dynamic_cast<TRavUvuzovOvaz*>(f->FindComponent(u"Grid1"));
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->DefaultDrawing());
    if (rtl) g->SetBiDiMode(bdRightToLeft);
    g->MergeCells(1, 2, 3, 2);
    g->SetColors(1, 2, clRed);
    f->Show();
    Application->ProcessMessages();
    auto b = Render(g);
    const Integer off = (g->Width() - g->ClientWidth()) / 2;
    for (const auto& [c, r] : {std::pair{1, 2}, std::pair{3, 2}, std::pair{2, 3}, std::pair{3, 3}}) {
      const TRect cell = g->TObjStringGrid::CellRect(c, r);
      EXPECT_EQ(PixelAt(b.get(), off + (cell.Left + cell.Right) / 2, off + cell.Top + 4), TColor(clRed)) << c << "," << r;
    }
  }
}

// The active row's background: a mirror pair draws the second half only when its end colour is
// set (the first half then runs to ColorTo, or stays plain without one); a mirror colour alone
// leaves the plain gradient over the whole cell.
TEST(BaseCellPaint, TheActiveRowTakesItsMirrorHalfFromTheMirrorEndColour) {
  const TColor red = TColor(0x0000FF), blue = TColor(0xFF0000), yellow = TColor(0x00FFFF);
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TPlainGrid p(rtl);
    TRavUvuzovOvaz* g = p.Grid;
    g->SetActiveRowShow(true);
    g->SetActiveRowColor(red);
    g->SetCol(1);
    g->SetRow(2);
    const Integer off = (g->Width() - g->ClientWidth()) / 2;
    const TRect cell = g->CellRect(3, 2);
    const Integer x = off + (cell.Left + cell.Right) / 2;
    auto near = [](TColor a, TColor b) {
      auto d = [](Byte u, Byte v) { return std::abs(Integer(u) - Integer(v)); };
      return d(GetRValue(a), GetRValue(b)) < 40 && d(GetGValue(a), GetGValue(b)) < 40 && d(GetBValue(a), GetBValue(b)) < 40;
    };
    // Plain first half, mirror half in blue.
    g->SetActiveRowColorTo(clNone);
    g->SetActiveRowMirrorColor(blue);
    g->SetActiveRowMirrorColorTo(blue);
    auto b = Render(g);
    EXPECT_EQ(PixelAt(b.get(), x, off + cell.Top + 3), red);
    EXPECT_EQ(PixelAt(b.get(), x, off + cell.Bottom - 4), blue);
    // A mirror colour without its end colour: one gradient from red to yellow.
    g->SetActiveRowColorTo(yellow);
    g->SetActiveRowMirrorColorTo(clNone);
    b = Render(g);
    EXPECT_TRUE(near(PixelAt(b.get(), x, off + cell.Bottom - 3), yellow)) << std::hex << PixelAt(b.get(), x, off + cell.Bottom - 3);
  }
}

namespace {

// The tree lines of a child row include the line of its outermost level: with a narrow node
// indent it runs down the node column's leading edge, next to the child rows.
TEST(BaseCellPaint, TheTreeLinesDrawTheOutermostLevelsLine) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TPlainGrid p(rtl);
    TRavUvuzovOvaz* g = p.Grid;
    g->SetFixedCols(0);
    g->CellNode()->SetNodeIndent(4);
    g->CellNode()->SetTreeColor(TColor(0x0000FF));
    g->AddNode(1, 3);
    g->SetLeftCol(0);
    auto b = Render(g);
    SavePng(
        b.get(),
        TestSupport::OutputPath(std::string("gridpaint/outer-tree-line-") + (rtl ? "rtl.png" : "ltr.png")).string());
    const Integer off = (g->Width() - g->ClientWidth()) / 2;
    const TRect child = g->CellRect(0, 2);
    // Within the first pixels of the cell's leading edge, from the top to the middle at least.
    Integer red = 0;
    for (Integer d = 0; d < 3; ++d) {
      const Integer x = off + (rtl ? child.Right - 1 - d : child.Left + d);
      Integer n = 0;
      for (Integer y = child.Top; y < (child.Top + child.Bottom) / 2; ++y)
        n += ColorToRGB(PixelAt(b.get(), x, off + y)) == ColorToRGB(TColor(0x0000FF));
      red = std::max(red, n);
    }
    EXPECT_GE(red, (child.Bottom - child.Top) / 2 - 2);
  }
}

}  // namespace
