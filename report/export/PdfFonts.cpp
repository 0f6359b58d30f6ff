// Fonts of the PDF export: shaping of lines through the script calls, the glyphs each font
// collects with their widths and texts, and the objects written for each font at the end.
#include "report/export/PdfFonts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/CodePages.h"
#include "platform/text/FontData.h"
#include "report/export/PdfExportFilter.h"
#include "report/model/Compression.h"

TESSOR_IMPLEMENT_CLASS(TfrxPDFRun, TObject)
TESSOR_IMPLEMENT_CLASS(TfrxPDFFont, TObject)

namespace {

AnsiString Hex4(Integer v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", unsigned(v) & 0xFFFF);
  return buf;
}

// The characters of S one code point each (a surrogate pair stays whole).
std::vector<String> CodePoints(const String& S) {
  std::vector<String> out;
  for (size_t i = 0; i < S.size(); ++i) {
    const bool pair = S[i] >= 0xD800 && S[i] < 0xDC00 && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] < 0xE000;
    out.push_back(S.substr(i, pair ? 2 : 1));
    if (pair) ++i;
  }
  return out;
}

// S in reverse order of its code points: reversing UTF-16 units would tear the surrogate
// pairs of the characters beyond the first plane (emoji) into invalid halves.
String ReversedCodePoints(const String& S) {
  const std::vector<String> cps = CodePoints(S);
  String out;
  out.reserve(S.size());
  for (auto it = cps.rbegin(); it != cps.rend(); ++it) out += *it;
  return out;
}

// Canvas lock for the font queries on the font's own bitmap.
class TCanvasLock {
 public:
  [[nodiscard]] explicit TCanvasLock(TCanvas* C) : FC(C) { FC->Lock(); }
  ~TCanvasLock() { FC->Unlock(); }
  TCanvasLock(const TCanvasLock&) = delete;
  TCanvasLock& operator=(const TCanvasLock&) = delete;

 private:
  TCanvas* FC;
};

}  // namespace

Integer TfrxPDFShapedLine::Width() const {
  Integer w = 0;
  for (const auto& p : Pieces)
    for (Integer a : p.Advances) w += a;
  return w;
}

struct TfrxPDFFont::TRunShape {
  std::vector<Word> Glyphs;
  std::vector<Word> Clusters;
  std::vector<SCRIPT_VISATTR> Attrs;
  std::vector<Integer> Advances;
};

TfrxPDFFont::TfrxPDFFont(TfrxPDFExport* AExport, TFont* Font) : FExport(AExport) {
  FSourceFont = std::make_unique<TFont>();
  FSourceFont->Assign(Font);
  // One em of 1000 pixels: widths and metrics come out in 1/1000 em, the PDF glyph space.
  TFont probe;
  const Integer ppi = probe.PixelsPerInch() > 0 ? probe.PixelsPerInch() : 96;
  FSourceFont->SetPixelsPerInch(ppi);
  FSourceFont->SetSize(Integer(std::lround(96.0 / ppi * 750)));
  tempBitmap = std::make_unique<TBitmap>(1, 1);
  TCanvas* c = tempBitmap->Canvas();
  TCanvasLock lock(c);
  HDC dc = c->Handle();
  SelectObject(dc, FSourceFont->Handle());
  FTextFont = GetDCTextFont(dc);
}

TfrxPDFFont::TfrxPDFFont(TfrxPDFExport* AExport, const TTextFont* Face)
    : FExport(AExport), FTextFont(Face), FFallback(true) {
  FSourceFont = std::make_unique<TFont>();
  FSourceFont->SetName(Face->FamilyName());
  FSourceFont->SetHeight(-1000);
  ScriptCacheSetFont(&FUSCache, Face);
}

TfrxPDFFont::~TfrxPDFFont() {
  Cleanup();
  ScriptFreeCache(&FUSCache);
}

void TfrxPDFFont::Cleanup() {
  tempBitmap.reset();
  UsedAlphabet.clear();
  Widths.clear();
  UsedAlphabetUnicode.clear();
  FGlyphIndex.clear();
  FLines[0].clear();
  FLines[1].clear();
  FontData.clear();
  HasTextMetric = false;
}

