// The GDI+ pictures (stored bytes decoded on use, header sniffers, drawing), the picture
// container and the hint description.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "drawing/GdiPlusPictureContainer.h"
#include "drawing/HintInfo.h"
#include "platform/rtl/Strings.h"
#include "tests/drawing/GdiPlusTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace GdiPlusTest;

namespace {

// Checks pictures that keep their encoded bytes and decode them on demand, the functions that read
// a size from a file header alone, the container that finds pictures by name, and the hint record.
// The tests build their input in memory, byte by byte with Le and Be or by encoding a small
// bitmap, and pass it on through a stream or a file in the test output folder. Expected sizes and
// colours follow from that input, so no stored images are needed.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureUnits(); }
};

String WriteFile(const std::string& Name, const std::vector<Byte>& Bytes) {
  const auto p = TestSupport::OutputPath("drawing/" + Name);
  std::filesystem::create_directories(p.parent_path());
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before a caller gets the path and opens it.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
  return FromUtf8(p.string());
}

TSniffedSize Sniff(TSniffedSize (*F)(TStream*), const std::vector<Byte>& Bytes) {
  TMemoryStream ms;
  if (!Bytes.empty()) ms.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  // Writing leaves the position at the end; the sniffer has to start at the first byte.
  ms.SetPosition(0);
  return F(&ms);
}

// Appends the low n bytes of x, lowest first: 300 in two bytes becomes 2C 01, while Be gives 01
// 2C.
void Le(std::vector<Byte>& v, Cardinal x, int n) {
  for (int i = 0; i < n; ++i) v.push_back(Byte(x >> (8 * i)));
}
void Be(std::vector<Byte>& v, Cardinal x, int n) {
  for (int i = n - 1; i >= 0; --i) v.push_back(Byte(x >> (8 * i)));
}

}  // namespace

TEST_F(PictureTest, HeaderSniffersReadEveryFormat) {
  // A top-down bitmap stores a negative height.
  std::vector<Byte> bmp = {'B', 'M'};
  // The width sits at offset 18 and the height at 22, after the 14-byte file header and the info
  // header's own size. The data stops there, so the sniffer must manage without pixels.
  Le(bmp, 100, 4), Le(bmp, 0, 4), Le(bmp, 54, 4), Le(bmp, 40, 4), Le(bmp, 7, 4), Le(bmp, Cardinal(-5), 4);
  TSniffedSize s = Sniff(GetBmpSizeFromFile, bmp);
  EXPECT_EQ(s.Width, 7);
  EXPECT_EQ(s.Height, 5);

  // Both byte orders of TIFF; a SHORT width and a LONG height.
  for (bool big : {false, true}) {
    std::vector<Byte> t;
    auto w16 = [&](Cardinal x) { big ? Be(t, x, 2) : Le(t, x, 2); };
    auto w32 = [&](Cardinal x) { big ? Be(t, x, 4) : Le(t, x, 4); };
    t.push_back(big ? 'M' : 'I'), t.push_back(big ? 'M' : 'I');
    // The header takes 8 bytes, so offset 8 puts the directory, with its two entries, right behind
    // it.
    w16(42), w32(8), w16(2);
    // A SHORT fills only the first two bytes of the four-byte value field, hence the extra zero.
    // Read as one 32-bit number in the big-endian file it would give 300 * 65536.
    w16(256), w16(3), w32(1), w16(300), w16(0);
    w16(257), w16(4), w32(1), w32(200);
    s = Sniff(GetTiffSizeFromFile, t);
    EXPECT_EQ(s.Width, 300) << big;
    EXPECT_EQ(s.Height, 200) << big;
  }

  // A GIF whose extension block holds the byte 2C before the image descriptor.
  std::vector<Byte> gif = {'G', 'I', 'F', '8', '9', 'a'};
  // The logical screen is 1 x 1, so a size taken from here would not be the expected 33 x 44. The
  // zero flags byte means no colour table follows.
  Le(gif, 1, 2), Le(gif, 1, 2), gif.push_back(0), gif.push_back(0), gif.push_back(0);
  gif.insert(gif.end(), {0x21, 0xFE, 3, 0x2C, 0x2C, 0x2C, 0});
  gif.push_back(0x2C);
  Le(gif, 0, 2), Le(gif, 0, 2), Le(gif, 33, 2), Le(gif, 44, 2), gif.push_back(0);
  s = Sniff(GetGifSizeFromFile, gif);
  EXPECT_EQ(s.Width, 33);
  EXPECT_EQ(s.Height, 44);

  const std::vector<Byte> png = SamplePicture(12, 9);
  s = Sniff(GetPngSizeFromFile, png);
  EXPECT_EQ(s.Width, 12);
  EXPECT_EQ(s.Height, 9);
  const std::vector<Byte> jpg = SamplePicture(13, 8, u"image/jpeg");
  s = Sniff(GetJpegSizeFromFile, jpg);
  EXPECT_EQ(s.Width, 13);
  EXPECT_EQ(s.Height, 8);
  s = Sniff(GetJpegSizeFromFile, png);
  EXPECT_EQ(s.Width, 0);
}

