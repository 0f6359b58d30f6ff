#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "drawing/HtmlPictures.h"
#include "platform/classes/FormText.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/rtl/CodePages.h"
#include "tests/drawing/GifSamples.h"
#include "tests/support/TestSupport.h"

namespace {

using GifSamples::Frame;
using GifSamples::MakeGif;

std::unique_ptr<THTMLPicture> HtmlPictureOf(const std::vector<Byte>& Data) {
  auto p = std::make_unique<THTMLPicture>();
  TMemoryStream ms;
  if (!Data.empty()) ms.WriteBuffer(Data.data(), Int64(Data.size()));
  ms.SetPosition(0);
  p->LoadFromStream(&ms);
  return p;
}

void LoadGifInto(THTMLPicture* P, const std::vector<Byte>& Data) {
  TMemoryStream ms;
  ms.WriteBuffer(Data.data(), Int64(Data.size()));
  ms.SetPosition(0);
  P->LoadFromStream(&ms);
}

void WriteBytes(const std::filesystem::path& Path, const std::vector<Byte>& Data) {
  std::ofstream f(Path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(Data.data()), std::streamsize(Data.size()));
}

// Three frames of different sizes and places; a comment block carries the byte pattern of a
// frame start, which must not count as one.
std::vector<Byte> ThreeFrames() {
  return MakeGif(40, 30,
                 {Frame{40, 30, 0, 0, 1, 10}, Frame{10, 8, 5, 6, 2, 20}, Frame{12, 4, 20, 21, 3, 30}},
                 /*FakeFrameInComment=*/true);
}

}  // namespace

TEST(HtmlPicture, GifFramesAreFoundByTheirBlocks) {
  EnsureGuiApplication();
  THTMLPicture p;
  // Four bytes are not a GIF, even "GIF8".
  auto four = std::make_unique<THTMLPicture>();
  EXPECT_TRUE(four->Empty());
  four->Datastream()->WriteBuffer("GIF8", 4);
  EXPECT_FALSE(four->IsGIF());

  auto gif = HtmlPictureOf(ThreeFrames());
  EXPECT_TRUE(gif->IsGIF());
  EXPECT_FALSE(gif->Empty());
  EXPECT_EQ(gif->FrameCount(), 3);
  struct Case {
    Integer Frame, X, Y, W, H, Delay;
  } cases[] = {{1, 0, 0, 40, 30, 10}, {2, 5, 6, 10, 8, 20}, {3, 20, 21, 12, 4, 30}};
  for (const Case& c : cases) {
    gif->SetFrame(c.Frame);
    EXPECT_EQ(gif->FrameXPos(), c.X) << c.Frame;
    EXPECT_EQ(gif->FrameYPos(), c.Y) << c.Frame;
    EXPECT_EQ(gif->Width(), c.W) << c.Frame;  // the frame alone is decoded
    EXPECT_EQ(gif->Height(), c.H) << c.Frame;
    EXPECT_EQ(gif->MaxWidth(), 40);  // the animation's logical screen
    EXPECT_EQ(gif->MaxHeight(), 30);
    EXPECT_EQ(gif->GetFrameTime(c.Frame), c.Delay);
  }
  EXPECT_EQ(gif->GetFrameTime(4), -1);
  // A frame past the last leaves only the header: not a picture.
  try {
    gif->SetFrame(5);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind(u"تصویر ", 0), 0u) << ToUtf8(e.Message());
    EXPECT_NE(e.Message().find(u"خوانده نشد: "), String::npos) << ToUtf8(e.Message());
  }
  // Not a GIF: no frames.
  TBitmap bmp(7, 5);
  TMemoryStream ms;
  bmp.SaveToStream(&ms);
  ms.SetPosition(0);
  p.LoadFromStream(&ms);
  EXPECT_FALSE(p.IsGIF());
  EXPECT_EQ(p.FrameCount(), -1);
  EXPECT_EQ(p.Width(), 7);
  EXPECT_EQ(p.Height(), 5);
  EXPECT_EQ(p.MaxWidth(), 7);
}

