#include "bench/support/BenchSupport.h"

#include <cstdlib>
#include <fstream>

#include "app/Startup.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "report/model/LibraryStartup.h"
#include "report/model/StringTable.h"

namespace BenchSupport {

void StartWindows(std::initializer_list<void (*)()> Units) {
  static bool started = false;
  if (started) return;
  started = true;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  SetMessageDlgHandler([](const TMessageDlgParams& p) { return ModalResultOfButton(p.DefaultButton); });
  InitClassesUnit();
  InitializeTextEngine();
  InitGraphicsUnit();
  InitUiUnit();
  for (auto* init : Units) init();
  Application->Initialize();
}

void StartProgram() {
  static bool started = false;
  if (started) return;
  started = true;
  InitializeUnits();
  Application->Initialize();
}

void StartReportLibrary(std::initializer_list<void (*)()> Units) {
  static bool started = false;
  if (started) return;
  started = true;
  EnsureGuiApplication();
  InitClassesUnit();
  InitGraphicsUnit();
  frxrcClassInitialize();
  InitReportLibrary();
  for (auto* init : Units) init();
}

long StatusKb(const std::string& Field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, Field.size() + 1, Field + ":") == 0) return std::atol(line.c_str() + Field.size() + 1);
  return 0;
}

}  // namespace BenchSupport
