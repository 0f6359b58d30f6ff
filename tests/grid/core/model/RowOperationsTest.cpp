// Row and column operations that move or drop rows: the lists that follow rows (modified,
// disabled and selected flags, hidden rows, merged blocks, cell properties, the undo history)
// must stay with the rows they belong to after every operation.
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

// The display row that holds the tag.
Integer RowOfTag(TRavUvuzovOvaz* g, const String& Tag) {
  for (Integer r = 0; r < g->RowCount(); ++r)
    if (g->GridCells(1, r) == Tag) return r;
  return -1;
}

// A grid of 8 rows where row "r2" is modified, "r3" disabled and "r4" selected (disjunct), with
// an undo entry on "r2" column 2, a red cell on "r4" and a block over rows 6..7.
struct TMarkedGrid {
  Owned<TRavUvuzovOvaz> G{NewGrid(4, 8)};
  TVurAzurUndoRedo* U = new TVurAzurUndoRedo(nullptr);
  TMarkedGrid() {
    Tag(G.get());
    G->ShowModified()->SetEnabled(true);
    G->MouseActions()->SetDisjunctRowSelect(true);
    G->SetRowModified(2, true);
    G->SetRowEnabled(3, false);
    G->SetRowSelect(4, true);
    G->SetColors(2, 4, clRed);
    G->SetUndoRedo(U);
    U->RegisterChange(2, 2, u"", u"edited");
    G->SetCells(2, 2, u"edited");
  }
  ~TMarkedGrid() {
    G->SetUndoRedo(nullptr);
    TObject::Free(U);
  }
  // The marks are on the rows whose tags carry them.
  void ExpectMarksFollow(const char* Step) {
    SCOPED_TRACE(Step);
    EXPECT_EQ(G->CheckIntegrity(), u"");
    Integer r2 = RowOfTag(G.get(), u"r2"), r3 = RowOfTag(G.get(), u"r3"), r4 = RowOfTag(G.get(), u"r4");
    ASSERT_GE(r2, 0);
    for (Integer r = 1; r < G->RowCount(); ++r) {
      EXPECT_EQ(G->RowModified(G->RealRowIndex(r)), r == r2) << "row " << r;
      EXPECT_EQ(G->RowEnabled(r), r != r3) << "row " << r;
      EXPECT_EQ(G->RowSelect(r), r == r4) << "row " << r;
    }
    if (r4 >= 0) {
      EXPECT_EQ(G->Colors(2, r4), clRed);
    }
    // Undoing the edit clears the cell of the row it was made in.
    EXPECT_EQ(G->Cells(2, r2), u"edited");
    U->Undo();
    EXPECT_EQ(G->Cells(2, r2), u"");
    U->Redo();
    EXPECT_EQ(G->Cells(2, r2), u"edited");
  }
};

}  // namespace

TEST(RowsInStep, FlagsPropertiesAndUndoFollowTheirRows) {
  struct Case {
    const char* Name;
    std::function<void(TRavUvuzovOvaz*)> Op;
  };
  const std::vector<Case> cases = {
      {"swap", [](TRavUvuzovOvaz* g) { g->SwapRows(2, 4); }},
      {"swap back and forth", [](TRavUvuzovOvaz* g) { g->SwapRows(2, 5); g->SwapRows(3, 2); }},
      {"move down", [](TRavUvuzovOvaz* g) { g->MoveRow(2, 5); }},
      {"move up", [](TRavUvuzovOvaz* g) { g->MoveRow(4, 1); }},
      {"insert above", [](TRavUvuzovOvaz* g) { g->InsertRows(1, 2); }},
      {"remove above", [](TRavUvuzovOvaz* g) { g->RemoveRows(1, 1); }},
      {"remove below", [](TRavUvuzovOvaz* g) { g->RemoveRows(5, 2); }},
      {"hide above, shown again", [](TRavUvuzovOvaz* g) { g->HideRow(1); }},
      {"hide between", [](TRavUvuzovOvaz* g) { g->HideRowsEx(5, 6); }},
      {"sort swap, selection follows",
       [](TRavUvuzovOvaz* g) {
         g->Navigation()->SetMoveRowOnSort(true);
         g->SortSwapRows(2, 6);
         g->SortSwapRows(4, 1);
       }},
  };
  for (const Case& c : cases) {
    TMarkedGrid m;
    c.Op(m.G.get());
    m.ExpectMarksFollow(c.Name);
  }
}

