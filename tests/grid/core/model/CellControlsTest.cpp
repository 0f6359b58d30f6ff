// Controls over cells: controls an application attaches to cells follow them as the grid scrolls
// and as rows or columns are inserted, removed or cleared (placed by display column when columns are hidden), the
// combo of a cell's markup form sized by its drop-down lines, Tab from the last markup control
// back to the grid, and a refused header edit moving the grid's cursor to the header's column.
#include <functional>
#include <tuple>

#include "drawing/MarkupText.h"
#include "grid/core/editing/ControlEdit.h"
#include "grid/core/editing/FixedCellEdit.h"
#include "grid/core/exchange/CellStreams.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

TEST(GridCellControls, FollowTheirCellsAsTheGridScrolls) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    TShownGrid s(6, 40, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    auto* edit = new TEdit(s.Form);
    g->SetCellControls(3, 5, edit);
    EXPECT_EQ(g->NumCellControls(), 1);
    EXPECT_EQ(edit->Parent(), g);
    Pump();
    struct TStep {
      const char* Name;
      Integer TopRow;
      bool HideColumn1;
      bool Visible;
      Integer DisplayCol;
    };
    const std::vector<TStep> steps = {
        {"InView", 1, false, true, 3},
        {"ScrolledOut", 10, false, false, 3},
        {"BackInView", 3, false, true, 3},
        // Column 1 hidden: real column 3 is drawn as display column 2.
        {"ColumnBeforeItHidden", 3, true, true, 2},
        {"ShownAgain", 1, false, true, 3},
    };
    for (const TStep& k : steps) {
      SCOPED_TRACE(k.Name);
      if (k.HideColumn1)
        g->HideColumn(1);
      else if (g->IsHiddenColumn(1))
        g->UnHideColumn(1);
      g->SetTopRow(k.TopRow);
      g->CellControlsUpdate(false);
      EXPECT_EQ(edit->Visible(), k.Visible);
      if (k.Visible) {
        EXPECT_EQ(ControlBounds(edit), GrownCell(g->CellRect(k.DisplayCol, 5)));
      }
    }
    // The control's own column hidden: it is hidden with it.
    g->SetTopRow(1);
    g->HideColumn(3);
    g->CellControlsUpdate(false);
    EXPECT_FALSE(edit->Visible());
    g->UnHideColumn(3);
    g->CellControlsUpdate(false);
    EXPECT_TRUE(edit->Visible());
    // A control freed elsewhere leaves its cell; the grid goes on scrolling.
    delete edit;
    EXPECT_EQ(g->CellControls(3, 5), nullptr);
    EXPECT_EQ(g->NumCellControls(), 0);
    g->SetTopRow(8);
    g->CellControlsUpdate(true);
  }
}

namespace {

// The columns' extent of the pixels of one colour along a client row of a grid's picture.
std::pair<Integer, Integer> ColourSpan(TBitmap* Pic, Integer Y, TColor Colour) {
  Integer from = -1, to = -1;
  for (Integer x = 0; x < Pic->Width(); ++x)
    if (ColorToRGB(Pic->Canvas()->Pixels(x, Y)) == ColorToRGB(Colour)) {
      if (from < 0) from = x;
      to = x;
    }
  return {from, to};
}

}  // namespace

