// Hidden rows and columns and the display/real index mappings.
//
// Hidden rows are kept in FGridItems in ascending order of their real index, whatever hid them,
// so the mappings are binary searches and showing rows again is a merge. A merged block that
// would lose a row to hiding is split first: a block never has cells both in and out of the grid.
#include <algorithm>

#include "grid/core/GridGuards.h"
#include "grid/core/StringGrid.h"

namespace {

// Position of the first item whose Idx is not below Value.
template <class V>
auto LowerIdx(V& Items, Integer Value) {
  return std::lower_bound(Items.begin(), Items.end(), Value, [](const TGridItem& g, Integer v) { return g.Idx < v; });
}

}  // namespace

Integer TRavUvuzovOvaz::DisplayToRealRow(Integer d) const {
  if (d < 0) return -1;
  if (FGridItems.empty()) return d;
  // Idx[k] - k is the number of shown rows before the k-th hidden row; the real row of shown row
  // d comes after the k hidden rows for which that number is at most d.
  size_t lo = 0, hi = FGridItems.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (FGridItems[mid].Idx - Integer(mid) <= d)
      lo = mid + 1;
    else
      hi = mid;
  }
  return d + Integer(lo);
}

Integer TRavUvuzovOvaz::DisplRowIndex(Integer ARow) const {
  if (FGridItems.empty()) return ARow;
  return ARow - Integer(LowerIdx(FGridItems, ARow) - FGridItems.begin());
}

bool TRavUvuzovOvaz::IsHiddenRow(Integer RowIndex) const {
  auto it = LowerIdx(FGridItems, RowIndex);
  return it != FGridItems.end() && it->Idx == RowIndex;
}

void TRavUvuzovOvaz::SplitBlocksInRows(Integer From, Integer To) {
  if (!HasCellProps()) return;
  for (const TBlock& b : BlocksCrossingRows(From, To)) SplitCells(b.Col, b.Row);
}

void TRavUvuzovOvaz::HideRows(Integer FromRow, Integer ToRow) {
  FromRow = std::max(FromRow, 0);
  ToRow = std::min(ToRow, TotalRowCount() - 1);
  if (FromRow > ToRow) return;
  // The shown rows of the range form one run of display rows.
  const Integer d = DisplRowIndex(FromRow);
  const Integer dEnd = DisplRowIndex(ToRow + 1);  // one past the last shown row of the range
  const Integer n = dEnd - d;
  if (n <= 0) return;
  if (EditorMode()) HideInplaceEdit();
  SplitBlocksInRows(d, dEnd - 1);
  std::vector<TGridItem> items;
  items.reserve(size_t(n));
  for (Integer r = d; r < dEnd; ++r) {
    TGridItem it;
    it.Idx = DisplayToRealRow(r);
    it.Height = RowHeights(r);
    it.Level = -1;  // not a filter level: only UnHideRows and UnHideRowsAll show it again
    it.Items = TakeRow(r);
    items.push_back(std::move(it));
  }
  std::vector<TGridItem> all;
  all.reserve(FGridItems.size() + items.size());
  std::merge(std::make_move_iterator(FGridItems.begin()), std::make_move_iterator(FGridItems.end()),
             std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()), std::back_inserter(all),
             [](const TGridItem& a, const TGridItem& b) { return a.Idx < b.Idx; });
  FGridItems = std::move(all);
  DeleteDisplayRows(d, n, false);
}

void TRavUvuzovOvaz::HideRowsEx(Integer FromRow, Integer ToRow) {
  if (IsHiddenRow(FromRow)) return;
  const Integer oldRow = Row();
  const Integer before = RowCount();
  // The rows go aside as HideRows puts them: in order of their real index, with their heights,
  // so that showing them again puts each back in its own place.
  HideRows(FromRow, ToRow);
  const Integer removed = before - RowCount();
  if (removed <= 0) return;
  // A current row number that no longer exists goes to the first normal row.
  if (oldRow >= RowCount() - FFixedFooters && !FSelHidden && TBaseGrid::FixedRows() < RowCount() - FFixedFooters) {
    FocusCell(std::clamp(Col(), TBaseGrid::FixedCols(), ColCount() - 1), TBaseGrid::FixedRows());
    SetTopRow(TBaseGrid::FixedRows());
  }
}

