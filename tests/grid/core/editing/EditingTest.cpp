// The editing cycle on a shown grid, driven by keys as the user types them: opening, the events
// in their order, validation that stores or restores, Escape, editor kinds, undo of an edit and
// advancing to the next editable cell.
#include "grid/core/cells/CellCheck.h"
#include "grid/core/model/CellRangeOperations.h"
#include "grid/core/editing/InplaceEditor.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

class EditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Grid = GridTest::EditingGridOnForm(Form, 4, 5);
    Grid->OnCanEditCell = [this](TObject*, Integer r, Integer c, bool& can) {
      Log.push_back(u"CanEdit " + IntToStr(c) + u"," + IntToStr(r));
      if (Refuse) can = false;
    };
    Grid->OnEditChange = [this](TObject*, Integer, Integer, const String& v) { Log.push_back(u"Change " + v); };
    Grid->OnCellValidate = [this](TObject*, Integer, Integer, String& v, bool& valid) {
      Log.push_back(u"Validate " + v);
      if (v == u"bad") valid = false;
    };
    Grid->OnCellsChanged = [this](TObject*, TRect r) {
      Log.push_back(u"CellsChanged " + IntToStr(r.Left) + u"," + IntToStr(r.Top));
    };
    Grid->OnRowUpdate = [this](TObject*, Integer o, Integer n) {
      Log.push_back(u"RowUpdate " + IntToStr(o) + u">" + IntToStr(n));
    };
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
    Grid->GotoCell(1, 1);
    Log.clear();
  }
  void TearDown() override { TObject::Free(Form); }

  bool Has(const String& entry) const { return std::find(Log.begin(), Log.end(), entry) != Log.end(); }
  Integer IndexOf(const String& entry) const {
    auto it = std::find(Log.begin(), Log.end(), entry);
    return it == Log.end() ? -1 : Integer(it - Log.begin());
  }

  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
  std::vector<String> Log;
  bool Refuse = false;
};

}  // namespace

TEST_F(EditingTest, TypingEditsAndEnterStoresAndAdvances) {
  TypeText(u"ab");
  EXPECT_TRUE(Grid->EditorMode());
  ASSERT_NE(Grid->NormalEdit(), nullptr);
  EXPECT_EQ(Grid->NormalEdit()->Text(), u"ab");
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), u"ab");
  EXPECT_EQ(Grid->Col(), 2);  // advanced
  EXPECT_EQ(Grid->Row(), 1);
  // The events in the order the cycle gives them.
  Integer canEdit = IndexOf(u"CanEdit 1,1"), change = IndexOf(u"Change ab"), validate = IndexOf(u"Validate ab"),
          changed = IndexOf(u"CellsChanged 1,1");
  EXPECT_GE(canEdit, 0);
  EXPECT_LT(canEdit, change);
  EXPECT_LT(change, validate);
  EXPECT_LT(validate, changed);
  EXPECT_TRUE(Grid->GridModified());
  EXPECT_TRUE(Grid->RowModified(1));
}

TEST_F(EditingTest, ARefusedValueIsRestoredAndLeavesNoMark) {
  Grid->SetCells(1, 1, u"old");
  Grid->GotoCell(2, 1);
  Grid->GotoCell(1, 1);
  TypeText(u"bad");
  PressKey(VK_RETURN);
  EXPECT_TRUE(Has(u"Validate bad"));
  EXPECT_EQ(Grid->Cells(1, 1), u"old");
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_TRUE(Grid->EditMode());  // the editor stays open on the cell
  EXPECT_FALSE(Grid->RowModified(1));
  EXPECT_FALSE(Has(u"CellsChanged 1,1"));
  // The same text again is no change: no validation.
  Log.clear();
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Grid->Cells(1, 1), u"old");
}

// What the program wrote into the cell under the cursor is what a refused value gives way to,
// not the text the cell had when the cursor arrived.
TEST_F(EditingTest, ARefusedValueGivesBackWhatTheProgramWroteUnderTheCursor) {
  Grid->SetCells(1, 1, u"old");  // the cursor stands on the empty cell
  TypeText(u"bad");
  PressKey(VK_RETURN);
  EXPECT_TRUE(Has(u"Validate bad"));
  EXPECT_EQ(Grid->Cells(1, 1), u"old");
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Grid->Cells(1, 1), u"old");
}

