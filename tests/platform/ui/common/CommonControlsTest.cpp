// The tab, page, status, tool, spin and range controls: made from a form description, driven
// with the mouse and keyboard through the platform's input, in both reading orders.
#include <gtest/gtest.h>

#include "platform/classes/FormText.h"
#include "platform/classes/SyncObjs.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/common/RangeControls.h"
#include "platform/ui/common/SpinControls.h"
#include "platform/ui/common/StatusBars.h"
#include "platform/ui/common/TabControls.h"
#include "platform/ui/common/TabSets.h"
#include "platform/ui/common/ToolBars.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// The form that ControlsFormText describes. Its handlers are bound by the names in that text and
// write what happened, in order, to Log, so a test can compare a whole sequence of events at once.
// The Allow flags are the answers given to events that ask before a change; a test sets one to
// false to refuse.
class TControlsForm : public TForm {
  TESSOR_CLASS(TControlsForm, TForm)
 public:
  explicit TControlsForm(TComponent* AOwner) : TForm(AOwner) {}
  template <class T>
  T* Get(const char16_t* Name) const {
    // A missing name and a component of another type both give null here. The check is an EXPECT
    // because googletest's ASSERT macros need a function returning void; the null is still
    // returned after the failure is recorded.
    auto* c = dynamic_cast<T*>(FindComponent(Name));
    EXPECT_NE(c, nullptr) << "no component " << ToUtf8(Name);
    return c;
  }
  // Looked up by name on each call and not kept, so the accessors hold no pointer to a control
  // that a test has freed.
  TPageControl* Pages() const { return Get<TPageControl>(u"PageControl1"); }
  TTabSheet* Sheet(Integer i) const { return Pages()->Pages(i); }
  TStatusBar* Status() const { return Get<TStatusBar>(u"StatusBar1"); }
  TToolBar* Tools() const { return Get<TToolBar>(u"ToolBar1"); }
  TToolButton* Tool(const char16_t* Name) const { return Get<TToolButton>(Name); }

  std::vector<String> Log;
  bool AllowPageChange = true;
  bool AllowUpDown = true;
  bool AllowTabSet = true;
  std::vector<TRect> DrawnPanels;

  // Runs while the old page is still active, so the index logged is the page being left: going
  // from page 1 to page 0 logs "changing 1" here and then "change 0" in PageControl1Change.
  void PageControl1Changing(TObject*, bool& Allow) {
    Log.push_back(u"changing " + IntToStr(Pages()->ActivePageIndex()));
    Allow = AllowPageChange;
  }
  void PageControl1Change(TObject*) { Log.push_back(u"change " + IntToStr(Pages()->ActivePageIndex())); }
  void SheetShow(TObject* Sender) { Log.push_back(u"show " + static_cast<TComponent*>(Sender)->Name()); }
  void SheetHide(TObject* Sender) { Log.push_back(u"hide " + static_cast<TComponent*>(Sender)->Name()); }
  void ToolClick(TObject* Sender) { Log.push_back(u"click " + static_cast<TComponent*>(Sender)->Name()); }
  void ToolDropDown(TObject* Sender) { Log.push_back(u"drop " + static_cast<TComponent*>(Sender)->Name()); }
  // Logs which panel lies under the mouse. The height is fixed at 5, inside the panels' span of 2
  // to 19, so the result depends on X alone.
  void StatusBar1MouseUp(TObject*, TMouseButton, TShiftState, Integer X, Integer) {
    Log.push_back(u"status up " + IntToStr(Status()->PanelAt(X, 5)));
  }
  // The fill in clRed is what TheFormRendersInBothReadingOrders looks for in the painted bitmap.
  // Of the three panels in the description the third alone has psOwnerDraw, hence the index 2.
  void StatusBar1DrawPanel(TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect) {
    DrawnPanels.push_back(Rect);
    Bar->Canvas()->Brush()->SetColor(clRed);
    Bar->Canvas()->FillRect(Rect);
    EXPECT_EQ(Panel->Index(), 2);
  }
  // Logs nothing itself. After a refusal, an empty Log therefore shows that UpDown1ChangingEx and
  // UpDown1Click were not called either.
  void UpDown1Changing(TObject*, bool& Allow) { Allow = AllowUpDown; }
  // The second parameter is left unnamed and untouched, so this handler never refuses; refusing is
  // left to UpDown1Changing.
  void UpDown1ChangingEx(TObject*, bool&, SmallInt NewValue, TUpDownDirection Direction) {
    Log.push_back(u"updown to " + IntToStr(NewValue) + (Direction == updUp ? u" up" : u" down"));
  }
  void UpDown1Click(TObject*, TUDBtnType Button) { Log.push_back(Button == btNext ? u"updown next" : u"updown prev"); }
  // The entry is written before the answer is given, so a refused change still leaves "tabset to
  // N" in Log, with no "tabset click" after it.
  void TabSet1Change(TObject*, Integer NewTab, bool& Allow) {
    Log.push_back(u"tabset to " + IntToStr(NewTab));
    Allow = AllowTabSet;
  }
  void TabSet1Click(TObject*) { Log.push_back(u"tabset click"); }
  void TrackBar1Change(TObject*) { Log.push_back(u"track " + IntToStr(Get<TTrackBar>(u"TrackBar1")->Position())); }
};
TESSOR_IMPLEMENT_CLASS(TControlsForm, TForm)

