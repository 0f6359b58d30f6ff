// Golden dumps of prepared pages, one template per feature; the expected pages follow from the
// engine's rules and are explained beside each case.
#include "tests/report/engine/EngineFixtures.h"

#include "platform/rtl/Formatting.h"
#include "report/model/document/ReportPages.h"

using namespace EngineFixtures;

namespace {

std::unique_ptr<TRowsDataSet> SalesData() {
  return std::make_unique<TRowsDataSet>(
      u"Sales", std::vector<String>{u"Region", u"Item", u"Amount"},
      std::vector<std::vector<Variant>>{{Variant(u"A"), Variant(u"x"), Variant(10)},
                                        {Variant(u"A"), Variant(u"y"), Variant(20)},
                                        {Variant(u"B"), Variant(u"z"), Variant(5)}});
}

class EngineGoldenTest : public EngineTest {};

// Page body 200 px, page footer 20: header rows, two groups with footers fill page 1 to 180;
// the data footer no longer fits and opens page 2 under the page header. Group sums restart
// after each group footer, the page footer sums the rows of its page.
TEST_F(EngineGoldenTest, GroupsWithHeadersFootersAndAggregates) {
  auto sales = SalesData();
  auto report = Load("groups.xml", {sales.get()});
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ExpectGolden(Dump(report.get()), "groups.golden.xml");
}

}  // namespace

namespace {

std::unique_ptr<TRowsDataSet> NotesData(std::vector<String> Texts) {
  std::vector<std::vector<Variant>> rows;
  for (const String& t : Texts) rows.push_back({Variant(t)});
  return std::make_unique<TRowsDataSet>(u"Notes", std::vector<String>{u"Text"}, rows);
}

String Lines(Integer From, Integer To) {
  String s;
  for (Integer i = From; i <= To; ++i) s += String(i > From ? u"\r\n" : u"") + u"line " + IntToStr(i);
  return s;
}

// The grown memo pushes the smAlways memo below it by its growth and the overlapped memo only
// as far as it now overlaps; the memo on the band's top row and the smDontShift memo stay; the
// stretched band ends at its lowest object and the smMaxHeight memo reaches the band bottom.
TEST_F(EngineGoldenTest, StretchAndShift) {
  auto notes = NotesData({u"one", Lines(1, 4)});
  auto report = Load("stretch.xml", {notes.get()});
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ExpectGolden(Dump(report.get()), "stretch.golden.xml");
}

// A 100-pixel title leaves 100 pixels; the memo of the splittable band keeps the lines that
// fit, the rest continues at the top of page 2, and the memo below follows its last part.
TEST_F(EngineGoldenTest, SplitAcrossPages) {
  auto notes = NotesData({Lines(1, 12)});
  auto report = Load("split.xml", {notes.get()});
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ExpectGolden(Dump(report.get()), "split.golden.xml");
}

std::unique_ptr<TRowsDataSet> CustomersData() {
  return std::make_unique<TRowsDataSet>(
      u"Customers", std::vector<String>{u"Id", u"Name"},
      std::vector<std::vector<Variant>>{
          {Variant(1), Variant(u"Aria")}, {Variant(2), Variant(u"Bahar")},
          {Variant(3), Variant(u"Cyrus")}});
}

std::unique_ptr<TRowsDataSet> OrdersData(TRowsDataSet* Customers, std::vector<Integer> Counts) {
  std::vector<std::vector<Variant>> rows;
  for (size_t c = 0; c < Counts.size(); ++c)
    for (Integer k = 1; k <= Counts[c]; ++k)
      rows.push_back({Variant(Integer(c + 1)),
                      Variant(u"order " + IntToStr(Integer(c + 1)) + u"." + IntToStr(k))});
  auto orders =
      std::make_unique<TRowsDataSet>(u"Orders", std::vector<String>{u"CustId", u"Item"}, rows);
  orders->Filter = [Customers](const std::vector<Variant>& Row) {
    return Row[0] == Customers->GetValue(u"Id");
  };
  return orders;
}

// Customer 2 and its orders do not fit under customer 1: the whole block moves to page 2 below
// the repeated header, and so does customer 3's. Page-footer counts follow the rows to the page
// where they land.
TEST_F(EngineGoldenTest, KeepTogetherMovesTheBlock) {
  auto customers = CustomersData();
  auto orders = OrdersData(customers.get(), {3, 5, 2});
  auto report = Load("keep.xml", {customers.get(), orders.get()});
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ExpectGolden(Dump(report.get()), "keep.golden.xml");
}

}  // namespace

