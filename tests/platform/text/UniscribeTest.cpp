// The script API: itemizing, run order, shaping and placing agree with the engine's own shaping.
#include <gtest/gtest.h>

#include <map>

#include "platform/text/Uniscribe.h"
#include "tests/support/TestSupport.h"

namespace {

// Device contexts of these tests: plain tokens mapped to fonts.
std::map<HDC, const TTextFont*>& DcFonts() {
  // Created on first use and shared by all tests of the process. Entries are not removed, so a
  // token stays valid after its test ends.
  static std::map<HDC, const TTextFont*> fonts;
  return fonts;
}

HDC MakeDc(const char16_t* Face, Integer Height) {
  TFontDesc d;
  d.FaceName = Face;
  d.Height = Height;
  const TTextFont* font = SelectTextFont(d);
  // Derives the token from the map size, giving 0x1000, 0x1010 and so on. This stays unique
  // because the map does not shrink. The value is a key and points to no object.
  HDC dc = reinterpret_cast<HDC>(static_cast<uintptr_t>(0x1000 + 16 * DcFonts().size()));
  DcFonts()[dc] = font;
  // The script functions reach the fonts through this callback. Every MakeDc call installs it
  // again, which is harmless as it reads the one shared map.
  SetScriptDcFontResolver([](HDC Dc) -> const TTextFont* {
    auto it = DcFonts().find(Dc);
    // An unknown token resolves to null, which ErrorsAndTheCache relies on to provoke
    // E_INVALIDARG.
    return it == DcFonts().end() ? nullptr : it->second;
  });
  return dc;
}

struct TLineGlyphs {
  // Glyphs of the whole line from left to right, with the runs joined in visual order; Advances
  // runs parallel to it.
  std::vector<Word> Glyphs;
  std::vector<Integer> Advances;
};

// A whole line the way the PDF export shapes it: itemize, order the runs, shape and place each.
TLineGlyphs ShapeLine(HDC Dc, SCRIPT_CACHE* Cache, const String& Text, bool RTL) {
  const Integer n = static_cast<Integer>(Text.size());
  // ScriptItemize is told of 2 * n entries. That leaves room for the closing entry even when n is
  // 1.
  std::vector<SCRIPT_ITEM> items(static_cast<size_t>(2 * n + 1));
  SCRIPT_CONTROL control{};
  SCRIPT_STATE state{};
  // Sets the paragraph direction: base level 1 is right to left, 0 left to right.
  state.uBidiLevel = RTL ? 1 : 0;
  Integer count = 0;
  // Uses EXPECT because the fatal ASSERT macros return without a value and cannot stand in a
  // function that returns one.
  EXPECT_EQ(ScriptItemize(Text.data(), n, 2 * n, &control, &state, items.data(), &count), S_OK);
  // The closing entry holds the text length, so the length of any item is the next entry's start
  // minus its own.
  EXPECT_EQ(items[static_cast<size_t>(count)].iCharPos, n);
  std::vector<Byte> levels(static_cast<size_t>(count));
  for (Integer i = 0; i < count; ++i) levels[static_cast<size_t>(i)] = items[static_cast<size_t>(i)].a.s.uBidiLevel;
  std::vector<Integer> order(static_cast<size_t>(count));
  // Fills order with the logical item index for each visual position; the inverse map is not
  // needed and may be null.
  EXPECT_EQ(ScriptLayout(count, levels.data(), order.data(), nullptr), S_OK);

  TLineGlyphs line;
  for (Integer v = 0; v < count; ++v) {
    // Taken by reference, since ScriptShape and ScriptPlace get a pointer to the analysis inside
    // the item.
    SCRIPT_ITEM& item = items[static_cast<size_t>(order[static_cast<size_t>(v)])];
    const Integer start = item.iCharPos;
    // The following entry in logical order gives the end. The next item in visual order may lie
    // elsewhere in the text.
    const Integer len = items[static_cast<size_t>(order[static_cast<size_t>(v)]) + 1].iCharPos - start;
    // The glyph buffer is larger than the text because shaping can yield more glyphs than
    // characters; the cluster map has one entry per character.
    std::vector<Word> glyphs(static_cast<size_t>(3 * n)), clusters(static_cast<size_t>(len));
    std::vector<SCRIPT_VISATTR> attrs(glyphs.size());
    Integer used = 0;
    EXPECT_EQ(ScriptShape(Dc, Cache, Text.data() + start, len, 3 * n, &item.a, glyphs.data(), clusters.data(),
                          attrs.data(), &used),
              S_OK);
    std::vector<Integer> advances(static_cast<size_t>(used));
    std::vector<GOFFSET> offsets(static_cast<size_t>(used));
    ABC abc;
    EXPECT_EQ(ScriptPlace(Dc, Cache, glyphs.data(), used, attrs.data(), &item.a, advances.data(), offsets.data(), &abc),
              S_OK);
    // Copies the used part alone; the rest of the buffer is spare room.
    line.Glyphs.insert(line.Glyphs.end(), glyphs.begin(), glyphs.begin() + used);
    line.Advances.insert(line.Advances.end(), advances.begin(), advances.end());
  }
  return line;
}

TEST(Uniscribe, SameGlyphsAndAdvancesAsTheEngine) {
  struct TCase {
    const char16_t* Face;
    const char16_t* Text;
    bool RTL;
  };
  const TCase cases[] = {
      {u"Tahoma", u"\u0641\u0627\u06A9\u062A\u0648\u0631 \u0641\u0631\u0648\u0634 \u06F1\u06F4\u06F0\u06F3", true},
      {u"Tahoma", u"\u0645\u0628\u0644\u063A \u06A9\u0644: 1,250,000 \u0631\u06CC\u0627\u0644", true},
      {u"Tahoma", u"Invoice \u0644\u0627\u0644\u0647 No. 12", false},
      {u"B Nazanin", u"\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 (\u062A\u0633\u062A)", true},
      {u"Arial", u"AVAWAY Total: 99.5%", false},
      {u"B Yekan", u"\u0634\u0631\u06A9\u062A \u0646\u0645\u0648\u0646\u0647", true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Text));
    // A large size also makes rounding differences between the two paths small relative to the
    // glyphs.
    HDC dc = MakeDc(c.Face, -1000);  // one em = 1000 pixels, as the PDF export asks
    SCRIPT_CACHE cache = nullptr;
    const TLineGlyphs got = ShapeLine(dc, &cache, c.Text, c.RTL);
    const TShapedLine line = ShapeText(DcFonts()[dc], c.Text, c.RTL);
    TLineGlyphs want;
    for (const TGlyphRun& r : line.Runs) {
      EXPECT_EQ(r.Font, DcFonts()[dc]);  // the font covers the text: no fallback
      want.Glyphs.insert(want.Glyphs.end(), r.Glyphs.begin(), r.Glyphs.end());
      // The engine keeps advances in 26.6 units while the script API gives whole pixels, so each
      // is rounded singly before comparing.
      for (Integer a : r.Advances) want.Advances.push_back(Px26ToPx(a));
    }
    EXPECT_EQ(got.Glyphs, want.Glyphs);
    EXPECT_EQ(got.Advances, want.Advances);
    EXPECT_EQ(ScriptFreeCache(&cache), S_OK);
    EXPECT_EQ(cache, nullptr);
  }
}

