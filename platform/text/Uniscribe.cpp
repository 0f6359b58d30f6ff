/*
 * Offers the Uniscribe calls on top of the engine's own paragraph analysis and run shaping. Text
 * is cut into items of one bidi level and script, each item is shaped into glyphs, and the glyphs
 * are then given widths and offsets. Shaping and placing share a heap object behind the caller's
 * SCRIPT_CACHE, which holds the font and the positions of the last shaped run, so placing should
 * follow shaping on the same cache. That object has no lock and lives until ScriptFreeCache.
 * Script numbers come from one table shared by all threads.
 */
#include "platform/text/Uniscribe.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/text/internal/FontFace.h"
#include "platform/text/internal/Shaper.h"

namespace {

// While this is null, calls that pass a DC fail with E_INVALIDARG; calls without one can still use
// the font in the cache.
std::atomic<TDcFontResolver> DcFontResolver{nullptr};

// eScript numbers: an index into the scripts met so far (0: undefined). Numbers are only ever
// added, so they are read without a lock; adding one takes it.
constexpr size_t MaxScripts = 1023;
std::mutex ScriptMutex;
// Slot 0 means undefined and slots 1 and 2 are preset, hence the starting count of 3. Indexes must
// fit the ten bits that ScriptItemize keeps of eScript.
std::atomic<uint32_t> ScriptTable[MaxScripts + 1] = {HB_SCRIPT_COMMON, HB_SCRIPT_LATIN, HB_SCRIPT_ARABIC};
std::atomic<size_t> ScriptCount{3};

// The search starts at 1 because 0 is the answer for a script that is not in the table.
Word FindScript(uint32_t script, size_t count) {
  for (size_t i = 1; i < count; ++i)
    if (ScriptTable[i].load(std::memory_order_relaxed) == script) return static_cast<Word>(i);
  return 0;
}

Word ScriptId(uint32_t script) {
  if (script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN) return 0;
  if (Word id = FindScript(script, ScriptCount.load(std::memory_order_acquire))) return id;
  std::lock_guard lock(ScriptMutex);
  const size_t count = ScriptCount.load(std::memory_order_relaxed);
  // Searched again under the lock, since another thread may have added the script after the first
  // search; without this it could get two numbers.
  if (Word id = FindScript(script, count)) return id;
  // A full table yields 0, and ScriptShape then works the script out from the text itself.
  if (count >= MaxScripts) return 0;
  ScriptTable[count].store(script, std::memory_order_relaxed);
  // The slot is filled before the count is released, so a reader that acquires the new count also
  // sees the script stored there.
  ScriptCount.store(count + 1, std::memory_order_release);
  return static_cast<Word>(count);
}

uint32_t ScriptOf(Word id) {
  return id < ScriptCount.load(std::memory_order_acquire) ? ScriptTable[id].load(std::memory_order_relaxed)
                                                          : static_cast<uint32_t>(HB_SCRIPT_COMMON);
}

// The four vectors describe one run and run parallel. Glyphs acts as the key to the other three:
// clearing it alone is enough to retire them, because ScriptPlace compares it with at least one
// glyph.
struct TScriptCache {
  const TTextFont* Font = nullptr;
  // Positions of the last shaped run, for ScriptPlace.
  std::vector<Word> Glyphs;
  std::vector<Integer> Advances, OffsetsX, OffsetsY;
};

// The font to work with, updating the cache: the DC's font when a DC is given, else the
// cache's. E_PENDING when there is neither.
HRESULT CacheFont(HDC hdc, SCRIPT_CACHE* psc, TScriptCache*& cache) {
  if (!psc) return E_INVALIDARG;
  cache = static_cast<TScriptCache*>(*psc);
  const TTextFont* font = nullptr;
  if (hdc) {
    TDcFontResolver resolver = DcFontResolver.load();
    font = resolver ? resolver(hdc) : nullptr;
    // A DC without a font is an error even if the cache holds one; the cached font is not used in
    // its place.
    if (!font) return E_INVALIDARG;
  } else if (!cache) {
    return E_PENDING;
  }
  if (!cache) {
    cache = new TScriptCache();
    *psc = cache;
  }
  // Fonts are immutable and live until the process ends, so comparing pointers is enough.
  // Positions shaped with the former font must not be reused.
  if (font && font != cache->Font) {
    cache->Font = font;
    cache->Glyphs.clear();
  }
  return cache->Font ? S_OK : E_PENDING;
}

bool IsSpace(Char c) { return c == u' ' || c == 0xA0 || c == u'\t' || c == 0x3000; }

}  // namespace

