// The date-time picker: TDateTimePicker (a date or a time of day shown in the fields of its
// Format, edited field by field with the digits and the arrow keys, with an optional check box
// and, for dates, a drop-down month calendar) and TMonthCalendar (the Gregorian month calendar
// it drops down, usable by itself).
//
// Every value the picker takes is brought within MinDate..MaxDate exactly (either bound 0: no
// limit). A field step never raises: changing the month or the year of 31 January or 29
// February lands on the last day the new month has. Under right-to-left the check box and the
// button change sides and Left and Right walk the fields the way they are shown.
#pragma once

#include <vector>

#include "platform/ui/controls/Controls.h"

TESSOR_ENUM(TDateTimeKind, dtkDate, dtkTime)
TESSOR_ENUM(TDTDateMode, dmComboBox, dmUpDown)

class TMonthCalendar : public TCustomControl {
  TESSOR_CLASS(TMonthCalendar, TCustomControl)
 public:
  explicit TMonthCalendar(TComponent* AOwner);
  TDateTime Date() const { return FDate; }
  void SetDate(TDateTime Value);
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);
  // The first day of the month shown.
  TDateTime MonthShown() const { return FMonth; }
  void ShowMonth(Integer Year, Integer Month);
  // The day cell at a client point, 0 for none.
  TDateTime DayAt(Integer X, Integer Y);
  // The rectangle of a day of the month shown (empty when it is not shown).
  TRect DayRect(TDateTime Day);
  // A column of week numbers at the leading edge (week 1 is the Saturday-to-Friday week that
  // holds 1 January), a line with today's date under the days (a click on it chooses today), and
  // a frame round today's day and before that line.
  bool WeekNumbers() const { return FWeekNumbers; }
  void SetWeekNumbers(bool Value);
  bool ShowToday() const { return FShowToday; }
  void SetShowToday(bool Value);
  bool ShowTodayCircle() const { return FShowTodayCircle; }
  void SetShowTodayCircle(bool Value);
  // The smallest client size that shows everything asked for.
  TSize MinimumSize() const;
  // The line with today's date (empty without ShowToday), and the week number of a shown row.
  TRect TodayRect();
  Integer WeekNumberOfRow(Integer Row) const;
  // A day was chosen (click or Enter); Esc asks to close without one.
  TNotifyEvent OnSelect;
  TNotifyEvent OnCancel;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WMGetDlgCode(TMessage& Message) override;

 private:
  TDateTime Clamp(TDateTime Value) const;
  TRect TitleRect();
  Integer CellWidth();
  Integer CellHeight();
  // The left edge of day column Col (0..6 as shown), past the week numbers on the left.
  Integer ColumnLeft(Integer Col);
  Integer FirstColumn() const;
  TDateTime FDate = 0, FMinDate = 0, FMaxDate = 0, FMonth = 0;
  bool FWeekNumbers = false, FShowToday = true, FShowTodayCircle = true;
};

class TDateTimePicker : public TCustomControl {
  TESSOR_CLASS(TDateTimePicker, TCustomControl)
 public:
  explicit TDateTimePicker(TComponent* AOwner);
  ~TDateTimePicker() override;
  TDateTimeKind Kind() const { return FKind; }
  void SetKind(TDateTimeKind Value);
  TDTDateMode DateMode() const { return FDateMode; }
  void SetDateMode(TDTDateMode Value);
  TDateTime DateTime() const { return FDateTime; }
  // Brought within MinDate..MaxDate; OnChange does not fire for a value set by the program.
  virtual void SetDateTime(TDateTime Value);
  TDateTime Date() const;
  void SetDate(TDateTime Value);
  TDateTime Time() const;
  void SetTime(TDateTime Value);
  // The field layout ("yyyy/MM/dd", "HH:mm:ss" ...); empty: the locale's short date or long
  // time format.
  String Format() const { return FFormat; }
  void SetFormat(const String& Value);
  TDateTime MinDate() const { return FMinDate; }
  void SetMinDate(TDateTime Value);
  TDateTime MaxDate() const { return FMaxDate; }
  void SetMaxDate(TDateTime Value);
  // bsSingle: a sunken edge round the control; bsNone: none (a picker inside another).
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  virtual void SetBorderStyle(TBorderStyle Value);
  bool ShowCheckbox() const { return FShowCheckbox; }
  void SetShowCheckbox(bool Value);
  bool Checked() const { return FChecked; }
  virtual void SetChecked(bool Value);
  bool DroppedDown() const { return FCalendar != nullptr && FCalendar->Visible(); }
  void SetDroppedDown(bool Value);
  TMonthCalendar* Calendar() const { return FCalendar; }

  // The text as shown, and the field the caret is in (0-based over the format's fields).
  String DisplayText() const;
  Integer FieldIndex() const { return FField; }
  void SetFieldIndex(Integer Value);
  Integer FieldCount() const;
  // The kind of the field at the caret: 'y', 'M', 'd', 'h', 'n' or 's'.
  Char FieldKind() const;
  // The width the drop-down button (or the up-down pair) takes at the trailing end.
  Integer ButtonWidth() const;
  // Takes the digits typed into the field at the caret so far, as leaving the field does.
  void CommitTyped();

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

 protected:
  // The user changed the value or the check box: OnChange.
  virtual void Change();
  virtual void DropDown();
  virtual void CloseUp();
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoExit() override;
  void WMGetDlgCode(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  // Steps the field at the caret by Delta (wrapping inside the field) as the user does.
  void StepField(Integer Delta);
  // Draws the drop-down button of a date in R (the trailing end of the client area); a
  // descendant with a look of its own draws it instead.
  virtual void PaintButton(TCanvas* Canvas, const TRect& R);
  TRect ButtonRect();

 private:
  struct TField {
    Char Kind = 0;      // 'y', 'M', 'd', 'h', 'n', 's'; 0 for a literal
    Integer Width = 0;  // digits shown (yy: 2, yyyy: 4, d: 1 ...)
    String Literal;
  };
  void ParseFormat();
  String FieldText(const TField& F) const;
  Integer FieldValue(Char Kind) const;
  // Sets a field of the value, the day kept within the month; true when the value changed.
  bool PutField(Char Kind, Integer Value);
  void UserSet(TDateTime Value);
  std::vector<Integer> FieldOrder() const;
  TRect FieldsRect();
  TRect CheckRect();
  TDateTime Clamp(TDateTime Value) const;
  void CalendarSelected();
  TDateTimeKind FKind = dtkDate;
  TDTDateMode FDateMode = dmComboBox;
  TDateTime FDateTime = 0;
  String FFormat;
  TDateTime FMinDate = 0, FMaxDate = 0;
  TBorderStyle FBorderStyle = bsSingle;
  bool FShowCheckbox = false;
  bool FChecked = true;
  std::vector<TField> FFields;
  Integer FField = 0;  // index into the fields that are not literals
  String FTyped;       // digits typed into the current field so far
  TMonthCalendar* FCalendar = nullptr;
};

void RegisterDateTimePickerClasses();
