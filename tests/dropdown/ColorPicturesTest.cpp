// Pictures of the colour panels, the eyedropper pointer, the closed colour drop-down and the
// open time drop-down, compared with their references within a small tolerance.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dropdown/kinds/ColorPickerDropDown.h"
#include "dropdown/kinds/TimePickerDropDown.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/UserInput.h"

namespace color_picture_tests {

// A control on a shown form, painted into a bitmap of its size.
struct Shown {
  // The tests create their controls with this form as owner and never delete them themselves.
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  Shown() {
    Form->SetBounds(100, 100, 320, 260);
    Form->SetColor(clWhite);
    TestInput::ShowAndActivate(Form.get());
  }
  // Hands the control back under its own type, so a test can create, place and keep it in one
  // statement. The control gets the form's white as its background.
  template <class T>
  T* Add(T* Control) {
    Control->SetParent(Form.get());
    Control->SetColor(clWhite);
    return Control;
  }
  // Pumps the message queue before painting, so that work posted by the preceding calls is done
  // first. The bitmap takes the control's size at that moment. Being static, it also serves a
  // popup form that was not added here.
  static std::unique_ptr<TBitmap> Picture(TWinControl* Control) {
    TestInput::Pump();
    auto out = std::make_unique<TBitmap>(Control->Width(), Control->Height());
    Control->PaintTo(out->Canvas(), 0, 0);
    return out;
  }
};

TEST(ColorPictures, Cube) {
  Shown s;
  auto* cube = s.Add(new TAdvColorCubePanel(s.Form.get()));
  // A TColor holds its bytes as blue, green, red, so 0x0000FF is pure red.
  cube->SetSelectedColor(0x0000FF);
  // The move is sent straight to the panel in client coordinates, so the real pointer plays no
  // part in this picture.
  cube->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(91, 80));
  auto out = Shown::Picture(cube);
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "color-cube.png"));
}

// The frame of the cell under the pointer: a red hexagon one pixel inside the cell and a white
// one inside that, each closed at every corner and along both upright sides.
TEST(ColorPictures, TheCubesHotFrameIsClosed) {
  for (Integer index : {1, 63, 64, 100, 127}) {
    SCOPED_TRACE(index);
    Shown s;
    auto* cube = s.Add(new TAdvColorCubePanel(s.Form.get()));
    const TPoint c(cube->Cell(index).X, cube->Cell(index).Y);
    // Here the pointer itself moves, and the hot index is asserted before any pixel is read. A
    // pointer on another cell thus stops the test instead of showing up as many wrong pixels.
    TestInput::MoveMouseTo(cube, c);
    TestInput::Pump();
    ASSERT_EQ(cube->HotIndex(), index);
    auto out = Shown::Picture(cube);
    struct Ring {
      Integer B, A;
      TColor Color;
    };
    // B is the distance from the centre to an upright side, A half that side's height. The red
    // ring {5, 3} has its tips 6 pixels above and below the centre and its sides at x -5 and +5,
    // from y -3 to +3.
    for (const Ring& r : {Ring{5, 3, clRed}, Ring{4, 2, clWhite}}) {
      std::vector<TPoint> expected = {TPoint(c.X, c.Y - 2 * r.A), TPoint(c.X, c.Y + 2 * r.A)};
      // Both ends are included, because the slanted edges meet the upright sides there and a gap
      // would open at those corners first.
      for (Integer y = c.Y - r.A; y <= c.Y + r.A; ++y) {
        expected.push_back(TPoint(c.X - r.B, y));
        expected.push_back(TPoint(c.X + r.B, y));
      }
      for (const TPoint& p : expected)
        EXPECT_EQ(out->Canvas()->Pixels(p.X, p.Y), r.Color) << p.X - c.X << "," << p.Y - c.Y;
    }
  }
}

