/*
 * Drives a grid the way a user would, by two routes. Keys go through SendInput to whichever window
 * has the focus, so the form must be shown and the grid focused first; mouse messages go straight
 * to the grid's window and need no real pointer. The message queue is pumped after each key or
 * click, so tests see its effects.
 */
#include "tests/grid/core/InputTestSupport.h"

namespace GridTest {

void OpenEditorWithF2(TForm* Form, TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  ShowAndActivate(Form);
  G->SetFocus();
  Pump();
  G->GotoCell(ACol, ARow);
  PressKey(VK_F2);
  Pump(2);
}

void PressKeys(Word Vk, TShiftState Shift) {
  std::vector<INPUT> in;
  auto key = [&](Word k, bool up) {
    INPUT i{};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = k;
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    in.push_back(i);
  };
  const Word mods[] = {VK_SHIFT, VK_CONTROL, VK_MENU};
  const TShiftStateItem flags[] = {ssShift, ssCtrl, ssAlt};
  // Modifiers go down before Vk and come up after it in reverse. With Shift and Ctrl the order is
  // Shift down, Ctrl down, Vk down, Vk up, Ctrl up, Shift up.
  for (Integer i = 0; i < 3; ++i)
    if (Shift.Contains(flags[i])) key(mods[i], false);
  key(Vk, false);
  key(Vk, true);
  for (Integer i = 2; i >= 0; --i)
    if (Shift.Contains(flags[i])) key(mods[i], true);
  SendInput(UINT(in.size()), in.data());
  Pump(2);
}

TPoint CellCentre(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  TRect r = G->CellRect(ACol, ARow);
  return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

TPoint CellPoint(TRavUvuzovOvaz* G, Integer ACol, Integer ARow, Integer FromLeading, Integer FromTop) {
  TRect r = G->CellRect(ACol, ARow);
  // A rectangle's right edge lies outside it, hence the - 1: in a cell from 100 to 164,
  // FromLeading 0 gives x = 163 under right-to-left and x = 100 otherwise.
  const Integer x = G->UseRightToLeftAlignment() ? r.Right - 1 - FromLeading : r.Left + FromLeading;
  return TPoint(x, r.Top + FromTop);
}

void MouseTo(TRavUvuzovOvaz* G, TPoint P, WPARAM Keys) {
  SendMessage(G->Handle(), WM_MOUSEMOVE, Keys, MAKELPARAM(P.X, P.Y));
}

void LeftDown(TRavUvuzovOvaz* G, TPoint P, WPARAM Keys) {
  MouseTo(G, P, Keys);
  SendMessage(G->Handle(), WM_LBUTTONDOWN, Keys | MK_LBUTTON, MAKELPARAM(P.X, P.Y));
}

void LeftUp(TRavUvuzovOvaz* G, TPoint P, WPARAM Keys) {
  SendMessage(G->Handle(), WM_LBUTTONUP, Keys, MAKELPARAM(P.X, P.Y));
}

void LeftClick(TRavUvuzovOvaz* G, TPoint P, WPARAM Keys) {
  LeftDown(G, P, Keys);
  LeftUp(G, P, Keys);
  Pump(1);
}

void RightClick(TRavUvuzovOvaz* G, TPoint P) {
  MouseTo(G, P);
  SendMessage(G->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(P.X, P.Y));
  SendMessage(G->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(P.X, P.Y));
  Pump(1);
}

void LeftDblClick(TRavUvuzovOvaz* G, TPoint P) {
  LeftDown(G, P);
  LeftUp(G, P);
  SendMessage(G->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(P.X, P.Y));
  LeftUp(G, P);
  Pump(1);
}

TShownGrid::TShownGrid(Integer Cols, Integer Rows, bool RightToLeft) {
  Form = new TForm(nullptr);
  Form->SetBounds(60, 60, 700, 420);
  Grid = new TRavUvuzovOvaz(Form);
  Grid->SetParent(Form);
  Grid->SetBounds(0, 0, 660, 360);
  if (RightToLeft) Grid->SetBiDiMode(bdRightToLeft);
  Grid->SetColCount(Cols);
  Grid->SetRowCount(Rows);
  ShowAndActivate(Form);
  Focus();
}

// The form owns the grid, so freeing the form ends both; Grid must not be used afterwards.
TShownGrid::~TShownGrid() { TObject::Free(Form); }

void TShownGrid::Focus() {
  Grid->SetFocus();
  Pump();
}

}  // namespace GridTest
