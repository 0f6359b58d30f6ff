/*
 * Checks bitmaps by storing, converting, sharing or resizing a picture and then reading single
 * pixels back. Quadrants supplies a picture whose colours are known in advance, while
 * SetBitmapPixels brings in images that need alpha or thousands of colours. Results are read
 * through the canvas, ScanLine or BitmapPixels, and in one test by a separate command-line
 * decoder. Palette and handle follow the current pixel format, so the tests fetch them again after
 * a format change.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <fstream>
#include <set>

#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace GraphicsTestSupport;

namespace {

class BitmapTest : public ::testing::Test {
 protected:
  // Runs before each test body, because the bodies create bitmaps and canvases straight away.
  void SetUp() override { EnsureGraphics(); }

  // Four quadrants: red, lime, blue, white; a black diagonal.
  static std::unique_ptr<TBitmap> Quadrants(Integer W, Integer H) {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->SetSize(W, H);
    TCanvas* c = b->Canvas();
    const TColor colours[] = {clRed, clLime, clBlue, clWhite};
    for (Integer i = 0; i < 4; ++i) {
      c->Brush()->SetColor(colours[i]);
      // Multiplying before the halving makes neighbours share an edge at odd sizes. With W = 37
      // the left column ends at 37 / 2 = 18 and the right one runs from 18 to 37, so no column is
      // left unpainted.
      c->FillRect(Rect(i % 2 * W / 2, i / 2 * H / 2, (i % 2 + 1) * W / 2, (i / 2 + 1) * H / 2));
    }
    c->Pen()->SetColor(clBlack);
    c->MoveTo(0, 0);
    c->LineTo(W, H);
    return b;
  }
};

TEST_F(BitmapTest, BmpRoundTripKeepsPixelsInEveryFormat) {
  struct Case {
    TPixelFormat Format;
    Word Bits;
  };
  const Case cases[] = {{pf1bit, 1}, {pf4bit, 4}, {pf8bit, 8}, {pf24bit, 24}, {pf32bit, 32}};
  for (const Case& c : cases) {
    auto b = Quadrants(37, 21);  // odd width: rows need padding
    b->SetPixelFormat(c.Format);
    TMemoryStream ms;
    b->SaveToStream(&ms);
    const Byte* d = static_cast<const Byte*>(ms.Memory());
    // A BMP file header takes 14 bytes and the basic info header 40, so a stream of 54 bytes or
    // less would hold no pixels. The assertion also guards the fixed offsets read below.
    ASSERT_GT(ms.Size(), 54);
    EXPECT_EQ(d[0], 'B');
    // The bits per pixel are a little-endian word at offset 28: 14 bytes of file header plus 14
    // into the info header.
    EXPECT_EQ(Word(d[28] | d[29] << 8), c.Bits);
    // The file header's size is the stream's.
    EXPECT_EQ(Int64(d[2] | d[3] << 8 | d[4] << 16 | d[5] << 24), ms.Size());

    TBitmap back;
    // Saving has moved the position to the end, so the load needs it back at the file header.
    ms.SetPosition(0);
    back.LoadFromStream(&ms);
    EXPECT_EQ(back.Width(), 37);
    EXPECT_EQ(back.Height(), 21);
    EXPECT_EQ(back.PixelFormat(), c.Format);
    // The loaded pixels are compared with the converted bitmap, not with the colours first drawn,
    // so the loss from reducing to 1 or 4 bits does not count as a round-trip error. The point
    // (10, 6) lies about on the diagonal, as 10 * 21 / 37 is 5.7.
    for (auto [x, y] : {std::pair{2, 15}, {30, 3}, {5, 18}, {30, 18}, {10, 6}})
      EXPECT_EQ(back.Canvas()->Pixels(x, y), b->Canvas()->Pixels(x, y)) << "bits " << c.Bits << " at " << x << "," << y;
    // This holds for pf32bit too: 32 bits per pixel alone must not turn on alpha.
    EXPECT_FALSE(back.AlphaFormat());
    if (c.Format == pf1bit) {
      EXPECT_TRUE(back.Monochrome());
      EXPECT_EQ(back.Canvas()->Pixels(30, 18), clWhite);
      EXPECT_EQ(back.Canvas()->Pixels(2, 15), clBlack);  // blue is dark
    } else {
      EXPECT_EQ(back.Canvas()->Pixels(30, 3), clLime);
    }
  }
}

TEST_F(BitmapTest, AlphaSurvivesBmpAndBlendsWhenDrawn) {
  QImage img(6, 6, QImage::Format_ARGB32);
  // Blue at about half opacity; the image format keeps colour and alpha separate, so blue stays
  // 255.
  img.fill(qRgba(0, 0, 255, 128));
  TBitmap a;
  SetBitmapPixels(a, img);
  EXPECT_EQ(a.PixelFormat(), pf32bit);
  EXPECT_TRUE(a.AlphaFormat());
  TMemoryStream ms;
  a.SaveToStream(&ms);
  ms.SetPosition(0);
  TBitmap back;
  back.LoadFromStream(&ms);
  EXPECT_TRUE(back.AlphaFormat());
  EXPECT_EQ(qAlpha(BitmapPixels(back).pixel(2, 2)), 128);

  auto white = Quadrants(6, 6);
  // The quadrants are painted over, leaving a plain white ground for the blend.
  white->Canvas()->Brush()->SetColor(clWhite);
  white->Canvas()->FillRect(Rect(0, 0, 6, 6));
  white->Canvas()->Draw(0, 0, &back);
  TColor c = white->Canvas()->Pixels(2, 2);
  // White shows through by 1 - 128 / 255, which leaves red at 127; the margin of 2 allows for
  // rounding. Blue is 255 in both picture and ground, so blending cannot change it.
  EXPECT_NEAR(GetRValue(c), 127, 2);
  EXPECT_EQ(GetBValue(c), 255);
}

TEST_F(BitmapTest, FilesReadByAnOutsideDecoder) {
  REQUIRE_TOOLS("identify");
  TestSupport::TempDir dir;
  for (TPixelFormat format : {pf1bit, pf8bit, pf24bit}) {
    auto b = Quadrants(40, 30);
    b->SetPixelFormat(format);
    std::string file = (dir / "out.bmp").string();
    b->SaveToFile(FromUtf8(file));
    std::string info = RunCommand("identify '" + file + "' 2>&1");
    // The spaces on both sides keep a longer number, such as 140x30, from matching.
    EXPECT_NE(info.find(" 40x30 "), std::string::npos) << info;
    // The colour at a point, as the outside decoder sees it.
    std::string px = RunCommand("identify -format '%[pixel:p{30,5}]' '" + file + "' 2>&1");
    // The point (30, 5) is right of column 20 and above row 15, so it is lime. One bit per pixel
    // cannot keep that colour here, so pf1bit is checked by size only.
    if (format != pf1bit) {
      EXPECT_NE(px.find("(0,255,0)"), std::string::npos) << px;
    }
  }
  auto a = Quadrants(8, 8);
  a->SetPixelFormat(pf32bit);
  a->SetAlphaFormat(true);
  std::string file = (dir / "alpha.bmp").string();
  a->SaveToFile(FromUtf8(file));
  EXPECT_NE(RunCommand("identify '" + file + "' 2>&1").find(" 8x8 "), std::string::npos);
}

TEST_F(BitmapTest, EightBitKeepsAtMost256Colours) {
  TBitmap b;
  b.SetPixelFormat(pf24bit);
  b.SetSize(64, 64);
  QImage img(64, 64, QImage::Format_RGB32);
  // Red and green steps of 4 make each (x, y) a different colour and end at 63 * 4 = 252, inside a
  // byte.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) img.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));  // 4096 colours
  SetBitmapPixels(b, img);
  b.SetPixelFormat(pf8bit);
  EXPECT_LE(b.Palette().size(), 256u);
  EXPECT_GE(b.Palette().size(), 200u);
  // The palette size says nothing about the pixels, so the distinct colours they really show are
  // counted as well.
  std::set<QRgb> used;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) used.insert(BitmapPixels(b).pixel(x, y));
  EXPECT_LE(used.size(), 256u);
  // Close to the original: the palette covers the range.
  QRgb c = BitmapPixels(b).pixel(63, 63);
  // The last pixel was (252, 252, 252). A margin of 40 accepts a near palette entry but not a
  // palette that misses the bright end.
  EXPECT_NEAR(qRed(c), 252, 40);
  EXPECT_NEAR(qGreen(c), 252, 40);

  // Few colours stay exact.
  auto q = Quadrants(16, 16);
  q->SetPixelFormat(pf8bit);
  // The table is padded to its full size (writers index all 256 entries); the handle has it.
  EXPECT_EQ(q->Palette().size(), 256u);
  EXPECT_EQ(q->Canvas()->Pixels(12, 3), clLime);
  HPALETTE pal = q->PaletteHandle();
  ASSERT_NE(pal, nullptr);
  // With no buffer the call returns the number of entries instead of copying them.
  EXPECT_EQ(GetPaletteEntries(pal, 0, 0, nullptr), 256u);
  std::vector<PALETTEENTRY> entries(300);
  // Asking for 300 entries from index 250 yields only the 6 that remain, 250 to 255.
  EXPECT_EQ(GetPaletteEntries(pal, 250, 300, entries.data()), 6u);
  // Asking again without a change gives the same handle, not a new one.
  EXPECT_EQ(q->PaletteHandle(), pal);
  q->SetPixelFormat(pf4bit);
  EXPECT_EQ(q->Palette().size(), 16u);
  EXPECT_EQ(q->Canvas()->Pixels(3, 12), clBlue);
  EXPECT_EQ(GetPaletteEntries(q->PaletteHandle(), 0, 0, nullptr), 16u);
  q->SetPixelFormat(pf24bit);
  // A 24-bit pixel holds its colour directly, so no palette is left to hand out.
  EXPECT_EQ(q->PaletteHandle(), nullptr);
}

TEST_F(BitmapTest, FixturesOfOtherWriters) {
  struct Case {
    const char* File;
    TPixelFormat Format;
    Integer W, H;
    std::pair<Integer, Integer> At;
    TColor Colour;
  };
  // Each file is probed at two points. The one in the bottom row of rle8.bmp and pal4.bmp would
  // show rows read in the wrong order, and the lime and yellow in mono.bmp show that a 1-bit file
  // brings its own two colours.
  const Case cases[] = {
      {"rle8.bmp", pf8bit, 16, 8, {2, 2}, clRed},
      {"rle8.bmp", pf8bit, 16, 8, {12, 7}, clBlue},
      {"pal4.bmp", pf4bit, 12, 4, {2, 1}, clLime},
      {"pal4.bmp", pf4bit, 12, 4, {10, 3}, clRed},
      {"mono.bmp", pf1bit, 16, 8, {3, 3}, clLime},
      {"mono.bmp", pf1bit, 16, 8, {12, 3}, clYellow},
  };
  for (const Case& c : cases) {
    TBitmap b;
    b.LoadFromFile(Fixture(c.File));
    EXPECT_EQ(b.PixelFormat(), c.Format) << c.File;
    EXPECT_EQ(b.Width(), c.W) << c.File;
    EXPECT_EQ(b.Height(), c.H) << c.File;
    EXPECT_EQ(b.Canvas()->Pixels(c.At.first, c.At.second), c.Colour) << c.File;
  }
}

TEST_F(BitmapTest, HostileFilesRaiseAndLeaveTheBitmapAlone) {
  const char* files[] = {"truncated.bmp", "huge.bmp",       "zero.bmp",  "negwidth.bmp", "badpalette.bmp",
                         "badbits.bmp",   "rle-noend.bmp", "headeronly.bmp", "empty.bmp", "good.jpg"};
  // The bitmap holds a picture before each load, so a loader that changes it before finding the
  // error is caught by the size and pixel checks at the end of the loop.
  for (const char* f : files) {
    auto b = Quadrants(5, 7);
    try {
      b->LoadFromFile(Fixture(f));
      // This records a failure without leaving the loop, so the remaining files are still tried.
      ADD_FAILURE() << f << " loaded";
    } catch (const EInvalidGraphic& e) {
      // One message serves the whole list; a new way for the load to fail has to raise the same
      // type and text.
      EXPECT_EQ(e.Message(), u"تصویر BMP معتبر نیست") << f;
    }
    EXPECT_EQ(b->Width(), 5) << f;
    EXPECT_EQ(b->Canvas()->Pixels(4, 0), clLime) << f;
  }
  TBitmap b;
  // The area is 10,000,000,000 pixels, more than 32 bits can count. The refused size must not be
  // half applied either, hence the check for an empty bitmap.
  EXPECT_THROW(b.SetSize(100000, 100000), EInvalidGraphic);
  EXPECT_TRUE(b.Empty());
}

TEST_F(BitmapTest, ScanLinesInTheFormatsLayout) {
  for (TPixelFormat f : {pf8bit, pf24bit, pf32bit}) {
    auto b = Quadrants(8, 4);
    b->SetPixelFormat(f);
    auto* row = static_cast<Byte*>(b->ScanLine(1));
    if (f == pf8bit) {
      // Index of blue in the palette.
      Integer blue = -1;
      // White also has full blue, so red must be zero for a match.
      for (size_t i = 0; i < b->Palette().size(); ++i)
        if (b->Palette()[i].rgbBlue == 255 && b->Palette()[i].rgbRed == 0) blue = Integer(i);
      ASSERT_GE(blue, 0);
      row[5] = Byte(blue);
    } else {
      // Pixel 5 of row 1 starts at byte 15 with 3 bytes per pixel and at byte 20 with 4. It lies
      // in the lime quadrant, so green is the byte to find set.
      Integer step = f == pf24bit ? 3 : 4;
      EXPECT_EQ(row[5 * step + 1], 255);  // lime: G of BGR(A)
      row[5 * step] = 255;
      row[5 * step + 1] = 0;
      row[5 * step + 2] = 0;
    }
    // No call announces the write through the row pointer, yet the canvas has to show it.
    EXPECT_EQ(b->Canvas()->Pixels(5, 1), clBlue) << f;
    // Four rows are numbered 0 to 3, so 4 is the first index out of range.
    EXPECT_THROW(b->ScanLine(4), ERangeError);
  }
}

TEST_F(BitmapTest, TransparencyAndHandles) {
  auto b = Quadrants(10, 10);
  EXPECT_EQ(b->TransparentMode(), tmAuto);
  EXPECT_EQ(b->TransparentColor(), clBlue);  // bottom-left pixel
  b->SetTransparentColor(clRed);
  // Setting a colour also switches the mode to fixed; going back to tmAuto drops that colour and
  // reads the corner pixel again.
  EXPECT_EQ(b->TransparentMode(), tmFixed);
  EXPECT_EQ(b->TransparentColor(), clRed);
  b->SetTransparentMode(tmAuto);
  EXPECT_EQ(b->TransparentColor(), clBlue);

  HBITMAP h = b->Handle();
  BITMAP info;
  ASSERT_EQ(GetObject(h, sizeof(info), &info), Integer(sizeof(info)));
  EXPECT_EQ(info.bmWidth, 10);
  b->SetMonochrome(true);
  // The handle is fetched anew because the format has changed since h was taken.
  ASSERT_EQ(GetObject(b->Handle(), sizeof(info), &info), Integer(sizeof(info)));
  EXPECT_EQ(info.bmBitsPixel, 1);

  // Releasing hands the GDI object to the caller, who must delete it. The bitmap goes on with
  // another handle and keeps its size.
  HBITMAP released = b->ReleaseHandle();
  EXPECT_NE(released, b->Handle());
  EXPECT_EQ(b->Width(), 10);
  DeleteObject(released);

  // Resizing keeps what was drawn.
  auto r = Quadrants(10, 10);
  r->SetSize(20, 5);
  EXPECT_EQ(r->Canvas()->Pixels(7, 2), clLime);
  // Column 15 is beyond the old width of 10; the added area reads as white.
  EXPECT_EQ(r->Canvas()->Pixels(15, 2), clWhite);
  r->SetWidth(0);
  EXPECT_TRUE(r->Empty());
}

TEST_F(BitmapTest, StoredFormAndAssign) {
  auto b = Quadrants(12, 6);
  TPicture pic;
  pic.SetGraphic(b.get());
  auto* copy = dynamic_cast<TBitmap*>(pic.Graphic());
  ASSERT_NE(copy, nullptr);
  // The picture keeps a bitmap of its own, so the caller still owns and frees b.
  EXPECT_NE(copy, b.get());
  EXPECT_EQ(copy->Canvas()->Pixels(8, 1), clLime);

  TBitmap other;
  other.Assign(b.get());
  b->Canvas()->SetPixels(8, 1, clBlack);  // copies are independent
  EXPECT_EQ(other.Canvas()->Pixels(8, 1), clLime);
  other.Assign(nullptr);
  EXPECT_TRUE(other.Empty());
}

// A copy shares its source's pixels until one of them writes: whichever way either side
// writes, and whenever it writes, the other keeps what it had.
TEST_F(BitmapTest, CopiesStayIndependentWhoeverWrites) {
  enum class Writer { CopyCanvas, SourceCanvas, SourceRowTakenBefore, CopyRow };
  for (Writer w : {Writer::CopyCanvas, Writer::SourceCanvas, Writer::SourceRowTakenBefore,
                   Writer::CopyRow}) {
    SCOPED_TRACE(int(w));
    QImage img(8, 4, QImage::Format_ARGB32);
    img.fill(qRgba(0, 255, 0, 255));
    TBitmap source;
    SetBitmapPixels(source, img);  // no canvas yet: nothing draws on it
    ASSERT_EQ(source.PixelFormat(), pf32bit);
    QRgb* early = nullptr;
    // A later write through this pointer makes no call into the bitmap, so it cannot trigger a
    // separation then. The copy must already have its own pixels when Assign returns.
    if (w == Writer::SourceRowTakenBefore) early = static_cast<QRgb*>(source.ScanLine(1));
    TBitmap copy;
    copy.Assign(&source);
    switch (w) {
      case Writer::CopyCanvas: copy.Canvas()->SetPixels(2, 1, clRed); break;
      case Writer::SourceCanvas: source.Canvas()->SetPixels(2, 1, clRed); break;
      case Writer::SourceRowTakenBefore: early[2] = qRgba(255, 0, 0, 255); break;
      case Writer::CopyRow: static_cast<QRgb*>(copy.ScanLine(1))[2] = qRgba(255, 0, 0, 255); break;
    }
    // Selects which of the two must show red at (2, 1) and which must still show the opaque green.
    const bool copyWrote = w == Writer::CopyCanvas || w == Writer::CopyRow;
    EXPECT_EQ(qRed(BitmapPixels(copyWrote ? copy : source).pixel(2, 1)), 255);
    EXPECT_EQ(BitmapPixels(copyWrote ? source : copy).pixel(2, 1), qRgba(0, 255, 0, 255));
    // The neighbouring pixel stays green whoever wrote, so separating the two must carry all the
    // pixels over, not just the written one.
    EXPECT_EQ(BitmapPixels(copy).pixel(3, 1), qRgba(0, 255, 0, 255));
  }
}

}  // namespace
