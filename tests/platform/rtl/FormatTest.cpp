// Format, FormatFloat and FloatToStrF against tables produced by the outside oracle
// (tests/platform/rtl/oracle), plus the cases no table can express.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/rtl/Formatting.h"
#include "tests/platform/rtl/FormatTestTable.h"

using namespace FormatTestTable;

namespace {

// "kind:value" as written by the oracle (see FormatOracle.pas).
TVarRec Argument(const std::string& a) {
  // Drops the kind letter and the colon. An argument with nothing after them is an empty text, not
  // an error.
  const std::string v = a.size() > 2 ? a.substr(2) : std::string();
  // The letter chooses the TVarRec constructor and so the argument's type, which matters because
  // Format refuses a pattern that does not suit the type. Any letter not listed is taken as UTF-8
  // text.
  switch (a[0]) {
    case 'i': return TVarRec(Integer(std::stol(v)));
    case 'j': return TVarRec(Int64(std::stoll(v)));
    case 'e': return TVarRec(ParseDouble(v));
    case 'c': return TVarRec(StrToCurr(U(v)));
    case 'b': return TVarRec(v == "1");
    case 'h': return TVarRec(char(v[0]));
    default: return TVarRec(U(v));
  }
}

TEST(Format, MatchesTheOracleTable) {
  for (const TRow& row : Read("format.tsv")) {
    std::vector<TVarRec> args;
    for (const std::string& a : row.Args) args.push_back(Argument(a));
    // Outcome turns a raised exception into "!" and its class name, so rows that expect an error
    // go through the same comparison as the others.
    EXPECT_EQ(Outcome([&] { return Format(U(row.Case), args); }), row.Expected) << row.Where();
  }
}

TEST(Format, ArgumentsOfEveryCppType) {
  // The last two values do not fit a signed 32-bit integer: 1 << 40 must keep its upper half, and
  // 4000000000 must not come out negative.
  EXPECT_EQ(Format(u"%d %d %d %u", {short(-3), 7u, Int64(1) << 40, Cardinal(4000000000u)}),
            u"-3 7 1099511627776 4000000000");
  EXPECT_EQ(Format(u"%s|%s|%s", {String(u"a"), u"b", u'c'}), u"a|b|c");
  EXPECT_EQ(Format(u"%s", {StringView(u"فاکتور")}), u"فاکتور");
  // The word has four characters but eight UTF-8 bytes; counting bytes would add no padding at
  // all.
  EXPECT_EQ(Format(u"%5s|", {u"ریال"}), u" ریال|");  // width counts UTF-16 characters
  // The float nearest to 1.005 is about 1.004999995, below the tie, so it rounds down.
  EXPECT_EQ(Format(u"%.2f", {1.005f}), u"1.00");
  EXPECT_EQ(Format(u"%.1f", {2.25L}), u"2.3");  // an exact tie rounds away from zero
}

TEST(Format, UsesTheGivenSettings) {
  TFormatSettings fs;
  fs.DecimalSeparator = u'/';
  fs.ThousandSeparator = u'٬';
  fs.CurrencyString = u"ریال";
  // Format 3 puts the amount first, then a space and the symbol. Negative format 8 keeps that
  // order and puts the minus sign in front.
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  EXPECT_EQ(Format(u"%n", {1234.5}, fs), u"1٬234/50");
  EXPECT_EQ(Format(u"%m", {1234.5}, fs), u"1٬234/50 ریال");
  EXPECT_EQ(Format(u"%m", {-2.0}, fs), u"-2/00 ریال");
}

TEST(Format, RefusesAbsurdWidthsWithAnError) {
  EXPECT_THROW(Format(u"%99999999d", {1}), EConvertError);
  // The star takes the width from the arguments, so the limit has to be checked on the value as
  // well as on digits in the pattern. Without it the call would build a text of about 100 million
  // characters.
  EXPECT_THROW(Format(u"%*d", {99999999, 1}), EConvertError);
  EXPECT_THROW(Format(u"%.*f", {99999999, 1.5}), EConvertError);
}

TEST(Format, ErrorMessageNamesThePattern) {
  try {
    Format(u"%d", {u"x"});
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Format '%d' invalid or incompatible with argument");
  }
}

TEST(FormatFloat, MatchesTheOracleTable) {
  for (const TRow& row : Read("format-float.tsv")) {
    const double v = ParseDouble(row.Args.at(0));
    EXPECT_EQ(Outcome([&] { return FormatFloat(U(row.Case), v); }), row.Expected)
        << row.Where() << " of " << row.Args[0];
  }
}

// Values halfway between the digits an exponent picture shows, against the oracle's table.
TEST(FormatFloat, ExponentPicturesMatchTheOracleTable) {
  for (const TRow& row : Read("format-float-exponent.tsv")) {
    const double v = ParseDouble(row.Args.at(0));
    EXPECT_EQ(Outcome([&] { return FormatFloat(U(row.Case), v); }), row.Expected)
        << row.Where() << " of " << row.Args[0];
  }
}

// An exponent picture shows the digits a fixed picture of as many significant digits shows:
// both round the 15 significant digits of the double, not its binary value.
TEST(FormatFloat, ExponentAndFixedPicturesRoundAlike) {
  // Many of these look like ties in decimal but are not in binary. The double 1.005 is really
  // 1.00499999999999989..., which gives 1.00 from its binary value but 1.01 from its 15 digits.
  // All values lie from 1 up to below 10, which the expected exponents below rely on.
  const double values[] = {1.005, 2.675, 1.015, 1.045, 5.555, 8.345, 1.125, 2.345, 9.995,
                           1.0005, 4.35, 7.0615, 3.14159, 9.9995, 1.5, 6.25};
  const struct {
    const char16_t* Exponent;
    const char16_t* Fixed;
  } pictures[] = {{u"0E+0", u"0"}, {u"0.0E+0", u"0.0"}, {u"0.00E+00", u"0.00"},
                  {u"0.000E+00", u"0.000"}, {u"#.##E-00", u"#.##"}};
  for (const double v : values) {
    for (const double scale : {1.0, 1e3, 1e-4}) {
      for (const auto& p : pictures) {
        const double x = v * scale;
        // The same digits at the scale of the fixed picture: shift the exponent back.
        const String e = FormatFloat(p.Exponent, x);
        // The fixed picture gets the unscaled v, since scaling by a power of ten should change
        // only the exponent.
        const String f = FormatFloat(p.Fixed, v);
        SCOPED_TRACE(ToUtf8(String(p.Exponent)) + " " + std::to_string(x) + " -> " + ToUtf8(e) +
                     ", " + ToUtf8(String(p.Fixed)) + " -> " + ToUtf8(f));
        const size_t at = e.find(u'E');
        ASSERT_NE(at, String::npos);
        // The text after 'E' can have a sign and leading zeros, such as "+03", and StrToInt reads
        // both.
        const Integer shift = StrToInt(e.substr(at + 1));
        // The exponent equals the power of ten in scale, because v itself has one digit before the
        // point.
        const Integer expected = scale == 1.0 ? 0 : scale > 1 ? 3 : -4;
        // A mantissa that rounds up to 10 moves to the next power: 9.995 shows 1.00E+01.
        const Extended mantissa = StrToFloat(e.substr(0, at)) * (shift == expected + 1 ? 10 : 1);
        // Comparing the numbers as shown by FloatToStr removes differences in trailing zeros. For
        // 9.995 with two decimals the mantissa 1.00 times 10 and the fixed "10.00" both become
        // "10".
        EXPECT_EQ(FloatToStr(mantissa), FloatToStr(StrToFloat(f)));
        EXPECT_TRUE(shift == expected || shift == expected + 1);
      }
    }
  }
}

TEST(FloatToStrF, PrecisionIsClampedToEighteenDigits) {
  // The table stops at 17 (the oracle's limit); 18 shows the 80-bit value's own digits.
  EXPECT_EQ(FloatToStrF(0.1, ffGeneral, 18, 0), u"0.100000000000000006");
  // A precision above the limit gives the same text as 18 and is not an error.
  EXPECT_EQ(FloatToStrF(0.1, ffGeneral, 40, 0), u"0.100000000000000006");
  // Precision 0 still shows one digit, and the tie 2.5 rounds away from zero.
  EXPECT_EQ(FloatToStrF(2.5, ffExponent, 0, 2), u"3E+00");
  // Negative digits count as 0, so 1.5 becomes 2; rounding to thousands would give 0.
  EXPECT_EQ(FloatToStrF(1.5, ffFixed, 15, -3), u"2");
}

TEST(FormatFloat, SpecialValuesAndSettings) {
  // For NaN and infinity the picture is ignored.
  EXPECT_EQ(FormatFloat(u"0.00", std::numeric_limits<double>::quiet_NaN()), u"NAN");
  EXPECT_EQ(FormatFloat(u"0.00", -std::numeric_limits<double>::infinity()), u"-INF");
  TFormatSettings fs;
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  // The picture is written with ',' and '.' whatever the settings are; the settings decide only
  // which characters appear in the result.
  EXPECT_EQ(FormatFloat(u"#,##0.00", 1234567.891, fs), u"1.234.567,89");
  EXPECT_EQ(FormatFloat(u"#,##0.00 \"ریال\"", 1500, fs), u"1.500,00 ریال");
}

TEST(FloatToStrF, MatchesTheOracleTable) {
  const std::pair<const char*, TFloatFormat> formats[] = {{"ffGeneral", ffGeneral},
                                                          {"ffExponent", ffExponent},
                                                          {"ffFixed", ffFixed},
                                                          {"ffNumber", ffNumber},
                                                          {"ffCurrency", ffCurrency}};
  for (const TRow& row : Read("float-to-str.tsv")) {
    const double v = ParseDouble(row.Args.at(0));
    // These rows have only the number as argument, so they must be handled before the precision
    // and digits are read; at() would throw on them.
    if (row.Case == "FloatToStr") {
      EXPECT_EQ(ToUtf8(FloatToStr(v)), row.Expected) << row.Where() << " of " << row.Args[0];
      continue;
    }
    // Both columns are needed for every format, even where a format makes no use of one.
    const Integer precision = std::stoi(row.Args.at(1)), digits = std::stoi(row.Args.at(2));
    for (const auto& [name, format] : formats) {
      if (row.Case != name) continue;
      EXPECT_EQ(ToUtf8(FloatToStrF(v, format, precision, digits)), row.Expected)
          << row.Where() << " of " << row.Args[0] << " " << precision << " " << digits;
    }
  }
}

}  // namespace
