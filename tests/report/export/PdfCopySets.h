// The line sets the copy tests read back out of exported PDFs with every common reader
// (tests/report/export/measure/copy_text_readers.py): held-out mixed lines no test tunes on,
// words joined by a zero-width non-joiner, combining marks in three faces regular and bold,
// lam-alef, digits and Latin runs inside right-to-left lines, numbers with separators regular
// and bold, ligature lines in the faces standing for «B Nazanin» and «B Yekan», and a text report
// of paragraphs.
// Each set is prepared as a report and handed to a writer with its typed lines.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/report/export/PdfFixtures.h"

namespace PdfFixtures {

// Lines of mixed Persian, Latin and digits that no test or writing was tuned on.
const std::vector<String>& HeldOutLines();
// Persian lines with words joined by a zero-width non-joiner.
const std::vector<String>& JoinerLines();
// Everyday words with combining marks: tanwin, hamza above, shadda.
const std::vector<String>& MarkLines();
// Lines with lam-alef ligatures, one with a mark on it.
const std::vector<String>& LamAlefLines();
// Mixed Persian, Latin and digit lines (the copy tests' own).
const std::vector<String>& MixedLines();
// Numbers with separators inside Persian lines: phone, card and account numbers, dates, amounts,
// codes with a Persian letter, a percentage in brackets.
const std::vector<String>& NumberLines();
// Lines with ligatures and marks whose glyphs cannot each stand for their own text in some faces.
const std::vector<String>& WholeLineLines();
// Paragraphs of a text report, wrapped by the layout.
const std::vector<String>& ReportParagraphs();

struct TCopySet {
  std::string Name;
  // The typed lines; paragraphs (their words counted, not their lines) when Words is set.
  std::vector<String> Lines;
  bool Words = false;
};

// Prepares each set as a report and hands it to Write with the set (the report's pages are
// prepared; Write exports them as it likes).
void ForEachCopySet(const std::function<void(TfrxReport* Report, const TCopySet& Set)>& Write);

// Writes a set's typed lines as the readers' script reads them (Path: NAME.txt).
void WriteTypedLines(const TCopySet& Set, const std::string& Path);

// A reader's text as lines, without direction marks and the blanks at their ends.
std::vector<String> ReaderLines(const std::string& Utf8);
// Whether a line holds Latin letters or brackets (PDFium keeps a Latin run's words in the
// paragraph's order and turns brackets around in right-to-left lines).
bool HasLatinOrBrackets(const String& Line);

// Checks that PDFium reads every mixed line (MixedLines) of the file at Path as typed, but for
// the lines holding Latin letters or brackets.
void ExpectPdfiumReadsMixedLines(const std::string& Path);

// Prints the report's prepared pages to Path through the printer layer's PDF printer (print to a
// PDF file, as the print dialog offers it), with no dialog; false when the print failed or
// wrote no file.
bool PrintToPdfFile(TfrxReport* Report, const std::string& Path);

}  // namespace PdfFixtures