void TRavUvuzovOvaz::UnHideRows(Integer FromRow, Integer ToRow) {
  if (!IsHiddenRow(FromRow)) return;
  auto first = LowerIdx(FGridItems, FromRow);
  auto last = LowerIdx(FGridItems, ToRow + 1);
  if (first == last) return;
  if (EditorMode()) HideInplaceEdit();
  // Each row goes to its final place, inserted with the rows of the range shown so far.
  std::vector<TGridItem> items(std::make_move_iterator(first), std::make_move_iterator(last));
  FGridItems.erase(first, last);
  for (TGridItem& it : items) {
    // The rows of the range shown so far are back in the grid, the others are neither there nor
    // in FGridItems: the display position is the real index less the hidden rows below it.
    Integer d = DisplRowIndex(it.Idx);
    MergesBeforeRowInsert(d, 1, false);
    InsertStorageRows(d, 1);
    SetRowCountRaw(RowCount() + 1);
    InsertRowHeights(d, 1);
    PutRow(d, std::move(it.Items));
    if (it.Height != DefaultRowHeight() && it.Height > 0) SetRowHeights(d, it.Height);
  }
  if (FSelHidden) UnHideSelection();
  Invalidate();
}

void TRavUvuzovOvaz::UnHideRowsAll() {
  if (FGridItems.empty()) return;
  if (EditorMode()) HideInplaceEdit();
  // One merge of the shown rows and the hidden ones. A block that a returning row would cut is
  // split first.
  if (HasCellProps())
    for (size_t k = 0; k < FGridItems.size(); ++k) MergesBeforeRowInsert(FGridItems[k].Idx - Integer(k), 1, false);
  const Integer shown = RowCount(), total = TotalRowCount();
  std::vector<Integer> heights;
  bool customHeights = false;
  for (Integer r = 0; r < shown && !customHeights; ++r) customHeights = RowHeights(r) != DefaultRowHeight();
  for (const TGridItem& it : FGridItems) customHeights = customHeights || (it.Height > 0 && it.Height != DefaultRowHeight());
  if (customHeights) {
    heights.assign(size_t(total), DefaultRowHeight());
  }
  std::vector<TGridRowData>& rows = StorageRows();
  if (rows.size() < size_t(shown)) rows.resize(size_t(shown));
  std::vector<TGridRowData> merged(static_cast<size_t>(total));
  Integer src = 0;
  size_t k = 0;
  for (Integer real = 0; real < total; ++real) {
    if (k < FGridItems.size() && FGridItems[k].Idx == real) {
      if (customHeights) heights[size_t(real)] = FGridItems[k].Height > 0 ? FGridItems[k].Height : DefaultRowHeight();
      merged[size_t(real)] = std::move(FGridItems[k].Items);
      ++k;
    } else {
      if (customHeights) heights[size_t(real)] = RowHeights(src);
      merged[size_t(real)] = std::move(rows[size_t(src)]);
      ++src;
    }
  }
  // Rows kept beyond the old count follow the merged block.
  for (size_t r = size_t(shown); r < rows.size(); ++r) merged.push_back(std::move(rows[r]));
  rows = std::move(merged);
  FGridItems.clear();
  SetRowCountRaw(total);
  if (customHeights)
    for (Integer r = 0; r < total; ++r) SetRowHeights(r, heights[size_t(r)]);
  if (FSelHidden) UnHideSelection();
  Invalidate();
}

