// The GDI+ wrappers and helpers: colour conversion, start-up tokens, status recording, and the
// text helpers that bridge platform fonts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "drawing/GdiPlusImages.h"
#include "drawing/GdiPlusWrappers.h"
#include "tests/drawing/GdiPlusTestSupport.h"

using namespace GdiPlusTest;

TEST(GdiPlusHelpers, ColoursBecomeArgb) {
  EXPECT_EQ(ColorToOpaqueARGB(0x0000FF), 0xFFFF0000u);
  EXPECT_EQ(ColorToOpaqueARGB(clNone), 0xFFFFFFFFu);
  EXPECT_EQ(ColorToAlphaARGB(0, 0x123456), 0x00563412u);
  const ARGB c = ComposeOpaqueARGB(1, 2, 3);
  EXPECT_EQ(c >> 24, 255u);
  EXPECT_EQ(ARGBRed(c), 1);
  EXPECT_EQ(ARGBGreen(c), 2);
  EXPECT_EQ(ARGBBlue(c), 3);
  // A system colour goes through the current system colour, not its bit pattern.
  const COLORREF face = GetSysColor(15);
  EXPECT_EQ(ColorToOpaqueARGB(clBtnFace), ComposeOpaqueARGB(GetRValue(face), GetGValue(face), GetBValue(face)));
  const TGPRectF r = MakeGPRectF(1, 2, 3, 4);
  EXPECT_EQ(r.Height, 4);
}

TEST(GdiPlusHelpers, OnDemandAndModuleStartupsKeepTokensOfTheirOwn) {
  EnsureUnits();
  // The layer that loads GDI+ by name holds a start-up of its own; it is stopped here so the
  // wrappers find GDI+ down.
  DoneDynamicGdiPlusUnit();
  StopGdiPlusUnit();
  ASSERT_EQ(GdiplusStartupCount(), 0);
  // A wrapper made before the module starts GDI+ for itself.
  {
    std::unique_ptr<TGPMatrix> m(new TGPMatrix());
    EXPECT_EQ(m->lastResult, Ok);
  }
  StartGdiPlusUnit();
  TGdiPlusUnitState s = GdiPlusUnitState();
  EXPECT_NE(s.OnDemandToken, 0u);
  EXPECT_NE(s.StartupToken, 0u);
  EXPECT_NE(s.OnDemandToken, s.StartupToken);
  EXPECT_EQ(GdiplusStartupCount(), 2);
  StopGdiPlusUnit();
  EXPECT_EQ(GdiplusStartupCount(), 0) << "both start-ups are shut down";
  // On an older system the notifications are hooked at start and unhooked at the end.
  SetOsMajorVersionForTest(5);
  StartGdiPlusUnit();
  EXPECT_TRUE(GdiPlusUnitState().Hooked);
  StopGdiPlusUnit();
  EXPECT_FALSE(GdiPlusUnitState().Hooked);
  SetOsMajorVersionForTest(0);
  StartGdiPlusUnit();
  EXPECT_FALSE(GdiPlusUnitState().Hooked);
  EXPECT_EQ(GdiplusStartupCount(), 1);
  InitDynamicGdiPlusUnit();
  EXPECT_EQ(GdiplusStartupCount(), 2);
}

TEST(GdiPlusWrappers, FailuresAreRecordedNotRaised) {
  EnsureUnits();
  TGPBrush none;
  EXPECT_EQ(none.lastResult, NotImplemented);

  TGPRectF r{0, 0, 10, 10};
  TGPLinearGradientBrush line(r, 0xFF000000, 0xFFFFFFFF, LinearGradientModeVertical);
  EXPECT_EQ(line.SetInterpolationColors(nullptr, nullptr, 0), InvalidParameter);
  EXPECT_EQ(line.GetLastStatus(), InvalidParameter);
  EXPECT_EQ(line.GetLastStatus(), Ok) << "reading clears it";

  TGPGraphicsPath path;
  path.AddRectangle(r);
  TGPPathGradientBrush pg(&path);
  std::vector<ARGB> many(10, 0xFF00FF00);
  Integer count = 10;
  EXPECT_EQ(pg.SetSurroundColors(many.data(), count), InvalidParameter);
  EXPECT_EQ(count, 10);
  count = 1;
  EXPECT_EQ(pg.SetSurroundColors(many.data(), count), Ok);

  TGPMatrix m(0, 0, 0, 0, 0, 0);
  EXPECT_EQ(m.Invert(), InvalidParameter);
  EXPECT_EQ(m.Clone(), nullptr) << "an earlier failure answers nothing";
  TGPMatrix ok;
  std::unique_ptr<TGPMatrix> c(ok.Clone());
  EXPECT_NE(c, nullptr);

  TGPGraphics g(static_cast<TGPImage*>(nullptr));
  EXPECT_EQ(g.nativeGraphics, nullptr);
  EXPECT_EQ(g.lastResult, Ok);
  EXPECT_EQ(g.GetSmoothingMode(), SmoothingModeInvalid);

  TGPPen pen(0xFF112233, 2);
  std::unique_ptr<TGPBrush> b(pen.GetBrush());
  ASSERT_NE(b, nullptr);
  EXPECT_NE(dynamic_cast<TGPSolidBrush*>(b.get()), nullptr);
  ARGB got = 0;
  GdipGetSolidFillColor(b->nativeBrush, &got);
  EXPECT_EQ(got, 0xFF112233u);
  EXPECT_EQ(b->GetLastStatus(), Ok);

  // The pen's brush comes back as a wrapper of its kind with no failure recorded; the kinds the
  // wrapper makes without a brush of their own answer NotImplemented.
  {
    TGPHatchBrush hatch(HatchStyleCross, 0xFF0000FF, 0xFFFFFFFF);
    TGPBitmap tile(4, 4, PixelFormat32bppARGB);
    TGPTextureBrush texture(&tile);
    TGPLinearGradientBrush linear(TGPPointF{0, 0}, TGPPointF{10, 0}, 0xFF000000, 0xFFFFFFFF);
    struct Case {
      const char* Name;
      TGPBrush* Brush;
      Status Want;
    };
    const Case cases[] = {
        {"hatch", &hatch, Ok},
        {"texture", &texture, Ok},
        {"linear", &linear, NotImplemented},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      TGPPen filled(c.Brush, 3);
      std::unique_ptr<TGPBrush> got(filled.GetBrush());
      ASSERT_NE(got, nullptr);
      EXPECT_NE(got->nativeBrush, nullptr);
      EXPECT_EQ(got->GetLastStatus(), c.Want);
    }
    std::unique_ptr<TGPBrush> h(TGPPen(&hatch, 3).GetBrush());
    auto* asHatch = dynamic_cast<TGPHatchBrush*>(h.get());
    ASSERT_NE(asHatch, nullptr);
    EXPECT_EQ(asHatch->GetHatchStyle(), HatchStyleCross);
  }

  TGPMatrix rot;
  rot.RotateAt(90, TGPPointF{10, 10});
  TGPPointF p{20, 10};
  rot.TransformPoints(&p);
  EXPECT_NEAR(p.X, 10, 1e-4);
  EXPECT_NEAR(p.Y, 20, 1e-4);
}

