// Prepared pages read back equal what was written: every object with all its properties, its
// children and its texts, for pages of engine-run reports and of hand-written pages with
// pictures; again after the page cache was dropped and after a prepared-report file round trip.
// The reference is the plain reading: the source object's whole property text followed by the
// stored difference, read as one object text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Formatting.h"
#include "report/engine/PictureCache.h"
#include "report/model/document/DotMatrix.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/XmlSerializer.h"
#include "tests/report/engine/EngineFixtures.h"
#include "tests/report/engine/StoreFixtures.h"

using namespace EngineFixtures;

namespace {

// The element tree as text: name, attribute text, then the children indented.
void DumpItem(TfrxXMLItem* Item, int Depth, std::string& Out) {
  Out += std::string(size_t(Depth) * 2, ' ') + StoreFixtures::Utf8(Item->Name()) +
         StoreFixtures::Utf8(Item->Text()) + "\n";
  for (Integer i = 0; i < Item->Count(); ++i) DumpItem(Item->Items(i), Depth + 1, Out);
}

// The whole page as a report file writes it: every property that differs from its default, of
// every object, in tree order.
std::string PageXml(TfrxReportPage* Page) {
  TfrxXMLItem item;
  TfrxXMLSerializer serializer(nullptr);
  serializer.WriteRootComponent(Page, true, &item);
  std::string out;
  DumpItem(&item, 0, out);
  return out;
}

void ReadObjects(TfrxPreviewPages* Pages, TfrxXMLSerializer& Serializer, TfrxXMLItem* Item,
                 TfrxComponent* Parent) {
  for (Integer i = 0; i < Item->Count(); ++i) {
    TfrxXMLItem* child = Item->Items(i);
    TfrxComponent* source = Pages->Dictionary()->GetObject(child->Name());
    const String text = source ? Pages->BaseText(source) + u" " + child->Text()
                               : child->Name() + u" " + child->Text();
    TfrxComponent* obj = Serializer.ReadComponentStr(nullptr, text, true);
    ASSERT_NE(obj, nullptr);
    if (source) obj->SetName(source->Name());
    obj->SetParent(Parent);
    if (auto* picture = dynamic_cast<TfrxPictureView*>(obj)) {
      TGraphic* graphic = picture->Picture()->Graphic();
      if (!graphic || graphic->Empty()) Pages->PictureCache()->GetPicture(picture);
    }
    ReadObjects(Pages, Serializer, child, obj);
  }
}

// Page Index read the plain way; empty for a page stored whole.
std::string ReferencePageXml(TfrxPreviewPages* Pages, Integer Index) {
  TfrxXMLItem* item = Pages->XMLDoc()->Root()->FindItem(u"previewpages")->Items(Index);
  if (!item->Loaded()) Pages->XMLDoc()->LoadItem(item);
  if (item->Name().substr(0, 4) != u"page") return std::string();
  TfrxReportPage* source = Pages->SourcePages(StrToInt(item->Name().substr(4)));
  std::unique_ptr<TfrxReportPage> page(source->Is<TfrxDMPPage>() ? new TfrxDMPPage(nullptr)
                                                                 : new TfrxReportPage(nullptr));
  page->Assign(source);
  page->SetName(source->Name());
  TfrxXMLSerializer serializer(nullptr);
  serializer.SetOldFormat(Pages->XMLDoc()->OldVersion());
  ReadObjects(Pages, serializer, item, page.get());
  page->AlignChildren();
  return PageXml(page.get());
}

std::vector<std::string> ReadEveryPage(TfrxPreviewPages* Pages) {
  std::vector<std::string> out;
  for (Integer i = 0; i < Pages->Count(); ++i) out.push_back(PageXml(Pages->GetPage(i)));
  return out;
}

// Every page equals its plain reading, also from a cold cache, and comes back the same from a
// prepared-report file.
void ExpectReadBackAsWritten(TfrxReport* Report, const std::string& What) {
  TfrxPreviewPages* pages = PagesOf(Report);
  ASSERT_GT(pages->Count(), 0) << What;
  const std::vector<std::string> read = ReadEveryPage(pages);
  for (Integer i = 0; i < pages->Count(); ++i) {
    const std::string reference = ReferencePageXml(pages, i);
    ASSERT_FALSE(reference.empty()) << What << " page " << i + 1;
    EXPECT_EQ(read[size_t(i)], reference) << What << " page " << i + 1;
  }

  pages->ClearPageCache();
  EXPECT_EQ(ReadEveryPage(pages), read) << What << ", cache dropped";
  // Backwards through the pages: each page is built again whatever was built before it.
  for (Integer i = pages->Count() - 1; i >= 0; --i)
    EXPECT_EQ(PageXml(pages->GetPage(i)), read[size_t(i)]) << What << " page " << i + 1;

  TMemoryStream stream;
  pages->SaveToStream(&stream);
  stream.SetPosition(0);
  TfrxReport loaded(nullptr);
  PagesOf(&loaded)->LoadFromStream(&stream);
  ASSERT_EQ(PagesOf(&loaded)->Count(), pages->Count()) << What;
  EXPECT_EQ(ReadEveryPage(PagesOf(&loaded)), read) << What << ", after a file round trip";
  for (Integer i = 0; i < pages->Count(); ++i)
    EXPECT_EQ(ReferencePageXml(PagesOf(&loaded), i), read[size_t(i)])
        << What << " page " << i + 1 << ", plain reading of the loaded file";
}

std::unique_ptr<TRowsDataSet> Rows(const String& Name, std::vector<String> Fields,
                                   std::vector<std::vector<Variant>> Values) {
  return std::make_unique<TRowsDataSet>(Name, std::move(Fields), std::move(Values));
}

std::unique_ptr<TRowsDataSet> Notes(const String& Name, Integer Count) {
  std::vector<std::vector<Variant>> rows;
  for (Integer i = 1; i <= Count; ++i)
    rows.push_back({Variant(u"یادداشت " + IntToStr(i) + (i % 3 ? String() : u"\r\nline 2"))});
  return Rows(Name, {u"Text"}, rows);
}

std::unique_ptr<TRowsDataSet> Sales() {
  return Rows(u"Sales", {u"Region", u"Item", u"Amount"},
              {{Variant(u"A"), Variant(u"x"), Variant(10)},
               {Variant(u"A"), Variant(u"y"), Variant(20)},
               {Variant(u"B"), Variant(u"z"), Variant(5)}});
}

class PreparedPagesReadBack : public EngineTest {};

TEST_F(PreparedPagesReadBack, EngineReportsReadBackAsWritten) {
  struct TCase {
    const char* Fixture;
    std::vector<String> NoteSets;
    bool WithSales;
  };
  const TCase cases[] = {
      {"groups.xml", {}, true},           {"stretch.xml", {u"Notes"}, false},
      {"split.xml", {u"Notes"}, false},   {"columns.xml", {u"Notes"}, false},
      {"bandcolumns.xml", {u"Notes"}, false}, {"subreports.xml", {}, false},
      {"vertical.xml", {u"Months"}, true}, {"pagefooters.xml", {u"Notes"}, false},
      {"samekey.xml", {u"Notes"}, true},
  };
  for (const TCase& c : cases) {
    std::vector<std::unique_ptr<TRowsDataSet>> sets;
    for (const String& name : c.NoteSets) sets.push_back(Notes(name, 12));
    if (c.WithSales) sets.push_back(Sales());
    auto report = std::make_unique<TfrxReport>(nullptr);
    for (auto& ds : sets) report->DataSets()->Add(ds.get());
    report->LoadFromFile(FromUtf8(FixturePath(c.Fixture)), true);
    for (auto& ds : sets)
      if (!report->DataSets()->Find(ds.get())) report->DataSets()->Add(ds.get());
    ASSERT_TRUE(report->PrepareReport()) << c.Fixture << ErrorsOf(report.get());
    ExpectReadBackAsWritten(report.get(), c.Fixture);
  }
}

TEST(PreparedPagesReadBackStore, PicturesAndRowsReadBackAsWritten) {
  StoreFixtures::TStoreReport r;
  StoreFixtures::PrepareWithPictures(r);
  ExpectReadBackAsWritten(r.Report.get(), "pictures");
  StoreFixtures::TStoreReport rows;
  StoreFixtures::PrepareRows(rows, 4, 7);
  ExpectReadBackAsWritten(rows.Report.get(), "rows");
}

// A page of many set properties comes back with all of them, also after its source page was
// given a new size: rebuilt pages take the source page's properties, not a remembered form.
TEST(PreparedPagesReadBackStore, PagePropertiesReadBackAsWritten) {
  StoreFixtures::TStoreReport r;
  TfrxReportPage* page = r.Page;
  page->SetOrientation(poLandscape);
  page->SetLeftMargin(17.5);
  page->SetTopMargin(3);
  page->SetMirrorMargins(true);
  page->SetColumns(2);
  page->SetColor(clYellow);
  page->SetBin(7);
  page->SetDuplex(dmVertical);
  page->SetTitleBeforeHeader(false);
  page->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftBottom});
  page->Font()->SetName(u"Tahoma");
  page->Font()->SetStyle(TFontStyles{fsBold});
  StoreFixtures::PrepareRows(r, 3, 4);
  ExpectReadBackAsWritten(r.Report.get(), "page properties");

  TfrxPreviewPages* pages = r.Pages();
  const std::string before = PageXml(pages->GetPage(1));
  pages->UpdatePageDimensions(pages->SourcePages(0), 900, 1300);
  const std::string after = PageXml(pages->GetPage(1));
  EXPECT_NE(after, before);
  EXPECT_EQ(after, ReferencePageXml(pages, 1));
  EXPECT_EQ(pages->GetPageSize(1), TPoint(900, 1300));
}

// With the file cache on and a tiny budget, pages are paged out while written and while the
// page cache drops them; each comes back as it was.
TEST(PreparedPagesReadBackStore, PagedOutPagesReadBackAsWritten) {
  StoreFixtures::TStoreReport r;
  r.Report->EngineOptions()->SetUseFileCache(true);
  r.Report->EngineOptions()->SetMaxMemSize(0);
  r.Report->PreviewOptions()->SetPagesInCache(2);
  StoreFixtures::PrepareRows(r, 8, 5);
  ExpectReadBackAsWritten(r.Report.get(), "paged out");
}

}  // namespace
