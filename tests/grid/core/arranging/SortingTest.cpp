// Sorting: the compare styles and their detection, blanks, ties, the index list and the string
// forms, the undo of a sort through the cross-reference, the lists that follow rows, a raising
// event, and header clicks sent as mouse messages.
#include <functional>
#include <random>

#include "drawing/FilterExpression.h"
#include "drawing/GridNumbers.h"
#include "platform/rtl/ScopeGuards.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// A grid whose column 1 holds the texts (rows 1..), column 2 a tag per row.
TRavUvuzovOvaz* Filled(const std::vector<String>& Texts, Integer Cols = 4) {
  TRavUvuzovOvaz* g = NewGrid(Cols, Integer(Texts.size()) + 1);
  for (size_t i = 0; i < Texts.size(); ++i) {
    g->SetCells(1, Integer(i) + 1, Texts[i]);
    g->SetCells(2, Integer(i) + 1, u"t" + IntToStr(Integer(i) + 1));
  }
  return g;
}

std::vector<String> Sorted(TRavUvuzovOvaz* g, Integer c = 1) {
  std::vector<String> v = Column(g, c);
  v.erase(v.begin());
  return v;
}

using V = std::vector<String>;

}  // namespace

TEST(GridSorting, StylesAreDetectedFromTheColumn) {
  auto keep = TRestoreValue(FormatSettings);
  FormatSettings.DateSeparator = u'/';
  FormatSettings.TimeSeparator = u':';
  FormatSettings.ShortDateFormat = u"d/m/yyyy";
  struct Case {
    V In, Asc;
  } cases[] = {
      {{u"10", u"9", u"100", u"-1"}, {u"-1", u"9", u"10", u"100"}},                              // numbers
      {{u"1,000", u"20", u"3.5"}, {u"3.5", u"20", u"1,000"}},                                    // thousands
      {{u"۱۲", u"3", u"۲"}, {u"۲", u"3", u"۱۲"}},                                                 // Persian digits
      {{u"1/2/2012", u"5/3/2011", u"3/1/2012"}, {u"5/3/2011", u"3/1/2012", u"1/2/2012"}},        // dates
      {{u"1/2/2012 10:00", u"1/2/2012 9:00"}, {u"1/2/2012 9:00", u"1/2/2012 10:00"}},            // date-times
      {{u"12:30", u"9:15", u"10:00"}, {u"9:15", u"10:00", u"12:30"}},                             // times
      {{u"a/b", u"c/d", u"a/a"}, {u"a/a", u"a/b", u"c/d"}},                                      // no digits: text
      {{u"b", u"10", u"a", u"9"}, {u"9", u"10", u"a", u"b"}},                                    // mixed: numbers first
      {{u"b", u"B", u"a", u"A"}, {u"A", u"B", u"a", u"b"}},                                      // ordinal
  };
  for (const Case& c : cases) {
    Owned<TRavUvuzovOvaz> g{Filled(c.In)};
    g->Sort(1, sdAscending);
    EXPECT_EQ(Sorted(g.get()), c.Asc) << U8(c.In[0]);
    g->Sort(1, sdDescending);
    V desc(c.Asc.rbegin(), c.Asc.rend());
    EXPECT_EQ(Sorted(g.get()), desc) << U8(c.In[0]);
    EXPECT_EQ(g->CheckIntegrity(), u"");
  }
}

TEST(GridSorting, PersianOrderForTheLocaleStylesOrdinalForTheOthers) {
  // پ after ب, چ after ج, ژ after ز, گ after ک, ی last.
  const V words = {u"یاس", u"گل", u"کتاب", u"ژاله", u"زرد", u"چای", u"جو", u"پدر", u"بابا", u"آب"};
  const V persian = {u"آب", u"بابا", u"پدر", u"جو", u"چای", u"زرد", u"ژاله", u"کتاب", u"گل", u"یاس"};
  for (TSortStyle st : {ssAnsiAlphaCase, ssAnsiAlphaNoCase}) {
    Owned<TRavUvuzovOvaz> g{Filled(words)};
    g->OnGetFormat = [st](TObject*, Integer, TSortStyle& s, String&, String&) { s = st; };
    g->Sort(1, sdAscending);
    EXPECT_EQ(Sorted(g.get()), persian);
  }
  Owned<TRavUvuzovOvaz> g{Filled(words)};
  g->Sort(1, sdAscending);  // detected: ordinal, by code
  V ordinal = words;
  std::sort(ordinal.begin(), ordinal.end());
  EXPECT_EQ(Sorted(g.get()), ordinal);
  EXPECT_NE(ordinal, persian);
}

