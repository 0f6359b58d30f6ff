// Hidden rows and columns and the display/real index mappings.
//
// Hidden rows are kept in FGridItems in ascending order of their real index, whatever hid them,
// so the mappings are binary searches and showing rows again is a merge. A merged block that
// would lose a row to hiding is split first: a block never has cells both in and out of the grid.
#include <algorithm>
#include <iterator>

#include "grid/core/model/GridGuards.h"
#include "grid/core/model/StringGrid.h"

// ---- The list

size_t THiddenRowList::LowerBound(Integer Real) const {
  return size_t(std::lower_bound(FIdx.begin(), FIdx.end(), Real) - FIdx.begin());
}

TGridRowData* THiddenRowList::Find(Integer Real) {
  const size_t k = LowerBound(Real);
  return k < FIdx.size() && FIdx[k] == Real ? &FRows[k] : nullptr;
}

void THiddenRowList::clear() {
  FIdx.clear();
  FRows.clear();
  FHeights.clear();
  FLevels.clear();
}

void THiddenRowList::swap(THiddenRowList& Other) noexcept {
  FIdx.swap(Other.FIdx);
  FRows.swap(Other.FRows);
  FHeights.swap(Other.FHeights);
  FLevels.swap(Other.FLevels);
  std::swap(FHeight, Other.FHeight);
  std::swap(FLevel, Other.FLevel);
}

void THiddenRowList::reserve(size_t Count) {
  FIdx.reserve(Count);
  FRows.reserve(Count);
}

void THiddenRowList::SpreadHeights() {
  if (!FHeights.empty() || FIdx.empty()) return;
  FHeights.reserve(FIdx.capacity());
  FHeights.assign(FIdx.size(), FHeight);
}

void THiddenRowList::SpreadLevels() {
  if (!FLevels.empty() || FIdx.empty()) return;
  FLevels.reserve(FIdx.capacity());
  FLevels.assign(FIdx.size(), FLevel);
}

void THiddenRowList::Add(Integer AIdx, Integer AHeight, Integer ALevel, TGridRowData&& AItems) {
  if (FIdx.empty()) {
    FHeights.clear();
    FLevels.clear();
    FHeight = AHeight;
    FLevel = ALevel;
  }
  if (FHeights.empty() && AHeight != FHeight) SpreadHeights();
  if (FLevels.empty() && ALevel != FLevel) SpreadLevels();
  FIdx.push_back(AIdx);
  FRows.push_back(std::move(AItems));
  if (!FHeights.empty()) FHeights.push_back(AHeight);
  if (!FLevels.empty()) FLevels.push_back(ALevel);
}

void THiddenRowList::Assign(std::vector<Integer>&& AIdx, std::vector<TGridRowData>&& ARows, Integer AHeight,
                            std::vector<Integer>&& AHeights, Integer ALevel) {
  FIdx = std::move(AIdx);
  FRows = std::move(ARows);
  FHeights = std::move(AHeights);
  FLevels.clear();
  FHeight = AHeight;
  FLevel = ALevel;
}

void THiddenRowList::Merge(THiddenRowList&& Other) {
  if (Other.empty()) return;
  if (empty()) {
    swap(Other);
    return;
  }
  const bool heights = !FHeights.empty() || !Other.FHeights.empty() || FHeight != Other.FHeight;
  const bool levels = !FLevels.empty() || !Other.FLevels.empty() || FLevel != Other.FLevel;
  if (heights) {
    SpreadHeights();
    Other.SpreadHeights();
  }
  if (levels) {
    SpreadLevels();
    Other.SpreadLevels();
  }
  size_t old = size(), a = Other.size(), out = old + a;
  FIdx.resize(out);
  FRows.resize(out);
  if (heights) FHeights.resize(out);
  if (levels) FLevels.resize(out);
  // From the back: each place takes the larger of the two lists' last items.
  while (a > 0) {
    --out;
    const bool mine = old > 0 && FIdx[old - 1] > Other.FIdx[a - 1];
    const size_t from = mine ? --old : --a;
    THiddenRowList& src = mine ? *this : Other;
    FIdx[out] = src.FIdx[from];
    FRows[out] = std::move(src.FRows[from]);
    if (heights) FHeights[out] = src.FHeights[from];
    if (levels) FLevels[out] = src.FLevels[from];
  }
}

