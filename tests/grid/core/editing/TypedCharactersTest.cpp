// The grid's text editor once it is open: the keypad's decimal key, the
// mixed-case kind re-casing the text as it is typed, and a cell filled to its length limit
// moving on by itself, and the texts it leaves joining the lookup history.
#include "drawing/GridText.h"
#include "grid/core/editing/InplaceEditor.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

class TypedCharacters : public ::testing::Test {
 protected:
  void SetUp() override {
    Grid = EditingGridOnForm(Form, 4, 5);
    Grid->SetColWidths(1, 160);
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
    Grid->GotoCell(1, 1);
  }
  void TearDown() override { TObject::Free(Form); }
  // Opens the editor on the current cell (F2) and gives it the focus.
  VUzeVizozazOzav* OpenEditor() {
    Grid->SetFocus();
    Pump();
    PressKey(VK_F2);
    Pump();
    return Grid->NormalEdit();
  }
  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
};

}  // namespace

TEST_F(TypedCharacters, TheKeypadDecimalKeyTypesTheLocaleSeparatorInAnOpenEditor) {
  Grid->SetExcelStyleDecimalSeparator(true);
  Grid->SetCells(1, 1, u"12");
  VUzeVizozazOzav* e = OpenEditor();
  ASSERT_TRUE(e && Grid->EditorMode());
  const Char saved = FormatSettings.DecimalSeparator;
  FormatSettings.DecimalSeparator = u'/';
  e->SetSelStart(e->GetTextLen());
  SendMessage(e->Handle(), WM_CHAR, u'.', 0);
  SendMessage(e->Handle(), WM_CHAR, u'.', LPARAM(1) << 22);
  FormatSettings.DecimalSeparator = saved;
  // The main keyboard's full stop stays one; the keypad's becomes the separator.
  EXPECT_EQ(e->Text(), u"12./");
}

TEST_F(TypedCharacters, AMixedCaseCellIsReCasedAsItIsTyped) {
  Grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& AEditor) { AEditor = edMixedCase; };
  VUzeVizozazOzav* e = OpenEditor();
  ASSERT_TRUE(e && Grid->EditorMode());
  TypeText(u"ali reza");
  Pump();
  String mixed;
  MixedCaseText(u"ali reza", mixed);
  ASSERT_NE(mixed, u"ali reza");
  EXPECT_EQ(e->Text(), mixed);
  // The caret stays after the last typed character.
  EXPECT_EQ(e->SelStart(), e->GetTextLen());
}

TEST_F(TypedCharacters, ACellTypedFullMovesOnWhenTheNavigationSaysSo) {
  struct TCase {
    const char* Name;
    bool AdvanceAuto, AdvanceOnEnter;
    bool MovesOn;
  };
  const TCase cases[] = {
      {"auto advance and advance on Enter", true, true, true},
      {"no auto advance", false, true, false},
      {"no advance on Enter", true, false, false},
  };
  Grid->SetMaxEditLength(3);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->Navigation()->SetAdvanceAuto(c.AdvanceAuto);
    Grid->Navigation()->SetAdvanceOnEnter(c.AdvanceOnEnter);
    Grid->SetCells(1, 1, String());
    Grid->GotoCell(1, 1);
    ASSERT_TRUE(OpenEditor());
    TypeText(u"۱۲۳");
    Pump();
    // The full text is stored either way once the editor closes.
    if (c.MovesOn) {
      EXPECT_EQ(Grid->Cells(1, 1), u"۱۲۳");
      EXPECT_FALSE(Grid->Col() == 1 && Grid->Row() == 1);
    } else {
      EXPECT_TRUE(Grid->Col() == 1 && Grid->Row() == 1);
      EXPECT_TRUE(Grid->EditorMode());
      PressKey(VK_ESCAPE);
      Pump();
    }
  }
}

TEST_F(TypedCharacters, ACellTheEditorLeavesJoinsTheLookupHistory) {
  Grid->SetLookup(true);
  Grid->SetLookupHistory(true);
  Grid->SetCells(1, 1, u"زردآلو");
  Grid->SetCells(1, 2, u"سیب");
  // Passed through unchanged (Enter), and changed by typing.
  ASSERT_TRUE(OpenEditor());
  PressKey(VK_RETURN);
  Pump();
  // Enter may have opened the next cell's editor: leave it unchanged.
  if (Grid->EditorMode()) PressKey(VK_ESCAPE);
  Pump();
  Grid->GotoCell(1, 2);
  ASSERT_TRUE(OpenEditor());
  PressKey(VK_END);
  TypeText(u"ی");
  PressKey(VK_RETURN);
  Pump();
  TStringList* items = Grid->LookupItems();
  EXPECT_GE(items->IndexOf(u"زردآلو"), 0);
  EXPECT_GE(items->IndexOf(u"سیبی"), 0);
  EXPECT_EQ(items->IndexOf(String()), -1);
}

TEST_F(TypedCharacters, ADoubleClickInTheOpenEditorReachesTheGridsCellEvent) {
  Grid->SetCells(1, 1, u"متن");
  Grid->GotoCell(1, 2);
  VUzeVizozazOzav* e = OpenEditor();
  ASSERT_TRUE(e && Grid->EditorMode());
  const std::vector<TPoint> clicked = CellsDoubleClickedIn(Grid, e);
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], TPoint(1, 2));
  EXPECT_TRUE(Grid->EditorMode());
}
