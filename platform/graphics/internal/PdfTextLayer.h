// The text layer of a PDF printer (platform internal): TPdfTextLayer notes the source text of each
// line drawn on a page and, once the PDF writer has finished the file, gives each line's glyphs
// that text as marked content with an ActualText, in the order extractors turn into the source
// (as the report's PDF export does). The writer's own text map gives a shaped Persian letter as
// its presentation form and a line's characters in the order they stand on the page.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/System.h"

class TPdfTextLayer {
 public:
  // The next page starts (the first one starts by itself).
  void NewPage() { FPages.emplace_back(); }
  // A line drawn on the current page as Runs glyph runs (one text object of the file each);
  // empty Text: glyphs that stand for no text.
  void Line(StringView Text, bool RightToLeft, Integer Runs);
  bool Empty() const;
  // Rewrites the finished file's bytes: each line's first text object carries the line's text,
  // the others of the line none. A page whose text objects do not match its lines is left as it
  // is. False when the bytes cannot be understood (they are then left as they are).
  bool ApplyTo(std::string& Pdf) const;

 private:
  struct TLine {
    String Text;
    Integer Runs = 0;
  };
  std::vector<std::vector<TLine>> FPages = std::vector<std::vector<TLine>>(1);
};
