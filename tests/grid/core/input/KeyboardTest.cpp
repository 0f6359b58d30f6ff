// The grid's key table, typed on a shown grid: a row per case with the options set, the cell
// the cursor starts in, the key and its modifiers, and the cell, row count and events expected.
#include <algorithm>
#include <functional>
#include <initializer_list>

#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/input/SearchControls.h"
#include "platform/ui/window/Clipboard.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

using TSetup = std::function<void(TRavUvuzovOvaz*)>;

// One row of the table, filled by position, so the order of the fields is part of every row below.
// RightToLeft comes last with a default, which lets the left-to-right rows leave it out.
struct TKeyCase {
  const char* Name;
  // May be null. It runs after the cells are filled and cell (2, 2) is made read-only, but before
  // the cursor is placed and the events are hooked. It can therefore resize the grid or undo the
  // read-only cell, and nothing it triggers reaches the log.
  TSetup Setup;
  // Counts the header row: 6 means rows 0 to 5. With a floating footer shown, row 5 is the footer
  // and row 4 the last row of items.
  Integer Rows;
  // Column first, then row, as in Want: {3, 2} is column 3 of row 2.
  TGridCoord Start;
  Word Key;
  TShiftState Shift;
  TGridCoord Want;
  // The count it stands for is read after Setup and before the key, so -1 still asserts that the
  // key adds and removes nothing.
  Integer WantRowCount;               // -1: as before
  // Other events may stand between them, and an empty list checks nothing.
  std::vector<String> WantEvents;     // each must appear, in this order
  std::vector<String> AbsentEvents;   // none of these may appear
  bool RightToLeft = false;
};

void Editing(TRavUvuzovOvaz* g) { g->SetOptions(With(g->Options(), {goEditing})); }
// Advancing without auto edit keeps the editor closed after a Tab, so these cases check the cursor
// alone. With the setting left as it is, Tab opens the cell it lands on, as the test that passes
// the focus on shows.
void EditingTabs(TRavUvuzovOvaz* g) {
  g->SetOptions(With(g->Options(), {goEditing, goTabs}));
  g->Navigation()->SetAdvanceAutoEdit(false);
}

// Tab runs down a column before it goes to the next one: from (3, 5), the last row, it continues
// at (4, 1).
void EditingTabsDown(TRavUvuzovOvaz* g) {
  EditingTabs(g);
  g->Navigation()->SetTabAdvanceDirection(adTopBottom);
}

// Both ends are included, and column 0 is covered too. ReadOnlyRows(g, 4, 5) on a grid of 6 rows
// leaves no Tab stop anywhere below row 3.
void ReadOnlyRows(TRavUvuzovOvaz* g, Integer From, Integer To) {
  for (Integer r = From; r <= To; ++r)
    for (Integer c = 0; c < g->ColCount(); ++c) g->SetReadOnly(c, r, true);
}
// Row selection over more columns than the window shows.
void WideRowSelect(TRavUvuzovOvaz* g) {
  g->SetOptions(With(g->Options(), {goRowSelect}));
  // With columns left outside the window a scroll is possible, and it shows as LeftCol going from
  // 1 to 2 while the cursor stays put.
  g->SetColCount(30);
}

// Turns each event into one line of text, so that a table row can name the events it expects as
// plain strings. Cells are written column first. It assigns just the handlers below, so
// OnIsFixedCell or OnCanAddRow set by a Setup stays in force.
void Hook(TRavUvuzovOvaz* g, std::vector<String>& log) {
  // This event passes the row before the column, unlike the check box, radio and button events.
  // The text swaps them back, so a click on column 4 of row 5 reads "ClickCell 4,5" like the rest.
  g->OnClickCell = [&log](TObject*, Integer r, Integer c) {
    log.push_back(u"ClickCell " + IntToStr(c) + u"," + IntToStr(r));
  };
  // A key that arrives as 0 has already been used up and is not logged. The cases that list a
  // KeyDown among their absent events rely on this.
  g->OnKeyDown = [&log](TObject*, Word& k, TShiftState) {
    if (k != 0) log.push_back(u"KeyDown " + IntToStr(k));
  };
  // The number is the index of the new row: appending to rows 0 to 5 logs "AutoAddRow 6".
  g->OnAutoAddRow = [&log](TObject*, Integer r) { log.push_back(u"AutoAddRow " + IntToStr(r)); };
  g->OnAutoInsertRow = [&log](TObject*, Integer r) { log.push_back(u"AutoInsertRow " + IntToStr(r)); };
  g->OnAutoDeleteRow = [&log](TObject*, Integer r) { log.push_back(u"AutoDeleteRow " + IntToStr(r)); };
  g->OnCheckBoxClick = [&log](TObject*, Integer c, Integer r, bool s) {
    log.push_back(u"CheckBox " + IntToStr(c) + u"," + IntToStr(r) + u"," + IntToStr(s ? 1 : 0));
  };
  // The last number is the item's index from zero: in a group of A, B and C, "Radio 2,2,2" means
  // that C was chosen.
  g->OnRadioClick = [&log](TObject*, Integer c, Integer r, Integer i) {
    log.push_back(u"Radio " + IntToStr(c) + u"," + IntToStr(r) + u"," + IntToStr(i));
  };
  g->OnRadioButtonClick = [&log](TObject*, Integer c, Integer r) {
    log.push_back(u"RadioButton " + IntToStr(c) + u"," + IntToStr(r));
  };
  g->OnButtonClick = [&log](TObject*, Integer c, Integer r) {
    log.push_back(u"Button " + IntToStr(c) + u"," + IntToStr(r));
  };
  // Written as left,top-right,bottom: "Selection 1,1-4,5" covers columns 1 to 4 of rows 1 to 5.
  g->OnSelectionChanged = [&log](TObject*, Integer l, Integer t, Integer r, Integer b) {
    log.push_back(u"Selection " + IntToStr(l) + u"," + IntToStr(t) + u"-" + IntToStr(r) + u"," + IntToStr(b));
  };
  // The flag is left as it came, so logging a cut or a copy does not change whether it goes ahead.
  g->OnClipboardCut = [&log](TObject*, bool&) { log.push_back(u"Cut"); };
  g->OnClipboardCopy = [&log](TObject*, bool&) { log.push_back(u"Copy"); };
}

// The empty set, for a key pressed with no modifier.
const TShiftState None;
const TShiftState Shift{ssShift};
const TShiftState Ctrl{ssCtrl};
const TShiftState Alt{ssAlt};

