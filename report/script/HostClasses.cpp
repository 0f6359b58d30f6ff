/*
 * Makes host classes usable from scripts and keeps track of objects as they cross between the two
 * sides. A class variable collects member helpers, first from the class's published properties and
 * then from the Add calls; Find searches them and goes on through the registered ancestors. A
 * property helper resolves ParentValue to an instance, then reads or writes it through type
 * information or a registered handler. Objects travel as integer handles, so a freed one raises an
 * error when resolved. Two process-wide tables, each under its own lock, remember handles by
 * address and the handles of objects made by scripts.
 */
#include "report/script/HostClasses.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Strings.h"
#include "report/script/EventAdapters.h"
#include "report/script/TypeTools.h"

TESSOR_IMPLEMENT_CLASS(TfsClassVariable, TfsCustomVariable)
TESSOR_IMPLEMENT_CLASS(TfsPropertyHelper, TfsCustomHelper)
TESSOR_IMPLEMENT_CLASS(TfsComponentHelper, TfsCustomHelper)

TfsTypeRec PropertyTypeRec(const TPropInfo* Prop) {
  // Enumerations named Boolean or bool become fvtBool, which later makes the property helper
  // convert their ordinals. Sets share fvtEnum with enumerations because both are read and written
  // as ordinals. Kinds without a case, plain integers among them, fall to fvtInt.
  const TTypeInfo* T = Prop->PropType;
  switch (T->Kind) {
    case tkChar:
    case tkWChar: return {fvtChar, String()};
    case tkEnumeration:
      if (SameText(T->Name, u"Boolean") || SameText(T->Name, u"bool")) return {fvtBool, T->Name};
      return {fvtEnum, T->Name};
    case tkSet: return {fvtEnum, T->Name};
    case tkFloat: return {fvtFloat, String()};
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: return {fvtString, String()};
    case tkClass: return {fvtClass, T->ClassType ? T->ClassType->Name : T->Name};
    case tkVariant: return {fvtVariant, String()};
    case tkInt64: return {fvtInt64, String()};
    default: return {fvtInt, String()};
  }
}

// ---------------------------------------------------------------------------------------------
// TfsClassVariable

TfsClassVariable::TfsClassVariable(TClass AClass, const String& AAncestor)
    : TfsCustomVariable(AClass ? AClass->Name : String(), fvtClass,
                        AClass ? AClass->Name : String()),
      Ancestor(AAncestor),
      ClassRef(AClass),
      FMembers(std::make_unique<TfsItemList>()) {
  // Published properties come first in the member list. Since Find returns the first match, a
  // property added later under the same name in this class stays hidden behind the published one.
  AddRTTIProperties(AClass);
  // The hidden parameter of a type cast TClass(x).
  Add(new TfsParamItem(String(), fvtVariant, String(), true, false));
}

TfsClassVariable::~TfsClassVariable() = default;

void TfsClassVariable::AddMember(TfsCustomHelper* Member) { FMembers->Add(Member); }

void TfsClassVariable::AddRTTIProperties(TClass AClass) {
  if (!AClass) return;
  for (const TPropInfo* Prop : GetPropList(AClass)) {
    // Only what the class itself (or an ancestor not registered in the script) publishes:
    // every published property is listed, ancestors first.
    // Events are members of their own (AddEvent), found through the registered ancestors: a
    // method pointer read or written as a property means nothing to a script.
    if (Prop->Kind() == tkMethod) continue;
    const TfsTypeRec T = PropertyTypeRec(Prop);
    auto* P = new TfsPropertyHelper(Prop->Name, T.Typ, T.TypeName);
    P->IsPublished = true;
    // Inherited properties get the registered class too, so ParentValue is checked against AClass,
    // not against the ancestor that declares the property.
    P->ClassRef = AClass;
    P->IsReadOnly = !Prop->HasSetter();
    AddMember(P);
  }
}

// Builds a method helper from its declaration text and appends it. It has no handler yet: the
// caller must set OnCall or OnCallNew on the returned helper.
TfsMethodHelper* TfsClassVariable::NewMethod(const String& Syntax) {
  auto* m = new TfsMethodHelper(Syntax, FProgram);
  m->ClassRef = ClassRef;
  AddMember(m);
  return m;
}

