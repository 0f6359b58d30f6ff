// Variant: the dynamically typed value of scripts, report variables and automation calls.
//
// A Variant holds one of the platform's type codes (varEmpty .. varUString, optionally with
// varArray). Scalars live inline; text, arrays and automation objects live in shared blocks, so
// copying is cheap; arrays are still copied by value (a shared array block is cloned before it
// is changed).
//
// Conversions follow one style: members AsInteger(), AsInt64(), AsDouble(), AsCurrency(),
// AsDateTime(), AsBoolean(), AsString(), AsAnsiString(), AsDispatch(); VarAsType/VarCast
// convert to a type code. A conversion that cannot be made raises EVariantTypeCastError
// "Could not convert variant of type (From) into type (To)"; a number out of the target's range
// raises EVariantOverflowError. Text is converted to numbers and dates with FormatSettings.
// Booleans are -1 and 0 as numbers and "True"/"False" as text; dates are day counts.
//
// Operators follow the platform's Variant rules:
// - Null in any arithmetic or logical operation gives Null; Empty acts as 0 (or as '' beside
//   text in "+").
// - "+" of two texts concatenates; otherwise text is read as a number (Double).
// - Integer kinds give Integer, widening to Int64 and then Double on overflow; Double beside
//   integers gives Double; Currency beside integers or floats gives Currency; a date plus or
//   minus a number is a date, a date minus a date a Double; "*" with a date gives Double.
// - "/" always gives Double; division by zero raises EZeroDivide
//   "Floating point division by zero". VarIntDiv and VarMod round floats to integers first and
//   raise EDivByZero "Division by zero" for a zero divisor.
// - VarAnd/VarOr/VarXor/VarNot are logical on Booleans (and on text beside a Boolean) and
//   bitwise on everything else.
// - Comparisons: Null equals only Null and Empty only Empty; for <, >, <=, >= Null counts as
//   Empty, which is below every other value. Text against text compares case-sensitively in the
//   platform's order (AnsiCompareStr); text against a number compares numerically; a Boolean
//   against text compares its text "True"/"False".
// Arrays, automation objects and error values take part in no operation
// (EVariantInvalidOpError).
#pragma once

#include <atomic>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/classes/Object.h"
#include "platform/rtl/System.h"

using TVarType = Word;

constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;
constexpr TVarType varDispatch = 0x0009;
constexpr TVarType varError = 0x000A;
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varVariant = 0x000C;
constexpr TVarType varUnknown = 0x000D;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varUInt64 = 0x0015;
constexpr TVarType varStrArg = 0x0048;
constexpr TVarType varString = 0x0100;
constexpr TVarType varAny = 0x0101;
constexpr TVarType varUString = 0x0102;
constexpr TVarType varTypeMask = 0x0FFF;
constexpr TVarType varArray = 0x2000;
constexpr TVarType varByRef = 0x4000;

// ---------------------------------------------------------------------------------------------
// Automation objects (varDispatch): late-bound calls by member name.

// Flags of IDispatch::Invoke.
constexpr Word DISPATCH_METHOD = 1;
constexpr Word DISPATCH_PROPERTYGET = 2;
constexpr Word DISPATCH_PROPERTYPUT = 4;
constexpr Word DISPATCH_PROPERTYPUTREF = 8;
// Dispatch identifier of the named argument that carries the value of a property put.
constexpr Integer DISPID_PROPERTYPUT = -3;
constexpr Integer DISPID_UNKNOWN = -1;

// What a failing Invoke reports about the server's exception (empty fields are absent).
struct TExcepInfo {
  Integer SCode = 0;
  String Source;
  String Description;
  String HelpFile;
};

class Variant;
// Shared blocks behind text and array values (defined by the implementation).
struct TVarStrBlock;
struct TVarAnsiBlock;
struct TVarArrayBlock;

