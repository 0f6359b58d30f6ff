#include <gtest/gtest.h>

#include <cstdint>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "tests/support/TestSupport.h"

namespace {

// Expected values and error positions checked against an outside implementation of the same
// routine, except where marked: there it wraps silently or accepts a broken text, and we report
// the error instead.
TEST(Val, IntegersAndErrorPositions) {
  struct TCase {
    const char16_t* Text;
    Integer Int, IntCode;
    Int64 Long;
    Integer LongCode;
  };
  const TCase cases[] = {
      {u"", 0, 1, 0, 1},
      {u"12", 12, 0, 12, 0},
      {u" 12", 12, 0, 12, 0},
      {u"\t5", 5, 0, 5, 0},
      {u"12 ", 0, 3, 0, 3},
      {u"+7", 7, 0, 7, 0},
      {u"-7", -7, 0, -7, 0},
      {u"-0", 0, 0, 0, 0},
      {u"1a", 0, 2, 0, 2},
      {u"1.5", 0, 2, 0, 2},
      {u"-", 0, 2, 0, 2},
      {u"  ", 0, 3, 0, 3},
      {u"#12", 0, 1, 0, 1},
      {u"$1F", 31, 0, 31, 0},
      {u"0x1F", 31, 0, 31, 0},
      {u"-$10", -16, 0, -16, 0},
      {u"$", 0, 2, 0, 2},
      {u"0x", 0, 3, 0, 3},
      {u"x", 0, 2, 0, 2},
      {u"$FFFFFFFF", -1, 0, 4294967295LL, 0},
      {u"2147483647", 2147483647, 0, 2147483647, 0},
      {u"-2147483648", -2147483647 - 1, 0, -2147483648LL, 0},
      {u"2147483648", 0, 10, 2147483648LL, 0},  // marked: the oracle wraps the Integer
      {u"99999999999", 0, 10, 99999999999LL, 0},  // marked
      {u"9223372036854775807", 0, 10, INT64_MAX, 0},  // marked (Integer)
      {u"-9223372036854775808", 0, 11, INT64_MIN, 0},  // marked (Integer)
      {u"9223372036854775808", 0, 10, 0, 19},  // marked (Integer)
      {u"1\u06F2", 0, 2, 0, 2},  // a Persian digit is no ASCII digit
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Text));
    Integer i = 99, code = -1;
    Val(c.Text, i, code);
    EXPECT_EQ(i, c.Int);
    EXPECT_EQ(code, c.IntCode);
    Int64 l = 99;
    Val(c.Text, l, code);
    EXPECT_EQ(l, c.Long);
    EXPECT_EQ(code, c.LongCode);
  }
}

// The integer conversions share ScanInteger; what differs between them is its syntax. The
// same text goes through StrToInt, Val and the rules of a date field.
TEST(ScanInteger, OneReaderForEveryIntegerConversion) {
  TIntegerSyntax field;  // a date field: blanks around it, decimal only
  field.TrailingBlanks = true;
  field.Hex = false;
  struct TCase {
    const char16_t* Text;
    Integer ValCode;    // Val and StrToInt (0: accepted)
    Integer FieldCode;  // date field
    Int64 Value;        // when accepted
  };
  const TCase cases[] = {
      {u"12", 0, 0, 12},
      {u" 12", 0, 0, 12},
      {u"\t12", 0, 0, 12},
      {u"12 ", 3, 0, 12},
      {u" 12\t ", 4, 0, 12},
      {u"1 2", 2, 3, 0},
      {u"-5 ", 3, 0, -5},
      {u"- 5", 2, 2, 0},
      {u"+ ", 2, 2, 0},
      {u" ", 2, 2, 0},
      {u"", 1, 1, 0},
      {u"$1F", 0, 1, 31},
      {u"0x1F ", 5, 2, 31},
      {u"x1F", 0, 1, 31},
      {u"00012", 0, 0, 12},
      {u"2147483647", 0, 0, 2147483647},
      {u"2147483648", 10, 10, 0},
      {u"-2147483648 ", 12, 0, -2147483647 - 1},
      {u"\u06F5", 1, 1, 0},  // a Persian digit is no ASCII digit
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Text));
    Int64 v = 99;
    EXPECT_EQ(ScanInteger(c.Text, 32, v), c.ValCode);
    EXPECT_EQ(v, c.ValCode == 0 ? c.Value : 99);  // untouched on failure
    Integer i = 0, code = 0;
    Val(c.Text, i, code);
    EXPECT_EQ(code, c.ValCode);
    Integer s = -1;
    EXPECT_EQ(TryStrToInt(c.Text, s), c.ValCode == 0);
    if (c.ValCode == 0) {
      EXPECT_EQ(s, c.Value);
    }
    v = 99;
    EXPECT_EQ(ScanInteger(c.Text, 32, v, field), c.FieldCode);
    EXPECT_EQ(v, c.FieldCode == 0 ? c.Value : 99);
  }
  // Hexadecimal fills every bit of the type it is read for.
  Int64 v = 0;
  EXPECT_EQ(ScanInteger(u"$FFFFFFFF", 32, v), 0);
  EXPECT_EQ(v, -1);
  EXPECT_EQ(ScanInteger(u"$FFFFFFFF", 64, v), 0);
  EXPECT_EQ(v, 4294967295LL);
  EXPECT_EQ(ScanInteger(u"$1FFFFFFFF", 32, v), 10);
}

