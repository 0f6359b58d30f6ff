// Tests that need a second real process (a writer killed part way, two writers of one file) run
// one case of their own program in a child: the case is a DISABLED_ one, which the child alone
// runs, told what to do through environment variables.
#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace TestSupport {

// Starts this program again running only Filter's cases (disabled ones included) with the given
// environment variables added; its output goes to /dev/null. The child's process id, or -1.
inline pid_t SpawnSelf(const std::string& Filter, const std::vector<std::pair<std::string, std::string>>& Env) {
  // What this program has not yet written out must not be written twice by the child.
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  for (const auto& [k, v] : Env) ::setenv(k.c_str(), v.c_str(), 1);
  // A killed child is expected: its sanitizer reports nothing of leaks it had no time to free.
  ::setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
  const std::string filter = "--gtest_filter=" + Filter;
  const char* args[] = {"/proc/self/exe", filter.c_str(), "--gtest_also_run_disabled_tests", nullptr};
  if (!::getenv("TESSOR_CHILD_OUTPUT")) {
    ::freopen("/dev/null", "w", stdout);
    ::freopen("/dev/null", "w", stderr);
  }
  ::execv("/proc/self/exe", const_cast<char* const*>(args));
  ::_exit(127);
}

// Waits for a child to end: its exit code, 128 + the signal that ended it, or -1.
inline int WaitChild(pid_t Pid) {
  int status = 0;
  while (::waitpid(Pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Waits until File exists or the child ends; true when the file came.
inline bool WaitForFile(const std::filesystem::path& File, pid_t Child) {
  for (int i = 0; i < 6000; ++i) {
    if (std::filesystem::exists(File)) return true;
    // Looked at without reaping it: WaitChild still gets its status.
    siginfo_t info{};
    if (::waitid(P_PID, id_t(Child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == Child)
      return std::filesystem::exists(File);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace TestSupport
