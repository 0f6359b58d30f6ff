// The picture readers under hostile input: files whose headers promise more than their data
// holds are refused before their memory is taken, and a few thousand mutated copies of the
// fixtures per reader (BMP, PNG, JPEG, ICO, GIF and the other formats the picture loader
// takes, metafiles) end in a picture or in the reader's own error, never in a crash.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

#include "platform/classes/Classes.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/OlePicture.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "tests/drawing/GifSamples.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/support/PictureMutations.h"
#include "tests/support/TestSupport.h"

using namespace GraphicsTestSupport;
using namespace PictureMutations;

namespace {

class PictureFuzzTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGraphics(); }
};

std::vector<Byte> FixtureBytes(const std::string& Name) {
  const std::string s = TestSupport::ReadFile(TestSupport::SourcePath("tests/platform/graphics/fixtures/" + Name));
  return std::vector<Byte>(s.begin(), s.end());
}

void Fill(TMemoryStream& S, const std::vector<Byte>& Bytes) {
  if (!Bytes.empty()) S.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  S.SetPosition(0);
}

// Loads Bytes into a new graphic of class G; the message of the error it raised, or "" when it
// loaded.
template <class G>
String LoadError(const std::vector<Byte>& Bytes) {
  TMemoryStream s;
  Fill(s, Bytes);
  G g;
  try {
    g.LoadFromStream(&s);
  } catch (const Exception& e) {
    return e.Message().empty() ? String(u"?") : e.Message();
  }
  return String();
}

// Every mutated copy must load or raise the reader's error: anything else fails the test, and
// a crash or a sanitizer report ends it.
template <class G>
void Fuzz(const std::vector<std::vector<Byte>>& Seeds, int Count, uint64_t Seed) {
  TSplitMix r{Seed};
  for (int i = 0; i < Count; ++i) {
    const std::vector<Byte> input = Mutate(Seeds[size_t(i) % Seeds.size()], r);
    try {
      LoadError<G>(input);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "input " << i << " raised a foreign exception: " << e.what();
    }
  }
}

// A metafile with a few shapes, text and a stretched picture, in its stored form.
std::vector<Byte> SampleMetafile() {
  TMetafile mf;
  mf.SetWidth(120);
  mf.SetHeight(80);
  {
    TMetafileCanvas c(&mf, nullptr);
    c.Rectangle(2, 2, 60, 40);
    c.Ellipse(10, 10, 50, 30);
    c.TextOut(5, 45, u"Abc سلام");
    auto pic = Solid(4, 4, clRed);
    c.StretchDraw(TRect(60, 40, 110, 75), pic.get());
  }
  TMemoryStream s;
  mf.SaveToStream(&s);
  const auto* p = static_cast<const Byte*>(s.Memory());
  return std::vector<Byte>(p, p + s.Size());
}

}  // namespace

// ---- Headers that promise more than the data holds -----------------------------------------

