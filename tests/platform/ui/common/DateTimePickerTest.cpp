// The date-time picker driven by keys and clicks: fields, stepping with the day kept in its
// month, typed digits of any script, MinDate and MaxDate held exactly, the check box, the
// drop-down month calendar, right-to-left, and a picker from a form description.
#include "platform/ui/common/DateTimePicker.h"

#include <cmath>

#include "platform/rtl/DateTime.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

class DateTimePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBounds(10, 10, 360, 260);
    Picker = new TDateTimePicker(Form);
    Picker->SetParent(Form);
    Picker->SetBounds(10, 10, 180, 24);
    Picker->SetDateTime(EncodeDateTime(2024, 1, 31, 10, 20, 30, 0));
    Picker->OnChange = [this](TObject*) { ++Changes; };
    ShowAndActivate(Form);
    Picker->SetFocus();
    Pump();
  }
  void TearDown() override { TObject::Free(Form); }
  TForm* Form = nullptr;
  TDateTimePicker* Picker = nullptr;
  Integer Changes = 0;
};

struct PickerCase {
  const char* What;
  Integer Field;  // 0 year, 1 month, 2 day (yyyy/mm/dd)
  std::vector<Word> Keys;
  String Typed;
  String Want;
  Integer WantChanges;
};

TEST_F(DateTimePickerTest, KeysAndDigitsEditTheFields) {
  const std::vector<PickerCase> cases = {
      {"the month of 31 January steps to the last of February", 1, {VK_UP}, u"", u"2024/02/29", 1},
      {"the month wraps inside its field", 1, {VK_DOWN}, u"", u"2024/12/31", 1},
      {"the day wraps inside its month", 2, {VK_UP}, u"", u"2024/01/01", 1},
      {"the year from a leap day", 1, {VK_UP, VK_LEFT, VK_UP}, u"", u"2025/02/28", 2},
      {"typed day", 2, {}, u"15", u"2024/01/15", 1},
      {"one digit waits for the next", 2, {}, u"1", u"2024/01/1", 0},
      {"a first digit that cannot start two finishes the field", 1, {}, u"3", u"2024/03/31", 1},
      {"typed year", 0, {}, u"1999", u"1999/01/31", 1},
      {"Persian digits", 2, {}, u"\u06F0\u06F9", u"2024/01/09", 1},
      {"Arabic-Indic digits", 2, {}, u"\u0661\u0662", u"2024/01/12", 1},
  };
  for (const PickerCase& c : cases) {
    SCOPED_TRACE(c.What);
    Picker->SetDateTime(EncodeDateTime(2024, 1, 31, 10, 20, 30, 0));
    Picker->SetFieldIndex(c.Field);
    Changes = 0;
    for (Word k : c.Keys) PressKey(k);
    if (!c.Typed.empty()) TypeText(c.Typed);
    EXPECT_EQ(Picker->DisplayText(), c.Want);
    EXPECT_EQ(Changes, c.WantChanges);
  }
}