namespace {
// Turns a constructor declaration into a function by replacing the first word and adding a result
// type. "constructor Create(AOwner: TComponent)" is cut at the first blank and gives "function
// Create(AOwner: TComponent): Constructor". A text with no blank loses its name as well, leaving
// "function: Constructor".
String ConstructorSyntax(const String& Syntax) {
  const size_t Blank = Syntax.find(u' ');
  const String Rest = Blank == String::npos ? String() : Syntax.substr(Blank);
  return u"function" + Rest + u": Constructor";
}
}  // namespace

void TfsClassVariable::AddConstructor(const String& Syntax, const TfsCallMethodNewEvent& CallEvent) {
  AddMethod(ConstructorSyntax(Syntax), CallEvent);
}

void TfsClassVariable::AddConstructor(const String& Syntax, const TfsCallMethodEvent& CallEvent) {
  AddMethod(ConstructorSyntax(Syntax), CallEvent);
}

void TfsClassVariable::AddMethod(const String& Syntax, const TfsCallMethodNewEvent& CallEvent) {
  NewMethod(Syntax)->OnCallNew = CallEvent;
}

void TfsClassVariable::AddMethod(const String& Syntax, const TfsCallMethodEvent& CallEvent) {
  NewMethod(Syntax)->OnCall = CallEvent;
}

void TfsClassVariable::AddProperty(const String& Name, const String& Typ,
                                   const TfsGetValueEvent& GetEvent,
                                   const TfsSetValueEvent& SetEvent) {
  auto* P = new TfsPropertyHelper(Name, TypeNameToVarType(Typ, FProgram), Typ);
  P->ClassRef = ClassRef;
  P->OnGetValue = GetEvent;
  P->OnSetValue = SetEvent;
  // An empty setter makes the property read-only, and SetValue then ignores writes without raising
  // an error.
  P->IsReadOnly = !SetEvent;
  AddMember(P);
}

// Same as AddProperty but for the newer handlers, which also receive the helper itself and so can
// tell which member they serve.
void TfsClassVariable::AddPropertyEx(const String& Name, const String& Typ,
                                     const TfsGetValueNewEvent& GetEvent,
                                     const TfsSetValueNewEvent& SetEvent) {
  auto* P = new TfsPropertyHelper(Name, TypeNameToVarType(Typ, FProgram), Typ);
  P->ClassRef = ClassRef;
  P->OnGetValueNew = GetEvent;
  P->OnSetValueNew = SetEvent;
  P->IsReadOnly = !SetEvent;
  AddMember(P);
}

namespace {
// Writes an index property as a function declaration with generated parameter names. Name "Cells",
// Params "Integer,String" and Typ "Variant" give "function Cells(p0: Integer; p1: String):
// Variant".
String IndexSyntax(const String& Name, const String& Params, const String& Typ) {
  TStringList List;
  List.SetCommaText(Params);
  String S = u"function " + Name + u"(";
  for (Integer i = 0; i < List.Count(); ++i) {
    if (i > 0) S += u"; ";
    S += u"p" + IntToStr(i) + u": " + List.Strings(i);
  }
  return S + u"): " + Typ;
}
}  // namespace

void TfsClassVariable::AddIndexProperty(const String& Name, const String& Params,
                                        const String& Typ, const TfsCallMethodNewEvent& CallEvent,
                                        bool AReadOnly) {
  TfsMethodHelper* m = NewMethod(IndexSyntax(Name, Params, Typ));
  m->OnCallNew = CallEvent;
  m->IsReadOnly = AReadOnly;
  // Marks the helper as an index property, since its declaration alone reads like an ordinary
  // function.
  m->IndexMethod = true;
}

void TfsClassVariable::AddIndexProperty(const String& Name, const String& Params,
                                        const String& Typ, const TfsCallMethodEvent& CallEvent,
                                        bool AReadOnly) {
  TfsMethodHelper* m = NewMethod(IndexSyntax(Name, Params, Typ));
  m->OnCall = CallEvent;
  m->IsReadOnly = AReadOnly;
  m->IndexMethod = true;
}

void TfsClassVariable::AddDefaultProperty(const String& Name, const String& Params,
                                          const String& Typ,
                                          const TfsCallMethodNewEvent& CallEvent, bool AReadOnly) {
  AddIndexProperty(Name, Params, Typ, CallEvent, AReadOnly);
  // AddIndexProperty has just appended its helper, so the last member is the new one. Nothing may
  // be added between the two lines.
  DefProperty = GetMembers(MembersCount() - 1);
}

