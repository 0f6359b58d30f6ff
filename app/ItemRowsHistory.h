// TItemRowsHistory: the undo steps of the invoice's item rows. Before each change of the rows
// (a cell edit kept, a paste, a row inserted, deleted or moved, goods added) the window records
// what the rows held (TItemRowsState); an undo brings back the latest recorded state that differs
// from what the rows hold now, so a step recorded for a change that did not happen costs nothing.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "platform/rtl/System.h"

struct TItemRowsState {
  // The texts of the item rows, row by row, each with the columns the window keeps.
  std::vector<std::vector<String>> Rows;
  // The current cell when the state was taken; not part of the comparison.
  Integer Col = 1, Row = 1;
  bool SameRows(const TItemRowsState& Other) const { return Rows == Other.Rows; }
};

class TItemRowsHistory {
 public:
  explicit TItemRowsHistory(size_t Limit = 100) : FLimit(Limit) {}
  // Records the state before a change; the same rows as the last step are not recorded again.
  // Past the limit the oldest step goes.
  void Record(TItemRowsState Before);
  // Whether an undo would change rows that hold Current.
  bool CanUndo(const TItemRowsState& Current) const;
  // The latest step whose rows differ from Current, taken off with the steps after it; false
  // (and nothing taken) when there is none.
  bool Undo(const TItemRowsState& Current, TItemRowsState& Restore);
  void Clear() { FSteps.clear(); }
  size_t Count() const { return FSteps.size(); }

 private:
  std::deque<TItemRowsState> FSteps;
  size_t FLimit;
};
