#include "platform/text/internal/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <hb.h>

#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <memory>
#include <numbers>
#include <tuple>
#include <vector>

#include "platform/rtl/ScopeGuards.h"

namespace {

std::mutex FaceMutex;  // FreeType's library and the face cache
FT_Library FtLibrary = nullptr;

String FromFtString(const char* s) { return s ? FromUtf8(s) : String(); }

Integer Scaled(double v, double px, Integer upem) {
  return static_cast<Integer>(std::lround(v * px / upem));
}

// The lookups of a GSUB or GPOS table as far as word shaping needs them: type, flags and the
// second value format of each pair adjustment subtable (extension lookups resolved).
struct TLookupSummary {
  unsigned Type = 0;
  unsigned Flags = 0;
  bool SecondValues = false;  // a pair adjustment subtable moves the second glyph of its pairs
  // A class-based pair adjustment subtable moves glyphs before a second glyph of no listed class
  // (such as the space, which collecting the lookup's glyphs does not show).
  bool MovesBeforeUnlisted = false;
};

// False when the table cannot be read (an empty table reads as no lookups).
bool ReadLookups(hb_face_t* face, hb_tag_t tag, std::vector<TLookupSummary>& out) {
  hb_blob_t* blob = hb_face_reference_table(face, tag);
  unsigned size = 0;
  const auto* d = reinterpret_cast<const uint8_t*>(hb_blob_get_data(blob, &size));
  bool ok = true;
  auto u16 = [&](size_t at) -> unsigned {
    if (at + 2 > size) {
      ok = false;
      return 0;
    }
    return unsigned(d[at]) << 8 | d[at + 1];
  };
  auto u32 = [&](size_t at) -> size_t { return size_t(u16(at)) << 16 | u16(at + 2); };
  const unsigned extension = tag == HB_OT_TAG_GPOS ? 9 : 7;
  if (size != 0) {
    const size_t list = u16(8);
    const unsigned count = u16(list);
    for (unsigned i = 0; i < count && ok; ++i) {
      const size_t lookup = list + u16(list + 2 + 2 * size_t(i));
      TLookupSummary l;
      l.Type = u16(lookup);
      l.Flags = u16(lookup + 2);
      const unsigned subtables = u16(lookup + 4);
      for (unsigned k = 0; k < subtables && ok; ++k) {
        size_t sub = lookup + u16(lookup + 6 + 2 * size_t(k));
        unsigned type = l.Type;
        if (type == extension) {
          type = u16(sub + 2);
          sub += u32(sub + 4);
          if (k == 0) l.Type = type;
        }
        if (tag != HB_OT_TAG_GPOS || type != 2) continue;
        const unsigned format1 = u16(sub + 4), format2 = u16(sub + 6);
        l.SecondValues = l.SecondValues || format2 != 0;
        if (u16(sub) == 2) {
          // Positions only (placement and advance); device adjustments need a pixel size, which
          // the shaping font has not.
          auto fields = [](unsigned f) { return unsigned(__builtin_popcount(f)); };
          const unsigned size1 = fields(format1), size2 = fields(format2);
          const unsigned class1 = u16(sub + 12), class2 = u16(sub + 14);
          const size_t record = 2 * size_t(size1 + size2);
          for (unsigned c = 0; c < class1 && ok; ++c) {
            const size_t at = sub + 16 + size_t(c) * class2 * record;  // class 2 number 0
            unsigned field = 0;
            for (unsigned bit = 0; bit < 16; ++bit) {
              const unsigned f = bit < 8 ? format1 : format2;
              const unsigned b = bit & 7;
              if (!(f >> b & 1)) continue;
              if (b < 4 && u16(at + 2 * size_t(field)) != 0) l.MovesBeforeUnlisted = true;
              ++field;
            }
          }
        }
      }
      out.push_back(l);
    }
  }
  hb_blob_destroy(blob);
  return ok;
}

// How words of the face may be shaped one by one (TFontFace::WordShaping). The space glyph must
// take part in no substitution, no lookup may skip base glyphs (and so reach over a space), and
// no table may shape outside GSUB and GPOS (AAT tables; a legacy kern table HarfBuzz applies when
// GPOS has no kerning). Then a face whose space takes part in no positioning either shapes word
// by word freely; one whose space is only kerned against its neighbours, by pairs that never move
// or skip the second glyph, shapes word by word with that kerning added at each edge.
TFontFace::TWordShaping WordShapingOf(hb_face_t* face, hb_font_t* font) {
  using TMode = TFontFace::TWordShaping;
  hb_codepoint_t space = 0;
  if (!hb_font_get_nominal_glyph(font, U' ', &space) || space == 0) return TMode::None;
  for (const char* tag : {"morx", "mort", "kerx", "trak"}) {
    hb_blob_t* table = hb_face_reference_table(face, hb_tag_from_string(tag, 4));
    const unsigned length = hb_blob_get_length(table);
    hb_blob_destroy(table);
    if (length != 0) return TMode::None;
  }
  hb_blob_t* kern = hb_face_reference_table(face, hb_tag_from_string("kern", 4));
  const bool legacyKern = hb_blob_get_length(kern) != 0;
  hb_blob_destroy(kern);
  if (legacyKern) {
    bool gposKern = false;
    hb_tag_t tags[64];
    for (unsigned start = 0;; start += 64) {
      unsigned count = 64;
      hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GPOS, start, &count, tags);
      for (unsigned i = 0; i < count; ++i) gposKern = gposKern || tags[i] == HB_TAG('k', 'e', 'r', 'n');
      if (count < 64) break;
    }
    if (!gposKern) return TMode::None;
  }
  std::vector<TLookupSummary> gsub, gpos;
  if (!ReadLookups(face, HB_OT_TAG_GSUB, gsub) || !ReadLookups(face, HB_OT_TAG_GPOS, gpos)) return TMode::None;
  if (gsub.size() != hb_ot_layout_table_get_lookup_count(face, HB_OT_TAG_GSUB) ||
      gpos.size() != hb_ot_layout_table_get_lookup_count(face, HB_OT_TAG_GPOS))
    return TMode::None;
  // Lookups that match a sequence of glyphs pass over what their flags ignore; with base glyphs
  // ignored, over a space. (Mark attachment looks for its base or mark by rules of its own.)
  auto matchesSequence = [](hb_tag_t table, unsigned type) {
    return table == HB_OT_TAG_GSUB ? (type >= 4 && type <= 6) || type == 8 : (type >= 2 && type <= 3) || type == 7 || type == 8;
  };
  for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS})
    for (const TLookupSummary& l : table == HB_OT_TAG_GSUB ? gsub : gpos)
      if (((l.Flags & 0x0002) && matchesSequence(table, l.Type)) || l.MovesBeforeUnlisted)  // IgnoreBaseGlyphs
        return TMode::None;
  TMode mode = TMode::Free;
  hb_set_t* sets[4] = {hb_set_create(), hb_set_create(), hb_set_create(), hb_set_create()};
  auto involvesSpace = [&](hb_tag_t table, unsigned i) {
    for (hb_set_t* s : sets) hb_set_clear(s);
    hb_ot_layout_lookup_collect_glyphs(face, table, i, sets[0], sets[1], sets[2], sets[3]);
    bool in = false;
    for (hb_set_t* s : sets) in = in || hb_set_has(s, space);
    return in;
  };
  for (unsigned i = 0; i < gsub.size() && mode != TMode::None; ++i)
    if (involvesSpace(HB_OT_TAG_GSUB, i)) mode = TMode::None;
  for (unsigned i = 0; i < gpos.size() && mode != TMode::None; ++i)
    if (involvesSpace(HB_OT_TAG_GPOS, i)) mode = gpos[i].Type == 2 && !gpos[i].SecondValues ? TMode::Kerned : TMode::None;
  for (hb_set_t* s : sets) hb_set_destroy(s);
  return mode;
}

