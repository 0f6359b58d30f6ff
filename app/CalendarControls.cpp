/*
 * Shows one month as a grid of six weeks and lets a date edit drop that calendar down. Day changes
 * pass through SelectDate, which sets FSal, FMah and FDay together and calls DrawMonth to refill
 * the cell texts, FCellDates and the colours. Clicks return from the grid to GridClick, which
 * reads FCellDates to turn a cell into a date. The edit holds its open drop-down in frmParent and
 * passes its text to the field of a linked TDBEdit, with InUpdate marking text that came from
 * there. Off days live in OffDayList and are saved to a text file at each toggle.
 */
#include "app/CalendarControls.h"

#include <algorithm>
#include <unordered_set>

#include "app/GoodsStore.h"
#include "app/PersianText.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/standard/DBEdit.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "platform/ui/standard/StandardControls.h"

TESSOR_IMPLEMENT_CLASS(TZVColor2DOpenArray, TControl)
TESSOR_IMPLEMENT_CLASS(TZVStringGrid, TStringGrid)
TESSOR_IMPLEMENT_CLASS(ZVSunCalendar, TCustomPanel)
TESSOR_IMPLEMENT_CLASS(TZVCalendar, ZVSunCalendar)
TESSOR_IMPLEMENT_CLASS(TZVCalendarEdit, TCustomPanel)

namespace {

// The parts of a normalised date text yyyy/mm/dd.
bool DateParts(const String& S, Integer& Y, Integer& M, Integer& D) {
  // Only the length and the three number fields are tested; the characters between them are
  // skipped unseen. "1403/05/12" gives 1403, 5 and 12. The parts are to be used only after a true
  // result.
  if (S.size() != 10) return false;
  return TryStrToInt(S.substr(0, 4), Y) && TryStrToInt(S.substr(5, 2), M) && TryStrToInt(S.substr(8, 2), D);
}

// The month grid's weekday row.
const TColor CaptionRowColor = TColor(14540253);

// Posted to the date edit by a double click in its calendar: the calendar closes.
UINT CloseUpMessage() {
  // Windows gives the same number for this name throughout a session, from a range kept apart from
  // the fixed messages, so it cannot be mistaken for another control message. It is asked for
  // once.
  static const UINT message = RegisterWindowMessage(u"ZVCalendarCloseUp");
  return message;
}

void DateErrorBox(const String& Msg) {
  MessageBox(Msg, Application ? Application->Title() : String(), MB_OK | MB_ICONERROR | MB_RTLREADING | MB_RIGHT);
}

// The arithmetic with its refusals shown in an error box.
class TDateChecker : public ZVSunCalendarArithmetic {
 protected:
  // Code that must refuse a date quietly, such as LoadOffDays, uses the plain
  // ZVSunCalendarArithmetic instead.
  void ShowDateError(const String& Msg) override { DateErrorBox(Msg); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Colour table

TZVColor2DOpenArray::TZVColor2DOpenArray(TComponent* AOwner) : TControl(AOwner) {}

void TZVColor2DOpenArray::SetSize(Integer ACols, Integer ARows) {
  // Resizing keeps no colours: the whole table is rebuilt in white, column by column, and a
  // negative count becomes 0. SetColCount and SetRowCount come through here, so they clear it as
  // well.
  FArray.assign(size_t(std::max(0, ACols)), std::vector<TColor>(size_t(std::max(0, ARows)), clWhite));
  FColCount = std::max(0, ACols);
  FRowCount = std::max(0, ARows);
}

void TZVColor2DOpenArray::SetColCount(Integer Value) {
  if (Value >= 0 && Value != FColCount) SetSize(Value, FRowCount);
}

void TZVColor2DOpenArray::SetRowCount(Integer Value) {
  if (Value >= 0 && Value != FRowCount) SetSize(FColCount, Value);
}

TColor TZVColor2DOpenArray::GetItem(Integer ACol, Integer ARow) const {
  // A read outside the table gives this fixed value and a write outside it is ignored; neither
  // raises an error.
  if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount) return TColor(2147483647);
  return FArray[size_t(ACol)][size_t(ARow)];
}

void TZVColor2DOpenArray::SetItem(Integer ACol, Integer ARow, TColor Value) {
  if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount) return;
  FArray[size_t(ACol)][size_t(ARow)] = Value;
}

// ---------------------------------------------------------------------------------------------
// Month grid

TZVStringGrid::TZVStringGrid(TComponent* AOwner)
    : TStringGrid(AOwner), FCellColors(std::make_unique<TZVColor2DOpenArray>(nullptr)) {
  // The table has as many cells as the grid, weekday row included, so the same column and row
  // address both without an offset.
  FCellColors->SetSize(7, 7);
  SetColCount(7);
  SetRowCount(7);
  SetFixedRows(1);
  SetFixedCols(0);
  SetDefaultColWidth(33);
  SetDefaultRowHeight(17);
  Font()->SetName(u"Tahoma");
  Font()->SetSize(9);
  SetScrollBars(ssNone);
  SetBiDiMode(bdRightToLeft);
  SetParentBiDiMode(false);
  SetBorderStyle(bsNone);
  SetTabStop(false);
  SetOptions(TGridOptions{goFixedHorzLine, goDrawFocusSelected});
  // Column 0 is Saturday and column 6 Friday. DrawMonth places days by this order, and
  // GridDblClick relies on it to leave Fridays alone.
  static const char16_t* captions[] = {u"ش", u"1ش", u"2ش", u"3ش", u"4ش", u"5ش", u"جمعه"};
  for (Integer c = 0; c < 7; ++c) SetCells(c, 0, captions[c]);
  SetCol(0);
  SetRow(1);
  SetBounds(0, 0, 231, 126);
}

TZVStringGrid::~TZVStringGrid() = default;

void TZVStringGrid::DrawCell(Integer ACol, Integer ARow, TRect ARect, TGridDrawState AState) {
  if (ARow == 0) {
    // The day names are centred like the days under them. Set against the cell's edge, the
    // Saturday letter of the outermost column reached past its advance and was cut off.
    // Their row has a grey of its own, over the button face the grid gave its fixed cells.
    TCanvas* c = Canvas();
    c->Brush()->SetColor(CaptionRowColor);
    c->FillRect(ARect);
    c->Font()->Assign(Font());
    // With a clear brush the text does not paint a background over the fill. The brush is made
    // solid again afterwards, as the canvas carries it on to the next cell.
    c->Brush()->SetStyle(bsClear);
    TRect r = ARect;
    String text = Cells(ACol, ARow);
    c->TextRect(r, text, TTextFormat{tfSingleLine, tfVerticalCenter, tfCenter, tfRtlReading, tfNoClip});
    c->Brush()->SetStyle(bsSolid);
    TDrawGrid::DrawCell(ACol, ARow, ARect, AState);
    return;
  }
  TCanvas* c = Canvas();
  c->Brush()->SetColor(FCellColors->GetItem(ACol, ARow));
  c->FillRect(ARect);
  c->Font()->Assign(Font());
  c->Font()->SetColor(clBlack);
  const String text = Cells(ACol, ARow);
  c->Brush()->SetStyle(bsClear);
  c->TextOut(ARect.Left + (ARect.Width() - c->TextWidth(text)) / 2 + 2, ARect.Top + 2, text);
  if (ACol == Col() && ARow == Row()) {
    // The ring takes its colour from the calendar at paint time; a grid without a calendar uses
    // blue.
    c->Pen()->SetColor(FCal ? FCal->FocusedCellColor() : clBlue);
    c->Brush()->SetStyle(bsClear);
    c->Ellipse(ARect);
  }
  c->Brush()->SetStyle(bsSolid);
}

void TZVStringGrid::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Recorded before the base handling, so a Click raised from within it already knows which row
  // was pressed.
  FPressedRow = MouseCoord(X, Y).Y;
  TStringGrid::MouseDown(Button, Shift, X, Y);
}

