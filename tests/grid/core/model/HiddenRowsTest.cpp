// Hiding and showing rows in one pass: random hides by range, by list (filter levels), of the
// selected and unselected rows, and shows again, checked against a plain model of the real rows
// with their heights and selected cells; and the current cell after hiding by hand.
#include <functional>
#include <random>

#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

struct THiddenModelRow {
  String Tag;
  Integer Height = 0;  // 0: the default
  bool Hidden = false;
  Integer Level = -1;  // filter level that hid it, -1 for other hiding
  bool CellSelected = false;
  bool RowSelected = false;
};

struct THiddenModel {
  std::vector<THiddenModelRow> Rows;
  Integer FilterLevel = 0;
  std::vector<Integer> Shown() const {
    std::vector<Integer> v;
    for (Integer i = 0; i < Integer(Rows.size()); ++i)
      if (!Rows[size_t(i)].Hidden) v.push_back(i);
    return v;
  }
};

// Cells or rows are selected one by one (the two modes exclude each other).
String Compare(TRavUvuzovOvaz* g, const THiddenModel& m, bool Cells) {
  String problem = g->CheckIntegrity();
  if (!problem.empty()) return problem;
  if (g->TotalRowCount() != Integer(m.Rows.size())) return u"total row count";
  const auto shown = m.Shown();
  if (g->RowCount() != Integer(shown.size())) return u"row count";
  // Hiding and showing again leave no empty rows behind in the storage.
  if (g->StorageRowCount() > g->RowCount()) return u"storage rows beyond the grid";
  for (Integer r = 0; r < Integer(m.Rows.size()); ++r) {
    if (g->AllGridCells(1, r) != m.Rows[size_t(r)].Tag) return u"tag of real row " + IntToStr(r);
    if (g->IsHiddenRow(r) != m.Rows[size_t(r)].Hidden) return u"hidden state of real row " + IntToStr(r);
  }
  for (Integer d = 0; d < Integer(shown.size()); ++d) {
    const THiddenModelRow& row = m.Rows[size_t(shown[size_t(d)])];
    const Integer h = row.Height ? row.Height : g->DefaultRowHeight();
    if (g->RowHeights(d) != h) return u"height of row " + IntToStr(d);
    if (Cells && g->SelectedCells(2, d) != row.CellSelected) return u"selected cell of row " + IntToStr(d);
    if (!Cells && g->RowSelect(d) != row.RowSelected) return u"selection of row " + IntToStr(d);
  }
  return String();
}

}  // namespace