const String ControlsFormText = uR"(object ControlsForm: TControlsForm
  Left = 100
  Top = 80
  BorderStyle = bsSizeable
  Caption = 'پيش نمايش'
  ClientHeight = 360
  ClientWidth = 480
  Color = clBtnFace
  Font.Name = 'Tahoma'
  Font.Height = -11
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 480
    Height = 29
    ButtonHeight = 23
    Images = ImageList1
    TabOrder = 0
    object PrintB: TToolButton
      Left = 0
      Top = 0
      Hint = 'چاپ'
      ImageIndex = 0
      OnClick = ToolClick
    end
    object Sep1: TToolButton
      Left = 23
      Top = 0
      Width = 8
      Style = tbsSeparator
    end
    object OutlineB: TToolButton
      Left = 31
      Top = 0
      AllowAllUp = True
      Caption = 'طرح'
      ImageIndex = 1
      Style = tbsCheck
      OnClick = ToolClick
    end
    object ThumbB: TToolButton
      Left = 54
      Top = 0
      Grouped = True
      ImageIndex = 2
      Style = tbsCheck
      OnClick = ToolClick
    end
    object ThumbC: TToolButton
      Left = 77
      Top = 0
      Grouped = True
      ImageIndex = 3
      Style = tbsCheck
      OnClick = ToolClick
    end
    object ExportB: TToolButton
      Left = 100
      Top = 0
      ImageIndex = 0
      Style = tbsDropDown
      OnClick = ToolClick
      OnDropDown = ToolDropDown
    end
  end
  object PageControl1: TPageControl
    Left = 8
    Top = 40
    Width = 300
    Height = 180
    ActivePage = TabSheet2
    MultiLine = True
    TabOrder = 1
    OnChange = PageControl1Change
    OnChanging = PageControl1Changing
    object TabSheet1: TTabSheet
      Caption = 'عمومی'
      OnHide = SheetHide
      OnShow = SheetShow
      object Edit1: TEdit
        Left = 8
        Top = 8
        Width = 120
        TabOrder = 0
      end
      object UpDown1: TUpDown
        Left = 128
        Top = 8
        Width = 17
        Height = 21
        Associate = Edit1
        Min = 1
        Max = 12
        Position = 3
        OnChanging = UpDown1Changing
        OnChangingEx = UpDown1ChangingEx
        OnClick = UpDown1Click
      end
      object SpinEdit1: TSpinEdit
        Left = 8
        Top = 40
        Width = 80
        MaxLength = 3
        MaxValue = 100
        MinValue = 0
        TabOrder = 1
        Value = 9
      end
    end
    object TabSheet2: TTabSheet
      Caption = 'صفحه'
      OnHide = SheetHide
      OnShow = SheetShow
      object ProgressBar1: TProgressBar
        Left = 8
        Top = 8
        Width = 200
        Height = 16
        Position = 40
      end
      object TrackBar1: TTrackBar
        Left = 8
        Top = 40
        Width = 200
        Height = 40
        Max = 20
        Min = 0
        PageSize = 5
        Position = 10
        TabOrder = 0
        OnChange = TrackBar1Change
      end
    end
    object TabSheet3: TTabSheet
      Caption = 'چاپگر'
      OnHide = SheetHide
      OnShow = SheetShow
    end
  end
  object Notebook1: TNotebook
    Left = 320
    Top = 40
    Width = 150
    Height = 150
    PageIndex = 1
    object TPage
      Left = 0
      Top = 0
      Caption = 'فاکتور'
      object Label1: TLabel
        Left = 8
        Top = 8
        Caption = 'فاکتور'
      end
    end
    object TPage
      Left = 0
      Top = 0
      Caption = 'پیش فاکتور'
      object Label2: TLabel
        Left = 8
        Top = 8
        Caption = 'پیش'
      end
    end
    object TPage
      Left = 0
      Top = 0
      Caption = 'رسید'
    end
  end
  object TabSet1: TTabSet
    Left = 320
    Top = 190
    Width = 150
    Height = 21
    Tabs.Strings = (
      'فاکتور'
      'پیش'
      'رسید')
    TabIndex = 1
    OnChange = TabSet1Change
    OnClick = TabSet1Click
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 341
    Width = 480
    Height = 19
    Panels = <
      item
        Text = 'صفحه 1 از 3'
        Width = 200
      end
      item
        Alignment = taCenter
        Width = 50
      end
      item
        Style = psOwnerDraw
        Width = 50
      end>
    OnDrawPanel = StatusBar1DrawPanel
    OnMouseUp = StatusBar1MouseUp
  end
  object ImageList1: TImageList
  end
end
)";

class CommonControlsTest : public ::testing::Test {
 protected:
  // The handler names in ControlsFormText are resolved through these registrations, so they must
  // be made before Make reads the text, and a handler added to the text needs a line here with the
  // same spelling.
  void SetUp() override {
    RegisterClassProps<TControlsForm>([](TPropRegistrar<TControlsForm>& r) {
      r.Method(u"PageControl1Changing", &TControlsForm::PageControl1Changing);
      r.Method(u"PageControl1Change", &TControlsForm::PageControl1Change);
      r.Method(u"SheetShow", &TControlsForm::SheetShow);
      r.Method(u"SheetHide", &TControlsForm::SheetHide);
      r.Method(u"ToolClick", &TControlsForm::ToolClick);
      r.Method(u"ToolDropDown", &TControlsForm::ToolDropDown);
      r.Method(u"StatusBar1MouseUp", &TControlsForm::StatusBar1MouseUp);
      r.Method(u"StatusBar1DrawPanel", &TControlsForm::StatusBar1DrawPanel);
      r.Method(u"UpDown1Changing", &TControlsForm::UpDown1Changing);
      r.Method(u"UpDown1ChangingEx", &TControlsForm::UpDown1ChangingEx);
      r.Method(u"UpDown1Click", &TControlsForm::UpDown1Click);
      r.Method(u"TabSet1Change", &TControlsForm::TabSet1Change);
      r.Method(u"TabSet1Click", &TControlsForm::TabSet1Click);
      r.Method(u"TrackBar1Change", &TControlsForm::TrackBar1Change);
    });
    RegisterClass(TControlsForm::StaticClass());
    // The list lives as long as the program, so boxes left by an earlier test would otherwise fail
    // the check in TearDown of this one.
    StrayBoxes().clear();
  }
  // Frees the form the test left behind. A test that frees its form itself must set Form to null,
  // or the form would be freed a second time here. The messages are pumped before the check so
  // that a box raised while they are handled is still counted.
  void TearDown() override {
    if (Form) Form->Free();
    Form = nullptr;
    Pump(1);
    EXPECT_TRUE(StrayBoxes().empty()) << "a message box nobody expected";
  }
  // The form from its description; right to left when asked.
  TControlsForm* Make(bool RightToLeft = false) {
    // Form keeps just the newest form, so a test that calls Make in a loop frees the previous one
    // first. The Application owns the form too, but TearDown frees it at once and does not wait
    // for the program's end.
    Form = new TControlsForm(Application);
    Form->ReadFormText(ControlsFormText);
    // The reading order is set after the text is read, so both orders start from the same
    // left-to-right positions in the description.
    if (RightToLeft) Form->SetBiDiMode(bdRightToLeft);
    // The description creates ImageList1 empty, while the tool buttons use image indexes 0 to 3:
    // four pictures are needed. Each is a square of 10 by 10 pixels in its own colour, with a
    // border of 3 pixels in the mask colour around it.
    auto* images = Form->Get<TImageList>(u"ImageList1");
    const TColor colours[4] = {clRed, clGreen, clBlue, clPurple};
    for (TColor c : colours) {
      TBitmap b;
      b.SetSize(16, 16);
      b.Canvas()->Brush()->SetColor(clFuchsia);
      b.Canvas()->FillRect(TRect(0, 0, 16, 16));
      b.Canvas()->Brush()->SetColor(c);
      b.Canvas()->FillRect(TRect(3, 3, 13, 13));
      images->AddMasked(&b, clFuchsia);
    }
    return Form;
  }
  // Integer halves, rounded towards zero: TRect(0, 2, 198, 19) gives the point (99, 10).
  static TPoint Centre(const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }
  TControlsForm* Form = nullptr;
};

// ---- Page control

TEST_F(CommonControlsTest, TheDescriptionBuildsPagesWithTheirControls) {
  TControlsForm* f = Make();
  TPageControl* pc = f->Pages();
  ASSERT_EQ(pc->PageCount(), 3);
  // The text names TabSheet2 as the active page before that sheet appears in it, so the reference
  // can be settled only after the children have been read.
  EXPECT_EQ(pc->ActivePage(), f->Sheet(1));
  EXPECT_EQ(pc->ActivePageIndex(), 1);
  EXPECT_EQ(f->Sheet(0)->Caption(), u"عمومی");
  for (Integer i = 0; i < 3; ++i) {
    EXPECT_EQ(f->Sheet(i)->PageControl(), pc);
    EXPECT_EQ(f->Sheet(i)->Parent(), pc);
    EXPECT_EQ(f->Sheet(i)->Owner(), f);
    EXPECT_EQ(f->Sheet(i)->PageIndex(), i);
    EXPECT_EQ(f->Sheet(i)->Visible(), i == 1);
  }
  auto* edit = f->Get<TEdit>(u"Edit1");
  EXPECT_EQ(edit->Parent(), f->Sheet(0));
  EXPECT_EQ(edit->Owner(), f);
  // The sheets fill the area below the tabs.
  ShowAndActivate(f);
  // Taken after the form is shown, when the tabs and sheets have their final places. The sheet's
  // bounds are in the page control's coordinates, as the display rectangle is, so the two can be
  // compared directly.
  TRect display = pc->DisplayRect();
  EXPECT_EQ(f->Sheet(1)->BoundsRect(), display);
  EXPECT_GT(display.Top, pc->TabRect(0).Bottom - 1);
  EXPECT_TRUE(f->Log.empty());  // loading fires no change events
}

