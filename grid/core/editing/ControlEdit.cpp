/*
 * Lets the user edit a form control inside a cell's markup through a real edit or combo box laid
 * over it. StartControlEdit records the cell, control id and type in the grid's FCtrl fields and
 * shows the matching editor; ControlEditDone hides it and writes its value back into the cell's
 * text. Losing the focus leads there through DoExit, while Enter and Tab go through
 * ControlEditKey, which finishes the edit first and then moves on. FCtrlEditing makes sure that
 * one edit is finished only once, whichever way comes first.
 */
#include "grid/core/editing/ControlEdit.h"

#include <algorithm>

#include "drawing/MarkupText.h"
#include "drawing/MiniHtml.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TControlEdit, TMaskEdit)
TESSOR_IMPLEMENT_CLASS(TControlCombo, TComboBox)

namespace {

// The grid creates both editors with itself as owner. With another owner this is null, and the
// editors act as ordinary controls.
TRavUvuzovOvaz* GridOf(TControl* C) { return dynamic_cast<TRavUvuzovOvaz*>(C->Owner()); }

}  // namespace

// Hidden until StartControlEdit has filled and placed it.
TControlEdit::TControlEdit(TComponent* AOwner) : TMaskEdit(AOwner) { SetVisible(false); }

void TControlEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (TRavUvuzovOvaz* g = GridOf(this); g && (Key == VK_RETURN || Key == VK_TAB)) {
    g->ControlEditKey(Key);
    return;
  }
  TMaskEdit::KeyDown(Key, Shift);
}

void TControlEdit::KeyPress(Char& Key) {
  // Enter and Tab were handled at key-down; their characters add nothing.
  if (Key == VK_RETURN || Key == VK_TAB) {
    Key = 0;
    return;
  }
  TMaskEdit::KeyPress(Key);
}

void TControlEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_WANTSPECIALKEY) {
    const Word k = Message.CharCode();
    if (k == VK_RETURN) {
      Message.Result = 0;
      return;
    }
    if (k == VK_TAB) {
      // Claims Tab for the editor, so that it arrives in KeyDown instead of moving the focus on
      // the form.
      Message.Result = 1;
      return;
    }
  }
  if (Message.Msg == WM_GETDLGCODE) {
    TMaskEdit::Dispatch(Message);
    // Added to the base class's answer, so the flags it already set are kept.
    Message.Result |= DLGC_WANTTAB | DLGC_WANTALLKEYS;
    return;
  }
  TMaskEdit::Dispatch(Message);
}

void TControlEdit::DoExit() {
  TMaskEdit::DoExit();
  // After Enter or Tab the edit is already finished, and this call then does nothing.
  if (TRavUvuzovOvaz* g = GridOf(this)) g->ControlEditDone();
}

TControlCombo::TControlCombo(TComponent* AOwner) : TComboBox(AOwner) { SetVisible(false); }

void TControlCombo::KeyDown(Word& Key, TShiftState Shift) {
  // While the list is open, Enter and Tab belong to the combo box itself.
  if (TRavUvuzovOvaz* g = GridOf(this); g && (Key == VK_RETURN || Key == VK_TAB) && !DroppedDown()) {
    g->ControlEditKey(Key);
    return;
  }
  TComboBox::KeyDown(Key, Shift);
}

void TControlCombo::KeyPress(Char& Key) {
  // Both characters are dropped even when the open list took the key at key-down.
  if (Key == VK_RETURN || Key == VK_TAB) {
    Key = 0;
    return;
  }
  TComboBox::KeyPress(Key);
}

void TControlCombo::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_WANTSPECIALKEY && Message.CharCode() == VK_TAB) {
    Message.Result = 1;
    return;
  }
  TComboBox::Dispatch(Message);
}

void TControlCombo::DoExit() {
  TComboBox::DoExit();
  if (TRavUvuzovOvaz* g = GridOf(this)) g->ControlEditDone();
}

