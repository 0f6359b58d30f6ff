// The shaping cache (engine internal): shaped lines with their natural advances, kept per
// thread by font, direction and text. A font object stands for its face (file and index), em
// size, synthesis and character set, and lives as long as the process, so its address is the
// font part of the key; the engine applies no shaping features of its own choosing beyond the
// font's defaults and Persian as the language of Arabic-script runs, so nothing else changes
// the glyphs.
#pragma once

#include <memory>

#include "platform/text/TextEngine.h"

// The line shaped as ShapeText(Font, Text, RTLReading) shapes it, from the calling thread's
// cache when it is there. A line of the other direction serves when it draws the same: its
// runs' Level may then be 0 where 2 was asked, or the reverse, never another direction. The
// line stays valid as long as the pointer is held, whatever the cache drops meanwhile.
std::shared_ptr<const TShapedLine> CachedShapedLine(const TTextFont* Font, StringView Text, bool RTLReading);

// A line whose measures (Width, CharWidths, ClusterStarts) are those of the line above; its runs
// may be those of the other direction when that measures the same for this text. A
// left-to-right measure of right-to-left text is shaped right to left when that measures the
// same, ready for the drawing that follows.
std::shared_ptr<const TShapedLine> CachedLineMeasures(const TTextFont* Font, StringView Text, bool RTLReading);
