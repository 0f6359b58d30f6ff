// The combined date-and-time picker: its kinds and the time picker inside it, the moment it
// holds, stepping over month ends, leap days and midnight, AutoTab from the date's last field
// into the time, its attached label, and the grid-bound picker's keys (store and validate on
// Enter and Tab, a refused value keeps it open, Esc puts the cell's text back).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "grid/core/editing/DatePickers.h"
#include "grid/core/editing/InplaceEditor.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/FormText.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/ScopeGuards.h"
#include "tests/grid/core/GridTestSupport.h"
#include "tests/support/DesktopThemeCalls.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"

using namespace GridAttachedLabel;

using namespace GridTest;

namespace {

class CombinedPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBounds(10, 10, 420, 200);
    Picker = new TDorUvovUzorOderiz(Form);
    Picker->SetParent(Form);
    Picker->SetBounds(110, 20, 260, 24);
    Picker->SetFormat(u"yyyy/MM/dd");
    Picker->SetTimeFormat(u"HH:mm:ss");
    ShowAndActivate(Form);
    Picker->SetFocus();
    Pump();
  }
  void TearDown() override { TObject::Free(Form); }
  TForm* Form = nullptr;
  TDorUvovUzorOderiz* Picker = nullptr;
};

TEST_F(CombinedPickerTest, TheKindMakesAndFreesTheTimePicker) {
  EXPECT_EQ(Picker->Kind(), dkDateTime);
  ASSERT_NE(Picker->TimePicker(), nullptr);
  EXPECT_TRUE(Picker->TimePicker()->Visible());
  EXPECT_EQ(Picker->TimePicker()->Kind(), dtkTime);
  Picker->SetKind(dkDate);
  EXPECT_EQ(Picker->TimePicker(), nullptr);
  Picker->SetKind(dkTime);
  EXPECT_EQ(Picker->TimePicker(), nullptr);
  EXPECT_EQ(Picker->TCustomDateTimePicker::Kind(), dtkTime);
  Picker->SetKind(dkDateTime);
  ASSERT_NE(Picker->TimePicker(), nullptr);
  EXPECT_EQ(Picker->Version(), u"1.2.0.1");
  // The time picker sits inside the picker, clear of its button.
  const TCustomDateTimePicker* t = Picker->TimePicker();
  EXPECT_GE(t->Left(), 0);
  EXPECT_LE(t->Left() + t->Width(), Picker->Width() - Picker->ButtonWidth());
}

// With a check box, the time picker is enabled only while the date is checked: when the user
// clears or sets the box (mouse or Space), when the program sets the value or the box, and when
// the picker itself is disabled. A program's setting never swallows the user's next change.
TEST_F(CombinedPickerTest, TheTimePickerFollowsTheCheckBox) {
  Picker->SetShowCheckbox(true);
  Picker->SetDateTime(EncodeDate(2024, 3, 10) + EncodeTime(9, 30, 0, 0));
  TCustomDateTimePicker* t = Picker->TimePicker();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(Picker->Checked());
  EXPECT_TRUE(t->Enabled());
  Integer changes = 0;
  Picker->OnChange = [&](TObject*) { ++changes; };
  // The user clears the box with the mouse (the box sits at the leading end).
  const TPoint box(8, Picker->Height() / 2);
  TestInput::ClickAt(Picker, box);
  EXPECT_FALSE(Picker->Checked());
  EXPECT_FALSE(t->Enabled());
  EXPECT_EQ(changes, 1);
  // Space sets it again.
  Picker->SetFocus();
  PressKey(VK_SPACE);
  EXPECT_TRUE(Picker->Checked());
  EXPECT_TRUE(t->Enabled());
  // The program clears and sets it.
  Picker->SetChecked(false);
  EXPECT_FALSE(t->Enabled());
  Picker->SetChecked(true);
  EXPECT_TRUE(t->Enabled());
  // A value set by the program, then the user's uncheck right after: followed.
  Picker->SetDateTime(EncodeDate(2024, 3, 11) + EncodeTime(9, 30, 0, 0));
  EXPECT_TRUE(t->Enabled());
  Picker->SetFocus();
  PressKey(VK_SPACE);
  EXPECT_FALSE(Picker->Checked());
  EXPECT_FALSE(t->Enabled());
  // A disabled picker disables its time picker whatever the box says.
  Picker->SetChecked(true);
  Picker->SetEnabled(false);
  EXPECT_FALSE(t->Enabled());
  Picker->SetEnabled(true);
  EXPECT_TRUE(t->Enabled());
  // Without a check box the time picker is simply enabled with the picker.
  Picker->SetChecked(false);
  Picker->SetShowCheckbox(false);
  Picker->SetKind(dkDate);
  Picker->SetKind(dkDateTime);
  ASSERT_NE(Picker->TimePicker(), nullptr);
  EXPECT_TRUE(Picker->TimePicker()->Enabled());
}