void TfsClassVariable::AddDefaultProperty(const String& Name, const String& Params,
                                          const String& Typ, const TfsCallMethodEvent& CallEvent,
                                          bool AReadOnly) {
  AddIndexProperty(Name, Params, Typ, CallEvent, AReadOnly);
  DefProperty = GetMembers(MembersCount() - 1);
}

void TfsClassVariable::AddEvent(const String& Name,
                                TfsCustomEvent* (*AEvent)(TObject*, TfsProcVariable*)) {
  auto* E = new TfsEventHelper(Name, AEvent);
  E->FClassRef = ClassRef;
  for (Integer i = 0; i < MembersCount(); ++i) {
    auto* P = dynamic_cast<TfsPropertyHelper*>(GetMembers(i));
    // Only this class's own members are compared, so an event never replaces a published property
    // held by a registered ancestor.
    if (P && P->IsPublished && AnsiSameText(P->Name, Name)) {
      // The published method pointer itself means nothing to a script: the event replaces it.
      FMembers->Remove(P);
      delete P;
      // The event takes the index of the property it replaces, so the order that Find relies on is
      // unchanged. The loop must end here, because P is gone.
      FMembers->Insert(i, E);
      return;
    }
  }
  AddMember(E);
}

void TfsClassVariable::AddMemberComponent(TComponent* Component) {
  // A null component is skipped here because the helper's constructor reads its name and class at
  // once.
  if (Component) AddMember(new TfsComponentHelper(Component));
}

TfsCustomHelper* TfsClassVariable::GetMembers(Integer Index) const {
  return static_cast<TfsCustomHelper*>(FMembers->Child(Index));
}

// Own members are searched before those of ancestors, so a descendant's member hides an inherited
// one of the same name; the comparison ignores case. The result is nullptr when the chain ends,
// when an ancestor is not registered, or after 256 classes if the names form a cycle.
TfsCustomHelper* TfsClassVariable::Find(const String& Name) const {
  const TfsClassVariable* C = this;
  // A chain of ancestors registered in the script; guard against a cycle of names.
  for (Integer Depth = 0; C && Depth < 256; ++Depth) {
    for (Integer i = 0; i < C->MembersCount(); ++i) {
      TfsCustomHelper* m = C->GetMembers(i);
      if (AnsiSameText(m->Name, Name)) return m;
    }
    if (C->Ancestor.empty() || !C->FProgram) return nullptr;
    C = C->FProgram->FindClass(C->Ancestor);
  }
  return nullptr;
}

Variant TfsClassVariable::GetValue() {
  // Parameter 0 is the hidden one added by the constructor; members live apart in FMembers and do
  // not shift it. In TClass(x) it holds x.
  TfsParamItem* Cast = GetParam(0);
  Variant Result = Cast->Value;
  // The argument is cleared once taken. Otherwise a later use of the bare class name would return
  // the object of an earlier cast instead of 0.
  Cast->Value = Null();
  // The class name alone is no instance: constructors are factories (HostClasses.h).
  if (VarIsNull(Result)) return Variant(0);
  return Result;
}

// ---------------------------------------------------------------------------------------------
// TfsPropertyHelper