// The control stands over the cell its column paints, whatever columns before it are hidden.
TEST(GridCellControls, AControlAfterAHiddenColumnCoversTheCellItsColumnPaints) {
  struct TCase {
    const char* Name;
    std::vector<Integer> Hidden;
  };
  const std::vector<TCase> cases = {{"none hidden", {}}, {"one before it", {1}}, {"two before it", {1, 2}}};
  for (bool rtl : {false, true})
    for (const TCase& k : cases) {
      SCOPED_TRACE(std::string(rtl ? "rtl, " : "ltr, ") + k.Name);
      TShownGrid s(6, 10, rtl);
      TRavUvuzovOvaz* g = s.Grid;
      for (Integer c = 0; c < 6; ++c) g->SetColWidths(c, 40 + 10 * c);
      // The cell under the control's, in the same column, shows where the column is painted.
      g->SetColors(3, 3, clRed);
      auto* edit = new TEdit(s.Form);
      g->SetCellControls(3, 2, edit);
      for (Integer c : k.Hidden) g->HideColumn(c);
      g->CellControlsUpdate(false);
      Pump();
      ASSERT_TRUE(edit->Visible());
      auto pic = ControlPicture(g);
      const Integer y = edit->Top() + edit->Height() + 10;
      const auto [from, to] = ColourSpan(pic.get(), y, clRed);
      ASSERT_GE(from, 0);
      const TRect b = ControlBounds(edit);
      // The fill leaves the grid line on one side; the control reaches over both.
      EXPECT_NEAR(b.Left, from, 3);
      EXPECT_NEAR(b.Right, to + 1, 3);
    }
}

// Assigned from a grid with cell controls, a grid copies the cells but holds none of the
// controls: freeing them later leaves the copy whole, and it saves.
TEST(GridCellControls, AGridAssignedFromAnotherHoldsNoneOfItsControls) {
  for (bool hideBefore : {false, true}) {
    SCOPED_TRACE(hideBefore ? "a column hidden before the control" : "all columns shown");
    TShownGrid s(6, 8);
    TRavUvuzovOvaz* g = s.Grid;
    auto* edit = new TEdit(s.Form);
    edit->SetName(u"PriceEdit");
    g->SetCells(3, 2, u"قیمت");
    g->SetColors(3, 2, clYellow);
    g->SetCellControls(3, 2, edit);
    if (hideBefore) g->HideColumn(1);
    Owned<TRavUvuzovOvaz> t(NewGrid(3, 2));
    t->Assign(g);
    EXPECT_EQ(t->CellControls(3, 2), nullptr);
    EXPECT_EQ(t->NumCellControls(), 0);
    EXPECT_EQ(g->CellControls(3, 2), edit);
    delete edit;
    TMemoryStream m;
    SaveToBinStream(t.get(), &m);
    EXPECT_GT(m.Size(), 0);
    EXPECT_EQ(t->Cells(3, 2), u"قیمت");
    EXPECT_EQ(t->Colors(3, 2), clYellow);
  }
}

TEST(GridCellControls, RowsRemovedOrHiddenTakeTheirControlAlong) {
  TShownGrid s(6, 20);
  TRavUvuzovOvaz* g = s.Grid;
  auto* a = new TEdit(s.Form);
  auto* b = new TEdit(s.Form);
  g->SetCellControls(2, 3, a);
  g->SetCellControls(2, 6, b);
  Pump();
  EXPECT_TRUE(a->Visible());
  EXPECT_TRUE(b->Visible());
  // Row 3 hidden: its control is no longer shown, the one below moves up with its row.
  g->HideRow(3);
  g->CellControlsUpdate(false);
  EXPECT_FALSE(a->Visible());
  EXPECT_TRUE(b->Visible());
  EXPECT_EQ(ControlBounds(b), GrownCell(g->CellRect(2, 5)));
  // Detached: it stays hidden; the hidden row's control is still attached.
  g->SetCellControls(2, 5, nullptr);
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(g->NumCellControls(), 1);
}

namespace {

// The rows' extent of the pixels of one colour down a client column of a grid's picture.
std::pair<Integer, Integer> ColourRun(TBitmap* Pic, Integer X, TColor Colour) {
  Integer from = -1, to = -1;
  for (Integer y = 0; y < Pic->Height(); ++y)
    if (ColorToRGB(Pic->Canvas()->Pixels(X, y)) == ColorToRGB(Colour)) {
      if (from < 0) from = y;
      to = y;
    }
  return {from, to};
}

}  // namespace

