// The grid's window scroll bars: which bars show for the content, the size and ScrollBars; the
// vertical bar on the left of a right-to-left grid; thumbs as long as the visible share; the
// scroll messages, the arrows, the track, the thumb, the wheel and the keys scroll the view.
#include <gtest/gtest.h>

#include "platform/rtl/Formatting.h"
#include "platform/ui/lists/Grids.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

constexpr Integer GridW = 400, GridH = 200;

class GridScrollBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(nullptr);
    Form->SetBounds(40, 40, GridW + 40, GridH + 60);
    Grid = new TStringGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, GridW, GridH);
    Grid->SetColCount(4);
    Grid->SetRowCount(5);
  }
  void TearDown() override { TObject::Free(Form); }
  void Show() {
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
  }
  bool Shows(DWORD Bar) const { return (GetWindowLongPtr(Grid->Handle(), GWL_STYLE) & Bar) != 0; }
  SCROLLINFO Info(Integer Bar) const {
    SCROLLINFO i;
    i.fMask = SIF_ALL;
    GetScrollInfo(Grid->Handle(), Bar, &i);
    return i;
  }
  void Scroll(UINT Msg, Word Code, Integer Pos = 0) {
    SendMessage(Grid->Handle(), Msg, MAKEWPARAM(Code, Word(Pos)), 0);
  }
  // The window's rectangle in the grid's client coordinates (the bars lie outside the client).
  TRect WindowInClient() const {
    TRect w;
    GetWindowRect(Grid->Handle(), &w);
    TPoint o = Grid->ClientToScreen(TPoint(0, 0));
    return TRect(w.Left - o.X, w.Top - o.Y, w.Right - o.X, w.Bottom - o.Y);
  }
  TForm* Form = nullptr;
  TStringGrid* Grid = nullptr;
};

// ---- Which bars show

struct TBarsCase {
  const char* Name;
  TScrollStyle Style;
  Integer Rows;
  Integer ColWidth;  // four columns of it
  bool Vert;
  bool Horz;
};

class GridBarsShown : public GridScrollBarsTest, public ::testing::WithParamInterface<TBarsCase> {};

TEST_P(GridBarsShown, ForTheContentAndTheSetting) {
  const TBarsCase& k = GetParam();
  Grid->SetScrollBars(k.Style);
  Grid->SetRowCount(k.Rows);
  Grid->SetDefaultColWidth(k.ColWidth);
  Show();
  EXPECT_EQ(Shows(WS_VSCROLL), k.Vert);
  EXPECT_EQ(Shows(WS_HSCROLL), k.Horz);
  // The client area leaves the bars' room, and nothing more.
  const Integer border = 2;
  EXPECT_EQ(Grid->ClientWidth(), GridW - border - (k.Vert ? GetSystemMetrics(SM_CXVSCROLL) : 0));
  EXPECT_EQ(Grid->ClientHeight(), GridH - border - (k.Horz ? GetSystemMetrics(SM_CYHSCROLL) : 0));
}

