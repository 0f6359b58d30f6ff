// Shaped lines shared with the shaping cache, for callers that read a line's glyphs many times
// over and need no copy of them.
#pragma once

#include <memory>

#include "platform/text/TextEngine.h"

// The line as ShapeText shapes it with its natural advances, shared with the calling thread's
// shaping cache rather than copied out of it: valid as long as the pointer is held.
std::shared_ptr<const TShapedLine> SharedShapedText(const TTextFont* Font, StringView Text, bool RTLReading = false);
