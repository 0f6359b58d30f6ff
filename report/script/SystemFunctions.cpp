/*
 * Gives scripts their built-in types, constants and general functions: conversions, formatting,
 * dates, strings, maths and a few others. Constructing a TfsSysFunctions registers them all with
 * its script and ties each function's declaration to one of the Call methods. When a script calls
 * such a function, that method gets the name and the caller, finds the branch by comparing the
 * name with upper-case literals, reads the arguments by index and returns the result. Procedures
 * return Null and hand back their var arguments through SetVParam. A declaration and its branch
 * must change together, because a name without a branch ends in Null and not in an error. The
 * handler behind ShowMessage is the one state shared by all scripts of the process.
 */
#include "report/script/SystemFunctions.h"

#include <atomic>
#include <climits>
#include <cstdio>

#include "platform/classes/VariantMemory.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/MaskUtils.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/System.h"
#include "report/script/Automation.h"
#include "report/script/BindingSupport.h"
#include "report/script/MemoryBudget.h"
#include "report/script/TypeTools.h"

TESSOR_IMPLEMENT_CLASS(TfsSysFunctions, TfsRTTIModule)

TfsRTTIModule* CreateSysFunctionsModule(TfsScript* Script) { return new TfsSysFunctions(Script); }

namespace {

// One handler for the whole process, not one for each script. It is atomic because it can be set
// while a script on another thread shows a message; nullptr means that messages go to stderr.
std::atomic<TfsShowMessageProc> GShowMessage{nullptr};

// Shows a message through the handler set by SetScriptShowMessage, or writes it to stderr as a
// UTF-8 line when there is none.
void ShowScriptMessage(const String& Msg) {
  // The handler is loaded once into Proc, so the pointer tested is the pointer called even if
  // another thread replaces it in between.
  if (TfsShowMessageProc Proc = GShowMessage.load()) {
    Proc(Msg);
    return;
  }
  std::fputs((ToUtf8(Msg) + "\n").c_str(), stderr);
}

// Narrows a 64-bit result to a script Integer, or raises ERangeError where a plain cast would
// wrap. Round(3000000000.0) is above 2147483647, so it raises an error that starts with the name
// given in Function.
Integer CheckedInt32(Int64 V, const Char* Function) {
  if (V < INT32_MIN || V > INT32_MAX)
    throw ERangeError(String(Function) + u": " + IntToStr(V) + u" is outside the Integer range");
  return Integer(V);
}

using binding::P;

// Elements of one step of an array's last dimension (1 with one dimension).
Int64 SliceElements(const Variant& A) {
  // Dimensions count from 1 and the loop stops before the last one. An array with bounds 0..2,
  // 1..4 and 0..9 gives 3 * 4 = 12: making the last dimension one longer adds 12 elements. The
  // high bound is widened to Int64 first so that the subtraction cannot overflow.
  Int64 n = 1;
  for (Integer d = 1; d < VarArrayDimCount(A); ++d)
    n *= Int64(VarArrayHighBound(A, d)) - VarArrayLowBound(A, d) + 1;
  return n;
}

// Argument Index as text: read in place when it is text already (no copy of a long text for a
// Copy or Pos), else converted into Scratch.
const String& TextArg(TfsMethodHelper* Caller, Integer Index, String& Scratch) {
  // The result refers either to the argument's own text or to Scratch, so it is good only while
  // both stay alive and unchanged. A call that needs two texts at once must pass two different
  // scratch strings.
  const Variant& V = Caller->GetParam(Index)->Value;
  if (const String* S = VarTextInPlace(V)) return *S;
  Scratch = VarToStr(V);
  return Scratch;
}

// Argument Index as a whole number, read in place.
Integer IntArg(TfsMethodHelper* Caller, Integer Index) {
  const Variant& V = Caller->GetParam(Index)->Value;
  // The unchecked read is allowed only after the type test; any other type goes through the
  // variant's own conversion.
  return V.VType() == varInteger ? V.UncheckedInteger() : V.AsInteger();
}

// Lower-cases the whole text, then raises the first character and each one that follows a space:
// "john SMITH" becomes "john smith" and then "John Smith". Positions found in S are used in R,
// which relies on lower-casing to keep the length.
String NameCase(const String& S) {
  // An empty text has no first character to raise, so it must leave before R[0] is written.
  if (S.empty()) return S;
  String R = AnsiLowerCase(S);
  R[0] = AnsiUpperChar(S[0]);
  // The bound p + 1 < size keeps the look-ahead inside the text, so a space at the very end raises
  // nothing.
  for (size_t p = 1; p + 1 < S.size(); ++p)
    if (S[p] == u' ') R[p + 1] = AnsiUpperChar(S[p + 1]);
  return R;
}

}  // namespace

