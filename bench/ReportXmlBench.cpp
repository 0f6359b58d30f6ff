// Writing and reading a report of 10,000 objects as report XML: 10 pages of 20 bands with 49
// memos each, every object with its geometry, the memos with a font of their own and a text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "report/model/Bands.h"
#include "report/model/LibraryStartup.h"
#include "report/model/MemoViews.h"
#include "report/model/Report.h"
#include "report/model/ReportPages.h"
#include "report/model/StringTable.h"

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
  InitReportLibrary();
  RegisterClassProps<TBenchPage>([](TPropRegistrar<TBenchPage>& r) { Common<TBenchPage>(r); });
  RegisterClassProps<TBenchBand>([](TPropRegistrar<TBenchBand>& r) { Common<TBenchBand>(r); });
  RegisterClassProps<TBenchMemo>([](TPropRegistrar<TBenchMemo>& r) { Common<TBenchMemo>(r); });
  RegisterClasses({TBenchPage::StaticClass(), TBenchBand::StaticClass(), TBenchMemo::StaticClass()});
}

std::unique_ptr<TfrxReport> BuildReport() {
  auto report = std::make_unique<TfrxReport>(nullptr);
  TFont own;
  own.SetName(u"Tahoma");
  own.SetSize(9);
  own.SetStyle(TFontStyles{fsBold});
  int n = 0;
  for (int p = 0; p < 10; ++p) {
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

void BM_WriteReport10000(benchmark::State& state) {
  Setup();
  auto report = BuildReport();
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

void BM_ReadReport10000(benchmark::State& state) {
  Setup();
  TMemoryStream ms;
  BuildReport()->SaveToStream(&ms);
  for (auto _ : state) {
    TfrxReport report(nullptr);
    ms.SetPosition(0);
    report.LoadFromStream(&ms);
    if (report.Errors()->Count() != 0) state.SkipWithError("the report did not read cleanly");
    benchmark::DoNotOptimize(report.Objects()->Count());
  }
}
BENCHMARK(BM_ReadReport10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
