// What a grid with a hidden column leaves on the window, read back in both reading orders:
// merged blocks and the cells beside them painted where their shown columns stand.
#include <gtest/gtest.h>

#include <string>

#include "tests/gridpaint/GridPaintSupport.h"
#include "tests/support/TestSupport.h"

using namespace GridPaintTest;

namespace {

constexpr Integer ColWidth = 70;

// A shown grid of 7 x 6 with one fixed row and column, every column 70 pixels wide.
struct TSevenColumns {
  explicit TSevenColumns(bool RightToLeft) {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 620, 260);
    Grid = new TRavUvuzovOvaz(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 560, 200);
    if (RightToLeft) Grid->SetBiDiMode(bdRightToLeft);
    Grid->SetColCount(7);
    Grid->SetRowCount(6);
    Grid->SetDefaultRowHeight(24);
    for (Integer c = 0; c < 7; ++c) Grid->SetColWidths(c, ColWidth);
    Form->Show();
    Application->ProcessMessages();
  }
  ~TSevenColumns() { TObject::Free(Form); }
  // The middle of shown column D in row R, as the window shows it.
  TPoint Middle(Integer D, Integer R) const {
    const Integer left = D * ColWidth + ColWidth / 2;
    const Integer x = Grid->UseRightToLeftAlignment() ? Grid->ClientWidth() - 1 - left : left;
    Integer y = Grid->RowHeights(R) / 2;
    for (Integer i = 0; i < R; ++i) y += Grid->RowHeights(i);
    return TPoint(x, y);
  }
  TForm* Form;
  TRavUvuzovOvaz* Grid;
};

}  // namespace

TEST(HiddenColumnsPaint, BlocksAndTheCellsBesideThemPaintInTheirShownColumns) {
  struct TCase {
    const char* Name;
    Integer Hidden;     // real column hidden
    Integer BlockFrom;  // real columns of a block of row 2
    Integer BlockSpan;
  };
  const TCase cases[] = {{"hidden before the block", 1, 2, 2},
                         {"hidden after the block", 5, 2, 2},
                         {"two hidden before a block of three", 1, 3, 3}};
  for (const bool rtl : {false, true}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(rtl ? "right to left, " : "left to right, ") + c.Name);
      TSevenColumns p(rtl);
      TRavUvuzovOvaz* g = p.Grid;
      // Every cell of row 2 gets a colour of its own; the block shows its base cell's.
      const TColor colours[] = {clNone,           TColor(0x2020E0), TColor(0x20E020), TColor(0xE02020),
                                TColor(0x20E0E0), TColor(0xE020E0), TColor(0xE0E020)};
      for (Integer rc = 1; rc < 7; ++rc) g->SetColors(rc, 2, colours[rc]);
      g->MergeCells(c.BlockFrom, 2, c.BlockSpan, 1);
      g->HideColumn(c.Hidden);
      if (c.BlockSpan == 3) g->HideColumn(2);
      for (int i = 0; i < 3; ++i) Application->ProcessMessages();
      auto b = Render(g);
      SavePng(b.get(),
              TestSupport::OutputPath(std::string("gridpaint/hidden-column-block-") + std::to_string(c.Hidden) +
                                      std::to_string(c.BlockSpan) + (rtl ? "-rtl.png" : "-ltr.png"))
                  .string());
      for (Integer d = 1; d < g->ColCount(); ++d) {
        const Integer rc = g->RealColIndex(d);
        const bool inBlock = rc >= c.BlockFrom && rc < c.BlockFrom + c.BlockSpan;
        const TColor want = inBlock ? colours[c.BlockFrom] : colours[rc];
        const TPoint at = p.Middle(d, 2);
        EXPECT_EQ(PixelAt(b.get(), at.X, at.Y), want) << "shown column " << d << " (real " << rc << ")";
      }
    }
  }
}

TEST(HiddenColumnsPaint, TheCurrentColumnsHeaderIsTheOneMarked) {
  const TColor active = TColor(0x3060F0);
  for (const bool rtl : {false, true}) {
    for (const TGridLook look : {glXP, glClassic}) {
      SCOPED_TRACE(std::string(rtl ? "right to left, look " : "left to right, look ") + std::to_string(Integer(look)));
      TSevenColumns p(rtl);
      TRavUvuzovOvaz* g = p.Grid;
      g->SetLook(look);
      g->SetActiveCellShow(true);
      g->SetActiveCellColor(active);
      g->SetActiveCellColorTo(clNone);
      g->HideColumn(1);
      g->FocusCell(3, 3);
      for (int i = 0; i < 3; ++i) Application->ProcessMessages();
      auto b = Render(g);
      for (Integer d = 1; d < g->ColCount(); ++d) {
        const TPoint at = p.Middle(d, 0);
        if (d == 3) EXPECT_EQ(PixelAt(b.get(), at.X, at.Y), active) << "shown column " << d;
        else EXPECT_NE(PixelAt(b.get(), at.X, at.Y), active) << "shown column " << d;
      }
      // The fixed column's cell of the current row is marked too, and only that one.
      EXPECT_EQ(PixelAt(b.get(), p.Middle(0, 3).X, p.Middle(0, 3).Y), active);
      EXPECT_NE(PixelAt(b.get(), p.Middle(0, 2).X, p.Middle(0, 2).Y), active);
    }
  }
}
