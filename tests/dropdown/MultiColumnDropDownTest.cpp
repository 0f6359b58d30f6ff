// The multi-column drop-down: the index and its text, completion in the edit and the lookup in
// the popup over Latin and Persian items (tables of cases), the lookup list following changed
// items and lookup column, the keys, opening by keyboard and click, picking by mouse and by
// typing, the proportional column widths, the popup's picture and the form description.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "dropdown/kinds/MultiColumnDropDown.h"
#include "platform/classes/FormText.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/UserInput.h"

namespace multi_column_tests {

using MultiColumn::TAdvColGrid;

struct Host {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TAdvMultiColumnDropDown* Edit = nullptr;
  Integer Selects = 0;
  explicit Host(const std::vector<std::vector<String>>& Rows = {}) {
    Form->SetBounds(100, 100, 420, 320);
    Edit = new TAdvMultiColumnDropDown(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 200, 22);
    Edit->OnSelect = [this](TObject*) { ++Selects; };
    for (const char16_t* h : {u"کد", u"نام", u"شهر"}) Edit->Columns()->Add()->Header = h;
    for (const auto& row : Rows) Add(row);
    TestInput::ShowAndActivate(Form.get());
    Edit->SetFocus();
    TestInput::Pump();
  }
  ~Host() {
    if (Edit->DroppedDown()) Edit->HideDropDown(true);
  }
  void Add(const std::vector<String>& Row) {
    auto* item = Edit->Items()->Add();
    for (const String& s : Row) item->Text()->Add(s);
  }
  bool Open() const { return Edit->DroppedDown() && Edit->DropDownForm()->Visible(); }
  TAdvColGrid* Grid() const { return Edit->PopupGrid(); }
  // A typed character as the keyboard gives it: key down, character, key up.
  void Type(Char C) {
    Edit->Perform(WM_KEYDOWN, 0x41, 0);
    Edit->Perform(WM_CHAR, C, 0);
    Edit->Perform(WM_KEYUP, 0x41, 0);
  }
  void Char_(Char C) { Edit->Perform(WM_CHAR, C, 0); }
  String Selected() const { return Edit->Text().substr(size_t(Edit->SelStart()), size_t(Edit->SelLength())); }
};

// Lookup column 1 holds names: Latin and Persian.
const std::vector<std::vector<String>> Names = {
    {u"1", u"Abc", u"Tehran"}, {u"2", u"abd", u"Shiraz"}, {u"3", u"سیب", u"تبریز"},
    {u"4", u"سبز", u"اصفهان"}, {u"5", u"سیاه", u"یزد"},  {u"6", u"xyz", u"رشت"},
};

struct NamesHost : Host {
  NamesHost() : Host(Names) { Edit->SetLookupColumn(1); }
};

TEST(MultiColumnDropDown, ItemIndexSetsTheLookupText) {
  Host h(Names);
  h.Edit->SetLookupColumn(1);
  h.Edit->SetItemIndex(2);
  EXPECT_EQ(h.Edit->Text(), u"سیب");
  h.Edit->SetItemIndex(6);  // beyond the items: nothing changes
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  EXPECT_EQ(h.Edit->Text(), u"سیب");
  h.Edit->SetItemIndex(-1);
  EXPECT_EQ(h.Edit->Text(), u"");
  EXPECT_EQ(h.Edit->RowCount(), 6);
  EXPECT_EQ(h.Edit->GetItemIndex(u"abd"), 1);
  EXPECT_EQ(h.Edit->GetItemIndex(u"ABD"), -1);
  EXPECT_EQ(h.Edit->Items()->IndexInColumn(2, u"یزد"), 4);
  // A row without a text in the lookup column shows an empty text.
  h.Add({u"7"});
  h.Edit->SetItemIndex(6);
  EXPECT_EQ(h.Edit->Text(), u"");
}

TEST(MultiColumnDropDown, DefaultsOfAFreshEditor) {
  Host h;
  EXPECT_EQ(h.Edit->DropDownHeight(), 200);
  EXPECT_EQ(h.Edit->DropDownColor, TColor(0xFFFFFF));
  EXPECT_EQ(h.Edit->LineColor, TColor(0xF1EDEB));
  EXPECT_EQ(h.Edit->FixedLineColor, TColor(0xD1BBA4));
  EXPECT_EQ(h.Edit->SelectionColorStyle(), scOffice2007);
  EXPECT_EQ(h.Edit->ItemIndex(), -1);
  EXPECT_EQ(h.Edit->LookupColumn(), 0);
  ASSERT_NE(h.Grid(), nullptr);
  EXPECT_EQ(h.Grid()->Height(), 180);
}

// ---- Completion in the edit: typed text, the completed text, its selected tail, the index.

struct CompletionCase {
  const char16_t* Typed;
  const char16_t* Text;  // before the key-up
  const char16_t* Tail;  // selected
  Integer Index;
  const char16_t* After;  // after the key-up
};

TEST(MultiColumnDropDown, CompletionTable) {
  const CompletionCase cases[] = {
      {u"a", u"abc", u"bc", 0, u"Abc"},       // the typed head stays until the key-up
      {u"ab", u"Abc", u"c", 0, u"Abc"},       // after a key-up the item's own case is kept
      {u"abd", u"Abd", u"", 1, u"abd"},
      {u"AB", u"ABc", u"c", 0, u"Abc"},
      {u"س", u"سیب", u"یب", 2, u"سیب"},       // Persian: the first item in order
      {u"سب", u"سبز", u"ز", 3, u"سبز"},
      {u"سیا", u"سیاه", u"ه", 4, u"سیاه"},
      {u"x", u"xyz", u"yz", 5, u"xyz"},
      {u"q", u"q", u"", -1, u"q"},             // nothing starts so: the text stays as typed
      {u"abx", u"Abx", u"", 0, u"Abx"},        // the index of the last completion stays
  };
  for (const CompletionCase& c : cases) {
    NamesHost h;
    const String typed = c.Typed;
    for (size_t i = 0; i < typed.size(); ++i) {
      h.Edit->Perform(WM_KEYDOWN, 0x41, 0);
      h.Char_(typed[i]);
      if (i + 1 < typed.size()) h.Edit->Perform(WM_KEYUP, 0x41, 0);
    }
    SCOPED_TRACE(ToUtf8(typed));
    EXPECT_EQ(h.Edit->Text(), c.Text);
    EXPECT_EQ(h.Selected(), c.Tail);
    EXPECT_EQ(h.Edit->ItemIndex(), c.Index);
    h.Edit->Perform(WM_KEYUP, 0x41, 0);
    EXPECT_EQ(h.Edit->Text(), c.After);
    EXPECT_EQ(h.Selected(), c.Tail);
  }
}

TEST(MultiColumnDropDown, MatchCaseCompletesOnlyTheSameCase) {
  NamesHost h;
  h.Edit->MatchCase = true;
  h.Type(u'a');
  EXPECT_EQ(h.Edit->Text(), u"abd");
  EXPECT_EQ(h.Edit->ItemIndex(), 1);
  // MatchStart off still matches at the start only.
  NamesHost g;
  g.Edit->MatchStart = false;
  g.Type(u'y');
  EXPECT_EQ(g.Edit->Text(), u"y");
}

TEST(MultiColumnDropDown, BackspaceDoesNotCompleteAgain) {
  NamesHost h;
  h.Type(u'a');
  EXPECT_EQ(h.Edit->Text(), u"Abc");
  h.Edit->Perform(WM_KEYDOWN, VK_BACK, 0);
  h.Char_(8);
  h.Edit->Perform(WM_KEYUP, VK_BACK, 0);
  EXPECT_EQ(h.Edit->Text(), u"A");
}

TEST(MultiColumnDropDown, TheLookupListFollowsItemsAndLookupColumn) {
  NamesHost h;
  h.Type(u'x');
  EXPECT_EQ(h.Edit->Text(), u"xyz");
  // A new item, a changed text and another lookup column are found at once.
  h.Edit->SetItemIndex(-1);
  h.Add({u"8", u"پنیر", u"کرج"});
  h.Type(u'پ');
  EXPECT_EQ(h.Edit->Text(), u"پنیر");
  EXPECT_EQ(h.Edit->ItemIndex(), 6);
  h.Edit->SetItemIndex(-1);
  h.Edit->Items()->Item(0)->Text()->SetStrings(1, u"Kiwi");
  h.Type(u'k');
  EXPECT_EQ(h.Edit->Text(), u"Kiwi");
  h.Edit->SetItemIndex(-1);
  h.Edit->SetLookupColumn(2);
  h.Type(u'ی');
  EXPECT_EQ(h.Edit->Text(), u"یزد");
  EXPECT_EQ(h.Edit->ItemIndex(), 4);
  h.Edit->SetItemIndex(-1);
  h.Edit->Items()->Delete(4);
  h.Type(u'ی');
  EXPECT_EQ(h.Edit->Text(), u"ی");
}

TEST(MultiColumnDropDown, EscKeepsOnlyAnItemsText) {
  NamesHost h;
  h.Edit->SetText(u"ABD");
  h.Edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(h.Edit->Text(), u"abd");
  EXPECT_EQ(h.Edit->ItemIndex(), 1);
  h.Edit->SetText(u"nothing");
  h.Edit->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(h.Edit->Text(), u"");
  EXPECT_EQ(h.Edit->ItemIndex(), -1);
}

TEST(MultiColumnDropDown, EnterTakesTheItemsExactText) {
  NamesHost h;
  h.Edit->SetText(u"TEHRAN");
  h.Edit->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(h.Edit->ItemIndex(), -1);
  h.Edit->SetText(u"ABC");
  h.Edit->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(h.Edit->Text(), u"Abc");
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
}

TEST(MultiColumnDropDown, KeysInTheClosedEditStepThroughTheItems) {
  NamesHost h;
  h.Edit->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
  h.Edit->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(h.Edit->Text(), u"abd");
  h.Edit->Perform(WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 5);
  h.Edit->Perform(WM_KEYDOWN, VK_PRIOR, 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
  h.Edit->Perform(WM_KEYDOWN, VK_UP, 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
  h.Edit->SelectLast();
  EXPECT_EQ(h.Edit->Text(), u"xyz");
}

// ---- The popup

TEST(MultiColumnDropDown, AltDownOpensAndKeysMoveTheIndexAtOnce) {
  NamesHost h;
  h.Edit->SetItemIndex(1);
  h.Edit->Perform(WM_SYSKEYDOWN, VK_DOWN, 0);
  ASSERT_TRUE(h.Open());
  TAdvColGrid* g = h.Grid();
  EXPECT_EQ(g->RowCount(), 7);
  EXPECT_EQ(g->Row(), 2);
  EXPECT_EQ(g->ColCount(), 3);
  g->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  EXPECT_EQ(h.Edit->Text(), u"سیب");
  g->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  EXPECT_EQ(h.Selects, 1);
}

TEST(MultiColumnDropDown, EscInThePopupGivesBackTheIndex) {
  NamesHost h;
  h.Edit->SetItemIndex(1);
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  h.Grid()->Perform(WM_KEYDOWN, VK_DOWN, 0);
  h.Grid()->Perform(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 3);
  h.Grid()->Perform(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 1);
  EXPECT_EQ(h.Edit->Text(), u"abd");
  EXPECT_EQ(h.Selects, 0);
}

TEST(MultiColumnDropDown, AClickOpensAndAClickOnARowPicks) {
  NamesHost h;
  TDropDownEditButton* b = h.Edit->Button();
  TestInput::ClickAt(b, TPoint(b->Width() / 2, b->Height() / 2));
  TestInput::Pump();
  ASSERT_TRUE(h.Open());
  TAdvColGrid* g = h.Grid();
  // A click on the header picks nothing.
  const TRect head = g->CellRect(1, 0);
  g->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(head.Left + 5, head.Top + 5));
  g->Perform(WM_LBUTTONUP, 0, MAKELPARAM(head.Left + 5, head.Top + 5));
  EXPECT_TRUE(h.Open());
  const TRect r = g->CellRect(1, 4);
  g->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.Left + 5, r.Top + 5));
  g->Perform(WM_LBUTTONUP, 0, MAKELPARAM(r.Left + 5, r.Top + 5));
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 3);
  EXPECT_EQ(h.Edit->Text(), u"سبز");
  EXPECT_EQ(h.Selects, 1);
}

