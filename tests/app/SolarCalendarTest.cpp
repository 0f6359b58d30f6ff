/*
 * Checks the solar calendar arithmetic against a table of year starts read from a fixture, against
 * std::chrono's Gregorian day counts, and against hand-written cases. The tests drive a TCalendar,
 * which collects error messages in a list instead of showing them, so both a result and the
 * message behind it can be asserted. That list grows until a test clears it or makes a new
 * calendar, so the order of calls matters wherever messages are counted. Most text is compared as
 * UTF-8.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "app/SolarCalendar.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace std::chrono;

// Keeps the messages the panel would show.
class TCalendar : public ZVSunCalendarArithmetic {
 public:
  // Oldest first. Nothing in the class empties it, so a count covers every refusal since the last
  // clear.
  std::vector<String> Messages;

 protected:
  void ShowDateError(const String& Msg) override { Messages.push_back(Msg); }
};

String U(const std::string& s) { return FromUtf8(s); }

// Writes the fields without padding, so 21 March 2025 becomes 2025/3/21 and ToFarsiDate is
// exercised with one-digit months and days.
String GregorianText(year_month_day d) {
  return U(std::to_string(int(d.year())) + "/" + std::to_string(unsigned(d.month())) + "/" +
           std::to_string(unsigned(d.day())));
}

// One fixture row: a solar year, the Gregorian date of its first day, and whether it is a leap
// year.
struct TFarvardin {
  int Year;
  year_month_day First;
  bool Leap;
};

// A file that cannot be opened gives an empty vector rather than an error; the caller's row count
// check catches that.
std::vector<TFarvardin> LoadFarvardinTable() {
  std::ifstream in(TestSupport::SourcePath("tests/app/fixtures/farvardin-1206-1498.txt"));
  std::vector<TFarvardin> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream ls(line);
    int y, gy, gm, gd, leap;
    char dash;
    // Each read into dash swallows the one character between the date's parts: "1404 2025-03-21 0"
    // gives 1404, 2025, 3, 21 and 0.
    ls >> y >> gy >> dash >> gm >> dash >> gd >> leap;
    rows.push_back({y, year{gy} / gm / gd, leap != 0});
  }
  return rows;
}

TEST(SolarCalendar, AgreesWithTheOfficialCalendarOverItsPublishedRange) {
  const auto rows = LoadFarvardinTable();
  // 293 rows. This has to stop the test, because with an empty table the loop below would check
  // nothing and pass.
  ASSERT_EQ(rows.size(), 1498u - 1206u + 1u);
  TCalendar cal;
  for (size_t i = 0; i < rows.size(); ++i) {
    const TFarvardin& r = rows[i];
    SCOPED_TRACE(r.Year);
    const String y = U(std::to_string(r.Year));
    const String first = y + u"/01/01";
    EXPECT_EQ(cal.IsKabise(r.Year), r.Leap);
    EXPECT_EQ(ToUtf8(cal.ToFarsiDate(GregorianText(r.First))), ToUtf8(first));
    // The day before is the last day of Esfand of the year before.
    const year_month_day eve{sys_days(r.First) - days(1)};
    // The first row has no predecessor to tell whether the year before was leap, so its value is a
    // placeholder that the check below skips. For 1404 the row before is 1403, a leap year, so the
    // eve 2025/03/20 must read 1403/12/30.
    const String lastEsfand = U(std::to_string(r.Year - 1)) + (i > 0 && rows[i - 1].Leap ? u"/12/30" : u"/12/29");
    if (i > 0) {
      EXPECT_EQ(ToUtf8(cal.ToFarsiDate(GregorianText(eve))), ToUtf8(lastEsfand));
    }
    // Month lengths: Esfand 30 exists exactly in leap years; the others are fixed.
    String esfand30 = y + u"/12/30";
    EXPECT_EQ(cal.CheckDate(esfand30), r.Leap);
    EXPECT_EQ(cal.Messages.size(), r.Leap ? 0u : 1u);
    // Without this the message from a common year would still be there in the next year and spoil
    // its count.
    cal.Messages.clear();
    EXPECT_EQ(cal.MonthDays(r.Year, 12), r.Leap ? 30 : 29);
    // Day differences and weekdays.
    if (i + 1 < rows.size()) {
      // The last row is left out because its next year, 1499, is beyond the range the calendar
      // accepts. Dec takes its second date from its first, hence the negative result when they are
      // swapped.
      const String next = U(std::to_string(r.Year + 1)) + u"/01/01";
      EXPECT_EQ(cal.Dec(next, first), r.Leap ? 366 : 365);
      EXPECT_EQ(cal.Dec(first, next), r.Leap ? -366 : -365);
    }
    // The two numberings start on different days, so the check below shifts by one: Friday
    // 2025/03/21 is 5 here and 6 in the calendar, and Saturday wraps from 6 to 0.
    const unsigned wd = weekday(sys_days(r.First)).c_encoding();  // 0 = Sunday
    EXPECT_EQ(cal.WeekDayIndex(first), static_cast<Integer>((wd + 1) % 7));  // 0 = Saturday
    // Measures from one fixed day, 1381/09/23 or 2002/12/14, so an error that builds up over many
    // years shows too. Year starts up to 1381 give negative counts.
    EXPECT_EQ(cal.Dec(first, u"1381/09/23"),
              static_cast<Integer>((sys_days(r.First) - sys_days(year{2002} / 12 / 14)).count()));
  }
  // Catches a message from the last row's differences and weekday; one from an earlier row would
  // already have upset the next row's count.
  EXPECT_TRUE(cal.Messages.empty());
}

TEST(SolarCalendar, MonthLengthsAndDayNumbersRunThroughTheYear) {
  TCalendar cal;
  // A month outside 1 to 12 raises an exception here, unlike a refused date, which is reported as
  // a message.
  for (Integer bad : {0, 13, -1}) EXPECT_THROW(cal.MonthDays(1404, bad), EArgumentOutOfRangeException) << bad;
  for (int y : {1403, 1404}) {
    const String ys = U(std::to_string(y));
    // The day is set once a year and then only counts up, so a wrong month length would shift all
    // the days after it. 1403 is leap and 1404 common, which covers both lengths of the last
    // month.
    sys_days day = y == 1403 ? sys_days(2024y / 3 / 20) : sys_days(2025y / 3 / 21);
    for (int m = 1; m <= 12; ++m) {
      const int len = m <= 6 ? 31 : m <= 11 ? 30 : (y == 1403 ? 30 : 29);
      EXPECT_EQ(cal.MonthDays(y, m), len);
      for (int d = 1; d <= len; ++d, day += days(1)) {
        const String text = ys + u"/" + ZVSunCalendarArithmetic::TwoDigits(m) + u"/" +
                            ZVSunCalendarArithmetic::TwoDigits(d);
        // Stops at the first mismatch, since one slip would otherwise be reported again for each
        // following day.
        ASSERT_EQ(ToUtf8(cal.ToFarsiDate(GregorianText(year_month_day(day)))), ToUtf8(text));
      }
      // One day past the month's end, such as 1404/12/30. It needs a variable because CheckDate
      // rewrites its argument.
      String past = ys + u"/" + U(std::to_string(m)) + u"/" + U(std::to_string(len + 1));
      EXPECT_FALSE(cal.CheckDate(past));
    }
  }
}

TEST(SolarCalendar, TodayFollowsTheClock) {
  TCalendar cal;
  // The lambda keeps the set clock alive just for this call. At 18:00 the day fraction is .75, so
  // rounding instead of cutting it off would give the next day.
  const String today = [&] {
    TestSupport::ScopedClock clock(46368.75);  // 2026-12-12 18:00
    return cal.TodayDate();
  }();
  EXPECT_EQ(ToUtf8(today), "1405/09/21");
  EXPECT_EQ(ToUtf8(cal.WhatDayIsIt(today)), ToUtf8(u"شنبه"));
}

struct TConversion {
  const char16_t* Gregorian;
  const char16_t* Solar;
};

// The published cases and the reference points of the current years; 2029/03/20 was
// 1407/12/30 under the old two-digit rule.
TEST(SolarCalendar, ConvertsGregorianDates) {
  // Several pairs sit on both sides of a year's end: 2012/03/19 and 20 after the common year 1390,
  // 2025/03/20 and 21 after the leap year 1403. Surplus leading zeros are accepted.
  const TConversion cases[] = {
      {u"2012/03/20", u"1391/01/01"}, {u"2012/03/19", u"1390/12/29"},
      {u"2013/03/21", u"1392/01/01"}, {u"2012/01/01", u"1390/10/11"},
      {u"2012/04/20", u"1391/02/01"}, {u"2025/03/21", u"1404/01/01"},
      {u"2024/03/20", u"1403/01/01"}, {u"2025/03/20", u"1403/12/30"},
      {u"2026/12/12", u"1405/09/21"}, {u"2029/03/20", u"1408/01/01"},
      {u"2021/03/21", u"1400/01/01"}, {u"02026/012/012", u"1405/09/21"},
      {u"2002/12/14", u"1381/09/23"}};
  TCalendar cal;
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(cal.ToFarsiDate(c.Gregorian)), ToUtf8(c.Solar));
  // Impossible dates, missing or empty fields, zero and negative numbers all raise EConvertError;
  // no message is involved.
  for (const char16_t* bad : {u"2025/02/29", u"2025/13/01", u"2025/1", u"abc", u"", u"2025/-1/1",
                              u"2025/1/0", u"2025//1"}) {
    SCOPED_TRACE(ToUtf8(bad));
    EXPECT_THROW(cal.ToFarsiDate(bad), EConvertError);
  }
}

// The leap years listed are four years apart except 1370 to 1375 and 1403 to 1408, which are five,
// so a plain every-fourth-year rule fails.
TEST(SolarCalendar, LeapYears) {
  TCalendar cal;
  // Published cases, with 1375 leap as in the official calendar; the years the old rule
  // shifted by one (1374, 1378, 1382, 1407) are common years.
  for (Integer y : {1387, 1391, 1395, 1399, 1375, 1379, 1383, 1403, 1408, 1370}) EXPECT_TRUE(cal.IsKabise(y)) << y;
  for (Integer y : {1386, 1390, 1374, 1378, 1382, 1404, 1407, 1400}) EXPECT_FALSE(cal.IsKabise(y)) << y;
  // Short years are read as typed dates are.
  EXPECT_TRUE(cal.IsKabise(91));
  // 3 is read as 1403, which is leap, and 4 as 1404, which is not.
  EXPECT_TRUE(cal.IsKabise(3));
  EXPECT_FALSE(cal.IsKabise(4));
}

struct TCheckCase {
  const char16_t* Typed;
  const char16_t* Normalised;  // empty: refused
  const char16_t* Message;     // empty: none
};

constexpr const char16_t* YearMsg = u"سال اشتباه وارد شده است.";
constexpr const char16_t* MonthMsg = u"ماه اشتباه وارد شده است.";
// For a day that cannot be read as a number. 99999999999 gets this message, while 1234567890 fits
// 32 bits, is read, and is refused with DayMsg.
constexpr const char16_t* NumberMsg = u"تاریخ اشتباه وارد شده است.";
// Only for day 30 in a common year; day 31 of that month gets DayMsg.
constexpr const char16_t* EsfandMsg = u"ماه اسفند فقط در سالهای کبیسه 30 روزه است.";
constexpr const char16_t* DayMsg = u"روز اشتباه وارد شده است.";

TEST(SolarCalendar, ChecksAndNormalisesTypedDates) {
  // Short years are completed first: 60 becomes 1360 but 59 becomes 1459, and 391 becomes 1391.
  // The result must lie in 1206 to 1498. A text with no month part gets the year message, and one
  // with no day part the month message.
  const TCheckCase cases[] = {
      {u"91/1/5", u"1391/01/05", u""},
      {u"1391/1/5", u"1391/01/05", u""},
      {u"5/1/1", u"1405/01/01", u""},
      {u"03/7/30", u"1403/07/30", u""},
      {u"391/1/1", u"1391/01/01", u""},
      {u"60/1/1", u"1360/01/01", u""},
      {u"59/1/1", u"1459/01/01", u""},
      {u"1403/12/30", u"1403/12/30", u""},
      {u"1375/12/30", u"1375/12/30", u""},
      {u"1391/6/31", u"1391/06/31", u""},
      {u"1391/012/01", u"1391/12/01", u""},
      {u"1206/1/1", u"1206/01/01", u""},
      {u"1498/12/30", u"1498/12/30", u""},
      {u"", u"", u""},
      {u"1390/12/30", u"", EsfandMsg},
      {u"1404/12/30", u"", EsfandMsg},
      {u"1391/7/31", u"", DayMsg},
      {u"1391/6/32", u"", DayMsg},
      {u"1391/1/0", u"", DayMsg},
      {u"1391/1/-3", u"", DayMsg},
      {u"1391/12/31", u"", DayMsg},
      {u"1391/13/01", u"", MonthMsg},
      {u"1391/0/01", u"", MonthMsg},
      {u"1391/05", u"", MonthMsg},
      {u"1391/x/1", u"", MonthMsg},
      // Fields are decimal integers with blanks allowed around them.
      {u" 1391/ 1 /\t5 ", u"1391/01/05", u""},
      {u"1391/+3/05", u"1391/03/05", u""},
      {u"1391/$1/1", u"", MonthMsg},
      {u"1391/0x1/1", u"", MonthMsg},
      {u"1391/1 2/1", u"", MonthMsg},
      {u"1391/1/$1", u"", NumberMsg},
      {u"1391/1/99999999999", u"", NumberMsg},
      {u"1391/1/1234567890", u"", DayMsg},
      {u"1391/1/x", u"", NumberMsg},
      {u"1391/1/", u"", NumberMsg},
      {u"1391", u"", YearMsg},
      {u"abcd/1/1", u"", YearMsg},
      {u"-91/1/1", u"", YearMsg},
      {u"13910/1/1", u"", YearMsg},
      {u"1205/1/1", u"", YearMsg},
      {u"1499/1/1", u"", YearMsg},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Typed));
    // A new calendar for each case, so the single message expected below belongs to this text.
    TCalendar cal;
    String d = c.Typed;
    const bool ok = cal.CheckDate(d);
    EXPECT_EQ(ok, *c.Normalised != 0);
    // An accepted text is rewritten in place, 91/1/5 to 1391/01/05; a refused one must be left as
    // typed.
    EXPECT_EQ(ToUtf8(d), ToUtf8(ok ? c.Normalised : c.Typed));
    if (*c.Message) {
      ASSERT_EQ(cal.Messages.size(), 1u);
      EXPECT_EQ(ToUtf8(cal.Messages[0]), ToUtf8(c.Message));
    } else {
      EXPECT_TRUE(cal.Messages.empty());
    }
  }
}

TEST(SolarCalendar, TenCharacterForm) {
  TCalendar cal;
  EXPECT_EQ(ToUtf8(cal.StrTo10CharFormat(u"5/1/1")), "1405/01/01");
  EXPECT_TRUE(cal.Messages.empty());
  // Four characters, one below the minimum the message names, so the length is refused before any
  // field is judged.
  EXPECT_EQ(cal.StrTo10CharFormat(u"5/1/"), u"");
  ASSERT_EQ(cal.Messages.size(), 1u);
  EXPECT_EQ(ToUtf8(cal.Messages[0]), ToUtf8(u"طول رشته باید حداقل برابر 5 باشد."));
  EXPECT_EQ(cal.StrTo10CharFormat(u"1391/13/01"), u"");
  EXPECT_EQ(ToUtf8(cal.Messages.back()), ToUtf8(MonthMsg));
}

TEST(SolarCalendar, DifferencesAndWeekdays) {
  TCalendar cal;
  EXPECT_EQ(cal.Dec(u"1391/01/01", u"1390/12/29"), 1);
  EXPECT_EQ(cal.Dec(u"1390/01/01", u"1391/01/01"), -365);
  EXPECT_EQ(cal.Dec(u"1392/01/01", u"1391/01/01"), 366);
  EXPECT_EQ(cal.Dec(u"1405/09/21", u"1405/09/21"), 0);
  EXPECT_EQ(cal.Dec(u"1405/07/01", u"1405/06/31"), 1);
  EXPECT_EQ(cal.Dec(u"1404/01/01", u"1403/01/01"), 366);
  EXPECT_EQ(cal.Dec(u"1405/01/01", u"1404/01/01"), 365);
  EXPECT_TRUE(cal.Messages.empty());
  // -1 can also be a real difference of one day, so it is the message that tells a refused date.
  EXPECT_EQ(cal.Dec(u"1391/13/01", u"1391/01/01"), -1);
  EXPECT_EQ(cal.Messages.size(), 1u);

  EXPECT_EQ(ToUtf8(cal.WhatDayIsIt(u"1381/09/30")), ToUtf8(u"شنبه"));
  EXPECT_EQ(ToUtf8(cal.WhatDayIsIt(u"1381/09/23")), ToUtf8(u"شنبه"));
  EXPECT_EQ(ToUtf8(cal.WhatDayIsIt(u"1381/09/22")), ToUtf8(u"آدینه"));
  EXPECT_EQ(ToUtf8(cal.WhatDayIsIt(u"1404/01/01")), ToUtf8(u"آدینه"));
  // 1403 has 366 days, two more than 52 weeks, so its first day falls two weekdays before that of
  // 1404.
  EXPECT_EQ(ToUtf8(cal.WhatDayIsIt(u"1403/01/01")), ToUtf8(u"چهارشنبه"));
}

TEST(SolarCalendar, OffDaysAndRanges) {
  TCalendar cal;
  cal.OffDayList() = {u"1405/01/02", u"1405/01/13", u"1405/02/01"};
  EXPECT_TRUE(cal.IsOffDay(u"1405/1/2"));      // listed
  EXPECT_TRUE(cal.IsOffDay(u"1405/01/07"));    // a Friday
  EXPECT_FALSE(cal.IsOffDay(u"1405/01/03"));
  EXPECT_FALSE(cal.IsOffDay(u"1405/13/03"));
  EXPECT_EQ(cal.WorkDays(u"1405/01/20", u"1405/1/x"), -1);
  // WorkDays takes off only the listed days. Fridays count as working days here although IsOffDay
  // calls them off: 1405/01/07 and 1405/01/14 lie in the first range, yet the result is 19 - 2.
  const struct {
    std::vector<String> Off;
    const char16_t* Date1;
    const char16_t* Date2;
    Integer Result;
  } workDays[] = {
      // Two listed days lie within 1405/01/01..1405/01/20, one after it.
      {{u"1405/01/02", u"1405/01/13", u"1405/02/01"}, u"1405/01/20", u"1405/01/01", 19 - 2},
      // The same range the other way round: the sign follows the difference.
      {{u"1405/01/02", u"1405/01/13", u"1405/02/01"}, u"1405/01/01", u"1405/01/20", -(19 - 2)},
      // Listed days on either end count.
      {{u"1405/01/01"}, u"1405/01/20", u"1405/01/01", 18},
      {{u"1405/01/20"}, u"1405/01/20", u"1405/01/01", 18},
      {{u"1405/01/20"}, u"1405/01/01", u"1405/01/20", -18},
      {{u"1405/01/21", u"1404/12/29"}, u"1405/01/20", u"1405/01/01", 19},
      // A day listed twice is one day.
      {{u"1405/01/13", u"1405/01/13"}, u"1405/01/20", u"1405/01/01", 18},
      {{u"1405/01/13", u"1405/01/13"}, u"1405/01/01", u"1405/01/20", -18},
      // More off days than the difference leaves no working day.
      {{u"1405/01/01", u"1405/01/02"}, u"1405/01/02", u"1405/01/01", 0},
      {{u"1405/01/05"}, u"1405/01/05", u"1405/01/05", 0},
      {{}, u"1405/01/05", u"1405/01/05", 0},
      // Across the year's end, with entries that are no date.
      {{u"1404/12/29", u"x", u""}, u"1405/01/02", u"1404/12/28", 3 - 1},
  };
  for (const auto& c : workDays) {
    SCOPED_TRACE(ToUtf8(String(c.Date1) + u" " + c.Date2));
    cal.OffDayList() = c.Off;
    EXPECT_EQ(cal.WorkDays(c.Date1, c.Date2), c.Result);
  }

  String from, to;
  // The first range is given backwards and still works. The overlap comes back in order through
  // from and to, and the result is from minus to: 5 - 10 = -5.
  EXPECT_EQ(cal.Intersect(u"1405/01/10", u"1405/01/01", u"1405/01/05", u"1405/02/01", from, to), -5);
  EXPECT_EQ(ToUtf8(from), "1405/01/05");
  EXPECT_EQ(ToUtf8(to), "1405/01/10");
  // Ranges that do not meet give 0, with both ends set to the start of the later range.
  EXPECT_EQ(cal.Intersect(u"1403/12/01", u"1403/12/30", u"1404/01/05", u"1404/01/09", from, to), 0);
  EXPECT_EQ(ToUtf8(from), "1404/01/05");
  EXPECT_EQ(ToUtf8(to), "1404/01/05");
  EXPECT_EQ(cal.Intersect(u"1403/12/29", u"1404/01/02", u"1403/12/01", u"1403/12/30", from, to), -1);
  EXPECT_EQ(ToUtf8(from), "1403/12/29");
  EXPECT_EQ(ToUtf8(to), "1403/12/30");
  EXPECT_EQ(cal.Intersect(u"x", u"1404/01/02", u"1403/12/01", u"1403/12/30", from, to), -1);
}

}  // namespace
