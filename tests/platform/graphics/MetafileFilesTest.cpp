// The EMF and WMF files of a recorded metafile: their bytes, their round trip, and what other
// programs make of them.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/classes/Streams.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/TestSupport.h"

using namespace GraphicsTestSupport;

namespace {

const String PersianInCodePage = u"سلام فاکتور";  // every letter in the Arabic code page
const String PersianWithYeh = u"فروشی ۱۲";         // Persian yeh and digits are not

Cardinal U32(const std::string& B, size_t At) {
  Cardinal v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<Byte>(B[At + size_t(i)]);
  return v;
}
Word U16(const std::string& B, size_t At) {
  return static_cast<Word>(static_cast<Byte>(B[At]) | static_cast<Byte>(B[At + 1]) << 8);
}
Integer I32(const std::string& B, size_t At) { return static_cast<Integer>(U32(B, At)); }
int16_t I16(const std::string& B, size_t At) { return static_cast<int16_t>(U16(B, At)); }

// The test picture: fills, a thick line, shapes, clipping, a bitmap and Persian text.
void DrawScene(TMetafile& Mf) {
  Mf.SetWidth(400);
  Mf.SetHeight(200);
  TMetafileCanvas c(&Mf, nullptr, u"Tests", u"Scene");
  c.Pen()->SetColor(clNavy);
  c.Brush()->SetColor(clYellow);
  c.Rectangle(10, 10, 110, 90);
  c.Pen()->SetColor(clRed);
  c.Pen()->SetWidth(8);
  c.MoveTo(130, 20);
  c.LineTo(390, 20);
  c.Pen()->SetWidth(1);
  c.Pen()->SetColor(clBlack);
  c.Brush()->SetColor(clLime);
  c.Ellipse(130, 40, 230, 120);
  c.RoundRect(340, 40, 390, 90, 10, 10);
  c.Pie(340, 100, 390, 150, 390, 125, 340, 125);
  c.Arc(340, 150, 390, 195, 390, 170, 340, 170);
  c.Chord(240, 150, 330, 195, 330, 170, 240, 170);
  c.Polygon({{20, 190}, {60, 150}, {100, 190}});
  c.Polyline({{110, 190}, {130, 150}, {150, 190}, {170, 150}});
  auto blue = Solid(40, 40, clBlue);
  c.StretchDraw(TRect(250, 50, 330, 130), blue.get());
  c.Brush()->SetColor(clAqua);
  c.FillRect(TRect(180, 150, 230, 160));
  HDC dc = c.Handle();
  SaveDC(dc);
  IntersectClipRect(dc, 180, 165, 205, 195);
  c.FillRect(TRect(180, 165, 230, 195));  // clipped to its left half
  RestoreDC(dc, -1);
  c.Brush()->SetStyle(bsClear);
  c.Font()->SetName(u"Tahoma");
  c.Font()->SetSize(16);
  c.Font()->SetStyle({fsBold});
  c.Font()->SetColor(clBlack);
  c.SetTextFlags(ETO_RTLREADING);
  c.TextOut(20, 100, PersianInCodePage);
  c.Font()->SetStyle({fsItalic});
  c.TextOut(20, 125, PersianWithYeh);
}

std::string SavedAs(TMetafile& Mf, bool Enhanced) {
  Mf.SetEnhanced(Enhanced);
  return Bytes(Mf);
}

struct TEmfRecord {
  Cardinal Type;
  size_t At, Size;
};
std::vector<TEmfRecord> EmfRecords(const std::string& B) {
  std::vector<TEmfRecord> out;
  for (size_t at = 0; at + 8 <= B.size();) {
    const Cardinal size = U32(B, at + 4);
    if (size < 8 || at + size > B.size()) {
      ADD_FAILURE() << "record at " << at << " runs past the file";
      break;
    }
    out.push_back({U32(B, at), at, size});
    at += size;
  }
  return out;
}
struct TWmfRecord {
  Word Function;
  size_t At, Size;
};
std::vector<TWmfRecord> WmfRecords(const std::string& B) {
  std::vector<TWmfRecord> out;
  for (size_t at = 22 + 18; at + 6 <= B.size();) {
    const size_t size = size_t(U32(B, at)) * 2;
    if (size < 6 || at + size > B.size()) {
      ADD_FAILURE() << "record at " << at << " runs past the file";
      break;
    }
    out.push_back({U16(B, at + 4), at, size});
    at += size;
  }
  return out;
}
std::u16string Utf16At(const std::string& B, size_t At, size_t Chars) {
  std::u16string s;
  for (size_t i = 0; i < Chars; ++i) s += static_cast<char16_t>(U16(B, At + 2 * i));
  return s;
}

// The pixels that are not white.
QRect Ink(const QImage& Img) {
  QRect r;
  for (int y = 0; y < Img.height(); ++y)
    for (int x = 0; x < Img.width(); ++x)
      if (qGray(Img.pixel(x, y)) < 245) r |= QRect(x, y, 1, 1);
  return r;
}

std::filesystem::path Written(const std::string& Bytes, const std::string& Name) {
  const std::filesystem::path p = TestSupport::OutputPath("graphics/metafiles/" + Name);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(Bytes.data(), std::streamsize(Bytes.size()));
  return p;
}

class MetafileFilesTest : public testing::Test {
 protected:
  void SetUp() override { EnsureGraphics(); }
};

}  // namespace

