// Run-time type information: type descriptors, published properties and methods, access to
// property values by name, and the registry of classes by name.
//
// Registering a class (inside the unit's explicit init function, never from a static
// constructor):
//
//   TESSOR_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed)        // in the header, once
//   TESSOR_SET(TFontStyles, TFontStyle)                            // a named set type
//
//   void InitGraphicsUnit() {
//     RegisterClassProps<TFont>([](TPropRegistrar<TFont>& r) {
//       r.Property(u"Charset", &TFont::Charset, &TFont::SetCharset).Default(1);
//       r.Property(u"Color", &TFont::Color, &TFont::SetColor).Type(ColorTypeInfo());
//       r.Property(u"Pitch", &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
//       r.Property(u"Style", &TFont::Style, &TFont::SetStyle).Default(TFontStyles{});
//       r.Event(u"OnChange", &TFont::OnChange);
//     });
//     RegisterClasses({TFont::StaticClass(), ...});
//   }
//
// Property() takes a getter and an optional setter, each a member function, a data member or a
// callable taking the object (and the value); the property's type follows from the getter's
// result: integers, bool, char, Char, enumerations declared with TESSOR_ENUM, TSet<E>, float,
// double, long double, Currency, String, AnsiString, Variant, pointers to TObject descendants
// (tkClass) and std::function events (tkMethod). Type() names a type the C++ type cannot tell
// apart (TDateTime is a double: .Type(DateTimeTypeInfo())).
//
// Properties are listed ancestors first, each class's in registration order; a property a
// descendant registers again (or redeclares with Inherit) keeps the ancestor's place.
// Registering a class again replaces what it registered before. Registration happens at
// start-up, before the registry is read; reading is safe from any thread afterwards and takes
// no lock (properties and methods by name are looked up in an index of each class).
//
// Defaults: ordinal properties (integers, chars, enumerations, sets, Int64) are written by the
// component streams unless they equal the declared Default(); a property without one is always
// written. Floats are written unless 0, strings unless empty, variants unless Unassigned.
#pragma once

#include <any>
#include <climits>
#include <functional>
#include <initializer_list>
#include <span>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/classes/Object.h"
#include "platform/classes/Sets.h"

class Variant;

enum TTypeKind {
  tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod,
  tkWChar, tkLString, tkWString, tkVariant, tkArray, tkRecord, tkInterface, tkInt64, tkDynArray,
  tkUString
};
enum TOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong, otSQWord, otUQWord };
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };

// A type descriptor. Descriptors live as long as the process; compare them by address.
struct TTypeInfo {
  String Name;
  TTypeKind Kind = tkUnknown;
  TOrdType OrdType = otSLong;        // ordinal kinds
  Int64 MinValue = 0;                // ordinal kinds (enumerations: 0)
  Int64 MaxValue = 0;                // ordinal kinds (enumerations: count - 1)
  std::vector<String> EnumNames;     // tkEnumeration, indexed by ordinal value
  const TTypeInfo* CompType = nullptr;  // tkSet: the element type
  TFloatType FloatType = ftDouble;   // tkFloat
  TClass ClassType = nullptr;        // tkClass
  std::type_index Signature = typeid(void);  // tkMethod: typeid of its std::function type

  // An enumeration named Boolean, ByteBool, WordBool, LongBool or bool.
  bool IsBoolean() const;
  // A float named TDateTime, TDate or TTime.
  bool IsDateTime() const;
};
using PTypeInfo = const TTypeInfo*;

// Descriptor factories; each call makes a new descriptor, so keep the result (the macros below
// and the functions that return a named type do).
PTypeInfo MakeEnumTypeInfo(const String& Name, std::span<const String> Names);
// Names separated by commas (blanks ignored), as the TESSOR_ENUM macros stringize them.
PTypeInfo MakeEnumTypeInfo(const String& Name, const char* CommaSeparatedNames);
PTypeInfo MakeSetTypeInfo(const String& Name, PTypeInfo ElementType);
PTypeInfo MakeIntegerTypeInfo(const String& Name, TOrdType OrdType, Int64 MinValue, Int64 MaxValue);
PTypeInfo MakeFloatTypeInfo(const String& Name, TFloatType FloatType);
PTypeInfo MakeMethodTypeInfo(const String& Name, std::type_index Signature);
// The descriptor of a class type (one per class).
PTypeInfo ClassTypeInfo(TClass AClass);
PTypeInfo DateTimeTypeInfo();  // "TDateTime", a double
PTypeInfo DateTypeInfo();      // "TDate"
PTypeInfo TimeTypeInfo();      // "TTime"

