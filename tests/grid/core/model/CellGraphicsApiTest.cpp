// The cell graphics operations and tree rows: what each sets, keeps and answers.
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

// None of these queries creates a graphic or throws on a bare cell. Each kind has its own "nothing
// here" answer, and callers depend on telling it from real data.
TEST(CellGraphicsApi, GettersAnswerTheirDefaultsWithoutAGraphicOfTheirKind) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 5));
  EXPECT_EQ(g->GetShapeColor(1, 1), clNone);
  EXPECT_EQ(g->GetComment(1, 1), u"");
  EXPECT_EQ(g->GetPicture(1, 1), nullptr);
  Integer a = 0;
  EXPECT_FALSE(g->IsRotated(1, 1, a));
  // -1 is also the answer for a radio column in which no row is checked, so it does not tell a
  // missing column from an unchecked one.
  EXPECT_EQ(g->GetRadioButtonColumnIndex(2), -1);
}

TEST(CellGraphicsApi, AMarkerKeepsTheCommentItIsAddedTo) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 5));
  g->AddComment(2, 2, u"یادداشت");
  // A marker joins the graphic already in the cell instead of replacing it, unlike a shape or a
  // picture. The comment therefore has to survive both adding and removing the marker.
  g->AddMarker(2, 2, 1, 3);
  EXPECT_EQ(g->GetComment(2, 2), u"یادداشت");
  Integer p = 0, l = 0;
  g->GetMarker(2, 2, p, l);
  EXPECT_EQ(p, 1);
  EXPECT_EQ(l, 3);
  g->RemoveMarker(2, 2);
  EXPECT_EQ(g->GetComment(2, 2), u"یادداشت");
  // After the removal only the second value is checked: 0 there stands for no marker. The
  // comment's graphic is still in the cell, so the query does run against a graphic.
  g->GetMarker(2, 2, p, l);
  EXPECT_EQ(l, 0);
}

TEST(CellGraphicsApi, ANewGraphicReplacesTheOldAndFreesWhatItOwned) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 5));
  // The raw pointer is good only while its graphic stays in the cell. Once the shape is added, p
  // must not be used again, so the test goes on to ask the grid instead.
  TPicture* p = g->CreatePicture(1, 1, false, noStretch, 0, haLeft, vaTop);
  ASSERT_EQ(g->GetPicture(1, 1), p);
  g->AddShape(1, 1, 6, clYellow, clBlack, haLeft, vaTop);  // the picture is freed with its graphic
  EXPECT_FALSE(g->HasPicture(1, 1));
  EXPECT_EQ(g->GetShapeColor(1, 1), clYellow);
}

// Removing a graphic says whether there was one; removing by kind leaves other kinds; an empty
// cell stays empty with its graphic; the row check boxes' shared graphic is never freed by a cell.
TEST(CellGraphicsApi, RemovingAndReplacingGraphics) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 5));
  g->AddComment(2, 2, u"یادداشت");
  EXPECT_EQ(g->Cells(2, 2), u"");
  EXPECT_FALSE(g->RemoveCellGraphicOfType(2, 2, ctShape));
  // One matching kind in the set is enough: the cell holds no shape, yet the answer is true. It
  // also proves that the refused removal just before left the comment in place.
  EXPECT_TRUE(g->HasCellTypeIn(2, 2, {ctShape, ctComment}));
  EXPECT_TRUE(g->RemoveCellGraphicOfType(2, 2, ctComment));
  EXPECT_FALSE(g->HasCellTypeIn(2, 2, {ctComment}));
  EXPECT_FALSE(g->RemoveCellGraphic(2, 2));
  g->AddShape(3, 3, 1, clRed, clBlack, haLeft, vaTop);
  EXPECT_TRUE(g->RemoveCellGraphic(3, 3));
  EXPECT_EQ(g->GetCellType(3, 3), ctEmpty);
  // A merged block answers by its base cell.
  g->AddComment(1, 1, u"x");
  // The block covers columns 1 to 2 and rows 1 to 2, with the comment on its base cell (1, 1).
  // Asking at (2, 2) must be redirected there, since that cell got no graphic of its own.
  g->MergeCells(1, 1, 2, 2);
  EXPECT_TRUE(g->HasCellTypeIn(2, 2, {ctComment}));
  g->MouseActions()->SetHotmailRowSelect(true);
  // The row check boxes of column 0 come from one graphic that many rows answer with. The pointer
  // is kept so that a later comparison can show it is still the same object.
  TCellGraphic* shared = g->GetCellGraphic(0, 2);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->CellType(), ctRowCheckBox);
  // The answer is false although the cell does show a graphic, because the shared one does not
  // belong to the cell. Freeing it here would leave the other rows with a dangling pointer.
  EXPECT_FALSE(g->RemoveCellGraphic(0, 2));
  // A comment in column 0 must get a graphic of its own. If it were written into the shared one,
  // removing it at row 3 would disturb rows 2 and 4, which are checked next.
  g->AddComment(0, 3, u"c");
  g->RemoveComment(0, 3);
  EXPECT_EQ(g->GetCellGraphic(0, 2), shared);
  EXPECT_EQ(g->GetCellType(0, 4), ctRowCheckBox);
}

