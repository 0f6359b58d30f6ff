// The special editors placed over a cell: which control serves an editor kind, placing, filling
// and focusing it, reading its value back, and the key protocol the controls share (store and
// validate, then leave the cell).
#include <algorithm>
#include <cmath>

#include "drawing/GridNumbers.h"
#include "grid/core/EditorControls.h"
#include "grid/core/StringGrid.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"

namespace {

// Makes the control on first use and returns the same one from then on, through the reference to
// the grid's field. Settings left by an earlier opening therefore persist until the opening code
// overwrites them.
template <class T>
T* MakeEditor(TRavUvuzovOvaz* G, T*& Field) {
  if (!Field) {
    Field = new T(G);
    // Hidden and disabled before it gets its parent, so the new control neither shows nor takes
    // focus until an opening method has placed it.
    Field->SetVisible(false);
    Field->SetEnabled(false);
    Field->SetParent(G);
  }
  return Field;
}

}  // namespace

// Calling this creates the control if need be. Code that must only look at an existing one, such
// as HideSpecialEditor, reads FEditSpin and tests it for null.
TGridSpin* TRavUvuzovOvaz::SpinEdit() {
  TGridSpin* s = MakeEditor(this, FEditSpin);
  s->SetBorderStyle(bsNone);
  return s;
}
TGridCombo* TRavUvuzovOvaz::Combobox() { return MakeEditor(this, FEditCombo); }
TGridEditBtn* TRavUvuzovOvaz::EditBtn() { return MakeEditor(this, FEditBtn); }
TGridCheckBox* TRavUvuzovOvaz::EditCheck() { return MakeEditor(this, FEditCheck); }
TGridButton* TRavUvuzovOvaz::GridButton() { return MakeEditor(this, FGridButton); }

// The opening methods pass the real column. They call this at different points: before a spin edit
// or combo box is filled, so a handler can prepare it, but after an edit button has its text and
// length limit, so a handler can override both.
void TRavUvuzovOvaz::DoGetEditorProp(Integer ACol, Integer ARow) {
  if (OnGetEditorProp) OnGetEditorProp(this, ACol, ARow, nullptr);
}

// S is passed by reference, so a handler can replace the text; without a handler it comes back
// unchanged.
void TRavUvuzovOvaz::DoEllipsClick(Integer ACol, Integer ARow, String& S) {
  if (OnEllipsClick) OnEllipsClick(this, ACol, ARow, S);
}

// ACol is a real column. SetEditText is given the display column and SetCells the real one, so the
// two calls must not share an index.
void TRavUvuzovOvaz::StoreEditorValue(Integer ACol, Integer ARow, const String& Value) {
  SetEditText(RealToDisplayCol(ACol), ARow, Value);
  SetCells(ACol, ARow, Value);
}

// Opens the editor through the same key handling as F2 pressed by the user. Perform runs that
// handling before returning; without a window handle nothing happens.
void TRavUvuzovOvaz::ShowCellEdit() {
  if (HandleAllocated()) Perform(WM_KEYDOWN, VK_F2, 0);
}

namespace {

// The cell's text as the spin edit's value by its kind; an empty text stays empty where the
// edit allows an empty value (a date without one starts from now).
void SetSpinValue(TGridSpin* s, TEditorType Kind, const String& v) {
  if (Kind == edSpinEdit) {
    // A text that is no integer, such as "abc", opens as 0. So does a blank one, unless the edit
    // allows an empty value.
    Integer n = 0;
    s->SetSpinType(sptNormal);
    if (s->AllowEmptyValue() && Trim(v).empty())
      s->SetText(String());
    else
      s->SetValue(TryStrToInt(Trim(v), n) ? n : 0);
  } else if (Kind == edFloatSpinEdit) {
    // The parser sees num, the converted text, and not v itself; the blank test still looks at the
    // cell's own text.
    double f = 0;
    String num;
    NumericTextToFloatText(v, num);
    s->SetSpinType(sptFloat);
    if (s->AllowEmptyValue() && Trim(v).empty())
      s->SetText(String());
    else
      s->SetFloatValue(TryStrToFloat(num, f) ? f : 0);
  } else if (Kind == edTimeSpinEdit) {
    s->SetText(v);
    s->SetSpinType(sptTime);
    // The time is passed on as text and not parsed here. Where empty values are allowed, a cell
    // holding only spaces ends up with a truly empty text.
    if (Trim(v).empty() && s->AllowEmptyValue()) s->SetText(String());
  } else {
    // Reached for edDateSpinEdit, the one kind left of the four that OpenSpinEditor serves. A text
    // that is no date falls back to Now(), like a blank one.
    TDateTime d = 0;
    s->SetSpinType(sptDate);
    if (s->AllowEmptyValue() && Trim(v).empty())
      s->SetText(String());
    else
      s->SetDateValue(!Trim(v).empty() && TryStrToDate(Trim(v), d) ? d : Now());
  }
}

}  // namespace