// The design metrics of the face's head, hhea, OS/2 and post tables, with what stands for those
// a font leaves out.
void ReadMetrics(TFontFace& f, FT_Face ft) {
  auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HEAD));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
  f.XMin = ft->bbox.xMin;
  f.YMin = ft->bbox.yMin;
  f.XMax = ft->bbox.xMax;
  f.YMax = ft->bbox.yMax;
  if (head) f.MinimumPPEM = head->Lowest_Rec_PPEM;
  if (hhea) {
    f.HheaAscender = hhea->Ascender;
    f.HheaDescender = hhea->Descender;
    f.HheaLineGap = hhea->Line_Gap;
    f.MaxAdvance = hhea->advance_Width_Max;
    f.CaretRise = hhea->caret_Slope_Rise;
    f.CaretRun = hhea->caret_Slope_Run;
  }
  f.WinAscent = f.HheaAscender;
  f.WinDescent = -f.HheaDescender;
  f.TypoAscender = f.HheaAscender;
  f.TypoDescender = f.HheaDescender;
  f.TypoLineGap = f.HheaLineGap;
  f.Italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  f.Weight = (ft->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
  f.StrikeoutSize = f.UnitsPerEm / 20;
  f.StrikeoutPosition = f.UnitsPerEm / 4;
  if (os2 && os2->version != 0xFFFF) {
    f.WinAscent = os2->usWinAscent;
    f.WinDescent = os2->usWinDescent;
    f.TypoAscender = os2->sTypoAscender;
    f.TypoDescender = os2->sTypoDescender;
    f.TypoLineGap = os2->sTypoLineGap;
    f.AvgCharWidth = os2->xAvgCharWidth;
    f.Weight = os2->usWeightClass ? os2->usWeightClass : f.Weight;
    f.FsSelection = os2->fsSelection;
    f.FsType = os2->fsType;
    f.FirstChar = os2->usFirstCharIndex;
    f.LastChar = os2->usLastCharIndex;
    f.StrikeoutSize = os2->yStrikeoutSize;
    f.StrikeoutPosition = os2->yStrikeoutPosition;
    std::memcpy(f.Panose, os2->panose, sizeof f.Panose);
    if (os2->version >= 2) {
      f.CapHeight = os2->sCapHeight;
      f.XHeight = os2->sxHeight;
      f.DefaultChar = os2->usDefaultChar;
      if (os2->usBreakChar) f.BreakChar = os2->usBreakChar;
    }
  }
  if (f.WinAscent + f.WinDescent <= 0) {
    f.WinAscent = f.YMax;
    f.WinDescent = -f.YMin;
  }
  if (post) {
    f.ItalicAngle = post->italicAngle / 65536.0;
    f.UnderlinePosition = post->underlinePosition;
    f.UnderlineThickness = post->underlineThickness;
    f.FixedPitch = post->isFixedPitch != 0;
  }
}

