// Small picture files that decode to far more than they hold (a few kilobytes of a 1-bit PNG of
// 8192 by 8192 pixels, 131 KB of PackBits runs of as many) are refused from their header, before
// they are decoded, and the refusal keeps the reader's words; a picture of that size whose file
// pays for it, and a scanned page of a small file, are read.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <cstring>
#include <string>

#include "platform/classes/Streams.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/OlePicture.h"
#include "platform/os/GlobalMemory.h"
#include "platform/rtl/System.h"
#include "tests/platform/gdiplus/GdiPlusSession.h"
#include "tests/support/HostilePictures.h"

namespace CostlyPicturesTests {

using CostlyPictures = TGdiPlusSession;

// A black and white PNG of W by H pixels, white but for a black square, compressed.
std::string MonoPng(int W, int H) {
  QImage img(W, H, QImage::Format_Mono);
  img.fill(1);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) img.setPixel(x, y, 0);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes.toStdString();
}

// Loads Bytes as a GDI+ image: its size, or the reader's reason in Why.
GpStatus Load(const std::string& Bytes, UINT& W, UINT& H, String& Why) {
  IStream* s = nullptr;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, Bytes.size());
  std::memcpy(GlobalLock(mem), Bytes.data(), Bytes.size());
  GlobalUnlock(mem);
  CreateStreamOnHGlobal(mem, true, &s);
  GpImage* img = nullptr;
  const GpStatus st = GdipLoadImageFromStream(s, &img);
  s->Release();
  Why = GdipLastImageLoadError();
  W = H = 0;
  if (img) {
    GdipGetImageWidth(img, &W);
    GdipGetImageHeight(img, &H);
    GdipDisposeImage(img);
  }
  return st;
}

TEST_F(CostlyPictures, PicturesTheirFilesCannotPayForAreRefusedFromTheHeader) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool Read;
    const char16_t* Says;  // part of the reason for a refused one
  } cases[] = {
      {"1-bit PNG of 8192 by 8192", MonoPng(8192, 8192), false, u"8192 x 8192 pixels"},
      {"1-bit PNG of runs of 8192 by 8192", HostilePictures::OneBitPngOfRuns(8192), false, u"8192 x 8192 pixels"},
      {"1-bit PNG of runs of 1024 by 1024", HostilePictures::OneBitPngOfRuns(1024), true, u""},
      {"PackBits TIFF of 8192 by 8192", HostilePictures::PackBitsTiff(8192), false, u"too large for its file"},
      {"page scanned at 300 dpi", MonoPng(2480, 3508), true, u""},
      {"PackBits TIFF of 1024 by 1024", HostilePictures::PackBitsTiff(1024), true, u""},
      {"GIF of 8192 by 8192", HostilePictures::BlankGif(8192, 8192), false, u"8192 x 8192 pixels"},
      {"GIF of 1024 by 1024", HostilePictures::BlankGif(1024, 1024), true, u""},
      // Padding buys no pixels: only the compressed picture data pays for them.
      {"1-bit PNG of 8192 by 8192 and a private chunk of 256 KB",
       HostilePictures::OneBitPngOfRunsPadded(8192, 256 << 10), false, u"8192 x 8192 pixels"},
      {"PackBits TIFF of 8192 by 8192 and 256 KB nothing points at",
       HostilePictures::PackBitsTiffPadded(8192, 256 << 10), false, u"too large for its file"},
      {"GIF of 8192 by 8192 and 256 KB of comments", HostilePictures::BlankGif(8192, 8192, 256 << 10), false,
       u"8192 x 8192 pixels"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    UINT w = 0, h = 0;
    String why;
    const GpStatus st = Load(c.Bytes, w, h, why);
    if (c.Read) {
      EXPECT_EQ(st, Ok) << ToUtf8(why);
      EXPECT_GT(w, 1000u);
      EXPECT_EQ(why, u"");
    } else {
      EXPECT_EQ(st, UnknownImageFormat);
      EXPECT_NE(why.find(c.Says), String::npos) << ToUtf8(why);
    }
  }
  // The OLE picture refuses them too.
  for (const std::string& bytes :
       {HostilePictures::BlankGif(8192, 8192), HostilePictures::OneBitPngOfRunsPadded(8192, 256 << 10)}) {
    std::unique_ptr<IPicture> picture;
    EXPECT_EQ(OleLoadPicture(bytes.data(), bytes.size(), picture), CTL_E_INVALIDPICTURE);
    EXPECT_FALSE(picture);
  }
  {
    const std::string gif = HostilePictures::BlankGif(1024, 1024);
    std::unique_ptr<IPicture> picture;
    EXPECT_EQ(OleLoadPicture(gif.data(), gif.size(), picture), S_OK);
  }
  // The picture classes refuse the PNG the same way.
  const std::string png = MonoPng(8192, 8192);
  TMemoryStream s;
  s.WriteBuffer(png.data(), Int64(png.size()));
  s.SetPosition(0);
  TPngImage image;
  try {
    image.LoadFromStream(&s);
    ADD_FAILURE() << "read";
  } catch (const EInvalidGraphic& e) {
    EXPECT_NE(e.Message().find(u"8192 x 8192 pixels"), String::npos) << ToUtf8(e.Message());
  }
}

}  // namespace CostlyPicturesTests
