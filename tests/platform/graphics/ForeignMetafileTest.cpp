// Metafiles other programs wrote: the office suite's EMF and WMF files drawn as it draws them,
// records built here for what its files do not use (world transforms, clip paths and regions,
// 16-bit shapes, bitmaps of every depth), and damaged files refused cleanly.
#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/classes/Streams.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "tests/platform/graphics/GraphicsTestSupport.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/MetafileBuilders.h"
#include "tests/support/PictureMutations.h"
#include "tests/support/TestSupport.h"

using namespace GraphicsTestSupport;

namespace ForeignMetafileTests {

// Reads one fixture whole from the source tree, whatever directory the test runs in. The string
// holds raw binary data, zero bytes included, so its length has to come from size() and not from a
// terminator.
std::string FixtureBytes(const std::string& Name) {
  return TestSupport::ReadFile(TestSupport::SourcePath("tests/platform/graphics/fixtures/foreign/" + Name));
}

// Loads a metafile from its bytes; the error's message when it is refused.
std::unique_ptr<TMetafile> Load(const std::string& Bytes, String* Error = nullptr) {
  TMemoryStream s;
  // An empty file is a case of its own: the write is skipped, and LoadFromStream meets a stream
  // with nothing in it.
  if (!Bytes.empty()) s.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  // Writing leaves the position at the end of the data, so without going back to 0 the loader
  // would find nothing to read.
  s.SetPosition(0);
  auto mf = std::make_unique<TMetafile>();
  // A refusal is an Exception, which becomes a null result here. Anything else that is thrown
  // passes through and fails the test. Error is written only on a refusal, so after a successful
  // load it still holds what the caller had in it.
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
  // The white ground is what makes misses visible: a pixel no record reached reads back as white,
  // and the tests check such points as well as the coloured ones.
  auto bmp = Solid(W, H, clWhite);
  bmp->Canvas()->StretchDraw(TRect(0, 0, W, H), &Mf);
  return bmp;
}

std::filesystem::path Output(const std::string& Name) {
  const std::filesystem::path p = TestSupport::OutputPath("graphics/foreign/" + Name);
  // Name may carry a folder of its own, such as "built/", so the parent of the whole path is
  // created and not just the common output folder.
  std::filesystem::create_directories(p.parent_path());
  return p;
}


// ---- Files built here ------------------------------------------------------------------------

using MetafileBuilders::Blue;
using MetafileBuilders::Green;
using MetafileBuilders::Red;
using MetafileBuilders::Stock;
using MetafileBuilders::TBytes;
using MetafileBuilders::TEmf;
using MetafileBuilders::TWmf;
using MetafileBuilders::White;
using MetafileBuilders::Yellow;

// 2 by 2 DIBs: red and green on top, blue and yellow below (1 bit: red and green crosswise).
enum class TDib { Bits1, Bits4, Bits8, Rle4, Rle8, Bits16, Bits16Masks, Bits24, Bits24TopDown, Bits24Core, Bits32, Bits32Masks };
// Returns the header with its palette or masks first and the pixel bits second. They stay apart
// because EMF records give a separate offset and size for each; PackedDib joins them for WMF
// records.
std::pair<std::string, std::string> MakeDib(TDib Kind) {
  TBytes h, bits;
  auto info = [&](int Bits, uint32_t Compression, int Height, uint32_t Colors) {
    // The 40-byte DIB header: width 2, one plane, an image size of 0 and 3780 pixels per metre
    // both ways, which is about 96 per inch. A positive Height means the rows are stored bottom
    // first, a negative one top first.
    h.U32(40).I32(2).I32(Height).U16(1).U16(unsigned(Bits)).U32(Compression).U32(0).I32(3780).I32(3780).U32(Colors).U32(0);
  };
  // A COLORREF has red in its low byte, while a palette entry starts with blue, so the bytes are
  // written in reverse: red, 0x0000FF, becomes 00 00 FF and a zero.
  auto quad = [&](uint32_t C) { h.U8(C >> 16).U8(C >> 8).U8(C).U8(0); };  // a COLORREF as RGBQUAD
  auto bgr = [&](uint32_t C) { bits.U8(C >> 16).U8(C >> 8).U8(C); };
  switch (Kind) {
    case TDib::Bits1:
      info(1, 0, 2, 2), quad(Red), quad(Green);
      // The leftmost pixel is the highest bit, and each row is filled up to four bytes. 0x80
      // starts with the bits 1, 0, the palette's green and red; 0x40 starts with 0, 1.
      bits.U32(0x80).U32(0x40);  // bottom row: green, red; top row: red, green
      break;
    case TDib::Bits4:
      info(4, 0, 2, 4), quad(Red), quad(Green), quad(Blue), quad(Yellow);
      // Two pixels to a byte, the left one in the high half: 0x23 is entries 2 and 3, blue and
      // yellow, for the bottom row, and 0x01 is red and green for the top one.
      bits.U32(0x23).U32(0x01);
      break;
    case TDib::Bits8:
      info(8, 0, 2, 4), quad(Red), quad(Green), quad(Blue), quad(Yellow);
      // One byte to a pixel, then two zero bytes to bring the row to four: entries 2 and 3 below,
      // 0 and 1 above.
      bits.U8(2).U8(3).U16(0).U8(0).U8(1).U16(0);
      break;
    case TDib::Rle8:
      info(8, 1, 2, 4), quad(Red), quad(Green), quad(Blue), quad(Yellow);
      // Pairs of a count and a palette entry: one pixel of 2, one of 3, then 0 0 ends the row; one
      // of 0, one of 1, then 0 1 ends the bitmap. Runs need no filling up to four bytes.
      bits.U8(1).U8(2).U8(1).U8(3).U8(0).U8(0).U8(1).U8(0).U8(1).U8(1).U8(0).U8(1);
      break;
    case TDib::Rle4:
      info(4, 2, 2, 4), quad(Red), quad(Green), quad(Blue), quad(Yellow);
      // Here a run's byte holds two entries that take turns, so a count of 2 with 0x23 gives one
      // pixel of entry 2 and one of 3. The pairs 0 0 and 0 1 end the row and the bitmap as in the
      // 8-bit form.
      bits.U8(2).U8(0x23).U8(0).U8(0).U8(2).U8(0x01).U8(0).U8(1);
      break;
    case TDib::Bits16:
      info(16, 0, 2, 0);
      // Five bits to a channel with red on top: 0x7C00 is red, 0x03E0 green, 0x001F blue, and
      // yellow is red and green together, 0x7FE0. Two pixels fill four bytes, so the rows need no
      // padding.
      bits.U16(0x001F).U16(0x7FE0).U16(0x7C00).U16(0x03E0);
      break;
    case TDib::Bits16Masks:
      info(16, 3, 2, 0);
      // With compression 3 the channel masks follow the header, in the order red, green, blue.
      // Green has six bits here, so yellow becomes 0xF800 + 0x07E0 = 0xFFE0 where the plain 16-bit
      // form has 0x7FE0.
      h.U32(0xF800).U32(0x07E0).U32(0x001F);
      bits.U16(0x001F).U16(0xFFE0).U16(0xF800).U16(0x07E0);
      break;
    case TDib::Bits24:
    case TDib::Bits24TopDown:
    case TDib::Bits24Core: {
      const bool top = Kind == TDib::Bits24TopDown;
      // The older 12-byte header has 16-bit width and height and no field for compression or
      // colour count, so a reader must go by the size in its first field before it reads anything
      // else.
      if (Kind == TDib::Bits24Core) h.U32(12).U16(2).U16(2).U16(1).U16(24);
      else info(24, 0, top ? -2 : 2, 0);
      // Rows as stored: the bottom one first, unless the DIB is top-down.
      const uint32_t first[] = {top ? Red : Blue, top ? Green : Yellow}, second[] = {top ? Blue : Red, top ? Yellow : Green};
      for (uint32_t c : first) bgr(c);
      // Two pixels of three bytes make six, and a row must end on a multiple of four, so two more
      // bytes follow each row.
      bits.U16(0);
      for (uint32_t c : second) bgr(c);
      bits.U16(0);
      break;
    }
    case TDib::Bits32:
      info(32, 0, 2, 0);
      for (uint32_t c : {Blue, Yellow, Red, Green}) bgr(c), bits.U8(0);
      break;
    case TDib::Bits32Masks:
      info(32, 3, 2, 0);
      // These masks lay the channels out as a COLORREF does, the reverse of the plain 32-bit form.
      // A reader that ignores them would swap red and blue, which the test's red and blue quarters
      // would show.
      h.U32(0x000000FF).U32(0x0000FF00).U32(0x00FF0000);
      for (uint32_t c : {Blue, Yellow, Red, Green}) bits.U32(c);  // red in the low byte
      break;
  }
  return {h.B, bits.B};
}

// The file drawn 1:1 on white.
std::unique_ptr<TBitmap> Render(const std::string& Bytes, String* Error = nullptr) {
  auto mf = Load(Bytes, Error);
  if (!mf) return nullptr;
  // At 100 by 100 a built file's record coordinates are also the bitmap's pixel coordinates, so
  // the points in the tables below can be read straight off the records.
  return Drawn(*mf, 100, 100);
}

// Drops the top byte of the colour value, which leaves blue, green and red as in the constants the
// points are compared with.
uint32_t At(TBitmap& B, int X, int Y) { return uint32_t(B.Canvas()->Pixels(X, Y)) & 0xFFFFFF; }

struct TPointColor {
  int X, Y;
  uint32_t Color;
};

// Checks each point's colour in the picture of a built file, which is kept to look at.
void ExpectColors(const std::string& Name, const std::string& Bytes, std::initializer_list<TPointColor> Points) {
  // The assertion on a refused file returns from this function only, so a caller's loop still goes
  // on to its next case. The trace names the case in each failure, since the failing line is the
  // same for all of them.
  SCOPED_TRACE(Name);
  String error;
  auto bmp = Render(Bytes, &error);
  ASSERT_TRUE(bmp) << ToUtf8(error);
  // Saved before the points are checked, so the picture is there to look at when a colour is wrong
  // too. Name becomes the file name, and two cases with the same name would overwrite each other's
  // picture.
  GoldenImage::SaveBitmapPng(bmp.get(), Output("built/" + Name + ".png"));
  for (const TPointColor& p : Points)
    EXPECT_EQ(At(*bmp, p.X, p.Y), p.Color) << "at " << p.X << "," << p.Y << std::hex;
}


// A DIB packed as WMF records carry it.
std::string PackedDib(TDib Kind) {
  const auto [bmi, bits] = MakeDib(Kind);
  return bmi + bits;
}

class ForeignMetafileTest : public testing::Test {
 protected:
  // Runs ahead of each test's body, so that no bitmap or metafile is made before the graphics are
  // set up.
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
    // Turns "office-shapes.emf" into "office-shapes-emf": the EMF and the WMF of one drawing keep
    // separate references and outputs. Each name in the table has just one dot, and a name without
    // one would index past the string.
    stem[stem.find('.')] = '-';
    auto reference = GoldenImage::LoadBitmapPng(
        TestSupport::SourcePath("tests/platform/graphics/fixtures/foreign/" + stem + ".png"));
    ASSERT_TRUE(reference);
    // The reference's size decides how large our drawing is, so the two pictures can be compared
    // pixel by pixel.
    auto ours = Drawn(*mf, reference->Width(), reference->Height());
    GoldenImage::SaveBitmapPng(ours.get(), Output(stem + "-ours.png"));
    GoldenImage::SaveBitmapPng(reference.get(), Output(stem + "-office.png"));
    const std::string problem =
        GoldenImage::Check(GoldenImage::PictureOf(ours.get()), GoldenImage::PictureOf(reference.get()), c.Tolerance);
    // An empty text means the pictures agree within the tolerance. Only a mismatch gets a
    // difference picture, made with the same channel limit as the check.
    if (!problem.empty()) {
      auto diff = GoldenImage::DifferenceImage(ours.get(), reference.get(), c.Tolerance.Channel);
      GoldenImage::SaveBitmapPng(diff.get(), Output(stem + "-difference.png"));
    }
    EXPECT_EQ(problem, "");
  }
}

}  // namespace ForeignMetafileTests

