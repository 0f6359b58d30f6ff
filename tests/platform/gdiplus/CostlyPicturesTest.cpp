// Small picture files that decode to far more than they hold (a few kilobytes of a 1-bit PNG of
// 8192 by 8192 pixels, 131 KB of PackBits runs of as many) are refused from their header, before
// they are decoded, and the refusal keeps the reader's words; a picture of that size whose file
// pays for it, and a scanned page of a small file, are read.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include <jpeglib.h>

#include "platform/classes/Streams.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/gdiplus/internal/GdiPlusMetafiles.h"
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

// What Fn adds to the process's peak of resident memory, in bytes.
Int64 PeakGrowth(const std::function<void()>& Fn) {
  const auto kb = [](const std::string& Key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind(Key, 0) == 0) return Int64(std::stoll(line.substr(Key.size())));
    return Int64(0);
  };
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from what is resident
  const Int64 before = kb("VmRSS:");
  Fn();
  return (kb("VmHWM:") - before) * 1024;
}

// A metafile that draws nothing, or only in a corner of its huge frame, is an image of the
// frame's shape at the pixels its file allows, made without drawing the frame's pixels on two
// grounds: it costs about its own pixels.
TEST_F(CostlyPictures, AMetafileThatDrawsLittleCostsNoMoreThanItsImage) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool Corner;  // a blue square in the top left corner
  } cases[] = {
      {"empty EMF of a huge frame", HostilePictures::EmptyEmfOfHugeFrame(), false},
      {"EMF of a huge frame, a square in its corner",
       HostilePictures::EmptyEmfOfHugeFrame(
           MetafileBuilders::TEmf().Fill(MetafileBuilders::Blue).Rect(0, 0, 1500, 1500)),
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    UINT w = 0, h = 0;
    String why;
    GpStatus st = GenericError;
    const Int64 grown = PeakGrowth([&] { st = Load(c.Bytes, w, h, why); });
    ASSERT_EQ(st, Ok) << ToUtf8(why);
    EXPECT_GE(Int64(w) * h, MetafileImagePixels(c.Bytes.size()) * 9 / 10);
    // Twice the image, and a few megabytes a sanitized build's allocator keeps besides: a frame
    // drawn whole would cost hundreds.
    EXPECT_LT(grown, Int64(w) * h * 8 + (6 << 20)) << grown / 1024 << " KB for " << w << " by " << h;
    if (!c.Corner) continue;
    GpImage* img = nullptr;
    IStream* s = nullptr;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, c.Bytes.size());
    std::memcpy(GlobalLock(mem), c.Bytes.data(), c.Bytes.size());
    GlobalUnlock(mem);
    CreateStreamOnHGlobal(mem, true, &s);
    ASSERT_EQ(GdipLoadImageFromStream(s, &img), Ok);
    s->Release();
    ARGB corner = 0, middle = 0;
    GdipBitmapGetPixel(static_cast<GpBitmap*>(img), 1, 1, &corner);
    GdipBitmapGetPixel(static_cast<GpBitmap*>(img), int(w) / 2, int(h) / 2, &middle);
    GdipDisposeImage(img);
    EXPECT_EQ(corner, 0xFF0000FFu);
    EXPECT_EQ(middle >> 24, 0u);
  }
}

// A small metafile of many made records is an image no larger than its file pays for, held
// beside the records: 3 KB of a region over a 9600-pixel frame filled 300 times (12,000
// rectangles) read as a GDI+ image took a 16 MB image beside the records (a peak of 23 MB; of
// 48 MB where frees are held back, as in a sanitized build, which the bound allows for).
TEST_F(CostlyPictures, AMetafileOfManyRecordsCostsItsImageAndItsRecords) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    Int64 MostBytes;
  } cases[] = {
      {"WMF of a region filled 300 times over 9600 pixels", HostilePictures::RegionPaintedOftenLarge(),
       Int64(40) << 20},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    UINT w = 0, h = 0;
    String why;
    GpStatus st = GenericError;
    const Int64 grown = PeakGrowth([&] { st = Load(c.Bytes, w, h, why); });
    ASSERT_EQ(st, Ok) << ToUtf8(why);
    EXPECT_GE(Int64(w) * h, Int64(512) << 10);
    EXPECT_LT(grown, c.MostBytes) << grown / 1024 << " KB for " << w << " by " << h;
  }
}

