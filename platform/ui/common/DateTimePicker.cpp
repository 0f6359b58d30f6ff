/*
 * Draws and runs a month calendar and a picker that edits a single TDateTime, a day count whose
 * fraction is the time of day. The picker cuts its format into fields and literals; digits and
 * steps act on the field at the caret through PutField, which rebuilds the value and holds it to
 * the bounds. The calendar keeps the chosen day apart from the month shown. It is created at the
 * first drop-down and answers through OnSelect and OnCancel. User edits end in Change, while the
 * program's setters stay silent. Typed digits wait outside the value, so they are committed before
 * the caret moves, a step is taken or the calendar opens.
 */
#include "platform/ui/common/DateTimePicker.h"

#include <algorithm>
#include <cmath>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/controls/DialogTexts.h"
#include "platform/ui/controls/Forms.h"

TESSOR_IMPLEMENT_CLASS(TMonthCalendar, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TDateTimePicker, TCustomControl)

namespace {

// A moment within Min..Max; a bound of 0 is no bound.
TDateTime ClampMoment(TDateTime Value, TDateTime Min, TDateTime Max) {
  // The lower bound is applied first and the upper one last, so if Min lies above Max the result
  // is Max.
  if (Min != 0 && Value < Min) Value = Min;
  if (Max != 0 && Value > Max) Value = Max;
  return Value;
}

constexpr Integer CalendarRows = 6;
// The line of today's date under the days.
constexpr Integer TodayHeight = 18;

}  // namespace

// ---------------------------------------------------------------------------------------------
// TMonthCalendar

TMonthCalendar::TMonthCalendar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csOpaque, csCaptureMouse};
  // The flags MinimumSize reads already have their member defaults here: 7 columns of 28 plus 8
  // give a width of 204, and 24 + 18 + 120 + 6 + 18 give a height of 186.
  FWidth = MinimumSize().cx;
  FHeight = MinimumSize().cy;
  SetColor(clWindow);
  SetTabStop(true);
  // Sets the chosen day and the month shown together, so that painting and hit testing have a real
  // month to work from at once.
  SetDate(EncodeDate(2000, 1, 1));
}

// The time of day is dropped before the bounds are applied. As the bounds are floored too, FDate
// stays a whole number, and Paint can compare it with == to a day.
TDateTime TMonthCalendar::Clamp(TDateTime Value) const { return ClampMoment(std::floor(Value), FMinDate, FMaxDate); }

// Moves the view to the month of the clamped day as well. OnSelect is not fired, so a caller can
// set the date without being taken for the user.
void TMonthCalendar::SetDate(TDateTime Value) {
  FDate = Clamp(Value);
  Word y, m, d;
  DecodeDate(FDate, y, m, d);
  ShowMonth(y, m);
}

void TMonthCalendar::SetMinDate(TDateTime Value) {
  FMinDate = std::floor(Value);
  // Setting the date again pulls a chosen day that is now out of range onto the bound. It also
  // returns the view to the chosen day's month if the user had browsed away.
  SetDate(FDate);
}

void TMonthCalendar::SetMaxDate(TDateTime Value) {
  FMaxDate = std::floor(Value);
  SetDate(FDate);
}

// Month may lie outside 1..12 and carries into the year, which lets the arrows pass m - 1 or m + 1
// unchecked: month 0 of 2024 becomes December 2023, and month 13 becomes January 2025. FDate is
// left alone, so browsing does not change the choice.
void TMonthCalendar::ShowMonth(Integer Year, Integer Month) {
  while (Month < 1) Month += 12, --Year;
  while (Month > 12) Month -= 12, ++Year;
  // Years are held to 1..9999, the range EncodeDate accepts.
  Year = std::clamp(Year, 1, 9999);
  FMonth = EncodeDate(Word(Year), Word(Month), 1);
  Invalidate();
}

void TMonthCalendar::SetWeekNumbers(bool Value) {
  if (FWeekNumbers == Value) return;
  FWeekNumbers = Value;
  Invalidate();
}

void TMonthCalendar::SetShowToday(bool Value) {
  if (FShowToday == Value) return;
  FShowToday = Value;
  Invalidate();
}

void TMonthCalendar::SetShowTodayCircle(bool Value) {
  if (FShowTodayCircle == Value) return;
  FShowTodayCircle = Value;
  Invalidate();
}

TSize TMonthCalendar::MinimumSize() const {
  // These are the same margins and bands that CellWidth and CellHeight take off again, so all of
  // them must change together. At this size the cells come out at 28 by 20: (204 - 8) / 7 and (186
  // - 24 - 18 - 6 - 18) / 6.
  return TSize{(7 + (FWeekNumbers ? 1 : 0)) * 28 + 8, 24 + 18 + CalendarRows * 20 + 6 + (FShowToday ? TodayHeight : 0)};
}

TRect TMonthCalendar::TitleRect() { return TRect(0, 0, ClientWidth(), 24); }
// At least 1 even in a tiny control, because DayAt divides by the cell size. The division rounds
// down, so a few spare pixels may remain at the right.
Integer TMonthCalendar::CellWidth() { return std::max(1, (ClientWidth() - 8) / (7 + (FWeekNumbers ? 1 : 0))); }
Integer TMonthCalendar::CellHeight() {
  return std::max(1, (ClientHeight() - 24 - 18 - 6 - (FShowToday ? TodayHeight : 0)) / CalendarRows);
}

