// The combo box's attached label in its thirteen positions, kept in step when the combo moves,
// hides or is disabled, and a labelled combo from a form description.
#include <gtest/gtest.h>

#include "grid/core/editing/DatePickers.h"
#include "grid/core/editing/LabelledCombo.h"
#include "platform/classes/FormText.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/controls/Forms.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridAttachedLabel;

namespace {

using GridTest::Pump;

TEST(LabelledCombo, TheLabelStandsInEachOfItsThirteenPositions) {
  auto* form = new TForm(Application);
  form->SetBounds(0, 0, 500, 300);
  auto* c = new TVadComboBox(form);
  c->SetParent(form);
  c->SetBounds(200, 100, 120, 24);
  c->SetLabelCaption(u"\u0648\u0627\u062D\u062F");  // the unit
  TLabel* l = c->ComboLabel();
  ASSERT_NE(l, nullptr);
  const Integer lw = l->Width(), lh = l->Height(), m = 4;
  ASSERT_GT(lw, 0);
  struct Case {
    TLabelPosition Position;
    Integer Left, Top;
  };
  const std::vector<Case> cases = {
      {lpLeftTop, 200 - lw - m, 100},
      {lpLeftCenter, 200 - lw - m, 100 + (24 - lh) / 2},
      {lpLeftBottom, 200 - lw - m, 124 - lh},
      {lpTopLeft, 200, 100 - lh - m},
      {lpBottomLeft, 200, 124 + m},
      {lpLeftTopLeft, 200 - m, 100},
      {lpLeftCenterLeft, 200 - m, 100 + (24 - lh) / 2},
      {lpLeftBottomLeft, 200 - m, 124 - lh},
      {lpTopCenter, 200 + (120 - lw) / 2, 100 - lh - m},
      {lpBottomCenter, 200 + (120 - lw) / 2, 124 + m},
      {lpRightTop, 320 + m, 100},
      {lpRightCenter, 320 + m, 100 + (24 - lh) / 2},
      {lpRighBottom, 320 + m, 124 - lh},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(GridTest::U8(GetEnumName(TypeInfoOf<TLabelPosition>(), k.Position)));
    c->SetLabelPosition(k.Position);
    EXPECT_EQ(l->Left(), k.Left);
    EXPECT_EQ(l->Top(), k.Top);
  }
  // The label follows the combo.
  c->SetLabelPosition(lpRightTop);
  c->SetLabelMargin(10);
  c->SetBounds(50, 60, 100, 24);
  EXPECT_EQ(l->Left(), 160);
  EXPECT_EQ(l->Top(), 60);
  c->SetVisible(false);
  EXPECT_FALSE(l->Visible());
  c->SetVisible(true);
  EXPECT_TRUE(l->Visible());
  c->SetEnabled(false);
  EXPECT_FALSE(l->Enabled());
  c->SetLabelAlwaysEnabled(true);
  EXPECT_TRUE(l->Enabled());
  EXPECT_EQ(c->LabelCaption(), u"\u0648\u0627\u062D\u062F");
  TObject::Free(form);
}

TEST(LabelledCombo, ALabelledComboComesFromAFormDescription) {
  auto* f = new TForm(Application);
  f->ReadFormText(uR"(object ComboForm: TForm
  Caption = 'x'
  object Unit1: TVadComboBox
    Left = 120
    Top = 40
    Width = 100
    Height = 24
    LabelCaption = 'Unit'
    LabelPosition = lpTopLeft
    LabelMargin = 2
    Etched = True
  end
end
)");
  auto* c = dynamic_cast<TVadComboBox*>(f->FindComponent(u"Unit1"));
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->ComboLabel(), nullptr);
  EXPECT_EQ(c->ComboLabel()->Parent(), f);
  EXPECT_EQ(c->ComboLabel()->Left(), 120);
  EXPECT_EQ(c->ComboLabel()->Top(), 40 - c->ComboLabel()->Height() - 2);
  EXPECT_EQ(GetOrdProp(c, u"Etched"), 1);
  TObject::Free(f);
}

