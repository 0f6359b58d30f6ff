// Scripts a hostile report author could write to take the program down: nesting that would
// exhaust the native stack while the text is compiled or while it runs, data nested a million
// levels deep, a line of 200,000 terms. In every dialect each must end in a clean script error
// (or run and free cleanly) on a thread with a 1 MB stack, under the sanitizers. These cases
// run only in the ctest entries HostileScripts.SmallStackLimit and
// HostileScriptsOnThisThread.SmallStackLimit, with the process stack limited to 1 MB.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Strings.h"
#include "tests/report/script/HostileSources.h"
#include "tests/report/support/ScriptTestHost.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr size_t SmallStack = 1024 * 1024;

struct TOutcome {
  bool Compiled = false;
  bool Raised = false;
  std::string Message;  // the compile error or what the run raised
  std::string Output;
};

// Compiles and runs Source on a thread with a 1 MB stack (or on this thread); the host is made
// and freed there too.
// Untimed: the step limit stays, the wall-clock one goes, for shapes that must run to their end
// however loaded the machine is (a sanitized build of them runs for seconds).
TOutcome RunHostile(TScriptDialect D, const std::string& Source, bool OnThisThread = false, bool Untimed = false) {
  TOutcome R;
  auto Run = [&] {
    TScriptTestHost H(FromUtf8(DialectNames[D]));
    if (Untimed) H.Script()->SetRunLimits(fsDefaultMaxSteps, 0);
    R.Compiled = H.Compile(FromUtf8(Source));
    if (!R.Compiled) {
      R.Message = ToUtf8(H.Script()->ErrorPos + u": " + H.Script()->ErrorMsg);
      return;
    }
    try {
      H.Script()->Execute();
    } catch (const Exception& E) {
      R.Raised = true;
      R.Message = ToUtf8(E.Message());
    }
    R.Output = ToUtf8(H.Output());
  };
  if (OnThisThread) {
    Run();
  } else {
    TScriptTestHost::BringUpUnits();
    TestSupport::RunWithStack(SmallStack, Run);
  }
  return R;
}

class HostileScripts : public ::testing::TestWithParam<TScriptDialect> {};

TEST_P(HostileScripts, NestedCallsInsideNestedOperatorsStopCleanly) {
  const TOutcome R = RunHostile(GetParam(), NestedCalls(GetParam(), 80, 512));
  ASSERT_TRUE(R.Compiled) << R.Message;
  EXPECT_TRUE(R.Raised) << R.Output;
  EXPECT_NE(R.Message.find("Script stopped"), std::string::npos) << R.Message;
}

TEST_P(HostileScripts, EndlessRecursionStopsCleanly) {
  const TOutcome R = RunHostile(GetParam(), EndlessRecursion(GetParam()));
  ASSERT_TRUE(R.Compiled) << R.Message;
  EXPECT_TRUE(R.Raised);
  EXPECT_NE(R.Message.find("Script stopped"), std::string::npos) << R.Message;
}

TEST_P(HostileScripts, AThousandNestedParenthesesCompileOrAreRefused) {
  const TOutcome R = RunHostile(GetParam(), NestedParentheses(GetParam(), 1000));
  if (R.Compiled)
    EXPECT_FALSE(R.Raised) << R.Message;
  else
    EXPECT_NE(R.Message.find("nested too deeply"), std::string::npos) << R.Message;
}

TEST_P(HostileScripts, FiveThousandNestedIfBlocksAreRefused) {
  const TOutcome R = RunHostile(GetParam(), NestedIfs(GetParam(), 5000));
  ASSERT_FALSE(R.Compiled);
  EXPECT_NE(R.Message.find("nested too deeply"), std::string::npos) << R.Message;
}

// (Its time per term is measured by bench/ScriptBench.cpp.)
TEST_P(HostileScripts, ALineOf200000TermsIsRefused) {
  const TOutcome R = RunHostile(GetParam(), LongSum(GetParam(), 200000));
  ASSERT_FALSE(R.Compiled);
  EXPECT_NE(R.Message.find("nested too deeply"), std::string::npos) << R.Message;
  // The same sum inside a hundred brackets, each of which the compiler writes around it.
  const TOutcome B = RunHostile(GetParam(), LongSumInParentheses(GetParam(), 200000, 100));
  ASSERT_FALSE(B.Compiled);
  EXPECT_NE(B.Message.find("nested too deeply"), std::string::npos) << B.Message;
}

TEST_P(HostileScripts, AnArrayNestedDeepIsBuiltAndFreed) {
  const TOutcome R = RunHostile(GetParam(), NestedArrays(GetParam(), 200000), false, true);
  ASSERT_TRUE(R.Compiled) << R.Message;
  EXPECT_FALSE(R.Raised) << R.Message;
  EXPECT_EQ(R.Output, "1\n");
}

// The same shapes on the calling thread: the main thread, whose stack grows up to the process
// limit (1 MB in its ctest entry).
TEST(HostileScriptsOnThisThread, EveryShapeEndsCleanly) {
  for (TScriptDialect D : {dPascal, dJScript}) {
    SCOPED_TRACE(DialectNames[D]);
    TOutcome R = RunHostile(D, NestedCalls(D, 80, 512), true);
    EXPECT_TRUE(R.Raised) << R.Message;
    R = RunHostile(D, EndlessRecursion(D), true);
    EXPECT_TRUE(R.Raised) << R.Message;
    R = RunHostile(D, NestedParentheses(D, 1000), true);
    EXPECT_TRUE(!R.Compiled || !R.Raised) << R.Message;
    R = RunHostile(D, NestedIfs(D, 5000), true);
    EXPECT_FALSE(R.Compiled);
    R = RunHostile(D, LongSum(D, 200000), true);
    EXPECT_FALSE(R.Compiled);
    R = RunHostile(D, NestedArrays(D, 100000), true, true);
    EXPECT_EQ(R.Output, "1\n") << R.Message;
  }
}

std::string DialectCaseName(const ::testing::TestParamInfo<TScriptDialect>& Info) {
  static const char* const Names[] = {"Pascal", "Cpp", "Basic", "JScript"};
  return Names[Info.param];
}

INSTANTIATE_TEST_SUITE_P(Dialects, HostileScripts,
                         ::testing::Values(dPascal, dCpp, dBasic, dJScript), DialectCaseName);

}  // namespace
