#include "platform/text/internal/Shaper.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/text/internal/FontConfig.h"
#include "platform/text/internal/FontFace.h"

namespace {

bool IsNeutralScript(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

bool IsMark(char32_t c) {
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

// Characters that belong with their neighbour rather than choosing a face of their own.
bool StaysInRunFont(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return true;
  if (c == 0x200C || c == 0x200D || (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
      (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F) ||
      (c >= 0xE0100 && c <= 0xE01EF))
    return true;
  return IsMark(c);
}

Integer SumDx(std::span<const Integer> dx, Integer from, Integer to) {
  Int64 s = 0;
  for (Integer i = from; i < to; ++i) s += dx[static_cast<size_t>(i)];
  s *= 64;
  return static_cast<Integer>(std::clamp<Int64>(s, INT32_MIN / 2, INT32_MAX / 2));
}

// Splits a cluster's width over its characters; the first ones take the remainder.
void SplitWidth(std::vector<Integer>& widths, Integer from, Integer to, Integer width) {
  Integer n = to - from;
  if (n <= 0) return;
  Integer q = width / n, r = width - q * n;
  for (Integer i = from; i < to; ++i) {
    Integer extra = r > 0 ? 1 : (r < 0 ? -1 : 0);
    widths[static_cast<size_t>(i)] = q + extra;
    r -= extra;
  }
}

// Places the glyphs of a shaped run from the pen position on, each cluster taking its natural
// advance or, with Dx, the sum of its characters' advances; fills the line's character widths.
void LayoutRun(TGlyphRun& out, std::span<const Integer> Dx, TShapedLine& line, Integer& pen) {
  const Integer end = out.Start + out.Length;
  const bool rtl = out.RightToLeft();
  out.X = pen;
  out.Positions.resize(out.Glyphs.size());

  // Character range of each cluster: from its value to the next cluster value of the run.
  std::vector<Integer> starts(out.Clusters);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  auto clusterEnd = [&](Integer v) {
    auto it = std::upper_bound(starts.begin(), starts.end(), v);
    return it == starts.end() ? end : *it;
  };
  std::map<Integer, Integer> clusterWidth;
  for (size_t i = 0; i < out.Glyphs.size();) {
    size_t j = i;
    Integer natural = 0;
    while (j < out.Glyphs.size() && out.Clusters[j] == out.Clusters[i]) natural += out.Advances[j++];
    const Integer v = out.Clusters[i];
    const Integer width = Dx.empty() ? natural : SumDx(Dx, v, clusterEnd(v));
    Integer x = pen + (rtl && !Dx.empty() ? width - natural : 0);
    for (size_t k = i; k < j; ++k) {
      out.Positions[k] = {static_cast<float>((x + out.OffsetsX[k]) / 64.0),
                          static_cast<float>(-out.OffsetsY[k] / 64.0)};
      x += out.Advances[k];
    }
    clusterWidth[v] += width;
    pen += width;
    i = j;
  }
  for (auto [v, width] : clusterWidth) {
    SplitWidth(line.CharWidths, v, clusterEnd(v), width);
    line.ClusterStarts[static_cast<size_t>(v)] = true;
  }
  out.Width = pen - out.X;
}

}  // namespace

TParagraph AnalyseParagraph(StringView Text, bool RightToLeft) {
  TParagraph p;
  const Integer n16 = static_cast<Integer>(Text.size());
  for (Integer i = 0; i < n16;) {
    char32_t c = Text[static_cast<size_t>(i)];
    Integer len = 1;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n16 && Text[static_cast<size_t>(i) + 1] >= 0xDC00 &&
        Text[static_cast<size_t>(i) + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (Text[static_cast<size_t>(i) + 1] - 0xDC00);
      len = 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    p.Chars.push_back(c);
    p.Offsets.push_back(i);
    i += len;
  }
  p.Offsets.push_back(n16);
  const auto n = static_cast<FriBidiStrIndex>(p.Chars.size());
  const Byte base = RightToLeft ? 1 : 0;
  p.Levels.assign(p.Chars.size(), base);
  if (n > 0) {
    std::vector<FriBidiCharType> types(p.Chars.size());
    std::vector<FriBidiBracketType> brackets(p.Chars.size());
    std::vector<FriBidiLevel> levels(p.Chars.size());
    const auto* chars = reinterpret_cast<const FriBidiChar*>(p.Chars.data());
    fribidi_get_bidi_types(chars, n, types.data());
    fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
    FriBidiParType dir = RightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &dir, levels.data()) != 0)
      for (size_t i = 0; i < levels.size(); ++i) p.Levels[i] = static_cast<Byte>(levels[i]);
  }

  // Common and inherited characters take the script of what precedes them, leading ones the
  // script of what follows.
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  p.Scripts.resize(p.Chars.size());
  hb_script_t last = HB_SCRIPT_COMMON;
  size_t firstReal = p.Chars.size();
  for (size_t i = 0; i < p.Chars.size(); ++i) {
    hb_script_t s = hb_unicode_script(uf, p.Chars[i]);
    if (IsNeutralScript(s)) {
      s = last;
    } else if (firstReal == p.Chars.size()) {
      firstReal = i;
    }
    last = s;
    p.Scripts[i] = s;
  }
  if (firstReal < p.Chars.size())
    for (size_t i = 0; i < firstReal; ++i) p.Scripts[i] = p.Scripts[firstReal];
  return p;
}

std::vector<Integer> VisualRunOrder(const Byte* Levels, Integer Count) {
  std::vector<Integer> order(static_cast<size_t>(std::max(0, Count)));
  for (Integer i = 0; i < Count; ++i) order[static_cast<size_t>(i)] = i;
  if (Count <= 0) return order;
  Byte maxLevel = 0, minOdd = 255;
  for (Integer i = 0; i < Count; ++i) {
    maxLevel = std::max(maxLevel, Levels[i]);
    if (Levels[i] & 1) minOdd = std::min(minOdd, Levels[i]);
  }
  for (int level = maxLevel; level >= minOdd && level > 0; --level) {
    for (Integer i = 0; i < Count;) {
      if (Levels[order[static_cast<size_t>(i)]] >= level) {
        Integer j = i;
        while (j < Count && Levels[order[static_cast<size_t>(j)]] >= level) ++j;
        std::reverse(order.begin() + i, order.begin() + j);
        i = j;
      } else {
        ++i;
      }
    }
  }
  return order;
}

TRunGlyphs ShapeRun(const TTextFont* Font, StringView Text, Integer Start, Integer Length, bool RightToLeft,
                    uint32_t Script) {
  TRunGlyphs r;
  if (Length <= 0) return r;
  const TFontFace* face = Font->Face();
  hb_buffer_t* buf = hb_buffer_create();
  hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(Text.data()), static_cast<int>(Text.size()),
                      static_cast<unsigned>(Start), Length);
  hb_buffer_set_direction(buf, RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buf, static_cast<hb_script_t>(Script));
  if (Script == HB_SCRIPT_ARABIC) hb_buffer_set_language(buf, hb_language_from_string("fa", 2));
  unsigned flags = HB_BUFFER_FLAG_DEFAULT;
  if (Start == 0) flags |= HB_BUFFER_FLAG_BOT;
  if (Start + Length == static_cast<Integer>(Text.size())) flags |= HB_BUFFER_FLAG_EOT;
  hb_buffer_set_flags(buf, static_cast<hb_buffer_flags_t>(flags));
  hb_shape(face->HbFont, buf, nullptr, 0);

  unsigned count = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
  const double px = Font->PixelSize();
  const Integer upem = face->UnitsPerEm;
  r.Glyphs.resize(count);
  r.Clusters.resize(count);
  r.Advances.resize(count);
  r.OffsetsX.resize(count);
  r.OffsetsY.resize(count);
  for (unsigned i = 0; i < count; ++i) {
    r.Glyphs[i] = static_cast<Word>(info[i].codepoint);
    r.Clusters[i] = static_cast<Integer>(info[i].cluster);
    r.Advances[i] = ScaleTo26(pos[i].x_advance, px, upem);
    r.OffsetsX[i] = ScaleTo26(pos[i].x_offset, px, upem);
    r.OffsetsY[i] = ScaleTo26(pos[i].y_offset, px, upem);
  }
  hb_buffer_destroy(buf);
  return r;
}

const TTextFont* FontForChar(const TTextFont* Font, char32_t Ch) {
  if (Font->HasChar(Ch)) return Font;
  // Font objects live as long as the process, so a font and a character name the answer; a
  // cache per thread needs no lock.
  struct TKeyHash {
    size_t operator()(const std::pair<const TTextFont*, char32_t>& K) const {
      return std::hash<const void*>()(K.first) * 31 + K.second;
    }
  };
  thread_local std::unordered_map<std::pair<const TTextFont*, char32_t>, const TTextFont*, TKeyHash> known;
  auto it = known.find({Font, Ch});
  if (it != known.end()) return it->second;
  const TTextMetric& tm = Font->TextMetric();
  const TTextFont* result = Font;
  if (auto choice = FallbackFace(ToUtf8(Font->FamilyName()), Ch, tm.tmWeight, tm.tmItalic != 0)) {
    const TFontFace* face = LoadFontFace(choice->FileName, choice->Index);
    result = TTextFontFactory::Get(face, Font->PixelSize(), choice->SyntheticBold, choice->SyntheticItalic,
                                   tm.tmCharSet);
  }
  known.emplace(std::pair{Font, Ch}, result);
  return result;
}

std::vector<Integer> TShapedLine::PartialExtents() const {
  std::vector<Integer> r(CharWidths.size());
  Integer sum = 0;
  for (size_t i = 0; i < CharWidths.size(); ++i) r[i] = sum += CharWidths[i];
  return r;
}

TShapedLine ShapeText(const TTextFont* Font, StringView Text, bool RTLReading, std::span<const Integer> Dx) {
  if (!Font) throw EArgumentException(u"No font to shape text with");
  if (!Dx.empty() && Dx.size() < Text.size())
    throw EArgumentException(u"Fewer character advances than characters");
  TShapedLine line;
  const Integer n16 = static_cast<Integer>(Text.size());
  line.CharWidths.assign(Text.size(), 0);
  line.ClusterStarts.assign(Text.size(), false);
  if (n16 == 0) return line;

  TParagraph p = AnalyseParagraph(Text, RTLReading);
  const size_t n = p.Chars.size();

  // Face per character: the font's own, a fallback, or the neighbour's for marks and controls.
  std::vector<const TTextFont*> fonts(n);
  std::map<char32_t, const TTextFont*> fallbackOf;
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = p.Chars[i];
    const bool stays = StaysInRunFont(c);
    if (stays && i > 0 && (fonts[i - 1]->HasChar(c) || !IsMark(c))) {
      fonts[i] = fonts[i - 1];
    } else if (Font->HasChar(c)) {
      fonts[i] = Font;
    } else if (stays) {
      fonts[i] = i > 0 ? fonts[i - 1] : Font;
    } else {
      auto it = fallbackOf.find(c);
      if (it == fallbackOf.end()) it = fallbackOf.emplace(c, FontForChar(Font, c)).first;
      fonts[i] = it->second;
    }
  }
  // Leading marks and controls take the face of what follows them.
  size_t firstOwn = 0;
  while (firstOwn < n && StaysInRunFont(p.Chars[firstOwn])) ++firstOwn;
  if (firstOwn < n)
    for (size_t i = 0; i < firstOwn; ++i)
      if (!Font->HasChar(p.Chars[i]) || fonts[firstOwn]->HasChar(p.Chars[i])) fonts[i] = fonts[firstOwn];

