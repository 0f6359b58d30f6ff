// The grid's events of its editors and its window, each raised once where the grid raises it,
// with its arguments, and its refusals honoured: the combo box's list, the date picker's
// calendar (styled as the grid asks), the rich editor's selection, the always-visible editor
// buttons, live typing into the cell, the column the Enter advance appends, the rich hint, the
// grid's size and the floating footer's window; then the small members (copying cells, the
// edit-disable mode, the filter lists, stripped cells, null dates, merges kept over a sort) and
// the published names.
#include <algorithm>

#include "drawing/HintInfo.h"
#include "grid/core/editing/DatePickers.h"
#include "grid/core/editing/EditorControls.h"
#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/editing/RichInplaceEditor.h"
#include "grid/core/model/CellRangeOperations.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/standard/Panels.h"
#include "tests/grid/core/GridTestSupport.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

class GridEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Grid = GridTest::EditingGridOnForm(Form);
    Grid->OnGetEditorType = [this](TObject*, Integer, Integer, TEditorType& e) { e = Kind; };
    Grid->OnGetEditorProp = [this](TObject*, Integer c, Integer r, TObject*) {
      Log.push_back(u"Prop " + IntToStr(c) + u"," + IntToStr(r));
      Grid->Combobox()->Items()->SetCommaText(u"Apple,Apricot,Banana");
    };
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
    Grid->GotoCell(1, 1);
  }
  void TearDown() override { TObject::Free(Form); }

  // Opens the editor of the current cell as F2 does.
  void Open() {
    PressKey(VK_F2);
    Pump(2);
  }
  Integer Count(const String& Entry) const { return Integer(std::count(Log.begin(), Log.end(), Entry)); }

  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
  TEditorType Kind = edNormal;
  std::vector<String> Log;
};

String Cell(Integer A, Integer B) { return IntToStr(A) + u"," + IntToStr(B); }

}  // namespace

TEST_F(GridEventsTest, TheComboListsOpeningAndClosingAreReported) {
  Kind = edComboList;
  Grid->OnComboDropDown = [&](TObject* s, Integer r, Integer c) {
    EXPECT_EQ(s, Grid);
    Log.push_back(u"Drop " + Cell(r, c));
  };
  Grid->OnComboCloseUp = [&](TObject*, Integer r, Integer c) { Log.push_back(u"Close " + Cell(r, c)); };
  Grid->GotoCell(2, 3);
  Open();
  TGridCombo* cb = Grid->Combobox();
  ASSERT_TRUE(cb->Visible());
  cb->SetDroppedDown(true);
  Pump(1);
  cb->SetDroppedDown(false);
  Pump(1);
  EXPECT_EQ(Count(u"Drop 3,2"), 1);
  EXPECT_EQ(Count(u"Close 3,2"), 1);
  EXPECT_TRUE(Grid->EditMode()) << "closing the list leaves the edit open";
  PressKey(VK_ESCAPE);
  // With DirectComboClose the item chosen in the list ends the edit and is stored.
  Grid->MouseActions()->SetDirectComboClose(true);
  std::vector<String> changes;
  Grid->OnComboChange = [&](TObject*, Integer c, Integer r, Integer i, const String& t) {
    changes.push_back(Cell(c, r) + u":" + IntToStr(i) + u"=" + t);
  };
  Log.clear();
  Grid->GotoCell(2, 4);
  Open();
  cb->SetDroppedDown(true);
  Pump(1);
  cb->SetItemIndex(2);
  cb->SetDroppedDown(false);
  Pump(1);
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->Cells(2, 4), u"Banana");
  EXPECT_NE(std::find(changes.begin(), changes.end(), u"2,4:2=Banana"), changes.end());
  EXPECT_EQ(Count(u"Close 4,2"), 1);
  EXPECT_TRUE(Grid->Focused());
}

