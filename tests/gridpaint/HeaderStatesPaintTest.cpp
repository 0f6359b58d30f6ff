// Header cells and cell layers read back from the window in both reading orders: a pressed
// header takes the look's pressed face, a header's drop-down button is drawn while it is lit,
// the sorted header of a fixed column follows SortFixedCols, a rotated sorted header shows the
// sort indicator, NoDefaultDraw leaves the text to OnDrawCell, and a comment's own black colour
// stays black.
#include <gtest/gtest.h>

#include "grid/core/cells/CellGraphics.h"
#include "gridpaint/GridLooks.h"
#include "platform/rtl/Formatting.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

std::string Dir(bool Rtl) { return Rtl ? "rtl" : "ltr"; }

bool Near(TColor A, TColor B, Integer Tol = 6) {
  const COLORREF a = ColorToRGB(A), b = ColorToRGB(B);
  return std::abs(GetRValue(a) - GetRValue(b)) <= Tol && std::abs(GetGValue(a) - GetGValue(b)) <= Tol &&
         std::abs(GetBValue(a) - GetBValue(b)) <= Tol;
}

// Pixels of a rectangle close to a colour.
Integer Count(TBitmap* B, const TRect& R, TColor C, Integer Tol = 40) {
  Integer n = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x)
      if (Near(PixelAt(B, x, y), C, Tol)) ++n;
  return n;
}

void Move(TRavUvuzovOvaz* G, TPoint P) {
  SendMessage(G->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(P.X, P.Y));
  Application->ProcessMessages();
}

}  // namespace

TEST(HeaderStatesPaint, APressedHeaderTakesThePressedFace) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(Dir(rtl));
    TInvoiceGrid ig(rtl);
    TRavUvuzovOvaz* g = ig.Grid;
    SetComponentStyle(g, tsOffice2007Luna);
    g->SetHoverFixedCells(hfFixedRows);
    const TRect hot = g->CellRect(2, 0);
    const TPoint mid((hot.Left + hot.Right) / 2, (hot.Top + hot.Bottom) / 2);
    const TPoint probe(mid.X, hot.Top + 3);
    Move(g, mid);
    auto lit = Render(g);
    SendMessage(g->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(mid.X, mid.Y));
    auto pressed = Render(g);
    SavePng(pressed.get(), TestSupport::OutputPath("gridpaint/header-pressed-" + Dir(rtl) + ".png").string());
    SendMessage(g->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(mid.X, mid.Y));
    EXPECT_TRUE(Near(PixelAt(pressed.get(), probe.X, probe.Y), g->VIZGradientDownFrom()));
    EXPECT_FALSE(Near(PixelAt(lit.get(), probe.X, probe.Y), g->VIZGradientDownFrom()));
  }
}

TEST(HeaderStatesPaint, ALitHeaderShowsItsDropDownButton) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(Dir(rtl));
    for (const bool button : {false, true}) {
      SCOPED_TRACE(button ? "with the button" : "without");
      TInvoiceGrid ig(rtl);
      TRavUvuzovOvaz* g = ig.Grid;
      SetComponentStyle(g, tsOffice2007Luna);  // light hover colours
      g->SetHoverFixedCells(hfFixedRows);
      g->ControlLook()->SetFixedDropDownButton(button);
      const TRect hot = g->CellRect(3, 0);
      Move(g, TPoint((hot.Left + hot.Right) / 2, (hot.Top + hot.Bottom) / 2));
      auto pic = Render(g);
      SavePng(pic.get(),
              TestSupport::OutputPath("gridpaint/header-dropdown-" + Dir(rtl) + (button ? "" : "-none") + ".png")
                  .string());
      // The button sits at the header's trailing edge: its arrow is black.
      const TRect btn = rtl ? TRect(hot.Left, hot.Top, hot.Left + 16, hot.Bottom)
                            : TRect(hot.Right - 16, hot.Top, hot.Right, hot.Bottom);
      const Integer arrow = Count(pic.get(), btn, clBlack, 30);
      if (button) {
        EXPECT_GE(arrow, 4);
      } else {
        EXPECT_EQ(arrow, 0);
      }
    }
  }
}

