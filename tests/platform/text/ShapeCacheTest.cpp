// The shaping cache: keyed by font, size and direction as well as text, bounded, and giving what
// shaping afresh gives.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "platform/rtl/Formatting.h"
#include "platform/text/ShapedLines.h"
#include "platform/text/TextEngine.h"
#include "platform/text/internal/ShapeCache.h"
#include "platform/text/internal/Shaper.h"
#include "tests/platform/text/TextTestSupport.h"

namespace {

using TextTestSupport::Select;

// Puts the limit back and starts from an empty cache.
class TCacheScope {
 public:
  explicit TCacheScope(size_t Limit) : FOld(ShapeCacheLimit()) {
    ClearShapeCache();
    SetShapeCacheLimit(Limit);
  }
  ~TCacheScope() {
    SetShapeCacheLimit(FOld);
    ClearShapeCache();
  }

 private:
  size_t FOld;
};

void ExpectSameLine(const TShapedLine& A, const TShapedLine& B) {
  EXPECT_EQ(A.Width, B.Width);
  EXPECT_EQ(A.CharWidths, B.CharWidths);
  EXPECT_EQ(A.ClusterStarts, B.ClusterStarts);
  ASSERT_EQ(A.Runs.size(), B.Runs.size());
  for (size_t i = 0; i < A.Runs.size(); ++i) {
    const TGlyphRun& a = A.Runs[i];
    const TGlyphRun& b = B.Runs[i];
    EXPECT_EQ(a.Font, b.Font);
    EXPECT_EQ(a.Start, b.Start);
    EXPECT_EQ(a.Length, b.Length);
    EXPECT_EQ(a.Level, b.Level);
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_EQ(a.Glyphs, b.Glyphs);
    EXPECT_EQ(a.Advances, b.Advances);
    EXPECT_EQ(a.OffsetsX, b.OffsetsX);
    EXPECT_EQ(a.OffsetsY, b.OffsetsY);
    EXPECT_EQ(a.Clusters, b.Clusters);
    ASSERT_EQ(a.Positions.size(), b.Positions.size());
    for (size_t k = 0; k < a.Positions.size(); ++k) {
      EXPECT_EQ(a.Positions[k].X, b.Positions[k].X);
      EXPECT_EQ(a.Positions[k].Y, b.Positions[k].Y);
    }
  }
}

const String Mixed = u"فاکتور شماره ۱۲۳ Invoice (12,500) ریال";

TEST(ShapeCache, SameTextInAnotherFontSizeOrDirectionIsAnEntryOfItsOwn) {
  TCacheScope scope(size_t(8) << 20);
  struct TKeyCase {
    const TTextFont* Font;
    bool RTL;
  };
  const TTextFont* tahoma16 = Select(u"Tahoma", -16);
  const TKeyCase cases[] = {
      {tahoma16, false},
      {tahoma16, true},
      {Select(u"Tahoma", -24), false},
      {Select(u"Arial", -16), false},
      {Select(u"Tahoma", -16, FW_BOLD), false},
      {Select(u"B Nazanin", -16), true},
  };
  std::vector<std::shared_ptr<const TShapedLine>> first;
  for (const TKeyCase& c : cases) first.push_back(CachedShapedLine(c.Font, Mixed, c.RTL));
  TShapeCacheStats s = ShapeCacheStats();
  EXPECT_EQ(s.Entries, std::size(cases));
  EXPECT_EQ(s.Misses, std::size(cases));
  EXPECT_EQ(s.Hits, 0u);
  // Asked again, each key finds its own line, and that line is what shaping afresh gives.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const auto again = CachedShapedLine(cases[i].Font, Mixed, cases[i].RTL);
    EXPECT_EQ(again, first[i]);
    ExpectSameLine(*again, ShapeLine(cases[i].Font, Mixed, cases[i].RTL, true));
  }
  s = ShapeCacheStats();
  EXPECT_EQ(s.Entries, std::size(cases));
  EXPECT_EQ(s.Hits, std::size(cases));
  // The keys really do give different lines: the direction reorders, the size widens.
  EXPECT_NE(first[0]->Runs.front().Start, first[1]->Runs.front().Start);
  EXPECT_GT(first[2]->Width, first[0]->Width);
  EXPECT_NE(first[3]->Runs.front().Font, first[0]->Runs.front().Font);
  // A text that is a prefix of another is not taken for it.
  const auto prefix = CachedShapedLine(tahoma16, StringView(Mixed).substr(0, 6), false);
  EXPECT_EQ(prefix->CharWidths.size(), 6u);
  // Caller advances are applied to a copy: the cached line keeps its natural advances.
  const std::vector<Integer> dx(Mixed.size(), 7);
  EXPECT_EQ(ShapeText(tahoma16, Mixed, false, dx).Width, 7 * 64 * static_cast<Integer>(Mixed.size()));
  EXPECT_EQ(CachedShapedLine(tahoma16, Mixed, false)->Width, first[0]->Width);
}

