// Bands: numbers and names of the eighteen kinds, child chains (a loop is refused), the data
// band's row count, columns and data set, defaults, the group header's difference text, and a
// page of every kind round-tripped through report XML.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "report/model/document/Bands.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/base/StringTable.h"
#include "tests/report/model/ModelFixtures.h"
#include "tests/report/model/ModelUnits.h"
#include "tests/report/model/PropertyCompare.h"

using namespace ModelFixtures;

namespace {

// The report owns the page, and the page owns the bands the tests create on it with new, so
// nothing here deletes them. Bands built with a null owner live on the stack instead.
class BandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureModelUnits();
    page = new TfrxReportPage(&report);
  }
  TfrxReport report{nullptr};
  TfrxReportPage* page = nullptr;
};

// A master data band of its own kind: it keeps the number of the class it derives from.
class TTestMasterData : public TfrxMasterData {
 public:
  explicit TTestMasterData(TComponent* AOwner) : TfrxMasterData(AOwner) {}
};

}  // namespace

// A band's number is its index in BandClassList, so the names array has to keep the same order. A
// kind put in the middle would shift the numbers after it, and also the fixed indexes used in the
// round-trip test below.
TEST_F(BandsTest, NumbersAndNamesFollowTheBandClassList) {
  const std::vector<TClass>& list = BandClassList();
  ASSERT_EQ(list.size(), 18u);
  const char16_t* names[] = {u"ReportTitle", u"ReportSummary", u"PageHeader", u"PageFooter",
                             u"Header",      u"Footer",        u"MasterData", u"DetailData",
                             u"SubdetailData", u"Data4",       u"Data5",      u"Data6",
                             u"GroupHeader", u"GroupFooter",   u"Child",      u"ColumnHeader",
                             u"ColumnFooter", u"Overlay"};
  for (size_t i = 0; i < list.size(); ++i) {
    // The cast is unchecked, so it relies on every class in the list deriving from TfrxBand.
    auto* band = static_cast<TfrxBand*>(CreateObject(list[i], page));
    EXPECT_EQ(band->BandNumber(), Integer(i)) << ToUtf8(band->ClassName());
    EXPECT_EQ(band->BandName(), names[i]);
    // Stored reports find every kind by name.
    EXPECT_EQ(GetClass(band->ClassName()), list[i]);
  }
  // Classes outside the list answer 0, which is also the number of ReportTitle; a zero alone does
  // not prove that a band is a report title.
  EXPECT_EQ(TfrxNullBand(nullptr).BandNumber(), 0);
  EXPECT_EQ(TfrxDataBand(nullptr).BandNumber(), 0);
  // The test class is not in the list either, yet it answers 6, the index of MasterData, because
  // the number is inherited.
  EXPECT_EQ(TTestMasterData(nullptr).BandNumber(), 6);
  EXPECT_EQ(TfrxMasterData(nullptr).GetDescription(), u"obDataBand");
  EXPECT_EQ(TfrxHeader(nullptr).GetDescription(), u"obBand");
  // Generated names keep the class's stem.
  auto* m = new TfrxMasterData(page);
  // The loop has already put a master data band on this page, but that one was never named, so
  // numbering still starts at 1.
  m->CreateUniqueName();
  EXPECT_EQ(m->Name(), u"MasterData1");
}

TEST_F(BandsTest, AChildChainMayNotLoopBack) {
  auto* a = new TfrxChild(page);
  auto* b = new TfrxChild(page);
  auto* c = new TfrxChild(page);
  auto* other = new TfrxChild(page);
  // Builds a, b, c, other in a row. Giving c the child a would then close the ring a, b, c, a,
  // which can be noticed only by following the chain further than one step.
  a->SetChild(b);
  b->SetChild(c);
  c->SetChild(other);
  try {
    c->SetChild(a);
    ADD_FAILURE() << "a loop was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), ResourceTable()->Get(u"clCirRefNotAllow"));
    EXPECT_EQ(e.Message(), u"Circular child reference is not allowed");
  }
  // The refused call must leave the earlier link in place: the check comes before the assignment.
  EXPECT_EQ(c->Child(), other);
  // The shortest loop is a band that is its own child.
  EXPECT_THROW(a->SetChild(a), Exception);
  EXPECT_EQ(a->Child(), b);
  // Any band may lead a chain.
  auto* header = new TfrxPageHeader(page);
  header->SetChild(a);
  // Null is accepted and ends the chain at c.
  c->SetChild(nullptr);
  EXPECT_EQ(c->Child(), nullptr);
}

