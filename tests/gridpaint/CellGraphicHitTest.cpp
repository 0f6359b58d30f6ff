// Cell graphics where the painter puts them: a push button and a check box are found in the
// picture of the grid and clicked there, in both reading orders; a picture takes the size its
// stretch mode and padding give it.
#include <gtest/gtest.h>

#include <vector>

#include "drawing/ControlPainters.h"
#include "gridpaint/GridLooks.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

// The bounding box of the pixels of a colour inside R; empty when there are none.
TRect ColourBox(TBitmap* B, const TRect& R, TColor Want) {
  TRect box(R.Right, R.Bottom, R.Left, R.Top);
  bool any = false;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x)
      if (ColorToRGB(PixelAt(B, x, y)) == ColorToRGB(Want)) {
        any = true;
        box.Left = std::min(box.Left, x), box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1), box.Bottom = std::max(box.Bottom, y + 1);
      }
  return any ? box : TRect();
}

bool IsInk(TBitmap* B, Integer X, Integer Y) {
  const COLORREF p = ColorToRGB(PixelAt(B, X, Y));
  return GetRValue(p) + GetGValue(p) + GetBValue(p) < 400;
}

// The box of a check box of side Size drawn in R: its left and top edges are the first column and
// row holding a straight run of ink at least Run long (text has no such runs; the classic box is
// dark on those two sides only). Empty when there is none.
TRect FrameBox(TBitmap* B, const TRect& R, Integer Run, Integer Size) {
  Integer left = -1, top = -1;
  for (Integer x = R.Left; x < R.Right && left < 0; ++x)
    for (Integer y = R.Top, n = 0; y < R.Bottom && left < 0; ++y)
      if ((n = IsInk(B, x, y) ? n + 1 : 0) == Run) left = x;
  for (Integer y = R.Top; y < R.Bottom && top < 0; ++y)
    for (Integer x = R.Left, n = 0; x < R.Right && top < 0; ++x)
      if ((n = IsInk(B, x, y) ? n + 1 : 0) == Run) top = y;
  return left < 0 || top < 0 ? TRect() : TRect(left, top, left + Size, top + Size);
}

void Click(TRavUvuzovOvaz* G, TPoint P) {
  G->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(P.X, P.Y));
  G->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(P.X, P.Y));
  G->Perform(WM_LBUTTONUP, 0, MAKELPARAM(P.X, P.Y));
  Application->ProcessMessages();
}

TPoint Centre(const TRect& R) { return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }

}  // namespace

// A button is clicked where it was painted: at the cell's top left corner (the top right one
// reading right to left), at its bottom, centred; a press elsewhere in the cell clicks nothing.
TEST(CellGraphicHit, AButtonIsClickedWhereItIsPainted) {
  struct TPlace {
    TCellHAlign H;
    TCellVAlign V;
  };
  for (const bool rtl : {false, true})
    for (const TPlace place : {TPlace{haLeft, vaTop}, TPlace{haRight, vaBottom}, TPlace{haCenter, vaCenter}}) {
      SCOPED_TRACE(std::string(rtl ? "right to left " : "left to right ") + std::to_string(place.H) + "," +
                   std::to_string(place.V));
      TInvoiceGrid ig(rtl, 3, 720, 200);
      TRavUvuzovOvaz* G = ig.Grid;
      G->FloatingFooter()->SetVisible(false);
      G->SetOptions(G->Options() + goEditing);
      G->SetColWidths(5, 200);
      G->SetRowHeights(2, 60);
      G->ControlLook()->SetNoDisabledButtonLook(true);
      G->AddButton(5, 2, 40, 18, String(), place.H, place.V);
      G->SetFlat(true);
      TColorTones t;
      InitColorTones(t);
      t.Background = {TColor(0x40C040), TColor(0x206020), TColor(0x0000FF)};
      SetColorTones(G, t);
      std::vector<Integer> clicks;
      G->OnButtonClick = [&](TObject*, Integer c, Integer r) { clicks.push_back(c * 100 + r); };
      const TRect cell = G->CellRect(G->RealToDisplayCol(5), 2);
      auto b = Render(G);
      const TRect face = ColourBox(b.get(), cell, TColor(0x40C040));
      ASSERT_FALSE(IsRectEmpty(&face));
      // Painted where the place says: at the leading or trailing edge, top or bottom.
      const bool atLead = place.H == haLeft;
      if (place.H != haCenter) {
        const Integer fromLeft = face.Left - cell.Left, fromRight = cell.Right - face.Right;
        EXPECT_LT(atLead != rtl ? fromLeft : fromRight, 8);
      }
      if (place.V == vaTop) {
        EXPECT_LT(face.Top - cell.Top, 8);
      }
      if (place.V == vaBottom) {
        EXPECT_LT(cell.Bottom - face.Bottom, 8);
      }
      Click(G, Centre(face));
      EXPECT_EQ(clicks, std::vector<Integer>{502});
      // The cell's other side, away from the button: no click.
      clicks.clear();
      const TPoint away(face.Left - cell.Left > cell.Right - face.Right ? cell.Left + 4 : cell.Right - 5,
                        place.V == vaTop ? cell.Bottom - 4 : cell.Top + 4);
      Click(G, away);
      EXPECT_TRUE(clicks.empty());
    }
}

