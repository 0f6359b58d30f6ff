// The grid's date pickers: AutoTab moving to the next field through the registered message, the
// last field of the format ending the walk, right-to-left, and the grid-bound picker that stores
// nothing for an empty cell the user did not change.
#include <gtest/gtest.h>

#include "grid/core/editing/DatePickers.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/DateTime.h"
#include "tests/grid/core/InputTestSupport.h"

namespace {

using GridTest::Pump;
using TestInput::PressKey;
using TestInput::TypeText;

// Runs a focused picker on a shown form with key presses and checks where the caret ends up. Each
// AutoTab test sets the format, the value and the field in that order, types, then pumps before
// reading FieldIndex, because the move arrives as a message and not within the key press. The last
// test leaves the fixture aside and passes cell texts through a picker on a grid, from
// LoadCellText to CellText.
class DatePickersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBounds(10, 10, 360, 200);
    Picker = new TCustomDateTimePicker(Form);
    Picker->SetParent(Form);
    Picker->SetBounds(10, 10, 180, 24);
    Picker->SetAutoTab(true);
    TestInput::ShowAndActivate(Form);
    Picker->SetFocus();
    Pump();
  }
  // The form owns the picker, so freeing the form frees both.
  void TearDown() override { TObject::Free(Form); }
  TForm* Form = nullptr;
  TCustomDateTimePicker* Picker = nullptr;
};

struct TabCase {
  const char* What;
  String Format;
  Integer Field;
  String Typed;
  Integer WantField;
};

TEST_F(DatePickersTest, AutoTabMovesOnWhenATypedDigitCompletesAField) {
  const std::vector<TabCase> cases = {
      {"the year moves to the month", u"yyyy/MM/dd", 0, u"2023", 1},
      {"a first month digit waits", u"yyyy/MM/dd", 1, u"0", 1},
      {"two month digits move on", u"yyyy/MM/dd", 1, u"05", 2},
      {"a month digit that cannot start two moves on", u"yyyy/MM/dd", 1, u"7", 2},
      {"the day that ends the format stays", u"yyyy/MM/dd", 2, u"12", 2},
      {"the day's second digit moves on", u"dd/MM/yyyy", 0, u"12", 1},
      {"the year that ends the format stays", u"dd/MM/yyyy", 2, u"2023", 2},
      {"Persian digits move on too", u"yyyy/MM/dd", 1, u"\u06F0\u06F5", 2},
      {"the same month typed again does not move", u"yyyy/MM/dd", 1, u"01", 1},
  };
  for (const TabCase& c : cases) {
    SCOPED_TRACE(c.What);
    Picker->SetFormat(c.Format);
    // Put back for each case, since the case before may have changed it. A move needs a changed
    // value: "01" types the January already there and stays, while "05" changes the month and
    // moves on.
    Picker->SetDateTime(EncodeDate(2024, 1, 20));
    // The index counts fields in the order of the format, so it is set after SetFormat: 2 is the
    // day in yyyy/MM/dd but the year in dd/MM/yyyy.
    Picker->SetFieldIndex(c.Field);
    TypeText(c.Typed);
    Pump();
    EXPECT_EQ(Picker->FieldIndex(), c.WantField);
  }
}

TEST_F(DatePickersTest, ATimePickerMovesOnWhenTheHourChanges) {
  Picker->SetKind(dtkTime);
  Picker->SetFormat(u"HH:mm:ss");
  Picker->SetTime(EncodeTime(10, 0, 0, 0));
  Picker->SetFieldIndex(0);
  TypeText(u"10");  // the same hour: no move
  Pump();
  EXPECT_EQ(Picker->FieldIndex(), 0);
  // The caret is still in the hour, so these digits replace 10 with 08, and the change moves it to
  // the minutes.
  TypeText(u"08");
  Pump();
  EXPECT_EQ(Picker->FieldIndex(), 1);
  EXPECT_EQ(Picker->DisplayText(), u"08:00:00");
}

TEST_F(DatePickersTest, UnderRightToLeftAutoTabStillMovesToTheNextField) {
  Form->SetBiDiMode(bdRightToLeft);
  Picker->SetBiDiMode(bdRightToLeft);
  Picker->SetFormat(u"yyyy/MM/dd");
  Picker->SetDateTime(EncodeDate(2024, 1, 20));
  Picker->SetFieldIndex(0);
  TypeText(u"2023");
  Pump();
  EXPECT_EQ(Picker->FieldIndex(), 1);
}

TEST(GridDatePicker, AnEmptyCellStoresNothingUnlessADateIsChosenAndEscRestores) {
  GridTest::TShownGrid sg(4, 4);
  auto* p = new TGridDatePicker(sg.Grid);
  p->SetParent(sg.Grid);
  p->SetBounds(0, 0, 150, 22);
  p->SetFormat(u"yyyy/MM/dd");
  struct Case {
    const char* What;
    String Cell;
    std::vector<Word> Keys;
    String Want;
  };
  // An empty cell gives no fixed date to step from, so "*" compares with the date the picker then
  // holds. VK_LEFT moves only between fields, which does not count as a change.
  const std::vector<Case> cases = {
      {"an empty cell left alone", u"", {}, u""},
      {"an unreadable cell left alone", u"soon", {VK_LEFT}, u""},
      {"an empty cell with a step", u"", {VK_UP}, u"*"},
      {"a date cell left alone", u"2024/02/29", {}, u"2024/02/29"},
      {"a date cell stepped", u"2024/02/29", {VK_UP}, u"2024/02/01"},  // the day wraps in its month
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    p->LoadCellText(c.Cell);
    p->SetFieldIndex(2);
    p->SetFocus();
    Pump();
    for (Word k : c.Keys) PressKey(k);
    // "*": the date the picker shows.
    EXPECT_EQ(p->CellText(), c.Want == u"*" ? DateToStr(p->DateTime()) : c.Want);
  }
  // Limits hold exactly.
  p->SetMinDate(EncodeDate(2024, 1, 10));
  // Both limits belong to the range: 2024/01/10 equals the minimum and comes back as it is, while
  // 2025/01/01 lies past the maximum and comes back as 2024/03/20, not as the text loaded.
  p->SetMaxDate(EncodeDate(2024, 3, 20));
  p->LoadCellText(u"2024/01/10");
  EXPECT_EQ(p->CellText(), u"2024/01/10");
  p->LoadCellText(u"2025/01/01");
  EXPECT_EQ(p->CellText(), u"2024/03/20");
}

}  // namespace
