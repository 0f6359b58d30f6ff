// The editors a cell opens look as the cell is painted and start where the user expects: the
// text editor takes the cell's alignment (its text stands where the cell shows it, in both
// reading orders), colour and font; without select-all the caret waits after the text, a mask
// starts on its first character, and a click that opened the editor leaves the caret where it
// was; the editors placed over cells take the cell's colour and font too.
#include "grid/core/editing/EditorControls.h"
#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/editing/RichInplaceEditor.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// The columns of the editor's picture that differ from its background colour.
std::pair<Integer, Integer> InkColumns(TWinControl* C, TColor Back) {
  auto b = ControlPicture(C);
  Integer first = -1, last = -1;
  for (Integer x = 2; x < b->Width() - 2; ++x)
    for (Integer y = 2; y < b->Height() - 2; ++y) {
      const TColor p = b->Canvas()->Pixels(x, y);
      if (p != Back && p != TColor(clFuchsia)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  return {first, last};
}

}  // namespace

TEST(EditorLooks, TheTextEditorTakesTheCellsAlignmentColourAndFont) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TShownGrid s(5, 5, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetOptions(With(g->Options(), {goEditing}));
    g->SetColWidths(2, 200);
    g->SetCells(2, 2, u"12");
    g->SetAlignments(2, 2, taRightJustify);
    g->SetColors(2, 2, TColor(0xC0FFC0));
    g->SetFontSizes(2, 2, 14);
    g->SetFontStyles(2, 2, TFontStyles{fsBold});
    g->GotoCell(2, 2);
    s.Focus();
    g->ShowInplaceEdit();
    Pump();
    VUzeVizozazOzav* e = g->NormalEdit();
    ASSERT_TRUE(e && e->Visible());
    EXPECT_EQ(e->Alignment(), taRightJustify);
    EXPECT_EQ(e->Color(), TColor(0xC0FFC0));
    EXPECT_EQ(e->Font()->Size(), 14);
    EXPECT_TRUE(e->Font()->Style().Contains(fsBold));
    // The text stands at the edge the cell shows it at: the right edge, the left one when the
    // grid reads right to left (the alignment is the reading end).
    const auto [first, last] = InkColumns(e, e->Color());
    ASSERT_GE(first, 0);
    if (rtl)
      EXPECT_LT(last, e->Width() / 2);
    else
      EXPECT_GT(first, e->Width() / 2);
    // A plain cell next to it opens a plain editor again.
    g->HideInplaceEdit();
    g->SetCells(3, 2, u"ab");
    g->GotoCell(3, 2);
    g->ShowInplaceEdit();
    Pump();
    EXPECT_EQ(g->NormalEdit()->Alignment(), taLeftJustify);
    EXPECT_EQ(g->NormalEdit()->Font()->Size(), g->Font()->Size());
  }
}

TEST(EditorLooks, TheCaretStartsAsTheSelectionSettingsSay) {
  TShownGrid s(5, 5);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goEditing}));
  g->SetColWidths(2, 200);
  g->SetCells(2, 2, u"abcdef");
  auto open = [&] {
    g->HideInplaceEdit();
    g->GotoCell(2, 2);
    s.Focus();
    g->ShowInplaceEdit();
    Pump();
    return g->NormalEdit();
  };
  // Select-all (the default) selects the text.
  VUzeVizozazOzav* e = open();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->SelLength(), 6);
  // Without it the caret waits after the text.
  g->Navigation()->SetEditSelectAll(false);
  e = open();
  EXPECT_EQ(e->SelLength(), 0);
  EXPECT_EQ(e->SelStart(), 6);
  // A masked cell with ImproveMaskSel starts on its first character.
  g->Navigation()->SetImproveMaskSel(true);
  g->OnGetEditMask = [](TObject*, Integer, Integer, String& Mask) { Mask = u"000;1;_"; };
  g->SetCells(2, 2, u"123");
  e = open();
  EXPECT_EQ(e->SelStart(), 0);
  EXPECT_EQ(e->SelLength(), 1);
}