// A picture's drawn size by its stretch mode, its padding taken once off each side of the area.
TEST(CellGraphicsApi, APictureSizeFollowsItsStretchModeAndPadding) {
  // The padding comes off each dimension once in total: a 54 by 54 cell with padding 4 leaves 50
  // by 50, so a 10 by 20 picture stretched with its ratio becomes 25 by 50. Plain Shrink ignores
  // the ratio: 300 by 10 in a 50 by 40 area takes the whole area, while 20 by 10 fits and keeps
  // its size. noStretch ignores both cell and padding.
  struct TCase {
    TStretchMode Mode;
    Integer PW, PH, Padding, CW, CH;
    TPoint Want;
  } cases[] = {
      {ShrinkWithAspectRatio, 200, 100, 0, 50, 50, {50, 25}}, {ShrinkWithAspectRatio, 20, 10, 0, 50, 50, {20, 10}},
      {StretchWithAspectRatio, 20, 10, 0, 50, 50, {50, 25}},  {StretchWithAspectRatio, 10, 20, 4, 54, 54, {25, 50}},
      {Shrink, 300, 10, 4, 54, 44, {50, 40}},                 {Shrink, 20, 10, 4, 54, 44, {20, 10}},
      {Stretch, 30, 30, 10, 60, 40, {50, 30}},                {noStretch, 300, 200, 10, 60, 40, {300, 200}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Mode) + " " + std::to_string(c.PW) + "x" + std::to_string(c.PH));
    TBitmap bmp;
    bmp.SetSize(c.PW, c.PH);
    TPicture pic;
    pic.SetGraphic(&bmp);
    // Declared after the picture and therefore destroyed before it, so the graphic never outlives
    // the picture it was given.
    TCellGraphic g;
    g.SetPicture(&pic, false, c.Mode, c.Padding, haLeft, vaTop);
    EXPECT_EQ(g.GetPictureSize(c.CW, c.CH, true), c.Want);
    EXPECT_EQ(g.GetPictureSize(c.CW, c.CH, false), c.Want);
  }
  // Other kinds have no picture size.
  TCellGraphic other;
  other.SetImageIdx(1, haLeft, vaTop);
  EXPECT_EQ(other.GetPictureSize(50, 50, false), TPoint(0, 0));
}

// Whole turns come off an angle; a full turn stays a full turn.
TEST(CellGraphicsApi, RotationIsKeptAsAnAngleFrom0To360) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 5));
  g->SetRotated(1, 1, -90);
  Integer a = 0;
  ASSERT_TRUE(g->IsRotated(1, 1, a));
  EXPECT_EQ(a, 270);
  // Examples: -390 + 720 = 330 and 721 - 720 = 1. Whole turns end differently by sign: 720 comes
  // down to 360, but -360 comes up to 0. Both ways of setting an angle must agree on this.
  for (auto [given, kept] : {std::pair{-30, 330}, std::pair{360, 360}, std::pair{720, 360}, std::pair{721, 1},
                             std::pair{-360, 0}, std::pair{-390, 330}, std::pair{0, 0}}) {
    g->AddRotated(2, 2, given, u"متن");
    ASSERT_TRUE(g->IsRotated(2, 2, a)) << given;
    EXPECT_EQ(a, kept) << given;
    g->SetRotated(3, 3, given);
    // An angle of 0 still counts as rotated: the kind of graphic decides the answer, not the size
    // of the angle.
    ASSERT_TRUE(g->IsRotated(3, 3, a)) << given;
    EXPECT_EQ(a, kept) << given;
  }
  EXPECT_EQ(g->Cells(2, 2), u"متن");
}

