// The drop-down editors over cells: each kind opens over its cell with the cell's value, takes
// the key that started the edit, and follows the grid's keys (Esc restores, Enter stores after
// validation, Alt+Down opens, Left and Right with the popup open move the cursor); refusals by
// OnCellValidate and OnCanEditCell.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dropdown/edit/DropDownUnits.h"
#include "dropdown/grid/GridEditorWrappers.h"
#include "grid/core/editing/DatePickers.h"
#include "grid/core/editing/EditorControls.h"
#include "gridpaint/GridLooks.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/window/Clipboard.h"
#include "tests/gridpaint/GridPaintSupport.h"
#include "tests/support/UserInput.h"

namespace {

using TestInput::PressKey;
using TestInput::Pump;
using TestInput::TypeText;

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
    Grid->Navigation()->SetAdvanceOnEnter(true);
    // Enter moves on without opening the next cell's editor (the cases that reopen it say so).
    Grid->Navigation()->SetAdvanceAutoEdit(false);
    Grid->OnGetEditorType = [this](TObject*, Integer, Integer, TEditorType& e) { e = Kind; };
    Grid->OnCellValidate = [this](TObject*, Integer, Integer, String& v, bool& valid) {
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
    TObject::Free(Form);
    DoneGridLooksUnit();
  }

  void Open() {
    PressKey(VK_F2);
    Pump(2);
  }
  TWinControl* Editor() { return Grid->DropDownEditor(Kind); }
  IGridDropDownEditor* Link() { return dynamic_cast<IGridDropDownEditor*>(Editor()); }
  // A key as the editor's window gets it.
  void KeyToEditor(Word Vk) {
    Editor()->Perform(WM_KEYDOWN, Vk, 0);
    Pump(2);
  }

  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
  TEditorType Kind = edNormal;
  String Refused = u"\x01", Replacement;
  std::vector<String> Validated, Changes;
};

const TEditorType WrappedKinds[] = {edTrackbarDropDown, edMemoDropDown,        edCalculatorDropDown,
                                    edTimePickerDropDown, edColorPickerDropDown, edDetailDropDown,
                                    edGridDropDown,       edImagePickerDropDown, edVurAzurDropDown};

// Pickers whose value is not the cell's text.
bool PicksNoText(TEditorType Kind) { return Kind == edColorPickerDropDown || Kind == edImagePickerDropDown; }