TEST(Val, FloatsIgnoreTheLocale) {
  struct TCase {
    const char16_t* Text;
    Extended Value;
    Integer Code;
  };
  const TCase cases[] = {
      {u"", 0, 1},
      {u"12", 12, 0},
      {u"1.5", 1.5L, 0},
      {u" -3.25", -3.25L, 0},
      {u".5", 0.5L, 0},
      {u"5.", 5, 0},
      {u"1e3", 1000, 0},
      {u"1E+3", 1000, 0},
      {u"1.5e-2", 0.015L, 0},
      {u"1,5", 0, 2},
      {u"1.2.3", 0, 4},
      {u"1e", 0, 3},
      {u"1e+", 0, 4},  // marked: the oracle takes "1e+" as 1
      {u"E5", 0, 1},   // marked: the oracle takes "E5" as 0
      {u"x", 0, 1},
      {u"$1F", 0, 1},
      {u"0x1F", 0, 2},
      {u"-", 0, 2},
      {u"12 ", 0, 3},
      {u"1e5000", 0, 7},  // marked: the oracle gives infinity
      {u"1e-5000", 0, 0},
  };
  TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = u',';  // must not matter
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Text));
    Extended e = 99;
    Integer code = -1;
    Val(c.Text, e, code);
    EXPECT_EQ(code, c.Code);
    EXPECT_DOUBLE_EQ(double(e), double(c.Value));
    Double d = 99;
    Val(c.Text, d, code);
    EXPECT_EQ(code, c.Code);
    EXPECT_DOUBLE_EQ(d, double(c.Value));
  }
  FormatSettings = saved;
}

TEST(CharClass, UnicodeNumbers) {
  struct TCase {
    Char C;
    bool Number;
  };
  const TCase cases[] = {
      {u'0', true},      {u'9', true},      {u'/', false},     {u':', false},
      {u'a', false},     {u'\u0660', true}, {u'\u0669', true}, {u'\u066B', false},  // Arabic-Indic; decimal sign
      {u'\u06F0', true}, {u'\u06F9', true}, {u'\u06FA', false},                      // Persian
      {u'\u00B2', true}, {u'\u00BD', true}, {u'\u2163', true},                       // superscript, ½, Roman IV
      {u'\u0628', false}, {u' ', false},    {u'.', false},     {u'\uFF10', true},   // fullwidth 0
      {Char(0xD835), false},
  };
  for (const TCase& c : cases) EXPECT_EQ(IsNumber(c.C), c.Number) << std::hex << int(c.C);
  EXPECT_TRUE(IsNumber(u"a۵", 2));
  EXPECT_FALSE(IsNumber(u"a۵", 1));
  EXPECT_FALSE(IsNumber(u"a۵", 0));
  EXPECT_FALSE(IsNumber(u"a۵", 3));
}

}  // namespace
