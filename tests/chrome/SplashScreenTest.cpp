// The splash screen: its window's size and layered picture, the fade sequences (stepped by a
// timer), the close timer, the main form's hook, and a component destroyed while it shows.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "chrome/SplashScreen.h"
#include "drawing/GdiPlusUnit.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Resources.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/support/TestSupport.h"

using namespace SplashScreen;

namespace {

// A W x H picture with a transparent frame around an opaque blue middle.
std::vector<Byte> Picture(Integer W, Integer H) {
  TGPBitmap bmp(W, H, PixelFormat32bppARGB);
  TGPGraphics g(&bmp);
  g.Clear(0);
  TGPSolidBrush blue(0xFF2040C0);
  g.FillRectangle(&blue, REAL(W / 4), REAL(H / 4), REAL(W / 2), REAL(H / 2));
  IStream* s = nullptr;
  CreateStreamOnHGlobal(nullptr, true, &s);
  UINT n = 0, size = 0;
  GdipGetImageEncodersSize(&n, &size);
  std::vector<Byte> buf(size);
  auto* info = reinterpret_cast<ImageCodecInfo*>(buf.data());
  GdipGetImageEncoders(n, size, info);
  for (UINT i = 0; i < n; ++i)
    if (String(info[i].MimeType) == u"image/png") bmp.Save(s, info[i].Clsid);
  std::vector<Byte> out(size_t(s->Size()));
  s->Seek(0, 0, nullptr);
  ULONG got = 0;
  s->Read(out.data(), ULONG(out.size()), &got);
  s->Release();
  return out;
}

void LoadSplash(TAdvGDIPPicture* P, const std::vector<Byte>& Bytes) {
  TMemoryStream ms;
  ms.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  ms.SetPosition(0);
  P->LoadFromStream(&ms);
}

class Splash : public ::testing::Test {
 protected:
  // The invoice's splash: a picture on a fill of opacity 0, 2000 ms, closing on the time-out.
  std::unique_ptr<TAdvSmoothSplashScreen> InvoiceSplash(Integer BorderWidth = 0) {
    auto s = std::make_unique<TAdvSmoothSplashScreen>(nullptr);
    s->SetTimeOut(2000);
    s->SetCloseOnTimeout(true);
    s->SetCloseOnMainFormShow(false);
    TGDIPFill* f = s->Fill();
    f->SetOpacity(0), f->SetOpacityTo(0), f->SetOpacityMirror(0), f->SetOpacityMirrorTo(0);
    f->SetBorderWidth(BorderWidth);
    const std::vector<Byte> png = Picture(616, 310);
    LoadSplash(f->Picture(), png);
    LoadSplash(f->BackGroundPicture(), png);
    return s;
  }
};

}  // namespace

