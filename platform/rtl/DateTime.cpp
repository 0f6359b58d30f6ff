// Dates and times: encoding, arithmetic, FormatDateTime and parsing.
//
// Internally a moment is a time stamp: a day number (1 = 0001-01-01) and the milliseconds of
// that day. TDateTime's integer part is the day relative to 1899-12-30 (truncated toward zero)
// and its fraction the time of day, whatever the sign, so arithmetic goes through time stamps.
#include "platform/rtl/DateTime.h"

#include <cmath>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Strings.h"

namespace {

// Arithmetic on these two integers avoids the sign rule of the TDateTime fraction; ToTimeStamp and
// FromTimeStamp apply that rule at the edges.
struct TTimeStamp {
  Int64 Day = 0;   // 1 = 0001-01-01
  Int64 MSec = 0;  // 0 .. MSecsPerDay - 1
};

constexpr Int64 kLastDay = 2958465 + DateDelta;  // 9999-12-31

[[noreturn]] void InvalidDateTime(TDateTime v) {
  throw EConvertError(u"'" + FloatToStr(v) + u"' is not a valid date and time value");
}

// Splits v into whole day and time of day. The fraction counts forward whatever the sign, hence
// fabs: -1.25 gives day 693593 and 21600000 ms, which is 1899-12-29 06:00.
TTimeStamp ToTimeStamp(TDateTime v) {
  // The bounds are a day wider on both sides, because -693593.5 is still noon on 0001-01-01; the
  // exact check on the day follows below. The condition is negated because every comparison with
  // NaN is false.
  if (!(v > MinDateTime - 1 && v < MaxDateTime + 1)) InvalidDateTime(v);  // also NaN
  double day = std::trunc(v);
  // Rounds to the nearest millisecond, since most times have no exact binary fraction and
  // truncation could lose one.
  Int64 ms = Int64(std::llround(std::fabs(v - day) * MSecsPerDay));
  TTimeStamp t{Int64(day) + DateDelta, ms};
  // This holds for negative values too: -1.9999999999 rounds to 86400000 ms on day -1 and becomes
  // day 0 at midnight.
  if (t.MSec >= MSecsPerDay) {  // rounded up to midnight: the next day
    t.Day += 1;
    t.MSec -= MSecsPerDay;
  }
  // Checked after the carry, which can itself step past 9999-12-31.
  if (t.Day < 1 || t.Day > kLastDay) InvalidDateTime(v);
  return t;
}

// Inverse of ToTimeStamp. Before 1899-12-30 the time is subtracted, so day 693593 with 21600000 ms
// gives -1.25 and not -0.75.
TDateTime FromTimeStamp(const TTimeStamp& t) {
  double day = double(t.Day - DateDelta);
  double frac = double(t.MSec) / MSecsPerDay;
  return day < 0 ? day - frac : day + frac;
}

// Division truncates toward zero, so a negative remainder borrows a day to keep MSec in range: -1
// becomes day -1 with 86399999 ms.
TTimeStamp FromMSecs(Int64 ms) {
  TTimeStamp t{ms / MSecsPerDay, ms % MSecsPerDay};
  if (t.MSec < 0) {
    t.MSec += MSecsPerDay;
    t.Day -= 1;
  }
  return t;
}

// Day numbers start at 1, so midnight on 0001-01-01 is 86400000 here, not 0. FromMSecs uses the
// same base.
Int64 ToMSecs(const TTimeStamp& t) { return t.Day * MSecsPerDay + t.MSec; }

// Day number (1 = 0001-01-01) to year, month, day.
void DayToDate(Int64 day, Word& Y, Word& M, Word& D) {
  // Zero in all three fields stands for no date; days from ToTimeStamp start at 1 and do not get
  // here.
  if (day <= 0) {
    Y = M = D = 0;
    return;
  }
  Int64 t = day - 1;
  Int64 y = 1;
  // Peels off whole blocks of 400, 100, 4 and 1 years, which hold 146097, 36524, 1461 and 365
  // days. The longer block comes last in each cycle, so the extra day can make a quotient one too
  // high.
  Int64 n400 = t / 146097;
  t %= 146097;
  y += n400 * 400;
  Int64 n100 = t / 36524;
  // Day 146097 shows both clamps: t is 146096 and n100 is 4, cut to 3, leaving 36524. Then n4 is
  // 24, leaving 1460, and n1 is 4, cut to 3, leaving 365. The year is 1 + 300 + 96 + 3 = 400 and
  // the date 0400-12-31.
  if (n100 == 4) n100 = 3;  // last day of a 400-year cycle
  t -= n100 * 36524;
  y += n100 * 100;
  Int64 n4 = t / 1461;
  t %= 1461;
  y += n4 * 4;
  Int64 n1 = t / 365;
  // The last day of a leap year, where 1460 / 365 would otherwise count a fourth full year.
  if (n1 == 4) n1 = 3;
  t -= n1 * 365;
  y += n1;
  const Word* days = MonthDays[IsLeapYear(Word(y)) ? 1 : 0];
  // t is now a zero-based day within the year, so the loop below ends before it runs out of
  // months.
  Int64 m = 0;
  while (t >= days[m]) t -= days[m++];
  Y = Word(y);
  M = Word(m + 1);
  D = Word(t + 1);
}

// Inverse of DayToDate for years 1 to 9999. On an invalid date it returns false and leaves day
// alone.
bool DateToDay(Word Y, Word M, Word D, Int64& day) {
  if (Y < 1 || Y > 9999 || M < 1 || M > 12) return false;
  const Word* days = MonthDays[IsLeapYear(Y) ? 1 : 0];
  if (D < 1 || D > days[M - 1]) return false;
  Int64 i = Y - 1;
  // Days of the full years before Y, with their leap days, plus D; the loop then adds the full
  // months before M. For 1899-12-30: 692770 + 474 - 18 + 4 + 30 = 693260, and 334 days for January
  // to November give 693594, which is DateDelta.
  Int64 n = i * 365 + i / 4 - i / 100 + i / 400 + D;
  for (Word k = 0; k + 1 < M; ++k) n += days[k];
  day = n;
  return true;
}

}  // namespace