  struct TRun {
    size_t From, To;  // code points
    Byte Level;
    uint32_t Script;
    const TTextFont* Font;
  };
  std::vector<TRun> runs;
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && p.Levels[j] == p.Levels[i] && p.Scripts[j] == p.Scripts[i] && fonts[j] == fonts[i]) ++j;
    runs.push_back({i, j, p.Levels[i], p.Scripts[i], fonts[i]});
    i = j;
  }
  std::vector<Byte> levels(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) levels[i] = runs[i].Level;
  std::vector<Integer> order = VisualRunOrder(levels.data(), static_cast<Integer>(runs.size()));

  Integer pen = 0;
  for (Integer logical : order) {
    const TRun& run = runs[static_cast<size_t>(logical)];
    const Integer start = p.Offsets[run.From], end = p.Offsets[run.To];
    const bool rtl = (run.Level & 1) != 0;
    TRunGlyphs g = ShapeRun(run.Font, Text, start, end - start, rtl, run.Script);

    TGlyphRun out;
    out.Font = run.Font;
    out.Start = start;
    out.Length = end - start;
    out.Level = run.Level;
    out.X = pen;
    out.Glyphs = std::move(g.Glyphs);
    out.Advances = std::move(g.Advances);
    out.OffsetsX = std::move(g.OffsetsX);
    out.OffsetsY = std::move(g.OffsetsY);
    out.Clusters = std::move(g.Clusters);
    LayoutRun(out, Dx, line, pen);
    line.Runs.push_back(std::move(out));
  }
  line.Width = pen;
  return line;
}

void SetCharAdvances(TShapedLine& Line, std::span<const Integer> Dx) {
  if (Dx.size() < Line.CharWidths.size()) throw EArgumentException(u"Fewer character advances than characters");
  Integer pen = 0;
  for (TGlyphRun& run : Line.Runs) LayoutRun(run, Dx, Line, pen);
  Line.Width = pen;
}
