// Program entry: initialises the platform and the units in order, runs, finalises.
#include <cstdio>

#include "app/Startup.h"
#include "platform/rtl/System.h"

int main(int, char**) {
  try {
    InitializeUnits();
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", ToUtf8(InnermostMessage(e)).c_str());
    return 1;
  }
  FinalizeUnits();
  return 0;
}
