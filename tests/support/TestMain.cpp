// Test main shared by every test executable: headless Qt and pinned environment.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TestSupport.h"

int main(int argc, char** argv) {
  // Test discovery runs this binary during the build: never open a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TZ", "UTC", 1);
  ::testing::InitGoogleTest(&argc, argv);
  TestSupport::Initialize(argc, argv);
  int rc = RUN_ALL_TESTS();
  TestSupport::Finalize();
  return rc;
}
