// Reading and writing published property values, by property info or by name.
#include <cfloat>
#include <cmath>

#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"
#include "platform/classes/Variants.h"
#include "platform/classes/internal/ClassesInternal.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

namespace {

using ClassesInternal::IsOrdinalKind;
using ClassesInternal::IsStringKind;

// The instance is tested before the lookup because FindPropInfo takes it as its starting point.
// Whatever comes back still goes through Check in the overload that takes the property info, so
// the by-name functions add no tests of their own.
const TPropInfo* Find(TObject* Instance, const String& PropName) {
  if (!Instance) throw EPropertyError(u"Cannot access property " + PropName + u" of a nil object");
  return FindPropInfo(Instance, PropName);
}

// Every accessor runs this before it touches the property info. The order matters: P is tested
// first because the later messages use its name, and Instance is tested before its class is asked
// for. The class test keeps an info taken from an unrelated class from running its accessors on
// this object.
void Check(TObject* Instance, const TPropInfo* P) {
  if (!P) throw EPropertyError(u"Unknown property: ''");
  if (!Instance) throw EPropertyError(u"Cannot access property " + P->Name + u" of a nil object");
  if (!Instance->InheritsFrom(P->ClassType))
    throw EPropertyError(u"Class " + Instance->ClassName() + u" has no property " + P->Name);
}

// It does not return, so callers can go on after the call as if the kind had matched, without an
// else branch.
[[noreturn]] void WrongKind(const TPropInfo* P, const char16_t* What) {
  throw EPropertyError(u"Property " + P->Name + u" of type " + P->PropType->Name + u" is not " + What);
}

// The accessor comes back by reference, not as a copy, so the result is good only as long as the
// property info lives. Being a template, it serves each accessor type (ordinal, float, string and
// so on) with the same test for a missing one.
template <class F>
const F& Getter(const TPropInfo* P, const F& f) {
  if (!f) throw EPropertyError(u"Property " + P->Name + u" is write-only");
  return f;
}
// Most callers fetch the setter before they convert or check the value, so a read-only property is
// reported as such even when the value is bad too.
template <class F>
const F& Setter(const TPropInfo* P, const F& f) {
  if (!f) throw EPropertyError(u"Property " + P->Name + u" is read-only");
  return f;
}

void CheckOrd(TObject* Instance, const TPropInfo* P) {
  Check(Instance, P);
  if (!IsOrdinalKind(P->Kind())) WrongKind(P, u"ordinal");
}

// Raises an error unless Value fits the property's type. SetOrdProp runs it before the setter, so
// a refused value leaves the property as it was.
void CheckOrdRange(const TPropInfo* P, Int64 Value) {
  PTypeInfo t = P->PropType;
  if (t->Kind == tkSet) {
    PTypeInfo comp = t->CompType;
    // Bit n stands for the element with ordinal n, not for its distance from MinValue. For
    // elements 1..3 the first step gives (1 << 4) - 1 = 15 and the next clears bit 0, leaving 14,
    // so a value of 1 is refused and 10 passes. The test for 63 avoids a shift by 64, which C++
    // leaves undefined.
    uint64_t allowed = comp->MaxValue >= 63 ? ~uint64_t(0) : ((uint64_t(1) << (comp->MaxValue + 1)) - 1);
    allowed &= ~((uint64_t(1) << comp->MinValue) - 1);
    if (static_cast<uint64_t>(Value) & ~allowed)
      throw EPropertyConvertError(u"Value " + IntToStr(Value) + u" is not a set of " + comp->Name + u" (property " +
                                  P->Name + u")");
    return;
  }
  // Unsigned 64-bit values above the Int64 maximum arrive here as negative numbers, so a signed
  // comparison with the bounds would mean nothing. They pass unchecked.
  if (t->OrdType == otUQWord) return;
  if (Value < t->MinValue || Value > t->MaxValue)
    throw EPropertyConvertError(u"Value " + IntToStr(Value) + u" is out of range for property " + P->Name + u" (" +
                                IntToStr(t->MinValue) + u".." + IntToStr(t->MaxValue) + u")");
}

// The code is cut to one byte and converted as a one-character ANSI text, so codes above 127 map
// to their UTF-16 character through the code page rather than being widened as they are. An empty
// conversion gives character 0.
Char AnsiCharToChar(Int64 Code) {
  std::string b(1, static_cast<char>(Code));
  String s = FromAnsi(b);
  return s.empty() ? Char(0) : s[0];
}

// Only the first UTF-16 unit of the text counts: "AB" gives 65 for either character kind. An empty
// text is an error, as there is no character to take.
Int64 CharToOrd(const TPropInfo* P, const String& Text) {
  if (Text.empty()) throw EPropertyConvertError(u"Property " + P->Name + u" needs a character, not an empty text");
  if (P->Kind() == tkChar) {
    AnsiString a = AnsiOf(Text.substr(0, 1));
    // The cast through unsigned char keeps bytes from 128 up positive: byte E9 gives 233, where a
    // signed char would give -23 and fail a range of 0..255.
    return a.empty() ? 0 : static_cast<unsigned char>(a[0]);
  }
  return Text[0];
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Ordinals.

Int64 GetOrdProp(TObject* Instance, const TPropInfo* PropInfo) {
  // The ordinal accessors carry integers, characters, enumerations and sets alike as an Int64,
  // which is why GetPropValue can read all of these through here.
  CheckOrd(Instance, PropInfo);
  return Getter(PropInfo, PropInfo->GetOrd)(Instance);
}
Int64 GetOrdProp(TObject* Instance, const String& PropName) { return GetOrdProp(Instance, Find(Instance, PropName)); }

// Tests run in a fixed order: instance and kind, write access, then range. The setter is reached
// only when all have passed.
void SetOrdProp(TObject* Instance, const TPropInfo* PropInfo, Int64 Value) {
  CheckOrd(Instance, PropInfo);
  const auto& set = Setter(PropInfo, PropInfo->SetOrd);
  CheckOrdRange(PropInfo, Value);
  set(Instance, Value);
}
void SetOrdProp(TObject* Instance, const String& PropName, Int64 Value) {
  SetOrdProp(Instance, Find(Instance, PropName), Value);
}

// The Int64 functions share the ordinal path, so they accept any ordinal kind and apply the same
// range check on writing.
Int64 GetInt64Prop(TObject* Instance, const TPropInfo* PropInfo) { return GetOrdProp(Instance, PropInfo); }
Int64 GetInt64Prop(TObject* Instance, const String& PropName) { return GetOrdProp(Instance, PropName); }
void SetInt64Prop(TObject* Instance, const TPropInfo* PropInfo, Int64 Value) { SetOrdProp(Instance, PropInfo, Value); }
void SetInt64Prop(TObject* Instance, const String& PropName, Int64 Value) { SetOrdProp(Instance, PropName, Value); }

String GetEnumProp(TObject* Instance, const TPropInfo* PropInfo) {
  Check(Instance, PropInfo);
  if (PropInfo->Kind() != tkEnumeration) WrongKind(PropInfo, u"an enumeration");
  Int64 v = Getter(PropInfo, PropInfo->GetOrd)(Instance);
  return GetEnumName(PropInfo->PropType, Integer(v));
}
String GetEnumProp(TObject* Instance, const String& PropName) { return GetEnumProp(Instance, Find(Instance, PropName)); }

// Takes names of the enumeration only; numbers written as text are handled by SetPropValue.
// GetEnumValue reports an unknown name as a negative result, which becomes the error here. No
// range check follows, since the ordinal comes from the type itself.
void SetEnumProp(TObject* Instance, const TPropInfo* PropInfo, const String& Value) {
  Check(Instance, PropInfo);
  if (PropInfo->Kind() != tkEnumeration) WrongKind(PropInfo, u"an enumeration");
  const auto& set = Setter(PropInfo, PropInfo->SetOrd);
  Integer v = GetEnumValue(PropInfo->PropType, Value);
  if (v < 0)
    throw EPropertyConvertError(u"Invalid property element: " + Value + u" (property " + PropInfo->Name + u" of type " +
                                PropInfo->PropType->Name + u")");
  set(Instance, v);
}
void SetEnumProp(TObject* Instance, const String& PropName, const String& Value) {
  SetEnumProp(Instance, Find(Instance, PropName), Value);
}

String GetSetProp(TObject* Instance, const TPropInfo* PropInfo, bool Brackets) {
  Check(Instance, PropInfo);
  if (PropInfo->Kind() != tkSet) WrongKind(PropInfo, u"a set");
  return SetToString(PropInfo->PropType, Getter(PropInfo, PropInfo->GetOrd)(Instance), Brackets);
}
String GetSetProp(TObject* Instance, const String& PropName, bool Brackets) {
  return GetSetProp(Instance, Find(Instance, PropName), Brackets);
}

// The text is parsed before the setter is entered, so a parsing error leaves the property
// unchanged. CheckOrdRange is not run on this path; the mask is whatever StringToSet makes of the
// text for this type.
void SetSetProp(TObject* Instance, const TPropInfo* PropInfo, const String& Value) {
  Check(Instance, PropInfo);
  if (PropInfo->Kind() != tkSet) WrongKind(PropInfo, u"a set");
  const auto& set = Setter(PropInfo, PropInfo->SetOrd);
  set(Instance, StringToSet(PropInfo->PropType, Value));
}
void SetSetProp(TObject* Instance, const String& PropName, const String& Value) {
  SetSetProp(Instance, Find(Instance, PropName), Value);
}

// ---------------------------------------------------------------------------------------------
// Floats, strings, variants.

Extended GetFloatProp(TObject* Instance, const TPropInfo* PropInfo) {
  Check(Instance, PropInfo);
  if (PropInfo->Kind() != tkFloat) WrongKind(PropInfo, u"a floating-point type");
  return Getter(PropInfo, PropInfo->GetFloat)(Instance);
}
Extended GetFloatProp(TObject* Instance, const String& PropName) {
  return GetFloatProp(Instance, Find(Instance, PropName));
}

// Infinities and NaN pass through to the setter; only finite values too large for the property's
// type are refused.
void SetFloatProp(TObject* Instance, const TPropInfo* PropInfo, Extended Value) {
  Check(Instance, PropInfo);
  if (PropInfo->Kind() != tkFloat) WrongKind(PropInfo, u"a floating-point type");
  const auto& set = Setter(PropInfo, PropInfo->SetFloat);
  TFloatType ft = PropInfo->PropType->FloatType;
  // 1e39 is refused for a Single, whose largest value is about 3.4e38, but accepted for a Double.
  // The DBL_MAX test matters only where Extended is wider than double. Extended and currency
  // properties are left out of it, so no limit is applied to them here.
  if (std::isfinite(Value) && ((ft == ftSingle && std::fabs(Value) > FLT_MAX) ||
                               (ft != ftExtended && ft != ftCurr && std::fabs(Value) > DBL_MAX)))
    throw EPropertyConvertError(u"Value " + FloatToStr(Value) + u" is out of range for property " + PropInfo->Name);
  set(Instance, Value);
}
void SetFloatProp(TObject* Instance, const String& PropName, Extended Value) {
  SetFloatProp(Instance, Find(Instance, PropName), Value);
}

String GetStrProp(TObject* Instance, const TPropInfo* PropInfo) {
  Check(Instance, PropInfo);
  if (!IsStringKind(PropInfo->Kind())) WrongKind(PropInfo, u"a string");
  return Getter(PropInfo, PropInfo->GetStr)(Instance);
}
String GetStrProp(TObject* Instance, const String& PropName) { return GetStrProp(Instance, Find(Instance, PropName)); }

void SetStrProp(TObject* Instance, const TPropInfo* PropInfo, const String& Value) {
  Check(Instance, PropInfo);
  if (!IsStringKind(PropInfo->Kind())) WrongKind(PropInfo, u"a string");
  Setter(PropInfo, PropInfo->SetStr)(Instance, Value);
}
void SetStrProp(TObject* Instance, const String& PropName, const String& Value) {
  SetStrProp(Instance, Find(Instance, PropName), Value);
}

Variant GetVariantProp(TObject* Instance, const TPropInfo* PropInfo) {
  Check(Instance, PropInfo);
  if (PropInfo->Kind() != tkVariant) WrongKind(PropInfo, u"a Variant");
  // The getter fills a Variant passed by reference instead of returning one, unlike the getters of
  // the other kinds.
  Variant v;
  Getter(PropInfo, PropInfo->GetVar)(Instance, v);
  return v;
}
Variant GetVariantProp(TObject* Instance, const String& PropName) {
  return GetVariantProp(Instance, Find(Instance, PropName));
}

void SetVariantProp(TObject* Instance, const TPropInfo* PropInfo, const Variant& Value) {
  Check(Instance, PropInfo);
  if (PropInfo->Kind() != tkVariant) WrongKind(PropInfo, u"a Variant");
  Setter(PropInfo, PropInfo->SetVar)(Instance, Value);
}
void SetVariantProp(TObject* Instance, const String& PropName, const Variant& Value) {
  SetVariantProp(Instance, Find(Instance, PropName), Value);
}

// ---------------------------------------------------------------------------------------------
// Objects and events.

TObject* GetObjectProp(TObject* Instance, const TPropInfo* PropInfo) {
  Check(Instance, PropInfo);
  if (PropInfo->Kind() != tkClass) WrongKind(PropInfo, u"a class");
  return Getter(PropInfo, PropInfo->GetObj)(Instance);
}
TObject* GetObjectProp(TObject* Instance, const String& PropName) {
  return GetObjectProp(Instance, Find(Instance, PropName));
}

void SetObjectProp(TObject* Instance, const TPropInfo* PropInfo, TObject* Value) {
  Check(Instance, PropInfo);
  if (PropInfo->Kind() != tkClass) WrongKind(PropInfo, u"a class");
  const auto& set = Setter(PropInfo, PropInfo->SetObj);
  TClass expected = PropInfo->PropType->ClassType;
  // A null Value is accepted, which is how a reference is cleared. If the type names no class, any
  // object passes. The mismatch must be raised before the setter, which receives a plain TObject
  // pointer and gets no other type test from here.
  if (Value && expected && !Value->InheritsFrom(expected)) TypInfoDetail::ThrowClassMismatch(Value, expected);
  set(Instance, Value);
}
void SetObjectProp(TObject* Instance, const String& PropName, TObject* Value) {
  SetObjectProp(Instance, Find(Instance, PropName), Value);
}

// Works from the property info alone, so there is no instance to hand to Check and the null test
// is made here.
TClass GetObjectPropClass(const TPropInfo* PropInfo) {
  if (!PropInfo || PropInfo->Kind() != tkClass) throw EPropertyError(u"Not a class property");
  return PropInfo->PropType->ClassType;
}

TMethod GetMethodProp(TObject* Instance, const TPropInfo* PropInfo) {
  Check(Instance, PropInfo);
  if (PropInfo->Kind() != tkMethod) WrongKind(PropInfo, u"an event");
  return Getter(PropInfo, PropInfo->GetMeth)(Instance);
}
TMethod GetMethodProp(TObject* Instance, const String& PropName) {
  return GetMethodProp(Instance, Find(Instance, PropName));
}

void SetMethodProp(TObject* Instance, const TPropInfo* PropInfo, const TMethod& Value) {
  Check(Instance, PropInfo);
  if (PropInfo->Kind() != tkMethod) WrongKind(PropInfo, u"an event");
  const auto& set = Setter(PropInfo, PropInfo->SetMeth);
  // The type held in Code must be exactly the one the event type recorded as its signature; there
  // is no conversion between similar handlers. A method without code skips the test and reaches
  // the setter, so an event can be cleared.
  if (Value.Code.has_value() && std::type_index(Value.Code.type()) != PropInfo->PropType->Signature)
    throw EPropertyError(u"Event handler " + (Value.Name.empty() ? String(u"(unnamed)") : Value.Name) +
                         u" does not fit the parameters of " + PropInfo->Name);
  set(Instance, Value);
}
void SetMethodProp(TObject* Instance, const String& PropName, const TMethod& Value) {
  SetMethodProp(Instance, Find(Instance, PropName), Value);
}

// ---------------------------------------------------------------------------------------------
// Any simple property as a Variant.

Variant GetPropValue(TObject* Instance, const TPropInfo* PropInfo, bool PreferStrings) {
  // Needed here although the typed getters check again, because the next lines already read the
  // property info.
  Check(Instance, PropInfo);
  PTypeInfo t = PropInfo->PropType;
  switch (t->Kind) {
    case tkInteger: {
      Int64 v = GetOrdProp(Instance, PropInfo);
      // The narrow type is used whenever the value fits: 5 becomes an Integer, while 3000000000,
      // possible for an unsigned 32-bit property, becomes an Int64 instead of wrapping to a
      // negative number.
      if (v >= INT32_MIN && v <= INT32_MAX) return Variant(Integer(v));
      return Variant(static_cast<long long>(v));
    }
    case tkInt64:
      return Variant(static_cast<long long>(GetOrdProp(Instance, PropInfo)));
    case tkChar:
      return Variant(AnsiCharToChar(GetOrdProp(Instance, PropInfo)));
    case tkWChar:
      return Variant(Char(GetOrdProp(Instance, PropInfo)));
    case tkEnumeration: {
      Int64 v = GetOrdProp(Instance, PropInfo);
      // Tested before PreferStrings, so a Boolean property gives a Boolean Variant even when the
      // caller prefers names.
      if (t->IsBoolean()) return Variant(v != 0);
      if (PreferStrings) return Variant(GetEnumName(t, Integer(v)));
      return Variant(Integer(v));
    }
    case tkSet: {
      Int64 v = GetOrdProp(Instance, PropInfo);
      if (PreferStrings) return Variant(SetToString(t, v));
      // Without PreferStrings a set is returned as its bit mask. A set with an element of ordinal
      // 31 or higher no longer fits an Integer and is widened.
      if (v >= INT32_MIN && v <= INT32_MAX) return Variant(Integer(v));
      return Variant(static_cast<long long>(v));
    }
    case tkFloat:
      // Currency goes through its own getter when there is one, which spares it a trip through
      // floating point. Without that getter it is read as a double further down.
      if (t->FloatType == ftCurr && PropInfo->GetCurr) {
        Getter(PropInfo, PropInfo->GetFloat);  // same read-access check as the other kinds
        return Variant(PropInfo->GetCurr(Instance));
      }
      if (t->IsDateTime()) return VarFromDateTime(TDateTime(GetFloatProp(Instance, PropInfo)));
      return Variant(double(GetFloatProp(Instance, PropInfo)));
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return Variant(GetStrProp(Instance, PropInfo));
    case tkVariant:
      return GetVariantProp(Instance, PropInfo);
    default:
      throw EPropertyError(u"Property " + PropInfo->Name + u" of type " + t->Name + u" has no simple value");
  }
}
Variant GetPropValue(TObject* Instance, const String& PropName, bool PreferStrings) {
  return GetPropValue(Instance, Find(Instance, PropName), PreferStrings);
}

namespace {
// Text that is a whole decimal integer.
bool TextToInt(const String& s, Int64& v) {
  String t = Trim(s);
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) neg = t[i++] == u'-';
  // Refuses an empty text or a lone sign. The limit of 18 digits, leading zeros included, keeps r
  // below 10^18, so the multiplication cannot overflow an Int64.
  if (i == t.size() || t.size() - i > 18) return false;
  Int64 r = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < u'0' || t[i] > u'9') return false;
    r = r * 10 + (t[i] - u'0');
  }
  v = neg ? -r : r;
  return true;
}
}  // namespace

