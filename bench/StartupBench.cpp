// Start-up of the program: the whole process to its invoice window (run as a user runs it,
// beside a plain Qt Widgets window of the same make, each a process of its own, processor time
// from the kernel); within one process, the units brought up and finalised (the first steps of
// main), and the invoice window made from its description, its settings read, shown and painted
// once, then freed.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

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

// Runs Program with Args to its end; its processor time (user and system) and wall time in
// seconds. Throws when it cannot start or does not end well.
struct TProcessTimes {
  double Cpu, Wall;
};
TProcessTimes RunProcess(const char* Program, std::vector<std::string> Args) {
  Args.insert(Args.begin(), Program);
  std::vector<char*> argv;
  for (std::string& a : Args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, Program, nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error(std::string("cannot start ") + Program);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(std::string(Program) + " did not end well");
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return {seconds(usage.ru_utime) + seconds(usage.ru_stime), wall};
}

// The program to its invoice window (shown, painted, closed: its own start check) and the Qt
// window, in turn; the first run of each apart (what a user meets after the files were read
// once), then the mean of the others.
void BM_WholeProcessToWindow(benchmark::State& state) {
  PrepareEnvironment();
  // The real work: the window, closed, writes its options into the benchmark's home.
  const std::filesystem::path options =
      std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "QuorvinSoftware" / "Tessor2" / "options.ini";
  double mine = 0, theirs = 0, mineWall = 0, theirsWall = 0, mineFirst = 0, theirsFirst = 0;
  int runs = 0;
  for (auto _ : state) {
    try {
      std::error_code ec;
      std::filesystem::remove(options, ec);
      const TProcessTimes m = RunProcess(TESSOR_PROGRAM, {"--check-start"});
      if (!std::filesystem::exists(options)) throw std::runtime_error("the program wrote no options");
      const TProcessTimes p = RunProcess(TESSOR_STARTUP_PEER, {});
      if (runs++ == 0) {
        mineFirst = m.Cpu;
        theirsFirst = p.Cpu;
      }
      mine += m.Cpu;
      theirs += p.Cpu;
      mineWall += m.Wall;
      theirsWall += p.Wall;
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
      return;
    }
  }
  state.counters["program_cpu_ms"] = mine / runs * 1e3;
  state.counters["peer_cpu_ms"] = theirs / runs * 1e3;
  state.counters["program_wall_ms"] = mineWall / runs * 1e3;
  state.counters["peer_wall_ms"] = theirsWall / runs * 1e3;
  state.counters["program_first_cpu_ms"] = mineFirst * 1e3;
  state.counters["peer_first_cpu_ms"] = theirsFirst * 1e3;
  state.counters["cpu_ratio"] = mine / theirs;
  state.counters["first_cpu_ratio"] = mineFirst / theirsFirst;
}
BENCHMARK(BM_WholeProcessToWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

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