TEST_F(PictureTest, LoadingFromFilesSniffsUntilTheNextDecode) {
  const String wrong = WriteFile("really-a-jpeg.png", SamplePicture(13, 8, u"image/jpeg"));
  TAdvGDIPPicture p;
  Integer clears = 0;
  p.OnClear = [&](TObject*) { ++clears; };
  p.LoadFromFile(wrong);
  EXPECT_FALSE(p.Empty());
  EXPECT_EQ(clears, 1);
  // The .png name leads to the PNG sniffer, which meets JPEG bytes and answers 0. GetImageSizes
  // then decodes the picture, which goes by content, and Width reports the real 13.
  EXPECT_EQ(p.Width(), 0) << "the PNG signature fails";
  EXPECT_TRUE(p.GetImageSizes());
  EXPECT_EQ(p.Width(), 13);
  p.SetWidth(99);
  EXPECT_EQ(p.Width(), 13) << "the size comes only from the image";
  TAdvGDIPPicture missing;
  missing.LoadFromFile(u"/no/such/file.png");
  EXPECT_TRUE(missing.Empty());
}

// The sizes are kept for the bytes they were measured on: new bytes written into the picture's
// stream give their own sizes at the next question.
TEST_F(PictureTest, SizesFollowTheBytesTheyWereMeasuredOn) {
  TAdvGDIPPicture p;
  const std::vector<Byte> small = SamplePicture(13, 8, u"image/png"), large = SamplePicture(40, 30, u"image/png");
  TMemoryStream ms;
  ms.WriteBuffer(small.data(), Int64(small.size()));
  ms.SetPosition(0);
  p.LoadFromStream(&ms);
  EXPECT_EQ(p.Width(), 13);
  EXPECT_TRUE(p.GetImageSizes());
  EXPECT_EQ(p.Height(), 8);
  // This is the picture's own stream, so the edit bypasses LoadFromStream; sizes kept from the
  // first picture, 13 x 8, would now be wrong.
  TMemoryStream* data = p.DataStream();
  data->Clear();
  data->WriteBuffer(large.data(), Int64(large.size()));
  ASSERT_TRUE(p.GetImageSizes());
  EXPECT_EQ(p.Width(), 40);
  EXPECT_EQ(p.Height(), 30);
}

TEST_F(PictureTest, AssignNothingNotifiesChangeThenClear) {
  TAdvGDIPPicture p;
  LoadBytes(p, SamplePicture(4, 4));
  std::string order;
  // The handlers go on after the load, so its own notifications stay out of the recorded order.
  p.OnChange = [&](TObject*) { order += "change "; };
  p.OnClear = [&](TObject*) { order += "clear"; };
  p.Assign(nullptr);
  EXPECT_EQ(order, "change clear");
  EXPECT_TRUE(p.Empty());
  TMemoryStream ms;
  p.SaveToStream(&ms);
  EXPECT_EQ(ms.Size(), 0);
  TAdvGDIPPicture target;
  target.Assign(&p);
  EXPECT_TRUE(target.Empty());
}

TEST_F(PictureTest, TransparentBitmapsDrawAtNaturalSizeThroughTheIntegerForm) {
  TGPBitmap bmp(4, 4, PixelFormat24bppRGB);
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 4; ++x) bmp.SetPixel(x, y, 0xFF0000FF);
  bmp.SetPixel(0, 3, 0xFF00FF00);  // the bottom-left pixel: the key colour
  bmp.SetPixel(2, 3, 0xFF00FF00);
  TAdvGDIPPicture p;
  LoadBytes(p, Encode(&bmp, u"image/bmp"));
  p.SetTransparent(true);
  TSurface s(20, 20);
  // With a TRect the transparent bitmap keeps its 4 x 4 pixels whatever the rectangle's size, so
  // (2, 3) is the second green pixel and (8, 8) lies outside the picture.
  p.GDIPDraw(s.Graphics.get(), TRect(0, 0, 16, 16));
  EXPECT_EQ(s.At(1, 1), 0xFF0000FFu);
  EXPECT_EQ(s.At(2, 3), 0xFFFFFFFFu) << "keyed out";
  EXPECT_EQ(s.At(8, 8), 0xFFFFFFFFu) << "natural size";
  TSurface t(20, 20);
  // Here 4 pixels spread over 16, a factor of 4, so (8, 8) comes from source pixel (2, 2), which
  // is blue.
  p.GDIPDraw(t.Graphics.get(), TGPRectF{0, 0, 16, 16});
  EXPECT_EQ(t.At(8, 8), 0xFF0000FFu) << "the floating form scales";
  // A PNG is drawn scaled into the rectangle.
  TAdvGDIPPicture png;
  LoadBytes(png, SamplePicture(4, 4));
  TSurface u(20, 20);
  png.GDIPDraw(u.Graphics.get(), TRect(0, 0, 16, 16));
  // (12, 8) comes from source column 3, in the blue right half; the tolerance allows for blending
  // while scaling.
  EXPECT_TRUE(Near(u.At(12, 8), 0xFF0000FF, 8));
  EXPECT_EQ(png.PixelDepth(), 32);
  EXPECT_TRUE(png.HasAlpha());
}