namespace ForeignMetafileTests {

// ---- Records of EMF files ---------------------------------------------------------------------

TEST_F(ForeignMetafileTest, ShapesInSixteenAndThirtyTwoBitsAndTheOtherFigures) {
  struct TCase {
    const char* Name;
    TEmf File;
    std::initializer_list<TPointColor> Points;
  };
  // Most cases pair a point inside the figure with one just outside. The triangle's long side is x
  // + y = 70, so (15, 15) is in and (50, 50) is out. A pen 8 wide along y = 50 ends near 46 and
  // 54, which leaves (50, 40) white. Arcs run counterclockwise from the first radial point to the
  // second: from (90, 50) to (50, 10) is the upper right quarter of the pie, and from (10, 50) to
  // (90, 50) the lower half of the chord.
  const TCase cases[] = {
      {"polygon16", TEmf().Fill(Red).Points(86, {{10, 10}, {60, 10}, {10, 60}}, true), {{15, 15, Red}, {50, 50, White}}},
      {"polygon32", TEmf().Fill(Red).Points(3, {{10, 10}, {60, 10}, {10, 60}}, false), {{15, 15, Red}, {50, 50, White}}},
      {"polypolygon16",
       TEmf().Fill(Blue).Add(91, TBytes().Ints({0, 0, 100, 100}).U32(2).U32(8).U32(4).U32(4)
                                     .I16(10).I16(10).I16(30).I16(10).I16(30).I16(30).I16(10).I16(30)
                                     .I16(60).I16(60).I16(80).I16(60).I16(80).I16(80).I16(60).I16(80).B),
       {{20, 20, Blue}, {70, 70, Blue}, {45, 45, White}}},
      {"polypolygon32",
       TEmf().Fill(Blue).Add(8, TBytes().Ints({0, 0, 100, 100, 2, 8, 4, 4, 10, 10, 30, 10, 30, 30, 10, 30,
                                               60, 60, 80, 60, 80, 80, 60, 80}).B),
       {{20, 20, Blue}, {70, 70, Blue}, {45, 45, White}}},
      {"polyline16", TEmf().Pen(1, Green, 8).Select(1).Points(87, {{10, 50}, {90, 50}}, true), {{50, 50, Green}, {50, 40, White}}},
      {"polybezier16", TEmf().Pen(1, Green, 8).Select(1).Points(85, {{10, 50}, {30, 50}, {70, 50}, {90, 50}}, true),
       {{50, 50, Green}, {50, 40, White}}},
      {"polypolyline16",
       TEmf().Pen(1, Green, 6).Select(1).Add(90, TBytes().Ints({0, 0, 100, 100}).U32(2).U32(4).U32(2).U32(2)
                                                     .I16(10).I16(20).I16(90).I16(20).I16(10).I16(80).I16(90).I16(80).B),
       {{50, 20, Green}, {50, 80, Green}, {50, 50, White}}},
      {"polylineto", TEmf().Pen(1, Green, 6).Select(1).Ints(27, {10, 30}).Points(6, {{90, 30}, {90, 90}}, false),
       {{50, 30, Green}, {90, 60, Green}, {50, 60, White}}},
      {"polybezierto16",
       TEmf().Pen(1, Green, 6).Select(1).Ints(27, {10, 30}).Points(88, {{40, 30}, {60, 30}, {90, 30}}, true),
       {{50, 30, Green}, {50, 60, White}}},
      {"rectangle", TEmf().Fill(Yellow).Rect(20, 20, 80, 60), {{50, 40, Yellow}, {50, 70, White}}},
      {"ellipse", TEmf().Fill(Yellow).Ints(42, {10, 10, 90, 90}), {{50, 50, Yellow}, {13, 13, White}}},
      {"roundrect", TEmf().Fill(Yellow).Ints(44, {10, 10, 90, 90, 40, 40}), {{50, 50, Yellow}, {11, 11, White}}},
      {"pie", TEmf().Fill(Blue).Ints(47, {10, 10, 90, 90, 90, 50, 50, 10}), {{60, 40, Blue}, {30, 70, White}}},
      {"chord", TEmf().Fill(Blue).Ints(46, {10, 10, 90, 90, 10, 50, 90, 50}), {{50, 70, Blue}, {50, 30, White}}},
      {"arc", TEmf().Pen(1, Red, 6).Select(1).Ints(45, {10, 10, 90, 90, 90, 50, 10, 50}), {{50, 12, Red}, {50, 88, White}}},
      {"hatched brush", TEmf().Brush(1, Blue, 2, 4).Select(1).NoPen().Rect(0, 0, 100, 100),
       {{4, 4, Blue}, {4, 1, Blue}, {1, 4, Blue}, {1, 1, White}}},
      {"stock brush", TEmf().Select(Stock(4)).NoPen().Rect(0, 0, 100, 100), {{50, 50, 0}}},
      {"deleted while selected", TEmf().Fill(Red).Ints(40, {1}).Rect(0, 0, 100, 100), {{50, 50, Red}}},
      {"pixel", TEmf().Ints(15, {50, 50, int32_t(Green)}), {{50, 50, Green}, {51, 50, White}}},
      // The brush through a raster operation: its inverse.
      {"rop2", TEmf().Fill(Red).Ints(20, {4}).Rect(0, 0, 100, 100), {{50, 50, 0xFFFF00}}},
      // Text on its opaque rectangle in the background colour.
      {"opaque text", TEmf().Ints(25, {int32_t(Yellow)}).Add(84, TBytes().Ints({0, 0, 100, 100}).U32(1).F32(0).F32(0)
                                                                    .Ints({10, 10}).U32(1).U32(76).U32(2)
                                                                    .Ints({10, 10, 90, 30}).U32(0).U16('x').B),
       {{80, 25, Yellow}, {50, 50, White}}},
  };
  for (const TCase& c : cases) ExpectColors(c.Name, c.File.Bytes(), c.Points);
}

TEST_F(ForeignMetafileTest, WorldTransformsAndMappingsPlaceTheDrawing) {
  struct TCase {
    const char* Name;
    TEmf File;
    std::initializer_list<TPointColor> Points;
  };
  // Each rectangle is placed so that a setting ignored or applied twice moves a checked point.
  // Scaled by 2 and moved by 10, 0..20 becomes 10..50. A window of 1000 on a viewport of 100 takes
  // 500 to 50. The isotropic case has scales of 0.1 and 0.2, and with 0.1 both ways the square
  // also ends at 50. The origins take 100 to 100 - 100 + 10 = 10. Halving the viewport takes 100
  // to 50. If the saved state did not bring the old transform back, 20 would land on 100 and
  // colour (40, 40).
  const TCase cases[] = {
      {"scaled and moved", TEmf().Fill(Red).XForm(35, 2, 0, 0, 2, 10, 10).Rect(0, 0, 20, 20),
       {{45, 45, Red}, {55, 55, White}, {5, 5, White}}},
      // Turned a quarter to the left after the move: (x, y) goes to (50 - y, 50 + x).
      {"turned", TEmf().Fill(Red).XForm(35, 1, 0, 0, 1, 50, 50).XForm(36, 0, 1, -1, 0, 0, 0, 2).Rect(0, 0, 30, 10),
       {{45, 65, Red}, {65, 55, White}, {55, 45, White}}},
      {"identity again", TEmf().Fill(Red).XForm(35, 3, 0, 0, 3, 0, 0).XForm(36, 0, 0, 0, 0, 0, 0, 1).Rect(0, 0, 20, 20),
       {{10, 10, Red}, {40, 40, White}}},
      {"anisotropic", TEmf().Fill(Red).Ints(17, {8}).Ints(9, {1000, 1000}).Ints(11, {100, 100}).Rect(0, 0, 500, 500),
       {{40, 40, Red}, {60, 60, White}}},
      // The smaller scale of the two, in both directions.
      {"isotropic", TEmf().Fill(Red).Ints(17, {7}).Ints(9, {1000, 500}).Ints(11, {100, 100}).Rect(0, 0, 500, 500),
       {{40, 40, Red}, {60, 60, White}}},
      {"origins", TEmf().Fill(Red).Ints(10, {100, 100}).Ints(12, {10, 10}).Rect(100, 100, 120, 120),
       {{15, 15, Red}, {35, 35, White}}},
      // Hundredths of a millimetre with y going up from the bottom edge: 10 mm is 38 pixels.
      {"metric", TEmf().Fill(Red).Ints(17, {3}).Ints(12, {0, 100}).Rect(0, 0, 1000, 1000),
       {{20, 80, Red}, {20, 20, White}, {60, 80, White}}},
      {"scaled viewport", TEmf().Fill(Red).Ints(17, {8}).Ints(9, {100, 100}).Ints(11, {100, 100}).Ints(31, {1, 2, 1, 2}).Rect(0, 0, 100, 100),
       {{40, 40, Red}, {60, 60, White}}},
      {"saved and restored", TEmf().Fill(Red).Ints(33, {}).XForm(35, 5, 0, 0, 5, 0, 0).Ints(34, {-1}).Rect(0, 0, 20, 20),
       {{10, 10, Red}, {40, 40, White}}},
  };
  for (const TCase& c : cases) ExpectColors(c.Name, c.File.Bytes(), c.Points);
}

TEST_F(ForeignMetafileTest, PathsAreFilledStrokedAndClipTheDrawing) {
  // Appends a closed triangle as a path to the file it is given. Nothing is drawn by it: the brush
  // and pen must be selected before the path, and a record that fills, strokes or clips with it
  // must come after. At y = 80 the triangle only spans x = 45 to 55, which is why (15, 80) and
  // (85, 80) are the outside points.
  auto triangle = [](TEmf& F) -> TEmf& {
    return F.Ints(59, {}).Ints(27, {10, 10}).Ints(54, {90, 10}).Ints(54, {50, 90}).Ints(61, {}).Ints(60, {});
  };
  struct TCase {
    const char* Name;
    TEmf File;
    std::initializer_list<TPointColor> Points;
  };
  TEmf fill, strokeAndFill, clip, stroke, curve, aborted, widened;
  triangle(fill.Fill(Red)).Ints(62, {0, 0, 100, 100});
  // The pen follows the outline, so (50, 10) on the top edge is blue while (50, 30) inside keeps
  // the brush's red.
  triangle(strokeAndFill.Brush(1, Red).Select(1).Pen(2, Blue, 6).Select(2)).Ints(63, {0, 0, 100, 100});
  // The rectangle covers the whole picture, so whatever stays white was held back by the clip path
  // alone.
  triangle(clip.Fill(Green)).Ints(67, {5}).Rect(0, 0, 100, 100);
  // This path is left open, since a single line has no area to close. The pen is 6 wide, and so
  // (50, 40) lies outside it.
  stroke.Pen(1, Blue, 6).Select(1).Ints(59, {}).Ints(27, {10, 50}).Ints(54, {90, 50}).Ints(60, {}).Ints(64, {0, 0, 100, 100});
  // The curve's middle is at x = 50, y = (90 + 3 * 10 + 3 * 10 + 90) / 8 = 30, so (50, 40) lies
  // just under its top and inside the closed figure. Control points mistaken for corners would not
  // be told apart there, but (5, 5) shows that nothing spills out.
  curve.Fill(Red).Ints(59, {}).Ints(27, {10, 90}).Points(88, {{10, 10}, {90, 10}, {90, 90}}, true).Ints(61, {}).Ints(60, {});
  curve.Ints(62, {0, 0, 100, 100});
  // The argument is built first: a path holding a rectangle, then its abort. The triangle that
  // follows is a finished path that no record fills. White at (50, 50) shows that neither the
  // abandoned rectangle nor the unused triangle reached the picture.
  triangle(aborted.Fill(Red).Ints(59, {}).Rect(0, 0, 100, 100).Ints(68, {}));
  widened.Fill(Red).Pen(2, Blue, 6).Select(2).Ints(59, {}).Ints(27, {10, 50}).Ints(54, {90, 50}).Ints(60, {});
  widened.Ints(66, {}).Ints(62, {0, 0, 100, 100});
  const TCase cases[] = {
      {"fill path", fill, {{50, 30, Red}, {15, 80, White}}},
      {"stroke and fill path", strokeAndFill, {{50, 30, Red}, {50, 10, Blue}, {15, 80, White}}},
      {"clip path", clip, {{50, 30, Green}, {15, 80, White}, {85, 80, White}}},
      {"stroke path", stroke, {{50, 50, Blue}, {50, 40, White}}},
      {"curved path", curve, {{50, 40, Red}, {5, 5, White}}},
      {"aborted path", aborted, {{50, 50, White}}},
      {"widened path", widened, {{50, 50, Blue}, {50, 30, White}}},
  };
  for (const TCase& c : cases) ExpectColors(c.Name, c.File.Bytes(), c.Points);
}

TEST_F(ForeignMetafileTest, ClipRectanglesAndRegionsNarrowTheDrawing) {
  struct TCase {
    const char* Name;
    TEmf File;
    std::initializer_list<TPointColor> Points;
  };
  // One rectangle over the whole picture is painted through each clip, so the colours show the
  // clip's shape. In "region and" the left half meets the top half, and only 0..50 both ways is
  // left. An empty region with mode 5 takes the clip away. The offset of 50 moves 0..20 to 50..70.
  // The turned clip is a diamond with corners near (50, 0), (78, 28), (50, 57) and (22, 28); the
  // transform is reset before painting, so the diamond must have been fixed when the clip was set.
  const TCase cases[] = {
      {"intersect", TEmf().Fill(Red).Ints(30, {20, 20, 60, 60}).Rect(0, 0, 100, 100), {{30, 30, Red}, {70, 70, White}}},
      {"exclude", TEmf().Fill(Red).Ints(29, {20, 20, 60, 60}).Rect(0, 0, 100, 100), {{30, 30, White}, {70, 70, Red}}},
      {"region", TEmf().Fill(Red).ClipRects(5, {{0, 0, 30, 30}, {70, 70, 100, 100}}).Rect(0, 0, 100, 100),
       {{10, 10, Red}, {50, 50, White}, {80, 80, Red}}},
      {"region and", TEmf().Fill(Red).Ints(30, {0, 0, 50, 100}).ClipRects(1, {{0, 0, 100, 50}}).Rect(0, 0, 100, 100),
       {{20, 20, Red}, {70, 20, White}, {20, 70, White}}},
      {"region removed", TEmf().Fill(Red).Ints(30, {0, 0, 10, 10}).Add(75, TBytes().U32(0).I32(5).B).Rect(0, 0, 100, 100),
       {{50, 50, Red}}},
      {"restored", TEmf().Fill(Red).Ints(33, {}).Ints(30, {0, 0, 10, 10}).Ints(34, {-1}).Rect(0, 0, 100, 100), {{50, 50, Red}}},
      {"moved", TEmf().Fill(Red).Ints(30, {0, 0, 20, 20}).Ints(26, {50, 50}).Rect(0, 0, 100, 100), {{60, 60, Red}, {10, 10, White}}},
      // A clip rectangle turned with the world.
      {"turned clip", TEmf().Fill(Red).XForm(35, 0.7071f, 0.7071f, -0.7071f, 0.7071f, 50, 0).Ints(30, {0, 0, 40, 40})
                     .XForm(36, 0, 0, 0, 0, 0, 0, 1).Rect(0, 0, 100, 100),
       {{50, 20, Red}, {10, 10, White}, {90, 10, White}}},
  };
  for (const TCase& c : cases) ExpectColors(c.Name, c.File.Bytes(), c.Points);
}

TEST_F(ForeignMetafileTest, BitmapsOfEveryDepthAndTheirBlits) {
  // Stretched to 100 by 100, each of the DIB's four pixels covers 50 by 50, and these points are
  // the middles of the quarters. Rows read in the wrong order would swap red with blue and green
  // with yellow.
  const std::initializer_list<TPointColor> quarters = {{25, 25, Red}, {75, 25, Green}, {25, 75, Blue}, {75, 75, Yellow}};
  struct TCase {
    const char* Name;
    TDib Kind;
  } depths[] = {{"4 bits", TDib::Bits4},         {"8 bits", TDib::Bits8},     {"4 bits rle", TDib::Rle4},
                {"8 bits rle", TDib::Rle8},      {"16 bits", TDib::Bits16},   {"16 bits masks", TDib::Bits16Masks},
                {"24 bits", TDib::Bits24},       {"24 bits top down", TDib::Bits24TopDown},
                {"24 bits core", TDib::Bits24Core}, {"32 bits", TDib::Bits32}, {"32 bits masks", TDib::Bits32Masks}};
  for (const auto& d : depths)
    ExpectColors(d.Name, TEmf().StretchDib(MakeDib(d.Kind), 0, 0, 100, 100, {0, 0, 2, 2}).Bytes(), quarters);
  // Two palette entries cannot give four colours, so this depth has its own crosswise picture and
  // expectations.
  ExpectColors("1 bit", TEmf().StretchDib(MakeDib(TDib::Bits1), 0, 0, 100, 100, {0, 0, 2, 2}).Bytes(),
               {{25, 25, Red}, {75, 25, Green}, {25, 75, Green}, {75, 75, Red}});
  // A part of the DIB (rows counted from the bottom), and a mirrored one.
  ExpectColors("part", TEmf().StretchDib(MakeDib(TDib::Bits24), 0, 0, 100, 100, {1, 1, 1, 1}).Bytes(), {{50, 50, Green}});
  // A negative width runs leftwards from its start: from x = 100 back to 0, so the DIB's left
  // column ends up on the right.
  ExpectColors("mirrored", TEmf().StretchDib(MakeDib(TDib::Bits24), 100, 0, -100, 100, {0, 0, 2, 2}).Bytes(),
               {{25, 25, Green}, {75, 25, Red}});
  // BITBLT, STRETCHBLT and ALPHABLEND with a source, BITBLT without one, SETDIBITSTODEVICE.
  auto blt = [](uint32_t Type, int32_t W, int32_t H, uint32_t Rop, int32_t SrcW, int32_t SrcH) {
    // Builds one blit record by hand, with the header and bits straight after its fixed fields.
    // Passing the source size for type 76 has no effect, since that record has no place for it.
    const auto [bmi, bits] = MakeDib(TDib::Bits24);
    TBytes b;
    // For type 114 the Rop field holds the blend instead of a raster operation: 0x80 is a constant
    // alpha of 128, which leaves 255 - 128 = 127 of the white in green and blue, hence the
    // 0x7F7FFF expected below.
    b.Ints({0, 0, 100, 100, 0, 0, W, H}).U32(Rop).Ints({0, 0}).F32(1).F32(0).F32(0).F32(1).F32(0).F32(0);
    // The length of the record before the bitmap, counting the type and size fields: 8, bounds 16,
    // target 16, operation 4, source point 8, transform 24, background and usage 8, and four
    // offsets and sizes 16 make 100. The two source extents of the other types add 8.
    const uint32_t fixed = Type == 76 ? 100 : 108;
    // Offsets count from the start of the record. With a 40-byte header the bits of a type 77
    // record begin at 108 + 40 = 148.
    b.U32(0).U32(0).U32(fixed).U32(uint32_t(bmi.size())).U32(uint32_t(fixed + bmi.size())).U32(uint32_t(bits.size()));
    if (Type != 76) b.I32(SrcW).I32(SrcH);
    return TEmf().Add(Type, b.Raw(bmi).Raw(bits).B);
  };
  // No stretching here: the DIB's four pixels land on four pixels of the picture, and (3, 3) is
  // beyond them.
  ExpectColors("bitblt", blt(76, 2, 2, 0x00CC0020, 0, 0).Bytes(), {{0, 0, Red}, {1, 0, Green}, {0, 1, Blue}, {3, 3, White}});
  ExpectColors("stretchblt", blt(77, 100, 100, 0x00CC0020, 2, 2).Bytes(), quarters);
  // Half of red over white.
  ExpectColors("alphablend", blt(114, 100, 100, 0x00800000, 2, 2).Bytes(), {{25, 25, 0x7F7FFF}});
  // All offsets and sizes of the bitmap are zero, so there is no source to read, and the selected
  // brush paints the 50 by 50 target from (10, 10).
  ExpectColors("patblt", TEmf().Brush(1, Blue).Select(1).Add(76, TBytes().Ints({0, 0, 100, 100, 10, 10, 50, 50}).U32(0x00F00021)
                                                                  .Ints({0, 0}).F32(1).F32(0).F32(0).F32(1).F32(0).F32(0)
                                                                  .Ints({0, 0, 0, 0, 0, 0}).B).Bytes(),
               {{30, 30, Blue}, {70, 70, White}});
  {
    const auto [bmi, bits] = MakeDib(TDib::Bits24);
    TBytes b;
    // This record's fixed part is 76 bytes long: the type and size, bounds, target point, source
    // point and size, the four bitmap fields, the usage and the two scan line fields. The header
    // starts there and the bits follow it.
    b.Ints({0, 0, 100, 100, 10, 10, 0, 0, 2, 2}).U32(76).U32(uint32_t(bmi.size())).U32(uint32_t(76 + bmi.size()));
    b.U32(uint32_t(bits.size())).U32(0).U32(0).U32(2).Raw(bmi).Raw(bits);
    ExpectColors("setdibitstodevice", TEmf().Add(80, b.B).Bytes(), {{10, 10, Red}, {11, 11, Yellow}, {12, 12, White}});
  }
  // A pattern brush from a DIB.
  {
    const auto [bmi, bits] = MakeDib(TDib::Bits24);
    TBytes b;
    // The brush record is 32 bytes long before its bitmap: type, size, object number, usage and
    // the four bitmap fields.
    b.I32(1).U32(0).U32(32).U32(uint32_t(bmi.size())).U32(uint32_t(32 + bmi.size())).U32(uint32_t(bits.size())).Raw(bmi).Raw(bits);
    // The tile is 2 by 2 and starts at the origin, so (2, 2) repeats the red of (0, 0).
    ExpectColors("pattern brush", TEmf().Add(94, b.B).Select(1).NoPen().Rect(0, 0, 100, 100).Bytes(),
                 {{0, 0, Red}, {1, 0, Green}, {0, 1, Blue}, {1, 1, Yellow}, {2, 2, Red}});
  }
}

TEST_F(ForeignMetafileTest, TextIsKeptAsTextInWideAndCodePageForms) {
  // "سلام" in the Arabic code page.
  const std::string salam = "\xD3\xE1\xC7\xE3";
  // Three texts take different ways in: 16-bit characters, bytes read through a font with the
  // Arabic character set (178), and a font turned by 900 tenths of a degree, which is 90 degrees
  // upwards. Each font is selected before its text, because the bytes only have a meaning through
  // the font in force.
  const std::string file = TEmf()
                               .Font(1, u"Liberation Sans", -20)
                               .Select(1)
                               .Ints(24, {int32_t(Blue)})
                               .Ints(18, {1})
                               .Text(5, 5, u"Hi")
                               .Font(2, u"Liberation Sans", -20, 178)
                               .Select(2)
                               .AnsiText(5, 40, salam)
                               .Font(3, u"Liberation Sans", -20, 0, 900)
                               .Select(3)
                               .Text(80, 95, u"Up")
                               .Bytes();
  auto mf = Load(file);
  ASSERT_TRUE(mf);
  std::vector<String> texts;
  std::vector<LONG> escapements;
  // Looks at the records the loader made and not at the file: whichever form a text came in, it
  // must arrive here as the same kind of string, in the file's order.
  for (const TEnhMetaRecord& r : RecordsOf(mf->Handle())) {
    if (r.iType == EMR_EXTTEXTOUT) texts.push_back(r.Text);
    if (r.iType == EMR_SELECTFONT) escapements.push_back(r.Font.lfEscapement);
  }
  EXPECT_EQ(texts, (std::vector<String>{u"Hi", u"سلام", u"Up"}));
  ASSERT_FALSE(escapements.empty());
  EXPECT_EQ(escapements.back(), 900);
  auto bmp = Drawn(*mf, 100, 100);
  GoldenImage::SaveBitmapPng(bmp.get(), Output("built/text.png"));
  // Counts pixels of the exact text colour in the corner where "Hi" is drawn; the area ends above
  // the second text at y = 40. A low bound shows that letters were drawn without tying the test to
  // the shapes of one font version.
  int blue = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) blue += At(*bmp, x, y) == Blue;
  EXPECT_GT(blue, 20);
  // The turned text runs upwards from (80, 95), the tops of its letters to the left: taller
  // than it is wide, right of and above its point.
  QRect ink;
  // Only the turned text reaches this quarter. Each pixel with ink widens the rectangle by itself;
  // the first one replaces the empty rectangle, so the origin does not get drawn in.
  for (int y = 50; y < 100; ++y)
    for (int x = 50; x < 100; ++x)
      if (At(*bmp, x, y) != White) ink |= QRect(x, y, 1, 1);
  EXPECT_GT(ink.height(), ink.width()) << ink.width() << "x" << ink.height();
  EXPECT_GE(ink.left(), 80);
  EXPECT_LE(ink.bottom(), 95);
}

