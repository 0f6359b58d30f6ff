// Float text: digit generation, FloatToText's formats, the FormatFloat picture language and
// float parsing. Conversions go through std::to_chars/from_chars, which ignore the C locale.
#include <charconv>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/rtl/FormatDecimal.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/internal/ScanChars.h"

namespace FormatDecimal {

String Ascii(const std::string& s) { return String(s.begin(), s.end()); }

static void StripTrailingZeros(TDigits& D) {
  while (!D.Digits.empty() && D.Digits.back() == '0') D.Digits.pop_back();
  if (D.Digits.empty()) D.Exponent = 0;
}

// Keeps the first Keep digits, rounding half away from zero.
static void RoundAt(TDigits& D, int Keep) {
  if (D.NaN || D.Infinite || Keep >= int(D.Digits.size())) return;
  if (Keep < 0) {
    D.Digits.clear();
    D.Exponent = 0;
    return;
  }
  bool up = D.Digits[size_t(Keep)] >= '5';
  D.Digits.resize(size_t(Keep));
  if (up) {
    int i = Keep - 1;
    while (i >= 0 && D.Digits[size_t(i)] == '9') D.Digits[size_t(i--)] = '0';
    if (i < 0) {
      D.Digits.insert(D.Digits.begin(), '1');
      D.Exponent++;
    } else {
      D.Digits[size_t(i)]++;
    }
  }
  StripTrailingZeros(D);
}

void RoundToDecimals(TDigits& D, int Decimals) {
  if (Decimals >= 0) RoundAt(D, D.Exponent + Decimals);
}

void RoundToSignificant(TDigits& D, int Count) { RoundAt(D, Count); }

TDigits FloatDigits(Extended Value, int Precision, int Decimals) {
  TDigits d;
  if (std::isnan(Value)) {
    d.NaN = true;
    return d;
  }
  d.Negative = std::signbit(Value);
  if (std::isinf(Value)) {
    d.Infinite = true;
    return d;
  }
  if (Value == 0) return d;
  if (Precision < 1) Precision = 1;
  if (Precision > 18) Precision = 18;
  // Forty correctly rounded digits, then rounding half away from zero at the precision: ties
  // are exact binary values, and forty digits tell a tie from a near miss for any Extended.
  char buf[96];
  auto res =
      std::to_chars(buf, buf + sizeof buf - 1, std::fabs(Value), std::chars_format::scientific, 39);
  *res.ptr = 0;
  // d[.ddd]e±xx
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.Digits += *p;
  int exp10 = 0;
  if (*p == 'e') std::from_chars(p + 1 + (p[1] == '+'), buf + std::strlen(buf), exp10);
  d.Exponent = exp10 + 1;
  StripTrailingZeros(d);
  RoundAt(d, Precision);
  RoundToDecimals(d, Decimals);
  return d;
}

TDigits CurrencyDigits(Currency Value, int Decimals) {
  TDigits d;
  d.Negative = Value.Value < 0;
  UInt64 mag = d.Negative ? UInt64(0) - UInt64(Value.Value) : UInt64(Value.Value);
  if (mag == 0) return d;
  d.Digits = std::to_string(mag);
  d.Exponent = int(d.Digits.size()) - 4;
  StripTrailingZeros(d);
  RoundToDecimals(d, Decimals < 0 ? 4 : Decimals);
  return d;
}

namespace {

String Special(const TDigits& d) {
  if (d.NaN) return u"NAN";
  return d.Negative ? u"-INF" : u"INF";
}

String ExponentText(int Exp, int MinDigits, bool PlusSign) {
  String s;
  if (Exp < 0)
    s += u'-';
  else if (PlusSign)
    s += u'+';
  std::string digits = std::to_string(Exp < 0 ? -Exp : Exp);
  if (int(digits.size()) < MinDigits) digits.insert(0, size_t(MinDigits) - digits.size(), '0');
  return s + Ascii(digits);
}

// Integer digits of d, grouped by thousands when Sep is not 0 ("0" for a value below one).
String IntegerPart(const TDigits& d, Char Sep) {
  std::string ip;
  for (int i = 0; i < d.Exponent; ++i) ip += i < int(d.Digits.size()) ? d.Digits[size_t(i)] : '0';
  if (ip.empty()) ip = "0";
  String out;
  for (size_t i = 0; i < ip.size(); ++i) {
    if (Sep && i > 0 && (ip.size() - i) % 3 == 0) out += Sep;
    out += Char(ip[i]);
  }
  return out;
}

// Exactly Decimals fraction digits of d.
String FractionPart(const TDigits& d, int Decimals) {
  String out;
  for (int i = 0; i < Decimals; ++i) {
    int idx = d.Exponent + i;
    out += (idx >= 0 && idx < int(d.Digits.size())) ? Char(d.Digits[size_t(idx)]) : u'0';
  }
  return out;
}

String GeneralText(const TDigits& d, int Precision, const TFormatSettings& fs) {
  if (d.NaN || d.Infinite) return Special(d);
  if (d.IsZero()) return u"0";
  String s = d.Negative ? u"-" : u"";
  int n = int(d.Digits.size());
  if (d.Exponent > Precision || d.Exponent < -4) {
    s += Char(d.Digits[0]);
    if (n > 1) {
      s += fs.DecimalSeparator;
      s += Ascii(d.Digits.substr(1));
    }
    s += u'E';
    s += ExponentText(d.Exponent - 1, 0, false);
    return s;
  }
  s += IntegerPart(d, 0);
  if (n > d.Exponent) {
    s += fs.DecimalSeparator;
    s += FractionPart(d, n - d.Exponent);
  }
  return s;
}

String ExponentFormText(const TDigits& d, int Precision, int ExpDigits, const TFormatSettings& fs) {
  if (d.NaN || d.Infinite) return Special(d);
  String s = d.Negative && !d.IsZero() ? u"-" : u"";
  std::string m = d.Digits;
  m.resize(size_t(Precision), '0');
  s += Char(m[0]);
  if (Precision > 1) {
    s += fs.DecimalSeparator;
    s += Ascii(m.substr(1));
  }
  int exponent = d.IsZero() ? 0 : d.Exponent - 1;
  if (exponent == 0 && ExpDigits == 0) return s;  // "1.500": no exponent to show
  s += u'E';
  s += ExponentText(exponent, ExpDigits, true);
  return s;
}

String CurrencyText(const String& number, bool negative, const TFormatSettings& fs) {
  const String& c = fs.CurrencyString;
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1: return number + c;
      case 2: return c + u" " + number;
      case 3: return number + u" " + c;
      default: return c + number;
    }
  }
  switch (fs.NegCurrFormat) {
    case 0: return u"(" + c + number + u")";
    case 2: return c + u"-" + number;
    case 3: return c + number + u"-";
    case 4: return u"(" + number + c + u")";
    case 5: return u"-" + number + c;
    case 6: return number + u"-" + c;
    case 7: return number + c + u"-";
    case 8: return u"-" + number + u" " + c;
    case 9: return u"-" + c + u" " + number;
    case 10: return number + u" " + c + u"-";
    case 11: return c + u" " + number + u"-";
    case 12: return c + u" -" + number;
    case 13: return number + u"- " + c;
    case 14: return u"(" + c + u" " + number + u")";
    case 15: return u"(" + number + u" " + c + u")";
    default: return u"-" + c + number;
  }
}

}  // namespace

