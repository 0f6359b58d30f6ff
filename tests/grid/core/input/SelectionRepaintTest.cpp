// What a shown grid paints again when its selection changes: the area each paint was clipped to
// is recorded, so a repaint the grid leaves out shows as a missing or too small area.
#include <algorithm>

#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

class TClipRecordingGrid : public TRavUvuzovOvaz {
 public:
  explicit TClipRecordingGrid(TComponent* AOwner) : TRavUvuzovOvaz(AOwner) {}
  void Paint() override {
    const TRect clip = Canvas()->ClipRect();
    Painted = Painted.IsEmpty() ? clip : TRect(std::min(Painted.Left, clip.Left), std::min(Painted.Top, clip.Top),
                                               std::max(Painted.Right, clip.Right), std::max(Painted.Bottom, clip.Bottom));
    TRavUvuzovOvaz::Paint();
  }
  TRect Painted;  // the union of the areas painted since the last Take
  // Handles the pending paints and gives what they covered.
  TRect Take() {
    Pump();
    const TRect r = Painted;
    Painted = TRect();
    return r;
  }
};

struct TRecordedGrid {
  TForm* Form = new TForm(nullptr);
  TClipRecordingGrid* Grid = new TClipRecordingGrid(Form);
  TRecordedGrid() {
    Form->SetBounds(60, 60, 640, 400);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 600, 340);
    Grid->SetColCount(6);
    Grid->SetRowCount(30);
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
    Grid->Take();
  }
  ~TRecordedGrid() { TObject::Free(Form); }
};

// Whether Outer holds Inner.
bool Covers(const TRect& Outer, const TRect& Inner) {
  return Outer.Left <= Inner.Left && Outer.Top <= Inner.Top && Outer.Right >= Inner.Right &&
         Outer.Bottom >= Inner.Bottom;
}

// The area of the cells from (C1, R1) to (C2, R2).
TRect CellsArea(TRavUvuzovOvaz* G, Integer C1, Integer R1, Integer C2, Integer R2) {
  const TRect a = G->CellRect(C1, R1), b = G->CellRect(C2, R2);
  return TRect(std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom));
}

}  // namespace

// A selection drawn as a rectangle is painted again, whole, while the pointer drags it: on the
// move after the one that changed it as well, and not again once painted.
TEST(SelectionRepaint, DraggingARectangleSelectionRepaintsItsRectangle) {
  TRecordedGrid s;
  TClipRecordingGrid* g = s.Grid;
  g->SetOptions(With(g->Options(), {goRangeSelect}));
  g->SetSelectionRectangle(true);
  LeftDown(g, CellCentre(g, 1, 2));
  MouseTo(g, CellCentre(g, 3, 5), MK_LBUTTON);
  ASSERT_EQ(g->Selection().Right, 3);
  ASSERT_EQ(g->Selection().Bottom, 5);
  g->Take();
  // Within the same cell: the selection stays, its rectangle is painted again once.
  MouseTo(g, CellPoint(g, 3, 5, 3, 3), MK_LBUTTON);
  const TRect painted = g->Take();
  EXPECT_TRUE(Covers(painted, CellsArea(g, 1, 2, 3, 5)));
  MouseTo(g, CellPoint(g, 3, 5, 5, 5), MK_LBUTTON);
  EXPECT_TRUE(g->Take().IsEmpty());
  LeftUp(g, CellPoint(g, 3, 5, 5, 5));
}

// Dragging along the row headers over a rectangle selection paints the rows' cells in view.
TEST(SelectionRepaint, DraggingAlongTheRowHeadersRepaintsTheRowsInView) {
  TRecordedGrid s;
  TClipRecordingGrid* g = s.Grid;
  g->SetSelectionRectangle(true);
  g->MouseActions()->SetRowSelect(true);
  MouseTo(g, CellCentre(g, 0, 2));
  LeftDown(g, CellCentre(g, 0, 2));
  g->Take();
  MouseTo(g, CellCentre(g, 0, 6), MK_LBUTTON);
  ASSERT_EQ(g->Selection().Top, 2);
  ASSERT_EQ(g->Selection().Bottom, 6);
  const Integer lastCol = g->LeftCol() + g->VisibleColCount() - 1;
  EXPECT_TRUE(Covers(g->Take(), CellsArea(g, g->LeftCol(), 2, lastCol, 6)));
  LeftUp(g, CellCentre(g, 0, 6));
}

// With rows picked one by one and rows hidden, the Row setter paints the whole grid again: the
// picked rows' marks are kept by row, and which row shows where changed.
TEST(SelectionRepaint, TheRowSetterWithHiddenRowsRepaintsTheWholeGrid) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "rows hidden" : "nothing hidden");
    TRecordedGrid s;
    TClipRecordingGrid* g = s.Grid;
    g->MouseActions()->SetDisjunctRowSelect(true);
    if (hidden) g->HideRows(2, 3);
    g->SetRow(4);
    g->Take();
    g->SetRow(6);
    const TRect painted = g->Take();
    const TRect client(0, 0, g->ClientWidth(), g->ClientHeight());
    EXPECT_EQ(Covers(painted, client), hidden);
    EXPECT_TRUE(Covers(painted, CellsArea(g, 1, 4, 1, 6)));
  }
}

// Borders the application draws around the cursor's row are taken away from the whole row the
// cursor leaves, not from its old cell alone; without such borders the row is left as it is.
TEST(SelectionRepaint, BordersDrawnByTheApplicationLeaveTheOldRowWhole) {
  TRecordedGrid s;
  TClipRecordingGrid* g = s.Grid;
  g->SetCol(2);
  g->SetRow(3);
  g->Take();
  g->SetRow(4);
  EXPECT_FALSE(Covers(g->Take(), CellsArea(g, 1, 3, 4, 3)));
  g->OnGetCellBorder = [g](TObject*, Integer ARow, Integer, TPen* APen, TCellBorders& Borders) {
    if (ARow != g->Row()) return;
    APen->SetColor(clRed);
    Borders = TCellBorders{cbTop, cbBottom};
  };
  g->SetRow(5);
  const TRect painted = g->Take();
  EXPECT_TRUE(Covers(painted, CellsArea(g, 1, 4, 4, 4)));
  EXPECT_TRUE(Covers(painted, CellsArea(g, 1, 5, 4, 5)));
}
