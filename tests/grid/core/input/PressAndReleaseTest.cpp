// Details of a press and its release, driven by button messages to a shown grid: the caret of an
// editor a click opens, a press on the row just below the shown ones (scrolling it into view,
// with and without a range or the scroll), the filter glyph's click area, the form control combo
// of markup text, header drags that move columns, the edit mode of the current cell asked anew,
// and what an edit goes back to after the current row was removed.
#include "drawing/MarkupText.h"
#include "grid/core/arranging/FilterDropDown.h"
#include "grid/core/editing/ControlEdit.h"
#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/input/SearchControls.h"
#include "grid/core/model/CellRangeOperations.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

TEST(GridCaretPositioning, AClickThatOpensTheEditorPutsTheCaretWhereItHit) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    TShownGrid s(4, 6, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetColWidths(1, 220);
    g->SetOptions(With(g->Options(), {goEditing}));
    g->MouseActions()->SetDirectEdit(true);
    const String text = u"abcdefghijklmnopqrst";
    g->SetCells(1, 2, text);
    g->SetCells(1, 4, text);
    // Without it the editor opens with its text selected.
    LeftClick(g, CellPoint(g, 1, 2, 50, 8));
    Pump();
    VUzeVizozazOzav* e = g->NormalEdit();
    ASSERT_TRUE(e && e->Visible());
    EXPECT_EQ(e->SelLength(), Integer(text.size()));
    g->MouseActions()->SetCaretPositioning(true);
    const TPoint at = CellPoint(g, 1, 4, 50, 8);
    LeftClick(g, at);
    Pump();
    e = g->NormalEdit();
    ASSERT_TRUE(e && e->Visible());
    ASSERT_EQ(g->Row(), 4);
    const TPoint in = e->ScreenToClient(g->ClientToScreen(at));
    const Integer want = Integer(LOWORD(e->Perform(EM_CHARFROMPOS, 0, MAKELPARAM(in.X, in.Y))));
    EXPECT_GT(want, 0);
    EXPECT_LT(want, Integer(text.size()));
    EXPECT_EQ(e->SelStart(), want);
    EXPECT_EQ(e->SelLength(), 0);
    // What is typed goes in there.
    TypeText(u"X");
    EXPECT_EQ(e->Text(), text.substr(0, size_t(want)) + u"X" + text.substr(size_t(want)));
  }
}

// A press on the row only partly shown below the others: the grid scrolls it into view, so the
// pointer then lies over the row after it.
TEST(GridPressAtTheEdge, ARangeOrTheScrollAsTheOptionsSay) {
  struct TCase {
    const char* Name;
    bool NoAutoRangeScroll, NoScrollOnPartialRow;
    bool Scrolls, Range;
  };
  for (const TCase& k : {TCase{"Plain", false, false, true, true}, TCase{"NoAutoRangeScroll", true, false, true, false},
                         TCase{"NoScrollOnPartialRow", false, true, false, false}}) {
    SCOPED_TRACE(k.Name);
    TShownGrid s(5, 40);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetDefaultRowHeight(23);
    g->SetOptions(With(g->Options(), {goRangeSelect}));
    g->MouseActions()->SetNoAutoRangeScroll(k.NoAutoRangeScroll);
    g->MouseActions()->SetNoScrollOnPartialRow(k.NoScrollOnPartialRow);
    Pump();
    const Integer top = g->TopRow(), partial = top + g->VisibleRowCount();
    const TPoint at(g->CellRect(2, 1).Left + 10, g->ClientHeight() - 3);
    ASSERT_EQ(g->MouseCoord(at.X, at.Y).Y, partial);
    LeftDown(g, at);
    EXPECT_EQ(g->Row(), partial);
    EXPECT_EQ(g->TopRow() != top, k.Scrolls);
    // The pointer stays where it pressed: only the rows moved under it.
    MouseTo(g, at, MK_LBUTTON);
    const TGridRect sel = g->Selection();
    EXPECT_EQ(sel.Top != sel.Bottom, k.Range);
    EXPECT_EQ(sel.Top, partial);
    LeftUp(g, at);
    Pump();
  }
}

