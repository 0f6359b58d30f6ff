// The stand-alone spin edit: keys, typed characters and button presses as tables of cases, the
// date and time steps over month ends, leap days and midnight, the held button's repeat on the
// pinned clock, and a spin edit made from a form description.
#include <gtest/gtest.h>

#include <functional>

#include "grid/core/editing/SpinEdit.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/FormText.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/controls/Forms.h"
#include "tests/grid/core/GridTestSupport.h"

namespace {

using GridTest::Pump;
using TestInput::PressKey;
using TestInput::TypeText;

// Drives the spin edit in a shown form: keys, typed characters and mouse messages go in, and the
// text, value or selection is read back. The fixture builds a fresh form and a focused edit for
// each test, and the table tests reuse that one edit for their rows, so a row sets the state it
// depends on before it acts. Put writes the text and then the caret, because the caret picks the
// date or time field that a step changes. Tests without the fixture make their own forms or a
// control without a parent, and free them themselves.
class SpinEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The form is the owner of the edit, so freeing the form in TearDown is enough for both.
    Form = new TForm(Application);
    Form->SetBounds(10, 10, 300, 120);
    Spin = new TVadSpinEdit(Form);
    Spin->SetParent(Form);
    Spin->SetBounds(10, 10, 140, 24);
    // The form has to be visible before SetFocus, since a control in a hidden window cannot take
    // the focus.
    TestInput::ShowAndActivate(Form);
    Spin->SetFocus();
    Pump();
  }
  void TearDown() override { TObject::Free(Form); }
  // The text with the caret at Caret.
  void Put(const String& Text, Integer Caret) {
    // The text goes in before the caret: position 9 means something only once a text at least that
    // long is there.
    Spin->SetText(Text);
    Spin->SetSelStart(Caret);
    // A length of zero leaves a bare caret, so a typed character is inserted and replaces nothing.
    Spin->SetSelLength(0);
  }
  TForm* Form = nullptr;
  TVadSpinEdit* Spin = nullptr;
};

struct KeyCase {
  const char* What;
  TVadSpinType Type;
  String Text;
  // Counts the characters before the caret: 9 in 2024/12/31 stands between the last two digits,
  // inside the day.
  Integer Caret;
  Word Key;
  String Want;
};

