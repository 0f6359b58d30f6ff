// The preview's small controls: the scroll window's clamped positions and its change hooks,
// the colour blend of the flat combo box and the height of its list.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/lists/ListMessages.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "report/engine/ScrollWindow.h"
#include "tests/report/engine/StoreFixtures.h"
#include "tests/support/UserInput.h"

namespace {

class TCountingScrollWin : public TfrxScrollWin {
 public:
  using TfrxScrollWin::TfrxScrollWin;
  std::vector<Integer> Vert, Horz;

 protected:
  void HorzPositionChanged() override { Horz.push_back(HorzPosition()); }
  void VertPositionChanged() override { Vert.push_back(VertPosition()); }
};

}  // namespace

TEST(ScrollWindow, PositionsStayWithinTheRangeAndEachChangeIsToldOnce) {
  StoreFixtures::EnsureUnits();
  std::unique_ptr<TForm> form(new TForm(nullptr));
  auto* w = new TCountingScrollWin(form.get());
  w->SetParent(form.get());
  w->SetBounds(0, 0, 200, 100);
  w->SetVertRange(1000);
  w->SetVertPage(100);
  w->SetVertPosition(950);
  EXPECT_EQ(w->VertPosition(), 900);
  w->SetVertPosition(900);  // the same again: no second call
  w->SetVertPosition(-5);
  EXPECT_EQ(w->Vert, (std::vector<Integer>{900, 0}));
  // A range smaller than the page allows only 0.
  w->SetHorzRange(50);
  w->SetHorzPage(200);
  w->SetHorzPosition(30);
  EXPECT_EQ(w->HorzPosition(), 0);
  EXPECT_TRUE(w->Horz.empty());
  // Scroll-bar messages step by the small and large changes.
  w->SetSmallChange(8);
  w->SetLargeChange(300);
  w->Perform(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(w->VertPosition(), 8);
  w->Perform(WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(w->VertPosition(), 308);
  w->Perform(WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(w->VertPosition(), 900);
  w->Perform(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(w->VertPosition(), 0);
}

TEST(FlatComboBox, ColoursBlendByPercentOrPerMilleAndTheListFitsItsItems) {
  StoreFixtures::EnsureUnits();
  // Below 100 the weight is a percentage of the first colour, from 100 on per mille.
  EXPECT_EQ(BlendColors(TColor(0x0000FF), TColor(0xFFFFFF), 30), TColor(0xB3B3FF));
  EXPECT_EQ(BlendColors(TColor(0x0000FF), TColor(0xFFFFFF), 100), TColor(0xE6E6FF));
  EXPECT_EQ(BlendColors(TColor(0x000000), TColor(0xFFFFFF), 0), TColor(0xFFFFFF));
  EXPECT_EQ(MinWord(3, 9), 3);

  std::unique_ptr<TForm> form(new TForm(nullptr));
  auto* box = new TfrxComboBox(form.get());
  box->SetParent(form.get());
  box->SetItemHeight(13);
  EXPECT_EQ(box->ListHeight(), 15);
  for (int i = 0; i < 10; ++i) box->Items()->Add(u"مورد");
  box->SetDropDownCount(8);
  EXPECT_EQ(box->ListHeight(), 106);
  box->SetReadOnly(true);
  EXPECT_TRUE(box->ReadOnly());
}

// The list of the flat combo box opens ListWidth wide (the box's own width when 0) and as high
// as DropDownCount items of ItemHeight and its frame, wherever the platform would have put it:
// asked through the combo's own message, and so it opens.
TEST(FlatComboBox, TheListOpensListWidthWideAndAsHighAsItsItems) {
  StoreFixtures::EnsureUnits();
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(20, 20, 300, 300);
  auto* box = new TfrxComboBox(form.get());
  box->SetParent(form.get());
  box->SetBounds(10, 10, 49, 21);
  box->SetItemHeight(13);
  box->SetListWidth(100);
  // Asked by message: the place offered is corrected.
  WINDOWPOS wp{};
  wp.x = 5, wp.y = 40, wp.cx = 49, wp.cy = 300;
  EXPECT_EQ(box->Perform(CM_DROPDOWNLISTPOS, 0, reinterpret_cast<LPARAM>(&wp)), 1);
  EXPECT_EQ(wp.x, 5);
  EXPECT_EQ(wp.y, 40);
  EXPECT_EQ(wp.cx, 100);
  EXPECT_EQ(wp.cy, 15);  // no items: one item's room
  for (int i = 0; i < 10; ++i) box->Items()->Add(u"مورد " + IntToStr(i));
  box->SetDropDownCount(8);
  EXPECT_EQ(box->Perform(CM_DROPDOWNLISTPOS, 0, reinterpret_cast<LPARAM>(&wp)), 1);
  EXPECT_EQ(wp.cx, 100);
  EXPECT_EQ(wp.cy, 106);
  box->SetListWidth(0);
  EXPECT_EQ(box->Perform(CM_DROPDOWNLISTPOS, 0, reinterpret_cast<LPARAM>(&wp)), 1);
  EXPECT_EQ(wp.cx, 49);
  // Dropped down for real.
  box->SetListWidth(100);
  TestInput::ShowAndActivate(form.get());
  SendMessage(box->Handle(), CB_SHOWDROPDOWN, 1, 0);
  TestInput::Pump();
  ASSERT_TRUE(box->DroppedDown());
  TRect r;
  ASSERT_EQ(SendMessage(box->Handle(), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r)), 1);
  EXPECT_EQ(r.Width(), 100);
  EXPECT_EQ(r.Height(), 106);
  SendMessage(box->Handle(), CB_SHOWDROPDOWN, 0, 0);
  TestInput::Pump();
  EXPECT_FALSE(box->DroppedDown());
  // A plain combo box keeps the platform's own list.
  auto* plain = new TComboBox(form.get());
  plain->SetParent(form.get());
  plain->SetBounds(100, 10, 80, 21);
  for (int i = 0; i < 3; ++i) plain->Items()->Add(u"x");
  EXPECT_EQ(plain->Perform(CM_DROPDOWNLISTPOS, 0, reinterpret_cast<LPARAM>(&wp)), 0);
}

// The flat list keeps its first item on top while the chosen item is among the first
// DropDownCount + 1 items; further down, the chosen item comes to the top.
TEST(FlatComboBox, TheListKeepsItsTopWhileTheChosenItemIsNearIt) {
  StoreFixtures::EnsureUnits();
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(20, 20, 300, 400);
  auto* box = new TfrxComboBox(form.get());
  box->SetParent(form.get());
  box->SetBounds(10, 10, 120, 21);
  box->SetItemHeight(13);
  for (int i = 0; i < 40; ++i) box->Items()->Add(u"مورد " + IntToStr(i));
  box->SetDropDownCount(8);
  TestInput::ShowAndActivate(form.get());
  struct Case {
    Integer Chosen;
    Integer Top;
  } const cases[] = {{0, 0}, {5, 0}, {8, 0}, {9, 9}, {20, 20}};
  for (const Case& c : cases) {
    box->SetItemIndex(c.Chosen);
    EXPECT_EQ(box->Perform(CM_DROPDOWNLISTTOP, WPARAM(c.Chosen), 0), c.Chosen <= 8 ? 1 : 0) << c.Chosen;
    SendMessage(box->Handle(), CB_SHOWDROPDOWN, 1, 0);
    TestInput::Pump();
    ASSERT_TRUE(box->DroppedDown());
    EXPECT_EQ(SendMessage(box->Handle(), CB_GETTOPINDEX, 0, 0), c.Top) << c.Chosen;
    SendMessage(box->Handle(), CB_SHOWDROPDOWN, 0, 0);
    TestInput::Pump();
  }
}

