#include "report/export/GifEncoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/report/export/GifTestDecoder.h"
#include "tests/report/export/PdfFixtures.h"
#include "tests/support/TestSupport.h"

namespace {

std::string EncodeToBytes(TBitmap* Bitmap) {
  TMemoryStream out;
  WriteGIF(&out, Bitmap);
  return StreamBytes(out);
}

// Pixels where almost every pair is new, so the table fills and resets several times.
uint8_t Noise(int x, int y) {
  uint32_t v = uint32_t(x) * 2654435761u ^ uint32_t(y) * 40503u;
  v ^= v >> 13;
  v *= 0x5bd1e995u;
  return uint8_t(v >> 24);
}

}  // namespace

TEST(GifEncoder, OnePixelFileIsByteExact) {
  auto b = IndexedBitmap(1, 1, [](int, int) { return 0; });
  const std::string got = EncodeToBytes(b.get());
  std::string want = "GIF89a";
  want += std::string("\x01\x00\x01\x00\xE7\x00\x00", 7);
  std::string table(768, '\0');  // the one colour is black, the rest of the table too
  want += table;
  want += std::string("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);
  want += std::string("\x21\xFE\x0AViduZozora\x00", 14);
  want += std::string("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
  want += std::string("\x08\x04\x00\x01\x04\x04\x00\x3B", 8);
  EXPECT_EQ(got, want);
}

TEST(GifEncoder, TableHoldsThePaletteInOrder) {
  auto b = IndexedBitmap(16, 16, [](int x, int y) { return y * 16 + x; });
  const TDecodedGif g = DecodeGif(EncodeToBytes(b.get()));
  ASSERT_EQ(g.Error, "");
  ASSERT_EQ(b->PixelFormat(), pf8bit);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(g.Table[3 * i], i);  // red carried the index, ranked in order
    EXPECT_EQ(g.Table[3 * i + 1], 0);
    EXPECT_EQ(g.Table[3 * i + 2], 0);
  }
  EXPECT_EQ(g.Pixels, BitmapIndexes(b.get()));
}

// Codes widen after the code written while the next free code is 512, 1024 and 2048; with the
// table full (next free code 4096) a miss writes its code and a clear, both 12 bits wide, and
// the codes after it are 9 bits again.
TEST(GifEncoder, CodeWidthsGrowAndTheTableResets) {
  auto b = IndexedBitmap(300, 200, Noise);
  const TDecodedGif g = DecodeGif(EncodeToBytes(b.get()));
  ASSERT_EQ(g.Error, "");
  EXPECT_EQ(g.Pixels, BitmapIndexes(b.get()));
  ASSERT_GT(g.Codes.size(), 2 * 3841u);
  EXPECT_EQ(g.Codes[0].Code, 256);
  EXPECT_EQ(g.Codes[0].Width, 9);
  int resets = 0;
  size_t at = 1;
  while (at + 3840 < g.Codes.size()) {
    const int runs[][2] = {{9, 255}, {10, 512}, {11, 1024}, {12, 2048}};
    for (const auto& r : runs)
      for (int k = 0; k < r[1]; ++k, ++at) {
        ASSERT_EQ(g.Codes[at].Width, r[0]) << "code " << at;
        ASSERT_NE(g.Codes[at].Code, 256) << "code " << at;
      }
    ASSERT_EQ(g.Codes[at].Code, 256) << "code " << at;
    ASSERT_EQ(g.Codes[at].Width, 12);
    ++at;
    ++resets;
    EXPECT_EQ(g.Codes[at].Width, 9);
  }
  EXPECT_GE(resets, 2);
  EXPECT_EQ(g.Codes.back().Code, 257);
}

TEST(GifEncoder, SubBlocksHold254BytesExceptTheLast) {
  auto b = IndexedBitmap(300, 200, Noise);
  const TDecodedGif g = DecodeGif(EncodeToBytes(b.get()));
  ASSERT_EQ(g.Error, "");
  ASSERT_GT(g.BlockSizes.size(), 10u);
  for (size_t i = 0; i + 1 < g.BlockSizes.size(); ++i) ASSERT_EQ(g.BlockSizes[i], 254) << "block " << i;
  EXPECT_GT(g.BlockSizes.back(), 0);
  EXPECT_LE(g.BlockSizes.back(), 254);
}

// The checked-in bytes pin the whole output: a gradient with runs (long strings) and noise.
TEST(GifEncoder, MatchesGoldenFiles) {
  struct {
    const char* Name;
    int W, H;
    uint8_t (*Fn)(int, int);
  } cases[] = {
      {"gradient-64x48.gif", 64, 48, [](int x, int y) { return uint8_t((x / 4 + y / 3) * 7); }},
      {"noise-120x90.gif", 120, 90, Noise},
  };
  for (const auto& c : cases) {
    auto b = IndexedBitmap(c.W, c.H, c.Fn);
    const std::string got = EncodeToBytes(b.get());
    const auto path = TestSupport::SourcePath("tests/report/export/fixtures/gif/") / c.Name;
    if (TestSupport::UpdatingReferences()) {
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path, std::ios::binary) << got;
    }
    EXPECT_EQ(got, TestSupport::ReadFile(path)) << c.Name;
  }
}

