// The grid's self-check: every merged block whole and inside the grid, hidden rows in order,
// side lists no longer than the rows they follow, the selection lists in agreement.
#include <set>

#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Formatting.h"

// Returns the first disagreement found as text, or an empty string when nothing is wrong. The
// checks build on one another: the counts come first, because the later steps use them as bounds.
// It reads the grid without changing it, so it can be called after a row or column operation to
// see whether that left the grid consistent.
String TRavUvuzovOvaz::CheckIntegrity() {
  auto fail = [](const String& What, Integer A = 0, Integer B = 0) { return Format(What, {A, B}); };
  const Integer rows = RowCount(), cols = TotalColCount(), total = TotalRowCount();
  if (rows < 1 || ColCount() < 1) return u"empty grid";
  if (FNormalRowCount != rows) return fail(u"normal row count %d for %d rows", FNormalRowCount, rows);
  Integer hiddenCols = 0;
  for (Integer c = 0; c < 512; ++c) hiddenCols += !FVisibleCol[size_t(c)];
  if (hiddenCols != FNumHidden) return fail(u"%d hidden columns counted, %d marked", FNumHidden, hiddenCols);
  for (size_t k = 0; k < FGridItems.size(); ++k) {
    const TGridItem& it = FGridItems[k];
    if (it.Idx < 0 || it.Idx >= total) return fail(u"hidden row %d outside %d rows", it.Idx, total);
    // Strictly ascending, so a duplicate fails too. DeleteDisplayRows relies on this order: for
    // hidden real rows 3 and 5, the second has 5 - 1 = 4 shown rows before it.
    if (k > 0 && FGridItems[k - 1].Idx >= it.Idx) return fail(u"hidden rows %d, %d out of order", FGridItems[k - 1].Idx, it.Idx);
    for (TObject* o : it.Items.Objects)
      if (auto* p = static_cast<TCellProperties*>(o); p && (p->CellSpanX() != -1 || p->CellSpanY() != -1))
        return fail(u"hidden row %d holds part of a merged block", it.Idx);
  }
  // Merged blocks.
  for (Integer r = 0; r < StorageRowCount(); ++r) {
    const TGridRowData& row = ConstStorageRows()[size_t(r)];
    for (Integer c = 0; c < Integer(row.Objects.size()); ++c) {
      auto* p = static_cast<TCellProperties*>(row.Objects[size_t(c)]);
      if (!p) continue;
      // Here cols counts hidden columns as well. Empty slots past the edge were skipped above and
      // do no harm.
      if (r >= rows || c >= cols) return fail(u"cell properties outside the grid at %d, %d", c, r);
      const Integer sx = p->CellSpanX(), sy = p->CellSpanY();
      // Both spans at -1 mean the cell is in no block.
      if (sx == -1 && sy == -1) {
        if (!p->IsBaseCell()) return fail(u"single cell %d, %d not a base", c, r);
        continue;
      }
      if (sx < 0 || sy < 0) return fail(u"half encoded cell %d, %d", c, r);
      // A base stores how far its block reaches beyond it, a covered cell its offset from the
      // base. A block of 3 columns and 2 rows at 2, 1 has spans 2, 1 at its base, and its cell 4,
      // 2 holds 2, 1 as well, which leads back to 4 - 2, 2 - 1.
      if (p->IsBaseCell()) {
        if (c + sx >= cols || r + sy >= rows) return fail(u"block at %d, %d reaches outside the grid", c, r);
        for (Integer i = c; i <= c + sx; ++i)
          for (Integer j = r; j <= r + sy; ++j) {
            if (i == c && j == r) continue;
            TCellProperties* q = FindCellProperties(i, j);
            // Exact offsets also rule out overlapping blocks, since one cell cannot point at two
            // bases.
            if (!q || q->IsBaseCell() || q->CellSpanX() != i - c || q->CellSpanY() != j - r)
              return fail(u"block cell %d, %d does not point at its base", i, j);
          }
      } else {
        // The way back catches covered cells left behind without a base. Offsets 0, 0 on a covered
        // cell lead to itself, which is no base, so that fails too.
        Integer bc = c - sx, br = r - sy;
        TCellProperties* b = (bc >= 0 && br >= 0) ? FindCellProperties(bc, br) : nullptr;
        if (!b || !b->IsBaseCell() || b->CellSpanX() < sx || b->CellSpanY() < sy)
          return fail(u"covered cell %d, %d has no base covering it", c, r);
      }
    }
  }
  // Side lists.
  if (FModifiedRows->Count() > total) return fail(u"%d modified flags for %d rows", FModifiedRows->Count(), total);
  if (FEnabledRows->Count() > total) return fail(u"%d enabled flags for %d rows", FEnabledRows->Count(), total);
  if (FRowSelect->Count() > total) return fail(u"%d row flags for %d rows", FRowSelect->Count(), total);
  std::set<Integer> listed;
  for (Integer v : FSelectedRows->Values()) {
    if (v < 0 || v >= total || !listed.insert(v).second) return fail(u"selected row %d listed wrongly", v);
    // The list may be shorter than the rows, so the count is tested before the entry is read; a
    // missing entry counts as no flag.
    if (v >= FRowSelect->Count() || FRowSelect->Items(v) == 0) return fail(u"selected row %d without its flag", v);
  }
  // The opposite direction: a flag set without its row in the list.
  for (Integer i = 0; i < FRowSelect->Count(); ++i)
    if (FRowSelect->Items(i) != 0 && !listed.count(i)) return fail(u"flagged row %d not listed", i);
  // Compared with the shown columns, unlike the block checks, as Col() is a display column.
  if (!FSelHidden && (Row() >= rows || Col() >= ColCount())) return fail(u"current cell %d, %d outside", Col(), Row());
  return String();
}
