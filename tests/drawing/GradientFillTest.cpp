// Gradient fills: the same pixels as the bands they are defined by (each band a rectangle
// framed and filled in its colour, the next band painting over the overlap), drawn as fills or
// as one picture, in both reading orders.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/CellDrawing.h"
#include "platform/graphics/Gdi.h"
#include "platform/rtl/Math.h"
#include "tests/drawing/GdiPlusTestSupport.h"

namespace {

using GdiPlusTest::White;

// The definition: 128 bands at most, one per pixel at least, drawn as framed rectangles.
void Bands(TCanvas* C, TColor From, TColor To, TRect R, bool Horizontal) {
  const COLORREF a = ColorToRGB(From), b = ColorToRGB(To);
  Integer size = (Horizontal ? R.Width() : R.Height()) - 1;
  Integer steps = std::min(128, size);
  if (steps <= 0) steps = 1;
  const double e = double(std::max(size, 0)) / steps;
  auto ch = [&](Integer x, Integer y, Integer i) {
    return Byte(std::clamp<Integer>(x + Integer(Round(Extended(i * double(y - x) / steps))), 0, 255));
  };
  C->Pen()->SetStyle(psSolid);
  C->Pen()->SetWidth(1);
  C->Brush()->SetStyle(bsSolid);
  for (Integer i = 0; i <= steps; ++i) {
    const TColor c = TColor(RGB(ch(GetRValue(a), GetRValue(b), i), ch(GetGValue(a), GetGValue(b), i),
                                ch(GetBValue(a), GetBValue(b), i)));
    C->Pen()->SetColor(c);
    C->Brush()->SetColor(c);
    const Integer start = Integer(std::trunc(i * e)), len = Integer(std::trunc(e + 1));
    if (Horizontal)
      C->Rectangle(R.Left + start, R.Top, std::min(R.Right, R.Left + start + len), R.Bottom);
    else
      C->Rectangle(R.Left, R.Top + start, R.Right, std::min(R.Bottom, R.Top + start + len));
  }
}

Integer Differences(TBitmap* A, TBitmap* B) {
  Integer n = 0;
  for (Integer y = 0; y < A->Height(); ++y)
    for (Integer x = 0; x < A->Width(); ++x) n += A->Canvas()->Pixels(x, y) != B->Canvas()->Pixels(x, y);
  return n;
}

TEST(GradientFill, PaintsExactlyTheBandsInBothDirectionsAndReadingOrders) {
  struct Case {
    TRect R;
    bool Horizontal;
  } cases[] = {{TRect(3, 2, 61, 19), false}, {TRect(0, 0, 40, 300), false}, {TRect(5, 5, 7, 40), false},
               {TRect(3, 2, 61, 19), true},  {TRect(0, 0, 300, 12), true}, {TRect(2, 2, 50, 3), false}};
  for (bool rtl : {false, true})
    for (const Case& c : cases) {
      auto expected = White(320, 320), actual = White(320, 320);
      if (rtl) {
        SetLayout(expected->Canvas()->Handle(), LAYOUT_RTL);
        SetLayout(actual->Canvas()->Handle(), LAYOUT_RTL);
      }
      // Twice: the second draw of a vertical gradient comes from the kept picture.
      for (int k = 0; k < 2; ++k) {
        Bands(expected->Canvas(), 0xF0E0D0, 0x402010, c.R, c.Horizontal);
        FillGradient(actual->Canvas(), 0xF0E0D0, 0x402010, 128, c.R, c.Horizontal);
      }
      if (rtl) {
        SetLayout(expected->Canvas()->Handle(), 0);
        SetLayout(actual->Canvas()->Handle(), 0);
      }
      EXPECT_EQ(Differences(expected.get(), actual.get()), 0)
          << (rtl ? "rtl " : "ltr ") << c.R.Left << "," << c.R.Top << "," << c.R.Right << "," << c.R.Bottom
          << (c.Horizontal ? " horizontal" : " vertical");
    }
}

TEST(GradientFill, LeavesThePenAndBrushInTheLastBandsColour) {
  auto b = White(40, 40);
  FillGradient(b->Canvas(), clWhite, clBlack, 128, TRect(0, 0, 40, 40), false);
  EXPECT_EQ(b->Canvas()->Pen()->Color(), clBlack);
  EXPECT_EQ(b->Canvas()->Brush()->Color(), clBlack);
}

}  // namespace
