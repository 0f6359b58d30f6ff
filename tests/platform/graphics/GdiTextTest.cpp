/*
 * Checks text output of the GDI layer by drawing short strings and judging the result from
 * outside: the pixels of a memory DC, the records of a metafile, or a PDF read back by a command
 * line tool. The usual path is to create a font, select it into a DC, draw or measure, then read
 * the bitmap through InkOf or Columns, or the text records through RecordsOf. Measured extents and
 * heights are held against what drawing really produced. A font is selected out of its DC before
 * it is deleted, and a recording DC must be closed before its metafile can be read.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <fstream>

#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/text/TextEngine.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace GraphicsTestSupport;

namespace {

// Right-to-left words with a Latin word and two numbers between them, so one line holds runs of
// both directions.
const String Mixed = u"فاکتور شماره 1403 Invoice 12,500 ریال";

// Grows the result by one-pixel rectangles. A blank image gives the empty default QRect, whose top
// and left are 0 and right and bottom are -1. QRect edges are inclusive: right() is the last dark
// column, not the one after it.
QRect InkOf(const QImage& Img, int Threshold = 128) {
  QRect r;
  for (int y = 0; y < Img.height(); ++y)
    for (int x = 0; x < Img.width(); ++x)
      if (qGray(Img.pixel(x, y)) < Threshold) r |= QRect(x, y, 1, 1);
  return r;
}

// Ink per column (count of dark pixels).
std::vector<int> Columns(const QImage& Img) {
  // The counts start at zero, so a column without ink stays 0 and can be tested as false.
  std::vector<int> c(static_cast<size_t>(Img.width()));
  for (int y = 0; y < Img.height(); ++y)
    for (int x = 0; x < Img.width(); ++x)
      if (qGray(Img.pixel(x, y)) < 128) ++c[static_cast<size_t>(x)];
  return c;
}

// Draws the test line the same way on any DC.
void DrawMixedLine(HDC DC, HFONT Font) {
  // The previous font is put back at the end, so the caller may delete Font as soon as this
  // returns.
  HGDIOBJ old = SelectObject(DC, Font);
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, RGB(0, 0, 0));
  // With TA_RIGHT the x passed below is the right end of the line: 470 leaves 10 pixels free on a
  // 480 pixel surface.
  SetTextAlign(DC, TA_RIGHT | TA_TOP);
  ExtTextOut(DC, 470, 10, ETO_RTLREADING, nullptr, Mixed.data(), static_cast<UINT>(Mixed.size()), nullptr);
  SelectObject(DC, old);
}

}  // namespace

TEST(GdiText, OneLineGivesTheSameGlyphsOnBitmapMetafileAndPdf) {
  EnsureApp();
  HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  // 480 x 48 pixels at 96 dpi is 12700 x 1270 hundredths of a millimetre exactly.
  TMemDC direct(480, 48);
  DrawMixedLine(direct.DC, font);

  TRect frame(0, 0, 12700, 1270);
  HDC rec = CreateEnhMetaFile(nullptr, nullptr, &frame, u"line");
  DrawMixedLine(rec, font);
  // Closing ends the recording and turns the DC into a metafile handle; there is nothing to play
  // before that.
  HENHMETAFILE mf = CloseEnhMetaFile(rec);
  ASSERT_NE(mf, nullptr);
  TMemDC replay(480, 48);
  // The target has the size of the recorded frame, so replay runs at scale 1 and the images can be
  // compared for exact equality.
  TRect all(0, 0, 480, 48);
  ASSERT_TRUE(PlayEnhMetaFile(replay.DC, mf, &all));
  Save(direct.Image(), "mixed-line-direct.png");
  Save(replay.Image(), "mixed-line-metafile.png");
  EXPECT_EQ(direct.Image(), replay.Image());

  // The text record carries the text and the box it was drawn in.
  QRect ink = InkOf(direct.Image());
  bool found = false;
  for (const TEnhMetaRecord& r : RecordsOf(mf)) {
    if (r.iType != EMR_EXTTEXTOUT) continue;
    found = true;
    EXPECT_EQ(r.Text, Mixed);
    EXPECT_EQ(r.Bounds.Right, 470);
    EXPECT_EQ(r.Bounds.Top, 10);
    // One-sided checks, because the box spans advances and the full line height while the ink may
    // be smaller.
    EXPECT_LE(r.Bounds.Left, ink.left());
    EXPECT_GE(r.Bounds.Bottom, ink.bottom());
  }
  EXPECT_TRUE(found);

  // The PDF printer at the same resolution, rendered back by an outside tool.
  TestSupport::TempDir tmp;
  std::string pdf = (tmp / "line.pdf").string();
  // The paper is given in millimetres: 127 / 25.4 * 96 = 480 and 12.7 / 25.4 * 96 = 48, the pixel
  // size of the direct bitmap.
  HDC prn = CreatePdfPrinterDC(QString::fromStdString(pdf).toStdU16String(), 127, 12.7, 96);
  DOCINFO di;
  di.lpszDocName = u"line";
  ASSERT_GT(StartDoc(prn, &di), 0);
  ASSERT_GT(StartPage(prn), 0);
  DrawMixedLine(prn, font);
  EndPage(prn);
  // The document has to be ended before the tool opens the file.
  ASSERT_GT(EndDoc(prn), 0);
  DeleteDC(prn);
  std::string png = (tmp / "page").string();
  REQUIRE_TOOLS("pdftoppm");
  // Rendering at 96 dpi gives one image pixel per printer pixel. With -singlefile the tool adds no
  // page number, so the output is the given name plus ".png".
  std::string cmd = "pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + png + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  QImage page(QString::fromStdString(png + ".png"));
  ASSERT_FALSE(page.isNull());
  Save(page, "mixed-line-pdf.png");
  // Fatal on purpose: the column loop below indexes both vectors with the length of the first.
  ASSERT_EQ(page.size(), direct.Image().size());
  QRect pinK = InkOf(page);
  EXPECT_NEAR(pinK.left(), ink.left(), 1);
  EXPECT_NEAR(pinK.right(), ink.right(), 1);
  EXPECT_NEAR(pinK.top(), ink.top(), 1);
  EXPECT_NEAR(pinK.bottom(), ink.bottom(), 1);
  // Column by column the ink lies in the same places (the rasterisers' edges differ a little).
  std::vector<int> a = Columns(direct.Image()), b = Columns(page);
  // Columns inked in both images against columns inked in at least one, as a share above 90
  // percent without fractions. With 200 shared out of 215, 20000 > 19350 passes. Two blank images
  // fail, since 0 > 0 is false.
  int both = 0, either = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    both += a[i] > 0 && b[i] > 0;
    either += a[i] > 0 || b[i] > 0;
  }
  EXPECT_GT(both * 100, either * 90);
  DeleteEnhMetaFile(mf);
  DeleteObject(font);
}

// Asks for the extents twice per string: first without a limit to get the running widths, then
// with half the width, so that the fit can be checked against those widths.
TEST(GdiText, PartialExtentsEndAtTheExtent) {
  TMemDC m(10, 10);
  HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  SelectObject(m.DC, font);
  for (const String& s : {String(u"Invoice 12,500"), Mixed}) {
    std::vector<Integer> dx(s.size());
    TSize size, plain;
    // Starts at an impossible value, so a call that leaves it unwritten is noticed.
    Integer fit = -1;
    // The limit of -1 stands for no limit here, so the whole string must be reported as fitting.
    ASSERT_TRUE(GetTextExtentExPoint(m.DC, s.data(), static_cast<Integer>(s.size()), -1, &fit, dx.data(), &size));
    ASSERT_TRUE(GetTextExtentPoint32(m.DC, s.data(), static_cast<Integer>(s.size()), &plain));
    EXPECT_EQ(fit, static_cast<Integer>(s.size()));
    EXPECT_EQ(dx.back(), size.cx);
    EXPECT_EQ(size, plain);
    // Each entry is the width from the start of the string through that character. Equal
    // neighbours are allowed, as characters of one cluster can share an extent.
    for (size_t i = 1; i < dx.size(); ++i) EXPECT_GE(dx[i], dx[i - 1]);
    // Fit counts the characters whose extent stays inside the limit.
    Integer half = size.cx / 2;
    GetTextExtentExPoint(m.DC, s.data(), static_cast<Integer>(s.size()), half, &fit, nullptr, nullptr);
    // Guards the index fit - 1 below.
    ASSERT_GT(fit, 0);
    // Together with the next check this pins the cut from both sides. Were the widths 5, 9, 14,
    // 20, the limit would be 10 and the fit 2: 9 is within it, 14 is past it.
    EXPECT_LE(dx[static_cast<size_t>(fit) - 1], half);
    if (fit < static_cast<Integer>(s.size())) {
      EXPECT_GT(dx[static_cast<size_t>(fit)], half);
    }
  }
  // A lam-alef ligature is one cluster: no cut inside it.
  String la = u"لا";
  Integer fit = -1;
  std::vector<Integer> dx(2);
  GetTextExtentExPoint(m.DC, la.data(), 2, -1, nullptr, dx.data(), nullptr);
  // The limit is exactly the extent reported for the first character, yet nothing may fit, because
  // counting one would split the ligature.
  GetTextExtentExPoint(m.DC, la.data(), 2, dx[0], &fit, nullptr, nullptr);
  EXPECT_EQ(fit, 0);
  // Puts a stock font in place so that the test's font is no longer selected when it is deleted.
  SelectObject(m.DC, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST(GdiText, MetricsFollowTheMapMode) {
  TMemDC m(10, 10);
  // A negative height asks for the character height without internal leading, which is why the
  // difference checked below is exactly 20.
  HFONT px = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  SelectObject(m.DC, px);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(m.DC, &tm));
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  OUTLINETEXTMETRIC otm;
  // A null buffer asks for the size needed.
  EXPECT_EQ(GetOutlineTextMetrics(m.DC, 0, nullptr), sizeof(OUTLINETEXTMETRIC));
  ASSERT_EQ(GetOutlineTextMetrics(m.DC, sizeof(otm), &otm), sizeof(OUTLINETEXTMETRIC));
  EXPECT_EQ(otm.otmTextMetrics.tmHeight, tm.tmHeight);
  // The range 'A' to 'C' includes both ends, hence three entries, with 'A' in the first.
  Integer w[3];
  ASSERT_TRUE(GetCharWidth32(m.DC, 'A', 'C', w));
  TSize a;
  GetTextExtentPoint32(m.DC, u"A", 1, &a);
  EXPECT_EQ(w[0], a.cx);
  ABC abc[1];
  ASSERT_TRUE(GetCharABCWidths(m.DC, 'W', 'W', abc));
  Integer ww;
  GetCharWidth32(m.DC, 'W', 'W', &ww);
  // A and C are side bearings and may be negative; the cast keeps the sum signed, since B is
  // unsigned.
  EXPECT_NEAR(abc[0].abcA + static_cast<Integer>(abc[0].abcB) + abc[0].abcC, ww, 1);
  // Table 0 with a null buffer returns the byte size of the font data.
  EXPECT_GT(GetFontData(m.DC, 0, 0, nullptr, 0), 1000u);
  Char face[32];
  // The expected count is the five letters of the name, without the closing null.
  EXPECT_EQ(GetTextFace(m.DC, 32, face), 5);
  EXPECT_EQ(String(face), u"Arial");
  // 5 mm characters in tenths of a millimetre: the same font in device pixels (19).
  SetMapMode(m.DC, MM_LOMETRIC);
  HFONT mm = CreateFont(-50, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  SelectObject(m.DC, mm);
  TEXTMETRIC tl;
  GetTextMetrics(m.DC, &tl);
  // Metrics come back in logical units. A 19 pixel font is about 50.3 tenths of a millimetre, and
  // height and leading are rounded apart, hence the tolerance.
  EXPECT_NEAR(tl.tmHeight - tl.tmInternalLeading, 50, 2);
  // The font object itself reports device pixels: 5 / 25.4 * 96 = 18.9, rounded to 19.
  EXPECT_EQ(GetDCTextFont(m.DC)->TextMetric().tmHeight - GetDCTextFont(m.DC)->TextMetric().tmInternalLeading, 19);
  SelectObject(m.DC, GetStockObject(SYSTEM_FONT));
  DeleteObject(px);
  DeleteObject(mm);
}

TEST(GdiText, AdvancesAlignmentAndRotation) {
  TMemDC m(300, 120);
  HFONT font = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  SelectObject(m.DC, font);
  SetBkMode(m.DC, TRANSPARENT);
  // Each character placed by its advance.
  Integer dx[] = {60, 60, 60};
  ExtTextOut(m.DC, 10, 10, 0, nullptr, u"III", 3, dx);
  std::vector<int> cols = Columns(m.Image());
  int groups = 0;
  std::vector<int> starts;
  // A letter starts where an inked column follows a blank one. "I" is a single stem in this face,
  // so each letter gives one run, and the distance between starts is the advance.
  for (size_t x = 1; x < cols.size(); ++x)
    if (cols[x] && !cols[x - 1]) starts.push_back(static_cast<int>(x));
  groups = static_cast<int>(starts.size());
  ASSERT_EQ(groups, 3);
  EXPECT_EQ(starts[1] - starts[0], 60);
  EXPECT_EQ(starts[2] - starts[1], 60);
  // Opaque clipping rectangle: the background is painted, the text cut at its edge.
  TMemDC o(100, 40);
  SelectObject(o.DC, font);
  SetBkColor(o.DC, RGB(255, 255, 0));
  TRect r(0, 0, 40, 30);
  ExtTextOut(o.DC, 5, 2, ETO_OPAQUE | ETO_CLIPPED, &r, u"WWWWW", 5, nullptr);
  // This pixel is inside the rectangle but left of the text, so it shows bare background. The mask
  // drops the alpha byte of the Qt pixel.
  EXPECT_EQ(o.Image().pixel(1, 28) & 0xFFFFFF, 0xFFFF00u);
  // The right side of the rectangle, 40, is itself outside, so 39 is the last column the text may
  // touch. Yellow has a grey value of 215 and does not count as ink.
  EXPECT_LE(InkOf(o.Image(), 100).right(), 39);
  // Escapement turns the line; 90 degrees runs it upwards.
  TMemDC rot(120, 300);
  // Angles are in tenths of a degree, counted anticlockwise: 900 is a quarter turn.
  HFONT up = CreateFont(-24, 0, 900, 900, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  SelectObject(rot.DC, up);
  SetBkMode(rot.DC, TRANSPARENT);
  TextOut(rot.DC, 40, 280, u"Rotated text", 12);
  QRect ink = InkOf(rot.Image());
  Save(rot.Image(), "rotated-text.png");
  EXPECT_GT(ink.height(), 2 * ink.width());
  // The reference point is the top left corner of the unturned text. After the turn the line
  // climbs from y = 280, and its top side faces left, so the glyphs lie to the right of x = 40.
  EXPECT_LE(ink.bottom(), 280);
  EXPECT_GE(ink.left(), 40);
  SelectObject(m.DC, GetStockObject(SYSTEM_FONT));
  SelectObject(o.DC, GetStockObject(SYSTEM_FONT));
  SelectObject(rot.DC, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
  DeleteObject(up);
}

TEST(GdiText, AlignmentOnAMirroredDC) {
  HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  struct Case {
    UINT Align;
    // Logical x, which counts from the right edge of the bitmap under LAYOUT_RTL.
    Integer X;
    bool InkAtRight;  // the ink touches the right end of the bitmap, else the left
  };
  // Left and right change places: TA_LEFT at 0 begins at the right edge of the bitmap, and
  // TA_RIGHT at 300 ends at its left edge. The centre stays at 150.
  for (const Case& c : {Case{TA_LEFT, 0, true}, Case{TA_RIGHT, 300, false}, Case{TA_CENTER, 150, false}}) {
    TMemDC m(300, 40);
    SetLayout(m.DC, LAYOUT_RTL);
    SelectObject(m.DC, font);
    SetTextAlign(m.DC, c.Align);
    TSize ext;
    GetTextExtentPoint32(m.DC, u"Sample", 6, &ext);
    TextOut(m.DC, c.X, 5, u"Sample", 6);
    QRect ink = InkOf(m.Image());
    ASSERT_FALSE(ink.isEmpty());
    // Tested first because the flag says nothing useful for centred text.
    if (c.Align == TA_CENTER) {
      EXPECT_NEAR(ink.center().x(), 150, 3);
    } else if (c.InkAtRight) {
      EXPECT_GE(ink.right(), 300 - 3);
      // The extent includes side bearings that carry no ink, so the far end is matched within 3
      // pixels.
      EXPECT_NEAR(ink.left(), 300 - ext.cx, 3);
    } else {
      EXPECT_LE(ink.left(), 3);
      EXPECT_NEAR(ink.right(), ext.cx, 3);
    }
    // The glyphs themselves are not mirrored: the same ink as on a plain DC.
    TMemDC plain(300, 40);
    SelectObject(plain.DC, font);
    TextOut(plain.DC, 0, 5, u"Sample", 6);
    QRect pink = InkOf(plain.Image());
    // Cropping both images to their ink takes the position out of the comparison; what is left
    // must match pixel for pixel.
    EXPECT_EQ(plain.Image().copy(pink), m.Image().copy(ink));
    SelectObject(plain.DC, GetStockObject(SYSTEM_FONT));
    SelectObject(m.DC, GetStockObject(SYSTEM_FONT));
  }
  DeleteObject(font);
}

TEST(GdiDrawText, CalcRectBreaksIntoTheLinesItThenDraws) {
  EnsureApp();
  HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  const String text = u"این یک متن طولانی است که باید در چند خط شکسته شود و 123 Latin words too";
  HDC rec = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  SelectObject(rec, font);
  // Starts with no height, so the measuring call has to move the bottom itself; the width of 150
  // is the limit for wrapping.
  TRect r(10, 10, 160, 10);
  UINT fmt = DT_WORDBREAK | DT_RTLREADING | DT_RIGHT | DT_NOPREFIX;
  Integer h = DrawText(rec, text.data(), -1, &r, fmt | DT_CALCRECT);
  TEXTMETRIC tm;
  GetTextMetrics(rec, &tm);
  ASSERT_GT(h, tm.tmHeight);
  // The height is a whole number of lines, which lets the line count be derived by division.
  EXPECT_EQ(h % tm.tmHeight, 0);
  EXPECT_EQ(r.Height(), h);
  EXPECT_LE(r.Width(), 150);
  Integer lines = h / tm.tmHeight;
  // Draws into the rectangle the measuring call left behind; the same breaks and the same height
  // must come out of it.
  EXPECT_EQ(DrawText(rec, text.data(), -1, &r, fmt), h);
  SelectObject(rec, GetStockObject(SYSTEM_FONT));
  HENHMETAFILE mf = CloseEnhMetaFile(rec);
  std::vector<String> drawn;
  for (const TEnhMetaRecord& x : RecordsOf(mf))
    if (x.iType == EMR_EXTTEXTOUT) {
      drawn.push_back(x.Text);
      EXPECT_LE(x.Bounds.Right, r.Right);
      EXPECT_GE(x.Bounds.Left, r.Left);
    }
  // One text record per line, so the record count must equal the measured line count.
  ASSERT_EQ(static_cast<Integer>(drawn.size()), lines);
  String joined;
  // The space at a break is not part of either line. Putting one back between the pieces must give
  // the original text, which shows that no word was lost, repeated or reordered.
  for (const String& s : drawn) joined += (joined.empty() ? u"" : u" ") + s;
  EXPECT_EQ(joined, text);
  // Drawn for real, the ink stays inside the rectangle.
  TMemDC m(200, 200);
  SelectObject(m.DC, font);
  SetBkMode(m.DC, TRANSPARENT);
  DrawText(m.DC, text.data(), -1, &r, fmt);
  QRect ink = InkOf(m.Image());
  EXPECT_GE(ink.left(), r.Left);
  EXPECT_LT(ink.right(), r.Right);
  EXPECT_LT(ink.bottom(), r.Bottom);
  Save(m.Image(), "drawtext-wrap.png");
  SelectObject(m.DC, GetStockObject(SYSTEM_FONT));
  DeleteEnhMetaFile(mf);
  DeleteObject(font);
}

// Wrapping shapes the paragraph once and each line it settles on once; those lines are then
// measured and drawn from the shaping cache, also by a second call.
TEST(GdiDrawText, WrappedLinesAreShapedOnce) {
  EnsureApp();
  HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  // Neither format below has DT_NOPREFIX, so the & is treated as a prefix mark and the cache must
  // also work for text with one removed.
  const String text = u"این یک متن طولانی است که باید در چند خط شکسته شود و &123 Latin words too، "
                      u"با شماره ۱۲۳٬۴۵۶ و یک خط دیگر برای آزمودن";
  TMemDC m(200, 300);
  SelectObject(m.DC, font);
  SetBkMode(m.DC, TRANSPARENT);
  TEXTMETRIC tm;
  GetTextMetrics(m.DC, &tm);
  for (UINT fmt : {UINT(DT_WORDBREAK | DT_RTLREADING | DT_RIGHT), UINT(DT_WORDBREAK | DT_CENTER)}) {
    SCOPED_TRACE(fmt);
    // The exact miss count below depends on starting each format with an empty cache and fresh
    // counters.
    ClearShapeCache();
    TRect r(10, 10, 170, 290);
    const Integer h = DrawText(m.DC, text.data(), -1, &r, fmt | DT_CALCRECT);
    const Integer lines = h / tm.tmHeight;
    ASSERT_GE(lines, 4);
    const TShapeCacheStats measured = ShapeCacheStats();
    // The paragraph, then each line it keeps (the one word longer lines it refuses are only
    // measured).
    EXPECT_EQ(measured.Misses, static_cast<uint64_t>(1 + lines));
    // Measuring changed the rectangle; drawing must wrap within the same width of 160 as before.
    r = TRect(10, 10, 170, 290);
    EXPECT_EQ(DrawText(m.DC, text.data(), -1, &r, fmt), h);
    const TShapeCacheStats drawn = ShapeCacheStats();
    // No new misses but more hits: the second call found its shaped text in the cache.
    EXPECT_EQ(drawn.Misses, measured.Misses);
    EXPECT_GT(drawn.Hits, measured.Hits);
  }
  SelectObject(m.DC, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST(GdiDrawText, FlagsShapeTheOutput) {
  EnsureApp();
  HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  struct Case {
    const char16_t* Text;
    UINT Format;
    const char16_t* Drawn;
    bool Underline;
  };
  // A doubled & draws one without an underline, and DT_HIDEPREFIX drops the mark and the line with
  // it. The tab runs to column 8, so after "a" it becomes 7 spaces.
  const Case cases[] = {
      {u"&File", DT_SINGLELINE, u"File", true},
      {u"&File", DT_SINGLELINE | DT_NOPREFIX, u"&File", false},
      {u"Save && Close", DT_SINGLELINE, u"Save & Close", false},
      {u"&File", DT_SINGLELINE | DT_HIDEPREFIX, u"File", false},
      {u"a\tb", DT_SINGLELINE | DT_EXPANDTABS, u"a       b", false},
  };
  for (const Case& c : cases) {
    HDC rec = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
    SelectObject(rec, font);
    TRect r(0, 0, 300, 40);
    DrawText(rec, c.Text, -1, &r, c.Format);
    SelectObject(rec, GetStockObject(SYSTEM_FONT));
    HENHMETAFILE mf = CloseEnhMetaFile(rec);
    String drawn;
    bool underline = false;
    for (const TEnhMetaRecord& x : RecordsOf(mf)) {
      if (x.iType == EMR_EXTTEXTOUT) drawn = x.Text;
      // The prefix underline is recorded as a filled rectangle, so such a record tells whether it
      // was drawn.
      if (x.iType == EMR_FILLRECT) underline = true;
    }
    EXPECT_EQ(drawn, String(c.Text == nullptr ? u"" : c.Drawn));
    EXPECT_EQ(underline, c.Underline) << String(c.Text).size();
    DeleteEnhMetaFile(mf);
  }
  // Ellipses keep the line inside the rectangle.
  for (UINT ell : {DT_END_ELLIPSIS, DT_WORD_ELLIPSIS, DT_PATH_ELLIPSIS}) {
    const String path = u"C:\\Invoices\\2024\\March\\customer-invoice-final.inv";
    HDC rec = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
    SelectObject(rec, font);
    TRect r(0, 0, 200, 30);
    DrawText(rec, path.data(), -1, &r, DT_SINGLELINE | ell | DT_NOPREFIX);
    SelectObject(rec, GetStockObject(SYSTEM_FONT));
    HENHMETAFILE mf = CloseEnhMetaFile(rec);
    String drawn;
    for (const TEnhMetaRecord& x : RecordsOf(mf))
      if (x.iType == EMR_EXTTEXTOUT) drawn = x.Text;
    // Measured with the same font on another DC.
    HDC probe = CreateCompatibleDC(nullptr);
    SelectObject(probe, font);
    TSize ext;
    GetTextExtentPoint32(probe, drawn.data(), static_cast<Integer>(drawn.size()), &ext);
    EXPECT_NE(drawn.find(u"..."), String::npos) << ell;
    EXPECT_LE(ext.cx, 200) << ell;
    if (ell == DT_PATH_ELLIPSIS) {
      // 27 is the length of the last path component with its backslash, which DT_PATH_ELLIPSIS
      // must keep whole. The check also stops the unsigned subtraction below from wrapping.
      ASSERT_GE(drawn.size(), 27u);
      EXPECT_EQ(drawn.substr(drawn.size() - 27), u"\\customer-invoice-final.inv");
    }
    SelectObject(probe, GetStockObject(SYSTEM_FONT));
    DeleteDC(probe);
    DeleteEnhMetaFile(mf);
  }
  // Vertical centring of a single line.
  TMemDC m(100, 100);
  SelectObject(m.DC, font);
  TRect r(0, 0, 100, 100);
  DrawText(m.DC, u"Mid", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  QRect ink = InkOf(m.Image());
  // The line box is centred, not the ink in it, so the ink may sit a few pixels off 50.
  EXPECT_NEAR(ink.center().y(), 50, 4);
  EXPECT_NEAR(ink.center().x(), 50, 3);
  SelectObject(m.DC, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST(GdiText, GlyphIndexesDrawTheSameAsCharacters) {
  HFONT font = CreateFont(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
  TMemDC chars(120, 40), glyphs(120, 40);
  SelectObject(chars.DC, font);
  SelectObject(glyphs.DC, font);
  TextOut(chars.DC, 5, 5, u"Ab", 2);
  const TTextFont* f = GetDCTextFont(glyphs.DC);
  // Glyph numbers belong to one face, so they are taken from the font selected in the DC that
  // draws them.
  Char ids[2] = {static_cast<Char>(f->GlyphOf(U'A')), static_cast<Char>(f->GlyphOf(U'b'))};
  // Glyph 0 is the face's missing-character shape, so a zero would mean that the letter was not
  // found.
  ASSERT_NE(ids[0], 0);
  ExtTextOut(glyphs.DC, 5, 5, ETO_GLYPH_INDEX, nullptr, ids, 2, nullptr);
  EXPECT_EQ(chars.Image(), glyphs.Image());
  SelectObject(chars.DC, GetStockObject(SYSTEM_FONT));
  SelectObject(glyphs.DC, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST(GdiDrawText, CalcRectOfSeveralLinesAndTheCurrentPosition) {
  TMemDC m(300, 200);
  HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  SelectObject(m.DC, font);
  TEXTMETRIC tm;
  GetTextMetrics(m.DC, &tm);
  // Deliberately too small: without DT_WORDBREAK the measuring call sets the right and bottom
  // sides to the text and leaves the top left corner alone.
  TRect r(10, 20, 11, 21);
  // "\r\n" counts as one break and a lone "\n" as another, giving three lines.
  EXPECT_EQ(DrawText(m.DC, u"one\r\ntwo lines\nthree", -1, &r, DT_CALCRECT), 3 * tm.tmHeight);
  TSize wide;
  GetTextExtentPoint32(m.DC, u"two lines", 9, &wide);
  EXPECT_EQ(r, TRect(10, 20, 10 + wide.cx, 20 + 3 * tm.tmHeight));
  // Nothing was drawn while measuring.
  EXPECT_TRUE(InkOf(m.Image()).isEmpty());
  // TA_UPDATECP: the text starts at the current position and moves it.
  SetTextAlign(m.DC, TA_UPDATECP);
  MoveToEx(m.DC, 50, 100, nullptr);
  // The coordinates passed here are ignored in this mode; the text starts at 50, 100, and the
  // position then moves right by its width.
  TextOut(m.DC, 0, 0, u"ab", 2);
  TSize ab;
  GetTextExtentPoint32(m.DC, u"ab", 2, &ab);
  TPoint cp;
  GetCurrentPositionEx(m.DC, &cp);
  EXPECT_EQ(cp, TPoint(50 + ab.cx, 100));
  EXPECT_GE(InkOf(m.Image()).left(), 50);
  SelectObject(m.DC, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

// The PDF printer embeds the faces it draws with, so readers find the text in the file.
TEST(GdiText, PdfPrinterTextCanBeReadBack) {
  EnsureApp();
  REQUIRE_TOOLS("pdffonts", "pdftotext");
  TestSupport::TempDir tmp;
  const std::string pdf = (tmp / "text.pdf").string();
  HDC prn = CreatePdfPrinterDC(QString::fromStdString(pdf).toStdU16String(), 127, 12.7, 96);
  DOCINFO di;
  di.lpszDocName = u"text";
  ASSERT_GT(StartDoc(prn, &di), 0);
  ASSERT_GT(StartPage(prn), 0);
  for (const char16_t* face : {u"Tahoma", u"Arial"}) {
    HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, face);
    HGDIOBJ old = SelectObject(prn, font);
    // The face name is part of the text, so each font's line can be searched for separately.
    const String s = String(face) + u" Invoice 12,500";
    // The lines are 20 pixels apart, the height of the font, so they do not fall on each other.
    ExtTextOut(prn, 10, face[0] == u'T' ? 5 : 25, 0, nullptr, s.data(), UINT(s.size()), nullptr);
    SelectObject(prn, old);
    // The font goes away while the page is still open, so the printer must be able to finish the
    // file without this handle.
    DeleteObject(font);
  }
  EndPage(prn);
  ASSERT_GT(EndDoc(prn), 0);
  DeleteDC(prn);
  const std::string txt = (tmp / "text.txt").string();
  const std::string cmd = "pdftotext '" + pdf + "' '" + txt + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(txt);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A search rather than a full comparison, since the tool adds line breaks of its own.
  EXPECT_NE(all.find("Tahoma Invoice 12,500"), std::string::npos) << all;
  EXPECT_NE(all.find("Arial Invoice 12,500"), std::string::npos) << all;
}

// Small Persian text keeps the dots above its letters. Between two kashidas, be, te, the and nun
// take their medial forms, one tooth: ink above the top of the dotless-above be is the others' dots.
TEST(GdiText, SmallPersianTextShowsItsDotsAbove) {
  EnsureGraphics();
  const String skeleton = u"ـبـ", dotted[] = {u"ـتـ", u"ـثـ", u"ـنـ"};
  for (int height : {-11, -13, -16}) {
    SCOPED_TRACE("height " + std::to_string(height));
    // Declared before the DCs of this pass, so it is destroyed after them.
    TGdiHandle<HFONT> font(CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma"));
    auto draw = [&](const String& Text) {
      auto m = std::make_unique<TMemDC>(60, 30);
      {
        // The inner block ends the selection before the DC is returned, so the font is not left
        // selected in a bitmap that the caller keeps.
        TSelectObject selected(m->DC, font);
        SetBkMode(m->DC, TRANSPARENT);
        SetTextColor(m->DC, RGB(0, 0, 0));
        TextOut(m->DC, 10, 5, Text.data(), static_cast<int>(Text.size()));
      }
      return m;
    };
    const auto plain = draw(skeleton);
    // The dot of be lies below the letter, so its topmost ink is the tooth itself.
    const int top = InkOf(plain->Image()).top();
    // With 0 there would be no rows above to search. A blank bitmap also gives 0 and stops here.
    ASSERT_GT(top, 0);
    for (const String& text : dotted) {
      const auto m = draw(text);
      // The loop variable refers into the array, so the pointer difference is its index: the
      // second text at height -11 is saved as "gdi-text-dots-above11-1.png".
      Save(m->Image(), "gdi-text-dots-above" + std::to_string(-height) + "-" + std::to_string(&text - dotted) + ".png");
      const QImage& img = m->Image();
      int dark = 0;
      for (int y = 0; y < top; ++y)
        for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 128;
      // Plainly dark, not a faint grey smear across two pixel rows.
      EXPECT_GE(dark, 1) << ToUtf8(text);
    }
  }
}
