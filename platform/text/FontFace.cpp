#include "platform/text/internal/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ot.h>
#include <hb.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numbers>
#include <tuple>

#include "platform/text/internal/FontConfig.h"

namespace {

std::mutex FaceMutex;  // FreeType's library and the face cache
FT_Library FtLibrary = nullptr;

String FromFtString(const char* s) { return s ? FromUtf8(s) : String(); }

Integer Scaled(double v, double px, Integer upem) {
  return static_cast<Integer>(std::lround(v * px / upem));
}

// Whether a lookup of a GSUB or GPOS table skips base glyphs (and so can reach over a space).
// A table it cannot read counts as yes.
bool SkipsBaseGlyphs(hb_face_t* face, hb_tag_t tag) {
  hb_blob_t* blob = hb_face_reference_table(face, tag);
  unsigned size = 0;
  const auto* d = reinterpret_cast<const uint8_t*>(hb_blob_get_data(blob, &size));
  auto u16 = [&](size_t at, bool& ok) -> unsigned {
    if (at + 2 > size) {
      ok = false;
      return 0;
    }
    return unsigned(d[at]) << 8 | d[at + 1];
  };
  bool ok = true, skips = false;
  if (size != 0) {
    const size_t list = u16(8, ok);
    const unsigned count = u16(list, ok);
    for (unsigned i = 0; i < count && ok && !skips; ++i) {
      const size_t lookup = list + u16(list + 2 + 2 * size_t(i), ok);
      skips = (u16(lookup + 2, ok) & 0x0002) != 0;  // LookupFlag.IgnoreBaseGlyphs
    }
  }
  hb_blob_destroy(blob);
  return skips || !ok;
}

// Whether a space ends every lookup of the face: the space glyph is in none of the glyph sets of
// any GSUB or GPOS lookup, no lookup skips base glyphs, and the face has no legacy kerning or AAT
// tables, which HarfBuzz would apply instead.
bool SpaceSeparatesWords(hb_face_t* face, hb_font_t* font) {
  hb_codepoint_t space = 0;
  if (!hb_font_get_nominal_glyph(font, U' ', &space) || space == 0) return false;
  for (const char* tag : {"kern", "morx", "mort", "kerx", "trak"}) {
    hb_blob_t* table = hb_face_reference_table(face, hb_tag_from_string(tag, 4));
    const unsigned length = hb_blob_get_length(table);
    hb_blob_destroy(table);
    if (length != 0) return false;
  }
  if (SkipsBaseGlyphs(face, HB_OT_TAG_GSUB) || SkipsBaseGlyphs(face, HB_OT_TAG_GPOS)) return false;
  bool inLookup = false;
  hb_set_t* sets[4] = {hb_set_create(), hb_set_create(), hb_set_create(), hb_set_create()};
  for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
    const unsigned count = hb_ot_layout_table_get_lookup_count(face, table);
    for (unsigned i = 0; i < count && !inLookup; ++i) {
      for (hb_set_t* s : sets) hb_set_clear(s);
      hb_ot_layout_lookup_collect_glyphs(face, table, i, sets[0], sets[1], sets[2], sets[3]);
      for (hb_set_t* s : sets) inLookup = inLookup || hb_set_has(s, space);
    }
  }
  for (hb_set_t* s : sets) hb_set_destroy(s);
  return !inLookup;
}

