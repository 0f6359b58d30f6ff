// The preview's small controls: the scroll window's clamped positions and its change hooks,
// the colour blend of the flat combo box and the height of its list.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/lists/ListMessages.h"
#include "platform/ui/window/Clipboard.h"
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

// The scroll window has no border of its own unless one is asked for.
TEST(ScrollWindow, HasNoBorderUnlessAsked) {
  StoreFixtures::EnsureUnits();
  std::unique_ptr<TForm> form(new TForm(nullptr));
  auto* w = new TCountingScrollWin(form.get());
  w->SetParent(form.get());
  w->SetBounds(0, 0, 200, 100);
  EXPECT_EQ(w->BorderStyle(), bsNone);
  const auto bordered = [&] {
    return (GetWindowLong(w->Handle(), GWL_STYLE) & WS_BORDER) != 0 ||
           (GetWindowLong(w->Handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0;
  };
  EXPECT_FALSE(bordered());
  w->SetBorderStyle(bsSingle);
  EXPECT_TRUE(bordered());
}

// The zoom box's list has rows of ItemHeight, and typing completes to an item in its own case
// with the completed rest selected.
TEST(FlatComboBox, RowsOfItemHeightAndTypingCompletesToAnItem) {
  StoreFixtures::EnsureUnits();
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(20, 20, 300, 200);
  auto* box = new TfrxComboBox(form.get());
  box->SetParent(form.get());
  box->SetBounds(10, 10, 120, 21);
  box->SetItemHeight(13);
  for (const Char* z : {u"25%", u"50%", u"100%", u"150%", u"Page width", u"Whole page"}) box->Items()->Add(z);
  TestInput::ShowAndActivate(form.get());
  EXPECT_EQ(SendMessage(box->Handle(), CB_GETITEMHEIGHT, 0, 0), 13);
  struct TCase {
    const Char* Typed;
    const char* Text;
    Integer Index, SelStart, SelLength;
  } Cases[] = {
      {u"1", "100%", 2, 1, 3},       {u"15", "150%", 3, 2, 2}, {u"pa", "Page width", 4, 2, 8},
      {u"w", "Whole page", 5, 1, 9}, {u"7", "7", -1, 1, 0},  // no item begins so: the text as typed
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(ToUtf8(c.Typed));
    box->SetText(u"");
    box->SetItemIndex(-1);
    box->SetFocus();
    TestInput::Pump();
    TestInput::TypeText(c.Typed);
    TestInput::Pump();
    EXPECT_EQ(ToUtf8(box->Text()), c.Text);
    EXPECT_EQ(box->ItemIndex(), c.Index);
    EXPECT_EQ(box->SelStart(), c.SelStart);
    EXPECT_EQ(box->SelLength(), c.SelLength);
  }
}

// The edit part fills the flat frame up to the drop button: a click just left of the button
// goes into the edit and does not open the list; a click on the button does.
TEST(FlatComboBox, TheEditPartReachesTheDropButton) {
  StoreFixtures::EnsureUnits();
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(20, 20, 300, 200);
  auto* box = new TfrxComboBox(form.get());
  box->SetParent(form.get());
  box->SetBounds(10, 10, 120, 21);
  for (const Char* z : {u"25%", u"50%", u"100%"}) box->Items()->Add(z);
  TestInput::ShowAndActivate(form.get());
  // The edit ends at 120 - 11 - 8 + 3 = 104; the button starts at 120 - 11 - 3 = 106.
  TestInput::ClickAt(box, TPoint(102, 10));
  TestInput::Pump();
  EXPECT_FALSE(box->DroppedDown());
  TestInput::ClickAt(box, TPoint(112, 10));
  TestInput::Pump();
  EXPECT_TRUE(box->DroppedDown());
  SendMessage(box->Handle(), CB_SHOWDROPDOWN, 0, 0);
  TestInput::Pump();
}

// A read-only box keeps its text against every key that would change it (Delete, Backspace,
// the paste and cut keys) and against the clipboard messages; copying and choosing an item
// with the arrows still work.
TEST(FlatComboBox, AReadOnlyBoxTakesNoDeleteOrPaste) {
  StoreFixtures::EnsureUnits();
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(20, 20, 300, 200);
  auto* box = new TfrxComboBox(form.get());
  box->SetParent(form.get());
  box->SetBounds(10, 10, 120, 21);
  for (const Char* z : {u"50%", u"100%", u"150%"}) box->Items()->Add(z);
  box->SetReadOnly(true);
  TestInput::ShowAndActivate(form.get());
  struct TCase {
    const char* Name;
    Word Key;
    TShiftState Shift;
    UINT Msg;  // or a message sent to the box
  } Cases[] = {
      {"Delete", VK_DELETE, {}, 0},
      {"Backspace", VK_BACK, {}, 0},
      {"Ctrl+V", 'V', TShiftState{ssCtrl}, 0},
      {"Shift+Insert", VK_INSERT, TShiftState{ssShift}, 0},
      {"Ctrl+X", 'X', TShiftState{ssCtrl}, 0},
      {"Shift+Delete", VK_DELETE, TShiftState{ssShift}, 0},
      {"a letter", 'Q', {}, 0},
      {"WM_PASTE", 0, {}, WM_PASTE},
      {"WM_CUT", 0, {}, WM_CUT},
      {"WM_CLEAR", 0, {}, WM_CLEAR},
  };
  for (const TCase& c : Cases) {
    SCOPED_TRACE(c.Name);
    Clipboard()->SetAsText(u"xyz");
    box->SetItemIndex(-1);
    box->SetItemIndex(1);
    ASSERT_EQ(ToUtf8(box->Text()), "100%");
    box->SetFocus();
    TestInput::Pump();
    box->SelectAll();
    if (c.Msg) SendMessage(box->Handle(), c.Msg, 0, 0);
    else TestInput::PressKey(c.Key, c.Shift);
    TestInput::Pump();
    EXPECT_EQ(ToUtf8(box->Text()), "100%");
    EXPECT_EQ(Clipboard()->AsText(), u"xyz");
  }
  // Copying still copies, and the arrows still choose.
  box->SelectAll();
  TestInput::PressKey('C', TShiftState{ssCtrl});
  EXPECT_EQ(Clipboard()->AsText(), u"100%");
  TestInput::PressKey(VK_DOWN);
  EXPECT_EQ(ToUtf8(box->Text()), "150%");
  Clipboard()->SetAsText(u"");  // gives back the text the clipboard handed out
}
