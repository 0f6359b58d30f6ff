// Hidden rows and columns and the display/real index mappings.
//
// Hidden rows are kept in FGridItems in ascending order of their real index, whatever hid them,
// so the mappings are binary searches and showing rows again is a merge. A merged block that
// would lose a row to hiding is split first: a block never has cells both in and out of the grid.
#include <algorithm>

#include "grid/core/model/GridGuards.h"
#include "grid/core/model/StringGrid.h"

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
  auto updates = HoldUpdates(this);
  if (EditorMode()) HideInplaceEdit();
  SplitBlocksInRows(d, dEnd - 1);
  std::vector<TGridItem> all;
  all.reserve(FGridItems.size() + size_t(n));
  // One walk over the hidden rows: those below the range first, then the range's rows with their
  // real index (display index plus the hidden rows before it), then the rest.
  size_t k = 0;
  for (Integer r = d; r < dEnd; ++r) {
    while (k < FGridItems.size() && FGridItems[k].Idx - Integer(k) <= r) all.push_back(std::move(FGridItems[k++]));
    TGridItem it;
    it.Idx = r + Integer(k);
    it.Height = RowHeights(r);
    it.Level = -1;  // not a filter level: only UnHideRows and UnHideRowsAll show it again
    it.Items = TakeRow(r);
    all.push_back(std::move(it));
  }
  for (; k < FGridItems.size(); ++k) all.push_back(std::move(FGridItems[k]));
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

void TRavUvuzovOvaz::HideDisplayRows(const std::vector<Integer>& List, Integer Level, bool SplitBlocks) {
  if (List.empty()) return;
  if (EditorMode()) HideInplaceEdit();
  if (SplitBlocks && HasCellProps())
    for (Integer r : List) SplitBlocksInRows(r, r);
  const Integer shown = RowCount();
  const std::vector<Integer>& oldHeights = RowHeightList();
  const bool customHeights = !oldHeights.empty();
  std::vector<Integer> keptHeights;
  if (customHeights) keptHeights.reserve(size_t(shown) - List.size());
  std::vector<TGridRowData>& rows = StorageRows();
  if (rows.size() < size_t(shown)) rows.resize(size_t(shown));
  // The first hidden rows go straight into the list when it has room for them (a narrowing
  // keeps room for the rows its later levels hide); otherwise they are gathered apart first.
  const bool direct = FGridItems.empty() && FGridItems.capacity() >= List.size();
  std::vector<TGridItem> gathered;
  std::vector<TGridItem>& added = direct ? FGridItems : gathered;
  const size_t before = direct ? 0 : FGridItems.size();  // the rows hidden before these
  if (!direct) added.reserve(List.size());
  // One walk: the rows kept move down to the next free place, the hidden ones are taken out with
  // their real index (the display index plus the rows hidden before it).
  Integer dst = 0;
  size_t li = 0, k = 0;
  for (Integer r = 0; r < shown; ++r) {
    if (li < List.size() && List[li] == r) {
      while (k < before && FGridItems[k].Idx - Integer(k) <= r) ++k;
      added.emplace_back(r + Integer(k), customHeights ? oldHeights[size_t(r)] : DefaultRowHeight(), Level,
                         std::move(rows[size_t(r)]));
      ++li;
    } else {
      if (customHeights) keptHeights.push_back(oldHeights[size_t(r)]);
      if (dst != r) rows[size_t(dst)] = std::move(rows[size_t(r)]);
      ++dst;
    }
  }
  // The places the hidden rows left go, as when rows are deleted: rows stored beyond the count
  // follow the last row, and the storage does not grow with every hide and show.
  const size_t gone = size_t(shown - dst);
  for (size_t r = size_t(shown); r < rows.size(); ++r) rows[r - gone] = std::move(rows[r]);
  rows.resize(rows.size() - gone);
  // They join the hidden rows from the back, in the list's own storage (or are the list).
  if (!direct) {
    if (FGridItems.empty()) FGridItems.swap(gathered);
    size_t old = FGridItems.size(), out = old + gathered.size(), a = gathered.size();
    FGridItems.resize(out);
    while (a > 0) {
      if (old > 0 && FGridItems[old - 1].Idx > gathered[a - 1].Idx)
        FGridItems[--out] = std::move(FGridItems[--old]);
      else
        FGridItems[--out] = std::move(gathered[--a]);
    }
  }
  // Selected cells follow their rows; those of hidden rows are dropped.
  SelectedCellsRemap([&](Integer&, Integer& Row) {
    auto at = std::lower_bound(List.begin(), List.end(), Row);
    if (at != List.end() && *at == Row) return false;
    Row -= Integer(at - List.begin());
    return true;
  });
  SetRowCountRaw(std::max(dst, 1));
  if (customHeights) SetRowHeightList(std::move(keptHeights));
}

