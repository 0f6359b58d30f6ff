// The values the editors placed over cells hand over, driven by keys and clicks as the user
// gives them: a combo reached by an arrow with the editor always shown takes what is typed in
// place of its text, the date-time editor keeps a time field typed in part, gives the cell's
// text back on Esc and keeps its seconds, and the unit edit stores on every way out of the cell.
#include "grid/core/editing/DatePickers.h"
#include "grid/core/editing/EditorControls.h"
#include "grid/core/editing/InplaceEditor.h"
#include "platform/classes/TypInfo.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// A grid that edits, with an edit box beside it to click into.
class SpecialEditorValues : public ::testing::Test {
 protected:
  void SetUp() override {
    Grid = EditingGridOnForm(Form, 5, 6);
    Grid->SetBounds(0, 0, 600, 240);
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(20, 260, 200, 24);
    Grid->OnGetEditorType = [this](TObject*, Integer, Integer, TEditorType& e) { e = Kind; };
    Grid->OnGetEditorProp = [this](TObject*, Integer, Integer, TObject*) {
      Grid->Combobox()->Items()->SetCommaText(u"Apple,Banana");
      Grid->UnitEditBtn()->Units()->SetCommaText(u"cm,m");
    };
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
  }
  void TearDown() override { TObject::Free(Form); }

  void OpenAt(Integer ACol, Integer ARow) {
    Grid->SetFocus();
    Pump();
    Grid->GotoCell(ACol, ARow);
    PressKey(VK_F2);
    Pump(2);
  }
  void ClickCell(Integer ACol, Integer ARow) {
    TestInput::ClickAt(Grid, CellCentre(Grid, ACol, ARow));
    Pump(2);
  }
  void ClickOther() {
    TestInput::ClickAt(Other, TPoint(10, 10));
    Pump(2);
  }

  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
  TEdit* Other = nullptr;
  TEditorType Kind = edNormal;
};

// How the user leaves the cell after typing.
enum class TWayOut { Enter, Tab, PageDown, Down, ClickCell, ClickOther };

const char* WayName(TWayOut w) {
  switch (w) {
    case TWayOut::Enter: return "Enter";
    case TWayOut::Tab: return "Tab";
    case TWayOut::PageDown: return "Page Down";
    case TWayOut::Down: return "Down";
    case TWayOut::ClickCell: return "a click on another cell";
    case TWayOut::ClickOther: return "a click into another control";
  }
  return "";
}

}  // namespace

TEST_F(SpecialEditorValues, AComboReachedByAnArrowWithTheEditorAlwaysShownTakesTheTypedText) {
  struct Case {
    TEditorType Kind;
    Word Arrow;
  };
  const Case cases[] = {
      {edNormal, VK_DOWN},
      {edComboEdit, VK_DOWN},
      {edComboEdit, VK_UP},
  };
  Grid->Navigation()->SetAlwaysEdit(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(U8(GetEnumName(TypeInfoOf<TEditorType>(), c.Kind)) + (c.Arrow == VK_DOWN ? " down" : " up"));
    Kind = c.Kind;
    for (Integer r = 1; r <= 3; ++r) Grid->SetCells(1, r, u"5");
    OpenAt(1, 2);
    ASSERT_TRUE(Grid->EditMode());
    PressKey(c.Arrow);
    Pump(2);
    const Integer row = c.Arrow == VK_DOWN ? 3 : 1;
    ASSERT_EQ(Grid->Row(), row);
    ASSERT_TRUE(Grid->EditMode());
    TypeText(u"8");
    PressKey(VK_RETURN);
    Pump(2);
    EXPECT_EQ(Grid->Cells(1, row), u"8");
    EXPECT_EQ(Grid->Cells(1, 2), u"5");
    PressKey(VK_ESCAPE);
    Pump();
  }
}

