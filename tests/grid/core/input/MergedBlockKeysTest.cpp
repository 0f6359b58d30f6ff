// The arrow keys over merged blocks, typed on a shown grid in both reading orders: an arrow
// steps from any cell of a block to the cell beyond it, never onto a covered cell, with range
// selection too; at the grid's edge the cursor stays in the block.
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

struct TMergedKeyCase {
  const char* Name;
  bool RangeSelect;
  TGridCoord Start;
  Word Key;  // as the user sees it in a left-to-right grid (mirrored for right to left)
  TGridCoord Want;
};

// A 6 x 7 grid with a block of 2 x 2 at (2, 2) and a block of 2 x 1 at (4, 5) that reaches the
// last column.
const TMergedKeyCase MergedKeyCases[] = {
    {"RightFromTheBase", false, {2, 2}, VK_RIGHT, {4, 2}},
    {"DownFromTheBase", false, {2, 2}, VK_DOWN, {2, 4}},
    {"RightIntoTheBlock", false, {1, 3}, VK_RIGHT, {2, 2}},
    {"LeftIntoTheBlock", false, {4, 3}, VK_LEFT, {2, 2}},
    {"UpIntoTheBlock", false, {3, 4}, VK_UP, {2, 2}},
    {"LeftFromTheBase", false, {2, 2}, VK_LEFT, {1, 2}},
    {"RightAtTheGridsEdgeStays", false, {4, 5}, VK_RIGHT, {4, 5}},
    {"RangeRightFromTheBase", true, {2, 2}, VK_RIGHT, {4, 2}},
    {"RangeDownFromTheBase", true, {2, 2}, VK_DOWN, {2, 4}},
    {"RangeUpIntoTheBlock", true, {3, 4}, VK_UP, {2, 2}},
    {"RangeLeftIntoTheBlock", true, {4, 3}, VK_LEFT, {2, 2}},
};

}  // namespace

TEST(MergedBlockKeys, ArrowsStepOverMergedBlocks) {
  for (const bool rtl : {false, true}) {
    TShownGrid s(6, 7, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->MergeCells(2, 2, 2, 2);
    g->MergeCells(4, 5, 2, 1);
    for (const TMergedKeyCase& c : MergedKeyCases) {
      SCOPED_TRACE(std::string(c.Name) + (rtl ? " right to left" : " left to right"));
      TGridOptions o = g->Options();
      if (c.RangeSelect)
        o.Include(goRangeSelect);
      else
        o.Exclude(goRangeSelect);
      g->SetOptions(o);
      g->GotoCell(c.Start.X, c.Start.Y);
      s.Focus();
      Word key = c.Key;
      if (rtl && key == VK_LEFT) key = VK_RIGHT;
      else if (rtl && key == VK_RIGHT) key = VK_LEFT;
      PressKeys(key);
      EXPECT_EQ(g->Col(), c.Want.X);
      EXPECT_EQ(g->Row(), c.Want.Y);
    }
  }
}