// Typing in the combo box is reported with the column as shown, no item and the box's text.
TEST_F(GridEventsTest, TypingInTheComboBoxIsReportedWithTheShownColumn) {
  Kind = edComboEdit;
  Grid->HideColumn(1);
  std::vector<String> changes;
  Grid->OnComboChange = [&](TObject*, Integer c, Integer r, Integer i, const String& t) {
    changes.push_back(Cell(c, r) + u":" + IntToStr(i) + u"=" + t);
  };
  Grid->GotoCell(1, 2);  // real column 2
  Open();
  TGridCombo* cb = Grid->Combobox();
  ASSERT_TRUE(cb->Visible());
  cb->SetText(String());
  changes.clear();
  TypeText(u"Ba");
  EXPECT_NE(std::find(changes.begin(), changes.end(), u"1,2:-1=B"), changes.end());
  EXPECT_NE(std::find(changes.begin(), changes.end(), u"1,2:-1=Ba"), changes.end());
}

TEST_F(GridEventsTest, TheDatePickersCalendarIsStyledAndItsOpeningAndClosingReported) {
  Kind = edDateEdit;
  Grid->OnDatePickerDropDown = [&](TObject* s, Integer r, Integer c) {
    EXPECT_EQ(s, Grid);
    TMonthCalendar* cal = Grid->DateTimePicker()->Calendar();
    ASSERT_NE(cal, nullptr);
    // Styled before the event.
    EXPECT_TRUE(cal->WeekNumbers());
    EXPECT_FALSE(cal->ShowToday());
    EXPECT_TRUE(cal->ShowTodayCircle());
    EXPECT_EQ(cal->Width(), cal->MinimumSize().cx + 4);
    EXPECT_EQ(cal->Height(), cal->MinimumSize().cy + 4);
    Log.push_back(u"Drop " + Cell(r, c));
  };
  Grid->OnDatePickerCloseUp = [&](TObject*, Integer r, Integer c) {
    Log.push_back(u"Close " + Cell(r, c) + u" " + Grid->DateTimePicker()->CellText());
  };
  TGridDatePicker* p = Grid->DateTimePicker();
  EXPECT_FALSE(p->WeekNumbers());
  EXPECT_TRUE(p->ShowToday());
  EXPECT_TRUE(p->ShowTodayCircle());
  p->SetWeekNumbers(true);
  p->SetShowToday(false);
  Grid->SetCells(3, 2, u"2024/03/10");
  Grid->GotoCell(3, 2);
  Open();
  ASSERT_TRUE(p->Visible());
  Log.clear();
  p->SetDroppedDown(true);
  Pump(1);
  EXPECT_EQ(Log, std::vector<String>{u"Drop 2,3"});
  // A day picked with the mouse closes the calendar; the picker holds it by then.
  TMonthCalendar* cal = p->Calendar();
  const TRect day = cal->DayRect(EncodeDate(2024, 3, 21));
  TestInput::ClickAt(cal, TPoint((day.Left + day.Right) / 2, (day.Top + day.Bottom) / 2));
  EXPECT_FALSE(p->DroppedDown());
  ASSERT_EQ(Log.size(), 2u);
  EXPECT_EQ(Log[1], u"Close 2,3 2024/03/21");
  EXPECT_TRUE(Grid->EditMode()) << "without DirectDateClose the edit stays open";
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(3, 2), u"2024/03/21");
  // With DirectDateClose the day picked ends the edit and is stored.
  Grid->MouseActions()->SetDirectDateClose(true);
  Grid->SetCells(3, 3, u"2024/03/10");
  Grid->GotoCell(3, 3);
  Open();
  p->SetDroppedDown(true);
  Pump(1);
  const TRect d2 = cal->DayRect(EncodeDate(2024, 3, 12));
  TestInput::ClickAt(cal, TPoint((d2.Left + d2.Right) / 2, (d2.Top + d2.Bottom) / 2));
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->Cells(3, 3), u"2024/03/12");
  EXPECT_TRUE(Grid->Focused());
}

TEST_F(GridEventsTest, TheRichEditorsSelectionChangesAreReported) {
  Kind = edRichEdit;
  std::vector<TObject*> senders;
  Grid->OnRichEditSelectionChange = [&](TObject* s) { senders.push_back(s); };
  Grid->SetCells(1, 2, u"abcdef");
  Grid->GotoCell(1, 2);
  Open();
  TDidOduvOrez* e = Grid->InplaceRichEdit();
  ASSERT_TRUE(e->Visible());
  senders.clear();
  PressKey(VK_END);
  ASSERT_EQ(senders.size(), 1u);
  EXPECT_EQ(senders[0], e);
  PressKey(VK_LEFT, TShiftState{ssShift});
  EXPECT_EQ(senders.size(), 2u);
  // Reading the editor's formats walks its text: no selection of the user's.
  senders.clear();
  (void)e->RichText();
  EXPECT_TRUE(senders.empty());
  PressKey(VK_RETURN);
}

