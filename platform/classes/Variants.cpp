// Variant storage, type tests, type names and conversions.
#include "platform/classes/Variants.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "platform/classes/VariantsInternal.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"

// ---------------------------------------------------------------------------------------------
// Errors

void VarCastError(TVarType From, TVarType To) {
  // Never returns. Functions with a result end on such a call without a return statement after it.
  throw EVariantTypeCastError(u"Could not convert variant of type (" + VarTypeAsText(From) +
                              u") into type (" + VarTypeAsText(To) + u")");
}

void VarOverflowError(TVarType From, TVarType To) {
  throw EVariantOverflowError(u"Overflow while converting variant of type (" +
                              VarTypeAsText(From) + u") into type (" + VarTypeAsText(To) + u")");
}

void VarInvalidOpError() { throw EVariantInvalidOpError(u"Invalid variant operation"); }
void VarBadIndexError() {
  throw EVariantBadIndexError(u"Variant or safe array index out of bounds");
}
void VarInvalidArgError() { throw EVariantInvalidArgError(u"Invalid argument"); }
void VarArrayCreateError() {
  throw EVariantArrayCreateError(u"Error creating variant or safe array");
}

// ---------------------------------------------------------------------------------------------
// Storage

namespace {

template <class Block>
void Unref(Block* B) noexcept {
  // The thread that drops the last reference deletes the block. Acquire-release ordering makes
  // what other threads did with it before letting go visible to that thread.
  if (B && B->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete B;
}

template <class Block>
void Ref(Block* B) noexcept {
  // Relaxed is enough, because the caller already holds a reference that keeps the block alive.
  if (B) B->Refs.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

// Frees an array whose last reference went away. Arrays held by its elements are freed from a
// list rather than by recursion: an array nested a million levels deep would otherwise take a
// million frames.
void TVariantAccess::FreeArray(TVarArrayBlock* Block) noexcept {
  std::vector<TVarArrayBlock*> Work{Block};
  while (!Work.empty()) {
    TVarArrayBlock* B = Work.back();
    Work.pop_back();
    for (Variant& Item : B->Items) {
      if (!(Item.FType & varArray)) continue;
      // The element is emptied before its count is dropped, so its destructor in delete B finds no
      // array to release. Without that the inner array would lose a second reference, by
      // recursion.
      TVarArrayBlock* Inner = std::exchange(Item.FData.Arr, nullptr);
      Item.FType = varEmpty;
      // An inner array still held elsewhere only loses one reference here; elements of other types
      // are released by delete B.
      if (Inner && Inner->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) Work.push_back(Inner);
    }
    delete B;
  }
}

void Variant::ReleaseData() noexcept {
  // An array type is the flag plus an element type, so it matches none of the cases below and has
  // to be told apart first.
  if (FType & varArray) {
    TVariantAccess::ReleaseArray(FData.Arr);
  } else {
    switch (FType) {
      case varOleStr:
      case varUString: Unref(FData.Str); break;
      case varString: Unref(FData.Ansi); break;
      case varDispatch:
        if (FData.Disp) FData.Disp->Release();
        break;
      default: break;
    }
  }
  // Leaving an Empty value behind makes a second release, for instance by the destructor, do
  // nothing.
  FType = varEmpty;
  FData.I64 = 0;
}

// Overwrites type and data without releasing them, so the old value must have been moved out or
// released before. Texts and arrays are shared by raising the count, not duplicated.
void Variant::CopyFrom(const Variant& Other) {
  FType = Other.FType;
  FData = Other.FData;
  if (FType & varArray) {
    Ref(FData.Arr);
  } else {
    switch (FType) {
      case varOleStr:
      case varUString: Ref(FData.Str); break;
      case varString: Ref(FData.Ansi); break;
      case varDispatch:
        if (FData.Disp) FData.Disp->AddRef();
        break;
      default: break;
    }
  }
}

Variant& Variant::AssignSlow(const Variant& Other) {
  if (this != &Other) {
    // The move also leaves this object without a value, as CopyFrom needs.
    Variant keep(std::move(*this));  // released after the copy, so self-owned data survives
    CopyFrom(Other);
  }
  return *this;
}

Variant& Variant::MoveAssignSlow(Variant& Other) noexcept {
  if (this != &Other) {
    // Other may lie inside the array this object holds. The local keeps that array alive until
    // Other has been read and emptied, and releases it on return.
    Variant old(std::move(*this));
    FType = Other.FType;
    FData = Other.FData;
    Other.FType = varEmpty;
    Other.FData.I64 = 0;
  }
  return *this;
}

void Variant::Clear() noexcept { ReleaseData(); }

Variant::Variant(Char V) : Variant(String(1, V)) {}
Variant::Variant(const String& V) : FType(varUString) { FData.Str = new TVarStrBlock{{1}, V}; }
Variant::Variant(String&& V) : FType(varUString) {
  FData.Str = new TVarStrBlock{{1}, std::move(V)};
}
Variant::Variant(StringView V) : FType(varUString) { FData.Str = new TVarStrBlock{{1}, String(V)}; }
Variant::Variant(const Char* V) : Variant(V ? String(V) : String()) {}
Variant::Variant(const AnsiString& V) : FType(varString) {
  FData.Ansi = new TVarAnsiBlock{{1}, V};
}
Variant::Variant(IDispatch* V) : FType(varDispatch) {
  FData.I64 = 0;
  FData.Disp = V;
  if (V) V->AddRef();
}

// Returns a block that no other Variant shares, copying it when the count is above 1. The value
// must be an OleStr or UnicodeString with a block, as nothing is checked here.
TVarStrBlock& Variant::UniqueString() {
  // Acquire pairs with the release in Unref: once the count reads 1, former holders have finished
  // with the block and it may be written.
  if (FData.Str->Refs.load(std::memory_order_acquire) != 1) {
    auto* copy = new TVarStrBlock{{1}, FData.Str->Value};
    Unref(FData.Str);
    FData.Str = copy;
  }
  return *FData.Str;
}

TVarArrayBlock& Variant::UniqueArray() {
  if (FData.Arr->Refs.load(std::memory_order_acquire) != 1) {
    auto* copy = new TVarArrayBlock;
    copy->ElemType = FData.Arr->ElemType;
    copy->Bounds = FData.Arr->Bounds;
    // Copies the elements one level deep: nested texts and arrays stay shared and are separated
    // when they are changed themselves.
    copy->Items = FData.Arr->Items;
    TVariantAccess::ReleaseArray(FData.Arr);
    FData.Arr = copy;
  }
  return *FData.Arr;
}

Variant TVariantAccess::MakeStr(TVarType Type, String Value) {
  Variant v(std::move(Value));
  // Only varOleStr and varUString may be passed: with varString, ReleaseData would take the block
  // for a TVarAnsiBlock.
  v.FType = Type;  // varOleStr shares the representation of varUString
  return v;
}

Variant TVariantAccess::MakeArray(TVarType ElemType, std::vector<TVarArrayBound> Bounds) {
  Variant v;
  auto* block = new TVarArrayBlock;
  // v owns the block from here on, so a throw further down, for example from VarAsType, frees it.
  v.FType = varArray | ElemType;
  v.FData.Arr = block;
  size_t count = 1;
  // Bounds with counts 2 and 3 make 6 elements, a count of 0 makes none. Counts must not be
  // negative, since size_t would turn them into huge numbers.
  for (const TVarArrayBound& b : Bounds) count *= size_t(b.Count);
  block->ElemType = ElemType;
  block->Bounds = std::move(Bounds);
  Variant zero;
  // Typed arrays start with what Empty converts to, such as 0 or an empty text. An element type
  // VarAsType cannot produce raises a cast error here.
  if (ElemType != varVariant) zero = VarAsType(Variant(), ElemType);
  block->Items.assign(count, zero);
  return v;
}

// ---------------------------------------------------------------------------------------------
// Special values and type tests

Variant Unassigned() { return Variant(); }
Variant Null() { return TVariantAccess::Make(varNull, 0); }
Variant VarFromDateTime(TDateTime Value) { return TVariantAccess::MakeDouble(varDate, Value); }

TVarType VarType(const Variant& V) { return V.VType(); }
bool VarIsType(const Variant& V, TVarType Type) { return V.VType() == Type; }
bool VarIsEmpty(const Variant& V) { return V.VType() == varEmpty; }
bool VarIsNull(const Variant& V) { return V.VType() == varNull; }
// A dispatch value without an object counts as clear too, but Null does not.
bool VarIsClear(const Variant& V) {
  return V.VType() == varEmpty ||
         (V.VType() == varDispatch && TVariantAccess::Disp(V) == nullptr);
}
bool VarIsOrdinal(const Variant& V) {
  switch (V.VType()) {
    case varSmallint:
    case varInteger:
    case varBoolean:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
    case varUInt64: return true;
    default: return false;
  }
}
bool VarIsFloat(const Variant& V) {
  TVarType t = V.VType();
  return t == varSingle || t == varDouble || t == varCurrency;
}
bool VarIsNumeric(const Variant& V) { return VarIsOrdinal(V) || VarIsFloat(V); }
bool VarIsStr(const Variant& V) { return IsTextType(V.VType()); }
bool VarIsArray(const Variant& V) { return (V.VType() & varArray) != 0; }
void VarClear(Variant& V) { V.Clear(); }

// The returned text belongs to V alone, so writing to it does not change copies of V.
String* VarUniqueStr(Variant& V) {
  if (V.VType() != varUString) return nullptr;
  return &TVariantAccess::UniqueStr(V);
}

String VarTypeAsText(TVarType Type) {
  // Indexed by type code, so the order must follow the codes and gaps need an entry, as "$000F"
  // shows.
  static const char* const kNames[] = {
      "Empty",    "Null",    "Smallint", "Integer", "Single",   "Double",
      "Currency", "Date",    "OleStr",   "Dispatch", "Error",   "Boolean",
      "Variant",  "Unknown", "Decimal",  "$000F",   "ShortInt", "Byte",
      "Word",     "LongWord", "Int64",   "UInt64"};
  TVarType base = Type & varTypeMask;
  String result;
  if (base <= varUInt64)
    result = FromAscii(kNames[base]);
  else if (base == varString)
    result = u"String";
  else if (base == varUString)
    result = u"UnicodeString";
  else if (base == varAny)
    result = u"Any";
  else
    result = u"$" + IntToHex(Integer(base), 4);
  // Prefixes go on from the inside out, giving "ByRef Array Integer" when both flags are set.
  if (Type & varArray) result = u"Array " + result;
  if (Type & varByRef) result = u"ByRef " + result;
  return result;
}

// ---------------------------------------------------------------------------------------------
// Conversions

namespace {

using A = TVariantAccess;

// Rounds ten-thousandths to a whole number, halves to the even neighbour: 25000 (2.5) gives 2,
// 35000 gives 4 and -35000 gives -4.
Int64 RoundCurrency(Int64 Raw) {
  Int64 q = Raw / 10000, r = Raw % 10000;
  // The sign comes from Raw because q may be 0: -6000 (-0.6) has to become -1.
  Int64 sign = Raw < 0 ? -1 : 1;
  Int64 ar = r < 0 ? -r : r;
  if (ar > 5000 || (ar == 5000 && (q & 1) != 0)) q += sign;
  return q;
}

Int64 FloatToInt64(long double X, TVarType From, TVarType To) {
  // NaN would slip through the range check below, as both of its comparisons are false for it.
  if (std::isnan(X)) VarOverflowError(From, To);
  long double r = RoundEven(X);
  if (r < -9223372036854775808.0L || r >= 9223372036854775808.0L) VarOverflowError(From, To);
  return Int64(r);
}

bool TextToExtended(const String& S, long double& Value) {
  Extended e = 0;
  if (!TryStrToFloat(S, e)) return false;
  Value = e;
  return true;
}

// The value as a 64-bit integer for the integer targets (range checks are the caller's).
Int64 ToInt64(const Variant& V, TVarType To) {
  TVarType t = V.VType();
  switch (t) {
    case varEmpty: return 0;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return A::I64(V);
    case varBoolean: return A::I64(V) ? -1 : 0;
    case varUInt64:
      if (A::U64(V) > UInt64(INT64_MAX)) VarOverflowError(t, To);
      return Int64(A::U64(V));
    case varSingle: return FloatToInt64(A::F32(V), t, To);
    case varDouble:
    case varDate: return FloatToInt64(A::F64(V), t, To);
    case varCurrency: return RoundCurrency(A::I64(V));
    case varOleStr:
    case varString:
    case varUString: {
      String s = VarText(V);
      Int64 i = 0;
      // Whole numbers are read as integers first, which keeps every digit; "2.7" fails that and is
      // rounded from its float value to 3.
      if (TryStrToInt64(s, i)) return i;
      long double x = 0;
      if (TextToExtended(s, x)) return FloatToInt64(x, t, To);
      VarCastError(t, To);
    }
    default: VarCastError(t, To);
  }
}

UInt64 ToUInt64(const Variant& V) {
  if (V.VType() == varUInt64) return A::U64(V);
  // Floats are checked against the unsigned range here, since ToInt64 would refuse those from 2^63
  // up.
  if (V.VType() == varSingle || V.VType() == varDouble || V.VType() == varDate) {
    long double x = V.VType() == varSingle ? A::F32(V) : A::F64(V);
    long double r = RoundEven(x);
    // The rounded value is tested, so -0.4 becomes 0 instead of an error.
    if (std::isnan(x) || r < 0 || r >= 18446744073709551616.0L)
      VarOverflowError(V.VType(), varUInt64);
    return UInt64(r);
  }
  Int64 i = ToInt64(V, varUInt64);
  if (i < 0) VarOverflowError(V.VType(), varUInt64);
  return UInt64(i);
}

long double ToExtended(const Variant& V, TVarType To) {
  TVarType t = V.VType();
  switch (t) {
    case varEmpty: return 0;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return A::I64(V);
    case varUInt64: return A::U64(V);
    case varBoolean: return A::I64(V) ? -1 : 0;
    case varSingle: return A::F32(V);
    case varDouble:
    case varDate: return A::F64(V);
    case varCurrency: return (long double)A::I64(V) / 10000;
    case varOleStr:
    case varString:
    case varUString: {
      long double x = 0;
      if (!TextToExtended(VarText(V), x)) VarCastError(t, To);
      return x;
    }
    default: VarCastError(t, To);
  }
}

Currency ToCurrency(const Variant& V) {
  TVarType t = V.VType();
  if (t == varCurrency) return Currency{A::I64(V)};
  if (IsTextType(t)) {
    Currency c;
    // Text goes to the Currency parser first. If that fails, the float path tries it and raises
    // the cast error when it is no number.
    if (TryStrToCurr(VarText(V), c)) return c;
  }
  long double x = ToExtended(V, varCurrency);
  if (std::isnan(x) || std::fabs(x) >= 922337203685477.5808L) VarOverflowError(t, varCurrency);
  return DoubleToCurr(x);
}

// 0001-01-01 and the end of 9999-12-31: what a date can be formatted as.
constexpr long double kMinDate = -693593.0L;
constexpr long double kMaxDate = 2958466.0L;

TDateTime ToDate(const Variant& V) {
  TVarType t = V.VType();
  long double x = 0;
  if (IsTextType(t)) {
    // A number text is a day count, as in the operators ("12" is not noon nor a day of the
    // current month); anything else must be a date, a time or both.
    if (!TextToExtended(VarText(V), x)) {
      TDateTime d = 0;
      if (TryStrToDateTime(VarText(V), d)) return d;
      VarCastError(t, varDate);
    }
  } else {
    x = ToExtended(V, varDate);
  }
  // The upper bound is exclusive: 2958465.75, on 9999-12-31, passes and 2958466 does not.
  if (std::isnan(x) || x < kMinDate || x >= kMaxDate) VarOverflowError(t, varDate);
  return double(x);
}

bool ToBoolean(const Variant& V) {
  TVarType t = V.VType();
  switch (t) {
    case varEmpty: return false;
    case varBoolean: return A::I64(V) != 0;
    case varOleStr:
    case varString:
    case varUString: {
      bool b = false;
      if (!TryStrToBool(VarText(V), b)) VarCastError(t, varBoolean);
      return b;
    }
    // Compared as a float, not rounded first, so 0.1 is true.
    default: return ToExtended(V, varBoolean) != 0;
  }
}

Int64 CheckedRange(Int64 Value, Int64 Lo, Int64 Hi, TVarType From, TVarType To) {
  if (Value < Lo || Value > Hi) VarOverflowError(From, To);
  return Value;
}

}  // namespace

// V must hold text: any type other than varString is read as a Unicode block without a check.
String VarText(const Variant& V) {
  return V.VType() == varString ? FromAnsi(TVariantAccess::Ansi(V)) : TVariantAccess::Str(V);
}

String VarScalarToStr(const Variant& V) {
  TVarType t = V.VType();
  switch (t) {
    case varEmpty: return String();
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64: return IntToStr(A::I64(V));
    case varUInt64: {
      UInt64 u = A::U64(V);
      if (u <= UInt64(INT64_MAX)) return IntToStr(Int64(u));
      // IntToStr is given signed values only, so larger ones are written digit by digit from the
      // right. u is above INT64_MAX here, so the loop yields at least one digit.
      String s;
      while (u) {
        s.insert(s.begin(), Char(u'0' + u % 10));
        u /= 10;
      }
      return s;
    }
    case varBoolean: return A::I64(V) ? u"True" : u"False";
    case varSingle: return FloatToStr(A::F32(V));
    case varDouble: return FloatToStr(A::F64(V));
    case varCurrency: return CurrToStr(Currency{A::I64(V)});
    case varDate: return DateTimeToStr(A::F64(V));
    case varOleStr:
    case varUString: return A::Str(V);
    case varString: return FromAnsi(A::Ansi(V));
    // Null ends up here and raises, as do arrays; VarToStr and VarToStrDef deal with Null before
    // calling.
    default: VarCastError(t, varUString);
  }
}

Integer Variant::AsInteger() const {
  return Integer(CheckedRange(ToInt64(*this, varInteger), INT32_MIN, INT32_MAX, FType, varInteger));
}
Int64 Variant::AsInt64() const { return ToInt64(*this, varInt64); }
Double Variant::AsDouble() const {
  long double x = ToExtended(*this, varDouble);
  // Infinity is passed on; only a finite value beyond the double range raises.
  if (std::fabs(x) > DBL_MAX && !std::isinf(x)) VarOverflowError(FType, varDouble);
  return double(x);
}
Currency Variant::AsCurrency() const { return ToCurrency(*this); }
TDateTime Variant::AsDateTime() const { return ToDate(*this); }
bool Variant::AsBoolean() const { return ToBoolean(*this); }
String Variant::AsString() const { return VarScalarToStr(*this); }
AnsiString Variant::AsAnsiString() const {
  // Returned as stored, without a round trip through Unicode.
  if (FType == varString) return FData.Ansi->Value;
  return AnsiOf(VarScalarToStr(*this));
}
IDispatch* Variant::AsDispatch() const {
  // The pointer is lent without AddRef, so it can be relied on only while this Variant holds it.
  if (FType == varDispatch) return FData.Disp;
  if (FType == varEmpty) return nullptr;
  VarCastError(FType, varDispatch);
}

String VarToStr(const Variant& V) { return V.VType() == varNull ? String() : VarScalarToStr(V); }
// Default replaces Null only; an Empty value still gives an empty text.
String VarToStrDef(const Variant& V, const String& Default) {
  return V.VType() == varNull ? Default : VarScalarToStr(V);
}
String VarToWideStr(const Variant& V) { return VarToStr(V); }
TDateTime VarToDateTime(const Variant& V) { return V.AsDateTime(); }

// Converts arrays element by element and single values through the helpers above. A failure raises
// and leaves V as it was.
Variant VarAsType(const Variant& V, TVarType Type) {
  TVarType from = V.VType();
  if (Type & varArray) {
    TVarType elem = Type & varTypeMask;
    if (!(from & varArray) || (Type & varByRef)) VarCastError(from, Type);
    const TVarArrayBlock& src = A::Arr(V);
    if (elem == src.ElemType) return V;
    Variant result = A::MakeArray(elem, src.Bounds);
    TVarArrayBlock& dst = A::UniqueArr(result);
    // An element that cannot be converted raises, and result with the elements done so far is
    // freed.
    for (size_t i = 0; i < src.Items.size(); ++i)
      dst.Items[i] = elem == varVariant ? src.Items[i] : VarAsType(src.Items[i], elem);
    return result;
  }
  if (from == Type || Type == varVariant) return V;
  if (from & varArray) VarCastError(from, Type);
  // Null converts only to Empty here; its own type and varVariant were returned above.
  if (from == varNull && Type != varEmpty) VarCastError(from, Type);
  switch (Type) {
    case varEmpty: return Variant();
    case varNull: return Null();
    case varSmallint:
      return A::Make(Type, CheckedRange(ToInt64(V, Type), INT16_MIN, INT16_MAX, from, Type));
    case varInteger:
      return A::Make(Type, CheckedRange(ToInt64(V, Type), INT32_MIN, INT32_MAX, from, Type));
    case varShortInt:
      return A::Make(Type, CheckedRange(ToInt64(V, Type), INT8_MIN, INT8_MAX, from, Type));
    case varByte: return A::Make(Type, CheckedRange(ToInt64(V, Type), 0, UINT8_MAX, from, Type));
    case varWord: return A::Make(Type, CheckedRange(ToInt64(V, Type), 0, UINT16_MAX, from, Type));
    case varLongWord:
      return A::Make(Type, CheckedRange(ToInt64(V, Type), 0, UINT32_MAX, from, Type));
    case varInt64: return A::Make(Type, ToInt64(V, Type));
    case varUInt64: return Variant(static_cast<unsigned long long>(ToUInt64(V)));
    case varSingle: {
      long double x = ToExtended(V, Type);
      // Infinity and NaN carry over to Single; a finite value such as 1e39 raises.
      if (std::isfinite(x) && std::fabs(x) > FLT_MAX) VarOverflowError(from, Type);
      return Variant(float(x));
    }
    case varDouble: return Variant(V.AsDouble());
    case varCurrency: return Variant(ToCurrency(V));
    case varDate: return VarFromDateTime(ToDate(V));
    case varBoolean: return Variant(ToBoolean(V));
    case varOleStr:
    case varUString: return A::MakeStr(Type, VarScalarToStr(V));
    case varString: return Variant(V.AsAnsiString());
    case varDispatch: return Variant(V.AsDispatch());
    default: VarCastError(from, Type);
  }
}

void VarCast(Variant& Dest, const Variant& Source, TVarType Type) {
  // The conversion is complete before Dest is assigned, so Dest may be Source and keeps its value
  // if the conversion raises.
  Dest = VarAsType(Source, Type);
}
