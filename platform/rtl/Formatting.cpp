// Format, integer conversions and Booleans.
#include "platform/rtl/Formatting.h"

#include <atomic>
#include <charconv>
#include <limits>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/FormatDecimal.h"
#include "platform/rtl/Strings.h"

// Converts integers and Booleans to and from text and expands Format strings against a list of
// TVarRec arguments. Both Format overloads build a temporary TFormatter, whose Run copies literal
// text and, for each directive, parses the options and hands the type letter to Convert. Run,
// ReadNumber and Convert share one argument cursor, FNext, so the order in which they take
// arguments is part of the format language. Variant arguments are resolved through a process-wide
// hook, which has to be installed before one is formatted. The Try functions report failure by
// result, and the plain and Def forms are built on them.
TFormatSettings FormatSettings;

using namespace FormatDecimal;

// ---------------------------------------------------------------------------------------------
// Integers.

String IntToStr(Int64 Value) { return Ascii(std::to_string(Value)); }

namespace {

// Builds the digits from the lowest four bits up; the do-while makes zero give "0". Digits is only
// a minimum, capped at 32, so 0x1F with Digits 4 gives "001F", while a negative Digits adds no
// padding.
String Hex(UInt64 v, Integer Digits) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string s;
  do {
    s.insert(s.begin(), kHex[v & 15]);
    v >>= 4;
  } while (v);
  if (Digits > 32) Digits = 32;
  if (int(s.size()) < Digits) s.insert(0, size_t(Digits) - s.size(), '0');
  return Ascii(s);
}

[[noreturn]] void BadInteger(const String& S) {
  throw EConvertError(u"'" + S + u"' is not a valid integer value");
}

}  // namespace

// The cast to 32 bits prevents sign extension: -1 gives "FFFFFFFF", not sixteen F digits.
String IntToHex(Integer Value, Integer Digits) { return Hex(uint32_t(Value), Digits); }
String IntToHex(Int64 Value, Integer Digits) { return Hex(UInt64(Value), Digits); }
String IntToHex(Cardinal Value, Integer Digits) { return Hex(Value, Digits); }
String IntToHex(UInt64 Value, Integer Digits) { return Hex(Value, Digits); }

bool TryStrToInt(const String& S, Integer& Value) {
  Int64 v;
  // Scanning with 32 bits applies the Integer range, so the narrowing below loses nothing. Value
  // is left alone on failure.
  if (ScanInteger(S, 32, v) != 0) return false;
  Value = Integer(v);
  return true;
}

bool TryStrToInt64(const String& S, Int64& Value) { return ScanInteger(S, 64, Value) == 0; }

Integer StrToInt(const String& S) {
  Integer v;
  if (!TryStrToInt(S, v)) BadInteger(S);
  return v;
}

Int64 StrToInt64(const String& S) {
  Int64 v;
  if (!TryStrToInt64(S, v)) BadInteger(S);
  return v;
}

Integer StrToIntDef(const String& S, Integer Default) {
  Integer v;
  // v has no value unless the conversion succeeds, so it is read only on that branch.
  return TryStrToInt(S, v) ? v : Default;
}

Int64 StrToInt64Def(const String& S, Int64 Default) {
  Int64 v;
  return TryStrToInt64(S, v) ? v : Default;
}

// ---------------------------------------------------------------------------------------------
// Booleans.

String BoolToStr(bool B, bool UseBoolStrs) {
  if (UseBoolStrs) return B ? u"True" : u"False";
  return B ? u"-1" : u"0";
}


bool TryStrToBool(const String& S, bool& Value) {
  Extended f;
  // Numbers are tried first, which lets the "-1" and "0" of BoolToStr read back. This uses the
  // decimal separator of the global FormatSettings.
  if (TryStrToFloat(S, f)) {
    Value = f != 0;
    return true;
  }
  if (SameText(S, u"True")) {
    Value = true;
    return true;
  }
  if (SameText(S, u"False")) {
    Value = false;
    return true;
  }
  return false;
}

bool StrToBool(const String& S) {
  bool b;
  if (!TryStrToBool(S, b)) throw EConvertError(u"'" + S + u"' is not a valid boolean value");
  return b;
}

bool StrToBoolDef(const String& S, bool Default) {
  bool b;
  return TryStrToBool(S, b) ? b : Default;
}

// ---------------------------------------------------------------------------------------------
// Format.

TVarRec TVarRec::PAnsiChar(const char* v) {
  // The constructor tags the record vtAnsiString and the tag is then replaced; the bytes stay in
  // FAnsi, where Convert reads all three 8-bit text kinds. Null becomes empty text.
  TVarRec r(AnsiString(v ? v : ""));
  r.FType = vtPChar;
  return r;
}

TVarRec TVarRec::PWideChar(const Char* v) {
  TVarRec r(v);
  r.FType = vtPWideChar;
  return r;
}

TVarRec TVarRec::ShortString(std::string_view v) {
  // The limit counts bytes, so a multibyte character can be cut at the end.
  TVarRec r(AnsiString(v.substr(0, 255)));
  r.FType = vtString;
  return r;
}

