// The prepared-pages store: objects kept as differences from their source objects, pages read
// back, the page cache, unloading to the temporary file, logical page numbers, cutting and
// pasting, and the alias dictionary.
#include <gtest/gtest.h>

#include "platform/rtl/Formatting.h"
#include "report/engine/PreparedPages.h"
#include "tests/report/engine/StoreFixtures.h"

using namespace StoreFixtures;

namespace {

// Looks the element up afresh on each call. Its children stand in page order, so Items(i) is page
// i, and they belong to the store's document, not to the caller.
TfrxXMLItem* PagesElement(TfrxPreviewPages* Pages) {
  return Pages->XMLDoc()->Root()->FindItem(u"previewpages");
}

}  // namespace

// Two pages of three rows: page 0 holds Item 1 to 3 and page 1 holds Item 4 to 6, since the row
// count runs on from page to page. The elements are checked on page 0, the rebuilt objects on page
// 1.
TEST(PreparedPagesStore, KeepsObjectsAsDifferencesAndRebuildsThem) {
  TStoreReport r;
  PrepareRows(r, 2, 3);
  TfrxPreviewPages* pages = r.Pages();
  ASSERT_EQ(pages->Count(), 2);

  // Each page element names its source page; each object element is an alias of its source
  // object and holds only what differs from it.
  TfrxXMLItem* page0 = PagesElement(pages)->Items(0);
  EXPECT_EQ(Utf8(page0->Name()), "page0");
  ASSERT_EQ(page0->Count(), 5);  // header, three rows, footer
  TfrxXMLItem* row = page0->Items(1);
  EXPECT_EQ(Utf8(row->Name()), Utf8(r.Data->FAliasName));
  EXPECT_EQ(row->Name()[0], u'b');
  // One child for each memo of the band, Name and Amount, in the order in which they were created.
  ASSERT_EQ(row->Count(), 2);
  EXPECT_EQ(Utf8(row->Items(0)->Name()).substr(0, 1), "m");
  // The memo's position equals its source's: only the text went in.
  EXPECT_EQ(row->Items(0)->Text().find(u"l=\""), String::npos);
  EXPECT_NE(row->Items(0)->Text().find(u"Item 1"), String::npos);

  // The fourth row gives "Item 4" and 4 * 1.5 = 6, and the rows stand at 40, 60 and 80 by 40 + 20
  // * k. The bands come back 793.7013 wide, not the 700 the fixture gave them, while the memos
  // keep their own widths.
  EXPECT_EQ(DumpPage(pages->GetPage(1)),
            "TfrxReportPage  0,0 794x1123\n"
            "  TfrxPageHeader PageHeader1 0,0 793.7013x40\n"
            "    TfrxMemoView Title 10,5 300x20 \"فاکتور فروش\"\n"
            "  TfrxMasterData MasterData1 0,40 793.7013x20\n"
            "    TfrxMemoView Name 10,0 200x18 \"Item 4\"\n"
            "    TfrxMemoView Amount 300,0 100x18 \"6\"\n"
            "  TfrxMasterData MasterData1 0,60 793.7013x20\n"
            "    TfrxMemoView Name 10,0 200x18 \"Item 5\"\n"
            "    TfrxMemoView Amount 300,0 100x18 \"7.5\"\n"
            "  TfrxMasterData MasterData1 0,80 793.7013x20\n"
            "    TfrxMemoView Name 10,0 200x18 \"Item 6\"\n"
            "    TfrxMemoView Amount 300,0 100x18 \"9\"\n"
            "  TfrxPageFooter PageFooter1 0,1000 793.7013x20\n"
            "    TfrxMemoView PageNo 600,0 80x18 \"Page 2\"\n");
  EXPECT_EQ(pages->GetPageSize(0).X, 794);
  EXPECT_EQ(pages->GetPageSize(0).Y, 1123);
  // An index past the end gives a zero size here, where GetPage throws.
  EXPECT_EQ(pages->GetPageSize(5).X, 0);
}

