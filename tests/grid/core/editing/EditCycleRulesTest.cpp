// Rules of the editing cycle and of the editors placed over cells, driven through the grid: Down
// out of an editor on the last row appends a row as the keyboard does (above the footers, the
// floating footer recalculated), the rich editor asks OnGetEditorProp and selects all only when
// told, the combo box takes the drop-down count and opens at once when drop-downs always show, a
// decimal spin edit stores its value in the grid's number format, and an edit link asks the
// cell's editor kind again when drop-downs always show.
#include "grid/core/editing/EditLink.h"
#include "grid/core/editing/EditorControls.h"
#include "grid/core/editing/RichInplaceEditor.h"
#include "grid/core/editing/SpinEdit.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

class EditCycleRules : public ::testing::Test {
 protected:
  void SetUp() override {
    Grid = EditingGridOnForm(Form, 4, 5);
    Grid->OnGetEditorType = [this](TObject*, Integer, Integer, TEditorType& e) {
      ++KindAsked;
      e = Kind;
    };
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
  }
  void TearDown() override { TObject::Free(Form); }
  void OpenAt(Integer ACol, Integer ARow) {
    Grid->GotoCell(ACol, ARow);
    Grid->SetFocus();
    Pump();
    PressKey(VK_F2);
    Pump(2);
  }
  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
  TEditorType Kind = edEditBtn;
  Integer KindAsked = 0;
};

}  // namespace

TEST_F(EditCycleRules, DownOutOfAnEditorOnTheLastRowAppendsAboveTheFooters) {
  Grid->Navigation()->SetAppendOnArrowDown(true);
  std::vector<Integer> added;
  Grid->OnAutoAddRow = [&](TObject*, Integer r) { added.push_back(r); };
  // Fixed footers: the new row comes in above them and the cursor goes into it.
  Grid->SetFixedFooters(1);
  Grid->SetCells(1, 4, u"foot");
  OpenAt(1, 3);
  ASSERT_TRUE(Grid->EditActive());
  PressKey(VK_DOWN);
  Pump(2);
  ASSERT_EQ(Grid->RowCount(), 6);
  EXPECT_EQ(Grid->Cells(1, 5), u"foot");
  EXPECT_EQ(Grid->Cells(1, 4), u"");
  EXPECT_EQ(Grid->Row(), 4);
  EXPECT_EQ(added, (std::vector<Integer>{4}));
  // A floating footer: the new row before it, and its totals worked out again.
  Grid->SetFixedFooters(0);
  Grid->SetRowCount(5);
  Grid->FloatingFooter()->SetVisible(true);
  Grid->SetColumnCalc(2, acSUM);
  Grid->SetGridCells(2, 1, u"7");  // written past the footer's notice
  OpenAt(1, 3);
  PressKey(VK_DOWN);
  Pump(2);
  ASSERT_EQ(Grid->RowCount(), 6);
  EXPECT_EQ(Grid->Row(), 4);
  EXPECT_EQ(Grid->GridCells(2, 5), u"7.00");
  // The new row is named, not the totals row below it.
  EXPECT_EQ(added, (std::vector<Integer>{4, 4}));
  EXPECT_EQ(Grid->CheckIntegrity(), u"");
}

TEST_F(EditCycleRules, TheRichEditorAsksForItsSettingsAndSelectsAllOnlyWhenTold) {
  Kind = edRichEdit;
  std::vector<TPoint> asked;
  Grid->OnGetEditorProp = [&](TObject*, Integer c, Integer r, TObject*) { asked.emplace_back(c, r); };
  Grid->SetCells(1, 1, u"rich text");
  OpenAt(1, 1);
  TDidOduvOrez* e = Grid->InplaceRichEdit();
  ASSERT_TRUE(e->Visible());
  EXPECT_EQ(asked, (std::vector<TPoint>{TPoint(1, 1)}));
  EXPECT_EQ(e->SelLength(), 9);
  PressKey(VK_ESCAPE);
  Pump();
  Grid->Navigation()->SetEditSelectAll(false);
  OpenAt(1, 1);
  EXPECT_EQ(e->SelLength(), 0);
  EXPECT_EQ(e->SelStart(), 9);
  PressKey(VK_ESCAPE);
  Pump();
}

TEST_F(EditCycleRules, TheComboTakesTheDropDownCountAndOpensWhenDropDownsAlwaysShow) {
  Kind = edComboList;
  Grid->OnGetEditorProp = [&](TObject*, Integer, Integer, TObject*) {
    Grid->Combobox()->Items()->SetCommaText(u"a,b,c,d,e,f,g,h,i,j,k,l");
  };
  std::vector<TGridRect> selections;
  Grid->OnSelectionChanged = [&](TObject*, Integer l, Integer t, Integer r, Integer b) {
    selections.push_back(TGridRect{l, t, r, b});
  };
  Grid->ControlLook()->SetDropDownCount(5);
  OpenAt(1, 1);
  TGridCombo* cb = Grid->Combobox();
  EXPECT_EQ(cb->DropDownCount(), 5);
  EXPECT_FALSE(cb->DroppedDown());
  PressKey(VK_ESCAPE);
  Pump();
  Grid->ControlLook()->SetDropDownAlwaysVisible(true);
  OpenAt(1, 2);
  EXPECT_TRUE(cb->DroppedDown());
  cb->SetDroppedDown(false);
  PressKey(VK_ESCAPE);
  Pump();
  // A direct edit that drops the list at once tells of the selection it opened on.
  Grid->ControlLook()->SetDropDownAlwaysVisible(false);
  Grid->MouseActions()->SetDirectEdit(true);
  Grid->MouseActions()->SetDirectComboDrop(true);
  selections.clear();
  OpenAt(2, 3);
  EXPECT_TRUE(cb->DroppedDown());
  ASSERT_FALSE(selections.empty());
  EXPECT_EQ(selections.back(), (TGridRect{2, 3, 2, 3}));
  cb->SetDroppedDown(false);
  PressKey(VK_ESCAPE);
  Pump();
}