// The table is built on the first call and then kept. Each row starts from a grid of 5 columns
// whose cells hold "column:row", with (2, 2) read-only when there is a row 2. The names become
// parts of test names, so they must be unique and hold nothing but letters, digits and
// underscores. Some names are also compared at the end of the test to choose extra checks, so
// renaming a row there as well is needed to keep them.
const std::vector<TKeyCase>& KeyCases() {
  static const std::vector<TKeyCase> cases = {
      {"HomeGoesToFirstColumn", nullptr, 6, {3, 2}, VK_HOME, None, {1, 2}, -1, {u"KeyDown 36"}, {}},
      {"EndGoesToLastColumn", nullptr, 6, {2, 2}, VK_END, None, {4, 2}, -1, {}, {}},
      {"HomeFirstLastCellEvenWithShift",
       [](TRavUvuzovOvaz* g) { g->Navigation()->SetHomeEndKey(heFirstLastCell); }, 6, {3, 4}, VK_HOME, Shift,
       {1, 1}, -1, {}, {}},
      {"CtrlHomeIsThePlatformsMove",
       [](TRavUvuzovOvaz* g) { g->Navigation()->SetHomeEndKey(heFirstLastCell); }, 6, {3, 4}, VK_HOME, Ctrl,
       {1, 1}, -1, {}, {}},
      {"EndFirstLastRowStopsAboveFloatingFooter",
       [](TRavUvuzovOvaz* g) {
         g->Navigation()->SetHomeEndKey(heFirstLastRow);
         // Turns row 5 into the footer, so End from row 1 has to stop at row 4.
         g->FloatingFooter()->SetVisible(true);
       },
       6, {2, 1}, VK_END, None, {2, 4}, -1, {}, {}},
      {"ScrollOnlyDownKeepsTheCellAndFiresNothing",
       [](TRavUvuzovOvaz* g) { g->Navigation()->SetMoveScrollOnly(true); }, 6, {2, 5}, VK_DOWN, None, {2, 5}, -1,
       {}, {u"KeyDown 40"}},
      {"DownOnLastRowAppends", [](TRavUvuzovOvaz* g) { g->Navigation()->SetAppendOnArrowDown(true); }, 6, {2, 5},
       VK_DOWN, None, {2, 6}, 7, {u"AutoAddRow 6"}, {}},
      {"DownAppendsAboveTheFloatingFooter",
       [](TRavUvuzovOvaz* g) {
         g->Navigation()->SetAppendOnArrowDown(true);
         // Row 4 is now the last row of items. The new row takes index 5 and the footer moves from
         // 5 to 6, which gives the 7 rows expected.
         g->FloatingFooter()->SetVisible(true);
       },
       6, {2, 4}, VK_DOWN, None, {2, 5}, 7, {u"AutoAddRow 5"}, {}},
      {"DownOnLastRowWithoutAppendStays", nullptr, 6, {2, 5}, VK_DOWN, None, {2, 5}, 6, {}, {u"AutoAddRow 6"}},
      {"InsertBeforeTheCurrentRow", [](TRavUvuzovOvaz* g) { g->Navigation()->SetAllowInsertRow(true); }, 6, {2, 3},
       VK_INSERT, None, {2, 3}, 7, {u"AutoInsertRow 3"}, {}},
      {"InsertAfterTheLastRowAboveTheFooter",
       [](TRavUvuzovOvaz* g) {
         g->Navigation()->SetAllowInsertRow(true);
         // Inserting after row 4 puts the new row at 5 and pushes the footer to 6. The cursor must
         // follow to the new row, hence the wanted cell (2, 5).
         g->Navigation()->SetInsertPosition(pInsertAfter);
         g->FloatingFooter()->SetVisible(true);
       },
       6, {2, 4}, VK_INSERT, None, {2, 5}, 7, {u"AutoInsertRow 5"}, {}},
      {"CtrlInsertInsertsNothing", [](TRavUvuzovOvaz* g) { g->Navigation()->SetAllowInsertRow(true); }, 6, {2, 3},
       VK_INSERT, Ctrl, {2, 3}, 6, {}, {u"AutoInsertRow 3"}},
      {"DeleteRemovesTheRow", [](TRavUvuzovOvaz* g) { g->Navigation()->SetAllowDeleteRow(true); }, 6, {2, 3},
       VK_DELETE, None, {2, 3}, 5, {u"AutoDeleteRow 3"}, {}},
      {"DeleteOnTheOnlyRowClearsIt", [](TRavUvuzovOvaz* g) { g->Navigation()->SetAllowDeleteRow(true); }, 2, {2, 1},
       VK_DELETE, None, {2, 1}, 2, {u"AutoDeleteRow 1"}, {}},
      {"DeleteNeverRemovesTheFloatingFootersOnlyItemRow",
       [](TRavUvuzovOvaz* g) {
         g->Navigation()->SetAllowDeleteRow(true);
         // The three rows are now header, one item row and footer. Although row 2 lies below it,
         // row 1 counts as the only item row: the event fires, but the count stays 3.
         g->FloatingFooter()->SetVisible(true);
       },
       3, {2, 1}, VK_DELETE, None, {2, 1}, 3, {u"AutoDeleteRow 1"}, {}},
      {"AltDeleteDoesNothing", [](TRavUvuzovOvaz* g) { g->Navigation()->SetAllowDeleteRow(true); }, 6, {2, 3},
       VK_DELETE, Alt, {2, 3}, 6, {}, {u"AutoDeleteRow 3"}},
      {"ShiftDeleteCutsWithClipboardKeys",
       [](TRavUvuzovOvaz* g) {
         Editing(g);
         // Row deletion and clipboard keys are both on, so Shift+Delete has two possible meanings.
         // The case demands the cut and no deleted row; the next case drops the clipboard keys and
         // gets the deletion.
         g->Navigation()->SetAllowDeleteRow(true);
         g->Navigation()->SetAllowClipboardShortCuts(true);
       },
       6, {2, 3}, VK_DELETE, Shift, {2, 3}, 6, {u"Cut"}, {u"AutoDeleteRow 3"}},
      {"ShiftDeleteDeletesTheRowOtherwise", [](TRavUvuzovOvaz* g) { g->Navigation()->SetAllowDeleteRow(true); }, 6,
       {2, 3}, VK_DELETE, Shift, {2, 3}, 5, {u"AutoDeleteRow 3"}, {u"Cut"}},
      {"CtrlInsertCopies", [](TRavUvuzovOvaz* g) { g->Navigation()->SetAllowClipboardShortCuts(true); }, 6, {2, 3},
       VK_INSERT, Ctrl, {2, 3}, 6, {u"Copy"}, {}},
      {"TabSkipsTheReadOnlyCell", EditingTabs, 6, {1, 2}, VK_TAB, None, {3, 2}, -1, {}, {}},
      {"TabFromTheLastColumnGoesToTheNextRow", EditingTabs, 6, {4, 2}, VK_TAB, None, {1, 3}, -1, {}, {}},
      {"ShiftTabFromTheFirstStopGoesToTheLastRow", EditingTabs, 6, {1, 1}, VK_TAB, Shift, {4, 5}, -1, {}, {}},
      {"TabAtTheEndGoesToTheFirstRow", EditingTabs, 6, {4, 5}, VK_TAB, None, {1, 1}, 6, {}, {}},
      {"TabAtTheEndAppendsAboveTheFooter",
       [](TRavUvuzovOvaz* g) {
         EditingTabs(g);
         g->Navigation()->SetAdvanceInsert(true);
         // Makes (4, 4) the last cell of the items, so Tab there appends row 5 and lands in its
         // first column, above the footer.
         g->FloatingFooter()->SetVisible(true);
       },
       6, {4, 4}, VK_TAB, None, {1, 5}, 7, {u"AutoAddRow 5"}, {}},
      // The last column holds no stop: Tab from the last stop of the last row starts again at
      // the first row's first stop and appends nothing (only the last column appends).
      {"TabOffTheLastRowBeforeTheLastColumnGoesToTheFirstRow",
       [](TRavUvuzovOvaz* g) {
         EditingTabs(g);
         g->Navigation()->SetAdvanceInsert(true);
         // Column 3 becomes the last stop of each row. Tab from (3, 5) thus leaves the last row
         // without having stood in the last column, which is what tells this case from the
         // appending ones.
         for (Integer r = 1; r < g->RowCount(); ++r) g->SetReadOnly(4, r, true);
       },
       6, {3, 5}, VK_TAB, None, {1, 1}, 6, {}, {u"AutoAddRow 6"}},
      {"TabOffTheLastRowBeforeTheLastColumnRightToLeft",
       [](TRavUvuzovOvaz* g) {
         EditingTabs(g);
         g->Navigation()->SetAdvanceInsert(true);
         // With the footer in row 5 the last row of items is row 4. That is why the cursor starts
         // at (3, 4) and the row that must not be added is 5, not 6.
         g->FloatingFooter()->SetVisible(true);
         for (Integer r = 1; r < g->RowCount(); ++r) g->SetReadOnly(4, r, true);
       },
       6, {3, 4}, VK_TAB, None, {1, 1}, 6, {}, {u"AutoAddRow 5"}, true},
      {"EnterOnAReadOnlyGridFiresKeyDown", nullptr, 6, {2, 2}, VK_RETURN, None, {2, 2}, -1, {u"KeyDown 13"}, {}},
      {"SpaceTogglesACheckBox",
       [](TRavUvuzovOvaz* g) {
         Editing(g);
         // Cell (2, 2) was made read-only before Setup ran. This has to be undone, or Space would
         // leave the box alone.
         g->SetReadOnly(2, 2, false);
         g->AddCheckBox(2, 2, false, false);
       },
       6, {2, 2}, VK_SPACE, None, {2, 2}, -1, {u"CheckBox 2,2,1"}, {}},
      {"SpaceWithoutEditingLeavesTheCheckBox", [](TRavUvuzovOvaz* g) { g->AddCheckBox(2, 2, false, false); }, 6,
       {2, 2}, VK_SPACE, None, {2, 2}, -1, {}, {u"CheckBox 2,2,1"}},
      {"SpaceTogglesAnAlwaysActiveCheckBoxWithoutEditing",
       [](TRavUvuzovOvaz* g) {
         // Replaces goEditing: the box answers Space although the grid does not edit. The case
         // before it, with neither setting, expects no event.
         g->ControlLook()->SetCheckAlwaysActive(true);
         g->SetReadOnly(2, 2, false);  // a read-only box stays as it is
         g->AddCheckBox(2, 2, false, false);
       },
       6, {2, 2}, VK_SPACE, None, {2, 2}, -1, {u"CheckBox 2,2,1"}, {}},
      {"SpaceReportsTheStateOfTheBoxBelowAHiddenRow",
       [](TRavUvuzovOvaz* g) {
         Editing(g);
         g->SetReadOnly(2, 3, false);
         // Rows are still all shown here, so these calls use real row numbers; the display numbers
         // shift only once row 1 is hidden. Space on display row 2 checks the box of real row 3,
         // so the state logged must be 1. Read from real row 2 it would be 0.
         g->AddCheckBox(2, 3, false, false);
         g->AddCheckBox(2, 2, false, false);  // real row 2 stays unchecked
         g->HideRow(1);                       // display row 2 shows real row 3
       },
       6, {2, 2}, VK_SPACE, None, {2, 2}, -1, {u"CheckBox 2,2,1"}, {}},
      {"EnterNeverTogglesACheckBox",
       [](TRavUvuzovOvaz* g) {
         Editing(g);
         g->SetReadOnly(2, 2, false);
         // The same cell as in the Space case, so the key alone makes the difference: Enter must
         // not log the toggle.
         g->AddCheckBox(2, 2, false, false);
       },
       6, {2, 2}, VK_RETURN, None, {2, 2}, -1, {}, {u"CheckBox 2,2,1"}},
      {"EnterPressesACellButton",
       [](TRavUvuzovOvaz* g) {
         Editing(g);
         g->SetReadOnly(2, 2, false);
         g->AddButton(2, 2, 20, 16, u"...");
       },
       6, {2, 2}, VK_RETURN, None, {2, 2}, -1, {u"Button 2,2"}, {}},
      {"SpaceStepsARadioGroup",
       [](TRavUvuzovOvaz* g) {
         Editing(g);
         g->SetReadOnly(2, 2, false);
         TStrings* sl = g->CreateRadio(2, 2, 0, -1);
         sl->Add(u"A");
         sl->Add(u"B");
         sl->Add(u"C");
         // The cell's text picks the current item. "B" is index 1, so Space steps to index 2 and
         // the text becomes "C", which is checked at the end of the test.
         g->SetCells(2, 2, u"B");
       },
       6, {2, 2}, VK_SPACE, None, {2, 2}, -1, {u"Radio 2,2,2"}, {}},
      {"SpaceStepsAnAlwaysActiveRadioGroupWithoutEditing",
       [](TRavUvuzovOvaz* g) {
         // Stands in for goEditing. Cell (2, 2) is left read-only here, unlike in the check box
         // case, and the group is still expected to step from B to C.
         g->ControlLook()->SetRadioAlwaysActive(true);
         TStrings* sl = g->CreateRadio(2, 2, 0, -1);
         sl->Add(u"A");
         sl->Add(u"B");
         sl->Add(u"C");
         g->SetCells(2, 2, u"B");
       },
       6, {2, 2}, VK_SPACE, None, {2, 2}, -1, {u"Radio 2,2,2"}, {}},
      {"SpaceLeavesARadioGroupWithoutEditing",
       [](TRavUvuzovOvaz* g) {
         TStrings* sl = g->CreateRadio(2, 2, 0, -1);
         sl->Add(u"A");
         sl->Add(u"B");
         // Item 0 is current, so a step would log index 1. That is the event listed as absent,
         // since neither editing nor the always-active setting is on.
         g->SetCells(2, 2, u"A");
       },
       6, {2, 2}, VK_SPACE, None, {2, 2}, -1, {}, {u"Radio 2,2,1"}},
      {"SpaceSelectsARadioButtonInItsColumn",
       [](TRavUvuzovOvaz* g) {
         Editing(g);
         g->SetReadOnly(2, 2, false);
         g->AddRadioButtonColumn(2);
         // Another row of the column holds the choice first, so Space on row 2 has to move it from
         // row 4 instead of setting the first one.
         g->SetRadioButtonState(2, 4, true);
       },
       6, {2, 2}, VK_SPACE, None, {2, 2}, -1, {u"RadioButton 2,2"}, {}},
      {"LoopWrapsRightToTheFirstColumn",
       [](TRavUvuzovOvaz* g) { g->Navigation()->SetCursorAdvance(caLoop); }, 6, {4, 2}, VK_RIGHT, None, {1, 2}, -1,
       {}, {}},
      {"HomeInATreeWithoutFixedColumnsStopsAfterTheNodeColumn",
       [](TRavUvuzovOvaz* g) {
         // Column 0 now scrolls like the others but holds the tree's nodes, so Home stops at
         // column 1 and not at 0.
         g->SetFixedCols(0);
         g->AddNode(1, 2);
       },
       6, {3, 3}, VK_HOME, None, {1, 3}, -1, {}, {}},
      {"RightToLeftLeftGoesToAHigherColumn", nullptr, 6, {2, 2}, VK_LEFT, None, {3, 2}, -1, {}, {}, true},
      {"RightToLeftLeftStepsOverFixedCells",
       [](TRavUvuzovOvaz* g) {
         // Makes column 3 fixed in every row, while the "or" keeps a flag that is already true.
         // Read right to left, Left goes from column 2 towards higher columns and has to pass 3 to
         // reach 4.
         g->OnIsFixedCell = [](TObject*, Integer, Integer c, bool& f) { f = f || c == 3; };
       },
       6, {2, 2}, VK_LEFT, None, {4, 2}, -1, {}, {}, true},
      {"RightStepsOverFixedCells",
       [](TRavUvuzovOvaz* g) {
         g->OnIsFixedCell = [](TObject*, Integer, Integer c, bool& f) { f = f || c == 3; };
       },
       6, {2, 2}, VK_RIGHT, None, {4, 2}, -1, {}, {}},
      {"CtrlRightStepsOverFixedCells",
       [](TRavUvuzovOvaz* g) {
         // Same fixed column, with Ctrl held: the cursor must again pass 3 and stop at 4, and
         // OnKeyDown must still hear the key as 39.
         g->OnIsFixedCell = [](TObject*, Integer, Integer c, bool& f) { f = f || c == 3; };
       },
       6, {2, 2}, VK_RIGHT, Ctrl, {4, 2}, -1, {u"KeyDown 39"}, {}},
      {"RightToLeftCtrlLeftStepsOverFixedCells",
       [](TRavUvuzovOvaz* g) {
         g->OnIsFixedCell = [](TObject*, Integer, Integer c, bool& f) { f = f || c == 3; };
       },
       6, {2, 2}, VK_LEFT, Ctrl, {4, 2}, -1, {u"KeyDown 37"}, {}, true},
      // Left closes a node whose row is one merged block, in both reading orders.
      {"LeftClosesAMergedNodeRow",
       [](TRavUvuzovOvaz* g) {
         // The node covers rows 2 to 4. Closing it hides the two rows under its head, so the count
         // goes from 8 to 6.
         g->AddNode(2, 3);
         // Merges columns 1 to 4 of row 2, one row high. The cursor's cell is then the whole row,
         // and Left has to act on the node from there.
         g->MergeCells(1, 2, 4, 1);
       },
       8, {1, 2}, VK_LEFT, None, {1, 2}, 6, {}, {}},
      {"RightToLeftLeftClosesAMergedNodeRow",
       [](TRavUvuzovOvaz* g) {
         g->AddNode(2, 3);
         g->MergeCells(1, 2, 4, 1);
       },
       8, {1, 2}, VK_LEFT, None, {1, 2}, 6, {}, {}, true},
      // The new current cell is clicked as the user would, then the whole selection comes back.
      {"CtrlASelectsEveryNormalCell", nullptr, 6, {2, 2}, u'A', Ctrl, {4, 5}, -1,
       {u"ClickCell 4,5", u"Selection 1,1-4,5"}, {}},
      {"DownReportsTheNewSelection", nullptr, 6, {2, 2}, VK_DOWN, None, {2, 3}, -1, {u"Selection 2,3-2,3"}, {}},
      {"ShiftHomeFirstLastRowSelectsUpToTheFirstRow",
       [](TRavUvuzovOvaz* g) { g->Navigation()->SetHomeEndKey(heFirstLastRow); }, 6, {2, 4}, VK_HOME, Shift, {4, 4},
       -1, {u"KeyDown 36"}, {}},
      {"SnakeLeftFromTheFirstColumnGoesUpARow",
       [](TRavUvuzovOvaz* g) { g->Navigation()->SetCursorAdvance(caSnake); }, 6, {1, 3}, VK_LEFT, None, {4, 2}, -1,
       {}, {}},
      {"SnakeDownFromTheLastRowGoesRightAColumn",
       [](TRavUvuzovOvaz* g) { g->Navigation()->SetCursorAdvance(caSnake); }, 6, {2, 5}, VK_DOWN, None, {3, 1}, -1,
       {}, {}},
      {"DownSkipsADisabledRow", [](TRavUvuzovOvaz* g) { g->SetRowEnabled(3, false); }, 6, {2, 2}, VK_DOWN, None,
       {2, 4}, -1, {}, {}},
      {"UpSkipsADisabledRow", [](TRavUvuzovOvaz* g) { g->SetRowEnabled(3, false); }, 6, {2, 4}, VK_UP, None, {2, 2},
       -1, {}, {}},
      {"RowSelectLeftScrollsInsteadOfMoving",
       [](TRavUvuzovOvaz* g) {
         TGridOptions o = g->Options();
         o.Include(goRowSelect);
         g->SetOptions(o);
         g->SetColCount(30);
         // With this off, Right scrolls the view by one column and leaves the selected row alone.
         // Without this line the same key leaves the view where it is, as the case named
         // RowSelectPlainRightLeavesTheView expects.
         g->Navigation()->SetLeftRightRowSelect(false);
       },
       6, {1, 2}, VK_RIGHT, None, {1, 2}, -1, {u"KeyDown 39"}, {}},
      {"EnterOnAFormControlCellDoesNothing",
       [](TRavUvuzovOvaz* g) {
         Editing(g);
         g->SetReadOnly(2, 2, false);
         // Markup is left at its initial setting here, so the tag counts as a control. Enter must
         // neither open the editor nor reach OnKeyDown; the next case switches markup off and gets
         // an editor from the same text.
         g->SetCells(2, 2, u"<b>x</b><control type=\"edit\" id=\"a\">");
       },
       6, {2, 2}, VK_RETURN, None, {2, 2}, -1, {}, {u"KeyDown 13"}},
      // Without markup the same text is plain: Enter opens it as any other cell.
      {"EnterOpensAFormControlTextWhenMarkupIsOff",
       [](TRavUvuzovOvaz* g) {
         Editing(g);
         g->SetEnableHTML(false);
         g->SetReadOnly(2, 2, false);
         g->SetCells(2, 2, u"<b>x</b><control type=\"edit\" id=\"a\">");
       },
       6, {2, 2}, VK_RETURN, None, {2, 2}, -1, {}, {}},
      {"EnterOnAReadOnlyCellOfAnEditingGridFiresKeyDown", Editing, 6, {2, 2}, VK_RETURN, None, {2, 2}, -1,
       {u"KeyDown 13"}, {}},
      // A row of nothing but cells that cannot be edited below: Tab goes on as from the end.
      {"TabAboveRowsWithoutStopsGoesToTheFirstRow",
       [](TRavUvuzovOvaz* g) {
         EditingTabs(g);
         // Takes every stop out of rows 4 and 5, so (4, 3) is the last stop of the grid although
         // two rows follow. Tab wraps to (1, 1).
         ReadOnlyRows(g, 4, 5);
       },
       6, {4, 3}, VK_TAB, None, {1, 1}, 6, {}, {u"AutoAddRow 6"}},
      {"TabAboveRowsWithoutStopsAppendsARow",
       [](TRavUvuzovOvaz* g) {
         EditingTabs(g);
         ReadOnlyRows(g, 4, 5);
         // Now the same Tab appends. The new row goes after the rows without stops, at index 6,
         // and the cursor lands in its first column.
         g->Navigation()->SetAdvanceInsert(true);
       },
       6, {4, 3}, VK_TAB, None, {1, 6}, 7, {u"AutoAddRow 6"}, {}},
      // A node row keeps Left and Right for itself in row-select mode: the view does not scroll.
      {"RowSelectRightOnANodeRowDoesNotScroll",
       [](TRavUvuzovOvaz* g) {
         WideRowSelect(g);
         g->Navigation()->SetLeftRightRowSelect(false);
         // Puts a node on the cursor's row. With otherwise the same settings as the case that
         // scrolls, LeftCol must now stay at 1.
         g->AddNode(2, 3);
       },
       6, {1, 2}, VK_RIGHT, None, {1, 2}, -1, {}, {}},
      {"RowSelectLeftOnANodeRowDoesNotScrollRightToLeft",
       [](TRavUvuzovOvaz* g) {
         WideRowSelect(g);
         g->Navigation()->SetLeftRightRowSelect(false);
         g->AddNode(2, 3);
       },
       6, {1, 2}, VK_LEFT, None, {1, 2}, -1, {}, {}, true},
      // Ctrl+Left and Ctrl+Right scroll a row-selecting grid, the way the user reads it.
      {"RowSelectCtrlRightScrolls", WideRowSelect, 6, {1, 2}, VK_RIGHT, Ctrl, {1, 2}, -1, {}, {}},
      {"RowSelectCtrlLeftScrollsRightToLeft", WideRowSelect, 6, {1, 2}, VK_LEFT, Ctrl, {1, 2}, -1, {}, {}, true},
      {"RowSelectPlainRightLeavesTheView", WideRowSelect, 6, {1, 2}, VK_RIGHT, None, {1, 2}, -1, {}, {}},
      // Enter opens the cell under range select and edit, and its character does not close it.
      {"EnterOpensTheCellUnderRangeSelectAndEdit",
       [](TRavUvuzovOvaz* g) { g->MouseActions()->SetRangeSelectAndEdit(true); }, 6, {3, 2}, VK_RETURN, None,
       {3, 2}, -1, {}, {}},
      // Enter and F2 open a cell of a grid that edits only on a double click or a range.
      {"F2OpensACellThatEditsOnlyOnADoubleClick",
       [](TRavUvuzovOvaz* g) { g->MouseActions()->SetEditOnDblClickOnly(true); }, 6, {3, 2}, VK_F2, None, {3, 2},
       -1, {}, {}},
      {"F2UnderRangeSelectAndEditRefusesAReadOnlyCell",
       [](TRavUvuzovOvaz* g) { g->MouseActions()->SetRangeSelectAndEdit(true); }, 6, {2, 2}, VK_F2, None, {2, 2},
       -1, {u"KeyDown 113"}, {}},
      {"ScrollOnlyPageDownMovesTheViewOnly",
       [](TRavUvuzovOvaz* g) {
         // Grown after the cells were filled, so that there is a further page to scroll to. The
         // wanted row count of 100 is this one, not the 6 the grid was created with.
         g->SetRowCount(100);
         g->Navigation()->SetMoveScrollOnly(true);
       },
       6, {2, 2}, VK_NEXT, None, {2, 2}, 100, {}, {u"KeyDown 34"}},
      {"AlwaysEditOpensTheCellAnArrowLandsOn",
       [](TRavUvuzovOvaz* g) {
         Editing(g);
         // The arrow moves from (3, 3) to (4, 3) and must leave an open editor there, without
         // Enter or F2.
         g->Navigation()->SetAlwaysEdit(true);
       },
       6, {3, 3}, VK_RIGHT, None, {4, 3}, -1, {}, {}},
      {"TabTopBottomFromTheLastRowGoesToTheNextColumnsTop", EditingTabsDown, 6, {3, 5}, VK_TAB, None, {4, 1}, -1, {},
       {}},
      {"ShiftTabTopBottomFromTheFirstRowGoesToTheColumnBeforesEnd", EditingTabsDown, 6, {3, 1}, VK_TAB, Shift,
       {2, 5}, -1, {}, {}},
      {"TabAtTheEndRefusedARowGoesToTheFirstRow",
       [](TRavUvuzovOvaz* g) {
         EditingTabs(g);
         g->Navigation()->SetAdvanceInsert(true);
         // A refused row must leave Tab as if no row could be added: it goes to (1, 1) and the
         // count stays 6.
         g->OnCanAddRow = [](TObject*, bool& can) { can = false; };
       },
       6, {4, 5}, VK_TAB, None, {1, 1}, 6, {}, {u"AutoAddRow 6"}},
      {"UpInRowSelectStopsOnARowOfFixedCells",
       [](TRavUvuzovOvaz* g) {
         g->SetOptions(With(g->Options(), {goRowSelect}));
         // Makes the whole of row 3 fixed. When single cells are selected the cursor steps over
         // fixed cells, but with whole rows selected it has to stop on this one.
         g->OnIsFixedCell = [](TObject*, Integer r, Integer, bool& f) { f = f || r == 3; };
       },
       6, {1, 4}, VK_UP, None, {1, 3}, -1, {}, {}},
      {"SpaceOnACheckBoxMarksTheRowModified",
       [](TRavUvuzovOvaz* g) {
         Editing(g);
         g->SetReadOnly(2, 2, false);
         g->ShowModified()->SetEnabled(true);
         g->AddCheckBox(2, 2, false, false);
       },
       6, {2, 2}, VK_SPACE, None, {2, 2}, -1, {u"CheckBox 2,2,1"}, {}},
      {"CtrlAMarksEveryRowUnderDisjunctRowSelection",
       [](TRavUvuzovOvaz* g) { g->MouseActions()->SetDisjunctRowSelect(true); }, 6, {2, 2}, u'A', Ctrl, {4, 5}, -1,
       {u"Selection 1,1-4,5"}, {}},
  };
  return cases;
}

