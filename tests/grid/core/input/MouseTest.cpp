// The mouse rules, driven by button and move messages sent to a shown grid: cell presses and
// their events, header selections, check boxes, radio groups and buttons in cells, column
// sizing with its hint, click sorting, header moves, double clicks and the right button, in
// both reading directions.
#include <algorithm>

#include "grid/core/editing/InplaceEditor.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuards.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

class MouseTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    S = std::make_unique<TShownGrid>(5, 6, GetParam());
    G = S->Grid;
    for (Integer r = 0; r < G->RowCount(); ++r)
      for (Integer c = 0; c < G->ColCount(); ++c) G->SetCells(c, r, IntToStr(c) + u":" + IntToStr(r));
    G->OnClickCell = [this](TObject*, Integer r, Integer c) {
      Log.push_back(u"Click " + IntToStr(r) + u"," + IntToStr(c));
    };
    G->OnSelectionChanged = [this](TObject*, Integer l, Integer t, Integer r, Integer b) {
      Log.push_back(u"Selection " + IntToStr(l) + u"," + IntToStr(t) + u"-" + IntToStr(r) + u"," + IntToStr(b));
    };
  }
  bool Has(const String& e) const { return std::find(Log.begin(), Log.end(), e) != Log.end(); }
  std::unique_ptr<TShownGrid> S;
  TRavUvuzovOvaz* G = nullptr;
  std::vector<String> Log;
};

}  // namespace

TEST_P(MouseTest, APressMakesTheCellCurrentAndReportsRowThenColumn) {
  LeftClick(G, CellCentre(G, 3, 4));
  EXPECT_EQ(G->Col(), 3);
  EXPECT_EQ(G->Row(), 4);
  EXPECT_TRUE(Has(u"Click 4,3"));
  // Right to left, column 1 stands next to the fixed column at the right edge.
  TRect r1 = G->CellRect(1, 1), r0 = G->CellRect(0, 1);
  if (GetParam())
    EXPECT_LT(r1.Right, r0.Right);
  else
    EXPECT_GT(r1.Left, r0.Left);
}

TEST_P(MouseTest, ACellTheEventRefusesIsNotPressed) {
  G->OnCanClickCell = [](TObject*, Integer r, Integer, bool& allow) { allow = r != 4; };
  LeftClick(G, CellCentre(G, 3, 4));
  EXPECT_NE(G->Row(), 4);
  EXPECT_FALSE(Has(u"Click 4,3"));
}

