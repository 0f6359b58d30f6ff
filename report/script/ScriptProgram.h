// The script program and its items: type codes, the item base class with its parameters,
// the program's item table with its scope chain (TfsScript), compiling, running, calling
// script procedures by name, stopping a run, and the registration interface through which
// hosts make their types, classes, objects and functions visible to scripts.
//
// Classes: TfsItemList, TfsCustomVariable, TfsParamItem, TfsScript, EfsScriptStopped.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/Lists.h"
#include "platform/classes/Streams.h"
#include "platform/classes/Variants.h"
#include "platform/rtl/StackGuard.h"
#include "report/script/MemoryBudget.h"

class TfsScript;
class TfsStatement;
class TfsClassVariable;
class TfsMethodHelper;
class TfsProcVariable;
class TfsRTTIModule;
class TVarMemoryMeter;

// Type code of every item.
enum TfsVarType {
  fvtInt,
  fvtBool,
  fvtFloat,
  fvtChar,
  fvtString,
  fvtClass,
  fvtArray,
  fvtVariant,
  fvtEnum,
  fvtConstructor,
  fvtInt64
};

// A type as it is compared: a code and, for classes and enumerations, its name.
struct TfsTypeRec {
  TfsVarType Typ = fvtVariant;
  String TypeName;
};

// The compiler's and the run time's messages, English until start-up hands over the report
// string table's texts (SetScriptMessageText). Messages ending in ": " are followed by a name.
extern String SLangNotFound;  // formatted with the dialect name
extern String SInvalidLanguage;
extern String SIdRedeclared;
extern String SUnknownType;
extern String SIncompatibleTypes;
extern String SIdUndeclared;
extern String SClassRequired;
extern String SIndexRequired;
extern String SStringError;
extern String SClassError;  // formatted with the class name
extern String SArrayRequired;
extern String SVarRequired;
extern String SNotEnoughParams;
extern String STooManyParams;
extern String SLeftCantAssigned;
extern String SForError;
extern String SEventError;
// Messages of checks this engine adds.
extern String SBreakOutsideLoop;
extern String STrailingText;
extern String SNestingTooDeep;
extern String SSyntaxError;

// Sets the message named Key (as above, case ignored); false for a name that is no message.
bool SetScriptMessageText(const String& Key, const String& Text);

// The limits every script starts with, per outermost run: statements and loop passes, and
// wall time. A host that runs code from an outside hand needs no more than this to stop a
// script that loops forever; one that trusts its scripts lifts them with SetRunLimits(0, 0).
constexpr Int64 fsDefaultMaxSteps = 50000000;
constexpr Cardinal fsDefaultMaxMilliseconds = 10000;

// A run stopped by the host's limits (steps, time, nesting of calls). Script try statements
// do not catch it: a runaway script cannot swallow its own stop.
TESSOR_DECLARE_EXCEPTION(EfsScriptStopped, Exception)
// A run-time error the engine raises itself (bad index, wrong argument count ...).
TESSOR_DECLARE_EXCEPTION(EfsScriptError, Exception)

// What the engine raises when the thread's native stack runs low (platform/rtl/StackGuard.h):
// while a program is compiled, an EfsScriptError with SNestingTooDeep (the compiler adds the
// position); while it runs, an EfsScriptStopped, which a script's try cannot swallow.
[[noreturn]] void ScriptNestingTooDeep();
[[noreturn]] void ScriptRunTooDeep();

// An owned list of child objects: base of items and statements.
class TfsItemList : public TObject {
  TESSOR_CLASS(TfsItemList, TObject)
 public:
  TfsItemList() = default;
  ~TfsItemList() override;

  virtual void FreeAllItems();
  void Add(TObject* Item) { FItems.push_back(Item); }
  void Insert(Integer Index, TObject* Item) { FItems.insert(FItems.begin() + Index, Item); }
  // Takes Item out of the list without freeing it.
  void Remove(TObject* Item);
  Integer Count() const { return Integer(FItems.size()); }
  TObject* Child(Integer Index) const { return FItems[size_t(Index)]; }

 protected:
  std::vector<TObject*> FItems;
};

using TfsGetVariableValueEvent =
    std::function<Variant(const String& VarName, TfsVarType VarTyp, const Variant& OldValue)>;

class TfsParamItem;

// Base of everything a script can name. Its children are its parameters. Reading Value is
// how a script runs a procedure or calls the host.
class TfsCustomVariable : public TfsItemList {
  TESSOR_CLASS(TfsCustomVariable, TfsItemList)
 public:
  TfsCustomVariable(const String& AName, TfsVarType ATyp, const String& ATypeName);

