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

#include "platform/rtl/System.h"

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
