/*
 * Checks the grid's number, date and text helpers against known answers, from classifying and
 * cleaning typed numbers to quoting, escaping and wrapping cell text for the clipboard. Most tests
 * run a table of inputs through one function and print the input on a mismatch, so a new case is
 * usually one more row. Several helpers return their result through a reference argument, and text
 * that is encoded is decoded again to prove the round trip. The tests that parse locale dates
 * change the global FormatSettings, so they save it first and put it back for the tests that
 * follow.
 */
#include <gtest/gtest.h>

#include "drawing/GridNumbers.h"
#include "drawing/GridText.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "tests/support/TestSupport.h"

// The expected kinds are 0 for whole numbers, 1 for numbers with a decimal point or thousands
// separators, 5 for exponent forms and 2 for text that is no number. A lone "-" still counts as 0,
// while the empty text is 2. Separators must group properly: "1,000" is 1 but "1,00,0" is 2.
TEST(GridNumbers, TextNumberKind) {
  struct Case {
    const char16_t* Text;
    Integer Kind;
  } cases[] = {{u"12", 0},  {u"1.5", 1},    {u"1e5", 5},   {u"1e", 2},  {u"--1", 2}, {u"-1e-5", 5},
               {u"1,000", 1}, {u"", 2},     {u"-", 0},     {u"1.2.3", 2}, {u"1,00,0", 2}, {u"abc", 2},
               {u"۱۲", 0},   {u"1,000.25", 1}};
  for (const Case& c : cases) EXPECT_EQ(TextNumberKind(c.Text), c.Kind) << UTF8Encode(c.Text);
}

// Parentheses become a minus sign, and currency signs, spaces, letters and thousands separators
// drop out. The result need not be a number: "1.2.3" passes through unchanged, "-" stays, and
// "abc" leaves an empty text.
TEST(GridNumbers, NumericTextToFloatTextReducesDisplayTexts) {
  struct Case {
    const char16_t* Text;
    const char16_t* Expected;
  } cases[] = {{u"(1,234.50)", u"-1234.50"}, {u"$ 12abc", u"12"}, {u"", u""}, {u"-", u"-"},
               {u"  42  ", u"42"},           {u"abc", u""},      {u"1.2.3", u"1.2.3"},
               // Persian and Arabic-Indic digits come out as ASCII digits.
               {u"۱۲۳", u"123"},             {u"٤٥.٥", u"45.5"},  {u"ریال ۲,۵۰۰", u"2500"},
               // and the Arabic-script decimal and thousands separators are the separators.
               {u"۱٫۵", u"1.5"},             {u"۱٬۰۰۰٫۲۵", u"1000.25"}};
  for (const Case& c : cases) {
    String r;
    NumericTextToFloatText(c.Text, r);
    EXPECT_EQ(r, String(c.Expected)) << UTF8Encode(c.Text);
  }
}

TEST(GridNumbers, LimitsAndColours) {
  // With the bounds reversed the lower one still applies, so 5 rises to 10 and is not then cut to
  // 0.
  EXPECT_EQ(LimitToRange(5, 10, 0), 10);
  EXPECT_EQ(LimitToRange(50, 0, 20), 20);
  // Equal bounds mean no limit, so 7 is not pulled to 3.
  EXPECT_EQ(LimitToRange(7, 3, 3), 7);
  EXPECT_EQ(HalveColor(0x00FF8040), 0x007F4020);
  // Each channel grows by half: 0x64 is 100, and 150 is 0x96. Below, 0xC8 is 200, and 300 is
  // 0x12C, which leaves 0x2C.
  EXPECT_EQ(ChangeColorPercent(0x00646464, 50), 0x00969696);
  EXPECT_EQ(ChangeColorPercent(0x00C8C8C8, 50), 0x002C2C2C);  // kept to the low 8 bits
  String hex;
  // A TColor holds red in its lowest byte, so the bytes come out in reverse: 0x11, 0x22, 0x33.
  ColorToHTMLHex(0x00332211, hex);
  EXPECT_EQ(hex, u"112233");
}

