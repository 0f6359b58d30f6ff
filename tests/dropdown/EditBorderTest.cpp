// The drop-down edit's own border (a colour, a focus colour, the disabled frame, the flat edit's
// frame in its parent's colour) and the focus look of a pick-only edit, read from pictures of
// the form.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "dropdown/kinds/MemoDropDown.h"
#include "dropdown/kinds/TrackBarDropDown.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/StandardControls.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

namespace {

struct BorderHost {
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  TAdvTrackBarDropDown* Edit = nullptr;
  TEdit* Other = nullptr;
  BorderHost() {
    Form->SetBounds(100, 100, 300, 160);
    Form->SetColor(TColor(0x00C0FF));
    Edit = new TAdvTrackBarDropDown(Form.get());
    Edit->SetParent(Form.get());
    Edit->SetBounds(20, 20, 160, 24);
    Edit->SetEditorEnabled(true);
    Other = new TEdit(Form.get());
    Other->SetParent(Form.get());
    Other->SetBounds(20, 80, 100, 24);
    TestInput::ShowAndActivate(Form.get());
    Other->SetFocus();
    TestInput::Pump();
  }
  // The form as it paints.
  std::unique_ptr<TBitmap> Snap() {
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(Form->ClientWidth(), Form->ClientHeight());
    Form->PaintTo(b->Canvas(), 0, 0);
    return b;
  }
  // The colour at a point of the edit.
  TColor At(Integer X, Integer Y) { return At(Snap().get(), X, Y); }
  TColor At(TBitmap* B, Integer X, Integer Y) { return B->Canvas()->Pixels(Edit->Left() + X, Edit->Top() + Y); }
};

TEST(EditBorder, ABorderColourFramesTheEdit) {
  BorderHost h;
  const TColor plain = h.At(0, 12);
  h.Edit->SetBorderColor(TColor(0x0000FF));
  EXPECT_EQ(h.At(0, 12), TColor(0x0000FF));
  EXPECT_EQ(h.At(80, 0), TColor(0x0000FF));
  EXPECT_EQ(h.At(159, 12), TColor(0x0000FF));
  // With a focus colour the focused edit takes it, the unfocused one keeps its own.
  h.Edit->FocusBorderColor = TColor(0xFF0000);
  EXPECT_EQ(h.At(0, 12), TColor(0x0000FF));
  h.Edit->SetFocus();
  TestInput::Pump();
  EXPECT_EQ(h.At(0, 12), TColor(0xFF0000));
  // A focus colour alone frames only the focused edit.
  h.Edit->SetBorderColor(clNone);
  EXPECT_EQ(h.At(0, 12), TColor(0xFF0000));
  h.Other->SetFocus();
  TestInput::Pump();
  EXPECT_EQ(h.At(0, 12), plain);
}

TEST(EditBorder, ADisabledEditIsFramedGrey) {
  BorderHost h;
  h.Edit->SetEnabled(false);
  EXPECT_EQ(h.At(0, 12), TColor(0xC0C0C0));
  h.Edit->SetDisabledBorder(false);
  EXPECT_NE(h.At(0, 12), TColor(0xC0C0C0));
}

TEST(EditBorder, AFlatEditTakesItsParentsColour) {
  BorderHost h;
  h.Edit->Flat = true;
  h.Edit->Invalidate();
  EXPECT_EQ(h.At(0, 12), TColor(0x00C0FF));
  EXPECT_EQ(h.At(1, 12), TColor(0x00C0FF));
}

TEST(EditBorder, AFocusedPickOnlyEditShowsItsValueHighlighted) {
  BorderHost h;
  h.Edit->SetEditorEnabled(false);
  h.Edit->SetPosition(7);
  const TColor highlight = ColorToRGB(clHighlight);
  EXPECT_NE(h.At(60, 12), highlight) << "not focused: no highlight";
  h.Edit->SetFocus();
  TestInput::Pump();
  EXPECT_EQ(h.At(60, 12), highlight);
  EXPECT_EQ(h.At(2, 12), TColor(0)) << "the highlight's black outline";
  // The value is written over the highlight in the highlight's text colour.
  bool text = false;
  const auto shot = h.Snap();
  std::filesystem::create_directories(TestSupport::OutputPath("dropdown"));
  GoldenImage::SaveBitmapPng(shot.get(), TestSupport::OutputPath("dropdown/pick-only-focus.png"));
  for (Integer x = 4; x < 20 && !text; ++x)
    for (Integer y = 6; y < 18 && !text; ++y) {
      const TColor c = h.At(shot.get(), x, y);
      text = c != highlight && c != TColor(0);
    }
  EXPECT_TRUE(text);
  h.Edit->FocusDraw = false;
  h.Edit->Invalidate();
  EXPECT_NE(h.At(60, 12), highlight);
  // An editable edit never shows it.
  h.Edit->FocusDraw = true;
  h.Edit->SetEditorEnabled(true);
  EXPECT_NE(h.At(60, 12), highlight);
}

}  // namespace