// A gradient fill pays for what it fills: a file of a few hundred shaded rectangles over its
// picture reads, a megabyte of them (each over the whole picture) is refused with the reason,
// as a GDI+ image and through the metafile class alike.
TEST_F(CostlyPictures, GradientFillsPayForThePixelsTheyFill) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool Read;
  } cases[] = {
      {"4 KB of gradient rectangles", HostilePictures::GradientFills(4 << 10), true},
      {"1 MB of gradient rectangles", HostilePictures::GradientFills(1 << 20), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    UINT w = 0, h = 0;
    String why;
    const GpStatus st = Load(c.Bytes, w, h, why);
    TMemoryStream s;
    s.WriteBuffer(c.Bytes.data(), Int64(c.Bytes.size()));
    s.SetPosition(0);
    TMetafile mf;
    if (c.Read) {
      EXPECT_EQ(st, Ok) << ToUtf8(why);
      EXPECT_NO_THROW(mf.LoadFromStream(&s));
      continue;
    }
    EXPECT_EQ(st, UnknownImageFormat);
    EXPECT_NE(why.find(u"طیف رنگ"), String::npos) << ToUtf8(why);
    EXPECT_THROW(mf.LoadFromStream(&s), EInvalidGraphic);
  }
}

// An animated GIF pays for every frame it holds, not for its screen once: two hundred frames
// of 2000 by 2000 pixels in 750 KB are refused by the GDI+ image and the OLE picture alike, with
// the reason; fifty small frames read.
TEST_F(CostlyPictures, AnAnimatedGifPaysForAllItsFrames) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool Read;
  } cases[] = {
      {"50 frames of 200 by 200", HostilePictures::AnimatedBlankGif(200, 200, 50), true},
      {"200 frames of 2000 by 2000", HostilePictures::AnimatedBlankGif(2000, 2000, 200), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    UINT w = 0, h = 0;
    String why;
    std::unique_ptr<IPicture> picture;
    const HRESULT ole = OleLoadPicture(c.Bytes.data(), c.Bytes.size(), picture);
    if (c.Read) {
      EXPECT_EQ(Load(c.Bytes, w, h, why), Ok) << ToUtf8(why);
      EXPECT_EQ(ole, S_OK) << ToUtf8(OleLastPictureError());
      continue;
    }
    EXPECT_EQ(Load(c.Bytes, w, h, why), UnknownImageFormat);
    EXPECT_NE(why.find(u"200 قاب"), String::npos) << ToUtf8(why);
    EXPECT_EQ(ole, CTL_E_INVALIDPICTURE);
    EXPECT_NE(OleLastPictureError().find(u"200 قاب"), String::npos) << ToUtf8(OleLastPictureError());
  }
}