// The integer rows lean on the control's starting range of 0 to 100 and increment of 1, which the
// fixture does not set; a change of those defaults shows up here.
TEST_F(SpinEditTest, KeysStepByTypeAndClampToTheRange) {
  // An unreadable text is first read as the minimum and then stepped: "x" counts as 0 and Up makes
  // it 1. For floats Up adds 0.1 and Page Up adds 1, so Page Down from 0.5 would give -0.5 and
  // stops at 0.
  const std::vector<KeyCase> cases = {
      {"up adds the increment", sptNormal, u"5", 0, VK_UP, u"6"},
      {"down subtracts it", sptNormal, u"5", 0, VK_DOWN, u"4"},
      {"page up steps by the increment too", sptNormal, u"5", 0, VK_PRIOR, u"6"},
      {"up at the maximum stays there", sptNormal, u"100", 0, VK_UP, u"100"},
      {"down at the minimum stays there", sptNormal, u"0", 0, VK_DOWN, u"0"},
      {"empty text reads 0", sptNormal, u"", 0, VK_UP, u"1"},
      {"unreadable text reads the minimum", sptNormal, u"x", 0, VK_UP, u"1"},
      {"float up", sptFloat, u"1.5", 0, VK_UP, u"1.6"},
      {"float page up", sptFloat, u"1.5", 0, VK_PRIOR, u"2.5"},
      {"float page down floors at the minimum", sptFloat, u"0.5", 0, VK_NEXT, u"0"},
      {"float unreadable reads the float minimum", sptFloat, u"abc", 0, VK_UP, u"0.1"},
      {"date day field", sptDate, u"2024/12/31", 9, VK_UP, u"2025/01/01"},
      {"time hour field wraps below midnight", sptTime, u"00:00:00", 0, VK_DOWN, u"23:00:00"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The type changes before the row's text goes in, so the step works on the text exactly as the
    // row gives it and not on what the previous row left.
    Spin->SetSpinType(c.Type);
    Put(c.Text, c.Caret);
    PressKey(c.Key);
    EXPECT_EQ(Spin->Text(), c.Want);
  }
}

TEST_F(SpinEditTest, PageUpOfAnIntegerNearTheMaximumLandsOnIt) {
  Spin->SetIncrement(5);
  Put(u"98", 0);
  PressKey(VK_PRIOR);
  // 98 + 5 is 103, so 100 shows that the step is cut to the maximum; a refused step would have
  // left 98.
  EXPECT_EQ(Spin->Value(), 100);
  // Home and End are caret keys of the stand-alone edit: the value stays.
  Put(u"50", 1);
  // The caret starts between the two digits, so both moves can be seen: Home takes it to 0 and End
  // to 2.
  PressKey(VK_HOME);
  EXPECT_EQ(Spin->Text(), u"50");
  EXPECT_EQ(Spin->SelStart(), 0);
  PressKey(VK_END);
  EXPECT_EQ(Spin->SelStart(), 2);
  EXPECT_EQ(Spin->Value(), 50);
}

struct CharCase {
  const char* What;
  TVadSpinType Type;
  // With 0 the decimals are not limited: the Arabic-Indic row types 3.5 under it.
  Integer Precision;
  String Text;
  // The typed text replaces SelLength characters from SelStart on; a length of 0 inserts at the
  // caret.
  Integer SelStart, SelLength;
  String Typed;
  String Want;
};

// A refused character leaves the text alone, so the refusing rows want their own starting text
// back. The precision limit depends on where the caret is: with two decimals, a 7 typed at the end
// of 1.25 is dropped, while the same 7 at the start gives 71.25.
TEST_F(SpinEditTest, TypedCharactersPassTheTypesFilter) {
  const std::vector<CharCase> cases = {
      {"digits", sptNormal, 0, u"", 0, 0, u"12", u"12"},
      {"letters are refused", sptNormal, 0, u"1", 1, 0, u"a", u"1"},
      {"a minus at the start", sptNormal, 0, u"5", 0, 0, u"-", u"-5"},
      {"a minus inside is refused", sptNormal, 0, u"55", 1, 0, u"-", u"55"},
      {"a second minus is refused", sptNormal, 0, u"-5", 0, 0, u"-", u"-5"},
      {"a selected minus can be replaced", sptNormal, 0, u"-5", 0, 1, u"-", u"-5"},
      {"the decimal separator in an integer is refused", sptNormal, 0, u"5", 1, 0, u".", u"5"},
      {"one decimal separator", sptFloat, 0, u"1.5", 3, 0, u".", u"1.5"},
      {"a selected separator can be retyped", sptFloat, 0, u"1.5", 1, 1, u".", u"1.5"},
      {"precision stops further decimals", sptFloat, 2, u"1.25", 4, 0, u"7", u"1.25"},
      {"precision leaves room before the separator", sptFloat, 2, u"1.25", 0, 0, u"7", u"71.25"},
      {"a third time separator is refused", sptTime, 0, u"10:20:30", 8, 0, u":", u"10:20:30"},
      {"a date separator in a time is refused", sptTime, 0, u"10", 2, 0, u"/", u"10"},
      {"Persian digits come in as ASCII", sptNormal, 0, u"", 0, 0, u"\u06F4\u06F2", u"42"},
      {"Arabic-Indic digits too", sptFloat, 0, u"", 0, 0, u"\u0663.\u0665", u"3.5"},
      {"Persian digits in a date", sptDate, 0, u"2024/01/0", 9, 0, u"\u06F5", u"2024/01/05"},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(c.What);
    Spin->SetSpinType(c.Type);
    Spin->SetPrecision(c.Precision);
    // Same order as in Put, but with a real selection, so the text must again come first.
    Spin->SetText(c.Text);
    Spin->SetSelStart(c.SelStart);
    Spin->SetSelLength(c.SelLength);
    // No control is named here, so the typing relies on the focus that SetUp gave the edit.
    TypeText(c.Typed);
    EXPECT_EQ(Spin->Text(), c.Want);
  }
  Spin->SetPrecision(0);
}

// The spin type is never changed here, so the integer, float, date and time readings each
// interpret the same text by their own rules. Unreadable text falls back to the minimum belonging
// to the reading asked for.
TEST_F(SpinEditTest, ValuesReadPersianDigitsAndUnreadableTextFallsBackByType) {
  Spin->SetText(u"\u06F4\u06F2");
  EXPECT_EQ(Spin->Value(), 42);
  Spin->SetText(u"\u0661\u0662.\u0665");
  EXPECT_DOUBLE_EQ(Spin->FloatValue(), 12.5);
  Spin->SetMinValue(-7);
  Spin->SetText(u"seven");
  EXPECT_EQ(Spin->Value(), -7);
  Spin->SetMinFloatValue(-2.5);
  EXPECT_DOUBLE_EQ(Spin->FloatValue(), -2.5);  // the float minimum, not the integer one
  Spin->SetText(u"");
  // Empty text is not treated as unreadable: it reads 0 although the minimum is -7 at this point.
  EXPECT_EQ(Spin->Value(), 0);
  EXPECT_EQ(Spin->TimeValue(), 0);
  Spin->SetMinDateValue(EncodeDate(2020, 1, 1));
  Spin->SetText(u"not a date");
  EXPECT_EQ(Spin->DateValue(), EncodeDate(2020, 1, 1));
  // Equal bounds mean no limits.
  Spin->SetMinValue(0);
  // Both bounds are 0 now. Taken literally they would admit nothing but 0, and 12345 could not
  // stay.
  Spin->SetMaxValue(0);
  Spin->SetValue(12345);
  EXPECT_EQ(Spin->Text(), u"12345");
}

struct StepCase {
  const char* What;
  TVadSpinType Type;
  String Text;
  // Picks the field. In the date rows 1 lies in the year, 6 in the month and 9 in the day; in the
  // time rows 0 is the hour, 4 the minute and 7 the second.
  Integer Caret;
  bool Up;
  String Want;
};

// Dates are yyyy/mm/dd in the tests' locale: the field under the caret steps.
TEST_F(SpinEditTest, DateAndTimeStepsOverMonthEndsLeapDaysAndMidnight) {
  // Date steps carry into the larger fields, while times have no day to carry into and wrap at
  // midnight. A month or year step keeps the day where it exists and otherwise takes the month's
  // last one: a month after 2024/01/31 is 2024/02/29. The shortened day is not remembered, so a
  // year after 2023/02/28 is 2024/02/28 and not the 29th. Smaller time fields stay as they are: a
  // minute after 23:59:30 is 00:00:30.
  const std::vector<StepCase> cases = {
      {"day over a month end", sptDate, u"2024/01/31", 9, true, u"2024/02/01"},
      {"day into a leap day", sptDate, u"2024/02/28", 9, true, u"2024/02/29"},
      {"day over a leap day", sptDate, u"2024/02/29", 9, true, u"2024/03/01"},
      {"day back over a common February", sptDate, u"2023/03/01", 9, false, u"2023/02/28"},
      {"day over a year end", sptDate, u"2024/12/31", 9, true, u"2025/01/01"},
      {"month keeps the day", sptDate, u"2024/01/15", 6, true, u"2024/02/15"},
      {"month to a shorter month takes its last day", sptDate, u"2024/01/31", 6, true, u"2024/02/29"},
      {"month to a common February", sptDate, u"2023/01/31", 6, true, u"2023/02/28"},
      {"month back over a year start", sptDate, u"2024/01/10", 6, false, u"2023/12/10"},
      {"year from a leap day to a common year", sptDate, u"2024/02/29", 1, true, u"2025/02/28"},
      {"year back from a leap day", sptDate, u"2024/02/29", 1, false, u"2023/02/28"},
      {"year to a leap year keeps 28 February", sptDate, u"2023/02/28", 1, true, u"2024/02/28"},
      {"hour over midnight", sptTime, u"23:30:00", 0, true, u"00:30:00"},
      {"hour below midnight", sptTime, u"00:30:00", 0, false, u"23:30:00"},
      {"minute over midnight", sptTime, u"23:59:30", 4, true, u"00:00:30"},
      {"minute below midnight", sptTime, u"00:00:30", 4, false, u"23:59:30"},
      {"second over a minute", sptTime, u"10:00:59", 7, true, u"10:01:00"},
      {"second below midnight", sptTime, u"00:00:00", 7, false, u"23:59:59"},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.What);
    Spin->SetSpinType(c.Type);
    Put(c.Text, c.Caret);
    if (c.Up)
      Spin->StepUp(false);
    else
      Spin->StepDown(false);
    EXPECT_EQ(Spin->Text(), c.Want);
  }
}