  virtual void SetValue(const Variant& AValue);
  virtual Variant GetValue();

  TfsParamItem* GetParam(Integer Index) const;
  Integer GetNumberOfRequiredParams() const;
  // "Integer", "Boolean", "Extended", "Char", "String", the type name of classes and
  // enumerations, "Array", "Int64", and "Variant" for variants and constructors.
  String GetFullTypeName() const;
  Variant* PValue() { return &Value; }

  TObject* AddedBy = nullptr;
  bool IsMacro = false;
  bool IsReadOnly = false;
  String Name;
  bool NeedResult = true;
  TfsCustomVariable* RefItem = nullptr;
  String SourcePos;
  String SourceUnit;
  TfsVarType Typ;
  String TypeName;
  String UppercaseName;
  Variant Value;
  TfsGetVariableValueEvent OnGetVarValue;
};

// A parameter of a procedure or host function. It stores what it is given, unconverted.
class TfsParamItem : public TfsCustomVariable {
  TESSOR_CLASS(TfsParamItem, TfsCustomVariable)
 public:
  TfsParamItem(const String& AName, TfsVarType ATyp, const String& ATypeName, bool AIsOptional,
               bool AIsVarParam);

  Variant DefValue;
  bool IsOptional;
  bool IsVarParam;
};

using TfsRunLineEvent =
    std::function<void(TfsScript* Sender, const String& UnitName, const String& SourcePos)>;
using TfsGetUnitEvent =
    std::function<void(TfsScript* Sender, const String& UnitName, String& UnitText)>;

// Host callbacks of registered functions (see Variables.h for the helper that calls them).
using TfsCallMethodEvent = std::function<Variant(TObject* Instance, TClass ClassType,
                                                 const String& MethodName, Variant& Params)>;
using TfsCallMethodNewEvent = std::function<Variant(
    TObject* Instance, TClass ClassType, const String& MethodName, TfsMethodHelper* Caller)>;

// One script program and scope: a table of named items whose lookup climbs the chain of
// enclosing scripts, the root statement list, the last compile error and the run flags.
class TfsScript : public TComponent {
  TESSOR_CLASS(TfsScript, TComponent)
 public:
  explicit TfsScript(TComponent* AOwner);
  ~TfsScript() override;

  // --- Item table
  // Appends the pair (no duplicate check); the script owns Item from now on.
  void Add(const String& Name, TObject* Item);
  // Takes Item out of the table without freeing it.
  void Remove(TObject* Item);
  Integer Count() const {
    EnsureRTTI();
    return FItems->Count();
  }
  TfsCustomVariable* GetItem(Integer Index) const;
  // This script only; among equal names the one added last.
  TfsCustomVariable* FindLocal(const String& Name) const;
  // This script, then the enclosing ones.
  TfsCustomVariable* Find(const String& Name) const;
  TfsClassVariable* FindClass(const String& Name) const;
  // The value of the item Name (Null when there is none); writing registers a Variant
  // variable when no scope has the name.
  Variant GetVariables(const String& Name);
  void SetVariables(const String& Name, const Variant& Value);
  // Frees every item except binding modules and what they registered, the statements, the
  // line lists and the error.
  void Clear();
  void RemoveItems(TObject* Owner);
  void ClearItems(TObject* Owner);

  // --- Compiling and running
  bool Compile();
  void Execute();
  bool Run();
  Variant Evaluate(const String& Expression);
  // Calls the script procedure Name of this script with the elements of a Variant array as
  // its arguments; Null for a name that is no procedure here.
  Variant CallFunction(const String& Name, const Variant& Params);
  // As CallFunction, writing the parameters back into Params (var parameters).
  Variant CallFunction1(const String& Name, Variant& Params);
  Variant CallFunction2(TfsProcVariable* Func, const Variant& Params);
  // Stops the run: from the running thread (an event handler, a host function) at once, from
  // any other thread before the script's next statement or loop pass.
  void Terminate();
  bool GetILCode(TStream* Stream);
  bool SetILCode(TStream* Stream);
  void AddCodeLine(const String& UnitName, const String& APos);
  bool IsExecutableLine(Integer LineN, const String& UnitName = String()) const;