TEST_F(Splash, TheInvoiceSplashFadesInWaitsAndFadesOut) {
  auto s = InvoiceSplash();
  Integer closes = 0;
  s->OnClose = [&](TObject*) { ++closes; };
  s->Show();
  ASSERT_TRUE(s->Showing());
  TSplashScreenWindow* w = s->SplashWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Width(), 616);
  EXPECT_EQ(w->Height(), 310);
  EXPECT_TRUE(w->ForcedTransparent()) << "a translucent fill makes a layered window";
  const LONG ex = GetWindowLong(w->Handle(), GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_LAYERED);
  EXPECT_TRUE(ex & WS_EX_NOACTIVATE);
  // The picture is in the layered image with its own alpha: transparent frame, opaque middle.
  ARGB c = 0;
  w->MainBuffer()->GetPixel(308, 155, c);
  EXPECT_EQ(c, 0xFF2040C0u);
  w->MainBuffer()->GetPixel(5, 5, c);
  EXPECT_EQ(c >> 24, 0u);
  {
    const auto out = TestSupport::OutputPath("chrome/splash-layered.png");
    std::filesystem::create_directories(out.parent_path());
    UINT n = 0, size = 0;
    GdipGetImageEncodersSize(&n, &size);
    std::vector<Byte> buf(size);
    auto* info = reinterpret_cast<ImageCodecInfo*>(buf.data());
    GdipGetImageEncoders(n, size, info);
    for (UINT i = 0; i < n; ++i)
      if (String(info[i].MimeType) == u"image/png") w->MainBuffer()->Save(FromUtf8(out.string()), info[i].Clsid);
  }

  // Fading in: 5, 25, ..., 245, 255 one step a tick, the program running in between.
  EXPECT_EQ(w->Opacity(), 5);
  EXPECT_TRUE(s->Fading());
  std::vector<Integer> seen;
  while (s->Fading()) {
    s->FadeTimerTick();
    seen.push_back(w->Opacity());
  }
  ASSERT_EQ(seen.size(), 13u);
  EXPECT_EQ(seen.front(), 25);
  EXPECT_EQ(seen[11], 245);
  EXPECT_EQ(seen.back(), 255);
  EXPECT_TRUE(s->CloseTimer()->Enabled()) << "the time-out counts from the end of the fade-in";
  EXPECT_EQ(s->CloseTimer()->Interval(), 2000u);

  // The time-out closes it: 235, ..., 15, 10, then the window goes and OnClose follows.
  s->CloseTimerTick();
  EXPECT_FALSE(s->Showing());
  seen.clear();
  while (s->Fading()) {
    if (s->SplashWindow()) seen.push_back(s->SplashWindow()->Opacity());
    s->FadeTimerTick();
  }
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), 255);
  EXPECT_EQ(seen.back(), 15);
  EXPECT_EQ(s->SplashWindow(), nullptr);
  EXPECT_EQ(closes, 1);
  s->Hide();
  EXPECT_EQ(closes, 1) << "hiding a hidden splash does nothing";
}

TEST_F(Splash, TheBorderAddsToThePictureSize) {
  auto s = InvoiceSplash(3);
  s->SetDisplayStyle(SplashScreen::dsNormal);
  s->Show();
  ASSERT_NE(s->SplashWindow(), nullptr);
  EXPECT_EQ(s->SplashWindow()->Width(), 620);
  EXPECT_EQ(s->SplashWindow()->Height(), 314);
  EXPECT_EQ(s->SplashWindow()->Opacity(), 255) << "no fade";
  EXPECT_TRUE(s->CloseTimer()->Enabled());
  s->Hide();
  EXPECT_EQ(s->SplashWindow(), nullptr) << "without fading it closes at once";
}

TEST_F(Splash, AnOpaqueFillFadesToItsMaximumOpacity) {
  auto s = std::make_unique<TAdvSmoothSplashScreen>(nullptr);
  s->SetMaxOpacity(100);
  s->SetWidth(200);
  s->SetHeight(100);
  s->Fill()->SetRounding(10);
  s->Fill()->SetRoundingType(rtTop);
  s->Show();
  TSplashScreenWindow* w = s->SplashWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->ForcedTransparent());
  EXPECT_TRUE(w->AlphaBlend());
  EXPECT_EQ(w->AlphaBlendValue(), 5);
  EXPECT_EQ(w->Width(), 200);
  Integer steps = 0;
  while (s->Fading()) {
    s->FadeTimerTick();
    ++steps;
  }
  EXPECT_EQ(w->AlphaBlendValue(), 100);
  EXPECT_EQ(steps, 19);
  EXPECT_FALSE(s->CloseTimer()->Enabled()) << "CloseOnTimeout is off";
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  EXPECT_NE(GetWindowRgn(w->Handle(), rgn), 0) << "rounded corners shape the window";
  DeleteObject(rgn);
}

