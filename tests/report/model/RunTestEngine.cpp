/*
 * Supplies a small report engine, a page store that records printed objects as text lines, and an
 * in-memory data set, so that reports can run in tests without the real ones. The engine walks
 * pages, bands and records, fires the report's events and hands each object to the page store. The
 * store places objects by the engine's CurY, and its dump can be compared with an expected text.
 * The setup object registers factories for the engine and the store, plus the script classes, and
 * must exist while reports run.
 */
#include "tests/report/model/RunTestEngine.h"

#include <algorithm>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/ReportPages.h"
#include "report/model/document/ReportServices.h"
#include "report/model/document/ReportUtils.h"
#include "report/model/document/XmlSerializer.h"
#include "report/script/Grammars.h"
#include "report/script/HostClasses.h"
#include "tests/report/model/ModelUnits.h"

TESSOR_IMPLEMENT_CLASS(TRunTestEngine, TfrxCustomEngine)
TESSOR_IMPLEMENT_CLASS(TRunTestPages, TfrxCustomPreviewPages)
TESSOR_IMPLEMENT_CLASS(TRunTestDataSet, TfrxUserDataSet)

namespace {

String Escape(const String& S) {
  String r;
  // The ampersand is replaced character by character in the same pass as the others, so entities
  // already written are not escaped again. Carriage returns are dropped, which turns a CRLF break
  // into a plain line feed.
  for (Char c : S) {
    switch (c) {
      case u'&': r += u"&amp;"; break;
      case u'<': r += u"&lt;"; break;
      case u'>': r += u"&gt;"; break;
      case u'"': r += u"&quot;"; break;
      case u'\r': break;
      default: r += c;
    }
  }
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Engine

bool TRunTestEngine::Run() {
  ++Runs;
  TfrxReport* report = Report();
  SetRunning(true);
  // Clears the running flag on every way out, including an exception from an event handler or a
  // script.
  TScopeExit stop([this] { SetRunning(false); });
  SetStartDate(Date());
  SetStartTime(Time());
  // There is just one pass, so it counts as the final one from the start.
  SetFinalPass(true);
  SetTotalPages(0);
  SetCurLine(0);
  SetCurLineThrough(0);
  AggregateCalls.clear();
  // Data sets are opened before the start event and closed after the stop event, so handlers of
  // both can use them.
  report->DataSets()->Initialize();
  report->DoNotifyEvent(report, report->OnStartReport());
  PreviewPages()->Initialize();
  for (Integer i = 0; i < report->Objects()->Count() && !report->Terminated(); ++i) {
    auto* page = dynamic_cast<TfrxReportPage*>(report->Objects()->Items(i));
    // Objects that are not report pages are passed over, and so are pages that serve as
    // subreports.
    if (!page || page->IsSubReport()) continue;
    PreviewPages()->AddPage(page);
    SetTotalPages(PreviewPages()->Count());
    SetCurY(0);
    std::vector<TfrxBand*> bands;
    for (Integer j = 0; j < page->Objects()->Count(); ++j)
      if (auto* band = dynamic_cast<TfrxBand*>(page->Objects()->Items(j))) bands.push_back(band);
    // Bands print from top to bottom, and the stable sort keeps those with an equal Top in their
    // order on the page. Only the local vector is sorted, not the page's own list.
    std::stable_sort(bands.begin(), bands.end(),
                     [](TfrxBand* a, TfrxBand* b) { return a->Top() < b->Top(); });
    for (TfrxBand* band : bands) {
      if (report->Terminated()) break;
      if (auto* data = dynamic_cast<TfrxDataBand*>(band)) {
        TfrxDataSet* ds = data->DataSet();
        // A data band without a data set can still print RowCount times through its virtual data
        // set; with neither, it is skipped.
        if (!ds && data->RowCount() > 0) ds = data->VirtualDataSet();
        if (!ds) continue;
        Integer line = 0;
        for (ds->First(); !ds->Eof() && !report->Terminated(); ds->Next()) {
          // CurLine restarts for each data band, while CurLineThrough runs on. After a band with
          // three records, the first record of the next band has CurLine 1 and CurLineThrough 4.
          SetCurLine(++line);
          SetCurLineThrough(CurLineThrough() + 1);
          ShowBand(band);
        }
      } else {
        ShowBand(band);
      }
    }
  }
  // The closing steps also run after a termination, which shows only in the result being false.
  PreviewPages()->Finish();
  report->DoNotifyEvent(report, report->OnStopReport());
  report->DataSets()->Finalize();
  return !report->Terminated();
}

// Prints one band at the current height: its before event, its objects if it is still visible
// after that event, then its after event.
void TRunTestEngine::ShowBand(TfrxBand* Band) {
  if (!Band) return;
  TfrxReport* report = Report();
  report->SetCurObject(Band->Name());
  report->DoBeforePrint(Band);
  if (Band->Visible()) {
    // The objects are collected first, so a handler that adds to the band's list does not disturb
    // the loop.
    std::vector<TfrxReportComponent*> objects;
    for (Integer i = 0; i < Band->Objects()->Count(); ++i)
      if (auto* c = dynamic_cast<TfrxReportComponent*>(Band->Objects()->Items(i)))
        objects.push_back(c);
    for (TfrxReportComponent* c : objects) {
      report->SetCurObject(c->Name());
      auto* memo = dynamic_cast<TfrxCustomMemoView*>(c);
      // GetData and the handlers may replace the memo's text. The original is put back at the end,
      // so the next record starts again from the template and not from the previous record's
      // result.
      const String original = memo ? memo->Text() : String();
      c->BeforePrint();
      report->DoBeforePrint(c);
      // Data is fetched after the before events, so that their changes to the memo take part, and
      // before AddObject, which records the finished text.
      c->GetData();
      PreviewPages()->AddObject(c);
      report->DoAfterPrint(c);
      c->AfterPrint();
      if (memo) memo->SetText(original);
    }
  }
  report->DoAfterPrint(Band);
  // Moves down only after the objects are recorded, because AddObject adds CurY to each object's
  // own Top.
  SetCurY(CurY() + Band->Height());
  if (AfterBand) AfterBand(Band);
}

void TRunTestEngine::ShowBand(TClass Band) {
  // Shows the first object of the given class and then returns. The cast is unchecked, so the
  // class passed in must derive from TfrxBand.
  TListOf<TfrxComponent>* all = Report()->AllObjects();
  for (Integer i = 0; i < all->Count(); ++i)
    if (all->Items(i)->InheritsFrom(Band)) return ShowBand(static_cast<TfrxBand*>(all->Items(i)));
}

// Computes the aggregate by running through the band's data set again and evaluating the
// expression on each record, then steps back to the record it started from. Without a data set to
// read, the result is Null.
Variant TRunTestEngine::GetAggregateValue(const String& Name, const String& Expression,
                                          TfrxBand* Band, Integer Flags) {
  // Logs each request for tests to inspect. Name SUM, expression x, no band and flags 0 give
  // SUM(x||0).
  AggregateCalls.push_back(Name + u"(" + Expression + u"|" + (Band ? Band->Name() : String()) +
                           u"|" + IntToStr(Flags) + u")");
  auto* data = dynamic_cast<TfrxDataBand*>(Band);
  // When the band given is not a data band, the first master data band of the report is used
  // instead.
  if (!data) {
    TListOf<TfrxComponent>* all = Report()->AllObjects();
    for (Integer i = 0; i < all->Count() && !data; ++i)
      data = dynamic_cast<TfrxMasterData*>(all->Items(i));
  }
  if (!data || !data->DataSet()) return Null();
  TfrxDataSet* ds = data->DataSet();
  // The caller may be in the middle of printing this data set, so its position is noted before the
  // loop moves it.
  const Integer at = ds->RecNo();
  const bool atEnd = ds->Eof();
  Variant result = Null();
  Integer count = 0;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    ++count;
    // COUNT needs no value, so the expression is not evaluated for it.
    if (Name == u"COUNT") continue;
    const Variant v = Report()->Calc(Expression);
    if (VarIsNull(v)) continue;
    // The first value that is not Null becomes the starting result, which spares MIN and MAX an
    // artificial start value. Any name other than MIN and MAX adds up.
    if (VarIsNull(result))
      result = v;
    else if (Name == u"MIN")
      result = v < result ? v : result;
    else if (Name == u"MAX")
      result = v > result ? v : result;
    else
      result = result + v;
  }
  // The position is restored by stepping: record 2 takes First and two calls of Next. One more
  // step is made if the set had already reached its end.
  ds->First();
  for (Integer i = 0; i < at; ++i) ds->Next();
  if (atEnd) ds->Next();
  if (Name == u"COUNT") return Variant(count);
  // The check on count and result keeps an empty set from dividing by zero and gives Null instead.
  if (Name == u"AVG") return count > 0 && !VarIsNull(result) ? result / Variant(count) : Null();
  return result;
}

// ---------------------------------------------------------------------------------------------
// Prepared pages

void TRunTestPages::Clear() {
  FPages.clear();
  SetCurPage(0);
}

void TRunTestPages::Initialize() { Report()->InternalOnProgressStart(ptRunning); }

void TRunTestPages::AddPage(TfrxReportPage*) {
  FPages.emplace_back();
  // CurPage is an index from 0, so the first page added makes it 0, while the progress call
  // reports the count, 1.
  SetCurPage(Count() - 1);
  Report()->InternalOnProgress(ptRunning, Count());
}

void TRunTestPages::Finish() { Report()->InternalOnProgressStop(ptRunning); }

void TRunTestPages::AddObject(TfrxComponent* Obj) {
  // An object is recorded only when a page exists, the object is visible and its style includes
  // preview.
  if (FPages.empty() || !Obj->Visible() || !Obj->frComponentStyle().Contains(csPreviewVisible))
    return;
  // Turns the object's position within its band into one on the page: CurY 40 and Top 5 give 45.
  // Without an engine, the offset is 0.
  const Extended top = (Engine() ? Engine()->CurY() : 0) + Obj->Top();
  String line = u"<" + Obj->ClassName() + u" name=\"" + Obj->Name() + u"\"";
  if (Obj->Parent()) line += u" band=\"" + Obj->Parent()->Name() + u"\"";
  line += u" left=\"" + frxFloatToXMLText(Obj->Left()) + u"\" top=\"" + frxFloatToXMLText(top) +
          u"\"";
  if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(Obj)) {
    // The lines, each ended by a line break but the last.
    String text = memo->Text();
    // Only one final line break is removed, so blank lines at the end of a memo remain visible in
    // the dump.
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0)
      text.resize(text.size() - 2);
    line += u">" + Escape(text) + u"</" + Obj->ClassName() + u">";
  }
  else
    line += u"/>";
  FPages.back().push_back(line);
}

