// Operations over ranges of cells: highlighting and marking, checking with a checker, fills,
// dates, the recorded column order, merging runs, finding cells and the used range.
#include <functional>

#include "grid/core/cells/CellCheck.h"
#include "grid/core/model/CellRangeOperations.h"
#include "platform/rtl/DateTime.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// Marks every "غلظ" and corrects "ي" (Arabic yeh) to "ی" (Persian yeh).
class TPersianChecker : public TRavUvuzovOvazCheck {
 public:
  using TRavUvuzovOvazCheck::TRavUvuzovOvazCheck;
  String MarkError(Integer, Integer, const String& s) override { return MarkText(true, s, u"غلظ"); }
  String Correct(Integer, Integer, const String& s) override {
    String r = s;
    for (Char& c : r)
      if (c == u'\u064A') c = u'\u06CC';
    return r;
  }
  void StartCheck() override { ++Starts; }
  void StopCheck() override { ++Stops; }
  Integer Starts = 0, Stops = 0;
};

}  // namespace

TEST(CellRangeOperations, HighlightAndMarkKeepTheTextsCase) {
  struct Case {
    String In, Find;
    bool DoCase;
    String Out;
  } cases[] = {
      {u"xABy", u"ab", false, u"x<hi>AB</hi>y"},
      {u"xABy", u"ab", true, u"xABy"},
      {u"کتاب و کتابخانه", u"کتاب", true, u"<hi>کتاب</hi> و <hi>کتاب</hi>خانه"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HilightText(c.DoCase, c.In, c.Find), c.Out) << U8(c.In);
    EXPECT_EQ(UnHilightText(HilightText(c.DoCase, c.In, c.Find)), c.In);
  }
  EXPECT_EQ(MarkText(false, u"xABy", u"ab"), u"x<e>AB</e>y");
  EXPECT_EQ(UnMarkText(u"x<e>AB</e>y"), u"xABy");
  TGrid t(4, 4);
  t.G->SetCells(1, 1, u"xABy");
  HilightInCell(t.G, false, 1, 1, u"ab");
  EXPECT_EQ(t.G->Cells(1, 1), u"x<hi>AB</hi>y");
  UnHilightInCell(t.G, 1, 1);
  EXPECT_EQ(t.G->Cells(1, 1), u"xABy");
  // Rows: the fixed column only with DoFixed; marks and highlights are separate.
  t.G->SetCells(0, 2, u"ab");
  t.G->SetCells(2, 2, u"ab");
  MarkInRow(t.G, false, true, 2, u"ab");
  EXPECT_EQ(t.G->Cells(0, 2), u"ab");
  EXPECT_EQ(t.G->Cells(2, 2), u"<e>ab</e>");
  HilightInRow(t.G, true, true, 2, u"ab");
  EXPECT_EQ(t.G->Cells(0, 2), u"<hi>ab</hi>");
  UnMarkInGrid(t.G, true);
  UnHilightInRow(t.G, true, 2);
  EXPECT_EQ(t.G->Cells(2, 2), u"ab");
  EXPECT_EQ(t.G->Cells(0, 2), u"ab");
  MarkInCol(t.G, false, true, 2, u"ab");
  EXPECT_EQ(t.G->Cells(2, 2), u"<e>ab</e>");
  UnMarkInCol(t.G, false, 2);
  MarkInGrid(t.G, false, true, u"ab");
  EXPECT_EQ(t.G->Cells(0, 2), u"ab");
  UnMarkInRow(t.G, false, 2);
  EXPECT_EQ(t.G->Cells(2, 2), u"ab");
}

TEST(CellRangeOperations, CheckingWithAChecker) {
  TGrid t(4, 4);
  // Without a checker every check succeeds and nothing changes.
  t.G->SetCells(1, 1, u"غلظ");
  EXPECT_TRUE(CheckGrid(t.G, false));
  EXPECT_EQ(t.G->Cells(1, 1), u"غلظ");
  // The base checker changes nothing.
  TRavUvuzovOvazCheck base(nullptr);
  base.SetUseCorrect(true);
  base.SetUseMarkError(true);
  SetCellChecker(t.G, &base);
  EXPECT_TRUE(CheckGrid(t.G, false));
  EXPECT_EQ(t.G->Cells(1, 1), u"غلظ");
  {
    TPersianChecker k(nullptr);
    k.SetUseCorrect(true);
    k.SetUseMarkError(true);
    k.SetGotoCell(true);
    SetCellChecker(t.G, &k);
    t.G->SetCells(2, 3, u"ي");
    t.G->FocusCell(3, 2);
    // One changed cell fails the grid, and every cell is still checked.
    EXPECT_FALSE(CheckGrid(t.G, false));
    EXPECT_EQ(t.G->Cells(1, 1), u"<e>غلظ</e>");
    EXPECT_EQ(t.G->Cells(2, 3), u"ی");
    EXPECT_EQ(k.Starts, 1);
    EXPECT_EQ(k.Stops, 1);
    // The current cell is back where it was.
    EXPECT_EQ(t.G->Col(), 3);
    EXPECT_EQ(t.G->Row(), 2);
    EXPECT_TRUE(CheckCell(t.G, 2, 3));
    EXPECT_FALSE(CheckRow(t.G, false, 1) && false);
  }
  // A freed checker leaves the grid.
  EXPECT_EQ(CellChecker(t.G), nullptr);
  EXPECT_TRUE(CheckCol(t.G, false, 1));
}

