// The GDI+ layer: start-up tokens, drawing on DCs and images, brushes, clipping, text that
// agrees with GDI, images with their codecs, and image attributes.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cstring>
#include <functional>
#include <filesystem>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/gdiplus/internal/GdiPlusObjects.h"
#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/Graphics.h"
#include "tests/support/TestSupport.h"

namespace {

// QGuiApplication keeps references to argc and argv for as long as it lives, so both are static. A
// process may hold only one application object, so the call creates one if none exists and
// otherwise does nothing. The object is left alive for the tests that follow.
void EnsureApp() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

// Each test runs between its own start-up and shutdown. TearDown runs after the test body has
// ended, so a test releases its pens, brushes, images and graphics itself while the token still
// holds.
class GdiPlus : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApp();
    GdiplusStartupInput in;
    ASSERT_EQ(GdiplusStartup(&Token, &in, nullptr), Ok);
  }
  void TearDown() override { GdiplusShutdown(Token); }
  ULONG_PTR Token = 0;
};

// A memory DC over a white bitmap.
struct TMemDC {
  // The bitmap is filled white because Ink counts whatever is not white as drawn. FillRect leaves
  // out the right and bottom edges, so a rectangle of (0, 0, W, H) covers the bitmap exactly.
  TMemDC(Integer W, Integer H) {
    DC = CreateCompatibleDC(nullptr);
    Bitmap = CreateCompatibleBitmap(nullptr, W, H);
    // The DC's first bitmap is kept so that the destructor can put it back. GDI does not delete a
    // bitmap that is still selected into a DC, so the order there is select, delete the bitmap,
    // delete the DC.
    Old = SelectObject(DC, Bitmap);
    TRect r(0, 0, W, H);
    FillRect(DC, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~TMemDC() {
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
  QRgb At(int x, int y) { return BitmapImage(Bitmap)->pixel(x, y) | 0xFF000000u; }
  // Columns and rows holding a pixel that is not white.
  QRect Ink() {
    const QImage& img = *BitmapImage(Bitmap);
    // Starts as a null rectangle, which leaves the other operand unchanged in a union, and grows
    // by one pixel at a time. Ink at (10, 5) and (29, 14) gives QRect(10, 5, 20, 10). With no ink
    // the result stays null, and its right() is then -1. Only the colour bits are compared, so the
    // alpha stored in the bitmap plays no part.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) r |= QRect(x, y, 1, 1);
    return r;
  }
  HDC DC;
  HBITMAP Bitmap;
  HGDIOBJ Old;
};

// Compares red, green and blue one by one and ignores alpha, so a test that cares about
// transparency checks qAlpha separately.
bool Near(QRgb a, QRgb b, int tol = 3) {
  return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
         std::abs(qBlue(a) - qBlue(b)) <= tol;
}

// A bitmap of GDI+'s own with a graphics on it.
struct TGpSurface {
  // With a null pixel pointer and a stride of 0 the bitmap allocates its own pixels. Tests read
  // alpha 0 where nothing was painted, so they rely on it starting out transparent.
  TGpSurface(Integer W, Integer H) {
    GdipCreateBitmapFromScan0(W, H, 0, PixelFormat32bppARGB, nullptr, &Bitmap);
    GdipGetImageGraphicsContext(Bitmap, &G);
  }
  // The graphics goes first, since it draws on the bitmap.
  ~TGpSurface() {
    GdipDeleteGraphics(G);
    GdipDisposeImage(Bitmap);
  }
  // The colour starts at 0, so a read that fails without setting it comes back as transparent
  // black and not as a stray value.
  ARGB At(int x, int y) {
    ARGB c = 0;
    GdipBitmapGetPixel(Bitmap, x, y, &c);
    return c;
  }
  GpBitmap* Bitmap = nullptr;
  GpGraphics* G = nullptr;
};

}  // namespace

// Does not use the fixture, because a token held by the fixture would keep GDI+ running after the
// last shutdown and the checks for the stopped state could not pass.
TEST(GdiPlusStartup, EachStartupHasItsOwnTokenAndTheLastShutdownEndsIt) {
  GdiplusStartupInput in;
  GdiplusStartupOutput out;
  // A caller that suppresses the background thread is given a hook and an unhook function in the
  // output and has to call them itself, as the next steps do.
  in.SuppressBackgroundThread = true;
  ULONG_PTR a = 0, b = 0;
  ASSERT_EQ(GdiplusStartup(&a, &in, &out), Ok);
  ASSERT_NE(out.NotificationHook, nullptr);
  ULONG_PTR hook = 0;
  EXPECT_EQ(out.NotificationHook(&hook), Ok);
  out.NotificationUnhook(hook);
  ASSERT_EQ(GdiplusStartup(&b, &in, &out), Ok);
  EXPECT_NE(a, b);
  GdiplusShutdown(a);
  GpMatrix* m = nullptr;
  EXPECT_EQ(GdipCreateMatrix(&m), Ok) << "the second start-up still holds";
  GdipDeleteMatrix(m);
  GdiplusShutdown(b);
  // With both tokens given back, a call reports its state and an allocation gives null.
  EXPECT_EQ(GdipCreateMatrix(&m), GdiplusNotInitialized);
  EXPECT_EQ(GdipAlloc(16), nullptr);
  // A version other than the supported one is refused, so no token has to be shut down after this
  // call.
  in.GdiplusVersion = 2;
  EXPECT_EQ(GdiplusStartup(&a, &in, &out), UnsupportedGdiplusVersion);
}

TEST_F(GdiPlus, DeadAndForeignHandlesAreRefused) {
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen1(0xFF000000, 1, UnitPixel, &pen), Ok);
  ASSERT_EQ(GdipDeletePen(pen), Ok);
  REAL w = 0;
  // The handle was deleted just above. The call has to recognise that and return a status, and a
  // second delete is refused in the same way.
  EXPECT_EQ(GdipGetPenWidth(pen, &w), InvalidParameter);
  EXPECT_EQ(GdipDeletePen(pen), InvalidParameter);
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF112233, &brush), Ok);
  GpHatchStyle style;
  // A live handle of the wrong kind: a solid brush has no hatch style, so the kind of the brush is
  // checked as well as its existence.
  EXPECT_EQ(GdipGetHatchStyle(brush, &style), InvalidParameter);
  GdipDeleteBrush(brush);
  EXPECT_NE(GdiPlusProcAddress("GdipCreatePen1"), nullptr);
  EXPECT_EQ(GdiPlusProcAddress("GdipNoSuchThing"), nullptr);
}

