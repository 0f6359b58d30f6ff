// Value resolution: the report's Calc, the fixed order of value sources, the script functions
// the report publishes (Get, Set, IIF and the aggregates) and the preparation of the script.
#include <vector>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "report/model/document/Bands.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/base/ExpressionCache.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/ReportVariables.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/Views.h"
#include "report/script/HostClasses.h"
#include "report/script/ScriptProgram.h"
#include "report/script/Variables.h"

namespace {

// Index counts from 0 whatever the array's lower bound is. A missing argument gives Null instead
// of an error: with bounds 0 to 1, index 2 is past the end.
Variant ArrayElement(const Variant& Params, Integer Index) {
  if (!VarIsArray(Params)) return Null();
  const Integer low = VarArrayLowBound(Params, 1);
  const Integer high = VarArrayHighBound(Params, 1);
  if (low + Index > high) return Null();
  return VarArrayGet(Params, {low + Index});
}

// Report variables that name each other (a variable holding the text of its own name) would
// evaluate without end: the names being evaluated are kept here.
thread_local std::vector<String> VariablesInEvaluation;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Calc and the value sources

Variant TfrxReport::Calc(const String& Expr, TfsScript* AScript, bool FromScript) {
  // Calc tries the text as a name first and hands it to the expression cache only when no source
  // knows it. Without a given script it works in the report's own.
  if (!AScript) AScript = FScript.get();
  String error;
  TfrxExpressionError kind = TfrxExpressionError::None;
  Variant result;
  // Variables whose expressions name other variables nest evaluations on the native stack.
  if (StackIsLow()) {
    error = SNestingTooDeep;
    kind = TfrxExpressionError::Run;
  } else {
    if (ResolveValueName(Expr, result)) return result;
    result = FExpressionCache->Calc(Expr, error, AScript, &kind);
  }
  if (kind == TfrxExpressionError::None) return result;
  // Told by the error's type, not by its message text.
  if (kind == TfrxExpressionError::DivByZero && FEngineOptions->IgnoreDevByZero()) return result;
  // For a call from a script the error is only thrown, with a heading, and not recorded here.
  // Otherwise it is recorded as well, with the current object in front, as in "Memo1: " followed
  // by the error.
  if (FromScript) throw Exception(ResourceTable()->Get(u"clErrorInExp") + error);
  const String message = FCurObject.empty() ? error : FCurObject + u": " + error;
  FErrors->Add(message);
  throw Exception(message);
}

void TfrxReport::GetDatasetAndField(const String& ComplexName, TfrxDataSet*& Dataset,
                                    String& Field) {
  // Both outputs are cleared first, so a text that is no field reference leaves them empty. An
  // unknown alias leaves Dataset null although Field is set, and callers have to check both.
  Dataset = nullptr;
  Field.clear();
  // In Orders."Total" the mark is found at 6, the rest is Total" and its single quote is the last
  // character, giving the field Total. In Orders."A" + Orders."B" the first quote of the rest is
  // not its last character, so it is left to the expression parser.
  const size_t dot = ComplexName.find(u".\"");
  if (dot == String::npos) return;
  // Only a whole reference Alias."Field": a text that goes on after the closing quote is an
  // expression, not a field.
  const String rest = ComplexName.substr(dot + 2);
  if (rest.empty() || rest.back() != u'"' || rest.find(u'"') != rest.size() - 1) return;
  if (TfrxDataSetItem* item = FDataSets->Find(ComplexName.substr(0, dot)))
    Dataset = item->DataSet();
  Field = rest.substr(0, rest.size() - 1);
}

// Asks the sources in a fixed order, and the first that knows the name wins, so a host callback
// can hide a report variable of the same name. Returns false with Value Null when none does; a
// true result may also carry Null.
bool TfrxReport::ResolveValueName(const String& Name, Variant& Value) {
  Value = Null();
  // 1. The compatibility hook.
  if (CompatibilityEvents && CompatibilityEvents->OnGetValue) {
    // Unassigned marks "not answered", so a handler can still answer with Null.
    Variant v = Unassigned();
    CompatibilityEvents->OnGetValue(Name, v);
    if (!VarIsEmpty(v)) {
      Value = v;
      return true;
    }
  }
  // 2. A data field.
  TfrxDataSet* dataset = nullptr;
  String field;
  GetDatasetAndField(Name, dataset, field);
  if (dataset && !field.empty()) {
    Value = dataset->GetValue(field);
    // Null becomes 0, an empty string or false according to the field's type, so that expressions
    // can go on calculating with it.
    if (FEngineOptions->ConvertNulls() && VarIsNull(Value)) {
      switch (dataset->GetFieldType(field)) {
        case fftNumeric: Value = Variant(0); break;
        case fftString: Value = Variant(String()); break;
        case fftBoolean: Value = Variant(false); break;
      }
    }
    return true;
  }
  // 3. System variables.
  const Integer sys = FSysVariables->IndexOf(Name);
  if (sys >= 0) {
    TfrxCustomEngine* engine = FEngine.get();
    TfrxCustomPreviewPages* pages = FPreviewPages.get();
    // The cases follow the order of names in FSysVariables, and a change to that list has to be
    // matched here. Without an engine or preview pages the numbers are 0.
    switch (sys) {
      case 0: Value = VarFromDateTime(engine ? engine->StartDate() : 0); break;
      case 1: Value = VarFromDateTime(engine ? engine->StartTime() : 0); break;
      case 2: Value = Variant(pages ? pages->GetLogicalPageNo() : 0); break;
      // CurPage counts from 0, the variable from 1.
      case 3: Value = Variant(pages ? pages->CurPage() + 1 : 0); break;
      case 4: Value = Variant(pages ? pages->GetLogicalTotalPages() : 0); break;
      case 5: Value = Variant(engine ? engine->TotalPages() : 0); break;
      case 6: Value = Variant(engine ? engine->CurLine() : 0); break;
      case 7: Value = Variant(engine ? engine->CurLineThrough() : 0); break;
      default:
        Value = GlobalVariables ? GlobalVariables->GetVariable(u"CopyName0") : Null();
        break;
    }
    return true;
  }
  // 4. The host's callbacks; the second sees what the first set.
  if (OnGetValue || OnNewGetValue) {
    Variant v = Unassigned();
    if (OnGetValue) OnGetValue(Name, v);
    if (OnNewGetValue) OnNewGetValue(this, Name, v);
    if (!VarIsEmpty(v)) {
      Value = v;
      return true;
    }
  }
  // 5. Report variables: a text without a line break is an expression.
  const Integer var = FVariables->IndexOf(Name);
  if (var >= 0) {
    const Variant v = FVariables->Items(var)->Value();
    // Values that are not strings and texts of several lines are returned as they stand.
    if (!VarIsStr(v) || VarToStr(v).find(u"\r\n") != String::npos) {
      Value = v;
      return true;
    }
    // If A holds the text B and B holds A, evaluating A lists A, then B, and meets A again here.
    // The comparison ignores case.
    for (const String& n : VariablesInEvaluation)
      if (AnsiSameText(n, Name))
        throw Exception(u"The report variable " + Name + u" refers to itself");
    VariablesInEvaluation.push_back(Name);
    // The name also leaves the list when the evaluation throws; otherwise the next use of the
    // variable would be taken for a loop.
    TScopeExit pop([] { VariablesInEvaluation.pop_back(); });
    Value = Calc(VarToStr(v), FScript.get());
    return true;
  }
  // 6. Global variables, never evaluated.
  if (GlobalVariables) {
    const Integer global = GlobalVariables->IndexOf(Name);
    if (global >= 0) {
      Value = GlobalVariables->Items(global)->Value();
      return true;
    }
  }
  // 7. Variables of the report script itself.
  if (CompatibilityEvents && CompatibilityEvents->OnGetScriptValue) return false;
  TfsCustomVariable* item = FScript->FindLocal(Name);
  // Procedures and methods share the script's name table but are not values to read here.
  if (item && !item->Is<TfsProcVariable>() && !item->Is<TfsMethodHelper>()) {
    Value = item->GetValue();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// The script: objects, functions, compiling

bool TfrxReport::PrepareScript() {
  // Rebuilds the script's surroundings for a new run, in an order that matters: the old items go
  // first, then objects, variables and functions are added, and the text that uses them is
  // compiled last. Compiled expressions are dropped too, since they belong to the previous run.
  FExpressionCache->Clear();
  FExpressionCache->SetScriptLanguage(FScriptLanguage);
  if (FEngine) FEngine->NotifyList()->Clear();
  // Both point at script variables that ClearItems is about to remove, so they are cleared before
  // it and looked up again further down.
  FLocalValue = nullptr;
  FSelfVariable = nullptr;
  // Removes the items added on behalf of this report. Functions from AddFunction were added for
  // nobody and stay.
  FScript->ClearItems(this);
  // What is added from here on is the report's, until the script is ready.
  TScopeExit reset([this] { FScript->AddedBy = nullptr; });
  FScript->AddedBy = this;
  FScript->MainProg = true;

  TListOf<TfrxComponent>* listed = AllObjects();
  // The loop runs over a copy, so objects added by BeforeStartReport do not disturb it.
  std::vector<TfrxComponent*> all;
  all.reserve(size_t(listed->Count()));
  for (Integer i = 0; i < listed->Count(); ++i) all.push_back(listed->Items(i));
  for (TfrxComponent* c : all) {
    c->SetIsDesigning(false);
    c->BeforeStartReport();
    // Its picture goes to the prepared pages again.
    if (auto* picture = dynamic_cast<TfrxPictureView*>(c)) picture->SetPictureChanged(true);
    // An object without a name cannot be addressed from the script and is not published.
    if (!c->Name().empty()) FScript->AddObject(c->Name(), c);
  }
  FScript->AddObject(u"Report", this);
  FScript->AddObject(u"Engine", FEngine.get());
  FScript->AddObject(u"Outline", FPreviewPages ? FPreviewPages->Outline() : nullptr);
  FScript->AddVariable(u"Value", u"Variant", Null());
  FScript->AddVariable(u"Self", u"TfrxView", Null());

  FScript->AddMethod(u"function Get(Name: String): Variant",
                     TfsCallMethodEvent([this](TObject*, TClass, const String&, Variant& Params) {
                       return GetHandler(Params);
                     }));
  // Set writes to the report variables, so a string of one line stored by it is evaluated as an
  // expression when it is read back by name.
  FScript->AddMethod(u"procedure Set(Name: String; Value: Variant)",
                     TfsCallMethodEvent([this](TObject*, TClass, const String&, Variant& Params) {
                       FVariables->SetVariable(VarToStr(ArrayElement(Params, 0)),
                                               ArrayElement(Params, 1));
                       return Null();
                     }));
  // The macro functions receive their arguments as expression texts, and MacroHandler decides
  // which to calculate and when.
  const TfsCallMethodEvent macro = [this](TObject*, TClass, const String& MethodName,
                                          Variant& Params) {
    return MacroHandler(MethodName, Params);
  };
  for (const Char* signature :
       {u"macrofunction IIF(Expr: Boolean; TrueValue, FalseValue: Variant): Variant",
        u"macrofunction SUM(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
        u"macrofunction AVG(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
        u"macrofunction MIN(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
        u"macrofunction MAX(Expr: Variant; Band: Variant = 0; Flags: Integer = 0): Variant",
        u"macrofunction COUNT(Band: Variant = 0; Flags: Integer = 0): Variant"})
    FScript->AddMethod(signature, macro);

  // The hook runs after the built-in items are in and before compiling, so what it adds is known
  // to the script text.
  if (CompatibilityEvents && CompatibilityEvents->OnPrepareScript)
    CompatibilityEvents->OnPrepareScript(this);

  FLocalValue = FScript->FindLocal(u"Value");
  FSelfVariable = FScript->FindLocal(u"Self");
  // A view set before the script was ready was kept in FSelfValue and is handed over now.
  if (FSelfVariable && FSelfValue) FSelfVariable->Value = VarFromObject(FSelfValue);

  FScript->SetLines(FScriptText.get());
  FScript->SyntaxType = FScriptLanguage;
  // On failure the position and message go to FErrors, and the false result makes RunPreparation
  // stop before any script or engine code runs.
  const bool compiled = FScript->Compile();
  if (!compiled)
    FErrors->Add(
        Format(ResourceTable()->Get(u"clScrError"), {FScript->ErrorPos, FScript->ErrorMsg}));
  return compiled;
}

// Serves the script's Get. Names go through the value sources first; a text that starts with an
// aggregate call, such as sum (x), is calculated; then the compatibility hook is asked. Anything
// else, even 1 + 2, is recorded as unknown and gives Null, and the calling script goes on.
Variant TfrxReport::GetHandler(const Variant& Params) {
  const String name = VarToStr(ArrayElement(Params, 0));
  Variant value;
  if (ResolveValueName(name, value)) return value;
  const size_t paren = name.find(u'(');
  if (paren != String::npos) {
    const String function = UpperCase(Trim(name.substr(0, paren)));
    if (function == u"SUM" || function == u"MIN" || function == u"MAX" || function == u"AVG" ||
        function == u"COUNT")
      return Calc(name, FScript.get());
  }
  if (CompatibilityEvents && CompatibilityEvents->OnGetScriptValue) {
    Variant params = Params;
    return CompatibilityEvents->OnGetScriptValue(params);
  }
  FErrors->Add(ResourceTable()->Get(u"clUnknownVar") + u" " + name);
  return Null();
}

// Calculates an optional whole number argument; an empty text, Null or an unassigned value counts
// as 0.
Integer TfrxReport::AggregateArgument(const String& Text, TfsScript* Running) {
  const String text = Trim(Text);
  if (text.empty()) return 0;
  const Variant v = Calc(text, Running, true);
  if (VarIsNull(v) || VarIsEmpty(v)) return 0;
  return v.AsInteger();
}

Variant TfrxReport::MacroHandler(const String& MethodName, const Variant& Params) {
  // Arguments are calculated in the script that is running now, or in the report's main script
  // when none is.
  TfsScript* running = FScript->ProgRunning() ? FScript->ProgRunning() : FScript.get();
  auto text = [&](Integer Index) { return VarToStr(ArrayElement(Params, Index)); };
  if (MethodName == u"IIF") {
    // An error in any of the three goes on to the caller: a stale or half-computed value is
    // never passed off as the answer.
    const Variant condition = Calc(text(0), running, true);
    const bool chosen = !VarIsNull(condition) && !VarIsEmpty(condition) &&
                        condition == Variant(true);
    // Only the chosen branch is calculated: in IIF(x = 0, 0, 1 / x) nothing is divided when x is
    // 0. A condition that is Null or unassigned takes the second branch.
    return Calc(text(chosen ? 1 : 2), running, true);
  }
  const bool count = MethodName == u"COUNT";
  if (!count && MethodName != u"SUM" && MethodName != u"AVG" && MethodName != u"MIN" &&
      MethodName != u"MAX")
    throw EfsScriptError(SIdUndeclared + u"'" + MethodName + u"'");
  // The expression is passed to the engine as text, not as a value, while band and flags are
  // calculated here.
  const String expression = count ? String() : text(0);
  // COUNT has no expression, so its band is argument 0 and its flags argument 1; for the others
  // they are 1 and 2.
  const Integer first = count ? 0 : 1;
  // The band argument names a band object: the script hands objects over as checked handles.
  const Variant bandValue = [&]() -> Variant {
    const String t = Trim(text(first));
    if (t.empty()) return Variant(0);
    return Calc(t, running, true);
  }();
  TfrxBand* band = nullptr;
  // 0, the declared default, means that no band was given, and the engine receives a null pointer.
  if (!VarIsNull(bandValue) && !VarIsEmpty(bandValue) && bandValue.AsInt64() != 0)
    band = static_cast<TfrxBand*>(VarToObject(bandValue, TfrxBand::StaticClass()));
  const Integer flags = AggregateArgument(text(first + 1), running);
  if (!FEngine) throw Exception(u"The report has no engine to compute " + MethodName);
  return FEngine->GetAggregateValue(MethodName, expression, band, flags);
}

void TfrxReport::AddFunction(const String& FuncName, const String& Category,
                             const String& Description) {
  // Added by nobody: it survives the clearing of the report's items before each run.
  FScript->AddedBy = nullptr;
  FScript->AddMethod(
      FuncName,
      TfsCallMethodEvent([this](TObject*, TClass, const String& MethodName, Variant& Params) {
        // The handler is looked up at each call, so it can be set or replaced after the function
        // was added. Without one the function returns Unassigned.
        if (OnUserFunction) return OnUserFunction(MethodName, Params);
        return Unassigned();
      }),
      Category, Description);
}

// Null until PrepareScript has published the variable Value; setting it before that has no effect.
Variant TfrxReport::LocalValue() const { return FLocalValue ? FLocalValue->Value : Null(); }

void TfrxReport::SetLocalValue(const Variant& Value) {
  if (FLocalValue) FLocalValue->Value = Value;
}

void TfrxReport::SetSelfValue(TfrxView* Value) {
  // Remembered even when there is no script variable yet, so that PrepareScript can copy it into
  // Self.
  FSelfValue = Value;
  if (FSelfVariable) FSelfVariable->Value = VarFromObject(Value);
}

bool TfrxReport::CaseSensitiveExpressions() const { return FExpressionCache->CaseSensitive(); }

void TfrxReport::SetCaseSensitiveExpressions(bool Value) {
  FExpressionCache->SetCaseSensitive(Value);
}
