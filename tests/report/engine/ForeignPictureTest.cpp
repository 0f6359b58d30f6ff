// A picture view holding another program's metafile (EMF or placeable WMF): it prepares, goes
// through the prepared pages' picture cache and their file, and draws the same picture after.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/classes/Streams.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "report/model/base/XmlDocument.h"
#include "report/engine/PictureCache.h"
#include "tests/report/engine/StoreFixtures.h"
#include "tests/support/HostilePictures.h"
#include "tests/support/TestSupport.h"

namespace ForeignPictureTests {

std::string OfficeFile(const std::string& Name) {
  return TestSupport::ReadFile(TestSupport::SourcePath("tests/platform/graphics/fixtures/foreign/" + Name));
}

// Page Index of the store drawn on white at its own size.
std::unique_ptr<TBitmap> DrawnPage(TfrxPreviewPages* Pages, Integer Index) {
  auto page = std::make_unique<TBitmap>(800, 1150);
  page->Canvas()->Brush()->SetColor(clWhite);
  page->Canvas()->FillRect(TRect(0, 0, 800, 1150));
  Pages->DrawPage(Index, page->Canvas(), 1, 1, 0, 0);
  return page;
}

// Pixels of the office drawing's blue rectangle.
int BluePixels(TBitmap& Page) {
  int n = 0;
  for (int y = 0; y < Page.Height(); ++y)
    for (int x = 0; x < Page.Width(); ++x) {
      const TColor c = Page.Canvas()->Pixels(x, y);
      n += std::abs(int(c & 0xFF) - 0x30) < 12 && std::abs(int((c >> 8) & 0xFF) - 0x60) < 12 &&
           std::abs(int((c >> 16) & 0xFF) - 0xC0) < 12;
    }
  return n;
}

TEST(ForeignPicture, AViewWithAnotherProgramsMetafilePreparesStoresAndDraws) {
  for (const char* file : {"office-shapes.emf", "office-shapes.wmf"}) {
    SCOPED_TRACE(file);
    StoreFixtures::TStoreReport r;
    auto* picture = new TfrxPictureView(r.Data);
    picture->SetName(u"Drawing");
    picture->SetBounds(400, 0, 302, 151);
    const std::string bytes = OfficeFile(file);
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Int64(bytes.size()));
    ASSERT_EQ(picture->LoadPictureFromStream(&s, true), 0);
    TGraphic* graphic = picture->Picture()->Graphic();
    ASSERT_TRUE(graphic && graphic->Is<TMetafile>());
    EXPECT_EQ(graphic->Width(), 302);
    EXPECT_EQ(graphic->Height(), 151);

    TfrxPreviewPages* pages = r.Pages();
    pages->Initialize();
    pages->AddSourcePage(r.Page);
    pages->BeginPass();
    pages->AddPage(r.Page);
    picture->SetPictureChanged(true);
    r.Data->SetTop(0);
    r.Name->SetText(u"Row");
    pages->AddObject(r.Data);
    pages->Finish();
    EXPECT_EQ(pages->PictureCache()->Count(), 1);
    // The blue rectangle is 2.5 by 1.5 cm: about 94 by 57 pixels.
    auto drawn = DrawnPage(pages, 0);
    const int blue = BluePixels(*drawn);
    EXPECT_GT(blue, 4500);

    // Through the prepared-report file into another report.
    TMemoryStream stored;
    pages->SaveToStream(&stored);
    stored.SetPosition(0);
    StoreFixtures::TStoreReport back;
    back.Pages()->LoadFromStream(&stored);
    ASSERT_EQ(back.Pages()->Count(), 1);
    const std::string dump = StoreFixtures::DumpAll(back.Pages());
    EXPECT_NE(dump.find("Drawing"), std::string::npos) << dump;
    EXPECT_NE(dump.find("picture 302x151"), std::string::npos) << dump;
    auto again = DrawnPage(back.Pages(), 0);
    EXPECT_EQ(BluePixels(*again), blue);
    TPngImage png;
    png.Assign(again.get());
    const auto out = TestSupport::OutputPath(std::string("report-engine/foreign-picture-") + (file + 14) + ".png");
    std::filesystem::create_directories(out.parent_path());
    png.SaveToFile(FromUtf8(out.string()));
  }
}

