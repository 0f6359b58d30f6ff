// A shown grid on a form for the keyboard and mouse tests, keys typed to the focused window (with
// Alt), and mouse buttons sent as messages to the grid at a cell's points.
#pragma once

#include <vector>

#include "tests/grid/core/GridTestSupport.h"

namespace GridTest {

// Presses Vk with the modifiers held (Shift, Ctrl, Alt), as the user types it.
void PressKeys(Word Vk, TShiftState Shift = TShiftState());

// Points of a cell in client pixels: its centre, or an offset from its leading edge (left, or
// right under right-to-left) and top.
TPoint CellCentre(TRavUvuzovOvaz* G, Integer ACol, Integer ARow);
TPoint CellPoint(TRavUvuzovOvaz* G, Integer ACol, Integer ARow, Integer FromLeading, Integer FromTop);

// Mouse messages to the grid (the pointer moves there first, as a real press does).
void MouseTo(TRavUvuzovOvaz* G, TPoint P, WPARAM Keys = 0);
void LeftDown(TRavUvuzovOvaz* G, TPoint P, WPARAM Keys = 0);
void LeftUp(TRavUvuzovOvaz* G, TPoint P, WPARAM Keys = 0);
void LeftClick(TRavUvuzovOvaz* G, TPoint P, WPARAM Keys = 0);
void RightClick(TRavUvuzovOvaz* G, TPoint P);
void LeftDblClick(TRavUvuzovOvaz* G, TPoint P);

// Shows the form, focuses the grid, goes to the cell and opens its editor with F2, as the user
// does.
void OpenEditorWithF2(TForm* Form, TRavUvuzovOvaz* G, Integer ACol, Integer ARow);

// A form with a grid of Cols x Rows (one fixed row and column), shown and focused.
struct TShownGrid {
  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
  TShownGrid(Integer Cols, Integer Rows, bool RightToLeft = false);
  ~TShownGrid();
  void Focus();
};

}  // namespace GridTest
