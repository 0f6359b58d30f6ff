// The cell control painters: the push-button face, the drop-down button and the spin buttons in
// the four looks and four states, against a golden picture; the themed look through a table of
// visual-style calls and the classic look where the table cannot draw; the Office look's colour
// entries; the buttons kept inside their cell.
#include <gtest/gtest.h>

#include "drawing/ControlPainters.h"
#include "platform/ui/window/Themes.h"
#include "tests/support/DesktopThemeCalls.h"
#include "tests/support/GoldenImage.h"

namespace {

// A table whose style is active but that cannot open the classes.
class TNoClassThemeCalls : public TEmptyThemeCalls {
 public:
  bool IsThemeActive() const override { return true; }
};

TColorTones OfficeTones() {
  TColorTones t;
  t.Background = {TColor(0xF5E6D9), TColor(0x9C6B3C), TColor(0x5A3A1E)};
  t.Foreground = {clRed, clRed, clRed};  // never used by the painters
  t.Selected = {TColor(0x4EB6FF), TColor(0x0F5FBF), clBlack};
  t.Hover = {TColor(0xC4E8FF), TColor(0x3C8CE0), clBlack};
  t.Disabled = {TColor(0xE0E0E0), TColor(0xA0A0A0), clGray};
  return t;
}

using TPainter = void (*)(TCanvas*, HWND, TRect, Integer, Integer, const TColorTones&);

std::unique_ptr<TBitmap> NewSheet(Integer W, Integer H) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf24bit);
  b->SetSize(W, H);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect(0, 0, W, H));
  return b;
}

// One painter in one look and state, in a cell of W x H at (X, Y), the cell outlined in light grey.
void PaintCell(TCanvas* C, TPainter Painter, Integer X, Integer Y, Integer W, Integer H, Integer Look, Integer State) {
  const TRect cell(X, Y, X + W, Y + H);
  C->Brush()->SetStyle(bsSolid);
  C->Brush()->SetColor(TColor(0xD0D0D0));
  C->FrameRect(TRect(cell.Left - 1, cell.Top - 1, cell.Right + 1, cell.Bottom + 1));
  Painter(C, nullptr, cell, Look, State, OfficeTones());
}

std::unique_ptr<TBitmap> PaintAll() {
  // Rows: the face, the drop-down button, the spin buttons; each row four looks of four states.
  const TPainter painters[] = {DrawButtonFace, DrawComboDropButton, DrawSpinButtons};
  const Integer cellW = 40, cellH = 22, gap = 6;
  auto sheet = NewSheet(4 * 4 * (cellW + gap) + gap, 3 * (cellH + gap) + gap);
  for (Integer p = 0; p < 3; ++p)
    for (Integer look = 0; look < 4; ++look)
      for (Integer state = 0; state < 4; ++state) {
        const Integer x = gap + (look * 4 + state) * (cellW + gap), y = gap + p * (cellH + gap);
        PaintCell(sheet->Canvas(), painters[p], x, y, cellW, cellH, look, state);
      }
  return sheet;
}

TEST(ControlPainters, FourLooksAndStatesMatchTheirGoldenPicture) {
  TDesktopThemeCalls calls;
  TInstalledThemeCalls installed(&calls);
  auto sheet = PaintAll();
  EXPECT_TRUE(GoldenImage::Matches(sheet.get(), "drawing", "control-painters.png"));
}

// Where the table cannot draw (no table, no library, no active style, no class), the themed look
// is the classic one, pixel for pixel.
TEST(ControlPainters, TheThemedLookFallsBackToTheClassicOneWhereTheTableCannotDraw) {
  const TPainter painters[] = {DrawButtonFace, DrawComboDropButton, DrawSpinButtons};
  TEmptyThemeCalls empty;
  TNoClassThemeCalls noClass;
  for (TThemeCalls* calls : std::initializer_list<TThemeCalls*>{nullptr, &empty, &noClass}) {
    TInstalledThemeCalls installed(calls);
    for (TPainter p : painters)
      for (Integer state = 0; state < 4; ++state) {
        auto themed = NewSheet(40, 22), classic = NewSheet(40, 22);
        p(themed->Canvas(), nullptr, TRect(0, 0, 40, 22), clkThemed, state, {});
        p(classic->Canvas(), nullptr, TRect(0, 0, 40, 22), clkClassic, state, {});
        const GoldenImage::TDifference d =
            GoldenImage::Compare(GoldenImage::PictureOf(themed.get()), GoldenImage::PictureOf(classic.get()), 0);
        EXPECT_EQ(d.Pixels, 0) << "state " << state;
      }
  }
  // With the desktop's calls the themed look differs from the classic one.
  TDesktopThemeCalls desktop;
  TInstalledThemeCalls installed(&desktop);
  auto themed = NewSheet(40, 22), classic = NewSheet(40, 22);
  DrawButtonFace(themed->Canvas(), nullptr, TRect(0, 0, 40, 22), clkThemed, cpsNormal, {});
  DrawButtonFace(classic->Canvas(), nullptr, TRect(0, 0, 40, 22), clkClassic, cpsNormal, {});
  EXPECT_GT(GoldenImage::Compare(GoldenImage::PictureOf(themed.get()), GoldenImage::PictureOf(classic.get()), 0).Pixels,
            0);
}

