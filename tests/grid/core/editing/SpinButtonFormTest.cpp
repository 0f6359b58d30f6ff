// The arrow pair placed on a form by itself: every property a form description gives it takes
// effect (direction, colours, the control that takes the focus, the click handlers, the arrow
// pictures) and is written back under its name; it is no tab stop unless asked.
#include <gtest/gtest.h>

#include <memory>

#include "grid/core/editing/SpinEdit.h"
#include "platform/classes/FormText.h"
#include "platform/classes/TypInfo.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "tests/grid/core/GridTestSupport.h"
#include "tests/support/UserInput.h"

namespace spin_button_form_tests {

using GridTest::Pump;

class TSpinButtonForm : public TForm {
  TESSOR_CLASS(TSpinButtonForm, TForm)
 public:
  explicit TSpinButtonForm(TComponent* AOwner) : TForm(AOwner) {}
  TVadSpinButton* Spin() const { return dynamic_cast<TVadSpinButton*>(FindComponent(u"Spin1")); }
  TEdit* Edit() const { return dynamic_cast<TEdit*>(FindComponent(u"Edit1")); }
  Integer Ups = 0, Downs = 0;
  void SpinUp(TObject*) { ++Ups; }
  void SpinDown(TObject*) { ++Downs; }
};
TESSOR_IMPLEMENT_CLASS(TSpinButtonForm, TForm)

const char16_t* const FormText =
    uR"(object SpinButtonForm: TSpinButtonForm
  Left = 80
  Top = 80
  Caption = 'x'
  ClientHeight = 120
  ClientWidth = 240
  object Edit1: TEdit
    Left = 10
    Top = 10
    Width = 100
    TabOrder = 0
  end
  object Spin1: TVadSpinButton
    Left = 130
    Top = 10
    Width = 15
    Height = 25
    Direction = spHorizontal
    FocusControl = Edit1
    ButtonColor = clRed
    ButtonColorHot = clLime
    ButtonColorDown = clBlue
    ButtonTextColor = clNavy
    ButtonTextColorHot = clTeal
    ButtonTextColorDown = clMaroon
    ButtonBorderColor = clRed
    OnDownClick = SpinDown
    OnUpClick = SpinUp
  end
end
)";

class SpinButtonForm : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterClassProps<TSpinButtonForm>([](TPropRegistrar<TSpinButtonForm>& r) {
      r.Method(u"SpinUp", &TSpinButtonForm::SpinUp);
      r.Method(u"SpinDown", &TSpinButtonForm::SpinDown);
    });
    RegisterClass(TSpinButtonForm::StaticClass());
  }
  static std::unique_ptr<TSpinButtonForm> Read(const String& Text) {
    auto f = std::make_unique<TSpinButtonForm>(nullptr);
    f->ReadFormText(Text);
    return f;
  }
};

void Click(TVadSpinButton* B, const TRect& R) {
  const LPARAM at = MAKELPARAM((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  SendMessage(B->Handle(), WM_MOUSEMOVE, 0, at);
  SendMessage(B->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(B->Handle(), WM_LBUTTONUP, 0, at);
}

TColor Middle(TVadSpinButton* B, const TRect& R) {
  TBitmap pic(B->Width(), B->Height());
  B->PaintTo(pic.Canvas(), 0, 0);
  return pic.Canvas()->Pixels(R.Left + 2, R.Top + 2);
}

TEST_F(SpinButtonForm, TheDescriptionsPropertiesTakeEffect) {
  auto f = Read(FormText);
  TVadSpinButton* b = f->Spin();
  ASSERT_NE(b, nullptr);
  TestInput::ShowAndActivate(f.get());
  // Side by side: at least 20 wide.
  EXPECT_EQ(b->Direction(), spHorizontal);
  EXPECT_EQ(b->Width(), 20);
  EXPECT_EQ(b->FocusControl(), f->Edit());
  EXPECT_FALSE(b->TabStop());
  // The button colour fills the arrows.
  EXPECT_EQ(ColorToRGB(Middle(b, b->UpRect())), ColorToRGB(clRed));
  EXPECT_EQ(ColorToRGB(Middle(b, b->DownRect())), ColorToRGB(clRed));
  // Clicks reach the handlers the description names and hand the focus to the edit.
  Click(b, b->UpRect());
  Click(b, b->UpRect());
  Click(b, b->DownRect());
  Pump();
  EXPECT_EQ(f->Ups, 2);
  EXPECT_EQ(f->Downs, 1);
  EXPECT_TRUE(f->Edit()->Focused());
  EXPECT_EQ(b->ButtonTextColor(), clNavy);
  EXPECT_EQ(b->ButtonTextColorHot(), clTeal);
  EXPECT_EQ(b->ButtonTextColorDown(), clMaroon);
  EXPECT_EQ(b->ButtonBorderColor(), clRed);
  EXPECT_EQ(b->ButtonColorHot(), clLime);
  EXPECT_EQ(b->ButtonColorDown(), clBlue);
}

TEST_F(SpinButtonForm, EveryPropertyIsWrittenBackUnderItsName) {
  auto f = Read(FormText);
  TVadSpinButton* b = f->Spin();
  ASSERT_NE(b, nullptr);
  // Pictures of the caller's own: a strip of two.
  TBitmap strip(14, 5);
  strip.Canvas()->Brush()->SetColor(TColor(0x00A000));
  strip.Canvas()->FillRect(TRect(0, 0, 14, 5));
  b->SetUpGlyph(&strip);
  b->SetUpNumGlyphs(2);
  b->SetDownNumGlyphs(3);
  b->SetTabStop(true);
  const String text = WriteComponentToText(f.get());
  for (const char16_t* line :
       {u"Direction = spHorizontal", u"FocusControl = Edit1", u"ButtonColor = clRed", u"ButtonColorHot = clLime",
        u"ButtonColorDown = clBlue", u"ButtonTextColor = clNavy", u"ButtonTextColorHot = clTeal",
        u"ButtonTextColorDown = clMaroon", u"ButtonBorderColor = clRed", u"OnUpClick = SpinUp",
        u"OnDownClick = SpinDown", u"UpNumGlyphs = 2", u"DownNumGlyphs = 3", u"TabStop = True"})
    EXPECT_NE(text.find(line), String::npos) << UTF8Encode(line);
  auto g = Read(text);
  TVadSpinButton* c = g->Spin();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->UpNumGlyphs(), 2);
  EXPECT_EQ(c->DownNumGlyphs(), 3);
  ASSERT_EQ(c->UpGlyph()->Width(), 14);
  EXPECT_EQ(ColorToRGB(c->UpGlyph()->Canvas()->Pixels(3, 2)), ColorToRGB(TColor(0x00A000)));
  EXPECT_TRUE(c->TabStop());
  EXPECT_EQ(c->FocusControl(), g->Edit());
  // Left at their defaults, the glyph counts and the tab stop are not written.
  auto h = Read(FormText);
  const String plain = WriteComponentToText(h.get());
  EXPECT_EQ(plain.find(u"NumGlyphs"), String::npos);
  EXPECT_EQ(plain.find(u"TabStop = False"), String::npos);
}

}  // namespace spin_button_form_tests