void TfrxPDFFont::FillOutlineTextMetrix() {
  if (FFallback || !tempBitmap) {
    TextMetric = FTextFont->OutlineTextMetric();
    HasTextMetric = true;
    return;
  }
  TCanvas* c = tempBitmap->Canvas();
  TCanvasLock lock(c);
  HDC dc = c->Handle();
  SelectObject(dc, FSourceFont->Handle());
  UINT size = GetOutlineTextMetrics(dc, 0, nullptr);
  if (size == 0) {
    // A font without outlines takes Arial's metrics; shaping and the file still use the font.
    TFont arial;
    arial.Assign(FSourceFont.get());
    arial.SetName(u"Arial");
    TSelectObject useArial(dc, arial.Handle());
    size = GetOutlineTextMetrics(dc, 0, nullptr);
    if (size > 0) HasTextMetric = GetOutlineTextMetricsA(dc, size, &TextMetric) != 0;
  } else {
    HasTextMetric = GetOutlineTextMetricsA(dc, size, &TextMetric) != 0;
  }
  if (!HasTextMetric) {
    // Neither the font nor Arial has outline metrics: the engine's own view of the face.
    TextMetric = FTextFont->OutlineTextMetric();
    HasTextMetric = true;
  }
}

void TfrxPDFFont::GetFontFile() {
  FontData.clear();
  if (FFallback || !tempBitmap) {
    // A face of a collection is handed out as a font of its own.
    FontData = FontFileBytes(FTextFont);
    return;
  }
  TCanvas* c = tempBitmap->Canvas();
  TCanvasLock lock(c);
  HDC dc = c->Handle();
  SelectObject(dc, FSourceFont->Handle());
  DWORD table = MakeTableTag('t', 't', 'c', 'f');
  DWORD size = GetFontData(dc, table, 0, nullptr, 0);
  if (size == GDI_ERROR) {
    table = 0;
    size = GetFontData(dc, table, 0, nullptr, 0);
  }
  if (size == GDI_ERROR || size == 0) return;
  try {
    FontData.resize(size);
  } catch (const std::bad_alloc&) {
    FontData.clear();
    return;
  }
  const DWORD got = GetFontData(dc, table, 0, FontData.data(), size);
  if (got == GDI_ERROR)
    FontData.clear();
  else
    FontData.resize(got);
}