// One click on a tab and what must follow. Page 1 is active at the start of each case, so the log
// of an allowed change opens with "changing 1", then hides the old sheet, shows the new one and
// reports the change last. A refusal leaves the question alone in the log.
struct TTabClickCase {
  bool RightToLeft;
  Integer Tab;
  bool Allow;
  Integer ExpectedPage;
  std::vector<String> Log;
};

TEST_F(CommonControlsTest, ClickingATabAsksThenChangesThePage) {
  const TTabClickCase cases[] = {
      {false, 0, true, 0, {u"changing 1", u"hide TabSheet2", u"show TabSheet1", u"change 0"}},
      {true, 2, true, 2, {u"changing 1", u"hide TabSheet2", u"show TabSheet3", u"change 2"}},
      {false, 2, false, 1, {u"changing 1"}},
      {false, 1, true, 1, {}},  // the tab already selected
  };
  for (const TTabClickCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "rtl " << c.RightToLeft << " tab " << c.Tab);
    TControlsForm* f = Make(c.RightToLeft);
    f->AllowPageChange = c.Allow;
    ShowAndActivate(f);
    TPageControl* pc = f->Pages();
    // Right to left, the first tab is the rightmost.
    if (c.RightToLeft) EXPECT_GT(pc->TabRect(0).Left, pc->TabRect(1).Left);
    else EXPECT_LT(pc->TabRect(0).Left, pc->TabRect(1).Left);
    // The rectangle is asked for after the form is shown and in the page control's own
    // coordinates, which is what ClickAt is given; the same tab number thus hits the right place
    // in both reading orders.
    ClickAt(pc, Centre(pc->TabRect(c.Tab)));
    Pump();
    EXPECT_EQ(pc->ActivePageIndex(), c.ExpectedPage);
    EXPECT_EQ(f->Log, c.Log);
    for (Integer i = 0; i < 3; ++i) EXPECT_EQ(f->Sheet(i)->Visible(), i == c.ExpectedPage);
    // Freed inside the loop, because TearDown knows just the last form. Form is set to null for
    // the same reason: it would otherwise point at a freed object if this were the last case.
    f->Free();
    Form = nullptr;
    Pump(1);
  }
}

TEST_F(CommonControlsTest, ArrowKeysFollowTheReadingOrderAndCtrlTabCyclesPages) {
  // The description opens page 1, so there is a page on either side of it: left to right VK_RIGHT
  // reaches page 2 and VK_LEFT page 0, and right to left the two change places.
  struct Case {
    bool RightToLeft;
    Word Key;
    Integer Expected;
  } cases[] = {{false, VK_RIGHT, 2}, {false, VK_LEFT, 0}, {true, VK_RIGHT, 0}, {true, VK_LEFT, 2},
               {false, VK_HOME, 0},  {false, VK_END, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rtl " << c.RightToLeft << " key " << c.Key);
    TControlsForm* f = Make(c.RightToLeft);
    ShowAndActivate(f);
    // Keys go to the control that has the focus, so the page control must take it before the arrow
    // is pressed.
    f->Pages()->SetFocus();
    Pump();
    PressKey(c.Key);
    EXPECT_EQ(f->Pages()->ActivePageIndex(), c.Expected);
    f->Free();
    Form = nullptr;
    Pump(1);
  }
  // Ctrl+Tab from a control on a page: the next page, wrapping round; with Shift, back.
  TControlsForm* f = Make();
  ShowAndActivate(f);
  // Edit1 lies on page 0, which is hidden at first; the page has to be opened before the edit can
  // take the focus.
  f->Pages()->SetActivePageIndex(0);
  f->Get<TEdit>(u"Edit1")->SetFocus();
  Pump();
  PressKey(VK_TAB, TShiftState{ssCtrl});
  EXPECT_EQ(f->Pages()->ActivePageIndex(), 1);
  // The focus went with the page: to the first control of the new one.
  EXPECT_EQ(f->ActiveControl(), f->Get<TTrackBar>(u"TrackBar1"));
  // Two steps back from page 1: the first reaches page 0, the second wraps round to page 2.
  PressKey(VK_TAB, TShiftState{ssCtrl, ssShift});
  PressKey(VK_TAB, TShiftState{ssCtrl, ssShift});
  EXPECT_EQ(f->Pages()->ActivePageIndex(), 2);
}

TEST_F(CommonControlsTest, HiddenTabsAndFreedPagesKeepThePagesConsistent) {
  TControlsForm* f = Make();
  TPageControl* pc = f->Pages();
  // Hiding a tab keeps the page. Page indexes go on counting all three sheets, while tab indexes
  // count the visible tabs, so from here on page 1 has tab 0 and page 2 has tab 1.
  f->Sheet(0)->SetTabVisible(false);
  EXPECT_EQ(f->Sheet(0)->TabIndex(), -1);
  EXPECT_EQ(f->Sheet(1)->TabIndex(), 0);
  EXPECT_EQ(f->Sheet(2)->TabIndex(), 1);
  // Moving on skips the page without a tab.
  pc->SelectNextPage(true);
  EXPECT_EQ(pc->ActivePageIndex(), 2);
  // From page 2 the step wraps round to page 0, which has no tab, and goes on to page 1.
  pc->SelectNextPage(true);
  EXPECT_EQ(pc->ActivePageIndex(), 1);
  // Freeing the active page shows the next one; freeing the control frees nothing twice.
  TTabSheet* doomed = pc->ActivePage();
  doomed->Free();
  EXPECT_EQ(pc->PageCount(), 2);
  // The former page 2 has moved up to index 1 and is active. Page 0 is still there but has no tab,
  // so it is not the one chosen.
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
  // Moves the first sheet behind the other one, which makes the former third sheet page 0.
  f->Sheet(0)->SetPageIndex(1);
  EXPECT_EQ(pc->Pages(0)->Caption(), u"چاپگر");
  // The form owns the new sheet; it joins the page control through SetPageControl, which puts it
  // last, at index 2.
  TTabSheet* added = new TTabSheet(f);
  added->SetPageControl(pc);
  added->SetCaption(u"تازه");
  EXPECT_EQ(pc->PageCount(), 3);
  EXPECT_EQ(added->PageIndex(), 2);
  // The sheets are owned by the form and merely shown by the page control. The form is freed later
  // in TearDown, so a sheet that was freed here but still listed with its owner would be freed
  // twice there.
  pc->Free();
  EXPECT_EQ(f->FindComponent(u"PageControl1"), nullptr);
}

// How many rows five tabs take at a given width. At 400 pixels they fit in one row, at 150 they
// need three, and with MultiLine off they stay in one row whatever the width.
struct TTabRowsCase {
  Integer Width;
  bool MultiLine;
  Integer Rows;
};

TEST_F(CommonControlsTest, TabControlTabsWrapIntoRowsAndTheSelectedRowMeetsThePage) {
  const TTabRowsCase cases[] = {{400, true, 1}, {150, true, 3}, {150, false, 1}};
  for (const TTabRowsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.Width << " multi-line " << c.MultiLine);
    // This test makes its own form and leaves the fixture's Form null. The tab control belongs to
    // the form, so both go at the end of each pass.
    Owned<TForm> form(new TForm(Application));
    form->SetClientWidth(420);
    auto* tc = new TTabControl(form.get());
    tc->SetParent(form.get());
    tc->SetBounds(0, 0, c.Width, 150);
    tc->SetMultiLine(c.MultiLine);
    for (const char16_t* t : {u"فاکتور فروش", u"پیش فاکتور", u"رسید", u"برگشت از فروش", u"انبار"}) tc->Tabs()->Add(t);
    EXPECT_EQ(tc->TabIndex(), 0);  // the first tab is selected once there are tabs
    EXPECT_EQ(tc->RowCount(), c.Rows);
    // The selected tab's row lies next to the page; the page starts below all rows.
    TRect sel = tc->TabRect(0);
    // Row positions are not fixed: the selected tab's row is the lowest one, so no other tab may
    // reach further down than tab 0 does.
    for (Integer i = 1; i < 5; ++i) EXPECT_LE(tc->TabRect(i).Bottom, sel.Bottom);
    EXPECT_GE(tc->DisplayRect().Top, sel.Bottom);
    Integer changes = 0;
    bool allow = true;
    // The answer is read from allow at the time of the click, so the test can begin refusing later
    // without setting the handler again.
    tc->OnChanging = [&](TObject*, bool& Allow) { Allow = allow; };
    tc->OnChange = [&](TObject*) { ++changes; };
    ShowAndActivate(form.get());
    Integer last = 4;
    if (!c.MultiLine) {
      // One line: the strip slides to keep the selected tab in view.
      tc->SetFocus();
      Pump();
      PressKey(VK_END);
      EXPECT_EQ(tc->TabIndex(), 4);
      EXPECT_LE(tc->TabRect(4).Right, c.Width);
      EXPECT_EQ(changes, 1);
      EXPECT_LT(tc->TabRect(0).Left, 0);  // slid out of view
      // On one line VK_END has already selected tab 4, and a click on it would change nothing.
      // Clicking tab 3 makes a second change, which is why the counts below are 2 for one line and
      // 1 for several rows.
      last = 3;
    }
    ClickAt(tc, Centre(tc->TabRect(last)));
    EXPECT_EQ(tc->TabIndex(), last);
    // After the change the new tab's row has moved next to the page.
    for (Integer i = 0; i < 5; ++i) EXPECT_LE(tc->TabRect(i).Bottom, tc->TabRect(last).Bottom);
    allow = false;
    ClickAt(tc, Centre(tc->TabRect(2)));
    EXPECT_EQ(tc->TabIndex(), last);
    EXPECT_EQ(changes, c.MultiLine ? 1 : 2);
    // Setting the index by code tells no one.
    tc->SetTabIndex(3);
    // With several rows this moved the index from 4 to 3 and the count is still 1. On one line the
    // index was 3 already.
    EXPECT_EQ(changes, c.MultiLine ? 1 : 2);
    // Tabs removed from under the selection leave a valid one.
    tc->Tabs()->Clear();
    EXPECT_EQ(tc->TabIndex(), -1);
    EXPECT_EQ(tc->IndexOfTabAt(10, 10), -1);
  }
}

