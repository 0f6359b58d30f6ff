// The grid's data model without a window: counts and the floating footer, hidden rows and
// columns, selection, undo and redo, row and column operations with their side lists, and
// calculations.
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

TEST(GridDimensions, FloatingFooterStaysLastWithItsProperties) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 5));
  g->FloatingFooter()->SetVisible(true);
  g->SetCells(1, 4, u"total");
  g->SetColumnCalc(2, acSUM);
  g->SetCells(2, 1, u"2");
  g->SetCells(2, 2, u"3");
  g->SetRowCount(6);
  EXPECT_EQ(g->GridCells(1, 5), u"total");
  EXPECT_EQ(g->GridCells(1, 4), u"");
  EXPECT_EQ(g->ColumnCalc(2), acSUM);
  EXPECT_FALSE(g->HasCellProperties(2, 4));
  EXPECT_EQ(g->GridCells(2, 5), u"5.00");
  g->SetRowCount(3);  // shrinking keeps the footer last too
  EXPECT_EQ(g->GridCells(1, 2), u"total");
  EXPECT_EQ(g->ColumnCalc(2), acSUM);
  EXPECT_EQ(g->GridCells(2, 2), u"2.00");
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(GridDimensions, FixedRowsAlwaysKeepsOneNormalRow) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  g->SetFixedRowAlways(true);
  g->SetFixedRows(3);
  EXPECT_EQ(g->FixedRows(), 2);
  g->SetRowCount(1);
  EXPECT_EQ(g->FixedRows(), 1);
  g->SetRowCount(5);
  EXPECT_EQ(g->FixedRows(), 3);
  Owned<TRavUvuzovOvaz> h(NewGrid(3, 3));
  EXPECT_THROW(h->SetFixedRows(3), EInvalidGridOperation);
}

// With FixedRowAlways and only the fixed row left (it counts as fixed though the platform holds
// no fixed row), the selection hidden meanwhile comes back when rows are added: the cursor
// stands on the first new row and typing goes into it.
TEST(GridDimensions, RowsAddedToAGridWithOnlyItsFixedRowBringTheSelectionBack) {
  struct TCase {
    Integer FixedRows, NewCount;
  };
  for (const TCase& c : {TCase{1, 4}, TCase{1, 2}, TCase{1, 12}}) {
    SCOPED_TRACE("fixed rows " + std::to_string(c.FixedRows) + ", new count " + std::to_string(c.NewCount));
    TForm* form = nullptr;
    TRavUvuzovOvaz* g = EditingGridOnForm(form, 4, 5);
    g->SetFixedRowAlways(true);
    g->SetFixedRows(c.FixedRows);
    ShowAndActivate(form);
    g->SetFocus();
    g->SetRowCount(c.FixedRows);
    ASSERT_EQ(g->FixedRows(), 1);
    g->HideSelection();
    g->SetRowCount(c.NewCount);
    EXPECT_EQ(g->FixedRows(), c.FixedRows);
    EXPECT_EQ(g->Row(), c.FixedRows);
    EXPECT_EQ(g->Col(), 1);
    TypeText(u"a");
    PressKey(VK_RETURN);
    EXPECT_EQ(U8(g->Cells(1, c.FixedRows)), "a");
    TObject::Free(form);
  }
}