TEST_F(EditingTest, EscapeRestoresTheTextTheCellHadWhenTheCursorArrived) {
  Grid->SetCells(1, 1, u"before");
  Grid->GotoCell(2, 1);
  Grid->GotoCell(1, 1);
  TypeText(u"xyz");
  EXPECT_EQ(Grid->GridCells(1, 1), u"xyz");  // the editor writes through while typing
  PressKey(VK_ESCAPE);
  EXPECT_EQ(Grid->Cells(1, 1), u"before");
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_FALSE(Has(u"Validate xyz"));
}

TEST_F(EditingTest, PersianDigitsAndJoinersStartAnEdit) {
  const String text = u"۱۲\u200cالف";
  TypeText(text);
  EXPECT_TRUE(Grid->EditorMode());
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), text);
}

TEST_F(EditingTest, EditorKindsFilterWhatIsTyped) {
  Grid->OnGetEditorType = [](TObject*, Integer c, Integer, TEditorType& e) {
    if (c == 1) e = edPositiveNumeric;
    if (c == 2) e = edUpperCase;
    if (c == 3) e = edNone;
  };
  TypeText(u"7a8");
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), u"78");
  EXPECT_EQ(Grid->Col(), 2);
  TypeText(u"ab");
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(2, 1), u"AB");
  Grid->GotoCell(3, 1);
  TypeText(u"q");
  EXPECT_FALSE(Grid->EditorMode());
  EXPECT_EQ(Grid->Cells(3, 1), u"");
}

TEST_F(EditingTest, ValidCharsEditorsTakeOnlyTheirCharacters) {
  Grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& e) { e = edValidChars; };
  Grid->SetValidChars(u"0123456789ABCDEF");
  TypeText(u"1fA9z");  // typing starts the edit: the first key too is filtered
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), u"1A9");
  // Without ValidChars the character set decides (characters up to 255 only).
  Grid->SetValidChars(u"");
  Grid->SetValidCharSet(u"ab");
  Grid->GotoCell(2, 1);
  TypeText(u"abcب");
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(2, 1), u"ab");
}

TEST_F(EditingTest, AnEditIsRegisteredForUndo) {
  auto* undo = new TVurAzurUndoRedo(Form);
  Grid->SetUndoRedo(undo);
  Grid->SetCells(1, 1, u"v1");
  Grid->GotoCell(2, 1);
  Grid->GotoCell(1, 1);
  TypeText(u"v2");
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), u"v2");
  ASSERT_TRUE(undo->CanUndo());
  undo->Undo();
  EXPECT_EQ(Grid->Cells(1, 1), u"v1");
  undo->Redo();
  EXPECT_EQ(Grid->Cells(1, 1), u"v2");
}

TEST_F(EditingTest, AdvancingStopsWhenNoCellCanBeEdited) {
  TypeText(u"z");
  Refuse = true;  // from now on every other cell refuses
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 1), u"z");
  EXPECT_EQ(Grid->Row(), 1);
  EXPECT_EQ(Grid->Col(), 1);
}

TEST_F(EditingTest, ValidationRunsWhenArrowKeysLeaveTheCell) {
  TypeText(u"q");
  PressKey(VK_DOWN);
  EXPECT_TRUE(Has(u"Validate q"));
  EXPECT_EQ(Grid->Cells(1, 1), u"q");
  EXPECT_EQ(Grid->Row(), 2);
  EXPECT_TRUE(Has(u"RowUpdate 1>2"));
}

TEST_F(EditingTest, PaintsAMergedBlockAsOneCell) {
  Grid->SetBiDiMode(bdRightToLeft);
  Grid->SetCells(1, 2, u"یک خانه ادغام‌شده");
  Grid->MergeCells(1, 2, 2, 2);
  Grid->SetColors(3, 3, clYellow);
  Pump();
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(600, 300);
  Grid->PaintTo(bmp->Canvas(), 0, 0);
  TPngImage png;
  png.Assign(bmp.get());
  png.SaveToFile(FromUtf8(TestSupport::OutputPath("grid/core/merged-block-rtl.png").string()));
  // No grid line runs through the block: the middle of its inner edges is background.
  TRect block = Grid->CellRect(1, 2);
  TRect a = Grid->TCustomGrid::CellRect(1, 2);
  EXPECT_GT(block.Width(), a.Width());
  EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(a.Left, a.Bottom - 1)), ColorToRGB(Grid->Color()));
  TRect y = Grid->TCustomGrid::CellRect(3, 3);
  EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(y.Left + 4, y.Top + 4)), ColorToRGB(clYellow));
}

