// Stretching and proportional sizing, drag scrolling, balloons and radio groups in cells, the
// cell texts the file writers store, the keyboard's row hooks, the settings objects, the grid
// timer and the version.
#include <chrono>
#include <thread>

#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/Timers.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

// ---- Stretching

TEST(Stretch, TheLastColumnTakesTheRestOfTheClientWidth) {
  TShownGrid s(3, 4);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetBounds(0, 0, 300 + (g->Width() - g->ClientWidth()), g->Height());
  Pump();
  ASSERT_EQ(g->ClientWidth(), 300);
  g->SetColWidths(0, 64);
  g->SetColWidths(1, 64);
  g->ColumnSize()->SetStretch(true);
  EXPECT_EQ(g->ColWidths(2), 300 - 64 - 64 - 1);
  // Every later width change stretches again.
  g->SetColWidths(1, 100);
  EXPECT_EQ(g->ColWidths(2), 300 - 64 - 100 - 1);
  // Columns that already fill the width: an unscrolled grid gives the default width.
  g->SetColWidths(1, 400);
  EXPECT_EQ(g->ColWidths(2), g->DefaultColWidth());
  g->SetColWidths(1, 64);
  g->StretchColumn(-1);
  EXPECT_EQ(g->ColWidths(2), 300 - 64 - 64 - 1);
  EXPECT_THROW(g->StretchColumn(3), Exception);
  // A stretch column that no longer exists does not make resizing raise.
  g->ColumnSize()->SetStretchColumn(7);
  EXPECT_NO_THROW(g->SetBounds(0, 0, 400, g->Height()));
  EXPECT_NO_THROW(g->SetColWidths(0, 50));
}

TEST(Stretch, AllColumnSizeScalesTheOthersByTheSameFactor) {
  TShownGrid s(5, 4);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions([&] {
    TGridOptions o = g->Options();
    o.Include(goColSizing);
    return o;
  }());
  g->MouseActions()->SetAllColumnSize(true);
  g->SetColWidths(1, 50);
  g->SetColWidths(2, 30);
  g->SetColWidths(3, 25);
  g->SetColWidths(4, 40);
  // Column 1 from 50 to 75 by its header edge: a factor of 1.5.
  TRect r = g->CellRect(1, 0);
  TPoint edge(r.Right - 1, 5);
  LeftDown(g, edge);
  MouseTo(g, TPoint(edge.X + 25, 5), MK_LBUTTON);
  LeftUp(g, TPoint(edge.X + 25, 5));
  EXPECT_EQ(g->ColWidths(1), 75);
  EXPECT_EQ(g->ColWidths(2), 45);
  EXPECT_EQ(g->ColWidths(3), 38);  // 37.5 rounds half to even
  EXPECT_EQ(g->ColWidths(4), 60);
  EXPECT_EQ(g->ColWidths(0), 64);  // fixed columns keep theirs
}

// ---- Drag scrolling

TEST(DragScroll, StartsAfterTheInitialDelayAndRepeats) {
  TShownGrid s(5, 40);
  TRavUvuzovOvaz* g = s.Grid;
  bool accept = false;
  g->DragOver(nullptr, 100, g->Height() - 10, dsDragEnter, accept);
  EXPECT_FALSE(g->DragScrollTimerActive());  // not active by default
  g->DragScrollOptions()->SetActive(true);
  g->DragOver(nullptr, 100, g->Height() - 10, dsDragEnter, accept);
  ASSERT_TRUE(g->DragScrollTimerActive());
  EXPECT_EQ(g->DragScrollInterval(), 1000);
  EXPECT_TRUE(g->DragScrollDirection().Contains(dsdDown));
  const Integer top = g->TopRow();
  g->DragScrollTimer();
  EXPECT_EQ(g->TopRow(), top + 1);
  EXPECT_EQ(g->DragScrollInterval(), 250);
  // Moving within the margin waits the initial delay again.
  g->DragOver(nullptr, 120, g->Height() - 12, dsDragMove, accept);
  EXPECT_EQ(g->DragScrollInterval(), 1000);
  // A refused step keeps the timer.
  g->OnDragScroll = [](TObject*, Integer, Integer, TDragScrollDirection&, bool& can) { can = false; };
  g->DragScrollTimer();
  EXPECT_EQ(g->TopRow(), top + 1);
  EXPECT_TRUE(g->DragScrollTimerActive());
  g->DragOver(nullptr, 100, 100, dsDragMove, accept);  // out of the margins
  EXPECT_FALSE(g->DragScrollTimerActive());
  g->DragOver(nullptr, 100, 10, dsDragMove, accept);
  EXPECT_TRUE(g->DragScrollDirection().Contains(dsdUp));
  g->DragOver(nullptr, 100, 10, dsDragLeave, accept);
  EXPECT_FALSE(g->DragScrollTimerActive());
}

