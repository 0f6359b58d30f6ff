// The standard controls made from a form description and driven through messages and input:
// check boxes, radio buttons and groups, group boxes, the memo, speed buttons, the scroll bar,
// the splitter and the image, in both reading orders; and a rendering of them all to look at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QScrollBar>

#include "platform/classes/FormText.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/standard/GraphicControls.h"
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/MemoControl.h"
#include "platform/ui/standard/ScrollControls.h"
#include "platform/ui/window/internal/WindowHandle.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

// The form that the description below is read into. Its handlers append to Log as they run, so a
// test can compare which events came and in what order.
class TStandardControlsForm : public TForm {
  TESSOR_CLASS(TStandardControlsForm, TForm)
 public:
  explicit TStandardControlsForm(TComponent* AOwner) : TForm(AOwner) {}
  template <class T>
  T* Get(const String& Name) const {
    // Gives null when the name is unknown or the control is of another type. The tests use the
    // result unchecked, so a name misspelt here shows up as a crash rather than as a failed
    // expectation.
    return dynamic_cast<T*>(FindComponent(Name));
  }
  std::vector<String> Log;
  // The state is logged as a number: 0 unchecked, 1 checked, 2 grayed.
  void chkTaxClick(TObject*) { Log.push_back(u"tax " + IntToStr(Get<TCheckBox>(u"chkTax")->State())); }
  void rbClick(TObject* Sender) { Log.push_back(u"radio " + static_cast<TComponent*>(Sender)->Name()); }
  void rgPayClick(TObject*) { Log.push_back(u"pay " + IntToStr(Get<TRadioGroup>(u"rgPay")->ItemIndex())); }
  // Paints the left half only: with a width of 60 the first 30 columns turn teal and the rest
  // keeps its background. The rendering test samples a point inside that half.
  void pbChartPaint(TObject* Sender) {
    auto* pb = static_cast<TPaintBox*>(Sender);
    pb->Canvas()->Brush()->SetColor(clTeal);
    pb->Canvas()->FillRect(TRect(0, 0, pb->Width() / 2, pb->Height()));
    ++Paints;
  }
  void btnOKClick(TObject*) { Log.push_back(u"ok"); }
  Integer Paints = 0;
};
TESSOR_IMPLEMENT_CLASS(TStandardControlsForm, TForm)

const String StandardFormText = uR"(object ControlsForm: TStandardControlsForm
  Left = 100
  Top = 100
  BorderStyle = bsDialog
  Caption = 'کنترل‌ها'
  ClientHeight = 330
  ClientWidth = 520
  Font.Name = 'Tahoma'
  Font.Height = -11
  object chkTax: TCheckBox
    Left = 8
    Top = 8
    Width = 150
    Height = 17
    Caption = '&مالیات بر ارزش افزوده'
    AllowGrayed = True
    TabOrder = 0
    OnClick = chkTaxClick
  end
  object grpCustomer: TGroupBox
    Left = 8
    Top = 32
    Width = 180
    Height = 70
    Caption = 'خریدار'
    TabOrder = 1
    object rbPerson: TRadioButton
      Left = 8
      Top = 20
      Width = 160
      Height = 17
      Caption = 'حقیقی'
      Checked = True
      TabOrder = 0
      TabStop = True
      OnClick = rbClick
    end
    object rbCompany: TRadioButton
      Left = 8
      Top = 44
      Width = 160
      Height = 17
      Caption = 'حقوقی'
      TabOrder = 1
      OnClick = rbClick
    end
  end
  object rgPay: TRadioGroup
    Left = 8
    Top = 108
    Width = 180
    Height = 80
    Caption = 'پرداخت'
    Columns = 2
    Items.Strings = (
      'نقد'
      'چک'
      'کارت')
    ItemIndex = 1
    TabOrder = 2
    OnClick = rgPayClick
  end
  object memNotes: TMemo
    Left = 200
    Top = 8
    Width = 200
    Height = 80
    Lines.Strings = (
      'سطر یک'
      'سطر دو')
    ScrollBars = ssVertical
    TabOrder = 3
  end
  object bvlLine: TBevel
    Left = 200
    Top = 96
    Width = 200
    Height = 2
    Shape = bsTopLine
  end
  object shpMark: TShape
    Left = 200
    Top = 104
    Width = 40
    Height = 30
    Brush.Color = clYellow
    Pen.Color = clNavy
    Shape = stEllipse
  end
  object pbChart: TPaintBox
    Left = 250
    Top = 104
    Width = 60
    Height = 30
    OnPaint = pbChartPaint
  end
  object imgLogo: TImage
    Left = 320
    Top = 104
    Width = 80
    Height = 40
    Center = True
    Proportional = True
  end
  object stInfo: TStaticText
    Left = 200
    Top = 150
    Caption = 'جمع کل'
    BorderStyle = sbsSunken
    TabOrder = 4
  end
  object sbBold: TSpeedButton
    Left = 410
    Top = 8
    Width = 40
    Height = 24
    GroupIndex = 1
    Caption = 'ب'
  end
  object sbItalic: TSpeedButton
    Left = 455
    Top = 8
    Width = 40
    Height = 24
    GroupIndex = 1
    Down = True
    Caption = 'ک'
    Flat = True
  end
  object scrZoom: TScrollBar
    Left = 410
    Top = 40
    Width = 100
    Height = 17
    Max = 200
    Min = 10
    Position = 100
    LargeChange = 20
    SmallChange = 5
    TabOrder = 5
  end
  object cmbCity: TComboBox
    Left = 200
    Top = 175
    Width = 120
    Style = csDropDownList
    Items.Strings = (
      'تهران'
      'شیراز')
    ItemIndex = 0
    TabOrder = 6
  end
  object lstItems: TListBox
    Left = 330
    Top = 175
    Width = 180
    Height = 60
    Items.Strings = (
      'فاکتور فروش'
      'پیش فاکتور')
    TabOrder = 7
  end
  object pnlSide: TPanel
    Left = 8
    Top = 240
    Width = 120
    Height = 80
    Caption = 'کناری'
    TabOrder = 8
  end
  object edtName: TEdit
    Left = 200
    Top = 245
    Width = 120
    TabOrder = 9
    Text = 'نام'
  end
  object lblName: TLabel
    Left = 330
    Top = 248
    Caption = '&نام فروشنده'
    FocusControl = edtName
  end
  object btnOK: TButton
    Left = 430
    Top = 290
    Caption = 'تایید'
    Default = True
    ModalResult = 1
    TabOrder = 10
    OnClick = btnOKClick
  end
  object btnCancel: TButton
    Left = 345
    Top = 290
    Caption = 'انصراف'
    Cancel = True
    ModalResult = 2
    TabOrder = 11
  end
end
)";

