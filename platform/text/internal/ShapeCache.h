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
// cache when it is there. The line stays valid as long as the pointer is held, whatever the
// cache drops meanwhile.
std::shared_ptr<const TShapedLine> CachedShapedLine(const TTextFont* Font, StringView Text, bool RTLReading);
