// The string grid writing and reading 1,000,000 rows by 6 columns (numbers, amounts, dates,
// Persian and Latin words, texts with the delimiter and quotes) as a UTF-8 CSV file, in its own
// text format and as a binary cell stream file, side by side with Python's csv module writing
// and reading the same rows and the same CSV file in this run. Reported in seconds ("grid_..."
// and "peer_...") with the ratios peer / grid (above 1: the grid is faster; the text and binary
// formats are set against the peer's CSV): each side's first run ("..._first_...", what a user
// meets) and its best of three. Also the memory a CSV read and write take at their peak above
// what the process held before ("grid_read_peak_mb", "grid_write_peak_mb"), the read's peak above
// what the process holds after it ("grid_read_transient_mb"), and the grid's own cells
// ("grid_cells_mb", the heap the loaded grid holds). Every file the grid writes is read
// back and checked cell for cell at sampled rows, and the peer must count the same rows and cells.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <malloc.h>
#include <unistd.h>

#include "bench/support/BenchSupport.h"
#include "grid/core/exchange/CellStreams.h"
#include "grid/core/exchange/GridTextFiles.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"

namespace {

constexpr Integer Cols = 6;
constexpr int Runs = 3;
// GRID_CSV_BENCH_ROWS sets another count for a quick run.
const Integer Rows = [] {
  const char* v = std::getenv("GRID_CSV_BENCH_ROWS");
  return v && std::atoi(v) > 10 ? Integer(std::atoi(v)) : Integer(1000000);
}();

const char16_t* const kPersian[] = {u"سیب", u"پسته", u"بادام", u"گردو", u"چای", u"ژاله", u"کشمش", u"یاس"};

String CellText(Integer r, Integer c) {
  const uint32_t h = uint32_t(r) * 2654435761u + uint32_t(c) * 40503u;
  switch (c) {
    case 0: return IntToStr(Integer(h % 1000000));
    case 1: return IntToStr(Integer(h % 100000)) + u"." + IntToStr(Integer(10 + h % 90));
    case 2: return u"14" + IntToStr(Integer(10 + h % 90)) + u"/0" + IntToStr(Integer(1 + h % 9)) + u"/1" + IntToStr(Integer(h % 10));
    case 3: return String(kPersian[h % 8]) + u" " + kPersian[(h >> 8) % 8];
    case 4: return (h & 3) == 0 ? String(u"a, \"b\" c") : u"word" + IntToStr(Integer(h % 997));
    default: return (h & 7) == 0 ? String() : IntToStr(Integer(h % 5000));
  }
}

double Seconds(std::chrono::steady_clock::time_point Since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Since).count();
}

// Writes the same rows with csv.writer, then reads the grid's file with csv.reader; prints the
// first and the best time of each and the rows and cells it read.
const char* const kPeer = R"PY(
import csv, sys, time
rows, ours, theirs, runs = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
P = ["سیب", "پسته", "بادام", "گردو", "چای", "ژاله", "کشمش", "یاس"]
def cell(r, c):
    h = (r * 2654435761 + c * 40503) & 0xFFFFFFFF
    if c == 0: return str(h % 1000000)
    if c == 1: return "%d.%d" % (h % 100000, 10 + h % 90)
    if c == 2: return "14%d/0%d/1%d" % (10 + h % 90, 1 + h % 9, h % 10)
    if c == 3: return P[h % 8] + " " + P[(h >> 8) % 8]
    if c == 4: return 'a, "b" c' if (h & 3) == 0 else "word%d" % (h % 997)
    return "" if (h & 7) == 0 else str(h % 5000)
data = [[cell(r, c) for c in range(6)] for r in range(rows)]
w, r = [], []
for _ in range(runs):
    t = time.perf_counter()
    with open(theirs, "w", encoding="utf-8-sig", newline="") as f:
        csv.writer(f).writerows(data)
    w.append(time.perf_counter() - t)
del data
for _ in range(runs):
    t = time.perf_counter()
    n = cells = 0
    with open(ours, encoding="utf-8-sig", newline="") as f:
        for row in csv.reader(f):
            n += 1
            cells += len(row)
    r.append(time.perf_counter() - t)
print(w[0], min(w), r[0], min(r), n, cells)
)PY";

TRavUvuzovOvaz* EmptyGrid() {
  auto* g = new TRavUvuzovOvaz(nullptr);
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  return g;
}

TRavUvuzovOvaz* FilledGrid() {
  auto* g = EmptyGrid();
  g->SetColCount(Cols);
  g->SetRowCount(Rows);
  for (Integer r = 0; r < Rows; ++r)
    for (Integer c = 0; c < Cols; ++c) g->SetCells(c, r, CellText(r, c));
  return g;
}

bool ReadBack(TRavUvuzovOvaz* g) {
  if (g->RowCount() != Rows) return false;
  for (Integer r = 0; r < Rows; r += 9973)
    for (Integer c = 0; c < Cols; ++c)
      if (g->Cells(c, r) != CellText(r, c)) return false;
  return true;
}

