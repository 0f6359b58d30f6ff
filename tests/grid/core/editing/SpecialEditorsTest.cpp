// The editors placed over cells: the control each editor kind gets, driven by keys as the user
// types them: values stored and validated on the keys that leave the cell, Escape, refused
// values, and the spin edit's steps.
#include <algorithm>

#include "grid/core/editing/DatePickers.h"
#include "grid/core/editing/EditorControls.h"
#include "grid/core/editing/InplaceEditor.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/lists/ListMessages.h"
#include "tests/grid/core/GridTestSupport.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

class SpecialEditorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Grid = GridTest::EditingGridOnForm(Form);
    Grid->OnGetEditorType = [this](TObject*, Integer, Integer, TEditorType& e) { e = Kind; };
    Grid->OnCellValidate = [this](TObject*, Integer, Integer, String& v, bool& valid) {
      Validated.push_back(v);
      if (v == Refused) {
        valid = false;
        if (!Replacement.empty()) v = Replacement;
      }
    };
    Grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TObject*) {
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

  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
  TEditorType Kind = edNormal;
  String Refused = u"-";
  String Replacement;  // what the validation puts in place of a refused value (empty: nothing)
  std::vector<String> Validated;
};

}  // namespace

TEST_F(SpecialEditorsTest, EachKindGetsItsControlOverTheCell) {
  struct Case {
    TEditorType Kind;
    const char* Control;  // class of EditCtrl ("" for none)
    bool TextEditor;      // served by the default text editor
  };
  const std::vector<Case> cases = {
      {edSpinEdit, "TGridSpin", false},       {edFloatSpinEdit, "TGridSpin", false},
      {edComboEdit, "TGridCombo", false},     {edComboList, "TGridCombo", false},
      {edEditBtn, "TGridEditBtn", false},     {edNumericEditBtn, "TGridEditBtn", false},
      {edButton, "TGridButton", false},       {edCheckBox, "", false},
      {edDataCheckBox, "", false},            {edDateEdit, "TGridDatePicker", false},
      {edTimeEdit, "TGridDatePicker", false}, {edDateEditUpDown, "TGridDatePicker", false},
      {edDateTimeEdit, "", false},            {edUnitEditBtn, "TGridUnitEditBtn", false},
      {edMemoDropDown, "", true},
      {edNumeric, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), c.Kind)));
    Kind = c.Kind;
    Grid->SetCells(1, 1, u"7");
    Open();
    EXPECT_TRUE(Grid->EditMode());
    TWinControl* ctl = Grid->EditCtrl();
    if (*c.Control) {
      ASSERT_NE(ctl, nullptr);
      EXPECT_EQ(U8(ctl->ClassName()), c.Control);
      EXPECT_TRUE(ctl->Visible());
      EXPECT_TRUE(ctl->Focused());
      // Placed over the cell.
      TRect cell = Grid->CellRect(1, 1);
      EXPECT_NEAR(ctl->Left(), cell.Left, 1);
      EXPECT_NEAR(ctl->Top(), cell.Top, 1);
    } else {
      EXPECT_EQ(ctl, nullptr);
    }
    EXPECT_EQ(Grid->EditActive(), !c.TextEditor);
    VUzeVizozazOzav* e = Grid->NormalEdit();
    EXPECT_EQ(e && e->Visible(), c.TextEditor);
    Grid->HideInplaceEdit();
    EXPECT_FALSE(Grid->EditMode());
    if (ctl) {
      EXPECT_FALSE(ctl->Visible());
    }
    // Nothing typed, nothing changed; a decimal spin writes its value back in the grid's number
    // format.
    EXPECT_EQ(Grid->Cells(1, 1), c.Kind == edFloatSpinEdit ? Format(Grid->FloatFormat(), {7.0}) : String(u"7"));
    Grid->SetFocus();
    Pump();
  }
}

TEST_F(SpecialEditorsTest, SpinStoresOnEnterRestoresOnEscapeAndKeepsARefusedValue) {
  Kind = edSpinEdit;
  Grid->SetCells(1, 1, u"5");
  Open();
  TGridSpin* s = Grid->SpinEdit();
  ASSERT_TRUE(s->Focused());
  PressKey(VK_PRIOR);  // + Increment
  PressKey(VK_PRIOR);
  EXPECT_EQ(s->Text(), u"7");
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), u"7");
  EXPECT_EQ(Grid->Col(), 2);  // advanced
  EXPECT_FALSE(s->Visible());
  EXPECT_EQ(Validated, std::vector<String>{u"7"});
  // Escape puts the text back that the cell had when the cursor arrived.
  Grid->GotoCell(1, 1);
  Open();
  PressKey(VK_HOME);  // the maximum
  EXPECT_EQ(s->Text(), u"100");
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Grid->Cells(1, 1), u"7");
  EXPECT_FALSE(Grid->EditMode());
  // A refused value keeps the editor open in the same cell.
  Refused = u"0";
  Grid->GotoCell(1, 1);
  Open();
  PressKey(VK_END);  // the minimum
  PressKey(VK_RETURN);
  EXPECT_TRUE(s->Visible());
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_EQ(Grid->Cells(1, 1), u"7");
  EXPECT_EQ(s->Text(), u"7");
  // Persian digits are read as the number they write.
  PressKey(VK_ESCAPE);
  Refused = u"-";
  Grid->SetCells(1, 3, u"۱۲");
  Grid->GotoCell(1, 3);
  Open();
  EXPECT_EQ(s->Value(), 12);
  // An empty spin cell with AllowEmptyValue stays empty.
  PressKey(VK_ESCAPE);
  Grid->SetCells(1, 2, u"");
  Grid->GotoCell(1, 2);
  s->SetAllowEmptyValue(true);
  Open();
  Grid->HideInplaceEdit();
  EXPECT_EQ(Grid->Cells(1, 2), u"");
}

