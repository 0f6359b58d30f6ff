// The floating totals row (the footer strip showing the grid's last row) as the grid's fixed
// footer: what counts the item rows leaves it out, its own totals with a hidden row among the
// items, and a row dragged onto it.
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// Header row, Items item rows holding 1, 2, 3 ... in column 1 and "i<n>" in column 2, and the
// totals row shown in the strip.
TRavUvuzovOvaz* TotalsGrid(Integer Items) {
  TRavUvuzovOvaz* g = NewGrid(4, Items + 2);
  g->FloatingFooter()->SetVisible(true);
  for (Integer r = 1; r <= Items; ++r) {
    g->SetCells(1, r, IntToStr(r));
    g->SetCells(2, r, u"i" + IntToStr(r));
  }
  g->SetCells(2, Items + 1, u"total");
  return g;
}

}  // namespace

TEST(TotalsRow, CountsAsTheFixedFooterAndOnlyWhileShownInTheStrip) {
  Owned<TRavUvuzovOvaz> g(TotalsGrid(3));
  EXPECT_EQ(g->FixedFooters(), 1);
  g->FloatingFooter()->SetVisible(false);
  EXPECT_EQ(g->FixedFooters(), 0);
  // Another strip style shows no row of the grid.
  g->FloatingFooter()->SetFooterStyle(fsColumnPreview);
  g->FloatingFooter()->SetVisible(true);
  EXPECT_EQ(g->FixedFooters(), 0);
}

TEST(TotalsRow, WhatWorksOnTheItemRowsLeavesItAlone) {
  struct TCase {
    const char* Name;
    std::function<void(TRavUvuzovOvaz*)> Act;
    std::function<void(TRavUvuzovOvaz*)> Check;
  };
  const std::vector<TCase> cases = {
      {"a sum over the default range", [](TRavUvuzovOvaz*) {},
       [](TRavUvuzovOvaz* g) {
         g->SetCells(1, 4, u"9");
         EXPECT_DOUBLE_EQ(g->ColumnSum(1, -1, -1), 6);
       }},
      {"a search", [](TRavUvuzovOvaz*) {},
       [](TRavUvuzovOvaz* g) { EXPECT_EQ(g->FindFirst(u"total", TFindParameters()), TPoint(-1, -1)); }},
      {"clearing the normal cells", [](TRavUvuzovOvaz* g) { g->ClearNormalCells(); },
       [](TRavUvuzovOvaz* g) {
         EXPECT_EQ(g->Cells(2, 3), u"");
         EXPECT_EQ(g->Cells(2, 4), u"total");
       }},
      {"removing the selected rows",
       [](TRavUvuzovOvaz* g) {
         g->SelectRows(2, 3);
         g->RemoveSelectedRows();
       },
       [](TRavUvuzovOvaz* g) {
         EXPECT_EQ(g->RowCount(), 3);
         EXPECT_EQ(g->Cells(2, 1), u"i1");
         EXPECT_EQ(g->Cells(2, 2), u"total");
       }},
      {"a shorter grid with the cursor beyond it",
       [](TRavUvuzovOvaz* g) {
         g->SetRowCount(10);
         g->GotoCell(2, 8);
         g->SetRowCount(4);
       },
       [](TRavUvuzovOvaz* g) {
         EXPECT_EQ(g->Cells(2, 3), u"total");
         EXPECT_EQ(g->Row(), 2);
       }},
      {"removing the last item row with the cursor on it",
       [](TRavUvuzovOvaz* g) {
         g->GotoCell(2, 3);
         g->RemoveRows(3, 1);
       },
       [](TRavUvuzovOvaz* g) {
         EXPECT_EQ(g->Cells(2, 3), u"total");
         EXPECT_EQ(g->Row(), 2);
       }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Owned<TRavUvuzovOvaz> g(TotalsGrid(3));
    k.Act(g.get());
    k.Check(g.get());
    EXPECT_EQ(g->CheckIntegrity(), u"");
  }
}

// With a hidden item row counted, the totals row's value stays the items' own, recalculation
// after recalculation.
TEST(TotalsRow, ItsOwnTotalNeverJoinsTheItemsWithAHiddenRow) {
  struct TCase {
    const char* Name;
    TColumnCalcType Type;
    Integer ChangeRow;  // a shown row given a new value after the hiding (0: none)
    const char16_t* Value;
    const char16_t* Want;
  };
  const std::vector<TCase> cases = {
      {"sum", acSUM, 0, u"", u"10.00"},
      {"average", acAVG, 0, u"", u"2.50"},
      {"minimum", acMIN, 1, u"9", u"2.00"},
      {"maximum", acMAX, 3, u"0", u"3.00"},
      {"distinct texts", acDISTINCT, 0, u"", u"4.00"},
      {"deviation", acSTDDEV, 0, u"", u"1.12"},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Owned<TRavUvuzovOvaz> g(TotalsGrid(4));
    g->SetColumnCalc(1, k.Type);
    g->HideRow(2);
    ASSERT_EQ(g->RowCount(), 5);
    if (k.ChangeRow > 0) g->SetCells(1, k.ChangeRow, k.Value);
    for (Integer i = 0; i < 3; ++i) {
      g->CalcFooter(-1);
      EXPECT_EQ(g->Cells(1, 4), k.Want) << "calculation " << i + 1;
    }
  }
}

// Dragging a row header onto the totals row with the platform's own row move (the enhanced
// move off) leaves the rows where they were.
TEST(TotalsRow, ARowDraggedOntoItStaysWhereItWas) {
  TShownGrid s(4, 6);
  TRavUvuzovOvaz* g = s.Grid;
  g->FloatingFooter()->SetVisible(true);
  g->SetEnhRowColMove(false);
  g->SetOptions(With(g->Options(), {goRowMoving}));
  g->SetRowHeights(2, 30);
  for (Integer r = 1; r <= 4; ++r) g->SetCells(2, r, u"i" + IntToStr(r));
  g->SetCells(2, 5, u"total");
  Pump();
  std::vector<std::pair<Integer, Integer>> moved;
  g->OnRowMoved = [&](TObject*, Integer a, Integer b) { moved.push_back({a, b}); };
  // The pointer drags row 2 down to where the totals row lies, under the strip.
  const TRect last = g->CellRect(0, 4);
  LeftDown(g, CellCentre(g, 0, 2));
  MouseTo(g, TPoint(last.Left + 5, last.Bottom + 5), MK_LBUTTON);
  LeftUp(g, TPoint(last.Left + 5, last.Bottom + 5));
  Pump();
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(g->Cells(2, 2), u"i2");
  EXPECT_EQ(g->Cells(2, 5), u"total");
  EXPECT_EQ(g->RowHeights(2), 30);
  EXPECT_EQ(g->RowHeights(5), g->DefaultRowHeight());
  // A drag between item rows still moves.
  LeftDown(g, CellCentre(g, 0, 1));
  MouseTo(g, CellCentre(g, 0, 3), MK_LBUTTON);
  LeftUp(g, CellCentre(g, 0, 3));
  EXPECT_EQ(moved, (std::vector<std::pair<Integer, Integer>>{{1, 3}}));
  EXPECT_EQ(g->Cells(2, 3), u"i1");
  EXPECT_EQ(g->Cells(2, 5), u"total");
}