struct PopupLookupCase {
  const char16_t* Typed;
  Integer Index;
  const char16_t* Text;
  const char16_t* Tail;
};

TEST(MultiColumnDropDown, PopupLookupTable) {
  const PopupLookupCase cases[] = {
      {u"a", 0, u"Abc", u"bc"},  {u"AB", 0, u"Abc", u"c"},  {u"abd", 1, u"abd", u""},
      {u"bx", 5, u"xyz", u"yz"},  // no "bx": the lookup starts again at "x"
      {u"سی", 2, u"سیب", u"ب"},   {u"سیا", 4, u"سیاه", u"ه"}, {u"سب", 3, u"سبز", u"ز"},
  };
  for (const PopupLookupCase& c : cases) {
    NamesHost h;
    h.Edit->ShowDropDown();
    ASSERT_TRUE(h.Open());
    for (Char ch : String(c.Typed)) h.Grid()->Perform(WM_CHAR, ch, 0);
    SCOPED_TRACE(ToUtf8(String(c.Typed)));
    EXPECT_TRUE(h.Open());
    EXPECT_EQ(h.Edit->ItemIndex(), c.Index);
    EXPECT_EQ(h.Grid()->Row(), c.Index + 1);
    EXPECT_EQ(h.Edit->Text(), c.Text);
    EXPECT_EQ(h.Selected(), c.Tail);
  }
}