// A 206-byte RLE bitmap that declares 15,619 x 4,096 pixels and moves over them with a few
// delta operations: its runs write almost nothing, so it is refused before 256 MB are taken.
TEST_F(PictureFuzzTest, RleBitmapWhoseRunsLeaveThePictureBlankIsRefused) {
  const std::vector<Byte> bytes = FixtureBytes("rle-sparse.bmp");
  ASSERT_EQ(bytes.size(), 206u);
  EXPECT_EQ(LoadError<TBitmap>(bytes), u"تصویر BMP معتبر نیست");
  // The same operations over a picture 100 pixels wide leave less than the allowance blank.
  std::vector<Byte> narrow = bytes;
  const int32_t w = 100;
  std::memcpy(&narrow[18], &w, 4);
  TMemoryStream s;
  Fill(s, narrow);
  TBitmap b;
  b.LoadFromStream(&s);
  EXPECT_EQ(b.Width(), 100);
  EXPECT_EQ(b.Height(), 4096);
  // The first row stored (the bottom one) holds the runs of colour 1, white.
  EXPECT_EQ(BitmapPixels(b).pixel(0, 4095) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(BitmapPixels(b).pixel(0, 0) & 0xFFFFFF, 0u);
}

// A 192-byte JPEG that declares 23,316 x 2,617 pixels: its 52 bytes of coded data cannot code
// the 953,000 blocks (each takes at least one bit), so it is refused before decoding.
TEST_F(PictureFuzzTest, JpegTooShortForItsSizeIsRefused) {
  const std::vector<Byte> bytes = FixtureBytes("sparse.jpg");
  ASSERT_EQ(bytes.size(), 192u);
  EXPECT_EQ(LoadError<TJPEGImage>(bytes), u"تصویر JPEG معتبر نیست (داده برای اندازهٔ تصویر بسیار کم است)");
  std::unique_ptr<IPicture> pic;
  EXPECT_EQ(OleLoadPicture(bytes.data(), bytes.size(), pic), CTL_E_INVALIDPICTURE);
  // The same file declaring 64 x 48 (48 blocks) decodes: its data is enough.
  std::vector<Byte> small = bytes;
  const Byte marker[] = {0xFF, 0xC0};
  const size_t sof = size_t(std::search(small.begin(), small.end(), marker, marker + 2) - small.begin());
  ASSERT_LT(sof + 8, small.size());
  small[sof + 5] = 0, small[sof + 6] = 48, small[sof + 7] = 0, small[sof + 8] = 64;
  EXPECT_EQ(LoadError<TJPEGImage>(small), u"");
}

// A chunk that claims 1.8 GB of a 243-byte file is refused before the backend's reader sees it.
TEST_F(PictureFuzzTest, PngChunkLongerThanTheFileIsRefused) {
  const std::vector<Byte> bytes = FixtureBytes("hugechunk.png");
  EXPECT_EQ(LoadError<TPngImage>(bytes), u"تصویر PNG معتبر نیست");
  std::unique_ptr<IPicture> pic;
  EXPECT_EQ(OleLoadPicture(bytes.data(), bytes.size(), pic), CTL_E_INVALIDPICTURE);
  EXPECT_THROW(CheckPngBytes(bytes.data(), bytes.size()), EInvalidGraphic);
  // Image data too short to fill the picture at deflate's best ratio.
  std::vector<Byte> tall = FixtureBytes("gray8.png");
  tall[16 + 4] = 0x00, tall[16 + 5] = 0x00, tall[16 + 6] = 0x7F, tall[16 + 7] = 0xFF;  // 32,767 rows
  EXPECT_EQ(LoadError<TPngImage>(tall), u"تصویر PNG معتبر نیست");
}

// Bit-field masks must be one run of bits inside the pixel.
TEST_F(PictureFuzzTest, BitFieldMasksOutsideThePixelAreRefused) {
  // A 2 x 1 16-bit bitmap with bit fields.
  std::vector<Byte> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 66, 0, 0, 0};
  const int32_t info[] = {40, 2, 1};
  bmp.insert(bmp.end(), reinterpret_cast<const Byte*>(info), reinterpret_cast<const Byte*>(info) + 12);
  bmp.insert(bmp.end(), {1, 0, 16, 0, 3, 0, 0, 0});
  bmp.resize(14 + 40, 0);
  const Cardinal masks[] = {0xF800, 0x07E0, 0x001F};
  bmp.insert(bmp.end(), reinterpret_cast<const Byte*>(masks), reinterpret_cast<const Byte*>(masks) + 12);
  bmp.insert(bmp.end(), {0x00, 0xF8, 0x1F, 0x00});  // red, blue
  EXPECT_EQ(LoadError<TBitmap>(bmp), u"");
  for (Cardinal bad : {0x1F800u, 0x0A0Au}) {  // past 16 bits; not one run
    std::vector<Byte> b = bmp;
    std::memcpy(&b[54], &bad, 4);
    EXPECT_EQ(LoadError<TBitmap>(b), u"تصویر BMP معتبر نیست") << bad;
  }
}

