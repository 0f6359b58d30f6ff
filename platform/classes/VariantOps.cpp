// Operators and comparisons of Variants.
#include <cmath>

#include "platform/classes/Variants.h"
#include "platform/classes/VariantsInternal.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

namespace {

using A = TVariantAccess;

// What an operand is, for the operators.
enum class K { Null, Empty, Bool, Int, Int64, Double, Currency, Date, Str, Invalid };

// Anything not listed, such as an array or a dispatch value, becomes Invalid, which the operators
// turn into an error.
K KindOf(const Variant& V) {
  switch (V.VType()) {
    case varNull: return K::Null;
    case varEmpty: return K::Empty;
    case varBoolean: return K::Bool;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord: return K::Int;
    case varLongWord:
    case varInt64: return K::Int64;
    // A UInt64 that fits in Int64 is handled as one; a larger one has to go on as a float.
    case varUInt64: return A::U64(V) > UInt64(INT64_MAX) ? K::Double : K::Int64;
    case varSingle:
    case varDouble: return K::Double;
    case varCurrency: return K::Currency;
    case varDate: return K::Date;
    case varOleStr:
    case varString:
    case varUString: return K::Str;
    default: return K::Invalid;
  }
}

// A number taking part in an operation: an integer, a float, or Currency (raw ten-thousandths).
struct Num {
  K Kind;  // Int, Int64, Double, Currency or Date
  Int64 I = 0;
  long double F = 0;
};

Num ToNum(const Variant& V, K Kind) {
  switch (Kind) {
    case K::Empty: return {K::Int, 0, 0};
    // True counts as -1, all bits set, so True + 1 gives 0 and a bitwise And of True and 6 gives
    // 6.
    case K::Bool: return {K::Int, A::I64(V) ? -1 : 0, 0};
    case K::Int:
    case K::Int64: return {Kind, A::I64(V), 0};
    case K::Double:
      // KindOf reports Double for a UInt64 only above INT64_MAX, where reading it as signed would
      // give a negative number.
      if (V.VType() == varUInt64) return {K::Double, 0, (long double)A::U64(V)};
      return {K::Double, 0, V.VType() == varSingle ? A::F32(V) : A::F64(V)};
    case K::Currency: return {K::Currency, A::I64(V), 0};
    case K::Date: return {K::Date, 0, A::F64(V)};
    // Text becomes a Double even when it holds a whole number: "2" + 1 yields the Double 3.
    case K::Str: {
      Extended e = 0;
      if (!TryStrToFloat(VarText(V), e)) VarCastError(V.VType(), varDouble);
      return {K::Double, 0, e};
    }
    default: VarInvalidOpError();
  }
}

long double AsFloat(const Num& N) {
  switch (N.Kind) {
    case K::Int:
    case K::Int64: return (long double)N.I;
    case K::Currency: return (long double)N.I / 10000;
    default: return N.F;
  }
}

// The integer an operand of div, mod, the bitwise operators and the shifts stands for. Wide is
// set when the result must be Int64.
Int64 ToOrdinal(const Num& N, bool& Wide) {
  if (N.Kind == K::Int) return N.I;
  if (N.Kind == K::Int64) {
    // Wide is set here but never cleared, so two calls sharing the flag report whether either
    // operand was wide.
    Wide = true;
    return N.I;
  }
  long double r = RoundEven(AsFloat(N));
  // -2^63 fits in Int64 but 2^63 does not, hence the unequal comparisons. The check must precede
  // the cast, which is undefined for a value out of range.
  if (std::isnan(r) || r < -9223372036854775808.0L || r >= 9223372036854775808.0L)
    VarOverflowError(N.Kind == K::Currency ? varCurrency : varDouble, varInt64);
  Int64 i = Int64(r);
  if (i < INT32_MIN || i > INT32_MAX) Wide = true;
  return i;
}

// Without Wide the smaller type is used if the value fits: 2147483647 + 1 becomes an Int64. With
// Wide even a small value stays Int64.
Variant IntResult(Int64 V, bool Wide) {
  if (!Wide && V >= INT32_MIN && V <= INT32_MAX) return Variant(Integer(V));
  return Variant(V);
}

Variant FloatResult(long double V, TVarType Type, bool OperandsFinite) {
  // A long double can be finite and still exceed the double range. Making it infinite here lets
  // the next check raise the overflow instead of leaving it to the narrowing cast.
  if (std::isfinite(V) && std::fabs(V) > 1.7976931348623157e308L) V = V > 0 ? INFINITY : -INFINITY;
  // Infinity or NaN is an error only when finite operands produced it; an operand that was already
  // infinite or NaN passes it on.
  if (OperandsFinite && !std::isfinite(V)) throw EOverflow(u"Floating point overflow");
  return Type == varDate ? VarFromDateTime(double(V)) : Variant(double(V));
}

Currency CurrOf(const Num& N) {
  switch (N.Kind) {
    case K::Currency: return Currency{N.I};
    case K::Int:
    case K::Int64: return IntToCurr(N.I);
    default: return DoubleToCurr(N.F);
  }
}

enum class Op { Add, Sub, Mul, Div, IntDiv, Mod };

Variant Concat(const Variant& L, K LK, const Variant& R, K RK) {
  // An Empty side takes the type of the other, so it does not affect the result type. The caller
  // guarantees that at least one side is text.
  TVarType lt = LK == K::Str ? L.VType() : R.VType();
  TVarType rt = RK == K::Str ? R.VType() : L.VType();
  if (lt == varString && rt == varString) {
    AnsiString s = LK == K::Str ? A::Ansi(L) : AnsiString();
    if (RK == K::Str) s += A::Ansi(R);
    return Variant(s);
  }
  String s = LK == K::Str ? VarText(L) : String();
  if (RK == K::Str) s += VarText(R);
  return A::MakeStr(lt == rt ? lt : varUString, std::move(s));
}

Variant Arith(const Variant& L, const Variant& R, Op O) {
  K lk = KindOf(L), rk = KindOf(R);
  // Invalid is tested before Null, so Null combined with an array raises rather than giving Null.
  if (lk == K::Invalid || rk == K::Invalid) VarInvalidOpError();
  if (lk == K::Null || rk == K::Null) return Null();
  // Plus joins only text with text or with Empty. Text with a number is added as numbers, and
  // Empty + Empty falls through to give the integer 0.
  if (O == Op::Add && (lk == K::Str || rk == K::Str) &&
      (lk == K::Str || lk == K::Empty) && (rk == K::Str || rk == K::Empty))
    return Concat(L, lk, R, rk);
  Num a = ToNum(L, lk), b = ToNum(R, rk);

  if (O == Op::Div) {
    long double y = AsFloat(b);
    if (y == 0) throw EZeroDivide(u"Floating point division by zero");
    long double x = AsFloat(a);
    return FloatResult(x / y, varDouble, std::isfinite(x) && std::isfinite(y));
  }
  if (O == Op::IntDiv || O == Op::Mod) {
    bool wide = false;
    Int64 x = ToOrdinal(a, wide), y = ToOrdinal(b, wide);
    if (y == 0) throw EDivByZero(u"Division by zero");
    // INT64_MIN divided by -1 does not fit in Int64, and both / and % are undefined for it, so a
    // divisor of -1 is kept away from them. Negating -2147483648 leaves the Integer range, and
    // IntResult widens it.
    if (y == -1) {
      if (O == Op::Mod) return IntResult(0, wide);
      if (x == INT64_MIN) throw EIntOverflow(u"Integer overflow");
      return IntResult(-x, wide);
    }
    return IntResult(O == Op::IntDiv ? x / y : x % y, wide);
  }

  bool finite = std::isfinite(AsFloat(a)) && std::isfinite(AsFloat(b));
  if (a.Kind == K::Date || b.Kind == K::Date) {
    long double x = AsFloat(a), y = AsFloat(b);
    switch (O) {
      case Op::Add: return FloatResult(x + y, varDate, finite);
      case Op::Sub:
        // The difference of two dates is a plain number of days; a date less a number is still a
        // date.
        return FloatResult(x - y, a.Kind == K::Date && b.Kind == K::Date ? varDouble : varDate,
                           finite);
      default: return FloatResult(x * y, varDouble, finite);
    }
  }
  if (a.Kind == K::Currency || b.Kind == K::Currency) {
    // With a float factor the product is formed in floating point and made Currency only at the
    // end. Converting the factor first would keep just four decimals of it: 100 * 0.00005 has to
    // give 0.005.
    if (O == Op::Mul && (a.Kind == K::Double || b.Kind == K::Double)) {
      long double p = AsFloat(a) * AsFloat(b);
      if (!std::isfinite(p) || std::fabs(p) >= 922337203685477.5808L)
        VarOverflowError(varDouble, varCurrency);
      return Variant(DoubleToCurr(p));
    }
    Currency x = CurrOf(a), y = CurrOf(b);
    switch (O) {
      case Op::Add: return Variant(x + y);
      case Op::Sub: return Variant(x - y);
      default: return Variant(x * y);
    }
  }
  if (a.Kind == K::Double || b.Kind == K::Double) {
    long double x = AsFloat(a), y = AsFloat(b);
    long double r = O == Op::Add ? x + y : O == Op::Sub ? x - y : x * y;
    return FloatResult(r, varDouble, finite);
  }
  // Integers: Integer widens to Int64, Int64 to Double.
  Int64 r = 0;
  // The builtins report a result that does not fit in Int64. Two Integer operands cannot cause
  // that, since their product is at most 2^62.
  bool overflow = O == Op::Add   ? __builtin_add_overflow(a.I, b.I, &r)
                  : O == Op::Sub ? __builtin_sub_overflow(a.I, b.I, &r)
                                 : __builtin_mul_overflow(a.I, b.I, &r);
  if (overflow) {
    long double x = (long double)a.I, y = (long double)b.I;
    // The exact result is lost, so the operation is repeated in floating point: INT64_MAX + 1
    // becomes a Double.
    return FloatResult(O == Op::Add ? x + y : O == Op::Sub ? x - y : x * y, varDouble, true);
  }
  return IntResult(r, a.Kind == K::Int64 || b.Kind == K::Int64);
}

bool ToLogical(const Variant& V, K Kind) {
  if (Kind == K::Bool) return A::I64(V) != 0;
  bool b = false;
  if (!TryStrToBool(VarText(V), b)) VarCastError(V.VType(), varBoolean);
  return b;
}

enum class LOp { And, Or, Xor, Shl, Shr };

Variant Logic(const Variant& L, const Variant& R, LOp O) {
  K lk = KindOf(L), rk = KindOf(R);
  if (lk == K::Invalid || rk == K::Invalid) VarInvalidOpError();
  if (lk == K::Null || rk == K::Null) return Null();
  // Truth logic needs a Bool on one side and a Bool or text on the other. True with a number, and
  // text with text, go on to the bitwise path: "6" and "3" give 2.
  if (O != LOp::Shl && O != LOp::Shr && (lk == K::Bool || rk == K::Bool) &&
      (lk == K::Bool || lk == K::Str) && (rk == K::Bool || rk == K::Str)) {
    bool x = ToLogical(L, lk), y = ToLogical(R, rk);
    return Variant(O == LOp::And ? (x && y) : O == LOp::Or ? (x || y) : (x != y));
  }
  bool wide = false;
  // A wide count makes the whole shift 64 bits: 1 shl 33 gives 2 with an Integer count and
  // 8589934592 with an Int64 count.
  Int64 x = ToOrdinal(ToNum(L, lk), wide), y = ToOrdinal(ToNum(R, rk), wide);
  switch (O) {
    case LOp::And: return IntResult(x & y, wide);
    case LOp::Or: return IntResult(x | y, wide);
    case LOp::Xor: return IntResult(x ^ y, wide);
    default: break;
  }
  // Shifts work on the operand's width with the count taken modulo that width, as the
  // processor does; shr is a logical shift.
  if (wide) {
    UInt64 u = UInt64(x);
    unsigned n = unsigned(y) & 63;
    return Variant(Int64(O == LOp::Shl ? u << n : u >> n));
  }
  // Cutting to 32 bits before shifting keeps the sign extension of x out of the result: -8 shr 1
  // gives 2147483644.
  uint32_t u = uint32_t(x);
  unsigned n = unsigned(y) & 31;
  return Variant(Integer(O == LOp::Shl ? u << n : u >> n));
}

// ---------------------------------------------------------------------------------------------
// Comparison

enum class Rel { Less, Equal, Greater, NotEqual };

Rel FromOrder(long double X, long double Y) {
  if (X < Y) return Rel::Less;
  if (X > Y) return Rel::Greater;
  if (X == Y) return Rel::Equal;
  return Rel::NotEqual;  // NaN
}

template <class T>
Rel FromOrder3(T X, T Y) {
  return X < Y ? Rel::Less : X > Y ? Rel::Greater : Rel::Equal;
}

Rel CompareNumbers(const Num& A, const Num& B) {
  bool ai = A.Kind == K::Int || A.Kind == K::Int64;
  bool bi = B.Kind == K::Int || B.Kind == K::Int64;
  if (ai && bi) return FromOrder3(A.I, B.I);
  if (A.Kind == K::Currency || B.Kind == K::Currency) {
    // The other side is taken to four decimals, as Currency arithmetic would take it.
    auto raw = [](const Num& N, __int128& Out) {
      if (N.Kind == K::Currency) {
        Out = N.I;
        return true;
      }
      if (N.Kind == K::Int || N.Kind == K::Int64) {
        // 128 bits, because a large Int64 times 10000 does not fit in 64.
        Out = (__int128)N.I * 10000;
        return true;
      }
      if (!std::isfinite(N.F) || std::fabs(N.F) >= 922337203685477.5L) return false;
      Out = DoubleToCurr(N.F).Value;
      return true;
    };
    __int128 x = 0, y = 0;
    if (raw(A, x) && raw(B, y)) return FromOrder3(x, y);
  }
  return FromOrder(AsFloat(A), AsFloat(B));
}

Rel CompareTexts(const String& X, const String& Y) {
  if (X == Y) return Rel::Equal;
  Integer c = AnsiCompareStr(X, Y);
  // The first comparison may rank two different texts as equal; the second then decides their
  // order.
  if (c == 0) c = CompareStr(X, Y);
  return c < 0 ? Rel::Less : Rel::Greater;
}

// Equality = true asks only whether the values are equal (Null equals Null); otherwise Null
// counts as Empty, the smallest value.
Rel Compare(const Variant& L, const Variant& R, bool Equality) {
  K lk = KindOf(L), rk = KindOf(R);
  if (Equality && (lk == K::Null || rk == K::Null))
    return lk == rk ? Rel::Equal : Rel::NotEqual;
  if (lk == K::Null) lk = K::Empty;
  if (rk == K::Null) rk = K::Empty;
  // Any value, even a negative number, is greater than Empty. This precedes the Invalid check, so
  // Empty can be compared with an array without an error.
  if (lk == K::Empty || rk == K::Empty) {
    if (lk == rk) return Rel::Equal;
    if (Equality) return Rel::NotEqual;
    return lk == K::Empty ? Rel::Less : Rel::Greater;
  }
  if (lk == K::Invalid || rk == K::Invalid) VarInvalidOpError();
  if (lk == K::Str && rk == K::Str) return CompareTexts(VarText(L), VarText(R));
  // A boolean is compared with text by its name, so True does not equal "1"; with a number it
  // counts as -1.
  if (lk == K::Bool && rk == K::Str) return CompareTexts(VarToStr(L), VarText(R));
  if (lk == K::Str && rk == K::Bool) return CompareTexts(VarText(L), VarToStr(R));
  return CompareNumbers(ToNum(L, lk), ToNum(R, rk));
}

}  // namespace