TEST_F(SpecialEditorsTest, TypingStartsTheEditorWithTheKey) {
  struct Case {
    TEditorType Kind;
    String Typed, Stored;
  };
  const std::vector<Case> cases = {
      {edSpinEdit, u"42", u"42"},
      {edEditBtn, u"ab", u"ab"},
      {edNumericEditBtn, u"1a-2", u"12"},  // letters and a late minus refused
      {edFloatEditBtn, u"-1.5.2", u"-1.52"},
      {edComboEdit, u"Ban", u"Banana"},  // completed from the list
  };
  Grid->SetLookup(true);
  // Enter ends the edit here (with AdvanceAutoEdit a combo would open on the next cell).
  Grid->Navigation()->SetAdvanceAutoEdit(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), c.Kind)));
    Kind = c.Kind;
    Grid->SetCells(1, 1, u"");
    Grid->GotoCell(1, 1);
    TypeText(c.Typed);
    Pump(2);
    PressKey(VK_RETURN);
    EXPECT_EQ(Grid->Cells(1, 1), c.Stored);
    EXPECT_FALSE(Grid->EditMode());
  }
}

TEST_F(SpecialEditorsTest, ComboListOffersItsItemsAndKeepsAnUnknownText) {
  Kind = edComboList;
  Integer changes = 0;
  Grid->OnComboChange = [&](TObject*, Integer, Integer, Integer, const String&) { ++changes; };
  Grid->SetCells(1, 1, u"Cherry");  // not an item
  Open();
  TGridCombo* cb = Grid->Combobox();
  EXPECT_EQ(cb->Style(), csDropDownList);
  EXPECT_EQ(cb->ItemIndex(), -1);
  EXPECT_EQ(changes, 0);  // nothing is picked for the user
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), u"Cherry");
  // A known text selects its item; picking another one stores it.
  Grid->SetCells(1, 2, u"Apricot");
  Grid->GotoCell(1, 2);
  Open();
  EXPECT_EQ(cb->ItemIndex(), 1);
  cb->SetItemIndex(2);
  Grid->HideInplaceEdit();
  EXPECT_EQ(Grid->Cells(1, 2), u"Banana");
}

TEST_F(SpecialEditorsTest, ButtonsGoThroughTheEllipsisEvent) {
  Grid->OnEllipsClick = [](TObject*, Integer, Integer, String& s) { s = u"[" + s + u"]"; };
  Kind = edEditBtn;
  Grid->SetCells(1, 1, u"x");
  Open();
  Grid->EditBtn()->EllipsButtonClick();
  EXPECT_EQ(Grid->EditBtn()->Text(), u"[x]");
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), u"[x]");
  Kind = edButton;
  Grid->GotoCell(1, 1);
  Open();
  ASSERT_TRUE(Grid->GridButton()->Focused());
  PressKey(VK_SPACE);
  EXPECT_EQ(Grid->Cells(1, 1), u"[[x]]");
  PressKey(VK_DOWN);  // leaves the button and moves the cursor
  EXPECT_FALSE(Grid->GridButton()->Visible());
  EXPECT_EQ(Grid->Row(), 2);
}

TEST_F(SpecialEditorsTest, DateCellsOpenThePickerAndAnEmptyCellStaysEmpty) {
  EXPECT_GE(CommonControlsVersion(), (4 << 16) | 70);  // so the date editors open
  Kind = edDateEdit;
  // Opening and leaving an empty date cell stores nothing (no "today" appears).
  for (Word leave : {Word(VK_RETURN), Word(VK_ESCAPE)}) {
    Grid->SetCells(1, 1, u"");
    Grid->GotoCell(1, 1);
    Open();
    ASSERT_TRUE(Grid->DateTimePicker()->Focused());
    EXPECT_FALSE(Grid->DateTimePicker()->HasValue());
    PressKey(leave);
    EXPECT_EQ(Grid->Cells(1, 1), u"");
    EXPECT_FALSE(Grid->EditMode());
  }
  // A date shows in the picker; a step of the user's is stored.
  Grid->SetCells(1, 2, u"2024/02/29");
  Grid->GotoCell(1, 2);
  Open();
  TGridDatePicker* p = Grid->DateTimePicker();
  EXPECT_EQ(p->CellText(), u"2024/02/29");
  PressKey(VK_UP);
  const String stepped = p->CellText();
  EXPECT_NE(stepped, u"2024/02/29");
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 2), stepped);
  // A text that is no date is left as it is.
  Grid->SetCells(1, 3, u"soon");
  Grid->GotoCell(1, 3);
  Open();
  Grid->HideInplaceEdit();
  EXPECT_EQ(Grid->Cells(1, 3), u"soon");
}