// A GIF whose frame declares far more pixels than its codes can give.
TEST_F(PictureFuzzTest, GifTooShortForItsFrameIsRefused) {
  std::vector<Byte> gif = GifSamples::MakeGif(8, 8, {{8, 8, 0, 0, 1, 0}});
  EXPECT_NO_THROW(CheckGifBytes(gif.data(), gif.size()));
  std::unique_ptr<IPicture> pic;
  EXPECT_EQ(OleLoadPicture(gif.data(), gif.size(), pic), S_OK);
  // The screen and the frame made 30,000 x 2,000.
  auto put = [&gif](size_t At, Word V) { gif[At] = Byte(V), gif[At + 1] = Byte(V >> 8); };
  put(6, 30000), put(8, 2000);
  const size_t frame = 13 + 12 + 8;  // header, colour table, control extension
  ASSERT_EQ(gif[frame], 0x2C);
  put(frame + 5, 30000), put(frame + 7, 2000);
  EXPECT_THROW(CheckGifBytes(gif.data(), gif.size()), EInvalidGraphic);
  EXPECT_EQ(OleLoadPicture(gif.data(), gif.size(), pic), CTL_E_INVALIDPICTURE);
}

// Small files that claim a huge picture: a screen or a frame with a zero side, a frame placed
// far away, a screen far larger than its frames. The canvas a reader would make is what counts.
TEST_F(PictureFuzzTest, GifsClaimingAHugeCanvasAreRefused) {
  using GifSamples::Frame;
  struct Case {
    const char* What;
    Word ScreenW, ScreenH;
    Frame F;
  };
  const Case cases[] = {
      {"a screen of no height, a frame at the far bottom", 1024, 0, {1, 1, 0, 65535, 1, 0}},
      {"no screen, a frame of no height far away", 0, 0, {1024, 0, 0, 65535, 1, 0}},
      {"a frame of no width", 8, 8, {0, 8, 0, 0, 1, 0}},
      {"a frame placed far right", 8, 8, {8, 8, 60000, 0, 1, 0}},
      {"a screen of 8192 x 8192 over one small frame", 8192, 8192, {8, 8, 0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const std::vector<Byte> gif = GifSamples::MakeGif(c.ScreenW, c.ScreenH, {c.F});
    EXPECT_THROW(CheckGifBytes(gif.data(), gif.size()), EInvalidGraphic);
    std::unique_ptr<IPicture> pic;
    EXPECT_EQ(OleLoadPicture(gif.data(), gif.size(), pic), CTL_E_INVALIDPICTURE);
  }
  // A frame placed inside a larger screen, and a large picture its frame fills, still load.
  for (const auto& gif : {GifSamples::MakeGif(64, 64, {{8, 8, 40, 40, 1, 0}}),
                          GifSamples::MakeGif(2100, 2100, {{2100, 2100, 0, 0, 1, 0}})}) {
    EXPECT_NO_THROW(CheckGifBytes(gif.data(), gif.size()));
  }
}

// A metafile frame from far left to far right once overflowed the width's arithmetic.
TEST_F(PictureFuzzTest, MetafileFrameOfExtremeCoordinates) {
  const TRect frame(INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX);
  HDC dc = CreateEnhMetaFile(nullptr, nullptr, &frame, nullptr);
  ASSERT_NE(dc, nullptr);
  Rectangle(dc, 0, 0, 10, 10);
  HENHMETAFILE h = CloseEnhMetaFile(dc);
  TMetafile mf;
  mf.SetHandle(h);
  EXPECT_EQ(mf.Width(), MaxGraphicSide);
  EXPECT_EQ(mf.Height(), MaxGraphicSide);
  // Stored and read back, such a frame is refused as damaged data.
  TMemoryStream s;
  mf.SaveToStream(&s);
  s.SetPosition(0);
  TMetafile back;
  try {
    back.LoadFromStream(&s);
    ADD_FAILURE() << "loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(),
              u"متافایل معتبر نیست: داده‌های متافایل آسیب دیده است.");
  }
}

// A small picture stretched far past the surface is scaled only where it shows: playing it
// takes no room for the whole scaled picture and paints the same pixels.
TEST_F(PictureFuzzTest, StretchFarPastTheSurfaceScalesOnlyWhatShows) {
  auto pic = Solid(4, 4, clRed);
  {
    TCanvas* c = pic->Canvas();
    c->Brush()->SetColor(clBlue);
    c->FillRect(TRect(2, 0, 4, 4));  // right half blue
  }
  TMetafile mf;
  mf.SetWidth(100);
  mf.SetHeight(100);
  {
    TMetafileCanvas c(&mf, nullptr);
    // 16,000 x 16,000 pixels centred on the surface: a gigabyte if scaled whole.
    c.StretchDraw(TRect(-7950, -7950, 8050, 8050), pic.get());
  }
  TMemDC target(100, 100);
  // The process's peak memory: a gigabyte more if the whole picture were scaled.
  const auto peakKb = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return long(u.ru_maxrss);
  };
  const long before = peakKb();
  TRect all(0, 0, 100, 100);
  PlayEnhMetaFile(target.DC, mf.Handle(), &all);
  EXPECT_LT(peakKb() - before, 256L * 1024);
  // The left half of the picture ends at x = 50, the blue half starts there.
  EXPECT_EQ(target.At(10, 50), COLORREF(clRed));
  EXPECT_EQ(target.At(49, 50), COLORREF(clRed));
  EXPECT_EQ(target.At(50, 50), COLORREF(clBlue));
  EXPECT_EQ(target.At(90, 10), COLORREF(clBlue));
}