// Focus colours: a combo from a form description takes FocusColor while it has the focus and
// gives back its own colour when the focus moves on; FocusBorderColor frames it while focused
// (over BorderColor); AutoFocus gives it the focus when the pointer enters, on the active form
// only; FocusLabel makes the label bold while focused.
TEST(LabelledCombo, FocusColourFrameLabelAndAutoFocus) {
  auto* f = new TForm(Application);
  f->ReadFormText(uR"(object FocusForm: TForm
  Left = 0
  Top = 0
  Width = 400
  Height = 200
  Caption = 'x'
  object Unit1: TVadComboBox
    Left = 120
    Top = 40
    Width = 120
    Height = 24
    Color = clInfoBk
    FocusColor = clYellow
    FocusBorderColor = clRed
    BorderColor = clGreen
    FocusLabel = True
    LabelCaption = 'Unit'
  end
  object Other: TEdit
    Left = 120
    Top = 100
    Width = 120
    Height = 24
  end
end
)");
  auto* c = dynamic_cast<TVadComboBox*>(f->FindComponent(u"Unit1"));
  auto* other = dynamic_cast<TWinControl*>(f->FindComponent(u"Other"));
  ASSERT_NE(c, nullptr);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(c->FocusColor(), clYellow);
  EXPECT_EQ(c->FocusBorderColor(), clRed);
  GridTest::ShowAndActivate(f);
  other->SetFocus();
  Pump();
  EXPECT_FALSE(c->HasFocus());
  EXPECT_EQ(c->Color(), clInfoBk);
  auto frameAt = [&] { return ColorToRGB(GridTest::ControlPicture(c)->Canvas()->Pixels(c->Width() / 2, 0)); };
  EXPECT_EQ(frameAt(), ColorToRGB(clGreen));
  c->SetFocus();
  Pump();
  EXPECT_TRUE(c->HasFocus());
  EXPECT_EQ(c->Color(), clYellow);
  EXPECT_TRUE(c->ComboLabel()->Font()->Style().Contains(fsBold));
  EXPECT_EQ(frameAt(), ColorToRGB(clRed));
  other->SetFocus();
  Pump();
  EXPECT_FALSE(c->HasFocus());
  EXPECT_EQ(c->Color(), clInfoBk);
  EXPECT_FALSE(c->ComboLabel()->Font()->Style().Contains(fsBold));
  EXPECT_EQ(frameAt(), ColorToRGB(clGreen));
  // The pointer entering takes the focus only with AutoFocus.
  c->Perform(CM_MOUSEENTER, 0, 0);
  Pump();
  EXPECT_FALSE(c->HasFocus());
  c->SetAutoFocus(true);
  c->Perform(CM_MOUSELEAVE, 0, 0);
  c->Perform(CM_MOUSEENTER, 0, 0);
  Pump();
  EXPECT_TRUE(c->HasFocus());
  EXPECT_EQ(c->Color(), clYellow);
  TObject::Free(f);
}

// A combo made in code (no loading) still comes back to the colour it had.
TEST(LabelledCombo, AComboMadeInCodeReturnsToItsOwnColour) {
  auto* f = new TForm(Application);
  f->SetBounds(0, 0, 400, 200);
  auto* c = new TVadComboBox(f);
  c->SetParent(f);
  c->SetBounds(10, 10, 120, 24);
  c->SetColor(TColor(0xE0F0F0));
  c->SetFocusColor(clAqua);
  auto* e = new TEdit(f);
  e->SetParent(f);
  e->SetBounds(10, 60, 120, 24);
  GridTest::ShowAndActivate(f);
  c->SetFocus();
  Pump();
  EXPECT_EQ(c->Color(), clAqua);
  e->SetFocus();
  Pump();
  EXPECT_EQ(c->Color(), TColor(0xE0F0F0));
  TObject::Free(f);
}

// A shown form with two combos and a combined picker, one under the other, all with their left
// edge at 300; the form is freed with the fixture.
struct ThreeLabelledControls {
  TForm* Form = new TForm(Application);
  TVadComboBox* First = nullptr;
  TVadComboBox* Second = nullptr;
  TDorUvovUzorOderiz* Moment = nullptr;
  explicit ThreeLabelledControls(Integer FontHeight = 0) {
    Form->SetBounds(0, 0, 600, 300);
    if (FontHeight) Form->Font()->SetHeight(FontHeight);
    First = new TVadComboBox(Form);
    First->SetParent(Form);
    First->SetBounds(300, 20, 120, 24);
    Second = new TVadComboBox(Form);
    Second->SetParent(Form);
    Second->SetBounds(300, 70, 120, 24);
    Moment = new TDorUvovUzorOderiz(Form);
    Moment->SetParent(Form);
    Moment->SetBounds(300, 120, 200, 24);
    GridTest::ShowAndActivate(Form);
  }
  ~ThreeLabelledControls() { TObject::Free(Form); }
};