  // Limits for runaway scripts, kept by the outermost script of a chain and counted over one
  // outermost run: statements and loop passes (0: no limit), wall time in milliseconds (0: no
  // limit) and nesting of script procedure calls. A run past a limit stops with
  // EfsScriptStopped. A new script has fsDefaultMaxSteps and fsDefaultMaxMilliseconds.
  void SetRunLimits(Int64 MaxSteps, Cardinal MaxMilliseconds);
  Integer MaxCallDepth = 512;
  // The memory budget of the strings and arrays of a run, in bytes (0: no limit), kept by the
  // outermost script like the limits above (MemoryBudget.h). Past it the run stops with
  // EfsScriptStopped.
  void SetMemoryLimit(Int64 MaxBytes);
  Int64 MemoryLimit() { return RootScript()->FMemory.Limit(); }
  // Adds the values of this script's variables and parameters, of its procedures' locals and of
  // the run's value stack to Meter.
  void MeasureMemory(TVarMemoryMeter& Meter) const;

  // --- Registration
  virtual void AddType(const String& TypeName, TfsVarType ParentType);
  virtual TfsClassVariable* AddClass(TClass AClass, const String& Ancestor);
  virtual void AddConst(const String& Name, const String& Typ, const Variant& Value);
  virtual void AddEnum(const String& Typ, const String& Names);
  virtual void AddEnumSet(const String& Typ, const String& Names);
  virtual void AddComponent(TComponent* Form);
  virtual void AddForm(TComponent* Form);
  virtual void AddMethod(const String& Syntax, const TfsCallMethodNewEvent& CallEvent,
                         const String& Category = String(), const String& Description = String());
  virtual void AddMethod(const String& Syntax, const TfsCallMethodEvent& CallEvent,
                         const String& Category = String(), const String& Description = String());
  virtual void AddObject(const String& Name, TObject* Obj);
  virtual void AddVariable(const String& Name, const String& Typ, const Variant& Value);
  // Instantiates the binding modules once; ClearRTTI frees them and what they registered.
  void AddRTTI();
  // As AddRTTI, with the modules built when the item table is first used (a look-up, an
  // addition, a compile): a script that is never asked for its items never pays for them.
  // They register what AddRTTI would have registered at this call.
  void AddRTTILater();
  void ClearRTTI();

  // --- Fields
  TObject* AddedBy = nullptr;
  bool FBreakCalled = false;
  bool FContinueCalled = false;
  bool FExitCalled = false;
  bool FTerminated = false;
  String ErrorMsg;
  String ErrorPos;
  String ErrorUnit;
  bool ExtendedCharset = false;
  bool MainProg = false;
  TfsGetUnitEvent OnGetILUnit;
  TfsGetUnitEvent OnGetUnit;
  TfsRunLineEvent OnRunLine;
  TfsGetVariableValueEvent OnGetVarValue;
  TfsScript* Parent = nullptr;
  bool FRTTIAdded = false;
  String SyntaxType = u"ZoraduZivede";
  bool UseClassLateBinding = false;

  bool IsRunning() const { return FIsRunning; }
  bool EvaluteRiseError() const { return FEvaluteRiseError; }
  TfsScript* ProgRunning() const { return FProgRunning; }
  TStringList* Lines() const { return FLines.get(); }
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  TStringList* Macros() const { return FMacros.get(); }
  TStringList* IncludePath() const { return FIncludePath.get(); }
  TfsStatement* Statement() const { return FStatement.get(); }

  // --- Used by statements, procedures and the front end
  // Whether an OnRunLine handler is set on this script or a parent.
  bool HasRunLineHandler() const {
    for (const TfsScript* s = this; s; s = s->Parent)
      if (s->OnRunLine) return true;
    return false;
  }
  // Reports a statement to the nearest OnRunLine handler of the chain, counts the step and
  // applies a termination asked for from another thread. Inline: every statement passes here.
  void NotifyRunLine(const String& UnitName, const String& SourcePos) {
    // The walk up to a handler passes the outermost script when there is none.
    for (TfsScript* s = this;; s = s->Parent) {
      if (s->OnRunLine) {
        s->OnRunLine(this, UnitName, SourcePos);
        break;
      }
      if (!s->Parent) {
        s->TickRoot();
        return;
      }
    }
    RootScript()->TickRoot();
  }
  // One loop pass: counts the step and applies a pending termination.
  void Tick() { RootScript()->TickRoot(); }
  // The outermost script of the Parent chain (cached while Parent stays the same).
  TfsScript* RootScript() {
    if (FRootCache && FRootCacheParent == Parent && !FRootCache->Parent) return FRootCache;
    return FindRoot();
  }
  // Sets IsRunning; the run-time bookkeeping of procedure calls.
  void SetIsRunning(bool Value) { FIsRunning = Value; }
  // No break, continue, exit or termination pending: how a run starts and is left.
  void ClearJumpFlags() { FBreakCalled = FContinueCalled = FExitCalled = FTerminated = false; }
  void SetProgRunning(TfsScript* Value) { FProgRunning = Value; }
  void EnterCall() { EnterCallOn(RootScript()); }
  void LeaveCall() { LeaveCallOn(RootScript()); }
  // As EnterCall and LeaveCall with the outermost script already known (Root = RootScript()).
  static void EnterCallOn(TfsScript* Root) {
    if (++Root->FCallDepth > Root->MaxCallDepth) CallTooDeep(Root);
    if (StackIsLow()) {
      --Root->FCallDepth;
      ScriptRunTooDeep();
    }
  }
  static void LeaveCallOn(TfsScript* Root) noexcept { --Root->FCallDepth; }
  // The run's value stack (kept by the outermost script): saved locals and argument values,
  // pushed and popped in call order, so that calls allocate nothing once it has grown.
  std::vector<Variant>& ValueStack() { return RootScript()->FValueStack; }
  static std::vector<Variant>& ValueStackOn(TfsScript* Root) { return Root->FValueStack; }
  // Bumped whenever the item table changes (procedures cache their local lists).
  unsigned ItemsGeneration() const { return FItemsGeneration; }