// FadeIn and FadeOut fade the shown window on the fade timer (a step every three Waits; a layered
// window fades out every Wait); Hide fades an alpha-blended window out a step every 15 ms.
TEST_F(Splash, FadesOnRequestAndOnHiding) {
  auto s = std::make_unique<TAdvSmoothSplashScreen>(nullptr);
  s->SetWidth(200);
  s->SetHeight(100);
  s->FadeIn(10, 5, 200);
  EXPECT_FALSE(s->Fading()) << "nothing shows yet";
  s->Show();
  TSplashScreenWindow* w = s->SplashWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->ForcedTransparent());
  while (s->Fading()) s->FadeTimerTick();
  ASSERT_EQ(w->AlphaBlendValue(), 255);
  s->FadeOut(40, 5, 100);
  ASSERT_TRUE(s->Fading());
  EXPECT_EQ(s->FadeTimerInterval(), 15u);
  std::vector<Integer> seen;
  while (s->Fading()) {
    s->FadeTimerTick();
    seen.push_back(w->AlphaBlendValue());
  }
  EXPECT_EQ(seen, (std::vector<Integer>{215, 175, 135, 100}));
  EXPECT_TRUE(s->Showing()) << "a fade on request closes nothing";
  s->FadeIn(60, 2, 230);
  EXPECT_EQ(s->FadeTimerInterval(), 6u);
  seen.clear();
  while (s->Fading()) {
    s->FadeTimerTick();
    seen.push_back(w->AlphaBlendValue());
  }
  EXPECT_EQ(seen, (std::vector<Integer>{160, 220, 230}));
  s->FadeOut(0, 5, 10);
  EXPECT_FALSE(s->Fading()) << "a step must be positive";
  s->Hide();
  EXPECT_TRUE(s->Fading());
  EXPECT_EQ(s->FadeTimerInterval(), 15u);
  while (s->Fading()) s->FadeTimerTick();
  EXPECT_EQ(s->SplashWindow(), nullptr);
}

