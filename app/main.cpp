// Program entry: initialises the platform and the units in order, runs the invoice window,
// finalises. Any error that gets this far is reported and ends the program with exit code 1.
#include <vector>

#include "app/FatalErrors.h"
#include "app/Program.h"
#include "app/Startup.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/ProcessHeap.h"
#include "platform/rtl/ScopeGuards.h"

int main(int argc, char** argv) {
  ConfigureProcessHeap();
  SetCommandLine(argc, argv);
  return RunReportingFatalErrors([] {
    InitializeUnits();  // finalizes what it started when it fails
    TScopeExit finalize([] { FinalizeUnits(); });
    std::vector<String> args;
    for (Integer i = 1; i <= ParamCount(); ++i) args.push_back(ParamStr(i));
    return RunTessor(args);
  });
}
