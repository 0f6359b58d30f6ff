#include "platform/text/internal/Shaper.h"
#include "platform/text/BidiClass.h"

#include <fribidi.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <unordered_map>

#include "platform/text/ShapeCount.h"
#include "platform/text/internal/FontConfig.h"
#include "platform/text/internal/FontFace.h"
#include "platform/text/internal/HashSlots.h"

namespace {

bool IsNeutralScript(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

bool IsMarkCategory(hb_unicode_general_category_t g) {
  return g == HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK || g == HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK ||
         g == HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
}

// Script and markness of the characters below U+0800 (Latin, Greek, Cyrillic, Hebrew, Arabic
// and their marks), read from HarfBuzz once: most lines are made of them alone, and each of
// them is asked about several times a line.
struct TLowChars {
  static constexpr char32_t Size = 0x800;
  uint32_t Script[Size];
  bool Mark[Size];
  bool Stays[Size];  // StaysInRunFont

  TLowChars() {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    for (char32_t c = 0; c < Size; ++c) {
      Script[c] = hb_unicode_script(uf, c);
      Mark[c] = c >= 0x300 && IsMarkCategory(hb_unicode_general_category(uf, c));
      Stays[c] = c < 0x20 || (c >= 0x7F && c < 0xA0) || Mark[c];
    }
  }
};

// Filled when the program loads (a few thousand look-ups), so that asking costs no check.
const TLowChars LowCharTable;

const TLowChars& LowChars() { return LowCharTable; }

bool IsMark(char32_t c) {
  if (c < 0x300) return false;  // the combining marks start at U+0300
  if (c < TLowChars::Size) return LowChars().Mark[c];
  return IsMarkCategory(hb_unicode_general_category(hb_unicode_funcs_get_default(), c));
}

// Characters that belong with their neighbour rather than choosing a face of their own.
bool StaysInRunFont(char32_t c) {
  if (c < TLowChars::Size) return LowChars().Stays[c];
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

// Lengths in 1/64 pixel are summed within half the int range, as SumDx does: a line of
// hundreds of thousands of large glyphs ends at the bound instead of overflowing.
Integer PenAdd(Integer a, Int64 b) {
  return static_cast<Integer>(std::clamp<Int64>(Int64(a) + b, INT32_MIN / 2, INT32_MAX / 2));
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
// A cluster spans the characters from its value to the next larger cluster value of the run.
void LayoutRunAnyOrder(TGlyphRun& out, std::span<const Integer> Dx, TShapedLine& line, Integer& pen) {
  const Integer end = out.Start + out.Length;
  const bool rtl = out.RightToLeft();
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
    while (j < out.Glyphs.size() && out.Clusters[j] == out.Clusters[i]) natural = PenAdd(natural, out.Advances[j++]);
    const Integer v = out.Clusters[i];
    const Integer width = Dx.empty() ? natural : SumDx(Dx, v, clusterEnd(v));
    Integer x = PenAdd(pen, rtl && !Dx.empty() ? Int64(width) - natural : 0);
    for (size_t k = i; k < j; ++k) {
      out.Positions[k] = {static_cast<float>((double(x) + out.OffsetsX[k]) / 64.0),
                          static_cast<float>(-out.OffsetsY[k] / 64.0)};
      x = PenAdd(x, out.Advances[k]);
    }
    clusterWidth[v] = PenAdd(clusterWidth[v], width);
    pen = PenAdd(pen, width);
    i = j;
  }
  for (auto [v, width] : clusterWidth) {
    SplitWidth(line.CharWidths, v, clusterEnd(v), width);
    line.ClusterStarts[static_cast<size_t>(v)] = true;
  }
}

void LayoutRun(TGlyphRun& out, std::span<const Integer> Dx, TShapedLine& line, Integer& pen) {
  const size_t n = out.Glyphs.size();
  const bool rtl = out.RightToLeft();
  out.X = pen;
  out.Positions.resize(n);
  // HarfBuzz keeps the clusters of a run in reading order (rising from the left of a left-to-right
  // run, falling in a right-to-left one): one pass then finds each cluster's end beside it.
  bool ordered = true;
  for (size_t i = 1; i < n && ordered; ++i)
    ordered = rtl ? out.Clusters[i] <= out.Clusters[i - 1] : out.Clusters[i] >= out.Clusters[i - 1];
  if (!ordered) {
    LayoutRunAnyOrder(out, Dx, line, pen);
    out.Width = pen - out.X;
    return;
  }
  const Integer end = out.Start + out.Length;
  // The arrays read through plain pointers: writes to the line's arrays cannot move them.
  const Integer* clusters = out.Clusters.data();
  const Integer* advances = out.Advances.data();
  const Integer* offsetsX = out.OffsetsX.data();
  const Integer* offsetsY = out.OffsetsY.data();
  TGlyphPosition* positions = out.Positions.data();
  Integer* charWidths = line.CharWidths.data();
  for (size_t i = 0; i < n;) {
    const Integer v = clusters[i];
    size_t j = i;
    Integer natural = 0;
    while (j < n && clusters[j] == v) natural = PenAdd(natural, advances[j++]);
    const Integer vEnd = rtl ? (i > 0 ? clusters[i - 1] : end) : (j < n ? clusters[j] : end);
    const Integer width = Dx.empty() ? natural : SumDx(Dx, v, vEnd);
    Integer x = PenAdd(pen, rtl && !Dx.empty() ? Int64(width) - natural : 0);
    for (size_t k = i; k < j; ++k) {
      positions[k] = {static_cast<float>((double(x) + offsetsX[k]) / 64.0), static_cast<float>(-offsetsY[k] / 64.0)};
      x = PenAdd(x, advances[k]);
    }
    if (vEnd - v == 1) {
      charWidths[v] = width;  // a cluster of one character, as most are
    } else {
      SplitWidth(line.CharWidths, v, vEnd, width);
    }
    line.ClusterStarts[static_cast<size_t>(v)] = true;
    pen = PenAdd(pen, width);
    i = j;
  }
  out.Width = pen - out.X;
}

// One HarfBuzz buffer per thread, cleared for each run instead of made anew.
hb_buffer_t* ThreadBuffer() {
  struct TBuffer {
    hb_buffer_t* Buffer = hb_buffer_create();
    ~TBuffer() { hb_buffer_destroy(Buffer); }
  };
  thread_local TBuffer buffer;
  hb_buffer_clear_contents(buffer.Buffer);
  return buffer.Buffer;
}

thread_local uint64_t RunsShaped = 0;

// Shapes Text[Start, Start + Length) in Font alone, the rest of Text serving as context; the
// glyphs are in the calling thread's buffer, positions in font units.
hb_buffer_t* ShapeInBuffer(const TTextFont* Font, StringView Text, Integer Start, Integer Length, bool RightToLeft,
                           uint32_t Script) {
  hb_buffer_t* buf = ThreadBuffer();
  hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(Text.data()), static_cast<int>(Text.size()),
                      static_cast<unsigned>(Start), Length);
  hb_buffer_set_direction(buf, RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_set_script(buf, static_cast<hb_script_t>(Script));
  if (Script == HB_SCRIPT_ARABIC) {
    static const hb_language_t persian = hb_language_from_string("fa", 2);  // the same for the process
    hb_buffer_set_language(buf, persian);
  }
  unsigned flags = HB_BUFFER_FLAG_DEFAULT;
  if (Start == 0) flags |= HB_BUFFER_FLAG_BOT;
  if (Start + Length == static_cast<Integer>(Text.size())) flags |= HB_BUFFER_FLAG_EOT;
  hb_buffer_set_flags(buf, static_cast<hb_buffer_flags_t>(flags));
  hb_shape(Font->Face()->HbFont, buf, nullptr, 0);
  ++RunsShaped;
  return buf;
}

// Shapes Text[Start, Start + Length) into the glyph arrays of Out (see ShapeRun).
template <class TOut>
void ShapeRunInto(TOut& Out, const TTextFont* Font, StringView Text, Integer Start, Integer Length, bool RightToLeft,
                  uint32_t Script) {
  if (Length <= 0) return;
  hb_buffer_t* buf = ShapeInBuffer(Font, Text, Start, Length, RightToLeft, Script);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
  const double px = Font->PixelSize();
  const Integer upem = Font->Face()->UnitsPerEm;
  Out.Glyphs.resize(count);
  Out.Clusters.resize(count);
  Out.Advances.resize(count);
  Out.OffsetsX.resize(count);
  Out.OffsetsY.resize(count);
  for (unsigned i = 0; i < count; ++i) {
    Out.Glyphs[i] = static_cast<Word>(info[i].codepoint);
    Out.Clusters[i] = static_cast<Integer>(info[i].cluster);
    Out.Advances[i] = ScaleTo26(pos[i].x_advance, px, upem);
    Out.OffsetsX[i] = ScaleTo26(pos[i].x_offset, px, upem);
    Out.OffsetsY[i] = ScaleTo26(pos[i].y_offset, px, upem);
  }
}

// ---- Words ---------------------------------------------------------------------------------
//
// In a face where a space ends every lookup (TFontFace::WordShaping), a run shapes as the words
// and the runs of spaces it is made of, each shaped on its own; in a face whose space is kerned
// against its neighbours, that kerning is added at each edge. Words are kept per thread by font,
// script, direction, text and whether they start or end the line, with their positions in font
// units, and most lines are made of words met before.

// A character a word may start with: one that starts a cluster of its own. Marks, joiners,
// variation selectors, skin tones and tags continue the cluster before them.
bool StartsCluster(char32_t c) {
  if (StaysInRunFont(c)) return false;
  return !(c >= 0x1F3FB && c <= 0x1F3FF) && !(c >= 0xE0020 && c <= 0xE007F);
}

// Scripts shaped with no context beyond the first joining neighbour (the default and the
// Arabic shapers of HarfBuzz).
bool ShapesWordByWord(uint32_t Script) {
  switch (static_cast<hb_script_t>(Script)) {
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_ARABIC:
    case HB_SCRIPT_CYRILLIC:
    case HB_SCRIPT_GREEK:
      return true;
    default:
      return false;
  }
}

struct TWordGlyph {
  Word Glyph;
  Integer Cluster;  // from the piece's first character (in the cache) or the line's
  hb_position_t Advance, OffsetX, OffsetY;  // font units
  Integer Advance26, OffsetX26, OffsetY26;  // the same scaled to the font's size, 26.6

  void Scale(const TTextFont* Font) {
    const double px = Font->PixelSize();
    const Integer upem = Font->Face()->UnitsPerEm;
    Advance26 = ScaleTo26(Advance, px, upem);
    OffsetX26 = ScaleTo26(OffsetX, px, upem);
    OffsetY26 = ScaleTo26(OffsetY, px, upem);
  }
};

// Words are kept by face rather than by font: positions in font units do not depend on the
// size, so a word shaped for one size (a memo laid out) serves every other (the same memo in
// the PDF, at another zoom) scaled again.
struct TWordEntry {
  uint64_t Hash = 0;
  const TFontFace* Face = nullptr;
  double PixelSize = 0;  // the size its 26.6 positions are scaled to
  uint32_t Script = 0;
  Byte Flags = 0;  // 1: right to left, 2: starts the line, 4: ends the line
  String Text;
  std::vector<TWordGlyph> Glyphs;
  size_t Bytes = 0;  // what it holds, roughly
  size_t Slot = 0;   // its place in its generation's list
};

// One thread's words, in two generations: new words join the current one; when it has filled
// half the words' share of the limit, the previous generation is dropped and the current one
// takes its place. A word met again from the previous generation moves back into the current
// one, so words in use stay while words met once (numbers, names) go.
class TWordCache {
 public:
  ~TWordCache() { Clear(); }

  static uint64_t Hash(const TTextFont* Font, uint32_t Script, Byte Flags, StringView Text) {
    return MixHash(std::hash<StringView>()(Text) ^ MixHash(reinterpret_cast<uintptr_t>(Font->Face())) ^
                   (uint64_t(Script) << 8 | Flags));
  }

  const TWordEntry* Find(uint64_t Hash, const TTextFont* Font, uint32_t Script, Byte Flags, StringView Text,
                         size_t Limit) {
    const TFontFace* face = Font->Face();
    auto same = [&](const TWordEntry& w) {
      return w.Face == face && w.Script == Script && w.Flags == Flags && w.Text == Text;
    };
    TWordEntry* e = FCurrent.Index.Find(Hash, same);
    if (!e && (e = FPrevious.Index.Find(Hash, same))) {
      FPrevious.Take(e);
      if (FCurrent.Bytes + e->Bytes > Limit / 2) Turn();
      FCurrent.Add(e);
    }
    ++(e ? FHits : FMisses);
    return e;
  }

  void Keep(uint64_t Hash, const TTextFont* Font, uint32_t Script, Byte Flags, StringView Text,
            std::span<const TWordGlyph> Glyphs, Integer From, size_t Limit) {
    const size_t bytes = sizeof(TWordEntry) + 48 + Text.size() * sizeof(Char) + Glyphs.size() * sizeof(TWordGlyph);
    if (bytes > Limit / 2) return;
    if (FCurrent.Bytes + bytes > Limit / 2) Turn();
    auto* e = new TWordEntry{Hash, Font->Face(), Font->PixelSize(), Script, Flags, String(Text),
                             {Glyphs.begin(), Glyphs.end()}, bytes, 0};
    for (TWordGlyph& g : e->Glyphs) g.Cluster -= From;
    FCurrent.Add(e);
  }

  void Clear() {
    FCurrent.Clear(false);
    FPrevious.Clear(false);
  }

  void Trim(size_t Limit) {
    if (Bytes() > Limit) Clear();
  }

  void ResetCounts() { FHits = FMisses = 0; }
  size_t Entries() const { return FCurrent.Index.Size() + FPrevious.Index.Size(); }
  size_t Bytes() const { return FCurrent.Bytes + FPrevious.Bytes; }
  uint64_t Hits() const { return FHits; }
  uint64_t Misses() const { return FMisses; }

 private:
  struct TGeneration {
    std::vector<TWordEntry*> Entries;  // null where an entry moved on
    THashSlots<TWordEntry> Index;
    size_t Bytes = 0;

    void Add(TWordEntry* e) {
      e->Slot = Entries.size();
      Entries.push_back(e);
      Index.Insert(e->Hash, e);
      Bytes += e->Bytes;
    }
    void Take(TWordEntry* e) {
      Entries[e->Slot] = nullptr;
      Index.Erase(e->Hash, e);
      Bytes -= e->Bytes;
    }
    // KeepRoom: as many words follow as before.
    void Clear(bool KeepRoom) {
      for (TWordEntry* e : Entries) delete e;
      Entries.clear();
      Index.Clear(KeepRoom);
      Bytes = 0;
    }
  };

  void Turn() {
    FPrevious.Clear(true);
    std::swap(FPrevious, FCurrent);
  }

  TGeneration FCurrent, FPrevious;
  uint64_t FHits = 0, FMisses = 0;
};

TWordCache& ThreadWords() {
  thread_local TWordCache words;
  return words;
}

// Appends the glyphs of Text[From, To) to Out in visual order, positions in font units, clusters
// into Text. Pieces whose neighbours are spaces or the ends of the line (and pieces of spaces
// alone, which nothing around changes) come from the word cache.
void AppendPiece(std::vector<TWordGlyph>& Out, const TTextFont* Font, StringView Text, Integer From, Integer To,
                 bool RTL, uint32_t Script) {
  const Integer n = static_cast<Integer>(Text.size());
  const StringView piece = Text.substr(static_cast<size_t>(From), static_cast<size_t>(To - From));
  const bool spaces = piece.find_first_not_of(u' ') == StringView::npos;
  const bool alone = spaces || ((From == 0 || Text[static_cast<size_t>(From) - 1] == u' ') &&
                                (To == n || Text[static_cast<size_t>(To)] == u' '));
  const Byte flags = static_cast<Byte>((RTL ? 1 : 0) | (From == 0 ? 2 : 0) | (To == n ? 4 : 0));
  TWordCache& cache = ThreadWords();
  uint64_t hash = 0;
  if (alone) {
    hash = TWordCache::Hash(Font, Script, flags, piece);
    if (const TWordEntry* known = cache.Find(hash, Font, Script, flags, piece, WordCacheLimit())) {
      const size_t first = Out.size();
      Out.insert(Out.end(), known->Glyphs.begin(), known->Glyphs.end());
      const bool rescale = known->PixelSize != Font->PixelSize();
      for (size_t i = first; i < Out.size(); ++i) {
        Out[i].Cluster += From;
        if (rescale) Out[i].Scale(Font);
      }
      return;
    }
  }
  hb_buffer_t* buf = ShapeInBuffer(Font, Text, From, To - From, RTL, Script);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
  const size_t first = Out.size();
  for (unsigned i = 0; i < count; ++i) {
    TWordGlyph& g = Out.emplace_back(TWordGlyph{static_cast<Word>(info[i].codepoint), static_cast<Integer>(info[i].cluster),
                                                pos[i].x_advance, pos[i].x_offset, pos[i].y_offset, 0, 0, 0});
    g.Scale(Font);
  }
  if (alone)
    cache.Keep(hash, Font, Script, flags, piece, std::span<const TWordGlyph>(Out).subspan(first), From,
               WordCacheLimit());
}

// Text shaped whole, left to right, as a line of its own (positions in font units).
std::vector<TWordGlyph> ShapeAlone(const TTextFont* Font, StringView Text, uint32_t Script) {
  hb_buffer_t* buf = ShapeInBuffer(Font, Text, 0, static_cast<Integer>(Text.size()), false, Script);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
  std::vector<TWordGlyph> g;
  for (unsigned i = 0; i < count; ++i)
    g.push_back({static_cast<Word>(info[i].codepoint), static_cast<Integer>(info[i].cluster), pos[i].x_advance,
                 pos[i].x_offset, pos[i].y_offset, 0, 0, 0});
  return g;
}

// The kerning of a character's glyph against a space beside it, as HarfBuzz gives it: shaped
// with the space and without, the difference in the glyph's position (Before: the space comes
// first and moves, else the character does).
struct TEdgeKern {
  bool Known = false;  // the pair shapes as two plain glyphs, the other one unmoved
  Word Glyph = 0;      // the character's glyph
  hb_position_t Advance = 0, OffsetX = 0, OffsetY = 0;
};

TEdgeKern EdgeKern(const TTextFont* Font, uint32_t Script, char32_t Ch, bool Before) {
  // What was learnt lately, one answer a slot.
  // Font units: the face decides, not the size.
  struct TSlot {
    const TFontFace* Face = nullptr;
    uint32_t Script = 0;
    char32_t Ch = 0;
    bool Before = false;
    TEdgeKern Kern;
  };
  constexpr size_t Slots = 1024;
  thread_local std::vector<TSlot> known(Slots);
  const TFontFace* face = Font->Face();
  TSlot& slot = known[MixHash(reinterpret_cast<uintptr_t>(face) ^ (uint64_t(Script) << 32) ^ (uint64_t(Ch) << 1) ^
                              (Before ? 1 : 0)) &
                      (Slots - 1)];
  if (slot.Face == face && slot.Script == Script && slot.Ch == Ch && slot.Before == Before) return slot.Kern;

  String ch;
  if (Ch >= 0x10000) {
    ch += static_cast<Char>(0xD800 + ((Ch - 0x10000) >> 10));
    ch += static_cast<Char>(0xDC00 + ((Ch - 0x10000) & 0x3FF));
  } else {
    ch += static_cast<Char>(Ch);
  }
  auto shape = [&](const String& s) { return ShapeAlone(Font, s, Script); };
  const std::vector<TWordGlyph> alone = shape(ch), space = shape(u" ");
  const std::vector<TWordGlyph> pair = shape(Before ? u" " + ch : ch + u" ");
  TEdgeKern k;
  if (alone.size() == 1 && space.size() == 1 && pair.size() == 2) {
    const TWordGlyph& c = pair[Before ? 1 : 0];
    const TWordGlyph& s = pair[Before ? 0 : 1];
    const TWordGlyph& moved = Before ? s : c;
    const TWordGlyph& still = Before ? c : s;
    const TWordGlyph& movedAlone = Before ? space[0] : alone[0];
    const TWordGlyph& stillAlone = Before ? alone[0] : space[0];
    k.Known = c.Glyph == alone[0].Glyph && s.Glyph == space[0].Glyph && still.Advance == stillAlone.Advance &&
              still.OffsetX == stillAlone.OffsetX && still.OffsetY == stillAlone.OffsetY;
    k.Glyph = c.Glyph;
    k.Advance = moved.Advance - movedAlone.Advance;
    k.OffsetX = moved.OffsetX - movedAlone.OffsetX;
    k.OffsetY = moved.OffsetY - movedAlone.OffsetY;
    // A ligature or mark glyph may be passed over by a lookup and kern what lies beyond it.
    const auto cls = hb_ot_layout_get_glyph_class(Font->Face()->HbFace, c.Glyph);
    k.Known = k.Known && (cls == HB_OT_LAYOUT_GLYPH_CLASS_UNCLASSIFIED || cls == HB_OT_LAYOUT_GLYPH_CLASS_BASE_GLYPH);
  }
  slot = {face, Script, Ch, Before, k};
  return k;
}

// Shapes a run piece by piece: words and runs of spaces. A run with a space followed by a
// character that continues a cluster (a mark after a space) is shaped whole: HarfBuzz orders
// such a cluster by what precedes it. So is a run whose kerning against a space cannot be
// added from the glyphs on their own. A right-to-left run shows its last piece leftmost.
void ShapeRunByWords(TGlyphRun& Out, const TTextFont* Font, StringView Text, Integer Start, Integer Length,
                     bool RTL, uint32_t Script, bool Kerned) {
  const Integer end = Start + Length;
  auto at = [&](Integer i) { return Text[static_cast<size_t>(i)]; };
  auto codePoint = [&](Integer i) {
    char32_t c = at(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < end && at(i + 1) >= 0xDC00 && at(i + 1) <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (at(i + 1) - 0xDC00);
    return c;
  };
  thread_local std::vector<Integer> cuts;
  cuts.assign(1, Start);
  for (Integer i = Start + 1; i < end; ++i) {
    if (at(i - 1) != u' ' && at(i) == u' ') {
      cuts.push_back(i);
    } else if (at(i - 1) == u' ' && at(i) != u' ') {
      if (!StartsCluster(codePoint(i))) {
        ShapeRunInto(Out, Font, Text, Start, Length, RTL, Script);
        return;
      }
      cuts.push_back(i);
    }
  }
  cuts.push_back(end);
  const size_t pieces = cuts.size() - 1;
  thread_local std::vector<TWordGlyph> glyphs;
  thread_local std::vector<size_t> firstGlyph;
  glyphs.clear();
  glyphs.reserve(static_cast<size_t>(Length));
  firstGlyph.clear();
  for (size_t k = 0; k < pieces; ++k) {
    const size_t p = RTL ? pieces - 1 - k : k;
    firstGlyph.push_back(glyphs.size());
    AppendPiece(glyphs, Font, Text, cuts[p], cuts[p + 1], RTL, Script);
  }
  firstGlyph.push_back(glyphs.size());
  if (Kerned) {
    // Left to right, piece k is followed by piece k + 1; one of them is a run of spaces. The
    // glyph before the space takes the kerning of its pair (the space moves nothing after it).
    for (size_t k = 0; k + 1 < pieces; ++k) {
      const bool spacesFirst = at(cuts[k]) == u' ';
      const Integer ch = spacesFirst ? cuts[k + 1] : cuts[k + 1] - 1;
      char32_t c = spacesFirst ? codePoint(ch) : at(ch);
      if (!spacesFirst && c >= 0xDC00 && c <= 0xDFFF && ch > cuts[k]) c = codePoint(ch - 1);
      const TEdgeKern e = EdgeKern(Font, Script, c, spacesFirst);
      const size_t last = firstGlyph[k + 1] - 1;               // the glyph before the boundary
      const size_t next = firstGlyph[k + 1];                   // the one after it
      const TWordGlyph& mine = spacesFirst ? glyphs[next] : glyphs[last];
      if (!e.Known || mine.Glyph != e.Glyph || firstGlyph[k + 1] == firstGlyph[k] ||
          firstGlyph[k + 2] == firstGlyph[k + 1]) {
        ShapeRunInto(Out, Font, Text, Start, Length, RTL, Script);
        return;
      }
      TWordGlyph& moved = glyphs[last];
      moved.Advance += e.Advance;
      moved.OffsetX += e.OffsetX;
      moved.OffsetY += e.OffsetY;
      moved.Scale(Font);
    }
  }
  const size_t n = glyphs.size();
  Out.Glyphs.resize(n);
  Out.Clusters.resize(n);
  Out.Advances.resize(n);
  Out.OffsetsX.resize(n);
  Out.OffsetsY.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const TWordGlyph& g = glyphs[i];
    Out.Glyphs[i] = g.Glyph;
    Out.Clusters[i] = g.Cluster;
    Out.Advances[i] = g.Advance26;
    Out.OffsetsX[i] = g.OffsetX26;
    Out.OffsetsY[i] = g.OffsetY26;
  }
}

}  // namespace

size_t WordCacheLimit() { return ShapeCacheLimit() / 8; }

void ClearWordCache() {
  ThreadWords().Clear();
  ThreadWords().ResetCounts();
}

void TrimWordCache(size_t Limit) { ThreadWords().Trim(Limit); }

void AddWordCacheStats(TShapeCacheStats& Stats) {
  const TWordCache& w = ThreadWords();
  Stats.WordEntries = w.Entries();
  Stats.WordBytes = w.Bytes();
  Stats.WordHits = w.Hits();
  Stats.WordMisses = w.Misses();
}

uint64_t RunsShapedInThread() { return RunsShaped; }

namespace {

// A bidi class that may leave some character off the paragraph's own level. With none of them
// every character takes the paragraph level: the strong characters all run its way and the
// neutrals between them follow; in a left-to-right paragraph European digits do too.
bool MovesOffLevel(FriBidiCharType t, bool RightToLeft) {
  switch (t) {
    case FRIBIDI_TYPE_BS:  // a paragraph separator: what follows is a paragraph of its own
    case FRIBIDI_TYPE_AN:
    case FRIBIDI_TYPE_LRE:
    case FRIBIDI_TYPE_RLE:
    case FRIBIDI_TYPE_LRO:
    case FRIBIDI_TYPE_RLO:
    case FRIBIDI_TYPE_PDF:
    case FRIBIDI_TYPE_LRI:
    case FRIBIDI_TYPE_RLI:
    case FRIBIDI_TYPE_FSI:
    case FRIBIDI_TYPE_PDI:
      return true;
    case FRIBIDI_TYPE_LTR:
    case FRIBIDI_TYPE_EN:
      return RightToLeft;
    case FRIBIDI_TYPE_RTL:
    case FRIBIDI_TYPE_AL:
      return !RightToLeft;
    default:
      return false;
  }
}

// The weak rules (W1-W7) over the types of the characters that count; Edge: the type of the
// start and end of the sequence.
void ResolveWeakTypes(std::vector<FriBidiCharType>& t, FriBidiCharType edge) {
  const size_t n = t.size();
  // W1-W3 in one pass: a mark after an Arabic letter turns right to left with it (W3 after W1).
  FriBidiCharType prev = edge, strong = edge;
  for (size_t i = 0; i < n; ++i) {
    FriBidiCharType c = t[i];
    if (c == FRIBIDI_TYPE_NSM) c = prev;
    if (c == FRIBIDI_TYPE_EN && strong == FRIBIDI_TYPE_AL) c = FRIBIDI_TYPE_AN;
    if (c == FRIBIDI_TYPE_LTR || c == FRIBIDI_TYPE_RTL || c == FRIBIDI_TYPE_AL) strong = c;
    prev = c;
    t[i] = c == FRIBIDI_TYPE_AL ? FRIBIDI_TYPE_RTL : c;
  }
  // W4: a single separator between two numbers of one kind.
  for (size_t i = 1; i + 1 < n; ++i) {
    if (t[i - 1] == FRIBIDI_TYPE_EN && t[i + 1] == FRIBIDI_TYPE_EN &&
        (t[i] == FRIBIDI_TYPE_ES || t[i] == FRIBIDI_TYPE_CS))
      t[i] = FRIBIDI_TYPE_EN;
    else if (t[i - 1] == FRIBIDI_TYPE_AN && t[i + 1] == FRIBIDI_TYPE_AN && t[i] == FRIBIDI_TYPE_CS)
      t[i] = FRIBIDI_TYPE_AN;
  }
  // W5: terminators beside a European number.
  for (size_t i = 0; i < n;) {
    if (t[i] != FRIBIDI_TYPE_ET) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && t[j] == FRIBIDI_TYPE_ET) ++j;
    if ((i > 0 && t[i - 1] == FRIBIDI_TYPE_EN) || (j < n && t[j] == FRIBIDI_TYPE_EN))
      for (size_t k = i; k < j; ++k) t[k] = FRIBIDI_TYPE_EN;
    i = j;
  }
  // W6, W7.
  strong = edge;
  for (size_t i = 0; i < n; ++i) {
    if (t[i] == FRIBIDI_TYPE_ES || t[i] == FRIBIDI_TYPE_ET || t[i] == FRIBIDI_TYPE_CS) t[i] = FRIBIDI_TYPE_ON;
    if (t[i] == FRIBIDI_TYPE_EN && strong == FRIBIDI_TYPE_LTR) t[i] = FRIBIDI_TYPE_LTR;
    else if (t[i] == FRIBIDI_TYPE_LTR || t[i] == FRIBIDI_TYPE_RTL) strong = t[i];
  }
}

// The neutral rules (N1, N2) over the types the weak rules left.
void ResolveNeutralTypes(std::vector<FriBidiCharType>& t, FriBidiCharType edge) {
  const size_t n = t.size();
  // N1, N2: neutrals between two of one direction take it (numbers count as right to left),
  // the others the paragraph's.
  auto direction = [](FriBidiCharType c) {
    return c == FRIBIDI_TYPE_LTR ? FRIBIDI_TYPE_LTR
           : (c == FRIBIDI_TYPE_RTL || c == FRIBIDI_TYPE_EN || c == FRIBIDI_TYPE_AN) ? FRIBIDI_TYPE_RTL
                                                                                      : FRIBIDI_TYPE_ON;
  };
  for (size_t i = 0; i < n;) {
    if (direction(t[i]) != FRIBIDI_TYPE_ON) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && direction(t[j]) == FRIBIDI_TYPE_ON) ++j;
    const FriBidiCharType before = i > 0 ? direction(t[i - 1]) : edge;
    const FriBidiCharType after = j < n ? direction(t[j]) : edge;
    const FriBidiCharType d = before == after ? before : edge;
    for (size_t k = i; k < j; ++k) t[k] = d;
    i = j;
  }
}

// The levels of a line without explicit embeddings, isolates, paired brackets or paragraph
// separators (after which the bidi library starts a paragraph of its own), by the
// weak, neutral and implicit rules alone (the only rules such a paragraph needs). Characters
// the rules remove (BN) take the level of the character before them. False when the paragraph
// has any of those.
bool ResolveSimpleLevels(const FriBidiCharType* Types, const FriBidiBracketType* Brackets, size_t N, bool RightToLeft,
                         Byte* Levels) {
  thread_local std::vector<FriBidiCharType> t;
  thread_local std::vector<size_t> at;  // positions of the characters that count (not BN)
  t.resize(N);
  size_t n = 0;
  for (size_t i = 0; i < N; ++i) {
    const FriBidiCharType c = Types[i];
    if (FRIBIDI_IS_EXPLICIT(c) || FRIBIDI_IS_ISOLATE(c) || c == FRIBIDI_TYPE_BS || Brackets[i] != FRIBIDI_NO_BRACKET)
      return false;
    if (c != FRIBIDI_TYPE_BN) t[n++] = c;
  }
  t.resize(n);
  const bool removed = n < N;
  if (removed) {
    at.clear();
    for (size_t i = 0; i < N; ++i)
      if (Types[i] != FRIBIDI_TYPE_BN) at.push_back(i);
  }
  const FriBidiCharType edge = RightToLeft ? FRIBIDI_TYPE_RTL : FRIBIDI_TYPE_LTR;  // sos and eos
  ResolveWeakTypes(t, edge);
  ResolveNeutralTypes(t, edge);
  // I1, I2.
  const Byte base = RightToLeft ? 1 : 0;
  for (size_t i = 0; i < n; ++i) {
    const FriBidiCharType c = t[i];
    Byte level = base;
    if (!RightToLeft) {
      if (c == FRIBIDI_TYPE_RTL) level = 1;
      else if (c == FRIBIDI_TYPE_AN || c == FRIBIDI_TYPE_EN) level = 2;
    } else if (c == FRIBIDI_TYPE_LTR || c == FRIBIDI_TYPE_AN || c == FRIBIDI_TYPE_EN) {
      level = 2;
    }
    Levels[removed ? at[i] : i] = level;
  }
  if (removed)
    for (size_t i = 0; i < N; ++i)
      if (Types[i] == FRIBIDI_TYPE_BN) Levels[i] = i > 0 ? Levels[i - 1] : base;
  // L1: separators, and the white space (and removed characters) before them or at the end.
  bool trailing = true;
  for (size_t i = N; i-- > 0;) {
    const FriBidiCharType c = Types[i];
    if (c == FRIBIDI_TYPE_SS || c == FRIBIDI_TYPE_BS) {
      Levels[i] = base;
      trailing = true;
    } else if (c == FRIBIDI_TYPE_WS || c == FRIBIDI_TYPE_BN) {
      if (trailing) Levels[i] = base;
    } else {
      trailing = false;
    }
  }
  return true;
}

// AnalyseParagraph into P, reusing its arrays.
void AnalyseInto(StringView Text, bool RightToLeft, TParagraph& p, bool ByLibrary = false) {
  const Integer n16 = static_cast<Integer>(Text.size());
  p.Chars.resize(Text.size());
  p.Offsets.resize(Text.size() + 1);
  size_t count = 0;
  for (Integer i = 0; i < n16; ++count) {
    char32_t c = Text[static_cast<size_t>(i)];
    Integer len = 1;
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i + 1 < n16 && Text[static_cast<size_t>(i) + 1] >= 0xDC00 &&
          Text[static_cast<size_t>(i) + 1] <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (Text[static_cast<size_t>(i) + 1] - 0xDC00);
        len = 2;
      } else {
        c = 0xFFFD;
      }
    }
    p.Chars[count] = c;
    p.Offsets[count] = i;
    i += len;
  }
  p.Offsets[count] = n16;
  p.Chars.resize(count);
  p.Offsets.resize(count + 1);
  const auto n = static_cast<FriBidiStrIndex>(count);
  const Byte base = RightToLeft ? 1 : 0;
  p.Levels.assign(count, base);
  // Below U+0590 no character is right to left, an Arabic number, an explicit embedding or a
  // paragraph separator other than the line ends, which a line of one paragraph does not hold.
  bool plainLeftToRight = !RightToLeft && !ByLibrary;
  for (size_t i = 0; i < count && plainLeftToRight; ++i)
    plainLeftToRight = p.Chars[i] < 0x0590 && p.Chars[i] != U'\n' && p.Chars[i] != U'\r' && p.Chars[i] != 0x1C &&
                       p.Chars[i] != 0x1D && p.Chars[i] != 0x1E && p.Chars[i] != 0x85;
  if (n > 0 && !plainLeftToRight) {
    thread_local std::vector<FriBidiCharType> types;
    thread_local std::vector<FriBidiBracketType> brackets;
    thread_local std::vector<FriBidiLevel> levels;
    types.resize(count);
    const auto* chars = reinterpret_cast<const FriBidiChar*>(p.Chars.data());
    fribidi_get_bidi_types(chars, n, types.data());
    bool uniform = !ByLibrary;
    for (size_t i = 0; i < count && uniform; ++i) uniform = !MovesOffLevel(types[i], RightToLeft);
    if (!uniform) {
      brackets.resize(count);
      fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
      levels.resize(count);
      // Each paragraph separator ends a paragraph of its own, resolved on its own in the line's
      // direction: the bidi library, given several at once, leaves neutrals after a separator
      // on the wrong level (a space between two right-to-left letters at level 0), which tears
      // the line's visual order apart.
      for (size_t from = 0; from < count;) {
        size_t to = from;
        while (to < count && types[to] != FRIBIDI_TYPE_BS) ++to;
        if (to < count) ++to;  // the separator closes its paragraph
        const size_t len = to - from;
        if (ByLibrary || !ResolveSimpleLevels(types.data() + from, brackets.data() + from, len, RightToLeft,
                                              p.Levels.data() + from)) {
          FriBidiParType dir = RightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
          if (fribidi_get_par_embedding_levels_ex(types.data() + from, brackets.data() + from,
                                                  static_cast<FriBidiStrIndex>(len), &dir, levels.data() + from) != 0)
            for (size_t i = from; i < to; ++i) p.Levels[i] = static_cast<Byte>(levels[i]);
        }
        from = to;
      }
    }
  }

  // Common and inherited characters take the script of what precedes them, leading ones the
  // script of what follows.
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  const TLowChars& low = LowChars();
  p.Scripts.resize(count);
  hb_script_t last = HB_SCRIPT_COMMON;
  size_t firstReal = count;
  for (size_t i = 0; i < count; ++i) {
    const char32_t c = p.Chars[i];
    hb_script_t s = c < TLowChars::Size ? static_cast<hb_script_t>(low.Script[c]) : hb_unicode_script(uf, c);
    if (IsNeutralScript(s)) {
      s = last;
    } else if (firstReal == count) {
      firstReal = i;
    }
    last = s;
    p.Scripts[i] = s;
  }
  if (firstReal < count)
    for (size_t i = 0; i < firstReal; ++i) p.Scripts[i] = p.Scripts[firstReal];
}

}  // namespace

