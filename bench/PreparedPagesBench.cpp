// The store of prepared pages at scale: pages of 30 invoice rows (a band with three memos per
// row, a header and a footer) written as the engine writes them, read back through the page
// cache, saved as a prepared report and loaded again; with the file cache on, finished pages go
// to the temporary file. Counters: pages per second and the resident memory after the run
// (which stays bounded by the page cache and the in-memory budget, not by the page count).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "app/Startup.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/text/TextEngine.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/Forms.h"
#include "report/engine/PreparedPages.h"
#include "report/model/Bands.h"
#include "report/model/LibraryStartup.h"
#include "report/model/MemoViews.h"
#include "report/model/Report.h"
#include "report/model/ReportPages.h"
#include "report/model/StringTable.h"
#include "report/script/Grammars.h"

namespace {

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  // Every unit the program brings up, in its order.
  InitializeUnits();
  Application->Initialize();
}

// Resident memory of the process in megabytes.
double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

constexpr int RowsPerPage = 30;

struct TInvoice {
  TfrxReport Report{nullptr};
  TfrxReportPage* Page = new TfrxReportPage(&Report);
  TfrxPageHeader* Header = new TfrxPageHeader(Page);
  TfrxMasterData* Data = new TfrxMasterData(Page);
  TfrxMemoView* Name = new TfrxMemoView(Data);
  TfrxMemoView* Count = new TfrxMemoView(Data);
  TfrxMemoView* Amount = new TfrxMemoView(Data);
  TfrxPageFooter* Footer = new TfrxPageFooter(Page);
  TfrxMemoView* PageNo = new TfrxMemoView(Footer);

  TInvoice() {
    Page->SetName(u"Page1");
    Header->SetName(u"PageHeader1");
    Header->SetBounds(0, 0, 700, 40);
    Data->SetName(u"MasterData1");
    Data->SetBounds(0, 60, 700, 20);
    Name->SetName(u"Name");
    Name->SetBounds(400, 0, 300, 18);
    Count->SetName(u"Count");
    Count->SetBounds(250, 0, 100, 18);
    Amount->SetName(u"Amount");
    Amount->SetBounds(10, 0, 200, 18);
    Footer->SetName(u"PageFooter1");
    Footer->SetBounds(0, 1000, 700, 20);
    PageNo->SetName(u"PageNo");
    PageNo->SetBounds(300, 0, 100, 18);
    Report.EngineOptions()->SetUseFileCache(true);
    Report.EngineOptions()->SetMaxMemSize(4);
  }

  TfrxPreviewPages* Pages() { return static_cast<TfrxPreviewPages*>(Report.PreviewPages()); }

  void Prepare(int PageCount) {
    TfrxPreviewPages* pages = Pages();
    pages->Clear();
    pages->Initialize();
    pages->AddSourcePage(Page);
    pages->BeginPass();
    int row = 0;
    for (int p = 0; p < PageCount; ++p) {
      pages->AddPage(Page);
      pages->AddObject(Header);
      for (int k = 0; k < RowsPerPage; ++k) {
        ++row;
        Data->SetTop(40 + 20 * k);
        Name->SetText(u"کالای شماره " + IntToStr(row));
        Count->SetText(IntToStr(row % 17 + 1));
        Amount->SetText(FormatFloat(u"#,##0", row * 1250.0));
        pages->AddObject(Data);
      }
      PageNo->SetText(u"صفحه " + IntToStr(p + 1));
      pages->AddObject(Footer);
    }
    pages->Finish();
  }
};

void BM_PreparePages(benchmark::State& state) {
  Setup();
  const int count = int(state.range(0));
  for (auto _ : state) {
    TInvoice invoice;
    invoice.Prepare(count);
    benchmark::DoNotOptimize(invoice.Pages()->Count());
    state.counters["resident_MB"] = ResidentMegabytes();
  }
  state.counters["pages_per_s"] =
      benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PreparePages)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ReadEveryPage(benchmark::State& state) {
  Setup();
  const int count = int(state.range(0));
  TInvoice invoice;
  invoice.Prepare(count);
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(invoice.Pages()->GetPage(i));
    invoice.Pages()->ClearPageCache();
  }
  state.counters["resident_MB"] = ResidentMegabytes();
  state.counters["pages_per_s"] =
      benchmark::Counter(double(count) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadEveryPage)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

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
    benchmark::DoNotOptimize(other.Pages()->GetPage(count - 1));
  }
  state.counters["file_MB"] = double(bytes) / 1048576.0;
  state.counters["resident_MB"] = ResidentMegabytes();
}
BENCHMARK(BM_SaveAndLoad)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