void TZVStringGrid::Click() {
  TStringGrid::Click();
  // A press on the weekday row leaves the current day where it was: no day was clicked.
  const bool caption = FPressedRow == 0;
  // Reset for the next Click, which may come without a mouse press and must not be taken for one
  // on the weekday row.
  FPressedRow = -1;
  if (FCal && !caption) FCal->GridClick(Col(), Row());
}

void TZVStringGrid::DblClick() {
  TStringGrid::DblClick();
  if (!FCal) return;
  // The handler behind cal->DblClick may move the current cell or destroy the calendar together
  // with this grid. The calendar, column and row are therefore copied first, and ControlExists is
  // asked before a member is read again.
  ZVSunCalendar* cal = FCal;
  const Integer col = Col(), row = Row();
  cal->DblClick();
  if (!ControlExists(this)) return;
  if (cal->ExitOnSelect()) cal->SetVisible(false);
  if (SetOffDay) cal->GridDblClick(col, row);
}

// ---------------------------------------------------------------------------------------------
// Calendar panel

ZVSunCalendar::ZVSunCalendar(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetBiDiMode(bdRightToLeft);
  SetParentBiDiMode(false);
  SetBevelOuter(bvNone);
  SetBorderStyle(bsSingle);
  SetColor(clWhite);
  SetParentBackground(false);
  Font()->SetName(u"Tahoma");
  Font()->SetSize(8);
  SetParentFont(false);

  FStringGrid = new TZVStringGrid(this);
  FStringGrid->FCal = this;
  FStringGrid->SetOffDay = FSetOffDay;
  FStringGrid->SetParent(this);

  FMonthLabel = new TPanel(this);
  FMonthLabel->SetParent(this);
  FMonthLabel->SetAlign(alTop);
  FMonthLabel->SetHeight(30);
  FMonthLabel->SetBevelOuter(bvNone);
  FMonthLabel->SetParentBackground(false);
  FMonthLabel->SetColor(TColor(14540253));
  FMonthLabel->Font()->SetStyle(TFontStyles{fsBold});

  FYearLabel = new TLabel(this);
  FYearLabel->SetParent(FMonthLabel);
  FYearLabel->SetAutoSize(false);
  FYearLabel->SetBounds(5, 5, 62, 24);
  FYearLabel->SetTransparent(true);

  FUpDown = new TUpDown(this);
  FUpDown->SetParent(FMonthLabel);
  FUpDown->SetOrientation(udHorizontal);
  // The range reaches one step past the months at both ends: the arrow gives 13 after month 12 and
  // 0 before month 1, and MonthStep turns these into a change of year.
  FUpDown->SetMin(0);
  FUpDown->SetMax(13);
  FUpDown->SetBounds(160, 5, 46, 20);
  FUpDown->OnChangingEx = [this](TObject* s, bool& a, SmallInt v, TUpDownDirection d) { UpDownChanging(s, a, v, d); };

  FStringGrid->SetLeft(2);
  FStringGrid->SetTop(30);
  // With the grid at 231 by 126 the panel becomes 235 by 186. The grid starts at 30, under the
  // month bar, and ends at 156; the today labels stand at 186 - 25 = 161.
  const Integer w = FStringGrid->Width() + 4, h = FStringGrid->Height() + 60;

  FTodayLabel = new TLabel(this);
  FTodayLabel->SetParent(this);
  FTodayLabel->SetAutoSize(false);
  FTodayLabel->SetBounds(10, h - 25, 116, 20);
  FTodayLabel->SetCursor(crHandPoint);
  FTodayLabel->OnClick = [this](TObject* s) { TodayLabelClick(s); };
  FStaticLabel = new TLabel(this);
  FStaticLabel->SetParent(this);
  FStaticLabel->SetAutoSize(false);
  FStaticLabel->SetBounds(162, h - 25, 41, 20);
  FStaticLabel->SetCaption(u"امروز");
  FStaticLabel->SetCursor(crHandPoint);
  FStaticLabel->OnClick = [this](TObject* s) { TodayLabelClick(s); };

  SetBounds(Left(), Top(), w, h);
  // Equal minimum and maximum fix the size, since the grid and the labels have fixed places.
  Constraints()->SetMinWidth(w);
  Constraints()->SetMaxWidth(w);
  Constraints()->SetMinHeight(h);
  Constraints()->SetMaxHeight(h);
  FDay = 1;
  FInitialDate.clear();
  FExitOnSelect = true;
  // On this first run InitToday puts the shown year, month and day on today; SelectDate then draws
  // them.
  InitToday();
  SelectDate(FSal, FMah, FDay);
}

