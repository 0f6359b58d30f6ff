// Files a hostile or careless hand could give the program, read or refused: the calendar's
// off-day file listing every day of the published range (each day three times among lines that
// are no dates), word-processing documents of 100,000 empty paragraphs (read), of 100,001 and of
// ten million (refused) and of 50,000 paragraphs of text (read), and grid text files that claim
// a large grid or hold long lines. Each reports its time per run and the resident memory the
// run added at its peak ("peak_mb", the peak reset before each run), and checks that what was
// read is what the file holds, or that the refusal names its reason.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <malloc.h>
#include <unistd.h>

#include "app/CalendarControls.h"
#include "bench/support/BenchSupport.h"
#include "grid/core/exchange/GridTextFiles.h"
#include "grid/core/model/StringGrid.h"
#include "platform/os/WordDocument.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "tests/app/OffDayFixtures.h"
#include "tests/platform/os/DocxFixtures.h"

namespace {

namespace fs = std::filesystem;

fs::path BenchFolder() {
  static const fs::path Dir = [] {
    const fs::path D = fs::temp_directory_path() / ("hostile-files-bench-" + std::to_string(::getpid()));
    fs::create_directories(D);
    return D;
  }();
  return Dir;
}

String WriteFixture(const std::string& Name, const std::string& Bytes) {
  const fs::path P = BenchFolder() / Name;
  std::ofstream(P, std::ios::binary) << Bytes;
  return FromUtf8(P.string());
}

// Runs Work and gives the resident memory it added at its peak, in megabytes.
// Memory freed before is given back first, or the run would reuse it unseen (the run then pays
// for taking its memory anew, as the first file a program opens does); only Work is timed.
double PeakMb(benchmark::State& State, const std::function<void()>& Work) {
  State.PauseTiming();
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const long Before = BenchSupport::StatusKb("VmRSS");
  State.ResumeTiming();
  Work();
  State.PauseTiming();
  const double Peak = double(BenchSupport::StatusKb("VmHWM") - Before) / 1024.0;
  State.ResumeTiming();
  return Peak;
}

void ReportPeak(benchmark::State& State, double Peak) { State.counters["peak_mb"] = Peak; }

// ---- The calendar's off days

void BM_OffDayFileOfEveryDay(benchmark::State& State) {
  BenchSupport::StartProgram();
  const off_day_fixtures::TOffDayFile File = off_day_fixtures::EveryDayOfTheRange();
  const String Name = WriteFixture("OffDays.Txt", File.Bytes);
  std::unique_ptr<TForm> Form(new TForm(nullptr));
  double Peak = 0;
  for (auto _ : State) {
    auto* C = new TZVCalendar(Form.get());
    C->SetParent(Form.get());
    C->SetOffDaysFileName(Name);
    Peak = std::max(Peak, PeakMb(State, [&] { C->SetSetOffDay(true); }));
    const bool Ok = C->OffDayList() == File.Days;
    State.PauseTiming();
    delete C;
    State.ResumeTiming();
    if (!Ok) {
      State.SkipWithError("the off days read are not the days of the file");
      return;
    }
  }
  State.counters["days"] = double(File.Days.size());
  State.counters["file_kb"] = double(File.Bytes.size()) / 1024.0;
  ReportPeak(State, Peak);
}
BENCHMARK(BM_OffDayFileOfEveryDay)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- Word-processing documents

std::string EmptyParagraphs(int Count) {
  std::string Many;
  Many.reserve(size_t(Count) * 6);
  for (int i = 0; i < Count; ++i) Many += "<w:p/>";
  return Many;
}

// Loads the packed document once under the peak meter: its length, or the error it was refused with.
double LoadDocx(benchmark::State& State, const std::string& Packed, std::string& Error, Integer& Length) {
  Error.clear();
  Length = -1;
  return PeakMb(State, [&] {
    TWordDocument D;
    try {
      D.LoadFromBytes(Packed);
      Length = D.Length();
    } catch (const EWordDocumentError& E) {
      Error = ToUtf8(E.Message());
    }
  });
}

void BM_DocxOfEmptyParagraphs(benchmark::State& State) {
  BenchSupport::StartProgram();
  const int Count = int(State.range(0));
  const std::string Packed = docx_fixtures::DocxPackage(EmptyParagraphs(Count));
  double Peak = 0;
  for (auto _ : State) {
    std::string Error;
    Integer Length = -1;
    Peak = std::max(Peak, LoadDocx(State, Packed, Error, Length));
    // 100,000 paragraphs are the most a document may hold.
    const bool Ok = Count <= 100000 ? Error.empty() && Length >= Count : Error.find("100000") != std::string::npos;
    if (!Ok) {
      State.SkipWithError(("unexpected outcome: " + (Error.empty() ? "read" : Error)).c_str());
      return;
    }
  }
  State.counters["file_kb"] = double(Packed.size()) / 1024.0;
  ReportPeak(State, Peak);
}
BENCHMARK(BM_DocxOfEmptyParagraphs)->ArgName("paragraphs")->Arg(100000)->Arg(100001)->Unit(benchmark::kMillisecond);

std::string RepeatXml(const std::string& S, int N) {
  std::string R;
  R.reserve(S.size() * size_t(N));
  for (int i = 0; i < N; ++i) R += S;
  return R;
}

// A document made by Body (a count of paragraphs as the argument); Refused: whether it should
// be refused for its paragraphs, else read whole to the length it should have.
void BM_DocxOf(benchmark::State& State, std::function<std::string(int)> Body, bool Refused, Integer ParaLength) {
  BenchSupport::StartProgram();
  const int Count = int(State.range(0));
  const std::string Packed = docx_fixtures::DocxPackage(Body(Count));
  double Peak = 0;
  for (auto _ : State) {
    std::string Error;
    Integer Length = -1;
    Peak = std::max(Peak, LoadDocx(State, Packed, Error, Length));
    const bool Ok = Refused ? Error.find("100000 paragraphs") != std::string::npos
                            : Error.empty() && Length == Integer(Count) * ParaLength;
    if (!Ok) {
      State.SkipWithError(("unexpected outcome: " + (Error.empty() ? "read" : Error)).c_str());
      return;
    }
  }
  State.counters["file_kb"] = double(Packed.size()) / 1024.0;
  ReportPeak(State, Peak);
}
// Ten million empty paragraphs in 86 KB (60 MB unpacked): refused.
BENCHMARK_CAPTURE(BM_DocxOf, EmptyParagraphs, [](int N) { return RepeatXml("<w:p/>", N); }, true, 0)
    ->ArgName("paragraphs")->Arg(10000000)->Unit(benchmark::kMillisecond);
// Paragraphs of 100 characters, 6.5 MB unpacked: read, the start looked at first included.
BENCHMARK_CAPTURE(BM_DocxOf, TextParagraphs,
                  [](int N) { return RepeatXml("<w:p><w:r><w:t>" + std::string(100, 'a') + "</w:t></w:r></w:p>", N); }, false, 101)
    ->ArgName("paragraphs")->Arg(50000)->Unit(benchmark::kMillisecond);

// ---- Grid text files

struct TGridTextCase {
  const char* Name;
  std::function<std::string()> Make;
  std::function<bool(TRavUvuzovOvaz*)> Check;
};

// UTF-16LE with its mark, as the grid writes.
std::string Utf16File(const std::u16string& Text) {
  std::string B = "\xFF\xFE";
  B.append(reinterpret_cast<const char*>(Text.data()), Text.size() * 2);
  return B;
}

void RunGridTextCase(benchmark::State& State, const TGridTextCase& C, bool Shown) {
  BenchSupport::StartProgram();
  const String Name = WriteFixture(std::string(C.Name) + ".txt", C.Make());
  std::unique_ptr<TForm> Form(new TForm(nullptr));
  Form->SetBounds(0, 0, 800, 600);
  if (Shown) Form->Show();
  double Peak = 0;
  for (auto _ : State) {
    auto* G = new TRavUvuzovOvaz(Form.get());
    G->SetParent(Form.get());
    G->SetBounds(0, 0, 780, 580);
    if (Shown) G->HandleNeeded();
    G->SetFixedRows(0);
    G->SetFixedCols(0);
    bool Ok = false;
    Peak = std::max(Peak, PeakMb(State, [&] {
      try {
        LoadFromFile(G, Name);
        Ok = C.Check(G);
      } catch (const Exception&) {
        Ok = C.Check(nullptr);
      }
    }));
    State.PauseTiming();
    delete G;
    State.ResumeTiming();
    if (!Ok) {
      State.SkipWithError("the grid does not hold what the file holds");
      return;
    }
  }
  State.counters["file_kb"] = double(fs::file_size(BenchFolder() / (std::string(C.Name) + ".txt"))) / 1024.0;
  ReportPeak(State, Peak);
}

const TGridTextCase GridTextCases[] = {
    // The largest grid a header may claim, with one cell in its far corner.
    {"FarCorner",
     [] {
       return Utf16File(u"16384,4000000\r\n16383,3999999,x\r\n");
     },
     [](TRavUvuzovOvaz* G) { return G && G->Cells(16383, 3999999) == u"x"; }},
    // One cell of 800,000 characters.
    {"LongCell",
     [] { return Utf16File(u"2,2\r\n1,1," + std::u16string(800000, u'ب') + u"\r\n"); },
     [](TRavUvuzovOvaz* G) { return G && G->Cells(1, 1).size() == 800000; }},
    // One cell of 400,000 line breaks (the grid is not multi-line: the first line is kept).
    {"ManyBreaks",
     [] {
       std::u16string Cell;
       for (int i = 0; i < 400000; ++i) Cell += u"a\t\b";
       return Utf16File(u"2,2\r\n1,1," + Cell + u"\r\n");
     },
     [](TRavUvuzovOvaz* G) { return G && G->Cells(1, 1) == u"a"; }},
    // A million lines, each writing the same cell.
    {"OneCellAMillionTimes",
     [] {
       std::u16string T = u"2,2\r\n";
       for (int i = 0; i < 1000000; ++i) T += u"1,1,x\r\n";
       return Utf16File(T);
     },
     [](TRavUvuzovOvaz* G) { return G && G->Cells(1, 1) == u"x"; }},
    // The widths of 16,384 columns, as the writer puts them, and a cell.
    {"WideGrid",
     [] {
       std::u16string T = u"16384,2\r\n";
       for (int i = 0; i < 16384; ++i) T += u"cw " + FromUtf8(std::to_string(i)) + u",40\r\n";
       return Utf16File(T + u"16383,1,x\r\n");
     },
     [](TRavUvuzovOvaz* G) { return G && G->ColWidths(16383) == 40 && G->Cells(16383, 1) == u"x"; }},
    // One row of 16,384 cells of 50 characters, written from the last column to the first.
    {"RowBackwards",
     [] {
       std::u16string T = u"16384,2\r\n";
       const std::u16string Text(50, u'ر');
       for (int c = 16383; c >= 0; --c) T += FromUtf8(std::to_string(c)) + u",1," + Text + u"\r\n";
       return Utf16File(T);
     },
     [](TRavUvuzovOvaz* G) { return G && G->Cells(0, 1).size() == 50 && G->Cells(16383, 1).size() == 50; }},
    // One column of 200,000 rows written from the last row to the first.
    {"ColumnBackwards",
     [] {
       std::u16string T = u"2,200000\r\n";
       for (int r = 199999; r >= 0; --r) T += u"1," + FromUtf8(std::to_string(r)) + u",x\r\n";
       return Utf16File(T);
     },
     [](TRavUvuzovOvaz* G) { return G && G->Cells(1, 0) == u"x" && G->Cells(1, 199999) == u"x"; }},
    // A million column widths.
    {"AMillionWidths",
     [] {
       std::u16string T = u"16384,2\r\n";
       for (int i = 0; i < 1000000; ++i) T += u"cw " + FromUtf8(std::to_string(i % 16384)) + u",40\r\n";
       return Utf16File(T);
     },
     [](TRavUvuzovOvaz* G) { return G && G->ColWidths(16383) == 40; }},
};

const TGridTextCase& GridTextCase(const char* Name) {
  for (const TGridTextCase& C : GridTextCases)
    if (std::string(C.Name) == Name) return C;
  std::abort();
}

}  // namespace

BENCHMARK_CAPTURE(RunGridTextCase, WideGridShown, GridTextCase("WideGrid"), true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(RunGridTextCase, WideGrid, GridTextCase("WideGrid"), false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(RunGridTextCase, AMillionWidthsShown, GridTextCase("AMillionWidths"), true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(RunGridTextCase, RowBackwards, GridTextCase("RowBackwards"), false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(RunGridTextCase, ColumnBackwards, GridTextCase("ColumnBackwards"), false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(RunGridTextCase, FarCornerShown, GridTextCase("FarCorner"), true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(RunGridTextCase, FarCorner, GridTextCase("FarCorner"), false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(RunGridTextCase, LongCell, GridTextCase("LongCell"), false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(RunGridTextCase, ManyBreaks, GridTextCase("ManyBreaks"), false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(RunGridTextCase, OneCellAMillionTimes, GridTextCase("OneCellAMillionTimes"), false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(RunGridTextCase, AMillionWidths, GridTextCase("AMillionWidths"), false)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code Ignored;
  fs::remove_all(BenchFolder(), Ignored);
  return 0;
}
