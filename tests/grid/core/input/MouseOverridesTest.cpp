// The press and release inside the platform grid's handling, driven by mouse messages in both
// reading directions: radio group items chosen by where the press falls (boundaries choose
// nothing), disjunct cells by release with Shift and Ctrl, a column border released outside the
// grid, the fixed cells' drop-down button, range-select editing and the selection notification.
#include <algorithm>

#include "grid/core/arranging/FilterDropDown.h"
#include "platform/ui/controls/Menus.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

class MouseOverrides : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    S = std::make_unique<TShownGrid>(5, 8, GetParam());
    G = S->Grid;
    Pump();
  }
  bool Rtl() const { return GetParam(); }
  // A client point Offset pixels along the cell from its leading edge (right one right to left).
  TPoint Along(Integer ACol, Integer ARow, Integer Offset, Integer FromTop) {
    const TRect r = G->CellRect(ACol, ARow);
    return TPoint(Rtl() ? r.Right - Offset : r.Left + Offset, r.Top + FromTop);
  }
  Integer TextWidth(const String& s) {
    TBitmap b;
    b.SetSize(1, 1);
    b.Canvas()->Font()->Assign(G->Font());
    return b.Canvas()->TextWidth(s);
  }
  std::unique_ptr<TShownGrid> S;
  TRavUvuzovOvaz* G = nullptr;
};

}  // namespace

TEST_P(MouseOverrides, HorizontalRadioGroupItemsEndAtTheirTextAndBox) {
  G->SetOptions(With(G->Options(), {goEditing}));
  G->SetColWidths(2, 200);
  G->ControlLook()->SetControlStyle(csClassic);
  G->ControlLook()->SetRadioSize(10);
  const Integer end0 = TextWidth(u"نقد") + 10, end1 = end0 + TextWidth(u"چک") + 10;
  struct TCase {
    const char* Name;
    Integer Offset;
    Integer Want;  // -1: no item
  };
  const std::vector<TCase> cases = {
      {"InsideFirst", 3, 0},          {"OneBeforeFirstEnd", end0 - 1, 0}, {"OnFirstEnd", end0, -1},
      {"OneAfterFirstEnd", end0 + 1, 1}, {"OnSecondEnd", end1, -1},       {"PastTheLast", end1 + 5, -1},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    TStrings* sl = G->CreateRadio(2, 3, 1, -1);
    sl->Clear();
    sl->Add(u"نقد");
    sl->Add(u"چک");
    G->SetCells(2, 3, u"");
    std::vector<Integer> clicks;
    G->OnRadioClick = [&](TObject*, Integer c, Integer r, Integer i) {
      EXPECT_EQ(c, 2);
      EXPECT_EQ(r, 3);
      clicks.push_back(i);
    };
    LeftClick(G, Along(2, 3, k.Offset, 8));
    if (k.Want < 0) {
      EXPECT_TRUE(clicks.empty());
      EXPECT_EQ(G->Cells(2, 3), u"");
    } else {
      EXPECT_EQ(clicks, std::vector<Integer>{k.Want});
      EXPECT_EQ(G->Cells(2, 3), sl->Strings(k.Want));
      // The choice stays in the text: the group has no data index.
      Integer idx = 0;
      EXPECT_TRUE(G->GetRadioIdx(2, 3, idx));
      EXPECT_EQ(idx, -1);
    }
  }
}

TEST_P(MouseOverrides, RadioGroupsWithADataIndexOrNoItems) {
  G->SetOptions(With(G->Options(), {goEditing}));
  G->SetRowHeights(3, 60);
  // Vertical, themed: each item is 16 pixels (or a text line) high from the cell's top.
  TStrings* sl = G->CreateRadio(2, 3, 0, 0);
  sl->Add(u"یک");
  sl->Add(u"دو");
  sl->Add(u"سه");
  G->SetCells(2, 3, u"متن");
  LeftClick(G, Along(2, 3, 20, 24));
  Integer idx = -1;
  G->GetRadioIdx(2, 3, idx);
  EXPECT_EQ(idx, 1);
  EXPECT_EQ(G->Cells(2, 3), u"متن");  // the text is not the group's value here
  // A group without items takes a press without harm.
  G->CreateRadio(3, 3, 0, -1);
  LeftClick(G, Along(3, 3, 20, 10));
  EXPECT_EQ(G->Cells(3, 3), u"");
}

