// TIFF pictures: baseline files of both byte orders, every compression and sample layout the
// reader takes, decoded to the pixels the fixtures were made from (fixtures/tiff, written by an
// outside image tool); and damaged or hostile files refused with a message, never a crash.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstring>
#include <vector>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/gdiplus/internal/TiffDecoder.h"
#include "platform/rtl/Strings.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<Byte> Fixture(const std::string& Name) {
  const std::string s = TestSupport::ReadFile(TestSupport::SourcePath("tests/platform/gdiplus/fixtures/tiff/" + Name));
  return std::vector<Byte>(s.begin(), s.end());
}

bool NearRgb(QRgb A, QRgb B, int Tol) {
  return std::abs(qRed(A) - qRed(B)) <= Tol && std::abs(qGreen(A) - qGreen(B)) <= Tol &&
         std::abs(qBlue(A) - qBlue(B)) <= Tol && std::abs(qAlpha(A) - qAlpha(B)) <= Tol;
}

std::string Hex(QRgb C) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", C);
  return b;
}

// The colour picture the colour fixtures hold: white top-left pixel, red left, blue right,
// green bottom rows.
QRgb Colour(int X, int Y) {
  if (X == 0 && Y == 0) return qRgb(255, 255, 255);
  if (Y >= 4) return qRgb(0, 160, 0);
  return X < 4 ? qRgb(220, 20, 20) : qRgb(20, 40, 200);
}
// The grey picture: a ramp of 32 a column, the last row white.
int Grey(int X, int Y) { return Y == 5 ? 255 : X * 32; }

TEST(Tiff, BaselineFilesDecodeToTheirPixels) {
  struct TCase {
    const char* File;
    std::function<QRgb(int, int)> Want;
    int Tolerance;
    int BitsPerPixel;
    bool Alpha;
  };
  const TCase cases[] = {
      {"rgb-none-le.tif", Colour, 0, 24, false},
      {"rgb-lzw-be.tif", Colour, 0, 24, false},
      {"rgb-lzw-old.tif", Colour, 0, 24, false},  // old-style LZW, two strips
      {"rgb-lzw-predictor.tif", Colour, 0, 24, false},
      {"rgb-packbits-be.tif", Colour, 0, 24, false},
      {"rgba-lzw.tif",
       [](int X, int Y) {
         const QRgb c = Colour(X, Y);
         return qRgba(qRed(c), qGreen(c), qBlue(c), X < 4 ? 255 : 128);
       },
       1, 32, true},
      {"palette.tif", Colour, 0, 2, false},
      {"multipage.tif", Colour, 0, 24, false},  // the first page only
      {"grey8.tif", [](int X, int Y) { return qRgb(Grey(X, Y), Grey(X, Y), Grey(X, Y)); }, 0, 8, false},
      {"grey4-be.tif", [](int X, int Y) { return qRgb(Grey(X, Y), Grey(X, Y), Grey(X, Y)); }, 17, 4, false},  // one 4-bit step
      {"bilevel.tif",
       [](int X, int Y) {
         const int v = Grey(X, Y) >= 128 ? 255 : 0;
         return qRgb(v, v, v);
       },
       0, 1, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    const std::vector<Byte> bytes = Fixture(c.File);
    ASSERT_FALSE(bytes.empty());
    TTiffImage img;
    ASSERT_NO_THROW(img = DecodeTiff(bytes.data(), bytes.size()));
    ASSERT_EQ(img.Pixels.width(), 8);
    ASSERT_EQ(img.Pixels.height(), 6);
    EXPECT_EQ(img.BitsPerPixel, c.BitsPerPixel);
    EXPECT_EQ(img.Alpha, c.Alpha);
    int wrong = 0;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x)
        if (!NearRgb(img.Pixels.pixel(x, y), c.Want(x, y), c.Tolerance) && wrong++ < 3)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << Hex(img.Pixels.pixel(x, y)) << ", want "
                        << Hex(c.Want(x, y));
  }
}