THiddenRowList THiddenRowList::Take(size_t From, size_t To) {
  THiddenRowList out;
  if (From == 0 && To == size()) {
    out.swap(*this);
    return out;
  }
  const auto f = std::ptrdiff_t(From), t = std::ptrdiff_t(To);
  out.FIdx.assign(FIdx.begin() + f, FIdx.begin() + t);
  out.FRows.assign(std::make_move_iterator(FRows.begin() + f), std::make_move_iterator(FRows.begin() + t));
  out.FHeight = FHeight;
  out.FLevel = FLevel;
  if (!FHeights.empty()) {
    out.FHeights.assign(FHeights.begin() + f, FHeights.begin() + t);
    FHeights.erase(FHeights.begin() + f, FHeights.begin() + t);
  }
  if (!FLevels.empty()) {
    out.FLevels.assign(FLevels.begin() + f, FLevels.begin() + t);
    FLevels.erase(FLevels.begin() + f, FLevels.begin() + t);
  }
  FIdx.erase(FIdx.begin() + f, FIdx.begin() + t);
  FRows.erase(FRows.begin() + f, FRows.begin() + t);
  return out;
}

THiddenRowList THiddenRowList::TakeLevel(Integer ALevel) {
  THiddenRowList out;
  if (FLevels.empty()) {
    // One level for all: all of them or none.
    if (!empty() && FLevel == ALevel) out.swap(*this);
    return out;
  }
  const size_t mine = size_t(std::count(FLevels.begin(), FLevels.end(), ALevel));
  if (mine == 0) return out;
  if (mine == size()) {
    out.swap(*this);
    return out;
  }
  out.FIdx.reserve(mine);
  out.FRows.reserve(mine);
  out.FLevel = ALevel;
  out.FHeight = FHeight;
  const bool heights = !FHeights.empty();
  if (heights) out.FHeights.reserve(mine);
  size_t kept = 0;
  for (size_t k = 0; k < size(); ++k) {
    if (FLevels[k] == ALevel) {
      out.FIdx.push_back(FIdx[k]);
      out.FRows.push_back(std::move(FRows[k]));
      if (heights) out.FHeights.push_back(FHeights[k]);
    } else {
      if (kept != k) {
        FIdx[kept] = FIdx[k];
        FRows[kept] = std::move(FRows[k]);
        if (heights) FHeights[kept] = FHeights[k];
        FLevels[kept] = FLevels[k];
      }
      ++kept;
    }
  }
  FIdx.resize(kept);
  FRows.resize(kept);
  if (heights) FHeights.resize(kept);
  FLevels.resize(kept);
  return out;
}

// ---- Rows

Integer TRavUvuzovOvaz::DisplayToRealRow(Integer d) const {
  if (d < 0) return -1;
  if (FGridItems.empty()) return d;
  // Idx[k] - k is the number of shown rows before the k-th hidden row; the real row of shown row
  // d comes after the k hidden rows for which that number is at most d.
  const std::vector<Integer>& idx = FGridItems.Indexes();
  size_t lo = 0, hi = idx.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (idx[mid] - Integer(mid) <= d)
      lo = mid + 1;
    else
      hi = mid;
  }
  return d + Integer(lo);
}

Integer TRavUvuzovOvaz::DisplRowIndex(Integer ARow) const {
  if (FGridItems.empty()) return ARow;
  return ARow - Integer(FGridItems.LowerBound(ARow));
}

