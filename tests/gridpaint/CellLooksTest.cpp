// How a cell's looks resolve (bands, fixed cells, selection blending) and the drawing
// primitives' edge cases that used to divide by zero.
#include <gtest/gtest.h>

#include "drawing/CellDrawing.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

struct TLooks {
  TColor Brush;
  TGridDrawState State;
};

TLooks Resolve(TRavUvuzovOvaz* G, Integer c, Integer r, bool Select = true) {
  TBrush brush;
  TFont font;
  TColor to, m, mt;
  TAlignment ha;
  TVAlignment va;
  bool ww = true;
  TCellGradientDirection gd = GradientVertical;
  TGridDrawState st;
  GetVisualProperties(G, c, r, st, false, Select, true, &brush, to, m, mt, &font, ha, va, ww, gd);
  return {brush.Color(), st};
}

// A right-hand fixed column past a hidden one is still painted as fixed.
TEST(CellLooks, ARightFixedColumnPastAHiddenOneKeepsTheFixedColour) {
  TInvoiceGrid ig(false, 4);
  TRavUvuzovOvaz* G = ig.Grid;
  G->SetLook(glStandard);
  G->FocusCell(0, 0);
  G->SetFixedRightCols(1);
  G->HideColumn(2);
  const Integer last = G->ColCount() - 1;
  EXPECT_EQ(Resolve(G, last, 2, false).Brush, G->FixedColor());
  EXPECT_NE(Resolve(G, last - 1, 2, false).Brush, G->FixedColor());
}

TEST(CellLooks, BandsAlternateOverNormalRowsAndFixedCellsKeepTheirColour) {
  TInvoiceGrid ig(true, 4);
  TRavUvuzovOvaz* G = ig.Grid;
  G->Bands()->SetPrimaryColor(0x00AAAA);
  G->Bands()->SetSecondaryColor(0xBBBB00);
  G->FocusCell(0, 0);  // keeps the selection away from the rows looked at
  G->SetLook(glStandard);
  EXPECT_EQ(Resolve(G, 2, 1, false).Brush, 0x00AAAA);
  EXPECT_EQ(Resolve(G, 2, 2, false).Brush, 0xBBBB00);
  EXPECT_EQ(Resolve(G, 2, 3, false).Brush, 0x00AAAA);
  EXPECT_EQ(Resolve(G, 0, 2, false).Brush, G->FixedColor());
  EXPECT_EQ(Resolve(G, 2, 0, false).Brush, G->FixedColor());
  EXPECT_TRUE(Resolve(G, 2, 0, false).State.Contains(gdFixed));
}

TEST(CellLooks, FixedCellsOfTheXPLookTakeTheFixedGradient) {
  TInvoiceGrid ig(false, 2);
  ig.Grid->SetLook(glXP);
  EXPECT_EQ(Resolve(ig.Grid, 3, 0, false).Brush, ig.Grid->VIZGradientFrom());
}

TEST(CellLooks, SelectionBlendsWithABandColourOnlyWhenTheMixerIsOn) {
  TInvoiceGrid ig(true, 4);
  TRavUvuzovOvaz* G = ig.Grid;
  G->Bands()->SetPrimaryColor(0x000000);
  G->SetSelectionColor(0xFFFFFF);
  G->FocusCell(1, 1);
  G->SetSelection(TGridRect{1, 1, 3, 1});
  EXPECT_EQ(Resolve(G, 2, 1).Brush, 0xFFFFFF);
  EXPECT_TRUE(Resolve(G, 2, 1).State.Contains(gdSelected));
  G->SetSelectionColorMixer(true);
  // 50 % of 255 and 0 is 127.5: halves round to even.
  EXPECT_EQ(Resolve(G, 2, 1).Brush, 0x808080);
}

TEST(CellLooks, BlendColorRules) {
  EXPECT_EQ(BlendColor(clRed, clBlue, 100), clRed);
  EXPECT_EQ(BlendColor(clRed, clBlue, 0), clBlue);
  EXPECT_EQ(BlendColor(clNone, clBlue, 50), clBlue);
  EXPECT_EQ(BlendColor(clRed, clNone, 50), clRed);
  EXPECT_EQ(BlendColor(0x000000, 0x0000FF, 50), 0x000080);
}

// Disabled text: a disabled row, and every cell of a disabled grid, takes the disabled font colour
// only while UseDisabledFont is on (its default); off, the text keeps its own colour.
TEST(CellLooks, DisabledTextTakesTheDisabledColourOnlyWithUseDisabledFont) {
  TInvoiceGrid ig(true, 4);
  TRavUvuzovOvaz* G = ig.Grid;
  G->FocusCell(0, 0);
  G->SetLook(glStandard);
  G->Font()->SetColor(0x102030);
  G->SetDisabledFontColor(0x0000AA);
  auto fontColour = [&](Integer c, Integer r) {
    TBrush brush;
    TFont font;
    TColor to, m, mt;
    TAlignment ha;
    TVAlignment va;
    bool ww = true;
    TCellGradientDirection gd = GradientVertical;
    TGridDrawState st;
    GetVisualProperties(G, c, r, st, false, false, true, &brush, to, m, mt, &font, ha, va, ww, gd);
    return font.Color();
  };
  EXPECT_TRUE(G->UseDisabledFont());
  G->SetRowEnabled(2, false);
  struct TCase {
    bool Use, GridEnabled;
    Integer Row;
    TColor Want;
  };
  const TCase cases[] = {
      {true, true, 2, 0x0000AA},  {true, true, 1, 0x102030},  {true, false, 1, 0x0000AA},
      {false, true, 2, 0x102030}, {false, true, 1, 0x102030}, {false, false, 1, 0x102030},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "use " << c.Use << ", grid enabled " << c.GridEnabled << ", row " << c.Row);
    G->SetUseDisabledFont(c.Use);
    G->SetEnabled(c.GridEnabled);
    EXPECT_EQ(fontColour(2, c.Row), c.Want);
  }
  G->SetEnabled(true);
}

// Ranges of zero extent draw instead of dividing by zero.
TEST(CellDrawingPrimitives, EmptyRangesDrawWithoutDividingByZero) {
  EXPECT_EQ(GradientColorAt(0x000000, 0xFFFFFF, 5, 5, 3), 0x000000);
  EXPECT_EQ(ProgressPercent(7, 5, 5), 100);
  EXPECT_EQ(ProgressPercent(4, 5, 5), 0);
  EXPECT_EQ(ProgressPercent(37.5, 0, 100), 38);
  TBitmap b;
  b.SetSize(60, 20);
  DrawCenteredBar(b.Canvas(), TRect(0, 0, 60, 20), 5, 0, true, clRed, clGreen);
  DrawProgressBar(b.Canvas(), TRect(0, 0, 60, 20), clBlue, clWhite, clWhite, clBlack, 3, 0, 0, 5, 5, u"%d",
                  clGray, false);
  SUCCEED();
}

TEST(CellDrawingPrimitives, FillGradientOfOneColourNoneFillsWithTheOther) {
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(10, 10);
  FillGradient(b.Canvas(), clNone, clRed, 10, TRect(0, 0, 10, 10), true);
  EXPECT_EQ(PixelAt(&b, 5, 5), clRed);
  // An empty height draws nothing.
  FillGradient(b.Canvas(), clBlue, clBlue, 10, TRect(0, 4, 10, 4), true);
  EXPECT_EQ(PixelAt(&b, 5, 4), clRed);
}

}  // namespace
