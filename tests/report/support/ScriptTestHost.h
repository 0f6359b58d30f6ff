// A script set up as a test host. The window layer answers instead of a person: message boxes
// give their default button and are written to the output as "[box] text"; a form shown
// modally has its default button pressed when that button has a handler, and whatever is
// still open then is cancelled, as are the common dialogs. The host has the binding modules of
// the host libraries, a Print procedure that collects its output, ClickControl (clicks a
// control as a user would), CreateTestAutomation (an automation object that writes its calls
// to the output), the dialect grammars registered, and TestFolder: an empty folder of its own
// (its path ends with a separator) for scripts that write files, removed with the host. The
// script and binding test programs share it.
#pragma once

#include <filesystem>
#include <memory>

#include "report/script/ScriptProgram.h"

class TScriptTestHost {
 public:
  explicit TScriptTestHost(const String& Dialect);
  // Brings up the units a host needs on this thread, which must be the program's main thread:
  // a host first made on another thread would start the window layer there, whose calls into
  // the main thread then wait for that thread.
  static void BringUpUnits();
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
  // Adds a line to the output (the answers the window layer gives).
  void Append(const String& Line);
  void ClearOutput() { FOutput.clear(); }

 private:
  std::unique_ptr<TfsScript> FScript;
  String FOutput;
  std::filesystem::path FFolder;
};

struct TMessageDlgParams;
// The modal result of the box's default button.
Integer DefaultMessageDlgAnswer(const TMessageDlgParams& Params);

// "ZoraduZivede", "R++Ivuzor", "RuzuzUvorov", "JScript" by the case folder's name.
String DialectOfFolder(const String& Folder);
