#include <gtest/gtest.h>

#include "app/AmountInWords.h"
#include "platform/rtl/Formatting.h"
#include "tests/support/TestSupport.h"

namespace {

struct WordsCase {
  const char16_t* Digits;
  const char16_t* Words;  // exact, blanks included
};

void PrintTo(const WordsCase& c, std::ostream* os) { *os << ToUtf8(c.Digits); }

class NumberToWordsTable : public ::testing::TestWithParam<WordsCase> {};

TEST_P(NumberToWordsTable, SpellsExactly) {
  const WordsCase& c = GetParam();
  EXPECT_EQ(ToUtf8(NumberToWords(c.Digits)), ToUtf8(c.Words));
}

// The published results and edge cases, spelled with single blanks between the words and none
// at either end (the layouts print the text as it is, so stray blanks showed as gaps), and zero
// read out as a word.
INSTANTIATE_TEST_SUITE_P(
    PublishedResults, NumberToWordsTable,
    ::testing::Values(
      WordsCase{u"0", u"صفر"},
      WordsCase{u"5", u"پنج"},
      WordsCase{u"12", u"دوازده"},
      WordsCase{u"20", u"بیست"},
      WordsCase{u"100", u"یکصد"},
      WordsCase{u"122", u"یکصد و بیست و دو"},
      WordsCase{u"1000", u"یک هزار"},
      WordsCase{u"1002", u"یک هزار و دو"},
      WordsCase{u"1234567", u"یک میلیون و دویست و سی و چهار هزار و پانصد و شصت و هفت"},
      WordsCase{u"15000000", u"پانزده میلیون"},
      WordsCase{u"110", u"یکصد و ده"},
      WordsCase{u"212", u"دویست و دوازده"},
      WordsCase{u"1000000", u"یک میلیون"},
      WordsCase{u"1000001", u"یک میلیون و یک"},
      WordsCase{u"", u""}));

// Zero digits inside a group or a whole group of zeros leave no blank behind.
INSTANTIATE_TEST_SUITE_P(
    SingleBlanks, NumberToWordsTable,
    ::testing::Values(
      WordsCase{u"870000", u"هشتصد و هفتاد هزار"},
      WordsCase{u"105", u"یکصد و پنج"},
      WordsCase{u"802", u"هشتصد و دو"},
      WordsCase{u"120", u"یکصد و بیست"},
      WordsCase{u"1020", u"یک هزار و بیست"},
      WordsCase{u"100100", u"یکصد هزار و یکصد"},
      WordsCase{u"2000002", u"دو میلیون و دو"},
      WordsCase{u"2002000", u"دو میلیون و دو هزار"},
      WordsCase{u"000", u"صفر"},
      WordsCase{u"000000", u"صفر"},
      WordsCase{u"0000000000000000000", u"صفر"}));

// Every scale on both sides of its boundary, the largest money amount, and the padding forms.
INSTANTIATE_TEST_SUITE_P(
    ScaleBoundaries, NumberToWordsTable,
    ::testing::Values(
      WordsCase{u"999", u"نهصد و نود و نه"},
      WordsCase{u"2", u"دو"},
      WordsCase{u"2000", u"دو هزار"},
      WordsCase{u"2002", u"دو هزار و دو"},
      WordsCase{u"999999", u"نهصد و نود و نه هزار و نهصد و نود و نه"},
      WordsCase{u"999999999", u"نهصد و نود و نه میلیون و نهصد و نود و نه هزار و نهصد و نود و نه"},
      WordsCase{u"1000000000", u"یک میلیارد"},
      WordsCase{u"1000002000", u"یک میلیارد و دو هزار"},
      WordsCase{u"999999999999",
                u"نهصد و نود و نه میلیارد و نهصد و نود و نه میلیون و نهصد و نود و نه هزار و نهصد و "
                u"نود و نه"},
      WordsCase{u"1000000000000", u"یک تریلیون"},
      WordsCase{u"1000000000001", u"یک تریلیون و یک"},
      WordsCase{u"922337203685477",
                u"نهصد و بیست و دو تریلیون و سیصد و سی و هفت میلیارد و دویست و سه میلیون و ششصد و "
                u"هشتاد و پنج هزار و چهارصد و هفتاد و هفت"},
      WordsCase{u"999999999999999",
                u"نهصد و نود و نه تریلیون و نهصد و نود و نه میلیارد و نهصد و نود و نه میلیون و "
                u"نهصد و نود و نه هزار و نهصد و نود و نه"},
      WordsCase{u"005", u"پنج"},
      WordsCase{u"000005", u"پنج"},
      WordsCase{u"0000000000000000005", u"پنج"}));

// No result has two blanks in a row or a blank at either end.
TEST(NumberToWords, NeverDoubleOrEdgeBlanks) {
  for (Int64 n : {Int64(0), Int64(7), Int64(10), Int64(101), Int64(1010), Int64(10010), Int64(100000),
                  Int64(1000100), Int64(10000000), Int64(100000000010), Int64(1010101010101)}) {
    const String w = NumberToWords(IntToStr(n));
    SCOPED_TRACE(ToUtf8(w));
    EXPECT_EQ(w.find(u"  "), String::npos);
    ASSERT_FALSE(w.empty());
    EXPECT_NE(w.front(), u' ');
    EXPECT_NE(w.back(), u' ');
  }
}

TEST(NumberToWords, RefusesWhatItCannotSpell) {
  for (const char16_t* bad : {u"1000000000000000", u"0001000000000000000", u"99999999999999999999",
                              u"12a", u"-5", u"1 000", u"1,000", u"۱۲"}) {
    SCOPED_TRACE(ToUtf8(bad));
    EXPECT_THROW(NumberToWords(bad), EConvertError);
  }
  try {
    NumberToWords(u"1000000000000000");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_NE(e.Message().find(u"1000000000000000"), String::npos);
  }
}

}  // namespace
