// A hostile off-day file made in code: every day of the published solar range three times (as
// typed, normalised, and once more at the end of the file) among lines that are no dates.
// Shared by the calendar's test and its benchmark.
#pragma once

#include <string>
#include <vector>

#include "app/SolarCalendar.h"
#include "platform/rtl/Strings.h"

namespace off_day_fixtures {

struct TOffDayFile {
  std::string Bytes;          // the file, lines ended by CR LF
  std::vector<String> Days;   // what the calendar keeps: each day once, normalised, in order
};

inline TOffDayFile EveryDayOfTheRange(Integer FromYear = ZVSunCalendarArithmetic::MinYear,
                                      Integer ToYear = ZVSunCalendarArithmetic::MaxYear) {
  ZVSunCalendarArithmetic A;
  TOffDayFile F;
  for (Integer y = FromYear; y <= ToYear; ++y)
    for (Integer m = 1; m <= 12; ++m)
      for (Integer d = 1, n = A.MonthDays(y, m); d <= n; ++d) {
        const String Day = ZVSunCalendarArithmetic::DateText(y, m, d);
        F.Days.push_back(Day);
        F.Bytes += " " + std::to_string(y) + "/" + std::to_string(m) + "/" + std::to_string(d) + "\r\n";
        F.Bytes += ToUtf8(Day) + "\r\nno date\r\n";
      }
  // The whole range once more, at the end.
  for (const String& Day : F.Days) F.Bytes += ToUtf8(Day) + "\r\n";
  return F;
}

}  // namespace off_day_fixtures
