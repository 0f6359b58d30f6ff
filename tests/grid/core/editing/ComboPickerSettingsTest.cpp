// Settings of the combo box and the date-time picker: a flat combo taking its parent's colour
// (and giving it back), the dropped list's width, selecting an item by its text, and the
// focus border of the flat look, shown while the control is hovered or active; in both
// reading orders.
#include <gtest/gtest.h>

#include <string>

#include "grid/core/editing/DatePickers.h"
#include "grid/core/editing/LabelledCombo.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/lists/ListMessages.h"
#include "platform/ui/window/Messages.h"
#include "tests/grid/core/GridTestSupport.h"

namespace combo_picker_settings_tests {

using GridTest::ControlPicture;
using GridTest::Pump;

const char* OrderName(TBiDiMode Mode) { return Mode == bdRightToLeft ? "right to left" : "left to right"; }

struct Shown {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TVadComboBox* Combo = nullptr;
  TEdit* Other = nullptr;
  explicit Shown(TBiDiMode Mode) {
    Form->SetBounds(80, 80, 360, 160);
    Form->SetBiDiMode(Mode);
    Form->SetColor(TColor(0xC0E0C0));
    Combo = new TVadComboBox(Form.get());
    Combo->SetParent(Form.get());
    Combo->SetBounds(20, 20, 160, 24);
    for (const char16_t* t : {u"یک", u"two", u"سه"}) Combo->Items()->Add(t);
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(20, 80, 100, 24);
    TestInput::ShowAndActivate(Form.get());
    Other->SetFocus();
    Pump();
  }
};

TEST(ComboSettings, AFlatComboTakesItsParentsColourAndGivesItBack) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Shown s(mode);
    s.Combo->SetColor(TColor(0xF0F0FF));
    s.Combo->SetFlat(true);
    EXPECT_EQ(s.Combo->Color(), s.Form->Color());
    s.Combo->SetFlat(false);
    EXPECT_EQ(s.Combo->Color(), TColor(0xF0F0FF));
    // Without FlatParentColor the combo keeps its own.
    s.Combo->SetFlatParentColor(false);
    s.Combo->SetFlat(true);
    EXPECT_EQ(s.Combo->Color(), TColor(0xF0F0FF));
  }
}

// A flat combo read disabled comes back, once enabled, in the colour it was read with (or its
// parent's, when it follows the parent), not in a default.
TEST(ComboSettings, AFlatComboReadDisabledIsEnabledInTheColourItWasReadWith) {
  struct Case {
    const char* What;
    const char16_t* FlatParentColor;
    TColor Want;
  };
  for (const Case& k : {Case{"own colour", u"False", TColor(0x80FFFF)}, Case{"parent's colour", u"True", TColor(0xC0E0C0)}}) {
    SCOPED_TRACE(k.What);
    auto f = std::make_unique<TForm>(nullptr);
    f->ReadFormText(String(uR"(object FlatForm: TForm
  Left = 0
  Top = 0
  Width = 300
  Height = 120
  Color = 12640448
  Caption = 'x'
  object Flat1: TVadComboBox
    Left = 20
    Top = 20
    Width = 160
    Height = 24
    Color = 8454143
    Enabled = False
    Flat = True
    FlatParentColor = )") + k.FlatParentColor + uR"(
  end
end
)");
    auto* c = dynamic_cast<TVadComboBox*>(f->FindComponent(u"Flat1"));
    ASSERT_NE(c, nullptr);
    f->Show();
    Pump();
    c->SetEnabled(true);
    EXPECT_EQ(c->Color(), k.Want);
    EXPECT_EQ(ColorToRGB(ControlPicture(c)->Canvas()->Pixels(40, 2)), ColorToRGB(k.Want));
  }
}

TEST(ComboSettings, TheDroppedListTakesItsWidth) {
  Shown s(bdLeftToRight);
  EXPECT_EQ(SendMessage(s.Combo->Handle(), CB_GETDROPPEDWIDTH, 0, 0), 160);
  s.Combo->SetDropWidth(260);
  EXPECT_EQ(s.Combo->DropWidth(), 260);
  EXPECT_EQ(SendMessage(s.Combo->Handle(), CB_GETDROPPEDWIDTH, 0, 0), 260);
}

TEST(ComboSettings, SelectItemFindsTheExactText) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Shown s(mode);
    s.Combo->SelectItem(u"سه");
    EXPECT_EQ(s.Combo->ItemIndex(), 2);
    s.Combo->SelectItem(u"two");
    EXPECT_EQ(s.Combo->ItemIndex(), 1);
    s.Combo->SelectItem(u"four");  // none: nothing changes
    EXPECT_EQ(s.Combo->ItemIndex(), 1);
  }
}