void TRavUvuzovOvaz::HideRowList(const TIntList& RowList) {
  if (RowList.Count() == 0) return;
  if (EditorMode()) HideInplaceEdit();
  std::vector<Integer> list(RowList.Values());
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  list.erase(std::remove_if(list.begin(), list.end(), [&](Integer r) { return r < 0 || r >= RowCount(); }),
             list.end());
  if (list.empty()) return;
  if (HasCellProps())
    for (Integer r : list) SplitBlocksInRows(r, r);
  const Integer shown = RowCount();
  const bool customHeights = [&] {
    for (Integer r = 0; r < shown; ++r)
      if (RowHeights(r) != DefaultRowHeight()) return true;
    return false;
  }();
  std::vector<Integer> keptHeights;
  std::vector<TGridRowData>& rows = StorageRows();
  if (rows.size() < size_t(shown)) rows.resize(size_t(shown));
  std::vector<TGridItem> newItems;
  newItems.reserve(list.size());
  // Compaction: rows not in the list move down to the next free place.
  Integer dst = 0;
  size_t li = 0;
  for (Integer r = 0; r < shown; ++r) {
    if (li < list.size() && list[li] == r) {
      TGridItem it;
      it.Idx = DisplayToRealRow(r);
      it.Height = RowHeights(r);
      it.Level = FFilterLevel;
      it.Items = std::move(rows[size_t(r)]);
      newItems.push_back(std::move(it));
      ++li;
    } else {
      if (customHeights) keptHeights.push_back(RowHeights(r));
      if (dst != r) rows[size_t(dst)] = std::move(rows[size_t(r)]);
      ++dst;
    }
  }
  for (Integer r = dst; r < shown; ++r) rows[size_t(r)].Clear();
  ++FFilterLevel;
  // Merge the new items into the sorted list.
  std::vector<TGridItem> all;
  all.reserve(FGridItems.size() + newItems.size());
  std::merge(std::make_move_iterator(FGridItems.begin()), std::make_move_iterator(FGridItems.end()),
             std::make_move_iterator(newItems.begin()), std::make_move_iterator(newItems.end()),
             std::back_inserter(all), [](const TGridItem& a, const TGridItem& b) { return a.Idx < b.Idx; });
  FGridItems = std::move(all);
  SetRowCountRaw(std::max(shown - Integer(list.size()), 1));
  if (customHeights)
    for (Integer r = 0; r < RowCount() && size_t(r) < keptHeights.size(); ++r) SetRowHeights(r, keptHeights[size_t(r)]);
  Invalidate();
}

void TRavUvuzovOvaz::UnHideRowList() {
  if (FFilterLevel <= 0) return;
  const Integer level = FFilterLevel - 1;
  if (EditorMode()) HideInplaceEdit();
  // Take the last level's items out and merge them back like UnHideRowsAll does.
  std::vector<TGridItem> keep, back;
  for (TGridItem& it : FGridItems) (it.Level == level ? back : keep).push_back(std::move(it));
  FGridItems = std::move(keep);
  --FFilterLevel;
  if (back.empty()) return;
  if (HasCellProps())
    for (size_t k = 0; k < back.size(); ++k) MergesBeforeRowInsert(DisplRowIndex(back[k].Idx) - Integer(k), 1, false);
  const Integer shown = RowCount();
  std::vector<TGridRowData>& rows = StorageRows();
  if (rows.size() < size_t(shown)) rows.resize(size_t(shown));
  std::vector<TGridRowData> merged;
  merged.reserve(size_t(shown) + back.size());
  std::vector<Integer> heights;
  Integer src = 0;
  size_t k = 0;
  // Positions in display space once these rows are back: the real index less the rows that
  // stay hidden below it.
  while (src < shown || k < back.size()) {
    Integer target = Integer(merged.size());
    if (k < back.size() && DisplRowIndex(back[k].Idx) == target) {
      heights.push_back(back[k].Height > 0 ? back[k].Height : DefaultRowHeight());
      merged.push_back(std::move(back[k].Items));
      ++k;
    } else if (src < shown) {
      heights.push_back(RowHeights(src));
      merged.push_back(std::move(rows[size_t(src)]));
      ++src;
    } else {
      heights.push_back(back[k].Height > 0 ? back[k].Height : DefaultRowHeight());
      merged.push_back(std::move(back[k].Items));
      ++k;
    }
  }
  for (size_t r = size_t(shown); r < rows.size(); ++r) merged.push_back(std::move(rows[r]));
  rows = std::move(merged);
  SetRowCountRaw(shown + Integer(back.size()));
  for (Integer r = 0; r < RowCount(); ++r)
    if (heights[size_t(r)] != DefaultRowHeight()) SetRowHeights(r, heights[size_t(r)]);
  if (Row() >= RowCount()) FocusCell(TBaseGrid::FixedCols(), TBaseGrid::FixedRows());
  Invalidate();
}