TEST_F(DateTimePickerTest, TheTimeKindStepsItsFieldsRoundTheClock) {
  Picker->SetKind(dtkTime);
  Picker->SetFormat(u"HH:mm:ss");
  struct Case {
    const char* What;
    Integer Field;
    Word Key;
    String Want;
  };
  const std::vector<Case> cases = {
      {"hour up over midnight", 0, VK_UP, u"00:59:59"},
      {"minute up wraps in its field", 1, VK_UP, u"23:00:59"},
      {"second up wraps in its field", 2, VK_UP, u"23:59:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Picker->SetDateTime(EncodeDateTime(2024, 1, 31, 23, 59, 59, 0));
    Picker->SetFieldIndex(c.Field);
    PressKey(c.Key);
    EXPECT_EQ(Picker->DisplayText(), c.Want);
  }
  EXPECT_EQ(Picker->Date(), EncodeDate(2024, 1, 31));  // the date stays
}

TEST_F(DateTimePickerTest, MinDateAndMaxDateHoldExactly) {
  const TDateTime lo = EncodeDate(2024, 1, 10), hi = EncodeDate(2024, 3, 20);
  Picker->SetMinDate(lo);
  Picker->SetMaxDate(hi);
  Picker->SetDateTime(lo);
  EXPECT_EQ(Picker->DateTime(), lo);  // at the minimum: not a day after it
  Picker->SetDateTime(EncodeDate(2030, 1, 1));
  EXPECT_EQ(Picker->DateTime(), hi);  // above the maximum: the maximum, not a day before it
  Picker->SetDateTime(EncodeDate(2000, 1, 1));
  EXPECT_EQ(Picker->DateTime(), lo);
  Picker->SetFieldIndex(2);
  PressKey(VK_DOWN);
  EXPECT_EQ(Picker->DateTime(), lo);
}

TEST_F(DateTimePickerTest, TheCheckBoxTurnsTheValueOnAndOff) {
  Picker->SetShowCheckbox(true);
  EXPECT_TRUE(Picker->Checked());
  PressKey(VK_SPACE);
  EXPECT_FALSE(Picker->Checked());
  EXPECT_EQ(Changes, 1);
  // Unchecked, the fields do not change.
  Picker->SetFieldIndex(2);
  PressKey(VK_UP);
  TypeText(u"5");
  EXPECT_EQ(Picker->DisplayText(), u"2024/01/31");
  ClickAt(Picker, TPoint(8, 12));
  EXPECT_TRUE(Picker->Checked());
  EXPECT_EQ(Changes, 2);
}

TEST_F(DateTimePickerTest, TheCalendarDropsDownAndPicksADay) {
  Integer drops = 0, closes = 0;
  Picker->OnDropDown = [&](TObject*) { ++drops; };
  Picker->OnCloseUp = [&](TObject*) { ++closes; };
  PressKey(VK_F4);
  ASSERT_TRUE(Picker->DroppedDown());
  TMonthCalendar* cal = Picker->Calendar();
  EXPECT_EQ(cal->Date(), EncodeDate(2024, 1, 31));
  EXPECT_TRUE(cal->Focused());
  // Keys move the day, Enter picks it.
  PressKey(VK_RIGHT);
  PressKey(VK_RETURN);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Picker->Date(), EncodeDate(2024, 2, 1));
  EXPECT_NEAR(Picker->Time(), EncodeTime(10, 20, 30, 0), 1e-9);  // the time of day stays
  EXPECT_EQ(Changes, 1);
  // A click on a day picks it; Esc closes without a choice.
  PressKey(VK_DOWN, TShiftState{ssAlt});
  ASSERT_TRUE(Picker->DroppedDown());
  const TRect r = cal->DayRect(EncodeDate(2024, 2, 14));
  ASSERT_FALSE(IsRectEmpty(&r));
  ClickAt(cal, TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  EXPECT_EQ(Picker->Date(), EncodeDate(2024, 2, 14));
  PressKey(VK_F4);
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(Picker->DroppedDown());
  EXPECT_EQ(Picker->Date(), EncodeDate(2024, 2, 14));
  EXPECT_EQ(drops, 3);
  EXPECT_EQ(closes, 3);
}

TEST_F(DateTimePickerTest, RightToLeftMirrorsTheButtonAndTheFieldWalk) {
  Form->SetBiDiMode(bdRightToLeft);
  Picker->SetBiDiMode(bdRightToLeft);
  Pump();
  ASSERT_TRUE(Picker->UseRightToLeftAlignment());
  Picker->SetFieldIndex(1);
  PressKey(VK_LEFT);  // on the screen to the left: the next field
  EXPECT_EQ(Picker->FieldIndex(), 2);
  PressKey(VK_RIGHT);
  EXPECT_EQ(Picker->FieldIndex(), 1);
  // The button sits on the left: a click there drops the calendar.
  ClickAt(Picker, TPoint(4, 12));
  EXPECT_TRUE(Picker->DroppedDown());
  PressKey(VK_ESCAPE);
}

// The calendar's extras in both reading orders: week numbers counted from the week (Saturday to
// Friday) that holds 1 January, rows crossing into a new year counting as its week 1; the days
// still found where they are drawn beside the week column, which picks no day; and the line of
// today's date, whose click picks today.
TEST_F(DateTimePickerTest, TheCalendarShowsWeekNumbersAndTodaysLine) {
  struct TMonthCase {
    Word Year, Month;
    std::vector<Integer> Weeks;  // of the six rows shown
  } months[] = {
      {2024, 1, {1, 2, 3, 4, 5, 6}},         // 1 January a Monday: the row from 30 December is week 1
      {2024, 12, {49, 50, 51, 52, 1, 2}},    // the fifth row ends on 3 January 2025
      {2025, 3, {10, 11, 12, 13, 14, 15}},   // 1 March a Saturday: nine whole weeks after 28 December
  };
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    auto* cal = new TMonthCalendar(Form);
    Owned<TMonthCalendar> keep(cal);
    cal->SetParent(Form);
    cal->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    const TSize plain = cal->MinimumSize();
    cal->SetWeekNumbers(true);
    cal->SetShowToday(false);
    EXPECT_GT(cal->MinimumSize().cx, plain.cx) << "room for the week column";
    EXPECT_LT(cal->MinimumSize().cy, plain.cy) << "no today line";
    cal->SetBounds(4, 40, cal->MinimumSize().cx, cal->MinimumSize().cy);
    Pump();
    const TRect none = cal->TodayRect();
    EXPECT_TRUE(IsRectEmpty(&none));
    for (const TMonthCase& m : months) {
      SCOPED_TRACE(m.Month);
      cal->SetDate(EncodeDate(m.Year, m.Month, 15));
      for (Integer row = 0; row < 6; ++row) EXPECT_EQ(cal->WeekNumberOfRow(row), m.Weeks[size_t(row)]) << row;
      for (Word d = 1; d <= DaysInAMonth(m.Year, m.Month); ++d) {
        const TDateTime day = EncodeDate(m.Year, m.Month, d);
        const TRect r = cal->DayRect(day);
        ASSERT_FALSE(IsRectEmpty(&r));
        EXPECT_EQ(cal->DayAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2), day) << d;
      }
      // The week column lies at the leading edge; a point in it is no day.
      const TRect first = cal->DayRect(EncodeDate(m.Year, m.Month, 1));
      const Integer weekX = rtl ? cal->ClientWidth() - 4 - (first.Right - first.Left) / 2 : 4 + (first.Right - first.Left) / 2;
      EXPECT_EQ(cal->DayAt(weekX, (first.Top + first.Bottom) / 2), 0.0);
    }
    // The line of today's date: below the days, a click on it picks today.
    cal->SetShowToday(true);
    cal->SetBounds(4, 40, cal->MinimumSize().cx, cal->MinimumSize().cy);
    Pump();
    const TRect t = cal->TodayRect();
    ASSERT_FALSE(IsRectEmpty(&t));
    EXPECT_GE(t.Top, cal->DayRect(EncodeDate(2025, 3, 31)).Bottom);
    Integer selected = 0;
    cal->OnSelect = [&](TObject*) { ++selected; };
    ClickAt(cal, TPoint((t.Left + t.Right) / 2, (t.Top + t.Bottom) / 2));
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(cal->Date(), std::floor(Date()));
  }
}

TEST_F(DateTimePickerTest, APickerComesFromAFormDescription) {
  auto* f = new TForm(Application);
  Owned<TForm> keep(f);
  f->ReadFormText(uR"(object PickForm: TForm
  Caption = 'x'
  object Due: TDateTimePicker
    Left = 8
    Top = 8
    Width = 150
    Height = 24
    Kind = dtkTime
    Format = 'HH:mm'
    ShowCheckbox = True
    Checked = False
  end
end
)");
  auto* p = dynamic_cast<TDateTimePicker*>(f->FindComponent(u"Due"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Kind(), dtkTime);
  EXPECT_EQ(p->FieldCount(), 2);
  EXPECT_FALSE(p->Checked());
  p->SetTime(EncodeTime(7, 5, 0, 0));
  EXPECT_EQ(p->DisplayText(), u"07:05");
}

}  // namespace