TEST(GifEncoder, WritesAtTheStreamPositionAndAgainTheSame) {
  auto b = IndexedBitmap(40, 30, Noise);
  TMemoryStream out;
  out.WriteBuffer("abc", 3);
  WriteGIF(&out, b.get());
  const std::string first = StreamBytes(out);
  EXPECT_EQ(first.substr(0, 9), std::string("abcGIF89a"));
  EXPECT_EQ(first.substr(3), EncodeToBytes(b.get()));  // no state kept between calls
}

// More than 256 colours: the reduction picks the same palette and indexes every time.
TEST(GifEncoder, ColourReductionIsDeterministic) {
  auto make = [] {
    auto b = std::make_unique<TBitmap>(97, 61);
    b->SetPixelFormat(pf32bit);
    for (int y = 0; y < 61; ++y) {
      auto* row = static_cast<uint8_t*>(b->ScanLine(y));
      for (int x = 0; x < 97; ++x) {
        row[4 * x] = uint8_t(x * 5 + y);
        row[4 * x + 1] = uint8_t(y * 4);
        row[4 * x + 2] = Noise(x, y);
        row[4 * x + 3] = 0xFF;
      }
    }
    return b;
  };
  auto a = make(), c = make();
  const std::string ga = EncodeToBytes(a.get()), gc = EncodeToBytes(c.get());
  EXPECT_EQ(ga, gc);
  const TDecodedGif g = DecodeGif(ga);
  ASSERT_EQ(g.Error, "");
  EXPECT_EQ(g.Pixels, BitmapIndexes(a.get()));
}

TEST(GifEncoder, ImageWithoutPixelsIsAValidEmptyStream) {
  TBitmap b;
  const TDecodedGif g = DecodeGif(EncodeToBytes(&b));
  ASSERT_EQ(g.Error, "");
  EXPECT_EQ(g.Width, 0);
  ASSERT_EQ(g.Codes.size(), 2u);
  EXPECT_EQ(g.Codes[0].Code, 256);
  EXPECT_EQ(g.Codes[1].Code, 257);
}

// giflib's own tools read our files back to exactly our palette indexes and their colours.
TEST(GifEncoder, GiflibDecodesOurIndexes) {
  REQUIRE_TOOLS("giftext", "gif2rgb");
  TestSupport::TempDir dir;
  struct {
    const char* Name;
    int W, H;
    uint8_t (*Fn)(int, int);
  } cases[] = {
      {"one", 1, 1, [](int, int) { return uint8_t(0); }},
      {"all", 16, 16, [](int x, int y) { return uint8_t(y * 16 + x); }},
      {"noise", 300, 200, Noise},  // widths 9 to 12 and resets
      {"flat", 257, 3, [](int, int) { return uint8_t(255); }},
  };
  for (const auto& c : cases) {
    auto b = IndexedBitmap(c.W, c.H, c.Fn);
    const std::string bytes = EncodeToBytes(b.get());
    const std::string gif = (dir / (std::string(c.Name) + ".gif")).string();
    std::ofstream(gif, std::ios::binary) << bytes;
    int code = -1;
    const std::string text = PdfFixtures::RunTool("giftext '" + gif + "' 2>&1", &code);
    ASSERT_EQ(code, 0) << c.Name << ": " << text;
    EXPECT_NE(text.find("Image Size - Left = 0, Top = 0, Width = " + std::to_string(c.W) + ", Height = " + std::to_string(c.H)),
              std::string::npos)
        << text;
    // -r dumps the decoded palette indexes, one byte a pixel.
    const std::vector<uint8_t> want = BitmapIndexes(b.get());
    const std::string raw = PdfFixtures::RunTool("giftext -r '" + gif + "'", &code);
    ASSERT_EQ(code, 0) << c.Name;
    EXPECT_EQ(raw, std::string(want.begin(), want.end())) << c.Name;
    const std::string rgb = (dir / (std::string(c.Name) + ".rgb")).string();
    const std::string log = PdfFixtures::RunTool("gif2rgb -1 -o '" + rgb + "' '" + gif + "' 2>&1", &code);
    ASSERT_EQ(code, 0) << c.Name << ": " << log;
    const std::string pixels = TestSupport::ReadFile(rgb);
    ASSERT_EQ(pixels.size(), want.size() * 3) << c.Name;
    const TDecodedGif ours = DecodeGif(bytes);
    // Each pixel's colour is the table entry of our index (the tables here hold distinct colours).
    for (size_t i = 0; i < want.size(); ++i)
      for (int ch = 0; ch < 3; ++ch)
        ASSERT_EQ(uint8_t(pixels[3 * i + ch]), ours.Table[3 * want[i] + ch]) << c.Name << " pixel " << i;
  }
}
