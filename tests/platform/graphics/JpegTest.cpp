/*
 * Checks JPEG saving and loading through memory streams, files and an outside decoder. A generated
 * picture is assigned to a TJPEGImage, encoded to bytes and decoded again, and its size and a few
 * pixels are compared, with a tolerance where the coding is lossy. Settings are made before the
 * step they affect, and damaged files must raise an error without losing the picture already
 * loaded.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace GraphicsTestSupport;

namespace {

class JpegTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGraphics(); }
  // Left half red, right half blue, with a soft gradient band to give the coder some work.
  static std::unique_ptr<TBitmap> Picture(Integer W, Integer H) {
    auto b = std::make_unique<TBitmap>();
    QImage img(W, H, QImage::Format_RGB32);
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x)
        img.setPixel(x, y, y < H - 8 ? (x < W / 2 ? qRgb(220, 20, 20) : qRgb(20, 20, 220)) : qRgb(x * 255 / W, 128, 64));
    SetBitmapPixels(*b, img);
    return b;
  }
  static std::vector<Byte> Save(TJPEGImage& J) {
    // Copied into unsigned bytes so that values such as 0xFF compare as written, which a signed
    // char would not.
    std::string s = Bytes(J);
    return std::vector<Byte>(s.begin(), s.end());
  }
};

TEST_F(JpegTest, RoundTripThroughBitmap) {
  auto src = Picture(64, 48);
  TJPEGImage j;
  EXPECT_EQ(j.CompressionQuality(), 90);
  j.Assign(src.get());
  EXPECT_EQ(j.Width(), 64);
  std::vector<Byte> data = Save(j);
  ASSERT_GT(data.size(), 100u);
  EXPECT_EQ(data[0], 0xFF);
  EXPECT_EQ(data[1], 0xD8);

  TMemoryStream ms;
  ms.WriteBuffer(data.data(), Int64(data.size()));
  // Writing leaves the position at the end, so the stream is rewound before loading.
  ms.SetPosition(0);
  TJPEGImage back;
  back.LoadFromStream(&ms);
  EXPECT_EQ(back.Width(), 64);
  EXPECT_EQ(back.Height(), 48);
  TBitmap b;
  b.Assign(&back);
  QRgb left = BitmapPixels(b).pixel(10, 10), right = BitmapPixels(b).pixel(50, 10);
  EXPECT_NEAR(qRed(left), 220, 12);
  EXPECT_NEAR(qBlue(left), 20, 12);
  EXPECT_NEAR(qBlue(right), 220, 12);
  // Saving an image loaded from a file writes its bytes unchanged.
  EXPECT_EQ(Save(back), data);
}

TEST_F(JpegTest, EncoderSettings) {
  auto src = Picture(96, 64);
  TJPEGImage low, high;
  low.SetCompressionQuality(10);
  high.SetCompressionQuality(95);
  low.Assign(src.get());
  high.Assign(src.get());
  EXPECT_LT(Save(low).size(), Save(high).size());

  TJPEGImage grey;
  grey.SetGrayscale(true);
  grey.Assign(src.get());
  std::vector<Byte> g = Save(grey);
  TMemoryStream ms;
  ms.WriteBuffer(g.data(), Int64(g.size()));
  ms.SetPosition(0);
  TJPEGImage back;
  back.LoadFromStream(&ms);
  QRgb c = BitmapPixels(*back.Bitmap()).pixel(10, 10);
  // The source pixel is red, 220 against 20 in blue, so equal channels show that the colour was
  // dropped.
  EXPECT_EQ(qRed(c), qBlue(c));

  // Scale decodes smaller pictures.
  TJPEGImage scaled;
  // A quarter of 96 by 64 is 24 by 16. Going back to full size afterwards gives 96 again without
  // another load from the stream.
  scaled.SetScale(jsQuarter);
  ms.SetPosition(0);
  scaled.LoadFromStream(&ms);
  EXPECT_EQ(scaled.Width(), 24);
  EXPECT_EQ(scaled.Height(), 16);
  scaled.SetScale(jsFullSize);
  EXPECT_EQ(scaled.Width(), 96);

  TJPEGImage eight;
  eight.SetPixelFormat(jf8Bit);
  eight.Assign(src.get());
  std::vector<Byte> e = Save(eight);
  EXPECT_GT(e.size(), 100u);
}

TEST_F(JpegTest, OutsideDecoderReadsOurFiles) {
  REQUIRE_TOOLS("identify");
  TestSupport::TempDir dir;
  auto src = Picture(40, 30);
  for (bool progressive : {false, true}) {
    TJPEGImage j;
    j.SetProgressiveEncoding(progressive);
    j.Assign(src.get());
    std::string file = (dir / "out.jpg").string();
    j.SaveToFile(FromUtf8(file));
    std::string info = RunCommand("identify -format '%m %wx%h %[interlace] %Q' '" + file + "' 2>&1");
    EXPECT_NE(info.find("JPEG 40x30"), std::string::npos) << info;
    // The search starts at offset 10, just past "JPEG 40x30", because the format name would
    // otherwise match the interlace value "JPEG" of a progressive file.
    EXPECT_NE(info.find(progressive ? "JPEG" : "None", 10), std::string::npos) << info;
    EXPECT_NE(info.find(" 90"), std::string::npos) << info;
    std::string px = RunCommand("identify -format '%[pixel:p{5,5}]' '" + file + "' 2>&1");
    EXPECT_NE(px.find("srgb(2"), std::string::npos) << px;  // red about 220
  }
}

TEST_F(JpegTest, HostileFilesRaise) {
  for (const char* f : {"truncated.jpg", "garbage.jpg", "huge.jpg", "zero.jpg", "empty.bmp", "rle8.bmp"}) {
    TJPEGImage j;
    // A good picture is loaded first, so the width of 20 checked at the end shows that the failed
    // load left it in place.
    j.LoadFromFile(Fixture("good.jpg"));
    try {
      j.LoadFromFile(Fixture(f));
      ADD_FAILURE() << f << " loaded";
    } catch (const EInvalidGraphic& e) {
      // Searching backwards from position 0 makes this a prefix test, so the message may go on
      // after these words.
      EXPECT_EQ(e.Message().rfind(u"تصویر JPEG معتبر نیست", 0), 0u) << f;
    }
    EXPECT_EQ(j.Width(), 20) << f;  // still the good picture
  }
}

}  // namespace