TEST(GridNumbers, Dates) {
  TFormatSettings saved = FormatSettings;
  // The parser takes the order of day and month from this format, so "5/3/2012" is 5 March.
  FormatSettings.ShortDateFormat = u"d/m/yyyy";
  TDateTime d = 0;
  EXPECT_TRUE(ParseLocaleDateTime(u"5/3/2012 12:30", d));
  // A TDateTime counts days, with the time as a fraction: 12:30 is 12.5 hours of 24.
  EXPECT_DOUBLE_EQ(d, EncodeDate(2012, 3, 5) + 12.5 / 24);
  EXPECT_FALSE(ParseLocaleDateTime(u"5/3/2012 25:00", d));
  EXPECT_FALSE(ParseLocaleDateTime(u"32/3/2012", d));
  FormatSettings = saved;
  EXPECT_DOUBLE_EQ(ParseDateDMY(u"5.3.12"), EncodeDate(2012, 3, 5));
  EXPECT_DOUBLE_EQ(ParseDateDMY(u"5.3.99"), EncodeDate(1999, 3, 5));
  EXPECT_DOUBLE_EQ(ParseDateMDY(u"garbage"), 0);
  EXPECT_DOUBLE_EQ(IncDateParts(0, 1, 0, EncodeDate(2011, 12, 15), 0), EncodeDate(2012, 1, 15));
  EXPECT_DOUBLE_EQ(IncDateParts(0, -1, 0, EncodeDate(2012, 1, 15), 0), EncodeDate(2011, 12, 15));
}

// Times with seconds: a second of 60 or more is no time, and leaves the value alone.
TEST(GridNumbers, DateTimesWithSeconds) {
  TFormatSettings saved = FormatSettings;
  FormatSettings.ShortDateFormat = u"d/m/yyyy";
  struct TCase {
    const char16_t* Text;
    bool Ok;
    Integer Seconds;
  } Cases[] = {
      {u"5/3/2012 12:30:00", true, 0},
      {u"5/3/2012 12:30:59", true, 59},
      {u"5/3/2012 12:30:60", false, 0},
      {u"5/3/2012 12:30:61", false, 0},
      {u"5/3/2012 23:59:60", false, 0},
  };
  for (const TCase& C : Cases) {
    // Starting from -1 shows whether a refused text left the value alone; 0 would look the same as
    // a cleared one.
    TDateTime d = -1;
    EXPECT_EQ(ParseLocaleDateTime(C.Text, d), C.Ok) << ToUtf8(C.Text);
    const TDateTime Want = C.Ok ? EncodeDate(2012, 3, 5) + EncodeTime(12, 30, Word(C.Seconds), 0) : TDateTime(-1);
    EXPECT_DOUBLE_EQ(d, Want) << ToUtf8(C.Text);
  }
  // EXPECT failures do not leave the test, so this line is still reached after one; an ASSERT
  // above would return early and skip it.
  FormatSettings = saved;
}

TEST(GridText, LineBreaksAndQuoting) {
  String t = u"a\r\nb";
  QuoteMultiLine(t);
  // The CR LF pair becomes a single vertical tab inside the added quotes. Turning it back below
  // restores the break but keeps the quotes.
  EXPECT_EQ(t, String(u"\"a") + Char(11) + u"b\"");
  VTabToCRLF(t);
  EXPECT_EQ(t, u"\"a\r\nb\"");
  String r;
  // Every kind of break leaves no CR or LF in the encoded text and comes back as CR LF.
  for (const char16_t* cell : {u"a\nb", u"a\rb", u"a\r\nb"}) {
    EncodeLineBreaks(cell, r);
    EXPECT_EQ(r.find_first_of(u"\r\n"), String::npos);
    String back;
    DecodeLineBreaks(r, true, back);
    EXPECT_EQ(back, u"a\r\nb");
  }
  EncodeLineBreaks(u"a\tb", r);
  EXPECT_EQ(r, u"a\tb");
  EncodeLineBreaks(u"a\r\nb", r);
  String back;
  DecodeLineBreaks(r, true, back);
  EXPECT_EQ(back, u"a\r\nb");
  // Without the flag the text is cut at the first break instead of getting its lines back.
  DecodeLineBreaks(r, false, back);
  EXPECT_EQ(back, u"a");
  String tilde = u"^";
  TildeToLineBreaks(tilde);
  EXPECT_EQ(tilde, u"");
  EXPECT_EQ(LineCount(u"a\rb\rc", true), 3);
  EXPECT_EQ(LineCount(u"a\rb\rc", false), 1);
  // Each doubled quote becomes one, so a run of four leaves two.
  UndoubleChar(u'"', u"a\"\"b\"\"\"\"c", r);
  EXPECT_EQ(r, u"a\"b\"\"c");
  Integer p = 0;
  // The position counts from 1: the pair at 3 and 4 is passed over and the single quote is the
  // sixth character.
  EXPECT_EQ(FindUnpairedChar(u'"', u"ab\"\"c\"d", p), 6);
  EXPECT_EQ(CountUnpairedChars(u'"', u"a\"b\"c"), 2);
}

