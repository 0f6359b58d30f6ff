/*
 * Turns solar date texts into day numbers and back, so that differences, weekdays, off days and
 * overlaps become plain integer arithmetic. The unnamed namespace holds the stateless core:
 * SolarToDays and DaysToSolar meet in FarvardinFirst, which counts from one anchor date and the
 * 33-year leap cycle. The class methods put text in front of it: a typed date goes through
 * CheckDate, which normalises it, then through ParseDate for its numbers, then DaysOf for its day
 * number. Refusals come out through ShowDateError. The only state an object holds is its off-day
 * list, read by IsOffDay and WorkDays.
 */
#include "app/SolarCalendar.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

namespace {

// Leap years of the official calendar over 1206-1498 fall in 33-year cycles that start in
// 1210 (and 1177 before it): years 0, 4, ..., 28 of a cycle are leap, then five years pass to
// the next cycle. Within that range this agrees with the rule "the year starts on the day
// the March equinox falls before Tehran noon (UTC+3:30), else the day after". The popular
// 2820-year rule does not (it puts the leap day of 1403 into 1404).
constexpr Integer CycleStart = 1210;

// C++ division truncates toward zero, which would fold the years on both sides of an origin into
// one cycle. This rounds down instead: -1 / 33 gives 0 in C++ and -1 here, so FloorMod(-1, 33) is
// 32.
Int64 FloorDiv(Int64 a, Int64 b) {
  Int64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

Int64 FloorMod(Int64 a, Int64 b) { return a - FloorDiv(a, b) * b; }

bool IsLeapSolarYear(Int64 Year) {
  const Int64 r = FloorMod(Year - CycleStart, 33);
  // Year 32 of a cycle is divisible by 4 but is not leap, as year 0 of the next cycle follows it
  // directly. For 1403, r is 193 - 165 = 28, a leap year.
  return r % 4 == 0 && r != 32;
}

// Leap years in [CycleStart, Year) (negative for earlier years).
Int64 LeapsBefore(Int64 Year) {
  const Int64 n = Year - CycleStart;
  const Int64 r = FloorMod(n, 33);
  // Each full cycle holds 8 leap years, and (r + 3) / 4 counts the multiples of 4 below r. For
  // 1404, n is 194, that is 5 cycles and r = 29, so 40 + 8 = 48; for 1403 r is 28 and the count is
  // 47.
  return FloorDiv(n, 33) * 8 + std::min<Int64>(8, (r + 3) / 4);
}

// Gregorian date <-> days since 1899-12-30 (proleptic Gregorian calendar).
Int64 CivilToDays(Int64 y, Int64 m, Int64 d) {
  // The year is counted from March, so January and February belong to the year before and the leap
  // day comes last, where it shifts no other month.
  y -= m <= 2;
  const Int64 era = FloorDiv(y, 400);
  const Int64 yoe = y - era * 400;
  const Int64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const Int64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the first two terms add up to 719468, so the result is 25569.
  return era * 146097 + doe - 719468 + 25569;  // 25569: 1970-01-01 after 1899-12-30
}

bool IsGregorianLeap(Int64 y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// 1 Farvardin 1404 is 21 March 2025.
const Int64 Farvardin1404 = CivilToDays(2025, 3, 21);

// The difference of the two leap counts also works backwards: for 1403 it is 47 - 48, giving 366
// days before the anchor, the length of that leap year.
Int64 FarvardinFirst(Int64 Year) {
  return Farvardin1404 + 365 * (Year - 1404) + LeapsBefore(Year) - LeapsBefore(1404);
}

Integer SolarMonthDays(Int64 Year, Integer Month) {
  if (Month <= 6) return 31;
  if (Month <= 11) return 30;
  return IsLeapSolarYear(Year) ? 30 : 29;
}

Int64 SolarToDays(Int64 y, Integer m, Integer d) {
  // Six months of 31 days make 186. Month 7 gives 186 by either branch, month 12 gives 336.
  const Int64 before = m <= 7 ? 31 * (m - 1) : 186 + 30 * (m - 7);
  return FarvardinFirst(y) + before + d - 1;
}

void DaysToSolar(Int64 Days, Int64& y, Integer& m, Integer& d) {
  // The mean year of 365.2422 days gives only an estimate of the year, which can miss near a
  // year's start. The two loops settle it, so that Days lies from the first day of y up to, but
  // not including, the first day of y + 1.
  y = 1404 + FloorDiv((Days - Farvardin1404) * 10000, 3652422);
  while (FarvardinFirst(y) > Days) --y;
  while (FarvardinFirst(y + 1) <= Days) ++y;
  // Zero-based day of the year. Day 186 becomes 7/1; day 365, which only a leap year has, becomes
  // (365 - 186) / 30 + 7 = 12 and 179 % 30 + 1 = 30.
  const Int64 doy = Days - FarvardinFirst(y);
  if (doy < 186) {
    m = static_cast<Integer>(doy / 31) + 1;
    d = static_cast<Integer>(doy % 31) + 1;
  } else {
    m = static_cast<Integer>((doy - 186) / 30) + 7;
    d = static_cast<Integer>((doy - 186) % 30) + 1;
  }
}

bool AllDigits(const String& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](Char c) { return c >= u'0' && c <= u'9'; });
}

// A date field: an optional sign and decimal digits, blanks allowed on either side.
bool ParseInt(const String& s, Integer& v) {
  TIntegerSyntax syntax;
  syntax.TrailingBlanks = true;
  syntax.Hex = false;
  Int64 r = 0;
  // A non-zero result means the text is no integer; v then keeps its old value.
  if (ScanInteger(s, 32, r, syntax) != 0) return false;
  v = Integer(r);
  return true;
}

// Years typed with one or two digits.
Integer WidenYear(Integer yy) { return yy < 60 ? 1400 + yy : 1300 + yy; }

struct TSolarDate {
  Integer Year = 0, Month = 0, Day = 0;
};

// Empty is kept apart from the other faults because CheckDate refuses an empty text without a
// message.
enum class TDateFault { None, Empty, Year, Month, Number, Esfand, Day };

// Splits and checks a typed date: year, then month, then day, each with its own message.
TDateFault ParseDate(const String& Text, TSolarDate& Out) {
  if (Text.empty()) return TDateFault::Empty;
  auto p1 = Text.find(u'/');
  // Without any slash the year stays empty, so the text is refused with the year's message.
  String yearText = p1 == String::npos ? String() : Text.substr(0, p1);
  String rest = p1 == String::npos ? Text : Text.substr(p1 + 1);
  auto p2 = rest.find(u'/');
  String monthText = p2 == String::npos ? String() : rest.substr(0, p2);
  String dayText = p2 == String::npos ? rest : rest.substr(p2 + 1);

  yearText = Trim(yearText);
  // Digits only, so a sign is refused here although ParseInt would take one. At most four digits
  // always convert, which is why the result of ParseInt is not looked at below.
  if (!AllDigits(yearText) || yearText.size() > 4) return TDateFault::Year;
  Integer year = 0;
  ParseInt(yearText, year);
  // The number of characters decides, not the value: "3" and "403" both become 1403, while "0403"
  // stays 403 and falls below MinYear.
  if (yearText.size() <= 3) year = WidenYear(year % 100);
  if (year < ZVSunCalendarArithmetic::MinYear || year > ZVSunCalendarArithmetic::MaxYear)
    return TDateFault::Year;

  Integer month = 0;
  if (!ParseInt(monthText, month) || month < 1 || month > 12) return TDateFault::Month;

  Integer day = 0;
  if (!ParseInt(dayText, day)) return TDateFault::Number;
  // Has to come before the general day check, which accepts day 30 in every month and so would let
  // this one through.
  if (month == 12 && day == 30 && !IsLeapSolarYear(year)) return TDateFault::Esfand;
  if (day <= 0 || (month <= 6 && day >= 32) || (month >= 7 && day > 30)) return TDateFault::Day;

  // Out is written only here, so a refused date leaves the caller's value as it was.
  Out = TSolarDate{year, month, day};
  return TDateFault::None;
}

const char16_t* FaultMessage(TDateFault f) {
  switch (f) {
    case TDateFault::Year: return u"سال اشتباه وارد شده است.";
    case TDateFault::Month: return u"ماه اشتباه وارد شده است.";
    case TDateFault::Number: return u"تاریخ اشتباه وارد شده است.";
    case TDateFault::Esfand: return u"ماه اسفند فقط در سالهای کبیسه 30 روزه است.";
    case TDateFault::Day: return u"روز اشتباه وارد شده است.";
    default: return u"";
  }
}

Int64 DaysOf(const TSolarDate& d) { return SolarToDays(d.Year, d.Month, d.Day); }

}  // namespace