TEST_P(MouseOverrides, DisjunctCellsByRelease) {
  G->MouseActions()->SetDisjunctCellSelect(true);
  TGridOptions o = G->Options();
  o.Exclude(goRangeSelect);
  G->SetOptions(o);
  std::vector<String> asked;
  bool refuse = false;
  G->OnSelectCell = [&](TObject*, Integer c, Integer r, bool& can) {
    asked.push_back(IntToStr(c) + u"," + IntToStr(r));
    if (refuse && c == 4) can = false;
  };
  struct TStep {
    const char* Name;
    Integer Col, Row;
    WPARAM Keys;
    Integer WantCount;
    bool WantListed;
  };
  const std::vector<TStep> steps = {
      {"PlainStartsTheList", 1, 2, 0, 1, true},
      {"CtrlAdds", 3, 4, MK_CONTROL, 2, true},
      {"CtrlAgainRemoves", 3, 4, MK_CONTROL, 1, false},
      {"CtrlAddsAgain", 3, 5, MK_CONTROL, 2, true},
      {"ShiftOnAListedCellKeepsItOnce", 3, 5, MK_SHIFT, 1, true},
  };
  for (const TStep& k : steps) {
    SCOPED_TRACE(k.Name);
    LeftClick(G, CellCentre(G, k.Col, k.Row), k.Keys);
    EXPECT_EQ(G->SelectedCellsCount(), k.WantCount);
    EXPECT_EQ(G->SelectedCells(k.Col, k.Row), k.WantListed);
  }
  // A refused cell ends the release: the list is as the press left it.
  refuse = true;
  LeftClick(G, CellCentre(G, 4, 6), MK_CONTROL);
  EXPECT_FALSE(G->SelectedCells(4, 6));
  EXPECT_NE(std::find(asked.begin(), asked.end(), u"4,6"), asked.end());
  // A header cell without Ctrl clears the list.
  LeftClick(G, CellCentre(G, 2, 0));
  EXPECT_EQ(G->SelectedCellsCount(), 0);
  // A range dragged out lists each of its cells once.
  refuse = false;
  G->SetOptions(With(G->Options(), {goRangeSelect}));
  LeftDown(G, CellCentre(G, 1, 6));
  MouseTo(G, CellCentre(G, 2, 7), MK_LBUTTON);
  LeftUp(G, CellCentre(G, 2, 7));
  EXPECT_EQ(G->SelectedCellsCount(), 4);
  for (Integer c : {1, 2})
    for (Integer r : {6, 7}) EXPECT_TRUE(G->SelectedCells(c, r)) << c << "," << r;
}

TEST_P(MouseOverrides, ColumnBorderReleasedOutsideTheGridKeepsTheWidth) {
  G->SetOptions(With(G->Options(), {goColSizing}));
  const Integer before = G->ColWidths(2);
  const TPoint edge = CellPoint(G, 2, 0, before - 1, 5);
  LeftDown(G, edge);
  const TPoint out(Rtl() ? -20 : G->Width() + 20, edge.Y);
  MouseTo(G, out, MK_LBUTTON);
  LeftUp(G, out);
  Pump(1);
  EXPECT_EQ(G->ColWidths(2), before);
  EXPECT_EQ(G->GridState(), gsNormal);
  // Released inside, the same drag sizes.
  const Integer dir = Rtl() ? -1 : 1;
  LeftDown(G, edge);
  const TPoint in(edge.X + dir * 20, edge.Y);
  MouseTo(G, in, MK_LBUTTON);
  LeftUp(G, in);
  Pump(1);
  EXPECT_EQ(G->ColWidths(2), before + 20);
}

TEST_P(MouseOverrides, FixedDropDownButtonPressAsksTheEvent) {
  G->ControlLook()->SetFixedDropDownButton(true);
  G->SetHoverFixedCells(hfFixedRows);
  std::vector<String> log;
  G->OnFixedDropDownClick = [&](TObject*, Integer c, Integer r, TPopupMenu*& menu, bool& keep) {
    log.push_back(IntToStr(c) + u"," + IntToStr(r));
    menu = nullptr;
    keep = true;
  };
  const Integer w = G->ColWidths(2);
  struct TCase {
    const char* Name;
    Integer FromLeading;
    bool Fires;
  };
  const std::vector<TCase> cases = {
      {"AtTheFarEdge", w - 5, true},
      {"SixteenFromTheEdge", w - 16, true},
      {"MidCell", w / 2 - 10, false},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    log.clear();
    const TPoint p = CellPoint(G, 2, 0, k.FromLeading, 5);
    LeftDown(G, p);
    EXPECT_EQ(G->FixedDropDownPressed(), k.Fires);
    LeftUp(G, p);
    EXPECT_FALSE(G->FixedDropDownPressed());
    EXPECT_EQ(log, k.Fires ? std::vector<String>{u"2,0"} : std::vector<String>{});
  }
  // A normal cell has no such button.
  log.clear();
  LeftClick(G, CellPoint(G, 2, 3, w - 5, 5));
  EXPECT_TRUE(log.empty());
}

