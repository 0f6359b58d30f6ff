// How the string grid paints itself: the cell painter (GetVisualProperties, DrawGridCell with its
// layers, DrawCellText, DrawCellBorders, DrawSortIndicator), the cell graphics
// (GetCellGraphicLayout, DrawCellGraphic, DrawCheck, DrawRadio, PlaceRotatedText,
// RotatedTextOrigin), the whole-control steps (the background outside the cells, the look border,
// the sizing lines), the floating footer's strip and the cell text measurement
// (GetCellTextSize, MeasureCellText, MaxLinesInRow).
//
// The grid's operations of these names take the grid as their first argument here: the grid
// core forwards its painting to this unit through the painter InitGridPaintUnit installs.
//
// Right to left: the platform grid hands over cell rectangles in window co-ordinates, already
// mirrored. The cell painter draws its geometry in the cell's own left-to-right co-ordinates on
// a mirrored device context, and switches the mirroring off for text and pictures, which it draws
// at the mirrored place without mirroring them.
#pragma once

#include "grid/core/model/StringGrid.h"
#include "platform/classes/Interfaces.h"

using TGridCanvas = TCanvas;

void GetVisualProperties(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow, TGridDrawState& AState, bool Print,
                         bool Select, bool Remap, TBrush* ABrush, TColor& AColorTo, TColor& AMirrorColor,
                         TColor& AMirrorColorTo, TFont* AFont, TAlignment& HA, TVAlignment& VA, bool& WW,
                         TCellGradientDirection& GD);
void GetFontProperties(TRavUvuzovOvaz* Grid, Integer ACol, Integer RCol, Integer ARow, TGridDrawState& AState,
                       TFont* AFont, TBrush* ABrush, bool Remap);
bool IsDataBoundCell(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow);
TColor BlendColor(TColor C1, TColor C2, Integer Percent);
TColor MixSelectionColor(TColor Selection, TColor Cell, bool Mixer, Integer Factor);
void DrawGridCell(TRavUvuzovOvaz* Grid, TCanvas* Canvas, Integer ACol, Integer ARow, TRect ARect,
                  TGridDrawState AState);
void DrawSortIndicator(TRavUvuzovOvaz* Grid, TCanvas* Canvas, Integer ACol, Integer X, Integer Y);
// Whether a cell (display and real column, row) shows the sort indicator: a sort-indicator cell
// of the sorted column or of one in a multi-column sort, in a column that is not fixed unless
// fixed columns sort, first in the sort or with the sort indexes shown.
bool ShowsSortIndicator(TRavUvuzovOvaz* Grid, Integer ACol, Integer RCol, Integer ARow);
// A rich-text cell (ACol a real column) drawn into ARect, inset by XYOffset, with its runs'
// fonts, colours and paragraph alignment; a selected cell's text takes SelectionTextColor.
void DrawRichTextCell(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow, TRect ARect, TCanvas* Canvas);

// The cell-drawing interface of ctInterface graphics (ICellDrawer, CellDrawerOf) is the grid's:
// grid/core/model/CellGraphicsApi.h.

// Cell graphics.
struct TCellGraphicLayout {
  TCellGraphic* Graphic = nullptr;
  TCellVAlign VAlign = vaTop;
  TCellHAlign HAlign = haLeft;
  bool ShowText = true;
  Integer Height = 0, Width = 0;
};
TCellGraphicLayout GetCellGraphicLayout(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow);
void DrawCheck(TRavUvuzovOvaz* Grid, TCanvas* Canvas, TRect R, bool Checked, TCheckBoxState State, bool UseState,
               TCellControlStyle Style, bool Mixed, bool Enabled);
void DrawRadio(TRavUvuzovOvaz* Grid, TCanvas* Canvas, TRect R, bool Upward, double Scale, TCellControlStyle Style,
               Integer ARow, Integer ACol, bool Selected, TStrings* Items, bool Disabled, bool Horizontal,
               Integer Index, Integer Count);
void PlaceRotatedText(TCanvas* Canvas, TRect& R, Integer Angle, TVAlignment VAlign, TAlignment HAlign,
                      const String& Text);
void RotatedTextOrigin(TRect& R, TAlignment HAlign, TVAlignment VAlign, Integer h2, Integer w2, Integer h1,
                       Integer w1, Integer Angle);
double ClampPercent(double X);

// Whole control.
void PaintBackgroundOutsideCells(TRavUvuzovOvaz* Grid, TCanvas* Canvas);
void DrawLookBorder(TRavUvuzovOvaz* Grid);
void DrawColSizingLine(TRavUvuzovOvaz* Grid, Integer X);
void DrawRowSizingLine(TRavUvuzovOvaz* Grid, Integer Y);
// The line of a fixed column or row being sized, over the cells.
void PaintSizingLines(TRavUvuzovOvaz* Grid, TCanvas* Canvas);

// Floating footer.
Integer PaintFooterPanel(TFooterPanel* Panel, TCanvas* Canvas);
String ExpandTemplate(TRavUvuzovOvaz* Grid, String T);
// The column under a point of the footer strip (mirrored in right-to-left grids); -1 right of
// the last column.
Integer FooterColumnAt(TFooterPanel* Panel, Integer X);

// Measurement.
TSize GetCellTextSize(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow, bool VS, bool SB);
TSize MeasureCellText(TRavUvuzovOvaz* Grid, Integer ACol, Integer DCol, Integer ARow, bool VS, bool SB);
Integer GetXYOffsetWidth(TRavUvuzovOvaz* Grid);
Integer GetXYOffsetHeight(TRavUvuzovOvaz* Grid);
Integer MaxLinesInRow(TRavUvuzovOvaz* Grid, Integer ARow);

// Installs the painter (called by start-up after the grid unit).
void InitGridPaintUnit();
void DoneGridPaintUnit();
// The print engine's cell painter (installed by InitGridPaintUnit).
void InitGridPrintCellPainter();
void DoneGridPrintCellPainter();