TEST_F(GdiPlus, FillsOnADcFollowTheTransformAndTheClip) {
  TMemDC m(60, 40);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(m.DC, &g), Ok);
  GpSolidFill* red = nullptr;
  GdipCreateSolidFill(0xFFFF0000, &red);
  // Moves the origin, so the 20 by 10 rectangle at (0, 0) covers x 10 to 29 and y 5 to 14 on the
  // device.
  GdipTranslateWorldTransform(g, 10, 5, MatrixOrderPrepend);
  EXPECT_EQ(GdipFillRectangleI(g, red, 0, 0, 20, 10), Ok);
  EXPECT_EQ(m.Ink(), QRect(10, 5, 20, 10));
  // A clip taken in world units stays where it was put when the transform changes.
  GdipSetClipRectI(g, 30, 0, 10, 10, CombineModeReplace);
  // The clip was set at world (30, 0) under the (10, 5) shift, which puts it at device (40, 5)
  // with its size of 10 by 10. Resetting the transform must not move it.
  GdipResetWorldTransform(g);
  // Rows 20 to 39 lie wholly below the clip's rows 5 to 14, so the ink stays as the first fill
  // left it.
  GdipFillRectangleI(g, red, 0, 20, 60, 20);
  EXPECT_EQ(m.Ink(), QRect(10, 5, 20, 10)) << "outside the clip";
  // Fills the whole surface, but only x 40 to 49 and y 5 to 14 get through. Joined with the first
  // fill's x 10 to 29, the ink spans x 10 to 49, a width of 40.
  GdipFillRectangleI(g, red, 0, 0, 60, 40);
  EXPECT_EQ(m.Ink(), QRect(10, 5, 40, 10)) << "the clip was put at (40, 5) in device units";
  GdipDeleteBrush(red);
  GdipDeleteGraphics(g);
}