TEST(MultiColumnDropDown, CaseSensitivePopupLookup) {
  NamesHost h;
  h.Edit->CaseSensitive = true;
  h.Edit->ShowDropDown();
  h.Grid()->Perform(WM_CHAR, u'a', 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 1);
  EXPECT_EQ(h.Edit->FindLookup(u"A"), 0);
  EXPECT_EQ(h.Edit->FindLookup(u"ABC"), -1);
}

// A longer key looks on from the shorter one's match; a shorter key, the other case setting and
// items changed since look from the start again.
TEST(MultiColumnDropDown, LookupTypedOnAcrossCaseAndItemChanges) {
  NamesHost h;
  struct {
    const char16_t* Key;
    bool WithCase;
    Integer Found;
  } steps[] = {{u"a", false, 0}, {u"ab", false, 0}, {u"abd", false, 1}, {u"ab", false, 0},
               {u"ab", true, 1}, {u"Ab", true, 0},  {u"Abd", true, -1}, {u"Abdx", true, -1},
               {u"abd", false, 1}, {u"س", false, 2}, {u"سی", false, 2}, {u"سیا", false, 4}};
  for (const auto& c : steps) {
    h.Edit->CaseSensitive = c.WithCase;
    EXPECT_EQ(h.Edit->FindLookup(c.Key), c.Found) << UTF8Encode(c.Key) << " " << c.WithCase;
  }
  h.Edit->CaseSensitive = false;
  h.Add({u"7", u"سیار", u"قم"});
  h.Edit->Items()->Item(4)->Text()->SetStrings(1, u"زرد");
  EXPECT_EQ(h.Edit->FindLookup(u"سیا"), 6);
  auto* first = static_cast<MultiColumn::TDropDownItem*>(h.Edit->Items()->Insert(0));
  for (const char16_t* t : {u"0", u"Abdul", u"Ahvaz"}) first->Text()->Add(t);
  EXPECT_EQ(h.Edit->FindLookup(u"abd"), 0);
}

