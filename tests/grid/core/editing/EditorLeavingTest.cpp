// The default editor left other ways than by the keys that leave the cell: the focus clicked
// into another control ends the edit (checked, closed), back to the grid or with Alt+Backspace
// held it goes on; Left and Right move the caret without completing the text from the lookup
// list; Tab kept for the check; the grid's password character; Up and Down inside a text of
// several lines, and the editor of a word-wrapping grid wrapping its text.
#include "grid/core/editing/InplaceEditor.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// A grid that edits, with an edit box beside it; values longer than three characters are refused.
struct TGridBesideEdit {
  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
  TEdit* Other = nullptr;
  std::vector<String> Validated;
  explicit TGridBesideEdit(bool Rtl = false) {
    Grid = EditingGridOnForm(Form, 4, 5);
    Grid->SetBounds(0, 0, 600, 240);
    if (Rtl) Grid->SetBiDiMode(bdRightToLeft);
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(20, 260, 200, 24);
    Grid->OnCellValidate = [this](TObject*, Integer, Integer, String& v, bool& valid) {
      Validated.push_back(v);
      if (v.size() > 3) valid = false;
    };
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
    Grid->GotoCell(1, 1);
  }
  ~TGridBesideEdit() { TObject::Free(Form); }
  bool EditorShown() const { return Grid->NormalEdit() && Grid->NormalEdit()->Visible(); }
  void ClickOther() {
    TestInput::ClickAt(Other, TPoint(10, 10));
    Pump();
  }
  // A click where the cell is (on the editor while it is shown there).
  void ClickCell(Integer ACol, Integer ARow) {
    TestInput::ClickAt(Grid, CellCentre(Grid, ACol, ARow));
    Pump();
  }
};

}  // namespace