// ---- Mutated fixtures -----------------------------------------------------------------------

TEST_F(PictureFuzzTest, MutatedBitmaps) {
  std::vector<std::vector<Byte>> seeds;
  for (const char* f : {"mono.bmp", "pal4.bmp", "rle8.bmp"}) seeds.push_back(FixtureBytes(f));
  const std::string plain = Bytes(*Solid(5, 3, clLime));
  seeds.emplace_back(plain.begin(), plain.end());
  Fuzz<TBitmap>(seeds, 2000, 1);
}

TEST_F(PictureFuzzTest, MutatedPngs) {
  std::vector<std::vector<Byte>> seeds;
  for (const char* f : {"gray8.png", "palette.png", "rgba16.png", "trns.png"}) seeds.push_back(FixtureBytes(f));
  Fuzz<TPngImage>(seeds, 1500, 2);
}

TEST_F(PictureFuzzTest, MutatedJpegs) {
  Fuzz<TJPEGImage>({FixtureBytes("good.jpg"), FixtureBytes("sparse.jpg")}, 1500, 3);
}

TEST_F(PictureFuzzTest, MutatedIcons) {
  Fuzz<TIcon>({FixtureBytes("icon.ico")}, 1500, 4);
}

TEST_F(PictureFuzzTest, MutatedMetafiles) {
  Fuzz<TMetafile>({SampleMetafile()}, 1500, 5);
}

// The picture loader that sniffs the format (GIF among the others) ends in a picture or a
// refusal.
TEST_F(PictureFuzzTest, MutatedPicturesThroughTheLoader) {
  std::vector<std::vector<Byte>> seeds = {GifSamples::MakeGif(6, 4, {{6, 4, 0, 0, 2, 0}, {3, 2, 1, 1, 3, 5}}),
                                          FixtureBytes("gray8.png"), FixtureBytes("good.jpg"),
                                          FixtureBytes("icon.ico"), FixtureBytes("pal4.bmp")};
  TSplitMix r{6};
  for (int i = 0; i < 1500; ++i) {
    const std::vector<Byte> input = Mutate(seeds[size_t(i) % seeds.size()], r);
    std::unique_ptr<IPicture> pic;
    const HRESULT h = OleLoadPicture(input.data(), input.size(), pic);
    EXPECT_TRUE(h == S_OK || h == CTL_E_INVALIDPICTURE) << i;
    if (h == S_OK) {
      EXPECT_LE(Int64(pic->PixelWidth()) * pic->PixelHeight(), MaxGraphicPixels) << i;
    }
  }
}
