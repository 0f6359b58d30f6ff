// Uniscribe-like script API over the text engine: itemize a line into runs of one bidi level
// and script, order the runs visually, shape and place each run. Same analysis and shaper as
// ShapeText, so levels, order and glyph ids agree with what the devices draw.
//
// Differences from the original API worth knowing:
// - ScriptShape shapes with the cache's font alone (no fallback face: the glyph ids must be the
//   font's). Characters the font lacks give its missing glyph and the call returns
//   USP_E_SCRIPT_NOT_IN_FONT after filling every output, so a caller may keep the glyphs or
//   shape the run with another font.
// - ScriptShape never writes more than cMaxGlyphs glyphs: when the run needs more it returns
//   E_OUTOFMEMORY and writes nothing; the caller grows its buffers and calls again.
// - ScriptPlace takes the positions (kerning, mark offsets) of the last ScriptShape on the same
//   cache when given the same glyphs, else the glyphs' own advances. Every advance is the
//   glyph's 26.6 advance rounded on its own, so it equals Px26ToPx of ShapeText's advance.
#pragma once

#include "platform/rtl/PlatformTypes.h"
#include "platform/text/TextEngine.h"

// The device context is the graphics layer's object; the text engine only needs the font
// selected into it, through the resolver the graphics layer registers.
using TDcFontResolver = const TTextFont* (*)(HDC Dc);
void SetScriptDcFontResolver(TDcFontResolver Resolver);

constexpr HRESULT USP_E_SCRIPT_NOT_IN_FONT = static_cast<HRESULT>(0x80040200u);

constexpr Word SCRIPT_UNDEFINED = 0;

// Justification classes of SCRIPT_VISATTR.uJustification.
constexpr Word SCRIPT_JUSTIFY_NONE = 0;
constexpr Word SCRIPT_JUSTIFY_CHARACTER = 2;
constexpr Word SCRIPT_JUSTIFY_BLANK = 4;

// Opaque per-font shaping cache; null until the first call, freed by ScriptFreeCache.
using SCRIPT_CACHE = void*;

struct SCRIPT_CONTROL {
  Cardinal uDefaultLanguage : 16;
  Cardinal fContextDigits : 1;
  Cardinal fInvertPreBoundDir : 1;
  Cardinal fInvertPostBoundDir : 1;
  Cardinal fLinkStringBefore : 1;
  Cardinal fLinkStringAfter : 1;
  Cardinal fNeutralOverride : 1;
  Cardinal fNumericOverride : 1;
  Cardinal fLegacyBidiClass : 1;
  Cardinal fMergeNeutralItems : 1;
  Cardinal fReserved : 7;
};

// The low five bits are the bidi level.
struct SCRIPT_STATE {
  Word uBidiLevel : 5;
  Word fOverrideDirection : 1;
  Word fInhibitSymSwap : 1;
  Word fCharShape : 1;
  Word fDigitSubstitute : 1;
  Word fInhibitLigate : 1;
  Word fDisplayZWG : 1;
  Word fArabicNumContext : 1;
  Word fGcpClusters : 1;
  Word fReserved : 1;
  Word fEngineReserved : 2;
};

struct SCRIPT_ANALYSIS {
  Word eScript : 10;  // script of the run (our own numbering; SCRIPT_UNDEFINED = none)
  Word fRTL : 1;
  Word fLayoutRTL : 1;
  Word fLinkBefore : 1;
  Word fLinkAfter : 1;
  Word fLogicalOrder : 1;
  Word fNoGlyphIndex : 1;
  SCRIPT_STATE s;
};

struct SCRIPT_ITEM {
  Integer iCharPos;
  SCRIPT_ANALYSIS a;
};

struct SCRIPT_VISATTR {
  Word uJustification : 4;
  Word fClusterStart : 1;
  Word fDiacritic : 1;
  Word fZeroWidth : 1;
  Word fReserved : 1;
  Word fShapeReserved : 8;
};

struct GOFFSET {
  LongInt du;
  LongInt dv;
};

// Splits a line into items of one bidi level and script. psState's uBidiLevel gives the
// paragraph level (odd: right to left). Writes *pcItems items and one more entry whose
// iCharPos is cInChars; needs cMaxItems >= items + 1, else E_OUTOFMEMORY.
HRESULT ScriptItemize(const Char* pwcInChars, Integer cInChars, Integer cMaxItems, const SCRIPT_CONTROL* psControl,
                      const SCRIPT_STATE* psState, SCRIPT_ITEM* pItems, Integer* pcItems);
// Visual order of runs from their levels: piVisualToLogical[v] is the run shown v-th from the
// left; piLogicalToVisual the inverse (either may be null).
HRESULT ScriptLayout(Integer cRuns, const Byte* pbLevel, Integer* piVisualToLogical, Integer* piLogicalToVisual);
// Glyphs of one item in visual order, with the cluster map (per character: index of the first
// glyph of its cluster in reading order) and visual attributes.
HRESULT ScriptShape(HDC hdc, SCRIPT_CACHE* psc, const Char* pwcChars, Integer cChars, Integer cMaxGlyphs,
                    SCRIPT_ANALYSIS* psa, Word* pwOutGlyphs, Word* pwLogClust, SCRIPT_VISATTR* psva,
                    Integer* pcGlyphs);
// Advances (device pixels of the font), offsets and the run's ABC width. pGoffset and pABC may
// be null.
HRESULT ScriptPlace(HDC hdc, SCRIPT_CACHE* psc, const Word* pwGlyphs, Integer cGlyphs, const SCRIPT_VISATTR* psva,
                    SCRIPT_ANALYSIS* psa, Integer* piAdvance, GOFFSET* pGoffset, ABC* pABC);
HRESULT ScriptFreeCache(SCRIPT_CACHE* psc);
// Gives the cache a font without a DC, so ScriptShape and ScriptPlace can be called with a null
// DC for a face no DC has selected (a fallback face picked for characters a font lacks).
HRESULT ScriptCacheSetFont(SCRIPT_CACHE* psc, const TTextFont* Font);
