// Integer, float, Currency and Boolean conversions against the oracle's table, plus Currency
// arithmetic and the parsing corners the table cannot express.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "tests/platform/rtl/FormatTestTable.h"

using namespace FormatTestTable;

namespace {

// The oracle writes floats as doubles with 17 significant digits.
String ShownExtended(Extended v) { return FloatToStrF(double(v), ffGeneral, 17, 0); }

// Spells the result by hand so that the StrToBool rows do not depend on BoolToStr, which has rows
// of its own.
String Bool(bool b) { return b ? u"True" : u"False"; }

// The value is read only after a successful parse. A refusal becomes "False", which no shown
// number can equal, so both outcomes fit in one expected column.
String TryFloat(const String& s) {
  Extended v;
  return TryStrToFloat(s, v) ? ShownExtended(v) : u"False";
}

// The type of v picks the Double overload, so the text is rounded to a double by the parser itself
// and not by ShownExtended.
String TryDouble(const String& s) {
  Double v;
  return TryStrToFloat(s, v) ? ShownExtended(v) : u"False";
}

TEST(Conversions, MatchTheOracleTable) {
  // The at() calls throw on a row with too few columns instead of reading past its end.
  auto arg = [](const TRow& r, size_t i) { return U(r.Args.at(i)); };
  auto int64 = [](const TRow& r, size_t i) { return Int64(std::stoll(r.Args.at(i))); };
  // Amounts come in through StrToCurr, so a fault in that parser also shows up in the CurrToStr
  // and FormatCurr rows.
  auto curr = [](const TRow& r) { return StrToCurr(U(r.Args.at(0))); };
  // Reads the number with ParseDouble rather than StrToFloat, which keeps the rounding rows
  // independent of the parser tested above them.
  auto real = [](const TRow& r) { return Extended(ParseDouble(r.Args.at(0))); };
  const std::map<std::string, TCall> calls = {
      {"StrToFloat", [&](const TRow& r) { return ShownExtended(StrToFloat(arg(r, 0))); }},
      {"TryStrToFloat", [&](const TRow& r) { return TryFloat(arg(r, 0)); }},
      {"TryStrToFloat(Double)", [&](const TRow& r) { return TryDouble(arg(r, 0)); }},
      {"StrToInt", [&](const TRow& r) { return IntToStr(StrToInt(arg(r, 0))); }},
      {"StrToInt64", [&](const TRow& r) { return IntToStr(StrToInt64(arg(r, 0))); }},
      {"TryStrToInt",
       [&](const TRow& r) {
         Integer v;
         return TryStrToInt(arg(r, 0), v) ? IntToStr(v) : u"False";
       }},
      {"StrToIntDef", [&](const TRow& r) { return IntToStr(StrToIntDef(arg(r, 0), -7)); }},
      {"IntToStr", [&](const TRow& r) { return IntToStr(int64(r, 0)); }},
      {"IntToHex",
       [&](const TRow& r) { return IntToHex(Integer(int64(r, 0)), Integer(int64(r, 1))); }},
      {"IntToHex(Int64)", [&](const TRow& r) { return IntToHex(int64(r, 0), Integer(int64(r, 1))); }},
      {"StrToCurr", [&](const TRow& r) { return CurrToStr(curr(r)); }},
      {"TryStrToCurr",
       [&](const TRow& r) {
         Currency c;
         return TryStrToCurr(arg(r, 0), c) ? CurrToStr(c) : u"False";
       }},
      {"CurrToStr", [&](const TRow& r) { return CurrToStr(curr(r)); }},
      {"CurrToStrF(ffFixed,2)", [&](const TRow& r) { return CurrToStrF(curr(r), ffFixed, 2); }},
      {"CurrToStrF(ffNumber,4)", [&](const TRow& r) { return CurrToStrF(curr(r), ffNumber, 4); }},
      {"FormatCurr(#,##0.00)", [&](const TRow& r) { return FormatCurr(u"#,##0.00", curr(r)); }},
      {"BoolToStr", [&](const TRow& r) { return BoolToStr(r.Args.at(0) == "1"); }},
      {"BoolToStr(UseBoolStrs)", [&](const TRow& r) { return BoolToStr(r.Args.at(0) == "1", true); }},
      {"StrToBool", [&](const TRow& r) { return Bool(StrToBool(arg(r, 0))); }},
      {"Round", [&](const TRow& r) { return IntToStr(Round(real(r))); }},
      {"Trunc", [&](const TRow& r) { return IntToStr(Trunc(real(r))); }},
      {"Int", [&](const TRow& r) { return ShownExtended(Int(real(r))); }},
      {"Frac", [&](const TRow& r) { return ShownExtended(Frac(real(r))); }},
  };
  // Each row's first column is looked up among the keys above, so a new kind of row in the table
  // needs an entry here. A raised exception is compared as "!" and its class name, which lets the
  // same calls serve the error rows.
  CheckTable("conversions.tsv", calls);
}

TEST(Conversions, ErrorMessagesQuoteTheText) {
  struct TCase {
    std::function<void()> Call;
    const char16_t* Message;
  };
  // The Currency row is well-formed text just above the largest amount: 922337203685478 against
  // 922337203685477.5807. It therefore gets the range message and not the one for invalid text.
  const TCase cases[] = {
      {[] { StrToInt(u"12a"); }, u"'12a' is not a valid integer value"},
      {[] { StrToInt64(u""); }, u"'' is not a valid integer value"},
      {[] { StrToFloat(u"x"); }, u"'x' is not a valid floating point value"},
      {[] { StrToBool(u"yes"); }, u"'yes' is not a valid boolean value"},
      {[] { StrToCurr(u"922337203685478"); },
       u"'922337203685478' is out of the Currency range (-922337203685477.5808 .. "
       u"922337203685477.5807)"},
  };
  for (const auto& c : cases) {
    try {
      c.Call();
      ADD_FAILURE() << ToUtf8(c.Message);
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

TEST(Conversions, FloatParsingFollowsTheGivenDecimalSeparator) {
  TFormatSettings comma;
  comma.DecimalSeparator = u',';
  EXPECT_EQ(StrToFloat(u"1,5", comma), 1.5L);
  // The given separator replaces the point; it is not accepted in addition to it.
  EXPECT_THROW(StrToFloat(u"1.5", comma), EConvertError);
  Extended v = 0;
  EXPECT_TRUE(TextToFloat(u"2,25", v, comma));
  EXPECT_EQ(v, 2.25L);
  EXPECT_FALSE(TextToFloat(u"2,25", v));
  // The braces hold the raw count of ten-thousandths: 1.25 * 10000 = 12500.
  EXPECT_EQ(StrToCurr(u"1,25", comma), Currency{12500});
  EXPECT_EQ(StrToFloatDef(u"?", 7), 7.0L);
}

TEST(Currency, ArithmeticIsExactAndChecked) {
  const Currency a = StrToCurr(u"0.1"), b = StrToCurr(u"0.2");
  // The raw counts are added as integers, 1000 + 2000 = 3000, so the sum is exact where doubles
  // would give 0.30000000000000004.
  EXPECT_EQ(a + b, StrToCurr(u"0.3"));
  // The raw product carries the scale twice and is divided by it once: 15000 * 15000 / 10000 =
  // 22500, shown as 2.25.
  EXPECT_EQ(CurrToStr(StrToCurr(u"1.5") * StrToCurr(u"1.5")), u"2.25");
  // In raw counts this is 1 * 5000 / 10000 = 0.5, which goes to 0; the next line has 3 * 5000 /
  // 10000 = 1.5, which goes to 2.
  EXPECT_EQ(CurrToStr(StrToCurr(u"0.0001") * StrToCurr(u"0.5")), u"0");       // tie to even
  EXPECT_EQ(CurrToStr(StrToCurr(u"0.0003") * StrToCurr(u"0.5")), u"0.0002");  // tie to even
  EXPECT_EQ(CurrToStr(StrToCurr(u"10") / StrToCurr(u"3")), u"3.3333");
  EXPECT_EQ(CurrToStr(IntToCurr(-5)), u"-5");
  EXPECT_THROW(StrToCurr(u"1") / Currency{0}, EZeroDivide);
  EXPECT_THROW(StrToCurr(u"922337203685477") + StrToCurr(u"1"), EOverflow);
  // The smallest Int64 has no positive counterpart, so negating it cannot be represented.
  EXPECT_THROW(-Currency{std::numeric_limits<Int64>::min()}, EOverflow);
  // A whole number is multiplied by 10000 to become a raw count, so it has to be far smaller than
  // the Int64 limit.
  EXPECT_THROW(IntToCurr(std::numeric_limits<Int64>::max()), EOverflow);
  // 0.03125 * 10000 is exactly 312.5 and goes down to 312, while 0.09375 gives 937.5 and goes up
  // to 938.
  EXPECT_EQ(DoubleToCurr(0.03125), Currency{312});  // exact ties go to the even neighbour
  EXPECT_EQ(DoubleToCurr(0.09375), Currency{938});
  // As an exact tie 2.5 would go to 2; the double nearest to 0.00025 lies slightly above it, so
  // the result is 3.
  EXPECT_EQ(DoubleToCurr(0.00025), Currency{3});  // just above the tie as a double
  EXPECT_THROW(DoubleToCurr(1e16), EOverflow);
  EXPECT_THROW(DoubleToCurr(std::nan("")), EInvalidOp);
  EXPECT_EQ(CurrToDouble(Currency{-15000}), -1.5L);
  EXPECT_EQ(StrToCurrDef(u"x", Currency{3}), Currency{3});
}

TEST(Conversions, BooleansRoundTrip) {
  // Both spellings BoolToStr can write must be readable by StrToBool.
  for (bool b : {false, true}) {
    EXPECT_EQ(StrToBool(BoolToStr(b)), b);
    EXPECT_EQ(StrToBool(BoolToStr(b, true)), b);
  }
  bool v = true;
  EXPECT_FALSE(TryStrToBool(u"maybe", v));
  EXPECT_TRUE(StrToBoolDef(u"maybe", true));
}

}  // namespace
