// Shared set-up of the engine tests: the units a report needs, the engine with its store of
// prepared pages, a dump of the prepared pages as XML (class, name, position, size and memo
// text of every object, page by page), data sets over rows of values (a detail set can follow its master's current
// row), and loading of the template fixtures with their golden dumps.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "report/engine/ReportEngine.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/Report.h"
#include "report/engine/PreparedPages.h"
#include "tests/support/TestSupport.h"

namespace EngineFixtures {

// Rows of values, fields by name. With a filter, First keeps only the rows it accepts.
class TRowsDataSet : public TfrxUserDataSet {
  TESSOR_CLASS(TRowsDataSet, TfrxUserDataSet)
 public:
  TRowsDataSet(const String& UserName, std::vector<String> Fields,
               std::vector<std::vector<Variant>> Rows);
  void First() override;
  TfrxFieldType GetFieldType(const String& Index) override;

  std::function<bool(const std::vector<Variant>& Row)> Filter;
  // A forward-only set ignores Prior.
  bool ForwardOnly = false;
  void Prior() override {
    if (!ForwardOnly) TfrxUserDataSet::Prior();
  }

 private:
  std::vector<String> FFieldNames;
  std::vector<std::vector<Variant>> FAll;
  std::vector<const std::vector<Variant>*> FRows;
};

// Brings up the report units and the store once.
void EnsureEngineUnits();

std::string FixturePath(const std::string& Name);
std::string Fixture(const std::string& Name);
std::string ErrorsOf(TfrxReport* Report);
TfrxPreviewPages* PagesOf(TfrxReport* Report);
// The prepared pages, rebuilt from the store, as XML text (UTF-8).
std::string Dump(TfrxReport* Report);
TfrxEngine* EngineOf(TfrxReport* Report);
// "Name Name ... | Name ..." for the bands of every prepared page, each followed by its memos'
// texts in brackets; with WithTops, "Name@top" (the top rounded to a whole pixel).
std::string BandSequence(TfrxReport* Report, bool WithTops = false);

class EngineTest : public ::testing::Test {
 protected:
  // The engine is installed for these tests only: the store's own tests write pages without
  // one.
  void SetUp() override {
    EnsureEngineUnits();
    InitReportEngineUnit();
  }
  void TearDown() override { DoneReportEngineUnit(); }
  // A fixture template, its data sets listed.
  std::unique_ptr<TfrxReport> Load(const std::string& Name,
                                   std::initializer_list<TfrxDataSet*> DataSets);
  // The golden dump; with TESSOR_UPDATE_GOLDEN set it is written from Actual first.
  void ExpectGolden(const std::string& Actual, const std::string& Name);
};

}  // namespace EngineFixtures