// A cell's button is drawn down while the press holds it, found and pressed where it was
// painted, and comes up at the release; in both reading orders.
TEST(CellGraphicHit, AHeldButtonIsDrawnDownUntilTheRelease) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TInvoiceGrid ig(rtl, 3, 720, 200);
    TRavUvuzovOvaz* G = ig.Grid;
    G->FloatingFooter()->SetVisible(false);
    G->SetOptions(G->Options() + goEditing);
    G->SetColWidths(5, 200);
    G->SetRowHeights(2, 60);
    G->ControlLook()->SetNoDisabledButtonLook(true);
    G->AddButton(5, 2, 60, 24, String(), haCenter, vaCenter);
    G->SetFlat(true);
    TColorTones t;
    InitColorTones(t);
    t.Background = {TColor(0x40C040), TColor(0x206020), TColor(0x0000FF)};
    t.Selected = {TColor(0xC04040), TColor(0x602020), TColor(0x0000FF)};
    SetColorTones(G, t);
    const TRect cell = G->CellRect(G->RealToDisplayCol(5), 2);
    auto none = [&](TBitmap* B, TColor C) {
      TRect r = ColourBox(B, cell, C);
      return bool(IsRectEmpty(&r));
    };
    auto rest = Render(G);
    const TRect face = ColourBox(rest.get(), cell, TColor(0x40C040));
    ASSERT_FALSE(none(rest.get(), TColor(0x40C040)));
    EXPECT_TRUE(none(rest.get(), TColor(0xC04040)));
    const TPoint at = Centre(face);
    G->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(at.X, at.Y));
    G->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.X, at.Y));
    Application->ProcessMessages();
    auto held = Render(G);
    EXPECT_FALSE(none(held.get(), TColor(0xC04040)));
    EXPECT_TRUE(none(held.get(), TColor(0x40C040)));
    G->Perform(WM_LBUTTONUP, 0, MAKELPARAM(at.X, at.Y));
    Application->ProcessMessages();
    // Up again (and, once the pointer has left it, no longer lit).
    auto up = Render(G);
    EXPECT_TRUE(none(up.get(), TColor(0xC04040)));
    G->Perform(WM_MOUSEMOVE, 0, MAKELPARAM(cell.Left + 2, cell.Top + 2));
    Application->ProcessMessages();
    auto after = Render(G);
    EXPECT_EQ(ColourBox(after.get(), cell, TColor(0x40C040)), face);
    EXPECT_TRUE(none(after.get(), TColor(0xC04040)));
  }
}

