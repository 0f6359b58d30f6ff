// Source raster operations and stretch modes on devices with and without pixels, the screen
// information DC, DIB usage flags and the ANSI text calls.
#include <gtest/gtest.h>

#include <QPixmap>
#include <cstdlib>

#include "platform/classes/Streams.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/DcQt.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/TestSupport.h"

using namespace GraphicsTestSupport;

namespace {

constexpr DWORD DottedFrameRop = 0x00B8074A;  // brush where the source is 0, destination where 1

// A monochrome bitmap, white, with the given pixels black.
HBITMAP MonoBitmap(Integer W, Integer H, const std::vector<QPoint>& Black) {
  HBITMAP b = CreateBitmap(W, H, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, b);
  PatBlt(dc, 0, 0, W, H, WHITENESS);
  for (const QPoint& p : Black) SetPixel(dc, p.x(), p.y(), RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteDC(dc);
  return b;
}

// A dotted square outline (every other pixel of the edge black).
HBITMAP DottedFrame(Integer Size) {
  std::vector<QPoint> dots;
  for (int i = 0; i < Size; i += 2) dots.insert(dots.end(), {{i, 0}, {i, Size - 1}, {0, i}, {Size - 1, i}});
  return MonoBitmap(Size, Size, dots);
}

// Draws Bitmap on Dst at (X, Y) with Rop.
void Blit(HDC Dst, Integer X, Integer Y, HBITMAP Bitmap, DWORD Rop) {
  BITMAP bm;
  GetObject(Bitmap, sizeof(bm), &bm);
  HDC src = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(src, Bitmap);
  BitBlt(Dst, X, Y, bm.bmWidth, bm.bmHeight, src, 0, 0, Rop);
  SelectObject(src, old);
  DeleteDC(src);
}

// An icon's pair: the mask black over the opaque square (Inner), the colour black around it.
struct TIconPair {
  HBITMAP Mask, Colour;
};
TIconPair IconPair(Integer Size, QRect Inner, COLORREF Fill) {
  std::vector<QPoint> opaque;
  for (int y = Inner.top(); y <= Inner.bottom(); ++y)
    for (int x = Inner.left(); x <= Inner.right(); ++x) opaque.push_back({x, y});
  HBITMAP colour = CreateBitmap(Size, Size, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, colour);
  HBRUSH b = CreateSolidBrush(Fill);
  TRect r(Inner.left(), Inner.top(), Inner.right() + 1, Inner.bottom() + 1);
  FillRect(dc, &r, b);
  DeleteObject(b);
  SelectObject(dc, old);
  DeleteDC(dc);
  return {MonoBitmap(Size, Size, opaque), colour};
}

void FillWith(HDC DC, const TRect& R, COLORREF C) {
  HBRUSH b = CreateSolidBrush(C);
  FillRect(DC, &R, b);
  DeleteObject(b);
}

}  // namespace

// Printers and PDF keep no pixels: masks and the dotted-frame operation must still leave the
// page under them visible rather than paint an opaque block.
TEST(GdiSourceRops, MasksLeaveThePageVisibleOnThePdfPrinter) {
  EnsureApp();
  REQUIRE_TOOLS("pdftoppm");
  TestSupport::TempDir tmp;
  std::string pdf = (tmp / "rops.pdf").string();
  HDC prn = CreatePdfPrinterDC(QString::fromStdString(pdf).toStdU16String(), 100, 50, 96);
  DOCINFO di;
  di.lpszDocName = u"rops";
  ASSERT_GT(StartDoc(prn, &di), 0);
  ASSERT_GT(StartPage(prn), 0);
  FillWith(prn, TRect(0, 0, 300, 150), RGB(0, 0, 255));
  HBITMAP frame = DottedFrame(40);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ oldBrush = SelectObject(prn, red);
  Blit(prn, 40, 40, frame, DottedFrameRop);
  SelectObject(prn, oldBrush);
  TIconPair icon = IconPair(40, QRect(10, 10, 20, 20), RGB(0, 160, 0));
  Blit(prn, 120, 40, icon.Mask, SRCAND);
  Blit(prn, 120, 40, icon.Colour, SRCINVERT);
  ASSERT_GT(EndPage(prn), 0);
  ASSERT_GT(EndDoc(prn), 0);
  DeleteDC(prn);
  for (HGDIOBJ o : {HGDIOBJ(frame), HGDIOBJ(red), HGDIOBJ(icon.Mask), HGDIOBJ(icon.Colour)}) DeleteObject(o);

  std::string png = (tmp / "page").string();
  ASSERT_EQ(std::system(("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + png + "'").c_str()), 0);
  QImage page(QString::fromStdString(png + ".png"));
  ASSERT_FALSE(page.isNull());
  Save(page, "source-rops-pdf.png");
  auto isBlue = [&](int x, int y) {
    QRgb c = page.pixel(x, y);
    return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
  };
  // Dotted frame: the inside and the gaps between dots show the page, the dots the brush.
  EXPECT_TRUE(isBlue(60, 60));
  EXPECT_TRUE(isBlue(41, 40));
  // (The renderer smooths single pixels of an image with alpha a little.)
  EXPECT_GT(qRed(page.pixel(40, 40)), 90);
  EXPECT_GT(qRed(page.pixel(40, 40)), qBlue(page.pixel(40, 40)));
  // Icon: the page around the opaque square, the colour inside it.
  EXPECT_TRUE(isBlue(122, 42));
  EXPECT_TRUE(isBlue(155, 75));
  QRgb inside = page.pixel(140, 60);
  EXPECT_GT(qGreen(inside), 120);
  EXPECT_LT(qRed(inside), 60);
  EXPECT_LT(qBlue(inside), 60);
}

// A window painter without an image behind it (a pixmap) gets the same pixels as a bitmap for
// the mask operations, whose results do not depend on reading the destination back.
TEST(GdiSourceRops, PixmapPainterMatchesBitmapForMaskOperations) {
  EnsureApp();
  HBITMAP mask = MonoBitmap(8, 8, {{0, 0}, {1, 1}, {2, 2}, {3, 5}, {7, 7}, {6, 0}});
  for (DWORD rop : {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, DottedFrameRop}) {
    SCOPED_TRACE(rop);
    TMemDC bitmap(8, 8);
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::white);
    HDC window = CreatePaintDeviceDC(&pixmap, TDcKind::Window);
    ASSERT_NE(window, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(200, 30, 40));
    for (HDC dc : {bitmap.DC, window}) {
      FillWith(dc, TRect(0, 0, 4, 8), RGB(10, 120, 230));
      HGDIOBJ old = SelectObject(dc, brush);
      Blit(dc, 0, 0, mask, rop);
      SelectObject(dc, old);
    }
    DeleteDC(window);
    DeleteObject(brush);
    QImage seen = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(seen.pixel(x, y) & 0xFFFFFF, bitmap.Image().pixel(x, y) & 0xFFFFFF) << x << "," << y;
  }
  DeleteObject(mask);
}

// A metafile whose few records each cover the picture (a preview's logo) costs a window's paint
// no more than it costs a bitmap: both draw it at the pixels its work allows and stretch it, so
// the window shows what the bitmap shows.
TEST(GdiMetafileWork, AWindowDrawsACostlyMetafileAsABitmapDoes) {
  EnsureApp();
  struct TCase {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"400 triangles in one record.emf", HostilePictures::PolyPolygonOfFrameTriangles(400)},
      {"400 triangles in one record.wmf", HostilePictures::WmfPolyPolygonOfFrameTriangles(400)},
      {"300 pixels stretched.emf", HostilePictures::PixelStretchedOften(300)},
      {"150 glyphs.emf", HostilePictures::GlyphsOfHugeFont(150)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream s;
    s.WriteBuffer(c.Bytes.data(), Int64(c.Bytes.size()));
    s.SetPosition(0);
    TMetafile mf;
    mf.LoadFromStream(&s);
    const TRect r(0, 0, 600, 600);
    TMemDC bitmap(600, 600);
    FillWith(bitmap.DC, r, RGB(255, 255, 255));
    ASSERT_TRUE(PlayEnhMetaFile(bitmap.DC, mf.Handle(), &r));
    QPixmap pixmap(600, 600);
    pixmap.fill(Qt::white);
    HDC window = CreatePaintDeviceDC(&pixmap, TDcKind::Window);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(PlayEnhMetaFile(window, mf.Handle(), &r));
    DeleteDC(window);
    const QImage seen = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    int differ = 0, inked = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 600; ++x) {
        differ += (seen.pixel(x, y) & 0xFFFFFF) != (bitmap.Image().pixel(x, y) & 0xFFFFFF);
        inked += (seen.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
      }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(inked, 1000);
  }
}

// Shrinking a monochrome picture merges pixels as the stretch mode says.
TEST(GdiStretchModes, ShrinkingMonochromeFollowsTheMode) {
  EnsureApp();
  // Two rows of four: one black pixel in the left half, the right half white.
  HBITMAP src = MonoBitmap(4, 2, {{1, 0}});
  struct Case {
    Integer Mode;
    int Left;  // 0 black, 255 white, -1 grey, -2 black or white
  };
  for (const Case& c : {Case{BLACKONWHITE, 0}, Case{WHITEONBLACK, 255}, Case{COLORONCOLOR, -2}, Case{HALFTONE, -1}}) {
    SCOPED_TRACE(c.Mode);
    TMemDC dst(2, 1);
    SetStretchBltMode(dst.DC, c.Mode);
    HDC s = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(s, src);
    ASSERT_TRUE(StretchBlt(dst.DC, 0, 0, 2, 1, s, 0, 0, 4, 2, SRCCOPY));
    SelectObject(s, old);
    DeleteDC(s);
    int left = qRed(dst.Image().pixel(0, 0));
    if (c.Left >= 0) {
      EXPECT_EQ(left, c.Left);
    } else if (c.Left == -1) {
      EXPECT_GT(left, 0);
      EXPECT_LT(left, 255);
    } else {
      EXPECT_TRUE(left == 0 || left == 255) << left;
    }
    EXPECT_EQ(dst.At(1, 0), RGB(255, 255, 255));
  }
  DeleteObject(src);
}

TEST(GdiCanvas, FloodFillRaisesOnDevicesWithoutPixels) {
  EnsureGraphics();
  HDC mf = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  {
    TCanvas canvas;
    canvas.SetHandle(mf);
    EXPECT_THROW(canvas.FloodFill(1, 1, clBlack, fsSurface), EInvalidOperation);
    canvas.SetHandle(nullptr);
  }
  DeleteEnhMetaFile(CloseEnhMetaFile(mf));
}

TEST(GdiScreenDc, GivesScreenInformationAndMeasuresText) {
  EnsureApp();
  HDC screen = GetScreenDC();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
  HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  HGDIOBJ old = SelectObject(screen, font);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(screen, &tm));
  EXPECT_GE(tm.tmHeight, 16);
  TSize size;
  ASSERT_TRUE(GetTextExtentPoint32(screen, u"سلام", 4, &size));
  EXPECT_GT(size.cx, 0);
  SelectObject(screen, old);
  DeleteObject(font);
  // Only screen DCs are released this way; another DC stays alive.
  TMemDC mem(1, 1);
  EXPECT_EQ(ReleaseScreenDC(mem.DC), 0);
  EXPECT_EQ(GetDeviceCaps(mem.DC, BITSPIXEL), 32);
  EXPECT_EQ(ReleaseScreenDC(screen), 1);
  EXPECT_EQ(ReleaseScreenDC(screen), 0);
}

TEST(GdiDibs, PaletteUsageIsIgnoredAboveEightBits) {
  EnsureApp();
  struct Case {
    WORD Bits;
    Integer Lines;
  };
  for (const Case& c : {Case{24, 2}, Case{32, 2}, Case{8, 0}}) {
    SCOPED_TRACE(c.Bits);
    std::vector<Byte> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader = BITMAPINFOHEADER();
    bi->bmiHeader.biWidth = 2;
    bi->bmiHeader.biHeight = 2;
    bi->bmiHeader.biBitCount = c.Bits;
    std::vector<Byte> bits(static_cast<size_t>(DibRowBytes(2, c.Bits)) * 2, 0);
    for (int row = 0; row < 2 && c.Bits > 8; ++row)
      for (int x = 0; x < 2; ++x) bits[static_cast<size_t>(row * DibRowBytes(2, c.Bits) + x * c.Bits / 8 + 2)] = 255;
    TMemDC dst(2, 2);
    EXPECT_EQ(StretchDIBits(dst.DC, 0, 0, 2, 2, 0, 0, 2, 2, bits.data(), bi, DIB_PAL_COLORS, SRCCOPY), c.Lines);
    if (c.Lines) {
      EXPECT_EQ(dst.At(0, 0), RGB(255, 0, 0));
    }
  }
}

TEST(GdiDibs, NullInfoIsRefused) {
  EnsureApp();
  TMemDC mem(2, 2);
  std::vector<Byte> bits(16, 0);
  for (UINT usage : {UINT(DIB_RGB_COLORS), UINT(DIB_PAL_COLORS)}) {
    SCOPED_TRACE(usage);
    EXPECT_EQ(GetDIBits(mem.DC, mem.Bitmap, 0, 2, bits.data(), nullptr, usage), 0);
    EXPECT_EQ(GetDIBits(mem.DC, mem.Bitmap, 0, 2, nullptr, nullptr, usage), 0);
    EXPECT_EQ(SetDIBits(mem.DC, mem.Bitmap, 0, 2, bits.data(), nullptr, usage), 0);
  }
}

TEST(GdiDibs, RowBytesOfVeryWideRows) {
  static_assert(DibRowBytes(3, 24) == 12);
  static_assert(DibRowBytes(1 << 27, 32) == 1 << 29);  // the bit count no longer fits an Integer
  static_assert(DibRowBytes(0x7FFFFFFF, 32) == 0);     // the row itself does not
  static_assert(DibRowBytes(-1, 32) == 0);
}

TEST(GdiText, AnsiCallsReadTheSystemCodePage) {
  EnsureApp();
  // "ال" in Windows-1256.
  const char ansi[] = "\xC7\xE1";
  const Char wide[] = u"\u0627\u0644";
  TMemDC mem(10, 10);
  HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  HGDIOBJ old = SelectObject(mem.DC, font);
  Integer dxA[2] = {}, dxW[2] = {}, fitA = 0, fitW = 0;
  TSize a, w;
  ASSERT_TRUE(GetTextExtentExPointA(mem.DC, ansi, 2, 1000, &fitA, dxA, &a));
  ASSERT_TRUE(GetTextExtentExPoint(mem.DC, wide, 2, 1000, &fitW, dxW, &w));
  EXPECT_EQ(a, w);
  EXPECT_EQ(fitA, fitW);
  EXPECT_EQ(dxA[1], dxW[1]);
  OUTLINETEXTMETRICA otm;
  EXPECT_GT(GetOutlineTextMetricsA(mem.DC, sizeof(otm), &otm), 0u);
  SelectObject(mem.DC, old);
  DeleteObject(font);

  HDC rec = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(ExtTextOutA(rec, 0, 0, 0, nullptr, ansi, 2, nullptr));
  HENHMETAFILE mf = CloseEnhMetaFile(rec);
  bool found = false;
  for (const TEnhMetaRecord& r : RecordsOf(mf))
    if (r.iType == EMR_EXTTEXTOUTA) found = found || r.Text == wide;
  EXPECT_TRUE(found);
  DeleteEnhMetaFile(mf);
}

// Symbol fonts keep the bullet where Unicode has the middle dot.
TEST(GdiText, SymbolFaceDrawsTheMiddleDotAsABullet) {
  EnsureApp();
  struct Case {
    const Char* Face;
    const Char* Recorded;
  };
  for (const Case& c : {Case{u"Symbol", u"\u2022 a"}, Case{u"symbol", u"\u2022 a"}, Case{u"Tahoma", u"\u00B7 a"}}) {
    SCOPED_TRACE(ToUtf8(c.Face));
    HDC rec = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
    HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, c.Face);
    HGDIOBJ old = SelectObject(rec, font);
    ASSERT_TRUE(TextOut(rec, 0, 0, u"\u00B7 a", 3));
    TSize dot, bullet;
    GetTextExtentPoint32(rec, u"\u00B7", 1, &dot);
    GetTextExtentPoint32(rec, c.Recorded, 1, &bullet);
    EXPECT_EQ(dot, bullet);
    SelectObject(rec, old);
    DeleteObject(font);
    HENHMETAFILE mf = CloseEnhMetaFile(rec);
    bool found = false;
    for (const TEnhMetaRecord& r : RecordsOf(mf))
      if (r.iType == EMR_EXTTEXTOUTW) found = found || r.Text == c.Recorded;
    EXPECT_TRUE(found);
    DeleteEnhMetaFile(mf);
  }
}

TEST(GdiPalettes, CreateSelectAndRead) {
  EnsureApp();
  std::vector<Byte> buf(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  auto* e = reinterpret_cast<PALETTEENTRY*>(buf.data() + offsetof(LOGPALETTE, palPalEntry));
  e[0] = {255, 0, 0, 0};
  e[1] = {0, 255, 0, 0};
  e[2] = {0, 0, 255, 0};
  HPALETTE pal = CreatePalette(lp);
  ASSERT_NE(pal, nullptr);
  EXPECT_EQ(GetObjectType(pal), OBJ_PAL);
  WORD count = 0;
  EXPECT_EQ(GetObject(pal, sizeof(count), &count), static_cast<Integer>(sizeof(WORD)));
  EXPECT_EQ(count, 3);
  PALETTEENTRY got[3];
  EXPECT_EQ(GetPaletteEntries(pal, 1, 5, got), 2u);
  EXPECT_EQ(got[1].peBlue, 255);
  EXPECT_EQ(GetPaletteEntries(pal, 3, 1, got), 0u);
  lp->palNumEntries = 0;
  EXPECT_EQ(CreatePalette(lp), nullptr);

  TMemDC mem(2, 2);
  HPALETTE old = SelectPalette(mem.DC, pal, false);
  EXPECT_EQ(GetObjectType(old), OBJ_PAL);
  EXPECT_EQ(RealizePalette(mem.DC), 0u);  // true colour: nothing to map
  EXPECT_EQ(GetCurrentObject(mem.DC, OBJ_PAL), pal);
  EXPECT_EQ(SelectPalette(mem.DC, old, false), pal);
  EXPECT_EQ(SelectPalette(mem.DC, nullptr, false), nullptr);
  EXPECT_TRUE(DeleteObject(pal));
}

TEST(GdiIcons, DrawPartsAndRoundTripThroughIconInfo) {
  EnsureApp();
  // Left half opaque red, right half transparent.
  QImage pic(4, 2, QImage::Format_ARGB32);
  pic.fill(Qt::transparent);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) pic.setPixel(x, y, qRgba(255, 0, 0, 255));
  HICON icon = CreateIconFromImage(pic);
  ASSERT_NE(icon, nullptr);
  struct Case {
    UINT Flags;
    COLORREF Left, Right;
  };
  const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255), black = 0;
  for (const Case& c : {Case{DI_NORMAL, red, white}, Case{DI_MASK, black, white}, Case{DI_IMAGE, red, black}}) {
    SCOPED_TRACE(c.Flags);
    TMemDC dst(4, 2);
    ASSERT_TRUE(DrawIconEx(dst.DC, 0, 0, icon, 0, 0, 0, nullptr, c.Flags));
    EXPECT_EQ(dst.At(1, 1), c.Left);
    EXPECT_EQ(dst.At(3, 0), c.Right);
  }
  // GetIconInfo gives a monochrome mask and a colour bitmap that make the same icon again.
  ICONINFO info;
  ASSERT_TRUE(GetIconInfo(icon, &info));
  BITMAP bm;
  ASSERT_GT(GetObject(info.hbmMask, sizeof(bm), &bm), 0);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidth, 4);
  HICON again = CreateIconIndirect(&info);
  ASSERT_NE(again, nullptr);
  TMemDC dst(8, 4);
  ASSERT_TRUE(DrawIconEx(dst.DC, 0, 0, again, 8, 4, 0, nullptr, DI_NORMAL));  // stretched
  EXPECT_EQ(dst.At(2, 3), red);
  EXPECT_EQ(dst.At(6, 0), white);
  DeleteObject(info.hbmMask);
  DeleteObject(info.hbmColor);
  EXPECT_TRUE(DestroyIcon(again));
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIconEx(dst.DC, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
}