// Leaves the last pixel column and row of the cell uncovered: a rectangle from (10, 20) to (110,
// 40) gives a control 99 wide and 19 high. FEditMode set here is what HideSpecialEditor later
// reads to tell that an editor was open.
void TRavUvuzovOvaz::PlaceSpecialEditor(TWinControl* Ctl, const TRect& Rect, TColor Color) {
  Ctl->SetBounds(Rect.Left, Rect.Top, Rect.Right - Rect.Left - 1, Rect.Bottom - Rect.Top - 1);
  Ctl->SetVisible(true);
  Ctl->SetEnabled(true);
  Ctl->SetColor(Color);
  FEditMode = true;
}

// Call it after the control is visible and enabled; if CanFocus says no, the focus stays where it
// is.
void TRavUvuzovOvaz::FocusSpecialEditor(TWinControl* Ctl) {
  if (Ctl->CanFocus()) Ctl->SetFocus();
}

// The character typed on the cell that opened the editor goes on to the editor.
void TRavUvuzovOvaz::SendStartChar(TWinControl* Ctl) {
  // Zero means that no character is waiting. The call has to follow the filling of the control, or
  // setting the text would overwrite what was typed.
  if (FStartEditChar && Ctl->HandleAllocated()) Ctl->Perform(WM_CHAR, WPARAM(FStartEditChar), 0);
}

// The spin edit of the number, date and time kinds; a spin button pressed on the cell steps it.
TWinControl* TRavUvuzovOvaz::OpenSpinEditor(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow,
                                           const String& Value) {
  TGridSpin* s = SpinEdit();
  s->ReCreate();
  PlaceSpecialEditor(s, Rect, Color);
  s->SetExcelStyleDecimalSeparator(FExcelStyleDecimalSeparator);
  // Comes before SetSpinValue so that a handler's choice of AllowEmptyValue already counts when
  // the value is filled in.
  DoGetEditorProp(RealCol, ARow);
  SetSpinValue(s, FEditControl, Value);
  FocusSpecialEditor(s);
  SendStartChar(s);
  // The step needs the cell's value in place, so it comes after filling. Both flags are then
  // cleared, or the next opening would step again.
  if (FSpinUpClick) s->UpClick();
  if (FSpinDnClick) s->DownClick();
  FSpinUpClick = FSpinDnClick = false;
  return s;
}

// The date and time kinds step their fields with the spin edit. The cell's text is shown as it
// is (an empty cell stays empty, no "today" appears), so closing the editor never changes what
// was not edited; a step starts from the text's value, or from now.
TWinControl* TRavUvuzovOvaz::OpenDateTimeEditor(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow,
                                               const String& Value) {
  TGridSpin* s = SpinEdit();
  s->ReCreate();
  PlaceSpecialEditor(s, Rect, Color);
  const bool time = FEditControl == edTimeEdit;
  s->SetSpinType(time ? sptTime : sptDate);
  DoGetEditorProp(RealCol, ARow);
  s->SetText(Value);
  FocusSpecialEditor(s);
  // Only the date kinds receive the typed character; for a time it is dropped when
  // ShowSpecialEditor clears FStartEditChar.
  if (!time) SendStartChar(s);
  return s;
}

TWinControl* TRavUvuzovOvaz::OpenComboEditor(const TRect& Rect, TColor Color, Integer RealCol, Integer ARow,
                                            const String& Value) {
  TGridCombo* cb = Combobox();
  // Runs first so that a handler can fill the item list before the cell's text is looked up in it.
  // The style is set afterwards and replaces one chosen by the handler.
  DoGetEditorProp(RealCol, ARow);
  cb->SetStyle(FEditControl == edComboList ? csDropDownList : csDropDown);
  cb->SetBounds(Rect.Left, Rect.Top, Rect.Right - Rect.Left - 1, Rect.Bottom - Rect.Top - 1);
  cb->SetEnabled(true);
  cb->SetDroppedDown(false);
  if (FEditControl == edComboList) {
    // A text that is no item leaves the list without a choice: nothing is picked, reported
    // or stored for the user.
    Integer i = cb->Items()->IndexOf(GridCells(BaseCell(RealCol, ARow).X, BaseCell(RealCol, ARow).Y));
    // FComboIdx is the fallback for a text not in the list. With three items, 2 selects the last
    // one, while 3 is out of range and leaves the index at -1.
    if (i < 0 && FComboIdx >= 0 && FComboIdx < cb->Items()->Count()) i = FComboIdx;
    cb->SetItemIndex(i);
  } else {
    cb->SetText(Value);
    if (FComboIdx >= 0 && cb->ItemIndex() < 0 && FComboIdx < cb->Items()->Count()) cb->SetItemIndex(FComboIdx);
  }
  cb->SetColor(Color);
  cb->SetMaxLength(FMaxComboLength);
  cb->SetVisible(true);
  FEditMode = true;
  if (FNavigation->AutoComboDropSize()) cb->SizeDropDownWidth();
  FocusSpecialEditor(cb);
  // Dropped only now, when the box is visible, filled and focused.
  if (FMouseActions->DirectComboDrop()) cb->SetDroppedDown(true);
  SendStartChar(cb);
  return cb;
}

