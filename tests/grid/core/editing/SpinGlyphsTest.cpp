// The spin edit's arrows: their built-in pictures and pictures of the caller's own (strips of
// several, the disabled one shown while disabled), the flat and transparent looks, and the
// focus rectangle on the arrow that has the pair's focus, moved by clicks and by the Up and
// Down keys; pictures compared with their references, in both reading orders.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/core/editing/SpinEdit.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "tests/grid/core/GridTestSupport.h"
#include "tests/support/GoldenImage.h"

namespace spin_glyph_tests {

using GridTest::Pump;

// Compares the painted arrow pair with reference images and checks the picture and focus state
// behind it. Strip draws a caller's own pictures from plain rectangles, and Spins puts a row of
// spin edits on a shown form, whose buttons Picture then paints side by side into one bitmap. The
// image test runs one setup function on each edit before the bitmap is compared, once for each
// reading order. The other tests use a Spins with a single edit and ask its button directly.
std::unique_ptr<TBitmap> Strip(Integer Pictures) {
  auto b = std::make_unique<TBitmap>(7 * Pictures, 5);
  TCanvas* c = b->Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(TRect(0, 0, 7 * Pictures, 5));
  // The distinct colours let the image show which picture of a strip was drawn. There are three of
  // them, so Pictures must not exceed 3.
  const TColor colors[] = {TColor(0x0000C0), TColor(0xA0A0A0), TColor(0x00A000)};
  for (Integer i = 0; i < Pictures; ++i) {
    c->Brush()->SetColor(colors[i]);
    // Leaves a one-pixel fuchsia border round each 7 by 5 picture: for i = 1 the fill covers
    // columns 8 to 12 and rows 1 to 3.
    c->FillRect(TRect(7 * i + 1, 1, 7 * i + 6, 4));
  }
  return b;
}

struct Spins {
  // The form has no owner and is held here. It owns the edits, so the plain pointers in Edits are
  // good only as long as it lives.
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  std::vector<TVadSpinEdit*> Edits;
  Spins(TBiDiMode Mode, Integer Count) {
    Form->SetBounds(60, 60, 40 + Count * 90, 90);
    Form->SetColor(TColor(0xE0F0E0));
    Form->SetBiDiMode(Mode);
    for (Integer i = 0; i < Count; ++i) {
      auto* s = new TVadSpinEdit(Form.get());
      s->SetParent(Form.get());
      s->SetBounds(10 + i * 90, 10, 80, 26);
      Edits.push_back(s);
    }
    TestInput::ShowAndActivate(Form.get());
  }
  std::unique_ptr<TBitmap> Picture() {
    Pump();
    const Integer w = Edits[0]->Button()->Width(), h = Edits[0]->Button()->Height();
    // A cell is one button wide plus two white columns that keep neighbours apart. The first
    // button's size serves for the whole row because the edits are created with equal bounds.
    auto out = std::make_unique<TBitmap>(Integer(Edits.size()) * (w + 2), h);
    out->Canvas()->Brush()->SetColor(clWhite);
    out->Canvas()->FillRect(TRect(0, 0, out->Width(), h));
    for (size_t i = 0; i < Edits.size(); ++i) {
      TBitmap one(w, h);
      // The same colour as the form, so whatever a transparent button leaves unpainted looks as it
      // would in place.
      one.Canvas()->Brush()->SetColor(TColor(0xE0F0E0));
      one.Canvas()->FillRect(TRect(0, 0, w, h));
      Edits[i]->Button()->PaintTo(one.Canvas(), 0, 0);
      out->Canvas()->Draw(Integer(i) * (w + 2), 0, &one);
    }
    return out;
  }
};

using SpinSetup = std::function<void(TVadSpinEdit*)>;

// Gives each reading order its own reference: spin-glyphs.png for left to right and
// spin-glyphs-rtl.png for right to left.
std::string Suffix(TBiDiMode Mode) { return Mode == bdRightToLeft ? "-rtl.png" : ".png"; }

TEST(SpinGlyphs, BuiltInAndOwnPicturesFlatAndTransparent) {
  auto two = Strip(2), three = Strip(3);
  const std::vector<SpinSetup> cases = {
      [](TVadSpinEdit*) {},
      [&](TVadSpinEdit* S) {
        // The strip is 21 pixels wide, and the count of 3 divides it into pictures of 7.
        S->Button()->SetUpGlyph(three.get());
        S->Button()->SetUpNumGlyphs(3);
        S->Button()->SetDownGlyph(two.get());
        S->Button()->SetDownNumGlyphs(2);
      },
      [&](TVadSpinEdit* S) {
        // Disabled: each strip's second picture.
        S->Button()->SetUpGlyph(three.get());
        S->Button()->SetUpNumGlyphs(3);
        S->Button()->SetDownGlyph(two.get());
        S->Button()->SetDownNumGlyphs(2);
        S->Button()->SetEnabled(false);
      },
      [](TVadSpinEdit* S) { S->SetSpinFlat(true); },
      [](TVadSpinEdit* S) {
        S->SetSpinFlat(true);
        S->SetSpinTransparent(true);
      },
      [](TVadSpinEdit* S) {
        // The down arrow has the pair's focus.
        S->Button()->SetTabStop(true);
        S->Button()->SetFocus();
        S->Button()->Perform(WM_KEYDOWN, VK_DOWN, 0);
      },
  };
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft}) {
    Spins s(mode, Integer(cases.size()));
    // Case i dresses edit i, so the order of the list is the order of the cells in the reference
    // image; inserting a case shifts those after it.
    for (size_t i = 0; i < cases.size(); ++i) cases[i](s.Edits[i]);
    auto out = s.Picture();
    EXPECT_TRUE(GoldenImage::Matches(out.get(), "grid/core", "spin-glyphs" + Suffix(mode)));
  }
}

