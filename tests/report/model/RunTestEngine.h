// A small stand-in for the report engine and its store of prepared pages, for the tests of the
// report run: it does what the report expects of an engine in the simplest way, so that a
// report's value resolution, scripts, events and aggregates can be watched end to end.
//
// One prepared page per report page; the bands of a page in order of their tops, a data band
// once per record of its data set; on every printed object BeforePrint, the report's
// DoBeforePrint, GetData, recording, the report's DoAfterPrint and AfterPrint. A memo whose
// GetData leaves its bracketed expressions in place has them expanded here through the
// report's Calc (the memo views do it themselves once they have their full text engine).
//
// The store records each printed object as a line of a plain XML dump (class, name, band,
// position on the page and, for memos, the text), which tests compare with golden files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "report/model/document/Bands.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/EngineInterfaces.h"
#include "report/model/document/Report.h"

class TRunTestEngine : public TfrxCustomEngine {
  TESSOR_CLASS(TRunTestEngine, TfrxCustomEngine)
 public:
  explicit TRunTestEngine(TfrxReport* AReport) : TfrxCustomEngine(AReport) {}

  bool Run() override;
  void ShowBand(TfrxBand* Band) override;
  void ShowBand(TClass Band) override;
  // Over every record of the band's data set (the first master data band without a band).
  Variant GetAggregateValue(const String& Name, const String& Expression, TfrxBand* Band,
                            Integer Flags) override;
  void NewPage() override {}
  void NewColumn() override {}
  void EndPage() override {}
  Extended HeaderHeight() override { return 0; }
  Extended FooterHeight() override { return 0; }
  Extended FreeSpace() override { return 1e6; }

  // "SUM(<expression>|<band>|<flags>)" per call.
  std::vector<String> AggregateCalls;
  // Runs made.
  Integer Runs = 0;
  // Called once after every band (a test can stop the run from here).
  std::function<void(TfrxBand*)> AfterBand;
};

class TRunTestPages : public TfrxCustomPreviewPages {
  TESSOR_CLASS(TRunTestPages, TfrxCustomPreviewPages)
 public:
  explicit TRunTestPages(TfrxReport* AReport) : TfrxCustomPreviewPages(AReport) {}

  Integer GetCount() override { return Integer(FPages.size()); }
  TfrxReportPage* GetPage(Integer) override { return nullptr; }
  void Clear() override;
  void Initialize() override;
  void AddObject(TfrxComponent* Obj) override;
  void AddPage(TfrxReportPage* Page) override;
  void Finish() override;
  void AddPicture(TfrxPictureView*) override {}
  Integer GetLogicalPageNo() override { return CurPage() + 1; }
  Integer GetLogicalTotalPages() override { return Count(); }
  // Records how many pages printing saw (and whether a run was in progress).
  bool Print() override;
  // Drives the filter through the pages as the export driver does, without objects.
  bool Export(TfrxCustomExportFilter* Filter) override;

  // The prepared pages as XML text (UTF-8).
  std::string Dump() const;

  std::vector<Integer> PrintedPageCounts;
  bool PrintedWhileRunning = false;

 private:
  std::vector<std::vector<String>> FPages;
};

// A user data set over rows of values, fields by name.
class TRunTestDataSet : public TfrxUserDataSet {
  TESSOR_CLASS(TRunTestDataSet, TfrxUserDataSet)
 public:
  TRunTestDataSet(const String& UserName, std::vector<String> Fields,
                  std::vector<std::vector<Variant>> Rows);
  TfrxFieldType GetFieldType(const String& Index) override;

 private:
  std::vector<String> FFieldNames;
  std::vector<std::vector<Variant>> FRows;
};

// Installs the engine and store factories for reports made while it lives, and script classes
// for the report objects (a stand-in for the report classes published to scripts), and brings
// up the units the report needs.
class TRunTestSetup {
 public:
  TRunTestSetup();
  ~TRunTestSetup();
  TRunTestSetup(const TRunTestSetup&) = delete;
  TRunTestSetup& operator=(const TRunTestSetup&) = delete;
};

TRunTestEngine* TestEngineOf(TfrxReport* Report);
TRunTestPages* TestPagesOf(TfrxReport* Report);