ZVSunCalendar::~ZVSunCalendar() {
  // Every change was written when it was made; a change the write refused gets one more try.
  if (FSetOffDay && FOffDaysChanged) {
    // An exception leaving a destructor would end the program, so a second failure is dropped
    // here.
    try {
      SaveOffDays();
    } catch (...) {
    }
  }
}

void ZVSunCalendar::SetSetOffDay(bool Value) {
  if (Value == FSetOffDay) return;
  FSetOffDay = Value;
  if (FStringGrid) FStringGrid->SetOffDay = Value;
  if (!Value) return;
  // Switching on replaces the list with what the file holds, and the redraw brings its colours
  // into the grid. Setting the same value again returns above and does not read the file.
  LoadOffDays();
  DrawMonth();
}

String ZVSunCalendar::OffDaysFileName() const {
  return FOffDaysFileName.empty() ? ProgramDataFolder() + u"/OffDays.Txt" : FOffDaysFileName;
}

void ZVSunCalendar::LoadOffDays() {
  // Emptied before the file is looked for, so a missing file means no off days rather than those
  // of an earlier load.
  OffDayList().clear();
  FOffDaysChanged = false;
  const String name = OffDaysFileName();
  if (!FileExists(name)) return;
  TStringList lines;
  lines.LoadFromFile(name);
  // A line that is no date is passed over without a word. A day listed again is kept once, in
  // its first place; the days kept so far are looked up in a set, as the file may list every
  // day of the range.
  ZVSunCalendarArithmetic silent;
  std::unordered_set<String> kept;
  kept.reserve(size_t(lines.Count()));
  for (Integer i = 0; i < lines.Count(); ++i) {
    const String line = Trim(lines.Strings(i));
    // A line under five characters is dropped before conversion. The set holds the converted text,
    // so duplicates are judged by date and not by how the line was written.
    const String day = line.size() < 5 ? String() : silent.StrTo10CharFormat(line);
    if (!day.empty() && kept.insert(day).second) OffDayList().push_back(day);
  }
}

