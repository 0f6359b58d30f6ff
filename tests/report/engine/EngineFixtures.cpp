/*
 * Supplies the engine tests with data and turns prepared reports into text that can be compared. A
 * test builds row data sets, passes them to Load with a template name, prepares the report, and
 * then reads the pages through BandSequence or Dump. The data set serves values from a list of
 * pointers into its own rows, which First rebuilds through the filter. Golden files and templates
 * are found through the same fixture path.
 */
#include "tests/report/engine/EngineFixtures.h"
#include "tests/report/engine/StoreFixtures.h"
#include "tests/report/support/PreparedPagesDump.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Formatting.h"
#include "report/model/document/Bands.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/XmlSerializer.h"
#include "report/model/document/ReportServices.h"
#include "report/model/base/StringTable.h"
#include "report/script/Grammars.h"

namespace EngineFixtures {

// Each band is written with a space before it and each later page with a space and a bar, so
// cutting the first character leaves "A B | C". Only memos lying directly on a band are shown, and
// a page that can't be fetched adds just its separator.
std::string BandSequence(TfrxReport* Report, bool WithTops) {
  std::string out;
  TfrxCustomPreviewPages* pages = Report->PreviewPages();
  for (Integer i = 0; i < pages->Count(); ++i) {
    if (i > 0) out += " |";
    TfrxReportPage* page = pages->GetPage(i);
    for (Integer k = 0; page && k < page->Objects()->Count(); ++k) {
      TfrxComponent* band = page->Objects()->Items(k);
      out += " " + ToUtf8(band->Name());
      if (WithTops) out += "@" + std::to_string(std::lround(double(band->Top())));
      for (Integer m = 0; m < band->Objects()->Count(); ++m)
        if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(band->Objects()->Items(m))) {
          // Line breaks at the end are dropped so that a one-line memo reads (x); those inside the
          // text stay.
          String text = memo->Text();
          while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
          out += "(" + ToUtf8(text) + ")";
        }
    }
  }
  return out.empty() ? out : out.substr(1);
}

TESSOR_IMPLEMENT_CLASS(TRowsDataSet, TfrxUserDataSet)

TRowsDataSet::TRowsDataSet(const String& UserName, std::vector<String> Fields,
                           std::vector<std::vector<Variant>> Rows)
    : TfrxUserDataSet(nullptr), FFieldNames(std::move(Fields)), FAll(std::move(Rows)) {
  // Filter can't be set yet, so all rows are listed at first and the set has a valid count before
  // First is called. The list points into FAll, which must not change afterwards or the pointers
  // would dangle.
  SetUserName(UserName);
  for (const String& f : FFieldNames) this->Fields()->Add(f);
  SetRangeEnd(reCount);
  for (const auto& row : FAll) FRows.push_back(&row);
  SetRangeEndCount(Integer(FRows.size()));
  OnGetValue = [this](const String& VarName, Variant& Value) {
    // Field names match without regard to case. For an unknown field or a record past the end,
    // Value is left as it came in.
    for (size_t f = 0; f < FFieldNames.size(); ++f)
      if (AnsiSameText(FFieldNames[f], VarName) && size_t(RecNo()) < FRows.size())
        Value = (*FRows[size_t(RecNo())])[f];
  };
}

// The filter is applied only here, so a detail set follows its master only when it is sent to its
// first record again. The list and its count are renewed before the base class moves, so that it
// starts with the new range, which may be empty.
void TRowsDataSet::First() {
  FRows.clear();
  for (const auto& row : FAll)
    if (!Filter || Filter(row)) FRows.push_back(&row);
  SetRangeEndCount(Integer(FRows.size()));
  TfrxUserDataSet::First();
}

// The first value in the column that isn't Null decides the type, so a leading Null does no harm.
// A column of Nulls only, or an unknown name, counts as numeric.
TfrxFieldType TRowsDataSet::GetFieldType(const String& Index) {
  for (size_t f = 0; f < FFieldNames.size(); ++f) {
    if (!AnsiSameText(FFieldNames[f], Index)) continue;
    for (const auto& row : FAll)
      if (!VarIsNull(row[f])) return VarIsStr(row[f]) ? fftString : fftNumeric;
  }
  return fftNumeric;
}

void EnsureEngineUnits() {
  // One set-up for every test of this program, whichever runs first.
  StoreFixtures::EnsureUnits();
}

std::string FixturePath(const std::string& Name) {
  return TestSupport::SourcePath("tests/report/engine/fixtures/" + Name).string();
}

// Read as binary so that line ends compare exactly. A missing file gives an empty text, which
// makes a golden comparison fail and show the whole actual dump.
std::string Fixture(const std::string& Name) {
  std::ifstream in(FixturePath(Name), std::ios::binary);
  if (!in) return std::string();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ErrorsOf(TfrxReport* Report) { return ToUtf8(Report->Errors()->Text()); }

TfrxPreviewPages* PagesOf(TfrxReport* Report) {
  return dynamic_cast<TfrxPreviewPages*>(Report->PreviewPages());
}

std::string Dump(TfrxReport* Report) { return DumpPreparedPages(Report); }

TfrxEngine* EngineOf(TfrxReport* Report) { return dynamic_cast<TfrxEngine*>(Report->Engine()); }

// The report gets plain pointers, so the caller must keep the data sets alive while using it. They
// are listed before loading so the template can refer to them, and any that loading dropped from
// the list are added again.
std::unique_ptr<TfrxReport> EngineTest::Load(const std::string& Name,
                                             std::initializer_list<TfrxDataSet*> DataSets) {
  auto report = std::make_unique<TfrxReport>(nullptr);
  for (TfrxDataSet* ds : DataSets) report->DataSets()->Add(ds);
  report->LoadFromFile(FromUtf8(FixturePath(Name)), true);
  EXPECT_EQ(report->Errors()->Count(), 0) << ErrorsOf(report.get());
  for (TfrxDataSet* ds : DataSets)
    if (!report->DataSets()->Find(ds)) report->DataSets()->Add(ds);
  return report;
}

void EngineTest::ExpectGolden(const std::string& Actual, const std::string& Name) {
  if (TestSupport::UpdatingReferences()) {
    // The stream closes at the end of this block, so the new text is on disk before the comparison
    // below reads it back.
    std::ofstream out(FixturePath(Name), std::ios::binary);
    out << Actual;
  }
  EXPECT_EQ(Actual, Fixture(Name)) << Name;
}

}  // namespace EngineFixtures