// Heights the tables do not give: the tops of H and x, else a guess from the ascender.
void FillMissingHeights(TFontFace& f) {
  auto glyphTop = [&](char32_t ch) -> Integer {
    hb_codepoint_t g = 0;
    hb_glyph_extents_t e{};
    if (hb_font_get_nominal_glyph(f.HbFont, ch, &g) && hb_font_get_glyph_extents(f.HbFont, g, &e))
      return e.y_bearing;
    return 0;
  };
  if (f.CapHeight <= 0) f.CapHeight = glyphTop(U'H');
  if (f.CapHeight <= 0) f.CapHeight = f.TypoAscender;
  if (f.XHeight <= 0) f.XHeight = glyphTop(U'x');
  if (f.XHeight <= 0) f.XHeight = f.CapHeight / 2;
}

// The family, style, full and PostScript names (one made of the full name when the font has
// none).
void ReadNames(TFontFace& f, FT_Face ft) {
  f.FamilyName = FromFtString(ft->family_name);
  f.StyleName = FromFtString(ft->style_name);
  f.PostScriptName = FromFtString(FT_Get_Postscript_Name(ft));
  f.FullName = f.FamilyName;
  if (!f.StyleName.empty() && f.StyleName != u"Regular") f.FullName += u" " + f.StyleName;
  if (f.PostScriptName.empty()) {
    for (Char c : f.FullName)
      if (c > 0x20 && c < 0x7F && c != u'(' && c != u')' && c != u'/' && c != u'%' && c != u'[' &&
          c != u']' && c != u'{' && c != u'}' && c != u'<' && c != u'>')
        f.PostScriptName += c;
  }
}

