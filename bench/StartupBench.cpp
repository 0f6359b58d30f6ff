// Start-up of the program: the units brought up and finalised (the first steps of main), and
// the invoice window made from its description, its settings read, shown and painted once, then
// freed (what a user waits for before the window appears).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/Startup.h"
#include "platform/ui/controls/Forms.h"

namespace {

void PrepareEnvironment() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The window reads and writes its settings: a home of the benchmark's own.
  const std::filesystem::path home = std::filesystem::temp_directory_path() / "tessor-startup-bench";
  std::filesystem::create_directories(home / "config");
  std::filesystem::create_directories(home / "data");
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  SetMessageDlgHandler([](const TMessageDlgParams& p) { return ModalResultOfButton(p.DefaultButton); });
}

void BM_UnitsUpAndDown(benchmark::State& state) {
  PrepareEnvironment();
  for (auto _ : state) {
    InitializeUnits();
    FinalizeUnits();
  }
}
BENCHMARK(BM_UnitsUpAndDown)->Unit(benchmark::kMillisecond);

void BM_InvoiceWindowToShown(benchmark::State& state) {
  PrepareEnvironment();
  InitializeUnits();
  Application->Initialize();
  Application->SetTitle(u"ZVTessor");
  TessorStartupArgument.clear();
  for (auto _ : state) {
    auto* w = new TfrmTessorMain(nullptr);
    w->Show();
    w->Repaint();
    Application->ProcessMessages();
    state.PauseTiming();
    TObject::Free(w);
    Application->ProcessMessages();
    state.ResumeTiming();
  }
  FinalizeUnits();
}
BENCHMARK(BM_InvoiceWindowToShown)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
