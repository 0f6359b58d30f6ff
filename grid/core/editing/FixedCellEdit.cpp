/*
 * Opens an edit or combo box over a header cell and writes its text back to the grid. A press goes
 * through FixedEditOnPress to StartFixedEdit, which loads the cell's text into one of two reusable
 * editors and records the cell in it. Enter or loss of focus leads through StopEdit to
 * StoreFixedValue, which validates, stores and hides. Visibility is the shared state: a hidden
 * editor has nothing pending, so ending it again does nothing.
 */
#include "grid/core/editing/FixedCellEdit.h"

#include "grid/core/model/StringGrid.h"

TESSOR_IMPLEMENT_CLASS(TGridTransEdit, TEdit)
TESSOR_IMPLEMENT_CLASS(TGridTransCombo, TComboBox)

namespace {

// The value leaves a fixed-cell editor: validated like any cell's, then stored.
bool StoreFixedValue(TRavUvuzovOvaz* G, TWinControl* Editor, Integer Col, Integer Row, String Text) {
  // Without a grid there is nowhere to store the text, so the edit simply closes and counts as
  // ended.
  if (!G) {
    Editor->SetVisible(false);
    return true;
  }
  bool valid = true;
  if (G->OnCellValidate) G->OnCellValidate(G, Col, Row, Text, valid);
  if (!valid) {
    // The grid's cursor goes to the edited cell's line (a header cell itself never becomes current).
    const Integer dc = G->RealToDisplayCol(Col);
    // Col is a real column but the cursor uses display columns, hence the conversion. With one
    // fixed column, refusing cell (0, 5) leaves the cursor's column alone and moves only its row
    // to 5.
    if (dc >= G->FixedCols() && dc < G->ColCount() && dc != G->Col()) G->SetCol(dc);
    if (Row >= G->FixedRows() && Row < G->RowCount() && Row != G->Row()) G->SetRow(Row);
    if (Editor->CanFocus()) Editor->SetFocus();
    return false;
  }
  // The event fires before the text is stored, so a handler reading the cell here still finds the
  // old value.
  if (G->OnEditingDone) G->OnEditingDone(G);
  if (Col >= 0 && Row >= 0 && Row < G->RowCount()) G->SetCells(Col, Row, Text);
  Editor->SetVisible(false);
  return true;
}

}  // namespace

TGridTransEdit::TGridTransEdit(TComponent* AOwner) : TEdit(AOwner), FGrid(dynamic_cast<TRavUvuzovOvaz*>(AOwner)) {
  SetVisible(false);
}

bool TGridTransEdit::StopEdit() {
  // Enter hides the editor before focus moves to the grid, so the DoExit that follows stops here
  // and the value is not stored twice.
  if (!Visible()) return true;
  return StoreFixedValue(FGrid, this, FCol, FRow, Text());
}

void TGridTransEdit::DoExit() {
  TEdit::DoExit();
  StopEdit();
}

void TGridTransEdit::KeyPress(Char& Key) {
  if (Key == VK_RETURN) {
    Key = 0;
    // Enter ends the edit as leaving it does.
    if (StopEdit() && FGrid && FGrid->CanFocus()) FGrid->SetFocus();
    return;
  }
  TEdit::KeyPress(Key);
}

void TGridTransEdit::Change() {
  TEdit::Change();
  // The visibility test keeps quiet while StartFixedEdit loads the text, since the editor is still
  // hidden then.
  if (FGrid && Visible() && FGrid->OnEditChange) FGrid->OnEditChange(FGrid, FCol, FRow, Text());
}

TGridTransCombo::TGridTransCombo(TComponent* AOwner)
    : TComboBox(AOwner), FGrid(dynamic_cast<TRavUvuzovOvaz*>(AOwner)) {
  SetVisible(false);
}

bool TGridTransCombo::StopEdit() {
  if (!Visible()) return true;
  return StoreFixedValue(FGrid, this, FCol, FRow, Text());
}

void TGridTransCombo::DoExit() {
  TComboBox::DoExit();
  StopEdit();
}

void TGridTransCombo::KeyPress(Char& Key) {
  if (Key == VK_RETURN) {
    Key = 0;
    if (StopEdit() && FGrid && FGrid->CanFocus()) FGrid->SetFocus();
    return;
  }
  TComboBox::KeyPress(Key);
}

// ---------------------------------------------------------------------------------------------
// The grid's side

void TRavUvuzovOvaz::DoFixedEdit(Integer ACol, Integer ARow, TGridFixedCellEditor AEditor, TStrings* Values) {
  if (OnFixedEdit) OnFixedEdit(this, ACol, ARow, AEditor, Values);
}