Integer TMonthCalendar::ColumnLeft(Integer Col) {
  // Under right-to-left the week numbers stand to the right of the days, so day columns start at
  // the margin and ColumnLeft(7) is where the number column begins.
  const bool weekLeft = FWeekNumbers && !UseRightToLeftAlignment();
  return 4 + (Col + (weekLeft ? 1 : 0)) * CellWidth();
}

TRect TMonthCalendar::TodayRect() {
  if (!FShowToday) return TRect();
  // Placed directly below the six rows as they are sized now, not measured up from the bottom of
  // the client area.
  const Integer top = 24 + 18 + CalendarRows * CellHeight();
  return TRect(4, top, ClientWidth() - 4, top + TodayHeight);
}

// The week of the row's Friday (the last day shown in it), counted from the week that holds 1
// January: the rows that cross into a new year count as its first week.
Integer TMonthCalendar::WeekNumberOfRow(Integer Row) const {
  // Steps back from the 1st to the row's Saturday, then forward to its Friday. January 2024 starts
  // on a Monday, column 2, so row 0 ends on the 5th.
  const TDateTime friday = FMonth - FirstColumn() + Row * 7 + 6;
  Word y, m, d;
  DecodeDate(friday, y, m, d);
  const TDateTime jan1 = EncodeDate(y, 1, 1);
  // Adding the column of 1 January counts from the Saturday of its week. For 5 January 2024 that
  // is (4 + 2) / 7 + 1 = 1, and for the 12th (11 + 2) / 7 + 1 = 2. The December 2024 row ending on
  // 3 January 2025 gives (2 + 4) / 7 + 1 = 1.
  return (Integer(friday - jan1) + DayOfWeek(jan1) % 7) / 7 + 1;
}

// The week starts on Saturday; the column of the month's first day.
Integer TMonthCalendar::FirstColumn() const { return DayOfWeek(FMonth) % 7; }

TRect TMonthCalendar::DayRect(TDateTime Day) {
  // The cell number counted row by row from the top Saturday. 15 January 2024 gives 14 + 2 = 16,
  // which is row 2, column 2. Six rows hold any month, since the largest case is 6 + 31 = 37 of 42
  // cells.
  const Integer index = Integer(std::floor(Day) - FMonth) + FirstColumn();
  if (index < 0 || index >= 7 * CalendarRows) return TRect();
  Integer col = index % 7;
  // Only the column is mirrored; the rows and the index stay the same. DayAt undoes this with the
  // same formula, so the two must change together.
  if (UseRightToLeftAlignment()) col = 6 - col;
  const Integer left = ColumnLeft(col), top = 24 + 18 + (index / 7) * CellHeight();
  return TRect(left, top, left + CellWidth(), top + CellHeight());
}

TDateTime TMonthCalendar::DayAt(Integer X, Integer Y) {
  // Points left of or above the cells are turned away before the divisions, which round toward
  // zero and would otherwise count a small negative offset as column or row 0.
  if (Y < 24 + 18 || X < ColumnLeft(0)) return 0;
  Integer col = (X - ColumnLeft(0)) / CellWidth(), row = (Y - 24 - 18) / CellHeight();
  // Under right-to-left the week number column comes out as column 7 here and so is no day.
  if (col > 6 || row >= CalendarRows) return 0;
  if (UseRightToLeftAlignment()) col = 6 - col;
  const TDateTime day = FMonth + (row * 7 + col - FirstColumn());
  Word y, m, d, fy, fm, fd;
  DecodeDate(day, y, m, d);
  DecodeDate(FMonth, fy, fm, fd);
  // Cells before the 1st and after the last day are painted blank, so a click there must not
  // choose a day of the neighbouring month.
  return (y == fy && m == fm) ? day : 0;
}

