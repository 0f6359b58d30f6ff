// The order in which a PDF line (of the PDF export or the PDF printer) hands its characters to
// text extractors (copy, search, text
// conversion). Extractors place the characters of a page by position, left to right, and put
// each line into reading order with a simplified bidi pass in the direction most of the page's
// letters have: on a right-to-left page the line is read from its right end, runs of
// right-to-left letters (with the neutrals next to them) reversed and runs of left-to-right
// letters and numbers kept; a left-to-right page is read from the left the same way. Glyphs
// placed as a line is shown come back out of order wherever neutrals (spaces, hyphens,
// parentheses) sit between a number or a Latin word and Persian text; such a line carries its
// text beside the glyphs, listed in the order that pass turns back into the source.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

#include "platform/rtl/System.h"
#include "platform/text/TextEngine.h"

// Left-to-right letters count +1, right-to-left letters -1: a page whose sum is below 0 is read
// right to left.
Integer StrongLetterBalance(StringView Text);
// What an extractor reads from characters placed left to right in the order of Placed.
String ExtractorReading(StringView Placed, bool RightToLeftPage);
// The characters to place left to right so that an extractor reads Text. Direction marks (of
// the page's direction, so they never tip its balance) stand where a neutral could not
// otherwise come out where Text has it, and at both ends, so that lines side by side on one
// row of the page do not run into each other.
String ExtractorPlacement(StringView Text, bool RightToLeftPage);
// Where direction marks of the page's direction, put between the characters of Visual (a
// line's characters left to right as shown), make an extractor read Text instead of the line
// carrying its text beside the glyphs. Against holds the stretches of Visual (start, end) that
// run against the page's direction. Each is closed by a mark on the side the page reads on to
// (its left on a right-to-left page) unless a letter of the page's direction stands there, and
// at the line's other end when it stands there, so that lines side by side on one row do not
// run into each other. Sides gets a bit for each stretch: 1 a mark at its start, 2 at its end
// (all clear when the line reads as typed without marks). False when marks cannot make the
// line read as Text (Text holding marks of its own among them).
bool ExtractorMarks(StringView Visual, StringView Text, bool RightToLeftPage,
                    std::span<const std::pair<size_t, size_t>> Against, std::vector<unsigned char>& Sides);
// Whether the extractor keeps C in place with left-to-right letters and numbers: a digit or a
// left-to-right letter, and the separators it takes for part of a number (colon, percent).
bool ExtractorKeepsInPlace(Char C);
// Text without the marks ExtractorMarks puts in (left-to-right and right-to-left marks).
String WithoutDirectionMarks(StringView Text);
// What PDFium (Chrome's and Edge's viewers) reads from a line whose characters are drawn left to
// right in the order of Drawn. It takes them in that order and cuts them into runs of
// left-to-right letters, of numbers with their signs, of right-to-left letters and of the rest
// (runs of blanks count as one); a line with at least as many right-to-left runs as
// left-to-right ones is read from its right end, each right-to-left run (and each run of the
// rest met after one) reversed with its brackets turned, the others as they stand. Marks it is
// given it keeps in the text it reads.
String DrawnOrderReading(StringView Drawn);

// A combining mark (Arabic harakat, tanwin, shadda, hamza above and below, Quranic marks, and
// the general combining diacritics): drawn on the letter before it.
bool IsMarkOnLetter(Char C);

// The text each glyph of a shaped run stands for, from the glyphs' clusters (UTF-16 indices into
// Line, in visual order): a glyph alone in its cluster takes the cluster's characters; as many
// glyphs as characters take one each (in reading order); a letter glyph (a ligature) with marks
// of no advance takes the letters and each mark glyph a mark; otherwise the cluster's first
// glyph in reading order takes all its characters and the others none. Sets Exact false where
// the glyphs alone cannot give the text back. Extractors lay a glyph's characters out left to
// right and put right-to-left text into reading order as a whole: a right-to-left glyph that
// stands for several characters lists them as shown. With Slivers, a right-to-left glyph alone
// in a cluster of two characters (a ligature such as lam-alef) takes the first, and the second
// goes into Rest, for a glyph of no ink of its own. Texts, Rest and Starts are the caller's,
// kept from run to run so that a line costs few allocations.
void ExtractorGlyphTexts(StringView Line, const TGlyphRun& Run, bool Slivers, std::vector<String>& Texts,
                         std::vector<String>& Rest, std::vector<Integer>& Starts, bool& Exact);

// What a shaped line's glyphs, written left to right as they are shown, each standing for its
// characters, need beside them for extractors to read the line as typed.
struct TExtractorLine {
  // A number or code (digits and Latin letters joined by separators, no spaces) shown in another
  // order than typed, as the bidi rules show Persian digits between hyphens: a stretch of whole
  // runs First..Last, side by side and in one face, whose glyphs go into a span whose
  // replacement text is Typed (a piece of the line), which reads left to right as they stand.
  struct TCodeSpan {
    size_t First, Last;
    StringView Typed;
  };
  std::vector<TCodeSpan> Codes;
  std::vector<int> CodeOfRun;  // per run: its code span, -1 for none
  // The characters as shown, with the codes as typed and the direction marks (of the
  // paragraph's direction) put in.
  String Visual;
  // Per run: 1 a direction mark before its glyphs, 2 after them (the ends of the stretches of
  // runs against the paragraph's direction, where extractors on a page of that direction would
  // misplace the neutrals around them).
  std::vector<unsigned char> MarksAt;
  bool Marked = false;
  // Separators the extractor takes for part of a number (a colon, a percent sign) among
  // right-to-left words get a mark on each side (ExtractorMarksAround).
  bool KeptMarks = false;
  // Per direction mark of Visual, in order: whether it goes into a text object of its own, where
  // PDFium, which leaves out what draws no ink, neither reads nor copies it (poppler, which
  // places characters by where they stand, still reads it). Set for every mark PDFium reads the
  // line as well without: a copied amount then holds no mark.
  std::vector<bool> MarkApart;
};
// Plans Out for Text (RightToLeft: a right-to-left paragraph) drawn as Line. Faces gives each
// run's face (a code span stays in one), Markable whether a run can carry the marks at its ends.
// Plain: the line is drawn in its own face alone and holds printable characters of the basic
// plane only (poppler breaks other lines into pieces it orders otherwise): only such a line is
// marked.
void PlanExtractorLine(StringView Text, bool RightToLeft, const TShapedLine& Line, std::span<const void* const> Faces,
                       bool Plain, const std::vector<bool>& Markable, TExtractorLine& Out);
// Whether the glyph of run Run standing for Chars gets a direction mark on each side (a
// separator among right-to-left words the extractor would take for part of a number).
bool ExtractorMarksAround(const TExtractorLine& Plan, const TShapedLine& Line, size_t Run, StringView Chars);
