/*
 * Reads numbers and dates from text in the locale's form, steps dates and does small colour sums.
 * The functions keep no state; the locale-aware ones ask FormatSettings at the time of the call,
 * so text must be read under the settings it was written with. NumericTextToFloatText and
 * LocaleNumberToDotText produce text with a dot as decimal sign, while ReadPlainNumber goes
 * straight to a double. ParseLocaleDateTime tries ReadPlainDate first and splits the text only
 * when that fails; ParseDateMDY and ParseDateDMY share ParseDateOrdered, where 0 means no date.
 */
#include "drawing/GridNumbers.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

Char LocaleTimeSeparator() { return FormatSettings.TimeSeparator; }
Char LocaleDateSeparator() { return FormatSettings.DateSeparator; }
Char LocaleThousandSeparator() { return FormatSettings.ThousandSeparator; }
Char LocaleDecimalSeparator() { return FormatSettings.DecimalSeparator; }
void LocaleShortDateFormat(String& Text) { Text = FormatSettings.ShortDateFormat; }

// A bound of zero or less does not limit, and equal bounds switch the check off: with 0 and 10, 15
// becomes 10 but -5 stays -5.
Integer LimitToRange(Integer Value, Integer Min, Integer Max) {
  if (Min == Max) return Value;
  if (Min > 0 && Value < Min) return Min;
  if (Max > 0 && Value > Max) return Max;
  return Value;
}

Integer MaxOf(Integer A, Integer B) { return A > B ? A : B; }
Integer MinOf(Integer A, Integer B) { return A < B ? A : B; }

bool IsDigitChar(Char Ch) { return IsNumber(Ch); }
bool IsDigitOrMinus(Char Ch) { return IsNumber(Ch) || Ch == u'-'; }
bool IsFloatChar(Char Ch) {
  return IsNumber(Ch) || Ch == LocaleThousandSeparator() || Ch == LocaleDecimalSeparator() || Ch == u'e' ||
         Ch == u'E';
}
bool IsSignedFloatChar(Char Ch) { return IsFloatChar(Ch) || Ch == u'+' || Ch == u'-'; }
// Accepts the dot in any locale, since it describes text already in dot form.
bool IsNumberTextChar(Char Ch) {
  return IsNumber(Ch) || Ch == u'-' || Ch == u'.' || Ch == u'e' || Ch == u'E' || Ch == u'+';
}

// Gives -1 for a character that is no digit, as 0 is a valid answer. U+0665 lies in the run from
// U+0660 and gives 5.
Integer DecimalDigitValue(Char Ch) {
  // Zero of every run of ten decimal digits in the Basic Multilingual Plane.
  static const Char zeros[] = {0x0030, 0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6,
                               0x0C66, 0x0CE6, 0x0D66, 0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0,
                               0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90, 0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620,
                               0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10};
  for (Char z : zeros)
    if (Ch >= z && Ch <= z + 9) return Integer(Ch - z);
  return -1;
}

// Returns 0 for an integer, 1 for a decimal, 5 for exponent form and 2 for text that is no number,
// empty text included. With a comma for thousands, "1,234.5" gives 1 and "1e-5" gives 5.
Integer TextNumberKind(const String& Text) {
  if (Text.empty()) return 2;
  const Char th = LocaleThousandSeparator(), dec = LocaleDecimalSeparator();
  Integer minus = 0, decs = 0, es = 0;
  for (Char c : Text) {
    minus += c == u'-';
    decs += c == dec;
    es += c == u'e' || c == u'E';
  }
  // Integer: numbers and a leading "-".
  bool isInt = true;
  for (size_t i = 0; i < Text.size(); ++i)
    if (!(IsNumber(Text[i]) || (Text[i] == u'-' && i == 0))) isInt = false;
  // Must come before the decimal test, which plain integers would pass too.
  if (isInt) return 0;
  // Decimal: numbers, a leading "-", separators; thousand separators more than three apart.
  bool isDec = es == 0;
  // Far enough back that the first thousand separator passes the distance test. "1,234,567" has
  // them at 1 and 5, four apart; in "1,23,456" they are three apart and the text is refused.
  Integer lastTh = -100;
  for (size_t i = 0; i < Text.size() && isDec; ++i) {
    Char c = Text[i];
    if (IsNumber(c) || c == dec || (c == u'-' && i == 0)) continue;
    if (c == th) {
      if (Integer(i) - lastTh <= 3) isDec = false;
      lastTh = Integer(i);
      continue;
    }
    isDec = false;
  }
  if (isDec) return (decs > 1 || minus > 1) ? 2 : 1;
  // Exponent: one e, not first, not ending in a sign or e, no thousand separator.
  if (es == 1) {
    Char first = Text[0], last = Text.back();
    bool ok = first != u'e' && first != u'E' && last != u'+' && last != u'-' && last != u'e' && last != u'E';
    for (Char c : Text)
      if (!IsSignedFloatChar(c) || c == th) ok = false;
    // Two minus signs are allowed, one for the number and one for the exponent, as in "-1e-5".
    if (ok && decs <= 1 && minus <= 2) return 5;
  }
  return 2;
}