void ZVSunCalendar::SaveOffDays() {
  TStringList lines;
  for (const String& day : OffDayList()) lines.Add(day);
  const String name = OffDaysFileName();
  ForceDirectories(ExtractFileDir(name));
  TSafeFileStream out(name);
  lines.SaveToStream(&out);
  out.Commit();
  // Reached only when the commit went through: a write that throws leaves the flag set, and the
  // destructor tries again.
  FOffDaysChanged = false;
}

void ZVSunCalendar::ToggleOffDay(const String& Date) {
  const String day = ZVSunCalendarArithmetic().StrTo10CharFormat(Date);
  if (day.empty()) return;
  auto& list = OffDayList();
  auto at = std::find(list.begin(), list.end(), day);
  if (at == list.end()) list.push_back(day);
  else list.erase(at);
  // The flag and the redraw come before the save, so if writing throws, the grid still shows the
  // changed list and the change stays marked as unsaved.
  FOffDaysChanged = true;
  DrawMonth();
  SaveOffDays();
}

void ZVSunCalendar::GridDblClick(Integer ACol, Integer ARow) {
  // Fridays are always off; only days of the shown month are toggled.
  if (ARow <= 0 || ARow > 6 || ACol < 0 || ACol >= 6) return;
  const Integer c = FStringGrid->FCellDates[ACol * 6 + ARow - 1];
  // Tells the neighbouring months' days by number and row. With months of 29 to 31 days, the shown
  // month has nothing below 22 from row 5 on and nothing above 13 in rows 1 and 2. A 3 in row 5 is
  // thus the next month's and a 28 in row 1 the previous one's. GridClick uses the same limits.
  if ((c <= 14 && ARow >= 5) || (c >= 16 && ARow < 3)) return;
  ToggleOffDay(DateText(FSal, FMah, c));
}

void ZVSunCalendar::ShowDateError(const String& Msg) { DateErrorBox(Msg); }

void ZVSunCalendar::InitToday() {
  const String today = TodayDate();
  Integer y = 0, m = 0, d = 0;
  if (!DateParts(today, y, m, d)) return;
  // Only the first call, told by the empty FToday, moves the shown day; a later one renews the
  // today text and leaves the calendar where it is.
  const bool first = FToday.empty();
  FToday = today;
  if (first) {
    FSal = y;
    FMah = m;
    FDay = d;
    FD = today;
  }
  if (FTodayLabel) FTodayLabel->SetCaption(FToday);
}

void ZVSunCalendar::SelectDate(Integer Year, Integer Month, Integer Day) {
  FSal = Year;
  FMah = Month;
  // A day the month lacks becomes its last one: 31 in a month of 30 days selects 30. Month must
  // already be 1 to 12, as DrawMonth indexes MonthNames with it.
  FDay = std::clamp(Day, 1, MonthDays(Year, Month));
  FD = ZVSunCalendarArithmetic::DateText(FSal, FMah, FDay);
  if (FUpDown) FUpDown->SetPosition(SmallInt(FMah));
  DrawMonth();
}