TEST(HeaderStatesPaint, AFixedSortedColumnsHeaderFollowsSortFixedCols) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(Dir(rtl));
    for (const bool fixedSorts : {false, true}) {
      SCOPED_TRACE(fixedSorts ? "fixed columns sort" : "they do not");
      TInvoiceGrid ig(rtl, 4);
      TRavUvuzovOvaz* g = ig.Grid;
      g->FloatingFooter()->SetVisible(false);
      for (Integer r = 1; r < g->RowCount(); ++r) g->SetCells(0, r, IntToStr(10 - r));
      g->SortSettings()->SetShow(true);
      g->SortSettings()->SetSortFixedCols(fixedSorts);
      g->SortIndicatorLook()->SetHeaderColor(clRed);
      g->SortIndicatorLook()->SetHeaderColorTo(clRed);
      g->Sort(0, sdAscending);
      ASSERT_EQ(g->PaintSortColumn(), 0);
      auto pic = Render(g);
      const Integer red = Count(pic.get(), g->CellRect(0, 0), clRed, 10);
      if (fixedSorts) {
        EXPECT_GT(red, 40);
      } else {
        EXPECT_EQ(red, 0);
      }
    }
  }
}

TEST(HeaderStatesPaint, ARotatedSortedHeaderShowsTheSortIndicator) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(Dir(rtl));
    TInvoiceGrid ig(rtl, 4, 720, 260);
    TRavUvuzovOvaz* g = ig.Grid;
    g->FloatingFooter()->SetVisible(false);
    g->SetRowHeights(0, 60);
    for (Integer r = 1; r < g->RowCount(); ++r) g->SetCells(1, r, IntToStr(r));
    TCellGraphic* cg = g->CreateCellGraphic(1, 0);
    cg->SetCellType(ctRotated);
    cg->SetCellAngle(90);
    g->SortSettings()->SetShow(true);
    auto before = Render(g);
    g->Sort(1, sdDescending);
    auto after = Render(g);
    SavePng(after.get(), TestSupport::OutputPath("gridpaint/rotated-sorted-" + Dir(rtl) + ".png").string());
    // The indicator's grey and white strokes: pixels of the header that sorting changed.
    const TRect h = g->CellRect(1, 0);
    Integer changed = 0;
    for (Integer y = h.Top; y < h.Bottom; ++y)
      for (Integer x = h.Left; x < h.Right; ++x)
        if (PixelAt(before.get(), x, y) != PixelAt(after.get(), x, y)) ++changed;
    EXPECT_GT(changed, 5);
  }
}

TEST(HeaderStatesPaint, NoDefaultDrawLeavesTheTextToOnDrawCell) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(Dir(rtl));
    TInvoiceGrid ig(rtl, 2);
    TRavUvuzovOvaz* g = ig.Grid;
    g->SetCells(1, 1, u"WWWWWWWW");
    g->Font()->SetColor(clBlack);
    g->FocusCell(3, 2);
    const TRect cell = g->CellRect(1, 1);
    auto text = [&] {
      auto pic = Render(g);
      return Count(pic.get(), cell, clBlack, 60);
    };
    EXPECT_GT(text(), 20);
    Integer drawn = 0;
    g->OnDrawCell = [&](TObject*, Integer, Integer, TRect, TGridDrawState) { ++drawn; };
    g->SetNoDefaultDraw(true);
    EXPECT_EQ(text(), 0);
    EXPECT_GT(drawn, 0);
  }
}

TEST(HeaderStatesPaint, ACommentsOwnBlackStaysBlack) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(Dir(rtl));
    TInvoiceGrid ig(rtl, 2);
    TRavUvuzovOvaz* g = ig.Grid;
    g->FocusCell(3, 2);
    TCellGraphic* cg = g->CreateCellGraphic(1, 1);
    cg->SetCellType(ctComment);
    cg->SetCellIndex(Integer(clBlack));
    cg->SetCellAngle(0);  // the comment has a colour of its own
    auto pic = Render(g);
    SavePng(pic.get(), TestSupport::OutputPath("gridpaint/comment-black-" + Dir(rtl) + ".png").string());
    const TRect cell = g->CellRect(1, 1);
    const TRect corner = rtl ? TRect(cell.Left, cell.Top, cell.Left + 9, cell.Top + 6)
                             : TRect(cell.Right - 9, cell.Top, cell.Right, cell.Top + 6);
    EXPECT_GT(Count(pic.get(), corner, clBlack, 20), 5);
    EXPECT_EQ(Count(pic.get(), corner, g->ControlLook()->CommentColor(), 20), 0);
  }
}