namespace {

std::unique_ptr<TRowsDataSet> Numbered(const String& Name, const String& Prefix, Integer Count) {
  std::vector<String> texts;
  for (Integer i = 1; i <= Count; ++i) texts.push_back(Prefix + IntToStr(i));
  auto ds = NotesData(texts);
  ds->SetUserName(Name);
  return ds;
}

TfrxReportPage* PageNamed(TfrxReport* Report, const String& Name) {
  return dynamic_cast<TfrxReportPage*>(Report->FindObject(Name));
}

// Two page columns: rows fill column 1 down to the column footer's space (seven rows from the
// column start at 40), the column footer closes column 1 directly below its last row, column 2
// starts at the column start (20) with the column header again, and its footer ends it.
TEST_F(EngineGoldenTest, PageColumns) {
  auto notes = Numbered(u"Notes", u"n", 10);
  auto report = Load("columns.xml", {notes.get()});
  PageNamed(report.get(), u"Page1")->SetColumns(2);
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ExpectGolden(Dump(report.get()), "columns.golden.xml");
}

// A three-column data band: rows go side by side at the same top; the next row of columns
// starts below the tallest cell of the row; the child band prints only beside column 1.
TEST_F(EngineGoldenTest, DataBandColumns) {
  auto notes = NotesData({u"a", Lines(1, 3), u"c", u"d", u"e", u"f", u"g"});
  auto report = Load("bandcolumns.xml", {notes.get()});
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ExpectGolden(Dump(report.get()), "bandcolumns.golden.xml");
}

// Side subreports print from the title's position, side by side; the run goes on below the
// longer one. The inline subreport's rows become objects of the band that holds it.
TEST_F(EngineGoldenTest, Subreports) {
  auto report = Load("subreports.xml", {});
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ExpectGolden(Dump(report.get()), "subreports.golden.xml");
}

// Twelve months of 60 pixels after a 100-pixel vertical header on a 600-pixel page: months 1-8
// on the first horizontal page, 9-12 on the second under the repeated vertical header; every
// horizontal band is stored on both pages with its own cells.
TEST_F(EngineGoldenTest, VerticalBands) {
  auto months = Numbered(u"Months", u"m", 12);
  auto sales = SalesData();
  auto report = Load("vertical.xml", {months.get(), sales.get()});
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ExpectGolden(Dump(report.get()), "vertical.golden.xml");
}

// Footers of a page whose rows run over several horizontal pages: every horizontal page gets
// one column footer under its last row and, from the second page on, one page footer at the
// bottom; none lands between the rows. The first page prints no page footer. Page header and
// overlay stand once at the top of every horizontal page.
TEST_F(EngineGoldenTest, VerticalBandsFootersOncePerHorizontalPage) {
  struct Case {
    Integer Columns, Rows;
    // Per prepared page: "column footer tops/page footer tops/page header tops/overlay tops".
    std::vector<std::string> Pages;
  };
  const Case cases[] = {
      {3, 2, {"70/-/0/0"}},
      {12, 2, {"70/-/0/0", "70/-/0/0"}},
      // Page header, data header and six rows fill the 150 px above the two footers.
      {12, 9, {"150/-/0/0", "150/-/0/0", "70/180/0/0", "70/180/0/0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Columns << " columns, " << c.Rows << " rows");
    auto months = Numbered(u"Months", u"m", c.Columns);
    auto sales = Numbered(u"Sales", u"r", c.Rows);
    auto report = Load("verticalfooters.xml", {months.get(), sales.get()});
    ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
    const std::string bands = BandSequence(report.get(), true);
    std::vector<std::string> pages;
    for (size_t from = 0;;) {
      const size_t to = bands.find(" | ", from);
      pages.push_back(bands.substr(from, to == std::string::npos ? std::string::npos : to - from));
      if (to == std::string::npos) break;
      from = to + 3;
    }
    auto tops = [](const std::string& Page, const std::string& Band) {
      std::string result;
      for (size_t at = Page.find(Band + "@"); at != std::string::npos;
           at = Page.find(Band + "@", at + 1)) {
        const size_t from = at + Band.size() + 1;
        result += (result.empty() ? "" : ",") + Page.substr(from, Page.find_first_of(" (", from) - from);
      }
      return result.empty() ? std::string("-") : result;
    };
    std::vector<std::string> got;
    for (const std::string& p : pages)
      got.push_back(tops(p, "ColumnFooter1") + "/" + tops(p, "PageFooter1") + "/" +
                    tops(p, "PageHeader1") + "/" + tops(p, "Overlay1"));
    EXPECT_EQ(got, c.Pages) << bands;
  }
}

// Two data bands whose tops round to the same position both print, in page order; the bands'
// order does not depend on the number format of the machine.
TEST_F(EngineGoldenTest, BandsAtTheSamePositionBothPrint) {
  auto sales = SalesData();
  auto notes = NotesData({u"note"});
  auto report = Load("samekey.xml", {sales.get(), notes.get()});
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ExpectGolden(Dump(report.get()), "samekey.golden.xml");
}

}  // namespace

namespace {

// Page footer neither on the first nor on the last page; the overlay on top of every page. The
// summary does not fit under the last row: it overflows to page 4, so page 3 is ended from
// inside the summary and keeps its footer, while page 4, the real last page, has none.
TEST_F(EngineGoldenTest, PageFootersOverlayAndOverflowingSummary) {
  auto notes = Numbered(u"Notes", u"row ", 8);
  auto report = Load("pagefooters.xml", {notes.get()});
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  ExpectGolden(Dump(report.get()), "pagefooters.golden.xml");
}

}  // namespace

// A band with cross cells that also prints a subreport on itself: every row keeps its own
// cells on each horizontal page (none left over from the row before) and the subreport's rows
// go with the band's own objects on the first page.
TEST_F(EngineGoldenTest, InlineSubreportInABandWithCrossCells) {
  auto months = Numbered(u"Months", u"m", 12);
  auto sales = SalesData();
  auto report = Load("verticalinline.xml", {months.get(), sales.get()});
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  const std::string dump = Dump(report.get());
  auto count = [](const std::string& Text, const std::string& What) {
    size_t n = 0;
    for (size_t at = Text.find(What); at != std::string::npos; at = Text.find(What, at + 1)) ++n;
    return n;
  };
  std::vector<std::string> bands;  // the stored data rows, page by page
  for (size_t at = dump.find("<TfrxMasterData name=\"MasterData1\""); at != std::string::npos;
       at = dump.find("<TfrxMasterData name=\"MasterData1\"", at + 1))
    bands.push_back(dump.substr(at, dump.find("</TfrxMasterData>", at) - at));
  ASSERT_EQ(bands.size(), 6u) << dump;  // three rows on two horizontal pages
  const char* items[] = {"x", "y", "z"};
  for (size_t row = 0; row < 3; ++row) {
    const std::string& first = bands[row];
    const std::string& second = bands[3 + row];
    const std::string item = items[row];
    EXPECT_EQ(count(first, "name=\"MemoCell\""), 8u) << first;
    EXPECT_EQ(count(second, "name=\"MemoCell\""), 4u) << second;
    EXPECT_EQ(count(first, ">" + item + "m1<"), 1u) << first;
    EXPECT_EQ(count(second, ">" + item + "m12<"), 1u) << second;
    EXPECT_EQ(count(first, ">inline 1<") + count(first, ">inline 2<"), 2u) << first;
    EXPECT_EQ(count(second, "MemoInline"), 0u) << second;
  }
}
