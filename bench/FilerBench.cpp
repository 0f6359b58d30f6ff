// Reading small component records back to back from a file, as the grid's cell stream and the
// settings files do: every record is a signature, a class, a few properties and two end markers.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/classes/Component.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/CodePages.h"

namespace {

// One record of the benchmark file: two integers, a double and two strings, public so that the
// registration can bind them by member pointer.
class TBenchCell : public TComponent {
  TESSOR_CLASS(TBenchCell, TComponent)
 public:
  explicit TBenchCell(TComponent* AOwner) : TComponent(AOwner) {}
  Integer Left = 0;
  Integer Color = 0;
  double Ratio = 0;
  String Caption;
  String Hint;
};

}  // namespace

TESSOR_IMPLEMENT_CLASS(TBenchCell, TComponent)

namespace {

// Runs from TRecordFile's constructor, so the properties are registered before the first record is
// written or read.
void RegisterBenchClasses() {
  InitClassesUnit();
  RegisterClassProps<TBenchCell>([](TPropRegistrar<TBenchCell>& r) {
    r.Property(u"Left", &TBenchCell::Left, &TBenchCell::Left).Default(0);
    r.Property(u"Color", &TBenchCell::Color, &TBenchCell::Color).Default(0);
    r.Property(u"Ratio", &TBenchCell::Ratio, &TBenchCell::Ratio);
    r.Property(u"Caption", &TBenchCell::Caption, &TBenchCell::Caption);
    r.Property(u"Hint", &TBenchCell::Hint, &TBenchCell::Hint);
  });
  RegisterClasses({TBenchCell::StaticClass()});
}

// A file of Count records, written once per run and removed at exit.
class TRecordFile {
 public:
  explicit TRecordFile(Integer Count) {
    RegisterBenchClasses();
    // The name depends on Count alone, so two live objects with the same Count would share one
    // file, and the first destroyed would remove it.
    FPath = std::filesystem::temp_directory_path() /
            ("filer_bench_" + std::to_string(Count) + ".bin");
    FName = UTF8Decode(FPath.string());
    // Local to the constructor, so the file is closed before a benchmark opens it for reading.
    TFileStream out(FName, fmCreate);
    for (Integer i = 0; i < Count; ++i) {
      TBenchCell c(nullptr);
      // Values vary by row: i = 27 gives Left 189, Color 0x00FF1B, Ratio 9.0, a Caption ending in
      // 7 and a Hint ending in b.
      c.Left = i * 7;
      c.Color = 0x00FF00 + i;
      c.Ratio = i / 3.0;
      c.Caption = u"قلم " + String(1, Char(u'0' + i % 10));
      c.Hint = u"row " + String(1, Char(u'a' + i % 26));
      WriteComponentToStream(&out, &c);
    }
  }
  ~TRecordFile() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove(FPath, ec);
  }
  const String& Name() const { return FName; }

 private:
  std::filesystem::path FPath;
  String FName;
};

void ReadRecords(TStream& In, benchmark::State& State) {
  // The same stream serves every iteration, so each pass must rewind first.
  In.SetPosition(0);
  const Int64 size = In.Size();
  Integer n = 0;
  // Records carry no count up front; the loop relies on each read stopping exactly where the next
  // record starts.
  while (In.Position() < size) {
    // A fresh component per record keeps earlier values from carrying over; its construction is
    // part of the measured time.
    TBenchCell c(nullptr);
    ReadComponentFromStream(&In, &c);
    benchmark::DoNotOptimize(c.Left);
    ++n;
  }
  if (n != State.range(0)) State.SkipWithError("wrong record count");
}

void BM_ReadRecordsFromFile(benchmark::State& State) {
  TRecordFile file(Integer(State.range(0)));
  // Declared after file, so it is destroyed first and the stream closes before the file is
  // removed.
  TFileStream in(file.Name(), fmOpenRead);
  for (auto _ : State) ReadRecords(in, State);
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ReadRecordsFromFile)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_ReadRecordsFromMemory(benchmark::State& State) {
  TRecordFile file(Integer(State.range(0)));
  TMemoryStream in;
  // Loaded before the timed loop, so the passes measure record reading without file access.
  in.LoadFromFile(file.Name());
  for (auto _ : State) ReadRecords(in, State);
  State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ReadRecordsFromMemory)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
