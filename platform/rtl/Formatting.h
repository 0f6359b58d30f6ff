// Number and text formatting: the process-wide format settings, Format with an argument list,
// integer, float, Currency and Boolean conversions, and the FormatFloat picture language.
// Everything here is independent of the machine's locale: only FormatSettings is read.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/rtl/System.h"

// ---------------------------------------------------------------------------------------------
// Format settings. One process-wide instance, read at every call; routines that format or parse
// take an optional settings object instead.

struct TFormatSettings {
  Char DecimalSeparator = u'.';
  Char ThousandSeparator = u',';
  Char DateSeparator = u'/';
  Char TimeSeparator = u':';
  Char ListSeparator = u',';
  String CurrencyString;
  Byte CurrencyFormat = 0;  // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
  Byte NegCurrFormat = 1;   // 0 "($1)", 1 "-$1", ... 15 "(1 $)"
  Byte CurrencyDecimals = 2;
  String ShortDateFormat = u"yyyy/mm/dd";
  String LongDateFormat = u"dddd, d mmmm yyyy";
  String ShortTimeFormat = u"hh:nn";
  String LongTimeFormat = u"hh:nn:ss";
  String TimeAMString = u"AM";
  String TimePMString = u"PM";
  std::array<String, 12> ShortMonthNames{u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  std::array<String, 12> LongMonthNames{u"January",   u"February", u"March",    u"April",
                                        u"May",       u"June",     u"July",     u"August",
                                        u"September", u"October",  u"November", u"December"};
  // Index 0 is Sunday.
  std::array<String, 7> ShortDayNames{u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  std::array<String, 7> LongDayNames{u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                     u"Thursday", u"Friday", u"Saturday"};
  // Two-digit years in parsed dates fall within this many years after (now - 100).
  Word TwoDigitYearCenturyWindow = 50;
};

// The settings every routine reads by default. Tests may change and restore them.
extern TFormatSettings FormatSettings;

// ---------------------------------------------------------------------------------------------
// Format and its argument list.

enum TVarRecType : Byte {
  vtInteger = 0,
  vtBoolean = 1,
  vtChar = 2,  // AnsiChar
  vtExtended = 3,
  vtString = 4,  // short 8-bit string, at most 255 bytes
  vtPointer = 5,
  vtPChar = 6,
  vtObject = 7,
  vtClass = 8,
  vtWideChar = 9,
  vtPWideChar = 10,
  vtAnsiString = 11,
  vtCurrency = 12,
  vtVariant = 13,
  vtInt64 = 16,
  vtUnicodeString = 17,  // also WideString, the same type here
};

class TObject;
struct TClassInfo;
class Variant;

// One argument of Format (the platform's array-of-const element): an integer, 64-bit
// integer, float, Currency, Boolean, character of either width, text of either width, object,
// class, Variant or pointer. Built implicitly from those C++ types, so Format(u"%d-%s",
// {5, u"x"}) reads naturally; 8-bit text is bytes in the system ANSI code page. Text and
// Variants are copied, so a vector of arguments may outlive its sources.
class TVarRec {
 public:
  TVarRec() : FType(vtInteger) {}
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
           !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t> &&
           !std::is_same_v<T, wchar_t>) TVarRec(T v) {  // NOLINT: implicit by design
    if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
      FType = vtInteger;
    } else if constexpr (std::is_unsigned_v<T> && sizeof(T) < 4) {
      FType = vtInteger;
    } else {
      FType = vtInt64;  // Cardinal keeps its value; 64-bit unsigned values wrap as on the platform
    }
    FInt = Int64(v);
  }
  TVarRec(bool v) : FType(vtBoolean), FInt(v ? 1 : 0) {}
  TVarRec(char v) : FType(vtChar), FInt(Byte(v)) {}
  TVarRec(Char v) : FType(vtWideChar), FInt(v) {}
  TVarRec(float v) : FType(vtExtended), FExt(v) {}
  TVarRec(double v) : FType(vtExtended), FExt(v) {}
  TVarRec(long double v) : FType(vtExtended), FExt(v) {}
  TVarRec(Currency v) : FType(vtCurrency), FInt(v.Value) {}
  TVarRec(const String& v) : FType(vtUnicodeString), FStr(v) {}
  TVarRec(String&& v) : FType(vtUnicodeString), FStr(std::move(v)) {}
  TVarRec(StringView v) : FType(vtUnicodeString), FStr(v) {}
  TVarRec(const Char* v) : FType(vtUnicodeString), FStr(v ? v : u"") {}  // literals are text
  TVarRec(const AnsiString& v) : FType(vtAnsiString), FAnsi(v) {}
  TVarRec(AnsiString&& v) : FType(vtAnsiString), FAnsi(std::move(v)) {}
  TVarRec(const void* v) : FType(vtPointer), FPtr(v) {}
  TVarRec(std::nullptr_t) : FType(vtPointer) {}
  TVarRec(const TObject* v) : FType(vtObject), FPtr(v) {}
  TVarRec(const TClassInfo* v) : FType(vtClass), FPtr(v) {}
  // The record keeps its own copy of a Variant (shared between copies of the record).
  template <class V>
  requires std::is_same_v<V, Variant> TVarRec(const V& v)
      : FType(vtVariant), FVariant(std::make_shared<const V>(v)) {}
  // A narrow literal is UTF-8, not the ANSI code page: pass a String, or say PAnsiChar.
  TVarRec(const char*) = delete;
  // vtPChar and vtPWideChar: text from a character pointer (nullptr is ''), copied.
  static TVarRec PAnsiChar(const char* v);
  static TVarRec PWideChar(const Char* v);
  // vtString: at most the first 255 bytes of v, as a short string holds.
  static TVarRec ShortString(std::string_view v);

