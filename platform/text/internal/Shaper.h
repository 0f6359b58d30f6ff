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

// Levels and scripts of one paragraph. RightToLeft gives the paragraph level 1, else 0.
TParagraph AnalyseParagraph(StringView Text, bool RightToLeft);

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
