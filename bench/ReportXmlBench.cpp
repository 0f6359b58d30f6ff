// Writing and reading reports as report XML: pages of 20 bands with 49 memos each (about 1,000
// objects a page), every object with its geometry and name, every other memo with a font of its
// own, all with a text. Writing takes 10,000 objects; loading and freeing take 5,000 to 40,000,
// so their times show whether they grow in step with the objects (they should double from one
// size to the next).
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "report/bindings/BindingModules.h"
#include "report/model/document/Bands.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/base/StringTable.h"

namespace {

class TBenchPage : public TfrxPage {
  TESSOR_CLASS(TBenchPage, TfrxPage)
 public:
  explicit TBenchPage(TComponent* AOwner) : TfrxPage(AOwner) {}
};

class TBenchBand : public TfrxBand {
  TESSOR_CLASS(TBenchBand, TfrxBand)
 public:
  explicit TBenchBand(TComponent* AOwner) : TfrxBand(AOwner) {}
  void Draw(TCanvas*, Extended, Extended, Extended, Extended) override {}
};

class TBenchMemo : public TfrxCustomMemoView {
  TESSOR_CLASS(TBenchMemo, TfrxCustomMemoView)
 public:
  explicit TBenchMemo(TComponent* AOwner) : TfrxCustomMemoView(AOwner) {}
  void Draw(TCanvas*, Extended, Extended, Extended, Extended) override {}
};

}  // namespace

TESSOR_IMPLEMENT_CLASS(TBenchPage, TfrxPage)
TESSOR_IMPLEMENT_CLASS(TBenchBand, TfrxBand)
TESSOR_IMPLEMENT_CLASS(TBenchMemo, TfrxCustomMemoView)

namespace {

template <class C, class R>
void Common(R& r) {
  r.Property(u"Left", &C::Left, &C::SetLeft);
  r.Property(u"Top", &C::Top, &C::SetTop);
  r.Property(u"Width", &C::Width, &C::SetWidth);
  r.Property(u"Height", &C::Height, &C::SetHeight);
  r.Property(u"Font", &C::Font, &C::SetFont).Stored(&C::IsFontStored);
  r.Property(u"ParentFont", &C::ParentFont, &C::SetParentFont).Default(true);
  r.Property(u"Visible", &C::Visible, &C::SetVisible).Default(true);
}

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  InitClassesUnit();
  InitGraphicsUnit();
  frxrcClassInitialize();
  InitScriptBindingsUnit();
  InitReportLibrary();
  RegisterClassProps<TBenchPage>([](TPropRegistrar<TBenchPage>& r) { Common<TBenchPage>(r); });
  RegisterClassProps<TBenchBand>([](TPropRegistrar<TBenchBand>& r) { Common<TBenchBand>(r); });
  RegisterClassProps<TBenchMemo>([](TPropRegistrar<TBenchMemo>& r) { Common<TBenchMemo>(r); });
  RegisterClasses({TBenchPage::StaticClass(), TBenchBand::StaticClass(), TBenchMemo::StaticClass()});
}

// Pages * 1,000 objects (a page, its 20 bands and their 980 memos), named Page1, Band2, Memo3 ...
std::unique_ptr<TfrxReport> BuildReport(int Pages) {
  auto report = std::make_unique<TfrxReport>(nullptr);
  TFont own;
  own.SetName(u"Tahoma");
  own.SetSize(9);
  own.SetStyle(TFontStyles{fsBold});
  int n = 0;
  for (int p = 0; p < Pages; ++p) {
    auto* page = new TBenchPage(report.get());
    page->SetName(u"Page" + IntToStr(p + 1));
    for (int b = 0; b < 20; ++b) {
      auto* band = new TBenchBand(page);
      band->SetName(u"Band" + IntToStr(++n));
      band->SetBounds(0, b * 40.5L, 718.1107L, 37.79528L);
      for (int m = 0; m < 49; ++m) {
        auto* memo = new TBenchMemo(band);
        memo->SetName(u"Memo" + IntToStr(++n));
        memo->SetBounds(m * 14.5L, 1.25L, 14.2L, 18.89765L);
        if (m % 2) memo->SetFont(&own);
        memo->SetText(u"[UserDataSet1.\"Cell" + IntToStr(m) + u"\"] مبلغ کل");
      }
    }
  }
  return report;
}

// The report XML of a report of Objects objects, made once per size.
TMemoryStream& StoredReport(int Objects) {
  static std::map<int, std::unique_ptr<TMemoryStream>> stored;
  auto& ms = stored[Objects];
  if (!ms) {
    ms = std::make_unique<TMemoryStream>();
    BuildReport(Objects / 1000)->SaveToStream(ms.get());
  }
  return *ms;
}

std::unique_ptr<TfrxReport> LoadReport(benchmark::State& State, TMemoryStream& Stored) {
  auto report = std::make_unique<TfrxReport>(nullptr);
  Stored.SetPosition(0);
  report->LoadFromStream(&Stored);
  if (report->Errors()->Count() != 0) State.SkipWithError("the report did not read cleanly");
  return report;
}

void ReportSizes(benchmark::internal::Benchmark* B) {
  for (int objects : {5000, 10000, 20000, 40000}) B->Arg(objects);
  B->Unit(benchmark::kMillisecond);
}

void BM_WriteReport10000(benchmark::State& state) {
  Setup();
  auto report = BuildReport(10);
  Int64 bytes = 0;
  for (auto _ : state) {
    TMemoryStream ms;
    report->SaveToStream(&ms);
    bytes = ms.Size();
    benchmark::DoNotOptimize(ms.Memory());
  }
  state.counters["objects"] = double(report->AllObjects()->Count());
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_WriteReport10000)->Unit(benchmark::kMillisecond);

// Reading a report: every object is created, named (each name checked against the whole report)
// and put in its place in the tree.
void BM_LoadReport(benchmark::State& state) {
  Setup();
  TMemoryStream& stored = StoredReport(int(state.range(0)));
  Integer objects = 0;
  for (auto _ : state) {
    auto report = LoadReport(state, stored);
    state.PauseTiming();
    objects = report->AllObjects()->Count();
    report.reset();
    state.ResumeTiming();
  }
  if (objects < state.range(0)) state.SkipWithError("the report lost objects");
  state.counters["objects"] = double(objects);
}
BENCHMARK(BM_LoadReport)->Apply(ReportSizes);

// Freeing a loaded report whose memos all refer to one data set: each object leaves the report,
// and the data set and every object referring to a freed one must hear of it.
void BM_FreeReport(benchmark::State& state) {
  Setup();
  TMemoryStream& stored = StoredReport(int(state.range(0)));
  Integer objects = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto report = LoadReport(state, stored);
    auto* data = new TfrxUserDataSet(report.get());
    data->SetUserName(u"Rows");
    TListOf<TfrxComponent>* all = report->AllObjects();
    objects = all->Count();
    for (Integer i = 0; i < all->Count(); ++i)
      if (auto* memo = dynamic_cast<TBenchMemo*>(all->Items(i))) memo->SetDataSet(data);
    state.ResumeTiming();
    report.reset();
  }
  state.counters["objects"] = double(objects);
}
BENCHMARK(BM_FreeReport)->Apply(ReportSizes);

}  // namespace

BENCHMARK_MAIN();