void SetScriptDcFontResolver(TDcFontResolver Resolver) { DcFontResolver.store(Resolver); }

HRESULT ScriptItemize(const Char* pwcInChars, Integer cInChars, Integer cMaxItems, const SCRIPT_CONTROL*,
                      const SCRIPT_STATE* psState, SCRIPT_ITEM* pItems, Integer* pcItems) {
  // At least two slots are needed: one item and the closing entry.
  if (!pwcInChars || cInChars <= 0 || cMaxItems < 2 || !pItems) return E_INVALIDARG;
  const bool rtl = psState && (psState->uBidiLevel & 1);
  TParagraph p = AnalyseParagraph(StringView(pwcInChars, static_cast<size_t>(cInChars)), rtl);
  std::vector<SCRIPT_ITEM> items;
  for (size_t i = 0; i < p.Chars.size();) {
    size_t j = i + 1;
    while (j < p.Chars.size() && p.Levels[j] == p.Levels[i] && p.Scripts[j] == p.Scripts[i]) ++j;
    SCRIPT_ITEM item{};
    // The analysis counts characters, while callers count UTF-16 units; Offsets translates between
    // them.
    item.iCharPos = p.Offsets[i];
    item.a.eScript = ScriptId(p.Scripts[i]) & 0x3FF;
    item.a.fRTL = p.Levels[i] & 1;
    item.a.fLayoutRTL = p.Levels[i] & 1;
    item.a.s.uBidiLevel = p.Levels[i] & 0x1F;
    items.push_back(item);
    i = j;
  }
  // Checked before anything is written, so the caller can retry with a larger array. Three items
  // need cMaxItems of 4.
  if (static_cast<Integer>(items.size()) + 1 > cMaxItems) return E_OUTOFMEMORY;
  std::copy(items.begin(), items.end(), pItems);
  SCRIPT_ITEM end{};
  // The closing entry stands at the end of the text, so the length of any item is the next
  // iCharPos minus its own. It is not counted in pcItems.
  end.iCharPos = cInChars;
  pItems[items.size()] = end;
  if (pcItems) *pcItems = static_cast<Integer>(items.size());
  return S_OK;
}

HRESULT ScriptLayout(Integer cRuns, const Byte* pbLevel, Integer* piVisualToLogical, Integer* piLogicalToVisual) {
  if (cRuns < 0 || (cRuns > 0 && !pbLevel)) return E_INVALIDARG;
  std::vector<Integer> order = VisualRunOrder(pbLevel, cRuns);
  for (Integer v = 0; v < cRuns; ++v) {
    if (piVisualToLogical) piVisualToLogical[v] = order[static_cast<size_t>(v)];
    // Fills the inverse permutation: a visual order of 1, 2, 0 gives logical-to-visual 2, 0, 1.
    if (piLogicalToVisual) piLogicalToVisual[order[static_cast<size_t>(v)]] = v;
  }
  return S_OK;
}