TEST(CellGraphicsApi, ARadioColumnHasOneCheckedRow) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 8));
  g->AddRadioButtonColumn(2);
  // The index is a row number in the grid, not a position among the buttons, so 5 means row 5.
  g->SetRadioButtonColumnIndex(2, 5);
  EXPECT_EQ(g->GetRadioButtonColumnIndex(2), 5);
  EXPECT_TRUE(g->IsRadioButtonChecked(2, 5));
  EXPECT_FALSE(g->IsRadioButtonChecked(2, 4));
  // The grid has columns 0 to 4 and rows 0 to 7. One call breaks the column limit and the other
  // the row limit, and both must throw rather than store a graphic outside the grid.
  EXPECT_THROW(g->AddRadioButton(9, 1, true), Exception);
  EXPECT_THROW(g->AddTriStateCheckBox(1, 99, cbGrayed), Exception);
}

// ---- Check boxes

TEST(CellCheckBoxes, ADataCheckBoxKeepsACellThatAlreadySaysCheckedOrUnchecked) {
  // A data check box keeps its state in the cell's text. The state passed in is used only when the
  // text is neither of the two known values, and then it overwrites that text: the third case
  // turns a word into "Y".
  struct Case {
    const char16_t* Before;
    bool State;
    const char16_t* After;
    bool Checked;
  } cases[] = {
      {u"N", true, u"N", false},  // the data decides, not the default state
      {u"Y", false, u"Y", true},
      {u"قیمت", true, u"Y", true},
      {u"", false, u"N", false},
  };
  for (const Case& c : cases) {
    Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
    // The text has to be there before the box is added, because adding the box is what reads it.
    g->SetCells(1, 1, c.Before);
    g->AddCheckBox(1, 1, c.State, true);
    EXPECT_EQ(g->Cells(1, 1), c.After) << "before: " << UTF8Encode(c.Before);
    EXPECT_EQ(g->IsChecked(1, 1), c.Checked) << "before: " << UTF8Encode(c.Before);
    EXPECT_TRUE(g->HasDataCheckBox(1, 1));
  }
}

TEST(CellCheckBoxes, TheCheckedTextsComeThroughTheEventsPerCell) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  // The handler gets the default text in v and leaves it alone for other columns, so column 1
  // keeps "Y" and "N". Both handlers are set before the boxes are added, since adding a data box
  // already writes its text.
  g->OnGetCheckTrue = [](TObject*, Integer c, Integer, String& v) {
    if (c == 2) v = u"بله";
  };
  g->OnGetCheckFalse = [](TObject*, Integer c, Integer, String& v) {
    if (c == 2) v = u"خیر";
  };
  g->AddCheckBox(1, 1, true, true);
  g->AddCheckBox(2, 1, true, true);
  EXPECT_EQ(g->Cells(1, 1), u"Y");
  EXPECT_EQ(g->Cells(2, 1), u"بله");
  // The toggle has to recognise the custom text as checked before it can write the opposite one.
  // Comparing with the built-in "Y" would read this cell as unchecked.
  EXPECT_TRUE(g->ToggleCheckBox(2, 1));
  EXPECT_EQ(g->Cells(2, 1), u"خیر");
  EXPECT_FALSE(g->IsChecked(2, 1));
}

TEST(CellCheckBoxes, ACheckBoxReplacesAPictureAndOutsideCellsAreRefused) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  g->CreatePicture(1, 1, false, noStretch, 0, haLeft, vaTop);
  g->AddCheckBox(1, 1, true, false);
  EXPECT_FALSE(g->HasPicture(1, 1));
  EXPECT_TRUE(g->HasCheckBox(1, 1));
  EXPECT_EQ(g->GetCellGraphic(1, 1)->CellHAlign(), haBeforeText);
  // Valid indexes run from 0 to 3, so 4 is the first one outside. The pairs break the column limit
  // alone, the row limit alone, and both.
  for (auto [c, r] : {std::pair{4, 1}, std::pair{1, 4}, std::pair{9, 9}}) {
    // The exception is caught by hand because its message is checked too. ADD_FAILURE does not end
    // the test, so the remaining pairs still run.
    try {
      g->AddCheckBox(c, r, true, false);
      ADD_FAILURE() << c << "," << r;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), u"Invalid cell");
    }
    EXPECT_THROW(g->AddCheckBox(c, r, cbGrayed), Exception);
    EXPECT_THROW(g->AddRadioButton(c, r, false), Exception);
  }
  // Within the rows counting the hidden ones but beyond the shown ones: the grid refuses the
  // cell and the new graphic is not leaked (the sanitizer checks).
  g->HideRow(2);
  // With one of four rows hidden, the shown rows are 0 to 2. Row 3 passes a check against the full
  // count and fails only later, when the graphic has already been made.
  EXPECT_THROW(g->AddCheckBox(1, 3, false, false), Exception);
}

