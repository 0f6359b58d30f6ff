// The cell model without a window: merged-cell-aware access, merging and splitting, cell
// properties made on demand, hostile indexes.
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

// Spans are stored as the size less one, so the 2 by 3 block at (1,1) gives 1 and 2. The covered
// cell looked at, (2,3), is the far corner, where the distance back to the base is also 1 and 2.
TEST(CellModel, MergedBlockEncodingAndQueries) {
  Owned<TRavUvuzovOvaz> g(NewGrid(6, 6));
  g->MergeCells(1, 1, 2, 3);
  TCellProperties* base = g->CellProperties(1, 1);
  EXPECT_TRUE(base->IsBaseCell());
  EXPECT_EQ(base->CellSpanX(), 1);
  EXPECT_EQ(base->CellSpanY(), 2);
  TCellProperties* covered = g->CellProperties(2, 3);
  EXPECT_FALSE(covered->IsBaseCell());
  EXPECT_EQ(covered->CellSpanX(), 1);
  EXPECT_EQ(covered->CellSpanY(), 2);
  // CellSpan gives the whole block's span from whichever of its cells is asked, while CellExt
  // gives what is left to the block's far edges: from (1,2) one more column and one more row, from
  // (2,3) nothing. A cell outside the block is its own base, with both at zero.
  struct Case {
    Integer C, R;
    bool Merged, Base;
    TPoint BaseCell, Span, Ext;
  } cases[] = {
      {1, 1, true, true, {1, 1}, {1, 2}, {1, 2}},  {2, 3, true, false, {1, 1}, {1, 2}, {0, 0}},
      {1, 2, true, false, {1, 1}, {1, 2}, {1, 1}}, {3, 3, false, true, {3, 3}, {0, 0}, {0, 0}},
      {0, 0, false, true, {0, 0}, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.C << "," << c.R);
    EXPECT_EQ(g->IsMergedCell(c.C, c.R), c.Merged);
    EXPECT_EQ(g->IsBaseCell(c.C, c.R), c.Base);
    EXPECT_EQ(g->BaseCell(c.C, c.R).X, c.BaseCell.X);
    EXPECT_EQ(g->BaseCell(c.C, c.R).Y, c.BaseCell.Y);
    EXPECT_EQ(g->CellSpan(c.C, c.R).X, c.Span.X);
    EXPECT_EQ(g->CellSpan(c.C, c.R).Y, c.Span.Y);
    EXPECT_EQ(g->CellExt(c.C, c.R).X, c.Ext.X);
    EXPECT_EQ(g->CellExt(c.C, c.R).Y, c.Ext.Y);
  }
  EXPECT_TRUE(g->IsXMergedCell(2, 2));
  EXPECT_TRUE(g->IsYMergedCell(2, 2));
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(CellModel, CellsOfABlockReachItsBaseAndSplittingLeavesRawTexts) {
  Owned<TRavUvuzovOvaz> g(NewGrid(6, 6));
  // Both texts go in before the merge, while (2,2) still answers for itself. Merging hides its
  // text without erasing it.
  g->SetGridCells(2, 2, u"own");
  g->SetCells(1, 1, u"base");
  g->MergeCells(1, 1, 2, 2);
  EXPECT_EQ(g->Cells(2, 2), u"base");
  // SetCells and Cells go through the base of the block; GridCells reads the text stored in the
  // very cell named.
  g->SetCells(2, 2, u"written through a covered cell");
  EXPECT_EQ(g->GridCells(1, 1), u"written through a covered cell");
  EXPECT_EQ(g->GridCells(2, 2), u"own");
  // Splitting through a covered cell undoes the whole block, not just that cell.
  g->SplitCells(2, 2);
  for (Integer c = 1; c <= 2; ++c)
    for (Integer r = 1; r <= 2; ++r) {
      EXPECT_TRUE(g->IsBaseCell(c, r));
      EXPECT_FALSE(g->IsMergedCell(c, r));
    }
  EXPECT_EQ(g->Cells(2, 2), u"own");
  EXPECT_EQ(g->MergeCount(), 0);
}

TEST(CellModel, HostileMergesChangeNothingOrSplitWhatTheyOverlap) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 5));
  g->MergeCells(1, 1, 0, 2);   // no columns
  g->MergeCells(1, 1, 2, -1);  // negative rows
  // Columns 3 to 5 are asked for, but the last index is 4; the block is refused, not clipped.
  g->MergeCells(3, 3, 3, 3);   // reaches outside the grid
  g->MergeCells(-1, 0, 2, 2);
  // Checked before the 1 x 1 merge and the CellProperties call below, since asking for properties
  // makes them.
  EXPECT_FALSE(g->HasCellProps());
  EXPECT_EQ(g->MergeCount(), 0);
  // A 1 x 1 block is a base cell with spans 0 that counts as not merged.
  g->MergeCells(4, 4, 1, 1);
  EXPECT_FALSE(g->IsMergedCell(4, 4));
  EXPECT_EQ(g->CellProperties(4, 4)->CellSpanX(), 0);
  // Overlapping blocks: the older one is split, the new one is whole.
  g->MergeCells(1, 1, 2, 2);
  // The two blocks share only (2,2), which turns from a covered cell of the first into the base of
  // the second.
  g->MergeCells(2, 2, 2, 2);
  EXPECT_EQ(g->BaseCell(2, 2).X, 2);
  EXPECT_FALSE(g->IsMergedCell(1, 1));
  EXPECT_TRUE(g->IsMergedCell(3, 3));
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(CellModel, PropertiesAreMadeOnlyWhenWrittenOrAskedFor) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  EXPECT_EQ(g->Objects(1, 1), nullptr);
  EXPECT_EQ(g->Colors(1, 1), clNone);
  EXPECT_FALSE(g->ReadOnly(1, 1));
  // The three reads above answered with defaults and must not have made properties as a side
  // effect.
  EXPECT_FALSE(g->HasCellProperties(1, 1));
  TObject marker;
  // The marker is on the stack, so the grid may only keep the pointer and must not free it.
  g->SetObjects(1, 1, &marker);
  EXPECT_EQ(g->Objects(1, 1), &marker);
  EXPECT_EQ(g->Cells(1, 1), u"");  // the blank written meanwhile is gone again
  EXPECT_TRUE(g->HasCellProperties(1, 1));
  // Called for its side effect alone: asking is enough to make the properties.
  g->CellProperties(2, 2);
  EXPECT_TRUE(g->HasCellProperties(2, 2));
}

