// The drop-down buttons the date picker and the combo box draw themselves: explicit colours at
// rest, hovered and pressed, the visual style where the table can draw it and the classic frame
// where it cannot, the frame colours, and the disabled frame; each look rendered to the test
// output to look at.
#include <gtest/gtest.h>

#include "grid/core/editing/DatePickers.h"
#include "grid/core/editing/LabelledCombo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/DateTime.h"
#include "tests/grid/core/GridTestSupport.h"
#include "tests/support/DesktopThemeCalls.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"

using namespace GridTest;

namespace {

std::unique_ptr<TBitmap> Shot(TWinControl* C) { return ControlPicture(C); }

COLORREF At(TBitmap* B, TPoint P) { return ColorToRGB(B->Canvas()->Pixels(P.X, P.Y)); }

class ControlButtonLooks : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBounds(10, 10, 420, 300);
    ShowAndActivate(Form);
  }
  void TearDown() override { TObject::Free(Form); }
  void Save(TWinControl* C, const std::string& Name) {
    auto b = Shot(C);
    GoldenImage::SaveBitmapPng(b.get(), TestSupport::OutputPath("grid/core/button-looks-" + Name + ".png"));
  }
  TForm* Form = nullptr;
};

TEST_F(ControlButtonLooks, ThePickersButtonShowsItsColoursAtRestHoveredAndPressed) {
  auto* p = new TVadDateTimePicker(Form);
  p->SetParent(Form);
  p->SetBounds(20, 20, 200, 24);
  p->SetFormat(u"yyyy/MM/dd");
  p->SetDateTime(EncodeDate(2024, 2, 29));
  const TColor rest = TColor(0xF0D9C8), hot = TColor(0xC4E8FF), down = TColor(0x4EB6FF);
  p->SetButtonColor(rest);
  p->SetButtonColorHot(hot);
  p->SetButtonColorDown(down);
  p->SetButtonTextColor(clNavy);
  p->SetButtonBorderColor(clGray);
  Pump();
  const TRect b = [&] {
    const Integer w = GetSystemMetrics(SM_CXVSCROLL) + 2;
    return TRect(p->Width() - w + 2, 2, p->Width() - 2, p->Height() - 2);
  }();
  const TPoint face(b.Left + 3, b.Top + 2);
  EXPECT_EQ(At(Shot(p).get(), face), ColorToRGB(rest));
  TestInput::MoveMouseTo(p, TPoint(b.Left + 4, 10));
  Pump();
  ASSERT_TRUE(p->ButtonHover());
  EXPECT_EQ(At(Shot(p).get(), face), ColorToRGB(hot));
  Save(p, "picker-hot");
  p->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(b.Left + 4, 10));
  Pump();
  EXPECT_TRUE(p->ButtonDown());
  EXPECT_EQ(At(Shot(p).get(), face), ColorToRGB(down));
  Save(p, "picker-pressed");
  p->Perform(WM_LBUTTONUP, 0, MAKELPARAM(b.Left + 4, 10));
  p->SetDroppedDown(false);
  // Leaving the control ends the hover.
  p->Perform(CM_MOUSELEAVE, 0, LPARAM(p));
  EXPECT_FALSE(p->ButtonHover());
  // A frame colour belongs to the flat look: over the 3D look's sunken edge nothing more is
  // drawn. Flat, it frames the picker, and a disabled one frames in the disabled colour.
  const COLORREF edge = At(Shot(p).get(), TPoint(60, 0));
  p->SetBorderColor(clGreen);
  EXPECT_EQ(At(Shot(p).get(), TPoint(60, 0)), edge);
  p->SetMetroStyle(true);
  EXPECT_EQ(At(Shot(p).get(), TPoint(60, 0)), ColorToRGB(clGreen));
  p->SetEnabled(false);
  EXPECT_EQ(At(Shot(p).get(), TPoint(60, 0)), ColorToRGB(TColor(0xB99D7F)));
  Save(p, "picker-disabled");
}

TEST_F(ControlButtonLooks, ThePickersThemedButtonFallsBackToTheClassicFrame) {
  auto* p = new TVadDateTimePicker(Form);
  p->SetParent(Form);
  p->SetBounds(20, 20, 200, 24);
  Pump();
  std::unique_ptr<TBitmap> themed, classic;
  {
    TDesktopThemeCalls desktop;
    TInstalledThemeCalls installed(&desktop);
    themed = Shot(p);
    Save(p, "picker-themed");
  }
  {
    TEmptyThemeCalls empty;
    TInstalledThemeCalls installed(&empty);
    classic = Shot(p);
    Save(p, "picker-classic");
  }
  auto unthemed = Shot(p);  // no table at all
  EXPECT_GT(GoldenImage::Compare(GoldenImage::PictureOf(themed.get()), GoldenImage::PictureOf(classic.get()), 0).Pixels,
            0);
  EXPECT_EQ(GoldenImage::Compare(GoldenImage::PictureOf(unthemed.get()), GoldenImage::PictureOf(classic.get()), 0).Pixels,
            0);
}