// A 32-bit colour bitmap whose alpha is zero everywhere is drawn through its mask; one with
// alpha is blended, and reports failure where nothing could be drawn.
TEST(GdiIcons, ColourAlphaIsUsedOnlyWhenPresent) {
  EnsureApp();
  HBITMAP mask = MonoBitmap(2, 1, {{0, 0}, {1, 0}});  // opaque
  for (int alpha : {0, 255}) {
    SCOPED_TRACE(alpha);
    QImage pic(2, 1, QImage::Format_ARGB32);
    pic.fill(qRgba(255, 0, 0, alpha));
    HBITMAP colour = CreateBitmapFromImage(pic);
    ICONINFO info;
    info.hbmMask = mask;
    info.hbmColor = colour;
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    TMemDC dst(2, 1);
    ASSERT_TRUE(DrawIconEx(dst.DC, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(dst.At(1, 0), RGB(255, 0, 0));
    HDC bare = CreateCompatibleDC(nullptr);
    const bool drawn = DrawIconEx(bare, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    EXPECT_EQ(drawn, StretchBlt(bare, 0, 0, 2, 1, dst.DC, 0, 0, 2, 1, SRCCOPY));
    DeleteDC(bare);
    EXPECT_TRUE(DestroyIcon(icon));
    DeleteObject(colour);
  }
  DeleteObject(mask);
}

TEST(GdiIcons, MonochromeIconFromADoubleHeightMask) {
  EnsureApp();
  // AND rows on top (column 0 opaque), XOR rows below (column 0 black, column 1 inverts).
  HBITMAP mask = MonoBitmap(2, 2, {{0, 0}, {0, 1}});
  ICONINFO info;
  info.hbmMask = mask;
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  TMemDC dst(2, 1);
  FillWith(dst.DC, TRect(0, 0, 2, 1), RGB(0, 0, 255));
  ASSERT_TRUE(DrawIcon(dst.DC, 0, 0, icon));
  EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(dst.At(1, 0), RGB(255, 255, 0));  // inverted blue
  DestroyIcon(icon);
  DeleteObject(mask);
}

TEST(GdiDibs, GetDibOfBitmapsDrawsBack) {
  EnsureApp();
  struct Case {
    Integer BitCount;
    WORD DibBits;
  };
  for (const Case& c : {Case{1, 1}, Case{32, 24}}) {
    SCOPED_TRACE(c.BitCount);
    HBITMAP b = CreateBitmap(5, 3, 1, static_cast<UINT>(c.BitCount), nullptr);
    {
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, b);
      PatBlt(dc, 0, 0, 5, 3, WHITENESS);
      SetPixel(dc, 1, 2, RGB(0, 0, 0));
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    Cardinal infoSize = 0, imageSize = 0;
    GetDIBSizes(b, infoSize, imageSize);
    EXPECT_EQ(infoSize, sizeof(BITMAPINFOHEADER) + (c.DibBits == 1 ? 8u : 0u));
    EXPECT_EQ(imageSize, static_cast<Cardinal>(DibRowBytes(5, c.DibBits) * 3));
    std::vector<Byte> info(infoSize), bits(imageSize);
    ASSERT_TRUE(GetDIB(b, nullptr, info.data(), bits.data()));
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    EXPECT_EQ(bi->bmiHeader.biBitCount, c.DibBits);
    TMemDC dst(5, 3);
    EXPECT_EQ(StretchDIBits(dst.DC, 0, 0, 5, 3, 0, 0, 5, 3, bits.data(), bi, DIB_RGB_COLORS, SRCCOPY), 3);
    EXPECT_EQ(dst.At(1, 2), RGB(0, 0, 0));
    EXPECT_EQ(dst.At(2, 2), RGB(255, 255, 255));
    DeleteObject(b);
  }
  Cardinal infoSize = 1, imageSize = 1;
  GetDIBSizes(nullptr, infoSize, imageSize);
  EXPECT_EQ(infoSize + imageSize, 0u);
  EXPECT_EQ(LoadBitmap(nullptr, u"NO_SUCH_BITMAP"), nullptr);
}