// Merged, hidden and mirrored cells: the editor covers the cell on screen and reads and stores
// the real cell behind it.
TEST_F(SpecialEditorsTest, EditorsCoverMergedHiddenAndMirroredCells) {
  const TEditorType kinds[] = {edSpinEdit, edEditBtn, edComboEdit, edDateEdit, edUnitEditBtn};
  for (TEditorType k : kinds) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), k)));
    Kind = k;
    // A merged block: the editor spans it.
    Grid->MergeCells(1, 2, 2, 1);
    Grid->SetCells(1, 2, u"12");
    Grid->GotoCell(1, 2);
    Open();
    TWinControl* ctl = Grid->EditCtrl();
    ASSERT_NE(ctl, nullptr);
    const TRect merged = Grid->CellRect(1, 2);
    EXPECT_EQ(ctl->Width(), merged.Right - merged.Left - 1);
    EXPECT_GT(merged.Width(), Grid->ColWidths(1) + 1);
    PressKey(VK_ESCAPE);
    Grid->SplitCells(1, 2);
    // A hidden column before the cell: display column 1 is real column 2.
    Grid->SetCells(2, 3, u"34");
    Grid->HideColumn(1);
    Grid->GotoCell(1, 3);
    Open();
    ctl = Grid->EditCtrl();
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->Left(), Grid->CellRect(1, 3).Left);
    Grid->HideInplaceEdit();
    EXPECT_EQ(Grid->Cells(2, 3), u"34");
    Grid->UnHideColumn(1);
    // Right to left: the editor sits one pixel in from the mirrored cell's edge.
    Grid->SetBiDiMode(bdRightToLeft);
    Grid->SetCells(1, 4, u"56");
    Grid->GotoCell(1, 4);
    Open();
    ctl = Grid->EditCtrl();
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(ctl->Left(), Grid->CellRect(1, 4).Left + 1);
    EXPECT_TRUE(ctl->Focused());
    PressKey(VK_ESCAPE);
    EXPECT_EQ(Grid->Cells(1, 4), u"56");
    Grid->SetBiDiMode(bdLeftToRight);
    Grid->SetFocus();
    Pump();
  }
}

TEST_F(SpecialEditorsTest, APersianLetterStartsTheEditInTheEditorsField) {
  for (TEditorType k : {edEditBtn, edComboEdit, edUnitEditBtn}) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), k)));
    Kind = k;
    Grid->SetCells(1, 1, u"");
    Grid->GotoCell(1, 1);
    TypeText(u"سیب");
    Pump(2);
    ASSERT_TRUE(Grid->EditMode());
    EXPECT_TRUE(Grid->EditCtrl()->Focused());
    PressKey(VK_RETURN);
    EXPECT_EQ(Grid->Cells(1, 1), u"سیب");
  }
}

TEST_F(SpecialEditorsTest, DatePickersClampToTheirRangeExactly) {
  Kind = edDateEdit;
  TDateTime lo = 0, hi = 0;
  ASSERT_TRUE(TryStrToDate(u"2024/01/10", lo));
  ASSERT_TRUE(TryStrToDate(u"2024/01/20", hi));
  Grid->OnGetEditorProp = [&](TObject*, Integer, Integer, TObject*) {
    Grid->DateTimePicker()->SetMinDate(lo);
    Grid->DateTimePicker()->SetMaxDate(hi);
  };
  struct Case {
    String Cell, Shown;
  };
  const std::vector<Case> cases = {
      {u"2024/01/25", u"2024/01/20"},  // beyond the range: its last day
      {u"2024/01/10", u"2024/01/10"},  // the first day stays
      {u"2024/01/20", u"2024/01/20"},  // the last day stays
      {u"2024/01/01", u"2024/01/10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.Cell));
    Grid->SetCells(1, 1, c.Cell);
    Grid->GotoCell(1, 1);
    Open();
    EXPECT_EQ(Grid->DateTimePicker()->CellText(), c.Shown);
    PressKey(VK_ESCAPE);
    EXPECT_EQ(Grid->Cells(1, 1), c.Cell);
  }
}

TEST_F(SpecialEditorsTest, ATimePickersFormatShapesTheTextAndLeavesTheProcessFormat) {
  Kind = edTimeEdit;
  Grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TObject*) { Grid->DateTimePicker()->SetFormat(u"hh:nn"); };
  const String before = FormatSettings.LongTimeFormat;
  Grid->SetCells(1, 1, u"10:30:00");
  Open();
  TGridDatePicker* p = Grid->DateTimePicker();
  EXPECT_TRUE(p->Focused());
  PressKey(VK_UP);
  const String want = FormatDateTime(u"hh:nn", p->DateTime());
  EXPECT_EQ(want.size(), 5u);
  Grid->HideInplaceEdit();
  EXPECT_EQ(Grid->Cells(1, 1), want);
  EXPECT_EQ(FormatSettings.LongTimeFormat, before);
  // An empty time cell stays empty.
  Grid->SetCells(1, 2, u"");
  Grid->GotoCell(1, 2);
  Open();
  Grid->HideInplaceEdit();
  EXPECT_EQ(Grid->Cells(1, 2), u"");
}

// The date-and-time editor keeps the cell's short time (no seconds appear); the date editor
// stores the text of a format the application gave it.
TEST_F(SpecialEditorsTest, DatePickersStoreTheTextTheCellHeld) {
  Kind = edDateTimeEdit;
  Grid->SetCells(1, 1, u"2024/05/06 10:30");
  Open();
  ASSERT_TRUE(Grid->DateAndTimePicker()->Visible());
  PressKey(VK_UP);
  PressKey(VK_RETURN);
  const String moved = Grid->Cells(1, 1);
  EXPECT_NE(moved, u"2024/05/06 10:30");
  EXPECT_EQ(moved.size(), 16u) << ToUtf8(moved);
  EXPECT_EQ(std::count(moved.begin(), moved.end(), u':'), 1) << ToUtf8(moved);

  Kind = edDateEdit;
  Grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TObject*) {
    Grid->DateTimePicker()->SetFormat(u"dd.MM.yyyy");
  };
  Grid->SetCells(1, 2, u"2024/03/01");
  Grid->GotoCell(1, 2);
  Open();
  TGridDatePicker* p = Grid->DateTimePicker();
  PressKey(VK_UP);
  const String want = FormatDateTime(u"dd.mm.yyyy", p->DateTime());
  Grid->HideInplaceEdit();
  EXPECT_EQ(Grid->Cells(1, 2), want);
}

