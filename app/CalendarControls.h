// The solar calendar controls: ZVSunCalendar (a panel with a month grid, the month and the year,
// a month stepper and today's date), TZVCalendar (the panel as placed on a form), TZVStringGrid
// (its month grid), TZVColor2DOpenArray (the grid's cell colours) and TZVCalendarEdit (an edit
// for a solar date with a button that drops a calendar down).
//
// Years have four digits (FSal holds the whole year); stepping the month stops at the first
// and the last year the calendar arithmetic accepts. A day clicked in the grid raises the
// panel's OnClick, a double click its OnDblClick (and then, with ExitOnSelect, hides it). With
// SetOffDay a double click on a day of the shown month (not a Friday) adds it to the off days or
// takes it away; the list lives in OffDays.Txt in the program's data folder, read when
// SetOffDay is switched on and written (whole, replacing the old file) at each change.
#pragma once

#include <memory>
#include <vector>

#include "app/SolarCalendar.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/lists/Grids.h"
#include "platform/ui/common/SpinControls.h"

class TCustomForm;
class TDBEdit;
class TEdit;
class TForm;
class TLabel;
class TSpeedButton;
class TUpDown;
class ZVSunCalendar;

// A table of colours by column and row; reading outside it gives 2147483647.
class TZVColor2DOpenArray : public TControl {
  TESSOR_CLASS(TZVColor2DOpenArray, TControl)
 public:
  explicit TZVColor2DOpenArray(TComponent* AOwner);
  Integer ColCount() const { return FColCount; }
  void SetColCount(Integer Value);
  Integer RowCount() const { return FRowCount; }
  void SetRowCount(Integer Value);
  void SetSize(Integer ACols, Integer ARows);
  TColor GetItem(Integer ACol, Integer ARow) const;
  void SetItem(Integer ACol, Integer ARow, TColor Value);

 private:
  std::vector<std::vector<TColor>> FArray;  // [column][row]
  Integer FColCount = 0;
  Integer FRowCount = 0;
};

// The month grid: a caption row of weekdays (Saturday first) and six rows of days.
class TZVStringGrid : public TStringGrid {
  TESSOR_CLASS(TZVStringGrid, TStringGrid)
 public:
  explicit TZVStringGrid(TComponent* AOwner);
  ~TZVStringGrid() override;
  ZVSunCalendar* FCal = nullptr;
  // The day number of cell (column, row 1..6) at column * 6 + row - 1.
  Byte FCellDates[42] = {};
  std::unique_ptr<TZVColor2DOpenArray> FCellColors;
  bool SetOffDay = false;

 protected:
  void DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Click() override;
  void DblClick() override;

 private:
  Integer FPressedRow = -1;  // the row under the last press
};

class ZVSunCalendar : public TCustomPanel, public ZVSunCalendarArithmetic {
  TESSOR_CLASS(ZVSunCalendar, TCustomPanel)
 public:
  explicit ZVSunCalendar(TComponent* AOwner);
  ~ZVSunCalendar() override;

  const String& InitialDate() const { return FInitialDate; }
  void SetInitialDate(const String& Value);
  TColor OffDayColor() const { return FOffDayColor; }
  void SetOffDayColor(TColor Value);
  TColor DisableColor() const { return FDisableColor; }
  void SetDisableColor(TColor Value);
  TColor EnableColor() const { return FEnableColor; }
  void SetEnableColor(TColor Value);
  TColor FocusedCellColor() const { return FFocusedCellColor; }
  void SetFocusedCellColor(TColor Value);
  bool SetOffDayFlag() const { return FSetOffDay; }
  // On: the off days are read from OffDaysFileName, and a double click toggles a day.
  void SetSetOffDay(bool Value);
  // Adds the date (a day of the grid) to the off days, or takes it away; the file follows.
  void ToggleOffDay(const String& Date);
  // The off-day file; the program's data folder unless set (tests point it elsewhere).
  String OffDaysFileName() const;
  void SetOffDaysFileName(const String& Value) { FOffDaysFileName = Value; }
  void LoadOffDays();
  // Replaces the file whole (a failed write leaves the old one).
  void SaveOffDays();
  bool ExitOnSelect() const { return FExitOnSelect; }
  void SetExitOnSelect(bool Value) { FExitOnSelect = Value; }

  // Today's date (yyyy/mm/dd); writing an accepted date makes it today and selects it.
  const String& Today() const { return FToday; }
  void SetToday(const String& Value);
  // The selected date; writing an accepted date selects it.
  const String& DayOnGrid() const { return FD; }
  void SetDay(const String& Value);
  // Takes the platform's date again as today (the clock calls it on every tick).
  void InitToday();