TEST(GridSorting, BlanksPrefixesTiesAndStability) {
  {
    Owned<TRavUvuzovOvaz> g{Filled({u"10", u"", u"9"})};
    g->SortSettings()->SetIgnoreBlanks(true);
    g->SortSettings()->SetBlankPos(blLast);
    g->Sort(1, sdAscending);
    EXPECT_EQ(Sorted(g.get()), (V{u"9", u"10", u""}));
    g->Sort(1, sdDescending);
    EXPECT_EQ(Sorted(g.get()), (V{u"10", u"9", u""}));
    g->SortSettings()->SetBlankPos(blFirst);
    g->Sort(1, sdAscending);
    EXPECT_EQ(Sorted(g.get()), (V{u"", u"9", u"10"}));
    g->Sort(1, sdDescending);
    EXPECT_EQ(Sorted(g.get()), (V{u"", u"10", u"9"}));
  }
  {
    Owned<TRavUvuzovOvaz> g{Filled({u"$5", u"$40", u"$7"})};
    g->OnGetFormat = [](TObject*, Integer, TSortStyle& s, String& pre, String&) {
      s = ssNumeric;
      pre = u"$";
    };
    g->Sort(1, sdAscending);
    EXPECT_EQ(Sorted(g.get()), (V{u"$5", u"$7", u"$40"}));
  }
  {
    // Ties on column 1 go to column 2 with Full; without it equal keys keep their order.
    Owned<TRavUvuzovOvaz> g{Filled({u"b", u"a", u"b", u"a"})};
    g->SetCells(2, 1, u"z");
    g->SetCells(2, 3, u"c");
    g->Sort(1, sdAscending);
    EXPECT_EQ(Sorted(g.get(), 2), (V{u"t2", u"t4", u"c", u"z"}));
    g->SortSettings()->SetFull(false);
    g->Sort(1, sdDescending);
    EXPECT_EQ(Sorted(g.get(), 2), (V{u"c", u"z", u"t2", u"t4"}));  // stable
  }
  {
    // An ignored column compares every pair as equal: nothing moves.
    Owned<TRavUvuzovOvaz> g{Filled({u"c", u"a", u"b"})};
    g->IgnoreColumns()->Add(1);
    g->SortSettings()->SetFull(false);
    g->Sort(1, sdAscending);
    EXPECT_EQ(Sorted(g.get()), (V{u"c", u"a", u"b"}));
  }
}

TEST(GridSorting, CustomAndRawComparesAndARaisingEvent) {
  Owned<TRavUvuzovOvaz> g{Filled({u"aaa", u"b", u"cc"})};
  g->OnGetFormat = [](TObject*, Integer, TSortStyle& s, String&, String&) { s = ssCustom; };
  g->OnCustomCompare = [](TObject*, const String& a, const String& b, Integer& r) {
    r = Integer(a.size()) - Integer(b.size());
  };
  g->Sort(1, sdAscending);
  EXPECT_EQ(Sorted(g.get()), (V{u"b", u"cc", u"aaa"}));
  // A compare that contradicts itself gives some order, never a fault.
  unsigned n = 0;
  g->OnCustomCompare = [&](TObject*, const String&, const String&, Integer& r) { r = Integer(n++ % 3) - 1; };
  g->Sort(1, sdAscending);
  EXPECT_EQ(g->CheckIntegrity(), u"");
  // A raising compare leaves every row, the cross-reference and the counts as they were.
  const V before = Sorted(g.get());
  const Integer rows = g->RowCount(), cols = g->ColCount();
  g->OnCustomCompare = [](TObject*, const String&, const String&, Integer&) { throw Exception(u"compare failed"); };
  EXPECT_THROW(g->Sort(1, sdDescending), Exception);
  EXPECT_EQ(Sorted(g.get()), before);
  EXPECT_EQ(g->RowCount(), rows);
  EXPECT_EQ(g->ColCount(), cols);
  EXPECT_FALSE(g->LockUpdate());
  EXPECT_EQ(g->CheckIntegrity(), u"");
  g->OnGetFormat = [](TObject*, Integer, TSortStyle& s, String&, String&) { s = ssRaw; };
  g->OnRawCompare = [&](TObject*, Integer c, Integer r1, Integer r2, Integer& r) {
    r = -g->Cells(c, r1).compare(g->Cells(c, r2));
  };
  g->Sort(1, sdAscending);
  EXPECT_EQ(Sorted(g.get()), (V{u"cc", u"b", u"aaa"}));
}