TEST(HtmlPicture, StepAdvancesByTheFrameDelays) {
  EnsureGuiApplication();
  auto gif = HtmlPictureOf(MakeGif(4, 4, {Frame{4, 4, 0, 0, 1, 30}, Frame{4, 4, 0, 0, 2, 20}}));
  Integer changes = 0;
  gif->OnFrameChange = [&](TObject*) { ++changes; };
  // A tick stands for 100 ms. Tick -1 waits; tick 0 reaches the initial -1 and shows frame 2,
  // whose 20 hundredths make the next change due at tick 2 (20 >= 19); frame 1's 30 then
  // make it due at tick 5 (50 >= 49).
  std::vector<bool> stepped;
  std::vector<Integer> frames;
  for (int i = 0; i < 7; ++i) {
    stepped.push_back(gif->Step());
    frames.push_back(gif->Frame());
  }
  EXPECT_EQ(stepped, (std::vector<bool>{false, true, false, true, false, false, true}));
  EXPECT_EQ(frames, (std::vector<Integer>{1, 2, 2, 1, 1, 1, 2}));
  EXPECT_EQ(changes, 3);
  // A still picture never steps.
  auto still = HtmlPictureOf(MakeGif(4, 4, {Frame{4, 4, 0, 0, 1, 0}}));
  EXPECT_FALSE(still->Step());
  EXPECT_FALSE(still->Step());
}