TEST_F(MetafileFilesTest, EnhancedHeaderDescribesTheFile) {
  TMetafile mf;
  DrawScene(mf);
  TEnhMetaHeader h;
  ASSERT_TRUE(GetEnhMetaFileHeader(mf.Handle(), &h));
  const std::string b = SavedAs(mf, true);
  ASSERT_GE(b.size(), 108u);
  EXPECT_EQ(U32(b, 0), 1u);                    // the header record
  EXPECT_EQ(U32(b, 40), 0x464D4520u);          // " EMF"
  EXPECT_EQ(U32(b, 44), 0x10000u);             // version
  EXPECT_EQ(U32(b, 48), b.size());             // file size
  const auto records = EmfRecords(b);
  EXPECT_EQ(U32(b, 52), records.size());       // record count
  EXPECT_GE(U16(b, 56), 3u);                   // object slots: font, pen, brush and slot 0
  // Bounds in device pixels and the frame in 0.01 mm, both inclusive.
  EXPECT_EQ(I32(b, 8), h.rclBounds.Left);
  EXPECT_EQ(I32(b, 16), h.rclBounds.Right - 1);
  EXPECT_EQ(I32(b, 24), 0);
  EXPECT_EQ(I32(b, 32), MulDiv(400, 2540, 96) - 1);
  EXPECT_EQ(I32(b, 36), MulDiv(200, 2540, 96) - 1);
  // The reference device in pixels and millimetres.
  EXPECT_EQ(I32(b, 72), h.szlDevice.cx);
  EXPECT_EQ(I32(b, 76), h.szlDevice.cy);
  EXPECT_EQ(I32(b, 80), h.szlMillimeters.cx);
  EXPECT_EQ(I32(b, 84), h.szlMillimeters.cy);
  EXPECT_EQ(I32(b, 100), h.szlMillimeters.cx * 1000);
  // The description: the program's product name, the picture's title, twice zero-terminated.
  const Cardinal n = U32(b, 60), off = U32(b, 64);
  EXPECT_EQ(off, 108u);
  EXPECT_EQ(Utf16At(b, off, n), std::u16string(u"ZVTessor") + u'\0' + u"Scene" + u'\0' + u'\0');
  // Without a title the program still names itself.
  TMetafile untitled;
  untitled.SetWidth(10);
  untitled.SetHeight(10);
  {
    TMetafileCanvas c(&untitled, nullptr);
    c.Rectangle(0, 0, 5, 5);
  }
  const std::string u = SavedAs(untitled, true);
  EXPECT_EQ(Utf16At(u, U32(u, 64), U32(u, 60)), std::u16string(u"ZVTessor") + u'\0' + u'\0' + u'\0');
  // The end record closes the file.
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().Type, 14u);
  EXPECT_EQ(records.back().Size, 20u);
  EXPECT_EQ(records.back().At + 20, b.size());
}