TEST_F(ForeignMetafileTest, RecordsNotKnownAreSkipped) {
  TEmf f;
  // The contents are deliberately meaningless: the reader has to step over such records by their
  // size alone.
  f.Add(200, "whatever this is").Add(69, std::string(40, '\xFF'));
  // An EMF+ comment: its drawing is in the plain records that follow.
  f.Add(70, TBytes().U32(28).Raw("EMF+").U16(0x4001).U16(1).U32(28).U32(16).U32(0xDBC01002).U32(1).B);
  // The red rectangle comes last, so it only appears if the reader found its way past every record
  // before it.
  f.Add(97, std::string(24, '\x7F')).Fill(Red).Rect(0, 0, 100, 100);
  ExpectColors("unknown", f.Bytes(), {{50, 50, Red}});
}

}  // namespace ForeignMetafileTests

namespace ForeignMetafileTests {

// ---- Records of WMF files ---------------------------------------------------------------------

TEST_F(ForeignMetafileTest, WindowsMetafileRecordsDrawInThePicturesBox) {
  struct TCase {
    const char* Name;
    TWmf File;
    std::initializer_list<TPointColor> Points;
  };
  TWmf region;
  // A region of one band: (0, 0) to (30, 30).
  region.FillRed().Add(0x06FF, TBytes().I16(0).I16(6).I32(0).I16(38).I16(1).I16(2).I16(0).I16(0).I16(30).I16(30)
                                   .U16(2).I16(0).I16(30).I16(0).I16(30).U16(2).B);
  // The region takes the lowest free slot, which is 2, because what FillRed made already holds 0
  // and 1. Selecting it as an object makes it the clip for the rectangle that follows.
  region.Words(0x012C, {2}).Rect(0, 0, 100, 100);
  // WMF records mostly list their parameters in the reverse of the call's order, y before x and
  // the bottom right corner before the top left: the ellipse {90, 90, 10, 10} runs from (10, 10)
  // to (90, 90). The polygon points are the exception, with x first. The pie names the end (50,
  // 10) before the start (90, 50) and is the same upper right quarter as in the EMF test.
  const TCase cases[] = {
      {"rectangle", TWmf().FillRed().Rect(20, 20, 60, 60), {{40, 40, Red}, {70, 70, White}}},
      // The window maps onto the picture's box.
      {"window", TWmf().FillRed().Words(0x020B, {0, 0}).Words(0x020C, {1000, 1000}).Rect(0, 0, 500, 500),
       {{40, 40, Red}, {60, 60, White}}},
      {"polygon", TWmf().FillRed().Words(0x0324, {3, 10, 10, 60, 10, 10, 60}), {{15, 15, Red}, {50, 50, White}}},
      {"polypolygon", TWmf().FillRed().Words(0x0538, {2, 4, 4, 10, 10, 30, 10, 30, 30, 10, 30, 60, 60, 80, 60, 80, 80, 60, 80}),
       {{20, 20, Red}, {70, 70, Red}, {45, 45, White}}},
      {"ellipse", TWmf().FillRed().Words(0x0418, {90, 90, 10, 10}), {{50, 50, Red}, {13, 13, White}}},
      {"pie", TWmf().FillRed().Words(0x081A, {10, 50, 50, 90, 90, 90, 10, 10}), {{60, 40, Red}, {30, 70, White}}},
      {"intersect clip", TWmf().FillRed().Words(0x0416, {60, 60, 20, 20}).Rect(0, 0, 100, 100), {{30, 30, Red}, {70, 70, White}}},
      {"exclude clip", TWmf().FillRed().Words(0x0415, {60, 60, 20, 20}).Rect(0, 0, 100, 100), {{30, 30, White}, {70, 70, Red}}},
      {"region clip", region, {{10, 10, Red}, {50, 50, White}}},
      {"pixel", TWmf().Add(0x041F, TBytes().U32(Green).I16(50).I16(50).B), {{50, 50, Green}}},
      {"patblt", TWmf().FillRed().Add(0x061D, TBytes().U32(0x00F00021).I16(40).I16(40).I16(10).I16(10).B),
       {{30, 30, Red}, {70, 70, White}}},
      {"stretchdib", TWmf().Add(0x0F43, TBytes().U32(0x00CC0020).U16(0).I16(2).I16(2).I16(0).I16(0).I16(100).I16(100).I16(0).I16(0)
                                            .Raw(PackedDib(TDib::Bits24)).B),
       {{25, 25, Red}, {75, 25, Green}, {25, 75, Blue}, {75, 75, Yellow}}},
      {"dibstretchblt", TWmf().Add(0x0B41, TBytes().U32(0x00CC0020).I16(2).I16(2).I16(0).I16(0).I16(100).I16(100).I16(0).I16(0)
                                               .Raw(PackedDib(TDib::Bits8)).B),
       {{25, 25, Red}, {75, 75, Yellow}}},
      {"dibbitblt", TWmf().Add(0x0940, TBytes().U32(0x00CC0020).I16(0).I16(0).I16(2).I16(2).I16(10).I16(10)
                                           .Raw(PackedDib(TDib::Bits4)).B),
       {{10, 10, Red}, {11, 11, Yellow}}},
      {"setdibtodev", TWmf().Add(0x0D33, TBytes().U16(0).U16(2).U16(0).I16(0).I16(0).I16(2).I16(2).I16(10).I16(10)
                                             .Raw(PackedDib(TDib::Bits24)).B),
       {{10, 10, Red}, {11, 11, Yellow}}},
      {"pattern brush", TWmf().Add(0x0142, TBytes().U16(5).U16(0).Raw(PackedDib(TDib::Bits24)).B).Select(0).NullPen().Select(1)
                            .Rect(0, 0, 100, 100),
       {{0, 0, Red}, {1, 1, Yellow}}},
  };
  // The prefix keeps these pictures apart from the EMF cases, which share names such as
  // "rectangle" and "pie".
  for (const TCase& c : cases) ExpectColors(std::string("wmf ") + c.Name, c.File.Bytes(), c.Points);
}

// A new object takes the lowest free slot, also when it is of a kind not drawn.
TEST_F(ForeignMetafileTest, WindowsMetafileObjectsTakeTheLowestFreeSlot) {
  TWmf f;
  f.Add(0x01F9, std::string(20, '\0'));  // a pattern brush of a device bitmap: slot 0
  f.Brush(Red);                           // slot 1
  f.Words(0x01F0, {0});                   // slot 0 free again
  f.Brush(Blue);                          // slot 0
  // The pen takes slot 2, as 0 and 1 are in use. Blue paints the left half from slot 0 and red the
  // right half from slot 1. Had the undrawn pattern brush taken no slot, red would have been in
  // slot 0, deleted there and replaced by blue, and the right half could not come out red.
  f.NullPen().Select(2).Select(0).Rect(0, 0, 50, 100).Select(1).Rect(50, 0, 100, 100);
  ExpectColors("wmf slots", f.Bytes(), {{25, 50, Blue}, {75, 50, Red}});
}

TEST_F(ForeignMetafileTest, WindowsMetafileTextIsReadInItsFontsCodePage) {
  // The 16-bit font record: height, width, escapement, orientation and weight as words, then eight
  // single bytes of which the fourth is the character set, then the face name.
  auto font = [](int Charset) {
    TBytes b;
    b.I16(-20).I16(0).I16(0).I16(0).I16(400).U8(0).U8(0).U8(0).U8(unsigned(Charset)).U8(0).U8(0).U8(0).U8(0).Raw("Liberation Sans");
    return b.B;
  };
  TWmf f;
  f.Add(0x02FB, font(178)).Select(0).Add(0x0521, TBytes().I16(4).Raw("\xD3\xE1\xC7\xE3").I16(10).I16(10).B);
  // The count of 3 leaves the text at an odd length, so a byte is added to reach a whole word
  // before the three widths. A reader that skipped no padding would take the widths from the wrong
  // place. The second font sits in slot 1, as the first one still exists.
  f.Add(0x02FB, font(0)).Select(1).Add(0x0A32, TBytes().I16(50).I16(10).I16(3).U16(0).Raw("Caf").Pad(2).I16(12).I16(12).I16(12).B);
  auto mf = Load(f.Bytes());
  ASSERT_TRUE(mf);
  std::vector<String> texts;
  for (const TEnhMetaRecord& r : RecordsOf(mf->Handle()))
    if (r.iType == EMR_EXTTEXTOUT) texts.push_back(r.Text);
  EXPECT_EQ(texts, (std::vector<String>{u"سلام", u"Caf"}));
}

// A WMF without the placeable header takes its size from its window, at the screen's
// resolution; the picture classes read it by its extension.
TEST_F(ForeignMetafileTest, PlainWindowsMetafilesTakeTheirSizeFromTheirWindow) {
  // The window's extent is given height first, so {100, 200} is 200 wide and 100 high; mixing them
  // up would show in the two sizes checked below. Bytes(false) leaves out the placeable header.
  const std::string plain =
      TWmf().Words(0x020B, {0, 0}).Words(0x020C, {100, 200}).FillRed().Rect(0, 0, 200, 100).Bytes(false);
  auto mf = Load(plain);
  ASSERT_TRUE(mf);
  EXPECT_EQ(mf->Width(), 200);
  EXPECT_EQ(mf->Height(), 100);
  const auto file = Output("plain.wmf");
  {
    // Opened as binary so that no byte is translated as a line end, and closed before the picture
    // reads the file, because written data may still sit in the buffer until then.
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    ASSERT_TRUE(out);
    std::fwrite(plain.data(), 1, plain.size(), out);
    std::fclose(out);
  }
  TPicture picture;
  picture.LoadFromFile(UTF8ToString(file.string()));
  ASSERT_TRUE(picture.Graphic());
  EXPECT_TRUE(picture.Graphic()->Is<TMetafile>());
  EXPECT_EQ(picture.Width(), 200);
  auto bmp = Solid(200, 100, clWhite);
  // Drawn at its own size with no stretching, so a wrong size would also show in where the drawing
  // ends up.
  bmp->Canvas()->Draw(0, 0, picture.Graphic());
  EXPECT_EQ(uint32_t(bmp->Canvas()->Pixels(100, 50)) & 0xFFFFFF, Red);
  // Without a window it has no size.
  String error;
  EXPECT_FALSE(Load(TWmf().FillRed().Rect(0, 0, 10, 10).Bytes(false), &error));
  EXPECT_NE(error.find(u"اندازهٔ تصویرش را نمی‌گوید"), String::npos) << ToUtf8(error);
}

// ---- Damaged files ----------------------------------------------------------------------------

uint32_t Get32(const std::string& B, size_t At) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | Byte(B[At + size_t(i)]);
  return v;
}
// Overwrites four bytes in place, lowest first, as both formats store numbers. It does not check
// the range: At + 3 must lie inside the string. Put16 below works the same way for two bytes.
void Put32(std::string& B, size_t At, uint32_t V) {
  for (int i = 0; i < 4; ++i) B[At + size_t(i)] = char(V >> (8 * i));
}
void Put16(std::string& B, size_t At, unsigned V) {
  B[At] = char(V);
  B[At + 1] = char(V >> 8);
}

