// The list and tree views' vertical scroll bars: shown while the rows do not fit, on the left of
// a right-to-left view inside its border, as long as the visible share, and their messages, the
// keys and the wheel scroll the rows.
#include <gtest/gtest.h>

#include "platform/rtl/Formatting.h"
#include "platform/ui/lists/ListView.h"
#include "platform/ui/lists/RowScrollBars.h"
#include "platform/ui/lists/TreeView.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// The bar's presence is read from the window style, so this tests what the window has and not what
// the control believes.
bool ShowsBar(TWinControl* C) { return (GetWindowLongPtr(C->Handle(), GWL_STYLE) & WS_VSCROLL) != 0; }

SCROLLINFO BarOf(TWinControl* C) {
  SCROLLINFO i;
  i.fMask = SIF_ALL;
  GetScrollInfo(C->Handle(), SB_VERT, &i);
  return i;
}

// Where the client starts inside the window (the border, and a bar on the left).
Integer ClientLeftInWindow(TWinControl* C) {
  // The distance from the window's left edge to the client: 1 for the border alone, and 1 plus the
  // bar's width when the bar stands on the left.
  TRect w;
  GetWindowRect(C->Handle(), &w);
  return C->ClientToScreen(TPoint(0, 0)).X - w.Left;
}

// Moves the pointer over the middle of the control, then sends one wheel event. A negative Delta
// turns the wheel towards the user and scrolls down.
void Wheel(TControl* C, SmallInt Delta) {
  MoveMouseTo(C, TPoint(C->ClientWidth() / 2, C->ClientHeight() / 2));
  INPUT in;
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_WHEEL;
  // The signed step is cut to 16 bits before it is widened, so -120 travels as 65416.
  in.mi.mouseData = DWORD(Word(Delta));
  SendInput(1, &in);
  Pump();
}

// With 10 rows visible out of 50, the top row can be at most 40. Paging down from 3 gives 13,
// paging up from 3 stops at 0, and a thumb at 99 is held to 40. Pos counts only for the thumb
// codes.
TEST(RowScrollBars, TargetsOfTheScrollCodes) {
  struct {
    Word Code;
    Integer Pos, Top, Expected;
  } cases[] = {{SB_LINEDOWN, 0, 0, 1},  {SB_LINEUP, 0, 0, 0},        {SB_PAGEDOWN, 0, 3, 13},
               {SB_PAGEUP, 0, 3, 0},    {SB_BOTTOM, 0, 0, 40},       {SB_TOP, 0, 17, 0},
               {SB_LINEDOWN, 0, 40, 40}, {SB_THUMBTRACK, 25, 0, 25}, {SB_THUMBPOSITION, 99, 0, 40},
               {SB_ENDSCROLL, 0, 7, 7}};
  for (auto k : cases) EXPECT_EQ(RowScrollTarget(k.Code, k.Pos, k.Top, 10, 50), k.Expected) << k.Code;
}

class ListViewBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBounds(60, 60, 400, 260);
    View = new TListView(Form);
    View->SetParent(Form);
    View->SetBounds(0, 0, 360, 200);
    View->SetViewStyle(vsReport);
    View->SetRowSelect(true);
    View->SetBiDiMode(bdRightToLeft);
    TListColumn* col = View->Columns()->Add();
    col->SetCaption(u"نام کالا");
    col->SetWidth(200);
    ShowAndActivate(Form);
  }
  void TearDown() override { TObject::Free(Form); }
  // Adds to the rows already there, so a call with 3 and then one with 47 leave 50. The view is
  // told once, at EndUpdate, and the pump lets the bar catch up.
  void AddItems(Integer N) {
    View->Items()->BeginUpdate();
    for (Integer i = 0; i < N; ++i) View->Items()->Add()->SetCaption(u"کالای " + IntToStr(i + 1));
    View->Items()->EndUpdate();
    Pump();
  }
  TForm* Form = nullptr;
  TListView* View = nullptr;
};