TEST_F(MetafileFilesTest, EnhancedRecordsCarryFontsTextAndPictures) {
  TMetafile mf;
  DrawScene(mf);
  const std::string b = SavedAs(mf, true);
  std::map<Cardinal, int> count;
  std::vector<std::u16string> texts;
  for (const auto& r : EmfRecords(b)) {
    ++count[r.Type];
    if (r.Type == 82) {  // a font: face, height, weight, italic, character set
      const size_t lf = r.At + 12;
      EXPECT_EQ(Utf16At(b, lf + 28, 6), u"Tahoma");
      EXPECT_LT(I32(b, lf), 0);
      EXPECT_EQ(r.Size, 332u);
    }
    if (r.Type == 84) {  // text with an advance for every character
      const Cardinal chars = U32(b, r.At + 44), offString = U32(b, r.At + 48);
      const Cardinal options = U32(b, r.At + 52), offDx = U32(b, r.At + 72);
      const std::u16string text = Utf16At(b, r.At + offString, chars);
      texts.push_back(text);
      EXPECT_EQ(offDx, offString + ((chars * 2 + 3) & ~3u));
      ASSERT_LE(offDx + 4 * chars, r.Size);
      Integer sum = 0;
      for (Cardinal i = 0; i < chars; ++i) sum += I32(b, r.At + offDx + 4 * i);
      EXPECT_GT(sum, 50) << "advances of " << chars << " characters";
      // Right-to-left text reads so.
      EXPECT_TRUE(options & ETO_RTLREADING) << std::hex << options;
    }
    if (r.Type == 81) {  // a stretched DIB: 24-bit, the source size as drawn
      const Cardinal offBmi = U32(b, r.At + 48);
      EXPECT_EQ(U32(b, r.At + offBmi), 40u);
      EXPECT_EQ(U16(b, r.At + offBmi + 14), 24u);
      EXPECT_EQ(I32(b, r.At + 40), 40);  // source width
      EXPECT_EQ(I32(b, r.At + 72), 80);  // destination width
    }
  }
  // Kept in logical order: the reader shapes it.
  EXPECT_EQ(texts, (std::vector<std::u16string>{PersianInCodePage, PersianWithYeh}));
  EXPECT_EQ(count[82], 3);  // the canvas's font, bold and italic
  EXPECT_GE(count[38] + count[95], 2);  // pens
  EXPECT_GE(count[39], 2);  // brushes
  EXPECT_GE(count[37], 6);  // selections
  EXPECT_GE(count[40], 1);  // deletions
  EXPECT_EQ(count[81], 1);
  EXPECT_EQ(count[43], 1);  // rectangle
  EXPECT_EQ(count[42], 1);  // ellipse
  EXPECT_EQ(count[44], 1);  // round rectangle
  EXPECT_EQ(count[45] + count[46] + count[47], 3);  // arc, chord, pie
  EXPECT_EQ(count[3], 1);   // polygon
  EXPECT_EQ(count[4], 1);   // polyline
  EXPECT_EQ(count[71], 2);  // FillRect
  EXPECT_EQ(count[30], 1);  // the clip
  EXPECT_EQ(count[33], count[34]);  // saves and restores pair
  EXPECT_EQ(count[70], 1);  // our own form, carried for loading back
}

TEST_F(MetafileFilesTest, WindowsFileHasAPlaceableHeaderAndArabicCodePageText) {
  TMetafile mf;
  DrawScene(mf);
  const std::string b = SavedAs(mf, false);
  ASSERT_GE(b.size(), 40u);
  EXPECT_EQ(U32(b, 0), 0x9AC6CDD7u);
  EXPECT_EQ(I16(b, 6), 0);
  EXPECT_EQ(I16(b, 8), 0);
  EXPECT_EQ(I16(b, 10), 400);
  EXPECT_EQ(I16(b, 12), 200);
  EXPECT_EQ(U16(b, 14), 96u);
  Word sum = 0;
  for (size_t i = 0; i < 20; i += 2) sum ^= U16(b, i);
  EXPECT_EQ(U16(b, 20), sum);
  EXPECT_EQ(U16(b, 22), 1u);
  EXPECT_EQ(U16(b, 24), 9u);
  EXPECT_EQ(U16(b, 26), 0x300u);
  EXPECT_EQ(size_t(U32(b, 28)) * 2, b.size() - 22);
  const auto records = WmfRecords(b);
  Cardinal largest = 0;
  std::map<Word, int> count;
  std::vector<Byte> charsets;
  std::string text;
  Word align = 0;
  for (const auto& r : records) {
    largest = std::max(largest, Cardinal(r.Size / 2));
    ++count[r.Function];
    if (r.Function == 0x012E) align = U16(b, r.At + 6);
    if (r.Function == 0x02FB) charsets.push_back(static_cast<Byte>(b[r.At + 6 + 13]));
    if (r.Function == 0x0A32) {
      const size_t n = U16(b, r.At + 10);
      const size_t rect = (U16(b, r.At + 12) & (ETO_OPAQUE | ETO_CLIPPED)) ? 8 : 0;
      text = b.substr(r.At + 14 + rect, n);
      EXPECT_EQ(r.Size, 14 + rect + ((n + 1) & ~size_t(1)) + 2 * n);
      // Read right to left through the alignment; the options hold only what has a rectangle.
      EXPECT_TRUE(align & TA_RTLREADING);
      EXPECT_EQ(U16(b, r.At + 12) & ~(ETO_OPAQUE | ETO_CLIPPED), 0);
    }
  }
  EXPECT_EQ(U32(b, 34), largest);
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().Function, 0u);
  // The text in the Arabic code page, its font switched to the Arabic character set; the text
  // with letters that code page lacks is drawn as a picture.
  EXPECT_EQ(count[0x0A32], 1);
  EXPECT_EQ(text, "\xD3\xE1\xC7\xE3 \xDD\xC7\x98\xCA\xE6\xD1");
  EXPECT_NE(std::find(charsets.begin(), charsets.end(), ARABIC_CHARSET), charsets.end());
  EXPECT_EQ(count[0x0F43], 1 + 2);  // the bitmap, and the text drawn with its mask
  EXPECT_EQ(count[0x041B], 1);
  EXPECT_EQ(count[0x0418], 1);
  EXPECT_EQ(count[0x0416], 1);
  EXPECT_EQ(count[0x001E], count[0x0127]);
}