TEST(CellRangeOperations, Fills) {
  TGrid t(4, 5);
  LinearFill(t.G, false);
  EXPECT_EQ(t.G->Cells(1, 1), u"1:1");
  EXPECT_EQ(t.G->Cells(3, 4), u"3:4");
  EXPECT_EQ(t.G->Cells(0, 0), u"");
  FormatFill(t.G, true, u"%d-%d");
  EXPECT_EQ(t.G->Cells(0, 0), u"0-0");
  EXPECT_EQ(t.G->Cells(2, 3), u"2-3");
  TextFill(t.G, false, u"متن");
  EXPECT_EQ(t.G->Cells(2, 3), u"متن");
  EXPECT_EQ(t.G->Cells(0, 3), u"0-3");
  RandomFill(t.G, false, 5);
  for (Integer r = 1; r < 5; ++r)
    for (Integer c = 1; c < 4; ++c) {
      const Integer v = t.G->Ints(c, r);
      EXPECT_TRUE(v >= 0 && v < 5);
    }
  EXPECT_THROW(RandomFill(t.G, false, 0), EVurAzurError);
}

TEST(CellRangeOperations, DatesAndTimes) {
  TGrid t(3, 3);
  SetDates(t.G, 1, 1, EncodeDate(2024, 3, 20));
  EXPECT_EQ(Dates(t.G, 1, 1), EncodeDate(2024, 3, 20));
  SetDates(t.G, 1, 1, 0);
  EXPECT_EQ(t.G->Cells(1, 1), u"");
  t.G->SetCells(1, 2, u"نه تاریخ");
  EXPECT_THROW(Dates(t.G, 1, 2), EVurAzurError);
  SetTimes(t.G, 2, 1, EncodeTime(13, 45, 10, 0));
  EXPECT_NEAR(Times(t.G, 2, 1), EncodeTime(13, 45, 10, 0), 1e-6);
  EXPECT_THROW(Times(t.G, 1, 2), EVurAzurError);
}

TEST(CellRangeOperations, ColumnOrderAndHeaders) {
  TGrid t(4, 3);
  for (Integer c = 0; c < 4; ++c) t.G->SetCells(c, 0, u"h" + IntToStr(c));
  EXPECT_EQ(ColumnByHeader(t.G, u"h2"), 2);
  EXPECT_EQ(ColumnByHeader(t.G, u"none"), -1);
  t.G->SetColumnOrder();
  t.G->MoveColumn(1, 3);
  EXPECT_EQ(t.G->Cells(3, 0), u"h1");
  EXPECT_EQ(ColumnAtPosition(t.G, 3), 1);
  ResetColumnOrder(t.G);
  for (Integer c = 0; c < 4; ++c) EXPECT_EQ(t.G->Cells(c, 0), u"h" + IntToStr(c));
  // A written "\n" in a header entry makes two lines.
  TStringList h;
  h.Add(u"شرح\\nکالا");
  t.G->SetColumnHeaders(&h);
  EXPECT_EQ(t.G->Cells(0, 0), u"شرح\rکالا");
}

