// Pictures of the drop-down edit's arrow button in its faces and states, compared with their
// references: the classic face and the visual style's combo-box button (normal, hot, pressed,
// disabled, and disabled by a read-only edit), a glyph of its own (with a disabled picture in
// its strip), a colour-tones set, and the push-button style (visual style, classic, flat raised
// and etched, pressed, and held up), in both reading orders of the edit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dropdown/edit/DropDownEdit.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "tests/support/DesktopThemeCalls.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/UserInput.h"

namespace arrow_button_picture_tests {

// A strip of 16 x 16 glyph pictures: a red square, and for two-picture strips a grey one.
std::unique_ptr<TBitmap> SquareGlyph(Integer Pictures) {
  auto b = std::make_unique<TBitmap>(16 * Pictures, 16);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clFuchsia);  // the transparent colour (bottom-left pixel)
  c->FillRect(TRect(0, 0, 16 * Pictures, 16));
  const TColor colors[] = {TColor(0x2020D0), TColor(0x909090)};
  for (Integer i = 0; i < Pictures; ++i) {
    c->Brush()->SetColor(colors[i]);
    c->Pen()->SetColor(clBlack);
    c->Rectangle(TRect(16 * i + 3, 3, 16 * i + 13, 13));
  }
  return b;
}

// Edits side by side on a form; each case sets up its edit, and the strip of their buttons is
// the picture.
struct Row {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  std::vector<TAdvCustomDropDown*> Edits;
  Row(TBiDiMode Mode, Integer Count, Integer ButtonWidth) {
    Form->SetBounds(60, 60, 40 + Count * (ButtonWidth + 70), 80);
    Form->SetColor(clWhite);
    Form->SetBiDiMode(Mode);
    for (Integer i = 0; i < Count; ++i) {
      auto* e = new TAdvCustomDropDown(Form.get());
      e->SetParent(Form.get());
      e->SetBounds(10 + i * (ButtonWidth + 70), 10, ButtonWidth + 60, 24);
      e->SetDropDownButtonWidth(ButtonWidth);
      Edits.push_back(e);
    }
    TestInput::ShowAndActivate(Form.get());
  }
  // The buttons one after the other, 2 pixels apart.
  std::unique_ptr<TBitmap> Picture() {
    TestInput::Pump();
    for (TAdvCustomDropDown* e : Edits) e->Button()->Repaint();
    const Integer w = Edits[0]->Button()->Width(), h = Edits[0]->Button()->Height();
    auto out = std::make_unique<TBitmap>(Integer(Edits.size()) * (w + 2), h);
    out->Canvas()->Brush()->SetColor(clWhite);
    out->Canvas()->FillRect(TRect(0, 0, out->Width(), h));
    for (size_t i = 0; i < Edits.size(); ++i) {
      TBitmap one(w, h);
      Edits[i]->Button()->PaintTo(one.Canvas(), 0, 0);
      out->Canvas()->Draw(Integer(i) * (w + 2), 0, &one);
    }
    return out;
  }
};

void Hot(TAdvCustomDropDown* E) { E->Button()->SpeedButton()->Perform(CM_MOUSEENTER, 0, 0); }
// Held down; the click the release would report goes nowhere.
void Pressed(TAdvCustomDropDown* E) {
  E->Button()->OnClick = nullptr;
  E->Button()->SpeedButton()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
}
void Release(TAdvCustomDropDown* E) { E->Button()->SpeedButton()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(4, 4)); }

using ArrowSetup = std::function<void(TAdvCustomDropDown*)>;

// The five states of the drop-down face: normal, hot, pressed, disabled, read-only.
const std::vector<ArrowSetup>& DropDownStates() {
  static const std::vector<ArrowSetup> states = {
      [](TAdvCustomDropDown*) {},
      Hot,
      Pressed,
      [](TAdvCustomDropDown* E) { E->SetEnabled(false); },
      [](TAdvCustomDropDown* E) { E->SetReadOnly(true); },
  };
  return states;
}

std::string Suffix(TBiDiMode Mode) { return Mode == bdRightToLeft ? "-rtl.png" : ".png"; }

std::unique_ptr<TBitmap> StatesPicture(TBiDiMode Mode, const std::vector<ArrowSetup>& States, const ArrowSetup& Common,
                                       Integer ButtonWidth = 17) {
  Row r(Mode, Integer(States.size()), ButtonWidth);
  for (size_t i = 0; i < States.size(); ++i) {
    Common(r.Edits[i]);
    States[i](r.Edits[i]);
  }
  auto out = r.Picture();
  for (TAdvCustomDropDown* e : r.Edits) Release(e);
  return out;
}

TEST(ArrowButtonPictures, ClassicFaceInItsStates) {
  TEmptyThemeCalls none;
  TInstalledThemeCalls installed(&none);
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    auto out = StatesPicture(mode, DropDownStates(), [](TAdvCustomDropDown*) {});
    EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "arrow-classic" + Suffix(mode)));
  }
}

TEST(ArrowButtonPictures, VisualStyleComboButtonInItsStates) {
  TDesktopThemeCalls desktop;
  TInstalledThemeCalls installed(&desktop);
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    auto out = StatesPicture(mode, DropDownStates(), [](TAdvCustomDropDown*) {});
    EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "arrow-themed" + Suffix(mode)));
  }
}