// An automation object reached by member name. Reference counted: a new object starts at 0
// references; every Variant holding it owns one, and the object deletes itself when the last
// one goes. Results are HRESULT-style codes: 0 for success, a negative code for failure.
class IDispatch {
 public:
  IDispatch() = default;
  IDispatch(const IDispatch&) = delete;
  IDispatch& operator=(const IDispatch&) = delete;

  // Looks up the dispatch identifier of a member name.
  virtual Integer GetIDsOfNames(const String& Name, Integer& DispId) = 0;
  // Calls member DispId. Args are in automation order (the last argument first); NamedArgs
  // holds the dispatch identifiers of the first NamedArgs.size() entries of Args (for a
  // property put: DISPID_PROPERTYPUT). Result is nullptr when no result is wanted. On failure
  // ExcepInfo may carry the server's source and description.
  virtual Integer Invoke(Integer DispId, Word Flags, std::vector<Variant>& Args,
                         std::span<const Integer> NamedArgs, Variant* Result,
                         TExcepInfo& ExcepInfo) = 0;

  void AddRef() { FRefCount.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (FRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 protected:
  virtual ~IDispatch() = default;

 private:
  std::atomic<Integer> FRefCount{0};
};

// ---------------------------------------------------------------------------------------------

class Variant {
 public:
  Variant() noexcept : FType(varEmpty) { FData.I64 = 0; }
  // Scalars (every code below varOleStr) are copied inline; shared blocks take a reference.
  Variant(const Variant& Other) : FType(varEmpty) {
    if (Other.FType < varOleStr) {
      FType = Other.FType;
      FData = Other.FData;
    } else {
      CopyFrom(Other);
    }
  }
  Variant(Variant&& Other) noexcept : FType(Other.FType), FData(Other.FData) {
    Other.FType = varEmpty;
    Other.FData.I64 = 0;
  }
  Variant& operator=(const Variant& Other) {
    if (FType < varOleStr && Other.FType < varOleStr) {
      FType = Other.FType;
      FData = Other.FData;
      return *this;
    }
    return AssignSlow(Other);
  }
  Variant& operator=(Variant&& Other) noexcept {
    if (FType < varOleStr && this != &Other) {
      FType = Other.FType;
      FData = Other.FData;
      Other.FType = varEmpty;
      Other.FData.I64 = 0;
      return *this;
    }
    return MoveAssignSlow(Other);
  }
  ~Variant() {
    if (FType >= varOleStr) ReleaseData();
  }

  // Implicit from the C++ types, each to its natural type code.
  Variant(bool V) noexcept : FType(varBoolean) { FData.I64 = V ? 1 : 0; }
  Variant(signed char V) noexcept : FType(varShortInt) { FData.I64 = V; }
  Variant(unsigned char V) noexcept : FType(varByte) { FData.I64 = V; }
  Variant(short V) noexcept : FType(varSmallint) { FData.I64 = V; }
  Variant(unsigned short V) noexcept : FType(varWord) { FData.I64 = V; }
  Variant(int V) noexcept : FType(varInteger) { FData.I64 = V; }
  Variant(unsigned int V) noexcept : FType(varLongWord) { FData.I64 = V; }
  Variant(long V) noexcept : FType(varInt64) { FData.I64 = V; }
  Variant(long long V) noexcept : FType(varInt64) { FData.I64 = V; }
  Variant(unsigned long V) noexcept : FType(varUInt64) { FData.U64 = V; }
  Variant(unsigned long long V) noexcept : FType(varUInt64) { FData.U64 = V; }
  Variant(float V) noexcept : FType(varSingle) { FData.I64 = 0; FData.F32 = V; }
  Variant(double V) noexcept : FType(varDouble) { FData.F64 = V; }
  Variant(long double V) noexcept : FType(varDouble) { FData.F64 = double(V); }
  Variant(Currency V) noexcept : FType(varCurrency) { FData.I64 = V.Value; }
  Variant(Char V);  // a one-character text
  Variant(const String& V);
  Variant(String&& V);
  Variant(StringView V);
  Variant(const Char* V);  // nullptr gives ''
  Variant(const AnsiString& V);  // varString: bytes in the system code page
  Variant(IDispatch* V);  // varDispatch (nullptr too); takes a reference
  // Narrow literals have no code page, and pointers would silently become Booleans.
  Variant(const char*) = delete;
  Variant(const void*) = delete;

  // The type code (with varArray for arrays).
  TVarType VType() const { return FType; }

  Integer AsInteger() const;
  Int64 AsInt64() const;
  Double AsDouble() const;
  Currency AsCurrency() const;
  TDateTime AsDateTime() const;
  bool AsBoolean() const;
  // Null raises, like every other conversion of Null; VarToStr gives '' for it.
  String AsString() const;
  AnsiString AsAnsiString() const;
  // The automation object, not referenced; nullptr for an empty varDispatch. Anything other
  // than varDispatch raises EVariantTypeCastError.
  IDispatch* AsDispatch() const;

  // Element access of an array, by one index per dimension: Get and the in-place Put (a typed
  // array converts the value to its element type). An index outside the bounds raises
  // EVariantBadIndexError; a wrong index count or a non-array EVariantInvalidArgError.
  Variant GetElement(std::span<const Integer> Indices) const;
  void PutElement(std::span<const Integer> Indices, const Variant& Value);

  void Clear() noexcept;  // to Empty

  // Fast paths for interpreters, valid only for the type code named: the value of a
  // varInteger, of a varDouble, of a varBoolean and of a varInt64.
  Integer UncheckedInteger() const noexcept { return Integer(FData.I64); }
  double UncheckedDouble() const noexcept { return FData.F64; }
  bool UncheckedBoolean() const noexcept { return FData.I64 != 0; }
  Int64 UncheckedInt64() const noexcept { return FData.I64; }

 private:
  friend struct TVariantAccess;

  void ReleaseData() noexcept;
  Variant& AssignSlow(const Variant& Other);
  Variant& MoveAssignSlow(Variant& Other) noexcept;
  void CopyFrom(const Variant& Other);
  TVarArrayBlock& UniqueArray();
  TVarStrBlock& UniqueString();

  TVarType FType;
  union {
    Int64 I64;
    UInt64 U64;
    float F32;
    double F64;
    TVarStrBlock* Str;
    TVarAnsiBlock* Ansi;
    TVarArrayBlock* Arr;
    IDispatch* Disp;
  } FData;
};

// ---------------------------------------------------------------------------------------------
// Special values and type tests.

Variant Unassigned();  // varEmpty
Variant Null();        // varNull
Variant VarFromDateTime(TDateTime Value);  // varDate

TVarType VarType(const Variant& V);
bool VarIsType(const Variant& V, TVarType Type);
bool VarIsEmpty(const Variant& V);
bool VarIsNull(const Variant& V);
// Empty, or an automation value without an object.
bool VarIsClear(const Variant& V);
// Integer kinds and Boolean.
bool VarIsOrdinal(const Variant& V);
// Single, Double and Currency.
bool VarIsFloat(const Variant& V);
bool VarIsNumeric(const Variant& V);  // ordinal or float
bool VarIsStr(const Variant& V);      // varOleStr, varString, varUString
bool VarIsArray(const Variant& V);
void VarClear(Variant& V);
// The text of a Unicode text value (varUString) for changing in place: a text that other
// Variants share is copied first. nullptr for any other kind.
String* VarUniqueStr(Variant& V);

// "Integer", "UnicodeString", "Array Variant" ...
String VarTypeAsText(TVarType Type);

// ---------------------------------------------------------------------------------------------
// Conversions.

// The text form; Null and Empty give ''. Arrays raise EVariantTypeCastError.
String VarToStr(const Variant& V);
// Default for Null, the text form otherwise.
String VarToStrDef(const Variant& V, const String& Default);
String VarToWideStr(const Variant& V);
TDateTime VarToDateTime(const Variant& V);
// V converted to Type (a scalar code: varEmpty, varNull, the number kinds, varDate, the text
// kinds, varBoolean, varVariant (unchanged), varDispatch). Arrays convert element-wise to an
// array of Type | varArray.
Variant VarAsType(const Variant& V, TVarType Type);
void VarCast(Variant& Dest, const Variant& Source, TVarType Type);

// ---------------------------------------------------------------------------------------------
// Operators.

Variant operator+(const Variant& A, const Variant& B);
Variant operator-(const Variant& A, const Variant& B);
Variant operator*(const Variant& A, const Variant& B);
Variant operator/(const Variant& A, const Variant& B);  // always Double
Variant operator-(const Variant& A);
Variant VarIntDiv(const Variant& A, const Variant& B);  // div
Variant VarMod(const Variant& A, const Variant& B);
Variant VarAnd(const Variant& A, const Variant& B);
Variant VarOr(const Variant& A, const Variant& B);
Variant VarXor(const Variant& A, const Variant& B);
Variant VarShl(const Variant& A, const Variant& B);
Variant VarShr(const Variant& A, const Variant& B);
Variant VarNot(const Variant& A);

bool operator==(const Variant& A, const Variant& B);
bool operator<(const Variant& A, const Variant& B);
bool operator>(const Variant& A, const Variant& B);
bool operator<=(const Variant& A, const Variant& B);
bool operator>=(const Variant& A, const Variant& B);

// ---------------------------------------------------------------------------------------------
// Arrays. Dimensions count from 1 in the bound queries, as on the platform. Elements are laid
// out with the first index varying fastest, so only the last dimension can be resized.

// Bounds holds low and high bound of each dimension in turn (at least one dimension);
// VarType is the element type: a number kind, varDate, varOleStr, varBoolean, varVariant or
// varDispatch. A malformed bounds list raises EVariantArrayCreateError; elements start as the
// type's zero ('' for text, Empty for varVariant).
Variant VarArrayCreate(std::initializer_list<Integer> Bounds, TVarType VarType);
Variant VarArrayCreate(std::span<const Integer> Bounds, TVarType VarType);
// A one-dimensional array of varVariant with bounds 0 .. count - 1.
Variant VarArrayOf(std::initializer_list<Variant> Values);
Variant VarArrayOf(std::span<const Variant> Values);
// 0 for a non-array.
Integer VarArrayDimCount(const Variant& A);
// A non-array raises EVariantInvalidArgError, Dim outside 1 .. DimCount EVariantBadIndexError.
Integer VarArrayLowBound(const Variant& A, Integer Dim);
Integer VarArrayHighBound(const Variant& A, Integer Dim);
// Sets the high bound of the last dimension, keeping the elements within the new bounds (new
// ones start as the type's zero). A high bound below the low bound - 1 raises
// EVariantInvalidArgError.
void VarArrayRedim(Variant& A, Integer HighBound);
Variant VarArrayGet(const Variant& A, std::initializer_list<Integer> Indices);
Variant VarArrayGet(const Variant& A, std::span<const Integer> Indices);
void VarArrayPut(Variant& A, const Variant& Value, std::initializer_list<Integer> Indices);
void VarArrayPut(Variant& A, const Variant& Value, std::span<const Integer> Indices);

// ---------------------------------------------------------------------------------------------
// Object references. Scripts carry host objects as Integer values, and a pointer does not fit
// in 32 bits: an object is entered in a process-wide table and the Variant holds its handle
// (0 for none). Handles are never reused, so a stale one is recognised instead of reaching
// another object. Every TObject forgets its handle when it is destroyed.

// A varInteger handle for Obj (0 for nullptr); the same object keeps the same handle.
Variant VarFromObject(TObject* Obj);
// The object behind a handle: nullptr for 0, Empty and Null. A handle of a released object or
// a value that is no handle raises EInvalidPointer "Invalid object reference"; with Class
// given, an object of another class raises EInvalidCast "Invalid class typecast".
TObject* VarToObject(const Variant& V, TClass Class = nullptr);
// Forgets Obj's handle (nothing when it has none); later look-ups of it raise.
void ReleaseObjectHandle(TObject* Obj) noexcept;
