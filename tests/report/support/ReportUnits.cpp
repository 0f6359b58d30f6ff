/*
 * Runs the start-up functions of the units in one fixed order on the first call; a later call
 * returns at once.
 */
#include "tests/report/support/ReportUnits.h"

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/controls/Forms.h"
#include "report/bindings/BindingModules.h"
#include "report/engine/PreparedPages.h"
#include "report/engine/ProgressWindow.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/base/StringTable.h"
#include "report/script/Grammars.h"

void EnsureReportUnits() {
  static bool done = false;
  if (done) return;
  // Set before the start-up calls, so a call that came back here from one of them would return
  // instead of starting over.
  done = true;
  InitClassesUnit();
  InitUiUnit();
  Application->Initialize();
  InitializeTextEngine();
  InitGraphicsUnit();
  InitScriptEngineUnit();
  InitScriptBindingsUnit();
  frxrcClassInitialize();
  InitReportLibrary();
  InitPreparedPagesUnit();
  InitProgressWindowUnit();
}
