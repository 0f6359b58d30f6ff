// Hidden rows at the edges: hiding every row a grid shows, and the texts of hidden rows read by
// their real index where the display texts add something of the row's own (the group count).
#include <functional>

#include "platform/classes/FormText.h"
#include "tests/grid/core/GridTestSupport.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

// Hiding every shown row leaves the last of them in the grid: no empty row that belongs to
// nothing, the cursor on that row, typing goes into it, and showing the rows again gives back
// exactly the rows there were.
TEST(HiddenRowEdges, HidingEveryRowLeavesTheLastOfThemShown) {
  struct TCase {
    const char* Name;
    Integer From, To;     // HideRows(From, To) after Before
    Integer Before;       // a real row hidden first, or -1
    bool Ex;              // through HideRowsEx
    Integer KeptReal;     // the real row left shown
  };
  const TCase cases[] = {
      {"all rows", 0, 4, -1, false, 4},
      {"a range past the last row", 0, 40, -1, false, 4},
      {"the rest after the header was hidden", 1, 4, 0, false, 4},
      {"all but one hidden before, then that one", 3, 3, -2, false, 3},
      {"through HideRowsEx", 0, 4, -1, true, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* form = nullptr;
    TRavUvuzovOvaz* g = EditingGridOnForm(form, 4, 5);
    g->SetCells(1, 0, u"head");
    Tag(g);
    ShowAndActivate(form);
    g->SetFocus();
    if (c.Before >= 0) g->HideRow(c.Before);
    if (c.Before == -2) g->HideRows(0, 2), g->HideRow(4);
    if (c.Ex) g->HideRowsEx(c.From, c.To);
    else g->HideRows(c.From, c.To);
    EXPECT_EQ(g->RowCount(), 1);
    EXPECT_EQ(g->TotalRowCount(), 5);
    EXPECT_EQ(g->NumHiddenRows(), 4);
    EXPECT_EQ(g->DisplayToRealRow(0), c.KeptReal);
    EXPECT_FALSE(g->IsHiddenRow(c.KeptReal));
    EXPECT_EQ(g->Row(), 0);
    const String kept = c.KeptReal == 0 ? u"head" : u"r" + IntToStr(c.KeptReal);
    EXPECT_EQ(U8(g->Cells(1, 0)), U8(kept));
    // Typed into the one row shown: it lands in that real row.
    g->SetCol(1);
    TypeText(u"x");
    PressKey(VK_RETURN);
    EXPECT_EQ(U8(g->AllCells(1, c.KeptReal)), "x");
    g->UnHideRowsAll();
    EXPECT_EQ(g->RowCount(), 5);
    EXPECT_EQ(g->TotalRowCount(), 5);
    std::vector<String> expected{u"head", u"r1", u"r2", u"r3", u"r4"};
    expected[size_t(c.KeptReal)] = u"x";
    EXPECT_EQ(Column(g, 1), expected);
    EXPECT_EQ(U8(g->CheckIntegrity()), "");
    TObject::Free(form);
  }
}

// Hiding every row below the header leaves the header a header: the fixed row count stays,
// typing never goes into it, and once the rows are shown again the cursor is on a row of the
// data, not on the header.
TEST(HiddenRowEdges, HidingEveryRowBelowTheHeaderKeepsTheHeader) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<Integer, Integer>> Hide;  // HideRows calls, in this order
    bool HeaderKept;                                // the header is not among the rows hidden
  };
  const TCase cases[] = {
      {"one by one", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, true},
      {"from the last up", {{4, 4}, {3, 3}, {2, 2}, {1, 1}}, true},
      {"in one call", {{1, 4}}, true},
      {"the header with them", {{0, 4}}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TForm* form = nullptr;
    TRavUvuzovOvaz* g = EditingGridOnForm(form, 4, 5);
    g->SetCells(1, 0, u"head");
    Tag(g);
    ShowAndActivate(form);
    g->SetFocus();
    g->GotoCell(1, 3);
    for (const auto& h : c.Hide) g->HideRows(h.first, h.second);
    EXPECT_EQ(g->RowCount(), 1);
    if (c.HeaderKept) {
      EXPECT_EQ(g->FixedRows(), 1);
      EXPECT_EQ(g->Cells(1, 0), u"head");
      TypeText(u"x");
      PressKey(VK_RETURN);
      EXPECT_EQ(U8(g->Cells(1, 0)), "head");
    }
    g->UnHideRowsAll();
    EXPECT_EQ(g->RowCount(), 5);
    EXPECT_EQ(g->FixedRows(), 1);
    EXPECT_GE(g->Row(), 1);
    EXPECT_EQ(Column(g, 1), (std::vector<String>{u"head", u"r1", u"r2", u"r3", u"r4"}));
    // The header is no cell of the data: Up from the first row stays there.
    g->SetFocus();
    g->GotoCell(1, 1);
    PressKey(VK_UP);
    EXPECT_EQ(g->Row(), 1);
    EXPECT_EQ(U8(g->CheckIntegrity()), "");
    TObject::Free(form);
  }
}