std::unique_ptr<TFontFace> OpenFace(const std::string& fileName, Integer index) {
  auto fail = [&](const char* why) {
    return EFOpenError(u"Cannot open font \"" + FromUtf8(fileName) + u"\": " + FromAscii(why));
  };
  if (index < 0) throw fail("no such face");
  if (!FtLibrary && FT_Init_FreeType(&FtLibrary) != 0) throw fail("FreeType cannot start");
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(fileName.c_str());
  if (!blob) throw fail("the file cannot be read");
  // The file and its FreeType face go again unless a face is made of them.
  TScopeExit dropBlob([blob] { hb_blob_destroy(blob); });
  if (static_cast<unsigned>(index) >= hb_face_count(blob)) throw fail("no such face in the file");
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  FT_Face ft = nullptr;
  TScopeExit dropFt([&ft] {
    if (ft) FT_Done_Face(ft);
  });
  if (FT_New_Memory_Face(FtLibrary, reinterpret_cast<const FT_Byte*>(data), static_cast<FT_Long>(length),
                         index, &ft) != 0 ||
      !FT_IS_SFNT(ft) || !FT_IS_SCALABLE(ft))
    throw fail("not a scalable font");

  auto f = std::make_unique<TFontFace>();
  f->FileName = fileName;
  f->Index = index;
  f->Blob = blob;
  f->IsCollection = length >= 4 && std::memcmp(data, "ttcf", 4) == 0;
  f->HbFace = hb_face_create(blob, static_cast<unsigned>(index));
  f->HbFont = hb_font_create(f->HbFace);
  hb_ot_font_set_funcs(f->HbFont);
  f->FtFace = ft;
  f->UnitsPerEm = ft->units_per_EM ? ft->units_per_EM : 1000;
  hb_font_set_scale(f->HbFont, f->UnitsPerEm, f->UnitsPerEm);
  hb_font_make_immutable(f->HbFont);  // shared by every thread that shapes
  ReadMetrics(*f, ft);
  FillMissingHeights(*f);
  f->WordShaping = WordShapingOf(f->HbFace, f->HbFont);
  ReadNames(*f, ft);
  // Faces live as long as the process (see FontFace.h): they keep the file and FreeType face.
  dropBlob.Dismiss();
  dropFt.Dismiss();
  return f;
}

// The character set a face stands for when none is asked for: the system's own (Arabic) when
// the face has it, else Latin, else the script the face is made for.
Byte DefaultCharSet(const TFontFace& f) {
  for (int i = 0; i < f.FtFace->num_charmaps; ++i)
    if (f.FtFace->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) return SYMBOL_CHARSET;
  if (f.HasChar(U'\u0627') && f.HasChar(U'\u0628')) return ARABIC_CHARSET;
  if (f.HasChar(U'A') && f.HasChar(U'z')) return ANSI_CHARSET;
  static constexpr std::pair<char32_t, Byte> scripts[] = {
      {U'\u05D0', HEBREW_CHARSET}, {U'\u03B1', GREEK_CHARSET},   {U'\u0430', RUSSIAN_CHARSET},
      {U'\u0E01', THAI_CHARSET},   {U'\u3042', SHIFTJIS_CHARSET}, {U'\uAC00', HANGEUL_CHARSET},
      {U'\u4E00', GB2312_CHARSET}};
  for (const auto& [ch, set] : scripts)
    if (f.HasChar(ch)) return set;
  return ANSI_CHARSET;
}