// Descriptors of the C++ types, found by TypeInfoOf<T>() (overloads found by argument lookup).
PTypeInfo TypeInfoFor(bool*);      // Boolean (False, True)
PTypeInfo TypeInfoFor(char*);      // AnsiChar (tkChar)
PTypeInfo TypeInfoFor(Char*);      // Char (tkWChar)
PTypeInfo TypeInfoFor(int8_t*);    // ShortInt
PTypeInfo TypeInfoFor(uint8_t*);   // Byte
PTypeInfo TypeInfoFor(int16_t*);   // SmallInt
PTypeInfo TypeInfoFor(uint16_t*);  // Word
PTypeInfo TypeInfoFor(int32_t*);   // Integer
PTypeInfo TypeInfoFor(uint32_t*);  // Cardinal
PTypeInfo TypeInfoFor(int64_t*);   // Int64
PTypeInfo TypeInfoFor(uint64_t*);  // UInt64
PTypeInfo TypeInfoFor(float*);     // Single
PTypeInfo TypeInfoFor(double*);    // Double
PTypeInfo TypeInfoFor(long double*);  // Extended
PTypeInfo TypeInfoFor(Currency*);  // Currency
PTypeInfo TypeInfoFor(String*);    // string (tkUString)
PTypeInfo TypeInfoFor(AnsiString*);  // AnsiString (tkLString, system code page)
PTypeInfo TypeInfoFor(Variant*);   // Variant
template <class E>
PTypeInfo TypeInfoFor(TSet<E>*) {  // an unnamed set; TESSOR_SET names one
  static const PTypeInfo info = MakeSetTypeInfo(String(), TypeInfoFor(static_cast<E*>(nullptr)));
  return info;
}
template <class Sig>
PTypeInfo TypeInfoFor(std::function<Sig>*) {  // an event type; TESSOR_EVENT_TYPE names one
  static const PTypeInfo info = MakeMethodTypeInfo(u"TMethod", typeid(std::function<Sig>));
  return info;
}

template <class T>
PTypeInfo TypeInfoOf() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_pointer_v<U> && std::is_base_of_v<TObject, std::remove_pointer_t<U>>)
    return ClassTypeInfo(std::remove_pointer_t<U>::StaticClass());
  else
    return TypeInfoFor(static_cast<U*>(nullptr));
}

// An enumeration with its names, declared once: TESSOR_ENUM(TAlign, alNone, alTop, ...).
// The values count from 0 in order, as published enumerations do.
#define TESSOR_ENUM(Enum, ...)  \
  enum Enum { __VA_ARGS__ };    \
  TESSOR_ENUM_INFO(Enum, __VA_ARGS__)