// The logo case: a metafile on every page is drawn once at the size shown and copied on every
// later paint, the same pixels as playing it each time.
TEST(ForeignPicture, AMetafileOnTheScreenIsDrawnOnceAtTheSizeShown) {
  StoreFixtures::TStoreReport r;
  auto* picture = new TfrxPictureView(r.Data);
  picture->SetName(u"Drawing");
  picture->SetBounds(400, 0, 302, 151);
  const std::string bytes = OfficeFile("office-shapes.emf");
  TMemoryStream s;
  s.WriteBuffer(bytes.data(), Int64(bytes.size()));
  ASSERT_EQ(picture->LoadPictureFromStream(&s, true), 0);
  TfrxPreviewPages* pages = r.Pages();
  pages->Initialize();
  pages->AddSourcePage(r.Page);
  pages->BeginPass();
  for (int page = 0; page < 2; ++page) {
    pages->AddPage(r.Page);
    picture->SetPictureChanged(page == 0);
    r.Data->SetTop(0);
    r.Name->SetText(u"Row");
    pages->AddObject(r.Data);
  }
  pages->Finish();
  ASSERT_EQ(pages->Count(), 2);
  ASSERT_EQ(pages->PictureCache()->Count(), 1);

  auto first = DrawnPage(pages, 0);
  EXPECT_EQ(pages->PictureCache()->ShownCount(), 1);
  auto second = DrawnPage(pages, 1);
  auto again = DrawnPage(pages, 0);
  // Both pages' views show the one drawing.
  EXPECT_EQ(pages->PictureCache()->ShownCount(), 1);
  EXPECT_GT(BluePixels(*first), 4500);

  // Played directly (a view whose picture the cache does not know) it draws the same pixels.
  TfrxReportPage* shown = pages->GetPage(0);
  auto* view = dynamic_cast<TfrxPictureView*>(shown->FindObject(u"Drawing"));
  ASSERT_TRUE(view);
  view->SetPictureIdentity(0);
  auto direct = DrawnPage(pages, 0);
  int differ = 0;
  for (int y = 0; y < direct->Height(); ++y)
    for (int x = 0; x < direct->Width(); ++x) {
      differ += direct->Canvas()->Pixels(x, y) != first->Canvas()->Pixels(x, y);
      differ += again->Canvas()->Pixels(x, y) != first->Canvas()->Pixels(x, y);
    }
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(BluePixels(*second), BluePixels(*first));
}

// The pixels of a metafile's pictures, record by record.
std::vector<TRecordData> PictureData(TGraphic* Graphic) {
  std::vector<TRecordData> data;
  auto* mf = dynamic_cast<TMetafile*>(Graphic);
  if (!mf) return data;
  EnumEnhMetaFile(nullptr, mf->Handle(), [&](const TEnhMetaRecord& R) {
    if (!R.Data.empty()) data.push_back(R.Data);
    return true;
  }, nullptr);
  return data;
}