TEST(GridSorting, UnsortGivesBackTheOrderAndRefusesAfterRowsChanged) {
  Owned<TRavUvuzovOvaz> g{Filled({u"c", u"a", u"d", u"b"})};
  const V original = Sorted(g.get());
  g->InitSortXRef();
  g->Sort(1, sdAscending);
  g->Sort(1, sdDescending);
  EXPECT_EQ(Sorted(g.get()), (V{u"d", u"c", u"b", u"a"}));
  EXPECT_TRUE(g->QUnSort());
  EXPECT_EQ(Sorted(g.get()), original);
  // Rows inserted since the sort: the reference no longer fits, the undo is refused and the
  // rows keep their present order.
  g->Sort(1, sdAscending);
  g->InsertRows(2, 1);
  const V now = Sorted(g.get());
  EXPECT_FALSE(g->QUnSort());
  EXPECT_EQ(Sorted(g.get()), now);
  EXPECT_EQ(g->SortRowXRef()->Count(), g->RowCount());
  // A reference with a number twice or out of range is refused as well.
  g->SortRowXRef()->SetInteger(1, 2);
  EXPECT_FALSE(g->QUnSort());
  g->SortRowXRef()->SetInteger(1, 9999);
  EXPECT_FALSE(g->QUnSort());
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(GridSorting, FlagsHeightsMergesAndHiddenColumnsMoveWithTheirRows) {
  Owned<TRavUvuzovOvaz> g{Filled({u"c", u"a", u"b", u"d"}, 5)};
  g->ShowModified()->SetEnabled(true);
  g->SetRowModified(1, true);  // "c"
  g->SetRowHeights(2, 40);     // "a"
  g->SetColors(3, 3, clRed);   // "b"
  g->MergeCells(2, 4, 2, 1);   // "d": a block within its row
  g->SetCells(4, 1, u"hidden c");
  g->HideColumn(4);
  g->Sort(1, sdAscending);
  EXPECT_EQ(Sorted(g.get()), (V{u"a", u"b", u"c", u"d"}));
  EXPECT_TRUE(g->RowModified(3));
  EXPECT_FALSE(g->RowModified(1));
  EXPECT_EQ(g->RowHeights(1), 40);
  EXPECT_EQ(g->Colors(3, 2), clRed);
  EXPECT_TRUE(g->IsMergedCell(2, 4));
  EXPECT_TRUE(g->IsMergedNonBaseCell(3, 4));
  g->UnHideColumn(4);
  EXPECT_EQ(g->Cells(4, 3), u"hidden c");
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(GridSorting, IndexListAndStringForms) {
  Owned<TRavUvuzovOvaz> g{Filled({u"b", u"a", u"b", u"a"})};
  for (Integer r = 1; r <= 4; ++r) g->SetCells(3, r, IntToStr(r));
  g->SortIndexList()->AddIndex(1, true);
  g->SortIndexList()->AddIndex(3, false);
  g->SortSettings()->SetIndexShow(true);
  g->QSortIndexed();
  EXPECT_EQ(Sorted(g.get(), 3), (V{u"4", u"2", u"3", u"1"}));
  EXPECT_EQ(g->SortSettings()->SaveToString(), u"i;u1;d3");
  g->SortSettings()->SetIndexShow(false);
  g->Sort(2, sdDescending);
  EXPECT_EQ(g->SortSettings()->SaveToString(), u"d2");
  g->SortSettings()->SetColumn(-1);
  g->SortSettings()->SetDirection(sdAscending);
  EXPECT_EQ(g->SortSettings()->SaveToString(), u"u-1");
  EXPECT_THROW(g->SortSettings()->LoadFromString(u"u"), EVurAzurError);
  g->SortSettings()->LoadFromString(u"ux");  // ascending, nothing more
  EXPECT_EQ(g->SortSettings()->Column(), -1);
  g->SortSettings()->LoadFromString(u"d1");
  EXPECT_EQ(Sorted(g.get()), (V{u"b", u"b", u"a", u"a"}));
  g->SortSettings()->LoadFromString(u"i;u3;dz;x");  // a bad column number is left out
  EXPECT_EQ(g->SortIndexList()->Count(), 1);
  EXPECT_EQ(Sorted(g.get(), 3), (V{u"1", u"2", u"3", u"4"}));
  g->SortIndexList()->Clear();
  EXPECT_THROW(g->QSortIndexed(), EVurAzurError);
  TSortIndexList l;
  l.AddIndex(5, false);
  l.ToggleIndex(5);
  EXPECT_TRUE(l.SortDirections(0));
  l.SetSortColumns(0, 7);
  EXPECT_EQ(l.SortColumns(0), 7);
  EXPECT_EQ(l.FindIndex(7), 0);
  EXPECT_EQ(l.FindIndex(5), -1);
}

TEST(GridSorting, SettingsSettersRaiseRepaintAndRemove) {
  Owned<TRavUvuzovOvaz> g{Filled({u"b", u"a", u"c"})};
  TSortSettings* s = g->SortSettings();
  // The sort row must be a fixed row; a refused row leaves the old one.
  try {
    s->SetRow(1);
    ADD_FAILURE() << "row 1 is no fixed row";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Sort row should be smaller than number of fixed rows");
  }
  EXPECT_EQ(s->Row(), 0);
  // Showing the glyphs reaches the header's painting at once, not at the next sort.
  s->SetShow(true);
  EXPECT_TRUE(g->PaintSortShow());
  g->Sort(1, sdDescending);
  g->SortIndexList()->AddIndex(2, true);
  ASSERT_EQ(g->PaintSortColumn(), 1);
  // Remove leaves the grid unsorted: no column, no order, nothing painted as sorted.
  s->Remove();
  EXPECT_EQ(s->Column(), -1);
  EXPECT_EQ(g->SortIndexList()->Count(), 0);
  EXPECT_EQ(g->PaintSortColumn(), -1);
  EXPECT_EQ(Sorted(g.get()), (V{u"c", u"b", u"a"}));
  s->SetShow(false);
  EXPECT_FALSE(g->PaintSortShow());
}

TEST(GridSorting, CompareCellsInColumnPlacesBlanks) {
  Owned<TRavUvuzovOvaz> g{Filled({u"", u"5", u"7"})};
  EXPECT_EQ(g->CompareCellsInColumn(1, 2, false, 3), -1);
  EXPECT_EQ(g->CompareCellsInColumn(1, 3, false, 2), 1);
  g->SortSettings()->SetIgnoreBlanks(true);
  g->SortSettings()->SetBlankPos(blLast);
  EXPECT_EQ(g->CompareCellsInColumn(1, 1, false, 2), 1);
  EXPECT_EQ(g->CompareCellsInColumn(1, 1, true, 2), -1);
}

TEST(GridSorting, CheckBoxColumnsSortOnTheirStates) {
  Owned<TRavUvuzovOvaz> g{Filled({u"", u"", u"", u""})};
  g->AddCheckBoxColumn(1);
  g->SetCheckBoxState(1, 2, true);
  g->SetCheckBoxState(1, 4, true);
  g->SortSettings()->SetFull(false);
  for (bool ignoreBlanks : {false, true}) {
    g->SortSettings()->SetIgnoreBlanks(ignoreBlanks);
    g->Sort(1, sdDescending);
    EXPECT_EQ(Sorted(g.get(), 2), (V{u"t2", u"t4", u"t1", u"t3"}));
    g->Sort(1, sdAscending);
    EXPECT_EQ(Sorted(g.get(), 2), (V{u"t1", u"t3", u"t2", u"t4"}));
  }
}

// Header clicks as the user makes them: a click sorts, a second reverses, a third restores the
// unsorted order with UndoSort; with index keys Shift adds a column.
class HeaderClickSort : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    S = std::make_unique<TShownGrid>(5, 6, GetParam());
    G = S->Grid;
    const V col1 = {u"", u"د", u"ب", u"آ", u"ب", u"ج"};
    const V col2 = {u"", u"1", u"2", u"3", u"4", u"5"};
    for (Integer r = 1; r < 6; ++r) {
      G->SetCells(1, r, col1[size_t(r)]);
      G->SetCells(2, r, col2[size_t(r)]);
    }
    G->SortSettings()->SetShow(true);
  }
  std::unique_ptr<TShownGrid> S;
  TRavUvuzovOvaz* G = nullptr;
};

