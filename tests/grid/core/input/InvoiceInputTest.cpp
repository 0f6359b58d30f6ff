// The invoice's item grid as the user works it: streamed with the invoice's settings (right to
// left, always editing, Enter and Tab advancing, rows inserted, deleted and appended from the
// keyboard, a floating totals row, column sizing with its hint, the last column stretched),
// shown, and driven by keys and mouse messages.
#include "grid/core/editing/InplaceEditor.h"
#include "platform/ui/window/Clipboard.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

const String InputFormText = uR"(object InvoiceForm: TForm
  Left = 40
  Top = 40
  ClientHeight = 300
  ClientWidth = 900
  Font.Name = 'Tahoma'
  object Gride1: TRavUvuzovOvaz
    Left = 0
    Top = 0
    Width = 900
    Height = 260
    BiDiMode = bdRightToLeft
    ColCount = 6
    DefaultRowHeight = 21
    RowCount = 3
    Font.Name = 'Tahoma'
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goColSizing, goRowMoving, goEditing, goTabs, goAlwaysShowEditor]
    ParentBiDiMode = False
    TabOrder = 0
    ActiveRowShow = True
    Bands.Active = True
    ColumnHeaders.Strings = (
      'رديف'
      'شرح'
      'تعداد'
      'في'
      'قيمت كل'
      'ملاحظات')
    ColumnSize.Stretch = True
    FloatingFooter.Visible = True
    HintShowSizing = True
    Navigation.AdvanceOnEnter = True
    Navigation.AdvanceInsert = True
    Navigation.AllowInsertRow = True
    Navigation.AllowDeleteRow = True
    Navigation.AlwaysEdit = True
    Navigation.AppendOnArrowDown = True
    Navigation.InsertPosition = pInsertAfter
    ShowModified.Enabled = True
  end
end
)";

class InvoiceInput : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(nullptr);
    Form->ReadFormText(InputFormText);
    G = dynamic_cast<TRavUvuzovOvaz*>(Form->FindComponent(u"Gride1"));
    ASSERT_NE(G, nullptr);
    const Integer widths[] = {40, 226, 44, 83, 96};
    for (Integer c = 0; c < 5; ++c) G->SetColWidths(c, widths[c]);
    G->OnCellsChanged = [this](TObject*, TRect) { Totals(); };
    G->OnRowUpdate = [this](TObject*, Integer, Integer) { Totals(); };
    ShowAndActivate(Form);
    G->SetFocus();
    Pump();
  }
  void TearDown() override { TObject::Free(Form); }
  // The invoice's totals row as far as the grid is concerned.
  void Totals() {
    const Integer t = G->RowCount() - 1;
    G->SetCells(0, t, IntToStr(t - 1));
    G->SetCells(1, t, u"مجموع");
  }
  VUzeVizozazOzav* Editor() const { return G->NormalEdit(); }
  String EditorText() const { return Editor() && Editor()->Visible() ? Editor()->Text() : String(u"<closed>"); }

  TForm* Form = nullptr;
  TRavUvuzovOvaz* G = nullptr;
};

}  // namespace