// With PreciseCheckBoxCheck a check box toggles only inside the box the painter drew: of the
// control look's size, at the top, middle or bottom, beside a left- or right-aligned text.
TEST(CellGraphicHit, APreciseCheckBoxTogglesWhereItIsPainted) {
  struct TPlace {
    TVAlignment V;
    TAlignment H;
  };
  for (const bool rtl : {false, true})
    for (const TPlace place :
         {TPlace{vtaTop, taLeftJustify}, TPlace{vtaBottom, taRightJustify}, TPlace{vtaCenter, taCenter}}) {
      SCOPED_TRACE(std::string(rtl ? "right to left " : "left to right ") + std::to_string(place.V) + "," +
                   std::to_string(place.H));
      TInvoiceGrid ig(rtl, 3, 720, 200);
      TRavUvuzovOvaz* G = ig.Grid;
      G->FloatingFooter()->SetVisible(false);
      G->SetOptions(G->Options() + goEditing);
      G->MouseActions()->SetPreciseCheckBoxCheck(true);
      G->ControlLook()->SetCheckSize(20);
      G->ControlLook()->SetControlStyle(csClassic);
      G->SetColWidths(5, 200);
      G->SetRowHeights(2, 60);
      G->SetVAlignment(place.V);
      G->SetCells(5, 2, place.H == taCenter ? String() : String(u"متن"));
      G->SetAlignments(5, 2, place.H);
      G->AddCheckBox(5, 2, false, false);
      std::vector<bool> states;
      G->OnCheckBoxClick = [&](TObject*, Integer, Integer, bool s) { states.push_back(s); };
      const TRect cell = G->CellRect(G->RealToDisplayCol(5), 2);
      auto b = Render(G);
      TRect inner = cell;
      InflateRect(&inner, -1, -1);
      const TRect box = FrameBox(b.get(), inner, 12, 20);
      const bool boxLeft = Centre(box).X < Centre(cell).X;
      ASSERT_FALSE(IsRectEmpty(&box));
      if (place.V == vtaTop) {
        EXPECT_LT(box.Top - cell.Top, 6);
      }
      if (place.V == vtaBottom) {
        EXPECT_LT(cell.Bottom - box.Bottom, 6);
      }
      Click(G, Centre(box));
      EXPECT_EQ(states, std::vector<bool>{true});
      // Beside the box, in the cell: nothing.
      states.clear();
      Click(G, TPoint(boxLeft ? box.Right + 30 : box.Left - 30, Centre(box).Y));
      Click(G, TPoint(Centre(box).X, place.V == vtaBottom ? cell.Top + 4 : cell.Bottom - 4));
      EXPECT_TRUE(states.empty());
    }
}

// The picture's padding comes off its area once; Shrink fits a picture too large either way to
// the whole area.
TEST(CellGraphicHit, APictureTakesTheSizeOfItsStretchModeAndPadding) {
  struct TFit {
    TStretchMode Mode;
    Integer W, H, Padding;
    Integer WantW, WantH;  // -1: the area's size less the padding
  };
  for (const bool rtl : {false, true})
    for (const TFit f : {TFit{Stretch, 30, 30, 10, -1, -1}, TFit{Shrink, 300, 10, 4, -1, -1},
                         TFit{Shrink, 20, 10, 4, 20, 10}, TFit{ShrinkWithAspectRatio, 400, 20, 4, -2, -2}}) {
      SCOPED_TRACE(std::string(rtl ? "right to left " : "left to right ") + std::to_string(f.Mode));
      TInvoiceGrid ig(rtl, 3, 720, 200);
      TRavUvuzovOvaz* G = ig.Grid;
      G->FloatingFooter()->SetVisible(false);
      G->SetColWidths(5, 200);
      G->SetRowHeights(2, 50);
      TPicture* p = G->CreatePicture(5, 2, false, f.Mode, f.Padding, haLeft, vaTop);
      auto bmp = std::make_unique<TBitmap>();
      bmp->SetSize(f.W, f.H);
      bmp->Canvas()->Brush()->SetColor(TColor(0x0000FF));
      bmp->Canvas()->FillRect(TRect(0, 0, f.W, f.H));
      p->SetGraphic(bmp.get());
      const TRect cell = G->CellRect(G->RealToDisplayCol(5), 2);
      auto b = Render(G);
      const TRect red = ColourBox(b.get(), cell, TColor(0x0000FF));
      ASSERT_FALSE(IsRectEmpty(&red));
      Integer wantW = f.WantW, wantH = f.WantH;
      if (wantW == -1) wantW = cell.Width() - f.Padding, wantH = cell.Height() - f.Padding;
      if (wantW == -2) wantW = cell.Width() - f.Padding, wantH = (cell.Width() - f.Padding) * f.H / f.W;
      EXPECT_NEAR(red.Width(), wantW, 1);
      EXPECT_NEAR(red.Height(), wantH, 1);
    }
}