TEST(HiddenRows, HeightsAndSelectedCellsFollowTheirRows) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](Integer lo, Integer hi) { return std::uniform_int_distribution<Integer>(lo, hi)(rng); };
    const Integer n = pick(5, 30);
    Owned<TRavUvuzovOvaz> g(NewGrid(4, n));
    const bool cells = seed % 2 == 1;
    if (cells)
      g->MouseActions()->SetDisjunctCellSelect(true);
    else
      g->MouseActions()->SetDisjunctRowSelect(true);
    THiddenModel m;
    m.Rows.resize(size_t(n));
    for (Integer r = 0; r < n; ++r) {
      m.Rows[size_t(r)].Tag = u"t" + IntToStr(r);
      g->SetCells(1, r, m.Rows[size_t(r)].Tag);
    }
    for (Integer step = 0; step < 120; ++step) {
      const Integer rows = g->RowCount();
      const auto shown = m.Shown();
      String what;
      switch (pick(0, 8)) {
        case 0: {  // a height on a shown row
          const Integer d = pick(0, rows - 1), h = pick(10, 40);
          what = u"SetRowHeights";
          g->SetRowHeights(d, h);
          m.Rows[size_t(shown[size_t(d)])].Height = h == g->DefaultRowHeight() ? 0 : h;
          break;
        }
        case 1: {  // a selected cell (column 2) of a normal row
          if (rows < 2 || !cells) break;
          const Integer d = pick(1, rows - 1);
          const bool v = pick(0, 1) == 1;
          what = u"SetSelectedCells";
          g->SetSelectedCells(2, d, v);
          m.Rows[size_t(shown[size_t(d)])].CellSelected = v;
          break;
        }
        case 2: {  // a filter level
          std::vector<Integer> list;
          TIntList l;
          for (Integer d = 1; d < rows; ++d)
            if (pick(0, 2) == 0) {
              list.push_back(d);
              l.Add(d);
            }
          if (list.empty() || Integer(list.size()) >= rows) break;
          what = u"HideRowList";
          g->HideRowList(l);
          for (Integer d : list) {
            THiddenModelRow& row = m.Rows[size_t(shown[size_t(d)])];
            row.Hidden = true;
            row.Level = m.FilterLevel;
            row.CellSelected = false;
          }
          ++m.FilterLevel;
          break;
        }
        case 3:
          what = u"UnHideRowList";
          g->UnHideRowList();
          if (m.FilterLevel > 0) {
            --m.FilterLevel;
            for (THiddenModelRow& r : m.Rows)
              if (r.Hidden && r.Level == m.FilterLevel) r.Hidden = false;
          }
          break;
        case 4: {  // a real range by hand
          const Integer total = Integer(m.Rows.size());
          const Integer a = pick(0, total - 1), b = a + pick(0, 4);
          Integer inRange = 0;
          for (Integer r = a; r <= std::min(b, total - 1); ++r) inRange += !m.Rows[size_t(r)].Hidden;
          if (inRange >= rows) break;
          what = u"HideRows";
          g->HideRows(a, b);
          for (Integer r = a; r <= std::min(b, total - 1); ++r)
            if (!m.Rows[size_t(r)].Hidden) {
              m.Rows[size_t(r)].Hidden = true;
              m.Rows[size_t(r)].Level = -1;
              m.Rows[size_t(r)].CellSelected = false;
            }
          break;
        }
        case 5: {
          const Integer total = Integer(m.Rows.size());
          const Integer a = pick(0, total - 1), b = a + pick(0, 6);
          what = u"UnHideRows";
          g->UnHideRows(a, b);
          if (m.Rows[size_t(a)].Hidden)
            for (Integer r = a; r <= std::min(b, total - 1); ++r) m.Rows[size_t(r)].Hidden = false;
          break;
        }
        case 6:
          what = u"UnHideRowsAll";
          g->UnHideRowsAll();
          for (THiddenModelRow& r : m.Rows) r.Hidden = false;
          break;
        case 7: {  // select some rows, then hide the selected or the unselected ones
          // (the fixed rows the grid has now: a grid left with its fixed row has none)
          const Integer fixed = g->TCustomGrid::FixedRows();
          if (rows < 2 || cells) break;
          for (Integer d = 1; d < rows; ++d) {
            const bool v = pick(0, 2) == 0;
            g->SetRowSelect(d, v);
            m.Rows[size_t(shown[size_t(d)])].RowSelected = v;
          }
          const bool selected = pick(0, 1) == 1;
          std::vector<Integer> hide;
          for (Integer d = fixed; d < rows; ++d)
            if (m.Rows[size_t(shown[size_t(d)])].RowSelected == selected) hide.push_back(d);
          if (Integer(hide.size()) >= rows - 1) break;  // the fixed row alone would stop being fixed
          what = selected ? u"HideSelectedRows" : u"HideUnSelectedRows";
          selected ? g->HideSelectedRows() : g->HideUnSelectedRows();
          for (Integer d : hide) {
            THiddenModelRow& row = m.Rows[size_t(shown[size_t(d)])];
            row.Hidden = true;
            row.Level = -1;
            row.CellSelected = false;
          }
          break;
        }
        case 8: {  // rows selected by hand come and go in the model too
          if (rows < 2 || cells) break;
          const Integer d = pick(1, rows - 1);
          what = u"SetRowSelect";
          g->SetRowSelect(d, false);
          m.Rows[size_t(shown[size_t(d)])].RowSelected = false;
          break;
        }
      }
      const String problem = Compare(g.get(), m, cells);
      ASSERT_EQ(U8(problem), "") << "seed " << seed << " step " << step << " after " << U8(what);
    }
  }
}

TEST(HiddenRows, HidingTheSelectedRowsKeepsTheCurrentCellInside) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 8));
  Tag(g.get());
  g->MouseActions()->SetDisjunctRowSelect(true);
  g->FocusCell(1, 7);
  for (Integer d : {5, 6, 7}) g->SetRowSelect(d, true);
  g->HideSelectedRows();
  EXPECT_EQ(g->RowCount(), 5);
  EXPECT_EQ(g->Row(), 4);  // the last row left
  EXPECT_EQ(U8(g->Cells(1, 4)), "r4");
  EXPECT_EQ(U8(g->CheckIntegrity()), "");
  // Everything unselected goes, the fixed row stays.
  g->HideUnSelectedRows();
  EXPECT_EQ(g->RowCount(), 1);
  EXPECT_EQ(g->NumHiddenRows(), 7);
  g->UnHideRowsAll();
  EXPECT_EQ(Column(g.get(), 1), (std::vector<String>{u"", u"r1", u"r2", u"r3", u"r4", u"r5", u"r6", u"r7"}));
}

