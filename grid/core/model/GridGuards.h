// Scoped states of the string grid, undone when the scope is left (also by an exception):
//
//   HoldUpdates      BeginUpdate now, EndUpdate on leaving
//   ForcedSelection  the selection forced (the grid's refusals skipped) until leaving, or
//                    forced as Value says; the flag is cleared then, whatever it held before
#pragma once

#include "grid/core/model/StringGrid.h"
#include "platform/rtl/ScopeGuards.h"

[[nodiscard]] inline auto HoldUpdates(TRavUvuzovOvaz* Grid) {
  Grid->BeginUpdate();
  return TScopeExit([Grid] { Grid->EndUpdate(); });
}

[[nodiscard]] inline auto ForcedSelection(bool& Flag, bool Value = true) {
  Flag = Value;
  return TScopeExit([&Flag] { Flag = false; });
}
