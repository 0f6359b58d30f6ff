// Type descriptors, registration of published properties and methods, property lists and the
// registry of classes by name. Reading and writing property values is in TypInfoAccess.cpp.
#include "platform/classes/TypInfo.h"
#include "platform/classes/Filer.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "platform/classes/Collections.h"
#include "platform/classes/Component.h"
#include "platform/classes/Lists.h"
#include "platform/classes/VariantsInternal.h"
#include "platform/classes/internal/ClassesInternal.h"
#include "platform/classes/internal/TextKeys.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"

namespace {

// Everything the registry allocates lives as long as the process: callers keep raw pointers.
struct TRegistryStore {
  // Recursive because ClassTypeInfo calls Keep while it already holds the lock; a plain mutex
  // would deadlock there.
  std::recursive_mutex Lock;
  // Held through unique_ptr so that a descriptor keeps its address when the vector grows; the raw
  // pointers handed out depend on that.
  std::vector<std::unique_ptr<TTypeInfo>> Types;
  std::vector<std::unique_ptr<TPropInfo>> Props;
  std::vector<std::unique_ptr<TMethodInfo>> Methods;
  // One descriptor per class, so that asking twice for the same class gives the same pointer.
  std::map<TClass, PTypeInfo> ClassTypes;
  std::map<String, TClass> Classes;  // by upper-cased name
  // Nothing removes entries and map nodes do not move, which lets FindIdentToInt and
  // FindIntToIdent return pointers into them after releasing the lock.
  std::map<PTypeInfo, std::pair<TIdentToInt, TIntToIdent>> IntConsts;
  // Every property table ever published.
  std::vector<std::unique_ptr<TPropTable>> PropTables;
};

// Bumped by every registration: a class's table built under an older one may be out of date.
std::atomic<unsigned> GGeneration{1};

// A local static is built on first use, so another unit's static initialisation can register
// before this file's own globals have been set up.
TRegistryStore& Store() {
  static TRegistryStore s;
  return s;
}

// Takes ownership for the rest of the process and returns the raw pointer callers keep. The lock
// spans both statements, or back() could be a descriptor another thread has just added.
PTypeInfo Keep(std::unique_ptr<TTypeInfo> t) {
  std::lock_guard lock(Store().Lock);
  Store().Types.push_back(std::move(t));
  return Store().Types.back().get();
}

// The result is not in the store yet: the caller fills in the remaining fields first and then
// passes it to Keep, after which it is shared.
std::unique_ptr<TTypeInfo> NewType(const String& Name, TTypeKind Kind) {
  auto t = std::make_unique<TTypeInfo>();
  t->Name = Name;
  t->Kind = Kind;
  return t;
}

// Min and Max are both inclusive.
PTypeInfo MakeOrd(const String& Name, TTypeKind Kind, TOrdType Ord, Int64 Min, Int64 Max) {
  auto t = NewType(Name, Kind);
  t->OrdType = Ord;
  t->MinValue = Min;
  t->MaxValue = Max;
  return Keep(std::move(t));
}

// A property registration in progress (registration may nest: a Declare callback can register
// another class).
struct TPending {
  TClassInfo* Info;
  // Borrowed pointers: the store owns the descriptors from the moment they are added, so dropping
  // a TPending frees none of them.
  std::vector<const TPropInfo*> Props;
  std::vector<const TMethodInfo*> Methods;
};
// Thread-local, so it needs no lock, but a registration must be finished or aborted on the thread
// that began it. The innermost registration is at the back.
thread_local std::vector<TPending> GPending;

// Searches from the innermost registration outwards. The reference points into the vector, so it
// goes stale as soon as BeginClassProps pushes or an entry is erased.
TPending& PendingFor(TClassInfo& Info) {
  for (auto it = GPending.rbegin(); it != GPending.rend(); ++it)
    if (it->Info == &Info) return *it;
  throw EPropertyError(u"No property registration of " + Info.Name + u" is in progress");
}

using ClassesInternal::IsOrdinalKind;
using ClassesInternal::IsStringKind;

// Keys of the class registry are upper-cased here on both registration and lookup, which makes
// class names case-insensitive.
String UpperKey(const String& Name) { return UpperCase(Name); }

}  // namespace

// A class's published properties, ancestors first, and its properties and methods (its own and
// its ancestors') by name.
struct TPropTable {
  // Order matters here: inherited properties come first, then the class's own in order of
  // registration.
  TPropList List;
  TextKeys::Map<const TPropInfo*> Props;
  TextKeys::Map<const TMethodInfo*> Methods;
  // The registry's generation the table is known to be current for.
  mutable std::atomic<unsigned> Generation{0};
};

