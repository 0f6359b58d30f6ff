// Script items that hold values or run code: typed variables, named types, string variables,
// script procedures, host functions (TfsMethodHelper), the array and string element helpers,
// and the list of binding modules through which host libraries register themselves in every
// script.
//
// Classes: TfsVariable, TfsTypeVariable, TfsStringVariable, TfsProcVariable,
// TfsCustomExpression, TfsCustomHelper, TfsMethodHelper, TfsArrayHelper, TfsStringHelper,
// TfsRTTIModule.
#pragma once

#include <memory>
#include <vector>

#include "report/script/ScriptProgram.h"

// A variable or constant with typed assignment and the host's read hook.
class TfsVariable : public TfsCustomVariable {
  TESSOR_CLASS(TfsVariable, TfsCustomVariable)
 public:
  using TfsCustomVariable::TfsCustomVariable;
  // Converts to the type code (Int, Bool, Float, String, Int64); read-only ignores it.
  void SetValue(const Variant& AValue) override;
  Variant GetValue() override;
  // The variant type SetValue converts to; varEmpty when it stores any value as it is.
  TVarType StoredType() const {
    switch (Typ) {
      case fvtInt: return varInteger;
      case fvtBool: return varBoolean;
      case fvtFloat: return varDouble;
      case fvtString: return varUString;
      case fvtInt64: return varInt64;
      default: return varEmpty;
    }
  }
};

// A named type (AddType).
class TfsTypeVariable : public TfsCustomVariable {
  TESSOR_CLASS(TfsTypeVariable, TfsCustomVariable)
 public:
  using TfsCustomVariable::TfsCustomVariable;
};

// A String or Char variable. Its value is always kept as text (Value holds a Unicode text),
// so single characters and appends change it in place.
class TfsStringVariable : public TfsVariable {
  TESSOR_CLASS(TfsStringVariable, TfsVariable)
 public:
  TfsStringVariable(const String& AName, TfsVarType ATyp, const String& ATypeName);
  // Stores the value's text (Null gives ''); does not test IsReadOnly.
  void SetValue(const Variant& AValue) override;
  Variant GetValue() override;
  // The stored text, for changing in place.
  String& FStr();
};

// A script procedure or function. Its locals, parameters and body live in its own program
// (Prog), whose Parent is the declaring script.
class TfsProcVariable : public TfsCustomVariable {
  TESSOR_CLASS(TfsProcVariable, TfsCustomVariable)
 public:
  TfsProcVariable(const String& AName, TfsVarType ATyp, const String& ATypeName,
                  TfsScript* AParent, bool AIsFunc);
  ~TfsProcVariable() override;

  // Runs the body with the arguments already stored in the parameters: the function's result,
  // Null for a procedure.
  Variant GetValue() override { return Call(Prog->RootScript()); }
  // GetValue with the outermost script of Prog's chain already known.
  Variant Call(TfsScript* Root);
  // Procedures cannot be assigned to.
  void SetValue(const Variant&) override {}

  // The variables and parameters of Prog whose values a recursive call saves and restores.
  const std::vector<TfsCustomVariable*>& Locals() {
    if (FLocalsGeneration == Prog->ItemsGeneration()) return FLocals;
    return RebuildLocals();
  }

  bool Executing = false;
  bool IsFunc;
  std::unique_ptr<TfsScript> Prog;
  // The locals saved by the activations below the running one (TfsLocalsGuard): FSavedTop
  // slots in use, the ones above empty.
  std::vector<Variant> FSaved;
  size_t FSavedTop = 0;

 private:
  const std::vector<TfsCustomVariable*>& RebuildLocals();
  std::vector<TfsCustomVariable*> FLocals;
  unsigned FLocalsGeneration = ~0u;
  Variant FResultInit;
  bool FResultInitDone = false;
  bool FResultPlain = false;  // Result is a TfsVariable: reading it is reading its Value
};

// Saves the values of a procedure's variables and parameters when it is already running (a
// recursive call shares its locals with the running activation) and restores them at the end
// of the scope, also when the call fails.
class TfsLocalsGuard {
 public:
  // Saves only when Proc is running already. The values go to the procedure's save area, one
  // slot per local and activation: calls nest, so the saves of inner calls sit above and are
  // gone before this one restores, and a deep recursion allocates nothing once it has grown.
  [[nodiscard]] explicit TfsLocalsGuard(TfsProcVariable* Proc) {
    if (Proc && Proc->Executing) Save(Proc);
  }
  ~TfsLocalsGuard() { Restore(); }
  TfsLocalsGuard(const TfsLocalsGuard&) = delete;
  TfsLocalsGuard& operator=(const TfsLocalsGuard&) = delete;
  // Restores now (the destructor then does nothing).
  void Restore() noexcept {
    if (FProc) RestoreSaved();
  }