TEST_P(HeaderClickSort, SingleClicksAndUndo) {
  G->SortSettings()->SetUndoSort(true);
  G->OnGetFormat = [](TObject*, Integer, TSortStyle& s, String&, String&) { s = ssAnsiAlphaCase; };
  LeftClick(G, CellCentre(G, 1, 0));
  EXPECT_EQ(Sorted(G, 1), (V{u"آ", u"ب", u"ب", u"ج", u"د"}));
  EXPECT_EQ(Sorted(G, 2), (V{u"3", u"2", u"4", u"5", u"1"}));
  EXPECT_EQ(G->PaintSortColumn(), 1);
  LeftClick(G, CellCentre(G, 1, 0));
  EXPECT_EQ(Sorted(G, 1), (V{u"د", u"ج", u"ب", u"ب", u"آ"}));
  EXPECT_TRUE(G->PaintSortDescending());
  LeftClick(G, CellCentre(G, 1, 0));  // the third click gives the first order back
  EXPECT_EQ(Sorted(G, 2), (V{u"1", u"2", u"3", u"4", u"5"}));
  EXPECT_EQ(G->SortSettings()->Column(), -1);
  // After a row was inserted the undo click keeps the present order.
  LeftClick(G, CellCentre(G, 1, 0));
  LeftClick(G, CellCentre(G, 1, 0));
  G->InsertRows(1, 1);
  const V now = Sorted(G, 2);
  LeftClick(G, CellCentre(G, 1, 0));
  EXPECT_EQ(Sorted(G, 2), now);
  EXPECT_EQ(G->CheckIntegrity(), u"");
}

// The header above a fixed column sorts only when the sort settings say so.
TEST_P(HeaderClickSort, AFixedColumnsHeaderSortsWithSortFixedCols) {
  const V col0 = {u"", u"e", u"c", u"a", u"d", u"b"};
  for (Integer r = 1; r < 6; ++r) G->SetCells(0, r, col0[size_t(r)]);
  std::vector<Integer> sorted;
  G->OnClickSort = [&](TObject*, Integer c) { sorted.push_back(c); };
  LeftClick(G, CellCentre(G, 0, 0));
  EXPECT_TRUE(sorted.empty());
  EXPECT_EQ(Sorted(G, 0), (V{u"e", u"c", u"a", u"d", u"b"}));
  G->SortSettings()->SetSortFixedCols(true);
  LeftClick(G, CellCentre(G, 0, 0));
  EXPECT_EQ(sorted, (std::vector<Integer>{0}));
  EXPECT_EQ(Sorted(G, 0), (V{u"a", u"b", u"c", u"d", u"e"}));
  EXPECT_EQ(Sorted(G, 2), (V{u"3", u"5", u"2", u"4", u"1"}));
}

TEST_P(HeaderClickSort, IndexKeysBuildAnOrderOfColumns) {
  G->SortSettings()->SetIndexShow(true);
  LeftClick(G, CellCentre(G, 1, 0));
  EXPECT_EQ(G->SortIndexList()->SaveToString(), u"u1");
  LeftClick(G, CellCentre(G, 2, 0), MK_SHIFT);
  EXPECT_EQ(G->SortIndexList()->SaveToString(), u"u1;u2");
  LeftClick(G, CellCentre(G, 2, 0), MK_SHIFT);  // toggles column 2
  EXPECT_EQ(G->SortIndexList()->SaveToString(), u"u1;d2");
  EXPECT_EQ(Sorted(G, 2), (V{u"3", u"4", u"2", u"5", u"1"}));
  EXPECT_EQ(G->SortIndexes(), (std::vector<Integer>{2, -3}));
  LeftClick(G, CellCentre(G, 2, 0));  // without the key: this column alone
  EXPECT_EQ(G->SortIndexList()->SaveToString(), u"u2");
  EXPECT_EQ(G->SortSettings()->Column(), 2);
  G->SortSettings()->SetIndexSortKey(ikCtrl);
  LeftClick(G, CellCentre(G, 1, 0), MK_SHIFT);  // Shift is no longer the key
  EXPECT_EQ(G->SortIndexList()->SaveToString(), u"u1");
  LeftClick(G, CellCentre(G, 2, 0), MK_CONTROL);
  EXPECT_EQ(G->SortIndexList()->SaveToString(), u"u1;u2");
}