TEST_F(EditingTest, LookupCompletesFromEarlierEntriesAndClicksReportTheirCell) {
  Grid->SetLookup(true);
  Grid->SetLookupHistory(true);
  TypeText(u"کاغذ");
  PressKey(VK_RETURN);  // remembered, and on to the next cell
  EXPECT_EQ(Grid->LookupItems()->IndexOf(u"کاغذ"), 0);
  Grid->GotoCell(1, 2);
  TypeText(u"کا");
  ASSERT_NE(Grid->NormalEdit(), nullptr);
  EXPECT_EQ(Grid->NormalEdit()->Text(), u"کاغذ");
  EXPECT_EQ(Grid->NormalEdit()->SelLength(), 2);
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(1, 2), u"کاغذ");
  // The edit ends with its two events, the second one posted.
  Integer done = 0, cellDone = 0;
  Grid->OnEditingDone = [&](TObject*) { ++done; };
  Grid->OnEditCellDone = [&](TObject*, Integer, Integer) { ++cellDone; };
  Grid->GotoCell(1, 3);
  TypeText(u"q");
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(10, 310, 100, 24);
  other->SetFocus();  // the editor loses the focus to another control: the value is settled and the edit ends
  Pump();
  EXPECT_EQ(Grid->Cells(1, 3), u"q");
  EXPECT_EQ(done, 1);
  EXPECT_EQ(cellDone, 1);
  // A click reports row and column, in that order.
  std::vector<std::pair<Integer, Integer>> clicks;
  Grid->OnClickCell = [&](TObject*, Integer r, Integer c) { clicks.push_back({r, c}); };
  TRect cell = Grid->CellRect(2, 3);
  TPoint at(cell.Left + 5, cell.Top + 5);
  TPoint s = Grid->ClientToScreen(at);
  SetCursorPos(s.X, s.Y);
  INPUT in[3];
  in[0].type = in[1].type = in[2].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(3, in);
  Pump();
  ASSERT_FALSE(clicks.empty());
  EXPECT_EQ(clicks.back(), std::make_pair(3, 2));
}

namespace {

// Corrects "teh" and marks "wrog".
class TEditChecker : public TRavUvuzovOvazCheck {
 public:
  using TRavUvuzovOvazCheck::TRavUvuzovOvazCheck;
  String Correct(Integer, Integer, const String& s) override {
    String r = s;
    for (size_t p = r.find(u"teh"); p != String::npos; p = r.find(u"teh", p + 3)) r.replace(p, 3, u"the");
    return r;
  }
  String MarkError(Integer, Integer, const String& s) override { return MarkText(true, s, u"wrog"); }
};

}  // namespace

TEST_F(EditingTest, TheCheckerCorrectsAnEditBeforeValidationAndMarksItAfter) {
  TEditChecker k(nullptr);
  SetCellChecker(Grid, &k);
  struct Case {
    bool Correct, Mark;
    String Typed, Validated, Stored;
  };
  const String marked = MarkText(true, u"the wrog", u"wrog");
  ASSERT_NE(marked, u"the wrog");
  const std::vector<Case> cases = {{false, false, u"teh wrog", u"teh wrog", u"teh wrog"},
                                   {true, false, u"teh wrog", u"the wrog", u"the wrog"},
                                   {false, true, u"the wrog", u"the wrog", marked},
                                   {true, true, u"teh wrog", u"the wrog", marked}};
  // One row each: an edit that types what the cell holds already is not validated at all.
  Integer row = 1;
  for (const Case& c : cases) {
    k.SetAutoCorrect(c.Correct);
    k.SetAutoMarkError(c.Mark);
    Grid->GotoCell(1, row);
    Log.clear();
    TypeText(c.Typed);
    PressKey(VK_RETURN);
    EXPECT_TRUE(Has(u"Validate " + c.Validated)) << row;
    EXPECT_EQ(Grid->Cells(1, row), c.Stored) << row;
    ++row;
  }
  // A refused value is neither marked nor kept: the cell keeps its text.
  Grid->SetCells(2, 2, u"old");
  Grid->GotoCell(2, 2);
  TypeText(u"bad");
  PressKey(VK_RETURN);
  EXPECT_EQ(Grid->Cells(2, 2), u"old");
  ASSERT_NE(Grid->NormalEdit(), nullptr);
  // The editor opens again on the cell's own text.
  EXPECT_EQ(Grid->NormalEdit()->Text(), u"old");
  PressKey(VK_ESCAPE);
  SetCellChecker(Grid, nullptr);
}