AnsiString TfrxPDFFont::GetFontName() const {
  String name = FFallback && !FTextFont->PostScriptName().empty() ? FTextFont->PostScriptName()
                                                                   : FSourceFont->Name();
  AnsiString s = AnsiOf(name);
  const TFontStyles st = FSourceFont->Style();
  if (!FFallback && (st.Contains(fsBold) || st.Contains(fsItalic))) {
    s += ',';
    if (st.Contains(fsBold)) s += "Bold";
    if (st.Contains(fsItalic)) s += "Italic";
  }
  // Delimiters, "#", blanks and bytes outside the printable range are written as #xx so the
  // name stays one PDF name token.
  AnsiString out;
  for (char ch : s) {
    const unsigned char b = static_cast<unsigned char>(ch);
    if (b < 33 || b > 126 || std::strchr("#()%<>[]{}/", ch)) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "#%02X", b);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Shaping

std::vector<std::unique_ptr<TfrxPDFRun>> TfrxPDFFont::ItemizeRuns(const String& Text, bool RTL) {
  std::vector<std::unique_ptr<TfrxPDFRun>> runs;
  const Integer len = Integer(Text.size());
  SCRIPT_CONTROL control{};
  SCRIPT_STATE state{};
  state.uBidiLevel = RTL ? 1 : 0;
  std::vector<SCRIPT_ITEM> items(size_t(2 * len + 1));
  Integer count = 0;
  HRESULT hr = ScriptItemize(Text.data(), len, Integer(items.size()), &control, &state, items.data(), &count);
  while (hr == E_OUTOFMEMORY && items.size() < size_t(len) * 8 + 16) {
    items.resize(items.size() * 2);
    hr = ScriptItemize(Text.data(), len, Integer(items.size()), &control, &state, items.data(), &count);
  }
  if (FAILED(hr) || count <= 0) {
    // One run of the whole line in the paragraph's direction.
    SCRIPT_ANALYSIS a{};
    a.fRTL = RTL;
    a.s.uBidiLevel = RTL ? 1 : 0;
    runs.push_back(std::make_unique<TfrxPDFRun>(Text, a, 0));
    return runs;
  }
  for (Integer i = 0; i < count; ++i) {
    const Integer from = items[size_t(i)].iCharPos, to = items[size_t(i) + 1].iCharPos;
    runs.push_back(std::make_unique<TfrxPDFRun>(Text.substr(size_t(from), size_t(to - from)),
                                                items[size_t(i)].a, from));
  }
  return runs;
}

void TfrxPDFFont::LayoutRuns(std::vector<std::unique_ptr<TfrxPDFRun>>& Runs) {
  const Integer n = Integer(Runs.size());
  if (n < 2) return;
  std::vector<Byte> levels(static_cast<size_t>(n));
  for (Integer i = 0; i < n; ++i) levels[size_t(i)] = Byte(Runs[size_t(i)]->analysis.s.uBidiLevel);
  std::vector<Integer> visualToLogical(static_cast<size_t>(n));
  if (FAILED(ScriptLayout(n, levels.data(), visualToLogical.data(), nullptr))) return;
  std::vector<std::unique_ptr<TfrxPDFRun>> ordered(static_cast<size_t>(n));
  for (Integer v = 0; v < n; ++v) ordered[size_t(v)] = std::move(Runs[size_t(visualToLogical[size_t(v)])]);
  Runs = std::move(ordered);
}

bool TfrxPDFFont::ShapeRun(HDC DC, SCRIPT_CACHE* Cache, const TfrxPDFRun& Run, TRunShape& Out) {
  const Integer len = Integer(Run.text.size());
  Out = TRunShape();
  if (len == 0) return true;
  SCRIPT_ANALYSIS a = Run.analysis;
  // Room for what shaping returns: grown until it fits.
  Integer room = 3 * len + 16;
  HRESULT hr;
  Integer count = 0;
  for (;;) {
    Out.Glyphs.assign(size_t(room), 0);
    Out.Clusters.assign(size_t(len), 0);
    Out.Attrs.assign(size_t(room), SCRIPT_VISATTR{});
    hr = ScriptShape(DC, Cache, Run.text.data(), len, room, &a, Out.Glyphs.data(), Out.Clusters.data(),
                     Out.Attrs.data(), &count);
    if (hr != E_OUTOFMEMORY || room > 64 * len + 1024) break;
    room *= 2;
  }
  if (FAILED(hr) && hr != USP_E_SCRIPT_NOT_IN_FONT) {
    Out = TRunShape();
    return false;
  }
  Out.Glyphs.resize(size_t(count));
  Out.Attrs.resize(size_t(count));
  Out.Advances.assign(size_t(count), 0);
  if (count > 0)
    ScriptPlace(DC, Cache, Out.Glyphs.data(), count, Out.Attrs.data(), &a, Out.Advances.data(), nullptr, nullptr);
  return hr != USP_E_SCRIPT_NOT_IN_FONT;
}

Integer& TfrxPDFFont::GlyphSlot(Word Glyph) {
  const size_t block = Glyph >> 8;
  if (FGlyphIndex.size() <= block) FGlyphIndex.resize(block + 1);
  if (!FGlyphIndex[block]) {
    FGlyphIndex[block] = std::make_unique<Integer[]>(256);
    std::fill(FGlyphIndex[block].get(), FGlyphIndex[block].get() + 256, -1);
  }
  return FGlyphIndex[block][Glyph & 0xFF];
}

bool TfrxPDFFont::AddGlyph(Word Glyph, Integer Width, const String& Text) {
  Integer& pos = GlyphSlot(Glyph);
  if (pos < 0) {
    pos = Integer(UsedAlphabet.size());
    UsedAlphabet.push_back(Glyph);
    Widths.push_back(Width);
    UsedAlphabetUnicode.push_back(Text);
    return !Text.empty();
  }
  String& known = UsedAlphabetUnicode[size_t(pos)];
  if (known.empty() && !Text.empty()) {
    known = Text;
    return true;
  }
  return known == Text && !Text.empty();
}

namespace {

// The text each glyph of a shaped run stands for, from the cluster map: a glyph alone in its
// cluster takes the cluster's characters; as many glyphs as characters take one each (in
// reading order); otherwise the cluster's first glyph takes all its characters and the others
// none. Sets Exact false where the glyphs alone cannot give the text back.
std::vector<String> GlyphTexts(const String& Text, const std::vector<Word>& Clusters, Integer GlyphCount, bool RTL,
                               bool& Exact) {
  std::vector<String> texts(static_cast<size_t>(GlyphCount));
  const Integer len = Integer(Text.size());
  std::vector<Integer> starts;
  for (Integer i = 0; i < len; ++i) starts.push_back(Clusters[size_t(i)]);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  for (size_t k = 0; k < starts.size(); ++k) {
    const Integer g0 = starts[k];
    Integer first, last;  // glyph range of the cluster, visual order
    if (!RTL) {
      first = g0;
      last = (k + 1 < starts.size() ? starts[k + 1] : GlyphCount) - 1;
    } else {
      first = (k > 0 ? starts[k - 1] : -1) + 1;
      last = g0;
    }
    String chars;
    for (Integer i = 0; i < len; ++i)
      if (Clusters[size_t(i)] == g0) chars += Text[size_t(i)];
    const Integer glyphs = last - first + 1;
    if (glyphs <= 0 || first < 0 || last >= GlyphCount) {
      Exact = false;
      continue;
    }
    // Extractors lay a glyph's characters out left to right and then put right-to-left text
    // into reading order as a whole: a right-to-left glyph that stands for several characters
    // lists them in visual order.
    if (RTL) chars = ReversedCodePoints(chars);
    const std::vector<String> cps = CodePoints(chars);
    if (glyphs == 1) {
      texts[size_t(first)] = chars;
    } else if (glyphs == Integer(cps.size())) {
      for (Integer j = 0; j < glyphs; ++j) texts[size_t(first + j)] = cps[size_t(j)];
    } else {
      texts[size_t(RTL ? last : first)] = chars;
      Exact = false;
    }
  }
  return texts;
}

}  // namespace

void TfrxPDFFont::ShapeText(const String& Text, bool RTL, TfrxPDFShapedLine& Line) {
  if (Text.empty()) return;
  auto runs = ItemizeRuns(Text, RTL);
  LayoutRuns(runs);
  bool anyRTL = false;
  for (const auto& run : runs) {
    const bool rtl = run->analysis.fRTL;
    anyRTL |= rtl;
    Line.VisualText += rtl ? ReversedCodePoints(run->text) : run->text;
    // (font, piece of the run) to shape: the run itself, or, where the font lacks some of its
    // characters, its parts by the faces the engine picks for them.
    struct TPart {
      TfrxPDFFont* Font;
      std::unique_ptr<TfrxPDFRun> Run;
    };
    std::vector<TPart> parts;
    TRunShape shape;
    HDC dc = nullptr;
    if (!FFallback && tempBitmap) {
      dc = tempBitmap->Canvas()->Handle();
      SelectObject(dc, FSourceFont->Handle());
    }
    const bool whole = ShapeRun(dc, &FUSCache, *run, shape);
    if (whole) {
      parts.push_back({this, std::make_unique<TfrxPDFRun>(run->text, run->analysis, run->start)});
    } else {
      const TShapedLine split = ::ShapeText(FTextFont, run->text, rtl);
      for (const TGlyphRun& sub : split.Runs) {
        TfrxPDFFont* font = sub.Font == FTextFont || !sub.Font ? this : FExport->FindOrAddFallbackFont(sub.Font);
        parts.push_back({font, std::make_unique<TfrxPDFRun>(run->text.substr(size_t(sub.Start), size_t(sub.Length)),
                                                            run->analysis, run->start + sub.Start)});
      }
      shape = TRunShape();
    }
    for (size_t p = 0; p < parts.size(); ++p) {
      TfrxPDFFont* font = parts[p].Font;
      if (!whole) {
        HDC fdc = nullptr;
        if (!font->FFallback && font->tempBitmap) {
          fdc = font->tempBitmap->Canvas()->Handle();
          SelectObject(fdc, font->FSourceFont->Handle());
        }
        font->ShapeRun(fdc, &font->FUSCache, *parts[p].Run, shape);
      }
      bool exact = true;
      const Integer count = Integer(shape.Glyphs.size());
      std::vector<String> texts = GlyphTexts(parts[p].Run->text, shape.Clusters, count, rtl, exact);
      if (!exact) Line.NeedsActualText = true;
      if (Line.Pieces.empty() || Line.Pieces.back().Font != font) {
        Line.Pieces.push_back(TfrxPDFGlyphPiece());
        Line.Pieces.back().Font = font;
      }
      TfrxPDFGlyphPiece& piece = Line.Pieces.back();
      for (Integer k = 0; k < count; ++k) {
        const Word g = shape.Glyphs[size_t(k)];
        const Integer adv = shape.Advances[size_t(k)];
        if (!font->AddGlyph(g, adv, texts[size_t(k)])) Line.NeedsActualText = true;
        piece.Glyphs.push_back(g);
        piece.Advances.push_back(adv);
        piece.Spaces.push_back(texts[size_t(k)] == u" " || texts[size_t(k)] == u"\u00A0");
      }
    }
  }
  // Text extractors order glyphs by position: right-to-left text comes out reversed unless the
  // line carries its text in reading order.
  (void)anyRTL;
}

TfrxPDFShapedLine TfrxPDFFont::RemapString(const String& Text, bool RTL) {
  auto& cache = FLines[RTL ? 1 : 0];
  if (auto it = cache.find(Text); it != cache.end()) return it->second;
  if (cache.size() > 4096) cache.clear();
  TfrxPDFShapedLine line;
  if (tempBitmap) {
    TCanvasLock lock(tempBitmap->Canvas());
    ShapeText(Text, RTL, line);
  } else {
    ShapeText(Text, RTL, line);
  }
  cache.emplace(Text, line);
  return line;
}

// ---------------------------------------------------------------------------------------------
// The export's font registry and the font objects

TfrxPDFFont* TfrxPDFExport::FindOrAddFont(TFont* Font) {
  // Underline and strike-out are drawn as lines: they do not make another font.
  const TFontStyles face{fsBold, fsItalic};
  for (auto& f : FFonts)
    if (!f->IsFallback() && f->SourceFont()->Name() == Font->Name() &&
        (f->SourceFont()->Style() * face) == (Font->Style() * face))
      return f.get();
  auto font = std::make_unique<TfrxPDFFont>(this, Font);
  font->FillOutlineTextMetrix();
  font->Name = "/F" + std::to_string(FFonts.size());
  FFonts.push_back(std::move(font));
  return FFonts.back().get();
}

TfrxPDFFont* TfrxPDFExport::FindOrAddFallbackFont(const TTextFont* Face) {
  for (auto& f : FFonts) {
    const TTextFont* t = f->TextFont();
    if (f->IsFallback() && t->FileName() == Face->FileName() && t->FaceIndex() == Face->FaceIndex() &&
        t->SyntheticBold() == Face->SyntheticBold() && t->SyntheticItalic() == Face->SyntheticItalic())
      return f.get();
  }
  auto font = std::make_unique<TfrxPDFFont>(this, Face);
  font->FillOutlineTextMetrix();
  font->Name = "/F" + std::to_string(FFonts.size());
  FFonts.push_back(std::move(font));
  return FFonts.back().get();
}

Integer TfrxPDFExport::PageFontIndex(TfrxPDFFont* Font) {
  for (size_t i = 0; i < FPageFonts.size(); ++i)
    if (FPageFonts[i] == Font) return Integer(i);
  FPageFonts.push_back(Font);
  return Integer(FPageFonts.size() - 1);
}

namespace {

// Writes Data as a stream object's data part: dictionary, "stream", bytes.
// Subtype names the kind of a FontFile3 program (which takes no /Length1); empty for the others.
void WriteFontStream(TfrxPDFExport* E, TStream* Pdf, Integer ObjNo, const void* Data, size_t Size,
                     bool Compressed, const AnsiString& Subtype = AnsiString()) {
  const AnsiString kind = Subtype.empty() ? " /Length1 " + std::to_string(Size) : " /Subtype /" + Subtype;
  TMemoryStream plain;
  if (Size) plain.WriteBuffer(Data, Int64(Size));
  plain.SetPosition(0);
  if (Compressed) {
    TMemoryStream z;
    CompressStream(&plain, &z, zcDefault);
    TfrxPDFExport::WriteLineA(Pdf, "<< /Length " + std::to_string(z.Size()) + "  /Filter /FlateDecode" + kind + " >>");
    TfrxPDFExport::WriteLineA(Pdf, "stream");
    z.SetPosition(0);
    E->WriteStreamData(&z, ObjNo);
  } else {
    TfrxPDFExport::WriteLineA(Pdf, "<< /Length " + std::to_string(Size) + kind + " >>");
    TfrxPDFExport::WriteLineA(Pdf, "stream");
    E->WriteStreamData(&plain, ObjNo);
  }
}

AnsiString UnicodeHex(const String& Text) {
  AnsiString s;
  for (Char c : Text) s += Hex4(c);
  return s;
}

// What identifies a font file: the face's file and its index in a collection. Fonts of the
// document drawn from one file (a style the file has no face for, a fallback face that is also
// a report font) share one embedded file.
std::pair<String, Integer> FontFileKey(const TfrxPDFFont* Font) {
  const TTextFont* face = Font->TextFont();
  return face ? std::make_pair(face->FileName(), face->FaceIndex()) : std::make_pair(Font->SourceFont()->Name(), -1);
}

// Six capital letters that mark a font as a subset, from the file and the glyphs kept: the same
// document gives the same names.
AnsiString SubsetTag(const std::pair<String, Integer>& Key, const std::vector<Word>& Glyphs) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (Char c : Key.first) mix(c);
  mix(uint64_t(Key.second) + 0x10000);
  for (Word g : Glyphs) mix(g);
  AnsiString tag(6, 'A');
  for (char& ch : tag) {
    ch = char('A' + h % 26);
    h /= 26;
  }
  return tag;
}

}  // namespace