Variant operator+(const Variant& A, const Variant& B) { return Arith(A, B, Op::Add); }
Variant operator-(const Variant& A, const Variant& B) { return Arith(A, B, Op::Sub); }
Variant operator*(const Variant& A, const Variant& B) { return Arith(A, B, Op::Mul); }
Variant operator/(const Variant& A, const Variant& B) { return Arith(A, B, Op::Div); }
Variant VarIntDiv(const Variant& A, const Variant& B) { return Arith(A, B, Op::IntDiv); }
Variant VarMod(const Variant& A, const Variant& B) { return Arith(A, B, Op::Mod); }
Variant VarAnd(const Variant& A, const Variant& B) { return Logic(A, B, LOp::And); }
Variant VarOr(const Variant& A, const Variant& B) { return Logic(A, B, LOp::Or); }
Variant VarXor(const Variant& A, const Variant& B) { return Logic(A, B, LOp::Xor); }
Variant VarShl(const Variant& A, const Variant& B) { return Logic(A, B, LOp::Shl); }
Variant VarShr(const Variant& A, const Variant& B) { return Logic(A, B, LOp::Shr); }

Variant operator-(const Variant& V) {
  K k = KindOf(V);
  if (k == K::Invalid) VarInvalidOpError();
  if (k == K::Null) return Null();
  Num n = ToNum(V, k);
  switch (n.Kind) {
    case K::Int: return IntResult(-n.I, false);
    case K::Int64:
      // INT64_MIN has no positive counterpart in Int64, so the result is a Double.
      if (n.I == INT64_MIN) return Variant(-(double)n.I);
      return Variant(-n.I);
    case K::Currency: return Variant(-Currency{n.I});
    case K::Date: return VarFromDateTime(-double(n.F));
    default: return Variant(-double(n.F));
  }
}