void TControlCombo::Select() {
  TComboBox::Select();
  TRavUvuzovOvaz* g = GridOf(this);
  if (g && g->OnControlComboSelect) {
    const Integer i = ItemIndex();
    // The row goes before the column, and the column is the real one. With nothing selected the
    // index is -1 and the text empty.
    g->OnControlComboSelect(g, g->FCtrlXY.Y, g->FCtrlXY.X, i, g->FCtrlID,
                            i >= 0 && i < Items()->Count() ? Items()->Strings(i) : String());
  }
}

// ---------------------------------------------------------------------------------------------
// The grid's side

void TRavUvuzovOvaz::StartControlEdit(Integer ARow, Integer RealCol, Integer DisplCol, const TRect& CtrlRect,
                                      const String& CtrlType, const String& CtrlValue, const String& CtrlID) {
  (void)DisplCol;
  // Upper case here makes the type in the markup case-insensitive, and ControlEditDone relies on
  // it when it compares with COMBO. For any other type nothing is started.
  const String type = AnsiUpperCase(CtrlType);
  const String text = Cells(RealCol, ARow);
  if (type == u"EDIT" || type == u"PASSWORD" || type == u"MASK") {
    FCtrlXY = {RealCol, ARow};
    FCtrlID = CtrlID;
    FCtrlType = type;
    FCtrlEditing = true;
    // Made at first use and then reused, so each setting below must also undo what the previous
    // control left, such as its password character or mask.
    if (!FControlEdit) {
      FControlEdit = new TControlEdit(this);
      FControlEdit->SetBorderStyle(bsNone);
      FControlEdit->SetParent(this);
    }
    FControlEdit->SetPasswordChar(type == u"PASSWORD" ? u'*' : Char(0));
    String mask;
    if (type == u"MASK") HTMLGetControlProp(text, CtrlID, mask);
    FControlEdit->SetEditMask(mask);
    // The limit comes from the cell's markup; a negative answer becomes 0, which means no limit.
    FControlEdit->SetMaxLength(std::max(HTMLGetControlMaxLen(text, CtrlID), 0));
    FControlEdit->SetText(CtrlValue);
    // For a control at 10, 20 that is 100 wide, the editor stands at 11, 28 and is 96 wide; it
    // never gets narrower than 8.
    FControlEdit->SetBounds(CtrlRect.Left + 1, CtrlRect.Top + 8, std::max(CtrlRect.Width() - 4, 8), 14);
    FControlEdit->SetVisible(true);
    FControlEdit->BringToFront();
    if (FControlEdit->CanFocus()) FControlEdit->SetFocus();
    return;
  }
  if (type == u"COMBO") {
    FCtrlXY = {RealCol, ARow};
    FCtrlID = CtrlID;
    FCtrlType = type;
    FCtrlEditing = true;
    if (!FControlCombo) {
      FControlCombo = new TControlCombo(this);
      FControlCombo->SetParent(this);
    }
    TStringList values;
    // These values hold when no handler is assigned: free typing, eight rows and an empty list.
    bool edit = true;
    Integer dropCount = 8;
    if (OnControlComboList) OnControlComboList(this, ARow, DisplCol, CtrlID, type, CtrlValue, &values, edit, dropCount);
    FControlCombo->SetStyle(edit ? csDropDown : csDropDownList);
    FControlCombo->Items()->Assign(&values);
    FControlCombo->SetDropDownCount(std::max(dropCount, 1));
    // The height of a combo box includes its open list: with items 16 high and a count of 8 it is
    // 16 * 10 = 160.
    FControlCombo->SetBounds(CtrlRect.Left - 1, CtrlRect.Top + 4, CtrlRect.Width(),
                             FControlCombo->ItemHeight() * (dropCount + 2));
    // A value missing from the list gives -1 and selects nothing; an editable combo still shows
    // it, through the text set next.
    FControlCombo->SetItemIndex(values.IndexOf(CtrlValue));
    if (edit) FControlCombo->SetText(CtrlValue);
    FControlCombo->SetMaxLength(std::max(HTMLGetControlMaxLen(text, CtrlID), 0));
    FControlCombo->SetVisible(true);
    FControlCombo->BringToFront();
    if (FControlCombo->CanFocus()) FControlCombo->SetFocus();
    FControlCombo->SetDroppedDown(true);
  }
}

