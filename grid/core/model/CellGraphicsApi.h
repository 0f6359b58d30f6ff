// Types of the grid's operations that put a graphic into a cell, change it, ask about it and
// take it away (pictures, bitmaps, icons, image-list images, progress bars and pies, range
// indicators, comments, shapes, ratings, error markers, rotated text, tri-state check boxes and
// radio buttons; declared with the grid, StringGrid.h): the check texts event, the page size and
// range of a cell scroll bar, and the painter's text height query.
#pragma once

#include <functional>

#include "grid/core/cells/FilePicture.h"
#include "platform/classes/Interfaces.h"

class TRavUvuzovOvaz;

// Asks for the texts that stand for checked and unchecked in one cell of a data check box.
using TGetCheckEvent = std::function<void(TObject* Sender, Integer ACol, Integer ARow, String& Value)>;

// Page size and range of a cell scroll bar.
struct TScrollProp {
  Integer PageSize = 0;
  Integer Range = 0;
};

// The height in pixels of a cell's text as painted (ACol a real column), answered by the grid's
// painter; without one a cell scroll bar sizes its range by lines of the row's height.
using TGridTextHeightQuery = Integer (*)(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow);
void SetGridTextHeightQuery(TGridTextHeightQuery Query);
TGridTextHeightQuery GridTextHeightQuery();