class KeyTable : public ::testing::TestWithParam<TKeyCase> {};

// GoogleTest finds this by argument lookup and prints the case by name in failures. Without it the
// struct would be shown as raw bytes. Nothing here calls it directly, hence the attribute.
[[maybe_unused]] void PrintTo(const TKeyCase& c, std::ostream* os) { *os << c.Name; }

}  // namespace

// Runs one row of the table: fill the grid, apply Setup, place the cursor, focus, hook the events,
// press the key. The checks shared by all rows come next, then extra checks picked by the row's
// name.
TEST_P(KeyTable, MovesAndEvents) {
  const TKeyCase& k = GetParam();
  TShownGrid s(5, k.Rows, k.RightToLeft);
  TRavUvuzovOvaz* g = s.Grid;
  // Every cell names its own first position, so text found elsewhere after an insert shows which
  // row has moved.
  for (Integer r = 0; r < g->RowCount(); ++r)
    for (Integer c = 0; c < g->ColCount(); ++c) g->SetCells(c, r, IntToStr(c) + u":" + IntToStr(r));
  // A grid of two rows has no row 2 to set.
  if (g->RowCount() > 2) g->SetReadOnly(2, 2, true);  // the Tab cases step over it
  // A null Setup gives an empty std::function, and calling that would throw.
  if (k.Setup) k.Setup(g);
  g->GotoCell(k.Start.X, k.Start.Y);
  s.Focus();
  std::vector<String> log;
  // Hooked after the cursor is placed and the focus set, so that the events of those two steps do
  // not stand in the log.
  Hook(g, log);
  const Integer rows = g->RowCount();
  // Read before the key, because a cut empties the cell and the clipboard is compared with this
  // text later.
  const String startText = g->Cells(k.Start.X, k.Start.Y);
  PressKeys(k.Key, k.Shift);
  EXPECT_EQ(g->Col(), k.Want.X);
  EXPECT_EQ(g->Row(), k.Want.Y);
  EXPECT_EQ(g->RowCount(), k.WantRowCount < 0 ? rows : k.WantRowCount);
  // Index in the log just after the last event found. Each search starts there, which enforces the
  // order: after Ctrl+A, "Selection 1,1-4,5" counts only if it follows "ClickCell 4,5". An event
  // that is not found leaves the index alone, so the later ones are still checked.
  size_t at = 0;
  for (const String& e : k.WantEvents) {
    auto it = std::find(log.begin() + Integer(at), log.end(), e);
    EXPECT_NE(it, log.end()) << "missing event " << U8(e);
    if (it != log.end()) at = size_t(it - log.begin()) + 1;
  }
  // Searches the whole log, whatever the wanted events matched.
  for (const String& e : k.AbsentEvents)
    EXPECT_EQ(std::find(log.begin(), log.end(), e), log.end()) << "unexpected event " << U8(e);
  EXPECT_EQ(g->CheckIntegrity(), u"");
  // Ctrl+Insert is a copy and adds no row, so only the plain key is checked here.
  if (k.Key == VK_INSERT && k.Shift.Empty()) {
    // The inserted row is empty and the old row moved on.
    EXPECT_EQ(g->Cells(1, g->Row()), u"");
  }
  // Held as a std::string so that the comparisons below compare characters and not the addresses
  // of two literals.
  const std::string name = k.Name;
  // The row count stays 2 in this case, so the emptied text is what shows that the delete did
  // something.
  if (name == "DeleteOnTheOnlyRowClearsIt") {
    EXPECT_EQ(g->Cells(2, 1), u"");
  }
  if (name == "ShiftDeleteCutsWithClipboardKeys") {
    EXPECT_EQ(Clipboard()->AsText(), startText);
    EXPECT_EQ(g->Cells(2, 3), u"");
  }
  if (name == "CtrlInsertCopies") {
    EXPECT_EQ(Clipboard()->AsText(), startText);
  }
  if (name == "ShiftHomeFirstLastRowSelectsUpToTheFirstRow") {
    // Left, top, right, bottom. The selection takes in rows 1 to 4 over their full width from
    // column 0, although the cursor began in column 2.
    EXPECT_EQ(g->Selection(), (TGridRect{0, 1, 4, 4}));
  }
  if (name == "CtrlAMarksEveryRowUnderDisjunctRowSelection") {
    // Rows 1 to 5; the header row is not marked.
    EXPECT_EQ(g->RowSelectCount(), 5);
  }
  if (name == "RowSelectLeftScrollsInsteadOfMoving" || name == "RowSelectCtrlRightScrolls" ||
      name == "RowSelectCtrlLeftScrollsRightToLeft") {
    // The first scrolling column goes from 1 to 2. The cursor checks above cannot see this, since
    // in these cases the cursor does not move.
    EXPECT_EQ(g->LeftCol(), 2);
  }
  if (name == "RowSelectRightOnANodeRowDoesNotScroll" || name == "RowSelectLeftOnANodeRowDoesNotScrollRightToLeft" ||
      name == "RowSelectPlainRightLeavesTheView") {
    EXPECT_EQ(g->LeftCol(), 1);
  }
  if (name == "F2UnderRangeSelectAndEditRefusesAReadOnlyCell") {
    // A refused F2 must also leave goEditing out of the options, which this case's Setup never put
    // in.
    EXPECT_FALSE(g->EditorMode());
    EXPECT_FALSE(g->Options().Contains(goEditing));
  }
  if (name == "ScrollOnlyPageDownMovesTheViewOnly") {
    // One full page: the top row starts at 1, so with 8 rows visible it would end at 9.
    EXPECT_EQ(g->TopRow(), 1 + g->VisibleRowCount());
  }
  if (name == "SpaceOnACheckBoxMarksTheRowModified") {
    EXPECT_TRUE(g->RowModified(2));
  }
  if (name == "EnterOpensAFormControlTextWhenMarkupIsOff" ||
      name == "EnterOpensTheCellUnderRangeSelectAndEdit" || name == "F2OpensACellThatEditsOnlyOnADoubleClick" ||
      name == "AlwaysEditOpensTheCellAnArrowLandsOn") {
    // These cases list no events, so the open editor is what separates them from a key that did
    // nothing.
    EXPECT_TRUE(g->EditorMode());
  }
  if (name == "EnterOnAFormControlCellDoesNothing" || name == "EnterOnAReadOnlyCellOfAnEditingGridFiresKeyDown") {
    EXPECT_FALSE(g->EditorMode());
  }
  if (name == "SpaceSelectsARadioButtonInItsColumn") {
    // The choice has moved to row 2 from row 4, where Setup had put it.
    EXPECT_EQ(g->GetRadioButtonColumnIndex(2), 2);
  }
  if (name == "SpaceStepsARadioGroup" || name == "SpaceStepsAnAlwaysActiveRadioGroupWithoutEditing") {
    EXPECT_EQ(g->Cells(2, 2), u"C");
  }
  if (name == "DownAppendsAboveTheFloatingFooter" || name == "TabAtTheEndAppendsAboveTheFooter") {
    // The footer was row 5 when the cells were filled, so its first column still reads "1:5" at
    // its new index 6.
    EXPECT_EQ(g->Cells(1, g->RowCount() - 1), u"1:5");  // the footer row stayed last with its text
  }
}

