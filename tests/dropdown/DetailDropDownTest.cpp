// The detail drop-down: completion of typed captions (Latin and Persian, with and without case),
// the index and its events, keys and the wheel with the list closed and open, Esc giving back
// the item, the list opened by keyboard and by click and picked with the mouse, incremental
// search by typed (Persian) characters and its pause.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dropdown/kinds/DetailDropDown.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/support/UserInput.h"

namespace detail_dropdown_tests {

// A focused detail drop-down on a shown form. Key and Type send messages straight to the edit, so
// their effect can be checked on the next line. Selects tells a choice that raises OnSelect from a
// change that does not.
struct DetailHost {
  std::unique_ptr<TForm> Form;
  TAdvDetailDropDown* Edit = nullptr;
  Integer Selects = 0;
  // Apple and Apricot share their first two letters, so only the third decides between them. The
  // completion test passes an empty list and adds its own items.
  explicit DetailHost(std::initializer_list<const char16_t*> Captions = {u"Apple", u"Apricot", u"Banana"}) {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 400, 300);
    Edit = new TAdvDetailDropDown(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 200, 22);
    for (const char16_t* c : Captions) Edit->Items()->Add()->SetCaption(c);
    // The handler holds this, so the host has to stay where it was built. The unique_ptr member
    // and the declared destructor prevent copying and moving it.
    Edit->OnSelect = [this](TObject*) { ++Selects; };
    TestInput::ShowAndActivate(Form.get());
    Edit->SetFocus();
    TestInput::Pump();
  }
  // Runs before the Form member is destroyed, so a popup left open, also by a failed ASSERT,
  // closes while its edit still exists.
  ~DetailHost() {
    if (Edit->DroppedDown()) Edit->HideDropDown(true);
  }
  // Sends the key press alone, without the character that a real keyboard would add. A key that
  // acts through its character, such as Backspace, needs a WM_CHAR as well.
  void Key(Word Vk) { Edit->Perform(WM_KEYDOWN, Vk, 0); }
  // Sends characters alone, one UTF-16 unit at a time and without key presses, so state that
  // depends on a key press stays as it was.
  void Type(const String& Text) {
    for (Char c : Text) Edit->Perform(WM_CHAR, c, 0);
  }
  // The edit's own state and the popup window's visibility have to agree before the list counts as
  // open.
  bool Open() const { return Edit->DroppedDown() && Edit->DropDownForm()->Visible(); }
};

// ---- Completion

struct Completion {
  std::vector<const char16_t*> Items;
  const char16_t* Typed;
  bool MatchCase;
  const char16_t* Text;  // the edit's text afterwards
  Integer Selected;      // the completed tail's length
  Integer Index;
};

// The first matching caption wins and brings its own letter case: "ap" gives Apple with "ple"
// selected, so 3 and index 0. "aPR" gives Apricot with "icot" selected, so 4 and index 1. A
// caption typed to its end leaves a tail of 0 but still sets the index, and a text without a match
// stays as typed with index -1.
const Completion Completions[] = {
    {{u"Apple", u"Apricot", u"Banana"}, u"ap", false, u"Apple", 3, 0},
    {{u"Apple", u"Apricot", u"Banana"}, u"AP", false, u"Apple", 3, 0},
    {{u"Apple", u"Apricot", u"Banana"}, u"aPR", false, u"Apricot", 4, 1},
    {{u"Apple", u"Apricot", u"Banana"}, u"apr", false, u"Apricot", 4, 1},
    {{u"Apple", u"Apricot", u"Banana"}, u"b", false, u"Banana", 5, 2},
    {{u"Apple", u"Apricot", u"Banana"}, u"x", false, u"x", 0, -1},
    {{u"Apple", u"Apricot", u"Banana"}, u"ap", true, u"ap", 0, -1},
    {{u"Apple", u"Apricot", u"Banana"}, u"Ap", true, u"Apple", 3, 0},
    {{u"سیب", u"سیر", u"انار"}, u"س", false, u"سیب", 2, 0},
    {{u"سیب", u"سیر", u"انار"}, u"سیر", false, u"سیر", 0, 1},
    {{u"سیب", u"سیر", u"انار"}, u"ا", false, u"انار", 3, 2},
    {{u"سیب", u"سیر", u"انار"}, u"ب", false, u"ب", 0, -1},
};

