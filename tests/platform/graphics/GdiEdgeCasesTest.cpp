// Metafile nesting, memory DCs, DIB bands, blits with alpha and text with character extra.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>

#include "platform/graphics/internal/GdiInternal.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"

using namespace GraphicsTestSupport;

namespace {

// The null reference DC, file name, frame and description give an in-memory picture whose frame
// comes from what Draw puts in it. Closing ends the recording DC and yields the handle, which the
// caller must free with DeleteEnhMetaFile.
HENHMETAFILE Record(const std::function<void(HDC)>& Draw) {
  HDC rec = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  Draw(rec);
  return CloseEnhMetaFile(rec);
}

// A failed ASSERT returns from this helper only, so the calling test carries on to its own checks.
void Play(TMemDC& M, HENHMETAFILE Mf, TRect R) { ASSERT_TRUE(PlayEnhMetaFile(M.DC, Mf, &R)); }

}  // namespace

TEST(GdiMetafileNesting, PlayingIntoARecordingKeepsTheFit) {
  EnsureApp();
  HENHMETAFILE inner = Record([](HDC dc) {
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 0, 0, 100, 100);
  });
  HENHMETAFILE outer = Record([&](HDC dc) {
    // The target is a tenth of the inner picture's size, so the 100-unit square must shrink to 10
    // units and move to 50..60 by 40..50.
    TRect r(50, 40, 60, 50);
    PlayEnhMetaFile(dc, inner, &r);
  });
  TEnhMetaHeader h;
  ASSERT_TRUE(GetEnhMetaFileHeader(outer, &h));
  // Were the fit lost on the way into the outer recording, the bounds would follow the unscaled
  // square and run to about 100.
  EXPECT_NEAR(h.rclBounds.Left, 50, 1);
  EXPECT_NEAR(h.rclBounds.Right, 60, 1);
  // Played 1:1 (the outer frame is its bounds), the square lands where it was placed.
  TMemDC m(100, 100);
  Play(m, outer, TRect(h.rclBounds.Left, h.rclBounds.Top, h.rclBounds.Right, h.rclBounds.Bottom));
  // The first point is the middle of the placed square. The second would turn black if the inner
  // picture were replayed at its own origin and size.
  EXPECT_EQ(m.At(55, 45), 0u);
  EXPECT_EQ(m.At(5, 5), 0xFFFFFFu);
  // And it survives the stream form.
  std::vector<Byte> bits(GetEnhMetaFileBits(outer, 0, nullptr));
  // The call with a null buffer gave the size, and this one fills the buffer.
  GetEnhMetaFileBits(outer, static_cast<UINT>(bits.size()), bits.data());
  // This makes a separate metafile from the bytes, so it needs its own delete beside inner and
  // outer.
  HENHMETAFILE copy = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
  TMemDC m2(100, 100);
  Play(m2, copy, TRect(h.rclBounds.Left, h.rclBounds.Top, h.rclBounds.Right, h.rclBounds.Bottom));
  EXPECT_EQ(m2.Image(), m.Image());
  for (HENHMETAFILE mf : {inner, outer, copy}) DeleteEnhMetaFile(mf);
}

