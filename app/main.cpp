// Program entry: initialises the platform and the units in order, runs, finalises. Any error
// that gets this far is reported and ends the program with exit code 1.
#include "app/FatalErrors.h"
#include "app/Startup.h"

int main(int, char**) {
  return RunReportingFatalErrors([] {
    InitializeUnits();  // finalizes what it started when it fails
    FinalizeUnits();
    return 0;
  });
}