TEST(RowsInStep, SortSwapKeepsTheSelectionInPlaceUnlessAsked) {
  TMarkedGrid m;
  TRavUvuzovOvaz* g = m.G.get();
  g->InitSortXRef();
  g->SetSortRow(2);
  g->SortSwapRows(2, 4);
  g->SortSwapRows(4, 4);
  EXPECT_EQ(g->SwapCount(), 2);
  EXPECT_EQ(g->SortRowXRef()->Items(2), 4);
  EXPECT_EQ(g->SortRowXRef()->Items(4), 2);
  EXPECT_EQ(g->SortRow(), 4);
  // Without MoveRowOnSort the selection stays on row 4, now holding "r2".
  EXPECT_TRUE(g->RowSelect(4));
  EXPECT_TRUE(g->RowModified(4));
  EXPECT_EQ(g->GridCells(1, 4), u"r2");
  EXPECT_EQ(g->CheckIntegrity(), u"");
  // A single sort column: only its cells change places.
  g->SortSettings()->SetSingleColumn(true);
  g->SortSettings()->SetColumn(2);
  g->SetCells(2, 1, u"x");
  g->SortSwapRows(1, 4);
  EXPECT_EQ(g->GridCells(2, 4), u"x");
  EXPECT_EQ(g->GridCells(2, 1), u"edited");
  EXPECT_EQ(g->GridCells(1, 1), u"r1");
  EXPECT_EQ(g->GridCells(1, 4), u"r2");
  EXPECT_THROW(g->SortSwapRows(1, 99), EVurAzurError);
}

TEST(RowsInStep, UndoEntriesOfRemovedRowsAndColumnsGo) {
  TMarkedGrid m;
  TRavUvuzovOvaz* g = m.G.get();
  m.U->RegisterChange(3, 5, u"", u"five");
  g->SetCells(3, 5, u"five");
  ASSERT_EQ(m.U->Count(), 2);
  g->RemoveRows(2, 1);  // the first edit's row goes
  EXPECT_EQ(m.U->Count(), 1);
  EXPECT_EQ(m.U->Level(), 1);
  m.U->Undo();  // the second edit, now on row 4
  EXPECT_EQ(g->Cells(3, 4), u"");
  m.U->Redo();
  EXPECT_EQ(g->Cells(3, 4), u"five");
  g->InsertCols(1, 1);  // the column moves right: the entry follows it
  m.U->Undo();
  EXPECT_EQ(g->Cells(4, 4), u"");
  m.U->Redo();
  g->RemoveCols(4, 1);
  EXPECT_EQ(m.U->Count(), 0);
  EXPECT_FALSE(m.U->CanUndo());
  // A hidden row's edit is left alone until the row is shown again.
  ASSERT_EQ(g->Cells(2, 3), u"r4");  // the tags moved to column 2 with the inserted column
  m.U->RegisterChange(2, 3, g->Cells(2, 3), u"changed");
  g->SetCells(2, 3, u"changed");
  g->HideRow(3);
  m.U->Undo();
  EXPECT_EQ(g->AllCells(2, 3), u"changed");
  g->UnHideRowsAll();
  m.U->Redo();
  m.U->Undo();
  EXPECT_EQ(g->Cells(2, 3), u"r4");
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(RowOperations, RemoveCheckedRows) {
  for (bool removeChecked : {true, false}) {
    SCOPED_TRACE(removeChecked);
    Owned<TRavUvuzovOvaz> g(NewGrid(4, 7));
    Tag(g.get());
    for (Integer r = 1; r < 6; ++r) g->AddCheckBox(2, r, r % 2 == 1, false);  // row 6 has none
    g->SetRowModified(5, true);
    g->ShowModified()->SetEnabled(true);
    Integer updates = 0;
    g->OnCellsChanged = [&](TObject*, TRect) { ++updates; };
    g->RemoveCheckedRows(2, removeChecked);
    EXPECT_EQ(g->UpdateCount(), 0);
    EXPECT_GT(updates, 0);
    const std::vector<String> want = removeChecked
                                         ? std::vector<String>{u"", u"r2", u"r4", u"r6"}
                                         : std::vector<String>{u"", u"r1", u"r3", u"r5", u"r6"};
    EXPECT_EQ(Column(g.get(), 1), want);
    EXPECT_EQ(g->RowModified(RowOfTag(g.get(), u"r5")), !removeChecked && RowOfTag(g.get(), u"r5") >= 0);
    EXPECT_EQ(g->CheckIntegrity(), u"");
  }
}

TEST(RowOperations, MergeColsJoinsEveryRowHiddenOnesToo) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 5));
  struct Row {
    String A, B, Joined;
  };
  const std::vector<Row> rows = {
      {u"علی", u"رضایی", u"علی رضایی"}, {u"", u"only", u"only"}, {u" a ", u"", u"a"}, {u"x", u"y", u"x y"}};
  g->SetCells(2, 0, u"head");
  g->SetCells(3, 0, u"gone");
  for (size_t i = 0; i < rows.size(); ++i) {
    g->SetCells(2, Integer(i) + 1, rows[i].A);
    g->SetCells(3, Integer(i) + 1, rows[i].B);
    g->SetCells(4, Integer(i) + 1, u"keep");
  }
  g->HideRow(3);
  g->HideColumn(4);  // hidden columns move left with the removal
  g->MergeCols(2, 3, u" ");
  g->UnHideRowsAll();
  g->UnHideColumnsAll();
  EXPECT_EQ(g->ColCount(), 4);
  EXPECT_EQ(g->Cells(2, 0), u"head");  // fixed rows are not joined
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(g->Cells(2, Integer(i) + 1), rows[i].Joined) << i;
    EXPECT_EQ(g->Cells(3, Integer(i) + 1), u"keep") << i;
  }
  EXPECT_EQ(g->CheckIntegrity(), u"");
  EXPECT_THROW(g->MergeCols(1, 9, u""), EVurAzurError);
}

