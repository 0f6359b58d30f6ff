// Its code: arranging/TreeRows.cpp. It stays in model/ because the grid class's headers include it.
// Tree rows of the string grid: node rows in column 0 that cover a span of rows below them,
// contracted (the span's rows hidden) and expanded again, with their levels and spans; the row
// insertions and removals that keep nodes, spans, levels and hidden rows in step; summary rows;
// and expandable cells, whose glyph switches their row between two heights. This header holds
// the event of expandable cells; the operations are declared with the grid (StringGrid.h).
#pragma once

#include <functional>

#include "platform/classes/Object.h"

using TExpandClickEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, bool Expanded)>;
