// The grid's print layout rules that do not need a canvas: which columns a strip takes.
// The engine itself (TGridPrintEngine, in GridPrinting.cpp) lays the grid out on pages, draws
// them and backs the grid's Print.../PrintPreview.../PrintDraw... methods.
#pragma once

#include <vector>

#include "platform/rtl/System.h"

// The last column of a strip that starts at First: columns are added while the strip stays
// within Limit (page width less the right margin); Start is the width taken before the first
// column (repeated fixed columns). A strip takes at least its first column, even when that
// column alone is wider than the page (it is clipped then); never more than Last.
Integer PrintStripLastColumn(const std::vector<Integer>& Widths, Integer Spacing, Integer Start, Integer Limit,
                             Integer First, Integer Last, Integer* UsedWidth = nullptr);
