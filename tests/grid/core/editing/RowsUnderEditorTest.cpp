// Rows that move while a value is under edit: inserted or removed above it, moved, sorted,
// filtered, hidden, cleared and pasted over. What was typed stays in the row it was typed into,
// no other cell takes it, and the editor that shows afterwards shows the text of the cell it
// stands on, so the next typing goes there too.
#include <functional>

#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/model/CellRangeOperations.h"
#include "platform/ui/window/Clipboard.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

struct TRowChange {
  const char* Name;
  std::function<void(TRavUvuzovOvaz*)> Run;
};

class RowsUnderEditor : public ::testing::TestWithParam<TRowChange> {
 protected:
  void SetUp() override {
    Shown = std::make_unique<TShownGrid>(4, 8);
    G = Shown->Grid;
    TGridOptions o = G->Options();
    o.Include(goEditing);
    o.Include(goAlwaysShowEditor);
    G->SetOptions(o);
    // Column 2 names the row, column 3 sorts the rows backwards.
    for (Integer r = 1; r < G->RowCount(); ++r) {
      G->SetCells(1, r, u"d" + IntToStr(r));
      G->SetCells(2, r, u"row" + IntToStr(r));
      G->SetCells(3, r, IntToStr(100 - r));
    }
    G->GotoCell(1, 4);
    G->ShowInplaceEdit();
    Pump();
    ASSERT_TRUE(Edited());
  }
  bool Edited() const { return G->NormalEdit() && G->NormalEdit()->Visible(); }
  String Current() const { return G->Cells(G->DisplayToRealCol(G->Col()), G->Row()); }
  // The shown row whose name is Name, -1 when none shows.
  Integer RowNamed(const String& Name) const {
    for (Integer r = 1; r < G->RowCount(); ++r)
      if (G->Cells(2, r) == Name) return r;
    return -1;
  }
  // Every cell of column 1 that holds Text.
  std::vector<Integer> RowsHolding(const String& Text) const {
    std::vector<Integer> rows;
    for (Integer r = 0; r < G->RowCount(); ++r)
      if (G->Cells(1, r) == Text) rows.push_back(r);
    return rows;
  }
  std::unique_ptr<TShownGrid> Shown;
  TRavUvuzovOvaz* G = nullptr;
};

}  // namespace

TEST_P(RowsUnderEditor, TheTypedValueStaysInItsRowAndTheEditorFollowsItsCell) {
  TypeText(u"typed");
  GetParam().Run(G);
  Pump();
  // What was typed is row 4's, wherever row 4 went (or gone with it).
  const Integer row4 = RowNamed(u"row4");
  if (row4 >= 0)
    EXPECT_EQ(RowsHolding(u"typed"), std::vector<Integer>{row4});
  else
    EXPECT_TRUE(RowsHolding(u"typed").empty());
  // The editor that shows stands on the current cell with that cell's text, and what is typed
  // next goes there and nowhere else.
  if (!Edited()) {
    G->ShowInplaceEdit();
    Pump();
  }
  ASSERT_TRUE(Edited());
  EXPECT_EQ(G->NormalEdit()->Text(), Current());
  const Integer col = G->DisplayToRealCol(G->Col()), row = G->Row();
  const String name = G->Cells(2, row);
  PressKeys(u'A', TShiftState{ssCtrl});
  TypeText(u"next");
  PressKeys(VK_RETURN);
  EXPECT_EQ(G->Cells(col, RowNamed(name)), u"next");
  EXPECT_EQ(RowsHolding(u"next").size(), col == 1 ? 1u : 0u);
  if (row4 >= 0 && RowNamed(u"row4") != row) {
    EXPECT_EQ(G->Cells(1, RowNamed(u"row4")), u"typed");
  }
  EXPECT_EQ(G->CheckIntegrity(), u"");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RowsUnderEditor,
    ::testing::Values(
        TRowChange{"InsertAbove", [](TRavUvuzovOvaz* G) { G->InsertRows(2, 1); }},
        TRowChange{"InsertAtTheEditedRow", [](TRavUvuzovOvaz* G) { G->InsertRows(4, 1); }},
        TRowChange{"RemoveAbove", [](TRavUvuzovOvaz* G) { G->RemoveRows(1, 2); }},
        TRowChange{"RemoveTheEditedRow", [](TRavUvuzovOvaz* G) { G->RemoveRows(4, 1); }},
        TRowChange{"MoveAboveBelow", [](TRavUvuzovOvaz* G) { G->MoveRow(1, 6); }},
        TRowChange{"MoveTheEditedRow", [](TRavUvuzovOvaz* G) { G->MoveRow(4, 1); }},
        TRowChange{"Sort", [](TRavUvuzovOvaz* G) { G->SortByColumn(3); }},
        TRowChange{"Filter",
                   [](TRavUvuzovOvaz* G) {
                     TFilterData* f = G->Filter()->Add();
                     f->SetColumn(3);
                     f->SetCondition(u"<98");
                     G->SetFilterActive(true);
                   }},
        TRowChange{"HideAbove", [](TRavUvuzovOvaz* G) { G->HideRow(2); }},
        TRowChange{"HideTheEditedRow", [](TRavUvuzovOvaz* G) { G->HideRow(4); }},
        TRowChange{"ClearAbove", [](TRavUvuzovOvaz* G) { G->ClearRows(1, 1); }},
        TRowChange{"PasteBelow",
                   [](TRavUvuzovOvaz* G) {
                     Clipboard()->SetAsText(u"p1\r\np2\r\n");
                     G->GotoCell(1, 6);
                     G->PasteSelectionFromClipboard();
                   }}),
    [](const ::testing::TestParamInfo<TRowChange>& Info) { return std::string(Info.param.Name); });
