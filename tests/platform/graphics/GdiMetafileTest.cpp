/*
 * Records one fixed drawing into an enhanced metafile and checks the result by its records, its
 * pixels and its bytes. Scene is the shared drawing, RecordScene puts it between opening and
 * closing a recording DC, and BitsOf turns the resulting handle into bytes that can be compared. A
 * recording DC yields a metafile handle only when it is closed, so all drawing has to come before
 * CloseEnhMetaFile. The tests share no state: they make their own metafiles and delete them again.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <random>

#include "platform/classes/Streams.h"
#include "platform/graphics/Gdi.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace GraphicsTestSupport;

namespace {

// A drawing that exercises state, objects, clipping, shapes, blits and text.
void Scene(HDC DC) {
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 180));
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 140, 0));
  HBRUSH solid = CreateSolidBrush(RGB(250, 200, 0));
  HFONT font = CreateFont(-18, 0, 0, 0, FW_BOLD, 0, 1, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  SaveDC(DC);
  SelectObject(DC, pen);
  SelectObject(DC, hatch);
  Rectangle(DC, 10, 10, 110, 70);
  SelectObject(DC, solid);
  Ellipse(DC, 120, 10, 230, 70);
  TPoint tri[] = {{250, 70}, {290, 10}, {330, 70}};
  Polygon(DC, tri, 3);
  IntersectClipRect(DC, 10, 80, 200, 110);
  // The band is larger than the clip on all four sides, so paint lands only on x 10 to 199 and y
  // 80 to 109. A replay that lost the clip would colour more than direct drawing does.
  TRect band(0, 75, 400, 115);
  FillRect(DC, &band, solid);
  // A null region removes the clip. Without this the PatBlt at x 210 would fall wholly outside the
  // clip, which ends at x 200.
  SelectClipRgn(DC, nullptr);
  PatBlt(DC, 210, 80, 40, 30, DSTINVERT);
  SelectObject(DC, font);
  SetTextColor(DC, RGB(120, 0, 0));
  SetBkMode(DC, TRANSPARENT);
  TextOut(DC, 260, 85, u"سلام 42", 7);
  MoveToEx(DC, 10, 130, nullptr);
  LineTo(DC, 390, 130);
  // -1 undoes the latest SaveDC, so the DC lets go of the pen, brush and font before they are
  // deleted below.
  RestoreDC(DC, -1);
  DeleteObject(pen);
  DeleteObject(hatch);
  DeleteObject(solid);
  DeleteObject(font);
}

HENHMETAFILE RecordScene() {
  // 400 x 144 pixels at 96 dpi is 10583.3 x 3810 hundredths of a millimetre: use 384 wide.
  TRect frame(0, 0, 10160, 3810);  // 384 x 144 pixels
  // One pixel at 96 dpi is 2540 / 96 hundredths of a millimetre, so 384 and 144 pixels come out
  // whole and a replay into 384 x 144 needs no scaling. With no file name the metafile stays in
  // memory. The caller must delete the returned handle.
  HDC rec = CreateEnhMetaFile(nullptr, nullptr, &frame, u"scene");
  Scene(rec);
  return CloseEnhMetaFile(rec);
}

std::vector<Byte> BitsOf(HENHMETAFILE Mf) {
  // With a null buffer the call only reports the size, which sets the length of the vector for the
  // second call.
  std::vector<Byte> b(GetEnhMetaFileBits(Mf, 0, nullptr));
  EXPECT_EQ(GetEnhMetaFileBits(Mf, static_cast<UINT>(b.size()), b.data()), b.size());
  return b;
}

}  // namespace

TEST(GdiMetafile, RecordsEnumerateInOrder) {
  EnsureApp();
  HENHMETAFILE mf = RecordScene();
  ASSERT_NE(mf, nullptr);
  std::vector<TEmrType> types;
  for (const auto& r : RecordsOf(mf)) types.push_back(r.iType);
  // Creating and deleting objects leaves no record. Each SelectObject is recorded by the kind of
  // object, and TextOut appears as EMR_EXTTEXTOUT.
  const std::vector<TEmrType> expected = {
      EMR_SAVEDC,     EMR_SELECTPEN,  EMR_SELECTBRUSH,      EMR_RECTANGLE,      EMR_SELECTBRUSH,
      EMR_ELLIPSE,    EMR_POLYGON,    EMR_INTERSECTCLIPRECT, EMR_FILLRECT,      EMR_SELECTCLIPRGN,
      EMR_PATBLT,     EMR_SELECTFONT, EMR_SETTEXTCOLOR,     EMR_SETBKMODE,      EMR_EXTTEXTOUT,
      EMR_MOVETOEX,   EMR_LINETO,     EMR_RESTOREDC};
  EXPECT_EQ(types, expected);
  TEnhMetaHeader h;
  ASSERT_TRUE(GetEnhMetaFileHeader(mf, &h));
  EXPECT_EQ(h.nRecords, expected.size());
  EXPECT_EQ(h.Description, u"scene");
  EXPECT_EQ(h.rclFrame, TRect(0, 0, 10160, 3810));
  // The rectangle starts at x 10 and the line ends at x 390, past the 384 pixels of the frame, so
  // the bounds follow the drawing and not the frame. The comparisons are loose because the 3-pixel
  // pen may widen them.
  EXPECT_LE(h.rclBounds.Left, 10);
  EXPECT_GE(h.rclBounds.Right, 390);
  // Stopping early.
  int seen = 0;
  // The callback returns true for records 1 and 2 and false for the third, which ends the
  // enumeration and makes the call itself return false.
  EXPECT_FALSE(EnumEnhMetaFile(nullptr, mf, [&](const TEnhMetaRecord&) { return ++seen < 3; }, nullptr));
  EXPECT_EQ(seen, 3);
  DeleteEnhMetaFile(mf);
}

TEST(GdiMetafile, ReplayDrawsWhatDirectDrawingDraws) {
  HENHMETAFILE mf = RecordScene();
  TMemDC direct(384, 144), replay(384, 144);
  Scene(direct.DC);
  TRect all(0, 0, 384, 144);
  ASSERT_TRUE(PlayEnhMetaFile(replay.DC, mf, &all));
  direct.Image().save(QString::fromStdString(TestSupport::OutputPath("graphics/scene-direct.png").string()));
  replay.Image().save(QString::fromStdString(TestSupport::OutputPath("graphics/scene-replay.png").string()));
  EXPECT_EQ(direct.Image(), replay.Image());
  // The target's state is left as it was.
  EXPECT_EQ(GetMapMode(replay.DC), MM_TEXT);
  // Scene switches to TRANSPARENT, so this shows that the change does not leak out of the replay.
  EXPECT_EQ(GetBkMode(replay.DC), OPAQUE);
  // Twice the size: the rectangle's corners land twice as far.
  TMemDC big(768, 288);
  TRect twice(0, 0, 768, 288);
  ASSERT_TRUE(PlayEnhMetaFile(big.DC, mf, &twice));
  big.Image().save(QString::fromStdString(TestSupport::OutputPath("graphics/scene-2x.png").string()));
  // RGB(0, 0, 180) reads as 0x0000B4 in a QImage pixel once the alpha byte is masked off. The left
  // edge at x 10 moves to x 20.
  EXPECT_EQ(big.Image().pixel(20, 40) & 0xFFFFFF, 0x0000B4u);  // left edge of the rectangle (pen x 2)
  // The right side of a Rectangle is exclusive: with 110 given, the edge is centred on x 109,
  // which doubles to 218.
  EXPECT_EQ(big.Image().pixel(218, 80) & 0xFFFFFF, 0x0000B4u);
  // Onto a smaller part of a DC, with an existing clip that it keeps.
  TMemDC part(400, 200);
  IntersectClipRect(part.DC, 0, 0, 100, 200);
  // Half size, covering x 50 to 241. The clip ends at x 100, so the picture has to be cut there,
  // and the scan below looks for ink from x 100 on.
  TRect where(50, 50, 50 + 192, 50 + 72);
  PlayEnhMetaFile(part.DC, mf, &where);
  bool inkOutside = false;
  for (int y = 0; y < 200; ++y)
    for (int x = 100; x < 400; ++x) inkOutside |= (part.Image().pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  EXPECT_FALSE(inkOutside);
  DeleteEnhMetaFile(mf);
}

TEST(GdiMetafile, StreamFormRoundTrips) {
  HENHMETAFILE mf = RecordScene();
  std::vector<Byte> bits = BitsOf(mf);
  HENHMETAFILE copy = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(BitsOf(copy), bits);
  TMemDC a(384, 144), b(384, 144);
  TRect all(0, 0, 384, 144);
  PlayEnhMetaFile(a.DC, mf, &all);
  PlayEnhMetaFile(b.DC, copy, &all);
  EXPECT_EQ(a.Image(), b.Image());
  // Through a stream, two in a row.
  TMemoryStream stream;
  SaveEnhMetaFileToStream(mf, stream);
  SaveEnhMetaFileToStream(copy, stream);
  // Writing leaves the position at the end, so go back before reading. Each load must then stop
  // exactly where its own metafile ends, or the second one would start in the wrong place.
  stream.SetPosition(0);
  HENHMETAFILE one = LoadEnhMetaFileFromStream(stream);
  HENHMETAFILE two = LoadEnhMetaFileFromStream(stream);
  EXPECT_EQ(BitsOf(one), bits);
  EXPECT_EQ(BitsOf(two), bits);
  EXPECT_EQ(stream.Position(), stream.Size());
  // Through a file.
  TestSupport::TempDir tmp;
  String file = QString::fromStdString((tmp / "scene.emf").string()).toStdU16String();
  HENHMETAFILE saved = CopyEnhMetaFile(mf, file.c_str());
  ASSERT_NE(saved, nullptr);
  HENHMETAFILE loaded = GetEnhMetaFile(file.c_str());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(BitsOf(loaded), bits);
  // Copies, loads and the original are separate metafiles, each with a handle to delete once. A
  // second delete of the same handle reports false.
  for (HENHMETAFILE h : {mf, copy, one, two, saved, loaded}) EXPECT_TRUE(DeleteEnhMetaFile(h));
  EXPECT_FALSE(DeleteEnhMetaFile(mf));
}

TEST(GdiMetafile, DamagedDataIsRefused) {
  HENHMETAFILE mf = RecordScene();
  std::vector<Byte> bits = BitsOf(mf);
  DeleteEnhMetaFile(mf);
  std::vector<Byte> badMagic = bits;
  badMagic[0] = 'X';
  std::vector<Byte> truncated(bits.begin(), bits.begin() + static_cast<long>(bits.size() / 2));
  // A single spare byte is refused in memory, although a stream may carry more data after a
  // metafile.
  std::vector<Byte> longer = bits;
  longer.push_back(0);
  for (const auto& b : {badMagic, truncated, longer})
    EXPECT_THROW(SetEnhMetaFileBits(static_cast<UINT>(b.size()), b.data()), EInvalidImage);
  EXPECT_THROW(SetEnhMetaFileBits(0, nullptr), EInvalidImage);
  TMemoryStream s;
  s.WriteBuffer(truncated.data(), static_cast<Int64>(truncated.size()));
  s.SetPosition(0);
  EXPECT_THROW(LoadEnhMetaFileFromStream(s), EInvalidImage);
  // Random damage never crashes: it is refused or gives a metafile that plays.
  std::mt19937 rng(7);
  TMemDC target(100, 50);
  TRect all(0, 0, 100, 50);
  for (int i = 0; i < 200; ++i) {
    std::vector<Byte> d = bits;
    // The index runs from 8 to the last byte, so the first eight bytes stay intact and the damage
    // falls further in. This needs more than eight bytes of data.
    for (int k = 0; k < 4; ++k) d[8 + rng() % (d.size() - 8)] = static_cast<Byte>(rng());
    // Only EInvalidImage counts as a refusal; another exception type would leave the loop and fail
    // the test.
    try {
      HENHMETAFILE h = SetEnhMetaFileBits(static_cast<UINT>(d.size()), d.data());
      PlayEnhMetaFile(target.DC, h, &all);
      DeleteEnhMetaFile(h);
    } catch (const EInvalidImage&) {
    }
  }
  TestSupport::TempDir tmp;
  String missing = QString::fromStdString((tmp / "none.emf").string()).toStdU16String();
  EXPECT_EQ(GetEnhMetaFile(missing.c_str()), nullptr);
}

TEST(GdiMetafile, RecordingDCMeasuresLikeTheScreen) {
  EnsureApp();
  HDC rec = CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
  TMemDC mem(10, 10);
  HFONT font = CreateFont(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"B Nazanin");
  SelectObject(rec, font);
  SelectObject(mem.DC, font);
  const String s = u"جمع کل: ۱۲۵٬۰۰۰ ریال";
  TSize a, b;
  GetTextExtentPoint32(rec, s.data(), static_cast<Integer>(s.size()), &a);
  GetTextExtentPoint32(mem.DC, s.data(), static_cast<Integer>(s.size()), &b);
  EXPECT_EQ(a, b);
  // Select a stock font first, so that neither DC still holds the font when it is deleted.
  SelectObject(rec, GetStockObject(SYSTEM_FONT));
  SelectObject(mem.DC, GetStockObject(SYSTEM_FONT));
  DeleteEnhMetaFile(CloseEnhMetaFile(rec));
  DeleteObject(font);
  EXPECT_EQ(CloseEnhMetaFile(mem.DC), nullptr);  // not a metafile DC
}

TEST(GdiMetafile, ReplayOnAMirroredDCMirrorsThePicture) {
  EnsureApp();
  TRect frame(0, 0, 2540, 1270);  // 96 x 48 pixels
  HDC rec = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  TRect box(0, 0, 10, 10);
  FillRect(rec, &box, red);
  HFONT font = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Tahoma");
  SelectObject(rec, font);
  TextOut(rec, 0, 20, u"Ab", 2);
  SelectObject(rec, GetStockObject(SYSTEM_FONT));
  HENHMETAFILE mf = CloseEnhMetaFile(rec);
  TMemDC plain(96, 48), mirrored(96, 48);
  TRect all(0, 0, 96, 48);
  PlayEnhMetaFile(plain.DC, mf, &all);
  SetLayout(mirrored.DC, LAYOUT_RTL);
  PlayEnhMetaFile(mirrored.DC, mf, &all);
  // Mirroring sends x to 95 - x, so the box at x 0 to 9 lands on 86 to 95, and x 85 is the first
  // white pixel beside it.
  EXPECT_EQ(mirrored.Image().pixel(95, 0) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(mirrored.Image().pixel(85, 0) & 0xFFFFFF, 0xFFFFFFu);
  // The text moves to the right edge and reads as before.
  QImage a = plain.Image().copy(0, 16, 96, 32), b = mirrored.Image().copy(0, 16, 96, 32);
  // Gives the smallest rectangle around the dark pixels. Joining with a null QRect yields the
  // other rectangle, so the first dark pixel starts the box, and an image without ink gives an
  // empty one.
  auto inkBox = [](const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (qGray(img.pixel(x, y)) < 128) r |= QRect(x, y, 1, 1);
    return r;
  };
  QRect ia = inkBox(a), ib = inkBox(b);
  // Two empty boxes would make the comparison below pass without any text.
  ASSERT_FALSE(ia.isEmpty());
  // Equal pixels inside the boxes mean that the letters were moved but not flipped.
  EXPECT_EQ(a.copy(ia), b.copy(ib));
  EXPECT_GT(ib.left(), 60);
  DeleteObject(red);
  DeleteObject(font);
  DeleteEnhMetaFile(mf);
}
