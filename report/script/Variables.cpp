/*
 * Implements the items a running script reads, writes and calls: variables, procedures, host
 * methods, and array and string elements. They share GetValue and SetValue, so the caller need not
 * know which kind it holds. The helpers take their arguments from their parameter items and their
 * target from ParentRef and ParentValue, so these must be set before either call. Values that a
 * script can make grow are charged to its memory account. The list of binding module factories is
 * kept at the end.
 */
#include "report/script/Variables.h"

#include <algorithm>

#include "platform/classes/VariantMemory.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "report/script/HostClasses.h"
#include "report/script/Statements.h"
#include "report/script/SystemFunctions.h"
#include "report/script/TypeTools.h"

TESSOR_IMPLEMENT_CLASS(TfsVariable, TfsCustomVariable)
TESSOR_IMPLEMENT_CLASS(TfsTypeVariable, TfsCustomVariable)
TESSOR_IMPLEMENT_CLASS(TfsStringVariable, TfsVariable)
TESSOR_IMPLEMENT_CLASS(TfsProcVariable, TfsCustomVariable)
TESSOR_IMPLEMENT_CLASS(TfsCustomExpression, TfsCustomVariable)
TESSOR_IMPLEMENT_CLASS(TfsCustomHelper, TfsCustomVariable)
TESSOR_IMPLEMENT_CLASS(TfsMethodHelper, TfsCustomHelper)
TESSOR_IMPLEMENT_CLASS(TfsArrayHelper, TfsCustomHelper)
TESSOR_IMPLEMENT_CLASS(TfsStringHelper, TfsCustomHelper)
TESSOR_IMPLEMENT_CLASS(TfsRTTIModule, TObject)

// ---------------------------------------------------------------------------------------------
// TfsVariable

void TfsVariable::SetValue(const Variant& AValue) {
  // A write to a read-only variable is dropped without an error.
  if (IsReadOnly) return;
  const TVarType To = StoredType();
  // varEmpty as the stored type means that the variable takes values as they come. Otherwise the
  // value is converted, so a variable storing varInteger keeps 12 when given the text "12".
  if (To == varEmpty || AValue.VType() == To) Value = AValue;
  else Value = VarAsType(AValue, To);
}

Variant TfsVariable::GetValue() {
  if (OnGetVarValue) {
    // The hook is asked first and gets the stored value. A Null answer means that it has none, so
    // a hook cannot make the variable read as Null.
    Variant v = OnGetVarValue(Name, Typ, Value);
    if (!VarIsNull(v)) return v;
  }
  return Value;
}

// ---------------------------------------------------------------------------------------------
// TfsStringVariable

TfsStringVariable::TfsStringVariable(const String& AName, TfsVarType ATyp,
                                     const String& ATypeName)
    : TfsVariable(AName, ATyp, ATypeName) {
  // Starts as an empty text, not an empty Variant, so the stored kind is varUString from the
  // beginning.
  Value = String();
}

void TfsStringVariable::SetValue(const Variant& AValue) {
  if (AValue.VType() == varUString) Value = AValue;
  else Value = VarToStr(AValue);
}

Variant TfsStringVariable::GetValue() {
  // Value can also be assigned directly, bypassing SetValue, so the text kind is restored before
  // reading.
  if (Value.VType() != varUString) Value = VarToStr(Value);
  return TfsVariable::GetValue();
}

String& TfsStringVariable::FStr() {
  if (Value.VType() != varUString) Value = VarToStr(Value);
  // Charged before VarUniqueStr, which copies the text if other values share it. The reference
  // returned points into Value and is good only until Value is next assigned.
  ChargeScriptMemory(VarSharedBytes(Value));
  return *VarUniqueStr(Value);
}

// ---------------------------------------------------------------------------------------------
// TfsProcVariable