TEST(EditorLeaving, FocusClickedIntoAnotherControlChecksTheValueAndClosesTheEditor) {
  struct Case {
    const char* Name;
    String Typed;
    String Stored;  // what the cell holds once the focus went
  };
  const Case cases[] = {
      {"a value the check takes", u"5", u"5"},
      {"a refused value: the cell keeps its text", u"12345", u"old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TGridBesideEdit g;
    g.Grid->SetCells(1, 1, u"old");
    g.Grid->GotoCell(2, 1);
    g.Grid->GotoCell(1, 1);
    TypeText(c.Typed);
    ASSERT_TRUE(g.EditorShown());
    g.ClickOther();
    EXPECT_TRUE(g.Other->Focused());
    EXPECT_EQ(g.Validated, (std::vector<String>{c.Typed}));
    EXPECT_FALSE(g.EditorShown()) << "no editor is left over the cell with no edit under way";
    EXPECT_FALSE(g.Grid->EditorMode());
    EXPECT_FALSE(g.Grid->EditMode());
    EXPECT_EQ(g.Grid->Cells(1, 1), c.Stored);

    // Back into the cell: what is typed now is a new edit, checked when Enter stores it.
    g.Validated.clear();
    g.ClickCell(1, 1);
    TypeText(u"99999");
    PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(g.Validated, (std::vector<String>{u"99999"}));
    EXPECT_EQ(g.Grid->Cells(1, 1), c.Stored);
  }
}

TEST(EditorLeaving, FocusGoingBackToTheGridDoesNotCheckTheValue) {
  TGridBesideEdit g;
  TypeText(u"12345");
  ASSERT_TRUE(g.EditorShown());
  g.Grid->SetFocus();
  Pump();
  EXPECT_TRUE(g.Validated.empty());
  // The edit goes on in the editor, and is checked when the cursor leaves the cell.
  EXPECT_TRUE(g.EditorShown());
  EXPECT_TRUE(g.Grid->NormalEdit()->Focused());
  PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(g.Validated, (std::vector<String>{u"12345"}));
  EXPECT_EQ(g.Grid->Cells(1, 1), u"");
}

TEST(EditorLeaving, LeftAndRightMoveTheCaretWithoutCompletingTheText) {
  struct Case {
    const char* Name;
    bool Rtl;
    String Item, Typed;
    Word Back;  // the key that moves the caret toward the text's start
  };
  const Case cases[] = {
      {"left to right", false, u"apple", u"apx", VK_LEFT},
      {"right to left", true, u"سیبز", u"سیر", VK_RIGHT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TGridBesideEdit g(c.Rtl);
    g.Grid->SetLookup(true);
    g.Grid->Navigation()->SetCursorWalkEditor(false);
    g.Grid->LookupItems()->Add(c.Item);
    TypeText(c.Typed);
    VUzeVizozazOzav* e = g.Grid->NormalEdit();
    ASSERT_TRUE(e && e->Visible());
    ASSERT_EQ(e->Text(), c.Typed);
    PressKey(c.Back);
    EXPECT_EQ(e->Text(), c.Typed);
    EXPECT_EQ(e->SelStart(), 2);
    PressKey(c.Back == VK_LEFT ? VK_RIGHT : VK_LEFT);
    EXPECT_EQ(e->Text(), c.Typed);
    PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(g.Grid->Cells(1, 1), c.Typed);
  }
}

// Without goTabs, Tab is the editor's only because the value is checked: refused, the editor
// keeps the focus on the cell; taken, the focus goes on to the next control.
TEST(EditorLeaving, TabIsKeptForTheCheckAndGoesOnOnceTheValuePasses) {
  TGridBesideEdit g;
  ASSERT_FALSE(g.Grid->Options().Contains(goTabs));
  g.Grid->SetCells(1, 1, u"old");
  g.Grid->GotoCell(2, 1);
  g.Grid->GotoCell(1, 1);
  TypeText(u"12345");
  PressKey(VK_TAB);
  Pump();
  EXPECT_EQ(g.Validated, (std::vector<String>{u"12345"}));
  ASSERT_TRUE(g.EditorShown());
  EXPECT_TRUE(g.Grid->NormalEdit()->Focused()) << "the refused value keeps the focus in its cell";
  EXPECT_FALSE(g.Other->Focused());
  EXPECT_EQ(g.Grid->Cells(1, 1), u"old");
  EXPECT_EQ(g.Grid->Col(), 1);

  g.Validated.clear();
  PressKey('A', TShiftState{ssCtrl});
  TypeText(u"ok");
  PressKey(VK_TAB);
  Pump();
  EXPECT_EQ(g.Validated, (std::vector<String>{u"ok"}));
  EXPECT_EQ(g.Grid->Cells(1, 1), u"ok");
  EXPECT_TRUE(g.Other->Focused());
  EXPECT_FALSE(g.EditorShown());
}

// A password cell shows the grid's own password character.
TEST(EditorLeaving, APasswordCellShowsTheGridsPasswordCharacter) {
  auto picture = [](Char PasswordChar) {
    TGridBesideEdit g;
    g.Grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& e) { e = edPassword; };
    g.Grid->SetPasswordChar(PasswordChar);
    g.Grid->SetCells(1, 1, u"abc");
    g.Grid->GotoCell(1, 1);
    PressKey(VK_F2);
    Pump();
    VUzeVizozazOzav* e = g.Grid->NormalEdit();
    EXPECT_TRUE(e && e->Visible());
    if (!e) return std::string();
    EXPECT_EQ(e->Text(), u"abc");
    e->SetSelLength(0);
    e->SetSelStart(0);
    std::unique_ptr<TBitmap> bmp = ControlPicture(e);
    std::string bytes;
    for (Integer y = 0; y < bmp->Height(); ++y)
      for (Integer x = 0; x < bmp->Width(); ++x) bytes += char(ColorToRGB(bmp->Canvas()->Pixels(x, y)) & 0xFF);
    return bytes;
  };
  const std::string hash = picture(u'#'), star = picture(u'*');
  ASSERT_FALSE(hash.empty());
  EXPECT_NE(hash, star);
}

// Alt+Backspace held (the edit's own undo) while the focus moves: the edit is left as it is.
TEST(EditorLeaving, AltBackspaceHeldWhileTheFocusGoesLeavesTheEdit) {
  TGridBesideEdit g;
  TypeText(u"12345");
  ASSERT_TRUE(g.EditorShown());
  auto key = [](Word Vk, bool Up) {
    INPUT i;
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = Vk;
    i.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &i);
    Pump(1);
  };
  key(VK_MENU, false);
  key(VK_BACK, false);
  g.Other->SetFocus();
  Pump();
  key(VK_BACK, true);
  key(VK_MENU, true);
  EXPECT_TRUE(g.Validated.empty());
  EXPECT_TRUE(g.EditorShown());
  // Let go, the next focus change ends the edit as usual.
  g.Grid->NormalEdit()->SetFocus();
  Pump();
  g.ClickOther();
  EXPECT_FALSE(g.Validated.empty());
  EXPECT_FALSE(g.EditorShown());
}

