// The drop-down editors over cells: each kind opens over its cell with the cell's value, takes
// the key that started the edit, and follows the grid's keys (Esc restores, Enter stores after
// validation, Alt+Down opens, Left and Right with the popup open move the cursor); refusals by
// OnCellValidate and OnCanEditCell.
#include <gtest/gtest.h>

#include <vector>

#include "dropdown/DropDownUnits.h"
#include "dropdown/GridEditorWrappers.h"
#include "grid/paint/GridLooks.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/Forms.h"
#include "tests/grid/paint/GridPaintSupport.h"
#include "tests/support/UserInput.h"

namespace {

using TestInput::PressKey;
using TestInput::Pump;
using TestInput::TypeText;

// Drives a grid on a shown form with simulated keys and checks which editor appears over a cell
// and what the cell holds once it closes. The fixture's Kind ties the parts together: the grid's
// editor-type handler answers with it, and Editor() and Link() look up the control for it, so a
// test sets Kind before calling Open(). PressKey and TypeText act as the user's keyboard, while
// KeyToEditor hands a key straight to the editor control. The grid's handlers log into Validated
// and Changes, which the tests read back.
std::string KindName(TEditorType Kind) { return UTF8Encode(GetEnumName(TypeInfoOf<TEditorType>(), Kind)); }

class CellDropDownEditors : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitDropDownUnit(); }
  void SetUp() override {
    InitGridLooksUnit();
    Form = new TForm(nullptr);
    Form->SetBounds(100, 100, 640, 400);
    Grid = new TRavUvuzovOvaz(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 600, 300);
    Grid->SetColCount(5);
    Grid->SetRowCount(6);
    Grid->SetDefaultColWidth(110);
    TGridOptions o = Grid->Options();
    o.Include(goEditing);
    Grid->SetOptions(o);
    // The tests that store with Enter rely on this: they expect the cursor to go from column 1 to
    // column 2.
    Grid->Navigation()->SetAdvanceOnEnter(true);
    // Kind is read when the grid asks, not when the handler is set, so assigning the field is
    // enough to switch editors between two calls of Open().
    Grid->OnGetEditorType = [this](TObject*, Integer, Integer, TEditorType& e) { e = Kind; };
    Grid->OnCellValidate = [this](TObject*, Integer, Integer, String& v, bool& valid) {
      // Logged before the refusal overwrites v, so Validated holds what the editor offered, "bad"
      // for example, and not the replacement.
      Validated.push_back(v);
      if (v == Refused) {
        valid = false;
        v = Replacement;
      }
    };
    Grid->OnEditChange = [this](TObject*, Integer, Integer, const String& v) { Changes.push_back(v); };
    TestInput::ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
    Grid->GotoCell(1, 1);
  }
  void TearDown() override {
    // The grid was created with the form as its owner and is not freed separately. Both must be
    // gone before the looks unit is shut down.
    TObject::Free(Form);
    DoneGridLooksUnit();
  }

  void Open() {
    PressKey(VK_F2);
    Pump(2);
  }
  // Looked up anew on each call from the current Kind, so changing Kind while an editor is open
  // makes this address another control. The result is null for a kind without a wrapper.
  TWinControl* Editor() { return Grid->DropDownEditor(Kind); }
  IGridDropDownEditor* Link() { return dynamic_cast<IGridDropDownEditor*>(Editor()); }
  // A key as the editor's window gets it.
  void KeyToEditor(Word Vk) {
    // Performed directly on the control, so the key arrives there wherever the keyboard focus is.
    // An editor for Kind must already exist.
    Editor()->Perform(WM_KEYDOWN, Vk, 0);
    Pump(2);
  }

  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
  TEditorType Kind = edNormal;
  // U+0001 occurs in no cell value used here, so validation accepts everything until a test sets
  // Refused.
  String Refused = u"\x01", Replacement;
  std::vector<String> Validated, Changes;
};

const TEditorType WrappedKinds[] = {edTrackbarDropDown, edMemoDropDown, edCalculatorDropDown, edTimePickerDropDown,
                                    edColorPickerDropDown};