// While a check box is shown, the user changing the year, the month or the day starts the
// 20 ms focus timer, which stops at its first tick, and notes that field's point; a change of
// the value by the program, or without a check box, does not.
TEST_F(CombinedPickerTest, ChangingADatePartStartsTheFocusTimer) {
  TTimer* timer = Picker->FocusTimer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Interval(), 20u);
  EXPECT_FALSE(timer->Enabled());
  Picker->SetDateTime(EncodeDate(2024, 3, 10) + EncodeTime(9, 30, 0, 0));
  Picker->SetFocus();
  Picker->SetFieldIndex(2);  // the day
  PressKey(VK_UP);
  EXPECT_FALSE(timer->Enabled());  // no check box
  EXPECT_EQ(Picker->FocusPoint(), TPoint(-1, -1));
  Picker->SetShowCheckbox(true);
  Picker->SetDateTime(EncodeDate(2024, 5, 10) + EncodeTime(9, 30, 0, 0));
  EXPECT_FALSE(timer->Enabled());
  struct Case {
    Integer Field;
    TPoint Point;
  };
  for (const Case& c : {Case{0, TPoint(80, 5)}, Case{1, TPoint(46, 5)}, Case{2, TPoint(28, 5)}}) {
    // Held back while the key is handled, which a loaded machine may take longer than 20 ms
    // for: the timer must be found running, then let go to see it stop itself.
    timer->SetInterval(3600000);
    Picker->SetFocus();
    Picker->SetFieldIndex(c.Field);
    PressKey(VK_UP);
    EXPECT_TRUE(timer->Enabled()) << c.Field;
    EXPECT_EQ(Picker->FocusPoint(), c.Point) << c.Field;
    timer->SetInterval(20);
    for (Integer i = 0; i < 1000 && timer->Enabled(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Pump(2);
    }
    EXPECT_FALSE(timer->Enabled()) << c.Field;
  }
}

// The flat look: a one-pixel frame (the frame colour, the focus frame colour while focused,
// else the parent's colour) round a ring of the picker's own colour instead of the sunken
// edge. The time picker inside a combined picker never takes it.
TEST_F(CombinedPickerTest, MetroStyleDrawsAFlatFrame) {
  auto* p = new TVadDateTimePicker(Form);
  p->SetParent(Form);
  p->SetBounds(110, 80, 200, 24);
  p->SetColor(TColor(0xF0FFF0));
  Pump();
  auto shot = [](TWinControl* C) { return ControlPicture(C); };
  auto at = [](TBitmap* B, Integer X, Integer Y) { return ColorToRGB(B->Canvas()->Pixels(X, Y)); };
  auto plain = shot(p);
  EXPECT_NE(at(plain.get(), 1, 12), ColorToRGB(TColor(0xF0FFF0)));  // the sunken edge
  p->SetMetroStyle(true);
  EXPECT_TRUE(p->MetroLook());
  auto flat = shot(p);
  GoldenImage::SaveBitmapPng(flat.get(), TestSupport::OutputPath("grid/core/date-picker-metro.png"));
  EXPECT_EQ(at(flat.get(), 0, 12), ColorToRGB(Form->Color()));
  EXPECT_EQ(at(flat.get(), 1, 12), ColorToRGB(TColor(0xF0FFF0)));
  p->SetBorderColor(clNavy);
  auto framed = shot(p);
  EXPECT_EQ(at(framed.get(), 0, 12), ColorToRGB(clNavy));
  EXPECT_EQ(at(framed.get(), 50, 0), ColorToRGB(clNavy));
  EXPECT_EQ(at(framed.get(), 1, 12), ColorToRGB(TColor(0xF0FFF0)));
  // The combined picker's time picker stays as it is; the picker itself goes flat.
  Picker->SetMetroStyle(true);
  EXPECT_TRUE(Picker->MetroLook());
  ASSERT_NE(Picker->TimePicker(), nullptr);
  EXPECT_TRUE(Picker->TimePicker()->IsInnerPicker());
  EXPECT_FALSE(Picker->TimePicker()->MetroLook());
  const bool themed = ControlThemeCalls() && ControlThemeCalls()->IsThemeActive();
  EXPECT_EQ(Picker->TimePicker()->Top(), themed ? 1 : 2);
}