TfsProcVariable::TfsProcVariable(const String& AName, TfsVarType ATyp, const String& ATypeName,
                                 TfsScript* AParent, bool AIsFunc)
    : TfsCustomVariable(AName, ATyp, ATypeName), IsFunc(AIsFunc) {
  IsReadOnly = true;
  Prog = std::make_unique<TfsScript>(nullptr);
  // The procedure has a program of its own for its locals, linked to the enclosing one through
  // Parent. Call follows the same link upwards to find the main program.
  Prog->Parent = AParent;
  Prog->UseClassLateBinding = AParent ? AParent->UseClassLateBinding : false;
  // A function's result is an ordinary variable named Result in its own program. Text results use
  // the string class, and RefItem lets Call reset and read the variable without a look-up.
  if (IsFunc) {
    auto* Result = ATyp == fvtString || ATyp == fvtChar
                       ? new TfsStringVariable(u"Result", ATyp, ATypeName)
                       : new TfsVariable(u"Result", ATyp, ATypeName);
    Prog->Add(u"Result", Result);
    RefItem = Result;
  }
}

TfsProcVariable::~TfsProcVariable() {
  // The parameters are children of the procedure and items of its program: the program must
  // not free them.
  for (TObject* P : FItems) Prog->Remove(P);
  // Freed only after the parameters have been taken out of it. They remain in FItems, which the
  // loop above does not change.
  Prog.reset();
}

const std::vector<TfsCustomVariable*>& TfsProcVariable::RebuildLocals() {
  {
    FLocals.clear();
    for (Integer i = 0; i < Prog->Count(); ++i) {
      TfsCustomVariable* v = Prog->GetItem(i);
      if (v && (v->InheritsFrom(TfsVariable::StaticClass()) ||
                v->InheritsFrom(TfsParamItem::StaticClass())))
        FLocals.push_back(v);
    }
    // Stored together with the list, so it is known which state of the program's items the list
    // reflects.
    FLocalsGeneration = Prog->ItemsGeneration();
  }
  return FLocals;
}

Variant TfsProcVariable::Call(TfsScript* Root) {
  TfsScript* P = Prog.get();
  // Stays outside the try block: if entering fails, nothing has been changed yet and Leave must
  // not run.
  TfsScript::EnterCallOn(Root);
  // In a recursive call the flag is already set. Restoring the old value, not false, keeps the
  // outer call marked as executing when the inner one returns.
  const bool WasExecuting = Executing;
  Executing = true;
  TfsScript* Main = P;
  while (Main && !Main->MainProg) Main = Main->Parent;
  // With no main program up the chain, the procedure's own program takes that role, so Main is
  // never null below.
  if (!Main) Main = P;
  TfsScript* SavedRunning = Main->ProgRunning();
  Main->SetProgRunning(P);
  // Left on return and on an exception alike. Not a scope guard: that one counts the
  // exceptions in flight each way, a thread-local look-up that tells on every script call.
  auto Leave = [&]() noexcept {
    P->ClearJumpFlags();
    P->SetIsRunning(false);
    Main->SetProgRunning(SavedRunning);
    Executing = WasExecuting;
    TfsScript::LeaveCallOn(Root);
  };
  try {
    if (IsFunc) {
      // The empty value converted to the result's type, worked out once.
      if (!FResultInitDone) {
        RefItem->SetValue(Unassigned());
        FResultInit = RefItem->Value;
        // True only for the exact base class, whose GetValue adds nothing but the hook. A string
        // result has its own GetValue and must go through it.
        FResultPlain = RefItem->ClassType() == TfsVariable::StaticClass();
        FResultInitDone = true;
      } else if (RefItem->IsReadOnly || RefItem->OnGetVarValue) {
        RefItem->SetValue(Unassigned());
      } else {
        // Each call starts from a fresh result, so a function that never assigns Result does not
        // return the value of the call before. Read-only and hooked results take the slower
        // SetValue route above.
        RefItem->Value = FResultInit;
      }
    }
    // Flags left set would make the new run stop or skip statements, so they are cleared before
    // the body as well as in Leave.
    P->ClearJumpFlags();
    P->SetIsRunning(true);
    // EnterCallOn has just checked the stack.
    P->Statement()->ExecuteItems();
    // The result is copied out before Leave, so a later call that resets Result cannot alter it.
    Variant R = !IsFunc                                   ? Null()
                : FResultPlain && !RefItem->OnGetVarValue ? RefItem->Value
                                                          : RefItem->GetValue();
    Leave();
    return R;
  } catch (...) {
    Leave();
    throw;
  }
}