void TRavUvuzovOvaz::ControlEditDone() {
  if (!FCtrlEditing) return;
  // Cleared before the editor is hidden, because hiding the focused editor can bring DoExit and
  // this method in again.
  FCtrlEditing = false;
  TWinControl* editor = nullptr;
  String value;
  if (FCtrlType == u"COMBO" && FControlCombo) {
    editor = FControlCombo;
    value = FControlCombo->Text();
  } else if (FControlEdit) {
    editor = FControlEdit;
    value = FControlEdit->Text();
  }
  if (editor) editor->SetVisible(false);
  const TGridCoord cell = FCtrlXY;
  const String id = FCtrlID, type = FCtrlType;
  // Rows or columns may have gone while the editor was open, so the cell is checked before it is
  // used.
  if (cell.X >= 0 && cell.Y >= 0 && cell.Y < RowCount() && InGrid(cell.X, cell.Y)) {
    // Read afresh, so that changes made to the cell during the edit are not overwritten by an old
    // copy.
    String text = Cells(cell.X, cell.Y);
    if (HTMLSetControlValue(text, id, value)) SetCells(cell.X, cell.Y, text);
  }
  // Fires even when nothing was written back, and reports the display column, while FCtrlXY holds
  // the real one.
  if (OnControlEditDone) OnControlEditDone(this, cell.Y, RealToDisplayCol(cell.X), id, type, value);
  FCtrlType.clear();
}

void TRavUvuzovOvaz::EditNextCellControl(Integer ACol, Integer ARow, const String& CtrlID) {
  const Integer realCol = DisplayToRealCol(ACol);
  if (!InGrid(realCol, ARow)) return;
  const String text = Cells(realCol, ARow);
  String next;
  HTMLNextEditControlID(text, CtrlID, next);
  // No further control in this cell: the keyboard goes back to the grid.
  if (next.empty()) {
    if (CanFocus() && HandleAllocated()) SetFocus();
    return;
  }
  // Where the control stands: the markup is asked for it by its id, laid out as it is painted.
  TBitmap scratch;
  // The bitmap only lends a canvas to lay out on. The rectangle comes from the cell, so the
  // control's place comes out where the editor has to stand.
  scratch.SetSize(1, 1);
  THTMLDrawParams hp;
  hp.Canvas = scratch.Canvas();
  hp.Text = text;
  hp.Rect = MarkupTextRect(ACol, ARow, scratch.Canvas());
  hp.Images = GridImages();
  hp.PictureContainer = PictureContainer();
  hp.LinkColor = URLColor();
  hp.BiDiMode = BiDiMode();
  hp.LocateControl = true;
  hp.ControlID = next;
  if (!HTMLDrawCanvas(hp)) return;
  StartControlEdit(ARow, realCol, ACol, hp.ControlRect, hp.ControlType, hp.ControlValue, hp.ControlID);
}

void TRavUvuzovOvaz::ControlEditKey(Word& Key) {
  const Word key = Key;
  Key = 0;
  // Kept before the edit is finished, since handlers run in ControlEditDone and could change the
  // fields.
  const TGridCoord cell = FCtrlXY;
  const String id = FCtrlID;
  ControlEditDone();
  if (key == VK_RETURN) {
    if (CanFocus() && HandleAllocated()) SetFocus();
    return;
  }
  // Tab: on to the next cell, or the next control of this one.
  const Integer displCol = RealToDisplayCol(cell.X);
  if (FNavigation->AdvanceAuto()) {
    // The grid takes the focus before the cell changes, as the editor that had it is hidden by
    // now.
    if (CanFocus() && HandleAllocated()) SetFocus();
    AutoAdvanceCell(displCol, cell.Y, true, false, true, false, true);
  } else {
    // The search goes on from the control just left, in the text that already holds its new value.
    EditNextCellControl(displCol, cell.Y, id);
  }
}