TEST(GridFilterGlyph, OnlyTheGlyphAwayFromTheSizingEdgeOpensTheList) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    TShownGrid s(4, 6, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetRowHeights(0, 40);
    for (Integer r = 1; r < 6; ++r) g->SetCells(1, r, u"v" + IntToStr(r % 3));
    g->SetFilterDropDownAuto(true);
    Pump();
    auto open = [&] { return g->FilterDropList() && g->FilterDropList()->Visible(); };
    const TRect r = g->CellRect(1, 0);
    struct TAt {
      const char* Name;
      Integer FromTrailing, FromTop;
      bool Opens;
    };
    for (const TAt& a : {TAt{"OnTheGlyph", 10, 8, true}, TAt{"FourFromTheEdge", 4, 8, true},
                         TAt{"ThreeFromTheEdge", 3, 8, false}, TAt{"OnTheEdge", 1, 8, false},
                         TAt{"BelowTheGlyph", 10, 20, false}, TAt{"LeftOfTheGlyph", 17, 8, false}}) {
      SCOPED_TRACE(a.Name);
      LeftClick(g, CellPoint(g, 1, 0, r.Width() - a.FromTrailing, a.FromTop));
      Pump();
      EXPECT_EQ(open(), a.Opens);
      // Any other release closes the list.
      LeftClick(g, CellCentre(g, 2, 3));
      Pump();
      EXPECT_FALSE(open());
    }
  }
}

TEST(GridFormControls, AComboControlTakesNoMoreThanItsMaxLength) {
  TShownGrid s(4, 5);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetColWidths(1, 200);
  g->SetOptions(With(g->Options(), {goEditing}));
  g->SetCells(1, 2, u"<CONTROL TYPE=\"COMBO\" ID=\"city\" WIDTH=\"120\" VALUE=\"ab\" MAXLEN=\"5\">");
  g->OnControlComboList = [](TObject*, Integer, Integer, const String&, const String&, const String&, TStrings* v,
                             bool& Edit, Integer&) {
    v->Add(u"ab");
    Edit = true;
  };
  Pump();
  // The control where it is laid out: the first point of the cell the markup finds it at.
  TPoint at(-1, -1);
  for (Integer x = 2; x < 150 && at.X < 0; x += 2) {
    const TPoint p = CellPoint(g, 1, 2, x, 10);
    String id;
    if (g->AnchorAt(1, 2, p.X, p.Y, &id) == u"ctrl" && id == u"city") at = p;
  }
  ASSERT_GE(at.X, 0);
  LeftClick(g, at);
  Pump();
  TControlCombo* cb = g->ControlComboEditor();
  ASSERT_TRUE(cb && cb->Visible());
  EXPECT_EQ(cb->MaxLength(), 5);
  cb->SetDroppedDown(false);
  cb->SetFocus();
  Pump();
  cb->SelectAll();
  TypeText(u"abcdefgh");
  EXPECT_EQ(cb->Text(), u"abcde");
}

TEST(GridHeaderMove, ADraggedColumnIsMovedByTheGridAndAPlainClickStillSorts) {
  TShownGrid s(6, 5);
  TRavUvuzovOvaz* g = s.Grid;
  for (Integer c = 0; c < 6; ++c)
    for (Integer r = 0; r < 5; ++r) g->SetCells(c, r, IntToStr(c) + u":" + IntToStr(r % 2 ? r : 10 - r));
  g->SetOptions(With(g->Options(), {goColMoving}));
  g->SortSettings()->SetShow(true);
  std::vector<Integer> sorts;
  g->OnClickSort = [&](TObject*, Integer c) { sorts.push_back(c); };
  Pump();
  // A click on a header of a grid that moves columns sorts by it.
  LeftClick(g, CellCentre(g, 2, 0));
  EXPECT_EQ(sorts, std::vector<Integer>{2});
  sorts.clear();
  // A drag moves the column as MoveColumn does: the order is recorded on the way.
  LeftDown(g, CellCentre(g, 1, 0));
  MouseTo(g, CellCentre(g, 2, 0), MK_LBUTTON);
  MouseTo(g, CellCentre(g, 4, 0), MK_LBUTTON);
  LeftUp(g, CellCentre(g, 4, 0));
  Pump();
  EXPECT_EQ(g->Cells(4, 0), u"1:10");
  EXPECT_TRUE(sorts.empty());
  EXPECT_EQ(g->ColumnPosition(1), 4);
  EXPECT_EQ(g->ColumnPosition(4), 3);
  ResetColumnOrder(g);
  for (Integer c = 0; c < 6; ++c) EXPECT_EQ(g->Cells(c, 0), IntToStr(c) + u":10");
}

