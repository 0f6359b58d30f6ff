// Bidi analysis and shaping of runs (engine internal, shared by ShapeText and the Uniscribe-like
// API so both give the same levels, order and glyphs).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/text/TextEngine.h"

struct TParagraph {
  std::vector<char32_t> Chars;   // code points (an unpaired surrogate becomes U+FFFD)
  std::vector<Integer> Offsets;  // UTF-16 index of each code point; one more entry: the length
  std::vector<Byte> Levels;      // bidi embedding level per code point (rules up to L1)
  std::vector<uint32_t> Scripts; // HarfBuzz script per code point, Common/Inherited resolved
};

// Levels and scripts of one paragraph. RightToLeft gives the paragraph level 1, else 0. Lines
// whose characters need no more than the implicit rules are resolved here, the others by the bidi
// library; ByLibrary sends every line there.
TParagraph AnalyseParagraph(StringView Text, bool RightToLeft, bool ByLibrary = false);

// Visual order of runs from their levels (rule L2): entry v is the logical index of the run
// shown v-th from the left.
std::vector<Integer> VisualRunOrder(const Byte* Levels, Integer Count);

// Glyphs of Text[Start, Start + Length) shaped in Font alone, the rest of Text serving as
// context. Visual order; positions in 26.6; Clusters are UTF-16 indices into Text.
struct TRunGlyphs {
  std::vector<Word> Glyphs;
  std::vector<Integer> Clusters;
  std::vector<Integer> Advances;
  std::vector<Integer> OffsetsX;
  std::vector<Integer> OffsetsY;
};
TRunGlyphs ShapeRun(const TTextFont* Font, StringView Text, Integer Start, Integer Length, bool RightToLeft,
                    uint32_t Script);

// The font that draws Ch for text in Font: Font itself when it has the glyph, else a fallback
// face at the same size (Font again when no installed face has it).
const TTextFont* FontForChar(const TTextFont* Font, char32_t Ch);

// One line shaped now with the glyphs' natural advances (ShapeText without caller advances,
// past the line cache). In faces where a space separates words, its words come from the calling
// thread's word cache; WholeRuns shapes every run in one piece instead.
TShapedLine ShapeLine(const TTextFont* Font, StringView Text, bool RTLReading, bool WholeRuns = false);
// The same into Line, whose arrays are used again.
void ShapeLineInto(TShapedLine& Line, const TTextFont* Font, StringView Text, bool RTLReading,
                   bool WholeRuns = false);
// The Width of the line ShapeLine gives (26.6), without laying it out or keeping it.
Integer ShapedWidth(const TTextFont* Font, StringView Text, bool RTLReading);

// The calling thread's word cache: its share of the shaping cache's limit, its clearing (counts
// too) and trimming, and its figures.
size_t WordCacheLimit();
void ClearWordCache();
void TrimWordCache(size_t Limit);
void AddWordCacheStats(TShapeCacheStats& Stats);