// The second argument takes the test's suffix from the row's name, so a failure or a filter shows
// the case and not an index.
INSTANTIATE_TEST_SUITE_P(Grid, KeyTable, ::testing::ValuesIn(KeyCases()),
                         [](const ::testing::TestParamInfo<TKeyCase>& i) { return std::string(i.param.Name); });

// ---- Typing

namespace {

struct TTypeCase {
  const char* Name;
  Char Ch;
  // Whether the character must open the editor. With false, the test would check no more than that
  // the editor stays closed.
  bool Opens;
};

class TypingTable : public ::testing::TestWithParam<TTypeCase> {};

}  // namespace

// The typed character must replace the cell's old text in the editor, not be added to it, and
// Escape must bring the old text back.
TEST_P(TypingTable, ACharacterStartsAnEditWithIt) {
  const TTypeCase& t = GetParam();
  TShownGrid s(5, 6);
  s.Grid->SetOptions(With(s.Grid->Options(), {goEditing}));
  // Text that differs from every typed character: an editor showing "oldk" instead of "k" would
  // fail.
  s.Grid->SetCells(2, 2, u"old");
  s.Grid->GotoCell(2, 2);
  s.Focus();
  TypeText(String(1, t.Ch));
  EXPECT_EQ(s.Grid->EditorMode(), t.Opens);
  if (t.Opens) {
    ASSERT_NE(s.Grid->NormalEdit(), nullptr);
    EXPECT_EQ(s.Grid->NormalEdit()->Text(), String(1, t.Ch));
    // Escape puts the cell's text back.
    PressKeys(VK_ESCAPE);
    EXPECT_EQ(s.Grid->Cells(2, 2), u"old");
    EXPECT_FALSE(s.Grid->EditorMode());
  }
}