namespace {

// Atomic, so that the hook can be replaced while another thread is formatting.
std::atomic<TVariantArgHook> VariantArgHook{nullptr};

}  // namespace

void SetVariantArgHook(TVariantArgHook Hook) { VariantArgHook.store(Hook); }

namespace {

// Expands one format string. It keeps references to the format and settings and a bare pointer to
// the arguments, so all of them must outlive Run.
class TFormatter {
 public:
  TFormatter(const String& fmt, const TVarRec* args, size_t count, const TFormatSettings& fs)
      : FFmt(fmt), FArgs(args), FCount(count), FSettings(fs) {}

  String Run() {
    String out;
    size_t i = 0;
    const size_t n = FFmt.size();
    while (i < n) {
      Char c = FFmt[i++];
      if (c != u'%') {
        out += c;
        continue;
      }
      if (i >= n) Invalid();
      // Only an immediately following percent sign is an escape; "%5%" reaches Convert as an
      // unknown type.
      if (FFmt[i] == u'%') {
        out += u'%';
        ++i;
        continue;
      }
      // ["index:"] ["-"] [width] ["." precision] type
      Integer width = -1, prec = -1;
      bool left = false;
      Integer num = -1;
      // A leading number may be an index or a width, and only a following colon tells which. In
      // "%2:-8.3f" the 2 is the index, then come left alignment, width 8 and precision 3; in "%8d"
      // the 8 is the width.
      bool haveNum = ReadNumber(i, num);
      if (haveNum && i < n && FFmt[i] == u':') {
        if (num < 0) Invalid();
        // The cursor stays moved: after "%1:s", a plain "%s" takes argument 2.
        FNext = size_t(num);
        ++i;
        haveNum = false;
        num = -1;
      }
      if (!haveNum) {
        if (i < n && FFmt[i] == u'-') {
          left = true;
          ++i;
        }
        haveNum = ReadNumber(i, num);
      }
      if (haveNum) width = num;
      if (i < n && FFmt[i] == u'.') {
        ++i;
        // A dot without digits means precision 0, unlike -1, which means none was given and
        // selects the default of the type.
        prec = 0;
        Integer p;
        if (ReadNumber(i, p)) prec = p;
      }
      if (i >= n) Invalid();
      Char type = FFmt[i++];
      if (type >= u'a' && type <= u'z') type = Char(type - 32);
      // Convert takes the value after any "*" has taken its own argument: "%*.*f" with 8, 2,
      // 3.14159 reads width, precision, then value, and gives "3.14" padded to 8 characters.
      String text = Convert(type, prec);
      // Width only pads; longer text is never shortened.
      if (width > 0 && Integer(text.size()) < width) {
        String pad(size_t(width) - text.size(), u' ');
        text = left ? text + pad : pad + text;
      }
      out += text;
    }
    return out;
  }

 private:
  [[noreturn]] void Invalid() const {
    throw EConvertError(u"Format '" + FFmt + u"' invalid or incompatible with argument");
  }

  const TVarRec& NextArg() {
    // An explicit index is checked here, when an argument is taken, not when it is parsed.
    if (FNext >= FCount) throw EConvertError(u"No argument for format '" + FFmt + u"'");
    return FArgs[FNext++];
  }

  // Digits or "*" (taken from the next argument, which must be an integer).
  bool ReadNumber(size_t& i, Integer& value) {
    const size_t n = FFmt.size();
    if (i < n && FFmt[i] == u'*') {
      ++i;
      const TVarRec& a = NextArg();
      if (a.VType() != vtInteger) Invalid();
      // A negative width does not ask for left alignment. The smallest Integer has no positive
      // counterpart, so it becomes 0 rather than overflowing.
      value = a.VInteger();
      // A negative number from the arguments counts by its size; an absurd one is refused,
      // as written digits are below.
      if (value < 0) value = value == std::numeric_limits<Integer>::min() ? 0 : -value;
      if (value > 1000000) Invalid();
      return true;
    }
    if (i >= n || FFmt[i] < u'0' || FFmt[i] > u'9') return false;
    Int64 v = 0;
    // Checking the limit after every digit also keeps v far from overflow, however long the digit
    // run is.
    while (i < n && FFmt[i] >= u'0' && FFmt[i] <= u'9') {
      v = v * 10 + (FFmt[i++] - u'0');
      if (v > 1000000) Invalid();  // no sane width needs this; refuse rather than allocate
    }
    value = Integer(v);
    return true;
  }

  // Precision counts digits without the sign, so the minus is taken off before the zeros go in:
  // "-5" with precision 3 becomes "-005".
  static String MinDigits(String digits, Integer prec) {
    bool negative = !digits.empty() && digits[0] == u'-';
    if (negative) digits.erase(0, 1);
    if (prec > 0 && Integer(digits.size()) < prec)
      digits.insert(0, size_t(prec) - digits.size(), u'0');
    return negative ? u"-" + digits : digits;
  }