// Increments of a whole day or hour and more wrap round the clock instead of failing.
TEST_F(SpinEditTest, LargeTimeIncrementsWrapInsteadOfRaising) {
  struct Case {
    const char* What;
    // Caret decides which of the three increments is used. The other two stay at 1, so a step
    // taken from the wrong field gives a different time.
    Integer Hours, Minutes, Seconds, Caret;
    bool Up;
    String Want;
  };
  // Whole days drop out of the step: 25 hours act as 1, giving 11:00:00 upwards and 09:00:00
  // downwards. Minutes and seconds carry into the larger fields, so 90 minutes down from 10:00:00
  // is 08:30:00.
  const std::vector<Case> cases = {
      {"24 hours is a whole day", 24, 1, 1, 0, true, u"10:00:00"},
      {"25 hours is one", 25, 1, 1, 0, true, u"11:00:00"},
      {"25 hours down", 25, 1, 1, 0, false, u"09:00:00"},
      {"60 minutes is an hour", 1, 60, 1, 4, true, u"11:00:00"},
      {"90 minutes down", 1, 90, 1, 4, false, u"08:30:00"},
      {"60 seconds is a minute", 1, 1, 60, 7, true, u"10:01:00"},
      {"3600 seconds is an hour", 1, 1, 3600, 7, false, u"09:00:00"},
  };
  Spin->SetSpinType(sptTime);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Spin->SetIncrementHours(c.Hours);
    Spin->SetIncrementMinutes(c.Minutes);
    Spin->SetIncrementSeconds(c.Seconds);
    Put(u"10:00:00", c.Caret);
    // An exception is recorded as a failure of this row and the loop goes on to the next one.
    EXPECT_NO_THROW(c.Up ? Spin->StepUp(false) : Spin->StepDown(false));
    EXPECT_EQ(Spin->Text(), c.Want);
  }
}

