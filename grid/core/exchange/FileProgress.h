// The grid's file progress as loaders and writers report it.
#pragma once

#include <cmath>

#include "grid/core/model/StringGrid.h"

// Fires OnFileProgress once for each new whole percentage (the first value always).
struct TFileProgress {
  TRavUvuzovOvaz* Grid;
  Integer Last = -1;
  void Report(double Percent) {
    if (!Grid->OnFileProgress) return;
    const Integer p = Integer(std::lround(Percent));
    if (p == Last) return;
    Last = p;
    Grid->OnFileProgress(Grid, SmallInt(p));
  }
};