  String Convert(Char type, Integer prec) {
    const TVarRec& arg = NextArg();
    // A Variant stands for the argument of its own kind (for %s: its text).
    TVarRec resolved;
    if (arg.VType() == vtVariant) {
      // Loaded once, so the pointer tested is the one called even if the hook changes meanwhile.
      const TVariantArgHook hook = VariantArgHook.load();
      if (!hook) Invalid();
      resolved = hook(*arg.VVariant(), type == u'S');
      if (resolved.VType() == vtVariant) Invalid();
    }
    // a may refer to resolved, which is why that record is declared outside the block above.
    const TVarRec& a = arg.VType() == vtVariant ? resolved : arg;
    const bool isInt = a.VType() == vtInteger || a.VType() == vtInt64;
    const bool isFloat = a.VType() == vtExtended || a.VType() == vtCurrency;
    switch (type) {
      case u'D':
        if (!isInt) Invalid();
        return MinDigits(IntToStr(a.VInt64()), prec);
      case u'U': {
        if (!isInt) Invalid();
        // A 32-bit argument is widened without its sign: -1 prints 4294967295, while an Int64 -1
        // prints 18446744073709551615.
        UInt64 v = a.VType() == vtInteger ? UInt64(uint32_t(a.VInteger())) : UInt64(a.VInt64());
        return MinDigits(Ascii(std::to_string(v)), prec);
      }
      case u'X':
        if (!isInt) Invalid();
        // Without a precision, prec is -1 and no zeros are added.
        return a.VType() == vtInteger ? IntToHex(a.VInteger(), prec) : IntToHex(a.VInt64(), prec);
      case u'E':
      case u'F':
      case u'G':
      case u'N':
      case u'M': {
        if (!isFloat) Invalid();
        TDigitSource source;
        // Both kinds are wrapped as a digit source with the same signature, so the formatting
        // below is shared and Currency does not pass through a float.
        if (a.VType() == vtCurrency) {
          Currency c = a.VCurrency();
          source = [c](int Precision, int Decimals) {
            TDigits d = CurrencyDigits(c, Decimals);
            RoundToSignificant(d, Precision);
            return d;
          };
        } else {
          Extended v = a.VExtended();
          source = [v](int Precision, int Decimals) { return FloatDigits(v, Precision, Decimals); };
        }
        // Currency keeps all its digits; a float shows the 15 a double holds.
        const Integer fixedPrec = a.VType() == vtCurrency ? 19 : 15;
        const Integer maxPrec = a.VType() == vtCurrency ? 19 : 18;
        switch (type) {
          // %e: the precision counts significant digits, 15 by default, with at least three
          // exponent digits ("1.50000000000000E+000"). An 80-bit reference gives 17 digits;
          // we keep the 15 that a double holds.
          case u'E':
            return FormatDigits(ffExponent, source, prec < 0 ? 15 : prec, 3, FSettings, maxPrec);
          case u'F':
            return FormatDigits(ffFixed, source, fixedPrec, prec < 0 ? 2 : prec, FSettings,
                                maxPrec);
          case u'G':
            return FormatDigits(ffGeneral, source, prec < 0 ? 15 : prec, 0, FSettings, maxPrec);
          case u'N':
            return FormatDigits(ffNumber, source, fixedPrec, prec < 0 ? 2 : prec, FSettings,
                                maxPrec);
          default:
            return FormatDigits(ffCurrency, source, fixedPrec,
                                prec < 0 ? FSettings.CurrencyDecimals : prec, FSettings, maxPrec);
        }
      }
      case u'S': {
        String s;
        switch (a.VType()) {
          case vtUnicodeString:
          case vtPWideChar: s = a.VString(); break;
          case vtAnsiString:
          case vtString:
          case vtPChar: s = FromAnsi(a.VAnsiString()); break;
          case vtChar: s = FromAnsi(std::string(1, a.VChar())); break;
          case vtWideChar: s = String(1, a.VWideChar()); break;
          default: Invalid();
        }
        // Precision cuts text, counted in Chars after 8-bit text is decoded: "%.3s" of "abcdef"
        // gives "abc".
        if (prec >= 0 && Integer(s.size()) > prec) s.resize(size_t(prec));
        return s;
      }
      case u'P':
        if (a.VType() != vtPointer) Invalid();
        // Two hexadecimal digits per pointer byte give a fixed width; the precision is ignored.
        return Hex(UInt64(reinterpret_cast<uintptr_t>(a.VPointer())), Integer(sizeof(void*) * 2));
      default: Invalid();
    }
  }

  const String& FFmt;
  const TVarRec* FArgs;
  size_t FCount;
  const TFormatSettings& FSettings;
  size_t FNext = 0;
};

}  // namespace

String Format(const String& Fmt, std::initializer_list<TVarRec> Args,
              const TFormatSettings& Settings) {
  // The formatter lives only within this expression, while the argument list still exists.
  return TFormatter(Fmt, Args.begin(), Args.size(), Settings).Run();
}

String Format(const String& Fmt, const std::vector<TVarRec>& Args,
              const TFormatSettings& Settings) {
  return TFormatter(Fmt, Args.data(), Args.size(), Settings).Run();
}
