// The platform's one text engine: font selection, shaping, bidi and measuring. Every device
// (screen, printer, metafile, PDF) measures and draws text through it, so they all agree.
//
// Units. Shaping positions are kept in 1/64 pixel ("26.6"): HarfBuzz shapes at the face's units
// per em and every advance and offset is scaled as floor(v * PixelSize * 64 / UnitsPerEm).
// The GDI-style functions (TextExtent, TextExtentEx, CharWidth...) return whole device pixels,
// rounded from the 26.6 running sums (Px26ToPx).
//
// Fonts are resolved through the face substitution table (Tahoma -> Wine's Tahoma, Arial ->
// Liberation Sans, B Nazanin -> Nazli, ...; unknown faces -> Tahoma). Characters the selected
// face lacks are drawn from a fallback face per run. Bold or italic is synthesised only when
// the family has no such face: synthetic italic is an oblique shear (SyntheticItalicShear),
// synthetic bold draws the outline twice, the second copy shifted right by EmboldenOffset();
// advances are not changed by either, so joined Persian letters stay joined.
//
// Font objects are created and owned by the engine, cached, immutable and valid until the
// process ends: callers (HFONT, TFont) keep plain pointers. All functions are thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/System.h"

// Character sets (LOGFONT lfCharSet / TEXTMETRIC tmCharSet) are those of the code pages.

// Font weights (LOGFONT lfWeight).
constexpr Integer FW_DONTCARE = 0;
constexpr Integer FW_THIN = 100;
constexpr Integer FW_EXTRALIGHT = 200;
constexpr Integer FW_LIGHT = 300;
constexpr Integer FW_NORMAL = 400;
constexpr Integer FW_MEDIUM = 500;
constexpr Integer FW_SEMIBOLD = 600;
constexpr Integer FW_BOLD = 700;
constexpr Integer FW_EXTRABOLD = 800;
constexpr Integer FW_HEAVY = 900;

// tmPitchAndFamily bits.
constexpr Byte TMPF_FIXED_PITCH = 0x01;  // set when the font is NOT fixed pitch (as GDI does)
constexpr Byte TMPF_VECTOR = 0x02;
constexpr Byte TMPF_TRUETYPE = 0x04;

// Oblique shear of synthetic italic: x' = x + SyntheticItalicShear * (height above baseline).
constexpr double SyntheticItalicShear = 0.2126;  // tan 12 degrees

// What a LOGFONT says about the face to use. Rotation, underline and strike-out are the
// device's business and do not change the face or its measures.
struct TFontDesc {
  String FaceName;
  // Pixels of the device: < 0 the character (em) height, > 0 the cell height (ascent + descent),
  // 0 the default of 16 pixels em.
  Integer Height = 0;
  Integer Weight = FW_NORMAL;  // FW_DONTCARE counts as FW_NORMAL
  bool Italic = false;
  Byte CharSet = DEFAULT_CHARSET;
};

// GDI TEXTMETRIC, in device pixels.
struct TTextMetric {
  Integer tmHeight = 0;
  Integer tmAscent = 0;
  Integer tmDescent = 0;
  Integer tmInternalLeading = 0;
  Integer tmExternalLeading = 0;
  Integer tmAveCharWidth = 0;
  Integer tmMaxCharWidth = 0;
  Integer tmWeight = 0;
  Integer tmOverhang = 0;
  Integer tmDigitizedAspectX = 96;
  Integer tmDigitizedAspectY = 96;
  Char tmFirstChar = 0;
  Char tmLastChar = 0;
  Char tmDefaultChar = 0;
  Char tmBreakChar = 0;
  Byte tmItalic = 0;
  Byte tmUnderlined = 0;  // always 0 here: the device sets it from its LOGFONT
  Byte tmStruckOut = 0;   // likewise
  Byte tmPitchAndFamily = 0;
  Byte tmCharSet = 0;
};

struct TFontBox {
  Integer Left = 0, Top = 0, Right = 0, Bottom = 0;  // y up: Top = yMax, Bottom = yMin
};

