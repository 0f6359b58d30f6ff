// Fonts of the PDF export: shaping of lines through the script calls, the glyphs each font
// collects with their widths and texts, and the objects written for each font at the end.
#include "report/export/PdfFonts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/CodePages.h"
#include "platform/text/ExtractorOrder.h"
#include "platform/text/FontData.h"
#include "platform/text/ShapedLines.h"
#include "report/export/PdfExportFilter.h"
#include "report/model/base/Compression.h"

TESSOR_IMPLEMENT_CLASS(TfrxPDFRun, TObject)
TESSOR_IMPLEMENT_CLASS(TfrxPDFFont, TObject)

namespace {

AnsiString Hex4(Integer v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", unsigned(v) & 0xFFFF);
  return buf;
}

// A code as its bytes are written, in hex.
AnsiString CodeHex(const TfrxPDFFont* Font, Word Code) {
  const auto [value, bytes] = Font->CodeBytes(Code);
  char buf[8];
  std::snprintf(buf, sizeof buf, bytes == 1 ? "%02X" : "%04X", value);
  return buf;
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

Integer TfrxPDFShapedLine::SpaceCount() const {
  if (FSpaceCount < 0) {
    Integer n = 0;
    for (const auto& p : Pieces) n += Integer(std::count(p.Spaces.begin(), p.Spaces.end(), true));
    FSpaceCount = n;
  }
  return FSpaceCount;
}

namespace {

// The operator line opening a span whose replacement text is Text, in reading order as the
// standard has it: UTF-16 with its byte order mark, in a literal string of raw bytes.
AnsiString ActualTextOperator(StringView Text) {
  AnsiString span = "/Span << /ActualText (\xFE\xFF";
  for (Char ch : Text) {
    char bytes[4];
    char* end = PutStringByte(PutStringByte(bytes, static_cast<unsigned char>(ch >> 8)), static_cast<unsigned char>(ch & 0xFF));
    span.append(bytes, size_t(end - bytes));
  }
  span += ") >> BDC\r\n";
  return span;
}


}  // namespace

const AnsiString& TfrxPDFShapedLine::ActualTextSpan() const {
  if (FActualTextSpan.empty()) FActualTextSpan = ActualTextOperator(Text);
  return FActualTextSpan;
}

Integer TfrxPDFShapedLine::Width() const {
  Integer w = 0;
  for (const auto& p : Pieces)
    for (Integer a : p.Advances) w += a;
  return w;
}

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
  FindCodes();
  FindCodeScheme();
}

void TfrxPDFFont::FindCodes() {
  FCodes = CffCharacterIds(FTextFont);
  FCidKeyed = !FCodes.empty();
  bool identity = true;
  for (size_t g = 0; g < FCodes.size() && identity; ++g) identity = FCodes[g] == g;
  if (identity) FCodes.clear();
}

TfrxPDFFont::TfrxPDFFont(TfrxPDFExport* AExport, const TTextFont* Face)
    : FExport(AExport), FTextFont(Face), FFallback(true) {
  FSourceFont = std::make_unique<TFont>();
  FSourceFont->SetName(Face->FamilyName());
  FSourceFont->SetHeight(-1000);
  FindCodes();
  FindCodeScheme();
}

TfrxPDFFont::~TfrxPDFFont() {
  Cleanup();
}

void TfrxPDFFont::Cleanup() {
  tempBitmap.reset();
  UsedAlphabet.clear();
  Widths.clear();
  UsedAlphabetUnicode.clear();
  UsedCodes.clear();
  FExtraCodes.clear();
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

Integer& TfrxPDFFont::GlyphSlot(Word Glyph) {
  const size_t block = Glyph >> 8;
  if (FGlyphIndex.size() <= block) FGlyphIndex.resize(block + 1);
  if (!FGlyphIndex[block]) {
    FGlyphIndex[block] = std::make_unique<Integer[]>(256);
    std::fill(FGlyphIndex[block].get(), FGlyphIndex[block].get() + 256, -1);
  }
  return FGlyphIndex[block][Glyph & 0xFF];
}

Word TfrxPDFFont::AddGlyph(Word Glyph, Integer Width, const String& Text, bool& Exact) {
  Integer& pos = GlyphSlot(Glyph);
  if (pos < 0) {
    pos = Integer(UsedAlphabet.size());
    UsedAlphabet.push_back(Glyph);
    Widths.push_back(Width);
    UsedAlphabetUnicode.push_back(Text);
    UsedCodes.push_back(FDenseCodes ? Word(UsedAlphabet.size()) : CodeOf(Glyph));
    Exact = !Text.empty();
    return UsedCodes.back();
  }
  const size_t at = size_t(pos);
  String& known = UsedAlphabetUnicode[at];
  if (known.empty() && !Text.empty()) known = Text;
  Exact = known == Text && !Text.empty();
  if (Exact || Text.empty() || !FDenseCodes) return UsedCodes[at];
  // The same glyph for another text (a joiner drawn as a space, one shape for two digits): a
  // code of its own, so that readers of the glyphs' texts get this one. The key holds the glyph
  // and the text.
  String key(1, Char(Glyph));
  key += Text;
  auto found = FExtraCodes.find(key);
  if (found != FExtraCodes.end()) {
    Exact = true;
    return found->second;
  }
  // Codes go up to 0xFFFF (0x807F where they are short): room is kept for every glyph of the face.
  if (size_t(FGlyphCount) + FExtraCodes.size() >= (FShortCodes ? 0x807Fu : 0xFFFFu)) return UsedCodes[at];
  UsedAlphabet.push_back(Glyph);
  Widths.push_back(Width);
  UsedAlphabetUnicode.push_back(Text);
  const Word code = Word(UsedAlphabet.size());
  UsedCodes.push_back(code);
  FExtraCodes.emplace(std::move(key), code);
  Exact = true;
  return code;
}

void TfrxPDFFont::FindCodeScheme() {
  FDenseCodes = false;
  FShortCodes = false;
  if (!FTextFont || FCidKeyed || !HasTrueTypeOutlines(FTextFont) || HasCffOutlines(FTextFont)) return;
  Byte count[2];
  if (GetTextFontData(FTextFont, MakeTableTag('m', 'a', 'x', 'p'), 4, count, 2) != 2) return;
  const Integer glyphs = Integer(count[0]) << 8 | count[1];
  FGlyphCount = glyphs;
  FDenseCodes = glyphs > 0;
  FShortCodes = FDenseCodes && glyphs <= 0x7800;
}

std::vector<Byte> TfrxPDFFont::CodeToGlyphMap() const {
  std::vector<Byte> map;
  if (!FDenseCodes) return map;
  // Short codes from 0x80 on are ids from 0x8000 on; the ids between stand for no glyph.
  const size_t ids = FShortCodes && UsedAlphabet.size() >= 0x80 ? UsedAlphabet.size() + 0x7F81 : UsedAlphabet.size() + 1;
  map.assign(ids * 2, 0);
  for (size_t i = 0; i < UsedAlphabet.size(); ++i) {
    const size_t id = CodeBytes(Word(i + 1)).first;
    map[id * 2] = Byte(UsedAlphabet[i] >> 8);
    map[id * 2 + 1] = Byte(UsedAlphabet[i] & 0xFF);
  }
  return map;
}

namespace {

// Design units to 26.6 pixels, as the engine scales every advance.
Integer PdfScaleTo26(double Units, double PixelSize, Integer UnitsPerEm) {
  return static_cast<Integer>(std::floor(Units * PixelSize * 64.0 / UnitsPerEm));
}

// The advances of a run shaped at From in whole units of To (the same face at another size):
// each 26.6 advance at From is the scaled value of a whole number of design units, found again
// where the size tells every unit apart. False where it does not.
bool AdvancesAtSize(const TGlyphRun& Run, const TTextFont* From, const TTextFont* To, std::vector<Integer>& Out) {
  const Integer upem = From->UnitsPerEm();
  const double px = From->PixelSize(), target = To->PixelSize();
  if (upem <= 0 || px * 64.0 < upem) return false;
  Out.resize(Run.Advances.size());
  for (size_t k = 0; k < Run.Advances.size(); ++k) {
    const Integer a = Run.Advances[k];
    const double guess = std::floor(double(a) * upem / (px * 64.0));
    bool found = false;
    for (double units = guess - 1; units <= guess + 2 && !found; ++units) {
      if (PdfScaleTo26(units, px, upem) != a) continue;
      Out[k] = Px26ToPx(PdfScaleTo26(units, target, upem));
      found = true;
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<const TShapedLine> TfrxPDFFont::LayoutLine(const String& Text, bool RTL, const TTextFont* Layout) {
  if (!Layout || Layout == FLayoutFails || FFallback) return nullptr;
  if (Layout != FLayoutServes) {
    // The same face, unsynthesised, small enough units: the layout's lines can serve.
    const bool serves = Layout->Face() == FTextFont->Face() && !Layout->SyntheticBold() &&
                        !Layout->SyntheticItalic() && !FTextFont->SyntheticBold() && !FTextFont->SyntheticItalic() &&
                        TextFontAtSize(Layout, FTextFont->PixelSize()) == FTextFont &&
                        Layout->PixelSize() * 64.0 >= Layout->UnitsPerEm();
    (serves ? FLayoutServes : FLayoutFails) = Layout;
    if (!serves) return nullptr;
  }
  std::shared_ptr<const TShapedLine> line = SharedShapedText(Layout, Text, false);
  // Shaped left to right, a line with no character on the paragraph's level (none resolved left
  // to right) has the levels a right-to-left paragraph gives it.
  if (RTL && !ShapedAlikeInRtlParagraph(*line, Text)) return nullptr;
  return line;
}

// The glyphs come from the engine's shaped line, the one every device draws: the one the memo
// layout measured where it serves (the same glyphs, advances exact in the PDF's units), else
// this font's own, whose words were shaped when the memo was laid out (in font units, whatever
// the size). Either way a line reaches the PDF without being shaped again.
void TfrxPDFFont::ShapeText(const String& Text, bool RTL, TfrxPDFShapedLine& Line, const TTextFont* Layout) {
  if (Text.empty()) return;
  std::shared_ptr<const TShapedLine> shaped = LayoutLine(Text, RTL, Layout);
  thread_local std::vector<std::vector<Integer>> layoutAdvances;
  if (shaped) {
    layoutAdvances.resize(shaped->Runs.size());
    for (size_t r = 0; shaped && r < shaped->Runs.size(); ++r) {
      const TGlyphRun& run = shaped->Runs[r];
      const TTextFont* from = run.Font ? run.Font : Layout;
      const TTextFont* to = from == Layout ? FTextFont : TextFontAtSize(from, FTextFont->PixelSize());
      // A style made up on a fallback face (bold or slanted from its regular face) is not
      // measured in the face's own units: the line is shaped anew, each run with its own
      // advances.
      if (from->SyntheticBold() || from->SyntheticItalic() || !AdvancesAtSize(run, from, to, layoutAdvances[r]) ||
          layoutAdvances[r].size() != run.Glyphs.size())
        shaped.reset();
    }
  }
  // The layout's advances serve only the layout's own line: a line shaped here has its own.
  const TTextFont* layoutFont = shaped ? Layout : nullptr;
  if (!shaped) shaped = SharedShapedText(FTextFont, Text, RTL);
  // Kept from line to line with their room.
  thread_local std::vector<String> texts, rest;
  thread_local std::vector<Integer> starts;
  // The font of each run: this one, or a fallback face of its own.
  auto fontOf = [&](const TGlyphRun& Run) {
    const TTextFont* runFont = Run.Font;
    if (layoutFont) runFont = !runFont || runFont == layoutFont ? FTextFont : TextFontAtSize(runFont, FTextFont->PixelSize());
    return runFont == FTextFont || !runFont ? this : FExport->FindOrAddFallbackFont(runFont);
  };
  // A sliver is the face's space glyph (no ink) under a code of its own.
  auto blankOf = [](TfrxPDFFont* Font) {
    return Font->DenseCodes() && Font->TextFont() ? Font->TextFont()->GlyphOf(U' ') : Word(0);
  };
  // What the glyphs, written as they are shown, need beside them for extractors to read the line
  // as typed: spans for numbers shown in another order than typed, direction marks on slivers
  // (a face without a space glyph has no sliver to carry them).
  thread_local TExtractorLine plan;
  thread_local std::vector<const void*> faces;
  thread_local std::vector<bool> markable;
  faces.clear();
  markable.clear();
  for (const TGlyphRun& run : shaped->Runs) {
    TfrxPDFFont* font = fontOf(run);
    faces.push_back(font);
    markable.push_back(blankOf(font) != 0);
  }
  // Only a line drawn in this face alone, of printable characters of the basic plane, is marked:
  // poppler breaks a line drawn with glyphs of a fallback face (emoji) or with control characters
  // into pieces it orders otherwise, and such a line keeps its text beside the glyphs.
  const bool plain =
      std::all_of(Text.begin(), Text.end(), [](Char c) { return c >= 0x20 && (c < 0xD800 || c >= 0xE000); }) &&
      std::all_of(faces.begin(), faces.end(), [&](const void* f) { return f == this; });
  PlanExtractorLine(Text, RTL, *shaped, faces, plain, markable, plan);
  Line.VisualText = plan.Visual;
  if (plan.Marked) {
    Line.Marked = true;
    Line.MarksRightToLeft = RTL;
  }
  const std::vector<unsigned char>& marksAt = plan.MarksAt;
  static const String markText[2] = {u"\u200E", u"\u200F"};
  // The added marks in the order they are drawn, which is the order of the plan's marks.
  size_t markNo = 0;
  const auto apart = [&] {
    const size_t m = markNo++;
    return m < plan.MarkApart.size() && plan.MarkApart[m];
  };
  for (size_t r = 0; r < shaped->Runs.size(); ++r) {
    const TGlyphRun& run = shaped->Runs[r];
    TfrxPDFFont* font = fontOf(run);
    const Word blank = blankOf(font);
    bool exact = true;
    ExtractorGlyphTexts(Text, run, blank != 0, texts, rest, starts, exact);
    if (!exact) Line.NeedsActualText = true;
    if (Line.Pieces.empty() || Line.Pieces.back().Font != font) {
      Line.Pieces.push_back(TfrxPDFGlyphPiece());
      Line.Pieces.back().Font = font;
    }
    TfrxPDFGlyphPiece& piece = Line.Pieces.back();
    const size_t n = run.Glyphs.size();
    piece.Glyphs.reserve(piece.Glyphs.size() + n);
    piece.Codes.reserve(piece.Codes.size() + n);
    piece.Advances.reserve(piece.Advances.size() + n);
    piece.Spaces.reserve(piece.Spaces.size() + n);
    piece.Slivers.reserve(piece.Slivers.size() + n);
    piece.AddedMarks.reserve(piece.AddedMarks.size() + n);
    piece.Apart.reserve(piece.Apart.size() + n);
    // Appends a glyph standing for Chars with its advance here, recorded Width wide.
    auto add = [&](Word G, Integer Adv, Integer Width, const String& Chars, bool Sliver, bool Added = false) {
      bool known = true;
      piece.Codes.push_back(font->AddGlyph(G, Width, Chars, known));
      if (!known) Line.NeedsActualText = true;
      piece.Glyphs.push_back(G);
      piece.Advances.push_back(Adv);
      piece.Spaces.push_back(Chars.size() == 1 && (Chars[0] == u' ' || Chars[0] == u'\u00A0'));
      piece.Slivers.push_back(Sliver);
      piece.AddedMarks.push_back(Added);
      piece.Apart.push_back(Added && apart());
    };
    // Marks of the paragraph's direction at the ends of a stretch against it, where they stand.
    if (marksAt[r] & 1) add(blank, 0, SliverWidth, markText[RTL ? 1 : 0], true, true);
    const int code = plan.CodeOfRun[r];
    if (code >= 0 && plan.Codes[size_t(code)].First == r)
      piece.Spans.push_back({piece.Glyphs.size(), 0, ActualTextOperator(plan.Codes[size_t(code)].Typed)});
    for (size_t k = 0; k < n; ++k) {
      const Word g = run.Glyphs[k];
      // Each glyph's own advance in whole units of the 1000-pixel em, so a glyph measures the
      // same wherever it stands (the font records one width per glyph).
      const Integer adv = layoutFont ? layoutAdvances[r][k] : Px26ToPx(run.Advances[k]);
      const String& text = texts[k];
      // The second letter of a ligature, on a sliver to the glyph's left (after it in reading
      // order).
      if (!rest[k].empty()) add(blank, 0, SliverWidth, rest[k], true);
      // A joiner (drawn with no ink and no advance) is a sliver too: a reader that places
      // characters by where they are drawn takes one of no width for a break between words.
      const bool joiner = blank != 0 && adv == 0 && text.size() == 1 && (text[0] == u'\u200C' || text[0] == u'\u200D');
      const bool kept = ExtractorMarksAround(plan, *shaped, r, text);
      if (kept) add(blank, 0, SliverWidth, markText[1], true, true);
      add(g, adv, joiner ? SliverWidth : adv, text, joiner);
      if (kept) add(blank, 0, SliverWidth, markText[1], true, true);
    }
    if (code >= 0 && plan.Codes[size_t(code)].Last == r) piece.Spans.back().To = piece.Glyphs.size();
    if (marksAt[r] & 2) add(blank, 0, SliverWidth, markText[RTL ? 1 : 0], true, true);
  }
}

std::shared_ptr<const TfrxPDFShapedLine> TfrxPDFFont::RemapString(const String& Text, bool RTL,
                                                                 const TTextFont* Layout) {
  auto& cache = FLines[RTL ? 1 : 0];
  if (auto it = cache.find(Text); it != cache.end()) return it->second;
  auto line = std::make_shared<TfrxPDFShapedLine>();
  ShapeText(Text, RTL, *line, Layout);
  line->Text = Text;
  // Only a line met before is kept: the rows of a long table are mostly met once, and keeping
  // each of them would cost more than shaping the few that come again.
  const size_t hash = std::hash<String>()(Text) * 2 + (RTL ? 1 : 0);
  size_t& seen = FSeenLines[hash % SeenLineSlots];
  if (seen != hash) {
    seen = hash;
    return line;
  }
  if (cache.size() > 4096) cache.clear();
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
  const Integer e = Font->ShortCodes() ? WriteShortCodeMap(Font) : 0;

  FXRef[size_t(Font->Reference - 1)] = PDFOffsetText(pdf->Position());
  WriteLineA(pdf, PDFObjectHeader(Font->Reference));
  WriteLineA(pdf, "<<");
  WriteLineA(pdf, "/Type /Font");
  WriteLineA(pdf, "/Subtype /Type0");
  WriteLineA(pdf, "/BaseFont /" + name);
  WriteLineA(pdf, "/Encoding " + (e ? PDFObjectRef(e) : AnsiString("/Identity-H")));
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
    // TrueType and CFF outlines are cut down to the glyphs used, each kept at its glyph id. A
    // CID-keyed CFF face is read by character id, the codes written for its glyphs: the cut-down
    // face must give each used glyph the same character id, or the whole face goes in.
    const bool cff = face && HasCffOutlines(face);
    if (face && (cff || HasTrueTypeOutlines(face))) first->FontData = SubsetFontFileBytes(face, glyphs);
    if (cff && first->CidKeyed() && !first->FontData.empty()) {
      const std::vector<Word> kept = CffCharacterIds(first->FontData);
      for (Word g : glyphs)
        if (g >= kept.size() || kept[g] != first->CodeOf(g)) {
          first->FontData.clear();
          break;
        }
    }
    // Whole or cut down, a CFF face goes in as a FontFile3: a plain one as its OpenType file, a
    // CID-keyed one as its bare CFF program, whose charset readers take the character ids from
    // (some do not look for it inside an OpenType file).
    const bool openTypeCff = cff;
    if (!first->FontData.empty())
      tag = SubsetTag(key, glyphs);
    else
      first->GetFontFile();
    AnsiString program = cff ? "OpenType" : "";
    if (cff && first->CidKeyed()) {
      std::vector<Byte> bare = CffProgram(first->FontData);
      if (!bare.empty()) {
        first->FontData = std::move(bare);
        program = "CIDFontType0C";
      }
    }
    Integer f = 0;
    if (!first->FontData.empty()) {
      f = AddObject();
      WriteLineA(pdf, PDFObjectHeader(f));
      WriteFontStream(this, pdf, f, first->FontData.data(), first->FontData.size(), FCompressed, program);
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
  map += "/CMapName /" + cmapName + " def\r\n/CMapType 2 def\r\n";
  map += Font->ShortCodes() ? "2 begincodespacerange\r\n<00> <7F>\r\n<8000> <FFFF>\r\n"
                            : "1 begincodespacerange\r\n<0000> <FFFF>\r\n";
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
      map += "<" + CodeHex(Font, Font->UsedCodes[i]) + "> <" + UnicodeHex(Font->UsedAlphabetUnicode[i]) + ">\r\n";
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

Integer TfrxPDFExport::WriteShortCodeMap(TfrxPDFFont* Font) {
  // One byte for codes below 0x80; two from 0x8000 for the rest, in runs of 256 codes. Each
  // code's character id is its number.
  Word last = 0;
  for (Word code : Font->UsedCodes) last = std::max(last, code);
  std::vector<AnsiString> ranges = {"<00> <7F> 0"};
  for (unsigned high = 0x80; last >= 0x80 && (high - 0x80) * 256 + 0x80 <= last; ++high) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "<%02X00> <%02XFF> %u", high, high, high * 256);
    ranges.push_back(buf);
  }
  const AnsiString name = "Tessor-Short";
  AnsiString map = "/CIDInit /ProcSet findresource begin\r\n12 dict begin\r\nbegincmap\r\n";
  map += "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\r\n";
  map += "/CMapName /" + name + " def\r\n/CMapType 1 def\r\n";
  map += "2 begincodespacerange\r\n<00> <7F>\r\n<8000> <FFFF>\r\nendcodespacerange\r\n";
  for (size_t from = 0; from < ranges.size(); from += 100) {
    const size_t to = std::min(ranges.size(), from + 100);
    map += std::to_string(to - from) + " begincidrange\r\n";
    for (size_t k = from; k < to; ++k) map += ranges[k] + "\r\n";
    map += "endcidrange\r\n";
  }
  map += "endcmap\r\nCMapName currentdict /CMap defineresource pop\r\nend\r\nend\r\n";
  const Integer m = AddObject();
  WriteLineA(pdf, PDFObjectHeader(m));
  TMemoryStream plain;
  plain.WriteBuffer(map.data(), Int64(map.size()));
  plain.SetPosition(0);
  const AnsiString dict = "/Type /CMap /CMapName /" + name +
                          " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>";
  if (FCompressed) {
    TMemoryStream z;
    CompressStream(&plain, &z, zcDefault);
    WriteLineA(pdf, "<< " + dict + " /Filter /FlateDecode /Length " + std::to_string(z.Size()) + " >>");
    WriteLineA(pdf, "stream");
    z.SetPosition(0);
    WriteStreamData(&z, m);
  } else {
    WriteLineA(pdf, "<< " + dict + " /Length " + std::to_string(map.size()) + " >>");
    WriteLineA(pdf, "stream");
    WriteStreamData(&plain, m);
  }
  WriteLineA(pdf, "");
  WriteLineA(pdf, "endstream");
  WriteLineA(pdf, "endobj");
  return m;
}

Integer TfrxPDFExport::WriteCIDFont(TfrxPDFFont* Font, const AnsiString& Name, Integer Descriptor) {
  Integer map = 0;
  if (const std::vector<Byte> glyphs = Font->CodeToGlyphMap(); !glyphs.empty() && !Font->OpenTypeCff) {
    map = AddObject();
    WriteLineA(pdf, PDFObjectHeader(map));
    WriteFontStream(this, pdf, map, reinterpret_cast<const char*>(glyphs.data()), glyphs.size(), FCompressed);
    if (FCompressed || FProtection) WriteLineA(pdf, "");
    WriteLineA(pdf, "endstream");
    WriteLineA(pdf, "endobj");
  }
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
  if (Font->DenseCodes() && !Font->Widths.empty()) {
    // Codes 1, 2, ... in order: one run of widths (two where short codes go on from 0x8000).
    for (size_t i = 0; i < Font->Widths.size(); ++i) {
      if (i == 0 || (Font->ShortCodes() && i == 0x7F)) w += (i == 0 ? "1 [" : "] 32768 [");
      else w += ' ';
      w += std::to_string(Font->Widths[i]);
    }
    w += "] ";
  } else {
    for (size_t i = 0; i < Font->UsedAlphabet.size(); ++i)
      w += std::to_string(Font->UsedCodes[i]) + " [" + std::to_string(Font->Widths[i]) + "] ";
  }
  w += "]";
  WriteLineA(pdf, w);
  // TrueType glyphs are written with the document's own codes, which the map turns into glyph
  // ids; a CFF face finds its glyphs by itself (a plain one by glyph id, a CID-keyed one by the
  // character ids written for them).
  if (!Font->OpenTypeCff) WriteLineA(pdf, "/CIDToGIDMap " + (map ? PDFObjectRef(map) : AnsiString("/Identity")));
  WriteLineA(pdf, ">>");
  WriteLineA(pdf, "endobj");
  return c;
}