// An empty store answers GetPage(0) with null, but once it has pages an index outside them throws
// EListError, on either side of the range.
TEST(PreparedPagesStore, EmptyStoreAndBadIndexes) {
  TStoreReport r;
  TfrxPreviewPages* pages = r.Pages();
  EXPECT_EQ(pages->Count(), 0);
  EXPECT_EQ(pages->GetPage(0), nullptr);
  EXPECT_EQ(pages->GetPageSize(0).X, 0);
  // The last page cannot be deleted, as the end of this test shows, so a count of 0 after both
  // calls also means that AddEmptyPage added nothing to the empty store.
  pages->AddEmptyPage(0);
  pages->DeletePage(0);
  EXPECT_EQ(pages->Count(), 0);
  PrepareRows(r, 1, 1);
  EXPECT_THROW(pages->GetPage(1), EListError);
  EXPECT_THROW(pages->GetPage(-1), EListError);
  pages->DeletePage(0);  // the last page stays
  EXPECT_EQ(pages->Count(), 1);
}

TEST(PreparedPagesStore, PageCacheKeepsRecentPagesAndRebuildsIdentically) {
  TStoreReport r;
  r.Report->PreviewOptions()->SetPagesInCache(2);
  PrepareRows(r, 4, 2);
  TfrxPreviewPages* pages = r.Pages();
  const std::string first = DumpAll(pages);
  // The full dump has already read all four pages through a cache of two, so page 0 is built anew
  // here. The pointer is compared only before page 2 pushes page 0 out of the cache.
  TfrxReportPage* p0 = pages->GetPage(0);
  EXPECT_EQ(pages->GetPage(0), p0);  // a cached page is the same object
  pages->GetPage(1);
  EXPECT_EQ(pages->CachedPageCount(), 2);
  pages->GetPage(2);  // page 0 is the least recently used and goes
  EXPECT_EQ(pages->CachedPageCount(), 2);
  EXPECT_EQ(DumpPage(pages->GetPage(0)), DumpPage(pages->GetPage(0)));
  EXPECT_EQ(DumpAll(pages), first);
  // With the cache emptied, the next dump has to build every page from its element again and must
  // still give the same text.
  pages->ClearPageCache();
  EXPECT_EQ(pages->CachedPageCount(), 0);
  EXPECT_EQ(DumpAll(pages), first);
}

// The options are set before the run because pages are unloaded while it goes on. A memory limit
// of 0 sends out each page that may go: of six pages, 2 and 3 leave while 0, 1, 4 and 5 stay.
TEST(PreparedPagesStore, UnloadsFinishedPagesToTheTemporaryFileAndReadsThemBack) {
  TStoreReport r;
  r.Report->EngineOptions()->SetUseFileCache(true);
  r.Report->EngineOptions()->SetMaxMemSize(0);
  r.Report->PreviewOptions()->SetPagesInCache(1);
  PrepareRows(r, 6, 5);
  TfrxPreviewPages* pages = r.Pages();
  TfrxXMLItem* items = PagesElement(pages);
  // The first two pages never go; the last one stays with the run; the others went out.
  EXPECT_TRUE(items->Items(0)->Loaded());
  EXPECT_TRUE(items->Items(1)->Loaded());
  EXPECT_FALSE(items->Items(2)->Loaded());
  EXPECT_FALSE(items->Items(3)->Loaded());
  // The last page when the last page was added stays.
  EXPECT_TRUE(items->Items(4)->Loaded());
  EXPECT_TRUE(items->Items(5)->Loaded());

  // The same run with the options left alone gives the text that the unloaded pages must match.
  TStoreReport memory;
  PrepareRows(memory, 6, 5);
  const std::string expected = DumpAll(memory.Pages());
  EXPECT_EQ(DumpAll(pages), expected);
  // Pages dropped from the one-page cache go back to the file and come back again.
  EXPECT_FALSE(items->Items(3)->Loaded());
  EXPECT_EQ(DumpAll(pages), expected);
}

// PrepareRows calls Initialize again, and with apAdd set the two earlier pages must survive that
// call: 2 + 1 = 3.
TEST(PreparedPagesStore, SecondRunWithoutClearAppends) {
  TStoreReport r;
  PrepareRows(r, 2, 1);
  r.Pages()->SetAddPageAction(apAdd);
  PrepareRows(r, 1, 1);
  EXPECT_EQ(r.Pages()->Count(), 3);
}