TEST_P(HeaderClickSort, RowSelectKeepsTheFirstVisibleColumnWithKeepHorizScroll) {
  G->SetColCount(12);
  for (Integer c = 0; c < 12; ++c) G->SetColWidths(c, 120);
  G->SetOptions(With(G->Options(), {goRowSelect}));
  G->Navigation()->SetKeepHorizScroll(true);
  G->SetLeftCol(6);
  Pump();
  ASSERT_EQ(G->LeftCol(), 6);
  // The last column shown is cut off at the grid's edge; its header is clicked where it shows.
  const Integer last = G->LeftCol() + G->VisibleColCount();
  ASSERT_LT(last, 12);
  G->SetCells(last, 1, u"z");
  const TRect r = G->CellRect(last, 0);
  ASSERT_GT(r.Width(), 10);
  LeftClick(G, CellPoint(G, last, 0, 5, r.Height() / 2));
  EXPECT_EQ(G->SortSettings()->Column(), last);
  EXPECT_EQ(G->Cells(last, G->RowCount() - 1), u"z");
  EXPECT_EQ(G->LeftCol(), 6);
}

INSTANTIATE_TEST_SUITE_P(BothDirections, HeaderClickSort, ::testing::Bool());

// The date reader the sort uses gives what the locale's conversion gives, for the usual cells
// and for the shapes it hands on: borderline and impossible dates, too many digits, other
// digits, spaces, times, missing or extra parts, in three orders of day, month and year.
TEST(GridSorting, DateReaderAgreesWithTheLocaleConversion) {
  auto keep = TRestoreValue(FormatSettings);
  const struct {
    const char16_t* Format;
    Char Separator;
  } formats[] = {{u"yyyy/mm/dd", u'/'}, {u"d/m/yyyy", u'/'}, {u"mm-dd-yy", u'-'}};
  const V texts = {u"2024/02/29", u"2023/02/29", u"2020/04/31", u"1900/02/29", u"2000/02/29", u"0001/01/01",
                   u"9999/12/31", u"10000/01/01", u"0/1/1", u"2020/13/01", u"2020/00/10", u"2020/1/1",
                   u"31/12/1999", u"12/31/1999", u"29/2/2024", u"1/1/0", u"123456789/1/1", u"1234567890/1/1",
                   u"1/1/0000000001", u"2020//01", u"/2020/01/01", u"2020/01/01/", u"2020/01", u"2020", u"",
                   u"2020/01/01 10:30", u"2020/01/01 25:00", u" 2020/01/01", u"2020/01/01 ", u"۱۳۹۹/۰۱/۰۱",
                   u"2020-01-01", u"01-02-2020", u"1-2-3", u"a/b/c", u"2020/0a/01", u"+1/2/3", u"-1/2/3"};
  for (const auto& f : formats) {
    FormatSettings.ShortDateFormat = f.Format;
    FormatSettings.DateSeparator = f.Separator;
    const TSortDateReader reader;
    for (const String& t : texts) {
      TDateTime mine = -1, theirs = -1;
      const bool a = reader.Read(t, mine), b = ParseLocaleDateTime(t, theirs);
      EXPECT_EQ(a, b) << U8(f.Format) << " " << U8(t);
      // The usual shape alone, read or refused as the whole reading does.
      TDateTime plainValue = -1;
      const int plain = reader.ReadPlain(t, plainValue);
      if (plain >= 0) {
        EXPECT_EQ(plain > 0, b) << U8(f.Format) << " " << U8(t);
      }
      if (a && b) {
        EXPECT_EQ(mine, theirs) << U8(f.Format) << " " << U8(t);
      }
    }
  }
  // Every day of some years, each order.
  FormatSettings.ShortDateFormat = u"d/m/yyyy";
  FormatSettings.DateSeparator = u'/';
  const TSortDateReader reader;
  for (Integer y : {1, 1899, 1900, 2000, 2024, 9999})
    for (Integer m = 1; m <= 12; ++m)
      for (Integer d = 0; d <= 32; ++d) {
        const String t = IntToStr(d) + u"/" + IntToStr(m) + u"/" + IntToStr(y);
        TDateTime mine = -1, theirs = -1;
        ASSERT_EQ(reader.Read(t, mine), ParseLocaleDateTime(t, theirs)) << U8(t);
        ASSERT_EQ(mine, theirs) << U8(t);
      }
}