TEST(CellCheckBoxes, ATriStateBoxOutsideANodeCyclesThroughGrayed) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  // Passing a TCheckBoxState instead of a bool selects the overload that makes a three-state box.
  g->AddCheckBox(1, 1, cbUnchecked);
  std::vector<TCheckBoxState> seen;
  // Three toggles make a full cycle; the fourth shows that it starts again at grayed.
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(g->ToggleCheckBox(1, 1));
    seen.push_back(g->GetCellGraphic(1, 1)->CellCheckBoxState());
  }
  EXPECT_EQ(seen, (std::vector<TCheckBoxState>{cbGrayed, cbChecked, cbUnchecked, cbGrayed}));
  EXPECT_TRUE(g->SetCheckBoxState(1, 1, cbChecked));
  EXPECT_TRUE(g->IsChecked(1, 1));
  EXPECT_FALSE(g->SetCheckBoxState(2, 2, cbChecked));  // no tri-state box there
  // Cells without a box, or outside the grid, answer no state and change nothing.
  g->MouseActions()->SetHotmailRowSelect(true);
  bool state = true;
  // Row selection is on here, so column 0 has boxes of its own. The pairs with column 0 and rows
  // -1 and 99 check that a bad row is refused before it is used to look up a selection flag.
  for (auto [c, r] : {std::pair{2, 2}, std::pair{-1, 1}, std::pair{0, -1}, std::pair{0, 99}, std::pair{9, 1}}) {
    EXPECT_FALSE(g->GetCheckBoxState(c, r, state)) << c << "," << r;
    EXPECT_FALSE(g->SetCheckBoxState(c, r, true)) << c << "," << r;
    EXPECT_FALSE(g->ToggleCheckBox(c, r)) << c << "," << r;
  }
  // Column 0 of a row-select grid reports the row's selection flag.
  g->SetRowSelect(2, true);
  ASSERT_TRUE(g->GetCheckBoxState(0, 2, state));
  EXPECT_TRUE(state);
  // Writing the box goes the other way too: it clears the row's selection, so the two cannot
  // disagree.
  EXPECT_TRUE(g->SetCheckBoxState(0, 2, false));
  EXPECT_FALSE(g->RowSelect(2));
}

TEST(CellCheckBoxes, ChangeEventsFireOncePerRealChange) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
  std::vector<String> log;
  g->OnCheckBoxChange = [&](TObject*, Integer c, Integer r, bool s) {
    log.push_back(IntToStr(c) + u"," + IntToStr(r) + u"=" + (s ? u"1" : u"0"));
  };
  // Column 1 gets plain boxes and column 2 data boxes, all checked. Filling a column is setup
  // rather than a change, so the log must still be empty afterwards.
  g->AddCheckBoxColumn(1, false, false);
  g->AddCheckBoxColumn(2, true, true);
  EXPECT_TRUE(log.empty());
  g->SetCheckBoxStateEx(1, 2, true);
  g->SetCheckBoxStateEx(1, 2, true);   // no change
  g->SetCheckBoxStateEx(2, 3, true);   // already "Y"
  g->SetCheckBoxStateEx(2, 3, false);
  g->SetCheckBoxState(1, 4, true);     // the plain setter is silent
  EXPECT_EQ(log, (std::vector<String>{u"1,2=1", u"2,3=0"}));
  log.clear();
  // Rows 2 and 4 are already checked, one by the announcing setter and one by the silent one. Only
  // rows 1, 3 and 5 really change, and row 0 has no box to report.
  g->CheckAll(1);
  EXPECT_EQ(log, (std::vector<String>{u"1,1=1", u"1,3=1", u"1,5=1"}));
  log.clear();
  g->UnCheckAll(2);
  EXPECT_EQ(log.size(), 4u);  // rows 1, 2, 4 and 5 were checked
  EXPECT_EQ(g->Cells(2, 5), u"N");
  g->RemoveCheckBoxColumn(1);
  EXPECT_FALSE(g->HasCheckBox(1, 3));
  EXPECT_TRUE(g->HasCheckBox(2, 3));
}

