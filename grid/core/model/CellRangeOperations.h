// Operations of the string grid over ranges of cells: highlighting and marking matches with the
// "hi" and "e" tags, checking cells with a checker (TRavUvuzovOvazCheck, CellCheck.h), test
// fills, dates and times of cells, the recorded column order, merging and splitting runs of
// equal cells, finding a cell, repainting rows, columns and rectangles, and the used range.
//
// The grid's operations of these names take the grid as their first argument here. Ranges with
// DoFixed take every row and column; without, the normal ones (fixed rows, columns, footers and
// right columns left out).
#pragma once

#include "grid/core/model/StringGrid.h"

class TRavUvuzovOvazCheck;

// ---- Highlighting ("hi") and marking ("e") in markup text, letter case as DoCase says
String HilightText(bool DoCase, const String& S, const String& Text);
String MarkText(bool DoCase, const String& S, const String& Text);
String UnHilightText(const String& S);
String UnMarkText(const String& S);
void HilightInCell(TRavUvuzovOvaz* Grid, bool DoCase, Integer ACol, Integer ARow, const String& HiText);
void HilightInRow(TRavUvuzovOvaz* Grid, bool DoFixed, bool DoCase, Integer ARow, const String& HiText);
void UnHilightInCell(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow);
void UnHilightInRow(TRavUvuzovOvaz* Grid, bool DoFixed, Integer ARow);
void MarkInCell(TRavUvuzovOvaz* Grid, bool DoCase, Integer ACol, Integer ARow, const String& HiText);
void MarkInCol(TRavUvuzovOvaz* Grid, bool DoFixed, bool DoCase, Integer ACol, const String& HiText);
void MarkInRow(TRavUvuzovOvaz* Grid, bool DoFixed, bool DoCase, Integer ARow, const String& HiText);
void MarkInGrid(TRavUvuzovOvaz* Grid, bool DoFixed, bool DoCase, const String& HiText);
void UnMarkInCell(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow);
void UnMarkInCol(TRavUvuzovOvaz* Grid, bool DoFixed, Integer ACol);
void UnMarkInRow(TRavUvuzovOvaz* Grid, bool DoFixed, Integer ARow);
void UnMarkInGrid(TRavUvuzovOvaz* Grid, bool DoFixed);

// ---- Checking with the grid's checker; True when no cell's text had to change (and always
// without a checker). A failed cell does not stop the walk.
TRavUvuzovOvazCheck* CellChecker(TRavUvuzovOvaz* Grid);
// The checker is not owned; freeing it detaches it.
void SetCellChecker(TRavUvuzovOvaz* Grid, TRavUvuzovOvazCheck* Checker);
bool CheckCell(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow);
bool CheckCells(TRavUvuzovOvaz* Grid, Integer FromCol, Integer FromRow, Integer ToCol, Integer ToRow);
bool CheckCol(TRavUvuzovOvaz* Grid, bool DoFixed, Integer ACol);
bool CheckRow(TRavUvuzovOvaz* Grid, bool DoFixed, Integer ARow);
bool CheckGrid(TRavUvuzovOvaz* Grid, bool DoFixed);

// ---- Fills; each ends by recalculating the footer
void TextFill(TRavUvuzovOvaz* Grid, bool DoFixed, const String& Txt);
// Format(Fmt, [column, row]).
void FormatFill(TRavUvuzovOvaz* Grid, bool DoFixed, const String& Fmt);
// Integers from 0 to Rnd - 1 (Rnd below 1 raises EVurAzurError).
void RandomFill(TRavUvuzovOvaz* Grid, bool DoFixed, Integer Rnd);
// "column:row".
void LinearFill(TRavUvuzovOvaz* Grid, bool DoFixed);

// ---- Dates and times of cells. Reading text that is no date raises EVurAzurError naming the
// cell; a date not above 0 is written as an empty cell (as a date with ShowNullDates).
TDateTime Dates(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow);
void SetDates(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow, TDateTime Value);
TDateTime Times(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow);
void SetTimes(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow, TDateTime Value);

// ---- The recorded column order (SetColumnOrder and ColumnPosition are the grid's own)
// Shows hidden columns and moves the columns back to the recorded order (records one if none).
void ResetColumnOrder(TRavUvuzovOvaz* Grid);
// The column that stood at APos when the order was recorded.
Integer ColumnAtPosition(TRavUvuzovOvaz* Grid, Integer APos);
// The first real column whose header text is AValue; -1 when none.
Integer ColumnByHeader(TRavUvuzovOvaz* Grid, const String& AValue);

// ---- Merging runs of equal cells
void MergeColumnCells(TRavUvuzovOvaz* Grid, Integer ColIndex, bool MainMerge);
void MergeRowCells(TRavUvuzovOvaz* Grid, Integer RowIndex, bool MainMerge);
void SplitColumnCells(TRavUvuzovOvaz* Grid, Integer ColIndex);
void SplitRowCells(TRavUvuzovOvaz* Grid, Integer RowIndex);
void SplitAllCells(TRavUvuzovOvaz* Grid);

// ---- Finding, repainting, the used range
// The first cell (row by row) whose text is SubStr.
bool IsCell(TRavUvuzovOvaz* Grid, const String& SubStr, Integer& ACol, Integer& ARow);
// The cell's display text is in the wide form (starts with "|\").
bool IsWideCell(TRavUvuzovOvaz* Grid, Integer ACol, Integer ARow);
void RepaintRow(TRavUvuzovOvaz* Grid, Integer ARow);
void RepaintCol(TRavUvuzovOvaz* Grid, Integer ACol);
void RepaintRect(TRavUvuzovOvaz* Grid, TRect R);
// The smallest rectangle holding every cell with text; (0, 0, 0, 0) when none.
TRect UsedCells(TRavUvuzovOvaz* Grid);
// The cell under a screen point (display column and row; -1, -1 and False outside the cells).
bool ScreenToCell(TRavUvuzovOvaz* Grid, TPoint P, Integer& ACol, Integer& ARow);

// ---- The range the file writers save: every column (row) with SaveFixedCells or SaveFixedCols
// (SaveFixedRows), else the normal ones (the fixed right columns and footer rows left out)
Integer SaveStartCol(TRavUvuzovOvaz* Grid);
Integer SaveEndCol(TRavUvuzovOvaz* Grid);
Integer SaveColCount(TRavUvuzovOvaz* Grid);
Integer SaveStartRow(TRavUvuzovOvaz* Grid);
Integer SaveEndRow(TRavUvuzovOvaz* Grid);
Integer SaveRowCount(TRavUvuzovOvaz* Grid);
