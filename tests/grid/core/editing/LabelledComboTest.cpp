// The combo box's attached label in its thirteen positions, kept in step when the combo moves,
// hides or is disabled, and a labelled combo from a form description.
#include <gtest/gtest.h>

#include "grid/core/editing/LabelledCombo.h"
#include "platform/classes/TypInfo.h"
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
  end
end
)");
  auto* c = dynamic_cast<TVadComboBox*>(f->FindComponent(u"Unit1"));
  ASSERT_NE(c, nullptr);
  ASSERT_NE(c->ComboLabel(), nullptr);
  EXPECT_EQ(c->ComboLabel()->Parent(), f);
  EXPECT_EQ(c->ComboLabel()->Left(), 120);
  EXPECT_EQ(c->ComboLabel()->Top(), 40 - c->ComboLabel()->Height() - 2);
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

}  // namespace