TEST(MultiColumnDropDown, TypingPersianInTheOpenPopupPicks) {
  NamesHost h;
  h.Edit->Perform(WM_SYSKEYDOWN, VK_DOWN, 0);
  ASSERT_TRUE(h.Open());
  TestInput::Pump();
  TestInput::TypeText(u"سب");
  TestInput::Pump();
  EXPECT_EQ(h.Edit->ItemIndex(), 3);
  EXPECT_TRUE(h.Open());
  TestInput::PressKey(VK_RETURN);
  TestInput::Pump();
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->Text(), u"سبز");
  EXPECT_EQ(h.Edit->ItemIndex(), 3);
  EXPECT_EQ(h.Selects, 1);
}

TEST(MultiColumnDropDown, BackspaceInThePopupRemovesTheSelectedTail) {
  NamesHost h;
  h.Edit->ShowDropDown();
  h.Grid()->Perform(WM_CHAR, u'س', 0);
  EXPECT_EQ(h.Edit->Text(), u"سیب");
  h.Grid()->Perform(WM_CHAR, 8, 0);
  EXPECT_EQ(h.Edit->Text(), u"س");
  // Without a selection the last typed character goes.
  h.Grid()->Perform(WM_CHAR, 8, 0);
  EXPECT_EQ(h.Edit->Text(), u"");
}