// A drop width the application sets is the list's width from the first opening on.
TEST_F(SpecialEditorsTest, AComboListsDropWidthHoldsFromTheFirstShow) {
  Kind = edComboEdit;
  Grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TObject*) {
    Grid->Combobox()->Items()->SetCommaText(u"Apple,Apricot,Banana");
    Grid->Combobox()->SetDropWidth(300);
  };
  Open();
  TGridCombo* cb = Grid->Combobox();
  ASSERT_TRUE(cb->Visible());
  EXPECT_EQ(cb->Perform(CB_GETDROPPEDWIDTH, 0, 0), 300);
}

TEST_F(SpecialEditorsTest, DateChangesRaiseOnDateTimeChange) {
  std::vector<std::pair<Integer, TDateTime>> seen;
  Grid->OnDateTimeChange = [&](TObject* Sender, Integer ACol, Integer ARow, TDateTime D) {
    EXPECT_EQ(Sender, Grid);
    EXPECT_EQ(ACol, 1);
    seen.push_back({ARow, D});
  };
  Kind = edDateEdit;
  Grid->SetCells(1, 1, u"2024/03/01");
  Open();
  TGridDatePicker* p = Grid->DateTimePicker();
  PressKey(VK_UP);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, 1);
  EXPECT_DOUBLE_EQ(seen[0].second, p->DateTime());
  // A picker cleared to no date reports none.
  p->SetShowCheckbox(true);
  p->SetChecked(false);
  p->OnChange(p);  // as the picker reports its change
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].second, 0);
  p->SetChecked(true);
  p->SetShowCheckbox(false);
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Grid->Cells(1, 1), u"2024/03/01");
  // The date-and-time picker reports too.
  Kind = edDateTimeEdit;
  Grid->SetCells(1, 2, u"2024/03/01 10:00:00");
  Grid->GotoCell(1, 2);
  Open();
  ASSERT_TRUE(Grid->DateAndTimePicker()->Visible());
  PressKey(VK_UP);
  EXPECT_EQ(seen.size(), 3u);
  PressKey(VK_RETURN);
  EXPECT_NE(Grid->Cells(1, 2), u"2024/03/01 10:00:00");
}

TEST_F(SpecialEditorsTest, UnitEditSplitsAndJoinsNumberAndUnit) {
  Kind = edUnitEditBtn;
  Grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TObject*) {
    Grid->UnitEditBtn()->Units()->SetCommaText(u"cm,m");
  };
  Grid->SetCells(1, 1, u"5cm");
  Open();
  TGridUnitEditBtn* e = Grid->UnitEditBtn();
  EXPECT_EQ(e->Text(), u"5");
  EXPECT_EQ(e->UnitID(), u"cm");
  e->SetText(u"7");
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), u"7cm");
  EXPECT_EQ(Validated.back(), u"7cm");
}

TEST(SpinSteps, TypesStepByTheirFields) {
  TForm* form = new TForm(nullptr);
  auto* s = new TGridSpin(form);
  s->SetParent(form);
  struct Case {
    TVadSpinType Type;
    String Text;
    Integer Caret;
    bool Up;
    String Want;
  };
  // Dates are yyyy/mm/dd: the caret's field steps.
  const std::vector<Case> cases = {
      {sptNormal, u"5", 0, true, u"6"},
      {sptNormal, u"100", 0, true, u"100"},  // capped at MaxValue
      {sptFloat, u"1.5", 0, true, u"1.6"},
      {sptFloat, u"0.05", 0, false, u"0"},  // floored at MinFloatValue
      {sptDate, u"2024/02/29", 1, true, u"2025/02/28"},  // the year: 29 February steps to the 28th
      {sptDate, u"2024/01/31", 6, true, u"2024/02/29"},  // the month keeps the day where it can
      {sptDate, u"2024/12/31", 9, true, u"2025/01/01"},  // the day
      {sptTime, u"00:00:00", 0, false, u"23:00:00"},     // wraps round midnight
      {sptTime, u"23:59:30", 4, true, u"00:00:30"},
      {sptTime, u"10:00:59", 7, true, u"10:01:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(c.Text));
    s->SetSpinType(c.Type);
    s->SetText(c.Text);
    s->SetSelStart(c.Caret);
    if (c.Up)
      s->StepUp(false);
    else
      s->StepDown(false);
    EXPECT_EQ(s->Text(), c.Want);
  }
  // Whole days in a time increment drop out instead of failing.
  s->SetSpinType(sptTime);
  s->SetText(u"10:00:00");
  s->SetSelStart(0);
  s->SetIncrementHours(25);
  s->StepUp(false);
  EXPECT_EQ(s->Text(), u"11:00:00");
  // Unreadable text reads the float minimum, not the integer one.
  s->SetSpinType(sptFloat);
  s->SetMinFloatValue(-2.5);
  s->SetText(u"abc");
  EXPECT_EQ(s->FloatValue(), -2.5);
  TObject::Free(form);
}

TEST_F(SpecialEditorsTest, TabStoresAndMovesOnAndTheEditEndsWithItsEvents) {
  TGridOptions o = Grid->Options();
  o.Include(goTabs);
  Grid->SetOptions(o);
  Integer done = 0, cellDone = 0;
  Grid->OnEditingDone = [&](TObject*) { ++done; };
  Grid->OnEditCellDone = [&](TObject*, Integer, Integer) { ++cellDone; };
  for (TEditorType k : {edSpinEdit, edComboEdit, edEditBtn}) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), k)));
    Kind = k;
    Grid->SetCells(1, 1, u"");
    Grid->GotoCell(1, 1);
    Pump();
    done = cellDone = 0;
    TypeText(u"9");
    PressKey(VK_TAB);
    Pump(3);
    EXPECT_EQ(Grid->Cells(1, 1), u"9");
    // Tab lands in the next cell with its editor open.
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_TRUE(Grid->EditActive());
    ASSERT_NE(Grid->EditCtrl(), nullptr);
    EXPECT_TRUE(Grid->EditCtrl()->Focused());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(cellDone, 1);
    PressKey(VK_ESCAPE);
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_TRUE(Grid->Focused());
  }
}

