// Runs that fail on the way end as report errors: a script past its memory budget, and memory
// or other errors from outside the engine raised while the report prepares. The run ends
// cleanly and the report can run again.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "report/model/document/ReportOptions.h"
#include "report/model/document/ReportServices.h"
#include "report/script/ScriptProgram.h"
#include "tests/report/model/RunFixtures.h"

using namespace RunFixtures;

namespace {

class ReportFailureTest : public RunTest {};

TEST_F(ReportFailureTest, AScriptPastItsMemoryBudgetEndsWithTheErrorInTheList) {
  auto report = Load("grow-forever.xml");
  report->EngineOptions()->SetNewSilentMode(simSilent);
  report->SetScriptMemoryLimit(1024 * 1024);
  EXPECT_FALSE(report->PrepareReport());
  ASSERT_EQ(report->Errors()->Count(), 1) << ErrorsOf(report.get());
  EXPECT_EQ(ErrorsOf(report.get()),
            "Script stopped: out of memory budget (its strings and arrays need more than 1 MB)\r\n");
  EXPECT_FALSE(report->Engine()->Running());
}

TEST_F(ReportFailureTest, AReportGivesItsScriptTheDefaultBudget) {
  auto report = Load("grow-forever.xml");
  EXPECT_EQ(report->Script()->MemoryLimit(), frxDefaultScriptMaxMemory);
  report->SetScriptMemoryLimit(0);
  EXPECT_EQ(report->Script()->MemoryLimit(), 0);
}

// A host function the script calls that fails as the platform never would.
void AddFailingHostFunction(TfrxReport* Report) {
  CompatibilityEvents->OnPrepareScript = [](TfrxReport* R) {
    R->Script()->AddMethod(
        u"procedure HostFails(Kind: Integer)",
        TfsCallMethodEvent([](TObject*, TClass, const String&, Variant& Params) -> Variant {
          if (VarArrayGet(Params, {0}).AsInteger() == 1) throw std::bad_alloc();
          throw std::runtime_error("the host's own failure");
        }));
  };
  (void)Report;
}

TEST_F(ReportFailureTest, MemoryAndForeignErrorsFromAHostCallBecomeReportErrors) {
  const struct {
    const char16_t* Script;
    const char* Error;
  } Cases[] = {
      {u"begin HostFails(1); end.", "Out of memory\r\n"},
      {u"begin HostFails(2); end.", "the host's own failure\r\n"},
      // The script's try does not swallow what is not the engine's.
      {u"begin try HostFails(1); except end; end.", "Out of memory\r\n"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(ToUtf8(C.Script));
    auto report = Load("loop-forever.xml");
    report->EngineOptions()->SetNewSilentMode(simSilent);
    AddFailingHostFunction(report.get());
    report->ScriptText()->SetText(C.Script);
    EXPECT_FALSE(report->PrepareReport());
    EXPECT_EQ(ErrorsOf(report.get()), C.Error);
    EXPECT_FALSE(report->Engine()->Running());
    // The report runs again once the host behaves.
    CompatibilityEvents->OnPrepareScript = nullptr;
    report->ScriptText()->SetText(u"begin end.");
    EXPECT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  }
}

TEST_F(ReportFailureTest, MemoryAndForeignErrorsFromHostEventsBecomeReportErrors) {
  for (const int Kind : {1, 2, 3}) {
    SCOPED_TRACE(Kind);
    auto report = Load("loop-forever.xml");
    report->EngineOptions()->SetNewSilentMode(simSilent);
    report->ScriptText()->SetText(u"begin end.");
    report->OnBeforePrint = [Kind](TfrxReportComponent*) {
      if (Kind == 1) throw std::bad_alloc();
      if (Kind == 2) throw std::runtime_error("");
      throw 42;
    };
    EXPECT_FALSE(report->PrepareReport());
    EXPECT_EQ(ErrorsOf(report.get()), Kind == 1 ? "Out of memory\r\n" : "Unknown error\r\n");
    EXPECT_FALSE(report->Engine()->Running());
  }
}

}  // namespace