TEST(DetailDropDown, CompletesTypedCaptions) {
  for (const Completion& c : Completions) {
    // Each row gets a new host, so no text or index carries over from the row before.
    DetailHost h({});
    for (const char16_t* item : c.Items) h.Edit->Items()->Add()->SetCaption(item);
    h.Edit->MatchCase = c.MatchCase;
    h.Type(c.Typed);
    const std::string what = ToUtf8(c.Typed);
    EXPECT_EQ(h.Edit->Text(), c.Text) << what;
    EXPECT_EQ(h.Edit->SelLength(), c.Selected) << what;
    EXPECT_EQ(h.Edit->ItemIndex(), c.Index) << what;
    EXPECT_EQ(h.Selects, 0) << "completion raises no OnSelect: " << what;
  }
}

TEST(DetailDropDown, ATypedLetterReplacesTheCompletedTail) {
  DetailHost h;
  h.Type(u"ap");
  EXPECT_EQ(h.Edit->Text(), u"Apple");
  // The caret stands after the two typed letters with "ple" selected. The next letter therefore
  // replaces that tail, and "Apr" is completed anew.
  EXPECT_EQ(h.Edit->SelStart(), 2);
  h.Type(u"r");
  EXPECT_EQ(h.Edit->Text(), u"Apricot");
  EXPECT_EQ(h.Edit->ItemIndex(), 1);
  EXPECT_TRUE(h.Edit->IsModified());
}

TEST(DetailDropDown, BackspaceStopsCompletingUntilTheNextLetter) {
  DetailHost h;
  h.Type(u"ap");
  h.Key(VK_BACK);  // the key, then its character deletes the completed tail
  h.Edit->Perform(WM_CHAR, 8, 0);
  // The text keeps the capital A that the completion brought, although a small one was typed.
  EXPECT_EQ(h.Edit->Text(), u"Ap");
  h.Type(u"r");
  EXPECT_EQ(h.Edit->Text(), u"Apr") << "Backspace turned completion off";
  // Type sends no key press, so Shift supplies one that adds no character. That press turns
  // completion on again, and the following "i" completes "Apri".
  h.Key(VK_SHIFT);
  h.Type(u"i");
  EXPECT_EQ(h.Edit->Text(), u"Apricot");
}

// ---- The index

TEST(DetailDropDown, TheIndexShowsTheCaptionAndRaisesOnSelect) {
  DetailHost h;
  h.Edit->SetItemIndex(2);
  EXPECT_EQ(h.Edit->Text(), u"Banana");
  EXPECT_EQ(h.Edit->SelLength(), 6);
  EXPECT_EQ(h.Selects, 1);
  h.Edit->SetItemIndex(2);
  EXPECT_EQ(h.Selects, 1) << "the same index raises nothing";
  // With three items the valid range is -1 to 2. Both 5 and -3 leave the index alone, and only -1
  // clears the choice.
  h.Edit->SetItemIndex(5);
  EXPECT_EQ(h.Edit->ItemIndex(), 2) << "beyond the items: ignored";
  h.Edit->SetItemIndex(-3);
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  h.Edit->SetItemIndex(-1);
  EXPECT_EQ(h.Edit->Text(), u"");
  EXPECT_EQ(h.Selects, 1) << "-1 raises no OnSelect";
}

TEST(DetailDropDown, IndexOfIsExactAndCaseSensitive) {
  DetailHost h;
  EXPECT_EQ(h.Edit->Items()->IndexOf(u"Apricot"), 1);
  EXPECT_EQ(h.Edit->Items()->IndexOf(u"apricot"), -1);
  EXPECT_EQ(h.Edit->Items()->IndexOf(u"Apri"), -1);
}

TEST(DetailDropDown, EnterSelectsOnlyAnExactCaption) {
  DetailHost h;
  // Differs from the caption only in case, which is enough for Enter to find nothing.
  h.Edit->SetText(u"banana");
  h.Key(VK_RETURN);
  EXPECT_EQ(h.Edit->ItemIndex(), -1);
  h.Edit->SetText(u"Banana");
  h.Key(VK_RETURN);
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  EXPECT_EQ(h.Selects, 1);
}

TEST(DetailDropDown, EnterOnAnExactCaptionTellsTheChangeAgain) {
  DetailHost h;
  h.Edit->SetEditText(u"Banana");
  Integer changes = 0;
  // Attached after the text was set, so that only the change told by Enter is counted.
  h.Edit->OnChange = [&](TObject*) { ++changes; };
  h.Key(VK_RETURN);
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  EXPECT_EQ(changes, 1);
  // A text that is no caption chooses nothing and tells nothing.
  h.Edit->SetEditText(u"banana");
  // Setting the second text may itself have told a change, so the count starts again before Enter.
  changes = 0;
  h.Key(VK_RETURN);
  EXPECT_EQ(changes, 0);
}