// The counterpart of GetPropValue: the kind decides how the Variant is converted, then the typed
// setters above do the write with their own access and range checks. A conversion that throws does
// so before the property is touched.
void SetPropValue(TObject* Instance, const TPropInfo* PropInfo, const Variant& Value) {
  Check(Instance, PropInfo);
  PTypeInfo t = PropInfo->PropType;
  switch (t->Kind) {
    case tkInteger:
    case tkInt64:
      SetOrdProp(Instance, PropInfo, Value.AsInt64());
      return;
    case tkChar:
    case tkWChar:
      // A text supplies its first character, while any other Variant is taken as a character code.
      // The text "7" therefore stores the code 55, and the number 7 stores code 7.
      if (VarIsStr(Value))
        SetOrdProp(Instance, PropInfo, CharToOrd(PropInfo, Value.AsString()));
      else
        SetOrdProp(Instance, PropInfo, Value.AsInt64());
      return;
    case tkEnumeration:
      if (VarIsStr(Value)) {
        String s = Value.AsString();
        Int64 n;
        // Names win over numbers. Only a text that matches no element and is a whole number is
        // taken as an ordinal, which SetOrdProp then checks for range. Everything else goes to
        // SetEnumProp, which raises the error for an unknown name.
        if (GetEnumValue(t, s) < 0 && TextToInt(s, n))
          SetOrdProp(Instance, PropInfo, n);
        else
          SetEnumProp(Instance, PropInfo, s);
      } else if (t->IsBoolean()) {
        SetOrdProp(Instance, PropInfo, Value.AsBoolean() ? 1 : 0);
      } else {
        SetOrdProp(Instance, PropInfo, Value.AsInt64());
      }
      return;
    case tkSet:
      if (VarIsStr(Value))
        SetSetProp(Instance, PropInfo, Value.AsString());
      else
        SetOrdProp(Instance, PropInfo, Value.AsInt64());
      return;
    case tkFloat:
      if (t->FloatType == ftCurr && PropInfo->SetCurr) {
        // Called only for its error: a property without SetFloat is reported as read-only even
        // though the write itself goes through SetCurr.
        Setter(PropInfo, PropInfo->SetFloat);
        PropInfo->SetCurr(Instance, Value.AsCurrency());
      } else if (t->IsDateTime()) {
        SetFloatProp(Instance, PropInfo, Value.AsDateTime());
      } else {
        SetFloatProp(Instance, PropInfo, Value.AsDouble());
      }
      return;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      SetStrProp(Instance, PropInfo, VarToStr(Value));
      return;
    case tkVariant:
      SetVariantProp(Instance, PropInfo, Value);
      return;
    default:
      throw EPropertyError(u"Property " + PropInfo->Name + u" of type " + t->Name + u" has no simple value");
  }
}
void SetPropValue(TObject* Instance, const String& PropName, const Variant& Value) {
  SetPropValue(Instance, Find(Instance, PropName), Value);
}