// A fade asked for while the show's or the hide's fade runs ends as that one would: the close
// timer is armed after the fade-in, the window goes after the fade-out.
TEST_F(Splash, AFadeAskedForDuringShowOrHideEndsTheSameWay) {
  struct Case {
    const char* Name;
    bool Hiding;  // asked for during Hide's fade, else during Show's
    bool In;
  };
  const Case cases[] = {
      {"fade-out during the show", false, false},
      {"fade-in during the show", false, true},
      {"fade-in during the hide", true, true},
      {"fade-out during the hide", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto s = InvoiceSplash();
    s->SetDisplayStyle(dsFadeInOut);
    s->Show();
    if (c.Hiding) {
      while (s->Fading()) s->FadeTimerTick();
      s->Hide();
      ASSERT_TRUE(s->Fading());
    }
    if (c.In) s->FadeIn(20, 5, 240);
    else s->FadeOut(20, 5, 100);
    for (int i = 0; i < 100 && s->Fading(); ++i) s->FadeTimerTick();
    ASSERT_FALSE(s->Fading());
    if (c.Hiding) {
      EXPECT_EQ(s->SplashWindow(), nullptr) << "the hidden splash went";
      EXPECT_FALSE(s->Showing());
    } else {
      EXPECT_TRUE(s->Showing());
      EXPECT_TRUE(s->CloseTimer()->Enabled()) << "the time-out still closes it";
      s->CloseTimerTick();
      for (int i = 0; i < 100 && s->Fading(); ++i) s->FadeTimerTick();
      EXPECT_EQ(s->SplashWindow(), nullptr);
    }
  }
}

// Show right after Hide, while the hide's fade still runs: the hide ends (its window goes and
// OnClose fires) and the splash shows again, fading in to its time-out.
TEST_F(Splash, ShowRightAfterHideShowsTheSplashAgain) {
  for (const TDisplayStyle style : {SplashScreen::dsFadeInOut, SplashScreen::dsNormal}) {
    SCOPED_TRACE(style == dsFadeInOut ? "fading" : "normal");
    auto s = InvoiceSplash();
    s->SetDisplayStyle(style);
    std::vector<std::string> events;
    s->OnBeforeShow = [&](TObject*) { events.push_back("show"); };
    s->OnClose = [&](TObject*) { events.push_back("close"); };
    s->Show();
    while (s->Fading()) s->FadeTimerTick();
    s->Hide();
    s->Show();
    EXPECT_TRUE(s->Showing());
    ASSERT_NE(s->SplashWindow(), nullptr);
    EXPECT_TRUE(s->SplashWindow()->Visible());
    EXPECT_EQ(events, (std::vector<std::string>{"show", "close", "show"}));
    for (int i = 0; i < 100 && s->Fading(); ++i) s->FadeTimerTick();
    EXPECT_TRUE(s->Showing()) << "the old hide's fade does not end the new show";
    EXPECT_NE(s->SplashWindow(), nullptr);
    EXPECT_TRUE(s->CloseTimer()->Enabled());
    s->Hide();
    for (int i = 0; i < 100 && s->Fading(); ++i) s->FadeTimerTick();
    EXPECT_EQ(s->SplashWindow(), nullptr);
  }
}

// Opacity is a byte: limits past 0..255 are the ends of the range, and the fade ends.
TEST_F(Splash, FadeLimitsOutsideAByteEndAtTheEnds) {
  for (const bool layered : {true, false}) {
    SCOPED_TRACE(layered ? "layered" : "alpha-blended");
    auto s = layered ? InvoiceSplash() : std::make_unique<TAdvSmoothSplashScreen>(nullptr);
    s->Show();
    while (s->Fading()) s->FadeTimerTick();
    TSplashScreenWindow* w = s->SplashWindow();
    ASSERT_NE(w, nullptr);
    auto opacity = [&] { return layered ? Integer(w->Opacity()) : Integer(w->AlphaBlendValue()); };
    s->FadeOut(20, 5, -40);
    int ticks = 0;
    for (; ticks < 100 && s->Fading(); ++ticks) s->FadeTimerTick();
    EXPECT_LT(ticks, 100) << "the fade-out ends";
    EXPECT_EQ(opacity(), 0);
    s->FadeIn(20, 5, 300);
    for (ticks = 0; ticks < 100 && s->Fading(); ++ticks) s->FadeTimerTick();
    EXPECT_LT(ticks, 100) << "the fade-in ends";
    EXPECT_EQ(opacity(), 255);
  }
}

TEST_F(Splash, TheMainFormsFirstShowingClosesItAndChainsTheHandler) {
  TForm main(nullptr);
  Integer shown = 0;
  main.OnShow = [&](TObject*) { ++shown; };
  auto s = std::make_unique<TAdvSmoothSplashScreen>(nullptr);
  s->SetDisplayStyle(SplashScreen::dsNormal);
  s->SetMainForm(&main);
  s->Show();
  ASSERT_TRUE(s->Showing());
  main.OnShow(&main);
  EXPECT_FALSE(s->Showing());
  EXPECT_EQ(shown, 1);
  main.OnShow(&main);
  EXPECT_EQ(shown, 2) << "the form has its own handler back";

  auto keep = std::make_unique<TAdvSmoothSplashScreen>(nullptr);
  keep->SetCloseOnMainFormShow(false);
  keep->SetMainForm(&main);
  keep->SetDisplayStyle(SplashScreen::dsNormal);
  keep->Show();
  main.OnShow(&main);
  EXPECT_TRUE(keep->Showing()) << "not hooked";
  EXPECT_EQ(shown, 3);
  keep->Hide();
}

TEST_F(Splash, AModalWindowOpenedWhileItShowsClosesItAtOnce) {
  // A box at start-up (a file that cannot be opened) must not lie under the splash.
  Integer began = 0, closes = 0;
  Application->OnModalBegin = [&](TObject*) { ++began; };
  auto s = InvoiceSplash();
  s->OnClose = [&](TObject*) { ++closes; };
  s->Show();
  ASSERT_TRUE(s->Showing());
  bool goneWhenShown = false;
  TModalHook old = SetModalHook([&](TCustomForm* f) {
    goneWhenShown = !s->Showing() && s->SplashWindow() == nullptr && !s->TopTimer()->Enabled();
    f->SetModalResult(mrOk);
  });
  TForm box(nullptr);
  box.SetBorderStyle(bsDialog);
  box.ShowModal();
  SetModalHook(std::move(old));
  EXPECT_TRUE(goneWhenShown);
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(began, 1) << "the application's own handler still runs";
  // Gone, it hooks nothing: the application's handler is its own again.
  TForm later(nullptr);
  old = SetModalHook([](TCustomForm* f) { f->SetModalResult(mrOk); });
  later.ShowModal();
  SetModalHook(std::move(old));
  EXPECT_EQ(began, 2);
  EXPECT_EQ(closes, 1);
  Application->OnModalBegin = nullptr;
}

TEST_F(Splash, DestroyingTheComponentTakesItsWindowAlong) {
  auto s = InvoiceSplash();
  s->Show();
  ASSERT_NE(s->SplashWindow(), nullptr);
  s.reset();  // no window may be left pointing at a freed component
  Application->ProcessMessages();
  SUCCEED();
  TAdvSmoothSplashScreen v(nullptr);
  EXPECT_EQ(v.Version(), u"1.3.0.0");
}

// The splash as a form description stores it: its fill a sub-object, the pictures as "Data".
TEST_F(Splash, ItStreamsThroughAFormDescription) {
  auto s = InvoiceSplash();
  s->SetName(u"Splash1");
  s->SetTimeOut(2000);
  s->SetAutoShow(false);
  s->Fill()->SetRounding(4);
  const String text = WriteComponentToText(s.get());
  EXPECT_NE(text.find(u"Fill.Picture.Data = {"), String::npos);
  EXPECT_NE(text.find(u"TimeOut = 2000"), String::npos);
  EXPECT_NE(text.find(u"Fill.Opacity = 0"), String::npos);
  TAdvSmoothSplashScreen back(nullptr);
  ReadComponentFromText(text, &back);
  EXPECT_EQ(back.TimeOut(), 2000);
  EXPECT_TRUE(back.CloseOnTimeout());
  EXPECT_FALSE(back.CloseOnMainFormShow());
  EXPECT_EQ(back.Fill()->Opacity(), 0);
  EXPECT_EQ(back.Fill()->Rounding(), 4);
  EXPECT_EQ(back.Fill()->Picture()->Width(), 616);
  EXPECT_EQ(back.Fill()->BackGroundPicture()->Height(), 310);
  EXPECT_FALSE(back.Showing()) << "AutoShow was off";
}

TEST_F(Splash, TheProgressRectangleFollowsThePosition) {
  TGDIPSplashProgress p;
  const TGPRectF r = p.CalculateProgressRectangle(TRect(0, 0, 300, 17), 0, 100, 50);
  EXPECT_FLOAT_EQ(r.X, 0);
  EXPECT_FLOAT_EQ(r.Width, 149.5f);
  EXPECT_FLOAT_EQ(r.Height, 16);
  EXPECT_FLOAT_EQ(p.CalculateProgressRectangle(TRect(0, 0, 300, 17), 5, 5, 50).Width, 0) << "an empty range";
  EXPECT_FLOAT_EQ(p.CalculateProgressRectangle(TRect(0, 0, 300, 17), 0, 100, 500).Width, 299) << "never beyond";
  p.ProgressFill()->SetBorderColor(clBlack);
  p.ProgressFill()->SetBorderWidth(2);
  const TGPRectF b = p.CalculateProgressRectangle(TRect(0, 0, 300, 17), 0, 100, 100);
  EXPECT_FLOAT_EQ(b.X, 1);
  EXPECT_FLOAT_EQ(b.Width, 297);
  EXPECT_FLOAT_EQ(b.Height, 14);
}

TEST_F(Splash, TheBarEasesTowardsItsPosition) {
  TForm host(nullptr);
  auto* bar = new TAdvSplashProgressBar(&host);
  bar->SetParent(&host);
  std::vector<double> changes;
  bar->OnPositionChanged = [&](TObject*, double v) { changes.push_back(v); };
  bar->SetProgressAnimation(true);
  changes.clear();
  bar->SetPosition(100);
  EXPECT_TRUE(changes.empty()) << "the target only";
  EXPECT_TRUE(bar->AnimationInProgress());
  bar->AnimationTimerTick();
  EXPECT_NEAR(bar->ShownPosition(), 100.0 / 15, 1e-9);
  for (int i = 0; i < 1000 && bar->ShownPosition() != 100; ++i) bar->AnimationTimerTick();
  EXPECT_FALSE(bar->AnimationInProgress());
  EXPECT_DOUBLE_EQ(bar->ShownPosition(), 100);
  EXPECT_GT(changes.size(), 20u);
  bar->SetProgressAnimation(false);
  bar->SetMaximum(40);
  EXPECT_DOUBLE_EQ(bar->Position(), 40) << "a lower maximum pulls the position down";
}

// The bar answers the style interfaces: a preset paints it glossy in its colours with the glow
// running, a colour set flat (no shadow, no gloss) in the set's tones.
TEST_F(Splash, TheBarTakesStylePresetsAndColourSets) {
  auto s = InvoiceSplash();
  TGDIPSplashProgress* p = s->ProgressBar();
  p->SetLeft(100), p->SetTop(250), p->SetWidth(400), p->SetHeight(20);
  p->SetPosition(50);
  p->SetVisible(true);
  s->Show();
  TSplashScreenWindow* w = s->SplashWindow();
  ASSERT_NE(w, nullptr);
  TAdvSplashProgressBar* bar = w->SplashProgressBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Version(), u"1.3.0.0");
  auto* style = static_cast<IVIZStyle*>(bar->QueryInterface(IVIZStyle::IID));
  auto* tones = static_cast<IVIZTones*>(bar->QueryInterface(IVIZTones::IID));
  ASSERT_NE(style, nullptr);
  ASSERT_NE(tones, nullptr);
  // A pixel of the background past the progress, near its top and in its middle.
  auto background = [&](Integer Y) {
    s->Refresh();
    ARGB c = 0;
    w->MainBuffer()->GetPixel(450, Y, c);
    return c;
  };
  style->SetComponentStyle(tsOffice2010Blue);
  EXPECT_TRUE(bar->GlowAnimation());
  EXPECT_FALSE(bar->Appearance()->MetroStyle());
  EXPECT_EQ(bar->Appearance()->ProgressFill()->Color(), TColor(0xEDDBCD));
  EXPECT_EQ(bar->Appearance()->BackGroundFill()->ColorTo(), TColor(0xF0DAC7));
  bar->Appearance()->BackGroundFill()->SetColor(TColor(0x404040));
  bar->Appearance()->BackGroundFill()->SetColorTo(TColor(0x404040));
  EXPECT_NE(background(253), 0xFF404040u) << "the gloss lightens the top";
  TColorTones t;
  InitColorTones(t);
  t.Foreground.BrushColor = TColor(0x404040);
  t.Foreground.BorderColor = clBlack;
  t.Selected.BrushColor = TColor(0x00A000);
  t.Selected.BorderColor = clBlack;
  t.Selected.TextColor = clWhite;
  tones->SetColorTones(t);
  EXPECT_FALSE(bar->GlowAnimation());
  EXPECT_TRUE(bar->Appearance()->MetroStyle());
  EXPECT_EQ(bar->Appearance()->Font()->Color(), clWhite);
  EXPECT_EQ(background(253), 0xFF404040u) << "flat: no gloss";
  EXPECT_EQ(background(261), 0xFF404040u);
}