// Pies and arcs draw where their ellipse lies.
TEST_F(GdiPlus, PiesAndArcsDraw) {
  // Each function takes both a pen and a brush and uses the one it needs, so outlines and fills
  // share one table.
  struct Case {
    const char* Name;
    std::function<GpStatus(GpGraphics*, GpPen*, GpBrush*)> Draw;
  };
  const Case cases[] = {
      {"pie outline", [](GpGraphics* g, GpPen* p, GpBrush*) { return GdipDrawPie(g, p, 10, 10, 40, 40, 0, 90); }},
      {"pie filled", [](GpGraphics* g, GpPen*, GpBrush* b) { return GdipFillPie(g, b, 10, 10, 40, 40, 0, 90); }},
      {"arc", [](GpGraphics* g, GpPen* p, GpBrush*) { return GdipDrawArc(g, p, 10, 10, 40, 40, 0, 90); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh surface for each case, so that the ink measured belongs to that shape alone.
    TMemDC m(60, 60);
    GpGraphics* g = nullptr;
    ASSERT_EQ(GdipCreateFromHDC(m.DC, &g), Ok);
    GpPen* pen = nullptr;
    GdipCreatePen1(0xFF000000, 1, UnitPixel, &pen);
    GpSolidFill* brush = nullptr;
    GdipCreateSolidFill(0xFF000000, &brush);
    EXPECT_EQ(c.Draw(g, pen, brush), Ok);
    // A quarter from 3 o'clock to 6 o'clock: the lower right of the ellipse (30..50, 30..50).
    const QRect ink = m.Ink();
    // The limits below leave one pixel around the quarter for the width of the line. The check for
    // emptiness comes first, so that a call that returns Ok without drawing is seen as such.
    EXPECT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 29);
    EXPECT_GE(ink.top(), 29);
    EXPECT_LE(ink.right(), 51);
    EXPECT_LE(ink.bottom(), 51);
    GdipDeleteBrush(brush);
    GdipDeletePen(pen);
    GdipDeleteGraphics(g);
  }
}

TEST_F(GdiPlus, LinearGradientsRunAlongTheirModeAndTile) {
  TGpSurface c(40, 40);
  GpRectF r{0, 0, 40, 40};
  struct TCase {
    // The backward diagonal starts at the top right, so its first colour is looked for at (39, 0)
    // and its second at (0, 39).
    GpLinearGradientMode Mode;
    int x0, y0, x1, y1;  // first colour near (x0, y0), second near (x1, y1)
  } cases[] = {
      {LinearGradientModeVertical, 20, 0, 20, 39},
      {LinearGradientModeHorizontal, 0, 20, 39, 20},
      {LinearGradientModeForwardDiagonal, 0, 0, 39, 39},
      {LinearGradientModeBackwardDiagonal, 39, 0, 0, 39},
  };
  for (const TCase& k : cases) {
    GpLineGradient* b = nullptr;
    ASSERT_EQ(GdipCreateLineBrushFromRect(&r, 0xFF0000FF, 0xFFFF0000, k.Mode, WrapModeTile, &b), Ok);
    GdipFillRectangle(c.G, b, 0, 0, 40, 40);
    // The colours change by about 6 levels a pixel over 40 pixels, so a tolerance of 20 allows for
    // about three pixels from the exact end of the gradient.
    EXPECT_TRUE(Near(c.At(k.x0, k.y0), 0xFF0000FF, 20)) << k.Mode;
    EXPECT_TRUE(Near(c.At(k.x1, k.y1), 0xFFFF0000, 20)) << k.Mode;
    GdipDeleteBrush(b);
  }
}

TEST_F(GdiPlus, PathGradientRunsFromTheCentreToTheBoundary) {
  // An odd size puts the middle of pixel (20, 20) at (20.5, 20.5), exactly the centre of the
  // ellipse.
  TGpSurface c(41, 41);
  GpPath* p = nullptr;
  GdipCreatePath(FillModeAlternate, &p);
  GdipAddPathEllipse(p, 0, 0, 41, 41);
  GpPathGradient* b = nullptr;
  ASSERT_EQ(GdipCreatePathGradientFromPath(p, &b), Ok);
  GdipSetPathGradientCenterColor(b, 0xFFFFFFFF);
  ARGB surround = 0xFF000000;
  // The count goes in as the number of colours offered and may be changed by the call, hence a
  // variable. A single colour serves for the whole boundary.
  Integer n = 1;
  ASSERT_EQ(GdipSetPathGradientSurroundColorsWithCount(b, &surround, &n), Ok);
  GdipFillPath(c.G, b, p);
  EXPECT_TRUE(Near(c.At(20, 20), 0xFFFFFFFF, 16));
  // The middle of this pixel is 1.5 from the top edge on a radius of 20.5, so it has about 7
  // percent of the way to white, or a level of about 19.
  EXPECT_LT(qRed(c.At(20, 1)), 40);
  EXPECT_EQ(qAlpha(c.At(0, 0)), 0) << "outside the ellipse nothing is painted";
  // More surround colours than the path has points are refused and leave the count.
  std::vector<ARGB> many(200, 0xFF00FF00);
  Integer count = 200;
  EXPECT_EQ(GdipSetPathGradientSurroundColorsWithCount(b, many.data(), &count), InvalidParameter);
  EXPECT_EQ(count, 200);
  GdipDeleteBrush(b);
  GdipDeletePath(p);
}

TEST_F(GdiPlus, HatchAndTextureBrushesRepeatTheirTiles) {
  TGpSurface c(16, 16);
  GpHatch* h = nullptr;
  ASSERT_EQ(GdipCreateHatchBrush(HatchStyleHorizontal, 0xFF000000, 0xFFFFFFFF, &h), Ok);
  GdipFillRectangleI(c.G, h, 0, 0, 16, 16);
  // The pattern repeats every 8 rows: rows 0 and 8 hold the line in the foreground colour, and row
  // 4 between them shows the background colour.
  EXPECT_EQ(c.At(3, 0), 0xFF000000u);
  EXPECT_EQ(c.At(3, 8), 0xFF000000u);
  EXPECT_EQ(c.At(3, 4), 0xFFFFFFFFu);
  GdipDeleteBrush(h);
  GpHatch* bad = nullptr;
  // HatchStyleTotal is one past the last style, which makes it the smallest value that has to be
  // refused.
  EXPECT_EQ(GdipCreateHatchBrush(GpHatchStyle(HatchStyleTotal), 0, 0, &bad), InvalidParameter);

  GpBitmap* tile = nullptr;
  GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &tile);
  GdipBitmapSetPixel(tile, 0, 0, 0xFF00FF00);
  GdipBitmapSetPixel(tile, 1, 1, 0xFF0000FF);
  GpTexture* t = nullptr;
  ASSERT_EQ(GdipCreateTexture(tile, WrapModeTile, &t), Ok);
  GdipFillRectangleI(c.G, t, 0, 0, 16, 16);
  // The tile is 2 by 2 and repeats from the origin. Pixel (4, 6) falls on tile pixel (0, 0), which
  // is green, and (5, 7) falls on (1, 1), which is blue.
  EXPECT_EQ(c.At(4, 6), 0xFF00FF00u);
  EXPECT_EQ(c.At(5, 7), 0xFF0000FFu);
  GdipDeleteBrush(t);
  GdipDisposeImage(tile);
}