String FormatDigits(TFloatFormat Format, const TDigitSource& Source, Integer Precision,
                    Integer Digits, const TFormatSettings& fs, Integer MaxPrecision) {
  if (Precision < 1) Precision = 1;
  if (Precision > MaxPrecision) Precision = MaxPrecision;
  if (Digits < 0) Digits = 0;
  switch (Format) {
    case ffExponent:
      return ExponentFormText(Source(Precision, -1), Precision, Digits > 4 ? 4 : Digits, fs);
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
      if (Digits > 18) Digits = 18;
      // The integer digits are never cut: a precision below their count grows to it. A number
      // with more integer digits than any precision holds takes the general form ("1E20").
      TDigits whole = Source(MaxPrecision, -1);
      if (whole.NaN || whole.Infinite) return Special(whole);
      if (whole.Exponent > MaxPrecision)
        return GeneralText(Source(Precision, -1), Precision, fs);
      if (whole.Exponent > Precision) Precision = whole.Exponent;
      TDigits d = Source(Precision, Digits);
      String number = IntegerPart(d, Format == ffFixed ? 0 : fs.ThousandSeparator);
      if (Digits > 0) number += fs.DecimalSeparator + FractionPart(d, Digits);
      // A value that rounds to zero shows no minus sign.
      bool negative = d.Negative && !d.IsZero();
      if (Format == ffCurrency) return CurrencyText(number, negative, fs);
      return negative ? u"-" + number : number;
    }
    case ffGeneral:
    default:
      // Digits plays no part in the general form (the shortest text, exponent as "E-7").
      return GeneralText(Source(Precision, -1), Precision, fs);
  }
}