// C is a display column and is converted once to rc for colours and events. FEditControl must
// already hold the editor kind, as it alone picks the branch.
void TRavUvuzovOvaz::ShowSpecialEditor(Integer C, Integer R) {
  FEditing = true;
  FSpecialEditor = true;
  FEditActive = true;
  TRect rect = CellRect(C, R);
  if (UseRightToLeftAlignment()) rect.Left += 1;
  const Integer w = rect.Right - rect.Left - 1, h = rect.Bottom - rect.Top - 1;
  const Integer rc = DisplayToRealCol(C);
  FEditCtrl = nullptr;
  const String v = GetEditText(C, R);
  FNoEditChange = false;
  // clNone marks a cell without a colour of its own, which then takes the grid's colour.
  const TColor color = Colors(rc, R) != clNone ? Colors(rc, R) : Color();
  switch (FEditControl) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: FEditCtrl = OpenSpinEditor(rect, color, rc, R, v); break;
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit: FEditCtrl = OpenDateTimeEditor(rect, color, rc, R, v); break;
    case edComboEdit:
    case edComboList: FEditCtrl = OpenComboEditor(rect, color, rc, R, v); break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn: {
      TGridEditBtn* e = EditBtn();
      e->ReCreate();
      PlaceSpecialEditor(e, rect, color);
      e->SetText(v);
      e->SetMaxLength(GetEditLimit());
      DoGetEditorProp(rc, R);
      FocusSpecialEditor(e);
      SendStartChar(e);
      FEditCtrl = e;
      break;
    }
    case edCheckBox: {
      TGridCheckBox* c = EditCheck();
      PlaceSpecialEditor(c, rect, color);
      c->SetCaption(v);
      c->SetState(cbUnchecked);
      FocusSpecialEditor(c);
      break;
    }
    case edButton: {
      TGridButton* b = GridButton();
      // One pixel larger than the cell's rectangle at the left and top: for (10, 20) to (110, 40),
      // w is 99 and h is 19, so the button starts at (9, 19) and measures 101 by 21.
      b->SetBounds(rect.Left - 1, rect.Top - 1, w + 2, h + 2);
      b->SetCaption(v);
      b->SetVisible(true);
      b->SetEnabled(true);
      FEditMode = true;
      FocusSpecialEditor(b);
      FEditCtrl = b;
      break;
    }
    default:
      // A kind with no control of its own (edDataCheckBox): the edit opens with nothing shown
      // and closes storing nothing.
      FEditMode = true;
      break;
  }
  // Cleared for every kind, including those that never passed it on, so that it cannot turn up in
  // the next editor.
  FStartEditChar = 0;
}

