// The report classes published to scripts: the binding module that registers the measurement
// constants, the report enumerations, the report object classes with their members, the
// global variables object and the date and aggregate functions in every script, and answers
// every call a script makes on them.
//
// Classes: TfrxScriptClassesFunctions.
#pragma once

#include "report/script/Variables.h"

class TfrxScriptClassesFunctions : public TfsRTTIModule {
  TESSOR_CLASS(TfrxScriptClassesFunctions, TfsRTTIModule)
 public:
  explicit TfrxScriptClassesFunctions(TfsScript* AScript);
};

TfsRTTIModule* CreateReportScriptClassesModule(TfsScript* Script);
// Enters the module in the list of binding modules (before the dialogs module) and removes it.
void InitReportScriptClasses();
void DoneReportScriptClasses();
