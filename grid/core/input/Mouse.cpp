// How the grid answers the mouse buttons and the pointer: what a press selects (cells, whole
// rows or columns from their headers, disjunct rows and columns), which cell graphic it works
// (check boxes, radio groups, buttons, fixed cells pressed as buttons), when a click event
// fires, column sizing with its hint, the sizing of fixed columns and rows by their borders,
// the hot header of the list-view look, header-row click sorting, double clicks and the right
// button. Rows and columns dragged by their headers are in HeaderDrag.cpp.
#include <algorithm>
#include <cstdlib>

#include "drawing/GridText.h"
#include "drawing/MarkupText.h"
#include "grid/core/input/BalloonWindow.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/model/GridGuards.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Timers.h"

namespace {

// The modifiers of a mouse message: Shift and Ctrl as the message carries them, Alt live.
TShiftState MessageShift(const TMessage& Message) {
  TShiftState s;
  if ((Message.WParam & MK_SHIFT) || GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if ((Message.WParam & MK_CONTROL) || GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  return s;
}

}  // namespace

// Where the painter puts the box: its side ControlLook.CheckSize, at the top, bottom or middle
// by the graphic's vertical place (the cell's own where it has one), at the text's side by the
// cell's alignment, before a right-aligned text; mirrored when reading right to left.
bool TRavUvuzovOvaz::IsInCheckBox(Integer ACol, Integer ARow, Integer X, Integer Y) {
  if (!InGrid(ACol, ARow)) return false;
  TPoint b = BaseCell(ACol, ARow);
  TCellGraphic* g = GetCellGraphic(b.X, b.Y);
  const TCellType kind = CheckKindOf(b.X, g);
  const bool dataKind = kind == ctDataCheckBox || kind == ctVirtCheckBox || kind == ctRowCheckBox;
  if (!dataKind && kind != ctCheckBox && kind != ctRadioButton && kind != ctTriStateCheckBox) return false;
  if (!FMouseActions->PreciseCheckBoxCheck()) return true;
  const TRect r = CellRect(RealToDisplayCol(b.X), b.Y);
  const Integer s = ControlLook()->CheckSize();
  TAlignment ha = taLeftJustify;
  TVAlignment va = VAlignment();
  GetCellAlignment(b.X, b.Y, ha, va);
  TCellVAlign place = g ? g->CellVAlign() : vaTop;
  if (va != VAlignment()) place = va == vtaTop ? vaTop : va == vtaCenter ? vaCenter : vaBottom;
  const Integer top = place == vaTop      ? r.Top + 2
                      : place == vaBottom ? r.Bottom - s - 2
                                          : r.Top + (r.Height() - s) / 2;
  // The text beside the box (a data check box shows none).
  Integer tw = 0;
  if (!dataKind) {
    const String text = Cells(b.X, b.Y);
    if (!text.empty()) {
      Canvas()->Font()->Assign(Fonts(b.X, b.Y));
      tw = Canvas()->TextWidth(text) + 2;
    }
  }
  // From the cell's leading edge: its left, or its right when reading right to left.
  Integer lead;
  if (ha == taLeftJustify)
    lead = 2;
  else if (ha == taRightJustify)
    lead = std::max(2, r.Width() - s - 2 - tw);
  else
    lead = tw > 0 ? std::max(2, (r.Width() - tw) / 2 - s) : (r.Width() - s) / 2;
  const Integer left = UseRightToLeftAlignment() ? r.Right - lead - s : r.Left + lead;
  return X >= left && X < left + s && Y >= top && Y < top + s;
}

void TRavUvuzovOvaz::HeaderSelect(Integer ACol, Integer ARow, TShiftState Shift, const TGridRect& Sel0) {
  const Integer fixedCols = TBaseGrid::FixedCols(), fixedRows = TBaseGrid::FixedRows();
  const bool inFixedRows = ARow < fixedRows, inFixedCols = ACol < fixedCols;
  if (inFixedRows && inFixedCols) {
    if (FMouseActions->AllSelect() && Options().Contains(goRangeSelect) && FMouseSelectMode == msAll) {
      if (CanFocus() && HandleAllocated()) SetFocus();
      // A descendant hears of the whole grid taken, as of an export's rows.
      ExportNotification(0, -1);
      ExportNotification(1, RowCount() - 1);
      ExportNotification(4, -1);
      TGridRect all{fixedCols, fixedRows, ColCount() - 1, RowCount() - 1};
      MouseSelectionChanging(all);
      {
        auto force = ForcedSelection(FForceSel);
        SetSelection(all);
      }
      // A whole header selection ends what the cells had under way, as leaving the grid does.
      DoExit();
    }
    return;
  }
  if (inFixedCols && !inFixedRows && FMouseActions->RowSelect() && FMouseSelectMode == msRow) {
    if (FEditMode) HideInplaceEdit();
    if (FMouseActions->DisjunctCellSelect()) ClearSelectedCells();
    // With Shift the rows from the selection's top row on.
    const Integer anchor = Shift.Contains(ssShift) ? Sel0.Top : ARow;
    {
      auto force = ForcedSelection(FForceSel);
      SetSelection(TGridRect{fixedCols, anchor, ColCount() - 1, ARow});
    }
    DoExit();
    FMouseSelectStart = anchor;
  } else if (inFixedRows && !inFixedCols && FMouseActions->ColSelect() && Options().Contains(goRangeSelect) &&
             FMouseSelectMode == msColumn) {
    if (FEditMode) HideInplaceEdit();
    if (FMouseActions->DisjunctCellSelect()) ClearSelectedCells();
    Integer from = ACol;
    if (Shift.Contains(ssShift)) from = ACol < Sel0.Left ? Sel0.Right : Sel0.Left;
    {
      auto force = ForcedSelection(FForceSel);
      SetSelection(TGridRect{from, fixedRows, ACol, RowCount() - 1});
    }
    DoExit();
    FMouseSelectStart = from;
  }
  if (inFixedRows && !inFixedCols)
    Movecell = ACol;
  else if (inFixedCols && !inFixedRows)
    Movecell = ARow;
}

// The state of a new press, and the cell whose trailing edge a sizing drag would move: the one
// just before the press.
void TRavUvuzovOvaz::StartPress(Integer ACol, Integer ARow, Integer X, Integer Y) {
  SearchInc.clear();
  FMoveColInd = FMoveRowInd = -1;
  FSelectionClick = false;
  FPushedCellButton = {-1, -1};
  FOldKeepLeftCol = LeftCol();
  FOldTopRowPress = TopRow();
  const Integer back = UseRightToLeftAlignment() ? 5 : -5;
  TGridCoord sizing = ARow == 0 ? MouseCoord(X + back, Y) : (ACol == 0 ? MouseCoord(X, Y - 4) : MouseCoord(X + back, Y - 4));
  Colclicked = sizing.X;
  Rowclicked = sizing.Y;
  if (Colclicked >= 0 && Rowclicked >= 0) {
    Colclickedsize = ColWidths(Colclicked);
    Rowclickedsize = RowHeights(Rowclicked);
  }
  Clickposx = X;
  Clickposy = Y;
}

// A radio group takes the press: the item under the pointer becomes the cell's.
void TRavUvuzovOvaz::PressRadioGroup(Integer ACol, Integer ARow, Integer RealCol, Integer X, Integer Y) {
  (void)RealCol;
  if (FEditMode) HideInplaceEdit();
  RadioGroupClick(ACol, ARow, X, Y);
  if (CanFocus() && HandleAllocated()) SetFocus();
}

// A cell with a button or an expand button becomes current; a press on the button holds it
// (until the release). Returns whether the press was on the button.
bool TRavUvuzovOvaz::PressCellButton(Integer ACol, Integer ARow, Integer RealCol, Integer X, Integer Y, bool InFixed) {
  if (FEditMode) HideInplaceEdit();
  if (!InFixed) {
    auto force = ForcedSelection(FForceSel);
    GotoCell(ACol, ARow);
  }
  TRect br = HasExpand(RealCol, ARow) ? GetCellExpandRect(RealCol, ARow) : GetButtonRect(RealCol, ARow);
  if (!(X >= br.Left && X < br.Right && Y >= br.Top && Y < br.Bottom)) return false;
  FPushedCellButton = {ACol, ARow};
  // Drawn down while it is held.
  PushButton(ACol, ARow, true);
  if (HandleAllocated()) SetCapture(Handle());
  if (OnClickCell) OnClickCell(this, ARow, ACol);
  return true;
}

// Disjunct rows and columns: Ctrl (or the no-Ctrl mode) toggles, a plain press starts anew.
// Shift on a row extends the selection from its anchor; the press ends there (returns True).
bool TRavUvuzovOvaz::PressDisjunct(TMessage& Message, Integer ACol, Integer ARow, TShiftState Shift,
                                   const TGridRect& Sel0) {
  const bool normalRow = ARow >= TBaseGrid::FixedRows() && ARow <= LastNormalRow();
  // Column 0's row boxes (HotmailRowSelect) select rows themselves.
  if (FMouseActions->DisjunctRowSelect() && normalRow && (ACol > 0 || !FMouseActions->HotmailRowSelect())) {
    if (Shift.Contains(ssShift)) {
      TBaseGrid::WMLButtonDown(Message);
      SetSelection(TGridRect{ACol, ARow, Sel0.Left, Sel0.Top});
      return true;
    }
    if (Shift.Contains(ssCtrl) || FMouseActions->DisjunctRowSelectNoCtrl()) {
      if (RowSelect(FMouseActions->RowSelectPersistent() ? RealRowIndex(ARow) : ARow)) FDeselectState = true;
    } else {
      FMouseDown = true;
      if (!Shift.Contains(ssAlt)) ClearRowSelect();
    }
  }
  if (FMouseActions->DisjunctColSelect() && ACol >= TBaseGrid::FixedCols()) {
    if (Shift.Contains(ssCtrl)) {
      if (ColSelect(ACol)) FDeselectState = true;
    } else {
      FMouseDown = true;
      ClearColSelect();
    }
  }
  return false;
}

// A check box or radio button cell toggled by a press inside its box. With HotmailRowSelect the
// boxes of column 0 are the rows' selection: a row's box selects the row and flips its flag,
// the header's box every row's; a header box with CheckAllCheck sets the boxes of its column.
void TRavUvuzovOvaz::PressCheckBox(Integer ACol, Integer ARow, Integer RealCol, Integer X, Integer Y, TShiftState Shift,
                                   bool InFixed) {
  if (FEditMode) HideInplaceEdit();
  if (CanFocus() && HandleAllocated()) SetFocus();
  const Integer realRow = RealRowIndex(ARow);
  const bool rowBoxes = ACol == 0 && FMouseActions->HotmailRowSelect();
  const bool header = ARow < TBaseGrid::FixedRows();
  const bool persistent = FMouseActions->RowSelectPersistent();
  auto flagRow = [&](Integer Display) { return persistent ? RealRowIndex(Display) : Display; };
  auto allRowsSelected = [&] {
    for (Integer r = TBaseGrid::FixedRows(); r <= LastNormalRow(); ++r)
      if (!RowSelect(flagRow(r))) return false;
    return LastNormalRow() >= TBaseGrid::FixedRows();
  };
  bool state = false;
  if (HasRadioButton(RealCol, ARow)) {
    ToggleRadioButtonCell(RealCol, ARow, true);
    if (OnRadioButtonClick) OnRadioButtonClick(this, RealCol, ARow);
  } else if (!rowBoxes) {
    // (The row boxes hold no text of their own: toggling one as a cell would write the check
    // word into the row header.)
    ToggleCheckBoxCell(RealCol, ARow);
  }
  if (FShowModified->Enabled()) {
    SetRowModified(realRow, true);
    RepaintCell(0, ARow);
  }
  if (rowBoxes && header) {
    state = !allRowsSelected();
  } else if (rowBoxes) {
    {
      auto force = ForcedSelection(FForceSel);
      SetSelection(TGridRect{TBaseGrid::FixedCols(), ARow, ColCount() - 1, ARow});
    }
    state = !RowSelect(flagRow(ARow));
    SetRowSelect(flagRow(ARow), state);
    if (realRow != ARow) RepaintCell(0, ARow);
    if (ARow == Row() && !state) HideSelection();
  } else {
    // The state is asked of the real row (rows above may be hidden).
    GetCheckBoxState(RealCol, realRow, state);
  }
  if (!FNavigation->AlwaysEdit() && !InFixed) {
    auto force = ForcedSelection(FForceSel);
    GotoCell(ACol, ARow);
  }
  DoCheckBoxClick(ACol, ARow, state);
  if (HideFocusRect()) RepaintCell(ACol, ARow);
  if (header && FMouseActions->CheckAllCheck()) {
    for (Integer r = TBaseGrid::FixedRows(); r <= LastNormalRow(); ++r) {
      if (rowBoxes)
        SetRowSelect(flagRow(r), state);
      else if (HasCheckBox(RealCol, r))
        SetCheckBoxState(RealCol, RealRowIndex(r), state);
    }
    Invalidate();
  }
  if (OnMouseDown) OnMouseDown(this, mbLeft, Shift, X, Y);
  Click();
}

// Header presses also reach the platform grid: sizing and moving start there.
void TRavUvuzovOvaz::PressFixedCell(TMessage& Message, Integer ACol, Integer ARow, Integer X, Integer Y) {
  TBaseGrid::WMLButtonDown(Message);
  // A press on a header's sizing edge is no click on the header.
  TRect hr = CellRect(ACol, ARow);
  const bool onEdge =
      ARow < TBaseGrid::FixedRows() && Options().Contains(goColSizing) && (X - hr.Left < 4 || hr.Right - 1 - X < 4);
  if (!onEdge && !(FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow && ARow == RowCount() - 1))
    if (OnClickCell) OnClickCell(this, ARow, ACol);
  // A header cell edited on a single click.
  if (FGridState != gsColSizing && FGridState != gsRowSizing) FixedEditOnPress(mbLeft, ACol, ARow, X, Y);
}

// A normal cell: the platform grid's press (AlwaysEdit held off), the click, and the direct
// edit of the pressed cell (the cell change asked of the events).
void TRavUvuzovOvaz::PressNormalCell(TMessage& Message, Integer ACol, Integer ARow, Integer PressedCol,
                                     Integer PressedRow, Integer X, bool CanEdit, bool HasCombo) {
  // The press is on the selection when that is this cell alone (a merged block's base cell).
  const TGridRect sel0 = Selection();
  const TPoint span = CellSpan(DisplayToRealCol(ACol), ARow);
  const bool inSel = sel0.Left == ACol && sel0.Top == ARow && sel0.Right <= ACol + std::max<Integer>(span.X, 0) &&
                     sel0.Bottom <= ARow + std::max<Integer>(span.Y, 0);
  // A press on the row just below the shown ones, the column just after them, or the left
  // column of scrolled columns: the platform scrolls the cell into view.
  const Integer left = LeftCol();
  const bool atEdge = ARow == FOldTopRowPress + VisibleRowCount() || ACol == left + VisibleColCount() ||
                      (ACol == left && left > TBaseGrid::FixedCols());
  {
    const bool always = FNavigation->AlwaysEdit();
    FNavigation->SetAlwaysEdit(false);
    TScopeExit restore([&] { FNavigation->SetAlwaysEdit(always); });
    // Whole rows keep the columns on view where they were.
    const bool keepLeft = Options().Contains(goRowSelect) && FNavigation->KeepHorizScroll();
    if (keepLeft) BeginUpdate();
    TScopeExit unlock([&] {
      if (keepLeft) EndUpdate();
    });
    if (!FSelHidden) TBaseGrid::WMLButtonDown(Message);
    if (keepLeft && LeftCol() != left) SetLeftCol(left);
  }
  // The scroll made no range: the pointer now lies over another cell, which the drag would add.
  if (atEdge && FGridState == gsSelecting && FMouseActions->NoAutoRangeScroll()) FGridState = gsNormal;
  if (FMouseActions->NoScrollOnPartialRow() && TopRow() != FOldTopRowPress) {
    SetTopRow(FOldTopRowPress);
    if (HandleAllocated()) SendMessage(Handle(), WM_LBUTTONUP, 0, Message.LParam);
  }
  if (OnClickCell) OnClickCell(this, ARow, ACol);
  if (OnCellValidate) StoreOldCellValue(Col(), Row());
  // A merged block edits on a press on it as the selection (or with DirectEdit).
  if (CanEdit && (inSel || FMouseActions->DirectEdit()) && IsMergedCell(DisplayToRealCol(ACol), ARow) &&
      Col() == ACol && Row() == ARow && !EditorMode())
    ShowInplaceEdit();
  TRect cr = CellRect(ACol, ARow);
  const bool comboEdit = FMouseActions->EditOnDblClickOnly() && HasCombo;
  if ((CanEdit || comboEdit) && (FMouseActions->DirectEdit() || HasCombo) && X > cr.Left + 3 && X < cr.Right - 3 &&
      !IsControlCell(ACol, ARow)) {
    if (HasCombo) {
      TGridOptions o = Options();
      o.Include(goEditing);
      SetOptions(o);
      if (CanFocus() && HandleAllocated()) SetFocus();
    }
    bool allow = true;
    if (ARow != Row() && OnRowChanging) OnRowChanging(this, Row(), ARow, allow);
    if (ACol != Col() && OnColChanging) OnColChanging(this, Col(), ACol, allow);
    if ((ARow != Row() || ACol != Col()) && OnCellChanging) OnCellChanging(this, Row(), Col(), ARow, ACol, allow);
    if (allow) {
      const Integer c = IsBaseCell(DisplayToRealCol(PressedCol), PressedRow) ? PressedCol : ACol;
      GotoCell(c, PressedRow == ARow ? PressedRow : ARow);
      StoreOldCellValue(Col(), Row());
      ShowInplaceEdit();
    }
  }
}

// ---- Sizing fixed columns and rows by their borders

namespace {

// The fixed line (column or row) whose trailing border lies less than 3 pixels from Pos
// (unmirrored), -1 when none. Sizes: the widths (heights) of the fixed lines in order; each
// line is followed by its one-pixel grid line.
template <class SizeOf>
Integer FixedBorderAt(Integer Count, Integer Pos, SizeOf Size) {
  Integer edge = 0;
  for (Integer i = 0; i < Count; ++i) {
    edge += Size(i) + 1;
    if (std::abs(Pos - edge) < 3) return i;
  }
  return -1;
}

}  // namespace

void TRavUvuzovOvaz::ArmFixedSizing(Integer ACol, Integer ARow, Integer X, Integer Y) {
  FSizeFixed = FSizeFixedR = false;
  if (ACol < 0 || ARow < 0 || ComponentState().Contains(csDesigning)) return;
  const Integer ux = UseRightToLeftAlignment() ? ClientWidth() - 1 - X : X;
  if (FMouseActions->SizeFixedCol() &&
      FixedBorderAt(TBaseGrid::FixedCols(), ux, [this](Integer c) { return ColWidths(c); }) >= 0)
    FSizeFixed = true;
  if (FMouseActions->SizeFixedRow() &&
      FixedBorderAt(TBaseGrid::FixedRows(), Y, [this](Integer r) { return RowHeights(r); }) >= 0)
    FSizeFixedR = true;
}

bool TRavUvuzovOvaz::PressFixedSizing(Integer X, Integer Y) {
  if (!FSizeFixed && !FSizeFixedR) return false;
  const bool designing = ComponentState().Contains(csDesigning);
  TGridPainter* painter = GridPainter();
  if (FSizeFixed) {
    FSizingFixed = true;
    FSizeFixedX = X;
    if (painter) painter->DrawSizingLine(this, true, X);
    const Integer ux = UseRightToLeftAlignment() ? ClientWidth() - 1 - X : X;
    FSizingFixedCol =
        designing ? -1 : FixedBorderAt(TBaseGrid::FixedCols(), ux, [this](Integer c) { return ColWidths(c); });
  } else {
    FSizingFixedR = true;
    FSizeFixedY = Y;
    if (painter) painter->DrawSizingLine(this, false, Y);
    FSizingFixedRow =
        designing ? -1 : FixedBorderAt(TBaseGrid::FixedRows(), Y, [this](Integer r) { return RowHeights(r); });
  }
  // The line follows the pointer outside the grid too.
  if (HandleAllocated()) SetCapture(Handle());
  return true;
}

void TRavUvuzovOvaz::MoveFixedSizingLine(Integer X, Integer Y) {
  TGridPainter* painter = GridPainter();
  if (FSizingFixed && X != FSizeFixedX) {
    if (painter) painter->DrawSizingLine(this, true, FSizeFixedX);
    FSizeFixedX = X;
    if (painter) painter->DrawSizingLine(this, true, X);
  }
  if (FSizingFixedR && Y != FSizeFixedY) {
    if (painter) painter->DrawSizingLine(this, false, FSizeFixedY);
    FSizeFixedY = Y;
    if (painter) painter->DrawSizingLine(this, false, Y);
  }
}

// While a fixed line is sized: its sizing event and hint with the sizing line's position.
void TRavUvuzovOvaz::FixedSizingStep() {
  const bool hint = FHintShowSizing || ComponentState().Contains(csDesigning);
  const TRect r = CellRect(0, 0);
  const TPoint at = ClientToScreen(TPoint(UseRightToLeftAlignment() ? r.Right : r.Left, r.Top));
  if (FSizingFixed) {
    if (OnColumnSizing) OnColumnSizing(this, FSizingFixedCol, FSizeFixedX);
    if (hint) ShowSizingHint(u"cw=<b>" + IntToStr(FSizeFixedX) + u"</b>", at);
  }
  if (FSizingFixedR) {
    if (OnRowSizing) OnRowSizing(this, FSizingFixedRow, FSizeFixedY);
    if (hint) ShowSizingHint(u"rh=<b>" + IntToStr(FSizeFixedY) + u"</b>", at);
  }
}

// The border goes where the button went up: the line's size is the distance from its leading
// edge (never below one pixel).
bool TRavUvuzovOvaz::ReleaseFixedSizing(Integer X, Integer Y) {
  if (!FSizingFixed && !FSizingFixedR) return false;
  TGridPainter* painter = GridPainter();
  if (FSizingFixed) {
    if (painter) painter->DrawSizingLine(this, true, FSizeFixedX);
    const Integer c = FSizingFixedCol;
    if (c >= 0 && c < TBaseGrid::FixedCols()) {
      const Integer ux = UseRightToLeftAlignment() ? ClientWidth() - 1 - X : X;
      Integer before = 0;
      for (Integer i = 0; i < c; ++i) before += ColWidths(i);
      const Integer w = std::max(ux - before, 1);
      SetColWidths(c, w);
      if (OnEndColumnSize) OnEndColumnSize(this, c);
      Integer updated = w;
      DoUpdateColumnSize(c, updated);
      if (updated != w) SetColWidths(c, std::max(updated, 0));
    }
  }
  if (FSizingFixedR) {
    if (painter) painter->DrawSizingLine(this, false, FSizeFixedY);
    const Integer r = FSizingFixedRow;
    if (r >= 0 && r < TBaseGrid::FixedRows()) {
      Integer before = 0;
      for (Integer i = 0; i < r; ++i) before += RowHeights(i);
      SetRowHeights(r, std::max(Y - before, 1));
      if (OnEndRowSize) OnEndRowSize(this, r);
    }
  }
  FSizeFixed = FSizingFixed = FSizeFixedR = FSizingFixedR = false;
  FSizingFixedCol = FSizingFixedRow = -1;
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  // A size change is no click on the header (no sorting).
  ColSizeFlg = true;
  return true;
}

// ---- Fixed cells pressed as buttons, the hot header of the list-view look

void TRavUvuzovOvaz::PressFixedButton(Integer ACol, Integer ARow, bool InFixed, Integer X) {
  const bool fixed = InFixed || ACol >= ColCount() - FFixedRightCols || ARow > LastNormalRow();
  const TGridOptions o = Options();
  if (!fixed || !FFixedAsButtons || !o.Contains(goFixedVertLine) || !o.Contains(goFixedHorzLine) || !Ctl3D()) return;
  if (ACol == 0 && IsNode(ARow) && IsNodeHit(ARow, X)) return;
  FFixedCellPushed = true;
  FPushedFixedCell = {ACol, ARow};
  FPushedCellButton = {ACol, ARow};
  RepaintCell(ACol, ARow);
}

void TRavUvuzovOvaz::TrackHotFixedCell(Integer ACol, Integer ARow) {
  if (Look() != glListView) return;
  const TGridCoord now{ACol, ARow};
  if (now == FHotFixedCell) return;
  auto fixed = [this](TGridCoord c) {
    return c.X >= 0 && c.Y >= 0 && c.X < ColCount() && c.Y < RowCount() &&
           (c.X < TBaseGrid::FixedCols() || c.Y < TBaseGrid::FixedRows());
  };
  const TGridCoord old = FHotFixedCell;
  FHotFixedCell = now;
  if (fixed(old)) RepaintCell(old.X, old.Y);
  if (fixed(now)) RepaintCell(now.X, now.Y);
}

void TRavUvuzovOvaz::TrackHoverRow(Integer ARow) {
  if (!HoverRow() || ARow == FHoverRowIdx) return;
  const Integer old = FHoverRowIdx;
  FHoverRowIdx = ARow;
  RepaintRow(this, ARow);
  if (old >= 0 && old < RowCount()) RepaintRow(this, old);
}

void TRavUvuzovOvaz::WMLButtonDown(TMessage& Message) {
  const Integer X = GET_X_LPARAM(Message.LParam), Y = GET_Y_LPARAM(Message.LParam);
  const TShiftState shift = MessageShift(Message);
  TGridCoord hit = MouseCoord(X, Y);
  Integer ACol = hit.X, ARow = hit.Y;
  const TGridRect sel0 = Selection();
  // 1.
  FDoOnClick = FMouseDownMove = FMouseKeepDown = true;
  FSpinUpClick = FSpinDnClick = false;
  // 2, 6. The selection's resize handle.
  if (PressSelectionResizer(Message, X, Y)) return;
  // 3. A press outside the selection starts a range, not an edit.
  if (Options().Contains(goEditing) && FMouseActions->RangeSelectAndEdit() &&
      !(ACol >= sel0.Left && ACol <= sel0.Right && ARow >= sel0.Top && ARow <= sel0.Bottom)) {
    TGridOptions o = Options();
    o.Exclude(goEditing);
    SetOptions(o);
  }
  // 4.
  if (ACol >= 0 && ARow >= 0 && OnCanClickCell) {
    bool allow = true;
    OnCanClickCell(this, ARow, ACol, allow);
    if (!allow) return;
  }
  // 5. The cell selector takes the press.
  if (FCellSelectorMode) {
    CellSelectorClick(ACol, ARow);
    return;
  }
  // 7.
  if (FMouseActions->DisjunctCellSelect() && !shift.Contains(ssCtrl) && ACol >= 0 && ARow >= 0 &&
      !IsFixed(DisplayToRealCol(ACol), ARow)) {
    ClearSelectedCells();
    Invalidate();
  }
  // 8, 9.
  StartPress(ACol, ARow, X, Y);
  // The press mode of a pointer that arrives without moving there first (a move that did arrive
  // left its state, and the cursor message since may have refused a sizing).
  if (FMouseSelectMode == msNormal && !(FLastMoveX == X && FLastMoveY == Y)) MouseMove(TShiftState(), X, Y);
  // The hot header of the list-view look shows the press.
  if (Look() == glListView && FHotFixedCell.X >= 0) {
    FHotPressCell = FHotFixedCell;
    if (FHotFixedCell.X < ColCount() && FHotFixedCell.Y < RowCount()) RepaintCell(FHotFixedCell.X, FHotFixedCell.Y);
  }
  // 10.
  bool inFixed = ACol >= 0 && ARow >= 0 && (ARow < TBaseGrid::FixedRows() || ACol < TBaseGrid::FixedCols());
  // 11. Outside the cells.
  if (ACol < 0 || ARow < 0) {
    HideInplaceEdit();
    if (!FFixedRowAlways) TBaseGrid::WMLButtonDown(Message);
    return;
  }
  // 12.
  const Integer pressedCol = ACol, pressedRow = ARow;
  if (FMouseActions->CaretPositioning()) LButFlg = true;
  Integer realCol = DisplayToRealCol(ACol);
  {
    TPoint b = BaseCell(realCol, ARow);
    ACol = RealToDisplayCol(b.X);
    ARow = b.Y;
    realCol = b.X;
  }
  // 13. The border of a fixed column or row starts its sizing.
  if (PressFixedSizing(X, Y)) return;
  // 14.
  if (inFixed || IsFixed(realCol, ARow)) {
    if (FEditMode) HideInplaceEdit();
    inFixed = true;
  }
  // 15. A fixed cell pressed as a button.
  PressFixedButton(ACol, ARow, inFixed, X);
  // 16.1. A press on the always-visible spin buttons steps the editor it opens.
  if (!ComponentState().Contains(csDesigning) && ControlLook()->SpinButtonsAlwaysVisible() &&
      DoHasSpinEdit(realCol, ARow)) {
    const TRect r = CellRect(ACol, ARow);
    if (UseRightToLeftAlignment() ? X < r.Left + 18 : X > r.Right - 18) {
      if (Y > r.Top + (r.Bottom - r.Top) / 2)
        FSpinDnClick = true;
      else
        FSpinUpClick = true;
    }
  }
  // 16. Cell graphics that take the press.
  if (!ComponentState().Contains(csDesigning) && PressNodeOrRating(ACol, ARow, realCol, X, Y, shift)) return;
  if (!ComponentState().Contains(csDesigning) && IsRadio(realCol, ARow) &&
      (IsEditable(ACol, ARow) || ControlLook()->RadioAlwaysActive())) {
    PressRadioGroup(ACol, ARow, realCol, X, Y);
    return;
  }
  // A press on the selection waits to see whether it becomes a drag.
  if (!ComponentState().Contains(csDesigning) && PressDragSource(ACol, ARow, X, Y, shift)) return;
  if ((HasButton(realCol, ARow) || HasExpand(realCol, ARow)) && PressCellButton(ACol, ARow, realCol, X, Y, inFixed))
    return;
  // 16.10. A press on a merged block reaches the platform grid as one on the block's base cell
  // (its leading top corner), which then becomes current.
  if (!ComponentState().Contains(csDesigning) && !inFixed && !OnMouseDown && IsMergedCell(realCol, ARow)) {
    const TRect block = CellRect(ACol, ARow);
    Message.LParam = MAKELPARAM(UseRightToLeftAlignment() ? block.Right - 3 : block.Left + 2, block.Top + 2);
  }
  // 17.
  if (ACol >= ColCount()) return;
  if (ARow >= RowCount()) {
    TBaseGrid::WMLButtonDown(Message);
    return;
  }
  // 18.
  {
    TRect rs = Colclicked >= 0 && Rowclicked >= 0 ? CellRect(Colclicked, Rowclicked) : TRect();
    Clickposdx = X - (UseRightToLeftAlignment() ? rs.Left : rs.Right);
    Clickposdy = Y - rs.Bottom;
  }
  // 19, 20. Disjunct rows and columns.
  if (PressDisjunct(Message, ACol, ARow, shift, sel0)) return;
  // 21. Links and form controls in markup text.
  if (PressAnchor(ACol, ARow, realCol, pressedCol, pressedRow, X, Y)) return;
  // 22. Header selection.
  Movecell = -1;
  HeaderSelect(ACol, ARow, shift, sel0);
  // 23.
  {
    TRect r = CellRect(ACol, ARow);
    MoveOfsX = X - r.Left;
    MoveOfsY = Y - r.Top;
  }
  bool canEdit = Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit();
  CheckCanEdit(realCol, ARow, canEdit);
  // 24. Check boxes and radio buttons (always active ones too, but not in a cell made read-only).
  const TPoint base = BaseCell(realCol, ARow);
  const bool alwaysActive = ControlLook()->CheckAlwaysActive() && !ReadOnly(base.X, base.Y);
  if ((canEdit || alwaysActive || (ACol == 0 && FMouseActions->HotmailRowSelect())) &&
      (HasCheckBox(realCol, ARow) || HasRadioButton(realCol, ARow)) && IsInCheckBox(realCol, ARow, X, Y)) {
    PressCheckBox(ACol, ARow, realCol, X, Y, shift, inFixed);
    return;
  }
  // 25. A cell with an always-visible drop-down button edits with a press.
  const bool hasCombo = !inFixed && ControlLook()->DropDownAlwaysVisible() && DoHasComboBox(realCol, ARow);
  const bool comboEdit = FMouseActions->EditOnDblClickOnly() && hasCombo;
  if ((canEdit || comboEdit) && (FMouseActions->DirectEdit() || hasCombo)) {
    if (comboEdit) FEditActive = false;
    if (FEditMode) HideInplaceEdit();
    if (CanFocus() && HandleAllocated()) SetFocus();
  }
  // 27, 28, 29.
  if (inFixed)
    PressFixedCell(Message, ACol, ARow, X, Y);
  else
    PressNormalCell(Message, ACol, ARow, pressedCol, pressedRow, X, canEdit, hasCombo);
}

// A held cell button released over its cell's button (or expand button) clicks it. Returns
// whether it did.
bool TRavUvuzovOvaz::ReleaseCellButton(Integer ACol, Integer ARow, Integer X, Integer Y) {
  const TGridCoord held = FPushedCellButton;
  FPushedCellButton = {-1, -1};
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  // The button comes up whatever the release does (a disabled one too: it would stay down).
  if (held.X < ColCount() && held.Y < RowCount() && !IsNode(held.Y)) PushButton(held.X, held.Y, false);
  const Integer hr = DisplayToRealCol(held.X);
  const bool heldFixed = held.X < TBaseGrid::FixedCols() || held.Y < TBaseGrid::FixedRows();
  const bool enabled = Options().Contains(goEditing) || IsCellEnabled(hr, held.Y);
  if (!(enabled || ControlLook()->NoDisabledButtonLook() || heldFixed)) return false;
  if (!(ACol >= 0 && ARow >= 0)) return false;
  // A fixed cell pressed as a button clicks wherever over the cells it is let go.
  const bool fixedButton = FFixedAsButtons && heldFixed;
  const TPoint b = BaseCell(DisplayToRealCol(ACol), ARow);
  TRect br = GetButtonRect(b.X, b.Y);
  const bool onButton = HasButton(b.X, b.Y) && X >= br.Left && X < br.Right && Y >= br.Top && Y < br.Bottom;
  TRect er = GetCellExpandRect(b.X, b.Y);
  const bool onExpand = HasExpand(b.X, b.Y) && X >= er.Left && X < er.Right && Y >= er.Top && Y < er.Bottom;
  if (onButton || (fixedButton && !HasExpand(b.X, b.Y))) DoButtonClick(hr, held.Y);
  if (onExpand || (fixedButton && HasExpand(b.X, b.Y))) DoExpandClick(hr, held.Y, ToggleExpand(hr, held.Y));
  // A release on the button (or glyph) itself ends there.
  return onButton || onExpand;
}

// Disjunct rows and columns take those of the selection; a Ctrl press on a selected one drops
// it.
void TRavUvuzovOvaz::ReleaseDisjunct(Integer ACol, Integer ARow) {
  // A press in a node row's tree column opened or closed the node: it picked no row.
  const bool onNode = ACol == 0 && ARow >= 0 && ARow < RowCount() && IsNode(ARow);
  if (FMouseActions->DisjunctRowSelect() && ACol >= 0 && !onNode) {
    const TGridRect s = Selection();
    const bool persistent = FMouseActions->RowSelectPersistent();
    if (!(ACol == 0 && FMouseActions->HotmailRowSelect()))
      for (Integer r = std::max(s.Top, TBaseGrid::FixedRows()); r <= std::min(s.Bottom, LastNormalRow()); ++r)
        if (!FDeselectState || r != ARow) SetRowSelect(persistent ? RealRowIndex(r) : r, true);
    if (FDeselectState && ARow >= TBaseGrid::FixedRows() && ARow <= LastNormalRow())
      SetRowSelect(persistent ? RealRowIndex(ARow) : ARow, false);
    FDeselectState = false;
  }
  if (FMouseActions->DisjunctColSelect() && ACol >= 0) {
    const TGridRect s = Selection();
    for (Integer c = std::max(s.Left, TBaseGrid::FixedCols()); c <= std::min(s.Right, ColCount() - FFixedRightCols - 1);
         ++c)
      if (!FDeselectState || c != ACol) SetColSelect(c, true);
    if (FDeselectState && ACol >= TBaseGrid::FixedCols() && ACol < ColCount() - FFixedRightCols)
      SetColSelect(ACol, false);
    FDeselectState = false;
  }
}

// With Grouping.AutoSelectGroup a release on an open group's header row (off the tree column)
// selects the group's rows: the rows of the node's span that are on view (a closed group inside
// it keeps its own rows hidden).
void TRavUvuzovOvaz::ReleaseOnGroup(Integer ACol, Integer ARow) {
  if (!FGrouping->AutoSelectGroup() || ACol <= 0 || ARow < TBaseGrid::FixedRows() || ARow > LastNormalRow() ||
      !IsNode(ARow) || GetNodeState(ARow))
    return;
  const Integer lastReal = RealRowIndex(ARow) + GetNodeSpan(ARow) - 1;
  Integer bottom = ARow;
  while (bottom < LastNormalRow() && RealRowIndex(bottom + 1) <= lastReal) ++bottom;
  if (FMouseActions->DisjunctRowSelect()) {
    const bool persistent = FMouseActions->RowSelectPersistent();
    for (Integer r = ARow + 1; r <= bottom; ++r) SetRowSelect(persistent ? RealRowIndex(r) : r, true);
    return;
  }
  auto force = ForcedSelection(FForceSel);
  SetSelection(TGridRect{TBaseGrid::FixedCols(), ARow, ColCount() - 1, bottom});
}

// The end of a header drag that moved (the cursor shows whether the drop is allowed): the grid
// moves the column or row itself (MoveColumn, MoveRow: the column order, cell controls and an
// open editor follow); a refused move, or one that would land on a fixed line, the line itself
// or the floating footer, moves nothing. Either way the release does not sort.
void TRavUvuzovOvaz::EndHeaderMove(Integer ACol, Integer ARow) {
  if (!Screen || (Screen->Cursor() != crDrag && Screen->Cursor() != crNoDrop)) return;
  const bool cols = FGridState == gsColMoving;
  bool refuse = Screen->Cursor() == crNoDrop;
  if (cols) {
    if (ACol < TBaseGrid::FixedCols() || ACol == Movecell || Movecell < TBaseGrid::FixedCols() ||
        Movecell >= ColCount())
      refuse = true;
    if (OnColumnMoving && ACol >= 0) {
      bool allow = true;
      OnColumnMoving(this, ACol, allow);
      refuse = refuse || !allow;
    }
  } else {
    if (ARow < TBaseGrid::FixedRows() || ARow == Movecell || ARow > LastNormalRow() ||
        Movecell < TBaseGrid::FixedRows() || Movecell > LastNormalRow())
      refuse = true;
    if (OnRowMoving && ARow >= 0) {
      bool allow = true;
      OnRowMoving(this, ARow, allow);
      refuse = refuse || !allow;
    }
  }
  EndMoveFeedback();
  Screen->SetCursor(crDefault);
  StopDragScroll();
  FGridState = gsNormal;
  ColMoveFlg = true;
  if (refuse) {
    Invalidate();
    return;
  }
  if (cols)
    MoveColumn(Movecell, ACol);
  else
    MoveRow(Movecell, ARow);
}

void TRavUvuzovOvaz::WMLButtonUp(TMessage& Message) {
  const Integer X = GET_X_LPARAM(Message.LParam), Y = GET_Y_LPARAM(Message.LParam);
  TGridCoord hit = MouseCoord(X, Y);
  Integer ACol = hit.X, ARow = hit.Y;
  // R1.
  ColMoveFlg = ColSizeFlg = false;
  FMouseDown = FMouseKeepDown = FMouseDownMove = false;
  FMouseSelectMode = msNormal;
  FMouseSelectStart = -1;
  FSpinUpClick = FSpinDnClick = false;
  ReleaseCellClicks();
  // The list-view look's headers show the press no more.
  if (Look() == glListView && HandleAllocated()) {
    FHotPressCell = {-1, -1};
    TRect row0 = CellRect(0, 0);
    row0.Left = 0, row0.Right = ClientWidth();
    ::InvalidateRect(Handle(), &row0, false);
    if (TBaseGrid::FixedCols() > 0) {
      TRect col0 = CellRect(0, 0);
      col0.Top = 0, col0.Bottom = ClientHeight();
      ::InvalidateRect(Handle(), &col0, false);
    }
  }
  HideMoveArrows();
  // R2. The end of sizing a fixed column or row.
  ReleaseFixedSizing(X, Y);
  // R3. A fixed cell pressed as a button comes up again.
  if (FFixedCellPushed) {
    FFixedCellPushed = false;
    const TGridCoord pushed = FPushedFixedCell;
    FPushedFixedCell = {-1, -1};
    if (pushed.X >= 0 && pushed.Y >= 0 && pushed.X < ColCount() && pushed.Y < RowCount()) RepaintCell(pushed.X, pushed.Y);
  }
  // R4. A held cell button.
  if (FPushedCellButton.X >= 0 && ReleaseCellButton(ACol, ARow, X, Y)) return;
  // R5.
  HideSizingHint();
  FDoOnClick = false;
  // R8. A press on the selection that did not drag selects the cell.
  if (ReleaseSelectionClick(ACol, ARow, MessageShift(Message))) return;
  // R9, R11.
  ReleaseDisjunct(ACol, ARow);
  // R10.
  ReleaseOnGroup(ACol, ARow);
  // R12.
  if ((FGridState == gsColMoving || FGridState == gsRowMoving) && FEnhRowColMove) EndHeaderMove(ACol, ARow);
  // R13. The release ends a range selection, also one the release handling refused to take.
  TBaseGrid::WMLButtonUp(Message);
  if (FGridState == gsSelecting) FGridState = gsNormal;
  // R14. The end of a drag of the selection's resize handle.
  FinishSelectionResize();
  if (ACol >= 0 && ARow >= 0 && (ARow < TBaseGrid::FixedRows() || ACol < TBaseGrid::FixedCols()) &&
      OnFixedCellClick)
    OnFixedCellClick(this, ACol, ARow);
  // R15.
  if (ColMoveFlg || ColSizeFlg || ACol < 0 || ARow < 0) return;
  const Integer realCol = DisplayToRealCol(ACol);
  if (ACol >= TBaseGrid::FixedCols() || FSortSettings->SortFixedCols()) {
    if (HasCheckBox(realCol, ARow) && OnCheckBoxMouseUp) {
      bool state = false;
      GetCheckBoxState(realCol, RealRowIndex(ARow), state);
      OnCheckBoxMouseUp(this, realCol, ARow, state);
    }
    if (IsRadio(realCol, ARow) && OnRadioMouseUp) {
      Integer idx = -1;
      GetRadioIdx(realCol, ARow, idx);
      OnRadioMouseUp(this, realCol, ARow, idx);
    }
  }
  // R16.
  if (FDblClk) {
    FDblClk = false;
    return;
  }
  TRect r = CellRect(ACol, ARow);
  if (ARow == 0 && Options().Contains(goColSizing) && (X - r.Left < 4 || r.Right - X <= 4)) return;
  if ((UseRightToLeftAlignment() ? X - r.Left : r.Right - X) <= 16 && ControlLook()->FixedDropDownButton() &&
      ARow < TBaseGrid::FixedRows() && DoCanShowFixedDropDown(ACol))
    return;
  // Nor on a column's filter glyph (the release opened its list).
  if ((UseRightToLeftAlignment() ? X - r.Left : r.Right - X) <= 16 && ARow < TBaseGrid::FixedRows()) {
    TStringList list;
    DoGetColumnFilter(realCol, &list);
    if (list.Count() > 0) return;
  }
  // R17. A click on the sort row sorts by the column.
  const TGridCoord press = MouseCoord(Clickposx, Clickposy);
  if (ARow == FSortSettings->Row() && press.Y == ARow && TBaseGrid::FixedRows() > 0 && FSortSettings->Show() &&
      RowCount() > 2 && !(HasCheckBox(realCol, ARow) && IsInCheckBox(realCol, ARow, X, Y)) &&
      (ACol >= TBaseGrid::FixedCols() || FSortSettings->SortFixedCols())) {
    const WPARAM key = FSortSettings->IndexSortKey() == ikCtrl ? MK_CONTROL : MK_SHIFT;
    ClickSort(realCol, (Message.WParam & key) != 0);
    return;
  }
  // With AlwaysEdit the editor follows the click into an editable cell.
  if (FNavigation->AlwaysEdit() && !EditorMode() && ARow == Row() && ACol == Col() && IsEditable(Col(), Row()) &&
      !IsControlCell(Col(), Row()))
    ShowInplaceEdit();
}

void TRavUvuzovOvaz::WMLButtonDblClk(TMessage& Message) {
  const Integer X = GET_X_LPARAM(Message.LParam), Y = GET_Y_LPARAM(Message.LParam);
  TGridCoord hit = MouseCoord(X, Y);
  Integer ACol = hit.X, ARow = hit.Y;
  if (FMouseActions->RangeSelectAndEdit() && !IsControlCell(ACol, ARow)) FForceSel = true;
  // The forced selection ends with the double click at the latest; the platform grid's own
  // handling of a press it does not take runs without it.
  TScopeExit endForce([this] { FForceSel = false; });
  if (ACol < 0 || ARow < 0) {
    if (FFixedRowAlways) {
      FForceSel = false;
      TBaseGrid::WMLButtonDblClk(Message);
      return;
    }
    ACol = ColCount() - 1;
    ARow = 0;
  }
  // 3. Double click on a header's edge fits the column to its texts.
  if (ARow < TBaseGrid::FixedRows() && Options().Contains(goColSizing) && FMouseActions->AutoSizeColOnDblClick()) {
    TRect r = CellRect(ACol, ARow);
    const bool rtl = UseRightToLeftAlignment();
    const Integer fromLeading = rtl ? r.Right - 1 - X : X - r.Left, fromTrailing = rtl ? X - r.Left : r.Right - 1 - X;
    Integer target = -1;
    if (fromLeading <= 3 && ACol - 1 >= TBaseGrid::FixedCols())
      target = ACol - 1;
    else if (fromTrailing <= 3 && ACol >= TBaseGrid::FixedCols())
      target = ACol;
    if (target >= 0) {
      FDblClk = true;
      bool allow = true;
      if (OnColumnSize) OnColumnSize(this, target, allow);
      if (allow) {
        // Sized as the painting measures the cells (their own fonts, graphics and margins);
        // without the painting unit, by the texts in the grid's font.
        if (TGridColumnSizer size = GridColumnSizer()) {
          size(this, target, 0);
        } else {
          Integer w = 0;
          Canvas()->Font()->Assign(Font());
          for (Integer rr = 0; rr < RowCount(); ++rr)
            w = std::max(w, Canvas()->TextWidth(Cells(DisplayToRealCol(target), rr)));
          w = std::max(w + 8, 8);
          DoUpdateColumnSizeAuto(target, w);
          SetColWidths(target, w);
        }
        if (OnEndColumnSize) OnEndColumnSize(this, target);
      }
      FForceSel = false;
      TBaseGrid::WMLButtonDblClk(Message);
      return;
    }
  }
  // 4.
  const Integer realCol = DisplayToRealCol(ACol);
  // On a cell's button or expand glyph a double click is two presses of it, nothing more.
  const TRect br = GetButtonRect(realCol, ARow), er = GetCellExpandRect(realCol, ARow);
  if (HasButton(realCol, ARow) && X >= br.Left && X < br.Right && Y >= br.Top && Y < br.Bottom) return;
  if (HasExpand(realCol, ARow) && X >= er.Left && X < er.Right && Y >= er.Top && Y < er.Bottom) return;
  if (IsControlCell(ACol, ARow)) {
    FForceSel = false;
    TBaseGrid::WMLButtonDblClk(Message);
    return;
  }
  // 5.
  TBaseGrid::WMLButtonDblClk(Message);
  if (OnDblClickCell) OnDblClickCell(this, ARow, ACol);
  // 6, 7.
  if (FMouseActions->EditOnDblClickOnly()) {
    if (EditableOnRequest(ACol, ARow)) {
      TGridOptions o = Options();
      o.Include(goEditing);
      SetOptions(o);
      StoreOldCellValue(ACol, ARow);
      ShowInplaceEdit();
    }
  } else if (FMouseActions->RangeSelectAndEdit() && IsEditable(ACol, ARow)) {
    TGridOptions o = Options();
    o.Include(goEditing);
    SetOptions(o);
    ShowInplaceEdit();
  }
  FForceSel = false;
  // 8. Header cells edited on a double click.
  if ((ARow < TBaseGrid::FixedRows() && FMouseActions->FixedRowsEdit() == fceDblClick) ||
      (ACol < TBaseGrid::FixedCols() && FMouseActions->FixedColsEdit() == fceDblClick))
    StartFixedEdit(ACol, ARow);
}

void TRavUvuzovOvaz::WMRButtonDown(TMessage& Message) {
  TBaseGrid::WMRButtonDown(Message);
  const Integer X = GET_X_LPARAM(Message.LParam), Y = GET_Y_LPARAM(Message.LParam);
  TGridCoord hit = MouseCoord(X, Y);
  if (hit.X < 0 || hit.Y < 0) return;
  if (FixedEditOnPress(mbRight, hit.X, hit.Y, X, Y)) return;
  const Integer realCol = DisplayToRealCol(hit.X);
  if (FMouseActions->SelectOnRightClick() && !IsFixed(realCol, hit.Y)) {
    // The right press selects as a left press and release there would (a disjunct cell already
    // listed stays as it is).
    if (!FMouseActions->DisjunctCellSelect() || !SelectedCells(hit.X, hit.Y)) {
      MouseDown(mbLeft, TShiftState(), X, Y);
      MouseUp(mbLeft, TShiftState(), X, Y);
    }
    const bool selected = IsSelected(hit.X, hit.Y);
    if (selected) {
      bool can = true;
      if (OnSelectCell) OnSelectCell(this, hit.X, hit.Y, can);
    } else {
      TPoint b = BaseCell(realCol, hit.Y);
      const Integer left = LeftCol();
      GotoCell(RealToDisplayCol(b.X), b.Y);
      if (FNavigation->KeepHorizScroll()) SetLeftCol(left);
    }
    if (FMouseActions->DisjunctRowSelect()) {
      if ((Message.WParam & MK_CONTROL) || GetKeyState(VK_CONTROL) < 0 || FMouseActions->DisjunctRowSelectNoCtrl()) {
        SetRowSelect(FlagRowOf(hit.Y), !RowSelect(FlagRowOf(hit.Y)));
      } else if (!RowSelect(FlagRowOf(hit.Y)) || !(RowSelectCount() > 1 && PopupMenu())) {
        ClearRowSelect();
        SetRowSelect(FlagRowOf(hit.Y), true);
      }
    }
  }
  if (OnRightClickCell) OnRightClickCell(this, hit.Y, hit.X);
  // A link a left press would follow is edited from a right press; a cell the grid may not
  // edit only becomes current.
  if (URLShow() && URLEdit() && hit.X >= TBaseGrid::FixedCols() && hit.Y >= TBaseGrid::FixedRows() &&
      hit.Y <= LastNormalRow() && IsURL(Cells(realCol, hit.Y))) {
    const TPoint b = BaseCell(realCol, hit.Y);
    const Integer col = RealToDisplayCol(b.X);
    if (CanFocus()) SetFocus();
    GotoCell(col, b.Y);
    if (Col() == col && Row() == b.Y && IsEditable(col, b.Y)) ShowInplaceEdit();
  }
}

void TRavUvuzovOvaz::WMRButtonUp(TMessage& Message) {
  // A right release during a header move is not a context-menu click.
  if (FEnhRowColMove && (FGridState == gsRowMoving || FGridState == gsColMoving)) {
    Message.Result = 0;
    return;
  }
  TBaseGrid::WMRButtonUp(Message);
}

// ---------------------------------------------------------------------------------------------
// Pointer movement

// Dragging along the row or column headers extends the header selection (scrolling at the
// grid's edges).
void TRavUvuzovOvaz::DragHeaderSelection(Integer ACol, Integer ARow, Integer X, Integer Y) {
  if (FMouseActions->RowSelect() && FMouseSelectMode == msRow && ARow >= 0 && ARow < RowCount() - FFixedFooters) {
    const Integer to = std::max(TBaseGrid::FixedRows(), ARow);
    {
      auto force = ForcedSelection(FForceSel);
      SetSelection(TGridRect{TBaseGrid::FixedCols(), FMouseSelectStart, ColCount() - 1, to});
    }
    if (ARow == 0 && TopRow() > TBaseGrid::FixedRows()) SetTopRow(TopRow() - 1);
    if (Y > ClientHeight() - 4 && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
  } else if (FMouseActions->ColSelect() && FMouseSelectMode == msColumn && ACol >= 0) {
    const Integer to = std::max(TBaseGrid::FixedCols(), ACol);
    {
      auto force = ForcedSelection(FForceSel);
      SetSelection(TGridRect{FMouseSelectStart, TBaseGrid::FixedRows(), to, RowCount() - 1});
    }
    // As along the row headers: the fixed column scrolls back, the grid's far edge on.
    if (ACol == 0 && TBaseGrid::FixedCols() > 0 && LeftCol() > TBaseGrid::FixedCols()) SetLeftCol(LeftCol() - 1);
    const bool atFarEdge = UseRightToLeftAlignment() ? X < 4 : X > ClientWidth() - 4;
    if (atFarEdge && LeftCol() + VisibleColCount() < ColCount()) SetLeftCol(LeftCol() + 1);
  }
}

// A step of a header move: asked of the move event, then the feedback, the scrolling and the
// cursor that says whether the drop is allowed there.
void TRavUvuzovOvaz::HeaderMoveStep(Integer ACol, Integer ARow, Integer X, Integer Y) {
  const bool cols = FGridState == gsColMoving;
  bool allow = true;
  if (cols && OnColumnMove) OnColumnMove(this, Movecell, allow);
  if (!cols && OnRowMove) OnRowMove(this, Movecell, allow);
  if (!allow) {
    FGridState = gsNormal;
    EndMoveFeedback();
    return;
  }
  if (!cols && FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow && ARow == RowCount() - 1)
    return;
  MoveFeedbackStep(cols, X, Y, ACol, ARow);
  FMoveColInd = cols ? ACol : 0;
  FMoveRowInd = cols ? 0 : ARow;
  bool allowed = true;
  if (cols && OnColumnMoving && ACol >= 0) OnColumnMoving(this, ACol, allowed);
  if (!cols && OnRowMoving && ARow >= 0) OnRowMoving(this, ARow, allowed);
  MoveFeedbackScroll(cols, X, Y);
  if (Screen) Screen->SetCursor(allowed ? crDrag : crNoDrop);
}

// Whether the point lies on a border a press would size: near a header cell's side with
// goColSizing, near a row header's top or bottom with goRowSizing (asks no sizing events).
bool TRavUvuzovOvaz::OnSizingBorder(Integer ACol, Integer ARow, Integer X, Integer Y) {
  if (ACol < 0 || ARow < 0) return false;
  const TRect r = CellRect(ACol, ARow);
  if (Options().Contains(goColSizing) && ARow <= TBaseGrid::FixedRows() && (X - r.Left < 4 || r.Right - 1 - X < 4))
    return true;
  return Options().Contains(goRowSizing) && ACol <= TBaseGrid::FixedCols() && (Y - r.Top < 4 || r.Bottom - 1 - Y < 4);
}

// What a press at the pointer would do: resize the selection, select all, a column or a row.
void TRavUvuzovOvaz::UpdatePressMode(Integer ACol, Integer ARow, Integer X, Integer Y) {
  FMouseSelectMode = InSelectionResizer(X, Y) ? msResize : msNormal;
  const bool onBorder = OnSizingBorder(ACol, ARow, X, Y);
  if (ACol < 0 || ARow < 0 || onBorder || FMouseSelectMode != msNormal) return;
  const bool fixedRow = ARow < TBaseGrid::FixedRows(), fixedCol = ACol < TBaseGrid::FixedCols();
  const Integer last = FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow ? 2 : 1;
  if (fixedRow && fixedCol && FMouseActions->AllSelect())
    FMouseSelectMode = msAll;
  else if (fixedRow && !fixedCol && FMouseActions->ColSelect())
    FMouseSelectMode = msColumn;
  else if (fixedCol && !fixedRow && ARow <= RowCount() - last && FMouseActions->RowSelect() &&
           !(ACol == 0 && IsNode(ARow) && IsNodeHit(ARow, X)))  // a node's glyph opens the node
    FMouseSelectMode = msRow;
}

// While a column or row is sized: its sizing event with the new size, and the sizing hint.
void TRavUvuzovOvaz::SizingStep(Integer X, Integer Y) {
  Integer index = SizingIndex();
  if (FGridState == gsColSizing) {
    Colclicked = index;
    const Integer delta = UseRightToLeftAlignment() ? Clickposx - X : X - Clickposx;
    const Integer value = std::max(Colclickedsize + delta, 1);
    if (OnColumnSizing) OnColumnSizing(this, index, value);
    if (FHintShowSizing || ComponentState().Contains(csDesigning)) {
      TRect r = CellRect(index, 0);
      ShowSizingHint(u"cw=<b>" + IntToStr(value) + u"</b>",
                     ClientToScreen(TPoint(UseRightToLeftAlignment() ? r.Right : r.Left, r.Top)));
    }
  } else {
    Rowclicked = index;
    const Integer value = std::max(Rowclickedsize + (Y - Clickposy), 1);
    if (OnRowSizing) OnRowSizing(this, index, value);
    if (FHintShowSizing || ComponentState().Contains(csDesigning)) {
      TRect r = CellRect(0, index);
      ShowSizingHint(u"rh=<b>" + IntToStr(value) + u"</b>", ClientToScreen(TPoint(r.Left, r.Top)));
    }
  }
}

void TRavUvuzovOvaz::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  // 1. A drag makes a range, not an edit.
  if (FMouseDownMove && FMouseActions->RangeSelectAndEdit() && Options().Contains(goEditing) && !EditorMode()) {
    TGridOptions o = Options();
    o.Exclude(goEditing);
    SetOptions(o);
  }
  // 2.
  const TGridRect selEntry = Selection();
  TGridCoord hit = MouseCoord(X, Y);
  const Integer ACol = hit.X, ARow = hit.Y;
  const bool buttonDown = GetKeyState(VK_LBUTTON) < 0 || FMouseKeepDown;
  FLastMoveX = X;
  FLastMoveY = Y;
  // The platform asks for the cursor before the move is handled: a press mode or a sizing border
  // this move finds asks again at the end, so the cursor is right before the next move.
  const TMouseSelectMode modeEntry = FMouseSelectMode;
  const bool armedEntry = FSizeFixed, armedREntry = FSizeFixedR;
  // 3. The row under the pointer.
  if (ACol >= 0 && ARow >= 0 && !ComponentState().Contains(csDesigning)) TrackHoverRow(ARow);
  // 4, 14. Hovered fixed cell and the anchor hint.
  HooksMouseMove(ACol, ARow, X, Y);
  // 5. The hot header of the list-view look.
  if (!ComponentState().Contains(csDesigning)) TrackHotFixedCell(ACol, ARow);
  // The scroll bar of a cell follows the pointer.
  if (!buttonDown) PlaceCellScrollBar(ACol, ARow);
  // 7, 8.
  const bool headerDrag = FMouseSelectStart >= 0 && buttonDown;
  if (headerDrag) DragHeaderSelection(ACol, ARow, X, Y);
  // 7, 18. A selection drawn as a rectangle is painted again, whole, where it went: its border
  // crosses the cells it kept.
  if ((headerDrag || FGridState == gsSelecting) && SelectionRectangle() && !(Selection() == FMoveSelection)) {
    InvalidateRect(Selection());
    FMoveSelection = Selection();
  }
  // 9. The borders of fixed columns and rows, and the sizing line while one is sized.
  ArmFixedSizing(ACol, ARow, X, Y);
  MoveFixedSizingLine(X, Y);
  // 12. Sizing and moving.
  if (FGridState == gsColSizing) ColSized = true;
  if (FGridState == gsRowSizing) Rowsized = true;
  if ((FGridState == gsColMoving || FGridState == gsRowMoving) && FEnhRowColMove && !(X == Clickposx && Y == Clickposy))
    HeaderMoveStep(ACol, ARow, X, Y);
  // A press on the selection that moves on starts a drag.
  OleDragStep(ACol, ARow, X, Y, buttonDown);
  // 13. What a press here would do.
  if ((!buttonDown || FMouseSelectStart < 0) && !FMouseResize) UpdatePressMode(ACol, ARow, X, Y);
  // 14, 16. Links under the pointer show the link cursor; elsewhere the grid's own comes back
  // (a press mode shows its cursor through WM_SETCURSOR).
  if (!buttonDown) {
    const bool link = TrackAnchor(ACol, ARow, X, Y);
    if (link || FMouseSelectMode == msNormal) SetLinkCursor(link);
  }
  // 17. Balloons follow the pointer from cell to cell.
  BalloonMouseMove(X, Y);
  // 19.
  TBaseGrid::MouseMove(Shift, X, Y);
  // 20.
  if (FNavigation->KeepHorizScroll() && buttonDown && FGridState != gsColMoving && LeftCol() != FOldKeepLeftCol &&
      FMouseDownMove)
    SetLeftCol(FOldKeepLeftCol);
  // 21, 22. Sizing events and the sizing hint.
  if (FGridState == gsColSizing || FGridState == gsRowSizing) SizingStep(X, Y);
  if (FSizingFixed || FSizingFixedR) FixedSizingStep();
  // 24.
  const TGridRect now = Selection();
  if (!(now == selEntry)) DoSelectionChanged(now.Left, now.Top, now.Right, now.Bottom);
  if ((FMouseSelectMode != modeEntry || FSizeFixed != armedEntry || FSizeFixedR != armedREntry) && HandleAllocated())
    SendMessage(Handle(), WM_SETCURSOR, WPARAM(Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
}

void TRavUvuzovOvaz::CMMouseLeave(TMessage& Message) {
  TBaseGrid::CMMouseLeave(Message);
  FMouseSelectMode = msNormal;
  FLastMoveX = FLastMoveY = -1;
  FSizeFixed = FSizeFixedR = false;
  // The hot header of the list-view look goes dark.
  if (FHotFixedCell.X >= 0) {
    const TGridCoord old = FHotFixedCell;
    FHotFixedCell = {-1, -1};
    if (old.X < ColCount() && old.Y < RowCount()) RepaintCell(old.X, old.Y);
  }
  // What lay under the pointer goes with it.
  if (FHoverRowIdx >= 0) {
    const Integer old = FHoverRowIdx;
    FHoverRowIdx = -1;
    if (old < RowCount()) RepaintRow(this, old);
  }
  SetHoverLink({-1, -1}, -1);
  if (FBalloonWnd) {
    FBalloonWnd->Pop();
    FLastBalloonPos = {-1, -1};
    FBalloonWaiting = false;
    if (FBalloonTimer) FBalloonTimer->SetEnabled(false);
  }
}

// The sizing hint, in the grid's markup hint window when one is provided.
THintWindow* (*GridHTMLHintWindowClass)(TComponent* Owner) = nullptr;
void (*GridHTMLHintFontName)(const String& Name) = nullptr;

void TRavUvuzovOvaz::ShowSizingHint(const String& Text, TPoint ScreenPos) {
  FSizingHintText = Text;
  FScrollHintShow = true;
  if (!HandleAllocated()) return;
  if (!FSizingHint) {
    FSizingHint = GridHTMLHintWindowClass ? GridHTMLHintWindowClass(this) : new THintWindow(this);
    FSizingHint->SetColor(FHintColor);
  }
  String plain = Text;
  if (!GridHTMLHintWindowClass)
    for (const char16_t* tag : {u"<b>", u"</b>"}) {
      for (size_t p; (p = plain.find(tag)) != String::npos;) plain.erase(p, std::char_traits<char16_t>::length(tag));
    }
  // Its corner on the cell's leading top corner: over the cell, so it stays on the screen when
  // the grid touches the screen's top.
  TRect r = FSizingHint->CalcHintRect(200, plain, nullptr);
  const Integer w = r.Width(), h = r.Height();
  const Integer left = UseRightToLeftAlignment() ? ScreenPos.X - w : ScreenPos.X;
  r = TRect(left, ScreenPos.Y, left + w, ScreenPos.Y + h);
  FSizingHint->ActivateHint(r, plain);
}

void TRavUvuzovOvaz::HideSizingHint() {
  FScrollHintShow = false;
  FSizingHintText.clear();
  if (FSizingHint) FSizingHint->ReleaseHandle();
}

// ---- Cell hints

void TRavUvuzovOvaz::CMHintShow(TMessage& Message) {
  auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
  if (!info) return;
  CellHintText(info->HintStr, *info);
  Message.Result = 0;
}

void TRavUvuzovOvaz::CellHintText(String& HintStr, THintInfo& HintInfo) {
  const TGridCoord cell = MouseCoord(HintInfo.CursorPos.X, HintInfo.CursorPos.Y);
  const Integer ACol = cell.X, ARow = cell.Y;
  if (ACol < 0 || ARow < 0) return;
  FLastHintPos = cell;
  if (GridHTMLHintFontName) GridHTMLHintFontName(Font()->Name());
  const TRect r = CellRect(ACol, ARow);
  // The hint belongs to this cell: moving to another one asks again.
  HintInfo.CursorRect = r;
  TPoint at(HintInfo.CursorPos.X, r.Bottom + 6);
  const Integer realCol = DisplayToRealCol(ACol);
  // A cell's comment shows beside its marker, at the cell's top trailing corner.
  String comment;
  if (IsComment(realCol, ARow, comment)) {
    HintStr = comment;
    at = TPoint(UseRightToLeftAlignment() ? r.Left : r.Right, r.Top);
  }
  const String raw = GridCells(realCol, ARow);
  const bool html = CellTextKind(raw, true) == 1;
  auto shown = [&] {
    if (!html || FHTMLHint) return raw;
    String plain;
    HTMLToPlainText(raw, plain);
    return plain;
  };
  CellAnchorHint(ACol, ARow, HintInfo, HintStr, at);
  const bool normal = !IsFixed(realCol, ARow) && ACol < ColCount() - FFixedRightCols && ARow <= LastNormalRow();
  if (FHintShowCells && normal) {
    at.Y = r.Top;
    HintStr = shown();
  }
  if (FHintShowLargeText && !raw.empty()) {
    // Measured on a canvas of its own: the grid's canvas may be painting.
    TBitmap scratch;
    scratch.SetSize(1, 1);
    TCanvas* mc = scratch.Canvas();
    mc->Font()->Assign(Font());
    const String text = shown();
    if (mc->TextWidth(text) > r.Width() || mc->TextHeight(text) > r.Height()) {
      at.Y = r.Top;
      HintStr = text;
    }
  }
  // While balloons are on, the balloon window shows the cell instead of the plain hint.
  if (FBalloon->Enable() && FBalloonWnd) HintStr.clear();
  const bool footerRow = FFloatingFooter->Visible() && ARow == RowCount() - 1;
  if (!footerRow) DoGridHint(ACol, ARow, HintStr);
  const Integer kind = CellTextKind(HintStr, true);
  if (FUseInternalHintClass && (kind == 1 || kind == 5) && GridHTMLHintWindowClass)
    HintInfo.HintWindowClass = GridHTMLHintWindowClass;
  HintInfo.HintPos = ClientToScreen(at);
  HintInfo.HintColor = FHintColor;
}