TEST(ArrowButtonPictures, AGlyphOfItsOwnAndColourTones) {
  TEmptyThemeCalls none;
  TInstalledThemeCalls installed(&none);
  auto single = SquareGlyph(1), strip = SquareGlyph(2);
  const std::vector<ArrowSetup> cases = {
      [&](TAdvCustomDropDown* E) { E->SetDropDownButtonGlyph(single.get()); },
      [&](TAdvCustomDropDown* E) {
        E->SetDropDownButtonGlyph(strip.get());
        E->Button()->SetNumGlyphs(2);
      },
      [&](TAdvCustomDropDown* E) {
        // The strip's second picture shows while disabled.
        E->SetDropDownButtonGlyph(strip.get());
        E->Button()->SetNumGlyphs(2);
        E->Button()->SpeedButton()->SetEnabled(false);
      },
      [](TAdvCustomDropDown* E) {
        E->Button()->ButtonColor = TColor(0xF0D0B0);
        E->Button()->ButtonColorHot = TColor(0xB0E0F0);
        E->Button()->ButtonColorDown = TColor(0x80C0F0);
        E->Button()->ButtonBorderColor = TColor(0x806040);
        E->Button()->ButtonTextColor = TColor(0x400000);
      },
      [](TAdvCustomDropDown* E) {
        E->Button()->ButtonColor = TColor(0xF0D0B0);
        E->Button()->ButtonColorHot = TColor(0xB0E0F0);
        E->Button()->ButtonBorderColor = TColor(0x806040);
        Hot(E);
      },
      [](TAdvCustomDropDown* E) {
        E->Button()->ButtonColor = TColor(0xF0D0B0);
        E->Button()->ButtonColorDown = TColor(0x80C0F0);
        E->Button()->ButtonBorderColor = TColor(0x806040);
        Pressed(E);
      },
  };
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    auto out = StatesPicture(mode, cases, [](TAdvCustomDropDown*) {});
    EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "arrow-glyph-tones" + Suffix(mode)));
  }
}

TEST(ArrowButtonPictures, PushButtonStyle) {
  auto glyph = SquareGlyph(1);
  auto asButton = [&](TAdvCustomDropDown* E) {
    E->Button()->SpeedButton()->SetButtonStyle(bsButton);
    E->SetDropDownButtonCaption(u"...");
  };
  const std::vector<ArrowSetup> plain = {
      [](TAdvCustomDropDown*) {},
      Hot,
      Pressed,
      [](TAdvCustomDropDown* E) { E->Button()->SpeedButton()->SetEnabled(false); },
      [&](TAdvCustomDropDown* E) {
        E->SetDropDownButtonCaption(u"");
        E->SetDropDownButtonGlyph(glyph.get());
      },
  };
  const std::vector<ArrowSetup> flat = {
      [](TAdvCustomDropDown* E) { E->Button()->SpeedButton()->SetFlat(true); },
      [](TAdvCustomDropDown* E) {
        E->Button()->SpeedButton()->SetFlat(true);
        E->Button()->SpeedButton()->SetEtched(true);
      },
      [](TAdvCustomDropDown* E) {
        E->Button()->SpeedButton()->SetFlat(true);
        Pressed(E);
      },
      [](TAdvCustomDropDown* E) {
        // Held down but set up: drawn raised.
        E->Button()->SpeedButton()->SetFlat(true);
        Pressed(E);
        E->Button()->SpeedButton()->SetUp();
      },
      [&](TAdvCustomDropDown* E) {
        E->Button()->SpeedButton()->SetFlat(true);
        E->SetDropDownButtonCaption(u"");
        E->SetDropDownButtonGlyph(glyph.get());
      },
  };
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    {
      TDesktopThemeCalls desktop;
      TInstalledThemeCalls installed(&desktop);
      auto out = StatesPicture(mode, plain, asButton, 28);
      EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "arrow-pushbutton-themed" + Suffix(mode)));
    }
    TEmptyThemeCalls none;
    TInstalledThemeCalls installed(&none);
    auto classic = StatesPicture(mode, plain, asButton, 28);
    EXPECT_TRUE(GoldenImage::Matches(classic.get(), "dropdown", "arrow-pushbutton-classic" + Suffix(mode)));
    auto flatOut = StatesPicture(mode, flat, asButton, 28);
    EXPECT_TRUE(GoldenImage::Matches(flatOut.get(), "dropdown", "arrow-pushbutton-flat" + Suffix(mode)));
  }
}

TEST(ArrowButtonStates, PressedHotAndUpFollowTheMouse) {
  Row r(bdLeftToRight, 1, 17);
  TAdvCustomDropDown* e = r.Edits[0];
  TAdvDropDownSpeedButton* b = e->Button()->SpeedButton();
  EXPECT_FALSE(b->Hot());
  Hot(e);
  EXPECT_TRUE(b->Hot());
  b->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(b->Hot());
  Pressed(e);
  EXPECT_TRUE(b->Pressed());
  b->SetUp();
  EXPECT_FALSE(b->Pressed());
  Release(e);
  // The next press shows pressed again.
  Pressed(e);
  EXPECT_TRUE(b->Pressed());
  Release(e);
  EXPECT_FALSE(b->Pressed());
}

}  // namespace arrow_button_picture_tests
