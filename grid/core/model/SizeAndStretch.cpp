// Around the grid's geometry: stretching one column to fill the client width, what follows a
// change of column widths or row heights (proportional sizing of the others, end-of-size
// events), count changes, and scrolling while something is dragged near the grid's edges.
#include <algorithm>
#include <cmath>

#include "grid/core/model/GridGuards.h"
#include "grid/core/model/StringGrid.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Timers.h"

void TRavUvuzovOvaz::StretchColumn(Integer Index) {
  if (ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying) || FDestroying) return;
  if (Index == -1) Index = ColCount() - 1;
  if (Index >= ColCount()) throw Exception(u"Stretch column index out of range");
  if (ColCount() == 0 || !FColumnSize->Stretch() || FIsColChanging || Index < 0) return;
  FIsColChanging = true;
  ColchgFlg = false;
  TScopeExit done([this] {
    FIsColChanging = false;
    ColchgFlg = true;
  });
  const Integer client = ClientWidth();
  if (ColCount() == 1) {
    SetColWidths(Index, client);
    return;
  }
  Integer sum = 0;
  for (Integer c = 0; c < ColCount(); ++c)
    if (c != Index) sum += ColWidths(c);
  if (sum < client)
    SetColWidths(Index, client - sum - 1);
  else if (LeftCol() == TBaseGrid::FixedCols())
    SetColWidths(Index, DefaultColWidth());
}

void TRavUvuzovOvaz::DoUpdateColumnSize(Integer ACol, Integer& AWidth) {
  if (OnUpdateColumnSize) OnUpdateColumnSize(this, ACol, AWidth);
}

void TRavUvuzovOvaz::ColWidthsChanged() {
  // Every width change re-stretches, except the stretch's own.
  if (!FIsColChanging && FColumnSize->Stretch() && FColumnSize->StretchColumn() < ColCount())
    StretchColumn(FColumnSize->StretchColumn());
  TBaseGrid::ColWidthsChanged();
  ColSizeFlg = true;
  CellControlsUpdate(false);
  if (ColSized && Colclicked >= 0 && Colclicked < ColCount()) {
    if (FMouseActions->AllColumnSize() && Colclickedsize > 0) {
      const double factor = double(ColWidths(Colclicked)) / double(Colclickedsize);
      ColSized = false;  // the scaling below is no user sizing
      for (Integer c = TBaseGrid::FixedCols(); c < ColCount() - FFixedRightCols; ++c)
        if (c != Colclicked) SetColWidths(c, Integer(std::nearbyint(ColWidths(c) * factor)));
      ColSized = true;
    }
    if (OnEndColumnSize) OnEndColumnSize(this, Colclicked);
    Integer w = ColWidths(Colclicked);
    const Integer before = w;
    DoUpdateColumnSize(Colclicked, w);
    if (w != before) {
      ColSized = false;
      SetColWidths(Colclicked, w);
    } else {
      Colclicked = Rowclicked = -1;
    }
  }
  ColSized = false;
  EditorsFollowCellSize();
  UpdateFooter();
}

// An open editor control moves and sizes with its cell; a cell with a check box shows no text
// editor (one left open when the box came is closed).
void TRavUvuzovOvaz::EditorsFollowCellSize() {
  PlaceEditCtrlOnCell();
  if (FEditMode && !FSpecialEditor && HasCheckBox(DisplayToRealCol(Col()), Row())) HideInplaceEdit();
}

void TRavUvuzovOvaz::RowHeightsChanged() {
  TBaseGrid::RowHeightsChanged();
  CellControlsUpdate(false);
  if (Rowsized && Rowclicked >= 0 && Rowclicked < RowCount()) {
    if (FMouseActions->AllRowSize() && Rowclickedsize > 0) {
      const double factor = double(RowHeights(Rowclicked)) / double(Rowclickedsize);
      Rowsized = false;
      for (Integer r = TBaseGrid::FixedRows(); r <= LastNormalRow(); ++r)
        if (r != Rowclicked) SetRowHeights(r, Integer(std::nearbyint(RowHeights(r) * factor)));
    }
    if (OnEndRowSize) OnEndRowSize(this, Rowclicked);
    Colclicked = Rowclicked = -1;
  }
  Rowsized = false;
  EditorsFollowCellSize();
}

