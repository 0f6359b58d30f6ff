// End-to-end runs of report files: each fixture report is prepared with the user data set and
// its prepared pages compared with a golden dump written from what the report says it prints.
#include <gtest/gtest.h>

#include "report/model/base/ExpressionCache.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/ReportOptions.h"
#include "report/model/document/ReportServices.h"
#include "report/script/ScriptProgram.h"
#include "tests/report/model/RunFixtures.h"

using namespace RunFixtures;

namespace {

class ReportRunTest : public RunTest {};

TEST_F(ReportRunTest, BracketedNamesResolveThroughEverySourceInOrder) {
  auto report = Load("names.xml");
  report->OnGetValue = [](const String& Name, Variant& Value) {
    if (Name == u"txtNumber") Value = Variant(u"1402-17");
    if (Name == u"Clash") Value = Variant(u"host");
  };
  GlobalVariables->SetVariable(u"Shop", Variant(u"1+1"));
  CompatibilityEvents->OnGetValue = [](const String& Name, Variant& Value) {
    if (Name == u"Legacy") Value = Variant(u"legacy-hook");
  };
  const std::string before = SaveBytes(report.get());
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(TestPagesOf(report.get())->Dump(), Golden("names.golden.xml"));
  // The run left the document as it was: variables the script set and all.
  EXPECT_EQ(SaveBytes(report.get()), before);
  EXPECT_EQ(report->Variables()->Count(), 0);
}

// The same report in each script dialect: globals set by the main block, functions called from
// brackets, a band event counting rows.
class ScriptDialectTest : public RunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScriptDialectTest, ScriptFunctionsVariablesAndEventsPrint) {
  auto report = Load(GetParam());
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(TestPagesOf(report.get())->Dump(), Golden("script.golden.xml"));
  // Names the sources know are not compiled; the two calls are, once each, in the report's
  // dialect, although the row's call ran three times.
  EXPECT_EQ(report->ExpressionCache()->Count(), 2);
  EXPECT_EQ(report->ExpressionCache()->Script()->SyntaxType, report->ScriptLanguage());
}

INSTANTIATE_TEST_SUITE_P(Dialects, ScriptDialectTest,
                         ::testing::Values("script-pascal.xml", "script-cpp.xml",
                                           "script-js.xml", "script-basic.xml"));

TEST_F(ReportRunTest, ScriptEventsRunInTheEngineOrderAndTheRunIsUndone) {
  auto report = Load("events.xml");
  std::vector<std::string> host;
  report->OnBeginDoc = [&](TObject*) { host.push_back("begin"); };
  report->OnAfterScriptCompile = [&](TObject*) { host.push_back("compiled"); };
  report->OnProgressStart = [&](TfrxReport*, TfrxProgressType t, Integer p) {
    host.push_back("progress-start " + std::to_string(Integer(t)) + " " + std::to_string(p));
  };
  report->OnProgress = [&](TfrxReport*, TfrxProgressType, Integer p) {
    host.push_back("progress " + std::to_string(p));
  };
  report->OnProgressStop = [&](TfrxReport*, TfrxProgressType, Integer) {
    host.push_back("progress-stop");
  };
  Integer beforePrint = 0, afterPrint = 0;
  report->OnBeforePrint = [&](TfrxReportComponent*) { ++beforePrint; };
  report->OnAfterPrint = [&](TfrxReportComponent*) { ++afterPrint; };
  String logAtEnd;
  report->OnEndDoc = [&](TObject* Sender) {
    host.push_back("end");
    logAtEnd = VarToStr(static_cast<TfrxReport*>(Sender)->Script()->GetVariables(u"Log"));
  };
  const std::string before = SaveBytes(report.get());

  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(TestPagesOf(report.get())->Dump(), Golden("events.golden.xml"));
  EXPECT_EQ(host, (std::vector<std::string>{"begin", "compiled", "progress-start 0 0",
                                            "progress 1", "progress-stop", "end"}));
  // Every printed band and object: title, its two memos, three rows of a band and a memo,
  // the summary and its memo.
  EXPECT_EQ(beforePrint, 3 + 3 * 2 + 2);
  EXPECT_EQ(afterPrint, beforePrint);
  EXPECT_EQ(logAtEnd, u"main;start;title;MemoNote;row;MemoNote;row;MemoNote;row;stop;");
  // What the scripts changed on the objects is gone with the run.
  EXPECT_TRUE(report->FindObject(u"MemoHidden")->Visible());
  EXPECT_EQ(static_cast<TfrxCustomMemoView*>(report->FindObject(u"MemoTitle"))->Memo()->Text(),
            u"عنوان\r\n");
  EXPECT_EQ(SaveBytes(report.get()), before);
}

TEST_F(ReportRunTest, TheSavedCopyCanLiveInATemporaryFile) {
  TestSupport::TempDir dir;
  auto report = Load("events.xml");
  report->EngineOptions()->SetUseFileCache(true);
  report->EngineOptions()->SetTempDir(FromUtf8(dir.path().string()));
  const std::string before = SaveBytes(report.get());
  Integer filesDuringRun = 0;
  TestEngineOf(report.get())->AfterBand = [&](TfrxBand*) {
    filesDuringRun = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      (void)e;
      ++filesDuringRun;
    }
  };
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(filesDuringRun, 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  EXPECT_EQ(SaveBytes(report.get()), before);
}

