// The invoice grid with more items than fit: the window's scroll bars show, the vertical one on
// the left of the right-to-left grid, and scrolling to the end brings the last item into view
// above the totals strip.
#include <gtest/gtest.h>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

void FillItemRows(TRavUvuzovOvaz* G, Integer Items) {
  for (Integer r = 1; r <= Items; ++r) {
    G->SetCells(0, r, IntToStr(r));
    G->SetCells(1, r, u"کالای شماره " + IntToStr(r));
    G->SetCells(2, r, u"1");
  }
}

bool Shows(TWinControl* C, DWORD Bar) { return (GetWindowLongPtr(C->Handle(), GWL_STYLE) & Bar) != 0; }

// Whether the column of pixels at X, from Top to Bottom, holds no grid background (a bar).
bool IsBarColumn(TBitmap* B, Integer X, Integer Top, Integer Bottom, TColor Background) {
  for (Integer y = Top; y < Bottom; ++y)
    if (ColorToRGB(PixelAt(B, X, y)) == ColorToRGB(Background)) return false;
  return true;
}

TEST(InvoiceScrollBars, SixtyItemsScrollToTheLastWithTheLeftBar) {
  TInvoiceGrid ig(true, 60, 720, 200);
  TRavUvuzovOvaz* g = ig.Grid;
  FillItemRows(g, 60);
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  ASSERT_TRUE(Shows(g, WS_VSCROLL));
  EXPECT_EQ(GetWindowLongPtr(g->Handle(), GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR, WS_EX_LEFTSCROLLBAR);
  auto top = Render(g);
  SavePng(top.get(), TestSupport::OutputPath("gridpaint/invoice-60-rtl-top.png").string());
  // The bar stands in the window's left strip, the first column at its right edge.
  const Integer cx = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_TRUE(IsBarColumn(top.get(), 1 + cx / 2, 1, 150, g->Color()));
  EXPECT_EQ(g->CellRect(0, 1).Right, g->ClientWidth());

  SendMessage(g->Handle(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  auto end = Render(g);
  SavePng(end.get(), TestSupport::OutputPath("gridpaint/invoice-60-rtl-end.png").string());
  // The last item shows whole above the totals strip.
  const TRect last = g->CellRect(1, 60);
  ASSERT_GT(last.Height(), 0);
  EXPECT_LE(last.Bottom, g->ClientHeight() - g->FooterPanel()->Height());
}

// Moving down the items one by one, and back up, the current row shows whole above the totals
// strip that lies over the grid's foot.
TEST(InvoiceScrollBars, TheCurrentRowStaysAboveTheTotalsStrip) {
  TInvoiceGrid ig(true, 60, 720, 200);
  TRavUvuzovOvaz* g = ig.Grid;
  FillItemRows(g, 60);
  const Integer strip = g->FooterPanel()->Height();
  ASSERT_GT(strip, 0);
  auto check = [&](Integer r) {
    g->SetRow(r);
    const TRect cell = g->CellRect(1, r);
    ASSERT_GT(cell.Height(), 0) << r;
    EXPECT_LE(cell.Bottom, g->ClientHeight() - strip) << r;
  };
  for (Integer r = 1; r <= 60; ++r) check(r);
  EXPECT_EQ(GetScrollPos(g->Handle(), SB_VERT), 127);
  for (Integer r = 60; r >= 1; --r) check(r);
  EXPECT_EQ(GetScrollPos(g->Handle(), SB_VERT), 0);
}

TEST(InvoiceScrollBars, ItemsThatFitShowNoBar) {
  TInvoiceGrid ig(true, 3, 720, 200);
  EXPECT_FALSE(Shows(ig.Grid, WS_VSCROLL));
  EXPECT_FALSE(Shows(ig.Grid, WS_HSCROLL));
}

}  // namespace