// The same with the keyboard: Backspace after a lookup takes away the completed tail and nothing
// of what was typed; with nothing selected it takes the last typed letter.
TEST(MultiColumnDropDown, BackspaceKeyInTheOpenListRemovesOnlyTheCompletedTail) {
  struct Step {
    Word Key;  // 0: type Typed
    const char16_t* Typed;
    const char16_t* Text;
    Integer Item;
  };
  const Step steps[] = {
      {0, u"سی", u"سیب", 2},    {VK_BACK, u"", u"سی", 2}, {0, u"ا", u"سیاه", 4}, {VK_BACK, u"", u"سیا", 4},
      {VK_BACK, u"", u"سی", 4}, {VK_BACK, u"", u"س", 4},  {0, u"ب", u"سبز", 3},
  };
  NamesHost h;
  TestInput::PressKey(VK_DOWN, TShiftState{ssAlt});
  TestInput::Pump();
  ASSERT_TRUE(h.Open());
  for (const Step& s : steps) {
    SCOPED_TRACE(ToUtf8(s.Key ? u"Backspace" : s.Typed));
    if (s.Key) TestInput::PressKey(s.Key);
    else TestInput::TypeText(s.Typed);
    TestInput::Pump();
    ASSERT_TRUE(h.Open());
    EXPECT_EQ(h.Edit->Text(), s.Text);
    EXPECT_EQ(h.Edit->ItemIndex(), s.Item);
  }
}

TEST(MultiColumnDropDown, ColumnsShareThePopupWidthInProportion) {
  NamesHost h;
  h.Edit->DropDownAutoWidth = false;
  h.Edit->SetDropDownWidth(241);
  h.Edit->SetDropDownHeight(400);
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  ASSERT_EQ(h.Edit->DropDownForm()->Width(), 241);
  EXPECT_EQ(h.Grid()->ColWidths(0), 80);
  EXPECT_EQ(h.Grid()->ColWidths(1), 80);
  EXPECT_EQ(h.Grid()->ColWidths(2), 80);
  h.Edit->HideDropDown(false);
  // Twice as wide: twice the widths, the columns' own widths unchanged.
  h.Edit->Columns()->Item(0)->Width = 40;
  h.Edit->SetDropDownWidth(0);
  h.Edit->DropDownAutoWidth = true;
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  EXPECT_EQ(h.Edit->DropDownForm()->Width(), 40 + 80 + 80 + 2);
  EXPECT_EQ(h.Edit->Columns()->Item(0)->Width, 40);
}

// A press on the footer's grip hands the popup to the window system to size: each size it then
// takes is the user's, and the columns follow it while the user drags.
TEST(MultiColumnDropDown, ColumnsFollowThePopupWhileTheGripSizesIt) {
  NamesHost h;
  h.Edit->DropDownAutoWidth = false;
  h.Edit->SetDropDownWidth(241);
  h.Edit->SetDropDownHeight(400);
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  TDropDownForm* popup = h.Edit->DropDownForm();
  TAdvFooter* footer = popup->Footer();
  ASSERT_NE(footer, nullptr);
  ASSERT_EQ(h.Grid()->ColWidths(0), 80);
  footer->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(footer->Width() - 4, footer->Height() - 4));
  popup->SetBounds(popup->Left(), popup->Top(), 482, popup->Height());
  EXPECT_EQ(h.Grid()->ColWidths(0), 160);
  EXPECT_EQ(h.Grid()->ColWidths(1), 160);
  EXPECT_EQ(h.Grid()->ColWidths(2), 160);
}