// Amounts order as their values whatever their decimals: whole numbers, cents, four decimals
// (read as counts of their smallest unit), five decimals and values too large for that (read as
// numbers), signs, -0 beside 0, written with and without trailing zeros; both directions, ties
// in their order, in columns long enough for the keyed sort.
TEST(GridSorting, AmountsOrderAsTheirValuesAtEveryScale) {
  std::mt19937 rng(17);
  auto digits = [&](Integer Count) {
    String s;
    for (Integer i = 0; i < Count; ++i) s += Char(u'0' + rng() % 10);
    return s;
  };
  const std::vector<std::function<String()>> kinds = {
      [&] { return IntToStr(Integer(rng() % 2000) - 1000); },
      [&] { return IntToStr(Integer(rng() % 500) - 250) + u"." + digits(2); },
      [&] { return IntToStr(Integer(rng() % 50)) + u"." + digits(1 + Integer(rng() % 4)); },
      [&] { return IntToStr(Integer(rng() % 50)) + u"." + digits(5); },
      [&] { return (rng() % 2 ? u"-" : u"") + digits(15); },
      [&] { return rng() % 2 ? String(u"-0") : (rng() % 2 ? String(u"0.00") : String(u"0")); },
      [&] { return String(u"1") + digits(14) + u".5"; },
  };
  // Columns of one kind, and of two or three kinds mixed.
  const std::vector<std::vector<size_t>> columns = {{0}, {1}, {2}, {3}, {4}, {1, 5}, {0, 2, 5}, {1, 3}, {0, 6}, {2, 4, 5}};
  for (const std::vector<size_t>& use : columns) {
    constexpr Integer Rows = 1200;
    Owned<TRavUvuzovOvaz> g{NewGrid(4, Rows + 1)};
    g->SortSettings()->SetFull(false);
    struct TRow {
      String Text, Tag;
      double Value;
    };
    std::vector<TRow> model;
    for (Integer r = 1; r <= Rows; ++r) {
      TRow m{kinds[use[rng() % use.size()]](), u"r" + IntToStr(r), 0};
      Extended e = 0;
      ASSERT_TRUE(LocaleTextToFloat(m.Text, e)) << U8(m.Text);
      m.Value = double(e);
      g->SetCells(1, r, m.Text);
      g->SetCells(3, r, m.Tag);
      model.push_back(m);
    }
    for (bool asc : {true, false, true}) {
      g->Sort(1, asc ? sdAscending : sdDescending);
      std::stable_sort(model.begin(), model.end(),
                       [&](const TRow& x, const TRow& y) { return asc ? x.Value < y.Value : x.Value > y.Value; });
      for (Integer r = 1; r <= Rows; ++r)
        ASSERT_EQ(g->Cells(3, r), model[size_t(r - 1)].Tag) << "kinds " << use[0] << " row " << r;
    }
  }
}

namespace {

// A grid whose column 1 holds amounts, column 2 dates and column 3 words, each with many ties:
// a sort on column 1 reads columns 2 and 3 for the tied rows.
TRavUvuzovOvaz* KeyedGrid(Integer Rows = 40) {
  TRavUvuzovOvaz* g = NewGrid(5, Rows + 1);
  for (Integer r = 1; r <= Rows; ++r) {
    const Integer h = (r * 37) % 23;
    g->SetCells(1, r, IntToStr(h % 7) + u"." + IntToStr(10 + h % 3));
    g->SetCells(2, r, IntToStr(1 + h % 4) + u"/" + IntToStr(1 + (h / 4) % 3) + u"/2020");
    g->SetCells(3, r, String(u"w") + Char(u'a' + (r * 11) % 5));
    g->SetCells(4, r, u"t" + IntToStr(r));
  }
  return g;
}

std::vector<std::vector<String>> AllCells(TRavUvuzovOvaz* g) {
  std::vector<std::vector<String>> v;
  for (Integer c = 0; c < g->ColCount(); ++c) v.push_back(Column(g, c));
  return v;
}

}  // namespace