TEST_P(MouseTest, RowAndColumnHeadersSelectWholeLines) {
  G->MouseActions()->SetRowSelect(true);
  G->MouseActions()->SetColSelect(true);
  LeftClick(G, CellCentre(G, 0, 3));
  TGridRect s = G->Selection();
  EXPECT_EQ(s.Left, 1);
  EXPECT_EQ(s.Right, 4);
  EXPECT_EQ(s.Top, 3);
  EXPECT_EQ(s.Bottom, 3);
  // Dragging down the row headers extends it.
  LeftDown(G, CellCentre(G, 0, 2));
  MouseTo(G, CellCentre(G, 0, 4), MK_LBUTTON);
  LeftUp(G, CellCentre(G, 0, 4));
  s = G->Selection();
  EXPECT_EQ(s.Top, 2);
  EXPECT_EQ(s.Bottom, 4);
  LeftClick(G, CellCentre(G, 2, 0));
  s = G->Selection();
  EXPECT_EQ(s.Left, 2);
  EXPECT_EQ(s.Right, 2);
  EXPECT_EQ(s.Top, 1);
  EXPECT_EQ(s.Bottom, 5);
  // Leaving the grid resets the press mode.
  MouseTo(G, CellCentre(G, 0, 3));
  EXPECT_EQ(G->MouseSelectMode(), msRow);
  SendMessage(G->Handle(), CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(G->MouseSelectMode(), msNormal);
}

// Dragging along the headers to the grid's far edge scrolls on one line per move, and over the
// fixed line back, for columns as for rows; the selection follows the pointer.
TEST_P(MouseTest, DraggingAlongTheHeadersScrollsAtTheGridsEdges) {
  G->SetColCount(30);
  G->SetRowCount(40);
  G->MouseActions()->SetRowSelect(true);
  G->MouseActions()->SetColSelect(true);
  ASSERT_LT(G->VisibleColCount(), 20);
  ASSERT_LT(G->VisibleRowCount(), 30);
  const Integer headerY = CellCentre(G, 2, 0).Y;
  const TPoint farEnd(GetParam() ? 1 : G->ClientWidth() - 2, headerY);
  LeftDown(G, CellCentre(G, 2, 0));
  MouseTo(G, farEnd, MK_LBUTTON);
  EXPECT_EQ(G->LeftCol(), 2);
  MouseTo(G, farEnd, MK_LBUTTON);
  EXPECT_EQ(G->LeftCol(), 3);
  EXPECT_EQ(G->Selection().Left, 2);
  EXPECT_EQ(G->Selection().Right, G->MouseCoord(farEnd.X, farEnd.Y).X - 1);
  MouseTo(G, CellCentre(G, 0, 0), MK_LBUTTON);
  EXPECT_EQ(G->LeftCol(), 2);
  LeftUp(G, CellCentre(G, 0, 0));
  // The rows did so already.
  const Integer headerX = CellCentre(G, 0, 2).X;
  LeftDown(G, CellCentre(G, 0, 2));
  MouseTo(G, TPoint(headerX, G->ClientHeight() - 2), MK_LBUTTON);
  EXPECT_EQ(G->TopRow(), 2);
  EXPECT_EQ(G->Selection().Top, 2);
  MouseTo(G, CellCentre(G, 0, 0), MK_LBUTTON);
  EXPECT_EQ(G->TopRow(), 1);
  LeftUp(G, CellCentre(G, 0, 0));
}

TEST_P(MouseTest, CheckBoxesToggleOnlyWhenEditable) {
  std::vector<String> boxes;
  G->OnCheckBoxClick = [&](TObject*, Integer c, Integer r, bool s) {
    boxes.push_back(IntToStr(c) + u"," + IntToStr(r) + u"=" + IntToStr(s ? 1 : 0));
  };
  G->AddCheckBox(2, 3, false, true);
  LeftClick(G, CellCentre(G, 2, 3));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(G->Cells(2, 3), u"N");
  G->SetOptions(With(G->Options(), {goEditing}));
  LeftClick(G, CellCentre(G, 2, 3));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], u"2,3=1");
  EXPECT_EQ(G->Cells(2, 3), u"Y");  // a data check box keeps its state in the text
}

TEST_P(MouseTest, CheckAndRadioButtonsAnswerClicksAsTheirLookSays) {
  std::vector<String> boxes, radios;
  G->OnCheckBoxClick = [&](TObject*, Integer c, Integer r, bool s) {
    boxes.push_back(IntToStr(c) + u"," + IntToStr(r) + u"=" + IntToStr(s ? 1 : 0));
  };
  G->OnRadioButtonClick = [&](TObject*, Integer c, Integer r) {
    radios.push_back(IntToStr(c) + u"," + IntToStr(r));
  };
  // Not editable, but the look keeps check boxes active.
  G->ControlLook()->SetCheckAlwaysActive(true);
  G->AddCheckBox(2, 4, false, false);
  G->HideRow(2);  // the clicked row's state is read from its real row
  const Integer shown = 3;  // real row 4 shows as row 3
  LeftClick(G, CellCentre(G, 2, shown));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], u"2," + IntToStr(shown) + u"=1");
  EXPECT_TRUE(G->IsChecked(2, 4));
  G->UnHideRow(2);
  // A radio column: a click checks the pressed row and unchecks the others; a click on the
  // checked one leaves it checked.
  G->SetOptions(With(G->Options(), {goEditing}));
  G->AddRadioButtonColumn(3);
  LeftClick(G, CellCentre(G, 3, 2));
  LeftClick(G, CellCentre(G, 3, 5));
  LeftClick(G, CellCentre(G, 3, 5));
  EXPECT_EQ(G->GetRadioButtonColumnIndex(3), 5);
  EXPECT_FALSE(G->IsRadioButtonChecked(3, 2));
  EXPECT_EQ(radios, (std::vector<String>{u"3,2", u"3,5", u"3,5"}));
}

