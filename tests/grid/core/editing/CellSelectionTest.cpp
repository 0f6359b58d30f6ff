// Where the cursor may go and where it goes next: typing on a sorted grid that does not edit
// finds a row, an Enter past the last row appends one row only (past the last column, one
// column), and the editing option follows the cell the cursor arrives on (check boxes keep it,
// an editable cell of a row-selecting grid takes the cell alone).
#include "grid/core/input/SearchControls.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

class CellSelection : public ::testing::Test {
 protected:
  void SetUp() override {
    Grid = EditingGridOnForm(Form, 4, 6);
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
  }
  void TearDown() override { TObject::Free(Form); }
  void SetOption(TGridOption O, bool On) {
    TGridOptions o = Grid->Options();
    if (On)
      o.Include(O);
    else
      o.Exclude(O);
    Grid->SetOptions(o);
  }
  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
};

}  // namespace

TEST_F(CellSelection, TypingOnASortedGridThatDoesNotEditGoesToTheFirstMatchingRow) {
  SetOption(goEditing, false);
  Grid->Navigation()->SetAutoGotoWhenSorted(true);
  const std::vector<String> names{u"alef", u"bahar", u"bam", u"dar", u"پنیر"};
  for (size_t i = 0; i < names.size(); ++i) Grid->SetCells(1, Integer(i) + 1, names[i]);
  struct TCase {
    bool Incremental;
    String Typed;
    Integer Row;  // where the cursor is after the text
  };
  // Without AutoGotoIncremental each key is a search of its own; with it the keys add up,
  // Backspace takes the last one back, and a text that matches nothing starts again.
  const TCase cases[] = {
      {false, u"b", 2},          {false, u"ba", 1},        {false, u"d", 4},         {false, u"پ", 5},
      {true, u"bam", 3},         {true, u"bam\b", 2},      {true, u"baq", 2},        {true, u"baqd", 4},
      {true, u"پن", 5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(U8(c.Typed));
    Grid->Navigation()->SetAutoGotoIncremental(c.Incremental);
    Grid->SetRow(3);
    PressKey(VK_LEFT);  // any arrow forgets what was typed before
    Grid->SetRow(1);
    for (Char ch : c.Typed) {
      if (ch == u'\b')
        PressKey(VK_BACK);
      else
        TypeText(String(1, ch));
    }
    Pump();
    EXPECT_EQ(Grid->Row(), c.Row);
  }
}

TEST_F(CellSelection, EnterPastTheLastRowAppendsOneRowWhenNothingInItCanBeEdited) {
  Grid->Navigation()->SetAdvanceInsert(true);
  std::vector<Integer> added;
  Grid->OnAutoAddRow = [&](TObject*, Integer r) { added.push_back(r); };
  // Rows the user appends can be edited only after the application has filled them.
  Grid->OnCanEditCell = [](TObject*, Integer ARow, Integer, bool& Can) { Can = Can && ARow < 6; };
  Grid->GotoCell(3, 5);
  Pump();
  PressKey(VK_F2);
  TypeText(u"۱۲");
  PressKey(VK_RETURN);
  Pump(2);
  EXPECT_EQ(Grid->Cells(3, 5), u"۱۲");
  EXPECT_EQ(Grid->RowCount(), 7);
  EXPECT_EQ(added, (std::vector<Integer>{6}));
}

// Down the columns, an Enter past the last cell adds one column at most: when nothing in it can
// be edited the cursor stays where it was.
TEST_F(CellSelection, EnterPastTheLastColumnAddsOneColumnWhenNothingInItCanBeEdited) {
  struct TCase {
    const char* Name;
    bool NewColumnEditable;
    TGridCoord After;  // the cursor after the Enter
  };
  const TCase cases[] = {{"NothingToEdit", false, {3, 5}}, {"Editable", true, {4, 1}}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Grid->SetColCount(4);
    Grid->Navigation()->SetAdvanceDirection(adTopBottom);
    Grid->Navigation()->SetAdvanceInsert(true);
    std::vector<Integer> inserted;
    Grid->OnAutoInsertCol = [&](TObject*, Integer c) { inserted.push_back(c); };
    Grid->OnCanEditCell = [&](TObject*, Integer, Integer ACol, bool& Can) {
      Can = Can && (k.NewColumnEditable || ACol < 4);
    };
    Grid->SetCells(3, 5, u"");
    Grid->GotoCell(3, 5);
    Pump();
    PressKey(VK_F2);
    TypeText(u"۷");
    PressKey(VK_RETURN);
    Pump(2);
    EXPECT_EQ(Grid->Cells(3, 5), u"۷");
    EXPECT_EQ(Grid->ColCount(), 5);
    EXPECT_EQ(inserted, (std::vector<Integer>{4}));
    EXPECT_EQ(Grid->Col(), k.After.X);
    EXPECT_EQ(Grid->Row(), k.After.Y);
  }
}

TEST_F(CellSelection, ACheckBoxCellKeepsTheGridEditingWhereTextCellsEditOnDoubleClickOnly) {
  Grid->MouseActions()->SetEditOnDblClickOnly(true);
  Grid->AddCheckBox(1, 3, false, false);
  Grid->GotoCell(1, 2);
  Pump();
  PressKey(VK_DOWN);
  ASSERT_EQ(Grid->Row(), 3);
  EXPECT_TRUE(Grid->Options().Contains(goEditing));
  PressKey(VK_SPACE);
  bool state = false;
  Grid->GetCheckBoxState(1, 3, state);
  EXPECT_TRUE(state);
  // Back on a text cell the option goes: a text cell edits on a double click alone.
  PressKey(VK_UP);
  EXPECT_FALSE(Grid->Options().Contains(goEditing));
}

TEST_F(CellSelection, AnEditableCellOfARowSelectingGridIsTakenAlone) {
  Grid->MouseActions()->SetRangeSelectAndEdit(true);
  SetOption(goRowSelect, true);
  Grid->OnCanEditCell = [](TObject*, Integer ARow, Integer, bool& Can) { Can = Can && ARow != 2; };
  Grid->GotoCell(1, 2);
  Pump();
  ASSERT_FALSE(Grid->Options().Contains(goEditing));
  EXPECT_TRUE(Grid->Options().Contains(goRowSelect));
  PressKey(VK_DOWN);
  ASSERT_EQ(Grid->Row(), 3);
  EXPECT_TRUE(Grid->Options().Contains(goEditing));
  EXPECT_FALSE(Grid->Options().Contains(goRowSelect));
}

// Walking down under a footer: the row the cursor goes to is brought clear of the search bar and
// of the floating footer, and a footer that previews the current row shows the new one.
TEST_F(CellSelection, TheRowTheCursorGoesToStaysClearOfTheFootersAndIsPreviewed) {
  Grid->SetRowCount(40);
  for (Integer r = 1; r < 40; ++r) Grid->SetCells(1, r, IntToStr(r));
  auto walkDown = [&](Integer Covered) {
    Grid->GotoCell(1, 1);
    Pump();
    for (Integer i = 0; i < 30; ++i) {
      PressKey(VK_DOWN);
      Pump();
      const TRect r = Grid->CellRect(1, Grid->Row());
      ASSERT_GT(r.Bottom, 0) << Grid->Row();
      ASSERT_LE(r.Bottom, Grid->ClientHeight() - Covered + 2) << Grid->Row();
    }
  };
  Grid->SearchFooter()->SetVisible(true);
  Pump();
  ASSERT_GT(Grid->SearchPanel()->Height(), 0);
  walkDown(Grid->SearchPanel()->Height());
  Grid->SearchFooter()->SetVisible(false);
  Grid->FloatingFooter()->SetFooterStyle(fsColumnPreview);
  Grid->FloatingFooter()->SetColumn(1);
  Grid->FloatingFooter()->SetVisible(true);
  Pump();
  ASSERT_NE(Grid->FooterPanel(), nullptr);
  walkDown(Grid->FooterPanel()->Height());
  // The totals footer stands for the last row: the cursor walks to the row above it, no further.
  Grid->FloatingFooter()->SetFooterStyle(fsFixedLastRow);
  Pump();
  walkDown(Grid->FooterPanel()->Height());
  for (Integer i = 0; i < 12; ++i) PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(Grid->Row(), Grid->RowCount() - 2);
  EXPECT_LE(Grid->CellRect(1, Grid->Row()).Bottom, Grid->ClientHeight() - Grid->FooterPanel()->Height() + 2);
  Grid->FloatingFooter()->SetFooterStyle(fsColumnPreview);
  // The footer paints the row current when it paints: it must paint after each move.
  TCustomPanel* panel = Grid->FooterPanel();
  std::vector<Integer> previewed;
  auto old = panel->WindowProc();
  panel->SetWindowProc([&, old](TMessage& m) {
    if (m.Msg == WM_PAINT) previewed.push_back(Grid->Row());
    old(m);
  });
  Grid->GotoCell(1, 3);
  Pump();
  previewed.clear();
  PressKey(VK_DOWN);
  Pump();
  ASSERT_FALSE(previewed.empty());
  EXPECT_EQ(previewed.back(), 4);
  panel->SetWindowProc(old);
}

// One edit of a plain cell, Enter moving on: the events come in the order the editing cycle
// gives them, from the cursor's arrival to the posted end of the edit.
TEST_F(CellSelection, OneEditFiresItsEventsInTheCyclesOrder) {
  std::vector<std::string> log;
  auto note = [&](const std::string& Name) {
    if (log.empty() || log.back() != Name) log.push_back(Name);
  };
  Grid->OnCanEditCell = [&](TObject*, Integer, Integer, bool&) { note("CanEdit"); };
  Grid->OnRowChanging = [&](TObject*, Integer, Integer, bool&) { note("RowChanging"); };
  Grid->OnColChanging = [&](TObject*, Integer, Integer, bool&) { note("ColChanging"); };
  Grid->OnCellChanging = [&](TObject*, Integer, Integer, Integer, Integer, bool&) { note("CellChanging"); };
  Grid->OnRowUpdate = [&](TObject*, Integer, Integer) { note("RowUpdate"); };
  Grid->OnGetEditorType = [&](TObject*, Integer, Integer, TEditorType&) { note("EditorType"); };
  Grid->OnEditChange = [&](TObject*, Integer, Integer, const String&) { note("EditChange"); };
  Grid->OnCellValidate = [&](TObject*, Integer, Integer, String&, bool&) { note("Validate"); };
  Grid->OnCellsChanged = [&](TObject*, TRect) { note("CellsChanged"); };
  Grid->OnAutoAdvance = [&](TObject*, Integer, Integer, Integer&, Integer&, bool&) { note("AutoAdvance"); };
  Grid->OnEditingDone = [&](TObject*) { note("EditingDone"); };
  Grid->OnEditCellDone = [&](TObject*, Integer, Integer) { note("EditCellDone"); };
  Grid->GotoCell(1, 1);
  Pump();
  log.clear();
  PressKey(VK_DOWN);
  note("|");
  PressKey(VK_F2);
  note("|");
  TypeText(u"۷");
  note("|");
  PressKey(VK_RETURN);
  Pump(2);
  EXPECT_EQ(Grid->Cells(1, 2), u"۷");
  EXPECT_EQ(Grid->Col(), 2);
  // The editor was open: it opens again on the cell the cursor moved on to.
  EXPECT_TRUE(Grid->EditorMode());
  // The cursor arrives; F2 asks whether the cell edits and which editor it takes; typing; Enter
  // validates and tells of the change, the editor giving up the focus ends its edit, the walk asks
  // whether the next cell edits, the cursor arrives there (no second cell change: the walk told of
  // it) and the editor opens on it; the posted end of the edit comes last.
  const std::vector<std::string> expected{
      "CanEdit", "RowChanging", "CellChanging", "RowUpdate", "|", "CanEdit", "EditorType", "|", "EditChange", "|",
      "Validate", "CellsChanged", "EditingDone", "CanEdit", "AutoAdvance", "CellChanging", "CanEdit", "ColChanging",
      "CanEdit", "EditorType", "EditCellDone"};
  std::string got;
  for (const std::string& s : log) got += s + " ";
  std::string want;
  for (const std::string& s : expected) want += s + " ";
  EXPECT_EQ(got, want);
}

// Enter at the end of a row moves the editor to the next row; with disjunct rows that row alone
// is the selection, as after an arrow.
TEST_F(CellSelection, EnterIntoTheNextRowSelectsThatRowAloneWithDisjunctRows) {
  Grid->MouseActions()->SetDisjunctRowSelect(true);
  Grid->SetRowSelect(2, true);
  Grid->GotoCell(3, 2);
  Pump();
  PressKey(VK_F2);
  TypeText(u"x");
  PressKey(VK_RETURN);
  Pump(2);
  ASSERT_EQ(Grid->Row(), 3);
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_TRUE(Grid->EditorMode());
  EXPECT_TRUE(Grid->RowSelect(3));
  EXPECT_FALSE(Grid->RowSelect(2));
  EXPECT_EQ(Grid->RowSelectCount(), 1);
}

// The same text entered again is not validated unless AlwaysValidate asks for it, and tells of no
// change; a validation handler that fails leaves the grid able to validate the next edit.
TEST_F(CellSelection, ValidationRunsForChangesOrWhenAskedAndOutlivesAFailingHandler) {
  std::vector<String> validated;
  Integer changed = 0;
  bool failing = false;
  Grid->OnCellValidate = [&](TObject*, Integer, Integer, String& Value, bool&) {
    validated.push_back(Value);
    if (failing) throw Exception(u"handler failed");
  };
  Grid->OnCellsChanged = [&](TObject*, TRect) { ++changed; };
  Grid->SetCells(1, 1, u"نان");
  auto enterAt = [&](Integer ARow, const String& Text) {
    Grid->GotoCell(1, ARow);
    Grid->SetFocus();
    Pump();
    PressKey(VK_F2);
    if (!Text.empty()) {
      PressKey(VK_BACK);
      TypeText(Text);
    }
    try {
      PressKey(VK_RETURN);
      Pump(2);
    } catch (const Exception&) {
    }
    // Enter opened the editor on the next cell: it goes without a value.
    if (Grid->EditorMode()) PressKey(VK_ESCAPE);
  };
  enterAt(1, u"");
  EXPECT_TRUE(validated.empty());
  Grid->SetAlwaysValidate(true);
  enterAt(1, u"");
  EXPECT_EQ(validated, (std::vector<String>{u"نان"}));
  EXPECT_EQ(changed, 0);
  Grid->SetAlwaysValidate(false);
  failing = true;
  enterAt(2, u"آب");
  failing = false;
  ASSERT_FALSE(validated.empty());
  EXPECT_EQ(validated.back(), u"آب");
  validated.clear();
  changed = 0;
  enterAt(3, u"شیر");
  EXPECT_EQ(validated, (std::vector<String>{u"شیر"}));
  EXPECT_EQ(Grid->Cells(1, 3), u"شیر");
  EXPECT_EQ(changed, 1);
}

// Enter on a check box moves on; with AdvanceAutoEdit the text cell it moves to opens its editor.
TEST_F(CellSelection, EnterFromACheckBoxOpensTheNextCellsEditorWithAdvanceAutoEdit) {
  Grid->AddCheckBox(1, 1, false, false);
  for (bool autoEdit : {false, true}) {
    SCOPED_TRACE(autoEdit);
    Grid->Navigation()->SetAdvanceAutoEdit(autoEdit);
    Grid->GotoCell(1, 1);
    Grid->SetFocus();
    Pump();
    PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(Grid->Col(), 2);
    EXPECT_EQ(Grid->EditorMode(), autoEdit);
    bool state = true;
    Grid->GetCheckBoxState(1, 1, state);
    EXPECT_FALSE(state) << "passing over a check box leaves it as it was";
    if (Grid->EditorMode()) PressKey(VK_ESCAPE);
  }
}