bool TRunTestPages::Print() {
  // Nothing goes to a printer; the page count of each call is kept, along with whether the engine
  // was still running at the latest call.
  PrintedPageCounts.push_back(Count());
  PrintedWhileRunning = Engine() && Engine()->Running();
  return true;
}

bool TRunTestPages::Export(TfrxCustomExportFilter* Filter) {
  Filter->SetCreationTime(Now());
  Filter->SetReport(Report());
  // Cancelling the dialog leaves before the termination flag, the begin event or the filter's
  // Start is touched.
  if (Filter->ShowDialog() && Filter->ShowModal() != mrOk) return false;
  Report()->SetTerminated(false);
  if (Filter->OnBeginExport) Filter->OnBeginExport(Filter);
  // A filter that declines to start gets no pages and no Finish call, yet the export still counts
  // as done.
  if (!Filter->Start()) return true;
  for (Integer i = 0; i < Count(); ++i) {
    // The filter gets no page object, only the index from 0, so a filter used here must cope with
    // a null page.
    Filter->StartPage(nullptr, i);
    Filter->FinishPage(nullptr, i);
  }
  Filter->Finish();
  return true;
}

std::string TRunTestPages::Dump() const {
  String out = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preparedpages>\n";
  for (size_t i = 0; i < FPages.size(); ++i) {
    // Pages are numbered from 1 in the dump, one more than their index.
    out += u"  <page n=\"" + IntToStr(Integer(i + 1)) + u"\">\n";
    for (const String& line : FPages[i]) out += u"    " + line + u"\n";
    out += u"  </page>\n";
  }
  out += u"</preparedpages>\n";
  return UTF8Encode(out);
}

