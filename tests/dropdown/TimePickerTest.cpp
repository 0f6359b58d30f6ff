// The time drop-down: time texts read field by field (a leading blank, blanks in a field,
// Persian digits, out-of-range fields refused), the arrow keys stepping the field under the
// caret, typing, switching the seconds, and the popup with its watch opened by keyboard and by
// click, picked with the mouse and the keys, accepted and cancelled.
#include <gtest/gtest.h>

#include <memory>

#include "dropdown/kinds/TimePickerDropDown.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/common/DateTimePicker.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

namespace time_picker_tests {

// Seconds tells the parser whether a third field is required. H, M and S are compared when Read is
// true; in refused rows they are fillers.
struct ParseCase {
  const char16_t* Text;
  bool Seconds;
  bool Read;
  Word H, M, S;
};

// The number of fields must match the Seconds flag exactly: "13:45" is a time without seconds and
// an unfinished text with them. That lets the edit parse after every keystroke without taking a
// half-typed time for a value. The last field needs both digits, so "13:4" is refused, while the
// hour may have one.
const ParseCase ParseCases[] = {
    {u"13:45:10", true, true, 13, 45, 10},
    {u" 7:30:15", true, true, 7, 30, 15},  // the mask's leading blank before a one-digit hour
    {u"7:30:15", true, true, 7, 30, 15},
    {u"07:30:15", true, true, 7, 30, 15},
    {u"12: 5:30", true, true, 12, 5, 30},  // a blank in a field counts as 0
    {u"23:59:59", true, true, 23, 59, 59},
    {u"00:00:00", true, true, 0, 0, 0},
    {u"24:00:00", true, false, 0, 0, 0},  // refused, not raised
    {u"99:99:99", true, false, 0, 0, 0},
    {u"12:60:00", true, false, 0, 0, 0},
    {u"12:00:60", true, false, 0, 0, 0},
    {u"13:45", false, true, 13, 45, 0},
    {u" 9:05", false, true, 9, 5, 0},
    {u"24:00", false, false, 0, 0, 0},
    // Partial texts wait for the rest.
    {u"13:45", true, false, 0, 0, 0},
    {u"13:4", false, false, 0, 0, 0},
    {u"13:45:1", true, false, 0, 0, 0},
    {u"13:", false, false, 0, 0, 0},
    {u"1", true, false, 0, 0, 0},
    {u"", true, false, 0, 0, 0},
    {u"  :  :  ", true, false, 0, 0, 0},
    {u"13:45:10:00", true, false, 0, 0, 0},
    {u"1a:00:00", true, false, 0, 0, 0},
    {u"123:00:00", true, false, 0, 0, 0},
    {u"۱۳:۴۵:۱۰", true, true, 13, 45, 10},
    {u"٠٧:٣٠", false, true, 7, 30, 0},
};

class TimeTexts : public testing::TestWithParam<ParseCase> {};

TEST_P(TimeTexts, AreReadByFields) {
  const ParseCase& c = GetParam();
  // 99 is no valid hour, minute or second, so a field left unwritten after a successful read shows
  // up, and a refused text can be seen to leave the hour as it was.
  Word h = 99, m = 99, s = 99;
  EXPECT_EQ(ParseTimeText(c.Text, c.Seconds, u':', h, m, s), c.Read);
  if (c.Read) {
    EXPECT_EQ(h, c.H);
    EXPECT_EQ(m, c.M);
    EXPECT_EQ(s, c.S);
  } else {
    EXPECT_EQ(h, 99);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, TimeTexts, testing::ValuesIn(ParseCases));

// This plain test can share its suite name with the fixture above, because the parameterised tests
// are registered under the "Table/" prefix. The separator is an argument, so the last line uses a
// dot to show that the colon is not fixed.
TEST(TimeTexts, AreWrittenWithTwoDigitFields) {
  EXPECT_EQ(FormatTimeFields(7, 5, 0, true, u':'), u"07:05:00");
  EXPECT_EQ(FormatTimeFields(13, 45, 10, false, u':'), u"13:45");
  EXPECT_EQ(FormatTimeFields(0, 0, 9, true, u'.'), u"00.00.09");
}

// A form holding one time drop-down, shown and active, with its events written down.
struct PickerHost {
  // The form is passed to the edit as owner and parent, so Edit is a plain pointer that the host
  // does not delete. The handlers capture this, so the host must stay at one address; its
  // destructor and the unique_ptr rule out moving and copying.
  std::unique_ptr<TForm> Form;
  TAdvTimePickerDropDown* Edit = nullptr;
  Integer Changes = 0;
  Integer TimeChanges = 0;
  PickerHost() {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(100, 100, 400, 300);
    Edit = new TAdvTimePickerDropDown(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 150, 22);
    Edit->OnChange = [this](TObject*) { ++Changes; };
    Edit->OnTimeChange = [this](TObject*) { ++TimeChanges; };
    // The handlers are attached before the form is shown, and the queue is pumped after the focus
    // is set, so that pending activation messages are handled before a test sends its first key.
    TestInput::ShowAndActivate(Form.get());
    Edit->SetFocus();
    TestInput::Pump();
  }
  // An open popup is closed here while the edit still exists. The form is destroyed after this
  // body, so a test that ends or fails with the popup open needs no clean-up of its own.
  ~PickerHost() {
    if (Edit->DroppedDown()) Edit->HideDropDown(true);
  }
  // The message goes straight to the control and brings no WM_CHAR with it, so this suits arrows,
  // Enter, Esc and F4 but types no text.
  void Key(Word Vk) { Edit->Perform(WM_KEYDOWN, Vk, 0); }
  void Caret(Integer At) {
    Edit->SetSelStart(At);
    Edit->SetSelLength(0);
  }
  // The whole text is selected first, so the first character replaces it. The rest arrive one at a
  // time, and the edit passes through every partial text on the way, such as "13:4", before the
  // complete one.
  void TypeOver(const String& Text) {
    Edit->SetSelStart(0);
    Edit->SetSelLength(Integer(Edit->Text().size()));
    for (Char c : Text) Edit->Perform(WM_CHAR, c, 0);
  }
  // DroppedDown is tested first so that the popup form is not touched while nothing is dropped
  // down.
  bool Open() const { return Edit->DroppedDown() && Edit->DropDownForm()->Visible(); }
  String Shown() const { return Edit->Text(); }
  TDateTime At(Word H, Word M, Word S) const { return EncodeTime(H, M, S, 0); }
};

TEST(TimePicker, StartsAtMidnightWithSeconds) {
  PickerHost h;
  EXPECT_EQ(h.Shown(), u"00:00:00");
  EXPECT_EQ(h.Edit->Time(), 0);
  // The editor is off by default, which is why the tests that type switch it on first.
  EXPECT_FALSE(h.Edit->EditorEnabled());
}

// In "00:00:00" caret 1 lies in the hours, 4 in the minutes and 7 in the seconds. A field wraps
// within itself without carrying: seconds going from 00 to 59 leave the minute at 01. Each of the
// four steps reports one time change, unlike typing.
TEST(TimePicker, UpAndDownStepTheFieldUnderTheCaret) {
  PickerHost h;
  h.Caret(1);
  h.Key(VK_UP);  // Up lowers: 00 wraps to 23
  EXPECT_EQ(h.Shown(), u"23:00:00");
  EXPECT_EQ(h.Edit->SelStart(), 1);
  h.Key(VK_DOWN);  // Down raises: 23 wraps to 00
  EXPECT_EQ(h.Shown(), u"00:00:00");
  h.Caret(4);
  h.Key(VK_DOWN);
  EXPECT_EQ(h.Shown(), u"00:01:00");
  h.Caret(7);
  h.Key(VK_UP);
  EXPECT_EQ(h.Shown(), u"00:01:59");
  EXPECT_EQ(h.TimeChanges, 4);
}

TEST(TimePicker, WithoutSecondsTheLastFieldIsTheMinutes) {
  PickerHost h;
  // The text shrinks to five characters, so caret 4 is now in the last field. Its wrap to 59
  // leaves the hour at 00.
  h.Edit->SetShowSeconds(false);
  EXPECT_EQ(h.Shown(), u"00:00");
  h.Caret(4);
  h.Key(VK_UP);
  EXPECT_EQ(h.Shown(), u"00:59");
}

TEST(TimePicker, TypedTimesAreReadWithoutATimeChange) {
  PickerHost h;
  h.Edit->SetEditorEnabled(true);
  h.TypeOver(u"13:45:10");
  EXPECT_EQ(h.Edit->Time(), h.At(13, 45, 10));
  // The count is left open because every typed character may raise OnChange. OnTimeChange must
  // stay silent although Time has changed.
  EXPECT_GT(h.Changes, 0);
  EXPECT_EQ(h.TimeChanges, 0);
}

TEST(TimePicker, PersianDigitsAreTypedAsDigits) {
  PickerHost h;
  h.Edit->SetEditorEnabled(true);
  h.TypeOver(u"۱۳:۴۵:۱۰");
  EXPECT_EQ(h.Shown(), u"13:45:10");
  EXPECT_EQ(h.Edit->Time(), h.At(13, 45, 10));
}

TEST(TimePicker, AOneDigitHourWithItsBlankIsRead) {
  PickerHost h;
  h.Edit->SetEditorEnabled(true);
  h.TypeOver(u" 7:30:15");
  EXPECT_EQ(h.Edit->Time(), h.At(7, 30, 15));
}

// The time set beforehand has to survive. Both texts are complete, so they are refused for their
// range: 24 is past the last hour and 75 past the last minute.
TEST(TimePicker, AnHourPastTwentyThreeIsRefusedQuietly) {
  PickerHost h;
  h.Edit->SetEditorEnabled(true);
  h.Edit->SetTime(h.At(9, 0, 0));
  EXPECT_NO_THROW(h.TypeOver(u"24:00:00"));
  EXPECT_EQ(h.Edit->Time(), h.At(9, 0, 0));
  EXPECT_NO_THROW(h.TypeOver(u"12:75:00"));
  EXPECT_EQ(h.Edit->Time(), h.At(9, 0, 0));
}

TEST(TimePicker, AWholeHourIsShownInTheEditsFormat) {
  PickerHost h;
  h.Edit->SetEditorEnabled(true);
  h.TypeOver(u" 7:00:00");
  EXPECT_EQ(h.Edit->Time(), h.At(7, 0, 0));
  EXPECT_EQ(h.Shown(), u"07:00:00");
}

// Hiding the seconds changes the value and not just the display: 13:45:10 becomes 13:45:00, and
// showing them again brings back 00, not 10.
TEST(TimePicker, SwitchingTheSecondsOffDropsThem) {
  PickerHost h;
  h.Edit->SetTime(h.At(13, 45, 10));
  h.Edit->SetShowSeconds(false);
  EXPECT_EQ(h.Shown(), u"13:45");
  EXPECT_EQ(h.Edit->Time(), h.At(13, 45, 0));
  h.Edit->SetShowSeconds(true);
  EXPECT_EQ(h.Shown(), u"13:45:00");
}

TEST(TimePickerPopup, AltDownOpensWithTheWatchAtTheTime) {
  PickerHost h;
  h.Edit->SetTime(h.At(8, 20, 0));
  // With Alt held, Windows sends WM_SYSKEYDOWN instead of WM_KEYDOWN, so Key() would not do here.
  // Alt+Down opens the popup and Alt+Up closes it.
  h.Edit->Perform(WM_SYSKEYDOWN, VK_DOWN, 0);
  ASSERT_TRUE(h.Open());
  EXPECT_EQ(h.Edit->Watch()->Time(), h.At(8, 20, 0));
  EXPECT_TRUE(h.Edit->Watch()->Visible());
  EXPECT_GE(h.Edit->Watch()->Width(), 160);
  h.Edit->Perform(WM_SYSKEYDOWN, VK_UP, 0);
  EXPECT_FALSE(h.Open());
}

TEST(TimePickerPopup, AClickOpensAndAClickOnTheWatchPicksTheHour) {
  PickerHost h;
  // With the animation off, the picked hour is expected right after the click. Tests that leave it
  // on must run the hands to their end first.
  h.Edit->Animation = false;
  h.Edit->SetTime(h.At(8, 20, 0));
  TestInput::ClickAt(h.Edit, TPoint(20, 10));
  TestInput::Pump();
  ASSERT_TRUE(h.Open());
  TAdvWatch* w = h.Edit->Watch();
  const TPoint c = w->GetWatchCenter();
  // A point straight to the right of the centre means three. The minute hand stays put, so 8:20
  // becomes 3:20.
  TestInput::ClickAt(w, TPoint(c.X + 40, c.Y));  // three o'clock
  TestInput::Pump();
  EXPECT_EQ(h.Edit->Time(), h.At(3, 20, 0));
  EXPECT_EQ(h.Shown(), u"03:20:00");
  // Without the time picker under the watch the change is not reported.
  EXPECT_EQ(h.TimeChanges, 0);
  h.Key(VK_RETURN);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->Time(), h.At(3, 20, 0));
}

// The keys go directly to the popup's key handler. Page Up adds an hour, 8:20 to 9:20, and Right
// adds a minute, 9:20 to 9:21. The text after Enter also shows that the plain Up in between
// changed nothing.
TEST(TimePickerPopup, KeysInThePopupMoveTheHands) {
  PickerHost h;
  h.Edit->SetTime(h.At(8, 20, 0));
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  Word key = VK_PRIOR;
  h.Edit->DropDownFormKeyDown(key, TShiftState());
  TAdvWatch* w = h.Edit->Watch();
  // The ticks are driven by hand rather than by waiting for a timer. The limit of 50 turns an
  // animation that does not end into a failed check instead of an endless loop.
  for (Integer i = 0; i < 50 && w->Animating(); ++i) w->AnimationTick();
  EXPECT_EQ(h.Edit->Time(), h.At(9, 20, 0));
  key = VK_RIGHT;
  h.Edit->DropDownFormKeyDown(key, TShiftState());
  for (Integer i = 0; i < 50 && w->Animating(); ++i) w->AnimationTick();
  EXPECT_EQ(h.Edit->Time(), h.At(9, 21, 0));
  // Up and Down without Alt stay in the popup.
  key = VK_UP;
  h.Edit->DropDownFormKeyDown(key, TShiftState());
  EXPECT_TRUE(h.Open());
  h.Key(VK_RETURN);
  EXPECT_EQ(h.Shown(), u"09:21:00");
}

// The edit follows the watch while the popup is open, so Time is already 11:20 before Esc.
// Cancelling therefore has to put back the saved 8:20 in the value, the text and the watch alike.
TEST(TimePickerPopup, EscGivesBackTheTimeThePopupOpenedWith) {
  PickerHost h;
  h.Edit->SetTime(h.At(8, 20, 0));
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  h.Edit->Watch()->SetHour(11);
  for (Integer i = 0; i < 50 && h.Edit->Watch()->Animating(); ++i) h.Edit->Watch()->AnimationTick();
  EXPECT_EQ(h.Edit->Time(), h.At(11, 20, 0));
  h.Key(VK_ESCAPE);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Edit->Time(), h.At(8, 20, 0));
  EXPECT_EQ(h.Shown(), u"08:20:00");
  EXPECT_EQ(h.Edit->Watch()->Time(), h.At(8, 20, 0));
}