TEST(Uniscribe, ItemsAndTheirLevels) {
  const String text = u"\u0633\u0644\u0627\u0645 abc";
  SCRIPT_ITEM items[10];
  SCRIPT_STATE state{};
  state.uBidiLevel = 1;
  Integer count = 0;
  ASSERT_EQ(ScriptItemize(text.data(), 8, 10, nullptr, &state, items, &count), S_OK);
  // The space at index 4 goes with the Persian word, so there are two items, starting at 0 and 5.
  ASSERT_EQ(count, 2);
  EXPECT_EQ(items[0].iCharPos, 0);
  EXPECT_EQ(items[0].a.s.uBidiLevel, 1);
  // The direction flag must agree with the level: set for odd levels, clear for even ones.
  EXPECT_EQ(items[0].a.fRTL, 1);
  EXPECT_EQ(items[1].iCharPos, 5);
  EXPECT_EQ(items[1].a.s.uBidiLevel, 2);
  EXPECT_EQ(items[1].a.fRTL, 0);
  EXPECT_NE(items[0].a.eScript, items[1].a.eScript);
  // The closing entry follows the counted items and is not included in count.
  EXPECT_EQ(items[2].iCharPos, 8);
  // Left-to-right paragraph: the Latin word is level 0.
  state.uBidiLevel = 0;
  ASSERT_EQ(ScriptItemize(text.data(), 8, 10, nullptr, &state, items, &count), S_OK);
  EXPECT_EQ(items[count - 1].a.s.uBidiLevel, 0);
  // No room for the closing entry; bad arguments.
  EXPECT_EQ(ScriptItemize(text.data(), 8, 2, nullptr, &state, items, &count), E_OUTOFMEMORY);
  EXPECT_EQ(ScriptItemize(text.data(), 0, 10, nullptr, &state, items, &count), E_INVALIDARG);
  EXPECT_EQ(ScriptItemize(nullptr, 3, 10, nullptr, &state, items, &count), E_INVALIDARG);
  // A single character fits in twice its length.
  ASSERT_EQ(ScriptItemize(u"x", 1, 2, nullptr, nullptr, items, &count), S_OK);
  EXPECT_EQ(count, 1);
}