TEST_P(MouseOverrides, FixedDropDownMenuPopsUnderTheLitCell) {
  G->ControlLook()->SetFixedDropDownButton(true);
  G->SetHoverFixedCells(hfFixedRows);
  auto* menu = new TPopupMenu(S->Form);
  auto* item = new TMenuItem(menu);
  item->SetCaption(u"مرتب کردن");
  menu->Items()->Add(item);
  G->SetFixedDropDownMenu(menu);
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept lit" : "not kept");
    G->OnFixedDropDownClick = [&](TObject*, Integer, Integer, TPopupMenu*&, bool& k) { k = keep; };
    bool ran = false;
    TPoint shown;
    TGridCoord lit{-1, -1};
    const TMenuLoopHook old = SetMenuLoopHook([&](TMenuWindow*) {
      ran = true;
      shown = menu->PopupPoint();
      lit = TGridCoord{G->HoverFixedX, G->HoverFixedY};
      menu->CloseMenu();
    });
    const Integer w = G->ColWidths(3);
    LeftDown(G, CellPoint(G, 3, 0, w - 4, 5));
    SetMenuLoopHook(old);
    LeftUp(G, CellPoint(G, 3, 0, w - 4, 5));
    ASSERT_TRUE(ran);
    EXPECT_EQ(menu->Tag(), 3);
    EXPECT_EQ(lit.X, 3);
    EXPECT_EQ(lit.Y, 0);
    const TRect r = G->CellRect(3, 0);
    EXPECT_EQ(shown, G->ClientToScreen(TPoint(Rtl() ? r.Left : r.Right - 16, r.Bottom)));
    // Afterwards the cell is no longer lit; the hover follows the pointer again unless kept.
    EXPECT_EQ(G->HoverFixedX, -1);
    G->ResetFixedCellHighlight();
  }
}

// With a column hidden before it, a pressed or released cell asks for its own place to be
// painted again: a form button in a cell, the fixed cell lit while its drop-down menu is open,
// and the pressed look of a fixed cell.
TEST_P(MouseOverrides, APressedCellAfterAHiddenColumnIsPaintedAgainInItsPlace) {
  G->HideColumn(1);
  ASSERT_EQ(G->ColCount(), 4);
  // Everything pending painted: what waits afterwards is what the press or release asked for.
  auto settle = [&] {
    Pump();
    UpdateWindow(G->Handle());
  };
  auto pendingCovers = [&](Integer ACol, Integer ARow) {
    TRect pending;
    if (!GetUpdateRect(G->Handle(), &pending, false)) return false;
    const TRect r = G->CellRect(ACol, ARow);
    return PtInRect(&pending, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)) != 0;
  };

  SCOPED_TRACE("a form button in shown column 2 (real column 3)");
  G->SetOptions(With(G->Options(), {goEditing}));
  G->SetCells(3, 2, u"<CONTROL TYPE=\"BUTTON\" ID=\"go\" WIDTH=\"40\" VALUE=\"برو\">");
  G->SetCol(2);
  G->SetRow(2);
  const TPoint at = Along(2, 2, 8, 8);
  String id, type;
  ASSERT_EQ(G->AnchorAt(2, 2, at.X, at.Y, &id, &type), u"ctrl");
  ASSERT_EQ(type, u"BUTTON");
  MouseTo(G, at);
  settle();
  SendMessage(G->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.X, at.Y));
  EXPECT_TRUE(pendingCovers(2, 2)) << "pressed";
  settle();
  SendMessage(G->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(at.X, at.Y));
  EXPECT_TRUE(pendingCovers(2, 2)) << "released";

  SCOPED_TRACE("the drop-down button of fixed shown column 3 (real column 4)");
  G->ControlLook()->SetFixedDropDownButton(true);
  G->SetHoverFixedCells(hfFixedRows);
  auto* menu = new TPopupMenu(S->Form);
  auto* item = new TMenuItem(menu);
  item->SetCaption(u"مرتب کردن");
  menu->Items()->Add(item);
  G->SetFixedDropDownMenu(menu);
  const TPoint drop = CellPoint(G, 3, 0, G->ColWidths(3) - 4, 5);
  MouseTo(G, drop);
  settle();
  bool ran = false, litPending = false;
  const TMenuLoopHook old = SetMenuLoopHook([&](TMenuWindow*) {
    ran = true;
    litPending = pendingCovers(3, 0);
    menu->CloseMenu();
  });
  SendMessage(G->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(drop.X, drop.Y));
  SetMenuLoopHook(old);
  ASSERT_TRUE(ran);
  EXPECT_TRUE(litPending) << "lit while the menu is open";
  EXPECT_TRUE(pendingCovers(3, 0)) << "no longer lit";
  SendMessage(G->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(drop.X, drop.Y));
  G->SetFixedDropDownMenu(nullptr);
  G->ControlLook()->SetFixedDropDownButton(false);
  G->ResetFixedCellHighlight();

  SCOPED_TRACE("the pressed look of fixed shown column 3 (real column 4)");
  G->ControlLook()->SetFixedGradientDownTo(clRed);
  const TPoint head = Along(3, 0, 10, 5);
  MouseTo(G, head);
  settle();
  SendMessage(G->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(head.X, head.Y));
  EXPECT_TRUE(pendingCovers(3, 0)) << "pressed";
  settle();
  SendMessage(G->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(head.X, head.Y));
  EXPECT_TRUE(pendingCovers(3, 0)) << "released";
}

