// Rounding and the elementary functions: the platform's floating-point errors and messages,
// and the repeatable pseudo-random generator. Round/Trunc/Int/Frac values are in the
// conversions table (FormatConvertTest).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <vector>

#include "platform/rtl/Math.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Math, RoundingTiesGoToTheEvenNeighbour) {
  // Ties at both parities and signs: 2.5 goes down and 3.5 goes up, so always rounding halves up
  // or away from zero would fail.
  const std::pair<Extended, Int64> cases[] = {{2.5L, 2},   {3.5L, 4},   {-2.5L, -2}, {-3.5L, -4},
                                              {0.5L, 0},   {1.5L, 2},   {-0.5L, 0},  {2.4L, 2},
                                              {2.6L, 3},   {-2.6L, -3}, {1e15L + 0.5L, 1000000000000000}};
  for (const auto& [x, r] : cases) EXPECT_EQ(Round(x), r) << double(x);
  // Trunc and Int cut toward zero, and Frac keeps the sign, so Int(x) + Frac(x) gives x back: -1
  // and -0.7 for -1.7.
  EXPECT_EQ(Trunc(-1.7L), -1);
  EXPECT_EQ(Int(-1.7L), -1.0L);
  EXPECT_NEAR(double(Frac(-1.7L)), -0.7, 1e-15);
  EXPECT_EQ(Ceil(-1.5L), -1);
  EXPECT_EQ(Floor(-1.5L), -2);
  // The result needs more than 32 bits.
  EXPECT_EQ(Ceil(1e10L + 0.5L), 10000000001);
}

// Values below 2^52 take a shorter way than the others: both give the nearest integer with
// ties to even, on halves, on both sides of 2^52 and on long doubles a hair off a half.
TEST(Math, RoundingAgreesWithTheNearestEvenIntegerOnBothWays) {
  // From 2^52 on a double has no bits left for a fraction, but an 80-bit long double does: 2^52 +
  // 0.5 is still a tie and must be rounded, not passed through.
  const Extended two52 = 4503599627370496.0L, two53 = 2 * two52;
  // The values just under a half catch rounding done by adding 0.5 and cutting, since in double
  // arithmetic 0.49999999999999994 + 0.5 gives 1.
  std::vector<Extended> values = {0.0L, -0.0L, 0.49999999999999994L, -0.49999999999999994L,
                                  std::nextafter(0.5, 1.0), 5e-324L, -5e-324L, two52 - 0.5L, -(two52 - 0.5L),
                                  two52 - 1.5L, two52 - 0.25L, -(two52 - 0.75L), two52 + 0.5L, two52, -two52, two52 + 1, two52 + 2, two53 - 1, two53,
                                  two53 + 2, -two53, 4.611686018427387904e18L, -4.611686018427387904e18L,
                                  268435456.5L, -268435456.5L, 2.5L + 1e-18L, 2.5L - 1e-18L,
                                  -2.5L + 1e-18L, -2.5L - 1e-18L, 1e15L + 0.5L + 1e-6L, 1e15L + 1.5L};
  for (int k = -2000; k <= 2000; ++k) {
    values.push_back(k + 0.5L);
    values.push_back(k * 0.1L);              // not doubles: the long double way
    values.push_back(Extended(k * 0.1));     // doubles near tenths
    // Quarters times three are exact in binary, so this adds true ties, such as 1.5 for k = 2,
    // beside values that only come near one.
    values.push_back(Extended(k * 0.25) * 3);
  }
  // Powers of three are odd and reach every magnitude up to 2^61. The bound also keeps the last
  // multiplication in range, as 3 * 2^61 is still below 2^63.
  for (Int64 big = 1; big < (Int64(1) << 61); big *= 3) {
    values.push_back(Extended(big) + 0.5L);
    values.push_back(-Extended(big) - 0.5L);
    values.push_back(Extended(double(big)) + 0.5L);
  }
  // The expected value comes from nearbyintl, which follows the current rounding mode, so the test
  // needs the default mode of nearest with ties to even.
  for (Extended x : values) EXPECT_EQ(Round(x), Int64(std::nearbyintl(x))) << double(x);
}

TEST(Math, RoundingOutsideInt64IsAnInvalidOperation) {
  // 9.3e18 is just past the largest Int64, about 9.223e18, and NaN has no integer value at all.
  for (Extended x : {Extended(kNaN), Extended(kInf), -Extended(kInf), 1e19L, -1e19L, 9.3e18L}) {
    EXPECT_THROW(Round(x), EInvalidOp) << double(x);
    EXPECT_THROW(Trunc(x), EInvalidOp) << double(x);
    EXPECT_THROW(Ceil(x), EInvalidOp) << double(x);
    EXPECT_THROW(Floor(x), EInvalidOp) << double(x);
  }
  // The range is not symmetric: -2^63 is itself an Int64 and must not be refused.
  EXPECT_EQ(Trunc(-9223372036854775808.0L), std::numeric_limits<Int64>::min());
}