TEST(GridText, KindsLinksAndWideText) {
  EXPECT_EQ(CellTextKind(u"", true), 0);
  EXPECT_EQ(CellTextKind(u"=", true), 3);
  EXPECT_EQ(CellTextKind(u"{\\rtf1}", true), 2);
  EXPECT_EQ(CellTextKind(u"<B>x</B>", true), 1);
  // With the flag off, markup counts as plain text.
  EXPECT_EQ(CellTextKind(u"<B>x</B>", false), 0);
  String a;
  // The prefix matches whatever its case, and the link ends before the "?", which stays as plain
  // text after the anchor.
  EXPECT_TRUE(MakeURLAnchor(u"see http://x.org/a?b=1 now", u"HTTP://", a));
  EXPECT_EQ(a, u"see <a href=\"http://x.org/a\">http://x.org/a</a>?b=1 now");
  EXPECT_FALSE(MakeURLAnchor(u"plain", u"HTTP://", a));
  String wide = u"سلام ab", esc, back;
  EscapeWideText(wide, esc);
  EXPECT_EQ(esc.substr(0, 2), u"|\\");
  // A two-character marker, then two characters for each original one: 7 characters give 16. Text
  // without the marker is returned as it is.
  EXPECT_EQ(esc.size(), 2 + wide.size() * 2);
  UnescapeWideText(esc, back);
  EXPECT_EQ(back, wide);
  UnescapeWideText(u"plain", back);
  EXPECT_EQ(back, u"plain");
  String m;
  MixedCaseText(u"mcdonald", m);
  EXPECT_EQ(m, u"McDonald");
  MixedCaseText(u"john smith iii", m);
  EXPECT_EQ(m, u"John Smith III");
  TPoint cell;
  EXPECT_TRUE(ParseRowColRef(u"r12c3", cell));
  // The row comes first in the text, but X holds the column and Y the row.
  EXPECT_EQ(cell.X, 3);
  EXPECT_EQ(cell.Y, 12);
  EXPECT_FALSE(ParseRowColRef(u"x1c2", cell));
}

// The clipboard's HTML description as the clipboard holds it, in UTF-8: every offset points at
// its place in those bytes, for a Persian fragment as for a Latin one.
TEST(GridText, ClipboardHtmlOffsetsCountUtf8Bytes) {
  for (const String& fragment : {String(u"<b>x</b>"), String(u"<td>فاکتور ۱۲ - «ی/ک»</td>")}) {
    String wrapped = fragment;
    TextToClipboardHTML(wrapped);
    const std::string bytes = UTF8Encode(wrapped).c_str();
    // Reads the eight digits after a header name. A missing name is reported and gives 0, so no
    // number is parsed from the wrong place.
    auto field = [&](const std::string& Name) {
      const size_t at = bytes.find(Name + ":");
      EXPECT_NE(at, std::string::npos) << Name;
      return at == std::string::npos ? size_t(0) : size_t(std::stoul(bytes.substr(at + Name.size() + 1, 8)));
    };
    const std::string body = UTF8Encode(fragment).c_str();
    // The nine characters are the length of "<!DOCTYPE".
    EXPECT_EQ(bytes.substr(field("StartHTML"), 9), "<!DOCTYPE");
    EXPECT_EQ(bytes.substr(field("StartFragment"), body.size()), body);
    EXPECT_EQ(field("EndFragment"), field("StartFragment") + body.size());
    EXPECT_EQ(bytes.substr(field("EndFragment")), "<!--EndFragment--></body></html>");
    EXPECT_EQ(field("EndHTML"), bytes.size());
    EXPECT_NE(bytes.find("charset=utf-8"), std::string::npos);
    EXPECT_EQ(bytes.find("iso-8859-1"), std::string::npos);
  }
}