TEST(DragScroll, OptionsCopyFromTheirOwnClassOnly) {
  TDragScrollOptions a, b;
  a.SetActive(true);
  a.Delays()->SetInitialDelay(10);
  a.Margins()->SetTopMargin(7);
  b.Assign(&a);
  EXPECT_TRUE(b.Active());
  EXPECT_EQ(b.Delays()->InitialDelay(), 10);
  EXPECT_EQ(b.Margins()->TopMargin(), 7);
  TSortSettings other;
  b.Assign(&other);
  EXPECT_TRUE(b.Active());
}

// ---- Balloons and radio groups

TEST(CellBalloons, OnAPlainCellAndAttachedToACheckBox) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  g->AddBalloon(1, 1, u"عنوان", u"متن", biWarning);
  String title, text;
  TBalloonIcon icon = biNone;
  ASSERT_TRUE(g->IsBalloon(1, 1, title, text, icon));
  EXPECT_EQ(title, u"عنوان");
  EXPECT_EQ(text, u"متن");
  EXPECT_EQ(icon, biWarning);
  EXPECT_TRUE(g->HasBalloon(1, 1));
  // A second balloon changes nothing.
  g->AddBalloon(1, 1, u"x", u"y", biError);
  ASSERT_TRUE(g->IsBalloon(1, 1, title, text, icon));
  EXPECT_EQ(title, u"عنوان");
  g->RemoveBalloon(1, 1);
  EXPECT_FALSE(g->HasBalloon(1, 1));

  g->AddCheckBox(2, 2, true, false);
  g->AddBalloon(2, 2, u"t", u"x", biInfo);
  EXPECT_FALSE(g->HasBalloon(2, 2));
  EXPECT_TRUE(g->IsBalloon(2, 2, title, text, icon));
  EXPECT_EQ(icon, biInfo);
  bool state = false;
  EXPECT_TRUE(g->GetCheckBoxState(2, 2, state));
  EXPECT_TRUE(state);
  g->RemoveBalloon(2, 2);
  EXPECT_TRUE(g->HasCheckBox(2, 2));
  EXPECT_FALSE(g->IsBalloon(2, 2, title, text, icon));
}

TEST(CellRadios, StepWrapAndIndexRules) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  TStrings* sl = g->CreateRadio(1, 1, 1, -1);
  sl->Add(u"A");
  sl->Add(u"B");
  sl->Add(u"C");
  g->SetCells(1, 1, u"B");
  g->AdvanceRadioIndex(1, 1, false);
  EXPECT_EQ(g->Cells(1, 1), u"C");
  g->AdvanceRadioIndex(1, 1, false);
  EXPECT_EQ(g->Cells(1, 1), u"A");
  Integer idx = 9;
  EXPECT_TRUE(g->GetRadioIdx(1, 1, idx));
  EXPECT_EQ(idx, 0);
  EXPECT_TRUE(g->SetRadioIdx(1, 1, 2));
  EXPECT_EQ(g->Cells(1, 1), u"A");  // other indexes leave the text
  EXPECT_TRUE(g->SetRadioIdx(1, 1, -1));
  EXPECT_EQ(g->Cells(1, 1), u"");
  // A group without captions does not raise on a step.
  g->CreateRadio(2, 2, 0, 0);
  EXPECT_NO_THROW(g->AdvanceRadioIndex(2, 2, false));
  // Other graphics keep their index: a button's size is not a radio index.
  g->AddButton(3, 3, 20, 16, u"b");
  const Integer packed = g->GetCellGraphic(3, 3)->CellIndex();
  EXPECT_FALSE(g->SetRadioIdx(3, 3, 5));
  EXPECT_EQ(g->GetCellGraphic(3, 3)->CellIndex(), packed);
  g->RemoveRadio(1, 1);
  EXPECT_FALSE(g->IsRadio(1, 1));
  EXPECT_EQ(g->GetRadioStrings(1, 1), nullptr);
}