TEST(SpinGlyphs, NothingBringsBackTheBuiltInPicture) {
  Spins s(bdLeftToRight, 1);
  TVadSpinButton* b = s.Edits[0]->Button();
  ASSERT_NE(b->UpGlyph(), nullptr);
  // Remembers the built-in size before it is replaced, to recognise the built-in picture when it
  // comes back.
  const Integer w = b->UpGlyph()->Width(), h = b->UpGlyph()->Height();
  EXPECT_GT(w, 0);
  EXPECT_GT(h, 0);
  auto mine = Strip(2);
  b->SetUpGlyph(mine.get());
  b->SetUpNumGlyphs(2);
  EXPECT_EQ(b->UpGlyph()->Width(), 14);
  EXPECT_NE(b->UpGlyph(), mine.get());  // a copy
  b->SetUpGlyph(nullptr);
  EXPECT_EQ(b->UpGlyph()->Width(), w);
  // The null picture also resets the count, which was 2, since the built-in one is a single
  // picture.
  EXPECT_EQ(b->UpNumGlyphs(), 1);
  b->SetDownGlyph(nullptr);
  EXPECT_EQ(b->DownGlyph()->Height(), h);
}

struct FocusCase {
  const char* What;
  std::function<void(TVadSpinButton*)> Act;
  // 0 is the up arrow and 1 the down arrow.
  Integer Focused;
  Integer Value;  // the edit's value afterwards, from 5
};

TEST(SpinGlyphs, TheFocusRectangleFollowsTheArrowThatWasUsed) {
  // Keys step the value as well as move the focus. In the Space row, Down takes 5 to 4 and Space,
  // now on the down arrow, takes it to 3; in the row after it, Down gives 4 and Up returns to 5.
  const std::vector<FocusCase> cases = {
      {"at first the up arrow", [](TVadSpinButton*) {}, 0, 5},
      {"Down moves to the down arrow and clicks it", [](TVadSpinButton* B) { B->Perform(WM_KEYDOWN, VK_DOWN, 0); }, 1, 4},
      {"Space clicks the focused arrow",
       [](TVadSpinButton* B) {
         B->Perform(WM_KEYDOWN, VK_DOWN, 0);
         B->Perform(WM_KEYDOWN, VK_SPACE, 0);
       },
       1, 3},
      {"Up moves back", [](TVadSpinButton* B) {
         B->Perform(WM_KEYDOWN, VK_DOWN, 0);
         B->Perform(WM_KEYDOWN, VK_UP, 0);
       }, 0, 5},
      {"a press on the down arrow takes the focus there",
       [](TVadSpinButton* B) {
         const TRect d = B->DownRect();
         B->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(d.Left + 3, d.Bottom - 3));
         B->Perform(WM_LBUTTONUP, 0, MAKELPARAM(d.Left + 3, d.Bottom - 3));
       },
       1, 4},
  };
  for (TBiDiMode mode : {bdLeftToRight, bdRightToLeft})
    for (const FocusCase& c : cases) {
      SCOPED_TRACE(std::string(c.What) + (mode == bdRightToLeft ? ", right to left" : ""));
      // A new form for each case, so neither the focused arrow nor the value carries over from the
      // case before.
      Spins s(mode, 1);
      TVadSpinEdit* e = s.Edits[0];
      e->SetValue(5);
      TVadSpinButton* b = e->Button();
      b->SetTabStop(true);
      b->SetFocus();
      Pump();
      c.Act(b);
      EXPECT_EQ(b->FocusedButton(), c.Focused);
      EXPECT_EQ(e->Value(), c.Value);
    }
}

TEST(SpinGlyphs, FlatAndTransparentReachBothArrows) {
  Spins s(bdLeftToRight, 1);
  TVadSpinEdit* e = s.Edits[0];
  const Integer width = e->Width();
  e->SetSpinFlat(true);
  e->SetSpinTransparent(true);
  EXPECT_TRUE(e->Button()->Flat());
  EXPECT_TRUE(e->Button()->Transparent());
  // Changing the look must not change the size of the edit.
  EXPECT_EQ(e->Width(), width);
  e->SetSpinFlat(false);
  EXPECT_FALSE(e->Button()->Flat());
}

}  // namespace spin_glyph_tests