// The user holds the grip still for longer than the quiet time that ends a sizing nobody holds,
// then drags on: each size still refits the columns, until the button is let go.
TEST(MultiColumnDropDown, ColumnsFollowAGripHeldStillAndDraggedOn) {
  NamesHost h;
  h.Edit->DropDownAutoWidth = false;
  h.Edit->SetDropDownWidth(241);
  h.Edit->SetDropDownHeight(400);
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  TDropDownForm* popup = h.Edit->DropDownForm();
  TAdvFooter* footer = popup->Footer();
  ASSERT_NE(footer, nullptr);
  auto mouse = [](DWORD Flags) {
    INPUT in;
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = Flags;
    SendInput(1, &in);
    TestInput::Pump(1);
  };
  const TPoint grip = footer->ClientToScreen(TPoint(footer->Width() - 4, footer->Height() - 4));
  SetCursorPos(grip.X, grip.Y);
  mouse(MOUSEEVENTF_MOVE);
  mouse(MOUSEEVENTF_LEFTDOWN);
  popup->SetBounds(popup->Left(), popup->Top(), 361, popup->Height());
  ASSERT_EQ(h.Grid()->ColWidths(0), 120);
  // Held still: the window system reports nothing for a while.
  const auto still = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
  while (std::chrono::steady_clock::now() < still) {
    TestInput::Pump(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  popup->SetBounds(popup->Left(), popup->Top(), 482, popup->Height());
  EXPECT_EQ(h.Grid()->ColWidths(0), 160);
  EXPECT_EQ(h.Grid()->ColWidths(1), 160);
  EXPECT_EQ(h.Grid()->ColWidths(2), 160);
  // Let go: a size the program sets afterwards is not the user's.
  mouse(MOUSEEVENTF_LEFTUP);
  popup->SetBounds(popup->Left(), popup->Top(), 241, popup->Height());
  EXPECT_EQ(h.Grid()->ColWidths(0), 160);
}

TEST(MultiColumnDropDown, WithoutItemsThePopupHasOneEmptyRow) {
  Host h;
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  EXPECT_EQ(h.Grid()->RowCount(), 1);
  EXPECT_EQ(h.Grid()->FixedRows(), 0);
  h.Grid()->Perform(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), -1);
}

TEST(MultiColumnDropDown, AutoSizedColumnsFitTheirTexts) {
  NamesHost h;
  h.Edit->Columns()->Item(0)->AutoSize = true;
  h.Edit->Columns()->Add()->AutoSize = true;  // no item has a text there
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  // The measured width (the grid then spreads the columns over the popup's width).
  EXPECT_GT(h.Grid()->Columns()->Item(0)->Width, 6);
  EXPECT_LT(h.Grid()->Columns()->Item(0)->Width, 30);
  EXPECT_EQ(h.Grid()->Columns()->Item(3)->Width, 0);
}

TEST(MultiColumnDropDown, StylesSetTheHeaderAndLines) {
  Host h;
  h.Edit->SetComponentStyle(tsOffice2010Blue);
  EXPECT_EQ(h.Edit->HeaderColor, TColor(0xEDDBCD));
  EXPECT_EQ(h.Edit->HeaderColorTo, clNone);
  EXPECT_EQ(h.Edit->HeaderFont()->Color(), TColor(0x5B391E));
  EXPECT_EQ(h.Edit->SelectionColorStyle(), scCustom);
  EXPECT_EQ(h.Edit->SelectionColor, TColor(0x6CD0FF));
  EXPECT_EQ(h.Edit->LineColor, TColor(0xEEDDCF));
  h.Edit->SetComponentStyle(tsWindowsXP);
  EXPECT_EQ(h.Edit->LineColor, TColor(0xC0C0C0));
  EXPECT_EQ(h.Edit->FixedLineColor, TColor(0));
  EXPECT_EQ(h.Edit->SelectionTextColor, clHighlightText);
  h.Edit->SetComponentStyle(tsWindows7);
  EXPECT_EQ(h.Edit->SelectionColorStyle(), scWindows7);
  EXPECT_EQ(h.Edit->LineColor, TColor(0xFBD6B8));
}

// ---- The popup's picture

TEST(MultiColumnDropDown, PictureOfTheOpenPopup) {
  NamesHost h;
  h.Edit->SetComponentStyle(tsOffice2007Luna);
  h.Edit->SetItemIndex(2);
  h.Edit->ShowDropDown();
  ASSERT_TRUE(h.Open());
  TestInput::Pump();
  TWinControl* popup = h.Edit->DropDownForm();
  auto out = std::make_unique<TBitmap>(popup->Width(), popup->Height());
  popup->PaintTo(out->Canvas(), 0, 0);
  h.Edit->HideDropDown(true);
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "multi-column-open.png"));
}