  Integer ShownMonth() const { return FMah; }
  Integer ShownYear() const { return FSal; }
  Integer SelectedDay() const { return FDay; }
  TZVStringGrid* StringGrid() const { return FStringGrid; }
  TUpDown* UpDown() const { return FUpDown; }
  // The month stepper's change to position P (0 and 13 step into the neighbouring year).
  void MonthStep(Integer P);
  // A click on the grid cell (ACol, ARow), as the grid reports it.
  void GridClick(Integer ACol, Integer ARow);
  // A double click on the cell with SetOffDay on: a day of the shown month other than a Friday
  // is toggled in the off days.
  void GridDblClick(Integer ACol, Integer ARow);
  void GoToday();

 protected:
  void ShowDateError(const String& Msg) override;

 private:
  friend class TZVStringGrid;
  void DrawMonth();
  void SelectDate(Integer Year, Integer Month, Integer Day);
  void TodayLabelClick(TObject* Sender);
  void UpDownChanging(TObject* Sender, bool& AllowChange, SmallInt NewValue, TUpDownDirection Direction);

  Integer FMah = 1;
  Integer FSal = 1400;
  Integer FDay = 1;
  bool DrawGridForcesExit = false;
  String FToday;
  String FD;
  TPanel* FMonthLabel = nullptr;
  TLabel* FYearLabel = nullptr;
  TLabel* FTodayLabel = nullptr;
  TLabel* FStaticLabel = nullptr;
  TZVStringGrid* FStringGrid = nullptr;
  TUpDown* FUpDown = nullptr;
  TColor FOffDayColor = TColor(13882869);
  TColor FDisableColor = TColor(14671063);
  TColor FEnableColor = TColor(14479849);
  TColor FFocusedCellColor = TColor(16711680);
  bool FExitOnSelect = true;
  bool FSetOffDay = false;
  bool FOffDaysChanged = false;  // changed since the file was last written
  String FOffDaysFileName;
  String FInitialDate;
};

class TZVCalendar : public ZVSunCalendar {
  TESSOR_CLASS(TZVCalendar, ZVSunCalendar)
 public:
  explicit TZVCalendar(TComponent* AOwner) : ZVSunCalendar(AOwner) {}
};

// An edit for a solar date with a button that drops a calendar down (also F4 or Alt+Down in the
// edit); a click on a day there takes it, a double click takes it and closes the calendar. Date
// and Text are the edit's text, at most 10 characters.
class TZVCalendarEdit : public TCustomPanel {
  TESSOR_CLASS(TZVCalendarEdit, TCustomPanel)
 public:
  explicit TZVCalendarEdit(TComponent* AOwner);
  ~TZVCalendarEdit() override;

  String Date() const;
  void SetDate(const String& Value);
  // Checks the text as a date and normalises it (the refused date's message is shown).
  bool CorrectDate();
  // The check of a typed date, run when the edit is left and on Enter: an accepted date is
  // written in its normal form ("91/1/5" becomes 1391/01/05); a refused one shows the
  // calendar's message and the last accepted date comes back, so a wrong date is never kept.
  // An empty text is left as it is. True when the text was accepted.
  bool CheckTypedDate();
  TEdit* Edit() const { return txtDate; }

  // A data-aware edit linked to the date: its changes show in the date, and a date typed or
  // picked is written into its field (the data set goes into editing; a refusal is passed
  // over). Hidden while DBEditHide is set.
  TDBEdit* DBEdit() const { return FDBEdit; }
  void SetDBEdit(TDBEdit* Value);
  bool DBEditHide() const { return FDBEditHide; }
  void SetDBEditHide(bool Value);

  // Opens the drop-down calendar; it closes on Esc, Enter, a double-click or when it loses the
  // activation. Returns once it is shown.
  void DropDown();
  void CloseUp();
  TForm* DropDownForm() const { return frmParent.get(); }
  TZVCalendar* DropDownCalendar() const { return ZVCalc; }

  // Published as OnKeyDown: the keys pressed in the inner edit (after F4 has dropped the
  // calendar down).
  TKeyEvent OnKeyDownEx;
  TNotifyEvent OnChange;

 protected:
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void DBEditChange(TObject* Sender);
  void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void EditChange(TObject* Sender);
  void BtnClick(TObject* Sender);
  TSpeedButton* Btn = nullptr;
  TEdit* txtDate = nullptr;
  std::unique_ptr<TForm> frmParent;  // the drop-down, while it is open
  TZVCalendar* ZVCalc = nullptr;
  String FLastDate;           // the last date the check accepted
  bool FCheckingDate = false;  // the refusal's message takes the focus away: no second check
  TDBEdit* FDBEdit = nullptr;
  bool FDBEditHide = true;
  bool InUpdate = false;  // the date is being set from the linked edit
};

void InitCalendarControlsUnit();