// Brackets mean a negative amount. With a dot for thousands and a comma for decimals, "(1.234,50
// kg)" becomes "-1234.50".
void NumericTextToFloatText(const String& Text, String& Result) {
  Result.clear();
  String t = Trim(Text);
  if (t.empty()) return;
  bool negative = false;
  if (t.size() >= 2 && t.front() == u'(' && t.back() == u')') {
    negative = true;
    t = t.substr(1, t.size() - 2);
  }
  size_t i = 0;
  // Skips a leading currency sign or the like but keeps the last character. A minus is not a float
  // character, so it is passed over here and remembered: "$-5" gives "-5".
  while (t.size() - i >= 2 && !IsFloatChar(t[i])) {
    if (t[i] == u'-') negative = true;
    ++i;
  }
  const Char th = LocaleThousandSeparator(), dec = LocaleDecimalSeparator();
  String num;
  // The Arabic-script separators (U+066C thousands, U+066B decimal) are these too.
  for (; i < t.size(); ++i) {
    Char c = t[i];
    // Has to come before the test for number characters, which would keep a dot that separates
    // thousands.
    if (c == th || c == 0x066C) continue;
    if (c == dec || c == 0x066B) {
      num += u'.';
      continue;
    }
    // The number ends at the first foreign character, so a unit behind it is dropped.
    if (!IsNumberTextChar(c)) break;
    // Digits of other scripts become ASCII ones; signs and the exponent letter give -1 and pass
    // unchanged.
    Integer d = DecimalDigitValue(c);
    num += d >= 0 ? Char(u'0' + d) : c;
  }
  Result = negative ? u"-" + num : num;
}

// Only exchanges separators and checks nothing: letters pass through.
void LocaleNumberToDotText(const String& Text, String& Result) {
  Result.clear();
  const Char th = LocaleThousandSeparator(), dec = LocaleDecimalSeparator();
  for (Char c : Text) {
    if (c == dec) Result += u'.';
    else if (c != th) Result += c;
  }
}

namespace {

bool ReadInt(const String& S, Integer& V) { return TryStrToInt(Trim(S), V); }

// Splits at the first two separators only; whatever follows, a time or a further separator, stays
// in C.
bool SplitDate(const String& Text, Char Sep, String& A, String& B, String& C) {
  size_t p1 = Text.find(Sep);
  if (p1 == String::npos) return false;
  size_t p2 = Text.find(Sep, p1 + 1);
  if (p2 == String::npos) return false;
  A = Text.substr(0, p1);
  B = Text.substr(p1 + 1, p2 - p1 - 1);
  C = Text.substr(p2 + 1);
  return true;
}

// Three runs of at most nine ASCII digits parted by Sep, nothing else.
bool ReadPlainDate(StringView Text, Char Sep, Integer (&Part)[3]) {
  Integer k = 0, digits = 0;
  Part[0] = Part[1] = Part[2] = 0;
  for (Char c : Text) {
    if (c >= u'0' && c <= u'9') {
      // Nine digits keep Part below 1,000,000,000, within a 32-bit integer; a tenth could overflow
      // it.
      if (++digits > 9) return false;
      Part[k] = Part[k] * 10 + (c - u'0');
    } else if (c == Sep && digits > 0 && k < 2) {
      ++k;
      digits = 0;
    } else {
      return false;
    }
  }
  // The last run must have digits too, so "1/2/" is refused.
  return k == 2 && digits > 0;
}

TDateTime ParseDateOrdered(const String& Text, bool MonthFirst) {
  Char sep = 0;
  // Independent of the locale: the first of these signs found in the text, tried in this order, is
  // the separator.
  for (Char s : {u'/', u'.', u'-'})
    if (Text.find(s) != String::npos) {
      sep = s;
      break;
    }
  String a, b, c;
  if (!sep || !SplitDate(Text, sep, a, b, c)) return 0;
  Integer x, y, yr;
  if (!ReadInt(a, x) || !ReadInt(b, y) || !ReadInt(c, yr)) return 0;
  if (yr < 0) return 0;
  if (Trim(c).size() <= 2) {
    // Two digits name the year nearest today, in the window typed dates use (with the usual
    // 50 years, "26" is 2026 and "99" 1999); a year written in full stands as written.
    const Integer window = FormatSettings.TwoDigitYearCenturyWindow;
    const Integer base = Integer(YearOf(Now())) - window;
    // For a current year of 2024 and a window of 50, base is 1974 and the century 1900: 26 gives
    // 1926, before base, and moves to 2026, while 99 stays 1999.
    yr += base / 100 * 100;
    if (window > 0 && yr < base) yr += 100;
  }
  Integer m = MonthFirst ? x : y, d = MonthFirst ? y : x;
  // A day the month lacks is no date, as malformed text is none.
  TDateTime result = 0;
  if (m < 1 || m > 12 || d < 1 || d > 31 || yr < 1 || yr > 9999 || !TryEncodeDate(Word(yr), Word(m), Word(d), result))
    return 0;
  return result;
}

}  // namespace