// ---- The form description

TEST(MultiColumnDropDown, PublishedSettingsComeBackFromTheFormDescription) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetName(u"Form1");
  auto* e = new TAdvMultiColumnDropDown(form.get());
  e->SetName(u"Edit1");
  e->SetParent(form.get());
  e->SetComponentStyle(tsOffice2003Olive);
  auto* c = e->Columns()->Add();
  c->Header = u"نام کالا";
  c->Width = 120;
  c->AutoSize = true;
  c->Alignment = taRightJustify;
  c->Color = TColor(0xEEFFEE);
  c->ColumnType = ctImage;
  c->Wordwrap = true;
  c->Ellipsis = true;
  c->Font()->SetName(u"Tahoma");
  e->Columns()->Add()->Header = u"Price";
  const char16_t* const rows[][2] = {{u"چای", u"12,000"}, {u"قند", u"8,500"}, {u"Coffee", u"30,000"}};
  for (const auto& row : rows) {
    auto* item = e->Items()->Add();
    item->Text()->Add(row[0]);
    item->Text()->Add(row[1]);
    item->ImageIndex = 3;
  }
  e->SetLookupColumn(1);
  e->SetItemIndex(1);
  e->CaseSensitive = true;
  e->HeaderHeight = 30;
  e->HeaderFont()->SetSize(11);
  e->SelectionTextColor = TColor(0x123456);
  e->ColumnSizing = true;
  e->ColumnSizeWithDropDown = false;
  e->DropDownAutoWidth = false;
  e->DropDownRowHeight = 26;
  const String text = WriteComponentToText(form.get());
  auto back = std::make_unique<TForm>(nullptr);
  ReadComponentFromText(text, back.get());
  auto* r = dynamic_cast<TAdvMultiColumnDropDown*>(back->FindComponent(u"Edit1"));
  ASSERT_NE(r, nullptr) << ToUtf8(text);
  ASSERT_EQ(r->Columns()->Count(), 2);
  auto* rc = r->Columns()->Item(0);
  EXPECT_EQ(rc->Header, u"نام کالا");
  EXPECT_EQ(rc->Width, 120);
  EXPECT_TRUE(rc->AutoSize);
  EXPECT_EQ(rc->Alignment, taRightJustify);
  EXPECT_EQ(rc->Color, TColor(0xEEFFEE));
  EXPECT_EQ(rc->ColumnType, ctImage);
  EXPECT_TRUE(rc->Wordwrap);
  EXPECT_TRUE(rc->Ellipsis);
  EXPECT_EQ(rc->Font()->Name(), u"Tahoma");
  EXPECT_EQ(r->Columns()->Item(1)->Header, u"Price");
  ASSERT_EQ(r->Items()->Count(), 3);
  EXPECT_EQ(r->Items()->Item(2)->Cell(0), u"Coffee");
  EXPECT_EQ(r->Items()->Item(2)->Cell(1), u"30,000");
  EXPECT_EQ(r->Items()->Item(2)->ImageIndex, 3);
  EXPECT_EQ(r->LookupColumn(), 1);
  EXPECT_EQ(r->ItemIndex(), 1);
  EXPECT_EQ(r->Text(), u"8,500");
  EXPECT_TRUE(r->CaseSensitive);
  EXPECT_EQ(r->HeaderColor, TColor(0x82C0AF));
  EXPECT_EQ(r->HeaderColorTo, TColor(0x447A63));
  EXPECT_EQ(r->HeaderHeight, 30);
  EXPECT_EQ(r->HeaderFont()->Size(), 11);
  EXPECT_EQ(r->LineColor, TColor(0x588060));
  EXPECT_EQ(r->FixedLineColor, TColor(0x588060));
  EXPECT_EQ(r->SelectionTextColor, TColor(0x123456));
  EXPECT_TRUE(r->ColumnSizing);
  EXPECT_FALSE(r->ColumnSizeWithDropDown);
  EXPECT_FALSE(r->DropDownAutoWidth);
  EXPECT_EQ(r->DropDownRowHeight, 26);
  // The loaded editor completes from the loaded items.
  r->SetItemIndex(-1);
  EXPECT_EQ(r->FindLookup(u"3"), 2);
}

