// Pictures read from their file at each painting, and a cell scroll bar whose range follows the
// painted height of its text.
#include <filesystem>

#include <gtest/gtest.h>

#include "gridpaint/GridPainting.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

// Counts the strongly red pixels of R, with Right and Bottom exclusive; the thresholds let
// slightly off shades count, and each match adds 1 because the bool converts to an integer.
Integer RedPixels(TBitmap* B, const TRect& R) {
  Integer n = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) {
      const COLORREF p = ColorToRGB(PixelAt(B, x, y));
      n += GetRValue(p) > 200 && GetGValue(p) < 60 && GetBValue(p) < 60;
    }
  return n;
}

TEST(CellFilePicturePaint, DrawsTheFileAsItIsNowAndNothingOnceItIsGone) {
  const std::filesystem::path file = TestSupport::OutputPath("gridpaint/file-picture-red.bmp");
  std::filesystem::create_directories(file.parent_path());
  {
    // The inner scope destroys this bitmap before the grid exists, so the picture can reach the
    // cell only through the file.
    TBitmap red;
    red.SetSize(12, 12);
    red.Canvas()->Brush()->SetColor(clRed);
    red.Canvas()->FillRect(TRect(0, 0, 12, 12));
    red.SaveToFile(FromUtf8(file.string()));
  }
  TInvoiceGrid ig(false, 3, 720, 200);
  TRavUvuzovOvaz* G = ig.Grid;
  G->FloatingFooter()->SetVisible(false);
  G->SetRowHeights(1, 40);
  TFilePicture* fp = G->CreateFilePicture(1, 1, false, Stretch, 0, haLeft, vaTop);
  fp->SetFilename(FromUtf8(file.string()));
  EXPECT_EQ(fp->Width(), 12);
  EXPECT_EQ(fp->Height(), 12);
  const TRect cr = G->CellRect(1, 1);
  auto shown = Render(G);
  SavePng(shown.get(), TestSupport::OutputPath("gridpaint/file-picture.png").string());
  // The 12 by 12 source alone has 144 pixels, so 100 leaves slack even before stretching.
  EXPECT_GT(RedPixels(shown.get(), cr), 100);
  // fp keeps its filename while the file goes away, so a picture cached from the first Render
  // would fail the zero count below.
  std::filesystem::remove(file);
  auto gone = Render(G);
  EXPECT_EQ(RedPixels(gone.get(), cr), 0);
}

TEST(CellFilePicturePaint, AnAutomaticScrollBarTakesThePaintedTextHeight) {
  TInvoiceGrid ig(false, 3, 720, 200);
  TRavUvuzovOvaz* G = ig.Grid;
  G->SetRowHeights(1, 24);
  G->SetCells(2, 1, u"سطر یکم\r\nسطر دوم\r\nسطر سوم\r\nسطر چهارم");
  G->AddScrollBar(2, 1, true);
  // A copy taken before the text changes, so the last check can compare old and new ranges; no
  // Render runs in this test.
  const TScrollProp p = G->GetScrollProp(2, 1);
  // The page is the row height set above.
  EXPECT_EQ(p.PageSize, 24);
  EXPECT_EQ(p.Range, GetCellTextSize(G, 2, 1, true, true).cy);
  EXPECT_GT(p.Range, p.PageSize);  // four lines do not fit: the bar shows
  G->SetCells(2, 1, u"یک");
  EXPECT_LT(G->GetScrollProp(2, 1).Range, p.Range);
}

}  // namespace
