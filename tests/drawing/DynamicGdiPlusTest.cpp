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

class DynamicGdiPlus : public ::testing::Test {
 protected:
  void SetUp() override { EnsureUnits(); }
};

std::vector<Integer> Calls;
void InitA() { Calls.push_back(1); }
void DoneA() { Calls.push_back(-1); }

std::unique_ptr<TdxGPImage> ImageOf(TClass Class, const std::vector<Byte>& Bytes) {
  std::unique_ptr<TGraphic> g = CreateGraphic(Class);
  std::unique_ptr<TdxGPImage> img(static_cast<TdxGPImage*>(g.release()));
  LoadBytes(*img, Bytes);
  return img;
}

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
  EXPECT_EQ(PackColorWithAlpha(clRed, 128), 0x80FF0000u);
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
  EXPECT_TRUE(FindEncoderClsid(u"IMAGE/PNG") == png);
  EXPECT_FALSE(png == CLSID{});
  EXPECT_TRUE(EnsureEncoderClsid(esPng) == png);
  // This machine's layer has no GIF writer: the slot stays empty and asking for it raises,
  // while everything else started.
  if (FindEncoderClsid(u"image/gif") == CLSID{}) {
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
  std::vector<RGBQUAD> bits(4);
  auto made = TdxGPImage::CreateFromBits(2, 2, bits, false);
  EXPECT_EQ(Signature(*made), "bmp");
  EXPECT_FALSE(made->IsAlphaUsed());
  EXPECT_FALSE(png->Compare(made.get())) << "different sizes";
  auto copy = png->Clone();
  EXPECT_TRUE(copy->Compare(png.get()));
  EXPECT_EQ(copy->ClassType(), TdxPNGImage::StaticClass());
  png->Clear();
  EXPECT_TRUE(png->Empty());
}

TEST_F(DynamicGdiPlus, UpscalingTakesOnePixelLessOfTheSource) {
  std::vector<RGBQUAD> bits(16 * 16);
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 16; ++x) {
      RGBQUAD& q = bits[size_t(y * 16 + x)];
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
    TdxGPCanvas canvas(target.Canvas()->Handle());
    canvas.Rectangle(TRect(2, 2, 20, 20), clNone, clRed);
    canvas.Ellipse(TRect(20, 20, 38, 38), clBlack, clNone);
    canvas.RoundRect(TRect(0, 22, 18, 38), clBlue, clBlue, 100, 100);
    EXPECT_THROW(canvas.ReleaseHDC(nullptr), EdxGdipException);
  }
  {
    TPngImage out;
    out.Assign(&target);
    out.SaveToFile(FromUtf8(TestSupport::OutputPath("drawing/dx-canvas.png").string()));
  }
  EXPECT_EQ(target.Canvas()->Pixels(10, 10), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(29, 29), clWhite) << "no brush";
  EXPECT_EQ(target.Canvas()->Pixels(9, 30), clBlue);
  EXPECT_FALSE(TdxGPCustomPaintCanvas::DoubleBufferNeeded(target.Canvas()->Handle()));
}