TEST(MultiColumnDropDown, AssignCopiesSettingsAndItemsButNotTheText) {
  NamesHost a;
  a.Edit->SetItemIndex(3);
  a.Edit->HeaderHeight = 33;
  Host b;
  b.Edit->SetText(u"kept");
  b.Edit->Assign(a.Edit);
  EXPECT_EQ(b.Edit->Items()->Count(), 6);
  EXPECT_EQ(b.Edit->Columns()->Count(), 3);
  EXPECT_EQ(b.Edit->ItemIndex(), 3);
  EXPECT_EQ(b.Edit->LookupColumn(), 1);
  EXPECT_EQ(b.Edit->HeaderHeight, 33);
  EXPECT_EQ(b.Edit->Text(), u"kept");
  // The rows come with their texts.
  EXPECT_EQ(b.Edit->Items()->Item(2)->Cell(1), u"سیب");
}


// Tab leaves the edit for the next control and types nothing, completed text or not.
TEST(MultiColumnDropDown, TabMovesOnAndTypesNothing) {
  NamesHost h;
  auto* next = new TEdit(h.Form.get());
  next->SetParent(h.Form.get());
  next->SetBounds(20, 60, 100, 22);
  TestInput::TypeText(u"سی");
  TestInput::Pump();
  ASSERT_EQ(h.Edit->Text(), u"سیب");
  TestInput::PressKey(VK_TAB);
  TestInput::Pump();
  EXPECT_EQ(h.Edit->Text(), u"سیب");
  EXPECT_TRUE(next->Focused());
}

// With ReturnIsTab, Enter in the open list picks the highlighted row, closes the list and moves
// on as a Tab; in the closed edit Enter moves on as a Tab.
TEST(MultiColumnDropDown, ReturnIsTabPicksInTheOpenListAndMovesOnWhenClosed) {
  struct Case {
    const char* Name;
    bool Dropped;
    Integer Index;
    const char16_t* Text;
    Integer Selects;
    bool MovedOn;
  };
  const Case cases[] = {
      {"open list", true, 2, u"سیب", 1, true},
      {"closed edit", false, 1, u"abd", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    NamesHost h;
    auto* next = new TEdit(h.Form.get());
    next->SetParent(h.Form.get());
    next->SetBounds(20, 60, 100, 22);
    h.Edit->ReturnIsTab = true;
    h.Edit->SetItemIndex(1);
    if (c.Dropped) {
      TestInput::PressKey(VK_DOWN, TShiftState{ssAlt});
      TestInput::Pump();
      ASSERT_TRUE(h.Open());
      TestInput::PressKey(VK_DOWN);
      TestInput::Pump();
    }
    TestInput::PressKey(VK_RETURN);
    TestInput::Pump();
    EXPECT_FALSE(h.Open());
    EXPECT_EQ(h.Edit->ItemIndex(), c.Index);
    EXPECT_EQ(h.Edit->Text(), c.Text);
    EXPECT_EQ(h.Selects, c.Selects);
    EXPECT_EQ(next->Focused(), c.MovedOn);
    EXPECT_EQ(h.Edit->Focused(), !c.MovedOn);
  }
}
// A text changed in the edit marks the value modified exactly when the text is not empty.
TEST(MultiColumnDropDown, AChangedTextMarksTheValueModifiedUnlessEmpty) {
  struct Step {
    const char* Name;
    Word Key;  // with Ctrl; 0: type Typed
    const char16_t* Typed;
    const char16_t* Text;
    bool Modified;
  };
  const Step steps[] = {
      {"typed and completed", 0, u"a", u"abc", true},
      {"all selected", 'A', u"", u"abc", true},
      {"all cut", 'X', u"", u"", false},
      {"typed again", 0, u"x", u"xyz", true},
  };
  NamesHost h;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.Name);
    if (s.Key) TestInput::PressKey(s.Key, TShiftState{ssCtrl});
    else TestInput::TypeText(s.Typed);
    TestInput::Pump();
    EXPECT_EQ(AnsiLowerCase(h.Edit->Text()), s.Text);
    EXPECT_EQ(h.Edit->IsModified(), s.Modified);
  }
}

}  // namespace multi_column_tests
