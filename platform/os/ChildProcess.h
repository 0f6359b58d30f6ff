// Work on untrusted files through libraries that may loop, crash or ask for any amount of
// memory runs in a forked child: it sends what it finds through a pipe, and the caller gets that
// answer, or learns that the child broke, ran past its memory or took too long. The child has
// only what it inherited: libraries it needs are opened before the fork, and it touches no
// window, thread or lock of the program.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/PlatformTypes.h"

struct TChildLimits {
  UInt64 MemoryBudget = 0;  // bytes the child's address space and data may grow by
  int TimeLimitMs = 0;      // the child's processor time (whole seconds); on the clock, four times it
  size_t MaxAnswer = 0;     // bytes the caller takes at most
};

struct TChildRun {
  enum TEnd {
    Finished,   // the work returned 0 and its whole answer arrived
    TimedOut,   // stopped at the time limit
    TooLong,    // killed when its answer passed MaxAnswer
    Broken,     // crashed, was refused memory, or returned non-zero
    NotStarted  // no pipe or no process
  };
  TEnd End = NotStarted;
  std::string Answer;  // what arrived, whatever the end
};

// Runs Work in a child process under Limits; Work writes its answer to the descriptor it gets and
// returns the child's exit status. A crash leaves no core file.
TChildRun RunInChild(const std::function<int(int Fd)>& Work, const TChildLimits& Limits);

// Buffered writes to the pipe, for Work: tags, numbers and byte strings in the machine's order.
class TChildWriter {
 public:
  explicit TChildWriter(int Fd) : FFd(Fd) {}
  void Tag(char T) { FBuffer.push_back(T); }
  void Number(Cardinal V) { FBuffer.append(reinterpret_cast<const char*>(&V), sizeof V); }
  void Real(double V) { FBuffer.append(reinterpret_cast<const char*>(&V), sizeof V); }
  // A zero-ended text, cut at 1 MB.
  void Bytes(const char* S);
  // N bytes, preceded by their count.
  void Bytes(const char* S, size_t N);
  // False when the pipe is closed.
  bool Flush();

 private:
  int FFd;
  std::string FBuffer;
};