// Each damaged file is refused with a plain message (the words given), or, where the damage
// leaves a picture that can be drawn, drawn.
TEST_F(ForeignMetafileTest, DamagedFilesAreRefusedBeforeTheyTakeMemory) {
  const std::string emf = TEmf().Fill(Red).Rect(0, 0, 100, 100).Bytes();
  const size_t first = 108;  // the first record after the header
  // Damages one field of a copy of the sound file, so each case differs from a good file in that
  // place only. In the header the record's size is at 4, the bounds' right and bottom at 16 and
  // 20, the frame's at 32 and 36, the file size at 48 and the record count at 52. The frame is in
  // hundredths of a millimetre: 2645 is 26.45 mm, about 100 pixels at 96 per inch.
  auto patched = [&](size_t At, uint32_t V) {
    std::string b = emf;
    Put32(b, At, V);
    return b;
  };
  auto dibFile = [](int32_t W, int32_t H, uint32_t Compression, const std::string& Bits) {
    TBytes h;
    // The bit depth follows from the compression: run-length data has 8 bits and plain data 24. A
    // plain picture of 30000 by 30000 claims rows of 90000 bytes, 2.7 GB in all, while 12 bytes
    // are there, so the size has to be held against the data before anything is allocated.
    h.U32(40).I32(W).I32(H).U16(1).U16(Compression ? 8 : 24).U32(Compression).U32(0).I32(0).I32(0).U32(0).U32(0);
    // A colour count of 0 in an 8-bit header means a full palette, so all 256 entries are written.
    // Without them the refusal could be for a short header and not for the picture's size.
    for (int i = 0; i < 256 && Compression; ++i) h.U32(0xFF);
    return TEmf().StretchDib({h.B, Bits}, 0, 0, 100, 100, {0, 0, W, H}).Bytes();
  };
  std::string flood;
  {
    TEmf f;
    // One save more than the 10000 that FilesMakeNoMoreThanTheirSizeAllows expects to be read, and
    // none is ever restored.
    for (int i = 0; i < 10001; ++i) f.Ints(33, {});
    flood = f.Bytes();
  }
  std::string pictures, paddedPictures;
  {
    // Three run-length coded pictures of 3000 by 3000 pixels in a few kilobytes: more than a
    // file may hold.
    TBytes rows;
    // Each row is just the end-of-row pair, so 3000 rows take 6000 bytes while the picture they
    // stand for has 9 million pixels, 36 MB at four bytes each.
    for (int y = 0; y < 3000; ++y) rows.U8(0).U8(0);
    rows.U8(0).U8(1);
    TBytes h;
    h.U32(40).I32(3000).I32(3000).U16(1).U16(8).U32(1).U32(0).I32(0).I32(0).U32(1).U32(0).U32(0xFF);
    TEmf f;
    for (int i = 0; i < 3; ++i) f.StretchDib({h.B, rows.B}, 0, 0, 100, 100, {0, 0, 3000, 3000});
    pictures = f.Bytes();
    // The same in a file large enough for them (a long comment): still more pixels than any
    // file may hold.
    f.Add(70, TBytes().U32(1 << 20).Raw(std::string(1 << 20, 'c')).B);
    paddedPictures = f.Bytes();
  }
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char16_t* Refused;  // the message's words, or null when it draws
  } cases[] = {
      {"empty", "", u"آسیب دیده"},
      {"header cut", emf.substr(0, 40), u"آسیب دیده"},
      {"header smaller than a header", patched(4, 80), u"آسیب دیده"},
      {"header size not in words", patched(4, 110), u"آسیب دیده"},
      {"header past the end", patched(4, 100000), u"آسیب دیده"},
      {"file size beyond the file", patched(48, uint32_t(emf.size() + 100)), u"آسیب دیده"},
      {"cut short", emf.substr(0, emf.size() - 30), u"آسیب دیده"},
      {"record count beyond all bounds", patched(52, 0xFFFFFFFF), u"شمار رکوردها"},
      {"record of size zero", patched(first + 4, 0), u"آسیب دیده"},
      {"record size not in words", patched(first + 4, 14), u"آسیب دیده"},
      {"record past the end", patched(first + 4, 0x7FFFFFF0), u"آسیب دیده"},
      {"record size negative", patched(first + 4, 0xFFFFFFF8), u"آسیب دیده"},
      {"frame of 2^31 pixels", patched(32, 0x7FFFFFFF), u"بیرون از اندازه‌های پذیرفتنی"},
      {"frame of 2^31 pixels both ways", patched(36, 0x7FFFFFFF),
       u"بیرون از اندازه‌های پذیرفتنی"},
      {"frame turned round", patched(32, uint32_t(-2645)), nullptr},
      {"no frame nor bounds",
       [&] {
         // Both sources of the size are emptied: the frame ends at 0, and the bounds, which
         // include their last pixel, end at -1.
         std::string b = patched(32, 0);
         Put32(b, 36, 0), Put32(b, 16, uint32_t(-1)), Put32(b, 20, uint32_t(-1));
         return b;
       }(),
       u"اندازهٔ تصویرش را نمی‌گوید"},
      {"polygon counting past its record",
       TEmf().Add(3, TBytes().Ints({0, 0, 9, 9}).U32(0x10000000).Ints({1, 1}).B).Bytes(), u"آسیب دیده"},
      {"poly-polygon counts that do not add up",
       TEmf().Add(8, TBytes().Ints({0, 0, 9, 9, 1, 3, 4, 1, 1, 2, 2, 3, 3}).B).Bytes(), u"آسیب دیده"},
      {"picture outside its record",
       [&] {
         std::string b = TEmf().StretchDib(MakeDib(TDib::Bits24), 0, 0, 100, 100, {0, 0, 2, 2}).Bytes();
         // Offset 56 within this record is where it says the bits begin. The new value points far
         // beyond the record, while the header's own offset stays good.
         Put32(b, first + 56, 0xFFFFFF00);
         return b;
       }(),
       u"آسیب دیده"},
      {"picture of 30000 by 30000 pixels in 12 bytes", dibFile(30000, 30000, 0, std::string(12, '\0')),
       u"پیش از پایانش تمام می‌شود"},
      {"picture wider than any", dibFile(100000, 2, 0, std::string(12, '\0')), u"بیش از اندازه بزرگ"},
      {"run-length picture of 20000 by 20000 pixels", dibFile(20000, 20000, 1, std::string(8, '\0')),
       u"بیش از اندازه بزرگ"},
      {"pictures beyond what a file of their size may hold", pictures,
       u"بسیار بیش از آنچه پرونده‌ای به اندازهٔ آن دارد"},
      {"pictures beyond what any file may hold", paddedPictures, u"رسم‌شدنی است تصویر"},
      {"text longer than its record",
       TEmf()
           .Add(84, TBytes().Ints({0, 0, 9, 9, 1, 0, 0, 5, 5}).U32(0x7FFFFFFF).U32(76).Ints({0, 0, 0, 0, 0, 0}).B)
           .Bytes(),
       u"آسیب دیده"},
      {"font record cut short", TEmf().Add(82, std::string(20, '\0')).Bytes(), u"آسیب دیده"},
      {"region of more rectangles than it holds",
       TEmf()
           .Add(75, TBytes().U32(48).I32(5).U32(32).U32(1).U32(1000).U32(16).Ints({0, 0, 9, 9, 0, 0, 9, 9}).B)
           .Bytes(),
       u"آسیب دیده"},
      {"states saved without end", flood, u"حالت رسم ذخیره می‌کند"},
      {"world transform of no size", TEmf().Fill(Red).XForm(35, 0, 0, 0, 0, 0, 0).Rect(0, 0, 100, 100).Bytes(),
       nullptr},
      {"stock object beyond the stock", TEmf().Select(Stock(0x7FFFFFF)).Fill(Red).Rect(0, 0, 100, 100).Bytes(),
       nullptr},
      {"object beyond the table", TEmf().Brush(0xFFFFFF, Blue).Select(0xFFFFFF).Rect(0, 0, 100, 100).Bytes(), nullptr},
  };
  // A refusal must give the reason expected for that damage, after the common opening words;
  // checking only that loading failed would let a case pass for the wrong reason. A file that
  // loads is also drawn, since trouble may show only then, and the drawing itself is not looked
  // at.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    String error;
    auto mf = Load(c.Bytes, &error);
    if (c.Refused) {
      EXPECT_FALSE(mf);
      EXPECT_NE(error.find(c.Refused), String::npos) << ToUtf8(error);
      EXPECT_EQ(error.find(u"متافایل معتبر نیست: "), 0u) << ToUtf8(error);
    } else {
      ASSERT_TRUE(mf) << ToUtf8(error);
      Drawn(*mf, 40, 40);
    }
  }
}