// A user's step asks whether the cell may be edited, unless radio groups always act.
TEST(CellRadios, AUserStepAsksTheCellUnlessRadiosAlwaysAct) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  TStrings* sl = g->CreateRadio(1, 1, 0, 0);
  sl->Add(u"الف");
  sl->Add(u"ب");
  g->OnCanEditCell = [](TObject*, Integer, Integer, bool& Can) { Can = false; };
  g->AdvanceRadioIndex(1, 1, true);
  Integer idx = -1;
  ASSERT_TRUE(g->GetRadioIdx(1, 1, idx));
  EXPECT_EQ(idx, 0);
  g->ControlLook()->SetRadioAlwaysActive(true);
  g->AdvanceRadioIndex(1, 1, true);
  ASSERT_TRUE(g->GetRadioIdx(1, 1, idx));
  EXPECT_EQ(idx, 1);
  EXPECT_EQ(g->Cells(1, 1), u"ب");
}

TEST(CellRadios, SettingsObjectsCopyWhatTheyShould) {
  TBalloonSettings a, b;
  a.SetTransparency(100);
  a.SetInitialDelay(5);
  b.SetTransparency(7);
  Integer notified = 0;
  b.OnEnableChange = [&](TObject*) { ++notified; };
  b.Assign(&a);
  EXPECT_EQ(b.InitialDelay(), 5);
  EXPECT_EQ(b.Transparency(), 7);
  b.SetEnable(false);  // unchanged, and still notified
  EXPECT_EQ(notified, 2);
}

// ---- Cell texts for files and the keyboard's row hooks

TEST(SaveCell, CheckBoxesHtmlAndRichText) {
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 4));
  g->AddCheckBox(1, 1, false, false);
  String v;
  g->SaveCell(1, 1, v);
  EXPECT_EQ(v, u"N");
  g->ToggleCheckBox(1, 1);
  g->SaveCell(1, 1, v);
  EXPECT_EQ(v, u"Y");
  g->SetCells(2, 1, u"<B>قیمت</B>");
  g->SetSaveWithHTML(false);
  g->SaveCell(2, 1, v);
  EXPECT_EQ(v, u"قیمت");
  g->SetCells(3, 1, u"{\\rtf1 Hello\\par\r\nWorld}");
  g->SetSaveWithRTF(true);
  g->SaveCell(3, 1, v);
  EXPECT_EQ(v.find(u'\r'), String::npos);
  EXPECT_EQ(v.find(u'\n'), String::npos);
  EXPECT_EQ(v.find(u"\\parWorld"), String::npos);  // the control word stays apart
  g->OnLoadCell = [](TObject*, Integer, Integer, String& s) { s += u"!"; };
  g->LoadCell(1, 2, u"x");
  EXPECT_EQ(g->Cells(1, 2), u"x!");
}

TEST(RowHooks, DeleteOnTheOnlyNormalRowClearsItAndReports) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 2));
  g->SetCells(1, 1, u"x");
  Integer reported = -1;
  g->OnAutoDeleteRow = [&](TObject*, Integer r) { reported = r; };
  g->AutoDeleteRow(1);
  EXPECT_EQ(g->RowCount(), 2);
  EXPECT_EQ(g->Cells(1, 1), u"");
  EXPECT_EQ(reported, 1);
  g->SetFixedRowAlways(true);
  g->AutoDeleteRow(1);
  EXPECT_EQ(g->RowCount(), 1);
}

// ---- The window side

TEST(GridWindow, TheTimerTicksEveryHalfSecond) {
  TShownGrid s(3, 3);
  const Integer before = s.Grid->GridTimerTicks();
  const auto start = std::chrono::steady_clock::now();
  for (Integer i = 0; i < 12; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Pump(2);
  }
  // A loaded machine stretches the wait; the ticks may not outrun the time that passed.
  const auto passed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(s.Grid->GridTimerTicks(), before + 1);
  EXPECT_LE(s.Grid->GridTimerTicks(), before + passed / 500 + 1);
}

