// The check-box editor over a cell keeps the arrows, Enter and Esc from the form: they leave the
// cell through the grid instead of moving the form's focus or pressing its default and cancel
// buttons.
#include "grid/core/editing/EditorControls.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// Each instance opens its own form with the check-box editor already up on cell (2, 2). The click
// handlers capture this and the destructor frees Form, so an instance must stay where it was built
// and not be copied.
struct TCheckCellForm {
  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
  int OkClicks = 0, CancelClicks = 0;
  explicit TCheckCellForm(bool AlwaysEdit = false) {
    Grid = EditingGridOnForm(Form, 5, 6);
    Grid->SetBounds(0, 0, 600, 240);
    auto* ok = new TButton(Form);
    ok->SetParent(Form);
    ok->SetBounds(300, 260, 80, 24);
    // A default button answers Enter and a cancel button answers Esc wherever the focus is on the
    // form, so a key the editor lets through shows up as a click in the counters.
    ok->SetDefault(true);
    ok->OnClick = [this](TObject*) { ++OkClicks; };
    auto* cancel = new TButton(Form);
    cancel->SetParent(Form);
    cancel->SetBounds(400, 260, 80, 24);
    cancel->SetCancel(true);
    cancel->OnClick = [this](TObject*) { ++CancelClicks; };
    // Column 2 holds check boxes, the others text.
    Grid->OnGetEditorType = [](TObject*, Integer ACol, Integer, TEditorType& e) {
      e = ACol == 2 ? edCheckBox : edNormal;
    };
    Grid->Navigation()->SetAlwaysEdit(AlwaysEdit);
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
    // Row 2 leaves a row on either side, so both Up (to 1) and Down (to 3) have somewhere to go.
    Grid->GotoCell(2, 2);
    PressKey(VK_F2);
    Pump(2);
  }
  ~TCheckCellForm() { TObject::Free(Form); }
};

}  // namespace

TEST(CheckBoxEditorKeys, ArrowsEnterAndEscLeaveTheCellThroughTheGrid) {
  struct Case {
    const char* Name;
    Word Key;
    Integer Col, Row;  // where the cursor is afterwards
  };
  // Only Up, Down and Enter move the cursor; Left, Right and Esc close the box and stay on (2, 2).
  // Enter goes on to column 3, a text cell.
  const Case cases[] = {
      {"Down", VK_DOWN, 2, 3}, {"Up", VK_UP, 2, 1},        {"Right", VK_RIGHT, 2, 2},
      {"Left", VK_LEFT, 2, 2}, {"Enter", VK_RETURN, 3, 2}, {"Esc", VK_ESCAPE, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new form for each key, so no case starts from the cursor or the click counts the last one
    // left.
    TCheckCellForm f;
    ASSERT_TRUE(f.Grid->EditCheck()->Visible());
    ASSERT_TRUE(f.Grid->EditCheck()->Focused());
    PressKey(c.Key);
    Pump(2);
    EXPECT_FALSE(f.Grid->EditCheck()->Visible()) << "the box closes";
    EXPECT_FALSE(f.Grid->EditMode()) << "no editor opens where the cursor went";
    EXPECT_TRUE(f.Grid->Focused());
    EXPECT_EQ(f.Grid->Col(), c.Col);
    EXPECT_EQ(f.Grid->Row(), c.Row);
    EXPECT_EQ(f.OkClicks, 0);
    EXPECT_EQ(f.CancelClicks, 0);
  }
}

TEST(CheckBoxEditorKeys, WithTheEditorAlwaysShownDownOpensTheNextRowsEditor) {
  for (Word key : {Word(VK_DOWN), Word(VK_UP)}) {
    SCOPED_TRACE(key == VK_DOWN ? "Down" : "Up");
    // Starts from row 2 as well, but here the arrow must leave a box open and focused on row 3 or
    // 1.
    TCheckCellForm f(true);
    ASSERT_TRUE(f.Grid->EditCheck()->Visible());
    PressKey(key);
    Pump(2);
    EXPECT_EQ(f.Grid->Row(), key == VK_DOWN ? 3 : 1);
    EXPECT_TRUE(f.Grid->EditCheck()->Visible()) << "the next row's box is open";
    EXPECT_TRUE(f.Grid->EditCheck()->Focused());
  }
}

TEST(CheckBoxEditorKeys, EscAfterATogglePutsTheCellBack) {
  TCheckCellForm f;
  // Read before the toggle, as the text Esc has to bring back.
  const String before = f.Grid->Cells(2, 2);
  const bool checked = f.Grid->EditCheck()->Checked();
  PressKey(VK_SPACE);
  Pump(2);
  // Without a real toggle the comparison after Esc would pass with nothing to undo.
  ASSERT_NE(f.Grid->EditCheck()->Checked(), checked);
  PressKey(VK_ESCAPE);
  Pump(2);
  EXPECT_EQ(f.Grid->Cells(2, 2), before);
  EXPECT_FALSE(f.Grid->EditCheck()->Visible());
  EXPECT_EQ(f.CancelClicks, 0);
}
