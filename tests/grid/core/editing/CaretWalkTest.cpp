// The default editor's caret walking: an arrow key pressed at the end of the text the key points
// past leaves the cell for its neighbour (storing the value first), in both reading orders; and
// the balloon a refused value shows over the editor.
#include "grid/core/editing/InplaceEditor.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

struct TWalkGrid : TShownGrid {
  std::vector<String> Validated;
  // Two letters per cell, Persian under right-to-left.
  static String Tag(bool Rtl, Integer c) {
    static const String fa[] = {u"", u"اب", u"پت", u"ثج", u"چح", u"خد"};
    return Rtl ? fa[c] : u"c" + IntToStr(c);
  }
  bool R;
  explicit TWalkGrid(bool Rtl) : TShownGrid(6, 4, Rtl), R(Rtl) {
    TGridOptions o = Grid->Options();
    o.Include(goEditing);
    Grid->SetOptions(o);
    Grid->Navigation()->SetCursorWalkEditor(true);
    Grid->OnCellValidate = [this](TObject*, Integer, Integer, String& v, bool& valid) {
      Validated.push_back(v);
      if (v == u"bad") valid = false;
    };
    for (Integer c = 1; c < 6; ++c) Grid->SetCells(c, 1, Tag(Rtl, c));
  }
  // Opens cell (2, 1) with the caret at Caret.
  VUzeVizozazOzav* Open(Integer Caret) {
    Grid->GotoCell(2, 1);
    PressKey(VK_F2);
    VUzeVizozazOzav* e = Grid->NormalEdit();
    EXPECT_TRUE(e && e->Visible());
    if (!e) return nullptr;
    e->SetSelStart(Caret);
    e->SetSelLength(0);
    return e;
  }
};

}  // namespace

TEST(CaretWalk, ArrowsAtTheTextsEndsLeaveTheCellInBothReadingOrders) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    // The key that points past the text's start, and the one past its end.
    const Word back = rtl ? VK_RIGHT : VK_LEFT, forward = rtl ? VK_LEFT : VK_RIGHT;
    struct Case {
      const char* Name;
      Integer Caret;
      Word Key;
      Integer Presses;
      Integer WantCol;
    };
    const std::vector<Case> cases = {
        {"at the start, back", 0, back, 1, 1},
        {"at the end, forward", 2, forward, 1, 3},
        {"inside, back: the caret moves first", 1, back, 1, 2},
        {"inside, back twice", 1, back, 2, 1},
        {"at the start, forward: the caret moves", 0, forward, 1, 2},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      TWalkGrid g(rtl);
      VUzeVizozazOzav* e = g.Open(c.Caret);
      ASSERT_NE(e, nullptr);
      for (Integer i = 0; i < c.Presses; ++i) PressKey(c.Key);
      EXPECT_EQ(g.Grid->Col(), c.WantCol);
      EXPECT_EQ(g.Grid->Row(), 1);
      if (c.WantCol != 2) {
        // The next cell opens for editing (CursorWalkAlwaysEdit) with its own text.
        ASSERT_TRUE(g.Grid->NormalEdit()->Visible());
        EXPECT_EQ(g.Grid->NormalEdit()->Text(), TWalkGrid::Tag(rtl, c.WantCol));
      }
    }
  }
}

TEST(CaretWalk, TheValueIsStoredRefusedValuesStayAndControlCellsAreSteppedOnto) {
  TWalkGrid g(false);
  VUzeVizozazOzav* e = g.Open(2);
  TypeText(u"x");
  PressKey(VK_RIGHT);
  EXPECT_EQ(g.Grid->Cells(2, 1), u"c2x");
  EXPECT_EQ(g.Grid->Col(), 3);
  EXPECT_EQ(g.Validated, std::vector<String>{u"c2x"});
  // A refused value keeps the cursor in its cell.
  e = g.Open(3);
  e->SetText(u"bad");
  e->SetSelStart(3);
  PressKey(VK_RIGHT);
  EXPECT_EQ(g.Grid->Col(), 2);
  EXPECT_EQ(g.Grid->Cells(2, 1), u"c2x");
  PressKey(VK_ESCAPE);
  // Onto a check box: the cursor moves, no editor opens there.
  g.Grid->AddCheckBox(3, 1, false, false);
  g.Open(0);
  g.Grid->NormalEdit()->SetSelStart(3);
  PressKey(VK_RIGHT);
  EXPECT_EQ(g.Grid->Col(), 3);
  EXPECT_FALSE(g.Grid->EditorMode());
  // Without caret walking the edit only moves its caret... and the grid moves at the edge.
  g.Grid->Navigation()->SetCursorWalkEditor(false);
  g.Grid->Navigation()->SetCursorWalkAlwaysEdit(false);
  e = g.Open(1);
  PressKey(VK_LEFT);
  EXPECT_EQ(g.Grid->Col(), 2);
  EXPECT_TRUE(g.Grid->EditorMode());
}

