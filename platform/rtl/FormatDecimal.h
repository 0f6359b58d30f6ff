// Internal to the formatting units: numbers as decimal digit strings, shared by the float,
// Currency and picture formatters. Not part of the platform API.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/Formatting.h"

namespace FormatDecimal {

// value = (Negative ? -1 : 1) * 0.Digits * 10^Exponent. Digits has no trailing zeros and is
// empty for zero (Exponent is then 0).
struct TDigits {
  bool Negative = false;
  bool NaN = false;
  bool Infinite = false;
  std::string Digits;
  int Exponent = 0;
  bool IsZero() const { return Digits.empty() && !NaN && !Infinite; }
};

// Rounds half away from zero so that at most Decimals digits follow the decimal point
// (Decimals < 0: no limit).
void RoundToDecimals(TDigits& D, int Decimals);
// Rounds half away from zero to at most Count significant digits.
void RoundToSignificant(TDigits& D, int Count);

// Value's digits correctly rounded to Precision (1..18) significant digits, then rounded to
// Decimals as above. Rounding to the precision first is what makes 2.675 show as "2.68".
TDigits FloatDigits(Extended Value, int Precision, int Decimals = -1);
// Exact digits of a Currency value, rounded to Decimals (< 0: all four).
TDigits CurrencyDigits(Currency Value, int Decimals = -1);

// Produces the digits of the value being formatted for a given precision and decimal count.
using TDigitSource = std::function<TDigits(int Precision, int Decimals)>;

// FloatToText's formats. Precision is clamped to 1..MaxPrecision (19 holds any Currency).
String FormatDigits(TFloatFormat Format, const TDigitSource& Source, Integer Precision,
                    Integer Digits, const TFormatSettings& Settings, Integer MaxPrecision = 18);
// The FormatFloat picture language; fixed pictures round to FixedPrecision significant digits
// before the decimals (19 keeps a Currency exact).
String FormatPicture(const String& Picture, const TDigitSource& Source, int Sign,
                     const TFormatSettings& Settings, int FixedPrecision = 15);

String Ascii(const std::string& s);

}  // namespace FormatDecimal