TEST(GridEditMode, UpdateEditModeAsksTheCurrentCellAgain) {
  TShownGrid s(4, 5);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goEditing}));
  g->GotoCell(1, 2);
  bool locked = false;
  g->OnCanEditCell = [&](TObject*, Integer, Integer, bool& can) { can = !locked; };
  locked = true;
  g->UpdateEditMode();
  EXPECT_FALSE(g->Options().Contains(goEditing));
  TypeText(u"z");
  Pump();
  EXPECT_FALSE(g->EditorMode());
  EXPECT_EQ(g->Cells(1, 2), u"");
  locked = false;
  g->UpdateEditMode();
  EXPECT_TRUE(g->Options().Contains(goEditing));
  TypeText(u"z");
  Pump();
  EXPECT_TRUE(g->EditorMode());
}

// The current row removed: an edit of the row that takes its place starts from, and goes back
// to, that row's own text.
TEST(GridRemoveRows, TheCurrentCellsEditStartsFromItsOwnText) {
  TShownGrid s(4, 7);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goEditing}));
  for (Integer r = 1; r < 7; ++r) g->SetCells(1, r, u"d" + IntToStr(r));
  std::vector<String> changed;
  g->OnCellValidate = [](TObject*, Integer, Integer, String& v, bool& valid) { valid = v != u"bad"; };
  g->OnCellsChanged = [&](TObject*, TRect r) { changed.push_back(IntToStr(r.Top)); };
  g->GotoCell(1, 3);
  Pump();
  g->RemoveRows(3, 1);
  ASSERT_EQ(g->Row(), 3);
  ASSERT_EQ(g->Cells(1, 3), u"d4");
  EXPECT_EQ(g->OriginalCellValue(), u"d4");
  // A refused value gives the cell back its own text.
  PressKeys(VK_F2);
  PressKeys(u'A', TShiftState{ssCtrl});
  TypeText(u"bad");
  PressKeys(VK_RETURN);
  Pump();
  EXPECT_EQ(g->Cells(1, 3), u"d4");
  // The removed row's text typed there is a change.
  if (g->EditorMode()) PressKeys(VK_ESCAPE);
  PressKeys(VK_F2);
  PressKeys(u'A', TShiftState{ssCtrl});
  TypeText(u"d3");
  changed.clear();
  PressKeys(VK_RETURN);
  Pump();
  EXPECT_EQ(g->Cells(1, 3), u"d3");
  EXPECT_FALSE(changed.empty());
}

TEST(GridPressOnCellGraphics, ARadioGroupAlwaysActiveTakesAPressInAGridThatDoesNotEdit) {
  TShownGrid s(5, 6);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetRowHeights(2, 60);
  TStrings* items = g->CreateRadio(3, 2, 0, -1);
  items->Add(u"الف");
  items->Add(u"ب");
  items->Add(u"پ");
  const TRect r = g->CellRect(3, 2);
  const TPoint third((r.Left + r.Right) / 2, r.Top + 45);
  LeftClick(g, third);
  EXPECT_EQ(g->Cells(3, 2), u"");
  g->ControlLook()->SetRadioAlwaysActive(true);
  LeftClick(g, third);
  EXPECT_EQ(g->Cells(3, 2), u"پ");
}

