// Metafiles as GDI+ images: another program's EMF and WMF files load as metafile images of
// their own size, transparent where they draw nothing, and draw through a graphics.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/classes/Streams.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MetafileWork.h"
#include "platform/rtl/CodePages.h"
#include "platform/gdiplus/internal/GdiPlusMetafiles.h"
#include "tests/platform/gdiplus/GdiPlusSession.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/TestSupport.h"

namespace GdiPlusMetafileTests {

using GdiPlusMetafile = TGdiPlusSession;

String Foreign(const std::string& Name) {
  return UTF8ToString(TestSupport::SourcePath("tests/platform/graphics/fixtures/foreign/" + Name).string());
}

bool Near(ARGB a, ARGB b, int tol) {
  for (int shift : {0, 8, 16, 24})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tol) return false;
  return true;
}


TEST_F(GdiPlusMetafile, OtherProgramsMetafilesLoadAsMetafileImages) {
  struct TCase {
    const char* File;
    GUID Raw;
  } cases[] = {{"office-shapes.emf", ImageFormatEMF}, {"office-shapes.wmf", ImageFormatWMF}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    GpImage* img = nullptr;
    ASSERT_EQ(GdipLoadImageFromFile(Foreign(c.File).c_str(), &img), Ok);
    GpImageType type = ImageTypeUnknown;
    GdipGetImageType(img, &type);
    EXPECT_EQ(type, ImageTypeMetafile);
    GUID raw;
    GdipGetImageRawFormat(img, &raw);
    EXPECT_TRUE(raw == c.Raw);
    // 8 by 4 cm at 96 pixels an inch.
    UINT w = 0, h = 0;
    GdipGetImageWidth(img, &w);
    GdipGetImageHeight(img, &h);
    EXPECT_EQ(w, 302u);
    EXPECT_EQ(h, 151u);
    // The blue rectangle at 0.3 cm with its 2.5 by 1.5 cm, nothing in the corner.
    ARGB px = 0;
    GdipBitmapGetPixel(static_cast<GpBitmap*>(img), 58, 40, &px);
    EXPECT_TRUE(Near(px, 0xFF3060C0, 8)) << std::hex << px;
    GdipBitmapGetPixel(static_cast<GpBitmap*>(img), 1, 148, &px);
    EXPECT_EQ(px >> 24, 0u) << std::hex << px;
    // Drawn through a graphics onto a grey surface: the ground shows where the picture is clear.
    GpBitmap* surface = nullptr;
    GdipCreateBitmapFromScan0(302, 151, 0, PixelFormat32bppARGB, nullptr, &surface);
    GpGraphics* g = nullptr;
    GdipGetImageGraphicsContext(surface, &g);
    GdipGraphicsClear(g, 0xFF808080);
    EXPECT_EQ(GdipDrawImageRectI(g, img, 0, 0, 302, 151), Ok);
    GdipBitmapGetPixel(surface, 58, 40, &px);
    EXPECT_TRUE(Near(px, 0xFF3060C0, 8)) << std::hex << px;
    GdipBitmapGetPixel(surface, 1, 148, &px);
    EXPECT_TRUE(Near(px, 0xFF808080, 2)) << std::hex << px;
    GdipDeleteGraphics(g);
    GdipDisposeImage(surface);
    GdipDisposeImage(img);
  }
}

TEST_F(GdiPlusMetafile, DamagedMetafilesAreUnknownImages) {
  std::string emf = TestSupport::ReadFile(TestSupport::SourcePath("tests/platform/graphics/fixtures/foreign/office-bezier.emf"));
  // A record that runs past the end of the file.
  emf[emf.size() - 20 + 4] = char(0x7F);
  IStream* s = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, true, &s), S_OK);
  s->Write(emf.data(), ULONG(emf.size()), nullptr);
  s->Seek(0, 0, nullptr);
  GpImage* img = nullptr;
  EXPECT_EQ(GdipLoadImageFromStream(s, &img), UnknownImageFormat);
  EXPECT_EQ(img, nullptr);
  s->Release();
}

