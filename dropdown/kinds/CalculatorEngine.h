// TCalculatorEngine: the pocket calculator behind the calculator drop-down. It works by
// immediate execution on long double values: a pending operator and a stored value meet the
// displayed number when the next operator, "=" or Enter comes. The displayed number is the
// edit's own typed value (TTypedValue), so typing and the key panel edit the same text. It
// also has a memory register, percent, square root and reciprocal. Anything it cannot read
// shows "Error" instead of raising. The key tags are those of the calculator key set
// (dropdown/CalculatorKeys.h).
#pragma once

#include "dropdown/edit/TypedValueEditing.h"

class TCalculatorEngine {
 public:
  explicit TCalculatorEngine(TTypedValue& Display) : FDisplay(Display) {}

  // A key of the panel, by its tag.
  void ButtonTag(Integer Tag);
  // A character typed while the popup is open, after the edit has had it. Close is set when
  // the popup is to close, Cancelled when that close restores the old value.
  void PopupKey(Char Key, bool AltDown, bool& Close, bool& Cancelled);
  // The edit's own key press, before the edit's character filter and before the character goes in.
  // PopupVisible: whether the popup is open now.
  void EditKeyPress(Char& Key, bool PopupVisible);
  // Backspace in the popup: the last character goes ("0" when nothing or "Error" is left).
  void PopupBackspace();
  // After Delete in the edit: an empty or "Error" text becomes "0".
  void AfterDelete();
  // Each opening starts a new number but keeps the operator, the stored value and the memory.
  void StartNumber();

  void Add();
  void Subtract();
  void Multiply();
  void Divide();
  void Equals();
  void Percent();

  // The displayed value; 0 when it cannot be read.
  Extended Value();
  void SetValue(Extended X);

  Extended Memory() const { return FMVal; }
  Extended Stored() const { return FPrevval; }
  Integer PendingOperator() const { return FPrevop; }

 private:
  // Reads the display (thousand separators removed, Persian digits as digits). False, with
  // "Error" shown, when it is no number.
  bool ReadDisplay(Extended& X);
  void ShowText(const String& Text) { FDisplay.SetText(Text); }
  void Show(Extended X);
  void ShowError() { ShowText(u"Error"); }
  bool TextIsEmptyOrError() const;
  // False when the display could not be read (the operation changed nothing).
  bool ApplyPendingOperation();
  void Clear(bool NewNumber);
  bool MaxLengthReached() const;

  TTypedValue& FDisplay;
  Integer FDecim = 0;
  bool FNewval = false;
  Extended FPrevval = 0;
  Integer FPrevop = -1;
  bool FCalcClosed = true;
  Extended FMVal = 0;
};
