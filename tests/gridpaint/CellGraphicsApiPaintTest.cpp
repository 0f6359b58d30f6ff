// The cell graphics the grid's operations add, as the painter shows them: check boxes of every
// kind, radio buttons, push buttons with and without a glyph.
#include <gtest/gtest.h>

#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

// Dark pixels inside the cell (box frames, check marks, captions).
Integer InkIn(TBitmap* B, const TRect& R) {
  Integer n = 0;
  for (Integer y = R.Top + 1; y < R.Bottom - 1; ++y)
    for (Integer x = R.Left + 1; x < R.Right - 1; ++x) {
      const COLORREF p = ColorToRGB(PixelAt(B, x, y));
      n += GetRValue(p) + GetGValue(p) + GetBValue(p) < 200;
    }
  return n;
}

Integer GreenIn(TBitmap* B, const TRect& R) {
  Integer n = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) {
      const COLORREF p = ColorToRGB(PixelAt(B, x, y));
      n += GetGValue(p) > 100 && GetRValue(p) < 60 && GetBValue(p) < 60;
    }
  return n;
}

TEST(CellGraphicsApiPaint, BoxesRadiosAndButtonsShowInTheirCells) {
  TInvoiceGrid ig(true, 4, 720, 200);
  TRavUvuzovOvaz* G = ig.Grid;
  G->FloatingFooter()->SetVisible(false);
  G->SetOptions(G->Options() + goEditing);
  G->AddCheckBoxColumn(1, false, false);
  G->ToggleCheckBox(1, 2);
  G->AddCheckBox(2, 1, cbUnchecked);
  G->ToggleCheckBox(2, 1);  // grayed
  G->AddCheckBox(2, 2, true, true);
  G->AddRadioButtonColumn(3);
  G->ToggleRadioButtonCell(3, 3, false);
  G->AddButton(4, 1, 40, 18, u"...", haRight, vaCenter);
  TBitmap* glyph = G->CreateBitButton(4, 2, 60, 18, u"چاپ");
  // The corner colour is the glyph's transparent colour: a green square inside a white frame.
  glyph->SetSize(12, 12);
  glyph->Canvas()->Brush()->SetColor(clWhite);
  glyph->Canvas()->FillRect(TRect(0, 0, 12, 12));
  glyph->Canvas()->Brush()->SetColor(clGreen);
  glyph->Canvas()->FillRect(TRect(2, 2, 10, 10));
  G->SetButtonText(G->DisplColIndex(4), 1, u"انتخاب");
  auto b = Render(G);
  SavePng(b.get(), TestSupport::OutputPath("gridpaint/cell-graphics-api.png").string());
  for (auto [c, r] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 1}, std::pair{2, 2}, std::pair{3, 3},
                      std::pair{4, 1}, std::pair{4, 2}})
    EXPECT_GT(InkIn(b.get(), G->CellRect(G->DisplColIndex(c), r)), 20) << c << "," << r;
  // The checked box shows more ink than the unchecked one below it; the bit button its glyph.
  EXPECT_GT(InkIn(b.get(), G->CellRect(1, 2)), InkIn(b.get(), G->CellRect(1, 3)));
  EXPECT_GT(GreenIn(b.get(), G->CellRect(G->DisplColIndex(4), 2)), 30);
}

TEST(CellGraphicsApiPaint, DataCheckBoxesShowTheCheckedTextTheGridGivesTheirCell) {
  TInvoiceGrid ig(true, 4, 720, 200);
  TRavUvuzovOvaz* G = ig.Grid;
  G->FloatingFooter()->SetVisible(false);
  G->SetOptions(G->Options() + goEditing);
  // Column 2 says yes in Persian; the other columns keep the grid's texts.
  G->OnGetCheckTrue = [](TObject*, Integer ACol, Integer, String& Value) {
    if (ACol == 2) Value = u"بله";
  };
  G->SetCells(2, 1, u"بله");
  G->SetCells(2, 2, u"Y");
  G->AddCheckBox(2, 1, false, true);
  G->AddCheckBox(2, 2, false, true);
  auto b = Render(G);
  SavePng(b.get(), TestSupport::OutputPath("gridpaint/data-check-texts.png").string());
  const TRect checked = G->CellRect(G->DisplColIndex(2), 1), unchecked = G->CellRect(G->DisplColIndex(2), 2);
  EXPECT_GT(InkIn(b.get(), checked), InkIn(b.get(), unchecked));
}

}  // namespace
