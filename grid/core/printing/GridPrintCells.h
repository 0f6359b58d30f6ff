// TPrintCellRun and TGridPrintCellPainter: how the print engine has a single cell measured and
// its content drawn as the screen paints it (markup, rich text, rotated text, cell graphics).
// The painter lives with the grid's painting and is installed at start-up; without one the
// engine prints plain text.
#pragma once

#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/System.h"

class TRavUvuzovOvaz;

// What the engine knows of the run while a cell is measured or drawn. Lengths are in the
// engine's units (0.1 mm, y upward).
struct TPrintCellRun {
  TCanvas* Canvas = nullptr;
  double U = 1.0;            // a screen pixel in 0.1 mm
  double ImageFactor = 1.0;  // pictures: printer pixels per screen pixel
  double Scale = 1.0;        // the fit scale
  Integer P8 = 0, Pad = 0, S = 0;
  Integer W = 0, H = 0;      // page width, page bottom (negative)
  Integer BodyPointSize = 10;
  bool Printing = false;     // a printer job (not a preview)
  bool RightToLeft = false;  // columns run from the right edge of the page
  const std::vector<Integer>* MaxWidths = nullptr;
};

class TGridPrintCellPainter {
 public:
  virtual ~TGridPrintCellPainter() = default;
  // Printed width and height of the cell at real column ACol.
  virtual TPoint MeasurePrintCell(TRavUvuzovOvaz* Grid, TPrintCellRun& Run, Integer ACol, Integer ARow) = 0;
  // The content of a base cell (background, text, graphic) into Cell (as placed on the page);
  // Rh is the row's printed height, NoLeft/NoTop whether those borders are left out.
  virtual void PrintCellContent(TRavUvuzovOvaz* Grid, TPrintCellRun& Run, Integer ACol, Integer ARow, TRect Cell,
                                Integer Rh, bool NoLeft, bool NoTop, Integer PenWidth) = 0;
};
void SetGridPrintCellPainter(TGridPrintCellPainter* Painter);
TGridPrintCellPainter* GridPrintCellPainter();
