// Grouping: header rows as nodes over runs of equal values, summary rows, ungrouping back to the
// first texts, sub-groups, calculations per group, and sorts within the groups (by program and by
// a header click).
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

using V = std::vector<String>;

// Rows 1..: column 1 a tag, column 2 the group value, column 3 an amount.
TRavUvuzovOvaz* Rows(const V& Values, const V& Amounts = {}) {
  TRavUvuzovOvaz* g = NewGrid(4, Integer(Values.size()) + 1);
  g->SetCells(2, 0, u"گروه");
  for (size_t i = 0; i < Values.size(); ++i) {
    g->SetCells(1, Integer(i) + 1, u"t" + IntToStr(Integer(i) + 1));
    g->SetCells(2, Integer(i) + 1, Values[i]);
    g->SetCells(3, Integer(i) + 1, i < Amounts.size() ? Amounts[i] : String());
  }
  return g;
}

// The rows below the header row as "H:text" (a node row), "S" (a summary row) or column 1's text.
V Shape(TRavUvuzovOvaz* g, Integer TextCol = 1) {
  V v;
  for (Integer r = 1; r < g->RowCount(); ++r) {
    if (g->IsNode(r)) v.push_back(u"H:" + g->GridCells(TextCol, r));
    else if (g->IsSummary(r)) v.push_back(u"S");
    else v.push_back(g->GridCells(1, r));
  }
  return v;
}

V Col(TRavUvuzovOvaz* g, Integer c) {
  V v = Column(g, c);
  v.erase(v.begin());
  return v;
}

}  // namespace

