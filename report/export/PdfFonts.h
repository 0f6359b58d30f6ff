// The fonts of an exported PDF document: TfrxPDFFont (one composite font per distinct font name
// and style, collecting the glyphs the document uses with their widths and the text each stands
// for) and TfrxPDFRun (one script run of a line). A line's glyphs are those of the text engine's
// shaped line, the one the memo layout and every device use; a run the font cannot show comes
// in a face that can, which becomes a font of the document of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/text/Uniscribe.h"

class TfrxPDFExport;
class TfrxPDFFont;

class TfrxPDFRun : public TObject {
  TESSOR_CLASS(TfrxPDFRun, TObject)
 public:
  TfrxPDFRun(const String& AText, const SCRIPT_ANALYSIS& AAnalysis, Integer AStart)
      : text(AText), analysis(AAnalysis), start(AStart) {}
  String text;
  SCRIPT_ANALYSIS analysis;
  Integer start;  // position of the run in its line (UTF-16 units)
};

// The recorded width of a sliver (see TfrxPDFGlyphPiece::Slivers), in 1/1000 em: narrow enough
// to lie within the glyph to its left.
constexpr Integer SliverWidth = 50;

// A piece of a shaped line drawn with one font, glyphs in visual order.
struct TfrxPDFGlyphPiece {
  TfrxPDFFont* Font = nullptr;
  std::vector<Word> Glyphs;
  // The code each glyph is written with: the font's code for it, or an extra code of the font
  // for the same glyph where the glyph stands for another text elsewhere.
  std::vector<Word> Codes;
  // Advance of each glyph where it stands, in 1/1000 em (kerning and joining included).
  std::vector<Integer> Advances;
  // Which glyphs are spaces (a justified line widens them).
  std::vector<bool> Spaces;
  // Which glyphs are slivers: no ink, drawn with their recorded width ending where they stand
  // (over the end of the glyph to their left), so that readers that place characters by where
  // they are drawn find them inside the word. A joiner is one, and so is the second letter of a
  // right-to-left ligature, which a sliver of its own carries, and a direction mark.
  std::vector<bool> Slivers;
  // Which slivers stand for no character of the text: the direction marks added for readers.
  // The text's measure gives them no character spacing, so the page gives them none either.
  std::vector<bool> AddedMarks;
  // Which added marks go into a text object of their own, where PDFium does not read them.
  std::vector<bool> Apart;
  // Stretches of the glyphs (From to To, not included) written in a span that gives the text
  // they stand for: a number or code shown in another order than typed. Open is the span's
  // operator line.
  struct TSpan {
    size_t From, To;
    AnsiString Open;
  };
  std::vector<TSpan> Spans;
};

// A line as glyph pieces, left to right, and whether the glyphs' character mapping alone gives
// back the line's text (otherwise the line carries its text beside the glyphs). The glyphs are
// written left to right as they are shown, each standing for its characters: readers that put a
// line into reading order with a bidi pass over what they read (PDFium, pdf.js, poppler by the
// glyphs' places) read the line as typed.
struct TfrxPDFShapedLine {
  std::vector<TfrxPDFGlyphPiece> Pieces;
  bool NeedsActualText = false;
  // The line's characters in the order they are shown, what the glyphs stand for together
  // (direction marks drawn on slivers included, the text of the pieces' spans in their place).
  String VisualText;
  // Whether direction marks are drawn among the glyphs (see ExtractorMarks), and of which
  // direction: the paragraph's. Only a page of that direction reads the line with them.
  bool Marked = false;
  bool MarksRightToLeft = false;
  // The line's source text.
  String Text;
  // Total advance in 1/1000 em.
  Integer Width() const;
  // How many of the glyphs are spaces (found once).
  Integer SpaceCount() const;
  // The marked-content operator line that opens a span giving the line's text in reading order,
  // the replacement text the standard defines (made once), for a line whose glyphs cannot.
  const AnsiString& ActualTextSpan() const;

 private:
  mutable Integer FSpaceCount = -1;
  mutable AnsiString FActualTextSpan;
};

class TfrxPDFFont : public TObject {
  TESSOR_CLASS(TfrxPDFFont, TObject)
 public:
  // A font of the document for a report font: sized so that one em is 1000 pixels.
  TfrxPDFFont(TfrxPDFExport* AExport, TFont* Font);
  // A fallback face (a font the engine picked for characters the report font lacks).
  TfrxPDFFont(TfrxPDFExport* AExport, const TTextFont* Face);
  ~TfrxPDFFont() override;

  void Cleanup();
  void FillOutlineTextMetrix();
  void GetFontFile();
  // The PDF name of the font (8-bit, escaped).
  AnsiString GetFontName() const;
  // Shapes a line and records its glyphs: the pieces to draw, left to right (shared with the
  // font's cache of lines when the line was met before: hold the pointer while it is used).
  // Layout, when given, is the face the memo layout measured the line with (left to right): its
  // shaped line, read from the shaping cache, gives the glyphs where they come out the same as
  // this font's own shaping would give them.
  std::shared_ptr<const TfrxPDFShapedLine> RemapString(const String& Text, bool RTL,
                                                       const TTextFont* Layout = nullptr);

  TFont* SourceFont() const { return FSourceFont.get(); }
  // The face at 1000 pixels per em whose glyph ids are written.
  const TTextFont* TextFont() const { return FTextFont; }
  bool IsFallback() const { return FFallback; }