TEST_F(CellDropDownEditors, EachKindOpensOverItsCellFilledAndFocused) {
  const String values[] = {u"4", u"یادداشت", u"12", u"10:30:00", u"", u"دفتر", u"مداد", u"x", u"خودکار"};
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
    EXPECT_EQ(e->Width(), cell.Width() - 1);
    if (!PicksNoText(k)) {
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
    EXPECT_EQ(Grid->Cells(1, 1), value);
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
      {edGridDropDown, u"پرگار", u"پرگار"},
      {edVurAzurDropDown, u"قلم", u"قلم"},
      {edDetailDropDown, u"کاغذ", u"کاغذ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(KindName(c.Kind));
    Kind = c.Kind;
    Changes.clear();
    Grid->SetCells(1, 1, u"");
    Grid->GotoCell(1, 1);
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
  t->SetPosition(9);  // as the popup's track bar does
  t->HideDropDown(false);
  Pump();
  EXPECT_EQ(t->Text(), u"9");
  KeyToEditor(VK_ESCAPE);
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->Cells(1, 1), u"3");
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
  m->LoadCell(1, 1, u"bad");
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
  m->LoadCell(1, 2, u"down");
  KeyToEditor(VK_DOWN);
  EXPECT_EQ(Grid->Cells(1, 2), u"down");
  EXPECT_EQ(Grid->Row(), 3);
  EXPECT_FALSE(Grid->EditMode());
}

// Editing started by a click puts the caret of the track bar's, memo's and calculator's text
// under the pointer; the others keep the base's selection. Without the click, nothing moves.
TEST_F(CellDropDownEditors, AClickThatOpensATextKindPutsTheCaretUnderThePointer) {
  for (const bool rtl : {false, true})
    for (const TEditorType k : {edMemoDropDown, edCalculatorDropDown, edTrackbarDropDown, edTimePickerDropDown}) {
      SCOPED_TRACE(KindName(k) + (rtl ? " right to left" : " left to right"));
      Kind = k;
      Grid->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
      Grid->SetColWidths(1, 220);
      const String value = k == edTrackbarDropDown ? u"12" : k == edTimePickerDropDown ? u"10:30:00" : u"1234567890";
      Grid->SetCells(1, 1, value);
      const TRect cell = Grid->CellRect(1, 1);
      // A few characters into the text from its leading edge (inside the track bar's two digits).
      const Integer in = k == edTrackbarDropDown ? 12 : 16;
      const Integer x = rtl ? cell.Right - in : cell.Left + in;
      const TPoint screen = Grid->ClientToScreen(TPoint(x, cell.Top + cell.Height() / 2));
      SetCursorPos(screen.X, screen.Y);
      Grid->LButFlg = true;
      Open();
      auto* e = dynamic_cast<TAdvCustomDropDown*>(Editor());
      ASSERT_NE(e, nullptr);
      ASSERT_TRUE(e->Focused());
      const Integer len = Integer(e->Text().size());
      if (k == edTimePickerDropDown) {
        EXPECT_TRUE(Grid->LButFlg);  // the time picker keeps its own selection
      } else {
        EXPECT_FALSE(Grid->LButFlg);
        EXPECT_EQ(e->SelLength(), 0);
        EXPECT_GT(e->SelStart(), 0);
        // The track bar's two digits are both before the point.
        if (k == edTrackbarDropDown)
          EXPECT_LE(e->SelStart(), len);
        else
          EXPECT_LT(e->SelStart(), len);
      }
      PressKey(VK_ESCAPE);
      Pump();
      Grid->LButFlg = false;
    }
}

// Enter and Esc in the track bar and colour editors are the editor's: a dialog's default and
// cancel buttons do not take them.
TEST_F(CellDropDownEditors, TheTrackBarAndColourKeepEnterAndEscFromTheDialog) {
  auto* ok = new TButton(Form);
  ok->SetParent(Form);
  ok->SetBounds(10, 320, 80, 24);
  ok->SetDefault(true);
  ok->SetCancel(true);
  Integer clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  for (const TEditorType k : {edTrackbarDropDown, edColorPickerDropDown}) {
    SCOPED_TRACE(KindName(k));
    Kind = k;
    Grid->GotoCell(1, 1);
    Grid->SetCells(1, 1, u"4");
    Open();
    ASSERT_TRUE(Editor()->Focused());
    PressKey(VK_ESCAPE);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(Grid->EditMode());
    Grid->SetFocus();
    Pump();
    Open();
    ASSERT_TRUE(Editor()->Focused());
    PressKey(VK_RETURN);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(Grid->Col(), 2);  // Enter moved on
    Grid->SetFocus();
    Pump();
  }
}

TEST_F(CellDropDownEditors, TheCalculatorCompletesItsPendingOperationOnEnter) {
  Kind = edCalculatorDropDown;
  Grid->SetCells(1, 1, u"2");
  Open();
  ASSERT_TRUE(Grid->EditMode());
  for (Char c : String(u"+3")) Editor()->Perform(WM_CHAR, WPARAM(c), 0);
  KeyToEditor(VK_RETURN);
  double stored = 0;
  EXPECT_TRUE(TryStrToFloat(Grid->Cells(1, 1), stored)) << UTF8Encode(Grid->Cells(1, 1));
  EXPECT_EQ(stored, 5);
  ASSERT_FALSE(Validated.empty());
  EXPECT_EQ(Validated.back(), Grid->Cells(1, 1));
}

TEST_F(CellDropDownEditors, LeftAndRightWithThePopupOpenMoveTheGridsCursor) {
  for (TEditorType k : {edCalculatorDropDown, edTrackbarDropDown, edGridDropDown, edVurAzurDropDown, edDetailDropDown,
                        edImagePickerDropDown}) {
    SCOPED_TRACE(KindName(k));
    Kind = k;
    Grid->SetCells(2, 1, u"6");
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
  Grid->OnCanEditCell = [](TObject*, Integer ARow, Integer, bool& CanEdit) { CanEdit = ARow != 1; };
  for (TEditorType k : WrappedKinds) {
    SCOPED_TRACE(KindName(k));
    Kind = k;
    Grid->GotoCell(1, 1);
    Open();
    EXPECT_FALSE(Grid->EditMode());
    TWinControl* e = Grid->DropDownEditor(k);
    EXPECT_TRUE(e == nullptr || !e->Visible());
  }
}

// The three list drop-downs get the same items: Fill gives them, Choose picks one as the popup
// does.
const String Fruits[] = {u"سیب", u"گلابی", u"انار"};

void FillFruits(TWinControl* E) {
  if (auto* g = dynamic_cast<TGridGridDropDown*>(E)) {
    if (g->Columns()->Count() == 0) g->Columns()->Add();
    g->Items()->Clear();
    for (const String& f : Fruits) g->Items()->Add()->Text()->Add(f);
  } else if (auto* v = dynamic_cast<TGridVurAzurDropDown*>(E)) {
    if (v->Columns()->Count() == 0) v->Columns()->Add();
    v->Items()->Clear();
    for (const String& f : Fruits) v->Items()->Add()->Text()->Add(f);
    v->UpdateLookupItems();
  } else if (auto* d = dynamic_cast<TGridDetailPickerDropDown*>(E)) {
    d->Items()->Clear();
    for (const String& f : Fruits) d->Items()->Add()->SetCaption(f);
  }
}

Integer ChosenFruit(TWinControl* E) {
  if (auto* g = dynamic_cast<TGridGridDropDown*>(E)) return g->ItemIndex();
  if (auto* v = dynamic_cast<TGridVurAzurDropDown*>(E)) return v->ItemIndex();
  if (auto* d = dynamic_cast<TGridDetailPickerDropDown*>(E)) return d->ItemIndex();
  return -2;
}

void ChooseFruit(TWinControl* E, Integer I) {
  if (auto* g = dynamic_cast<TGridGridDropDown*>(E)) g->SetItemIndex(I);
  if (auto* v = dynamic_cast<TGridVurAzurDropDown*>(E)) v->SetItemIndex(I);
  if (auto* d = dynamic_cast<TGridDetailPickerDropDown*>(E)) d->SetItemIndex(I);
}

TEST_F(CellDropDownEditors, TheListDropDownsStoreTheChosenItemAndEscapeGivesTheCellBack) {
  for (TEditorType k : {edGridDropDown, edVurAzurDropDown, edDetailDropDown}) {
    SCOPED_TRACE(KindName(k));
    Kind = k;
    Validated.clear();
    FillFruits(Grid->DropDownEditor(k));
    Grid->SetCells(1, 1, Fruits[1]);
    Grid->SetCells(1, 2, Fruits[0]);
    Grid->SetCells(1, 3, u"گل");  // starts an item's text but is none
    Grid->GotoCell(1, 1);
    Open();
    ASSERT_TRUE(Grid->EditMode());
    EXPECT_EQ(Link()->CellText(), Fruits[1]);
    if (k != edVurAzurDropDown) {
      EXPECT_EQ(ChosenFruit(Editor()), 1);
    }
    // Chosen in the popup, then Enter: validated, stored, and on to the next cell.
    Link()->OpenPopup();
    Pump();
    ChooseFruit(Editor(), 2);
    Link()->ClosePopup(false);
    KeyToEditor(VK_RETURN);
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(Grid->Cells(1, 1), Fruits[2]);
    ASSERT_FALSE(Validated.empty());
    EXPECT_EQ(Validated.back(), Fruits[2]);
    EXPECT_EQ(Grid->Col(), 2);

    // Escape after a choice: the cell keeps its text.
    Grid->GotoCell(1, 2);
    Open();
    Link()->OpenPopup();
    Pump();
    ChooseFruit(Editor(), 1);
    KeyToEditor(VK_ESCAPE);
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(Grid->Cells(1, 2), Fruits[0]);
    EXPECT_FALSE(Link()->PopupOpen());

    // A text that only starts an item's is stored as it is when nothing was chosen.
    Grid->GotoCell(1, 3);
    Open();
    KeyToEditor(VK_RETURN);
    EXPECT_EQ(Grid->Cells(1, 3), u"گل");
  }
}

// Ctrl+letters in the list editors are edit commands over the cell: Ctrl+A then Ctrl+X empties
// the cell, Ctrl+Z after them brings the text back, Ctrl+V pastes; none looks an item up.
TEST_F(CellDropDownEditors, CtrlLettersEditTheListEditorsText) {
  struct Case {
    const char* Name;
    std::vector<Word> Keys;  // with Ctrl
    bool FirstItem;          // the cell holds the first item's text, else the second's
    const char16_t* Clip;
    bool WantFirst;  // the cell afterwards: an item, or
    const char16_t* Want;
  };
  const Case cases[] = {
      {"select all and cut", {'A', 'X'}, true, u"", false, u""},
      {"cut and undo", {'A', 'X', 'Z'}, true, u"", true, nullptr},
      {"select all and paste", {'A', 'V'}, false, u"چیزی دیگر", false, u"چیزی دیگر"},
  };
  for (TEditorType k : {edGridDropDown, edVurAzurDropDown}) {
    Kind = k;
    FillFruits(Grid->DropDownEditor(k));
    for (const Case& c : cases) {
      SCOPED_TRACE(KindName(k) + " " + c.Name);
      Grid->GotoCell(1, 1);
      Grid->SetCells(1, 1, c.FirstItem ? Fruits[0] : Fruits[1]);
      Clipboard()->SetAsText(c.Clip);
      Open();
      ASSERT_TRUE(Grid->EditMode());
      for (Word key : c.Keys) PressKey(key, TShiftState{ssCtrl});
      Pump(2);
      EXPECT_FALSE(Link()->PopupOpen());
      PressKey(VK_RETURN);
      Pump(2);
      EXPECT_FALSE(Grid->EditMode());
      EXPECT_EQ(ToUtf8(Grid->Cells(1, 1)), ToUtf8(c.WantFirst ? String(Fruits[0]) : String(c.Want)));
    }
  }
}

// OnCellValidate refuses: the editor stays open on the value the handler left, and a second
// Enter stores that one.
TEST_F(CellDropDownEditors, ARefusedValueKeepsEachTextKindOpenOnTheCorrectedValue) {
  Refused = u"بد";
  Replacement = u"خوب";
  for (TEditorType k : {edMemoDropDown, edTimePickerDropDown, edGridDropDown, edVurAzurDropDown, edDetailDropDown}) {
    SCOPED_TRACE(KindName(k));
    Kind = k;
    Validated.clear();
    Grid->SetCells(1, 1, u"قبلی");
    Grid->GotoCell(1, 1);
    Open();
    Link()->LoadCell(1, 1, Refused);
    KeyToEditor(VK_RETURN);
    EXPECT_TRUE(Grid->EditMode());
    EXPECT_TRUE(Editor()->Visible());
    EXPECT_EQ(Grid->Col(), 1);
    EXPECT_EQ(Link()->CellText(), Replacement);
    EXPECT_EQ(Validated, (std::vector<String>{Refused}));
    KeyToEditor(VK_RETURN);
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(Grid->Cells(1, 1), Replacement);
  }
}

// A value refused on Tab keeps the editor on the corrected value with the caret after it, where
// Enter leaves it selected.
TEST_F(CellDropDownEditors, ARefusedTabLeavesTheCaretAfterTheCorrectedValue) {
  TGridOptions o = Grid->Options();
  o.Include(goTabs);
  Grid->SetOptions(o);
  Refused = u"بد";
  Replacement = u"خوب";
  for (TEditorType k : {edMemoDropDown, edTimePickerDropDown, edGridDropDown, edVurAzurDropDown, edDetailDropDown}) {
    for (const Word key : {Word(VK_TAB), Word(VK_RETURN)}) {
      SCOPED_TRACE(KindName(k) + (key == VK_TAB ? " Tab" : " Enter"));
      Kind = k;
      Grid->SetCells(1, 1, u"قبلی");
      Grid->GotoCell(1, 1);
      Open();
      Link()->LoadCell(1, 1, Refused);
      KeyToEditor(key);
      ASSERT_TRUE(Grid->EditMode());
      EXPECT_EQ(Grid->Col(), 1);
      auto* e = dynamic_cast<TCustomEdit*>(Editor());
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(Link()->CellText(), Replacement);
      if (key == VK_TAB) {
        EXPECT_EQ(e->SelStart(), e->GetTextLen());
        EXPECT_EQ(e->SelLength(), 0);
      } else {
        EXPECT_EQ(e->SelStart(), 0);
        EXPECT_EQ(e->SelLength(), e->GetTextLen());
      }
      KeyToEditor(VK_ESCAPE);
    }
  }
}

// With AdvanceAutoEdit, a key that stores and moves on opens the editor again on the cell it
// moved to: Enter to the next column, Down to the next row.
TEST_F(CellDropDownEditors, WithAdvanceAutoEditTheNextCellsEditorOpens) {
  Grid->Navigation()->SetAdvanceAutoEdit(true);
  for (TEditorType k : {edMemoDropDown, edDetailDropDown, edGridDropDown}) {
    for (const Word key : {Word(VK_RETURN), Word(VK_DOWN)}) {
      SCOPED_TRACE(KindName(k) + (key == VK_DOWN ? " Down" : " Enter"));
      Kind = k;
      Grid->SetCells(1, 1, u"12");
      Grid->GotoCell(1, 1);
      Open();
      ASSERT_TRUE(Editor()->Focused());
      KeyToEditor(key);
      EXPECT_EQ(Grid->Cells(1, 1), u"12");
      const TPoint next = key == VK_DOWN ? TPoint(1, 2) : TPoint(2, 1);
      EXPECT_EQ(TPoint(Grid->Col(), Grid->Row()), next);
      EXPECT_TRUE(Grid->EditMode());
      EXPECT_TRUE(Editor()->Visible());
      EXPECT_TRUE(Editor()->Focused());
      EXPECT_EQ(Editor()->Top(), Grid->CellRect(next.X, next.Y).Top);
      EXPECT_EQ(Editor()->Left(), Grid->CellRect(next.X, next.Y).Left);
      KeyToEditor(VK_ESCAPE);
      EXPECT_FALSE(Grid->EditMode());
    }
  }
}

TEST_F(CellDropDownEditors, TheButtonsOfThePopupsBandsReachTheGrid) {
  std::vector<String> log;
  Grid->OnDropDownHeaderButtonClick = [&](TObject* s, Integer c, Integer r, Integer i) {
    EXPECT_EQ(s, Grid);
    log.push_back(u"header " + IntToStr(c) + u"," + IntToStr(r) + u" " + IntToStr(i));
  };
  Grid->OnDropDownFooterButtonClick = [&](TObject*, Integer c, Integer r, Integer i) {
    log.push_back(u"footer " + IntToStr(c) + u"," + IntToStr(r) + u" " + IntToStr(i));
  };
  for (TEditorType k : {edMemoDropDown, edImagePickerDropDown}) {
    SCOPED_TRACE(KindName(k));
    Kind = k;
    log.clear();
    Grid->GotoCell(2, 3);
    Open();
    auto* e = dynamic_cast<TAdvCustomDropDown*>(Editor());
    ASSERT_NE(e, nullptr);
    // The bands follow the grid's control look at every opening.
    KeyToEditor(VK_ESCAPE);
    auto* header = dynamic_cast<THeaderAppearance*>(Grid->ControlLook()->DropDownHeader());
    ASSERT_NE(header, nullptr);
    header->SetCaption(u"فهرست " + IntToStr(Integer(k)));
    Open();
    EXPECT_EQ(e->DropDownHeader()->Caption(), header->Caption());
    // As the popup's bands raise them.
    e->OnDropDownHeaderButtonClick(e, 1);
    e->OnDropDownFooterButtonClick(e, 0);
    EXPECT_EQ(log, (std::vector<String>{u"header 2,3 1", u"footer 2,3 0"}));
    KeyToEditor(VK_ESCAPE);
  }
}

TEST_F(CellDropDownEditors, AltDownOpensThePopupOfEachKind) {
  for (TEditorType k : WrappedKinds) {
    SCOPED_TRACE(KindName(k));
    Kind = k;
    Grid->SetCells(1, 2, u"");
    Grid->GotoCell(1, 2);
    Open();
    ASSERT_TRUE(Grid->EditMode());
    PressKey(VK_DOWN, TShiftState{ssAlt});
    Pump();
    EXPECT_TRUE(Link()->PopupOpen());
    EXPECT_EQ(Grid->Row(), 2);
    KeyToEditor(VK_ESCAPE);
    EXPECT_FALSE(Link()->PopupOpen());
    EXPECT_FALSE(Grid->EditMode());
    EXPECT_EQ(Grid->Row(), 2);
  }
}

TEST_F(CellDropDownEditors, VurAzurGivesItsListGridAndKeepsItsHeaderRow) {
  Kind = edVurAzurDropDown;
  Open();
  auto* v = dynamic_cast<TGridVurAzurDropDown*>(Editor());
  ASSERT_NE(v, nullptr);
  ASSERT_NE(v->GetDropDownGrid(), nullptr);
  EXPECT_EQ(v->GetDropDownGrid(), static_cast<TRavUvuzovOvaz*>(v->GetGrid()));
  EXPECT_TRUE(v->GetDropDownGrid()->FixedRowAlways());
  KeyToEditor(VK_ESCAPE);
}

// An image cell of either kind: the picture it shows comes chosen, a pick is reported while the
// picker is open, and the chosen picture is stored (a data-image cell's text is the index).
TEST_F(CellDropDownEditors, TheImagePickerStoresThePictureOfImageCells) {
  auto images = std::make_unique<TCustomImageList>(16, 16);
  for (TColor c : {clRed, clGreen, clBlue, clYellow}) {
    TBitmap b(16, 16);
    b.Canvas()->Brush()->SetColor(c);
    b.Canvas()->FillRect(TRect(0, 0, 16, 16));
    images->Add(&b, nullptr);
  }
  Grid->SetGridImages(images.get());
  Grid->AddDataImage(1, 1, 0, haLeft, vaTop);
  Grid->SetCells(1, 1, u"2");
  Grid->AddImageIdx(1, 2, 1, haLeft, vaTop);
  Grid->SetCells(1, 2, u"متن");
  Grid->AddDataImage(1, 3, 0, haLeft, vaTop);
  Grid->SetCells(1, 3, u"");
  std::vector<String> log;
  Grid->OnImageSelect = [&](TObject*, Integer c, Integer r, Integer i) {
    log.push_back(u"pick " + IntToStr(c) + u"," + IntToStr(r) + u" " + IntToStr(i));
  };
  Grid->OnImageSelected = [&](TObject*, Integer c, Integer r, Integer i) {
    log.push_back(u"stored " + IntToStr(c) + u"," + IntToStr(r) + u" " + IntToStr(i));
  };
  Kind = edImagePickerDropDown;
  Grid->GotoCell(1, 1);
  Open();
  auto* p = dynamic_cast<TGridImageDropDown*>(Editor());
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->Items()->Count(), 4);  // filled from the grid's images
  const char16_t* names[] = {u"قرمز", u"سبز", u"سیاه", u"آبی"};
  for (Integer i = 0; i < 4; ++i) p->Items()->Item(i)->SetCaption(names[i]);
  EXPECT_EQ(p->ImageIndex(), 2);
  EXPECT_TRUE(log.empty()) << "loading the cell is no pick";
  p->SetItemIndex(3);
  KeyToEditor(VK_RETURN);
  EXPECT_FALSE(Grid->EditMode());
  EXPECT_EQ(Grid->Cells(1, 1), u"3");
  ASSERT_FALSE(Validated.empty());
  EXPECT_EQ(Validated.back(), u"3");
  EXPECT_EQ(log, (std::vector<String>{u"pick 1,1 3", u"stored 1,1 3"}));

  // An image-list cell keeps its text and takes the picture.
  log.clear();
  Grid->GotoCell(1, 2);
  Open();
  EXPECT_EQ(p->ImageIndex(), 1);
  EXPECT_EQ(p->Text(), names[1]);
  p->SetItemIndex(0);
  KeyToEditor(VK_RETURN);
  Integer idx = -1;
  ASSERT_TRUE(Grid->GetImageIdx(1, 2, idx));
  EXPECT_EQ(idx, 0);
  EXPECT_EQ(Grid->Cells(1, 2), u"متن");

  // Escape after a pick leaves the picture as it was.
  Grid->GotoCell(1, 2);
  Open();
  p->SetItemIndex(2);
  KeyToEditor(VK_ESCAPE);
  ASSERT_TRUE(Grid->GetImageIdx(1, 2, idx));
  EXPECT_EQ(idx, 0);

  // A Persian letter typed on the cell picks the first picture whose caption starts with it.
  Grid->SetFocus();
  Grid->GotoCell(1, 3);
  TypeText(u"س");
  Pump(2);
  ASSERT_TRUE(Grid->EditMode());
  EXPECT_EQ(p->ItemIndex(), 1);
  PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(Grid->Cells(1, 3), u"1");
}

TEST_F(CellDropDownEditors, TheColourPickerOfAShapeCellStoresTheShapesColour) {
  Grid->AddShape(1, 1, 0, TColor(0x0000FF), TColor(0), haCenter, vaCenter);
  Grid->SetColors(1, 1, TColor(0xEEEEEE));
  std::vector<String> log;
  Grid->OnColorSelect = [&](TObject*, Integer c, Integer r, TColor col, String v) {
    log.push_back(u"pick " + IntToStr(c) + u"," + IntToStr(r) + u" " + IntToHex(Integer(col), 6) + u" " + v);
  };
  Grid->OnColorSelected = [&](TObject*, Integer c, Integer r, TColor col, String v) {
    log.push_back(u"stored " + IntToStr(c) + u"," + IntToStr(r) + u" " + IntToHex(Integer(col), 6) + u" " + v);
  };
  Kind = edColorPickerDropDown;
  Grid->GotoCell(1, 1);
  Open();
  auto* c = dynamic_cast<TGridColorDropDown*>(Editor());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->SelectedColor(), TColor(0x0000FF));
  EXPECT_TRUE(log.empty());
  c->SetSelectedColor(TColor(0x00FF00));  // a colour of the picker's list: a pick
  const String text = c->SelectedColorText();
  KeyToEditor(VK_RETURN);
  EXPECT_EQ(Grid->GetShapeColor(1, 1), TColor(0x00FF00));
  EXPECT_EQ(Grid->Colors(1, 1), TColor(0xEEEEEE)) << "the background stays";
  EXPECT_EQ(Grid->Cells(1, 1), text);
  EXPECT_EQ(log, (std::vector<String>{u"pick 1,1 00FF00 " + text, u"stored 1,1 00FF00 " + text}));
}