void TfrxPDFExport::WriteFonts(TfrxPDFFont* Font) {
  const AnsiString name = Font->SubsetTag.empty() ? Font->GetFontName() : Font->SubsetTag + "+" + Font->GetFontName();
  const Integer d = WriteFontDescriptor(Font, name, Font->FontFileObject);
  const Integer u = WriteToUnicodeMap(Font, name);
  const Integer c = WriteCIDFont(Font, name, d);

  FXRef[size_t(Font->Reference - 1)] = PDFOffsetText(pdf->Position());
  WriteLineA(pdf, PDFObjectHeader(Font->Reference));
  WriteLineA(pdf, "<<");
  WriteLineA(pdf, "/Type /Font");
  WriteLineA(pdf, "/Subtype /Type0");
  WriteLineA(pdf, "/BaseFont /" + name);
  WriteLineA(pdf, "/Encoding /Identity-H");
  WriteLineA(pdf, "/DescendantFonts [" + PDFObjectRef(c) + "]");
  WriteLineA(pdf, "/ToUnicode " + PDFObjectRef(u));
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, "endobj");
}

void TfrxPDFExport::WriteFontFiles() {
  // Glyph ids are the ids of the face's own file, so the file always goes with the document:
  // without it a reader would show the ids in some other font. Each file goes in once, cut down
  // to the glyphs all the fonts drawn from it use.
  std::map<std::pair<String, Integer>, std::vector<TfrxPDFFont*>> files;
  for (auto& f : FFonts)
    if (f->Saved) files[FontFileKey(f.get())].push_back(f.get());
  for (auto& [key, fonts] : files) {
    std::vector<Word> glyphs;
    for (TfrxPDFFont* f : fonts) glyphs.insert(glyphs.end(), f->UsedAlphabet.begin(), f->UsedAlphabet.end());
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    TfrxPDFFont* first = fonts.front();
    const TTextFont* face = first->TextFont();
    AnsiString tag;
    // TrueType and CFF outlines are cut down to the glyphs used, each kept at its glyph id (the
    // subset keeps a CID-keyed face's charset). The glyph ids are written as character ids, which
    // a CID-keyed CFF looks up in its charset: a face whose charset does not give the used glyphs
    // their own ids would show other glyphs, so it goes in whole, read through the identity map.
    const bool cff = face && CffSelectsGlyphsById(face, glyphs);
    if (face && (cff || HasTrueTypeOutlines(face))) first->FontData = SubsetFontFileBytes(face, glyphs);
    const bool openTypeCff = cff && !first->FontData.empty();
    if (!first->FontData.empty())
      tag = SubsetTag(key, glyphs);
    else
      first->GetFontFile();
    Integer f = 0;
    if (!first->FontData.empty()) {
      f = AddObject();
      WriteLineA(pdf, PDFObjectHeader(f));
      WriteFontStream(this, pdf, f, first->FontData.data(), first->FontData.size(), FCompressed,
                      openTypeCff ? "OpenType" : "");
      WriteLineA(pdf, "");
      WriteLineA(pdf, "endstream");
      WriteLineA(pdf, "endobj");
    }
    first->FontData.clear();
    first->FontData.shrink_to_fit();
    for (TfrxPDFFont* font : fonts) {
      font->FontFileObject = f;
      font->SubsetTag = tag;
      font->OpenTypeCff = openTypeCff;
    }
  }
}

