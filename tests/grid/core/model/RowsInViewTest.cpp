// The current row and the rows in view as the user sees them: the row events of the Row setter
// when the grid itself moves the cursor off a row, and the view after rows are removed.
#include <functional>
#include <vector>

#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

TEST(GridCurrentRow, DisablingTheCurrentRowMovesItAsTheRowSetterDoes) {
  TGrid t(4, 8);
  TRavUvuzovOvaz* g = t.G;
  std::vector<std::pair<Integer, Integer>> log;
  g->OnRowUpdate = [&](TObject*, Integer o, Integer n) { log.push_back({o, n}); };
  g->SetRowEx(5);
  log.clear();
  g->SetRowEnabled(5, false);
  EXPECT_EQ(g->Row(), 1);
  EXPECT_EQ(log, (std::vector<std::pair<Integer, Integer>>{{5, 1}}));
  // The row reported last is the one the cursor is on: the next move is reported from there.
  g->SetRowEx(4);
  EXPECT_EQ(log, (std::vector<std::pair<Integer, Integer>>{{5, 1}, {1, 4}}));
  // Another row disabled leaves the cursor where it is, and says nothing.
  log.clear();
  g->SetRowEnabled(3, false);
  EXPECT_EQ(g->Row(), 4);
  EXPECT_TRUE(log.empty());
}

// Rows removed at the end of a grid scrolled to its end: the rows left fill the view again, the
// last one at its bottom, instead of one row above empty space.
TEST(GridRowsInView, RemovedRowsAtTheEndLeaveNoEmptyViewBelow) {
  TShownGrid s(4, 200);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetBounds(0, 0, 400, 300);
  const Integer full = g->VisibleRowCount();
  ASSERT_GT(full, 3);
  struct Case {
    const char* Name;
    std::function<void()> Remove;
    Integer RowsLeft;
  };
  const std::vector<Case> cases = {
      {"RemoveRows", [&] { g->RemoveRows(150, 50); }, 150},
      {"RemoveSelectedRows", [&] { g->SelectRows(100, 50); g->RemoveSelectedRows(); }, 100},
      {"LastRowOnly", [&] { g->RemoveRows(g->RowCount() - 1, 1); }, 99},
  };
  for (const Case& c : cases) {
    g->ScrollInView(1, g->RowCount() - 1);
    c.Remove();
    ASSERT_EQ(g->RowCount(), c.RowsLeft) << c.Name;
    EXPECT_EQ(g->TopRow(), g->MaxTopLeft().Y) << c.Name;
    EXPECT_EQ(g->TopRow() + g->VisibleRowCount(), g->RowCount()) << c.Name;
    EXPECT_EQ(g->VisibleRowCount(), full) << c.Name;
  }
  // Rows removed above a view that still ends inside the grid leave the view where it was.
  g->SetTopRow(10);
  g->RemoveRows(2, 3);
  EXPECT_EQ(g->TopRow(), 10);
}
