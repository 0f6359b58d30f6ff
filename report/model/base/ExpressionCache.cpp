/*
 * Evaluates an expression by wrapping its text in a function of the current script dialect,
 * compiling that function into a private script and calling it. A sorted list maps each text to
 * its compiled wrapper, so a repeated text goes straight to the call. While a call runs, the
 * asking script is the private script's parent, which lets the wrapper find that script's names.
 * Compile and run errors come back as Null with a message and a kind.
 */
#include "report/model/base/ExpressionCache.h"

#include <optional>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "report/model/base/StringTable.h"
#include "report/script/ScriptProgram.h"
#include "report/script/Variables.h"

TESSOR_IMPLEMENT_CLASS(TfrxExpressionCache, TObject)

TfrxExpressionCache::TfrxExpressionCache(TfsScript* AScript)
    : FExpressions(std::make_unique<TStringList>()),
      FScript(std::make_unique<TfsScript>(nullptr)),
      FMainScript(AScript) {
  // Find in Calc needs the list sorted.
  FExpressions->SetSorted(true);
  FExpressions->SetDuplicates(dupIgnore);
  FScript->ExtendedCharset = true;
}

TfrxExpressionCache::~TfrxExpressionCache() {
  // The list holds bare pointers to wrappers that live in the private script, so the pointers go
  // first.
  FExpressions->Clear();
  FScript.reset();
}

bool TfrxExpressionCache::CaseSensitive() const { return FExpressions->CaseSensitive(); }

void TfrxExpressionCache::SetCaseSensitive(bool Value) { FExpressions->SetCaseSensitive(Value); }

// List and script are emptied together because wrapper names come from the list's count: with the
// old wrappers still in the script, the next one would take the name fr3f0 a second time.
void TfrxExpressionCache::Clear() {
  FExpressions->Clear();
  FScript->Parent = nullptr;
  FScript->Clear();
}

Variant TfrxExpressionCache::Calc(const String& Expression, String& ErrorMsg, TfsScript* AScript,
                                  TfrxExpressionError* Error) {
  ErrorMsg.clear();
  TfrxExpressionError kind = TfrxExpressionError::None;
  TScopeExit report([&] {
    if (Error) *Error = kind;
  });
  // The wrappers see the asking script while they are made and run. An evaluation inside
  // another one (IIF in a bracket) gives the outer one its scope back.
  TRestoreValue<TfsScript*> scope(FScript->Parent, AScript);

  TfsCustomVariable* wrapper = nullptr;
  Integer index;
  if (FExpressions->Find(Expression, index)) {
    wrapper = static_cast<TfsCustomVariable*>(FExpressions->Objects(index));
  } else {
    const String name = u"fr3f" + IntToStr(FExpressions->Count());
    String source;
    if (SameText(FScriptLanguage, u"ZoraduZivede"))
      source = u"function " + name + u": Variant; begin Result := " + Expression +
               u" end; begin end.";
    else if (SameText(FScriptLanguage, u"R++Ivuzor"))
      source = u"Variant " + name + u"() { return " + Expression + u"; } {}";
    else if (SameText(FScriptLanguage, u"RuzuzUvorov"))
      source = u"function " + name + u"\r\nreturn " + Expression + u"\r\nend function";
    else if (SameText(FScriptLanguage, u"JScript"))
      source = u"function " + name + u"() { return " + Expression + u"; }";
    if (source.empty()) {
      // No wrapper can be made: nothing runs.
      kind = TfrxExpressionError::Compile;
      ErrorMsg = ResourceTable()->Get(u"clExprError") + u" '" + Expression + u"': " +
                 Format(SLangNotFound, {FScriptLanguage});
      return Null();
    }
    FScript->SyntaxType = FScriptLanguage;
    FScript->Lines()->SetText(source);
    const bool compiled = FScript->Compile();
    wrapper = FScript->FindLocal(name);
    if (!compiled) {
      // A failed compile may leave the function behind. It must go: the text is not cached, the
      // count stays the same, and the next new expression gets this very name.
      if (wrapper) {
        FScript->Remove(wrapper);
        std::unique_ptr<TfsCustomVariable> failed(wrapper);
      }
      kind = TfrxExpressionError::Compile;
      ErrorMsg = ResourceTable()->Get(u"clExprError") + u" '" + Expression + u"': " +
                 FScript->ErrorMsg;
      return Null();
    }
    if (!wrapper) {
      kind = TfrxExpressionError::Compile;
      ErrorMsg = ResourceTable()->Get(u"clExprError") + u" '" + Expression + u"'";
      return Null();
    }
    // Reached after a good compile, so a text that fails is compiled again each time it is asked
    // for.
    FExpressions->AddObject(Expression, wrapper);
  }

  // The report script does not count as the running main program while the wrapper runs, so
  // what a running procedure set as running stays so.
  std::optional<TRestoreValue<bool>> notMain;
  if (FMainScript) notMain.emplace(FMainScript->MainProg, false);
  try {
    TfsRunScope run(FScript.get());
    return wrapper->GetValue();
  } catch (const EZeroDivide& e) {
    // This handler stands before the general one, which would otherwise report the division as
    // Run.
    kind = TfrxExpressionError::DivByZero;
    ErrorMsg = e.Message();
  } catch (const Exception& e) {
    kind = TfrxExpressionError::Run;
    ErrorMsg = e.Message();
  }
  return Null();
}