// The names of an enumeration declared elsewhere, in the order of its values (from 0).
#define TESSOR_ENUM_INFO(Enum, ...)                                                     \
  inline PTypeInfo TypeInfoFor(Enum*) {                                                 \
    static const PTypeInfo info = MakeEnumTypeInfo(u"" #Enum, #__VA_ARGS__);           \
    return info;                                                                        \
  }
// A named set type: TESSOR_SET(TFontStyles, TFontStyle) declares TFontStyles = TSet<TFontStyle>.
#define TESSOR_SET(SetName, Enum)                                                       \
  using SetName = TSet<Enum>;                                                           \
  inline PTypeInfo TypeInfoFor(TSet<Enum>*) {                                           \
    static const PTypeInfo info =                                                       \
        MakeSetTypeInfo(u"" #SetName, TypeInfoFor(static_cast<Enum*>(nullptr)));       \
    return info;                                                                        \
  }
// A name for an event signature: TESSOR_EVENT_TYPE(TKeyPressEvent, void(TObject*, Char&)).
// One name per signature.
#define TESSOR_EVENT_TYPE(Name, ...)                                                    \
  inline PTypeInfo TypeInfoFor(std::function<__VA_ARGS__>*) {                           \
    static const PTypeInfo info =                                                       \
        MakeMethodTypeInfo(u"" #Name, typeid(std::function<__VA_ARGS__>));              \
    return info;                                                                        \
  }

TESSOR_EVENT_TYPE(TNotifyEvent, void(TObject*))

// ---------------------------------------------------------------------------------------------
// Method pointers. An event property holds a std::function of its exact type; a TMethod carries
// one through the signature-free access functions. Handlers bound by name (published methods,
// the form reader) remember the name and object, so the writers can store the name again.

struct TMethod {
  TObject* Data = nullptr;  // the object whose method it is; nullptr for other handlers
  String Name;              // the published method name; empty for handlers bound in code
  std::any Code;            // std::function<Sig> of the event's type; empty for nil
  bool Assigned() const { return Code.has_value(); }
};

// The callable stored in an event for a handler bound by name.
template <class Sig>
struct TMethodThunk;
template <class R, class... A>
struct TMethodThunk<R(A...)> {
  TObject* Data = nullptr;
  String Name;
  std::function<R(A...)> Fn;
  R operator()(A... a) const { return Fn(std::forward<A>(a)...); }
};

// A published method (one a form or data module offers to the form reader by name).
struct TMethodInfo {
  String Name;
  TClass ClassType = nullptr;  // the declaring class
  std::type_index Signature = typeid(void);  // typeid of std::function<Sig>
  std::function<std::any(TObject* Instance)> Bind;  // std::function<Sig> on Instance
};

// ---------------------------------------------------------------------------------------------
// Published properties.

constexpr Integer PropNoIndex = INT32_MIN;

struct TPropInfo {
  String Name;
  PTypeInfo PropType = nullptr;
  TClass ClassType = nullptr;    // the class that registered it
  Integer Index = PropNoIndex;   // the index specifier, PropNoIndex when none
  Int64 Default = 0;             // declared default of an ordinal property
  bool HasDefault = false;       // false: no default ("nodefault"), always written
  bool StoredConst = true;       // the stored specifier when StoredProc is unset
  std::function<bool(TObject*)> StoredProc;

  // Accessors of the property's value category; the others stay empty. Call them through the
  // access functions below, which check the instance's class, the kind and the value.
  std::function<Int64(TObject*)> GetOrd;  // integers, chars, enumerations, sets (bits), Int64
  std::function<void(TObject*, Int64)> SetOrd;
  std::function<Extended(TObject*)> GetFloat;
  std::function<void(TObject*, Extended)> SetFloat;
  std::function<Currency(TObject*)> GetCurr;  // Currency properties (also have GetFloat)
  std::function<void(TObject*, Currency)> SetCurr;
  std::function<String(TObject*)> GetStr;
  std::function<void(TObject*, const String&)> SetStr;
  std::function<void(TObject*, Variant&)> GetVar;
  std::function<void(TObject*, const Variant&)> SetVar;
  std::function<TObject*(TObject*)> GetObj;
  std::function<void(TObject*, TObject*)> SetObj;
  std::function<TMethod(TObject*)> GetMeth;
  std::function<void(TObject*, const TMethod&)> SetMeth;

  TTypeKind Kind() const { return PropType->Kind; }
  bool HasGetter() const;
  bool HasSetter() const;
};
using PPropInfo = const TPropInfo*;
using TPropList = std::vector<const TPropInfo*>;

namespace TypInfoDetail {
template <class>
inline constexpr bool IsSet = false;
template <class E>
inline constexpr bool IsSet<TSet<E>> = true;
template <class>
inline constexpr bool IsFunction = false;
template <class Sig>
inline constexpr bool IsFunction<std::function<Sig>> = true;
template <class V>
inline constexpr bool IsOrdinal = std::is_enum_v<V> || std::is_integral_v<V> || IsSet<V>;

template <class V>
Int64 ToOrd(const V& v) {
  if constexpr (IsSet<V>) return static_cast<Int64>(v.Bits());
  else if constexpr (std::is_same_v<V, bool>) return v ? 1 : 0;
  else return static_cast<Int64>(v);
}
template <class V>
V FromOrd(Int64 x) {
  if constexpr (IsSet<V>) return V::FromBits(static_cast<uint64_t>(x));
  else if constexpr (std::is_same_v<V, bool>) return x != 0;
  else return static_cast<V>(x);
}

String AnsiToString(const AnsiString& s);
AnsiString StringToAnsi(const String& s);
Currency FloatToCurrency(Extended v);  // EPropertyConvertError out of range
[[noreturn]] void ThrowMethodMismatch(const TMethod& m);
[[noreturn]] void ThrowClassMismatch(TObject* Value, TClass Expected);

template <class Sig>
struct Wrap;
template <class R, class... A>
struct Wrap<R(A...)> {
  static std::function<R(A...)> Named(const TMethod& m) {
    using F = std::function<R(A...)>;
    if (!m.Code.has_value()) return F();
    const F* f = std::any_cast<F>(&m.Code);
    if (!f) ThrowMethodMismatch(m);
    if (m.Name.empty() || !*f || f->template target<TMethodThunk<R(A...)>>()) return *f;
    return F(TMethodThunk<R(A...)>{m.Data, m.Name, *f});
  }
  static TMethod Method(const std::function<R(A...)>& f) {
    TMethod m;
    if (!f) return m;
    m.Code = f;
    if (auto* t = f.template target<TMethodThunk<R(A...)>>()) {
      m.Data = t->Data;
      m.Name = t->Name;
    }
    return m;
  }
};
template <class F>
struct SigOf;
template <class Sig>
struct SigOf<std::function<Sig>> {
  using type = Sig;
};

TPropInfo* AddOwnProp(TClassInfo& Info, const String& Name, PTypeInfo Type);
TPropInfo* InheritProp(TClassInfo& Info, const String& Name);
void CheckDefault(const TPropInfo* Prop);
void CheckType(const TPropInfo* Prop, PTypeInfo Type);
void AddOwnMethod(TClassInfo& Info, const String& Name, std::type_index Signature,
                  std::function<std::any(TObject*)> Bind);
void BeginClassProps(TClassInfo& Info);
void EndClassProps(TClassInfo& Info);
void AbortClassProps(TClassInfo& Info);  // keeps what was registered before

// The class a property's accessors are called on. Accessors that are members of one class
// (derived from TObject) are called on that class, so that a property every control publishes
// binds once however many classes publish it; other accessors are called on the registering
// class C.
template <class M>
struct MemberClassOf {
  using type = void;
};
template <class T, class B>
struct MemberClassOf<T B::*> {
  using type = B;
};
template <class C, class G, class S>
consteval auto AccessClassTag() {
  using GB = typename MemberClassOf<G>::type;
  using SB = typename MemberClassOf<S>::type;
  using X = std::conditional_t<std::is_null_pointer_v<S>, GB,
                               std::conditional_t<std::is_void_v<SB>, void,
                                                  std::conditional_t<std::is_base_of_v<SB, GB>, GB,
                                                                     std::conditional_t<std::is_base_of_v<GB, SB>, SB, void>>>>;
  if constexpr (std::is_void_v<GB> || std::is_void_v<X>) {
    return std::type_identity<C>();
  } else if constexpr (std::is_base_of_v<TObject, X> && std::is_base_of_v<X, C>) {
    return std::type_identity<X>();
  } else {
    return std::type_identity<C>();
  }
}
template <class C, class G, class S>
using AccessClass = typename decltype(AccessClassTag<C, G, S>())::type;

template <class C, class R, class G, class S>
void Bind(TPropInfo* p, G g, S s) {
  auto get = [g](TObject* o) -> decltype(auto) { return std::invoke(g, static_cast<C*>(o)); };
  constexpr bool hasSet = !std::is_null_pointer_v<S>;
  auto set = [s](TObject* o, R v) {
    if constexpr (!hasSet) {
      (void)o, (void)v;
    } else if constexpr (std::is_member_object_pointer_v<S>) {
      static_cast<C*>(o)->*s = std::move(v);
    } else {
      std::invoke(s, static_cast<C*>(o), std::move(v));
    }
  };
  if constexpr (IsOrdinal<R>) {
    p->GetOrd = [get](TObject* o) { return ToOrd<R>(get(o)); };
    if constexpr (hasSet) p->SetOrd = [set](TObject* o, Int64 v) { set(o, FromOrd<R>(v)); };
  } else if constexpr (std::is_same_v<R, Currency>) {
    p->GetCurr = [get](TObject* o) -> Currency { return get(o); };
    p->GetFloat = [get](TObject* o) { return Extended(get(o).Value) / 10000; };
    if constexpr (hasSet) {
      p->SetCurr = [set](TObject* o, Currency v) { set(o, v); };
      p->SetFloat = [set](TObject* o, Extended v) { set(o, FloatToCurrency(v)); };
    }
  } else if constexpr (std::is_floating_point_v<R>) {
    p->GetFloat = [get](TObject* o) { return static_cast<Extended>(get(o)); };
    if constexpr (hasSet) p->SetFloat = [set](TObject* o, Extended v) { set(o, static_cast<R>(v)); };
  } else if constexpr (std::is_same_v<R, String>) {
    p->GetStr = [get](TObject* o) -> String { return get(o); };
    if constexpr (hasSet) p->SetStr = [set](TObject* o, const String& v) { set(o, v); };
  } else if constexpr (std::is_same_v<R, AnsiString>) {
    p->GetStr = [get](TObject* o) { return AnsiToString(get(o)); };
    if constexpr (hasSet) p->SetStr = [set](TObject* o, const String& v) { set(o, StringToAnsi(v)); };
  } else if constexpr (std::is_same_v<R, Variant>) {
    p->GetVar = [get](TObject* o, Variant& out) { out = get(o); };
    if constexpr (hasSet) p->SetVar = [set](TObject* o, const Variant& v) { set(o, v); };
  } else if constexpr (std::is_pointer_v<R>) {
    using T = std::remove_pointer_t<R>;
    p->GetObj = [get](TObject* o) -> TObject* { return get(o); };
    if constexpr (hasSet)
      p->SetObj = [set](TObject* o, TObject* v) {
        R typed = dynamic_cast<R>(v);
        if (v && !typed) ThrowClassMismatch(v, T::StaticClass());
        set(o, typed);
      };
  } else if constexpr (IsFunction<R>) {
    using W = Wrap<typename SigOf<R>::type>;
    p->GetMeth = [get](TObject* o) { return W::Method(get(o)); };
    if constexpr (hasSet) p->SetMeth = [set](TObject* o, const TMethod& m) { set(o, W::Named(m)); };
  } else {
    static_assert(IsOrdinal<R>, "this type cannot be a published property");
  }
}
}  // namespace TypInfoDetail

// Adjusts the property just registered.
template <class C>
class TPropBuilder {
 public:
  explicit TPropBuilder(TPropInfo* Prop) : FProp(Prop) {}
  // The declared default of an ordinal property (an integer, enumeration value, bool, Char or
  // TSet value).
  template <class V>
  TPropBuilder& Default(const V& Value) {
    TypInfoDetail::CheckDefault(FProp);
    FProp->Default = TypInfoDetail::ToOrd<V>(Value);
    FProp->HasDefault = true;
    return *this;
  }
  TPropBuilder& NoDefault() {
    FProp->HasDefault = false;
    return *this;
  }
  TPropBuilder& Stored(bool Value) {
    FProp->StoredConst = Value;
    FProp->StoredProc = nullptr;
    return *this;
  }
  // A member function bool() const of the class, or a callable taking C*.
  template <class F>
    requires(!std::is_same_v<F, bool>)
  TPropBuilder& Stored(F Predicate) {
    FProp->StoredProc = [Predicate](TObject* o) -> bool {
      return std::invoke(Predicate, static_cast<C*>(o));
    };
    return *this;
  }
  TPropBuilder& Index(Integer Value) {
    FProp->Index = Value;
    return *this;
  }
  // A named type of the same kind and value category (TColor for an Integer, TDateTime for a
  // double ...).
  TPropBuilder& Type(PTypeInfo AType) {
    TypInfoDetail::CheckType(FProp, AType);
    FProp->PropType = AType;
    return *this;
  }
  const TPropInfo* Info() const { return FProp; }

 private:
  TPropInfo* FProp;
};

template <class C>
class TPropRegistrar {
 public:
  explicit TPropRegistrar(TClassInfo& Info) : FInfo(Info) {}
  // The class being registered (for registration helpers compiled once, outside the template).
  TClassInfo& ClassInfo() const { return FInfo; }

  template <class G, class S>
  TPropBuilder<C> Property(const String& Name, G Getter, S Setter) {
    using R = std::remove_cvref_t<std::invoke_result_t<G&, C*>>;
    TPropInfo* p = TypInfoDetail::AddOwnProp(FInfo, Name, TypeInfoOf<R>());
    TypInfoDetail::Bind<TypInfoDetail::AccessClass<C, G, S>, R>(p, Getter, Setter);
    return TPropBuilder<C>(p);
  }
  // A read-only property.
  template <class G>
  TPropBuilder<C> Property(const String& Name, G Getter) {
    return Property(Name, Getter, nullptr);
  }
  // An event: a std::function data member (of C or an ancestor), read and written directly.
  template <class F, class B>
    requires std::is_base_of_v<B, C>
  TPropBuilder<C> Event(const String& Name, F B::*Field) {
    static_assert(TypInfoDetail::IsFunction<F>, "an event is a std::function member");
    return Property(Name, Field, Field);
  }
  // Redeclares an ancestor's property (same accessors) to change its default or stored test;
  // it keeps its place in the list.
  TPropBuilder<C> Inherit(const String& Name) {
    return TPropBuilder<C>(TypInfoDetail::InheritProp(FInfo, Name));
  }
  // A published method, found by name by the form reader (event handlers).
  template <class R, class... A>
  void Method(const String& Name, R (C::*M)(A...)) {
    using F = std::function<R(A...)>;
    String name = Name;
    TypInfoDetail::AddOwnMethod(FInfo, Name, typeid(F), [M, name](TObject* o) -> std::any {
      C* c = static_cast<C*>(o);
      return F(TMethodThunk<R(A...)>{o, name, [c, M](A... a) -> R { return (c->*M)(std::forward<A>(a)...); }});
    });
  }

 private:
  TClassInfo& FInfo;
};

// Registers the published properties and methods of C (replacing any it registered before).
// A property registered twice in one class, or an Inherit of a property no ancestor has
// registered yet, raises EPropertyError and leaves the class as it was.
template <class C, class F>
void RegisterClassProps(F&& Declare) {
  TClassInfo& info = C::ClassInfoData();
  TypInfoDetail::BeginClassProps(info);
  TPropRegistrar<C> r(info);
  try {
    Declare(r);
  } catch (...) {
    TypInfoDetail::AbortClassProps(info);
    throw;
  }
  TypInfoDetail::EndClassProps(info);
}

// ---------------------------------------------------------------------------------------------
// Reading the registry.

// All published properties of a class, ancestors first.
const TPropList& GetPropList(TClass AClass);
const TPropList& GetPropList(const TObject* Instance);
// Case-insensitive; nullptr when there is none.
const TPropInfo* GetPropInfo(TClass AClass, const String& PropName);
const TPropInfo* GetPropInfo(const TObject* Instance, const String& PropName);
// As GetPropInfo, raising EPropertyError "Unknown property: '<name>'" when there is none.
const TPropInfo* FindPropInfo(const TObject* Instance, const String& PropName);
bool IsPublishedProp(TClass AClass, const String& PropName);
bool IsPublishedProp(const TObject* Instance, const String& PropName);
TTypeKind PropType(const TObject* Instance, const String& PropName);  // raises when unknown
bool PropIsType(const TObject* Instance, const String& PropName, TTypeKind Kind);

// A published method of the class or an ancestor (case-insensitive); nullptr when none.
const TMethodInfo* FindMethodInfo(TClass AClass, const String& MethodName);
// The published method bound to Instance; an unassigned TMethod when there is none.
TMethod MethodByName(TObject* Instance, const String& MethodName);

// ---------------------------------------------------------------------------------------------
// Property access. Every function raises EPropertyError for a property of another kind, one
// the instance's class does not have, a missing getter ("Property X is write-only") or setter
// ("Property X is read-only"); the by-name forms raise "Unknown property: 'X'" for a name the
// class does not publish. Values that do not fit the property's type raise
// EPropertyConvertError (an ordinal out of the type's range, an unknown enumeration or set
// element name, a Char code above $FFFF).

// Integers, chars, enumerations, sets (their bits) and Int64.
Int64 GetOrdProp(TObject* Instance, const TPropInfo* PropInfo);
Int64 GetOrdProp(TObject* Instance, const String& PropName);
void SetOrdProp(TObject* Instance, const TPropInfo* PropInfo, Int64 Value);
void SetOrdProp(TObject* Instance, const String& PropName, Int64 Value);
// Enumerations by value name (case-insensitive on writing).
String GetEnumProp(TObject* Instance, const TPropInfo* PropInfo);
String GetEnumProp(TObject* Instance, const String& PropName);
void SetEnumProp(TObject* Instance, const TPropInfo* PropInfo, const String& Value);
void SetEnumProp(TObject* Instance, const String& PropName, const String& Value);
// Sets as element names: "a,b", or "[a,b]" with Brackets. Writing accepts both forms, blanks
// around names and an empty set ("" or "[]").
String GetSetProp(TObject* Instance, const TPropInfo* PropInfo, bool Brackets = false);
String GetSetProp(TObject* Instance, const String& PropName, bool Brackets = false);
void SetSetProp(TObject* Instance, const TPropInfo* PropInfo, const String& Value);
void SetSetProp(TObject* Instance, const String& PropName, const String& Value);
Extended GetFloatProp(TObject* Instance, const TPropInfo* PropInfo);
Extended GetFloatProp(TObject* Instance, const String& PropName);
void SetFloatProp(TObject* Instance, const TPropInfo* PropInfo, Extended Value);
void SetFloatProp(TObject* Instance, const String& PropName, Extended Value);
// Every string kind (AnsiString properties convert through the system code page).
String GetStrProp(TObject* Instance, const TPropInfo* PropInfo);
String GetStrProp(TObject* Instance, const String& PropName);
void SetStrProp(TObject* Instance, const TPropInfo* PropInfo, const String& Value);
void SetStrProp(TObject* Instance, const String& PropName, const String& Value);
Int64 GetInt64Prop(TObject* Instance, const TPropInfo* PropInfo);
Int64 GetInt64Prop(TObject* Instance, const String& PropName);
void SetInt64Prop(TObject* Instance, const TPropInfo* PropInfo, Int64 Value);
void SetInt64Prop(TObject* Instance, const String& PropName, Int64 Value);
Variant GetVariantProp(TObject* Instance, const TPropInfo* PropInfo);
Variant GetVariantProp(TObject* Instance, const String& PropName);
void SetVariantProp(TObject* Instance, const TPropInfo* PropInfo, const Variant& Value);
void SetVariantProp(TObject* Instance, const String& PropName, const Variant& Value);
// Class properties. A value that is not of the property's class raises EInvalidCast.
TObject* GetObjectProp(TObject* Instance, const TPropInfo* PropInfo);
TObject* GetObjectProp(TObject* Instance, const String& PropName);
void SetObjectProp(TObject* Instance, const TPropInfo* PropInfo, TObject* Value);
void SetObjectProp(TObject* Instance, const String& PropName, TObject* Value);
TClass GetObjectPropClass(const TPropInfo* PropInfo);
// Events. Setting a handler of another signature raises EPropertyError; an unassigned TMethod
// clears the event.
TMethod GetMethodProp(TObject* Instance, const TPropInfo* PropInfo);
TMethod GetMethodProp(TObject* Instance, const String& PropName);
void SetMethodProp(TObject* Instance, const TPropInfo* PropInfo, const TMethod& Value);
void SetMethodProp(TObject* Instance, const String& PropName, const TMethod& Value);

// Any simple property as a Variant: integers (varInteger, Int64 as varInt64), chars as
// one-character text, Booleans as varBoolean, other enumerations and sets as their names (or
// their ordinal values when PreferStrings is false), floats as varDouble (TDateTime types as
// varDate, Currency as varCurrency), strings, variants. Class and method properties raise
// EPropertyError.
Variant GetPropValue(TObject* Instance, const TPropInfo* PropInfo, bool PreferStrings = true);
Variant GetPropValue(TObject* Instance, const String& PropName, bool PreferStrings = true);
// The reverse, converting the Variant to the property's kind (enumerations and sets accept
// names or numbers).
void SetPropValue(TObject* Instance, const TPropInfo* PropInfo, const Variant& Value);
void SetPropValue(TObject* Instance, const String& PropName, const Variant& Value);

// The stored specifier.
bool IsStoredProp(TObject* Instance, const TPropInfo* PropInfo);
// Whether the streams leave the property out: with an Ancestor (of the same class), when the
// values are equal; without, when it equals the declared default (ordinals without one are
// never default), 0, '' or Unassigned, or an unassigned reference or event. Sub-objects and
// properties without a getter are never default.
bool IsDefaultPropValue(TObject* Instance, const TPropInfo* PropInfo, TObject* Ancestor = nullptr);

// Enumeration names: GetEnumName gives '' outside the range; GetEnumValue gives -1 for an
// unknown name (case-insensitive).
String GetEnumName(PTypeInfo TypeInfo, Integer Value);
Integer GetEnumValue(PTypeInfo TypeInfo, const String& Name);
// Sets (TypeInfo: the set type) to names and back; StringToSet raises EPropertyConvertError
// for an unknown element.
String SetToString(PTypeInfo TypeInfo, Int64 Value, bool Brackets = false);
Int64 StringToSet(PTypeInfo TypeInfo, const String& Value);

// ---------------------------------------------------------------------------------------------
// Named integer constants of an integer type (the colour names of TColor): the form streams
// write and read such properties as identifiers.

using TIdentToInt = std::function<bool(const String& Ident, Integer& Value)>;
using TIntToIdent = std::function<bool(Integer Value, String& Ident)>;
void RegisterIntegerConsts(PTypeInfo IntegerType, TIdentToInt IdentToInt, TIntToIdent IntToIdent);
// nullptr when the type has none.
const TIdentToInt* FindIdentToInt(PTypeInfo IntegerType);
const TIntToIdent* FindIntToIdent(PTypeInfo IntegerType);

struct TIdentMapEntry {
  Integer Value;
  const Char* Name;
};
// Lookups in a table of names (names compared case-insensitively).
bool IdentToInt(const String& Ident, Integer& Value, std::span<const TIdentMapEntry> Map);
bool IntToIdent(Integer Value, String& Ident, std::span<const TIdentMapEntry> Map);

// ---------------------------------------------------------------------------------------------
// Classes by name (case-insensitive).

// Registering a class again does nothing; another class of the same name raises EFilerError
// "A class named <name> already exists".
void RegisterClass(TClass AClass);
void RegisterClasses(std::initializer_list<TClass> Classes);
// Registers AClass and makes it known under Alias too (GetClass(Alias) gives AClass, whose
// ClassName stays its own). Alias taken by another class raises EFilerError as above.
void RegisterClassAlias(TClass AClass, const String& Alias);
// Forgets AClass under its name and every alias.
void UnRegisterClass(TClass AClass);
// nullptr when unknown.
TClass GetClass(const String& ClassName);
// Raises EClassNotFound "Class <name> not found" when unknown.
TClass FindClass(const String& ClassName);
// A new instance through the class's factory (Owner: the owning component or collection).
// Raises EInvalidOperation "Cannot create an instance of <class>" for a class without one.
TObject* CreateObject(TClass AClass, TObject* Owner = nullptr);

// Initialisation of the class library: registers TPersistent, TComponent, the string lists (also
// as TWideStrings and TWideStringList) and collections, and the published properties of TComponent (Name, Tag). Call it at start-up
// before any unit that builds on it; calling it again is harmless. DoneClassesUnit unregisters
// those classes.
void InitClassesUnit();
void DoneClassesUnit();
