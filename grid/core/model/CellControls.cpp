// Controls an application attaches to cells: kept in the cells' properties, collected in a list,
// and placed over their cells (or hidden) whenever the grid scrolls or its lines change size.
#include <algorithm>

#include "grid/core/model/StringGrid.h"
#include "platform/ui/standard/ScrollControls.h"

namespace {

// Every cell with an attached control, of shown and hidden rows (hidden rows keep their cells'
// properties, and so their controls, until they are shown again): Found(real column, real row,
// properties).
template <class F>
void ForEachCellControl(TRavUvuzovOvaz* Grid, F Found) {
  const Integer cols = Grid->TotalColCount(), rows = Grid->RowCount();
  for (Integer c = 0; c < cols; ++c)
    for (Integer r = 0; r < rows; ++r)
      if (TCellProperties* p = Grid->FindCellProperties(c, r); p && p->Control())
        Found(c, Grid->DisplayToRealRow(r), p);
  const THiddenRowList& hidden = Grid->GridItems();
  for (size_t k = 0; k < hidden.size(); ++k) {
    const TGridObjectRow& objs = hidden[k].Items.Objects;
    for (size_t c = 0; c < objs.size(); ++c)
      if (auto* p = static_cast<TCellProperties*>(objs[c]); p && p->Control()) Found(Integer(c), hidden.Idx(k), p);
  }
}

}  // namespace

TControl* TRavUvuzovOvaz::CellControls(Integer ACol, Integer ARow) const {
  if (ACol < 0 || ARow < 0 || ACol >= const_cast<TRavUvuzovOvaz*>(this)->TotalColCount() || ARow >= RowCount())
    return nullptr;
  TCellProperties* p = FindCellProperties(ACol, ARow);
  return p ? p->Control() : nullptr;
}

void TRavUvuzovOvaz::SetCellControls(Integer ACol, Integer ARow, TControl* Value) {
  if (ACol < 0 || ARow < 0 || ACol >= TotalColCount() || ARow >= RowCount())
    throw EInvalidGridOperation(u"Grid index out of range");
  TControl* old = CellControls(ACol, ARow);
  if (old == Value) return;
  if (old) {
    FindCellProperties(ACol, ARow)->SetControl(nullptr);
    --FNumCellControls;
    old->SetVisible(false);
  }
  if (Value) {
    CellProperties(ACol, ARow)->SetControl(Value);
    ++FNumCellControls;
    // A control freed elsewhere leaves its cell.
    Value->FreeNotification(this);
    if (Value->Parent() != this) Value->SetParent(this);
  }
  CellControlsUpdate(true);
}

void TRavUvuzovOvaz::CellControlRemoved(TComponent* AComponent) {
  if (FNumCellControls == 0 || FDestroying) return;
  if (std::none_of(FControlList.begin(), FControlList.end(),
                   [&](const TCellControlItem& it) { return it.Control == AComponent; }))
    return;
  // Rows may have moved since the list was collected: every cell that still holds the control
  // lets go of it, shown or hidden, or it would be used after it is gone.
  ForEachCellControl(this, [&](Integer, Integer, TCellProperties* p) {
    if (p->Control() == AComponent) p->SetControl(nullptr);
  });
  FControlList.erase(std::remove_if(FControlList.begin(), FControlList.end(),
                                    [&](const TCellControlItem& it) { return it.Control == AComponent; }),
                     FControlList.end());
  FNumCellControls = Integer(FControlList.size());
}

void TRavUvuzovOvaz::CellControlsUpdate(bool RebuildList) {
  const std::array<Integer, 4> shape{RowCount(), TotalColCount(), NumHiddenRows(), NumHiddenColumns()};
  // Rows and columns inserted, removed or hidden move the cells' properties: collect again.
  if (FNumCellControls > 0 && shape != FControlListShape) RebuildList = true;
  if (RebuildList) {
    std::vector<TCellControlItem> list;
    if (FNumCellControls > 0)
      ForEachCellControl(this, [&](Integer c, Integer r, TCellProperties* p) { list.push_back({c, r, p->Control()}); });
    // A control whose cell went out of the grid (a removed row) is no longer shown; nor is one
    // whose row is hidden.
    for (const TCellControlItem& it : FControlList)
      if (std::none_of(list.begin(), list.end(), [&](const TCellControlItem& n) { return n.Control == it.Control; }))
        it.Control->SetVisible(false);
    for (const TCellControlItem& it : list)
      if (IsHiddenRow(it.Y)) it.Control->SetVisible(false);
    FControlList = std::move(list);
    FNumCellControls = Integer(FControlList.size());
    FControlListShape = shape;
  }
  // Placing waits for the grid's window.
  if (!HandleAllocated()) return;
  // The cell scroll bar stays on its cell, or goes with it out of view.
  if (FCellScrollBar && FCellScrollBar->Visible() && FScrollCell.X >= 0) {
    const Integer dc = RealToDisplayCol(FScrollCell.X), dr = FScrollCell.Y;
    if (dr < TopRow() || dr >= TopRow() + VisibleRowCount() || dc < LeftCol() || dc >= LeftCol() + VisibleColCount()) {
      FCellScrollBar->SetVisible(false);
      FScrollCell = TGridCoord{-1, -1};
    } else {
      // Where PlaceCellScrollBar put it: over the strip the cell paints its bar in.
      const TRect r = CellRect(dc, dr);
      const Integer w = FCellScrollBar->Width(), lw = GridLineWidth();
      FCellScrollBar->SetBounds(UseRightToLeftAlignment() ? r.Left + lw : r.Right - w - lw, r.Top + lw, w,
                                std::max(0, r.Height() - 2 * lw));
    }
  }
  if (FNumCellControls == 0) return;
  const Integer left = LeftCol(), top = TopRow(), cols = VisibleColCount(), rows = VisibleRowCount();
  for (const TCellControlItem& it : FControlList) {
    // The list holds real columns: the display column is where the cell is drawn.
    const Integer a = RealToDisplayCol(it.X), b = DisplRowIndex(it.Y);
    const bool normal = b >= TBaseGrid::FixedRows() && a >= TBaseGrid::FixedCols();
    if (IsHiddenColumn(it.X) || IsHiddenRow(it.Y)) {
      it.Control->SetVisible(false);
      continue;
    }
    if (!normal) continue;
    // The partly shown line after the last whole one counts as in view.
    const TRect r = a < left || a > left + cols || b < top || b > top + rows ? TRect() : CellRect(a, b);
    if (r.Width() <= 0 || r.Height() <= 0) {
      it.Control->SetVisible(false);
      continue;
    }
    it.Control->SetBounds(r.Left - 1, r.Top - 1, r.Width() + 1, r.Height() + 1);
    it.Control->SetVisible(true);
    // Laid out and drawn again at its new place.
    it.Control->Invalidate();
  }
}