TEST_F(CellDropDownEditors, EachKindOpensOverItsCellFilledAndFocused) {
  // Paired by position with WrappedKinds through i, which is not bounds-checked: a kind added
  // there needs its value here at the same index.
  const String values[] = {u"4", u"یادداشت", u"12", u"10:30:00", u""};
  Integer i = 0;
  for (TEditorType k : WrappedKinds) {
    SCOPED_TRACE(KindName(k));
    Kind = k;
    const String value = values[i++];
    Grid->SetCells(1, 1, value);
    Open();
    TWinControl* e = Editor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Grid->EditCtrl(), e);
    EXPECT_TRUE(e->Visible());
    EXPECT_TRUE(e->Focused());
    const TRect cell = Grid->CellRect(1, 1);
    EXPECT_EQ(e->Left(), cell.Left);
    EXPECT_EQ(e->Top(), cell.Top);
    // One pixel narrower than the cell: a cell rectangle 110 wide gives an editor 109 wide.
    EXPECT_EQ(e->Width(), cell.Width() - 1);
    // The colour picker works on the cell's colour, which has its own test below, so its text is
    // not compared.
    if (k != edColorPickerDropDown) {
      EXPECT_EQ(Link()->CellText(), value);
    }
    // Made once: the same control comes back.
    Grid->HideInplaceEdit();
    EXPECT_FALSE(e->Visible());
    EXPECT_FALSE(Grid->EditMode());
    Open();
    EXPECT_EQ(Editor(), e);
    PressKey(VK_ESCAPE);
    Pump();
    if (k != edColorPickerDropDown) {
      EXPECT_EQ(Grid->Cells(1, 1), value);
    }
  }
}

TEST_F(CellDropDownEditors, TheKeyThatStartsTheEditReachesTheEditorsField) {
  struct Case {
    TEditorType Kind;
    String Typed, Stored;
  };
  const std::vector<Case> cases = {
      {edMemoDropDown, u"سلام", u"سلام"},
      {edCalculatorDropDown, u"42", u"42.00"},  // in the calculator's precision
      {edTrackbarDropDown, u"7", u"7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KindName(c.Kind));
    Kind = c.Kind;
    Changes.clear();
    Grid->SetCells(1, 1, u"");
    // The previous case ended with Enter, which left the cursor in column 2.
    Grid->GotoCell(1, 1);
    // No F2 here: the "4" of "42" has to open the editor and also land in its field, otherwise
    // 42.00 could not be stored.
    TypeText(c.Typed);
    Pump(2);
    ASSERT_TRUE(Grid->EditMode());
    EXPECT_TRUE(Editor()->Focused());
    EXPECT_FALSE(Changes.empty());
    PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), c.Stored);
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(Grid->Col(), 2);  // advanced
    EXPECT_TRUE(Grid->Focused());
  }
}

TEST_F(CellDropDownEditors, EscapeRestoresTheCellEvenAfterThePopupChangedTheValue) {
  Kind = edTrackbarDropDown;
  Grid->SetCells(1, 1, u"3");
  Open();
  auto* t = dynamic_cast<TGridTrackbarDropDown*>(Editor());
  ASSERT_NE(t, nullptr);
  PressKey(VK_DOWN, TShiftState{ssAlt});  // opens instead of moving down
  Pump();
  EXPECT_TRUE(t->DroppedDown());
  EXPECT_EQ(Grid->Row(), 1);
  // From here the editor holds 9 while the cell still holds 3, which gives Esc something to
  // discard.
  t->SetPosition(9);  // as the popup's track bar does
  t->HideDropDown(false);
  Pump();
  EXPECT_EQ(t->Text(), u"9");
  KeyToEditor(VK_ESCAPE);
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->Cells(1, 1), u"3");
  // Esc closes the editor without asking OnCellValidate.
  EXPECT_TRUE(Validated.empty());

  // The memo's lines likewise.
  Kind = edMemoDropDown;
  Grid->SetCells(1, 2, u"a\r\nb");
  Grid->GotoCell(1, 2);
  Open();
  auto* m = dynamic_cast<TGridMemoDropDown*>(Editor());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->CellText(), u"a\r\nb");
  m->MemoText()->Add(u"c");
  KeyToEditor(VK_ESCAPE);
  EXPECT_EQ(Grid->Cells(1, 2), u"a\r\nb");
}

