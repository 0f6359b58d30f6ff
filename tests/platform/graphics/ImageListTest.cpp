/*
 * Checks that image lists cut a strip into cells, mask them, store them as text and draw them on a
 * canvas or a DC. The tests share one strip of coloured squares and read back two kinds of pixel:
 * one inside a square, which must show the image, and one in the border, which must show what lies
 * beneath or the list's background colour. Bad indexes, sizes and data are tried as well.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/classes/Classes.h"
#include "platform/classes/FormText.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace GraphicsTestSupport;

namespace {

class ImageListTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGraphics(); }
  // Three 16x16 cells: a red, a green and a blue square on fuchsia (the mask colour).
  static std::unique_ptr<TBitmap> Strip() {
    // Square i covers x from i * 16 + 4 up to but not including i * 16 + 12, so the green one
    // spans 20 to 27. The 4-pixel border left around it keeps the corners fuchsia, including the
    // bottom-left pixel that clDefault takes as the key.
    auto b = Solid(48, 16, clFuchsia);
    TCanvas* c = b->Canvas();
    const TColor colours[] = {clRed, clGreen, clBlue};
    for (Integer i = 0; i < 3; ++i) {
      c->Brush()->SetColor(colours[i]);
      c->FillRect(Rect(i * 16 + 4, 4, i * 16 + 12, 12));
    }
    return b;
  }
};

TEST_F(ImageListTest, AddMaskedCutsTheStripAndDrawsMasked) {
  TImageList list(nullptr);
  EXPECT_EQ(list.Width(), 16);
  Integer changes = 0;
  list.OnChange = [&](TObject*) { ++changes; };
  // The result is the index of the first image added: 0 for an empty list, then 3 once three cells
  // are there.
  EXPECT_EQ(list.AddMasked(Strip().get(), clFuchsia), 0);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_GE(changes, 1);
  EXPECT_EQ(list.AddMasked(Strip().get(), clDefault), 3);  // key from the bottom-left pixel
  EXPECT_EQ(list.Count(), 6);

  auto back = Solid(40, 20, clYellow);
  list.Draw(back->Canvas(), 0, 0, 2);
  EXPECT_EQ(back->Canvas()->Pixels(8, 8), clBlue);
  EXPECT_EQ(back->Canvas()->Pixels(1, 1), clYellow);  // masked out
  list.Draw(back->Canvas(), 20, 0, 1, false);      // disabled: grey
  // The cell was drawn at x = 20, so 28 is its column 8, inside the square, and 21 below is its
  // column 1, in the masked border.
  TColor g = back->Canvas()->Pixels(28, 8);
  EXPECT_EQ(GetRValue(g), GetGValue(g));
  EXPECT_EQ(GetGValue(g), GetBValue(g));
  EXPECT_EQ(back->Canvas()->Pixels(21, 1), clYellow);

  auto untouched = Solid(40, 20, clYellow);
  list.Draw(untouched->Canvas(), 0, 0, 99);  // out of range: nothing
  list.Draw(untouched->Canvas(), 0, 0, -1);
  EXPECT_EQ(untouched->Canvas()->Pixels(8, 8), clYellow);
  auto path = TestSupport::OutputPath("graphics/imagelist.png");
  ASSERT_TRUE(BitmapPixels(*back).save(QString::fromStdString(path.string())));
}

// A description keeps the images with their transparency; data that is not a strip of the
// list's size is refused with the list left as it was.
TEST_F(ImageListTest, DescriptionsKeepTheImages) {
  TImageList list(nullptr);
  list.SetName(u"Icons");
  list.AddMasked(Strip().get(), clFuchsia);
  const String text = WriteComponentToText(&list);
  EXPECT_NE(text.find(u"Bitmap = {"), String::npos) << ToUtf8(text);

  TImageList back(nullptr);
  ReadComponentFromText(text, &back);
  ASSERT_EQ(back.Count(), 3);
  auto canvas = Solid(16, 16, clYellow);
  back.Draw(canvas->Canvas(), 0, 0, 1);
  EXPECT_EQ(canvas->Canvas()->Pixels(8, 8), clGreen);
  EXPECT_EQ(canvas->Canvas()->Pixels(1, 1), clYellow) << "transparency kept";

  TImageList empty(nullptr);
  EXPECT_EQ(WriteComponentToText(&empty).find(u"Bitmap"), String::npos);
  // Not a picture, or pictures 16 high for a list 20 high.
  TImageList tall(nullptr);
  // The height is set while the list is empty. The text made above is well formed but holds
  // 16-high images, so it tests the size check, while {00} tests data that is no picture at all.
  tall.SetHeight(20);
  EXPECT_THROW(ReadComponentFromText(u"object Icons: TImageList\n  Bitmap = {00}\nend\n", &tall), Exception);
  EXPECT_EQ(tall.Count(), 0);
  EXPECT_THROW(ReadComponentFromText(text, &tall), Exception);
  EXPECT_EQ(tall.Count(), 0);
}

TEST_F(ImageListTest, AddWithMaskBitmapAndGetBitmap) {
  TImageList list(nullptr);
  auto img = Strip();
  auto mask = std::make_unique<TBitmap>();
  mask->SetPixelFormat(pf24bit);
  mask->SetSize(48, 16);
  mask->Canvas()->Brush()->SetColor(clWhite);
  mask->Canvas()->FillRect(Rect(0, 0, 48, 16));
  mask->Canvas()->Brush()->SetColor(clBlack);
  // Black in the mask shows the image and white hides it. The red square covers rows 4 to 11 and
  // the black part rows 0 to 7, so row 6 comes out red and row 10 keeps the aqua ground.
  mask->Canvas()->FillRect(Rect(0, 0, 48, 8));  // top half visible
  EXPECT_EQ(list.Add(img.get(), mask.get()), 0);
  auto back = Solid(40, 20, clAqua);
  list.Draw(back->Canvas(), 0, 0, 0);
  EXPECT_EQ(back->Canvas()->Pixels(8, 6), clRed);
  EXPECT_EQ(back->Canvas()->Pixels(8, 10), clAqua);

  TBitmap out;
  ASSERT_TRUE(list.GetBitmap(1, &out));
  EXPECT_EQ(out.Width(), 16);
  EXPECT_EQ(out.Canvas()->Pixels(8, 6), clGreen);
  EXPECT_EQ(out.Canvas()->Pixels(8, 12), clWhite);  // masked part on the background
  EXPECT_FALSE(list.GetBitmap(5, &out));

  list.Delete(0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_THROW(list.Delete(7), EInvalidOperation);
  list.SetWidth(32);  // a new size empties the list
  EXPECT_EQ(list.Count(), 0);
  EXPECT_THROW(list.SetHeight(0), EInvalidOperation);
  // A bitmap without a size is reported by -1, not by an exception as with a bad index or height.
  TBitmap empty;
  EXPECT_EQ(list.Add(&empty, nullptr), -1);

  TImageList big(32, 32);
  EXPECT_EQ(big.Height(), 32);
}

}  // namespace

TEST_F(ImageListTest, HandleCallsDrawOnADc) {
  TImageList list(nullptr);
  list.AddMasked(Strip().get(), clFuchsia);
  Integer cx = 0, cy = 0;
  ASSERT_TRUE(ImageList_GetIconSize(list.Handle(), &cx, &cy));
  EXPECT_EQ(cx, 16);
  EXPECT_EQ(cy, 16);
  EXPECT_FALSE(ImageList_GetIconSize(nullptr, &cx, &cy));
  struct Case {
    UINT Style;
    TColor BkColor;
    TColor Corner;  // what the masked-out corner shows
  };
  // The background colour fills the masked corner in just one case: ILD_NORMAL with a real colour.
  // ILD_TRANSPARENT ignores clLime, and clNone leaves nothing to fill with.
  for (const Case& c : {Case{ILD_TRANSPARENT, clNone, clYellow}, Case{ILD_NORMAL, clNone, clYellow},
                        Case{ILD_TRANSPARENT, clLime, clYellow}, Case{ILD_NORMAL, clLime, clLime}}) {
    SCOPED_TRACE(c.Style);
    list.SetBkColor(c.BkColor);
    auto back = Solid(20, 20, clYellow);
    ASSERT_TRUE(ImageList_Draw(list.Handle(), 2, back->Canvas()->Handle(), 2, 2, c.Style));
    // Drawn at (2,2), the cell's pixel (8,8) lands on (10,10) and its border pixel (1,1) on (3,3).
    EXPECT_EQ(back->Canvas()->Pixels(10, 10), clBlue);
    EXPECT_EQ(back->Canvas()->Pixels(3, 3), c.Corner);
    // Index 3 is one past the last of the three images.
    EXPECT_FALSE(ImageList_Draw(list.Handle(), 3, back->Canvas()->Handle(), 0, 0, c.Style));
  }
}