TEST(CellModel, IndexesOutsideTheGridRaiseClearErrors) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  EXPECT_THROW(g->Cells(-1, 0), EInvalidGridOperation);
  // Valid indexes run from 0 to 3, so 4 is the first one past the end.
  EXPECT_THROW(g->Cells(0, 4), EInvalidGridOperation);
  EXPECT_THROW(g->SetCells(4, 0, u"x"), EInvalidGridOperation);
  EXPECT_THROW(g->CellProperties(0, -1), EInvalidGridOperation);
  EXPECT_THROW(g->SetColors(9, 9, clRed), EInvalidGridOperation);
  // Row and column state raises a different error class from cell access.
  EXPECT_THROW(g->SetRowSelect(-1, true), EVurAzurError);
  EXPECT_THROW(g->ColSelect(4), EVurAzurError);
  EXPECT_THROW(g->SetRowEx(4), EVurAzurError);
  // Unlike Cells, AllCells answers a bad index with an empty text instead of raising.
  EXPECT_EQ(g->AllCells(-1, -1), u"");
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(CellModel, DisplayHooksRunForNormalRows) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  g->SetCells(1, 1, u"a");
  // The hook edits the text on its way out, so the stored text stays "a".
  g->OnGetDisplText = [](TObject*, Integer, Integer, String& v) { v += u"!"; };
  EXPECT_EQ(g->Cells(1, 1), u"a!");
  EXPECT_EQ(g->GridCells(1, 1), u"a");
  // Cleared so that the next result comes from the wide hook alone.
  g->OnGetDisplText = nullptr;
  g->OnGetDisplWideText = [](TObject*, Integer, Integer, String&) {};
  String esc = g->Cells(1, 1);
  // The wide hook wrote nothing, yet its result still carries this two-character prefix.
  EXPECT_EQ(esc.substr(0, 2), u"|\\");
}

TEST(CellModel, RowColourNoneKeepsTheCellsOtherProperties) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  g->MergeCells(1, 1, 2, 1);
  // (3,1) lies outside the block, so the merge and the read-only flag are checked on separate
  // cells.
  g->SetReadOnly(3, 1, true);
  g->SetRowColor(1, clRed);
  EXPECT_EQ(g->Colors(2, 1), clRed);
  g->SetRowColor(1, clNone);
  g->SetRowColorTo(1, clNone);
  g->SetRowFontColor(1, clNone);
  EXPECT_EQ(g->Colors(2, 1), clNone);
  EXPECT_TRUE(g->IsMergedCell(2, 1));
  EXPECT_TRUE(g->ReadOnly(3, 1));
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(CellModel, CellGraphicAssignNeverTakesOverObjects) {
  auto* a = new TCellGraphic();
  auto* b = new TCellGraphic();
  a->SetObjects(new TObject(), nullptr, true);  // a owns its object
  a->SetCellType(ctBitmap);
  a->SetCellText(u"x");
  // The typed state of a radio group and a tri-state box are the target's own.
  a->SetCellVar(Variant(2));
  a->SetCellCheckBoxState(cbGrayed);
  b->SetCellVar(Variant(5));
  b->SetCellCheckBoxState(cbChecked);
  // Type and text are copied, but neither the object nor its ownership, so each graphic can be
  // freed on its own.
  b->Assign(a);
  EXPECT_EQ(b->CellType(), ctBitmap);
  EXPECT_EQ(b->CellText(), u"x");
  EXPECT_FALSE(b->CellCreated());
  EXPECT_EQ(b->CellBitmap(), nullptr);
  EXPECT_EQ(b->CellVar().AsInteger(), 5);
  EXPECT_EQ(b->CellCheckBoxState(), cbChecked);
  TObject::Free(b);  // frees nothing of a's
  TObject::Free(a);
}