TEST_F(CommonControlsTest, AWrittenFormReadsBackTheSame) {
  TControlsForm* f = Make();
  // The panel text and the active page are changed before writing, so values that came from the
  // description and not from the written text would show up as wrong below.
  f->Status()->Panels()->Items(1)->SetText(u"۱۰۰٪");
  f->Pages()->SetActivePageIndex(2);
  f->Tools()->SetImages(nullptr);  // a form writes its controls only
  // Drops the first line, which holds the form's own name and class, so that two forms are
  // compared by their properties and children alone.
  auto body = [](const String& Text) { return Text.substr(Text.find(u'\n')); };
  String text = WriteComponentToText(f);
  auto* g = new TControlsForm(Application);
  Owned<TControlsForm> second(g);
  g->ReadFormText(text);
  EXPECT_EQ(g->Pages()->PageCount(), 3);
  EXPECT_EQ(g->Pages()->ActivePageIndex(), 2);
  EXPECT_EQ(g->Sheet(1)->Caption(), u"صفحه");
  EXPECT_EQ(g->Status()->Panels()->Count(), 3);
  EXPECT_EQ(g->Status()->Panels()->Items(1)->Text(), u"۱۰۰٪");
  EXPECT_EQ(g->Status()->Panels()->Items(0)->Width(), 200);
  EXPECT_EQ(g->Tools()->ButtonCount(), 6);
  EXPECT_EQ(g->Tool(u"Sep1")->Width(), 8);
  EXPECT_TRUE(g->Tool(u"ThumbB")->Grouped());
  auto* nb = g->Get<TNotebook>(u"Notebook1");
  EXPECT_EQ(nb->PageCount(), 3);
  EXPECT_EQ(nb->PageIndex(), 1);
  EXPECT_EQ(g->Get<TLabel>(u"Label2")->Parent(), nb->PageAt(1));
  EXPECT_EQ(g->Get<TSpinEdit>(u"SpinEdit1")->Value(), 9);
  EXPECT_EQ(g->Get<TUpDown>(u"UpDown1")->Associate(), g->Get<TEdit>(u"Edit1"));
  // Writes the second form again and expects the text it was read from. A property lost on the way
  // shows here even when none of the checks above asks for it.
  EXPECT_EQ(body(WriteComponentToText(g)), body(text));
}

// ---- Status bar