// A grid assigned from another with rows hidden holds every row of it, the hidden ones too, with
// their cells, looks and heights: the same rows are hidden, by the same filter levels or by hand,
// and showing them gives back what the source gives back.
TEST(HiddenRows, AGridAssignedFromAnotherKeepsItsHiddenRows) {
  auto filter = [](TRavUvuzovOvaz* g, const char16_t* Cond) {
    g->Filter()->Clear();
    TFilterData* f = g->Filter()->Add();
    f->SetColumn(1);
    f->SetCondition(Cond);
    if (g->FilterActive()) g->ApplyFilter();
    else g->SetFilterActive(true);
  };
  struct TCase {
    const char* Name;
    std::function<void(TRavUvuzovOvaz*)> Hide;
    bool TargetHidesRows;  // the grid assigned to has rows hidden and a filter of its own
  };
  const std::vector<TCase> cases = {
      {"a row hidden by hand", [](TRavUvuzovOvaz* g) { g->HideRow(3); }, false},
      {"a filter", [&](TRavUvuzovOvaz* g) { filter(g, u"a*"); }, false},
      {"a filter over a row hidden by hand", [&](TRavUvuzovOvaz* g) { g->HideRow(6), filter(g, u"a*"); }, false},
      {"two filter levels", [&](TRavUvuzovOvaz* g) { filter(g, u"a*"), filter(g, u"*2*"); }, false},
      {"a filter no row passes", [&](TRavUvuzovOvaz* g) { filter(g, u"zz*"); }, false},
      {"onto a grid hiding rows of its own", [&](TRavUvuzovOvaz* g) { filter(g, u"a*"); }, true},
  };
  // Column 1 of rows 1..7: a1 b2 a3 b4 a2 b6 a7; row 3 red and 40 high.
  const char16_t* texts[] = {u"a1", u"b2", u"a3", u"b4", u"a2", u"b6", u"a7"};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Owned<TRavUvuzovOvaz> s(NewGrid(3, 8));
    s->SetCells(1, 0, u"head");
    for (Integer r = 1; r <= 7; ++r) s->SetCells(1, r, texts[r - 1]), s->SetCells(2, r, IntToStr(r));
    s->SetColors(2, 3, clRed);
    s->SetRowHeights(3, 40);
    k.Hide(s.get());
    Owned<TRavUvuzovOvaz> t(NewGrid(3, 4));
    if (k.TargetHidesRows) {
      t->SetRowCount(12);
      t->HideRow(2);
      filter(t.get(), u"x*");
    }
    t->Assign(s.get());
    EXPECT_EQ(t->RowCount(), s->RowCount());
    EXPECT_EQ(t->TotalRowCount(), 8);
    EXPECT_EQ(t->FilterActive(), s->FilterActive());
    EXPECT_EQ(t->FilterLevel(), s->FilterLevel());
    EXPECT_EQ(t->FixedRows(), s->FixedRows());
    for (Integer r = 0; r < 8; ++r) {
      EXPECT_EQ(t->IsHiddenRow(r), s->IsHiddenRow(r)) << "row " << r;
      for (Integer c = 0; c < 3; ++c) EXPECT_EQ(U8(t->AllCells(c, r)), U8(s->AllCells(c, r))) << c << "," << r;
    }
    for (Integer r = 0; r < t->RowCount(); ++r) EXPECT_EQ(t->RowHeights(r), s->RowHeights(r)) << "row " << r;
    EXPECT_EQ(U8(t->CheckIntegrity()), "");
    // Assigned to itself, a grid keeps what it holds.
    t->Assign(t.get());
    EXPECT_EQ(t->TotalRowCount(), 8);
    for (Integer r = 0; r < 8; ++r) EXPECT_EQ(U8(t->AllCells(1, r)), U8(s->AllCells(1, r))) << "row " << r;
    // Shown again the same way, both give back the same rows.
    for (TRavUvuzovOvaz* g : {s.get(), t.get()}) {
      if (g->FilterLevel() > 0) g->RemoveLastFilter();
      g->RemoveAllFilters();
      g->UnHideRowsAll();
    }
    ASSERT_EQ(t->RowCount(), 8);
    EXPECT_EQ(Column(t.get(), 1), Column(s.get(), 1));
    EXPECT_EQ(Column(t.get(), 2), Column(s.get(), 2));
    EXPECT_EQ(t->Colors(2, 3), clRed);
    EXPECT_EQ(t->RowHeights(3), 40);
    EXPECT_EQ(t->FixedRows(), 1);
    EXPECT_EQ(U8(t->CheckIntegrity()), "");
  }
}
