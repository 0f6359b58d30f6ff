// The thin scroll indicator over the grid's edge.
#include <gtest/gtest.h>

#include "grid/paint/ScrollIndicator.h"
#include "tests/grid/paint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

// The thumb exists only once the rows overflow, and it starts below the header row. A press below
// or above it moves TopRow by one page of visible rows, clamped between FixedRows and RowCount -
// visible. Ten more presses reach the end only with at least 4 visible rows: 1 + 11 * 4 = 45
// passes 40 - 4 = 36.
TEST(ScrollIndicator, AThumbShowsOnlyWhenRowsDoNotFitAndPagesWithinTheRows) {
  TInvoiceGrid ig(false, 3, 400, 200);
  TRavUvuzovOvaz* G = ig.Grid;
  G->FloatingFooter()->SetVisible(false);
  auto* sc = new TScrollControl(G);
  sc->SetParent(G);
  sc->SetBounds(394, 0, 6, 200);
  Integer pos = 0, size = 0;
  EXPECT_FALSE(sc->ThumbGeometry(pos, size));
  G->SetRowCount(40);
  ASSERT_TRUE(sc->ThumbGeometry(pos, size));
  EXPECT_GE(size, 20);
  EXPECT_GE(pos, G->RowHeights(0));
  const Integer visible = G->VisibleRowCount();
  sc->MouseDown(mbLeft, TShiftState(), 2, 199);  // below the thumb: one page down
  EXPECT_EQ(G->TopRow(), 1 + visible);
  for (int i = 0; i < 10; ++i) sc->MouseDown(mbLeft, TShiftState(), 2, 199);
  EXPECT_EQ(G->TopRow(), G->RowCount() - visible);  // never past the last page
  for (int i = 0; i < 10; ++i) sc->MouseDown(mbLeft, TShiftState(), 2, G->RowHeights(0) + 1);
  EXPECT_EQ(G->TopRow(), G->FixedRows());  // never above the first normal row
}

// Only a has a handler, so b's setters are not counted. Assign changes two values yet must notify
// once, not once per value.
TEST(GridProgressAppearance, AssignFiresOnceAndAnEqualValueNotAtAll) {
  TGridProgressAppearance a, b;
  Integer fired = 0;
  a.OnChange = [&](TObject*) { ++fired; };
  a.SetSteps(a.Steps());
  EXPECT_EQ(fired, 0);
  b.SetLevel1Perc(50);
  b.SetStacked(true);
  a.Assign(&b);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(a.Level1Perc(), 50);
  EXPECT_TRUE(a.Stacked());
}

}  // namespace
