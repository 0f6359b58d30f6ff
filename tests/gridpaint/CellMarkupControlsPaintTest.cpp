// A button control in a cell's markup, read back from the window in both reading orders: held
// down it is drawn pressed, released it comes back as it was.
#include <gtest/gtest.h>

#include <memory>

#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

TEST(CellMarkupControlsPaint, AHeldButtonIsDrawnPressed) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TInvoiceGrid ig(rtl, 2);
    TRavUvuzovOvaz* g = ig.Grid;
    g->SetOptions(g->Options() + TGridOptions{goEditing});
    g->SetCells(1, 1, u"<CONTROL TYPE=\"BUTTON\" ID=\"pay\" WIDTH=\"70\" VALUE=\"پرداخت\">");
    const TRect cell = g->CellRect(1, 1);
    // The control starts at the text's leading edge.
    const TPoint at(rtl ? cell.Right - 20 : cell.Left + 20, cell.Bottom - 8);
    ASSERT_EQ(g->AnchorAt(1, 1, at.X, at.Y), u"ctrl");
    SendMessage(g->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(at.X, at.Y));
    auto up = Render(g);
    SendMessage(g->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.X, at.Y));
    EXPECT_TRUE(g->CellControlDown(1, 1));
    auto down = Render(g);
    SavePng(down.get(), TestSupport::OutputPath(std::string("gridpaint/markup-button-down-") + (rtl ? "rtl" : "ltr") +
                                                ".png")
                            .string());
    SendMessage(g->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(at.X, at.Y));
    auto again = Render(g);
    EXPECT_GT(Differing(up.get(), down.get(), cell), 20);
    EXPECT_EQ(Differing(up.get(), again.get(), cell), 0);
  }
}
