// The focus window around the edited cell, and the mask it is drawn with.
#include <gtest/gtest.h>

#include <cmath>

#include "gridpaint/FocusWindow.h"
#include "platform/graphics/Gdi.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

TEST(FocusWindow, FramesTheEditedCellAndGoesWithTheEditor) {
  TInvoiceGrid ig(false, 3, 720, 200);
  TRavUvuzovOvaz* G = ig.Grid;
  G->SetColWidths(2, 100);
  G->SetRowHeights(1, 20);
  G->SetOptions(G->Options() + goEditing);
  G->FocusHelper()->SetEnabled(true);
  G->EditCell(2, 1);
  ASSERT_TRUE(G->EditMode());
  Render(G);
  TGridFocusWindow* fw = FocusWindowOf(G);
  ASSERT_NE(fw, nullptr);
  EXPECT_EQ(FocusWindowGrid(), G);
  ASSERT_TRUE(fw->HandleAllocated());
  EXPECT_TRUE(IsWindowVisible(fw->Handle()));
  const TRect cr = G->CellRect(2, 1);
  TRect wr;
  GetWindowRect(fw->Handle(), &wr);
  TPoint origin(cr.Left, cr.Top);
  ClientToScreen(G->Handle(), &origin);
  EXPECT_EQ(wr.Width(), cr.Width() + 9);
  EXPECT_EQ(wr.Height(), cr.Height() + 9);
  EXPECT_EQ(wr.Left, origin.X - 4);
  EXPECT_EQ(wr.Top, origin.Y - 4);
  // A frame: the cell area lets the grid show through.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(fw->Handle(), rgn), RGN_ERROR);
  EXPECT_TRUE(PtInRegion(rgn, 1, 1));
  EXPECT_TRUE(PtInRegion(rgn, wr.Width() - 2, wr.Height() - 2));
  EXPECT_FALSE(PtInRegion(rgn, 4, 4));
  EXPECT_FALSE(PtInRegion(rgn, 4 + cr.Width() - 1, 4 + cr.Height() - 1));
  DeleteObject(rgn);
  // Leaving the editor takes the window away.
  G->HideInplaceEdit();
  Render(G);
  EXPECT_EQ(FocusWindowGrid(), nullptr);
  EXPECT_FALSE(IsWindowVisible(fw->Handle()));
}

// The frame is a window of its own on the screen: when the form moves (or the grid in it), the
// frame goes with its cell at once, before anything is painted again.
TEST(FocusWindow, FollowsItsCellWhenTheWindowsMove) {
  TInvoiceGrid ig(false, 3, 720, 200);
  TRavUvuzovOvaz* G = ig.Grid;
  G->SetOptions(G->Options() + goEditing);
  G->FocusHelper()->SetEnabled(true);
  G->EditCell(2, 1);
  Render(G);
  TGridFocusWindow* fw = FocusWindowOf(G);
  ASSERT_NE(fw, nullptr);
  ASSERT_EQ(FocusWindowGrid(), G);
  auto cellOnScreen = [&] {
    const TRect cr = G->CellRect(2, 1);
    TPoint origin(cr.Left, cr.Top);
    ClientToScreen(G->Handle(), &origin);
    return origin;
  };
  auto frameAt = [&] {
    TRect wr;
    GetWindowRect(fw->Handle(), &wr);
    return TPoint(wr.Left + 4, wr.Top + 4);
  };
  const TPoint before = cellOnScreen();
  ASSERT_EQ(frameAt(), before);
  ig.Form->SetBounds(ig.Form->Left() + 37, ig.Form->Top() + 23, ig.Form->Width(), ig.Form->Height());
  ASSERT_NE(cellOnScreen(), before);
  EXPECT_EQ(frameAt(), cellOnScreen());
  // The grid moved inside its form.
  const TPoint inForm = cellOnScreen();
  G->SetBounds(G->Left() + 11, G->Top() + 5, G->Width(), G->Height());
  ASSERT_NE(cellOnScreen(), inForm);
  EXPECT_EQ(frameAt(), cellOnScreen());
  G->HideInplaceEdit();
  Render(G);
}

