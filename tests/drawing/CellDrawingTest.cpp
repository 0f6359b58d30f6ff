// Cell drawing routines looked at as pictures: the blocks of a styled progress bar with its
// gradients.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "drawing/CellDrawing.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/rtl/CodePages.h"
#include "tests/support/TestSupport.h"

namespace {

std::unique_ptr<TBitmap> WhiteBitmap(Integer W, Integer H) {
  EnsureGuiApplication();
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(W, H);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect(0, 0, W, H));
  return b;
}

void SaveCellPng(TBitmap* B, const std::string& Name) {
  TPngImage png;
  png.Assign(B);
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("drawing/" + Name).string()));
}

}  // namespace

// Blocks of a bar that is not smooth take their colour pair as smooth segments do: two halves
// across the bar, shaded from the edges (ColorTo) to the middle (Color).
TEST(CellDrawing, ProgressBlocksAreMirroredHalvesWithGradients) {
  auto b = WhiteBitmap(120, 24);
  TProgressAppearanceRec look;
  look.Level0Color = TColor(0x0000FF);
  look.Level0ColorTo = TColor(0xFF0000);
  look.CompletionSmooth = false;
  look.ShowGradient = true;
  look.ShowPercentage = false;
  look.Steps = 11;
  const TRect r(0, 0, 100, 20);
  DrawStyledProgressBar(b->Canvas(), r, 50, look);
  SaveCellPng(b.get(), "progress-blocks.png");
  // The first block: x 2 to 9, y 2 to 18, its halves meeting at row 10.
  auto near = [](TColor A, TColor B) {
    const COLORREF a = ColorToRGB(A), c = ColorToRGB(B);
    return std::abs(GetRValue(a) - GetRValue(c)) + std::abs(GetGValue(a) - GetGValue(c)) +
               std::abs(GetBValue(a) - GetBValue(c)) <=
           40;
  };
  for (Integer x : {3, 6, 8, 12, 15}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(near(b->Canvas()->Pixels(x, 2), look.Level0ColorTo));
    EXPECT_TRUE(near(b->Canvas()->Pixels(x, 9), look.Level0Color));
    EXPECT_TRUE(near(b->Canvas()->Pixels(x, 10), look.Level0Color));
    EXPECT_TRUE(near(b->Canvas()->Pixels(x, 17), look.Level0ColorTo));
  }
  // The gap between the first two blocks keeps the background.
  EXPECT_EQ(b->Canvas()->Pixels(10, 10), clWhite);
}