TEST(HtmlPicture, LoadingAnotherFileStartsAfresh) {
  EnsureGuiApplication();
  TestSupport::TempDir dir;
  WriteBytes(dir / "three.gif", ThreeFrames());
  WriteBytes(dir / "one.gif", MakeGif(9, 9, {Frame{9, 9, 0, 0, 1, 0}}));
  WriteBytes(dir / "junk.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3});
  THTMLPicture p;
  p.LoadFromFile(FromUtf8((dir / "three.gif").string()));
  EXPECT_EQ(p.FrameCount(), 3);
  p.SetFrame(3);
  // The frame count and frame belong to the picture loaded, not to the one before.
  p.LoadFromFile(FromUtf8((dir / "one.gif").string()));
  EXPECT_EQ(p.FrameCount(), 1);
  EXPECT_EQ(p.Frame(), 1);
  EXPECT_EQ(p.Width(), 9);
  // A file that cannot be read or decoded leaves the picture empty, and nothing raises.
  p.LoadFromFile(FromUtf8((dir / "junk.gif").string()));
  EXPECT_TRUE(p.Empty());
  p.LoadFromFile(FromUtf8((dir / "missing.gif").string()));
  EXPECT_TRUE(p.Empty());
  // A stream that does not decode raises, and the picture draws nothing.
  EXPECT_THROW(HtmlPictureOf({1, 2, 3, 4, 5}), Exception);
}

TEST(HtmlPicture, AddressesReachFilesOnlyWhenAllowed) {
  EnsureGuiApplication();
  TestSupport::TempDir dir;
  WriteBytes(dir / "logo.gif", MakeGif(6, 3, {Frame{6, 3, 0, 0, 1, 0}}));
  const String url = u"file://" + FromUtf8((dir / "logo.gif").string());
  THTMLPictureCache cache;
  THTMLPicture* p = cache.AddPicture();
  p->SetAsynch(false);
  p->LoadFromURL(url);
  EXPECT_TRUE(p->Empty()) << "a file address in markup must not read the disk by default";
  EXPECT_EQ(cache.FindPicture(url), p);

  cache.SetAllowFiles(true);
  THTMLPicture* allowed = cache.AddPicture();
  allowed->SetAsynch(false);
  allowed->LoadFromURL(url);
  EXPECT_FALSE(allowed->Empty());
  EXPECT_EQ(allowed->Width(), 6);

  // Other addresses are recorded, not fetched; the cache finds them by the exact text.
  THTMLPicture* web = cache.AddPicture();
  web->SetAsynch(false);
  web->LoadFromURL(u"http://example.invalid/a.gif");
  EXPECT_TRUE(web->Empty());
  EXPECT_EQ(web->ID(), u"http://example.invalid/a.gif");
  EXPECT_EQ(cache.FindPicture(u"http://example.invalid/a.gif"), web);
  EXPECT_EQ(cache.FindPicture(u"HTTP://example.invalid/a.gif"), nullptr);
  THTMLPicture asynch;
  asynch.LoadFromURL(u"http://example.invalid/b.gif");
  EXPECT_TRUE(asynch.Busy());
  EXPECT_TRUE(asynch.ID().empty());

  // The program's own resources: a missing one loads nothing, an existing one is read (this
  // one is no picture, so decoding says so).
  THTMLPicture res;
  res.LoadFromURL(u"res://NoSuchPicture");
  EXPECT_TRUE(res.Empty());
  EXPECT_EQ(res.ID(), u"res://NoSuchPicture");
  EXPECT_THROW(res.LoadFromURL(u"res://previewbuttons"), Exception);
  EXPECT_EQ(cache.Count(), 3);
  cache.ClearPictures();
  EXPECT_EQ(cache.Count(), 0);
}

TEST(HtmlPicture, StoredDataAndCopies) {
  EnsureGuiApplication();
  const std::vector<Byte> data = ThreeFrames();
  auto gif = HtmlPictureOf(data);
  gif->SetStretch(true);
  gif->SetID(u"id1");
  TMemoryStream out;
  gif->SaveToStream(&out);
  ASSERT_EQ(out.Size(), Int64(data.size()));
  EXPECT_EQ(0, memcmp(out.Memory(), data.data(), data.size()));  // the file's bytes, unframed

  THTMLPicture copy;
  copy.Assign(gif.get());
  EXPECT_TRUE(copy.Stretch());
  EXPECT_EQ(copy.ID(), u"id1");
  EXPECT_EQ(copy.FrameCount(), 3);
  EXPECT_EQ(copy.Width(), 40);
  copy.Assign(nullptr);
  EXPECT_TRUE(copy.Empty());
  // From a platform picture: its graphic's file.
  TPicture pic;
  TBitmap bmp(3, 2);
  pic.SetGraphic(&bmp);
  copy.Assign(&pic);
  EXPECT_EQ(copy.Width(), 3);
  TPicture none;
  copy.Assign(&none);
  EXPECT_TRUE(copy.Empty());
}

TEST(HtmlPicture, DrawsNaturalSizeOrStretched) {
  EnsureGuiApplication();
  auto gif = HtmlPictureOf(MakeGif(4, 3, {Frame{4, 3, 0, 0, 3, 0}}));  // index 3: red
  TBitmap target(40, 40);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(TRect(0, 0, 40, 40));
  target.Canvas()->Draw(2, 2, gif.get());
  EXPECT_EQ(target.Canvas()->Pixels(2, 2), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(5, 4), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(6, 2), clWhite);
  gif->SetStretch(true);
  target.Canvas()->StretchDraw(TRect(10, 10, 30, 25), gif.get());
  EXPECT_EQ(target.Canvas()->Pixels(29, 24), clRed);
  EXPECT_EQ(target.Canvas()->Pixels(30, 25), clWhite);
}

TEST(HtmlPictureContainer, FindsByNameIgnoringAsciiCase) {
  EnsureGuiApplication();
  RegisterHTMLPictureClasses();
  TPictureContainer c(nullptr);
  auto* a = c.Items()->Add();
  a->SetName(u"Logo");
  auto* b = c.Items()->Add();
  b->SetName(u"LOGO");
  auto* e = c.Items()->Add();
  e->SetName(u"");
  auto* fa = c.Items()->Add();
  fa->SetName(u"Ä");
  EXPECT_EQ(c.FindPicture(u"lOgO"), a->Picture());
  EXPECT_EQ(c.FindPicture(u""), e->Picture());
  EXPECT_EQ(c.FindPicture(u"ä"), nullptr);  // only ASCII letters fold
  EXPECT_EQ(c.FindPicture(u"Ä"), fa->Picture());
  EXPECT_EQ(c.FindPicture(u"none"), nullptr);
  EXPECT_EQ(c.Version(), u"1.0.0.0");
  c.SetVersion(u"9");
  EXPECT_EQ(c.Version(), u"1.0.0.0");
  EXPECT_EQ(c.Items()->Owner(), &c);
  // Items copy their name, tag and picture.
  a->SetTag(7);
  a->SetPicture(HtmlPictureOf(MakeGif(5, 5, {Frame{5, 5, 0, 0, 1, 0}})).get());
  auto* d = c.Items()->Insert(0);
  d->Assign(a);
  EXPECT_EQ(d->Name(), u"Logo");
  EXPECT_EQ(d->Tag(), 7);
  EXPECT_EQ(d->Picture()->Width(), 5);
  EXPECT_NE(d->Picture(), a->Picture());
  EXPECT_THROW(d->Assign(&c), EInvalidCast);
}

// Giving a picture or an item its own picture keeps it as it is, drawn the same.
TEST(HtmlPictureContainer, AnItemGivenItsOwnPictureKeepsIt) {
  EnsureGuiApplication();
  RegisterHTMLPictureClasses();
  TPictureContainer c(nullptr);
  auto* item = c.Items()->Add();
  item->SetName(u"Logo");
  item->SetPicture(HtmlPictureOf(MakeGif(4, 3, {Frame{4, 3, 0, 0, 3, 0}})).get());  // index 3: red
  item->Picture()->SetStretch(true);
  for (int round = 0; round < 2; ++round) {
    if (round == 0) item->SetPicture(item->Picture());
    else item->Picture()->Assign(item->Picture());
    THTMLPicture* pic = c.FindPicture(u"logo");
    ASSERT_NE(pic, nullptr);
    EXPECT_FALSE(pic->Empty()) << round;
    EXPECT_EQ(pic->Width(), 4) << round;
    EXPECT_TRUE(pic->Stretch()) << round;
    TBitmap target(10, 10);
    target.Canvas()->Brush()->SetColor(clWhite);
    target.Canvas()->FillRect(TRect(0, 0, 10, 10));
    target.Canvas()->Draw(1, 1, pic);
    EXPECT_EQ(target.Canvas()->Pixels(2, 2), clRed) << round;
  }
}

TEST(HtmlPictureContainer, StreamsItsPicturesAsTheirFileBytes) {
  EnsureGuiApplication();
  RegisterHTMLPictureClasses();
  TPictureContainer c(nullptr);
  c.SetName(u"Pictures");
  auto* a = c.Items()->Add();
  a->SetName(u"logo");
  a->SetTag(3);
  LoadGifInto(a->Picture(), ThreeFrames());
  a->Picture()->SetStretch(true);
  c.Items()->Add()->SetName(u"empty");
  EXPECT_EQ(c.ClassName(), u"TPictureContainer");  // its plain name in stored forms
  EXPECT_EQ(a->ClassName(), u"TPictureItem");
  const String text = WriteComponentToText(&c);
  EXPECT_NE(text.find(u"Picture.Data"), String::npos) << UTF8Encode(text);
  EXPECT_NE(text.find(u"Stretch = True"), String::npos) << UTF8Encode(text);
  TPictureContainer back(nullptr);
  ReadComponentFromText(text, &back);
  ASSERT_EQ(back.Items()->Count(), 2);
  THTMLPicture* p = back.FindPicture(u"LOGO");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(back.Items()->Items(0)->Tag(), 3);
  EXPECT_TRUE(p->Stretch());
  EXPECT_EQ(p->FrameCount(), 3);
  EXPECT_EQ(p->Datastream()->Size(), Int64(ThreeFrames().size()));
  EXPECT_TRUE(back.FindPicture(u"empty")->Empty());
}
