// Random sequences of operations, hostile arguments included, against a plain model of the rows
// (a tag per real row, hidden or not, its modified and selected flags). After every step the grid
// checks itself and must agree with the model.
#include <map>
#include <random>
#include <set>

#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

// The default values describe a newly inserted row: empty tag, shown, neither modified nor
// selected. Inserting and growing rely on this when they add TModelRow().
struct TModelRow {
  String Tag;
  bool Hidden = false;
  Integer Level = -1;  // filter level that hid it, -1 for other hiding
  bool Modified = false;
  bool Selected = false;
};

// Hidden rows keep their place in Rows. Display positions are worked out from the Hidden flags at
// each use and not stored, so there is no second index to keep in step.
class TModel {
 public:
  std::vector<TModelRow> Rows;  // real order
  // The level the next filter will give its rows. The first filter marks its rows 0 and raises
  // this to 1; taking a filter back lowers it first, then shows the rows of that level.
  Integer FilterLevel = 0;

  // Element d is the real index of display row d. With real rows 0 to 4 and rows 1 and 3 hidden,
  // the result is {0, 2, 4}.
  std::vector<Integer> Shown() const {
    std::vector<Integer> v;
    for (Integer i = 0; i < Integer(Rows.size()); ++i)
      if (!Rows[size_t(i)].Hidden) v.push_back(i);
    return v;
  }
  // A display row past the last shown one gives the total row count, which is the position for
  // appending. d must not be negative, since it is used as an index.
  Integer RealOf(Integer d) const {
    auto s = Shown();
    return d < Integer(s.size()) ? s[size_t(d)] : Integer(Rows.size());
  }
};

// Returns the first difference as text, or an empty string when grid and model agree. The counts
// are compared before the loops so that the indexes used there exist in both.
String CompareWithModel(TRavUvuzovOvaz* g, const TModel& m) {
  String problem = g->CheckIntegrity();
  if (!problem.empty()) return problem;
  if (g->TotalRowCount() != Integer(m.Rows.size())) return u"total row count";
  if (g->RowCount() != Integer(m.Shown().size())) return u"row count";
  for (Integer r = 0; r < Integer(m.Rows.size()); ++r) {
    const TModelRow& row = m.Rows[size_t(r)];
    if (g->AllGridCells(1, r) != row.Tag) return u"tag of real row " + IntToStr(r);
    if (g->IsHiddenRow(r) != row.Hidden) return u"hidden state of real row " + IntToStr(r);
    if (g->RowModified(r) != row.Modified) return u"modified flag of real row " + IntToStr(r);
  }
  // Selection is read by display row, so the flags of hidden rows are not compared until those
  // rows are shown again.
  auto shown = m.Shown();
  for (Integer d = 0; d < Integer(shown.size()); ++d)
    if (g->RowSelect(d) != m.Rows[size_t(shown[size_t(d)])].Selected) return u"selection of row " + IntToStr(d);
  return String();
}

}  // namespace