TEST(GridSorting, KeptKeysGiveTheSortOfAGridReadAfresh) {
  auto keep = TRestoreValue(FormatSettings);
  FormatSettings.DateSeparator = u'/';
  FormatSettings.DecimalSeparator = u'.';
  FormatSettings.ThousandSeparator = u',';
  FormatSettings.ShortDateFormat = u"d/m/yyyy";
  TestSupport::TempDir dir;
  // Each change comes between a sort that keeps its keys and a sort of the same column; the
  // result must be the one of the same grid sorted with no keys kept.
  struct Case {
    const char* Name;
    Integer Col;
    std::function<void(TRavUvuzovOvaz*)> Change;
  } cases[] = {
      {"nothing", 1, [](TRavUvuzovOvaz*) {}},
      {"cell set", 1, [](TRavUvuzovOvaz* g) { g->SetCells(1, 3, u"0.01"); }},
      {"tie column cell set", 1, [](TRavUvuzovOvaz* g) {
         for (Integer r = 1; r < g->RowCount(); ++r) g->SetCells(2, r, u"1/1/2000");
       }},
      {"row cells", 1, [](TRavUvuzovOvaz* g) {
         const String v[] = {u"9.99", u"1/1/1999"};
         g->SetRowCells(1, 5, v);
       }},
      {"object set", 1, [](TRavUvuzovOvaz* g) { g->SetObjects(1, 4, g); }},
      {"row insert", 1, [](TRavUvuzovOvaz* g) {
         g->InsertRows(2, 1);
         g->SetCells(1, 2, u"3.5");
       }},
      {"row delete", 1, [](TRavUvuzovOvaz* g) {
         g->RemoveRows(2, 1);
         g->InsertRows(g->RowCount(), 1);  // the same count again
       }},
      {"row move", 1, [](TRavUvuzovOvaz* g) { g->MoveRow(1, 7); }},
      {"row exchange", 1, [](TRavUvuzovOvaz* g) { g->SwapRows(2, 9); }},
      {"column insert", 1, [](TRavUvuzovOvaz* g) {
         // No tie columns: those after the sort column would give the same order once moved.
         g->SortSettings()->SetFull(false);
         g->InsertCols(1, 1);
       }},
      {"column delete", 1, [](TRavUvuzovOvaz* g) { g->RemoveCols(1, 1); }},
      {"column move", 1, [](TRavUvuzovOvaz* g) { g->MoveColumn(3, 1); }},
      {"row count shrink", 1, [](TRavUvuzovOvaz* g) { g->SetRowCount(g->RowCount() - 5); }},
      {"row count shrink and grow", 1, [](TRavUvuzovOvaz* g) {
         g->SetRowCount(g->RowCount() - 5);
         g->SetRowCount(g->RowCount() + 5);
       }},
      {"column count shrink", 1, [](TRavUvuzovOvaz* g) { g->SetColCount(3); }},
      {"column count shrink and grow", 2, [](TRavUvuzovOvaz* g) {
         g->SetColCount(2);
         g->SetColCount(5);
       }},
      {"load from file", 1, [&dir](TRavUvuzovOvaz* g) {
         Owned<TRavUvuzovOvaz> other{KeyedGrid()};
         other->Sort(3, sdDescending);
         other->SaveToCSV(P(dir / "rows.csv"));
         g->LoadFromCSV(P(dir / "rows.csv"));
       }},
      {"hidden rows", 1, [](TRavUvuzovOvaz* g) {
         g->HideRows(2, 4);
         g->MoveRow(1, 6);
         g->UnHideRowsAll();
       }},
      {"filter and unfilter", 1, [](TRavUvuzovOvaz* g) {
         TFilterData* f = g->Filter()->Add();
         f->SetColumn(3);
         f->SetCondition(u"wa");
         g->ApplyFilter();
         g->SetCells(1, 1, u"8.88");
         g->RemoveAllFilters();
       }},
      {"grouping and ungrouping", 1, [](TRavUvuzovOvaz* g) {
         g->Group(3);
         g->UnGroup();
       }},
      {"unsort", 1, [](TRavUvuzovOvaz* g) { g->QUnSort(); }},
      {"another column sorted", 1, [](TRavUvuzovOvaz* g) { g->Sort(3, sdAscending); }},
      {"date format", 2, [](TRavUvuzovOvaz*) { FormatSettings.ShortDateFormat = u"m/d/yyyy"; }},
      {"decimal separator", 1, [](TRavUvuzovOvaz* g) {
         for (Integer r = 1; r < g->RowCount(); ++r) g->SetCells(1, r, r % 2 ? u"1,250" : u"1.5");
         g->Sort(1, sdAscending);  // keys kept under the first separators
         FormatSettings.DecimalSeparator = u',';
         FormatSettings.ThousandSeparator = u'.';
       }},
      {"sort style", 1, [](TRavUvuzovOvaz* g) {
         g->SetCells(1, 2, u"10.5");
         g->Sort(1, sdAscending);
         g->SortSettings()->SetAutoFormat(false);
       }},
      {"ignoring case", 3, [](TRavUvuzovOvaz* g) {
         g->SetCells(3, 2, u"WB");
         g->SetCells(3, 3, u"Wc");
         g->Sort(3, sdAscending);
         g->SortSettings()->SetIgnoreCase(true);
       }},
  };
  const TFormatSettings start = FormatSettings;
  for (const Case& c : cases) {
    std::vector<std::vector<String>> kept, afresh;
    for (bool dropKeys : {false, true}) {
      FormatSettings = start;
      Owned<TRavUvuzovOvaz> g{KeyedGrid()};
      g->InitSortXRef();
      g->Sort(c.Col, sdAscending);
      c.Change(g.get());
      if (dropKeys) g->DropSortKeyCache();
      const Integer hits = g->SortKeyCacheHits();
      g->Sort(c.Col, sdDescending);
      if (dropKeys) {
        EXPECT_EQ(g->SortKeyCacheHits(), hits) << c.Name;
      } else if (std::string(c.Name) == "nothing") {
        EXPECT_GE(g->SortKeyCacheHits(), hits + 2);  // the tie column's keys too
      }
      EXPECT_EQ(g->CheckIntegrity(), u"") << c.Name;
      (dropKeys ? afresh : kept) = AllCells(g.get());
    }
    EXPECT_EQ(kept, afresh) << c.Name;
  }
}

TEST(GridSorting, KeptKeysFollowRowsAcrossSortsAndIndexSorts) {
  // Sorts one way and the other, on one column and on an index of two, each against a grid
  // whose keys are read afresh every time.
  auto keep = TRestoreValue(FormatSettings);
  FormatSettings.DateSeparator = u'/';
  FormatSettings.ShortDateFormat = u"d/m/yyyy";
  Owned<TRavUvuzovOvaz> g{KeyedGrid(300)}, fresh{KeyedGrid(300)};
  std::mt19937 rnd(7);
  Integer col = 1;
  for (int step = 0; step < 40; ++step) {
    // Mostly the same column again, as header clicks go.
    if (rnd() % 3 == 0) col = 1 + Integer(rnd() % 3);
    const bool asc = rnd() % 2;
    if (rnd() % 3 == 0) {
      for (TRavUvuzovOvaz* x : {g.get(), fresh.get()}) {
        x->SortIndexList()->Clear();
        x->SortIndexList()->AddIndex(col, asc);
        x->SortIndexList()->AddIndex(col == 3 ? 1 : 3, !asc);
      }
      g->QSortIndexed();
      fresh->DropSortKeyCache();
      fresh->QSortIndexed();
    } else {
      g->Sort(col, asc ? sdAscending : sdDescending);
      fresh->DropSortKeyCache();
      fresh->Sort(col, asc ? sdAscending : sdDescending);
    }
    ASSERT_EQ(AllCells(g.get()), AllCells(fresh.get())) << step;
  }
  EXPECT_GT(g->SortKeyCacheHits(), 10);
  EXPECT_EQ(fresh->SortKeyCacheHits(), 0);
}

