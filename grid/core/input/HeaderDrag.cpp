// What follows a column moved by dragging its header (or by MoveColumn): the sort column and the
// columns of a sort on several, the current column and a synchronised grid, which repeats row
// moves too.
#include "grid/core/model/Sorting.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/ScopeGuards.h"

namespace {

// The index a line ends on when the line at From moves to To.
Integer Shifted(Integer Index, Integer From, Integer To) {
  if (Index == From) return To;
  if (From < Index && Index <= To) return Index - 1;
  if (To <= Index && Index < From) return Index + 1;
  return Index;
}

}  // namespace

void TRavUvuzovOvaz::ColumnMoveFollow(Integer FromIndex, Integer ToIndex, Integer RealFrom, Integer RealTo) {
  // A release that moved the column does not sort (the platform's own move too).
  ColMoveFlg = true;
  if (FSortSettings->Column() >= 0) FSortSettings->SetColumn(Shifted(FSortSettings->Column(), RealFrom, RealTo));
  // The columns of a sort on several columns follow too, each keeping its direction.
  if (FSortIndexList->Count() > 0) {
    for (Integer i = 0; i < FSortIndexList->Count(); ++i)
      FSortIndexList->SetSortColumns(i, Shifted(FSortIndexList->SortColumns(i), RealFrom, RealTo));
    SyncSortPaintState();
  }
  // The moved column stays current; a current column passed by the move shifts with it.
  const Integer col = Shifted(FCurrent.X, FromIndex, ToIndex), anchor = Shifted(FAnchor.X, FromIndex, ToIndex);
  if (col != FCurrent.X || anchor != FAnchor.X) {
    FCurrent.X = col;
    FAnchor.X = anchor;
    Invalidate();
  }
  if (FFloatingFooter->Visible()) InvalidateRow(RowCount() - 1);
  SyncedMove(true, FromIndex, ToIndex);
}

void TRavUvuzovOvaz::SyncedMove(bool Columns, Integer FromIndex, Integer ToIndex) {
  TRavUvuzovOvaz* sync = FSyncGrid->Grid();
  if (!sync || FSyncedMove || !(Columns ? FSyncGrid->MoveColumn() : FSyncGrid->MoveRow())) return;
  const Integer count = Columns ? sync->ColCount() : sync->RowCount();
  if (FromIndex >= count || ToIndex >= count) return;
  // The other grid follows without being followed in turn.
  sync->FSyncedMove = true;
  TScopeExit followed([sync] { sync->FSyncedMove = false; });
  if (Columns)
    sync->MoveColumn(FromIndex, ToIndex);
  else
    sync->MoveRow(FromIndex, ToIndex);
}
