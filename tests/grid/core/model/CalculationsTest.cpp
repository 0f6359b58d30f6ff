// Column and row calculations as their callers see them: the progress they report, the numbers
// an average, minimum, maximum or deviation is taken over, which rows count, and the floating
// footer's calculation type read without its top bit.
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

// A grid that writes down every progress report.
class TReportingGrid : public TRavUvuzovOvaz {
 public:
  explicit TReportingGrid(TComponent* AOwner) : TRavUvuzovOvaz(AOwner) {}
  void ExportNotification(Integer State, Integer Row) override { Reports.push_back({State, Row}); }
  std::vector<std::pair<Integer, Integer>> Reports;
};

// Column 1 of rows 1.. holds Texts; row 0 is fixed.
TReportingGrid* ReportingGrid(const std::vector<String>& Texts) {
  auto* g = new TReportingGrid(nullptr);
  g->SetColCount(3);
  g->SetRowCount(Integer(Texts.size()) + 1);
  for (size_t i = 0; i < Texts.size(); ++i) g->SetCells(1, Integer(i) + 1, Texts[i]);
  return g;
}

using R = std::vector<std::pair<Integer, Integer>>;

}  // namespace

TEST(CalculationProgress, ColumnFunctionsReportStartRowsAndEnd) {
  Owned<TReportingGrid> g(ReportingGrid({u"1", u"2", u"3"}));
  EXPECT_DOUBLE_EQ(g->ColumnSum(1, 1, 3), 6);
  EXPECT_EQ(g->Reports, (R{{0, 1}, {5, 1}, {5, 2}, {5, 3}, {2, -1}}));
  // A covered cell does not count, and is not reported.
  g->MergeCells(1, 2, 1, 2);
  g->Reports.clear();
  EXPECT_DOUBLE_EQ(g->ColumnMax(1, -1, -1), 2);
  EXPECT_EQ(g->Reports, (R{{0, 1}, {5, 1}, {5, 2}, {2, -1}}));
  g->SplitCells(1, 2);
  g->Reports.clear();
  EXPECT_EQ(g->ColumnDistinct(1, 1, 2), 2);
  EXPECT_EQ(g->Reports, (R{{0, 1}, {5, 1}, {5, 2}, {2, -1}}));
  g->Reports.clear();
  g->ColumnStdDev(1, 1, 3);
  ASSERT_FALSE(g->Reports.empty());
  EXPECT_EQ(g->Reports.back(), std::make_pair(Integer(2), Integer(-1)));
}

// An average, a minimum, a maximum and a deviation are taken over the numbers the rows hold: a
// text that is no number (1.2.3) is passed over wherever it stands, while a text without digits
// reads as 0 and counts.
TEST(CalculationRules, ColumnFunctionsTakeOnlyTheNumbersTheRowsHold) {
  using Fn = double (TRavUvuzovOvaz::*)(Integer, Integer, Integer);
  struct TCase {
    const char* Name;
    std::vector<String> Texts;  // rows 1..
    Fn Function;
    double Want;
  };
  const std::vector<TCase> cases = {
      {"average past a text that is no number", {u"2", u"4", u"1.2.3"}, &TRavUvuzovOvaz::ColumnAvg, 3},
      {"average with letters read as 0", {u"2", u"4", u"abc"}, &TRavUvuzovOvaz::ColumnAvg, 2},
      {"average of no number", {u"1.2.3", u"x.y"}, &TRavUvuzovOvaz::ColumnAvg, 0},
      {"minimum from a first cell that is no number", {u"1.2.3", u"4", u"2"}, &TRavUvuzovOvaz::ColumnMin, 2},
      {"maximum from a first cell that is no number", {u"1.2.3", u"4", u"2"}, &TRavUvuzovOvaz::ColumnMax, 4},
      {"negative maximum past a text that is no number", {u"x.y", u"-4", u"-2"}, &TRavUvuzovOvaz::ColumnMax, -2},
      {"minimum of no number", {u"1.2.3"}, &TRavUvuzovOvaz::ColumnMin, 0},
      {"deviation past a text that is no number", {u"1.2.3", u"2", u"4"}, &TRavUvuzovOvaz::ColumnStdDev, 1},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Owned<TReportingGrid> g(ReportingGrid(k.Texts));
    double got = 0;
    ASSERT_NO_THROW(got = (g.get()->*k.Function)(1, 1, Integer(k.Texts.size())));
    EXPECT_DOUBLE_EQ(got, k.Want);
    EXPECT_DOUBLE_EQ((g.get()->*k.Function)(1, -1, -1), k.Want);
    EXPECT_DOUBLE_EQ((g.get()->*k.Function)(1, 3, 2), 0);  // an empty range
  }
}