TEST_F(Splash, ALayeredSplashPaintsItsProgressBar) {
  auto s = InvoiceSplash();
  TGDIPSplashProgress* p = s->ProgressBar();
  p->SetLeft(100), p->SetTop(250), p->SetWidth(400), p->SetHeight(20);
  p->ProgressFill()->SetColor(clRed), p->ProgressFill()->SetColorTo(clNone);
  p->BackGroundFill()->SetColor(clWhite), p->BackGroundFill()->SetColorTo(clNone);
  p->SetPosition(50);
  p->SetValueVisible(true);
  p->SetVisible(true);
  double reported = -1;
  s->OnProgressPositionChanged = [&](TObject*, double v) { reported = v; };
  s->Show();
  TSplashScreenWindow* w = s->SplashWindow();
  ASSERT_NE(w, nullptr);
  ARGB c = 0;
  w->MainBuffer()->GetPixel(120, 258, c);
  EXPECT_GT(ARGBRed(c), 180);
  EXPECT_LT(ARGBGreen(c), 120);
  w->MainBuffer()->GetPixel(450, 258, c);
  EXPECT_GT(ARGBGreen(c), 180) << "past the progress: the background";
  p->SetPosition(75);
  EXPECT_DOUBLE_EQ(reported, 75);
  w->MainBuffer()->GetPixel(380, 258, c);
  EXPECT_GT(ARGBRed(c), 180);
  EXPECT_LT(ARGBGreen(c), 120);
  const auto out = TestSupport::OutputPath("chrome/splash-progress.png");
  UINT n = 0, size = 0;
  GdipGetImageEncodersSize(&n, &size);
  std::vector<Byte> buf(size);
  auto* info = reinterpret_cast<ImageCodecInfo*>(buf.data());
  GdipGetImageEncoders(n, size, info);
  for (UINT i = 0; i < n; ++i)
    if (String(info[i].MimeType) == u"image/png") w->MainBuffer()->Save(FromUtf8(out.string()), info[i].Clsid);
}