Integer TfrxPDFExport::WriteFontDescriptor(TfrxPDFFont* Font, const AnsiString& Name, Integer FontFile) {
  const TOutlineTextMetric& m = Font->TextMetric;
  const TTextMetric& tm = m.otmTextMetrics;
  const Integer d = AddObject();
  WriteLineA(pdf, PDFObjectHeader(d));
  WriteLineA(pdf, "<<");
  WriteLineA(pdf, "/Type /FontDescriptor");
  WriteLineA(pdf, "/FontName /" + Name);
  WriteLineA(pdf, "/FontFamily /" + Name);
  Integer flags = 32;  // non-symbolic
  if (!(tm.tmPitchAndFamily & TMPF_FIXED_PITCH)) flags |= 1;
  if (m.otmItalicAngle != 0 || tm.tmItalic) flags |= 64;
  WriteLineA(pdf, "/Flags " + std::to_string(flags));
  WriteLineA(pdf, "/FontBBox [" + std::to_string(m.otmrcFontBox.Left) + " " + std::to_string(m.otmrcFontBox.Bottom) +
                      " " + std::to_string(m.otmrcFontBox.Right) + " " + std::to_string(m.otmrcFontBox.Top) + " ]");
  // Degrees, as the descriptor wants them (the metrics hold tenths).
  char angle[32];
  std::snprintf(angle, sizeof angle, "%g", m.otmItalicAngle / 10.0);
  WriteLineA(pdf, AnsiString("/ItalicAngle ") + angle);
  WriteLineA(pdf, "/Ascent " + std::to_string(m.otmAscent));
  WriteLineA(pdf, "/Descent " + std::to_string(m.otmDescent));
  WriteLineA(pdf, "/Leading " + std::to_string(tm.tmInternalLeading));
  const Integer cap = m.otmsCapEmHeight > 0 ? Integer(m.otmsCapEmHeight) : m.otmAscent;
  WriteLineA(pdf, "/CapHeight " + std::to_string(cap));
  const double stem = tm.tmWeight / 65.0;
  WriteLineA(pdf, "/StemV " + std::to_string(std::lround(stem * stem) + 50));
  WriteLineA(pdf, "/AvgWidth " + std::to_string(tm.tmAveCharWidth));
  WriteLineA(pdf, "/MaxWidth " + std::to_string(tm.tmMaxCharWidth));
  WriteLineA(pdf, "/MissingWidth " + std::to_string(tm.tmAveCharWidth));
  if (FontFile) WriteLineA(pdf, (Font->OpenTypeCff ? "/FontFile3 " : "/FontFile2 ") + PDFObjectRef(FontFile));
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, "endobj");
  return d;
}