TEST_F(MetafileFilesTest, BothFilesLoadBackAsTheSamePicture) {
  TMetafile mf;
  DrawScene(mf);
  auto drawn = [](TMetafile& M) {
    auto bmp = Solid(400, 200, clWhite);
    bmp->Canvas()->Draw(0, 0, &M);
    return bmp;
  };
  auto want = drawn(mf);
  for (bool enhanced : {true, false}) {
    SCOPED_TRACE(enhanced ? "EMF" : "WMF");
    TMemoryStream ms;
    mf.SetEnhanced(enhanced);
    mf.SaveToStream(&ms);
    ms.SetPosition(0);
    TMetafile back;
    back.LoadFromStream(&ms);
    EXPECT_EQ(ms.Position(), ms.Size());
    EXPECT_EQ(back.Width(), 400);
    EXPECT_EQ(back.Height(), 200);
    auto got = drawn(back);
    for (int y = 0; y < 200; y += 7)
      for (int x = 0; x < 400; x += 7) ASSERT_EQ(got->Canvas()->Pixels(x, y), want->Canvas()->Pixels(x, y)) << x << "," << y;
  }
}

TEST_F(MetafileFilesTest, TheCarriedRecordingIsPackedAndOlderFilesStillLoad) {
  TMetafile mf;
  DrawScene(mf);
  const std::string emf = SavedAs(mf, true);
  // Our recording as it is, for comparing sizes and for a file of the older form.
  TestSupport::TempDir dir;
  const std::string ownPath = (dir.path() / "own.bin").string();
  HENHMETAFILE copy = CopyEnhMetaFile(mf.Handle(), UTF8Decode(ownPath).c_str());
  ASSERT_NE(copy, nullptr);
  DeleteEnhMetaFile(copy);
  const std::string own = TestSupport::ReadFile(ownPath);
  ASSERT_EQ(own.substr(0, 4), "TEMF");
  const auto records = EmfRecords(emf);
  ASSERT_GE(records.size(), 2u);
  const TEmfRecord comment = records[1];
  ASSERT_EQ(comment.Type, 70u);
  EXPECT_EQ(emf.substr(comment.At + 12, 4), "TEMZ");
  EXPECT_EQ(U32(emf, comment.At + 16), own.size());
  EXPECT_LT(comment.Size, own.size() / 2);
  // The WMF carries the same packed form in its chunks.
  const std::string wmf = SavedAs(mf, false);
  bool packed = false;
  for (const auto& r : WmfRecords(wmf))
    if (r.Function == 0x0626 && U16(wmf, r.At + 6) == 0x000F) packed |= wmf.substr(r.At + 10, 8) == std::string("TEMF\0\0\0\0", 8) && wmf.substr(r.At + 18, 4) == "TEMZ";
  EXPECT_TRUE(packed);
  // An older file carries the recording unpacked: it loads as before.
  std::string body = own;
  while (body.size() % 4) body += '\0';
  std::string older = emf.substr(0, comment.At);
  std::string rec;
  auto put = [&rec](Cardinal v) { for (int i = 0; i < 4; ++i) rec += char(v >> (8 * i)); };
  put(70);
  put(Cardinal(12 + body.size()));
  put(Cardinal(own.size()));
  older += rec + body + emf.substr(comment.At + comment.Size);
  for (int i = 0; i < 4; ++i) older[48 + i] = char(Cardinal(older.size()) >> (8 * i));
  TMetafile back;
  auto load = [&back](const std::string& Bytes) {
    TMemoryStream ms;
    ms.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
    ms.SetPosition(0);
    back.LoadFromStream(&ms);
  };
  load(older);
  EXPECT_EQ(back.Width(), 400);
  TMemoryStream again;
  back.SetEnhanced(true);
  back.SaveToStream(&again);
  EXPECT_EQ(std::string(static_cast<const char*>(again.Memory()), size_t(again.Size())), emf);
  // A damaged packed recording is refused, not read in part.
  std::string broken = emf;
  for (size_t i = comment.At + 24; i < comment.At + 40; ++i) broken[i] = char(broken[i] ^ 0x5A);
  EXPECT_THROW(load(broken), EInvalidGraphic);
  // A packed size beyond what the bytes could unpack to is refused before anything is made.
  std::string bomb = emf;
  for (int i = 0; i < 4; ++i) bomb[comment.At + 16 + size_t(i)] = char(0xFF);
  EXPECT_THROW(load(bomb), EInvalidGraphic);
}

