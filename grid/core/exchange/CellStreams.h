// The binary cell stream: a rectangle of cells with their texts, properties and graphics as a
// sequence of component-stream records (TGridPropIO header, then per cell TGridCellIO, its
// TGridCellPropIO, TGridGraphicIO and the payload record of a picture or list: TGridBMPIO,
// TGridIconIO, TGridSLIO, TGridPicIO, TGridFilePicIO). Used for binary grid files, the clipboard
// and drag and drop between grids, so the reader treats every stream as untrusted: it checks
// the whole stream first and changes the grid only when all of it is sound.
#pragma once

#include "grid/core/model/StringGrid.h"
#include "platform/classes/Streams.h"

#include <functional>

// Writes the cells of R (inclusive) at the stream's position. A picture the application owns,
// or of a class other than bitmap, JPEG, PNG or icon, stays behind: its cell goes without it.
void SaveRectToBinStream(TRavUvuzovOvaz* Grid, TRect R, TStream* Stream);
// Places the stream's first cell at P (a whole-grid stream replaces the grid). A stream that
// is not sound (truncated, over the limits, more cells than its header, a picture of a class
// other than bitmap, JPEG, PNG or icon, a picture that does not decode) raises EReadError and
// leaves the grid unchanged. Raw cell objects and control references are never taken from a
// stream. No cells-changed notification is sent: callers do that. Positions are shown columns.
void LoadAtPointFromBinStream(TRavUvuzovOvaz* Grid, TPoint P, TStream* Stream);
// A pasted or dropped block: its cells go in at P, a whole grid's stream too (the grid keeps its
// size and its other cells), checked as above. With Accept, a cell it refuses (shown column,
// row) keeps its text and properties.
using TCellAccept = std::function<bool(Integer ACol, Integer ARow)>;
void PasteBinStreamAt(TRavUvuzovOvaz* Grid, TPoint P, TStream* Stream, const TCellAccept& Accept = nullptr);

// What a stream's header says, read after the whole stream was checked as the loader checks it
// (EReadError when it is not sound); the stream's position is kept.
struct TBinStreamHeader {
  Integer ColCount = 0, RowCount = 0, ID = 0;
  bool FullGrid = false;
};
TBinStreamHeader CheckBinStream(TStream* Stream);

// The save range / the whole stream at (0, 0).
void SaveToBinStream(TRavUvuzovOvaz* Grid, TStream* Stream);
void LoadFromBinStream(TRavUvuzovOvaz* Grid, TStream* Stream);
void SaveToBinFile(TRavUvuzovOvaz* Grid, const String& FileName);
void LoadFromBinFile(TRavUvuzovOvaz* Grid, const String& FileName);