// Registers everything in one pass: type names first, as the constants, variables and declarations
// below refer to them, then constants, helpers, variables and functions.
TfsSysFunctions::TfsSysFunctions(TfsScript* AScript) : TfsRTTIModule(AScript) {
  TfsScript* S = AScript;
  // Several script names share one internal type. Byte, Word and Cardinal are all fvtInt, so the
  // name alone brings no narrower range, and the date and time types are plain fvtFloat.
  const struct {
    const Char* Name;
    TfsVarType Typ;
  } Types[] = {{u"Byte", fvtInt},          {u"Word", fvtInt},        {u"Integer", fvtInt},
               {u"Int64", fvtInt64},       {u"Longint", fvtInt},     {u"Cardinal", fvtInt},
               {u"TColor", fvtInt},        {u"TAlphaColor", fvtInt}, {u"Boolean", fvtBool},
               {u"Real", fvtFloat},        {u"Single", fvtFloat},    {u"Double", fvtFloat},
               {u"Extended", fvtFloat},    {u"Currency", fvtFloat},  {u"TDate", fvtFloat},
               {u"TTime", fvtFloat},       {u"TDateTime", fvtFloat}, {u"Char", fvtChar},
               {u"String", fvtString},     {u"Variant", fvtVariant}, {u"Pointer", fvtVariant},
               {u"Array", fvtArray},       {u"Constructor", fvtConstructor}};
  for (const auto& T : Types) S->AddType(T.Name, T.Typ);

  S->AddConst(u"True", u"Boolean", Variant(true));
  S->AddConst(u"False", u"Boolean", Variant(false));
  // nil is the whole number 0, while Null below is the null variant, so the two are different
  // values to a script.
  S->AddConst(u"nil", u"Variant", Variant(0));
  S->AddConst(u"Null", u"Variant", Null());

  S->Add(u"__StringHelper", new TfsStringHelper);
  S->Add(u"__ArrayHelper", new TfsArrayHelper(u"__ArrayHelper", -1, fvtVariant, String()));

  S->AddVariable(u"ExceptionClassName", u"String", Variant(String()));
  S->AddVariable(u"ExceptionMessage", u"String", Variant(String()));

  // Binds a declaration to a member function. The handler keeps this and Fn by value but refers to
  // the module itself, so the module must outlive every call the script can make to it.
  auto Add = [&](const Char* Syntax, Variant (TfsSysFunctions::*Fn)(const String&, TfsMethodHelper*),
                 const String& Category) {
    S->AddMethod(
        Syntax,
        TfsCallMethodNewEvent([this, Fn](TObject*, TClass, const String& Name, TfsMethodHelper* Caller) {
          return (this->*Fn)(Name, Caller);
        }),
        Category);
  };
  using M = TfsSysFunctions;
  // Conversions.
  Add(u"function IntToStr(i: Integer): String", &M::CallToText, FCatConv);
  Add(u"function FloatToStr(e: Extended): String", &M::CallToText, FCatConv);
  Add(u"function DateToStr(e: Extended): String", &M::CallToText, FCatConv);
  Add(u"function TimeToStr(e: Extended): String", &M::CallToText, FCatConv);
  Add(u"function DateTimeToStr(e: Extended): String", &M::CallToText, FCatConv);
  Add(u"function BoolToStr(B: Boolean): string;", &M::CallToText, FCatConv);
  // Listed among the conversions but answered in CallOther: the category and the handling method
  // are chosen independently.
  Add(u"function VarToStr(v: Variant): String", &M::CallOther, FCatConv);
  Add(u"function StrToInt(s: String): Integer", &M::CallFromText, FCatConv);
  Add(u"function StrToInt64(s: String): Int64", &M::CallFromText, FCatConv);
  Add(u"function StrToFloat(s: String): Extended", &M::CallFromText, FCatConv);
  Add(u"function StrToDate(s: String): Extended", &M::CallFromText, FCatConv);
  Add(u"function StrToTime(s: String): Extended", &M::CallFromText, FCatConv);
  Add(u"function StrToDateTime(s: String): Extended", &M::CallFromText, FCatConv);
  Add(u"function StrToBool(const S: string): Boolean;", &M::CallFromText, FCatConv);
  // Formatting.
  Add(u"function Format(Fmt: String; Args: array): String", &M::CallFormat, FCatFormat);
  Add(u"function FormatFloat(Fmt: String; Value: Extended): String", &M::CallFormat, FCatFormat);
  Add(u"function FormatDateTime(Fmt: String; DateTime: TDateTime): String", &M::CallFormat,
      FCatFormat);
  Add(u"function FormatMaskText(EditMask: string; Value: string): string", &M::CallFormat,
      FCatFormat);
  // Dates.
  Add(u"function EncodeDate(Year, Month, Day: Word): TDateTime", &M::CallDate, FCatDate);
  // The var parameters are outputs. CallDate fills them by position, so their order here must
  // match the SetVParam indexes there.
  Add(u"procedure DecodeDate(Date: TDateTime; var Year, Month, Day: Word)", &M::CallDate, FCatDate);
  Add(u"function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime", &M::CallDate, FCatDate);
  Add(u"procedure DecodeTime(Time: TDateTime; var Hour, Min, Sec, MSec: Word)", &M::CallDate,
      FCatDate);
  Add(u"function Date: TDateTime", &M::CallDate, FCatDate);
  Add(u"function Time: TDateTime", &M::CallDate, FCatDate);
  Add(u"function Now: TDateTime", &M::CallDate, FCatDate);
  Add(u"function DayOfWeek(aDate: TDateTime): Integer", &M::CallDate, FCatDate);
  Add(u"function IsLeapYear(Year: Word): Boolean", &M::CallDate, FCatDate);
  Add(u"function DaysInMonth(nYear, nMonth: Integer): Integer", &M::CallDate, FCatDate);
  // Strings.
  Add(u"function Length(s: Variant): Integer", &M::CallString, FCatStr);
  Add(u"function Copy(s: String; from, count: Integer): String", &M::CallString, FCatStr);
  Add(u"function Pos(substr, s: String): Integer", &M::CallString, FCatStr);
  Add(u"procedure Delete(var s: String; from, count: Integer)", &M::CallString, FCatStr);
  // A second name for Delete; both reach the same branch of CallString.
  Add(u"procedure DeleteStr(var s: String; from, count: Integer)", &M::CallString, FCatStr);
  Add(u"procedure Insert(s: String; var s2: String; pos: Integer)", &M::CallString, FCatStr);
  Add(u"function Uppercase(s: String): String", &M::CallString, FCatStr);
  Add(u"function Lowercase(s: String): String", &M::CallString, FCatStr);
  Add(u"function Trim(s: String): String", &M::CallString, FCatStr);
  Add(u"function NameCase(s: String): String", &M::CallString, FCatStr);
  Add(u"function CompareText(s, s1: String): Integer", &M::CallString, FCatStr);
  Add(u"function Chr(i: Integer): Char", &M::CallString, FCatStr);
  Add(u"function Ord(ch: Char): Integer", &M::CallString, FCatStr);
  // S is a Variant because the same call resizes either a text or an array.
  Add(u"procedure SetLength(var S: Variant; L: Integer)", &M::CallString, FCatStr);
  // Math.
  Add(u"function Round(e: Extended): Integer", &M::CallMath, FCatMath);
  Add(u"function Trunc(e: Extended): Integer", &M::CallMath, FCatMath);
  Add(u"function Int(e: Extended): Integer", &M::CallMath, FCatMath);
  Add(u"function Frac(X: Extended): Extended", &M::CallMath, FCatMath);
  Add(u"function Sqrt(e: Extended): Extended", &M::CallMath, FCatMath);
  Add(u"function Abs(e: Extended): Extended", &M::CallMath, FCatMath);
  Add(u"function Sin(e: Extended): Extended", &M::CallMath, FCatMath);
  Add(u"function Cos(e: Extended): Extended", &M::CallMath, FCatMath);
  Add(u"function ArcTan(X: Extended): Extended", &M::CallMath, FCatMath);
  Add(u"function Tan(X: Extended): Extended", &M::CallMath, FCatMath);
  Add(u"function Exp(X: Extended): Extended", &M::CallMath, FCatMath);
  Add(u"function Ln(X: Extended): Extended", &M::CallMath, FCatMath);
  Add(u"function Pi: Extended", &M::CallMath, FCatMath);
  // Other.
  Add(u"procedure Inc(var i: Integer; incr: Integer = 1)", &M::CallOther, FCatOther);
  // The default step is part of the declaration; CallOther reads argument 1 without checking
  // whether the script gave it.
  Add(u"procedure Dec(var i: Integer; decr: Integer = 1)", &M::CallOther, FCatOther);
  Add(u"procedure RaiseException(Param: String)", &M::CallOther, FCatOther);
  Add(u"procedure ShowMessage(Msg: Variant)", &M::CallOther, FCatOther);
  Add(u"procedure Randomize", &M::CallOther, FCatOther);
  Add(u"function Random: Extended", &M::CallOther, FCatOther);
  Add(u"function ValidInt(cInt: String): Boolean", &M::CallOther, FCatOther);
  Add(u"function ValidFloat(cFlt: String): Boolean", &M::CallOther, FCatOther);
  Add(u"function ValidDate(cDate: String): Boolean", &M::CallOther, FCatOther);
  Add(u"function ExtractFilePath(const FileName: string): string;", &M::CallOther, FCatOther);
  Add(u"function CreateOleObject(ClassName: String): Variant", &M::CallOther, FCatOther);
  Add(u"function VarArrayCreate(Bounds: Array; Typ: Integer): Variant", &M::CallOther, FCatOther);
  Add(u"function VarType(V: Variant): Integer", &M::CallOther, FCatOther);

  // The variant type codes under the names scripts use, to compare with the result of VarType or
  // to pass as Typ to VarArrayCreate. Both use the numbers unchanged, so these values must agree
  // with the run-time's own codes.
  const struct {
    const Char* Name;
    Integer Value;
  } Codes[] = {{u"varEmpty", 0},     {u"varNull", 1},        {u"varSmallint", 2},
               {u"varInteger", 3},   {u"varSingle", 4},      {u"varDouble", 5},
               {u"varCurrency", 6},  {u"varDate", 7},        {u"varOleStr", 8},
               {u"varDispatch", 9},  {u"varError", 10},      {u"varBoolean", 11},
               {u"varVariant", 12},  {u"varUnknown", 13},    {u"varShortInt", 16},
               {u"varByte", 17},     {u"varWord", 18},       {u"varLongWord", 19},
               {u"varInt64", 20},    {u"varStrArg", 0x48},   {u"varString", 0x100},
               {u"varAny", 0x101},   {u"varTypeMask", 0xFFF}, {u"varArray", 0x2000},
               {u"varByRef", 0x4000}};
  for (const auto& C : Codes) S->AddConst(C.Name, u"Integer", Variant(C.Value));
}

