/*
 * Keeps a script program as a sorted list of named items and a tree of statements, and compiles,
 * runs and calls it. Source text passes through TfsILParser, which fills both, and a name is
 * looked up in the program first and then along its Parent chain. Runs and calls open a
 * TfsRunScope on the root program, which holds the step, time and memory limits for everything
 * nested in it. Statements refer to items, so clearing frees them first. Items from binding
 * modules carry a marker by which Clear keeps them and ClearRTTI finds them.
 */
#include "report/script/ScriptProgram.h"

#include <algorithm>

#include "platform/classes/VariantMemory.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "report/script/Compiler.h"
#include "report/script/HostClasses.h"
#include "report/script/TypeTools.h"

// The second argument is the ancestor that InheritsFrom follows, so it has to agree with the C++
// base class.
TESSOR_IMPLEMENT_CLASS(TfsItemList, TObject)
TESSOR_IMPLEMENT_CLASS(TfsCustomVariable, TfsItemList)
TESSOR_IMPLEMENT_CLASS(TfsParamItem, TfsCustomVariable)
TESSOR_IMPLEMENT_CLASS(TfsScript, TComponent)

String SLangNotFound = u"Language '%s' not found";
// These texts are variables because SetScriptMessageText can replace them. They are read when an
// error is raised, so a new text applies from the next error on.
String SInvalidLanguage = u"Invalid language definition";
// Ends with a colon and a space because the quoted name is appended to it. A translation should
// leave room for that, as should the other texts with this ending.
String SIdRedeclared = u"Identifier redeclared: ";
String SUnknownType = u"Unknown type: ";
String SIncompatibleTypes = u"Incompatible types";
String SIdUndeclared = u"Undeclared identifier: ";
String SClassRequired = u"Class type required";
String SIndexRequired = u"Index required";
String SStringError = u"Strings doesn't have properties or methods";
// A replacement text should keep the %s, which marks the place of the class name.
String SClassError = u"Class %s does not have a default property";
String SArrayRequired = u"Array type required";
String SVarRequired = u"Variable required";
String SNotEnoughParams = u"Not enough actual parameters";
String STooManyParams = u"Too many actual parameters";
String SLeftCantAssigned = u"Left side cannot be assigned to";
String SForError = u"For loop variable must be numeric variable";
String SEventError = u"Event handler must be a procedure";
String SBreakOutsideLoop = u"BREAK or CONTINUE outside of a loop";
String STrailingText = u"Unexpected text after the end of the program";
String SNestingTooDeep = u"Program nested too deeply";
String SSyntaxError = u"Syntax error";

// Replaces a message by the name of its variable, ignoring case, and returns false for an unknown
// key. The change holds for every script in the process, since the texts are globals.
bool SetScriptMessageText(const String& Key, const String& Text) {
  static const struct {
    const Char* Name;
    String* Text;
  } Messages[] = {
      {u"SLangNotFound", &SLangNotFound},         {u"SInvalidLanguage", &SInvalidLanguage},
      {u"SIdRedeclared", &SIdRedeclared},         {u"SUnknownType", &SUnknownType},
      {u"SIncompatibleTypes", &SIncompatibleTypes}, {u"SIdUndeclared", &SIdUndeclared},
      {u"SClassRequired", &SClassRequired},       {u"SIndexRequired", &SIndexRequired},
      {u"SStringError", &SStringError},           {u"SClassError", &SClassError},
      {u"SArrayRequired", &SArrayRequired},       {u"SVarRequired", &SVarRequired},
      {u"SNotEnoughParams", &SNotEnoughParams},   {u"STooManyParams", &STooManyParams},
      {u"SLeftCantAssigned", &SLeftCantAssigned}, {u"SForError", &SForError},
      {u"SEventError", &SEventError},             {u"SBreakOutsideLoop", &SBreakOutsideLoop},
      {u"STrailingText", &STrailingText},         {u"SNestingTooDeep", &SNestingTooDeep},
      {u"SSyntaxError", &SSyntaxError},
  };
  for (const auto& m : Messages) {
    if (SameText(Key, m.Name)) {
      *m.Text = Text;
      return true;
    }
  }
  return false;
}