void TRavUvuzovOvaz::ShowHiddenItems(std::vector<TGridItem>& Back) {
  if (Back.empty()) return;
  if (EditorMode()) HideInplaceEdit();
  // The display place of each returning row: its real index less the rows staying hidden below.
  std::vector<Integer> target(Back.size());
  size_t j = 0;
  for (size_t k = 0; k < Back.size(); ++k) {
    while (j < FGridItems.size() && FGridItems[j].Idx < Back[k].Idx) ++j;
    target[k] = Back[k].Idx - Integer(j);
  }
  // A block that a returning row would cut is split first (places in the grid as it is now).
  if (HasCellProps())
    for (size_t k = 0; k < Back.size(); ++k) MergesBeforeRowInsert(target[k] - Integer(k), 1, false);
  const Integer shown = RowCount();
  const size_t n = Back.size();
  const Integer total = shown + Integer(n);
  const std::vector<Integer>& oldHeights = RowHeightList();
  bool customHeights = !oldHeights.empty();
  for (const TGridItem& it : Back) customHeights = customHeights || (it.Height > 0 && it.Height != DefaultRowHeight());
  std::vector<Integer> heights;
  if (customHeights) {
    heights.reserve(size_t(total));
    Integer src = 0;
    for (size_t k = 0; k <= n; ++k) {
      const Integer upTo = k < n ? target[k] : total;
      for (; Integer(heights.size()) < upTo && src < shown; ++src) heights.push_back(RowHeights(src));
      if (k == n) break;
      heights.push_back(Back[k].Height > 0 ? Back[k].Height : DefaultRowHeight());
    }
  }
  // The rows merge in place from the back: each place takes its returning row or the next shown
  // row below it, so no row moves twice and the storage is not made anew. Rows stored beyond the
  // count keep following the last row.
  std::vector<TGridRowData>& rows = StorageRows();
  if (rows.size() < size_t(shown)) rows.resize(size_t(shown));
  const size_t oldSize = rows.size();
  rows.resize(oldSize + n);
  for (size_t r = oldSize; r-- > size_t(shown);) rows[r + n] = std::move(rows[r]);
  size_t k = n;
  Integer src = shown;
  for (Integer dst = total; k > 0;) {
    --dst;
    if (target[k - 1] >= dst || src == 0)
      rows[size_t(dst)] = std::move(Back[--k].Items);
    else
      rows[size_t(dst)] = std::move(rows[size_t(--src)]);
  }
  // Selected cells follow their rows: a shown row moves down by the rows returning above it.
  for (size_t k = 0; k < target.size(); ++k) target[k] -= Integer(k);  // places in the grid as it was
  SelectedCellsRemap([&](Integer&, Integer& Row) {
    Row += Integer(std::upper_bound(target.begin(), target.end(), Row) - target.begin());
    return true;
  });
  SetRowCountRaw(total);
  if (customHeights) SetRowHeightList(std::move(heights));
}

void TRavUvuzovOvaz::UnHideRows(Integer FromRow, Integer ToRow) {
  if (!IsHiddenRow(FromRow)) return;
  auto first = LowerIdx(FGridItems, FromRow);
  auto last = LowerIdx(FGridItems, ToRow + 1);
  if (first == last) return;
  auto updates = HoldUpdates(this);
  std::vector<TGridItem> back(std::make_move_iterator(first), std::make_move_iterator(last));
  FGridItems.erase(first, last);
  ShowHiddenItems(back);
  if (FSelHidden) UnHideSelection();
  Invalidate();
}

