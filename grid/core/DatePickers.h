// The date pickers of the grid's editors: TVadDateTimePicker (the platform picker with a border
// colour and flat button colours), TCustomDateTimePicker (with AutoTab: a typed digit that
// completes a field moves on to the next one, through the registered "DTPShiftFocus" message)
// and TGridDatePicker (bound to its grid: Enter stores and validates, Esc puts the cell's text
// back).
//
// A date editor opened on an empty cell shows a date but stands for no value until the user
// picks or types one: leaving it untouched stores nothing.
#pragma once

#include "grid/core/SpinEdit.h"
#include "platform/ui/DateTimePicker.h"

class TRavUvuzovOvaz;

class TVadDateTimePicker : public TDateTimePicker {
  TESSOR_CLASS(TVadDateTimePicker, TDateTimePicker)
 public:
  explicit TVadDateTimePicker(TComponent* AOwner);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TColor ButtonColor() const { return FButtonColor; }
  void SetButtonColor(TColor Value);
  TColor ButtonTextColor() const { return FButtonTextColor; }
  void SetButtonTextColor(TColor Value);
  String Version() const { return u"1.0.0.0"; }

 protected:
  void Paint() override;

 private:
  TColor FBorderColor = clNoColor, FButtonColor = clNoColor, FButtonTextColor = clNoColor;
};

class TCustomDateTimePicker : public TVadDateTimePicker {
  TESSOR_CLASS(TCustomDateTimePicker, TVadDateTimePicker)
 public:
  explicit TCustomDateTimePicker(TComponent* AOwner);
  bool AutoTab() const { return FAutoTab; }
  void SetAutoTab(bool Value) { FAutoTab = Value; }

 protected:
  void KeyPress(Char& Key) override;
  void Dispatch(TMessage& Message) override;
  // After a typed digit: a changed field that is not the format's last moves the caret to the
  // next field (the next in the format's order, whichever way the fields are shown).
  virtual void ShiftFocus();

 private:
  bool FAutoTab = false;
  Integer Fy = 0, Fm = 0, Fd = 0, Fh = 0, Fn = 0, Fs = 0;
};

class TGridDatePicker : public TCustomDateTimePicker {
  TESSOR_CLASS(TGridDatePicker, TCustomDateTimePicker)
 public:
  explicit TGridDatePicker(TComponent* AOwner);
  // Shows the cell's text: a date (or time) it holds, else today with no value taken yet.
  void LoadCellText(const String& Text);
  // The value to store: empty while the user has chosen nothing on an empty or unreadable cell.
  String CellText() const;
  bool HasValue() const { return FHasValue; }
  bool OldDropped() const { return FOldDropped; }

 protected:
  void Change() override;
  void DropDown() override;
  void CloseUp() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void DoExit() override;
  void WMGetDlgCode(TMessage& Message) override;

 private:
  TRavUvuzovOvaz* Grid() const;
  bool FHasValue = false;
  bool FOldDropped = false;
};

// The identifier of the registered "DTPShiftFocus" message.
UINT DTPShiftFocusMessage();