// Turns argument 0 into text. The argument is fetched once, up front, which works because every
// function routed here has exactly one.
Variant TfsSysFunctions::CallToText(const String& N, TfsMethodHelper* Caller) {
  const Variant A = P(Caller, 0);
  // Read as Int64, so a value beyond the 32-bit range is still written in full although the
  // declaration says Integer.
  if (N == u"INTTOSTR") return IntToStr(A.AsInt64());
  if (N == u"FLOATTOSTR") return FloatToStr(Extended(A.AsDouble()));
  if (N == u"DATETOSTR") return DateToStr(A.AsDateTime());
  if (N == u"TIMETOSTR") return TimeToStr(A.AsDateTime());
  if (N == u"DATETIMETOSTR") return DateTimeToStr(A.AsDateTime());
  // The text is "-1" for true and "0" for false, not the words True and False.
  if (N == u"BOOLTOSTR") return String(A.AsBoolean() ? u"-1" : u"0");
  return Null();
}

// Parses the text in argument 0. The date and time branches wrap their result with
// VarFromDateTime, so the script gets a date variant and not a bare number.
Variant TfsSysFunctions::CallFromText(const String& N, TfsMethodHelper* Caller) {
  const Variant A = P(Caller, 0);
  if (N == u"STRTOINT") return StrToInt(A.AsString());
  if (N == u"STRTOINT64") return Variant(static_cast<long long>(StrToInt64(A.AsString())));
  if (N == u"STRTOFLOAT") return Variant(double(StrToFloat(A.AsString())));
  if (N == u"STRTODATE") return VarFromDateTime(StrToDate(A.AsString()));
  if (N == u"STRTOTIME") return VarFromDateTime(StrToTime(A.AsString()));
  if (N == u"STRTODATETIME") return VarFromDateTime(StrToDateTime(A.AsString()));
  // Uses the variant's own conversion to boolean instead of a parser of its own, so the accepted
  // spellings are those of Variant.
  if (N == u"STRTOBOOL") return Variant(A.AsBoolean());
  return Null();
}

