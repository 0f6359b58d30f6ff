/*
 * Checks that a graphic saved in each picture format reads back with its size and colours. Most
 * tests draw the same small bitmap, save it to a memory stream, load the bytes into the matching
 * graphic class or the GIF decoder, and sample pixels well inside each colour area. The file tests
 * then compare what lands on disk with the bytes the stream gets, so the stream checks vouch for
 * the files too. Unknown types and unwritable paths are covered at the end.
 */
#include "report/export/PictureConversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/report/export/GifTestDecoder.h"
#include "tests/support/TestSupport.h"

namespace {

// TColor keeps red in its low byte, so this is red 0x56, green 0x34, blue 0x12. It must match the
// colour the conversion reports as transparent in PNG and leaves as background in BMP.
constexpr TColor Key = 0x123456;

// Left half red, right half blue, one pixel of the key colour at (5, 5).
std::unique_ptr<TBitmap> SourceBitmap() {
  auto b = std::make_unique<TBitmap>(40, 30);
  b->SetPixelFormat(pf24bit);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clRed);
  c->FillRect(TRect(0, 0, 20, 30));
  c->Brush()->SetColor(clBlue);
  c->FillRect(TRect(20, 0, 40, 30));
  c->SetPixels(5, 5, Key);
  return b;
}

std::string Save(TGraphic* G, TfrxPictureType Type) {
  TMemoryStream out;
  SaveGraphicAs(G, &out, Type);
  return StreamBytes(out);
}

template <typename T>
std::unique_ptr<T> LoadAs(const std::string& Bytes) {
  TMemoryStream in;
  in.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  // Writing leaves the position at the end of the stream; without the rewind the loader would find
  // nothing to read.
  in.SetPosition(0);
  auto g = std::make_unique<T>();
  g->LoadFromStream(&in);
  return g;
}

// Compares red, green and blue separately at shifts 0, 8 and 16. A difference equal to the
// tolerance still passes: with 24, a red of 231 is near 255 but 230 is not.
bool Near(TColor A, TColor B, int Tolerance) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)) > Tolerance) return false;
  return true;
}

}  // namespace

TEST(PictureConversion, ExtensionsAreLowerCaseWithoutDot) {
  EXPECT_EQ(PictureTypeExtension(gpPNG), u"png");
  EXPECT_EQ(PictureTypeExtension(gpBMP), u"bmp");
  EXPECT_EQ(PictureTypeExtension(gpEMF), u"emf");
  EXPECT_EQ(PictureTypeExtension(gpWMF), u"wmf");
  EXPECT_EQ(PictureTypeExtension(gpJPG), u"jpg");
  EXPECT_EQ(PictureTypeExtension(gpGIF), u"gif");
  // A value outside the named types gives an empty extension.
  EXPECT_EQ(PictureTypeExtension(TfrxPictureType(6)), u"");
}

TEST(PictureConversion, PngKeepsPixelsAndMakesTheKeyTransparent) {
  auto src = SourceBitmap();
  auto png = LoadAs<TPngImage>(Save(src.get(), gpPNG));
  ASSERT_EQ(png->Width(), 40);
  ASSERT_EQ(png->Height(), 30);
  // Transparency is carried by a key colour, not an alpha channel, so the pixel at (5, 5) still
  // reads back as the key.
  EXPECT_FALSE(png->HasAlpha());
  EXPECT_EQ(png->TransparentColor(), Key);
  TCanvas* c = png->Bitmap()->Canvas();
  EXPECT_EQ(c->Pixels(2, 2), clRed);
  EXPECT_EQ(c->Pixels(35, 25), clBlue);
  EXPECT_EQ(c->Pixels(5, 5), Key);
}

TEST(PictureConversion, BmpIs24BitsWithTheKeyWhereNothingWasDrawn) {
  auto src = SourceBitmap();
  auto bmp = LoadAs<TBitmap>(Save(src.get(), gpBMP));
  ASSERT_EQ(bmp->Width(), 40);
  ASSERT_EQ(bmp->Height(), 30);
  EXPECT_EQ(bmp->PixelFormat(), pf24bit);
  EXPECT_EQ(bmp->Canvas()->Pixels(2, 2), clRed);
  EXPECT_EQ(bmp->Canvas()->Pixels(35, 25), clBlue);

  // A metafile covering only part of its bounds.
  TMetafile mf;
  mf.SetWidth(60);
  mf.SetHeight(40);
  {
    // The inner block destroys the canvas before the metafile is saved: as in the VCL, the
    // metafile receives its recording when its canvas goes away.
    TMetafileCanvas c(&mf, nullptr);
    c.Brush()->SetColor(clLime);
    c.Pen()->SetColor(clLime);
    c.Rectangle(10, 10, 30, 30);
  }
  auto fromMeta = LoadAs<TBitmap>(Save(&mf, gpBMP));
  ASSERT_EQ(fromMeta->Width(), 60);
  ASSERT_EQ(fromMeta->Height(), 40);
  EXPECT_EQ(fromMeta->Canvas()->Pixels(20, 20), clLime);
  // Both points lie outside the rectangle from 10 to 30, so they show the background the
  // conversion filled in.
  EXPECT_EQ(fromMeta->Canvas()->Pixels(50, 35), Key);
  EXPECT_EQ(fromMeta->Canvas()->Pixels(2, 2), Key);
}