// Later drawing covers earlier drawing, so the order matters: background, title, day names, week
// numbers, then for each day its highlight, today's frame and the number on top. The brush is
// solid for fills and frames and is set back to clear before text.
void TMonthCalendar::Paint() {
  TCanvas* c = Canvas();
  const bool rtl = UseRightToLeftAlignment();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
  c->Brush()->SetColor(clBtnShadow);
  c->FrameRect(ClientRect());
  // The title: the month and year between the two arrows.
  Word y, m, d;
  DecodeDate(FMonth, y, m, d);
  TRect title = TitleRect();
  c->Brush()->SetColor(clActiveCaption);
  c->FillRect(title);
  c->Brush()->SetStyle(bsClear);
  c->Font()->SetColor(clCaptionText);
  const String caption = FormatSettings.LongMonthNames[m - 1] + u" " + IntToStr(y);
  DrawText(c->Handle(), caption.c_str(), -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The arrows point outwards: back at the leading end, forward at the trailing one.
  TRect left(4, 2, 24, 22), right(title.Right - 24, 2, title.Right - 4, 22);
  DrawText(c->Handle(), u"<", -1, &left, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DrawText(c->Handle(), u">", -1, &right, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The day names, Saturday first.
  c->Font()->SetColor(clGrayText);
  for (Integer i = 0; i < 7; ++i) {
    const Integer col = rtl ? 6 - i : i;
    TRect r(ColumnLeft(col), 24, ColumnLeft(col) + CellWidth(), 24 + 18);
    // The names are stored from Sunday at index 0, so column 0 takes (0 + 6) % 7 = 6, Saturday,
    // and column 1 takes index 0, Sunday.
    const String name = FormatSettings.ShortDayNames[(i + 6) % 7];
    DrawText(c->Handle(), name.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // The week numbers at the leading edge, set off by a line.
  if (FWeekNumbers) {
    const Integer left = rtl ? ColumnLeft(7) : 4;
    // The line stands on the side of the number column that faces the days.
    const Integer line = rtl ? left : left + CellWidth() - 1;
    c->Pen()->SetColor(clBtnShadow);
    c->MoveTo(line, 24 + 18);
    c->LineTo(line, 24 + 18 + CalendarRows * CellHeight());
    for (Integer row = 0; row < CalendarRows; ++row) {
      TRect r(left, 24 + 18 + row * CellHeight(), left + CellWidth(), 24 + 18 + (row + 1) * CellHeight());
      const String n = IntToStr(WeekNumberOfRow(row));
      DrawText(c->Handle(), n.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  // The global Date is meant, not the member of the same name, which returns the chosen day.
  const TDateTime today = std::floor(::Date());
  const Integer days = DaysInAMonth(y, m);
  for (Integer i = 0; i < days; ++i) {
    const TDateTime day = FMonth + i;
    TRect r = DayRect(day);
    // Both bounds are themselves allowed days. Grey is a matter of looks here: a click on a grey
    // day is still taken, and Clamp moves it to the nearer bound.
    const bool out = (FMinDate != 0 && day < FMinDate) || (FMaxDate != 0 && day > FMaxDate);
    if (day == FDate) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clHighlight);
      c->FillRect(r);
      c->Font()->SetColor(clHighlightText);
    } else {
      c->Font()->SetColor(out ? clGrayText : clWindowText);
    }
    if (day == today && FShowTodayCircle) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clRed);
      c->FrameRect(r);
    }
    c->Brush()->SetStyle(bsClear);
    const String n = IntToStr(i + 1);
    DrawText(c->Handle(), n.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // Today's date under the days, after a small frame like the one round today's day.
  if (FShowToday) {
    TRect r = TodayRect();
    c->Font()->SetColor(clWindowText);
    if (FShowTodayCircle) {
      const Integer s = 12, top = r.Top + (r.Height() - s) / 2;
      const TRect mark = rtl ? TRect(r.Right - 4 - s, top, r.Right - 4, top + s) : TRect(r.Left + 4, top, r.Left + 4 + s, top + s);
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(clRed);
      c->FrameRect(mark);
      if (rtl)
        r.Right = mark.Left - 4;
      else
        r.Left = mark.Right + 4;
    }
    c->Brush()->SetStyle(bsClear);
    const String text = DialogText(TDialogText::Today) + DateToStr(today);
    DrawText(c->Handle(), text.c_str(), -1, &r, (rtl ? DT_RIGHT | DT_RTLREADING : DT_LEFT) | DT_VCENTER | DT_SINGLELINE);
  }
}

void TMonthCalendar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  Word y, m, d;
  DecodeDate(FMonth, y, m, d);
  // The title takes every click in its band, whether it hits an arrow or not. An arrow changes the
  // month shown, and neither the chosen day nor OnSelect is involved.
  if (Y < 24) {
    // The arrow at the leading end goes back a month, the trailing one forward.
    const bool leading = UseRightToLeftAlignment() ? X > ClientWidth() - 24 : X < 24;
    const bool trailing = UseRightToLeftAlignment() ? X < 24 : X > ClientWidth() - 24;
    if (leading) ShowMonth(y, m - 1);
    if (trailing) ShowMonth(y, m + 1);
    return;
  }
  // The line of today's date chooses today.
  const TRect t = TodayRect();
  if (FShowToday && X >= t.Left && X < t.Right && Y >= t.Top && Y < t.Bottom) {
    // SetDate clamps today to the bounds and brings the view back to the month of the result,
    // since the user may have browsed elsewhere.
    SetDate(::Date());
    if (OnSelect) OnSelect(this);
    return;
  }
  const TDateTime day = DayAt(X, Y);
  if (day == 0) return;
  // FDate is set directly rather than through SetDate, so the month shown stays as it is.
  FDate = Clamp(day);
  Invalidate();
  // Fired even when the chosen day is clicked again, so a drop-down closes on that click too. It
  // comes last because the handler reads Date().
  if (OnSelect) OnSelect(this);
}

void TMonthCalendar::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const bool rtl = UseRightToLeftAlignment();
  // The movement keys work on a copy that SetDate clamps and scrolls into view. They do not fire
  // OnSelect; Enter does, so a user can walk through days without choosing one.
  TDateTime d = FDate;
  switch (Key) {
    case VK_LEFT: d += rtl ? 1 : -1; break;
    case VK_RIGHT: d += rtl ? -1 : 1; break;
    case VK_UP: d -= 7; break;
    case VK_DOWN: d += 7; break;
    // IncMonth keeps the day within the new month, so 31 March goes to the last day of February.
    case VK_PRIOR: d = IncMonth(d, -1); break;
    case VK_NEXT: d = IncMonth(d, 1); break;
    case VK_RETURN:
      Key = 0;
      if (OnSelect) OnSelect(this);
      return;
    case VK_ESCAPE:
      Key = 0;
      if (OnCancel) OnCancel(this);
      return;
    default: return;
  }
  // A zeroed Key marks the key as used. Keys not handled above return earlier with their value
  // intact.
  Key = 0;
  SetDate(d);
}

// Asking for all keys lets Enter and Esc reach KeyDown instead of a dialog's default and cancel
// buttons.
void TMonthCalendar::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

// ---------------------------------------------------------------------------------------------
// TDateTimePicker

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csOpaque, csCaptureMouse, csClickEvents};
  FWidth = 186;
  FHeight = 24;
  SetColor(clWindow);
  SetTabStop(true);
  // No clamping is needed yet, as both bounds start at 0. ParseFormat follows to fill FFields,
  // without which the control would have no text and no field to edit.
  FDateTime = Now();
  ParseFormat();
}

TDateTimePicker::~TDateTimePicker() = default;

TDateTime TDateTimePicker::Clamp(TDateTime Value) const { return ClampMoment(Value, FMinDate, FMaxDate); }

void TDateTimePicker::SetKind(TDateTimeKind Value) {
  if (FKind == Value) return;
  FKind = Value;
  // A time has no calendar, so an open one is closed first. SetDroppedDown does nothing when it is
  // already closed.
  if (FKind == dtkTime) SetDroppedDown(false);
  ParseFormat();
}

void TDateTimePicker::SetDateMode(TDTDateMode Value) {
  FDateMode = Value;
  Invalidate();
}

void TDateTimePicker::SetDateTime(TDateTime Value) {
  // Digits still being typed are discarded, not committed; otherwise they would hide the new value
  // in the field at the caret.
  FTyped.clear();
  FDateTime = Clamp(Value);
  if (FCalendar) FCalendar->SetDate(FDateTime);
  Invalidate();
}

// The whole part is the day and the fraction the time: 45292.75 is 1 January 2024 at 18:00.
// SetDate and SetTime each replace one part and keep the other, then pass through the clamping in
// SetDateTime.
TDateTime TDateTimePicker::Date() const { return std::floor(FDateTime); }
TDateTime TDateTimePicker::Time() const { return FDateTime - std::floor(FDateTime); }
void TDateTimePicker::SetDate(TDateTime Value) { SetDateTime(std::floor(Value) + Time()); }
void TDateTimePicker::SetTime(TDateTime Value) { SetDateTime(Date() + (Value - std::floor(Value))); }

void TDateTimePicker::SetFormat(const String& Value) {
  FFormat = Value;
  ParseFormat();
}

void TDateTimePicker::SetMinDate(TDateTime Value) {
  // The picker keeps the bound with its time of day, while the calendar floors its own copy.
  // Setting the current value again applies the new bound and drops any half-typed digits.
  FMinDate = Value;
  if (FCalendar) FCalendar->SetMinDate(Value);
  SetDateTime(FDateTime);
}

void TDateTimePicker::SetMaxDate(TDateTime Value) {
  FMaxDate = Value;
  if (FCalendar) FCalendar->SetMaxDate(Value);
  SetDateTime(FDateTime);
}

void TDateTimePicker::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  Invalidate();
}

void TDateTimePicker::SetShowCheckbox(bool Value) {
  FShowCheckbox = Value;
  Invalidate();
}

void TDateTimePicker::SetChecked(bool Value) {
  // Does not call Change; the Space key and a click on the box flip FChecked themselves and do.
  FChecked = Value;
  Invalidate();
}

// Letters of the format are fields (m after an hour is the minutes), quoted text and the other
// characters are shown as they are.
void TDateTimePicker::ParseFormat() {
  // A run of one letter becomes a field whose width is the run's length. "HH:mm:ss" gives h of 2,
  // ":", n of 2, ":" and s of 2.
  String f = FFormat;
  if (f.empty()) f = FKind == dtkTime ? FormatSettings.LongTimeFormat : FormatSettings.ShortDateFormat;
  FFields.clear();
  Char last = 0;
  for (size_t i = 0; i < f.size();) {
    const Char c = f[i];
    if (c == u'\'' || c == u'"') {
      const size_t end = f.find(c, i + 1);
      TField lit;
      // A quote without a partner takes the rest of the format as literal text.
      lit.Literal = f.substr(i + 1, (end == String::npos ? f.size() : end) - i - 1);
      FFields.push_back(lit);
      i = end == String::npos ? f.size() : end + 1;
      continue;
    }
    Char kind = 0;
    switch (c) {
      case u'y': case u'Y': kind = u'y'; break;
      case u'M': kind = u'M'; break;
      // Only fields update last, so the colon in "HH:mm" does not hide the hour before it. A
      // capital M is the month wherever it stands.
      case u'm': kind = last == u'h' ? u'n' : u'M'; break;
      case u'd': case u'D': kind = u'd'; break;
      case u'h': case u'H': kind = u'h'; break;
      case u'n': case u'N': kind = u'n'; break;
      case u's': case u'S': kind = u's'; break;
      default: break;
    }
    size_t j = i + 1;
    while (j < f.size() && f[j] == c) ++j;
    if (kind) {
      TField fld;
      fld.Kind = kind;
      fld.Width = Integer(j - i);
      FFields.push_back(fld);
      last = kind;
    } else {
      TField lit;
      lit.Literal = f.substr(i, j - i);
      FFields.push_back(lit);
    }
    i = j;
  }
  // The new format may have fewer fields, so the caret is pulled back into range, or to 0 when
  // there are none. Typed digits belonged to the old layout and are dropped.
  FField = std::clamp(FField, 0, std::max(0, FieldCount() - 1));
  FTyped.clear();
  Invalidate();
}

std::vector<Integer> TDateTimePicker::FieldOrder() const {
  // Maps caret positions to places in FFields, skipping literals: "yyyy/MM/dd" gives 0, 2, 4, so
  // FField 1 means FFields[2].
  std::vector<Integer> r;
  for (Integer i = 0; i < Integer(FFields.size()); ++i)
    if (FFields[size_t(i)].Kind) r.push_back(i);
  return r;
}

Integer TDateTimePicker::FieldCount() const { return Integer(FieldOrder().size()); }

void TDateTimePicker::SetFieldIndex(Integer Value) {
  // Must come before FField changes, because CommitTyped puts the digits into whatever field the
  // caret is in.
  CommitTyped();
  FField = std::clamp(Value, 0, std::max(0, FieldCount() - 1));
  Invalidate();
}

Char TDateTimePicker::FieldKind() const {
  const std::vector<Integer> order = FieldOrder();
  // A format made of literals alone has no field; the 0 returned then tells StepField and KeyPress
  // to do nothing.
  return FField < Integer(order.size()) ? FFields[size_t(order[size_t(FField)])].Kind : Char(0);
}

Integer TDateTimePicker::FieldValue(Char Kind) const {
  Word y, mo, d, h, mi, s, ms;
  DecodeDateTime(FDateTime, y, mo, d, h, mi, s, ms);
  switch (Kind) {
    case u'y': return y;
    case u'M': return mo;
    case u'd': return d;
    case u'h': return h;
    case u'n': return mi;
    case u's': return s;
    default: return 0;
  }
}

String TDateTimePicker::FieldText(const TField& F) const {
  if (!F.Kind) return F.Literal;
  Integer v = FieldValue(F.Kind);
  if (F.Kind == u'y' && F.Width <= 2) v %= 100;
  String t = IntToStr(v);
  // A year has two or four digits: 2005 shows as "05" for yy and "2005" for yyyy. Other fields pad
  // to at most two digits, so July is "7" for M and "07" for MM or anything longer.
  const Integer width = F.Kind == u'y' ? (F.Width <= 2 ? 2 : 4) : std::min(F.Width, 2);
  while (Integer(t.size()) < width) t = u"0" + t;
  return t;
}

String TDateTimePicker::DisplayText() const {
  String r;
  const std::vector<Integer> order = FieldOrder();
  const Integer current = FField < Integer(order.size()) ? order[size_t(FField)] : -1;
  for (Integer i = 0; i < Integer(FFields.size()); ++i)
    r += (i == current && !FTyped.empty()) ? FTyped : FieldText(FFields[size_t(i)]);
  return r;
}

// A field takes the value; the day stays within the month (31 January to February gives its
// last day), the other fields stay in their ranges.
bool TDateTimePicker::PutField(Char Kind, Integer Value) {
  Word y, mo, d, h, mi, s, ms;
  DecodeDateTime(FDateTime, y, mo, d, h, mi, s, ms);
  Integer Y = y, M = mo, D = d, H = h, N = mi, S = s;
  switch (Kind) {
    case u'y': Y = std::clamp(Value, 1, 9999); break;
    case u'M': M = std::clamp(Value, 1, 12); break;
    case u'd': D = Value; break;
    case u'h': H = std::clamp(Value, 0, 23); break;
    case u'n': N = std::clamp(Value, 0, 59); break;
    case u's': S = std::clamp(Value, 0, 59); break;
    default: return false;
  }
  // Limited last, once the new year and month are known: 31 January 2024 put into month 2 becomes
  // the 29th, and a typed 31 in April becomes 30.
  D = std::clamp(D, 1, Integer(DaysInAMonth(Word(Y), Word(M))));
  const TDateTime v = EncodeDateTime(Word(Y), Word(M), Word(D), Word(H), Word(N), Word(S), ms);
  const TDateTime before = FDateTime;
  FDateTime = Clamp(v);
  if (FCalendar) FCalendar->SetDate(FDateTime);
  Invalidate();
  // Compared after clamping, so an edit that the bounds push back to the old value counts as no
  // change.
  return FDateTime != before;
}

void TDateTimePicker::UserSet(TDateTime Value) {
  const TDateTime before = FDateTime;
  FDateTime = Clamp(Value);
  Invalidate();
  // Choosing the same day again leaves OnChange silent. The calendar needs no update here, as the
  // value came from it.
  if (FDateTime != before) Change();
}

void TDateTimePicker::StepField(Integer Delta) {
  // A step starts from what was typed: with "5" pending in a two-digit field, Up goes on to 6. The
  // commit may fire OnChange once before the step does.
  CommitTyped();
  const Char k = FieldKind();
  if (!k || (FShowCheckbox && !FChecked)) return;
  // The remainder is taken twice because in C++ it can be negative. For month 0: (0 - 1) % 12 =
  // -1, plus 12 is 11, and 1 + 11 gives 12. Month 13 gives 1.
  auto wrap = [](Integer V, Integer Lo, Integer Hi) { return Lo + ((V - Lo) % (Hi - Lo + 1) + (Hi - Lo + 1)) % (Hi - Lo + 1); };
  Integer v = FieldValue(k) + Delta;
  switch (k) {
    case u'M': v = wrap(v, 1, 12); break;
    // The wrap stays inside the field and carries nothing over: one step up from 30 April is 1
    // April, just as hour 23 goes to 0 on the same day.
    case u'd': v = wrap(v, 1, DaysInAMonth(Word(FieldValue(u'y')), Word(FieldValue(u'M')))); break;
    case u'h': v = wrap(v, 0, 23); break;
    case u'n':
    case u's': v = wrap(v, 0, 59); break;
    default: v = std::clamp(v, 1, 9999); break;
  }
  if (PutField(k, v)) Change();
}

// Digits typed into a field are shown as typed and taken when no further digit could fit (two
// digits, four for a year, or a first digit that cannot start two), or when the caret leaves
// the field.
void TDateTimePicker::KeyPress(Char& Key) {
  TCustomControl::KeyPress(Key);
  Integer digit = -1;
  // Three runs of digit characters are accepted and reduced to 0..9, so FTyped holds plain digits
  // that StrToIntDef can read whatever the keyboard.
  if (Key >= u'0' && Key <= u'9') digit = Key - u'0';
  if (Key >= 0x06F0 && Key <= 0x06F9) digit = Key - 0x06F0;
  if (Key >= 0x0660 && Key <= 0x0669) digit = Key - 0x0660;
  if (digit < 0) return;
  // Cleared before the checks below, so a digit is used up even when an unchecked box keeps it
  // from having any effect.
  Key = 0;
  const Char k = FieldKind();
  if (!k || (FShowCheckbox && !FChecked)) return;
  FTyped += Char(u'0' + digit);
  const Integer v = StrToIntDef(FTyped, 0);
  const Integer hi = k == u'y' ? 9999 : k == u'M' ? 12 : k == u'd' ? 31 : k == u'h' ? 23 : 59;
  // A month of 1 could still become 10 to 12, so it waits (10 > 12 is false), while 2 is taken at
  // once (20 > 12). An hour of 2 waits, 3 does not. A leading 0 waits for its second digit.
  const bool complete = FTyped.size() >= (k == u'y' ? 4u : 2u) || v * 10 > hi;
  // The caret stays in the same field after the commit, and the next digit starts a new number
  // there.
  if (complete) CommitTyped();
  Invalidate();
}

void TDateTimePicker::CommitTyped() {
  if (FTyped.empty()) return;
  const Integer v = StrToIntDef(FTyped, 0);
  // Emptied before PutField and Change, so that an OnChange handler reads the new value as text,
  // and a handler that moves the caret does not commit the same digits again.
  FTyped.clear();
  const Char k = FieldKind();
  // A day, month or year of 0 is no value: the field keeps what it had.
  const bool zeroAllowed = k == u'h' || k == u'n' || k == u's';
  if ((v > 0 || zeroAllowed) && PutField(k, v)) Change();
  Invalidate();
}

void TDateTimePicker::Change() {
  if (OnChange) OnChange(this);
}

void TDateTimePicker::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TDateTimePicker::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

// The calendar opens under the picker on its form, aligned with the picker's trailing edge.
void TDateTimePicker::SetDroppedDown(bool Value) {
  if (Value == DroppedDown()) return;
  if (!Value) {
    // FCalendar exists here, since DroppedDown() was true. It is hidden before CloseUp so that the
    // handler already finds the picker closed.
    FCalendar->SetVisible(false);
    CloseUp();
    // The close-up handler is program code that may destroy the picker, hence the test before
    // focus is taken back.
    if (ControlExists(this) && CanFocus()) SetFocus();
    return;
  }
  if (FKind != dtkDate || (FShowCheckbox && !FChecked)) return;
  TCustomForm* form = GetParentForm(this);
  if (!form) return;
  // The calendar then opens on the date as typed, not on the one before it.
  CommitTyped();
  if (!FCalendar) {
    // Created once and kept hidden between uses. The picker is its owner and frees it, which is
    // why the destructor has nothing to delete.
    FCalendar = new TMonthCalendar(this);
    FCalendar->OnSelect = [this](TObject*) { CalendarSelected(); };
    FCalendar->OnCancel = [this](TObject*) { SetDroppedDown(false); };
  }
  // Parented to the form because a child is clipped to its parent's client area, and the picker is
  // far too low to hold a calendar.
  FCalendar->SetParent(form);
  FCalendar->SetBiDiMode(BiDiMode());
  FCalendar->SetMinDate(FMinDate);
  FCalendar->SetMaxDate(FMaxDate);
  // The date goes last: the two bound setters clamp the day left over from the previous opening,
  // and this replaces it with the picker's own.
  FCalendar->SetDate(FDateTime);
  TPoint at = form->ScreenToClient(ClientToScreen(TPoint(0, Height())));
  // Lines up the right edges: a picker 186 wide at 100 with a calendar 204 wide gives 100 + 186 -
  // 204 = 82. Under right-to-left the left edges already meet. A negative result is moved to 0
  // below.
  if (!UseRightToLeftAlignment()) at.X += Width() - FCalendar->Width();
  FCalendar->SetBounds(std::max(0, at.X), at.Y, FCalendar->Width(), FCalendar->Height());
  FCalendar->BringToFront();
  FCalendar->SetVisible(true);
  DropDown();
  // Focus comes after the calendar is made visible, since a hidden control cannot take it.
  if (FCalendar->CanFocus()) FCalendar->SetFocus();
}

// The value changes before the calendar closes, as the system's picker reports them: a
// close-up handler reads the day chosen.
void TDateTimePicker::CalendarSelected() {
  const TDateTime day = FCalendar->Date();
  // The calendar deals in whole days, so the picker's time of day is added back. A value at 18:00
  // stays at 18:00 on the new day, unless a bound cuts it.
  UserSet(day + Time());
  SetDroppedDown(false);
}

Integer TDateTimePicker::ButtonWidth() const { return GetSystemMetrics(SM_CXVSCROLL) + 2; }

TRect TDateTimePicker::CheckRect() {
  if (!FShowCheckbox) return TRect();
  // At most 13 pixels, less in a low control so that 2 pixels stay free above and below. A client
  // height of 24 gives a box of 13 starting at 5.
  const Integer s = std::min(13, ClientHeight() - 4), top = (ClientHeight() - s) / 2;
  return UseRightToLeftAlignment() ? TRect(ClientWidth() - 4 - s, top, ClientWidth() - 4, top + s)
                                   : TRect(4, top, 4 + s, top + s);
}

TRect TDateTimePicker::ButtonRect() {
  const Integer w = ButtonWidth();
  return UseRightToLeftAlignment() ? TRect(0, 0, w, ClientHeight())
                                   : TRect(ClientWidth() - w, 0, ClientWidth(), ClientHeight());
}

TRect TDateTimePicker::FieldsRect() {
  TRect r = ClientRect();
  const TRect b = ButtonRect(), c = CheckRect();
  if (UseRightToLeftAlignment()) {
    r.Left = b.Right + 2;
    // Without a check box CheckRect is empty, so its edges are used only when the box is shown.
    r.Right = FShowCheckbox ? c.Left - 4 : r.Right - 4;
  } else {
    r.Left = FShowCheckbox ? c.Right + 4 : 4;
    r.Right = b.Left - 2;
  }
  return r;
}

void TDateTimePicker::Paint() {
  TCanvas* c = Canvas();
  TRect client = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Enabled() ? Color() : clBtnFace);
  c->FillRect(client);
  TRect edge = client;
  // A single border is the sunken edge in the 3D look, else a one-pixel line.
  if (FBorderStyle != bsNone && Ctl3D()) DrawEdge(c->Handle(), &edge, EDGE_SUNKEN, BF_RECT);
  if (FBorderStyle != bsNone && !Ctl3D()) {
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(edge);
  }
  if (FShowCheckbox) {
    TRect cb = CheckRect();
    DrawFrameControl(c->Handle(), &cb, DFC_BUTTON, DFCS_BUTTONCHECK | (FChecked ? DFCS_CHECKED : 0));
  }
  // The fields, the one at the caret highlighted while focused.
  const bool grey = !Enabled() || (FShowCheckbox && !FChecked);
  c->SetFont(Font());
  TRect fr = FieldsRect();
  const bool rtl = UseRightToLeftAlignment();
  const std::vector<Integer> order = FieldOrder();
  // With no fields this is -1, which matches no index below, so nothing is highlighted.
  const Integer current = FField < Integer(order.size()) ? order[size_t(FField)] : -1;
  const Integer h = c->TextHeight(u"0");
  const Integer top = (ClientHeight() - h) / 2;
  // Fields run left to right in the order of the format; under right-to-left the run is
  // placed at the right end, its order kept.
  Integer total = 0;
  // The texts are measured in a first pass because right-to-left needs the total width before the
  // first one can be placed.
  std::vector<String> parts;
  for (Integer i = 0; i < Integer(FFields.size()); ++i) {
    parts.push_back((i == current && !FTyped.empty()) ? FTyped : FieldText(FFields[size_t(i)]));
    total += c->TextWidth(parts.back());
  }
  Integer x = rtl ? fr.Right - total : fr.Left;
  for (Integer i = 0; i < Integer(parts.size()); ++i) {
    const Integer w = c->TextWidth(parts[size_t(i)]);
    const bool sel = i == current && Focused() && !grey;
    c->Brush()->SetStyle(sel ? bsSolid : bsClear);
    if (sel) {
      c->Brush()->SetColor(clHighlight);
      c->FillRect(TRect(x, top, x + w, top + h));
    }
    c->Font()->SetColor(sel ? clHighlightText : grey ? clGrayText : clWindowText);
    c->TextOut(x, top, parts[size_t(i)]);
    x += w;
  }
  // The drop-down button of a date, the up-down pair of a time.
  TRect b = ButtonRect();
  InflateRect(&b, -2, -2);
  if (FKind == dtkDate && FDateMode == dmComboBox) {
    PaintButton(c, b);
  } else {
    TRect up = b, down = b;
    // The same middle line that MouseDown uses to tell up from down; the inset is equal above and
    // below, so it does not shift it.
    up.Bottom = (b.Top + b.Bottom) / 2;
    down.Top = up.Bottom;
    DrawFrameControl(c->Handle(), &up, DFC_SCROLL, DFCS_SCROLLUP | (Enabled() ? 0 : DFCS_INACTIVE));
    DrawFrameControl(c->Handle(), &down, DFC_SCROLL, DFCS_SCROLLDOWN | (Enabled() ? 0 : DFCS_INACTIVE));
  }
}