// A hidden row's text read through AllCells shows its own group count: a hidden group header
// its own group's, a hidden data row none, whatever shown row now has its number.
TEST(HiddenRowEdges, AHiddenRowShowsItsOwnGroupCount) {
  struct TCase {
    const char* Name;
    std::vector<Integer> Hide;  // real rows hidden, in this order
    Integer Read;               // real row read
    const char16_t* Expected;
  };
  // Grouped: 1 header A, 2 a1; 3 header B, 4 b1, 5 b2; 6 header C, 7 c1, 8 c2, 9 c3.
  const TCase cases[] = {
      {"shown header", {}, 3, u"B (2)"},
      {"hidden header", {3}, 3, u"B (2)"},
      {"hidden header, the one before hidden too", {1, 3}, 3, u"B (2)"},
      {"hidden last header", {6}, 6, u"C (3)"},
      {"hidden data row before a header", {2}, 2, u"a1"},
      {"hidden data row, two headers hidden", {5, 6}, 5, u"b2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto g = std::make_unique<TRavUvuzovOvaz>(nullptr);
    g->SetColCount(4);
    g->SetRowCount(7);
    const char16_t* groups[] = {u"C", u"B", u"A", u"C", u"B", u"C"};
    const char16_t* texts[] = {u"c1", u"b1", u"a1", u"c2", u"b2", u"c3"};
    for (Integer r = 1; r <= 6; ++r) {
      g->SetCells(1, r, texts[r - 1]);
      g->SetCells(2, r, groups[r - 1]);
    }
    g->Grouping()->SetShowGroupCount(true);
    g->Group(2);
    ASSERT_EQ(g->RowCount(), 10);
    ASSERT_EQ(U8(g->Cells(1, 3)), "B (2)");
    for (Integer r : c.Hide) g->HideRow(r);
    EXPECT_EQ(U8(g->AllCells(1, c.Read)), U8(c.Expected));
  }
}

// Hiding every row below the header, or a filter, keeps the header fixed for the while only: the
// user's own FixedRowAlways is what is read meanwhile and what holds once rows show again, so
// Delete on the one data row clears it and no fixed row is forced on the grid.
TEST(HiddenRowEdges, HeaderKeptWhileRowsAreGoneGivesBackFixedRowAlways) {
  auto filterOn = [](TRavUvuzovOvaz* g, const char16_t* cond) {
    TFilterData* f = g->Filter()->Add();
    f->SetColumn(1);
    f->SetCondition(cond);
    g->SetFilterActive(true);
  };
  struct TCase {
    const char* Name;
    bool Own;  // the user's FixedRowAlways
    std::function<void(TRavUvuzovOvaz*)> Hide, Show;
  };
  const TCase cases[] = {
      {"hide all, show all", false, [](TRavUvuzovOvaz* g) { g->HideRows(1, 1); },
       [](TRavUvuzovOvaz* g) { g->UnHideRowsAll(); }},
      {"hide all, show the range", false, [](TRavUvuzovOvaz* g) { g->HideRows(1, 1); },
       [](TRavUvuzovOvaz* g) { g->UnHideRows(1, 1); }},
      {"hide all, user's value on", true, [](TRavUvuzovOvaz* g) { g->HideRows(1, 1); },
       [](TRavUvuzovOvaz* g) { g->UnHideRowsAll(); }},
      {"filter no row passes, off", false, [&](TRavUvuzovOvaz* g) { filterOn(g, u"zz*"); },
       [](TRavUvuzovOvaz* g) { g->SetFilterActive(false); }},
      {"filter the row passes, off", false, [&](TRavUvuzovOvaz* g) { filterOn(g, u"a*"); },
       [](TRavUvuzovOvaz* g) { g->SetFilterActive(false); }},
      {"filter, all removed", false, [&](TRavUvuzovOvaz* g) { filterOn(g, u"zz*"); },
       [](TRavUvuzovOvaz* g) { g->RemoveAllFilters(); }},
      {"filter, last removed", false, [&](TRavUvuzovOvaz* g) { filterOn(g, u"zz*"); },
       [](TRavUvuzovOvaz* g) { g->RemoveLastFilter(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TShownGrid s(3, 2);
    TRavUvuzovOvaz* g = s.Grid;
    g->Navigation()->SetAllowDeleteRow(true);
    g->SetCells(1, 0, u"head");
    g->SetCells(1, 1, u"ab");
    g->SetFixedRowAlways(c.Own);
    c.Hide(g);
    EXPECT_EQ(g->FixedRows(), 1);
    EXPECT_EQ(g->FixedRowAlways(), c.Own);
    c.Show(g);
    ASSERT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->FixedRowAlways(), c.Own);
    if (c.Own) continue;
    g->GotoCell(1, 1);
    s.Focus();
    PressKeys(VK_DELETE);
    {
      EXPECT_EQ(g->RowCount(), 2);
      EXPECT_EQ(U8(g->Cells(1, 1)), "");
      g->SetFixedRows(0);
      EXPECT_EQ(g->FixedRows(), 0);
    }
  }
}

// Two header rows with every row below them gone, hidden or filtered out: both stay headers,
// painted as such and never typed into, and come back as they were with the rows.
TEST(HiddenRowEdges, TwoHeaderRowsStayFixedWhileEveryRowBelowIsGone) {
  auto filterOn = [](TRavUvuzovOvaz* g, const char16_t* cond) {
    TFilterData* f = g->Filter()->Add();
    f->SetColumn(1);
    f->SetCondition(cond);
    g->SetFilterActive(true);
  };
  struct TCase {
    const char* Name;
    bool Own;  // the user's FixedRowAlways
    std::function<void(TRavUvuzovOvaz*)> Hide, Show;
  };
  const TCase cases[] = {
      {"hidden in one call", false, [](TRavUvuzovOvaz* g) { g->HideRows(2, 4); },
       [](TRavUvuzovOvaz* g) { g->UnHideRowsAll(); }},
      {"hidden one by one", false, [](TRavUvuzovOvaz* g) { g->HideRow(4), g->HideRow(2), g->HideRow(3); },
       [](TRavUvuzovOvaz* g) { g->UnHideRows(2, 4); }},
      {"hidden, user's value on", true, [](TRavUvuzovOvaz* g) { g->HideRows(2, 4); },
       [](TRavUvuzovOvaz* g) { g->UnHideRowsAll(); }},
      {"a filter no row passes, off", false, [&](TRavUvuzovOvaz* g) { filterOn(g, u"zz*"); },
       [](TRavUvuzovOvaz* g) { g->SetFilterActive(false); }},
      {"a filter no row passes, removed", false, [&](TRavUvuzovOvaz* g) { filterOn(g, u"zz*"); },
       [](TRavUvuzovOvaz* g) { g->RemoveLastFilter(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TShownGrid s(4, 5);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetFixedRows(2);
    g->SetCells(1, 0, u"head");
    g->SetCells(1, 1, u"sub");
    for (Integer r = 2; r < 5; ++r) g->SetCells(1, r, u"r" + IntToStr(r));
    g->SetFixedRowAlways(c.Own);
    auto picture = ControlPicture(g);
    auto px = [&](Integer r) {
      const TPoint p = CellPoint(g, 2, r, 4, 4);
      return ColorToRGB(picture->Canvas()->Pixels(p.X, p.Y));
    };
    const TColor fixedColour = px(0), normalColour = px(2);
    ASSERT_NE(fixedColour, normalColour);
    c.Hide(g);
    ASSERT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->FixedRows(), 2);
    EXPECT_EQ(g->FixedRowAlways(), c.Own);
    picture = ControlPicture(g);
    EXPECT_EQ(px(0), fixedColour);
    EXPECT_EQ(px(1), fixedColour);
    s.Focus();
    TypeText(u"x");
    PressKey(VK_RETURN);
    PressKeys(VK_DOWN);
    TypeText(u"y");
    PressKey(VK_RETURN);
    EXPECT_EQ(U8(g->Cells(1, 0)), "head");
    EXPECT_EQ(U8(g->Cells(1, 1)), "sub");
    // The grid's description stored meanwhile reads back.
    g->SetName(u"Headers");
    Owned<TRavUvuzovOvaz> read(NewGrid(3, 3));
    EXPECT_NO_THROW(ReadComponentFromText(WriteComponentToText(g), read.Ptr));
    EXPECT_EQ(read->RowCount(), 2);
    c.Show(g);
    ASSERT_EQ(g->RowCount(), 5);
    EXPECT_EQ(g->FixedRows(), 2);
    EXPECT_EQ(g->FixedRowAlways(), c.Own);
    EXPECT_EQ(Column(g, 1), (std::vector<String>{u"head", u"sub", u"r2", u"r3", u"r4"}));
    picture = ControlPicture(g);
    EXPECT_EQ(px(1), fixedColour);
    EXPECT_EQ(px(2), normalColour);
    EXPECT_EQ(U8(g->CheckIntegrity()), "");
  }
}

// A description written while two header rows stood alone (every row below hidden) reads back
// with both as headers, never typed into and left out of column totals, and they stay two once
// rows are added; the user's FixedRowAlways is kept as it was written.
TEST(HiddenRowEdges, TwoHeaderRowsReadBackFromADescriptionWrittenWithEveryRowHidden) {
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own ? "user's value on" : "user's value off");
    TShownGrid s(4, 5);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetFixedRows(2);
    g->SetFixedRowAlways(own);
    g->SetCells(1, 0, u"7");
    g->SetCells(1, 1, u"5");
    for (Integer r = 2; r < 5; ++r) g->SetCells(1, r, IntToStr(r * 100));
    g->HideRows(2, 4);
    g->SetName(u"Headers");
    const String text = WriteComponentToText(g);

    TShownGrid rs(3, 3);
    TRavUvuzovOvaz* read = rs.Grid;
    ReadComponentFromText(text, read);
    ASSERT_EQ(read->RowCount(), 2);
    EXPECT_EQ(read->FixedRows(), 2);
    EXPECT_EQ(read->FixedRowAlways(), own);
    EXPECT_EQ(read->ColumnSum(1, -1, -1), 0.0);
    rs.Focus();
    read->GotoCell(1, 1);
    TypeText(u"9");
    PressKey(VK_RETURN);
    EXPECT_EQ(U8(read->Cells(1, 1)), "");  // a description holds no cell texts
    read->SetRowCount(5);
    EXPECT_EQ(read->FixedRows(), 2);
    EXPECT_EQ(read->FixedRowAlways(), own);
    EXPECT_EQ(U8(read->CheckIntegrity()), "");
  }
}

// Column totals over the default range leave out both header rows while every row below them is
// hidden, and count the rows again once they are shown.
TEST(HiddenRowEdges, ColumnTotalsLeaveOutHeaderRowsWhileEveryRowBelowIsHidden) {
  struct TCase {
    const char* Name;
    std::function<double(TRavUvuzovOvaz*)> Calc;
    double Hidden, Shown;
  };
  const TCase cases[] = {
      {"sum", [](TRavUvuzovOvaz* g) { return g->ColumnSum(1, -1, -1); }, 0, 900},
      {"max", [](TRavUvuzovOvaz* g) { return g->ColumnMax(1, -1, -1); }, 0, 400},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Owned<TRavUvuzovOvaz> g(NewGrid(3, 5));
    g->SetFixedRows(2);
    g->SetCells(1, 0, u"7");
    g->SetCells(1, 1, u"5");
    for (Integer r = 2; r < 5; ++r) g->SetCells(1, r, IntToStr(r * 100));
    g->HideRows(2, 4);
    EXPECT_EQ(c.Calc(g.get()), c.Hidden);
    g->UnHideRowsAll();
    EXPECT_EQ(c.Calc(g.get()), c.Shown);
  }
}