TEST_F(CostlyPictures, PicturesTheirFilesCannotPayForAreRefusedFromTheHeader) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool Read;
    const char16_t* Says;  // part of the reason for a refused one
  } cases[] = {
      {"1-bit PNG of 8192 by 8192", MonoPng(8192, 8192), false, u"8192 × 8192 پیکسل"},
      {"1-bit PNG of runs of 8192 by 8192", HostilePictures::OneBitPngOfRuns(8192), false, u"8192 × 8192 پیکسل"},
      {"1-bit PNG of runs of 1024 by 1024", HostilePictures::OneBitPngOfRuns(1024), true, u""},
      {"PackBits TIFF of 8192 by 8192", HostilePictures::PackBitsTiff(8192), false,
       u"بیش از اندازهٔ پرونده‌اش"},
      {"page scanned at 300 dpi", MonoPng(2480, 3508), true, u""},
      {"PackBits TIFF of 1024 by 1024", HostilePictures::PackBitsTiff(1024), true, u""},
      {"GIF of 8192 by 8192", HostilePictures::BlankGif(8192, 8192), false, u"8192 × 8192 پیکسل"},
      {"GIF of 1024 by 1024", HostilePictures::BlankGif(1024, 1024), true, u""},
      // Padding buys no pixels: only the compressed picture data pays for them.
      {"1-bit PNG of 8192 by 8192 and a private chunk of 256 KB",
       HostilePictures::OneBitPngOfRunsPadded(8192, 256 << 10), false, u"8192 × 8192 پیکسل"},
      {"PackBits TIFF of 8192 by 8192 and 256 KB nothing points at",
       HostilePictures::PackBitsTiffPadded(8192, 256 << 10), false, u"بیش از اندازهٔ پرونده‌اش"},
      {"GIF of 8192 by 8192 and 256 KB of comments", HostilePictures::BlankGif(8192, 8192, 256 << 10), false,
       u"8192 × 8192 پیکسل"},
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
    EXPECT_NE(e.Message().find(u"8192 × 8192 پیکسل"), String::npos) << ToUtf8(e.Message());
  }
}

// A grey JPEG of W by H pixels, white (colour noise where Noisy); Progressive or Arithmetic coded
// as asked, with optimised tables (the least a blank picture takes), Padding bytes after its end.
std::string Jpeg(int W, int H, bool Noisy, bool Progressive, bool Arithmetic, size_t Padding = 0) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = JDIMENSION(W);
  c.image_height = JDIMENSION(H);
  c.input_components = Noisy ? 3 : 1;
  c.in_color_space = Noisy ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  c.optimize_coding = !Arithmetic;
  c.arith_code = Arithmetic;
  // Progressive: the DC coefficients in one scan, the rest in another, whose end-of-band runs
  // cover a blank picture in a few bytes: about a bit a block.
  static const jpeg_scan_info scans[] = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
  if (Progressive) {
    c.scan_info = scans;
    c.num_scans = 2;
  }
  jpeg_start_compress(&c, TRUE);
  std::vector<JSAMPLE> row(size_t(W) * c.input_components, 255);
  std::mt19937 random(7);
  while (c.next_scanline < c.image_height) {
    if (Noisy)
      for (JSAMPLE& v : row) v = JSAMPLE(random() % 256);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  std::string out(reinterpret_cast<const char*>(buf), size);
  jpeg_destroy_compress(&c);
  std::free(buf);
  return out + std::string(Padding, '\0');
}