  TVarRecType VType() const { return FType; }
  Integer VInteger() const { return Integer(FInt); }
  Int64 VInt64() const { return FInt; }
  Extended VExtended() const { return FExt; }
  Currency VCurrency() const { return Currency{FInt}; }
  bool VBoolean() const { return FInt != 0; }
  char VChar() const { return char(FInt); }
  Char VWideChar() const { return Char(FInt); }
  // The text of vtUnicodeString and vtPWideChar.
  const String& VString() const { return FStr; }
  // The bytes of vtAnsiString, vtString and vtPChar.
  const AnsiString& VAnsiString() const { return FAnsi; }
  const void* VPointer() const { return FPtr; }
  TObject* VObject() const {
    return FType == vtObject ? const_cast<TObject*>(static_cast<const TObject*>(FPtr)) : nullptr;
  }
  const TClassInfo* VClass() const {
    return FType == vtClass ? static_cast<const TClassInfo*>(FPtr) : nullptr;
  }
  const Variant* VVariant() const { return static_cast<const Variant*>(FVariant.get()); }

 private:
  TVarRecType FType;
  Int64 FInt = 0;
  Extended FExt = 0;
  String FStr;
  AnsiString FAnsi;
  const void* FPtr = nullptr;
  std::shared_ptr<const void> FVariant;
};

// How Format reads a Variant argument: the class library, which owns Variant, installs this
// when its unit starts (nullptr removes it). With AsText the result is the Variant's text
// (for %s; a conversion it cannot make raises its own error); otherwise it is the argument of
// the Variant's own kind (vtInteger, vtInt64, vtExtended, vtCurrency, vtBoolean, text), or the
// Variant itself when it has none (Empty, Null, arrays), which no conversion accepts.
using TVariantArgHook = TVarRec (*)(const Variant& V, bool AsText);
void SetVariantArgHook(TVariantArgHook Hook);

// Formats Args into Fmt. Directives: "%" ["index:"] ["-"] [width] ["." precision] type, with
// "*" taking width or precision from the arguments; types d u e f g n m p s x and "%%".
// d u x take integers, e f g n m floats and Currency, p pointers, s characters and text of
// either width; a Variant counts as an argument of its own kind, and s takes any Variant that
// has a text. Objects, classes and Booleans fit no directive. A directive that does not fit
// its argument raises EConvertError "Format '<Fmt>' invalid or incompatible with argument"; a
// missing argument raises EConvertError too.
String Format(const String& Fmt, std::initializer_list<TVarRec> Args,
              const TFormatSettings& Settings = FormatSettings);
String Format(const String& Fmt, const std::vector<TVarRec>& Args,
              const TFormatSettings& Settings = FormatSettings);

// ---------------------------------------------------------------------------------------------
// Integers.

String IntToStr(Int64 Value);
// Hexadecimal, at least Digits digits. A negative Integer shows its 32-bit pattern, a negative
// Int64 its 64-bit pattern.
String IntToHex(Integer Value, Integer Digits);
String IntToHex(Int64 Value, Integer Digits);
String IntToHex(Cardinal Value, Integer Digits);
String IntToHex(UInt64 Value, Integer Digits);

// The one integer reader behind StrToInt, Val and the date fields of the calendar. Its
// callers differ only in these rules:
//   StrToInt, Val:  leading blanks, hexadecimal, no trailing blanks (the defaults);
//   date fields:    blanks on either side, decimal only.
// Blanks are spaces and tabs.
struct TIntegerSyntax {
  bool LeadingBlanks = true;
  bool TrailingBlanks = false;
  // "$", "x" or "0x" (any case) after the sign starts hexadecimal digits, which may fill
  // every bit of the type ("$FFFFFFFF" is -1 as an Integer).
  bool Hex = true;
};
// Reads S as an integer of Bits bits (32 or 64): [blanks] [sign] digits [blanks]. Returns 0
// and sets Value, or returns the 1-based position of the first character that cannot belong
// to the number (Length(S) + 1 when the text ends too early, so "" and "-" fail) and leaves
// Value alone. A decimal value outside the type's range fails at the digit that leaves it.
Integer ScanInteger(StringView S, Integer Bits, Int64& Value, const TIntegerSyntax& Syntax = {});

