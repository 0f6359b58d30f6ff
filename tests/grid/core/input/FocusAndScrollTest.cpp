// The window side as the user meets it: an editor over a cell when the view scrolls, what the
// focus repaints going and coming (and the rich edit it ends), a form button held down when the
// focus goes, the wheel at the end of the rows under the search bar, and the unit editor's
// report.
#include "drawing/RichText.h"
#include "grid/core/editing/EditorControls.h"
#include "grid/core/editing/RichInplaceEditor.h"
#include "grid/core/input/SearchControls.h"
#include "grid/core/model/ScrollBars.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// A grid that records the area each of its paints covers.
class TPaintAreaGrid : public TRavUvuzovOvaz {
 public:
  using TRavUvuzovOvaz::TRavUvuzovOvaz;
  TRect Painted;
  void Paint() override {
    const TRect clip = Canvas()->ClipRect();
    if (IsRectEmpty(&Painted))
      Painted = clip;
    else
      UnionRect(&Painted, &Painted, &clip);
    TRavUvuzovOvaz::Paint();
  }
};

struct TShownPaintGrid {
  TForm* Form;
  TPaintAreaGrid* Grid;
  TEdit* Other;
  TShownPaintGrid(Integer Cols, Integer Rows, bool Rtl) {
    Form = new TForm(nullptr);
    Form->SetBounds(60, 60, 700, 420);
    Grid = new TPaintAreaGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 660, 340);
    if (Rtl) Grid->SetBiDiMode(bdRightToLeft);
    Grid->SetColCount(Cols);
    Grid->SetRowCount(Rows);
    Other = new TEdit(Form);
    Other->SetParent(Form);
    Other->SetBounds(10, 350, 100, 24);
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
  }
  ~TShownPaintGrid() { TObject::Free(Form); }
  // What the next paints cover, after what is pending was painted.
  void StartRecording() {
    Pump();
    Grid->Update();
    Grid->Painted = TRect();
  }
  bool PaintedCovers(const TRect& R) {
    Pump();
    Grid->Update();
    const TRect p = Grid->Painted;
    return p.Left <= R.Left && p.Top <= R.Top && p.Right >= R.Right && p.Bottom >= R.Bottom;
  }
};

}  // namespace

// A spin editor (and a combo) open on a row stores its value and closes when the view scrolls
// away under it; the default editor moves with its cell.
TEST(GridScroll, ASpecialEditorClosesWhenTheViewScrolls) {
  for (const TEditorType kind : {edSpinEdit, edComboEdit}) {
    SCOPED_TRACE(Integer(kind));
    TShownGrid s(5, 40);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetOptions(With(g->Options(), {goEditing}));
    g->OnGetEditorType = [&](TObject*, Integer, Integer, TEditorType& e) { e = kind; };
    g->SetCells(2, 3, u"5");
    g->GotoCell(2, 3);
    s.Focus();
    PressKeys(VK_F2);
    ASSERT_NE(g->EditCtrl(), nullptr);
    TWinControl* ctl = g->EditCtrl();
    ASSERT_TRUE(ctl->Visible());
    if (kind == edSpinEdit) PressKeys(VK_PRIOR);  // 6
    g->SetTopRow(10);
    Pump();
    EXPECT_FALSE(ctl->Visible());
    EXPECT_FALSE(g->EditMode());
    EXPECT_EQ(g->Cells(2, 3), kind == edSpinEdit ? u"6" : u"5");
  }
}

// The focus's look is the whole merged block's, going and coming.
TEST(GridFocus, AMergedCurrentBlockIsRepaintedWholeOnFocusChanges) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TShownPaintGrid s(6, 8, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->MergeCells(2, 2, 3, 3);
    g->GotoCell(2, 2);
    const TRect block = g->CellRect(2, 2);
    ASSERT_GT(block.Width(), g->ColWidths(2));
    s.StartRecording();
    s.Other->SetFocus();
    EXPECT_TRUE(s.PaintedCovers(block));
    s.StartRecording();
    g->SetFocus();
    EXPECT_TRUE(s.PaintedCovers(block));
  }
}