// Without the recording they carry, our files are read record by record as another program's
// are, and draw the same picture.
TEST_F(MetafileFilesTest, FilesWithoutTheirRecordingDrawTheSamePicture) {
  TMetafile mf;
  DrawScene(mf);
  auto own = Solid(400, 200, clWhite);
  own->Canvas()->StretchDraw(TRect(0, 0, 400, 200), &mf);
  for (bool enhanced : {true, false}) {
    SCOPED_TRACE(enhanced ? "EMF" : "WMF");
    std::string file = SavedAs(mf, enhanced);
    int hidden = 0;
    if (enhanced) {
      for (const auto& r : EmfRecords(file))
        if (r.Type == 70) file[r.At + 12] = 'X', ++hidden;
    } else {
      for (const auto& r : WmfRecords(file))
        if (r.Function == 0x0626 && U16(file, r.At + 6) == 0x000F) file[r.At + 10] = 'X', ++hidden;
    }
    ASSERT_GT(hidden, 0);
    TMemoryStream ms;
    ms.WriteBuffer(file.data(), Int64(file.size()));
    ms.SetPosition(0);
    TMetafile back;
    back.LoadFromStream(&ms);
    EXPECT_EQ(back.Width(), 400);
    EXPECT_EQ(back.Height(), 200);
    // The picture's title from the EMF header (WMF has none).
    EXPECT_EQ(back.Description(), enhanced ? u"Scene" : u"");
    auto read = Solid(400, 200, clWhite);
    read->Canvas()->StretchDraw(TRect(0, 0, 400, 200), &back);
    QImage a(400, 200, QImage::Format_RGB32), b(400, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) {
        const TColor p = own->Canvas()->Pixels(x, y), q = read->Canvas()->Pixels(x, y);
        a.setPixel(x, y, qRgb(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF));
        b.setPixel(x, y, qRgb(q & 0xFF, (q >> 8) & 0xFF, (q >> 16) & 0xFF));
      }
    Save(a, "metafiles/scene-own.png");
    Save(b, std::string("metafiles/scene-read-") + (enhanced ? "emf" : "wmf") + ".png");
    int differ = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) {
        const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
        differ += std::abs(qRed(p) - qRed(q)) > 48 || std::abs(qGreen(p) - qGreen(q)) > 48 ||
                  std::abs(qBlue(p) - qBlue(q)) > 48;
      }
    EXPECT_LT(differ, 400 * 200 / 100) << differ << " pixels differ";
  }
  // Cut short: damaged.
  for (bool enhanced : {true, false}) {
    const std::string whole = SavedAs(mf, enhanced);
    for (size_t keep : {size_t(10), size_t(60), whole.size() / 2, whole.size() - 1}) {
      TMemoryStream cut;
      cut.WriteBuffer(whole.data(), Int64(keep));
      cut.SetPosition(0);
      TMetafile back;
      EXPECT_THROW(back.LoadFromStream(&cut), EInvalidGraphic) << keep;
    }
  }
}