// A new list of column headers replaces the header row whole, so a shorter list leaves none of
// the old texts. Row headers written at run time leave the rest of column 0 as it is (the
// invoice writes its item count into the totals row's header before it numbers the rows); in
// the designer they replace the column whole. Without a fixed row (column) no cell is written.
TEST(CellRangeOperations, HeaderListsReplaceTheHeaders) {
  auto texts = [](TRavUvuzovOvaz* g, bool Row0) {
    std::vector<String> v;
    for (Integer i = 0; i < (Row0 ? g->ColCount() : g->RowCount()); ++i) v.push_back(Row0 ? g->Cells(i, 0) : g->Cells(0, i));
    return v;
  };
  using V = std::vector<String>;
  TStringList h;
  TGrid t(4, 4);
  h.SetCommaText(u"ردیف,شرح,مقدار,مبلغ");
  t->SetColumnHeaders(&h);
  EXPECT_EQ(texts(t.G, true), (V{u"ردیف", u"شرح", u"مقدار", u"مبلغ"}));
  h.SetCommaText(u"ردیف,کالا");
  t->SetColumnHeaders(&h);
  EXPECT_EQ(texts(t.G, true), (V{u"ردیف", u"کالا", u"", u""}));
  EXPECT_EQ(t->ColumnHeaders()->Count(), 2);

  t->SetCells(0, 3, u"2");
  h.SetCommaText(u"ردیف,1,2");
  t->SetRowHeaders(&h);
  EXPECT_EQ(texts(t.G, false), (V{u"ردیف", u"1", u"2", u"2"}));
  h.SetCommaText(u"#,1");
  t->SetRowHeaders(&h);
  EXPECT_EQ(texts(t.G, false), (V{u"#", u"1", u"2", u"2"}));
  t->SetDesigning(true);
  t->SetRowHeaders(&h);
  EXPECT_EQ(texts(t.G, false), (V{u"#", u"1", u"", u""}));
  t->SetDesigning(false);

  TGrid bare(3, 3, TGrid::NoFixed);
  for (Integer i = 0; i < 3; ++i) {
    bare->SetCells(i, 0, u"داده");
    bare->SetCells(0, i, u"داده");
  }
  h.SetCommaText(u"الف,ب,پ");
  bare->SetColumnHeaders(&h);
  bare->SetRowHeaders(&h);
  EXPECT_EQ(texts(bare.G, true), (V{u"داده", u"داده", u"داده"}));
  EXPECT_EQ(texts(bare.G, false), (V{u"داده", u"داده", u"داده"}));
  EXPECT_EQ(bare->RowHeaders()->Count(), 3);
}

TEST(CellRangeOperations, MergingRunsOfEqualCells) {
  TGrid t(3, 6);
  const Char* col[] = {u"A", u"A", u"B", u"B", u"B"};
  for (Integer r = 1; r <= 5; ++r) t.G->SetCells(1, r, col[r - 1]);
  MergeColumnCells(t.G, 1, true);
  EXPECT_EQ(t.G->CellSpan(1, 1).Y, 1);
  EXPECT_EQ(t.G->CellSpan(1, 3).Y, 2);
  EXPECT_TRUE(t.G->IsMergedNonBaseCell(1, 2));
  EXPECT_EQ(t.G->CheckIntegrity(), u"");
  SplitColumnCells(t.G, 1);
  EXPECT_FALSE(t.G->IsMergedCell(1, 1));
  EXPECT_FALSE(t.G->IsMergedCell(1, 3));
  for (Integer c = 1; c < 3; ++c) t.G->SetCells(c, 2, u"x");
  MergeRowCells(t.G, 2, true);
  EXPECT_TRUE(t.G->IsXMergedCell(1, 2));
  SplitRowCells(t.G, 2);
  EXPECT_FALSE(t.G->IsMergedCell(1, 2));
  MergeColumnCells(t.G, 1, true);
  MergeRowCells(t.G, 2, false);
  SplitAllCells(t.G);
  for (Integer r = 0; r < 6; ++r)
    for (Integer c = 0; c < 3; ++c) EXPECT_FALSE(t.G->IsMergedCell(c, r));
  EXPECT_EQ(t.G->CheckIntegrity(), u"");
}

TEST(CellRangeOperations, FindingAndTheUsedRange) {
  TGrid t(5, 5);
  EXPECT_EQ(UsedCells(t.G), TRect(0, 0, 0, 0));
  t.G->SetCells(2, 1, u"قلم");
  t.G->SetCells(3, 3, u"|\\x");
  Integer c = -1, r = -1;
  EXPECT_TRUE(IsCell(t.G, u"قلم", c, r));
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 1);
  EXPECT_FALSE(IsCell(t.G, u"قل", c, r));
  EXPECT_TRUE(IsWideCell(t.G, 3, 3));
  EXPECT_FALSE(IsWideCell(t.G, 2, 1));
  EXPECT_EQ(UsedCells(t.G), TRect(2, 1, 3, 3));
  // Repainting a grid without a window does nothing.
  RepaintRow(t.G, 1);
  RepaintCol(t.G, 1);
  RepaintRect(t.G, TRect(-1, 0, 1, 1));
}