HRESULT ScriptShape(HDC hdc, SCRIPT_CACHE* psc, const Char* pwcChars, Integer cChars, Integer cMaxGlyphs,
                    SCRIPT_ANALYSIS* psa, Word* pwOutGlyphs, Word* pwLogClust, SCRIPT_VISATTR* psva,
                    Integer* pcGlyphs) {
  if (!pwcChars || cChars <= 0 || cMaxGlyphs <= 0 || !psa || !pwOutGlyphs || !pwLogClust || !psva || !pcGlyphs)
    return E_INVALIDARG;
  TScriptCache* cache = nullptr;
  if (HRESULT hr = CacheFont(hdc, psc, cache); FAILED(hr)) return hr;
  const TTextFont* font = cache->Font;
  const StringView text(pwcChars, static_cast<size_t>(cChars));
  const bool rtl = psa->fRTL != 0;
  uint32_t script = ScriptOf(psa->eScript);
  // An item without a script takes that of the first character in a fresh analysis of its text.
  if (psa->eScript == SCRIPT_UNDEFINED) script = AnalyseParagraph(text, rtl).Scripts.front();

  TRunGlyphs g = ShapeRun(font, text, 0, cChars, rtl, script);
  const Integer count = static_cast<Integer>(g.Glyphs.size());
  // Returns before the output arrays or the cached positions are touched, so the call can be
  // repeated with more room.
  if (count > cMaxGlyphs) return E_OUTOFMEMORY;
  if (count == 0) {
    // Nothing to point the characters at.
    std::fill(pwLogClust, pwLogClust + cChars, Word(0));
    *pcGlyphs = 0;
    cache->Glyphs.clear();
    cache->Advances.clear();
    cache->OffsetsX.clear();
    cache->OffsetsY.clear();
    return S_OK;
  }

  // Each character points at the glyph that starts its cluster in reading order: the leftmost
  // glyph of the cluster in a left-to-right run, the rightmost in a right-to-left one.
  std::vector<Integer> starts(g.Clusters);
  // Sorted, distinct cluster starts let both loops below find a cluster by binary search.
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<Integer> firstGlyph(starts.size(), -1);
  for (Integer k = 0; k < count; ++k) {
    size_t c = static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), g.Clusters[static_cast<size_t>(k)]) -
                                   starts.begin());
    // Left to right the first glyph met is kept; right to left each later one replaces it.
    // Right-to-left clusters 2, 0, 0 give glyph 2 for cluster 0 and glyph 0 for cluster 2, so
    // characters 0, 1, 2 map to 2, 2, 0.
    if (firstGlyph[c] < 0 || rtl) firstGlyph[c] = k;
  }
  for (Integer i = 0; i < cChars; ++i) {
    // Finds the last cluster starting at or before i, so characters inside a ligature share its
    // glyph.
    auto it = std::upper_bound(starts.begin(), starts.end(), i);
    size_t c = it == starts.begin() ? 0 : static_cast<size_t>(it - starts.begin() - 1);
    pwLogClust[i] = static_cast<Word>(std::max(0, firstGlyph[c]));
  }

  HRESULT result = S_OK;
  const TFontFace* face = font->Face();
  for (Integer k = 0; k < count; ++k) {
    const size_t kk = static_cast<size_t>(k);
    pwOutGlyphs[k] = g.Glyphs[kk];
    SCRIPT_VISATTR v{};
    size_t c = static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), g.Clusters[kk]) - starts.begin());
    v.fClusterStart = firstGlyph[c] == k;
    v.fDiacritic = hb_ot_layout_get_glyph_class(face->HbFace, g.Glyphs[kk]) == HB_OT_LAYOUT_GLYPH_CLASS_MARK;
    v.fZeroWidth = g.Advances[kk] == 0;
    if (v.fClusterStart)
      v.uJustification = IsSpace(pwcChars[g.Clusters[kk]]) ? SCRIPT_JUSTIFY_BLANK : SCRIPT_JUSTIFY_CHARACTER;
    psva[k] = v;
    // A missing glyph changes only the return code. The arrays and the cache are still filled, and
    // the caller may try another font.
    if (g.Glyphs[kk] == 0) result = USP_E_SCRIPT_NOT_IN_FONT;
  }
  *pcGlyphs = count;
  cache->Glyphs = g.Glyphs;
  cache->Advances = std::move(g.Advances);
  cache->OffsetsX = std::move(g.OffsetsX);
  cache->OffsetsY = std::move(g.OffsetsY);
  return result;
}