// Decimal or hexadecimal ("$1F", "0x1F") text with an optional sign and leading blanks, read
// by ScanInteger. Anything else, or a value out of range, raises EConvertError.
Integer StrToInt(const String& S);
Int64 StrToInt64(const String& S);
bool TryStrToInt(const String& S, Integer& Value);
bool TryStrToInt64(const String& S, Int64& Value);
Integer StrToIntDef(const String& S, Integer Default);
Int64 StrToInt64Def(const String& S, Int64 Default);

// ---------------------------------------------------------------------------------------------
// Floats.

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// General form with 15 significant digits ("1.5", "1E20", "1.5E-7").
String FloatToStr(Extended Value, const TFormatSettings& Settings = FormatSettings);
// Precision = significant digits; Digits = decimals (ffFixed, ffNumber, ffCurrency) or minimum
// exponent digits (ffGeneral, ffExponent).
String FloatToStrF(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits,
                   const TFormatSettings& Settings = FormatSettings);
String FloatToText(Extended Value, TFloatFormat Format, Integer Precision, Integer Digits,
                   const TFormatSettings& Settings = FormatSettings);
// The picture language: sections "positive;negative;zero", '0' and '#' digit placeholders, '.'
// decimal point, ',' thousands grouping, "E+"/"E-" exponent, quoted literal text.
String FormatFloat(const String& Format, Extended Value,
                   const TFormatSettings& Settings = FormatSettings);
// [blanks] [sign] digits [decimal separator digits] [E [sign] digits] [blanks]; only the
// settings' decimal separator counts. A value beyond the range of a double is no number.
Extended StrToFloat(const String& S, const TFormatSettings& Settings = FormatSettings);
bool TryStrToFloat(const String& S, Extended& Value,
                   const TFormatSettings& Settings = FormatSettings);
bool TryStrToFloat(const String& S, Double& Value,
                   const TFormatSettings& Settings = FormatSettings);
Extended StrToFloatDef(const String& S, Extended Default,
                       const TFormatSettings& Settings = FormatSettings);
// Like TryStrToFloat (the name the report utilities build on).
bool TextToFloat(const String& S, Extended& Value,
                 const TFormatSettings& Settings = FormatSettings);

// ---------------------------------------------------------------------------------------------
// Val: the plain conversion, independent of FormatSettings (the decimal point is always '.',
// no thousand separators). Code is 0 on success; otherwise it is the 1-based position of the
// first character that cannot belong to the number (Length(S) + 1 when the text ends too
// early, so "" and "-" fail too) and V is 0.
// Leading blanks (space, tab) are skipped; trailing ones are errors. Integers are read by
// ScanInteger with its default rules. Floats take [sign] digits ["." [digits]] or "." digits,
// then an optional exponent "E" [sign] digits; a value beyond the range of a double fails with
// Code = Length(S) + 1, one too small for it becomes 0.

void Val(const String& S, Integer& V, Integer& Code);
void Val(const String& S, Int64& V, Integer& Code);
void Val(const String& S, Extended& V, Integer& Code);
void Val(const String& S, Double& V, Integer& Code);

// ---------------------------------------------------------------------------------------------
// Currency: a count of ten-thousandths, range -922337203685477.5808 .. 922337203685477.5807.
// Arithmetic rounds to four decimals with ties to even; leaving the range raises EOverflow,
// dividing by zero raises EZeroDivide.

Currency operator+(Currency A, Currency B);
Currency operator-(Currency A, Currency B);
Currency operator-(Currency A);
Currency operator*(Currency A, Currency B);
Currency operator/(Currency A, Currency B);
Currency& operator+=(Currency& A, Currency B);
Currency& operator-=(Currency& A, Currency B);
Currency IntToCurr(Int64 Value);

// Rounds to four decimals (ties to even); NaN raises EInvalidOp, out of range EOverflow.
Currency DoubleToCurr(Extended Value);
Extended CurrToDouble(Currency Value);
// Shortest form: "1.5", "100", "0.0001".
String CurrToStr(Currency Value, const TFormatSettings& Settings = FormatSettings);
String CurrToStrF(Currency Value, TFloatFormat Format, Integer Digits,
                  const TFormatSettings& Settings = FormatSettings);
String FormatCurr(const String& Format, Currency Value,
                  const TFormatSettings& Settings = FormatSettings);
// Parsed exactly (not through a float); more than four decimals round with ties to even.
Currency StrToCurr(const String& S, const TFormatSettings& Settings = FormatSettings);
bool TryStrToCurr(const String& S, Currency& Value,
                  const TFormatSettings& Settings = FormatSettings);
Currency StrToCurrDef(const String& S, Currency Default,
                      const TFormatSettings& Settings = FormatSettings);

// ---------------------------------------------------------------------------------------------
// Booleans.

// "-1"/"0", or "True"/"False" when UseBoolStrs.
String BoolToStr(bool B, bool UseBoolStrs = false);
// "True"/"False" in any case, or a number (zero is false); anything else raises EConvertError.
bool StrToBool(const String& S);
bool TryStrToBool(const String& S, bool& Value);
bool StrToBoolDef(const String& S, bool Default);