TEST(ShapeCache, EvictionUnderASmallLimitKeepsResultsRight) {
  const TTextFont* font = Select(u"Tahoma", -15);
  std::vector<String> texts;
  for (int i = 0; i < 40; ++i)
    texts.push_back((i % 2 ? u"ردیف " : u"Row ") + FromUtf8(std::to_string(i * 7919)) + u" فاکتور Invoice");
  // About three lines' worth.
  const size_t limit = 3 * (CachedShapedLine(font, texts[0], true)->CharWidths.size() * 120 + 1000);
  TCacheScope scope(limit);
  for (int pass = 0; pass < 3; ++pass)
    for (size_t i = 0; i < texts.size(); ++i) {
      SCOPED_TRACE(i);
      const bool rtl = i % 3 == 0;
      ExpectSameLine(*CachedShapedLine(font, texts[i], rtl), ShapeLine(font, texts[i], rtl, true));
      const TShapeCacheStats s = ShapeCacheStats();
      EXPECT_LE(s.Bytes + s.WordBytes, limit);
      EXPECT_LT(s.Entries, texts.size());
      if (HasFailure()) return;
    }
  // Going round more lines than fit, every line is shaped again rather than served stale.
  const TShapeCacheStats s = ShapeCacheStats();
  EXPECT_GT(s.Entries, 0u);
  EXPECT_EQ(s.Hits, 0u);
  EXPECT_EQ(s.Misses, 3 * texts.size());
  // A line held by a caller outlives its entry.
  const auto held = CachedShapedLine(font, texts[0], false);
  SetShapeCacheLimit(0);
  EXPECT_EQ(ShapeCacheStats().Entries, 0u);
  EXPECT_EQ(ShapeCacheStats().WordEntries, 0u);
  ExpectSameLine(*held, ShapeLine(font, texts[0], false, true));
  // With no room at all, lines are still shaped, just not kept.
  ExpectSameLine(*CachedShapedLine(font, texts[1], false), ShapeLine(font, texts[1], false, true));
  EXPECT_EQ(ShapeCacheStats().Entries, 0u);
  EXPECT_EQ(ShapeCacheStats().WordEntries, 0u);
}