// Labels placed one after the other on a shown form, outside any message, are each measured
// and placed (measuring must not hold a DC on the form's window).
TEST(LabelledCombo, LabelsOnAShownFormArePlacedOneAfterTheOther) {
  ThreeLabelledControls t;
  TVadComboBox *first = t.First, *second = t.Second;
  TDorUvovUzorOderiz* moment = t.Moment;
  EXPECT_NO_THROW({
    first->SetLabelCaption(u"\u0648\u0627\u062D\u062F");
    second->SetLabelCaption(u"\u0645\u0642\u062F\u0627\u0631");
    moment->SetLabelCaption(u"\u0632\u0645\u0627\u0646");
    first->SetLabelPosition(lpLeftCenter);
  });
  for (TLabel* l : {first->ComboLabel(), second->ComboLabel(), moment->PickerLabel()}) {
    ASSERT_NE(l, nullptr);
    EXPECT_GT(l->Width(), 0);
    EXPECT_EQ(l->Left() + l->Width(), 300 - 4);
  }
}

// LabelFont: the label of a combo that keeps its own font (ParentFont off) shows the label font
// and is placed again for its new width; a combo taking its parent's font gives its label that
// font and ignores a LabelFont written meanwhile. The date-time picker's label shows the label
// font, or the picker's own font once it was loaded with ParentFont.
TEST(LabelledCombo, TheLabelShowsTheLabelFontOrItsParentsFont) {
  ThreeLabelledControls t(-13);
  TForm* f = t.Form;
  TVadComboBox *own = t.First, *inherits = t.Second;
  TDorUvovUzorOderiz* moment = t.Moment;
  // Three labels on the one shown window, no message between them.
  own->SetParentFont(false);
  own->SetLabelCaption(u"\u0648\u0627\u062D\u062F \u0634\u0645\u0627\u0631\u0634");
  inherits->SetLabelCaption(u"\u0648\u0627\u062D\u062F \u0634\u0645\u0627\u0631\u0634");
  moment->SetLabelCaption(u"\u0632\u0645\u0627\u0646 \u062B\u0628\u062A");
  TLabel* ownLabel = own->ComboLabel();
  TLabel* inheritedLabel = inherits->ComboLabel();
  TLabel* momentLabel = moment->PickerLabel();
  ASSERT_NE(ownLabel, nullptr);
  ASSERT_NE(inheritedLabel, nullptr);
  ASSERT_NE(momentLabel, nullptr);
  EXPECT_EQ(inheritedLabel->Font()->Height(), -13);
  const Integer smallRight = ownLabel->Left() + ownLabel->Width();
  const Integer smallWidth = ownLabel->Width();
  EXPECT_EQ(smallRight, 300 - 4);

  // A bigger bold label font: the label takes it and stays its margin left of the combo.
  auto big = std::make_unique<TFont>();
  big->Assign(own->Font());
  big->SetHeight(-26);
  big->SetStyle(TFontStyles{fsBold});
  own->SetLabelFont(big.get());
  EXPECT_EQ(own->LabelFont()->Height(), -26);
  EXPECT_EQ(ownLabel->Font()->Height(), -26);
  EXPECT_TRUE(ownLabel->Font()->Style().Contains(fsBold));
  EXPECT_GT(ownLabel->Width(), smallWidth);
  EXPECT_EQ(ownLabel->Left() + ownLabel->Width(), 300 - 4);
  // Changing the label font in place works the same way.
  own->LabelFont()->SetHeight(-13);
  EXPECT_EQ(ownLabel->Font()->Height(), -13);
  EXPECT_EQ(ownLabel->Left() + ownLabel->Width(), 300 - 4);

  // The combo taking its parent's font: a LabelFont written is not taken, and a new form font
  // reaches the label, placed again.
  inherits->SetLabelFont(big.get());
  EXPECT_NE(inherits->LabelFont()->Height(), -26);
  EXPECT_EQ(inheritedLabel->Font()->Height(), -13);
  f->Font()->SetHeight(-20);
  EXPECT_EQ(inheritedLabel->Font()->Height(), -20);
  EXPECT_EQ(inheritedLabel->Left() + inheritedLabel->Width(), 300 - 4);

  // The picker made in code shows its label font.
  moment->SetParentFont(false);
  moment->SetLabelFont(big.get());
  EXPECT_EQ(momentLabel->Font()->Height(), -26);
  EXPECT_EQ(momentLabel->Left() + momentLabel->Width(), 300 - 4);
}

