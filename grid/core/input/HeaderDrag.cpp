// What follows a column moved by dragging its header (or by MoveColumn): the sort column, the
// current column and a synchronised grid.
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
  if (FEnhRowColMove) ColMoveFlg = true;
  if (FSortSettings->Column() >= 0) FSortSettings->SetColumn(Shifted(FSortSettings->Column(), RealFrom, RealTo));
  // The moved column stays current; a current column passed by the move shifts with it.
  const Integer col = Shifted(FCurrent.X, FromIndex, ToIndex), anchor = Shifted(FAnchor.X, FromIndex, ToIndex);
  if (col != FCurrent.X || anchor != FAnchor.X) {
    FCurrent.X = col;
    FAnchor.X = anchor;
    Invalidate();
  }
  if (FFloatingFooter->Visible()) InvalidateRow(RowCount() - 1);
  TRavUvuzovOvaz* sync = FSyncGrid->Grid();
  if (sync && FSyncGrid->MoveColumn() && !FSyncedMove && FromIndex < sync->ColCount() && ToIndex < sync->ColCount()) {
    // The other grid follows without being followed in turn.
    sync->FSyncedMove = true;
    TScopeExit followed([sync] { sync->FSyncedMove = false; });
    sync->MoveColumn(FromIndex, ToIndex);
  }
}