TEST(CellCheckBoxes, AUserToggleAsksWhetherTheCellMayBeEdited) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  g->AddCheckBox(1, 1, false, false);
  Integer changes = 0;
  g->OnCheckBoxChange = [&](TObject*, Integer, Integer, bool) { ++changes; };
  // Without editing the user's toggle is refused; the program's own toggle is not.
  EXPECT_FALSE(g->ToggleCheckBoxCell(1, 1));
  EXPECT_FALSE(g->IsChecked(1, 1));
  // The program's toggle skips the question of editing but still fires the change event, unlike
  // SetCheckBoxState.
  EXPECT_TRUE(g->ToggleCheckBox(1, 1));
  EXPECT_TRUE(g->IsChecked(1, 1));
  // With this setting the user may toggle a box although the grid is not in editing.
  g->ControlLook()->SetCheckAlwaysActive(true);
  EXPECT_TRUE(g->ToggleCheckBoxCell(1, 1, true));
  EXPECT_FALSE(g->IsChecked(1, 1));
  // The two successful toggles count; the refused one fired nothing.
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(g->ToggleCheckBox(2, 2));  // no box
}

TEST(CellCheckBoxes, StateOfAHiddenRowIsReadAndWrittenByItsRealIndex) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
  g->AddCheckBox(1, 3, true, false);
  g->AddCheckBox(2, 3, false, true);
  g->HideRow(3);
  bool s = false;
  ASSERT_TRUE(g->GetCheckBoxState(1, 3, s));
  EXPECT_TRUE(s);
  EXPECT_TRUE(g->SetCheckBoxState(2, 3, true));
  // AllCells counts hidden rows as well. Cells counts only the shown ones, so with row 3 hidden it
  // would read a different row here.
  EXPECT_EQ(g->AllCells(2, 3), u"Y");
  EXPECT_TRUE(g->SetCheckBoxState(1, 3, false));
  g->UnHideRow(3);
  EXPECT_FALSE(g->IsChecked(1, 3));
  EXPECT_TRUE(g->IsChecked(2, 3));
}

TEST(CellCheckBoxes, AGroupNodeChecksItsChildrenAndAChildGraysItsNode) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 8));
  g->Grouping()->SetAutoCheckGroup(true);
  // The node must exist before the column of boxes is added: that is how row 1 gets a three-state
  // box while its children get ordinary ones.
  g->AddNode(1, 4);  // node row 1, children 2..4
  g->AddCheckBoxColumn(2, false, false);
  ASSERT_EQ(g->GetCellType(2, 1), ctTriStateCheckBox);
  {
    Owned<TRavUvuzovOvaz> copy(NewGrid(3, 3));
    copy->Assign(g.get());
    EXPECT_TRUE(copy->Grouping()->AutoCheckGroup());
  }
  // A node's box goes from unchecked straight to checked, without the grayed step of a three-state
  // box outside a node. Row 5 lies below the span and must stay untouched.
  ASSERT_TRUE(g->ToggleCheckBox(2, 1));
  EXPECT_EQ(g->GetCellGraphic(2, 1)->CellCheckBoxState(), cbChecked);
  for (Integer r = 2; r <= 4; ++r) EXPECT_TRUE(g->IsChecked(2, r)) << r;
  EXPECT_FALSE(g->IsChecked(2, 5));
  // With row 3 unchecked and rows 2 and 4 checked the children disagree, so the node turns gray.
  // Checking row 3 again makes them agree and the node follows.
  ASSERT_TRUE(g->ToggleCheckBox(2, 3));
  EXPECT_EQ(g->GetCellGraphic(2, 1)->CellCheckBoxState(), cbGrayed);
  ASSERT_TRUE(g->ToggleCheckBox(2, 3));
  EXPECT_EQ(g->GetCellGraphic(2, 1)->CellCheckBoxState(), cbChecked);
  // A grayed node becomes checked; a contracted node reaches its hidden children.
  g->ToggleCheckBox(2, 3);
  g->ToggleCheckBox(2, 1);
  EXPECT_EQ(g->GetCellGraphic(2, 1)->CellCheckBoxState(), cbChecked);
  g->ContractNode(1);
  // The node was checked, so this unchecks it and must reach rows 2 to 4 while they are hidden.
  // Expanding afterwards confirms it on a real child row.
  g->ToggleCheckBox(2, 1);
  for (Integer r = 2; r <= 4; ++r) EXPECT_FALSE(g->IsChecked(2, r)) << r;
  g->ExpandNode(1);
  EXPECT_FALSE(g->IsChecked(2, 3));
}