// ---------------------------------------------------------------------------------------------
// Stored and default tests.

bool IsStoredProp(TObject* Instance, const TPropInfo* PropInfo) {
  Check(Instance, PropInfo);
  // A stored procedure, if present, decides for each instance and overrides the constant.
  return PropInfo->StoredProc ? PropInfo->StoredProc(Instance) : PropInfo->StoredConst;
}

// Tells whether the value equals the ancestor's, or the kind's default when no usable ancestor is
// given. A false result means the value counts as changed, so doubtful cases answer false.
bool IsDefaultPropValue(TObject* Instance, const TPropInfo* PropInfo, TObject* Ancestor) {
  Check(Instance, PropInfo);
  // The code below calls the getters directly, without Getter, and relies on this test.
  if (!PropInfo->HasGetter()) return false;
  // The ancestor counts only if it has the same class or if looking up the name on it gives this
  // very property info. Otherwise the getter could be run on an object it does not belong to, so
  // the ancestor is ignored and the plain default applies.
  bool withAncestor = Ancestor && (Ancestor->ClassType() == Instance->ClassType() ||
                                   GetPropInfo(Ancestor, PropInfo->Name) == PropInfo);
  PTypeInfo t = PropInfo->PropType;
  TTypeKind k = t->Kind;
  if (IsOrdinalKind(k)) {
    Int64 v = PropInfo->GetOrd(Instance);
    if (withAncestor) return v == PropInfo->GetOrd(Ancestor);
    // Ordinals have no implied default: a value of 0 without a declared default is not treated as
    // default, unlike floats at 0 or empty strings.
    return PropInfo->HasDefault && v == PropInfo->Default;
  }
  if (k == tkFloat) {
    if (t->FloatType == ftCurr && PropInfo->GetCurr) {
      Currency v = PropInfo->GetCurr(Instance);
      return withAncestor ? v == PropInfo->GetCurr(Ancestor) : v.Value == 0;
    }
    Extended v = PropInfo->GetFloat(Instance);
    return withAncestor ? v == PropInfo->GetFloat(Ancestor) : v == 0;
  }
  if (IsStringKind(k)) {
    String v = PropInfo->GetStr(Instance);
    return withAncestor ? v == PropInfo->GetStr(Ancestor) : v.empty();
  }
  if (k == tkVariant) {
    Variant v;
    PropInfo->GetVar(Instance, v);
    if (!withAncestor) return VarIsEmpty(v);
    Variant a;
    PropInfo->GetVar(Ancestor, a);
    // Two Variants of different types count as different without being compared, so a change of
    // type alone is noticed even if the values would compare equal.
    if (VarType(v) != VarType(a)) return false;
    try {
      return v == a;
    } catch (const Exception&) {
      return false;  // arrays and the like do not compare: write them
    }
  }
  if (k == tkClass) {
    TObject* v = PropInfo->GetObj(Instance);
    if (!withAncestor) return v == nullptr;
    TObject* a = PropInfo->GetObj(Ancestor);
    // With at least one side null, the pointers are equal only when both are null. This also keeps
    // null out of the name comparison below.
    if (!v || !a) return v == a;
    auto* vc = dynamic_cast<TComponent*>(v);
    auto* ac = dynamic_cast<TComponent*>(a);
    // References to components compare by name; sub-objects are never default.
    return vc && ac && SameText(vc->Name(), ac->Name());
  }
  if (k == tkMethod) {
    TMethod v = PropInfo->GetMeth(Instance);
    if (!withAncestor) return !v.Assigned();
    TMethod a = PropInfo->GetMeth(Ancestor);
    if (!v.Assigned() || !a.Assigned()) return v.Assigned() == a.Assigned();
    // Handlers are matched by name, not by code. One without a name cannot be matched, so it is
    // treated as changed.
    return !v.Name.empty() && SameText(v.Name, a.Name);
  }
  return false;
}