TEST_F(ListViewBarTest, TheBarShowsOnTheLeftWhileTheItemsDoNotFit) {
  AddItems(3);
  EXPECT_FALSE(ShowsBar(View));
  EXPECT_EQ(ClientLeftInWindow(View), 1);  // the border alone
  AddItems(47);
  ASSERT_TRUE(ShowsBar(View));
  EXPECT_EQ(ClientLeftInWindow(View), 1 + GetSystemMetrics(SM_CXVSCROLL));
  const SCROLLINFO i = BarOf(View);
  // The range runs over row indices, so 50 rows end at 49. The page is the number of visible rows,
  // which sets the length of the thumb.
  EXPECT_EQ(i.nMax, 49);
  EXPECT_EQ(Integer(i.nPage), View->VisibleRowCount());
  EXPECT_EQ(i.nPos, 0);
  View->Items()->Clear();
  Pump();
  EXPECT_FALSE(ShowsBar(View));
}

TEST_F(ListViewBarTest, MessagesKeysAndTheWheelScrollTheRows) {
  AddItems(50);
  const Integer page = View->VisibleRowCount();
  SendMessage(View->Handle(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(View->TopItem()->Index(), 1);
  SendMessage(View->Handle(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
  // The last page is full: the top row stops at 50 minus the visible rows, not at the last row.
  EXPECT_EQ(View->TopItem()->Index(), 50 - page);
  EXPECT_EQ(BarOf(View).nPos, 50 - page);
  // The new position travels in the upper half of the parameter, beside the scroll code.
  SendMessage(View->Handle(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);
  EXPECT_EQ(View->TopItem()->Index(), 5);
  View->SetFocus();
  Pump();
  View->SetItemIndex(0);
  PressKey(VK_END);
  EXPECT_EQ(View->ItemIndex(), 49);
  EXPECT_EQ(BarOf(View).nPos, 50 - page);
  PressKey(VK_HOME);
  EXPECT_EQ(BarOf(View).nPos, 0);
  Wheel(View, -120);
  // One wheel step of 120 moves three rows.
  EXPECT_EQ(View->TopItem()->Index(), 3);
  EXPECT_EQ(BarOf(View).nPos, 3);
}

TEST(TreeViewBar, FollowsExpandingAndScrolls) {
  Owned<TForm> form(new TForm(Application));
  form->SetBounds(60, 60, 300, 240);
  auto* tree = new TTreeView(form.get());
  tree->SetParent(form.get());
  tree->SetBounds(0, 0, 260, 160);
  tree->SetBiDiMode(bdRightToLeft);
  ShowAndActivate(form.get());
  TTreeNode* root = tree->Items()->AddChild(nullptr, u"فاکتورها");
  for (Integer i = 0; i < 30; ++i) tree->Items()->AddChild(root, u"فاکتور " + IntToStr(i + 1));
  Pump();
  // All 30 children exist, but the root is collapsed, so only one row is showing and no bar is
  // needed.
  EXPECT_FALSE(ShowsBar(tree));
  root->Expand(false);
  Pump();
  ASSERT_TRUE(ShowsBar(tree));
  EXPECT_EQ(ClientLeftInWindow(tree), 1 + GetSystemMetrics(SM_CXVSCROLL));
  // The root and its 30 children make 31 rows, numbered 0 to 30.
  EXPECT_EQ(BarOf(tree).nMax, 30);
  SendMessage(tree->Handle(), WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  EXPECT_EQ(BarOf(tree).nPos, tree->VisibleRowCount());
  // The root is row 0, so the row at position n is child n - 1.
  EXPECT_EQ(tree->TopItem(), root->Item(tree->VisibleRowCount() - 1));
  Wheel(tree, 120);
  EXPECT_EQ(BarOf(tree).nPos, tree->VisibleRowCount() - 3);
  tree->SetFocus();
  Pump();
  tree->SetSelected(root);
  PressKey(VK_END);
  EXPECT_EQ(tree->Selected(), root->Item(29));
  // End selects the last child and scrolls to the last full page, 31 rows minus the visible ones.
  EXPECT_EQ(BarOf(tree).nPos, 31 - tree->VisibleRowCount());
  // Collapsing while scrolled to the end leaves one row, so the bar has to go again.
  root->Collapse(false);
  Pump();
  EXPECT_FALSE(ShowsBar(tree));
}

}  // namespace