  // The code a glyph is found by in the face's file: its glyph id, or, in a face with CID-keyed
  // CFF outlines, the character id its charset gives it (a reader finds such glyphs by character
  // id).
  Word CodeOf(Word Glyph) const { return Glyph < FCodes.size() ? FCodes[Glyph] : Glyph; }
  // Whether glyphs are written with codes of the document's own (from 1, in the order the
  // glyphs are met), mapped to their glyph ids: TrueType outlines. Short codes keep pages
  // small, and one glyph can have several codes, one for each text it stands for.
  bool DenseCodes() const { return FDenseCodes; }
  // Whether the document's own codes are written one byte long below 0x80 (two bytes from
  // 0x8000 above), under an encoding map of the document's own: a face of fewer glyphs than
  // that room holds.
  bool ShortCodes() const { return FShortCodes; }
  // The bytes Code is written with, as one big-endian number, and how many there are. That
  // number is also the code's character id in the font: readers that turn codes into character
  // ids and look their text up by id keep only ids the codes' ranges hold.
  std::pair<unsigned, int> CodeBytes(Word Code) const {
    if (!FShortCodes) return {Code, 2};
    return Code < 0x80 ? std::pair<unsigned, int>{Code, 1} : std::pair<unsigned, int>{Code + 0x7F80u, 2};
  }
  // The face's outlines are CID-keyed CFF.
  bool CidKeyed() const { return FCidKeyed; }

  // The recorded width of a used glyph (0 for a glyph not used yet).
  Integer WidthOf(Word Glyph) const {
    const Integer pos = GlyphPosition(Glyph);
    return pos < 0 ? 0 : Widths[size_t(pos)];
  }
  // The recorded width of a glyph written with Code (each code has a width of its own).
  Integer WidthOf(Word Glyph, Word Code) const {
    return FDenseCodes && Code > 0 && Code <= Widths.size() ? Widths[Code - 1] : WidthOf(Glyph);
  }
  // The glyph each character id stands for, from 0 (no glyph) to the last, two bytes each
  // (big-endian), where codes are the document's own; empty where they are the face's.
  std::vector<Byte> CodeToGlyphMap() const;

  // Each used glyph (a glyph with several codes once for each), with its width, its text and
  // its code.
  std::vector<Word> UsedAlphabet;
  std::vector<Integer> Widths;
  // The text each glyph stands for (several characters for a ligature).
  std::vector<String> UsedAlphabetUnicode;
  std::vector<Word> UsedCodes;
  TOutlineTextMetric TextMetric;
  bool HasTextMetric = false;
  AnsiString Name;
  Integer Reference = 0;
  bool Saved = false;
  // The embedded file the font's descriptor names (0: none) and the six letters that mark it as
  // a subset (empty when the whole file went in).
  Integer FontFileObject = 0;
  AnsiString SubsetTag;
  // The embedded file is OpenType with CFF outlines (FontFile3, a CIDFontType0 descendant)
  // rather than TrueType (FontFile2, CIDFontType2).
  bool OpenTypeCff = false;
  std::vector<Byte> FontData;
  Integer FontDataSize() const { return Integer(FontData.size()); }

 private:
  void ShapeText(const String& Text, bool RTL, TfrxPDFShapedLine& Line, const TTextFont* Layout);
  // The line as the memo layout shaped it at Layout, when its glyphs and their advances in this
  // font's units are known exactly from it; null otherwise.
  std::shared_ptr<const TShapedLine> LayoutLine(const String& Text, bool RTL, const TTextFont* Layout);
  // Records a glyph with the text it stands for here and gives the code to write it with. Exact
  // is false when the glyph cannot give that text (none, or another one that a code of its own
  // cannot take).
  Word AddGlyph(Word Glyph, Integer Width, const String& Text, bool& Exact);

  TfrxPDFExport* FExport;
  std::unique_ptr<TFont> FSourceFont;
  std::unique_ptr<TBitmap> tempBitmap;
  // Lines shaped more than once lately (by direction and text): their glyphs are recorded
  // already, so a line met again is not shaped again. Emptied when it grows past a few thousand
  // lines.
  std::unordered_map<String, std::shared_ptr<const TfrxPDFShapedLine>> FLines[2];
  // Hashes of lines shaped lately (direction in the lowest bit), one a slot: a line goes into
  // FLines the second time it is met.
  static constexpr size_t SeenLineSlots = 4096;
  std::vector<size_t> FSeenLines = std::vector<size_t>(SeenLineSlots, 0);
  // Position of each glyph in UsedAlphabet (-1: not used yet), in blocks of 256 glyphs made on
  // first use.
  std::vector<std::unique_ptr<Integer[]>> FGlyphIndex;
  Integer GlyphPosition(Word Glyph) const {
    const size_t block = Glyph >> 8;
    return block < FGlyphIndex.size() && FGlyphIndex[block] ? FGlyphIndex[block][Glyph & 0xFF] : -1;
  }
  Integer& GlyphSlot(Word Glyph);
  void FindCodes();
  // Where glyphs are found by glyph id (TrueType outlines), codes are the document's own: each
  // entry of UsedAlphabet has the code of its position (from 1), and a glyph met with a second
  // text gets a second entry (FExtraCodes: by glyph and text).
  void FindCodeScheme();
  bool FDenseCodes = false;
  bool FShortCodes = false;
  Integer FGlyphCount = 0;
  std::unordered_map<String, Word> FExtraCodes;

  const TTextFont* FTextFont = nullptr;
  // The layout face whose lines were found to serve (null: none yet) and one found not to.
  const TTextFont* FLayoutServes = nullptr;
  const TTextFont* FLayoutFails = nullptr;
  bool FFallback = false;
  // Character id of each glyph (empty: the codes are the glyph ids).
  std::vector<Word> FCodes;
  bool FCidKeyed = false;
};
