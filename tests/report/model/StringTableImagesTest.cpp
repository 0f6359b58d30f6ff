#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/graphics/Graphics.h"
#include "report/model/base/StringTable.h"
#include "tests/support/TestSupport.h"

namespace {

// A strip of Cols x Rows cells of Size pixels: cell i is filled with Colors[i] and its
// lower-left pixel holds the key colour.
constexpr TColor Key = 0xFF00FF;
const TColor CellColors[] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFFFF00, 0x808080};

std::unique_ptr<TBitmap> Strip(Integer Cols, Integer Rows, Integer Size, Integer ExtraHeight = 0) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(Cols * Size, Rows * Size + ExtraHeight);
  for (Integer r = 0; r < Rows; ++r)
    for (Integer c = 0; c < Cols; ++c) {
      b->Canvas()->Brush()->SetColor(CellColors[(r * Cols + c) % 6]);
      b->Canvas()->FillRect(Bounds(c * Size, r * Size, Size, Size));
      b->Canvas()->SetPixels(c * Size, r * Size + Size - 1, Key);
    }
  return b;
}

// Image Index of List on a white background (transparent pixels come out white).
TColor PixelOf(TImageList* List, Integer Index, Integer X, Integer Y) {
  TBitmap b;
  EXPECT_TRUE(List->GetBitmap(Index, &b));
  return b.Canvas()->Pixels(X, Y);
}

}  // namespace

TEST(frxResourcesImages, PreviewButtonsAreTwentyFivePicturesOfSixteenPixels) {
  TfrxResources res;
  TImageList* list = res.PreviewButtonImages();
  ASSERT_EQ(list->Count(), 25);
  EXPECT_EQ(list->Width(), 16);
  EXPECT_EQ(list->Height(), 16);
  // A second read does not add the strip again.
  EXPECT_EQ(res.PreviewButtonImages()->Count(), 25);

  // The close picture is a red cross on a transparent ground; the first-page picture has a
  // blue bar down its left.
  EXPECT_EQ(PixelOf(list, 20, 3, 3), TColor(0x2323D2));
  EXPECT_EQ(PixelOf(list, 20, 7, 1), clWhite);
  EXPECT_EQ(PixelOf(list, 20, 0, 15), clWhite);
  EXPECT_EQ(PixelOf(list, 8, 3, 8), TColor(0xC85A28));
  // Every picture has something drawn and leaves its lower-left corner transparent.
  for (Integer i = 0; i < list->Count(); ++i) {
    TBitmap b;
    list->GetBitmap(i, &b);
    Integer ink = 0;
    for (Integer y = 0; y < 16; ++y)
      for (Integer x = 0; x < 16; ++x) ink += b.Canvas()->Pixels(x, y) != clWhite;
    EXPECT_GT(ink, 12) << i;
    EXPECT_EQ(b.Canvas()->Pixels(0, 15), clWhite) << i;
  }

  // A sheet to look at: the pictures enabled and disabled, on a grey ground.
  TBitmap sheet;
  sheet.SetPixelFormat(pf24bit);
  sheet.SetSize(25 * 20 + 4, 44);
  sheet.Canvas()->Brush()->SetColor(0xE0E0E0);
  sheet.Canvas()->FillRect(TRect(0, 0, sheet.Width(), sheet.Height()));
  for (Integer i = 0; i < 25; ++i) {
    list->Draw(sheet.Canvas(), 4 + i * 20, 4, i, true);
    list->Draw(sheet.Canvas(), 4 + i * 20, 24, i, false);
  }
  TPngImage png;
  png.Assign(&sheet);
  std::filesystem::path out = TestSupport::OutputPath("report/model/PreviewButtonImages.png");
  std::filesystem::create_directories(out.parent_path());
  png.SaveToFile(FromUtf8(out.string()));
}

TEST(frxResourcesImages, StripsAreCutRowByRowAndMaskedByTheirCornerPixel) {
  TfrxResources res;
  auto strip = Strip(3, 2, 16);
  res.SetPreviewButtonImages(strip.get());
  TImageList* list = res.PreviewButtonImages();
  ASSERT_EQ(list->Count(), 6);
  for (Integer i = 0; i < 6; ++i) {
    EXPECT_EQ(PixelOf(list, i, 8, 8), CellColors[i]) << i;
    EXPECT_EQ(PixelOf(list, i, 15, 15), CellColors[i]) << i;
    EXPECT_EQ(PixelOf(list, i, 0, 15), clWhite) << i;
  }
  // Without Clear the cells are appended; with it they replace the list.
  res.SetPreviewButtonImages(strip.get());
  EXPECT_EQ(list->Count(), 12);
  res.SetPreviewButtonImages(strip.get(), true);
  EXPECT_EQ(list->Count(), 6);

  // A strip whose last row is cut short still gives that row.
  res.SetObjectImages(Strip(2, 1, 16, 4).get());
  EXPECT_EQ(res.ObjectImages()->Count(), 4);

  // Wizard pictures are 32 x 32.
  res.SetWizardImages(Strip(2, 1, 32).get());
  ASSERT_EQ(res.WizardImages()->Count(), 2);
  EXPECT_EQ(res.WizardImages()->Width(), 32);
  EXPECT_EQ(PixelOf(res.WizardImages(), 1, 20, 20), CellColors[1]);

  // Nothing to cut adds nothing; an emptied list is filled from its resource on the next read.
  TBitmap empty;
  res.SetObjectImages(&empty, true);
  res.SetObjectImages(nullptr);
  EXPECT_THROW(res.ObjectImages(), EResNotFound);
}

TEST(frxResourcesImages, ButtonStripsAlternateNormalAndDisabledPictures) {
  const struct { Integer Cells; Integer Main; Integer Disabled; } cases[] = {
      {4, 2, 2},
      {3, 2, 1},
      {5, 3, 2},
  };
  for (const auto& c : cases) {
    TfrxResources res;
    auto strip = Strip(c.Cells, 1, 16);
    res.SetButtonImages(strip.get(), true);
    ASSERT_EQ(res.MainButtonImages()->Count(), c.Main) << c.Cells;
    ASSERT_EQ(res.DisabledButtonImages()->Count(), c.Disabled) << c.Cells;
    for (Integer i = 0; i < c.Main; ++i) EXPECT_EQ(PixelOf(res.MainButtonImages(), i, 8, 8), CellColors[2 * i]);
    for (Integer i = 0; i < c.Disabled; ++i)
      EXPECT_EQ(PixelOf(res.DisabledButtonImages(), i, 8, 8), CellColors[2 * i + 1]);
  }
  // Clear empties both lists first.
  TfrxResources res;
  res.SetButtonImages(Strip(4, 1, 16).get());
  res.SetButtonImages(Strip(2, 1, 16).get(), true);
  EXPECT_EQ(res.MainButtonImages()->Count(), 1);
  EXPECT_EQ(res.DisabledButtonImages()->Count(), 1);
}

TEST(frxResourcesImages, MissingStripsRaiseResourceNotFound) {
  const struct { const char* What; std::function<TImageList*(TfrxResources&)> Get; } cases[] = {
      {"main", [](TfrxResources& r) { return r.MainButtonImages(); }},
      {"disabled", [](TfrxResources& r) { return r.DisabledButtonImages(); }},
      {"object", [](TfrxResources& r) { return r.ObjectImages(); }},
      {"wizard", [](TfrxResources& r) { return r.WizardImages(); }},
  };
  for (const auto& c : cases) {
    TfrxResources res;
    EXPECT_THROW(c.Get(res), EResNotFound) << c.What;
  }
}
