// Test main shared by every test executable: headless Qt, pinned environment and a home
// folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TestSupport.h"

// fontconfig keeps a few blocks of its parsed configuration unreachable at exit (its own, and
// the one Qt loads); they are not ours to free. Built into the test executables so they need no
// environment; the program itself, which must not carry this, is run with tests/support/lsan.supp.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  // Test discovery runs this binary during the build: never open a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TZ", "UTC", 1);
  // Before anything reads the home or XDG folders.
  TestSupport::Initialize(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  TestSupport::Finalize();
  return rc;
}