TEST_F(GdiPlus, TextMeasuresAsGdiDoesAndDrawsOnlyItsLength) {
  TMemDC m(200, 40);
  GpGraphics* g = nullptr;
  GdipCreateFromHDC(m.DC, &g);
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"Tahoma", nullptr, &family), Ok);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFont(family, 16, FontStyleRegular, UnitPixel, &font), Ok);
  const String text = u"سلام دنیا";
  GpStringFormat* typo = nullptr;
  GdipStringFormatGetGenericTypographic(&typo);
  // A layout of zero width and height sets no bounds, so the text is measured on one line without
  // wrapping.
  GpRectF layout{0, 0, 0, 0}, box;
  ASSERT_EQ(GdipMeasureString(g, text.c_str(), Integer(text.size()), font, &layout, typo, &box, nullptr, nullptr), Ok);
  // GDI with the same face at the same pixel size.
  LOGFONT lf{};
  // A negative height asks GDI for an em of 16 pixels, where a positive one would mean the height
  // of the whole cell. This matches the GDI+ font of size 16 in UnitPixel.
  lf.lfHeight = -16;
  // Seven characters are the six letters and the closing null.
  std::memcpy(lf.lfFaceName, u"Tahoma", 7 * sizeof(Char));
  HFONT hf = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(m.DC, hf);
  TSize size;
  GetTextExtentPoint32(m.DC, text.c_str(), Integer(text.size()), &size);
  SelectObject(m.DC, old);
  DeleteObject(hf);
  EXPECT_NEAR(box.Width, size.cx, 1.0);
  // The default format adds a sixth of an em at each end.
  GpRectF padded;
  GdipMeasureString(g, text.c_str(), Integer(text.size()), font, &layout, nullptr, &padded, nullptr, nullptr);
  // Two ends of 16 / 6 pixels each make 16 / 3, about 5.33 pixels.
  EXPECT_NEAR(padded.Width - box.Width, 16.0 / 3, 0.01);
  // Drawing three characters of a longer text draws those three only.
  GpSolidFill* black = nullptr;
  GdipCreateSolidFill(0xFF000000, &black);
  GpRectF at{0, 0, 0, 0};
  ASSERT_EQ(GdipDrawString(g, u"WWWWWWWWWW", 3, font, &at, typo, black), Ok);
  GpRectF three;
  GdipMeasureString(g, u"WWW", 3, font, &at, typo, &three, nullptr, nullptr);
  // Ten letters would reach more than three times as far as this limit, so it shows that the
  // length was obeyed. The width check after it is needed because empty ink has a right edge of -1
  // and would pass here.
  EXPECT_LE(m.Ink().right(), int(three.Width) + 1);
  EXPECT_GT(m.Ink().width(), 20);
  GdipDeleteBrush(black);
  GdipDeleteStringFormat(typo);
  GdipDeleteFont(font);
  GdipDeleteFontFamily(family);
  GpFontFamily* none = nullptr;
  // An unknown name is reported as such, and no substitute face is handed back.
  EXPECT_EQ(GdipCreateFontFamilyFromName(u"No Such Face Here", nullptr, &none), FontFamilyNotFound);
  GdipDeleteGraphics(g);
}