// Lines put together from cached words equal the same lines shaped run by run, in the faces
// whose spaces separate words and in those whose spaces kern or whose lookups reach over them.
TEST(ShapeCache, LinesFromWordsEqualLinesShapedWhole) {
  TCacheScope scope(size_t(8) << 20);
  const String texts[] = {
      u"فاکتور فروش کالا و خدمات",
      u"می‌شود  پیش‌فاکتور   لاله (بهاء) «نقل» ۱۲۳٬۴۵۶ ریال",
      u"Total: 1,250. AVAWAY office fi well-known Ty",
      u" leading and trailing  ",
      u"abcسلام x\u200D ب\u200D \u200Dب \u0640\u0640 ١٢٣ \u202Bab\u202C",
      u"ّب سلامَ ًب x\u0301 \u064Bب",  // marks after spaces and at the start
      u"\U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469 \U0001D400 \u00A0x\tتب",
      u"Invoice فاکتور 12 ۱۲ Invoice",
      u"TAY A Yes L P. 1 11 “Q” ‘q’ Αθήνα Ύψος Москва Г",  // letters kerned against the space
  };
  // The kerning at a word's edge is there to be got right: "A " is narrower than "A".
  const TTextFont* arial = Select(u"Arial", -15);
  ASSERT_LT(ShapeLine(arial, u"A ", false, true).Runs[0].Advances[0], ShapeLine(arial, u"A", false, true).Width);
  for (const char16_t* face : {u"Tahoma", u"B Yekan", u"B Nazanin", u"Arial", u"Times New Roman", u"Courier New"})
    for (Integer weight : {FW_NORMAL, FW_BOLD})
      for (const String& text : texts)
        for (bool rtl : {false, true}) {
          SCOPED_TRACE(ToUtf8(face) + " " + std::to_string(weight) + " " + ToUtf8(text) + (rtl ? " rtl" : ""));
          const TTextFont* font = Select(face, -15, weight);
          ExpectSameLine(ShapeLine(font, text, rtl), ShapeLine(font, text, rtl, true));
          // Again, now from the cached words.
          ExpectSameLine(ShapeLine(font, text, rtl), ShapeLine(font, text, rtl, true));
          if (HasFailure()) return;
        }
  EXPECT_GT(ShapeCacheStats().WordHits, 0u);
}

// Words are kept in font units by face: a line laid out at one size (a memo measured on screen)
// leaves the words that the same line needs at any other size (the PDF's 1000-pixel em, another
// zoom), and the line made from them equals the line shaped afresh at that size.
TEST(ShapeCache, WordsShapedAtOneSizeServeEverySize) {
  TCacheScope scope(size_t(8) << 20);
  const String texts[] = {
      u"فاکتور فروش کالا و خدمات به مبلغ ۱۲۵٬۰۰۰ ریال",
      u"Total: 1,250. AVAWAY office Ty",  // kerned against the space (Arial)
      u"Invoice فاکتور 12 ۱۲ Invoice",
  };
  // Faces whose spaces separate words (those whose lookups reach over a space shape whole runs).
  for (const char16_t* face : {u"Tahoma", u"B Yekan", u"Arial"})
    for (const String& text : texts)
      for (bool rtl : {false, true}) {
        SCOPED_TRACE(ToUtf8(face) + " " + ToUtf8(text) + (rtl ? " rtl" : ""));
        ClearShapeCache();
        ShapeLine(Select(face, -13), text, rtl);
        const uint64_t shaped = ShapeCacheStats().WordMisses;
        EXPECT_GT(shaped, 0u);
        for (Integer px : {-1000, -20, -13}) {
          const TTextFont* font = Select(face, px);
          const TShapedLine fromWords = ShapeLine(font, text, rtl);
          EXPECT_EQ(ShapeCacheStats().WordMisses, shaped) << px;
          ExpectSameLine(fromWords, ShapeLine(font, text, rtl, true));
        }
        if (HasFailure()) return;
      }
}

TEST(ShapeCache, EachThreadHasItsOwn) {
  TCacheScope scope(size_t(8) << 20);
  const TTextFont* font = Select(u"Tahoma", -16);
  const auto here = CachedShapedLine(font, Mixed, true);
  TShapeCacheStats there;
  std::shared_ptr<const TShapedLine> line;
  std::thread t([&] {
    line = CachedShapedLine(font, Mixed, true);
    there = ShapeCacheStats();
  });
  t.join();
  EXPECT_EQ(there.Entries, 1u);
  EXPECT_EQ(there.Misses, 1u);
  EXPECT_NE(line, here);
  ExpectSameLine(*line, *here);
  EXPECT_EQ(ShapeCacheStats().Entries, 1u);
}

