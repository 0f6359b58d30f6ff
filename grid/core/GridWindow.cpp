// The grid's window side: its timer (incremental-search expiry, hover selection, blinking
// text), the edit-done message, cancel mode during a header move, focus taken and given up,
// size changes that re-stretch the stretch column, the scroll position and the version.
#include <algorithm>

#include "grid/core/StringGrid.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"

namespace {

// WndProc compares against this id too, so ticks of other timers still go to the base class.
constexpr UINT_PTR GridTimerId = 111;

}  // namespace

Integer TRavUvuzovOvaz::GetVersionNr() { return 100664324; }

String TRavUvuzovOvaz::GetVersionString() {
  // One byte for each part, highest first: 100664324 is 0x06000404, which reads 6.0.4.4.
  const Integer v = GetVersionNr();
  return IntToStr((v >> 24) & 0xFF) + u"." + IntToStr((v >> 16) & 0xFF) + u"." + IntToStr((v >> 8) & 0xFF) + u"." +
         IntToStr(v & 0xFF) + u" Mar, 2012";
}

void TRavUvuzovOvaz::CreateWnd() {
  TBaseGrid::CreateWnd();
  // A timer belongs to its window, so each newly created window needs its own; WMDestroy stops it
  // again.
  FGridTimerID = SetTimer(Handle(), GridTimerId, 500, nullptr);
  // The window's client area (inside its border) is known from now on.
  if (FColumnSize->Stretch() && FColumnSize->StretchColumn() < ColCount()) StretchColumn(FColumnSize->StretchColumn());
}

void TRavUvuzovOvaz::WMDestroy(TMessage& Message) {
  // Done before the base class handles the message, while the handle is still valid for KillTimer.
  if (FGridTimerID) {
    KillTimer(Handle(), GridTimerId);
    FGridTimerID = 0;
  }
  StopDragScroll();
  TBaseGrid::WMDestroy(Message);
}

void TRavUvuzovOvaz::GridTimerTick() {
  ++FTimerTicks;
  if (FNavigation->AutoGotoIncremental()) {
    // Four ticks of 500 ms, so the typed search text is dropped about two seconds after SearchTics
    // was last zero.
    if (++SearchTics >= 4) {
      SearchInc.clear();
      SearchTics = 0;
    }
  }
  if (FHovering && !ComponentState().Contains(csDesigning) && HandleAllocated()) {
    TPoint p;
    GetCursorPos(&p);
    // Skips the hover when another window covers the grid at the pointer, which coordinates alone
    // wouldn't show.
    if (WindowFromPoint(p) == Handle()) {
      TPoint c = ScreenToClient(p);
      TGridCoord g = MouseCoord(c.X, c.Y);
      if (g.X >= TBaseGrid::FixedCols() && g.X < ColCount() && g.Y >= TBaseGrid::FixedRows() && g.Y < RowCount()) {
        if (CanFocus()) SetFocus();
        // Row and column are set only when they differ, so a resting pointer doesn't select the
        // same cell again on every tick.
        if (g.Y != Row()) SetRow(g.Y);
        if (g.X != Col()) SetCol(g.X);
      }
    }
  }
  if (FEnableBlink) {
    FGridBlink = !FGridBlink;
    // Repaints just the cells whose text holds the tag, in upper or lower case, instead of the
    // whole grid.
    for (Integer r = TopRow(); r < std::min(TopRow() + VisibleRowCount(), RowCount()); ++r)
      for (Integer c = LeftCol(); c < std::min(LeftCol() + VisibleColCount() + NumHiddenColumns(), TotalColCount()); ++c)
        if (AnsiUpperCase(Cells(c, r)).find(u"<BLI") != String::npos) RepaintCell(c, r);
  }
}