// The gradient the larger fixtures hold (37 x 21, so tiles of 16 x 16 reach past its right and
// bottom edges), and the checkerboard of the tiled bilevel one.
QRgb Gradient(int X, int Y) { return qRgb(X * 6, Y * 12, (X + Y) * 4); }
QRgb Checker(int X, int Y) { return (X / 3 + Y / 2) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0); }

// Tiles, colour planes and old-style LZW (fixtures/tiff: tiffcp wrote the tiled and planar ones,
// make-old-lzw.py the old-style LZW one from a GIF encoder's codes).
TEST(Tiff, TiledPlanarAndOldStyleLzwFilesDecodeToTheirPixels) {
  struct TCase {
    const char* File;
    std::function<QRgb(int, int)> Want;
    int BitsPerPixel;
    bool Alpha;
  };
  const TCase cases[] = {
      {"gradient-tiled-none.tif", Gradient, 24, false},
      {"gradient-tiled-lzw.tif", Gradient, 24, false},  // with the predictor, per tile row
      {"gradient-planar-lzw.tif", Gradient, 24, false},  // strips of 8 rows, plane after plane
      {"gradient-rgba-planar-tiled.tif",
       [](int X, int Y) {
         const QRgb c = Gradient(X, Y);
         return qRgba(qRed(c), qGreen(c), qBlue(c), X < 20 ? 255 : 100);
       },
       32, true},
      {"gradient-lzw-old.tif", Gradient, 24, false},  // one strip: the codes grow to 12 bits
      {"checker-tiled-bilevel.tif", Checker, 1, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    const std::vector<Byte> bytes = Fixture(c.File);
    ASSERT_FALSE(bytes.empty());
    TTiffImage img;
    ASSERT_NO_THROW(img = DecodeTiff(bytes.data(), bytes.size()));
    ASSERT_EQ(img.Pixels.width(), 37);
    ASSERT_EQ(img.Pixels.height(), 21);
    EXPECT_EQ(img.BitsPerPixel, c.BitsPerPixel);
    EXPECT_EQ(img.Alpha, c.Alpha);
    int wrong = 0;
    for (int y = 0; y < 21; ++y)
      for (int x = 0; x < 37; ++x)
        if (img.Pixels.pixel(x, y) != c.Want(x, y) && wrong++ < 3)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << Hex(img.Pixels.pixel(x, y)) << ", want "
                        << Hex(c.Want(x, y));
  }
}

// Bytes of a file with one directory entry's value replaced (the entry's own 4 value bytes).
std::vector<Byte> Patched(std::vector<Byte> B, Word Tag, Cardinal Value) {
  const bool big = B[0] == 'M';
  auto u16 = [&](size_t at) { return big ? Word(B[at] << 8 | B[at + 1]) : Word(B[at + 1] << 8 | B[at]); };
  auto u32 = [&](size_t at) {
    return big ? Cardinal(B[at]) << 24 | Cardinal(B[at + 1]) << 16 | Cardinal(B[at + 2]) << 8 | B[at + 3]
               : Cardinal(B[at + 3]) << 24 | Cardinal(B[at + 2]) << 16 | Cardinal(B[at + 1]) << 8 | B[at];
  };
  const size_t ifd = u32(4);
  for (Word i = 0; i < u16(ifd); ++i) {
    const size_t e = ifd + 2 + size_t(i) * 12;
    if (u16(e) != Tag) continue;
    const Word type = u16(e + 2);
    if (type == 3) {  // a short, left-justified in the value field
      if (big) B[e + 8] = Byte(Value >> 8), B[e + 9] = Byte(Value);
      else B[e + 8] = Byte(Value), B[e + 9] = Byte(Value >> 8);
    } else {
      for (int k = 0; k < 4; ++k) B[e + 8 + size_t(big ? 3 - k : k)] = Byte(Value >> (8 * k));
    }
    B[e + 4] = B[e + 5] = B[e + 6] = B[e + 7] = 0;
    B[e + (big ? 7 : 4)] = 1;  // one value
    return B;
  }
  ADD_FAILURE() << "no tag " << Tag;
  return B;
}

TEST(Tiff, DamagedAndHostileFilesAreRefusedWithAMessage) {
  const std::vector<Byte> good = Fixture("rgb-lzw-be.tif");
  const std::vector<Byte> le = Fixture("rgb-none-le.tif");
  const std::vector<Byte> tiled = Fixture("gradient-tiled-none.tif");
  std::vector<Byte> garbage = good;
  // The LZW strips overwritten with codes beyond the table.
  for (size_t i = 8; i < 8 + 40 && i < garbage.size(); ++i) garbage[i] = 0xFF;
  struct TCase {
    const char* Name;
    std::vector<Byte> Bytes;
    const char16_t* Says;
  };
  const TCase cases[] = {
      {"empty", {}, u"کوتاه"},
      {"no byte order", {'X', 'X', 42, 0, 8, 0, 0, 0}, u"ترتیب بایت"},
      {"no signature", {'I', 'I', 43, 0, 8, 0, 0, 0}, u"امضا"},
      {"directory past the end", {'I', 'I', 42, 0, 0xF0, 0xFF, 0, 0}, u"بیرون از پایان"},
      {"a huge picture", Patched(Patched(le, 256, 60000), 257, 60000), u"بیش از اندازه بزرگ"},
      {"a big picture in a small file", Patched(Patched(Patched(le, 256, 3000), 257, 3000), 278, 3000),
       u"داده‌ای بسیار کم"},
      {"no width", Patched(le, 256, 0), u"پهنا یا بلندی ندارد"},
      {"a strip past the end", Patched(Patched(Patched(le, 278, 6), 273, 0x7FFFFFF0), 279, 144), u"بیرون از پایان"},
      {"more strips than offsets", Patched(le, 278, 1), u"نشانی نوار‌ها نیامده"},
      {"JPEG compression", Patched(le, 259, 7), u"فشرده‌سازی 7"},
      {"CMYK", Patched(le, 262, 5), u"تفسیر رنگ 5"},
      {"all rows in one strip", Patched(Patched(Patched(le, 278, 6), 273, 8), 279, 144), nullptr},
      {"undefined LZW codes", garbage, u"LZW"},
      {"tiles claiming a huge area", Patched(Patched(tiled, 322, 60000), 323, 60000),
       u"کاشی‌ها بیش از اندازه بزرگ"},
      {"a tile of no width", Patched(tiled, 322, 0), u"اندازهٔ کاشی نادرست"},
      {"wide tiles in a small file", Patched(tiled, 322, 4096), u"داده‌ای بسیار کم"},
      {"more tiles than offsets", Patched(tiled, 323, 8), u"نشانی کاشی‌ها نیامده"},
      {"planar configuration 3", Patched(Fixture("gradient-planar-lzw.tif"), 284, 3), u"چینش صفحه‌ای 3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (!c.Says) {
      EXPECT_NO_THROW(DecodeTiff(c.Bytes.data(), c.Bytes.size()));
      continue;
    }
    try {
      DecodeTiff(c.Bytes.data(), c.Bytes.size());
      ADD_FAILURE() << "decoded";
    } catch (const ETiffError& e) {
      EXPECT_NE(e.Message().find(c.Says), String::npos) << ToUtf8(e.Message());
      EXPECT_EQ(e.Message().rfind(u"تصویر TIFF معتبر نیست: ", 0), 0u);
    }
  }
  // Every truncation of every fixture: a picture or a message, nothing else.
  for (const char* f : {"rgb-none-le.tif", "rgb-lzw-be.tif", "rgb-packbits-be.tif", "rgba-lzw.tif", "palette.tif",
                        "bilevel.tif", "grey4-be.tif", "rgb-lzw-old.tif", "gradient-tiled-lzw.tif",
                        "gradient-rgba-planar-tiled.tif", "checker-tiled-bilevel.tif"}) {
    const std::vector<Byte> b = Fixture(f);
    for (size_t n = 0; n < b.size(); ++n) {
      std::vector<Byte> cut(b.begin(), b.begin() + long(n));
      try {
        DecodeTiff(cut.data(), cut.size());
      } catch (const ETiffError&) {
      }
    }
  }
}

// A 1 by 1 picture whose one tile claims 11585 by 11585 pixels (half a gigabyte): the tile is
// cut to the picture before it is decoded, and the picture's pixel is the tile's first.
TEST(Tiff, ATileLargerThanItsPictureIsCutToIt) {
  for (uint32_t side : {11585u, 300u}) {
    SCOPED_TRACE(side);
    const std::string b = HostilePictures::TiffOfHugeTile(side);
    const TTiffImage img = DecodeTiff(reinterpret_cast<const Byte*>(b.data()), b.size());
    ASSERT_EQ(img.Pixels.width(), 1);
    ASSERT_EQ(img.Pixels.height(), 1);
    EXPECT_EQ(Hex(img.Pixels.pixel(0, 0)), Hex(qRgba(10, 20, 30, 255)));
  }
}

TEST(Tiff, PicturesLoadThroughTheGdiPlusCalls) {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  ULONG_PTR token = 0;
  GdiplusStartupInput in;
  ASSERT_EQ(GdiplusStartup(&token, &in, nullptr), Ok);
  struct TCase {
    const char* File;
    GpPixelFormat Format;
    UINT Width = 8, Height = 6;
  };
  for (const TCase& c :
       {TCase{"rgb-lzw-be.tif", PixelFormat24bppRGB}, TCase{"rgba-lzw.tif", PixelFormat32bppARGB},
        TCase{"bilevel.tif", PixelFormat1bppIndexed}, TCase{"grey8.tif", PixelFormat8bppIndexed},
        TCase{"rgb-lzw-old.tif", PixelFormat24bppRGB}, TCase{"gradient-tiled-lzw.tif", PixelFormat24bppRGB, 37, 21},
        TCase{"gradient-rgba-planar-tiled.tif", PixelFormat32bppARGB, 37, 21}}) {
    SCOPED_TRACE(c.File);
    const std::vector<Byte> b = Fixture(c.File);
    IStream* s = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, true, &s), S_OK);
    s->Write(b.data(), ULONG(b.size()), nullptr);
    s->Seek(0, 0, nullptr);
    GpImage* img = nullptr;
    ASSERT_EQ(GdipLoadImageFromStream(s, &img), Ok);
    UINT w = 0, h = 0;
    GdipGetImageWidth(img, &w);
    GdipGetImageHeight(img, &h);
    EXPECT_EQ(w, c.Width);
    EXPECT_EQ(h, c.Height);
    GUID raw;
    GdipGetImageRawFormat(img, &raw);
    EXPECT_TRUE(raw == ImageFormatTIFF);
    GpPixelFormat f = 0;
    GdipGetImagePixelFormat(img, &f);
    EXPECT_EQ(f, c.Format);
    GdipDisposeImage(img);
    s->Release();
  }
  // A damaged file is an unknown format to the caller.
  std::vector<Byte> b = Fixture("rgb-none-le.tif");
  b.resize(20);
  IStream* s = nullptr;
  CreateStreamOnHGlobal(nullptr, true, &s);
  s->Write(b.data(), ULONG(b.size()), nullptr);
  s->Seek(0, 0, nullptr);
  GpImage* img = nullptr;
  EXPECT_EQ(GdipLoadImageFromStream(s, &img), UnknownImageFormat);
  EXPECT_EQ(img, nullptr);
  s->Release();
  GdiplusShutdown(token);
}

}  // namespace