TEST(GdiMetafileNesting, HostileRestoreLevelStaysInsideThePlayback) {
  EnsureApp();
  // A balanced save and restore is recorded so that the bytes contain a well-formed restore record
  // to edit.
  HENHMETAFILE mf = Record([](HDC dc) {
    SaveDC(dc);
    RestoreDC(dc, -1);
  });
  std::vector<Byte> bits(GetEnhMetaFileBits(mf, 0, nullptr));
  GetEnhMetaFileBits(mf, static_cast<UINT>(bits.size()), bits.data());
  DeleteEnhMetaFile(mf);
  // The restore record: type, one parameter, -1. Made to reach far below its own state.
  const Byte pattern[] = {Byte(EMR_RESTOREDC), 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  auto at = std::search(bits.begin(), bits.end(), std::begin(pattern), std::end(pattern));
  ASSERT_NE(at, bits.end());
  // The parameter follows four bytes of type and four of count, lowest byte first. Changing byte 8
  // alone turns 0xFFFFFFFF (-1) into 0xFFFFFFFD.
  at[8] = 0xFD;  // -3: the state saved before the playback
  HENHMETAFILE hostile = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
  TMemDC m(10, 10);
  // Red goes into the caller's saved state and blue stays current. A playback that popped the
  // caller's state would bring red back.
  SetTextColor(m.DC, RGB(255, 0, 0));
  Integer level = SaveDC(m.DC);
  SetTextColor(m.DC, RGB(0, 0, 255));
  Play(m, hostile, TRect(0, 0, 10, 10));
  EXPECT_EQ(GetTextColor(m.DC), RGB(0, 0, 255));
  // SaveDC returns the new level, so level + 1 shows that the caller's saved state is still on the
  // stack.
  EXPECT_EQ(SaveDC(m.DC), level + 1);
  DeleteEnhMetaFile(hostile);
}

TEST(GdiMetafileRecords, StateCallsAreReplayed) {
  EnsureApp();
  HENHMETAFILE mf = Record([](HDC dc) {
    // The clip starts as 0..10 and is moved to 20..30. The rectangle covers 0..40, so only the
    // replayed clip decides which columns get painted.
    IntersectClipRect(dc, 0, 0, 10, 10);
    OffsetClipRgn(dc, 20, 0);
    SelectObject(dc, GetStockObject(DC_BRUSH));
    SelectObject(dc, GetStockObject(NULL_PEN));
    // The colour is set after the stock brush was selected, so the fill must use the DC's brush
    // colour at drawing time.
    SetDCBrushColor(dc, RGB(255, 0, 0));
    Rectangle(dc, 0, 0, 40, 10);
  });
  TMemDC m(40, 10);
  Play(m, mf, TRect(0, 0, 40, 10));
  EXPECT_EQ(m.At(5, 5), 0xFFFFFFu);      // the clip moved away from here
  EXPECT_EQ(m.At(25, 5), RGB(255, 0, 0));  // to here, and the DC brush is red
  DeleteEnhMetaFile(mf);
}

TEST(GdiMetafileRecords, PicturesKeepTheirAlpha) {
  EnsureApp();
  QImage img(2, 1, QImage::Format_ARGB32);
  img.setPixel(0, 0, qRgba(0, 0, 255, 255));
  img.setPixel(1, 0, qRgba(0, 0, 0, 0));
  // Two pixels stretched over 20 columns give 10 each: opaque blue at 0..9, fully transparent at
  // 10..19. Without alpha the right half would come out black instead of leaving the white page.
  HENHMETAFILE mf = Record([&](HDC dc) { BlendImage(dc, TRect(0, 0, 20, 10), img); });
  TMemDC m(20, 10);
  Play(m, mf, TRect(0, 0, 20, 10));
  EXPECT_EQ(m.At(5, 5), RGB(0, 0, 255));
  EXPECT_EQ(m.At(15, 5), 0xFFFFFFu);
  DeleteEnhMetaFile(mf);
}

TEST(GdiMetafileRecords, MonochromePatternFillTakesTheColoursOfThePlayer) {
  EnsureApp();
  const Word rows[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  // all set: background
  // Bitmap rows are word aligned, so each 8-pixel row takes one Word of the array.
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(bm);
  HENHMETAFILE mf = Record([&](HDC dc) {
    TRect r(0, 0, 8, 8);
    FillRect(dc, &r, brush);
  });
  TMemDC m(8, 8);
  // The green background is set only on the playing DC. A recording that fixed the colours in
  // advance would paint the default white instead.
  SetBkColor(m.DC, RGB(0, 128, 0));
  Play(m, mf, TRect(0, 0, 8, 8));
  EXPECT_EQ(m.At(3, 3), RGB(0, 128, 0));
  DeleteEnhMetaFile(mf);
  DeleteObject(brush);
  DeleteObject(bm);
}

TEST(GdiMemoryDC, ManyNewMemoryDCsShareTheStockBitmap) {
  EnsureApp();
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
  ASSERT_NE(GetCurrentObject(b, OBJ_BITMAP), nullptr);
  EXPECT_EQ(GetCurrentObject(a, OBJ_BITMAP), GetCurrentObject(b, OBJ_BITMAP));
  // Compatible here means compatible with the bitmap selected in b, which is still the monochrome
  // stock one. That is why the depth below is 1.
  HBITMAP cb = CreateCompatibleBitmap(b, 4, 4);
  BITMAP bm;
  GetObject(cb, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HGDIOBJ old = SelectObject(b, cb);
  EXPECT_EQ(old, GetCurrentObject(a, OBJ_BITMAP));
  EXPECT_EQ(SetPixel(b, 1, 1, RGB(0, 0, 0)), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(b, 1, 1), RGB(0, 0, 0));
  // The stock bitmap goes back first, so that cb is no longer selected in a DC when it is deleted.
  SelectObject(b, old);
  DeleteDC(a);
  DeleteDC(b);
  DeleteObject(cb);
}

TEST(GdiDib, SetDIBitsToDeviceReadsOnlyTheGivenLines) {
  EnsureApp();
  // A 2x4 bottom-up DIB of which only lines 1 and 2 (from the bottom) are handed over.
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = 4;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  auto band = std::make_unique<Cardinal[]>(4);  // exactly two rows: a read past them is caught
  // DIB pixels are 0xRRGGBB while RGB() keeps red in the low byte, so 0xFF0000 here is compared
  // with RGB(255, 0, 0) below.
  band[0] = band[1] = 0xFF0000;                 // line 1: red
  band[2] = band[3] = 0x0000FF;                 // line 2: blue
  TMemDC m(2, 4);
  EXPECT_EQ(SetDIBitsToDevice(m.DC, 0, 0, 2, 4, 0, 0, 1, 2, band.get(), &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(m.At(0, 0), 0xFFFFFFu);        // line 3 was not given
  EXPECT_EQ(m.At(0, 1), RGB(0, 0, 255));  // line 2
  EXPECT_EQ(m.At(1, 2), RGB(255, 0, 0));  // line 1
  EXPECT_EQ(m.At(0, 3), 0xFFFFFFu);        // line 0 was not given
}

TEST(GdiDib, StretchDIBitsWithANegativeSourceWidthMirrors) {
  EnsureApp();
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 4;
  bi.bmiHeader.biHeight = -1;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  const Cardinal px[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000};
  TMemDC m(4, 1);
  // The source starts at x = 4 and runs 4 pixels to the left, so column 0 takes px[3] (black),
  // column 1 px[2] (blue), and column 3 px[0] (red).
  StretchDIBits(m.DC, 0, 0, 4, 1, 4, 0, -4, 1, px, &bi, DIB_RGB_COLORS, SRCCOPY);
  EXPECT_EQ(m.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(m.At(1, 0), RGB(0, 0, 255));
  EXPECT_EQ(m.At(2, 0), RGB(0, 255, 0));
  EXPECT_EQ(m.At(3, 0), RGB(255, 0, 0));
}

TEST(GdiTextExtra, DrawnAsWideAsMeasured) {
  EnsureApp();
  HFONT f = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  const String s = u"سلام دنیا این یک متن آزمایشی است و چند کلمه دارد";
  // The negative value checks that the extra can also narrow the text.
  for (Integer extra : {1, 2, -1}) {
    HDC rec = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
    SelectObject(rec, f);
    SetTextCharacterExtra(rec, extra);
    TSize sz;
    GetTextExtentPoint32(rec, s.data(), static_cast<Integer>(s.size()), &sz);
    Integer fit = 0;
    std::vector<Integer> dx(s.size());
    TSize ex;
    GetTextExtentExPoint(rec, s.data(), static_cast<Integer>(s.size()), -1, &fit, dx.data(), &ex);
    EXPECT_EQ(ex.cx, sz.cx);
    // Each dx entry is the running width up to and including that character, so the last must
    // equal the whole extent.
    EXPECT_EQ(dx.back(), sz.cx);
    ExtTextOut(rec, 0, 0, 0, nullptr, s.data(), static_cast<UINT>(s.size()), nullptr);
    SelectObject(rec, GetStockObject(SYSTEM_FONT));
    HENHMETAFILE mf = CloseEnhMetaFile(rec);
    for (const TEnhMetaRecord& r : RecordsOf(mf))
      if (r.iType == EMR_EXTTEXTOUT) {
        // The record's bounds come from the drawing path and sz from the measuring path. If only
        // one of them applied the extra, the widths would differ.
        EXPECT_EQ(r.Bounds.Right - r.Bounds.Left, sz.cx) << extra;
      }
    DeleteEnhMetaFile(mf);
  }
  DeleteObject(f);
}

TEST(GdiTextGlyphs, GlyphIndexesMeasureAsTheirCharacters) {
  EnsureApp();
  HFONT f = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Courier New");
  HDC rec = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  SelectObject(rec, f);
  const String s = u"mono";
  String glyphs;
  // The string now holds glyph numbers instead of characters, which only ETO_GLYPH_INDEX makes
  // ExtTextOut read as such.
  for (Char c : s) glyphs += static_cast<Char>(GetDCTextFont(rec)->GlyphOf(c));
  ExtTextOut(rec, 0, 0, 0, nullptr, s.data(), static_cast<UINT>(s.size()), nullptr);
  ExtTextOut(rec, 0, 30, ETO_GLYPH_INDEX, nullptr, glyphs.data(), static_cast<UINT>(glyphs.size()), nullptr);
  SelectObject(rec, GetStockObject(SYSTEM_FONT));
  HENHMETAFILE mf = CloseEnhMetaFile(rec);
  std::vector<Integer> widths;
  for (const TEnhMetaRecord& r : RecordsOf(mf))
    if (r.iType == EMR_EXTTEXTOUT) widths.push_back(r.Bounds.Right - r.Bounds.Left);
  // Both calls must have been recorded before the two widths are indexed.
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_EQ(widths[0], widths[1]);
  DeleteEnhMetaFile(mf);
  DeleteObject(f);
}

TEST(GdiTextMetrics, OutlineMeasuresAreInLogicalUnits) {
  EnsureApp();
  HFONT f = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  TMemDC plain(10, 10), scaled(10, 10);
  // The extents below take effect only in a mode that allows free scaling, so the mode is set
  // first. One logical unit then spans three pixels.
  SetMapMode(scaled.DC, MM_ANISOTROPIC);
  SetWindowExtEx(scaled.DC, 1, 1, nullptr);
  SetViewportExtEx(scaled.DC, 3, 3, nullptr);
  OUTLINETEXTMETRIC a, b;
  for (auto [dc, m] : {std::pair{plain.DC, &a}, std::pair{scaled.DC, &b}}) {
    SelectObject(dc, f);
    ASSERT_EQ(GetOutlineTextMetrics(dc, sizeof(OUTLINETEXTMETRIC), m), sizeof(OUTLINETEXTMETRIC));
    // The font leaves each DC here, so that it is selected nowhere when it is deleted at the end.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
  }
  // The scaled DC realises the 20-unit font at about 60 pixels. Measures returned in pixels would
  // be some three times those of the plain DC, while one unit of tolerance covers rounding.
  EXPECT_NEAR(b.otmTextMetrics.tmAscent, a.otmTextMetrics.tmAscent, 1);
  EXPECT_NEAR(b.otmAscent, a.otmAscent, 1);
  EXPECT_NEAR(b.otmDescent, a.otmDescent, 1);
  EXPECT_NEAR(b.otmsUnderscorePosition, a.otmsUnderscorePosition, 1);
  EXPECT_NEAR(b.otmrcFontBox.Right, a.otmrcFontBox.Right, 1);
  EXPECT_NEAR(static_cast<double>(b.otmsXHeight), static_cast<double>(a.otmsXHeight), 1);
  DeleteObject(f);
}