Variant TfsPropertyHelper::GetValue() {
  Variant Result = Null();
  // ParentValue must already hold the handle of the owning object. With a ClassRef, the resolved
  // instance is also checked against that class.
  TObject* Inst = VarToObject(ParentValue, ClassRef);
  if (IsPublished) {
    // No object: Null, as for a member of no value (writing one is an error).
    const TPropInfo* Prop = Inst ? GetPropInfo(Inst, Name) : nullptr;
    if (Prop) {
      switch (Prop->Kind()) {
        case tkInteger:
        case tkEnumeration:
        case tkSet:
          // Enumerations and sets reach the script as plain integers; those typed fvtBool are
          // converted at the end.
          Result = Variant(Integer(GetOrdProp(Inst, Prop)));
          break;
        case tkClass:
          Result = VarFromObject(GetObjectProp(Inst, Prop));
          break;
        case tkInt64:
          Result = Variant(static_cast<long long>(GetInt64Prop(Inst, Prop)));
          break;
        case tkChar:
        case tkWChar:
          Result = Variant(String(1, Char(GetOrdProp(Inst, Prop))));
          break;
        case tkFloat:
          Result = Variant(double(GetFloatProp(Inst, Prop)));
          break;
        case tkString:
        case tkLString:
        case tkWString:
        case tkUString:
          Result = Variant(GetStrProp(Inst, Prop));
          break;
        case tkVariant:
          Result = GetVariantProp(Inst, Prop);
          break;
        default:
          break;
      }
    }
  } else if (!Inst && ClassRef) {
    // No object: the registered reader is never handed one; the read gives Null.
  } else if (OnGetValue) {
    // The older handler wins if both are set. Inst can be null here only when there is no
    // ClassRef, as for a property that is not tied to a class. The name is passed in upper case.
    Result = OnGetValue(Inst, ClassRef, UppercaseName);
  } else if (OnGetValueNew) {
    Result = OnGetValueNew(Inst, ClassRef, UppercaseName, this);
  }
  // Gives Boolean properties a real Boolean value: an ordinal 1 becomes True and 0 becomes False.
  // Null and empty results pass unchanged, so a read without an object still gives Null.
  if (Typ == fvtBool && !VarIsNull(Result) && !VarIsEmpty(Result) &&
      Result.VType() != varBoolean)
    Result = Variant(!(Result == Variant(0)));
  return Result;
}

void TfsPropertyHelper::SetValue(const Variant& AValue) {
  // This test precedes the object check, so writing a read-only property is ignored even when the
  // object is nil.
  if (IsReadOnly) return;
  TObject* Inst = VarToObject(ParentValue, ClassRef);
  // Unlike a read, which gives Null, a write without an object is an error. Only handlers
  // registered without a ClassRef may be called with a null instance.
  if (!Inst && (IsPublished || ClassRef)) throw EfsScriptError(u"Object reference is nil when writing " + Name);
  if (IsPublished) {
    const TPropInfo* Prop = GetPropInfo(Inst, Name);
    // The lookup uses the instance's own class at run time; if it publishes no such property, the
    // write is dropped.
    if (!Prop) return;
    switch (Prop->Kind()) {
      case tkInteger:
      case tkEnumeration:
      case tkSet:
        if (Typ == fvtBool) SetOrdProp(Inst, Prop, AValue == Variant(true) ? 1 : 0);
        else SetOrdProp(Inst, Prop, AValue.AsInteger());
        break;
      case tkInt64:
        SetInt64Prop(Inst, Prop, AValue.AsInt64());
        break;
      case tkClass:
        // The handle is checked: a dead or foreign reference raises instead of being stored.
        SetObjectProp(Inst, Prop, VarToObject(AValue, GetObjectPropClass(Prop)));
        break;
      case tkChar:
      case tkWChar: {
        const String S = VarToStr(AValue);
        if (S.empty()) throw EfsScriptError(u"An empty text cannot be a character");
        // Only the first character is stored, so writing "Yes" stores "Y". The check above keeps
        // S[0] from being taken from an empty text.
        SetOrdProp(Inst, Prop, Int64(S[0]));
        break;
      }
      case tkFloat:
        SetFloatProp(Inst, Prop, AValue.AsDouble());
        break;
      case tkString:
      case tkLString:
      case tkWString:
      case tkUString:
        SetStrProp(Inst, Prop, AValue.AsString());
        break;
      case tkVariant:
        SetVariantProp(Inst, Prop, AValue);
        break;
      default:
        break;
    }
  } else if (OnSetValue) {
    // Handlers are chosen in the same order as in GetValue, the older one first.
    OnSetValue(Inst, ClassRef, UppercaseName, AValue);
  } else if (OnSetValueNew) {
    OnSetValueNew(Inst, ClassRef, UppercaseName, AValue, this);
  }
}

// ---------------------------------------------------------------------------------------------
// TfsComponentHelper

TfsComponentHelper::TfsComponentHelper(TComponent* Component)
    : TfsCustomHelper(Component->Name(), fvtClass, Component->ClassName()),
      FComponent(Component) {
  // Kept as a handle: a component freed later makes reading it a script error.
  Value = VarFromObject(Component);
}

Variant TfsComponentHelper::GetValue() {
  VarToObject(Value);  // raises for a freed component
  return Value;
}

// ---------------------------------------------------------------------------------------------
// Objects scripts made and stored