void TRavUvuzovOvaz::HideSelectedRows() {
  auto updates = HoldUpdates(this);
  for (Integer r = RowCount() - 1; r >= TBaseGrid::FixedRows(); --r)
    if (RowSelect(FMouseActions->RowSelectPersistent() ? DisplayToRealRow(r) : r)) HideRow(DisplayToRealRow(r));
}

void TRavUvuzovOvaz::HideUnSelectedRows() {
  auto updates = HoldUpdates(this);
  Integer r = TBaseGrid::FixedRows();
  while (r < RowCount()) {
    if (!RowSelect(FMouseActions->RowSelectPersistent() ? DisplayToRealRow(r) : r) && RowCount() > 1)
      HideRow(DisplayToRealRow(r));
    else
      ++r;
  }
}

// ---- Columns

Integer TRavUvuzovOvaz::DisplayToRealCol(Integer d) const {
  if (d >= 512 || FNumHidden == 0 || d < 0) return d;
  Integer shown = 0;
  for (Integer j = 0; j < 512; ++j) {
    if (!FVisibleCol[size_t(j)]) continue;
    if (shown == d) return j;
    ++shown;
  }
  // Past the hidden range the columns follow one another again.
  return d + FNumHidden;
}

Integer TRavUvuzovOvaz::RealToDisplayCol(Integer c) const {
  if (c >= 512 || FNumHidden == 0 || c < 0) return c >= 512 ? c - FNumHidden : c;
  Integer hidden = 0;
  for (Integer j = 0; j < c; ++j) hidden += !FVisibleCol[size_t(j)];
  return c - hidden;
}

bool TRavUvuzovOvaz::IsHiddenColumn(Integer ColIndex) const {
  if (ColIndex < 0 || ColIndex >= 512) return false;
  return !FVisibleCol[size_t(ColIndex)];
}

void TRavUvuzovOvaz::HideColumns(Integer FromCol, Integer ToCol) {
  if (EditorMode()) HideInplaceEdit();
  for (Integer c = std::max(FromCol, 0); c <= ToCol; ++c) {
    if (c >= 512 || c >= ColCount() + FNumHidden || !FVisibleCol[size_t(c)] || ColCount() <= 1) continue;
    Integer d = RealToDisplayCol(c);
    FAllColWidths[size_t(c)] = ColWidths(d);
    // The widths of the columns to its right move one place left.
    DeleteColWidths(d, 1);
    ++FNumHidden;
    FVisibleCol[size_t(c)] = false;
    if (Col() == ColCount() - 1 && Col() > 0) FocusCell(Col() - 1, Row());
    TBaseGrid::SetColCount(ColCount() - 1);
  }
  Invalidate();
}

void TRavUvuzovOvaz::UnHideColumns(Integer FromCol, Integer ToCol) {
  if (EditorMode()) HideInplaceEdit();
  for (Integer c = std::max(FromCol, 0); c <= ToCol && c < 512; ++c) {
    if (FVisibleCol[size_t(c)]) continue;
    --FNumHidden;
    FVisibleCol[size_t(c)] = true;
    TBaseGrid::SetColCount(ColCount() + 1);
    Integer d = RealToDisplayCol(c);
    InsertColWidths(d, 1);
    SetColWidths(d, FAllColWidths[size_t(c)]);
  }
  Invalidate();
}

void TRavUvuzovOvaz::UnHideColumnsAll() { UnHideColumns(0, 511); }

Integer TRavUvuzovOvaz::AllColWidths(Integer i) const {
  if (i < 0 || i > 512) return 0;
  if (IsHiddenColumn(i)) return FAllColWidths[size_t(i)];
  return ColWidths(RealToDisplayCol(i));
}

void TRavUvuzovOvaz::SetAllColWidths(Integer i, Integer Value) {
  if (i < 0 || i > 512) return;
  FAllColWidths[size_t(i)] = Value;
  if (!IsHiddenColumn(i)) {
    Integer d = RealToDisplayCol(i);
    if (d < ColCount()) SetColWidths(d, Value);
  }
}
