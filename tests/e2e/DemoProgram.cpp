#include "tests/e2e/DemoProgram.h"

#include <cstdio>
#include <fstream>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Files.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Timers.h"

namespace DemoProgram {

int Run(int argc, char** argv, const TDemo& Demo) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s\n", Demo.Usage);
    return 2;
  }
  SetCommandLine(argc, argv);
  InitClassesUnit();
  InitializeTextEngine();
  InitGraphicsUnit();
  InitUiUnit();
  if (Demo.InitUnits) Demo.InitUnits();
  int rc = 0;
  try {
    Application->Initialize();
    Application->SetTitle(Demo.Title);
    Demo.ShowForm(FromUtf8(argv[1]), argc > 2 ? FromUtf8(argv[2]) : String());
    Application->Run();
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    rc = 1;
  }
  if (Demo.DoneUnits) Demo.DoneUnits();
  DoneUiUnit();
  DoneGraphicsUnit();
  DoneClassesUnit();
  return rc;
}

void WatchReadiness(TComponent* Owner, const String& ReadyFile, std::function<bool()> Ready) {
  auto* timer = new TTimer(Owner);
  timer->SetInterval(50);
  timer->OnTimer = [timer, ReadyFile, Ready = std::move(Ready)](TObject*) {
    if (!Ready()) return;
    timer->SetEnabled(false);
    std::ofstream(ToUtf8(ReadyFile)) << "ready\n";
  };
}

}  // namespace DemoProgram
