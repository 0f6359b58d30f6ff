// The GDI+ picture layer under hostile input: mutated copies of the TIFF fixtures through the
// TIFF reader, and of every format the layer sniffs (BMP, PNG, JPEG, GIF, ICO, TIFF) loaded
// from a stream, end in a picture or an error status, never in a crash; the hostile files of
// the picture readers are refused here too.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdiplus/GdiPlus.h"
#include "platform/gdiplus/internal/TiffDecoder.h"
#include "platform/graphics/Graphics.h"
#include "tests/drawing/GifSamples.h"
#include "tests/support/PictureMutations.h"
#include "tests/support/TestSupport.h"

using namespace PictureMutations;

namespace {

std::vector<Byte> FileBytes(const std::string& Path) {
  const std::string s = TestSupport::ReadFile(TestSupport::SourcePath(Path));
  return std::vector<Byte>(s.begin(), s.end());
}
std::vector<Byte> TiffBytes(const std::string& Name) { return FileBytes("tests/platform/gdiplus/fixtures/tiff/" + Name); }
std::vector<Byte> GraphicBytes(const std::string& Name) { return FileBytes("tests/platform/graphics/fixtures/" + Name); }

// Loads Bytes through a stream: the status, and the picture's size when it loaded.
GpStatus LoadThroughStream(const std::vector<Byte>& Bytes, UINT& W, UINT& H) {
  IStream* s = nullptr;
  if (CreateStreamOnHGlobal(nullptr, true, &s) != S_OK) return GenericError;
  if (!Bytes.empty()) s->Write(Bytes.data(), ULONG(Bytes.size()), nullptr);
  s->Seek(0, 0, nullptr);
  GpImage* img = nullptr;
  const GpStatus status = GdipLoadImageFromStream(s, &img);
  W = H = 0;
  if (status == Ok) {
    GdipGetImageWidth(img, &W);
    GdipGetImageHeight(img, &H);
    GdipDisposeImage(img);
  }
  s->Release();
  return status;
}

class PictureLoadFuzz : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiplusStartupInput in;
    ASSERT_EQ(GdiplusStartup(&token, &in, nullptr), Ok);
  }
  void TearDown() override { GdiplusShutdown(token); }
  ULONG_PTR token = 0;
};

}  // namespace

// FillOrder 2 with an empty second strip: its rows stay blank (the empty copy once handed a
// null buffer to memcpy).
TEST(Tiff, ReversedBitsWithAnEmptyStrip) {
  const std::vector<Byte> b = TiffBytes("fillorder-empty-strip.tif");
  const TTiffImage img = DecodeTiff(b.data(), b.size());
  ASSERT_EQ(img.Pixels.width(), 4);
  ASSERT_EQ(img.Pixels.height(), 2);
  EXPECT_EQ(qGray(img.Pixels.pixel(0, 0)), 1);  // 0x80 read from the other end
  EXPECT_EQ(qGray(img.Pixels.pixel(0, 1)), 0);
}

TEST(Tiff, MutatedFiles) {
  std::vector<std::vector<Byte>> seeds;
  for (const char* f : {"rgb-none-le.tif", "rgb-lzw-be.tif", "rgb-packbits-be.tif", "rgba-lzw.tif", "palette.tif",
                        "bilevel.tif", "grey4-be.tif", "rgb-lzw-predictor.tif", "fillorder-empty-strip.tif",
                        "rgb-lzw-old.tif", "gradient-tiled-lzw.tif", "gradient-planar-lzw.tif",
                        "checker-tiled-bilevel.tif"})
    seeds.push_back(TiffBytes(f));
  TSplitMix r{11};
  for (int i = 0; i < 3000; ++i) {
    const std::vector<Byte> input = Mutate(seeds[size_t(i) % seeds.size()], r);
    try {
      const TTiffImage img = DecodeTiff(input.data(), input.size());
      EXPECT_LE(Int64(img.Pixels.width()) * img.Pixels.height(), Int64(input.size()) * 3000 * 8) << i;
    } catch (const ETiffError&) {
    }
  }
}

TEST_F(PictureLoadFuzz, HostileFilesAreUnknownFormats) {
  UINT w = 0, h = 0;
  for (const char* f : {"rle-sparse.bmp", "sparse.jpg", "hugechunk.png"}) {
    EXPECT_EQ(LoadThroughStream(GraphicBytes(f), w, h), UnknownImageFormat) << f;
  }
  EXPECT_EQ(LoadThroughStream(GraphicBytes("gray8.png"), w, h), Ok);
  EXPECT_EQ(w, 6u);
}

TEST_F(PictureLoadFuzz, MutatedPicturesFromAStream) {
  const std::vector<std::vector<Byte>> seeds = {
      GraphicBytes("pal4.bmp"), GraphicBytes("rle8.bmp"),  GraphicBytes("gray8.png"),
      GraphicBytes("good.jpg"), GraphicBytes("icon.ico"),  GifSamples::MakeGif(6, 4, {{6, 4, 0, 0, 2, 0}, {3, 2, 1, 1, 3, 5}}),
      TiffBytes("palette.tif"), TiffBytes("rgb-lzw-be.tif")};
  TSplitMix r{12};
  for (int i = 0; i < 2000; ++i) {
    const std::vector<Byte> input = Mutate(seeds[size_t(i) % seeds.size()], r);
    UINT w = 0, h = 0;
    const GpStatus s = LoadThroughStream(input, w, h);
    if (s == Ok) {
      EXPECT_LE(Int64(w) * h, MaxGraphicPixels) << i;
    }
  }
}