TEST(HiddenRows, MappingsBothWays) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 6));
  Tag(g.get());
  g->HideRows(2, 3);
  EXPECT_EQ(g->RowCount(), 4);
  EXPECT_EQ(g->TotalRowCount(), 6);
  struct Case {
    Integer Display, Real;
  } d2r[] = {{0, 0}, {1, 1}, {2, 4}, {3, 5}, {-1, -1}};
  for (const Case& c : d2r) EXPECT_EQ(g->DisplayToRealRow(c.Display), c.Real) << c.Display;
  EXPECT_EQ(g->DisplRowIndex(4), 2);
  EXPECT_EQ(g->DisplRowIndex(3), 2);
  EXPECT_TRUE(g->IsHiddenRow(3));
  EXPECT_EQ(g->AllCells(1, 3), u"r3");
  EXPECT_EQ(g->Cells(1, 2), u"r4");
  // Hiding a range that is partly hidden hides the rest with its own contents.
  g->HideRows(1, 4);
  EXPECT_EQ(g->RowCount(), 2);
  g->UnHideRowsAll();
  EXPECT_EQ(Column(g.get(), 1), (std::vector<String>{u"", u"r1", u"r2", u"r3", u"r4", u"r5"}));
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(HiddenRows, RowsComeBackInTheirPlacesWithHeights) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 8));
  Tag(g.get());
  g->SetRowHeights(3, 40);
  g->HideRow(3);
  g->HideRow(5);
  g->UnHideRow(5);
  EXPECT_EQ(g->Cells(1, 4), u"r5");
  g->UnHideRows(3, 3);
  EXPECT_EQ(g->RowHeights(3), 40);
  EXPECT_EQ(Column(g.get(), 1), (std::vector<String>{u"", u"r1", u"r2", u"r3", u"r4", u"r5", u"r6", u"r7"}));
  // A filter level hides a list of rows and shows them again.
  TIntList list;
  for (Integer r : {2, 4, 6}) list.Add(r);
  g->HideRowList(list);
  EXPECT_EQ(Column(g.get(), 1), (std::vector<String>{u"", u"r1", u"r3", u"r5", u"r7"}));
  g->UnHideRowList();
  EXPECT_EQ(Column(g.get(), 1), (std::vector<String>{u"", u"r1", u"r2", u"r3", u"r4", u"r5", u"r6", u"r7"}));
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(HiddenRows, RowOperationsKeepHiddenRowsInPlace) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 8));
  Tag(g.get());
  g->HideRow(6);
  g->InsertRows(2, 2);
  g->RemoveRows(5, 1);  // r3 goes
  g->UnHideRowsAll();
  EXPECT_EQ(Column(g.get(), 1), (std::vector<String>{u"", u"r1", u"", u"", u"r2", u"r4", u"r5", u"r6", u"r7"}));
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(HiddenColumns, MappingsAndWidths) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 3));
  g->SetColWidths(1, 33);
  g->HideColumn(1);
  EXPECT_EQ(g->ColCount(), 4);
  EXPECT_EQ(g->DisplayToRealCol(1), 2);
  EXPECT_EQ(g->RealToDisplayCol(2), 1);
  EXPECT_TRUE(g->IsHiddenColumn(1));
  EXPECT_FALSE(g->IsHiddenColumn(600));
  EXPECT_EQ(g->AllColWidths(1), 33);
  g->SetCells(1, 1, u"kept");
  g->UnHideColumn(1);
  EXPECT_EQ(g->ColWidths(1), 33);
  EXPECT_EQ(g->Cells(1, 1), u"kept");
  g->HideColumns(0, 4);
  EXPECT_EQ(g->ColCount(), 1);
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(Selection, RectangleAndDisjunctRows) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 8));
  g->SelectRows(5, 10);
  EXPECT_EQ(g->Selection().Top, 5);
  EXPECT_EQ(g->Selection().Bottom, 7);
  EXPECT_EQ(g->Selection().Left, 1);
  EXPECT_FALSE(g->IsSelected(0, 6));
  EXPECT_TRUE(g->IsSelected(2, 6));
  g->SelectCells(1, 1, 2, 2);
  EXPECT_EQ(g->SelectedCellsCount(), 4);
  EXPECT_EQ(g->SelectedCell(1).X, 1);
  EXPECT_EQ(g->SelectedCell(1).Y, 2);
  g->MouseActions()->SetDisjunctRowSelect(true);
  g->SetRowSelect(4, true);
  g->SetRowSelect(2, true);
  EXPECT_EQ(g->SelectedRow(0), 4);
  EXPECT_EQ(g->SelectedRow(1), 2);
  EXPECT_EQ(g->SelectedRow(2), -1);
  EXPECT_EQ(g->RowSelectCount(), 2);
  // The flags follow their rows.
  g->InsertRows(1, 1);
  EXPECT_TRUE(g->RowSelect(5));
  EXPECT_FALSE(g->RowSelect(4));
  g->RemoveRows(2, 1);
  EXPECT_TRUE(g->RowSelect(4));
  EXPECT_EQ(g->SelectedRow(1), 2);
  EXPECT_EQ(g->CheckIntegrity(), u"");
  g->HideSelection();
  g->UnHideSelection();
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(Selection, RowUpdateFiresOnlyWhenTheRowChanges) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 8));
  std::vector<std::pair<Integer, Integer>> log;
  g->OnRowUpdate = [&](TObject*, Integer o, Integer n) { log.push_back({o, n}); };
  g->SetRow(3);
  g->SetRow(3);
  g->SetRow(5);
  EXPECT_EQ(log, (std::vector<std::pair<Integer, Integer>>{{1, 3}, {3, 5}}));
  g->SetRowEnabled(5, false);
  EXPECT_EQ(g->Row(), 1);
  EXPECT_FALSE(g->RowEnabled(5));
}

