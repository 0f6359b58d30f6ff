// Hiding and showing rows in one pass: random hides by range, by list (filter levels), of the
// selected and unselected rows, and shows again, checked against a plain model of the real rows
// with their heights and selected cells; and the current cell after hiding by hand.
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