TEST(CellCheckBoxes, UndoGivesEachKindOfBoxItsStateBack) {
  for (bool data : {false, true}) {
    Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
    auto* undo = new TVurAzurUndoRedo(g.get());
    g->SetUndoRedo(undo);
    g->SetCells(1, 2, u"");
    g->AddCheckBox(1, 2, false, data);
    // Taken after the box is added, because a data box has by then written "N" into the empty
    // cell, while a plain box left it empty.
    const String textBefore = g->Cells(1, 2);
    ASSERT_TRUE(g->ToggleCheckBox(1, 2));
    ASSERT_TRUE(g->IsChecked(1, 2));
    // One step is enough, since the toggle was the last recorded change.
    undo->Undo();
    EXPECT_FALSE(g->IsChecked(1, 2)) << data;
    EXPECT_EQ(g->Cells(1, 2), textBefore) << data;  // a plain box's cell gets no "N"
    undo->Redo();
    EXPECT_TRUE(g->IsChecked(1, 2)) << data;
  }
  // A row hidden above the box: the undo still finds the box's row.
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 5));
  auto* undo = new TVurAzurUndoRedo(g.get());
  g->SetUndoRedo(undo);
  g->AddCheckBox(1, 3, false, false);
  g->HideRow(1);
  ASSERT_TRUE(g->ToggleCheckBox(1, 2));  // display row 2 is real row 3
  g->UnHideRow(1);
  ASSERT_TRUE(g->IsChecked(1, 3));
  // The step was made while the box stood at display row 2 and is undone when it stands at row 3.
  // It works only if the step remembers the real row.
  undo->Undo();
  EXPECT_FALSE(g->IsChecked(1, 3));
}

// ---- Radio buttons

TEST(CellRadioButtons, ToggleChecksOneAndLeavesACheckedOneAlone) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 6));
  g->AddRadioButtonColumn(2);
  g->SetRadioButtonColumnIndex(2, 3);
  // The last argument says whether to ask for permission to edit. With false the toggle goes
  // through in a grid that is not editable; with true the same grid refuses it further down.
  ASSERT_TRUE(g->ToggleRadioButtonCell(2, 5, false));
  EXPECT_EQ(g->GetRadioButtonColumnIndex(2), 5);
  EXPECT_FALSE(g->IsRadioButtonChecked(2, 3));
  EXPECT_TRUE(g->ToggleRadioButtonCell(2, 5, false));  // already checked: stays so
  EXPECT_TRUE(g->IsRadioButtonChecked(2, 5));
  EXPECT_FALSE(g->ToggleRadioButtonCell(2, 4, true));  // not editable
  EXPECT_FALSE(g->ToggleRadioButtonCell(1, 4, false));  // no radio button
  // -1 clears the whole column, a state the toggle cannot reach because it never unchecks a
  // button.
  g->SetRadioButtonColumnIndex(2, -1);
  EXPECT_EQ(g->GetRadioButtonColumnIndex(2), -1);
  g->RemoveRadioButtonColumn(2);
  EXPECT_FALSE(g->HasRadioButton(2, 3));
}

// ---- Buttons, scroll bars, interfaced cells, file pictures