// Registers the form class and its handlers for each test, and fails a test that leaves a stray
// box behind. Tests take their form from MakeForm and hold it in an Owned.
class StandardControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The description names its handlers as text, such as OnClick = chkTaxClick. They have to be
    // registered under those names before MakeForm reads it, so a new handler needs a line here as
    // well as its method.
    RegisterClassProps<TStandardControlsForm>([](TPropRegistrar<TStandardControlsForm>& r) {
      r.Method(u"chkTaxClick", &TStandardControlsForm::chkTaxClick);
      r.Method(u"rbClick", &TStandardControlsForm::rbClick);
      r.Method(u"rgPayClick", &TStandardControlsForm::rgPayClick);
      r.Method(u"pbChartPaint", &TStandardControlsForm::pbChartPaint);
      r.Method(u"btnOKClick", &TStandardControlsForm::btnOKClick);
    });
    RegisterClass(TStandardControlsForm::StaticClass());
    // Entries left by an earlier test would otherwise be blamed on this one in TearDown.
    StrayBoxes().clear();
  }
  void TearDown() override {
    Pump(1);
    EXPECT_TRUE(StrayBoxes().empty());
  }
  // Reads the description into a new form and optionally mirrors it. The form is not shown; tests
  // that need input call ShowAndActivate themselves. The caller frees the result.
  static TStandardControlsForm* MakeForm(bool RightToLeft = false) {
    auto* f = new TStandardControlsForm(Application);
    f->ReadFormText(StandardFormText);
    if (RightToLeft) {
      f->SetBiDiMode(bdRightToLeft);
      // Flipping moves the children that exist at that moment, so it has to follow the reading.
      // The check box at Left 8 with width 150 lands at 520 - 150 - 8 = 362 in the client width of
      // 520; true carries the flip into nested controls.
      f->FlipChildren(true);
    }
    return f;
  }
};

// The Qt widget behind a control, for checks the control's own interface does not offer. It still
// belongs to the control. Asking for the handle creates the window if needed, so the control must
// have a parent by then.
QWidget* QtWidgetOf(TWinControl* Control) { return LiveWindow(Control->Handle())->Widget; }

TEST_F(StandardControlsTest, DescriptionMakesEveryControlAndStreamsBack) {
  Owned<TStandardControlsForm> f(MakeForm());
  EXPECT_TRUE(f->Get<TCheckBox>(u"chkTax")->AllowGrayed());
  EXPECT_TRUE(f->Get<TRadioButton>(u"rbPerson")->Checked());
  EXPECT_EQ(f->Get<TRadioButton>(u"rbPerson")->Parent(), f->Get<TGroupBox>(u"grpCustomer"));
  auto* rg = f->Get<TRadioGroup>(u"rgPay");
  // The buttons come from the item strings, three of them; the checked one follows ItemIndex.
  EXPECT_EQ(rg->ButtonCount(), 3);
  EXPECT_EQ(rg->ItemIndex(), 1);
  EXPECT_TRUE(rg->Buttons(1)->Checked());
  EXPECT_FALSE(rg->Buttons(0)->Checked());
  auto* memo = f->Get<TMemo>(u"memNotes");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  // The text joins the lines with CR LF and has no break after the last.
  EXPECT_EQ(memo->Text(), u"سطر یک\r\nسطر دو");
  EXPECT_EQ(memo->ScrollBars(), ssVertical);
  EXPECT_EQ(f->Get<TBevel>(u"bvlLine")->Shape(), bsTopLine);
  EXPECT_EQ(f->Get<TShape>(u"shpMark")->Brush()->Color(), clYellow);
  EXPECT_EQ(f->Get<TShape>(u"shpMark")->Pen()->Color(), clNavy);
  EXPECT_TRUE(f->Get<TImage>(u"imgLogo")->Proportional());
  EXPECT_EQ(f->Get<TStaticText>(u"stInfo")->BorderStyle(), sbsSunken);
  EXPECT_TRUE(f->Get<TSpeedButton>(u"sbItalic")->Down());
  EXPECT_FALSE(f->Get<TSpeedButton>(u"sbBold")->Down());
  auto* bar = f->Get<TScrollBar>(u"scrZoom");
  EXPECT_EQ(bar->Min(), 10);
  EXPECT_EQ(bar->Max(), 200);
  EXPECT_EQ(bar->Position(), 100);
  // The way back: writing the form must give the properties that differ from the defaults, in the
  // same notation they were read from.
  String text = WriteComponentToText(f.get());
  for (const char16_t* s : {u"AllowGrayed = True", u"Columns = 2", u"ItemIndex = 1", u"'سطر دو'",
                            u"Shape = stEllipse", u"GroupIndex = 1", u"Position = 100", u"BorderStyle = sbsSunken"})
    EXPECT_NE(text.find(s), String::npos) << ToUtf8(s);
  // The radio group's own buttons are not part of the description.
  EXPECT_EQ(text.find(u"TRadioButton\n      Left = 8\n      Top = 15"), String::npos);
}