TEST_F(GridEventsTest, AlwaysVisibleEditorButtonsAreAskedOfTheProgram) {
  std::vector<String> asked;
  Grid->OnHasComboBox = [&](TObject* s, Integer c, Integer r, bool& has) {
    EXPECT_EQ(s, Grid);
    EXPECT_FALSE(has);
    asked.push_back(Cell(c, r));
    has = c == 2 && r == 3;
  };
  EXPECT_TRUE(Grid->DoHasComboBox(2, 3));
  EXPECT_FALSE(Grid->DoHasComboBox(2, 4));
  EXPECT_EQ(asked, (std::vector<String>{u"2,3", u"2,4"}));
  // Without the event the editor kind decides, while the look shows the buttons.
  Grid->OnHasComboBox = nullptr;
  Kind = edComboEdit;
  EXPECT_FALSE(Grid->DoHasComboBox(2, 3));
  Grid->ControlLook()->SetDropDownAlwaysVisible(true);
  EXPECT_TRUE(Grid->DoHasComboBox(2, 3));
  Kind = edNormal;
  EXPECT_FALSE(Grid->DoHasComboBox(2, 3));
  // Spin buttons: never on a fixed cell; the event, else the kind.
  Kind = edSpinEdit;
  Grid->ControlLook()->SetSpinButtonsAlwaysVisible(true);
  EXPECT_TRUE(Grid->DoHasSpinEdit(2, 3));
  EXPECT_FALSE(Grid->DoHasSpinEdit(0, 3));
  EXPECT_FALSE(Grid->DoHasSpinEdit(2, 0));
  Grid->OnHasSpinEdit = [](TObject*, Integer, Integer r, bool& has) { has = r == 4; };
  EXPECT_FALSE(Grid->DoHasSpinEdit(2, 3));
  EXPECT_TRUE(Grid->DoHasSpinEdit(2, 4));
  // A press on the upper half of the spin buttons opens the editor one step up.
  Grid->MouseActions()->SetDirectEdit(true);
  Grid->SetCells(2, 4, u"5");
  LeftClick(Grid, GridTest::CellPoint(Grid, 2, 4, Grid->ColWidths(2) - 6, 3));
  ASSERT_TRUE(Grid->EditMode());
  EXPECT_EQ(Grid->SpinEdit()->Text(), u"6");
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(2, 4), u"6");
  // The lower half: one step down.
  LeftClick(Grid, GridTest::CellPoint(Grid, 2, 4, Grid->ColWidths(2) - 6, Grid->RowHeights(4) - 4));
  ASSERT_TRUE(Grid->EditMode());
  EXPECT_EQ(Grid->SpinEdit()->Text(), u"5");
  PressKey(VK_ESCAPE);
  // A cell whose combo button shows edits on a press (no DirectEdit needed).
  Grid->MouseActions()->SetDirectEdit(false);
  Kind = edComboList;
  Grid->OnHasComboBox = [](TObject*, Integer c, Integer r, bool& has) { has = c == 3 && r == 2; };
  LeftClick(Grid, CellCentre(Grid, 3, 2));
  EXPECT_TRUE(Grid->EditMode());
  EXPECT_TRUE(Grid->Combobox()->Visible());
  PressKey(VK_ESCAPE);
  LeftClick(Grid, CellCentre(Grid, 3, 3));
  EXPECT_FALSE(Grid->EditMode());
}

