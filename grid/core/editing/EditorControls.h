// The controls the grid places over a cell for the special editor kinds: TGridSpin (a spin edit
// for integers, decimal numbers, dates and times), TGridCombo (an editable or pick-only combo
// box), TGridEditBtn (an edit with an ellipsis button), TGridCheckBox and TGridButton. Each is
// bound to its grid: Enter, Tab and the arrow keys that leave the cell store the text and have
// the grid validate it (a refused value keeps the control open on the value the validation
// left), Esc puts the cell's text back, and the other keys that end the edit go to the grid.
#pragma once

#include "grid/core/cells/CellModel.h"
#include "grid/core/editing/ButtonEdit.h"
#include "grid/core/editing/LabelledCombo.h"
#include "grid/core/editing/SpinEdit.h"
#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/StandardControls.h"

class TRavUvuzovOvaz;

class TGridSpin : public TVadSpinEdit {
  TESSOR_CLASS(TGridSpin, TVadSpinEdit)
 public:
  explicit TGridSpin(TComponent* AOwner);
  // A button step also reports to the grid (OnSpinClick and its float, date and time kinds).
  void UpButtonClick(TObject* Sender) override;
  void DownButtonClick(TObject* Sender) override;
  void UpClick() { UpButtonClick(this); }
  void DownClick() { DownButtonClick(this); }
  void ReCreate() { RecreateWnd(); }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void CMExit(TMessage& Message) override;
  void DoExit() override;
  void Change() override;
  void WMGetDlgCode(TMessage& Message) override;

 private:
  TRavUvuzovOvaz* Grid() const;
  // Shown, enabled and the grid's open edit (always, without a grid).
  bool EditorOpen() const;
  void FireSpinClick(bool Up);
  // Page keys, Home and End of the integer and float types: a page step only within the
  // range, Home the maximum, End the minimum. False for the other types.
  bool RangeKey(Word Key);
};

class TGridCombo : public TVadComboBox {
  TESSOR_CLASS(TGridCombo, TVadComboBox)
 public:
  explicit TGridCombo(TComponent* AOwner);
  // The lookup completion of the typed text from the combo's items, else the grid's lookup
  // list; run after each key is released.
  void DoChange();
  // Sizes the list to its widest item.
  void SizeDropDownWidth();
  Integer ItemIdx() const { return FItemIdx; }
  // The value the combo stands for: its text, or for a pick-only list with nothing picked the
  // cell's own text (a list that offers no match never empties the cell).
  String StoreText() const;
  TNotifyEvent OnReturnKey;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void DoEnter() override;
  void DoExit() override;
  void Change() override;
  void WMGetDlgCode(TMessage& Message) override;
  // The wheel steps through the items (down: the next one), reporting the change.
  void WndProc(TMessage& Message) override;

 private:
  TRavUvuzovOvaz* Grid() const;
  void ShowCellText();
  void ShowRefused(Word Key);
  void FireComboChange();
  bool FWorkMode = true;
  bool FItemChange = false;
  Integer FItemIdx = -1;
  Integer FLastIndex = -1;
};

class TGridEditBtn : public TVadEditBtn {
  TESSOR_CLASS(TGridEditBtn, TVadEditBtn)
 public:
  explicit TGridEditBtn(TComponent* AOwner);
  // The button and F4: the text goes through the grid's OnEllipsClick and comes back selected.
  void EllipsButtonClick();
  void DoButtonClick(TObject* Sender) override;
  bool StopEditAfterClick() const { return FStopEditAfterClick; }
  void SetStopEditAfterClick(bool Value) { FStopEditAfterClick = Value; }
  void ReCreate() { RecreateWnd(); }
  // Completes the typed text from the grid's lookup list, the completed part selected.
  void LookupComplete();
  // Pastes the clipboard's text as the grid's clipboard events allow it (one closing line break
  // dropped), the cell following the editor's text.
  void PasteChecked();

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void DoExit() override;
  void Change() override;
  void DblClick() override;
  void Dispatch(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;

 private:
  TRavUvuzovOvaz* Grid() const;
  bool FStopEditAfterClick = false;
  bool FWorkMode = true;
  Integer FSelKeyDown = 0, FLenKeyDown = 0;
};

class TGridUnitEditBtn : public TVadUnitEditBtn {
  TESSOR_CLASS(TGridUnitEditBtn, TVadUnitEditBtn)
 public:
  explicit TGridUnitEditBtn(TComponent* AOwner);
  // The button: the value with its unit goes through the grid's OnEllipsClick.
  void DoButtonClick(TObject* Sender) override;
  void ReCreate() { RecreateWnd(); }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void DoExit() override;
  void WMGetDlgCode(TMessage& Message) override;

 private:
  TRavUvuzovOvaz* Grid() const;
};

class TGridCheckBox : public TCheckBox {
  TESSOR_CLASS(TGridCheckBox, TCheckBox)
 public:
  explicit TGridCheckBox(TComponent* AOwner);

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoExit() override;
  void WMGetDlgCode(TMessage& Message) override;

 private:
  TRavUvuzovOvaz* Grid() const;
};

class TGridButton : public TButton {
  TESSOR_CLASS(TGridButton, TButton)
 public:
  explicit TGridButton(TComponent* AOwner);
  // The caption goes through the grid's OnEllipsClick and is stored into the cell.
  void Pressed();

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoExit() override;
  void WMGetDlgCode(TMessage& Message) override;
  void CMWantSpecialKey(TMessage& Message) override;

 private:
  TRavUvuzovOvaz* Grid() const;
  void HideToGrid();
};

// After an editor over a cell let a key end the edit: with Navigation's AdvanceOnEnter and
// AdvanceAutoEdit both on, the editor opens again on the cell the key moved to.
void ReopenEditorAfterLeave(TRavUvuzovOvaz* Grid);

// The common controls' version as (major << 16) | minor; the platform's controls answer as those
// of a modern system (6.0), so the date and time editors open.
Integer CommonControlsVersion();

// The stand-alone editor controls, for form descriptions.
void RegisterGridEditorControls();
void UnRegisterGridEditorControls();