TEST_F(StandardControlsTest, CheckBoxCyclesItsStatesByMouseKeyboardAndAccelerator) {
  Owned<TStandardControlsForm> f(MakeForm());
  ShowAndActivate(f.get());
  auto* chk = f->Get<TCheckBox>(u"chkTax");
  // Six pixels in from the left at mid height is on the box itself. AllowGrayed makes a cycle of
  // three states, and mouse, space bar and accelerator each advance it by one.
  ClickAt(chk, TPoint(6, chk->Height() / 2));
  EXPECT_EQ(chk->State(), cbChecked);
  chk->SetFocus();
  Pump();
  PressKey(VK_SPACE);
  EXPECT_EQ(chk->State(), cbGrayed);
  // The window message must agree with the property, as code may ask through either.
  EXPECT_EQ(SendMessage(chk->Handle(), BM_GETCHECK, 0, 0), LRESULT(BST_INDETERMINATE));
  // The underlined letter of the caption.
  SendMessage(f->Handle(), CM_DIALOGCHAR, u'م', 0);
  EXPECT_EQ(chk->State(), cbUnchecked);
  // One entry per step and in order, so no input counted twice.
  EXPECT_EQ(f->Log, (std::vector<String>{u"tax 1", u"tax 2", u"tax 0"}));
  // Set from code: the state shows and OnClick runs as for a click.
  chk->SetChecked(true);
  EXPECT_EQ(SendMessage(chk->Handle(), BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
  EXPECT_EQ(f->Log.back(), u"tax 1");
}

TEST_F(StandardControlsTest, BoxSideFollowsAlignmentAndReadingOrder) {
  // BoxRight is true when exactly one of right-to-left reading and taLeftJustify applies. With
  // both, as in the last case, the two reversals cancel and the box is on the left.
  struct Case {
    TBiDiMode BiDi;
    TLeftRight Alignment;
    bool BoxRight;
  };
  const Case cases[] = {
      {bdLeftToRight, taRightJustify, false},
      {bdLeftToRight, taLeftJustify, true},
      {bdRightToLeft, taRightJustify, true},
      {bdRightToLeft, taLeftJustify, false},
  };
  TForm* form = new TForm(Application);
  // Frees the form at the end of the test, and with it the eight controls the loop creates on it.
  Owned<TForm> owned(form);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bidi " << int(c.BiDi) << " alignment " << int(c.Alignment));
    auto* chk = new TCheckBox(form);
    chk->SetParent(form);
    chk->SetBiDiMode(c.BiDi);
    chk->SetAlignment(c.Alignment);
    chk->SetCaption(u"انتخاب");
    auto* rb = new TRadioButton(form);
    rb->SetParent(form);
    rb->SetBiDiMode(c.BiDi);
    rb->SetAlignment(c.Alignment);
    // Qt puts the indicator at the start of the layout direction, so a right-to-left widget is one
    // with its box on the right. The form need not be shown for this.
    EXPECT_EQ(QtWidgetOf(chk)->layoutDirection() == Qt::RightToLeft, c.BoxRight);
    EXPECT_EQ(QtWidgetOf(rb)->layoutDirection() == Qt::RightToLeft, c.BoxRight);
  }
}

TEST_F(StandardControlsTest, RadioButtonsOfAParentExcludeEachOther) {
  Owned<TStandardControlsForm> f(MakeForm());
  ShowAndActivate(f.get());
  auto* person = f->Get<TRadioButton>(u"rbPerson");
  auto* company = f->Get<TRadioButton>(u"rbCompany");
  ClickAt(company, TPoint(6, company->Height() / 2));
  EXPECT_TRUE(company->Checked());
  EXPECT_FALSE(person->Checked());
  // The button that loses the check must lose it in its window too, not just in the property.
  EXPECT_EQ(SendMessage(person->Handle(), BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
  // Clicking the checked one again changes nothing and runs no second click.
  ClickAt(company, TPoint(6, company->Height() / 2));
  // A single entry after two clicks also shows that unchecking the other button runs no click
  // handler.
  EXPECT_EQ(f->Log, std::vector<String>{u"radio rbCompany"});
  // The radio group's buttons are apart from the group box's.
  EXPECT_EQ(f->Get<TRadioGroup>(u"rgPay")->ItemIndex(), 1);
}

// Each reading order gets a fresh form, so the log and the items changed at the end of one pass do
// not reach the next.
TEST_F(StandardControlsTest, RadioGroupFollowsClicksAndLaysOutColumnsFromTheReadingStart) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    Owned<TStandardControlsForm> f(MakeForm(rtl));
    ShowAndActivate(f.get());
    auto* rg = f->Get<TRadioGroup>(u"rgPay");
    // Three items in two columns: the first two in the first column.
    TRadioButton* first = rg->Buttons(0);
    TRadioButton* third = rg->Buttons(2);
    // Columns are filled downwards: three items in two columns make two rows, so items 0 and 1
    // share a column and item 2 starts the second.
    EXPECT_EQ(first->Left() == rg->Buttons(1)->Left(), true);
    // The first column is at the reading start, so in the mirrored form it lies right of the
    // second.
    if (rtl) EXPECT_GT(first->Left(), third->Left());
    else EXPECT_LT(first->Left(), third->Left());
    ClickAt(third, TPoint(third->Width() / 2, third->Height() / 2));
    EXPECT_EQ(rg->ItemIndex(), 2);
    EXPECT_FALSE(rg->Buttons(1)->Checked());
    // The click moves the check from item 1 to item 2 but reports once, for the new choice.
    EXPECT_EQ(f->Log, std::vector<String>{u"pay 2"});
    rg->SetItemIndex(0);
    EXPECT_TRUE(first->Checked());
    // Setting the index from code runs OnClick just as a click does.
    EXPECT_EQ(f->Log.back(), u"pay 0");
    // Changing the items keeps the buttons in step.
    rg->Items()->Add(u"اعتباری");
    EXPECT_EQ(rg->ButtonCount(), 4);
    rg->Items()->Clear();
    EXPECT_EQ(rg->ButtonCount(), 0);
    // With no items left there is nothing to choose, so the index falls back to -1.
    EXPECT_EQ(rg->ItemIndex(), -1);
  }
}

TEST_F(StandardControlsTest, GroupBoxKeepsItsChildrenBelowTheCaption) {
  Owned<TStandardControlsForm> f(MakeForm());
  auto* grp = f->Get<TGroupBox>(u"grpCustomer");
  // A panel aligned to the client area fills whatever the group box leaves free, so its bounds
  // show the insets.
  auto* inner = new TPanel(f.get());
  inner->SetParent(grp);
  inner->SetAlign(alClient);
  ShowAndActivate(f.get());
  // The range of 13 to 19 pixels leaves room for small differences in font metrics while still
  // keeping the panel clear of the caption.
  EXPECT_GE(inner->Top(), 13);  // a line of Tahoma 8
  EXPECT_LT(inner->Top(), 20);
  EXPECT_GT(inner->Left(), 0);
  // Together with the check above, this asks for a margin at both sides.
  EXPECT_LT(inner->Left() + inner->Width(), grp->ClientWidth());
}

TEST_F(StandardControlsTest, MemoTakesPersianLinesAndTheDialogKeysAsAsked) {
  Owned<TStandardControlsForm> f(MakeForm());
  ShowAndActivate(f.get());
  auto* memo = f->Get<TMemo>(u"memNotes");
  std::vector<TModalResult> results;
  memo->SetFocus();
  Pump();
  // The selection makes the first key replace the two lines that came from the description.
  memo->SelectAll();
  TypeText(u"کالا");
  PressKey(VK_RETURN);
  TypeText(u"خدمت");
  EXPECT_EQ(memo->Lines()->Count(), 2);
  EXPECT_EQ(memo->Lines()->Strings(0), u"کالا");
  EXPECT_EQ(memo->Lines()->Strings(1), u"خدمت");
  EXPECT_EQ(memo->Text(), u"کالا\r\nخدمت");
  // X is the column and Y the line, both from zero: four letters into the second line.
  EXPECT_EQ(memo->CaretPos(), TPoint(4, 1));
  EXPECT_TRUE(f->Log.empty());  // Enter stayed in the memo
  EXPECT_TRUE(memo->Modified());
  // Positions count a line break as two characters, as the text holds it.
  memo->SetSelStart(6);
  memo->SetSelLength(4);
  EXPECT_EQ(memo->SelText(), u"خدمت");
  memo->SetCaretPos(TPoint(2, 0));
  EXPECT_EQ(memo->SelStart(), 2);
  // Without WantReturns Enter is the dialog's: the default button.
  memo->SetWantReturns(false);
  PressKey(VK_RETURN);
  // The default button answered, and the memo got no third line from that Enter.
  EXPECT_EQ(f->Log, std::vector<String>{u"ok"});
  EXPECT_EQ(memo->Lines()->Count(), 2);
  // Tab moves on; with WantTabs it is typed.
  PressKey(VK_TAB);
  EXPECT_FALSE(memo->Focused());
  memo->SetFocus();
  Pump();
  memo->SetWantTabs(true);
  memo->SelectAll();
  PressKey(VK_TAB);
  EXPECT_TRUE(memo->Focused());
  // Everything was selected, so the typed tab replaces the whole text.
  EXPECT_EQ(memo->Text(), u"\t");
  // Esc still reaches the cancel button.
  f->SetModalResult(mrNone);
  // The result is reset first because the default button, whose ModalResult is 1, was pressed
  // earlier. Only then does mrCancel prove that Esc got through.
  PressKey(VK_ESCAPE);
  EXPECT_EQ(f->ModalResult(), mrCancel);
}

// Tabbing into a one-line edit selects its text so that typing replaces it; a memo keeps its
// caret, so the first key typed adds to the lines instead of wiping them.
TEST_F(StandardControlsTest, TabbingInSelectsAOneLineEditButNotAMemo) {
  // From is the stop just before To in the tab order: the radio group (2) before the memo (3), the
  // panel (8) before the edit (9).
  struct Case {
    const char16_t* From;
    const char16_t* To;
    const char16_t* Expected;  // after typing "x"
  };
  const Case cases[] = {
      {u"rgPay", u"memNotes", u"سطر xیک\r\nسطر دو"},
      {u"pnlSide", u"edtName", u"x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.To));
    Owned<TStandardControlsForm> f(MakeForm());
    ShowAndActivate(f.get());
    auto* to = f->Get<TCustomEdit>(c.To);
    to->SetFocus();
    Pump();
    // In the memo this is the place after the first word and its space, where the x must turn up.
    // The edit's three letters end before 4, which does not matter because tabbing in selects them
    // all.
    to->SetSelStart(4);
    to->SetSelLength(0);
    f->Get<TWinControl>(c.From)->SetFocus();
    Pump();
    // Through the tab order, however many stops lie between.
    for (Integer i = 0; i < 12 && !to->Focused(); ++i) PressKey(VK_TAB);
    // The loop gives up after twelve tabs, so typing must not go on if the target was never
    // reached.
    ASSERT_TRUE(to->Focused());
    TypeText(u"x");
    // Compared as UTF-8 so that a failure prints readable text.
    EXPECT_EQ(ToUtf8(to->Text()), ToUtf8(c.Expected));
  }
}

TEST_F(StandardControlsTest, MemoLinesEditTheTextAndSurviveANewWindow) {
  Owned<TStandardControlsForm> f(MakeForm());
  auto* memo = f->Get<TMemo>(u"memNotes");
  // Start is set as the whole text, Edit changes it through Lines, and Expected is the whole text
  // afterwards.
  struct Case {
    const char16_t* Start;
    std::function<void(TStrings*)> Edit;
    const char16_t* Expected;
  };
  // A lone LF or CR in the start text splits lines as CR LF does and comes back as CR LF. A break
  // at the very end opens no further line, so Add in the last case puts its text straight after
  // that break and leaves no empty line between.
  const Case cases[] = {
      {u"الف\r\nب", [](TStrings* l) { l->Insert(1, u"پ"); }, u"الف\r\nپ\r\nب"},
      {u"الف\r\nب", [](TStrings* l) { l->Delete(0); }, u"ب"},
      {u"الف\nب\rج", [](TStrings* l) { l->SetStrings(2, u"د"); }, u"الف\r\nب\r\nد"},
      {u"", [](TStrings* l) { l->Add(u"یک"); }, u"یک"},
      {u"یک\r\n", [](TStrings* l) { l->Add(u"دو"); }, u"یک\r\nدو"},
  };
  // The same cases run before the form is shown and again with it on screen, since the lines must
  // behave alike in both situations.
  for (bool window : {false, true}) {
    if (window) ShowAndActivate(f.get());
    for (const Case& c : cases) {
      SCOPED_TRACE(ToUtf8(c.Start));
      memo->SetText(c.Start);
      c.Edit(memo->Lines());
      EXPECT_EQ(memo->Text(), c.Expected);
    }
  }
  // The memo holds two lines at this point, so index 9 is out of range and must throw rather than
  // give an empty string.
  EXPECT_THROW(memo->Lines()->Strings(9), EStringListError);
  memo->SetText(u"متن بلند برای شکستن خط");
  // Wrapping and scroll bars are properties of the window's style, and changing them may rebuild
  // the window; the text has to come through.
  memo->SetWordWrap(false);
  memo->SetScrollBars(ssBoth);
  EXPECT_EQ(memo->Text(), u"متن بلند برای شکستن خط");
  memo->SetMaxLength(5);
  // Emptied first, so that the limit of five is measured from nothing: of the seven digits typed
  // the first five stay.
  memo->SetText(String());
  memo->SetFocus();
  Pump();
  TypeText(u"۱۲۳۴۵۶۷");
  EXPECT_EQ(memo->Text(), u"۱۲۳۴۵");
}

TEST_F(StandardControlsTest, SpeedButtonsOfAGroupReleaseEachOther) {
  Owned<TStandardControlsForm> f(MakeForm());
  ShowAndActivate(f.get());
  auto* bold = f->Get<TSpeedButton>(u"sbBold");
  auto* italic = f->Get<TSpeedButton>(u"sbItalic");
  Integer clicks = 0;
  bold->OnClick = [&](TObject*) { ++clicks; };
  // The other button starts down, as described, so this click has to press one and release the
  // other.
  ClickAt(bold, TPoint(10, 10));
  EXPECT_TRUE(bold->Down());
  EXPECT_FALSE(italic->Down());
  EXPECT_EQ(clicks, 1);
  // The down button of a group without AllowAllUp stays down.
  ClickAt(bold, TPoint(10, 10));
  EXPECT_TRUE(bold->Down());
  // The setting belongs to the group: made on one button, it shows on the other.
  bold->SetAllowAllUp(true);
  EXPECT_TRUE(italic->AllowAllUp());
  // With the setting on, the same click that did nothing before now leaves the whole group up.
  ClickAt(bold, TPoint(10, 10));
  EXPECT_FALSE(bold->Down());
  EXPECT_FALSE(italic->Down());
  // Pressed outside and released: no click.
  clicks = 0;
  // The cursor is placed in screen coordinates, so the button's point is converted first.
  TPoint s = bold->ClientToScreen(TPoint(10, 10));
  SetCursorPos(s.X, s.Y);
  INPUT in[3];
  in[0].type = in[1].type = in[2].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  // Press and release are sent separately, with pumping between them, so that the press is handled
  // while the cursor is still over the button.
  SendInput(1, in);
  Pump(1);
  // The button is 40 wide, so x = 200 lies far outside when the release comes.
  MoveMouseTo(bold, TPoint(200, 10));
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, in + 1);
  Pump(1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(StandardControlsTest, ScrollBarStepsAndClampsAndLetsOnScrollDecide) {
  Owned<TStandardControlsForm> f(MakeForm());
  ShowAndActivate(f.get());
  auto* bar = f->Get<TScrollBar>(u"scrZoom");
  std::vector<String> log;
  bar->OnChange = [&](TObject*) { log.push_back(u"change " + IntToStr(bar->Position())); };
  // OnScroll gets the proposed position by reference and may change it before it is applied;
  // OnChange runs afterwards with the position that was taken.
  bar->OnScroll = [&](TObject*, TScrollCode Code, Integer& Pos) {
    log.push_back(u"scroll " + IntToStr(Code) + u" " + IntToStr(Pos));
    if (Pos > 150) Pos = 150;  // the handler caps it
  };
  // The steps are triggered on the Qt bar directly, which gives each scroll action exactly,
  // without hunting for arrows and track by pixel. The cast relies on the control being built on a
  // QScrollBar.
  auto* native = static_cast<QScrollBar*>(QtWidgetOf(bar));
  native->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  native->triggerAction(QAbstractSlider::SliderPageStepAdd);
  native->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(bar->Position(), 150);
  // The native bar had gone to 200 by itself, so it must be brought back to the handler's 150 or
  // the two would disagree.
  EXPECT_EQ(native->value(), 150);
  // From 100 the small change of 5 gives 105 and the large change of 20 gives 125. The last action
  // proposes the maximum of 200, and the handler cuts it to 150. The codes 1, 3 and 7 are those of
  // the line step, the page step and the jump to the end.
  EXPECT_EQ(log, (std::vector<String>{u"scroll 1 105", u"change 105", u"scroll 3 125", u"change 125",
                                      u"scroll 7 200", u"change 150"}));
  // A position below the range is quietly raised to Min, while a Min above Max throws and leaves
  // the old Min in force.
  bar->SetPosition(-5);
  EXPECT_EQ(bar->Position(), 10);
  EXPECT_THROW(bar->SetMin(500), EInvalidOperation);
  EXPECT_EQ(bar->Min(), 10);
}

TEST_F(StandardControlsTest, SplitterResizesItsNeighbourWithinLimits) {
  TForm* form = new TForm(Application);
  Owned<TForm> owned(form);
  form->SetBorderStyle(bsSingle);
  form->SetClientWidth(400);
  form->SetClientHeight(200);
  auto* left = new TPanel(form);
  left->SetParent(form);
  left->SetAlign(alLeft);
  left->SetWidth(100);
  auto* split = new TSplitter(form);
  split->SetParent(form);
  // Controls aligned to the same side are ordered by position; 150 is beyond the panel's width of
  // 100, so the panel keeps the edge and the splitter follows.
  split->SetLeft(150);  // aligned: it lands right of the panel
  auto* rest = new TPanel(form);
  rest->SetParent(form);
  rest->SetAlign(alClient);
  Integer moved = 0;
  split->OnMoved = [&](TObject*) { ++moved; };
  ShowAndActivate(form);
  EXPECT_EQ(split->Left(), 100);
  // The splitter found the panel by itself, from its own alignment and position.
  EXPECT_EQ(split->ResizeControl(), left);
  // Performs one full drag by dx pixels. The start point is taken anew on every call because the
  // splitter has moved since the last one, and each phase is pumped so that press, move and
  // release are handled in turn.
  auto drag = [&](Integer dx) {
    TPoint s = split->ClientToScreen(TPoint(1, 50));
    SetCursorPos(s.X, s.Y);
    INPUT in;
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    SendInput(1, &in);
    Pump(1);
    SetCursorPos(s.X + dx, s.Y);
    in.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &in);
    Pump(1);
    in.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(1, &in);
    Pump(1);
  };
  drag(60);
  EXPECT_EQ(left->Width(), 160);
  EXPECT_EQ(split->Left(), 160);
  // One notice for the whole drag.
  EXPECT_EQ(moved, 1);
  drag(1000);  // the rest keeps MinSize
  // 400 of client width less 3 for the splitter and 30 for the MinSize of the remaining panel
  // leaves 367.
  EXPECT_EQ(left->Width(), 400 - 3 - 30);
  drag(-1000);  // snaps shut
  EXPECT_EQ(left->Width(), 0);
}

TEST_F(StandardControlsTest, ImagePlacesThePictureAsAsked) {
  // Expected is the rectangle the picture covers, in the image's own coordinates. Centring 40 x 20
  // in 100 x 100 leaves (100 - 40) / 2 = 30 at the sides and (100 - 20) / 2 = 40 above and below.
  // Stretched in proportion it grows by the smaller factor, 2.5, to 100 x 50.
  struct Case {
    bool Stretch, Center, Proportional;
    TRect Expected;
  };
  // A 40 x 20 picture in a 100 x 100 image, and an 80 x 160 one.
  const Case small[] = {
      {false, false, false, TRect(0, 0, 40, 20)},
      {false, true, false, TRect(30, 40, 70, 60)},
      {true, false, false, TRect(0, 0, 100, 100)},
      {true, false, true, TRect(0, 0, 100, 50)},
      {true, true, true, TRect(0, 25, 100, 75)},
      {false, false, true, TRect(0, 0, 40, 20)},  // proportional alone never enlarges
  };
  // A picture too big for the image is reduced even without Stretch: the smaller of 100 / 80 and
  // 100 / 160 is 0.625, giving 50 x 100. Centring then leaves 25 at each side.
  const Case tall[] = {
      {false, false, true, TRect(0, 0, 50, 100)},
      {false, true, true, TRect(25, 0, 75, 100)},
  };
  TForm* form = new TForm(Application);
  Owned<TForm> owned(form);
  auto* img = new TImage(form);
  img->SetParent(form);
  img->SetBounds(0, 0, 100, 100);
  // Runs a table against one picture size. All three flags are set for every case because the
  // image is shared and would otherwise keep them from the case before.
  auto run = [&](Integer W, Integer H, const Case* Cases, size_t N) {
    TBitmap bmp;
    bmp.SetSize(W, H);
    img->Picture()->SetGraphic(&bmp);
    for (size_t i = 0; i < N; ++i) {
      const Case& c = Cases[i];
      SCOPED_TRACE(testing::Message() << W << "x" << H << " case " << i);
      img->SetStretch(c.Stretch);
      img->SetCenter(c.Center);
      img->SetProportional(c.Proportional);
      EXPECT_EQ(img->DestRect(), c.Expected);
    }
  };
  run(40, 20, small, std::size(small));
  run(80, 160, tall, std::size(tall));
  // The canvas of an image without a picture is a bitmap of its size.
  auto* blank = new TImage(form);
  blank->SetBounds(0, 0, 30, 20);
  blank->Canvas()->Brush()->SetColor(clRed);
  blank->Canvas()->FillRect(TRect(0, 0, 30, 20));
  EXPECT_EQ(blank->Picture()->Width(), 30);
  // Reading the pixel back through Picture shows that what was drawn on the canvas became the
  // picture itself.
  EXPECT_EQ(blank->Picture()->Bitmap()->Canvas()->Pixels(5, 5), ColorToRGB(clRed));
}

// Paints a control into a bitmap the size of its client area. The fuchsia laid down first makes
// any spot the control fails to paint stand out in the saved picture.
std::unique_ptr<TBitmap> RenderControl(TWinControl* Control) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(Control->ClientWidth(), Control->ClientHeight());
  bmp->Canvas()->Brush()->SetColor(clFuchsia);
  bmp->Canvas()->FillRect(TRect(0, 0, Control->ClientWidth(), Control->ClientHeight()));
  Control->PaintTo(bmp->Canvas(), 0, 0);
  return bmp;
}

TEST_F(StandardControlsTest, RenderTheControlsLeftToRightAndRightToLeft) {
  for (bool rtl : {false, true}) {
    Owned<TStandardControlsForm> f(MakeForm(rtl));
    auto* img = f->Get<TImage>(u"imgLogo");
    TBitmap logo;
    // The logo is smaller than the 80 x 40 image and Stretch is off, so it keeps its size and is
    // centred: 10 in from the sides and 5 from top and bottom.
    logo.SetSize(60, 30);
    logo.Canvas()->Brush()->SetColor(clMaroon);
    logo.Canvas()->FillRect(TRect(0, 0, 60, 30));
    logo.Canvas()->Brush()->SetColor(clWhite);
    // The ellipse stays 5 pixels off the edges, so the corner sampled at the end is still maroon.
    logo.Canvas()->Ellipse(5, 5, 55, 25);
    img->Picture()->SetGraphic(&logo);
    ShowAndActivate(f.get());
    auto bmp = RenderControl(f.get());
    TPngImage png;
    png.Assign(bmp.get());
    png.SaveToFile(FromUtf8(TestSupport::OutputPath(rtl ? "platform/ui/standard-controls-rtl.png"
                                                        : "platform/ui/standard-controls-ltr.png")
                                .string()));
    EXPECT_GT(f->Paints, 0);
    // The paint box drew its left half teal; the shape is yellow inside.
    auto* pb = f->Get<TPaintBox>(u"pbChart");
    // The paint box draws from its own left edge in both reading orders, so the same offset hits
    // the teal half in the mirrored form too.
    EXPECT_EQ(bmp->Canvas()->Pixels(pb->Left() + 5, pb->Top() + 5), ColorToRGB(clTeal));
    auto* shp = f->Get<TShape>(u"shpMark");
    EXPECT_EQ(bmp->Canvas()->Pixels(shp->Left() + shp->Width() / 2, shp->Top() + shp->Height() / 2),
              ColorToRGB(clYellow));
    TRect dest = img->DestRect();
    // One pixel inside the picture's own corner rather than the control's, as the centred logo
    // does not fill the control.
    EXPECT_EQ(bmp->Canvas()->Pixels(img->Left() + dest.Left + 1, img->Top() + dest.Top + 1), ColorToRGB(clMaroon));
  }
}

}  // namespace

