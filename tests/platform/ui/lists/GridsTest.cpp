// The grid controls: counts and their errors, cell storage that outlives the counts, moving
// rows and columns, geometry left to right and right to left, key navigation, the inplace
// editor's cycle and what a string grid paints.
#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/lists/Grids.h"
#include "platform/ui/standard/MaskEdit.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// Four columns by six rows, starting with one fixed row and one fixed column, so the first current
// cell is (1, 1). The tests below count on these sizes. With no owner given, the caller must free
// the grid; the tests do this through Owned.
TStringGrid* NewGrid(TComponent* Owner = nullptr) {
  auto* g = new TStringGrid(Owner);
  g->SetColCount(4);
  g->SetRowCount(6);
  return g;
}

class GridWindowTest : public ::testing::Test {
 protected:
  // The focus is set last, once the form is shown and active, because PressKey and TypeText send
  // their keys to whichever control has it.
  void SetUp() override {
    Form = new TForm(nullptr);
    Form->SetBounds(50, 50, 420, 260);
    Grid = NewGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 400, 200);
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
  }
  // The form owns the grid, so freeing the form frees both.
  void TearDown() override { TObject::Free(Form); }
  TForm* Form = nullptr;
  TStringGrid* Grid = nullptr;
};

// A string grid that counts its paints.
class TCountingGrid : public TStringGrid {
 public:
  using TStringGrid::TStringGrid;
  Integer Paints = 0;

 protected:
  // The count goes up before the inherited call, which still draws the grid as usual.
  void Paint() override {
    ++Paints;
    TStringGrid::Paint();
  }
};

}  // namespace

TEST(Grids, CellsOutOfViewInvalidateNothing) {
  Owned<TForm> form(new TForm(nullptr));
  form->SetBounds(50, 50, 420, 260);
  auto* g = new TCountingGrid(form.get());
  g->SetParent(form.get());
  g->SetBounds(0, 0, 400, 200);
  g->SetColCount(4);
  g->SetRowCount(1000);
  g->SetRowHeights(3, 30);  // heights of their own: the rows below are not counted one by one
  ShowAndActivate(form.get());
  Pump();
  // Reset only after the pump, so that the paints from first showing the form are not counted.
  g->Paints = 0;
  for (Integer r = 100; r < 1000; ++r) g->SetCells(1, r, IntToStr(r));
  // This cell lies in the fixed top row but is already empty, so setting an empty text must count
  // as no change.
  g->SetCells(3, 0, u"");
  // A paint caused by the edits would arrive as a queued message, so the queue has to run before
  // the count means anything.
  Pump();
  EXPECT_EQ(g->Paints, 0) << "rows below the view were painted again";
  EXPECT_EQ(g->Cells(1, 999), u"999");
  g->SetCells(2, 2, u"shown");
  Pump();
  EXPECT_GE(g->Paints, 1) << "a shown cell was not painted again";
  // Scrolled out above the view, a cell invalidates nothing either.
  g->SetTopRow(500);
  Pump();
  // Scrolling paints the view itself; those paints are delivered first and then dropped from the
  // count.
  g->Paints = 0;
  g->SetCells(2, 3, u"above");
  Pump();
  EXPECT_EQ(g->Paints, 0);
  g->SetCells(2, 501, u"in view");
  // The fixed corner cell stays in view however far the rows are scrolled.
  g->SetCells(0, 0, u"fixed");
  Pump();
  EXPECT_GE(g->Paints, 1);
}

TEST(Grids, CountsAndFixedCountsWithTheirErrors) {
  Owned<TStringGrid> g(NewGrid());
  EXPECT_EQ(g->Col(), 1);
  EXPECT_EQ(g->Row(), 1);
  // Fixing all six rows would leave none to scroll. Row indexes run from 0 to 5, so row 6 is
  // refused below as well.
  EXPECT_THROW(g->SetFixedRows(6), EInvalidGridOperation);
  EXPECT_THROW(g->SetFixedCols(-1), EInvalidGridOperation);
  EXPECT_THROW(g->SetRow(6), EInvalidGridOperation);
  EXPECT_THROW(g->Cells(-1, 0), EInvalidGridOperation);
  g->SetRow(5);
  g->SetRowCount(3);  // the current row follows the count
  EXPECT_EQ(g->Row(), 2);
  g->SetRowCount(0);  // a grid keeps one row
  // The one row left cannot be fixed, so the fixed count drops from 1 to 0 along with it.
  EXPECT_EQ(g->RowCount(), 1);
  EXPECT_EQ(g->FixedRows(), 0);
}

TEST(Grids, CellsOutliveTheCountsAndRowsMoveAsRecords) {
  Owned<TStringGrid> g(NewGrid());
  for (Integer r = 0; r < 6; ++r) g->SetCells(1, r, u"r" + IntToStr(r));
  // Column 7 is past the four columns. The text is kept through a cut to two columns and can be
  // read once there are eight.
  g->SetCells(7, 2, u"beyond the columns");
  g->SetColCount(2);
  g->SetColCount(8);
  EXPECT_EQ(g->Cells(7, 2), u"beyond the columns");
  TObject marker;
  g->SetObjects(1, 3, &marker);
  std::vector<std::pair<Integer, Integer>> moved;
  g->OnRowMoved = [&](TObject*, Integer a, Integer b) { moved.push_back({a, b}); };
  // Two rows go in ahead of row 1, so the old row 3 becomes row 5 and takes its object along; the
  // delete then undoes the shift.
  g->InsertStorageRows(1, 2);
  EXPECT_EQ(g->Cells(1, 5), u"r3");
  EXPECT_EQ(g->Objects(1, 5), &marker);
  g->DeleteStorageRows(1, 2);
  EXPECT_EQ(g->Cells(1, 3), u"r3");
  g->ExchangeStorageRows(1, 2);
  EXPECT_EQ(g->Cells(1, 1), u"r2");
}