Integer TfrxPDFExport::WriteToUnicodeMap(TfrxPDFFont* Font, const AnsiString& Name) {
  // Each used glyph with the text it stands for (glyphs that stand for no text of their own,
  // such as the later glyphs of a split cluster, are left out).
  AnsiString cmapName = Name;
  std::replace(cmapName.begin(), cmapName.end(), ',', '+');
  AnsiString map;
  map += "/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n/CIDSystemInfo\r\n";
  map += "<< /Registry (Adobe)\r\n/Ordering (UCS)\r\n/Supplement 0\r\n>> def\r\n";
  map += "/CMapName /" + cmapName + " def\r\n/CMapType 2 def\r\n1 begincodespacerange\r\n<0000> <FFFF>\r\n";
  map += "endcodespacerange\r\n";
  std::vector<size_t> mapped;
  for (size_t i = 0; i < Font->UsedAlphabet.size(); ++i)
    if (!Font->UsedAlphabetUnicode[i].empty()) mapped.push_back(i);
  // At most 100 entries per block.
  for (size_t from = 0; from < mapped.size(); from += 100) {
    const size_t to = std::min(mapped.size(), from + 100);
    map += std::to_string(to - from) + " beginbfchar\r\n";
    for (size_t k = from; k < to; ++k) {
      const size_t i = mapped[k];
      map += "<" + Hex4(Font->UsedAlphabet[i]) + "> <" + UnicodeHex(Font->UsedAlphabetUnicode[i]) + ">\r\n";
    }
    map += "endbfchar\r\n";
  }
  map += "endcmap\r\nCMapName currentdict /CMap defineresource pop\r\nend\r\nend\r\n";
  const Integer u = AddObject();
  WriteLineA(pdf, PDFObjectHeader(u));
  WriteFontStream(this, pdf, u, map.data(), map.size(), FCompressed);
  if (FCompressed || FProtection) WriteLineA(pdf, "");
  WriteLineA(pdf, "endstream");
  WriteLineA(pdf, "endobj");
  return u;
}