TEST_F(CombinedPickerTest, TheMomentDropsMillisecondsAndReadsTheTimePicker) {
  Picker->SetDateTime(EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 10, 750));
  EXPECT_EQ(Picker->DateTime(), EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 10, 0));
  EXPECT_EQ(Picker->TimePicker()->DisplayText(), u"13:45:10");
  // The time typed into the time picker is the picker's time.
  Integer changes = 0, timeChanges = 0;
  Picker->OnChange = [&](TObject*) { ++changes; };
  Picker->OnTimeChange = [&](TObject*) { ++timeChanges; };
  Picker->TimePicker()->SetFocus();
  Picker->TimePicker()->SetFieldIndex(0);
  TypeText(u"08");
  EXPECT_EQ(Picker->DateTime(), EncodeDate(2024, 2, 29) + EncodeTime(8, 45, 10, 0));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(timeChanges, 1);
  // Date keeps the time of day.
  Picker->SetDate(EncodeDate(2023, 12, 31));
  EXPECT_EQ(Picker->DateTime(), EncodeDate(2023, 12, 31) + EncodeTime(8, 45, 10, 0));
  EXPECT_EQ(Picker->TimePicker()->DisplayText(), u"08:45:10");
}

// Each step stays within its field (wraps) and never raises: the day keeps to the month's
// length, the year and month steps of 29 February land on the 28th, and the hour wraps at
// midnight without touching the date.
TEST_F(CombinedPickerTest, SteppingOverMonthEndsLeapDaysAndMidnight) {
  struct Case {
    const char* What;
    TDateTime From;
    bool InTime;  // the step is in the time picker
    Integer Field;
    Word Key;
    TDateTime Want;
  };
  const TDateTime t0 = EncodeTime(23, 59, 30, 0);
  const std::vector<Case> cases = {
      {"day up from the month's end wraps to the 1st", EncodeDate(2024, 1, 31) + t0, false, 2, VK_UP,
       EncodeDate(2024, 1, 1) + t0},
      {"day down from the 1st wraps to the month's end", EncodeDate(2024, 4, 1) + t0, false, 2, VK_DOWN,
       EncodeDate(2024, 4, 30) + t0},
      {"day up to the leap day", EncodeDate(2024, 2, 28) + t0, false, 2, VK_UP, EncodeDate(2024, 2, 29) + t0},
      {"day up from the 28th of a common February", EncodeDate(2023, 2, 28) + t0, false, 2, VK_UP,
       EncodeDate(2023, 2, 1) + t0},
      {"month up from 31 January lands on the leap day", EncodeDate(2024, 1, 31) + t0, false, 1, VK_UP,
       EncodeDate(2024, 2, 29) + t0},
      {"month up from 31 January of a common year", EncodeDate(2023, 1, 31) + t0, false, 1, VK_UP,
       EncodeDate(2023, 2, 28) + t0},
      {"month up from December wraps in its year", EncodeDate(2024, 12, 15) + t0, false, 1, VK_UP,
       EncodeDate(2024, 1, 15) + t0},
      {"year up from the leap day", EncodeDate(2024, 2, 29) + t0, false, 0, VK_UP, EncodeDate(2025, 2, 28) + t0},
      {"year down from the leap day", EncodeDate(2024, 2, 29) + t0, false, 0, VK_DOWN, EncodeDate(2023, 2, 28) + t0},
      {"hour up at midnight wraps, the date stays", EncodeDate(2024, 2, 29) + t0, true, 0, VK_UP,
       EncodeDate(2024, 2, 29) + EncodeTime(0, 59, 30, 0)},
      {"minute up at the hour's end wraps", EncodeDate(2024, 2, 29) + t0, true, 1, VK_UP,
       EncodeDate(2024, 2, 29) + EncodeTime(23, 0, 30, 0)},
      {"hour down from midnight wraps, the date stays", EncodeDate(2024, 3, 1), true, 0, VK_DOWN,
       EncodeDate(2024, 3, 1) + EncodeTime(23, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Picker->SetDateTime(c.From);
    TCustomDateTimePicker* target = c.InTime ? Picker->TimePicker() : Picker;
    target->SetFocus();
    target->SetFieldIndex(c.Field);
    PressKey(c.Key);
    EXPECT_EQ(Picker->DateTime(), c.Want) << U8(DateTimeToStr(Picker->DateTime()));
  }
}

TEST_F(CombinedPickerTest, AutoTabWalksTheDateFieldsThenHandsOnToTheTime) {
  Picker->SetAutoTab(true);
  ASSERT_TRUE(Picker->TimePicker()->AutoTab());
  struct Case {
    const char* What;
    String Format;
    Integer Field;
    String Typed;
    bool WantTime;     // the time picker has the focus after
    Integer WantField;  // the date's field otherwise
  };
  const std::vector<Case> cases = {
      {"the year moves to the month", u"yyyy/MM/dd", 0, u"2023", false, 1},
      {"the month moves to the day", u"yyyy/MM/dd", 1, u"05", false, 2},
      {"the day that ends the format hands on to the time", u"yyyy/MM/dd", 2, u"12", true, 0},
      {"the day moves to the month", u"dd/MM/yyyy", 0, u"12", false, 1},
      {"the year that ends the format hands on to the time", u"dd/MM/yyyy", 2, u"2023", true, 0},
      {"the same day typed again stays", u"yyyy/MM/dd", 2, u"20", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Picker->SetFormat(c.Format);
    Picker->SetDateTime(EncodeDate(2024, 1, 20) + EncodeTime(10, 0, 0, 0));
    Picker->SetFocus();
    Picker->SetFieldIndex(c.Field);
    Pump();
    TypeText(c.Typed);
    Pump();
    EXPECT_EQ(Picker->TimePicker()->Focused(), c.WantTime);
    if (!c.WantTime) {
      EXPECT_EQ(Picker->FieldIndex(), c.WantField);
    }
  }
  // In the time: a changed hour moves on to the minutes, the same hour stays.
  Picker->TimePicker()->SetFocus();
  Picker->TimePicker()->SetFieldIndex(0);
  TypeText(u"10");
  Pump();
  EXPECT_EQ(Picker->TimePicker()->FieldIndex(), 0);
  TypeText(u"07");
  Pump();
  EXPECT_EQ(Picker->TimePicker()->FieldIndex(), 1);
}

TEST_F(CombinedPickerTest, TheLabelStandsBesideThePickerAndFollowsIt) {
  EXPECT_EQ(Picker->PickerLabel(), nullptr);
  Picker->SetLabelPosition(lpRightTop);  // only stored while there is no label
  Picker->SetLabelCaption(u"\u0633\u0631\u0631\u0633\u06CC\u062F");
  TLabel* l = Picker->PickerLabel();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Left(), 110 + 260 + 4);
  EXPECT_EQ(l->Top(), 20);
  Picker->SetLabelPosition(lpTopLeft);
  EXPECT_EQ(l->Left(), 110);
  EXPECT_EQ(l->Top(), 20 - l->Height() - 4);
  Picker->SetBounds(120, 60, 260, 24);
  EXPECT_EQ(l->Top(), 60 - l->Height() - 4);
  Picker->SetEnabled(false);
  EXPECT_FALSE(l->Enabled());
  EXPECT_FALSE(Picker->TimePicker()->Enabled());
  Picker->SetEnabled(true);
  Picker->SetVisible(false);
  EXPECT_FALSE(l->Visible());
  Picker->SetVisible(true);
  // Bold while the picker has the focus.
  Picker->SetFocusLabel(true);
  Form->ActiveControl();
  Picker->SetFocus();
  Pump();
  Integer clicks = 0;
  Picker->OnLabelClick() = [&](TObject* Sender) { clicks += Sender == Picker; };
  l->Click();
  EXPECT_EQ(clicks, 1);
}

// The grid-bound picker over a cell whose edit the grid has begun.
class GridDateTimePickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Grid = GridTest::EditingGridOnForm(Form);
    // An editor kind with no control of its own opens the edit; the picker stands in for one.
    Grid->OnGetEditorType = [](TObject*, Integer, Integer, TEditorType& e) { e = edDataCheckBox; };
    Grid->OnCellValidate = [this](TObject*, Integer, Integer, String& v, bool& valid) {
      Validated.push_back(v);
      if (v == Refused) {
        valid = false;
        v = u"2000/01/01 00:00:00";
      }
    };
    Picker = new TGridDateTimePicker(Grid);
    Picker->SetParent(Grid);
    Picker->SetVisible(false);
    Picker->SetFormat(u"yyyy/MM/dd");
    Picker->SetTimeFormat(u"HH:mm:ss");
    ShowAndActivate(Form);
    Grid->SetFocus();
    Pump();
  }
  void TearDown() override { TObject::Free(Form); }

  // Begins the edit of cell (1, 1) holding Text and puts the picker over it, focused.
  void Begin(const String& Text) {
    Grid->SetFocus();
    Pump();
    Grid->SetCells(1, 1, Text);
    Grid->GotoCell(1, 1);
    PressKey(VK_F2);
    Pump(2);
    const TRect r = Grid->CellRect(1, 1);
    Picker->SetBounds(r.Left, r.Top, 240, r.Bottom - r.Top);
    Picker->SetVisible(true);
    Picker->LoadCellText(Text);
    Picker->SetFocus();
    Picker->SetFieldIndex(2);
    Pump();
  }

  TForm* Form = nullptr;
  TRavUvuzovOvaz* Grid = nullptr;
  TGridDateTimePicker* Picker = nullptr;
  String Refused = u"-";
  std::vector<String> Validated;
};