TEST_F(GridEventsTest, TypingShowsInTheCellAsItGoesAndEscapePutsTheTextBack) {
  // A first edit with the default editor switches the live copy on.
  Open();
  PressKey(VK_ESCAPE);
  struct TCase {
    TEditorType Kind;
    const char16_t* Typed;
  } cases[] = {{edNormal, u"ab"}, {edSpinEdit, u"42"}, {edEditBtn, u"x1"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(Integer(c.Kind));
    Kind = c.Kind;
    Grid->SetCells(1, 3, u"");
    Grid->GotoCell(1, 3);
    Open();
    ASSERT_TRUE(Grid->EditMode());
    TypeText(c.Typed);
    EXPECT_EQ(Grid->Cells(1, 3), c.Typed) << "in the cell before the edit ends";
    PressKey(VK_RETURN);
    EXPECT_EQ(Grid->Cells(1, 3), c.Typed);
    // Escape drops the edit: the cell has its text again.
    Grid->GotoCell(1, 3);
    Open();
    TypeText(u"9");
    PressKey(VK_ESCAPE);
    Pump(1);
    EXPECT_EQ(Grid->Cells(1, 3), c.Typed);
  }
}

TEST_F(GridEventsTest, EnterDownTheLastColumnAppendsAColumn) {
  Grid->Navigation()->SetAdvanceDirection(adTopBottom);
  std::vector<Integer> inserted;
  Grid->OnAutoInsertCol = [&](TObject* s, Integer c) {
    EXPECT_EQ(s, Grid);
    inserted.push_back(c);
  };
  const Integer lastRow = Grid->RowCount() - 1, lastCol = Grid->ColCount() - 1;
  // Without AdvanceInsert the walk wraps to the first column.
  Grid->GotoCell(lastCol, lastRow);
  Open();
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->ColCount(), lastCol + 1);
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_EQ(Grid->Row(), 1);
  EXPECT_TRUE(inserted.empty());
  // Down the columns: the next column when there is one.
  Grid->GotoCell(2, lastRow);
  Open();
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Col(), 3);
  EXPECT_EQ(Grid->Row(), 1);
  // With it a new column comes after the last one and the walk goes on there.
  Grid->Navigation()->SetAdvanceInsert(true);
  Grid->GotoCell(lastCol, lastRow);
  Open();
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->ColCount(), lastCol + 2);
  EXPECT_EQ(inserted, std::vector<Integer>{lastCol + 1});
  EXPECT_EQ(Grid->Col(), lastCol + 1);
  EXPECT_EQ(Grid->Row(), 1);
}

// With a hidden column to the left and a fixed column on the right, Enter down past the last
// cell still puts the new column after the last normal one, and the walk goes on in it.
TEST_F(GridEventsTest, EnterDownPastTheLastCellAppendsAfterTheLastNormalColumn) {
  Grid->Navigation()->SetAdvanceDirection(adTopBottom);
  Grid->Navigation()->SetAdvanceInsert(true);
  const Integer lastRow = Grid->RowCount() - 1;
  for (Integer c = 0; c < Grid->ColCount(); ++c)
    for (Integer r = 1; r <= lastRow; ++r) Grid->SetCells(c, r, u"c" + IntToStr(c));
  Grid->SetFixedRightCols(1);
  Grid->HideColumn(1);
  Pump();
  const Integer lastCol = Grid->ColCount() - 2;  // display column of real column 3
  Grid->GotoCell(lastCol, lastRow);
  Open();
  PressKey(VK_RETURN);
  Pump();
  std::vector<String> row;
  for (Integer c = 0; c < Grid->AllColCount(); ++c) row.push_back(Grid->Cells(c, 1));
  EXPECT_EQ(row, (std::vector<String>{u"c0", u"c1", u"c2", u"c3", u"", u"c4"}));
  EXPECT_EQ(Grid->Col(), lastCol + 1);
  EXPECT_EQ(Grid->Row(), 1);
  EXPECT_EQ(Grid->Cells(Grid->DisplayToRealCol(Grid->Col()), 1), u"");
}

