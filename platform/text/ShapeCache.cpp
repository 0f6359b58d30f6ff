#include "platform/text/internal/ShapeCache.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/text/BidiClass.h"
#include "platform/text/ShapedLines.h"
#include "platform/text/internal/HashSlots.h"
#include "platform/text/internal/Shaper.h"

namespace {

std::atomic<size_t> CacheLimit{size_t(8) << 20};

// The lines' share of the limit; the words have the rest.
size_t LineLimit() {
  const size_t limit = CacheLimit.load(std::memory_order_relaxed);
  return limit - limit / 8;
}

uint64_t KeyHash(const TTextFont* Font, bool RTL, StringView Text) {
  return MixHash(std::hash<StringView>()(Text) ^ MixHash(reinterpret_cast<uintptr_t>(Font)) ^ (RTL ? 1 : 0));
}

struct TEntry {
  uint64_t Hash = 0;
  const TTextFont* Font = nullptr;
  bool RTL = false;
  String Text;
  std::shared_ptr<TShapedLine> Line;
  size_t Bytes = 0;
  TEntry* Newer = nullptr;  // towards the most recently used
  TEntry* Older = nullptr;
};

// What an entry holds in memory, roughly: the text, the line and each run's arrays, plus the
// index's own share.
size_t EntryBytes(const TEntry& E) {
  const TShapedLine& l = *E.Line;
  size_t b = sizeof(TEntry) + 48 + E.Text.capacity() * sizeof(Char) + sizeof(TShapedLine) + 32 +
             l.CharWidths.capacity() * sizeof(Integer) + l.ClusterStarts.capacity() / 8 +
             l.Runs.capacity() * sizeof(TGlyphRun);
  for (const TGlyphRun& r : l.Runs)
    b += r.Glyphs.capacity() * sizeof(Word) +
         (r.Advances.capacity() + r.OffsetsX.capacity() + r.OffsetsY.capacity() + r.Clusters.capacity()) *
             sizeof(Integer) +
         r.Positions.capacity() * sizeof(TGlyphPosition);
  return b;
}

// One thread's cache. A line shaped for the first time waits in a small ring of recent lines,
// whose slots and arrays are used again and again: a line measured and then drawn is shaped
// once. A line shaped again after it left the ring (its hash is remembered a while) goes to the
// main list, which drops its least recently used lines beyond the limit: what is drawn over and
// over stays, while lines met once (a grid of numbers) never churn it. Nothing in it is shared,
// so nothing locks.
class TShapeCache {
 public:
  TShapeCache() = default;
  TShapeCache(const TShapeCache&) = delete;
  TShapeCache& operator=(const TShapeCache&) = delete;
  ~TShapeCache() { Clear(); }