TEST_F(CellDropDownEditors, AKindWithoutAnInstalledEditorIsEditedAsText) {
  for (TEditorType k : WrappedKinds) EXPECT_TRUE(HasGridEditorWrapper(k)) << KindName(k);
  SetGridDropDownMaker(edImagePickerDropDown, nullptr);
  Kind = edImagePickerDropDown;
  Grid->SetCells(1, 1, u"x");
  Open();
  EXPECT_TRUE(Grid->EditMode());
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
      {edDetailDropDown, u"دفتر"},  {edGridDropDown, u"مداد"},     {edImagePickerDropDown, u""},
      {edVurAzurDropDown, u"خودکار"},
  };
  Grid->SetBiDiMode(bdRightToLeft);
  Grid->SetDefaultRowHeight(26);
  Grid->SetCells(0, 0, u"ردیف");
  Grid->SetCells(1, 0, u"شرح کالا");
  Grid->SetCells(2, 0, u"مقدار");
  Grid->SetColWidths(1, 160);
  Grid->Font()->SetName(u"Tahoma");
  const Integer strip = 3 * 26 + 8;
  auto picture = std::make_unique<TBitmap>();
  picture->SetPixelFormat(pf32bit);
  picture->SetSize(640, strip * Integer(std::size(kinds) - 1) + 400);
  Integer y = 0;
  for (const auto& k : kinds) {
    SCOPED_TRACE(KindName(k.Kind));
    Kind = k.Kind;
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
    if (Grid->EditMode()) Grid->HideInplaceEdit();
    Grid->SetFocus();
    Pump();
  }
  GridPaintTest::SavePng(picture.get(), TestSupport::OutputPath("gridpaint/persian-editors.png").string());
}

}  // namespace

