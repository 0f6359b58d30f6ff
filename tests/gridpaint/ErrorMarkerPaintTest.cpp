// The red wave of a cell's error marker, as the grid paints it: under the marked word where the
// cell shows it, in a right-to-left grid as in a left-to-right one, at the bottom of a cell
// whose text stands at the bottom.
#include <gtest/gtest.h>

#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

bool RedAt(TBitmap* B, Integer X, Integer Y) {
  const COLORREF p = ColorToRGB(PixelAt(B, X, Y));
  return GetRValue(p) > 180 && GetGValue(p) < 90 && GetBValue(p) < 90;
}

bool DarkAt(TBitmap* B, Integer X, Integer Y) {
  const COLORREF p = ColorToRGB(PixelAt(B, X, Y));
  return GetRValue(p) + GetGValue(p) + GetBValue(p) < 250;
}

// The box of the pixels in R that Test holds for (empty when none).
TRect BoxOf(TBitmap* B, const TRect& R, bool (*Test)(TBitmap*, Integer, Integer)) {
  TRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x)
      if (Test(B, x, y)) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  return box.Left > box.Right ? TRect() : box;
}

}  // namespace

TEST(ErrorMarkerPaint, TheWaveStandsUnderTheMarkedWordInEitherReadingOrder) {
  struct Case {
    bool Rtl;
    String Text;
    Integer Start, Count;
    String Word;
    bool AtTextStart;  // the marked word begins the text where it stands (left end)
  } cases[] = {
      {false, u"first second", 6, 6, u"second", false},
      {true, u"فاکتور فروش", 7, 4, u"فروش", true},
      {true, u"فاکتور فروش", 0, 6, u"فاکتور", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Rtl ? "right to left" : "left to right");
    TInvoiceGrid ig(c.Rtl, 3, 720, 200);
    TRavUvuzovOvaz* G = ig.Grid;
    G->FloatingFooter()->SetVisible(false);
    G->SetCells(1, 2, c.Text);
    G->AddMarker(1, 2, c.Start, c.Count);
    auto b = Render(G);
    SavePng(b.get(), TestSupport::OutputPath(std::string("gridpaint/error-marker-") + (c.Rtl ? "rtl-" : "ltr-") +
                                             std::to_string(c.Start) + ".png")
                         .string());
    TRect cell = G->CellRect(G->DisplColIndex(1), 2);
    InflateRect(&cell, -1, -1);
    const TRect red = BoxOf(b.get(), cell, RedAt);
    ASSERT_FALSE(IsRectEmpty(&red));
    const TRect ink = BoxOf(b.get(), TRect(cell.Left, cell.Top, cell.Right, red.Top), DarkAt);
    ASSERT_FALSE(IsRectEmpty(&ink));
    TBitmap m(10, 10);
    m.Canvas()->Font()->Assign(G->Font());
    const Integer word = m.Canvas()->TextWidth(c.Word);
    // Below the text's ink, and along the marked word.
    EXPECT_GE(red.Top, ink.Bottom - 4);
    EXPECT_LE(red.Top, ink.Bottom + 3);
    EXPECT_NEAR(red.Width(), word, 7);
    if (c.AtTextStart)
      EXPECT_NEAR(red.Left, ink.Left, 3);
    else
      EXPECT_NEAR(red.Right, ink.Right, 7);
  }
}