void TRavUvuzovOvaz::StartFixedEdit(Integer ACol, Integer ARow) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return;
  // Both editors must be closed first; a refused value keeps its editor open and blocks the new
  // edit.
  if (FEditTrans && !FEditTrans->StopEdit()) return;
  if (FComboTrans && !FComboTrans->StopEdit()) return;
  bool canEdit = true;
  if (OnCanEditCell) OnCanEditCell(this, ARow, ACol, canEdit);
  if (!canEdit) return;
  // Editors remember the real column, which Cells and SetCells take; ACol stays a display column
  // for CellRect.
  const Integer realCol = DisplayToRealCol(ACol);
  const TGridFixedCellEditor editor =
      ACol == 0 ? FMouseActions->FixedColsEditor() : FMouseActions->FixedRowsEditor();
  // A local copy, so a handler can change the choices for this edit without touching the
  // configured list.
  TStringList items;
  items.Assign(FMouseActions->FixedComboValues());
  // The handler's list is used; its choice of editor is made before the event (passed by value).
  DoFixedEdit(ACol, ARow, editor, &items);
  TRect r = CellRect(ACol, ARow);
  InflateRect(&r, -1, -1);
  // A cell two pixels wide or high has nothing left after the inset, so no editor opens, though
  // OnFixedEdit has already run.
  if (r.Width() <= 0 || r.Height() <= 0) return;
  if (FEditMode) HideInplaceEdit();
  if (editor == fceEdit) {
    if (!FEditTrans) {
      FEditTrans = new TGridTransEdit(this);
      FEditTrans->SetBorderStyle(bsNone);
      FEditTrans->SetParent(this);
    }
    // The cell is set before the text and the text before showing, so OnEditChange never reports
    // the load or a previous cell.
    FEditTrans->SetCol(realCol);
    FEditTrans->SetRow(ARow);
    FEditTrans->SetBoundsRect(r);
    FEditTrans->SetText(Cells(realCol, ARow));
    FEditTrans->SetVisible(true);
    FEditTrans->BringToFront();
    if (FEditTrans->CanFocus()) FEditTrans->SetFocus();
    FEditTrans->SelectAll();
  } else {
    if (!FComboTrans) {
      FComboTrans = new TGridTransCombo(this);
      FComboTrans->SetParent(this);
    }
    FComboTrans->SetStyle(editor == fceComboList ? csDropDownList : csDropDown);
    FComboTrans->Items()->Assign(&items);
    FComboTrans->SetCol(realCol);
    FComboTrans->SetRow(ARow);
    // Undoes the inset at the top left: a 100 by 20 cell at (0, 0) gives a combo box of 99 by 19
    // at (0, 0).
    FComboTrans->SetBounds(r.Left - 1, r.Top - 1, r.Width() + 1, r.Height() + 1);
    const String text = Cells(realCol, ARow);
    if (editor == fceComboList)
      FComboTrans->SetItemIndex(items.IndexOf(text));
    else
      FComboTrans->SetText(text);
    FComboTrans->SetVisible(true);
    FComboTrans->BringToFront();
    if (FComboTrans->CanFocus()) FComboTrans->SetFocus();
  }
}

// True means the press was taken, even if StartFixedEdit then declined to open an editor.
bool TRavUvuzovOvaz::FixedEditOnPress(TMouseButton Button, Integer ACol, Integer ARow, Integer X, Integer Y) {
  if (ACol < 0 || ARow < 0 || ACol >= ColCount() || ARow >= RowCount()) return false;
  const bool fixedRow = ARow < TBaseGrid::FixedRows(), fixedCol = ACol < TBaseGrid::FixedCols();
  const TGridFixedCellEdit rows = FMouseActions->FixedRowsEdit(), cols = FMouseActions->FixedColsEdit();
  // In a corner cell the row setting wins: if it edits on left click, only column sizing is
  // considered.
  if (Button == mbLeft && ((rows == fceLeftClick && fixedRow) || (cols == fceLeftClick && fixedCol))) {
    // Near a sizing border the press sizes instead.
    const bool sizing = (fixedRow && rows == fceLeftClick && Options().Contains(goColSizing)) ||
                        (fixedCol && !(fixedRow && rows == fceLeftClick) && Options().Contains(goRowSizing));
    if (sizing) {
      TRect inner = CellRect(ACol, ARow);
      // For a 100 by 20 cell at (0, 0), presses with X from 4 to 95 and Y from 4 to 15 edit; the
      // rest return false.
      InflateRect(&inner, -4, -4);
      if (!(X >= inner.Left && X < inner.Right && Y >= inner.Top && Y < inner.Bottom)) return false;
    }
    StartFixedEdit(ACol, ARow);
    return true;
  }
  if (Button == mbRight && ((rows == fceRightClick && fixedRow) || (cols == fceRightClick && fixedCol))) {
    StartFixedEdit(ACol, ARow);
    return true;
  }
  return false;
}