TEST_F(InvoiceInput, TypingTabEnterArrowDownAndEscape) {
  // Always editing: the first item cell is open as soon as the grid has the focus.
  EXPECT_EQ(G->Col(), 1);
  EXPECT_EQ(G->Row(), 1);
  ASSERT_TRUE(G->EditorMode());
  TypeText(u"قلم");
  PressKeys(VK_TAB);
  EXPECT_EQ(G->Cells(1, 1), u"قلم");
  EXPECT_EQ(G->Col(), 2);
  EXPECT_EQ(EditorText(), u"");  // the next cell is open
  TypeText(u"2");
  PressKeys(VK_RETURN);
  EXPECT_EQ(G->Cells(2, 1), u"2");
  EXPECT_EQ(G->Col(), 3);  // Enter advanced
  TypeText(u"1500");
  // Arrow down from the last item row appends a row above the totals row.
  PressKeys(VK_DOWN);
  EXPECT_EQ(G->Cells(3, 1), u"1500");
  EXPECT_EQ(G->RowCount(), 4);
  EXPECT_EQ(G->Row(), 2);
  EXPECT_EQ(G->Cells(1, 3), u"مجموع");
  EXPECT_TRUE(G->EditorMode());
  // Escape puts back what the cell had.
  TypeText(u"دفتر");
  PressKeys(VK_ESCAPE);
  EXPECT_EQ(G->Cells(3, 2), u"");
  // Enter on the last column goes on to the next row's first item cell.
  G->GotoCell(5, 1);
  G->ShowInplaceEdit();
  Pump();
  TypeText(u"یادداشت");
  PressKeys(VK_RETURN);
  EXPECT_EQ(G->Cells(5, 1), u"یادداشت");
  EXPECT_EQ(G->Row(), 2);
  EXPECT_EQ(G->Col(), 1);
  EXPECT_EQ(G->CheckIntegrity(), u"");
}

TEST_F(InvoiceInput, InsertAndCtrlDeleteFromTheOpenEditor) {
  ASSERT_TRUE(G->EditorMode());
  TypeText(u"اول");
  PressKeys(VK_INSERT);  // a row after the current one
  EXPECT_EQ(G->RowCount(), 4);
  EXPECT_EQ(G->Row(), 2);
  EXPECT_EQ(G->Cells(1, 1), u"اول");
  EXPECT_EQ(G->Cells(1, 3), u"مجموع");
  PressKeys(VK_DELETE, TShiftState{ssCtrl});
  EXPECT_EQ(G->RowCount(), 3);
  EXPECT_EQ(G->Cells(1, 1), u"اول");
  // The only item row is cleared, never removed: the totals row keeps an item row above it.
  G->GotoCell(1, 1);
  PressKeys(VK_DELETE, TShiftState{ssCtrl});
  EXPECT_EQ(G->RowCount(), 3);
  EXPECT_EQ(G->Cells(1, 1), u"");
  // Plain Delete in the editor deletes text, not rows.
  TypeText(u"ab");
  PressKeys(VK_BACK);
  PressKeys(VK_HOME);
  PressKeys(VK_DELETE);
  EXPECT_EQ(G->RowCount(), 3);
  EXPECT_EQ(EditorText(), u"");
}

TEST_F(InvoiceInput, TheLastColumnFillsTheWidthAndSizingShowsItsHint) {
  const Integer others = 40 + 226 + 44 + 83 + 96;
  EXPECT_EQ(G->ColWidths(5), G->ClientWidth() - others - 1);
  // Column 1's trailing edge is its left edge, right to left.
  TRect r = G->CellRect(1, 0);
  TPoint edge(r.Left + 1, 8);
  LeftDown(G, edge);
  MouseTo(G, TPoint(edge.X - 24, 8), MK_LBUTTON);
  EXPECT_EQ(G->SizingHintText(), u"cw=<b>250</b>");
  LeftUp(G, TPoint(edge.X - 24, 8));
  EXPECT_EQ(G->ColWidths(1), 250);
  // The stretched column gave up what column 1 took.
  EXPECT_EQ(G->ColWidths(5), G->ClientWidth() - others - 24 - 1);
  EXPECT_FALSE(G->SizingHintShowing());
}

TEST_F(InvoiceInput, PointerAndArrowsFollowTheRightToLeftLayout) {
  // Column 1 lies left of the fixed column 0 at the right edge.
  TRect r0 = G->CellRect(0, 1), r1 = G->CellRect(1, 1);
  EXPECT_EQ(r0.Right, G->ClientWidth());
  EXPECT_EQ(r1.Right, r0.Left);
  LeftClick(G, CellCentre(G, 2, 1));
  EXPECT_EQ(G->Col(), 2);
  ASSERT_TRUE(G->EditorMode());
  // Left leaves an empty cell towards the higher column.
  PressKeys(VK_LEFT);
  EXPECT_EQ(G->Col(), 3);
  PressKeys(VK_RIGHT);
  EXPECT_EQ(G->Col(), 2);
  // A click on the totals row does not move the cursor there.
  LeftClick(G, CellCentre(G, 2, G->RowCount() - 1));
  EXPECT_EQ(G->Row(), 1);
}