TEST(LabelledCombo, APickerLoadedWithItsParentsFontShowsItOnItsLabel) {
  auto* f = new TForm(Application);
  f->ReadFormText(uR"(object PickerForm: TForm
  Caption = 'x'
  Font.Height = -18
  object Moment: TDorUvovUzorOderiz
    Left = 200
    Top = 40
    Width = 200
    Height = 24
    LabelCaption = 'When'
  end
  object Other: TDorUvovUzorOderiz
    Left = 200
    Top = 90
    Width = 200
    Height = 24
    ParentFont = False
    LabelFont.Height = -24
    LabelCaption = 'Until'
  end
end
)");
  auto* moment = dynamic_cast<TDorUvovUzorOderiz*>(f->FindComponent(u"Moment"));
  auto* other = dynamic_cast<TDorUvovUzorOderiz*>(f->FindComponent(u"Other"));
  ASSERT_NE(moment, nullptr);
  ASSERT_NE(other, nullptr);
  ASSERT_NE(moment->PickerLabel(), nullptr);
  ASSERT_NE(other->PickerLabel(), nullptr);
  EXPECT_EQ(moment->PickerLabel()->Font()->Height(), -18);
  EXPECT_EQ(other->PickerLabel()->Font()->Height(), -24);
  EXPECT_EQ(other->LabelFont()->Height(), -24);
  TObject::Free(f);
}

// A form description wires the picker's label clicks to the form's handlers.
class TLabelClickForm : public TForm {
  TESSOR_CLASS(TLabelClickForm, TForm)
 public:
  explicit TLabelClickForm(TComponent* AOwner) : TForm(AOwner) {}
  std::vector<String> Log;
  void MomentLabelClick(TObject*) { Log.push_back(u"click"); }
  void MomentLabelDblClick(TObject*) { Log.push_back(u"double"); }
};
TESSOR_IMPLEMENT_CLASS(TLabelClickForm, TForm)

TEST(LabelledCombo, APickersLabelClicksComeFromAFormDescription) {
  RegisterClassProps<TLabelClickForm>([](TPropRegistrar<TLabelClickForm>& r) {
    r.Method(u"MomentLabelClick", &TLabelClickForm::MomentLabelClick);
    r.Method(u"MomentLabelDblClick", &TLabelClickForm::MomentLabelDblClick);
  });
  auto* f = new TLabelClickForm(Application);
  f->ReadFormText(uR"(object LabelClickForm: TLabelClickForm
  Caption = 'x'
  object Moment: TDorUvovUzorOderiz
    Left = 200
    Top = 40
    Width = 200
    Height = 24
    LabelCaption = 'When'
    OnLabelClick = MomentLabelClick
    OnLabelDblClick = MomentLabelDblClick
  end
end
)");
  auto* moment = dynamic_cast<TDorUvovUzorOderiz*>(f->FindComponent(u"Moment"));
  ASSERT_NE(moment, nullptr);
  ASSERT_NE(moment->PickerLabel(), nullptr);
  moment->PickerLabel()->Click();
  moment->PickerLabel()->DblClick();
  EXPECT_EQ(f->Log, (std::vector<String>{u"click", u"double"}));
  TObject::Free(f);
}

// A description read in the order our writer uses gives Enabled before LabelCaption: the label
// made afterwards still follows the control's state, unless it is always enabled.
TEST(LabelledCombo, ALabelReadAfterADisabledControlIsDisabledWithIt) {
  struct Case {
    const char* What;
    const char16_t* Class;
    const char16_t* Enabled;
    const char16_t* AlwaysEnabled;
    bool Want;
  };
  for (const Case& k : {Case{"disabled combo", u"TVadComboBox", u"False", u"False", false},
                        Case{"disabled combo, label always enabled", u"TVadComboBox", u"False", u"True", true},
                        Case{"enabled combo", u"TVadComboBox", u"True", u"False", true},
                        Case{"disabled picker", u"TDorUvovUzorOderiz", u"False", u"False", false},
                        Case{"disabled picker, label always enabled", u"TDorUvovUzorOderiz", u"False", u"True", true},
                        Case{"enabled picker", u"TDorUvovUzorOderiz", u"True", u"False", true}}) {
    SCOPED_TRACE(k.What);
    auto* f = new TForm(Application);
    f->ReadFormText(String(uR"(object EnabledForm: TForm
  Caption = 'x'
  object Ctl1: )") + k.Class +
                    uR"(
    Left = 200
    Top = 40
    Width = 200
    Height = 24
    Enabled = )" + k.Enabled +
                    uR"(
    LabelAlwaysEnabled = )" +
                    k.AlwaysEnabled +
                    uR"(
    LabelCaption = 'Name'
  end
end
)");
    TLabel* label = nullptr;
    if (auto* c = dynamic_cast<TVadComboBox*>(f->FindComponent(u"Ctl1"))) label = c->ComboLabel();
    if (auto* p = dynamic_cast<TDorUvovUzorOderiz*>(f->FindComponent(u"Ctl1"))) label = p->PickerLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Enabled(), k.Want);
    TObject::Free(f);
  }
}

