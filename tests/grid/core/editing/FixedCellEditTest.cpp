// Editing header cells in place: which press opens the editor (by the mouse settings), typing
// reported through OnEditChange, Enter storing, a refused value keeping the editor, and the
// combo variants.
#include <vector>

#include "grid/core/editing/FixedCellEdit.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// Presses and releases the right button at P, in the grid's client coordinates. SendMessage runs
// the grid's window procedure before it returns, so the press is fully handled before the release
// is sent; Pump then handles what was posted meanwhile.
void RightPress(TRavUvuzovOvaz* G, TPoint P) {
  MouseTo(G, P);
  SendMessage(G->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(P.X, P.Y));
  SendMessage(G->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(P.X, P.Y));
  Pump(1);
}

}  // namespace

TEST(GridFixedEdit, WhichPressOpensTheEditor) {
  // Rows governs cells in the fixed row and Cols those in the fixed column: the double click on
  // cell (0, 2) opens with Rows at fceNone because only Cols counts there. Col and Row name the
  // pressed cell, and FromLeading places the press within it.
  struct TCase {
    const char* Name;
    TGridFixedCellEdit Rows, Cols;
    bool ColSizing;
    Integer Col, Row;
    Integer FromLeading;
    const char* Press;  // "left", "right", "double"
    bool Opens;
  };
  const std::vector<TCase> cases = {
      {"RightClickOnHeader", fceNone, fceNone, false, 2, 0, 20, "right", false},
      {"RightClickAllowed", fceRightClick, fceNone, false, 2, 0, 20, "right", true},
      {"LeftClickNeedsLeft", fceRightClick, fceNone, false, 2, 0, 20, "left", false},
      {"LeftClickAllowed", fceLeftClick, fceNone, false, 2, 0, 20, "left", true},
      {"LeftClickNearBorderSizes", fceLeftClick, fceNone, true, 2, 0, 2, "left", false},
      {"LeftClickInsideWithSizing", fceLeftClick, fceNone, true, 2, 0, 10, "left", true},
      {"DoubleClickOnRowHeader", fceNone, fceDblClick, false, 0, 2, 10, "double", true},
      {"DoubleClickNotOnNormalCell", fceDblClick, fceDblClick, false, 2, 2, 10, "double", false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    // A fresh grid for each case, so no setting or open editor carries over to the next.
    TShownGrid s(5, 5);
    TRavUvuzovOvaz* g = s.Grid;
    g->MouseActions()->SetFixedRowsEdit(k.Rows);
    g->MouseActions()->SetFixedColsEdit(k.Cols);
    if (k.ColSizing) g->SetOptions(With(g->Options(), {goColSizing}));
    g->SetCells(2, 0, u"عنوان");
    g->SetCells(0, 2, u"R2");
    Pump();
    const TPoint p = CellPoint(g, k.Col, k.Row, k.FromLeading, 8);
    // Compared as std::string because == on two char pointers would compare addresses. Any word
    // other than "left" or "right" runs as a double click.
    if (std::string(k.Press) == "left")
      LeftClick(g, p);
    else if (std::string(k.Press) == "right")
      RightPress(g, p);
    else
      LeftDblClick(g, p);
    // EditTrans can be null where no editor was opened, so the pointer is tested before Visible.
    const bool open = g->EditTrans() && g->EditTrans()->Visible();
    EXPECT_EQ(open, k.Opens);
    if (open) {
      EXPECT_EQ(g->EditTrans()->Text(), g->Cells(k.Col, k.Row));
    }
  }
}

TEST(GridFixedEdit, TypingReportsAndEnterStores) {
  TShownGrid s(5, 5);
  TRavUvuzovOvaz* g = s.Grid;
  g->MouseActions()->SetFixedRowsEdit(fceRightClick);
  g->SetCells(2, 0, u"old");
  std::vector<String> changes;
  g->OnEditChange = [&](TObject*, Integer c, Integer r, const String& v) {
    changes.push_back(IntToStr(c) + u"," + IntToStr(r) + u" " + v);
  };
  // Captured by reference below, so setting it to false later changes the handler's answer without
  // assigning a new handler.
  bool refuse = true;
  g->OnCellValidate = [&](TObject*, Integer, Integer, String&, bool& Valid) { Valid = !refuse; };
  RightPress(g, CellCentre(g, 2, 0));
  ASSERT_TRUE(g->EditTrans()->Visible());
  TypeText(u"جدید");
  // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
  ASSERT_FALSE(changes.empty());
  // The last report holds the typed word alone, so typing replaced "old" instead of adding to it.
  EXPECT_EQ(changes.back(), u"2,0 جدید");
  // Refused: the editor stays and the cell keeps its text.
  PressKeys(VK_RETURN);
  EXPECT_TRUE(g->EditTrans()->Visible());
  EXPECT_EQ(g->Cells(2, 0), u"old");
  refuse = false;
  // Nothing is typed again: the editor still holds the refused text, and this Enter stores it.
  PressKeys(VK_RETURN);
  EXPECT_FALSE(g->EditTrans()->Visible());
  EXPECT_EQ(g->Cells(2, 0), u"جدید");
}

TEST(GridFixedEdit, CanEditCellRefuses) {
  TShownGrid s(5, 5);
  s.Grid->MouseActions()->SetFixedRowsEdit(fceRightClick);
  s.Grid->OnCanEditCell = [](TObject*, Integer, Integer, bool& Can) { Can = false; };
  RightPress(s.Grid, CellCentre(s.Grid, 2, 0));
  EXPECT_TRUE(!s.Grid->EditTrans() || !s.Grid->EditTrans()->Visible());
}

TEST(GridFixedEdit, ComboListOffersTheValues) {
  TShownGrid s(5, 5);
  TRavUvuzovOvaz* g = s.Grid;
  g->MouseActions()->SetFixedRowsEdit(fceRightClick);
  g->MouseActions()->SetFixedRowsEditor(fceComboList);
  TStringList values;
  values.Add(u"ریال");
  values.Add(u"تومان");
  g->MouseActions()->SetFixedComboValues(&values);
  g->OnFixedEdit = [](TObject*, Integer, Integer, TGridFixedCellEditor, TStrings* v) { v->Add(u"دلار"); };
  g->SetCells(3, 0, u"تومان");
  RightPress(g, CellCentre(g, 3, 0));
  TGridTransCombo* c = g->ComboTrans();
  ASSERT_TRUE(c && c->Visible());
  // Two values from the settings plus the one OnFixedEdit adds; the cell's text is the second of
  // them, hence index 1.
  EXPECT_EQ(c->Items()->Count(), 3);
  EXPECT_EQ(c->ItemIndex(), 1);
  // Picks the entry the handler added, showing that it can be stored like the preset ones.
  c->SetItemIndex(2);
  EXPECT_TRUE(c->StopEdit());
  EXPECT_EQ(g->Cells(3, 0), u"دلار");
  EXPECT_FALSE(c->Visible());
}