// Sorting by images brings together the rows that show one picture, bitmaps and icons alike,
// after the rows without one.
TEST(GridSorting, RowsShowingOnePictureComeTogether) {
  TBitmap a, b;
  a.SetSize(8, 8);
  b.SetSize(8, 8);
  TIcon icon;
  Owned<TRavUvuzovOvaz> g{Filled({u"", u"", u"", u"", u"", u"", u""})};
  const char* layout = "aibaib-";
  for (Integer r = 1; r <= 7; ++r) {
    switch (layout[r - 1]) {
      case 'a': g->AddBitmap(1, r, &a, false, haLeft, vaTop); break;
      case 'b': g->AddBitmap(1, r, &b, false, haLeft, vaTop); break;
      case 'i': g->AddIcon(1, r, &icon, haLeft, vaTop); break;
      default: break;
    }
  }
  g->OnGetFormat = [](TObject*, Integer, TSortStyle& s, String&, String&) { s = ssImages; };
  g->Sort(1, sdAscending);
  std::string shown;
  for (Integer r = 1; r <= 7; ++r) {
    TCellGraphic* p = g->GetCellGraphic(1, r);
    const TObject* o = !p ? nullptr : p->CellType() == ctIcon ? p->CellIcon() : p->CellBitmap();
    shown += o == &a ? 'a' : o == &b ? 'b' : o == &icon ? 'i' : '-';
  }
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[0], '-');
  // Each picture's rows stand together.
  std::string runs(1, shown[1]);
  for (size_t i = 2; i < shown.size(); ++i)
    if (shown[i] != shown[i - 1]) runs += shown[i];
  EXPECT_EQ(runs.size(), 3u) << shown;
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

// A range sort moves only the rows of its range, on a column or on the index list.
TEST(GridSorting, RangeSortsMoveOnlyTheirRows) {
  struct Case {
    const char* Name;
    bool Indexed;
    TSortDirection Direction;
    V Sorted;
  } cases[] = {
      {"column ascending", false, sdAscending, {u"5", u"1", u"2", u"4", u"3"}},
      {"column descending", false, sdDescending, {u"5", u"4", u"2", u"1", u"3"}},
      {"index list", true, sdAscending, {u"5", u"4", u"2", u"1", u"3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Owned<TRavUvuzovOvaz> g{Filled({u"5", u"2", u"4", u"1", u"3"})};
    g->SortSettings()->SetDirection(c.Direction);
    g->SortIndexList()->AddIndex(1, false);  // the index list sorts descending
    if (c.Indexed) g->QuickSortIndexed(2, 4);
    else g->QuickSort(1, 2, 4);
    EXPECT_EQ(Sorted(g.get()), c.Sorted);
    EXPECT_EQ(g->CheckIntegrity(), u"");
  }
}

// SortLine puts two rows in the last sort's order: swapped when they stand wrong, left as they
// are otherwise, ties broken by the following columns; before any sort nothing moves.
TEST(GridSorting, SortLinePutsTwoRowsInTheLastSortsOrder) {
  struct Case {
    const char* Name;
    TSortDirection Last;  // the sort made before, or none
    bool Sorted;
    V In;
    bool Swapped;
  } cases[] = {
      {"ascending, wrong order", sdAscending, true, {u"b", u"a"}, true},
      {"ascending, right order", sdAscending, true, {u"a", u"b"}, false},
      {"descending, wrong order", sdDescending, true, {u"a", u"b"}, true},
      {"ties go to the next column", sdAscending, true, {u"a", u"a"}, false},
      {"no sort made", sdAscending, false, {u"b", u"a"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Owned<TRavUvuzovOvaz> g{Filled(c.In)};
    if (c.Sorted) g->Sort(3, c.Last);  // an empty column: the direction is recorded
    const V before = Sorted(g.get());
    EXPECT_EQ(g->SortLine(1, 1, 2), c.Swapped);
    V expected = before;
    if (c.Swapped) std::swap(expected[0], expected[1]);
    EXPECT_EQ(Sorted(g.get()), expected);
  }
  // Equal texts in the column: the tags of column 2 decide (t1 before t2 when ascending).
  Owned<TRavUvuzovOvaz> g{Filled({u"a", u"a"})};
  g->Sort(3, sdDescending);
  EXPECT_TRUE(g->SortLine(1, 1, 2));
  EXPECT_EQ(Sorted(g.get(), 2), (V{u"t2", u"t1"}));
}

// The fixed-order date styles read a two-digit year as the one nearest today and a year in full
// as written; a day that does not exist sorts as no date instead of stopping the sort.
TEST(GridSorting, FixedOrderDatesReadTheirYearNearToday) {
  struct Case {
    TSortStyle Style;
    V In, Asc;
  } cases[] = {
      {ssShortDateEU, {u"1.1.26", u"1.1.99", u"1.1.25", u"1.1.2030"}, {u"1.1.99", u"1.1.25", u"1.1.26", u"1.1.2030"}},
      {ssShortDateUS, {u"1/2/26", u"1/2/1999", u"1/2/25"}, {u"1/2/1999", u"1/2/25", u"1/2/26"}},
      {ssShortDateEU, {u"2.1.26", u"31.2.26", u"1.1.26"}, {u"31.2.26", u"1.1.26", u"2.1.26"}},
  };
  for (const Case& c : cases) {
    Owned<TRavUvuzovOvaz> g{Filled(c.In)};
    const TSortStyle st = c.Style;
    g->OnGetFormat = [st](TObject*, Integer, TSortStyle& s, String&, String&) { s = st; };
    g->Sort(1, sdAscending);
    EXPECT_EQ(Sorted(g.get()), c.Asc) << U8(c.In[0]);
  }
}