// ---------------------------------------------------------------------------------------------
// TfsMethodHelper

TfsMethodHelper::TfsMethodHelper(const String& ASyntax, TfsScript* Script)
    : TfsCustomHelper(String(), fvtInt, String()), Syntax(ASyntax) {
  std::unique_ptr<TfsCustomVariable> Parsed(ParseMethodSignature(ASyntax, Script));
  Name = Parsed->Name;
  UppercaseName = AnsiUpperCase(Name);
  Typ = Parsed->Typ;
  TypeName = Parsed->TypeName;
  IsMacro = Parsed->IsMacro;
  // Moves the parameters over one by one. Remove shortens the list, so child 0 is the next one
  // each time, and it must come before Add so that the temporary item no longer owns the
  // parameter.
  while (Parsed->Count() > 0) {
    TObject* P = Parsed->Child(0);
    Parsed->Remove(P);
    Add(P);
  }
  IsReadOnly = true;
  // One slot per parameter, reused by every OnCall read: three parameters give bounds 0..2.
  // Without parameters no array is made.
  if (Count() > 0) FVarArray = VarArrayCreate({0, Count() - 1}, varVariant);
}

TObject* TfsMethodHelper::Instance(TClass& ClassType) const {
  ClassType = ClassRef;
  if (Typ == fvtConstructor) {
    // A factory: the class to build is the class item (or typed link) before the constructor.
    if (auto* Cls = dynamic_cast<TfsClassVariable*>(ParentRef)) ClassType = Cls->ClassRef;
    else if (TObject* Obj = VarToObject(ParentValue, ClassRef)) ClassType = Obj->ClassType();
    return nullptr;
  }
  // A method of a host class on no object (a variable never assigned) is the nil error too.
  if ((VarIsNull(ParentValue) || VarIsEmpty(ParentValue)) && !ClassRef) return nullptr;
  TObject* Obj = VarToObject(ParentValue, ClassRef);
  if (!Obj && ClassRef)
    throw EfsScriptError(u"Object reference is nil when calling " + Name);
  return Obj;
}

Variant TfsMethodHelper::GetValue() {
  TClass Cls;
  TObject* Inst = Instance(Cls);
  // Indexed properties share one handler for both directions, told apart by the suffix: ".GET"
  // here and ".SET" in SetValue.
  const String MethodName = IndexMethod ? UppercaseName + u".GET" : UppercaseName;
  if (OnCall) {
    for (Integer i = 0; i < Count(); ++i) {
      const Integer Index[] = {i};
      FVarArray.PutElement(Index, GetParam(i)->Value);
    }
    Variant Result = OnCall(Inst, Cls, MethodName, FVarArray);
    ChargeScriptValue(Result);
    if (Typ == fvtConstructor) MarkScriptCreated(Result);
    for (Integer i = 0; i < Count(); ++i) {
      // Only var parameters are copied back. The array test covers a handler that has left
      // something other than an array in FVarArray.
      if (!GetParam(i)->IsVarParam || !VarIsArray(FVarArray)) continue;
      const Integer Index[] = {i};
      GetParam(i)->Value = FVarArray.GetElement(Index);
    }
    return Result;
  }
  if (OnCallNew) {
    // This style gets the helper itself and reaches the arguments through GetVParam and SetVParam.
    // Changes land directly in the parameter items, so no copying back is needed.
    Variant Result = OnCallNew(Inst, Cls, MethodName, this);
    ChargeScriptValue(Result);
    if (Typ == fvtConstructor) MarkScriptCreated(Result);
    return Result;
  }
  return Variant(0);
}

