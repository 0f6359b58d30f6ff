// The PDF export on reports prepared through the engine: the A4 invoice layout over generated
// goods and a report of Persian paragraphs (numbers, Latin words, phone numbers), side by side
// with Qt's own PDF writer drawing the same page objects (texts, fills, frames, lines, the
// logo). Each run of BM_PdfAgainstQt exports the report three times with each, in turns, and
// keeps each side's best; its time is ours, and the counters give both times and sizes and their
// ratios (ours over Qt's: below 1 is ahead).
// A page of our file goes through pdftotext: every row of it must come back as text.
// BM_PdfLargeInvoice exports the invoice of 2,000 and 20,000 items (100 and 1,000 pages), the
// report the HTML and image exports are measured on.
// BM_PdfRepeatedLarge exports a large report compressed twice in one process, then uncompressed,
// then with Qt's writer, and gives each one's processor and wall time: compression and a
// repeated export must not cost the heap's churn (memory given back and taken again per stream).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/QtPdfPeer.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/PeerPages.h"
#include "bench/support/PreparedReports.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Strings.h"
#include "report/engine/PreparedPages.h"
#include "report/export/PdfExportFilter.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/ReportPages.h"

namespace {

using TClock = std::chrono::steady_clock;

void Setup() { BenchSupport::StartProgram(); }

const char* const ReportNames[] = {"invoice", "text"};

std::string ExportPdf(TfrxPreviewPages* Pages, bool Compressed = true) {
  TMemoryStream out;
  TfrxPDFExport f(nullptr);
  f.SetShowDialog(false);
  f.SetShowProgress(false);
  f.SetCompressed(Compressed);
  f.SetStream(&out);
  Pages->Export(&f);
  return std::string(static_cast<const char*>(out.Memory()), size_t(out.Size()));
}

// The first run of three or more Arabic-script letters of Text; empty when there is none.
String FirstPersianWord(const String& Text) {
  String word;
  for (Char c : Text) {
    if (c >= 0x0621 && c <= 0x06CC) {
      word += c;
      continue;
    }
    if (word.size() >= 3) return word;
    word.clear();
  }
  return word.size() >= 3 ? word : String();
}

// Rows of page Index (from 0) whose text pdftotext does not give back: for each memo of a data
// band, its first word of three or more letters must be in the page's extracted letters. Rows
// counts the memos looked at.
int RowsWithoutText(const std::string& Pdf, TfrxPreviewPages* Pages, Integer Index, int& Rows) {
  const String extracted = BenchSupport::LettersOnly(UTF8Decode(BenchSupport::PdfPageText(Pdf, int(Index) + 1)));
  TfrxReportPage* page = Pages->GetPage(Index);
  int missing = 0;
  Rows = 0;
  for (Integer i = 0; i < page->Objects()->Count(); ++i) {
    TfrxComponent* band = page->Objects()->Items(i);
    if (band->Name() != u"MasterData1") continue;
    for (Integer k = 0; k < band->Objects()->Count(); ++k) {
      auto* memo = dynamic_cast<TfrxCustomMemoView*>(band->Objects()->Items(k));
      if (!memo) continue;
      const String word = FirstPersianWord(memo->Text());
      if (word.empty()) continue;
      ++Rows;
      if (extracted.find(BenchSupport::LettersOnly(word)) == String::npos) ++missing;
    }
  }
  return missing;
}

void BM_PdfAgainstQt(benchmark::State& State) {
  Setup();
  const auto kind = TBenchReportKind(State.range(0));
  TBenchReport& report = KeptReport(kind, int(State.range(1)));
  State.SetLabel(ReportNames[kind]);
  TQtPdfPeer peer;
  const TPeerDocument doc = PeerPagesOf(report.Pages(), peer);
  std::string ours, theirs;
  // One export takes about a second: each measurement is the best of three runs a side, taken in
  // turns, so that a passing load on the machine weighs on both sides alike.
  constexpr int Turns = 3;
  double oursSeconds = 0, theirsSeconds = 0;
  // The first export of each side in the process, what a user meets (Qt's slow down after
  // their first, ours speed up: the best runs alone pair our warm run with Qt's cold one).
  double oursFirst = 0, theirsFirst = 0;
  for (auto _ : State) {
    double bestOurs = 1e30, bestTheirs = 1e30;
    for (int turn = 0; turn < Turns; ++turn) {
      auto t0 = TClock::now();
      ours = ExportPdf(report.Pages());
      auto t1 = TClock::now();
      theirs = peer.Write(doc.Pages, doc.PageWidth, doc.PageHeight);
      auto t2 = TClock::now();
      bestOurs = std::min(bestOurs, std::chrono::duration<double>(t1 - t0).count());
      bestTheirs = std::min(bestTheirs, std::chrono::duration<double>(t2 - t1).count());
      if (oursFirst == 0) {
        oursFirst = std::chrono::duration<double>(t1 - t0).count();
        theirsFirst = std::chrono::duration<double>(t2 - t1).count();
      }
    }
    oursSeconds += bestOurs;
    theirsSeconds += bestTheirs;
    State.SetIterationTime(bestOurs);
  }
  const double n = double(State.iterations());
  // Both files are kept for a look when asked for: TESSOR_BENCH_PDF_DIR names the folder.
  if (const char* dir = std::getenv("TESSOR_BENCH_PDF_DIR")) {
    const std::string stem = std::string(dir) + "/" + ReportNames[kind] + "-" + std::to_string(State.range(1));
    std::ofstream(stem + "-ours.pdf", std::ios::binary) << ours;
    std::ofstream(stem + "-qt.pdf", std::ios::binary) << theirs;
  }
  const Integer checked = report.PageCount() > 1 ? 1 : 0;
  int rows = 0;
  const int missing = RowsWithoutText(ours, report.Pages(), checked, rows);
  if (rows == 0 || missing > 0)
    State.SkipWithError(("pdftotext finds " + std::to_string(rows - missing) + " of " + std::to_string(rows) +
                         " rows' text on page " + std::to_string(checked + 1))
                            .c_str());
  State.counters["pages"] = double(report.PageCount());
  State.counters["objects"] = double(doc.Objects);
  State.counters["ours_ms"] = oursSeconds / n * 1000;
  State.counters["qt_ms"] = theirsSeconds / n * 1000;
  State.counters["time_ratio"] = oursSeconds / theirsSeconds;
  State.counters["ours_first_ms"] = oursFirst * 1000;
  State.counters["qt_first_ms"] = theirsFirst * 1000;
  State.counters["first_time_ratio"] = oursFirst / theirsFirst;
  State.counters["ours_KB"] = double(ours.size()) / 1024;
  State.counters["qt_KB"] = double(theirs.size()) / 1024;
  State.counters["size_ratio"] = double(ours.size()) / double(theirs.size());
  State.counters["rows_checked"] = rows;
}
BENCHMARK(BM_PdfAgainstQt)
    ->ArgNames({"report", "pages"})
    ->ArgsProduct({{rkInvoice, rkText}, {20, 400}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The driver alone (pages rebuilt from the store, objects handed out) into a filter that writes
// nothing: the part of the export that is not the PDF writer.
class TNullFilter : public TfrxCustomExportFilter {
 public:
  TNullFilter() : TfrxCustomExportFilter(nullptr) {}
  void ExportObject(TfrxComponent*) override { ++Objects; }
  long Objects = 0;
};

void BM_DriverOnly(benchmark::State& State) {
  Setup();
  TBenchReport& report = KeptReport(TBenchReportKind(State.range(0)), int(State.range(1)));
  State.SetLabel(ReportNames[State.range(0)]);
  long objects = 0;
  for (auto _ : State) {
    TNullFilter f;
    f.SetShowDialog(false);
    f.SetShowProgress(false);
    report.Pages()->Export(&f);
    objects = f.Objects;
  }
  State.counters["pages/s"] =
      benchmark::Counter(double(report.PageCount()) * double(State.iterations()), benchmark::Counter::kIsRate);
  State.counters["objects"] = double(objects);
}
BENCHMARK(BM_DriverOnly)
    ->ArgNames({"report", "pages"})
    ->ArgsProduct({{rkInvoice, rkText}, {400}})
    ->Unit(benchmark::kMillisecond);

// The invoice of 2,000 and 20,000 goods to one PDF: time per page and growth with the pages.
void BM_PdfLargeInvoice(benchmark::State& State) {
  Setup();
  TBenchInvoice& invoice = KeptInvoice(int(State.range(0)));
  size_t size = 0;
  for (auto _ : State) size = ExportPdf(invoice.Pages()).size();
  State.counters["pages"] = double(invoice.PageCount());
  State.counters["per_page"] = benchmark::Counter(double(invoice.PageCount()) * double(State.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  State.counters["KB"] = double(size) / 1024;
}
BENCHMARK(BM_PdfLargeInvoice)->ArgName("items")->Arg(2000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

// Processor time of the process (all threads), in seconds.
double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_PdfRepeatedLarge(benchmark::State& State) {
  Setup();
  const auto kind = TBenchReportKind(State.range(0));
  TBenchReport& report = KeptReport(kind, int(State.range(1)));
  State.SetLabel(ReportNames[kind]);
  TQtPdfPeer peer;
  const TPeerDocument doc = PeerPagesOf(report.Pages(), peer);
  struct TTimes {
    double Cpu = 0, Wall = 0;
  };
  // Each step's processor and wall time, and its file.
  auto timed = [](TTimes& To, auto&& Step) {
    const double c0 = ProcessSeconds();
    const auto t0 = TClock::now();
    std::string file = Step();
    To.Wall += std::chrono::duration<double>(TClock::now() - t0).count();
    To.Cpu += ProcessSeconds() - c0;
    return file;
  };
  TTimes first, second, plain, qt;
  std::string ours, again, uncompressed, theirs;
  for (auto _ : State) {
    const double before = first.Wall;
    ours = timed(first, [&] { return ExportPdf(report.Pages()); });
    again = timed(second, [&] { return ExportPdf(report.Pages()); });
    uncompressed = timed(plain, [&] { return ExportPdf(report.Pages(), false); });
    theirs = timed(qt, [&] { return peer.Write(doc.Pages, doc.PageWidth, doc.PageHeight); });
    State.SetIterationTime(first.Wall - before);
  }
  // The real work: both compressed files of one size (they differ in their identifiers and
  // dates only), the uncompressed one larger, every row's text on a page of ours.
  if (ours.size() != again.size()) State.SkipWithError("the second export differs from the first");
  if (uncompressed.size() <= ours.size()) State.SkipWithError("the uncompressed file is not larger");
  int rows = 0;
  const int missing = RowsWithoutText(ours, report.Pages(), 1, rows);
  if (rows == 0 || missing > 0) State.SkipWithError("pdftotext does not find every row's text");
  const double n = double(State.iterations());
  State.counters["pages"] = double(report.PageCount());
  State.counters["cpu_ms"] = first.Cpu / n * 1000;
  State.counters["wall_ms"] = first.Wall / n * 1000;
  State.counters["again_cpu_ms"] = second.Cpu / n * 1000;
  State.counters["again_wall_ms"] = second.Wall / n * 1000;
  State.counters["plain_cpu_ms"] = plain.Cpu / n * 1000;
  State.counters["plain_wall_ms"] = plain.Wall / n * 1000;
  State.counters["qt_cpu_ms"] = qt.Cpu / n * 1000;
  State.counters["qt_wall_ms"] = qt.Wall / n * 1000;
  State.counters["zip_over_plain_cpu"] = first.Cpu / plain.Cpu;
  State.counters["again_over_first_cpu"] = second.Cpu / first.Cpu;
  State.counters["again_over_qt_cpu"] = second.Cpu / qt.Cpu;
  State.counters["ours_over_qt_cpu"] = first.Cpu / qt.Cpu;
  State.counters["ours_KB"] = double(ours.size()) / 1024;
  State.counters["plain_KB"] = double(uncompressed.size()) / 1024;
  State.counters["qt_KB"] = double(theirs.size()) / 1024;
}
BENCHMARK(BM_PdfRepeatedLarge)
    ->ArgNames({"report", "pages"})
    ->ArgsProduct({{rkInvoice, rkText}, {400, 1200}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
