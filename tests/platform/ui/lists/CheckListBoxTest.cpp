// The check list box: checks set by code and toggled by a press on the box or the space bar,
// each toggle told once; a press on the text only selects; the box stands at the leading edge in
// both reading orders.
#include <gtest/gtest.h>

#include "platform/ui/lists/CheckListBox.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

class CheckListBoxTest : public ::testing::TestWithParam<bool> {};

TEST_P(CheckListBoxTest, PressesOnTheBoxAndSpaceToggle) {
  auto* f = new TForm(nullptr);
  f->SetBounds(80, 80, 300, 240);
  auto* l = new TCheckListBox(f);
  l->SetParent(f);
  l->SetBounds(10, 10, 200, 160);
  if (GetParam()) l->SetBiDiMode(bdRightToLeft);
  for (const char16_t* s : {u"(همه)", u"سیب", u"پسته", u"Apple"}) l->Items()->Add(s);
  ShowAndActivate(f);
  std::vector<Integer> toggled;
  l->OnClickCheck = [&](TObject*) { toggled.push_back(l->LastCheckedIndex()); };
  l->SetChecked(2, true);
  EXPECT_TRUE(l->Checked(2));
  EXPECT_TRUE(toggled.empty());  // set by code: no event
  const TRect item1 = l->ItemRect(1);
  const TRect box = l->CheckRect(item1);
  if (GetParam())
    EXPECT_GT(box.Left, (item1.Left + item1.Right) / 2);
  else
    EXPECT_LT(box.Right, (item1.Left + item1.Right) / 2);
  const TPoint inBox((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2);
  ClickAt(l, inBox);
  Pump(1);
  EXPECT_TRUE(l->Checked(1));
  EXPECT_EQ(l->ItemIndex(), 1);
  // A press on the text selects without toggling.
  const TRect item3 = l->ItemRect(3);
  const TPoint onText((item3.Left + item3.Right) / 2, (item3.Top + item3.Bottom) / 2);
  ClickAt(l, onText);
  Pump(1);
  EXPECT_EQ(l->ItemIndex(), 3);
  EXPECT_FALSE(l->Checked(3));
  SendMessage(l->Handle(), WM_CHAR, u' ', 0);
  EXPECT_TRUE(l->Checked(3));
  SendMessage(l->Handle(), WM_CHAR, u' ', 0);
  EXPECT_FALSE(l->Checked(3));
  EXPECT_EQ(toggled, (std::vector<Integer>{1, 3, 3}));
  // Out of range: nothing, nothing raised.
  l->SetChecked(99, true);
  l->ToggleCheck(-1);
  EXPECT_FALSE(l->Checked(99));
  l->Items()->Clear();
  EXPECT_FALSE(l->Checked(1));
  l->Repaint();
  Pump();
  TObject::Free(f);
}

INSTANTIATE_TEST_SUITE_P(BothDirections, CheckListBoxTest, ::testing::Bool());

}  // namespace