TEST_F(GridEventsTest, TheRichHintCarriesTheCellsHintText) {
  Grid->OnGridHint = [](TObject*, Integer r, Integer c, String& h) { h = u"cell " + Cell(r, c); };
  std::vector<String> hints;
  Grid->OnOfficeHint = [&](TObject* s, Integer c, Integer r, TAdvHintInfo* hint) {
    EXPECT_EQ(s, Grid);
    EXPECT_EQ(hint, Grid->OfficeHint());
    hints.push_back(Cell(c, r) + u":" + Trim(hint->Notes()->Text()));
  };
  THintInfo info;
  info.CursorPos = CellCentre(Grid, 2, 3);
  String text;
  Grid->CellHintText(text, info);
  EXPECT_EQ(text, u"cell 3,2");
  EXPECT_EQ(hints, std::vector<String>{u"2,3:cell 3,2"});
}

TEST_F(GridEventsTest, EditorPropertiesAreAskedTwiceInTurn) {
  Kind = edComboList;
  Grid->OnGetEditorPropInt = [&](TObject* s, Integer r, Integer c) {
    EXPECT_EQ(s, Grid);
    Log.push_back(u"PropInt " + Cell(r, c));
  };
  Grid->GotoCell(3, 2);
  Open();
  ASSERT_GE(Log.size(), 2u);
  EXPECT_EQ(Log[0], u"Prop 3,2");
  EXPECT_EQ(Log[1], u"PropInt 2,3");
  PressKey(VK_ESCAPE);
}

TEST_F(GridEventsTest, TheGridsSizeAndTheFootersWindowAreReported) {
  Integer resized = 0;
  Grid->OnGridResize = [&](TObject* s) {
    EXPECT_EQ(s, Grid);
    ++resized;
  };
  Grid->SetWidth(Grid->Width() - 40);
  Pump(1);
  EXPECT_EQ(resized, 1);
  Grid->SetWidth(Grid->Width());
  EXPECT_EQ(resized, 1) << "no change, no event";
  // A new grid with a floating footer: the footer's window tells once it exists.
  auto* form = new TForm(nullptr);
  TScopeExit free([form] { TObject::Free(form); });
  auto* g = new TRavUvuzovOvaz(form);
  std::vector<TObject*> created;
  g->OnCreatedFloatingFooter = [&](TObject* s) { created.push_back(s); };
  g->FloatingFooter()->SetVisible(true);
  g->SetParent(form);
  form->Show();
  Pump(2);
  EXPECT_EQ(created, std::vector<TObject*>{g});
  EXPECT_EQ(g->FooterPanel()->Height(), g->FloatingFooter()->Height() - 1);
}

// ---- Small members

TEST_F(GridEventsTest, SmallMembersDoWhatTheySay) {
  // Cells copied from another grid through the grid's own stream format.
  TGrid source(3, 4);
  source->SetCells(1, 1, u"الف");
  source->SetCells(2, 3, u"z");
  Grid->AssignCells(source.G);
  EXPECT_EQ(Grid->ColCount(), 3);
  EXPECT_EQ(Grid->RowCount(), 4);
  EXPECT_EQ(Grid->Cells(1, 1), u"الف");
  EXPECT_EQ(Grid->Cells(2, 3), u"z");
  TStringList notAGrid;
  Grid->AssignCells(&notAGrid);
  EXPECT_EQ(Grid->Cells(2, 3), u"z");
  // The edit-disable mode makes cells editable for the grid's own writes.
  Grid->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine});
  EXPECT_FALSE(Grid->IsEditable(1, 1));
  Grid->SetEditDisable(true);
  EXPECT_TRUE(Grid->IsEditable(1, 1));
  Grid->SetEditDisable(false);
  // Cells without their markup.
  Grid->SetCells(1, 2, u"<b>پر</b>رنگ<br>line");
  EXPECT_EQ(Grid->GetStrippedCell(1, 2), u"پررنگ\r\nline");
  // A null date writes as nothing, or as the date with ShowNullDates.
  SetDates(Grid, 2, 2, 0);
  EXPECT_EQ(Grid->Cells(2, 2), u"");
  Grid->SetShowNullDates(true);
  SetDates(Grid, 2, 2, 0);
  EXPECT_EQ(Grid->Cells(2, 2), DateToStr(0));
  // The transparent extended style, as the hidden measurer of rich texts has it.
  EXPECT_NE(GetWindowLong(Grid->RichEdit()->Handle(), GWL_EXSTYLE) & LONG(WS_EX_TRANSPARENT), 0);
  auto* panel = new TPanel(Form);
  panel->SetParent(Form);
  EXPECT_EQ(GetWindowLong(panel->Handle(), GWL_EXSTYLE) & LONG(WS_EX_TRANSPARENT), 0);
  MakeWindowTransparent(panel->Handle());
  EXPECT_NE(GetWindowLong(panel->Handle(), GWL_EXSTYLE) & LONG(WS_EX_TRANSPARENT), 0);
}