TEST(Uniscribe, RunOrder) {
  struct TCase {
    std::vector<Byte> Levels;
    std::vector<Integer> VisualToLogical;
  };
  // Runs are reversed from the highest level down. For levels 1, 2, 2, 1, 3 the pair at level 2
  // swaps to give 0, 2, 1, 3, 4, then the whole row turns over to 4, 3, 1, 2, 0.
  const TCase cases[] = {
      {{0}, {0}},
      {{0, 0, 0}, {0, 1, 2}},
      {{1, 2, 1}, {2, 1, 0}},
      {{0, 1, 1, 0}, {0, 2, 1, 3}},
      {{1, 2, 2, 1, 3}, {4, 3, 1, 2, 0}},
      {{0, 1, 2, 1, 0}, {0, 3, 2, 1, 4}},
  };
  for (const TCase& c : cases) {
    const Integer n = static_cast<Integer>(c.Levels.size());
    std::vector<Integer> v2l(c.Levels.size()), l2v(c.Levels.size());
    ASSERT_EQ(ScriptLayout(n, c.Levels.data(), v2l.data(), l2v.data()), S_OK);
    EXPECT_EQ(v2l, c.VisualToLogical);
    // The two maps must be inverses: going from a visual position to the logical one and back
    // returns the start.
    for (Integer v = 0; v < n; ++v) EXPECT_EQ(l2v[static_cast<size_t>(v2l[static_cast<size_t>(v)])], v);
  }
  // With no runs there is nothing to read or write, so null pointers are accepted; with two runs
  // they are not.
  EXPECT_EQ(ScriptLayout(0, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(ScriptLayout(2, nullptr, nullptr, nullptr), E_INVALIDARG);
}

TEST(Uniscribe, ClusterMapAndAttributes) {
  HDC dc = MakeDc(u"Tahoma", -20);
  SCRIPT_CACHE cache = nullptr;
  SCRIPT_ANALYSIS a{};
  // The analysis is built by hand instead of by ScriptItemize, so the flag and the level must be
  // set to match.
  a.fRTL = 1;
  a.s.uBidiLevel = 1;
  Word glyphs[16], clusters[8];
  SCRIPT_VISATTR attrs[16];
  Integer count = 0;
  // Lam-alef and a beh: the ligature's two characters point at its one glyph.
  const String text = u"\u0644\u0627 \u0628";
  ASSERT_EQ(ScriptShape(dc, &cache, text.data(), 4, 16, &a, glyphs, clusters, attrs, &count), S_OK);
  // Four characters give three glyphs, because lam and alef merge into one.
  ASSERT_EQ(count, 3);
  // Visual order: beh, space, ligature.
  EXPECT_EQ(clusters[0], 2);
  EXPECT_EQ(clusters[1], 2);
  EXPECT_EQ(clusters[2], 1);
  EXPECT_EQ(clusters[3], 0);
  // The space keeps the beh from joining, so it has its isolated form, the one GlyphOf returns.
  EXPECT_EQ(glyphs[0], DcFonts()[dc]->GlyphOf(U'\u0628'));
  for (Integer k = 0; k < count; ++k) EXPECT_TRUE(attrs[k].fClusterStart);
  EXPECT_EQ(attrs[1].uJustification, SCRIPT_JUSTIFY_BLANK);
  EXPECT_EQ(attrs[0].uJustification, SCRIPT_JUSTIFY_CHARACTER);
  // A base letter and its mark form one cluster.
  const String marked = u"\u0628\u064E";
  ASSERT_EQ(ScriptShape(dc, &cache, marked.data(), 2, 16, &a, glyphs, clusters, attrs, &count), S_OK);
  ASSERT_EQ(count, 2);
  // Both characters share a cluster and so map to the same glyph index, although each has its own
  // glyph.
  EXPECT_EQ(clusters[0], clusters[1]);
  Integer starts = 0, diacritics = 0;
  for (Integer k = 0; k < count; ++k) {
    starts += attrs[k].fClusterStart;
    diacritics += attrs[k].fDiacritic;
  }
  // The attributes are flags of 0 or 1, so the sums count glyphs: one starts the cluster and the
  // other is the mark.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(diacritics, 1);
  Integer adv[2];
  ABC abc;
  ASSERT_EQ(ScriptPlace(dc, &cache, glyphs, count, attrs, &a, adv, nullptr, &abc), S_OK);
  // For a whole run, A, B and C together equal the sum of the advances, just as they do for a
  // single character.
  EXPECT_EQ(abc.abcA + static_cast<Integer>(abc.abcB) + abc.abcC, adv[0] + adv[1]);
  ScriptFreeCache(&cache);
}

TEST(Uniscribe, ErrorsAndTheCache) {
  HDC arial = MakeDc(u"Arial", -16);
  SCRIPT_CACHE cache = nullptr;
  SCRIPT_ANALYSIS a{};
  Word glyphs[8], clusters[8];
  SCRIPT_VISATTR attrs[8];
  Integer count = 0, adv[8];
  // No device context and an empty cache: nothing to shape with.
  EXPECT_EQ(ScriptShape(nullptr, &cache, u"ab", 2, 8, &a, glyphs, clusters, attrs, &count), E_PENDING);
  // MakeDc starts at 0x1000, so token 8 has no font. A context that is given but unknown is an
  // error, while a null one with an empty cache is reported as pending.
  EXPECT_EQ(ScriptShape(reinterpret_cast<HDC>(uintptr_t(8)), &cache, u"ab", 2, 8, &a, glyphs, clusters, attrs, &count),
            E_INVALIDARG);
  EXPECT_EQ(ScriptShape(arial, nullptr, u"ab", 2, 8, &a, glyphs, clusters, attrs, &count), E_INVALIDARG);
  // Too little room: nothing written, the caller may grow its buffers.
  EXPECT_EQ(ScriptShape(arial, &cache, u"abc", 3, 2, &a, glyphs, clusters, attrs, &count), E_OUTOFMEMORY);
  ASSERT_EQ(ScriptShape(arial, &cache, u"abc", 3, 8, &a, glyphs, clusters, attrs, &count), S_OK);
  EXPECT_EQ(count, 3);
  // The cache keeps the font: later calls need no device context.
  ASSERT_EQ(ScriptPlace(nullptr, &cache, glyphs, count, attrs, &a, adv, nullptr, nullptr), S_OK);
  // The run is left to right, so the first glyph belongs to 'a', and its advance must equal the
  // engine's own width.
  EXPECT_EQ(adv[0], CharWidth(DcFonts()[arial], U'a'));
  // Characters the font lacks: missing glyphs, reported after every output is filled.
  a.fRTL = 1;
  a.s.uBidiLevel = 1;
  EXPECT_EQ(ScriptShape(arial, &cache, u"\u0633\u0644", 2, 8, &a, glyphs, clusters, attrs, &count),
            USP_E_SCRIPT_NOT_IN_FONT);
  EXPECT_EQ(count, 2);
  // Glyph 0 marks a character the font lacks. The script API does not switch fonts by itself,
  // unlike ShapeText, so the caller must choose a fallback.
  EXPECT_EQ(glyphs[0], 0);
  EXPECT_EQ(ScriptFreeCache(&cache), S_OK);
  EXPECT_EQ(cache, nullptr);
  // Freeing an already empty cache succeeds, so cleanup may run twice; a null pointer to the cache
  // is refused.
  EXPECT_EQ(ScriptFreeCache(&cache), S_OK);
  EXPECT_EQ(ScriptFreeCache(nullptr), E_INVALIDARG);
}

TEST(Uniscribe, ACacheGivenAFontShapesWithoutADeviceContext) {
  // A face no device context has selected (the face the engine falls back to).
  TFontDesc d;
  d.FaceName = u"Tahoma";
  d.Height = -1000;
  const TTextFont* font = SelectTextFont(d);
  // Selects the same face and size through a device context, as the reference for the cache filled
  // directly.
  HDC dc = MakeDc(u"Tahoma", -1000);
  SCRIPT_CACHE byFont = nullptr, byDc = nullptr;
  EXPECT_EQ(ScriptCacheSetFont(nullptr, font), E_INVALIDARG);
  EXPECT_EQ(ScriptCacheSetFont(&byFont, nullptr), E_INVALIDARG);
  ASSERT_EQ(ScriptCacheSetFont(&byFont, font), S_OK);
  // Passes no device context, so the font can come from the cache alone. The text mixes Persian,
  // digits and Latin, so several runs share that cache.
  const TLineGlyphs a = ShapeLine(nullptr, &byFont, u"فاکتور 1403 Invoice", true);
  const TLineGlyphs b = ShapeLine(dc, &byDc, u"فاکتور 1403 Invoice", true);
  EXPECT_EQ(a.Glyphs, b.Glyphs);
  EXPECT_EQ(a.Advances, b.Advances);
  ScriptFreeCache(&byFont);
  ScriptFreeCache(&byDc);
}

}  // namespace
