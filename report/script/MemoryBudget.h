// The memory budget of a script run: the strings and arrays a script makes are counted against
// a limit, so that a script building ever larger values stops with an error instead of taking
// the machine's memory.
//
// Counting is cheap by design. The places that make a string or an array charge its size
// (before making it where the size is known); nothing is counted on plain copies, which share
// their data. While the charges since the last measurement fit in what the limit leaves, that is
// all. Past it, the script's values are measured (TVarMemoryMeter) and the run stops when what
// they hold plus the new value is over the limit. Charges start afresh with each outermost run.
//
// Classes: TfsMemoryBudget.
#pragma once

#include <climits>

#include "platform/rtl/System.h"

class TfsScript;
class Variant;

// The budget of every script unless its host sets another: far beyond what a report's script
// needs (texts of a few pages, arrays of a data set's rows), far below what a desktop machine
// has, so a runaway script stops long before the machine starts swapping.
constexpr Int64 fsDefaultMemoryLimit = Int64(256) * 1024 * 1024;

// Elements of an array a script may create at once: a typo in a bound must not take all memory.
constexpr Int64 fsMaxArrayElements = 1 << 24;

class TfsMemoryBudget {
 public:
  // Measures the values of Owner's chain when the charges run over.
  explicit TfsMemoryBudget(TfsScript* Owner) : FOwner(Owner) {}

  // 0: no limit.
  void SetLimit(Int64 MaxBytes);
  Int64 Limit() const { return FLimit; }
  // Starts the counting of an outermost run.
  void BeginRun();
  // Counts Bytes of a new string or array; past the budget raises EfsScriptStopped.
  void Charge(Int64 Bytes) {
    FCharged += Bytes;
    if (FCharged > FRoom) ChargeOver(Bytes);
  }
  // The message of a run stopped by the limit.
  static String StopMessage(Int64 Limit);

 private:
  void ChargeOver(Int64 Bytes);

  TfsScript* FOwner;
  Int64 FLimit = fsDefaultMemoryLimit;
  Int64 FCharged = 0;
  Int64 FRoom = fsDefaultMemoryLimit;
};

// The budget of the script running on this thread (set by TfsRunScope), nullptr outside runs.
extern constinit thread_local TfsMemoryBudget* GScriptMemory;

// Charges the running script's budget, when a script runs.
inline void ChargeScriptMemory(Int64 Bytes) {
  if (TfsMemoryBudget* B = GScriptMemory) B->Charge(Bytes);
}
// Charges a string or array value that was just made (a host function's result); other values
// cost nothing.
void ChargeScriptValue(const Variant& V);