TEST_P(MouseTest, RadioGroupsTakeTheCaptionUnderThePointer) {
  G->SetOptions(With(G->Options(), {goEditing}));
  G->SetRowHeights(2, 60);
  TStrings* sl = G->CreateRadio(3, 2, 0, -1);
  sl->Add(u"الف");
  sl->Add(u"ب");
  sl->Add(u"پ");
  Integer clicked = -1;
  G->OnRadioClick = [&](TObject*, Integer, Integer, Integer i) { clicked = i; };
  TRect r = G->CellRect(3, 2);
  LeftClick(G, TPoint((r.Left + r.Right) / 2, r.Top + 45));
  EXPECT_EQ(clicked, 2);
  EXPECT_EQ(G->Cells(3, 2), u"پ");
}

TEST_P(MouseTest, ACellButtonClicksOnReleaseInsideIt) {
  G->SetOptions(With(G->Options(), {goEditing}));
  G->AddButton(2, 2, 20, 16, u"...");
  Integer clicks = 0;
  G->OnButtonClick = [&](TObject*, Integer c, Integer r) {
    EXPECT_EQ(c, 2);
    EXPECT_EQ(r, 2);
    ++clicks;
  };
  TRect b = G->GetButtonRect(2, 2);
  TPoint in((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
  LeftClick(G, in);
  EXPECT_EQ(clicks, 1);
  // Released outside the button: no click.
  LeftDown(G, in);
  LeftUp(G, CellCentre(G, 3, 4));
  EXPECT_EQ(clicks, 1);
}

TEST_P(MouseTest, SizingAColumnShowsItsWidthAndEndsWithEvents) {
  G->SetOptions(With(G->Options(), {goColSizing}));
  G->SetHintShowSizing(true);
  G->SortSettings()->SetShow(true);
  std::vector<String> ev;
  G->OnColumnSizing = [&](TObject*, Integer c, Integer w) { ev.push_back(u"Sizing " + IntToStr(c) + u"=" + IntToStr(w)); };
  G->OnEndColumnSize = [&](TObject*, Integer c) { ev.push_back(u"End " + IntToStr(c)); };
  G->OnClickSort = [&](TObject*, Integer c) { ev.push_back(u"Sort " + IntToStr(c)); };
  // The trailing edge of column 2 in row 0, one pixel inside the column.
  TPoint edge = CellPoint(G, 2, 0, G->ColWidths(2) - 1, 5);
  const Integer dir = GetParam() ? -1 : 1;
  LeftDown(G, edge);
  TPoint to(edge.X + dir * 30, edge.Y);
  MouseTo(G, to, MK_LBUTTON);
  EXPECT_TRUE(G->SizingHintShowing());
  EXPECT_EQ(G->SizingHintText(), u"cw=<b>94</b>");
  LeftUp(G, to);
  Pump(1);
  EXPECT_EQ(G->ColWidths(2), 94);
  EXPECT_FALSE(G->SizingHintShowing());
  EXPECT_NE(std::find(ev.begin(), ev.end(), u"Sizing 2=94"), ev.end());
  EXPECT_NE(std::find(ev.begin(), ev.end(), u"End 2"), ev.end());
  // A size change is no sorting click.
  EXPECT_EQ(std::find(ev.begin(), ev.end(), u"Sort 2"), ev.end());
  EXPECT_FALSE(Has(u"Click 0,2"));  // nor a click on the header
  LeftClick(G, CellPoint(G, 2, 0, 5, 5));
  EXPECT_TRUE(Has(u"Click 0,2"));
}

TEST_P(MouseTest, HeaderClicksSortFromTheThirdRowOn) {
  G->SortSettings()->SetShow(true);
  std::vector<Integer> sorts;
  G->OnClickSort = [&](TObject*, Integer c) { sorts.push_back(c); };
  LeftClick(G, CellCentre(G, 3, 0));
  ASSERT_EQ(sorts.size(), 1u);
  EXPECT_EQ(sorts[0], 3);
  EXPECT_EQ(G->SortSettings()->Column(), 3);
  EXPECT_EQ(G->SortSettings()->Direction(), sdAscending);
  LeftClick(G, CellCentre(G, 3, 0));
  EXPECT_EQ(G->SortSettings()->Direction(), sdDescending);
  // OnCanSort may refuse.
  G->OnCanSort = [](TObject*, Integer, bool& doSort) { doSort = false; };
  LeftClick(G, CellCentre(G, 2, 0));
  EXPECT_EQ(sorts.size(), 2u);
  G->OnCanSort = nullptr;
  G->SetRowCount(2);
  LeftClick(G, CellCentre(G, 2, 0));
  EXPECT_EQ(sorts.size(), 2u);
}

// A header holding a check box still sorts when the click lands beside the box.
TEST_P(MouseTest, AHeaderWithACheckBoxSortsWhenClickedBesideTheBox) {
  G->SortSettings()->SetShow(true);
  G->MouseActions()->SetPreciseCheckBoxCheck(true);
  G->SetColWidths(3, 200);
  G->AddCheckBox(3, 0, false, false);
  std::vector<Integer> sorts;
  G->OnClickSort = [&](TObject*, Integer c) { sorts.push_back(c); };
  const TRect r = G->CellRect(3, 0);
  const Integer y = (r.Top + r.Bottom) / 2;
  // The box stands at one end of the wide header; the click at the other end is beside it.
  LeftClick(G, TPoint(r.Left + 10, y));
  LeftClick(G, TPoint(r.Right - 10, y));
  ASSERT_FALSE(sorts.empty());
  EXPECT_EQ(sorts[0], 3);
}

TEST_P(MouseTest, DraggingAColumnHeaderMovesTheColumnAndTheSortColumn) {
  G->SetOptions(With(G->Options(), {goColMoving}));
  G->SortSettings()->SetShow(true);
  G->SortSettings()->SetColumn(4);
  std::vector<Integer> sorts;
  G->OnClickSort = [&](TObject*, Integer c) { sorts.push_back(c); };
  G->GotoCell(1, 2);
  LeftDown(G, CellCentre(G, 1, 0));
  MouseTo(G, CellCentre(G, 2, 0), MK_LBUTTON);
  MouseTo(G, CellCentre(G, 3, 0), MK_LBUTTON);
  LeftUp(G, CellCentre(G, 3, 0));
  EXPECT_EQ(G->Cells(3, 0), u"1:0");
  EXPECT_EQ(G->Cells(1, 0), u"2:0");
  EXPECT_EQ(G->SortSettings()->Column(), 4);  // beyond the moved range
  EXPECT_TRUE(sorts.empty());                 // a move does not sort
  EXPECT_EQ(G->Col(), 3);                     // the moved column stays current
  // Moving column 2 over 4 shifts sort column 4 to 3.
  LeftDown(G, CellCentre(G, 2, 0));
  MouseTo(G, CellCentre(G, 4, 0), MK_LBUTTON);
  LeftUp(G, CellCentre(G, 4, 0));
  EXPECT_EQ(G->SortSettings()->Column(), 3);
  // A refused move changes nothing.
  G->OnColumnMoving = [](TObject*, Integer, bool& allow) { allow = false; };
  const String before = G->Cells(1, 0);
  LeftDown(G, CellCentre(G, 1, 0));
  MouseTo(G, CellCentre(G, 3, 0), MK_LBUTTON);
  LeftUp(G, CellCentre(G, 3, 0));
  EXPECT_EQ(G->Cells(1, 0), before);
  EXPECT_EQ(G->CheckIntegrity(), u"");
}

TEST_P(MouseTest, DoubleClickOnAHeaderEdgeFitsTheColumnAndDoesNotSort) {
  G->SetOptions(With(G->Options(), {goColSizing}));
  G->SortSettings()->SetShow(true);
  G->SetCells(2, 3, u"یک متن بسیار بلندتر از ستون");
  std::vector<Integer> sorts;
  G->OnClickSort = [&](TObject*, Integer c) { sorts.push_back(c); };
  Integer ended = -1;
  G->OnEndColumnSize = [&](TObject*, Integer c) { ended = c; };
  LeftDblClick(G, CellPoint(G, 2, 0, G->ColWidths(2) - 2, 5));
  EXPECT_GT(G->ColWidths(2), 64);
  EXPECT_EQ(ended, 2);
  EXPECT_TRUE(sorts.empty());
}

TEST_P(MouseTest, DisjunctRowsCtrlPressDeselectsAtTheRelease) {
  G->MouseActions()->SetDisjunctRowSelect(true);
  LeftClick(G, CellCentre(G, 2, 2));
  EXPECT_TRUE(G->RowSelect(2));
  G->SetRowSelect(4, true);
  LeftDown(G, CellCentre(G, 2, 4), MK_CONTROL);
  EXPECT_TRUE(G->RowSelect(4));  // still selected while the button is down
  LeftUp(G, CellCentre(G, 2, 4), MK_CONTROL);
  EXPECT_FALSE(G->RowSelect(4));
}

TEST_P(MouseTest, RightClickReportsTheCellAndMayMoveThere) {
  std::vector<String> ev;
  G->OnRightClickCell = [&](TObject*, Integer r, Integer c) { ev.push_back(IntToStr(r) + u"," + IntToStr(c)); };
  RightClick(G, CellCentre(G, 3, 3));
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_EQ(ev[0], u"3,3");
  EXPECT_NE(G->Row(), 3);
  G->MouseActions()->SetSelectOnRightClick(true);
  RightClick(G, CellCentre(G, 3, 3));
  EXPECT_EQ(G->Row(), 3);
  EXPECT_EQ(G->Col(), 3);
}

TEST_P(MouseTest, ARightPressOnALinkEditsItWithURLEdit) {
  G->SetOptions(With(G->Options(), {goEditing}));
  G->SetURLShow(true);
  G->SetCells(3, 4, u"https://example.org/فاکتور");
  // Without URLEdit a right press leaves the current cell where it is.
  RightClick(G, CellCentre(G, 3, 4));
  EXPECT_NE(G->Row(), 4);
  EXPECT_FALSE(G->EditorMode());
  G->SetURLEdit(true);
  // A cell that does not read as a link does not move either.
  RightClick(G, CellCentre(G, 2, 4));
  EXPECT_NE(G->Row(), 4);
  RightClick(G, CellCentre(G, 3, 4));
  EXPECT_EQ(G->Col(), 3);
  EXPECT_EQ(G->Row(), 4);
  ASSERT_TRUE(G->EditorMode());
  EXPECT_EQ(G->NormalEdit()->Text(), u"https://example.org/فاکتور");
  G->HideInplaceEdit();
  // A cell the grid may not edit becomes current but opens no editor.
  G->SetCells(2, 2, u"mailto:sales@example.org");
  G->OnCanEditCell = [](TObject*, Integer r, Integer, bool& can) { can = r != 2; };
  RightClick(G, CellCentre(G, 2, 2));
  EXPECT_EQ(G->Col(), 2);
  EXPECT_EQ(G->Row(), 2);
  EXPECT_FALSE(G->EditorMode());
  EXPECT_EQ(G->Cells(2, 2), u"mailto:sales@example.org");
}

TEST_P(MouseTest, AHeaderClickSortRecordsItsDuration) {
  G->SortSettings()->SetShow(true);
  Cardinal now = 5000;
  SetTickSource([&] { return now; });
  TScopeExit resetTicks([] { SetTickSource(nullptr); });
  // The sort reads the column's format once: it takes 250 ms here.
  G->OnGetFormat = [&](TObject*, Integer, TSortStyle&, String&, String&) { now += 250; };
  EXPECT_EQ(G->SortTime(), 0);
  LeftClick(G, CellCentre(G, 3, 0));
  EXPECT_EQ(G->SortSettings()->Column(), 3);
  EXPECT_EQ(G->SortTime(), 250);
}

// With Grouping.AutoSelectGroup a release on an open group's header row (off the tree column)
// selects the group; a closed group, or the option off, leaves the cell alone.
TEST_P(MouseTest, AReleaseOnAGroupHeaderSelectsTheGroup) {
  const Char* values[] = {u"ب", u"الف", u"ب", u"الف", u"ب"};
  for (Integer r = 1; r <= 5; ++r) G->SetCells(2, r, values[r - 1]);
  G->Group(2);
  // Rows: 1 group "الف" over 2 and 3, 4 group "ب" over 5 to 7; columns 0 to 3.
  ASSERT_EQ(G->RowCount(), 8);
  ASSERT_TRUE(G->IsNode(1) && G->IsNode(4));
  auto selection = [&] {
    const TGridRect s = G->Selection();
    return std::vector<Integer>{s.Left, s.Top, s.Right, s.Bottom};
  };
  using Sel = std::vector<Integer>;
  LeftClick(G, CellCentre(G, 2, 4));
  EXPECT_EQ(selection(), (Sel{2, 4, 2, 4}));
  G->Grouping()->SetAutoSelectGroup(true);
  LeftClick(G, CellCentre(G, 2, 4));
  EXPECT_EQ(selection(), (Sel{1, 4, 3, 7}));
  LeftClick(G, CellCentre(G, 1, 1));
  EXPECT_EQ(selection(), (Sel{1, 1, 3, 3}));
  // A plain row selects as ever.
  LeftClick(G, CellCentre(G, 2, 6));
  EXPECT_EQ(selection(), (Sel{2, 6, 2, 6}));
  // A closed group: its header row alone.
  G->ContractNode(1);
  ASSERT_EQ(G->RowCount(), 6);
  LeftClick(G, CellCentre(G, 3, 1));
  EXPECT_EQ(selection(), (Sel{3, 1, 3, 1}));
  // The open group below it, now at row 2, still covers its own rows.
  LeftClick(G, CellCentre(G, 3, 2));
  EXPECT_EQ(selection(), (Sel{1, 2, 3, 5}));
  // Disjunct rows: the group's rows are flagged.
  G->MouseActions()->SetDisjunctRowSelect(true);
  G->ClearRowSelect();
  LeftClick(G, CellCentre(G, 3, 2));
  for (Integer r = 1; r < G->RowCount(); ++r) EXPECT_EQ(G->RowSelect(r), r >= 2) << r;
}

// The release ends a range selection even when OnSelectCell refused the disjunct cell: moving
// the pointer afterwards, no button held, selects nothing more.
TEST_P(MouseTest, AReleaseOnARefusedDisjunctCellEndsTheRange) {
  G->SetOptions(With(G->Options(), {goRangeSelect}));
  G->MouseActions()->SetDisjunctCellSelect(true);
  G->OnSelectCell = [](TObject*, Integer c, Integer r, bool& can) { can = !(c == 3 && r == 3); };
  const TGridRect before = G->Selection();
  LeftClick(G, CellCentre(G, 3, 3));
  MouseTo(G, CellCentre(G, 4, 5));
  EXPECT_EQ(G->Selection(), before);
  // An allowed cell the same.
  LeftClick(G, CellCentre(G, 2, 2));
  MouseTo(G, CellCentre(G, 4, 4));
  EXPECT_EQ(G->Selection(), (TGridRect{2, 2, 2, 2}));
}

// A press on a node's glyph opens or closes the node and marks no row of a disjunct row
// selection; a press elsewhere in the rows still marks its row.
TEST_P(MouseTest, ANodeGlyphPressMarksNoDisjunctRow) {
  G->MouseActions()->SetDisjunctRowSelect(true);
  G->AddNode(2, 3);
  G->GotoCell(3, 1);
  G->ClearRowSelect();
  // On the glyph: 10 pixels from the row header's leading edge.
  const TPoint glyph = CellPoint(G, 0, 2, 10, G->RowHeights(2) / 2);
  LeftClick(G, glyph);
  EXPECT_TRUE(G->GetNodeState(2));  // closed
  EXPECT_EQ(G->RowSelectCount(), 0);
  LeftClick(G, glyph);
  EXPECT_FALSE(G->GetNodeState(2));
  EXPECT_EQ(G->RowSelectCount(), 0);
  LeftClick(G, CellCentre(G, 3, 4));
  EXPECT_TRUE(G->RowSelect(4));
  EXPECT_EQ(G->RowSelectCount(), 1);
}

// Selecting whole rows, columns or the whole grid from the headers ends what the cells had under
// way: the grid's exit processing runs (OnExit), once per press.
TEST_P(MouseTest, AHeaderSelectionRunsTheExitProcessing) {
  G->SetOptions(With(G->Options(), {goRangeSelect}));
  G->MouseActions()->SetRowSelect(true);
  G->MouseActions()->SetColSelect(true);
  G->MouseActions()->SetAllSelect(true);
  Integer exits = 0;
  G->OnExit = [&](TObject*) { ++exits; };
  struct TCase {
    const char* Place;
    TGridCoord Cell;
    TGridRect Want;
  } cases[] = {
      {"row header", {0, 3}, {1, 3, 4, 3}},
      {"column header", {2, 0}, {2, 1, 2, 5}},
      {"corner", {0, 0}, {1, 1, 4, 5}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Place);
    exits = 0;
    LeftClick(G, CellCentre(G, c.Cell.X, c.Cell.Y));
    EXPECT_EQ(G->Selection(), c.Want);
    EXPECT_EQ(exits, 1);
  }
  // A press in the cells is no exit.
  exits = 0;
  LeftClick(G, CellCentre(G, 3, 4));
  EXPECT_EQ(exits, 0);
}

INSTANTIATE_TEST_SUITE_P(Grid, MouseTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "RightToLeft" : "LeftToRight");
                         });