std::unique_ptr<TFontFace> OpenFace(const std::string& fileName, Integer index) {
  auto fail = [&](const char* why) {
    return EFOpenError(u"Cannot open font \"" + FromUtf8(fileName) + u"\": " + FromAscii(why));
  };
  if (index < 0) throw fail("no such face");
  if (!FtLibrary && FT_Init_FreeType(&FtLibrary) != 0) throw fail("FreeType cannot start");
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(fileName.c_str());
  if (!blob) throw fail("the file cannot be read");
  if (static_cast<unsigned>(index) >= hb_face_count(blob)) {
    hb_blob_destroy(blob);
    throw fail("no such face in the file");
  }
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob, &length);
  FT_Face ft = nullptr;
  if (FT_New_Memory_Face(FtLibrary, reinterpret_cast<const FT_Byte*>(data), static_cast<FT_Long>(length),
                         index, &ft) != 0 ||
      !FT_IS_SFNT(ft) || !FT_IS_SCALABLE(ft)) {
    if (ft) FT_Done_Face(ft);
    hb_blob_destroy(blob);
    throw fail("not a scalable font");
  }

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

  auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HEAD));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(ft, FT_SFNT_POST));
  f->XMin = ft->bbox.xMin;
  f->YMin = ft->bbox.yMin;
  f->XMax = ft->bbox.xMax;
  f->YMax = ft->bbox.yMax;
  if (head) f->MinimumPPEM = head->Lowest_Rec_PPEM;
  if (hhea) {
    f->HheaAscender = hhea->Ascender;
    f->HheaDescender = hhea->Descender;
    f->HheaLineGap = hhea->Line_Gap;
    f->MaxAdvance = hhea->advance_Width_Max;
    f->CaretRise = hhea->caret_Slope_Rise;
    f->CaretRun = hhea->caret_Slope_Run;
  }
  f->WinAscent = f->HheaAscender;
  f->WinDescent = -f->HheaDescender;
  f->TypoAscender = f->HheaAscender;
  f->TypoDescender = f->HheaDescender;
  f->TypoLineGap = f->HheaLineGap;
  f->Italic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  f->Weight = (ft->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
  f->StrikeoutSize = f->UnitsPerEm / 20;
  f->StrikeoutPosition = f->UnitsPerEm / 4;
  if (os2 && os2->version != 0xFFFF) {
    f->WinAscent = os2->usWinAscent;
    f->WinDescent = os2->usWinDescent;
    f->TypoAscender = os2->sTypoAscender;
    f->TypoDescender = os2->sTypoDescender;
    f->TypoLineGap = os2->sTypoLineGap;
    f->AvgCharWidth = os2->xAvgCharWidth;
    f->Weight = os2->usWeightClass ? os2->usWeightClass : f->Weight;
    f->FsSelection = os2->fsSelection;
    f->FsType = os2->fsType;
    f->FirstChar = os2->usFirstCharIndex;
    f->LastChar = os2->usLastCharIndex;
    f->StrikeoutSize = os2->yStrikeoutSize;
    f->StrikeoutPosition = os2->yStrikeoutPosition;
    std::memcpy(f->Panose, os2->panose, sizeof f->Panose);
    if (os2->version >= 2) {
      f->CapHeight = os2->sCapHeight;
      f->XHeight = os2->sxHeight;
      f->DefaultChar = os2->usDefaultChar;
      if (os2->usBreakChar) f->BreakChar = os2->usBreakChar;
    }
  }
  if (f->WinAscent + f->WinDescent <= 0) {
    f->WinAscent = f->YMax;
    f->WinDescent = -f->YMin;
  }
  if (post) {
    f->ItalicAngle = post->italicAngle / 65536.0;
    f->UnderlinePosition = post->underlinePosition;
    f->UnderlineThickness = post->underlineThickness;
    f->FixedPitch = post->isFixedPitch != 0;
  }
  auto glyphTop = [&](char32_t ch) -> Integer {
    hb_codepoint_t g = 0;
    hb_glyph_extents_t e{};
    if (hb_font_get_nominal_glyph(f->HbFont, ch, &g) && hb_font_get_glyph_extents(f->HbFont, g, &e))
      return e.y_bearing;
    return 0;
  };
  if (f->CapHeight <= 0) f->CapHeight = glyphTop(U'H');
  if (f->CapHeight <= 0) f->CapHeight = f->TypoAscender;
  if (f->XHeight <= 0) f->XHeight = glyphTop(U'x');
  if (f->XHeight <= 0) f->XHeight = f->CapHeight / 2;

  f->SpaceSeparatesWords = SpaceSeparatesWords(f->HbFace, f->HbFont);

  f->FamilyName = FromFtString(ft->family_name);
  f->StyleName = FromFtString(ft->style_name);
  f->PostScriptName = FromFtString(FT_Get_Postscript_Name(ft));
  f->FullName = f->FamilyName;
  if (!f->StyleName.empty() && f->StyleName != u"Regular") f->FullName += u" " + f->StyleName;
  if (f->PostScriptName.empty()) {
    for (Char c : f->FullName)
      if (c > 0x20 && c < 0x7F && c != u'(' && c != u')' && c != u'/' && c != u'%' && c != u'[' &&
          c != u']' && c != u'{' && c != u'}' && c != u'<' && c != u'>')
        f->PostScriptName += c;
  }
  return f;
}

Byte DefaultCharSet(const TFontFace& f) {
  for (int i = 0; i < f.FtFace->num_charmaps; ++i)
    if (f.FtFace->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL) return SYMBOL_CHARSET;
  return f.HasChar(U'\u0627') ? ARABIC_CHARSET : ANSI_CHARSET;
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