// GDI OUTLINETEXTMETRIC, in device pixels (a font of 1000 px em gives 1/1000 em units).
// The name offsets of the original structure are plain strings here.
struct TOutlineTextMetric {
  TTextMetric otmTextMetrics;
  Byte otmPanoseNumber[10] = {};
  Cardinal otmfsSelection = 0;
  Cardinal otmfsType = 0;
  Integer otmsCharSlopeRise = 1;
  Integer otmsCharSlopeRun = 0;
  Integer otmItalicAngle = 0;  // tenths of a degree, negative when leaning right
  Cardinal otmEMSquare = 0;    // units per em of the font file
  Integer otmAscent = 0;       // typographic ascender
  Integer otmDescent = 0;      // typographic descender (negative)
  Cardinal otmLineGap = 0;
  Cardinal otmsCapEmHeight = 0;
  Cardinal otmsXHeight = 0;
  TFontBox otmrcFontBox;
  Integer otmMacAscent = 0;
  Integer otmMacDescent = 0;
  Cardinal otmMacLineGap = 0;
  Cardinal otmusMinimumPPEM = 0;
  Cardinal otmsStrikeoutSize = 0;
  Integer otmsStrikeoutPosition = 0;
  Integer otmsUnderscoreSize = 0;
  Integer otmsUnderscorePosition = 0;
  String otmpFamilyName;
  String otmpFaceName;   // full name
  String otmpStyleName;
  String PostScriptName;  // the name a PDF uses as /BaseFont
};

// GDI ABC widths (GetCharABCWidths, ScriptPlace).
struct ABC {
  Integer abcA = 0;
  Cardinal abcB = 0;
  Integer abcC = 0;
};

struct TFontFace;  // engine internal

// A face at a pixel size: what a selected HFONT stands for.
class TTextFont {
 public:
  TTextFont(const TTextFont&) = delete;
  TTextFont& operator=(const TTextFont&) = delete;

  // The font file and the face inside it (0 unless the file is a collection).
  const String& FileName() const { return FFileName; }
  Integer FaceIndex() const { return FFaceIndex; }
  // Em size in pixels (fractional for cell heights).
  double PixelSize() const { return FPixelSize; }
  Integer UnitsPerEm() const;
  bool SyntheticBold() const { return FSyntheticBold; }
  bool SyntheticItalic() const { return FSyntheticItalic; }
  // Horizontal shift of the second outline copy of synthetic bold, pixels (0 when not bold).
  double EmboldenOffset() const;
  const TTextMetric& TextMetric() const { return FTextMetric; }
  const TOutlineTextMetric& OutlineTextMetric() const { return FOutlineMetric; }
  const String& FamilyName() const { return FOutlineMetric.otmpFamilyName; }
  const String& PostScriptName() const { return FOutlineMetric.PostScriptName; }
  // The face has a glyph of its own for the character.
  bool HasChar(char32_t Ch) const;
  // Glyph id in the face for the character (0, the missing glyph, when it has none).
  Word GlyphOf(char32_t Ch) const;

  const TFontFace* Face() const { return FFace; }

 private:
  TTextFont() = default;
  friend struct TTextFontFactory;
  const TFontFace* FFace = nullptr;
  String FFileName;
  Integer FFaceIndex = 0;
  double FPixelSize = 0;
  bool FSyntheticBold = false;
  bool FSyntheticItalic = false;
  TTextMetric FTextMetric;
  TOutlineTextMetric FOutlineMetric;
};

// Sets the font machinery up (fontconfig with the extra font folders). Called by start-up;
// every other function also does it on first use.
void InitializeTextEngine();

// The font for a description (CreateFontIndirect). Never null. Raises EOutOfResources only
// when the machine has no usable font at all.
const TTextFont* SelectTextFont(const TFontDesc& Desc);
// A face of a given font file at an em size in pixels (for fonts that ship with documents).
// Raises EFOpenError when the file cannot be read or holds no such face.
const TTextFont* TextFontFromFile(const String& FileName, Integer FaceIndex, double PixelSize);
// The same face as Font at another em size (fallback faces follow the size of the primary).
const TTextFont* TextFontAtSize(const TTextFont* Font, double PixelSize);

// Rounds 26.6 to whole pixels (half up).
constexpr Integer Px26ToPx(Integer v) { return (v + 32) >> 6; }

struct TGlyphPosition {
  float X = 0, Y = 0;  // pixels, from the line's left end on the baseline, y down
};

// One run of the shaped line: one bidi level, one script, one font.
struct TGlyphRun {
  const TTextFont* Font = nullptr;  // the font the glyphs belong to (fallback included)
  Integer Start = 0;                // first UTF-16 index of the run in the line
  Integer Length = 0;               // UTF-16 code units
  Byte Level = 0;                   // bidi embedding level; odd = right to left
  Integer X = 0;                    // left edge of the run from the line's left end, 26.6
  Integer Width = 0;                // 26.6
  // Per glyph, in visual order (left to right):
  std::vector<Word> Glyphs;         // glyph ids of Font's file
  std::vector<Integer> Advances;    // natural advances, 26.6
  std::vector<Integer> OffsetsX;    // 26.6, as HarfBuzz gives them (y up)
  std::vector<Integer> OffsetsY;
  std::vector<Integer> Clusters;    // UTF-16 index of the first character of the glyph's cluster
  std::vector<TGlyphPosition> Positions;  // where the glyph is drawn (caller advances applied)