// ---------------------------------------------------------------------------------------------
// Data set

TRunTestDataSet::TRunTestDataSet(const String& UserName, std::vector<String> Fields,
                                 std::vector<std::vector<Variant>> Rows)
    : TfrxUserDataSet(nullptr), FFieldNames(std::move(Fields)), FRows(std::move(Rows)) {
  SetUserName(UserName);
  // The parameter Fields hides the method of that name and has been moved from, so the method is
  // reached through this and the names come from the member.
  for (const String& f : FFieldNames) this->Fields()->Add(f);
  // Ends the iteration after as many records as there are rows.
  SetRangeEnd(reCount);
  SetRangeEndCount(Integer(FRows.size()));
  // Looks the value up by field name, ignoring case, in the current row. An unknown name or a
  // record number past the rows leaves Value as it was.
  OnGetValue = [this](const String& VarName, Variant& Value) {
    for (size_t f = 0; f < FFieldNames.size(); ++f)
      if (AnsiSameText(FFieldNames[f], VarName) && size_t(RecNo()) < FRows.size())
        Value = FRows[size_t(RecNo())][f];
  };
}

// Takes the type from the first value in the column that is not Null. A price column of 1500,
// 2500.5 and Null is numeric; an unknown field or a column of only Nulls counts as numeric too.
TfrxFieldType TRunTestDataSet::GetFieldType(const String& Index) {
  for (size_t f = 0; f < FFieldNames.size(); ++f) {
    if (!AnsiSameText(FFieldNames[f], Index)) continue;
    for (const auto& row : FRows)
      if (!VarIsNull(row[f])) return VarIsStr(row[f]) ? fftString : fftNumeric;
  }
  return fftNumeric;
}