// A metafile of our own form whose frame is long and all but flat plays another one over the
// whole of it: saved as EMF or WMF, the played metafile is drawn into pixels at the size one
// picture's work pays for, not at the frame's millions of pixels a row.
TEST_F(MetafileFilesTest, ARecordDrawnIntoPixelsOnSavingCostsNoMoreThanOnePicture) {
  const std::string own = HostilePictures::OwnFormOfLongFrame();
  for (bool enhanced : {true, false}) {
    SCOPED_TRACE(enhanced ? "EMF" : "WMF");
    TMemoryStream in;
    in.WriteBuffer(own.data(), Int64(own.size()));
    in.SetPosition(0);
    TMetafile mf;
    mf.LoadFromStream(&in);
    mf.SetEnhanced(enhanced);
    TMemoryStream out;
    mf.SaveToStream(&out);
    EXPECT_GT(out.Size(), 0);
    // Its picture and mask at a million pixels each at most, four bytes a pixel.
    EXPECT_LT(out.Size(), Int64(12) << 20);
  }
}

// A drawing of hundreds of curves in changing colours, each with a few changes of state
// between (WMF has no curves: each becomes a picture) is saved whole as a WMF, and another
// reader of the file sees the drawing.
TEST_F(MetafileFilesTest, ADrawingOfManyCurvesIsSavedAsWmf) {
  struct TCase {
    int Curves, StatesBetween;
  } cases[] = {{300, 0}, {300, 10}};
  for (const TCase& t : cases) {
    SCOPED_TRACE(std::to_string(t.Curves) + " curves, " + std::to_string(t.StatesBetween) + " states between");
    TMetafile mf;
    mf.SetWidth(400);
    mf.SetHeight(200);
    {
      TMetafileCanvas c(&mf, nullptr);
      HDC dc = c.Handle();
      const TColor colours[] = {clRed, clBlue, clGreen};
      for (int i = 0; i < t.Curves; ++i) {
        for (int k = 0; k < t.StatesBetween; ++k) SetTextColor(dc, RGB(i % 256, k, 0));
        c.Pen()->SetColor(colours[i % 3]);
        const int x = 10 + (i * 7) % 330;
        c.PolyBezier({{x, 190}, {x + 10, 10}, {x + 40, 10}, {x + 50, 190}});
      }
    }
    std::string file;
    ASSERT_NO_THROW(file = SavedAs(mf, false));
    int pictures = 0, hidden = 0;
    for (const auto& r : WmfRecords(file)) {
      pictures += r.Function == 0x0F43;
      if (r.Function == 0x0626 && U16(file, r.At + 6) == 0x000F) file[r.At + 10] = 'X', ++hidden;
    }
    EXPECT_EQ(pictures, 2 * t.Curves);  // a mask and a picture each
    ASSERT_GT(hidden, 0);
    TMemoryStream ms;
    ms.WriteBuffer(file.data(), Int64(file.size()));
    ms.SetPosition(0);
    TMetafile back;
    back.LoadFromStream(&ms);
    auto own = Solid(400, 200, clWhite), read = Solid(400, 200, clWhite);
    own->Canvas()->StretchDraw(TRect(0, 0, 400, 200), &mf);
    read->Canvas()->StretchDraw(TRect(0, 0, 400, 200), &back);
    int drawn = 0, differ = 0;
    for (int y = 0; y < 200; y += 2)
      for (int x = 0; x < 400; x += 2) {
        const TColor p = own->Canvas()->Pixels(x, y), q = read->Canvas()->Pixels(x, y);
        drawn += p != clWhite;
        differ += p != q;
      }
    EXPECT_GT(drawn, 1000);
    EXPECT_LT(differ, drawn / 20) << differ << " of " << drawn << " drawn pixels differ";
  }
}