// Goes beyond Latin with an Arabic letter and digits from both the U+0660 and the U+06F0 ranges. A
// blank is included because Space has other duties in cells with check boxes or radio groups, yet
// must open a plain cell.
INSTANTIATE_TEST_SUITE_P(
    Grid, TypingTable,
    ::testing::Values(TTypeCase{"Latin", u'k', true}, TTypeCase{"PersianLetter", u'\u0633', true},
                      TTypeCase{"PersianDigit", u'\u06F5', true}, TTypeCase{"ArabicIndicDigit", u'\u0665', true},
                      TTypeCase{"AboveYehBarree", u'\u06F0', true}, TTypeCase{"Blank", u' ', true}),
    [](const ::testing::TestParamInfo<TTypeCase>& i) { return std::string(i.param.Name); });

// The refused letter and the accepted digit go to the same cell in turn, which also shows that a
// refusal does not stop the next character from opening the editor.
TEST(Keyboard, TypingInADigitOnlyCellRefusesALetter) {
  TShownGrid s(5, 6);
  s.Grid->SetOptions(With(s.Grid->Options(), {goEditing}));
  s.Grid->OnGetEditorType = [](TObject*, Integer c, Integer, TEditorType& e) {
    if (c == 2) e = edNumeric;
  };
  s.Grid->GotoCell(2, 2);
  s.Focus();
  TypeText(u"x");
  EXPECT_FALSE(s.Grid->EditorMode());
  TypeText(u"7");
  EXPECT_TRUE(s.Grid->EditorMode());
}