// The Gregorian rule, applied to all years: 1900 is a common year, 2000 a leap year.
bool IsLeapYear(Word Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

// Only the month is checked; the year just selects the row of the table.
Word DaysInAMonth(Word Year, Word Month) {
  if (Month < 1 || Month > 12) throw EConvertError(u"Invalid month " + IntToStr(Month));
  return MonthDays[IsLeapYear(Year) ? 1 : 0][Month - 1];
}

// Date is written only on success and has no time part; it is negative before 1899-12-30.
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date) {
  Int64 n;
  if (!DateToDay(Year, Month, Day, n)) return false;
  Date = double(n - DateDelta);
  return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day) {
  TDateTime d;
  if (!TryEncodeDate(Year, Month, Day, d))
    throw EConvertError(u"Invalid argument to date encode: " + IntToStr(Year) + u"/" +
                        IntToStr(Month) + u"/" + IntToStr(Day));
  return d;
}

// Takes the day after rounding, as DecodeTime does with the time, so a value just short of
// midnight gives the next date together with 00:00 and the two agree.
void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day) {
  DayToDate(ToTimeStamp(Date).Day, Year, Month, Day);
}

bool DecodeDateFully(TDateTime Date, Word& Year, Word& Month, Word& Day, Word& DOW) {
  TTimeStamp t = ToTimeStamp(Date);
  DayToDate(t.Day, Year, Month, Day);
  // The remainder is 1 for a Monday and 0 for a Sunday, so adding 1 gives 2 and 1.
  DOW = Word(t.Day % 7 + 1);  // day 1 (0001-01-01) was a Monday
  return IsLeapYear(Year);
}

// Neither 24:00 nor a 60th second is accepted. The largest sum is 86399999 ms, which fits an int;
// 06:00 gives 21600000 / 86400000 = 0.25.
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time) {
  if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000) return false;
  Time = double(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
  TDateTime t;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, t))
    throw EConvertError(u"Invalid argument to time encode: " + IntToStr(Hour) + u":" +
                        IntToStr(Min) + u":" + IntToStr(Sec) + u"." + IntToStr(MSec));
  return t;
}

void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
  Int64 ms = ToTimeStamp(Time).MSec;
  MSec = Word(ms % 1000);
  ms /= 1000;
  Sec = Word(ms % 60);
  ms /= 60;
  Min = Word(ms % 60);
  Hour = Word(ms / 60);
}