TEST_F(InvoiceInput, ClipboardKeysCopyAndPasteCellText) {
  // A text set while the cell is open shows once the editor opens again.
  G->SetCells(1, 1, u"قلم");
  G->SetEditorMode(false);
  G->ShowInplaceEdit();
  Pump();
  ASSERT_EQ(EditorText(), u"قلم");
  EXPECT_EQ(Editor()->SelLength(), 3);
  EXPECT_TRUE(Editor()->Focused());
  // The editor opens with its text selected: Ctrl+C copies the cell's text.
  PressKeys(u'C', TShiftState{ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), u"قلم");
  PressKeys(VK_TAB);
  PressKeys(u'V', TShiftState{ssCtrl});
  EXPECT_EQ(EditorText(), u"قلم");
  PressKeys(VK_RETURN);
  EXPECT_EQ(G->Cells(2, 1), u"قلم");
}

// Tab from the last cell of the last item row appends a row and opens its first item cell: what
// is typed there goes into the new row, and every row keeps its own texts (also crossing rows
// forwards into an existing row and backwards with Shift+Tab).
TEST_F(InvoiceInput, TabAcrossRowsTypesIntoTheRowTheEditorStandsOn) {
  TypeText(u"الف");
  PressKeys(VK_TAB);
  TypeText(u"2");
  PressKeys(VK_TAB);
  TypeText(u"1000");
  PressKeys(VK_TAB);
  PressKeys(VK_TAB);
  TypeText(u"ب");
  PressKeys(VK_TAB);
  ASSERT_EQ(G->RowCount(), 4);
  EXPECT_EQ(G->Row(), 2);
  EXPECT_EQ(G->Col(), 1);
  EXPECT_EQ(EditorText(), u"");
  TypeText(u"3");
  PressKeys(VK_TAB);
  EXPECT_EQ(G->Cells(1, 1), u"الف");
  EXPECT_EQ(G->Cells(5, 1), u"ب");
  EXPECT_EQ(G->Cells(1, 2), u"3");
  EXPECT_EQ(EditorText(), u"");
  // Tab out of row 2's last cell with nothing typed: row 3 appears, row 2 keeps its text.
  for (Integer i = 0; i < 4; ++i) PressKeys(VK_TAB);
  ASSERT_EQ(G->Row(), 3);
  EXPECT_EQ(G->Cells(1, 2), u"3");
  PressKeys(VK_TAB);
  EXPECT_EQ(G->Cells(1, 3), u"");
  EXPECT_EQ(G->Cells(1, 2), u"3");
  // Shift+Tab from row 3's first item cell back into row 2's remarks.
  PressKeys(VK_TAB, TShiftState{ssShift});
  PressKeys(VK_TAB, TShiftState{ssShift});
  ASSERT_EQ(G->Row(), 2);
  ASSERT_EQ(G->Col(), 5);
  EXPECT_EQ(EditorText(), u"");
  TypeText(u"یادداشت");
  PressKeys(VK_TAB);
  EXPECT_EQ(G->Cells(5, 2), u"یادداشت");
  EXPECT_EQ(G->Cells(5, 1), u"ب");
  EXPECT_EQ(G->Cells(1, 3), u"");
  // Tab from row 1's remarks into the existing row 2: its description, with its own text.
  G->GotoCell(5, 1);
  G->ShowInplaceEdit();
  Pump();
  ASSERT_EQ(EditorText(), u"ب");
  TypeText(u"ج");
  PressKeys(VK_TAB);
  EXPECT_EQ(G->Cells(5, 1), u"ج");
  ASSERT_EQ(G->Row(), 2);
  EXPECT_EQ(EditorText(), u"3");
  PressKeys(VK_ESCAPE);
  EXPECT_EQ(G->Cells(1, 2), u"3");
  EXPECT_EQ(G->Cells(1, 1), u"الف");
  EXPECT_EQ(G->CheckIntegrity(), u"");
}