// Pastes twice from the same cell, first refused by OnClipboardPaste and then allowed. The
// clipboard holds two rows of two columns, which from (3, 4) fill exactly the last two columns and
// rows of the grid.
TEST(Keyboard, CtrlVPastesTabSeparatedTextFromTheCurrentCell) {
  TShownGrid s(5, 6);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goEditing}));
  g->Navigation()->SetAllowClipboardShortCuts(true);
  std::vector<TRect> changed;
  g->OnCellsChanged = [&](TObject*, TRect r) { changed.push_back(r); };
  bool refuse = true;
  g->OnClipboardPaste = [&](TObject*, bool& allow) { allow = !refuse; };
  Clipboard()->SetAsText(u"الف\tب\r\nپ\tت\r\n");
  g->GotoCell(3, 4);
  s.Focus();
  PressKeys(u'V', Ctrl);
  EXPECT_EQ(g->Cells(3, 4), u"");  // refused
  refuse = false;
  PressKeys(u'V', Ctrl);
  // A tab moves one column right and a line break one row down, back to column 3, the column the
  // paste began in.
  EXPECT_EQ(g->Cells(3, 4), u"الف");
  EXPECT_EQ(g->Cells(4, 4), u"ب");
  EXPECT_EQ(g->Cells(3, 5), u"پ");
  EXPECT_EQ(g->Cells(4, 5), u"ت");
  EXPECT_EQ(g->RowCount(), 6);  // the closing line break opened no row
  // One event for the whole block of four cells, and none from the refused paste before it.
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_FALSE(g->EditorMode());  // Ctrl+V started no edit with its control character
}

// Both keys send the same character, so only the scan code in bits 16 to 23 of the message's
// LPARAM tells them apart. The keypad's key has code 0x53, whose bit 6 lands on bit 22; the main
// full stop has 0x34, where that bit is clear.
TEST(Keyboard, KeypadDecimalKeyTypesTheLocaleSeparator) {
  TShownGrid s(5, 6);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goEditing}));
  g->SetExcelStyleDecimalSeparator(true);
  g->GotoCell(2, 2);
  s.Focus();
  const Char saved = FormatSettings.DecimalSeparator;
  // Differs from the full stop, so the text in the editor shows whether the character was
  // replaced.
  FormatSettings.DecimalSeparator = u'/';
  // The main keyboard's full stop stays a full stop.
  SendMessage(g->Handle(), WM_CHAR, u'.', 0);
  ASSERT_TRUE(g->EditorMode());
  EXPECT_EQ(g->NormalEdit()->Text(), u".");
  PressKeys(VK_ESCAPE);
  // The keypad's key carries the scan-code bit 22.
  SendMessage(g->Handle(), WM_CHAR, u'.', LPARAM(1) << 22);
  // The setting is shared by the whole program, and both messages have been handled by now, so it
  // goes back to its old value for later tests.
  FormatSettings.DecimalSeparator = saved;
  ASSERT_TRUE(g->EditorMode());
  EXPECT_EQ(g->NormalEdit()->Text(), u"/");
}

TEST(Keyboard, TabRefusedByOnKeyDownStays) {
  TShownGrid s(5, 6);
  EditingTabs(s.Grid);
  s.Grid->GotoCell(1, 1);
  s.Focus();
  s.Grid->OnKeyDown = [](TObject*, Word& k, TShiftState) {
    // Setting the key to 0 uses it up before the grid acts on it. Otherwise Tab would move the
    // cursor from column 1 to 2.
    if (k == VK_TAB) k = 0;
  };
  PressKeys(VK_TAB);
  EXPECT_EQ(s.Grid->Col(), 1);
}

TEST(Keyboard, PastingIntoTheEditorFollowsTheCellsKind) {
  TShownGrid s(5, 6);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goEditing}));
  // Column 2 takes whole numbers, column 3 decimal numbers, and column 1 keeps the default editor
  // for plain text.
  g->OnGetEditorType = [](TObject*, Integer c, Integer, TEditorType& e) {
    if (c == 2) e = edNumeric;
    if (c == 3) e = edFloat;
  };
  bool refuse = false;
  String after;
  g->OnClipboardPaste = [&](TObject*, bool& allow) { allow = !refuse; };
  g->OnClipboardAfterPasteCell = [&](TObject*, Integer, Integer, const String& v) { after = v; };
  // Opens the editor on row 2 of the given column, pastes and returns what the editor then holds.
  // The text is read before Escape, and Escape leaves the cell empty for the next call.
  auto pasteInto = [&](Integer c, const String& clip) {
    g->GotoCell(c, 2);
    s.Focus();
    g->ShowInplaceEdit();
    Pump();
    Clipboard()->SetAsText(clip);
    PressKeys(u'V', Ctrl);
    // Tells a missing editor from one whose text stayed empty, which is the result expected of a
    // refused paste.
    String t = g->NormalEdit() ? g->NormalEdit()->Text() : String(u"<none>");
    PressKeys(VK_ESCAPE);
    return t;
  };
  EXPECT_EQ(pasteInto(2, u"12\r\n"), u"12");  // one closing line break is dropped
  // The event after the paste is given the trimmed text too, without the line break.
  EXPECT_EQ(after, u"12");
  EXPECT_EQ(pasteInto(2, u"12a"), u"");        // not a whole number
  EXPECT_EQ(pasteInto(3, u"2.5"), u"2.5");
  EXPECT_EQ(pasteInto(3, u"1e5"), u"");        // an exponent is refused
  EXPECT_EQ(pasteInto(1, u"متن"), u"متن");
  refuse = true;
  // Plain text that the column would accept, so the empty result comes from the handler's refusal.
  EXPECT_EQ(pasteInto(1, u"دیگر"), u"");
}

// Space in a range selected under disjunct cell selection picks the whole range.
TEST(Keyboard, SpacePicksTheSelectedRangeUnderDisjunctCellSelection) {
  TShownGrid s(6, 7);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goRangeSelect}));
  g->MouseActions()->SetDisjunctCellSelect(true);
  g->GotoCell(2, 2);
  s.Focus();
  PressKeys(VK_SPACE);
  EXPECT_EQ(g->SelectedCellsCount(), 1);
  // The cursor stays on the cell Space picked.
  EXPECT_EQ(g->Col(), 2);
  EXPECT_EQ(g->Row(), 2);
  PressKeys(VK_RIGHT, Shift);
  PressKeys(VK_DOWN, Shift);
  // Shift with the arrows has stretched the selection from (2, 2) to (3, 3). The counts below
  // depend on it, so the test stops here if it is wrong.
  ASSERT_EQ(g->Selection(), (TGridRect{2, 2, 3, 3}));
  PressKeys(VK_SPACE);
  // Two columns by two rows. Cell (2, 2) was picked already and must stay picked, not be switched
  // off by the second Space.
  EXPECT_EQ(g->SelectedCellsCount(), 4);
  for (Integer r = 2; r <= 3; ++r)
    for (Integer c = 2; c <= 3; ++c) EXPECT_TRUE(g->SelectedCells(c, r)) << c << "," << r;
  EXPECT_FALSE(g->SelectedCells(4, 3));
  // Shift+Space both extends the picked cells over the selection and picks the current cell.
  PressKeys(VK_LEFT);
  PressKeys(VK_RIGHT, Shift);
  ASSERT_EQ(g->Selection(), (TGridRect{2, 3, 3, 3}));
  PressKeys(VK_SPACE, Shift);
  // The four earlier picks are gone. The current cell (3, 3) lies inside the selection, so picking
  // it as well adds no third cell.
  EXPECT_EQ(g->SelectedCellsCount(), 2);
  EXPECT_TRUE(g->SelectedCells(2, 3));
  EXPECT_TRUE(g->SelectedCells(3, 3));
}