Integer TfrxPDFExport::WriteCIDFont(TfrxPDFFont* Font, const AnsiString& Name, Integer Descriptor) {
  const Integer s = AddObject();
  WriteLineA(pdf, PDFObjectHeader(s));
  WriteLineA(pdf, "<<");
  WriteLineA(pdf, "/Registry (Adobe) /Ordering (Identity) /Supplement 0");
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, "endobj");

  const Integer c = AddObject();
  WriteLineA(pdf, PDFObjectHeader(c));
  WriteLineA(pdf, "<<");
  WriteLineA(pdf, "/Type /Font");
  WriteLineA(pdf, Font->OpenTypeCff ? "/Subtype /CIDFontType0" : "/Subtype /CIDFontType2");
  WriteLineA(pdf, "/BaseFont /" + Name);
  WriteLineA(pdf, "/CIDSystemInfo " + PDFObjectRef(s));
  WriteLineA(pdf, "/FontDescriptor " + PDFObjectRef(Descriptor));
  WriteLineA(pdf, "/DW " + std::to_string(Font->TextMetric.otmTextMetrics.tmAveCharWidth));
  AnsiString w = "/W [ ";
  for (size_t i = 0; i < Font->UsedAlphabet.size(); ++i)
    w += std::to_string(Font->UsedAlphabet[i]) + " [" + std::to_string(Font->Widths[i]) + "] ";
  w += "]";
  WriteLineA(pdf, w);
  // Glyph ids are written as the CIDs; a CFF takes them as glyph ids by itself (a plain one
  // directly, a CID-keyed one through a charset that maps them to themselves).
  if (!Font->OpenTypeCff) WriteLineA(pdf, "/CIDToGIDMap /Identity");
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, "endobj");
  return c;
}