TEST_F(SpecialEditorsTest, EditButtonCompletesFromTheLookupListAndWalksOutAtItsEnds) {
  Kind = edEditBtn;
  Grid->SetLookup(true);
  Grid->LookupItems()->SetCommaText(u"Apple,Apricot");
  Grid->SetCells(1, 1, u"");
  TypeText(u"apr");
  TGridEditBtn* e = Grid->EditBtn();
  EXPECT_EQ(e->Text(), u"apricot");  // the typed letters keep their case
  EXPECT_EQ(e->SelText(), u"icot");
  PressKey(VK_BACK);  // deletes the completion; no new one
  EXPECT_EQ(e->Text(), u"apr");
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), u"apr");
  // Caret walking out of either end.
  Grid->Navigation()->SetCursorWalkEditor(true);
  Grid->SetLookup(false);
  Grid->GotoCell(2, 1);
  Grid->SetCells(2, 1, u"ab");
  Open();
  e->SetSelStart(2);
  e->SetSelLength(0);
  PressKey(VK_RIGHT);
  EXPECT_EQ(Grid->Col(), 3);
  EXPECT_TRUE(Grid->EditActive());  // the next cell opens for editing
  e->SetSelStart(0);
  e->SetSelLength(0);
  PressKey(VK_LEFT);
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_EQ(Grid->Cells(2, 1), u"ab");
}

TEST_F(SpecialEditorsTest, TheWheelStepsThroughAComboListsItems) {
  Kind = edComboList;
  std::vector<Integer> changes;
  Grid->OnComboChange = [&](TObject*, Integer, Integer, Integer i, const String&) { changes.push_back(i); };
  Grid->SetCells(1, 1, u"Apple");
  Open();
  TGridCombo* cb = Grid->Combobox();
  auto wheel = [&](SmallInt delta) { cb->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(delta)), 0); };
  wheel(-120);
  wheel(-120);
  wheel(-120);  // past the last item: stays
  wheel(120);
  EXPECT_EQ(cb->ItemIndex(), 1);
  EXPECT_EQ(changes, (std::vector<Integer>{1, 2, 1}));
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), u"Apricot");
}

TEST_F(SpecialEditorsTest, PictureOfEditorsOverTheirCells) {
  Grid->SetColWidths(1, 140);
  Grid->SetColWidths(2, 140);
  Grid->SetDefaultRowHeight(24);
  Kind = edSpinEdit;
  Grid->SetCells(1, 1, u"42");
  Open();
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(600, 300);
  Form->PaintTo(bmp->Canvas(), 0, 0);
  TPngImage png;
  png.Assign(bmp.get());
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("grid/core/spin-editor.png").string()));
  // The editor covers its cell: its text area is the window colour, not a grid line.
  TRect cell = Grid->CellRect(1, 1);
  EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(cell.Left + 3, cell.Top + cell.Height() / 2 + 6)),
            ColorToRGB(Grid->SpinEdit()->Color()));
  PressKey(VK_ESCAPE);
  Kind = edEditBtn;
  Grid->SetCells(2, 1, u"ویرایش");
  Grid->GotoCell(2, 1);
  Open();
  Form->PaintTo(bmp->Canvas(), 0, 0);
  png.Assign(bmp.get());
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("grid/core/editbtn-editor.png").string()));
  EXPECT_TRUE(Grid->EditBtn()->Button()->Visible());
}

