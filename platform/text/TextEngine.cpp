// The public entry points of the text engine: font selection and the GDI-style measures.
#include "platform/text/TextEngine.h"

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/text/ShapedLines.h"
#include "platform/text/internal/FontConfig.h"
#include "platform/text/internal/FontFace.h"
#include "platform/text/internal/ShapeCache.h"
#include "platform/text/internal/Shaper.h"

void InitializeTextEngine() { EnsureFontConfig(); }

// Answers repeated descriptions from a process-wide map. The lock covers only the lookup and the
// insertion, so threads are not held up while another resolves and loads a face. Two threads may
// therefore miss on the same key and both do the work.
const TTextFont* SelectTextFont(const TFontDesc& Desc) {
  using TKey = std::tuple<String, Integer, Integer, bool, Byte>;
  static std::mutex mutex;
  static auto* cache = new std::map<TKey, const TTextFont*>();  // never freed
  // The key holds the height and weight as given, before they are normalised, so weights 0 and 400
  // take separate entries although both resolve as 400.
  TKey key{Desc.FaceName, Desc.Height, Desc.Weight, Desc.Italic, Desc.CharSet};
  {
    std::lock_guard lock(mutex);
    auto it = cache->find(key);
    if (it != cache->end()) return it->second;
  }
  Integer weight = Desc.Weight <= 0 ? FW_NORMAL : std::min(Desc.Weight, 1000);
  TFaceChoice choice = ResolveFace(Desc.FaceName, weight, Desc.Italic);
  const TFontFace* face = LoadFontFace(choice.FileName, choice.Index);
  double px;
  // A positive height is a cell height and is converted to an em size through the face's ascent
  // and descent. With 2048 units per em and ascent plus descent of 2560, height 20 gives 20 * 2048
  // / 2560 = 16 pixels, the same as height -16.
  if (Desc.Height < 0)
    px = -static_cast<double>(Desc.Height);
  else if (Desc.Height > 0)
    px = static_cast<double>(Desc.Height) * face->UnitsPerEm / (face->WinAscent + face->WinDescent);
  else
    px = 16;
  const TTextFont* font =
      TTextFontFactory::Get(face, px, choice.SyntheticBold, choice.SyntheticItalic, Desc.CharSet);
  std::lock_guard lock(mutex);
  // If another thread stored this key in the meantime, emplace leaves its entry in place.
  cache->emplace(key, font);
  return font;
}

const TTextFont* TextFontFromFile(const String& FileName, Integer FaceIndex, double PixelSize) {
  const TFontFace* face = LoadFontFace(ToUtf8(FileName), FaceIndex);
  return TTextFontFactory::Get(face, PixelSize, false, false, DEFAULT_CHARSET);
}

// Synthesis flags and character set are carried over, so the result differs from Font in size
// only.
const TTextFont* TextFontAtSize(const TTextFont* Font, double PixelSize) {
  if (!Font) throw EArgumentException(u"No font to resize");
  return TTextFontFactory::Get(Font->Face(), PixelSize, Font->SyntheticBold(), Font->SyntheticItalic(),
                               Font->TextMetric().tmCharSet);
}

std::shared_ptr<const TShapedLine> SharedShapedText(const TTextFont* Font, StringView Text, bool RTLReading) {
  return CachedShapedLine(Font, Text, RTLReading);
}

TTextSize TextExtent(const TTextFont* Font, StringView Text, bool RTLReading) {
  return TextExtentEx(Font, Text, -1, nullptr, nullptr, RTLReading);
}

