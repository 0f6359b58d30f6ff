/*
 * Loads fixture PNG files, and PNGs written by the tests, and checks the size, alpha, colour key
 * and pixels that come out. Pictures leave through Bytes or SaveToFile and return through
 * LoadFromStream or the identify program, so the writer is checked by the class's own reader and
 * by a second one. Damaged files, and headers patched by one byte in a temporary folder, have to
 * raise EInvalidGraphic. The fixture brings the graphics up before each test.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <fstream>

#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace GraphicsTestSupport;

namespace {

class PngTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGraphics(); }
};

TEST_F(PngTest, ReadsEveryColourType) {
  struct Case {
    const char* File;
    Integer W, H;
    Integer X, Y;
    QRgb Pixel;  // as drawn on white
    bool Alpha;
    // clNone is what a file without a colour key reports.
    TColor Key;
  };
  const Case cases[] = {
      {"gray8.png", 6, 4, 1, 1, qRgb(127, 127, 127), false, clNone},
      {"palette.png", 8, 4, 1, 1, qRgb(255, 0, 0), false, clNone},
      {"palette.png", 8, 4, 6, 2, qRgb(0, 0, 128), false, clNone},
      {"rgba16.png", 8, 4, 1, 1, qRgb(255, 128, 0), true, clNone},
      {"rgba16.png", 8, 4, 6, 1, qRgb(127, 127, 255), true, clNone},  // half transparent blue on white
      {"trns.png", 8, 4, 1, 1, qRgb(255, 0, 0), false, clLime},
      {"trns.png", 8, 4, 6, 1, qRgb(255, 255, 255), false, clLime},  // the key colour is not drawn
  };
  for (const Case& c : cases) {
    TPngImage png;
    png.LoadFromFile(Fixture(c.File));
    EXPECT_EQ(png.Width(), c.W) << c.File;
    EXPECT_EQ(png.Height(), c.H) << c.File;
    EXPECT_EQ(png.HasAlpha(), c.Alpha) << c.File;
    EXPECT_EQ(png.TransparentColor(), c.Key) << c.File;
    TBitmap white;
    // Nothing fills the bitmap, so the expected colours count on a fresh 24 bit bitmap being
    // white: opaque samples arrive as they are, and blue at half alpha turns into about (127, 127,
    // 255).
    white.SetPixelFormat(pf24bit);
    white.SetSize(c.W, c.H);
    white.Canvas()->Draw(0, 0, &png);
    QRgb got = BitmapPixels(white).pixel(c.X, c.Y);
    EXPECT_NEAR(qRed(got), qRed(c.Pixel), 2) << c.File << " " << c.X;
    EXPECT_NEAR(qGreen(got), qGreen(c.Pixel), 2) << c.File << " " << c.X;
    EXPECT_NEAR(qBlue(got), qBlue(c.Pixel), 2) << c.File << " " << c.X;
  }
}

TEST_F(PngTest, WritesRgbRgbaAndKey) {
  // RGB drawn on the canvas, as the exports do.
  TPngImage png;
  png.SetSize(20, 10);
  png.Canvas()->Brush()->SetColor(clTeal);
  png.Canvas()->FillRect(Rect(0, 0, 20, 10));
  png.Canvas()->Brush()->SetColor(clWhite);
  png.Canvas()->FillRect(Rect(10, 0, 20, 10));
  std::string rgb = Bytes(png);
  // 33 bytes are the signature (8) and the whole header chunk (4 length, 4 type, 13 data, 4
  // checksum), so the offset below is inside the string. The colour type is data byte 9, at 8 + 4
  // + 4 + 9 = 25.
  ASSERT_GT(rgb.size(), 33u);
  EXPECT_EQ(rgb.substr(1, 3), "PNG");
  EXPECT_EQ(Byte(rgb[25]), 2);  // colour type RGB
  EXPECT_EQ(rgb.find("tRNS"), std::string::npos);

  png.SetTransparentColor(clWhite);
  std::string keyed = Bytes(png);
  size_t t = keyed.find("tRNS");
  ASSERT_NE(t, std::string::npos);
  // Behind the four letters of the chunk type stand three 16 bit samples, high byte first, so
  // white at depth 8 is 00 FF three times. The explicit length 6 keeps the zero bytes, at which a
  // plain literal would end.
  EXPECT_EQ(keyed.substr(t + 4, 6), std::string("\0\xff\0\xff\0\xff", 6));

  TMemoryStream ms;
  ms.WriteBuffer(keyed.data(), Int64(keyed.size()));
  ms.SetPosition(0);
  TPngImage back;
  back.LoadFromStream(&ms);
  EXPECT_EQ(back.TransparentColor(), clWhite);
  EXPECT_EQ(back.Bitmap()->Canvas()->Pixels(3, 3), clTeal);

  // RGBA from a bitmap with alpha.
  TBitmap a;
  QImage img(4, 4, QImage::Format_ARGB32);
  // Alpha and blue differ on purpose: colours left multiplied by alpha would come back with blue
  // 100 instead of 255.
  img.fill(qRgba(0, 0, 255, 100));
  SetBitmapPixels(a, img);
  TPngImage rgba;
  rgba.Assign(&a);
  EXPECT_TRUE(rgba.HasAlpha());
  std::string data = Bytes(rgba);
  EXPECT_EQ(Byte(data[25]), 6);
  TMemoryStream ms2;
  ms2.WriteBuffer(data.data(), Int64(data.size()));
  ms2.SetPosition(0);
  TPngImage back2;
  back2.LoadFromStream(&ms2);
  EXPECT_EQ(qAlpha(BitmapPixels(*back2.Bitmap()).pixel(1, 1)), 100);
  EXPECT_EQ(qBlue(BitmapPixels(*back2.Bitmap()).pixel(1, 1)), 255);

  auto path = TestSupport::OutputPath("graphics/png-written.png");
  png.SaveToFile(FromUtf8(path.string()));

  REQUIRE_TOOLS("identify");
  TestSupport::TempDir dir;
  std::string file = (dir / "out.png").string();
  png.SaveToFile(FromUtf8(file));
  // Pixel (2, 2) lies in the teal left half, hence 0,128,128 below. The 2>&1 brings error texts
  // into the failure message too.
  std::string info = RunCommand("identify -format '%m %wx%h %[pixel:p{2,2}]' '" + file + "' 2>&1");
  EXPECT_NE(info.find("PNG 20x10"), std::string::npos) << info;
  EXPECT_NE(info.find("(0,128,128"), std::string::npos) << info;
}

TEST_F(PngTest, HostileFilesRaise) {
  for (const char* f : {"truncated.png", "huge.png", "zero.png", "baddata.png", "shortdata.png", "good.jpg"}) {
    TPngImage png;
    // A good picture goes in first, so the width of 8 checked at the end shows that a failed load
    // leaves the earlier size in place.
    png.LoadFromFile(Fixture("palette.png"));
    try {
      png.LoadFromFile(Fixture(f));
      ADD_FAILURE() << f << " loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), u"تصویر PNG معتبر نیست") << f;
    }
    EXPECT_EQ(png.Width(), 8) << f;
  }
}

// Header fields the format does not allow are refused before any sample is read: a depth of 0
// with a colour key once divided by zero.
TEST_F(PngTest, HeadersTheFormatDoesNotAllowRaise) {
  struct Case {
    const char* File;
    size_t Offset;  // into the header chunk's data
    Byte Value;
  };
  const Case cases[] = {
      {"trns.png", 8, 0},      // depth 0 with a colour key
      {"trns.png", 8, 3},      // depth 3
      {"trns.png", 8, 4},      // RGB at depth 4
      {"palette.png", 8, 16},  // palette at depth 16
      {"gray8.png", 9, 5},     // no such colour type
      {"gray8.png", 10, 1},    // compression method
      {"gray8.png", 11, 1},    // filter method
      {"gray8.png", 12, 2},    // interlace method
  };
  TestSupport::TempDir dir;
  for (const Case& c : cases) {
    std::string bytes = TestSupport::ReadFile(TestSupport::SourcePath(std::string("tests/platform/graphics/fixtures/") + c.File));
    // Keeps the patch inside the string: the largest index used is 16 + 12 = 28.
    ASSERT_GT(bytes.size(), 33u) << c.File;
    bytes[16 + c.Offset] = char(c.Value);  // signature 8, length 4, type 4
    const std::string file = (dir / "hostile.png").string();
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the load.
    std::ofstream(file, std::ios::binary) << bytes;
    TPngImage png;
    try {
      png.LoadFromFile(FromUtf8(file));
      ADD_FAILURE() << c.File << " offset " << c.Offset << " value " << int(c.Value) << " loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message(), u"تصویر PNG معتبر نیست") << c.File << " offset " << c.Offset;
    }
  }
}

}  // namespace
