// A script set up as a test host: the binding modules, a Print procedure that collects its
// output, the dialect grammars registered, and TestFolder: an empty folder of its own (its
// path ends with a separator) for scripts that write files, removed with the host.
#pragma once

#include <filesystem>
#include <memory>

#include "report/script/ScriptProgram.h"

class TScriptTestHost {
 public:
  explicit TScriptTestHost(const String& Dialect);
  ~TScriptTestHost();

  // Compiles Source; on success runs it. Returns false on a compile error (see Script).
  bool Run(const String& Source);
  bool Compile(const String& Source);

  TfsScript* Script() const { return FScript.get(); }
  // Registers as the host (kept when Compile clears the program's own items).
  template <class F>
  void Register(F&& Fn) {
    FScript->AddedBy = FScript.get();
    Fn(FScript.get());
    FScript->AddedBy = nullptr;
  }
  const String& Output() const { return FOutput; }
  void ClearOutput() { FOutput.clear(); }

 private:
  std::unique_ptr<TfsScript> FScript;
  String FOutput;
  std::filesystem::path FFolder;
};

// "ZoraduZivede", "R++Ivuzor", "RuzuzUvorov", "JScript" by the case folder's name.
String DialectOfFolder(const String& Folder);