TEST(ControlPainters, TheOfficeLookTakesTheStatesEntry) {
  const TColorTones tones = OfficeTones();
  struct Case {
    Integer State;
    TColor Brush, Border;
  };
  for (const Case& c : {Case{cpsNormal, tones.Background.BrushColor, tones.Background.BorderColor},
                        Case{cpsHot, tones.Hover.BrushColor, tones.Hover.BorderColor},
                        Case{cpsPressed, tones.Selected.BrushColor, tones.Selected.BorderColor},
                        Case{cpsDisabled, tones.Disabled.BrushColor, tones.Disabled.BorderColor}}) {
    SCOPED_TRACE(c.State);
    auto b = NewSheet(40, 22);
    DrawButtonFace(b->Canvas(), nullptr, TRect(0, 0, 40, 22), clkOffice, c.State, tones);
    EXPECT_EQ(ColorToRGB(b->Canvas()->Pixels(20, 11)), ColorToRGB(c.Brush));
    EXPECT_EQ(ColorToRGB(b->Canvas()->Pixels(0, 11)), ColorToRGB(c.Border));
    // The spin buttons ignore the border colour: the edge is the brush.
    auto s = NewSheet(40, 22);
    DrawSpinButtons(s->Canvas(), nullptr, TRect(0, 0, 40, 22), clkOffice, c.State, tones);
    const TRect col = SpinButtonsRect(TRect(0, 0, 40, 22));
    EXPECT_EQ(ColorToRGB(s->Canvas()->Pixels(col.Left, col.Top + 1)), ColorToRGB(c.Brush));
  }
}

TEST(ControlPainters, ButtonsStayInsideTheirCellAndAnUnknownLookDrawsNothing) {
  // A 17-pixel cell: the drop-down button would start 2 pixels left of it; it starts at its edge.
  const TRect cell(20, 0, 37, 22);
  const TRect b = ComboDropButtonRect(cell);
  EXPECT_EQ(b.Left, cell.Left);
  EXPECT_EQ(b.Right, cell.Right - 2);
  EXPECT_EQ(b.Top, 1);
  EXPECT_EQ(b.Bottom, 21);
  // A wide cell keeps the full 17 pixels.
  EXPECT_EQ(ComboDropButtonRect(TRect(0, 0, 100, 22)).Left, 100 - 19);
  const TRect s = SpinButtonsRect(TRect(0, 0, 100, 22));
  EXPECT_EQ(s, TRect(84, 0, 99, 21));
  TDesktopThemeCalls calls;
  TInstalledThemeCalls installed(&calls);
  for (Integer look = 0; look < 5; ++look) {
    SCOPED_TRACE(look);
    auto sheet = NewSheet(60, 22);
    DrawComboDropButton(sheet->Canvas(), nullptr, cell, look, cpsNormal, OfficeTones());
    DrawSpinButtons(sheet->Canvas(), nullptr, cell, look, cpsNormal, OfficeTones());
    Integer outside = 0, inside = 0;
    for (Integer y = 0; y < 22; ++y)
      for (Integer x = 0; x < 60; ++x) {
        const bool white = ColorToRGB(sheet->Canvas()->Pixels(x, y)) == 0xFFFFFF;
        if (x < cell.Left || x >= cell.Right) outside += !white;
        else inside += !white;
      }
    EXPECT_EQ(outside, 0);
    if (look == 4) {
      EXPECT_EQ(inside, 0);
    } else {
      EXPECT_GT(inside, 0);
    }
  }
}

}  // namespace