// Rows inserted or removed above a control take it along at once: it stands over its cell as
// painted, and a control whose row is gone is no longer shown (no scroll or resize needed).
TEST(GridCellControls, RowsInsertedOrRemovedMoveTheControlsWithThem) {
  struct TCase {
    const char* Name;
    std::function<void(TRavUvuzovOvaz*)> Change;
    Integer RowA, RowB;  // where the controls' cells end up; -1: the row is gone
  };
  const std::vector<TCase> cases = {
      {"InsertRowsAbove", [](TRavUvuzovOvaz* g) { g->InsertRows(2, 1); }, 4, 7},
      {"InsertRowsBetween", [](TRavUvuzovOvaz* g) { g->InsertRows(4, 2); }, 3, 8},
      {"RemoveRowsOfTheFirst", [](TRavUvuzovOvaz* g) { g->RemoveRows(3, 1); }, -1, 5},
      {"RemoveRowsAbove", [](TRavUvuzovOvaz* g) { g->RemoveRows(1, 2); }, 1, 4},
      {"FreeAndDeleteRowsBetween", [](TRavUvuzovOvaz* g) { g->FreeAndDeleteRows(4, 2); }, 3, 4},
      {"RemoveRowsExOfTheSecond", [](TRavUvuzovOvaz* g) { g->RemoveRowsEx(6, 1); }, 3, -1},
      {"RemoveSelectedRows",
       [](TRavUvuzovOvaz* g) {
         g->SetSelection(TGridRect{1, 2, 1, 3});
         g->RemoveSelectedRows();
       },
       -1, 4},
      {"RowCountCut", [](TRavUvuzovOvaz* g) { g->SetRowCount(6); }, 3, -1},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TShownGrid s(6, 20);
    TRavUvuzovOvaz* g = s.Grid;
    auto* a = new TEdit(s.Form);
    auto* b = new TEdit(s.Form);
    // The cells either side of each control's show where its row is painted.
    for (Integer r : {3, 6}) {
      g->SetColors(1, r, r == 3 ? clRed : clBlue);
      g->SetColors(3, r, r == 3 ? clRed : clBlue);
    }
    g->SetCellControls(2, 3, a);
    g->SetCellControls(2, 6, b);
    Pump();
    ASSERT_TRUE(a->Visible() && b->Visible());
    k.Change(g);
    Pump();
    auto pic = ControlPicture(g);
    const TRect side = g->CellRect(3, 1);  // clear of the current cell
    const Integer x = (side.Left + side.Right) / 2;
    for (auto [ctl, row, colour] : {std::tuple{a, k.RowA, clRed}, std::tuple{b, k.RowB, clBlue}}) {
      SCOPED_TRACE(ctl == a ? "first" : "second");
      if (row < 0) {
        EXPECT_FALSE(ctl->Visible());
        continue;
      }
      ASSERT_EQ(g->CellControls(2, row), ctl);
      ASSERT_TRUE(ctl->Visible());
      const auto [from, to] = ColourRun(pic.get(), x, colour);
      ASSERT_GE(from, 0);
      const TRect c = ControlBounds(ctl);
      // The fill leaves the grid line on one side; the control reaches over both.
      EXPECT_NEAR(c.Top, from, 3);
      EXPECT_NEAR(c.Bottom, to + 1, 3);
    }
  }
}

namespace {

// The columns' extent of the pixels of one colour along a client row of a grid's picture.
std::pair<Integer, Integer> ColourRunAcross(TBitmap* Pic, Integer Y, TColor Colour) {
  Integer from = -1, to = -1;
  for (Integer x = 0; x < Pic->Width(); ++x)
    if (ColorToRGB(Pic->Canvas()->Pixels(x, Y)) == ColorToRGB(Colour)) {
      if (from < 0) from = x;
      to = x;
    }
  return {from, to};
}

}  // namespace