Variant TfsSysFunctions::CallFormat(const String& N, TfsMethodHelper* Caller) {
  if (N == u"FORMAT") {
    const Variant Args = P(Caller, 1);
    // The arguments are checked before the format text is even read, so a single value passed
    // without array brackets gives this message.
    if (!VarIsArray(Args)) throw EConvertError(u"Format: the arguments must be an array");
    std::vector<TVarRec> List;
    VariantToConstArgs(Args, List);
    String Result = Format(P(Caller, 0).AsString(), List);
    FreeConstArgs(List);
    return Result;
  }
  if (N == u"FORMATFLOAT") return FormatFloat(P(Caller, 0).AsString(), Extended(P(Caller, 1).AsDouble()));
  if (N == u"FORMATDATETIME") return FormatDateTime(P(Caller, 0).AsString(), P(Caller, 1).AsDateTime());
  if (N == u"FORMATMASKTEXT") return FormatMaskText(P(Caller, 0).AsString(), P(Caller, 1).AsString());
  return Null();
}

Variant TfsSysFunctions::CallDate(const String& N, TfsMethodHelper* Caller) {
  if (N == u"ENCODEDATE")
    return VarFromDateTime(EncodeDate(Word(P(Caller, 0).AsInteger()), Word(P(Caller, 1).AsInteger()),
                                      Word(P(Caller, 2).AsInteger())));
  // Argument 0 is the input date; the three parts go back into arguments 1 to 3, in the order
  // year, month, day.
  if (N == u"DECODEDATE") {
    Word Y, M, D;
    DecodeDate(P(Caller, 0).AsDateTime(), Y, M, D);
    Caller->SetVParam(1, Variant(Y));
    Caller->SetVParam(2, Variant(M));
    Caller->SetVParam(3, Variant(D));
    return Null();
  }
  if (N == u"ENCODETIME")
    return VarFromDateTime(EncodeTime(Word(P(Caller, 0).AsInteger()), Word(P(Caller, 1).AsInteger()),
                                      Word(P(Caller, 2).AsInteger()), Word(P(Caller, 3).AsInteger())));
  if (N == u"DECODETIME") {
    Word H, M, S, MS;
    DecodeTime(P(Caller, 0).AsDateTime(), H, M, S, MS);
    Caller->SetVParam(1, Variant(H));
    Caller->SetVParam(2, Variant(M));
    Caller->SetVParam(3, Variant(S));
    Caller->SetVParam(4, Variant(MS));
    return Null();
  }
  if (N == u"DATE") return VarFromDateTime(Date());
  if (N == u"TIME") return VarFromDateTime(Time());
  if (N == u"NOW") return VarFromDateTime(Now());
  if (N == u"DAYOFWEEK") return DayOfWeek(P(Caller, 0).AsDateTime());
  if (N == u"ISLEAPYEAR") return Variant(IsLeapYear(Word(P(Caller, 0).AsInteger())));
  if (N == u"DAYSINMONTH") {
    static const Integer Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const Integer Year = P(Caller, 0).AsInteger();
    const Integer Month = P(Caller, 1).AsInteger();
    // Must come before the table is read: Days has 12 entries and is indexed with Month - 1, so
    // month 0 or 13 would read outside it.
    if (Month < 1 || Month > 12)
      throw ERangeError(u"DaysInMonth: month " + IntToStr(Month) + u" is outside 1..12");
    Integer Result = Days[Month - 1];
    // The table holds the lengths for a common year and only February changes: for 2024 and month
    // 2, Days[1] is 28 and the leap year makes it 29.
    if (Month == 2 && IsLeapYear(Word(Year))) ++Result;
    return Result;
  }
  return Null();
}

