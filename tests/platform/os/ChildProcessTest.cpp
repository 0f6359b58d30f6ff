// Work in a child process: the caller gets the whole answer of work that ends well (more than a
// pipe holds at once), and learns how work ended that fails, crashes, runs past its memory, its
// time or the answer's size, with what had arrived. The pipe the child writes to is closed in
// the processes any thread of the program starts.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/ChildProcess.h"

namespace {

int Say(int Fd, const std::string& S) {
  TChildWriter W(Fd);
  W.Bytes(S.data(), S.size());
  return W.Flush() ? 0 : 1;
}

}  // namespace

TEST(RunInChild, TellsHowTheWorkEnded) {
  const std::string big(3u << 20, 'b');
  std::string bigAnswer;
  {
    const Cardinal n = Cardinal(big.size());
    bigAnswer.append(reinterpret_cast<const char*>(&n), sizeof n);
    bigAnswer += big;
  }
  struct TCase {
    const char* Name;
    std::function<int(int)> Work;
    TChildLimits Limits;
    TChildRun::TEnd End;
    std::string Answer;  // what arrived, or its start for work that was stopped
  };
  const TChildLimits roomy{64u << 20, 20000, 8u << 20};
  const std::vector<TCase> cases = {
      {"an answer", [](int Fd) { return Say(Fd, "hello"); }, roomy, TChildRun::Finished,
       std::string("\5\0\0\0hello", 9)},
      {"an answer larger than the pipe holds", [&](int Fd) { return Say(Fd, big); }, roomy, TChildRun::Finished,
       bigAnswer},
      {"no answer", [](int) { return 0; }, roomy, TChildRun::Finished, ""},
      {"a failure after some answer", [](int Fd) { return Say(Fd, "part") == 0 ? 3 : 1; }, roomy, TChildRun::Broken,
       std::string("\4\0\0\0part", 8)},
      {"a crash", [](int Fd) -> int {
         Say(Fd, "x");
         std::abort();
       }, roomy, TChildRun::Broken, std::string("\1\0\0\0x", 5)},
      {"more memory than the budget", [](int Fd) -> int {
         Say(Fd, "m");
         std::vector<char*> blocks;
         for (int i = 0; i < 64; ++i) {
           char* p = static_cast<char*>(std::malloc(16u << 20));
           if (!p) return 2;
           std::memset(p, 1, 16u << 20);
           blocks.push_back(p);
         }
         return 0;
       }, TChildLimits{128u << 20, 20000, 1024}, TChildRun::Broken, std::string("\1\0\0\0m", 5)},
      {"work that never ends", [](int Fd) -> int {
         Say(Fd, "t");
         for (;;) pause();
       }, TChildLimits{64u << 20, 300, 1024}, TChildRun::TimedOut, std::string("\1\0\0\0t", 5)},
      {"an answer past its size", [&](int Fd) { return Say(Fd, big); }, TChildLimits{64u << 20, 20000, 100000},
       TChildRun::TooLong, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A child refused memory may say so on the error stream it shares.
    testing::internal::CaptureStderr();
    const TChildRun run = RunInChild(c.Work, c.Limits);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(run.End, c.End);
    if (c.End == TChildRun::TooLong) {
      EXPECT_LE(run.Answer.size(), c.Limits.MaxAnswer);
    } else {
      EXPECT_EQ(run.Answer, c.Answer);
    }
  }
}

TEST(RunInChild, ThePipeIsClosedInProcessesTheProgramStarts) {
  const TChildRun run = RunInChild(
      [](int Fd) {
        const int flags = fcntl(Fd, F_GETFD);
        return Say(Fd, flags >= 0 && (flags & FD_CLOEXEC) ? "closed on exec" : "inherited");
      },
      TChildLimits{64u << 20, 20000, 1024});
  EXPECT_EQ(run.End, TChildRun::Finished);
  EXPECT_EQ(run.Answer.substr(4), "closed on exec");
}