TEST(DetailDropDown, TheListTakesEachItemsPicture) {
  DetailHost h;
  TBitmap square(24, 24);
  square.Canvas()->Brush()->SetColor(clGreen);
  square.Canvas()->FillRect(TRect(0, 0, 24, 24));
  TPicture picture;
  picture.Assign(&square);
  h.Edit->Items()->Item(1)->SetImage(&picture);
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  const std::vector<TSelectorItem>& items = h.Edit->ItemSelector()->Items();
  // Asserted because the lines below index into the list.
  ASSERT_EQ(items.size(), 3u);
  // An item that was given no picture hands the list a null pointer, not an empty image.
  EXPECT_EQ(items[0].Image, nullptr);
  ASSERT_NE(items[1].Image, nullptr);
  EXPECT_EQ(items[1].Image->Width(), 24);
}

TEST(DetailDropDown, ArrowsAndTheWheelStepThroughTheClosedList) {
  DetailHost h;
  // Nothing is chosen at the start, so the first Down goes from -1 to 0.
  h.Key(VK_DOWN);
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
  EXPECT_FALSE(h.Open());
  h.Key(VK_DOWN);
  h.Key(VK_DOWN);
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  h.Key(VK_DOWN);
  EXPECT_EQ(h.Edit->ItemIndex(), 2) << "nothing after the last";
  h.Key(VK_UP);
  EXPECT_EQ(h.Edit->Text(), u"Apricot");
  // The wheel distance sits in the high word, and 120 is one notch. The WORD cast keeps the
  // negative value to 16 bits. A notch down moves from 1 to 2, and the notch up below goes back to
  // 1.
  h.Edit->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-120)), 0);
  TestInput::Pump();
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  h.Edit->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 1);
}

// ---- The popup

TEST(DetailDropDown, OpensByKeyboardAndEscGivesBackTheItem) {
  DetailHost h;
  h.Edit->SetItemIndex(0);
  // Alt+Down arrives as a system key. The plain Down key would step to the next item and leave the
  // list closed.
  h.Edit->Perform(WM_SYSKEYDOWN, VK_DOWN, 0);
  ASSERT_TRUE(h.Open());
  ASSERT_NE(h.Edit->ItemSelector(), nullptr);
  EXPECT_EQ(h.Edit->ItemSelector()->ItemCount(), 3);
  EXPECT_EQ(h.Edit->ItemSelector()->ItemIndex(), 0);
  // The edit follows each move at once, from 0 to 2, so Esc has to restore the item held at the
  // opening and not merely close the list.
  h.Key(VK_DOWN);
  h.Key(VK_DOWN);
  EXPECT_TRUE(h.Open()) << "moving in the list keeps it open";
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  EXPECT_EQ(h.Edit->Text(), u"Banana");
  h.Key(VK_ESCAPE);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
  EXPECT_EQ(h.Edit->Text(), u"Apple");
}

// Esc gives back the text the edit held at the opening, a typed one too, and the item it had.
TEST(DetailDropDown, EscGivesBackTheTypedTextOfTheOpening) {
  struct Case {
    const char16_t* Typed;  // after the item's caption
    Integer Moves;          // Down keys in the open list
  } cases[] = {{u"X", 1}, {u"X", 0}, {u" دوم", 1}, {u"", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    DetailHost h({u"Apple", u"Banana", u"Cherry"});
    h.Edit->SetItemIndex(1);
    // Setting the index selects the whole caption. End drops that selection, so the typed
    // characters follow Banana instead of replacing it.
    h.Key(VK_END);
    h.Type(c.Typed);
    const String typed = h.Edit->Text();
    ASSERT_EQ(typed, String(u"Banana") + c.Typed);
    // Read after typing, since Esc has to bring back the index held at the opening, whatever the
    // typing made of it.
    const Integer index = h.Edit->ItemIndex();
    h.Key(VK_F4);
    ASSERT_TRUE(h.Open());
    for (Integer i = 0; i < c.Moves; ++i) h.Key(VK_DOWN);
    // One Down leads to Cherry, the entry after Banana, also when the edit holds a typed text such
    // as BananaX.
    if (c.Moves > 0) ASSERT_EQ(h.Edit->Text(), u"Cherry");
    h.Key(VK_ESCAPE);
    EXPECT_FALSE(h.Open());
    EXPECT_EQ(h.Edit->Text(), typed);
    EXPECT_EQ(h.Edit->ItemIndex(), index);
  }
}

TEST(DetailDropDown, EnterInTheOpenListKeepsTheItem) {
  DetailHost h;
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  // With nothing chosen, the first Down reaches entry 0 and the second entry 1.
  h.Key(VK_DOWN);
  h.Key(VK_DOWN);
  h.Key(VK_RETURN);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 1);
  EXPECT_EQ(h.Edit->Text(), u"Apricot");
}