// A page's number is known as soon as it is added, but the total of its run only when
// ResetLogicalPageNumber closes the run. Three pages, a reset and two more pages give the numbers
// 1, 2, 3, 1, 2.
TEST(PreparedPagesStore, LogicalPageNumbersCloseTheirRuns) {
  TStoreReport r;
  TfrxPreviewPages* pages = r.Pages();
  pages->AddSourcePage(r.Page);
  pages->BeginPass();
  for (int i = 0; i < 3; ++i) pages->AddPage(r.Page);
  pages->ResetLogicalPageNumber();
  for (int i = 0; i < 2; ++i) pages->AddPage(r.Page);
  std::vector<Integer> n, t;
  for (Integer i = 0; i < 5; ++i) {
    pages->SetCurPage(i);
    n.push_back(pages->GetLogicalPageNo());
    t.push_back(pages->GetLogicalTotalPages());
  }
  EXPECT_EQ(n, (std::vector<Integer>{1, 2, 3, 1, 2}));
  EXPECT_EQ(t, (std::vector<Integer>{3, 3, 3, 0, 0}));  // the last run is not closed yet
  // Closing the second run with its last page current fills in the total for the earlier page of
  // the run too: page 3 now reads 2 instead of 0.
  pages->SetCurPage(4);
  pages->ResetLogicalPageNumber();
  pages->SetCurPage(3);
  EXPECT_EQ(pages->GetLogicalTotalPages(), 2);
}

// Pages and outline entries go, while the one anchor and the one page number entry stay. With no
// page left, the current page is -1.
TEST(PreparedPagesStore, ClearFirstPassPagesKeepsAnchorsAndNumbers) {
  TStoreReport r;
  TfrxPreviewPages* pages = r.Pages();
  pages->AddSourcePage(r.Page);
  pages->BeginPass();
  pages->AddPage(r.Page);
  pages->AddObject(r.Data);
  pages->AddAnchor(u"Top");
  pages->Outline()->AddItem(u"Entry", 0);
  pages->ClearFirstPassPages();
  EXPECT_EQ(pages->Count(), 0);
  EXPECT_EQ(pages->CurPage(), -1);
  TfrxXMLItem* root = pages->XMLDoc()->Root();
  EXPECT_EQ(root->FindItem(u"anchors")->Count(), 1);
  EXPECT_EQ(root->FindItem(u"logicalpagenumbers")->Count(), 1);
  EXPECT_EQ(root->FindItem(u"outline")->Count(), 0);
  // The outline cursor does not point into freed entries.
  pages->Outline()->AddItem(u"Again", 0);
  EXPECT_EQ(root->FindItem(u"outline")->Count(), 1);
}

// Positions with fractions show that numbers are written with a point. Pasting puts the first
// object at the given top and moves the others by the same distance: 500.25 becomes 10.5, so
// 520.25 becomes 30.5.
TEST(PreparedPagesStore, CutAndPasteMovesObjectsWithInvariantNumbers) {
  TStoreReport r;
  TfrxPreviewPages* pages = r.Pages();
  pages->AddSourcePage(r.Page);
  pages->BeginPass();
  pages->AddPage(r.Page);
  r.Data->SetTop(500.25);
  pages->AddObject(r.Data);
  r.Data->SetTop(520.25);
  pages->AddObject(r.Data);
  EXPECT_EQ(pages->GetCurPosition(), 2);
  pages->CutObjects(0);
  EXPECT_EQ(pages->GetCurPosition(), 0);
  pages->AddPage(r.Page);
  pages->PasteObjects(0, 10.5);
  EXPECT_EQ(pages->GetCurPosition(), 2);
  EXPECT_EQ(pages->XMLDoc()->Root()->Find(u"cutted"), -1);
  TfrxXMLItem* page = PagesElement(pages)->Items(1);
  EXPECT_EQ(Utf8(page->Items(0)->Prop(u"t")), "10.5");
  EXPECT_EQ(Utf8(page->Items(1)->Prop(u"t")), "30.5");
  // The lower edge of the last band pasted: its top of 30.5 plus its height of 20.
  EXPECT_NEAR(double(pages->GetLastY(0)), 50.5, 1e-9);
  EXPECT_TRUE(pages->BandExists(r.Data));
  EXPECT_FALSE(pages->BandExists(r.Footer));
  pages->Finish();
  // Pasting an empty cut only removes the element.
  pages->CutObjects(99);
  pages->PasteObjects(0, 0);
  EXPECT_EQ(pages->XMLDoc()->Root()->Find(u"cutted"), -1);
}