TEST_F(BandsTest, AFreedChildIsForgotten) {
  auto* master = new TfrxMasterData(page);
  auto* child = new TfrxChild(page);
  master->SetChild(child);
  // The child is freed directly while its page and the master band live on. Without the notice to
  // the master band, Child() would return a dangling pointer.
  TObject::Free(child);
  EXPECT_EQ(master->Child(), nullptr);
}

TEST_F(BandsTest, RowCountIteratesTheVirtualDataSet) {
  auto* band = new TfrxMasterData(page);
  band->SetRowCount(5);
  TfrxUserDataSet* ds = band->VirtualDataSet();
  ASSERT_NE(ds, nullptr);
  EXPECT_EQ(ds->RangeEnd(), reCount);
  Integer rows = 0;
  // With a count of 5 the loop body runs for five records, and the Next after the fifth sets Eof.
  for (ds->First(); !ds->Eof(); ds->Next()) ++rows;
  EXPECT_EQ(rows, 5);
  band->SetRowCount(0);
  // With no rows Eof is already set by First, so a loop of the form above would not run its body
  // at all.
  ds->First();
  EXPECT_TRUE(ds->Eof());
}

// The virtual data set is the same whenever it is first asked for: before any row count, after
// one, and then following later counts; a band used as its data set forgets it when freed.
TEST_F(BandsTest, TheVirtualDataSetFollowsTheRowCountWheneverMade) {
  // The -1 means that SetRowCount is not called at all; the range end count expected then is 0,
  // the same as after an explicit 0.
  for (Integer before : {-1, 0, 3}) {
    auto* band = new TfrxMasterData(page);
    if (before >= 0) band->SetRowCount(before);
    TfrxUserDataSet* ds = band->VirtualDataSet();
    ASSERT_NE(ds, nullptr);
    // Asking again gives the same object, so a pointer taken earlier stays good while the band
    // lives.
    EXPECT_EQ(band->VirtualDataSet(), ds);
    EXPECT_EQ(ds->RangeEnd(), reCount);
    EXPECT_EQ(ds->RangeEndCount(), std::max(before, 0));
    band->SetRowCount(7);
    EXPECT_EQ(ds->RangeEndCount(), 7);
    // The band now refers to its own virtual data set, so the Free below tears it down with that
    // reference still set.
    band->SetDataSet(ds);
    EXPECT_EQ(band->DataSet(), ds);
    TObject::Free(band);
  }
}

// One column step is width plus gap, 100 + 10 = 110, and Left is (column - 1) * 110. Column 2
// gives 110, 3 is past the two columns and wraps to 1 with Left 0, and 0 is kept as it is and
// gives -110.
TEST_F(BandsTest, ColumnsPlaceTheBand) {
  auto* band = new TfrxMasterData(page);
  band->SetColumns(2);
  band->SetColumnWidth(100);
  band->SetColumnGap(10);
  const struct {
    Integer Set, Column;
    Extended Left;
  } cases[] = {{1, 1, 0}, {2, 2, 110}, {3, 1, 0}, {0, 0, -110}};
  for (const auto& c : cases) {
    // Set afresh for each case, so that a reset can be seen: landing in column 1 clears FMaxY,
    // also after the wrap from 3, while columns 2 and 0 leave it at 50.
    band->FMaxY = 50;
    band->SetCurColumn(c.Set);
    EXPECT_EQ(band->CurColumn(), c.Column) << c.Set;
    EXPECT_EQ(band->Left(), c.Left) << c.Set;
    EXPECT_EQ(band->FMaxY, c.Column == 1 ? 0 : 50) << c.Set;
  }
}