  std::shared_ptr<const TShapedLine> Get(const TTextFont* Font, StringView Text, bool RTL) {
    const uint64_t hash = KeyHash(Font, RTL, Text);
    auto same = [&](const TEntry& e) { return e.Font == Font && e.RTL == RTL && e.Text == Text; };
    if (TEntry* e = FIndex.Find(hash, same)) {
      ++FHits;
      Unlink(e);
      PushNewest(e);
      return e->Line;
    }
    for (TEntry* r : FRing)
      if (r && r->Hash == hash && same(*r)) {
        ++FHits;
        return r->Line;
      }
    ++FMisses;
    const size_t limit = LineLimit();
    // Met before, not long ago: straight to the main list.
    uint64_t& seen = FSeen[hash & (SeenSize - 1)];
    const bool again = seen == hash;
    seen = hash;
    std::unique_ptr<TEntry> e;
    TEntry** slot = nullptr;
    if (again) {
      if (FOldest && FBytes + FOldest->Bytes > limit) {
        e.reset(FOldest);
        FIndex.Erase(e->Hash, e.get());
        Unlink(e.get());
        FBytes -= e->Bytes;
      }
    } else {
      slot = &FRing[FNext];
      FNext = (FNext + 1) % RingSize;
      e.reset(std::exchange(*slot, nullptr));
      if (e) FBytes -= e->Bytes;
    }
    // A line measured (left to right) before it is drawn in a right-to-left paragraph is
    // mostly the same line: copied, not shaped again. Held here, it outlives its entry even if
    // that entry makes room below.
    std::shared_ptr<const TShapedLine> alike;
    bool raised = false;
    if (RTL) {
      alike = Find(Font, Text, false);
      if (alike && !ShapedAlikeInRtlParagraph(*alike, Text, &raised)) alike.reset();
    }
    if (!e) e = std::make_unique<TEntry>();
    if (!e->Line || e->Line.use_count() != 1) e->Line = std::make_shared<TShapedLine>();
    if (alike) {
      *e->Line = *alike;
      if (raised)
        for (TGlyphRun& run : e->Line->Runs) run.Level = static_cast<Byte>(run.Level + 2);
    } else {
      ShapeLineInto(*e->Line, Font, Text, RTL);
    }
    e->Hash = hash;
    e->Font = Font;
    e->RTL = RTL;
    e->Text.assign(Text);
    e->Bytes = EntryBytes(*e);
    std::shared_ptr<const TShapedLine> line = e->Line;
    if (e->Bytes > limit) return line;  // larger than the whole cache: not kept
    Trim(limit - e->Bytes);
    FBytes += e->Bytes;
    if (slot) {
      *slot = e.release();
    } else {
      FIndex.Insert(e->Hash, e.get());
      PushNewest(e.release());
    }
    return line;
  }

  // The line kept for the key, if any, without counting or reordering anything.
  std::shared_ptr<const TShapedLine> Find(const TTextFont* Font, StringView Text, bool RTL) {
    const uint64_t hash = KeyHash(Font, RTL, Text);
    auto same = [&](const TEntry& e) { return e.Font == Font && e.RTL == RTL && e.Text == Text; };
    if (TEntry* e = FIndex.Find(hash, same)) return e->Line;
    for (TEntry* r : FRing)
      if (r && r->Hash == hash && same(*r)) return r->Line;
    return nullptr;
  }

  // Drops lines until at most Limit bytes are kept: the ring's oldest first (lines met once),
  // then the main list's least recently used.
  void Trim(size_t Limit) {
    for (size_t k = 0; k < RingSize && FBytes > Limit; ++k)
      if (TEntry*& r = FRing[(FNext + k) % RingSize]) {
        FBytes -= r->Bytes;
        delete std::exchange(r, nullptr);
      }
    while (FBytes > Limit && FOldest) {
      TEntry* e = FOldest;
      FIndex.Erase(e->Hash, e);
      Unlink(e);
      FBytes -= e->Bytes;
      delete e;
    }
  }

  void Clear() {
    Trim(0);
    FIndex.Clear();
    std::fill(FSeen.begin(), FSeen.end(), 0);
    FHits = FMisses = 0;
  }

  TShapeCacheStats Stats() const {
    TShapeCacheStats s;
    s.Entries = FIndex.Size();
    for (const TEntry* r : FRing) s.Entries += r ? 1 : 0;
    s.Bytes = FBytes;
    s.Hits = FHits;
    s.Misses = FMisses;
    return s;
  }

 private:
  static constexpr size_t RingSize = 64;
  static constexpr size_t SeenSize = 4096;  // hashes of lines met lately, one a slot

  void Unlink(TEntry* e) {
    (e->Newer ? e->Newer->Older : FNewest) = e->Older;
    (e->Older ? e->Older->Newer : FOldest) = e->Newer;
    e->Newer = e->Older = nullptr;
  }
  void PushNewest(TEntry* e) {
    e->Older = FNewest;
    e->Newer = nullptr;
    (FNewest ? FNewest->Newer : FOldest) = e;
    FNewest = e;
  }