namespace {

Integer PixelsOf(TBitmap* B, TColor C) {
  Integer n = 0;
  for (Integer y = 0; y < B->Height(); ++y)
    for (Integer x = 0; x < B->Width(); ++x)
      if (GridPaintTest::PixelAt(B, x, y) == ColorToRGB(C)) ++n;
  return n;
}

TColorTones EditorTones() {
  TColorTones t;
  InitColorTones(t);
  t.Background.BrushColor = TColor(0x3C7A2E);
  t.Background.BorderColor = TColor(0x1E3D17);
  t.Hover.BrushColor = TColor(0x5A9A4A);
  t.Selected.BrushColor = TColor(0x2A5A20);
  return t;
}

// Drop-down editors made after the grid took a style and tones take both; one shown later
// takes the grid's style as it is then (the track bar too, which a style change passes by).
TEST_F(CellDropDownEditors, EditorsMadeAfterTheGridsStyleAndTonesTakeThem) {
  const TColorTones t = EditorTones();
  SetColorTones(Grid, t);
  SetComponentStyle(Grid, tsOffice2010Black);
  for (TEditorType k : WrappedKinds) {
    SCOPED_TRACE(KindName(k));
    Kind = k;
    Open();
    auto* e = dynamic_cast<TAdvCustomDropDown*>(Editor());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetComponentStyle(), tsOffice2010Black);
    EXPECT_EQ(e->Button()->ButtonColor, t.Background.BrushColor);
    EXPECT_EQ(e->Button()->ButtonColorHot, t.Hover.BrushColor);
    EXPECT_GT(PixelsOf(GridPaintTest::Render(e).get(), t.Background.BrushColor), 20);
    PressKey(VK_ESCAPE);
    Pump(2);
  }
  SetComponentStyle(Grid, tsOffice2003Olive);
  Kind = edTrackbarDropDown;
  Open();
  EXPECT_EQ(dynamic_cast<TAdvCustomDropDown*>(Editor())->GetComponentStyle(), tsOffice2003Olive);
  PressKey(VK_ESCAPE);
  Pump(2);
}