TEST(Math, FloatingPointFaultsRaiseWithThePlatformMessages) {
  struct TCase {
    const char* Name;
    std::function<void()> Call;
    String ClassName;
    const char16_t* Message;
  };
  // A nonzero number over zero is a division by zero, but 0/0 is an invalid operation. 1e3000 fits
  // a long double and its square does not. Integer results that leave their range raise
  // EIntOverflow, a different class from the floating-point EOverflow.
  const TCase cases[] = {
      {"1/0", [] { FloatDivide(1, 0); }, u"EZeroDivide", u"Floating point division by zero"},
      {"0/0", [] { FloatDivide(0, 0); }, u"EInvalidOp", u"Invalid floating point operation"},
      {"Ln(0)", [] { Ln(0); }, u"EZeroDivide", u"Floating point division by zero"},
      {"Ln(-1)", [] { Ln(-1); }, u"EInvalidOp", u"Invalid floating point operation"},
      {"Sqrt(-1)", [] { Sqrt(-1); }, u"EInvalidOp", u"Invalid floating point operation"},
      {"Exp(1e6)", [] { Exp(1e6L); }, u"EOverflow", u"Floating point overflow"},
      {"Sqr(1e3000)", [] { Sqr(1e3000L); }, u"EOverflow", u"Floating point overflow"},
      {"Power(0,-1)", [] { Power(0, -1); }, u"EZeroDivide", u"Floating point division by zero"},
      {"Power(-8,1/3)", [] { Power(-8, 1.0L / 3); }, u"EInvalidOp",
       u"Invalid floating point operation"},
      {"IntPower(0,-2)", [] { IntPower(0, -2); }, u"EZeroDivide", u"Floating point division by zero"},
      {"Sin(NaN)", [] { Sin(kNaN); }, u"EInvalidOp", u"Invalid floating point operation"},
      {"CheckFloat(inf)", [] { CheckFloat(kInf); }, u"EOverflow", u"Floating point overflow"},
      {"Abs(min)", [] { Abs(std::numeric_limits<Integer>::min()); }, u"EIntOverflow",
       u"Integer overflow"},
      {"Sqr(2^32)", [] { Sqr(Int64(1) << 32); }, u"EIntOverflow", u"Integer overflow"},
  };
  for (const auto& c : cases) {
    try {
      c.Call();
      ADD_FAILURE() << c.Name << " did not raise";
    } catch (const Exception& e) {
      // The handler catches the base class, so the exact class has to be compared by name.
      EXPECT_EQ(e.ClassName(), c.ClassName) << c.Name;
      EXPECT_EQ(e.Message(), c.Message) << c.Name;
    }
  }
}

TEST(Math, ElementaryFunctions) {
  EXPECT_EQ(Sqrt(2.25L), 1.5L);
  EXPECT_NEAR(double(Sin(Pi() / 6)), 0.5, 1e-15);
  EXPECT_NEAR(double(Cos(Pi())), -1, 1e-15);
  EXPECT_NEAR(double(Tan(Pi() / 4)), 1, 1e-15);
  EXPECT_NEAR(double(ArcTan(1) * 4), double(Pi()), 1e-15);
  EXPECT_NEAR(double(Ln(Exp(2))), 2, 1e-15);
  EXPECT_EQ(Power(2, 10), 1024);
  // A negative base is accepted with a whole exponent; the 1/3 case in the table above is refused.
  EXPECT_EQ(Power(-2, 3), -8);
  EXPECT_EQ(Power(0, 0), 1);
  EXPECT_NEAR(double(Power(2, 0.5L)), std::sqrt(2.0), 1e-15);
  EXPECT_EQ(IntPower(2, -2), 0.25L);
  // 46341 is the first integer whose square passes 2147483647, so the result has to be wider than
  // the argument.
  EXPECT_EQ(Sqr(Integer(-46341)), 2147488281);
  EXPECT_EQ(Abs(-2.5), 2.5);
  EXPECT_EQ(Abs(Int64(-7)), 7);
  EXPECT_EQ(Sign(-0.1L), -1);
  EXPECT_EQ(Sign(0.0L), 0);
  EXPECT_EQ(Max(2, 3), 3);
  EXPECT_EQ(Min(2.5, -1.0), -1.0);
  EXPECT_EQ(double(Pi()), 3.14159265358979323846);
  EXPECT_TRUE(IsNan(kNaN));
  EXPECT_TRUE(IsInfinite(-kInf));
}

TEST(Math, RandomIsRepeatableFromRandSeed) {
  RandSeed = 12345;
  std::vector<Integer> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random(1000));
  // Setting RandSeed again restarts the sequence, so the same twenty draws must follow in the same
  // order.
  RandSeed = 12345;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random(1000), first[size_t(i)]);
  std::set<Integer> seen;
  // The seed is fixed, so this loop draws the same numbers on each run and the check that all ten
  // values occur cannot fail by chance.
  for (int i = 0; i < 2000; ++i) {
    Integer r = Random(10);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 10);
    seen.insert(r);
    // The result can be 0 but never reaches 1.
    Extended f = Random();
    ASSERT_GE(f, 0);
    ASSERT_LT(f, 1);
  }
  EXPECT_EQ(seen.size(), 10u);
  // A range of zero or less gives 0 rather than an error.
  EXPECT_EQ(Random(0), 0);
  EXPECT_EQ(Random(-5), 0);
}

}  // namespace
