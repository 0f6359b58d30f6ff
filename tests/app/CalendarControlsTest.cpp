// The calendar controls as a form description and the mouse meet them: the panel's published
// click and double-click events raised by a day clicked in its grid, the date edit's published
// text, data-aware edit and key event, a day double-clicked in the dropped-down calendar (the
// date taken, the calendar closed, no error box), and the month bar's year and stepper where
// the layout puts them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/CalendarControls.h"
#include "platform/classes/Variants.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/common/SpinControls.h"
#include "platform/ui/standard/DBEdit.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/window/Messages.h"
#include "tests/app/WindowTestSupport.h"

using namespace WindowTest;

namespace calendar_controls_tests {

// A form whose description binds the calendar's and the date edit's events to its methods.
class TCalendarHostForm : public TForm {
  TESSOR_CLASS(TCalendarHostForm, TForm)
 public:
  explicit TCalendarHostForm(TComponent* AOwner) : TForm(AOwner) {}
  std::vector<String> Log;
  void CalendarClick(TObject*) { Log.push_back(u"click " + Calendar()->DayOnGrid()); }
  void CalendarDblClick(TObject*) { Log.push_back(u"double " + Calendar()->DayOnGrid()); }
  void DateKeyDown(TObject* Sender, Word& Key, TShiftState) {
    Log.push_back(u"key " + IntToStr(Key) + (Sender == Edit()->Edit() ? u" inner" : u""));
  }
  TZVCalendar* Calendar() const { return dynamic_cast<TZVCalendar*>(FindComponent(u"cal")); }
  TZVCalendarEdit* Edit() const { return dynamic_cast<TZVCalendarEdit*>(FindComponent(u"dateEdit")); }
  TDBEdit* Linked() const { return dynamic_cast<TDBEdit*>(FindComponent(u"linked")); }
};
TESSOR_IMPLEMENT_CLASS(TCalendarHostForm, TForm)

const String CalendarHostText = uR"(object CalendarHost: TCalendarHostForm
  Left = 100
  Top = 100
  ClientWidth = 400
  ClientHeight = 260
  BiDiMode = bdRightToLeft
  object cal: TZVCalendar
    Left = 8
    Top = 40
    ExitOnSelect = False
    OnClick = CalendarClick
    OnDblClick = CalendarDblClick
  end
end
)";

const String DateEditHostText = uR"(object DateEditHost: TCalendarHostForm
  Left = 100
  Top = 100
  ClientWidth = 400
  ClientHeight = 100
  BiDiMode = bdRightToLeft
  object linked: TDBEdit
    Left = 260
    Top = 40
    Width = 100
    Height = 21
  end
  object dateEdit: TZVCalendarEdit
    Left = 260
    Top = 8
    Width = 120
    Height = 21
    OnKeyDown = DateKeyDown
    DBEditHide = False
    DBEdit = linked
  end
  object textEdit: TZVCalendarEdit
    Left = 130
    Top = 8
    Width = 120
    Height = 21
    Text = '1403/07/15'
  end
end
)";