TEST_F(ForeignMetafileTest, DamagedWindowsMetafilesAreRefused) {
  const std::string wmf = TWmf().FillRed().Rect(0, 0, 100, 100).Bytes();
  // The placeable header is 22 bytes long and the standard header after it 18, so the first record
  // begins at 40. Within the standard header its own size is at 2 and the file's size at 6, both
  // counted in 16-bit words, as record sizes are.
  const size_t header = 22, first = 22 + 18;
  auto patched32 = [&](size_t At, uint32_t V) {
    std::string b = wmf;
    Put32(b, At, V);
    return b;
  };
  // The placeable header keeps the box's right and bottom at 10 and 12 and the units per inch at
  // 14. A patch there leaves the checksum at 20 as it was, so the expected messages about the box
  // also rely on the reader not refusing the file for its checksum.
  auto patched16 = [&](size_t At, unsigned V) {
    std::string b = wmf;
    Put16(b, At, V);
    return b;
  };
  const std::string big = [] {
    std::string b = TWmf().FillRed().Rect(0, 0, 100, 100).Bytes();
    // At one unit to the inch, a box of 30000 units is 30000 inches each way, far beyond any
    // picture although each number fits its 16-bit field.
    Put16(b, 10, 30000), Put16(b, 12, 30000), Put16(b, 14, 1);
    return b;
  }();
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char16_t* Refused;
  } cases[] = {
      {"placeable header alone", wmf.substr(0, 22), u"آسیب دیده"},
      {"header of the wrong size", patched16(header + 2, 10), u"آسیب دیده"},
      {"size beyond the file", patched32(header + 6, 0x7FFFFFFF), u"آسیب دیده"},
      {"cut short", wmf.substr(0, wmf.size() - 10), u"آسیب دیده"},
      {"record of no size", patched32(first, 0), u"آسیب دیده"},
      {"record past the end", patched32(first, 0x10000000), u"آسیب دیده"},
      {"box of no size", patched16(10, 0), u"اندازهٔ تصویرش را نمی‌گوید"},
      {"box beyond any picture", big, u"بیرون از اندازه‌های پذیرفتنی"},
      {"polygon counting past its record", TWmf().Words(0x0324, {30000, 1, 1}).Bytes(), u"آسیب دیده"},
      {"region of more scans than it holds",
       TWmf().Add(0x06FF, TBytes().I16(0).I16(6).I32(0).I16(38).I16(500).I16(2).Ints({0, 0}).B).Bytes(), u"آسیب دیده"},
      {"picture cut short",
       TWmf()
           .Add(0x0F43, TBytes()
                            .U32(0x00CC0020)
                            .U16(0)
                            .I16(2)
                            .I16(2)
                            .I16(0)
                            .I16(0)
                            .I16(100)
                            .I16(100)
                            .I16(0)
                            .I16(0)
                            .Raw(MakeDib(TDib::Bits24).first)
                            .Raw("ab")
                            .B)
           .Bytes(),
       u"پیش از پایانش تمام می‌شود"},
      {"text longer than its record", TWmf().Words(0x0A32, {10, 10, 30000, 0}).Bytes(), u"آسیب دیده"},
      {"unknown records",
       TWmf().Words(0x7777, {1, 2, 3}).Add(0x0626, std::string(30, 'x')).FillRed().Rect(0, 0, 100, 100).Bytes(),
       nullptr},
      {"select of no object", TWmf().Select(4000).Words(0x01F0, {4000}).Rect(0, 0, 100, 100).Bytes(), nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    String error;
    auto mf = Load(c.Bytes, &error);
    if (c.Refused) {
      EXPECT_FALSE(mf);
      EXPECT_NE(error.find(c.Refused), String::npos) << ToUtf8(error);
    } else {
      ASSERT_TRUE(mf) << ToUtf8(error);
      Drawn(*mf, 40, 40);
    }
  }
}

