// The GDI+ layer found by name: loading and its own start-up, the units loader, encoders (a
// missing one does not stop the start), the canvas and the picture classes.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/GdiPlusImages.h"
#include "platform/rtl/Strings.h"
#include "tests/drawing/GdiPlusTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace GdiPlusTest;

namespace {

// SetUp calls EnsureUnits before each test body, so the tests built on this fixture can use GDI+
// at once. The loader test below is a plain TEST because it drives a loader of its own with its
// own two procedures.
class DynamicGdiPlus : public ::testing::Test {
 protected:
  void SetUp() override { EnsureUnits(); }
};

// The log the two procedures share: 1 for a start, -1 for a finish, so the vector shows the order
// as well as the count. It is global and outlives a test, so a test must clear it before using it.
std::vector<Integer> Calls;
void InitA() { Calls.push_back(1); }
void DoneA() { Calls.push_back(-1); }

// The cast is unchecked, so Class must be TdxGPImage or a descendant. The release hands ownership
// from one pointer to the other. If LoadBytes raises, img frees the picture and the exception
// reaches the caller, which the refusal test below relies on.
std::unique_ptr<TdxGPImage> ImageOf(TClass Class, const std::vector<Byte>& Bytes) {
  std::unique_ptr<TGraphic> g = CreateGraphic(Class);
  std::unique_ptr<TdxGPImage> img(static_cast<TdxGPImage*>(g.release()));
  LoadBytes(*img, Bytes);
  return img;
}

// Names the format actually written by saving the picture and reading its first bytes,
// independently of what ImageDataFormat reports. Each size test stands before the reads it guards,
// so an empty or very short stream gives "?" and p is not touched.
std::string Signature(TdxGPImage& Img) {
  TMemoryStream ms;
  Img.SaveToStream(&ms);
  const Byte* p = static_cast<const Byte*>(ms.Memory());
  if (ms.Size() >= 4 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G') return "png";
  if (ms.Size() >= 2 && p[0] == 0xFF && p[1] == 0xD8) return "jpeg";
  if (ms.Size() >= 2 && p[0] == 'B' && p[1] == 'M') return "bmp";
  return "?";
}

}  // namespace

TEST(DynamicUnitsLoader, AProgramRunsEachInitializeAtOnce) {
  TdxUnitsLoader loader;
  Calls.clear();
  loader.AddUnit(InitA, DoneA);
  EXPECT_EQ(Calls, std::vector<Integer>{1});
  loader.RemoveUnit(InitA);  // never added as a finalizer: nothing runs
  EXPECT_EQ(Calls.size(), 1u);
  // Removing by the finalizer runs it once and forgets it: the log becomes 1, -1, and the second
  // removal below leaves its size at 2.
  loader.RemoveUnit(DoneA);
  EXPECT_EQ(Calls, (std::vector<Integer>{1, -1}));
  loader.RemoveUnit(DoneA);
  EXPECT_EQ(Calls.size(), 2u);
}

TEST_F(DynamicGdiPlus, EveryEntryIsFoundByNameAndGdiPlusStartsOnce) {
  ASSERT_TRUE(GdiPlusAvailable());
  for (const char* name : GdiPlusEntryNames()) EXPECT_NE(GdiPlusEntry(name), nullptr) << name;
  EXPECT_NE(GdiPlusLayerToken(), 0u);
  EXPECT_NE(GdiPlusLayerHookToken(), 0u);
  EXPECT_TRUE(ImageClassesRegistered());
  EXPECT_EQ(GraphicClassByName(u"TdxPNGImage"), TdxPNGImage::StaticClass());
  EXPECT_EQ(GraphicClassForExtension(u"gif"), TdxSmartImage::StaticClass());
  // TColor keeps red in its lowest byte while GDI+ wants alpha, red, green, blue from the top
  // down. So clRed (0x0000FF) with alpha 128 (0x80) becomes 0x80FF0000.
  EXPECT_EQ(PackColorWithAlpha(clRed, 128), 0x80FF0000u);
  // FAIL ends the test if nothing is raised. WrongState has the value 8 in GDI+, which is the code
  // shown at the end of the message.
  try {
    CheckGdipStatus(WrongState);
    FAIL();
  } catch (const EdxGdipException& e) {
    EXPECT_EQ(e.Status(), WrongState);
    EXPECT_EQ(e.Message(), u"Invalid operation in GDI+ (Code: 8)");
  }
}

TEST_F(DynamicGdiPlus, EncodersAreFoundByMimeAndAMissingOneDoesNotStopTheStart) {
  const CLSID png = FindEncoderClsid(u"image/png");
  // The MIME lookup ignores case. A lookup that finds nothing gives an empty CLSID, so the next
  // check is what proves that the PNG encoder was found.
  EXPECT_TRUE(FindEncoderClsid(u"IMAGE/PNG") == png);
  EXPECT_FALSE(png == CLSID{});
  EXPECT_TRUE(EnsureEncoderClsid(esPng) == png);
  // This machine's layer has no GIF writer: the slot stays empty and asking for it raises,
  // while everything else started.
  if (FindEncoderClsid(u"image/gif") == CLSID{}) {
    // Loading all the encoders must tolerate the gap; only EnsureEncoderClsid, which asks for one
    // encoder by name, turns it into an exception. Where a GIF encoder exists this block is
    // skipped.
    EXPECT_NO_THROW(LoadEncoderClsids());
    try {
      EnsureEncoderClsid(esGif);
      FAIL();
    } catch (const EdxGdipException& e) {
      EXPECT_EQ(e.Status(), GenericError);
    }
  }
}

TEST_F(DynamicGdiPlus, PicturesKeepTheirFormatWhenSaved) {
  auto png = ImageOf(TdxPNGImage::StaticClass(), SamplePicture(8, 6));
  EXPECT_EQ(png->ImageDataFormat(), dxImagePng);
  EXPECT_EQ(png->Width(), 8);
  EXPECT_EQ(Signature(*png), "png");
  auto jpeg = ImageOf(TdxSmartImage::StaticClass(), SamplePicture(8, 6, u"image/jpeg"));
  EXPECT_EQ(jpeg->ImageDataFormat(), dxImageJpeg);
  EXPECT_EQ(Signature(*jpeg), "jpeg");
  auto asPng = ImageOf(TdxPNGImage::StaticClass(), SamplePicture(8, 6, u"image/jpeg"));
  EXPECT_EQ(Signature(*asPng), "png") << "the PNG class always writes PNG";
  // Four zeroed pixels for a 2 by 2 picture. A picture made from bits has no source file whose
  // format it could keep, and it is saved as a bitmap.
  std::vector<RGBQUAD> bits(4);
  auto made = TdxGPImage::CreateFromBits(2, 2, bits, false);
  EXPECT_EQ(Signature(*made), "bmp");
  EXPECT_FALSE(made->IsAlphaUsed());
  EXPECT_FALSE(png->Compare(made.get())) << "different sizes";
  // The copy must have the same run-time class as well as the same pixels, since the class decides
  // the format it is saved in.
  auto copy = png->Clone();
  EXPECT_TRUE(copy->Compare(png.get()));
  EXPECT_EQ(copy->ClassType(), TdxPNGImage::StaticClass());
  png->Clear();
  EXPECT_TRUE(png->Empty());
}

namespace {

// An uncompressed 2 by 2 RGB TIFF file: red, green, blue and white pixels.
std::vector<Byte> SmallTiff() {
  // The file is laid out by hand: an 8-byte header, a 2-byte count, nine 12-byte entries and a
  // 4-byte end mark, so after = 8 + 2 + 108 + 4 = 122. Three 16-bit words stand there, and the 12
  // bytes of pixels follow at 122 + 6 = 128.
  std::vector<Byte> t = {'I', 'I', 42, 0};
  // Both writers put the low part first, as the "II" mark of the header promises: u32(8) appends
  // 08 00 00 00.
  auto u16 = [&](Cardinal v) { t.push_back(Byte(v)), t.push_back(Byte(v >> 8)); };
  auto u32 = [&](Cardinal v) { u16(v & 0xFFFF), u16(v >> 16); };
  const Cardinal entries = 9, after = 8 + 2 + entries * 12 + 4;
  u32(8);
  u16(entries);
  const Cardinal dir[][4] = {{256, 3, 1, 2},     {257, 3, 1, 2}, {258, 3, 3, after}, {259, 3, 1, 1},
                             {262, 3, 1, 2},     {273, 4, 1, after + 6}, {277, 3, 1, 3}, {278, 3, 1, 2},
                             {279, 4, 1, 12}};
  for (const auto& e : dir) {
    u16(e[0]), u16(e[1]), u32(e[2]);
    // One 16-bit value fits in the entry's 4-byte field and is padded to fill it. Three of them
    // need 6 bytes, so that entry holds the offset 122 instead.
    if (e[1] == 3 && e[2] == 1) u16(e[3]), u16(0);
    else u32(e[3]);
  }
  u32(0);
  u16(8), u16(8), u16(8);
  for (Byte b : {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}) t.push_back(b);
  return t;
}

}  // namespace

// A TIFF or GIF logo is kept as PNG (there is no TIFF or GIF writer) with the same pixels; a picture the reader
// refuses says why in the reader's words, not by a status code.
TEST_F(DynamicGdiPlus, ATiffIsKeptAsPngAndARefusalKeepsTheReadersReason) {
  auto tiff = ImageOf(TdxSmartImage::StaticClass(), SmallTiff());
  ASSERT_EQ(tiff->ImageDataFormat(), dxImageTiff);
  ASSERT_EQ(tiff->Width(), 2);
  EXPECT_EQ(Signature(*tiff), "png");
  TMemoryStream kept;
  tiff->SaveToStream(&kept);
  kept.SetPosition(0);
  auto back = ImageOf(TdxSmartImage::StaticClass(), std::vector<Byte>(static_cast<const Byte*>(kept.Memory()),
                                                                     static_cast<const Byte*>(kept.Memory()) + kept.Size()));
  EXPECT_TRUE(back->Compare(tiff.get()));
  // A GIF picture too: there is no GIF writer either.
  const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00"
                        "\x00\x02\x02"
                        "D\x01\x00;",
                        35);
  // The string above is given its length, 35, because the data contain zero bytes and would
  // otherwise be cut at the first one.
  auto red = ImageOf(TdxSmartImage::StaticClass(), std::vector<Byte>(gif.begin(), gif.end()));
  ASSERT_EQ(red->ImageDataFormat(), dxImageGif);
  EXPECT_EQ(Signature(*red), "png");