TEST(DetailDropDown, AClickOnTheButtonOpensAndAClickPicks) {
  DetailHost h;
  TestInput::ClickAt(h.Edit->Button(), TPoint(5, 5));
  TestInput::Pump();
  ASSERT_TRUE(h.Open());
  TCustomItemSelector* list = h.Edit->ItemSelector()->SelectorPanel();
  const TRect r = list->GetItemRect(2);
  ASSERT_GT(r.Width(), 100) << "each entry spans the list";
  EXPECT_EQ(r.Height(), 22);
  // The press alone picks the entry and closes the list; no release is sent.
  list->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.Left + 5, r.Top + 5));
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->ItemIndex(), 2);
  EXPECT_EQ(h.Edit->Text(), u"Banana");
  EXPECT_EQ(h.Selects, 1);
}

TEST(DetailDropDown, TypingInTheOpenListFindsPersianItems) {
  DetailHost h({u"سیب", u"سیر", u"انار", u"انجیر"});
  Cardinal now = 1000;
  // The search reads its time from here, so the test sets the length of a pause without waiting.
  // The lambda refers to the local now, and the guard below removes it before now goes out of
  // scope, also when an ASSERT leaves early.
  SetTickSource([&] { return now; });
  TScopeExit reset([] { SetTickSource(nullptr); });
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  // Two captions begin with the same two letters, and only the third tells index 3 from index 2.
  TestInput::TypeText(u"انج");
  TestInput::Pump();
  EXPECT_TRUE(h.Open());
  EXPECT_EQ(h.Edit->SearchText(), u"انج");
  EXPECT_EQ(h.Edit->ItemIndex(), 3);
  EXPECT_EQ(h.Edit->Text(), u"انجیر");
  // After a pause the search starts anew.
  now += TAdvDetailDropDown::SearchPauseMs + 1;
  h.Edit->Perform(WM_CHAR, u'س', 0);
  EXPECT_EQ(h.Edit->SearchText(), u"س");
  EXPECT_EQ(h.Edit->ItemIndex(), 0);
  // 100 ms is within the pause, so the next two letters extend the search. The first two letters
  // fit entries 0 and 1 alike, and the third settles on 1.
  now += 100;
  h.Edit->Perform(WM_CHAR, u'ی', 0);
  h.Edit->Perform(WM_CHAR, u'ر', 0);
  EXPECT_EQ(h.Edit->ItemIndex(), 1);
  h.Key(VK_RETURN);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->Text(), u"سیر");
}

TEST(DetailDropDown, TheListFollowsItemsAddedWhileClosed) {
  DetailHost h;
  // Opening and closing once lets the list fill with three items, so the second opening has to
  // take up the fourth.
  h.Key(VK_F4);
  h.Key(VK_ESCAPE);
  h.Edit->Items()->Add()->SetCaption(u"Cherry");
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  EXPECT_EQ(h.Edit->ItemSelector()->ItemCount(), 4);
  h.Key(VK_END);
  EXPECT_EQ(h.Edit->ItemIndex(), 3);
}

TEST(DetailDropDown, ItemsCopyWithoutTheirNotes) {
  TDetailItems a(nullptr), b(nullptr);
  TDetailItem* i = a.Add();
  i->SetCaption(u"دفتر");
  i->SetImageIndex(2);
  i->Notes = u"<b>یادداشت</b>";
  Integer changes = 0;
  // Attached before the item is added, so the count covers the adding and the copying. The check
  // below sets only a lower bound, so Assign may tell more than one change.
  b.OnChange = [&](TObject*) { ++changes; };
  TDetailItem* j = b.Add();
  j->Assign(i);
  EXPECT_EQ(j->Caption(), u"دفتر");
  EXPECT_EQ(j->ImageIndex(), 2);
  EXPECT_EQ(j->Notes, u"");
  EXPECT_GE(changes, 2);
}

}  // namespace detail_dropdown_tests
