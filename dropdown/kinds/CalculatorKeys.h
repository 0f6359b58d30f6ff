// The calculator key set (caption, name, tag, special) in the order the panel hit-tests and
// paints it, and LayoutCalculatorKeys, which places the keys in a rectangle: a top row with the
// blank key, Back, CE and C, then four rows of six columns.
#pragma once

#include <vector>

#include "platform/rtl/PlatformTypes.h"
#include "platform/rtl/System.h"

struct TCalculatorKey {
  const char16_t* Caption;
  const char16_t* Name;
  Integer Tag;
  bool Special;
};

// The 28 keys of the calculator.
const std::vector<TCalculatorKey>& CalculatorKeySet();
// The key rectangles, one for each key of CalculatorKeySet, inside Area.
std::vector<TRect> LayoutCalculatorKeys(const TRect& Area);
