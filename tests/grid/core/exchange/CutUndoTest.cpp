// Ctrl+X with rows or columns picked one by one clears exactly what the copy took of them (a
// picked row keeps its row header and the cells of a hidden column), and one undo puts every
// cleared text back (a redo clears them again).
#include <functional>
#include <vector>

#include "grid/core/cells/UndoRedo.h"
#include "platform/ui/window/Clipboard.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// Every cell by real column and shown row.
std::vector<std::vector<String>> AllCells(TRavUvuzovOvaz* G) {
  // The outer index is the shown row and the inner one the real column, so a hidden column still
  // has its slot and a text wrongly cleared there would show up.
  std::vector<std::vector<String>> v;
  for (Integer r = 0; r < G->RowCount(); ++r) {
    v.emplace_back();
    for (Integer c = 0; c < G->TotalColCount(); ++c) v.back().push_back(G->Cells(c, r));
  }
  return v;
}

// Pick runs on the filled grid and may hide a row or column as well as select. Cleared is then
// asked about every cell of the snapshot, in the snapshot's own terms: real column, shown row.
struct TCutCase {
  const char* Name;
  std::function<void(TRavUvuzovOvaz*)> Pick;
  std::function<bool(Integer RealCol, Integer Row)> Cleared;
};

// GoogleTest finds this overload by argument type and prints the case's name; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const TCutCase& C, std::ostream* Os) { *Os << C.Name; }

class DisjunctCut : public ::testing::TestWithParam<TCutCase> {};

}  // namespace

// Takes three snapshots' worth of evidence from one key press: the texts before the cut, after it,
// and after undo and redo, each compared whole so that a stray change in any cell fails.
TEST_P(DisjunctCut, OneUndoPutsTheCutTextsBack) {
  const TCutCase& k = GetParam();
  TShownGrid s(5, 5);
  TRavUvuzovOvaz* g = s.Grid;
  TVurAzurUndoRedo undo(nullptr);
  g->SetUndoRedo(&undo);
  g->SetOptions(With(g->Options(), {goEditing}));
  // The cut is made by key press, not by a method call, so the shortcuts have to be switched on.
  g->Navigation()->SetAllowClipboardShortCuts(true);
  // Every cell gets a text, such as "3/1" for column 3 of row 1, so an empty cell later can only
  // come from the cut. Nothing is hidden yet, so real and shown positions still agree here.
  for (Integer r = 0; r < 5; ++r)
    for (Integer c = 0; c < 5; ++c) g->SetCells(c, r, IntToStr(c) + u"/" + IntToStr(r));
  // Picking comes before the first snapshot because hiding a row changes which rows the snapshot
  // holds; all snapshots must have the same shape to be compared.
  k.Pick(g);
  const auto before = AllCells(g);
  s.Focus();
  PressKeys(u'X', TShiftState{ssCtrl});
  const auto cut = AllCells(g);
  // Comparing the two truth values checks both directions: a picked cell that kept its text fails,
  // and so does an unpicked cell that lost it.
  for (Integer r = 0; r < g->RowCount(); ++r)
    for (Integer c = 0; c < g->TotalColCount(); ++c)
      EXPECT_EQ(cut[size_t(r)][size_t(c)].empty(), k.Cleared(c, r)) << "cell " << c << "," << r;
  ASSERT_TRUE(undo.CanUndo());
  undo.Undo();
  EXPECT_EQ(AllCells(g), before);
  // Nothing left to undo means the whole cut was one step, and that filling the cells with the
  // undo object attached recorded none.
  EXPECT_FALSE(undo.CanUndo());
  // The undo ends on a normal cell, not on a header.
  EXPECT_GE(g->Col(), g->FixedCols());
  EXPECT_GE(g->Row(), g->FixedRows());
  undo.Redo();
  EXPECT_EQ(AllCells(g), cut);
  // The undo object was declared after the grid's holder and is destroyed before it, so the grid
  // must let go of it first.
  g->SetUndoRedo(nullptr);
}

// The last argument makes each Name part of the test's name, so names must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Picks, DisjunctCut,
                         ::testing::Values(TCutCase{"Rows",
                                                    [](TRavUvuzovOvaz* g) {
                                                      g->MouseActions()->SetDisjunctRowSelect(true);
                                                      g->SetRowSelect(1, true);
                                                      g->SetRowSelect(3, true);
                                                    },
                                                    [](Integer c, Integer r) { return c >= 1 && (r == 1 || r == 3); }},
                                           TCutCase{"RowsLeaveAHiddenColumn",
                                                    [](TRavUvuzovOvaz* g) {
                                                      g->MouseActions()->SetDisjunctRowSelect(true);
                                                      // Row 1 loses "1/1", "3/1" and "4/1", while "2/1"
                                                      // stays in the hidden column.
                                                      g->HideColumn(2);
                                                      g->SetRowSelect(1, true);
                                                    },
                                                    [](Integer c, Integer r) { return c >= 1 && c != 2 && r == 1; }},
                                           TCutCase{"RowsKeptByRealRowPastAHiddenRow",
                                                    [](TRavUvuzovOvaz* g) {
                                                      g->MouseActions()->SetDisjunctRowSelect(true);
                                                      g->MouseActions()->SetRowSelectPersistent(true);
                                                      // With row 2 hidden, real row 3 moves up to shown
                                                      // row 2, so the texts expected to go are "1/3" to
                                                      // "4/3", found at row 2 of the snapshot.
                                                      g->HideRow(2);
                                                      g->SetRowSelect(3, true);  // real row 3, shown as row 2
                                                    },
                                                    [](Integer c, Integer r) { return c >= 1 && r == 2; }},
                                           TCutCase{"ColumnsPastAHiddenColumn",
                                                    [](TRavUvuzovOvaz* g) {
                                                      g->MouseActions()->SetDisjunctColSelect(true);
                                                      // The shown columns are now real 0, 2, 3 and 4, so
                                                      // shown column 2 is real column 3. It is cleared in
                                                      // every row, row 0 included.
                                                      g->HideColumn(1);
                                                      g->SetColSelect(2, true);  // shows real column 3
                                                    },
                                                    [](Integer c, Integer) { return c == 3; }}),
                         [](const ::testing::TestParamInfo<TCutCase>& I) { return std::string(I.param.Name); });
