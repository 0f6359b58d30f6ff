// The embedded preview on the A4 invoice of 20,000 goods (about 1,000 pages) prepared through
// the engine, with the store keeping pages in memory (file_cache 0) or paging them out to its
// temporary file (file_cache 1). Measured: the first page shown (viewer attached to the
// finished report, window shown and the workspace painted, from a cold page cache), a jump to
// the last page and paging through every page one by one (each step painted), each zoom mode
// with its repaint, and a search over all pages through the pages' recorded text: for the last
// item (on the last pages) and for a text that is not there (every page drawn to a metafile and
// read). Run headless (QT_QPA_PLATFORM=offscreen unless set otherwise).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/support/BenchSupport.h"
#include "bench/support/PreparedReports.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/controls/MessageBoxes.h"
#include "platform/ui/controls/Forms.h"
#include "report/engine/PreparedPages.h"
#include "report/engine/PreviewControl.h"
#include "report/engine/ProgressWindow.h"
#include "report/model/document/Bands.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/base/StringTable.h"
#include "report/script/Grammars.h"

namespace {

constexpr int ItemCount = 20000;

int BoxesShown = 0;

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  BenchSupport::StartProgram();
  // A search that finds nothing says so in a box: counted, never shown.
  SetMessageDlgHandler([](const TMessageDlgParams&) {
    ++BoxesShown;
    return mrOk;
  });
}

// The invoice of ItemCount goods, prepared once per file cache setting.
struct TInvoice : TBenchInvoice {
  explicit TInvoice(bool FileCache) {
    Report()->EngineOptions()->SetUseFileCache(FileCache);
    Prepare(ItemCount);
    // The page that holds the last item, where a search for it ends.
    const String last = LastItem();
    for (Integer i = PageCount() - 1; i >= 0 && LastItemPage == 0; --i) {
      TfrxReportPage* page = Pages()->GetPage(i);
      for (Integer b = 0; b < page->Objects()->Count() && LastItemPage == 0; ++b)
        for (Integer k = 0; k < page->Objects()->Items(b)->Objects()->Count(); ++k)
          if (auto* m = dynamic_cast<TfrxCustomMemoView*>(page->Objects()->Items(b)->Objects()->Items(k)))
            if (m->Text().find(last) != String::npos) LastItemPage = i + 1;
    }
    Pages()->ClearPageCache();
  }
  static String LastItem() { return u"کالای شماره " + IntToStr(ItemCount); }
  Integer LastItemPage = 0;
};

// A window holding the viewer, attached to a prepared report.
struct TViewer {
  std::unique_ptr<TForm> Form{new TForm(nullptr)};
  TfrxPreview* Preview = nullptr;
  TInvoice* Invoice;

  explicit TViewer(TInvoice* AInvoice) : Invoice(AInvoice) {
    Form->SetBounds(0, 0, 1024, 768);
    Preview = new TfrxPreview(Form.get());
    Preview->SetParent(Form.get());
    Preview->SetAlign(alClient);
  }
  ~TViewer() {
    Invoice->Report()->SetPreview(nullptr);
    Form.reset();
  }
  void Attach() {
    Invoice->Report()->SetPreview(Preview);
    Form->Show();
    Application->ProcessMessages();
  }
  void Paint() {
    Preview->Workspace()->Repaint();
    Application->ProcessMessages();
  }
};

TInvoice& Invoice(bool FileCache) {
  Setup();
  static std::unique_ptr<TInvoice> kept[2];
  auto& slot = kept[FileCache ? 1 : 0];
  if (!slot) slot = std::make_unique<TInvoice>(FileCache);
  return *slot;
}

