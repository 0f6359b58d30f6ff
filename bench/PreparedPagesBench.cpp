// The store of prepared pages at scale: the A4 invoice prepared through the engine over about
// 20 goods per page (a header with the seller, the buyer and the logo, rows of six memos, the
// totals on the last page), read back through the page cache, saved as a prepared report and
// loaded again; with the file cache on, finished pages go to the temporary file. Counters: pages
// per second and the resident memory after the run (which stays bounded by the page cache and
// the in-memory budget, not by the page count).
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "bench/support/BenchSupport.h"
#include "bench/support/PreparedReports.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/text/TextEngine.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Forms.h"
#include "report/engine/PreparedPages.h"
#include "report/model/document/Bands.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/base/StringTable.h"
#include "report/script/Grammars.h"

namespace {

void Setup() { BenchSupport::StartProgram(); }

// Resident memory of the process in megabytes.
double ResidentMegabytes() { return double(BenchSupport::StatusKb("VmRSS")) / 1024.0; }

// The file cache on, with a small in-memory budget; Prepare(n) makes about n pages.
struct TInvoice : TBenchInvoice {
  static constexpr Integer ItemsPerPage = 20;
  TInvoice() {
    Report()->EngineOptions()->SetUseFileCache(true);
    Report()->EngineOptions()->SetMaxMemSize(4);
  }
  void Prepare(Integer Pages) { TBenchInvoice::Prepare(Pages * ItemsPerPage); }
};

void BM_PreparePages(benchmark::State& state) {
  Setup();
  const int count = int(state.range(0));
  Integer pages = 0;
  for (auto _ : state) {
    TInvoice invoice;
    invoice.Prepare(count);
    pages = invoice.PageCount();
    state.counters["resident_MB"] = ResidentMegabytes();
  }
  state.counters["pages_per_s"] =
      benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PreparePages)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ReadEveryPage(benchmark::State& state) {
  Setup();
  const int count = int(state.range(0));
  TInvoice invoice;
  invoice.Prepare(count);
  for (auto _ : state) {
    for (Integer i = 0; i < invoice.PageCount(); ++i) benchmark::DoNotOptimize(invoice.Pages()->GetPage(i));
    invoice.Pages()->ClearPageCache();
  }
  state.counters["resident_MB"] = ResidentMegabytes();
  state.counters["pages_per_s"] =
      benchmark::Counter(double(invoice.PageCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadEveryPage)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// Writing pages against reading them back: pages written as the engine writes them, then each
// rebuilt once from a cold page cache. Counters: processor seconds per page each way (printed
// with an SI prefix: 25u is 25 microseconds; processor time, as a busy machine stretches wall
// time) and the read's time as a multiple of the write's.
void BM_WriteThenReadBack(benchmark::State& state) {
  Setup();
  const int count = int(state.range(0));
  auto seconds = [] { return double(std::clock()) / CLOCKS_PER_SEC; };
  double written = 0;
  double read = 0;
  for (auto _ : state) {
    TInvoice invoice;
    const double start = seconds();
    invoice.Prepare(count);
    const double middle = seconds();
    for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(invoice.Pages()->GetPage(i));
    const double end = seconds();
    written += middle - start;
    read += end - middle;
  }
  const double pages = double(count) * double(state.iterations());
  state.counters["write_per_page"] = written / pages;
  state.counters["read_per_page"] = read / pages;
  state.counters["read_to_write"] = written > 0 ? read / written : 0;
}
BENCHMARK(BM_WriteThenReadBack)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SaveAndLoad(benchmark::State& state) {
  Setup();
  const int count = int(state.range(0));
  TInvoice invoice;
  invoice.Prepare(count);
  Int64 bytes = 0;
  for (auto _ : state) {
    TMemoryStream stream;
    invoice.Pages()->SaveToStream(&stream);
    bytes = stream.Size();
    stream.SetPosition(0);
    TInvoice other;
    other.Pages()->LoadFromStream(&stream, true);
    benchmark::DoNotOptimize(other.Pages()->GetPage(other.PageCount() - 1));
  }
  state.counters["file_MB"] = double(bytes) / 1048576.0;
  state.counters["resident_MB"] = ResidentMegabytes();
}
BENCHMARK(BM_SaveAndLoad)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