// A form button pressed in a cell comes up when the focus goes before the release.
TEST(GridFocus, AFormButtonHeldDownComesUpWhenTheFocusGoes) {
  TShownPaintGrid s(4, 6, false);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetColWidths(1, 160);
  g->SetOptions(With(g->Options(), {goEditing}));
  g->SetCells(1, 2, u"<CONTROL TYPE=\"BUTTON\" ID=\"go\" WIDTH=\"60\" VALUE=\"برو\">");
  g->GotoCell(3, 4);
  Pump();
  const TPoint at = CellPoint(g, 1, 2, 8, 8);
  String id, type;
  ASSERT_EQ(g->AnchorAt(1, 2, at.X, at.Y, &id, &type), u"ctrl");
  ASSERT_EQ(type, u"BUTTON");
  LeftDown(g, at);
  s.StartRecording();
  s.Other->SetFocus();
  EXPECT_TRUE(s.PaintedCovers(g->CellRect(1, 2)));
}

// A wheel notch that reaches the end of the rows leaves the last row clear of the search bar.
TEST(GridWheel, TheLastRowComesOutFromUnderTheSearchBar) {
  TShownGrid s(4, 40);
  TRavUvuzovOvaz* g = s.Grid;
  g->SearchFooter()->SetVisible(true);
  g->MouseActions()->SetWheelAction(waScroll);
  g->MouseActions()->SetWheelIncrement(50);
  Pump();
  SendMessage(g->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(10, 10));
  Pump();
  const TRect last = g->CellRect(1, g->RowCount() - 1);
  ASSERT_GT(last.Height(), 0);
  ASSERT_NE(g->SearchPanel(), nullptr);
  EXPECT_LE(last.Bottom, g->ClientHeight() - g->SearchPanel()->Height() + 2);
}

// With the wheel switched off a notch moves nothing; the program still hears it.
TEST(GridWheel, SwitchedOffItOnlyReportsTheNotch) {
  TShownGrid s(4, 60);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetEnableWheel(false);
  g->GotoCell(1, 5);
  std::vector<String> heard;
  g->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool&) { heard.push_back(u"down"); };
  g->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool&) { heard.push_back(u"up"); };
  SendMessage(g->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(10, 10));
  SendMessage(g->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(10, 10));
  EXPECT_EQ(g->TopRow(), 1);
  EXPECT_EQ(g->Row(), 5);
  SendMessage(g->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(10, 10));
  EXPECT_EQ(heard, (std::vector<String>{u"down", u"down", u"up"}));
}

// Every notch is reported to the program once, whatever the step and the wheel's action: with
// its own step set the report carries no keys or point, otherwise the keys held and the pointer.
TEST(GridWheel, EveryNotchIsReportedOnce) {
  struct TCase {
    const char* Name;
    TWheelAction Action;
    Integer Increment;
    bool Disjunct;
    bool Bare;  // reported without keys and point
  };
  const TCase cases[] = {
      {"moving the cursor by the system's lines", waMoveSelection, 0, false, false},
      {"scrolling by the system's lines", waScroll, 0, false, false},
      {"moving the cursor by its own step", waMoveSelection, 2, false, true},
      {"scrolling by its own step", waScroll, 2, false, true},
      {"rows picked one by one", waMoveSelection, 0, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TShownGrid s(4, 60);
    TRavUvuzovOvaz* g = s.Grid;
    g->MouseActions()->SetWheelAction(c.Action);
    g->MouseActions()->SetWheelIncrement(c.Increment);
    g->MouseActions()->SetDisjunctRowSelect(c.Disjunct);
    g->GotoCell(1, 20);
    g->SetTopRow(15);
    std::vector<String> heard;
    auto hear = [&](const char16_t* Way, TShiftState Shift, TPoint Pos) {
      heard.push_back(String(Way) + (Shift.Contains(ssShift) ? u" shift " : u" ") + IntToStr(Pos.X) + u"," +
                      IntToStr(Pos.Y));
    };
    g->OnMouseWheelDown = [&](TObject*, TShiftState Shift, TPoint Pos, bool&) { hear(u"down", Shift, Pos); };
    g->OnMouseWheelUp = [&](TObject*, TShiftState Shift, TPoint Pos, bool&) { hear(u"up", Shift, Pos); };
    const TPoint at(30, 40);
    const Integer row = g->Row(), top = g->TopRow();
    SendMessage(g->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, -WHEEL_DELTA), MAKELPARAM(at.X, at.Y));
    SendMessage(g->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, WHEEL_DELTA), MAKELPARAM(at.X, at.Y));
    SendMessage(g->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, WHEEL_DELTA), MAKELPARAM(at.X, at.Y));
    const std::vector<String> want =
        c.Bare ? std::vector<String>{u"down 0,0", u"up 0,0", u"up 0,0"}
               : std::vector<String>{u"down shift 30,40", u"up shift 30,40", u"up shift 30,40"};
    EXPECT_EQ(heard, want);
    // The notches still moved the grid: one down and two up leave it one notch higher.
    if (c.Action == waScroll) EXPECT_LT(g->TopRow(), top);
    else EXPECT_LT(g->Row(), row);
  }
}

