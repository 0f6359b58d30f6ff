// The text layer of a PDF printer (platform internal): TPdfTextLayer notes what each glyph of the
// lines drawn on a page stands for and, once the PDF writer has finished the file, gives the
// writer's fonts and text objects that text, as the report's PDF export writes it. The writer
// draws each glyph run of a line as a text object of its own, its glyphs left to right as they
// are shown, and maps each glyph to one character (a shaped Persian letter to its presentation
// form, a space to a tab, a ligature to its first letter). The layer maps each glyph to the
// characters it stands for (a glyph that stands for other characters elsewhere takes a code of
// its own), writes a run's glyphs into one TJ, puts slivers (the font's space glyph under codes
// of their own) beside glyphs for the direction marks extractors need beside numbers and Latin
// words inside right-to-left lines, for a ligature's second letter and for a joiner (whose own
// glyph has no ink, which PDFium leaves out), draws a mark the face places off its letter as its
// outline and gives its text to an invisible copy where the pen stands (extractors that place
// characters by where they are drawn would take it for a word of its own), and adds marked
// content with an ActualText, holding typed text in reading order, only where glyphs cannot
// stand for it: around a number shown in another order than typed, a line whose glyphs cannot
// give its text back, and glyphs drawn again for synthetic bold (which stand for nothing).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/rtl/System.h"
#include "platform/text/TextEngine.h"

class TPdfTextLayer {
 public:
  // The next page starts (the first one starts by itself).
  void NewPage() { FPages.emplace_back(); }
  // A line drawn on the current page: Text (empty for glyph indexes, which stand for no text)
  // shaped as Line in a paragraph of the given direction, handed to the writer as glyph runs,
  // Drawn giving for each the run of Line it holds, or -1 for glyphs drawn again (synthetic bold).
  void Line(StringView Text, bool RightToLeft, const TShapedLine& Line, std::span<const Integer> Drawn);
  bool Empty() const;
  // Rewrites the finished file's bytes. A page whose text objects do not match its lines is left
  // as it is. False when the bytes cannot be understood (they are then left as they are).
  bool ApplyTo(std::string& Pdf) const;

 private:
  // One glyph of a text object, in the order drawn.
  struct TGlyph {
    String Text;                      // what it stands for
    std::vector<String> Before, After;  // the texts of slivers to its left and to its right
    // Per sliver: a direction mark drawn in a text object of its own, which PDFium skips.
    std::vector<bool> BeforeApart, AfterApart;
    float PenX = 0, PenY = 0;         // where the pen stood, from where the glyph is drawn (pixels)
    float Advance = 0;                // the pen's advance past it (pixels)
    bool Joiner = false;              // a joiner of no advance: a sliver's width for readers
    std::vector<float> Outline;       // drawn as its outline (design units, y up)
  };
  // One text object of the writer, one glyph run.
  struct TObject {
    std::vector<TGlyph> Glyphs;  // empty: its glyphs stand for no text (glyph indexes, a copy)
    Integer UnitsPerEm = 0;
    bool Copy = false;
    // A copy's glyphs as outlines (design units, y up), each as the run it copies draws it.
    std::vector<std::vector<float>> Outlines;
  };
  // Marked content over text objects First..Last of the page, whose replacement text is Text.
  struct TSpan {
    size_t First, Last;
    String Text;
    bool Code = false;  // a number's: the direction marks at its ends stay outside
  };
  struct TPage {
    std::vector<TObject> Objects;
    std::vector<TSpan> Spans;
  };
  std::vector<TPage> FPages = std::vector<TPage>(1);
};