TEST(GridPressOnCellGraphics, RowBoxesOfColumnZeroSelectRows) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    TShownGrid s(4, 6, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->MouseActions()->SetHotmailRowSelect(true);
    std::vector<String> clicks;
    g->OnCheckBoxClick = [&](TObject*, Integer c, Integer r, bool st) {
      clicks.push_back(IntToStr(c) + u"," + IntToStr(r) + (st ? u" on" : u" off"));
    };
    LeftClick(g, CellCentre(g, 0, 2));
    EXPECT_TRUE(g->RowSelect(2));
    EXPECT_FALSE(g->RowSelect(3));
    EXPECT_EQ(g->Cells(0, 2), u"");  // no check word in the row header
    LeftClick(g, CellCentre(g, 0, 4));
    EXPECT_TRUE(g->RowSelect(2));
    EXPECT_TRUE(g->RowSelect(4));
    LeftClick(g, CellCentre(g, 0, 2));
    EXPECT_FALSE(g->RowSelect(2));
    // The header's box selects every row, and again none.
    LeftClick(g, CellCentre(g, 0, 0));
    for (Integer r = 1; r < 6; ++r) EXPECT_TRUE(g->RowSelect(r)) << r;
    LeftClick(g, CellCentre(g, 0, 0));
    for (Integer r = 1; r < 6; ++r) EXPECT_FALSE(g->RowSelect(r)) << r;
    EXPECT_EQ(clicks, (std::vector<String>{u"0,2 on", u"0,4 on", u"0,2 off", u"0,0 on", u"0,0 off"}));
  }
}

TEST(GridPressOnCellGraphics, AHeaderBoxWithCheckAllCheckSetsItsColumn) {
  TShownGrid s(4, 6);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goEditing}));
  g->ControlLook()->SetCheckAlwaysActive(true);
  g->MouseActions()->SetCheckAllCheck(true);
  g->AddCheckBoxColumn(2);
  g->SetCheckBoxState(2, 3, true);
  LeftClick(g, CellCentre(g, 2, 0));
  for (Integer r = 0; r < 6; ++r) EXPECT_TRUE(g->IsChecked(2, r)) << r;
  LeftClick(g, CellCentre(g, 2, 0));
  for (Integer r = 0; r < 6; ++r) EXPECT_FALSE(g->IsChecked(2, r)) << r;
}

TEST(GridPressOnMergedCells, TheBaseCellTakesThePressAndEditsAsTheSelection) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    TShownGrid s(5, 6, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetOptions(With(g->Options(), {goRangeSelect, goEditing}));
    g->MergeCells(2, 2, 2, 2);
    g->SetCells(2, 2, u"block");
    // A press on a covered cell makes the block's base cell current.
    LeftClick(g, CellPoint(g, 3, 3, 10, 10));
    EXPECT_EQ(g->Col(), 2);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_FALSE(g->EditorMode());
    // Pressed again as the selection, it edits.
    LeftClick(g, CellPoint(g, 3, 3, 10, 10));
    Pump();
    EXPECT_TRUE(g->EditorMode());
    EXPECT_EQ(g->Col(), 2);
  }
}

TEST(GridPressOnCellGraphics, ADoubleClickOnAnExpandGlyphIsNoDoubleClickOnTheCell) {
  TShownGrid s(5, 6);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goEditing}));
  g->AddExpand(2, 2, 60);
  std::vector<String> dbl;
  g->OnDblClickCell = [&](TObject*, Integer r, Integer c) { dbl.push_back(IntToStr(r) + u"," + IntToStr(c)); };
  const TRect e = g->GetCellExpandRect(2, 2);
  ASSERT_GT(e.Width(), 0);
  LeftDblClick(g, TPoint((e.Left + e.Right) / 2, (e.Top + e.Bottom) / 2));
  EXPECT_TRUE(dbl.empty());
  LeftDblClick(g, CellCentre(g, 3, 3));
  EXPECT_EQ(dbl, std::vector<String>{u"3,3"});
}