// Columns inserted, removed, hidden or shown take a control along at once, and a control whose
// cell is gone or cleared is no longer shown (no scroll or resize needed).
TEST(GridCellControls, ColumnsChangedOrCellsClearedMoveOrDropTheirControls) {
  struct TCase {
    const char* Name;
    std::function<void(TRavUvuzovOvaz*)> Change;
    Integer RealCol;  // the control's cell's column afterwards; -1: the control is gone
  };
  const std::vector<TCase> cases = {
      {"InsertColsBefore", [](TRavUvuzovOvaz* g) { g->InsertCols(1, 1); }, 4},
      {"RemoveColsBefore", [](TRavUvuzovOvaz* g) { g->RemoveCols(1, 1); }, 2},
      {"RemoveColsOfIt", [](TRavUvuzovOvaz* g) { g->RemoveCols(3, 1); }, -1},
      {"HideColumnBefore", [](TRavUvuzovOvaz* g) { g->HideColumn(1); }, 3},
      {"HideColumnOfIt", [](TRavUvuzovOvaz* g) { g->HideColumn(3); }, -1},
      {"HiddenAndShownAgain",
       [](TRavUvuzovOvaz* g) {
         g->HideColumn(3);
         g->UnHideColumns(3, 3);
       },
       3},
      {"ClearRowsOfIt", [](TRavUvuzovOvaz* g) { g->ClearRows(2, 1); }, -1},
      {"ClearRectOfIt", [](TRavUvuzovOvaz* g) { g->ClearRect(3, 2, 3, 2); }, -1},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TShownGrid s(7, 10);
    TRavUvuzovOvaz* g = s.Grid;
    auto* ctl = new TEdit(s.Form);
    // The cell above the control's shows where its column is painted.
    g->SetColors(3, 1, clRed);
    g->SetCellControls(3, 2, ctl);
    Pump();
    ASSERT_TRUE(ctl->Visible());
    k.Change(g);
    Pump();
    if (k.RealCol < 0) {
      EXPECT_FALSE(ctl->Visible());
      continue;
    }
    ASSERT_EQ(g->CellControls(k.RealCol, 2), ctl);
    ASSERT_TRUE(ctl->Visible());
    auto pic = ControlPicture(g);
    const TRect above = g->CellRect(0, 1);
    const auto [from, to] = ColourRunAcross(pic.get(), (above.Top + above.Bottom) / 2, clRed);
    ASSERT_GE(from, 0);
    const TRect c = ControlBounds(ctl);
    // The fill leaves the grid line on one side; the control reaches over both.
    EXPECT_NEAR(c.Left, from, 3);
    EXPECT_NEAR(c.Right, to + 1, 3);
  }
}

TEST(GridCellControls, AHiddenRowKeepsItsControlUntilShownOrFreed) {
  struct TCase {
    const char* Name;
    bool Other;  // a second control in a shown row
    bool FreeWhileHidden;
  };
  const std::vector<TCase> cases = {
      {"ShownAgain", false, false},
      {"ShownAgainBesideAnother", true, false},
      {"FreedWhileHidden", false, true},
      {"FreedWhileHiddenBesideAnother", true, true},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TShownGrid s(6, 40);
    TRavUvuzovOvaz* g = s.Grid;
    auto* a = new TEdit(s.Form);
    TEdit* b = k.Other ? new TEdit(s.Form) : nullptr;
    g->SetCellControls(2, 3, a);
    if (b) g->SetCellControls(4, 8, b);
    const Integer others = b ? 1 : 0;
    Pump();
    g->HideRow(3);
    EXPECT_FALSE(a->Visible());
    EXPECT_EQ(g->NumCellControls(), 1 + others);
    if (k.FreeWhileHidden) {
      delete a;
      EXPECT_EQ(g->NumCellControls(), others);
    }
    g->UnHideRow(3);
    // Scrolled away and back: placed again wherever it is.
    g->SetTopRow(10);
    g->CellControlsUpdate(false);
    g->SetTopRow(1);
    g->CellControlsUpdate(false);
    if (k.FreeWhileHidden) {
      EXPECT_EQ(g->CellControls(2, 3), nullptr);
      g->SetCellControls(2, 3, nullptr);
      EXPECT_EQ(g->NumCellControls(), others);
    } else {
      EXPECT_EQ(g->CellControls(2, 3), a);
      EXPECT_TRUE(a->Visible());
      EXPECT_EQ(ControlBounds(a), GrownCell(g->CellRect(2, 3)));
      EXPECT_EQ(g->NumCellControls(), 1 + others);
    }
    if (b) {
      EXPECT_TRUE(b->Visible());
      EXPECT_EQ(ControlBounds(b), GrownCell(g->CellRect(4, 8)));
    }
  }
}

