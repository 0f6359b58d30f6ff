// The calendar's off days: a double click on a day of the shown month toggles it (Fridays and the
// neighbouring months' days are left alone), the list is written whole to OffDays.Txt in the
// program's data folder at each change and read when the setting is switched on, so a calendar
// made from a form description keeps the days of the last session; and the date edit's link to
// a data-aware edit, both ways.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/CalendarControls.h"
#include "app/GoodsStore.h"
#include "platform/classes/DataSets.h"
#include "platform/rtl/Files.h"
#include "platform/ui/standard/DBEdit.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/app/OffDayFixtures.h"
#include "tests/app/WindowTestSupport.h"

using namespace WindowTest;
namespace fs = std::filesystem;

namespace calendar_off_days_tests {

class CalendarOffDays : public WindowTestBase {
 protected:
  void SetUp() override {
    WindowTestBase::SetUp();
    fs::remove(fs::path(ToUtf8(ProgramDataFolder() + u"/OffDays.Txt")));
    Form.reset(new TForm(nullptr));
    Form->SetBiDiMode(bdRightToLeft);
  }
  TZVCalendar* Calendar() {
    auto* c = new TZVCalendar(Form.get());
    c->SetParent(Form.get());
    c->SetExitOnSelect(false);
    return c;
  }
  // The cell of a day of the shown month.
  static bool CellOf(TZVCalendar* C, Integer Day, Integer& Col, Integer& Row) {
    for (Row = 1; Row <= 6; ++Row)
      for (Col = 0; Col <= 6; ++Col) {
        const Integer d = C->StringGrid()->FCellDates[Col * 6 + Row - 1];
        const bool other = (d <= 14 && Row >= 5) || (d >= 16 && Row < 3);
        if (d == Day && !other) return true;
      }
    return false;
  }
  void DoubleClick(TZVCalendar* C, Integer Day) {
    Integer col = 0, row = 0;
    ASSERT_TRUE(CellOf(C, Day, col, row));
    TZVStringGrid* g = C->StringGrid();
    const TRect r = g->CellRect(col, row);
    const TPoint p((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    g->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    g->Perform(WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
    g->Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.X, p.Y));
    g->Perform(WM_LBUTTONUP, 0, MAKELPARAM(p.X, p.Y));
  }
  static std::string FileText() {
    std::ifstream in(fs::path(ToUtf8(ProgramDataFolder() + u"/OffDays.Txt")), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::unique_ptr<TForm> Form;
};

TEST_F(CalendarOffDays, ADoubleClickTogglesADayAndTheFileFollows) {
  TZVCalendar* c = Calendar();
  c->SetSetOffDay(true);
  ShowAndActivate(Form.get());
  c->SetDay(u"1403/07/15");
  ASSERT_EQ(c->WeekDayIndex(u"1403/07/15"), 1);  // a Sunday
  DoubleClick(c, 15);
  EXPECT_TRUE(c->IsOffDay(u"1403/07/15"));
  Integer col = 0, row = 0;
  ASSERT_TRUE(CellOf(c, 15, col, row));
  EXPECT_EQ(c->StringGrid()->FCellColors->GetItem(col, row), c->OffDayColor());
  EXPECT_EQ(FileText(), "1403/07/15\r\n");
  DoubleClick(c, 16);
  EXPECT_EQ(FileText(), "1403/07/15\r\n1403/07/16\r\n");
  // Again: taken away, and the cell takes the working day's colour.
  DoubleClick(c, 15);
  EXPECT_FALSE(c->IsOffDay(u"1403/07/15"));
  ASSERT_TRUE(CellOf(c, 15, col, row));
  EXPECT_EQ(c->StringGrid()->FCellColors->GetItem(col, row), c->EnableColor());
  EXPECT_EQ(FileText(), "1403/07/16\r\n");
}

TEST_F(CalendarOffDays, FridaysAndOtherMonthsAreLeftAlone) {
  TZVCalendar* c = Calendar();
  c->SetSetOffDay(true);
  ShowAndActivate(Form.get());
  c->SetDay(u"1403/07/15");
  // A Friday of the month.
  Integer friday = 1;
  while (c->WeekDayIndex(u"1403/07/" + ZVSunCalendarArithmetic::TwoDigits(friday)) != 6) ++friday;
  DoubleClick(c, friday);
  EXPECT_TRUE(c->OffDayList().empty());
  // Days of the neighbouring months.
  for (Integer row = 1; row <= 6; ++row)
    for (Integer col = 0; col < 6; ++col) {
      const Integer d = c->StringGrid()->FCellDates[col * 6 + row - 1];
      if ((d <= 14 && row >= 5) || (d >= 16 && row < 3)) c->GridDblClick(col, row);
    }
  EXPECT_TRUE(c->OffDayList().empty());
  EXPECT_FALSE(fs::exists(fs::path(ToUtf8(ProgramDataFolder() + u"/OffDays.Txt"))));
}

TEST_F(CalendarOffDays, WithoutTheSettingADoubleClickTogglesNothing) {
  TZVCalendar* c = Calendar();
  ShowAndActivate(Form.get());
  c->SetDay(u"1403/07/15");
  DoubleClick(c, 15);
  EXPECT_TRUE(c->OffDayList().empty());
  EXPECT_FALSE(fs::exists(fs::path(ToUtf8(ProgramDataFolder() + u"/OffDays.Txt"))));
}

TEST_F(CalendarOffDays, TheNextCalendarReadsTheListBack) {
  {
    TZVCalendar* c = Calendar();
    c->SetSetOffDay(true);
    c->ToggleOffDay(u"1403/7/15");
    c->ToggleOffDay(u"1403/01/02");
    delete c;
  }
  // A file with a line that is no date and a day twice: both passed over.
  {
    std::ofstream out(fs::path(ToUtf8(ProgramDataFolder() + u"/OffDays.Txt")), std::ios::app | std::ios::binary);
    out << "not a date\r\n1403/01/02\r\n";
  }
  TZVCalendar* again = Calendar();
  EXPECT_TRUE(again->OffDayList().empty());  // read only with the setting
  again->SetSetOffDay(true);
  EXPECT_EQ(again->OffDayList(), (std::vector<String>{u"1403/07/15", u"1403/01/02"}));
  EXPECT_TRUE(again->IsOffDay(u"1403/07/15"));
}

// Every day of the published range, each listed three times among lines that are no dates:
// each is kept once, in its first place (the time the reading takes grows with the file; it is
// measured by bench/HostileFilesBench.cpp).
TEST_F(CalendarOffDays, AFileOfEveryDayOfTheRangeIsReadOnceEach) {
  const off_day_fixtures::TOffDayFile File = off_day_fixtures::EveryDayOfTheRange();
  ASSERT_GT(File.Days.size(), 100000u);
  {
    const fs::path Name(ToUtf8(ProgramDataFolder() + u"/OffDays.Txt"));
    fs::create_directories(Name.parent_path());
    std::ofstream out(Name, std::ios::binary);
    out << File.Bytes;
    ASSERT_TRUE(out.flush()) << Name;
  }
  TZVCalendar* c = Calendar();
  c->SetSetOffDay(true);
  EXPECT_TRUE(c->OffDayList() == File.Days) << c->OffDayList().size() << " days read";
  EXPECT_TRUE(c->IsOffDay(u"1206/01/01"));
  EXPECT_TRUE(c->IsOffDay(ZVSunCalendarArithmetic::DateText(ZVSunCalendarArithmetic::MaxYear, 12, 29)));
}

TEST_F(CalendarOffDays, AFailedWriteSaysSoAndLosesNothing) {
  TestSupport::TempDir dir;
  fs::create_directory(dir.path() / "OffDays.Txt");  // a folder where the file should be
  TZVCalendar* c = Calendar();
  c->SetOffDaysFileName(FromUtf8((dir.path() / "OffDays.Txt").string()));
  c->SetSetOffDay(true);
  EXPECT_THROW(c->ToggleOffDay(u"1403/07/15"), Exception);
  EXPECT_TRUE(fs::is_directory(dir.path() / "OffDays.Txt"));
  // The day is kept, and written with the next change that can be written.
  EXPECT_TRUE(c->IsOffDay(u"1403/07/15"));
  c->SetOffDaysFileName(FromUtf8((dir.path() / "days.txt").string()));
  c->ToggleOffDay(u"1403/07/16");
  std::ifstream in(dir.path() / "days.txt", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "1403/07/15\r\n1403/07/16\r\n");
}

TEST_F(CalendarOffDays, TheDateEditFollowsALinkedDataAwareEditBothWays) {
  auto* set = new TDataSet(Form.get());
  TField* field = set->AddField(u"Date");
  set->Open();
  auto* source = new TDataSource(Form.get());
  source->SetDataSet(set);
  auto* db = new TDBEdit(Form.get());
  db->SetParent(Form.get());
  db->SetDataSource(source);
  db->SetDataField(u"Date");
  auto* e = new TZVCalendarEdit(Form.get());
  e->SetParent(Form.get());
  e->SetDBEdit(db);
  EXPECT_FALSE(db->Visible());  // hidden while DBEditHide is set
  // The edits report their changes once they have windows.
  ShowAndActivate(Form.get());
  // The field's value shows in the date.
  set->Edit();
  field->SetAsString(u"1402/11/20");
  set->Post();
  EXPECT_EQ(e->Date(), u"1402/11/20");
  // A date typed in the edit goes into the field, the set into editing.
  e->Edit()->SetText(u"1403/05/06");
  EXPECT_EQ(set->State(), dsEdit);
  EXPECT_EQ(field->AsString(), u"1403/05/06");
  EXPECT_EQ(db->Text(), u"1403/05/06");
  set->Post();
  // A field that refuses is passed over: the date stays as typed.
  field->ReadOnly = true;
  e->Edit()->SetText(u"1403/05/07");
  EXPECT_EQ(field->AsString(), u"1403/05/06");
  EXPECT_EQ(e->Date(), u"1403/05/07");
  // The link ends with either side.
  delete db;
  EXPECT_EQ(e->DBEdit(), nullptr);
  e->Edit()->SetText(u"1403/05/08");
}

TEST_F(CalendarOffDays, ADateEditFreedFirstLeavesTheDataAwareEditAlone) {
  auto* db = new TDBEdit(Form.get());
  db->SetParent(Form.get());
  auto* e = new TZVCalendarEdit(Form.get());
  e->SetParent(Form.get());
  e->SetDBEditHide(false);
  e->SetDBEdit(db);
  EXPECT_TRUE(db->Visible());
  delete e;
  db->SetText(u"1403/01/01");  // its change calls nothing freed
  EXPECT_EQ(db->Text(), u"1403/01/01");
}

}  // namespace calendar_off_days_tests
