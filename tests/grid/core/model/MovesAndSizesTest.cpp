// Rows and columns moved in code and what follows them (a synchronised grid, the recorded column
// order, hidden columns, the columns of a sort, controls in cells), the mapping of display to
// real columns past the first 512, merged blocks that fixed cells begin, the editors over the
// current cell while sizes change, and the selection's text.
#include "drawing/GridText.h"
#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/model/CellRangeOperations.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// Column 1 holds "r<row>", row 0 "c<column>".
void TagRowsAndCols(TRavUvuzovOvaz* G) {
  for (Integer r = 1; r < G->RowCount(); ++r) G->SetCells(1, r, u"r" + IntToStr(r));
  for (Integer c = 0; c < G->ColCount(); ++c) G->SetCells(c, 0, u"c" + IntToStr(c));
}

}  // namespace

TEST(GridSyncedMoves, TheOtherGridRepeatsRowAndColumnMoves) {
  TGrid a(5, 6), b(5, 6);
  TagRowsAndCols(a.G);
  TagRowsAndCols(b.G);
  a->SyncGrid()->SetGrid(b.G);
  b->SyncGrid()->SetGrid(a.G);
  a->SyncGrid()->SetMoveRow(true);
  a->SyncGrid()->SetMoveColumn(true);
  b->SyncGrid()->SetMoveRow(true);
  a->MoveRow(1, 4);
  EXPECT_EQ(Column(b.G, 1), (std::vector<String>{u"c1", u"r2", u"r3", u"r4", u"r1", u"r5"}));
  EXPECT_EQ(Column(a.G, 1), Column(b.G, 1));
  // A move the other grid started comes back once, not again.
  b->MoveRow(5, 1);
  EXPECT_EQ(Column(a.G, 1), Column(b.G, 1));
  EXPECT_EQ(a->Cells(1, 1), u"r5");
  a->MoveColumn(1, 3);
  EXPECT_EQ(b->Cells(3, 0), u"c1");
  // Off (the default) nothing follows.
  a->SyncGrid()->SetMoveRow(false);
  a->MoveRow(1, 3);
  EXPECT_EQ(b->Cells(3, 1), u"r5");
}

TEST(GridColumnOrder, AColumnMovedInCodeIsRecorded) {
  TGrid g(6, 3);
  TagRowsAndCols(g.G);
  g->MoveColumn(1, 4);
  EXPECT_EQ(g->ColumnPosition(1), 4);
  EXPECT_EQ(g->ColumnPosition(2), 1);
  EXPECT_EQ(g->OriginalCells(1, 0), u"c1");
  g->MoveColumn(5, 2);
  EXPECT_EQ(g->ColumnPosition(5), 2);
  ResetColumnOrder(g.G);
  for (Integer c = 0; c < 6; ++c) EXPECT_EQ(g->Cells(c, 0), u"c" + IntToStr(c));
}

// A column moved across a hidden one: the hidden column stays hidden and keeps its width, the
// shown ones stay shown.
TEST(GridColumnMoves, HiddenColumnsKeepTheirPlaceAmongTheCells) {
  TGrid g(6, 3);
  TagRowsAndCols(g.G);
  g->SetColWidths(2, 33);
  g->HideColumn(2);
  ASSERT_EQ(g->ColCount(), 5);
  // Display 1 (real 1) to display 3 (real 4), across real column 2.
  g->MoveColumn(1, 3);
  std::vector<String> shown;
  for (Integer d = 0; d < g->ColCount(); ++d) shown.push_back(g->Cells(g->DisplayToRealCol(d), 0));
  EXPECT_EQ(shown, (std::vector<String>{u"c0", u"c3", u"c4", u"c1", u"c5"}));
  g->UnHideColumnsAll();
  std::vector<String> all;
  for (Integer c = 0; c < g->ColCount(); ++c) all.push_back(g->Cells(c, 0));
  EXPECT_EQ(all, (std::vector<String>{u"c0", u"c2", u"c3", u"c4", u"c1", u"c5"}));
  EXPECT_EQ(g->ColWidths(1), 33);
}

TEST(GridHiddenColumns, ColumnsPastTheFirst512StayReachable) {
  TGrid g(600, 2);
  for (Integer c = 0; c < 600; ++c) g->SetCells(c, 1, IntToStr(c));
  g->HideColumn(1);
  ASSERT_EQ(g->ColCount(), 599);
  EXPECT_EQ(g->DisplayToRealCol(510), 511);
  EXPECT_EQ(g->DisplayToRealCol(511), 512);
  EXPECT_EQ(g->DisplayToRealCol(512), 513);
  // Every shown column has one display index, and back.
  std::vector<bool> seen(600, false);
  for (Integer d = 0; d < g->ColCount(); ++d) {
    const Integer c = g->DisplayToRealCol(d);
    ASSERT_TRUE(c >= 0 && c < 600) << d;
    EXPECT_FALSE(seen[size_t(c)]) << d;
    seen[size_t(c)] = true;
    EXPECT_EQ(g->RealToDisplayCol(c), d);
  }
  EXPECT_FALSE(seen[1]);
  EXPECT_EQ(g->Cells(g->DisplayToRealCol(598), 1), u"599");
}

TEST(GridFixedCells, AMergedBlockIsFixedByItsBaseCell) {
  TGrid g(6, 7);
  g->SetFixedFooters(1);
  g->SetFixedRightCols(1);
  // A header block over a normal row, a row header's block over a normal column, a normal block
  // and one in the footer row.
  g->MergeCells(2, 0, 1, 2);
  g->MergeCells(0, 4, 2, 1);
  g->MergeCells(3, 2, 2, 2);
  g->MergeCells(1, 6, 2, 1);
  struct TCell {
    Integer Col, Row;
    bool Fixed;
  };
  for (const TCell& c : {TCell{2, 0, true}, TCell{2, 1, true}, TCell{3, 2, false}, TCell{4, 3, false},
                         TCell{1, 6, true}, TCell{2, 6, true}, TCell{5, 3, true}, TCell{2, 2, false},
                         TCell{1, 4, true}, TCell{1, 5, false}}) {
    SCOPED_TRACE(testing::Message() << c.Col << "," << c.Row);
    EXPECT_EQ(g->IsFixed(c.Col, c.Row), c.Fixed);
  }
}