// Length, Copy and Pos read their texts in place through TextArg, as scripts may call them in
// loops over long texts. The procedures that change a text work on a local copy and store it back
// with SetVParam.
Variant TfsSysFunctions::CallString(const String& N, TfsMethodHelper* Caller) {
  // Names compared as views: a name of another length is passed over at once.
  using namespace std::string_view_literals;
  // Two buffers because Pos holds two converted texts at the same time; with one, the second
  // conversion would overwrite the first.
  String Scratch, Scratch2;
  if (N == u"LENGTH"sv) {
    const Variant& A = Caller->GetParam(0)->Value;
    // An array gives the size of its first dimension, so bounds 1..5 give 5 and 0..-1 gives 0.
    // Anything else is measured as text: Length(123) is 3.
    if (VarIsArray(A)) return VarArrayHighBound(A, 1) - VarArrayLowBound(A, 1) + 1;
    return Integer(TextArg(Caller, 0, Scratch).size());
  }
  if (N == u"COPY"sv)
    return Copy(TextArg(Caller, 0, Scratch), IntArg(Caller, 1), IntArg(Caller, 2));
  if (N == u"POS"sv) return Pos(TextArg(Caller, 0, Scratch), TextArg(Caller, 1, Scratch2));
  if (N == u"DELETE"sv || N == u"DELETESTR"sv) {
    String S = VarToStr(P(Caller, 0));
    Delete(S, P(Caller, 1).AsInteger(), P(Caller, 2).AsInteger());
    Caller->SetVParam(0, S);
    return Null();
  }
  // The target is argument 1 and the inserted text is argument 0, so the result goes back to index
  // 1, unlike Delete.
  if (N == u"INSERT"sv) {
    String S2 = VarToStr(P(Caller, 1));
    Insert(VarToStr(P(Caller, 0)), S2, P(Caller, 2).AsInteger());
    Caller->SetVParam(1, S2);
    return Null();
  }
  if (N == u"UPPERCASE"sv) return AnsiUpperCase(VarToStr(P(Caller, 0)));
  if (N == u"LOWERCASE"sv) return AnsiLowerCase(VarToStr(P(Caller, 0)));
  if (N == u"TRIM"sv) return Trim(VarToStr(P(Caller, 0)));
  if (N == u"NAMECASE"sv) return NameCase(VarToStr(P(Caller, 0)));
  if (N == u"COMPARETEXT"sv) return AnsiCompareText(VarToStr(P(Caller, 0)), VarToStr(P(Caller, 1)));
  // Keeps the low 16 bits, which is one UTF-16 unit: 65 and 65601 (65536 + 65) both give "A".
  if (N == u"CHR"sv) return String(1, Char(P(Caller, 0).AsInteger() & 0xFFFF));
  if (N == u"ORD"sv) {
    const String S = VarToStr(P(Caller, 0));
    // Without this check an empty text would have no character to return a code for; longer texts
    // give the code of their first unit only.
    if (S.empty()) throw ERangeError(u"Ord: the text is empty");
    return Integer(Word(S[0]));
  }
  if (N == u"SETLENGTH"sv) {
    Variant S = P(Caller, 0);
    // A negative length counts as 0, which also keeps the later conversion to size_t from turning
    // it into a huge number.
    const Integer L = std::max(0, P(Caller, 1).AsInteger());
    const TVarType T = VarType(S);
    if (T == varUString || T == varString || T == varOleStr) {
      String Text = VarToStr(S);
      // The limit is 268435456 characters. It is tested, and the memory charged, before the text
      // grows, so a refused request allocates nothing.
      if (L > 1 << 28) throw ERangeError(u"SetLength: length too large");
      ChargeScriptMemory(VarTextBytes(L));
      // Growth is filled with spaces: "abc" set to length 5 becomes "abc" and two spaces. A
      // shorter length cuts the end off.
      Text.resize(size_t(L), u' ');
      Caller->SetVParam(0, Text);
    } else {
      if (L > fsMaxArrayElements) throw ERangeError(u"SetLength: length too large");
      // L counts steps of the last dimension, so the charge is L times the elements in one step:
      // 100 steps of a 3 by 4 slice are charged as 1200 elements.
      ChargeScriptMemory(VarArrayBytes(Int64(L) * SliceElements(S)));
      // The redimension takes a high bound, not a count: counting from 0, L elements end at L - 1.
      VarArrayRedim(S, L - 1);
      Caller->SetVParam(0, S);
    }
    return Null();
  }
  return Null();
}