// A combo opened by a click puts its caret under the pointer; otherwise its text is selected
// (after its text without select-all).
class ComboCaretTest : public SpecialEditorsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ComboCaretTest, AComboOpenedByAClickPutsTheCaretUnderThePointer) {
  const bool rtl = GetParam();
  Kind = edComboEdit;
  Grid->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
  Grid->SetColWidths(1, 220);
  // Digits read left to right: the text of a right-to-left grid is Persian.
  Grid->SetCells(1, 1, rtl ? u"الفبپتثجچح" : u"1234567890");
  Grid->GotoCell(1, 1);
  const TRect cell = Grid->CellRect(1, 1);
  const TPoint screen = Grid->ClientToScreen(TPoint(rtl ? cell.Right - 16 : cell.Left + 16, cell.Top + 8));
  SetCursorPos(screen.X, screen.Y);
  Grid->LButFlg = true;
  Open();
  TGridCombo* c = Grid->Combobox();
  ASSERT_TRUE(c->Focused());
  EXPECT_FALSE(Grid->LButFlg);
  EXPECT_EQ(c->SelLength(), 0);
  EXPECT_GT(c->SelStart(), 0);
  EXPECT_LT(c->SelStart(), 10);
  PressKey(VK_ESCAPE);
  Pump();
  // Opened from the keyboard: the text selected whole, as in the text editor; without
  // select-all the caret after it.
  for (bool selectAll : {true, false}) {
    Grid->Navigation()->SetEditSelectAll(selectAll);
    Grid->SetFocus();
    Pump();
    Open();
    EXPECT_EQ(c->SelStart(), selectAll ? 0 : 10);
    EXPECT_EQ(c->SelLength(), selectAll ? 10 : 0);
    PressKey(VK_ESCAPE);
  }
}

INSTANTIATE_TEST_SUITE_P(Grid, ComboCaretTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "RightToLeft" : "LeftToRight"; });

// The date picker over a cell shows no sunken edge: its two outer rings are the window colour.
TEST_F(SpecialEditorsTest, TheDatePickerOverACellHasAFlatEdge) {
  Kind = edDateEdit;
  Grid->SetCells(1, 1, u"1403/01/15");
  Open();
  auto* p = dynamic_cast<TGridDatePicker*>(Grid->EditCtrl());
  ASSERT_NE(p, nullptr);
  auto pic = ControlPicture(p);
  const COLORREF window = ColorToRGB(clWindow);
  Integer off = 0;
  for (Integer ring = 0; ring < 2; ++ring) {
    const Integer w = p->Width() - 2 * ring, h = p->Height() - 2 * ring;
    for (Integer i = 0; i < w; ++i) {
      off += ColorToRGB(pic->Canvas()->Pixels(ring + i, ring)) != window;
      off += ColorToRGB(pic->Canvas()->Pixels(ring + i, ring + h - 1)) != window;
    }
    for (Integer i = 0; i < h; ++i) {
      off += ColorToRGB(pic->Canvas()->Pixels(ring, ring + i)) != window;
      off += ColorToRGB(pic->Canvas()->Pixels(ring + w - 1, ring + i)) != window;
    }
  }
  EXPECT_EQ(off, 0);
  PressKey(VK_ESCAPE);
}

// A value the validation refuses stays in the combo as the validation left it: selected after
// Enter, the caret after it after Tab; the cursor stays on the cell.
TEST_F(SpecialEditorsTest, AComboShowsTheValueTheValidationLeft) {
  TGridOptions o = Grid->Options();
  o.Include(goTabs);
  Grid->SetOptions(o);
  Kind = edComboEdit;
  Replacement = u"درست";
  for (const Word key : {Word(VK_RETURN), Word(VK_TAB)}) {
    SCOPED_TRACE(key == VK_TAB ? "Tab" : "Enter");
    Grid->SetCells(1, 1, u"قبلی");
    Grid->GotoCell(1, 1);
    Open();
    TGridCombo* cb = Grid->Combobox();
    ASSERT_TRUE(cb->Focused());
    cb->SetText(Refused);
    PressKey(key);
    Pump(2);
    EXPECT_TRUE(cb->Visible());
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(cb->Text(), Replacement);
    if (key == VK_TAB) {
      EXPECT_EQ(cb->SelStart(), 4);
      EXPECT_EQ(cb->SelLength(), 0);
    } else {
      EXPECT_EQ(cb->SelStart(), 0);
      EXPECT_EQ(cb->SelLength(), 4);
    }
    PressKey(VK_ESCAPE);
    Grid->SetFocus();
    Pump();
  }
}

// The button over a cell keeps Esc from the dialog's cancel button: Esc gives the cell its text
// back and reaches the grid; an arrow reaches the grid as a whole press.
TEST_F(SpecialEditorsTest, TheCellButtonHandsEscAndArrowsToTheGrid) {
  auto* cancel = new TButton(Form);
  cancel->SetParent(Form);
  cancel->SetBounds(10, 320, 80, 24);
  cancel->SetCancel(true);
  Integer clicks = 0;
  cancel->OnClick = [&](TObject*) { ++clicks; };
  std::vector<Word> downs, ups;
  Grid->OnKeyDown = [&](TObject*, Word& k, TShiftState) { downs.push_back(k); };
  Grid->OnKeyUp = [&](TObject*, Word& k, TShiftState) { ups.push_back(k); };
  Kind = edButton;
  Grid->SetCells(1, 1, u"دکمه");
  Open();
  TGridButton* b = Grid->GridButton();
  ASSERT_TRUE(b->Focused());
  downs.clear();
  PressKey(VK_ESCAPE);
  Pump(2);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b->Visible());
  EXPECT_TRUE(Grid->Focused());
  EXPECT_EQ(Grid->Cells(1, 1), u"دکمه");
  EXPECT_NE(std::find(downs.begin(), downs.end(), Word(VK_ESCAPE)), downs.end());
  // An arrow the button's window gets: the grid hears it go down and come up.
  Open();
  ASSERT_TRUE(b->Focused());
  downs.clear();
  ups.clear();
  b->Perform(WM_KEYDOWN, VK_DOWN, 0);
  Pump(2);
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(Grid->Row(), 2);
  EXPECT_EQ(downs, std::vector<Word>{VK_DOWN});
  EXPECT_EQ(ups, std::vector<Word>{VK_DOWN});
}