void ZVSunCalendar::DrawMonth() {
  if (!FStringGrid) return;
  Integer lead = WeekDayIndex(ZVSunCalendarArithmetic::DateText(FSal, FMah, 1));
  // A month starting in the first column gets a full row of the previous month's days above it, so
  // at least one day before the 1st is always shown.
  if (lead == 0) lead = 7;
  Integer py = FSal, pm = FMah - 1;
  if (pm == 0) {
    pm = 12;
    --py;
  }
  Integer ny = FSal, nm = FMah + 1;
  if (nm == 13) {
    nm = 1;
    ++ny;
  }
  const Integer plen = MonthDays(py, pm), len = MonthDays(FSal, FMah);
  Integer k = 0, curCol = 0, curRow = 1;
  auto put = [&](Integer Day, TColor Color) {
    const Integer col = k % 7, row = k / 7 + 1;
    // The days run along the rows, but FCellDates is laid out by column, six entries each: k = 8
    // is column 1, row 2, entry 7. GridClick, GridDblClick and MonthStep read it with the same
    // formula.
    FStringGrid->FCellDates[col * 6 + row - 1] = Byte(Day);
    FStringGrid->FCellColors->SetItem(col, row, Color);
    FStringGrid->SetCells(col, row, IntToStr(Day));
    ++k;
  };
  // Days of a month outside the calendar's years are shown disabled, never checked: a check
  // would answer each one with an error box.
  for (Integer i = 0; i < lead; ++i) {
    // With a lead of 3 after a month of 31 days this gives 29, 30 and 31, and the 1st lands in
    // column 3.
    const Integer day = plen - lead + 1 + i;
    put(day, py >= MinYear && IsOffDay(ZVSunCalendarArithmetic::DateText(py, pm, day)) ? FOffDayColor
                                                                                       : FDisableColor);
  }
  for (Integer day = 1; day <= len; ++day) {
    if (day == FDay) {
      curCol = k % 7;
      curRow = k / 7 + 1;
    }
    put(day, IsOffDay(ZVSunCalendarArithmetic::DateText(FSal, FMah, day)) ? FOffDayColor : FEnableColor);
  }
  // Fills all 42 cells, so no day of the month drawn before remains. A lead of 3 and 30 days leave
  // nine cells for the next month.
  for (Integer day = 1; k < 42; ++day)
    put(day, ny <= MaxYear && IsOffDay(ZVSunCalendarArithmetic::DateText(ny, nm, day)) ? FOffDayColor
                                                                                      : FDisableColor);
  {
    // Moving the current cell can raise the grid's Click, and the flag tells GridClick that the
    // user did not make it. The guard lowers the flag when no click came or a move threw;
    // otherwise the user's next click would be swallowed.
    DrawGridForcesExit = true;
    TScopeExit forcesExit([this] { DrawGridForcesExit = false; });
    FStringGrid->SetCol(curCol);
    FStringGrid->SetRow(curRow);
  }
  if (FTodayLabel) FTodayLabel->SetCaption(FToday);
  if (FMonthLabel) FMonthLabel->SetCaption(MonthNames[size_t(FMah - 1)]);
  if (FYearLabel) FYearLabel->SetCaption(IntToStr(FSal));
  FStringGrid->Invalidate();
}

void ZVSunCalendar::MonthStep(Integer P) {
  Integer y = FSal, m = P;
  if (P <= 0) {
    if (y <= MinYear) {
      // At the first or last year the arrow has nowhere to go, so its position is put back to the
      // shown month.
      FUpDown->SetPosition(SmallInt(FMah));
      return;
    }
    --y;
    m = 12;
  } else if (P >= 13) {
    if (y >= MaxYear) {
      FUpDown->SetPosition(SmallInt(FMah));
      return;
    }
    ++y;
    m = 1;
  }
  const Integer oldLen = MonthDays(FSal, FMah);
  Integer day = FStringGrid->Row() >= 1 ? FStringGrid->FCellDates[FStringGrid->Col() * 6 + FStringGrid->Row() - 1] : FDay;
  // The last day stays the last: from 30 in a month of 30 days the step goes to 31 where the new
  // month has it. Other days keep their number, and SelectDate lowers one that is too high.
  if (day == oldLen) day = MonthDays(y, m);
  if (day == 0) day = 1;
  SelectDate(y, m, day);
}

void ZVSunCalendar::UpDownChanging(TObject*, bool& AllowChange, SmallInt NewValue, TUpDownDirection) {
  AllowChange = false;  // the position follows the shown month
  MonthStep(NewValue);
}

void ZVSunCalendar::GridClick(Integer ACol, Integer ARow) {
  if (ARow <= 0 || ARow > 6 || ACol < 0 || ACol > 6) return;
  if (DrawGridForcesExit) {
    DrawGridForcesExit = false;
    return;
  }
  const Integer c = FStringGrid->FCellDates[ACol * 6 + ARow - 1];
  Integer y = FSal, m = FMah;
  if (c <= 14 && ARow >= 5) ++m;
  else if (c >= 16 && ARow < 3) --m;
  if (m == 0) {
    m = 12;
    --y;
  } else if (m == 13) {
    m = 1;
    ++y;
  }
  // Cells before the first or after the last year show a number but cannot be selected.
  if (y < MinYear || y > MaxYear) return;
  SelectDate(y, m, std::min(c, MonthDays(y, m)));
  // Comes after SelectDate, so a click handler that asks for the day, like the drop-down's, gets
  // the new one.
  Click();
}

void ZVSunCalendar::GoToday() {
  Integer y = 0, m = 0, d = 0;
  if (DateParts(FToday, y, m, d)) SelectDate(y, m, d);
}