TEST(GridRightPress, SelectOnRightClickTakesTheCellIntoTheDisjunctCells) {
  TShownGrid s(5, 6);
  TRavUvuzovOvaz* g = s.Grid;
  g->MouseActions()->SetDisjunctCellSelect(true);
  g->MouseActions()->SetSelectOnRightClick(true);
  RightClick(g, CellCentre(g, 2, 3));
  EXPECT_TRUE(g->SelectedCells(2, 3));
  EXPECT_EQ(g->SelectedCellsCount(), 1);
  EXPECT_EQ(g->Col(), 2);
  EXPECT_EQ(g->Row(), 3);
  RightClick(g, CellCentre(g, 3, 4));
  EXPECT_TRUE(g->SelectedCells(3, 4));
  EXPECT_FALSE(g->SelectedCells(2, 3));
}

namespace {

// A grid that lists what it hears of whole-grid work.
class TNotedGrid : public TRavUvuzovOvaz {
 public:
  using TRavUvuzovOvaz::TRavUvuzovOvaz;
  void ExportNotification(Integer State, Integer Row) override {
    Heard.push_back(IntToStr(State) + u"," + IntToStr(Row));
  }
  std::vector<String> Heard;
};

}  // namespace

TEST(GridHeaderSelect, TheCornerSelectsAllAndTellsTheProgressHook) {
  TForm* form = new TForm(nullptr);
  Owned<TForm> own(form);
  form->SetBounds(60, 60, 500, 300);
  auto* g = new TNotedGrid(form);
  g->SetParent(form);
  g->SetBounds(0, 0, 460, 240);
  g->SetColCount(4);
  g->SetRowCount(5);
  g->SetOptions(With(g->Options(), {goRangeSelect}));
  g->MouseActions()->SetAllSelect(true);
  ShowAndActivate(form);
  g->SetFocus();
  Pump();
  LeftClick(g, CellCentre(g, 0, 0));
  const TGridRect sel = g->Selection();
  EXPECT_EQ(sel.Left, 1);
  EXPECT_EQ(sel.Top, 1);
  EXPECT_EQ(sel.Right, 3);
  EXPECT_EQ(sel.Bottom, 4);
  EXPECT_EQ(g->Heard, (std::vector<String>{u"0,-1", u"1,4", u"4,-1"}));
}

TEST(GridSearchBar, RowsMovedIntoViewStayClearOfIt) {
  TShownGrid s(4, 40);
  TRavUvuzovOvaz* g = s.Grid;
  g->SearchFooter()->SetVisible(true);
  Pump();
  Integer bar = 0;
  for (Integer i = 0; i < g->ControlCount(); ++i)
    if (auto* p = dynamic_cast<TSearchPanel*>(g->Controls(i)); p && p->Visible()) bar = p->Height();
  ASSERT_GT(bar, 0);
  // The Row setter onto the last row.
  g->SetRow(39);
  Pump();
  EXPECT_LE(g->CellRect(1, 39).Bottom, g->ClientHeight() - bar + 2);
  // A row on view by count but under the bar.
  g->SetTopRow(1);
  g->SetRow(1);
  const Integer under = g->TopRow() + g->VisibleRowCount() - 1;
  ASSERT_GT(g->CellRect(1, under).Bottom, g->ClientHeight() - bar);
  g->ScrollInView(1, under);
  Pump();
  EXPECT_LE(g->CellRect(1, under).Bottom, g->ClientHeight() - bar);
}

TEST(GridCellHints, ACommentShowsAtItsCellsTopTrailingCorner) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "rtl" : "ltr");
    TShownGrid s(4, 4, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->AddComment(2, 2, u"پرداخت نشده");
    auto hintAt = [&](Integer c, Integer r, TPoint& at) {
      THintInfo info;
      info.CursorPos = CellCentre(g, c, r);
      g->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
      at = info.HintPos;
      return info.HintStr;
    };
    TPoint at;
    EXPECT_EQ(hintAt(2, 2, at), u"پرداخت نشده");
    const TRect r = g->CellRect(2, 2);
    EXPECT_EQ(at, g->ClientToScreen(TPoint(rtl ? r.Left : r.Right, r.Top)));
    EXPECT_EQ(hintAt(1, 2, at), u"");
  }
}