TEST_F(BandsTest, DefaultsOfTheBandKinds) {
  TfrxPageFooter footer(nullptr);
  EXPECT_TRUE(footer.PrintOnFirstPage());
  EXPECT_TRUE(footer.PrintOnLastPage());
  TfrxPageHeader header(nullptr);
  EXPECT_TRUE(header.PrintOnFirstPage());
  TfrxMasterData master(nullptr);
  EXPECT_FALSE(master.AllowSplit());
  EXPECT_FALSE(master.KeepTogether());
  EXPECT_EQ(master.FOriginalObjectsCount, -1);
  EXPECT_EQ(master.Child(), nullptr);
  EXPECT_TRUE(master.frComponentStyle().Contains(csPreviewVisible));
}

TEST_F(BandsTest, GroupHeaderDifferenceCarriesTheDrillName) {
  auto* group = new TfrxGroupHeader(page);
  group->SetBounds(0, 40, 700, 20);
  // The reference has the same bounds as the group, yet the top is still written in the
  // difference; left, width and height are left out as equal.
  TfrxGroupHeader ref(nullptr);
  ref.SetBounds(0, 40, 700, 20);
  group->SetDrillName(u"a<b");
  // The drill name is already set but does not appear while DrillDown is off.
  EXPECT_EQ(group->Diff(&ref), u" t=\"40\"");
  group->SetDrillDown(true);
  // Turning DrillDown on brings the name in, with its "<" escaped as a character reference. The
  // DrillDown property itself is not part of this text.
  EXPECT_EQ(group->Diff(&ref), u" t=\"40\" DrillName=\"a&#60;b\"");
}

