// Dates and times: TDateTime is days since 1899-12-30 with the time of day as the fraction.
// A negative value counts days before 1899-12-30 by its integer part, while its fraction is
// still the time of day (-1.25 is 1899-12-29 06:00). Text forms follow FormatSettings.
#pragma once

#include "platform/rtl/Formatting.h"
#include "platform/rtl/System.h"

constexpr Integer HoursPerDay = 24;
constexpr Integer MinsPerDay = 24 * 60;
constexpr Integer SecsPerDay = 24 * 60 * 60;
constexpr Integer MSecsPerDay = SecsPerDay * 1000;
// Day number of 1899-12-30 counted from 0001-01-01 as day 1.
constexpr Integer DateDelta = 693594;
// Smallest and largest dates: 0001-01-01 and 9999-12-31 23:59:59.999.
constexpr double MinDateTime = -693593.0;
constexpr double MaxDateTime = 2958465.99999;

// Days of each month in a common [0] and a leap [1] year.
inline constexpr Word MonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                          {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Encoding and decoding. EncodeDate/EncodeTime raise EConvertError for an invalid day or time.
bool IsLeapYear(Word Year);
// Days of the month (1..12); any other month raises EConvertError.
Word DaysInAMonth(Word Year, Word Month);
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date);
TDateTime EncodeDate(Word Year, Word Month, Word Day);
void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time);
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec);
TDateTime EncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Min, Word Sec, Word MSec);
bool TryEncodeDateTime(Word Year, Word Month, Word Day, Word Hour, Word Min, Word Sec, Word MSec,
                       TDateTime& Value);
void DecodeDateTime(TDateTime Value, Word& Year, Word& Month, Word& Day, Word& Hour, Word& Min,
                    Word& Sec, Word& MSec);
// Also gives the day of the week (1 = Sunday); returns whether the year is a leap year.
bool DecodeDateFully(TDateTime Date, Word& Year, Word& Month, Word& Day, Word& DOW);

// Current date and time from the process-wide clock (replaceable in tests, see Clock.h).
TDateTime Date();
TDateTime Time();
TDateTime Now();

// 1 = Sunday .. 7 = Saturday.
Integer DayOfWeek(TDateTime Date);
Word YearOf(TDateTime Value);
Word MonthOf(TDateTime Value);
Word DayOf(TDateTime Value);
Word HourOf(TDateTime Value);
Word MinuteOf(TDateTime Value);
Word SecondOf(TDateTime Value);
Word MilliSecondOf(TDateTime Value);
TDateTime DateOf(TDateTime Value);
TDateTime TimeOf(TDateTime Value);

// Adds months, keeping the day (clamped to the end of a shorter month) and the time.
TDateTime IncMonth(TDateTime Value, Integer NumberOfMonths = 1);
TDateTime IncYear(TDateTime Value, Integer NumberOfYears = 1);
TDateTime IncWeek(TDateTime Value, Integer NumberOfWeeks = 1);
TDateTime IncDay(TDateTime Value, Integer NumberOfDays = 1);
TDateTime IncHour(TDateTime Value, Int64 NumberOfHours = 1);
TDateTime IncMinute(TDateTime Value, Int64 NumberOfMinutes = 1);
TDateTime IncSecond(TDateTime Value, Int64 NumberOfSeconds = 1);
TDateTime IncMilliSecond(TDateTime Value, Int64 NumberOfMilliSeconds = 1);
// Whole days between two moments (never negative).
Integer DaysBetween(TDateTime ANow, TDateTime AThen);
// Replaces the date or the time part, keeping the other.
void ReplaceDate(TDateTime& DateTime, TDateTime NewDate);
void ReplaceTime(TDateTime& DateTime, TDateTime NewTime);

// Milliseconds since 0001-01-01 and back (exact arithmetic on moments).
Int64 DateTimeToMSecs(TDateTime Value);
TDateTime MSecsToDateTime(Int64 MSecs);

// Text forms. DateToStr uses ShortDateFormat, TimeToStr LongTimeFormat; DateTimeToStr leaves
// out a midnight time.
String FormatDateTime(const String& Format, TDateTime Value,
                      const TFormatSettings& Settings = FormatSettings);
String DateToStr(TDateTime Value, const TFormatSettings& Settings = FormatSettings);
String TimeToStr(TDateTime Value, const TFormatSettings& Settings = FormatSettings);
String DateTimeToStr(TDateTime Value, const TFormatSettings& Settings = FormatSettings);

// Parsing: day, month and year in the order of ShortDateFormat, separated by DateSeparator
// (a missing year is this year; two-digit years use TwoDigitYearCenturyWindow); times as
// h[:n[:s[.z]]] with an optional AM/PM. Failures raise EConvertError.
TDateTime StrToDate(const String& S, const TFormatSettings& Settings = FormatSettings);
TDateTime StrToTime(const String& S, const TFormatSettings& Settings = FormatSettings);
TDateTime StrToDateTime(const String& S, const TFormatSettings& Settings = FormatSettings);
bool TryStrToDate(const String& S, TDateTime& Value,
                  const TFormatSettings& Settings = FormatSettings);
bool TryStrToTime(const String& S, TDateTime& Value,
                  const TFormatSettings& Settings = FormatSettings);
bool TryStrToDateTime(const String& S, TDateTime& Value,
                      const TFormatSettings& Settings = FormatSettings);
TDateTime StrToDateDef(const String& S, TDateTime Default,
                       const TFormatSettings& Settings = FormatSettings);
TDateTime StrToTimeDef(const String& S, TDateTime Default,
                       const TFormatSettings& Settings = FormatSettings);
TDateTime StrToDateTimeDef(const String& S, TDateTime Default,
                           const TFormatSettings& Settings = FormatSettings);
