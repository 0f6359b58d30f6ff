// Format, FormatFloat and FloatToStrF against tables produced by the outside oracle
// (tests/platform/rtl/oracle), plus the cases no table can express.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/rtl/Formatting.h"
#include "tests/platform/rtl/FormatTestTable.h"

using namespace FormatTestTable;

namespace {

// "kind:value" as written by the oracle (see FormatOracle.pas).
TVarRec Argument(const std::string& a) {
  const std::string v = a.size() > 2 ? a.substr(2) : std::string();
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
    EXPECT_EQ(Outcome([&] { return Format(U(row.Case), args); }), row.Expected) << row.Where();
  }
}

TEST(Format, ArgumentsOfEveryCppType) {
  EXPECT_EQ(Format(u"%d %d %d %u", {short(-3), 7u, Int64(1) << 40, Cardinal(4000000000u)}),
            u"-3 7 1099511627776 4000000000");
  EXPECT_EQ(Format(u"%s|%s|%s", {String(u"a"), u"b", u'c'}), u"a|b|c");
  EXPECT_EQ(Format(u"%s", {StringView(u"فاکتور")}), u"فاکتور");
  EXPECT_EQ(Format(u"%5s|", {u"ریال"}), u" ریال|");  // width counts UTF-16 characters
  EXPECT_EQ(Format(u"%.2f", {1.005f}), u"1.00");
  EXPECT_EQ(Format(u"%.1f", {2.25L}), u"2.3");  // an exact tie rounds away from zero
}

TEST(Format, UsesTheGivenSettings) {
  TFormatSettings fs;
  fs.DecimalSeparator = u'/';
  fs.ThousandSeparator = u'٬';
  fs.CurrencyString = u"ریال";
  fs.CurrencyFormat = 3;
  fs.NegCurrFormat = 8;
  EXPECT_EQ(Format(u"%n", {1234.5}, fs), u"1٬234/50");
  EXPECT_EQ(Format(u"%m", {1234.5}, fs), u"1٬234/50 ریال");
  EXPECT_EQ(Format(u"%m", {-2.0}, fs), u"-2/00 ریال");
}

TEST(Format, RefusesAbsurdWidthsWithAnError) {
  EXPECT_THROW(Format(u"%99999999d", {1}), EConvertError);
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

TEST(FloatToStrF, PrecisionIsClampedToEighteenDigits) {
  // The table stops at 17 (the oracle's limit); 18 shows the 80-bit value's own digits.
  EXPECT_EQ(FloatToStrF(0.1, ffGeneral, 18, 0), u"0.100000000000000006");
  EXPECT_EQ(FloatToStrF(0.1, ffGeneral, 40, 0), u"0.100000000000000006");
  EXPECT_EQ(FloatToStrF(2.5, ffExponent, 0, 2), u"3E+00");
  EXPECT_EQ(FloatToStrF(1.5, ffFixed, 15, -3), u"2");
}

TEST(FormatFloat, SpecialValuesAndSettings) {
  EXPECT_EQ(FormatFloat(u"0.00", std::numeric_limits<double>::quiet_NaN()), u"NAN");
  EXPECT_EQ(FormatFloat(u"0.00", -std::numeric_limits<double>::infinity()), u"-INF");
  TFormatSettings fs;
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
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
    if (row.Case == "FloatToStr") {
      EXPECT_EQ(ToUtf8(FloatToStr(v)), row.Expected) << row.Where() << " of " << row.Args[0];
      continue;
    }
    const Integer precision = std::stoi(row.Args.at(1)), digits = std::stoi(row.Args.at(2));
    for (const auto& [name, format] : formats) {
      if (row.Case != name) continue;
      EXPECT_EQ(ToUtf8(FloatToStrF(v, format, precision, digits)), row.Expected)
          << row.Where() << " of " << row.Args[0] << " " << precision << " " << digits;
    }
  }
}

}  // namespace
