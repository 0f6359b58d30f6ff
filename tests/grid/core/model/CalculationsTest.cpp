// Column and row calculations as their callers see them: the progress they report, what an
// average divides by, where a minimum or maximum starts, which rows count, and the floating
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

TEST(CalculationRules, AverageDividesByTheWholeRangeAndExtremesStartAtTheFirstCell) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 4));
  g->SetCells(1, 1, u"2");
  g->SetCells(1, 2, u"4");
  g->SetCells(1, 3, u"1.2.3");
  // 6 / 3: the text that is no number adds nothing but counts.
  EXPECT_DOUBLE_EQ(g->ColumnAvg(1, 1, 3), 2);
  EXPECT_DOUBLE_EQ(g->ColumnAvg(1, 3, 2), 0);
  EXPECT_DOUBLE_EQ(g->ColumnMin(1, 1, 3), 2);
  EXPECT_DOUBLE_EQ(g->ColumnMax(1, 1, 3), 4);
  // A first cell that holds no number raises; later ones are passed over.
  g->SetCells(1, 1, u"1.2.3");
  EXPECT_THROW(g->ColumnMin(1, 1, 3), EVurAzurError);
  EXPECT_THROW(g->ColumnMax(1, 1, 3), EVurAzurError);
  EXPECT_DOUBLE_EQ(g->ColumnMax(1, 2, 3), 4);
  // Rows alike: the first column of the range starts.
  g->SetCells(0, 2, u"x.y");
  g->SetCells(2, 2, u"9");
  EXPECT_THROW(g->RowMax(2, 0, 2), EVurAzurError);
  EXPECT_DOUBLE_EQ(g->RowMax(2, 1, 2), 9);
  EXPECT_DOUBLE_EQ(g->RowMin(2, 1, 2), 4);
  EXPECT_DOUBLE_EQ(g->RowMin(2, 2, 1), 9);  // an empty range gives its first cell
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
