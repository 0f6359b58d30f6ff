// The outline cursor and the anchors of the store, including entries and anchors that move
// with a keep block to the next page or to the next column of the same page.
#include <gtest/gtest.h>

#include "report/engine/Outline.h"
#include "tests/report/engine/StoreFixtures.h"

using namespace StoreFixtures;

namespace {

struct TEntry {
  std::string Text;
  Integer Page, Top;
  bool operator==(const TEntry& o) const {
    return Text == o.Text && Page == o.Page && Top == o.Top;
  }
};

std::vector<TEntry> Level(TfrxCustomOutline* Outline) {
  std::vector<TEntry> entries;
  for (Integer i = 0; i < Outline->Count(); ++i) {
    String text;
    Integer page = -1, top = -1;
    Outline->GetItem(i, text, page, top);
    entries.push_back({Utf8(text), page, top});
  }
  return entries;
}

// A store with a source page and Pages open pages, the current one the last.
void OpenPages(TStoreReport& R, Integer Pages) {
  R.Pages()->AddSourcePage(R.Page);
  R.Pages()->BeginPass();
  for (Integer i = 0; i < Pages; ++i) R.Pages()->AddPage(R.Page);
}

}  // namespace

TEST(Outline, EntriesNestUnderTheEntryAddedLast) {
  TStoreReport r;
  OpenPages(r, 1);
  TfrxCustomOutline* o = r.Pages()->Outline();
  ASSERT_NE(o, nullptr);
  o->LevelRoot();
  o->AddItem(u"فاکتور", 0);
  o->AddItem(u"Row \"1\" & <2>", 40);
  o->LevelUp();
  o->AddItem(u"Row 2", 60);
  o->LevelRoot();
  r.Pages()->AddPage(r.Page);
  o->AddItem(u"Second page", 0);
  o->LevelRoot();
  EXPECT_EQ(Level(o), (std::vector<TEntry>{{"فاکتور", 0, 0}, {"Second page", 1, 0}}));
  o->LevelDown(0);
  EXPECT_EQ(Level(o), (std::vector<TEntry>{{"Row \"1\" & <2>", 0, 40}, {"Row 2", 0, 60}}));
  o->LevelDown(7);  // no such child: the cursor stays
  EXPECT_EQ(o->Count(), 2);
  o->LevelUp();
  o->LevelUp();  // at the root already
  EXPECT_EQ(o->Count(), 2);
  // Text is stored escaped.
  TfrxXMLItem* row = r.Pages()->XMLDoc()->Root()->FindItem(u"outline")->Items(0)->Items(0);
  EXPECT_NE(row->Text().find(u"&#34;1&#34; &#38; &#60;2&#62;"), String::npos);
}

TEST(Outline, GetItemLeavesValuesOfMissingAttributes) {
  TStoreReport r;
  TfrxXMLItem* item = r.Pages()->XMLDoc()->Root()->FindItem(u"outline")->Add(u"item");
  item->SetText(u"text=\"Bare\" page=\"x\"");
  TfrxCustomOutline* o = r.Pages()->Outline();
  o->LevelRoot();
  String text;
  Integer page = 5, top = 6;
  o->GetItem(0, text, page, top);
  EXPECT_EQ(Utf8(text), "Bare");
  EXPECT_EQ(page, 5);
  EXPECT_EQ(top, 6);
  o->GetItem(3, text, page, top);  // no such entry
  EXPECT_EQ(Utf8(text), "Bare");
}

TEST(Outline, KeepBlockMovesEntriesAndAnchorsToTheirNewPlace) {
  struct TCase {
    const char* Name;
    bool NewPage;  // false: the block moves to the next column of the same page
    Integer ExpectedPage;
  };
  for (const TCase& c : {TCase{"next page", true, 1}, TCase{"next column", false, 0}}) {
    SCOPED_TRACE(c.Name);
    TStoreReport r;
    OpenPages(r, 1);
    TfrxCustomOutline* o = r.Pages()->Outline();
    TfrxPreviewPages* pages = r.Pages();
    o->LevelRoot();
    o->AddItem(u"Before", 100);
    o->LevelUp();
    pages->AddAnchor(u"before");
    // The keep block opens here.
    TfrxXMLItem* keepOutline = o->GetCurPosition();
    const Integer keepAnchor = pages->GetAnchorCurPosition();
    o->AddItem(u"Kept", 700);
    o->AddItem(u"Kept child", 720);
    o->LevelUp();
    o->LevelUp();
    pages->AddAnchor(u"kept");  // the engine's CurY is 0 without an engine
    pages->XMLDoc()->Root()->FindItem(u"anchors")->Items(1)->SetProp(u"top", u"710");
    if (c.NewPage) pages->AddPage(r.Page);
    o->ShiftItems(keepOutline, 30);
    pages->ShiftAnchors(keepAnchor, 30);

    o->LevelRoot();
    EXPECT_EQ(Level(o), (std::vector<TEntry>{{"Before", 0, 100}, {"Kept", c.ExpectedPage, 30}}));
    o->LevelDown(1);
    EXPECT_EQ(Level(o), (std::vector<TEntry>{{"Kept child", c.ExpectedPage, 50}}));
    EXPECT_EQ(pages->GetAnchorPage(u"kept"), c.ExpectedPage + 1);
    EXPECT_EQ(Utf8(pages->FindAnchor(u"kept")->Prop(u"top")), "30");
    EXPECT_EQ(pages->GetAnchorPage(u"before"), 1);
  }
}

TEST(Outline, ShiftItemsFromNothingDoesNothing) {
  TStoreReport r;
  OpenPages(r, 2);
  TfrxCustomOutline* o = r.Pages()->Outline();
  o->LevelRoot();
  o->AddItem(u"A", 10);
  o->ShiftItems(nullptr, 500);
  r.Pages()->ShiftAnchors(5, 500);
  o->LevelRoot();
  EXPECT_EQ(Level(o), (std::vector<TEntry>{{"A", 1, 10}}));
}

TEST(Anchors, LaterAnchorOfTheSameNameWinsAndUnknownNamesGoToPageOne) {
  TStoreReport r;
  OpenPages(r, 1);
  TfrxPreviewPages* pages = r.Pages();
  EXPECT_EQ(pages->GetAnchorCurPosition(), -1);
  pages->AddAnchor(u"Total");
  pages->AddPage(r.Page);
  pages->AddPage(r.Page);
  pages->AddAnchor(u"total");
  EXPECT_EQ(pages->GetAnchorPage(u"TOTAL"), 3);
  EXPECT_EQ(pages->GetAnchorPage(u"missing"), 1);
  EXPECT_EQ(pages->FindAnchor(u"missing"), nullptr);
  EXPECT_EQ(pages->GetAnchorCurPosition(), 1);
  // A damaged page number does not make a page before the first.
  pages->FindAnchor(u"total")->SetProp(u"page", u"-9");
  EXPECT_EQ(pages->GetAnchorPage(u"total"), 1);
}