// ---------------------------------------------------------------------------------------------
// Pictures.

namespace {

struct TSection {
  String Text;
  int Before = 0;         // digit placeholders before the decimal point
  int FirstZero = -1;     // index of the first '0' among them (-1: none)
  int After = 0;          // digit placeholders after the decimal point
  int LastZeroAfter = 0;  // 1-based index of the last '0' after the point (0: none)
  bool Point = false;
  bool Thousands = false;
  bool Scientific = false;
  int ExpDigits = 0;
};

std::vector<String> SplitSections(const String& pic) {
  std::vector<String> out(1);
  Char quote = 0;
  for (Char c : pic) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u';') {
      if (out.size() == 3) break;
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

bool IsExponentAt(const String& s, size_t i) {
  return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() &&
         (s[i + 1] == u'+' || s[i + 1] == u'-');
}

TSection ParseSection(const String& text) {
  TSection s;
  s.Text = text;
  Char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    Char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (s.Scientific) {
      if (c == u'0' || c == u'#') s.ExpDigits += c == u'0';
    } else if (c == u'0' || c == u'#') {
      if (s.Point) {
        s.After++;
        if (c == u'0') s.LastZeroAfter = s.After;
      } else {
        if (c == u'0' && s.FirstZero < 0) s.FirstZero = s.Before;
        s.Before++;
      }
    } else if (c == u'.') {
      s.Point = true;
    } else if (c == u',') {
      s.Thousands = true;
    } else if (IsExponentAt(text, i)) {
      s.Scientific = true;
      ++i;
    }
  }
  return s;
}

String Emit(const TSection& s, const TDigits& d, const TFormatSettings& fs) {
  // Integer and fraction digits of the number as it is to be shown.
  std::string ip, fp;
  int shownExp = 0;
  if (s.Scientific) {
    int intCount = s.Before;
    if (!d.IsZero()) shownExp = d.Exponent - intCount;
    std::string all = d.Digits;
    if (int(all.size()) < intCount) all.resize(size_t(intCount), '0');
    ip = all.substr(0, size_t(intCount));
    fp = all.substr(size_t(intCount));
    if (d.IsZero()) ip.clear();
  } else {
    for (int i = 0; i < d.Exponent; ++i) ip += i < int(d.Digits.size()) ? d.Digits[size_t(i)] : '0';
    for (int i = d.Exponent < 0 ? d.Exponent : 0; i < 0; ++i) fp += '0';
    if (d.Exponent < int(d.Digits.size()))
      fp += d.Digits.substr(size_t(d.Exponent > 0 ? d.Exponent : 0));
  }
  while (!ip.empty() && ip[0] == '0') ip.erase(0, 1);
  // Fraction digits to show: all the number has (up to the placeholders), at least the zeros.
  int fracShown = std::min<int>(int(fp.size()), s.After);
  while (fracShown > 0 && fp[size_t(fracShown - 1)] == '0') --fracShown;
  if (fracShown < s.LastZeroAfter) fracShown = s.LastZeroAfter;

  const int n = int(ip.size());
  // Integer digits shown: the number's own, or more when a '0' placeholder asks for them.
  const int forced = s.FirstZero >= 0 ? s.Before - s.FirstZero : 0;
  int total = std::max(n, forced);
  // A mantissa takes every integer place; zero fills them with zeros rather than vanish.
  if (s.Scientific && d.IsZero()) total = std::max(total, s.Before);

  String out;
  auto putInt = [&](int k) {  // k: position among the shown integer digits, from the left
    int idx = k - (total - n);
    out += idx >= 0 ? Char(ip[size_t(idx)]) : u'0';
    int right = total - k - 1;
    if (s.Thousands && right > 0 && right % 3 == 0) out += fs.ThousandSeparator;
  };
  int before = 0, after = 0;
  bool pointDone = false, inExponent = false;
  auto flushInteger = [&]() {  // integer digits when the picture has no placeholder for them
    if (s.Before == 0 && !pointDone)
      for (int k = 0; k < total; ++k) putInt(k);
  };
  Char quote = 0;
  const String& t = s.Text;
  for (size_t i = 0; i < t.size(); ++i) {
    Char c = t[i];
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        out += c;
      continue;
    }
    if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (inExponent) {
      if (c != u'0' && c != u'#') out += c;
    } else if (c == u'0' || c == u'#') {
      if (!s.Point || !pointDone) {
        if (before == 0 && s.Before > 0) {
          // The first placeholder takes every digit the picture has no room for.
          int first = total - s.Before;
          for (int k = 0; k <= first; ++k) putInt(k);
        } else if (s.Before > 0) {
          int k = total - s.Before + before;
          if (k >= 0) putInt(k);
        }
        before++;
      } else {
        if (after < fracShown) out += Char(after < int(fp.size()) ? fp[size_t(after)] : '0');
        after++;
      }
    } else if (c == u'.') {
      if (!pointDone) {
        flushInteger();
        pointDone = true;
        if (fracShown > 0) out += fs.DecimalSeparator;
      }
    } else if (c == u',') {
      // grouping flag only
    } else if (IsExponentAt(t, i)) {
      if (!pointDone) flushInteger();
      pointDone = true;
      out += c;
      if (t[i + 1] == u'+' || shownExp < 0) out += shownExp < 0 ? u'-' : u'+';
      std::string e = std::to_string(shownExp < 0 ? -shownExp : shownExp);
      if (int(e.size()) < s.ExpDigits) e.insert(0, size_t(s.ExpDigits) - e.size(), '0');
      out += Ascii(e);
      inExponent = true;
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

String FormatPicture(const String& Picture, const TDigitSource& Source, int Sign,
                     const TFormatSettings& fs, int FixedPrecision) {
  std::vector<String> sections = SplitSections(Picture);
  auto pick = [&](int sign) -> std::pair<size_t, bool> {  // section, minus sign needed
    if (sign < 0 && sections.size() > 1 && !sections[1].empty()) return {1, false};
    if (sign == 0 && sections.size() > 2 && !sections[2].empty()) return {2, false};
    return {0, sign < 0};
  };
  auto [index, minus] = pick(Sign);
  if (sections[index].empty()) {
    TDigits d = Source(FixedPrecision, -1);
    if (d.NaN || d.Infinite) return Special(d);
    if (index != 0 || !minus) d.Negative = false;
    return GeneralText(d, FixedPrecision, fs);
  }
  TSection s = ParseSection(sections[index]);
  TDigits d;
  if (s.Scientific) {
    // Rounded as a fixed picture rounds: to FixedPrecision significant digits first, so the
    // digits shown are those of the number as typed (1.005 shows 1.01E+00, not 1.00E+00).
    int prec = s.Before + s.After;
    d = Source(FixedPrecision, -1);
    RoundToSignificant(d, prec < 1 ? 1 : prec > 18 ? 18 : prec);
  } else {
    d = Source(FixedPrecision, s.After);
  }
  if (d.NaN || d.Infinite) return Special(d);
  if (!s.Scientific && d.Exponent > 18)
    return GeneralText(Source(FixedPrecision, -1), FixedPrecision, fs);
  if (d.IsZero() && Sign != 0) {
    // Rounded to zero: shown as zero, without a minus sign.
    auto [zi, zm] = pick(0);
    (void)zm;
    if (zi != index) {
      index = zi;
      s = ParseSection(sections[index]);
    }
    minus = false;
  }
  String out = Emit(s, d, fs);
  return minus ? u"-" + out : out;
}

}  // namespace FormatDecimal

using namespace FormatDecimal;

namespace {
TDigitSource FloatSource(Extended Value) {
  return [Value](int Precision, int Decimals) { return FloatDigits(Value, Precision, Decimals); };
}
}  // namespace

String FloatToStr(Extended Value, const TFormatSettings& Settings) {
  return FormatDigits(ffGeneral, FloatSource(Value), 15, 0, Settings);
}

String FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits,
                   const TFormatSettings& Settings) {
  return FormatDigits(Format, FloatSource(Value), Precision, Digits, Settings);
}

String FloatToText(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits,
                   const TFormatSettings& Settings) {
  return FormatDigits(Format, FloatSource(Value), Precision, Digits, Settings);
}

String FormatFloat(const String& Format, Extended Value, const TFormatSettings& Settings) {
  int sign = Value > 0 ? 1 : Value < 0 ? -1 : 0;
  return FormatPicture(Format, FloatSource(Value), sign, Settings);
}

// ---------------------------------------------------------------------------------------------
// Parsing.

namespace {

// Normalises S into ASCII "[-]digits[.digits][e[-]digits]"; false when it is not a number.
bool NumberText(const String& S, Char DecimalSeparator, std::string& out) {
  size_t i = 0, n = S.size();
  while (i < n && IsBlank(S[i])) ++i;
  while (n > i && IsBlank(S[n - 1])) --n;
  if (i < n && (S[i] == u'+' || S[i] == u'-')) {
    if (S[i] == u'-') out += '-';
    ++i;
  }
  int digits = 0;
  for (; i < n && S[i] >= u'0' && S[i] <= u'9'; ++i, ++digits) out += char(S[i]);
  if (i < n && S[i] == DecimalSeparator) {
    out += '.';
    for (++i; i < n && S[i] >= u'0' && S[i] <= u'9'; ++i, ++digits) out += char(S[i]);
  }
  if (digits == 0) return false;
  if (i < n && (S[i] == u'e' || S[i] == u'E')) {
    out += 'e';
    ++i;
    if (i < n && (S[i] == u'+' || S[i] == u'-')) {
      if (S[i] == u'-') out += '-';
      ++i;
    }
    int expDigits = 0;
    for (; i < n && S[i] >= u'0' && S[i] <= u'9'; ++i, ++expDigits) out += char(S[i]);
    if (expDigits == 0) return false;
  }
  return i == n;
}

}  // namespace

bool TryStrToFloat(const String& S, Extended& Value, const TFormatSettings& Settings) {
  std::string text;
  if (!NumberText(S, Settings.DecimalSeparator, text)) return false;
  long double v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Underflow is zero; overflow is no number.
    std::string_view t(text);
    size_t e = t.find('e');
    if (e == std::string_view::npos || t[e + 1] != '-') return false;
    v = 0;
  } else if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
    return false;
  }
  // Every float the system stores is a double: a value beyond its range is no number here.
  if (!(std::fabs(v) <= std::numeric_limits<double>::max())) return false;
  Value = v;
  return true;
}

bool TryStrToFloat(const String& S, Double& Value, const TFormatSettings& Settings) {
  Extended e;
  if (!TryStrToFloat(S, e, Settings)) return false;
  if (std::isinf(double(e))) return false;
  Value = double(e);
  return true;
}

Extended StrToFloat(const String& S, const TFormatSettings& Settings) {
  Extended v;
  if (!TryStrToFloat(S, v, Settings))
    throw EConvertError(u"'" + S + u"' is not a valid floating point value");
  return v;
}

Extended StrToFloatDef(const String& S, Extended Default, const TFormatSettings& Settings) {
  Extended v;
  return TryStrToFloat(S, v, Settings) ? v : Default;
}

bool TextToFloat(const String& S, Extended& Value, const TFormatSettings& Settings) {
  return TryStrToFloat(S, Value, Settings);
}