void TfsMethodHelper::SetValue(const Variant& AValue) {
  if (!IndexMethod) return;
  TClass Cls;
  TObject* Inst = Instance(Cls);
  const String MethodName = UppercaseName + u".SET";
  if (OnCall) {
    // One slot more than there are indexes: with a single index, element 0 holds the index and
    // element 1 the new value.
    Variant Args = VarArrayCreate({0, Count()}, varVariant);
    for (Integer i = 0; i < Count(); ++i) {
      const Integer Index[] = {i};
      Args.PutElement(Index, GetParam(i)->Value);
    }
    const Integer Last[] = {Count()};
    Args.PutElement(Last, AValue);
    OnCall(Inst, Cls, MethodName, Args);
  } else if (OnCallNew) {
    FSetValue = AValue;
    // Clears the value on return and on an exception alike, so it is not kept alive or seen by a
    // later call.
    TScopeExit clear([this] { FSetValue = Null(); });
    OnCallNew(Inst, Cls, MethodName, this);
  }
}

Variant TfsMethodHelper::GetVParam(Integer Index) {
  // The number just past the last parameter stands for the value being assigned. With two indexes,
  // 0 and 1 are the indexes and 2 is the value.
  if (Index == Count()) return FSetValue;
  if (Index < 0 || Index > Count()) throw EfsScriptError(u"Parameter index out of bounds");
  return GetParam(Index)->Value;
}

void TfsMethodHelper::SetVParam(Integer Index, const Variant& AValue) {
  // Stricter than GetVParam: Count() is refused here, so a handler cannot replace the value being
  // assigned.
  if (Index < 0 || Index >= Count()) throw EfsScriptError(u"Parameter index out of bounds");
  ChargeScriptValue(AValue);
  GetParam(Index)->Value = AValue;
}

// ---------------------------------------------------------------------------------------------
// TfsArrayHelper

TfsArrayHelper::TfsArrayHelper(const String& AName, Integer DimCount, TfsVarType ATyp,
                               const String& ATypeName)
    : TfsCustomHelper(AName, ATyp, ATypeName) {
  // -1 means that the number of dimensions is not known: the first index is required and two more
  // are optional.
  if (DimCount == -1) {
    Add(new TfsParamItem(u"", fvtVariant, u"", false, false));
    Add(new TfsParamItem(u"", fvtVariant, u"", true, false));
    Add(new TfsParamItem(u"", fvtVariant, u"", true, false));
  } else {
    for (Integer i = 0; i < DimCount; ++i) Add(new TfsParamItem(u"", fvtVariant, u"", false, false));
  }
}

Integer TfsArrayHelper::Indexes(Integer* Out) const {
  Integer n = 0;
  // Out needs room for three numbers. The first Null or empty index ends the list, so 4, Null, 7
  // counts as one index.
  for (Integer i = 0; i < Count() && i < 3; ++i) {
    const Variant& V = GetParam(i)->Value;
    if (VarIsNull(V) || VarIsEmpty(V)) break;
    Out[n++] = V.AsInteger();
  }
  return n;
}

Variant TfsArrayHelper::Get(const Variant& Arr, const Integer* Idx, Integer Count) {
  // No usable index reads as Null, even when the value is no array, because this test comes first.
  if (Count < 1 || Count > 3) return Null();
  if ((Arr.VType() & varArray) == 0) throw EfsScriptError(SArrayRequired);
  return Arr.GetElement(std::span<const Integer>(Idx, size_t(Count)));
}

void TfsArrayHelper::Put(Variant& Arr, const Integer* Idx, Integer Count, const Variant& AValue) {
  if (Count < 1 || Count > 3) return;
  if ((Arr.VType() & varArray) == 0) throw EfsScriptError(SArrayRequired);
  // An array other values share is copied before it changes.
  ChargeScriptMemory(VarSharedBytes(Arr));
  Arr.PutElement(std::span<const Integer>(Idx, size_t(Count)), AValue);
}