namespace {

TEST_F(StandardControlsTest, BitBtnKindsAndGlyphPlacesInBothReadingOrders) {
  TForm* form = new TForm(Application);
  Owned<TForm> owned(form);
  form->SetClientWidth(200);
  form->SetClientHeight(80);
  form->ReadFormText(uR"(object BitForm: TForm
  Caption = 'دکمه'
  ClientHeight = 80
  ClientWidth = 200
  object btnClose: TBitBtn
    Left = 100
    Top = 40
    Width = 90
    Height = 30
    Kind = bkClose
    TabOrder = 1
  end
  object btnYes: TBitBtn
    Left = 8
    Top = 40
    Width = 90
    Height = 30
    Kind = bkYes
    TabOrder = 0
  end
end
)");
  auto* yes = dynamic_cast<TBitBtn*>(form->FindComponent(u"btnYes"));
  ASSERT_NE(yes, nullptr);
  // The description gives nothing but the kind, so caption, result and default state all come from
  // it.
  EXPECT_EQ(yes->Caption(), u"&Yes");
  EXPECT_EQ(yes->ModalResult(), mrYes);
  EXPECT_TRUE(yes->Default());
  // A caption of one's own stays when the kind changes.
  yes->SetCaption(u"بله");
  // The new kind replaces result and key role but must not touch the caption set above.
  yes->SetKind(bkNo);
  EXPECT_EQ(yes->Caption(), u"بله");
  EXPECT_EQ(yes->ModalResult(), mrNo);
  EXPECT_TRUE(yes->Cancel());

  auto* b = new TBitBtn(form);
  b->SetParent(form);
  b->SetBounds(8, 4, 120, 30);
  b->SetCaption(u"چاپ");
  TBitmap glyph;
  glyph.SetSize(12, 12);
  glyph.Canvas()->Brush()->SetColor(clRed);
  glyph.Canvas()->FillRect(TRect(0, 0, 12, 12));
  // The glyph's bottom-left pixel decides which colour is see-through. Left red, it would make the
  // entire square vanish and the search below would find nothing.
  glyph.Canvas()->SetPixels(0, 11, clWhite);  // the transparent colour
  b->SetGlyph(&glyph);
  ShowAndActivate(form);
  struct Case {
    TBiDiMode BiDi;
    TButtonLayout Layout;
    bool Left, Top;  // which half the red glyph is in
  };
  const Case cases[] = {
      {bdLeftToRight, blGlyphLeft, true, false},  {bdRightToLeft, blGlyphLeft, false, false},
      {bdLeftToRight, blGlyphRight, false, false}, {bdRightToLeft, blGlyphRight, true, false},
      {bdLeftToRight, blGlyphTop, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bidi " << int(c.BiDi) << " layout " << int(c.Layout));
    b->SetBiDiMode(c.BiDi);
    b->SetLayout(c.Layout);
    Pump(1);
    QImage shot = LiveWindow(b->Handle())->Widget->grab().toImage();
    // The start values lie outside the 120 x 30 button, so a maxX still at -1 after the scan means
    // that no red was found.
    Integer minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixelColor(x, y) == QColor(255, 0, 0)) {
          minX = std::min<Integer>(minX, x);
          maxX = std::max<Integer>(maxX, x);
          minY = std::min<Integer>(minY, y);
          maxY = std::max<Integer>(maxY, y);
        }
    ASSERT_GE(maxX, 0);
    // The glyph must appear whole and unscaled. Its white corner does not narrow the count, since
    // column 0 still has red in its other rows.
    EXPECT_EQ(maxX - minX + 1, 12);
    if (c.Top) {
      // The button is 30 high, so a glyph set above the caption must end within about the upper
      // half.
      EXPECT_LT(maxY, 16);
    } else {
      // 60 is the middle of the 120 wide button. The reading order swaps the meaning of left and
      // right, which is why blGlyphLeft is expected on the right in a mirrored button.
      EXPECT_EQ((minX + maxX) / 2 < 60, c.Left);
    }
  }
  LiveWindow(form->Handle())->Widget->grab().save(
      QString::fromStdString(TestSupport::OutputPath("platform/ui/bit-buttons.png").string()));
  // bkClose closes the form.
  auto* close = dynamic_cast<TBitBtn*>(form->FindComponent(u"btnClose"));
  bool closed = false;
  // The form is held by the Owned above, so closing is answered with hiding and must not free it
  // as well.
  form->OnClose = [&](TObject*, TCloseAction& Action) {
    closed = true;
    Action = caHide;
  };
  close->Click();
  EXPECT_TRUE(closed);
}

}  // namespace