TEST_F(GridDateTimePickerTest, KeysStoreValidateOrPutTheCellBack) {
  struct Case {
    const char* What;
    String Cell;
    std::vector<Word> Keys;
    bool TimeField;    // the keys go to the time picker
    String WantCell;   // the cell after the keys
    bool WantOpen;     // the picker still has the focus
    Integer WantCol;
  };
  const std::vector<Case> cases = {
      {"Enter on a moment stores it and advances",
       u"2024/02/28 10:30:00",
       {VK_UP, VK_RETURN},
       false,
       u"2024/02/29 10:30",
       false,
       2},
      {"Enter in the time stores it too",
       u"2024/02/28 23:30:00",
       {VK_UP, VK_RETURN},
       true,
       u"2024/02/28 00:30",
       false,
       2},
      {"Esc puts the cell's text back",
       u"2024/02/28 10:30:00",
       {VK_UP, VK_ESCAPE},
       false,
       u"2024/02/28 10:30:00",
       false,
       1},
      {"Esc from the time", u"2024/02/28 10:30:00", {VK_DOWN, VK_ESCAPE}, true, u"2024/02/28 10:30:00", false, 1},
      {"an empty cell left alone stores nothing", u"", {VK_RETURN}, false, u"", false, 2},
      {"an unreadable cell left alone keeps its text", u"soon", {VK_ESCAPE}, false, u"soon", false, 1},
      {"an empty cell with a step takes the moment", u"", {VK_UP, VK_RETURN}, false, u"*", false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    Begin(c.Cell);
    if (c.TimeField) {
      Picker->TimePicker()->SetFocus();
      Picker->TimePicker()->SetFieldIndex(0);
      Pump();
    }
    String shown;
    for (Word k : c.Keys) {
      if (k == VK_RETURN || k == VK_ESCAPE) shown = Picker->CellText();
      PressKey(k);
    }
    Pump();
    EXPECT_EQ(Grid->Cells(1, 1), c.WantCell == u"*" ? shown : c.WantCell);
    EXPECT_EQ(Picker->Focused() || Picker->TimePicker()->Focused(), c.WantOpen);
    EXPECT_EQ(Grid->Col(), c.WantCol);
    Picker->SetVisible(false);
  }
}

TEST_F(GridDateTimePickerTest, ARefusedValueKeepsThePickerOpenOnTheValidatedText) {
  Begin(u"2024/02/28 10:30:00");
  Refused = u"2024/02/29 10:30";
  PressKey(VK_UP);
  PressKey(VK_RETURN);
  Pump();
  ASSERT_FALSE(Validated.empty());
  EXPECT_EQ(Validated.back(), u"2024/02/29 10:30");
  EXPECT_TRUE(Picker->Focused());
  EXPECT_EQ(Grid->Col(), 1);
  // The text the check produced stands as it was written while the picker's value is left alone.
  EXPECT_EQ(Picker->CellText(), u"2000/01/01 00:00:00");
  // Another value goes through.
  PressKey(VK_UP);
  PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(Grid->Cells(1, 1), u"2000/01/02 00:00");
  EXPECT_EQ(Grid->Col(), 2);
}

TEST_F(GridDateTimePickerTest, TabStoresAndStepsWithTheGridsTabs) {
  TGridOptions o = Grid->Options();
  o.Include(goTabs);
  Grid->SetOptions(o);
  Begin(u"2024/03/01 00:00:00");
  PressKey(VK_DOWN);
  PressKey(VK_TAB);
  Pump();
  EXPECT_EQ(Grid->Cells(1, 1), u"2024/03/31 00:00");
  EXPECT_EQ(Grid->Col(), 2);
  EXPECT_FALSE(Picker->Focused());
}

}  // namespace