Variant TfsSysFunctions::CallMath(const String& N, TfsMethodHelper* Caller) {
  // Pi has no parameters, so it must be answered before argument 0 is read for all the others.
  if (N == u"PI") return double(Pi());
  const Extended X = P(Caller, 0).AsDouble();
  // Round and Trunc yield whole numbers that may not fit a script Integer, hence the range check;
  // the branches after them return floating-point values.
  if (N == u"ROUND") return CheckedInt32(Round(X), u"Round");
  if (N == u"TRUNC") return CheckedInt32(Trunc(X), u"Trunc");
  if (N == u"INT") return double(Int(X));
  if (N == u"FRAC") return double(Frac(X));
  if (N == u"SQRT") return double(Sqrt(X));
  if (N == u"ABS") return double(Abs(X));
  if (N == u"SIN") return double(Sin(X));
  if (N == u"COS") return double(Cos(X));
  if (N == u"ARCTAN") return double(ArcTan(X));
  if (N == u"TAN") return double(FloatDivide(Sin(X), Cos(X)));
  if (N == u"EXP") return double(CheckFloat(Exp(X)));
  if (N == u"LN") return double(Ln(X));
  return Null();
}

Variant TfsSysFunctions::CallOther(const String& N, TfsMethodHelper* Caller) {
  if (N == u"VARTOSTR") return VarToStr(P(Caller, 0));
  if (N == u"INC") {
    // The sum is variant arithmetic, so the type of the result follows the operands and not the
    // declared Integer.
    Caller->SetVParam(0, P(Caller, 0) + P(Caller, 1));
    return Null();
  }
  if (N == u"DEC") {
    Caller->SetVParam(0, P(Caller, 0) - P(Caller, 1));
    return Null();
  }
  if (N == u"RAISEEXCEPTION") throw Exception(VarToStr(P(Caller, 0)));
  if (N == u"SHOWMESSAGE") {
    ShowScriptMessage(VarToStr(P(Caller, 0)));
    return Null();
  }
  if (N == u"RANDOMIZE") {
    Randomize();
    return Null();
  }
  if (N == u"RANDOM") return double(Random());
  if (N == u"VALIDINT") {
    Integer V;
    // Only the success of the parse matters; V is needed for the call and then dropped. ValidFloat
    // and ValidDate do the same.
    return Variant(TryStrToInt(VarToStr(P(Caller, 0)), V));
  }
  if (N == u"VALIDFLOAT") {
    Extended V;
    return Variant(TryStrToFloat(VarToStr(P(Caller, 0)), V));
  }
  if (N == u"VALIDDATE") {
    const Variant A = P(Caller, 0);
    // A date variant is first written as its date alone, so a time of day in the value does not
    // reach the parser as extra text.
    const String S = VarType(A) == varDate ? DateToStr(A.AsDateTime()) : VarToStr(A);
    TDateTime V;
    return Variant(TryStrToDate(S, V));
  }
  if (N == u"EXTRACTFILEPATH") return ExtractFilePath(VarToStr(P(Caller, 0)));
  if (N == u"CREATEOLEOBJECT")
    return CreateAutomationObject(VarToStr(P(Caller, 0)));
  if (N == u"VARARRAYCREATE") {
    const Variant B = P(Caller, 0);
    if (!VarIsArray(B)) throw EVariantArrayCreateError(u"VarArrayCreate: the bounds must be an array");
    std::vector<Integer> Bounds;
    const Integer Low = VarArrayLowBound(B, 1), High = VarArrayHighBound(B, 1);
    // The bounds array is walked by its own limits, since a script may pass one that does not
    // start at 0.
    for (Integer i = Low; i <= High; ++i) {
      const Integer I[] = {i};
      Bounds.push_back(B.GetElement(I).AsInteger());
    }
    // Bounds come in low and high pairs, one pair for each dimension: 0, 9, 1, 5 gives 10 and then
    // 10 * 5 = 50 elements. A pair whose high bound lies below its low one counts as 0 elements,
    // not as a negative number.
    Int64 Elements = 1;
    for (size_t i = 0; i + 1 < Bounds.size(); i += 2) {
      Elements *= std::max<Int64>(0, Int64(Bounds[i + 1]) - Bounds[i] + 1);
      // Tested after each dimension and not once at the end, so the running product is stopped as
      // soon as it passes the limit.
      if (Elements > fsMaxArrayElements) throw EVariantArrayCreateError(u"VarArrayCreate: array too large");
    }
    // Charged before the array is created, so the budget is consulted ahead of the allocation.
    ChargeScriptMemory(VarArrayBytes(Elements));
    return VarArrayCreate(std::span<const Integer>(Bounds), TVarType(P(Caller, 1).AsInteger()));
  }
  if (N == u"VARTYPE") return Integer(VarType(P(Caller, 0)));
  return Null();
}

// Takes effect for every script in the process from its next message on; passing nullptr brings
// back the output to stderr.
void SetScriptShowMessage(TfsShowMessageProc Proc) { GShowMessage.store(Proc); }