// A covered cell holds no value of its own: it neither starts a minimum or maximum nor joins an
// average, whatever text it keeps.
TEST(CalculationRules, ACoveredFirstCellDoesNotCount) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 5));
  g->SetCells(1, 1, u"9");
  g->SetGridCells(1, 2, u"100");
  g->SetCells(1, 3, u"5");
  g->SetCells(1, 4, u"7");
  g->MergeCells(1, 1, 1, 2);
  EXPECT_DOUBLE_EQ(g->ColumnMax(1, 2, 4), 7);
  EXPECT_DOUBLE_EQ(g->ColumnMin(1, 2, 4), 5);
  EXPECT_DOUBLE_EQ(g->ColumnAvg(1, 2, 4), 6);
  EXPECT_DOUBLE_EQ(g->ColumnAvg(1, 1, 4), 7);
}

// A row's average, minimum and maximum are taken over the numbers its cells hold, as a column's
// are: a first cell that is no number, or one covered by a merged block, is passed over like any
// later one. An empty range gives back its first cell's number.
TEST(CalculationRules, RowFunctionsTakeOnlyTheNumbersTheCellsHold) {
  using Fn = double (TRavUvuzovOvaz::*)(Integer, Integer, Integer);
  struct TCase {
    const char* Name;
    std::vector<String> Texts;  // columns 0..
    bool MergeFirstTwo;         // columns 0 and 1 merged: column 1 is covered
    Integer FromCol, ToCol;
    Fn Function;
    double Want;
  };
  const std::vector<TCase> cases = {
      {"maximum from a first cell that is no number", {u"x.y", u"4", u"9"}, false, 0, 2, &TRavUvuzovOvaz::RowMax, 9},
      {"minimum from a first cell that is no number", {u"1.2.3", u"4", u"9"}, false, 0, 2, &TRavUvuzovOvaz::RowMin, 4},
      {"negative maximum past a text that is no number",
       {u"x.y", u"-4", u"-2"},
       false,
       0,
       2,
       &TRavUvuzovOvaz::RowMax,
       -2},
      {"maximum from a covered first cell", {u"9", u"1", u"5"}, true, 1, 2, &TRavUvuzovOvaz::RowMax, 5},
      {"maximum of no number", {u"1.2.3", u"x.y", u"7"}, false, 0, 1, &TRavUvuzovOvaz::RowMax, 0},
      {"maximum with letters read as 0", {u"abc", u"-4", u"-2"}, false, 0, 2, &TRavUvuzovOvaz::RowMax, 0},
      {"average past a text that is no number", {u"2", u"1.2.3", u"4"}, false, 0, 2, &TRavUvuzovOvaz::RowAvg, 3},
      {"average past a covered cell", {u"2", u"100", u"4"}, true, 0, 2, &TRavUvuzovOvaz::RowAvg, 3},
      {"average with letters read as 0", {u"2", u"abc", u"4"}, false, 0, 2, &TRavUvuzovOvaz::RowAvg, 2},
      {"average of no number", {u"1.2.3", u"x.y", u"7"}, false, 0, 1, &TRavUvuzovOvaz::RowAvg, 0},
      {"empty range of a maximum", {u"4", u"9", u"2"}, false, 1, 0, &TRavUvuzovOvaz::RowMax, 9},
      {"empty range of a minimum", {u"4", u"9", u"2"}, false, 1, 0, &TRavUvuzovOvaz::RowMin, 9},
      {"empty range starting at no number", {u"4", u"x.y", u"2"}, false, 1, 0, &TRavUvuzovOvaz::RowMin, 0},
      {"empty range of an average", {u"4", u"9", u"2"}, false, 1, 0, &TRavUvuzovOvaz::RowAvg, 0},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Owned<TRavUvuzovOvaz> g(NewGrid(3, 4));
    for (size_t c = 0; c < k.Texts.size(); ++c) g->SetGridCells(Integer(c), 2, k.Texts[c]);
    if (k.MergeFirstTwo) g->MergeCells(0, 2, 2, 1);
    double got = -1;
    ASSERT_NO_THROW(got = (g.get()->*k.Function)(2, k.FromCol, k.ToCol));
    EXPECT_DOUBLE_EQ(got, k.Want);
  }
  // A row that does not exist is still refused.
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 4));
  EXPECT_THROW(g->RowMax(4, 0, 2), EVurAzurError);
  EXPECT_THROW(g->RowAvg(-1, 0, 2), EVurAzurError);
}

TEST(CalculationRules, SummaryAndNodeRowsCountOnlyWithoutGrouping) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 5));
  for (Integer r = 1; r < 5; ++r) g->SetCells(2, r, IntToStr(r));
  g->MarkSummaryRow(4);
  g->AddNode(1, 2);
  EXPECT_DOUBLE_EQ(g->ColumnSum(2, 1, 4), 10);
}

TEST(FooterCalculation, TheTypesTopBitIsIgnored) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 5));
  g->FloatingFooter()->SetVisible(true);
  g->SetCells(2, 1, u"2");
  g->SetCells(2, 2, u"3");
  g->SetColumnCalc(2, TColumnCalcType(0x80 | acSUM));
  EXPECT_EQ(g->GridCells(2, 4), u"5.00");
  g->SetColumnCalc(1, TColumnCalcType(0x80 | acCOUNT));
  EXPECT_EQ(g->GridCells(1, 4), u"3");
}