// The combo over a cell has a narrower drop button than a combo on a form: with a coloured face
// (set by OnGetEditorProp) the face is 13 pixels wide, at the combo's trailing edge.
TEST_F(SpecialEditorsTest, AComboOverACellHasANarrowDropButton) {
  Kind = edComboEdit;
  Grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TObject*) { Grid->Combobox()->SetButtonColor(clRed); };
  Grid->SetColWidths(1, 160);
  Open();
  TGridCombo* cb = Grid->Combobox();
  ASSERT_TRUE(cb->Visible());
  cb->Invalidate();
  auto pic = ControlPicture(cb);
  const Integer y = cb->Height() / 2;
  Integer red = 0, first = -1;
  for (Integer x = 0; x < cb->Width(); ++x)
    if (ColorToRGB(pic->Canvas()->Pixels(x, y)) == ColorToRGB(clRed)) {
      ++red;
      if (first < 0) first = x;
    }
  EXPECT_GT(red, 0);
  EXPECT_GE(first, cb->ClientWidth() - 15);
  PressKey(VK_ESCAPE);
}

// Pasting into the edit button goes through the grid's clipboard events: a line copied with its
// line break comes without it, at the caret (the caret after it) or over the selection (left
// selected), and the cell follows the editor.
TEST_F(SpecialEditorsTest, PastingIntoTheEditButtonFollowsTheClipboardEvents) {
  Kind = edEditBtn;
  bool refuse = true;
  std::vector<String> offered;
  Grid->OnClipboardPaste = [&](TObject* Sender, bool& allow) {
    EXPECT_EQ(Sender, Grid->EditBtn());
    allow = !refuse;
  };
  Grid->OnClipboardBeforePasteCell = [&](TObject*, Integer c, Integer r, String& v, bool&) {
    EXPECT_EQ(TPoint(c, r), TPoint(1, 1));
    offered.push_back(v);
  };
  Grid->SetCells(1, 1, u"ab");
  Open();
  TGridEditBtn* e = Grid->EditBtn();
  ASSERT_TRUE(e->Focused());
  Clipboard()->SetAsText(u"کتاب\r\n");
  e->SetSelStart(1);
  e->SetSelLength(0);
  PressKey(u'V', TShiftState{ssCtrl});
  EXPECT_EQ(e->Text(), u"ab");  // refused
  EXPECT_TRUE(offered.empty());
  refuse = false;
  PressKey(u'V', TShiftState{ssCtrl});
  EXPECT_EQ(e->Text(), u"aکتابb");
  EXPECT_EQ(e->SelStart(), 5);
  EXPECT_EQ(e->SelLength(), 0);
  EXPECT_EQ(offered, std::vector<String>{u"کتاب\r\n"});
  EXPECT_EQ(Grid->Cells(1, 1), u"aکتابb");
  // Over a selection, by the paste message itself.
  Clipboard()->SetAsText(u"ز");
  e->SetSelStart(1);
  e->SetSelLength(4);
  e->Perform(WM_PASTE, 0, 0);
  EXPECT_EQ(e->Text(), u"aزb");
  EXPECT_EQ(e->SelStart(), 1);
  EXPECT_EQ(e->SelLength(), 1);
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), u"aزb");
}

// A double click in the edit button's text is one on its cell.
TEST_F(SpecialEditorsTest, ADoubleClickInTheEditButtonReachesTheCellEvent) {
  Kind = edEditBtn;
  Grid->SetCells(1, 2, u"متن");
  Grid->GotoCell(1, 2);
  Open();
  TGridEditBtn* e = Grid->EditBtn();
  ASSERT_TRUE(e->Focused());
  const std::vector<TPoint> clicked = CellsDoubleClickedIn(Grid, e);
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], TPoint(1, 2));
  EXPECT_TRUE(Grid->EditMode());
}

// With AdvanceOnEnter and AdvanceAutoEdit, Enter in a combo stores the value and opens the
// editor again on the next cell; without AdvanceAutoEdit the grid keeps the focus.
TEST_F(SpecialEditorsTest, EnterInAComboOpensTheNextCellsEditorUnderAdvanceAutoEdit) {
  Kind = edComboEdit;
  for (const bool autoEdit : {true, false}) {
    SCOPED_TRACE(autoEdit ? "AdvanceAutoEdit" : "without");
    Grid->Navigation()->SetAdvanceAutoEdit(autoEdit);
    Grid->SetCells(1, 1, u"");
    Grid->SetCells(2, 1, u"Apple");
    Grid->GotoCell(1, 1);
    Open();
    TGridCombo* cb = Grid->Combobox();
    ASSERT_TRUE(cb->Focused());
    cb->SetText(u"Banana");
    PressKey(VK_RETURN);
    Pump(2);
    EXPECT_EQ(Grid->Cells(1, 1), u"Banana");
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_EQ(cb->Visible(), autoEdit);
    EXPECT_EQ(cb->Focused(), autoEdit);
    if (autoEdit) {
      EXPECT_EQ(cb->Text(), u"Apple");
      EXPECT_EQ(cb->Left(), Grid->CellRect(2, 1).Left);
      PressKey(VK_ESCAPE);
    }
    EXPECT_FALSE(Grid->EditMode());
    Grid->SetFocus();
    Pump();
  }
}

