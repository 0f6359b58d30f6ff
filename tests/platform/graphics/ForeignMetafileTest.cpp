// Metafiles other programs wrote: the office suite's EMF and WMF files drawn as it draws them,
// records built here for what its files do not use (world transforms, clip paths and regions,
// 16-bit shapes, bitmaps of every depth), and damaged files refused cleanly.
#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <filesystem>

#include "platform/classes/Streams.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PictureMutations.h"
#include "tests/support/TestSupport.h"

using namespace GraphicsTestSupport;

namespace ForeignMetafileTests {

std::string FixtureBytes(const std::string& Name) {
  return TestSupport::ReadFile(TestSupport::SourcePath("tests/platform/graphics/fixtures/foreign/" + Name));
}

// Loads a metafile from its bytes; the error's message when it is refused.
std::unique_ptr<TMetafile> Load(const std::string& Bytes, String* Error = nullptr) {
  TMemoryStream s;
  if (!Bytes.empty()) s.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  s.SetPosition(0);
  auto mf = std::make_unique<TMetafile>();
  try {
    mf->LoadFromStream(&s);
  } catch (const Exception& e) {
    if (Error) *Error = e.Message();
    return nullptr;
  }
  return mf;
}

// The metafile drawn on white into a W by H bitmap.
std::unique_ptr<TBitmap> Drawn(TMetafile& Mf, Integer W, Integer H) {
  auto bmp = Solid(W, H, clWhite);
  bmp->Canvas()->StretchDraw(TRect(0, 0, W, H), &Mf);
  return bmp;
}

std::filesystem::path Output(const std::string& Name) {
  const std::filesystem::path p = TestSupport::OutputPath("graphics/foreign/" + Name);
  std::filesystem::create_directories(p.parent_path());
  return p;
}

class ForeignMetafileTest : public testing::Test {
 protected:
  void SetUp() override { EnsureGraphics(); }
};

// ---- Files of the office suite ----------------------------------------------------------------

// Each file drawn at twice its size beside the office suite's own drawing of it (made once with
// the suite and checked in). We draw as GDI does: outlines and text edges without the suite's
// smoothing, and enlarged bitmaps by their nearest pixel where the suite blends them; so a
// share of edge pixels differs. In the text files the suite also closes up the space that ends
// a right-to-left run, which we keep (as the drawing the file was made from has it): the
// Persian words sit a space apart.
TEST_F(ForeignMetafileTest, OfficeFilesLookAsTheOfficeSuiteDrawsThem) {
  struct TCase {
    const char* File;
    GoldenImage::TTolerance Tolerance;
  } cases[] = {
      {"office-shapes.emf", {48, 0.035}}, {"office-shapes.wmf", {48, 0.035}},
      {"office-text.emf", {48, 0.075}},   {"office-text.wmf", {48, 0.075}},
      {"office-bezier.emf", {48, 0.02}},  {"office-bezier.wmf", {48, 0.02}},
      {"office-bitmap.emf", {48, 0.055}}, {"office-bitmap.wmf", {48, 0.055}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    String error;
    auto mf = Load(FixtureBytes(c.File), &error);
    ASSERT_TRUE(mf) << ToUtf8(error);
    std::string stem = c.File;
    stem[stem.find('.')] = '-';
    auto reference = GoldenImage::LoadBitmapPng(
        TestSupport::SourcePath("tests/platform/graphics/fixtures/foreign/" + stem + ".png"));
    ASSERT_TRUE(reference);
    auto ours = Drawn(*mf, reference->Width(), reference->Height());
    GoldenImage::SaveBitmapPng(ours.get(), Output(stem + "-ours.png"));
    GoldenImage::SaveBitmapPng(reference.get(), Output(stem + "-office.png"));
    const std::string problem =
        GoldenImage::Check(GoldenImage::PictureOf(ours.get()), GoldenImage::PictureOf(reference.get()), c.Tolerance);
    if (!problem.empty()) {
      auto diff = GoldenImage::DifferenceImage(ours.get(), reference.get(), c.Tolerance.Channel);
      GoldenImage::SaveBitmapPng(diff.get(), Output(stem + "-difference.png"));
    }
    EXPECT_EQ(problem, "");
  }
}

}  // namespace ForeignMetafileTests
