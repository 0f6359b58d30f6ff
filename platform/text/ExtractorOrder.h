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