// The popup opened at midnight and 6:00 was accepted. The saved midnight must no longer count
// after that: neither Esc on the closed edit nor another hide may bring it back.
TEST(TimePickerPopup, EscOnTheClosedEditKeepsTheTime) {
  PickerHost h;
  h.Key(VK_F4);
  h.Edit->Watch()->SetAnimation(false);
  h.Edit->Watch()->SetHour(6);
  h.Key(VK_RETURN);
  ASSERT_EQ(h.Edit->Time(), h.At(6, 0, 0));
  h.Key(VK_ESCAPE);
  h.Edit->HideDropDown(true);
  EXPECT_EQ(h.Edit->Time(), h.At(6, 0, 0));
  EXPECT_EQ(h.Shown(), u"06:00:00");
}

TEST(TimePickerPopup, PersianDigitsTypedOnTheKeyboard) {
  PickerHost h;
  h.Edit->SetEditorEnabled(true);
  h.Edit->SetSelStart(0);
  h.Edit->SetSelLength(Integer(h.Shown().size()));
  TestInput::TypeText(u"۰۹:۱۵:۴۵");
  TestInput::Pump();
  EXPECT_EQ(h.Shown(), u"09:15:45");
  EXPECT_EQ(h.Edit->Time(), h.At(9, 15, 45));
}