TEST(ColorPictures, Spectrum) {
  Shown s;
  auto* spectrum = s.Add(new TAdvColorSpectrumPanel(s.Form.get()));
  // Red FF, green A5 and blue 00, which is orange.
  spectrum->SetSelectedColor(0x00A5FF);
  const TRect p = spectrum->SpectrumRect();
  // The point is counted from the spectrum's own rectangle, so it stays on the same spot of the
  // spectrum if the panel's margins change.
  spectrum->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(p.Left + 90, p.Top + 40));
  auto out = Shown::Picture(spectrum);
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "color-spectrum.png"));
}

TEST(ColorPictures, ColourBoxes) {
  Shown s;
  auto* boxes = s.Add(new TCustomColorSelector(s.Form.get()));
  boxes->LoadDiscretePalette();
  boxes->UpdateLayout();
  // Two different boxes are chosen and hot, so one picture covers both states.
  boxes->SetItemIndex(23);
  boxes->SetItemHot(7);
  auto out = Shown::Picture(boxes);
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "color-boxes.png"));
}

TEST(ColorPictures, Eyedropper) {
  // Four times enlarged, on grey so that its white shows.
  TBitmap out(128, 128);
  TCanvas* c = out.Canvas();
  for (Integer y = 0; y < 32; ++y)
    for (Integer x = 0; x < 32; ++x) {
      // Each pointer pixel becomes a 4 by 4 square: pixel (1, 30) fills x 4 to 7 and y 120 to 123,
      // as the rectangle's right and bottom edges are exclusive. Every character other than X and
      // o is drawn as the grey ground.
      const char p = EyedropperPixel(x, y);
      c->Brush()->SetColor(p == 'X' ? clBlack : p == 'o' ? clWhite : TColor(0xA0A0A0));
      c->FillRect(TRect(x * 4, y * 4, x * 4 + 4, y * 4 + 4));
    }
  // Asked of the pixel itself, since the picture's tolerance could let one wrong square pass.
  EXPECT_EQ(EyedropperPixel(1, 30), 'X');  // the tip is the hot spot
  EXPECT_TRUE(GoldenImage::Matches(&out, "dropdown", "color-eyedropper.png"));
}

TEST(ColorPictures, ClosedPickerShowsTheBoxAndTheText) {
  Shown s;
  auto* picker = s.Add(new TAdvColorPickerDropDown(s.Form.get()));
  picker->SetBounds(10, 10, 180, 22);
  picker->AddDefaultColors();
  picker->SetSelectedColor(clRed);
  auto out = Shown::Picture(picker);
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "color-picker-closed.png"));
}

TEST(ColorPictures, OpenTimePicker) {
  Shown s;
  auto* picker = s.Add(new TAdvTimePickerDropDown(s.Form.get()));
  picker->SetBounds(10, 10, 150, 22);
  // A fixed time keeps the chosen values the same in every run.
  picker->SetTime(EncodeTime(14, 35, 0, 0));
  picker->SetFocus();
  picker->ShowDropDown();
  ASSERT_TRUE(picker->DroppedDown());
  auto out = Shown::Picture(picker->DropDownForm());
  // The picture is already in its bitmap, so the popup can close before the comparison.
  picker->HideDropDown(true);
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "time-picker-open.png"));
}

}  // namespace color_picture_tests

namespace color_picture_tests {

TEST(ColorPictures, OpenColourList) {
  Shown s;
  auto* picker = s.Add(new TAdvColorPickerDropDown(s.Form.get()));
  picker->SetBounds(10, 10, 180, 22);
  picker->AddDefaultColors();
  // One default caption is replaced by a Persian one, so the picture also covers right-to-left
  // text in a row.
  picker->Colors()->Item(1)->SetCaption(u"قهوه‌ای");
  picker->SetItemIndex(3);
  picker->SetFocus();
  picker->ShowDropDown();
  ASSERT_TRUE(picker->DroppedDown());
  auto out = Shown::Picture(picker->DropDownForm());
  picker->HideDropDown(true);
  EXPECT_TRUE(GoldenImage::Matches(out.get(), "dropdown", "color-list-open.png"));
}

}  // namespace color_picture_tests