TEST(PictureConversion, JpegKeepsSizeAndColours) {
  auto src = SourceBitmap();
  const std::string bytes = Save(src.get(), gpJPG);
  ASSERT_GT(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), std::string("\xFF\xD8"));
  auto jpg = LoadAs<TJPEGImage>(bytes);
  ASSERT_EQ(jpg->Width(), 40);
  ASSERT_EQ(jpg->Height(), 30);
  // JPEG is lossy, so colours are compared with a tolerance, at points away from the red and blue
  // border at x = 20.
  EXPECT_TRUE(Near(jpg->Bitmap()->Canvas()->Pixels(2, 2), clRed, 24));
  EXPECT_TRUE(Near(jpg->Bitmap()->Canvas()->Pixels(35, 25), clBlue, 24));
}

TEST(PictureConversion, GifHoldsTheColoursByIndex) {
  auto src = SourceBitmap();
  const TDecodedGif g = DecodeGif(Save(src.get(), gpGIF));
  ASSERT_EQ(g.Error, "");
  ASSERT_EQ(g.Width, 40);
  ASSERT_EQ(g.Height, 30);
  ASSERT_EQ(g.Pixels.size(), 40u * 30u);
  auto colourAt = [&](int x, int y) {
    // Pixels holds one table index per pixel, row by row: (35, 25) is entry 25 * 40 + 35 = 1035.
    // Each table entry is three bytes, red first, which are packed into TColor order.
    const int i = g.Pixels[size_t(y * 40 + x)];
    return TColor(g.Table[3 * i] | (g.Table[3 * i + 1] << 8) | (g.Table[3 * i + 2] << 16));
  };
  EXPECT_EQ(colourAt(2, 2), clRed);
  EXPECT_EQ(colourAt(35, 25), clBlue);
  EXPECT_EQ(colourAt(5, 5), Key);
}

TEST(PictureConversion, FilesHoldWhatTheStreamGets) {
  auto src = SourceBitmap();
  TestSupport::TempDir dir;
  for (TfrxPictureType t : {gpPNG, gpBMP, gpJPG, gpGIF}) {
    const String ext = PictureTypeExtension(t);
    const auto path = dir / ("p." + std::string(ext.begin(), ext.end()));
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // the picture is saved over it.
    std::ofstream(path) << "an older and longer file that must be replaced";
    SavePictureToFile(src.get(), String(path.u16string()), t);
    EXPECT_EQ(TestSupport::ReadFile(path), Save(src.get(), t)) << int(t);
  }
}

TEST(PictureConversion, MetafileFormsRecordTheGraphic) {
  auto src = SourceBitmap();
  TestSupport::TempDir dir;
  for (TfrxPictureType t : {gpEMF, gpWMF}) {
    const std::string name = t == gpEMF ? "EMF" : "WMF";
    SCOPED_TRACE(name);
    const std::string bytes = Save(src.get(), t);
    // Also keeps the substr at offset 40 below within the string, where an EMF header holds its
    // signature.
    ASSERT_GT(bytes.size(), 40u);
    if (t == gpEMF) EXPECT_EQ(bytes.substr(40, 4), " EMF");
    else EXPECT_EQ(bytes.substr(0, 4), "\xD7\xCD\xC6\x9A");
    // Read back, it is the graphic at its own size.
    auto mf = LoadAs<TMetafile>(bytes);
    ASSERT_EQ(mf->Width(), 40);
    ASSERT_EQ(mf->Height(), 30);
    TBitmap drawn(40, 30);
    drawn.Canvas()->Draw(0, 0, mf.get());
    EXPECT_EQ(drawn.Canvas()->Pixels(2, 2), clRed);
    EXPECT_EQ(drawn.Canvas()->Pixels(35, 25), clBlue);

    // A file replaces what was there.
    const auto old = dir / ("old." + name);
    std::ofstream(old) << "kept";
    SavePictureToFile(src.get(), String(old.u16string()), t);
    EXPECT_EQ(TestSupport::ReadFile(old), bytes);
  }
}

TEST(PictureConversion, UnknownTypeWritesNothing) {
  auto src = SourceBitmap();
  EXPECT_EQ(Save(src.get(), TfrxPictureType(6)), "");
  TestSupport::TempDir dir;
  const auto path = dir / "six";
  // The file is still created, but stays empty, just as the stream does.
  SavePictureToFile(src.get(), String(path.u16string()), TfrxPictureType(6));
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(PictureConversion, FileInAMissingFolderRaises) {
  auto src = SourceBitmap();
  TestSupport::TempDir dir;
  const auto path = dir / "no-such-folder" / "p.png";
  EXPECT_THROW(SavePictureToFile(src.get(), String(path.u16string()), gpPNG), Exception);
  EXPECT_FALSE(std::filesystem::exists(path));
}
