// The text helpers shared by the main window, the goods store and the invoice file.
#include <gtest/gtest.h>

#include "app/PersianText.h"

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