TEST(GdiPlusWrappers, DrawStringDrawsOnlyItsLength) {
  EnsureUnits();
  TSurface s(300, 40);
  TGPFont font(u"Tahoma", 16, FontStyleRegular, UnitPixel);
  TGPSolidBrush black(0xFF000000);
  TGPStringFormat typo(0);
  const String text = u"WWWWWWWWWW";
  s.Graphics->DrawString(text, 3, &font, TGPPointF{0, 0}, &black);
  TGPRectF three, all;
  s.Graphics->MeasureString(text, 3, &font, TGPRectF{0, 0, 0, 0}, three);
  s.Graphics->MeasureString(text, -1, &font, TGPRectF{0, 0, 0, 0}, all);
  EXPECT_LT(three.Width * 2, all.Width);
  Integer right = -1;
  for (Integer y = 0; y < 40; ++y)
    for (Integer x = 0; x < 300; ++x)
      if ((s.At(x, y) & 0xFFFFFF) != 0xFFFFFF) right = std::max(right, x);
  EXPECT_GT(right, 10);
  EXPECT_LE(right, Integer(three.Width) + 1) << "the other seven letters are not drawn";
}

TEST(GdiPlusWrappers, TextHelpersBridgePlatformFonts) {
  EnsureUnits();
  TSurface s(300, 60);
  TFont f;
  f.SetName(u"Tahoma");
  f.SetSize(12);
  // The calculate pass: trailing blanks are measured as a letter, and the width less a
  // correction of round((12 - 8) / 1.5) + 2 = 5.
  TRect a(0, 0, 200, 40), b(0, 0, 200, 40);
  s.Graphics->DrawText(u"ab ", 3, a, &f, DT_CALCRECT, clNone);
  s.Graphics->DrawText(u"abi", 3, b, &f, DT_CALCRECT, clNone);
  EXPECT_EQ(a.Right, b.Right);
  std::unique_ptr<TGPFont> font(s.Graphics->MakeFont(&f));
  TGPRectF box;
  s.Graphics->MeasureString(u"abi", 3, font.get(), TGPRectF{0, 0, 1200, 40}, box);
  EXPECT_EQ(b.Right, Integer(std::lround(box.Width - 5)));
  TRect space(0, 0, 200, 40), lone(0, 0, 200, 40);
  s.Graphics->DrawText(u" ", 1, space, &f, DT_CALCRECT, clNone);
  EXPECT_GE(space.Right, 0);
  f.SetSize(8);
  TRect small(0, 0, 200, 40);
  s.Graphics->DrawText(u"abi", 3, small, &f, DT_CALCRECT, clNone);
  std::unique_ptr<TGPFont> font8(s.Graphics->MakeFont(&f));
  s.Graphics->MeasureString(u"abi", 3, font8.get(), TGPRectF{0, 0, 1200, 40}, box);
  EXPECT_EQ(small.Right, Integer(std::lround(box.Width - 2)));
  (void)lone;

  // A face that is not installed measures as Arial does.
  TFont missing, arial;
  missing.SetName(u"No Such Face Anywhere");
  arial.SetName(u"Arial");
  missing.SetSize(11), arial.SetSize(11);
  EXPECT_EQ(s.Graphics->TextWidth(u"Hello there", &missing), s.Graphics->TextWidth(u"Hello there", &arial));
  EXPECT_GT(s.Graphics->TextHeight(u"Hello", &arial), 10);

  // Drawing paints in the font's colour, with the background colour behind it.
  f.SetSize(12);
  f.SetColor(clRed);
  TRect r(10, 10, 200, 50);
  const Integer h = s.Graphics->DrawText(u"سلام", -1, r, &f, 0, clYellow);
  EXPECT_GT(h, 10);
  bool red = false, yellow = false;
  for (Integer y = 10; y < 10 + h; ++y)
    for (Integer x = 10; x < r.Right; ++x) {
      const ARGB c = s.At(x, y);
      red |= Near(c, 0xFFFF0000, 40);
      yellow |= c == 0xFFFFFF00;
    }
  EXPECT_TRUE(red);
  EXPECT_TRUE(yellow);
}
