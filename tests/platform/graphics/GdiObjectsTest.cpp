/*
 * Creates GDI fonts, pens, brushes, bitmaps and regions, reads them back through the query calls
 * and compares the answers with what was asked for, then checks that invalid requests give null or
 * an error value. Variable-sized descriptions are read in two steps: a call with a null buffer
 * gives the size, and a second call fills the buffer. Other tests cover rectangle arithmetic,
 * palette matching and the state of handles after deletion, including from a second thread. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <future>
#include <thread>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "tests/support/TestSupport.h"

TEST(GdiObjects, FontDescriptionRoundTrips) {
  LOGFONT lf;
  lf.lfHeight = -13;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  lf.lfUnderline = 1;
  lf.lfStrikeOut = 1;
  lf.lfCharSet = ARABIC_CHARSET;
  // Angles are in tenths of a degree, so 900 is a quarter turn.
  lf.lfEscapement = 900;
  lf.lfOrientation = 900;
  SetLogFontFaceName(lf, u"B Nazanin");
  HFONT f = CreateFontIndirect(&lf);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(GetObjectType(f), OBJ_FONT);
  LOGFONT back;
  EXPECT_EQ(GetObject(f, 0, nullptr), static_cast<Integer>(sizeof(LOGFONT)));
  ASSERT_EQ(GetObject(f, sizeof(back), &back), static_cast<Integer>(sizeof(LOGFONT)));
  // The whole structure is compared byte for byte, so the unused tail of the face name has to
  // survive as well as the fields set above.
  EXPECT_EQ(std::memcmp(&lf, &back, sizeof(LOGFONT)), 0);
  EXPECT_EQ(LogFontFaceName(back), u"B Nazanin");
  DeleteObject(f);
  // Face names are cut to 31 characters.
  SetLogFontFaceName(lf, String(40, u'x'));
  EXPECT_EQ(LogFontFaceName(lf).size(), 31u);
}

TEST(GdiObjects, PensDescribeThemselves) {
  HPEN p = CreatePen(PS_DASHDOT, 3, RGB(1, 2, 3));
  LOGPEN lp;
  ASSERT_EQ(GetObject(p, sizeof(lp), &lp), static_cast<Integer>(sizeof(LOGPEN)));
  EXPECT_EQ(lp.lopnStyle, PS_DASHDOT);
  EXPECT_EQ(lp.lopnWidth.X, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  DeleteObject(p);

  LOGBRUSH lb{BS_SOLID, RGB(9, 8, 7), 0};
  DWORD style[] = {5, 3, 1};
  HPEN e = ExtCreatePen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 4, &lb, 3, style);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(GetObjectType(e), OBJ_EXTPEN);
  // The size depends on the number of dash entries, so it has to be asked for before the buffer is
  // made.
  Integer need = GetObject(e, 0, nullptr);
  std::vector<Byte> buf(static_cast<size_t>(need));
  ASSERT_EQ(GetObject(e, need, buf.data()), need);
  const auto* x = reinterpret_cast<const EXTLOGPEN*>(buf.data());
  EXPECT_EQ(x->elpPenStyle, PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_SQUARE | PS_JOIN_MITER);
  EXPECT_EQ(x->elpWidth, 4u);
  EXPECT_EQ(x->elpColor, RGB(9, 8, 7));
  ASSERT_EQ(x->elpNumEntries, 3u);
  EXPECT_EQ(x->elpStyleEntry[0], 5u);
  // EXTLOGPEN declares a single style entry and the rest follow it in the buffer. The third one is
  // therefore reached from the byte offset of the array; the lengths were 5, 3, 1, so index 2
  // holds 1.
  EXPECT_EQ(reinterpret_cast<const DWORD*>(buf.data() + offsetof(EXTLOGPEN, elpStyleEntry))[2], 1u);
  DeleteObject(e);

  // What GDI refuses: cosmetic pens wider than one, caps on cosmetic pens, a user style without
  // entries, entries without PS_USERSTYLE.
  struct Bad {
    DWORD Style, Width, Count;
  };
  // The cases follow the order of the comment above. Only the last passes the dash array; the
  // others have a count of zero and pass null.
  for (const Bad& b : {Bad{PS_COSMETIC | PS_SOLID, 3, 0}, Bad{PS_COSMETIC | PS_ENDCAP_FLAT, 1, 0},
                       Bad{PS_GEOMETRIC | PS_USERSTYLE, 2, 0}, Bad{PS_GEOMETRIC | PS_DASH, 2, 3}})
    EXPECT_EQ(ExtCreatePen(b.Style, b.Width, &lb, b.Count, b.Count ? style : nullptr), nullptr) << b.Style;
}

TEST(GdiObjects, BrushesDescribeThemselves) {
  struct Case {
    HBRUSH Brush;
    UINT Style;
    COLORREF Color;
    UInt64 Hatch;
  };
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, nullptr);
  const Case cases[] = {
      {CreateSolidBrush(RGB(4, 5, 6)), BS_SOLID, RGB(4, 5, 6), 0},
      {CreateHatchBrush(HS_BDIAGONAL, RGB(1, 1, 1)), BS_HATCHED, RGB(1, 1, 1), HS_BDIAGONAL},
      {CreatePatternBrush(pattern), BS_PATTERN, 0, reinterpret_cast<uintptr_t>(static_cast<HGDIOBJ>(pattern))},
  };
  for (const Case& c : cases) {
    LOGBRUSH lb;
    ASSERT_EQ(GetObject(c.Brush, sizeof(lb), &lb), static_cast<Integer>(sizeof(LOGBRUSH)));
    EXPECT_EQ(lb.lbStyle, c.Style);
    EXPECT_EQ(lb.lbColor, c.Color);
    EXPECT_EQ(lb.lbHatch, c.Hatch);
    DeleteObject(c.Brush);
  }
  // The pattern brush reports this handle in lbHatch, so the bitmap is deleted only after the
  // brushes have been checked.
  DeleteObject(pattern);
  // Hatch styles run from 0 to 5, which makes 6 the first invalid one.
  EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);
  EXPECT_EQ(CreatePatternBrush(nullptr), nullptr);
  LOGBRUSH stock;
  GetObject(GetStockObject(NULL_BRUSH), sizeof(stock), &stock);
  EXPECT_EQ(stock.lbStyle, BS_NULL);
  GetObject(GetSysColorBrush(COLOR_BTNFACE), sizeof(stock), &stock);
  EXPECT_EQ(stock.lbColor, GetSysColor(COLOR_BTNFACE));
}

TEST(GdiObjects, BitmapsKeepTheirFormat) {
  const Byte bits[] = {0xA0, 0x00, 0x50, 0x00};  // 4 x 2 monochrome, rows padded to 16 bits
  HBITMAP b = CreateBitmap(4, 2, 1, 1, bits);
  BITMAP bm;
  ASSERT_EQ(GetObject(b, sizeof(bm), &bm), static_cast<Integer>(sizeof(BITMAP)));
  EXPECT_EQ(bm.bmWidth, 4);
  EXPECT_EQ(bm.bmHeight, 2);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // Four pixels at one bit each need half a byte, and rounding up to 16 bits gives 2.
  EXPECT_EQ(bm.bmWidthBytes, 2);
  // Read back as a 1-bit DIB (bottom-up: the second row first).
  std::vector<Byte> info(sizeof(BITMAPINFO) + sizeof(RGBQUAD));
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader = BITMAPINFOHEADER();
  bi->bmiHeader.biBitCount = 1;
  // Without a pixel buffer the call completes the header, which the next call then uses. DIB rows
  // are padded to 32 bits, so two rows take 8 bytes and the second starts at out[4].
  ASSERT_EQ(GetDIBits(nullptr, b, 0, 2, nullptr, bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(bi->bmiHeader.biSizeImage, 8u);
  Byte out[8] = {};
  ASSERT_EQ(GetDIBits(nullptr, b, 0, 2, out, bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(out[0], 0x50);
  EXPECT_EQ(out[4], 0xA0);
  DeleteObject(b);
  EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 1, 3, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(-1, 4, 1, 32, nullptr), nullptr);
  BITMAPINFO top{};
  top.bmiHeader.biWidth = 3;
  // A negative height makes the section top-down, so the second row in memory is also the second
  // row of the picture.
  top.bmiHeader.biHeight = -2;
  top.bmiHeader.biBitCount = 32;
  void* px = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &top, DIB_RGB_COLORS, &px, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  ASSERT_NE(px, nullptr);
  // A row is 3 pixels of 4 bytes, so the second row starts at byte 12. Pixels are stored blue,
  // green, red, which puts red at offset 2.
  static_cast<Byte*>(px)[4 * 3 + 2] = 0xFF;  // second row, first pixel red
  DIBSECTION ds;
  ASSERT_EQ(GetObject(dib, sizeof(ds), &ds), static_cast<Integer>(sizeof(DIBSECTION)));
  EXPECT_EQ(ds.dsBm.bmBits, px);
  DeleteObject(dib);
}

TEST(GdiRegions, CombineAndQuery) {
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 5, 15, 15);
  // CombineRgn writes into an existing region, so the destination is created first, empty.
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    Integer Mode;
    Integer Kind;
    TRect Box;
    TPoint In, Out;
  };
  // Right and bottom edges are exclusive. For RGN_OR the point (12, 2) lies in the bounding box
  // but in neither square, which is why the result is complex. RGN_COPY ignores the second square,
  // and (10, 10) is just outside the first.
  const Case cases[] = {
      {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
      {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
      {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {2, 2}, {7, 7}},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 2}, {7, 7}},
      {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {9, 9}, {10, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CombineRgn(d, a, b, c.Mode), c.Kind) << c.Mode;
    TRect box;
    EXPECT_EQ(GetRgnBox(d, &box), c.Kind);
    EXPECT_EQ(box, c.Box) << c.Mode;
    EXPECT_TRUE(PtInRegion(d, c.In.X, c.In.Y)) << c.Mode;
    EXPECT_FALSE(PtInRegion(d, c.Out.X, c.Out.Y)) << c.Mode;
  }
  EXPECT_EQ(CombineRgn(d, a, b, 9), RGN_ERROR);
  EXPECT_EQ(OffsetRgn(a, 100, 0), SIMPLEREGION);
  // The shifted square covers x 100 to 109, so this one-pixel rectangle at x 105 lies inside it.
  TRect r(105, 5, 106, 6);
  EXPECT_TRUE(RectInRegion(a, &r));
  CombineRgn(d, a, nullptr, RGN_COPY);
  EXPECT_TRUE(EqualRgn(a, d));
  EXPECT_FALSE(EqualRgn(a, b));
  CombineRgn(d, a, a, RGN_DIFF);
  TRect box;
  EXPECT_EQ(GetRgnBox(d, &box), NULLREGION);
  HRGN e = CreateEllipticRgn(0, 0, 20, 20);
  EXPECT_TRUE(PtInRegion(e, 10, 10));
  // (1, 1) is in the bounding square but about 12.7 from the centre, beyond the radius of 10.
  EXPECT_FALSE(PtInRegion(e, 1, 1));
  // A pentagram: its middle is outside with alternate filling and inside with winding.
  TPoint star[] = {{50, 0}, {80, 90}, {0, 35}, {100, 35}, {20, 90}};
  HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE);
  HRGN wind = CreatePolygonRgn(star, 5, WINDING);
  EXPECT_FALSE(PtInRegion(alt, 50, 50));
  EXPECT_TRUE(PtInRegion(wind, 50, 50));
  EXPECT_FALSE(GetRegionRects(wind).empty());
  for (HRGN h : {a, b, d, e, alt, wind}) EXPECT_TRUE(DeleteObject(h));
  EXPECT_EQ(CombineRgn(a, b, d, RGN_OR), RGN_ERROR);  // deleted handles
}

TEST(GdiRects, HelpersFollowTheExclusiveRightEdge) {
  TRect a(0, 0, 10, 10), b(5, 5, 20, 20), r;
  EXPECT_TRUE(IntersectRect(&r, &a, &b));
  EXPECT_EQ(r, TRect(5, 5, 10, 10));
  EXPECT_TRUE(UnionRect(&r, &a, &b));
  EXPECT_EQ(r, TRect(0, 0, 20, 20));
  // The two rectangles share only the line x = 10, which belongs to the second one. They do not
  // intersect, and the result is cleared.
  TRect c(10, 0, 20, 10);
  EXPECT_FALSE(IntersectRect(&r, &a, &c));
  EXPECT_EQ(r, TRect());
  EXPECT_TRUE(PtInRect(&a, TPoint(9, 9)));
  EXPECT_FALSE(PtInRect(&a, TPoint(10, 9)));
  // The cut spans the full width, so what remains is still one rectangle.
  TRect cut(0, 0, 10, 4);
  EXPECT_TRUE(SubtractRect(&r, &a, &cut));
  EXPECT_EQ(r, TRect(0, 4, 10, 10));
  EXPECT_EQ(Bounds(1, 2, 3, 4), TRect(1, 2, 4, 6));
  // 720 / 96 is 7.5, which rounds away from zero in both signs. A zero divisor gives -1.
  EXPECT_EQ(MulDiv(10, 72, 96), 8);
  EXPECT_EQ(MulDiv(-10, 72, 96), -8);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

// GetDIBits and the BMP writer pick the same palette entry for a colour not in the palette (a
// plain distance picks red for black here, the weighted one blue).
TEST(GdiObjects, GetDIBitsMapsColoursAsTheBmpWriter) {
  // RGBQUAD lists blue first. The plain squared distances from black are 8100 for blue 90 and 6400
  // for red 80, so blue can win only when it weighs less than red.
  const std::vector<RGBQUAD> pal = {RGBQUAD{90, 0, 0, 0}, RGBQUAD{0, 0, 80, 0}};  // blue, red
  const Byte black[4] = {0, 0, 0, 0};
  HBITMAP b = CreateBitmap(1, 1, 1, 32, black);
  std::vector<Byte> info(sizeof(BITMAPINFO) + sizeof(RGBQUAD));
  auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
  bi->bmiHeader = BITMAPINFOHEADER();
  bi->bmiHeader.biWidth = 1;
  bi->bmiHeader.biHeight = 1;
  bi->bmiHeader.biBitCount = 8;
  bi->bmiHeader.biClrUsed = 2;
  bi->bmiColors[0] = pal[0];
  bi->bmiColors[1] = pal[1];
  // The filler differs from both palette indices, so a pixel that was not written cannot pass as a
  // match.
  Byte out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  ASSERT_EQ(GetDIBits(nullptr, b, 0, 1, out, bi, DIB_RGB_COLORS), 1);
  DeleteObject(b);

  QImage img(1, 1, QImage::Format_RGB32);
  img.fill(Qt::black);
  std::vector<Byte> bmp = EncodeBmp(img, 8, pal);
  ASSERT_GE(bmp.size(), 14u);
  // Bytes 10 to 13 of a BMP hold the offset of the pixel data, lowest byte first.
  size_t offBits = bmp[10] | bmp[11] << 8 | bmp[12] << 16 | size_t(bmp[13]) << 24;
  ASSERT_LT(offBits, bmp.size());
  EXPECT_EQ(bmp[offBits], 0);
  EXPECT_EQ(out[0], bmp[offBits]);
}

// Handles are checked without a lock once a thread has met them: freeing one is seen at once,
// by this thread and by others.
TEST(GdiObjects, FreedHandlesAreKnownFreedAtOnce) {
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HDC dc = CreateCompatibleDC(nullptr);
  // These calls let this thread meet the handles while they are alive, so the checks after
  // deletion run on handles it already knows.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(GetObjectType(font), OBJ_FONT);
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
    EXPECT_GT(SaveDC(dc), 0);
  }
  // Another thread that met the font before it was freed.
  std::promise<void> freed;
  std::promise<DWORD> before;
  // Starts as the wrong answer, so the test passes only if the thread really reads 0.
  DWORD after = OBJ_FONT;
  // The order is fixed by two promises: the thread reads the font, this thread deletes it, then
  // the thread reads again. The future is moved into the lambda because it cannot be copied.
  std::thread other([&, freedNow = freed.get_future()]() mutable {
    before.set_value(GetObjectType(font));
    freedNow.wait();
    after = GetObjectType(font);
  });
  // Waiting here keeps the delete from overtaking the thread's first look at the font.
  EXPECT_EQ(before.get_future().get(), OBJ_FONT);
  ASSERT_TRUE(DeleteObject(font));
  ASSERT_TRUE(DeleteDC(dc));
  freed.set_value();
  // The join has to come before reading the plain variable that the thread writes.
  other.join();
  EXPECT_EQ(after, 0u);
  EXPECT_EQ(GetObjectType(font), 0u);
  EXPECT_EQ(SaveDC(dc), 0);
  // Freeing the font and the DC leaves the brush handle valid.
  EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
  DeleteObject(brush);
}
