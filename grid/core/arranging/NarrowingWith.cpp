// Narrowing with the caller's row test: the first level NarrowDown would add, its rows tested by
// the caller (which may hold the column's texts apart, in one block, where the grid keeps each
// row's cells in blocks of their own) and hidden in one move.
#include <algorithm>
#include <vector>

#include "grid/core/model/GridGuards.h"
#include "grid/core/model/StringGrid.h"

namespace {

// Whether no cell of the stored row has properties with a graphic or a place in a merged block.
bool RowIsPlain(const std::vector<TGridRowData>& Rows, Integer ARow) {
  if (size_t(ARow) >= Rows.size()) return true;
  const TGridObjectRow& objects = Rows[size_t(ARow)].Objects;
  for (size_t c = 0; c < objects.size(); ++c) {
    const auto* p = static_cast<const TCellProperties*>(objects[c]);
    if (p && (p->GraphicObject() || p->CellSpanX() >= 0 || p->CellSpanY() >= 0)) return false;
  }
  return true;
}

}  // namespace

bool TRavUvuzovOvaz::NarrowDownWith(const String& ACondition, Integer AColumn,
                                    const std::function<bool(Integer ARow)>& RowHolds) {
  if (ACondition.empty() || AColumn < 0 || AColumn >= TotalColCount() || !RowHolds) return false;
  // The events see every tested row and each step of the progress: NarrowDown raises them.
  if (OnCustomFilter || OnFilterProgress) return false;
  if (FFilterLevel != 0) return false;
  SetFixedRowAlways(true);
  auto updates = HoldUpdates(this);
  FNarrowed.clear();
  // The filter holds the condition NarrowDown would have set.
  FFilter->Clear();
  TFilterData* f = FFilter->Add();
  f->SetData(fcNormal);
  f->SetCondition(u"\"*" + ACondition + u"*\"");
  f->SetCaseSensitive(false);
  f->SetColumn(AColumn);
  FFilterFixedRows = FixedRows();
  // Room for every row in the hidden list: the next keys' levels hide their rows in place
  // instead of moving the whole list to a larger block, whose fresh pages cost more than the
  // move. Room not written to takes no memory.
  if (FGridItems.empty()) FGridItems.reserve(size_t(std::max(RowCount(), 0)));
  const bool props = HasCellProps();
  const std::vector<TGridRowData>& rows = ConstStorageRows();
  std::vector<Integer> fails;
  fails.reserve(size_t(std::max(RowCount(), 0)));
  for (Integer r = FixedRows(), to = LastNormalRow(); r <= to; ++r) {
    if (RowHolds(r)) continue;
    // A row none of whose cells has a graphic or lies in a merged block is no node or summary
    // row and has no block to split: one look at its cells answers both.
    if (props && !RowIsPlain(rows, r)) {
      if (FFilterNormalCellsOnly && (IsNode(r) || IsSummary(r))) continue;
      SplitBlocksInRows(r, r);
    }
    fails.push_back(r);
  }
  HideFilteredRows(fails);
  FNarrowed.push_back(ACondition);
  FNarrowColumn = AColumn;
  FFilterActive = true;
  FLastFilter = ACondition;
  return true;
}