TParagraph AnalyseParagraph(StringView Text, bool RightToLeft, bool ByLibrary) {
  TParagraph p;
  AnalyseInto(Text, RightToLeft, p, ByLibrary);
  return p;
}

namespace {

// VisualRunOrder into Order, reusing its array.
void VisualRunOrderInto(std::vector<Integer>& order, const Byte* Levels, Integer Count) {
  order.resize(static_cast<size_t>(std::max(0, Count)));
  for (Integer i = 0; i < Count; ++i) order[static_cast<size_t>(i)] = i;
  if (Count <= 0) return;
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
}

}  // namespace

std::vector<Integer> VisualRunOrder(const Byte* Levels, Integer Count) {
  std::vector<Integer> order;
  VisualRunOrderInto(order, Levels, Count);
  return order;
}

TRunGlyphs ShapeRun(const TTextFont* Font, StringView Text, Integer Start, Integer Length, bool RightToLeft,
                    uint32_t Script) {
  TRunGlyphs r;
  ShapeRunInto(r, Font, Text, Start, Length, RightToLeft, Script);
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
  for (size_t i = 0; i < CharWidths.size(); ++i) r[i] = sum = PenAdd(sum, CharWidths[i]);
  return r;
}

TShapedLine ShapeLine(const TTextFont* Font, StringView Text, bool RTLReading, bool WholeRuns) {
  TShapedLine line;
  ShapeLineInto(line, Font, Text, RTLReading, WholeRuns);
  return line;
}