// Both bounds belong to the range, and they hold for steps as well as for values set from code. A
// day after 2024/12/31 would be 2025/01/01, so the step leaves the text as it was.
TEST_F(SpinEditTest, DatesAndTimesClampToTheirRange) {
  Spin->SetSpinType(sptDate);
  Spin->SetMinDateValue(EncodeDate(2024, 1, 1));
  Spin->SetMaxDateValue(EncodeDate(2024, 12, 31));
  Put(u"2024/12/31", 9);
  Spin->StepUp(false);
  EXPECT_EQ(Spin->Text(), u"2024/12/31");
  Put(u"2024/01/01", 9);
  Spin->StepDown(false);
  EXPECT_EQ(Spin->Text(), u"2024/01/01");  // exactly the minimum, not a day after it
  Spin->SetDateValue(EncodeDate(2024, 1, 1));
  EXPECT_EQ(Spin->Text(), u"2024/01/01");
  // A value beyond the range is not rejected: the nearest bound is taken in its place.
  Spin->SetDateValue(EncodeDate(2030, 5, 5));
  EXPECT_EQ(Spin->Text(), u"2024/12/31");
}

// A spin edit set up before it has a parent window.
TEST(SpinEditAlone, TypesAndValuesCanBeSetBeforeTheControlHasAWindow) {
  // With neither owner nor parent there is no window, so type, text and value have to work without
  // a handle. Nothing else will free the control, hence the Free at the end.
  auto* s = new TVadSpinEdit(nullptr);
  // One control goes through the types in turn, so each change also has to cope with the state the
  // type before it left.
  for (TVadSpinType t : {sptNormal, sptFloat, sptDate, sptTime}) {
    EXPECT_NO_THROW(s->SetSpinType(t));
  }
  s->SetSpinType(sptDate);
  EXPECT_NO_THROW(s->SetDateValue(EncodeDate(2024, 2, 29)));
  EXPECT_EQ(s->Text(), u"2024/02/29");
  s->SetSpinType(sptTime);
  EXPECT_NO_THROW(s->SetTimeValue(EncodeTime(7, 5, 0, 0)));
  EXPECT_EQ(s->Text(), u"07:05:00");
  s->SetEditorEnabled(false);
  s->SetSpinType(sptNormal);
  EXPECT_NO_THROW(s->SetValue(3));
  TObject::Free(s);
}

