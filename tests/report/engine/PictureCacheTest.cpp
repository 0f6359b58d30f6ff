// The picture cache: pictures stored once each, read back by number from memory or file
// segments, and carried through the prepared-report file as hexadecimal text.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "report/engine/PictureCache.h"
#include "report/model/base/XmlDocument.h"
#include "tests/report/engine/StoreFixtures.h"
#include "tests/support/TestSupport.h"

using namespace StoreFixtures;

namespace {

std::unique_ptr<TfrxPictureView> ViewWithBitmap(Integer Width, Integer Height) {
  auto view = std::make_unique<TfrxPictureView>(nullptr);
  if (Width > 0) {
    TBitmap bitmap(Width, Height);
    view->Picture()->Assign(&bitmap);
  }
  return view;
}

std::pair<Integer, Integer> SizeOf(TfrxPictureView* View) {
  TGraphic* g = View->Picture()->Graphic();
  if (!g || g->Empty()) return {0, 0};
  return {g->Width(), g->Height()};
}

}  // namespace

TEST(PictureCache, StoresEachPictureAndReadsItBackByNumber) {
  EnsureUnits();
  for (bool inFile : {false, true}) {
    SCOPED_TRACE(inFile ? "file segments" : "memory segments");
    TfrxPictureCache cache;
    const std::filesystem::path dir = TestSupport::OutputPath("report-engine/pictures");
    std::filesystem::create_directories(dir);
    cache.SetUseFileCache(inFile);
    cache.SetTempDir(UTF8Decode(dir.string()));

    auto empty = ViewWithBitmap(0, 0);
    empty->SetImageIndex(5);
    cache.AddPicture(empty.get());
    EXPECT_EQ(empty->ImageIndex(), 0);

    auto a = ViewWithBitmap(12, 7), b = ViewWithBitmap(30, 4);
    cache.AddPicture(a.get());
    cache.AddPicture(b.get());
    EXPECT_EQ(a->ImageIndex(), 1);
    EXPECT_EQ(b->ImageIndex(), 2);
    EXPECT_EQ(cache.SegmentCount(), 1);
    // Settings are fixed while segments exist.
    cache.SetUseFileCache(!inFile);
    EXPECT_EQ(cache.UseFileCache(), inFile);

    // The first picture is read up to the second, the second to the end of the segment.
    auto read = ViewWithBitmap(0, 0);
    for (auto [index, size] : {std::pair{1, std::pair{12, 7}}, std::pair{2, std::pair{30, 4}},
                               std::pair{1, std::pair{12, 7}}}) {
      read->SetImageIndex(index);
      cache.GetPicture(read.get());
      EXPECT_EQ(SizeOf(read.get()), size);
    }
    for (Integer bad : {0, -1, 3}) {
      read->SetImageIndex(bad);
      cache.GetPicture(read.get());
      EXPECT_EQ(SizeOf(read.get()), (std::pair<Integer, Integer>{0, 0}));
    }

    const std::vector<String> files = cache.TempFiles();
    EXPECT_EQ(files.size(), inFile ? 1u : 0u);
    for (const String& f : files) {
      EXPECT_TRUE(FileExists(f));
      EXPECT_NE(f.find(u"frPic"), String::npos);
    }

    // Through the file's text form into a cache of the other kind.
    TfrxXMLItem item;
    cache.SaveToXML(&item);
    ASSERT_EQ(item.Count(), 2);
    EXPECT_EQ(item.Items(0)->Prop(u"stream").substr(0, 4), u"424D");  // "BM"
    TfrxPictureCache other;
    other.SetUseFileCache(!inFile);
    other.LoadFromXML(&item);
    read->SetImageIndex(2);
    other.GetPicture(read.get());
    EXPECT_EQ(SizeOf(read.get()), (std::pair<Integer, Integer>{30, 4}));
    TfrxXMLItem again;
    other.SaveToXML(&again);
    EXPECT_EQ(again.Items(1)->Prop(u"stream"), item.Items(1)->Prop(u"stream"));

    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    for (const String& f : files) EXPECT_FALSE(FileExists(f));

    // Read twice in a row, an entry gives each view a picture of its own; after clearing,
    // number 1 is the new first picture, not the one read before.
    auto c = ViewWithBitmap(9, 5);
    cache.AddPicture(c.get());
    auto first = ViewWithBitmap(0, 0), second = ViewWithBitmap(0, 0);
    first->SetImageIndex(1);
    second->SetImageIndex(1);
    cache.GetPicture(first.get());
    cache.GetPicture(second.get());
    EXPECT_EQ(SizeOf(first.get()), (std::pair<Integer, Integer>{9, 5}));
    EXPECT_EQ(SizeOf(second.get()), (std::pair<Integer, Integer>{9, 5}));
    EXPECT_NE(first->Picture()->Graphic(), second->Picture()->Graphic());
    first->Picture()->SetGraphic(nullptr);
    EXPECT_EQ(SizeOf(second.get()), (std::pair<Integer, Integer>{9, 5}));
  }
}

// Views read from one entry share its identity (an export renders such a picture once); other
// entries, another cache, a cleared cache and a changed picture never give the same one.
TEST(PictureCache, ViewsReadFromOneEntryShareItsIdentity) {
  EnsureUnits();
  TfrxPictureCache cache, other;
  auto a = ViewWithBitmap(12, 7), b = ViewWithBitmap(30, 4);
  cache.AddPicture(a.get());
  cache.AddPicture(b.get());
  other.AddPicture(a.get());
  auto read = [](TfrxPictureCache& From, Integer Index) {
    auto view = ViewWithBitmap(0, 0);
    view->SetImageIndex(Index);
    From.GetPicture(view.get());
    return view;
  };
  auto first = read(cache, 1), again = read(cache, 1), second = read(cache, 2), elsewhere = read(other, 1);
  EXPECT_NE(first->PictureIdentity(), 0u);
  EXPECT_EQ(first->PictureIdentity(), again->PictureIdentity());
  EXPECT_EQ(first->PictureIdentity(), cache.Identity(1));
  EXPECT_NE(first->PictureIdentity(), second->PictureIdentity());
  EXPECT_NE(first->PictureIdentity(), elsewhere->PictureIdentity());
  EXPECT_EQ(read(cache, 3)->PictureIdentity(), 0u);
  EXPECT_EQ(cache.Identity(0), 0u);

  // A picture changed after it was read is no longer the stored one.
  TBitmap changed(3, 3);
  again->Picture()->Assign(&changed);
  EXPECT_EQ(again->PictureIdentity(), 0u);

  const UInt64 before = first->PictureIdentity();
  cache.Clear();
  EXPECT_EQ(cache.Identity(1), 0u);
  cache.AddPicture(b.get());
  EXPECT_NE(read(cache, 1)->PictureIdentity(), before);
}

TEST(PictureCache, TextThatIsNotHexadecimalLeavesTheCacheEmpty) {
  EnsureUnits();
  TfrxPictureCache cache;
  TfrxXMLItem item;
  item.Add(u"item")->SetProp(u"stream", u"424D");
  item.Add(u"item")->SetProp(u"stream", u"4G");
  EXPECT_THROW(cache.LoadFromXML(&item), EConvertError);
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(cache.SegmentCount(), 0);
}
