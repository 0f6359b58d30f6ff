// The rule for tests that run outside tools: skipped when a tool is missing, except in CI,
// where they fail, so that a green CI run means they ran.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

void NeedsAMissingTool() { REQUIRE_TOOLS("sh", "no-such-tool-a", "no-such-tool-b"); }
void NeedsAnInstalledTool() { REQUIRE_TOOLS("sh"); }

// The results the call reports, kept away from the running test.
std::vector<testing::TestPartResult> ResultsOf(void (*Call)()) {
  testing::TestPartResultArray results;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    Call();
  }
  std::vector<testing::TestPartResult> out;
  for (int i = 0; i < results.size(); ++i) out.push_back(results.GetTestPartResult(i));
  return out;
}

}  // namespace

TEST(OutsideTools, FoundOnThePath) {
  EXPECT_EQ(TestSupport::MissingTools({"sh"}), "");
  EXPECT_EQ(TestSupport::MissingTools({"no-such-tool-a", "sh", "no-such-tool-b"}),
            "no-such-tool-a, no-such-tool-b");
  TestSupport::ScopedEnv path("PATH", "/nonexistent:/also-not-there");
  EXPECT_EQ(TestSupport::MissingTools({"sh"}), "sh");
}

TEST(OutsideTools, AMissingToolFailsInCIAndSkipsElsewhere) {
  const struct {
    const char* CI;
    bool Fails;
  } Cases[] = {{nullptr, false}, {"", false}, {"false", false}, {"true", true}, {"TRUE", true}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.CI ? C.CI : "(unset)");
    TestSupport::ScopedEnv ci("CI", C.CI);
    EXPECT_EQ(TestSupport::ToolsRequired(), C.Fails);
    const auto results = ResultsOf(NeedsAMissingTool);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].type(), C.Fails ? testing::TestPartResult::kFatalFailure
                                         : testing::TestPartResult::kSkip);
    EXPECT_NE(std::string(results[0].message()).find("no-such-tool-a, no-such-tool-b"),
              std::string::npos)
        << results[0].message();
    // An installed tool lets the test go on either way.
    EXPECT_TRUE(ResultsOf(NeedsAnInstalledTool).empty());
  }
}