// The two switches differ in reach: read-only also stops the Up key from stepping, while a
// disabled editor refuses typed characters and still steps.
TEST_F(SpinEditTest, ReadOnlyAndEditorDisabledKeepTheText) {
  Spin->SetReadOnly(true);
  // Setting the text from code is still allowed while the edit is read-only.
  Put(u"5", 0);
  PressKey(VK_UP);
  EXPECT_EQ(Spin->Text(), u"5");
  Spin->SetReadOnly(false);
  Spin->SetEditorEnabled(false);
  TypeText(u"7");
  EXPECT_EQ(Spin->Text(), u"5");
  PressKey(VK_UP);  // the keys still step
  EXPECT_EQ(Spin->Text(), u"6");
}

// The repeat is judged by the clock and not by the number of timer messages. The press at 1000
// steps once, the first repeat falls due at 1400, and the later ones follow at 1500 and 1600.
TEST_F(SpinEditTest, AHeldButtonRepeatsAfter400msThenEvery100msOnTheClock) {
  // The clock is shared with the rest of the program and the replacement refers to the local ms,
  // so the saved clock has to be back in place before this function returns.
  const auto saved = CurrentClock();
  double ms = 1000;
  // TDateTime counts in days, and a day has 86400000 milliseconds.
  SetClock([&ms] { return TDateTime(ms / 86400000.0); });
  TVadSpinButton* b = Spin->Button();
  ASSERT_TRUE(b->HandleAllocated());
  Put(u"0", 0);
  const TRect up = b->UpRect();
  const LPARAM at = MAKELPARAM((up.Left + up.Right) / 2, (up.Top + up.Bottom) / 2);
  // SendMessage returns only after the control has handled the message, so the value can be
  // checked at once without Pump.
  SendMessage(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  EXPECT_EQ(Spin->Value(), 1);  // once on the press
  // 0 stands for the up arrow, and -1, checked after the release, for neither.
  EXPECT_EQ(b->Pressed(), 0);
  struct Tick {
    double At;
    Integer Want;
  };
  // The ticks at 1399, 1450, 1499 and 1650 come before the next repeat is due and must leave the
  // value alone.
  for (const Tick& t : std::vector<Tick>{{1399, 1}, {1400, 2}, {1450, 2}, {1499, 2}, {1500, 3}, {1600, 4}, {1650, 4}}) {
    SCOPED_TRACE(t.At);
    ms = t.At;
    // The timer message is sent by hand, so the test moves ms forward without any real waiting.
    SendMessage(b->Handle(), WM_TIMER, 1, 0);
    EXPECT_EQ(Spin->Value(), t.Want);
  }
  SendMessage(b->Handle(), WM_LBUTTONUP, 0, at);
  EXPECT_EQ(b->Pressed(), -1);
  // This is 400 ms after the last repeat, long past the next due time, so only the release can
  // explain that the value stays at 4.
  ms = 2000;
  SendMessage(b->Handle(), WM_TIMER, 1, 0);
  EXPECT_EQ(Spin->Value(), 4);  // released: no more
  // The down button steps down, once per press.
  const TRect down = b->DownRect();
  const LPARAM atDown = MAKELPARAM((down.Left + down.Right) / 2, down.Bottom - 2);
  SendMessage(b->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, atDown);
  SendMessage(b->Handle(), WM_LBUTTONUP, 0, atDown);
  EXPECT_EQ(Spin->Value(), 3);
  SetClock(saved);
}

TEST_F(SpinEditTest, TheButtonsSitAtTheTrailingEndAndTheSpinComesFromAFormDescription) {
  // At the right end, just inside the frame (the measures are in EditButtonPlacement).
  const TRect r = Spin->Button()->BoundsRect();
  EXPECT_GT(r.Left, Spin->ClientWidth() / 2);
  EXPECT_GE(r.Right, Spin->ClientWidth() - 5);
  auto* f = new TForm(Application);
  f->SetBiDiMode(bdRightToLeft);
  // The edit shows hours and minutes only, because ShowSeconds is off.
  f->ReadFormText(uR"(object SpinForm: TForm
  Caption = 'x'
  object Spin1: TVadSpinEdit
    Left = 10
    Top = 10
    Width = 120
    Height = 24
    SpinType = sptTime
    ShowSeconds = False
    IncrementMinutes = 15
    MinValue = 0
    MaxValue = 0
  end
end
)");
  auto* s = dynamic_cast<TVadSpinEdit*>(f->FindComponent(u"Spin1"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->SpinType(), sptTime);
  EXPECT_EQ(s->IncrementMinutes(), 15);
  s->SetText(u"9:50");
  // Position 3 in 9:50 lies between the minute digits. Adding 15 minutes carries into the hour,
  // and the result is written with a two-digit hour: 10:05.
  s->SetSelStart(3);
  s->StepUp(false);
  EXPECT_EQ(s->Text(), u"10:05");
  // Under right-to-left the buttons move to the left end.
  f->Show();
  Pump();
  // The left end is expected only where the control really aligns right to left.
  if (s->UseRightToLeftAlignment()) {
    EXPECT_LE(s->Button()->Left(), 5);
  }
  TObject::Free(f);
}

}  // namespace

namespace {

// A click into an unfocused spin edit: with the editor off the whole text is selected (the
// value can only be stepped), with it on the caret goes where the click points.
TEST_F(SpinEditTest, AClickIntoTheEditSelectsAllOnlyWhileTheEditorIsOff) {
  // A second control holds the focus first, so that the click is what brings it into the spin
  // edit.
  auto* other = new TEdit(Form);
  other->SetParent(Form);
  other->SetBounds(10, 60, 100, 24);
  for (const bool enabled : {false, true}) {
    SCOPED_TRACE(enabled);
    Spin->SetEditorEnabled(enabled);
    Spin->SetText(u"42");
    other->SetFocus();
    Pump();
    ASSERT_FALSE(Spin->Focused());
    // Apart from the last click, so the two do not make a double click.
    const Integer x = enabled ? 60 : 10;
    // The distance x is measured from the leading edge, so under right-to-left alignment it is
    // taken off the client width.
    TestInput::ClickAt(Spin, TPoint(Spin->UseRightToLeftAlignment() ? Spin->ClientWidth() - x : x, Spin->ClientHeight() / 2));
    Pump();
    ASSERT_TRUE(Spin->Focused());
    // The text 42 has two characters, so a length of 2 means the whole of it is selected.
    EXPECT_EQ(Spin->SelLength(), enabled ? 0 : 2);
  }
}

}  // namespace

namespace {

// The typed values come from a form description by name and are written back under it: each
// type keeps its value through a write and a read.
TEST(SpinEditAlone, TypedValuesAreReadAndWrittenByName) {
  struct Case {
    const char* What;
    // Pasted in just before the object's closing end, so the lines carry four spaces of indent and
    // each finishes with a line break.
    const char16_t* Lines;  // the spin edit's own lines of the description
    const char16_t* Prop;
    double Want;
  };
  // The numbers in the rows are day counts: 45418 is 6 May 2024, and 0.4375 of a day is 10:30. In
  // the range row 45418 lies above the maximum 45410, so 28 April is expected; its range lines
  // stand before the value they limit.
  const TDateTime day = EncodeDate(2024, 5, 6), time = EncodeTime(10, 30, 0, 0);
  for (const Case& k :
       {Case{"float", u"    SpinType = sptFloat\n    Precision = 2\n    FloatValue = 2.5\n", u"FloatValue", 2.5},
        Case{"date", u"    SpinType = sptDate\n    DateValue = 45418\n", u"DateValue", day},
        Case{"time", u"    SpinType = sptTime\n    TimeValue = 0.4375\n", u"TimeValue", time},
        Case{"date range",
             u"    SpinType = sptDate\n    MinDateValue = 45400\n    MaxDateValue = 45410\n    DateValue = 45418\n",
             u"DateValue", EncodeDate(2024, 4, 28)},
        Case{"integer with decimals set", u"    Precision = 2\n    Value = 7\n", u"Value", 7}}) {
    SCOPED_TRACE(k.What);
    auto* f = new TForm(Application);
    f->ReadFormText(String(u"object SpinForm: TForm\n  Caption = 'x'\n  object Spin1: TVadSpinEdit\n"
                           u"    Left = 10\n    Top = 10\n    Width = 120\n    Height = 24\n") +
                    k.Lines + u"  end\nend\n");
    auto* s = dynamic_cast<TVadSpinEdit*>(f->FindComponent(u"Spin1"));
    ASSERT_NE(s, nullptr);
    const auto read = [&](TVadSpinEdit* e) {
      // Value is an ordinal property and the others are floating-point ones, and each kind has its
      // own getter.
      return String(k.Prop) == u"Value" ? double(GetOrdProp(e, k.Prop)) : double(GetFloatProp(e, k.Prop));
    };
    // For dates and times the tolerance of 1e-6 day is less than a tenth of a second.
    EXPECT_NEAR(read(s), k.Want, 1e-6);
    const String text = WriteComponentToText(f);
    // The first form is gone before the second is read, so the value can only have come through
    // the written text.
    TObject::Free(f);
    auto* g = new TForm(Application);
    g->ReadFormText(text);
    auto* t = dynamic_cast<TVadSpinEdit*>(g->FindComponent(u"Spin1"));
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(read(t), k.Want, 1e-6);
    TObject::Free(g);
  }
}

// The arrow pair keeps room for its arrows: a vertical pair is never narrower than 15, a
// horizontal one than 20, and a click where each arrow is painted steps the value.
TEST_F(SpinEditTest, TheArrowPairKeepsItsMinimumWidth) {
  struct Case {
    const char* What;
    TSpinDirection Direction;
    Integer Asked, Want;
  };
  for (const Case& k :
       {Case{"vertical, too narrow", spVertical, 8, 15}, Case{"vertical, wide", spVertical, 24, 24},
        Case{"horizontal, too narrow", spHorizontal, 10, 20}, Case{"horizontal, wide", spHorizontal, 30, 30}}) {
    SCOPED_TRACE(k.What);
    Spin->SetDirection(k.Direction);
    TVadSpinButton* b = Spin->Button();
    // The width can arrive through SetWidth or through SetBounds, and the minimum has to hold on
    // both ways.
    b->SetWidth(k.Asked);
    EXPECT_EQ(b->Width(), k.Want);
    b->SetBounds(b->Left(), b->Top(), k.Asked, b->Height());
    EXPECT_EQ(b->Width(), k.Want);
    // The up arrow is the top half of a vertical pair and the right half of a horizontal one.
    Spin->SetValue(0);
    // Taken only after direction and width are settled, since both move the arrow's rectangle.
    const TRect up = b->UpRect();
    TestInput::ClickAt(b, TPoint(up.Right - 3, (up.Top + up.Bottom) / 2));
    Pump();
    EXPECT_EQ(Spin->Value(), 1);
  }
}

}  // namespace
