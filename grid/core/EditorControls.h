// The controls the grid places over a cell for the special editor kinds: TGridSpin (a spin edit
// for integers, decimal numbers, dates and times), TGridCombo (an editable or pick-only combo
// box), TGridEditBtn (an edit with an ellipsis button), TGridCheckBox and TGridButton. Each is
// bound to its grid: Enter, Tab and the arrow keys that leave the cell store the text and have
// the grid validate it (a refused value keeps the control open on the value the validation
// left), Esc puts the cell's text back, and the other keys that end the edit go to the grid.
#pragma once

#include "grid/core/CellModel.h"
#include "platform/ui/ButtonControls.h"
#include "platform/ui/ListControls.h"
#include "platform/ui/SpinControls.h"
#include "platform/ui/StandardControls.h"

class TRavUvuzovOvaz;

TESSOR_ENUM(TVadSpinType, sptNormal, sptFloat, sptDate, sptTime)

class TGridSpin : public TSpinEdit {
  TESSOR_CLASS(TGridSpin, TSpinEdit)
 public:
  explicit TGridSpin(TComponent* AOwner);
  TVadSpinType SpinType() const { return FSpinType; }
  // Re-applies the value so the text takes the type's form.
  void SetSpinType(TVadSpinType Value);
  // Unreadable text reads MinFloatValue; equal bounds mean no limits.
  double FloatValue() const;
  void SetFloatValue(double Value);
  double MinFloatValue() const { return FMinFloatValue; }
  void SetMinFloatValue(double Value) { FMinFloatValue = Value; }
  double MaxFloatValue() const { return FMaxFloatValue; }
  void SetMaxFloatValue(double Value) { FMaxFloatValue = Value; }
  double IncrementFloat() const { return FIncrementFloat; }
  void SetIncrementFloat(double Value) { FIncrementFloat = Value; }
  double IncrementFloatPage() const { return FIncrementFloatPage; }
  void SetIncrementFloatPage(double Value) { FIncrementFloatPage = Value; }
  Integer Precision() const { return FPrecision; }
  void SetPrecision(Integer Value);
  // Empty or "0" text reads today; unreadable text reads MinDateValue.
  TDateTime DateValue() const;
  void SetDateValue(TDateTime Value);
  TDateTime TimeValue() const;
  void SetTimeValue(TDateTime Value);
  TDateTime MinDateValue() const { return FMinDateValue; }
  void SetMinDateValue(TDateTime Value) { FMinDateValue = Value; }
  TDateTime MaxDateValue() const { return FMaxDateValue; }
  void SetMaxDateValue(TDateTime Value) { FMaxDateValue = Value; }
  bool ShowSeconds() const { return FShowSeconds; }
  void SetShowSeconds(bool Value) { FShowSeconds = Value; }
  Integer IncrementHours() const { return FIncrementHours; }
  void SetIncrementHours(Integer Value) { FIncrementHours = Value; }
  Integer IncrementMinutes() const { return FIncrementMinutes; }
  void SetIncrementMinutes(Integer Value) { FIncrementMinutes = Value; }
  Integer IncrementSeconds() const { return FIncrementSeconds; }
  void SetIncrementSeconds(Integer Value) { FIncrementSeconds = Value; }
  bool AllowEmptyValue() const { return FAllowEmptyValue; }
  void SetAllowEmptyValue(bool Value) { FAllowEmptyValue = Value; }
  bool ExcelStyleDecimalSeparator() const { return FExcelStyleDecimalSeparator; }
  void SetExcelStyleDecimalSeparator(bool Value) { FExcelStyleDecimalSeparator = Value; }
  // One step by type: the integer Increment, the float (page) increment, the date field under
  // the caret, or the time field under the caret (wrapping round midnight).
  virtual void StepUp(bool Page);
  virtual void StepDown(bool Page);
  virtual bool AcceptsChar(Char Key);
  void UpClick() override;
  void DownClick() override;
  void ReCreate() { RecreateWnd(); }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  bool IsValidChar(Char Key) override { return AcceptsChar(Key); }
  void CMExit(TMessage& Message) override;
  void DoExit() override;
  void Change() override;
  void WMGetDlgCode(TMessage& Message) override;

 private:
  TRavUvuzovOvaz* Grid() const;
  void Step(bool Up, bool Page);
  void FireSpinClick(bool Up);
  TVadSpinType FSpinType = sptNormal;
  double FMinFloatValue = 0, FMaxFloatValue = 100, FIncrementFloat = 0.1, FIncrementFloatPage = 1;
  Integer FPrecision = 0;
  TDateTime FMinDateValue = 0, FMaxDateValue = 0;
  bool FShowSeconds = true;
  Integer FIncrementHours = 1, FIncrementMinutes = 1, FIncrementSeconds = 1;
  bool FAllowEmptyValue = false;
  bool FExcelStyleDecimalSeparator = false;
};

class TGridCombo : public TComboBox {
  TESSOR_CLASS(TGridCombo, TComboBox)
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
  void FireComboChange();
  bool FWorkMode = true;
  bool FItemChange = false;
  Integer FItemIdx = -1;
  Integer FLastIndex = -1;
};

class TGridEditBtn : public TEdit {
  TESSOR_CLASS(TGridEditBtn, TEdit)
 public:
  explicit TGridEditBtn(TComponent* AOwner);
  TButton* Button() const { return FButton; }
  // The button: the text goes through the grid's OnEllipsClick and comes back selected.
  void EllipsButtonClick();
  bool StopEditAfterClick() const { return FStopEditAfterClick; }
  void SetStopEditAfterClick(bool Value) { FStopEditAfterClick = Value; }
  void ReCreate() { RecreateWnd(); }
  // Completes the typed text from the grid's lookup list, the completed part selected.
  void LookupComplete();

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void DoExit() override;
  void Change() override;
  void Dispatch(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;

 private:
  TRavUvuzovOvaz* Grid() const;
  void PlaceButton();
  TButton* FButton = nullptr;
  bool FStopEditAfterClick = false;
  bool FWorkMode = true;
  Integer FSelKeyDown = 0, FLenKeyDown = 0;
};

class TGridCheckBox : public TCheckBox {
  TESSOR_CLASS(TGridCheckBox, TCheckBox)
 public:
  explicit TGridCheckBox(TComponent* AOwner);

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoExit() override;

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

 private:
  TRavUvuzovOvaz* Grid() const;
  void HideToGrid();
};

void RegisterGridEditorControls();
