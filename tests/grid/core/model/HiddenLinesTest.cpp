// Hidden columns and rows as the user meets them: the last shown column behind a hidden one is
// still a normal column, cell controls follow rows hidden and shown again, the current cell's
// real place, and a whole-row height kept when columns are hidden.
#include "platform/ui/standard/StandardControls.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

TEST(HiddenLines, TheLastShownColumnBehindAHiddenOneIsClickedReachedAndEdited) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TShownGrid s(5, 4, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetOptions(With(g->Options(), {goEditing}));
    g->HideColumn(2);
    ASSERT_EQ(g->ColCount(), 4);
    // A click on it.
    LeftClick(g, CellCentre(g, 3, 1));
    EXPECT_EQ(g->Col(), 3);
    // The arrow towards it.
    g->GotoCell(2, 2);
    Pump();
    PressKeys(rtl ? VK_LEFT : VK_RIGHT);
    EXPECT_EQ(g->Col(), 3);
    EXPECT_EQ(g->Row(), 2);
    // Set from code.
    g->GotoCell(1, 1);
    g->SetCol(3);
    EXPECT_EQ(g->Col(), 3);
    // Typed into: the text lands in its real column.
    PressKeys(VK_F2);
    ASSERT_TRUE(g->EditorMode());
    TypeText(u"x");
    PressKeys(VK_RETURN);
    EXPECT_EQ(g->Cells(4, 1), u"x");
    EXPECT_EQ(g->RealCol(), 4);
  }
}

TEST(HiddenLines, CellControlsFollowRowsHiddenAndShownAgain) {
  TShownGrid s(6, 20);
  TRavUvuzovOvaz* g = s.Grid;
  auto* a = new TEdit(s.Form);
  auto* b = new TEdit(s.Form);
  g->SetCellControls(2, 3, a);
  g->SetCellControls(2, 6, b);
  Pump();
  ASSERT_TRUE(a->Visible());
  // Row 3 hidden: its control goes out of sight, the one below comes up with its row.
  g->HideRow(3);
  Pump();
  EXPECT_FALSE(a->Visible());
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(ControlBounds(b), GrownCell(g->CellRect(2, 5)));
  // Shown again: both on their cells.
  g->UnHideRow(3);
  Pump();
  EXPECT_TRUE(a->Visible());
  EXPECT_EQ(ControlBounds(a), GrownCell(g->CellRect(2, 3)));
  EXPECT_EQ(ControlBounds(b), GrownCell(g->CellRect(2, 6)));
  // Hidden as a filter hides rows, and shown again.
  TIntList rows;
  rows.Add(1);
  rows.Add(2);
  g->HideRowList(rows);
  Pump();
  EXPECT_EQ(ControlBounds(a), GrownCell(g->CellRect(2, 1)));
  EXPECT_EQ(ControlBounds(b), GrownCell(g->CellRect(2, 4)));
  g->UnHideRowList();
  Pump();
  EXPECT_EQ(ControlBounds(a), GrownCell(g->CellRect(2, 3)));
  EXPECT_EQ(ControlBounds(b), GrownCell(g->CellRect(2, 6)));
}

TEST(HiddenLines, TheCurrentCellsRealRowAndColumn) {
  Owned<TRavUvuzovOvaz> g(NewGrid(6, 8));
  g->HideRow(2);
  g->HideColumn(1);
  g->GotoCell(2, 3);
  EXPECT_EQ(g->RealRow(), 4);
  EXPECT_EQ(g->RealCol(), 3);
  g->GotoCell(1, 1);
  EXPECT_EQ(g->RealRow(), 1);
  EXPECT_EQ(g->RealCol(), 2);
}

// With whole rows only, hiding columns until they all fit (the horizontal bar goes) lays the
// rows out again for the taller room: the height is the one the grid takes for its bounds as they
// are now, and likewise when the columns come back.
TEST(HiddenLines, WholeRowHeightFollowsHiddenColumns) {
  TShownGrid s(12, 30);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetIntegralHeight(true);
  g->SetBounds(0, 0, 660, 360);
  auto settled = [&] {
    const Integer h = g->Height();
    g->SetBounds(g->Left(), g->Top(), g->Width(), h);
    return g->Height() == h;
  };
  ASSERT_TRUE(settled());
  const Integer withBar = g->Height();
  g->HideColumns(8, 11);
  EXPECT_NE(g->Height(), withBar);
  EXPECT_TRUE(settled());
  g->UnHideColumnsAll();
  EXPECT_TRUE(settled());
}

// Shown columns 2-4 selected while real column 3 is hidden (they are real 2, 4 and 5): clearing
// or removing works on those shown columns; the hidden column keeps its cells.
TEST(HiddenLines, SelectionOverAHiddenColumnLeavesItAlone) {
  using V = std::vector<String>;
  struct TCase {
    const char* Name;
    void (TRavUvuzovOvaz::*Act)();
    V Header;  // row 0 after the column is shown again
    V Row1;
  };
  const std::vector<TCase> cases = {
      {"Clear", &TRavUvuzovOvaz::ClearSelection, V{u"c0", u"c1", u"c2", u"c3", u"c4", u"c5", u"c6"},
       V{u"a0", u"a1", u"", u"a3", u"", u"", u"a6"}},
      {"RemoveSelected", &TRavUvuzovOvaz::RemoveSelectedCols, V{u"c0", u"c1", u"c3", u"c6"},
       V{u"a0", u"a1", u"a3", u"a6"}},
      {"RemoveUnSelected", &TRavUvuzovOvaz::RemoveUnSelectedCols, V{u"c0", u"c2", u"c3", u"c4", u"c5"},
       V{u"a0", u"a2", u"a3", u"a4", u"a5"}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Owned<TRavUvuzovOvaz> g(NewGrid(7, 3));
    for (Integer c = 0; c < 7; ++c) {
      g->SetCells(c, 0, u"c" + IntToStr(c));
      g->SetCells(c, 1, u"a" + IntToStr(c));
    }
    g->HideColumn(3);
    ASSERT_EQ(g->ColCount(), 6);
    g->SetSelection(TGridRect{2, 1, 4, 1});
    (g.get()->*k.Act)();
    g->UnHideColumnsAll();
    V header, row1;
    for (Integer c = 0; c < g->ColCount(); ++c) {
      header.push_back(g->Cells(c, 0));
      row1.push_back(g->Cells(c, 1));
    }
    EXPECT_EQ(header, k.Header);
    EXPECT_EQ(row1, k.Row1);
  }
}