namespace {

// Under the registry's lock. The table is published anew only when it changed; an old one
// stays valid for whoever holds it.
const TPropTable& BuildPropTable(TClass AClass) {
  TRegistryStore& s = Store();
  // Relaxed loads are enough in this function, because the generation is bumped and tables are
  // published only under the lock the caller holds.
  const unsigned generation = GGeneration.load(std::memory_order_relaxed);
  const TPropTable* cur = AClass->PropTable.load(std::memory_order_relaxed);
  if (cur && cur->Generation.load(std::memory_order_relaxed) == generation) return *cur;
  auto t = std::make_unique<TPropTable>();
  // Brings the parent up to date first, recursively up to the root, then starts from a copy of its
  // table. Each table is therefore complete in itself and a lookup never has to walk the
  // ancestors.
  if (AClass->Parent) {
    const TPropTable& parent = BuildPropTable(AClass->Parent);
    t->List = parent.List;
    t->Props = parent.Props;
    t->Methods = parent.Methods;
  }
  // With an inherited list of Name, Tag and a class that redeclares Tag and adds Width, the result
  // is Name, the new Tag, Width.
  for (const TPropInfo* p : AClass->OwnProps) {
    auto [it, added] = t->Props.try_emplace(p->Name, p);
    if (!added) {
      // A redeclared property keeps the ancestor's place.
      *std::find(t->List.begin(), t->List.end(), it->second) = p;
      // Must follow the find above, which still needs the ancestor's pointer to locate the place
      // in the list.
      it->second = p;
    } else {
      t->List.push_back(p);
    }
  }
  // A method registered under an inherited name replaces the ancestor's, for this class and its
  // descendants.
  for (const TMethodInfo* m : AClass->OwnMethods) t->Methods.insert_or_assign(m->Name, m);
  // A registration of some unrelated class also makes this table look stale. If the rebuilt
  // content is the same, only the stamp is renewed and the new copy is dropped, so PropTables does
  // not grow. Props needs no comparison, as it is derived from the same pointers as List.
  if (cur && cur->List == t->List && cur->Methods == t->Methods) {
    cur->Generation.store(generation, std::memory_order_release);
    return *cur;
  }
  // Relaxed is enough because no other thread can see the table yet; the release store of the
  // PropTable pointer below makes its contents, this stamp included, visible to lock-free readers.
  t->Generation.store(generation, std::memory_order_relaxed);
  // The store keeps the superseded table too, so references returned from it earlier do not
  // dangle.
  const TPropTable* published = s.PropTables.emplace_back(std::move(t)).get();
  AClass->PropTable.store(published, std::memory_order_release);
  return *published;
}

// Without a lock once no registration is under way (start-up is over).
const TPropTable* PropTableOf(TClass AClass) {
  if (!AClass) return nullptr;
  // The acquire loads pair with the release stores in BuildPropTable: a reader that sees the
  // pointer also sees a fully built table. A null or outdated table falls through to the locked
  // path, which rebuilds or restamps it, so the next call is lock-free again.
  const TPropTable* t = AClass->PropTable.load(std::memory_order_acquire);
  if (t && t->Generation.load(std::memory_order_acquire) == GGeneration.load(std::memory_order_acquire))
    return t;
  std::lock_guard lock(Store().Lock);
  return &BuildPropTable(AClass);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Type descriptors.

bool TTypeInfo::IsBoolean() const {
  // Boolean types are ordinary enumerations here, told apart only by their names; an enumeration
  // given one of these names counts as boolean.
  if (Kind != tkEnumeration) return false;
  for (const char16_t* n : {u"Boolean", u"ByteBool", u"WordBool", u"LongBool", u"bool"})
    if (SameText(Name, n)) return true;
  return false;
}

bool TTypeInfo::IsDateTime() const {
  // The date types share their float format with Double, so the name is the only thing that
  // distinguishes them. Renaming the descriptors made by DateTimeTypeInfo and its siblings would
  // break this test.
  if (Kind != tkFloat) return false;
  return SameText(Name, u"TDateTime") || SameText(Name, u"TDate") || SameText(Name, u"TTime");
}

PTypeInfo MakeEnumTypeInfo(const String& Name, std::span<const String> Names) {
  // An empty list would give a MaxValue of -1, below MinValue.
  if (Names.empty()) throw EPropertyError(u"Enumeration " + Name + u" has no values");
  auto t = NewType(Name, tkEnumeration);
  t->EnumNames.assign(Names.begin(), Names.end());
  // The smallest unsigned size that holds the last ordinal: 256 names end at 255 and fit a byte,
  // 257 names end at 256 and need a word.
  t->OrdType = Names.size() <= 256 ? otUByte : Names.size() <= 65536 ? otUWord : otULong;
  t->MinValue = 0;
  t->MaxValue = Int64(Names.size()) - 1;
  return Keep(std::move(t));
}

// Splits the list at commas and trims each name, so "a, b" gives a = 0 and b = 1. An empty piece,
// as in "a,,b" or after a trailing comma, is refused, and so is "=", because a name's ordinal is
// simply its position.
PTypeInfo MakeEnumTypeInfo(const String& Name, const char* CommaSeparatedNames) {
  std::vector<String> names;
  String cur;
  auto flush = [&] {
    String n = Trim(cur);
    if (n.empty() || n.find(u'=') != String::npos)
      throw EPropertyError(u"Enumeration " + Name + u" must list plain names counting from 0");
    names.push_back(n);
    cur.clear();
  };
  // The cast to unsigned char keeps bytes above 127 from being sign-extended; each byte becomes
  // the character with the same code.
  for (const char* p = CommaSeparatedNames; *p; ++p) {
    if (*p == ',')
      flush();
    else
      cur.push_back(Char(static_cast<unsigned char>(*p)));
  }
  // The last name has no comma after it. For an empty list this call is also what raises the
  // error.
  flush();
  return MakeEnumTypeInfo(Name, std::span<const String>(names));
}

PTypeInfo MakeSetTypeInfo(const String& Name, PTypeInfo ElementType) {
  // Set values travel as a 64-bit mask with one bit per element ordinal, hence the limit of 0 to
  // 63.
  if (!ElementType || !IsOrdinalKind(ElementType->Kind) || ElementType->Kind == tkSet ||
      ElementType->MinValue < 0 || ElementType->MaxValue > 63)
    throw EPropertyError(u"Set " + Name + u" needs an ordinal element type with values 0 to 63");
  auto t = NewType(Name, tkSet);
  t->CompType = ElementType;
  // A highest element of 31 still fits 32 bits; 32 needs the 64-bit form.
  t->OrdType = ElementType->MaxValue < 32 ? otULong : otUQWord;
  return Keep(std::move(t));
}

PTypeInfo MakeIntegerTypeInfo(const String& Name, TOrdType OrdType, Int64 MinValue, Int64 MaxValue) {
  // The kind follows from the storage size: the two 64-bit ordinal types give tkInt64, the others
  // tkInteger.
  return MakeOrd(Name, OrdType == otSQWord || OrdType == otUQWord ? tkInt64 : tkInteger, OrdType, MinValue, MaxValue);
}

PTypeInfo MakeFloatTypeInfo(const String& Name, TFloatType FloatType) {
  auto t = NewType(Name, tkFloat);
  t->FloatType = FloatType;
  return Keep(std::move(t));
}

// Signature is what CheckType compares when a method property is given another type; the name
// plays no part there.
PTypeInfo MakeMethodTypeInfo(const String& Name, std::type_index Signature) {
  auto t = NewType(Name, tkMethod);
  t->Signature = Signature;
  return Keep(std::move(t));
}

PTypeInfo ClassTypeInfo(TClass AClass) {
  if (!AClass) throw EPropertyError(u"No class given");
  TRegistryStore& s = Store();
  // Held from the lookup to the insertion, so two threads asking for the same class cannot create
  // two descriptors.
  std::lock_guard lock(s.Lock);
  auto it = s.ClassTypes.find(AClass);
  if (it != s.ClassTypes.end()) return it->second;
  auto t = NewType(AClass->Name, tkClass);
  t->ClassType = AClass;
  PTypeInfo info = Keep(std::move(t));
  s.ClassTypes.emplace(AClass, info);
  return info;
}

// As in the functions that follow, the local static creates the descriptor once, on the first
// call, and each later call returns the same pointer.
PTypeInfo DateTimeTypeInfo() {
  static const PTypeInfo t = MakeFloatTypeInfo(u"TDateTime", ftDouble);
  return t;
}
PTypeInfo DateTypeInfo() {
  static const PTypeInfo t = MakeFloatTypeInfo(u"TDate", ftDouble);
  return t;
}
PTypeInfo TimeTypeInfo() {
  static const PTypeInfo t = MakeFloatTypeInfo(u"TTime", ftDouble);
  return t;
}

// The pointer parameter of these overloads is unnamed and never read: its type alone selects the
// descriptor. The order of the names matters, since False must be ordinal 0 and True ordinal 1.
PTypeInfo TypeInfoFor(bool*) {
  static const PTypeInfo t = [] {
    const String names[] = {u"False", u"True"};
    return MakeEnumTypeInfo(u"Boolean", std::span<const String>(names));
  }();
  return t;
}
PTypeInfo TypeInfoFor(char*) {
  static const PTypeInfo t = MakeOrd(u"AnsiChar", tkChar, otUByte, 0, 255);
  return t;
}
PTypeInfo TypeInfoFor(Char*) {
  static const PTypeInfo t = MakeOrd(u"Char", tkWChar, otUWord, 0, 65535);
  return t;
}
PTypeInfo TypeInfoFor(int8_t*) {
  static const PTypeInfo t = MakeOrd(u"ShortInt", tkInteger, otSByte, INT8_MIN, INT8_MAX);
  return t;
}
PTypeInfo TypeInfoFor(uint8_t*) {
  static const PTypeInfo t = MakeOrd(u"Byte", tkInteger, otUByte, 0, UINT8_MAX);
  return t;
}
PTypeInfo TypeInfoFor(int16_t*) {
  static const PTypeInfo t = MakeOrd(u"SmallInt", tkInteger, otSWord, INT16_MIN, INT16_MAX);
  return t;
}
PTypeInfo TypeInfoFor(uint16_t*) {
  static const PTypeInfo t = MakeOrd(u"Word", tkInteger, otUWord, 0, UINT16_MAX);
  return t;
}
PTypeInfo TypeInfoFor(int32_t*) {
  static const PTypeInfo t = MakeOrd(u"Integer", tkInteger, otSLong, INT32_MIN, INT32_MAX);
  return t;
}
PTypeInfo TypeInfoFor(uint32_t*) {
  static const PTypeInfo t = MakeOrd(u"Cardinal", tkInteger, otULong, 0, UINT32_MAX);
  return t;
}
PTypeInfo TypeInfoFor(int64_t*) {
  static const PTypeInfo t = MakeOrd(u"Int64", tkInt64, otSQWord, INT64_MIN, INT64_MAX);
  return t;
}
PTypeInfo TypeInfoFor(uint64_t*) {
  // The bits of an unsigned 64-bit value travel as Int64; no range to check.
  static const PTypeInfo t = MakeOrd(u"UInt64", tkInt64, otUQWord, INT64_MIN, INT64_MAX);
  return t;
}
PTypeInfo TypeInfoFor(float*) {
  static const PTypeInfo t = MakeFloatTypeInfo(u"Single", ftSingle);
  return t;
}
PTypeInfo TypeInfoFor(double*) {
  static const PTypeInfo t = MakeFloatTypeInfo(u"Double", ftDouble);
  return t;
}
PTypeInfo TypeInfoFor(long double*) {
  static const PTypeInfo t = MakeFloatTypeInfo(u"Extended", ftExtended);
  return t;
}
PTypeInfo TypeInfoFor(Currency*) {
  static const PTypeInfo t = MakeFloatTypeInfo(u"Currency", ftCurr);
  return t;
}
// Strings and variants have no range or storage size to record, so name and kind are enough.
PTypeInfo TypeInfoFor(String*) {
  static const PTypeInfo t = Keep(NewType(u"string", tkUString));
  return t;
}
PTypeInfo TypeInfoFor(AnsiString*) {
  static const PTypeInfo t = Keep(NewType(u"AnsiString", tkLString));
  return t;
}
PTypeInfo TypeInfoFor(Variant*) {
  static const PTypeInfo t = Keep(NewType(u"Variant", tkVariant));
  return t;
}

// ---------------------------------------------------------------------------------------------
// Registration.

bool TPropInfo::HasGetter() const { return GetOrd || GetFloat || GetStr || GetVar || GetObj || GetMeth; }
// Accessors are held in one slot per family of values, so a property counts as writable when at
// least one of the slots is filled.
bool TPropInfo::HasSetter() const { return SetOrd || SetFloat || SetStr || SetVar || SetObj || SetMeth; }

namespace TypInfoDetail {

String AnsiToString(const AnsiString& s) { return FromAnsi(s); }
AnsiString StringToAnsi(const String& s) { return AnsiOf(s); }

// Currency stores a whole number of ten-thousandths: 1.23456 scales to 12345.6 and is rounded to
// the raw value 12346.
Currency FloatToCurrency(Extended v) {
  Extended scaled = v * 10000.0L;
  // NaN would pass both comparisons, so isfinite has to catch it. The upper test uses >= because,
  // where long double is no wider than double, the constant rounds up to 2^63, which no longer
  // fits Int64.
  if (!std::isfinite(scaled) || scaled >= 9223372036854775807.0L || scaled <= -9223372036854775808.0L)
    throw EPropertyConvertError(u"Value " + FloatToStr(v) + u" is out of the range of Currency");
  return Currency::FromRaw(static_cast<Int64>(std::nearbyint(scaled)));
}

void ThrowMethodMismatch(const TMethod& m) {
  throw EPropertyError(u"Event handler " + (m.Name.empty() ? String(u"(unnamed)") : m.Name) +
                       u" does not fit the event's parameters");
}

// Both arguments must be non-null; they are read for the message.
void ThrowClassMismatch(TObject* Value, TClass Expected) {
  throw EInvalidCast(u"Invalid class typecast: " + Value->ClassName() + u" is not a " + Expected->Name);
}

// Opens a registration. What is added stays invisible to lookups until EndClassProps, and each
// call must be matched by EndClassProps or AbortClassProps.
void BeginClassProps(TClassInfo& Info) { GPending.push_back(TPending{&Info, {}, {}}); }

// Replaces the class's own lists as a whole, so registering a class again discards its earlier
// properties and methods instead of adding to them.
void EndClassProps(TClassInfo& Info) {
  TPending& p = PendingFor(Info);
  TRegistryStore& s = Store();
  {
    std::lock_guard lock(s.Lock);
    Info.OwnProps = std::move(p.Props);
    Info.OwnMethods = std::move(p.Methods);
    // Must come after the new lists are in place and before BuildPropTable, which would otherwise
    // find the old table still current and return it. The bump also makes descendants' tables pick
    // up the change on their next lookup.
    GGeneration.fetch_add(1, std::memory_order_acq_rel);
    BuildPropTable(&Info);  // indexed now, while start-up registers
  }
  // Erased by position instead of popped, since the entry is found by class and need not be the
  // last.
  GPending.erase(GPending.begin() + (&p - GPending.data()));
}

// Forgets the collected entries without touching Info, so the class keeps the properties it had
// before. The descriptors themselves stay in the store.
void AbortClassProps(TClassInfo& Info) {
  TPending& p = PendingFor(Info);
  GPending.erase(GPending.begin() + (&p - GPending.data()));
}

namespace {
// Refuses a duplicate only within this registration; a name that an ancestor uses is allowed and
// becomes a redeclaration when the table is built.
TPropInfo* AddPending(TClassInfo& Info, std::unique_ptr<TPropInfo> prop) {
  TPending& p = PendingFor(Info);
  for (const TPropInfo* q : p.Props)
    if (SameText(q->Name, prop->Name))
      throw EPropertyError(Info.Name + u" registers the property " + prop->Name + u" twice");
  // Taken before the move below empties prop. The caller gets it non-const so that it can go on
  // filling in the descriptor.
  TPropInfo* raw = prop.get();
  {
    std::lock_guard lock(Store().Lock);
    Store().Props.push_back(std::move(prop));
  }
  p.Props.push_back(raw);
  return raw;
}
}  // namespace

TPropInfo* AddOwnProp(TClassInfo& Info, const String& Name, PTypeInfo Type) {
  if (Name.empty()) throw EPropertyError(Info.Name + u" registers a property without a name");
  auto prop = std::make_unique<TPropInfo>();
  prop->Name = Name;
  prop->PropType = Type;
  prop->ClassType = &Info;
  return AddPending(Info, std::move(prop));
}

TPropInfo* InheritProp(TClassInfo& Info, const String& Name) {
  // Looks from the parent, not from Info, so the class's own earlier registration is never taken
  // for the inherited one. The parent must have finished registering by now, or the name is not
  // found.
  const TPropInfo* base = Info.Parent ? GetPropInfo(Info.Parent, Name) : nullptr;
  if (!base)
    throw EPropertyError(Info.Name + u" redeclares " + Name + u", which no ancestor has registered");
  // Works on a copy, so what the descendant changes afterwards does not alter the ancestor's
  // property.
  auto prop = std::make_unique<TPropInfo>(*base);
  prop->ClassType = &Info;
  return AddPending(Info, std::move(prop));
}

void CheckDefault(const TPropInfo* Prop) {
  if (!IsOrdinalKind(Prop->Kind()))
    throw EPropertyError(u"Property " + Prop->Name + u" is not ordinal and cannot have a default");
}

// Checks that a property may be given another type while its accessors stay as they are, which is
// why the new type must belong to the same family of values as the current one.
void CheckType(const TPropInfo* Prop, PTypeInfo Type) {
  if (!Type) throw EPropertyError(u"No type given for property " + Prop->Name);
  PTypeInfo cur = Prop->PropType;
  bool ok;
  // Ordinal types can replace one another, as InitClassesUnit does for Tag, and so can string
  // types. Currency mixes with no other float type, a class may only be narrowed to itself or a
  // descendant, and a method type needs the identical signature.
  if (IsOrdinalKind(cur->Kind))
    ok = IsOrdinalKind(Type->Kind);
  else if (cur->Kind == tkFloat)
    ok = Type->Kind == tkFloat && (cur->FloatType == ftCurr) == (Type->FloatType == ftCurr);
  else if (IsStringKind(cur->Kind))
    ok = IsStringKind(Type->Kind);
  else if (cur->Kind == tkClass)
    ok = Type->Kind == tkClass && Type->ClassType && Type->ClassType->InheritsFrom(cur->ClassType);
  else if (cur->Kind == tkMethod)
    ok = Type->Kind == tkMethod && Type->Signature == cur->Signature;
  else
    ok = Type->Kind == cur->Kind;
  if (!ok)
    throw EPropertyError(u"Property " + Prop->Name + u" of type " + cur->Name + u" cannot take the type " + Type->Name);
}

// Bind is called later, by MethodByName, to tie the method to one instance; Signature records the
// type it was registered with.
void AddOwnMethod(TClassInfo& Info, const String& Name, std::type_index Signature,
                  std::function<std::any(TObject*)> Bind) {
  TPending& p = PendingFor(Info);
  for (const TMethodInfo* m : p.Methods)
    if (SameText(m->Name, Name)) throw EPropertyError(Info.Name + u" registers the method " + Name + u" twice");
  auto m = std::make_unique<TMethodInfo>();
  m->Name = Name;
  m->ClassType = &Info;
  m->Signature = Signature;
  m->Bind = std::move(Bind);
  TMethodInfo* raw = m.get();
  {
    std::lock_guard lock(Store().Lock);
    Store().Methods.push_back(std::move(m));
  }
  p.Methods.push_back(raw);
}

}  // namespace TypInfoDetail

// ---------------------------------------------------------------------------------------------
// Reading the registry.

const TPropList& GetPropList(TClass AClass) {
  // Gives callers a valid reference to return when there is no class. A list returned for a class
  // stays valid but is a snapshot: properties registered later appear only in a newly fetched
  // list.
  static const TPropList empty;
  const TPropTable* t = PropTableOf(AClass);
  return t ? t->List : empty;
}

const TPropList& GetPropList(const TObject* Instance) {
  static const TPropList empty;
  return Instance ? GetPropList(Instance->ClassType()) : empty;
}

// Finds inherited properties as well, because the table already merges them. Null means no class
// or no such property.
const TPropInfo* GetPropInfo(TClass AClass, const String& PropName) {
  const TPropTable* t = PropTableOf(AClass);
  if (!t) return nullptr;
  auto it = t->Props.find(PropName);
  return it == t->Props.end() ? nullptr : it->second;
}

const TPropInfo* GetPropInfo(const TObject* Instance, const String& PropName) {
  return Instance ? GetPropInfo(Instance->ClassType(), PropName) : nullptr;
}

// The raising form of GetPropInfo. A null Instance ends in the same exception as an unknown name.
const TPropInfo* FindPropInfo(const TObject* Instance, const String& PropName) {
  const TPropInfo* p = GetPropInfo(Instance, PropName);
  if (!p) throw EPropertyError(u"Unknown property: '" + PropName + u"'");
  return p;
}

bool IsPublishedProp(TClass AClass, const String& PropName) { return GetPropInfo(AClass, PropName) != nullptr; }
bool IsPublishedProp(const TObject* Instance, const String& PropName) {
  return GetPropInfo(Instance, PropName) != nullptr;
}

TTypeKind PropType(const TObject* Instance, const String& PropName) {
  return FindPropInfo(Instance, PropName)->Kind();
}

// An unknown property raises EPropertyError here and does not give false.
bool PropIsType(const TObject* Instance, const String& PropName, TTypeKind Kind) {
  return PropType(Instance, PropName) == Kind;
}

const TMethodInfo* FindMethodInfo(TClass AClass, const String& MethodName) {
  const TPropTable* t = PropTableOf(AClass);
  if (!t) return nullptr;
  auto it = t->Methods.find(MethodName);
  return it == t->Methods.end() ? nullptr : it->second;
}

// Gives an empty TMethod for a null instance or an unknown name, so the caller has to test the
// result. Name takes the registered spelling, not the one passed in, and Data is a plain pointer
// that does not keep the instance alive.
TMethod MethodByName(TObject* Instance, const String& MethodName) {
  TMethod m;
  if (!Instance) return m;
  const TMethodInfo* info = FindMethodInfo(Instance->ClassType(), MethodName);
  if (!info) return m;
  m.Data = Instance;
  m.Name = info->Name;
  m.Code = info->Bind(Instance);
  return m;
}

// ---------------------------------------------------------------------------------------------
// Enumeration and set names.

String GetEnumName(PTypeInfo TypeInfo, Integer Value) {
  if (!TypeInfo || TypeInfo->Kind != tkEnumeration) return String();
  // The sign is tested first because a negative value cast to size_t would turn into a huge index.
  // Values out of range give an empty name, not an exception.
  if (Value < 0 || size_t(Value) >= TypeInfo->EnumNames.size()) return String();
  return TypeInfo->EnumNames[size_t(Value)];
}

// The ordinal is the index in EnumNames, since enumerations count from 0. -1 stands for both an
// unknown name and a type that is not an enumeration.
Integer GetEnumValue(PTypeInfo TypeInfo, const String& Name) {
  if (!TypeInfo || TypeInfo->Kind != tkEnumeration) return -1;
  String n = Trim(Name);
  for (size_t i = 0; i < TypeInfo->EnumNames.size(); ++i)
    if (SameText(TypeInfo->EnumNames[i], n)) return Integer(i);
  return -1;
}

namespace {
String ElementName(PTypeInfo Comp, Integer Value) {
  if (Comp->Kind == tkEnumeration) return GetEnumName(Comp, Value);
  return IntToStr(Value);
}

[[noreturn]] void ThrowBadElement(const String& Name) {
  throw EPropertyConvertError(u"Invalid property element: " + Name);
}

// Unlike GetEnumValue, raises on a name it does not know, so the result can be used directly as a
// bit number.
Integer ElementValue(PTypeInfo Comp, const String& Name) {
  if (Comp->Kind == tkEnumeration) {
    Integer v = GetEnumValue(Comp, Name);
    if (v < 0) ThrowBadElement(Name);
    return v;
  }
  // Sets of integer subranges list numbers.
  if (Name.empty() || Name.size() > 3) ThrowBadElement(Name);
  // With at most three characters the sum cannot exceed 999, so it cannot overflow before the
  // range check. "12" goes from 1 to 1 * 10 + 2 = 12; a sign or an inner space is refused as a
  // non-digit.
  Integer v = 0;
  for (Char c : Name) {
    if (c < u'0' || c > u'9') ThrowBadElement(Name);
    v = v * 10 + (c - u'0');
  }
  if (v < Comp->MinValue || v > Comp->MaxValue) ThrowBadElement(Name);
  return v;
}

// Returns the element type, which the callers can then use without a null check.
PTypeInfo CheckSetType(PTypeInfo TypeInfo) {
  if (!TypeInfo || TypeInfo->Kind != tkSet || !TypeInfo->CompType)
    throw EPropertyError(u"Not a set type: " + (TypeInfo ? TypeInfo->Name : String(u"nil")));
  return TypeInfo->CompType;
}
}  // namespace

// Lists the elements in ascending order: for elements a, b, c the value 5 (bits 0 and 2) gives
// "[a,c]", or "a,c" without brackets. An empty set gives "[]" or an empty string, and bits outside
// the element range are left out.
String SetToString(PTypeInfo TypeInfo, Int64 Value, bool Brackets) {
  PTypeInfo comp = CheckSetType(TypeInfo);
  String result;
  uint64_t bits = static_cast<uint64_t>(Value);
  // The bound of 64 keeps the shift below defined whatever MaxValue says.
  for (Int64 i = comp->MinValue; i <= comp->MaxValue && i < 64; ++i) {
    if (!(bits & (uint64_t(1) << i))) continue;
    if (!result.empty()) result += u',';
    result += ElementName(comp, Integer(i));
  }
  return Brackets ? u"[" + result + u"]" : result;
}

// Reverses SetToString and accepts the list with or without brackets.
Int64 StringToSet(PTypeInfo TypeInfo, const String& Value) {
  PTypeInfo comp = CheckSetType(TypeInfo);
  String s = Trim(Value);
  if (!s.empty() && s.front() == u'[') {
    // Also catches a lone "[", whose last character is the bracket itself, so the substr below has
    // at least two characters to strip.
    if (s.back() != u']') throw EPropertyConvertError(u"Invalid set value: " + Value);
    s = s.substr(1, s.size() - 2);
  }
  uint64_t bits = 0;
  size_t start = 0;
  // For "a, c" the first comma is at 1, so start becomes 2; the next piece runs to the end at 4,
  // start becomes 5 and the loop ends with bits 1 | 4 = 5.
  while (start <= s.size()) {
    size_t comma = s.find(u',', start);
    if (comma == String::npos) comma = s.size();
    String name = Trim(s.substr(start, comma - start));
    // Empty pieces are skipped, so "[]" gives 0 and a stray comma does no harm. A repeated name
    // sets the same bit again.
    if (!name.empty()) bits |= uint64_t(1) << ElementValue(comp, name);
    start = comma + 1;
  }
  return static_cast<Int64>(bits);
}

// ---------------------------------------------------------------------------------------------
// Named integer constants.

void RegisterIntegerConsts(PTypeInfo IntegerType, TIdentToInt IdentToInt, TIntToIdent IntToIdent) {
  if (!IntegerType) return;
  std::lock_guard lock(Store().Lock);
  // A second registration for the same type replaces both functions of the first.
  Store().IntConsts[IntegerType] = {std::move(IdentToInt), std::move(IntToIdent)};
}

const TIdentToInt* FindIdentToInt(PTypeInfo IntegerType) {
  std::lock_guard lock(Store().Lock);
  auto& m = Store().IntConsts;
  auto it = m.find(IntegerType);
  // Null also when the type was registered with an empty function for this direction, so a caller
  // that gets a pointer can call it.
  return it == m.end() || !it->second.first ? nullptr : &it->second.first;
}

const TIntToIdent* FindIntToIdent(PTypeInfo IntegerType) {
  std::lock_guard lock(Store().Lock);
  auto& m = Store().IntConsts;
  auto it = m.find(IntegerType);
  return it == m.end() || !it->second.second ? nullptr : &it->second.second;
}

// Value is left untouched when nothing matches, so a caller may preset a fallback.
bool IdentToInt(const String& Ident, Integer& Value, std::span<const TIdentMapEntry> Map) {
  for (const TIdentMapEntry& e : Map)
    if (e.Name && SameText(e.Name, Ident)) {
      Value = e.Value;
      return true;
    }
  return false;
}

// The first entry with the value wins: where several names share one value, the order of the map
// decides which is given back.
bool IntToIdent(Integer Value, String& Ident, std::span<const TIdentMapEntry> Map) {
  for (const TIdentMapEntry& e : Map)
    if (e.Value == Value && e.Name) {
      Ident = e.Name;
      return true;
    }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Classes by name.

namespace {
// The caller holds the lock. Registering the same class again is harmless; only a different class
// under a name already taken raises.
void RegisterOne(TClass AClass) {
  TRegistryStore& s = Store();
  String key = UpperKey(AClass->Name);
  auto it = s.Classes.find(key);
  if (it != s.Classes.end()) {
    if (it->second == AClass) return;
    throw EFilerError(u"A class named " + AClass->Name + u" already exists");
  }
  s.Classes.emplace(key, AClass);
}
}  // namespace

void RegisterClass(TClass AClass) {
  if (!AClass) return;
  std::lock_guard lock(Store().Lock);
  // Ancestors up to TPersistent come along, so a reader can create any of them by name.
  TClass stop = TPersistent::StaticClass();
  // For a descendant of TPersistent the walk ends after TPersistent itself; for other classes it
  // ends before TObject, which is never registered here.
  for (TClass c = AClass; c && c != TObject::StaticClass(); c = c->Parent) {
    RegisterOne(c);
    if (c == stop) break;
  }
}

void RegisterClasses(std::initializer_list<TClass> Classes) {
  for (TClass c : Classes) RegisterClass(c);
}

void RegisterClassAlias(TClass AClass, const String& Alias) {
  if (!AClass) return;
  // Registers the class under its own name too, together with its ancestors, before the alias is
  // added.
  RegisterClass(AClass);
  std::lock_guard lock(Store().Lock);
  auto& m = Store().Classes;
  auto [it, added] = m.emplace(UpperKey(Alias), AClass);
  if (!added && it->second != AClass) throw EFilerError(u"A class named " + Alias + u" already exists");
}

void UnRegisterClass(TClass AClass) {
  if (!AClass) return;
  std::lock_guard lock(Store().Lock);
  // Compares the class, not the key, so its aliases go as well. Ancestors that RegisterClass
  // brought along stay registered.
  std::erase_if(Store().Classes, [&](const auto& entry) { return entry.second == AClass; });
}

// Knows only registered classes and aliases, and gives null for others; FindClass raises instead.
TClass GetClass(const String& ClassName) {
  std::lock_guard lock(Store().Lock);
  auto& m = Store().Classes;
  auto it = m.find(UpperKey(ClassName));
  return it == m.end() ? nullptr : it->second;
}

TClass FindClass(const String& ClassName) {
  TClass c = GetClass(ClassName);
  if (!c) throw EClassNotFound(u"Class " + ClassName + u" not found");
  return c;
}

TObject* CreateObject(TClass AClass, TObject* Owner) {
  if (!AClass) throw EInvalidOperation(u"Cannot create an instance of a nil class");
  // A class may be registered without a factory, so finding it by name does not mean it can be
  // created.
  if (!AClass->Create) throw EInvalidOperation(u"Cannot create an instance of " + AClass->Name);
  // The factory casts the owner to what the class expects; a wrong one must not silently
  // become no owner at all.
  if (Owner) {
    // Only a non-null owner is checked: components need a TComponent, collection items a
    // TCollection, and for other classes the owner is passed on unchecked.
    if (AClass->InheritsFrom(TComponent::StaticClass()) && !dynamic_cast<TComponent*>(Owner))
      throw EInvalidOperation(u"The owner of a " + AClass->Name + u" must be a component, not a " + Owner->ClassName());
    if (AClass->InheritsFrom(TCollectionItem::StaticClass()) && !dynamic_cast<TCollection*>(Owner))
      throw EInvalidOperation(u"The owner of a " + AClass->Name + u" must be a collection, not a " + Owner->ClassName());
  }
  return AClass->Create(Owner);
}

// ---------------------------------------------------------------------------------------------
// Unit initialisation.

namespace {
// Registering again would rebuild every property list; once is enough.
std::atomic<bool> GClassesUnitReady{false};
}  // namespace

void InitClassesUnit() {
  // Tests and sets the flag in one step, so of several callers only the first does the work.
  if (GClassesUnitReady.exchange(true)) return;
  SetVariantArgHook(VariantFormatArg);
  RegisterClassProps<TComponent>([](TPropRegistrar<TComponent>& r) {
    r.Property(u"Name", &TComponent::Name, &TComponent::SetName).Stored(false);
    // The published Tag is a 32-bit Integer, as the stored forms and scripts know it.
    r.Property(u"Tag", &TComponent::Tag, &TComponent::SetTag).Type(TypeInfoOf<Integer>()).Default(0);
  });
  // Makes these classes available to GetClass and CreateObject by name; DoneClassesUnit lists the
  // same classes, so a class added here belongs there too.
  RegisterClasses({TPersistent::StaticClass(), TComponent::StaticClass(), TStrings::StaticClass(),
                   TStringList::StaticClass(), TCollection::StaticClass(), TCollectionItem::StaticClass(),
                   TOwnedCollection::StaticClass()});
  // Scripts and stored forms name the wide-string lists; every String is UTF-16 here anyway.
  RegisterClassAlias(TStrings::StaticClass(), u"TWideStrings");
  RegisterClassAlias(TStringList::StaticClass(), u"TWideStringList");
}

void DoneClassesUnit() {
  // Does nothing unless InitClassesUnit ran before, and clears the flag so that it can run again
  // later.
  if (!GClassesUnitReady.exchange(false)) return;
  SetVariantArgHook(nullptr);
  RemoveAllFixupReferences();  // pending references to other forms die with the class registry
  // This also removes the two wide-string aliases, which lead to the same classes. Type
  // descriptors and property tables are not touched, so pointers to them remain usable.
  for (TClass c : {TPersistent::StaticClass(), TComponent::StaticClass(), TStrings::StaticClass(),
                   TStringList::StaticClass(), TCollection::StaticClass(), TCollectionItem::StaticClass(),
                   TOwnedCollection::StaticClass()})
    UnRegisterClass(c);
}