TEST(FocusWindow, GoesWithItsGrid) {
  {
    TInvoiceGrid ig(true, 3, 720, 200);
    ig.Grid->SetOptions(ig.Grid->Options() + goEditing);
    ig.Grid->FocusHelper()->SetEnabled(true);
    ig.Grid->EditCell(2, 1);
    Render(ig.Grid);
    EXPECT_EQ(FocusWindowGrid(), ig.Grid);
  }
  EXPECT_EQ(FocusWindowGrid(), nullptr);
}

TEST(FocusWindow, NotShownWithoutTheHelper) {
  TInvoiceGrid ig(false, 3, 720, 200);
  TRavUvuzovOvaz* G = ig.Grid;
  G->SetOptions(G->Options() + goEditing);
  G->EditCell(2, 1);
  Render(G);
  EXPECT_EQ(FocusWindowOf(G), nullptr);
}

TEST(FocusWindow, MaskIsASoftRingWithPremultipliedColour) {
  TBitmap mask, colour;
  MakeRoundRectMask(&mask, 109, 29, 4, 5, 3.0);
  ASSERT_EQ(mask.PixelFormat(), pf24bit);
  colour.SetPixelFormat(pf24bit);
  colour.SetSize(109, 29);
  colour.Canvas()->Brush()->SetColor(0xFDD397);
  colour.Canvas()->FillRect(TRect(0, 0, 109, 29));
  TGridAlphaMask am;
  am.MergeMask(&mask, &colour, 0xFFFF);
  ASSERT_EQ(am.Width(), 109);
  ASSERT_EQ(am.Height(), 29);
  auto px = [&](Integer x, Integer y) { return static_cast<Byte*>(am.ScanLine(y)) + x * 4; };
  // The ring (the pen runs along y = 4) shows, the middle and the far corner hardly, and the
  // blur leaves a soft edge between.
  const Byte ring = px(54, 4)[3], middle = px(54, 14)[3], corner = px(0, 0)[3];
  EXPECT_GT(ring, 100);
  EXPECT_LT(middle, 8);
  EXPECT_LT(corner, 40);
  EXPECT_GT(px(54, 8)[3], middle);
  EXPECT_LT(px(54, 8)[3], ring);
  // Pre-multiplied: each colour byte is the colour scaled by the pixel's alpha.
  const Byte* p = px(54, 4);
  EXPECT_NEAR(p[0], std::lround(0xFD * p[3] / 255.0), 1);  // blue
  EXPECT_NEAR(p[2], std::lround(0x97 * p[3] / 255.0), 1);  // red

  {
    // The frame as it shows over a white cell, for a look at it.
    TBitmap shown;
    shown.SetPixelFormat(pf32bit);
    shown.SetSize(109, 29);
    for (Integer y = 0; y < 29; ++y)
      for (Integer x = 0; x < 109; ++x) {
        const Byte* q = px(x, y);
        auto over = [&](Byte c) { return Byte(std::min(255, c + 255 - q[3])); };
        shown.Canvas()->SetPixels(x, y, TColor(RGB(over(q[2]), over(q[1]), over(q[0]))));
      }
    SavePng(&shown, TestSupport::OutputPath("gridpaint/focus-window.png").string());
  }
  // Only 24-bit pictures are merged and blurred.
  TBitmap deep;
  deep.SetPixelFormat(pf32bit);
  deep.SetSize(10, 10);
  TGridAlphaMask untouched;
  untouched.MergeMask(&mask, &deep, 0);
  EXPECT_EQ(untouched.Width(), 0);
  EXPECT_THROW(BlurBitmap(&deep, 3.0), Exception);
}

}  // namespace
