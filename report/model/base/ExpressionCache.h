// TfrxExpressionCache: expressions of a report compiled once per distinct text, each as a
// wrapper function of the report's script dialect in a private script whose parent is the
// script that asks, so the wrappers see the report's objects, variables and functions.
#pragma once

#include <memory>

#include "platform/classes/Lists.h"
#include "platform/classes/Variants.h"

class TfsScript;

// How an evaluation failed.
enum class TfrxExpressionError {
  None,
  // The expression does not compile (or the dialect is unknown).
  Compile,
  // A floating-point division by zero while it ran.
  DivByZero,
  // Any other error while it ran.
  Run,
};

class TfrxExpressionCache : public TObject {
  TESSOR_CLASS(TfrxExpressionCache, TObject)
 public:
  // AScript: the report script, whose MainProg flag is cleared while a wrapper runs.
  explicit TfrxExpressionCache(TfsScript* AScript);
  ~TfrxExpressionCache() override;

  // Empties the list and the private script; numbering starts again at 0.
  void Clear();
  // The value of Expression, evaluated in the scope of AScript. An error gives the value the
  // evaluation reached (Null when the wrapper did not return), its text in ErrorMsg and its
  // kind in Error. Errors of the exception family are not raised (a stop by the script's run
  // limits is one of them).
  Variant Calc(const String& Expression, String& ErrorMsg, TfsScript* AScript,
               TfrxExpressionError* Error = nullptr);

  // The dialect of new wrappers.
  const String& ScriptLanguage() const { return FScriptLanguage; }
  void SetScriptLanguage(const String& Value) { FScriptLanguage = Value; }
  // Texts that differ only in letter case share a wrapper unless this is on.
  bool CaseSensitive() const;
  void SetCaseSensitive(bool Value);
  // The number of cached expressions.
  Integer Count() const { return FExpressions->Count(); }
  // The private script (for tests of the wrappers).
  TfsScript* Script() const { return FScript.get(); }

 private:
  std::unique_ptr<TStringList> FExpressions;
  std::unique_ptr<TfsScript> FScript;
  TfsScript* FMainScript;
  String FScriptLanguage = u"ZoraduZivede";
};
