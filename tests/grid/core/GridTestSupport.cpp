/*
 * Test helpers that photograph a control and double click it through window messages, plus the
 * environment that brings the grid's units up for the run. CellsDoubleClickedIn borrows the grid's
 * OnDblClickCell for one double click and leaves it empty, so a handler set earlier is gone.
 */
#include "tests/grid/core/GridTestSupport.h"

namespace GridTest {

namespace {

// Registered during static initialisation, ahead of any test; googletest owns and deletes the
// environment.
[[maybe_unused]] ::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new TGridUnits(nullptr, nullptr));

}  // namespace

std::unique_ptr<TBitmap> ControlPicture(TWinControl* C) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(C->Width(), C->Height());
  b->Canvas()->Brush()->SetColor(clFuchsia);
  b->Canvas()->FillRect(TRect(0, 0, C->Width(), C->Height()));
  Pump();
  C->PaintTo(b->Canvas(), 0, 0);
  return b;
}

void DoubleClickIn(TWinControl* C, TPoint P) {
  const LPARAM at = MAKELPARAM(P.X, P.Y);
  SendMessage(C->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(C->Handle(), WM_LBUTTONUP, 0, at);
  SendMessage(C->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessage(C->Handle(), WM_LBUTTONUP, 0, at);
  Pump();
}

std::vector<TPoint> CellsDoubleClickedIn(TRavUvuzovOvaz* Grid, TWinControl* Editor) {
  std::vector<TPoint> clicked;
  Grid->OnDblClickCell = [&](TObject* Sender, Integer ARow, Integer ACol) {
    EXPECT_EQ(Sender, Grid);
    clicked.push_back(TPoint(ACol, ARow));
  };
  DoubleClickIn(Editor, TPoint(4, Editor->ClientHeight() / 2));
  Grid->OnDblClickCell = nullptr;
  return clicked;
}

}  // namespace GridTest