// Bytes of the heap in use.
double HeapMb() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// Runs Work and gives the resident memory it added at its peak, in megabytes: the peak is reset
// first (clear_refs), so earlier work does not count.
template <class F>
double PeakMb(F&& Work) {
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = BenchSupport::StatusKb("VmRSS");
  Work();
  return double(BenchSupport::StatusKb("VmHWM") - before) / 1024.0;
}

void BM_GridCsv(benchmark::State& state) {
  BenchSupport::StartWindows({InitGridUnit});
  const auto dir = std::filesystem::temp_directory_path() / ("grid-csv-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string ours = (dir / "grid.csv").string(), theirs = (dir / "peer.csv").string();
  for (auto _ : state) {
    const String text = UTF8Decode((dir / "grid.txt").string()), bin = UTF8Decode((dir / "grid.bin").string());
    // Each side's first run and its best of Runs runs (the machine is shared: the best run is
    // the one least disturbed by others).
    struct TTimes {
      double First = 0, Best = 1e9;
    };
    TTimes write, textWrite, binWrite, read, textRead, binRead;
    auto timed = [](TTimes& Times, auto&& Work) {
      const auto t = std::chrono::steady_clock::now();
      Work();
      const double s = Seconds(t);
      if (Times.Best == 1e9) Times.First = s;
      Times.Best = std::min(Times.Best, s);
    };
    double writePeak = 0, readPeak = 0, readTransient = 0, cellsMb = 0;
    auto* g = FilledGrid();
    for (int run = 0; run < Runs; ++run) {
      if (run == 0) writePeak = PeakMb([&] { timed(write, [&] { g->SaveToCSV(UTF8Decode(ours), true); }); });
      else timed(write, [&] { g->SaveToCSV(UTF8Decode(ours), true); });
      timed(textWrite, [&] { SaveToFile(g, text, true); });
      timed(binWrite, [&] { SaveToBinFile(g, bin); });
    }
    TObject::Free(g);
    for (int run = 0; run < Runs; ++run) {
      g = EmptyGrid();
      g->SetDelimiter(u',');
      if (run == 0) {
        const double heap = HeapMb();
        readPeak = PeakMb([&] { timed(read, [&] { g->LoadFromCSV(UTF8Decode(ours)); }); });
        cellsMb = HeapMb() - heap;
        readTransient = double(BenchSupport::StatusKb("VmHWM") - BenchSupport::StatusKb("VmRSS")) / 1024.0;
      } else {
        timed(read, [&] { g->LoadFromCSV(UTF8Decode(ours)); });
      }
      if (!ReadBack(g)) state.SkipWithError("a CSV cell did not read back");
      TObject::Free(g);

      g = EmptyGrid();
      timed(textRead, [&] { LoadFromFile(g, text); });
      if (!ReadBack(g)) state.SkipWithError("a text file cell did not read back");
      TObject::Free(g);

      g = EmptyGrid();
      timed(binRead, [&] { LoadFromBinFile(g, bin); });
      if (!ReadBack(g)) state.SkipWithError("a binary file cell did not read back");
      TObject::Free(g);
    }

    const std::string script = (dir / "peer.py").string();
    if (std::FILE* f = std::fopen(script.c_str(), "w")) {
      std::fputs(kPeer, f);
      std::fclose(f);
    }
    // Debian's interpreter where it is (another python3 on the path may lack its speed-ups).
    const char* python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const std::string cmd = std::string(python) + " '" + script + "' " + std::to_string(Rows) + " '" + ours + "' '" +
                            theirs + "' " + std::to_string(Runs);
    TTimes pw, pr;
    long n = 0, cells = 0;
    if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
      if (std::fscanf(p, "%lf %lf %lf %lf %ld %ld", &pw.First, &pw.Best, &pr.First, &pr.Best, &n, &cells) != 6)
        state.SkipWithError("the peer failed");
      ::pclose(p);
    }
    if (n != Rows || cells != long(Rows) * Cols) state.SkipWithError("the peer read other rows or cells");
    auto report = [&](const std::string& Name, const TTimes& Mine, const TTimes& Peer) {
      state.counters["grid_" + Name + "_s"] = Mine.Best;
      state.counters["grid_first_" + Name + "_s"] = Mine.First;
      state.counters["ratio_" + Name] = Peer.Best / Mine.Best;
      state.counters["ratio_first_" + Name] = Peer.First / Mine.First;
    };
    report("write", write, pw);
    report("read", read, pr);
    report("text_write", textWrite, pw);
    report("text_read", textRead, pr);
    report("bin_write", binWrite, pw);
    report("bin_read", binRead, pr);
    state.counters["peer_write_s"] = pw.Best;
    state.counters["peer_first_write_s"] = pw.First;
    state.counters["peer_read_s"] = pr.Best;
    state.counters["peer_first_read_s"] = pr.First;
    state.counters["grid_write_peak_mb"] = writePeak;
    state.counters["grid_read_peak_mb"] = readPeak;
    state.counters["grid_read_transient_mb"] = readTransient;
    state.counters["grid_cells_mb"] = cellsMb;
    state.counters["file_mb"] = double(std::filesystem::file_size(ours)) / (1024.0 * 1024.0);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_GridCsv)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