// Takes the order of day, month and year from the short date format. DateTime is written only on
// success.
bool ParseLocaleDateTime(StringView TextView, TDateTime& DateTime) {
  const String& fmt = FormatSettings.ShortDateFormat;
  auto first = [&](Char Upper) {
    for (size_t i = 0; i < fmt.size(); ++i)
      if (fmt[i] == Upper || fmt[i] == Upper + (u'a' - u'A')) return i;
    return String::npos;
  };
  size_t pd = first(u'D'), pm = first(u'M'), py = first(u'Y');
  if (pd == String::npos || pm == String::npos || py == String::npos) return false;
  Integer plain[3];
  if (ReadPlainDate(TextView, LocaleDateSeparator(), plain)) {
    // Digits and two separators only, the usual cell: read without copying the parts.
    auto at = [&](size_t p) { return plain[Integer(p > pd) + Integer(p > pm) + Integer(p > py)]; };
    // A part's index is the number of format letters before it: in "yyyy-mm-dd" the day stands
    // behind both others and gets 2. The year is taken as written, with no century added.
    const Integer day = at(pd), month = at(pm), year = at(py);
    // Checked before the casts, since Word keeps 16 bits and would turn 65537 into 1.
    if (day >= 32 || month > 12 || day < 1 || month < 1 || year < 1 || year > 9999) return false;
    TDateTime d;
    if (!TryEncodeDate(Word(year), Word(month), Word(day), d)) return false;
    DateTime = d;
    return true;
  }
  const String Text(TextView);
  String f[3];
  if (!SplitDate(Text, LocaleDateSeparator(), f[0], f[1], f[2])) return false;
  String timePart;
  String last = Trim(f[2]);
  // The third field runs to the end of the text, so a time can only follow there, after a space.
  size_t sp = last.find(u' ');
  if (sp != String::npos) {
    timePart = Trim(last.substr(sp + 1));
    f[2] = last.substr(0, sp);
  }
  auto rank = [&](size_t p) { return Integer(p > pd) + Integer(p > pm) + Integer(p > py); };
  Integer day, month, year;
  if (!ReadInt(f[rank(pd)], day) || !ReadInt(f[rank(pm)], month) || !ReadInt(f[rank(py)], year)) return false;
  if (day >= 32 || month > 12 || day < 1 || month < 1 || year < 1 || year > 9999) return false;
  TDateTime d;
  if (!TryEncodeDate(Word(year), Word(month), Word(day), d)) return false;
  Integer h = 0, mi = 0, s = 0;
  if (!timePart.empty()) {
    Char ts = LocaleTimeSeparator();
    size_t t1 = timePart.find(ts);
    // An hour alone is no time; minutes are required and seconds optional.
    if (t1 == String::npos) return false;
    if (!ReadInt(timePart.substr(0, t1), h) || h > 23 || h < 0) return false;
    size_t t2 = timePart.find(ts, t1 + 1);
    if (t2 != String::npos) {
      if (!ReadInt(timePart.substr(t1 + 1, t2 - t1 - 1), mi) || !ReadInt(timePart.substr(t2 + 1), s)) return false;
      if (mi > 59 || s > 60 || mi < 0 || s < 0) return false;
    } else if (!ReadInt(timePart.substr(t1 + 1), mi) || mi > 59 || mi < 0) {
      return false;
    }
  }
  TDateTime t = 0;
  if (!TryEncodeTime(Word(h), Word(mi), Word(s), 0, t)) return false;
  // Whole days plus the fraction of a day; without a time part the fraction is midnight.
  DateTime = d + t;
  return true;
}