TEST(CaretWalk, WithoutAlwaysEditTheNextCellIsNotOpened) {
  TWalkGrid g(false);
  g.Grid->Navigation()->SetCursorWalkAlwaysEdit(false);
  g.Open(0);
  PressKey(VK_LEFT);
  EXPECT_EQ(g.Grid->Col(), 1);
  EXPECT_FALSE(g.Grid->EditorMode());
}

TEST(InvalidEntry, ARefusedValueShowsTheBalloonOverTheEditor) {
  TWalkGrid g(false);
  g.Grid->SetInvalidEntryTitle(u"مقدار نادرست");
  g.Grid->SetInvalidEntryText(u"Only numbers");
  g.Grid->SetInvalidEntryIcon(ieError);
  VUzeVizozazOzav* e = g.Open(0);
  ASSERT_NE(e, nullptr);
  std::vector<std::tuple<String, String, Integer>> balloons;
  auto old = e->WindowProc();
  e->SetWindowProc([&, old](TMessage& m) {
    if (m.Msg == EM_SHOWBALLOONTIP) {
      auto* b = reinterpret_cast<const EDITBALLOONTIP*>(m.LParam);
      balloons.emplace_back(b->pszTitle, b->pszText, b->ttiIcon);
    }
    old(m);
  });
  e->SetText(u"bad");
  PressKey(VK_RETURN);
  ASSERT_EQ(balloons.size(), 1u);
  EXPECT_EQ(std::get<0>(balloons[0]), u"مقدار نادرست");
  EXPECT_EQ(std::get<1>(balloons[0]), u"Only numbers");
  EXPECT_EQ(std::get<2>(balloons[0]), TTI_ERROR);
  EXPECT_TRUE(e->Visible());
  // No title and no text: no balloon.
  g.Grid->SetInvalidEntryTitle(u"");
  g.Grid->SetInvalidEntryText(u"");
  e->SetText(u"bad");
  PressKey(VK_RETURN);
  EXPECT_EQ(balloons.size(), 1u);
  e->SetWindowProc(old);
}

TEST(CaretWalk, LeavingByArrowSelectsTheNewRowAlone) {
  TWalkGrid g(false);
  g.Grid->MouseActions()->SetDisjunctRowSelect(true);
  g.Grid->SetRowSelect(3, true);
  VUzeVizozazOzav* e = g.Open(0);
  e->SetText(u"new");
  PressKey(VK_DOWN);
  EXPECT_EQ(g.Grid->Cells(2, 1), u"new");
  EXPECT_EQ(g.Grid->Row(), 2);
  EXPECT_TRUE(g.Grid->RowSelect(2));
  EXPECT_FALSE(g.Grid->RowSelect(3));
  EXPECT_EQ(g.Grid->RowSelectCount(), 1);
  EXPECT_EQ(g.Grid->CheckIntegrity(), u"");
}

TEST(CaretWalk, ShiftArrowAtTheEndStoresAndHandsTheKeysToTheGrid) {
  TWalkGrid g(false);
  VUzeVizozazOzav* e = g.Open(2);
  TypeText(u"z");
  PressKeys(VK_RIGHT, TShiftState{ssShift});
  EXPECT_EQ(g.Grid->Cells(2, 1), u"c2z");
  EXPECT_FALSE(g.Grid->EditorMode());
  EXPECT_TRUE(g.Grid->Focused());
  EXPECT_EQ(g.Grid->Col(), 2);
  // Inside the text Shift+arrow only selects characters.
  e = g.Open(1);
  PressKeys(VK_RIGHT, TShiftState{ssShift});
  EXPECT_TRUE(g.Grid->EditorMode());
  EXPECT_EQ(e->SelLength(), 1);
}
