// Cell drawing routines looked at as pictures: the blocks of a styled progress bar with its
// gradients, and the red wave under the marked characters of a text in either reading order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "drawing/CellDrawing.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/CodePages.h"
#include "platform/ui/standard/Panels.h"
#include "tests/drawing/GdiPlusTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using GdiPlusTest::White;

void SaveCellPng(TBitmap* B, const std::string& Name) {
  TPngImage png;
  png.Assign(B);
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("drawing/" + Name).string()));
}

bool IsRed(TColor C) {
  const COLORREF p = ColorToRGB(C);
  return GetRValue(p) > 180 && GetGValue(p) < 90 && GetBValue(p) < 90;
}

// The columns that hold red pixels between rows Top and Bottom: first and last (-1 when none).
std::pair<Integer, Integer> RedColumns(TBitmap* B, Integer Top, Integer Bottom) {
  Integer first = -1, last = -1;
  for (Integer x = 0; x < B->Width(); ++x)
    for (Integer y = Top; y < Bottom; ++y)
      if (IsRed(B->Canvas()->Pixels(x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// The columns that hold ink of text between rows Top and Bottom.
std::pair<Integer, Integer> TextInkColumns(TBitmap* B, Integer Top, Integer Bottom) {
  Integer first = -1, last = -1;
  for (Integer x = 0; x < B->Width(); ++x)
    for (Integer y = Top; y < Bottom; ++y) {
      const COLORREF p = ColorToRGB(B->Canvas()->Pixels(x, y));
      if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 300) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  return {first, last};
}

}  // namespace

// Blocks of a bar that is not smooth take their colour pair as smooth segments do: two halves
// across the bar, shaded from the edges (ColorTo) to the middle (Color).
TEST(CellDrawing, ProgressBlocksAreMirroredHalvesWithGradients) {
  auto b = White(120, 24);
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

// The wave stands under the marked word where it is drawn: from the left edge of a left-to-right
// owner, from the right edge of a right-to-left one, whose first word is its rightmost and whose
// numbers read left to right inside it.
TEST(CellDrawing, TheErrorWaveFollowsTheReadingOrder) {
  struct Case {
    bool Rtl;
    String Text;
    Integer Start, Count;
    String Before;  // what stands between the start edge and the marked word
    String Word;
  } cases[] = {
      {false, u"first second", 6, 6, u"first ", u"second"},
      {true, u"فاکتور فروش", 0, 6, u"", u"فاکتور"},
      {true, u"فاکتور فروش", 7, 4, u"فاکتور ", u"فروش"},
      {true, u"مبلغ 1250 ریال", 5, 4, u"مبلغ ", u"1250"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.Text).c_str());
    auto b = White(300, 40);
    TCanvas* C = b->Canvas();
    C->Font()->SetName(u"Tahoma");
    C->Font()->SetSize(10);
    C->Font()->SetColor(clBlack);
    TPanel owner(nullptr);
    owner.SetBiDiMode(c.Rtl ? bdRightToLeft : bdLeftToRight);
    const TRect r(20, 5, 280, 35);
    TRect drawn = r;
    SetBkMode(C->Handle(), TRANSPARENT);
    DrawText(C->Handle(), c.Text.c_str(), Integer(c.Text.size()), &drawn,
             DT_SINGLELINE | DT_NOPREFIX | (c.Rtl ? DT_RIGHT | DT_RTLREADING : 0));
    const auto ink = TextInkColumns(b.get(), 0, 40);
    DrawErrorUnderline(&owner, C, c.Text, r, 0, c.Start, c.Count);
    SaveCellPng(b.get(), std::string("error-wave-") + (c.Rtl ? "rtl-" : "ltr-") + std::to_string(c.Start) + ".png");
    const Integer before = C->TextWidth(c.Before), word = C->TextWidth(c.Word);
    const Integer from = c.Rtl ? r.Right - before - word : r.Left + before, to = from + word;
    const auto red = RedColumns(b.get(), 0, 40);
    ASSERT_GE(red.first, 0);
    EXPECT_NEAR(red.first, from, 3);
    EXPECT_GE(red.second, to - 3);
    EXPECT_LE(red.second, to + 6);
    // Under the text, below its ink.
    EXPECT_GE(red.first, ink.first - 3);
    EXPECT_LE(red.second, ink.second + 6);
  }
}