// The in-place editors' buttons show the tones, whether the editor was made before the tones
// were given or after, in both reading orders: most of the button's face is the background
// tone.
TEST(InplaceEditorTones, TheEditorsButtonsShowTheTones) {
  struct Button {
    TWinControl* Control;
    TRect Face;
  };
  auto whole = [](TWinControl* c) { return Button{c, TRect(2, 2, c->Width() - 2, c->Height() - 2)}; };
  auto trailing = [](TDateTimePicker* p) {
    const Integer w = p->ButtonWidth();
    const TRect r = p->UseRightToLeftAlignment() ? TRect(3, 3, w - 3, p->Height() - 3)
                                                 : TRect(p->Width() - w + 3, 3, p->Width() - 3, p->Height() - 3);
    return Button{p, r};
  };
  struct Case {
    const char* What;
    TEditorType Kind;
    std::function<Button(TRavUvuzovOvaz*)> Find;
  };
  const Case cases[] = {
      {"combo", edComboList,
       [](TRavUvuzovOvaz* g) {
         TRect r = g->Combobox()->DropButtonRect();
         InflateRect(&r, -2, -2);
         return Button{g->Combobox(), r};
       }},
      {"spin", edSpinEdit, [&](TRavUvuzovOvaz* g) { return whole(g->SpinEdit()->Button()); }},
      {"edit button", edEditBtn, [&](TRavUvuzovOvaz* g) { return whole(g->EditBtn()->Button()); }},
      {"date", edDateEdit, [&](TRavUvuzovOvaz* g) { return trailing(g->DateTimePicker()); }},
      {"date and time", edDateTimeEdit, [&](TRavUvuzovOvaz* g) { return trailing(g->DateAndTimePicker()); }},
  };
  InitGridLooksUnit();
  const TColorTones t = EditorTones();
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft})
    for (bool madeFirst : {false, true})
      for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.What) + (madeFirst ? ", made before the tones" : ", made after the tones") +
                     (mode == bdRightToLeft ? ", right to left" : ""));
        auto* f = new TForm(nullptr);
        f->SetBounds(100, 100, 640, 300);
        f->SetBiDiMode(mode);
        auto* g = new TRavUvuzovOvaz(f);
        g->SetParent(f);
        g->SetBounds(0, 0, 600, 200);
        g->SetColCount(4);
        g->SetRowCount(4);
        g->SetDefaultColWidth(140);
        g->SetDefaultRowHeight(24);
        TGridOptions o = g->Options();
        o.Include(goEditing);
        g->SetOptions(o);
        g->OnGetEditorType = [&](TObject*, Integer, Integer, TEditorType& e) { e = k.Kind; };
        g->OnGetEditorProp = [&](TObject*, Integer, Integer, TObject*) {
          if (k.Kind == edComboList && g->Combobox()->Items()->Count() == 0) g->Combobox()->Items()->Add(u"یک");
        };
        TestInput::ShowAndActivate(f);
        g->SetFocus();
        Pump();
        g->GotoCell(1, 1);
        if (madeFirst) {
          PressKey(VK_F2);
          Pump(2);
          PressKey(VK_ESCAPE);
          Pump(2);
        }
        SetColorTones(g, t);
        // The cells go white again, so only a button in the tones shows the background tone.
        g->SetColor(clWhite);
        PressKey(VK_F2);
        Pump(2);
        EXPECT_TRUE(g->EditMode());
        const Button b = k.Find(g);
        auto picture = GridPaintTest::Render(b.Control);
        Integer n = 0;
        for (Integer y = b.Face.Top; y < b.Face.Bottom; ++y)
          for (Integer x = b.Face.Left; x < b.Face.Right; ++x)
            if (GridPaintTest::PixelAt(picture.get(), x, y) == ColorToRGB(t.Background.BrushColor)) ++n;
        EXPECT_GT(n * 10, b.Face.Width() * b.Face.Height() * 4) << b.Face.Width() << "x" << b.Face.Height();
        TObject::Free(f);
      }
  DoneGridLooksUnit();
}

}  // namespace