TEST_F(BandsTest, EveryKindRoundTripsThroughReportXml) {
  // The two saves are compared byte for byte further down, so the clock is held to keep the time
  // from making them differ.
  TestSupport::ScopedClock clock(45000.5);
  page->SetName(u"Page1");
  // The data set on the report's data page, where loading a report puts it.
  report.CheckDataPage();
  auto* ds = new TfrxUserDataSet(report.FindObject(u"Data"));
  ds->SetName(u"Items");
  Extended top = 0;
  std::vector<TfrxBand*> bands;
  for (TClass cls : BandClassList()) {
    auto* band = static_cast<TfrxBand*>(CreateObject(cls, page));
    band->CreateUniqueName();
    // Bands are 20 high at steps of 25, so each has a top of its own, from 0 to 425.
    band->SetBounds(0, top, 718, 20);
    top += 25;
    bands.push_back(band);
  }
  // The indexes into bands are places in BandClassList, here 0 for the title, 14 for the child, 6
  // for the master data and 12 for the group header. The static casts are right only while that
  // order holds.
  auto* title = static_cast<TfrxReportTitle*>(bands[0]);
  title->SetStartNewPage(true);
  title->SetStretched(true);
  title->SetOnAfterCalcHeight(u"TitleOnAfterCalcHeight");
  auto* child = static_cast<TfrxChild*>(bands[14]);
  title->SetChild(child);
  child->SetKeepChild(true);
  auto* master = static_cast<TfrxMasterData*>(bands[6]);
  master->SetDataSet(ds);
  master->SetColumns(2);
  // A width with a fraction shows that the decimal part survives the text form.
  master->SetColumnWidth(300.5L);
  master->SetColumnGap(12);
  master->SetRowCount(4);
  master->SetFooterAfterEach(true);
  master->SetKeepHeader(true);
  master->SetPrintIfDetailEmpty(true);
  master->SetOutlineText(u"[Items.\"Name\"]");
  master->SetOnMasterDetail(u"MasterOnMasterDetail");
  auto* group = static_cast<TfrxGroupHeader*>(bands[12]);
  group->SetCondition(u"Items.\"Group\"");
  group->SetDrillDown(true);
  // The name is written only together with DrillDown, so both are set.
  group->SetDrillName(u"g1");
  group->SetKeepTogether(true);
  group->SetResetPageNumbers(true);
  static_cast<TfrxGroupFooter*>(bands[13])->SetHideIfSingleDataRecord(true);
  static_cast<TfrxPageFooter*>(bands[3])->SetPrintOnLastPage(false);
  static_cast<TfrxHeader*>(bands[4])->SetReprintOnNewPage(true);
  static_cast<TfrxOverlay*>(bands[17])->SetPrintOnTop(true);
  bands[16]->SetVertical(true);
  // The subreport sits in a band of Page1 while its page belongs directly to the report. The link
  // therefore crosses the tree, and is checked from both ends after loading.
  auto* sub = new TfrxSubreport(master);
  sub->SetName(u"Subreport1");
  auto* inner = new TfrxReportPage(&report);
  inner->SetName(u"Page2");
  sub->SetPage(inner);
  sub->SetPrintOnParent(true);

  TMemoryStream ms;
  report.SaveToStream(&ms);
  const std::string bytes = BytesOf(ms);
  TfrxReport read(nullptr);
  auto in = StreamOf(bytes);
  read.LoadFromStream(in.get());
  EXPECT_EQ(read.Errors()->Count(), 0) << ToUtf8(read.Errors()->Text());
  TMemoryStream again;
  read.SaveToStream(&again);
  // Equal bytes alone would not reveal a property that is never written, since both saves would
  // lack it. The loop below therefore also compares each band with its original.
  EXPECT_EQ(BytesOf(again), bytes);
  for (TfrxBand* b : bands) {
    auto* r = dynamic_cast<TfrxBand*>(read.FindObject(b->Name()));
    ASSERT_NE(r, nullptr) << ToUtf8(b->Name());
    EXPECT_EQ(r->ClassType(), b->ClassType());
    auto diffs = PropertyCompare::Differences(b, r);
    std::string list;
    for (const auto& d : diffs) list += d + " ";
    EXPECT_TRUE(diffs.empty()) << ToUtf8(b->Name()) << ": " << list;
  }
  auto* rTitle = static_cast<TfrxReportTitle*>(read.FindObject(title->Name()));
  // The references must lead to objects of the report that was read, found there by name, and not
  // back to the originals.
  EXPECT_EQ(rTitle->Child(), read.FindObject(child->Name()));
  auto* rMaster = static_cast<TfrxMasterData*>(read.FindObject(master->Name()));
  // The stored row count has to reach the virtual data set as well as the property.
  EXPECT_EQ(rMaster->VirtualDataSet()->RangeEndCount(), 4);
  auto* rSub = static_cast<TfrxSubreport*>(read.FindObject(u"Subreport1"));
  ASSERT_NE(rSub, nullptr);
  EXPECT_EQ(rSub->Page(), read.FindObject(u"Page2"));
  EXPECT_EQ(static_cast<TfrxReportPage*>(read.FindObject(u"Page2"))->SubReport(), rSub);
  EXPECT_TRUE(rSub->PrintOnParent());
}

// Each of the two children names the other. Loading goes on after the refused link and records one
// error instead of throwing; the test leaves open which of the two links is dropped.
TEST_F(BandsTest, AFileWithAChildLoopLoadsWithAnError) {
  const std::string doc =
      "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
      "<TfrxReport><TfrxReportPage Name=\"Page1\">"
      "<TfrxChild Name=\"Child1\" Child=\"Child2\"/>"
      "<TfrxChild Name=\"Child2\" Child=\"Child1\"/>"
      "</TfrxReportPage></TfrxReport>";
  TfrxReport read(nullptr);
  auto in = StreamOf(doc);
  read.LoadFromStream(in.get());
  EXPECT_EQ(read.Errors()->Count(), 1);
  auto* c1 = static_cast<TfrxChild*>(read.FindObject(u"Child1"));
  auto* c2 = static_cast<TfrxChild*>(read.FindObject(u"Child2"));
  ASSERT_TRUE(c1 && c2);
  EXPECT_TRUE(c1->Child() == nullptr || c2->Child() == nullptr);
}