// Page Down and Ctrl+End reach the last item row: the totals row under the items is no target.
TEST_F(InvoiceInput, PageDownAndCtrlEndReachTheLastItemRow) {
  for (Integer rows : {4, 40}) {
    G->SetRowCount(rows + 2);
    for (Integer r = 1; r <= rows; ++r) G->SetCells(1, r, u"r" + IntToStr(r));
    G->GotoCell(1, 1);
    Pump();
    for (Integer i = 0; i < 5 && G->Row() < rows; ++i) PressKeys(VK_NEXT);
    EXPECT_EQ(G->Row(), rows) << rows << " rows";
    G->GotoCell(2, 1);
    Pump();
    PressKeys(VK_END, TShiftState{ssCtrl});
    EXPECT_EQ(G->Row(), rows) << rows << " rows";
    EXPECT_EQ(G->Col(), 5) << rows << " rows";
    EXPECT_EQ(G->Cells(1, rows + 1), u"مجموع");
  }
}

// Insert from an open editor: the editor shows the new row's empty cell, and what is typed goes
// there; the row the editor left keeps its text.
TEST_F(InvoiceInput, InsertFromAnOpenEditorTypesIntoTheNewRow) {
  for (TInsertPosition at : {pInsertAfter, pInsertBefore}) {
    G->SetRowCount(3);
    G->SetCells(1, 1, u"اول");
    G->Navigation()->SetInsertPosition(at);
    G->GotoCell(1, 1);
    G->ShowInplaceEdit();
    Pump();
    ASSERT_EQ(EditorText(), u"اول");
    PressKeys(VK_INSERT);
    ASSERT_EQ(G->RowCount(), 4);
    const Integer fresh = at == pInsertAfter ? 2 : 1, kept = at == pInsertAfter ? 1 : 2;
    EXPECT_EQ(G->Row(), fresh);
    EXPECT_EQ(EditorText(), u"") << (at == pInsertAfter ? "after" : "before");
    TypeText(u"دوم");
    PressKeys(VK_RETURN);
    EXPECT_EQ(G->Cells(1, fresh), u"دوم");
    EXPECT_EQ(G->Cells(1, kept), u"اول") << (at == pInsertAfter ? "after" : "before");
  }
}

// Deleting the last item row, by Ctrl+Delete or as the window's Delete command removes rows:
// the cursor goes to the new last item row, and typing there goes into its cell.
TEST_F(InvoiceInput, DeletingTheLastItemRowLeavesTheCursorOnAnItemRow) {
  struct TCase {
    const char* Name;
    std::function<void(TRavUvuzovOvaz*)> Delete;
  };
  const std::vector<TCase> cases = {
      {"Ctrl+Delete", [](TRavUvuzovOvaz*) { PressKeys(VK_DELETE, TShiftState{ssCtrl}); }},
      {"the Delete command", [](TRavUvuzovOvaz* g) { g->RemoveRows(3, 1); }},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    G->SetRowCount(5);
    for (Integer r = 1; r <= 3; ++r) G->SetCells(1, r, u"r" + IntToStr(r));
    G->GotoCell(2, 3);
    G->ShowInplaceEdit();
    Pump();
    k.Delete(G);
    Pump();
    ASSERT_EQ(G->RowCount(), 4);
    EXPECT_EQ(G->Row(), 2);
    EXPECT_EQ(G->Cells(1, 3), u"مجموع");
    // Typing reaches the cell.
    TypeText(u"7");
    PressKeys(VK_RETURN);
    EXPECT_EQ(G->Cells(2, 2), u"7");
    EXPECT_EQ(G->Cells(2, 3), u"");
    EXPECT_EQ(G->CheckIntegrity(), u"");
  }
}
