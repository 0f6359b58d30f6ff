// Cell controls of a grid with a hidden column, operated with the mouse in both reading orders:
// a radio group's click and a cell scroll bar's move report the column as shown, as the other
// click events do, and store their state in the cell they stand in.
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

TEST(HiddenColumnEvents, ARadioGroupClickReportsTheShownColumn) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TShownGrid s(6, 6, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetOptions(With(g->Options(), {goEditing}));
    g->HideColumn(1);
    // Real column 3 shows as column 2.
    g->SetColWidths(2, 160);
    TStrings* items = g->CreateRadio(3, 3, 1, -1);
    items->Add(u"نقد");
    items->Add(u"چک");
    struct TClick {
      Integer Col, Row, Idx;
    };
    std::vector<TClick> clicks;
    g->OnRadioClick = [&](TObject*, Integer c, Integer r, Integer i) { clicks.push_back({c, r, i}); };
    LeftClick(g, CellPoint(g, 2, 3, 4, 8));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].Col, 2);
    EXPECT_EQ(clicks[0].Row, 3);
    EXPECT_EQ(clicks[0].Idx, 0);
    // The choice is the real cell's; the hidden column and the one shown before it keep theirs.
    EXPECT_EQ(g->Cells(3, 3), u"نقد");
    EXPECT_EQ(g->Cells(2, 3), u"");
    EXPECT_EQ(g->Cells(1, 3), u"");
  }
}

TEST(HiddenColumnEvents, ACellScrollBarReportsTheShownColumn) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TShownGrid s(6, 6, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->HideColumn(1);
    g->SetRowHeights(2, 60);
    g->AddScrollBar(3, 2, false);
    g->SetScrollProp(3, 2, TScrollProp{20, 100});
    struct TMove {
      Integer Col, Row, Pos;
    };
    std::vector<TMove> moves;
    g->OnScrollCell = [&](TObject*, Integer c, Integer r, Integer p, Integer, Integer) { moves.push_back({c, r, p}); };
    MouseTo(g, CellCentre(g, 2, 2));
    TScrollBar* bar = g->CellScrollBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->Visible());
    SendMessage(g->Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), LPARAM(bar->Handle()));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].Col, 2);
    EXPECT_EQ(moves[0].Row, 2);
    EXPECT_EQ(moves[0].Pos, 10);
    EXPECT_EQ(g->GetScrollPosition(3, 2), 10);
  }
}