  bool RightToLeft() const { return (Level & 1) != 0; }
};

struct TShapedLine {
  std::vector<TGlyphRun> Runs;      // visual order, left to right
  Integer Width = 0;                // 26.6, the sum of the clusters' advances
  // Per UTF-16 code unit in logical order: the advance of its cluster split evenly over the
  // cluster's characters (the first ones take the remainder), 26.6. Sums to Width.
  std::vector<Integer> CharWidths;
  // Per UTF-16 code unit: true where a cluster starts (a caret or a cut may stand before it).
  std::vector<bool> ClusterStarts;

  // Running sums of CharWidths: entry i is the width of characters 0..i, 26.6. The last entry
  // equals Width.
  std::vector<Integer> PartialExtents() const;
};

// Shapes one line. RTLReading gives a right-to-left paragraph (ETO_RTLREADING/DT_RTLREADING);
// otherwise the paragraph is left to right. Dx, when not empty, gives the advance of every
// UTF-16 code unit in device pixels (ExtTextOut's lpDx, logical order): each cluster then takes
// the sum of its characters' advances, its glyphs keeping their natural spacing and sitting at
// the reading start of the cluster (the right edge of a right-to-left cluster). Dx shorter than
// the text raises EArgumentException.
TShapedLine ShapeText(const TTextFont* Font, StringView Text, bool RTLReading = false,
                      std::span<const Integer> Dx = {});
// Gives a shaped line other character advances (device pixels, as ShapeText's Dx) without
// shaping it again.
void SetCharAdvances(TShapedLine& Line, std::span<const Integer> Dx);

// Shaped lines are cached per thread, by font (face, size, synthesis), direction and text: a
// line measured and then drawn, or drawn again, is shaped once. In faces where nothing but
// kerning reaches across a space, lines are put together from shaped words, also cached per
// thread. Each thread keeps at most Limit bytes of both (8 MB unless set; an eighth of it for
// words): lines met once make room first, then the least recently used ones; words go by
// generations, those in use staying. A limit of 0 keeps none. The limit holds for every thread;
// the statistics and the clearing are the calling thread's.
struct TShapeCacheStats {
  size_t Entries = 0;  // lines
  size_t Bytes = 0;
  uint64_t Hits = 0;
  uint64_t Misses = 0;
  size_t WordEntries = 0;
  size_t WordBytes = 0;
  uint64_t WordHits = 0;
  uint64_t WordMisses = 0;
};
void SetShapeCacheLimit(size_t Bytes);
size_t ShapeCacheLimit();
TShapeCacheStats ShapeCacheStats();
void ClearShapeCache();

struct TTextSize {
  Integer cx = 0, cy = 0;
};

// GetTextExtentPoint32: width in pixels and the font's cell height.
TTextSize TextExtent(const TTextFont* Font, StringView Text, bool RTLReading = false);
// GetTextExtentExPoint: as TextExtent, plus the partial extents in pixels (entry i: width of
// characters 0..i, logical order) and Fit, the number of characters from the start whose
// partial extent is at most MaxExtent, never splitting a cluster (MaxExtent < 0: no limit,
// Fit = length). Fit and PartialExtents may be null.
TTextSize TextExtentEx(const TTextFont* Font, StringView Text, Integer MaxExtent, Integer* Fit,
                       std::vector<Integer>* PartialExtents, bool RTLReading = false);
// GetCharWidth32 / GetCharABCWidths of a character on its own (nominal glyph; a character the
// face lacks is measured in its fallback face).
Integer CharWidth(const TTextFont* Font, char32_t Ch);
// The natural advance of a glyph of Font's face, 26.6 (the unit shaping uses).
Integer GlyphAdvance26(const TTextFont* Font, Word Glyph);
ABC CharABCWidths(const TTextFont* Font, char32_t Ch);

// Where a line may be broken for word wrap: entry i is true when a break may come before
// character i. Breaks fall after a run of spaces or tabs and after a hyphen inside a word, never
// elsewhere inside a word (ZWNJ and ZWJ join, they do not break). Entry 0 is always false.
std::vector<bool> LineBreakOpportunities(StringView Text);
