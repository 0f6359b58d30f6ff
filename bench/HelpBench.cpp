// The help viewer on hostile help files and pages (made by tests/platform/ui/HelpFiles.h): each
// shown through HtmlHelp in a process of its own, as F1 shows it, to the page or to the viewer's
// Persian refusal; wall time and the process's peak memory, beside the program's own help file
// and a small page of the same make as the hostile ones, and the window thread's longest pause
// while the page is shown (the windows take no key meanwhile). A process that runs past its time cap
// is killed and reported so, and one that crashes reports its signal: what a viewer without
// bounds does with these files.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Files.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Timers.h"
#include "platform/ui/window/Help.h"
#include "tests/platform/ui/HelpFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr int CapSeconds = 60;

struct TFixture {
  const char* Name;
  // The file's bytes (empty: the program's help file beside the benchmark) and the page shown.
  std::string (*File)();
  const char* Page;
  // Words the page shows when it is shown.
  const char* Shows;
};

std::string PageFile(const std::string& Html) { return HelpFiles::HelpFile({{"/page.htm", Html}}); }

const TFixture Fixtures[] = {
    {"ProgramHelpFile", [] { return std::string(); }, "index.htm", "F1"},
    {"Tables2Levels", [] { return PageFile(HelpFiles::NestedTablesPage(2)); }, "page.htm", "خانه"},
    {"SelfIndexedFile220Bytes", [] { return HelpFiles::SelfIndexedHelpFile(); }, "index.htm", nullptr},
    {"Tables20Levels", [] { return PageFile(HelpFiles::NestedTablesPage(20)); }, "page.htm", "خانه"},
    {"Tables25Levels", [] { return PageFile(HelpFiles::NestedTablesPage(25)); }, "page.htm", "خانه"},
    {"Tables5000Levels", [] { return PageFile(HelpFiles::NestedTablesPage(5000)); }, "page.htm", "خانه"},
    {"Divs5000Levels", [] { return PageFile(HelpFiles::NestedElementsPage("div", 5000)); }, "page.htm", "x"},
    {"Spans100Rows", [] { return PageFile(HelpFiles::SpannedRowsPage(100, 20000)); }, "page.htm", "x"},
    {"Spans2000Rows", [] { return PageFile(HelpFiles::SpannedRowsPage(2000, 20000)); }, "page.htm", "x"},
    {"Picture4096Under40Addresses",
     [] {
       return HelpFiles::HelpFile({{"/page.htm", HelpFiles::Page("Pictures", "<p>words</p>" +
                                                                         HelpFiles::PictureCopiesPage("big.png", 40))},
                                   {"/big.png", HelpFiles::OneBitPng(4096, 4096)}});
     },
     "page.htm", "words"},
    {"Picture8192Ten",
     [] {
       std::string body = "<p>words</p>";
       for (int i = 0; i < 10; ++i) body += "<img src=\"huge.png\">";
       return HelpFiles::HelpFile({{"/page.htm", HelpFiles::Page("Huge", body)},
                                   {"/huge.png", HelpFiles::OneBitPng(8192, 8192)}});
     },
     "page.htm", "words"},
};

fs::path Scratch() { return fs::temp_directory_path() / ("tessor-help-bench-" + std::to_string(getpid())); }

// In the child process: shows the fixture's page, prints what the viewer shows, ends 0 when it
// shows the page with its words or a refusal.
int ShowFixture(const TFixture& F, const char* Self) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  BenchSupport::StartWindows();
  std::string path;
  const std::string bytes = F.File();
  if (bytes.empty()) {
    path = (fs::path(Self).parent_path() / "DEZodu.roz").string();
  } else {
    const fs::path dir = Scratch();
    fs::create_directories(dir);
    path = (dir / "hostile.roz").string();
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The window thread's longest pause while the file is read and the page laid out: a timer
  // ticks every 10 ms, and what it cannot tick is time the windows take no key.
  auto last = std::chrono::steady_clock::now();
  double longestPauseMs = 0;
  TTimer ticker(nullptr);
  ticker.SetInterval(10);
  ticker.OnTimer = [&](TObject*) {
    const auto now = std::chrono::steady_clock::now();
    longestPauseMs = std::max(longestPauseMs, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
  };
  HtmlHelp(nullptr, (UTF8Decode(path) + u"::/" + UTF8Decode(F.Page)).c_str(), HH_DISPLAY_TOPIC, 0);
  Application->ProcessMessages();
  ticker.SetEnabled(false);
  longestPauseMs = std::max(
      longestPauseMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - last).count());
  std::printf("longest pause %.0f ms; ", longestPauseMs);
  const THelpViewerState s = HelpViewerState();
  if (!bytes.empty()) fs::remove_all(Scratch());
  const std::string text = ToUtf8(s.Text);
  if (!s.Visible) {
    std::printf("nothing shown\n");
    return 1;
  }
  if (!s.Refusal.empty()) {
    std::printf("refused: %s\n", ToUtf8(s.Refusal).c_str());
    return 0;
  }
  std::printf("shown: %zu bytes of text\n", text.size());
  return F.Shows && text.find(F.Shows) != std::string::npos ? 0 : 1;
}

struct TOutcome {
  double Seconds = 0, PeakMb = 0;
  std::string What;
  bool Good = false;
};

// Runs the benchmark program itself on fixture Index, killed at the cap.
TOutcome RunFixture(const char* Self, size_t Index) {
  std::vector<std::string> args{Self, "--show-help-fixture", std::to_string(Index)};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  TOutcome o;
  if (pipe(out) != 0) return o;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, Self, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    o.What = "cannot start";
    return o;
  }
  int status = 0;
  rusage usage{};
  bool killed = false;
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(CapSeconds) && !killed) {
      kill(pid, SIGKILL);
      killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  o.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  o.PeakMb = double(usage.ru_maxrss) / 1024.0;
  char buffer[4096];
  const ssize_t n = read(out[0], buffer, sizeof buffer - 1);
  close(out[0]);
  std::string said(buffer, n > 0 ? size_t(n) : 0);
  while (!said.empty() && said.back() == '\n') said.pop_back();
  if (killed) {
    o.What = "killed at " + std::to_string(CapSeconds) + " s, still busy";
  } else if (WIFSIGNALED(status)) {
    o.What = std::string("crashed: ") + strsignal(WTERMSIG(status));
  } else {
    o.What = said;
    o.Good = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return o;
}

const char* SelfPath = nullptr;

void BM_ShowHelp(benchmark::State& state) {
  const size_t index = size_t(state.range(0));
  TOutcome o;
  for (auto _ : state) o = RunFixture(SelfPath, index);
  state.SetLabel(o.What);
  state.counters["wall_s"] = o.Seconds;
  state.counters["peak_MB"] = o.PeakMb;
  state.counters["shown_or_refused"] = o.Good ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--show-help-fixture") == 0)
    return ShowFixture(Fixtures[std::strtoul(argv[2], nullptr, 10)], argv[0]);
  SelfPath = argv[0];
  for (size_t i = 0; i < std::size(Fixtures); ++i)
    benchmark::RegisterBenchmark((std::string("BM_ShowHelp/") + Fixtures[i].Name).c_str(), BM_ShowHelp)
        ->Arg(long(i))
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