namespace {

// A run of a line: code points of one bidi level, one script and one face.
struct TLineRun {
  size_t From, To;
  Byte Level;
  uint32_t Script;
  const TTextFont* Font;
};

// The runs of a line in logical order (the thread's working arrays; valid until the next call),
// its analysis in P.
const std::vector<TLineRun>& SplitIntoRuns(const TTextFont* Font, StringView Text, bool RTLReading, TParagraph& p) {
  thread_local std::vector<const TTextFont*> fonts;
  thread_local std::vector<TLineRun> runs;
  // The fallbacks met in this line (a few at most).
  thread_local std::vector<std::pair<char32_t, const TTextFont*>> fallbackOf;
  AnalyseInto(Text, RTLReading, p);
  const size_t n = p.Chars.size();

  // Face per character: the font's own, a fallback, or the neighbour's for marks and controls.
  const TFontFace* face = Font->Face();
  fonts.resize(n);
  fallbackOf.clear();
  for (size_t i = 0; i < n; ++i) {
    const char32_t c = p.Chars[i];
    const bool stays = StaysInRunFont(c);
    if (stays && i > 0 && (fonts[i - 1]->Face()->HasChar(c) || !IsMark(c))) {
      fonts[i] = fonts[i - 1];
    } else if (face->HasChar(c)) {
      fonts[i] = Font;
    } else if (stays) {
      fonts[i] = i > 0 ? fonts[i - 1] : Font;
    } else {
      auto it = std::find_if(fallbackOf.begin(), fallbackOf.end(), [c](const auto& f) { return f.first == c; });
      if (it != fallbackOf.end()) {
        fonts[i] = it->second;
      } else {
        fonts[i] = FontForChar(Font, c);
        if (fallbackOf.size() < 16) fallbackOf.emplace_back(c, fonts[i]);
      }
    }
  }
  // Leading marks and controls take the face of what follows them.
  size_t firstOwn = 0;
  while (firstOwn < n && StaysInRunFont(p.Chars[firstOwn])) ++firstOwn;
  if (firstOwn < n)
    for (size_t i = 0; i < firstOwn; ++i)
      if (!face->HasChar(p.Chars[i]) || fonts[firstOwn]->Face()->HasChar(p.Chars[i])) fonts[i] = fonts[firstOwn];

  runs.clear();
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && p.Levels[j] == p.Levels[i] && p.Scripts[j] == p.Scripts[i] && fonts[j] == fonts[i]) ++j;
    runs.push_back({i, j, p.Levels[i], p.Scripts[i], fonts[i]});
    i = j;
  }
  return runs;
}