TEST_F(SpecialEditorValues, ATimeFieldTypedInPartIsStoredOnEveryWayOut) {
  Kind = edDateTimeEdit;
  TGridOptions o = Grid->Options();
  o.Include(goTabs);
  Grid->SetOptions(o);
  for (TWayOut w : {TWayOut::Enter, TWayOut::Tab, TWayOut::PageDown, TWayOut::ClickCell, TWayOut::ClickOther}) {
    SCOPED_TRACE(WayName(w));
    Grid->SetCells(1, 1, u"2024/02/28 10:30");
    OpenAt(1, 1);
    TGridDateTimePicker* p = Grid->DateAndTimePicker();
    ASSERT_TRUE(p->Visible());
    ASSERT_NE(p->TimePicker(), nullptr);
    // The hour typed as one digit: a second one could still follow.
    p->TimePicker()->SetFocus();
    p->TimePicker()->SetFieldIndex(0);
    Pump();
    TypeText(u"1");
    switch (w) {
      case TWayOut::Enter: PressKey(VK_RETURN); break;
      case TWayOut::Tab: PressKey(VK_TAB); break;
      case TWayOut::PageDown: PressKey(VK_NEXT); break;
      case TWayOut::ClickCell: ClickCell(3, 3); break;
      case TWayOut::ClickOther:
        // This editor stays open while another control has the focus; it holds the hour and
        // stores it once the edit ends.
        ClickOther();
        EXPECT_TRUE(p->Visible());
        EXPECT_EQ(p->CellText(), u"2024/02/28 01:30");
        ClickCell(3, 3);
        break;
      default: break;
    }
    Pump(2);
    // Tab opens the next cell's editor.
    EXPECT_EQ(p->Visible(), w == TWayOut::Tab);
    if (w == TWayOut::Tab) EXPECT_EQ(Grid->Col(), 2);
    EXPECT_EQ(Grid->Cells(1, 1), u"2024/02/28 01:30");
    Grid->SetFocus();
    Pump();
    PressKey(VK_ESCAPE);
    Pump();
  }
}

TEST_F(SpecialEditorValues, EscAndAnUntouchedDateTimeEditorGiveBackTheCellsText) {
  struct Case {
    const char* What;
    String Cell;
    bool InTime;
    std::vector<Word> Keys;  // before Esc
    String Typed;            // typed before Esc
  };
  const Case cases[] = {
      {"a step of the day", u"2024/02/28 10:30", false, {VK_UP}, u""},
      {"a step of the hour", u"2024/02/28 10:30", true, {VK_UP}, u""},
      {"a day typed in part", u"2024/02/28 10:30", false, {}, u"1"},
      {"an hour typed in part", u"2024/02/28 10:30", true, {}, u"1"},
      {"a moment with seconds", u"2024/02/28 10:30:15", true, {VK_DOWN}, u""},
      {"a text that is no date", u"soon", false, {VK_UP}, u""},
      {"an empty cell", u"", false, {VK_UP}, u""},
  };
  Kind = edDateTimeEdit;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Grid->SetCells(1, 1, c.Cell);
    OpenAt(1, 1);
    TGridDateTimePicker* p = Grid->DateAndTimePicker();
    ASSERT_TRUE(p->Visible());
    if (c.InTime) {
      p->TimePicker()->SetFocus();
      p->TimePicker()->SetFieldIndex(0);
      Pump();
    } else {
      p->SetFieldIndex(2);
    }
    for (Word k : c.Keys) PressKey(k);
    TypeText(c.Typed);
    PressKey(VK_ESCAPE);
    Pump(2);
    EXPECT_FALSE(p->Visible());
    EXPECT_EQ(Grid->Cells(1, 1), c.Cell);
    // Opened again and left by Enter as it shows, the cell still holds its text (seconds too).
    PressKey(VK_F2);
    Pump(2);
    PressKey(VK_RETURN);
    Pump(2);
    EXPECT_EQ(Grid->Cells(1, 1), c.Cell);
  }
}

TEST_F(SpecialEditorValues, TheUnitEditStoresTheValueWithItsUnitOnEveryWayOut) {
  Kind = edUnitEditBtn;
  TGridOptions o = Grid->Options();
  o.Include(goTabs);
  Grid->SetOptions(o);
  for (TWayOut w :
       {TWayOut::Enter, TWayOut::Tab, TWayOut::PageDown, TWayOut::Down, TWayOut::ClickCell, TWayOut::ClickOther}) {
    SCOPED_TRACE(WayName(w));
    Grid->SetCells(1, 1, u"5cm");
    OpenAt(1, 1);
    TGridUnitEditBtn* e = Grid->UnitEditBtn();
    ASSERT_TRUE(e->Focused());
    PressKey(VK_BACK);
    TypeText(u"7");
    switch (w) {
      case TWayOut::Enter: PressKey(VK_RETURN); break;
      case TWayOut::Tab: PressKey(VK_TAB); break;
      case TWayOut::PageDown: PressKey(VK_NEXT); break;
      case TWayOut::Down: PressKey(VK_DOWN); break;
      case TWayOut::ClickCell: ClickCell(3, 3); break;
      case TWayOut::ClickOther: ClickOther(); break;
    }
    Pump(2);
    EXPECT_EQ(e->Visible(), w == TWayOut::Tab);
    EXPECT_EQ(Grid->Cells(1, 1), u"7cm");
    Grid->SetFocus();
    Pump();
    PressKey(VK_ESCAPE);
    Pump();
  }
}