TEST_P(MouseOverrides, RangeSelectEditingOpensOnTheCurrentCell) {
  G->MouseActions()->SetRangeSelectAndEdit(true);
  G->SetOptions(With(G->Options(), {goRangeSelect}));
  G->SetCells(2, 3, u"قیمت");
  LeftClick(G, CellCentre(G, 2, 3));
  EXPECT_FALSE(G->EditorMode());
  // Pressed again, the current cell opens its editor.
  LeftClick(G, CellCentre(G, 2, 3));
  EXPECT_TRUE(G->Options().Contains(goEditing));
  EXPECT_TRUE(G->EditorMode());
  // A Shift press elsewhere makes a range, not an edit.
  LeftClick(G, CellCentre(G, 3, 5), MK_SHIFT);
  EXPECT_FALSE(G->Options().Contains(goEditing));
  const TGridRect s = G->Selection();
  EXPECT_EQ(s.Left, 2);
  EXPECT_EQ(s.Right, 3);
  EXPECT_EQ(s.Top, 3);
  EXPECT_EQ(s.Bottom, 5);
}

TEST_P(MouseOverrides, ReleaseReportsAChangedSelectionOnce) {
  std::vector<String> log;
  G->OnSelectionChanged = [&](TObject*, Integer l, Integer t, Integer r, Integer b) {
    log.push_back(IntToStr(l) + u"," + IntToStr(t) + u"-" + IntToStr(r) + u"," + IntToStr(b));
  };
  LeftClick(G, CellCentre(G, 3, 4));
  EXPECT_EQ(std::count(log.begin(), log.end(), u"3,4-3,4"), 1);
  // A click on the current cell changes nothing and reports nothing.
  log.clear();
  LeftClick(G, CellCentre(G, 3, 4));
  EXPECT_TRUE(log.empty());
  // A right click reports only when it selects.
  RightClick(G, CellCentre(G, 2, 2));
  EXPECT_TRUE(log.empty());
  G->MouseActions()->SetSelectOnRightClick(true);
  RightClick(G, CellCentre(G, 2, 2));
  EXPECT_EQ(std::count(log.begin(), log.end(), u"2,2-2,2"), 1);
}

INSTANTIATE_TEST_SUITE_P(BothDirections, MouseOverrides, ::testing::Bool());

TEST(FilterDropDownPlace, TheListStaysInsideTheGrid) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    TShownGrid s(4, 6, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    for (Integer r = 1; r < 6; ++r) g->SetCells(3, r, u"کالای بسیار طولانی شماره " + IntToStr(r));
    g->SetFilterDropDownAuto(true);
    g->FilterDropDown()->SetAutoSize(true);
    // The list is wider than the column and the column stands at the grid's far edge.
    g->SetColWidths(3, 60);
    Pump();
    const TRect r = g->CellRect(3, 0);
    LeftClick(g, CellPoint(g, 3, 0, r.Width() - 6, r.Height() / 2));
    Pump();
    TCustomListBox* l = g->FilterDropList();
    ASSERT_TRUE(l && l->Visible());
    EXPECT_GE(l->Left(), 0);
    EXPECT_LE(l->Left() + l->Width(), g->ClientWidth());
    EXPECT_GT(l->Width(), r.Width());
    // Any other release closes it.
    LeftClick(g, CellCentre(g, 1, 3));
    Pump();
    EXPECT_FALSE(l->Visible());
  }
}