// The glyphs of one run into Out (its arrays used again), word by word where the face allows.
void ShapeLineRun(TGlyphRun& Out, const TLineRun& Run, const TParagraph& p, StringView Text, bool WholeRuns) {
  const Integer start = p.Offsets[Run.From], end = p.Offsets[Run.To];
  for (auto* a : {&Out.Advances, &Out.OffsetsX, &Out.OffsetsY, &Out.Clusters}) a->clear();
  Out.Glyphs.clear();
  Out.Font = Run.Font;
  Out.Start = start;
  Out.Length = end - start;
  Out.Level = Run.Level;
  const bool rtl = (Run.Level & 1) != 0;
  const TFontFace::TWordShaping words = WholeRuns ? TFontFace::TWordShaping::None : Run.Font->Face()->WordShaping;
  if (ShapesWordByWord(Run.Script) &&
      (words == TFontFace::TWordShaping::Free || (words == TFontFace::TWordShaping::Kerned && !rtl)))
    ShapeRunByWords(Out, Run.Font, Text, start, end - start, rtl, Run.Script, words == TFontFace::TWordShaping::Kerned);
  else
    ShapeRunInto(Out, Run.Font, Text, start, end - start, rtl, Run.Script);
}

}  // namespace

void ShapeLineInto(TShapedLine& line, const TTextFont* Font, StringView Text, bool RTLReading, bool WholeRuns) {
  if (!Font) throw EArgumentException(u"No font to shape text with");
  line.Width = 0;
  line.CharWidths.assign(Text.size(), 0);
  line.ClusterStarts.assign(Text.size(), false);
  if (Text.empty()) {
    line.Runs.clear();
    return;
  }
  thread_local TParagraph p;
  const std::vector<TLineRun>& runs = SplitIntoRuns(Font, Text, RTLReading, p);
  thread_local std::vector<Byte> levels;
  levels.resize(runs.size());
  for (size_t i = 0; i < runs.size(); ++i) levels[i] = runs[i].Level;
  thread_local std::vector<Integer> order;
  VisualRunOrderInto(order, levels.data(), static_cast<Integer>(runs.size()));

  Integer pen = 0;
  line.Runs.resize(runs.size());
  for (size_t v = 0; v < order.size(); ++v) {
    TGlyphRun& out = line.Runs[v];
    ShapeLineRun(out, runs[static_cast<size_t>(order[v])], p, Text, WholeRuns);
    LayoutRun(out, {}, line, pen);
  }
  line.Width = pen;
}

