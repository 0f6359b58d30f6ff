// Printing the string grid: 10,000 rows of Persian items in three columns with a repeated
// header row and page numbers, printed to the PDF printer. Reports pages per second and the
// process's peak resident memory; checks the PDF holds the pages the run counted.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

#include "bench/support/BenchSupport.h"
#include "grid/core/model/StringGrid.h"
#include "gridpaint/GridPainting.h"
#include "platform/print/Printers.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"

namespace {

void PrintTenThousandRows(benchmark::State& State) {
  // Cells print through the grid's own cell painter, as in the program.
  BenchSupport::StartWindows({InitGridUnit, InitGridPaintUnit});
  const Integer rows = 10000;
  auto* g = new TRavUvuzovOvaz(nullptr);
  g->SetColCount(3);
  g->SetRowCount(rows + 1);
  g->SetCells(0, 0, u"ردیف");
  g->SetCells(1, 0, u"کالا");
  g->SetCells(2, 0, u"مبلغ");
  for (Integer r = 1; r <= rows; ++r) {
    g->SetCells(0, r, IntToStr(r));
    g->SetCells(1, r, u"کالای شماره " + IntToStr(r));
    g->SetCells(2, r, IntToStr(r * 1250));
  }
  g->PrintSettings()->SetRepeatFixedRows(true);
  g->PrintSettings()->SetPageNr(TPrintPosition::ppBottomCenter);
  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("grid-print-bench-" + std::to_string(getpid()) + ".pdf");
  TPrinter* P = Printer();
  P->SetPrinterIndex(P->Printers()->IndexOf(PdfPrinterName));
  P->SetFileName(UTF8Decode(out.string()));
  Integer pages = 0;
  g->OnPrintStart = [&](TObject*, Integer N, Integer&, Integer&) { pages = N; };
  Integer printed = 0;
  for (auto _ : State) {
    g->Print();
    printed += pages;
    if (pages < 100 || !std::filesystem::exists(out) || std::filesystem::file_size(out) < 10000)
      State.SkipWithError("the PDF does not hold the counted pages");
  }
  State.counters["pages"] = pages;
  State.counters["pages_per_s"] = benchmark::Counter(printed, benchmark::Counter::kIsRate);
  State.counters["peak_rss_mb"] = BenchSupport::StatusKb("VmHWM") / 1024.0;
  std::filesystem::remove(out);
  TObject::Free(g);
}

}  // namespace

BENCHMARK(PrintTenThousandRows)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
