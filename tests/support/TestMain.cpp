// Test main shared by every test executable: headless Qt, pinned environment and a home
// folder of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TestSupport.h"

// libcups keeps the strings of a queue's driver description it reads when asked for a printer's
// choices. fontconfig keeps a few blocks of its parsed configuration unreachable at exit (its own, and
// the one Qt loads); they are not ours to free. The database library's query parser drops the
// names it copied when a query does not parse; glib's allocator ends the stacks LSan sees, so the
// suppression names the allocator. Built into the test executables so they need no environment;
// the program itself, which must not carry this, is run with tests/support/lsan.supp.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libcups.so\nleak:g_malloc\n"; }

namespace {

// Google Test writes its XML report (--gtest_output=xml:<file>) only at the end of a run. Beside
// it, <file>.running names the case under way (or the one just ended) and is removed at the
// end, so a run that stops in a crash or a time-out still names where it stopped.
class TRunningCase : public ::testing::EmptyTestEventListener {
 public:
  explicit TRunningCase(std::filesystem::path Path) : FPath(std::move(Path)) {}
  void OnTestStart(const ::testing::TestInfo& Case) override { Write("in", Case); }
  void OnTestEnd(const ::testing::TestInfo& Case) override { Write("after", Case); }
  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    std::error_code ignored;
    std::filesystem::remove(FPath, ignored);
  }

 private:
  void Write(const char* When, const ::testing::TestInfo& Case) {
    std::ofstream(FPath, std::ios::trunc) << When << " " << Case.test_suite_name() << "." << Case.name() << "\n";
  }
  std::filesystem::path FPath;
};

void NameTheRunningCase() {
  const std::string output = GTEST_FLAG_GET(output);
  if (output.rfind("xml:", 0) != 0 || output.size() <= 4 || output.back() == '/') return;
  const std::filesystem::path report = output.substr(4), running = output.substr(4) + ".running";
  std::error_code ignored;
  // A report of an earlier run must not speak for this one if it stops early.
  std::filesystem::remove(report, ignored);
  std::filesystem::create_directories(running.parent_path(), ignored);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TRunningCase(running));
}

}  // namespace

int main(int argc, char** argv) {
  // Test discovery runs this binary during the build: never open a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("TZ", "UTC", 1);
  // Before anything reads the home or XDG folders.
  TestSupport::Initialize(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  NameTheRunningCase();
  int rc = RUN_ALL_TESTS();
  TestSupport::Finalize();
  return rc;
}