TEST_F(EditCycleRules, ADecimalSpinEditStoresItsValueInTheGridsNumberFormat) {
  Kind = edFloatSpinEdit;
  Grid->SetFloatFormat(u"%.3f");
  Grid->SetCells(1, 1, u"2.5");
  OpenAt(1, 1);
  TGridSpin* s = Grid->SpinEdit();
  ASSERT_TRUE(s->Visible());
  s->SelectAll();
  TypeText(u"3.25");
  PressKey(VK_RETURN);
  Pump(2);
  EXPECT_EQ(Grid->Cells(1, 1), u"3.250");
}

namespace {

class TPlainLink : public TEditLink {
 public:
  using TEditLink::TEditLink;
  TWinControl* GetEditControl() override { return Edit; }
  void CreateEditor(TWinControl* AParent) override {
    if (!Edit) {
      Edit = new TEdit(AParent);
      Edit->OnKeyDown = [this](TObject* S, Word& K, TShiftState Sh) { EditKeyDown(S, K, Sh); };
    }
    Edit->SetParent(AParent);
  }
  String GetEditorValue() override { return Edit ? Edit->Text() : String(); }
  void SetEditorValue(const String& s) override {
    if (Edit) Edit->SetText(s);
  }
  TEdit* Edit = nullptr;
};

}  // namespace

TEST_F(EditCycleRules, AnEditLinkAsksForTheCellsKindAgainWhenDropDownsAlwaysShow) {
  auto* link = new TPlainLink(Form);
  Grid->SetEditLink(link);
  Kind = edCustom;
  for (const bool always : {false, true}) {
    SCOPED_TRACE(always ? "drop-downs always shown" : "plain");
    Grid->ControlLook()->SetDropDownAlwaysVisible(always);
    OpenAt(1, 1);
    ASSERT_TRUE(Grid->EditActive());
    const Integer before = KindAsked;
    Grid->HideCellEdit();
    Pump();
    EXPECT_EQ(KindAsked - before, always ? 1 : 0);
    EXPECT_FALSE(Grid->EditActive());
  }
}

TEST_F(EditCycleRules, SelectingACellFollowsTheTreeTheBlocksAndTheEditorKinds) {
  // The node glyphs' column of a tree takes no cursor.
  Grid->SetFixedCols(0);
  Grid->AddNode(2, 2);
  Grid->GotoCell(1, 2);
  Grid->SetFocus();
  Pump();
  PressKey(VK_LEFT);
  Pump();
  EXPECT_EQ(Grid->Col(), 1);
  Grid->RemoveAllNodes();
  Grid->SetFixedCols(1);
  // With direct editing a cell that has no editor (edNone) leaves editing off while the cursor
  // is on it; the next cell has it again.
  Grid->MouseActions()->SetDirectEdit(true);
  Grid->OnGetEditorType = [](TObject*, Integer ACol, Integer, TEditorType& e) { e = ACol == 2 ? edNone : edNormal; };
  Grid->GotoCell(2, 1);
  EXPECT_FALSE(Grid->Options().Contains(goEditing));
  Grid->GotoCell(3, 1);
  EXPECT_TRUE(Grid->Options().Contains(goEditing));
  // Arriving on a covered cell of a block opens the block's editor (without range selection,
  // which may stand on covered cells).
  {
    TGridOptions o = Grid->Options();
    o.Exclude(goRangeSelect);
    Grid->SetOptions(o);
  }
  Grid->MergeCells(1, 3, 2, 1);
  Grid->SetCells(1, 3, u"block");
  Grid->GotoCell(3, 3);
  Grid->SetFocus();
  Pump();
  if (Grid->EditorMode()) PressKey(VK_ESCAPE);
  Pump();
  ASSERT_FALSE(Grid->EditorMode());
  PressKey(VK_LEFT);
  Pump(2);
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_EQ(Grid->Row(), 3);
  EXPECT_TRUE(Grid->EditorMode());
}

// A refused value typed in a combo editor gets the invalid-entry balloon over the combo's edit
// field; a drop-down list has no edit field, and shows none.
TEST_F(EditCycleRules, ARefusedValueInAComboShowsTheBalloonOverItsEditField) {
  Grid->SetInvalidEntryTitle(u"مقدار نادرست");
  Grid->SetInvalidEntryText(u"فقط از فهرست");
  Grid->OnGetEditorProp = [&](TObject*, Integer, Integer, TObject*) {
    Grid->Combobox()->Items()->SetCommaText(u"a,b,c");
  };
  Grid->OnCellValidate = [](TObject*, Integer, Integer, String& Value, bool& Valid) { Valid = Value != u"a"; };
  TGridCombo* cb = Grid->Combobox();
  std::vector<LRESULT> shown;
  auto old = cb->WindowProc();
  cb->SetWindowProc([&, old](TMessage& m) {
    old(m);
    if (m.Msg == EM_SHOWBALLOONTIP) shown.push_back(m.Result);
  });
  for (TEditorType kind : {edComboEdit, edComboList}) {
    SCOPED_TRACE(int(kind));
    Kind = kind;
    shown.clear();
    OpenAt(1, 1);
    ASSERT_TRUE(cb->Visible());
    cb->SetItemIndex(0);
    PressKey(VK_RETURN);
    Pump();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], kind == edComboEdit ? 1 : 0);
    EXPECT_NE(Grid->Cells(1, 1), u"a");
    cb->SetItemIndex(1);
    PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), u"b");
  }
  cb->SetWindowProc(old);
}
