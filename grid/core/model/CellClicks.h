// Its code: input/CellClicks.cpp. It stays in model/ because the grid class's headers include it.
// What a press does to the things drawn in a cell: node glyphs (open and close a node), rating
// stars, links and form controls in markup text, and the selection's resize handle (dragging it
// repeats the selection's cells over the enlarged selection). This header holds the event types
// and the test of links that may be opened; the grid's side is declared with the grid
// (StringGrid.h).
#pragma once

#include <functional>

#include "platform/ui/lists/Grids.h"

using TNodeAllowEvent = std::function<void(TObject* Sender, Integer ARow, Integer ARowReal, bool& Allow)>;
using TNodeEvent = std::function<void(TObject* Sender, Integer ARow, Integer ARowReal)>;
using TAnchorClickEvent =
    std::function<void(TObject* Sender, Integer ARow, Integer ACol, const String& Anchor, bool& AutoHandle)>;
using TControlClickEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, const String& CtrlID,
                                              const String& CtrlType, const String& CtrlVal)>;
using TSelectionResizeEvent =
    std::function<void(TObject* Sender, TGridRect OrigSelection, TGridRect NewSelection)>;
using TRatingChangeEvent =
    std::function<void(TObject* Sender, Integer ACol, Integer ARow, double& NewRate, bool& Allow)>;
class TPopupMenu;
// A press on a fixed cell's drop-down button: the handler may change the menu that pops up (null:
// none) and keep the cell lit afterwards.
using TFixedDropDownClickEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, TPopupMenu*& AMenu,
                                                    bool& KeepFixedCellHighlighted)>;
using TAnchorEvent = std::function<void(TObject* Sender, Integer ARow, Integer ACol, const String& Anchor)>;

// Whether a link may be handed to the desktop: web and mail addresses only (cell texts come
// from files the user opens; a file or program link is never started from a click).
bool IsOpenableAnchor(const String& Anchor);