// A value format the value does not suit paints the bar all the same, with the value shown
// plainly, as a plain format shows it.
TEST_F(Splash, ABadValueFormatPaintsTheValuePlainly) {
  auto bar = [&](const String& Format) {
    auto s = InvoiceSplash();
    TGDIPSplashProgress* p = s->ProgressBar();
    p->SetLeft(100), p->SetTop(250), p->SetWidth(400), p->SetHeight(20);
    p->SetPosition(40);
    p->SetValueFormat(Format);
    p->SetValueVisible(true);
    p->SetVisible(true);
    s->Show();
    std::vector<ARGB> pixels;
    TSplashScreenWindow* w = s->SplashWindow();
    EXPECT_NE(w, nullptr);
    if (!w) return pixels;
    for (Integer y = 250; y < 270; ++y)
      for (Integer x = 100; x < 500; ++x) {
        ARGB c = 0;
        w->MainBuffer()->GetPixel(x, y, c);
        pixels.push_back(c);
      }
    return pixels;
  };
  const std::vector<ARGB> plain = bar(u"%.0f");
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(plain == bar(u"")) << "the plain value shows";
  for (const char16_t* format : {u"%d", u"%s items", u"%.0f of %.0f", u"%", u"%x%%"}) {
    SCOPED_TRACE(ToUtf8(format));
    std::vector<ARGB> shown;
    EXPECT_NO_THROW(shown = bar(format));
    EXPECT_TRUE(shown == plain) << "not the plain value";
  }
}