  THashSlots<TEntry> FIndex;
  TEntry* FNewest = nullptr;
  TEntry* FOldest = nullptr;
  TEntry* FRing[RingSize] = {};
  size_t FNext = 0;
  std::vector<uint64_t> FSeen = std::vector<uint64_t>(SeenSize, 0);
  size_t FBytes = 0;
  uint64_t FHits = 0, FMisses = 0;
};

TShapeCache& ThreadCache() {
  thread_local TShapeCache cache;
  return cache;
}

bool IsEuropeanDigit(Char C) { return (C >= u'0' && C <= u'9') || (C >= 0x06F0 && C <= 0x06F9); }

// Characters whose handling depends on the paragraph's level however the rest comes out.
bool HoldsDirectionControls(StringView Text) {
  for (Char c : Text)
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == u'\t' || c == u'\n' || c == u'\r' ||
        c == 0x2029 || (c >= 0x1C && c <= 0x1E) || c == 0x85)
      return true;
  return false;
}

}  // namespace

bool ShapedAlikeInRtlParagraph(const TShapedLine& Line, StringView Text, bool* Raised) {
  if (Raised) *Raised = false;
  if (HoldsDirectionControls(Text)) return false;
  bool anyOnBase = false, allOnBase = true;
  for (const TGlyphRun& run : Line.Runs) {
    anyOnBase = anyOnBase || run.Level == 0;
    allOnBase = allOnBase && run.Level == 0;
  }
  if (!anyOnBase) return true;
  if (!allOnBase || Text.empty()) return false;
  // No right-to-left letter, Arabic number or separator of one, whatever the plane.
  for (Char c : Text)
    if ((c >= 0x0590 && c <= 0x08FF && !IsEuropeanDigit(c)) || (c >= 0xFB1D && c <= 0xFEFC) || (c >= 0xD800 && c <= 0xDFFF))
      return false;
  bool alike = CharBidiStrength(Text.front()) == TBidiStrength::Left &&
               (CharBidiStrength(Text.back()) == TBidiStrength::Left || IsEuropeanDigit(Text.back()));
  for (size_t i = 0; !alike && i < Text.size(); ++i) {
    if (IsEuropeanDigit(Text[i])) {
      alike = i + 1 == Text.size();
      continue;
    }
    const bool separator = Text[i] == u',' || Text[i] == u'.' || Text[i] == u':' || Text[i] == u'/';
    if (!separator || i == 0 || i + 1 == Text.size() || !IsEuropeanDigit(Text[i - 1]) || !IsEuropeanDigit(Text[i + 1]))
      break;
  }
  if (alike && Raised) *Raised = true;
  return alike;
}

std::shared_ptr<const TShapedLine> CachedShapedLine(const TTextFont* Font, StringView Text, bool RTLReading) {
  if (!Font) throw EArgumentException(u"No font to shape text with");
  return ThreadCache().Get(Font, Text, RTLReading);
}

TShapedLine ShapeText(const TTextFont* Font, StringView Text, bool RTLReading, std::span<const Integer> Dx) {
  if (!Font) throw EArgumentException(u"No font to shape text with");
  if (!Dx.empty() && Dx.size() < Text.size())
    throw EArgumentException(u"Fewer character advances than characters");
  TShapedLine line = *CachedShapedLine(Font, Text, RTLReading);
  // Laying the natural line out again with the caller's advances gives what shaping with them
  // gives: the same runs, every cluster's characters written anew.
  if (!Dx.empty()) SetCharAdvances(line, Dx);
  return line;
}

void SetShapeCacheLimit(size_t Bytes) {
  CacheLimit.store(Bytes, std::memory_order_relaxed);
  ThreadCache().Trim(LineLimit());
  TrimWordCache(WordCacheLimit());
}

size_t ShapeCacheLimit() { return CacheLimit.load(std::memory_order_relaxed); }

TShapeCacheStats ShapeCacheStats() {
  TShapeCacheStats s = ThreadCache().Stats();
  AddWordCacheStats(s);
  return s;
}

void ClearShapeCache() {
  ThreadCache().Clear();
  ClearWordCache();
}