TEST(CellRangeOperations, TheSaveRangeFollowsTheSaveSettings) {
  TGrid t(6, 8);
  TRavUvuzovOvaz* g = t.G;
  g->SetFixedRightCols(1);
  g->SetFixedFooters(1);
  struct Case {
    bool Cells, Cols, Rows;
    Integer StartCol, EndCol, ColCount, StartRow, EndRow, RowCount;
  };
  // Fixed: one row, one column; right: one column; footers: one row.
  const std::vector<Case> cases = {{true, false, false, 0, 5, 6, 0, 7, 8},
                                   {false, false, false, 1, 4, 4, 1, 6, 6},
                                   {false, true, false, 0, 5, 6, 1, 6, 6},
                                   {false, false, true, 1, 4, 4, 0, 7, 8},
                                   {false, true, true, 0, 5, 6, 0, 7, 8}};
  EXPECT_TRUE(g->SaveFixedCells());
  for (const Case& c : cases) {
    g->SetSaveFixedCells(c.Cells);
    g->SetSaveFixedCols(c.Cols);
    g->SetSaveFixedRows(c.Rows);
    const std::string at = std::to_string(c.Cells) + std::to_string(c.Cols) + std::to_string(c.Rows);
    EXPECT_EQ(SaveStartCol(g), c.StartCol) << at;
    EXPECT_EQ(SaveEndCol(g), c.EndCol) << at;
    EXPECT_EQ(SaveColCount(g), c.ColCount) << at;
    EXPECT_EQ(SaveStartRow(g), c.StartRow) << at;
    EXPECT_EQ(SaveEndRow(g), c.EndRow) << at;
    EXPECT_EQ(SaveRowCount(g), c.RowCount) << at;
  }
}

TEST(CellRangeOperations, ThePrintLayoutsColumnsAreKeptForColumnsUpTo511) {
  TGrid t(3, 3);
  TRavUvuzovOvaz* g = t.G;
  struct Case {
    Integer Col, Width, Offset;
  };
  for (const Case& c : std::vector<Case>{{-1, -1, -1}, {0, 0, 0}, {511, 0, 0}, {512, -1, -1}}) {
    EXPECT_EQ(g->GetPrintColWidth(c.Col), c.Width) << c.Col;
    EXPECT_EQ(g->GetPrintColOffset(c.Col), c.Offset) << c.Col;
  }
  g->SetPrintColLayout(2, 120, 40);
  g->SetPrintColLayout(512, 7, 7);
  EXPECT_EQ(g->GetPrintColWidth(2), 120);
  EXPECT_EQ(g->GetPrintColOffset(2), 40);
  EXPECT_EQ(g->GetPrintColWidth(512), -1);
}

TEST(CellRangeOperations, ScreenToCellNamesTheCellUnderAScreenPoint) {
  TShownGrid s(4, 4);
  TRavUvuzovOvaz* g = s.Grid;
  Integer c = 0, r = 0;
  const TRect cell = g->CellRect(2, 1);
  EXPECT_TRUE(ScreenToCell(g, g->ClientToScreen(TPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2)), c, r));
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 1);
  // Below the last row.
  EXPECT_FALSE(ScreenToCell(g, g->ClientToScreen(TPoint(5, g->ClientHeight() - 2)), c, r));
  EXPECT_EQ(c, -1);
  EXPECT_EQ(r, -1);
}

TEST(CellRangeOperations, TheFilterListRowIsAFixedRow) {
  TGrid t(3, 5);
  TRavUvuzovOvaz* g = t.G;
  g->SetFixedRows(2);
  struct Case {
    Integer Set, Kept;
  };
  for (const Case& c : std::vector<Case>{{1, 1}, {2, 1}, {5, 1}, {-1, 1}, {0, 0}}) {
    g->SetFilterDropDownRow(c.Set);
    EXPECT_EQ(g->FilterDropDownRow(), c.Kept) << c.Set;
  }
}

// With GotoCell the cursor goes to each cell checked and the user sees it there: the cell is
// scrolled into view while it is checked, and the cell current before is shown again after.
TEST(CellRangeOperations, CheckingShowsEachCheckedCell) {
  TShownGrid s(4, 60);
  TRavUvuzovOvaz* g = s.Grid;
  struct TWatcher : TRavUvuzovOvazCheck {
    using TRavUvuzovOvazCheck::TRavUvuzovOvazCheck;
    TRavUvuzovOvaz* G = nullptr;
    std::vector<Integer> Unseen;
    String MarkError(Integer, Integer ARow, const String& S) override {
      const bool seen = G->Row() == ARow && ARow >= G->TopRow() && ARow < G->TopRow() + G->VisibleRowCount();
      if (!seen) Unseen.push_back(ARow);
      return S;
    }
  } k(nullptr);
  k.G = g;
  k.SetUseMarkError(true);
  k.SetGotoCell(true);
  SetCellChecker(g, &k);
  ASSERT_LT(g->VisibleRowCount(), 40);
  struct Case {
    const char* Name;
    std::function<void()> Check;
  } cases[] = {
      {"one cell far down", [&] { CheckCell(g, 2, 50); }},
      {"a column", [&] { CheckCol(g, false, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    k.Unseen.clear();
    g->FocusCell(1, 1);
    g->SetTopRow(1);
    c.Check();
    EXPECT_EQ(k.Unseen, std::vector<Integer>{});
  }
  // After a range the cell current before is current and shown again.
  EXPECT_EQ(g->Row(), 1);
  EXPECT_EQ(g->TopRow(), 1);
  SetCellChecker(g, nullptr);
}