TEST_F(GridEventsTest, TheFilterListsOfferTheRowsShownOrAll) {
  Grid->SetRowCount(5);
  const String fruit[] = {u"Apple", u"Banana", u"Cherry", u"Date"};
  for (Integer r = 1; r <= 4; ++r) Grid->SetCells(2, r, fruit[r - 1]);
  Grid->SetFilterDropDownAuto(true);
  Grid->SetFilterDropDownClear(u"");
  std::vector<String> offered;
  Grid->OnGetColumnFilter = [&](TObject*, Integer, TStrings* l) {
    offered.clear();
    for (Integer i = 0; i < l->Count(); ++i) offered.push_back(l->Strings(i));
  };
  Grid->HideRow(2);  // Banana is taken out
  Grid->OpenFilterDropDown(2);
  EXPECT_EQ(offered, (std::vector<String>{u"Apple", u"Banana", u"Cherry", u"Date"}));
  Grid->SetFilterIncremental(true);
  Grid->OpenFilterDropDown(2);
  EXPECT_EQ(offered, (std::vector<String>{u"Apple", u"Cherry", u"Date"}));
}

TEST_F(GridEventsTest, MergedColumnsAreMadeAgainAfterAHeaderClickSort) {
  Grid->SetOptions(With(Grid->Options(), {goRangeSelect}));
  const String names[] = {u"A", u"B", u"A", u"B", u"C"};
  const String keys[] = {u"1", u"3", u"2", u"4", u"5"};
  for (Integer r = 1; r <= 5; ++r) {
    Grid->SetCells(1, r, names[r - 1]);
    Grid->SetCells(2, r, keys[r - 1]);
  }
  TIntList cols;
  cols.Add(1);
  Grid->SetMergedColumns(&cols);
  EXPECT_FALSE(Grid->IsMergedCell(1, 1)) << "no run of equal texts yet";
  Grid->SortSettings()->SetShow(true);
  Grid->SortSettings()->SetAutoColumnMerge(true);
  bool mergedAtEvent = false;
  Grid->OnClickSort = [&](TObject*, Integer) { mergedAtEvent = Grid->IsMergedCell(1, 1); };
  LeftClick(Grid, CellCentre(Grid, 2, 0));
  EXPECT_EQ(Column(Grid, 1), (std::vector<String>{u"", u"A", u"A", u"B", u"B", u"C"}));
  EXPECT_TRUE(mergedAtEvent) << "merged again before OnClickSort";
  EXPECT_EQ(Grid->CellSpan(1, 1).Y, 1);
  EXPECT_EQ(Grid->CellSpan(1, 3).Y, 1);
  EXPECT_FALSE(Grid->IsMergedCell(1, 5));
  EXPECT_EQ(Grid->CheckIntegrity(), u"");
}

TEST_F(GridEventsTest, TheNewNamesArePublished) {
  for (const char16_t* name :
       {u"OnComboDropDown", u"OnComboCloseUp", u"OnHasComboBox", u"OnHasSpinEdit", u"OnGridResize",
        u"OnGetCellCursor", u"OnDatePickerDropDown", u"OnDatePickerCloseUp", u"OnRichEditSelectionChange",
        u"OnRowSize", u"OnAutoInsertCol", u"OnOfficeHint", u"OnCreatedFloatingFooter", u"OnGetEditorPropInt",
        u"IntelliZoom", u"FixedAsButtons", u"HighlightColor", u"HighlightTextColor", u"ShowNullDates",
        u"FilterIncremental", u"OfficeHint"})
    EXPECT_NE(GetPropInfo(TRavUvuzovOvaz::StaticClass(), name), nullptr) << U8(name);
  EXPECT_NE(GetPropInfo(TSortSettings::StaticClass(), u"AutoColumnMerge"), nullptr);
}