TEST(RandomizedOperations, SideListsAndMergesStayConsistent) {
  // Fixed seeds make a failure repeatable with the same standard library; the message at the end
  // names the seed and step.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    // Both ends are included, so pick(0, rows) can also give the position just past the last row.
    auto pick = [&](Integer lo, Integer hi) { return std::uniform_int_distribution<Integer>(lo, hi)(rng); };
    Owned<TRavUvuzovOvaz> g(NewGrid(5, 10));
    g->MouseActions()->SetDisjunctRowSelect(true);
    TModel m;
    m.Rows.resize(10);
    Integer nextTag = 0;
    // Row 0 starts with an empty tag. The others get numbers that are not reused, so a row that
    // ends up in the wrong place cannot pass for another tagged row.
    for (Integer r = 1; r < 10; ++r) {
      String t = u"t" + IntToStr(nextTag++);
      g->SetCells(1, r, t);
      m.Rows[size_t(r)].Tag = t;
    }
    for (Integer step = 0; step < 150; ++step) {
      // The shown row count before the operation. The model updates below need this old value, as
      // the grid's own count may have changed by then.
      const Integer rows = g->RowCount();
      const Integer op = pick(0, 18);
      String what;
      switch (op) {
        case 0: {  // insert (some counts not positive)
          Integer d = pick(0, rows), n = pick(-1, 3);
          what = u"InsertRows";
          g->InsertRows(d, n);
          if (n > 0) {
            // The new rows go directly before the real row shown at d, so below any hidden rows
            // just above it. At the end they go after trailing hidden rows too.
            Integer real = d < rows ? m.RealOf(d) : Integer(m.Rows.size());
            m.Rows.insert(m.Rows.begin() + real, size_t(n), TModelRow());
          }
          break;
        }
        case 1: {  // remove (indexes beyond the grid included)
          Integer d = pick(-1, rows + 1), n = pick(-1, 4);
          what = u"RemoveRows";
          auto shown = m.Shown();
          g->RemoveRows(d, n);
          // A start outside the grid changes nothing, and a count that is too large is cut: with 5
          // rows, d = 3 and n = 4 remove rows 3 and 4.
          if (d >= 0 && d < rows && n > 0) {
            Integer last = std::min(d + n, rows);
            if (d == 0 && last == rows) {  // the grid keeps its first row, emptied
              // Just the tag is cleared; the modified and selected flags of the kept row stay as
              // they were.
              m.Rows[size_t(shown[0])].Tag.clear();
              d = 1;
            }
            // Going from the last row back keeps the remaining indexes in shown valid. Hidden rows
            // between the removed ones stay.
            for (Integer k = last - 1; k >= d; --k) m.Rows.erase(m.Rows.begin() + shown[size_t(k)]);
          }
          break;
        }
        case 2: {  // write a tag
          if (rows < 1) break;
          Integer d = pick(0, rows - 1);
          String t = u"t" + IntToStr(nextTag++);
          what = u"SetCells";
          g->SetCells(1, d, t);
          m.Rows[size_t(m.RealOf(d))].Tag = t;
          break;
        }
        case 3: {  // hide a real range
          Integer total = Integer(m.Rows.size());
          Integer a = pick(0, total), b = a + pick(-1, 3);
          // Rows already hidden do not count, because hiding them again takes nothing from the
          // grid.
          Integer shownInRange = 0;
          for (Integer r = std::max(a, 0); r <= std::min(b, total - 1); ++r) shownInRange += !m.Rows[size_t(r)].Hidden;
          if (shownInRange >= rows) break;  // keep a row in the grid
          what = u"HideRows";
          g->HideRows(a, b);
          for (Integer r = std::max(a, 0); r <= std::min(b, total - 1); ++r)
            if (!m.Rows[size_t(r)].Hidden) {
              m.Rows[size_t(r)].Hidden = true;
              // The level -1 keeps UnHideRowList from showing this row. A row that a filter hid
              // earlier is skipped and keeps its filter level.
              m.Rows[size_t(r)].Level = -1;
            }
          break;
        }
        case 4: {  // show a real range
          Integer total = Integer(m.Rows.size());
          Integer a = pick(0, total), b = a + pick(0, 4);
          what = u"UnHideRows";
          g->UnHideRows(a, b);
          // The first row of the range decides. If row 2 is shown and row 3 hidden, a call for 2
          // to 4 leaves row 3 hidden.
          if (a < total && m.Rows[size_t(a)].Hidden)
            for (Integer r = a; r <= std::min(b, total - 1); ++r) m.Rows[size_t(r)].Hidden = false;
          break;
        }
        case 5:
          what = u"UnHideRowsAll";
          g->UnHideRowsAll();
          // Filtered rows are shown as well, but FilterLevel stays, so later UnHideRowList calls
          // still count down through the old levels.
          for (TModelRow& r : m.Rows) r.Hidden = false;
          break;
        case 6: {  // a filter level
          TIntList list;
          // The list holds display rows, so the mapping to real rows must be taken before the
          // model hides any of them.
          auto shown = m.Shown();
          for (Integer d = 1; d < rows; ++d)
            if (pick(0, 3) == 0) list.Add(d);
          if (list.Count() == 0 || list.Count() >= rows) break;
          what = u"HideRowList";
          g->HideRowList(list);
          for (Integer d : list.Values()) {
            m.Rows[size_t(shown[size_t(d)])].Hidden = true;
            m.Rows[size_t(shown[size_t(d)])].Level = m.FilterLevel;
          }
          ++m.FilterLevel;
          break;
        }
        case 7:
          what = u"UnHideRowList";
          g->UnHideRowList();
          if (m.FilterLevel > 0) {
            --m.FilterLevel;
            // Just the latest filter is undone: after two filters, rows of level 1 come back and
            // rows of level 0 stay hidden. The Hidden test passes over rows shown by other means
            // that still carry an old level.
            for (TModelRow& r : m.Rows)
              if (r.Hidden && r.Level == m.FilterLevel) r.Hidden = false;
          }
          break;
        // The model knows nothing of merges. The step is judged by the grid's integrity check and
        // by the tags in column 1, which no merge from column 2 on may disturb.
        case 8: {  // merge and split in the columns right of the tags
          Integer c = pick(2, 4), d = pick(-1, rows), sx = pick(0, 3), sy = pick(0, 4);
          what = u"MergeCells";
          g->MergeCells(c, d, sx, sy);
          if (pick(0, 2) == 0 && rows > 0) g->SplitCells(pick(2, 4), pick(0, rows - 1));
          break;
        }
        case 9: {
          if (rows < 2) break;
          Integer a = pick(0, rows - 1), b = pick(0, rows - 1);
          what = u"SwapRows";
          g->SwapRows(a, b);
          // A row's marks go with its content.
          {
            // Hidden and Level need no exchange: both rows are shown, and a level is set anew
            // whenever a row is hidden.
            TModelRow& x = m.Rows[size_t(m.RealOf(a))];
            TModelRow& y = m.Rows[size_t(m.RealOf(b))];
            std::swap(x.Tag, y.Tag);
            std::swap(x.Modified, y.Modified);
            std::swap(x.Selected, y.Selected);
          }
          break;
        }
        case 10: {
          if (rows < 2) break;
          Integer a = pick(0, rows - 1), b = pick(0, rows - 1);
          what = u"MoveRow";
          auto shown = m.Shown();
          g->MoveRow(a, b);
          // The move is played on the shown rows alone. With real row 1 hidden and A, B, C in rows
          // 0, 2, 3, moving display row 0 to 2 leaves B, C, A in those same rows.
          std::vector<TModelRow> seq;
          for (Integer r : shown) seq.push_back(m.Rows[size_t(r)]);
          TModelRow x = seq[size_t(a)];
          seq.erase(seq.begin() + a);
          seq.insert(seq.begin() + b, x);
          for (size_t k = 0; k < shown.size(); ++k) {
            TModelRow& dst = m.Rows[size_t(shown[k])];
            // Fields are copied one by one so that the hidden state stays with the real position
            // and does not travel with the content.
            dst.Tag = seq[k].Tag;
            dst.Modified = seq[k].Modified;
            dst.Selected = seq[k].Selected;
          }
          break;
        }
        case 11: {
          // This flag is addressed by real row, so hidden rows are marked too; the selection in
          // the next case goes by display row.
          Integer real = pick(0, Integer(m.Rows.size()) - 1);
          bool v = pick(0, 1) == 1;
          what = u"SetRowModified";
          g->SetRowModified(real, v);
          m.Rows[size_t(real)].Modified = v;
          break;
        }
        case 12: {
          if (rows < 1) break;
          Integer d = pick(0, rows - 1);
          bool v = pick(0, 1) == 1;
          what = u"SetRowSelect";
          g->SetRowSelect(d, v);
          m.Rows[size_t(m.RealOf(d))].Selected = v;
          break;
        }
        case 13: {  // the row count (rows leave from the end, new ones come empty)
          Integer v = pick(-2, 14);
          what = u"SetRowCount";
          auto shown = m.Shown();
          g->SetRowCount(v);
          // Counts below 1 are expected to leave one row.
          v = std::max(v, 1);
          if (v < rows) {
            // Shrinking counts shown rows, so hidden ones survive even at the very end. Growing
            // from 6 to 9 appends three rows behind them.
            for (Integer k = rows - 1; k >= v; --k) m.Rows.erase(m.Rows.begin() + shown[size_t(k)]);
          } else {
            m.Rows.insert(m.Rows.end(), size_t(v - rows), TModelRow());
          }
          break;
        }
        case 14: {  // clear a rectangle
          Integer c1 = pick(-1, 4), r1 = pick(-1, rows), c2 = c1 + pick(0, 3), r2 = r1 + pick(0, 3);
          what = u"ClearRect";
          auto shown = m.Shown();
          g->ClearRect(c1, r1, c2, r2);
          // The model changes only if the rectangle covers column 1, and then only in the tags: a
          // cleared row keeps its modified and selected flags. Rows outside the grid are cut off.
          if (c1 <= 1 && c2 >= 1)
            for (Integer d = std::max(r1, 0); d <= std::min(r2, rows - 1); ++d) m.Rows[size_t(shown[size_t(d)])].Tag.clear();
          break;
        }
        // Columns are inserted, removed and hidden from column 2 on, so the tags must stay
        // readable in column 1 whatever happens here.
        case 15: {  // columns right of the tags
          what = u"Columns";
          if (pick(0, 1))
            g->InsertCols(pick(2, g->TotalColCount()), pick(-1, 2));
          else if (g->TotalColCount() > 3)
            g->RemoveCols(pick(2, g->TotalColCount() + 1), pick(-1, 2));
          if (pick(0, 3) == 0) g->HideColumn(pick(2, 3));
          if (pick(0, 3) == 0) g->UnHideColumnsAll();
          break;
        }
        // The first two calls must throw; the rest must return quietly, among them a merge that
        // would reach past the last row.
        case 16: {  // hostile calls that must change nothing
          what = u"Hostile";
          EXPECT_THROW(g->SetCells(-1, 0, u"x"), EInvalidGridOperation);
          EXPECT_THROW(g->SetRowEx(rows), EVurAzurError);
          g->RemoveRows(rows + 3, 2);
          g->InsertRows(-5, 2);
          g->MergeCells(2, rows - 1, 1, 5);
          g->UnHideRows(-3, -1);
          break;
        }
        case 17: {  // the sort engine's exchange: the selection follows only when asked
          if (rows < 2) break;
          Integer a = pick(0, rows - 1), b = pick(0, rows - 1);
          const bool follow = pick(0, 1) == 1;
          // Set before each exchange, so a value left by an earlier step has no influence.
          g->Navigation()->SetMoveRowOnSort(follow);
          what = u"SortSwapRows";
          g->SortSwapRows(a, b);
          TModelRow& x = m.Rows[size_t(m.RealOf(a))];
          TModelRow& y = m.Rows[size_t(m.RealOf(b))];
          std::swap(x.Tag, y.Tag);
          std::swap(x.Modified, y.Modified);
          if (follow) std::swap(x.Selected, y.Selected);
          break;
        }
        case 18: {  // hiding through the row removal: nothing when the first row is hidden
          Integer total = Integer(m.Rows.size());
          Integer a = pick(0, total - 1), b = a + pick(0, 3);
          // This differs from HideRows in case 3, which still hides the shown rows of a range that
          // begins on a hidden one.
          if (m.Rows[size_t(a)].Hidden) {
            what = u"HideRowsEx (nothing)";
            g->HideRowsEx(a, b);
            break;
          }
          Integer shownInRange = 0;
          for (Integer r = a; r <= std::min(b, total - 1); ++r) shownInRange += !m.Rows[size_t(r)].Hidden;
          if (shownInRange >= rows) break;
          what = u"HideRowsEx";
          g->HideRowsEx(a, b);
          for (Integer r = a; r <= std::min(b, total - 1); ++r)
            if (!m.Rows[size_t(r)].Hidden) {
              m.Rows[size_t(r)].Hidden = true;
              m.Rows[size_t(r)].Level = -1;
            }
          break;
        }
      }
      String problem = CompareWithModel(g.get(), m);
      // Stops at the first mismatch, since every later step would start from states that already
      // differ. The check also runs after steps that left early without an operation, where the
      // name is empty.
      ASSERT_EQ(U8(problem), "") << "seed " << seed << " step " << step << " after " << U8(what);
    }
  }
}
