// The text helpers shared by the main window, the goods store and the invoice file.
#include <gtest/gtest.h>

#include <utility>

#include "app/PersianText.h"
#include "platform/rtl/System.h"

TEST(PersianText, AllDigitsWantsAtLeastOneAsciiDigitAndNothingElse) {
  EXPECT_TRUE(IsAllDigits(u"0"));
  EXPECT_TRUE(IsAllDigits(u"0123456789"));
  EXPECT_FALSE(IsAllDigits(u""));
  EXPECT_FALSE(IsAllDigits(u" 1"));
  EXPECT_FALSE(IsAllDigits(u"-1"));
  EXPECT_FALSE(IsAllDigits(u"\u06F1\u06F2"));  // Persian digits are not ASCII digits
}

TEST(PersianText, PersianAndArabicIndicDigitsBecomeAscii) {
  EXPECT_EQ(AsciiDigit(u'\u06F0'), u'0');
  EXPECT_EQ(AsciiDigit(u'\u06F9'), u'9');
  EXPECT_EQ(AsciiDigit(u'\u0660'), u'0');
  EXPECT_EQ(AsciiDigit(u'\u0669'), u'9');
  EXPECT_EQ(AsciiDigit(u'\u06FA'), u'\u06FA');
  EXPECT_EQ(AsciiDigits(u"\u06F1\u06F2a\u0663 "), u"12a3 ");
}

TEST(PersianText, ArabicYehBecomesPersianYeh) {
  EXPECT_EQ(PersianYeh(u"\u0631\u064A\u0627\u0644"), u"\u0631\u06CC\u0627\u0644");
  EXPECT_EQ(PersianYeh(u"\u06CC\u0643"), u"\u06CC\u0643");  // other letters stay
}

TEST(PersianText, TheNextNumberKeepsTheDigitsItWasWrittenWith) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"124", u"125"},
      {u"0", u"1"},
      {u"199", u"200"},
      {u"999", u"1000"},
      {u"007", u"8"},  // as the number's own text, without leading zeros
      {u"\u06F1\u06F2\u06F3", u"\u06F1\u06F2\u06F4"},
      {u"\u06F1\u06F2\u06F9", u"\u06F1\u06F3\u06F0"},
      {u"\u06F9\u06F9", u"\u06F1\u06F0\u06F0"},
      {u"\u0669\u0669", u"\u0661\u0660\u0660"},  // Arabic-Indic
      {u"1\u06F9", u"2\u06F0"},                     // each place keeps its own
      {u"99999999999999999999", u"100000000000000000000"},  // past the 64-bit range
      {u"12a", u""},
      {u"", u""},
      {u"-1", u""},
      {u"1 2", u""},
      {u"\u06FA", u""},
  };
  for (const auto& [number, next] : cases) EXPECT_EQ(NextNumberText(number), next) << ToUtf8(number);
}