void TDateTimePicker::PaintButton(TCanvas* Canvas, const TRect& R) {
  TRect b = R;
  DrawFrameControl(Canvas->Handle(), &b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (Enabled() ? 0 : DFCS_INACTIVE));
}

void TDateTimePicker::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  const bool rtl = UseRightToLeftAlignment();
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT: {
      const bool forward = (Key == VK_RIGHT) != rtl;
      // The caret stops at either end instead of wrapping. SetFieldIndex is called there too, so
      // typed digits are committed even when the caret cannot move.
      SetFieldIndex(forward ? std::min(FField + 1, FieldCount() - 1) : std::max(FField - 1, 0));
      Key = 0;
      break;
    }
    case VK_HOME: SetFieldIndex(0); Key = 0; break;
    // With no fields this passes -1, which SetFieldIndex brings back to 0.
    case VK_END: SetFieldIndex(FieldCount() - 1); Key = 0; break;
    case VK_UP:
    case VK_DOWN:
      // Alt+Down toggles the calendar of a date; any other Up or Down steps the field.
      if (Key == VK_DOWN && Shift.Contains(ssAlt) && FKind == dtkDate) {
        SetDroppedDown(!DroppedDown());
      } else {
        StepField(Key == VK_UP ? 1 : -1);
      }
      Key = 0;
      break;
    case VK_F4:
      // Alt+F4 is left unhandled so that it can still close the window.
      if (FKind == dtkDate && !Shift.Contains(ssAlt)) {
        SetDroppedDown(!DroppedDown());
        Key = 0;
      }
      break;
    case VK_SPACE:
      // Without a check box the key keeps its value and stays free for others.
      if (FShowCheckbox) {
        FChecked = !FChecked;
        Invalidate();
        Change();
        Key = 0;
      }
      break;
    default: break;
  }
}