// 200 - 2 pixels hold 8 rows of 24 whole; 398 hold four columns of 99.
INSTANTIATE_TEST_SUITE_P(
    Grids, GridBarsShown,
    ::testing::Values(TBarsCase{"Fits", ssBoth, 8, 90, false, false},
                      TBarsCase{"ManyRows", ssBoth, 60, 90, true, false},
                      TBarsCase{"WideColumns", ssBoth, 5, 150, false, true},
                      TBarsCase{"Both", ssBoth, 60, 150, true, true},
                      // The vertical bar narrows the columns' room below their width.
                      TBarsCase{"VerticalBringsHorizontal", ssBoth, 60, 99, true, true},
                      // The horizontal bar takes the last row's room.
                      TBarsCase{"HorizontalBringsVertical", ssBoth, 8, 150, true, true},
                      TBarsCase{"VerticalOnly", ssVertical, 60, 150, true, false},
                      TBarsCase{"HorizontalOnly", ssHorizontal, 60, 150, false, true},
                      TBarsCase{"None", ssNone, 60, 150, false, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GridScrollBarsTest, BarsFollowSizeCountAndSettingChanges) {
  Grid->SetRowCount(60);
  Show();
  EXPECT_TRUE(Shows(WS_VSCROLL));
  Grid->SetScrollBars(ssHorizontal);
  EXPECT_FALSE(Shows(WS_VSCROLL));
  Grid->SetScrollBars(ssBoth);
  EXPECT_TRUE(Shows(WS_VSCROLL));
  Grid->SetRowCount(5);
  EXPECT_FALSE(Shows(WS_VSCROLL));
  Grid->SetRowCount(9);
  EXPECT_TRUE(Shows(WS_VSCROLL));
  Grid->SetHeight(24 * 9 + 2);  // every row fits again
  Pump();
  EXPECT_FALSE(Shows(WS_VSCROLL));
  Grid->SetRowHeights(3, 40);
  EXPECT_TRUE(Shows(WS_VSCROLL));
}

// ---- Right to left

TEST_F(GridScrollBarsTest, TheVerticalBarStandsLeftOfARightToLeftGrid) {
  Grid->SetBiDiMode(bdRightToLeft);
  Grid->SetRowCount(60);
  Show();
  ASSERT_TRUE(Shows(WS_VSCROLL));
  const TRect w = WindowInClient();
  const Integer cx = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(w.Left, -1 - cx);  // border, bar, then the client
  EXPECT_EQ(w.Right, Grid->ClientWidth() + 1);
  // The first column meets the client's right edge; the cells start right of the bar.
  EXPECT_EQ(Grid->CellRect(0, 1).Right, Grid->ClientWidth());
  EXPECT_EQ(Grid->MouseCoord(Grid->ClientWidth() - 3, 30).X, 0);

  Grid->SetBiDiMode(bdLeftToRight);
  Pump();
  ASSERT_TRUE(Shows(WS_VSCROLL));
  const TRect l = WindowInClient();
  EXPECT_EQ(l.Left, -1);
  EXPECT_EQ(l.Right, Grid->ClientWidth() + 1 + cx);
  EXPECT_EQ(Grid->CellRect(0, 1).Left, 0);
}

TEST_F(GridScrollBarsTest, TheHorizontalThumbOfARightToLeftGridStartsAtTheRight) {
  Grid->SetBiDiMode(bdRightToLeft);
  Grid->SetColCount(12);
  Show();
  ASSERT_TRUE(Shows(WS_HSCROLL));
  EXPECT_EQ(Info(SB_HORZ).nPos, 127);
  // The left arrow shows columns further left: further along in a right-to-left grid.
  Scroll(WM_HSCROLL, SB_LINEUP);
  EXPECT_EQ(Grid->LeftCol(), 2);
  Scroll(WM_HSCROLL, SB_LINEDOWN);
  EXPECT_EQ(Grid->LeftCol(), 1);
  Scroll(WM_HSCROLL, SB_THUMBPOSITION, 0);
  EXPECT_EQ(Grid->LeftCol(), Grid->MaxTopLeft().X);
  EXPECT_EQ(Info(SB_HORZ).nPos, 0);
  Scroll(WM_HSCROLL, SB_THUMBPOSITION, 127);
  EXPECT_EQ(Grid->LeftCol(), 1);
}

// ---- Thumbs and messages

TEST_F(GridScrollBarsTest, TheThumbIsAsLongAsTheVisibleShare) {
  struct {
    Integer Rows;
  } cases[] = {{10}, {20}, {60}, {500}};
  for (auto k : cases) {
    SCOPED_TRACE(k.Rows);
    Grid->SetRowCount(k.Rows);
    Show();
    const SCROLLINFO i = Info(SB_VERT);
    // 198 pixels less the fixed row hold 7 of Rows - 1 scrolling rows of 24.
    const double share = (198.0 - 24) / (24.0 * (k.Rows - 1));
    EXPECT_NEAR(double(i.nPage) / (i.nMax - i.nMin + 1), share, 0.01);
    // Positions run 0..127 whatever the rows.
    EXPECT_EQ(i.nMax - Integer(i.nPage) + 1, 127);
  }
}

TEST_F(GridScrollBarsTest, ScrollMessagesMoveTheViewAndTheThumb) {
  Grid->SetRowCount(60);
  Show();
  const Integer maxTop = Grid->MaxTopLeft().Y;
  EXPECT_EQ(maxTop, 60 - 7);
  struct {
    Word Code;
    Integer Pos;
    Integer Top;
  } steps[] = {{SB_LINEDOWN, 0, 2},        {SB_LINEDOWN, 0, 3},         {SB_LINEUP, 0, 2},
               {SB_PAGEDOWN, 0, 2 + 7},    {SB_PAGEUP, 0, 2},           {SB_BOTTOM, 0, maxTop},
               {SB_LINEDOWN, 0, maxTop},   {SB_TOP, 0, 1},              {SB_LINEUP, 0, 1},
               {SB_THUMBPOSITION, 127, maxTop}, {SB_THUMBPOSITION, 0, 1}, {SB_THUMBPOSITION, 64, 1 + (52 * 64 + 63) / 127},
               {SB_THUMBTRACK, 10, 1 + (52 * 64 + 63) / 127}};
  for (auto s : steps) {
    Scroll(WM_VSCROLL, s.Code, s.Pos);
    EXPECT_EQ(Grid->TopRow(), s.Top) << "code " << s.Code << " pos " << s.Pos;
    // The thumb shows where the view is.
    EXPECT_EQ(Info(SB_VERT).nPos, (Grid->TopRow() - 1) * 127 / (maxTop - 1));
  }
  // With thumb tracking the view follows the thumb while it moves.
  TGridOptions o = Grid->Options();
  o.Include(goThumbTracking);
  Grid->SetOptions(o);
  Scroll(WM_VSCROLL, SB_THUMBTRACK, 127);
  EXPECT_EQ(Grid->TopRow(), maxTop);
}

TEST_F(GridScrollBarsTest, KeysKeepTheCurrentCellInViewAndMoveTheThumb) {
  Grid->SetRowCount(60);
  Grid->SetColCount(12);
  Show();
  PressKey(VK_END, TShiftState{ssCtrl});
  EXPECT_EQ(Grid->Row(), 59);
  EXPECT_EQ(Grid->TopRow(), Grid->MaxTopLeft().Y);
  EXPECT_EQ(Info(SB_VERT).nPos, 127);
  EXPECT_EQ(Info(SB_HORZ).nPos, 127);
  const TRect r = Grid->CellRect(Grid->Col(), Grid->Row());
  EXPECT_LE(r.Bottom, Grid->ClientHeight());
  EXPECT_LE(r.Right, Grid->ClientWidth());
  PressKey(VK_HOME, TShiftState{ssCtrl});
  EXPECT_EQ(Grid->TopRow(), 1);
  EXPECT_EQ(Info(SB_VERT).nPos, 0);
  EXPECT_EQ(Info(SB_HORZ).nPos, 0);
}

// ---- The user's mouse on the bars

TEST_F(GridScrollBarsTest, ArrowTrackAndThumbOfTheLeftBarScroll) {
  Grid->SetBiDiMode(bdRightToLeft);
  Grid->SetRowCount(60);
  Show();
  ASSERT_TRUE(Shows(WS_VSCROLL));
  const Integer cx = GetSystemMetrics(SM_CXVSCROLL);
  const Integer barX = -cx / 2 - 1;  // the middle of the bar, left of the client
  const Integer bottom = Grid->ClientHeight();
  // The thumb, at the top of the track, dragged past its foot shows the last rows.
  MoveMouseTo(Grid, TPoint(barX, cx + 4));
  INPUT in;
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &in);
  Pump(1);
  for (Integer y = cx + 4; y <= bottom + 10; y += 20) MoveMouseTo(Grid, TPoint(barX, y));
  in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &in);
  Pump();
  const Integer maxTop = Grid->MaxTopLeft().Y;
  EXPECT_EQ(Grid->TopRow(), maxTop);
  EXPECT_EQ(Info(SB_VERT).nPos, 127);
  // The up arrow at the bar's head.
  ClickAt(Grid, TPoint(barX, 5));
  EXPECT_EQ(Grid->TopRow(), maxTop - 1);
  // The track above the thumb pages up; the down arrow at the foot goes one row down.
  ClickAt(Grid, TPoint(barX, cx + 10));
  EXPECT_EQ(Grid->TopRow(), maxTop - 1 - 7);
  ClickAt(Grid, TPoint(barX, bottom - 5));
  EXPECT_EQ(Grid->TopRow(), maxTop - 7);
}

TEST_F(GridScrollBarsTest, TheWheelScrollsTheView) {
  Grid->SetRowCount(60);
  Show();
  MoveMouseTo(Grid, TPoint(100, 100));
  INPUT in;
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_WHEEL;
  in.mi.mouseData = DWORD(Word(SmallInt(-120)));
  SendInput(1, &in);
  Pump();
  EXPECT_EQ(Grid->TopRow(), 1 + Mouse->WheelScrollLines());
  EXPECT_GT(Info(SB_VERT).nPos, 0);
  in.mi.mouseData = DWORD(Word(SmallInt(120)));
  SendInput(1, &in);
  Pump();
  EXPECT_EQ(Grid->TopRow(), 1);
  // The current cell stays where it was.
  EXPECT_EQ(Grid->Row(), 1);
}

}  // namespace