TEST_F(PictureTest, UrlsNameAResourceOrAFile) {
  TAdvGDIPPicture p;
  // The resource is held as it is; bytes that are no picture decode to nothing (size 0).
  p.LoadFromURL(u"res://PreviewButtons");
  EXPECT_FALSE(p.Empty());
  EXPECT_EQ(p.Width(), 0);
  TAdvGDIPPicture q;
  q.LoadFromURL(u"RES://");
  q.LoadFromURL(u"http://example.invalid/x.png");
  EXPECT_TRUE(q.Empty());
  const String file = WriteFile("url.png", SamplePicture(5, 6));
  q.LoadFromURL(u"File://" + file);
  EXPECT_EQ(q.Height(), 6);
  EXPECT_THROW(q.LoadFromResourceID(0, 424242), EResNotFound);
}

TEST_F(PictureTest, ContainerFindsPicturesByAsciiCaseInsensitiveName) {
  TGDIPPictureContainer c(nullptr);
  TPictureItem* a = c.Items()->Add();
  a->SetName(u"Logo");
  TPictureItem* b = c.Items()->Add();
  b->SetName(u"LOGO");
  TPictureItem* e = c.Items()->Add();
  TPictureItem* fa = c.Items()->Add();
  fa->SetName(u"ایران");
  (void)e;
  TPictureItem* up = c.Items()->Add();
  up->SetName(u"Ä");
  // Logo and LOGO both match here; the item added first wins.
  EXPECT_EQ(c.FindPicture(u"lOgO"), a->Picture());
  // This item was never given a name, so the empty name finds it.
  EXPECT_EQ(c.FindPicture(u""), e->Picture());
  EXPECT_EQ(c.FindPicture(u"ایران"), fa->Picture());
  EXPECT_EQ(c.FindPicture(u"ä"), nullptr) << "non-ASCII letters keep their case";
  EXPECT_EQ(c.FindPicture(u"none"), nullptr);
  c.SetVersion(u"9.9");
  EXPECT_EQ(c.Version(), u"1.0.0.0");
  TPictureItem copy(nullptr);
  copy.Assign(a);
  EXPECT_EQ(copy.Name(), u"Logo");
  TGDIPPictureContainer other(nullptr);
  // The container is not a picture item, so it cannot be assigned to one.
  EXPECT_THROW(other.Items()->Add()->Assign(&c), EInvalidCast);
}

TEST_F(PictureTest, HintInfoAndItsPicture) {
  TAdvHintInfo hint;
  EXPECT_TRUE(hint.IsEmpty());
  LoadBytes(*hint.Picture(), SamplePicture(3, 3));
  hint.SetWideTitle(u"x");
  EXPECT_TRUE(hint.IsEmpty()) << "the picture and the wide texts do not count";
  hint.Notes()->Add(u"note");
  EXPECT_FALSE(hint.IsEmpty());
  TAdvHintInfo copy;
  copy.Assign(&hint);
  EXPECT_EQ(copy.Notes()->Count(), 1);
  EXPECT_EQ(copy.Picture()->Width(), 3);

  // The light picture stretches a bitmap with its bottom-left colour transparent.
  TGPBitmap bmp(2, 2, PixelFormat24bppRGB);
  bmp.SetPixel(0, 0, 0xFFFF0000), bmp.SetPixel(1, 0, 0xFFFF0000);
  bmp.SetPixel(0, 1, 0xFF00FF00), bmp.SetPixel(1, 1, 0xFFFF0000);
  TGDIPPicture p;
  LoadBytes(p, Encode(&bmp, u"image/bmp"));
  std::string order;
  TBitmap canvas;
  canvas.SetSize(20, 20);
  canvas.Canvas()->Brush()->SetColor(clWhite);
  canvas.Canvas()->FillRect(TRect(0, 0, 20, 20));
  // Each of the 2 x 2 source pixels covers 10 x 10 on the canvas: (5, 5) falls in the red top-left
  // one, (2, 18) in the green bottom-left one, where the white fill shows through.
  canvas.Canvas()->StretchDraw(TRect(0, 0, 20, 20), &p);
  EXPECT_EQ(canvas.Canvas()->Pixels(5, 5), clRed);
  EXPECT_EQ(canvas.Canvas()->Pixels(2, 18), clWhite) << "the key colour";
  p.OnChange = [&](TObject*) { order += "change "; };
  p.OnClear = [&](TObject*) { order += "clear"; };
  p.Assign(nullptr);
  EXPECT_EQ(order, "change clear");
}
