// The units the grid drop-down's tests add to the drop-down tests' own: the string grid and the
// grid drop-down, brought up once, at the first test that needs them (the program's environment
// has the platform up by then). The class registry they fill goes down with the platform's.
#pragma once

#include "dropdown/edit/DropDownUnits.h"
#include "grid/core/model/StringGrid.h"

inline void UseGridDropDownUnits() {
  static const bool up = (InitGridUnit(), InitGridDropDownUnit(), true);
  (void)up;
}
