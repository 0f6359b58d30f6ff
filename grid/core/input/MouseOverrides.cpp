// The grid's MouseDown and MouseUp overrides, which run inside the platform grid's own press and
// release: range-select editing, the fixed cells' drop-down button, the release of a sizing drag
// outside the grid, disjunct cell selection and the selection notification. Also the choice of a
// radio group item by a click.
#include <algorithm>

#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/model/GridGuards.h"
#include "grid/core/model/StringGrid.h"
#include "platform/ui/controls/Menus.h"

// Whether a press lies on the drop-down button a fixed cell shows at its far edge (the left one
// right to left); goColSizing keeps 2 more pixels for the sizing border.
bool TRavUvuzovOvaz::OnFixedDropDownButton(Integer ACol, Integer ARow, Integer X) {
  if (!ControlLook()->FixedDropDownButton() || !IsHoverFixedCell(ACol, ARow)) return false;
  const TRect r = CellRect(ACol, ARow);
  const Integer fromEdge = UseRightToLeftAlignment() ? X - r.Left : r.Right - X;
  const Integer width = Options().Contains(goColSizing) ? 14 : 16;
  return fromEdge >= 0 && fromEdge <= width;
}

void TRavUvuzovOvaz::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const TGridCoord hit = MouseCoord(X, Y);
  FSelAtPress = Selection();
  // A press that takes the cursor to another cell checks the text under edit first, as the keys
  // leaving the cell do: a refused value keeps the cursor on its cell with the editor open.
  if (Button == mbLeft && FEditing && !FSpecialEditor && hit.X >= TBaseGrid::FixedCols() &&
      hit.Y >= TBaseGrid::FixedRows() && (hit.X != Col() || hit.Y != Row())) {
    VUzeVizozazOzav* e = NormalEdit();
    Integer sizeIndex = -1;
    if (e && e->Visible() && CalcSizingState(X, Y, sizeIndex) == gsNormal && !e->CheckBeforeLeaving()) return;
  }
  // 1. Range selection with editing: a press on the current cell edits it, a Shift press
  // elsewhere extends the range instead.
  if (FMouseActions->RangeSelectAndEdit() && Button == mbLeft && !FMouseActions->EditOnDblClickOnly() &&
      hit.X >= 0 && hit.Y >= 0) {
    TGridOptions o = Options();
    if (hit.X == Col() && hit.Y == Row() && !o.Contains(goEditing)) {
      o.Include(goEditing);
      SetOptions(o);
      TBaseGrid::MouseDown(Button, Shift, X, Y);
      if (IsEditable(Col(), Row())) ShowInplaceEdit();
      return;
    }
    if (!(hit.X == Col() && hit.Y == Row()) && Shift.Contains(ssShift) && o.Contains(goEditing)) {
      o.Exclude(goEditing);
      SetOptions(o);
      TBaseGrid::MouseDown(Button, Shift, X, Y);
      return;
    }
  }
  // 2. The fixed cell's drop-down button.
  if (Button == mbLeft && hit.X >= 0 && hit.Y >= 0 && OnFixedDropDownButton(hit.X, hit.Y, X)) {
    FFixedDropDownPressed = true;
    if (FFixedDropDownMenu || OnFixedDropDownClick) {
      FNoMouseLeave = true;
      TPopupMenu* menu = FFixedDropDownMenu;
      if (menu) menu->SetTag(hit.X);
      bool keep = false;
      if (OnFixedDropDownClick) OnFixedDropDownClick(this, hit.X, hit.Y, menu, keep);
      if (menu) {
        // The cell stays lit while its menu is open.
        HoverFixedX = hit.X;
        HoverFixedY = hit.Y;
        RepaintCell(DisplayToRealCol(hit.X), hit.Y);
        const TRect r = CellRect(hit.X, hit.Y);
        const TPoint at = ClientToScreen(TPoint(UseRightToLeftAlignment() ? r.Left : r.Right - 16, r.Bottom));
        menu->Popup(at.X, at.Y);
        HoverFixedX = HoverFixedY = -1;
        RepaintCell(DisplayToRealCol(hit.X), hit.Y);
      }
      FNoMouseLeave = keep;
    }
    return;
  }
  // 3. The pressed look of a lit cell of the last fixed row.
  if (ControlLook()->FixedGradientDownTo() != clNone && hit.X >= 0 && hit.Y == TBaseGrid::FixedRows() - 1 &&
      IsHoverFixedCell(hit.X, hit.Y))
    RepaintCell(DisplayToRealCol(hit.X), hit.Y);
  // 4. A Shift press changes the selection's outline: its cells are drawn again.
  TBaseGrid::MouseDown(Button, Shift, X, Y);
  if (Shift.Contains(ssShift) && SelectionRectangle()) Invalidate();
  // 6. A synchronised grid follows the current cell.
  if (TRavUvuzovOvaz* sync = FSyncGrid->Grid()) {
    if (FSyncGrid->SelectionColumn() && Col() < sync->ColCount()) sync->SetCol(Col());
    if (FSyncGrid->SelectionRow() && Row() < sync->RowCount()) sync->SetRow(Row());
  }
}