TEST(GridMarkupControls, ComboAsksForItsLinesAndTabLeavesTheLastControl) {
  struct TCase {
    const char* Name;
    Integer SetDropCount;  // 0: the event leaves it
    Integer WantDropCount;
  };
  const std::vector<TCase> cases = {{"EightByDefault", 0, 8}, {"EventChangesIt", 4, 4}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TShownGrid s(4, 5, true);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetColWidths(1, 200);
    g->SetRowHeights(2, 30);
    g->SetOptions(With(g->Options(), {goEditing}));
    g->SetCells(1, 2, u"<CONTROL TYPE=\"COMBO\" ID=\"pay\" WIDTH=\"90\" VALUE=\"نقد\">");
    Integer asked = 0;
    g->OnControlComboList = [&](TObject*, Integer, Integer, const String& id, const String& type, const String& v,
                                TStrings* values, bool& edit, Integer& dropCount) {
      ++asked;
      EXPECT_EQ(id, u"pay");
      EXPECT_EQ(type, u"COMBO");
      EXPECT_EQ(v, u"نقد");
      EXPECT_EQ(dropCount, 8);
      values->Add(u"نقد");
      values->Add(u"چک");
      edit = false;
      if (k.SetDropCount) dropCount = k.SetDropCount;
    };
    std::vector<String> chosen;
    g->OnControlComboSelect = [&](TObject*, Integer, Integer, Integer i, const String& id, const String& v) {
      chosen.push_back(IntToStr(i) + u" " + id + u" " + v);
    };
    Pump();
    LeftClick(g, CellPoint(g, 1, 2, 10, 10));
    ASSERT_TRUE(g->ControlEditing());
    TControlCombo* c = g->ControlComboEditor();
    ASSERT_TRUE(c && c->Visible());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(c->ItemIndex(), 0);
    EXPECT_EQ(c->Height(), c->ItemHeight() * (k.WantDropCount + 2));
    c->SetDroppedDown(false);
    // Tab in the only control: the value is written and the grid has the focus again.
    c->SetItemIndex(1);
    PressKeys(VK_TAB);
    EXPECT_FALSE(g->ControlEditing());
    EXPECT_FALSE(c->Visible());
    EXPECT_TRUE(g->Focused());
    String v;
    HTMLGetControlValue(g->Cells(1, 2), u"pay", v);
    EXPECT_EQ(v, u"چک");
  }
}

TEST(GridFixedEdit, ARefusedHeaderValueMovesTheCursorToItsColumn) {
  TShownGrid s(5, 5);
  TRavUvuzovOvaz* g = s.Grid;
  g->MouseActions()->SetFixedRowsEdit(fceRightClick);
  g->SetCells(3, 0, u"قدیم");
  g->OnCellValidate = [](TObject*, Integer, Integer, String&, bool& Valid) { Valid = false; };
  Pump();
  const TPoint p = CellCentre(g, 3, 0);
  MouseTo(g, p);
  SendMessage(g->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.X, p.Y));
  SendMessage(g->Handle(), WM_RBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
  Pump(1);
  ASSERT_TRUE(g->EditTrans() && g->EditTrans()->Visible());
  TypeText(u"نو");
  EXPECT_FALSE(g->EditTrans()->StopEdit());
  EXPECT_TRUE(g->EditTrans()->Visible());
  EXPECT_EQ(g->Col(), 3);
  EXPECT_EQ(g->Cells(3, 0), u"قدیم");
}
