// The cell graphics operations and tree rows: what each sets, keeps and answers.
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

TEST(CellGraphicsApi, GettersAnswerTheirDefaultsWithoutAGraphicOfTheirKind) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 5));
  EXPECT_EQ(g->GetShapeColor(1, 1), clNone);
  EXPECT_EQ(g->GetComment(1, 1), u"");
  EXPECT_EQ(g->GetPicture(1, 1), nullptr);
  // IsRotated returns the angle through this variable; its bool result tells whether the cell has
  // a rotation at all.
  Integer a = 0;
  EXPECT_FALSE(g->IsRotated(1, 1, a));
  // -1 means no radio row, since 0 would be a valid row index.
  EXPECT_EQ(g->GetRadioButtonColumnIndex(2), -1);
}

TEST(CellGraphicsApi, AMarkerKeepsTheCommentItIsAddedTo) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 5));
  g->AddComment(2, 2, u"یادداشت");
  g->AddMarker(2, 2, 1, 3);
  EXPECT_EQ(g->GetComment(2, 2), u"یادداشت");
  Integer p = 0, l = 0;
  g->GetMarker(2, 2, p, l);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(l, 3);
  // Removing the marker must leave the comment in the same cell; the level then reads back as 0.
  g->RemoveMarker(2, 2);
  EXPECT_EQ(g->GetComment(2, 2), u"یادداشت");
  g->GetMarker(2, 2, p, l);
  EXPECT_EQ(l, 0);
}

TEST(CellGraphicsApi, ANewGraphicReplacesTheOldAndFreesWhatItOwned) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 5));
  TPicture* p = g->CreatePicture(1, 1, false, noStretch, 0, haLeft, vaTop);
  ASSERT_EQ(g->GetPicture(1, 1), p);
  // From here p dangles, so the checks below ask the grid and don't touch the pointer.
  g->AddShape(1, 1, 6, clYellow, clBlack, haLeft, vaTop);  // the picture is freed with its graphic
  EXPECT_FALSE(g->HasPicture(1, 1));
  EXPECT_EQ(g->GetShapeColor(1, 1), clYellow);
}

TEST(CellGraphicsApi, RotationIsKeptAsAnAngleFrom0To359) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 5));
  g->SetRotated(1, 1, -90);
  Integer a = 0;
  ASSERT_TRUE(g->IsRotated(1, 1, a));
  // -90 + 360 = 270.
  EXPECT_EQ(a, 270);
}

TEST(CellGraphicsApi, ARadioColumnHasOneCheckedRow) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 8));
  g->AddRadioButtonColumn(2);
  g->SetRadioButtonColumnIndex(2, 5);
  EXPECT_EQ(g->GetRadioButtonColumnIndex(2), 5);
  EXPECT_TRUE(g->IsRadioButtonChecked(2, 5));
  EXPECT_FALSE(g->IsRadioButtonChecked(2, 4));
  // The grid has columns 0 to 4 and rows 0 to 7, so column 9 and row 99 are both out of range and
  // must raise.
  EXPECT_THROW(g->AddRadioButton(9, 1, true), Exception);
  EXPECT_THROW(g->AddTriStateCheckBox(1, 99, cbGrayed), Exception);
}

TEST(TreeRows, ContractingANodeHidesItsSpanAndExpandingShowsItAgain) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 10));
  // Each row's text is its own number, so a shift of the rows shows in the cells.
  for (Integer r = 1; r < 10; ++r) g->SetCells(1, r, IntToStr(r));
  g->AddNode(2, 4);  // rows 2..5
  EXPECT_TRUE(g->IsNode(2));
  EXPECT_EQ(g->GetNodeLevel(2), 1);
  EXPECT_EQ(g->GetRowIndent(3), g->CellNode()->NodeIndent());
  EXPECT_EQ(g->GetParentRow(4), 2);
  // Row 7 lies past the span's last row, 5, so it has no parent.
  EXPECT_EQ(g->GetParentRow(7), -1);
  g->ContractNode(2);
  EXPECT_TRUE(g->GetNodeState(2));
  // The node's own row 2 stays and rows 3 to 5 are hidden: 10 - 3 = 7. Row indexes count the
  // visible rows, so index 3 now reads the old row 6.
  EXPECT_EQ(g->RowCount(), 7);
  EXPECT_EQ(g->Cells(1, 3), u"6");
  g->ExpandNode(2);
  EXPECT_EQ(g->RowCount(), 10);
  EXPECT_EQ(g->Cells(1, 3), u"3");
  EXPECT_EQ(g->CheckIntegrity(), u"");
  g->RemoveNode(2);
  EXPECT_FALSE(g->HasNodes());
  EXPECT_EQ(g->GetRowIndent(3), 0);
}

}  // namespace