TEST(CellButtons, TextAndPushGoThroughTheDisplayColumn) {
  Owned<TRavUvuzovOvaz> g(NewGrid(5, 4));
  g->AddButton(3, 1, 20, 16, u"...", haRight, vaCenter);
  TBitmap* glyph = g->CreateBitButton(2, 2, 30, 18, u"چاپ");
  ASSERT_NE(glyph, nullptr);
  // Both sizes share one integer: the first, 20, in the low 16 bits and the second, 16, above
  // them, giving 16 * 65536 + 20 = 1048596.
  EXPECT_EQ(g->GetCellGraphic(3, 1)->CellIndex(), (16 << 16) | 20);
  EXPECT_TRUE(g->HasButton(3, 1));
  EXPECT_TRUE(g->HasButton(2, 2));
  g->HideColumn(2);  // display column 2 now shows real column 3
  EXPECT_EQ(g->GetButtonText(2, 1), u"...");
  g->SetButtonText(2, 1, u"انتخاب");
  g->PushButton(2, 1, true);
  // GetCellGraphic is asked with real column 3 while the button calls above used display column 2.
  // Both must arrive at the same button.
  EXPECT_EQ(g->GetCellGraphic(3, 1)->CellText(), u"انتخاب");
  EXPECT_TRUE(g->GetCellGraphic(3, 1)->CellBoolean());
  EXPECT_EQ(g->GetButtonText(1, 1), u"");
  g->UnHideColumn(2);
  g->RemoveAllButtons();
  EXPECT_FALSE(g->HasButton(3, 1));
  EXPECT_FALSE(g->HasButton(2, 2));  // the owned glyph went with its graphic
}

TEST(CellScrollBars, PropertiesAndAnAutomaticRangeFromTheText) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  // -1 means no scroll bar, which leaves 0 free as a real position.
  EXPECT_EQ(g->GetScrollPosition(1, 1), -1);
  EXPECT_EQ(g->GetScrollProp(1, 1).Range, -1);
  g->AddScrollBar(1, 1, false);
  EXPECT_EQ(g->GetScrollProp(1, 1).PageSize, 0);
  EXPECT_EQ(g->GetScrollProp(1, 1).Range, 100);
  g->SetScrollProp(1, 1, {30, 200});
  g->SetScrollPosition(1, 1, 12);
  EXPECT_EQ(g->GetScrollPosition(1, 1), 12);
  EXPECT_EQ(g->GetScrollProp(1, 1).Range, 200);
  EXPECT_FALSE(g->HasAutoRangeScrollBar(1, 1));

  TGridTextHeightQuery old = GridTextHeightQuery();
  // Ten units for each character gives easy numbers: "abc" is 30 high and "abcdefgh" 80.
  SetGridTextHeightQuery([](TRavUvuzovOvaz* G, Integer c, Integer r) { return Integer(G->Cells(c, r).size()) * 10; });
  g->SetRowHeights(2, 40);
  g->SetCells(2, 2, u"abc");
  g->AddScrollBar(2, 2, true);
  EXPECT_TRUE(g->HasAutoRangeScrollBar(2, 2));
  // The page is the height of the row, 40, and the range is the height of the text.
  EXPECT_EQ(g->GetScrollProp(2, 2).PageSize, 40);
  EXPECT_EQ(g->GetScrollProp(2, 2).Range, 30);
  g->SetCells(2, 2, u"abcdefgh");
  // The text changed after the bar was added, so the range has to be worked out when it is read,
  // not stored when the bar is made.
  EXPECT_EQ(g->GetScrollProp(2, 2).Range, 80);
  SetGridTextHeightQuery(old);
  g->RemoveScrollBar(2, 2);
  EXPECT_FALSE(g->HasScrollBar(2, 2));
}

TEST(CellInterfaced, TheObjectIsNotOwnedByTheCell) {
  // Declared outside the block so that it outlives the grid. It sits in two cells, so a grid that
  // freed it would do so twice, and on an object from the stack.
  TInterfacedPersistent obj;
  {
    Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
    g->AddInterfacedCell(1, 1, &obj);
    EXPECT_EQ(g->GetInterfacedCell(1, 1), &obj);
    EXPECT_EQ(g->GetInterfacedCell(1, 2), nullptr);
    g->AddInterfacedCell(2, 2, &obj);
    g->RemoveInterfacedCell(1, 1);
    EXPECT_EQ(g->GetInterfacedCell(1, 1), nullptr);
  }  // the grid frees its graphics, not obj (the sanitizer checks)
  EXPECT_EQ(obj.ClassName(), u"TInterfacedPersistent");
}