Byte PitchAndFamily(const TFontFace& f) {
  Byte r = TMPF_VECTOR | TMPF_TRUETYPE;
  if (!f.FixedPitch) r |= TMPF_FIXED_PITCH;
  if (f.FixedPitch)
    r |= 0x30;  // FF_MODERN
  else if (f.Panose[0] == 2 && f.Panose[1] >= 11 && f.Panose[1] <= 13)
    r |= 0x20;  // FF_SWISS
  else if (f.Panose[0] == 2 && f.Panose[1] >= 2 && f.Panose[1] <= 10)
    r |= 0x10;  // FF_ROMAN
  return r;
}

}  // namespace

Word TFontFace::GlyphOf(char32_t Ch) const {
  hb_codepoint_t g = 0;
  if (!hb_font_get_nominal_glyph(HbFont, Ch, &g)) return 0;
  return static_cast<Word>(g);
}

void TFontFace::LearnBlock(char32_t Block) const {
  TCoverageBlock& b = FCoverage[Block];
  uint64_t bits[4] = {};
  for (char32_t i = 0; i < 256; ++i)
    if (GlyphOf((Block << 8) | i) != 0) bits[i >> 6] |= uint64_t(1) << (i & 63);
  for (int k = 0; k < 4; ++k) b.Bits[k].store(bits[k], std::memory_order_relaxed);
  b.Known.store(true, std::memory_order_release);
}

const Byte* TFontFace::FileData() const {
  unsigned length = 0;
  return reinterpret_cast<const Byte*>(hb_blob_get_data(Blob, &length));
}

size_t TFontFace::FileSize() const { return hb_blob_get_length(Blob); }

const TFontFace* LoadFontFace(const std::string& FileName, Integer Index) {
  static std::map<std::pair<std::string, Integer>, std::unique_ptr<TFontFace>>* cache =
      new std::map<std::pair<std::string, Integer>, std::unique_ptr<TFontFace>>();  // never freed
  std::lock_guard lock(FaceMutex);
  auto key = std::pair(FileName, Index);
  auto it = cache->find(key);
  if (it != cache->end()) return it->second.get();
  auto face = OpenFace(FileName, Index);
  const TFontFace* r = face.get();
  cache->emplace(key, std::move(face));
  return r;
}

