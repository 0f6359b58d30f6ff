// Bidi levels resolved without the bidi library (lines that need only the implicit rules) are
// the library's own.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/text/internal/Shaper.h"

namespace {

void ExpectLibraryLevels(const String& Text) {
  for (bool rtl : {false, true}) {
    const TParagraph ours = AnalyseParagraph(Text, rtl);
    const TParagraph library = AnalyseParagraph(Text, rtl, true);
    EXPECT_EQ(ours.Levels, library.Levels) << ToUtf8(Text) << (rtl ? " (right to left)" : "");
    EXPECT_EQ(ours.Scripts, library.Scripts);
  }
}

TEST(BidiLevels, TrickyLinesMatchTheLibrary) {
  const char16_t* const lines[] = {
      u"فاکتور شماره ۱۲۳ Invoice 12,500 ریال",
      u"مبلغ: 1,250.50- ٪۱۲ $ #3 ۱۲٫۵",
      u"می‌شود\u200D ب\u064B \u0301x",
      u"Total 12:30 -5 +7 1/2 3.",
      u"abc \u05D0\u05D1 12 \u0660\u0661,\u0662 \u066C\u066B",
      u"\u200F12 \u200Eab \u00AD\u2060 ",
      u" \t ، . ",
      u"12 ۱۲ \u0660 ,.:",
      u"x\tسلام\t12\t",
      u"(بهاء) [12] «نقل»",  // brackets: the library's
      u"a\u202Bb\u202Cc",     // explicit embedding: the library's
      u"one\r\ntwo سه",       // paragraph separators: the library's
  };
  for (const char16_t* line : lines) ExpectLibraryLevels(line);
}

TEST(BidiLevels, RandomLinesMatchTheLibrary) {
  const String pool =
      u"ab Zz09۱۲٠١ابپ ،.,:;-+%$#°!?/\u00A0\u2019\u200C\u200D\u00AD\u2060\u064B\u0301\t\u200F\u200E"
      u"\u066B\u066C\u05D0\u2212";
  uint32_t state = 12345;
  auto next = [&](uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % bound;
  };
  for (int i = 0; i < 20000 && !HasFailure(); ++i) {
    String s;
    const uint32_t n = 1 + next(16);
    for (uint32_t k = 0; k < n; ++k) s += pool[next(static_cast<uint32_t>(pool.size()))];
    ExpectLibraryLevels(s);
  }
}

// A paragraph separator inside a line (U+001C..U+001E, U+0085) ends a paragraph: each part
// gets the levels it has on its own. Given the whole line, the library left the space and
// joiner after the separator at level 0 in a right-to-left line, which moved the line's end to
// its start.
TEST(BidiLevels, ParagraphSeparatorsInALineEndParagraphs) {
  const String parts[][2] = {
      {u"\u0630\u001C", u"\u0643\u0641 \u200C\u0647\u06F6 \u0698"},
      {u"abc \u0628\u001E", u"\u0628 12 x"},
      {u"\u0627 1\u0085", u" \u200C\u0628"},
  };
  for (const auto& p : parts) {
    for (bool rtl : {false, true}) {
      for (bool library : {false, true}) {
        std::vector<Byte> expected = AnalyseParagraph(p[0], rtl, library).Levels;
        const std::vector<Byte> second = AnalyseParagraph(p[1], rtl, library).Levels;
        expected.insert(expected.end(), second.begin(), second.end());
        EXPECT_EQ(AnalyseParagraph(p[0] + p[1], rtl, library).Levels, expected)
            << ToUtf8(p[0] + p[1]) << (rtl ? " (right to left)" : "") << (library ? " (library)" : "");
      }
    }
  }
}

}  // namespace