TEST(EditorLooks, AClickThatOpensTheEditorPutsTheCaretUnderThePointer) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TShownGrid s(5, 5, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetOptions(With(g->Options(), {goEditing}));
    g->MouseActions()->SetDirectEdit(true);
    g->MouseActions()->SetCaretPositioning(true);
    g->SetColWidths(2, 300);
    g->SetCells(2, 2, u"0123456789");
    s.Focus();
    // Where the fifth character stands in an editor over the cell.
    g->GotoCell(2, 2);
    g->ShowInplaceEdit();
    Pump();
    VUzeVizozazOzav* e = g->NormalEdit();
    ASSERT_TRUE(e);
    const LRESULT pos = e->Perform(EM_POSFROMCHAR, 5, 0);
    TPoint at(GET_X_LPARAM(pos) + 1, GET_Y_LPARAM(pos) + 2);
    at = g->ScreenToClient(e->ClientToScreen(at));
    g->HideInplaceEdit();
    g->GotoCell(1, 1);
    Pump();
    TestInput::MoveMouseTo(g, at);
    LeftClick(g, at);
    Pump();
    ASSERT_TRUE(e->Visible());
    EXPECT_EQ(e->SelLength(), 0);
    EXPECT_EQ(e->SelStart(), 5);
  }
}

TEST(EditorLooks, EditorsOverCellsTakeTheCellsColourAndFont) {
  TForm* form = nullptr;
  TRavUvuzovOvaz* g = EditingGridOnForm(form);
  TEditorType kind = edEditBtn;
  g->OnGetEditorType = [&](TObject*, Integer, Integer, TEditorType& e) { e = kind; };
  ShowAndActivate(form);
  g->SetFocus();
  g->SetColors(1, 1, TColor(0xC0E0FF));
  g->SetFontSizes(1, 1, 15);
  g->SetFontColors(1, 1, clMaroon);
  for (TEditorType k : {edEditBtn, edSpinEdit, edComboEdit}) {
    SCOPED_TRACE(Integer(k));
    kind = k;
    g->GotoCell(1, 1);
    g->ShowInplaceEdit();
    Pump();
    TWinControl* c = g->EditCtrl();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Color(), TColor(0xC0E0FF));
    EXPECT_EQ(c->Font()->Size(), 15);
    EXPECT_EQ(c->Font()->Color(), TColor(clMaroon));
    g->HideInplaceEdit();
  }
  TObject::Free(form);
}

TEST(EditorLooks, TheTextEditorSitsInsideTheCellsLinesInBothReadingOrders) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TShownGrid s(6, 6, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetOptions(With(g->Options(), {goEditing}));
    g->MergeCells(2, 2, 2, 2);
    g->SetCells(1, 1, u"12");
    g->SetCells(2, 2, u"34");
    s.Focus();
    for (const TPoint at : {TPoint(1, 1), TPoint(2, 2)}) {
      SCOPED_TRACE(at.X == 1 ? "a cell" : "a merged block");
      g->HideInplaceEdit();
      g->GotoCell(at.X, at.Y);
      g->ShowInplaceEdit();
      Pump();
      VUzeVizozazOzav* e = g->NormalEdit();
      ASSERT_TRUE(e && e->Visible());
      // The cell's right and bottom lines (its left one, right to left) stay in sight.
      const TRect cell = g->CellRect(at.X, at.Y);
      const Integer left = cell.Left + (rtl ? 1 : 0);
      EXPECT_EQ(e->BoundsRect(), TRect(left, cell.Top, cell.Right - 1, cell.Bottom - 1));
      TRect format;
      e->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
      EXPECT_EQ(format, TRect(3, 3, e->Width() - 2, e->Height()));
      // The block's editor lies over the block as it is painted: its first column at the
      // reading start, the one after it at the other end.
      if (at.X == 2) {
        const TGridCoord first = g->MouseCoord(e->Left() + 3, e->Top() + 3);
        const TGridCoord last = g->MouseCoord(e->Left() + e->Width() - 3, e->Top() + 3);
        EXPECT_EQ(first.X, rtl ? 3 : 2);
        EXPECT_EQ(last.X, rtl ? 2 : 3);
      }
    }
  }
}