namespace {

// The time's text width in the picker's font, as the picker measures it.
Integer ShownTimeWidth(TDorUvovUzorOderiz* P) {
  TRect text(0, 0, 1000, 200);
  HDC dc = GetDC(nullptr);
  TScopeExit release([&] { ReleaseDC(nullptr, dc); });
  TSelectObject font(dc, P->Font()->Handle());
  const String shown = P->TimePicker()->DisplayText();
  DrawText(dc, shown.c_str(), Integer(shown.size()), &text, DT_CALCRECT | DT_SINGLELINE);
  return text.Width();
}

// The time picker takes its text's width and 31 pixels, left of the button by 34 pixels with a
// visual style (21 in the flat look), by 21 without one; read back where it paints, in both
// reading orders.
TEST(CombinedPickerLayout, TheTimePickerSitsByTheStylesMeasures) {
  TDesktopThemeCalls desktop;
  TEmptyThemeCalls none;
  for (const bool rtl : {false, true})
    for (const bool themed : {true, false})
      for (const bool metro : {false, true}) {
        SCOPED_TRACE(std::string(rtl ? "rtl " : "ltr ") + (themed ? "themed " : "classic ") + (metro ? "metro" : ""));
        TInstalledThemeCalls installed(themed ? static_cast<TThemeCalls*>(&desktop) : &none);
        auto form = std::make_unique<TForm>(nullptr);
        form->SetBounds(10, 10, 420, 120);
        form->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
        auto* p = new TDorUvovUzorOderiz(form.get());
        p->SetParent(form.get());
        p->SetMetroStyle(metro);
        p->SetBounds(20, 20, 300, 26);
        p->SetTimeFormat(u"HH:mm:ss");
        ShowAndActivate(form.get());
        p->SetWidth(301);  // laid out again under the installed style
        Pump();
        ASSERT_NE(p->TimePicker(), nullptr);
        const Integer a = ShownTimeWidth(p) + 31, w = p->Width(), h = p->Height();
        Integer left = themed ? w - a - (metro ? 21 : 34) : w - a - 21;
        if (rtl) left = w - left - a;
        const TRect want = themed ? TRect(left, 1, left + a, h - 1) : TRect(left, 2, left + a, h - 2);
        EXPECT_EQ(p->TimePicker()->BoundsRect(), want);
        if (metro) continue;
        // Beyond the time picker's far end the picker's own face shows; just inside it, the
        // time picker's up-down pair.
        auto pic = ControlPicture(p);
        const Integer beyond = rtl ? want.Left - 2 : want.Right + 1, inside = rtl ? want.Left + 6 : want.Right - 6;
        EXPECT_EQ(ColorToRGB(pic->Canvas()->Pixels(beyond, h / 2)), ColorToRGB(p->Color()));
        EXPECT_NE(ColorToRGB(pic->Canvas()->Pixels(inside, h / 2)), ColorToRGB(p->Color()));
      }
}

// A combined picker reads its border, its 3D look and its version from a form; without the 3D
// look it outlines itself in the themed frame colour, or in its parent's colour without a
// border. The version is the class's, whatever the form says.
TEST(CombinedPickerLayout, BorderStyleCtl3DAndVersionComeFromAFormAndShow) {
  auto f = std::make_unique<TForm>(nullptr);
  f->ReadFormText(uR"(object PickerLookForm: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 160
  Color = 12640448
  Caption = 'x'
  object Flat1: TDorUvovUzorOderiz
    Left = 20
    Top = 20
    Width = 300
    Height = 26
    Ctl3D = False
    Version = '9.9.9.9'
  end
  object Bare1: TDorUvovUzorOderiz
    Left = 20
    Top = 70
    Width = 300
    Height = 26
    BorderStyle = bsNone
    Ctl3D = False
  end
end
)");
  auto* flat = dynamic_cast<TDorUvovUzorOderiz*>(f->FindComponent(u"Flat1"));
  auto* bare = dynamic_cast<TDorUvovUzorOderiz*>(f->FindComponent(u"Bare1"));
  ASSERT_NE(flat, nullptr);
  ASSERT_NE(bare, nullptr);
  EXPECT_FALSE(flat->Ctl3D());
  EXPECT_EQ(flat->BorderStyle(), bsSingle);
  EXPECT_EQ(bare->BorderStyle(), bsNone);
  EXPECT_EQ(flat->Version(), u"1.2.0.1");
  f->Show();
  Pump();
  auto at = [](TDorUvovUzorOderiz* P, Integer Y) { return ColorToRGB(ControlPicture(P)->Canvas()->Pixels(60, Y)); };
  EXPECT_EQ(at(flat, 0), ColorToRGB(TColor(0xB99D7F)));
  EXPECT_EQ(at(bare, 0), ColorToRGB(TColor(12640448)));
  // With the 3D look the sunken edge shows instead.
  flat->SetCtl3D(true);
  EXPECT_NE(at(flat, 0), ColorToRGB(TColor(0xB99D7F)));
}

}  // namespace