const std::array<String, 7> ZVSunCalendarArithmetic::WeekDayNames = {
    u"شنبه", u"یکشنبه", u"دوشنبه", u"سه شنبه", u"چهارشنبه", u"پنج شنبه", u"آدینه"};

const std::array<String, 12> ZVSunCalendarArithmetic::MonthNames = {
    u"فروردین", u"اردیبهشت", u"خرداد", u"تیر", u"مرداد", u"شهریور",
    u"مهر",     u"آبان",     u"آذر",   u"دی",  u"بهمن",  u"اسفند"};

// WeekDayIndex counts from this date, so a replacement must also be a Saturday and must itself
// pass CheckDate.
const String ZVSunCalendarArithmetic::ReferenceDate = u"1381/09/23";

void ZVSunCalendarArithmetic::ShowDateError(const String&) {}

String ZVSunCalendarArithmetic::TwoDigits(Integer Value) {
  String s = IntToStr(Value);
  return s.size() == 2 ? s : u"0" + s;
}

// IsOffDay compares dates as texts, so it depends on this padding giving one spelling per date.
String ZVSunCalendarArithmetic::DateText(Int64 Year, Integer Month, Integer Day) {
  return IntToStr(Year) + u"/" + TwoDigits(Month) + u"/" + TwoDigits(Day);
}