void TDateTimePicker::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (CanFocus() && !Focused()) SetFocus();
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // Taking focus and the inherited call can run program handlers that destroy the control, so its
  // existence is checked before any member is used.
  if (Button != mbLeft || !ControlExists(this)) return;
  const TPoint p(X, Y);
  const TRect cb = CheckRect(), b = ButtonRect();
  if (FShowCheckbox && PtInRect(&cb, p)) {
    FChecked = !FChecked;
    Invalidate();
    Change();
    return;
  }
  if (PtInRect(&b, p)) {
    if (FKind == dtkDate && FDateMode == dmComboBox)
      SetDroppedDown(!DroppedDown());
    else
      StepField(Y < (b.Top + b.Bottom) / 2 ? 1 : -1);
    return;
  }
  // A click on a field puts the caret there.
  TCanvas* c = Canvas();
  c->SetFont(Font());
  const TRect fr = FieldsRect();
  Integer total = 0;
  for (const TField& f : FFields) total += c->TextWidth(FieldText(f));
  Integer x = UseRightToLeftAlignment() ? fr.Right - total : fr.Left;
  Integer field = -1;
  for (const TField& f : FFields) {
    const Integer w = c->TextWidth(FieldText(f));
    // Counts fields, not literals, so the result suits SetFieldIndex. The loop ends at the first
    // field whose right edge lies past X: a click on the first "/" of "yyyy/MM/dd" selects the
    // month, and one beyond the text the last field.
    if (f.Kind) ++field;
    if (X < x + w && f.Kind) break;
    x += w;
  }
  if (field >= 0) SetFieldIndex(field);
}

