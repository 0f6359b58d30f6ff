// Sorting within the groups of a grouped grid (or any grid with node rows): the data rows under
// each node of the deepest level are sorted among themselves; node rows, summary rows and rows
// outside the nodes keep their places. A plain sort of a grid with node rows sorts this way too,
// since sorting across the nodes would move rows out of their groups.
#include <algorithm>

#include "grid/core/model/GridGuards.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/ScopeGuards.h"

namespace {

bool HasNodeInNormalRows(TRavUvuzovOvaz* G) {
  for (Integer r = G->FixedRows(); r < G->RowCount() - G->FixedFooters(); ++r)
    if (G->IsNode(r)) return true;
  return false;
}

}  // namespace

bool TRavUvuzovOvaz::SortWithinGroups(const std::vector<Integer>& Columns, const std::vector<bool>& Ascending) {
  if (FNumNodes == 0) return false;  // no groups: spares a look at every row
  const Integer first = FixedRows(), last = LastNormalRow();
  Integer deepest = 0;
  for (Integer r = first; r <= last; ++r)
    if (IsNode(r)) deepest = std::max(deepest, GetNodeLevel(r));
  if (deepest == 0) return false;
  if (FSortRowXRef->Count() != RowCount()) InitSortXRef();
  // Every order is worked out (events may raise) before a row moves.
  std::vector<std::pair<Integer, std::vector<Integer>>> moves;
  for (Integer n = first; n <= last; ++n) {
    if (!IsNode(n) || GetNodeLevel(n) != deepest || GetNodeState(n)) continue;
    // The node's rows, ending early at a row that is no data row.
    const Integer end = std::min(NodeEnd(n) - 1, last);
    Integer to = n;
    while (to < end && !IsNode(to + 1) && !IsSummary(to + 1)) ++to;
    if (to - n >= 2) moves.emplace_back(n + 1, SortedOrder(n + 1, to, Columns, Ascending));
  }
  auto updates = HoldUpdates(this);
  const Integer oldRow = Row(), oldTop = TopRow();
  auto sortRow = TRestoreValue(FSortRow, oldRow);
  for (const auto& [from, order] : moves) ApplyRowOrder(from, order);
  if (FNavigation->MoveRowOnSort() && FSortRow >= 0 && FSortRow < RowCount() && FSortRow != oldRow)
    FocusCell(Col(), FSortRow);
  if (FNavigation->KeepScrollOnSort()) SetTopRow(std::min(oldTop, std::max(RowCount() - 1, 0)));
  return true;
}

void TRavUvuzovOvaz::QSortGroup() {
  if (HasNodeInNormalRows(this)) QSort();
}

void TRavUvuzovOvaz::QSortGroupIndexed() {
  if (FSortIndexList->Count() == 0) throw EVurAzurError(u"No indexes specified for indexed sort");
  if (HasNodeInNormalRows(this)) QSortIndexed();
}