TEST_F(GdiPlus, MeasureStringWrapsAndCountsWhatFits) {
  TGpSurface c(10, 10);
  GpFontFamily* family = nullptr;
  GdipGetGenericFontFamilySansSerif(&family);
  GpFont* font = nullptr;
  GdipCreateFont(family, 12, FontStyleRegular, UnitPixel, &font);
  const String text = u"one two three four five six";
  // A height of 0 leaves the number of lines open, so only the width decides where the text wraps.
  GpRectF wide{0, 0, 1000, 0}, narrow{0, 0, 60, 0}, box, box2;
  Integer fitted = 0, lines = 0;
  // A length of -1 takes the text up to its closing null. The box from this one-line measurement
  // also supplies the line height for the last case.
  GdipMeasureString(c.G, text.c_str(), -1, font, &wide, nullptr, &box, &fitted, &lines);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(fitted, Integer(text.size()));
  GdipMeasureString(c.G, text.c_str(), -1, font, &narrow, nullptr, &box2, &fitted, &lines);
  EXPECT_GT(lines, 2);
  EXPECT_LE(box2.Width, 60);
  EXPECT_EQ(fitted, Integer(text.size()));
  // A height of one line keeps one line.
  GpRectF oneLine{0, 0, 60, box.Height};
  // The text still wraps at 60 pixels, but only the first line fits the height, so fewer
  // characters are reported as fitted than the text holds.
  GdipMeasureString(c.G, text.c_str(), -1, font, &oneLine, nullptr, &box2, &fitted, &lines);
  EXPECT_EQ(lines, 1);
  EXPECT_LT(fitted, Integer(text.size()));
  GdipDeleteFont(font);
  GdipDeleteFontFamily(family);
}

TEST_F(GdiPlus, ImagesSaveAndLoadThroughEveryEncoder) {
  UINT count = 0, size = 0;
  ASSERT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
  // The size is in bytes and is used as given, not worked out from the count. The codec list
  // points into this buffer, so the buffer has to live as long as the list is read.
  std::vector<Byte> buf(size);
  auto* codecs = reinterpret_cast<ImageCodecInfo*>(buf.data());
  ASSERT_EQ(GdipGetImageEncoders(count, size, codecs), Ok);
  std::vector<String> mimes;
  for (UINT i = 0; i < count; ++i) mimes.emplace_back(codecs[i].MimeType);
  for (const char16_t* want : {u"image/bmp", u"image/png", u"image/jpeg"})
    EXPECT_NE(std::find(mimes.begin(), mimes.end(), String(want)), mimes.end()) << "missing encoder";

  GpBitmap* bmp = nullptr;
  GdipCreateBitmapFromScan0(8, 6, 0, PixelFormat32bppARGB, nullptr, &bmp);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) GdipBitmapSetPixel(bmp, x, y, 0xFF336699);
  // One half-transparent pixel in the far corner gives the encoders alpha to deal with. The colour
  // is checked at (1, 2), away from it.
  GdipBitmapSetPixel(bmp, 7, 5, 0x80FF0000);
  for (UINT i = 0; i < count; ++i) {
    IStream* s = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, true, &s), S_OK);
    ASSERT_EQ(GdipSaveImageToStream(bmp, s, &codecs[i].Clsid, nullptr), Ok) << i;
    // Saving leaves the stream at the end of the written bytes, so it is wound back before
    // loading.
    s->Seek(0, 0, nullptr);
    GpImage* back = nullptr;
    ASSERT_EQ(GdipLoadImageFromStream(s, &back), Ok) << String(codecs[i].MimeType).size();
    UINT w = 0, h = 0;
    GdipGetImageWidth(back, &w);
    GdipGetImageHeight(back, &h);
    EXPECT_EQ(w, 8u);
    EXPECT_EQ(h, 6u);
    GUID raw;
    GdipGetImageRawFormat(back, &raw);
    // Shows that the bytes were really written in the format the codec names, which matching sizes
    // and colours alone would not prove.
    EXPECT_TRUE(raw == codecs[i].FormatID);
    ARGB px = 0;
    GdipBitmapGetPixel(back, 1, 2, &px);
    // JPEG is lossy, and the red corner pixel shares its 8 by 8 block with the pixel read here, so
    // it gets a wide tolerance. The other formats must give the colour back exactly.
    EXPECT_TRUE(Near(px, 0xFF336699, String(codecs[i].MimeType) == u"image/jpeg" ? 40 : 0));
    GdipDisposeImage(back);
    s->Release();
  }
  // Bytes that are no picture.
  IStream* junk = nullptr;
  CreateStreamOnHGlobal(nullptr, true, &junk);
  junk->Write("not a picture", 13, nullptr);
  junk->Seek(0, 0, nullptr);
  GpImage* none = nullptr;
  EXPECT_EQ(GdipLoadImageFromStream(junk, &none), UnknownImageFormat);
  junk->Release();
  CLSID unknown{};
  IStream* s = nullptr;
  CreateStreamOnHGlobal(nullptr, true, &s);
  EXPECT_NE(GdipSaveImageToStream(bmp, s, &unknown, nullptr), Ok);
  s->Release();
  GdipDisposeImage(bmp);
}