TEST(CellFilePictures, ANameThatCannotBeReadGivesNoSizeAndDrawsNothing) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  TFilePicture* fp = g->CreateFilePicture(1, 1, false, Stretch, 0, haLeft, vaTop);
  ASSERT_EQ(g->GetFilePicture(1, 1), fp);
  fp->SetFilename(u"/nonexistent/picture.bmp");
  EXPECT_EQ(fp->Filename(), u"/nonexistent/picture.bmp");
  // A failed load shows only as a zero size. The name is kept, so it can still be read back and
  // copied with Assign.
  EXPECT_EQ(fp->Width(), 0);
  TBitmap bmp;
  bmp.SetSize(20, 20);
  EXPECT_NO_THROW(fp->DrawPicture(bmp.Canvas(), TRect(0, 0, 20, 20)));
  TFilePicture copy;
  copy.Assign(fp);
  EXPECT_EQ(copy.Filename(), fp->Filename());
  g->RemoveFilePicture(1, 1);
  EXPECT_EQ(g->GetFilePicture(1, 1), nullptr);
}

TEST(CellImagesList, MultiImagesNeedGridImagesAndKeepTheirIndexList) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  g->AddMultiImage(1, 1, 0, haLeft, vaTop);
  EXPECT_EQ(g->CellImages(1, 1), nullptr);  // no image list: nothing added
  TImageList images(nullptr);
  g->SetGridImages(&images);
  g->AddMultiImage(1, 1, 0, haLeft, vaTop);
  g->AddMultiImage(2, 1, 1, haLeft, vaTop);
  TIntList* list = g->CellImages(1, 1);
  ASSERT_NE(list, nullptr);
  // The list starts empty and keeps the order of adding, so 3 stays before 0.
  list->Add(3);
  list->Add(0);
  EXPECT_EQ(list->StrValue(), u"3,0");
  EXPECT_TRUE(g->GetCellGraphic(1, 1)->CellBoolean());   // side by side
  EXPECT_FALSE(g->GetCellGraphic(2, 1)->CellBoolean());  // stacked
  g->RemoveMultiImage(1, 1);
  EXPECT_EQ(g->CellImages(1, 1), nullptr);
  // The image list is declared after the grid and destroyed before it, so the grid must let go of
  // it first.
  g->SetGridImages(nullptr);
}

TEST(CellGraphicsApi, ShapeColourDefaultsAndCanInsertRowAsksTheHook) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  // This is the number behind clNone, the answer a cell without a shape gives.
  EXPECT_EQ(Integer(g->GetShapeColor(1, 1)), 0x1FFFFFFF);
  bool asked = false;
  g->OnCanInsertRow = [&](TObject*, Integer r, bool& can) {
    asked = r == 2;
    can = false;
  };
  bool can = true;
  // The answer travels through the reference: it goes in as true and the hook's false must come
  // back. The hook also notes whether it was given row 2.
  g->DoCanInsertRow(2, can);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(can);
}

TEST(TreeRows, ContractingANodeHidesItsSpanAndExpandingShowsItAgain) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 10));
  // Each row carries its own number, so a cell's text tells which real row is shown at a position.
  for (Integer r = 1; r < 10; ++r) g->SetCells(1, r, IntToStr(r));
  g->AddNode(2, 4);  // rows 2..5
  EXPECT_TRUE(g->IsNode(2));
  EXPECT_EQ(g->GetNodeLevel(2), 1);
  EXPECT_EQ(g->GetRowIndent(3), g->CellNode()->NodeIndent());
  // The parent is the node row itself. Row 7 lies below the span of 2 to 5 and has none, hence -1.
  EXPECT_EQ(g->GetParentRow(4), 2);
  EXPECT_EQ(g->GetParentRow(7), -1);
  g->ContractNode(2);
  EXPECT_TRUE(g->GetNodeState(2));
  // Rows 3 to 5 are hidden and the node row stays: 10 - 3 = 7. Position 3 then shows real row 6.
  EXPECT_EQ(g->RowCount(), 7);
  EXPECT_EQ(g->Cells(1, 3), u"6");
  g->ExpandNode(2);
  EXPECT_EQ(g->RowCount(), 10);
  EXPECT_EQ(g->Cells(1, 3), u"3");
  // An empty string means that no inconsistency was found after the rows were hidden and shown
  // again.
  EXPECT_EQ(g->CheckIntegrity(), u"");
  g->RemoveNode(2);
  EXPECT_FALSE(g->HasNodes());
  EXPECT_EQ(g->GetRowIndent(3), 0);
}

}  // namespace