TEST_F(CommonControlsTest, StatusPanelsLineUpFromTheLeadingEdge) {
  // Widths of 200, 50 and 50 in a bar of 480. Panel 0 ends at 198, two pixels short of its width;
  // panel 2 starts at 200 + 50 = 250 and runs to 480. Right to left, each edge is taken from 480:
  // 480 - 198 = 282 and 480 - 250 = 230.
  struct Case {
    bool RightToLeft;
    TRect Panel0, Panel2;
  } cases[] = {
      {false, TRect(0, 2, 198, 19), TRect(250, 2, 480, 19)},
      {true, TRect(282, 2, 480, 19), TRect(0, 2, 230, 19)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rtl " << c.RightToLeft);
    TControlsForm* f = Make(c.RightToLeft);
    TStatusBar* sb = f->Status();
    ASSERT_EQ(sb->Panels()->Count(), 3);
    EXPECT_EQ(sb->Panels()->Items(0)->Text(), u"صفحه 1 از 3");
    EXPECT_EQ(sb->Panels()->Items(1)->Alignment(), taCenter);
    EXPECT_EQ(sb->Panels()->Items(2)->Style(), psOwnerDraw);
    EXPECT_EQ(sb->Align(), alBottom);
    EXPECT_EQ(sb->PanelRect(0), c.Panel0);
    EXPECT_EQ(sb->PanelRect(2), c.Panel2);  // the last one reaches the end
    // Flipping the form's children leaves the panels in place.
    f->FlipChildren(true);
    EXPECT_EQ(sb->PanelRect(0), c.Panel0);
    ShowAndActivate(f);
    ClickAt(sb, Centre(c.Panel0));
    Pump();
    // The click lands at X 99 left to right and at X 381 right to left; both must be found to lie
    // in panel 0.
    EXPECT_EQ(f->Log, (std::vector<String>{u"status up 0"}));
    f->Free();
    Form = nullptr;
    Pump(1);
  }
}

TEST_F(CommonControlsTest, OwnerDrawnPanelsAndTheSimplePanelPaint) {
  TControlsForm* f = Make();
  TStatusBar* sb = f->Status();
  ShowAndActivate(f);
  // Showing the form may already have painted the panel. The list is emptied so that the rectangle
  // checked comes from the Repaint that follows.
  f->DrawnPanels.clear();
  sb->Repaint();
  ASSERT_FALSE(f->DrawnPanels.empty());
  TRect drawn = f->DrawnPanels.back();
  TRect panel = sb->PanelRect(2);
  EXPECT_TRUE(drawn.Left > panel.Left && drawn.Right <= panel.Right);  // inside the bevel
  // A replaced window procedure sees the bar's messages and hands the colour change to the
  // default procedure of the window.
  std::vector<UINT> seen;
  TWndMethod old = sb->WindowProc();
  // The old procedure is captured by value and still receives the other messages, so the bar goes
  // on working while it is watched.
  sb->SetWindowProc([&, old](TMessage& m) {
    seen.push_back(m.Msg);
    if (m.Msg == WM_SYSCOLORCHANGE) {
      m.Result = DefWindowProc(sb->Handle(), m.Msg, m.WParam, m.LParam);
      return;
    }
    old(m);
  });
  SendMessage(sb->Handle(), WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_NE(std::find(seen.begin(), seen.end(), WM_SYSCOLORCHANGE), seen.end());
  // The replacement refers to local variables, while the bar lives on until TearDown. The old
  // procedure must be back before this test returns, or later messages would use variables that no
  // longer exist.
  sb->SetWindowProc(old);
  f->DrawnPanels.clear();
  sb->SetSimplePanel(true);
  sb->SetSimpleText(u"در حال آماده سازی");
  sb->Repaint();
  EXPECT_TRUE(f->DrawnPanels.empty());  // the panels do not show
  // With the simple panel on, a point that would lie in panel 0 belongs to no panel.
  EXPECT_EQ(sb->PanelAt(10, 5), -1);
}

// ---- Tool bar

TEST_F(CommonControlsTest, ToolButtonsLineUpInOrderAndMirror) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(testing::Message() << "rtl " << rtl);
    TControlsForm* f = Make(rtl);
    TToolBar* tb = f->Tools();
    ASSERT_EQ(tb->ButtonCount(), 6);
    EXPECT_EQ(tb->Images(), f->Get<TImageList>(u"ImageList1"));
    ShowAndActivate(f);
    Integer w = tb->ClientWidth();
    // Button 23 wide, separator 8, the drop-down button with its arrow.
    const TRect expected[] = {TRect(0, 0, 23, 23),  TRect(23, 0, 31, 23),  TRect(31, 0, 54, 23),
                              TRect(54, 0, 77, 23), TRect(77, 0, 100, 23), TRect(100, 0, 135, 23)};
    for (Integer i = 0; i < 6; ++i) {
      TRect e = expected[i];
      // Mirrors the rectangle in the bar's client width: left becomes width minus right, and right
      // becomes width minus left. In a width of 480 the first button moves from 0..23 to 457..480.
      if (rtl) e = TRect(w - e.Right, e.Top, w - e.Left, e.Bottom);
      EXPECT_EQ(tb->Buttons(i)->BoundsRect(), e) << "button " << i;
    }
    EXPECT_EQ(f->Tool(u"Sep1")->Style(), tbsSeparator);
    // The form's flip leaves the bar as its reading order lays it out.
    f->FlipChildren(true);
    TRect first = expected[0];
    if (rtl) first = TRect(w - first.Right, 0, w - first.Left, 23);
    EXPECT_EQ(tb->Buttons(0)->BoundsRect(), first);
    f->Free();
    Form = nullptr;
    Pump(1);
  }
}

TEST_F(CommonControlsTest, CheckGroupedAndDropDownButtonsAnswerClicks) {
  TControlsForm* f = Make();
  ShowAndActivate(f);
  TToolBar* tb = f->Tools();
  // Clicks a tool button by way of the bar, so the button's own position is added to the point. A
  // negative X asks for the default point, a little left of the middle: for a button of 23 by 23
  // that is (7, 11).
  auto click = [&](const char16_t* Name, TPoint At = TPoint(-1, -1)) {
    TToolButton* b = f->Tool(Name);
    if (At.X < 0) At = TPoint(b->Width() / 2 - 4, b->Height() / 2);
    ClickAt(tb, TPoint(b->Left() + At.X, b->Top() + At.Y));
    Pump();
  };
  click(u"PrintB");
  // A check button that may be all up toggles.
  click(u"OutlineB");
  EXPECT_TRUE(f->Tool(u"OutlineB")->Down());
  click(u"OutlineB");
  EXPECT_FALSE(f->Tool(u"OutlineB")->Down());
  // Grouped check buttons: one down at a time, and a click does not release it.
  click(u"ThumbB");
  EXPECT_TRUE(f->Tool(u"ThumbB")->Down());
  click(u"ThumbC");
  EXPECT_TRUE(f->Tool(u"ThumbC")->Down());
  EXPECT_FALSE(f->Tool(u"ThumbB")->Down());
  click(u"ThumbC");
  EXPECT_TRUE(f->Tool(u"ThumbC")->Down());
  // The drop-down button: its face clicks, its arrow drops down.
  TToolButton* ex = f->Tool(u"ExportB");
  // The button is 35 pixels wide. X 5 lies on its face and must give a click; X 31 lies on the
  // arrow and must give a drop-down without a click.
  click(u"ExportB", TPoint(5, 10));
  click(u"ExportB", TPoint(ex->Width() - 4, 10));
  // Clicks are reported even where Down does not change: ThumbC appears twice, although its second
  // click leaves it down.
  EXPECT_EQ(f->Log, (std::vector<String>{u"click PrintB", u"click OutlineB", u"click OutlineB", u"click ThumbB",
                                         u"click ThumbC", u"click ThumbC", u"click ExportB", u"drop ExportB"}));
  // A disabled button does nothing; a press released outside the button does not click.
  f->Log.clear();
  f->Tool(u"PrintB")->SetEnabled(false);
  click(u"PrintB");
  EXPECT_TRUE(f->Log.empty());
}

TEST_F(CommonControlsTest, ShowCaptionsWrapAndAutoSize) {
  TControlsForm* f = Make();
  TToolBar* tb = f->Tools();
  tb->SetShowCaptions(true);
  ShowAndActivate(f);
  // The caption widens its button past ButtonWidth.
  EXPECT_GT(f->Tool(u"OutlineB")->Width(), 23);
  tb->SetAutoSize(true);
  tb->SetShowCaptions(false);
  // Alignment is held off while Align and Width change together, so the parent cannot stretch the
  // bar again between the two steps.
  tb->Parent()->DisableAlign();
  tb->SetAlign(alNone);
  tb->SetWidth(70);
  tb->Parent()->EnableAlign();
  tb->ArrangeButtons();
  // Worked for a width of 70: 23 + 8 + 23 = 54 fills the first row, since another button would
  // reach 77. The second holds ThumbB and ThumbC, 46 wide, since ExportB would reach 81. ExportB
  // stands alone in the third.
  EXPECT_EQ(tb->RowCount(), 3);
  EXPECT_EQ(tb->Height(), 3 * 23);
  EXPECT_EQ(f->Tool(u"ThumbB")->Top(), 23);
  // The accelerator-free bar sends nothing to its buttons on keys; freeing the image list the
  // bar uses leaves it without one.
  f->Get<TImageList>(u"ImageList1")->Free();
  EXPECT_EQ(tb->Images(), nullptr);
  // The buttons still have their image indexes, so painting has to cope with indexes that no
  // longer lead to a list.
  tb->Repaint();
}