TEST(CellHints, CellTextsAndTheHintEvent) {
  TShownGrid s(4, 4, true);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetCells(1, 1, u"<B>قیمت</B> کالا");
  g->SetCells(2, 2, u"متنی بسیار بلند که در این خانه جا نمی‌شود");
  g->SetCells(3, 2, u"کوتاه");
  auto hintAt = [&](Integer c, Integer r) {
    THintInfo info;
    info.CursorPos = CellCentre(g, c, r);
    g->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info.HintStr;
  };
  EXPECT_EQ(hintAt(1, 1), u"");
  g->SetHintShowCells(true);
  EXPECT_EQ(hintAt(1, 1), u"قیمت کالا");  // without its tags
  EXPECT_EQ(hintAt(0, 1), u"");            // not for fixed cells
  g->SetHTMLHint(true);
  EXPECT_EQ(hintAt(1, 1), u"<B>قیمت</B> کالا");
  g->SetHintShowCells(false);
  g->SetHintShowLargeText(true);
  EXPECT_EQ(hintAt(2, 2), u"متنی بسیار بلند که در این خانه جا نمی‌شود");
  EXPECT_EQ(hintAt(3, 2), u"");
  g->OnGridHint = [](TObject*, Integer r, Integer c, String& h) { h = IntToStr(r) + u"," + IntToStr(c); };
  EXPECT_EQ(hintAt(3, 2), u"2,3");
  g->OnGridHint = nullptr;
  g->AddBalloon(1, 2, u"راهنما", u"مبلغ را وارد کنید", biInfo);
  EXPECT_EQ(hintAt(1, 2), u"");  // balloons off
  g->Balloon()->SetEnable(true);
  // With balloons on, the balloon window speaks for the cell and the plain hint stays quiet.
  EXPECT_EQ(hintAt(1, 2), u"");
  String title, text;
  TBalloonIcon icon = biNone;
  ASSERT_TRUE(g->BalloonText(1, 2, title, text, icon));
  EXPECT_EQ(title, u"راهنما");
  EXPECT_EQ(text, u"مبلغ را وارد کنید");
  g->OnCellBalloon = [](TObject*, Integer, Integer, String& t, String& x, TBalloonIcon&) {
    t.clear();
    x = u"!";
  };
  ASSERT_TRUE(g->BalloonText(1, 2, title, text, icon));
  EXPECT_EQ(text, u"!");
}