// A new form (owned by the caller) holding an editing grid of class G, shown, focused, on (1, 1).
template <class G>
G* EditingDescendantOnForm(TForm*& Form) {
  Form = new TForm(nullptr);
  Form->SetBounds(100, 100, 640, 400);
  auto* g = new G(Form);
  g->SetParent(Form);
  g->SetBounds(0, 0, 600, 300);
  g->SetOptions(g->Options() + TGridOptions{goEditing});
  ShowAndActivate(Form);
  g->SetFocus();
  Pump();
  g->GotoCell(1, 1);
  return g;
}

// A grid that hears from its editor whether a formula is being typed, after each key released.
class TFormulaGrid : public TRavUvuzovOvaz {
 public:
  using TRavUvuzovOvaz::TRavUvuzovOvaz;
  std::vector<bool> States;

 protected:
  void FormulaEditState(bool Formula) override { States.push_back(Formula); }
};

TEST(EditorFormulaState, EachKeyReleasedReportsWhetherTheTextIsAFormula) {
  TForm* form = nullptr;
  auto* g = EditingDescendantOnForm<TFormulaGrid>(form);
  TypeText(u"=1");
  ASSERT_TRUE(g->EditorMode());
  ASSERT_GE(g->States.size(), 2u);
  EXPECT_TRUE(g->States.back());
  PressKey(VK_HOME);
  PressKey(VK_DELETE);
  EXPECT_EQ(g->NormalEdit()->Text(), u"1");
  EXPECT_FALSE(g->States.back());
  TObject::Free(form);
}

// A grid that hears where its editor's caret went: after each key released, and once more with
// no place when the editor gives up the focus (a formula no longer being typed then).
class TCaretGrid : public TRavUvuzovOvaz {
 public:
  using TRavUvuzovOvaz::TRavUvuzovOvaz;
  struct TMove {
    String Text;
    TPoint At;
    Integer Pos;
  };
  std::vector<TMove> Moves;
  std::vector<bool> Formula;

 protected:
  void InplaceEditCaretMoved(const String& Text, TPoint CaretPoint, Integer SelStart) override {
    Moves.push_back({Text, CaretPoint, SelStart});
  }
  void FormulaEditState(bool F) override { Formula.push_back(F); }
};

TEST(EditorCaretHook, KeysReleasedReportTheCaretAndLeavingReportsNone) {
  TForm* form = nullptr;
  auto* g = EditingDescendantOnForm<TCaretGrid>(form);
  TypeText(u"=ab");
  ASSERT_TRUE(g->EditorMode());
  ASSERT_FALSE(g->Moves.empty());
  const TCaretGrid::TMove last = g->Moves.back();
  EXPECT_EQ(last.Text, u"=ab");
  EXPECT_EQ(last.Pos, 3);
  // The place of the character before the caret, inside the editor.
  EXPECT_EQ(last.At.X, Integer(LOWORD(g->NormalEdit()->Perform(EM_POSFROMCHAR, 2, 0))));
  EXPECT_GT(last.At.X, 0);
  EXPECT_GE(last.At.Y, 0);
  EXPECT_LT(last.At.Y, g->NormalEdit()->Height());
  g->Moves.clear();
  PressKey(VK_HOME);
  // At the start there is no character before the caret: nothing to tell.
  EXPECT_TRUE(g->Moves.empty());
  PressKey(VK_RETURN);
  Pump();
  ASSERT_FALSE(g->Moves.empty());
  EXPECT_EQ(g->Moves.back().Pos, -1);
  EXPECT_EQ(g->Moves.back().At, TPoint(-1, -1));
  ASSERT_FALSE(g->Formula.empty());
  EXPECT_FALSE(g->Formula.back());
  TObject::Free(form);
}