// The disjunct cell list on a left release: Shift adds the cell, Ctrl toggles it, a plain release
// starts the list anew; a range the drag made adds its cells. Returns False when OnSelectCell
// refused the cell (the release ends there).
bool TRavUvuzovOvaz::ReleaseDisjunctCell(Integer ACol, Integer ARow, TShiftState Shift) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return true;
  const TPoint b = BaseCell(DisplayToRealCol(ACol), ARow);
  const Integer bc = RealToDisplayCol(b.X), br = b.Y;
  const bool fixed = IsFixed(b.X, br) || bc < TBaseGrid::FixedCols() || br < TBaseGrid::FixedRows();
  if (!fixed) {
    bool can = true;
    if (OnSelectCell) OnSelectCell(this, bc, br, can);
    if (!can) return false;
    if (Shift.Contains(ssShift)) {
      // Added once: a cell already in the list stays there once.
      SetSelectedCells(bc, br, true);
    } else if (Shift.Contains(ssCtrl)) {
      SetSelectedCells(bc, br, !SelectedCells(bc, br));
    } else {
      // The list starts anew; the grid's selection stays where the press put it.
      FSelectedCells->Clear();
      SetSelectedCells(bc, br, true);
    }
  } else if (!Shift.Contains(ssCtrl)) {
    FSelectedCells->Clear();
  }
  const TGridRect s = Selection();
  if (!(s.Left == s.Right && s.Top == s.Bottom))
    for (Integer r = std::max(s.Top, TBaseGrid::FixedRows()); r <= s.Bottom; ++r)
      for (Integer c = std::max(s.Left, TBaseGrid::FixedCols()); c <= s.Right; ++c)
        if (!(c == bc && r == br) && !SelectedCells(c, r)) SetSelectedCells(c, r, true);
  Invalidate();
  return true;
}

// Whether a point lies on the filter glyph of a header cell of the filter row: the cell's far 16
// pixels less the 3 at its edge, in the glyph's 19 pixels from the top (mirrored right to left).
bool TRavUvuzovOvaz::OnFilterGlyph(Integer ACol, Integer ARow, Integer X, Integer Y) {
  if (ACol < 0 || ARow < 0 || ARow != FilterDropDownRow() || ARow >= TBaseGrid::FixedRows()) return false;
  const TRect r = CellRect(ACol, ARow);
  const Integer ux = UseRightToLeftAlignment() ? r.Left + r.Right - 1 - X : X;
  const Integer fromEdge = r.Right - ux;
  return fromEdge > 3 && fromEdge <= 16 && Y - r.Top < 19;
}

