// Helpers shared by the text engine tests.
#pragma once

#include "platform/text/TextEngine.h"

namespace TextTestSupport {

// The engine's font for a face, height and style.
inline const TTextFont* Select(const char16_t* Face, Integer Height, Integer Weight = FW_NORMAL,
                               bool Italic = false) {
  TFontDesc d;
  d.FaceName = Face;
  d.Height = Height;
  d.Weight = Weight;
  d.Italic = Italic;
  return SelectTextFont(d);
}

}  // namespace TextTestSupport
