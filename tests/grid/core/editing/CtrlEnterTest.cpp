// Ctrl+Enter in the text editor of a grid whose cells hold several lines: a line break where the
// navigation settings allow it (AllowCtrlEnter, with word wrap or multi-line cells), nothing
// otherwise; with SizeWhileTyping.Height the row grows for the new line as it is typed; Enter
// with line feeds breaks the line, and no value typed so escapes validation.
#include "grid/core/editing/InplaceEditor.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

class CtrlEnter : public ::testing::Test {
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
  // Types "ab", the key with Shift, "cd"; the editor's text then.
  String TypeAcross(TShiftState Shift) {
    Grid->SetFocus();
    Pump();
    TypeText(u"ab");
    PressKey(VK_RETURN, Shift);
    TypeText(u"cd");
    Pump();
    VUzeVizozazOzav* e = Grid->NormalEdit();
    String t = e ? e->Text() : String();
    PressKey(VK_ESCAPE);
    Pump();
    return t;
  }
  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
};

}  // namespace

TEST_F(CtrlEnter, BreaksALineOnlyWhereTheSettingsAllowIt) {
  struct TCase {
    const char* Name;
    bool Allow, Multi, Wrap;
    bool Breaks;
  };
  const TCase cases[] = {
      {"multi-line cells", true, true, false, true},
      {"word wrap", true, false, true, true},
      {"not allowed", false, true, false, false},
      {"single-line cells", true, false, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->Navigation()->SetAllowCtrlEnter(c.Allow);
    Grid->SetMultilinecells(c.Multi);
    Grid->SetWordWrap(c.Wrap);
    const String t = TypeAcross(TShiftState{ssCtrl});
    EXPECT_EQ(t, c.Breaks ? String(u"ab\r\ncd") : String(u"abcd"));
  }
}

// A break is a character of a text: numbers and passwords take none, and a full text takes
// no more.
TEST_F(CtrlEnter, NumbersPasswordsAndFullTextsTakeNoBreak) {
  struct TCase {
    const char* Name;
    TEditorType Kind;
    Integer Limit;
    const char16_t* Shown;
  };
  const TCase cases[] = {
      {"number", edNumeric, 0, u"12"},
      {"password", edPassword, 0, u"abcd"},
      {"full text", edNormal, 3, u"abc"},
      {"text with room", edNormal, 0, u"ab\r\ncd"},
  };
  Grid->Navigation()->SetAllowCtrlEnter(true);
  Grid->SetMultilinecells(true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TEditorType kind = c.Kind;
    Grid->OnGetEditorType = [kind](TObject*, Integer, Integer, TEditorType& e) { e = kind; };
    Grid->SetMaxEditLength(c.Limit);
    if (kind == edNumeric) {
      Grid->SetFocus();
      Pump();
      TypeText(u"1");
      PressKey(VK_RETURN, TShiftState{ssCtrl});
      TypeText(u"2");
      Pump();
      VUzeVizozazOzav* e = Grid->NormalEdit();
      EXPECT_EQ(e ? e->Text() : String(), String(c.Shown));
      PressKey(VK_ESCAPE);
      Pump();
      continue;
    }
    EXPECT_EQ(TypeAcross(TShiftState{ssCtrl}), String(c.Shown));
  }
  Grid->OnGetEditorType = nullptr;
  Grid->SetMaxEditLength(0);
}

TEST_F(CtrlEnter, TheRowGrowsForTheNewLineAsItIsTyped) {
  Grid->SetMultilinecells(true);
  Grid->SizeWhileTyping()->SetHeight(true);
  std::vector<Integer> sized;
  Grid->OnEndRowSize = [&](TObject*, Integer ARow) { sized.push_back(ARow); };
  const Integer before = Grid->RowHeights(1);
  TBitmap b;
  b.Canvas()->SetFont(Grid->Font());
  const Integer line = b.Canvas()->TextHeight(u"gh");
  Grid->SetFocus();
  Pump();
  TypeText(u"ab");
  PressKey(VK_RETURN, TShiftState{ssCtrl});
  Pump();
  EXPECT_GT(Grid->RowHeights(1), before);
  EXPECT_GE(Grid->RowHeights(1), 2 * line);
  ASSERT_FALSE(sized.empty());
  EXPECT_EQ(sized.front(), 1);
  // A row kept no higher than MaxRowHeight.
  PressKey(VK_ESCAPE);
  Pump();
  Grid->SetRowHeights(1, before);
  Grid->SetMaxRowHeight(before + 3);
  Grid->SetFocus();
  Pump();
  TypeText(u"ab");
  PressKey(VK_RETURN, TShiftState{ssCtrl});
  Pump();
  EXPECT_EQ(Grid->RowHeights(1), before + 3);
  PressKey(VK_ESCAPE);
  Pump();
}

// Enter in a multi-line cell while Ctrl+Enter is not allowed: without line feeds Enter validates
// the value once, as it stores it; a value typed across a line feed (LineFeedOnEnter, which
// breaks the line and keeps the cell) is validated when the cursor leaves the cell.
TEST_F(CtrlEnter, EnterLeavesNoValueUnvalidatedWhileCtrlEnterIsOff) {
  std::vector<String> validated;
  Grid->OnCellValidate = [&](TObject*, Integer, Integer, String& v, bool&) { validated.push_back(v); };
  Grid->Navigation()->SetAllowCtrlEnter(false);
  Grid->SetMultilinecells(true);
  Grid->SetFocus();
  Pump();
  TypeText(u"ef");
  PressKey(VK_RETURN);
  Pump();
  ASSERT_EQ(validated.size(), 1u);
  EXPECT_EQ(U8(validated[0]), "ef");
  EXPECT_EQ(U8(Grid->Cells(1, 1)), "ef");
  validated.clear();
  Grid->Navigation()->SetLineFeedOnEnter(true);
  PressKey(VK_DOWN);
  Pump();
  const Integer c = Grid->Col(), r = Grid->Row();
  TypeText(u"ab");
  PressKey(VK_RETURN);
  TypeText(u"cd");
  Pump();
  EXPECT_TRUE(validated.empty());
  EXPECT_EQ(Grid->Row(), r);
  EXPECT_EQ(U8(Grid->NormalEdit()->Text()), "ab\r\ncd");
  // Down from the last line leaves the cell.
  PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(Grid->Row(), r + 1);
  ASSERT_EQ(validated.size(), 1u);
  EXPECT_EQ(U8(validated[0]), "ab\r\ncd");
  EXPECT_EQ(U8(Grid->Cells(Grid->DisplayToRealCol(c), r)), "ab\r\ncd");
}