TEST(UndoRedo, SequencesAndANewEditDropsTheRedoTail) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
  auto* u = new TVurAzurUndoRedo(nullptr);
  g->SetUndoRedo(u);
  auto edit = [&](Integer c, Integer r, const String& v) {
    u->RegisterChange(c, r, g->Cells(c, r), v);
    g->SetCells(c, r, v);
  };
  edit(1, 1, u"A");
  edit(2, 2, u"B");
  u->Undo();
  u->Undo();
  EXPECT_EQ(g->Cells(1, 1), u"");
  EXPECT_EQ(g->Cells(2, 2), u"");
  EXPECT_FALSE(u->CanUndo());
  u->Redo();
  EXPECT_EQ(g->Cells(1, 1), u"A");
  EXPECT_EQ(g->Row(), 1);
  edit(3, 3, u"C");  // B's redo is gone
  EXPECT_FALSE(u->CanRedo());
  EXPECT_EQ(u->Count(), 2);
  u->Undo();
  u->Undo();
  EXPECT_EQ(g->Cells(3, 3), u"");
  EXPECT_EQ(g->Cells(1, 1), u"");
  EXPECT_EQ(g->Cells(2, 2), u"");
  u->Undo();  // past the beginning: nothing
  EXPECT_EQ(u->Level(), 0);
  // A sequence is one step.
  u->StartSequence();
  edit(1, 2, u"x");
  edit(1, 3, u"y");
  u->StopSequence();
  u->Undo();
  EXPECT_EQ(g->Cells(1, 2), u"");
  EXPECT_EQ(g->Cells(1, 3), u"");
  u->Redo();
  EXPECT_EQ(g->Cells(1, 3), u"y");
  u->SetMaxLevel(3);
  edit(1, 1, u"1");
  EXPECT_EQ(u->Count(), 3);
  u->Reset();
  u->Undo();
  u->Redo();
  EXPECT_EQ(g->Cells(1, 1), u"1");
  // The grid going away leaves the history without a grid.
  g.Ptr->SetUndoRedo(nullptr);
  TObject::Free(u);
}

TEST(RowOperations, AddRowGoesAboveTheFloatingFooter) {
  for (bool footer : {true, false}) {
    Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
    g->FloatingFooter()->SetVisible(footer);
    g->SetCells(1, 2, u"last");
    g->AddRow();
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->GridCells(1, footer ? 3 : 2), u"last");
    EXPECT_EQ(g->GridCells(1, footer ? 2 : 3), u"");
  }
}