// A new host for each pass starts the counters at zero. SetTime and opening the popup add nothing,
// so the hour and the minute make 2, and Esc makes 3. Without the picker the edit still follows
// the watch, but silently.
TEST(TimePickerPopup, TheWatchReportsChangesOnlyWithTheTimePickerShown) {
  for (bool picker : {false, true}) {
    PickerHost h;
    h.Edit->SetShowTimePicker(picker);
    h.Edit->Animation = false;
    h.Edit->SetTime(h.At(8, 20, 0));
    h.Key(VK_F4);
    ASSERT_TRUE(h.Open());
    h.Edit->Watch()->SetHour(10);
    h.Edit->Watch()->SetMinute(45);
    EXPECT_EQ(h.Edit->Time(), h.At(10, 45, 0)) << picker;
    EXPECT_EQ(h.TimeChanges, picker ? 2 : 0);
    h.Key(VK_ESCAPE);
    EXPECT_EQ(h.Edit->Time(), h.At(8, 20, 0));
    EXPECT_EQ(h.TimeChanges, picker ? 3 : 0) << "Esc takes back what was reported";
  }
}

TEST(TimePickerPopup, ARunningClockGivesItsTimeWhenThePopupCloses) {
  // The clock is declared before the host, so it is destroyed after it and stays fixed while the
  // popup is torn down.
  const TestSupport::ScopedClock clock(EncodeDate(2024, 3, 20) + EncodeTime(10, 20, 30, 0));
  PickerHost h;
  h.Edit->WatchSettings()->SetAuto(true);
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  EXPECT_TRUE(h.Edit->Watch()->ClockRunning());
  h.Key(VK_RETURN);
  EXPECT_FALSE(h.Open());
  EXPECT_EQ(h.Shown(), u"10:20:30");
  // The fixed clock holds a date as well, and the edit must keep just the time of day. Separating
  // the two in floating point can cost the last digits, hence the tolerance of 1e-9 day, less than
  // a tenth of a millisecond.
  EXPECT_NEAR(double(h.Edit->Time()), double(h.At(10, 20, 30)), 1e-9);
}

TEST(TimePickerPopup, TheTimePickerUnderTheWatchFollowsIt) {
  PickerHost h;
  h.Edit->SetShowTimePicker(true);
  h.Edit->SetTime(h.At(8, 20, 0));
  h.Key(VK_F4);
  ASSERT_TRUE(h.Open());
  ASSERT_NE(h.Edit->TimePicker(), nullptr);
  EXPECT_TRUE(h.Edit->TimePicker()->Visible());
  h.Edit->Watch()->SetAnimation(false);
  h.Edit->Watch()->SetHour(10);
  Word ph, pm, ps, pms;
  DecodeTime(h.Edit->TimePicker()->Time(), ph, pm, ps, pms);
  EXPECT_EQ(ph, 10);
  h.Key(VK_RETURN);
  h.Edit->SetShowTimePicker(false);
  h.Key(VK_F4);
  // Switching the picker off hides it but does not remove it, so the pointer is still used here
  // after the popup opens again.
  EXPECT_FALSE(h.Edit->TimePicker()->Visible());
}

}  // namespace time_picker_tests