// A two-digit year is the one nearest today (the locale's 50-year window, as typed dates read),
// a year in full stands, and a day that does not exist is no date rather than an error.
TEST(GridNumbers, DatesInFixedOrderReadTheirYearNearToday) {
  const Integer now = YearOf(Now());
  // Keeps the leading zero: 2005 gives "05".
  auto two = [](Integer Year) { return IntToStr(Year % 100 / 10) + IntToStr(Year % 10); };
  // The years follow the clock so that both edges of the window are tested whenever this runs. In
  // 2024, "73" must read as 2073 (now + 49) and "74" as 1974 (now - 50).
  struct Case {
    String Text;
    bool MonthFirst;
    TDateTime Expected;
  } cases[] = {
      {u"5.3." + two(now), false, EncodeDate(Word(now), 3, 5)},
      {u"3/5/" + two(now), true, EncodeDate(Word(now), 3, 5)},
      {u"5-3-" + two(now + 49), false, EncodeDate(Word(now + 49), 3, 5)},
      {u"5.3." + two(now - 50), false, EncodeDate(Word(now - 50), 3, 5)},
      {u"5.3.2030", false, EncodeDate(2030, 3, 5)},
      {u"5.3.1950", false, EncodeDate(1950, 3, 5)},
      {u"3/5/1926", true, EncodeDate(1926, 3, 5)},
      {u"31.2.24", false, 0},
      {u"2/30/2024", true, 0},
      {u"29.2.2023", false, 0},
      {u"13/1/24", true, 0},
      {u"5.3.-4", false, 0},
  };
  for (const Case& c : cases) {
    TDateTime got = -1;
    EXPECT_NO_THROW(got = c.MonthFirst ? ParseDateMDY(c.Text) : ParseDateDMY(c.Text)) << ToUtf8(c.Text);
    EXPECT_DOUBLE_EQ(got, c.Expected) << ToUtf8(c.Text);
  }
}

// Stepping by months or years to a day the month lacks gives that month's last day; any number
// of months crosses as many years.
TEST(GridNumbers, SteppingToADayTheMonthLacksGivesItsLastDay) {
  // The day is fitted once, in the month reached: 14 months from 31 January 2024 is 31 March 2025,
  // though February lies on the way.
  struct Case {
    Integer Years, Months;
    TDateTime Base, Expected;
  } cases[] = {
      {0, 1, EncodeDate(2024, 1, 31), EncodeDate(2024, 2, 29)},
      {0, 1, EncodeDate(2023, 1, 31), EncodeDate(2023, 2, 28)},
      {0, 2, EncodeDate(2024, 7, 31), EncodeDate(2024, 9, 30)},
      {0, -1, EncodeDate(2024, 3, 31), EncodeDate(2024, 2, 29)},
      {1, 0, EncodeDate(2024, 2, 29), EncodeDate(2025, 2, 28)},
      {0, 14, EncodeDate(2024, 1, 31), EncodeDate(2025, 3, 31)},
      {0, 25, EncodeDate(2024, 12, 15), EncodeDate(2027, 1, 15)},
      {0, -13, EncodeDate(2024, 1, 15), EncodeDate(2022, 12, 15)},
      {0, -24, EncodeDate(2024, 5, 31), EncodeDate(2022, 5, 31)},
  };
  for (const Case& c : cases) {
    TDateTime got = -1;
    // The added 0.25 is 6:00 in the morning, which must survive the step unchanged.
    EXPECT_NO_THROW(got = IncDateParts(c.Years, c.Months, 0, c.Base + 0.25, 0));
    EXPECT_DOUBLE_EQ(got, c.Expected + 0.25)
        << c.Years << " years, " << c.Months << " months from " << ToUtf8(DateToStr(c.Base));
  }
}
