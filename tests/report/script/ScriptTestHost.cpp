/*
 * Sets up a script engine that tests feed with source text and whose printed lines they read back.
 * The constructor does all the preparation; Run goes through Compile, which swaps in the new
 * source, and executes only what compiled. Printed text gathers over successive runs until the
 * caller clears it.
 */
#include "tests/report/script/ScriptTestHost.h"

#include <unistd.h>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Strings.h"
#include "report/script/Grammars.h"
#include "report/script/Variables.h"

TScriptTestHost::TScriptTestHost(const String& Dialect) {
  InitClassesUnit();
  InitScriptEngineUnit();
  FScript = std::make_unique<TfsScript>(nullptr);
  FScript->AddRTTI();
  FScript->SyntaxType = Dialect;
  // Registered as the host's own, so that recompiling (ClearItems of the program's items)
  // keeps it.
  FScript->AddedBy = FScript.get();
  FScript->AddMethod(u"procedure Print(Value: Variant)",
                     TfsCallMethodNewEvent([this](TObject*, TClass, const String&,
                                                  TfsMethodHelper* Caller) -> Variant {
                       FOutput += VarToStr(Caller->GetVParam(0));
                       FOutput += u"\n";
                       return Null();
                     }));
  static int Serial = 0;
  // The process id keeps test processes running at once apart, and the counter does so for hosts
  // within one process.
  FFolder = std::filesystem::temp_directory_path() /
            ("script-host-" + std::to_string(::getpid()) + "-" + std::to_string(++Serial));
  std::filesystem::create_directories(FFolder);
  FScript->AddConst(u"TestFolder", u"String", Variant(FromUtf8((FFolder / "").string())));
  FScript->AddedBy = nullptr;
}

TScriptTestHost::~TScriptTestHost() {
  FScript.reset();
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code Ignored;
  std::filesystem::remove_all(FFolder, Ignored);
}

bool TScriptTestHost::Compile(const String& Source) {
  FScript->ClearItems(nullptr);
  FScript->Lines()->SetText(Source);
  return FScript->Compile();
}

bool TScriptTestHost::Run(const String& Source) {
  if (!Compile(Source)) return false;
  FScript->Execute();
  return true;
}

String DialectOfFolder(const String& Folder) {
  if (Folder == u"pascal") return u"ZoraduZivede";
  if (Folder == u"cpp") return u"R++Ivuzor";
  if (Folder == u"basic") return u"RuzuzUvorov";
  // Falls through for any other name, a misspelt one included, without an error.
  return u"JScript";
}
