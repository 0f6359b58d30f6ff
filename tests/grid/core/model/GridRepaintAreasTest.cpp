// The string grid as a window and a component: the areas it asks its window to repaint, read
// back from the window (a move that switches the editing right, the update bracket, the floating
// footer's strip); what loading applies once the description is read; what the date picker
// reports while it is used; and what freeing the grid gives back.
#include "grid/core/editing/DatePickers.h"
#include "platform/rtl/DateTime.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// What the window still has to repaint, in client pixels (empty when nothing).
TRect PendingRepaintOf(TWinControl* C) {
  TRect r;
  return GetUpdateRect(C->Handle(), &r, false) ? r : TRect();
}

// Paints what is pending, so that the next step's areas stand alone.
void PaintPending(TWinControl* C) {
  Pump();
  UpdateWindow(C->Handle());
  ASSERT_EQ(PendingRepaintOf(C), TRect());
}

}  // namespace

TEST(GridRepaintAreas, AMoveThatSwitchesEditingRepaintsNoMoreThanAPlainMove) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TShownGrid s(6, 8, rtl);
    TRavUvuzovOvaz* g = s.Grid;
    g->SetOptions(With(g->Options(), {goEditing}));
    // Arrow presses from column From to To on row 3; column Refused may not be edited.
    auto move = [&](Integer From, Integer To, Integer Refused) {
      g->OnCanEditCell = [Refused](TObject*, Integer, Integer ACol, bool& CanEdit) {
        if (ACol == Refused) CanEdit = false;
      };
      g->SetRow(3);
      g->SetCol(From);
      PaintPending(g);
      const bool forward = To > From;
      // The key as a message, so that nothing is painted before the areas are read.
      SendMessage(g->Handle(), WM_KEYDOWN, forward != rtl ? VK_RIGHT : VK_LEFT, 0);
      EXPECT_EQ(g->Col(), To);
      EXPECT_EQ(g->Options().Contains(goEditing), To != Refused);
      return PendingRepaintOf(g);
    };
    const TRect client = g->ClientRect();
    // Onto a refused cell (goEditing goes off), and back off it (on again).
    const TRect plainOn = move(2, 3, -1), switchedOff = move(2, 3, 3);
    EXPECT_EQ(switchedOff, plainOn);
    const TRect plainBack = move(3, 2, -1), switchedOn = move(3, 2, 3);
    EXPECT_EQ(switchedOn, plainBack);
    // Left to right a move repaints what it touches, not the whole grid.
    if (!rtl) {
      EXPECT_NE(switchedOff, client);
    }
  }
}

TEST(GridRepaintAreas, TheUpdateBracketRepaintsTheGridAfterAMoveThatSwitchedEditing) {
  TShownGrid s(6, 8);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetOptions(With(g->Options(), {goEditing}));
  g->OnCanEditCell = [](TObject*, Integer, Integer ACol, bool& CanEdit) {
    if (ACol == 3) CanEdit = false;
  };
  g->SetRow(3);
  g->SetCol(2);
  PaintPending(g);
  g->BeginUpdate();
  g->SetCells(5, 6, u"پنج");
  g->SetCol(3);
  EXPECT_FALSE(g->Options().Contains(goEditing));
  g->EndUpdate();
  // The texts changed inside the bracket show: the whole grid is repainted.
  EXPECT_EQ(PendingRepaintOf(g), g->ClientRect());
}

TEST(GridRepaintAreas, TheFloatingFooterIsRepaintedWithTheGrid) {
  TShownGrid s(5, 8);
  TRavUvuzovOvaz* g = s.Grid;
  g->FloatingFooter()->SetVisible(true);
  Pump();
  TCustomPanel* footer = g->FooterPanel();
  ASSERT_TRUE(footer->HandleAllocated());
  ASSERT_GT(footer->Height(), 0);
  PaintPending(g);
  PaintPending(footer);
  g->Invalidate();
  EXPECT_EQ(PendingRepaintOf(footer), footer->ClientRect());
  PaintPending(footer);
  // Hidden, it is left alone.
  g->FloatingFooter()->SetVisible(false);
  Pump();
  PaintPending(footer);
  g->Invalidate();
  EXPECT_EQ(PendingRepaintOf(footer), TRect());
}