namespace {

COLORREF PickerPixel(TWinControl* C, Integer X, Integer Y) {
  return ColorToRGB(ControlPicture(C)->Canvas()->Pixels(X, Y));
}

// Each picker starts with its own chrome: the date picker and the grid's date editor in the 3D
// look with a single border and no frame colour, the time picker flat and borderless with a
// black frame colour, the combined picker in the 3D look with a single border. On screen the 3D
// pickers show the plain picker's sunken edge (no black frame round the combined one); the time
// picker by itself is outlined in its parent's colour.
TEST(PickerChrome, EachPickerStartsWithItsOwnChrome) {
  auto f = std::make_unique<TForm>(nullptr);
  f->SetBounds(10, 10, 420, 260);
  f->SetColor(TColor(12640448));
  auto* plain = new TDateTimePicker(f.get());
  auto* vad = new TVadDateTimePicker(f.get());
  auto* custom = new TCustomDateTimePicker(f.get());
  auto* combined = new TDorUvovUzorOderiz(f.get());
  auto* grid = new TGridDatePicker(f.get());
  combined->SetTimeFormat(u"HH:mm:ss");
  Integer top = 10;
  for (TDateTimePicker* p : std::initializer_list<TDateTimePicker*>{plain, vad, custom, combined, grid}) {
    p->SetParent(f.get());
    p->SetBounds(20, top, 300, 24);
    p->SetColor(clWindow);
    top += 40;
  }
  struct Case {
    const char* Name;
    TVadDateTimePicker* P;
    bool Ctl3D;
    TBorderStyle Border;
    TColor Frame;
  };
  const Case cases[] = {{"date picker", vad, true, bsSingle, clNoColor},
                        {"time picker", custom, false, bsNone, clBlack},
                        {"combined picker", combined, true, bsSingle, clBlack},
                        {"grid date editor", grid, true, bsSingle, clNoColor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_FALSE(c.P->ParentCtl3D());
    EXPECT_EQ(c.P->Ctl3D(), c.Ctl3D);
    EXPECT_EQ(c.P->BorderStyle(), c.Border);
    EXPECT_EQ(c.P->BorderColor(), c.Frame);
  }
  EXPECT_FALSE(custom->AutoTab());
  EXPECT_EQ(combined->FocusBorderColor(), clNoColor);
  ShowAndActivate(f.get());
  Pump();
  for (TWinControl* p : std::initializer_list<TWinControl*>{vad, combined})
    for (const TPoint at : {TPoint(60, 0), TPoint(60, 1), TPoint(0, 12), TPoint(1, 12), TPoint(60, 23)}) {
      SCOPED_TRACE(testing::Message() << ToUtf8(p->ClassName()) << " at " << at.X << "," << at.Y);
      EXPECT_EQ(PickerPixel(p, at.X, at.Y), PickerPixel(plain, at.X, at.Y));
    }
  GoldenImage::SaveBitmapPng(ControlPicture(f.get()).get(), TestSupport::OutputPath("grid/core/date-pickers-chrome.png"));
  const COLORREF parent = ColorToRGB(f->Color());
  EXPECT_EQ(PickerPixel(custom, 60, 0), parent);
  EXPECT_EQ(PickerPixel(custom, 0, 12), parent);
  EXPECT_EQ(PickerPixel(custom, 60, 1), parent);
}

// Without the 3D look the date picker is outlined only once it has a frame colour: in the
// themed frame colour with a single border (the parent's without one), and one pixel inside
// along the left and top in the parent's colour. The time picker is outlined also without one;
// with a visual style active its paint leaves that inner line, without one it outlines twice.
TEST(PickerChrome, TheFlatOutlineFollowsThe3DLookAndTheFrameColour) {
  auto f = std::make_unique<TForm>(nullptr);
  f->SetBounds(10, 10, 420, 200);
  f->SetColor(TColor(12640448));
  auto* p = new TVadDateTimePicker(f.get());
  p->SetParent(f.get());
  p->SetBounds(20, 20, 300, 24);
  p->SetColor(clWindow);
  auto* t = new TCustomDateTimePicker(f.get());
  t->SetParent(f.get());
  t->SetBounds(20, 80, 300, 24);
  t->SetColor(clWindow);
  t->SetBorderStyle(bsSingle);
  ShowAndActivate(f.get());
  Pump();
  const COLORREF parent = ColorToRGB(f->Color()), face = ColorToRGB(clWindow), themedFrame = ColorToRGB(TColor(0xB99D7F));
  const COLORREF edge = PickerPixel(p, 60, 0);
  p->SetBorderColor(clNavy);
  Pump();
  EXPECT_EQ(PickerPixel(p, 60, 0), edge);  // the 3D look: the sunken edge only
  p->SetBorderColor(clNoColor);
  p->SetCtl3D(false);
  Pump();
  EXPECT_EQ(PickerPixel(p, 60, 0), ColorToRGB(clWindowFrame));  // the plain one-pixel border
  EXPECT_EQ(PickerPixel(p, 60, 1), face);
  p->SetBorderColor(clNavy);
  Pump();
  EXPECT_EQ(PickerPixel(p, 60, 0), themedFrame);
  EXPECT_EQ(PickerPixel(p, 0, 12), themedFrame);
  EXPECT_EQ(PickerPixel(p, 60, 1), parent);
  EXPECT_EQ(PickerPixel(p, 1, 12), parent);
  EXPECT_EQ(PickerPixel(p, 60, p->Height() - 2), face);
  GoldenImage::SaveBitmapPng(ControlPicture(p).get(), TestSupport::OutputPath("grid/core/date-picker-flat-outline.png"));
  p->SetBorderStyle(bsNone);
  Pump();
  EXPECT_EQ(PickerPixel(p, 60, 0), parent);
  TDesktopThemeCalls desktop;
  TEmptyThemeCalls none;
  for (const bool themed : {true, false}) {
    SCOPED_TRACE(themed ? "themed" : "classic");
    TInstalledThemeCalls installed(themed ? static_cast<TThemeCalls*>(&desktop) : &none);
    EXPECT_EQ(PickerPixel(t, 60, 0), themedFrame);
    EXPECT_EQ(PickerPixel(t, 60, 1), themed ? parent : themedFrame);
    EXPECT_EQ(PickerPixel(t, 1, 12), themed ? parent : themedFrame);
    EXPECT_EQ(PickerPixel(t, 60, t->Height() - 2), themed ? face : themedFrame);
  }
}

// Every picker has the version of its class: read from a form, whatever the form says, and
// written out; the combined picker's own version stands in for the date picker's.
TEST(PickerChrome, TheVersionIsTheClassesInAFormAndWrittenOut) {
  auto f = std::make_unique<TForm>(nullptr);
  f->ReadFormText(uR"(object PickerVersionForm: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 160
  Caption = 'x'
  object Date1: TVadDateTimePicker
    Left = 20
    Top = 20
    Width = 200
    Height = 24
    Version = '9.9.9.9'
  end
  object Both1: TDorUvovUzorOderiz
    Left = 20
    Top = 70
    Width = 300
    Height = 26
    Version = '9.9.9.9'
  end
end
)");
  auto* date = dynamic_cast<TVadDateTimePicker*>(f->FindComponent(u"Date1"));
  auto* both = dynamic_cast<TDorUvovUzorOderiz*>(f->FindComponent(u"Both1"));
  ASSERT_NE(date, nullptr);
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(date->Version(), u"1.0.0.0");
  EXPECT_EQ(both->Version(), u"1.2.0.1");
  const String text = WriteComponentToText(f.get());
  const size_t d = text.find(u"object Date1"), b = text.find(u"object Both1");
  ASSERT_NE(d, String::npos);
  ASSERT_NE(b, String::npos);
  EXPECT_EQ(text.find(u"Version = '1.0.0.0'"), text.find(u"Version", d)) << ToUtf8(text);
  EXPECT_EQ(text.find(u"Version = '1.2.0.1'"), text.find(u"Version", b)) << ToUtf8(text);
  EXPECT_EQ(text.find(u"9.9.9.9"), String::npos);
}

}  // namespace
