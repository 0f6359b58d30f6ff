// The web colour names: the 138 names of the usual web colour table (lower case, one name per
// colour) and the conversion of a colour to its name (ColorToWebColorName, WebColorNameCount).
#pragma once

#include "platform/graphics/Colors.h"

// The name of a colour (system colours resolved first), or "#" and six upper-case hexadecimal
// digits in red-green-blue order when the table has none.
String ColorToWebColorName(TColor Color);
// The colour of a name, ignoring case; false when the table has no such name.
bool WebColorNameToColor(const String& Name, TColor& Color);
Integer WebColorNameCount();