bool TRavUvuzovOvaz::IsHiddenRow(Integer RowIndex) const {
  const size_t k = FGridItems.LowerBound(RowIndex);
  return k < FGridItems.size() && FGridItems.Idx(k) == RowIndex;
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
  Integer dEnd = DisplRowIndex(ToRow + 1);  // one past the last shown row of the range
  // A grid keeps one row: hiding every shown row leaves the last of them, a real row, rather
  // than an empty row that belongs to nothing.
  if (d == 0 && dEnd >= RowCount()) dEnd = RowCount() - 1;
  const Integer n = dEnd - d;
  if (n <= 0) return;
  auto updates = HoldUpdates(this);
  // Every row below the header rows hidden: they stay headers, as with a filter no row passes
  // (rows that took the place of hidden header rows are rows of the data, and stay so).
  const Integer fixed = TBaseGrid::FixedRows();
  if (fixed > 0 && d == fixed && dEnd >= RowCount() && DisplayToRealRow(fixed - 1) == fixed - 1) HoldFixedRow();
  if (EditorMode()) HideInplaceEdit();
  SplitBlocksInRows(d, dEnd - 1);
  // The range's rows with their real index (display index plus the hidden rows before it) join
  // the hidden ones.
  THiddenRowList added;
  added.reserve(size_t(n));
  size_t k = 0;
  for (Integer r = d; r < dEnd; ++r) {
    while (k < FGridItems.size() && FGridItems.Idx(k) - Integer(k) <= r) ++k;
    // Not a filter level: only UnHideRows and UnHideRowsAll show it again.
    added.Add(r + Integer(k), RowHeights(r), -1, TakeRow(r));
  }
  FGridItems.Merge(std::move(added));
  DeleteDisplayRows(d, n, false);
  // Too few rows left for the header rows: they come back with the rows.
  if (TBaseGrid::FixedRows() < fixed) FFixedRowsHidden = std::max(FFixedRowsHidden, fixed);
  // The hidden rows' controls go out of sight, those below come up with their rows.
  if (FNumCellControls > 0) CellControlsUpdate(true);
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

void TRavUvuzovOvaz::HideDisplayRows(std::vector<Integer> List, Integer Level, bool SplitBlocks) {
  if (List.empty()) return;
  if (EditorMode()) HideInplaceEdit();
  if (SplitBlocks && HasCellProps())
    for (Integer r : List) SplitBlocksInRows(r, r);
  const Integer shown = RowCount();
  const size_t n = List.size();
  const std::vector<Integer>& oldHeights = RowHeightList();
  const bool customHeights = !oldHeights.empty();
  std::vector<Integer> keptHeights, hiddenHeights;
  if (customHeights) {
    keptHeights.reserve(size_t(shown) - n);
    hiddenHeights.reserve(n);
  }
  std::vector<TGridRowData>& rows = StorageRows();
  if (rows.size() < size_t(shown)) rows.resize(size_t(shown));
  const size_t stored = rows.size();
  // The first rows hidden, when they are most of the grid, stay in the grid's row block, which
  // becomes the hidden list's, and the rows kept move to a new, smaller block: touching fresh
  // memory costs more than moving the records. Otherwise the hidden rows are the ones taken out.
  const bool first = FGridItems.empty();
  const bool stay = first && n * 2 >= stored;
  std::vector<TGridRowData> moved;  // stay: the rows kept; otherwise the hidden rows' records
  if (first) moved.swap(FGridItems.Records());  // room a narrowing keeps for its rows
  moved.clear();
  moved.reserve(stay ? stored - n : n);
  // One walk: the rows kept move to the next free place, the hidden ones to theirs. Rows stored
  // beyond the count follow the last row, as when rows are deleted, and the storage does not
  // grow with every hide and show.
  Integer kept = 0;
  size_t li = 0, h = 0;
  for (size_t r = 0; r < stored; ++r) {
    if (li < n && size_t(List[li]) == r) {
      if (customHeights) hiddenHeights.push_back(oldHeights[r]);
      if (!stay) moved.push_back(std::move(rows[r]));
      else if (h != r) rows[h] = std::move(rows[r]);
      ++h;
      ++li;
    } else {
      if (r < size_t(shown)) {
        if (customHeights) keptHeights.push_back(oldHeights[r]);
        ++kept;
      }
      if (stay) moved.push_back(std::move(rows[r]));
      else if (h > 0) rows[r - h] = std::move(rows[r]);
    }
  }
  const Integer height = customHeights ? 0 : DefaultRowHeight();
  // The display rows of the list, for the selected cells below.
  const std::vector<Integer>* display = &List;
  if (first) {
    // Nothing hidden before: the real indexes are the display ones, and the list becomes theirs.
    std::vector<TGridRowData> hidden;
    if (stay) {
      rows.resize(n);
      hidden.swap(rows);
      rows.swap(moved);
    } else {
      rows.resize(stored - n);
      hidden.swap(moved);
    }
    FGridItems.Assign(std::move(List), std::move(hidden), height, std::move(hiddenHeights), Level);
    display = &FGridItems.Indexes();
  } else {
    rows.resize(stored - n);
    // Real indexes: the display index plus the rows hidden before it.
    std::vector<Integer> reals(n);
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
      while (k < FGridItems.size() && FGridItems.Idx(k) - Integer(k) <= List[i]) ++k;
      reals[i] = List[i] + Integer(k);
    }
    THiddenRowList added;
    added.Assign(std::move(reals), std::move(moved), height, std::move(hiddenHeights), Level);
    FGridItems.Merge(std::move(added));
  }
  // Selected cells follow their rows; those of hidden rows are dropped.
  SelectedCellsRemap([&](Integer&, Integer& Row) {
    auto at = std::lower_bound(display->begin(), display->end(), Row);
    if (at != display->end() && *at == Row) return false;
    Row -= Integer(at - display->begin());
    return true;
  });
  SetRowCountRaw(std::max(kept, 1));
  if (customHeights) SetRowHeightList(std::move(keptHeights));
  if (FNumCellControls > 0) CellControlsUpdate(true);
}

