/*
 * Checks the drawing helpers by painting on small in-memory 24 bit bitmaps and reading single
 * pixels back. The tests share a one-colour canvas maker, a red picture with a blue square, and a
 * tolerant colour comparison for places where scaling may blend neighbours. Canvases start lime or
 * white, so a pixel that was left alone can be told from one that was painted. Points inside the
 * target show which part of the picture landed there, and points outside show that nothing spilled
 * over.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/ReportUtils.h"
#include "tests/support/TestSupport.h"

namespace {

std::unique_ptr<TBitmap> Solid24(Integer W, Integer H, TColor C) {
  auto b = std::make_unique<TBitmap>();
  // The pixel format is set before the size, and the brush keeps colour C after the fill, which a
  // later test relies on.
  b->SetPixelFormat(pf24bit);
  b->SetSize(W, H);
  b->Canvas()->Brush()->SetColor(C);
  b->Canvas()->FillRect(TRect(0, 0, W, H));
  return b;
}

// A 10 x 10 red picture with a blue square from (3, 3) to (6, 6); red is its lower-left colour.
std::unique_ptr<TBitmap> Picture() {
  auto b = Solid24(10, 10, clRed);
  b->Canvas()->Brush()->SetColor(clBlue);
  // The right and bottom edges of a rectangle are not filled, so 7 makes 6 the last blue column
  // and row.
  b->Canvas()->FillRect(TRect(3, 3, 7, 7));
  return b;
}

// Colours equal within a few steps per channel (stretching may smooth).
bool Near(TColor A, TColor B) {
  // The shifts pick out the three colour bytes in turn and leave the top byte out. A difference of
  // 24 still passes: 0xFF against 0xE7 is near, 0xFF against 0xE6 is not.
  for (int shift : {0, 8, 16})
    if (std::abs(((A >> shift) & 0xFF) - ((B >> shift) & 0xFF)) > 24) return false;
  return true;
}

}  // namespace

TEST(UtilsDrawing, ColorToHTMLTextWritesLowerCaseRgb) {
  // RGB keeps red in the lowest byte while the text puts red first, which the 12, AB, CD row would
  // show if the order were swapped. The window and caption rows depend on the system colours, and
  // clNone is expected as white.
  const struct { TColor Color; const char16_t* Html; } cases[] = {
      {clRed, u"#ff0000"},
      {clBlue, u"#0000ff"},
      {TColor(RGB(0x12, 0xAB, 0xCD)), u"#12abcd"},
      {clBlack, u"#000000"},
      {clWhite, u"#ffffff"},
      {clWindow, u"#ffffff"},
      {clWindowText, u"#000000"},
      {clActiveCaption, u"#99b4d1"},
      {clNone, u"#ffffff"},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorToHTMLText(c.Color), c.Html) << c.Color;
}

TEST(UtilsDrawing, ErrorBoxIsCaptionedFromTheStringTable) {
  frxrcClassInitialize();
  TestSupport::TCapture capture(mrOk);
  ShowErrorMessageBox(u"پیام");
  // Stops the test when no dialog was captured, since the next line reads element 0.
  ASSERT_EQ(capture.Shown.size(), 1u);
  const TMessageDlgParams& seen = capture.Shown[0];
  EXPECT_EQ(seen.Caption, u"خطا");
  EXPECT_EQ(seen.Text, u"پیام");
  EXPECT_EQ(seen.DlgType, mtError);
}

TEST(UtilsDrawing, DrawBitmapTransparentLeavesTheCornerColourOut) {
  auto canvas = Solid24(40, 40, clLime);
  auto picture = Picture();
  // Drawn at (5, 5), picture pixel (4, 4) lands on (9, 9) and is blue. Picture pixels (1, 1) and
  // (9, 9) are red like the lower-left corner, so the lime ground stays there.
  DrawBitmapTransparent(canvas->Canvas(), 5, 5, picture.get());
  TCanvas* c = canvas->Canvas();
  EXPECT_EQ(c->Pixels(5 + 4, 5 + 4), clBlue);
  EXPECT_EQ(c->Pixels(5 + 1, 5 + 1), clLime);
  EXPECT_EQ(c->Pixels(5 + 9, 5 + 9), clLime);
  EXPECT_EQ(c->Pixels(2, 2), clLime);
  EXPECT_EQ(c->Pixels(5 + 4, 5 + 12), clLime);
  // Neither a null bitmap nor one without a size may paint, so the pixel at the origin keeps its
  // colour.
  DrawBitmapTransparent(c, 0, 0, nullptr);
  TBitmap empty;
  DrawBitmapTransparent(c, 0, 0, &empty);
  EXPECT_EQ(c->Pixels(0, 0), clLime);
}

TEST(UtilsDrawing, DrawMaskedBitmapStretchesAndHonoursTheTransparentColour) {
  const struct { TColor Key; TColor Ground; } cases[] = {
      {clRed, clLime},   // the red ground is transparent
      {clBlue, clLime},  // any colour may be the key, not only the corner's
      {clNone, clRed},  // nothing transparent
  };
  for (const auto& k : cases) {
    for (bool dib : {false, true}) {
      auto canvas = Solid24(40, 40, clLime);
      auto picture = Picture();
      // The 10 x 10 picture doubles to 20 x 20, so canvas pixel (19, 19) shows picture pixel (4,
      // 4), (12, 12) shows (1, 1) and (29, 29) shows (9, 9).
      DrawMaskedBitmap(canvas->Canvas(), TRect(10, 10, 30, 30), picture.get(), dib, k.Key);
      TCanvas* c = canvas->Canvas();
      // The blue square lands on (16, 16) - (23, 23).
      EXPECT_EQ(c->Pixels(19, 19), k.Key == clBlue ? clLime : clBlue) << k.Key << dib;
      EXPECT_EQ(c->Pixels(12, 12), k.Key == clBlue ? clRed : k.Ground) << k.Key << dib;
      EXPECT_EQ(c->Pixels(29, 29), k.Key == clBlue ? clRed : k.Ground) << k.Key << dib;
      // These two points touch the target corners from outside, because (30, 30) is already past
      // the exclusive right and bottom edges.
      EXPECT_EQ(c->Pixels(9, 9), clLime);
      EXPECT_EQ(c->Pixels(30, 30), clLime);
    }
  }
}

TEST(UtilsDrawing, StretchBitmapToDcFillsTheRectangleAndRestoresTheMode) {
  using TStretch = void (*)(HDC, const TRect&, TBitmap*);
  // Both functions share one signature, so the same checks run on each, and Name tells in a
  // failure which one was called.
  const struct { const char* Name; TStretch Stretch; } cases[] = {
      {"by DC", StretchBitmapToDC},
      {"by bits", StretchBitmapBitsToDC},
  };
  for (const auto& k : cases) {
    auto canvas = Solid24(60, 40, clWhite);
    // Four quadrants: red, blue / green, black.
    auto picture = Solid24(4, 4, clRed);
    TCanvas* p = picture->Canvas();
    p->Brush()->SetColor(clBlue);
    p->FillRect(TRect(2, 0, 4, 2));
    p->Brush()->SetColor(clLime);
    p->FillRect(TRect(0, 2, 2, 4));
    p->Brush()->SetColor(clBlack);
    p->FillRect(TRect(2, 2, 4, 4));
    HDC dc = canvas->Canvas()->Handle();
    // Puts the DC into a known mode first, so that the check after the call can tell whether the
    // function put back what it found.
    SetStretchBltMode(dc, BLACKONWHITE);
    k.Stretch(dc, TRect(10, 0, 50, 40), picture.get());
    EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE) << k.Name;
    TCanvas* c = canvas->Canvas();
    // Each source pixel grows to 10 x 10 from x = 10. Point (42, 8) is 32 across and 8 down, hence
    // source pixel (3, 0), which is blue; the other three points fall in the remaining quadrants
    // the same way.
    EXPECT_TRUE(Near(c->Pixels(18, 8), clRed)) << k.Name;
    EXPECT_TRUE(Near(c->Pixels(42, 8), clBlue)) << k.Name;
    EXPECT_TRUE(Near(c->Pixels(18, 32), clLime)) << k.Name;
    EXPECT_TRUE(Near(c->Pixels(42, 32), clBlack)) << k.Name;
    EXPECT_EQ(c->Pixels(5, 20), clWhite) << k.Name;
    EXPECT_EQ(c->Pixels(55, 20), clWhite) << k.Name;
    // Nothing to draw, or nowhere to draw it: no effect.
    k.Stretch(dc, TRect(0, 0, 60, 40), nullptr);
    k.Stretch(nullptr, TRect(0, 0, 60, 40), picture.get());
    // The rectangle of the last two calls covers the whole canvas, so this pixel, outside the
    // earlier target, would reveal any painting.
    EXPECT_EQ(c->Pixels(5, 20), clWhite) << k.Name;
  }
}

TEST(UtilsDrawing, DrawGraphicInRectOnEveryPath) {
  // Bitmaps and PNG pictures, each with and without transparency, high quality and printing:
  // the picture always fills the rectangle, and only a transparent one lets the ground show.
  for (bool png : {false, true})
    for (bool transparent : {false, true})
      for (bool highQuality : {false, true})
        for (bool printing : {false, true}) {
          auto canvas = Solid24(40, 40, clLime);
          auto picture = Picture();
          TPngImage pngImage;
          TGraphic* graphic = picture.get();
          if (png) {
            // The PNG gets its content from the same bitmap, and graphic only points at one of the
            // two locals without owning it.
            pngImage.Assign(picture.get());
            graphic = &pngImage;
          }
          // Red is passed as the transparent colour in both cases; the transparent flag alone
          // decides whether it counts.
          DrawGraphicInRect(canvas->Canvas(), TRect(10, 10, 30, 30), graphic, clRed, transparent,
                            highQuality, printing);
          std::string what = std::string(png ? "png" : "bmp") + (transparent ? " transparent" : "") +
                             (highQuality ? " hq" : "") + (printing ? " printing" : "");
          TCanvas* c = canvas->Canvas();
          EXPECT_TRUE(Near(c->Pixels(19, 19), clBlue)) << what;
          EXPECT_TRUE(Near(c->Pixels(12, 12), transparent ? clLime : clRed)) << what;
          EXPECT_EQ(c->Pixels(5, 5), clLime) << what;
          EXPECT_EQ(c->Pixels(35, 35), clLime) << what;
          // Solid24 left this brush lime, so white here is the state the call leaves behind on
          // each path.
          EXPECT_EQ(c->Brush()->Color(), clWhite) << what;
          // On the plain bitmap path the call also carries the flag over to the graphic's own
          // Transparent property, so the caller's object is changed.
          if (!png && !highQuality && !printing) {
            EXPECT_EQ(graphic->Transparent(), transparent) << what;
          }
        }
  // No picture, no canvas: nothing happens.
  auto canvas = Solid24(4, 4, clLime);
  DrawGraphicInRect(canvas->Canvas(), TRect(0, 0, 4, 4), nullptr, clRed, true, false, false);
  // The temporary picture lives until the end of the full statement, so its pointer stays valid
  // during the call.
  DrawGraphicInRect(nullptr, TRect(0, 0, 4, 4), Picture().get(), clRed, true, false, false);
  EXPECT_EQ(canvas->Canvas()->Pixels(1, 1), clLime);
}