Integer ShapedWidth(const TTextFont* Font, StringView Text, bool RTLReading) {
  if (!Font) throw EArgumentException(u"No font to shape text with");
  if (Text.empty()) return 0;
  thread_local TParagraph p;
  thread_local TGlyphRun run;
  Integer width = 0;
  // Each cluster is as wide as its glyphs' advances, so the line is as wide as all of them.
  for (const TLineRun& r : SplitIntoRuns(Font, Text, RTLReading, p)) {
    ShapeLineRun(run, r, p, Text, false);
    for (Integer a : run.Advances) width = PenAdd(width, a);
  }
  return width;
}

void SetCharAdvances(TShapedLine& Line, std::span<const Integer> Dx) {
  if (Dx.size() < Line.CharWidths.size()) throw EArgumentException(u"Fewer character advances than characters");
  Integer pen = 0;
  for (TGlyphRun& run : Line.Runs) LayoutRun(run, Dx, Line, pen);
  Line.Width = pen;
}

TBidiStrength CharBidiStrength(char32_t Ch) {
  switch (fribidi_get_bidi_type(static_cast<FriBidiChar>(Ch))) {
    case FRIBIDI_TYPE_LTR: return TBidiStrength::Left;
    case FRIBIDI_TYPE_RTL:
    case FRIBIDI_TYPE_AL: return TBidiStrength::Right;
    case FRIBIDI_TYPE_EN:
    case FRIBIDI_TYPE_AN:
    case FRIBIDI_TYPE_ES:
    case FRIBIDI_TYPE_ET:
    case FRIBIDI_TYPE_CS: return TBidiStrength::Number;
    default: return TBidiStrength::Neutral;
  }
}
