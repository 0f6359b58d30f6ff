// Val, the locale-independent conversion that reports where a text stops being a number, and
// ScanInteger, the integer reader every integer conversion shares.
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/internal/ScanChars.h"

namespace {

// ASCII digits alone count, so a Persian or Arabic-Indic digit stops a scan like a letter does.
bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }
int HexDigit(Char c) {
  if (IsDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Copies the number into narrow text that from_chars accepts, then converts that. The result is 0,
// or the 1-based position of the first character that does not fit, or length + 1 when the text
// ends too soon or the value is out of range. Out is written only on success.
Integer ParseFloat(const String& S, Extended& Out) {
  const size_t n = S.size();
  size_t i = 0;
  std::string text;
  while (i < n && IsBlank(S[i])) ++i;
  // from_chars takes no leading plus sign, so only a minus is copied.
  if (i < n && (S[i] == u'+' || S[i] == u'-')) {
    if (S[i] == u'-') text += '-';
    ++i;
  }
  int digits = 0;
  for (; i < n && IsDigit(S[i]); ++i, ++digits) text += char(S[i]);
  if (i < n && S[i] == u'.') {
    text += '.';
    for (++i; i < n && IsDigit(S[i]); ++i, ++digits) text += char(S[i]);
  }
  // Digits on both sides of the point are counted together: "5." and ".5" pass, while "." alone
  // gives 2.
  if (digits == 0) return Integer(i + 1);
  if (i < n && (S[i] == u'e' || S[i] == u'E')) {
    text += 'e';
    ++i;
    if (i < n && (S[i] == u'+' || S[i] == u'-')) {
      if (S[i] == u'-') text += '-';
      ++i;
    }
    int expDigits = 0;
    for (; i < n && IsDigit(S[i]); ++i, ++expDigits) text += char(S[i]);
    if (expDigits == 0) return Integer(i + 1);
  }
  // Trailing blanks are not skipped here: "5 " gives 2.
  if (i < n) return Integer(i + 1);
  if (text.back() == '.') text.pop_back();  // "5." is 5; from_chars wants a digit after '.'
  long double v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Underflow is zero; overflow is no number.
    size_t e = text.find('e');
    // The sign of the exponent tells the two cases apart: "1e-5000" becomes 0, "1e5000" returns 7.
    if (e == std::string::npos || text[e + 1] != '-') return Integer(n + 1);
    v = 0;
  } else if (res.ec != std::errc()) {
    return Integer(n + 1);
  }
  // Extended may hold more than Double does; the limit is Double's for both Val overloads.
  if (!(std::fabs(v) <= std::numeric_limits<double>::max())) return Integer(n + 1);
  Out = v;
  return 0;
}

}  // namespace

Integer ScanInteger(StringView S, Integer Bits, Int64& Value, const TIntegerSyntax& Syntax) {
  Bits = Bits > 32 ? 64 : 32;
  const size_t n = S.size();
  size_t i = 0;
  if (Syntax.LeadingBlanks)
    while (i < n && IsBlank(S[i])) ++i;
  bool negative = false;
  if (i < n && (S[i] == u'+' || S[i] == u'-')) negative = S[i++] == u'-';
  bool hex = false;
  if (Syntax.Hex) {
    if (i < n && (S[i] == u'$' || S[i] == u'x' || S[i] == u'X')) {
      hex = true;
      ++i;
    } else if (i + 1 < n && S[i] == u'0' && (S[i + 1] == u'x' || S[i + 1] == u'X')) {
      hex = true;
      i += 2;
    }
  }
  // Nothing is left after the blanks, sign or prefix.
  if (i >= n) return Integer(n + 1);
  // Shifting a 64-bit value by 64 is undefined, hence the separate case.
  const UInt64 bitsMax = Bits == 64 ? std::numeric_limits<UInt64>::max() : (UInt64(1) << Bits) - 1;
  // Decimal: up to the type's maximum (one more for a negative number).
  const UInt64 decMax = (UInt64(1) << (Bits - 1)) - (negative ? 0 : 1);
  UInt64 v = 0;
  size_t digits = 0;
  for (; i < n; ++i, ++digits) {
    if (Syntax.TrailingBlanks && digits > 0 && IsBlank(S[i])) {
      while (i < n && IsBlank(S[i])) ++i;
      if (i < n) return Integer(i + 1);
      break;
    }
    if (hex) {
      int d = HexDigit(S[i]);
      // Another digit would push bits out of the type; leading zeros cost nothing.
      if (d < 0 || v > (bitsMax >> 4)) return Integer(i + 1);
      v = v << 4 | UInt64(d);
    } else {
      if (!IsDigit(S[i])) return Integer(i + 1);
      UInt64 d = S[i] - u'0';
      // Tests before multiplying, so v cannot wrap. In 32 bits, 214748364 followed by 8 fails at
      // (2147483647 - 8) / 10 = 214748363, but passes after a minus.
      if (v > (decMax - d) / 10) return Integer(i + 1);
      v = v * 10 + d;
    }
  }
  // Negating unsigned keeps the lowest value free of signed overflow.
  if (negative) v = ~v + 1;
  // Hex may fill all the bits, so $FFFFFFFF reads as -1 in 32 bits.
  Value = Bits == 64 ? Int64(v) : Int64(Integer(uint32_t(v)));
  return 0;
}

void Val(const String& S, Integer& V, Integer& Code) {
  Int64 v = 0;
  Code = ScanInteger(S, 32, v);
  V = Code ? 0 : Integer(v);
}

void Val(const String& S, Int64& V, Integer& Code) {
  Int64 v = 0;
  Code = ScanInteger(S, 64, v);
  V = Code ? 0 : v;
}

void Val(const String& S, Extended& V, Integer& Code) {
  Extended v = 0;
  Code = ParseFloat(S, v);
  V = Code ? 0 : v;
}

void Val(const String& S, Double& V, Integer& Code) {
  Extended v = 0;
  Code = ParseFloat(S, v);
  V = Code ? 0 : Double(v);
}
