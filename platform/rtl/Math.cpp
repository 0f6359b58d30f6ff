// Rounding, elementary functions with floating-point errors, and the pseudo-random generator.
#include "platform/rtl/Math.h"

#include <atomic>
#include <cmath>
#include <limits>

#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"

namespace {

[[noreturn]] void InvalidOp() { throw EInvalidOp(u"Invalid floating point operation"); }
[[noreturn]] void ZeroDivide() { throw EZeroDivide(u"Floating point division by zero"); }
[[noreturn]] void Overflow() { throw EOverflow(u"Floating point overflow"); }

// 2^63 is exact in Extended; an integral value fits Int64 when it lies in [-2^63, 2^63).
Int64 ToInt64(Extended integral) {
  constexpr Extended kLimit = 9223372036854775808.0L;
  if (!(integral >= -kLimit && integral < kLimit)) InvalidOp();
  return Int64(integral);
}

}  // namespace

bool IsNan(Extended X) { return std::isnan(X); }
bool IsInfinite(Extended X) { return std::isinf(X); }

Int64 Round(Extended X) {
  // Below 2^52, adding and taking away the power of two whose last mantissa bit is the units
  // (2^63 for the x87 format) leaves the nearest integer with ties to the even one, exactly as
  // below; the integer then goes through a double, which holds it exactly. The x87 way changes
  // the control word twice, which stalls, and rounding runs for every coordinate drawn.
  constexpr Extended kShift = [] {
    Extended v = 1;
    for (int i = 1; i < std::numeric_limits<Extended>::digits; ++i) v *= 2;
    return v;
  }();
  if (std::fabs(X) < 4503599627370496.0L) {  // 2^52
    const Extended r = X >= 0 ? (X + kShift) - kShift : (X - kShift) + kShift;
    return static_cast<Int64>(static_cast<double>(r));
  }
  if (std::isnan(X)) InvalidOp();
  const Int64 t = ToInt64(std::trunc(X));
  const Extended rest = std::fabs(X - Extended(t));
  // Ties go to the even neighbour; the parity is taken from the integer (fmod on Extended is
  // slow, and rounding runs for every coordinate drawn).
  if (rest > 0.5L || (rest == 0.5L && (t & 1) != 0)) return ToInt64(Extended(t) + (X < 0 ? -1 : 1));
  return t;
}

Int64 Trunc(Extended X) {
  if (std::isnan(X)) InvalidOp();
  return ToInt64(std::trunc(X));
}

Extended Int(Extended X) { return std::trunc(X); }
Extended Frac(Extended X) { return X - std::trunc(X); }

Int64 Ceil(Extended X) {
  if (std::isnan(X)) InvalidOp();
  return ToInt64(std::ceil(X));
}

Int64 Floor(Extended X) {
  if (std::isnan(X)) InvalidOp();
  return ToInt64(std::floor(X));
}

Integer Abs(Integer X) {
  if (X == INT32_MIN) throw EIntOverflow(u"Integer overflow");
  return X < 0 ? -X : X;
}
Int64 Abs(Int64 X) {
  if (X == INT64_MIN) throw EIntOverflow(u"Integer overflow");
  return X < 0 ? -X : X;
}
Double Abs(Double X) { return std::fabs(X); }
Extended Abs(Extended X) { return std::fabs(X); }
Integer Sign(Extended X) { return X > 0 ? 1 : X < 0 ? -1 : 0; }
Integer Max(Integer A, Integer B) { return A > B ? A : B; }
Int64 Max(Int64 A, Int64 B) { return A > B ? A : B; }
Double Max(Double A, Double B) { return A > B ? A : B; }
Extended Max(Extended A, Extended B) { return A > B ? A : B; }
Integer Min(Integer A, Integer B) { return A < B ? A : B; }
Int64 Min(Int64 A, Int64 B) { return A < B ? A : B; }
Double Min(Double A, Double B) { return A < B ? A : B; }
Extended Min(Extended A, Extended B) { return A < B ? A : B; }

Extended CheckFloat(Extended X) {
  if (std::isnan(X)) InvalidOp();
  if (std::isinf(X)) Overflow();
  return X;
}

Extended FloatDivide(Extended Dividend, Extended Divisor) {
  if (std::isnan(Dividend) || std::isnan(Divisor)) InvalidOp();
  if (Divisor == 0) {
    if (Dividend == 0) InvalidOp();
    ZeroDivide();
  }
  return CheckFloat(Dividend / Divisor);
}

Extended Sqr(Extended X) { return CheckFloat(X * X); }
Double Sqr(Double X) { return Double(CheckFloat(Extended(X) * X)); }
Int64 Sqr(Int64 X) {
  Int64 r;
  if (__builtin_mul_overflow(X, X, &r)) throw EIntOverflow(u"Integer overflow");
  return r;
}
Int64 Sqr(Integer X) { return Int64(X) * X; }

Extended Sqrt(Extended X) {
  if (X < 0 || std::isnan(X)) InvalidOp();
  return std::sqrt(X);
}

Extended Sin(Extended X) { return CheckFloat(std::sin(CheckFloat(X))); }
Extended Cos(Extended X) { return CheckFloat(std::cos(CheckFloat(X))); }
Extended Tan(Extended X) { return FloatDivide(Sin(X), Cos(X)); }
Extended ArcTan(Extended X) {
  if (std::isnan(X)) InvalidOp();
  return std::atan(X);
}
Extended Exp(Extended X) { return CheckFloat(std::exp(CheckFloat(X))); }

Extended Ln(Extended X) {
  if (std::isnan(X) || X < 0) InvalidOp();
  if (X == 0) ZeroDivide();
  return CheckFloat(std::log(X));
}

Extended Power(Extended Base, Extended Exponent) {
  if (Exponent == 0) return 1;
  if (Base == 0) {
    if (Exponent < 0) ZeroDivide();
    return 0;
  }
  if (Exponent == std::trunc(Exponent) && std::fabs(Exponent) <= 2147483647.0L)
    return IntPower(Base, Integer(Exponent));
  if (Base < 0) InvalidOp();  // a fractional power of a negative number
  return CheckFloat(std::pow(Base, Exponent));
}

Extended IntPower(Extended Base, Integer Exponent) {
  if (Exponent < 0 && Base == 0) ZeroDivide();
  return CheckFloat(std::pow(Base, Extended(Exponent)));
}

// ---------------------------------------------------------------------------------------------
// Pseudo-random numbers: x' = x * 134775813 + 1 (mod 2^32).

Cardinal RandSeed = 0;

namespace {
Cardinal NextRandom() {
  RandSeed = RandSeed * 134775813u + 1u;
  return RandSeed;
}
}  // namespace

void Randomize() { RandSeed = Cardinal(DateTimeToMSecs(ClockNow())); }

Extended Random() { return Extended(NextRandom()) / 4294967296.0L; }

Integer Random(Integer Range) {
  if (Range <= 0) return 0;
  return Integer((UInt64(NextRandom()) * UInt64(Range)) >> 32);
}

namespace {
std::atomic<Word> G8087CW{Default8087CW};
}

Word Get8087CW() { return G8087CW.load(); }
void Set8087CW(Word NewCW) { G8087CW.store(NewCW); }