TEST_F(CellDropDownEditors, EnterStoresAfterValidationAndARefusalKeepsTheEditor) {
  Kind = edMemoDropDown;
  Grid->SetCells(1, 1, u"old");
  Open();
  auto* m = dynamic_cast<TGridMemoDropDown*>(Editor());
  ASSERT_NE(m, nullptr);
  Refused = u"bad";
  Replacement = u"fixed";
  // Puts "bad" into the editor in place of typing; the cell itself still holds "old".
  m->LoadCell(1, 1, u"bad");
  // The first Enter is refused: the handler swaps "bad" for "fixed", and the editor stays open
  // showing it. The second Enter offers "fixed", which no longer equals Refused, so it is stored
  // and the cursor advances.
  KeyToEditor(VK_RETURN);
  EXPECT_TRUE(Grid->EditMode());
  EXPECT_TRUE(m->Visible());
  EXPECT_EQ(Grid->Col(), 1);
  EXPECT_EQ(m->CellText(), u"fixed");
  ASSERT_EQ(Validated.size(), 1u);
  EXPECT_EQ(Validated[0], u"bad");
  KeyToEditor(VK_RETURN);
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->Cells(1, 1), u"fixed");
  EXPECT_EQ(Grid->Col(), 2);

  // Up and Down store, validate and move the cursor.
  Grid->GotoCell(1, 2);
  Open();
  // The pointer m is still good because a kind's control is made once and reused. Refused is still
  // "bad", so "down" passes.
  m->LoadCell(1, 2, u"down");
  KeyToEditor(VK_DOWN);
  EXPECT_EQ(Grid->Cells(1, 2), u"down");
  EXPECT_EQ(Grid->Row(), 3);
  EXPECT_FALSE(Grid->EditMode());
}

TEST_F(CellDropDownEditors, TheCalculatorCompletesItsPendingOperationOnEnter) {
  Kind = edCalculatorDropDown;
  Grid->SetCells(1, 1, u"2");
  Open();
  ASSERT_TRUE(Grid->EditMode());
  // The cell's 2 is the first operand, so these characters leave 2+3 pending, and Enter has to
  // work it out as 5 before storing.
  for (Char c : String(u"+3")) Editor()->Perform(WM_CHAR, WPARAM(c), 0);
  KeyToEditor(VK_RETURN);
  double stored = 0;
  // Compared as a number, since the calculator stores text in its own precision, as 42 became
  // 42.00 above.
  EXPECT_TRUE(TryStrToFloat(Grid->Cells(1, 1), stored)) << UTF8Encode(Grid->Cells(1, 1));
  EXPECT_EQ(stored, 5);
  ASSERT_FALSE(Validated.empty());
  // Validation was given the finished result, the same text the cell received, not the pending
  // input.
  EXPECT_EQ(Validated.back(), Grid->Cells(1, 1));
}

TEST_F(CellDropDownEditors, LeftAndRightWithThePopupOpenMoveTheGridsCursor) {
  for (TEditorType k : {edCalculatorDropDown, edTrackbarDropDown}) {
    SCOPED_TRACE(KindName(k));
    Kind = k;
    Grid->SetCells(2, 1, u"6");
    // Column 2 has a neighbour on both sides: Right ends in column 3 and, after a fresh start,
    // Left in column 1.
    Grid->GotoCell(2, 1);
    Open();
    Link()->OpenPopup();
    Pump();
    ASSERT_TRUE(Link()->PopupOpen());
    KeyToEditor(VK_RIGHT);
    EXPECT_FALSE(Link()->PopupOpen());
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(Grid->Col(), 3);
    EXPECT_EQ(Grid->Cells(2, 1), u"6");
    Grid->GotoCell(2, 1);
    Open();
    Link()->OpenPopup();
    Pump();
    KeyToEditor(VK_LEFT);
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_FALSE(Grid->EditMode());
  }
}

TEST_F(CellDropDownEditors, TheColourPickerStoresTheColourAndItsText) {
  Kind = edColorPickerDropDown;
  Grid->SetColors(1, 1, TColor(0x0000FF));
  Open();
  auto* c = dynamic_cast<TGridColorDropDown*>(Editor());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->SelectedColor(), TColor(0x0000FF));
  c->SetSelectedColor(TColor(0x00FF00));
  // Taken while the editor is still open, as Enter closes it; the cell's text must match this
  // afterwards.
  const String text = c->SelectedColorText();
  KeyToEditor(VK_RETURN);
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->Colors(1, 1), TColor(0x00FF00));
  EXPECT_EQ(Grid->Cells(1, 1), text);
  // Up leaves the cell without the validation step.
  Validated.clear();
  Grid->GotoCell(1, 2);
  Open();
  KeyToEditor(VK_UP);
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->Row(), 1);
  EXPECT_TRUE(Validated.empty());
}