TEST(GridWindow, VersionAndUpdateLock) {
  Owned<TRavUvuzovOvaz> g(NewGrid(3, 3));
  EXPECT_EQ(g->GetVersionNr(), 100664324);
  EXPECT_EQ(g->GetVersionString(), u"6.0.4.4 Mar, 2012");
  g->BeginUpdate();
  EXPECT_TRUE(g->LockUpdate());
  g->EndUpdate();
  g->EndUpdate();
  EXPECT_EQ(g->UpdateCount(), 0);
  g->StartUpdate();
  g->StartUpdate();
  g->ResetUpdate();
  EXPECT_FALSE(g->LockUpdate());
  g->SetLockUpdate(true);
  EXPECT_EQ(g->UpdateCount(), 1);
  g->SetLockUpdate(false);
  EXPECT_EQ(g->UpdateCount(), 0);
}

// ---- The wheel

TEST(GridWheel, MovesTheCurrentRowOrScrolls) {
  TShownGrid s(4, 60);
  TRavUvuzovOvaz* g = s.Grid;
  g->MouseActions()->SetWheelIncrement(2);
  g->GotoCell(1, 5);
  auto notch = [&](bool towardUser) {
    SendMessage(g->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, towardUser ? -WHEEL_DELTA : WHEEL_DELTA), MAKELPARAM(10, 10));
  };
  notch(true);
  EXPECT_EQ(g->Row(), 7);
  notch(false);
  notch(false);
  notch(false);
  EXPECT_EQ(g->Row(), 1);  // never into the fixed row
  g->MouseActions()->SetWheelAction(waScroll);
  g->MouseActions()->SetWheelIncrement(1);
  notch(true);
  EXPECT_EQ(g->TopRow(), 2);
  EXPECT_EQ(g->Row(), 1);
  notch(false);
  notch(false);
  EXPECT_EQ(g->TopRow(), 1);  // stops at the first normal row
  // A grid with only its fixed row ignores the wheel.
  g->SetFixedRowAlways(true);
  g->SetRowCount(1);
  EXPECT_NO_THROW(notch(true));
}

// A notch that would put the cursor inside a merged block puts it on the block's base cell; one
// that starts in the block and goes down passes it, as the arrow keys do.
TEST(GridWheel, TheCursorNeverStopsInsideAMergedBlock) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TShownGrid s(4, 20, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->MouseActions()->SetWheelIncrement(1);
    g->MergeCells(1, 3, 1, 3);
    auto notch = [&](bool towardUser) {
      SendMessage(g->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, towardUser ? -WHEEL_DELTA : WHEEL_DELTA), MAKELPARAM(10, 10));
    };
    g->GotoCell(1, 7);
    notch(false);
    EXPECT_EQ(g->Row(), 6);
    notch(false);
    EXPECT_EQ(g->Row(), 3);
    EXPECT_EQ(g->Col(), 1);
    notch(true);
    EXPECT_EQ(g->Row(), 6);
    // A longer step from above lands on the base too.
    g->MouseActions()->SetWheelIncrement(2);
    g->GotoCell(1, 2);
    notch(true);
    EXPECT_EQ(g->Row(), 3);
  }
}

// The base grid's own wheel scrolls the view: the cursor, left in a covered cell, goes to its
// block's base; with the last row hidden and the cursor below the view, down scrolls a row more.
TEST(GridWheel, TheBaseGridLeavesCoveredCellsAndScrollsPastAHiddenLastRow) {
  auto* form = new TForm(nullptr);
  TScopeExit freeForm([form] { TObject::Free(form); });
  form->SetBounds(60, 60, 400, 300);
  auto* g = new TBaseGrid(form);
  g->SetParent(form);
  g->SetBounds(0, 0, 360, 240);
  g->SetColCount(4);
  g->SetRowCount(40);
  ShowAndActivate(form);
  auto notch = [&](bool towardUser) {
    SendMessage(g->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, towardUser ? -WHEEL_DELTA : WHEEL_DELTA), MAKELPARAM(10, 10));
  };
  const Integer lines = Mouse ? std::max(Mouse->WheelScrollLines(), 1) : 3;
  g->MergeCells(1, 3, 2, 3);
  g->SetCol(2);
  g->SetRow(5);
  notch(false);
  EXPECT_EQ(g->Col(), 1);
  EXPECT_EQ(g->Row(), 3);
  g->SetHideLastRow(true);
  g->SetRow(30);
  g->SetTopRow(1);
  ASSERT_LT(g->VisibleRowCount(), g->Row() - g->TopRow());
  notch(true);
  EXPECT_EQ(g->TopRow(), 2 + lines);
  // With the cursor in view the notch scrolls its lines only.
  g->SetTopRow(25);
  notch(true);
  EXPECT_EQ(g->TopRow(), 25 + lines);
}