// The middle of a grid cell, as a message's point.
LPARAM CellPoint(TZVStringGrid* G, Integer ACol, Integer ARow) {
  const TRect r = G->CellRect(ACol, ARow);
  return MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// A click and a double click on a cell, as the window gets them from the mouse.
void ClickCell(TZVStringGrid* G, Integer ACol, Integer ARow) {
  SendMessage(G->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, CellPoint(G, ACol, ARow));
  SendMessage(G->Handle(), WM_LBUTTONUP, 0, CellPoint(G, ACol, ARow));
}
void DoubleClickCell(TZVStringGrid* G, Integer ACol, Integer ARow) {
  ClickCell(G, ACol, ARow);
  SendMessage(G->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, CellPoint(G, ACol, ARow));
  SendMessage(G->Handle(), WM_LBUTTONUP, 0, CellPoint(G, ACol, ARow));
}

class CalendarControlsTest : public WindowTestBase {
 protected:
  void SetUp() override {
    WindowTestBase::SetUp();
    RegisterClassProps<TCalendarHostForm>([](TPropRegistrar<TCalendarHostForm>& r) {
      r.Method(u"CalendarClick", &TCalendarHostForm::CalendarClick);
      r.Method(u"CalendarDblClick", &TCalendarHostForm::CalendarDblClick);
      r.Method(u"DateKeyDown", &TCalendarHostForm::DateKeyDown);
    });
    RegisterClasses({TCalendarHostForm::StaticClass(), TDBEdit::StaticClass()});
  }
};

TEST_F(CalendarControlsTest, ADayClickedRaisesThePanelsPublishedEvents) {
  std::unique_ptr<TCalendarHostForm> f(new TCalendarHostForm(nullptr));
  f->ReadFormText(CalendarHostText);
  ShowAndActivate(f.get());
  TZVCalendar* c = f->Calendar();
  ASSERT_NE(c, nullptr);
  c->SetDay(u"1403/07/15");  // the month starts on a Sunday: day 17 is the third row's middle
  TZVStringGrid* g = c->StringGrid();
  ASSERT_EQ(g->Cells(3, 3), u"17");
  ScopedBoxes boxes;
  ClickCell(g, 3, 3);
  EXPECT_EQ(f->Log, std::vector<String>{u"click 1403/07/17"});
  f->Log.clear();
  DoubleClickCell(g, 2, 4);  // the 23rd
  EXPECT_EQ(f->Log, (std::vector<String>{u"click 1403/07/23", u"double 1403/07/23"}));
  EXPECT_TRUE(c->Visible());  // ExitOnSelect is off
  // A click on the weekday row is no day.
  f->Log.clear();
  ClickCell(g, 3, 0);
  EXPECT_TRUE(f->Log.empty());
  // With ExitOnSelect the double click hides the panel, after its event.
  c->SetExitOnSelect(true);
  DoubleClickCell(g, 3, 3);
  EXPECT_EQ(f->Log, (std::vector<String>{u"click 1403/07/17", u"double 1403/07/17"}));
  EXPECT_FALSE(c->Visible());
  Pump();
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(CalendarControlsTest, TheDateEditPublishesItsTextLinkedEditAndKeyEvent) {
  std::unique_ptr<TCalendarHostForm> f(new TCalendarHostForm(nullptr));
  f->ReadFormText(DateEditHostText);
  auto* text = dynamic_cast<TZVCalendarEdit*>(f->FindComponent(u"textEdit"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Date(), u"1403/07/15");
  EXPECT_EQ(GetPropValue(text, u"Text").AsString(), u"1403/07/15");
  TZVCalendarEdit* e = f->Edit();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->DBEdit(), f->Linked());
  EXPECT_FALSE(e->DBEditHide());
  EXPECT_TRUE(f->Linked()->Visible());  // not hidden: DBEditHide is off
  // DBEditHide is on unless a description says otherwise.
  const TPropInfo* hide = GetPropInfo(e, u"DBEditHide");
  ASSERT_NE(hide, nullptr);
  std::unique_ptr<TZVCalendarEdit> plain(new TZVCalendarEdit(nullptr));
  EXPECT_TRUE(plain->DBEditHide());
  EXPECT_TRUE(IsDefaultPropValue(plain.get(), hide));
  EXPECT_FALSE(IsDefaultPropValue(e, hide));
  // Keys in the inner edit reach the published event, F4 after dropping the calendar down.
  ShowAndActivate(f.get());
  e->Edit()->SetFocus();
  Pump();
  PressKey(VK_F4);
  Pump();
  EXPECT_NE(e->DropDownForm(), nullptr);
  EXPECT_EQ(f->Log, std::vector<String>{u"key " + IntToStr(VK_F4) + u" inner"});
  e->CloseUp();
  Pump();
}

TEST_F(CalendarControlsTest, ADayDoubleClickedInTheDropDownIsTakenAndClosesItWithoutABox) {
  std::unique_ptr<TForm> f(new TForm(nullptr));
  TZVCalendarEdit* e = ShowDateEdit(f.get());
  e->SetDate(u"1403/07/15");
  e->Edit()->SetFocus();
  PressKey(VK_F4);
  Pump();
  ASSERT_NE(e->DropDownCalendar(), nullptr);
  TZVStringGrid* g = e->DropDownCalendar()->StringGrid();
  ASSERT_EQ(g->Cells(3, 3), u"17");
  ScopedBoxes boxes;
  DoubleClickCell(g, 3, 3);
  Pump();
  EXPECT_TRUE(boxes.Shown.empty()) << (boxes.Shown.empty() ? "" : U8(boxes.Shown[0].Text));
  EXPECT_EQ(e->Date(), u"1403/07/17");
  EXPECT_EQ(e->DropDownForm(), nullptr);
  EXPECT_TRUE(e->Edit()->Focused());
  // A single click takes the day and leaves the calendar down.
  PressKey(VK_F4);
  Pump();
  ASSERT_NE(e->DropDownCalendar(), nullptr);
  ClickCell(e->DropDownCalendar()->StringGrid(), 2, 4);
  Pump();
  EXPECT_EQ(e->Date(), u"1403/07/23");
  EXPECT_NE(e->DropDownForm(), nullptr);
  e->CloseUp();
  Pump();
  EXPECT_TRUE(boxes.Shown.empty());
}

TEST_F(CalendarControlsTest, TheMonthBarHoldsTheYearAndTheStepperAtTheirPlaces) {
  std::unique_ptr<TForm> f(new TForm(nullptr));
  auto* c = new TZVCalendar(f.get());
  c->SetParent(f.get());
  TPanel* bar = nullptr;
  for (Integer i = 0; i < c->ControlCount() && !bar; ++i) bar = dynamic_cast<TPanel*>(c->Controls(i));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Height(), 30);
  TLabel* year = nullptr;
  for (Integer i = 0; i < bar->ControlCount() && !year; ++i) year = dynamic_cast<TLabel*>(bar->Controls(i));
  ASSERT_NE(year, nullptr);
  EXPECT_EQ(year->BoundsRect(), TRect(5, 5, 5 + 62, 5 + 24));
  EXPECT_EQ(year->Caption(), IntToStr(c->ShownYear()));
  EXPECT_EQ(c->UpDown()->Parent(), bar);
  EXPECT_EQ(c->UpDown()->BoundsRect(), TRect(160, 5, 160 + 46, 5 + 20));
}

// The first and the last month of the calendar's years show their neighbours' days disabled,
// with no error box for a day outside the years.
TEST_F(CalendarControlsTest, TheFirstAndLastMonthsShowTheirNeighboursWithoutABox) {
  std::unique_ptr<TCalendarHostForm> f(new TCalendarHostForm(nullptr));
  f->ReadFormText(CalendarHostText);
  ShowAndActivate(f.get());
  TZVCalendar* c = f->Calendar();
  ASSERT_NE(c, nullptr);
  for (const char16_t* day : {u"1206/01/10", u"1498/12/10"}) {
    SCOPED_TRACE(ToUtf8(day));
    ScopedBoxes boxes;
    c->SetDay(day);
    Pump();
    EXPECT_EQ(c->DayOnGrid(), day);
    EXPECT_TRUE(boxes.Shown.empty());
    TZVStringGrid* g = c->StringGrid();
    // The top-left cell (a leading day in the first month) and the bottom-right one (a
    // trailing day in the last) are disabled.
    const TColor corner = day[1] == u'2' ? g->FCellColors->GetItem(0, 1) : g->FCellColors->GetItem(6, 6);
    EXPECT_EQ(corner, c->DisableColor());
  }
}

}  // namespace calendar_controls_tests