namespace {

// A grid that hears the keys of its inplace editor, and may take one from it.
class TKeyHearingGrid : public TRavUvuzovOvaz {
 public:
  using TRavUvuzovOvaz::TRavUvuzovOvaz;
  std::vector<String> Heard;
  // The key to take away from the editor; 0 takes none.
  Word Swallow = 0;
  void InplaceEditKeyMessage(TMessage& Message) override {
    Heard.push_back(u"message " + IntToStr(Integer(Message.WParam)));
  }
  // The key comes by reference: setting it to 0 here keeps it from the editor.
  void InplaceEditKeyDown(Word& Key, TShiftState) override {
    Heard.push_back(u"down " + IntToStr(Key));
    if (Key == Swallow) Key = 0;
  }
};

// A descendant grid of 4 x 5 cells on a shown form, focused on cell (1, 1).
template <class TGrid>
TGrid* ShownDescendant(TForm*& Form, std::initializer_list<TGridOption> Options) {
  // Handed back through the parameter because the caller has to free it. The grid is created with
  // the form as its owner, so freeing the form is enough.
  Form = new TForm(nullptr);
  Form->SetBounds(60, 60, 500, 300);
  auto* g = new TGrid(Form);
  g->SetParent(Form);
  g->SetBounds(0, 0, 460, 240);
  g->SetColCount(4);
  g->SetRowCount(5);
  g->SetOptions(With(g->Options(), Options));
  // The form has to be on screen before the grid can take the focus below.
  ShowAndActivate(Form);
  g->GotoCell(1, 1);
  g->SetFocus();
  Pump();
  return g;
}

}  // namespace

TEST(Keyboard, TheInplaceEditorReportsEveryKeyToTheGrid) {
  TForm* form = nullptr;
  auto* g = ShownDescendant<TKeyHearingGrid>(form, {goEditing});
  g->ShowInplaceEdit();
  Pump();
  ASSERT_TRUE(g->EditorMode());
  PressKeys(u'A');
  PressKeys(VK_LEFT);
  // For each key the raw message is heard first and the key-down hook second, and the two keys do
  // not mix.
  EXPECT_EQ(g->Heard, (std::vector<String>{u"message 65", u"down 65", u"message 37", u"down 37"}));
  // A key the grid takes does not reach the editor: Home leaves the caret where it is.
  ASSERT_NE(g->NormalEdit(), nullptr);
  // Away from the start, so that a Home getting through to the editor would show as position 0.
  g->NormalEdit()->SetSelStart(1);
  g->Swallow = VK_HOME;
  PressKeys(VK_HOME);
  EXPECT_EQ(g->NormalEdit()->SelStart(), 1);
  g->Swallow = 0;
  // The same key, no longer taken, does move the caret, which proves that the check above was not
  // passed by a Home without effect.
  PressKeys(VK_HOME);
  EXPECT_EQ(g->NormalEdit()->SelStart(), 0);
  TObject::Free(form);
}

// Insert and Delete under a filter work on the unfiltered rows: the row goes in next to the same
// row of the data (and stays in view for typing), or goes out of it; the filter stays on.
TEST(Keyboard, InsertAndDeleteUnderAFilterKeepTheRowsInOrder) {
  TShownGrid s(3, 6);
  TRavUvuzovOvaz* g = s.Grid;
  g->Navigation()->SetAllowInsertRow(true);
  g->Navigation()->SetAllowDeleteRow(true);
  const std::vector<String> names = {u"a1", u"b1", u"a2", u"b2", u"a3"};
  for (Integer r = 1; r <= 5; ++r) g->SetCells(1, r, names[size_t(r - 1)]);
  TFilterData* f = g->Filter()->Add();
  f->SetColumn(1);
  f->SetCondition(u"a*");
  g->SetFilterActive(true);
  // The header and the three rows that match "a*"; b1 and b2 are filtered out.
  ASSERT_EQ(g->RowCount(), 4);
  std::vector<Integer> inserted, deleted;
  g->OnAutoInsertRow = [&](TObject*, Integer r) { inserted.push_back(r); };
  // Used just to note which row is asked about; the permission is left as it came.
  g->OnCanDeleteRow = [&](TObject*, Integer r, bool&) { deleted.push_back(r); };
  auto shown = [&] {
    std::vector<String> v;
    for (Integer r = 1; r < g->RowCount(); ++r) v.push_back(g->Cells(1, r));
    return v;
  };
  g->GotoCell(1, 2);  // a2
  s.Focus();
  PressKeys(VK_INSERT);
  EXPECT_TRUE(g->FilterActive());
  EXPECT_EQ(inserted, std::vector<Integer>{3});  // the real row of a2
  // The new row is shown although its empty text does not match "a*".
  EXPECT_EQ(shown(), (std::vector<String>{u"a1", u"", u"a2", u"a3"}));
  EXPECT_EQ(g->Row(), 2);
  // After: below a3, the last row of the data.
  g->Navigation()->SetInsertPosition(pInsertAfter);
  g->GotoCell(1, 4);
  PressKeys(VK_INSERT);
  // The data is now a1, b1, empty, a2, b2, a3, so a3 is real row 6 and the row after it 7. On
  // screen the same row is number 5.
  EXPECT_EQ(inserted.back(), 7);
  EXPECT_EQ(g->Row(), 5);
  // Delete a1 (real row 1).
  g->GotoCell(1, 1);
  PressKeys(VK_DELETE);
  EXPECT_EQ(deleted, std::vector<Integer>{1});
  EXPECT_TRUE(g->FilterActive());
  g->SetFilterActive(false);
  // With the filter off all rows show: both inserted rows stand next to their neighbours in the
  // data, and of the old rows a1 alone is gone.
  EXPECT_EQ(shown(), (std::vector<String>{u"b1", u"", u"a2", u"b2", u"a3", u""}));
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

// Home and End to the first and last row in row-select mode keep the columns in view where the
// user scrolled them.
// A row added from the keyboard in a grid whose last row is a fixed totals row goes above it:
// the cursor lands on the new, empty row and the totals row stays last with its text.
TEST(Keyboard, ARowAddedByKeyGoesAboveTheFixedTotalsRow) {
  struct TCase {
    const char* Name;
    Word Key;
    TGridCoord Start;
  };
  const TCase cases[] = {
      {"Tab from the last cell", VK_TAB, {4, 4}},
      {"Down on the last row", VK_DOWN, {2, 4}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TShownGrid s(5, 6);
    TRavUvuzovOvaz* g = s.Grid;
    EditingTabs(g);
    g->Navigation()->SetAdvanceInsert(true);
    g->Navigation()->SetAppendOnArrowDown(true);
    // Makes row 5 the totals row, so row 4 is the last one for items and both cases start there.
    g->SetFixedFooters(1);
    for (Integer r = 1; r <= 4; ++r) g->SetCells(1, r, u"کالا " + IntToStr(r));
    g->SetCells(1, 5, u"جمع");
    std::vector<Integer> added;
    g->OnAutoAddRow = [&](TObject*, Integer r) { added.push_back(r); };
    g->GotoCell(c.Start.X, c.Start.Y);
    s.Focus();
    PressKeys(c.Key);
    ASSERT_EQ(g->RowCount(), 7);
    EXPECT_EQ(g->Row(), 5);
    EXPECT_EQ(g->Cells(1, 5), u"");
    EXPECT_EQ(g->Cells(1, 4), u"کالا 4");
    EXPECT_EQ(g->Cells(1, 6), u"جمع");
    EXPECT_EQ(added, std::vector<Integer>{5});
    // Typing goes into the new row, never into the totals.
    g->SetCol(1);
    TypeText(u"x");
    PressKeys(VK_RETURN);
    EXPECT_EQ(g->Cells(1, 5), u"x");
    EXPECT_EQ(g->Cells(1, 6), u"جمع");
  }
}

// Insert next to a row with hidden rows around it: the new row goes right next to the current
// one in the data (before a hidden row that follows it), the event names that row, and the
// cursor stands on it.
TEST(Keyboard, InsertWithRowsHiddenReportsTheRowItAdds) {
  struct TCase {
    const char* Name;
    TInsertPosition Position;
    Integer Hidden;  // real row hidden
    Integer Start;   // display row of the cursor
    // Real index of the new row, counting hidden rows.
    Integer Reported;
    std::vector<String> Rows;  // all rows afterwards, shown again
  };
  // In the first case real row 3 is hidden, so display row 2 is r2 and the new row becomes real
  // row 3, ahead of the hidden r3. In the second, real row 2 is hidden, so display row 2 is r3 and
  // the new row becomes 4.
  const TCase cases[] = {
      {"after, a hidden row follows", pInsertAfter, 3, 2, 3, {u"r1", u"r2", u"", u"r3", u"r4", u"r5"}},
      {"after, hidden before", pInsertAfter, 2, 2, 4, {u"r1", u"r2", u"r3", u"", u"r4", u"r5"}},
      {"after, the last shown row", pInsertAfter, 5, 4, 5, {u"r1", u"r2", u"r3", u"r4", u"", u"r5"}},
      {"before, a hidden row before", pInsertBefore, 2, 2, 3, {u"r1", u"r2", u"", u"r3", u"r4", u"r5"}},
      {"before, a hidden row follows", pInsertBefore, 3, 2, 2, {u"r1", u"", u"r2", u"r3", u"r4", u"r5"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TShownGrid s(3, 6);
    TRavUvuzovOvaz* g = s.Grid;
    for (Integer r = 1; r <= 5; ++r) g->SetCells(1, r, u"r" + IntToStr(r));
    g->Navigation()->SetAllowInsertRow(true);
    g->Navigation()->SetInsertPosition(c.Position);
    // Hidden before the cursor is placed, because Start counts shown rows.
    g->HideRow(c.Hidden);
    std::vector<Integer> reported;
    g->OnAutoInsertRow = [&](TObject*, Integer r) { reported.push_back(r); };
    g->GotoCell(1, c.Start);
    s.Focus();
    PressKeys(VK_INSERT);
    EXPECT_EQ(reported, std::vector<Integer>{c.Reported});
    EXPECT_EQ(g->RealRowIndex(g->Row()), c.Reported);
    EXPECT_EQ(g->Cells(1, g->Row()), u"");
    // AllCells takes the real row number, while Cells above takes the number on screen; both must
    // lead to the new, empty row.
    EXPECT_EQ(g->AllCells(1, c.Reported), u"");
    g->UnHideRowsAll();
    std::vector<String> rows;
    for (Integer r = 1; r < g->RowCount(); ++r) rows.push_back(g->Cells(1, r));
    EXPECT_EQ(rows, c.Rows);
    EXPECT_EQ(g->CheckIntegrity(), u"");
  }
}

TEST(Keyboard, HomeAndEndByRowKeepTheHorizontalScroll) {
  TShownGrid s(30, 40);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goRowSelect}));
  g->Navigation()->SetHomeEndKey(heFirstLastRow);
  g->Navigation()->SetKeepHorizScroll(true);
  g->GotoCell(1, 20);
  s.Focus();
  // Set after the cursor is in place, so that this is the scroll position the keys start from.
  g->SetLeftCol(12);
  // End goes first, from row 20 to the last row 39, so that Home then has the whole height of the
  // grid to travel back.
  for (const Word key : {VK_END, VK_HOME}) {
    PressKeys(key);
    EXPECT_EQ(g->Row(), key == VK_END ? 39 : 1);
    EXPECT_EQ(g->LeftCol(), 12) << key;
  }
}

namespace {

// A grid that counts the calls of its key hooks.
class TKeyHookGrid : public TRavUvuzovOvaz {
 public:
  using TRavUvuzovOvaz::TRavUvuzovOvaz;
  Integer F2Calls = 0;
  std::vector<TGridRect> Changing;
  void KeyF2Pressed() override { ++F2Calls; }
  void KeySelectionChanging(TGridRect& R) override { Changing.push_back(R); }
  // Returns a reference, so the test can both plant a search text and read what a key left of it.
  String& TypedSearch() { return SearchInc; }
};

}  // namespace

// F2 and Ctrl+A tell a descendant grid, and Ctrl+F hands the keyboard to the search bar.
TEST(Keyboard, KeyHooksAndTheSearchBarShortcut) {
  TForm* form = nullptr;
  auto* g = ShownDescendant<TKeyHookGrid>(form, {goEditing, goRangeSelect});
  PressKeys(VK_F2);
  EXPECT_EQ(g->F2Calls, 1);
  PressKeys(VK_ESCAPE);
  PressKeys(u'A', Ctrl);
  // Called once, with all normal cells of a grid of 4 columns and 5 rows: columns 1 to 3, rows 1
  // to 4.
  EXPECT_EQ(g->Changing, std::vector<TGridRect>{(TGridRect{1, 1, 3, 4})});
  g->SearchFooter()->SetVisible(true);
  Pump();
  g->SetFocus();
  PressKeys(u'F', Ctrl);
  Pump();
  ASSERT_NE(g->SearchPanel(), nullptr);
  EXPECT_TRUE(g->SearchPanel()->EditControl()->Focused());
  // The moving and row keys end a typed search when they come up; Home does not.
  g->SetFocus();
  Pump();
  for (const Word key : {VK_HOME, VK_NEXT, VK_PRIOR, VK_END, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_INSERT, VK_DELETE}) {
    // Planted anew for each key, so that every key is judged by itself.
    g->TypedSearch() = u"ab";
    PressKeys(key);
    EXPECT_EQ(g->TypedSearch(), key == VK_HOME ? u"ab" : u"") << key;
  }
  TObject::Free(form);
}

// Tab at the end with TabToNextAtEnd hands the focus to the next control; the editor a Tab
// opens comes through the grid's own click, which the user's mouse events do not hear.
TEST(Keyboard, TabPassesTheFocusOnAndOpensCellsWithoutMouseEvents) {
  TShownGrid s(5, 6);
  TRavUvuzovOvaz* g = s.Grid;
  auto* next = new TEdit(s.Form);
  next->SetParent(s.Form);
  next->SetBounds(0, 260, 80, 20);
  // Puts the edit box right after the grid in the tab order, so it is the control that must
  // receive the focus.
  g->SetTabOrder(0);
  next->SetTabOrder(1);
  g->SetOptions(With(g->Options(), {goEditing, goTabs}));
  Integer downs = 0;
  g->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++downs; };
  g->GotoCell(1, 1);
  s.Focus();
  PressKeys(VK_TAB);
  EXPECT_EQ(g->Col(), 2);
  EXPECT_TRUE(g->EditorMode());
  EXPECT_EQ(downs, 0);
  // The user's handler must still be assigned after the grid's own click, not just have stayed
  // silent.
  EXPECT_TRUE(bool(g->OnMouseDown));
  PressKeys(VK_ESCAPE);
  g->Navigation()->SetAdvanceAutoEdit(false);
  g->Navigation()->SetTabToNextAtEnd(true);
  g->GotoCell(4, 5);
  g->SetFocus();
  Pump();
  PressKeys(VK_TAB);
  Pump();
  // The cursor goes back to the first row even though the focus leaves the grid.
  EXPECT_EQ(g->Row(), 1);
  EXPECT_TRUE(next->Focused());
}