namespace {

// Runs of columns that hold ink (darker than the face colour) in a band of a bitmap.
std::vector<std::pair<Integer, Integer>> InkRuns(TBitmap* Bmp, Integer Top, Integer Bottom) {
  // Pairs of first column and exclusive end, from left to right: ink in columns 3, 4, 5 and 9
  // gives (3, 6) and (9, 10). The space between two runs is thus the second's first less the
  // first's second.
  std::vector<std::pair<Integer, Integer>> runs;
  for (Integer x = 0; x < Bmp->Width(); ++x) {
    bool ink = false;
    for (Integer y = Top; y < Bottom && !ink; ++y) {
      const TColor c = Bmp->Canvas()->Pixels(x, y);
      // The mean of the three channels decides, so a light face colour passes as empty while text
      // and box outline count. The inner loop stops at the first ink found in the column.
      ink = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3 < 200;
    }
    if (!ink) continue;
    // A run is extended only when it ended right before this column; a single empty column starts
    // a new one.
    if (!runs.empty() && runs.back().second == x) runs.back().second = x + 1;
    else runs.emplace_back(x, x + 1);
  }
  return runs;
}

TEST_F(StandardControlsTest, CheckBoxCaptionKeepsItsGapFromTheBoxInBothReadingOrders) {
  // Indexed by the reading order, 0 for left to right and 1 for right to left.
  Integer gaps[2] = {-1, -1};
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TForm* form = new TForm(Application);
    Owned<TForm> owned(form);
    form->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    auto* chk = new TCheckBox(form);
    chk->SetParent(form);
    chk->SetBounds(10, 10, 150, 17);
    chk->SetCaption(u"&مالیات بر ارزش افزوده");  // wider than the room beside the box
    chk->SetChecked(true);
    ShowAndActivate(form);
    auto bmp = RenderControl(form);
    TPngImage png;
    png.Assign(bmp.get());
    png.SaveToFile(FromUtf8(
        TestSupport::OutputPath(rtl ? "platform/ui/check-box-rtl.png" : "platform/ui/check-box-ltr.png").string()));
    // The box occupies rows 10 to 26 of the form, so the band leaves out two rows at its top and
    // bottom, where a frame or focus mark could join the runs.
    auto runs = InkRuns(bmp.get(), 12, 25);
    ASSERT_GE(runs.size(), 2u);
    // The box is the run at the reading start; the caption's nearest ink follows the gap.
    for (auto& r : runs) EXPECT_TRUE(r.first >= 10 && r.second <= 160) << "ink outside the control at " << r.first;
    // Left to right the box is the first run and the caption begins with the second. Right to left
    // the box is the last run and the caption ends with the one before it. Runs (10, 23) and (28,
    // 33) would give a gap of 5.
    gaps[rtl] = rtl ? runs[runs.size() - 1].first - runs[runs.size() - 2].second : runs[1].first - runs[0].second;
    EXPECT_GE(gaps[rtl], 3);
  }
  // One pixel of difference is allowed, since the letters nearest the box are not the same in the
  // two orders.
  EXPECT_NEAR(gaps[1], gaps[0], 1);
  // The same in a whole form turned right to left.
  Owned<TStandardControlsForm> f(MakeForm(true));
  ShowAndActivate(f.get());
  auto* chk = f->Get<TCheckBox>(u"chkTax");
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf32bit);
  // The check box is painted alone this time, so its coordinates start at 0 and the band is
  // measured from its own height.
  bmp->SetSize(chk->Width(), chk->Height());
  chk->PaintTo(bmp->Canvas(), 0, 0);
  auto runs = InkRuns(bmp.get(), 2, chk->Height() - 2);
  ASSERT_GE(runs.size(), 2u);
  // The mirrored form is held to the gap measured left to right, again between the last two runs.
  EXPECT_NEAR(runs[runs.size() - 1].first - runs[runs.size() - 2].second, gaps[0], 1);
}

}  // namespace