// The invoice window's splash as its form description stores it: the start-up picture (the same
// bytes as the picture kept beside the forms), a per-pixel-alpha window of the picture's size
// that never takes the activation, stays on top and closes itself 2000 ms after fading in.
TEST_F(Splash, TheInvoiceWindowsSplashShowsTheStartUpPicture) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  ASSERT_TRUE(FindResource(u"TFRMTESSORMAIN", RT_FORMS, data, size));
  const String form = FromUtf8(std::string(reinterpret_cast<const char*>(data), size));
  const size_t from = form.find(u"  object advsmthsplshscrn1: TAdvSmoothSplashScreen");
  ASSERT_NE(from, String::npos);
  const size_t to = form.find(u"\n  end\n", from);
  ASSERT_NE(to, String::npos);
  // The splash's own block, read on its own (unindented by one level).
  String block = form.substr(from, to + 7 - from);
  TAdvSmoothSplashScreen s(nullptr);
  s.SetAutoShow(false);
  ReadComponentFromText(block, &s);
  EXPECT_EQ(s.TimeOut(), 2000);
  EXPECT_TRUE(s.CloseOnTimeout());
  EXPECT_FALSE(s.CloseOnMainFormShow());
  EXPECT_FALSE(s.BasicProgramInfo()->AutoLoad());
  EXPECT_EQ(s.Items()->Count(), 0);
  EXPECT_EQ(s.ListItems()->Count(), 0);
  EXPECT_EQ(s.TopLayerItems()->Count(), 0);
  EXPECT_FALSE(s.ProgressBar()->Visible());
  const uint8_t* png = nullptr;
  size_t pngSize = 0;
  ASSERT_TRUE(FindResource(u"SPLASHSCREEN", RT_RCDATA, png, pngSize));
  TMemoryStream* stored = s.Fill()->Picture()->DataStream();
  ASSERT_EQ(size_t(stored->Size()), pngSize) << "the form keeps the start-up picture";
  EXPECT_EQ(std::memcmp(stored->Memory(), png, pngSize), 0);

  s.Show();
  TSplashScreenWindow* w = s.SplashWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Width(), 616);
  EXPECT_EQ(w->Height(), 310);
  EXPECT_TRUE(w->ForcedTransparent());
  EXPECT_TRUE(GetWindowLong(w->Handle(), GWL_EXSTYLE) & WS_EX_NOACTIVATE);
  EXPECT_TRUE(s.TopTimer()->Enabled()) << "kept above the windows shown after it";
  // Transparent corners, the opaque card inside.
  ARGB c = 0;
  w->MainBuffer()->GetPixel(1, 1, c);
  EXPECT_EQ(c >> 24, 0u);
  w->MainBuffer()->GetPixel(308, 150, c);
  EXPECT_EQ(c >> 24, 255u);
  while (s.Fading()) s.FadeTimerTick();
  EXPECT_EQ(w->Opacity(), 255);
  EXPECT_TRUE(s.CloseTimer()->Enabled());
  EXPECT_EQ(s.CloseTimer()->Interval(), 2000u);
  s.CloseTimerTick();
  while (s.Fading()) s.FadeTimerTick();
  EXPECT_EQ(s.SplashWindow(), nullptr);
  EXPECT_FALSE(s.TopTimer()->Enabled());
}