// The cache keeps another program's metafile as its file (not encoded again) and gives the
// picture it was given to the views that read it next, sharing its records instead of reading
// them again; a cache that read the entry from the prepared-report file reads the same file.
TEST(ForeignPicture, TheCacheKeepsAnotherProgramsFileAndThePictureItWasGiven) {
  StoreFixtures::EnsureUnits();
  for (const char* file : {"office-bitmap.emf", "office-bitmap.wmf"}) {
    SCOPED_TRACE(file);
    const std::string bytes = OfficeFile(file);
    TMemoryStream s;
    s.WriteBuffer(bytes.data(), Int64(bytes.size()));
    TfrxPictureView given(nullptr);
    ASSERT_EQ(given.LoadPictureFromStream(&s, true), 0);
    const std::vector<TRecordData> pictures = PictureData(given.Picture()->Graphic());
    ASSERT_FALSE(pictures.empty());

    TfrxPictureCache cache;
    cache.AddPicture(&given);
    ASSERT_EQ(given.ImageIndex(), 1);
    TfrxXMLItem item;
    cache.SaveToXML(&item);
    ASSERT_EQ(item.Count(), 1);
    String hex;
    for (unsigned char c : bytes) {
      hex += Char("0123456789ABCDEF"[c >> 4]);
      hex += Char("0123456789ABCDEF"[c & 15]);
    }
    EXPECT_TRUE(item.Items(0)->Prop(u"stream") == hex);

    for (int read = 0; read < 2; ++read) {
      TfrxPictureView view(nullptr);
      view.SetImageIndex(1);
      cache.GetPicture(&view);
      const std::vector<TRecordData> got = PictureData(view.Picture()->Graphic());
      ASSERT_EQ(got.size(), pictures.size());
      for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i].SharedWith(pictures[i])) << i;
    }

    TfrxPictureCache back;
    back.LoadFromXML(&item);
    TfrxPictureView view(nullptr);
    view.SetImageIndex(1);
    back.GetPicture(&view);
    EXPECT_EQ(PictureData(view.Picture()->Graphic()).size(), pictures.size());
    EXPECT_EQ(view.Picture()->Width(), given.Picture()->Width());
  }
}

// A prepared report whose picture cannot be read (damaged, or of a kind no reader knows) says so
// once, with the reason, however often its page is drawn; the page is drawn without it.
TEST(ForeignPicture, APictureThatCannotBeReadIsSaidOnceAndLeftBlank) {
  StoreFixtures::EnsureUnits();
  struct TCase {
    const char* What;
    std::string Bytes;
    const char16_t* Says;
  } cases[] = {
      {"damaged PNG", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, '\x07'), u"آسیب دیده یا نامعتبر"},
      {"unknown kind", std::string(64, 'Q'), u"نوع این تصویر برای برنامه شناخته نیست"},
      {"PNG of more pixels than its data pays for", HostilePictures::OneBitPngOfRunsPadded(8192, 256 << 10),
       u"بیش از اندازهٔ پرونده‌اش بزرگ یا پرکار است"},
      {"EMF counting more records than it holds",
       HostilePictures::RlePictureStretched().replace(52, 4, "\xFF\xFF\xFF\xFF", 4), u"آسیب دیده یا نامعتبر"},
      {"EMF that makes far more than its size holds", HostilePictures::RlePictureStretched(),
       u"بیش از اندازهٔ پرونده‌اش بزرگ یا پرکار است"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    String hex;
    for (unsigned char b : c.Bytes) {
      hex += Char("0123456789ABCDEF"[b >> 4]);
      hex += Char("0123456789ABCDEF"[b & 15]);
    }
    TfrxXMLItem item;
    item.Add(u"item")->SetProp(u"stream", hex);
    TfrxPictureCache cache;
    cache.LoadFromXML(&item);
    int raised = 0;
    for (int paint = 0; paint < 3; ++paint) {
      TfrxPictureView view(nullptr);
      view.SetName(u"Logo");
      view.SetImageIndex(1);
      try {
        cache.GetPicture(&view);
      } catch (const EInvalidGraphic& e) {
        ++raised;
        EXPECT_NE(e.Message().find(u"«\u2066Logo\u2069»"), String::npos) << ToUtf8(e.Message());
        EXPECT_NE(e.Message().find(u"نشان داده نمی‌شود"), String::npos) << ToUtf8(e.Message());
        EXPECT_NE(e.Message().find(c.Says), String::npos) << ToUtf8(e.Message());
      }
      EXPECT_EQ(view.Picture()->Graphic(), nullptr);
    }
    EXPECT_EQ(raised, 1);
  }
}

}  // namespace ForeignPictureTests