void TRavUvuzovOvaz::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (ComponentState().Contains(csDesigning)) {
    TBaseGrid::MouseUp(Button, Shift, X, Y);
    return;
  }
  // 1. A release on a column's filter glyph opens its list (unless that list is open); any other
  // release closes an open one.
  {
    const TGridCoord at = MouseCoord(X, Y);
    const Integer realCol = at.X >= 0 ? DisplayToRealCol(at.X) : -1;
    if (!(OnFilterGlyph(at.X, at.Y, X, Y) && realCol != FDropDown.Col && OpenFilterDropDown(realCol)))
      CloseFilterDropDown();
  }
  FFixedDropDownPressed = false;
  // 2. A sizing drag released outside the grid sizes nothing (mirrored right to left).
  const bool outsideX = UseRightToLeftAlignment() ? X < 0 : X > Width();
  if ((FGridState == gsColSizing && outsideX) || (FGridState == gsRowSizing && Y > Height())) {
    FGridState = gsNormal;
    ColSized = Rowsized = false;
    return;
  }
  // 3. Disjunct cells.
  const TGridCoord hit = MouseCoord(X, Y);
  if (FMouseActions->DisjunctCellSelect() && Button == mbLeft && hit.X >= 0 && hit.Y >= 0 &&
      !ReleaseDisjunctCell(hit.X, hit.Y, Shift)) {
    // The button is up: the selection no longer follows the pointer.
    if (FGridState == gsSelecting) FGridState = gsNormal;
    return;
  }
  // 4. The selection made by the press and drag, and any change the release makes.
  const bool notify = Button == mbLeft || (Button == mbRight && FMouseActions->SelectOnRightClick());
  TGridRect s = Selection();
  if (notify && !(s == FSelAtPress)) DoSelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
  if (FGridState == gsColMoving && Button == mbRight) return;
  TBaseGrid::MouseUp(Button, Shift, X, Y);
  if (ControlLook()->FixedGradientDownTo() != clNone && hit.X >= 0 && hit.Y == TBaseGrid::FixedRows() - 1)
    RepaintCell(DisplayToRealCol(hit.X), hit.Y);
  const TGridRect after = Selection();
  if (notify && !(after == s)) DoSelectionChanged(after.Left, after.Top, after.Right, after.Bottom);
  FSelAtPress = after;
}

// ---------------------------------------------------------------------------------------------
// Radio groups

void TRavUvuzovOvaz::RadioGroupClick(Integer ACol, Integer ARow, Integer X, Integer Y) {
  const Integer realCol = DisplayToRealCol(ACol);
  const TPoint b = BaseCell(realCol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  TStrings* items = GetRadioStrings(b.X, b.Y);
  if (!g || !items) return;
  // Measured in the cell's font, as it is drawn.
  TBitmap scratch;
  scratch.SetSize(1, 1);
  TCanvas* c = scratch.Canvas();
  c->Font()->Assign(IsFixed(b.X, b.Y) ? FixedFont() : Font());
  if (TCellProperties* p = FindCellProperties(b.X, b.Y)) {
    if (!p->FontStyle().Empty()) c->Font()->SetStyle(p->FontStyle());
    if (p->FontSize() != 0) c->Font()->SetSize(p->FontSize());
    if (!p->FontName().empty()) c->Font()->SetName(p->FontName());
  }
  TGridDrawState state;
  DoGetCellColor(b.X, b.Y, state, c->Brush(), c->Font());
  if (!IsFixed(b.X, b.Y) && ARow >= TBaseGrid::FixedRows() && ACol >= TBaseGrid::FixedCols()) {
    auto force = ForcedSelection(FForceSel);
    GotoCell(RealToDisplayCol(b.X), b.Y);
  }
  const Integer box = ControlLook()->ControlStyle() >= csWinXP ? 16 : ControlLook()->RadioSize();
  const TRect r = CellRect(RealToDisplayCol(b.X), b.Y);
  const bool horizontal = g->CellBoolean();
  // The offset runs from the cell's leading edge (the right one right to left) along the group.
  const Integer offset = horizontal ? (UseRightToLeftAlignment() ? r.Right - X : X - r.Left) : Y - r.Top;
  const Integer lineHeight = std::max(box, c->TextHeight(u"gh"));
  Integer start = 0, chosen = -1;
  for (Integer i = 0; i < items->Count(); ++i) {
    const Integer end = start + (horizontal ? c->TextWidth(items->Strings(i)) + box : lineHeight);
    // A press right on a boundary belongs to no item.
    if (start < offset && offset < end) {
      chosen = i;
      break;
    }
    start = end;
  }
  if (chosen < 0) return;
  // A group with a data index keeps its choice there; one without keeps it in the cell text
  // (its index stays -1, which would clear the text).
  if (g->CellIndex() >= 0) {
    SetCells(b.X, b.Y, Cells(b.X, b.Y));  // stored again: the change is reported
    SetRadioIdx(b.X, b.Y, chosen);
  } else {
    SetCells(b.X, b.Y, items->Strings(chosen));
    RepaintCell(b.X, b.Y);
  }
  // A click reports the column as shown, as the other click events do (Space reports the real).
  if (OnRadioClick) OnRadioClick(this, RealToDisplayCol(b.X), b.Y, chosen);
}