namespace {

const char16_t* VizFormText = uR"(object VizForm: TForm
  Caption = 'x'
  object VizGrid: TRavUvuzovOvaz
    Width = 300
    Height = 200
    Look = glVIZ
  end
  object XpGrid: TRavUvuzovOvaz
    Width = 300
    Height = 200
  end
end
)";

struct TLookCall {
  TGridLook Look;
  bool Loading;
};
std::vector<TLookCall> GLookCalls;
void RecordingLookSetter(TRavUvuzovOvaz* G, TGridLook Value) {
  GLookCalls.push_back({Value, G->ComponentState().Contains(csLoading)});
  G->SetStoredLook(Value);
}

}  // namespace

// While the description is read a look sets none of its colours; the VIZ look is applied again
// once the grid is loaded, so that its colours come in.
TEST(GridLoading, TheVizLookIsAppliedAgainOnceLoaded) {
  const TGridLookSetter was = GridLookSetter();
  SetGridLookSetter(&RecordingLookSetter);
  GLookCalls.clear();
  TForm* f = new TForm(nullptr);
  f->ReadFormText(VizFormText);
  SetGridLookSetter(was);
  auto* viz = dynamic_cast<TRavUvuzovOvaz*>(f->FindComponent(u"VizGrid"));
  auto* xp = dynamic_cast<TRavUvuzovOvaz*>(f->FindComponent(u"XpGrid"));
  ASSERT_NE(viz, nullptr);
  ASSERT_NE(xp, nullptr);
  EXPECT_EQ(viz->Look(), glVIZ);
  EXPECT_EQ(xp->Look(), glXP);
  // Read while loading, then once more after: the only call made on a loaded grid.
  ASSERT_EQ(GLookCalls.size(), 2u);
  EXPECT_EQ(GLookCalls[0].Look, glVIZ);
  EXPECT_TRUE(GLookCalls[0].Loading);
  EXPECT_EQ(GLookCalls[1].Look, glVIZ);
  EXPECT_FALSE(GLookCalls[1].Loading);
  TObject::Free(f);
}

// A grid freed before its form gives the form its own resize handler back, and frees the cell
// properties of what it hid: a hidden column, a hidden row and the rows of a collapsed node
// (the leak check of the test run sees any left behind).
TEST(GridDestruction, AGridFreedBeforeItsFormLeavesTheFormAsItWas) {
  TForm* f = new TForm(nullptr);
  f->SetBounds(50, 50, 500, 300);
  std::vector<Integer> widths;
  f->OnResize = [&](TObject*) { widths.push_back(f->Width()); };
  auto* g = new TRavUvuzovOvaz(f);
  g->SetParent(f);
  g->SetColCount(6);
  g->SetRowCount(12);
  g->SetColors(4, 2, clRed);
  g->HideColumn(4);
  g->SetColors(2, 5, clBlue);
  g->HideRow(5);
  g->AddNode(7, 3);
  g->SetColors(2, 8, clGreen);
  g->ContractNode(7);
  TObject::Free(g);
  widths.clear();
  f->SetBounds(50, 50, 333, 300);
  ASSERT_FALSE(widths.empty());
  EXPECT_EQ(widths.back(), 333);
  TObject::Free(f);
}

// The date picker's changes reach OnEditChange with the picker's text (the date in the system's
// short format), for the cell being edited.
TEST(GridDateEditor, APickedDateIsReportedAsTheCellsEditChange) {
  TForm* f = nullptr;
  TRavUvuzovOvaz* g = EditingGridOnForm(f);
  g->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& e) { e = edDateEdit; };
  std::vector<std::pair<TPoint, String>> seen;
  g->OnEditChange = [&](TObject* Sender, Integer ACol, Integer ARow, const String& Value) {
    EXPECT_EQ(Sender, g);
    seen.push_back({TPoint(ACol, ARow), Value});
  };
  ShowAndActivate(f);
  g->SetFocus();
  Pump();
  g->SetCells(2, 3, u"2024/03/01");
  g->GotoCell(2, 3);
  PressKey(VK_F2);
  Pump(2);
  TGridDatePicker* p = g->DateTimePicker();
  ASSERT_TRUE(p->Visible());
  seen.clear();
  PressKey(VK_UP);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().first, TPoint(2, 3));
  EXPECT_EQ(seen.back().second, DateToStr(p->Date()));
  EXPECT_EQ(seen.back().second, p->CellText());
  PressKey(VK_ESCAPE);
  TObject::Free(f);
}