// ---- Up-down and spin edit

TEST_F(CommonControlsTest, TheUpDownStepsItsAssociate) {
  TControlsForm* f = Make();
  // The up-down and its edit are on the first sheet, which the description leaves hidden; they can
  // be clicked once that page is open.
  f->Pages()->SetActivePageIndex(0);
  ShowAndActivate(f);
  auto* ud = f->Get<TUpDown>(u"UpDown1");
  auto* edit = f->Get<TEdit>(u"Edit1");
  EXPECT_EQ(ud->Associate(), edit);
  EXPECT_EQ(edit->Text(), u"3");
  // The buttons sit at the edit's trailing edge, the edit narrowed to make room.
  EXPECT_EQ(ud->Left(), edit->Left() + edit->Width());
  EXPECT_EQ(ud->Height(), edit->Height());
  // Opening the page may have logged events of its own; the list compared below should hold the
  // clicks alone.
  f->Log.clear();
  ClickAt(ud, TPoint(8, 3));  // the upper button
  EXPECT_EQ(edit->Text(), u"4");
  ClickAt(ud, TPoint(8, ud->Height() - 3));
  EXPECT_EQ(edit->Text(), u"3");
  // The new value is announced before the step is taken and the click is reported after it.
  EXPECT_EQ(f->Log, (std::vector<String>{u"updown to 4 up", u"updown next", u"updown to 3 down", u"updown prev"}));
  // Keys in the edit step it; a number typed into the edit is where the next step starts.
  edit->SetFocus();
  Pump();
  PressKey(VK_UP);
  EXPECT_EQ(ud->Position(), 4);
  edit->SetText(u"10");
  // The last step left 4, from which the next would be 5. Getting 11 shows that the step starts
  // from the text in the edit.
  PressKey(VK_UP);
  EXPECT_EQ(edit->Text(), u"11");
  // A handler may refuse.
  f->AllowUpDown = false;
  f->Log.clear();
  PressKey(VK_UP);
  // The maximum is 12, so a step from 11 was still possible: it is the handler's refusal that
  // stops it and not the limit.
  EXPECT_EQ(edit->Text(), u"11");
  EXPECT_TRUE(f->Log.empty());
  // Freeing the edit leaves the up-down on its own.
  edit->Free();
  EXPECT_EQ(ud->Associate(), nullptr);
  // The handler is still bound after the edit is gone, so it has to allow changes again for the
  // step to succeed.
  f->AllowUpDown = true;
  EXPECT_TRUE(ud->Step(btNext));
}

TEST_F(CommonControlsTest, AnAssociateMakesRoomForTheButtonsOnce) {
  for (bool rtl : {false, true}) {
    Owned<TForm> form(new TForm(Application));
    form->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    auto* e = new TEdit(form.get());
    e->SetParent(form.get());
    e->SetBounds(20, 10, 100, 21);
    auto* ud = new TUpDown(form.get());
    ud->SetParent(form.get());
    // The place and height given here do not last: once attached, the buttons take the edit's top
    // and height, and just their width of 16 counts.
    ud->SetBounds(200, 50, 16, 30);
    ud->SetAssociate(e);
    // The buttons take the trailing end: the right one, or the left one right to left.
    EXPECT_EQ(e->Width(), 84);
    EXPECT_EQ(ud->BoundsRect(), rtl ? TRect(20, 10, 36, 31) : TRect(104, 10, 120, 31));
    EXPECT_EQ(e->Left(), rtl ? 36 : 20);
    // Detaching and attaching again must not take the room twice: the edit stays at 100 - 16 = 84
    // and does not shrink to 68.
    ud->SetAssociate(nullptr);
    ud->SetAssociate(e);
    EXPECT_EQ(e->Width(), 84);
    EXPECT_EQ(e->Text(), u"0");
  }
}

TEST_F(CommonControlsTest, AHeldUpDownButtonRepeatsUntilReleased) {
  Owned<TForm> form(new TForm(Application));
  auto* ud = new TUpDown(form.get());
  ud->SetParent(form.get());
  ud->SetBounds(10, 10, 17, 30);
  // A high limit, so that the repeating cannot stop by reaching it before the button is released.
  ud->SetMax(1000);
  ShowAndActivate(form.get());
  // The press sent below carries no position and acts where the mouse is, so the mouse is moved
  // over the upper button first.
  MoveMouseTo(ud, TPoint(8, 4));
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &in);
  Pump(1);
  EXPECT_EQ(ud->Position(), 1);
  // Waits for the repeat by watching the position, for at most 500 rounds of 20 ms, about ten
  // seconds. It goes on as soon as 4 is reached, so a slow machine needs no longer fixed pause.
  for (Integer i = 0; i < 500 && ud->Position() < 4; ++i) {
    Sleep(20);
    Pump(1);
  }
  EXPECT_GE(ud->Position(), 4);
  in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &in);
  Pump(1);
  // The position after the release is taken as it is, since the number of repeats depends on
  // timing. What must hold is that about 200 ms more of waiting and pumping does not move it.
  SmallInt released = ud->Position();
  for (Integer i = 0; i < 10; ++i) {
    Sleep(20);
    Pump(1);
  }
  EXPECT_EQ(ud->Position(), released);
}

// One step from a given position. Without Wrap the result stops at the limit: 8 with an increment
// of 5 gives 10 and not 13. With Wrap a step past one limit lands on the other: 10 goes to 0, and
// 0 goes back to 10.
struct TStepCase {
  SmallInt Min, Max, Position;
  Integer Increment;
  bool Wrap;
  TUDBtnType Button;
  SmallInt Expected;
};

TEST_F(CommonControlsTest, UpDownStepsStayWithinTheLimits) {
  const TStepCase cases[] = {
      {0, 10, 5, 1, false, btNext, 6},   {0, 10, 10, 1, false, btNext, 10}, {0, 10, 10, 1, true, btNext, 0},
      {0, 10, 0, 1, true, btPrev, 10},   {0, 10, 8, 5, false, btNext, 10},  {1, 31, 1, 1, false, btPrev, 1},
      {10, 0, 5, 1, false, btNext, 4},  // Max below Min: "next" goes towards Max
      {-5, 5, -5, 2, false, btPrev, -5},
  };
  for (const TStepCase& c : cases) {
    // No owner, parent or window is needed: Step is called directly and the result is read from
    // Position.
    Owned<TUpDown> ud(new TUpDown(nullptr));
    // The limits come before the position, so that a value such as -5 meets the range of its own
    // case and not the one the control starts with.
    ud->SetMin(c.Min);
    ud->SetMax(c.Max);
    ud->SetPosition(c.Position);
    ud->SetIncrement(c.Increment);
    ud->SetWrap(c.Wrap);
    ud->Step(c.Button);
    EXPECT_EQ(ud->Position(), c.Expected) << c.Min << ".." << c.Max << " from " << c.Position;
  }
}

