// Currency: exact arithmetic on ten-thousandths, conversions and text forms.
#include <cmath>
#include <limits>

#include "platform/rtl/FormatDecimal.h"
#include "platform/rtl/Formatting.h"

using namespace FormatDecimal;

namespace {

using Int128 = __int128;

constexpr Int64 kMin = std::numeric_limits<Int64>::min();
constexpr Int64 kMax = std::numeric_limits<Int64>::max();

[[noreturn]] void CurrencyOverflow() { throw EOverflow(u"Currency value out of range"); }

Currency Checked(Int128 v) {
  if (v < kMin || v > kMax) CurrencyOverflow();
  return Currency{Int64(v)};
}

// N / D rounded to the nearest integer, ties to even (D != 0).
Int128 DivRound(Int128 N, Int128 D) {
  if (D < 0) {
    N = -N;
    D = -D;
  }
  Int128 q = N / D, r = N % D;  // truncated toward zero
  Int128 twice = (r < 0 ? -r : r) * 2;
  if (twice > D || (twice == D && (q & 1))) q += N < 0 ? -1 : 1;
  return q;
}

}  // namespace

Currency operator+(Currency A, Currency B) { return Checked(Int128(A.Value) + B.Value); }
Currency operator-(Currency A, Currency B) { return Checked(Int128(A.Value) - B.Value); }
Currency operator-(Currency A) { return Checked(-Int128(A.Value)); }
Currency operator*(Currency A, Currency B) {
  return Checked(DivRound(Int128(A.Value) * B.Value, 10000));
}
Currency operator/(Currency A, Currency B) {
  if (B.Value == 0) throw EZeroDivide(u"Floating point division by zero");
  return Checked(DivRound(Int128(A.Value) * 10000, B.Value));
}
Currency& operator+=(Currency& A, Currency B) { return A = A + B; }
Currency& operator-=(Currency& A, Currency B) { return A = A - B; }

Currency IntToCurr(Int64 Value) { return Checked(Int128(Value) * 10000); }

Currency DoubleToCurr(Extended Value) {
  if (std::isnan(Value)) throw EInvalidOp(u"Invalid floating point operation");
  long double scaled = std::nearbyint(Value * 10000.0L);  // current rounding: ties to even
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (!(scaled >= -9223372036854775808.0L && scaled < 9223372036854775808.0L)) CurrencyOverflow();
  return Currency{Int64(scaled)};
}

Extended CurrToDouble(Currency Value) { return Extended(Value.Value) / 10000.0L; }

namespace {
TDigitSource CurrencySource(Currency Value) {
  return [Value](int Precision, int Decimals) {
    TDigits d = CurrencyDigits(Value, Decimals);
    RoundToSignificant(d, Precision);
    return d;
  };
}
}  // namespace

String CurrToStr(Currency Value, const TFormatSettings& Settings) {
  return CurrToStrF(Value, ffGeneral, 0, Settings);
}

String CurrToStrF(Currency Value, TFloatFormat Format, Integer Digits,
                  const TFormatSettings& Settings) {
  // Nineteen digits hold every Currency value, so the general form never needs an exponent.
  return FormatDigits(Format, CurrencySource(Value), 19, Digits, Settings, 19);
}

String FormatCurr(const String& Format, Currency Value, const TFormatSettings& Settings) {
  int sign = Value.Value > 0 ? 1 : Value.Value < 0 ? -1 : 0;
  return FormatPicture(Format, CurrencySource(Value), sign, Settings, 19);
}

bool TryStrToCurr(const String& S, Currency& Value, const TFormatSettings& Settings) {
  // [blanks] [sign] digits [sep digits] [E [sign] digits] [blanks], evaluated exactly.
  size_t i = 0, n = S.size();
  auto blank = [](Char c) { return c == u' ' || c == u'\t'; };
  while (i < n && blank(S[i])) ++i;
  while (n > i && blank(S[n - 1])) --n;
  bool negative = false;
  if (i < n && (S[i] == u'+' || S[i] == u'-')) negative = S[i++] == u'-';
  std::string digits;  // significant digits of the mantissa
  int pointShift = 0;  // digits after the decimal separator
  int count = 0;
  for (; i < n && S[i] >= u'0' && S[i] <= u'9'; ++i, ++count) digits += char(S[i]);
  if (i < n && S[i] == Settings.DecimalSeparator) {
    for (++i; i < n && S[i] >= u'0' && S[i] <= u'9'; ++i, ++count, ++pointShift)
      digits += char(S[i]);
  }
  if (count == 0) return false;
  Int64 exp10 = 0;
  if (i < n && (S[i] == u'e' || S[i] == u'E')) {
    ++i;
    bool expNegative = false;
    if (i < n && (S[i] == u'+' || S[i] == u'-')) expNegative = S[i++] == u'-';
    int expCount = 0;
    for (; i < n && S[i] >= u'0' && S[i] <= u'9'; ++i, ++expCount)
      if (exp10 < 100000) exp10 = exp10 * 10 + (S[i] - u'0');
    if (expCount == 0) return false;
    if (expNegative) exp10 = -exp10;
  }
  if (i != n) return false;
  // value = digits * 10^(exp10 - pointShift); we want it in ten-thousandths.
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    Value = Currency{0};
    return true;
  }
  digits.erase(0, first);
  Int64 scale = exp10 - pointShift + 4;                 // ten-thousandths = digits * 10^scale
  if (Int64(digits.size()) + scale > 20) return false;  // far beyond the range
  Int128 v = 0;
  if (scale >= 0) {
    for (char c : digits) v = v * 10 + (c - '0');
    for (Int64 k = 0; k < scale; ++k) v *= 10;
  } else {
    // Keep the integer part of the scaled value, round on the dropped digits (ties to even).
    Int64 keep = Int64(digits.size()) + scale;
    if (keep < 0) {  // below half a ten-thousandth
      Value = Currency{0};
      return true;
    }
    for (Int64 k = 0; k < keep; ++k) v = v * 10 + (digits[size_t(k)] - '0');
    std::string dropped = digits.substr(size_t(keep));
    int cmp = dropped[0] > '5' ? 1 : dropped[0] < '5' ? -1 : 0;
    if (cmp == 0 && dropped.find_first_not_of('0', 1) != std::string::npos) cmp = 1;
    if (cmp > 0 || (cmp == 0 && (v & 1))) v += 1;
  }
  if (negative) v = -v;
  if (v < kMin || v > kMax) return false;
  Value = Currency{Int64(v)};
  return true;
}

Currency StrToCurr(const String& S, const TFormatSettings& Settings) {
  Currency c;
  if (TryStrToCurr(S, c, Settings)) return c;
  Extended f;
  if (TryStrToFloat(S, f, Settings))
    throw EConvertError(
        u"'" + S +
        u"' is out of the Currency range (-922337203685477.5808 .. 922337203685477.5807)");
  throw EConvertError(u"'" + S + u"' is not a valid floating point value");
}

Currency StrToCurrDef(const String& S, Currency Default, const TFormatSettings& Settings) {
  Currency c;
  return TryStrToCurr(S, c, Settings) ? c : Default;
}
