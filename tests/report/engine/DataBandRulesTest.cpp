// Which bands print, and where the pages break, for the rules of data bands and groups: one
// template, one property changed per case, the bands of each prepared page listed in order.
#include <functional>

#include <cctype>

#include "platform/rtl/Formatting.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/ReportPages.h"
#include "tests/report/engine/EngineFixtures.h"

using namespace EngineFixtures;

namespace {

// One row of the table: Change edits the loaded template and may be empty, Sales holds rows in the
// order Region, Item, Amount, and Expected is written in the format of BandSequence, with a bar
// between pages and memo texts in brackets.
struct TRuleCase {
  const char* Name;
  std::function<void(TfrxReport*)> Change;
  std::vector<std::vector<Variant>> Sales;
  const char* Expected;
};

// Gives null when the name is missing or the object has another type. The cases use the result at
// once, so the names and types they ask for must exist in rules.xml.
template <class T>
T* Find(TfrxReport* Report, const char16_t* Name) {
  return dynamic_cast<T*>(Report->FindObject(Name));
}

// Must stay above RuleCases, which copies it during start-up: objects in one source file are
// initialised in the order they are defined. Rows of one region stand together, since a group ends
// when the region changes.
const std::vector<std::vector<Variant>> ThreeSales = {
    {Variant(u"A"), Variant(u"x"), Variant(10)},
    {Variant(u"A"), Variant(u"y"), Variant(20)},
    {Variant(u"B"), Variant(u"z"), Variant(5)}};

// EngineTest is already a gtest fixture, so only the parameter interface is added. This also lets
// the TEST_F at the end share the class, as long as it never asks for a parameter.
class DataBandRulesTest : public EngineTest, public ::testing::WithParamInterface<TRuleCase> {};

TEST_P(DataBandRulesTest, PrintsTheExpectedBands) {
  const TRuleCase& c = GetParam();
  auto sales = std::make_unique<TRowsDataSet>(
      u"Sales", std::vector<String>{u"Region", u"Item", u"Amount"}, c.Sales);
  // Orders: two for x, none for y, one for z.
  auto orders = std::make_unique<TRowsDataSet>(
      u"Orders", std::vector<String>{u"Sale", u"Item"},
      std::vector<std::vector<Variant>>{{Variant(u"x"), Variant(u"o1")},
                                        {Variant(u"x"), Variant(u"o2")},
                                        {Variant(u"z"), Variant(u"o3")}});
  // The filter keeps this plain pointer, so sales has to outlive orders; declaring it first
  // ensures that, as locals are destroyed in reverse order.
  TRowsDataSet* master = sales.get();
  // Tested whenever Orders is sent to its first record, against the current Sales row: on x it
  // lets through o1 and o2, on y nothing, on z o3.
  orders->Filter = [master](const std::vector<Variant>& Row) {
    return Row[0] == master->GetValue(u"Item");
  };
  auto report = Load("rules.xml", {sales.get(), orders.get()});
  // Has to run after loading, because it looks objects up by name, and before the report is
  // prepared.
  if (c.Change) c.Change(report.get());
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(BandSequence(report.get()), c.Expected);
}

// Each case loads its own copy of the template, so changes and deletions don't carry over. In the
// plain case y has no orders and is left out of the sum too: group A ends with 10, not 30.
const TRuleCase RuleCases[] = {
    {"Plain: a master row without details is left out", nullptr, ThreeSales,
     "Header1 GroupHeader1 MasterData1(x) DetailData1(o1) DetailData1(o2) GroupFooter1(10) "
     "GroupHeader1 MasterData1(z) DetailData1(o3) GroupFooter1(5) Footer1"},
    {"PrintIfDetailEmpty prints it",
     [](TfrxReport* R) { Find<TfrxDataBand>(R, u"MasterData1")->SetPrintIfDetailEmpty(true); },
     ThreeSales,
     "Header1 GroupHeader1 MasterData1(x) DetailData1(o1) DetailData1(o2) MasterData1(y) "
     "GroupFooter1(30) GroupHeader1 MasterData1(z) DetailData1(o3) GroupFooter1(5) Footer1"},
    {"StartNewPage breaks before every row but the first of its group",
     [](TfrxReport* R) {
       // Without this y would be left out, and group A would have no second row to break before.
       Find<TfrxDataBand>(R, u"MasterData1")->SetPrintIfDetailEmpty(true);
       // Only y starts a page: x and z are each the first row of their group.
       Find<TfrxBand>(R, u"MasterData1")->SetStartNewPage(true);
     },
     ThreeSales,
     "Header1 GroupHeader1 MasterData1(x) DetailData1(o1) DetailData1(o2) | MasterData1(y) "
     "GroupFooter1(30) GroupHeader1 MasterData1(z) DetailData1(o3) GroupFooter1(5) Footer1"},
    {"FooterAfterEach prints the footer after every row and not at the end",
     [](TfrxReport* R) {
       // Item y still has no orders and is left out, so two rows print and Footer1 appears twice.
       Find<TfrxDataBand>(R, u"MasterData1")->SetFooterAfterEach(true);
       delete R->FindObject(u"GroupHeader1");
       delete R->FindObject(u"GroupFooter1");
     },
     ThreeSales,
     "Header1 MasterData1(x) DetailData1(o1) DetailData1(o2) Footer1 MasterData1(z) "
     "DetailData1(o3) Footer1"},
    {"HideIfSingleDataRecord hides the footer of a one-row group and restarts its sum",
     [](TfrxReport* R) {
       Find<TfrxDataBand>(R, u"MasterData1")->SetPrintIfDetailEmpty(true);
       // Group A has the single row x, so its footer is hidden, yet its 10 must not leak into the
       // next group: B shows 20 + 5 = 25, not 35.
       Find<TfrxGroupFooter>(R, u"GroupFooter1")->SetHideIfSingleDataRecord(true);
     },
     {{Variant(u"A"), Variant(u"x"), Variant(10)},
      {Variant(u"B"), Variant(u"y"), Variant(20)},
      {Variant(u"B"), Variant(u"z"), Variant(5)}},
     "Header1 GroupHeader1 MasterData1(x) DetailData1(o1) DetailData1(o2) GroupHeader1 "
     "MasterData1(y) MasterData1(z) DetailData1(o3) GroupFooter1(25) Footer1"},
    {"RowCount prints that many rows without a data set",
     [](TfrxReport* R) {
       delete R->FindObject(u"GroupHeader1");
       delete R->FindObject(u"GroupFooter1");
       delete R->FindObject(u"DetailData1");
       auto* band = Find<TfrxDataBand>(R, u"MasterData1");
       band->SetDataSet(nullptr);
       band->SetRowCount(3);
       // The band's first object has to be a memo, as this cast isn't checked. The line number
       // takes the place of the field text, giving 1, 2 and 3.
       static_cast<TfrxCustomMemoView*>(band->Objects()->Items(0))->SetText(u"[Line]");
     },
     ThreeSales, "Header1 MasterData1(1) MasterData1(2) MasterData1(3) Footer1"},
    {"A drill-down group shows only its headers while collapsed",
     [](TfrxReport* R) {
       // With no detail band, rows without orders are no longer left out, so the missing rows can
       // only come from the collapsed groups.
       delete R->FindObject(u"DetailData1");
       Find<TfrxGroupHeader>(R, u"GroupHeader1")->SetDrillDown(true);
     },
     ThreeSales, "Header1 GroupHeader1 GroupHeader1 Footer1"},
    {"AVG leaves a Null row out of its count while nulls stay Null",
     [](TfrxReport* R) {
       delete R->FindObject(u"DetailData1");
       Find<TfrxDataBand>(R, u"MasterData1")->SetPrintIfDetailEmpty(true);
       R->EngineOptions()->SetConvertNulls(false);
       // The average is (10 + 5) / 2 = 7.5 and the sum 15, while COUNT still counts all three
       // rows. Had the Null become zero, the average would be 5.
       Find<TfrxCustomMemoView>(R, u"MemoGroupSum")
           ->SetText(u"[AVG(<Sales.\"Amount\">, MasterData1)] [SUM(<Sales.\"Amount\">, MasterData1)] "
                     u"[COUNT(MasterData1)]");
     },
     {{Variant(u"A"), Variant(u"x"), Variant(10)},
      {Variant(u"A"), Variant(u"y"), Null()},
      {Variant(u"A"), Variant(u"z"), Variant(5)}},
     "Header1 GroupHeader1 MasterData1(x) MasterData1(y) MasterData1(z) GroupFooter1(7.5 15 3) Footer1"},
    {"An expanded drill name shows that group's rows",
     [](TfrxReport* R) {
       delete R->FindObject(u"DetailData1");
       Find<TfrxGroupHeader>(R, u"GroupHeader1")->SetDrillDown(true);
       // The entry is the header's name, a dot and the group's number, so this opens the second
       // group, region B, and leaves the first one collapsed.
       R->DrillState()->Add(u"GroupHeader1.2");
     },
     ThreeSales, "Header1 GroupHeader1 GroupHeader1 MasterData1(z) GroupFooter1(5) Footer1"},
};

INSTANTIATE_TEST_SUITE_P(Rules, DataBandRulesTest, ::testing::ValuesIn(RuleCases),
                         [](const ::testing::TestParamInfo<TRuleCase>& Info) {
                           std::string n;
                           // Test names may hold only letters, digits and underscores, so other
                           // characters turn into underscores and the text stops at a colon: the
                           // first case becomes Plain_0. The index keeps names unique.
                           for (const char* p = Info.param.Name; *p && *p != ':'; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n + "_" + std::to_string(Info.index);
                         });

// A data set that cannot step back: the group footer reads the first record of the next group,
// but no record is lost to the step forward that follows.
TEST_F(DataBandRulesTest, AForwardOnlyDataSetLosesNoRecordAtAGroupBreak) {
  std::vector<std::vector<Variant>> rows = ThreeSales;
  // Gives region B two rows, so a record lost at the break would show: without z the footer would
  // read 7 instead of 5 + 7 = 12.
  rows.push_back({Variant(u"B"), Variant(u"w"), Variant(7)});
  auto sales = std::make_unique<TRowsDataSet>(
      u"Sales", std::vector<String>{u"Region", u"Item", u"Amount"}, rows);
  // Prior now does nothing, so the engine can't return to the last row of region A after it has
  // read the first row of B.
  sales->ForwardOnly = true;
  auto orders = std::make_unique<TRowsDataSet>(u"Orders", std::vector<String>{u"Sale", u"Item"},
                                               std::vector<std::vector<Variant>>{});
  auto report = Load("rules.xml", {sales.get(), orders.get()});
  delete report->FindObject(u"DetailData1");
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(BandSequence(report.get()),
            "Header1 GroupHeader1 MasterData1(x) MasterData1(y) GroupFooter1(30) GroupHeader1 "
            "MasterData1(z) MasterData1(w) GroupFooter1(12) Footer1");
}

}  // namespace