void TRavUvuzovOvaz::SizeChanged(Integer OldColCount, Integer OldRowCount) {
  // Rows came or went: the order before sorting no longer describes these rows (the next sort
  // starts a new one, and undoing the sort is refused until then).
  if (RowCount() != OldRowCount) FSortRowXRef->Clear();
  if (!Parent() || ComponentState().Contains(csLoading) || ComponentState().Contains(csReading)) {
    TBaseGrid::SizeChanged(OldColCount, OldRowCount);
    return;
  }
  if (FColumnSize->Stretch() && FColumnSize->StretchColumn() < ColCount()) StretchColumn(FColumnSize->StretchColumn());
  TBaseGrid::SizeChanged(OldColCount, OldRowCount);
}

// ---- Drag scrolling

void TRavUvuzovOvaz::StopDragScroll() {
  if (!FDragTmr) return;
  FDragTmr->SetEnabled(false);
  TObject::Free(FDragTmr);
  FDragTmr = nullptr;
}

Integer TRavUvuzovOvaz::DragScrollInterval() const { return FDragTmr ? Integer(FDragTmr->Interval()) : 0; }

void TRavUvuzovOvaz::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  if (FDragScrollOptions->Active()) {
    const TDragScrollDirection previous = FDragScrollDirection;
    FDragScrollDirection = TDragScrollDirection();
    if (State == dsDragLeave) {
      StopDragScroll();
    } else {
      const TDragScrollMargins* m = FDragScrollOptions->Margins();
      if (Y < m->TopMargin())
        FDragScrollDirection.Include(dsdUp);
      else if (Y > Height() - m->BottomMargin())
        FDragScrollDirection.Include(dsdDown);
      if (X < m->LeftMargin())
        FDragScrollDirection.Include(dsdLeft);
      else if (X > Width() - m->RightMargin())
        FDragScrollDirection.Include(dsdRight);
      if (FDragScrollDirection.Empty()) {
        StopDragScroll();
      } else if (!FDragTmr) {
        FDragTmr = new TTimer(this);
        FDragTmr->SetInterval(Cardinal(FDragScrollOptions->Delays()->InitialDelay()));
        FDragTmr->OnTimer = [this](TObject*) { DragScrollTimer(); };
        FDragTmr->SetEnabled(true);
      } else if (!previous.Empty()) {
        // Moving within the margin starts the wait again.
        FDragTmr->SetInterval(Cardinal(FDragScrollOptions->Delays()->InitialDelay()));
      }
    }
  } else {
    StopDragScroll();
  }
  TBaseGrid::DragOver(Source, X, Y, State, Accept);
}

void TRavUvuzovOvaz::DragScrollTimer() {
  if (!FDragScrollOptions->Active()) {
    StopDragScroll();
    return;
  }
  if (FDragTmr) FDragTmr->SetInterval(Cardinal(FDragScrollOptions->Delays()->RepeatDelay()));
  TDragScrollDirection dir = FDragScrollDirection;
  bool canScroll = true;
  if (OnDragScroll) OnDragScroll(this, TopRow(), LeftCol(), dir, canScroll);
  if (!canScroll) return;
  if (dir.Contains(dsdUp) && TopRow() > TBaseGrid::FixedRows()) SetTopRow(TopRow() - 1);
  if (dir.Contains(dsdDown) && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
  if (dir.Contains(dsdLeft) && LeftCol() > TBaseGrid::FixedCols()) SetLeftCol(LeftCol() - 1);
  if (dir.Contains(dsdRight) && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
}

void TRavUvuzovOvaz::SetIntegralHeight(bool Value) {
  FIntegralHeight = Value;
  SetBounds(Left(), Top(), Width(), Height());
}

void TRavUvuzovOvaz::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (FIntegralHeight && FUpdateCount == 0 && DefaultRowHeight() > 0) {
    const Integer s = VisibleColCount() + TBaseGrid::FixedCols() < ColCount() ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    const Integer b = BorderStyle() == bsSingle ? 2 : 0;
    // Whole rows plus the border, also when the rows already fit exactly. A height that leaves
    // no room for rows at all stays as asked.
    if (AHeight - s - b >= 0) AHeight = AHeight + b - (AHeight - s - b) % DefaultRowHeight();
  }
  TBaseGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TRavUvuzovOvaz::Zoom(Integer x) {
  const Integer f = ZoomFactor() + x;
  if (f < -10 || f > 10) return;
  auto updates = HoldUpdates(this);
  for (Integer c = 0; c < ColCount(); ++c)
    if (ColWidths(c) > 0 && ColWidths(c) + x > 0) SetColWidths(c, ColWidths(c) + x);
  for (Integer r = 0; r < RowCount(); ++r)
    if (RowHeights(r) > 0 && RowHeights(r) + x > 0) SetRowHeights(r, RowHeights(r) + x);
  SetZoomFactor(f);
}