// Records with no counterpart in the saved form are written as a picture and a mask of one
// bit a pixel, the picture at a byte a pixel when it has few colours: a file of many such
// records costs little more than a byte a pixel (24-bit pictures and masks made a WMF of 300
// curves five times as large, and saving it held as much again in memory).
TEST_F(MetafileFilesTest, RecordsDrawnIntoPixelsCostLittleMoreThanTheirPictures) {
  TMetafile played;
  played.SetWidth(300);
  played.SetHeight(300);
  {
    TMetafileCanvas c(&played, nullptr);
    c.Brush()->SetColor(clRed);
    c.Ellipse(0, 0, 300, 300);
  }
  TMetafile playing;
  playing.SetWidth(400);
  playing.SetHeight(400);
  {
    TMetafileCanvas c(&playing, nullptr);
    for (int i = 0; i < 4; ++i) c.StretchDraw(TRect(10 * i, 10 * i, 10 * i + 300, 10 * i + 300), &played);
  }
  struct TCase {
    const char* Name;
    std::string Own;  // our own form, or empty for the playing metafile
    bool Enhanced;
  } cases[] = {
      {"300 curves among 3,000 states as WMF", HostilePictures::OwnFormOfCurves(300, 10), false},
      {"a played metafile as EMF", "", true},
      {"a played metafile as WMF", "", false},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Name);
    TMetafile mf;
    if (t.Own.empty()) {
      mf.Assign(&playing);
    } else {
      TMemoryStream in;
      in.WriteBuffer(t.Own.data(), Int64(t.Own.size()));
      in.SetPosition(0);
      mf.LoadFromStream(&in);
    }
    std::string file;
    ASSERT_NO_THROW(file = SavedAs(mf, t.Enhanced));
    // The pictures' pixels (the mask's are as many), from the DIB each carries.
    Int64 pixels = 0;
    int pictures = 0;
    if (t.Enhanced) {
      for (const auto& r : EmfRecords(file))
        if (r.Type == 81) pixels += Int64(I32(file, r.At + 40)) * I32(file, r.At + 44), ++pictures;
    } else {
      for (const auto& r : WmfRecords(file))
        if (r.Function == 0x0F43) pixels += Int64(I32(file, r.At + 28 + 4)) * I32(file, r.At + 28 + 8), ++pictures;
    }
    ASSERT_GT(pictures, 0);
    pixels /= 2;
    // A byte a pixel for the picture (rows padded), one bit for its mask, and the rest.
    EXPECT_LT(double(file.size()), 1.4 * double(pixels) + 64e3)
        << file.size() << " bytes for " << pictures << " pictures of " << pixels << " pixels";
  }
}

TEST_F(MetafileFilesTest, RecordsWithoutCounterpartBecomePictures) {
  // A picture played into another and a blended bitmap: EMF has no record for the first, WMF
  // for neither; Bézier curves are none in WMF.
  TMetafile inner;
  inner.SetWidth(20);
  inner.SetHeight(20);
  {
    TMetafileCanvas c(&inner, nullptr);
    c.Brush()->SetColor(clRed);
    c.FillRect(TRect(0, 0, 20, 20));
  }
  TMetafile outer;
  outer.SetWidth(100);
  outer.SetHeight(60);
  {
    TMetafileCanvas c(&outer, nullptr);
    c.StretchDraw(TRect(10, 10, 50, 50), &inner);
    c.PolyBezier({{60, 50}, {70, 0}, {90, 0}, {95, 50}});
  }
  std::map<Cardinal, int> emf;
  const std::string e = SavedAs(outer, true);
  for (const auto& r : EmfRecords(e)) ++emf[r.Type];
  EXPECT_EQ(emf[81], 2);  // mask and picture
  EXPECT_EQ(emf[2], 1);   // the curve
  std::map<Word, int> wmf;
  const std::string w = SavedAs(outer, false);
  for (const auto& r : WmfRecords(w)) ++wmf[r.Function];
  EXPECT_EQ(wmf[0x0F43], 4);
  // Where the picture drew it is red, the mask black.
  for (const auto& r : EmfRecords(e))
    if (r.Type == 81 && U32(e, r.At + 68) == SRCPAINT) {
      EXPECT_EQ(I32(e, r.At + 24), 10);
      EXPECT_EQ(I32(e, r.At + 72), 40);
    }
}

// ---- Outside readers -----------------------------------------------------------------------