namespace {

// Arrow keys move the focus and the check among the radio buttons of a group box: down and
// right go forward left to right; right to left, left goes forward.
TEST_F(StandardControlsTest, ArrowKeysMoveAmongTheRadioButtonsOfAGroup) {
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TForm* form = new TForm(Application);
    Owned<TForm> owned(form);
    form->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    auto* group = new TGroupBox(form);
    group->SetParent(form);
    group->SetBounds(8, 8, 200, 100);
    TRadioButton* rb[3];
    std::vector<String> clicks;
    for (int i = 0; i < 3; ++i) {
      rb[i] = new TRadioButton(form);
      rb[i]->SetName(u"rb" + IntToStr(i));
      rb[i]->SetParent(group);
      rb[i]->SetBounds(8, 16 + 24 * i, 150, 17);
      rb[i]->SetCaption(u"گزینه " + IntToStr(i));
      // The index is captured by value, because the loop variable is gone by the time the handler
      // runs.
      rb[i]->OnClick = [&clicks, i](TObject*) { clicks.push_back(IntToStr(i)); };
    }
    rb[0]->SetChecked(true);
    ShowAndActivate(form);
    rb[0]->SetFocus();
    Pump();
    ASSERT_TRUE(rb[0]->Focused());
    // Checking the first button from code and giving it the focus may have been logged; the list
    // has to hold the key presses alone.
    clicks.clear();
    // Only the horizontal keys change their meaning with the reading order; up and down do not.
    const Word forward = rtl ? VK_LEFT : VK_RIGHT, back = rtl ? VK_RIGHT : VK_LEFT;
    struct TStep {
      Word Key;
      int Now;
    };
    // The steps go round the group from button 0 and wrap at both ends: Down gives 1, forward 2,
    // Down wraps to 0, back wraps to 2, Up gives 1 and back 0.
    const TStep steps[] = {{VK_DOWN, 1}, {forward, 2}, {VK_DOWN, 0}, {back, 2}, {VK_UP, 1}, {back, 0}};
    for (const TStep& s : steps) {
      PressKey(s.Key);
      Pump();
      EXPECT_TRUE(rb[s.Now]->Focused()) << "key " << s.Key << " to " << s.Now;
      for (int i = 0; i < 3; ++i) EXPECT_EQ(rb[i]->Checked(), i == s.Now) << "key " << s.Key << " button " << i;
    }
    // Each key runs one click, that of the button it arrives at.
    EXPECT_EQ(clicks, (std::vector<String>{u"1", u"2", u"0", u"2", u"1", u"0"}));
  }
}

}  // namespace