// A line drawn in a right-to-left paragraph right after it was measured left to right is copied
// from the measured line where the two come out alike; the copy must be what shaping the line
// afresh for the right-to-left paragraph gives, levels included, and the lines that are not
// alike must be shaped anew.
TEST(ShapeCache, RightToLeftLineFromTheMeasuredOneEqualsShapingAfresh) {
  TCacheScope scope(size_t(8) << 20);
  const char16_t* const pieces[] = {
      u"فاکتور", u"ریال", u"کالا", u"می\u200Cشود", u"سلامَ", u"Invoice", u"AVAWAY", u"Ty", u"12", u"۱۲۳",
      u"١٢٣", u" ", u" ", u"  ", u",", u".", u":", u"/", u"-", u"(", u")", u"«", u"»", u"%", u"\u200F", u"\u200E",
      u"\t", u"\u202B", u"\u202C", u"\U0001D400", u"+", u"#", u"'"};
  std::vector<String> texts = {
      u"فاکتور فروش کالا و خدمات", u"12,500", u"۱۲۵٬۰۰۰", u"1403/09/24", u"12:30", u"Total 1,250", u"Invoice 12",
      u"ریال ۱۲", u"(فاکتور)", u"فاکتور:", u" فاکتور", u"Invoice فاکتور", u"فاکتور Invoice", u"12 فاکتور",
      u"abc (def) ghi", u"a.b", u"1.", u".5", u"5", u"x"};
  std::mt19937 random(20261215);
  for (int i = 0; i < 600; ++i) {
    String text;
    const int n = 1 + int(random() % 6);
    for (int k = 0; k < n; ++k) text += pieces[random() % std::size(pieces)];
    texts.push_back(text);
  }
  size_t copied = 0;
  for (const char16_t* face : {u"Tahoma", u"B Nazanin", u"Arial"})
    for (const String& text : texts) {
      SCOPED_TRACE(ToUtf8(face) + " [" + ToUtf8(text) + "]");
      ClearShapeCache();
      const TTextFont* font = Select(face, -15);
      const auto measured = CachedShapedLine(font, text, false);
      const bool alike = ShapedAlikeInRtlParagraph(*measured, text);
      const TShapeCacheStats before = ShapeCacheStats();
      const auto drawn = CachedShapedLine(font, text, true);
      const TShapeCacheStats after = ShapeCacheStats();
      ExpectSameLine(*drawn, ShapeLine(font, text, true, true));
      // Copied lines shape nothing: no word is looked for.
      const uint64_t words = after.WordHits + after.WordMisses - before.WordHits - before.WordMisses;
      if (alike) {
        EXPECT_EQ(words, 0u);
        ++copied;
      }
      if (HasFailure()) return;
    }
  // The common lines of an invoice are among those copied.
  EXPECT_GT(copied, 3 * 10u);
  for (const char16_t* text : {u"فاکتور فروش کالا و خدمات", u"12,500", u"۱۲۵,۰۰۰", u"Total 1,250"}) {
    const TTextFont* font = Select(u"Tahoma", -15);
    EXPECT_TRUE(ShapedAlikeInRtlParagraph(*CachedShapedLine(font, text, false), text)) << ToUtf8(text);
  }
  for (const char16_t* text : {u"فاکتور:", u" فاکتور", u"Invoice فاکتور", u"a\tb", u"\u202Bab\u202C"}) {
    const TTextFont* font = Select(u"Tahoma", -15);
    EXPECT_FALSE(ShapedAlikeInRtlParagraph(*CachedShapedLine(font, text, false), text)) << ToUtf8(text);
  }
}

}  // namespace

// A shared line is the line shaping gives, and stays whole while held though the cache drops it
// and shapes other lines into the slots it left.
TEST(ShapeCache, SharedLineOutlivesTheCacheEntry) {
  TCacheScope scope(size_t(8) << 20);
  const TTextFont* font = Select(u"Tahoma", -16);
  const std::shared_ptr<const TShapedLine> shared = SharedShapedText(font, Mixed, true);
  const TShapedLine copy = ShapeText(font, Mixed, true);
  ExpectSameLine(*shared, copy);
  ClearShapeCache();
  for (int i = 0; i < 200; ++i) ShapeText(font, Mixed + String(size_t(i % 7 + 1), u'x') + IntToStr(i), i % 2 == 0);
  ExpectSameLine(*shared, copy);
}