  std::vector<Byte> damaged = SmallTiff();
  // Past the header, the count, five entries and 8 bytes of the sixth lies its value field, at 78.
  // The offset there changes from 128 to 0xFFF0 = 65520, while the file is only 140 bytes long.
  damaged[8 + 2 + 5 * 12 + 8] = 0xF0;  // the strip's offset far past the end
  damaged[8 + 2 + 5 * 12 + 9] = 0xFF;
  for (const auto& bytes : {damaged, std::vector<Byte>(64, 'Q')}) {
    try {
      ImageOf(TdxSmartImage::StaticClass(), bytes);
      ADD_FAILURE() << "read";
    } catch (const EInvalidGraphic& e) {
      // "Code:" is how the status exception ends its message, as in the WrongState check above, so
      // its absence shows that the text does not come from a bare status.
      EXPECT_EQ(e.Message().find(u"Code:"), String::npos) << ToUtf8(e.Message());
      EXPECT_FALSE(e.Message().empty());
    } catch (const Exception& e) {
      ADD_FAILURE() << ToUtf8(e.Message());
    }
  }
}

TEST_F(DynamicGdiPlus, UpscalingTakesOnePixelLessOfTheSource) {
  std::vector<RGBQUAD> bits(16 * 16);
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 16; ++x) {
      RGBQUAD& q = bits[size_t(y * 16 + x)];
      // Only the last column, x = 15, is red; the rest is blue, so the colour at the right edge of
      // the drawing tells whether that column was used.
      q.rgbBlue = x == 15 ? 0 : 255;
      q.rgbRed = x == 15 ? 255 : 0;
    }
  auto img = TdxGPImage::CreateFromBits(16, 16, bits, false);
  auto draw = [&](Integer Size) {
    TBitmap target;
    target.SetPixelFormat(pf32bit);
    target.SetSize(40, 40);
    TdxGPCanvas canvas(target.Canvas()->Handle());
    canvas.SetInterpolationMode(InterpolationModeNearestNeighbor);
    canvas.Draw(img.get(), TRect(0, 0, Size, Size));
    // With nearest-neighbour sampling at size 32, x = 31 maps to 31 * 15 / 32 = 14.5, column 14,
    // when one source column is left out. With all 16 columns it would map to 15.5, the red column
    // 15.
    return target.Canvas()->Pixels(Size - 1, Size / 2);
  };
  EXPECT_EQ(draw(32), clBlue) << "the last source column is left out";
  EXPECT_EQ(draw(16), clRed) << "at its own size every column is drawn";
  // Alpha below 255 draws through the shared attributes.
  TBitmap target;
  target.SetPixelFormat(pf32bit);
  target.SetSize(20, 20);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(TRect(0, 0, 20, 20));
  img->StretchDraw(target.Canvas()->Handle(), TRect(0, 0, 16, 16), 128);
  // This matrix entry scales alpha: 128 / 255 is about 0.502. Blue over white stays 255, while red
  // is 0 * 0.502 + 255 * 0.498, about 127.
  EXPECT_NEAR(SharedAlphaBlendAttributes()->Matrix().m[3][3], 128 / 255.0, 1e-6);
  const TColor c = target.Canvas()->Pixels(2, 2);
  EXPECT_NEAR(GetBValue(c), 255, 2);
  EXPECT_NEAR(GetRValue(c), 127, 3) << "half blended over white";
}