Variant TfsArrayHelper::GetValue() {
  Integer Idx[3];
  const Integer n = Indexes(Idx);
  return Get(ParentValue, Idx, n);
}

void TfsArrayHelper::SetValue(const Variant& AValue) {
  Integer Idx[3];
  const Integer n = Indexes(Idx);
  if (!ParentRef) return;
  if (ParentRef->InheritsFrom(TfsVariable::StaticClass()) ||
      ParentRef->InheritsFrom(TfsParamItem::StaticClass())) {
    // In place on the variable's stored array.
    Put(ParentRef->Value, Idx, n, AValue);
  } else {
    // The owner is not a plain variable, so its array is changed in a copy and written back whole
    // through its SetValue.
    Variant Arr = ParentValue;
    Put(Arr, Idx, n, AValue);
    ParentRef->SetValue(Arr);
  }
}

// ---------------------------------------------------------------------------------------------
// TfsStringHelper

Integer ScriptStringIndex(const String& S, const Variant& Index) {
  const Integer i = Index.AsInteger();
  // Positions count from 1: a text of three characters takes 1 to 3, while 0 and 4 raise. An empty
  // text has no valid position.
  if (i < 1 || i > Integer(S.size()))
    throw EfsScriptError(Format(u"String index %d out of range 1..%d", {i, Integer(S.size())}));
  return i;
}

Char ScriptStringChar(const String& S, const Variant& Index) {
  return S[size_t(ScriptStringIndex(S, Index) - 1)];
}

TfsStringHelper::TfsStringHelper() : TfsCustomHelper(u"__StringHelper", fvtChar, u"") {
  Add(new TfsParamItem(u"", fvtInt, u"", false, false));
}

Variant TfsStringHelper::GetValue() {
  const String S = VarToStr(ParentValue);
  return Variant(String(1, ScriptStringChar(S, GetParam(0)->Value)));
}

void TfsStringHelper::SetValue(const Variant& AValue) {
  // Works on a copy and assigns the whole text back, so the owner's SetValue applies its own
  // rules.
  String S = VarToStr(ParentValue);
  const Integer i = ScriptStringIndex(S, GetParam(0)->Value);
  const String C = VarToStr(AValue);
  if (C.empty()) throw EfsScriptError(u"An empty text cannot be a character");
  // Only the first character of the new value is used: assigning "xyz" stores "x".
  S[size_t(i - 1)] = C[0];
  if (ParentRef) ParentRef->SetValue(S);
}

// ---------------------------------------------------------------------------------------------
// Binding modules

std::vector<TfsRTTIModuleFactory>& RTTIModuleClassList() {
  // The system functions come first; the host libraries' modules follow as their units enter
  // them at start-up.
  static std::vector<TfsRTTIModuleFactory> List{CreateSysFunctionsModule};
  // Built on first use, so units can enter their modules at start-up in any order and still find
  // the system functions at the front.
  return List;
}

void RegisterRTTIModuleBefore(TfsRTTIModuleFactory Factory, TfsRTTIModuleFactory Before) {
  auto& L = RTTIModuleClassList();
  // A factory already listed keeps its place, even if that is after Before.
  if (std::find(L.begin(), L.end(), Factory) != L.end()) return;
  // If Before is not listed, find gives the end and the factory is appended.
  L.insert(std::find(L.begin(), L.end(), Before), Factory);
}

void RegisterRTTIModule(TfsRTTIModuleFactory Factory) {
  auto& L = RTTIModuleClassList();
  if (std::find(L.begin(), L.end(), Factory) == L.end()) L.push_back(Factory);
}

void UnregisterRTTIModule(TfsRTTIModuleFactory Factory) {
  auto& L = RTTIModuleClassList();
  // Removing a factory that is not listed changes nothing, and the others keep their order.
  L.erase(std::remove(L.begin(), L.end(), Factory), L.end());
}
