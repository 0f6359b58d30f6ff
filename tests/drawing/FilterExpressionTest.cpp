#include <gtest/gtest.h>

#include <chrono>

#include "drawing/FilterExpression.h"
#include "drawing/GridNumbers.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "tests/support/TestSupport.h"

namespace {

struct TMatchCase {
  const char16_t* Expr;
  const char16_t* Value;
  bool CaseSensitive;
  bool Expected;
};

void RunTable(const std::vector<TMatchCase>& Cases) {
  for (const TMatchCase& c : Cases) {
    EXPECT_EQ(MatchFilterExpression(c.Expr, c.Value, c.CaseSensitive), c.Expected)
        << UTF8Encode(c.Expr) << " on " << UTF8Encode(c.Value);
    // The matcher read once answers the same.
    EXPECT_EQ(TFilterMatcher(c.Expr, c.CaseSensitive).Matches(c.Value), c.Expected)
        << "matcher: " << UTF8Encode(c.Expr) << " on " << UTF8Encode(c.Value);
  }
}

}  // namespace

TEST(FilterExpression, ComparisonsAndJoins) {
  RunTable({
      {u">=10&<20", u"15", true, true},
      {u">=10&<20", u"10", true, true},
      {u">=10&<20", u"20", true, false},
      {u">=10&<20", u"9.5", true, false},
      {u">10|<5", u"3", true, true},
      {u">10|<5", u"12", true, true},
      {u">10|<5", u"7", true, false},
      {u">10;<5", u"3", true, true},
      {u">10^<5", u"12", true, true},
      {u"<=-2", u"-2", true, true},
      {u"<=-2", u"-1", true, false},
      {u"> 100", u"101", true, true},  // blanks after the sign are dropped
      {u">b", u"c", true, true},       // texts compare by code
      {u">b", u"a", true, false},
      {u">5", u"abc", true, true},     // one side not a number: by code ("a" after "5")
      // Persian digits are digits.
      {u">۱۰", u"12", true, true},
      {u">10", u"۱۲", true, true},
  });
}

TEST(FilterExpression, WildcardsNegationQuotesCase) {
  RunTable({
      {u"(A*|B*)&*X", u"AX", true, true},
      {u"(A*|B*)&*X", u"BX", true, true},
      {u"(A*|B*)&*X", u"AB", true, false},
      {u"!A*", u"B", true, true},
      {u"!A*", u"ABC", true, false},
      {u"\"a b\"", u"a b", true, true},
      {u"\"a b\"", u"ab", true, false},
      {u"\"5\"\"\"", u"5\"", true, true},  // inside quotes a doubled quote is one quote
      {u"\"5\"\"\"", u"5", true, false},
      {u"\"a\"\"b\"", u"a\"b", true, true},
      {u"\"\"", u"", true, true},
      {u">=\"5\"\"\"&<=\"5\"\"\"", u"5\"", true, true},
      {u"=abc", u"abc", true, true},
      {u"(=abc)", u"abc", true, true},  // a group drops its own leading "="
      {u"(=abc)", u"xyz", true, false},
      {u"x*|(=abc)", u"abc", true, true},
      {u"(=a*&*c)", u"abc", true, true},
      {u"abc", u"abc", true, true},
      {u"abc*", u"ABCD", false, true},
      {u"abc*", u"ABCD", true, false},
      {u"a?c", u"abc", true, true},
      {u"a?c", u"ac", true, false},
      {u"***", u"", true, true},
      {u"*b*", u"abc", true, true},
      {u"*b*", u"acd", true, false},
      {u"", u"", true, true},
      {u"", u"x", true, false},
      {u"*علی*", u"محمد علی رضایی", true, true},
      {u"!*علی*", u"محمد علی رضایی", true, false},
  });
}

TEST(FilterExpression, LocaleDecimalAndDates) {
  auto keep = TRestoreValue(FormatSettings);
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u'.';
  EXPECT_TRUE(MatchFilterExpression(u">1,5", u"1,7", true));
  EXPECT_FALSE(MatchFilterExpression(u">1,5", u"1,2", true));
  FormatSettings = keep.Saved();
  FormatSettings.ShortDateFormat = u"d/m/yyyy";
  FormatSettings.DateSeparator = u'/';
  // As dates 2/1/2012 (2 January) is before 10/1/2012; as texts "2" would follow "1".
  EXPECT_TRUE(MatchFilterExpression(u"<10/1/2012", u"2/1/2012", true));
  EXPECT_FALSE(MatchFilterExpression(u">10/1/2012", u"2/1/2012", true));
}

TEST(FilterExpression, HelpersFindOutsideQuotes) {
  Integer p = 0;
  EXPECT_EQ(FindCharOutsideQuotes(u"&|", u"\"a&b\"|c", p), u'|');
  EXPECT_EQ(p, 5);
  EXPECT_EQ(FindCharOutsideQuotes(u"&", u"\"a&b\"", p), 0);
  EXPECT_EQ(p, -1);
  EXPECT_EQ(FindClosingParen(u"(a(b)c)d"), 7);
  EXPECT_EQ(FindClosingParen(u"(a(b"), 0);
  EXPECT_EQ(FindClosingParen(u""), 0);
  String r;
  RemoveSpacesOutsideQuotes(u" a b \" c d \" e", r);
  EXPECT_EQ(r, String(u"ab\" c d \"e"));
}

