// Dates and times against the oracle's table, plus the arithmetic, errors and settings that
// the table does not cover.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "tests/platform/rtl/FormatTestTable.h"
#include "tests/support/TestSupport.h"

using namespace FormatTestTable;

namespace {

// Seventeen significant digits tell any two doubles apart, so comparing the text compares the
// exact value.
String Shown(double v) { return FloatToStrF(v, ffGeneral, 17, 0); }

TEST(DateTime, MatchesTheOracleTable) {
  // The three helpers read argument i of a table row as text, Word or double. Using at() makes a
  // row with too few arguments throw instead of reading past its end.
  auto arg = [](const TRow& r, size_t i) { return U(r.Args.at(i)); };
  auto word = [](const TRow& r, size_t i) { return Word(std::stoi(r.Args.at(i))); };
  auto value = [](const TRow& r, size_t i) { return ParseDouble(r.Args.at(i)); };
  // Maps the function name used in the table to a call that returns its result as text, so that
  // one checker can compare them all. The lambdas hold the helpers by reference, which is fine
  // while CheckTable runs inside this test.
  const std::map<std::string, TCall> calls = {
      {"FormatDateTime", [&](const TRow& r) { return FormatDateTime(arg(r, 0), value(r, 1)); }},
      {"DateToStr", [&](const TRow& r) { return DateToStr(value(r, 0)); }},
      {"TimeToStr", [&](const TRow& r) { return TimeToStr(value(r, 0)); }},
      {"DateTimeToStr", [&](const TRow& r) { return DateTimeToStr(value(r, 0)); }},
      {"EncodeDate",
       [&](const TRow& r) { return Shown(EncodeDate(word(r, 0), word(r, 1), word(r, 2))); }},
      {"EncodeTime",
       [&](const TRow& r) {
         return Shown(EncodeTime(word(r, 0), word(r, 1), word(r, 2), word(r, 3)));
       }},
      {"DecodeDate",
       [&](const TRow& r) {
         Word y, m, d;
         DecodeDate(value(r, 0), y, m, d);
         // The parts are joined without padding, so 5 March 2024 reads 2024/3/5.
         return IntToStr(y) + u"/" + IntToStr(m) + u"/" + IntToStr(d);
       }},
      {"DecodeTime",
       [&](const TRow& r) {
         Word h, n, s, z;
         DecodeTime(value(r, 0), h, n, s, z);
         return IntToStr(h) + u":" + IntToStr(n) + u":" + IntToStr(s) + u"." + IntToStr(z);
       }},
      {"DayOfWeek", [&](const TRow& r) { return IntToStr(DayOfWeek(value(r, 0))); }},
      {"IsLeapYear",
       [&](const TRow& r) { return String(IsLeapYear(word(r, 0)) ? u"True" : u"False"); }},
      {"DaysInAMonth", [&](const TRow& r) { return IntToStr(DaysInAMonth(word(r, 0), word(r, 1))); }},
      {"StrToDate", [&](const TRow& r) { return Shown(StrToDate(arg(r, 0))); }},
      {"StrToTime", [&](const TRow& r) { return Shown(StrToTime(arg(r, 0))); }},
      {"StrToDateTime", [&](const TRow& r) { return Shown(StrToDateTime(arg(r, 0))); }},
      {"IncMonth",
       [&](const TRow& r) { return Shown(IncMonth(value(r, 0), std::stoi(r.Args.at(1)))); }},
  };
  CheckTable("date-time.tsv", calls);
}

TEST(DateTime, EncodeAndDecodeRoundTripOverTheWholeRange) {
  // The years cover both sides of the leap rule: 4, 1600, 2000 and 2024 are leap years, 100 and
  // 1900 are not. For each month the first and last day are tried, where an off-by-one would show.
  for (Word y : {1, 4, 100, 1600, 1899, 1900, 2000, 2024, 9999})
    for (Word m = 1; m <= 12; ++m)
      for (Word d : {Word(1), DaysInAMonth(y, m)}) {
        Word y2, m2, d2;
        DecodeDate(EncodeDate(y, m, d), y2, m2, d2);
        // Packing the parts into one number, such as 20240229, compares all three at once; the
        // largest, 99991231, still fits in an int.
        EXPECT_EQ(y2 * 10000 + m2 * 100 + d2, y * 10000 + m * 100 + d);
      }
  // The step is 16 minutes 39.983 seconds, so hours, minutes, seconds and milliseconds all vary
  // between samples without trying each millisecond of the day.
  for (Integer ms = 0; ms < MSecsPerDay; ms += 999983) {
    Word h, n, s, z;
    DecodeTime(EncodeTime(Word(ms / 3600000), Word(ms / 60000 % 60), Word(ms / 1000 % 60),
                          Word(ms % 1000)),
               h, n, s, z);
    EXPECT_EQ(((h * 60 + n) * 60 + s) * 1000 + z, ms);
  }
}

TEST(DateTime, ErrorsNameTheBadValue) {
  struct TCase {
    std::function<void()> Call;
    const char16_t* Message;
  };
  const TCase cases[] = {
      {[] { EncodeDate(2023, 2, 29); }, u"Invalid argument to date encode: 2023/2/29"},
      {[] { EncodeTime(24, 0, 0, 0); }, u"Invalid argument to time encode: 24:0:0.0"},
      {[] { StrToDate(u"2024-02-29"); }, u"'2024-02-29' is not a valid date"},
      {[] { StrToTime(u"25:00"); }, u"'25:00' is not a valid time"},
      {[] { StrToDateTime(u"x"); }, u"'x' is not a valid date and time"},
      {[] { DaysInAMonth(2024, 13); }, u"Invalid month 13"},
  };
  for (const auto& c : cases) {
    // A try block is used instead of EXPECT_THROW because the message text matters too. Reaching
    // ADD_FAILURE means that nothing was thrown, and it prints the message that was expected.
    try {
      c.Call();
      ADD_FAILURE() << ToUtf8(c.Message);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  // Values outside 0001-01-01 .. 9999-12-31 (and NaN) cannot be shown or decoded.
  for (double bad : {-693594.5, 2958466.5, std::nan("")}) {
    Word y, m, d;
    EXPECT_THROW(DecodeDate(bad, y, m, d), EConvertError);
    EXPECT_THROW(FormatDateTime(u"yyyy", bad), EConvertError);
  }
  // One month after December 9999 would be January 10000, and one day before 0001-01-01 is
  // likewise out of range.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
  EXPECT_THROW(IncDay(EncodeDate(1, 1, 1), -1), EConvertError);
  // Counts whose product in months or milliseconds overflows raise, not wrap round.
  const TDateTime now = EncodeDate(2024, 6, 1);
  // Twelve times this count no longer fits in 32 bits. A wrapped product could land on a plausible
  // date, so the overflow has to be caught and not just the final range.
  EXPECT_THROW(IncYear(now, INT32_MAX), EConvertError);
  EXPECT_THROW(IncYear(now, INT32_MIN), EConvertError);
  EXPECT_THROW(IncMonth(now, INT32_MIN), EConvertError);
  // The count itself fits in 64 bits, but an hour is 3600000 milliseconds and the product does not
  // fit.
  EXPECT_THROW(IncHour(now, INT64_MAX / 1000), EConvertError);
  EXPECT_THROW(IncMinute(now, INT64_MIN / 1000), EConvertError);
  EXPECT_THROW(IncSecond(now, INT64_MAX), EConvertError);
  // No multiplication is needed for milliseconds; here the sum with the starting moment is what
  // goes out of range.
  EXPECT_THROW(IncMilliSecond(now, INT64_MAX), EConvertError);
  EXPECT_THROW(IncWeek(now, INT32_MAX), EConvertError);
}

TEST(DateTime, NegativeValuesKeepTheTimeOfDayInTheFraction) {
  // -1.25 is 1899-12-29 06:00: arithmetic goes through the moment, not the raw number.
  EXPECT_EQ(IncHour(-1.25, 1), -1 - 7.0 / 24);
  // Two days later is day 1 at 06:00, which is 1.25; plain addition would give 0.75, or 18:00 on
  // day 0.
  EXPECT_EQ(IncDay(-1.25, 2), 1.25);
  EXPECT_EQ(TimeOf(-1.25), 0.25);
  EXPECT_EQ(DateOf(-1.25), -1.0);
  EXPECT_EQ(DaysBetween(-1.25, 1.25), 2);
  TDateTime v = -1.25;
  // The new time takes the sign of the day: noon on day -1 is -1.5, not -0.5. Moving that noon to
  // day 3 below flips the fraction back to positive.
  ReplaceTime(v, 0.5);
  EXPECT_EQ(v, -1.5);
  ReplaceDate(v, 3);
  EXPECT_EQ(v, 3.5);
}

TEST(DateTime, CalendarArithmetic) {
  const TDateTime leap = EncodeDateTime(2024, 2, 29, 10, 30, 0, 0);
  // 2025 has no 29 February, so the day is cut to the 28th and the time of day is kept.
  EXPECT_EQ(IncYear(leap, 1), EncodeDateTime(2025, 2, 28, 10, 30, 0, 0));
  EXPECT_EQ(IncWeek(leap, 1), EncodeDateTime(2024, 3, 7, 10, 30, 0, 0));
  EXPECT_EQ(IncMinute(leap, 90), EncodeDateTime(2024, 2, 29, 12, 0, 0, 0));
  EXPECT_EQ(IncSecond(leap, -1), EncodeDateTime(2024, 2, 29, 10, 29, 59, 0));
  // 10:30 plus 14 hours passes midnight, and the day after 29 February is 1 March.
  EXPECT_EQ(IncMilliSecond(leap, 14 * 3600000), EncodeDateTime(2024, 3, 1, 0, 30, 0, 0));
  EXPECT_EQ(MSecsToDateTime(DateTimeToMSecs(leap)), leap);
  Word y, m, d, dow;
  EXPECT_TRUE(DecodeDateFully(leap, y, m, d, dow));
  // Days of the week count from Sunday as 1.
  EXPECT_EQ(dow, 5);  // Thursday
  EXPECT_EQ(YearOf(leap) * 100 + MonthOf(leap), 202402);
  EXPECT_EQ(DayOf(leap), 29);
  EXPECT_EQ(HourOf(leap) * 100 + MinuteOf(leap), 1030);
  // Neither part can be negative, so a sum of zero proves that both are zero.
  EXPECT_EQ(SecondOf(leap) + MilliSecondOf(leap), 0);
  TDateTime v = 0;
  EXPECT_FALSE(TryEncodeDateTime(2024, 2, 30, 0, 0, 0, 0, v));
  // Hour 24 is refused, not carried over to the next day. The Try form above reports a bad date by
  // returning false instead of throwing.
  EXPECT_THROW(EncodeDateTime(2024, 2, 29, 24, 0, 0, 0), EConvertError);
}

TEST(DateTime, ClockDrivenFunctionsReadTheProcessClock) {
  const TDateTime moment = EncodeDateTime(2026, 3, 20, 8, 15, 0, 0);
  // The guard keeps the clock fixed until the test ends, so the year assumed for a date without
  // one is 2026 whenever the test runs.
  TestSupport::ScopedClock clock(moment);
  EXPECT_EQ(Now(), moment);
  EXPECT_EQ(Date(), EncodeDate(2026, 3, 20));
  EXPECT_EQ(Time(), EncodeTime(8, 15, 0, 0));
  // A date without a year is this year; two-digit years fall in the century window.
  EXPECT_EQ(StrToDate(u"3/21"), EncodeDate(2026, 3, 21));
  EXPECT_EQ(StrToDate(u"99/12/31"), EncodeDate(1999, 12, 31));
  EXPECT_EQ(StrToDate(u"05/1/2"), EncodeDate(2005, 1, 2));
}

TEST(DateTime, ClockGuardsNest) {
  const TDateTime outer = EncodeDate(2026, 3, 20), inner = EncodeDate(2027, 1, 1);
  EXPECT_FALSE(CurrentClock());  // the machine's clock
  {
    TestSupport::ScopedClock a(outer);
    {
      // The inner guard is destroyed first and must put back the clock it found. One that simply
      // reset the clock would fail the check for outer below.
      TestSupport::ScopedClock b(inner);
      EXPECT_EQ(Now(), inner);
    }
    EXPECT_EQ(Now(), outer);  // the outer guard's clock, not the machine's
  }
  EXPECT_FALSE(CurrentClock());
}

TEST(DateTime, ParsingAndFormattingFollowTheSettings) {
  // The settings are local and passed to each call, so the defaults that other tests use stay
  // unchanged.
  TFormatSettings fs;
  fs.ShortDateFormat = u"dd.mm.yyyy";
  fs.DateSeparator = u'.';
  fs.LongTimeFormat = u"hh:nn:ss";
  fs.TimeAMString = u"ق.ظ";
  fs.TimePMString = u"ب.ظ";
  const TDateTime v = EncodeDateTime(2024, 2, 29, 13, 5, 9, 0);
  EXPECT_EQ(DateToStr(v, fs), u"29.02.2024");
  EXPECT_EQ(StrToDate(u"29.02.2024", fs), EncodeDate(2024, 2, 29));
  // The slash in the pattern stands for DateSeparator and prints as a dot. The ampm marker also
  // switches h to the 12-hour clock, so 13:05 shows as 1:05 with the PM text.
  EXPECT_EQ(FormatDateTime(u"dd/mm h:nn ampm", v, fs), u"29.02 1:05 ب.ظ");
  // Reading reverses this: the PM text turns 1 into 13, and the missing seconds count as zero.
  EXPECT_EQ(StrToTime(u"1:05 ب.ظ", fs), EncodeTime(13, 5, 0, 0));
  EXPECT_EQ(StrToDateTime(u"29.02.2024 13:05:09", fs), v);
  fs.ShortDateFormat = u"mm/dd/yyyy";
  fs.DateSeparator = u'/';
  // The order of the parts comes from ShortDateFormat; read day first, this text would have month
  // 29.
  EXPECT_EQ(StrToDate(u"02/29/2024", fs), EncodeDate(2024, 2, 29));
  // 30 February has the right shape but does not exist, so the default comes back without an
  // exception. Empty text in the last check counts as a failure too and also gives the default.
  EXPECT_EQ(StrToDateDef(u"02/30/2024", 7, fs), 7);
  EXPECT_EQ(StrToTimeDef(u"x", 0.5), 0.5);
  EXPECT_EQ(StrToDateTimeDef(u"", 2), 2);
}

}  // namespace
