// Shaped lines shared with the shaping cache, for callers that read a line's glyphs many times
// over and need no copy of them.
#pragma once

#include <memory>

#include "platform/text/TextEngine.h"

// The line as ShapeText shapes it with its natural advances, shared with the calling thread's
// shaping cache rather than copied out of it: valid as long as the pointer is held.
std::shared_ptr<const TShapedLine> SharedShapedText(const TTextFont* Font, StringView Text, bool RTLReading = false);

// Whether Line, shaped from Text in a left-to-right paragraph, is also what a right-to-left
// paragraph makes of Text: the same runs, glyphs and order. So it is when no character stays
// on the paragraph's level (no left-to-right letter, no neutral at either end), when the text is
// one left-to-right run either way (starting with a Latin letter, ending with one or a digit,
// with no right-to-left character) or a number (digits with single separators between them).
// In the last two cases the runs stand two levels higher in the right-to-left paragraph, which
// Raised (when given) tells. Texts with direction controls, tabs or paragraph separators never
// qualify.
bool ShapedAlikeInRtlParagraph(const TShapedLine& Line, StringView Text, bool* Raised = nullptr);
