// Numeric routines: rounding (Round is to nearest with ties to even), the elementary functions
// with the platform's floating-point errors, and the process-wide pseudo-random generator.
#pragma once

#include "platform/rtl/System.h"

constexpr Extended Pi() { return 3.14159265358979323846264338327950288L; }

bool IsNan(Extended X);
bool IsInfinite(Extended X);

// Nearest integer, a half going to the even neighbour (2.5 -> 2, -2.5 -> -2). NaN, infinity and
// values beyond the Int64 range raise EInvalidOp.
Int64 Round(Extended X);
// Integer part toward zero, with the same errors as Round.
Int64 Trunc(Extended X);
// Integer part toward zero as a float, and the rest with the sign of X.
Extended Int(Extended X);
Extended Frac(Extended X);
// Smallest integer >= X and largest integer <= X, with the same errors as Round.
Int64 Ceil(Extended X);
Int64 Floor(Extended X);

// Overloads for Integer, Int64, Double and Extended, so a literal of any of them picks its own.
Integer Abs(Integer X);
Int64 Abs(Int64 X);
Double Abs(Double X);
Extended Abs(Extended X);
Integer Sign(Extended X);  // -1, 0 or 1
Integer Max(Integer A, Integer B);
Int64 Max(Int64 A, Int64 B);
Double Max(Double A, Double B);
Extended Max(Extended A, Extended B);
Integer Min(Integer A, Integer B);
Int64 Min(Int64 A, Int64 B);
Double Min(Double A, Double B);
Extended Min(Extended A, Extended B);

// Floating-point faults raise: EInvalidOp "Invalid floating point operation" (square root or
// logarithm of a negative number, 0/0), EZeroDivide "Floating point division by zero" (x/0,
// Ln(0)), EOverflow "Floating point overflow".
Extended FloatDivide(Extended Dividend, Extended Divisor);
// Raises for a NaN (EInvalidOp) or infinite (EOverflow) result; returns X otherwise.
Extended CheckFloat(Extended X);
Extended Sqr(Extended X);
Double Sqr(Double X);
Int64 Sqr(Int64 X);  // raises EIntOverflow when the square does not fit
Int64 Sqr(Integer X);
Extended Sqrt(Extended X);
Extended Sin(Extended X);
Extended Cos(Extended X);
// Sin(X) / Cos(X).
Extended Tan(Extended X);
Extended ArcTan(Extended X);
Extended Exp(Extended X);
Extended Ln(Extended X);
Extended Power(Extended Base, Extended Exponent);
Extended IntPower(Extended Base, Integer Exponent);

// The process-wide pseudo-random generator: a 32-bit linear congruential generator whose state
// is RandSeed, so a test that sets RandSeed gets a repeatable sequence.
extern Cardinal RandSeed;
// Seeds the generator from the process-wide clock.
void Randomize();
// A float in [0, 1).
Extended Random();
// An integer in [0, Range); 0 when Range <= 0.
Integer Random(Integer Range);

// The x87 control word. Nothing here runs on the x87 unit's exception masks (SSE arithmetic,
// with the faults above raised explicitly), so setting it changes nothing; the value is kept so
// that code saving and restoring it around a call reads back what it set.
constexpr Word Default8087CW = 0x1332;
Word Get8087CW();
void Set8087CW(Word NewCW);