TEST_F(GdiPlus, ImageAttributesKeyAndBlendThePicture) {
  TGpSurface c(4, 1);
  GpBitmap* src = nullptr;
  GdipCreateBitmapFromScan0(2, 1, 0, PixelFormat32bppARGB, nullptr, &src);
  GdipBitmapSetPixel(src, 0, 0, 0xFF00FF00);
  GdipBitmapSetPixel(src, 1, 0, 0xFFFF0000);
  GpImageAttributes* attr = nullptr;
  GdipCreateImageAttributes(&attr);
  // The low and high ends of the key range are the same colour, so exactly this green becomes
  // transparent.
  ASSERT_EQ(GdipSetImageAttributesColorKeys(attr, ColorAdjustTypeDefault, true, 0xFF00FF00, 0xFF00FF00), Ok);
  ColorMatrix half{};
  // Starts from the identity matrix, which leaves colours as they are. Only the alpha factor is
  // then lowered to a half, which turns 255 into 127.5, hence 128 give or take 1.
  for (int i = 0; i < 5; ++i) half.m[i][i] = 1;
  half.m[3][3] = 0.5f;
  ASSERT_EQ(GdipSetImageAttributesColorMatrix(attr, ColorAdjustTypeDefault, true, &half, nullptr,
                                              ColorMatrixFlagsDefault),
            Ok);
  // Source copy stores the resulting pixels with their alpha instead of blending them over the
  // surface, so the alpha can be read back directly.
  GdipSetCompositingMode(c.G, CompositingModeSourceCopy);
  ASSERT_EQ(GdipDrawImageRectRectI(c.G, src, 0, 0, 2, 1, 0, 0, 2, 1, UnitPixel, attr, nullptr, nullptr), Ok);
  EXPECT_EQ(qAlpha(c.At(0, 0)), 0) << "the key colour";
  EXPECT_NEAR(qAlpha(c.At(1, 0)), 128, 1);
  EXPECT_EQ(qRed(c.At(1, 0)), 255);
  GdipDisposeImageAttributes(attr);
  GdipDisposeImage(src);
}

// A source rectangle in physical units is read at the picture's resolution (96 dots an inch
// here): the right half of a 4 x 1 picture is 2 pixels, 1.5 points, 1/48 inch, 6.25 document
// units or 0.529 mm from its left edge.
TEST_F(GdiPlus, SourceRectanglesInPhysicalUnitsAreTakenAtThePicturesResolution) {
  GpBitmap* src = nullptr;
  GdipCreateBitmapFromScan0(4, 1, 0, PixelFormat32bppARGB, nullptr, &src);
  for (int x = 0; x < 4; ++x) GdipBitmapSetPixel(src, x, 0, x < 2 ? 0xFF00FF00 : 0xFFFF0000);
  struct TCase {
    GpUnit Unit;
    // Units to the inch. Dividing by 96 gives the size of one picture pixel in the unit.
    REAL PerInch;
  };
  for (const TCase& c : {TCase{UnitPixel, 96}, TCase{UnitPoint, 72}, TCase{UnitInch, 1}, TCase{UnitDocument, 300},
                         TCase{UnitMillimeter, REAL(25.4)}}) {
    SCOPED_TRACE(int(c.Unit));
    TGpSurface s(2, 1);
    GdipSetCompositingMode(s.G, CompositingModeSourceCopy);
    // Two pixels in the unit, used both as the left edge and as the width. For points this is 2 *
    // 72 / 96 = 1.5.
    const REAL half = 2 * c.PerInch / 96;
    ASSERT_EQ(GdipDrawImageRectRect(s.G, src, 0, 0, 2, 1, half, 0, half, REAL(c.PerInch / 96), c.Unit, nullptr,
                                    nullptr, nullptr),
              Ok);
    // Both pixels must be red. If 1.5 points were taken as 1.5 pixels, the source would start
    // inside the green half.
    for (int x = 0; x < 2; ++x) EXPECT_EQ(s.At(x, 0), qRgb(255, 0, 0)) << x;
  }
  // A unit outside the known values is refused. The temporary surface lives until the whole
  // expression ends, so its graphics is still valid during the call.
  EXPECT_EQ(GdipDrawImageRectRect(TGpSurface(1, 1).G, src, 0, 0, 1, 1, 0, 0, 1, 1, GpUnit(9), nullptr, nullptr, nullptr),
            InvalidParameter);
  GdipDisposeImage(src);
}