void TRavUvuzovOvaz::UnHideRowsAll() {
  if (FGridItems.empty()) return;
  auto updates = HoldUpdates(this);
  std::vector<TGridItem> back = std::move(FGridItems);
  FGridItems.clear();
  ShowHiddenItems(back);
  if (FSelHidden) UnHideSelection();
  Invalidate();
}

void TRavUvuzovOvaz::HideRowList(const TIntList& RowList) {
  if (RowList.Count() == 0) return;
  std::vector<Integer> list(RowList.Values());
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  list.erase(std::remove_if(list.begin(), list.end(), [&](Integer r) { return r < 0 || r >= RowCount(); }),
             list.end());
  if (list.empty()) return;
  if (list.size() >= size_t(RowCount())) list.pop_back();  // a grid keeps one row
  auto updates = HoldUpdates(this);
  HideDisplayRows(list, FFilterLevel);
  ++FFilterLevel;
  Invalidate();
}

void TRavUvuzovOvaz::UnHideRowList() {
  if (FFilterLevel <= 0) return;
  const Integer level = FFilterLevel - 1;
  auto updates = HoldUpdates(this);
  // The last level's rows come out of the hidden ones (the rest keep their order) and go back.
  // Most often the level holds every hidden row: then they go back as they are.
  std::vector<TGridItem> back;
  const size_t mine = size_t(std::count_if(FGridItems.begin(), FGridItems.end(),
                                           [level](const TGridItem& it) { return it.Level == level; }));
  if (mine == FGridItems.size()) {
    back.swap(FGridItems);
  } else if (mine > 0) {
    back.reserve(mine);
    size_t kept = 0;
    for (TGridItem& it : FGridItems) {
      if (it.Level == level) back.push_back(std::move(it));
      else if (&FGridItems[kept++] != &it) FGridItems[kept - 1] = std::move(it);
    }
    FGridItems.erase(FGridItems.begin() + std::ptrdiff_t(kept), FGridItems.end());
  }
  --FFilterLevel;
  if (back.empty()) return;
  ShowHiddenItems(back);
  if (Row() >= RowCount()) FocusCell(TBaseGrid::FixedCols(), TBaseGrid::FixedRows());
  Invalidate();
}

void TRavUvuzovOvaz::HideListedRows(const std::vector<Integer>& List) {
  if (List.empty()) return;
  const Integer savedRow = Row();
  HideDisplayRows(List, -1);  // not a filter level: only UnHideRows and UnHideRowsAll show them again
  // The current row stays when it still exists, else the last normal row, else no selection.
  const Integer lastNormal = RowCount() - FFixedFooters - 1;
  if (savedRow >= RowCount() - FFixedFooters) {
    if (lastNormal >= TBaseGrid::FixedRows())
      FocusCell(std::clamp(Col(), TBaseGrid::FixedCols(), ColCount() - 1), lastNormal);
    else
      HideSelection();
  }
  if (!FDestroying) DoCellsChanged(TRect(0, List.front(), ColCount() - 1, RowCount()));
}

void TRavUvuzovOvaz::HideSelectedRows() {
  auto updates = HoldUpdates(this);
  std::vector<Integer> list;
  for (Integer r = 0; r < RowCount(); ++r)
    if (r >= TBaseGrid::FixedRows() && RowSelect(FMouseActions->RowSelectPersistent() ? DisplayToRealRow(r) : r))
      list.push_back(r);
  HideListedRows(list);
}

void TRavUvuzovOvaz::HideUnSelectedRows() {
  auto updates = HoldUpdates(this);
  std::vector<Integer> list;
  for (Integer r = TBaseGrid::FixedRows(); r < RowCount(); ++r)
    if (!RowSelect(FMouseActions->RowSelectPersistent() ? DisplayToRealRow(r) : r)) list.push_back(r);
  // A grid keeps one row.
  if (!list.empty() && list.size() >= size_t(RowCount())) list.pop_back();
  HideListedRows(list);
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
