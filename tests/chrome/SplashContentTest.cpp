// What the splash shows besides its fill: list lines stacked and scrolled, top-layer panels
// placed by their alignment, free items with colour-keyed pictures, the program's name,
// version and copyright placed by their locations, the style presets, the settings streamed
// through a form description, and the whole content drawn to a reference picture.
#include <gtest/gtest.h>

#include <filesystem>

#include "chrome/SplashScreen.h"
#include "drawing/GdiPlusHelpers.h"
#include "drawing/GdiPlusUnit.h"
#include "platform/classes/FormText.h"
#include "platform/classes/Interfaces.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Strings.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"

using namespace SplashScreen;

namespace {

// Finds the encoder by its MIME type and saves the bitmap into a memory stream, then copies the
// stream's bytes out. The stream owns its memory block (the true argument), so Release frees both.
// A MIME type no encoder has saves nothing, and the result is an empty vector.
std::vector<Byte> Encode(TGPBitmap& Bmp, const String& Mime) {
  IStream* s = nullptr;
  CreateStreamOnHGlobal(nullptr, true, &s);
  // The first call gives the number of encoders and the bytes they need. That size also covers the
  // strings the entries point to, so the buffer is allocated in bytes rather than as n entries,
  // and it must outlive each use of info.
  UINT n = 0, size = 0;
  GdipGetImageEncodersSize(&n, &size);
  std::vector<Byte> buf(size);
  auto* info = reinterpret_cast<ImageCodecInfo*>(buf.data());
  GdipGetImageEncoders(n, size, info);
  for (UINT i = 0; i < n; ++i)
    if (String(info[i].MimeType) == Mime) Bmp.Save(s, info[i].Clsid);
  std::vector<Byte> out(size_t(s->Size()));
  // Read starts at the stream's current position, so the stream goes back to its start first.
  s->Seek(0, 0, nullptr);
  ULONG got = 0;
  s->Read(out.data(), ULONG(out.size()), &got);
  s->Release();
  return out;
}

// A W x H picture in one colour, with a 2-pixel frame of another (for BMP the frame's colour is
// the bottom-left one, the transparent key).
std::vector<Byte> FramedPicture(Integer W, Integer H, ARGB Frame, ARGB Middle, const String& Mime) {
  // W and H must be more than 4, or no middle is left inside the frame. For 40 x 30 the middle is
  // 36 x 26 and covers x 2 to 37 and y 2 to 27.
  TGPBitmap bmp(W, H, PixelFormat32bppARGB);
  TGPGraphics g(&bmp);
  g.Clear(Frame);
  TGPSolidBrush mid(Middle);
  g.FillRectangle(&mid, 2, 2, REAL(W - 4), REAL(H - 4));
  return Encode(bmp, Mime);
}

void Load(TAdvGDIPPicture* P, const std::vector<Byte>& Bytes) {
  TMemoryStream ms;
  ms.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  // Writing leaves the position at the end, where the picture would find nothing to load.
  ms.SetPosition(0);
  P->LoadFromStream(&ms);
}

// Reads the window's own picture buffer rather than the screen, so other windows on the desktop do
// not matter. X and Y count from the window's top left, and the result carries alpha in its high
// byte.
ARGB PixelAt(TSplashScreenWindow* W, Integer X, Integer Y) {
  ARGB c = 0;
  W->MainBuffer()->GetPixel(X, Y, c);
  return c;
}

// Each test builds its own splash, so no settings or windows pass from one test to the next.
class SplashContent : public ::testing::Test {
 protected:
  // A layered 616 x 310 splash (fill just below opaque) that shows at once, without fading.
  std::unique_ptr<TAdvSmoothSplashScreen> Layered() {
    auto s = std::make_unique<TAdvSmoothSplashScreen>(nullptr);
    s->SetWidth(616);
    s->SetHeight(310);
    // Without a fade the window is complete when Show returns, so tests can read pixels at once
    // without stepping the fade timer.
    s->SetDisplayStyle(SplashScreen::dsNormal);
    s->SetTextRendering(tAntiAlias);
    TGDIPFill* f = s->Fill();
    // A TColor holds blue, green, red from the high byte down, so 0xF0E0D0 has red 0xD0 = 208. The
    // fill's red thus runs between 255 and 208, and the free-item test relies on this to tell dark
    // text from the background.
    f->SetColor(TColor(0xFFFFFF));
    f->SetColorTo(TColor(0xF0E0D0));
    f->SetOpacity(254);
    f->SetOpacityTo(254);
    f->SetBorderColor(clNone);
    return s;
  }
};

// Checks the layout through each line's display rectangle and the drawing through one pixel per
// visible line. The area's top (150) and left (30) are the component's defaults, and just its
// height changes from case to case.
TEST_F(SplashContent, ListLinesStackAndTheOldestScrollOut) {
  // Each line is a picture 38 high, so each measures 40 (the line plus 2).
  TGDIPPictureContainer container(nullptr);
  // The lines refer to this picture by its name, so the name here and the src in the HTML text
  // must agree.
  TPictureItem* p = container.Items()->Add();
  p->SetName(u"bar");
  Load(p->Picture(), FramedPicture(20, 38, 0xFF000000, 0xFF2080F0, u"image/png"));

  struct TCase {
    const char* Name;
    Integer AreaHeight, Lines;
    std::vector<Integer> Tops;  // -1: scrolled out
  };
  // Lines lie 48 apart: 40 for the line and 8 between. Three need 3 * 40 + 2 * 8 = 136, which fits
  // in 200 but not in 100. Two need 88, which fits in 100 but not in 60. One needs 40, which does
  // not fit in 10, yet the newest line stays.
  const TCase cases[] = {
      {"all fit", 200, 3, {150, 198, 246}},
      {"the first goes", 100, 3, {-1, 150, 198}},
      {"two go", 60, 3, {-1, -1, 150}},
      {"the newest always shows", 10, 2, {-1, 150}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto s = Layered();
    // The container is declared outside the loop, so it outlives each splash that refers to it.
    s->SetPictureContainer(&container);
    s->ListItemsSettings()->Rect()->SetHeight(c.AreaHeight);
    // Lines are added oldest first, so index 0 is the first to scroll out.
    for (Integer i = 0; i < c.Lines; ++i) s->ListItems()->Add()->SetHTMLText(u"<IMG src=\"bar\">");
    s->Show();
    ASSERT_NE(s->SplashWindow(), nullptr);
    for (Integer i = 0; i < c.Lines; ++i) {
      const TRect& r = s->ListItems()->Items(i)->FDisplayRect;
      EXPECT_EQ(r.Top, c.Tops[size_t(i)]) << "line " << i;
      // A line scrolled out has a top of -1 and no place in the window, so its size and pixel are
      // not checked.
      if (r.Top >= 0) {
        EXPECT_EQ(r.Height(), 40);
        EXPECT_EQ(r.Left, 30);
        // The point is about the centre of the 20 x 38 picture, well inside the 2-pixel black
        // frame, so it must have the middle colour exactly.
        EXPECT_EQ(PixelAt(s->SplashWindow(), 31 + 10, r.Top + 20), 0xFF2080F0u) << "line " << i << " drawn";
      }
    }
    s->Hide();
  }

  // One line taller than the area still starts at the area's top.
  auto s = Layered();
  s->SetPictureContainer(&container);
  container.Items()->Add()->SetName(u"tall");
  // The tall picture is item 1, because "bar" is still item 0. Its 298 pixels plus 2 give the line
  // height of 300 expected below.
  Load(container.Items()->Items(1)->Picture(), FramedPicture(20, 298, 0xFF000000, 0xFF2080F0, u"image/png"));
  s->ListItems()->Add()->SetHTMLText(u"<IMG src=\"tall\">");
  s->Show();
  EXPECT_EQ(s->ListItems()->Items(0)->FDisplayRect.Top, 150);
  EXPECT_EQ(s->ListItems()->Items(0)->FDisplayRect.Height(), 300);
  s->Hide();
}

TEST_F(SplashContent, TopLayerPanelsArePlacedByTheirAlignment) {
  // The collection stands alone here, since PanelRect needs just the item's settings and the
  // rectangle passed in. No window is shown for this half of the test.
  TAdvSplashTopLayerItems items(nullptr);
  TAdvSplashTopLayerItem* it = items.Add();
  // All four values are set at once so that each alignment shows which it uses: top and bottom
  // take the height, left and right the width, custom all four, and client none.
  it->SetHeight(30);
  it->SetWidth(120);
  it->SetLeft(7);
  it->SetTop(9);
  // The fill rectangle of a 616 x 310 window without a border.
  const TGPRectF area{0, 0, 615, 309};
  struct TCase {
    TAlign Align;
    TGPRectF Want;
  };
  // The far edges are derived from the area: a bottom panel starts at 309 - 30 = 279 and a right
  // one at 615 - 120 = 495. With alNone the panel has no size at all.
  const TCase cases[] = {
      {alNone, {0, 0, 0, 0}},           {alTop, {0, 0, 615, 30}},    {alBottom, {0, 279, 615, 30}},
      {alLeft, {0, 0, 120, 309}},       {alRight, {495, 0, 120, 309}}, {alClient, {0, 0, 615, 309}},
      {alCustom, {7, 9, 120, 30}},
  };
  for (const TCase& c : cases) {
    it->SetAlign(c.Align);
    const TGPRectF r = it->PanelRect(area);
    EXPECT_FLOAT_EQ(r.X, c.Want.X) << "align " << Integer(c.Align);
    EXPECT_FLOAT_EQ(r.Y, c.Want.Y) << "align " << Integer(c.Align);
    EXPECT_FLOAT_EQ(r.Width, c.Want.Width) << "align " << Integer(c.Align);
    EXPECT_FLOAT_EQ(r.Height, c.Want.Height) << "align " << Integer(c.Align);
  }

  // Painted: a borderless panel's fill reaches one pixel further down.
  auto s = Layered();
  TAdvSplashTopLayerItem* bottom = s->TopLayerItems()->Add();
  bottom->SetAlign(alBottom);
  bottom->SetHeight(30);
  // One solid colour with no second colour and no border lets the pixels be compared with pure red
  // exactly.
  bottom->Fill()->SetColor(clRed);
  bottom->Fill()->SetColorTo(clNone);
  bottom->Fill()->SetGradientType(gtSolid);
  bottom->Fill()->SetBorderColor(clNone);
  bottom->HTMLText()->SetText(u"<B>panel</B>");
  // The centred text stays clear of x = 20, where the pixels are read.
  bottom->HTMLText()->SetLocation(cpCenterCenter);
  s->Show();
  TSplashScreenWindow* w = s->SplashWindow();
  // The panel covers y from 279 up to 309, so 282 is inside and 275 is above it. Row 309 is the
  // window's last, and without the extra pixel the fill would show there.
  EXPECT_EQ(PixelAt(w, 20, 282), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(w, 20, 309), 0xFFFF0000u) << "the extra pixel of a borderless fill";
  EXPECT_NE(PixelAt(w, 20, 275), 0xFFFF0000u);
  s->Hide();
}

TEST_F(SplashContent, LocationsPlaceATextInARectangle) {
  // X and Y are the expected top-left corner of the text. Centring gives 10 + (101 - 31) / 2 = 45
  // across and 20 + (51 - 21) / 2 = 35 down. The far edges give 10 + 101 - 31 = 80 and 20 + 51 -
  // 21 = 50. A custom location yields the rectangle's own corner.
  struct TCase {
    TAdvSmoothSplashScreenLocation Loc;
    Integer X, Y;
  };
  // A 31 x 21 text in (10, 20, 101, 51).
  const TCase cases[] = {{cpTopLeft, 10, 20},     {cpTopCenter, 45, 20},     {cpTopRight, 80, 20},
                         {cpCenterLeft, 10, 35},  {cpCenterCenter, 45, 35},  {cpCenterRight, 80, 35},
                         {cpBottomLeft, 10, 50},  {cpBottomCenter, 45, 50},  {cpBottomRight, 80, 50},
                         {cpCustom, 10, 20}};
  for (const TCase& c : cases) {
    // No case expects -1, so an offset left unset would fail.
    Integer x = -1, y = -1;
    // The text's height (21) is passed before its width (31). Swapping them would move the centred
    // and far-edge results.
    LocationToOffset(x, y, TGPRectF{10, 20, 101, 51}, c.Loc, 21, 31);
    EXPECT_EQ(x, c.X) << "location " << Integer(c.Loc);
    EXPECT_EQ(y, c.Y) << "location " << Integer(c.Loc);
  }
}

// Puts three items side by side at x = 20, 100 and 200, far enough apart that each pixel read
// below belongs to one item.
TEST_F(SplashContent, FreeItemsDrawTheirPictureKeyedOrWithItsAlpha) {
  auto s = Layered();
  // A BMP whose frame (bottom-left colour) is magenta: the frame goes transparent.
  TSplashItem* bmp = s->Items()->Add();
  bmp->SetPosX(20);
  bmp->SetPosY(20);
  Load(bmp->Picture(), FramedPicture(40, 30, 0xFFFF00FF, 0xFF00A000, u"image/bmp"));
  // A PNG with a transparent frame keeps its alpha.
  TSplashItem* png = s->Items()->Add();
  png->SetPosX(100);
  png->SetPosY(20);
  Load(png->Picture(), FramedPicture(40, 30, 0x00000000, 0xFF0000C0, u"image/png"));
  // A picture and an image index: only the picture.
  TCustomImageList images(16, 16);
  TBitmap red(16, 16);
  red.Canvas()->Brush()->SetColor(clRed);
  red.Canvas()->FillRect(TRect(0, 0, 16, 16));
  // Added without a mask, the image is a full 16 x 16 red square.
  images.Add(&red, nullptr);
  s->SetImages(&images);
  // The point (108, 28) read below lies inside the 16 x 16 square this image would cover at (100,
  // 20), so it would be red if the image were drawn as well.
  png->SetImageIndex(0);
  // An image index alone, then its text after the gap.
  TSplashItem* idx = s->Items()->Add();
  idx->SetPosX(200);
  idx->SetPosY(20);
  // The image covers x 200 to 215, and the gap of 5 takes 216 to 220, so the text may start at
  // 221.
  idx->SetImageIndex(0);
  idx->SetText(u"W");
  idx->Font()->SetColor(clBlack);
  idx->Font()->SetSize(14);
  s->Show();
  TSplashScreenWindow* w = s->SplashWindow();
  ASSERT_NE(w, nullptr);
  // Both pictures have their middle 2 pixels in from the item's position, so (40, 35) here and
  // (120, 35) below are well inside it, while (20, 20) and (100, 20) are frame corners.
  EXPECT_EQ(PixelAt(w, 40, 35), 0xFF00A000u);
  EXPECT_NE(PixelAt(w, 20, 20), 0xFFFF00FFu) << "the key colour is transparent";
  EXPECT_EQ(PixelAt(w, 120, 35), 0xFF0000C0u);
  // The frame was stored with colour 0. Masking off the alpha leaves a nonzero colour just when
  // the fill behind it has been blended in.
  EXPECT_NE(PixelAt(w, 100, 20) & 0xFFFFFF, 0u) << "the PNG's transparent frame shows the fill";
  EXPECT_NE(PixelAt(w, 108, 28), 0xFFFF0000u) << "no image-list image under a picture";
  EXPECT_EQ(PixelAt(w, 205, 25), 0xFFFF0000u) << "the image-list image is in the layered picture";
  // The text starts after the image and the gap (5).
  bool ink = false;
  // Looks for one dark pixel instead of a certain glyph shape, so it does not depend on how the
  // font is drawn. The fill's red is at least 208, so a value below 100 must come from the black
  // text.
  for (Integer x = 221; x < 240 && !ink; ++x)
    for (Integer y = 20; y < 40 && !ink; ++y) ink = ARGBRed(PixelAt(w, x, y)) < 100;
  EXPECT_TRUE(ink);
  // Column 219 lies within the gap, and a red above 200 there matches the fill alone.
  for (Integer y = 20; y < 40; ++y) EXPECT_GT(ARGBRed(PixelAt(w, 219, y)), 200) << "nothing in the gap";
  s->Hide();
}

// A TIFF picture loads and draws like any other: its bottom-left colour (green) is the key.
TEST_F(SplashContent, ATiffPictureDrawsKeyed) {
  TAdvGDIPPicture pic;
  pic.LoadFromFile(FromUtf8(TestSupport::SourcePath("tests/platform/gdiplus/fixtures/tiff/rgb-lzw-be.tif").string()));
  ASSERT_FALSE(pic.Empty());
  pic.GetImageSizes();
  EXPECT_EQ(pic.Width(), 8);
  EXPECT_EQ(pic.Height(), 6);
  TGPBitmap bmp(20, 20, PixelFormat32bppARGB);
  TGPGraphics g(&bmp);
  // Starting from full transparency, a pixel skipped for the key colour keeps alpha 0.
  g.Clear(0);
  // Drawn at (5, 5), the picture's pixel (x, y) lands on (5 + x, 5 + y). The points read below are
  // therefore its pixels (0, 0), (1, 1) and (1, 5), the last in the bottom one of its 6 rows.
  DrawPictureColorKeyed(&g, TPoint(5, 5), &pic);
  ARGB c = 0;
  bmp.GetPixel(5, 5, c);
  EXPECT_EQ(c, 0xFFFFFFFFu) << "the white corner";
  bmp.GetPixel(6, 6, c);
  EXPECT_EQ(c, 0xFFDC1414u) << "red";
  bmp.GetPixel(6, 10, c);
  EXPECT_EQ(c >> 24, 0u) << "the green rows are the key";
}

// DrawFillText returns the measured size through its last argument, whether or not it paints. The
// test keeps one result for each call and later compares them.
TEST_F(SplashContent, HeadingsMeasureAndDrawByGradient) {
  TGPBitmap bmp(300, 80, PixelFormat32bppARGB);
  TGPGraphics g(&bmp);
  g.Clear(0);
  TFont f;
  f.SetName(u"Tahoma");
  f.SetSize(20);
  TPoint size, unknown, none;
  DrawFillText(&g, u"Tessor", TPoint(5, 5), &f, gtVertical, nullptr, HatchStyleHorizontal, 255, 255, clRed, clBlue,
               false, 0, TextRenderingHintAntiAlias, size);
  EXPECT_GT(size.X, 40);
  EXPECT_GT(size.Y, 20);
  // A face that is not installed measures in Arial rather than failing.
  TFont odd;
  odd.SetName(u"No Such Face At All");
  odd.SetSize(20);
  DrawFillText(&g, u"Tessor", TPoint(5, 40), &odd, gtSolid, nullptr, HatchStyleHorizontal, 255, 255, clRed, clNone,
               true, 0, TextRenderingHintAntiAlias, unknown);
  EXPECT_GT(unknown.X, 40);
  // No brush for gtNone: measured, nothing drawn.
  TGPBitmap empty(300, 80, PixelFormat32bppARGB);
  // The gtNone call gets a bitmap of its own, so any ink found there must come from that call.
  TGPGraphics ge(&empty);
  ge.Clear(0);
  DrawFillText(&ge, u"Tessor", TPoint(5, 5), &f, gtNone, nullptr, HatchStyleHorizontal, 255, 255, clRed, clBlue, false,
               0, TextRenderingHintAntiAlias, none);
  // The same text and font must measure the same width with or without a brush.
  EXPECT_EQ(none.X, size.X);
  // A vertical gradient: redder in the upper half of the ink, bluer in the lower.
  bool inked = false;
  double upper = 0, lower = 0;
  Integer nu = 0, nl = 0;
  // The text was placed at y = 5, so half its measured height below that splits it into an upper
  // and a lower part.
  const Integer mid = 5 + size.Y / 2;
  for (Integer y = 0; y < 80; ++y)
    for (Integer x = 0; x < 300; ++x) {
      ARGB c = 0, e = 0;
      bmp.GetPixel(x, y, c);
      empty.GetPixel(x, y, e);
      if (e >> 24) inked = true;
      // Half-covered edge pixels are left out, so the averages rest on the full colour of the
      // glyphs.
      if ((c >> 24) != 255) continue;
      // Red's part of red plus blue: pure red gives 255 / 256, nearly 1, and pure blue gives 0.
      // The added 1 keeps a black pixel from dividing by zero.
      const double share = double(ARGBRed(c)) / (1 + ARGBRed(c) + ARGBBlue(c));
      if (y < mid) upper += share, ++nu;
      else lower += share, ++nl;
    }
  EXPECT_FALSE(inked);
  // Both halves must have pixels before the averages below divide by their counts.
  ASSERT_GT(nu, 0);
  ASSERT_GT(nl, 0);
  EXPECT_GT(upper / nu, lower / nl + 0.1);
  TPoint nothing;
  DrawFillText(&g, u"", TPoint(0, 0), &f, gtSolid, nullptr, HatchStyleHorizontal, 255, 255, clRed, clNone, false, 0,
               TextRenderingHintAntiAlias, nothing);
  EXPECT_EQ(nothing.X, 0);
}

// The three ways of colouring run in turn on one component, so each step starts from the fill the
// previous one left.
TEST_F(SplashContent, StylePresetsAndColourSetsDressTheFill) {
  TAdvSmoothSplashScreen s(nullptr);
  IVIZStyle* style = nullptr;
  IVIZTones* tones = nullptr;
  ASSERT_TRUE(Supports(&s, style));
  ASSERT_TRUE(Supports(&s, tones));
  style->SetComponentStyle(tsOffice2007Luna);
  TGDIPFill* f = s.Fill();
  EXPECT_EQ(f->Color(), TColor(0xFAF1E9));
  EXPECT_EQ(f->ColorMirrorTo(), TColor(0xFFF2E7));
  EXPECT_EQ(f->BorderColor(), TColor(0xE3B28D));
  EXPECT_EQ(f->GradientMirrorType(), gtVertical);
  style->SetComponentStyle(tsWindowsXP);
  EXPECT_EQ(f->Color(), TColor(0xFF00000F));
  EXPECT_EQ(f->ColorMirror(), clNone);
  // Lime and a horizontal gradient are set first so that tsCustom has something to keep and
  // something to reset. The colour stays, while the gradient returns to vertical.
  f->SetColor(clLime);
  f->SetGradientType(gtHorizontal);
  style->SetComponentStyle(tsCustom);
  EXPECT_EQ(f->Color(), clLime) << "custom keeps the colours";
  EXPECT_EQ(f->GradientType(), gtVertical) << "but the gradient is always vertical";
  TColorTones t;
  InitColorTones(t);
  t.Background.BrushColor = TColor(0x102030);
  t.Background.BorderColor = TColor(0x405060);
  // Taken before the colour set is applied, to show afterwards that the bar's fill did not change.
  const TColor barBefore = s.ProgressBar()->ProgressFill()->Color();
  tones->SetColorTones(t);
  // The background's brush colour goes to both the start colour and the mirror's end colour, and
  // the mirror gradient is switched off.
  EXPECT_EQ(f->Color(), TColor(0x102030));
  EXPECT_EQ(f->ColorMirrorTo(), TColor(0x102030));
  EXPECT_EQ(f->BorderColor(), TColor(0x405060));
  EXPECT_EQ(f->GradientMirrorType(), gtNone);
  EXPECT_EQ(s.ProgressBar()->ProgressFill()->Color(), barBefore) << "the progress bar keeps its colours";
}

// Writes a filled component to text and reads it into a fresh one. Besides the values set here it
// checks some that were never set (the name's font size 14, PosX 80, the panel's cpTopLeft), which
// must come back as the defaults.
TEST_F(SplashContent, ContentStreamsThroughAFormDescription) {
  TAdvSmoothSplashScreen s(nullptr);
  s.SetName(u"Splash1");
  s.SetAutoShow(false);
  s.BasicProgramInfo()->SetAutoLoad(false);
  s.BasicProgramInfo()->ProgramName()->SetText(u"ZVTessor");
  s.BasicProgramInfo()->ProgramName()->SetLocation(ilBottomRight);
  s.BasicProgramInfo()->SetCopyRight(u"QuorvinSoftware");
  TSplashItem* it = s.Items()->Add();
  // Text outside ASCII checks that the form description's string encoding can be read back.
  it->SetText(u"بارگذاری");
  it->SetPosY(12);
  s.ListItems()->Add()->SetHTMLText(u"<B>one</B>");
  s.ListItemsSettings()->SetSpace(3);
  s.ListItemsSettings()->Rect()->SetTop(40);
  TAdvSplashTopLayerItem* top = s.TopLayerItems()->Add();
  top->SetAlign(alTop);
  top->HTMLText()->SetText(u"<I>top</I>");
  s.SetPictureGap(9);
  const String text = WriteComponentToText(&s);
  TAdvSmoothSplashScreen back(nullptr);
  ReadComponentFromText(text, &back);
  EXPECT_FALSE(back.BasicProgramInfo()->AutoLoad());
  EXPECT_EQ(back.BasicProgramInfo()->ProgramName()->Text(), u"ZVTessor");
  EXPECT_EQ(back.BasicProgramInfo()->ProgramName()->Location(), ilBottomRight);
  EXPECT_EQ(back.BasicProgramInfo()->ProgramName()->Font()->Size(), 14);
  EXPECT_EQ(back.BasicProgramInfo()->CopyRight(), u"QuorvinSoftware");
  ASSERT_EQ(back.Items()->Count(), 1);
  EXPECT_EQ(back.Items()->Items(0)->Text(), u"بارگذاری");
  EXPECT_EQ(back.Items()->Items(0)->PosY(), 12);
  EXPECT_EQ(back.Items()->Items(0)->PosX(), 80);
  ASSERT_EQ(back.ListItems()->Count(), 1);
  EXPECT_EQ(back.ListItems()->Items(0)->HTMLText(), u"<B>one</B>");
  EXPECT_EQ(back.ListItemsSettings()->Space(), 3);
  EXPECT_EQ(back.ListItemsSettings()->Rect()->Top(), 40);
  ASSERT_EQ(back.TopLayerItems()->Count(), 1);
  EXPECT_EQ(back.TopLayerItems()->Items(0)->Align(), alTop);
  EXPECT_EQ(back.TopLayerItems()->Items(0)->HTMLText()->Text(), u"<I>top</I>");
  EXPECT_EQ(back.TopLayerItems()->Items(0)->HTMLText()->Location(), cpTopLeft) << "every location survives";
  EXPECT_EQ(back.PictureGap(), 9);
}

// Puts every kind of content into one splash and compares the result with a stored picture, so a
// change to any setting here needs a new reference picture.
TEST_F(SplashContent, TheWholeContentMatchesItsReference) {
  auto s = Layered();
  s->Fill()->SetColorTo(TColor(0xC08040));
  s->Fill()->SetRounding(12);
  s->Fill()->SetRoundingType(rtBoth);
  TBasicProgramInfo* info = s->BasicProgramInfo();
  // The texts must be fixed, since those of the executable can change from build to build and
  // would no longer match the reference.
  info->SetAutoLoad(false);
  info->ProgramName()->SetText(u"ZVTessor");
  info->ProgramName()->SetLocation(ilTopLeft);
  info->ProgramName()->Font()->SetSize(22);
  info->ProgramName()->SetColorStart(TColor(0x603010));
  info->ProgramName()->SetColorEnd(TColor(0xC08040));
  info->ProgramVersion()->SetText(u"2.0");
  info->ProgramVersion()->SetLocation(ilTopLeft);
  info->ProgramVersion()->SetColorStart(TColor(0x404040));
  info->SetCopyRight(u"QuorvinSoftware");
  info->SetCopyRightLocation(ilBottomRight);
  info->CopyRightFont()->SetName(u"Tahoma");
  info->CopyRightFont()->SetColor(TColor(0x303030));
  s->ListItemsSettings()->HTMLFont()->SetSize(10);
  s->ListItems()->Add()->SetHTMLText(u"<B>بارگذاری</B> تنظیمات");
  s->ListItems()->Add()->SetHTMLText(u"<FONT color=\"clgreen\">Report library</FONT> ready");
  s->ListItems()->Add()->SetHTMLText(u"<U>Goods store</U> <SHAD>opened</SHAD>");
  TAdvSplashTopLayerItem* panel = s->TopLayerItems()->Add();
  panel->SetAlign(alCustom);
  panel->SetLeft(380);
  panel->SetTop(120);
  panel->SetWidth(200);
  panel->SetHeight(60);
  panel->Fill()->SetColor(TColor(0xF8F0E8));
  panel->Fill()->SetColorTo(TColor(0xE0C8B0));
  panel->Fill()->SetBorderColor(TColor(0x806040));
  panel->Fill()->SetRounding(8);
  panel->Fill()->SetRoundingType(rtBoth);
  panel->HTMLText()->SetText(u"<P align=\"center\"><B>Top layer</B><BR>panel</P>");
  panel->HTMLText()->SetLocation(cpCenterCenter);
  TSplashItem* item = s->Items()->Add();
  item->SetPosX(40);
  item->SetPosY(250);
  // Magenta is the bottom-left colour and so the key, which leaves the 20 x 20 blue middle
  // visible.
  Load(item->Picture(), FramedPicture(24, 24, 0xFFFF00FF, 0xFF3070D0, u"image/bmp"));
  item->SetText(u"فاکتور");
  item->Font()->SetName(u"Tahoma");
  item->Font()->SetSize(12);
  s->Show();
  TSplashScreenWindow* w = s->SplashWindow();
  ASSERT_NE(w, nullptr);
  // The buffer has transparent parts, such as the rounded corners. Drawing it over opaque white
  // gives those pixels one defined colour to compare.
  TBitmap out(w->Width(), w->Height());
  out.Canvas()->Brush()->SetColor(clWhite);
  out.Canvas()->FillRect(TRect(0, 0, w->Width(), w->Height()));
  {
    // The block ends the graphics object before the comparison, so its drawing is finished and the
    // canvas is released when the bitmap is read.
    TGPGraphics g(out.Canvas()->Handle());
    g.DrawImage(w->MainBuffer(), 0, 0);
  }
  EXPECT_TRUE(GoldenImage::Matches(&out, "chrome", "splash-content.png"));
  s->Hide();
}

}  // namespace