void TRavUvuzovOvaz::HideSpecialEditor(Integer C, Integer R) {
  if (FDestroying || !FSpecialEditor) return;
  // Cleared before anything else happens, so a nested call, for instance from a focus change while
  // closing, returns at once.
  FSpecialEditor = false;
  FBlockKill = true;
  const Integer rc = DisplayToRealCol(C);
  FStartEditChar = 0;
  const bool wasOpen = FEditMode;
  auto close = [&](TWinControl* ctl) {
    FEditMode = false;
    if (!ctl) return;
    // Asked before the control is disabled and hidden, since it can lose the focus by that. The
    // grid takes the focus back only if the editor had it.
    const bool hadFocus = ctl->Focused();
    ctl->SetEnabled(false);
    ctl->SetVisible(false);
    if (hadFocus && HandleAllocated() && CanFocus()) SetFocus();
  };
  // Runs on every way out, the early return included. FEditActive therefore still holds during the
  // DoEditingDone test at the end.
  TScopeExit unblock([this] {
    FBlockKill = false;
    FEditActive = false;
  });
  TWinControl* const shown = FEditCtrl;
  FEditCtrl = nullptr;
  // The cell may no longer exist when the editor closes. The control is then hidden and nothing is
  // stored.
  if (!InGrid(rc, R)) {
    close(shown);
    return;
  }
  switch (FEditControl) {
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit: {
      TGridSpin* s = FEditSpin;
      if (!s) break;
      // Tested before the number or date is read, so an allowed empty entry is stored as empty
      // text and not as a converted value.
      if (s->AllowEmptyValue() && Trim(s->Text()).empty())
        StoreEditorValue(rc, R, String());
      else if (FEditControl == edSpinEdit)
        StoreEditorValue(rc, R, IntToStr(s->Value()));
      else if (FEditControl == edFloatSpinEdit)
        StoreEditorValue(rc, R, s->Text());
      else if (FEditControl == edTimeSpinEdit)
        StoreEditorValue(rc, R, s->Text());
      else
        StoreEditorValue(rc, R, DateToStr(s->DateValue()));
      close(s);
      break;
    }
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit:
      if (FEditSpin && wasOpen) StoreEditorValue(rc, R, FEditSpin->Text());
      close(FEditSpin);
      break;
    case edComboEdit:
    case edComboList:
      if (FEditCombo && wasOpen) StoreEditorValue(rc, R, FEditCombo->StoreText());
      close(FEditCombo);
      break;
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
      if (FEditBtn && wasOpen) StoreEditorValue(rc, R, FEditBtn->Text());
      close(FEditBtn);
      break;
    case edCheckBox: close(FEditCheck); break;
    case edButton: close(FGridButton); break;
    default: FEditMode = false; break;
  }
  if (FEditControl != edNormal && FEditActive) DoEditingDone(rc, R);
}

// The cached cell content is put back before the editor is hidden. With TakeFocus false the focus
// is left alone.
void TRavUvuzovOvaz::EditorCancel(bool TakeFocus) {
  FEditing = false;
  RestoreCachedCell();
  HideInplaceEdit();
  if (TakeFocus && HandleAllocated() && CanFocus()) SetFocus();
}

// Writes first and validates afterwards. On false the text is already in the cell, and EditorWalk
// keeps the editor open.
bool TRavUvuzovOvaz::EditorStore(const String& Text) {
  SetCurrentCell(Text);
  return ValidateCell(Text);
}

// Key is 0 on every return, which marks it as handled for the calling control. DoneInplaceEdit
// gets the key before it is cleared.
void TRavUvuzovOvaz::EditorLeave(Word& Key, TShiftState Shift, bool TabsOnly) {
  if (Key == VK_TAB) {
    if (Options().Contains(goTabs)) {
      HideInplaceEdit();
      if (HandleAllocated() && CanFocus()) SetFocus();
      TabAdvance(Shift.Contains(ssShift));
    } else if (!TabsOnly && EditorWantsTab() && HandleAllocated()) {
      // Posted, not sent, so the grid sees the Tab only after the current key message is finished.
      PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
    }
    Key = 0;
    return;
  }
  if (Key == VK_RETURN && FNavigation->AdvanceOnEnter()) {
    HideInplaceEdit();
    if (HandleAllocated() && CanFocus()) SetFocus();
    Key = 0;
    if (!FNoAutoAdvance) AutoAdvanceCell(Col(), Row(), false, false, true, true, false);
    // Suppresses a single advance: the flag is spent here whether or not it was set.
    FNoAutoAdvance = false;
    return;
  }
  DoneInplaceEdit(Key, Shift);
  Key = 0;
}

void TRavUvuzovOvaz::EditorWalk(bool Forward, const String& Text) {
  const Integer col = Col(), row = Row();
  // A merged cell is stepped over as a whole: from column 2 with a span of 1, next is 2 + 1 + 1 =
  // 4. A negative span counts as 0.
  const Integer span = Forward ? std::max(CellSpan(DisplayToRealCol(col), row).X, 0) : 0;
  const Integer next = Forward ? col + span + 1 : col - 1;
  const bool inRange = Forward ? col < ColCount() - FFixedRightCols - 1 : col > FixedCols();
  if (inRange && IsControlCell(next, row)) {
    if (EditorStore(Text)) {
      HideInplaceEdit();
      if (HandleAllocated() && CanFocus()) SetFocus();
      SetCol(next);
    }
    return;
  }
  if (!EditorStore(Text)) return;
  HideInplaceEdit();
  if (HandleAllocated() && CanFocus()) SetFocus();
  const TAdvanceDirection dir = FNavigation->AdvanceDirection();
  // AutoAdvanceCell should move sideways here whatever direction is configured, so the setting is
  // switched for this call and restored by the guard, even after an exception.
  FNavigation->SetAdvanceDirection(adLeftRight);
  TScopeExit restore([&] { FNavigation->SetAdvanceDirection(dir); });
  AutoAdvanceCell(col, row, FNavigation->CursorWalkAlwaysEdit(), false, Forward, true, true);
}
