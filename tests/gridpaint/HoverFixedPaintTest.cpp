// A header cell under the pointer is painted in the look's hover colours while the grid's
// HoverFixedCells mode covers it, and plain again when the pointer leaves, in both reading
// directions.
#include <gtest/gtest.h>

#include "gridpaint/GridLooks.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

TEST(HoverFixedPaint, TheHeaderUnderThePointerLightsUpAndGoesPlainOnLeaving) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TInvoiceGrid inv(rtl);
    TRavUvuzovOvaz* g = inv.Grid;
    SetComponentStyle(g, tsOffice2007Luna);
    const TRect hot = g->CellRect(2, 0), other = g->CellRect(3, 0);
    // A point near the top of each header, clear of its text.
    const TPoint hotAt((hot.Left + hot.Right) / 2, hot.Top + 3), otherAt((other.Left + other.Right) / 2, other.Top + 3);
    auto move = [&](TPoint p) {
      SendMessage(g->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.X, p.Y));
      Application->ProcessMessages();
    };
    const std::string dir = rtl ? "rtl" : "ltr";

    // Without a hover mode nothing lights.
    move(TPoint((hot.Left + hot.Right) / 2, (hot.Top + hot.Bottom) / 2));
    auto plain = Render(g);
    EXPECT_EQ(PixelAt(plain.get(), hotAt.X, hotAt.Y), PixelAt(plain.get(), otherAt.X, otherAt.Y));

    g->SetHoverFixedCells(hfFixedRows);
    move(TPoint((hot.Left + hot.Right) / 2, (hot.Top + hot.Bottom) / 2));
    auto lit = Render(g);
    SavePng(lit.get(), TestSupport::OutputPath("gridpaint/hover-fixed-" + dir + ".png").string());
    EXPECT_NE(PixelAt(lit.get(), hotAt.X, hotAt.Y), PixelAt(lit.get(), otherAt.X, otherAt.Y));
    EXPECT_EQ(PixelAt(lit.get(), otherAt.X, otherAt.Y), PixelAt(plain.get(), otherAt.X, otherAt.Y));

    g->Perform(CM_MOUSELEAVE, 0, 0);
    Application->ProcessMessages();
    auto left = Render(g);
    EXPECT_EQ(PixelAt(left.get(), hotAt.X, hotAt.Y), PixelAt(plain.get(), hotAt.X, hotAt.Y));
  }
}
