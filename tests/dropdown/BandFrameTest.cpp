// The popup bands' frame and size grip, read back from what the band paints and from the
// cursor the pointer shows over the grip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dropdown/edit/DropDownEdit.h"
#include "dropdown/edit/PopupBands.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "tests/support/UserInput.h"

namespace band_frame_tests {

constexpr TColor Green = TColor(0x00C000);
constexpr TColor BorderRed = TColor(0x0000FF);

// The band painted on its own into a picture, white around it.
std::unique_ptr<TBitmap> Painted(TAdvBand* Band) {
  auto picture = std::make_unique<TBitmap>(Band->Width(), Band->Height());
  picture->Canvas()->Brush()->SetColor(clWhite);
  picture->Canvas()->FillRect(TRect(0, 0, Band->Width(), Band->Height()));
  Band->PaintTo(picture->Canvas(), 0, 0);
  return picture;
}

// The colours of the first pixels of a row, counted inwards from the left or the right end.
std::vector<COLORREF> RowFromEdge(TBitmap* Picture, Integer Y, bool FromRight, Integer Count) {
  std::vector<COLORREF> r;
  for (Integer i = 0; i < Count; ++i) {
    const Integer x = FromRight ? Picture->Width() - 1 - i : i;
    r.push_back(ColorToRGB(Picture->Canvas()->Pixels(x, Y)));
  }
  return r;
}

std::vector<COLORREF> ColumnFromEdge(TBitmap* Picture, Integer X, bool FromBottom, Integer Count) {
  std::vector<COLORREF> r;
  for (Integer i = 0; i < Count; ++i) {
    const Integer y = FromBottom ? Picture->Height() - 1 - i : i;
    r.push_back(ColorToRGB(Picture->Canvas()->Pixels(X, y)));
  }
  return r;
}

// The pixels from an edge inwards: the light inner outline, then Red border pixels, then the
// band's green.
std::vector<COLORREF> EdgePixels(Integer Red) {
  std::vector<COLORREF> r{COLORREF(0xCCCCFF)};
  for (Integer i = 0; i < Red; ++i) r.push_back(ColorToRGB(BorderRed));
  while (r.size() < 5) r.push_back(ColorToRGB(Green));
  return r;
}

// Without a popup frame of its own, a band draws its border round all four sides with a pen
// centred on its edges: the sides along the left and top edges at the first column and row,
// those along the right edge (and the footer's bottom edge) at the band's width (height), so
// that only the half of a wide pen inside the band shows there; the light inner outline
// covers the outermost pixels.
TEST(BandFrame, TheOuterSidesRunAlongTheBandsEdges) {
  struct Case {
    bool Footer;
    Integer BorderWidth;
    Integer RedAtLeft, RedAtRight;
  };
  const Case cases[] = {{false, 1, 0, 0}, {false, 2, 0, 0}, {false, 3, 1, 0}, {false, 4, 1, 1}, {false, 5, 2, 1},
                        {true, 1, 0, 0},  {true, 2, 0, 0},  {true, 3, 1, 0},  {true, 4, 1, 1},  {true, 5, 2, 1}};
  TForm form(nullptr);
  form.SetBounds(80, 80, 200, 120);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Footer ? "footer" : "header") + ", border " + std::to_string(c.BorderWidth));
    std::unique_ptr<TAdvBand> band;
    if (c.Footer) band = std::make_unique<TAdvFooter>(nullptr);
    else band = std::make_unique<TAdvHeader>(nullptr);
    band->SetParent(&form);
    band->SetBounds(0, 0, 120, 30);
    band->Appearance()->SetColor(Green);
    band->Appearance()->SetColorTo(clNone);
    band->Appearance()->SetBorderColor(BorderRed);
    band->Appearance()->SetBorderWidth(c.BorderWidth);
    const auto picture = Painted(band.get());
    EXPECT_EQ(RowFromEdge(picture.get(), 15, false, 5), EdgePixels(c.RedAtLeft)) << "left";
    EXPECT_EQ(RowFromEdge(picture.get(), 15, true, 5), EdgePixels(c.RedAtRight)) << "right";
    // The far side: the header's top, the footer's bottom.
    EXPECT_EQ(ColumnFromEdge(picture.get(), 60, c.Footer, 5), EdgePixels(c.Footer ? c.RedAtRight : c.RedAtLeft))
        << "far side";
    band->SetParent(nullptr);
  }
}

}  // namespace band_frame_tests
