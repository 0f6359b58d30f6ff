#include "platform/os/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

// One "Name:   1234 kB" line of /proc/self/status in bytes, or 0. Only system calls and plain
// parsing: this runs in a forked child of a process that may have threads.
UInt64 OwnStatusBytes(const char* Name) {
  const int Fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return 0;
  char Buf[8192];
  size_t Got = 0;
  for (;;) {
    const ssize_t N = ::read(Fd, Buf + Got, sizeof Buf - 1 - Got);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Got += size_t(N);
    if (Got == sizeof Buf - 1) break;
  }
  ::close(Fd);
  Buf[Got] = 0;
  const size_t Len = std::strlen(Name);
  for (const char* Line = Buf; *Line;) {
    if (std::strncmp(Line, Name, Len) == 0 && Line[Len] == ':') {
      UInt64 Kb = 0;
      for (const char* P = Line + Len + 1; *P && *P != '\n'; ++P)
        if (*P >= '0' && *P <= '9') Kb = Kb * 10 + UInt64(*P - '0');
      return Kb << 10;
    }
    const char* End = std::strchr(Line, '\n');
    if (!End) break;
    Line = End + 1;
  }
  return 0;
}

// How many times its time limit a child that uses no processor time may wait.
constexpr Int64 WaitFactor = 4;

// In the child, before it works: its address space and data may grow by Budget bytes over what
// it holds now (what it inherited differs from build to build), and a crash leaves no core file.
void LimitChild(UInt64 Budget, int TimeLimitMs) {
  const rlimit NoCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &NoCore);
  // Work that never ends spins: the kernel stops it after its processor time, however busy the
  // machine, where a clock would also stop slow but sound work on a loaded one.
  const rlim_t Seconds = rlim_t((std::max(TimeLimitMs, 1) + 999) / 1000);
  const rlimit Cpu{Seconds, Seconds + 1};
  ::setrlimit(RLIMIT_CPU, &Cpu);
  const std::pair<int, const char*> Limits[] = {{RLIMIT_AS, "VmSize"}, {RLIMIT_DATA, "VmData"}};
  for (const auto& [Resource, Line] : Limits) {
    rlimit L{};
    if (::getrlimit(Resource, &L) != 0) continue;
    const UInt64 Now = OwnStatusBytes(Line);
    if (Now == 0) continue;
    const UInt64 Want = Now + Budget;
    if (L.rlim_max != RLIM_INFINITY && Want > UInt64(L.rlim_max)) continue;
    L.rlim_cur = rlim_t(Want);
    ::setrlimit(Resource, &L);
  }
}

}  // namespace

void TChildWriter::Bytes(const char* S) { Bytes(S, S ? std::min<size_t>(std::strlen(S), 1u << 20) : 0); }

void TChildWriter::Bytes(const char* S, size_t N) {
  Number(Cardinal(N));
  FBuffer.append(S ? S : "", S ? N : 0);
  if (FBuffer.size() > (64u << 10)) Flush();
}

bool TChildWriter::Flush() {
  size_t Done = 0;
  while (Done < FBuffer.size()) {
    const ssize_t N = ::write(FFd, FBuffer.data() + Done, FBuffer.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    Done += size_t(N);
  }
  FBuffer.clear();
  return true;
}

TChildRun RunInChild(const std::function<int(int Fd)>& Work, const TChildLimits& Limits) {
  TChildRun Run;
  int Fds[2];
  if (::pipe2(Fds, O_CLOEXEC) != 0) return Run;
  const pid_t Child = ::fork();
  if (Child < 0) {
    ::close(Fds[0]);
    ::close(Fds[1]);
    return Run;
  }
  if (Child == 0) {
    ::close(Fds[0]);
    LimitChild(Limits.MemoryBudget, Limits.TimeLimitMs);
    ::_exit(Work(Fds[1]));
  }
  ::close(Fds[1]);
  Run.End = TChildRun::Finished;
  // The clock only catches a child that waits instead of working.
  const auto Deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(Int64(Limits.TimeLimitMs) * WaitFactor);
  char Buffer[65536];
  for (;;) {
    const auto Left =
        std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now()).count();
    if (Left <= 0) {
      Run.End = TChildRun::TimedOut;
      break;
    }
    pollfd P{Fds[0], POLLIN, 0};
    const int Ready = ::poll(&P, 1, int(Left));
    if (Ready < 0 && errno == EINTR) continue;
    if (Ready <= 0) {
      Run.End = Ready == 0 ? TChildRun::TimedOut : TChildRun::Broken;
      break;
    }
    const ssize_t N = ::read(Fds[0], Buffer, sizeof Buffer);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    if (Run.Answer.size() + size_t(N) > Limits.MaxAnswer) {
      Run.End = TChildRun::TooLong;
      break;
    }
    Run.Answer.append(Buffer, size_t(N));
  }
  ::close(Fds[0]);
  if (Run.End != TChildRun::Finished) ::kill(Child, SIGKILL);
  int Status = 0;
  while (::waitpid(Child, &Status, 0) < 0 && errno == EINTR) {
  }
  if (Run.End == TChildRun::Finished && WIFSIGNALED(Status) && WTERMSIG(Status) == SIGXCPU) Run.End = TChildRun::TimedOut;
  if (Run.End == TChildRun::Finished && !(WIFEXITED(Status) && WEXITSTATUS(Status) == 0)) Run.End = TChildRun::Broken;
  return Run;
}
