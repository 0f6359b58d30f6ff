// Types of the grid's operations that put a graphic into a cell, change it, ask about it and
// take it away (pictures, bitmaps, icons, image-list images, progress bars and pies, range
// indicators, comments, shapes, ratings, error markers, rotated text, tri-state check boxes and
// radio buttons; declared with the grid, StringGrid.h): the check texts event, the page size and
// range of a cell scroll bar, and the painter's text height query.
#pragma once

#include <functional>

#include "grid/core/cells/CellGraphics.h"
#include "grid/core/cells/FilePicture.h"
#include "platform/classes/Interfaces.h"

class TRavUvuzovOvaz;
class TCanvas;

// The interface through which an object held by a ctInterface cell graphic draws the cell:
// Draw paints into R (ACol the real column), Width and Height size the graphic (0: the cell's),
// and IsBeforeText tells whether it draws under the cell's text (else over it).
struct ICellDrawer : IInterface {
  static constexpr TGUID IID{0x0712BE3F, 0x5C9A, 0x4771, {0xBF, 0x71, 0x4C, 0x98, 0x7C, 0xDC, 0x39, 0xB3}};
  virtual void Draw(TCanvas* Canvas, const TRect& R, TRavUvuzovOvaz* Grid, bool Selected, Integer ARow,
                    Integer ACol) = 0;
  virtual Integer GetWidth() = 0;
  virtual Integer GetHeight() = 0;
  virtual bool IsBeforeText() = 0;

 protected:
  ~ICellDrawer() = default;
};
// The drawing interface of a cell graphic's object; nullptr when it is not a ctInterface graphic
// or its object does not offer the interface.
ICellDrawer* CellDrawerOf(TCellGraphic* Graphic);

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