// ---- Files that make far more than they hold ------------------------------------------------

// A file makes no more than its size allows: one that would is refused with a plain message,
// one that repeats its palette into every saved state is read (the states share it); gradients
// fill the picture a few thousand times at most.
TEST_F(ForeignMetafileTest, FilesMakeNoMoreThanTheirSizeAllows) {
  using namespace HostilePictures;
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char16_t* Refused;  // the message's words, or null when it is read and drawn
  } cases[] = {
      {"a 4 KB pattern of 16 million pixels used five times", PatternBrushUsedOften(5),
       u"بسیار بیش از آنچه پرونده‌ای به اندازهٔ آن دارد"},
      {"a 4 KB run-length picture of 16 million pixels", RlePictureStretched(),
       u"بسیار بیش از آنچه پرونده‌ای به اندازهٔ آن دارد"},
      {"a region of 2000 squares painted 2000 times", RegionPaintedOften(2000, 2000),
       u"بسیار بیش از آنچه پرونده‌ای به اندازهٔ آن دارد"},
      {"a palette of 65535 colours in 10000 saved states", PaletteInSavedStates(false, 10000), nullptr},
      {"the same in a WMF", PaletteInSavedStates(true, 10000), nullptr},
      {"a region of 100 squares painted 100 times", RegionPaintedOften(100, 100), nullptr},
      {"8 KB of gradient rectangles, each over the whole picture", GradientFills(8 << 10), nullptr},
      {"256 KB of them", GradientFills(256 << 10), u"طیف رنگ"},
  };
  // The last cases come in pairs on either side of the limit: 100 squares painted 100 times are
  // read and 2000 painted 2000 times are refused, and likewise 8 KB and 256 KB of gradients.
  // Changing the allowance means looking at both halves of a pair.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    String error;
    auto mf = Load(c.Bytes, &error);
    if (c.Refused) {
      EXPECT_FALSE(mf);
      EXPECT_NE(error.find(c.Refused), String::npos) << ToUtf8(error);
    } else {
      ASSERT_TRUE(mf) << ToUtf8(error);
      Drawn(*mf, 40, 40);
    }
  }
  // What is read draws as it should: the shading runs from red to blue, the region is blue.
  auto near = [](TColor C, int R, int G, int B) {
    // Compares channel by channel, red in the low byte, and allows 16 steps either way. Two or
    // three pixels in from the edge of a shading 100 wide, the colour has moved by about 2.5
    // percent of 255, some 6 steps.
    return std::abs(int(C & 0xFF) - R) <= 16 && std::abs(int((C >> 8) & 0xFF) - G) <= 16 &&
           std::abs(int((C >> 16) & 0xFF) - B) <= 16;
  };
  auto shaded = Drawn(*Load(GradientFills(4096)), 100, 100);
  EXPECT_TRUE(near(shaded->Canvas()->Pixels(2, 50), 255, 0, 0)) << std::hex << shaded->Canvas()->Pixels(2, 50);
  EXPECT_TRUE(near(shaded->Canvas()->Pixels(97, 50), 0, 0, 255)) << std::hex << shaded->Canvas()->Pixels(97, 50);
  auto painted = Drawn(*Load(RegionPaintedOften(100, 3)), 100, 100);
  // Row 0 is covered by the squares and row 1 directly below is a gap, so a region filled as one
  // solid block would fail here.
  EXPECT_EQ(painted->Canvas()->Pixels(50, 0) & 0xFFFFFF, Blue);
  EXPECT_EQ(painted->Canvas()->Pixels(50, 1) & 0xFFFFFF, White);
}