namespace {

// With AutoLoad the splash takes the program's name, version and copyright from the executable's
// version texts when it is loaded; without it, the texts it was given stay.
TEST_F(Splash, ProgramInformationComesFromTheExecutablesVersionTexts) {
  for (bool autoLoad : {true, false}) {
    SCOPED_TRACE(autoLoad);
    TAdvSmoothSplashScreen s(nullptr);
    s.SetAutoShow(false);
    s.BasicProgramInfo()->ProgramName()->SetText(u"given");
    s.BasicProgramInfo()->SetCopyRight(u"given");
    ReadComponentFromText(u"object s: TAdvSmoothSplashScreen\n  BasicProgramInfo.AutoLoad = " +
                              String(autoLoad ? u"True" : u"False") + u"\nend\n",
                          &s);
    if (autoLoad) {
      EXPECT_EQ(s.BasicProgramInfo()->ProgramName()->Text(), u"ZVTessor");
      EXPECT_EQ(s.BasicProgramInfo()->CopyRight(), u"© نرم افزاری کوروین");
      const String v = s.BasicProgramInfo()->ProgramVersion()->Text();
      EXPECT_FALSE(v.empty());
      EXPECT_EQ(v.find(u'@'), String::npos);
    } else {
      EXPECT_EQ(s.BasicProgramInfo()->ProgramName()->Text(), u"given");
      EXPECT_EQ(s.BasicProgramInfo()->CopyRight(), u"given");
    }
  }
}

}  // namespace

namespace {

// The splash windows shown while a hook watches: whether each was layered, and had its picture,
// when it was shown.
struct TShownSplash {
  HWND Window;
  bool Layered, Pictured;
};
std::vector<TShownSplash> ShownWindows;

LRESULT WatchShowing(Integer Code, WPARAM W, LPARAM L) {
  const auto* m = reinterpret_cast<const CWPSTRUCT*>(L);
  if (Code == HC_ACTION && m->message == WM_SHOWWINDOW && m->wParam) {
    const bool layered = GetWindowLong(m->hwnd, GWL_EXSTYLE) & WS_EX_LAYERED;
    // A layered window given a picture of its own has no plain attributes to read.
    ShownWindows.push_back(
        {m->hwnd, layered, layered && !GetLayeredWindowAttributes(m->hwnd, nullptr, nullptr, nullptr)});
  }
  return CallNextHookEx(nullptr, Code, W, L);
}

}  // namespace

// The invoice's splash is layered, with its picture, before it first shows: a window made
// translucent once it is on the screen is replaced by a new one, so the program showed a first
// splash for a few milliseconds before the real one.
TEST_F(Splash, ItIsLayeredWithItsPictureBeforeItShows) {
  auto s = InvoiceSplash();
  ShownWindows.clear();
  HHOOK hook = SetWindowsHookEx(WH_CALLWNDPROC, WatchShowing, 0, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  s->Show();
  UnhookWindowsHookEx(hook);
  ASSERT_NE(s->SplashWindow(), nullptr);
  const HWND w = s->SplashWindow()->Handle();
  std::vector<TShownSplash> splash;
  for (const TShownSplash& e : ShownWindows)
    if (e.Window == w) splash.push_back(e);
  ASSERT_EQ(splash.size(), 1u);
  EXPECT_TRUE(splash[0].Layered);
  EXPECT_TRUE(splash[0].Pictured);
  while (s->Fading()) s->FadeTimerTick();
  EXPECT_EQ(s->SplashWindow()->Opacity(), 255);
}