 private:
  friend class TfsRunScope;
  // Runs Func with the elements of Params; with Out, writes the parameters back into it.
  Variant CallProcedure(TfsProcVariable* Func, const Variant& Params, Variant* Out);
  // Raises while this (outermost) script runs.
  void CheckNotRunning() const;
  void ApplyTerminate();
  TfsScript* FindRoot();
  [[noreturn]] static void CallTooDeep(TfsScript* Root);
  void TickRoot() {
    if (++FSteps >= FNextCheck) CheckLimits();
    if (FTerminateRequest.load(std::memory_order_relaxed)) TakeTerminateRequest();
  }
  void TakeTerminateRequest();
  void CheckLimits();
  void BeginOuterRun();
  void EndOuterRun();
  // Builds the modules AddRTTILater put off; until then the item table is empty. The readers
  // of the table are const: the deferred modules are part of its value, not a change to it.
  void EnsureRTTI() const {
    if (FRTTIPending) const_cast<TfsScript*>(this)->BuildPendingRTTI();
  }
  void BuildPendingRTTI();

  std::unique_ptr<TStringList> FItems;
  std::unique_ptr<TStringList> FLines;
  std::unique_ptr<TStringList> FMacros;
  std::unique_ptr<TStringList> FIncludePath;
  // The executable lines of each unit, by the unit's name in lower case: the row part of each
  // statement's position, as text. Kept in hashed sets, so a long script records its lines in
  // linear time.
  std::map<String, std::unordered_set<String>> FUnitLines;
  std::unique_ptr<TfsStatement> FStatement;
  // What AddRTTILater saw: the modules listed then and the identifier charset.
  std::vector<TfsRTTIModule* (*)(TfsScript*)> FPendingModules;
  bool FRTTIPending = false;
  bool FPendingExtendedCharset = false;
  bool FIsRunning = false;
  bool FEvaluteRiseError = false;
  TfsScript* FProgRunning = nullptr;
  unsigned FItemsGeneration = 0;
  TfsScript* FRootCache = nullptr;
  std::vector<Variant> FValueStack;
  TfsScript* FRootCacheParent = nullptr;

  // Run control, meaningful on the outermost script.
  TfsMemoryBudget FMemory{this};
  std::atomic<bool> FTerminateRequest{false};
  Int64 FMaxSteps = fsDefaultMaxSteps;
  Cardinal FMaxMilliseconds = fsDefaultMaxMilliseconds;
  Int64 FSteps = 0;
  Int64 FNextCheck = 0;
  std::chrono::steady_clock::time_point FDeadline;
  Integer FRunDepth = 0;
  Integer FCallDepth = 0;
  std::thread::id FRunThread;
  std::atomic<bool> FRunning{false};
};

// Marks an outermost run (Execute, CallFunction, Evaluate) of a script: the step, time and
// memory counts start with the first one, Terminate from another thread knows the run's
// thread, and what the run makes is charged to its budget.
class TfsRunScope {
 public:
  [[nodiscard]] explicit TfsRunScope(TfsScript* Script);
  ~TfsRunScope();
  TfsRunScope(const TfsRunScope&) = delete;
  TfsRunScope& operator=(const TfsRunScope&) = delete;

 private:
  TfsScript* FRoot;
  TfsMemoryBudget* FOuterMemory;
};