namespace {

// The tag of items that binding modules registered (AddRTTI): they survive Clear.
TObject* RTTIMarker() {
  // Only its address counts: items are compared with it by identity, so the object needs no
  // content.
  static TObject Marker;
  return &Marker;
}

// Modules are recognized by class, since Add puts the AddedBy tag on variables only.
bool IsRTTIModule(TObject* Item) { return Item && Item->InheritsFrom(TfsRTTIModule::StaticClass()); }

// Compares names along the ancestor chain, so a form or frame is recognized without reference to
// its class. A null class gives false.
bool ClassNamed(TClass C, const Char* Name) {
  for (; C; C = C->Parent)
    if (SameText(C->Name, Name)) return true;
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TfsItemList

TfsItemList::~TfsItemList() { TfsItemList::FreeAllItems(); }

// The list is emptied before the first delete, so an item whose destructor calls Remove on this
// list finds nothing and cannot disturb the loop.
void TfsItemList::FreeAllItems() {
  std::vector<TObject*> Items;
  Items.swap(FItems);
  for (TObject* Item : Items) delete Item;
}

// Takes the item out without deleting it, so freeing it is then up to the caller. An item that is
// not in the list is ignored.
void TfsItemList::Remove(TObject* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
}

// ---------------------------------------------------------------------------------------------
// TfsCustomVariable

TfsCustomVariable::TfsCustomVariable(const String& AName, TfsVarType ATyp,
                                     const String& ATypeName)
    : Name(AName), Typ(ATyp), TypeName(ATypeName), UppercaseName(AnsiUpperCase(AName)),
      Value(Null()) {}

// Writing to a read-only variable is ignored without an error. Code that creates constants must
// therefore set the value first and IsReadOnly after it.
void TfsCustomVariable::SetValue(const Variant& AValue) {
  if (!IsReadOnly) Value = AValue;
}

Variant TfsCustomVariable::GetValue() { return Value; }

// The cast is unchecked, so the item list of a variable used this way may hold parameters only.
TfsParamItem* TfsCustomVariable::GetParam(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(u"Parameter index out of bounds");
  return static_cast<TfsParamItem*>(FItems[size_t(Index)]);
}

// Counts the parameters without a default; with three parameters of which one is optional the
// result is 2.
Integer TfsCustomVariable::GetNumberOfRequiredParams() const {
  Integer n = 0;
  for (Integer i = 0; i < Count(); ++i)
    if (!GetParam(i)->IsOptional) ++n;
  return n;
}

// Gives the type name shown in the incompatible types message. Classes and enumerations show their
// own name, and kinds without a name here appear as Variant.
String TfsCustomVariable::GetFullTypeName() const {
  switch (Typ) {
    case fvtInt: return u"Integer";
    case fvtBool: return u"Boolean";
    case fvtFloat: return u"Extended";
    case fvtChar: return u"Char";
    case fvtString: return u"String";
    case fvtClass:
    case fvtEnum: return TypeName;
    case fvtArray: return u"Array";
    case fvtInt64: return u"Int64";
    case fvtVariant:
    case fvtConstructor: break;
  }
  return u"Variant";
}

TfsParamItem::TfsParamItem(const String& AName, TfsVarType ATyp, const String& ATypeName,
                           bool AIsOptional, bool AIsVarParam)
    : TfsCustomVariable(AName, ATyp, ATypeName),
      DefValue(Null()),
      IsOptional(AIsOptional),
      IsVarParam(AIsVarParam) {}

// ---------------------------------------------------------------------------------------------
// TfsScript: items

TfsScript::TfsScript(TComponent* AOwner)
    : TComponent(AOwner),
      FItems(std::make_unique<TStringList>()),
      FLines(std::make_unique<TStringList>()),
      FMacros(std::make_unique<TStringList>()),
      FIncludePath(std::make_unique<TStringList>()),
      FStatement(std::make_unique<TfsStatement>(this, String(), String())) {
  // Sorting lets FindLocal search by name. Duplicates are accepted because items may share a name,
  // as modules and array helpers do with the empty one.
  FItems->SetSorted(true);
  FItems->SetDuplicates(dupAccept);
  FItems->SetOwnsObjects(true);
  FIncludePath->Add(String());
}

TfsScript::~TfsScript() {
  Clear();
  ClearRTTI();
  // Items refer to each other (procedures to their programs, designators to items); free the
  // statements first, then the items.
  FStatement.reset();
  FItems->Clear();
}

// Takes ownership of the item and tags variables with the current AddedBy, by which RemoveItems
// and Clear later choose what goes.
void TfsScript::Add(const String& Name, TObject* Item) {
  // Modules still waiting are built first, so that their items enter the list before this one, as
  // they would have without the delay.
  EnsureRTTI();
  if (auto* v = dynamic_cast<TfsCustomVariable*>(Item)) v->AddedBy = AddedBy;
  // A sorted list that accepts duplicates inserts before the equal names, so lookups find
  // the entry added last.
  FItems->AddObject(Name, Item);
  // Changes with each addition or removal, so that a result looked up earlier can be told to be
  // out of date.
  ++FItemsGeneration;
}

// Hands the item back to the caller instead of freeing it, and does nothing if the item is not
// here.
void TfsScript::Remove(TObject* Item) {
  EnsureRTTI();
  const Integer i = FItems->IndexOfObject(Item);
  if (i < 0) return;
  // Ownership is switched off for this one deletion; otherwise the list would free the object the
  // caller is about to keep.
  FItems->SetOwnsObjects(false);
  FItems->Delete(i);
  FItems->SetOwnsObjects(true);
  ++FItemsGeneration;
}

TfsCustomVariable* TfsScript::GetItem(Integer Index) const {
  EnsureRTTI();
  return dynamic_cast<TfsCustomVariable*>(FItems->Objects(Index));
}

// Returns null both for an unknown name and for an item that is not a variable.
TfsCustomVariable* TfsScript::FindLocal(const String& Name) const {
  EnsureRTTI();
  Integer i;
  if (!FItems->Find(Name, i)) return nullptr;
  return dynamic_cast<TfsCustomVariable*>(FItems->Objects(i));
}

// Searches from the innermost program outwards, so a local name hides the same name in a parent.
TfsCustomVariable* TfsScript::Find(const String& Name) const {
  for (const TfsScript* s = this; s; s = s->Parent)
    if (TfsCustomVariable* v = s->FindLocal(Name)) return v;
  return nullptr;
}

TfsClassVariable* TfsScript::FindClass(const String& Name) const {
  return dynamic_cast<TfsClassVariable*>(Find(Name));
}

Variant TfsScript::GetVariables(const String& Name) {
  TfsCustomVariable* v = Find(Name);
  return v ? v->GetValue() : Null();
}

// An unknown name is created as a Variant in this program. A read-only variable keeps its value,
// because SetValue ignores the write.
void TfsScript::SetVariables(const String& Name, const Variant& Value) {
  if (TfsCustomVariable* v = Find(Name)) v->SetValue(Value);
  else AddVariable(Name, u"Variant", Value);
}

// Only a root program is tested, because TfsRunScope counts runs on the root. A temporary program
// with a parent, as in Evaluate, can therefore be compiled during a run.
void TfsScript::CheckNotRunning() const {
  // Its statements and procedures are on the stack: freeing them would pull the ground from
  // under the run (a report's script that prepares the report again, an event handler whose
  // host recompiles the script).
  if (!Parent && FRunDepth > 0)
    throw EfsScriptError(u"A script cannot be cleared or compiled while it runs");
}

// Modules still waiting need no building here: they are not in the list yet, and they remain
// pending.
void TfsScript::Clear() {
  CheckNotRunning();
  // The statements refer to items: free them first.
  FStatement->FreeAllItems();
  // Goes backwards so that a deletion does not shift the items still to be visited.
  for (Integer i = FItems->Count() - 1; i >= 0; --i) {
    TObject* Item = FItems->Objects(i);
    if (IsRTTIModule(Item)) continue;
    if (auto* v = dynamic_cast<TfsCustomVariable*>(Item); v && v->AddedBy == RTTIMarker()) continue;
    FItems->Delete(i);
  }
  ++FItemsGeneration;
  FUnitLines.clear();
  ErrorPos.clear();
  ErrorMsg.clear();
  ErrorUnit.clear();
}

// A null Owner matches the variables that were added while AddedBy was null. Statements are not
// freed here, so they must not refer to the removed items; ClearItems sees to that.
void TfsScript::RemoveItems(TObject* Owner) {
  for (Integer i = FItems->Count() - 1; i >= 0; --i) {
    auto* v = dynamic_cast<TfsCustomVariable*>(FItems->Objects(i));
    if (v && v->AddedBy == Owner) FItems->Delete(i);
  }
  ++FItemsGeneration;
}

// The statements go as well, so the script has to be compiled again before it can run.
void TfsScript::ClearItems(TObject* Owner) {
  CheckNotRunning();
  // Statements may refer to the items about to go.
  FStatement->FreeAllItems();
  RemoveItems(Owner);
  FUnitLines.clear();
}

// ---------------------------------------------------------------------------------------------
// TfsScript: compiling

bool TfsScript::Compile() {
  CheckNotRunning();
  ErrorMsg.clear();
  ErrorPos.clear();
  ErrorUnit.clear();
  // The two stages share this parser: MakeILScript turns the text into the intermediate program
  // and ParseILScript builds from it. Both report failure through ErrorMsg, which is why the
  // result is read from there.
  TfsILParser Parser(this);
  Parser.SelectLanguage(SyntaxType);
  if (Parser.MakeILScript(FLines->Text())) Parser.ParseILScript();
  // A successful compile must not leave a position behind that looks like the place of an error.
  if (ErrorMsg.empty()) ErrorPos.clear();
  return ErrorMsg.empty();
}

// Runs the first stage only and saves its result, so errors found by the second stage, such as
// undeclared names, do not show up here.
bool TfsScript::GetILCode(TStream* Stream) {
  ErrorMsg.clear();
  ErrorPos.clear();
  ErrorUnit.clear();
  TfsILParser Parser(this);
  Parser.SelectLanguage(SyntaxType);
  if (Parser.MakeILScript(FLines->Text())) Parser.ILScript()->SaveToStream(Stream);
  if (ErrorMsg.empty()) ErrorPos.clear();
  return ErrorMsg.empty();
}

// Skips the first stage and builds straight from a saved intermediate program. The language is
// still selected, because the builder falls back on its settings where the program names no
// dialect.
bool TfsScript::SetILCode(TStream* Stream) {
  ErrorMsg.clear();
  ErrorPos.clear();
  ErrorUnit.clear();
  TfsILParser Parser(this);
  Parser.SelectLanguage(SyntaxType);
  try {
    Parser.ILScript()->LoadFromStream(Stream);
  } catch (const Exception& E) {
    ErrorMsg = E.Message();
    return false;
  }
  Parser.ParseILScript();
  if (ErrorMsg.empty()) ErrorPos.clear();
  return ErrorMsg.empty();
}

// Keeps the part before the colon, so 12:5 is stored as 12. Several statements on one line leave a
// single entry, and unit names ignore case.
void TfsScript::AddCodeLine(const String& UnitName, const String& APos) {
  const size_t Colon = APos.find(u':');
  FUnitLines[AnsiLowerCase(UnitName)].insert(Colon == String::npos ? APos : APos.substr(0, Colon));
}

bool TfsScript::IsExecutableLine(Integer LineN, const String& UnitName) const {
  auto it = FUnitLines.find(AnsiLowerCase(UnitName));
  return it != FUnitLines.end() && it->second.count(IntToStr(LineN)) > 0;
}

// ---------------------------------------------------------------------------------------------
// TfsScript: running

TfsScript* TfsScript::FindRoot() {
  // Stores the Parent along with the root it found, so that a change of Parent can be noticed and
  // the cached root dropped.
  TfsScript* s = this;
  while (s->Parent) s = s->Parent;
  FRootCache = s;
  FRootCacheParent = Parent;
  return s;
}

// Opens a run on the root program. Scopes may nest, also across different scripts, so the previous
// memory budget is kept and put back by the destructor.
TfsRunScope::TfsRunScope(TfsScript* Script)
    : FRoot(Script->RootScript()), FOuterMemory(GScriptMemory) {
  // Only the outermost scope starts the counters. An event handler or Evaluate inside a run goes
  // on using the steps and time already spent.
  if (FRoot->FRunDepth++ == 0) FRoot->BeginOuterRun();
  GScriptMemory = &FRoot->FMemory;
}

TfsRunScope::~TfsRunScope() {
  GScriptMemory = FOuterMemory;
  if (--FRoot->FRunDepth == 0) FRoot->EndOuterRun();
}

void TfsScript::BeginOuterRun() {
  FSteps = 0;
  FCallDepth = 0;
  // The step number at which CheckLimits is next needed. With a limit of 1000 it is 1001, the
  // first step over the limit; without limits it is out of reach.
  FNextCheck = FMaxSteps > 0 ? FMaxSteps + 1 : INT64_MAX;
  if (FMaxMilliseconds > 0) {
    FDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FMaxMilliseconds);
    // Reading the clock at each step would be slow, so time is checked every 1024 steps, or
    // earlier if the step limit comes first.
    FNextCheck = std::min<Int64>(FNextCheck, 1024);
  }
  FMemory.BeginRun();
  FRunThread = std::this_thread::get_id();
  // Stored last and with release order: when Terminate on another thread sees true through its
  // acquire load, it also sees the FRunThread written just before.
  FRunning.store(true, std::memory_order_release);
}

void TfsScript::EndOuterRun() {
  FRunning.store(false, std::memory_order_release);
  // A request that came too late for this run is dropped, so that it does not stop the next one.
  FTerminateRequest.store(false, std::memory_order_relaxed);
}

// Sets the limits on the root, whichever program it is called on. Zero means no limit, and a
// negative step count is treated as zero. The deadline is computed when an outermost run begins,
// so a new time limit does not move it during a run.
void TfsScript::SetRunLimits(Int64 MaxSteps, Cardinal MaxMilliseconds) {
  TfsScript* Root = RootScript();
  Root->FMaxSteps = std::max<Int64>(MaxSteps, 0);
  Root->FMaxMilliseconds = MaxMilliseconds;
}

void TfsScript::SetMemoryLimit(Int64 MaxBytes) { RootScript()->FMemory.SetLimit(MaxBytes); }

// Reports the values held by this program and the procedures nested in it: variables, parameters,
// saved locals and value stacks.
void TfsScript::MeasureMemory(TVarMemoryMeter& Meter) const {
  EnsureRTTI();
  // Procedures nest their programs: walked with a list, not by recursion.
  std::vector<const TfsScript*> Scripts{this};
  while (!Scripts.empty()) {
    const TfsScript* S = Scripts.back();
    Scripts.pop_back();
    for (Integer i = 0; i < S->FItems->Count(); ++i) {
      auto* V = dynamic_cast<TfsCustomVariable*>(S->FItems->Objects(i));
      if (!V) continue;
      Meter.Add(V->Value);
      for (Integer j = 0; j < V->Count(); ++j)
        if (auto* P = dynamic_cast<TfsCustomVariable*>(V->Child(j))) Meter.Add(P->Value);
      if (auto* Proc = dynamic_cast<TfsProcVariable*>(V); Proc && Proc->Prog) {
        Scripts.push_back(Proc->Prog.get());
        // Only the entries below FSavedTop are in use; the rest of the vector is not counted.
        for (size_t k = 0; k < Proc->FSavedTop && k < Proc->FSaved.size(); ++k)
          Meter.Add(Proc->FSaved[k]);
      }
    }
    for (const Variant& V : S->FValueStack) Meter.Add(V);
  }
}

// Throws when a limit is passed, otherwise sets the step for the next check. With a limit of 5000
// steps, a time limit and 1024 steps done, that is the smaller of 5001 and 2048.
void TfsScript::CheckLimits() {
  if (FMaxSteps > 0 && FSteps > FMaxSteps)
    throw EfsScriptStopped(Format(u"Script stopped: it ran more than %d steps", {FMaxSteps}));
  Int64 Next = FMaxSteps > 0 ? FMaxSteps + 1 : INT64_MAX;
  if (FMaxMilliseconds > 0) {
    if (std::chrono::steady_clock::now() >= FDeadline)
      throw EfsScriptStopped(Format(u"Script stopped: it ran longer than %d ms",
                                    {Integer(FMaxMilliseconds)}));
    Next = std::min<Int64>(Next, FSteps + 1024);
  }
  FNextCheck = Next;
}

// Called on the running thread. The request is cleared before it is applied, so one request is
// acted on once.
void TfsScript::TakeTerminateRequest() {
  FTerminateRequest.store(false, std::memory_order_relaxed);
  ApplyTerminate();
}

// For nesting found while a script is built. ScriptRunTooDeep is its counterpart during a run and
// throws the exception that stops the script.
void ScriptNestingTooDeep() { throw EfsScriptError(SNestingTooDeep); }

void ScriptRunTooDeep() {
  throw EfsScriptStopped(u"Script stopped: calls and expressions nested too deeply for the stack");
}

void TfsScript::CallTooDeep(TfsScript* Root) {
  // The refused call has already been counted and will not return normally, so its count is taken
  // back before throwing.
  --Root->FCallDepth;
  throw EfsScriptStopped(Format(u"Script stopped: procedure calls nested more than %d deep",
                                {Root->MaxCallDepth}));
}

void TfsScript::Terminate() {
  TfsScript* Root = RootScript();
  if (Root->FRunning.load(std::memory_order_acquire) &&
      Root->FRunThread != std::this_thread::get_id()) {
    // Another thread: the running thread applies it at its next statement or loop pass. The
    // whole chain stops, as a Terminate of the main program would.
    Root->FTerminateRequest.store(true, std::memory_order_relaxed);
    return;
  }
  // On the running thread, or when nothing runs, the flags are set directly, and only for this
  // program and its procedures.
  ApplyTerminate();
}

// Each procedure has a program with flags of its own, so they are set down the whole tree. With
// the outer flag alone, a loop inside a procedure would not see the request.
void TfsScript::ApplyTerminate() {
  FExitCalled = true;
  FTerminated = true;
  for (Integer i = 0; i < FItems->Count(); ++i)
    if (auto* p = dynamic_cast<TfsProcVariable*>(FItems->Objects(i))) p->Prog->ApplyTerminate();
}

void TfsScript::Execute() {
  TfsRunScope Scope(this);
  // Flags left from an earlier Terminate would otherwise end this run at once.
  ClearJumpFlags();
  FIsRunning = true;
  MainProg = true;
  // Runs on exceptions too, so a script that failed is not left marked as running.
  TScopeExit Reset([this] {
    ClearJumpFlags();
    FIsRunning = false;
  });
  FStatement->Execute();
}

bool TfsScript::Run() {
  const bool Result = Compile();
  if (Result) Execute();
  return Result;
}

// Wraps the expression in a function of a temporary program and calls it. With the running program
// as its parent, the expression sees the locals of the current procedure. A failed compile returns
// the message as the result and sets FEvaluteRiseError, the only sign that tells it from an
// ordinary string.
Variant TfsScript::Evaluate(const String& Expression) {
  FEvaluteRiseError = false;
  Variant Result = Null();
  TfsScript* Base = FProgRunning ? FProgRunning : this;
  TfsScript Temp(nullptr);
  // If the base has the modules, they are found through Parent; the temporary program needs its
  // own only when the base has none.
  if (!Base->FRTTIAdded) Temp.AddRTTI();
  Temp.Parent = Base;
  Temp.OnGetVarValue = Base->OnGetVarValue;
  // The evaluation's own lines are not the script's.
  TRestoreValue<TfsRunLineEvent> RunLine(OnRunLine, nullptr);

  Temp.SyntaxType = SyntaxType;
  String Text;
  // The wrapper must be written in the script's own language, since Temp compiles with the same
  // SyntaxType. Here a + 1 becomes the body Result := a + 1.
  if (SameText(SyntaxType, u"ZoraduZivede"))
    Text = u"function fsEvaluateFUNC: Variant; begin Result := " + Expression + u" end; begin end.";
  else if (SameText(SyntaxType, u"R++Ivuzor"))
    Text = u"Variant fsEvaluateFUNC() { return " + Expression + u"; } {}";
  else if (SameText(SyntaxType, u"RuzuzUvorov"))
    Text = u"function fsEvaluateFUNC\r\nreturn " + Expression + u"\r\nend function";
  else if (SameText(SyntaxType, u"JScript"))
    Text = u"function fsEvaluateFUNC() { return (" + Expression + u"); }";
  Temp.Lines()->SetText(Text);
  if (Temp.Compile()) {
    // The root of Temp is that of Base, so the evaluation counts against the limits of a run in
    // progress.
    TfsRunScope Scope(&Temp);
    if (TfsCustomVariable* F = Temp.FindLocal(u"fsEvaluateFUNC")) Result = F->GetValue();
  } else {
    Result = Temp.ErrorMsg;
    FEvaluteRiseError = true;
  }
  return Result;
}

// Sets the parameters, runs the procedure and, if Out is given, writes the parameter values back
// into it. A null Func gives Null, so the callers need not test the result of their lookup.
Variant TfsScript::CallProcedure(TfsProcVariable* Func, const Variant& Params, Variant* Out) {
  if (!Func) return Null();
  TfsRunScope Scope(this);
  // Calling a procedure that is already active would overwrite its variables; the guard gives the
  // outer call its locals back at the end.
  TfsLocalsGuard Guard(Func);
  Integer Low = 0, Count = 0;
  if (VarIsArray(Params)) {
    // The array need not start at 0. With bounds 1 to 2 the count is 2, and element 1 goes to
    // parameter 0.
    Low = VarArrayLowBound(Params, 1);
    Count = VarArrayHighBound(Params, 1) - Low + 1;
    // Tested before the first parameter is set, so a refused call has changed nothing.
    if (Count > Func->Count()) throw EfsScriptError(STooManyParams);
    for (Integer i = 0; i < Count; ++i) {
      const Integer Index[] = {Low + i};
      Func->GetParam(i)->SetValue(Params.GetElement(Index));
    }
  }
  Variant Result = Func->GetValue();
  // The parameters go back before a re-entered procedure gets the outer call's locals again.
  if (Out)
    for (Integer i = 0; i < Count; ++i) {
      const Integer Index[] = {Low + i};
      // All passed parameters are written back, not just those declared by reference.
      Out->PutElement(Index, Func->GetParam(i)->Value);
    }
  return Result;
}

Variant TfsScript::CallFunction2(TfsProcVariable* Func, const Variant& Params) {
  return CallProcedure(Func, Params, nullptr);
}

// Looks only in this program, not in its parents. An unknown name, or one that is not a procedure,
// gives Null instead of an error.
Variant TfsScript::CallFunction(const String& Name, const Variant& Params) {
  return CallFunction2(dynamic_cast<TfsProcVariable*>(FindLocal(Name)), Params);
}

// As CallFunction, but Params receives the values the parameters have after the call. If Params is
// not an array there is nothing to write to, so no output is asked for.
Variant TfsScript::CallFunction1(const String& Name, Variant& Params) {
  auto* Func = dynamic_cast<TfsProcVariable*>(FindLocal(Name));
  if (!Func) return Null();
  return CallProcedure(Func, Params, VarIsArray(Params) ? &Params : nullptr);
}

// ---------------------------------------------------------------------------------------------
// TfsScript: registration

void TfsScript::AddType(const String& TypeName, TfsVarType ParentType) {
  // The first registration of a name counts, and later ones are ignored. AddConst and AddVariable
  // do the same.
  if (Find(TypeName)) return;
  Add(TypeName, new TfsTypeVariable(TypeName, ParentType, String()));
}

// Returns null for a null class or a name already known, so a caller that goes on to add members
// has to test the result.
TfsClassVariable* TfsScript::AddClass(TClass AClass, const String& Ancestor) {
  if (!AClass || Find(AClass->Name)) return nullptr;
  auto* Cls = new TfsClassVariable(AClass, Ancestor);
  Cls->FProgram = this;
  Add(AClass->Name, Cls);
  // The default property is copied at this moment, so an ancestor must be registered, with its
  // default property set, before its descendants.
  if (TfsClassVariable* Anc = FindClass(Ancestor)) Cls->DefProperty = Anc->DefProperty;
  return Cls;
}

void TfsScript::AddConst(const String& Name, const String& Typ, const Variant& Value) {
  if (Find(Name)) return;
  auto* v = new TfsVariable(Name, TypeNameToVarType(Typ, this), Typ);
  // Holds the variable until the list takes it over, so that it is freed if setting the value
  // throws.
  std::unique_ptr<TfsVariable> Guard(v);
  v->SetValue(Value);
  v->IsReadOnly = true;
  Add(Name, Guard.release());
}

void TfsScript::AddVariable(const String& Name, const String& Typ, const Variant& Value) {
  if (Find(Name)) return;
  auto* v = new TfsVariable(Name, TypeNameToVarType(Typ, this), Typ);
  std::unique_ptr<TfsVariable> Guard(v);
  v->SetValue(Value);
  v->OnGetVarValue = OnGetVarValue;
  Add(Name, Guard.release());
}

void TfsScript::AddObject(const String& Name, TObject* Obj) {
  // Typed by its nearest class the script knows: an object of a class no module registered
  // still reaches the members its registered ancestors publish.
  String TypeName = u"TObject";
  // A null object skips the loop and is added as a plain TObject.
  for (TClass C = Obj ? Obj->ClassType() : nullptr; C; C = C->Parent)
    if (FindClass(C->Name)) {
      TypeName = C->Name;
      break;
    }
  AddVariable(Name, TypeName, VarFromObject(Obj));
}

// Registers the type name and then each value, numbered by position: for a,b,c the values are 0, 1
// and 2.
void TfsScript::AddEnum(const String& Typ, const String& Names) {
  Add(Typ, new TfsVariable(Typ, fvtEnum, Typ));
  TStringList List;
  List.SetCommaText(Names);
  for (Integer i = 0; i < List.Count(); ++i) {
    const String N = Trim(List.Strings(i));
    auto* v = new TfsVariable(N, fvtEnum, Typ);
    v->Value = Variant(i);
    v->IsReadOnly = true;
    Add(N, v);
  }
}

// Like AddEnum, but each name gets a bit of its own so that values can be combined: a,b,c become
// 1, 2 and 4. The loop stops at 31 names, because 1 shifted by 30 is the largest single bit that
// stays positive in a 32-bit integer.
void TfsScript::AddEnumSet(const String& Typ, const String& Names) {
  Add(Typ, new TfsVariable(Typ, fvtEnum, Typ));
  TStringList List;
  List.SetCommaText(Names);
  for (Integer i = 0; i < List.Count() && i < 31; ++i) {
    const String N = Trim(List.Strings(i));
    auto* v = new TfsVariable(N, fvtEnum, Typ);
    v->Value = Variant(Integer(1) << i);
    v->IsReadOnly = true;
    Add(N, v);
  }
}

// The helper takes its name from the declaration in Syntax, so the item is added under m->Name.
// The two overloads differ only in which event they fill.
void TfsScript::AddMethod(const String& Syntax, const TfsCallMethodNewEvent& CallEvent,
                          const String& Category, const String& Description) {
  auto* m = new TfsMethodHelper(Syntax, this);
  m->OnCallNew = CallEvent;
  m->Category = Category;
  m->Description = Description.empty() ? m->Name : Description;
  Add(m->Name, m);
}

void TfsScript::AddMethod(const String& Syntax, const TfsCallMethodEvent& CallEvent,
                          const String& Category, const String& Description) {
  auto* m = new TfsMethodHelper(Syntax, this);
  m->OnCall = CallEvent;
  m->Category = Category;
  m->Description = Description.empty() ? m->Name : Description;
  Add(m->Name, m);
}

// Registers the form's class if the script lacks it, adds the components it owns as members, and
// then adds the form as a variable. The class must come first, because AddObject looks it up to
// choose the variable's type.
void TfsScript::AddComponent(TComponent* Form) {
  if (!Form) return;
  TfsClassVariable* Cls = FindClass(Form->ClassName());
  if (!Cls) {
    TClass C = Form->ClassType();
    // An unknown class is registered only if it descends from one of the three names tested here,
    // under that ancestor; otherwise nothing is added.
    if (ClassNamed(C->Parent, u"TForm")) Cls = AddClass(C, u"TForm");
    else if (ClassNamed(C->Parent, u"TDataModule")) Cls = AddClass(C, u"TDataModule");
    else if (ClassNamed(C->Parent, u"TFrame")) Cls = AddClass(C, u"TFrame");
    if (!Cls) return;
  }
  for (Integer i = 0; i < Form->ComponentCount(); ++i) Cls->AddMemberComponent(Form->Components(i));
  AddObject(Form->Name(), Form);
}

void TfsScript::AddForm(TComponent* Form) { AddComponent(Form); }

// While the module factories run, AddedBy holds the marker, so what they add to this script is
// tagged as theirs. The tag is reset on failure as well, or later items of the host would be kept
// by Clear.
void TfsScript::AddRTTI() {
  if (FRTTIAdded) return;
  AddedBy = RTTIMarker();
  try {
    for (TfsRTTIModuleFactory Factory : RTTIModuleClassList()) Add(String(), Factory(this));
  } catch (...) {
    AddedBy = nullptr;
    throw;
  }
  AddedBy = nullptr;
  FRTTIAdded = true;
}

// Puts off building the modules until the items are first needed, when EnsureRTTI leads to
// BuildPendingRTTI.
void TfsScript::AddRTTILater() {
  if (FRTTIAdded) return;
  // Modules built later must find what they would find now: nothing of other scripts, no
  // items of the host's (whose order against theirs would change), no value hook to copy.
  if (Parent || OnGetVarValue || FItems->Count() > 0) {
    AddRTTI();
    return;
  }
  FPendingModules = RTTIModuleClassList();
  // The settings of this moment are kept, since the host may change them before the modules are
  // built.
  FPendingExtendedCharset = ExtendedCharset;
  FRTTIPending = true;
  // Set although nothing is built yet, so that a further AddRTTI or AddRTTILater does nothing.
  // FRTTIPending marks the difference.
  FRTTIAdded = true;
}

void TfsScript::BuildPendingRTTI() {
  // Cleared first, because Add below calls EnsureRTTI, which would otherwise start this method
  // again.
  FRTTIPending = false;
  const std::vector<TfsRTTIModuleFactory> Modules = std::move(FPendingModules);
  FPendingModules.clear();
  // The state of the AddRTTILater call; a run that asked first is not charged for them.
  TRestoreValue<TObject*> By(AddedBy, RTTIMarker());
  TRestoreValue<bool> Charset(ExtendedCharset, FPendingExtendedCharset);
  // Without this, names of a parent set in the meantime would be found by AddClass and AddConst,
  // and the module's own entries would be skipped.
  TRestoreValue<TfsScript*> NoParent(Parent, nullptr);
  TRestoreValue<TfsGetVariableValueEvent> NoHook(OnGetVarValue, nullptr);
  TRestoreValue<TfsMemoryBudget*> NoBudget(GScriptMemory, nullptr);
  for (TfsRTTIModuleFactory Factory : Modules) Add(String(), Factory(this));
}

// Removes what the modules added and forgets those still waiting, without building them first.
// FRTTIAdded goes back to false, so AddRTTI can fill the script again.
void TfsScript::ClearRTTI() {
  if (!FRTTIAdded) return;
  FRTTIPending = false;
  FPendingModules.clear();
  // Statements may refer to module items, so they go first and the script has to be compiled
  // again.
  FStatement->FreeAllItems();
  for (Integer i = FItems->Count() - 1; i >= 0; --i) {
    TObject* Item = FItems->Objects(i);
    auto* v = dynamic_cast<TfsCustomVariable*>(Item);
    if (IsRTTIModule(Item) || (v && v->AddedBy == RTTIMarker())) FItems->Delete(i);
  }
  ++FItemsGeneration;
  FRTTIAdded = false;
}