void TRavUvuzovOvaz::ShowHiddenItems(THiddenRowList& Back) {
  if (Back.empty()) return;
  if (EditorMode()) HideInplaceEdit();
  // The display place of each returning row: its real index less the rows staying hidden below
  // (written over the returning rows' indexes, which are not needed after).
  std::vector<Integer>& target = Back.Indexes();
  size_t j = 0;
  for (size_t k = 0; k < target.size(); ++k) {
    while (j < FGridItems.size() && FGridItems.Idx(j) < target[k]) ++j;
    target[k] -= Integer(j);
  }
  // A block that a returning row would cut is split first (places in the grid as it is now).
  if (HasCellProps())
    for (size_t k = 0; k < target.size(); ++k) MergesBeforeRowInsert(target[k] - Integer(k), 1, false);
  const Integer shown = RowCount();
  const size_t n = target.size();
  const Integer total = shown + Integer(n);
  const std::vector<Integer>& oldHeights = RowHeightList();
  bool customHeights = !oldHeights.empty();
  for (size_t k = 0; k < n && !customHeights; ++k)
    customHeights = Back.Height(k) > 0 && Back.Height(k) != DefaultRowHeight();
  std::vector<Integer> heights;
  if (customHeights) {
    heights.reserve(size_t(total));
    Integer src = 0;
    for (size_t k = 0; k <= n; ++k) {
      const Integer upTo = k < n ? target[k] : total;
      for (; Integer(heights.size()) < upTo && src < shown; ++src) heights.push_back(RowHeights(src));
      if (k == n) break;
      heights.push_back(Back.Height(k) > 0 ? Back.Height(k) : DefaultRowHeight());
    }
  }
  // The rows merge from the back: each place takes its returning row or the next shown row below
  // it, so no row moves twice. Rows stored beyond the count keep following the last row.
  std::vector<TGridRowData>& rows = StorageRows();
  if (rows.size() < size_t(shown)) rows.resize(size_t(shown));
  const size_t oldSize = rows.size();
  std::vector<TGridRowData>& back = Back.Records();
  if (back.capacity() >= oldSize + n) {
    // The returning rows' block (most often the grid's own from before the filter) has room for
    // every row: the rows merge into it in place and it becomes the grid's again, so no fresh
    // block is touched.
    back.resize(oldSize + n);
    for (size_t r = size_t(shown); r < oldSize; ++r) back[r + n] = std::move(rows[r]);
    size_t k = n;
    Integer src = shown;
    for (Integer dst = total; dst > 0;) {
      --dst;
      if (k > 0 && (target[k - 1] >= dst || src == 0)) {
        if (size_t(dst) != --k) back[size_t(dst)] = std::move(back[k]);
      } else {
        back[size_t(dst)] = std::move(rows[size_t(--src)]);
      }
    }
    rows.swap(back);
  } else {
    rows.resize(oldSize + n);
    for (size_t r = oldSize; r-- > size_t(shown);) rows[r + n] = std::move(rows[r]);
    size_t k = n;
    Integer src = shown;
    for (Integer dst = total; k > 0;) {
      --dst;
      if (target[k - 1] >= dst || src == 0)
        rows[size_t(dst)] = std::move(back[--k]);
      else
        rows[size_t(dst)] = std::move(rows[size_t(--src)]);
    }
  }
  // Selected cells follow their rows: a shown row moves down by the rows returning above it.
  for (size_t k = 0; k < target.size(); ++k) target[k] -= Integer(k);  // places in the grid as it was
  SelectedCellsRemap([&](Integer&, Integer& Row) {
    Row += Integer(std::upper_bound(target.begin(), target.end(), Row) - target.begin());
    return true;
  });
  SetRowCountRaw(total);
  if (FFixedRowsHidden > TBaseGrid::FixedRows() && FFixedRowsHidden < RowCount()) {
    TBaseGrid::SetFixedRows(FFixedRowsHidden);
    FFixedRowsHidden = 0;
  }
  if (customHeights) SetRowHeightList(std::move(heights));
  // The returning rows' controls are shown on their cells again, those below move down.
  if (FNumCellControls > 0) CellControlsUpdate(true);
}