namespace {

// Each kind without a picture of its own shows a stock picture of the kind: in the kind's colour,
// on the reading-start side of the caption, and different from the other kinds'.
TEST_F(StandardControlsTest, BitBtnKindsShowAStockPicture) {
  struct TCase {
    TBitBtnKind Kind;
    // Searched for as an exact match, so it must be a colour that the picture uses in full
    // strength.
    QColor Ink;  // a colour of the picture
  };
  const TCase cases[] = {
      {bkOK, QColor(0, 128, 0)},     {bkCancel, QColor(255, 0, 0)}, {bkYes, QColor(0, 128, 0)},
      {bkNo, QColor(255, 0, 0)},     {bkClose, QColor(144, 96, 32)}, {bkAbort, QColor(255, 0, 0)},
      {bkRetry, QColor(0, 0, 128)},  {bkIgnore, QColor(0, 0, 128)}, {bkAll, QColor(0, 128, 0)},
      {bkHelp, QColor(0, 0, 128)},
  };
  TForm* form = new TForm(Application);
  Owned<TForm> owned(form);
  form->SetClientWidth(130 * 5 + 10);
  form->SetClientHeight(90);
  std::vector<TBitBtn*> buttons;
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto* b = new TBitBtn(form);
    b->SetParent(form);
    // Five buttons to a row, 130 apart, with rows 40 apart: index 7 falls in column 2 of row 1, at
    // (265, 45).
    b->SetBounds(5 + 130 * Integer(i % 5), 5 + 40 * Integer(i / 5), 120, 32);
    b->SetKind(cases[i].Kind);
    buttons.push_back(b);
  }
  // Without a parent for now, so it takes no part in the pictures of the kinds; it gets its place
  // at the end.
  auto* custom = new TBitBtn(form);
  custom->SetCaption(u"سفارشی");
  ShowAndActivate(form);
  LiveWindow(form->Handle())->Widget->grab().save(
      QString::fromStdString(TestSupport::OutputPath("platform/ui/bit-button-kinds.png").string()));
  std::vector<QImage> pictures;
  for (bool rtl : {false, true})
    for (size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(testing::Message() << "kind " << int(cases[i].Kind) << (rtl ? " rtl" : " ltr"));
      TBitBtn* b = buttons[i];
      b->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
      Pump(1);
      QImage shot = LiveWindow(b->Handle())->Widget->grab().toImage();
      Integer n = 0, sumX = 0;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
          if (shot.pixelColor(x, y) == cases[i].Ink) {
            ++n;
            sumX += x;
          }
      ASSERT_GT(n, 4);
      // The mean column of the matching pixels tells the side: the left half when reading left to
      // right, the right half otherwise.
      EXPECT_EQ(sumX / n < shot.width() / 2, !rtl) << "the picture leads the caption";
      // Nothing of the transparent olive shows.
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) ASSERT_NE(shot.pixelColor(x, y), QColor(128, 128, 0));
      // Just the half with the picture is kept, so that much of the caption stays out of the
      // comparison. The left-to-right pass comes first and goes in table order, so pictures[i]
      // belongs to cases[i].
      if (!rtl) pictures.push_back(shot.copy(0, 0, shot.width() / 2, shot.height()));
    }
  // Kinds of one picture share it (OK and Yes); the rest differ.
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j) {
      // OK stands before Yes in the table and i is below j, so the pair can only come up this way
      // round. It is passed over, not required to be equal.
      const bool same = (cases[i].Kind == bkOK && cases[j].Kind == bkYes);
      if (!same) {
        EXPECT_NE(pictures[i], pictures[j]) << int(cases[i].Kind) << " and " << int(cases[j].Kind);
      }
    }
  // A custom button shows no picture.
  custom->SetParent(form);
  // It overlaps the second row of buttons, which does no harm as the widget is grabbed by itself.
  custom->SetBounds(5, 50, 120, 32);
  Pump(1);
  QImage shot = LiveWindow(custom->Handle())->Widget->grab().toImage();
  for (const TCase& c : cases)
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) ASSERT_NE(shot.pixelColor(x, y), c.Ink);
}

}  // namespace