TEST(RowHooks, AppendingKeepsTheFooterRowsPropertiesAndMovesNeverReachIt) {
  TShownGrid s(4, 4);
  TRavUvuzovOvaz* g = s.Grid;
  g->FloatingFooter()->SetVisible(true);
  g->SetCells(1, 3, u"مجموع");
  g->SetColors(1, 3, clYellow);
  g->SetReadOnly(2, 3, true);
  g->GotoCell(1, 2);
  g->AutoAppendRow();
  EXPECT_EQ(g->RowCount(), 5);
  EXPECT_EQ(g->Row(), 3);
  EXPECT_EQ(g->Cells(1, 4), u"مجموع");
  EXPECT_EQ(g->Colors(1, 4), clYellow);
  EXPECT_TRUE(g->ReadOnly(2, 4));
  EXPECT_EQ(g->Colors(1, 3), clNone);  // the new row starts plain
  g->MoveRow(1, 4);
  EXPECT_EQ(g->Cells(1, 4), u"مجموع");
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(SelectionListener, ToldOfEveryMoveUntilUnregistered) {
  struct TListener : ITRavUvuzovOvazSelect {
    std::vector<std::pair<Integer, Integer>> Calls;
    void SelectionChanged(Integer ACol, Integer ARow) override { Calls.push_back({ACol, ARow}); }
  } a, b;
  TShownGrid s(4, 5);  // a grid on no window moves without telling anyone
  TRavUvuzovOvaz* g = s.Grid;
  g->RegisterSelListener(&a);
  g->GotoCell(1, 3);
  ASSERT_FALSE(a.Calls.empty());
  EXPECT_EQ(a.Calls.back().second, 3);
  g->RegisterSelListener(&b);  // replaces the first
  g->GotoCell(1, 2);
  EXPECT_EQ(a.Calls.back().second, 3);
  ASSERT_FALSE(b.Calls.empty());
  g->UnRegisterSelListener(&a);  // clears whatever is registered
  const size_t n = b.Calls.size();
  g->GotoCell(1, 4);
  EXPECT_EQ(b.Calls.size(), n);
}

TEST(GridWindow, MiddleButtonPanningMovesWithThePointerAndAnyKeyEndsIt) {
  TShownGrid s(4, 40);
  TRavUvuzovOvaz* g = s.Grid;
  g->GotoCell(1, 5);
  const TPoint origin(100, 100);
  SendMessage(g->Handle(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(origin.X, origin.Y));
  ASSERT_TRUE(g->Panning());
  auto tickWithPointerAt = [&](TPoint client) {
    TPoint screen = g->ClientToScreen(client);
    SetCursorPos(screen.X, screen.Y);
    TPoint now;
    GetCursorPos(&now);
    if (now.X != screen.X || now.Y != screen.Y) return false;  // no pointer to move here
    SendMessage(g->Handle(), WM_TIMER, 999, 0);
    return true;
  };
  if (tickWithPointerAt(TPoint(100, 103))) {
    EXPECT_EQ(g->Row(), 5);  // inside the dead zone
    tickWithPointerAt(TPoint(100, 140));
    EXPECT_EQ(g->Row(), 6);
    tickWithPointerAt(TPoint(100, 20));
    EXPECT_EQ(g->Row(), 5);
  }
  SendMessage(g->Handle(), WM_KEYDOWN, VK_SHIFT, 0);
  EXPECT_FALSE(g->Panning());
  // Without panning directions the middle button does nothing here.
  g->SetIntelliPan(ipNone);
  SendMessage(g->Handle(), WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(origin.X, origin.Y));
  EXPECT_FALSE(g->Panning());
}
