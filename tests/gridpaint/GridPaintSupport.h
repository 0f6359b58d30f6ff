// Shared by the grid painting tests: the units brought up once, the invoice grid as the invoice
// window sets it up, rendering a control into a bitmap and checking a render against its
// checked-in golden picture.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid/core/model/StringGrid.h"
#include "gridpaint/GridPainting.h"
#include "platform/ui/controls/Forms.h"
#include "tests/support/TestSupport.h"

namespace GridPaintTest {

// A form holding a grid set up like the invoice's item grid: six columns with the invoice's
// headers, right to left (or not), the XP look, bands, active cell and row, modified-row
// markers, bottom alignment and the floating footer as fixed last row. Rows: the header, Items
// item rows, the totals row.
struct TInvoiceGrid {
  explicit TInvoiceGrid(bool RightToLeft, Integer Items = 1, Integer Width = 720, Integer Height = 200);
  ~TInvoiceGrid();
  TForm* Form;
  TRavUvuzovOvaz* Grid;
};

// The invoice window's item grid as its form description builds it (the window's own event
// bindings left out), with the column widths the window gives it, on a form of its own: Items
// item rows and the totals row, right to left as the form has it or turned left to right.
struct TFormInvoiceGrid {
  explicit TFormInvoiceGrid(bool RightToLeft, Integer Items = 1, Integer Width = 720, Integer Height = 200);
  ~TFormInvoiceGrid();
  TForm* Form;
  TRavUvuzovOvaz* Grid;
};

std::unique_ptr<TBitmap> Render(TWinControl* Control);
TColor PixelAt(TBitmap* Bitmap, Integer X, Integer Y);
// The pixels of R that differ between two pictures.
Integer Differing(TBitmap* A, TBitmap* B, const TRect& R);
// Saves the render to test-output and compares it with tests/gridpaint/golden/<Name>.png (tolerant
// to a small fraction of pixels); "" when it matches. TESSOR_UPDATE_GOLDEN=1 rewrites the
// golden picture instead.
std::string CheckGolden(TBitmap* Actual, const std::string& Name, double MaxFraction = 0.01);
void SavePng(TBitmap* Bitmap, const std::string& Path);

}  // namespace GridPaintTest