void BM_FirstPageShown(benchmark::State& State) {
  TInvoice& invoice = Invoice(State.range(0) != 0);
  for (auto _ : State) {
    State.PauseTiming();
    invoice.Pages()->ClearPageCache();
    auto viewer = std::make_unique<TViewer>(&invoice);
    State.ResumeTiming();
    viewer->Attach();
    viewer->Paint();
    State.PauseTiming();
    if (viewer->Preview->PageNo() != 1 || viewer->Preview->PageCount() != invoice.PageCount())
      State.SkipWithError("the viewer does not show page 1 of the report");
    viewer.reset();
    State.ResumeTiming();
  }
}
BENCHMARK(BM_FirstPageShown)->ArgName("file_cache")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Page 1 shown and painted again, outside the timing.
void BackToFirstPage(benchmark::State& State, TViewer& Viewer) {
  State.PauseTiming();
  Viewer.Preview->First();
  Viewer.Paint();
  State.ResumeTiming();
}

// From page 1 to the last page in one jump.
void BM_JumpToLastPage(benchmark::State& State) {
  TInvoice& invoice = Invoice(State.range(0) != 0);
  TViewer viewer(&invoice);
  viewer.Attach();
  for (auto _ : State) {
    BackToFirstPage(State, viewer);
    viewer.Preview->Last();
    viewer.Paint();
  }
  if (viewer.Preview->PageNo() != invoice.PageCount()) State.SkipWithError("the last page is not shown");
}
BENCHMARK(BM_JumpToLastPage)->ArgName("file_cache")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Page 1 to the last page one page at a time, each page painted.
void BM_PageThroughAll(benchmark::State& State) {
  TInvoice& invoice = Invoice(State.range(0) != 0);
  TViewer viewer(&invoice);
  viewer.Attach();
  for (auto _ : State) {
    BackToFirstPage(State, viewer);
    for (Integer p = 1; p < invoice.PageCount(); ++p) {
      viewer.Preview->Next();
      viewer.Paint();
    }
  }
  if (viewer.Preview->PageNo() != invoice.PageCount()) State.SkipWithError("the last page is not reached");
  // Seconds per page step (printed with an SI prefix: 3.2m is 3.2 ms).
  State.counters["pages"] = double(invoice.PageCount());
  State.counters["per_page"] = benchmark::Counter(double(State.iterations()) * double(invoice.PageCount() - 1),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PageThroughAll)->ArgName("file_cache")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One zoom mode set on page 500 (from 100 % in between) and painted; the default mode at 150 %.
void BM_ZoomMode(benchmark::State& State) {
  TInvoice& invoice = Invoice(false);
  TViewer viewer(&invoice);
  viewer.Attach();
  viewer.Preview->SetPageNo(500);
  const auto mode = TfrxZoomMode(State.range(0));
  static const char* const names[] = {"default 150%", "whole page", "page width", "many pages"};
  State.SetLabel(names[State.range(0)]);
  for (auto _ : State) {
    State.PauseTiming();
    viewer.Preview->SetZoom(1);
    viewer.Paint();
    State.ResumeTiming();
    if (mode == zmDefault)
      viewer.Preview->SetZoom(1.5);
    else
      viewer.Preview->SetZoomMode(mode);
    viewer.Paint();
  }
  State.counters["zoom"] = double(viewer.Preview->Zoom());
}
BENCHMARK(BM_ZoomMode)->ArgName("mode")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// From the top of the report: found = 1 looks for the last row (on the last page), found = 0 for
// a text that is on no page.
void BM_FindInAllPages(benchmark::State& State) {
  TInvoice& invoice = Invoice(State.range(0) != 0);
  const bool present = State.range(1) != 0;
  const String wanted = present ? TInvoice::LastItem() : String(u"کالای ناموجود");
  TViewer viewer(&invoice);
  viewer.Attach();
  BoxesShown = 0;
  bool found = false;
  for (auto _ : State) {
    found = viewer.Preview->FindText(wanted, true, false);
    viewer.Paint();
  }
  if (found != present || (present && viewer.Preview->PageNo() != invoice.LastItemPage) ||
      (!present && BoxesShown != int(State.iterations())))
    State.SkipWithError("the search did not end where it should");
  State.counters["pages_per_s"] = benchmark::Counter(double(invoice.PageCount()) * double(State.iterations()),
                                                     benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FindInAllPages)
    ->ArgNames({"file_cache", "found"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
