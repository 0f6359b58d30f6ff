// The units a demo of a painted grid brings up after the window layer: the grid, its painter
// and its looks, finalised in the reverse order.
#pragma once

#include "grid/core/model/StringGrid.h"
#include "gridpaint/GridLooks.h"
#include "gridpaint/GridPainting.h"
#include "tests/e2e/DemoProgram.h"

inline void UsePaintedGridUnits(DemoProgram::TDemo& Demo) {
  Demo.InitUnits = [] {
    InitGridUnit();
    InitGridPaintUnit();
    InitGridLooksUnit();
  };
  Demo.DoneUnits = [] {
    DoneGridLooksUnit();
    DoneGridPaintUnit();
    DoneGridUnit();
  };
}