// An empty 128-byte EMF whose header claims a frame of 8.7 by 8.7 metres is drawn at the
// pixels so small a file pays for, its shape kept, not at the frame's billion pixels.
TEST_F(GdiPlusMetafile, AHugeFrameIsDrawnAtASizeTheFileCanPayFor) {
  const std::string bytes = HostilePictures::EmptyEmfOfHugeFrame();
  ASSERT_EQ(bytes.size(), 128u);
  const auto file = TestSupport::OutputPath("gdiplus/empty-huge-frame.emf");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  GpImage* img = nullptr;
  ASSERT_EQ(GdipLoadImageFromFile(UTF8ToString(file.string()).c_str(), &img), Ok);
  UINT w = 0, h = 0;
  GdipGetImageWidth(img, &w);
  GdipGetImageHeight(img, &h);
  EXPECT_LE(Int64(w) * h, MetafileImagePixels(bytes.size()));
  EXPECT_GT(Int64(w) * h, MetafileImagePixels(bytes.size()) * 9 / 10);
  EXPECT_NEAR(double(w) / h, 1.0, 0.01);
  // Nothing drawn: clear everywhere.
  ARGB px = 0;
  GdipBitmapGetPixel(static_cast<GpBitmap*>(img), w / 2, h / 2, &px);
  EXPECT_EQ(px >> 24, 0u);
  GdipDisposeImage(img);
}

// A metafile whose every record covers the whole picture (glyphs of a font as tall as the frame,
// region fills) is drawn at fewer pixels, so that its drawing costs no more than its file pays
// for; it is still the same picture, not a blank one.
TEST_F(GdiPlusMetafile, AFewRecordsCoveringThePictureCostNoMoreThanTheFilePaysFor) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    double Covered;  // times the picture is covered, at least
  } cases[] = {
      {"glyphs.emf", HostilePictures::GlyphsOfHugeFont(), 250},
      {"1000 glyphs.emf", HostilePictures::GlyphsOfHugeFont(1000), 900},
      {"4000 triangles in one record.emf", HostilePictures::PolyPolygonOfFrameTriangles(4000), 3000},
      {"16000 triangles in one record.emf", HostilePictures::PolyPolygonOfFrameTriangles(16000), 12000},
      {"4000 triangles in one record.wmf", HostilePictures::WmfPolyPolygonOfFrameTriangles(4000), 3000},
      {"1000 pixels stretched.emf", HostilePictures::PixelStretchedOften(1000), 900},
      {"1000 lines of a pen as wide as the picture.emf", HostilePictures::ThickLinesAcross(1000), 500},
      // Region fills of a few small squares cover little of the picture, however many.
      {"regions.wmf", HostilePictures::RegionPaintedOftenLarge(), 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto file = TestSupport::OutputPath(std::string("gdiplus/") + c.Name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(c.Bytes.data(), std::streamsize(c.Bytes.size()));
    GpImage* img = nullptr;
    ASSERT_EQ(GdipLoadImageFromFile(UTF8ToString(file.string()).c_str(), &img), Ok);
    UINT w = 0, h = 0;
    GdipGetImageWidth(img, &w);
    GdipGetImageHeight(img, &h);
    // Hundreds or thousands of glyphs, shapes or pictures each as large as the picture: the
    // image is drawn at pixels that many fills of it pay for, however few records hold them.
    if (c.Covered > 0) EXPECT_LE(Int64(w) * h, Int64(MetafileDrawWork / (2 * c.Covered)));
    EXPECT_GT(w, 4u);
    // The measure the image was drawn by.
    TMemoryStream s;
    s.WriteBuffer(c.Bytes.data(), Int64(c.Bytes.size()));
    s.SetPosition(0);
    TMetafile mf;
    mf.LoadFromStream(&s);
    EXPECT_GE(MetafileDrawnFrames(mf.Handle()), c.Covered);
    int drawn = 0;
    for (UINT y = 0; y < h; y += 4)
      for (UINT x = 0; x < w; x += 4) {
        ARGB px = 0;
        GdipBitmapGetPixel(static_cast<GpBitmap*>(img), INT(x), INT(y), &px);
        drawn += (px >> 24) != 0;
      }
    EXPECT_GT(drawn, 0);
    GdipDisposeImage(img);
  }
}

}  // namespace GdiPlusMetafileTests