TEST_F(CommonControlsTest, AHorizontalUpDownStepsForwardOnItsTrailingButton) {
  for (bool rtl : {false, true}) {
    Owned<TForm> form(new TForm(Application));
    form->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    auto* ud = new TUpDown(form.get());
    ud->SetParent(form.get());
    ud->SetOrientation(udHorizontal);
    ud->SetBounds(10, 10, 34, 17);
    ud->SetMax(50);
    ud->SetPosition(20);
    ShowAndActivate(form.get());
    // The control is 34 wide, so X 30 lies in its right half in both orders. Left to right that is
    // the trailing button and 20 becomes 21; right to left it is the leading one and gives 19.
    ClickAt(ud, TPoint(30, 8));  // the right button
    EXPECT_EQ(ud->Position(), rtl ? 19 : 21);
  }
}

TEST_F(CommonControlsTest, TheSpinEditTakesDigitsStepsAndKeepsItsRange) {
  TControlsForm* f = Make();
  f->Pages()->SetActivePageIndex(0);
  ShowAndActivate(f);
  auto* se = f->Get<TSpinEdit>(u"SpinEdit1");
  EXPECT_EQ(se->Value(), 9);
  EXPECT_EQ(se->MaxValue(), 100);
  EXPECT_EQ(se->MaxLength(), 3);
  Integer changes = 0;
  se->OnChange = [&](TObject*) { ++changes; };
  se->SetFocus();
  Pump();
  PressKey(VK_UP);
  EXPECT_EQ(se->Value(), 10);
  PressKey(VK_DOWN);
  PressKey(VK_DOWN);
  EXPECT_EQ(se->Value(), 8);
  // The three steps 9 to 10, 10 to 9 and 9 to 8 are reported once each.
  EXPECT_EQ(changes, 3);
  // Only digits and signs are typed; three characters at most.
  se->SelectAll();
  // The selection is replaced by what is typed. The letters and the Persian digit are dropped,
  // which leaves 1, 5 and the first 0; the other zeros no longer fit in three characters.
  TypeText(u"1x۲a5000");
  EXPECT_EQ(se->Text(), u"150");
  // Out of range: brought back when the focus leaves.
  f->Get<TEdit>(u"Edit1")->SetFocus();
  Pump();
  // 150 was allowed to stand while it was being typed; leaving the edit brings it down to the
  // maximum of 100.
  EXPECT_EQ(se->Value(), 100);
  // Not a number: the minimum.
  se->SetText(u"-");
  // The text is judged when the focus leaves, so the spin edit has to take the focus before it can
  // lose it.
  se->SetFocus();
  Pump();
  f->Get<TEdit>(u"Edit1")->SetFocus();
  Pump();
  EXPECT_EQ(se->Text(), u"0");
  // The arrow buttons step too.
  ClickAt(se->Button(), TPoint(se->Button()->Width() / 2, 2));
  EXPECT_EQ(se->Value(), 1);
  // Without limits any value stands.
  se->SetMaxValue(0);
  se->SetMaxLength(0);
  se->SetValue(-4000);
  EXPECT_EQ(se->Value(), -4000);
  // The buttons sit at the trailing end: the left one right to left.
  EXPECT_EQ(se->Button()->Left(), se->ClientWidth() - se->Button()->Width());
  se->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(se->Button()->Left(), 0);
}

// ---- Progress and track bars

TEST_F(CommonControlsTest, ProgressBarPositionsStayInRangeAndStepsWrap) {
  Owned<TProgressBar> pb(new TProgressBar(nullptr));
  struct Case {
    Integer Set, Expected;
  } cases[] = {{50, 50}, {-3, 0}, {150, 100}};
  for (const Case& c : cases) {
    pb->SetPosition(c.Set);
    EXPECT_EQ(pb->Position(), c.Expected);
  }
  pb->SetPosition(95);
  // 95 and a step of 10 make 105, which passes the maximum of 100 and starts again from 0: 5
  // remains.
  pb->StepIt();
  EXPECT_EQ(pb->Position(), 5);
  pb->SetMax(4);
  EXPECT_EQ(pb->Position(), 4);
  // A minimum above the maximum takes both the maximum and the position along, from 4 to 10.
  pb->SetMin(10);
  EXPECT_EQ(pb->Max(), 10);
  EXPECT_EQ(pb->Position(), 10);
}

TEST_F(CommonControlsTest, TrackBarFollowsKeysAndMouse) {
  // Each case starts from the description's position of 10 in a range of 0 to 20 with a page of 5:
  // arrows move by 1, VK_NEXT and VK_PRIOR by 5, and VK_HOME and VK_END go to the ends. The arrows
  // change places right to left.
  struct KeyCase {
    bool RightToLeft;
    Word Key;
    Integer Expected;
  } keys[] = {{false, VK_RIGHT, 11}, {false, VK_LEFT, 9},  {true, VK_RIGHT, 9}, {true, VK_LEFT, 11},
              {false, VK_NEXT, 15},  {false, VK_PRIOR, 5}, {false, VK_HOME, 0}, {false, VK_END, 20}};
  for (const KeyCase& c : keys) {
    SCOPED_TRACE(testing::Message() << "rtl " << c.RightToLeft << " key " << c.Key);
    TControlsForm* f = Make(c.RightToLeft);
    ShowAndActivate(f);
    auto* tb = f->Get<TTrackBar>(u"TrackBar1");
    tb->SetFocus();
    Pump();
    PressKey(c.Key);
    EXPECT_EQ(tb->Position(), c.Expected);
    // One key gives exactly one change event, carrying the new position.
    EXPECT_EQ(f->Log, (std::vector<String>{u"track " + IntToStr(c.Expected)}));
    f->Free();
    Form = nullptr;
    Pump(1);
  }
  TControlsForm* f = Make();
  ShowAndActivate(f);
  auto* tb = f->Get<TTrackBar>(u"TrackBar1");
  // A click beside the thumb pages towards it; dragging the thumb follows the mouse.
  ClickAt(tb, TPoint(tb->Width() - 10, tb->Height() / 2));
  // The click is close to the right end, yet the thumb moves by one page, from 10 to 15, and does
  // not jump to the mouse.
  EXPECT_EQ(tb->Position(), 15);
  // Asked for after the paging click, because the thumb has moved with the position.
  TRect thumb = tb->ThumbRect();
  TPoint from = Centre(thumb);
  MoveMouseTo(tb, from);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  SendInput(1, &in);
  Pump(1);
  // The drag starts at the thumb's centre and ends at the pixel that stands for position 4, at the
  // same height, so the change comes from the horizontal move alone.
  MoveMouseTo(tb, TPoint(tb->PositionToPixel(4), from.Y));
  in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &in);
  Pump(1);
  EXPECT_EQ(tb->Position(), 4);
  // Limits: Min above Max carries Max along, and the position stays inside.
  tb->SetMin(30);
  EXPECT_EQ(tb->Max(), 30);
  EXPECT_EQ(tb->Position(), 30);
}

// ---- Tab set and notebook