namespace {

// List boxes, combo boxes and memos of a right-to-left form read right to left whichever way the
// form got there: from its description, turned after reading, or turned while shown.
TEST_F(StandardControlsTest, ListsCombosAndMemosFollowARightToLeftForm) {
  // The form sets its own reading order and the three controls say nothing of theirs, so whatever
  // they show they have taken from the form.
  const String rtlDescription = uR"(object RtlForm: TForm
  BiDiMode = bdRightToLeft
  ParentBiDiMode = False
  ClientHeight = 200
  ClientWidth = 400
  object lst: TListBox
    Left = 8
    Top = 8
    Width = 120
    Height = 60
    Items.Strings = (
      'فاکتور')
  end
  object cmb: TComboBox
    Left = 140
    Top = 8
    Width = 120
    Items.Strings = (
      'تهران')
  end
  object mem: TMemo
    Left = 270
    Top = 8
    Width = 120
    Height = 60
    Lines.Strings = (
      'سطر')
  end
end
)";
  enum TWay { wDescription, wAfterReading, wWhileShown };
  for (TWay way : {wDescription, wAfterReading, wWhileShown}) {
    SCOPED_TRACE(testing::Message() << "way " << int(way));
    TForm* form = new TForm(Application);
    Owned<TForm> owned(form);
    String text = rtlDescription;
    // For the other two ways the line is cut out: two spaces, 24 characters and the line break
    // make 27. The form then starts in the default order and is turned by the code below.
    if (way != wDescription) text.replace(text.find(u"  BiDiMode = bdRightToLeft\n"), 27, u"");
    form->ReadFormText(text);
    if (way == wAfterReading) form->SetBiDiMode(bdRightToLeft);
    ShowAndActivate(form);
    if (way == wWhileShown) {
      // The windows exist by now, so the change has to reach widgets that were created left to
      // right.
      form->SetBiDiMode(bdRightToLeft);
      Pump(1);
    }
    for (const char16_t* name : {u"lst", u"cmb", u"mem"}) {
      auto* c = dynamic_cast<TWinControl*>(form->FindComponent(name));
      ASSERT_NE(c, nullptr);
      // The control's own answer and the direction of its Qt widget are checked separately, as the
      // first could be right while the screen still shows the old order.
      EXPECT_TRUE(c->UseRightToLeftReading()) << ToUtf8(name);
      EXPECT_EQ(QtWidgetOf(c)->layoutDirection(), Qt::RightToLeft) << ToUtf8(name);
    }
  }
}

}  // namespace
