/*
 * Keeps row states in a bounded deque, oldest at the front; Record adds at the back, and Undo
 * searches from the back.
 */
#include "app/ItemRowsHistory.h"

void TItemRowsHistory::Record(TItemRowsState Before) {
  if (FLimit == 0) return;
  if (!FSteps.empty() && FSteps.back().SameRows(Before)) return;
  FSteps.push_back(std::move(Before));
  while (FSteps.size() > FLimit) FSteps.pop_front();
}

bool TItemRowsHistory::CanUndo(const TItemRowsState& Current) const {
  for (auto it = FSteps.rbegin(); it != FSteps.rend(); ++it)
    if (!it->SameRows(Current)) return true;
  return false;
}

bool TItemRowsHistory::Undo(const TItemRowsState& Current, TItemRowsState& Restore) {
  // With steps A, B, C and rows equal to C, B is restored and C goes too.
  for (size_t i = FSteps.size(); i-- > 0;) {
    if (FSteps[i].SameRows(Current)) continue;
    Restore = std::move(FSteps[i]);
    FSteps.erase(FSteps.begin() + std::ptrdiff_t(i), FSteps.end());
    return true;
  }
  return false;
}