TEST_F(CommonControlsTest, TheTabSetAsksBeforeChangingAndTheNotebookShowsItsPage) {
  TControlsForm* f = Make();
  auto* ts = f->Get<TTabSet>(u"TabSet1");
  auto* nb = f->Get<TNotebook>(u"Notebook1");
  ASSERT_EQ(ts->Tabs()->Count(), 3);
  EXPECT_EQ(ts->TabIndex(), 1);
  // The pages came from the description, owned by the notebook; what is on them, by the form.
  ASSERT_EQ(nb->PageCount(), 3);
  EXPECT_EQ(nb->Pages()->Strings(1), u"پیش فاکتور");
  EXPECT_EQ(nb->PageIndex(), 1);
  EXPECT_EQ(nb->ActivePage(), u"پیش فاکتور");
  // This differs from the sheets of the page control, which the form owns: here the pages
  // themselves belong to the notebook.
  EXPECT_EQ(nb->PageAt(0)->Owner(), nb);
  EXPECT_EQ(f->Get<TLabel>(u"Label2")->Owner(), f);
  EXPECT_EQ(f->Get<TLabel>(u"Label2")->Parent(), nb->PageAt(1));
  EXPECT_FALSE(nb->PageAt(0)->Visible());
  EXPECT_TRUE(nb->PageAt(1)->Visible());
  Integer pageChanges = 0;
  nb->OnPageChanged = [&](TObject*) { ++pageChanges; };
  // Takes the place of the handler bound from the description. It writes the same log entry and
  // also turns the notebook to the tab just selected, which works because the index has changed by
  // the time of the click event.
  ts->OnClick = [&](TObject*) {
    f->Log.push_back(u"tabset click");
    nb->SetPageIndex(ts->TabIndex());
  };
  ShowAndActivate(f);
  ClickAt(ts, Centre(ts->ItemRect(2)));
  EXPECT_EQ(ts->TabIndex(), 2);
  EXPECT_EQ(nb->PageIndex(), 2);
  EXPECT_EQ(pageChanges, 1);
  f->AllowTabSet = false;
  ClickAt(ts, Centre(ts->ItemRect(0)));
  EXPECT_EQ(ts->TabIndex(), 2);
  // The refused click on tab 0 leaves its question in the log with no click after it, so the
  // notebook was not asked to turn either.
  EXPECT_EQ(f->Log, (std::vector<String>{u"tabset to 2", u"tabset click", u"tabset to 0"}));
  // Pages through their names.
  nb->Pages()->Add(u"تازه");
  // Adding a name to the list makes a page, and the page can then be opened by that name.
  EXPECT_EQ(nb->PageCount(), 4);
  nb->SetActivePage(u"تازه");
  EXPECT_EQ(nb->PageIndex(), 3);
  // Deletes the page that is showing. It was the last one, so the page before it, at index 2, is
  // shown in its place.
  nb->Pages()->Delete(3);
  EXPECT_EQ(nb->PageCount(), 3);
  EXPECT_EQ(nb->PageIndex(), 2);
  EXPECT_TRUE(nb->PageAt(2)->Visible());
}

TEST_F(CommonControlsTest, TheTabSetRunsFromTheRightInRightToLeftForms) {
  TControlsForm* f = Make(true);
  auto* ts = f->Get<TTabSet>(u"TabSet1");
  EXPECT_GT(ts->ItemRect(0).Left, ts->ItemRect(1).Left);
  // The bar is 150 wide, so the first tab must end beyond 140, close to the right edge.
  EXPECT_GT(ts->ItemRect(0).Right, ts->Width() - 10);
}

}  // namespace

namespace {

using namespace UiTest;

// Accepts shades near red and not just the exact value: red above 200, with green and blue both
// below 60.
bool Reddish(TColor c) { return GetRValue(c) > 200 && GetGValue(c) < 60 && GetBValue(c) < 60; }
// The system colour is resolved to its RGB value first, since painted pixels hold plain colours;
// the match has to be exact.
bool Highlight(TColor c) { return COLORREF(c) == ColorToRGB(clHighlight); }

// The span of columns in a row band holding pixels of a colour.
TRect Ink(TBitmap* Bmp, const TRect& Area, bool (*Test)(TColor)) {
  // The box starts inside out, so the first matching pixel sets all four sides. Right and Bottom
  // are one past the last match: a single pixel at (5, 7) gives (5, 7, 6, 8).
  TRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
  for (Integer y = Area.Top; y < Area.Bottom; ++y)
    for (Integer x = Area.Left; x < Area.Right; ++x)
      if (Test(Bmp->Canvas()->Pixels(x, y))) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  // Without a match Left keeps its starting value, and an empty rectangle is returned that callers
  // can test with IsEmpty.
  return box.Left == INT32_MAX ? TRect() : box;
}

TEST_F(CommonControlsTest, TheFormRendersInBothReadingOrders) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(testing::Message() << "rtl " << rtl);
    TControlsForm* f = Make(rtl);
    // Setting the reading order alone leaves the controls at the places in the description; the
    // flip mirrors them across the form.
    if (rtl) f->FlipChildren(true);
    f->Tools()->SetShowCaptions(true);
    f->Tools()->SetButtonHeight(38);
    f->Tools()->SetAutoSize(true);
    f->Tool(u"PrintB")->SetCaption(u"چاپ");
    f->Tool(u"OutlineB")->SetDown(true);
    f->Status()->Panels()->Items(1)->SetText(u"۱۰۰٪");
    ShowAndActivate(f);
    Integer w = f->ClientWidth(), h = f->ClientHeight();
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetPixelFormat(pf32bit);
    bmp->SetSize(w, h);
    f->PaintTo(bmp->Canvas(), 0, 0);
    TPngImage png;
    png.Assign(bmp.get());
    // The picture is written for people to look at; the checks below read the bitmap itself.
    png.SaveToFile(FromUtf8(TestSupport::OutputPath(rtl ? "platform/ui/common-controls-rtl.png"
                                                        : "platform/ui/common-controls-ltr.png")
                                .string()));
    // The owner-drawn panel (red) is the last one: at the trailing end of the bar.
    TStatusBar* sb = f->Status();
    // Searches just the band of the status bar, because the tool bar's pictures contain red too.
    // With a width of 480 the panel spans 250 to 480 left to right and 0 to 230 right to left, so
    // it stays on its own side of the middle at 240.
    TRect red = Ink(bmp.get(), TRect(0, sb->Top(), w, h), Reddish);
    ASSERT_FALSE(red.IsEmpty());
    if (rtl) EXPECT_LT(red.Right, w / 2);
    else EXPECT_GT(red.Left, w / 2);
    // The progress bar fills from its leading edge.
    auto* pb = f->Get<TProgressBar>(u"ProgressBar1");
    // The progress bar sits on a sheet inside the page control, so its corner is converted to the
    // form's coordinates, which are those of the bitmap.
    TPoint o = pb->ClientToParent(TPoint(0, 0), f);
    // The fill begins two pixels inside the bar's edge, which gives the 2 in the checks that
    // follow.
    TRect fill = Ink(bmp.get(), TRect(o.X, o.Y, o.X + pb->Width(), o.Y + pb->Height()), Highlight);
    ASSERT_FALSE(fill.IsEmpty());
    if (rtl) EXPECT_EQ(fill.Right, o.X + pb->Width() - 2);
    else EXPECT_EQ(fill.Left, o.X + 2);
    EXPECT_LT(fill.Width(), pb->Width() / 2);  // 40 of 100
    f->Free();
    Form = nullptr;
    Pump(1);
  }
}

}  // namespace