// Numbers count separately for each prefix: with m1 to m5 taken the next m is m6, yet the first b
// is b1. An unknown alias gives an empty source name.
TEST(PreparedPagesStore, DictionaryNamesAliases) {
  TfrxDictionary d;
  EXPECT_EQ(Utf8(d.CreateUniqueName(u"m")), "m1");
  for (int i = 1; i <= 5; ++i) d.Add(u"m" + IntToStr(i), u"Page0.Memo" + IntToStr(i), nullptr);
  EXPECT_EQ(Utf8(d.CreateUniqueName(u"m")), "m6");
  EXPECT_EQ(Utf8(d.GetSourceName(u"m3")), "Page0.Memo3");
  EXPECT_EQ(Utf8(d.GetSourceName(u"x1")), "");
  EXPECT_EQ(Utf8(d.AddUnique(u"b", u"Page0.Band1", nullptr)), "b1");
}

TEST(PreparedPagesStore, ModifiedAndInsertedPagesAreStoredWhole) {
  TStoreReport r;
  PrepareRows(r, 2, 1);
  TfrxPreviewPages* pages = r.Pages();
  TfrxReportPage* page = pages->GetPage(1);
  page->Objects()->Items(1)->SetTop(333);
  pages->ModifyPage(1, page);
  // The element is now named after the page's class instead of "page0", as it no longer refers to
  // its source page. Item 1 of the page is the data band, after the header.
  EXPECT_EQ(Utf8(PagesElement(pages)->Items(1)->Name()), "TfrxReportPage");
  EXPECT_EQ(pages->GetPage(1)->Objects()->Items(1)->Top(), 333);
  // The empty page goes in at the front and moves the two others up by one; deleting index 0 takes
  // it out again.
  pages->AddEmptyPage(0);
  EXPECT_EQ(pages->Count(), 3);
  EXPECT_EQ(pages->GetPage(0)->Objects()->Count(), 0);
  pages->DeletePage(0);
  EXPECT_EQ(pages->Count(), 2);
}

// Both pages come from r.Page, so the new size is read from one and the paper size from the other.
TEST(PreparedPagesStore, UpdatePageDimensionsResizesEveryPageOfTheSource) {
  TStoreReport r;
  PrepareRows(r, 2, 1);
  TfrxPreviewPages* pages = r.Pages();
  pages->UpdatePageDimensions(r.Page, 400, 800);
  EXPECT_EQ(pages->GetPageSize(1).X, 400);
  EXPECT_EQ(pages->GetPageSize(1).Y, 800);
  EXPECT_EQ(pages->GetPage(0)->PaperSize(), 256);
}

TEST(PreparedPagesStore, AddFromAppendsAnotherReportsPages) {
  TStoreReport a, b;
  PrepareRows(a, 1, 1);
  // Filled by hand rather than by PrepareRows, because the anchor and the outline entry must go in
  // while the first page is current and before Finish.
  b.Pages()->Initialize();
  b.Pages()->AddSourcePage(b.Page);
  b.Pages()->BeginPass();
  b.Pages()->AddPage(b.Page);
  b.Pages()->AddObject(b.Data);
  b.Pages()->AddAnchor(u"Second");
  b.Pages()->Outline()->AddItem(u"B", 7);
  b.Pages()->AddPage(b.Page);
  b.Pages()->Finish();
  a.Pages()->AddFrom(b.Report.get());
  EXPECT_EQ(a.Pages()->Count(), 3);
  // Anchor pages count from 1: the first page of b lands at index 1 behind the single page of a,
  // which makes it page 2.
  EXPECT_EQ(a.Pages()->GetAnchorPage(u"Second"), 2);
  String text;
  Integer page = -1, top = -1;
  // GetItem reads at the current outline level, so the cursor goes back to the root first.
  a.Pages()->Outline()->LevelRoot();
  a.Pages()->Outline()->GetItem(0, text, page, top);
  EXPECT_EQ(Utf8(text), "B");
  // Outline pages count from 0, so the same page is 1 here; the entry's top of 7 is not shifted.
  EXPECT_EQ(page, 1);
  EXPECT_EQ(top, 7);
  EXPECT_EQ(DumpPage(a.Pages()->GetPage(1)), DumpPage(b.Pages()->GetPage(0)));
}
