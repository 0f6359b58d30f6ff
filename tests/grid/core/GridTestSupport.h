// Shared by the grid tests: the units brought up once for the executable, a grid made without a
// window, keys as the user types them (to the focused window), tagged rows read back by column,
// grid options with more added, files written byte for byte, and a control's picture.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "grid/core/model/StringGrid.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Forms.h"
#include "tests/grid/support/GridUnits.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

namespace GridTest {

// Input as the user gives it (tests/support/UserInput.h).
using TestInput::Pump;
using TestInput::TypeText;
using TestInput::PressKey;
using TestInput::ShowAndActivate;

inline std::string U8(const String& s) { return UTF8Encode(s); }

// A path as the grid's file functions take it.
inline String P(const std::filesystem::path& p) { return UTF8Decode(p.string()); }

inline void WriteBytes(const std::filesystem::path& p, const std::string& b) {
  std::ofstream(p, std::ios::binary) << b;
}

// The options with these added.
inline TGridOptions With(TGridOptions o, std::initializer_list<TGridOption> add) {
  for (TGridOption x : add) o.Include(x);
  return o;
}

// Column 1 of rows 1.. holds "r1", "r2", ...
inline void Tag(TRavUvuzovOvaz* g) {
  for (Integer r = 1; r < g->RowCount(); ++r) g->SetCells(1, r, u"r" + IntToStr(r));
}

// A column's texts, top to bottom.
inline std::vector<String> Column(TRavUvuzovOvaz* g, Integer c) {
  std::vector<String> v;
  for (Integer r = 0; r < g->RowCount(); ++r) v.push_back(g->GridCells(c, r));
  return v;
}

// A new form (owned by the caller) holding a grid of Cols x Rows that edits, Enter moving on.
inline TRavUvuzovOvaz* EditingGridOnForm(TForm*& Form, Integer Cols = 5, Integer Rows = 6) {
  Form = new TForm(nullptr);
  Form->SetBounds(100, 100, 640, 400);
  auto* grid = new TRavUvuzovOvaz(Form);
  grid->SetParent(Form);
  grid->SetBounds(0, 0, 600, 300);
  grid->SetColCount(Cols);
  grid->SetRowCount(Rows);
  TGridOptions o = grid->Options();
  o.Include(goEditing);
  grid->SetOptions(o);
  grid->Navigation()->SetAdvanceOnEnter(true);
  return grid;
}

// The control as it paints itself, over fuchsia (pending messages handled first).
std::unique_ptr<TBitmap> ControlPicture(TWinControl* C);

// A double click of the left button at P (client coordinates of C), as its window gets it.
void DoubleClickIn(TWinControl* C, TPoint P);
// The cells OnDblClickCell reports (as column, row) for a double click near the left edge of an
// editor open over a grid's cell.
std::vector<TPoint> CellsDoubleClickedIn(TRavUvuzovOvaz* Grid, TWinControl* Editor);

// A control's rectangle in its parent.
inline TRect ControlBounds(TControl* C) {
  return TRect(C->Left(), C->Top(), C->Left() + C->Width(), C->Top() + C->Height());
}
// A cell control covers its cell and the grid lines before it.
inline TRect GrownCell(TRect r) { return TRect(r.Left - 1, r.Top - 1, r.Right, r.Bottom); }

}  // namespace GridTest