TTextSize TextExtentEx(const TTextFont* Font, StringView Text, Integer MaxExtent, Integer* Fit,
                       std::vector<Integer>* PartialExtents, bool RTLReading) {
  const auto shaped = CachedShapedLine(Font, Text, RTLReading);
  const TShapedLine& line = *shaped;
  if (Fit || PartialExtents) {
    std::vector<Integer> partial = line.PartialExtents();
    // Running sums are rounded, not single widths, so errors do not add up and the last entry
    // equals the returned cx. Three characters of 666/64 pixel give 10, 21 and 31, where adding
    // rounded widths would give 30.
    for (Integer& v : partial) v = Px26ToPx(v);
    if (Fit) {
      Integer fit = 0;
      if (MaxExtent < 0) {
        fit = static_cast<Integer>(Text.size());
      } else {
        // Fit moves on only where the next character starts a cluster or the text ends. With
        // extents 8, 16, 24, the last two characters in one cluster and MaxExtent 20, it stays at
        // 1.
        for (size_t i = 0; i < partial.size() && partial[i] <= MaxExtent; ++i)
          if (i + 1 == partial.size() || line.ClusterStarts[i + 1]) fit = static_cast<Integer>(i + 1);
      }
      *Fit = fit;
    }
    if (PartialExtents) *PartialExtents = std::move(partial);
  }
  return {Px26ToPx(line.Width), Font->TextMetric().tmHeight};
}

namespace {
struct TCharGlyph {
  const TTextFont* Font;
  hb_codepoint_t Glyph;
};
// The glyph id is valid only in the returned font, which may be a fallback, so callers must
// measure with that font and not the one they passed in.
TCharGlyph GlyphForChar(const TTextFont* Font, char32_t Ch) {
  if (!Font) throw EArgumentException(u"No font to measure with");
  const TTextFont* f = FontForChar(Font, Ch);
  return {f, f->GlyphOf(Ch)};
}
}  // namespace

Integer GlyphAdvance26(const TTextFont* Font, Word Glyph) {
  if (!Font) throw EArgumentException(u"No font to measure with");
  hb_position_t adv = hb_font_get_glyph_h_advance(Font->Face()->HbFont, Glyph);
  return ScaleTo26(adv, Font->PixelSize(), Font->UnitsPerEm());
}

Integer CharWidth(const TTextFont* Font, char32_t Ch) {
  TCharGlyph g = GlyphForChar(Font, Ch);
  return Px26ToPx(GlyphAdvance26(g.Font, static_cast<Word>(g.Glyph)));
}

ABC CharABCWidths(const TTextFont* Font, char32_t Ch) {
  TCharGlyph g = GlyphForChar(Font, Ch);
  const double s = g.Font->PixelSize() / g.Font->UnitsPerEm();
  hb_glyph_extents_t e{};
  hb_font_get_glyph_extents(g.Font->Face()->HbFont, g.Glyph, &e);
  const Integer advance = Px26ToPx(GlyphAdvance26(g.Font, static_cast<Word>(g.Glyph)));
  ABC r;
  r.abcA = static_cast<Integer>(std::lround(e.x_bearing * s));
  // Both ink edges are rounded and B is their distance; C then takes what remains, so A + B + C
  // equals the advance. Advance 10 with ink from 1 to 8 gives 1, 7 and 2.
  const Integer right = static_cast<Integer>(std::lround((e.x_bearing + e.width) * s));
  r.abcB = static_cast<Cardinal>(std::max(0, right - r.abcA));
  r.abcC = advance - r.abcA - static_cast<Integer>(r.abcB);
  return r;
}

std::vector<bool> LineBreakOpportunities(StringView Text) {
  std::vector<bool> r(Text.size(), false);
  auto isSpace = [](Char c) { return c == u' ' || c == u'\t'; };
  for (size_t i = 1; i < Text.size(); ++i) {
    const Char prev = Text[i - 1], cur = Text[i];
    // No break comes before a space or tab, so a run of them stays with the text it follows: in "a
    // b" only index 3 is true.
    if (isSpace(cur)) continue;
    // A hyphen counts only between a character that is neither space nor hyphen and a following
    // non-hyphen: "x-y" may break before y, while " -y" and "x--y" have no break.
    if (isSpace(prev))
      r[i] = true;
    else if (prev == u'-' && cur != u'-' && i >= 2 && !isSpace(Text[i - 2]) && Text[i - 2] != u'-')
      r[i] = true;
  }
  return r;
}