void TRavUvuzovOvaz::ReleaseFixedRowIfShown() {
  if (FFilterLevel == 0 && !FFilterActive && RowCount() > TBaseGrid::FixedRows()) ReleaseFixedRow();
}

void TRavUvuzovOvaz::UnHideRows(Integer FromRow, Integer ToRow) {
  if (!IsHiddenRow(FromRow)) return;
  const size_t first = FGridItems.LowerBound(FromRow);
  const size_t last = FGridItems.LowerBound(ToRow + 1);
  if (first == last) return;
  auto updates = HoldUpdates(this);
  THiddenRowList back = FGridItems.Take(first, last);
  ShowHiddenItems(back);
  if (FSelHidden) UnHideSelection();
  ReleaseFixedRowIfShown();
  Invalidate();
}

void TRavUvuzovOvaz::UnHideRowsAll() {
  if (FGridItems.empty()) return;
  auto updates = HoldUpdates(this);
  THiddenRowList back;
  back.swap(FGridItems);
  ShowHiddenItems(back);
  if (FSelHidden) UnHideSelection();
  ReleaseFixedRowIfShown();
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
  HideDisplayRows(std::move(list), FFilterLevel);
  ++FFilterLevel;
  Invalidate();
}

void TRavUvuzovOvaz::UnHideRowList() {
  if (FFilterLevel <= 0) return;
  const Integer level = FFilterLevel - 1;
  auto updates = HoldUpdates(this);
  // The last level's rows come out of the hidden ones (the rest keep their order) and go back.
  // Most often the level holds every hidden row: then they go back as they are.
  THiddenRowList back = FGridItems.TakeLevel(level);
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
  if (FNumHidden == 0 || d < 0) return d;
  if (d == FPaintStandIn.X) return FPaintStandIn.Y;
  // Past the columns that can be hidden every column is shown: the display index is the real
  // one less the hidden columns, as RealToDisplayCol counts it (so real column 512 and on stay
  // reachable).
  if (d >= 512) return d + FNumHidden;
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
    // The grid's own setter: footer, whole-row height and scroll bars follow the narrower grid.
    SetColCount(ColCount() - 1);
  }
  // Controls of hidden columns are no longer shown, those right of them move left.
  if (FNumCellControls > 0) CellControlsUpdate(true);
  Invalidate();
}

void TRavUvuzovOvaz::UnHideColumns(Integer FromCol, Integer ToCol) {
  if (EditorMode()) HideInplaceEdit();
  for (Integer c = std::max(FromCol, 0); c <= ToCol && c < 512; ++c) {
    if (FVisibleCol[size_t(c)]) continue;
    --FNumHidden;
    FVisibleCol[size_t(c)] = true;
    SetColCount(ColCount() + 1);
    Integer d = RealToDisplayCol(c);
    InsertColWidths(d, 1);
    SetColWidths(d, FAllColWidths[size_t(c)]);
  }
  if (FNumCellControls > 0) CellControlsUpdate(true);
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