TEST(GridGrouping, GroupAndUnGroup) {
  Owned<TRavUvuzovOvaz> g{Rows({u"B", u"A", u"B"})};
  g->Group(2);
  EXPECT_EQ(g->GroupColumn(), 2);
  EXPECT_EQ(g->ColCount(), 3);
  EXPECT_EQ(Shape(g.get()), (V{u"H:A", u"t2", u"H:B", u"t1", u"t3"}));
  EXPECT_EQ(g->GetNodeSpan(1), 2);
  EXPECT_EQ(g->GetNodeSpan(3), 3);
  EXPECT_EQ(g->NumNodes(), 2);
  EXPECT_EQ(g->CheckIntegrity(), u"");
  g->UnGroup();
  EXPECT_EQ(g->GroupColumn(), -1);
  EXPECT_EQ(g->ColCount(), 4);
  EXPECT_EQ(g->GridCells(2, 0), u"گروه");
  EXPECT_EQ(Col(g.get(), 2), (V{u"A", u"B", u"B"}));
  EXPECT_EQ(Col(g.get(), 1), (V{u"t2", u"t1", u"t3"}));
  EXPECT_EQ(g->NumNodes(), 0);
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

// Cases of grouping: the values, the settings, and the rows that result.
struct GroupCase {
  const char* Name;
  V Values;
  Integer Column;
  bool Summary;
  V Expected;
};

class GridGroupingCases : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GridGroupingCases, ShapeAndRoundTrip) {
  const GroupCase& c = GetParam();
  Owned<TRavUvuzovOvaz> g{Rows(c.Values)};
  const V before1 = Col(g.get(), 1);
  g->Grouping()->SetSummary(c.Summary);
  g->SortSettings()->SetAutoSortForGrouping(false);
  g->Group(c.Column);
  EXPECT_EQ(Shape(g.get()), c.Expected) << c.Name;
  EXPECT_EQ(g->CheckIntegrity(), u"") << c.Name;
  g->UnGroup();
  EXPECT_EQ(Col(g.get(), 2), c.Values) << c.Name;
  EXPECT_EQ(Col(g.get(), 1), before1) << c.Name;
  EXPECT_EQ(g->RowCount(), Integer(c.Values.size()) + 1) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GridGroupingCases,
    ::testing::Values(
        GroupCase{"runs", {u"x", u"x", u"y"}, 2, false, {u"H:x", u"t1", u"t2", u"H:y", u"t3"}},
        GroupCase{"one value", {u"x", u"x"}, 2, false, {u"H:x", u"t1", u"t2"}},
        GroupCase{"summary after every group", {u"x", u"y", u"y"}, 2, true,
                  {u"H:x", u"t1", u"S", u"H:y", u"t2", u"t3", u"S"}},
        // The value once taken as "no value yet" is a text like any other.
        GroupCase{"Persian mark as first value", {u"\u06D2\u200F", u"\u06D2\u200F", u"ب"}, 2, false,
                  {u"H:\u06D2\u200F", u"t1", u"t2", u"H:ب", u"t3"}},
        GroupCase{"empty values", {u"", u"", u"ج"}, 2, false, {u"H:", u"t1", u"t2", u"H:ج", u"t3"}},
        GroupCase{"Persian words", {u"پسته", u"بادام", u"بادام"}, 2, true,
                  {u"H:پسته", u"t1", u"S", u"H:بادام", u"t2", u"t3", u"S"}}),
    [](const ::testing::TestParamInfo<GroupCase>& i) {
      std::string n = i.param.Name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(GridGrouping, GroupOnColumnOnePutsTheValueInColumnOne) {
  Owned<TRavUvuzovOvaz> g{NewGrid(4, 4)};
  const V vals = {u"q", u"p", u"q"};
  for (Integer r = 1; r < 4; ++r) {
    g->SetCells(1, r, vals[size_t(r - 1)]);
    g->SetCells(2, r, u"t" + IntToStr(r));
  }
  g->Group(1);
  EXPECT_EQ(g->ColCount(), 3);
  EXPECT_EQ(g->GridCells(1, 1), u"p");
  EXPECT_EQ(g->GridCells(1, 3), u"q");
  EXPECT_EQ(g->GridCells(1, 2), u"t2");
  g->UnGroup();
  EXPECT_EQ(Col(g.get(), 1), (V{u"p", u"q", u"q"}));
  EXPECT_EQ(Col(g.get(), 2), (V{u"t2", u"t1", u"t3"}));
}

TEST(GridGrouping, GroupColumnProperty) {
  Owned<TRavUvuzovOvaz> g{Rows({u"a", u"b"})};
  g->SetGroupColumn(0);
  EXPECT_EQ(g->GroupColumn(), -1);
  g->SetGroupColumn(2);
  EXPECT_EQ(g->GroupColumn(), 2);
  g->SetGroupColumn(2);  // grouping again ungroups first
  EXPECT_EQ(g->NumNodes(), 2);
  EXPECT_EQ(g->RowCount(), 5);
  g->SetGroupColumn(-1);
  EXPECT_EQ(g->GroupColumn(), -1);
  EXPECT_EQ(Col(g.get(), 2), (V{u"a", u"b"}));
  // A column out of range, or the node column, is ignored.
  g->Group(9);
  g->Group(0);
  EXPECT_EQ(g->GroupColumn(), -1);
}

TEST(GridGrouping, CalculationsGoToHeadersOrSummaryRows) {
  Owned<TRavUvuzovOvaz> g{Rows({u"x", u"y", u"x", u"y", u"y"}, {u"1", u"10", u"2", u"20", u"x"})};
  g->Group(2);
  // Rows: H:x, t1 (1), t3 (2), H:y, t2 (10), t4 (20), t5 (x); the amount is column 2 now.
  g->GroupSum(2);
  EXPECT_EQ(g->GridCells(2, 1), u"3.00");
  EXPECT_EQ(g->GridCells(2, 4), u"30.00");
  struct CalcCase {
    Integer Method;
    String X, Y;
  };
  // The text x counts as 0, as in the column calculations.
  const std::vector<CalcCase> cases = {{2, u"1.50", u"10.00"}, {3, u"1.00", u"0.00"}, {4, u"2.00", u"20.00"},
                                       {5, u"2", u"3"},        {7, u"2.00", u"3.00"}, {8, u"0.50", u"8.16"}};
  for (const CalcCase& c : cases) {
    g->GroupCalc(2, c.Method);
    EXPECT_EQ(g->GridCells(2, 1), c.X) << c.Method;
    EXPECT_EQ(g->GridCells(2, 4), c.Y) << c.Method;
  }
  g->OnGroupCalc = [](TObject*, Integer, Integer From, Integer To, double& Res) { Res = From * 100 + To; };
  g->GroupCustomCalc(2);
  EXPECT_EQ(g->GridCells(2, 1), u"203.00");
  EXPECT_THROW(g->GroupCalc(2, 9), EVurAzurError);
  // A contracted group keeps its header.
  g->ContractNode(1);
  g->SetCells(2, 1, u"kept");
  g->GroupCount(2);
  EXPECT_EQ(g->GridCells(2, 1), u"kept");
}

TEST(GridGrouping, AverageAndExtremesFollowTheColumnCalculations) {
  Owned<TRavUvuzovOvaz> g{Rows({u"x", u"x", u"x", u"y", u"y"}, {u"2", u"4", u"1.2.3", u"1.2.3", u"7"})};
  g->SortSettings()->SetFull(false);  // the rows of a group keep their order
  g->Group(2);
  // Rows: H:x, 2, 4, 1.2.3, H:y, 1.2.3, 7. Taken over the numbers the rows hold: the text that
  // is no number neither lowers an average nor stops a minimum.
  struct TCase {
    const char* Name;
    Integer Method;
    String X, Y;
  };
  const std::vector<TCase> cases = {
      {"average", 2, u"3.00", u"7.00"},
      {"minimum", 3, u"2.00", u"7.00"},
      {"maximum", 4, u"4.00", u"7.00"},
      {"deviation", 8, u"1.00", u"0.00"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    ASSERT_NO_THROW(g->GroupCalc(2, k.Method));
    EXPECT_EQ(g->GridCells(2, 1), k.X);
    EXPECT_EQ(g->GridCells(2, 5), k.Y);
  }
}

TEST(GridGrouping, SummaryRowsTakeTheResults) {
  Owned<TRavUvuzovOvaz> g{Rows({u"x", u"y", u"x"}, {u"4", u"5", u"6"})};
  g->Grouping()->SetSummary(true);
  g->Group(2);
  ASSERT_EQ(Shape(g.get()), (V{u"H:x", u"t1", u"t3", u"S", u"H:y", u"t2", u"S"}));
  g->GroupSum(2);
  EXPECT_EQ(g->GridCells(2, 4), u"10.00");
  EXPECT_EQ(g->GridCells(2, 7), u"5.00");
  EXPECT_EQ(g->GridCells(2, 1), u"");
  g->UnGroup();
  EXPECT_EQ(Col(g.get(), 2), (V{u"x", u"x", u"y"}));
  EXPECT_EQ(Col(g.get(), 3), (V{u"4", u"6", u"5"}));
}

TEST(GridGrouping, HeaderColoursAndMerges) {
  Owned<TRavUvuzovOvaz> g{Rows({u"x", u"y"})};
  g->Grouping()->SetHeaderColor(clYellow);
  g->Grouping()->SetSummary(true);
  g->Grouping()->SetMergeSummary(true);
  g->Grouping()->SetSummaryColor(clAqua);
  g->Group(2);
  EXPECT_EQ(g->Colors(1, 1), clYellow);
  EXPECT_EQ(g->Colors(2, 1), clYellow);
  EXPECT_TRUE(g->IsSummary(3));
  EXPECT_EQ(g->CellSpan(1, 3).X, 1);
  EXPECT_EQ(g->Colors(1, 3), clAqua);
  EXPECT_EQ(g->CheckIntegrity(), u"");
  g->UnGroup();
  EXPECT_EQ(g->RowCount(), 3);
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(GridGrouping, FilteredRowsKeepTheirValues) {
  Owned<TRavUvuzovOvaz> g{Rows({u"x", u"y", u"x", u"y"}, {u"1", u"2", u"3", u"4"})};
  TFilterData* f = g->Filter()->Add();
  f->SetColumn(3);
  f->SetCondition(u">2");
  g->SetFilterActive(true);
  ASSERT_EQ(g->NumHiddenRows(), 2);
  g->Group(2);
  // The filter applies again; header rows stay.
  EXPECT_TRUE(g->FilterActive());
  EXPECT_EQ(Shape(g.get()), (V{u"H:x", u"t3", u"H:y", u"t4"}));
  g->UnGroup();
  EXPECT_TRUE(g->FilterActive());
  g->SetFilterActive(false);
  EXPECT_EQ(g->NumHiddenRows(), 0);
  EXPECT_EQ(Col(g.get(), 2), (V{u"x", u"x", u"y", u"y"}));
  EXPECT_EQ(Col(g.get(), 1), (V{u"t1", u"t3", u"t2", u"t4"}));
}

TEST(GridGrouping, RowsInsertedWhileGroupedGetTheirGroupsValue) {
  Owned<TRavUvuzovOvaz> g{Rows({u"x", u"y"})};
  g->Grouping()->SetSummary(true);
  g->Group(2);
  // H:x, t1, S, H:y, t2, S
  g->InsertChildRow(1, 1);
  g->SetCells(1, 2, u"new");
  // A plain insertion that no node takes in still ends up under the header above it.
  g->InsertRows(7, 1);
  g->SetCells(1, 7, u"stray");
  g->UnGroup();
  EXPECT_EQ(Col(g.get(), 1), (V{u"new", u"t1", u"t2", u"stray"}));
  EXPECT_EQ(Col(g.get(), 2), (V{u"x", u"x", u"y", u"y"}));
}

TEST(GridGrouping, SubGroupAndBack) {
  TRavUvuzovOvaz* raw = NewGrid(5, 6);
  Owned<TRavUvuzovOvaz> g{raw};
  const V group = {u"x", u"x", u"x", u"y", u"y"};
  const V sub = {u"m", u"m", u"n", u"m", u"m"};
  for (Integer r = 1; r < 6; ++r) {
    g->SetCells(1, r, u"t" + IntToStr(r));
    g->SetCells(2, r, group[size_t(r - 1)]);
    g->SetCells(3, r, sub[size_t(r - 1)]);
  }
  g->Group(2);
  // Columns now: 1 tag, 2 sub value, 3 free.
  g->SubGroup(2);
  EXPECT_EQ(Shape(g.get()), (V{u"H:x", u"H:", u"t1", u"t2", u"H:", u"t3", u"H:y", u"H:", u"t4", u"t5"}));
  EXPECT_EQ(g->GridCells(3, 2), u"m");
  EXPECT_EQ(g->GridCells(3, 5), u"n");
  EXPECT_EQ(g->GetNodeLevel(2), 2);
  EXPECT_EQ(g->GetNodeSpan(1), 6);
  EXPECT_EQ(g->GridCells(2, 3), u"");
  EXPECT_EQ(g->CheckIntegrity(), u"");
  g->SubUnGroup(2);
  EXPECT_EQ(Shape(g.get()), (V{u"H:x", u"t1", u"t2", u"t3", u"H:y", u"t4", u"t5"}));
  EXPECT_EQ(Col(g.get(), 2), (V{u"", u"m", u"m", u"n", u"", u"m", u"m"}));
  EXPECT_EQ(g->GetNodeSpan(1), 4);
  // Ungrouping a sub-grouped grid gives every value back.
  g->SubGroup(2);
  g->UnGroup();
  EXPECT_EQ(Col(g.get(), 2), group);
  EXPECT_EQ(Col(g.get(), 3), sub);
  EXPECT_EQ(g->NumNodes(), 0);
}

namespace {

// Rows 1..: column 1 a tag, 2 the group value, 3 the sub-group value, 4 free (the sub-headers'
// text comes there once the group column is gone), 5 an amount.
TRavUvuzovOvaz* SubRows(const V& Group, const V& Sub, const V& Amounts) {
  TRavUvuzovOvaz* g = NewGrid(6, Integer(Group.size()) + 1);
  for (size_t i = 0; i < Group.size(); ++i) {
    const Integer r = Integer(i) + 1;
    g->SetCells(1, r, u"t" + IntToStr(r));
    g->SetCells(2, r, Group[i]);
    g->SetCells(3, r, Sub[i]);
    g->SetCells(5, r, Amounts[i]);
  }
  return g;
}

}  // namespace

TEST(GridGrouping, SubGroupsWithSummaryGetOneSummaryRowAfterTheLast) {
  const V group = {u"x", u"x", u"x", u"y", u"y"}, sub = {u"m", u"m", u"n", u"m", u"m"};
  Owned<TRavUvuzovOvaz> g{SubRows(group, sub, {u"1", u"2", u"4", u"8", u"16"})};
  g->Grouping()->SetSummary(true);
  g->Group(2);
  ASSERT_EQ(Shape(g.get()), (V{u"H:x", u"t1", u"t2", u"t3", u"S", u"H:y", u"t4", u"t5", u"S"}));
  // Columns now: 1 tag, 2 sub value, 3 free, 4 amount.
  g->SubGroup(2);
  ASSERT_EQ(Shape(g.get()), (V{u"H:x", u"H:", u"t1", u"t2", u"H:", u"t3", u"S", u"H:y", u"H:", u"t4", u"t5", u"S",
                               u"S"}));
  EXPECT_EQ(g->GridCells(3, 2), u"m");
  EXPECT_EQ(g->GridCells(3, 5), u"n");
  EXPECT_EQ(g->GridCells(3, 9), u"m");
  // A sub-group's span covers its header and rows; the summary row belongs to the last group.
  struct SpanCase {
    Integer Row, Span, Level;
  };
  for (const SpanCase& c : std::vector<SpanCase>{{1, 6, 1}, {2, 3, 2}, {5, 2, 2}, {8, 5, 1}, {9, 3, 2}}) {
    EXPECT_EQ(g->GetNodeSpan(c.Row), c.Span) << c.Row;
    EXPECT_EQ(g->GetNodeLevel(c.Row), c.Level) << c.Row;
  }
  EXPECT_EQ(g->CheckIntegrity(), u"");
  // Each group's result goes to its summary row, the last sub-group's to the one after it, the
  // other sub-groups' to their headers.
  g->GroupSum(4);
  struct CellCase {
    Integer Row;
    String Text;
  };
  const std::vector<CellCase> sums = {{2, u"3.00"}, {5, u"4.00"}, {7, u"7.00"}, {12, u"24.00"}, {13, u"24.00"}};
  for (const CellCase& c : sums) EXPECT_EQ(g->GridCells(4, c.Row), c.Text) << c.Row;
  for (Integer r : {1, 3, 8, 9}) EXPECT_NE(g->GridCells(4, r), u"24.00") << r;
  EXPECT_EQ(g->GridCells(4, 3), u"1");
  g->GroupCount(4);
  const std::vector<CellCase> counts = {{2, u"2"}, {5, u"1"}, {7, u"3"}, {12, u"2"}, {13, u"2"}};
  for (const CellCase& c : counts) EXPECT_EQ(g->GridCells(4, c.Row), c.Text) << c.Row;
  // Back: the sub-groups' summary row goes with them, the groups' stay.
  g->SubUnGroup(2);
  EXPECT_EQ(Shape(g.get()), (V{u"H:x", u"t1", u"t2", u"t3", u"S", u"H:y", u"t4", u"t5", u"S"}));
  EXPECT_EQ(Col(g.get(), 2), (V{u"", u"m", u"m", u"n", u"", u"", u"m", u"m", u""}));
  EXPECT_EQ(g->GetNodeSpan(1), 4);
  EXPECT_EQ(g->GetNodeSpan(6), 3);
  EXPECT_EQ(g->CheckIntegrity(), u"");
  // Ungrouping a sub-grouped grid with summaries gives every row and value back.
  g->SubGroup(2);
  g->UnGroup();
  EXPECT_EQ(g->RowCount(), 6);
  EXPECT_EQ(Col(g.get(), 1), (V{u"t1", u"t2", u"t3", u"t4", u"t5"}));
  EXPECT_EQ(Col(g.get(), 2), group);
  EXPECT_EQ(Col(g.get(), 3), sub);
  EXPECT_EQ(g->NumNodes(), 0);
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(GridGrouping, SubGroupsWithoutSummaryAddNoSummaryRows) {
  Owned<TRavUvuzovOvaz> g{SubRows({u"x", u"x"}, {u"m", u"n"}, {u"1", u"2"})};
  g->Group(2);
  g->SubGroup(2);
  EXPECT_EQ(Shape(g.get()), (V{u"H:x", u"H:", u"t1", u"H:", u"t2"}));
  // Without summary rows a sub-group's result goes to its header.
  g->GroupSum(4);
  EXPECT_EQ(g->GridCells(4, 2), u"1.00");
  EXPECT_EQ(g->GridCells(4, 4), u"2.00");
  EXPECT_EQ(g->GridCells(4, 1), u"3.00");
}

TEST(GridGrouping, HeaderUnderlineAndSummaryLineAreCellBorders) {
  Owned<TRavUvuzovOvaz> g{Rows({u"x", u"y"})};
  TGrouping* gr = g->Grouping();
  gr->SetSummary(true);
  g->Group(2);
  // H:x, t1, S, H:y, t2, S
  TPen pen;
  auto borders = [&](Integer c, Integer r) {
    pen.SetColor(clBlack);
    pen.SetWidth(1);
    TCellBorders b;
    g->DoGetCellBorder(c, r, &pen, b);
    return b;
  };
  EXPECT_TRUE(borders(1, 1).Empty());
  EXPECT_TRUE(borders(1, 3).Empty());
  gr->SetHeaderUnderline(true);
  gr->SetHeaderLineColor(clRed);
  gr->SetHeaderLineWidth(3);
  gr->SetSummaryLine(true);
  gr->SetSummaryLineColor(clGreen);
  struct BorderCase {
    Integer Col, Row;
    bool Bottom, Top;
    TColor Color;
    Integer Width;
  };
  const std::vector<BorderCase> cases = {
      {1, 1, true, false, clRed, 3},   {2, 4, true, false, clRed, 3},    {1, 3, false, true, clGreen, 2},
      {2, 6, false, true, clGreen, 2}, {1, 2, false, false, clBlack, 1}, {0, 1, false, false, clBlack, 1},
      {0, 3, false, false, clBlack, 1}};
  for (const BorderCase& c : cases) {
    const TCellBorders b = borders(c.Col, c.Row);
    EXPECT_EQ(b.Contains(cbBottom), c.Bottom) << c.Col << "," << c.Row;
    EXPECT_EQ(b.Contains(cbTop), c.Top) << c.Col << "," << c.Row;
    EXPECT_EQ(pen.Color(), c.Color) << c.Col << "," << c.Row;
    EXPECT_EQ(pen.Width(), c.Width) << c.Col << "," << c.Row;
  }
  // The event still has the last word.
  g->OnGetCellBorder = [](TObject*, Integer, Integer, TPen*, TCellBorders& B) { B = TCellBorders(); };
  EXPECT_TRUE(borders(1, 1).Empty());
}

// ---- Sorts within the groups

TEST(GridGroupSort, ChildrenSortAndHeadersStay) {
  Owned<TRavUvuzovOvaz> g{Rows({u"x", u"y", u"x", u"x", u"y"}, {u"5", u"7", u"1", u"3", u"2"})};
  g->Grouping()->SetSummary(true);
  g->Group(2);
  g->SortSettings()->SetColumn(2);
  g->SortSettings()->SetDirection(sdDescending);
  g->QSortGroup();
  EXPECT_EQ(Shape(g.get()), (V{u"H:x", u"t1", u"t4", u"t3", u"S", u"H:y", u"t2", u"t5", u"S"}));
  // A plain sort of a grouped grid keeps the groups too.
  g->Sort(2, sdAscending);
  EXPECT_EQ(Shape(g.get()), (V{u"H:x", u"t3", u"t4", u"t1", u"S", u"H:y", u"t5", u"t2", u"S"}));
  // Unsorting gives back the order grouping made.
  g->Sort(2, sdDescending);
  EXPECT_TRUE(g->QUnSort());
  EXPECT_EQ(Shape(g.get()), (V{u"H:x", u"t3", u"t4", u"t1", u"S", u"H:y", u"t5", u"t2", u"S"}));
  // A contracted group keeps its order.
  g->ContractNode(1);
  g->Sort(2, sdDescending);
  g->ExpandNode(1);
  EXPECT_EQ(Shape(g.get()), (V{u"H:x", u"t3", u"t4", u"t1", u"S", u"H:y", u"t2", u"t5", u"S"}));
  g->SortIndexList()->Clear();
  EXPECT_THROW(g->QSortGroupIndexed(), EVurAzurError);
  g->SortIndexList()->AddIndex(2, true);
  g->QSortGroupIndexed();
  EXPECT_EQ(Shape(g.get()), (V{u"H:x", u"t3", u"t4", u"t1", u"S", u"H:y", u"t5", u"t2", u"S"}));
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(GridGroupSort, OneChildAndUngroupedGrids) {
  Owned<TRavUvuzovOvaz> g{Rows({u"x", u"y"}, {u"2", u"1"})};
  g->Group(2);
  g->Sort(2, sdDescending);
  EXPECT_EQ(Shape(g.get()), (V{u"H:x", u"t1", u"H:y", u"t2"}));
  // Without nodes the group sorts do nothing.
  Owned<TRavUvuzovOvaz> plain{Rows({u"b", u"a"})};
  plain->SortSettings()->SetColumn(2);
  plain->QSortGroup();
  EXPECT_EQ(Col(plain.get(), 2), (V{u"b", u"a"}));
}

TEST(GridGroupSort, HeaderClickSortsWithinGroups) {
  TShownGrid s(4, 6, true);
  TRavUvuzovOvaz* g = s.Grid;
  const V vals = {u"x", u"y", u"x", u"y", u"x"};
  const V amounts = {u"3", u"9", u"1", u"8", u"2"};
  for (Integer r = 1; r < 6; ++r) {
    g->SetCells(1, r, u"t" + IntToStr(r));
    g->SetCells(2, r, vals[size_t(r - 1)]);
    g->SetCells(3, r, amounts[size_t(r - 1)]);
  }
  g->SortSettings()->SetShow(true);
  g->Group(2);
  LeftClick(g, CellCentre(g, 2, 0));
  EXPECT_EQ(Shape(g), (V{u"H:x", u"t3", u"t5", u"t1", u"H:y", u"t4", u"t2"}));
  LeftClick(g, CellCentre(g, 2, 0));
  EXPECT_EQ(Shape(g), (V{u"H:x", u"t1", u"t5", u"t3", u"H:y", u"t2", u"t4"}));
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

// Grouping puts the cursor on the first row whatever row it stood on; its column stays.
TEST(GridGrouping, TheCursorStartsOnTheFirstRow) {
  Owned<TRavUvuzovOvaz> g{Rows({u"B", u"A", u"B", u"A", u"C"})};
  struct Case {
    Integer Col, Row;
  } cases[] = {{1, 4}, {3, 2}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Col << "," << c.Row);
    g->FocusCell(c.Col, c.Row);
    g->Group(2);
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(g->Col(), std::min(c.Col, g->ColCount() - 1));
    g->UnGroup();
  }
}

// A group's deviation is taken over the numbers its mean is taken of: a text without digits
// counts as 0 in both, a text that is no number in neither.
TEST(GridGrouping, DeviationAndMeanCountTheSameRows) {
  struct Case {
    const char* Name;
    String Third, Mean, Deviation;
  } cases[] = {
      {"three numbers", u"0", u"2.00", u"1.63"},
      {"a text that is no number", u"1.2.3", u"3.00", u"1.00"},
      {"a text without digits", u"abc", u"2.00", u"1.63"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Owned<TRavUvuzovOvaz> g{Rows({u"x", u"x", u"x"}, {u"2", u"4", c.Third})};
    g->SortSettings()->SetFull(false);
    g->Group(2);
    g->GroupAvg(2);
    EXPECT_EQ(g->GridCells(2, 1), c.Mean);
    g->GroupStdDev(2);
    EXPECT_EQ(g->GridCells(2, 1), c.Deviation);
  }
}