void TDateTimePicker::DoExit() {
  // Committed before the inherited call, so that an exit handler reads the value with the typed
  // digits in it.
  CommitTyped();
  TCustomControl::DoExit();
}

// Arrows and characters are requested, but not all keys, so Tab, Enter and Esc keep their usual
// meaning in a dialog.
void TDateTimePicker::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TDateTimePicker::Dispatch(TMessage& Message) {
  // The inherited handling goes first so that the repaint uses the new state. Each message listed
  // changes something Paint reads: the colours, the sides, the font or the focus highlight.
  TCustomControl::Dispatch(Message);
  switch (Message.Msg) {
    case CM_ENABLEDCHANGED:
    case CM_BIDIMODECHANGED:
    case CM_FONTCHANGED:
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Invalidate(); break;
    default: break;
  }
}

void RegisterDateTimePickerClasses() {
  RegisterClassProps<TDateTimePicker>([](TPropRegistrar<TDateTimePicker>& r) {
    using P = TDateTimePicker;
    PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode});
    // The defaults stated in this list repeat those of the member initialisers and the
    // constructor, so a change in one place needs the same change in the other.
    r.Property(u"BorderStyle", &P::BorderStyle, &P::SetBorderStyle).Type(BorderStyleTypeInfo()).Default(bsSingle);
    r.Property(u"Checked", &P::Checked, &P::SetChecked).Default(true);
    r.Property(u"Color", &TControl::Color, &TControl::SetColor).Type(ColorTypeInfo()).Default(clWindow);
    r.Property(u"DateMode", &P::DateMode, &P::SetDateMode).Default(dmComboBox);
    PublishControlProps(r, {cpEnabled, cpFont});
    r.Property(u"Format", &P::Format, &P::SetFormat);
    r.Property(u"Kind", &P::Kind, &P::SetKind).Default(dtkDate);
    r.Property(u"MaxDate", &P::MaxDate, &P::SetMaxDate);
    r.Property(u"MinDate", &P::MinDate, &P::SetMinDate);
    PublishControlProps(r, {cpParentBiDiMode, cpParentFont});
    r.Property(u"ShowCheckbox", &P::ShowCheckbox, &P::SetShowCheckbox).Default(false);
    PublishControlProps(r, {cpTabOrder});
    r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
    PublishControlProps(r, {cpVisible});
    r.Property(u"OnChange", &P::OnChange, &P::OnChange);
    r.Property(u"OnCloseUp", &P::OnCloseUp, &P::OnCloseUp);
    r.Property(u"OnDropDown", &P::OnDropDown, &P::OnDropDown);
    PublishControlProps(r, {cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress, cpOnKeyUp});
  });
  RegisterClasses({TDateTimePicker::StaticClass(), TMonthCalendar::StaticClass()});
}