// Expressions a user may type by mistake or a hostile file may carry: each ends, in time, with
// a plain answer.
TEST(FilterExpression, HostileExpressionsEnd) {
  RunTable({
      {u"(", u"x", true, false},
      {u"(abc", u"abc", true, true},          // an open group runs to the end
      {u"(a*|b*", u"bz", true, true},
      {u"((((x", u"x", true, true},
      {u")", u")", true, true},                // a lone ")" is an ordinary character
      {u"a)|b", u"b", true, true},
      {u"()", u"", true, true},
      {u"(&)", u"", true, true},
      {u"\"", u"", true, true},                // an unpaired quote only delimits
      {u"\"abc", u"abc", true, true},
      {u">", u"x", true, true},                // no operand: every text is above the empty one
      {u"<", u"x", true, false},
      {u">=", u"", true, true},
      {u"&&&", u"", true, true},
      {u"|||", u"x", true, false},
      {u"!", u"", true, false},
      {u"[a-", u"[a-", true, true},           // what would be a broken regular expression is text
      {u"(?<x", u"(?<x", true, true},         // an open group holding "?<x": "(" sorts before "x"
      {u"*[", u"ab[", true, true},
  });
  // Ten thousand nested groups, closed and unclosed, and a long flat chain of conditions.
  const String open(10000, u'(');
  const String close(10000, u')');
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(MatchFilterExpression(open + u"a*" + close, u"abc", true));
  EXPECT_FALSE(MatchFilterExpression(open + u"b*" + close, u"abc", true));
  EXPECT_TRUE(MatchFilterExpression(open + u"a*", u"abc", true));
  EXPECT_FALSE(MatchFilterExpression(open, u"abc", true));
  EXPECT_FALSE(MatchFilterExpression(close + open, u"abc", true));
  String chain;
  for (int i = 0; i < 20000; ++i) chain += u"x" + IntToStr(i) + u"|";
  chain += u"abc";
  EXPECT_TRUE(MatchFilterExpression(chain, u"abc", true));
  // A pattern of many stars against a long text that fails at its end.
  EXPECT_FALSE(MatchFilterExpression(String(2000, u'*') + u"a*a*a*a*b", String(5000, u'a'), true));
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  RecordProperty("HostileMs", Integer(ms));
}

TEST(FilterExpression, TheMatcherAnswersAsTheExpressionEverywhere) {
  const char16_t* exprs[] = {u">=100&<=300", u"<=300&>=100", u">100", u">=100", u"<100", u"<=-5.5", u">=1&>=5",
                             u">=10&<20&<30", u">= 100 & <= 300", u"=>=100", u">=1e2", u">=\"100\"", u">=",
                             u"*an*", u"\"*an*\"", u"!*an*", u"AN*", u"?a*", u"*", u"", u"\"* a*\"", u"*&*",
                             u"*(a)*", u"a|b", u">=2024/01/01", u"<۱۰۰", u">=100&!<5", u"\"*!*\"", u"!a^b"};
  const char16_t* values[] = {u"100", u"150", u"300", u"301", u"99.99", u"-5.5", u"-6", u"", u"banana", u"BANANA",
                              u"an", u"a", u"1e2", u"۱۵۰", u"100.0", u"0100", u"2024/02/03", u" 150", u"a b",
                              u"12345678901234567", u"-", u"1.", u".5", u"!", u"123456789012345",
                              u"1234567890123456", u"+150", u"1,500", u"150 "};
  for (const char16_t* e : exprs) {
    for (const char16_t* v : values) {
      for (bool cs : {true, false}) {
        const TFilterMatcher m(e, cs);
        const bool expected = MatchFilterExpression(e, v, cs);
        EXPECT_EQ(m.Matches(v), expected) << UTF8Encode(e) << " on " << UTF8Encode(v) << (cs ? " (case)" : "");
        // The quick answer for a plain number, where there is one, is the same.
        if (const int n = m.MatchesPlainNumber(v); n >= 0) {
          EXPECT_EQ(n == 1, expected) << "plain number: " << UTF8Encode(e) << " on " << UTF8Encode(v);
        }
      }
    }
  }
  // A number with blanks around it is no plain number as it stands: it is cleaned first.
  const TFilterMatcher range(u">=100&<=300", true);
  EXPECT_EQ(range.MatchesPlainNumber(u"150"), 1);
  EXPECT_EQ(range.MatchesPlainNumber(u"99.5"), 0);
  for (const char16_t* v : {u" 150", u"150 ", u"", u"۱۵۰", u"1,500"}) EXPECT_EQ(range.MatchesPlainNumber(v), -1);
  EXPECT_EQ(TFilterMatcher(u"*5*", true).MatchesPlainNumber(u"150"), -1);
}

TEST(FilterExpression, PlainNumbersReadAsTheLocaleReadsThem) {
  const char16_t* plain[] = {u"0", u"-0", u"7", u"-12", u"123456", u"99999.99", u"0.1", u"0.3", u"-5.5",
                             u"123456789012345", u"1.23456789012345", u"00012", u"4503599627370497"};
  for (const char16_t* t : plain) {
    double fast = 0;
    Extended slow = 0;
    const bool isPlain = ReadPlainNumber(t, fast);
    ASSERT_TRUE(LocaleTextToFloat(t, slow)) << UTF8Encode(t);
    if (isPlain) {
      EXPECT_EQ(fast, double(slow)) << UTF8Encode(t);
    }
  }
  const char16_t* other[] = {u"", u"-", u"1.", u".5", u" 1", u"1 ", u"1,000", u"۱۲", u"1e5", u"--1", u"1.2.3",
                             u"1234567890123456"};
  for (const char16_t* t : other) {
    double v = 0;
    EXPECT_FALSE(ReadPlainNumber(t, v)) << UTF8Encode(t);
  }
}