// The grid synchronised with this one follows its cursor.
TEST(Keyboard, ASyncGridFollowsTheKeys) {
  TShownGrid s(5, 10);
  TShownGrid other(5, 10);
  s.Grid->SyncGrid()->SetGrid(other.Grid);
  s.Grid->SyncGrid()->SetSelectionColumn(true);
  s.Grid->SyncGrid()->SetSelectionRow(true);
  s.Grid->GotoCell(2, 2);
  s.Focus();
  PressKeys(VK_RIGHT);
  PressKeys(VK_DOWN);
  EXPECT_EQ(other.Grid->Col(), 3);
  EXPECT_EQ(other.Grid->Row(), 3);
  // Locals are destroyed in reverse order, so the other grid goes first. The link is cut here so
  // that this grid does not keep pointing at it.
  s.Grid->SyncGrid()->SetGrid(nullptr);
}

// Tab into the next row asks the row, cell and column events with one answer: any refusal keeps
// the cell.
TEST(Keyboard, TabIntoTheNextRowAsksTheChangeEvents) {
  TShownGrid s(5, 6);
  TRavUvuzovOvaz* g = s.Grid;
  EditingTabs(g);
  g->GotoCell(4, 3);
  s.Focus();
  std::vector<String> asked;
  bool refuse = true;
  g->OnRowChanging = [&](TObject*, Integer o, Integer n, bool&) {
    asked.push_back(u"row " + IntToStr(o) + u">" + IntToStr(n));
  };
  g->OnCellChanging = [&](TObject*, Integer, Integer, Integer, Integer, bool& allow) {
    asked.push_back(u"cell");
    if (refuse) allow = false;
  };
  g->OnColChanging = [&](TObject*, Integer o, Integer n, bool& allow) {
    // Also logs the flag as it arrives, which shows whether the cell event's refusal is carried on
    // to the column event.
    asked.push_back(u"col " + IntToStr(o) + u">" + IntToStr(n) + (allow ? u"" : u" refused"));
  };
  PressKeys(VK_TAB);
  // The row handler leaves the flag alone and the cell handler refuses. The column event is still
  // asked, sees the refusal, and the cursor stays at (4, 3).
  EXPECT_EQ(asked, (std::vector<String>{u"row 3>4", u"cell", u"col 4>1 refused"}));
  EXPECT_EQ(g->Col(), 4);
  EXPECT_EQ(g->Row(), 3);
  refuse = false;
  PressKeys(VK_TAB);
  EXPECT_EQ(g->Col(), 1);
  EXPECT_EQ(g->Row(), 4);
}

// Typing on a cell whose text holds form controls leaves the keys to them; with markup off the
// text is plain and typing opens the editor.
TEST(Keyboard, TypingOnFormControlTextFollowsTheMarkupSetting) {
  TShownGrid s(5, 6);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goEditing}));
  g->SetCells(2, 2, u"<b>x</b><control type=\"edit\" id=\"a\">");
  g->GotoCell(2, 2);
  s.Focus();
  // Markup on has to come first: its pass leaves the editor closed, so the second pass starts from
  // a closed editor as well.
  for (const bool markup : {true, false}) {
    g->SetEnableHTML(markup);
    TypeText(u"k");
    EXPECT_EQ(g->EditorMode(), !markup) << markup;
  }
  ASSERT_NE(g->NormalEdit(), nullptr);
  // The second "k" alone; the first, typed with markup on, has left nothing behind in the cell.
  EXPECT_EQ(g->NormalEdit()->Text(), u"k");
}
