// Auto-sizing and numbering of the string grid: columns and rows sized to their texts and cell
// graphics (AutoSizeCol, AutoSizeColumns, AutoSizeRow, AutoSizeRows, AutoSizeCells), columns
// stretched to the grid's width (AutoFitColumns), the client sized to the cells (SizeToCols,
// SizeToRows, SizeToCells), and running numbers down a column or across a row (AutoNumberCol,
// AutoNumberRow). Texts are measured as the painting draws them: in each cell's own font.
//
// The grid's operations of these names take the grid as their first argument here.
#pragma once

#include "grid/core/model/StringGrid.h"

// One display column; grows only with SizeGrowOnly; Padding (when not 0) is added after.
void AutoSizeCol(TRavUvuzovOvaz* Grid, Integer Index, Integer Padding = 0);
// Every column (DoFixedCols), or the normal ones.
void AutoSizeColumns(TRavUvuzovOvaz* Grid, bool DoFixedCols, Integer Padding = 0);
void AutoSizeRow(TRavUvuzovOvaz* Grid, Integer Index, Integer Padding = 0);
// Every row from 0 (DoFixedRows) or the first normal row to the end.
void AutoSizeRows(TRavUvuzovOvaz* Grid, bool DoFixedRows, Integer Padding = 0);
// Columns and rows cell by cell; rows only grow.
void AutoSizeCells(TRavUvuzovOvaz* Grid, bool DoFixedCells, Integer PaddingX, Integer PaddingY);
// The columns (all, or the normal ones) stretched or shrunk to fill the grid's width exactly.
void AutoFitColumns(TRavUvuzovOvaz* Grid, bool DoFixedCells);
// The client width (height) becomes the sum of the column widths (row heights); ScrollBars stays.
void SizeToCols(TRavUvuzovOvaz* Grid);
void SizeToRows(TRavUvuzovOvaz* Grid);
void SizeToCells(TRavUvuzovOvaz* Grid);
void AutoNumberCol(TRavUvuzovOvaz* Grid, Integer ACol);
void AutoNumberRow(TRavUvuzovOvaz* Grid, Integer ARow);

// Installs the sizing the inplace editor asks for while typing (called by the painting unit's
// start-up).
void InitAutoSizing();