TEST(RowOperations, RemoveSelectedRowsBracketsItself) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 8));
  Tag(g.get());
  g->SelectRows(3, 3);
  std::vector<TRect> changes;
  g->OnCellsChanged = [&](TObject*, TRect r) { changes.push_back(r); };
  g->RemoveSelectedRows();
  EXPECT_EQ(g->UpdateCount(), 0);
  EXPECT_EQ(Column(g.get(), 1), (std::vector<String>{u"", u"r1", u"r2", u"r6", u"r7"}));
  EXPECT_FALSE(changes.empty());
  // Nothing happens for counts that are not positive or rows beyond the grid.
  g->RemoveRows(g->RowCount() + 1, 1);
  g->RemoveRows(1, 0);
  g->RemoveRows(1, -3);
  EXPECT_EQ(g->RowCount(), 5);
  // Removing every normal row hides the selection.
  g->RemoveRows(1, 10);
  EXPECT_EQ(g->RowCount(), 1);
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(RowOperations, MergedBlocksFollowInsertedAndRemovedRowsAndColumns) {
  Owned<TRavUvuzovOvaz> g(NewGrid(6, 8));
  g->SetCells(1, 2, u"block");
  g->MergeCells(1, 2, 2, 3);  // rows 2..4
  g->InsertRows(1, 2);        // above: the block moves down whole
  EXPECT_EQ(g->BaseCell(2, 6).Y, 4);
  EXPECT_EQ(g->Cells(2, 6), u"block");
  g->InsertRows(5, 1);  // inside: the block grows
  EXPECT_EQ(g->CellSpan(1, 4).Y, 3);
  g->RemoveRows(4, 1);  // its base row goes: the rest stays one block
  EXPECT_EQ(g->CellSpan(1, 4).Y, 2);
  EXPECT_EQ(g->CheckIntegrity(), u"");
  g->RemoveCols(2, 1);
  EXPECT_FALSE(g->IsXMergedCell(1, 4));
  EXPECT_TRUE(g->IsYMergedCell(1, 4));
  g->InsertCols(1, 1);
  EXPECT_EQ(g->BaseCell(2, 5).X, 2);
  EXPECT_EQ(g->CheckIntegrity(), u"");
  g->RemoveCols(1, 100);  // clamped to the columns there are
  EXPECT_EQ(g->ColCount(), 1);
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(RowOperations, SwapMoveClearTrimAndDuplicates) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 6));
  Tag(g.get());
  g->SetColors(2, 1, clRed);
  g->SwapRows(1, 2);
  EXPECT_EQ(g->Cells(1, 1), u"r2");
  EXPECT_EQ(g->Colors(2, 2), clRed);
  g->MoveRow(1, 4);
  EXPECT_EQ(Column(g.get(), 1), (std::vector<String>{u"", u"r1", u"r3", u"r4", u"r2", u"r5"}));
  g->SetCells(2, 3, u"  padded\t");
  g->TrimAll();
  EXPECT_EQ(g->Cells(2, 3), u"padded");
  Integer changed = 0;
  g->OnCellsChanged = [&](TObject*, TRect) { ++changed; };
  g->ClearRect(0, 0, g->ColCount() - 1, g->RowCount() - 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(g->Colors(2, 1), clNone);
  // Texts differing in case are duplicates only when case is ignored.
  for (Integer r = 1; r < 6; ++r) g->SetCells(1, r, r % 2 ? u"Abc" : u"abc");
  g->RemoveDuplicates(1, true);
  EXPECT_EQ(g->RowCount(), 3);
  g->RemoveDuplicates(1, false);
  EXPECT_EQ(g->RowCount(), 2);
}

TEST(Calculations, SumsSkipWhatIsNotANumber) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 7));
  const char16_t* texts[] = {u"1,234.50", u"", u"-", u"abc", u"۱۰", u"1.2.3"};
  for (Integer i = 0; i < 6; ++i) g->SetCells(1, i + 1, texts[i]);
  EXPECT_DOUBLE_EQ(g->ColumnSum(1, 1, 6), 1244.5);
  EXPECT_DOUBLE_EQ(g->ColumnSum(1, -1, -1), 1244.5);
  // The Arabic-script separators read as separators, not as the end of the number.
  g->SetCells(2, 1, u"۱٫۵");
  g->SetCells(2, 2, u"۱٬۰۰۰");
  EXPECT_DOUBLE_EQ(g->ColumnSum(2, 1, 2), 1001.5);
  EXPECT_THROW(g->Floats(1, 6), EVurAzurError);
  EXPECT_DOUBLE_EQ(g->Floats(1, 2), 0);
  EXPECT_THROW(g->Ints(1, 1), EVurAzurError);
  g->SetFloats(2, 1, 2);
  EXPECT_EQ(g->Cells(2, 1), u"2.00");
  // An average is taken over the numbers only; a minimum or maximum passes over a first cell
  // that holds none.
  Owned<TRavUvuzovOvaz> h(NewGrid(2, 4));
  h->SetCells(1, 1, u"2");
  h->SetCells(1, 2, u"4");
  h->SetCells(1, 3, u"1.2.3");
  EXPECT_DOUBLE_EQ(h->ColumnAvg(1, 1, 3), 3);
  h->SetCells(1, 1, u"x.y.z");
  EXPECT_DOUBLE_EQ(h->ColumnMin(1, 1, 3), 4);
  EXPECT_DOUBLE_EQ(h->ColumnMax(1, 1, 3), 4);
  h->SetCells(1, 1, u"a");
  h->SetCells(1, 2, u"A");
  h->SetCells(1, 3, u"b");
  EXPECT_EQ(h->ColumnDistinct(1, 1, 3), 2);
  // A covered cell does not count; its block's base does.
  Owned<TRavUvuzovOvaz> m(NewGrid(3, 4));
  m->SetCells(1, 1, u"5");
  m->SetGridCells(1, 2, u"7");
  m->MergeCells(1, 1, 1, 2);
  EXPECT_DOUBLE_EQ(m->ColumnSum(1, 1, 3), 5);
}
