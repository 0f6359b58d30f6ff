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
      WordsCase{u"20", u"بيست"},
      WordsCase{u"100", u"يكصد"},
      WordsCase{u"122", u"يكصد و بيست و دو"},
      WordsCase{u"1000", u"يك هزار"},
      WordsCase{u"1002", u"يك هزار و دو"},
      WordsCase{u"1234567", u"يك ميليون و دويست و سي و چهار هزار و پانصد و شصت و هفت"},
      WordsCase{u"15000000", u"پانزده ميليون"},
      WordsCase{u"110", u"يكصد و ده"},
      WordsCase{u"212", u"دويست و دوازده"},
      WordsCase{u"1000000", u"يك ميليون"},
      WordsCase{u"1000001", u"يك ميليون و يك"},
      WordsCase{u"", u""}));

// Zero digits inside a group or a whole group of zeros leave no blank behind.
INSTANTIATE_TEST_SUITE_P(
    SingleBlanks, NumberToWordsTable,
    ::testing::Values(
      WordsCase{u"870000", u"هشتصد و هفتاد هزار"},
      WordsCase{u"105", u"يكصد و پنج"},
      WordsCase{u"802", u"هشتصد و دو"},
      WordsCase{u"120", u"يكصد و بيست"},
      WordsCase{u"1020", u"يك هزار و بيست"},
      WordsCase{u"100100", u"يكصد هزار و يكصد"},
      WordsCase{u"2000002", u"دو ميليون و دو"},
      WordsCase{u"2002000", u"دو ميليون و دو هزار"},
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
      WordsCase{u"999999999", u"نهصد و نود و نه ميليون و نهصد و نود و نه هزار و نهصد و نود و نه"},
      WordsCase{u"1000000000", u"يك ميليارد"},
      WordsCase{u"1000002000", u"يك ميليارد و دو هزار"},
      WordsCase{u"999999999999",
                u"نهصد و نود و نه ميليارد و نهصد و نود و نه ميليون و نهصد و نود و نه هزار و نهصد و "
                u"نود و نه"},
      WordsCase{u"1000000000000", u"يك تريليون"},
      WordsCase{u"1000000000001", u"يك تريليون و يك"},
      WordsCase{u"922337203685477",
                u"نهصد و بيست و دو تريليون و سيصد و سي و هفت ميليارد و دويست و سه ميليون و ششصد و "
                u"هشتاد و پنج هزار و چهارصد و هفتاد و هفت"},
      WordsCase{u"999999999999999",
                u"نهصد و نود و نه تريليون و نهصد و نود و نه ميليارد و نهصد و نود و نه ميليون و "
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