namespace {

Integer CaretLine(VUzeVizozazOzav* e) { return Integer(e->Perform(EM_LINEFROMCHAR, WPARAM(e->SelStart()), 0)); }

}  // namespace

// Up and Down move between the lines of a text of several lines; the cell is left from its
// first line up and from its last line down, the value stored.
TEST(EditorLeaving, UpAndDownWalkTheLinesOfAMultiLineCellFirst) {
  const String text = u"one\r\ntwo\r\nthree";
  struct Case {
    const char* Name;
    Integer Caret;  // where the caret is put
    Word Key;
    Integer Row, Line;  // the row the cursor is on afterwards, and the caret's line if still editing
  };
  const Case cases[] = {
      {"first line, down", 0, VK_DOWN, 2, 1},
      {"middle line, up", 6, VK_UP, 2, 0},
      {"middle line, down", 6, VK_DOWN, 2, 2},
      {"first line, up: leaves", 0, VK_UP, 1, -1},
      {"last line, down: leaves", 11, VK_DOWN, 3, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TGridBesideEdit g;
    g.Grid->SetMultilinecells(true);
    g.Grid->SetRowHeights(2, 70);
    g.Grid->SetCells(1, 2, text);
    g.Grid->GotoCell(1, 2);
    PressKey(VK_F2);
    Pump();
    VUzeVizozazOzav* e = g.Grid->NormalEdit();
    ASSERT_TRUE(e && e->Visible());
    ASSERT_EQ(e->Text(), text);
    e->SetSelStart(c.Caret);
    e->SetSelLength(0);
    PressKey(c.Key);
    Pump();
    EXPECT_EQ(g.Grid->Row(), c.Row);
    if (c.Line >= 0) {
      ASSERT_TRUE(g.EditorShown());
      EXPECT_EQ(CaretLine(e), c.Line);
      EXPECT_TRUE(g.Validated.empty());
    } else {
      EXPECT_NE(g.Grid->Col() * 100 + g.Grid->Row(), 102) << "the cell was left";
      EXPECT_EQ(g.Grid->Cells(1, 2), text);
    }
  }
}

// A word-wrapping grid's editor wraps the text as the cell shows it.
TEST(EditorLeaving, AWordWrappingGridsEditorWrapsTheText) {
  TGridBesideEdit g;
  g.Grid->SetWordWrap(true);
  g.Grid->SetColWidths(1, 70);
  g.Grid->SetRowHeights(1, 80);
  const String text = u"aaa bbb ccc ddd eee fff";
  g.Grid->SetCells(1, 1, text);
  PressKey(VK_F2);
  Pump();
  VUzeVizozazOzav* e = g.Grid->NormalEdit();
  ASSERT_TRUE(e && e->Visible());
  ASSERT_EQ(e->Text(), text);
  auto top = [e](Integer Pos) { return Integer(SHORT(HIWORD(e->Perform(EM_POSFROMCHAR, WPARAM(Pos), 0)))); };
  EXPECT_GT(top(Integer(text.size()) - 1), top(0)) << "the text's end is on a line below its start";
  // Down inside the wrapped text stays in the cell.
  e->SetSelStart(0);
  e->SetSelLength(0);
  PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(g.Grid->Row(), 1);
  EXPECT_TRUE(g.EditorShown());
}