TEST_F(DynamicGdiPlus, CanvasShapesSkipNoneColours) {
  TBitmap target;
  target.SetPixelFormat(pf32bit);
  target.SetSize(40, 40);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(TRect(0, 0, 40, 40));
  {
    // The block ends the canvas before the bitmap is read through GDI, because GDI+ may hold
    // drawing back until its graphics object is flushed or deleted.
    TdxGPCanvas canvas(target.Canvas()->Handle());
    canvas.Rectangle(TRect(2, 2, 20, 20), clNone, clRed);
    canvas.Ellipse(TRect(20, 20, 38, 38), clBlack, clNone);
    // The radii of 100 are far larger than the 18 by 16 box, yet its middle, checked at (9, 30),
    // must still be filled.
    canvas.RoundRect(TRect(0, 22, 18, 38), clBlue, clBlue, 100, 100);
    EXPECT_THROW(canvas.ReleaseHDC(nullptr), EdxGdipException);
  }
  {
    // This copy is for looking at only; the checks read the bitmap itself.
    TPngImage out;
    out.Assign(&target);
    out.SaveToFile(FromUtf8(TestSupport::OutputPath("drawing/dx-canvas.png").string()));
  }
  EXPECT_EQ(target.Canvas()->Pixels(10, 10), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(29, 29), clWhite) << "no brush";
  EXPECT_EQ(target.Canvas()->Pixels(9, 30), clBlue);
  EXPECT_FALSE(TdxGPCustomPaintCanvas::DoubleBufferNeeded(target.Canvas()->Handle()));
}