bool ZVSunCalendarArithmetic::IsKabise(Integer Sal) const {
  if (Sal >= 0 && Sal < 100) Sal = WidenYear(Sal);
  return IsLeapSolarYear(Sal);
}

Integer ZVSunCalendarArithmetic::MonthDays(Integer Year, Integer Month) const {
  if (Month < 1 || Month > 12)
    throw EArgumentOutOfRangeException(u"Month " + IntToStr(Month) + u" is not between 1 and 12");
  return SolarMonthDays(Year, Month);
}

String ZVSunCalendarArithmetic::ToFarsiDate(const String& eng_date) const {
  auto p1 = eng_date.find(u'/');
  auto p2 = p1 == String::npos ? String::npos : eng_date.find(u'/', p1 + 1);
  Integer y = 0, m = 0, d = 0;
  bool ok = p2 != String::npos;
  if (ok) {
    String ys = eng_date.substr(0, p1), ms = eng_date.substr(p1 + 1, p2 - p1 - 1),
           ds = eng_date.substr(p2 + 1);
    // The order matters: the month must be known to lie in 1..12 before it indexes Len below.
    // AllDigits keeps out the signs and blanks that ParseInt would accept.
    ok = AllDigits(ys) && AllDigits(ms) && AllDigits(ds) && ParseInt(ys, y) && ParseInt(ms, m) &&
         ParseInt(ds, d) && y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1;
    if (ok) {
      static constexpr Integer Len[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      ok = d <= Len[m - 1] + (m == 2 && IsGregorianLeap(y) ? 1 : 0);
    }
  }
  if (!ok) throw EConvertError(u"'" + eng_date + u"' is not a valid date");
  Int64 sy = 0;
  Integer sm = 0, sd = 0;
  DaysToSolar(CivilToDays(y, m, d), sy, sm, sd);
  return DateText(sy, sm, sd);
}

String ZVSunCalendarArithmetic::TodayDate() const {
  Int64 y = 0;
  Integer m = 0, d = 0;
  // The whole part of the clock value serves as the day number, so it must count from the same
  // origin as CivilToDays; the fraction is the time of day.
  DaysToSolar(static_cast<Int64>(std::trunc(ClockNow())), y, m, d);
  return DateText(y, m, d);
}

bool ZVSunCalendarArithmetic::CheckDate(String& FDate) {
  TSolarDate d;
  TDateFault f = ParseDate(FDate, d);
  if (f == TDateFault::Empty) return false;
  if (f != TDateFault::None) {
    ShowDateError(FaultMessage(f));
    return false;
  }
  // Normalising is repeatable: "3/1/5" becomes "1403/01/05", which passes again unchanged. Other
  // methods rely on this when they hand a checked text on. On refusal FDate is not touched.
  FDate = DateText(d.Year, d.Month, d.Day);
  return true;
}

String ZVSunCalendarArithmetic::StrTo10CharFormat(const String& s) {
  // The shortest date, such as 5/1/1, has five characters.
  if (s.size() < 5) {
    // An empty text gets this message too, whereas CheckDate alone would stay silent.
    ShowDateError(u"طول رشته باید حداقل برابر 5 باشد.");
    return String();
  }
  String t = s;
  return CheckDate(t) ? t : String();
}

Integer ZVSunCalendarArithmetic::Dec(const String& Date1, const String& Date2) {
  String a = Date1, b = Date2;
  // The second date is not checked once the first is refused, so at most one message appears.
  if (!CheckDate(a) || !CheckDate(b)) return -1;
  TSolarDate da, db;
  ParseDate(a, da);
  ParseDate(b, db);
  return static_cast<Integer>(DaysOf(da) - DaysOf(db));
}

Integer ZVSunCalendarArithmetic::WeekDayIndex(const String& Date) {
  String t = Date;
  if (!CheckDate(t)) return 0;
  // The date has already passed, so Dec returns a true difference here. The remainder takes the
  // sign of the difference: the day before ReferenceDate gives -1, corrected to 6, Friday.
  Integer r = Dec(t, ReferenceDate) % 7;
  return r < 0 ? r + 7 : r;
}

String ZVSunCalendarArithmetic::WhatDayIsIt(const String& t1) {
  return WeekDayNames[static_cast<size_t>(WeekDayIndex(t1))];
}

bool ZVSunCalendarArithmetic::IsOffDay(const String& Date) {
  String t = Date;
  if (!CheckDate(t)) return false;
  if (WeekDayIndex(t) == 6) return true;
  return std::find(FOffDayList.begin(), FOffDayList.end(), t) != FOffDayList.end();
}

Integer ZVSunCalendarArithmetic::WorkDays(const String& Date1, const String& Date2) {
  String a = Date1, b = Date2;
  if (!CheckDate(a) || !CheckDate(b)) return -1;
  TSolarDate da, db;
  ParseDate(a, da);
  ParseDate(b, db);
  const Int64 lo = std::min(DaysOf(da), DaysOf(db)), hi = std::max(DaysOf(da), DaysOf(db));
  // A day listed twice is still one day off.
  std::set<Int64> off;
  for (const String& e : FOffDayList) {
    TSolarDate de;
    // ParseDate is called directly so that an unreadable list entry is skipped without a message.
    // Entries are compared by day number, and Fridays count as off only when listed.
    if (ParseDate(e, de) != TDateFault::None) continue;
    if (DaysOf(de) >= lo && DaysOf(de) <= hi) off.insert(DaysOf(de));
  }
  // The off days shorten the span whichever way it runs; as both ends count, they may outnumber
  // it, which leaves no working day rather than a negative count.
  const Int64 span = std::max<Int64>(0, hi - lo - static_cast<Int64>(off.size()));
  // Ten days apart with two listed off days between them gives 8, or -8 with the dates swapped.
  return static_cast<Integer>(DaysOf(da) >= DaysOf(db) ? span : -span);
}

Integer ZVSunCalendarArithmetic::Intersect(const String& Date1, const String& Date2,
                                           const String& Date3, const String& Date4,
                                           String& Date5, String& Date6) {
  String t[4] = {Date1, Date2, Date3, Date4};
  Int64 n[4];
  for (int i = 0; i < 4; ++i) {
    if (!CheckDate(t[i])) return -1;
    TSolarDate d;
    ParseDate(t[i], d);
    n[i] = DaysOf(d);
  }
  // The overlap runs from the later of the two first days to the earlier of the two last days.
  // Days 1..10 and 5..20 give 5..10 and the answer -5; without an overlap, end is pulled up to
  // start and the answer is 0.
  const Int64 start = std::max(std::min(n[0], n[1]), std::min(n[2], n[3]));
  Int64 end = std::min(std::max(n[0], n[1]), std::max(n[2], n[3]));
  if (end < start) end = start;
  Int64 y = 0;
  Integer m = 0, d = 0;
  DaysToSolar(start, y, m, d);
  Date5 = DateText(y, m, d);
  DaysToSolar(end, y, m, d);
  Date6 = DateText(y, m, d);
  return static_cast<Integer>(start - end);
}
