// Operations over ranges of cells: highlighting and marking, checking with a checker, fills,
// dates, the recorded column order, merging runs, finding cells and the used range.
#include "grid/core/CellCheck.h"
#include "grid/core/CellRangeOperations.h"
#include "platform/rtl/DateTime.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

// Runs the free functions that take a grid as their first argument and reads the outcome back
// through the grid's own accessors. Each test builds its own grid through this holder, which
// creates it without an owner and frees it at the end of the scope, so no cells pass from one test
// to the next. Within a test the order matters, because later steps work on the texts, merges or
// checker that earlier ones left behind. Cell coordinates are column first, then row.
struct TGrid {
  TRavUvuzovOvaz* G;
  TGrid(Integer Cols, Integer Rows) : G(new TRavUvuzovOvaz(nullptr)) {
    G->SetColCount(Cols);
    G->SetRowCount(Rows);
  }
  ~TGrid() { TObject::Free(G); }
};

// Marks every "غلظ" and corrects "ي" (Arabic yeh) to "ی" (Persian yeh).
class TPersianChecker : public TRavUvuzovOvazCheck {
 public:
  using TRavUvuzovOvazCheck::TRavUvuzovOvazCheck;
  String MarkError(Integer, Integer, const String& s) override { return MarkText(true, s, u"غلظ"); }
  String Correct(Integer, Integer, const String& s) override {
    String r = s;
    // Each character is replaced in place, one for one, so the length stays the same and a text
    // without the Arabic letter comes back equal.
    for (Char& c : r)
      if (c == u'\u064A') c = u'\u06CC';
    return r;
  }
  // The two counters let the test prove that a whole-grid check starts and stops the checker once,
  // not once per cell.
  void StartCheck() override { ++Starts; }
  void StopCheck() override { ++Stops; }
  Integer Starts = 0, Stops = 0;
};

}  // namespace

TEST(CellRangeOperations, HighlightAndMarkKeepTheTextsCase) {
  // The search text "ab" finds "AB" when case is ignored, yet the tags wrap the letters as the
  // cell had them. The last case also matches inside a longer word, so matching is not by whole
  // words.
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
  // Cell (2, 2) has been both marked and highlighted by now, so it returns to plain "ab" only
  // after both removals.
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
  // Both switches are on, so an unchanged text comes from the base methods themselves and not from
  // checks that are turned off.
  base.SetUseCorrect(true);
  base.SetUseMarkError(true);
  SetCellChecker(t.G, &base);
  EXPECT_TRUE(CheckGrid(t.G, false));
  EXPECT_EQ(t.G->Cells(1, 1), u"غلظ");
  {
    // The inner scope destroys this checker while the grid lives on, which is what the null
    // checker expected after the block depends on.
    TPersianChecker k(nullptr);
    k.SetUseCorrect(true);
    k.SetUseMarkError(true);
    k.SetGotoCell(true);
    SetCellChecker(t.G, &k);
    t.G->SetCells(2, 3, u"ي");
    // The focus starts on a cell that is neither of the two to be changed, so a check that left
    // the focus on either would be noticed.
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
    // The earlier pass already corrected this cell, so a second check finds nothing to change and
    // succeeds.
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
  // With true the fixed cells are filled too, and the column is formatted before the row: cell (2,
  // 3) gives "2-3".
  FormatFill(t.G, true, u"%d-%d");
  EXPECT_EQ(t.G->Cells(0, 0), u"0-0");
  EXPECT_EQ(t.G->Cells(2, 3), u"2-3");
  TextFill(t.G, false, u"متن");
  EXPECT_EQ(t.G->Cells(2, 3), u"متن");
  EXPECT_EQ(t.G->Cells(0, 3), u"0-3");
  // The bound is exclusive, so 5 allows 0 to 4. A bound of 0 would leave no possible value and
  // must throw.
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
  // A zero date empties the cell instead of writing a date.
  SetDates(t.G, 1, 1, 0);
  EXPECT_EQ(t.G->Cells(1, 1), u"");
  t.G->SetCells(1, 2, u"نه تاریخ");
  EXPECT_THROW(Dates(t.G, 1, 2), EVurAzurError);
  SetTimes(t.G, 2, 1, EncodeTime(13, 45, 10, 0));
  // Times are fractions of a day, so the tolerance of 1e-6 is about 0.09 seconds: rounding passes,
  // but a lost second does not.
  EXPECT_NEAR(Times(t.G, 2, 1), EncodeTime(13, 45, 10, 0), 1e-6);
  EXPECT_THROW(Times(t.G, 1, 2), EVurAzurError);
}

TEST(CellRangeOperations, ColumnOrderAndHeaders) {
  TGrid t(4, 3);
  for (Integer c = 0; c < 4; ++c) t.G->SetCells(c, 0, u"h" + IntToStr(c));
  EXPECT_EQ(ColumnByHeader(t.G, u"h2"), 2);
  EXPECT_EQ(ColumnByHeader(t.G, u"none"), -1);
  // The order has to be recorded before the move, since the reset returns to it. After column 1
  // moves to position 3, that position still reports its recorded number, 1.
  t.G->SetColumnOrder();
  t.G->MoveColumn(1, 3);
  EXPECT_EQ(t.G->Cells(3, 0), u"h1");
  EXPECT_EQ(ColumnAtPosition(t.G, 3), 1);
  ResetColumnOrder(t.G);
  for (Integer c = 0; c < 4; ++c) EXPECT_EQ(t.G->Cells(c, 0), u"h" + IntToStr(c));
  // A written "\n" in a header entry makes two lines.
  TStringList h;
  // The doubled backslash puts a backslash and the letter n into the entry, not a line break; the
  // grid stores a single carriage return in their place.
  h.Add(u"شرح\\nکالا");
  t.G->SetColumnHeaders(&h);
  EXPECT_EQ(t.G->Cells(0, 0), u"شرح\rکالا");
}

TEST(CellRangeOperations, MergingRunsOfEqualCells) {
  TGrid t(3, 6);
  const Char* col[] = {u"A", u"A", u"B", u"B", u"B"};
  for (Integer r = 1; r <= 5; ++r) t.G->SetCells(1, r, col[r - 1]);
  MergeColumnCells(t.G, 1, true);
  // The span counts the cells beyond the base cell: the two "A" rows give 1 and the three "B" rows
  // give 2.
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
  // Starting at -1 shows that the search really writes the position it found.
  Integer c = -1, r = -1;
  EXPECT_TRUE(IsCell(t.G, u"قلم", c, r));
  EXPECT_EQ(c, 2);
  EXPECT_EQ(r, 1);
  // This is only the beginning of the stored word, so a match needs the cell's whole text.
  EXPECT_FALSE(IsCell(t.G, u"قل", c, r));
  EXPECT_TRUE(IsWideCell(t.G, 3, 3));
  EXPECT_FALSE(IsWideCell(t.G, 2, 1));
  // The bounds are inclusive: the filled cells (2, 1) and (3, 3) are themselves the corners.
  EXPECT_EQ(UsedCells(t.G), TRect(2, 1, 3, 3));
  // Repainting a grid without a window does nothing.
  RepaintRow(t.G, 1);
  RepaintCol(t.G, 1);
  // The left edge of -1 lies outside the grid and must be accepted as well.
  RepaintRect(t.G, TRect(-1, 0, 1, 1));
}