 private:
  void Save(TfsProcVariable* Proc) {
    const std::vector<TfsCustomVariable*>& L = Proc->Locals();
    const size_t n = L.size();
    std::vector<Variant>& Area = Proc->FSaved;
    FBase = Proc->FSavedTop;
    if (Area.size() < FBase + n) Area.resize(FBase + n);
    Variant* Slot = Area.data() + FBase;
    TfsCustomVariable* const* Item = L.data();
    // Slots above the top are empty: each copy is a plain store for scalar values.
    for (Variant* End = Slot + n; Slot != End; ++Slot, ++Item) *Slot = (*Item)->Value;
    Proc->FSavedTop = FBase + n;
    FLocals = &L;
    FProc = Proc;
  }
  void RestoreSaved() noexcept {
    // The list cannot change while the procedure runs: its items are fixed once compiled.
    const std::vector<TfsCustomVariable*>& L = *FLocals;
    Variant* Slot = FProc->FSaved.data() + FBase;
    TfsCustomVariable* const* Item = L.data();
    for (Variant* End = Slot + L.size(); Slot != End; ++Slot, ++Item)
      (*Item)->Value = std::move(*Slot);
    FProc->FSavedTop = FBase;
    FProc = nullptr;
  }
  TfsProcVariable* FProc = nullptr;
  const std::vector<TfsCustomVariable*>* FLocals = nullptr;
  size_t FBase = 0;
};

// Base of expressions (Expressions.h).
class TfsCustomExpression : public TfsCustomVariable {
  TESSOR_CLASS(TfsCustomExpression, TfsCustomVariable)
 public:
  using TfsCustomVariable::TfsCustomVariable;
};

// A member or element helper: a designator hands it the item before it and that item's value
// before each use.
class TfsCustomHelper : public TfsCustomVariable {
  TESSOR_CLASS(TfsCustomHelper, TfsCustomVariable)
 public:
  using TfsCustomVariable::TfsCustomVariable;

  TfsCustomVariable* ParentRef = nullptr;
  Variant ParentValue;
  TfsScript* Prog = nullptr;
};

// A host function or method, made from a signature such as
// "function Copy(s: String; from, count: Integer): String".
class TfsMethodHelper : public TfsCustomHelper {
  TESSOR_CLASS(TfsMethodHelper, TfsCustomHelper)
 public:
  TfsMethodHelper(const String& Syntax, TfsScript* Script);

  // Calls the host with the parameters' current values.
  Variant GetValue() override;
  // An indexed-property write; other helpers ignore it.
  void SetValue(const Variant& AValue) override;
  // Argument Index (the assigned value for Index = Count during an indexed-property write).
  Variant GetVParam(Integer Index);
  // Writes a var argument back.
  void SetVParam(Integer Index, const Variant& AValue);

  String Category;
  TClass ClassRef = nullptr;
  String Description;
  bool IndexMethod = false;
  TfsCallMethodEvent OnCall;
  TfsCallMethodNewEvent OnCallNew;
  Variant FSetValue;
  String Syntax;
  Variant FVarArray;

 private:
  TObject* Instance(TClass& ClassType) const;
};

// Element access of a Variant array held by the item before it (1 to 3 dimensions).
class TfsArrayHelper : public TfsCustomHelper {
  TESSOR_CLASS(TfsArrayHelper, TfsCustomHelper)
 public:
  // DimCount -1: one required and two optional index parameters.
  TfsArrayHelper(const String& AName, Integer DimCount, TfsVarType ATyp, const String& ATypeName);
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;

  // Direct access for designators that already computed the indexes.
  static Variant Get(const Variant& Arr, const Integer* Indexes, Integer Count);
  static void Put(Variant& Arr, const Integer* Indexes, Integer Count, const Variant& AValue);

 private:
  Integer Indexes(Integer* Out) const;
};

// Character access of a text value by a 1-based index.
class TfsStringHelper : public TfsCustomHelper {
  TESSOR_CLASS(TfsStringHelper, TfsCustomHelper)
 public:
  TfsStringHelper();
  Variant GetValue() override;
  void SetValue(const Variant& AValue) override;
};

// Character of a text at a 1-based index; outside the text raises ERangeError.
Char ScriptStringChar(const String& S, const Variant& Index);
Integer ScriptStringIndex(const String& S, const Variant& Index);

// A binding module: its constructor registers types, constants, classes and functions into
// the script it is given.
class TfsRTTIModule : public TObject {
  TESSOR_CLASS(TfsRTTIModule, TObject)
 public:
  explicit TfsRTTIModule(TfsScript* AScript) : Script(AScript) {}
  TfsScript* Script;
};

// The binding-module classes every script gets with AddRTTI, in order: a factory per module.
// The engine lists only its system functions (SystemFunctions.h); the units that bind host
// libraries enter their modules at start-up and take them out at shut-down.
using TfsRTTIModuleFactory = TfsRTTIModule* (*)(TfsScript* Script);
std::vector<TfsRTTIModuleFactory>& RTTIModuleClassList();
// Appends a module (start-up only); a module listed already keeps its place.
void RegisterRTTIModule(TfsRTTIModuleFactory Factory);
void UnregisterRTTIModule(TfsRTTIModuleFactory Factory);
// Inserts a module before Before (at the end when Before is not listed).
void RegisterRTTIModuleBefore(TfsRTTIModuleFactory Factory, TfsRTTIModuleFactory Before);
