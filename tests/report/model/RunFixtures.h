// Shared set-up of the report run tests: the stand-in engine, a pinned clock (2024-03-20
// 10:30), the user data set of the fixtures and loading of the fixture reports.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "report/model/document/LibraryStartup.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportVariables.h"
#include "tests/report/model/ModelFixtures.h"
#include "tests/report/model/RunTestEngine.h"
#include "tests/support/TestSupport.h"

namespace RunFixtures {

// 2024-03-20 10:30.
constexpr TDateTime PinnedMoment = 45371.4375;

inline std::string ErrorsOf(TfrxReport* Report) { return ToUtf8(Report->Errors()->Text()); }

// Saves into memory, so that a test can compare the exact bytes of a report without a file.
inline std::string SaveBytes(TfrxReport* Report) {
  TMemoryStream ms;
  Report->SaveToStream(&ms);
  return ModelFixtures::BytesOf(ms);
}

// Gives each test a pinned clock and a new three-row data set, while the engine registration is
// shared by the whole suite.
class RunTest : public ::testing::Test {
 protected:
  // Must run before a report asks for its engine or pages, because the setup object registers the
  // factories that make them.
  static void SetUpTestSuite() { Setup = new TRunTestSetup(); }
  static void TearDownTestSuite() {
    delete Setup;
    Setup = nullptr;
  }
  void SetUp() override {
    // The whole part counts days and the fraction is the time: 0.4375 of 24 hours is 10.5 hours,
    // hence 10:30.
    Clock.emplace(PinnedMoment);
    // The third row has a null price, so tests can see how empty values are handled.
    DataSet = std::make_unique<TRunTestDataSet>(
        u"UserDataSet1", std::vector<String>{u"Name", u"Price", u"Qty"},
        std::vector<std::vector<Variant>>{{Variant(u"قلم"), Variant(1500), Variant(2)},
                                          {Variant(u"Notebook"), Variant(2500.5), Variant(1)},
                                          {Variant(u"مداد"), Null(), Variant(4)}});
  }
  // The event handlers and global variables outlive a single test, so they are cleared here to
  // keep one test from affecting the next.
  void TearDown() override {
    if (CompatibilityEvents) {
      CompatibilityEvents->OnGetValue = nullptr;
      CompatibilityEvents->OnGetScriptValue = nullptr;
      CompatibilityEvents->OnPrepareScript = nullptr;
    }
    if (GlobalVariables) GlobalVariables->Clear();
    DataSet.reset();
    Clock.reset();
  }

  // A fixture report of tests/report/model/fixtures/run, its data set listed.
  std::unique_ptr<TfrxReport> Load(const std::string& Name) {
    auto report = std::make_unique<TfrxReport>(nullptr);
    report->LoadFromFile(FromUtf8(ModelFixtures::FixturePath("run/" + Name)), true);
    EXPECT_EQ(report->Errors()->Count(), 0) << ErrorsOf(report.get());
    // The report gets a plain pointer while the fixture keeps ownership, so the report must not
    // use the data set after TearDown.
    report->DataSets()->Add(DataSet.get());
    return report;
  }
  static std::string Golden(const std::string& Name) {
    return ModelFixtures::Fixture("run/" + Name);
  }

  static inline TRunTestSetup* Setup = nullptr;
  std::optional<TestSupport::ScopedClock> Clock;
  std::unique_ptr<TRunTestDataSet> DataSet;
};

}  // namespace RunFixtures