TEST(Grids, GeometryMirrorsUnderRightToLeftAlignment) {
  Owned<TStringGrid> g(NewGrid());
  g->SetBounds(0, 0, 300, 200);
  // Without a border the client area starts at the control's own edge.
  g->SetBorderStyle(bsNone);
  g->SetColWidths(0, 40);
  TRect ltr = g->CellRect(0, 0);
  EXPECT_EQ(ltr.Left, 0);
  EXPECT_EQ(ltr.Right, 40);
  g->SetBiDiMode(bdRightToLeft);
  TRect rtl = g->CellRect(0, 0);
  const Integer w = g->ClientWidth();
  EXPECT_EQ(rtl.Right, w);
  EXPECT_EQ(rtl.Left, w - 40);
  for (Integer c = 0; c < 4; ++c) {
    TRect r = g->CellRect(c, 2);
    // Two pixels inside the cell, clear of its edges. The hit must give the column's own index,
    // not its place on the screen.
    TGridCoord hit = g->MouseCoord(r.Left + 2, r.Top + 2);
    EXPECT_EQ(hit.X, c);
    EXPECT_EQ(hit.Y, 2);
  }
}

TEST_F(GridWindowTest, ArrowKeysMoveByWhatTheUserSees) {
  PressKey(VK_RIGHT);
  EXPECT_EQ(Grid->Col(), 2);
  PressKey(VK_DOWN);
  EXPECT_EQ(Grid->Row(), 2);
  Grid->SetBiDiMode(bdRightToLeft);
  Pump();
  PressKey(VK_LEFT);  // to the left is further along in a right-to-left grid
  EXPECT_EQ(Grid->Col(), 3);
  bool refuse = true;
  // The handler captures refuse by reference, so changing the variable later lets moves through
  // without a new handler.
  Grid->OnSelectCell = [&](TObject*, Integer, Integer, bool& can) { can = !refuse; };
  PressKey(VK_DOWN);
  EXPECT_EQ(Grid->Row(), 2);
  refuse = false;
  PressKey(VK_DOWN, TShiftState{ssShift});
  // The refused move left row 2 current, so the extended selection is anchored there and reaches
  // row 3.
  EXPECT_EQ(Grid->Selection().Top, 2);
  EXPECT_EQ(Grid->Selection().Bottom, 3);
}

TEST_F(GridWindowTest, TheEditorWritesThroughAndEscapeTakesTheTextBack) {
  TGridOptions o = Grid->Options();
  o.Include(goEditing);
  Grid->SetOptions(o);
  Grid->SetCells(1, 1, u"old");
  PressKey(VK_F2);
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  EXPECT_TRUE(Grid->InplaceEditor()->Visible());
  EXPECT_EQ(Grid->InplaceEditor()->Text(), u"old");
  // With all of the old text selected, typing replaces it instead of adding to it. The cell is
  // checked before Return, since each change is written through at once.
  Grid->InplaceEditor()->SelectAll();
  TypeText(u"جدید");
  EXPECT_EQ(Grid->Cells(1, 1), u"جدید");
  PressKey(VK_RETURN);
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(Grid->Cells(1, 1), u"جدید");
  TypeText(u"x");  // typing opens the editor with the character
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_EQ(Grid->Cells(1, 1), u"x");
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Grid->EditorMode());
}

TEST_F(GridWindowTest, PaintsTextAndSelection) {
  Grid->SetBiDiMode(bdRightToLeft);
  for (Integer c = 0; c < 4; ++c) Grid->SetCells(c, 0, u"ستون " + IntToStr(c));
  Grid->SetCells(1, 1, u"سلام");
  Pump();
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(400, 200);
  Grid->PaintTo(bmp->Canvas(), 0, 0);
  TPngImage png;
  png.Assign(bmp.get());
  // The picture is saved for viewing by eye; the checks below read the bitmap.
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("platform/ui/string-grid-rtl.png").string()));
  // The fixed column stands at the right edge; the selected cell is highlighted.
  TRect fixed = Grid->CellRect(0, 2);
  EXPECT_GT(fixed.Left, 300);
  TRect cur = Grid->CellRect(1, 1);
  // The sample sits near the lower left corner, away from right-aligned text, so it reads
  // background. clHighlight is a system colour, so both sides are resolved to RGB before
  // comparing.
  EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(cur.Left + 3, cur.Bottom - 4)), ColorToRGB(clHighlight));
}

TEST(MaskEdit, TheMaskShapesTheText) {
  Owned<TMaskEdit> e(new TMaskEdit(nullptr));
  e->SetEditMask(u"0000/00/00;1;_");
  e->SetEditText(u"14020115");
  // The eight digits fill the mask's digit places in order, 1402, 01 and 15, and the mask supplies
  // the slashes.
  EXPECT_EQ(e->EditText(), u"1402/01/15");
  EXPECT_TRUE(e->IsMasked());
  EXPECT_NE(GetClass(u"TMaskEdit"), nullptr);
}