// ---------------------------------------------------------------------------------------------
// Set-up

namespace {

// Script classes for the report's objects, as the report classes for scripts will publish
// them: enough for event procedures typed TfrxComponent and for reading and writing a memo's
// text and a view's visibility.
class TRunTestScriptClasses : public TfsRTTIModule {
  TESSOR_CLASS(TRunTestScriptClasses, TfsRTTIModule)
 public:
  explicit TRunTestScriptClasses(TfsScript* AScript) : TfsRTTIModule(AScript) {
    // When AddClass returns no class, the one already known under that name is used, so the caller
    // can go on to extend it.
    auto add = [&](TClass c, const String& ancestor) {
      TfsClassVariable* cls = AScript->AddClass(c, ancestor);
      return cls ? cls : AScript->FindClass(c->Name);
    };
    // Ancestors come before their descendants, because each call refers to its ancestor by name.
    add(TfrxComponent::StaticClass(), u"TPersistent");
    add(TfrxReportComponent::StaticClass(), u"TfrxComponent");
    add(TfrxView::StaticClass(), u"TfrxReportComponent");
    add(TfrxStretcheable::StaticClass(), u"TfrxView");
    TfsClassVariable* memo = add(TfrxCustomMemoView::StaticClass(), u"TfrxStretcheable");
    // Avoids declaring Text twice when the memo class found already has it.
    if (memo && !memo->Find(u"Text"))
      memo->AddProperty(
          u"Text", u"String",
          [](TObject* Instance, TClass, const String&) {
            // The instance is cast without a check, which holds because the property is declared
            // on the memo class.
            return Variant(static_cast<TfrxCustomMemoView*>(Instance)->Text());
          },
          [](TObject* Instance, TClass, const String&, const Variant& Value) {
            static_cast<TfrxCustomMemoView*>(Instance)->SetText(VarToStr(Value));
          });
    add(TfrxBand::StaticClass(), u"TfrxReportComponent");
    add(TfrxDataBand::StaticClass(), u"TfrxBand");
    add(TfrxMasterData::StaticClass(), u"TfrxDataBand");
    add(TfrxReportTitle::StaticClass(), u"TfrxBand");
    add(TfrxReportSummary::StaticClass(), u"TfrxBand");
    add(TfrxPage::StaticClass(), u"TfrxComponent");
    add(TfrxReportPage::StaticClass(), u"TfrxPage");
    add(TfrxReport::StaticClass(), u"TfrxComponent");
  }
};
TESSOR_IMPLEMENT_CLASS(TRunTestScriptClasses, TfsRTTIModule)

TfsRTTIModule* CreateRunTestScriptClasses(TfsScript* Script) {
  return new TRunTestScriptClasses(Script);
}

}  // namespace

// Prepares the model and script units first, then registers the script classes and the factories.
// From then on, a report that asks the factories gets the test engine and the recording pages.
TRunTestSetup::TRunTestSetup() {
  EnsureModelUnits();
  InitScriptEngineUnit();
  RegisterRTTIModule(CreateRunTestScriptClasses);
  SetEngineFactories(
      [](TfrxReport* R) -> std::unique_ptr<TfrxCustomEngine> {
        return std::make_unique<TRunTestEngine>(R);
      },
      [](TfrxReport* R) -> std::unique_ptr<TfrxCustomPreviewPages> {
        return std::make_unique<TRunTestPages>(R);
      });
}

// Undoes both registrations, so later suites do not get the test classes. The module is identified
// by the same function that registered it.
TRunTestSetup::~TRunTestSetup() {
  SetEngineFactories(nullptr, nullptr);
  UnregisterRTTIModule(CreateRunTestScriptClasses);
}

// Gives null when the report's engine is of another class, so a test should check the result
// before using it.
TRunTestEngine* TestEngineOf(TfrxReport* Report) {
  return dynamic_cast<TRunTestEngine*>(Report->Engine());
}

TRunTestPages* TestPagesOf(TfrxReport* Report) {
  return dynamic_cast<TRunTestPages*>(Report->PreviewPages());
}