Variant VarNot(const Variant& V) {
  K k = KindOf(V);
  if (k == K::Invalid) VarInvalidOpError();
  if (k == K::Null) return Null();
  if (k == K::Bool) return Variant(A::I64(V) == 0);
  if (k == K::Str) {
    Extended e = 0;
    // A numeric text is inverted bitwise, "5" giving -6; only other text is read as a boolean.
    if (!TryStrToFloat(VarText(V), e)) return Variant(!ToLogical(V, k));
  }
  bool wide = k == K::Int64;
  Int64 i = ToOrdinal(ToNum(V, k), wide);
  return IntResult(~i, wide);
}

bool operator==(const Variant& A, const Variant& B) { return Compare(A, B, true) == Rel::Equal; }
bool operator<(const Variant& A, const Variant& B) { return Compare(A, B, false) == Rel::Less; }
bool operator>(const Variant& A, const Variant& B) { return Compare(A, B, false) == Rel::Greater; }
bool operator<=(const Variant& A, const Variant& B) {
  Rel r = Compare(A, B, false);
  // Tested as two outcomes rather than as not Greater: a NaN compares as NotEqual and must make
  // both <= and >= false.
  return r == Rel::Less || r == Rel::Equal;
}
bool operator>=(const Variant& A, const Variant& B) {
  Rel r = Compare(A, B, false);
  return r == Rel::Greater || r == Rel::Equal;
}