// Enabling or disabling the grid repaints all of it: every cell shows whether it may be used.
TEST(GridWindowMessages, EnablingRepaintsTheWholeGrid) {
  TShownPaintGrid s(4, 8, false);
  for (const bool enabled : {false, true}) {
    s.StartRecording();
    s.Grid->SetEnabled(enabled);
    EXPECT_TRUE(s.PaintedCovers(TRect(0, 0, s.Grid->ClientWidth(), s.Grid->ClientHeight()))) << enabled;
  }
}

// A rich-text edit left open while the user was in another control ends, storing what was typed,
// when the grid gets the focus back.
TEST(GridFocus, ARichEditLeftOpenEndsWhenTheGridGetsTheFocusBack) {
  TShownGrid s(4, 5, true);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goEditing}));
  g->SetColWidths(2, 160);
  g->OnGetEditorType = [](TObject*, Integer c, Integer, TEditorType& e) {
    if (c == 2) e = edRichEdit;
  };
  auto* other = new TEdit(s.Form);
  other->SetParent(s.Form);
  other->SetBounds(10, 360, 80, 22);
  g->SetCells(2, 1, u"دوم");
  g->FocusCell(2, 1);
  s.Focus();
  PressKeys(VK_F2);
  TDidOduvOrez* e = g->InplaceRichEdit();
  ASSERT_TRUE(e->Visible());
  e->Perform(EM_SETSEL, 3, 3);
  TypeText(u"ین");
  other->SetFocus();
  Pump();
  ASSERT_TRUE(e->Visible());  // the other control is no reason to end it
  g->SetFocus();
  Pump();
  EXPECT_FALSE(e->Visible());
  EXPECT_FALSE(g->EditMode());
  EXPECT_EQ(ParseRichText(g->Cells(2, 1)).PlainText(), u"دومین");
}

// The unit editor's choice of a unit reaches the grid's handler with the cell being edited.
TEST(GridEvents, AUnitChosenInTheUnitEditorIsReported) {
  TShownGrid s(4, 4);
  TRavUvuzovOvaz* g = s.Grid;
  g->GotoCell(2, 1);
  std::vector<String> log;
  g->OnUnitChanged = [&](TObject* Sender, Integer ACol, Integer ARow, const String& NewUnit) {
    EXPECT_EQ(Sender, g);
    log.push_back(IntToStr(ACol) + u"," + IntToStr(ARow) + u":" + NewUnit);
  };
  TGridUnitEditBtn* u = g->UnitEditBtn();
  u->SetParent(g);
  u->Units()->SetCommaText(u"m,cm");
  u->SetTextAndUnit(u"5cm");
  Pump();
  u->Perform(WM_COMMAND, MAKEWPARAM(1, 0), 0);  // the unit menu's first item
  u->Perform(WM_COMMAND, MAKEWPARAM(1, 0), 0);  // the same unit again: no change
  EXPECT_EQ(log, (std::vector<String>{u"2,1:m"}));
  // The floating footer's drawing surface is its own canvas.
  g->FloatingFooter()->SetVisible(true);
  Pump();
  ASSERT_NE(g->FooterPanel(), nullptr);
  EXPECT_EQ(g->FooterCanvas(), g->FooterPanel()->Canvas());
}

