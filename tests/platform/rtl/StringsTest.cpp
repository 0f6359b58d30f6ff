/*
 * Pins down the edge cases of the string routines: 1-based indexing, trimming and quoting,
 * replacement, case mapping, hex text and comparison. Most tests walk a table of inputs and
 * expected results, and print the input in UTF-8 when a row fails. Comparison comes in two
 * families: CompareStr and CompareText go by character code, while AnsiCompareStr and
 * AnsiCompareText follow a language order that sorting depends on. The last tests therefore check
 * that order as a whole and not just single pairs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/rtl/Strings.h"
#include "tests/support/TestSupport.h"

namespace {

// Shared by two tests: Expected is the part taken out for Copy, but the part left over for Delete.
struct CopyCase {
  const char16_t* S;
  Integer Index, Count;
  const char16_t* Expected;
};

TEST(StringsIndexing, CopyClampsLikeThePlatform) {
  // An index below 1 counts as 1 and the count is not shortened for it: -3 with count 2 still
  // gives "ab". With 0x7FFFFFFF, index plus count exceeds a 32-bit Integer, so the end has to be
  // clamped without overflowing.
  const CopyCase cases[] = {
      {u"abcdef", 1, 2, u"ab"},   {u"abcdef", 0, 2, u"ab"},  {u"abcdef", -3, 2, u"ab"},
      {u"abcdef", 5, 10, u"ef"},  {u"abcdef", 6, 1, u"f"},   {u"abcdef", 7, 1, u""},
      {u"abcdef", 2, -1, u""},    {u"abcdef", 2, 0, u""},    {u"", 1, 1, u""},
      {u"فاکتور", 3, 2, u"کت"},  {u"abc", 1, 0x7FFFFFFF, u"abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Copy(c.S, c.Index, c.Count), c.Expected) << ToUtf8(c.S) << " " << c.Index << " " << c.Count;
    EXPECT_EQ(MidStr(c.S, c.Index, c.Count), c.Expected);
  }
}

TEST(StringsIndexing, DeleteAndInsertNeverThrow) {
  // Unlike Copy, Delete does not move a low index up to 1: index 0 leaves the string as it was. A
  // count past the end removes just what is there.
  const CopyCase deletes[] = {
      {u"abcdef", 0, 2, u"abcdef"}, {u"abcdef", 5, 10, u"abcd"}, {u"abcdef", 7, 1, u"abcdef"},
      {u"abcdef", 2, 0, u"abcdef"}, {u"abcdef", 2, -4, u"abcdef"}, {u"", 1, 1, u""},
      {u"فاکتور", 1, 2, u"کتور"},
  };
  for (const auto& c : deletes) {
    String s = c.S;
    Delete(s, c.Index, c.Count);
    EXPECT_EQ(s, c.Expected) << ToUtf8(c.S) << " " << c.Index << " " << c.Count;
  }
  struct InsertCase {
    Integer Index;
    const char16_t* Expected;
  };
  // Insert clamps at both ends: anything below 1 goes to the front, and anything past the length
  // is appended. For "abc", 4 is the exact append position and 10 acts the same.
  const InsertCase inserts[] = {{1, u"Xabc"}, {0, u"Xabc"}, {-5, u"Xabc"}, {3, u"abXc"}, {4, u"abcX"}, {10, u"abcX"}};
  for (const auto& c : inserts) {
    String s = u"abc";
    Insert(u"X", s, c.Index);
    EXPECT_EQ(s, c.Expected) << c.Index;
  }
}

TEST(StringsIndexing, PositionsAreOneBasedAndZeroWhenAbsent) {
  struct Case {
    const char16_t *Sub, *S;
    Integer Offset, Expected;
  };
  // The result counts from the start of S, not from Offset: searching "aXa" from 2 gives 3. An
  // offset of 0 or past the end finds nothing, and neither does an empty Sub.
  const Case cases[] = {
      {u"a", u"aXa", 1, 1}, {u"a", u"aXa", 2, 3}, {u"a", u"aXa", 0, 0}, {u"a", u"aXa", 4, 0},
      {u"", u"abc", 1, 0},  {u"x", u"", 1, 0},    {u"تور", u"فاکتور", 1, 4}, {u"abcd", u"abc", 1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PosEx(c.Sub, c.S, c.Offset), c.Expected) << ToUtf8(c.Sub) << " " << c.Offset;
  EXPECT_EQ(Pos(u"ک", u"فاکتور"), 3);
  EXPECT_EQ(AnsiPos(u"z", u"abc"), 0);
  EXPECT_EQ(LastDelimiter(u"/.", u"/a/b.c"), 5);
  EXPECT_EQ(LastDelimiter(u"/", u"abc"), 0);
  EXPECT_TRUE(IsDelimiter(u"/", u"/a", 1));
  EXPECT_FALSE(IsDelimiter(u"/", u"/a", 3));
  EXPECT_FALSE(IsDelimiter(u"/", u"/a", 0));
}

TEST(StringsText, TrimQuoteAndSlice) {
  // The length is given because the text starts with a NUL, where a plain literal would end and
  // leave nothing to trim.
  EXPECT_EQ(Trim(String(u"\0 a b \t", 7)), u"a b");
  EXPECT_EQ(TrimLeft(u"  a "), u"a ");
  EXPECT_EQ(TrimRight(u"  a "), u"  a");
  EXPECT_EQ(Trim(u"\u00A0a"), u"\u00A0a");  // only codes up to 32 are trimmed
  EXPECT_EQ(QuotedStr(u"it's"), u"'it''s'");
  EXPECT_EQ(AnsiQuotedStr(u"a\"b", u'"'), u"\"a\"\"b\"");
  EXPECT_EQ(StringOfChar(u'ـ', 3), u"ـــ");
  EXPECT_EQ(StringOfChar(u'x', -1), u"");
  EXPECT_EQ(DupeString(u"ab", 3), u"ababab");
  EXPECT_EQ(LeftStr(u"abc", 5), u"abc");
  EXPECT_EQ(LeftStr(u"abc", -1), u"");
  EXPECT_EQ(RightStr(u"abc", 2), u"bc");
  EXPECT_EQ(RightStr(u"abc", 5), u"abc");
  // The emoji is a surrogate pair and must keep its inner order; reversing unit by unit would
  // leave two broken halves.
  EXPECT_EQ(ReverseString(u"ab\U0001F600c"), u"c\U0001F600ba");
  // Only the low 16 bits are kept: 0x1062F becomes 0x062F.
  EXPECT_EQ(Chr(0x1062F), u'\u062F');
  EXPECT_EQ(Ord(u'ی'), 0x06CC);
  EXPECT_TRUE(CharInSet(u'-', u"+-"));
  EXPECT_FALSE(CharInSet(u'*', u"+-"));
}

TEST(StringsText, DequotedStrReadsTheLeadingQuotedText) {
  struct Case {
    const char16_t *S, *Expected;
  };
  // Text after the closing quote is dropped. Without a closing quote 'abc comes back whole, yet
  // 'ab'' gives ab' and a lone quote gives an empty string.
  const Case cases[] = {
      {u"'ab''c'", u"ab'c"}, {u"'ab'cd", u"ab"}, {u"''", u""},   {u"'", u""},
      {u"abc", u"abc"},      {u"'abc", u"'abc"}, {u"'ab''", u"ab'"}, {u"", u""},
      {u"'فاکتور'", u"فاکتور"},
  };
  for (const auto& c : cases) EXPECT_EQ(AnsiDequotedStr(c.S, u'\''), c.Expected) << ToUtf8(c.S);
}

TEST(StringsText, AdjustLineBreaksTreatsEachPairAsOneBreak) {
  // Both \n\r and \r\n count as one break. After d, \r\n is taken as a pair first, so the \r that
  // follows is a second break.
  EXPECT_EQ(AdjustLineBreaks(u"a\n\rb\rc\nd\r\n\re"), u"a\r\nb\r\nc\r\nd\r\n\r\ne");
  EXPECT_EQ(AdjustLineBreaks(u"a\r\nb\r", tlbsLF), u"a\nb\n");
  EXPECT_EQ(String(sLineBreak), u"\r\n");
}

TEST(StringsText, StringReplaceFlags) {
  struct Case {
    const char16_t *S, *Old, *New;
    TReplaceFlags Flags;
    const char16_t* Expected;
  };
  // Without rfReplaceAll only the first match is replaced, and an empty Old changes nothing.
  // Ignoring case also joins the final sigma ς with σ and Σ.
  const Case cases[] = {
      {u"aAbA", u"a", u"x", rfReplaceAll | rfIgnoreCase, u"xxbx"},
      {u"aAbA", u"a", u"x", TReplaceFlags(), u"xAbA"},
      {u"aAbA", u"A", u"x", {rfReplaceAll}, u"axbx"},
      {u"abc", u"", u"x", rfReplaceAll, u"abc"},
      {u"aaa", u"aa", u"a", rfReplaceAll, u"aa"},  // no rescan of replaced text
      {u"ΣΑΣ σας", u"σ", u"-", rfReplaceAll | rfIgnoreCase, u"-Α- -α-"},
      {u"ي و ي", u"ي", u"ی", rfReplaceAll, u"ی و ی"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringReplace(c.S, c.Old, c.New, c.Flags), c.Expected) << ToUtf8(c.S);
}

TEST(StringsCase, AsciiAndFullCaseMappings) {
  EXPECT_EQ(UpperCase(u"abc é ж"), u"ABC é ж");
  EXPECT_EQ(LowerCase(u"ABC É Ж"), u"abc É Ж");
  // ß and ﬀ stay as they are, since their full upper case is two letters long.
  EXPECT_EQ(AnsiUpperCase(u"abc éñ ÿ ǆ αβγ ς жё ﬀ ß"), u"ABC ÉÑ Ÿ Ǆ ΑΒΓ Σ ЖЁ ﬀ ß");
  EXPECT_EQ(AnsiLowerCase(u"ABC ÉÑ Ÿ ǅ ΑΒΓ ЖЁ İ"), u"abc éñ ÿ ǆ αβγ жё İ");
  const String persian = u"فاکتور فروش ۱۴۰۵، شمارهٔ ۱۲";
  EXPECT_EQ(AnsiUpperCase(persian), persian);
  EXPECT_EQ(AnsiLowerCase(persian), persian);
}

TEST(StringsText, HexRoundTripAndBadText) {
  const unsigned char bytes[] = {0x00, 0x1F, 0xA0, 0xFF};
  EXPECT_EQ(BytesToHex(bytes, sizeof bytes), u"001FA0FF");
  EXPECT_EQ(BytesToHex(bytes, sizeof bytes, true), u"001fa0ff");
  // A marker value, to show below that bad text leaves the output untouched.
  std::string back = "kept";
  ASSERT_TRUE(HexToBytes(u"001fA0Ff", back));
  EXPECT_EQ(back, std::string("\x00\x1F\xA0\xFF", 4));
  for (const char16_t* bad : {u"0", u"0G", u"0 1", u"\u0661\u0662"}) {
    back = "kept";
    EXPECT_FALSE(HexToBytes(bad, back));
    EXPECT_EQ(back, "kept");
  }
}

TEST(StringsCompare, OrdinalComparisonsFoldOnlyAscii) {
  struct Case {
    const char16_t *A, *B;
    int Str, Text;  // signs of CompareStr and CompareText
  };
  // The underscore row shows that CompareText folds to upper case: "_" is 0x5F, below "a" (0x61)
  // but above "A" (0x41), so the sign flips. Accented letters are not folded.
  const Case cases[] = {
      {u"abc", u"abc", 0, 0}, {u"abc", u"ABC", 1, 0}, {u"abc", u"ABD", 1, -1}, {u"ab", u"abc", -1, -1},
      {u"_", u"a", -1, 1},    {u"", u"", 0, 0},       {u"é", u"É", 1, 1},      {u"ک", u"ك", 1, 1},
  };
  auto sign = [](Integer v) { return (v > 0) - (v < 0); };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(CompareStr(c.A, c.B)), c.Str) << ToUtf8(c.A) << " " << ToUtf8(c.B);
    EXPECT_EQ(sign(CompareText(c.A, c.B)), c.Text) << ToUtf8(c.A) << " " << ToUtf8(c.B);
    EXPECT_EQ(SameText(c.A, c.B), c.Text == 0);
    EXPECT_EQ(SameStr(c.A, c.B), c.Str == 0);
  }
}

TEST(StringsCompare, LocaleOrderOfLatinText) {
  // Each list is in AnsiCompareStr order.
  const std::vector<String> expected = {u"!",   u"1",   u"۱",   u"2",    u"a",     u"A",    u"á",
                                        u"Á",   u"ab",  u"aB",  u"Ab",   u"b",     u"coop", u"co-op",
                                        u"cop", u"z",   u"α",   u"Ω",    u"ж"};
  // Neighbours are compared both ways. The list shows how differences rank: 1, ۱, 2 go by digit
  // value before script, and coop, co-op, cop show a hyphen weighing less than a letter.
  for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
    EXPECT_LT(AnsiCompareStr(expected[i], expected[i + 1]), 0) << ToUtf8(expected[i]) << " " << ToUtf8(expected[i + 1]);
    EXPECT_GT(AnsiCompareStr(expected[i + 1], expected[i]), 0);
  }
  EXPECT_EQ(AnsiCompareText(u"ABC", u"abc"), 0);
  EXPECT_TRUE(AnsiSameText(u"ΣΟΦΊΑ", u"σοφία"));
  EXPECT_FALSE(AnsiSameText(u"resume", u"résumé"));
  EXPECT_LT(AnsiCompareText(u"resume", u"Résumé"), 0);
  EXPECT_LT(AnsiCompareText(u"Résumé", u"resumes"), 0);  // accents weigh less than letters
  EXPECT_TRUE(StartsText(u"FAK", u"fakt"));
  EXPECT_TRUE(EndsText(u"ÖR", u"för"));
  EXPECT_TRUE(ContainsText(u"Invoice Total", u"TOTAL"));
  EXPECT_TRUE(StartsStr(u"فا", u"فاکتور"));
  EXPECT_FALSE(EndsStr(u"X", u"x"));
  // An empty text is contained in every string here, although PosEx reports 0 for it.
  EXPECT_TRUE(ContainsStr(u"abc", u""));
}

TEST(StringsCompare, PersianFollowsItsAlphabet) {
  const std::vector<String> expected = {u"آب",  u"اسب", u"بابا", u"پدر", u"تاج", u"ثروت", u"جو",  u"چای",
                                        u"حس",  u"خط",  u"دل",   u"ذرت", u"رز",  u"زرد",  u"ژاله", u"سیب",
                                        u"شب",  u"صبح", u"ضرب",  u"طلا", u"ظرف", u"عدد",  u"غذا", u"فکر",
                                        u"قلم", u"کتاب", u"گل",  u"لب",  u"ماه", u"نان",  u"وقت", u"هفت",
                                        u"یک"};
  std::vector<String> shuffled = expected;
  // The fixed seed repeats the same shuffle on each run, so a failure can be reproduced.
  std::mt19937 rng(7);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  std::sort(shuffled.begin(), shuffled.end(),
            [](const String& a, const String& b) { return AnsiCompareText(a, b) < 0; });
  EXPECT_EQ(shuffled, expected);
  // Arabic kaf and yeh sort with the Persian letters; ZWNJ and harakat do not split words apart.
  EXPECT_LT(AnsiCompareText(u"كتاب", u"کتابها"), 0);
  EXPECT_GT(AnsiCompareText(u"كتاب", u"کپی"), 0);
  // The two spellings sort at the same place among other words but are still not equal.
  EXPECT_NE(AnsiCompareText(u"كتاب", u"کتاب"), 0);
  EXPECT_LT(AnsiCompareText(u"می‌روم", u"میز"), 0);
  EXPECT_LT(AnsiCompareText(u"کَتاب", u"کتابا"), 0);
  EXPECT_LT(AnsiCompareText(u"zebra", u"الف"), 0);  // Latin before Arabic script
  EXPECT_LT(AnsiCompareText(u"۱۰", u"9"), 0);  // digit by digit, any script
}

TEST(StringsCompare, LocaleOrderIsAStrictWeakOrder) {
  // A sort relies on it: antisymmetric and transitive over a mixed sample.
  const std::vector<String> sample = {u"", u"a", u"A", u"á", u"co-op", u"coop", u"co'op", u"-", u"'",
                                      u"١", u"1", u"۱", u"ك", u"ک", u"ي", u"ی", u"ى", u"آ", u"ا",
                                      u"a-", u"-a", u"ـا", u"ا‌", u"ß", u"ss", u"ø", u"o", u"Ω", u"ω"};
  for (bool text : {false, true}) {
    auto cmp = [text](const String& a, const String& b) { return text ? AnsiCompareText(a, b) : AnsiCompareStr(a, b); };
    for (const String& a : sample) {
      EXPECT_EQ(cmp(a, a), 0);
      for (const String& b : sample) {
        // The results must be exact negatives, not just of opposite sign.
        EXPECT_EQ(cmp(a, b), -cmp(b, a)) << ToUtf8(a) << " " << ToUtf8(b);
        // AnsiCompareStr may give 0 only for identical strings; AnsiCompareText is exempt because
        // it ties "a" with "A".
        if (!text) {
          EXPECT_EQ(cmp(a, b) == 0, a == b);
        }
        for (const String& c : sample) {
          if (cmp(a, b) < 0 && cmp(b, c) < 0) {
            EXPECT_LT(cmp(a, c), 0) << ToUtf8(a) << " " << ToUtf8(b) << " " << ToUtf8(c);
          }
        }
      }
    }
  }
}

}  // namespace