TEST(HiddenRows, HideRowsExHidesExactlyTheShownRowsOfTheRange) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 10));
  Tag(g.get());
  g->SetRowHeights(5, 40);
  g->HideRow(4);
  g->HideRowsEx(3, 6);  // row 4 is hidden already: 3, 5 and 6 go, each with its own cells
  EXPECT_EQ(g->RowCount(), 6);
  EXPECT_EQ(Column(g.get(), 1), (std::vector<String>{u"", u"r1", u"r2", u"r7", u"r8", u"r9"}));
  std::vector<Integer> idx;
  for (const TGridItem& it : g->GridItems()) idx.push_back(it.Idx);
  EXPECT_EQ(idx, (std::vector<Integer>{3, 4, 5, 6}));
  g->HideRowsEx(4, 8);  // begins on a hidden row: nothing
  EXPECT_EQ(g->RowCount(), 6);
  g->UnHideRowsAll();
  EXPECT_EQ(Column(g.get(), 1),
            (std::vector<String>{u"", u"r1", u"r2", u"r3", u"r4", u"r5", u"r6", u"r7", u"r8", u"r9"}));
  EXPECT_EQ(g->RowHeights(5), 40);  // the height comes back too
  // The current row that no longer exists goes to the first normal row.
  g->FocusCell(1, 9);
  g->HideRowsEx(7, 9);
  EXPECT_EQ(g->Row(), 1);
  EXPECT_EQ(g->TopRow(), 1);
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(Selection, ScrollInViewCentresACellOutOfView) {
  Owned<TRavUvuzovOvaz> g(NewGrid(40, 200));
  g->SetBounds(0, 0, 400, 300);
  const Integer vr = g->VisibleRowCount(), vc = g->VisibleColCount();
  ASSERT_GT(vr, 2);
  struct Case {
    Integer Row, Top, CurrentRow;
  };
  const std::vector<Case> cases = {
      {100, 100 - vr / 2, 100},     // below: centred
      {1, 1, 1},                    // back at the top
      {199, 200 - vr, 199},         // the end: a full last screen, never past it
      {200 - vr, 200 - vr, 199},    // already visible: nothing moves
  };
  for (const Case& c : cases) {
    g->ScrollInView(1, c.Row);
    EXPECT_EQ(g->Row(), c.CurrentRow) << c.Row;
    EXPECT_EQ(g->TopRow(), c.Top) << c.Row;
  }
  g->ScrollInView(30, 5);
  EXPECT_EQ(g->Col(), 30);
  EXPECT_EQ(g->LeftCol(), std::min(30 - vc / 2, 40 - vc));
  g->ScrollInView(40, 5);  // outside the grid: nothing
  EXPECT_EQ(g->Col(), 30);
}