// The outermost pixel at the middle of the leading edge.
// A picker of the flat look beside the combo.
TVadDateTimePicker* FlatPicker(Shown& S) {
  auto* p = new TVadDateTimePicker(S.Form.get());
  p->SetParent(S.Form.get());
  p->SetBounds(200, 20, 140, 24);
  p->SetMetroStyle(true);
  return p;
}

COLORREF Edge(TWinControl* C) {
  auto pic = ControlPicture(C);
  return ColorToRGB(pic->Canvas()->Pixels(0, C->Height() / 2));
}

TEST(ComboSettings, TheFocusBorderShowsWhileHoveredOrActive) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Shown s(mode);
    s.Combo->SetFlat(true);
    s.Combo->SetFocusBorder(true);
    Pump();
    const COLORREF parent = ColorToRGB(s.Form->Color());
    EXPECT_EQ(Edge(s.Combo), parent);
    s.Combo->Perform(CM_MOUSEENTER, 0, 0);
    Pump();
    const COLORREF hovered = Edge(s.Combo);
    EXPECT_NE(hovered, parent);  // the sunken edge
    s.Combo->Perform(CM_MOUSELEAVE, 0, 0);
    Pump();
    EXPECT_EQ(Edge(s.Combo), parent);
    s.Combo->SetFocus();
    Pump();
    EXPECT_EQ(Edge(s.Combo), hovered);
    // Without FocusBorder the flat frame stays the parent's colour.
    s.Combo->SetFocusBorder(false);
    Pump();
    EXPECT_EQ(Edge(s.Combo), parent);
  }
}

// IsVista leaves the frame to the platform unless BorderColor is set.
TEST(ComboSettings, IsVistaLeavesTheFrameToThePlatformWithoutAFrameColour) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Shown s(mode);
    const COLORREF platform = Edge(s.Combo);
    s.Combo->SetFlat(true);
    Pump();
    const COLORREF parent = ColorToRGB(s.Form->Color());
    ASSERT_NE(platform, parent);
    EXPECT_EQ(Edge(s.Combo), parent);
    s.Combo->SetIsVista(true);
    Pump();
    EXPECT_EQ(Edge(s.Combo), platform);
    s.Combo->SetBorderColor(clNavy);
    Pump();
    EXPECT_EQ(Edge(s.Combo), ColorToRGB(clNavy));
  }
}

TEST(PickerSettings, TheFocusBorderShowsWhileHoveredOrActive) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Shown s(mode);
    TVadDateTimePicker* p = FlatPicker(s);
    p->SetFocusBorder(true);
    Pump();
    const COLORREF parent = ColorToRGB(s.Form->Color());
    EXPECT_EQ(Edge(p), parent);
    p->Perform(CM_MOUSEENTER, 0, 0);
    Pump();
    const COLORREF hovered = Edge(p);
    EXPECT_NE(hovered, parent);
    p->Perform(CM_MOUSELEAVE, 0, 0);
    Pump();
    EXPECT_EQ(Edge(p), parent);
    p->SetFocus();
    Pump();
    EXPECT_EQ(Edge(p), hovered);
    // A frame colour of its own wins over the focus border.
    p->SetBorderColor(clNavy);
    Pump();
    EXPECT_EQ(Edge(p), ColorToRGB(clNavy));
  }
}

// A disabled picker of the flat look frames in 0xB99D7F, with or without frame colours of its
// own; enabled again, it takes its own frame back.
TEST(PickerSettings, ADisabledPickerFramesInTheDisabledColour) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Shown s(mode);
    TVadDateTimePicker* p = FlatPicker(s);
    p->SetEnabled(false);
    Pump();
    const COLORREF disabled = ColorToRGB(TColor(0xB99D7F));
    EXPECT_EQ(Edge(p), disabled);
    p->SetBorderColor(clNavy);
    Pump();
    EXPECT_EQ(Edge(p), disabled);
    p->SetEnabled(true);
    Pump();
    EXPECT_EQ(Edge(p), ColorToRGB(clNavy));
    p->SetBorderColor(clNoColor);
    Pump();
    EXPECT_EQ(Edge(p), ColorToRGB(s.Form->Color()));
  }
}

}  // namespace combo_picker_settings_tests