// OnDropUp comes from a form description and fires when the list closes.
class TDropUpForm : public TForm {
  TESSOR_CLASS(TDropUpForm, TForm)
 public:
  explicit TDropUpForm(TComponent* AOwner) : TForm(AOwner) {}
  Integer DropUps = 0;
  void ComboDropUp(TObject*) { ++DropUps; }
};
TESSOR_IMPLEMENT_CLASS(TDropUpForm, TForm)

TEST(LabelledCombo, OnDropUpComesFromAFormDescriptionAndFiresWhenTheListCloses) {
  RegisterClassProps<TDropUpForm>(
      [](TPropRegistrar<TDropUpForm>& r) { r.Method(u"ComboDropUp", &TDropUpForm::ComboDropUp); });
  auto* f = new TDropUpForm(Application);
  f->ReadFormText(
      uR"(object DropUpForm: TDropUpForm
  Caption = 'x'
  object Combo1: TVadComboBox
    Left = 20
    Top = 20
    Width = 160
    Height = 24
    OnDropUp = ComboDropUp
  end
end
)");
  auto* c = dynamic_cast<TVadComboBox*>(f->FindComponent(u"Combo1"));
  ASSERT_NE(c, nullptr);
  c->Items()->Add(u"یک");
  c->Items()->Add(u"two");
  TestInput::ShowAndActivate(f);
  c->SetFocus();
  Pump();
  c->SetDroppedDown(true);
  Pump();
  EXPECT_EQ(f->DropUps, 0);
  c->SetDroppedDown(false);
  Pump();
  EXPECT_EQ(f->DropUps, 1);
  // And it is written back under its name.
  EXPECT_NE(WriteComponentToText(f).find(u"OnDropUp = ComboDropUp"), String::npos);
  TObject::Free(f);
}

// The combined picker's moment is read and written by name, and a description gives it.
TEST(LabelledCombo, APickersDateTimeAndDateTimeAreReadAndWrittenByName) {
  auto* f = new TForm(Application);
  const TDateTime moment = EncodeDate(2024, 5, 6) + EncodeTime(10, 30, 0, 0);
  f->ReadFormText(
      uR"(object MomentForm: TForm
  Caption = 'x'
  object Moment: TDorUvovUzorOderiz
    Left = 200
    Top = 40
    Width = 200
    Height = 24
    DateTime = 45418.4375
  end
end
)");
  auto* p = dynamic_cast<TDorUvovUzorOderiz*>(f->FindComponent(u"Moment"));
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(p->DateTime(), moment, 1e-6);
  EXPECT_NEAR(GetFloatProp(p, u"DateTime"), moment, 1e-6);
  EXPECT_NEAR(GetFloatProp(p, u"Date"), EncodeDate(2024, 5, 6), 1e-6);
  EXPECT_NEAR(GetFloatProp(p, u"Time"), EncodeTime(10, 30, 0, 0), 1e-6);
  // The date keeps the time of day, the time keeps the date.
  SetFloatProp(p, u"Date", EncodeDate(2025, 1, 2) + 0.9);
  EXPECT_NEAR(p->DateTime(), EncodeDate(2025, 1, 2) + EncodeTime(10, 30, 0, 0), 1e-6);
  SetFloatProp(p, u"Time", EncodeTime(8, 15, 0, 0));
  EXPECT_NEAR(p->DateTime(), EncodeDate(2025, 1, 2) + EncodeTime(8, 15, 0, 0), 1e-6);
  ASSERT_NE(p->TimePicker(), nullptr);
  EXPECT_NEAR(p->TimePicker()->Time(), EncodeTime(8, 15, 0, 0), 1e-6);
  // Written and read back, the moment comes again.
  const String text = WriteComponentToText(f);
  TObject::Free(f);
  auto* g = new TForm(Application);
  g->ReadFormText(text);
  auto* q = dynamic_cast<TDorUvovUzorOderiz*>(g->FindComponent(u"Moment"));
  ASSERT_NE(q, nullptr);
  EXPECT_NEAR(q->DateTime(), EncodeDate(2025, 1, 2) + EncodeTime(8, 15, 0, 0), 1e-6);
  TObject::Free(g);
}

}  // namespace