bool TryEncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Min, Word Sec, Word MSec,
                       TDateTime& Value) {
  Int64 day;
  TDateTime t;
  // t serves only to check the time. Adding it to the day would be wrong before 1899-12-30, so the
  // value is built from a time stamp.
  if (!DateToDay(Year, Month, Day, day) || !TryEncodeTime(Hour, Min, Sec, MSec, t)) return false;
  Value = FromTimeStamp({day, ((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec});
  return true;
}

TDateTime EncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Min, Word Sec,
                         Word MSec) {
  // A failed attempt means that the date or the time is invalid, so one of the two calls below
  // throws and this 0 is not returned. With both invalid, the date is reported.
  TDateTime v = 0;
  if (!TryEncodeDateTime(Year, Month, Day, Hour, Min, Sec, MSec, v)) {
    EncodeDate(Year, Month, Day);  // raises the matching message
    EncodeTime(Hour, Min, Sec, MSec);
  }
  return v;
}

void DecodeDateTime(TDateTime Value, Word& Year, Word& Month, Word& Day, Word& Hour, Word& Min,
                    Word& Sec, Word& MSec) {
  DecodeDate(Value, Year, Month, Day);
  DecodeTime(Value, Hour, Min, Sec, MSec);
}

TDateTime Now() { return ClockNow(); }
// Truncation toward zero matches the sign rule; floor would turn -1.25 into -2. Date and Time read
// the clock separately, so a caller that needs a matching pair should split a single Now.
TDateTime Date() { return std::trunc(ClockNow()); }
TDateTime Time() {
  TTimeStamp t = ToTimeStamp(ClockNow());
  return double(t.MSec) / MSecsPerDay;
}

Integer DayOfWeek(TDateTime Date) { return Integer(ToTimeStamp(Date).Day % 7 + 1); }

Word YearOf(TDateTime Value) {
  Word y, m, d;
  DecodeDate(Value, y, m, d);
  return y;
}
Word MonthOf(TDateTime Value) {
  Word y, m, d;
  DecodeDate(Value, y, m, d);
  return m;
}
Word DayOf(TDateTime Value) {
  Word y, m, d;
  DecodeDate(Value, y, m, d);
  return d;
}
// These four divide the same rounded millisecond count as DecodeTime and so agree with it.
Word HourOf(TDateTime Value) { return Word(ToTimeStamp(Value).MSec / 3600000); }
Word MinuteOf(TDateTime Value) { return Word(ToTimeStamp(Value).MSec / 60000 % 60); }
Word SecondOf(TDateTime Value) { return Word(ToTimeStamp(Value).MSec / 1000 % 60); }
Word MilliSecondOf(TDateTime Value) { return Word(ToTimeStamp(Value).MSec % 1000); }
// Unlike a plain trunc, this rounds to the millisecond first: 1.9999999999 gives 2.
TDateTime DateOf(TDateTime Value) { return FromTimeStamp({ToTimeStamp(Value).Day, 0}); }
// The result is never negative: -1.25 gives 0.25.
TDateTime TimeOf(TDateTime Value) { return double(ToTimeStamp(Value).MSec) / MSecsPerDay; }

TDateTime IncMonth(TDateTime Value, Integer NumberOfMonths) {
  TTimeStamp t = ToTimeStamp(Value);
  Word y, m, d;
  DayToDate(t.Day, y, m, d);
  // Counts months from zero so that division splits year and month: January 2024 plus 1 is 24289,
  // which is year 2024, remainder 1, February. January 2024 minus 1 is 24287, which is December
  // 2023.
  Int64 months = Int64(y) * 12 + (m - 1) + NumberOfMonths;
  Int64 ny = months / 12, nm = months % 12 + 1;
  // Must come before nm is used, since a negative month count would give a negative remainder and
  // index outside the table.
  if (ny < 1 || ny > 9999) throw EConvertError(u"Date out of range after adding months");
  Word maxDay = MonthDays[IsLeapYear(Word(ny)) ? 1 : 0][nm - 1];
  Int64 day;
  // Cannot fail: year and month are in range and the day is cut to the month's length, so 31
  // January 2024 plus a month is 29 February.
  DateToDay(Word(ny), Word(nm), d > maxDay ? maxDay : d, day);
  return FromTimeStamp({day, t.MSec});
}

// Going through months brings the day clamp along: 29 February plus one year is 28 February.
TDateTime IncYear(TDateTime Value, Integer NumberOfYears) {
  // Widened: any Integer count of years fits in Int64 months; IncMonth checks the range.
  const Int64 months = Int64(NumberOfYears) * 12;
  if (months < INT32_MIN || months > INT32_MAX) throw EConvertError(u"Date out of range after adding years");
  return IncMonth(Value, Integer(months));
}

namespace {
// Value plus Count units of UnitMSecs milliseconds; a count too large for any date raises
// instead of overflowing.
TDateTime AddMSecs(TDateTime Value, Int64 Count, Int64 UnitMSecs = 1) {
  Int64 ms = 0, total = 0;
  // The product is tested first, and the sum is formed only if it fits. Working on moments keeps
  // the order of time before 1899-12-30: an hour after -1.25 is 07:00, while adding 1/24 to the
  // double would give 05:00.
  if (__builtin_mul_overflow(Count, UnitMSecs, &ms) ||
      __builtin_add_overflow(ToMSecs(ToTimeStamp(Value)), ms, &total))
    throw EConvertError(u"Date out of range");
  TTimeStamp t = FromMSecs(total);
  // A total that fits Int64 can still lie outside the years 1 to 9999.
  if (t.Day < 1 || t.Day > kLastDay) throw EConvertError(u"Date out of range");
  return FromTimeStamp(t);
}
}  // namespace

TDateTime IncWeek(TDateTime Value, Integer NumberOfWeeks) {
  return AddMSecs(Value, NumberOfWeeks, Int64(7) * MSecsPerDay);
}
TDateTime IncDay(TDateTime Value, Integer NumberOfDays) { return AddMSecs(Value, NumberOfDays, MSecsPerDay); }
TDateTime IncHour(TDateTime Value, Int64 NumberOfHours) { return AddMSecs(Value, NumberOfHours, 3600000); }
TDateTime IncMinute(TDateTime Value, Int64 NumberOfMinutes) { return AddMSecs(Value, NumberOfMinutes, 60000); }
TDateTime IncSecond(TDateTime Value, Int64 NumberOfSeconds) { return AddMSecs(Value, NumberOfSeconds, 1000); }
TDateTime IncMilliSecond(TDateTime Value, Int64 NumberOfMilliSeconds) {
  return AddMSecs(Value, NumberOfMilliSeconds);
}

// Counts full 24-hour spans, not calendar days: from 23:00 to 01:00 the next day is 0. The order
// of the arguments does not matter.
Integer DaysBetween(TDateTime ANow, TDateTime AThen) {
  Int64 span = ToMSecs(ToTimeStamp(ANow)) - ToMSecs(ToTimeStamp(AThen));
  return Integer((span < 0 ? -span : span) / MSecsPerDay);
}

// Both values are converted before the assignment, so an invalid one raises with DateTime
// unchanged. The sign of the fraction is worked out again: -1.25 moved to date 2 becomes 2.25.
void ReplaceDate(TDateTime& DateTime, TDateTime NewDate) {
  DateTime = FromTimeStamp({ToTimeStamp(NewDate).Day, ToTimeStamp(DateTime).MSec});
}

void ReplaceTime(TDateTime& DateTime, TDateTime NewTime) {
  DateTime = FromTimeStamp({ToTimeStamp(DateTime).Day, ToTimeStamp(NewTime).MSec});
}

Int64 DateTimeToMSecs(TDateTime Value) { return ToMSecs(ToTimeStamp(Value)); }
// The range is not checked here; a result outside the valid dates raises at the next ToTimeStamp.
TDateTime MSecsToDateTime(Int64 MSecs) { return FromTimeStamp(FromMSecs(MSecs)); }

// ---------------------------------------------------------------------------------------------
// FormatDateTime.

namespace {

// Only widens: a number longer than width is kept whole.
String Pad(Int64 v, int width) {
  String s = IntToStr(v);
  if (int(s.size()) < width) s.insert(0, size_t(width) - s.size(), u'0');
  return s;
}

// Changes ASCII letters only, so format letters are matched the same way in every locale.
Char Upper(Char c) { return c >= u'a' && c <= u'z' ? Char(c - 32) : c; }

// A start beyond the end would make substr throw, hence the check. Near the end substr returns a
// shorter piece, which cannot match.
bool StartsWithNoCase(const String& s, size_t i, StringView what) {
  return i <= s.size() && SameText(StringView(s).substr(i, what.size()), what);
}

// Decodes the value once, then walks the format and collects text in FOut. Append calls itself for
// the formats held in the settings. FOut is not cleared, so an object serves for a single Run.
class TDateFormatter {
 public:
  TDateFormatter(TDateTime v, const TFormatSettings& fs) : FSettings(fs) {
    TTimeStamp t = ToTimeStamp(v);
    DayToDate(t.Day, FYear, FMonth, FDay);
    // Zero-based to index the day names, one less than what DayOfWeek returns.
    FDow = Integer(t.Day % 7);  // 0 = Sunday
    Int64 ms = t.MSec;
    FMSec = Word(ms % 1000);
    FSec = Word(ms / 1000 % 60);
    FMin = Word(ms / 60000 % 60);
    FHour = Word(ms / 3600000);
  }

  String Run(const String& fmt) {
    Append(fmt.empty() ? String(u"C") : fmt, 0);
    return FOut;
  }

 private:
  // The length of the run of Start that began at f[i - 1]; i moves past it.
  static int RunLength(const String& f, size_t& i, Char Start) {
    // The first letter is already consumed. The comparison is case-sensitive, so "Mm" counts as
    // two runs of one.
    int c = 1;
    while (i < f.size() && f[i] == Start) ++i, ++c;
    return c;
  }

  // y, m and d runs: the year, the month and the day as numbers or names, or (ddddd, dddddd)
  // the settings' short or long date format.
  void AppendDatePart(Char Token, int Count, int Level) {
    switch (Token) {
      // One or two letters give two digits, three or more give four.
      case u'Y': FOut += Count <= 2 ? Pad(FYear % 100, 2) : Pad(FYear, 4); break;
      case u'M':
        if (Count == 1)
          FOut += IntToStr(FMonth);
        else if (Count == 2)
          FOut += Pad(FMonth, 2);
        else if (FMonth >= 1)
          FOut += Count == 3 ? FSettings.ShortMonthNames[FMonth - 1] : FSettings.LongMonthNames[FMonth - 1];
        break;
      default:
        switch (Count) {
          case 1: FOut += IntToStr(FDay); break;
          case 2: FOut += Pad(FDay, 2); break;
          case 3: FOut += FSettings.ShortDayNames[size_t(FDow)]; break;
          case 4: FOut += FSettings.LongDayNames[size_t(FDow)]; break;
          // The settings' format runs one level deeper, so a "ddddd" inside ShortDateFormat adds
          // nothing instead of recursing forever.
          case 5: Append(FSettings.ShortDateFormat, Level + 1); break;
          default: Append(FSettings.LongDateFormat, Level + 1); break;
        }
        break;
    }
  }

  // h, n (an m after an h), s and z runs.
  void AppendTimePart(Char Token, int Count, bool TwelveHour) {
    switch (Token) {
      case u'H': {
        Word h = FHour;
        // On a 12-hour clock 0 shows as 12, 12 stays and 13 becomes 1.
        if (TwelveHour) {
          if (h == 0)
            h = 12;
          else if (h > 12)
            h = Word(h - 12);
        }
        FOut += Count == 1 ? IntToStr(h) : Pad(h, 2);
        break;
      }
      case u'N': FOut += Count == 1 ? IntToStr(FMin) : Pad(FMin, 2); break;
      case u'S': FOut += Count == 1 ? IntToStr(FSec) : Pad(FSec, 2); break;
      // A single z gives the bare number, two or more give three digits: 5 ms is "5" or "005".
      default: FOut += Count == 1 ? IntToStr(FMSec) : Pad(FMSec, 3); break;
    }
  }

  // am/pm, a/p or ampm at f[i - 1] (any case); another a stands for itself. i moves past it.
  void AppendAmPm(const String& f, size_t& i, Char Start) {
    size_t at = i - 1;
    bool pm = FHour >= 12;
    if (StartsWithNoCase(f, at, u"AM/PM")) {
      // The text comes from the format itself and keeps its case: for "am/pm" in the afternoon,
      // offset 3 skips "am/" and copies "pm". Only "ampm" takes the strings from the settings.
      FOut += f.substr(pm ? at + 3 : at, 2);
      i = at + 5;
    } else if (StartsWithNoCase(f, at, u"A/P")) {
      FOut += f[pm ? at + 2 : at];
      i = at + 3;
    } else if (StartsWithNoCase(f, at, u"AMPM")) {
      FOut += pm ? FSettings.TimePMString : FSettings.TimeAMString;
      i = at + 4;
    } else {
      FOut += Start;
    }
  }

  // Level 0 is the caller's format and level 1 a format from the settings.
  void Append(const String& f, int level) {
    if (level >= 2) return;  // a format naming itself through the settings stops here
    Char lastToken = u' ';
    size_t i = 0;
    const size_t n = f.size();
    while (i < n) {
      Char start = f[i++];
      Char token = Upper(start);
      if (token >= u'A' && token <= u'Z') {
        // In "hh:mm" the colon is no letter and leaves lastToken at H, so the m run means minutes.
        // lastToken then becomes N, so a further m run is the month again.
        if (token == u'M' && lastToken == u'H') token = u'N';
        lastToken = token;
      }
      switch (token) {
        case u'Y':
        case u'M':
        case u'D': AppendDatePart(token, RunLength(f, i, start), level); break;
        case u'H':
        case u'N':
        case u'S':
        case u'Z': {
          int c = RunLength(f, i, start);
          // i is already past the hour run, so the search for a marker starts behind it.
          AppendTimePart(token, c, token == u'H' && TwelveHourAhead(f, i));
          break;
        }
        case u'T':
          Append(RunLength(f, i, start) == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, level + 1);
          break;
        case u'C':
          RunLength(f, i, start);
          Append(FSettings.ShortDateFormat, level + 1);
          // Milliseconds do not count: half a second past midnight still prints the date alone.
          if (FHour || FMin || FSec) {
            FOut += u' ';
            Append(FSettings.LongTimeFormat, level + 1);
          }
          break;
        case u'A': AppendAmPm(f, i, start); break;
        case u'/':
          // A zero separator prints nothing. A literal slash or colon has to be quoted in the
          // format.
          if (FSettings.DateSeparator) FOut += FSettings.DateSeparator;
          break;
        case u':':
          if (FSettings.TimeSeparator) FOut += FSettings.TimeSeparator;
          break;
        case u'\'':
        case u'"':
          while (i < n && f[i] != start) FOut += f[i++];
          // Skips the closing quote. Without one, the rest of the format was copied as text and i
          // is already at the end.
          if (i < n) ++i;
          break;
        default: FOut += start; break;
      }
    }
  }

  // An hour token shows a 12-hour clock when an am/pm marker follows before the next hour.
  static bool TwelveHourAhead(const String& f, size_t i) {
    Char quote = 0;
    for (; i < f.size(); ++i) {
      Char c = f[i];
      if (quote) {
        if (c == quote) quote = 0;
        continue;
      }
      if (c == u'\'' || c == u'"') {
        quote = c;
      } else if (c == u'a' || c == u'A') {
        return StartsWithNoCase(f, i, u"AM/PM") || StartsWithNoCase(f, i, u"A/P") ||
               StartsWithNoCase(f, i, u"AMPM");
      } else if (c == u'h' || c == u'H') {
        return false;
      }
    }
    return false;
  }

  // Held by reference, so the settings must outlive the formatter; FormatDateTime uses it within
  // one expression.
  const TFormatSettings& FSettings;
  Word FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMin = 0, FSec = 0, FMSec = 0;
  Integer FDow = 0;
  String FOut;
};

}  // namespace

String FormatDateTime(const String& Format, TDateTime Value, const TFormatSettings& Settings) {
  return TDateFormatter(Value, Settings).Run(Format);
}

String DateToStr(TDateTime Value, const TFormatSettings& Settings) {
  return FormatDateTime(u"ddddd", Value, Settings);
}

String TimeToStr(TDateTime Value, const TFormatSettings& Settings) {
  return FormatDateTime(u"tt", Value, Settings);
}

String DateTimeToStr(TDateTime Value, const TFormatSettings& Settings) {
  return FormatDateTime(u"c", Value, Settings);
}

// ---------------------------------------------------------------------------------------------
// Parsing.

namespace {

// A cursor over S: the scan methods skip blanks and move Pos past what they accept. A failed scan
// can leave Pos in the middle, so a new attempt needs a new scanner.
class TDateScanner {
 public:
  TDateScanner(const String& s, const TFormatSettings& fs) : S(s), FS(fs) {}

  const String& S;
  const TFormatSettings& FS;
  size_t Pos = 0;

  void SkipBlanks() {
    while (Pos < S.size() && S[Pos] == u' ') ++Pos;
  }
  bool AtEnd() {
    SkipBlanks();
    return Pos >= S.size();
  }
  bool ScanChar(Char c) {
    SkipBlanks();
    if (Pos < S.size() && S[Pos] == c) {
      ++Pos;
      return true;
    }
    return false;
  }
  // Up to 9 digits; Length gets the digit count.
  bool ScanNumber(Integer& v, int& length) {
    SkipBlanks();
    v = 0;
    length = 0;
    while (Pos < S.size() && S[Pos] >= u'0' && S[Pos] <= u'9') {
      // Nine digits fit an Integer; a tenth, even after leading zeros, fails the scan instead of
      // overflowing.
      if (length == 9) return false;
      v = v * 10 + (S[Pos++] - u'0');
      ++length;
    }
    return length > 0;
  }
  bool ScanWord(const String& w) {
    SkipBlanks();
    // An empty word would match anywhere, and an empty TimeAMString would then mark every time as
    // AM.
    if (w.empty() || !StartsWithNoCase(S, Pos, w)) return false;
    Pos += w.size();
    return true;
  }

  bool ScanDate(TDateTime& out) {
    // Field order from the first of d, m, y in the short date format.
    char order = 'Y';
    // The first field settles the whole order: d means day, month, year; m means month, day, year;
    // y means year, month, day. A format with none of them counts as year first.
    for (Char c : FS.ShortDateFormat) {
      Char u = Upper(c);
      if (u == u'D' || u == u'M' || u == u'Y') {
        order = char(u);
        break;
      }
    }
    Integer n1, n2, n3 = 0;
    int l1, l2, l3 = 0;
    if (!ScanNumber(n1, l1) || !ScanChar(FS.DateSeparator) || !ScanNumber(n2, l2)) return false;
    bool three = false;
    size_t save = Pos;
    if (ScanChar(FS.DateSeparator)) {
      // A second separator makes the third number compulsory, so "1/2/" fails.
      if (!ScanNumber(n3, l3)) return false;
      three = true;
    } else {
      Pos = save;
    }
    Integer y, m, d;
    int yLen;
    if (!three) {
      y = YearOf(Now());
      // A length of 4 keeps the current year out of the two-digit step below.
      yLen = 4;
      if (order == 'D')
        d = n1, m = n2;
      else
        m = n1, d = n2;
    } else if (order == 'Y') {
      y = n1, yLen = l1, m = n2, d = n3;
    } else if (order == 'M') {
      m = n1, d = n2, y = n3, yLen = l3;
    } else {
      d = n1, m = n2, y = n3, yLen = l3;
    }
    // Puts a short year into the 100 years from base on. In 2024 with a window of 50, base is
    // 1974: 80 becomes 1980, while 30 becomes 1930, lies below base and ends as 2030. A window of
    // 0 gives the current century. The digit count matters: "0030" is year 30.
    if (yLen <= 2 && y <= 99) {
      Integer current = YearOf(Now());
      Integer base = current - FS.TwoDigitYearCenturyWindow;
      y += base / 100 * 100;
      if (FS.TwoDigitYearCenturyWindow > 0 && y < base) y += 100;
    }
    // Checked before the casts, since a month of 65537 would wrap to 1 as a Word. TryEncodeDate
    // then checks the day against the real month length.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    return TryEncodeDate(Word(y), Word(m), Word(d), out);
  }

  // Reads the hour with optional minutes, seconds and fraction, each needing the one before it, so
  // "5" alone is 05:00. The marker may stand before or after.
  bool ScanTime(TDateTime& out) {
    int pmState = AmPm();  // -1 none, 0 am, 1 pm
    Integer h, mi = 0, s = 0, ms = 0;
    int len;
    if (!ScanNumber(h, len)) return false;
    if (ScanChar(FS.TimeSeparator)) {
      if (!ScanNumber(mi, len)) return false;
      if (ScanChar(FS.TimeSeparator)) {
        if (!ScanNumber(s, len)) return false;
        if (ScanChar(FS.DecimalSeparator)) {
          // A fraction of a second: ".5" is 500 ms; digits beyond milliseconds are dropped.
          int digits = 0;
          while (Pos < S.size() && S[Pos] >= u'0' && S[Pos] <= u'9') {
            if (digits < 3) ms = ms * 10 + (S[Pos] - u'0');
            ++digits;
            ++Pos;
          }
          if (digits == 0) return false;
          // Scales a short fraction to milliseconds: ".25" was read as 25 and becomes 250.
          for (int k = digits; k < 3; ++k) ms *= 10;
        }
      }
    }
    if (pmState < 0) pmState = AmPm();
    if (pmState >= 0) {
      // With a marker the hour must be 1 to 12; 12 AM becomes 0 and 12 PM stays 12.
      if (h == 0 || h > 12) return false;
      if (h == 12) h = 0;
      if (pmState == 1) h += 12;
    }
    if (h > 23 || mi > 59 || s > 59) return false;
    out = double(((Int64(h) * 60 + mi) * 60 + s) * 1000 + ms) / MSecsPerDay;
    return true;
  }

 private:
  int AmPm() {
    // The settings' own words are tried first, but plain AM and PM work with any settings.
    if (ScanWord(FS.TimeAMString) || ScanWord(u"AM")) return 0;
    if (ScanWord(FS.TimePMString) || ScanWord(u"PM")) return 1;
    return -1;
  }
};

}  // namespace

bool TryStrToDate(const String& S, TDateTime& Value, const TFormatSettings& Settings) {
  TDateScanner sc(S, Settings);
  TDateTime d;
  // AtEnd allows trailing blanks but no other text. Scanning into a local leaves Value untouched
  // on failure.
  if (!sc.ScanDate(d) || !sc.AtEnd()) return false;
  Value = d;
  return true;
}

bool TryStrToTime(const String& S, TDateTime& Value, const TFormatSettings& Settings) {
  TDateScanner sc(S, Settings);
  TDateTime t;
  if (!sc.ScanTime(t) || !sc.AtEnd()) return false;
  Value = t;
  return true;
}

bool TryStrToDateTime(const String& S, TDateTime& Value, const TFormatSettings& Settings) {
  TDateScanner sc(S, Settings);
  TDateTime d, t = 0;
  if (sc.ScanDate(d) && (sc.AtEnd() || (sc.ScanTime(t) && sc.AtEnd()))) {
    // The time moves away from zero on a negative date: day -1 at 06:00 is -1.25.
    Value = d < 0 ? d - t : d + t;
    return true;
  }
  // Starts over from the beginning of S, so a time alone is accepted and falls on 1899-12-30.
  return TryStrToTime(S, Value, Settings);
}

TDateTime StrToDate(const String& S, const TFormatSettings& Settings) {
  TDateTime v;
  if (!TryStrToDate(S, v, Settings)) throw EConvertError(u"'" + S + u"' is not a valid date");
  return v;
}

TDateTime StrToTime(const String& S, const TFormatSettings& Settings) {
  TDateTime v;
  if (!TryStrToTime(S, v, Settings)) throw EConvertError(u"'" + S + u"' is not a valid time");
  return v;
}

TDateTime StrToDateTime(const String& S, const TFormatSettings& Settings) {
  TDateTime v;
  if (!TryStrToDateTime(S, v, Settings))
    throw EConvertError(u"'" + S + u"' is not a valid date and time");
  return v;
}

TDateTime StrToDateDef(const String& S, TDateTime Default, const TFormatSettings& Settings) {
  TDateTime v;
  // v is set only on success and is not read otherwise; bad text gives Default without raising.
  return TryStrToDate(S, v, Settings) ? v : Default;
}

TDateTime StrToTimeDef(const String& S, TDateTime Default, const TFormatSettings& Settings) {
  TDateTime v;
  return TryStrToTime(S, v, Settings) ? v : Default;
}

TDateTime StrToDateTimeDef(const String& S, TDateTime Default, const TFormatSettings& Settings) {
  TDateTime v;
  return TryStrToDateTime(S, v, Settings) ? v : Default;
}