namespace {

// Pointer -> handle of every object a script handed to a list. Handles are never reused, so a
// remembered handle either still names the object at that address or raises.
std::mutex GStoredLock;
// The map is allocated once and never destroyed, so it stays usable while other static objects are
// torn down at exit. Hold GStoredLock for as long as the reference is used.
std::unordered_map<const void*, Integer>& StoredHandles() {
  static auto* Map = new std::unordered_map<const void*, Integer>;
  return *Map;
}

// Handles of the objects scripts constructed (handles are never reused).
std::mutex GCreatedLock;
// Lives as long as the process, like StoredHandles; the callers hold GCreatedLock while using it.
std::unordered_set<Integer>& CreatedHandles() {
  static auto* Set = new std::unordered_set<Integer>;
  return *Set;
}

Integer HandleOf(const TObject* O) { return VarFromObject(const_cast<TObject*>(O)).AsInteger(); }

}  // namespace

void RememberScriptObject(const TObject* O, const Variant& Handle) {
  if (!O) return;
  std::lock_guard<std::mutex> Guard(GStoredLock);
  // Overwrites an older entry. When an object is freed and a new one is stored at the same
  // address, the address must lead to the new handle, or later lookups would raise for the dead
  // one.
  StoredHandles()[O] = Handle.AsInteger();
}

// Tests and removes in one step under the lock, so of two callers asking about the same object
// only one gets true.
bool ForgetScriptCreated(const TObject* O) {
  const Integer H = HandleOf(O);
  std::lock_guard<std::mutex> Guard(GCreatedLock);
  return CreatedHandles().erase(H) > 0;
}

void MarkScriptCreated(const Variant& Handle) {
  // Null, texts and the zero handle name no object and are not recorded.
  if (!VarIsOrdinal(Handle) || Handle.AsInt64() == 0) return;
  std::lock_guard<std::mutex> Guard(GCreatedLock);
  // The sweep runs only at multiples of 1024 above 4096, so first at 5120 handles. If all of them
  // are live, the next one waits until the set reaches 6144, which keeps the cost of resolving the
  // whole set away from most calls.
  auto& Set = CreatedHandles();
  // Objects freed by their owners leave their handles behind: drop the dead ones now and then.
  if (Set.size() > 4096 && (Set.size() & 1023) == 0) {
    for (auto It = Set.begin(); It != Set.end();) {
      bool Live = true;
      try {
        // Called only for its exception: a handle that no longer resolves marks its entry as dead.
        VarToObject(Variant(*It));
      } catch (const Exception&) {
        Live = false;
      }
      // erase returns the following iterator, so the loop goes on without touching the removed
      // entry.
      It = Live ? std::next(It) : Set.erase(It);
    }
  }
  Set.insert(Handle.AsInteger());
}

bool IsScriptCreated(const TObject* Obj) {
  if (!Obj) return false;
  // The handle is obtained before locking, so the lock covers only the set lookup.
  const Integer H = HandleOf(Obj);
  std::lock_guard<std::mutex> Guard(GCreatedLock);
  return CreatedHandles().count(H) > 0;
}

// The way back from a raw pointer kept by a list to a script value; a null pointer gives 0. It
// pairs with RememberScriptObject, which records the handle when the object is stored.
Variant ScriptObjectOfPointer(const void* Ptr) {
  if (!Ptr) return Variant(0);
  Integer Handle = 0;
  {
    // The inner block releases the lock before the handle is resolved below, which may raise.
    std::lock_guard<std::mutex> Guard(GStoredLock);
    auto It = StoredHandles().find(Ptr);
    if (It != StoredHandles().end()) Handle = It->second;
  }
  // A pointer with no remembered handle is taken as a TObject directly, so it must point to a live
  // object. Because the cast from void adjusts nothing, it must be the TObject address itself.
  if (!Handle) return VarFromObject(static_cast<TObject*>(const_cast<void*>(Ptr)));
  // Raises for a freed object; a live one still sits at Ptr.
  VarToObject(Variant(Handle));
  return Variant(Handle);
}

// Fetches an object argument of a script call, checked against Class, and remembers its handle by
// address. If the host then stores the bare pointer, ScriptObjectOfPointer can return the same
// handle. A nil argument gives nullptr and is not remembered.
TObject* ScriptObjectParam(TfsMethodHelper* Caller, Integer Index, TClass Class) {
  const Variant V = Caller->GetVParam(Index);
  TObject* O = VarToObject(V, Class);
  RememberScriptObject(O, V);
  return O;
}
