// RoundPx: a coordinate of the page engine rounded to a whole device pixel.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/rtl/Math.h"

// Nearest, ties to even, as nearbyint in the default mode: Round does it on the double unit for
// the values met here, without the x87 rounding mode being switched for every object. Beyond the
// Integer range the result stops at its ends, and NaN is 0.
inline Integer RoundPx(Extended v) {
  if (!(std::fabs(v) < 2147483647.0L)) return std::isnan(v) ? 0 : v > 0 ? INT32_MAX : -INT32_MAX;
  return Integer(Round(v));
}