// What a file pays for its pixels with is its picture data up to where the decoder stops, and no
// file of under a megabyte decodes to more than 16M pixels (64 MB): padding inside the counted
// data (after the zlib stream's end, inside a strip after its runs, LZW sub-blocks after the end
// code, bytes after a JPEG's end) buys nothing; a blank arithmetic-coded JPEG pays by its data;
// a JPEG cut inside its scan is refused, not filled grey. A photo and a scanned page still read.
TEST_F(CostlyPictures, OnlyTheDataTheDecoderTakesPaysAndNoSmallFileDecodesPast64MB) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool Read;
    const char16_t* Says;
  } cases[] = {
      {"PNG of 3900 by 3900 and 256 KB after its zlib stream",
       HostilePictures::OneBitPngOfRunsPaddedInside(3900, 256 << 10), false, u"3900 × 3900 پیکسل"},
      {"TIFF of 3900 by 3900 and 256 KB inside its strip after the runs",
       HostilePictures::PackBitsTiffPaddedInside(3900, 256 << 10), false,
       u"بیش از اندازهٔ پرونده‌اش"},
      {"GIF of 3900 by 3900 and 256 KB of sub-blocks after its end code",
       HostilePictures::BlankGif(3900, 3900, 256 << 10, true), false, u"3900 × 3900 پیکسل"},
      {"progressive JPEG of 3900 by 3900 and 256 KB after its end", Jpeg(3900, 3900, false, true, false, 256 << 10),
       false, u"3900 × 3900 پیکسل"},
      {"arithmetic-coded JPEG of 3900 by 3900", Jpeg(3900, 3900, false, false, true), false, u"3900 × 3900 پیکسل"},
      {"640 KB of PackBits runs of 4500 by 4500", HostilePictures::PackBitsTiff(4500, 8), false,
       u"بیش از اندازهٔ پرونده‌اش"},
      {"GIF of 4096 by 4096 paid for by its codes and padded", HostilePictures::BlankGif(4096, 4096, 1 << 20, true),
       false, u"4096 × 4096 پیکسل"},
      {"PNG of 3500 by 3500", HostilePictures::OneBitPngOfRuns(3500), true, u""},
      {"photo JPEG of 3000 by 2000", Jpeg(3000, 2000, true, false, false), true, u""},
      {"page scanned at 300 dpi", MonoPng(2480, 3508), true, u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    UINT w = 0, h = 0;
    String why;
    const GpStatus st = Load(c.Bytes, w, h, why);
    if (c.Read) {
      EXPECT_EQ(st, Ok) << ToUtf8(why);
      EXPECT_GT(w, 1000u);
    } else {
      EXPECT_EQ(st, UnknownImageFormat);
      EXPECT_NE(why.find(c.Says), String::npos) << ToUtf8(why);
    }
  }
  // The OLE picture reads SVG drawings too: bounded by their elements and size, never a
  // compressed one, and each refusal says why.
  const auto svg = [](int W, int H, int Shapes) {
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(W) + "\" height=\"" +
                    std::to_string(H) + "\">";
    for (int i = 0; i < Shapes; ++i) s += "<rect width=\"" + std::to_string(W) + "\" height=\"9\"/>";
    return s + "</svg>";
  };
  struct TOleCase {
    const char* Name;
    std::string Bytes;
    const char16_t* Says;  // "" for one that reads
  } ole[] = {
      {"SVG of 20,000 shapes", svg(100, 100, 20000), u"پرکار"},
      {"SVG of 3000 by 3000", svg(3000, 3000, 1), u"3000 × 3000 پیکسل"},
      {"compressed SVG", std::string("\x1f\x8b\x08\x00", 4) + std::string(64, '\0'), u"فشرده"},
      {"GIF of 8192 by 8192", HostilePictures::BlankGif(8192, 8192), u"8192 × 8192 پیکسل"},
      {"SVG of 100 by 100", svg(100, 100, 10), u""},
  };
  for (const TOleCase& c : ole) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<IPicture> picture;
    const HRESULT hr = OleLoadPicture(c.Bytes.data(), c.Bytes.size(), picture);
    if (!*c.Says) {
      EXPECT_EQ(hr, S_OK) << ToUtf8(OleLastPictureError());
      ASSERT_TRUE(picture);
      EXPECT_EQ(picture->PixelWidth(), 100);
    } else {
      EXPECT_EQ(hr, CTL_E_INVALIDPICTURE);
      EXPECT_NE(OleLastPictureError().find(c.Says), String::npos) << ToUtf8(OleLastPictureError());
    }
  }
  // A JPEG cut inside its scan is refused by the image and by the JPEG class alike.
  std::string cut = Jpeg(640, 480, true, false, false);
  cut.resize(cut.size() / 2);
  UINT w = 0, h = 0;
  String why;
  EXPECT_EQ(Load(cut, w, h, why), UnknownImageFormat);
  EXPECT_NE(why.find(u"پیش از پایانش تمام می‌شود"), String::npos) << ToUtf8(why);
  TMemoryStream s;
  s.WriteBuffer(cut.data(), Int64(cut.size()));
  s.SetPosition(0);
  TJPEGImage jpeg;
  EXPECT_THROW(jpeg.LoadFromStream(&s), EInvalidGraphic);
}