HRESULT ScriptPlace(HDC hdc, SCRIPT_CACHE* psc, const Word* pwGlyphs, Integer cGlyphs, const SCRIPT_VISATTR*,
                    SCRIPT_ANALYSIS* psa, Integer* piAdvance, GOFFSET* pGoffset, ABC* pABC) {
  if (!pwGlyphs || cGlyphs <= 0 || !psa || !piAdvance) return E_INVALIDARG;
  TScriptCache* cache = nullptr;
  if (HRESULT hr = CacheFont(hdc, psc, cache); FAILED(hr)) return hr;
  const TTextFont* font = cache->Font;
  const TFontFace* face = font->Face();
  const size_t n = static_cast<size_t>(cGlyphs);

  std::vector<Integer> adv(n), offX(n, 0), offY(n, 0);
  // When the glyphs are those shaped last, their kerned advances and mark offsets are reused.
  // Other glyphs get nominal advances and zero offsets.
  const bool sameRun = cache->Glyphs.size() == n && std::equal(cache->Glyphs.begin(), cache->Glyphs.end(), pwGlyphs);
  for (size_t k = 0; k < n; ++k) {
    if (sameRun) {
      adv[k] = cache->Advances[k];
      offX[k] = cache->OffsetsX[k];
      offY[k] = cache->OffsetsY[k];
    } else {
      adv[k] = GlyphAdvance26(font, pwGlyphs[k]);
    }
  }
  // Each glyph's own advance rounded to whole pixels: a glyph measures the same wherever it
  // stands, which a caller that records one width per glyph relies on.
  Integer sum = 0;
  for (size_t k = 0; k < n; ++k) {
    piAdvance[k] = Px26ToPx(adv[k]);
    sum += piAdvance[k];
    if (pGoffset) pGoffset[k] = {Px26ToPx(offX[k]), Px26ToPx(offY[k])};
  }
  if (pABC) {
    const double s = font->PixelSize() / face->UnitsPerEm;
    hb_glyph_extents_t first{}, last{};
    hb_font_get_glyph_extents(face->HbFont, pwGlyphs[0], &first);
    hb_font_get_glyph_extents(face->HbFont, pwGlyphs[n - 1], &last);
    const Integer total = sum;
    ABC abc;
    abc.abcA = static_cast<Integer>(std::lround(first.x_bearing * s));
    abc.abcC = piAdvance[n - 1] - static_cast<Integer>(std::lround((last.x_bearing + last.width) * s));
    // B is what A and C leave of the summed rounded advances, but not below zero. Advances 8 and 9
    // with A = 1 and C = 2 give B = 14.
    abc.abcB = static_cast<Cardinal>(std::max(0, total - abc.abcA - abc.abcC));
    *pABC = abc;
  }
  return S_OK;
}

HRESULT ScriptFreeCache(SCRIPT_CACHE* psc) {
  if (!psc) return E_INVALIDARG;
  // Deleting a null cache does nothing, so one that was never filled can be freed too. Resetting
  // the pointer allows a second call or a fresh start.
  delete static_cast<TScriptCache*>(*psc);
  *psc = nullptr;
  return S_OK;
}

// Supplies a font without a DC, so that shaping and placing with a null hdc work instead of
// returning E_PENDING. Setting the same font again keeps the last run's positions.
HRESULT ScriptCacheSetFont(SCRIPT_CACHE* psc, const TTextFont* Font) {
  if (!psc || !Font) return E_INVALIDARG;
  auto* cache = static_cast<TScriptCache*>(*psc);
  if (!cache) {
    cache = new TScriptCache();
    *psc = cache;
  }
  if (cache->Font != Font) {
    cache->Font = Font;
    cache->Glyphs.clear();
  }
  return S_OK;
}