TEST_F(CellDropDownEditors, ACellThatCannotBeEditedOpensNoEditor) {
  // Refuses row 1, where the cursor is placed, and allows the other rows.
  Grid->OnCanEditCell = [](TObject*, Integer ARow, Integer, bool& CanEdit) { CanEdit = ARow != 1; };
  for (TEditorType k : WrappedKinds) {
    SCOPED_TRACE(KindName(k));
    Kind = k;
    Grid->GotoCell(1, 1);
    Open();
    EXPECT_FALSE(Grid->EditMode());
    TWinControl* e = Grid->DropDownEditor(k);
    // Both outcomes count as no editor: a control never made, or one that exists but stays hidden.
    EXPECT_TRUE(e == nullptr || !e->Visible());
  }
}

TEST_F(CellDropDownEditors, AKindWithoutAWrapperIsEditedAsText) {
  EXPECT_FALSE(HasGridEditorWrapper(edImagePickerDropDown));
  Kind = edImagePickerDropDown;
  Grid->SetCells(1, 1, u"x");
  Open();
  EXPECT_TRUE(Grid->EditMode());
  // Edit mode is on although there is no drop-down control, so EditMode() alone does not make
  // Editor() usable.
  EXPECT_EQ(Grid->DropDownEditor(edImagePickerDropDown), nullptr);
  EXPECT_FALSE(Grid->EditActive());
  PressKey(VK_ESCAPE);
}

}  // namespace

namespace {

// A right-to-left grid with Persian texts and each editor kind open over its cell in turn: one
// strip per kind, stacked, saved among the test outputs to look at.
TEST_F(CellDropDownEditors, PictureOfAPersianGridWithEachEditorOpen) {
  const struct {
    TEditorType Kind;
    String Text;
  } kinds[] = {
      {edSpinEdit, u"۱۲"},          {edComboEdit, u"سیب"},          {edEditBtn, u"دفتر"},
      {edUnitEditBtn, u"۵cm"},      {edCheckBox, u"تحویل"},         {edButton, u"انتخاب"},
      {edDateEdit, u"2024/03/20"},  {edTimeEdit, u"10:30:00"},      {edDateTimeEdit, u"2024/03/20 10:30:00"},
      {edTrackbarDropDown, u"4"},   {edMemoDropDown, u"یادداشت"},  {edCalculatorDropDown, u"1250"},
      {edTimePickerDropDown, u"08:15:00"}, {edColorPickerDropDown, u""},
  };
  Grid->SetBiDiMode(bdRightToLeft);
  Grid->SetDefaultRowHeight(26);
  Grid->SetCells(0, 0, u"ردیف");
  Grid->SetCells(1, 0, u"شرح کالا");
  Grid->SetCells(2, 0, u"مقدار");
  Grid->SetColWidths(1, 160);
  Grid->Font()->SetName(u"Tahoma");
  // Three rows of 26 plus 8 make 86 pixels; the 26 must follow the default row height set above.
  const Integer strip = 3 * 26 + 8;
  auto picture = std::make_unique<TBitmap>();
  picture->SetPixelFormat(pf32bit);
  // The last strip keeps the form's full height of 400, so 14 kinds need 13 * 86 + 400 = 1518
  // pixels.
  picture->SetSize(640, strip * Integer(std::size(kinds) - 1) + 400);
  Integer y = 0;
  for (const auto& k : kinds) {
    SCOPED_TRACE(KindName(k.Kind));
    Kind = k.Kind;
    // Numbers the goods from 1: at y = 172 this gives 172 / 86 + 1 = 3.
    Grid->SetCells(2, 1, u"کالای " + IntToStr(y / strip + 1));
    Grid->SetCells(1, 1, k.Text);
    Grid->GotoCell(1, 1);
    Open();
    EXPECT_TRUE(Grid->EditMode());
    // Each strip is painted over by the next one below its first rows.
    Form->PaintTo(picture->Canvas(), 0, y);
    y += strip;
    PressKey(VK_ESCAPE);
    Pump();
    // Covers a kind that is still in edit mode after Esc, so the next one starts from a closed
    // editor.
    if (Grid->EditMode()) Grid->HideInplaceEdit();
    Grid->SetFocus();
    Pump();
  }
  GridPaintTest::SavePng(picture.get(), TestSupport::OutputPath("grid/paint/persian-editors.png").string());
}

}  // namespace
