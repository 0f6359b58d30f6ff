// The editing cycle: which cells may be edited, opening the editor, validating and storing or
// restoring the value, the events around an edit, moving the current cell and advancing to the
// next editable cell after Enter.
#include <algorithm>
#include <utility>

#include "drawing/GridText.h"
#include "drawing/MarkupText.h"
#include "grid/core/cells/CellCheck.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/model/GridGuards.h"
#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/editing/DropDownEditorLink.h"
#include "grid/core/model/GridGuards.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"

namespace {

bool IsDefaultEditorKind(TEditorType e) {
  switch (e) {
    case edNormal: case edNumeric: case edPositiveNumeric: case edFloat: case edCapital: case edMixedCase:
    case edPassword: case edLowerCase: case edUpperCase: case edValidChars: case edPositiveFloat:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TRavUvuzovOvaz::HasSpecialControl(TEditorType Kind) {
  switch (Kind) {
    case edSpinEdit: case edFloatSpinEdit: case edTimeSpinEdit: case edDateSpinEdit: case edComboEdit:
    case edComboList: case edEditBtn: case edNumericEditBtn: case edFloatEditBtn: case edCheckBox: case edButton:
    case edDataCheckBox: case edDateEdit: case edDateEditUpDown: case edTimeEdit: case edDateTimeEdit:
    case edUnitEditBtn: case edNumericUnitEditBtn: case edFloatUnitEditBtn: case edRichEdit:
      return true;
    default:
      return GridDropDownMaker(Kind) != nullptr;
  }
}

VUzeVizozazOzav* TRavUvuzovOvaz::NormalEdit() const { return dynamic_cast<VUzeVizozazOzav*>(InplaceEditor()); }

TInplaceEdit* TRavUvuzovOvaz::CreateEditor() {
  auto* e = new VUzeVizozazOzav(this);
  e->SetLengthLimit(SmallInt(std::clamp(FMaxEditLength, 0, 32767)));
  return e;
}

// ---- Permission

void TRavUvuzovOvaz::DoCanEditCell(Integer ACol, Integer ARow, bool& CanEdit) {
  if (OnCanEditCell) OnCanEditCell(this, ARow, ACol, CanEdit);
}

void TRavUvuzovOvaz::CheckCanEdit(Integer ACol, Integer ARow, bool& CanEdit) {
  TPoint b = InGrid(ACol, ARow) ? BaseCell(ACol, ARow) : TPoint(ACol, ARow);
  if (HasCellProperties(b.X, b.Y) && CanEdit) {
    CanEdit = !ReadOnly(b.X, b.Y);
    if (!Options().Contains(goEditing) && !FEditDisable && !FMouseActions->RangeSelectAndEdit()) CanEdit = false;
  }
  if (b.X < ColCount() + NumHiddenColumns())
    DoCanEditCell(b.X, b.Y, CanEdit);
  else
    CanEdit = true;
}

bool TRavUvuzovOvaz::IsEditable(Integer ACol, Integer ARow) {
  if (!(Options().Contains(goEditing) || FMouseActions->RangeSelectAndEdit() || FEditDisable)) return false;
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return false;
  Integer rc = DisplayToRealCol(ACol);
  TPoint b = BaseCell(rc, ARow);
  bool can = true;
  CheckCanEdit(b.X, b.Y, can);
  bool fixed = false;
  DoIsFixedCell(RealToDisplayCol(b.X), b.Y, fixed);
  return can && !fixed && (!FFloatingFooter->Visible() || b.Y != RowCount() - 1);
}

bool TRavUvuzovOvaz::IsControlCell(Integer ACol, Integer ARow) {
  if (ACol < 0 || ARow < 0) return false;
  Integer rc = DisplayToRealCol(ACol);
  if (!InGrid(rc, ARow)) return false;
  TPoint b = BaseCell(rc, ARow);
  switch (GetCellType(b.X, b.Y)) {
    case ctCheckBox: case ctDataCheckBox: case ctRadio: case ctButton: case ctVirtCheckBox: case ctRowCheckBox:
    case ctRadioButton: case ctTriStateCheckBox:
      return true;
    default:
      return false;
  }
}

void TRavUvuzovOvaz::DoGetEditorType(Integer ACol, Integer ARow, TEditorType& AEditor) {
  if (OnGetEditorType) OnGetEditorType(this, ACol, ARow, AEditor);
}

bool TRavUvuzovOvaz::EditorWantsTab() { return Options().Contains(goTabs) || bool(OnCellValidate); }

// ---- Opening

bool TRavUvuzovOvaz::CanEditShow() {
  if (FValidating) return false;
  bool allow = TBaseGrid::CanEditShow();
  if (!allow && FNavigation->AlwaysEdit() && EditorMode() && Options().Contains(goEditing) &&
      Col() >= TBaseGrid::FixedCols() && Row() >= TBaseGrid::FixedRows())
    allow = true;
  if (ComponentState().Contains(csDesigning)) return allow;
  const Integer rc = DisplayToRealCol(Col());
  if (!InGrid(rc, Row())) return false;
  TPoint b = BaseCell(rc, Row());
  if (allow && FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow &&
      b.Y == RowCount() - 1)
    return false;
  if (allow && !FEditMode && IsControlCell(Col(), Row())) return false;
  // A special editor is open on the cell: the text editor does not come up over it (it would
  // take the focus and so close that edit).
  if (allow && FEditMode && FSpecialEditor) return false;
  if (allow && !FEditMode) {
    FNoEditChange = true;
    FCellCache = CurrentCell();
    FEditControl = FDefaultEditor;
    DoGetEditorType(b.X, b.Y, FEditControl);
    if (FEditControl == edNone) {
      FNoEditChange = false;
      return false;
    }
    // Kinds whose control is not part of this grid (date and time pickers, drop-downs, the
    // rich and external editors) are edited as text, so the cell stays editable.
    if (!IsDefaultEditorKind(FEditControl) && !HasSpecialControl(FEditControl) &&
        !(FEditControl == edCustom && FEditLink))
      FEditControl = edNormal;
    if (!IsDefaultEditorKind(FEditControl)) CloseTextEditorBeforeSpecial();
    // A new edit starts from what the cell holds now: the program may have written it since
    // the cursor arrived.
    if (!FEditing || FOldCol != Col() || FOldRow != Row()) StoreOldCellValue(Col(), Row());
    FEditMode = true;
    if (!IsDefaultEditorKind(FEditControl)) {
      const Integer dc = RealToDisplayCol(b.X);
      ShowSpecialEditor(dc, b.Y);
      FEntered = true;
      return false;
    }
    FShowEditProcess = true;
  }
  if (allow) {
    FEntered = true;
    FEditing = true;
  }
  return allow;
}

// A cursor moved by code, or by a key while the editor is always shown, leaves the text editor
// standing (and focused) on the cell it came from. It closes as a key that moves the cursor
// closes it, through the grid's focus: the special control taking the focus from it would count
// as the user going to another control, ending this new edit and storing the old cell's text.
void TRavUvuzovOvaz::CloseTextEditorBeforeSpecial() {
  VUzeVizozazOzav* e = NormalEdit();
  if (!e || !e->Visible()) return;
  const bool hadFocus = e->HandleAllocated() && GetFocus() == e->Handle();
  e->Hide();
  if (hadFocus && HandleAllocated() && CanFocus()) SetFocus();
}

void TRavUvuzovOvaz::ShowInplaceEdit() {
  if (IsControlCell(Col(), Row())) return;
  if (Row() < TopRow() && Row() >= TBaseGrid::FixedRows()) SetTopRow(Row());
  if (Col() < LeftCol() && Col() >= TBaseGrid::FixedCols()) SetLeftCol(Col());
  ShowEditor();
}

void TRavUvuzovOvaz::HideInplaceEdit() {
  if (!FEditMode) return;
  TBaseGrid::HideEditor();
  if (FSpecialEditor) HideSpecialEditor(Col(), Row());
  FEditMode = false;
  SelectCell(Col(), Row());
}

void TRavUvuzovOvaz::EditCell(Integer ACol, Integer ARow) {
  if (CanFocus() && HandleAllocated()) SetFocus();
  GotoCell(ACol, ARow);
  ShowInplaceEdit();
}

String TRavUvuzovOvaz::GetEditText(Integer ACol, Integer ARow) {
  FNoEditChange = true;
  Integer rc = DisplayToRealCol(ACol);
  if (!InGrid(rc, ARow)) return String();
  TPoint b = BaseCell(rc, ARow);
  String v = GridCells(b.X, b.Y);
  // The editor shows what the user reads; texts that only look like markup (a lone "<") stay.
  if (!FEditWithTags && CellTextKind(v, true) == 1) {
    String plain;
    HTMLToPlainText(v, plain);
    v = plain;
  }
  if (OnGetEditText) OnGetEditText(this, ACol, ARow, v);
  return v;
}

void TRavUvuzovOvaz::SetEditText(Integer ACol, Integer ARow, const String& Value) {
  Integer rc = DisplayToRealCol(ACol);
  if (!InGrid(rc, ARow)) return;
  TPoint b = BaseCell(rc, ARow);
  SetGridCells(b.X, b.Y, Value);
  if (OnSetEditText) OnSetEditText(this, ACol, ARow, Value);
}

void TRavUvuzovOvaz::DoEditChange(Integer ACol, Integer ARow, const String& Value) {
  if (FNoEditChange) return;
  FModified = true;
  if (OnEditChange) OnEditChange(this, ACol, ARow, Value);
}

// ---- Validation

void TRavUvuzovOvaz::StoreOldCellValue(Integer ACol, Integer ARow) {
  Integer rc = DisplayToRealCol(ACol);
  // A covered cell of a block is edited as the block: its own cell holds the text.
  if (InGrid(rc, ARow) && IsMergedNonBaseCell(rc, ARow)) {
    const TPoint b = BaseCell(rc, ARow);
    rc = b.X;
    ACol = RealToDisplayCol(b.X);
    ARow = b.Y;
  }
  FOldCol = ACol;
  FOldRow = ARow;
  FOldCellText = InGrid(rc, ARow) ? GridCells(rc, ARow) : String();
  FOldModifiedValue = FModified;
}

bool TRavUvuzovOvaz::ValidateCell(const String& NewValue) {
  if (!FEditing || FValidating) return true;
  FEditing = false;
  FValidating = true;
  bool valid = true;
  const Integer c = DisplayToRealCol(FOldCol), r = FOldRow;
  FNewCellText = NewValue;
  {
    TScopeExit done([this] {
      StoreOldCellValue(Col(), Row());
      FValidating = false;
    });
    if (!InGrid(c, r)) return true;
    if (NewValue != FOldCellText || FAlwaysValidate) {
      const bool changed = NewValue != FOldCellText;
      String v = NewValue;
      {
        // The validation event and what follows a valid value do not advance on Enter.
        const bool advance = FNavigation->AdvanceOnEnter();
        FNavigation->SetAdvanceOnEnter(false);
        TScopeExit restoreAdvance([&] { FNavigation->SetAdvanceOnEnter(advance); });
        TRavUvuzovOvazCheck* checker = CellChecker(this);
        if (checker && checker->AutoCorrect()) v = checker->Correct(c, r, v);
        if (OnCellValidate) OnCellValidate(this, c, r, v, valid);
        // Errors are marked in a value that stays; a refused one goes back to what it was.
        if (valid && checker && checker->AutoMarkError()) v = checker->MarkError(c, r, v);
        // A refused value leaves neither its text nor a modified mark behind.
        if (valid && v != FOldCellText) {
          FGridModified = true;
          if (TBaseGrid::FixedCols() > 0) SetRowModified(DisplayToRealRow(r), true);
        }
        // The footer and the change handlers work from the value stored, not the one typed.
        if (valid) {
          SetCells(c, r, v);
          TPoint b = BaseCell(c, r);
          if (b.X != c || b.Y != r) SetGridCells(c, r, v);
        }
        if (valid) CellValueChanged(c, r);
        if (valid && FUndoRedo) FUndoRedo->RegisterChange(c, DisplayToRealRow(r), FOldCellText, v);
        if (valid && FLookupHistory && !Trim(v).empty() && FLookupItems->IndexOf(v) < 0) FLookupItems->Add(v);
        if (valid && changed) DoCellsChanged(TRect(c, r, c, r));
      }
      FNewCellText = v;
      if (!valid) {
        const String back = v != NewValue ? v : FOldCellText;
        // The edit goes on: Escape still goes back to the text from before it, not to the
        // corrected value the editor opens on again.
        const String cache = FCellCache;
        TBaseGrid::HideEditor();
        FEditMode = false;
        SetCells(c, r, back);
        FNewCellText = back;
        // Back to the edited cell (a covered cell of the block stays where it is).
        const Integer here = DisplayToRealCol(Col());
        const bool onCell = InGrid(here, Row()) && BaseCell(here, Row()) == TPoint(c, r);
        if (FOldCol < ColCount() && r < RowCount() && !onCell) TCustomGrid::FocusCell(FOldCol, r, true);
        FValidating = false;
        FEditing = true;
        FModified = FOldModifiedValue;
        ShowInplaceEdit();
        FEditing = true;
        FCellCache = cache;
        ShowInvalidEntryBalloon();
      }
      FOldCellText = GridCells(c, r);
    }
  }
  return valid;
}

void TRavUvuzovOvaz::ShowInvalidEntryBalloon() {
  if (FInvalidEntryText.empty() && FInvalidEntryTitle.empty()) return;
  TWinControl* target = nullptr;
  if (FEditMode && !FSpecialEditor)
    target = NormalEdit();
  else
    target = FEditCtrl;
  if (!target || !target->HandleAllocated() || !target->Visible()) return;
  static constexpr Integer icons[] = {TTI_NONE, TTI_INFO, TTI_WARNING, TTI_ERROR};
  EDITBALLOONTIP tip{DWORD(sizeof(EDITBALLOONTIP)), FInvalidEntryTitle.c_str(), FInvalidEntryText.c_str(),
                     icons[size_t(FInvalidEntryIcon)]};
  SendMessage(target->Handle(), EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
}

void TRavUvuzovOvaz::CellValueChanged(Integer ACol, Integer) { CalcFooter(ACol); }

void TRavUvuzovOvaz::DoCellsChanged(TRect R) {
  if (OnCellsChanged) OnCellsChanged(this, R);
  NotifyCellsChanged(R);
  CalcFooter(-1);
}

// The text written is the cell's now: the editor shows it, and it is what an edit starts from
// and what Escape goes back to.
void TRavUvuzovOvaz::EditedCellRewritten() {
  InvalidateEditor();
  if (FValidating) return;
  FCellCache = CurrentCell();
  StoreOldCellValue(Col(), Row());
}

void TRavUvuzovOvaz::RestoreCachedCell() {
  Integer rc = DisplayToRealCol(Col());
  if (!InGrid(rc, Row())) return;
  SetCells(rc, Row(), FCellCache);
}

void TRavUvuzovOvaz::DoEditingDone(Integer ACol, Integer ARow) {
  if (OnEditingDone) OnEditingDone(this);
  FEditMode = false;
  if (HandleAllocated()) PostMessage(Handle(), FEditDoneMessage, WPARAM(ACol), LPARAM(ARow));
}

// ---- Moving

void TRavUvuzovOvaz::DoRowColChanging(Integer ACol, Integer ARow, bool& Allow) {
  if (ARow != Row() && OnRowChanging) OnRowChanging(this, Row(), ARow, Allow);
  if (ACol != Col() && OnColChanging) OnColChanging(this, Col(), ACol, Allow);
  if ((ACol != Col() || ARow != Row()) && !FDisableChange && OnCellChanging)
    OnCellChanging(this, Row(), Col(), ARow, ACol, Allow);
}

// A value still under edit is settled in its own cell before the cursor leaves it; false when
// the value was refused (the cursor stays).
bool TRavUvuzovOvaz::SettleEditBeforeMove() {
  if (!FEditing || FValidating) return true;
  // A special editor still open stores its value first.
  if (FSpecialEditor) HideSpecialEditor(Col(), Row());
  VUzeVizozazOzav* e = NormalEdit();
  const String text = e && e->Visible() ? e->Text() : CurrentCell();
  return ValidateCell(text);
}

bool TRavUvuzovOvaz::CloseEditorBeforeRowsMove() {
  if (FValidating || FDestroying || ComponentState().Contains(csLoading)) return false;
  const bool shown = EditorMode();
  // A refused value has its cell's old text back: nothing of it stays under edit.
  if (FEditing && !SettleEditBeforeMove()) FEditing = false;
  TRestoreValue<bool> closing(FClosingForRowsMove, true);
  if (FEditMode) HideInplaceEdit();
  if (EditorMode()) HideEditor();
  return shown;
}

void TRavUvuzovOvaz::ReopenEditorAfterRowsMove(bool Shown) {
  if (Shown && !EditorMode() && HandleAllocated() && !FDestroying) ShowEditor();
}

// What every move of the current cell repaints besides the two cells: the row indicator, the
// active headers, the active row and the selection rectangle.
void TRavUvuzovOvaz::RepaintAfterMove(Integer OldCol, Integer OldRow, Integer ACol, Integer ARow) {
  if (!HandleAllocated()) return;
  if (TBaseGrid::FixedCols() > 0 && !RowIndicator()->Empty()) {
    RepaintCell(0, OldRow);
    RepaintCell(0, ARow);
  }
  if (FActiveCellShow) RepaintActiveHeaders(OldCol, OldRow, ARow, ACol);
  if (ActiveRowShow() && OldRow != ARow) {
    RepaintRow(this, OldRow);
    RepaintRow(this, ARow);
  }
  if (FSelectionRectangle) {
    const TGridRect s = Selection();
    RepaintRect(this, TRect(s.Left, s.Top, s.Right, s.Bottom));
  }
}

void TRavUvuzovOvaz::RepaintActiveHeaders(Integer OldCol, Integer OldRow, Integer NewRow, Integer NewCol) {
  const Integer fr = TBaseGrid::FixedRows(), fc = TBaseGrid::FixedCols();
  for (auto [c, r] : {std::pair{OldCol, OldRow}, std::pair{NewCol, NewRow}}) {
    if (fr > 0 && c >= 0 && c < ColCount()) RepaintCell(DisplayToRealCol(c), fr - 1);
    if (fc > 0 && r >= 0 && r < RowCount()) RepaintCell(DisplayToRealCol(fc - 1), r);
  }
}

void TRavUvuzovOvaz::SetSelection(const TGridRect& Value) {
  auto force = ForcedSelection(FForceSel);
  const bool moving = Value.Right != Col() || Value.Bottom != Row();
  if (moving && !SelectCell(Value.Right, Value.Bottom)) return;
  TBaseGrid::SetSelection(Value);
}

bool TRavUvuzovOvaz::SelectCell(Integer ACol, Integer ARow) {
  if (FForceSel) {
    // A forced move skips the checks and the events, never the edit's bookkeeping: the value
    // under edit goes to its own cell, and the editor opens again on the cell it lands on.
    const bool moving = ACol != Col() || ARow != Row();
    if (moving && !SettleEditBeforeMove()) return false;
    if (moving && FEditMode) FEditMode = false;
    RepaintAfterMove(Col(), Row(), ACol, ARow);
    const Integer rc = DisplayToRealCol(ACol);
    FCellCache = InGrid(rc, ARow) ? Cells(rc, ARow) : String();
    if (!FEditing) StoreOldCellValue(ACol, ARow);
    return true;
  }
  // A grid on no window is a data holder: it moves without validation, events or repaints.
  if (!Parent()) return true;
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return false;
  // The search bar covers the grid's bottom: the row the cursor goes to comes up above it.
  if (const Integer bar = SearchPanelHeight(); bar > 0 && HandleAllocated()) {
    while (CellRect(ACol, ARow).Bottom > ClientHeight() - bar + 2 && TopRow() < RowCount() - 1) {
      const Integer top = TopRow();
      SetTopRow(top + 1);
      if (TopRow() == top) break;
    }
  }
  // A footer that previews the current row shows the row the cursor goes to.
  if (FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() != fsFixedLastRow && FooterPanel() &&
      FooterPanel()->Visible())
    FooterPanel()->Invalidate();
  if (FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow && ARow == RowCount() - 1 &&
      ARow >= TBaseGrid::FixedRows() && RowCount() > TBaseGrid::FixedRows() + 1)
    return false;
  const Integer rc = DisplayToRealCol(ACol);
  if (!Options().Contains(goRangeSelect) && IsMergedNonBaseCell(rc, ARow)) {
    TPoint b = BaseCell(rc, ARow);
    TCustomGrid::FocusCell(RealToDisplayCol(b.X), b.Y, true);
    RepaintCell(b.X, b.Y);
    // Where a cell opens its editor on arrival, the block's does too.
    if ((FMouseActions->DirectEdit() || (ControlLook()->DropDownAlwaysVisible() && DoHasComboBox(b.X, b.Y))) &&
        IsEditable(RealToDisplayCol(b.X), b.Y) && !IsControlCell(RealToDisplayCol(b.X), b.Y))
      ShowInplaceEdit();
    return false;
  }
  // The node glyphs' column of a tree is no cell to stand on (row selection aside).
  if (ACol == 0 && HasNodes() && !Options().Contains(goRowSelect)) return false;
  if (FUseEnabledRows && FNavigation->SkipDisabledRows() && !RowEnabled(ARow)) return false;
  const bool moving = ACol != Col() || ARow != Row();
  if (moving && !SettleEditBeforeMove()) return false;
  // Editing permission of the target cell.
  if (IsControlCell(ACol, ARow)) {
    // A check box, radio or button toggles by key and click whatever editor rules the text
    // cells follow: it keeps the grid's editing option.
    bool can = true;
    CheckCanEdit(rc, ARow, can);
    const bool editing = Options().Contains(goEditing);
    if (!FEditDisable) FEditDisable = !can && (editing || FMouseActions->RangeSelectAndEdit());
    if (can && !editing && !Options().Contains(goRowSelect)) {
      FEditChange = true;
      TGridOptions o = Options();
      o.Include(goEditing);
      SetOptions(o);
      FEditChange = false;  // a repaint held back or not yet possible is not the one to skip
    }
  } else {
    bool can = Options().Contains(goEditing) || FEditDisable;
    CheckCanEdit(rc, ARow, can);
    // A click edits directly: a cell the application gives no editor (edNone) is not editable.
    if (can && FMouseActions->DirectEdit() && OnGetEditorType) {
      TEditorType kind = edNormal;
      const TPoint b = BaseCell(rc, ARow);
      DoGetEditorType(b.X, b.Y, kind);
      can = kind != edNone;
    }
    if (FMouseActions->EditOnDblClickOnly()) can = false;
    if (can) {
      FEditDisable = false;
      if (!Options().Contains(goEditing)) {
        FEditChange = true;
        TGridOptions o = Options();
        // Editing a cell of a row-selecting grid takes the cell alone.
        if (FMouseActions->RangeSelectAndEdit()) o.Exclude(goRowSelect);
        o.Include(goEditing);
        SetOptions(o);
        FEditChange = false;
      }
    } else if (Options().Contains(goEditing)) {
      FEditDisable = true;
      FEditChange = true;
      TGridOptions o = Options();
      o.Exclude(goEditing);
      SetOptions(o);
      FEditChange = false;
    }
  }
  bool allow = true;
  DoRowColChanging(ACol, ARow, allow);
  if (!allow) return false;
  if (IsFixed(rc, ARow) && !Options().Contains(goRowSelect) &&
      !(FFixedRowAlways && RowCount() == TBaseGrid::FixedRows()))
    return false;
  const TGridRect oldSel = Selection();
  if (!TBaseGrid::SelectCell(ACol, ARow)) return false;
  if (moving && FEditMode) FEditMode = false;  // the editor opens again for the new cell
  RepaintAfterMove(Col(), Row(), ACol, ARow);
  if (FISelect) FISelect->SelectionChanged(Col(), ARow);
  if (!ComponentState().Contains(csLoading) && ARow != FOldRowSel && OnRowUpdate) {
    OnRowUpdate(this, FOldRowSel, ARow);
    FOldRowSel = ARow;
  }
  // Borders the application draws may follow the cursor: the rows it leaves are drawn again whole.
  if (OnGetCellBorder && HandleAllocated()) {
    const Integer last = std::min(oldSel.Bottom, TopRow() + VisibleRowCount());
    for (Integer r = std::max(oldSel.Top, Integer(0)); r <= last; ++r)
      if (r < TBaseGrid::FixedRows() || r >= TopRow()) RepaintRow(this, r);
  }
  // An edit going on in this cell keeps the text from before it, for Escape: the editor closing
  // may have written its text into the cell already.
  if (moving || !FEditing) FCellCache = InGrid(rc, ARow) ? Cells(rc, ARow) : String();
  if (!FEditing) StoreOldCellValue(ACol, ARow);
  return true;
}

void TRavUvuzovOvaz::Click() {
  TBaseGrid::Click();
  FEntered = false;
  StoreOldCellValue(Col(), Row());
}

bool TRavUvuzovOvaz::IsLastNormalRow(Integer ARow) {
  return ARow + 1 == RowCount() - FFixedFooters || (FFloatingFooter->Visible() && ARow + 2 == RowCount());
}

// Column 0 holds the node glyphs of a tree without fixed columns.
Integer TRavUvuzovOvaz::FirstNormalCol() {
  return TBaseGrid::FixedCols() == 0 && HasNodes() ? 1 : TBaseGrid::FixedCols();
}

void TRavUvuzovOvaz::AutoAdvanceCell(Integer ACol, Integer ARow, bool EditAfter, bool Recursed, bool Forward,
                                     bool AutoEdit, bool Force) {
  if (!FNavigation->AdvanceOnEnter() && !Force) return;
  if (FMouseActions->RangeSelectAndEdit() && !Options().Contains(goEditing)) {
    TGridOptions o = Options();
    o.Include(goEditing);
    SetOptions(o);
  }
  if (!Recursed) {
    FAECol = ACol;
    FAERow = ARow;
  }
  FStartEditChar = 0;
  const Integer startCol = ACol, startRow = ARow;
  Integer lastCol = ColCount() - FFixedRightCols - 1;
  const Integer lastNormalRow = LastNormalRow();
  // One pass over the grid at most: a walk that finds no editable cell stops where it began.
  const Integer maxSteps = std::max(1, (ColCount() + 1) * (RowCount() + 1));
  for (Integer step = 0; step < maxSteps; ++step) {
    Integer span = std::max(CellSpan(DisplayToRealCol(ACol), ARow).X, 0);
    if (Forward) {
      if (FNavigation->AdvanceDirection() == adLeftRight) {
        if (ACol + span < lastCol) {
          ACol += span + 1;
        } else if (ARow >= lastNormalRow) {
          if (FNavigation->AdvanceInsert()) {
            bool canAdd = true;
            if (OnCanAddRow) OnCanAddRow(this, canAdd);
            ACol = FirstNormalCol();
            if (!canAdd) {
              if (ACol != Col()) SetCol(ACol);
              return;
            }
            AddRow();
            ++ARow;
            if (OnAutoAddRow) OnAutoAddRow(this, LastNormalRow());
            // A new row with nothing to edit ends the walk: walking on would append row after row.
            bool editable = false;
            for (Integer c = TBaseGrid::FixedCols(); c < ColCount() && !editable; ++c) editable = IsEditable(c, ARow);
            if (!editable) return;
          } else if (FNavigation->AdvanceOnEnterLoop()) {
            ARow = TBaseGrid::FixedRows();
            ACol = FirstNormalCol();
          } else {
            return;
          }
        } else {
          ++ARow;
          ACol = FirstNormalCol();
        }
      } else {
        if (ARow >= lastNormalRow) {
          ARow = TBaseGrid::FixedRows();
          if (ACol + span + 1 <= lastCol) {
            ACol += span + 1;
          } else if (FNavigation->AdvanceInsert()) {
            // Down the columns past the last one: a new column (before the fixed right columns).
            // (InsertCols counts hidden columns; the walk counts shown ones.)
            if (FFixedRightCols > 0)
              InsertCols(DisplayToRealCol(lastCol) + 1, 1);
            else
              SetColCount(ColCount() + 1);
            lastCol = ColCount() - FFixedRightCols - 1;
            ACol += span + 1;
            if (OnAutoInsertCol) OnAutoInsertCol(this, lastCol);
            // A new column with nothing to edit ends the walk: walking on would add column after
            // column.
            bool editable = false;
            for (Integer r = TBaseGrid::FixedRows(); r <= lastNormalRow && !editable; ++r)
              editable = IsEditable(ACol, r);
            if (!editable) {
              Invalidate();
              return;
            }
          } else {
            ACol = FirstNormalCol();
          }
          Invalidate();
        } else {
          ++ARow;
        }
      }
    } else {
      if (FNavigation->AdvanceDirection() == adLeftRight) {
        if (ACol > FirstNormalCol()) {
          --ACol;
        } else {
          ARow = ARow > TBaseGrid::FixedRows() ? ARow - 1 : lastNormalRow;
          ACol = lastCol;
        }
      } else {
        if (ARow > TBaseGrid::FixedRows()) {
          --ARow;
        } else {
          ACol = ACol > FirstNormalCol() ? ACol - 1 : lastCol;
          ARow = lastNormalRow;
        }
      }
    }
    if (ARow < 0 || ARow >= RowCount() || ACol < 0 || ACol >= ColCount()) return;
    if (ACol == startCol && ARow == startRow) return;
    bool can = true;
    CheckCanEdit(DisplayToRealCol(ACol), ARow, can);
    if (!can) continue;
    bool allow = true;
    Integer newRow = ARow, newCol = ACol;
    if (OnAutoAdvance) OnAutoAdvance(this, FAERow, FAECol, newRow, newCol, allow);
    if (allow && OnCellChanging) OnCellChanging(this, FAERow, FAECol, newRow, newCol, allow);
    if (allow && newRow >= 0 && newRow < RowCount() && newCol >= 0 && newCol < ColCount()) {
      FDisableChange = true;
      TScopeExit enable([this] { FDisableChange = false; });
      SetCol(newCol);
      SetRowEx(newRow);
    } else if (!allow) {
      // Refused: the cell the cursor stays on is selected again (its editing rights and the
      // text Escape goes back to), not a cell the walk only passed over.
      FDisableChange = true;
      TScopeExit enable([this] { FDisableChange = false; });
      SelectCell(Col(), Row());
    }
    if (!EditAfter) return;
    if (allow && (!AutoEdit || FNavigation->AdvanceAutoEdit()) && IsEditable(Col(), Row()) &&
        !IsControlCell(Col(), Row()))
      ShowInplaceEdit();
    // With disjunct rows the row the cursor went on to is the selection, as after an arrow.
    if (FMouseActions->DisjunctRowSelect()) {
      ClearRowSelect();
      SetRowSelect(FMouseActions->RowSelectPersistent() ? RealRowIndex(Row()) : Row(), true);
    }
    return;
  }
}

void TRavUvuzovOvaz::DoneInplaceEdit(Word Key, TShiftState Shift) {
  // The page keys store the value the way Enter and the arrows do: checked against the text the
  // edit started from, and reported as a change (totals follow it). A refused value reopens the
  // editor on the cell.
  const bool page = (Key == VK_PRIOR || Key == VK_NEXT) && FEditing;
  const Integer editedCol = FOldCol, editedRow = FOldRow;
  const String startText = FOldCellText;
  const bool startModified = FOldModifiedValue;
  FBlockFocus = true;
  FEditing = false;
  HideInplaceEdit();
  if (page && InGrid(DisplayToRealCol(editedCol), editedRow)) {
    FOldCol = editedCol;
    FOldRow = editedRow;
    FOldCellText = startText;
    FOldModifiedValue = startModified;
    FEditing = true;
    if (!ValidateCell(GridCells(DisplayToRealCol(editedCol), editedRow))) {
      FBlockFocus = false;
      return;
    }
  }
  bool intoNewRow = false;
  if (FNavigation->AppendOnArrowDown() && Key == VK_DOWN && IsLastNormalRow(Row())) {
    // Appended as the keyboard appends; below footers the cursor is already in the new row.
    const Integer before = RowCount(), row = Row();
    AutoAppendRow();
    intoNewRow = RowCount() > before && Row() != row;
  }
  if ((Key == VK_TAB || Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) && !intoNewRow) {
    Word k = Key;
    KeyDown(k, Shift);
  }
  const bool always = FNavigation->AlwaysEdit();
  FNavigation->SetAlwaysEdit(false);
  if (HandleAllocated() && CanFocus()) SetFocus();
  if (Key == VK_RETURN) AutoAdvanceCell(Col(), Row(), false, false, true, true, false);
  FNavigation->SetAlwaysEdit(always);
  FBlockFocus = false;
}

// ---- Keys that reach the grid

void TRavUvuzovOvaz::KeyPress(Char& Key) {
  if (Key == VK_ESCAPE) {
    if (Options().Contains(goEditing) && FEditing) {
      FEditing = false;
      RestoreCachedCell();
    }
    if (OnKeyPress) OnKeyPress(this, Key);
    if (FEditMode) HideInplaceEdit();
    Key = 0;
    return;
  }
  if (Key == VK_RETURN) {
    if (!FNavigation->AdvanceOnEnter() && !IsEditable(Col(), Row())) {
      if (OnKeyPress) OnKeyPress(this, Key);
      Key = 0;
      return;
    }
    const bool editorFocused = HandleAllocated() && GetFocus() != Handle();
    if (editorFocused || IsControlCell(Col(), Row())) {
      const bool wasEditing = FEditMode;
      if (FEditMode) HideInplaceEdit();
      AutoAdvanceCell(Col(), Row(), wasEditing, false, true, false, false);
      // From a check box or button with no editor open, AdvanceAutoEdit opens one on the text
      // cell Enter went on to (an open editor was already opened there again).
      const bool autoEdit = FNavigation->AlwaysEdit() || (FNavigation->AdvanceAutoEdit() && !wasEditing);
      if (autoEdit && !FEditMode && IsEditable(Col(), Row()) && !IsControlCell(Col(), Row())) ShowInplaceEdit();
      if (OnKeyPress) OnKeyPress(this, Key);
      Key = 0;
      return;
    }
  }
  // A sorted grid that does not edit goes, as one types, to the first row the text begins.
  if (!Options().Contains(goEditing) && FNavigation->AutoGotoWhenSorted() && Key != 0) {
    if (!FNavigation->AutoGotoIncremental()) {
      SearchInc = String(1, Key);
    } else if (Key == VK_BACK) {
      if (!SearchInc.empty()) SearchInc.pop_back();
    } else {
      SearchInc += Key;
    }
    SearchTics = 0;
    const Integer found = SearchInc.empty() ? -1 : Search(AnsiUpperCase(SearchInc));
    if (found == -1)
      SearchInc.clear();
    else
      SetRow(found);
  }
  // Any printable character starts an edit (Persian letters and digits, ZWNJ and the marks
  // included), as long as the cell's editor kind takes it.
  if (Key >= 32 && !EditorMode() && Options().Contains(goEditing) && IsEditable(Col(), Row())) {
    TEditorType kind = FDefaultEditor;
    Integer rc = DisplayToRealCol(Col());
    TPoint b = BaseCell(rc, Row());
    DoGetEditorType(b.X, b.Y, kind);
    if (!VUzeVizozazOzav::KindAccepts(kind, Key, String(), 0)) {
      MessageBeep(0);
      Key = 0;
      return;
    }
  }
  TBaseGrid::KeyPress(Key);
}

void TRavUvuzovOvaz::ShowEditorChar(Char Ch) {
  TBaseGrid::ShowEditorChar(Ch);
  if (VUzeVizozazOzav* e = NormalEdit(); e && e->Visible()) {
    String t = e->Text();
    if (t.size() == 1) {
      Char c = t[0];
      if (VUzeVizozazOzav::TurnChar(FEditControl, c) && c != t[0]) {
        e->SetText(String(1, c));
        e->SetSelStart(1);
      }
    }
  }
}

void TRavUvuzovOvaz::HideEditor() {
  TBaseGrid::HideEditor();
  FEditMode = false;
}