void ZVSunCalendar::TodayLabelClick(TObject*) { GoToday(); }

void ZVSunCalendar::SetToday(const String& Value) {
  String v = Value;
  if (!CheckDate(v)) return;
  // An accepted date becomes today's date for this calendar and is also shown; a refused one
  // changes neither.
  FToday = v;
  GoToday();
}

void ZVSunCalendar::SetDay(const String& Value) {
  String v = Value;
  if (!CheckDate(v)) return;
  Integer y = 0, m = 0, d = 0;
  if (DateParts(v, y, m, d)) SelectDate(y, m, d);
}

void ZVSunCalendar::SetInitialDate(const String& Value) {
  // Takes effect only while the form description loads or in the designer; at run time the
  // assignment is ignored.
  if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csDesigning)) return;
  String v = Value;
  if (!v.empty() && CheckDate(v)) {
    FInitialDate = v;
    SetToday(v);
  } else {
    FInitialDate.clear();
  }
}

void ZVSunCalendar::SetOffDayColor(TColor Value) {
  if (Value == FOffDayColor) return;
  FOffDayColor = Value;
  // DrawMonth copies the colours into the cell table, so a new one shows only after the month is
  // filled again.
  DrawMonth();
}
void ZVSunCalendar::SetDisableColor(TColor Value) {
  if (Value == FDisableColor) return;
  FDisableColor = Value;
  DrawMonth();
}
void ZVSunCalendar::SetEnableColor(TColor Value) {
  if (Value == FEnableColor) return;
  FEnableColor = Value;
  DrawMonth();
}
void ZVSunCalendar::SetFocusedCellColor(TColor Value) {
  if (Value == FFocusedCellColor) return;
  FFocusedCellColor = Value;
  // DrawCell reads this colour directly; here the call serves for the repaint it ends with.
  DrawMonth();
}

// ---------------------------------------------------------------------------------------------
// Date edit

TZVCalendarEdit::TZVCalendarEdit(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetBounds(0, 0, 120, 21);
  Btn = new TSpeedButton(this);
  Btn->SetParent(this);
  Btn->SetAlign(alLeft);
  Btn->SetWidth(23);
  Btn->SetCaption(u"▾");
  Btn->OnClick = [this](TObject* s) { BtnClick(s); };
  txtDate = new TEdit(this);
  txtDate->SetParent(this);
  txtDate->SetAlign(alClient);
  txtDate->SetTabOrder(0);
  txtDate->SetMaxLength(10);
  txtDate->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { EditKeyDown(s, k, sh); };
  txtDate->OnChange = [this](TObject* s) { EditChange(s); };
  // Leaving the edit for the drop-down's calendar is no leaving: the calendar fills it.
  txtDate->OnExit = [this](TObject*) {
    if (!frmParent) CheckTypedDate();
  };
  // Today is the first accepted date, so CheckTypedDate has something to put back before any date
  // was entered.
  FLastDate = TDateChecker().TodayDate();
  txtDate->SetText(FLastDate);
}

TZVCalendarEdit::~TZVCalendarEdit() {
  // The linked edit outlives this one: its change event must not call back here.
  SetDBEdit(nullptr);
}

// Gives what stands in the edit, checked or not. A caller that needs a real date asks
// CheckTypedDate or CorrectDate first.
String TZVCalendarEdit::Date() const { return txtDate->Text().substr(0, 10); }

void TZVCalendarEdit::SetDate(const String& Value) {
  const String date = Value.substr(0, 10);
  String checked = date;
  // Only an accepted date becomes the one to fall back on; the edit shows the given text either
  // way.
  if (ZVSunCalendarArithmetic().CheckDate(checked)) FLastDate = checked;
  txtDate->SetText(date);
}

bool TZVCalendarEdit::CorrectDate() {
  // Only answers, with an error box on refusal: the text in the edit stays, unlike in
  // CheckTypedDate, which puts the last accepted date back.
  String t = txtDate->Text();
  TDateChecker checker;
  if (!checker.CheckDate(t)) return false;
  return true;
}

bool TZVCalendarEdit::CheckTypedDate() {
  // The error box takes the focus from the edit, which can raise OnExit and call this again. The
  // inner call returns at once, so one wrong date does not bring a second box.
  if (FCheckingDate) return true;
  TRestoreValue<bool> checking(FCheckingDate, true);
  // A date typed in Persian or Arabic-Indic digits is the same date, kept in Latin digits.
  String t = AsciiDigits(txtDate->Text());
  // An empty edit is accepted as no date, and FLastDate keeps its value.
  if (t.empty()) return true;
  if (TDateChecker().CheckDate(t)) {
    FLastDate = t;
    if (txtDate->Text() != t) txtDate->SetText(t);
    return true;
  }
  txtDate->SetText(FLastDate);
  if (txtDate->Focused()) txtDate->SelectAll();
  return false;
}

void TZVCalendarEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == CloseUpMessage()) {
    CloseUp();
    return;
  }
  // Entering the control puts the caret into its edit.
  if (Message.Msg == CM_ENTER && txtDate->CanFocus() && !txtDate->Focused()) {
    TCustomPanel::Dispatch(Message);
    txtDate->SetFocus();
    return;
  }
  TCustomPanel::Dispatch(Message);
}

void TZVCalendarEdit::EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift) {
  // F4 or Alt+Down; the Control key alone would open it at the start of every Ctrl shortcut
  // (Ctrl+S, Ctrl+C ...) typed in the date.
  if (Key == VK_F4 || (Key == VK_DOWN && Shift.Contains(ssAlt))) DropDown();
  if (Key == VK_RETURN) CheckTypedDate();
  // The outside handler runs last and still receives the key, also after F4 or Return was acted on
  // here.
  if (OnKeyDownEx) OnKeyDownEx(Sender, Key, Shift);
}

void TZVCalendarEdit::EditChange(TObject*) {
  // Text that DBEditChange just took from the linked edit is not written back to its field.
  // OnChange below is raised in either case.
  if (!InUpdate && FDBEdit) {
    if (TField* f = FDBEdit->Field(); f && !f->ReadOnly) {
      // A field that will not take the date is passed over: the date stays as typed.
      try {
        f->DataSet()->Edit();
        f->SetAsString(txtDate->Text());
      } catch (const Exception&) {
      }
    }
  }
  if (OnChange) OnChange(this);
}

void TZVCalendarEdit::SetDBEdit(TDBEdit* Value) {
  if (Value == FDBEdit) return;
  if (FDBEdit) {
    // The link takes over the edit's OnChange: a handler set there before is replaced on linking,
    // and the event is left empty on unlinking.
    FDBEdit->OnChange = nullptr;
    FDBEdit->RemoveFreeNotification(this);
  }
  FDBEdit = Value;
  if (!FDBEdit) return;
  FDBEdit->FreeNotification(this);
  if (FDBEditHide) FDBEdit->SetVisible(false);
  FDBEdit->OnChange = [this](TObject* s) { DBEditChange(s); };
  // The linked edit's text wins at the start and is copied here at once.
  DBEditChange(FDBEdit);
}

void TZVCalendarEdit::SetDBEditHide(bool Value) {
  FDBEditHide = Value;
  if (FDBEdit && Value) FDBEdit->SetVisible(false);
}

void TZVCalendarEdit::DBEditChange(TObject*) {
  if (!FDBEdit) return;
  TRestoreValue<bool> updating(InUpdate, true);
  // The comparison also ends the round trip: a date typed here reaches the field, comes back
  // through the linked edit and is found equal.
  if (txtDate->Text() != FDBEdit->Text()) txtDate->SetText(FDBEdit->Text().substr(0, 10));
}

void TZVCalendarEdit::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomPanel::Notification(AComponent, Operation);
  // The linked edit is being destroyed, so only the pointer is dropped; SetDBEdit would still
  // write to it.
  if (Operation == opRemove && AComponent == FDBEdit) FDBEdit = nullptr;
}

void TZVCalendarEdit::BtnClick(TObject*) { DropDown(); }