namespace {

String LastMarkupHint;
TRect LastHintRect;

class TRecordingHint : public THintWindow {
 public:
  explicit TRecordingHint(TComponent* AOwner) : THintWindow(AOwner) {}
  void ActivateHint(TRect R, const String& AHint) override {
    LastMarkupHint = AHint;
    LastHintRect = R;
  }
};

THintWindow* MakeRecordingHint(TComponent* Owner) { return new TRecordingHint(Owner); }

}  // namespace

// The hint has the bold value and stands with its leading top corner on the sized cell's.
TEST(SizingHint, AMarkupHintWindowGetsTheBoldValueOverTheSizedCell) {
  GridHTMLHintWindowClass = MakeRecordingHint;
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TShownGrid s(4, 4, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    TGridOptions o = g->Options();
    o.Include(goColSizing);
    g->SetOptions(o);
    g->SetHintShowSizing(true);
    const TRect r = g->CellRect(1, 0);
    const Integer edge = rtl ? r.Left : r.Right - 1, step = rtl ? -10 : 10;
    LeftDown(g, TPoint(edge, 5));
    MouseTo(g, TPoint(edge + step, 5), MK_LBUTTON);
    LeftUp(g, TPoint(edge + step, 5));
    EXPECT_EQ(LastMarkupHint, u"cw=<b>74</b>");
    const TPoint corner = g->ClientToScreen(TPoint(rtl ? r.Right : r.Left, r.Top));
    EXPECT_EQ(rtl ? LastHintRect.Right : LastHintRect.Left, corner.X);
    EXPECT_EQ(LastHintRect.Top, corner.Y);
    EXPECT_GT(LastHintRect.Height(), 0);
  }
  GridHTMLHintWindowClass = nullptr;
}

// With caret positioning a press tells the editor it opens to put its caret under the pointer;
// without the option a press says nothing.
TEST_P(MouseTest, CaretPositioningMarksAPressForTheEditor) {
  G->MouseActions()->SetCaretPositioning(true);
  LeftClick(G, CellCentre(G, 2, 2));
  EXPECT_TRUE(G->LButFlg);
  G->LButFlg = false;
  G->MouseActions()->SetCaretPositioning(false);
  LeftClick(G, CellCentre(G, 3, 2));
  EXPECT_FALSE(G->LButFlg);
}
