// Edit masks: laying a value into a mask such as "(999) 000-0000;0;_".
//
// A mask has up to three fields separated by ';': the mask itself, whether the value carries
// the mask's literal characters ("0": it does not; anything else or absent: it does), and the
// blank character an editor shows for unfilled positions. Mask characters:
//   0 digit, 9 optional digit, # optional digit or sign, L letter, l optional letter,
//   A letter or digit, a optional letter or digit, C any character, c optional character;
//   > upper-cases and < lower-cases what follows, <> ends either; ! fills from the right;
//   \ takes the next character literally; : and / are the time and date separators of
//   FormatSettings; _ is a blank; every other character is a literal.
#pragma once

#include "platform/rtl/Formatting.h"

// Value laid into EditMask: placeholders take the value's characters in order (without
// checking their kind), literals are inserted, unfilled positions are blanks. When the mask
// saves literals, the value's own literals line up with the mask's. An empty mask gives Value.
String FormatMaskText(const String& EditMask, const String& Value,
                      const TFormatSettings& Settings = FormatSettings);
