// Row and column operations. Rows move as records (never copied cell by cell), so inserting or
// removing rows costs one shift of the row table whatever the count. Each operation keeps in
// step what follows rows or columns: the modified, disabled and selected rows, the real index of
// every hidden row, row heights and column widths, and merged blocks (a block that an insertion
// falls into grows, a block that loses rows or columns shrinks to what is left).
#include <algorithm>
#include <set>
#include <type_traits>
#include <utility>

#include "grid/core/model/GridGuards.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"

namespace {

// Hidden rows keep their cells aside; column operations reach them as well.
void InsertItemCols(TGridRowData& d, Integer Index, Integer Count) {
  if (size_t(Index) < d.Cells.size()) d.Cells.insert(size_t(Index), size_t(Count));
  if (size_t(Index) < d.Objects.size()) d.Objects.insert(d.Objects.begin() + Index, size_t(Count), nullptr);
}

void DeleteItemCols(TGridRowData& d, Integer Index, Integer Count) {
  for (Integer c = Index; c < Index + Count && size_t(c) < d.Objects.size(); ++c) {
    auto* p = static_cast<TCellProperties*>(d.Objects[size_t(c)]);
    if (p && p->GraphicObject() && p->GraphicObject()->ClassType() == TCellGraphic::StaticClass())
      TObject::Free(p->GraphicObject());
    TObject::Free(p);
  }
  d.Cells.erase(size_t(Index), size_t(Count));
  if (size_t(Index) < d.Objects.size())
    d.Objects.erase(d.Objects.begin() + Index,
                    d.Objects.begin() + Integer(std::min(d.Objects.size(), size_t(Index + Count))));
}

void ExchangeItemCols(TGridRowData& d, Integer A, Integer B) {
  const size_t hi = size_t(std::max(A, B));
  if (d.Cells.size() > size_t(std::min(A, B))) d.Cells.Exchange(size_t(A), size_t(B));
  if (d.Objects.size() > size_t(std::min(A, B))) {
    if (d.Objects.size() <= hi) d.Objects.resize(hi + 1, nullptr);
    std::swap(d.Objects[size_t(A)], d.Objects[size_t(B)]);
  }
}

// The real columns of display columns FromDisp..ToDisp, as runs of adjacent real columns from
// the right (so removing a run keeps the real indexes of those before it): Run(first, count).
// Hidden columns among them are not part of any run.
template <class F>
void ForShownColRuns(const TRavUvuzovOvaz* G, Integer FromDisp, Integer ToDisp, F Run) {
  Integer last = -1, count = 0;
  for (Integer d = ToDisp; d >= FromDisp; --d) {
    const Integer c = G->DisplayToRealCol(d);
    if (count > 0 && c == last - count) {
      ++count;
      continue;
    }
    if (count > 0) Run(last - count + 1, count);
    last = c;
    count = 1;
  }
  if (count > 0) Run(last - count + 1, count);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Side lists (kept per real row)

void TRavUvuzovOvaz::SideListsInsert(Integer RealIndex, Integer Count) {
  if (Count <= 0) return;
  for (TIntList* l : {FModifiedRows.get(), FEnabledRows.get(), FRowSelect.get()})
    if (RealIndex < l->Count()) l->InsertRange(RealIndex, Count, 0);
  std::vector<Integer> v(FSelectedRows->Values());
  for (Integer& x : v)
    if (x >= RealIndex) x += Count;
  FSelectedRows->Clear();
  for (Integer x : v) FSelectedRows->Insert(FSelectedRows->Count(), x);
  UndoRemap([&](Integer&, Integer& Row) {
    if (Row >= RealIndex) Row += Count;
    return true;
  });
}

void TRavUvuzovOvaz::SideListsDelete(Integer RealIndex, Integer Count) {
  if (Count <= 0 || RealIndex < 0) return;
  for (TIntList* l : {FModifiedRows.get(), FEnabledRows.get(), FRowSelect.get()}) l->DeleteRange(RealIndex, Count);
  std::vector<Integer> kept;
  for (Integer v : FSelectedRows->Values()) {
    if (v >= RealIndex && v < RealIndex + Count) continue;
    kept.push_back(v >= RealIndex + Count ? v - Count : v);
  }
  FSelectedRows->Clear();
  for (Integer v : kept) FSelectedRows->Insert(FSelectedRows->Count(), v);
  UndoRemap([&](Integer&, Integer& Row) {
    if (Row >= RealIndex && Row < RealIndex + Count) return false;
    if (Row >= RealIndex + Count) Row -= Count;
    return true;
  });
}

void TRavUvuzovOvaz::SelectedCellsRemap(const std::function<bool(Integer& Col, Integer& Row)>& Map) {
  if (FSelectedCells->Count() == 0 || !FMouseActions->DisjunctCellSelect()) return;
  std::vector<Integer> kept;
  for (Integer v : FSelectedCells->Values()) {
    Integer c = v & 0xFFFF, r = v >> 16;
    if (Map(c, r) && c >= 0 && r >= 0) kept.push_back(r * 65536 + c);
  }
  FSelectedCells->Clear();
  for (Integer v : kept) FSelectedCells->Insert(FSelectedCells->Count(), v);
}

void TRavUvuzovOvaz::UndoRemap(const std::function<bool(Integer& Col, Integer& Row)>& Map) {
  if (FUndoRedo && FUndoRedo->Grid() == this) FUndoRedo->RemapCells(Map);
}

void TRavUvuzovOvaz::ExchangeRowSideLists(Integer Index, Integer Index2, bool Flags, bool Select) {
  const Integer r1 = DisplayToRealRow(Index), r2 = DisplayToRealRow(Index2);
  auto swapIn = [&](TIntList* l) {
    if (l->Count() <= std::min(r1, r2)) return;  // neither row has an entry
    l->Grow(std::max(r1, r2) + 1);
    Integer a = l->Items(r1), b = l->Items(r2);
    if (a == b) return;
    l->SetInteger(r1, b);
    l->SetInteger(r2, a);
  };
  if (Flags) {
    swapIn(FModifiedRows.get());
    swapIn(FEnabledRows.get());
  }
  if (Select) {
    SelectedCellsRemap([&](Integer&, Integer& Row) {
      Row = Row == Index ? Index2 : Row == Index2 ? Index : Row;
      return true;
    });
    swapIn(FRowSelect.get());
    std::vector<Integer> v(FSelectedRows->Values());
    for (Integer& x : v) x = x == r1 ? r2 : x == r2 ? r1 : x;
    FSelectedRows->Clear();
    for (Integer x : v) FSelectedRows->Insert(FSelectedRows->Count(), x);
  }
  UndoRemap([&](Integer&, Integer& Row) {
    Row = Row == r1 ? r2 : Row == r2 ? r1 : Row;
    return true;
  });
}

// ---------------------------------------------------------------------------------------------
// Merged blocks around inserted and removed rows and columns

std::vector<TRavUvuzovOvaz::TBlock> TRavUvuzovOvaz::BlocksCrossingRows(Integer From, Integer To) {
  std::vector<TBlock> out;
  if (!HasCellProps()) return out;
  std::set<std::pair<Integer, Integer>> seen;
  From = std::max(From, 0);
  To = std::min(To, RowCount() - 1);
  for (Integer r = From; r <= To; ++r) {
    if (r >= StorageRowCount()) break;
    const TGridRowData& row = ConstStorageRows()[size_t(r)];
    for (size_t c = 0; c < row.Objects.size(); ++c) {
      auto* p = static_cast<TCellProperties*>(row.Objects[c]);
      if (!p || (p->CellSpanX() < 0 && p->CellSpanY() < 0)) continue;
      TPoint b = p->GetBaseCell(Integer(c), r);
      if (!seen.insert({b.X, b.Y}).second) continue;
      TCellProperties* bp = FindCellProperties(b.X, b.Y);
      if (!bp) continue;
      out.push_back({b.X, b.Y, std::max(bp->CellSpanX(), 0), std::max(bp->CellSpanY(), 0)});
    }
  }
  return out;
}

std::vector<TRavUvuzovOvaz::TBlock> TRavUvuzovOvaz::BlocksCrossingCols(Integer From, Integer To) {
  std::vector<TBlock> out;
  if (!HasCellProps()) return out;
  std::set<std::pair<Integer, Integer>> seen;
  for (Integer r = 0; r < RowCount() && r < StorageRowCount(); ++r) {
    const TGridRowData& row = ConstStorageRows()[size_t(r)];
    for (Integer c = std::max(From, 0); c <= To && size_t(c) < row.Objects.size(); ++c) {
      auto* p = static_cast<TCellProperties*>(row.Objects[size_t(c)]);
      if (!p || (p->CellSpanX() < 0 && p->CellSpanY() < 0)) continue;
      TPoint b = p->GetBaseCell(c, r);
      if (!seen.insert({b.X, b.Y}).second) continue;
      TCellProperties* bp = FindCellProperties(b.X, b.Y);
      if (!bp) continue;
      out.push_back({b.X, b.Y, std::max(bp->CellSpanX(), 0), std::max(bp->CellSpanY(), 0)});
    }
  }
  return out;
}

void TRavUvuzovOvaz::MergesBeforeRowInsert(Integer Index, Integer Count, bool Grow) {
  (void)Count;
  (void)Grow;
  if (!HasCellProps() || Index <= 0) return;
  for (const TBlock& b : BlocksCrossingRows(Index - 1, Index - 1))
    if (b.Row < Index && b.Row + b.SpanY >= Index) SplitCells(b.Col, b.Row);
}

// ---------------------------------------------------------------------------------------------
// Rows

void TRavUvuzovOvaz::InsertRows(Integer RowIndex, Integer RCount, bool UpdateCellControls) {
  if (RCount <= 0 || RowIndex < 0 || RowIndex > RowCount()) return;
  const bool editor = CloseEditorBeforeRowsMove();
  TScopeExit reopen([this, editor] { ReopenEditorAfterRowsMove(editor); });
  auto updates = HoldUpdates(this);
  if (FSelHidden || Col() >= ColCount() || Row() >= RowCount()) UnHideSelection();
  // Blocks the new rows fall into grow by them.
  std::vector<TBlock> grow;
  if (HasCellProps() && RowIndex > 0)
    for (const TBlock& b : BlocksCrossingRows(RowIndex - 1, RowIndex - 1))
      if (b.Row < RowIndex && b.Row + b.SpanY >= RowIndex) {
        grow.push_back(b);
        SplitCells(b.Col, b.Row);
      }
  Integer real = RowIndex < RowCount() ? DisplayToRealRow(RowIndex) : TotalRowCount();
  // Asked for a place before hidden rows that lie between the shown rows around the insertion.
  if (const Integer asked = std::exchange(FInsertRealRow, -1); asked >= 0)
    real = std::clamp(asked, RowIndex > 0 ? DisplayToRealRow(RowIndex - 1) + 1 : 0, real);
  InsertStorageRows(RowIndex, RCount);
  SetRowCountRaw(RowCount() + RCount);
  InsertRowHeights(RowIndex, RCount);
  // Hidden rows at or after the insertion keep their place among the rows around them.
  for (Integer& idx : FGridItems.Indexes())
    if (idx >= real) idx += RCount;
  SideListsInsert(real, RCount);
  SelectedCellsRemap([&](Integer&, Integer& Row) {
    if (Row >= RowIndex) Row += RCount;
    return true;
  });
  for (const TBlock& b : grow) MergeCells(b.Col, b.Row, b.SpanX + 1, b.SpanY + 1 + RCount);
  // Controls in cells went down with their rows: they stand over them again at once.
  if (UpdateCellControls && FNumCellControls > 0) CellControlsUpdate(true);
  if (!FDestroying) DoCellsChanged(TRect(0, RowIndex, ColCount() - 1, RowIndex + RCount));
}

void TRavUvuzovOvaz::DeleteDisplayRows(Integer ARow, Integer ACount, bool KeepSideLists) {
  if (ARow < 0 || ARow >= RowCount() || ACount <= 0) return;
  ACount = std::min(ACount, RowCount() - ARow);
  auto updates = HoldUpdates(this);
  if (ACount == RowCount()) {
    // A grid keeps one row: the first stays, emptied.
    if (KeepSideLists) ClearRect(0, 0, TotalColCount() - 1, 0);
    if (ACount == 1) return;
    ARow = 1;
    --ACount;
  }
  const Integer savedRow = Row();
  if (KeepSideLists && FNumNodes > 0)
    for (Integer d = ARow; d < ARow + ACount; ++d)
      if (IsNode(d)) FNumNodes = std::max(0, FNumNodes - 1);
  if (KeepSideLists) {
    // Real indexes of the removed rows, and of the hidden rows after them.
    std::vector<Integer> reals;
    reals.reserve(size_t(ACount));
    for (Integer d = ARow; d < ARow + ACount; ++d) reals.push_back(DisplayToRealRow(d));
    std::vector<Integer>& idx = FGridItems.Indexes();
    for (size_t k = 0; k < idx.size(); ++k) {
      Integer shownBelow = idx[k] - Integer(k);
      idx[k] -= std::clamp(shownBelow - ARow, 0, ACount);
    }
    for (auto it = reals.rbegin(); it != reals.rend(); ++it) SideListsDelete(*it, 1);
  }
  // A block that loses rows shrinks to the rows it keeps.
  std::vector<TBlock> rest;
  for (const TBlock& b : BlocksCrossingRows(ARow, ARow + ACount - 1)) {
    SplitCells(b.Col, b.Row);
    Integer lastRemoved = ARow + ACount - 1, blockEnd = b.Row + b.SpanY;
    Integer overlap = std::min(blockEnd, lastRemoved) - std::max(b.Row, ARow) + 1;
    Integer keep = b.SpanY + 1 - overlap;
    if (keep > 0 && (keep > 1 || b.SpanX > 0)) rest.push_back({b.Col, std::min(b.Row, ARow), b.SpanX, keep - 1});
  }
  // Every column each row holds (the rows clip the range; counting them would read every row).
  FreeCellPropsRect(0, ARow, INT32_MAX - 1, ARow + ACount - 1);
  DeleteRowHeights(ARow, ACount);
  DeleteStorageRows(ARow, ACount);
  SelectedCellsRemap([&](Integer&, Integer& Row) {
    if (Row >= ARow && Row < ARow + ACount) return false;
    if (Row >= ARow + ACount) Row -= ACount;
    return true;
  });
  SetRowCountRaw(RowCount() - ACount);
  FMaxRowCount = std::max(FMaxRowCount - ACount, RowCount());
  for (const TBlock& b : rest) MergeCells(b.Col, b.Row, b.SpanX + 1, b.SpanY + 1);
  // The current row stays when it still exists, else the last normal row, else no selection.
  const Integer lastNormal = RowCount() - FFixedFooters - 1;
  if (savedRow >= RowCount() - FFixedFooters) {
    if (lastNormal >= FixedRows())
      FocusCell(std::clamp(Col(), TBaseGrid::FixedCols(), ColCount() - 1), lastNormal);
    else
      HideSelection();
  }
  // Controls below went up with their rows, those of the removed rows are no longer shown
  // (hiding places them itself once the rows are put aside).
  if (KeepSideLists && FNumCellControls > 0) CellControlsUpdate(true);
  if (!FDestroying) DoCellsChanged(TRect(0, ARow, ColCount() - 1, ARow + ACount));
}

void TRavUvuzovOvaz::RemoveRows(Integer RowIndex, Integer RCount) {
  if (RowIndex < 0 || RowIndex >= RowCount() || RCount <= 0) return;
  const bool editor = CloseEditorBeforeRowsMove();
  // The editor-entered flag is put back once the rows are gone.
  const bool entered = std::exchange(FEntered, false);
  TScopeExit reopen([this, editor, entered] {
    FEntered = entered;
    ReopenEditorAfterRowsMove(editor);
  });
  auto updates = HoldUpdates(this);
  DeleteDisplayRows(RowIndex, RCount, true);
  // A view scrolled to the end stays filled: the rows left come down, the last one at its bottom.
  if (TopRow() > MaxTopLeft().Y) SetTopRow(MaxTopLeft().Y);
  // The current cell is selected again (the edit flag still cleared): what its edit starts from
  // and goes back to is the text it holds now, not a removed row's.
  if (!FSelHidden && Col() < ColCount() && Row() < RowCount()) SelectCell(Col(), Row());
}

void TRavUvuzovOvaz::FreeAndDeleteRows(Integer RowIndex, Integer RCount) { RemoveRows(RowIndex, RCount); }

void TRavUvuzovOvaz::RemoveRowsEx(Integer RowIndex, Integer RCount) { RemoveRows(RowIndex, RCount); }

void TRavUvuzovOvaz::AddRow() {
  if (FFloatingFooter->Visible()) {
    InsertRows(RowCount() - 1, 1, true);
    if (FFloatingFooter->FooterStyle() == fsFixedLastRow) ClearRows(RowCount() - 2, 1);
  } else {
    InsertRows(RowCount(), 1, true);
    ClearRows(RowCount() - 1, 1);
  }
}

void TRavUvuzovOvaz::AddEmptyRow() { SetRowCount(RowCount() + 1); }

// Takes a real row: the new row comes before it, and the hidden rows after it keep their place
// among the rows around them.
void TRavUvuzovOvaz::InsertNormalRow(Integer ARow) {
  if (ARow < 0 || ARow > TotalRowCount()) throw EVurAzurError(u"Invalid row accessed");
  const Integer old = Row();
  InsertRows(DisplRowIndex(ARow), 1, true);
  if (OnRowUpdate && Row() != old) OnRowUpdate(this, old, Row());
}

void TRavUvuzovOvaz::RemoveSelectedRows() {
  auto updates = HoldUpdates(this);
  const Integer first = TBaseGrid::FixedRows(), last = RowCount() - FFixedFooters - 1;
  std::vector<Integer> rows;  // display rows, ascending
  if (FMouseActions->DisjunctRowSelect()) {
    for (Integer r = first; r <= last; ++r)
      if (RowSelect(FMouseActions->RowSelectPersistent() ? DisplayToRealRow(r) : r)) rows.push_back(r);
  } else {
    TGridRect s = Selection();
    for (Integer r = std::max(s.Top, first); r <= std::min(s.Bottom, last); ++r) rows.push_back(r);
  }
  // Bottom up, each run of neighbours in one go.
  for (size_t i = rows.size(); i > 0;) {
    size_t j = i - 1;
    while (j > 0 && rows[j - 1] == rows[j] - 1) --j;
    FreeAndDeleteRows(rows[j], Integer(i - j));
    i = j;
  }
  if (FMouseActions->DisjunctRowSelect()) ClearRowSelect();
}

void TRavUvuzovOvaz::RemoveUnSelectedRows() {
  auto updates = HoldUpdates(this);
  for (Integer r = RowCount() - FFixedFooters - 1; r >= TBaseGrid::FixedRows(); --r)
    if (!RowSelect(FMouseActions->RowSelectPersistent() ? DisplayToRealRow(r) : r)) FreeAndDeleteRows(r, 1);
  if (FMouseActions->RowSelectPersistent())
    SelectRows(TBaseGrid::FixedRows(), RowCount() - TBaseGrid::FixedRows());
  else
    ClearRowSelect();
}

void TRavUvuzovOvaz::RemoveDuplicates(Integer ACol, bool DoCase) {
  const Integer c = DisplayToRealCol(ACol);
  if (c < 0 || c >= TotalColCount()) throw EVurAzurError(u"Invalid column accessed");
  auto updates = HoldUpdates(this);
  // Texts that differ only in letter case are duplicates only when case is ignored.
  std::set<String> seen;
  Integer r = TBaseGrid::FixedRows();
  while (r < RowCount() - FFixedFooters) {
    String t = Cells(c, r);
    if (!DoCase) t = AnsiUpperCase(t);
    if (!seen.insert(t).second) {
      FreeAndDeleteRows(r, 1);
    } else {
      ++r;
    }
  }
}

// Two display rows trade their cells and heights (merged blocks across them are split first).
void TRavUvuzovOvaz::ExchangeRowContents(Integer Index, Integer Index2) {
  SplitBlocksInRows(Index, Index);
  SplitBlocksInRows(Index2, Index2);
  ExchangeStorageRows(Index, Index2);
  Integer h1 = RowHeights(Index), h2 = RowHeights(Index2);
  if (h1 != h2) {
    SetRowHeights(Index, h2);
    SetRowHeights(Index2, h1);
  }
}

void TRavUvuzovOvaz::SwapRows(Integer Index, Integer Index2) {
  if (Index < 0 || Index2 < 0 || Index >= RowCount() || Index2 >= RowCount())
    throw EVurAzurError(u"Invalid row accessed");
  if (Index == Index2) return;
  ExchangeRowContents(Index, Index2);
  // What marks a row's content (modified, disabled, selected, its edits) goes with it.
  ExchangeRowSideLists(Index, Index2, true, true);
  if (FNumCellControls > 0) CellControlsUpdate(true);
  Invalidate();
}

void TRavUvuzovOvaz::InitSortXRef() {
  FSortRowXRef->Clear();
  for (Integer r = 0; r < RowCount(); ++r) FSortRowXRef->Add(r);
}

void TRavUvuzovOvaz::SortSwapRows(Integer Index, Integer Index2) {
  if (Index < 0 || Index2 < 0 || Index >= RowCount() || Index2 >= RowCount())
    throw EVurAzurError(u"Invalid row accessed");
  ++FSwapCount;
  if (Index == Index2) return;
  if (Index < FSortRowXRef->Count() && Index2 < FSortRowXRef->Count()) {
    Integer a = FSortRowXRef->Items(Index), b = FSortRowXRef->Items(Index2);
    FSortRowXRef->SetInteger(Index, b);
    FSortRowXRef->SetInteger(Index2, a);
  }
  if (FSortSettings->SingleColumn()) {
    const Integer c = FSortSettings->Column();  // a real column
    if (c < 0 || c >= TotalColCount()) return;
    SwapCells(TGridCoord{c, Index}, TGridCoord{c, Index2});
    UndoRemap([&](Integer& Col, Integer& Row) {
      const Integer r1 = DisplayToRealRow(Index), r2 = DisplayToRealRow(Index2);
      if (Col == c) Row = Row == r1 ? r2 : Row == r2 ? r1 : Row;
      return true;
    });
    return;
  }
  ExchangeRowContents(Index, Index2);
  // The selection follows the rows only when asked to; modified and disabled marks always do.
  ExchangeRowSideLists(Index, Index2, true,
                       FMouseActions->DisjunctRowSelect() && FNavigation->MoveRowOnSort());
  if (FSortRow == Index)
    FSortRow = Index2;
  else if (FSortRow == Index2)
    FSortRow = Index;
}

void TRavUvuzovOvaz::RemoveCheckedRows(Integer CheckBoxColumn, bool RemoveChecked) {
  auto updates = HoldUpdates(this);
  for (Integer r = RowCount() - 1; r >= TBaseGrid::FixedRows(); --r) {
    bool state = false;
    if (r < RowCount() && GetCheckBoxState(CheckBoxColumn, r, state) && state == RemoveChecked) RemoveRows(r, 1);
  }
}

void TRavUvuzovOvaz::MoveRow(Integer FromIndex, Integer ToIndex) {
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= RowCount() || ToIndex >= RowCount())
    throw EVurAzurError(u"Invalid row accessed");
  if (FromIndex == ToIndex) return;
  // The floating totals row stays last: nothing is moved onto it (nor it away).
  if (FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow &&
      (ToIndex == RowCount() - 1 || FromIndex == RowCount() - 1))
    return;
  const bool editor = CloseEditorBeforeRowsMove();
  TScopeExit reopen([this, editor] { ReopenEditorAfterRowsMove(editor); });
  TBaseGrid::MoveRow(FromIndex, ToIndex);
}

void TRavUvuzovOvaz::RowMoved(Integer FromIndex, Integer ToIndex) {
  // A row dragged onto the floating totals row stays where it was (the platform's drag moved
  // the row heights already: they go back).
  if (FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow && ToIndex == RowCount() - 1 &&
      FromIndex != ToIndex) {
    const Integer lo = std::min(FromIndex, ToIndex), hi = std::max(FromIndex, ToIndex);
    std::vector<Integer> h;
    for (Integer r = lo; r <= hi; ++r) h.push_back(RowHeights(r));
    std::rotate(h.begin(), h.end() - 1, h.end());
    for (Integer r = lo; r <= hi; ++r)
      if (RowHeights(r) != h[size_t(r - lo)]) SetRowHeights(r, h[size_t(r - lo)]);
    return;
  }
  // Blocks along the way would be torn apart: they are split first.
  SplitBlocksInRows(std::min(FromIndex, ToIndex), std::max(FromIndex, ToIndex));
  // Side lists follow the row: the shown rows of the range change places, hidden rows keep
  // theirs.
  const Integer lo = std::min(FromIndex, ToIndex), hi = std::max(FromIndex, ToIndex);
  std::vector<Integer> reals;
  for (Integer k = lo; k <= hi; ++k) reals.push_back(DisplayToRealRow(k));
  auto moved = [&](Integer k) {  // the display row a row of the range ends on
    if (k == FromIndex) return ToIndex;
    if (FromIndex < ToIndex) return k - 1;
    return k + 1;
  };
  for (TIntList* l : {FModifiedRows.get(), FEnabledRows.get(), FRowSelect.get()}) {
    if (l->Count() == 0) continue;
    l->Grow(reals.back() + 1);
    std::vector<Integer> v(reals.size());
    for (Integer k = lo; k <= hi; ++k) v[size_t(moved(k) - lo)] = l->Items(reals[size_t(k - lo)]);
    for (Integer k = lo; k <= hi; ++k) l->SetInteger(reals[size_t(k - lo)], v[size_t(k - lo)]);
  }
  std::vector<Integer> sel(FSelectedRows->Values());
  for (Integer& x : sel) {
    auto it = std::find(reals.begin(), reals.end(), x);
    if (it != reals.end()) x = reals[size_t(moved(lo + Integer(it - reals.begin())) - lo)];
  }
  FSelectedRows->Clear();
  for (Integer x : sel) FSelectedRows->Insert(FSelectedRows->Count(), x);
  SelectedCellsRemap([&](Integer&, Integer& Row) {
    if (Row >= lo && Row <= hi) Row = moved(Row);
    return true;
  });
  UndoRemap([&](Integer&, Integer& Row) {
    auto it = std::find(reals.begin(), reals.end(), Row);
    if (it != reals.end()) Row = reals[size_t(moved(lo + Integer(it - reals.begin())) - lo)];
    return true;
  });
  TBaseGrid::RowMoved(FromIndex, ToIndex);
  // A release that moved the row does not sort (the platform's own move too).
  ColMoveFlg = true;
  DoCellsChanged(TRect(0, std::min(FromIndex, ToIndex), ColCount() - 1, std::max(FromIndex, ToIndex)));
  // Controls in cells went with their cells: they are placed over them again.
  if (FNumCellControls > 0) CellControlsUpdate(true);
  SyncedMove(false, FromIndex, ToIndex);
}

void TRavUvuzovOvaz::ClearRows(Integer RowIndex, Integer RCount) {
  if (RowCount() <= 0 || ColCount() <= 0 || RCount <= 0) return;
  ClearRect(0, RowIndex, TotalColCount() - 1, RowIndex + RCount - 1);
}

void TRavUvuzovOvaz::ClearNormalRows(Integer RowIndex, Integer RCount) {
  if (RowCount() <= 0 || ColCount() <= 0 || RCount <= 0) return;
  ClearRect(TBaseGrid::FixedCols(), RowIndex, TotalColCount() - FFixedRightCols - 1, RowIndex + RCount - 1);
}

// ---------------------------------------------------------------------------------------------
// Columns

void TRavUvuzovOvaz::AddColumn() { InsertCols(ColCount(), 1); }

void TRavUvuzovOvaz::InsertCols(Integer ColIndex, Integer CCount) {
  if (CCount <= 0 || ColIndex < 0 || ColIndex > TotalColCount()) return;
  std::vector<TBlock> grow;
  if (ColIndex > 0)
    for (const TBlock& b : BlocksCrossingCols(ColIndex - 1, ColIndex - 1))
      if (b.Col < ColIndex && b.Col + b.SpanX >= ColIndex) {
        grow.push_back(b);
        SplitCells(b.Col, b.Row);
      }
  TBaseGrid::SetColCount(ColCount() + CCount);
  FMaxColCount = std::max(FMaxColCount, ColCount());
  InsertStorageCols(ColIndex, CCount);
  for (TGridRowData& it : FGridItems.Records()) InsertItemCols(it, ColIndex, CCount);
  Integer d = RealToDisplayCol(ColIndex);
  InsertColWidths(d, CCount);
  SelectedCellsRemap([&](Integer& Col, Integer&) {
    if (Col >= d) Col += CCount;
    return true;
  });
  // The visibility of real columns shifts with them.
  for (Integer c = 511; c >= ColIndex + CCount; --c) FVisibleCol[size_t(c)] = FVisibleCol[size_t(c - CCount)];
  for (Integer c = 511; c >= ColIndex + CCount; --c) FAllColWidths[size_t(c)] = FAllColWidths[size_t(c - CCount)];
  for (Integer c = ColIndex; c < ColIndex + CCount && c < 512; ++c) FVisibleCol[size_t(c)] = true;
  for (const TBlock& b : grow) MergeCells(b.Col, b.Row, b.SpanX + 1 + CCount, b.SpanY + 1);
  UndoRemap([&](Integer& Col, Integer&) {
    if (Col >= ColIndex) Col += CCount;
    return true;
  });
  // Controls in cells went right with their columns: they stand over them again at once.
  if (FNumCellControls > 0) CellControlsUpdate(true);
}

void TRavUvuzovOvaz::RemoveCols(Integer ColIndex, Integer CCount) {
  if (ColIndex < 0 || ColIndex >= TotalColCount() || CCount <= 0) return;
  CCount = std::min(CCount, TotalColCount() - ColIndex);
  if (EditorMode()) HideInplaceEdit();
  std::vector<TBlock> rest;
  for (const TBlock& b : BlocksCrossingCols(ColIndex, ColIndex + CCount - 1)) {
    SplitCells(b.Col, b.Row);
    Integer overlap = std::min(b.Col + b.SpanX, ColIndex + CCount - 1) - std::max(b.Col, ColIndex) + 1;
    Integer keep = b.SpanX + 1 - overlap;
    if (keep > 0 && (keep > 1 || b.SpanY > 0)) rest.push_back({std::min(b.Col, ColIndex), b.Row, keep - 1, b.SpanY});
  }
  ClearCols(ColIndex, CCount);
  // Hidden columns among the removed ones are no longer hidden ones.
  Integer hiddenRemoved = 0;
  for (Integer c = ColIndex; c < ColIndex + CCount && c < 512; ++c) hiddenRemoved += !FVisibleCol[size_t(c)];
  Integer shownRemoved = CCount - hiddenRemoved;
  Integer d = RealToDisplayCol(ColIndex);
  DeleteStorageCols(ColIndex, CCount);
  for (TGridRowData& it : FGridItems.Records()) DeleteItemCols(it, ColIndex, CCount);
  for (Integer c = ColIndex; c < 512; ++c) {
    Integer from = c + CCount;
    FVisibleCol[size_t(c)] = from < 512 ? bool(FVisibleCol[size_t(from)]) : true;
    FAllColWidths[size_t(c)] = from < 512 ? FAllColWidths[size_t(from)] : DefaultColWidth();
  }
  FNumHidden -= hiddenRemoved;
  DeleteColWidths(d, shownRemoved);
  if (ColCount() - shownRemoved >= 1) {
    TBaseGrid::SetColCount(ColCount() - shownRemoved);
  } else {
    TBaseGrid::SetColCount(1);
  }
  FColSelect->DeleteRange(d, shownRemoved);
  SelectedCellsRemap([&](Integer& Col, Integer&) {
    if (Col >= d && Col < d + shownRemoved) return false;
    if (Col >= d + shownRemoved) Col -= shownRemoved;
    return true;
  });
  for (const TBlock& b : rest) MergeCells(b.Col, b.Row, b.SpanX + 1, b.SpanY + 1);
  UndoRemap([&](Integer& Col, Integer&) {
    if (Col >= ColIndex && Col < ColIndex + CCount) return false;
    if (Col >= ColIndex + CCount) Col -= CCount;
    return true;
  });
  // Controls to the right went left with their columns, those of the removed ones are gone.
  if (FNumCellControls > 0) CellControlsUpdate(true);
  DoCellsChanged(TRect(ColIndex, 0, ColIndex + CCount, RowCount() - 1));
}

void TRavUvuzovOvaz::MergeCols(Integer ColIndex1, Integer ColIndex2, const String& Separator) {
  if (ColIndex1 < 0 || ColIndex2 < 0 || ColIndex1 >= TotalColCount() || ColIndex2 >= TotalColCount())
    throw EVurAzurError(u"Invalid column accessed");
  if (ColIndex1 == ColIndex2) return;
  if (EditorMode()) HideInplaceEdit();
  for (Integer r = TBaseGrid::FixedRows(); r < RowCount(); ++r) {
    String joined = Trim(Cells(ColIndex1, r) + Separator + Cells(ColIndex2, r));
    if (joined != Cells(ColIndex1, r)) SetCells(ColIndex1, r, joined);
  }
  // Hidden rows keep their texts aside: they are joined too, or the second column's text
  // would go with the column.
  for (size_t k = 0; k < FGridItems.size(); ++k) {
    if (FGridItems.Idx(k) < TBaseGrid::FixedRows()) continue;
    TGridCellRow& t = FGridItems.Items(k).Cells;
    const size_t need = size_t(std::max(ColIndex1, ColIndex2)) + 1;
    if (t.size() < need) t.resize(need);
    t.Set(size_t(ColIndex1), Trim(String(t[size_t(ColIndex1)]) + Separator + String(t[size_t(ColIndex2)])));
  }
  RemoveCols(ColIndex2, 1);
}

void TRavUvuzovOvaz::RemoveSelectedCols() {
  if (FMouseActions->DisjunctColSelect()) {
    for (Integer c = ColCount() - 1; c >= TBaseGrid::FixedCols(); --c)
      if (ColSelect(c)) RemoveCols(DisplayToRealCol(c), 1);
    return;
  }
  // Only the shown columns of the selection: a hidden column between them stays.
  const TGridRect s = Selection();
  ForShownColRuns(this, s.Left, s.Right, [&](Integer c, Integer n) { RemoveCols(c, n); });
}

void TRavUvuzovOvaz::RemoveUnSelectedCols() {
  if (FMouseActions->DisjunctColSelect()) {
    for (Integer c = ColCount() - 1; c >= TBaseGrid::FixedCols(); --c)
      if (!ColSelect(c)) RemoveCols(DisplayToRealCol(c), 1);
  } else {
    // The shown columns either side of the selection; hidden ones stay.
    const TGridRect s = Selection();
    ForShownColRuns(this, s.Right + 1, ColCount() - 1, [&](Integer c, Integer n) { RemoveCols(c, n); });
    ForShownColRuns(this, TBaseGrid::FixedCols(), s.Left - 1, [&](Integer c, Integer n) { RemoveCols(c, n); });
  }
  ClearColSelect();
}

void TRavUvuzovOvaz::SwapColumns(Integer Index, Integer Index2) {
  if (Index < 0 || Index2 < 0 || Index >= TotalColCount() || Index2 >= TotalColCount())
    throw EVurAzurError(u"Invalid column accessed");
  if (Index == Index2) return;
  for (const TBlock& b : BlocksCrossingCols(Index, Index)) SplitCells(b.Col, b.Row);
  for (const TBlock& b : BlocksCrossingCols(Index2, Index2)) SplitCells(b.Col, b.Row);
  ExchangeStorageCols(Index, Index2);
  for (TGridRowData& it : FGridItems.Records()) ExchangeItemCols(it, Index, Index2);
  Integer d1 = RealToDisplayCol(Index), d2 = RealToDisplayCol(Index2);
  if (d1 < ColCount() && d2 < ColCount()) {
    Integer w1 = ColWidths(d1), w2 = ColWidths(d2);
    SetColWidths(d1, w2);
    SetColWidths(d2, w1);
  }
  // The sort column (a real column) follows its column.
  if (FSortSettings->Column() == Index)
    FSortSettings->SetColumn(Index2);
  else if (FSortSettings->Column() == Index2)
    FSortSettings->SetColumn(Index);
  UndoRemap([&](Integer& Col, Integer&) {
    Col = Col == Index ? Index2 : Col == Index2 ? Index : Col;
    return true;
  });
  if (FNumCellControls > 0) CellControlsUpdate(true);
  Invalidate();
}

void TRavUvuzovOvaz::MoveColumn(Integer FromIndex, Integer ToIndex) {
  if (FromIndex < 0 || ToIndex < 0 || FromIndex >= ColCount() || ToIndex >= ColCount())
    throw EVurAzurError(u"Invalid column accessed");
  if (FromIndex == ToIndex) return;
  // The first move records the order the columns had, so that ColumnPosition and resetting the
  // order know where each one came from.
  if (FColumnOrder->Count() == 0) SetColumnOrder();
  TBaseGrid::MoveColumn(FromIndex, ToIndex);
}

void TRavUvuzovOvaz::ColumnMoved(Integer FromIndex, Integer ToIndex) {
  for (const TBlock& b : BlocksCrossingCols(std::min(FromIndex, ToIndex), std::max(FromIndex, ToIndex)))
    SplitCells(b.Col, b.Row);
  const Integer rf = DisplayToRealCol(FromIndex), rt = DisplayToRealCol(ToIndex);
  for (TGridRowData& it : FGridItems.Records()) {
    if (rf < rt)
      for (Integer c = rf; c < rt; ++c) ExchangeItemCols(it, c, c + 1);
    else
      for (Integer c = rf; c > rt; --c) ExchangeItemCols(it, c, c - 1);
  }
  // Hidden columns keep their place among the cells: the visibility and the kept widths move
  // with the moved column's cells.
  if (FNumHidden > 0 && rf < 512 && rt < 512) {
    auto moveEntry = [&](auto& Table) {
      const typename std::decay_t<decltype(Table)>::value_type v = Table[size_t(rf)];  // no bit proxy
      for (Integer c = rf; c < rt; ++c) Table[size_t(c)] = Table[size_t(c + 1)];
      for (Integer c = rf; c > rt; --c) Table[size_t(c)] = Table[size_t(c - 1)];
      Table[size_t(rt)] = v;
    };
    moveEntry(FVisibleCol);
    moveEntry(FAllColWidths);
  }
  TBaseGrid::ColumnMoved(rf, rt);
  // Columns added since the order was recorded stand where they were first placed.
  if (FColumnOrder->Count() > 0)
    for (Integer c = FColumnOrder->Count(); c <= std::max(rf, rt); ++c) FColumnOrder->Add(c);
  if (rf < FColumnOrder->Count() && rt < FColumnOrder->Count()) {
    const Integer v = FColumnOrder->Items(rf);
    FColumnOrder->Delete(rf);
    FColumnOrder->Insert(rt, v);
  }
  UndoRemap([&](Integer& Col, Integer&) {
    if (Col == rf)
      Col = rt;
    else if (rf < rt && Col > rf && Col <= rt)
      --Col;
    else if (rf > rt && Col >= rt && Col < rf)
      ++Col;
    return true;
  });
  ColumnMoveFollow(FromIndex, ToIndex, rf, rt);
  DoCellsChanged(TRect(std::min(FromIndex, ToIndex), 0, std::max(FromIndex, ToIndex), RowCount() - 1));
  if (FNumCellControls > 0) CellControlsUpdate(true);
}

void TRavUvuzovOvaz::ClearCols(Integer ColIndex, Integer CCount) {
  if (RowCount() <= 0 || ColCount() <= 0 || CCount <= 0) return;
  ClearRect(ColIndex, 0, ColIndex + CCount - 1, RowCount() - 1);
}

void TRavUvuzovOvaz::ClearNormalCols(Integer ColIndex, Integer CCount) {
  if (RowCount() <= 0 || ColCount() <= 0 || CCount <= 0) return;
  ClearRect(ColIndex, TBaseGrid::FixedRows(), ColIndex + CCount - 1, RowCount() - FFixedFooters - 1);
}

// ---------------------------------------------------------------------------------------------
// Rectangles and the whole grid

void TRavUvuzovOvaz::ClearRect(Integer ACol1, Integer ARow1, Integer ACol2, Integer ARow2) {
  ACol1 = std::max(ACol1, 0);
  ARow1 = std::max(ARow1, 0);
  ACol2 = std::min(ACol2, TotalColCount() - 1);
  ARow2 = std::min(ARow2, RowCount() - 1);
  if (ACol1 > ACol2 || ARow1 > ARow2) return;
  // A block partly inside the rectangle loses its encoding as a whole.
  if (HasCellProps() && !FClearTextOnly)
    for (const TBlock& b : BlocksCrossingRows(ARow1, ARow2))
      if (b.Col + b.SpanX >= ACol1 && b.Col <= ACol2 &&
          (b.Col < ACol1 || b.Col + b.SpanX > ACol2 || b.Row < ARow1 || b.Row + b.SpanY > ARow2))
        SplitCells(b.Col, b.Row);
  bool controlLeft = false;
  for (Integer r = ARow1; r <= ARow2; ++r)
    for (Integer c = ACol1; c <= ACol2; ++c) {
      if (HasCellProps() && !FClearTextOnly) {
        if (TCellProperties* p = FindCellProperties(c, r)) {
          controlLeft = controlLeft || p->Control();
          if (p->GraphicObject() && p->GraphicObject()->ClassType() == TCellGraphic::StaticClass())
            TObject::Free(p->GraphicObject());
          SetCellProperties(c, r, nullptr);
        }
      }
      if (!FDestroying && !GridCells(c, r).empty()) SetGridCells(c, r, String());
    }
  // A control whose cell was cleared is let go: it is no longer shown.
  if (controlLeft && !FDestroying) CellControlsUpdate(true);
  if (!FDestroying) DoCellsChanged(TRect(ACol1, ARow1, ACol2, ARow2));
}

void TRavUvuzovOvaz::TrimRect(Integer ACol1, Integer ARow1, Integer ACol2, Integer ARow2) {
  for (Integer r = std::max(ARow1, 0); r <= std::min(ARow2, RowCount() - 1); ++r)
    for (Integer c = std::max(ACol1, 0); c <= std::min(ACol2, TotalColCount() - 1); ++c)
      if (IsBaseCell(c, r)) {
        String t = GridCells(c, r), trimmed = Trim(t);
        if (t != trimmed) SetGridCells(c, r, trimmed);
      }
}

void TRavUvuzovOvaz::TrimColumn(Integer ACol) { TrimRect(ACol, 0, ACol, RowCount() - 1); }
void TRavUvuzovOvaz::TrimRow(Integer ARow) { TrimRect(0, ARow, TotalColCount() - 1, ARow); }
void TRavUvuzovOvaz::TrimAll() { TrimRect(0, 0, TotalColCount() - 1, RowCount() - 1); }

void TRavUvuzovOvaz::ColorRect(Integer ACol1, Integer ARow1, Integer ACol2, Integer ARow2, TColor AColor) {
  for (Integer r = std::max(ARow1, 0); r <= std::min(ARow2, RowCount() - 1); ++r)
    for (Integer c = std::max(ACol1, 0); c <= std::min(ACol2, TotalColCount() - 1); ++c) SetColors(c, r, AColor);
}

void TRavUvuzovOvaz::ClearSelection() {
  if (FMouseActions->DisjunctRowSelect()) {
    for (Integer r = TBaseGrid::FixedRows(); r < RowCount(); ++r)
      if (RowSelect(FMouseActions->RowSelectPersistent() ? DisplayToRealRow(r) : r)) ClearRows(r, 1);
  } else if (FMouseActions->DisjunctColSelect()) {
    for (Integer c = TBaseGrid::FixedCols(); c < ColCount(); ++c)
      if (ColSelect(c)) ClearCols(DisplayToRealCol(c), 1);
  } else {
    // Only the shown columns of the selection: a hidden column between them keeps its cells.
    const TGridRect s = Selection();
    ForShownColRuns(this, s.Left, s.Right, [&](Integer c, Integer n) { ClearRect(c, s.Top, c + n - 1, s.Bottom); });
  }
}

void TRavUvuzovOvaz::ClearNormalCells() {
  if (TBaseGrid::FixedCols() == 0 && HasNodes()) RemoveAllNodes();
  ClearRect(TBaseGrid::FixedCols(), TBaseGrid::FixedRows(), TotalColCount() - FFixedRightCols - 1,
            RowCount() - FFixedFooters - 1);
}

void TRavUvuzovOvaz::Clear() {
  if (!FDestroying && HasNodes()) RemoveAllNodes();
  if (RowCount() > 0 && TotalColCount() > 0) ClearRect(0, 0, TotalColCount() - 1, RowCount() - 1);
  SearchInc.clear();
  DropSortKeyCache();
  if (FNumHidden > 0) Invalidate();
}

void TRavUvuzovOvaz::ClearAll() {
  Clear();
  for (TGridRowData& it : FGridItems.Records()) {
    const size_t n = it.Cells.size();
    it.Cells.clear();
    it.Cells.resize(n);
  }
}

void TRavUvuzovOvaz::SwapCells(TGridCoord FromCell, TGridCoord ToCell) {
  if (FromCell.X < 0 || FromCell.Y < 0 || ToCell.X < 0 || ToCell.Y < 0) throw EVurAzurError(u"Invalid cell");
  if (FromCell == ToCell) return;
  // A block's encoding belongs to its place: both cells leave their blocks first.
  if (IsMergedCell(FromCell.X, FromCell.Y)) SplitCells(FromCell.X, FromCell.Y);
  if (IsMergedCell(ToCell.X, ToCell.Y)) SplitCells(ToCell.X, ToCell.Y);
  String t = GridCells(FromCell.X, FromCell.Y);
  TObject* o = GetGridObject(FromCell.X, FromCell.Y);
  SetGridCells(FromCell.X, FromCell.Y, GridCells(ToCell.X, ToCell.Y));
  SetGridObject(FromCell.X, FromCell.Y, GetGridObject(ToCell.X, ToCell.Y));
  SetGridCells(ToCell.X, ToCell.Y, t);
  SetGridObject(ToCell.X, ToCell.Y, o);
}