void TZVCalendarEdit::DropDown() {
  // A filled frmParent means the calendar is open, so a second F4 or button click does nothing.
  if (frmParent) return;
  // A wrong date typed before is refused first; the calendar opens on the date that stays.
  if (txtDate->Text().size() > 5) CheckTypedDate();
  // Set before Show moves the focus, so the edit's OnExit already finds the drop-down open and
  // skips its check. The form has no owner and belongs to this pointer.
  frmParent.reset(new TForm(nullptr));
  frmParent->SetBorderStyle(bsNone);
  frmParent->SetBiDiMode(bdRightToLeft);
  frmParent->Font()->SetName(u"Tahoma");
  // The form sees keys before the grid does, which lets the OnKeyDown below close it on Escape or
  // Return.
  frmParent->SetKeyPreview(true);
  frmParent->SetPosition(poDesigned);
  ZVCalc = new TZVCalendar(frmParent.get());
  ZVCalc->SetParent(frmParent.get());
  ZVCalc->SetLeft(0);
  ZVCalc->SetTop(0);
  ZVCalc->SetExitOnSelect(false);
  frmParent->SetClientWidth(ZVCalc->Width());
  frmParent->SetClientHeight(ZVCalc->Height());
  ZVCalc->OnClick = [this](TObject*) {
    FLastDate = ZVCalc->DayOnGrid();
    txtDate->SetText(FLastDate);
  };
  // The double click is still on its way through the calendar's grid, whose mouse handling
  // takes the focus back at its end: a hidden calendar's grid cannot have it. The calendar
  // closes once the grid is done.
  ZVCalc->OnDblClick = [this](TObject*) {
    if (HandleAllocated()) PostMessage(Handle(), CloseUpMessage(), 0, 0);
  };
  frmParent->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
    if (Key == VK_ESCAPE || Key == VK_RETURN) {
      Key = 0;
      CloseUp();
    }
  };
  frmParent->OnDeactivate = [this](TObject*) { CloseUp(); };
  String t = txtDate->Text();
  // Without a usable date the calendar stays on today, where its constructor put it.
  if (t.size() > 5 && ZVSunCalendarArithmetic().CheckDate(t)) ZVCalc->SetDay(t);
  const TPoint p = ClientToScreen(TPoint(0, Height()));
  frmParent->SetBounds(p.X, p.Y, frmParent->Width(), frmParent->Height());
  frmParent->Show();
  if (ZVCalc->StringGrid()->CanFocus()) ZVCalc->StringGrid()->SetFocus();
}

void TZVCalendarEdit::CloseUp() {
  if (!frmParent) return;
  // frmParent is emptied first: if Hide raises OnDeactivate, the nested CloseUp returns at once.
  // The form may also be inside its own key handler here, so it must not be deleted directly.
  TForm* f = frmParent.release();  // freed by Release once its messages are done
  // The calendar belongs to the form and goes with it.
  ZVCalc = nullptr;
  f->Hide();
  f->Release();
  if (txtDate->CanFocus()) txtDate->SetFocus();
}

// ---------------------------------------------------------------------------------------------

void InitCalendarControlsUnit() {
  RegisterClassProps<ZVSunCalendar>([](TPropRegistrar<ZVSunCalendar>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpTabOrder, cpVisible, cpOnClick, cpOnDblClick});
    r.Property(u"InitialDate", &ZVSunCalendar::InitialDate, &ZVSunCalendar::SetInitialDate);
    r.Property(u"OffDayColor", &ZVSunCalendar::OffDayColor, &ZVSunCalendar::SetOffDayColor)
        .Type(ColorTypeInfo())
        .Default(TColor(13882869));
    r.Property(u"DisableColor", &ZVSunCalendar::DisableColor, &ZVSunCalendar::SetDisableColor)
        .Type(ColorTypeInfo())
        .Default(TColor(14671063));
    r.Property(u"EnableColor", &ZVSunCalendar::EnableColor, &ZVSunCalendar::SetEnableColor)
        .Type(ColorTypeInfo())
        .Default(TColor(14479849));
    r.Property(u"FocusedCellColor", &ZVSunCalendar::FocusedCellColor, &ZVSunCalendar::SetFocusedCellColor)
        .Type(ColorTypeInfo())
        .Default(TColor(16711680));
    r.Property(u"SetOffDay", &ZVSunCalendar::SetOffDayFlag, &ZVSunCalendar::SetSetOffDay).Default(false);
  });
  RegisterClassProps<TZVCalendar>([](TPropRegistrar<TZVCalendar>& r) {
    r.Property(u"ExitOnSelect", &ZVSunCalendar::ExitOnSelect, &ZVSunCalendar::SetExitOnSelect).Default(true);
  });
  RegisterClassProps<TZVCalendarEdit>([](TPropRegistrar<TZVCalendarEdit>& r) {
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode, cpEnabled, cpFont, cpParentBiDiMode, cpParentFont,
                            cpTabOrder, cpTabStop, cpVisible});
    r.Event(u"OnKeyDown", &TZVCalendarEdit::OnKeyDownEx);
    r.Property(u"DBEditHide", &TZVCalendarEdit::DBEditHide, &TZVCalendarEdit::SetDBEditHide).Default(true);
    r.Property(u"DBEdit", &TZVCalendarEdit::DBEdit, &TZVCalendarEdit::SetDBEdit);
    // Date and Text are two names for the same pair of methods, and neither is written to the form
    // description.
    r.Property(u"Date", &TZVCalendarEdit::Date, &TZVCalendarEdit::SetDate).Stored(false);
    r.Property(u"Text", &TZVCalendarEdit::Date, &TZVCalendarEdit::SetDate).Stored(false);
  });
  RegisterClasses({ZVSunCalendar::StaticClass(), TZVCalendar::StaticClass(), TZVCalendarEdit::StaticClass(),
                   TZVStringGrid::StaticClass()});
}