TEST_F(GdiPlus, LockBitsHandsPixelsOutAndBack) {
  GpBitmap* bmp = nullptr;
  GdipCreateBitmapFromScan0(4, 3, 0, PixelFormat32bppARGB, nullptr, &bmp);
  BitmapData data;
  GpRect r{1, 1, 2, 2};
  ASSERT_EQ(GdipBitmapLockBits(bmp, &r, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
  // A bitmap can be locked only once at a time. The refused call gets the same data structure,
  // which must keep the first lock's values because the pixel pointer is read from it next.
  EXPECT_EQ(GdipBitmapLockBits(bmp, &r, ImageLockModeRead, PixelFormat32bppARGB, &data), WrongState);
  auto* row = static_cast<Cardinal*>(data.Scan0);
  // Scan0 points at the top left of the locked rectangle, not of the bitmap. Since the rectangle
  // starts at (1, 1), index 1 in its first row is bitmap pixel (2, 1).
  row[1] = 0xFF123456;
  ASSERT_EQ(GdipBitmapUnlockBits(bmp, &data), Ok);
  ARGB c = 0;
  GdipBitmapGetPixel(bmp, 2, 1, &c);
  EXPECT_EQ(c, 0xFF123456u);
  GdipDisposeImage(bmp);
}

TEST_F(GdiPlus, ABitmapOverCallerMemoryWritesBackAfterDrawing) {
  // The bitmap draws into this memory, so the vector has to outlive it.
  std::vector<Cardinal> px(4 * 2, 0);
  GpBitmap* bmp = nullptr;
  // The stride is 4 pixels of 4 bytes, 16 bytes a row, with no padding between rows.
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 2, 16, PixelFormat32bppPARGB, reinterpret_cast<Byte*>(px.data()), &bmp), Ok);
  GpGraphics* g = nullptr;
  GdipGetImageGraphicsContext(bmp, &g);
  GdipGraphicsClear(g, 0xFF0000FF);
  GdipDeleteGraphics(g);
  // Index 5 is row 1, column 1. The colour is opaque, so its premultiplied form is the same value.
  EXPECT_EQ(px[5], 0xFF0000FFu);
  GdipDisposeImage(bmp);
}