TDateTime ParseDateMDY(const String& Text) { return ParseDateOrdered(Text, true); }
TDateTime ParseDateDMY(const String& Text) { return ParseDateOrdered(Text, false); }

bool HasTwoDateSeparators(const String& Text) {
  Char sep = LocaleDateSeparator();
  size_t p = Text.find(sep, 1);
  if (p == String::npos) return false;
  // Starting at p + 2 demands a character between the separators, so "1//2" does not count.
  return Text.find(sep, p + 2) != String::npos;
}

// Steps by the one part that is not zero; when several or none are set, it adds Delta instead.
TDateTime IncDateParts(Integer Years, Integer Months, Integer Days, TDateTime Base, TDateTime Delta) {
  Word y, m, d;
  if (Days != 0 && Years == 0 && Months == 0) return Base + Days;
  // DecodeDate gives only the day, so the time of day is kept aside and added back at the end.
  double frac = Base - std::floor(Base);
  DecodeDate(Base, y, m, d);
  Integer ny = y, nm = m;
  if (Years != 0 && Months == 0 && Days == 0) {
    ny += Years;
  } else if (Months != 0 && Years == 0 && Days == 0) {
    // Any number of months, across as many years as it takes.
    const Integer total = ny * 12 + (nm - 1) + Months;
    // November 2023 and 3 months: 2023 * 12 + 10 + 3 = 24289, so year 2024 and month 2. A negative
    // total is rounded down so that the month stays in 1..12.
    ny = total >= 0 ? total / 12 : -((-total + 11) / 12);
    nm = total - ny * 12 + 1;
  } else {
    return Base + Delta;
  }
  if (ny < 1 || ny > 9999) return Base + Delta;
  // A day the target month lacks becomes its last day (31 January and a month give the last
  // of February), so a series goes on rather than stopping.
  const Integer last = DaysInAMonth(Word(ny), Word(nm));
  return EncodeDate(Word(ny), Word(nm), Word(std::min(Integer(d), last))) + frac;
}

// Halves each channel by itself, so no bit slides into its neighbour: 200 becomes 100 and 255
// becomes 127.
TColor HalveColor(TColor Color) {
  COLORREF c = ColorToRGB(Color);
  return TColor(((c & 0xFF) >> 1) | ((((c >> 8) & 0xFF) >> 1) << 8) | ((((c >> 16) & 0xFF) >> 1) << 16));
}

// Percent is a change, not a share: -25 turns a channel of 200 into 150, and 0 leaves it.
TColor ChangeColorPercent(TColor Color, Integer Percent) {
  COLORREF c = ColorToRGB(Color);
  auto part = [&](Integer shift) {
    Integer v = Integer((c >> shift) & 0xFF);
    long r = long(std::nearbyint(v + v * Percent / 100.0));
    return (Cardinal(r) & 0xFF) << shift;
  };
  return TColor(part(0) | part(8) | part(16));
}

void ColorToHTMLHex(TColor Color, String& Text) {
  static const char16_t hex[] = u"0123456789ABCDEF";
  Cardinal c = Cardinal(Color);
  // Red is the lowest byte of a TColor but comes first in the text: 0x0000FF gives "FF0000",
  // without a leading "#".
  Integer r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
  Text = {hex[r >> 4], hex[r & 15], hex[g >> 4], hex[g & 15], hex[b >> 4], hex[b & 15]};
}

// The quotient of two exactly held integers is rounded once, as the locale's reading rounds.
bool ReadPlainNumber(StringView S, double& Value) {
  const Char Dec = LocaleDecimalSeparator();
  static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  size_t i = S.size() > 0 && S[0] == u'-' ? 1 : 0;
  const bool negative = i == 1;
  int64_t m = 0;
  // A fraction of -1 means no decimal separator yet; from 0 on it counts the digits behind it.
  Integer digits = 0, fraction = -1;
  for (; i < S.size(); ++i) {
    const Char c = S[i];
    if (c >= u'0' && c <= u'9') {
      // Fifteen digits stay below 2^53, so the double holds them exactly. Leading zeros count
      // towards the limit.
      if (++digits > 15) return false;
      m = m * 10 + (c - u'0');
      if (fraction >= 0) ++fraction;
    } else if (c == Dec && fraction < 0 && digits > 0) {
      fraction = 0;
    } else {
      return false;
    }
  }
  // Refuses text without digits, such as a lone minus, and text that ends in the separator.
  if (digits == 0 || fraction == 0) return false;
  double v = double(m);
  if (fraction > 0) v /= kPow10[fraction];
  Value = negative ? -v : v;
  return true;
}