void TRavUvuzovOvaz::WndProc(TMessage& Message) {
  // The test for a nonzero id keeps WM_NULL, which is 0, from matching while no message id has
  // been assigned.
  if (FEditDoneMessage && Message.Msg == FEditDoneMessage) {
    if (OnEditCellDone) OnEditCellDone(this, Integer(Message.WParam), Integer(Message.LParam));
    // Editing was switched on for one edit only, so goEditing is taken out again once that edit is
    // done.
    if (FMouseActions->EditOnDblClickOnly()) {
      HideInplaceEdit();
      FEditMode = false;
      TGridOptions o = Options();
      o.Exclude(goEditing);
      SetOptions(o);
    }
    return;
  }
  if (Message.Msg == WM_TIMER && Message.WParam == GridTimerId) {
    GridTimerTick();
    return;
  }
  // Ends the header move here but doesn't return: the base class still gets the message with the
  // state already back to gsNormal.
  if (Message.Msg == WM_CANCELMODE && FEnhRowColMove && (FGridState == gsRowMoving || FGridState == gsColMoving)) {
    if (Screen) Screen->SetCursor(crDefault);
    StopDragScroll();
    FGridState = gsNormal;
  }
  TBaseGrid::WndProc(Message);
}

// ---- Focus

void TRavUvuzovOvaz::WMSetFocus(TMessage& Message) {
  TBaseGrid::WMSetFocus(Message);
  if (HasCheckBox(DisplayToRealCol(Col()), Row())) return;
  if (FNavigation->AlwaysEdit() && !FEditMode && FGridState != gsRowMoving && FGridState != gsColMoving &&
      FEditControl == edNormal && !IsControlCell(Col(), Row())) {
    bool allowed = true;
    CheckCanEdit(DisplayToRealCol(Col()), Row(), allowed);
    // Both upper bounds are inclusive: with LeftCol 2 and VisibleColCount 5, columns 2 to 7 pass,
    // one more than the count.
    if (allowed && IsEditable(Col(), Row()) && Col() >= LeftCol() && Col() <= LeftCol() + VisibleColCount() &&
        Row() >= TopRow() && Row() <= TopRow() + VisibleRowCount()) {
      ShowInplaceEdit();
      Message.Result = 0;
    }
  }
}

void TRavUvuzovOvaz::WMKillFocus(TMessage& Message) {
  // While FBlockKill is set the base class never learns of the loss of focus, and DoExit holds
  // back the exit under the same flag.
  if (FBlockKill) {
    Message.Result = 1;
    return;
  }
  TBaseGrid::WMKillFocus(Message);
}

void TRavUvuzovOvaz::DoEnter() {
  if (FBlockFocus) return;
  // The destructor runs on every way out from here, after SelectCell, so the value remembered is
  // that of the cell current at the end. The bounds test covers a current cell outside the grid.
  struct Remember {
    TRavUvuzovOvaz* G;
    ~Remember() {
      if (G->Col() < G->ColCount() && G->Row() < G->RowCount()) G->StoreOldCellValue(G->Col(), G->Row());
    }
  } remember{this};
  TBaseGrid::DoEnter();
  if (Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit()) SelectCell(Col(), Row());
}

void TRavUvuzovOvaz::DoExit() {
  if (!FBlockKill) TBaseGrid::DoExit();
}

// ---- Size and scrolling

void TRavUvuzovOvaz::WMSize(TMessage& Message) {
  TBaseGrid::WMSize(Message);
  if (FColumnSize->Stretch()) {
    const Integer idx = FColumnSize->StretchColumn();
    // A stretch column that no longer exists (columns were removed) is left alone.
    if (idx < ColCount()) StretchColumn(idx);
  }
}

void TRavUvuzovOvaz::TopLeftChanged() {
  TBaseGrid::TopLeftChanged();
  FOldLeftCol = LeftCol();
  FOldTopRow = TopRow();
  if (TRavUvuzovOvaz* sync = FSyncGrid->Grid()) {
    // A partner too short for the new position stays where it is: top row 50 isn't passed to a
    // grid of 40 rows. Columns are checked likewise.
    if (FSyncGrid->ScrollVertical() && TopRow() < sync->RowCount()) sync->SetTopRow(TopRow());
    if (FSyncGrid->ScrollHorizontal() && LeftCol() < sync->ColCount()) sync->SetLeftCol(LeftCol());
  }
}

void TRavUvuzovOvaz::WMSetCursor(TMessage& Message) { TBaseGrid::WMSetCursor(Message); }