// Whether Text holds a Latin letter once Name (a file or picture name) is taken out of it.
bool LatinBesides(String Text, const String& Name) {
  // Removes each place where the name occurs, as a message may repeat it. The test for an empty
  // name is needed: an empty string is found at once in any text, and erasing nothing would go on
  // forever.
  for (size_t at; !Name.empty() && (at = Text.find(Name)) != String::npos;) Text.erase(at, Name.size());
  return std::any_of(Text.begin(), Text.end(),
                     [](char16_t C) { return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z'); });
}

// Two run-length pictures of 3000 by 3000 pixels (72 MB drawn) in a file padded by a comment
// of Pad bytes.
std::string PicturesPadded(uint32_t Pad = 600 << 10) {
  // The same coding as in the damaged files above: a row is only its end mark, so each picture
  // costs about 6 KB in the file and 36 MB drawn.
  TBytes rows;
  for (int y = 0; y < 3000; ++y) rows.U8(0).U8(0);
  rows.U8(0).U8(1);
  TBytes h;
  h.U32(40).I32(3000).I32(3000).U16(1).U16(8).U32(1).U32(0).I32(0).I32(0).U32(1).U32(0).U32(0xFF);
  TEmf f;
  for (int i = 0; i < 2; ++i) f.StretchDib({h.B, rows.B}, 0, 0, 100, 100, {0, 0, 3000, 3000});
  // A comment record draws nothing. Its bytes only raise the file's size, and with it what the
  // file is allowed to make.
  f.Add(70, TBytes().U32(Pad).Raw(std::string(Pad, 'c')).B);
  return f.Bytes();
}

TEST_F(ForeignMetafileTest, AFileUnderAMegabyteMakesAtMost64Megabytes) {
  // Some 600 KB: the allowance in proportion to the file alone would pass it.
  const std::string bytes = PicturesPadded();
  // Guards the test's own premise: 600 KB of padding and some 12 KB of pictures stay below the
  // megabyte where the fixed allowance applies. The pictures need 2 * 3000 * 3000 * 4 = 72,000,000
  // bytes, and 64 MB is 67,108,864.
  ASSERT_LT(bytes.size(), size_t(1) << 20);
  String error;
  EXPECT_FALSE(Load(bytes, &error));
  EXPECT_NE(error.find(u"بسیار بیش از آنچه پرونده‌ای به اندازهٔ آن دارد"),
            String::npos)
      << ToUtf8(error);
  // Padded past a megabyte, the same pictures are paid for.
  auto mf = Load(PicturesPadded(1 << 20), &error);
  ASSERT_TRUE(mf) << ToUtf8(error);
  Drawn(*mf, 40, 40);
}

// A damaged metafile chosen as a logo is refused in Persian: the reason the user reads names
// the file and holds no other Latin letter, whatever form the file is in.
TEST_F(ForeignMetafileTest, ADamagedMetafileIsRefusedInPersian) {
  const std::string emf = TEmf().Fill(Red).Rect(0, 0, 100, 100).Bytes();
  const std::string wmf = TWmf().FillRed().Rect(0, 0, 100, 100).Bytes();
  // A small sound file in our own form, to be damaged like the others. The cases below change its
  // size at offset 4 and its version at 8.
  const std::string own = HostilePictures::OwnForm({0, 0, 2645, 2645}, {{EMR_RECTANGLE, {{10, 10, 90, 90}, ""}}});
  auto patched = [](std::string B, size_t At, uint32_t V) {
    Put32(B, At, V);
    return B;
  };
  std::string flood;
  {
    TEmf f;
    for (int i = 0; i < 10001; ++i) f.Ints(33, {});
    flood = f.Bytes();
  }
  const struct {
    const char* Name;
    std::string File;
    std::string Bytes;
  } cases[] = {
      {"EMF header cut", "Logo.emf", emf.substr(0, 40)},
      {"EMF header past the end", "Logo.emf", patched(emf, 4, 100000)},
      {"EMF cut short", "Logo.emf", emf.substr(0, emf.size() - 30)},
      {"EMF counting more records than it holds", "Logo.emf", patched(emf, 52, 0xFFFFFFFF)},
      {"EMF record of size zero", "Logo.emf", patched(emf, 108 + 4, 0)},
      {"EMF frame of 2^31 pixels", "Logo.emf", patched(emf, 32, 0x7FFFFFFF)},
      {"EMF polygon counting past its record", "Logo.emf",
       TEmf().Add(3, TBytes().Ints({0, 0, 9, 9}).U32(0x10000000).Ints({1, 1}).B).Bytes()},
      {"EMF picture wider than any", "Logo.emf",
       [] {
         TBytes h;
         h.U32(40).I32(100000).I32(2).U16(1).U16(24).U32(0).U32(0).I32(0).I32(0).U32(0).U32(0);
         return TEmf().StretchDib({h.B, std::string(12, '\0')}, 0, 0, 100, 100, {0, 0, 100000, 2}).Bytes();
       }()},
      {"EMF saving states without end", "Logo.emf", flood},
      {"EMF of pictures past its size", "Logo.emf", PicturesPadded()},
      {"WMF placeable header alone", "Logo.wmf", wmf.substr(0, 22)},
      {"WMF cut short", "Logo.wmf", wmf.substr(0, wmf.size() - 10)},
      {"WMF record past the end", "Logo.wmf", patched(wmf, 22 + 18, 0x10000000)},
      {"WMF box of no size", "Logo.wmf",
       [&] {
         std::string b = wmf;
         Put16(b, 10, 0);
         return b;
       }()},
      {"own form cut short", "Logo.emf", own.substr(0, own.size() - 8)},
      {"own form of another version", "Logo.emf", patched(own, 8, 99)},
      {"own form's size beyond the file", "Logo.emf", patched(own, 4, uint32_t(own.size() + 100))},
  };
  TestSupport::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Goes through a real file because the reason shown to the user names the file, and the
    // extension tells the picture class which reader to use. Cases with the same name overwrite
    // one another in the temporary folder.
    const std::filesystem::path path = dir / c.File;
    TestSupport::WriteFile(path, c.Bytes);
    TPicture picture;
    String why;
    try {
      picture.LoadFromFile(FromUtf8(path.string()));
      // A file that loads leaves why empty, so the check for the Persian word fails as well as
      // this line.
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      why = e.Message();
    }
    EXPECT_NE(why.find(u"متافایل"), String::npos) << ToUtf8(why);
    // The path is taken out first because the folder and "Logo.emf" are Latin themselves; any
    // Latin letter that remains comes from the message.
    EXPECT_FALSE(LatinBesides(why, FromUtf8(path.string()))) << ToUtf8(why);
  }
}

// About a kilobyte of our own form whose frame claims 8.7 by 8.7 metres and which plays a small
// metafile five times: read, and stored as an EMF file (each played metafile drawn into a
// bitmap at no more pixels than so small a file pays for), which reads back.
TEST_F(ForeignMetafileTest, OurOwnFormOfAHugeFrameIsStored) {
  const std::string own = HostilePictures::OwnFormOfNestedPictures();
  // The case depends on the file being tiny, as its size decides how many pixels the nested
  // pictures may take. If the builder grew, the test would no longer cover that.
  EXPECT_LT(own.size(), 1200u);
  String error;
  auto mf = Load(own, &error);
  ASSERT_TRUE(mf) << ToUtf8(error);
  TMemoryStream stored;
  mf->SaveToStream(&stored);
  const std::string bytes(static_cast<const char*>(stored.Memory()), size_t(stored.Size()));
  auto back = Load(bytes, &error);
  ASSERT_TRUE(back) << ToUtf8(error);
  EXPECT_EQ(back->Width(), mf->Width());
}

// A pattern brush is kept once however often the file uses it, and copies of the metafile
// share its records instead of copying them.
TEST_F(ForeignMetafileTest, PatternsAndRecordsAreSharedNotCopied) {
  TBytes dib;
  // An 8 by 8 picture of 24 bits: a row is 24 bytes, already a multiple of four, so no padding is
  // written. The pixels are appended to the same buffer, which puts them 40 bytes after the
  // header.
  dib.U32(40).I32(8).I32(8).U16(1).U16(24).U32(0).U32(0).I32(3780).I32(3780).U32(0).U32(0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) (x + y) % 2 ? dib.U8(0).U8(0).U8(0xFF) : dib.U8(0xFF).U8(0xFF).U8(0xFF);
  TEmf f;
  // The header lies at 32, right after the record's fixed fields, and the 8 * 8 * 3 = 192 bytes of
  // pixels at 32 + 40 = 72.
  f.Add(94, TBytes().U32(1).U32(0).U32(32).U32(40).U32(72).U32(8 * 8 * 3).Raw(dib.B).B);
  // Twenty bands, each 5 high, together cover the 100 by 100 picture. Every record carries a
  // region of 48 bytes, a 32-byte header and one rectangle, and names brush 1 directly without
  // selecting it.
  for (int i = 0; i < 20; ++i)
    f.Add(71, TBytes().Ints({0, 0, 100, 100}).U32(48).U32(1).U32(32).U32(1).U32(1).U32(16).Ints({0, 0, 100, 100}).Ints({0, 5 * i, 100, 5 * i + 5}).B);
  f.Select(1).NoPen().Rect(0, 0, 100, 100).Ints(33, {}).Ints(34, {-1}).Rect(0, 0, 100, 100);
  String error;
  auto mf = Load(f.Bytes(), &error);
  ASSERT_TRUE(mf) << ToUtf8(error);
  std::vector<TRecordData> patterns;
  // Gathers the pixel data of each record that has a pattern brush. Returning true keeps the
  // enumeration going to the last record.
  EnumEnhMetaFile(nullptr, mf->Handle(), [&](const TEnhMetaRecord& R) {
    if (R.Brush.lbStyle == BS_PATTERN && !R.Data.empty()) patterns.push_back(R.Data);
    return true;
  }, nullptr);
  // Twenty fills and at least one more use through the selected brush must be there; otherwise the
  // comparison below could pass on too few records to mean anything.
  ASSERT_GE(patterns.size(), 21u);
  for (const TRecordData& p : patterns) EXPECT_TRUE(p.SharedWith(patterns[0]));
  // The checkered pattern shows: every other pixel of a row is red.
  auto drawn = Drawn(*mf, 100, 100);
  int red = 0;
  for (int x = 0; x < 100; ++x) red += (drawn->Canvas()->Pixels(x, 2) & 0xFFFFFF) == Red;
  EXPECT_NEAR(red, 50, 2);

  TMetafile copy;
  copy.Assign(mf.get());
  const auto* a = static_cast<const TEnhMetaFile*>(mf->Handle());
  const auto* b = static_cast<const TEnhMetaFile*>(copy.Handle());
  // The copy has a metafile object of its own, yet both refer to one and the same list of records:
  // the addresses are compared, not the contents.
  ASSERT_NE(a, b);
  EXPECT_EQ(&a->Records(), &b->Records());
}

// Another program's file is kept as it came: saved in its own form it is written back byte for
// byte (a large drawing is not encoded again), shared by copies, and drawn the same read back.
// Asked for the other form, or made here, a metafile is written by our own writers.
TEST_F(ForeignMetafileTest, AnotherProgramsFileIsSavedAsItCame) {
  for (const char* file : {"office-shapes.emf", "office-bitmap.wmf", "office-text.wmf"}) {
    SCOPED_TRACE(file);
    const bool enhanced = std::string(file).ends_with(".emf");
    const std::string bytes = FixtureBytes(file);
    String error;
    auto mf = Load(bytes, &error);
    ASSERT_TRUE(mf) << ToUtf8(error);
    EXPECT_EQ(mf->Enhanced(), enhanced);
    // Saves into memory and copies the bytes out while the stream still exists, because the memory
    // belongs to the stream.
    auto saved = [](TMetafile& M) {
      TMemoryStream s;
      M.SaveToStream(&s);
      return std::string(static_cast<const char*>(s.Memory()), size_t(s.Size()));
    };
    TMetafile copy;
    copy.Assign(mf.get());
    // Compared as flags: the files are long binary strings.
    EXPECT_TRUE(saved(*mf) == bytes) << saved(*mf).size() << " bytes saved of " << bytes.size();
    EXPECT_TRUE(saved(copy) == bytes);
    auto back = Load(saved(copy), &error);
    ASSERT_TRUE(back) << ToUtf8(error);
    auto want = Drawn(*mf, 160, 80), got = Drawn(*back, 160, 80);
    // No tolerance here: the same bytes read twice must give the same pixels.
    int differ = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 160; ++x) differ += got->Canvas()->Pixels(x, y) != want->Canvas()->Pixels(x, y);
    EXPECT_EQ(differ, 0);

    // The other form is written by our writer and carries our recording.
    copy.SetEnhanced(!enhanced);
    const std::string other = saved(copy);
    EXPECT_FALSE(other == bytes);
    // This mark is how the test recognises our own recording inside the converted file.
    EXPECT_NE(other.find("TEMZ"), std::string::npos);
    auto converted = Load(other, &error);
    ASSERT_TRUE(converted) << ToUtf8(error);
    EXPECT_EQ(converted->Enhanced(), !enhanced);
    EXPECT_EQ(converted->Width(), mf->Width());
    // The converted file is now itself a loaded one, so saving it without changing its form must
    // give the same bytes again.
    EXPECT_TRUE(saved(*converted) == other);
  }
}