TEST_F(GdiPlus, MatricesComposeInTheOrderAsked) {
  GpMatrix* m = nullptr;
  GdipCreateMatrix(&m);
  GdipTranslateMatrix(m, 10, 0, MatrixOrderAppend);
  GdipScaleMatrix(m, 2, 2, MatrixOrderAppend);  // translate, then scale
  GpPointF p{1, 1};
  GdipTransformMatrixPoints(m, &p, 1);
  // (1 + 10) * 2 = 22. Scaling first and then translating would give 12.
  EXPECT_FLOAT_EQ(p.X, 22);
  EXPECT_FLOAT_EQ(p.Y, 2);
  // All zeros make the determinant 0, so the matrix has no inverse and the call has to say so.
  GdipSetMatrixElements(m, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(GdipInvertMatrix(m), InvalidParameter);
  GdipDeleteMatrix(m);
}

// A quarter arc of an ellipse ending at a whole turn stays a quarter.
TEST_F(GdiPlus, EllipticArcsJoinIntoOneFigure) {
  TGpSurface c(20, 20);
  GpPath* p = nullptr;
  GdipCreatePath(FillModeAlternate, &p);
  // A line of no length sets the starting point of the figure. Each later piece is joined to the
  // end of the one before by a straight line where they do not meet.
  GdipAddPathLine(p, 6, 2, 6, 2);
  // Runs from (12, 2) to (18, 7) about the centre (12, 7). The end angle is 270 + 90 = 360; if it
  // were folded to 0, the arc would run three quarters the other way round.
  GdipAddPathArc(p, 6, 2, 12, 10, 270, 90);
  GdipAddPathLine(p, 18, 7, 18, 8);
  GdipAddPathArc(p, 6, 8, 12, 10, 0, 90);
  GdipAddPathLine(p, 6, 18, 6, 18);
  GdipAddPathArc(p, 0, 8, 12, 10, 90, 90);
  GdipAddPathLine(p, 0, 8, 0, 7);
  GdipAddPathArc(p, 0, 2, 12, 10, 180, 90);
  GdipClosePathFigure(p);
  GpSolidFill* b = nullptr;
  GdipCreateSolidFill(0xFF0000FF, &b);
  GdipFillPath(c.G, b, p);
  // A point well inside the rounded shape. With the alternate fill mode, an arc taking the long
  // way round could cross the figure and leave a hole here.
  EXPECT_EQ(c.At(9, 10), 0xFF0000FFu);
  GdipDeleteBrush(b);
  GdipDeletePath(p);
}

// Persian text laid out right to left, wrapped and aligned, next to the same words drawn by GDI;
// saved to look at.
TEST_F(GdiPlus, PersianTextWrapsRightToLeftAsGdiDrawsIt) {
  TMemDC m(320, 140);
  GpGraphics* g = nullptr;
  GdipCreateFromHDC(m.DC, &g);
  GdipSetTextRenderingHint(g, TextRenderingHintAntiAlias);
  GpFontFamily* family = nullptr;
  GdipCreateFontFamilyFromName(u"Tahoma", nullptr, &family);
  GpFont* font = nullptr;
  GdipCreateFont(family, 16, FontStyleRegular, UnitPixel, &font);
  GpStringFormat* f = nullptr;
  GdipCreateStringFormat(StringFormatFlagsDirectionRightToLeft, 0, &f);
  GpSolidFill* ink = nullptr;
  GdipCreateSolidFill(0xFF000080, &ink);
  const String text = u"فاکتور فروش کالا و خدمات شماره ۱۴۰۳";
  GpRectF box{10, 10, 150, 120};
  ASSERT_EQ(GdipDrawString(g, text.c_str(), -1, font, &box, f, ink), Ok);
  GpPen* frame = nullptr;
  GdipCreatePen1(0xFFCCCCCC, 1, UnitPixel, &frame);
  GdipDrawRectangle(g, frame, box.X, box.Y, box.Width, box.Height);
  Integer lines = 0, fitted = 0;
  GpRectF measured;
  GdipMeasureString(g, text.c_str(), -1, font, &box, f, &measured, &fitted, &lines);
  // The text needs more than one line in 150 pixels, and the next check shows that the wrapping
  // dropped no characters.
  EXPECT_GE(lines, 2);
  EXPECT_EQ(fitted, Integer(text.size()));
  // Right to left: the first line hugs the right edge of the box.
  QRect ink1 = m.Ink() & QRect(10, 10, 150, 20);
  EXPECT_GE(ink1.right(), 150);
  // GDI with the same face and size, one line, for comparison by eye.
  LOGFONT lf{};
  lf.lfHeight = -16;
  std::memcpy(lf.lfFaceName, u"Tahoma", 7 * sizeof(Char));
  HFONT hf = CreateFontIndirect(&lf);
  HGDIOBJ old = SelectObject(m.DC, hf);
  // Starts at x 170, to the right of the GDI+ box that ends at 160, so the two renderings stand
  // side by side in the saved picture.
  TRect r(170, 10, 310, 130);
  SetBkMode(m.DC, TRANSPARENT);
  DrawText(m.DC, text.c_str(), -1, &r, DT_RIGHT | DT_RTLREADING | DT_WORDBREAK);
  SelectObject(m.DC, old);
  DeleteObject(hf);
  const auto out = TestSupport::OutputPath("gdiplus/persian-text.png");
  // Saving does not create missing folders, so the output folder is made first.
  std::filesystem::create_directories(out.parent_path());
  BitmapImage(m.Bitmap)->save(QString::fromStdString(out.string()));
  GdipDeletePen(frame);
  GdipDeleteBrush(ink);
  GdipDeleteStringFormat(f);
  GdipDeleteFont(font);
  GdipDeleteFontFamily(family);
  GdipDeleteGraphics(g);
}


// A graphics outliving the bitmap selected into its DC draws on whatever the DC holds now, and
// one outliving its DC draws nothing.
TEST_F(GdiPlus, AGraphicsFollowsItsDc) {
  TMemDC m(20, 20);
  GpGraphics* g = nullptr;
  GdipCreateFromHDC(m.DC, &g);
  HBITMAP other = CreateCompatibleBitmap(nullptr, 20, 20);
  // Swapped after the graphics was created, so the fill below can reach the new bitmap only if the
  // graphics asks the DC for its current one.
  HGDIOBJ was = SelectObject(m.DC, other);
  GpSolidFill* red = nullptr;
  GdipCreateSolidFill(0xFFFF0000, &red);
  EXPECT_EQ(GdipFillRectangleI(g, red, 0, 0, 5, 5), Ok);
  EXPECT_EQ(BitmapImage(other)->pixel(2, 2) & 0xFFFFFF, 0xFF0000u);
  // The bitmap is taken out of the DC before it is deleted, and the first one goes back for the
  // destructor of m to release.
  SelectObject(m.DC, was);
  DeleteObject(other);
  HDC dc = CreateCompatibleDC(nullptr);
  GpGraphics* orphan = nullptr;
  GdipCreateFromHDC(dc, &orphan);
  DeleteDC(dc);
  // The DC is already gone. The fill still reports Ok and has nothing to draw on, and the graphics
  // itself can still be deleted afterwards.
  EXPECT_EQ(GdipFillRectangleI(orphan, red, 0, 0, 5, 5), Ok);
  GdipDeleteGraphics(orphan);
  GdipDeleteBrush(red);
  GdipDeleteGraphics(g);
}
