// The areas the grid asks its window to repaint, read back from the window: a move that
// switches the editing right, the update bracket, and the floating footer's strip.
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// What the window still has to repaint, in client pixels (empty when nothing).
TRect PendingRepaintOf(TWinControl* C) {
  TRect r;
  return GetUpdateRect(C->Handle(), &r, false) ? r : TRect();
}

// Paints what is pending, so that the next step's areas stand alone.
void PaintPending(TWinControl* C) {
  Pump();
  UpdateWindow(C->Handle());
  ASSERT_EQ(PendingRepaintOf(C), TRect());
}

}  // namespace

TEST(GridRepaintAreas, AMoveThatSwitchesEditingRepaintsNoMoreThanAPlainMove) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TShownGrid s(6, 8, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetOptions(With(g->Options(), {goEditing}));
    // Arrow presses from column From to To on row 3; column Refused may not be edited.
    auto move = [&](Integer From, Integer To, Integer Refused) {
      g->OnCanEditCell = [Refused](TObject*, Integer, Integer ACol, bool& CanEdit) {
        if (ACol == Refused) CanEdit = false;
      };
      g->SetRow(3);
      g->SetCol(From);
      PaintPending(g);
      const bool forward = To > From;
      // The key as a message, so that nothing is painted before the areas are read.
      SendMessage(g->Handle(), WM_KEYDOWN, forward != rtl ? VK_RIGHT : VK_LEFT, 0);
      EXPECT_EQ(g->Col(), To);
      EXPECT_EQ(g->Options().Contains(goEditing), To != Refused);
      return PendingRepaintOf(g);
    };
    const TRect client = g->ClientRect();
    // Onto a refused cell (goEditing goes off), and back off it (on again).
    const TRect plainOn = move(2, 3, -1), switchedOff = move(2, 3, 3);
    EXPECT_EQ(switchedOff, plainOn);
    const TRect plainBack = move(3, 2, -1), switchedOn = move(3, 2, 3);
    EXPECT_EQ(switchedOn, plainBack);
    // Left to right a move repaints what it touches, not the whole grid.
    if (!rtl) EXPECT_NE(switchedOff, client);
  }
}

TEST(GridRepaintAreas, TheUpdateBracketRepaintsTheGridAfterAMoveThatSwitchedEditing) {
  TShownGrid s(6, 8);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goEditing}));
  g->OnCanEditCell = [](TObject*, Integer, Integer ACol, bool& CanEdit) {
    if (ACol == 3) CanEdit = false;
  };
  g->SetRow(3);
  g->SetCol(2);
  PaintPending(g);
  g->BeginUpdate();
  g->SetCells(5, 6, u"پنج");
  g->SetCol(3);
  EXPECT_FALSE(g->Options().Contains(goEditing));
  g->EndUpdate();
  // The texts changed inside the bracket show: the whole grid is repainted.
  EXPECT_EQ(PendingRepaintOf(g), g->ClientRect());
}

TEST(GridRepaintAreas, TheFloatingFooterIsRepaintedWithTheGrid) {
  TShownGrid s(5, 8);
  TRavUvuzovOvaz* g = s.Grid;
  g->FloatingFooter()->SetVisible(true);
  Pump();
  TCustomPanel* footer = g->FooterPanel();
  ASSERT_TRUE(footer->HandleAllocated());
  ASSERT_GT(footer->Height(), 0);
  PaintPending(g);
  PaintPending(footer);
  g->Invalidate();
  EXPECT_EQ(PendingRepaintOf(footer), footer->ClientRect());
  PaintPending(footer);
  // Hidden, it is left alone.
  g->FloatingFooter()->SetVisible(false);
  Pump();
  PaintPending(footer);
  g->Invalidate();
  EXPECT_EQ(PendingRepaintOf(footer), TRect());
}

