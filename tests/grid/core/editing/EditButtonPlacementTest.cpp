// Where the spin edit and the button edit put their button, their text room and the unit text,
// read back from the shown controls in both reading orders.
#include <gtest/gtest.h>

#include "grid/core/editing/ButtonEdit.h"
#include "grid/core/editing/SpinEdit.h"
#include "platform/ui/controls/Forms.h"
#include "tests/grid/core/GridTestSupport.h"

namespace {

using GridTest::ControlPicture;
using GridTest::Pump;

// The smallest rectangle holding every pixel of colour C (empty when there is none); with Dark,
// every pixel darker than mid grey (text ink, whatever its smoothing).
TRect InkBox(TBitmap* B, TColor C, bool Dark = false) {
  TRect box(B->Width(), B->Height(), -1, -1);
  const COLORREF want = ColorToRGB(C);
  for (Integer y = 0; y < B->Height(); ++y)
    for (Integer x = 0; x < B->Width(); ++x) {
      const COLORREF p = ColorToRGB(B->Canvas()->Pixels(x, y));
      if (Dark ? GetRValue(p) + GetGValue(p) + GetBValue(p) < 3 * 128 : p == want) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
    }
  return box.Right < 0 ? TRect() : box;
}

TRect EditRectOf(TWinControl* C) {
  TRect r;
  SendMessage(C->Handle(), EM_GETRECT, 0, LPARAM(&r));
  return r;
}

// Where the measures of the button and the unit start in the control's picture: inside the
// frame, whether the platform counts the frame in the client area or not.
Integer Inside(TCustomEdit* C) { return (C->Width() - C->ClientWidth()) / 2 + EditFrameInClient(C); }

class EditButtonPlacement : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    Form = new TForm(Application);
    Form->SetBounds(10, 10, 320, 160);
    if (GetParam()) Form->SetBiDiMode(bdRightToLeft);
    TestInput::ShowAndActivate(Form);
  }
  void TearDown() override { TObject::Free(Form); }
  bool Rtl() const { return GetParam(); }
  // A rectangle of the picture read left to right: mirrored under right-to-left.
  TRect Read(TWinControl* C, TRect R) const {
    return Rtl() ? TRect(C->Width() - R.Right, R.Top, C->Width() - R.Left, R.Bottom) : R;
  }
  // The edit rectangle set for Text (client coordinates, read left to right); it cannot reach
  // below the window.
  TRect WantedTextRect(TWinControl* C, TRect Text) const {
    const Integer cw = C->ClientWidth();
    Text.Bottom = std::min(Text.Bottom, C->Height());
    return Rtl() ? TRect(cw - Text.Right, Text.Top, cw - Text.Left, Text.Bottom) : Text;
  }
  TForm* Form = nullptr;
};

// With the 3D look the buttons keep five pixels off the outer right and bottom edges under a
// single border, one pixel without one; the text stops two pixels before them.
TEST_P(EditButtonPlacement, TheSpinButtonsKeepOffTheOuterEdgesByTheBorder) {
  auto* spin = new TVadSpinEdit(Form);
  spin->SetParent(Form);
  spin->SetBounds(10, 10, 140, 30);
  spin->Button()->SetButtonColor(clLime);
  for (const TBorderStyle border : {bsSingle, bsNone}) {
    SCOPED_TRACE(border == bsSingle ? "single" : "none");
    spin->SetBorderStyle(border);
    spin->SetHeight(30);
    Pump();
    ASSERT_EQ(spin->UseRightToLeftAlignment(), Rtl());
    const Integer k = border == bsSingle ? 5 : 1, o = Inside(spin);
    auto pic = ControlPicture(spin);
    EXPECT_EQ(Read(spin, InkBox(pic.get(), clLime)),
              TRect(o + spin->Width() - 15 - k, o, o + spin->Width() - k, o + spin->Height() - k));
    const Integer a = border == bsNone ? 3 : 0;
    EXPECT_EQ(EditRectOf(spin),
              WantedTextRect(spin, TRect(a, a, spin->ClientWidth() - 15 - a - 2, spin->ClientHeight() + 1)));
  }
}

// The edit button is placed by the same rule; its text room leaves the button, the unit's room
// and five pixels (three more with a unit) free.
TEST_P(EditButtonPlacement, TheEditButtonKeepsOffTheOuterEdgesAndTheTextLeavesTheUnitsRoom) {
  auto* edit = new TVadUnitEditBtn(Form);
  edit->SetParent(Form);
  edit->SetBounds(10, 10, 160, 30);
  edit->Button()->SetButtonColor(clLime);
  Pump();
  const Integer o = Inside(edit);
  auto pic = ControlPicture(edit);
  EXPECT_EQ(Read(edit, InkBox(pic.get(), clLime)),
            TRect(o + edit->Width() - 18 - 5, o, o + edit->Width() - 5, o + edit->Height() - 5));
  EXPECT_EQ(EditRectOf(edit),
            WantedTextRect(edit, TRect(1, 1, edit->ClientWidth() - (18 + 20 + 5) - 3, edit->ClientHeight() + 1)));
}

// The unit is laid out as edit text in its room: from two pixels down and from the room's
// reading start, not centred.
TEST_P(EditButtonPlacement, TheUnitTextStartsAtTheTopAndReadingStartOfItsRoom) {
  auto* edit = new TVadUnitEditBtn(Form);
  edit->SetParent(Form);
  edit->SetBounds(10, 10, 200, 60);
  edit->SetUnitSpace(60);
  edit->SetUnitID(u"I");
  edit->SetText(u"");
  Pump();
  // Only the unit's room, between the text room and the button, from the top inside the frame.
  const Integer o = Inside(edit), w = edit->Width() - 2 * o, h = edit->Height() - 2 * o;
  auto pic = ControlPicture(edit);
  const Integer roomRight = w - (18 + 3), roomLeft = roomRight - 60;
  const TRect room = Read(edit, TRect(o + roomLeft, o, o + roomRight, o + h));
  auto part = std::make_unique<TBitmap>();
  part->SetPixelFormat(pf32bit);
  part->SetSize(room.Width(), room.Height());
  part->Canvas()->CopyRect(TRect(0, 0, room.Width(), room.Height()), pic->Canvas(), room);
  const TRect ink = InkBox(part.get(), clBlack, true);
  ASSERT_FALSE(ink.IsEmpty());
  auto measure = std::make_unique<TBitmap>();
  measure->Canvas()->SetFont(edit->Font());
  const Integer lineHeight = measure->Canvas()->TextHeight(u"I");
  // From the top: the glyph lies within the first line below the two-pixel offset.
  EXPECT_GE(ink.Top, 2);
  EXPECT_LE(ink.Bottom, 2 + lineHeight);
  // From the reading start: within a glyph's width of the room's near edge.
  const Integer width = measure->Canvas()->TextWidth(u"I") + 1;
  if (Rtl()) EXPECT_GE(ink.Right, room.Width() - width);
  else EXPECT_LE(ink.Left, width);
}

INSTANTIATE_TEST_SUITE_P(ReadingOrders, EditButtonPlacement, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "RightToLeft" : "LeftToRight"; });

}  // namespace