TEST_F(ReportRunTest, KeepingTheObjectsOfARunWhenAskedTo) {
  auto report = Load("events.xml");
  report->EngineOptions()->SetDestroyForms(false);
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_FALSE(report->FindObject(u"MemoHidden")->Visible());
}

TEST_F(ReportRunTest, AggregatesReachTheEngineWithTheirBandAndFlags) {
  auto report = Load("aggregates.xml");
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(TestPagesOf(report.get())->Dump(), Golden("aggregates.golden.xml"));
  EXPECT_EQ(TestEngineOf(report.get())->AggregateCalls,
            (std::vector<String>{u"SUM(<UserDataSet1.\"Price\">|MasterData1|0)",
                                 u"AVG(<UserDataSet1.\"Qty\"> * 3||0)",
                                 u"MIN(<UserDataSet1.\"Qty\">|MasterData1|0)",
                                 u"MAX(<UserDataSet1.\"Qty\">|MasterData1|2)",
                                 u"COUNT(|MasterData1|0)",
                                 u"SUM(<UserDataSet1.\"Qty\">|MasterData1|0)",
                                 u"COUNT(|MasterData1|0)"}));
}

TEST_F(ReportRunTest, AnInheritingReportPrintsTheTemplateWithItsOwnChanges) {
  auto report = Load("inheritance.xml");
  ASSERT_NE(report->ParentReportObject(), nullptr);
  EXPECT_EQ(report->ParentReport(), u"inheritance-base.xml");
  EXPECT_TRUE(report->FindObject(u"MemoShop")->Ancestor());
  EXPECT_FALSE(report->FindObject(u"MemoExtra")->Ancestor());
  ASSERT_TRUE(report->PrepareReport()) << ErrorsOf(report.get());
  EXPECT_EQ(TestPagesOf(report.get())->Dump(), Golden("inheritance.golden.xml"));
  // Still inheriting after the run's reload.
  ASSERT_NE(report->ParentReportObject(), nullptr);
  EXPECT_TRUE(report->FindObject(u"MemoShop")->Ancestor());
  // Saved, only what differs from the template is written.
  const std::string saved = SaveBytes(report.get());
  EXPECT_NE(saved.find("<inherited Name=\"MemoShop\"/>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Child title"), std::string::npos);
  EXPECT_EQ(saved.find("Base title"), std::string::npos);
  EXPECT_EQ(saved.find("function Shop"), std::string::npos);
}

TEST_F(ReportRunTest, AScriptThatNeverEndsIsStoppedByTheRunLimit) {
  auto report = Load("loop-forever.xml");
  report->SetScriptRunLimits(200000, 0);
  TestSupport::TCapture boxes;
  EXPECT_FALSE(report->PrepareReport());
  ASSERT_EQ(report->Errors()->Count(), 1);
  EXPECT_NE(report->Errors()->Strings(0).find(u"200000"), String::npos) << ErrorsOf(report.get());
  EXPECT_EQ(TestEngineOf(report.get())->Runs, 0);
  // The error was shown, and the report is as it was.
  EXPECT_EQ(boxes.Shown.size(), 1u);
  EXPECT_NE(report->FindObject(u"Memo1"), nullptr);
}

TEST_F(ReportRunTest, TheDefaultRunLimitStopsARunawayScriptByTime) {
  auto report = Load("loop-forever.xml");
  report->EngineOptions()->SetNewSilentMode(simSilent);
  report->SetScriptRunLimits(0, 300);
  EXPECT_FALSE(report->PrepareReport());
  EXPECT_NE(report->Errors()->Text().find(u"300 ms"), String::npos) << ErrorsOf(report.get());
}

TEST_F(ReportRunTest, ATemplateThatIncludesItselfIsRefused) {
  for (const char* name : {"self-template.xml", "cycle-a.xml"}) {
    SCOPED_TRACE(name);
    TestSupport::TCapture boxes;
    auto report = std::make_unique<TfrxReport>(nullptr);
    report->LoadFromFile(FromUtf8(ModelFixtures::FixturePath(std::string("run/") + name)), true);
    EXPECT_NE(report->Errors()->Text().find(u"includes itself"), String::npos)
        << ErrorsOf(report.get());
    EXPECT_FALSE(boxes.Shown.empty());
  }
  // The cycle's own pages are there once each.
  auto report = std::make_unique<TfrxReport>(nullptr);
  report->EngineOptions()->SetNewSilentMode(simSilent);
  report->LoadFromFile(FromUtf8(ModelFixtures::FixturePath("run/cycle-a.xml")), true);
  EXPECT_NE(report->FindObject(u"PageA"), nullptr);
  EXPECT_NE(report->FindObject(u"PageB"), nullptr);
}

}  // namespace