// A damaged picture is refused in Persian whatever refuses it (our checks, our decoders or the
// backend's reader): the reason holds no English word, only the format's name.
TEST_F(CostlyPictures, ADamagedPictureIsRefusedInPersian) {
  std::string badCrc = MonoPng(64, 64);
  badCrc[badCrc.find("IDAT") + 6] ^= 0x55;  // inside the image data: its check fails
  std::string cut = Jpeg(640, 480, true, false, false);
  cut.resize(cut.size() / 2);
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool Ole;  // read by the OLE picture too
  } cases[] = {
      {"TIFF whose first directory lies in its header",
       std::string("II\x2A\x00\x04\x00\x00\x00", 8) + std::string(64, '\0'), false},
      {"TIFF of a compression it does not know",
       HostilePictures::PackBitsTiff(64).replace(8 + 2 + 3 * 12 + 8, 2, "\x07\x00"), false},
      {"PNG cut after its header", MonoPng(64, 64).substr(0, 40), true},
      {"PNG whose image data fails its check", badCrc, true},
      {"GIF cut after its screen", HostilePictures::BlankGif(64, 64).substr(0, 13), true},
      {"JPEG cut inside its scan", cut, true},
      {"EMF that makes far more than its size holds", HostilePictures::RlePictureStretched(), false},
      {"EMF counting more records than it holds",
       HostilePictures::RlePictureStretched().replace(52, 4, "\xFF\xFF\xFF\xFF", 4), false},
      {"WMF cut short",
       [] {
         const std::string wmf = HostilePictures::PaletteInSavedStates(true, 10);
         return wmf.substr(0, wmf.size() - 10);
       }(),
       false},
  };
  const auto english = [](const String& Why) {
    String rest = Why;
    for (const char16_t* name : {u"TIFF", u"PNG", u"GIF", u"JPEG", u"LZW"})
      for (size_t at; (at = rest.find(name)) != String::npos;) rest.erase(at, std::char_traits<char16_t>::length(name));
    return std::any_of(rest.begin(), rest.end(),
                       [](char16_t C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z'); });
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    UINT w = 0, h = 0;
    String why;
    EXPECT_NE(Load(c.Bytes, w, h, why), Ok);
    EXPECT_NE(why, u"");
    EXPECT_FALSE(english(why)) << ToUtf8(why);
    if (!c.Ole) continue;
    std::unique_ptr<IPicture> picture;
    EXPECT_EQ(OleLoadPicture(c.Bytes.data(), c.Bytes.size(), picture), CTL_E_INVALIDPICTURE);
    EXPECT_NE(OleLastPictureError(), u"");
    EXPECT_FALSE(english(OleLastPictureError())) << ToUtf8(OleLastPictureError());
  }
}

// The same trick in every picture format (a huge picture claimed by a small file, padding that
// would pay for it, many shapes each as large as the picture), read wherever a picture is read
// from bytes (a GDI+ image, the OLE picture): a picture is refused with a reason, a metafile read
// at the few pixels its drawing pays for.
TEST_F(CostlyPictures, TheSameTrickInEveryFormatIsBoundedWhereverItIsRead) {
  const auto bmp = [](int32_t Side) {
    const auto [info, bits] = HostilePictures::SparseRleDib(Side);
    std::string f = "BM";
    const uint32_t size = uint32_t(14 + info.size() + bits.size()), offset = uint32_t(14 + info.size());
    for (uint32_t v : {size, 0u, offset})
      for (int i = 0; i < 4; ++i) f += char((v >> (8 * i)) & 0xFF);
    return f + info + bits;
  };
  const auto svg = [](int W, int H, int Shapes) {
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(W) + "\" height=\"" +
                    std::to_string(H) + "\">";
    for (int i = 0; i < Shapes; ++i)
      s += "<rect width=\"" + std::to_string(W) + "\" height=\"" + std::to_string(H) + "\"/>";
    return s + "</svg>";
  };
  std::string jpegHuge = Jpeg(64, 64, false, false, false);
  for (size_t i = 0; i + 8 < jpegHuge.size(); ++i)
    if (uint8_t(jpegHuge[i]) == 0xFF && uint8_t(jpegHuge[i + 1]) == 0xC0) {
      jpegHuge[i + 5] = char(0x20), jpegHuge[i + 6] = 0, jpegHuge[i + 7] = char(0x20), jpegHuge[i + 8] = 0;  // 8192
      break;
    }
  struct TCase {
    const char* Format;
    const char* Trick;
    std::string Bytes;
    bool Raster;  // read by the OLE picture too
  } cases[] = {
      {"PNG", "huge", HostilePictures::OneBitPngOfRuns(8192), true},
      {"PNG", "padded after its data", HostilePictures::OneBitPngOfRunsPadded(8192, 256 << 10), true},
      {"PNG", "padded inside its data", HostilePictures::OneBitPngOfRunsPaddedInside(3900, 256 << 10), true},
      {"GIF", "huge", HostilePictures::BlankGif(8192, 8192), true},
      {"GIF", "padded after its data", HostilePictures::BlankGif(8192, 8192, 256 << 10), true},
      {"GIF", "padded inside its data", HostilePictures::BlankGif(3900, 3900, 256 << 10, true), true},
      {"TIFF", "huge", HostilePictures::PackBitsTiff(8192), false},
      {"TIFF", "padded after its data", HostilePictures::PackBitsTiffPadded(8192, 256 << 10), false},
      {"TIFF", "padded inside its data", HostilePictures::PackBitsTiffPaddedInside(3900, 256 << 10), false},
      {"JPEG", "huge", jpegHuge, true},
      {"JPEG", "padded after its data", Jpeg(3900, 3900, false, true, false, 256 << 10), true},
      {"JPEG", "arithmetic-coded", Jpeg(3900, 3900, false, false, true), true},
      {"BMP", "huge", bmp(8192), true},
      {"SVG", "huge", svg(8192, 8192, 1), true},
      {"SVG", "many shapes", svg(1000, 1000, 20000), true},
      {"EMF", "huge", HostilePictures::EmptyEmfOfHugeFrame(), false},
      {"EMF", "many shapes", HostilePictures::PolyPolygonOfFrameTriangles(4000), false},
      {"EMF", "many glyphs", HostilePictures::GlyphsOfHugeFont(1000), false},
      {"EMF", "thick lines", HostilePictures::ThickLinesAcross(1000), false},
      {"WMF", "many shapes", HostilePictures::WmfPolyPolygonOfFrameTriangles(4000), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Format) + ", " + c.Trick);
    const bool drawing = c.Format == std::string("EMF") || c.Format == std::string("WMF");
    UINT w = 0, h = 0;
    String why;
    if (drawing) {
      // A metafile is read, at the pixels its drawing pays for: 4M pixels (16 MB) at most.
      EXPECT_EQ(Load(c.Bytes, w, h, why), Ok) << ToUtf8(why);
      EXPECT_LE(Int64(w) * h, Int64(1) << 22);
      continue;
    }
    EXPECT_NE(Load(c.Bytes, w, h, why), Ok);
    EXPECT_NE(why, u"");
    if (!c.Raster) continue;
    std::unique_ptr<IPicture> picture;
    EXPECT_EQ(OleLoadPicture(c.Bytes.data(), c.Bytes.size(), picture), CTL_E_INVALIDPICTURE);
    EXPECT_NE(OleLastPictureError(), u"");
  }
}

}  // namespace CostlyPicturesTests
