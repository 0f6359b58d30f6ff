/*
 * Draws on bitmaps through a canvas and checks the pixels that result, along with the fonts, pens
 * and brushes that steer the drawing. White supplies a blank ground, so Inked can measure drawing
 * by counting the pixels that are no longer white. Drawing calls use the pen, brush and font as
 * they stand at that moment, which makes the order of the setter calls part of each test.
 * BitmapPixels gives the raw image where the canvas coordinates themselves are under test.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace GraphicsTestSupport;

namespace {

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGraphics(); }
  static std::unique_ptr<TBitmap> White(Integer W, Integer H) { return Solid(W, H, clWhite); }
  // Pixels of a rectangle that differ from white.
  static Integer Inked(TCanvas* C, const TRect& R) {
    Integer n = 0;
    // Right and Bottom are excluded, so Rect(10, 10, 40, 30) covers 30 by 20 pixels. Keep the
    // rectangle inside the bitmap: a point outside reads as -1, which differs from white and would
    // count as ink.
    for (Integer y = R.Top; y < R.Bottom; ++y)
      for (Integer x = R.Left; x < R.Right; ++x)
        if (C->Pixels(x, y) != clWhite) ++n;
    return n;
  }
};

// ---- Fonts, pens and brushes ----------------------------------------------------------------

TEST_F(CanvasTest, FontSettersNotifyOnceAndOnlyOnRealChanges) {
  struct Case {
    const char* Name;
    std::function<void(TFont&)> Change;
  };
  // Each value has to differ from that of a new font, otherwise the first call would be no change
  // and the count would stay 0.
  const Case cases[] = {
      {"Name", [](TFont& f) { f.SetName(u"Arial"); }},
      {"Size", [](TFont& f) { f.SetSize(12); }},
      {"Height", [](TFont& f) { f.SetHeight(-20); }},
      {"Style", [](TFont& f) { f.SetStyle({fsBold, fsUnderline}); }},
      {"Charset", [](TFont& f) { f.SetCharset(OEM_CHARSET); }},
      {"Color", [](TFont& f) { f.SetColor(clRed); }},
      {"Pitch", [](TFont& f) { f.SetPitch(fpFixed); }},
      {"Orientation", [](TFont& f) { f.SetOrientation(900); }},
  };
  for (const Case& c : cases) {
    // A new font for each case keeps one setter's change from hiding another's.
    TFont f;
    Integer calls = 0;
    TObject* sender = nullptr;
    f.OnChange = [&](TObject* s) { ++calls, sender = s; };
    c.Change(f);
    EXPECT_EQ(calls, 1) << c.Name;
    EXPECT_EQ(sender, &f) << c.Name;
    c.Change(f);  // the same value again
    EXPECT_EQ(calls, 1) << c.Name;
  }
}

TEST_F(CanvasTest, FontSizeAndHeightFollowPixelsPerInch) {
  TFont f;
  EXPECT_EQ(f.Name(), u"Tahoma");
  EXPECT_EQ(f.Size(), 8);
  // The height is the size times the resolution over 72, negated: 8 * 96 / 72 = 10.67 gives -11,
  // and 10 points give 13.33, so -13.
  EXPECT_EQ(f.Height(), -11);
  f.SetSize(10);
  EXPECT_EQ(f.Height(), -13);
  f.SetPixelsPerInch(300);
  EXPECT_EQ(f.Height(), -13);  // the resolution only changes later conversions
  f.SetSize(10);
  // Now 10 * 300 / 72 = 41.67 gives -42, and reading the size back rounds 42 * 72 / 300 = 10.08 to
  // 10.
  EXPECT_EQ(f.Height(), -42);
  EXPECT_EQ(f.Size(), 10);

  TFont screen;
  screen.SetSize(12);
  f.Assign(&screen);  // a font of another resolution keeps its point size
  EXPECT_EQ(f.Size(), 12);
  // The height is worked out again as 12 * 300 / 72 = 50. Copying the screen font's height of -16
  // as it stands would have left a font of about 4 points.
  EXPECT_EQ(f.Height(), -50);
}

TEST_F(CanvasTest, HandlesDescribeTheObjects) {
  TFont f;
  f.SetStyle({fsBold, fsItalic});
  f.SetHeight(-16);
  f.SetOrientation(450);
  LOGFONT lf;
  // GetObject returns the number of bytes it filled in, so equality with the structure's size
  // means that every field can be read.
  ASSERT_EQ(GetObject(f.Handle(), sizeof(lf), &lf), Integer(sizeof(lf)));
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfHeight, -16);
  // Angles are in tenths of a degree, so 450 is a slant of 45 degrees.
  EXPECT_EQ(lf.lfEscapement, 450);
  EXPECT_EQ(LogFontFaceName(lf), u"Tahoma");

  TPen p;
  p.SetStyle(psDash);
  p.SetWidth(3);
  p.SetColor(clBtnFace);  // system colours reach the GDI as RGB
  LOGPEN lp;
  ASSERT_EQ(GetObject(p.Handle(), sizeof(lp), &lp), Integer(sizeof(lp)));
  // The mask drops the bits for pen type, caps and joins that may share the field with the line
  // style.
  EXPECT_EQ(lp.lopnStyle & PS_STYLE_MASK, PS_DASH);
  EXPECT_EQ(lp.lopnWidth.X, 3);
  EXPECT_EQ(lp.lopnColor, ColorToRGB(clBtnFace));

  TBrush b;
  b.SetStyle(bsDiagCross);
  b.SetColor(clGreen);
  LOGBRUSH lb;
  ASSERT_EQ(GetObject(b.Handle(), sizeof(lb), &lb), Integer(sizeof(lb)));
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbHatch, UInt64(HS_DIAGCROSS));
  // A colour given to a clear brush makes it solid.
  b.SetStyle(bsClear);
  b.SetColor(clRed);
  EXPECT_EQ(b.Style(), bsSolid);
}

TEST_F(CanvasTest, PublishedPropertiesAreRegistered) {
  TFont f;
  // Properties are set by name here, numbers as ordinals and sets and enumerations as text, and
  // read back through the ordinary getters to show that both reach the same state.
  SetOrdProp(&f, u"Height", -20);
  SetSetProp(&f, u"Style", u"[fsBold]");
  EXPECT_EQ(f.Height(), -20);
  EXPECT_TRUE(f.Style().Contains(fsBold));
  // Colour has a type of its own in the property table, not the plain integer type.
  EXPECT_EQ(GetPropInfo(&f, u"Color")->PropType, ColorTypeInfo());
  TPen p;
  SetEnumProp(&p, u"Mode", u"pmXor");
  EXPECT_EQ(p.Mode(), pmXor);
  TBrush b;
  SetEnumProp(&b, u"Style", u"bsCross");
  EXPECT_EQ(b.Style(), bsCross);
  EXPECT_NE(GetClass(u"TFont"), nullptr);
  EXPECT_NE(GetClass(u"TPicture"), nullptr);
}

// ---- Drawing --------------------------------------------------------------------------------

TEST_F(CanvasTest, ShapesUsePenAndBrush) {
  auto bmp = White(60, 40);
  TCanvas* c = bmp->Canvas();
  c->Pen()->SetColor(clBlue);
  c->Brush()->SetColor(clYellow);
  c->Rectangle(5, 5, 25, 25);
  EXPECT_EQ(c->Pixels(5, 10), clBlue);     // outline
  EXPECT_EQ(c->Pixels(15, 15), clYellow);  // interior
  // The rectangle covers columns 5 to 24, so column 25 is the first one left alone.
  EXPECT_EQ(c->Pixels(25, 15), clWhite);   // right edge excluded

  c->Brush()->SetStyle(bsClear);
  c->Rectangle(30, 5, 50, 25);
  EXPECT_EQ(c->Pixels(30, 10), clBlue);
  EXPECT_EQ(c->Pixels(40, 15), clWhite);  // a clear brush leaves the inside

  // The brush is still clear at this point. Giving it a colour makes it solid again, and without
  // that the ellipse would stay unfilled.
  c->Brush()->SetColor(clRed);
  c->Ellipse(5, 28, 25, 38);
  EXPECT_EQ(c->Pixels(15, 33), clRed);
  EXPECT_EQ(c->Pixels(5, 28), clWhite);  // corner outside the ellipse

  c->MoveTo(30, 30);
  c->LineTo(55, 30);
  EXPECT_EQ(c->Pixels(40, 30), clBlue);
  EXPECT_EQ(c->PenPos(), Point(55, 30));
}

TEST_F(CanvasTest, XorPenDrawnTwiceRestores) {
  auto bmp = White(20, 20);
  TCanvas* c = bmp->Canvas();
  c->Pen()->SetMode(pmXor);
  c->Pen()->SetColor(clRed);
  c->MoveTo(0, 10);
  c->LineTo(20, 10);
  // A TColor keeps red in the low byte, so 0xFFFFFF xor 0x0000FF is 0xFFFF00.
  EXPECT_EQ(c->Pixels(5, 10), TColor(0xFFFF00));  // white xor red
  // The first line left the pen at its end, so it must go back to the start before the same pixels
  // can be crossed again.
  c->MoveTo(0, 10);
  c->LineTo(20, 10);
  EXPECT_EQ(c->Pixels(5, 10), clWhite);
}

TEST_F(CanvasTest, FillPolygonAndFloodFill) {
  auto bmp = White(40, 40);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(clLime);
  c->Pen()->SetColor(clBlack);
  // The slanted side runs where x + y = 32: (8, 8) is inside with 16, (28, 28) outside with 56.
  c->Polygon({Point(2, 2), Point(30, 2), Point(2, 30)});
  EXPECT_EQ(c->Pixels(8, 8), clLime);
  EXPECT_EQ(c->Pixels(28, 28), clWhite);

  c->Brush()->SetColor(clNavy);
  // fsSurface spreads over pixels of the given colour and stops at others; fsBorder further down
  // does the reverse, crossing every colour until it meets the given one.
  c->FloodFill(35, 35, clWhite, fsSurface);
  EXPECT_EQ(c->Pixels(35, 35), clNavy);
  EXPECT_EQ(c->Pixels(8, 8), clLime);  // the triangle is not white: untouched

  c->Brush()->SetColor(clRed);
  c->FloodFill(8, 8, clBlack, fsBorder);  // up to the black outline
  EXPECT_EQ(c->Pixels(8, 8), clRed);
  EXPECT_EQ(c->Pixels(35, 35), clNavy);
}

// On a mirrored DC a point names the pixel drawing calls paint there: logical column 10 is the
// white pixel just left of the black band the columns 0..9 paint.
TEST_F(CanvasTest, FloodFillOnAMirroredDcStartsAtTheDrawnPixel) {
  auto bmp = White(40, 20);
  TCanvas* c = bmp->Canvas();
  // Mirroring a 40-pixel width sends logical column x to 39 - x, so columns 0 to 9 land on 39 to
  // 30 and logical column 10 on 29.
  SetLayout(c->Handle(), LAYOUT_RTL);
  c->Brush()->SetColor(clBlack);
  c->FillRect(TRect(0, 0, 10, 20));
  // BitmapPixels reads the image without the mirroring, and the mask drops the alpha byte. If the
  // band were not where the arithmetic puts it, the checks after the fill would mean nothing.
  ASSERT_EQ(BitmapPixels(*bmp).pixel(30, 5) & 0xFFFFFF, 0x000000u);
  ASSERT_EQ(BitmapPixels(*bmp).pixel(29, 5) & 0xFFFFFF, 0xFFFFFFu);
  c->Brush()->SetColor(clRed);
  c->FloodFill(10, 5, clWhite, fsSurface);
  const QImage& img = BitmapPixels(*bmp);
  // Red is 0xFF0000 here because QImage pixels keep red in the high byte, unlike TColor.
  EXPECT_EQ(img.pixel(29, 5) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(img.pixel(30, 5) & 0xFFFFFF, 0x000000u);  // the band stays black
  EXPECT_EQ(img.pixel(39, 19) & 0xFFFFFF, 0x000000u);
}

TEST_F(CanvasTest, TextIsMeasuredAndClipped) {
  auto bmp = White(200, 60);
  TCanvas* c = bmp->Canvas();
  c->Font()->SetName(u"Arial");
  c->Font()->SetSize(12);
  Integer w1 = c->TextWidth(u"i"), w5 = c->TextWidth(u"iiiii");
  EXPECT_GT(w1, 0);
  EXPECT_GT(w5, 4 * w1);
  EXPECT_EQ(c->TextExtent(u"Hello").cy, c->TextHeight(u"Hello"));
  EXPECT_GT(c->TextHeight(u"Hello"), 10);
  c->Font()->SetSize(24);
  EXPECT_GT(c->TextWidth(u"iiiii"), w5);  // a font change is picked up

  // A clear brush paints no box behind the letters, so the ink counted is that of the letters
  // alone.
  c->Brush()->SetStyle(bsClear);
  c->TextOut(5, 5, u"Hello");
  Integer ink = Inked(c, Rect(5, 5, 5 + c->TextWidth(u"Hello"), 5 + c->TextHeight(u"Hello")));
  EXPECT_GT(ink, 20);

  // TextRect keeps the text inside its rectangle.
  auto clip = White(200, 60);
  TCanvas* d = clip->Canvas();
  d->Font()->SetSize(24);
  d->Brush()->SetStyle(bsClear);
  // The text starts at y = 5, above the rectangle's top of 10, and eight wide letters at 24 points
  // run far past its 30-pixel width. Both the top and the right edge therefore have something to
  // cut off.
  d->TextRect(Rect(10, 10, 40, 30), 10, 5, u"WWWWWWWW");
  EXPECT_GT(Inked(d, Rect(10, 10, 40, 30)), 0);
  EXPECT_EQ(Inked(d, Rect(40, 0, 200, 60)), 0);
  EXPECT_EQ(Inked(d, Rect(0, 0, 200, 10)), 0);

  // The formatted form measures with tfCalcRect and draws nothing then.
  TRect r(0, 0, 60, 0);
  String text = u"one two three four five";
  d->Font()->SetSize(10);
  // A fresh bitmap is needed, as the one behind d already carries ink and could not show that
  // measuring draws nothing.
  auto calc = White(200, 60);
  TCanvas* e = calc->Canvas();
  e->Font()->SetSize(10);
  // The rectangle goes in 60 wide with no height and is changed by the call; the text is too long
  // for 60 pixels, so it has to wrap.
  e->TextRect(r, text, TTextFormat{tfCalcRect, tfWordBreak});
  EXPECT_GT(r.Height(), e->TextHeight(u"o"));  // wrapped onto several lines
  EXPECT_EQ(Inked(e, Rect(0, 0, 200, 60)), 0);
}

TEST_F(CanvasTest, PixelsDrawAndCopy) {
  auto bmp = White(30, 30);
  TCanvas* c = bmp->Canvas();
  c->SetPixels(3, 4, clPurple);
  EXPECT_EQ(c->Pixels(3, 4), clPurple);
  EXPECT_EQ(c->Pixels(100, 100), TColor(-1));  // outside

  auto src = White(10, 10);
  src->Canvas()->Brush()->SetColor(clRed);
  src->Canvas()->FillRect(Rect(0, 0, 10, 10));
  src->Canvas()->SetPixels(0, 9, clLime);  // the bottom-left pixel: the automatic key

  c->Draw(10, 10, src.get());
  EXPECT_EQ(c->Pixels(15, 15), clRed);
  // Row 9 of the source lands on 10 + 9 = 19. Transparency is still off, so the key colour is
  // drawn like any other.
  EXPECT_EQ(c->Pixels(10, 19), clLime);

  auto dst = White(30, 30);
  src->SetTransparent(true);
  dst->Canvas()->Draw(0, 0, src.get());
  EXPECT_EQ(dst->Canvas()->Pixels(5, 5), clRed);
  EXPECT_EQ(dst->Canvas()->Pixels(0, 9), clWhite);  // the key colour is not drawn

  dst->Canvas()->StretchDraw(Rect(10, 10, 30, 30), src.get());
  // The scale is 2, so (20, 15) comes from column 5, row 2 of the source, which is red.
  EXPECT_EQ(dst->Canvas()->Pixels(20, 15), clRed);

  auto copy = White(30, 30);
  copy->Canvas()->CopyRect(Rect(0, 0, 5, 5), c, Rect(10, 10, 15, 15));
  // Point (2, 2) comes from (12, 12) on the first canvas, inside the red picture drawn there at
  // (10, 10).
  EXPECT_EQ(copy->Canvas()->Pixels(2, 2), clRed);

  auto brushed = White(10, 10);
  brushed->Canvas()->Brush()->SetColor(clBlue);
  // BrushCopy fills the places of the given colour with the brush, so the lime corner turns blue
  // while red is copied unchanged.
  brushed->Canvas()->BrushCopy(Rect(0, 0, 10, 10), src.get(), Rect(0, 0, 10, 10), clLime);
  EXPECT_EQ(brushed->Canvas()->Pixels(0, 9), clBlue);
  EXPECT_EQ(brushed->Canvas()->Pixels(5, 5), clRed);
}

// A picture stretched again at the same size may reuse the pixels it was last scaled to: only
// while neither it nor the target changed. Each case draws onto a fresh white bitmap.
TEST_F(CanvasTest, AStretchedPictureDrawnAgainShowsItsPresentPixels) {
  auto src = Solid(4, 4, clRed);
  auto other = Solid(4, 4, clBlue);
  // Scaling 4 pixels up to 20 makes each one 5 wide, so the probed point, 2 in from the corner,
  // shows source pixel (0, 0), the very one the test changes. At size 8 it shows (1, 1) instead.
  auto stretched = [](TGraphic* G, TRect R = Rect(0, 0, 20, 20)) {
    auto dst = Solid(20, 20, clWhite);
    dst->Canvas()->StretchDraw(R, G);
    return dst->Canvas()->Pixels(R.Left + 2, R.Top + 2);
  };
  EXPECT_EQ(stretched(src.get()), clRed);
  // Nothing has changed since the first draw, so pixels scaled before may be used again; the
  // result must be the same either way.
  EXPECT_EQ(stretched(src.get()), clRed);
  src->Canvas()->SetPixels(0, 0, clLime);  // changed in place
  EXPECT_EQ(stretched(src.get()), clLime);
  src->Canvas()->Brush()->SetColor(clYellow);
  src->Canvas()->FillRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(stretched(src.get()), clYellow);
  EXPECT_EQ(stretched(other.get()), clBlue);  // another picture of the same size
  EXPECT_EQ(stretched(src.get(), Rect(0, 0, 8, 8)), clYellow);
  other->Assign(src.get());  // a copy shares the pixels until one of them changes
  EXPECT_EQ(stretched(other.get()), clYellow);
  other->Canvas()->SetPixels(0, 0, clNavy);
  EXPECT_EQ(stretched(other.get()), clNavy);
  // Writing to the copy must not disturb what its source shows.
  EXPECT_EQ(stretched(src.get()), clYellow);
}

TEST_F(CanvasTest, ChangeEventsAndLocking) {
  auto bmp = White(10, 10);
  TCanvas* c = bmp->Canvas();
  Integer changing = 0, changed = 0;
  c->OnChanging = [&](TObject*) { ++changing; };
  c->OnChange = [&](TObject*) { ++changed; };
  c->FillRect(Rect(0, 0, 5, 5));
  c->LineTo(3, 3);
  // FillRect and LineTo each raise one pair of events, so two calls count 2 on both sides.
  EXPECT_EQ(changing, 2);
  EXPECT_EQ(changed, 2);
  c->TextWidth(u"x");  // measuring changes nothing
  EXPECT_EQ(changed, 2);

  c->Lock();
  c->Lock();
  EXPECT_EQ(c->LockCount(), 2);
  // A held lock refuses TryLock even on the thread that holds it, while Lock simply nests and
  // counts.
  EXPECT_FALSE(c->TryLock());
  c->Unlock();
  c->Unlock();
  c->Unlock();  // one too many is harmless
  // The count stops at zero. Had it gone to -1, the next lock would not balance.
  EXPECT_EQ(c->LockCount(), 0);
  EXPECT_TRUE(c->TryLock());
  c->Unlock();

  EXPECT_EQ(c->ClipRect(), Rect(0, 0, 10, 10));
  TCanvas bare;
  // A canvas with no bitmap and no handle has nothing to draw on and raises an exception.
  EXPECT_THROW(bare.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
}

TEST_F(CanvasTest, CanvasOverExternalDC) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(nullptr, 20, 20);
  HGDIOBJ old = SelectObject(dc, bm);
  {
    TCanvas c;
    c.SetHandle(dc);
    c.Brush()->SetColor(clTeal);
    c.FillRect(Rect(0, 0, 20, 20));
    EXPECT_EQ(GetPixel(dc, 5, 5), COLORREF(clTeal));
    c.SetHandle(nullptr);  // the canvas lets go; the DC is the caller's
  }
  EXPECT_EQ(GetPixel(dc, 5, 5), COLORREF(clTeal));
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first,
  // then the bitmap and the DC are freed.
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
}

TEST_F(CanvasTest, RepresentativeDrawing) {
  auto bmp = White(240, 160);
  TCanvas* c = bmp->Canvas();
  c->Pen()->SetColor(clNavy);
  c->Pen()->SetWidth(2);
  c->Brush()->SetColor(clSkyBlue);
  c->RoundRect(10, 10, 110, 70, 20, 20);
  c->Brush()->SetStyle(bsDiagCross);
  c->Brush()->SetColor(clMaroon);
  c->Ellipse(120, 10, 230, 70);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clYellow);
  c->Pie(10, 80, 70, 140, 70, 110, 40, 80);
  c->Pen()->SetStyle(psDot);
  c->Pen()->SetWidth(1);
  c->Arc(80, 80, 140, 140, 140, 110, 80, 110);
  c->Pen()->SetStyle(psSolid);
  // Clearing the brush must come after the last brush colour, since setting a colour on a clear
  // brush makes it solid again.
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetName(u"Tahoma");
  c->Font()->SetSize(12);
  c->Font()->SetColor(clGreen);
  c->TextOut(150, 90, u"سلام");
  c->Font()->SetStyle({fsBold, fsUnderline});
  c->TextOut(150, 115, u"Canvas");
  c->DrawFocusRect(Rect(145, 85, 230, 140));
  auto path = TestSupport::OutputPath("graphics/canvas-drawing.png");
  // Only two spots are checked by value below; the saved image holds the rest for viewing.
  ASSERT_TRUE(BitmapPixels(*bmp).save(QString::fromStdString(path.string())));
  EXPECT_EQ(c->Pixels(60, 40), clSkyBlue);
  // The right edge of the focus rectangle, column 229, also crosses this area, but with 20 rows it
  // adds at most 20 pixels. More than 20 therefore needs ink from the text.
  EXPECT_GT(Inked(c, Rect(150, 90, 230, 110)), 20);
}

}  // namespace