// A new width re-stretches the stretch column, except while a horizontal scroll bar is kept
// shown (the user scrolls to what does not fit), in both reading orders.
TEST(GridWindowMessages, ANewWidthStretchesUnlessAHorizontalBarIsKept) {
  for (const bool rtl : {false, true})
    for (const TScrollBarAlways kept : {saNone, saVert, saHorz, saBoth}) {
      SCOPED_TRACE(std::string(rtl ? "rtl " : "ltr ") + std::to_string(Integer(kept)));
      TShownGrid s(4, 4, rtl);
      TRavUvuzovOvaz* g = s.Grid;
      g->ColumnSize()->SetStretch(true);
      GridScrollBars(g)->SetScrollBarAlways(kept);
      // Well inside the form: the form's own resizing is not what is looked at here.
      g->SetWidth(300);
      Pump();
      const Integer before = g->ColWidths(3);
      g->SetWidth(380);
      Pump();
      const bool stretches = kept == saNone || kept == saVert;
      EXPECT_EQ(g->ColWidths(3), stretches ? before + 80 : before);
    }
}

// The grid answers an erase request with 0 and leaves the surface as it was: its paint covers
// every pixel.
TEST(GridWindowMessages, TheBackgroundIsNeverErasedApart) {
  TShownGrid s(3, 3);
  s.Grid->SetColor(clYellow);
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(40, 40);
  b.Canvas()->Brush()->SetColor(clFuchsia);
  b.Canvas()->FillRect(TRect(0, 0, 40, 40));
  EXPECT_EQ(s.Grid->Perform(WM_ERASEBKGND, WPARAM(b.Canvas()->Handle()), 0), 0);
  EXPECT_EQ(ColorToRGB(b.Canvas()->Pixels(20, 20)), ColorToRGB(clFuchsia));
}

// At design time a scroll repaints the whole grid, not only the strip that came into view.
TEST(GridScroll, AtDesignTimeAScrollRepaintsEverything) {
  TShownPaintGrid s(4, 40, false);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetDesigning(true);
  s.StartRecording();
  g->SetTopRow(g->TopRow() + 1);
  EXPECT_TRUE(s.PaintedCovers(g->ClientRect()));
  g->SetDesigning(false);
}

// A grid being taken down answers its messages through the platform only: no event of its own.
TEST(GridWindowMessages, AGridBeingTakenDownRaisesNothingOfItsOwn) {
  TShownGrid s(4, 5);
  TRavUvuzovOvaz* g = s.Grid;
  const UINT editDone = RegisterWindowMessage(u"GridEditDone");
  Integer done = 0;
  g->OnEditCellDone = [&](TObject*, Integer, Integer) { ++done; };
  g->Perform(editDone, 1, 2);
  ASSERT_EQ(done, 1);
  g->Destroying();
  g->Perform(editDone, 1, 2);
  EXPECT_EQ(done, 1);
}

// Select runs the cell-selection logic for the current cell: its editing rights are asked again
// (a refusal ends the editing option the grid switched on for it).
TEST(GridWindowMessages, SelectAsksTheCurrentCellsRightsAgain) {
  TShownGrid s(4, 5);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goEditing}));
  g->GotoCell(2, 3);
  std::vector<String> asked;
  bool allow = false;
  g->OnCanEditCell = [&](TObject*, Integer ARow, Integer ACol, bool& CanEdit) {
    asked.push_back(IntToStr(ACol) + u"," + IntToStr(ARow));
    CanEdit = allow;
  };
  g->Select();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), u"2,3");
  EXPECT_FALSE(g->Options().Contains(goEditing));
  allow = true;
  g->Select();
  EXPECT_TRUE(g->Options().Contains(goEditing));
}