TEST_F(MetafileFilesTest, OutsideReadersReadEveryFileWithoutComplaint) {
  REQUIRE_TOOLS("emf2svg-conv", "wmf2svg");
  TMetafile mf;
  DrawScene(mf);
  const auto emf = Written(SavedAs(mf, true), "scene.emf");
  const auto wmf = Written(SavedAs(mf, false), "scene.wmf");
  const auto emfSvg = emf.string() + ".svg", wmfSvg = wmf.string() + ".svg";
  std::filesystem::remove(emfSvg);
  std::filesystem::remove(wmfSvg);
  const std::string e = RunCommand("emf2svg-conv -i '" + emf.string() + "' -o '" + emfSvg + "' 2>&1; echo rc=$?");
  EXPECT_EQ(e, "rc=0\n");
  const std::string w = RunCommand("wmf2svg -o '" + wmfSvg + "' '" + wmf.string() + "' 2>&1; echo rc=$?");
  EXPECT_EQ(w, "rc=0\n");
  const std::string svg = TestSupport::ReadFile(emfSvg);
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  const std::string wsvg = TestSupport::ReadFile(wmfSvg);
  EXPECT_NE(wsvg.find("<svg"), std::string::npos);
  // The yellow rectangle keeps its place and size in the 400 by 200 picture (the reader
  // fits what is drawn, from x = 10 to 394, into its width).
  const size_t yellow = wsvg.find("fill:yellow");
  ASSERT_NE(yellow, std::string::npos);
  const size_t rect = wsvg.rfind("<rect x=\"", yellow);
  ASSERT_NE(rect, std::string::npos);
  double x = 0, y = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(wsvg.c_str() + rect, "<rect x=\"%lf\" y=\"%lf\" width=\"%lf\" height=\"%lf\"", &x, &y,
                        &width, &height),
            4);
  EXPECT_LT(x, 20);
  EXPECT_NEAR(width, 100, 10);
  EXPECT_NEAR(height, 80, 10);
}

TEST_F(MetafileFilesTest, AnotherProgramDrawsThemAsWeDo) {
  REQUIRE_TOOLS("soffice");
  TMetafile mf;
  DrawScene(mf);
  auto ours = Solid(400, 200, clWhite);
  ours->Canvas()->Draw(0, 0, &mf);
  QImage own(400, 200, QImage::Format_RGB32);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x) {
      const TColor c = ours->Canvas()->Pixels(x, y);
      own.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
  Save(own, "metafiles/scene-ours.png");
  const auto dir = TestSupport::OutputPath("graphics/metafiles");
  for (bool enhanced : {true, false}) {
    SCOPED_TRACE(enhanced ? "EMF" : "WMF");
    const std::string name = enhanced ? "scene.emf" : "scene.wmf";
    const auto file = Written(SavedAs(mf, enhanced), name);
    const auto png = dir / (file.stem().string() + ".png");
    const std::filesystem::path out = dir / (enhanced ? "emf" : "wmf");
    std::filesystem::create_directories(out);
    std::filesystem::remove(out / "scene.png");
    RunCommand(TestSupport::OfficeCommand() + " --convert-to png --outdir '" + out.string() +
               "' '" + file.string() + "' 2>&1");
    QImage page(QString::fromStdString((out / "scene.png").string()));
    ASSERT_FALSE(page.isNull()) << "no picture from " << name;
    page = page.convertToFormat(QImage::Format_RGB32);
    Save(page, std::string("metafiles/scene-office-") + (enhanced ? "emf" : "wmf") + ".png");
    // The picture sits on a page: what is drawn on it is fitted onto what we drew.
    const QRect want = Ink(own), got = Ink(page);
    ASSERT_FALSE(got.isEmpty());
    EXPECT_NEAR(double(got.width()) / got.height(), double(want.width()) / want.height(), 0.05);
    const QImage theirs = page.copy(got).scaled(want.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    auto at = [&](const QImage& Img, QPoint P, bool Own) { return Own ? Img.pixel(P) : Img.pixel(P - want.topLeft()); };
    auto near = [](QRgb a, QRgb b) {
      return std::abs(qRed(a) - qRed(b)) < 60 && std::abs(qGreen(a) - qGreen(b)) < 60 &&
             std::abs(qBlue(a) - qBlue(b)) < 60;
    };
    // A fill, a thick line, an ellipse's fill, the bitmap, the clipped fill and the ground.
    const QPoint points[] = {{60, 50}, {260, 20}, {180, 80}, {290, 90}, {190, 180}, {220, 180}, {300, 180}};
    for (const QPoint& p : points)
      EXPECT_TRUE(near(at(theirs, p, false), at(own, p, true)))
          << p.x() << "," << p.y() << std::hex << " theirs " << at(theirs, p, false) << " ours " << at(own, p, true);
    // The Persian texts are drawn, each where ours is.
    for (int row : {100, 125}) {
      auto ink = [&](const QImage& Img, bool Own) {
        int dark = 0;
        for (int y = row; y < row + 25; ++y)
          for (int x = 15; x < 120; ++x) dark += qGray(at(Img, QPoint(x, y), Own)) < 100;
        return dark;
      };
      EXPECT_GT(ink(theirs, false), ink(own, true) / 3) << "row " << row;
      EXPECT_GT(ink(own, true), 40) << "row " << row;
    }
  }
}