TEST_F(ControlButtonLooks, TheComboDrawsItsOwnButtonFlatColouredOrThemed) {
  auto* c = new TVadComboBox(Form);
  c->SetParent(Form);
  c->SetBounds(20, 60, 200, 24);
  c->Items()->SetCommaText(u"\u0645\u062A\u0631,\u06A9\u06CC\u0644\u0648");
  c->SetItemIndex(0);
  // The width is kept within 14 to 32.
  c->SetButtonWidth(13);
  EXPECT_EQ(c->ButtonWidth(), 19);
  c->SetButtonWidth(33);
  EXPECT_EQ(c->ButtonWidth(), 19);
  c->SetButtonWidth(32);
  EXPECT_EQ(c->ButtonWidth(), 32);
  c->SetButtonWidth(19);
  Pump();
  const TRect b = c->DropButtonRect();
  const TPoint face(b.Left + 2, b.Top + 2);
  auto platform = Shot(c);
  EXPECT_NE(At(platform.get(), face), ColorToRGB(TColor(0xF0D9C8)));
  c->SetButtonColor(TColor(0xF0D9C8));
  c->SetButtonColorHot(TColor(0xC4E8FF));
  c->SetButtonBorderColor(clGray);
  c->SetFlat(true);
  c->SetFlatLineColor(clBlue);
  EXPECT_EQ(At(Shot(c).get(), face), ColorToRGB(TColor(0xF0D9C8)));
  EXPECT_EQ(At(Shot(c).get(), TPoint(40, c->Height() - 1)), ColorToRGB(clBlue));
  Save(c, "combo-flat-coloured");
  c->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(b.Left + 3, 10));
  Pump();
  ASSERT_TRUE(c->ButtonHover());
  EXPECT_EQ(At(Shot(c).get(), face), ColorToRGB(TColor(0xC4E8FF)));
  c->Perform(CM_MOUSELEAVE, 0, LPARAM(c));
  EXPECT_FALSE(c->ButtonHover());
  // Without colours: the visual style's button, or the flat frame control where the table
  // cannot draw.
  c->SetButtonColor(clNoColor);
  std::unique_ptr<TBitmap> themed, classic;
  {
    TDesktopThemeCalls desktop;
    TInstalledThemeCalls installed(&desktop);
    themed = Shot(c);
    Save(c, "combo-flat-themed");
  }
  classic = Shot(c);
  Save(c, "combo-flat-classic");
  EXPECT_GT(GoldenImage::Compare(GoldenImage::PictureOf(themed.get()), GoldenImage::PictureOf(classic.get()), 0).Pixels,
            0);
  // A disabled combo in the visual style without the disabled border shows the disabled frame.
  c->SetFlat(false);
  c->SetDisabledBorder(false);
  c->SetEnabled(false);
  EXPECT_EQ(At(Shot(c).get(), TPoint(40, 0)), ColorToRGB(TColor(0xB99D7F)));
  Save(c, "combo-disabled");
}

TEST_F(ControlButtonLooks, UnderRightToLeftTheButtonsSitAtTheLeftEnd) {
  Form->SetBiDiMode(bdRightToLeft);
  auto* c = new TVadComboBox(Form);
  c->SetParent(Form);
  c->SetBounds(20, 60, 200, 24);
  c->SetButtonColor(TColor(0xF0D9C8));
  auto* p = new TVadDateTimePicker(Form);
  p->SetParent(Form);
  p->SetBounds(20, 120, 200, 24);
  p->SetButtonColor(TColor(0xF0D9C8));
  Pump();
  ASSERT_TRUE(c->UseRightToLeftAlignment());
  EXPECT_LT(c->DropButtonRect().Right, 40);
  EXPECT_EQ(At(Shot(c).get(), TPoint(5, 5)), ColorToRGB(TColor(0xF0D9C8)));
  EXPECT_EQ(At(Shot(p).get(), TPoint(5, 5)), ColorToRGB(TColor(0xF0D9C8)));
  Save(c, "combo-rtl");
  Save(p, "picker-rtl");
}

}  // namespace

namespace {

// The flat frame without the focus frame: the outer ring and a second one inside it, short of
// the button, in the parent's colour; the third in the combo's own colour.
TEST_F(ControlButtonLooks, TheFlatFramesMiddleRingTakesTheParentsColourShortOfTheButton) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    Form->SetBiDiMode(rtl ? bdRightToLeft : bdLeftToRight);
    Form->SetColor(clLime);
    auto* c = new TVadComboBox(Form);
    c->SetParent(Form);
    c->SetBounds(20, 60, 200, 24);
    c->SetFlatParentColor(false);
    c->SetColor(clYellow);
    c->SetFlat(true);
    Pump();
    ASSERT_EQ(c->UseRightToLeftAlignment(), rtl);
    auto pic = Shot(c);
    const Integer w = c->Width(), h = c->Height(), bw = c->ButtonWidth();
    // x read from the reading start.
    auto at = [&](Integer X, Integer Y) { return At(pic.get(), TPoint(rtl ? w - 1 - X : X, Y)); };
    EXPECT_EQ(at(0, h / 2), ColorToRGB(clLime));
    EXPECT_EQ(at(1, h / 2), ColorToRGB(clLime));
    EXPECT_EQ(at(40, 1), ColorToRGB(clLime));
    EXPECT_EQ(at(40, h - 2), ColorToRGB(clLime));
    EXPECT_EQ(at(w - 2 - bw, h / 2), ColorToRGB(clLime));  // the middle ring's far side
    EXPECT_EQ(at(2, h / 2), ColorToRGB(clYellow));
    EXPECT_EQ(at(40, 2), ColorToRGB(clYellow));
    Save(c, rtl ? "combo-flat-rings-rtl" : "combo-flat-rings");
    // The flat line runs along the bottom row and stops short of the button.
    c->SetFlatLineColor(clBlue);
    pic = Shot(c);
    EXPECT_EQ(at(40, h - 1), ColorToRGB(clBlue));
    EXPECT_EQ(at(w - bw - 4, h - 1), ColorToRGB(clBlue));
    EXPECT_EQ(at(w - bw - 2, h - 1), ColorToRGB(clLime));
    TObject::Free(c);
  }
}

}  // namespace