// The edit button's own OnKeyDown hears the keys that leave the cell too, before they act.
TEST_F(SpecialEditorsTest, TheEditButtonsOwnKeyHandlerHearsTheLeavingKeys) {
  Kind = edEditBtn;
  Grid->SetCells(1, 1, u"x");
  Open();
  TGridEditBtn* e = Grid->EditBtn();
  ASSERT_TRUE(e->Focused());
  std::vector<Word> heard;
  e->OnKeyDown = [&](TObject* Sender, Word& Key, TShiftState) {
    EXPECT_EQ(Sender, e);
    heard.push_back(Key);
  };
  PressKey(u'A');
  PressKey(VK_RETURN);
  EXPECT_EQ(heard, (std::vector<Word>{Word(u'A'), Word(VK_RETURN)}));
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->Col(), 2);
  e->OnKeyDown = nullptr;
}

// Left or Right over a combo's open list closes the editor and moves the cursor; with
// DirectComboClose the closing list does not count as a pick (no change reported, no second close).
TEST_F(SpecialEditorsTest, ASidewaysKeyOverAnOpenComboListMovesTheCursorWithoutAPick) {
  Kind = edComboEdit;
  Grid->MouseActions()->SetDirectComboClose(true);
  Grid->Navigation()->SetAdvanceAutoEdit(false);
  std::vector<Integer> changes;
  Grid->OnComboChange = [&](TObject*, Integer, Integer, Integer i, const String&) { changes.push_back(i); };
  Grid->SetCells(2, 1, u"Apricot");
  Grid->GotoCell(2, 1);
  Open();
  TGridCombo* cb = Grid->Combobox();
  ASSERT_TRUE(cb->Focused());
  cb->SetDroppedDown(true);
  Pump();
  ASSERT_TRUE(cb->DroppedDown());
  changes.clear();
  cb->Perform(WM_KEYDOWN, VK_RIGHT, 0);
  Pump(2);
  EXPECT_FALSE(cb->Visible());
  EXPECT_EQ(Grid->Col(), 3);
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(Grid->Cells(2, 1), u"Apricot");
}

// The combo over a cell: its selection field fills the cell inside the combo's edges, and the
// soft and modern looks of the grid draw it flat and etched (the others leave it as it was).
TEST_F(SpecialEditorsTest, TheComboFitsItsCellAndTakesTheGridsLook) {
  Kind = edComboEdit;
  Grid->SetDefaultRowHeight(26);
  struct TCase {
    TGridLook Look;
    bool Flat;
  };
  const std::vector<TCase> cases = {
      {glStandard, false}, {glClassic, false}, {glSoft, true}, {glXP, true}, {glOffice2007, true}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TGridLook>(), k.Look)));
    Grid->SetLook(k.Look);
    Open();
    TGridCombo* cb = Grid->Combobox();
    ASSERT_TRUE(cb->Visible());
    EXPECT_EQ(cb->Flat(), k.Flat);
    EXPECT_EQ(cb->Etched(), k.Flat);
    const TRect cell = Grid->CellRect(1, 1);
    EXPECT_EQ(cb->Perform(CB_GETITEMHEIGHT, WPARAM(-1), 0), cell.Height() - 1 - 6);
    PressKey(VK_ESCAPE);
    Pump();
  }
}

// A press that opens an editor over the cell ends the grid's own press: dragging on selects no
// range under the open editor.
TEST_F(SpecialEditorsTest, APressThatOpensAnEditorEndsTheGridsPress) {
  Kind = edSpinEdit;
  Grid->SetOptions(With(Grid->Options(), {goRangeSelect}));
  Grid->MouseActions()->SetDirectEdit(true);
  LeftDown(Grid, CellCentre(Grid, 2, 2));
  Pump();
  ASSERT_TRUE(Grid->EditMode());
  EXPECT_EQ(Grid->GridState(), gsNormal);
  MouseTo(Grid, CellCentre(Grid, 3, 3), MK_LBUTTON);
  const TGridRect sel = Grid->Selection();
  EXPECT_EQ(sel.Left, sel.Right);
  EXPECT_EQ(sel.Top, sel.Bottom);
  LeftUp(Grid, CellCentre(Grid, 3, 3));
  EXPECT_TRUE(Grid->EditMode());
}

// The spin edit over a cell draws its buttons in the active visual style, as the grid draws its
// own cell buttons: its picture changes when the style is taken away.
TEST_F(SpecialEditorsTest, TheSpinEditOverACellIsDrawnInTheVisualStyle) {
  Kind = edSpinEdit;
  Grid->SetColWidths(1, 120);
  Grid->SetDefaultRowHeight(24);
  Grid->SetCells(1, 1, u"5");
  Open();
  TGridSpin* s = Grid->SpinEdit();
  ASSERT_TRUE(s->Visible());
  EXPECT_TRUE(s->IsWinXP());
  const auto styled = ControlPicture(s);
  TPngImage png;
  png.Assign(styled.get());
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("grid/core/spin-editor-styled.png").string()));
  s->SetIsWinXP(false);
  const auto classic = ControlPicture(s);
  png.Assign(classic.get());
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("grid/core/spin-editor-classic.png").string()));
  Integer differ = 0;
  for (Integer y = 0; y < s->Height(); ++y)
    for (Integer x = 0; x < s->Width(); ++x)
      if (styled->Canvas()->Pixels(x, y) != classic->Canvas()->Pixels(x, y)) ++differ;
  EXPECT_GT(differ, 0);
}