// The editor controls over the current cell follow it when widths and heights change.
TEST(GridSizeChanges, OpenEditorControlsFollowTheirCell) {
  for (TEditorType kind : {edSpinEdit, edComboEdit, edEditBtn, edDateEdit}) {
    SCOPED_TRACE(int(kind));
    TShownGrid s(5, 6);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetOptions(With(g->Options(), {goEditing}));
    g->OnGetEditorType = [kind](TObject*, Integer c, Integer, TEditorType& e) {
      if (c == 2) e = kind;
    };
    g->GotoCell(2, 2);
    PressKeys(VK_F2);
    TWinControl* e = g->EditCtrl();
    ASSERT_TRUE(e && e->Visible());
    g->SetColWidths(1, g->ColWidths(1) + 30);
    g->SetColWidths(2, 150);
    g->SetRowHeights(2, 40);
    Pump();
    const TRect r = g->CellRect(2, 2);
    EXPECT_EQ(e->Left(), r.Left);
    EXPECT_EQ(e->Top(), r.Top);
    EXPECT_EQ(e->Width(), r.Width() - 1);
    if (kind != edComboEdit) {
      EXPECT_EQ(e->Height(), r.Height() - 1);
    }
  }
}

TEST(GridSizeChanges, ACheckBoxCellShowsNoTextEditor) {
  TShownGrid s(5, 6);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goEditing}));
  g->GotoCell(2, 2);
  PressKeys(VK_F2);
  ASSERT_TRUE(g->EditorMode());
  g->AddCheckBox(2, 2, false, false);
  g->SetColWidths(2, 120);
  Pump();
  EXPECT_FALSE(g->EditorMode());
  EXPECT_FALSE(g->NormalEdit()->Visible());
}

TEST(GridColumnMoves, TheColumnsOfASortOnSeveralFollow) {
  TGrid g(7, 4);
  TagRowsAndCols(g.G);
  g->SortIndexList()->AddIndex(2, true);
  g->SortIndexList()->AddIndex(5, false);
  g->SortIndexList()->AddIndex(1, true);
  // Column 2 to 5: 5 shifts to 4, 2 goes to 5, 1 stays; directions stay.
  g->MoveColumn(2, 5);
  EXPECT_EQ(g->SortIndexList()->SaveToString(), u"u5;d4;u1");
  g->MoveColumn(5, 2);
  EXPECT_EQ(g->SortIndexList()->SaveToString(), u"u2;d5;u1");
}

TEST(GridMoves, ControlsInCellsGoWithTheirCells) {
  TShownGrid s(5, 7);
  TRavUvuzovOvaz* g = s.Grid;
  auto* edit = new TEdit(s.Form);
  g->SetCellControls(2, 4, edit);
  Pump();
  auto over = [&](Integer c, Integer r) {
    const TRect cell = g->CellRect(c, r);
    return edit->Visible() && edit->Left() == cell.Left - 1 && edit->Top() == cell.Top - 1;
  };
  ASSERT_TRUE(over(2, 4));
  g->MoveRow(4, 1);
  Pump();
  EXPECT_TRUE(over(2, 1));
  g->MoveColumn(2, 4);
  Pump();
  EXPECT_TRUE(over(4, 1));
  EXPECT_EQ(g->CellControls(4, 1), edit);
}

TEST(GridMoves, ControlsInCellsGoWithSwappedRowsAndColumns) {
  TShownGrid s(5, 7);
  TRavUvuzovOvaz* g = s.Grid;
  auto* edit = new TEdit(s.Form);
  g->SetCellControls(2, 4, edit);
  Pump();
  auto over = [&](Integer c, Integer r) {
    const TRect cell = g->CellRect(c, r);
    return edit->Visible() && edit->Left() == cell.Left - 1 && edit->Top() == cell.Top - 1;
  };
  g->SwapRows(4, 2);
  Pump();
  EXPECT_TRUE(over(2, 2));
  g->SwapColumns(2, 3);
  Pump();
  EXPECT_TRUE(over(3, 2));
}

TEST(GridSelectedText, RichTextGoesPlainSeveralLinesQuotedAndWholeRowsWhole) {
  TGrid g(4, 4);
  g->SetCells(1, 1, u"a");
  g->SetCells(2, 1, u"{\\rtf1\\ansi plain words}");
  g->SetCells(3, 1, u"x");
  g->SetCells(1, 2, u"one\r\ntwo");
  g->SetCells(2, 2, u"b");
  g->SelectCells(1, 1, 2, 2);
  EXPECT_EQ(g->SelectedText(), u"a\tplain words\r\none\r\ntwo\tb");
  g->SetMultilinecells(true);
  g->SetExcelClipboardFormat(true);
  String quoted = u"one\r\ntwo";
  QuoteMultiLine(quoted);
  EXPECT_EQ(g->SelectedText(), u"a\tplain words\r\n" + quoted + u"\tb");
  // A row selection that drags entire rows gives every column.
  g->SetExcelClipboardFormat(false);
  g->SetOptions(With(g->Options(), {goRowSelect}));
  g->DragDropSettings()->SetOleEntireRows(true);
  g->SelectRows(1, 1);
  EXPECT_EQ(g->SelectedText(), u"\ta\tplain words\tx");
}
