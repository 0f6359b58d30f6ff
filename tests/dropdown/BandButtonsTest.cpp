// The header and footer buttons: the band's background shows under them, the caption's
// accelerator clicks them, and check buttons stay down, one per group unless the group allows
// all up; driven by clicks and keys in both reading orders.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dropdown/edit/DropDownEdit.h"
#include "dropdown/edit/PopupBands.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "tests/support/UserInput.h"

namespace band_buttons_tests {

const char* OrderName(TBiDiMode Mode) { return Mode == bdRightToLeft ? "right to left" : "left to right"; }

// Buttons on a header band on a form; the band is green so its background is easy to see.
struct Band {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TAdvButtonAppearance Appearance;
  TAdvHeader* Header = nullptr;
  std::vector<TAdvButton*> Buttons;
  std::vector<Integer> Clicks;
  Band(TBiDiMode Mode, Integer Count) {
    Form->SetBounds(80, 80, 320, 120);
    Form->SetBiDiMode(Mode);
    Header = new TAdvHeader(Form.get());
    Header->SetParent(Form.get());
    Header->SetBounds(0, 0, 300, 40);
    Header->Appearance()->SetColor(TColor(0x00C000));
    Header->Appearance()->SetColorTo(clNone);
    Header->Appearance()->SetBorderColor(clNone);
    // Clear faces: what shows is the band under the button.
    Appearance.SetColor(clNone);
    Appearance.SetColorTo(clNone);
    // The first button takes the focus, which shows the hot face.
    Appearance.SetColorHot(clNone);
    Appearance.SetColorHotTo(clNone);
    for (Integer i = 0; i < Count; ++i) {
      auto* b = new TAdvButton(Header);
      b->SetParent(Header);
      b->SetAppearance(&Appearance);
      b->SetBounds(10 + i * 60, 8, 50, 24);
      b->SetTag(i);
      b->OnClick = [this](TObject* s) { Clicks.push_back(static_cast<TAdvButton*>(s)->Tag()); };
      Buttons.push_back(b);
    }
    TestInput::ShowAndActivate(Form.get());
  }
  // Clicks near one end of the button and then the other, so that two clicks in a row are two
  // presses and not a double click.
  void Click(Integer Index) {
    TAdvButton* b = Buttons[size_t(Index)];
    const Integer x = (Clicked++ % 2 == 0) ? 6 : b->Width() - 6;
    TestInput::ClickAt(b, TPoint(x, b->Height() / 2));
    TestInput::Pump();
  }
  Integer Clicked = 0;
};

TEST(BandButtons, TheBandShowsUnderAClearButton) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Band band(mode, 1);
    TAdvButton* b = band.Buttons[0];
    TestInput::Pump();
    TBitmap picture(b->Width(), b->Height());
    picture.Canvas()->Brush()->SetColor(clWhite);
    picture.Canvas()->FillRect(TRect(0, 0, b->Width(), b->Height()));
    b->PaintTo(picture.Canvas(), 0, 0);
    // Inside the button's border: the band's green, not the form's grey or a blank.
    EXPECT_EQ(ColorToRGB(picture.Canvas()->Pixels(b->Width() / 2, 4)), COLORREF(0x00C000));
    EXPECT_EQ(ColorToRGB(picture.Canvas()->Pixels(5, b->Height() / 2)), COLORREF(0x00C000));
  }
}

TEST(BandButtons, TheCaptionsAcceleratorClicksTheButton) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Band band(mode, 2);
    band.Buttons[0]->SetCaption(u"&Apply");
    band.Buttons[1]->SetCaption(u"&Close");
    EXPECT_EQ(band.Buttons[1]->Perform(CM_DIALOGCHAR, u'c', 0), 1);
    EXPECT_EQ(band.Buttons[0]->Perform(CM_DIALOGCHAR, u'c', 0), 0);
    // Through the form, as Alt and the letter reach it.
    EXPECT_NE(band.Form->Perform(CM_DIALOGCHAR, u'a', 0), 0);
    EXPECT_EQ(band.Clicks, (std::vector<Integer>{1, 0}));
    band.Buttons[0]->SetEnabled(false);
    EXPECT_EQ(band.Buttons[0]->Perform(CM_DIALOGCHAR, u'a', 0), 0);
    EXPECT_EQ(band.Clicks.size(), 2u);
  }
}

TEST(BandButtons, ACheckButtonStaysDownUntilPressedAgain) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Band band(mode, 1);
    TAdvButton* b = band.Buttons[0];
    b->SetStyle(tasCheck);
    band.Click(0);
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(b->State(), absDown);
    band.Click(0);
    EXPECT_FALSE(b->Down());
    EXPECT_EQ(band.Clicks, (std::vector<Integer>{0, 0}));
  }
}

struct GroupCase {
  bool AllowAllUp;
  std::vector<Integer> Presses;  // buttons clicked in turn
  std::vector<bool> Down;        // afterwards
};

TEST(BandButtons, CheckButtonsOfAGroupKeepOneDown) {
  const GroupCase cases[] = {
      {false, {0}, {true, false, false}},
      {false, {0, 1}, {false, true, false}},
      {false, {0, 2, 1}, {false, true, false}},
      {false, {1, 1}, {false, true, false}},  // the one down stays down
      {true, {1, 1}, {false, false, false}},  // unless all may be up
      {true, {0, 2}, {false, false, true}},
  };
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft})
    for (const GroupCase& c : cases) {
      SCOPED_TRACE(std::string(OrderName(mode)) + (c.AllowAllUp ? ", all up allowed" : ""));
      Band band(mode, 3);
      for (TAdvButton* b : band.Buttons) {
        b->SetStyle(tasCheck);
        b->SetGroupIndex(1);
        b->SetAllowAllUp(c.AllowAllUp);
      }
      for (Integer p : c.Presses) band.Click(p);
      for (size_t i = 0; i < c.Down.size(); ++i) EXPECT_EQ(band.Buttons[i]->Down(), c.Down[i]) << "button " << i;
    }
}

TEST(BandButtons, SettingDownInCodePutsTheOthersOfTheGroupUp) {
  Band band(bdLeftToRight, 3);
  for (TAdvButton* b : band.Buttons) {
    b->SetStyle(tasCheck);
    b->SetGroupIndex(7);
  }
  band.Buttons[2]->SetGroupIndex(8);
  band.Buttons[2]->SetDown(true);
  band.Buttons[0]->SetDown(true);
  band.Buttons[1]->SetDown(true);
  EXPECT_FALSE(band.Buttons[0]->Down());
  EXPECT_TRUE(band.Buttons[1]->Down());
  // Another group is left alone.
  EXPECT_TRUE(band.Buttons[2]->Down());
}

TEST(BandButtons, APlainButtonWithoutAGroupNeverStaysDown) {
  Band band(bdLeftToRight, 1);
  band.Buttons[0]->SetDown(true);
  EXPECT_FALSE(band.Buttons[0]->Down());
  band.Click(0);
  EXPECT_FALSE(band.Buttons[0]->Down());
  EXPECT_EQ(band.Buttons[0]->State(), absUp);
}

TEST(BandButtons, EnterAndSpaceClickTheFocusedButton) {
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    SCOPED_TRACE(OrderName(mode));
    Band band(mode, 2);
    band.Buttons[1]->SetFocus();
    TestInput::Pump();
    TestInput::PressKey(VK_SPACE);
    TestInput::PressKey(VK_RETURN);
    TestInput::Pump();
    EXPECT_EQ(band.Clicks, (std::vector<Integer>{1, 1}));
  }
}

}  // namespace band_buttons_tests