// Mutated copies of every file here (a fixed count from a fixed seed) load and draw or are
// refused; a crash or a sanitizer report ends the run.
TEST_F(ForeignMetafileTest, MutatedFilesEndInAPictureOrARefusal) {
  std::vector<std::vector<Byte>> seeds;
  auto add = [&](const std::string& B) { seeds.emplace_back(B.begin(), B.end()); };
  for (const char* f : {"office-shapes.emf", "office-shapes.wmf", "office-text.emf", "office-text.wmf",
                        "office-bezier.emf", "office-bezier.wmf", "office-bitmap.emf", "office-bitmap.wmf"})
    add(FixtureBytes(f));
  // One file with a turned world, a curved path used as a clip, a run-length picture, a region,
  // text and a pie, so that mutations also reach records the office files do not use. The WMF
  // below does the same for pictures, regions and the ellipse.
  TEmf built;
  built.Fill(Red).XForm(35, 0.8f, 0.6f, -0.6f, 0.8f, 10, 0).Ints(59, {}).Ints(27, {10, 90});
  built.Points(88, {{10, 10}, {90, 10}, {90, 90}}, true).Ints(61, {}).Ints(60, {}).Ints(67, {1});
  built.StretchDib(MakeDib(TDib::Rle8), 0, 0, 50, 50, {0, 0, 2, 2}).ClipRects(5, {{0, 0, 30, 30}});
  built.Font(3, u"Tahoma", -12).Select(3).Text(5, 5, u"متن").Ints(47, {10, 10, 90, 90, 90, 50, 50, 10});
  add(built.Bytes());
  TWmf wbuilt;
  wbuilt.FillRed().Add(0x0F43, TBytes().U32(0x00CC0020).U16(0).I16(2).I16(2).I16(0).I16(0).I16(100).I16(100).I16(0).I16(0)
                                   .Raw(PackedDib(TDib::Rle4)).B);
  wbuilt.Add(0x06FF, TBytes().I16(0).I16(6).I32(0).I16(38).I16(1).I16(2).I16(0).I16(0).I16(30).I16(30)
                         .U16(2).I16(0).I16(30).I16(0).I16(30).U16(2).B).Words(0x012C, {2}).Words(0x0418, {90, 90, 10, 10});
  add(wbuilt.Bytes());
  PictureMutations::TSplitMix random{61};
  int loaded = 0, refused = 0;
  // Eight fixtures and two built files make ten seeds, so 3000 mutated files are read in one run.
  // The fixed start value of the generator gives the same files each time.
  const int count = 300;
  for (size_t seed = 0; seed < seeds.size(); ++seed)
    for (int i = 0; i < count; ++i) {
      const std::vector<Byte> input = PictureMutations::Mutate(seeds[seed], random);
      String error;
      auto mf = Load(std::string(input.begin(), input.end()), &error);
      if (!mf) {
        ++refused;
        // A refusal is held to the same rule as for files chosen by a user: it has a message, and
        // the message has no Latin letters. No file name is involved, so nothing is taken out of
        // the text first.
        EXPECT_FALSE(error.empty()) << seed << "/" << i;
        EXPECT_FALSE(LatinBesides(error, String())) << seed << "/" << i << ": " << ToUtf8(error);
        continue;
      }
      ++loaded;
      // Loading is only half of the trial: a value that passed the reader may still go wrong when
      // its record is played.
      Drawn(*mf, 48, 32);
    }
  // Most mutations leave a picture to draw, and some are refused.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace ForeignMetafileTests