const TTextFont* TTextFontFactory::Get(const TFontFace* Face, double PixelSize, bool SyntheticBold,
                                       bool SyntheticItalic, Byte CharSet) {
  using TKey = std::tuple<const TFontFace*, double, bool, bool, Byte>;
  static std::mutex mutex;
  static auto* cache = new std::map<TKey, std::unique_ptr<TTextFont>>();  // never freed
  if (!(PixelSize > 0) || !std::isfinite(PixelSize) || PixelSize > 1e6)
    throw EArgumentOutOfRangeException(u"Font size out of range");
  // DEFAULT_CHARSET stands for the face's own, so both requests share one font object.
  if (CharSet == DEFAULT_CHARSET) CharSet = DefaultCharSet(*Face);
  TKey key{Face, PixelSize, SyntheticBold, SyntheticItalic, CharSet};
  std::lock_guard lock(mutex);
  auto it = cache->find(key);
  if (it != cache->end()) return it->second.get();

  std::unique_ptr<TTextFont> font(new TTextFont());
  const TFontFace& f = *Face;
  const Integer upem = f.UnitsPerEm;
  const double px = PixelSize;
  font->FFace = Face;
  font->FFileName = FromUtf8(f.FileName);
  font->FFaceIndex = f.Index;
  font->FPixelSize = px;
  font->FSyntheticBold = SyntheticBold;
  font->FSyntheticItalic = SyntheticItalic;

  TTextMetric& tm = font->FTextMetric;
  // The cell is rounded as a whole so that a cell-height request gets exactly that height.
  tm.tmDescent = Scaled(f.WinDescent, px, upem);
  tm.tmHeight = Scaled(f.WinAscent + f.WinDescent, px, upem);
  tm.tmAscent = tm.tmHeight - tm.tmDescent;
  tm.tmInternalLeading = std::max(0, tm.tmHeight - static_cast<Integer>(std::lround(px)));
  Integer hheaSpan = f.HheaAscender - f.HheaDescender;
  tm.tmExternalLeading =
      std::max(0, Scaled(f.HheaLineGap - ((f.WinAscent + f.WinDescent) - hheaSpan), px, upem));
  tm.tmAveCharWidth = Scaled(f.AvgCharWidth, px, upem);
  tm.tmMaxCharWidth = Scaled(f.MaxAdvance, px, upem);
  tm.tmWeight = SyntheticBold ? FW_BOLD : f.Weight;
  tm.tmItalic = (f.Italic || SyntheticItalic) ? 1 : 0;
  tm.tmFirstChar = static_cast<Char>(f.FirstChar);
  tm.tmLastChar = static_cast<Char>(f.LastChar);
  tm.tmDefaultChar = static_cast<Char>(f.DefaultChar ? f.DefaultChar : (f.FirstChar > 0 ? f.FirstChar - 1 : 0));
  tm.tmBreakChar = static_cast<Char>(f.BreakChar);
  tm.tmPitchAndFamily = PitchAndFamily(f);
  tm.tmCharSet = CharSet;

  TOutlineTextMetric& om = font->FOutlineMetric;
  om.otmTextMetrics = tm;
  std::memcpy(om.otmPanoseNumber, f.Panose, sizeof om.otmPanoseNumber);
  om.otmfsSelection = f.FsSelection;
  om.otmfsType = f.FsType;
  double angle = SyntheticItalic && f.ItalicAngle == 0 ? -std::atan(SyntheticItalicShear) * 180 / std::numbers::pi
                                                        : f.ItalicAngle;
  om.otmItalicAngle = static_cast<Integer>(std::lround(angle * 10));
  om.otmsCharSlopeRise = f.CaretRise;
  om.otmsCharSlopeRun = f.CaretRun;
  om.otmEMSquare = static_cast<Cardinal>(upem);
  om.otmAscent = Scaled(f.TypoAscender, px, upem);
  om.otmDescent = Scaled(f.TypoDescender, px, upem);
  om.otmLineGap = static_cast<Cardinal>(std::max(0, Scaled(f.TypoLineGap, px, upem)));
  om.otmsCapEmHeight = static_cast<Cardinal>(std::max(0, Scaled(f.CapHeight, px, upem)));
  om.otmsXHeight = static_cast<Cardinal>(std::max(0, Scaled(f.XHeight, px, upem)));
  om.otmrcFontBox = {Scaled(f.XMin, px, upem), Scaled(f.YMax, px, upem), Scaled(f.XMax, px, upem),
                     Scaled(f.YMin, px, upem)};
  om.otmMacAscent = Scaled(f.HheaAscender, px, upem);
  om.otmMacDescent = Scaled(f.HheaDescender, px, upem);
  om.otmMacLineGap = static_cast<Cardinal>(std::max(0, Scaled(f.HheaLineGap, px, upem)));
  om.otmusMinimumPPEM = static_cast<Cardinal>(f.MinimumPPEM);
  om.otmsStrikeoutSize = static_cast<Cardinal>(std::max(0, Scaled(f.StrikeoutSize, px, upem)));
  om.otmsStrikeoutPosition = Scaled(f.StrikeoutPosition, px, upem);
  om.otmsUnderscoreSize = Scaled(f.UnderlineThickness, px, upem);
  om.otmsUnderscorePosition = Scaled(f.UnderlinePosition, px, upem);
  om.otmpFamilyName = f.FamilyName;
  om.otmpFaceName = f.FullName;
  om.otmpStyleName = f.StyleName;
  om.PostScriptName = f.PostScriptName;

  const TTextFont* r = font.get();
  cache->emplace(key, std::move(font));
  return r;
}

Integer TTextFont::UnitsPerEm() const { return FFace->UnitsPerEm; }

double TTextFont::EmboldenOffset() const {
  return FSyntheticBold ? std::max(1.0, FPixelSize / 24.0) : 0.0;
}

bool TTextFont::HasChar(char32_t Ch) const { return FFace->HasChar(Ch); }

Word TTextFont::GlyphOf(char32_t Ch) const { return FFace->GlyphOf(Ch); }