TEST(RowsInStep, SelectedCellsFollowRowsAndColumns) {
  struct Case {
    const char* Name;
    std::function<void(TRavUvuzovOvaz*)> Op;
    std::vector<TGridCoord> Want;  // the selected cells afterwards, in order
  };
  // Cells (2, 2) and (3, 4) are selected.
  const std::vector<Case> cases = {
      {"insert rows above", [](TRavUvuzovOvaz* g) { g->InsertRows(1, 2); }, {{2, 4}, {3, 6}}},
      {"remove a selected row", [](TRavUvuzovOvaz* g) { g->RemoveRows(2, 1); }, {{3, 3}}},
      {"swap", [](TRavUvuzovOvaz* g) { g->SwapRows(2, 5); }, {{2, 5}, {3, 4}}},
      {"move", [](TRavUvuzovOvaz* g) { g->MoveRow(4, 1); }, {{2, 3}, {3, 1}}},
      {"insert a column", [](TRavUvuzovOvaz* g) { g->InsertCols(1, 1); }, {{3, 2}, {4, 4}}},
      {"remove a column", [](TRavUvuzovOvaz* g) { g->RemoveCols(2, 1); }, {{2, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Owned<TRavUvuzovOvaz> g(NewGrid(5, 7));
    g->MouseActions()->SetDisjunctCellSelect(true);
    g->SetSelectedCells(2, 2, true);
    g->SetSelectedCells(3, 4, true);
    c.Op(g.get());
    std::vector<TGridCoord> got;
    for (Integer i = 0; i < g->SelectedCellsCount(); ++i) got.push_back(g->SelectedCell(i));
    EXPECT_EQ(got, c.Want);
  }
}

TEST(RowOperations, ClearTextOnlyKeepsLooksAndClearDropsTreeNodes) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
  Tag(g.get());
  g->SetColors(1, 2, clRed);
  g->MergeCells(2, 3, 2, 2);
  g->SetClearTextOnly(true);
  g->ClearRect(0, 0, 3, 5);
  EXPECT_EQ(g->Cells(1, 2), u"");
  EXPECT_EQ(g->Colors(1, 2), clRed);
  EXPECT_EQ(g->CellSpan(2, 3).X, 1);
  g->SetClearTextOnly(false);
  g->AddNode(1, 3);
  ASSERT_TRUE(g->HasNodes());
  g->Clear();
  EXPECT_FALSE(g->HasNodes());
  EXPECT_EQ(g->Colors(1, 2), clNone);
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(GridDimensions, IntegralHeightKeepsWholeRowsAndZoomStaysInItsRange) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 40));
  g->SetDefaultRowHeight(22);
  g->SetBounds(0, 0, 400, 100);
  g->SetIntegralHeight(true);
  EXPECT_EQ(g->Height(), g->BorderStyle() == bsSingle ? 92 : 88);
  // A height whose rows already fit whole still makes room for the border, so every height of
  // the same number of rows comes out the same.
  g->SetBorderStyle(bsSingle);
  for (const Integer asked : {90, 91, 100, 111})
    EXPECT_EQ((g->SetBounds(0, 0, 400, asked), g->Height()), 92) << asked;
  g->SetIntegralHeight(false);
  g->SetBounds(0, 0, 400, 100);
  EXPECT_EQ(g->Height(), 100);
  // Zoom: every size grows by the step; the factor stays within -10..10.
  const Integer w = g->ColWidths(1), h = g->RowHeights(1);
  g->Zoom(4);
  EXPECT_EQ(g->ColWidths(1), w + 4);
  EXPECT_EQ(g->RowHeights(1), h + 4);
  g->Zoom(7);  // 11: out of range, nothing happens
  EXPECT_EQ(g->ZoomFactor(), 4);
  EXPECT_EQ(g->RowHeights(1), h + 4);
  g->Zoom(-4);
  EXPECT_EQ(g->ColWidths(1), w);
  EXPECT_EQ(g->ZoomFactor(), 0);
  EXPECT_EQ(g->UpdateCount(), 0);
}

TEST(RowOperations, SortColumnFollowsSwappedColumnsWithHiddenOnes) {
  Owned<TRavUvuzovOvaz> g(NewGrid(6, 4));
  g->HideColumn(1);
  g->SortSettings()->SetColumn(3);  // real columns
  g->SwapColumns(3, 5);
  EXPECT_EQ(g->SortSettings()->Column(), 5);
  g->SwapColumns(2, 5);
  EXPECT_EQ(g->SortSettings()->Column(), 2);
  // A single sort column swaps the cells of that real column only.
  g->SetCells(2, 1, u"a");
  g->SetCells(2, 2, u"b");
  g->SetCells(3, 1, u"x");
  g->SortSettings()->SetSingleColumn(true);
  g->SortSwapRows(1, 2);
  EXPECT_EQ(g->Cells(2, 1), u"b");
  EXPECT_EQ(g->Cells(3, 1), u"x");
}
