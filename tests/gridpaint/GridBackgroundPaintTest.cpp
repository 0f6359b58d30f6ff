// What the grid paints around its cells, read back from its window in both reading orders: the
// background gradient stops above the search bar, tiles behind the normal cells line up with
// the first of them, and the frame of the cell being edited takes the grid's colour when the
// grid draws no lines.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

#include "grid/core/model/SearchFooter.h"
#include "tests/gridpaint/GridPaintSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/UserInput.h"

using namespace GridPaintTest;

namespace {

// A grid of four narrow columns and four rows on a form of its own, shown.
struct TSmallGrid {
  explicit TSmallGrid(bool RightToLeft) {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 460, 360);
    Grid = new TRavUvuzovOvaz(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 400, 300);
    if (RightToLeft) Grid->SetBiDiMode(bdRightToLeft);
    Grid->SetColCount(4);
    Grid->SetRowCount(4);
    Grid->SetDefaultRowHeight(20);
    for (Integer c = 0; c < 4; ++c) Grid->SetColWidths(c, 50);
    Form->Show();
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  }
  ~TSmallGrid() { TObject::Free(Form); }
  TForm* Form;
  TRavUvuzovOvaz* Grid;
};

Integer Red(TColor C) { return GetRValue(ColorToRGB(C)); }

}  // namespace

TEST(GridBackgroundPaint, TheGradientEndsAboveTheSearchBar) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TSmallGrid t(rtl);
    TRavUvuzovOvaz* g = t.Grid;
    g->BackGround()->SetDisplay(bdGradientVert);
    g->BackGround()->SetColor(clBlack);
    g->BackGround()->SetColorTo(clRed);
    g->SearchFooter()->SetVisible(true);
    auto pic = Render(g);
    SavePng(pic.get(), TestSupport::OutputPath(std::string("gridpaint/background-search-") + (rtl ? "rtl" : "ltr") +
                                               ".png")
                           .string());
    // Below the last row, half way across: the gradient's last band sits just above the bar.
    const Integer x = g->ClientWidth() / 2, barTop = g->ClientHeight() - 32;
    EXPECT_GT(Red(PixelAt(pic.get(), x, barTop - 2)), 245);
    EXPECT_LT(Red(PixelAt(pic.get(), x, g->CellRect(1, 3).Bottom + 4)), 140);
  }
}

TEST(GridBackgroundPaint, TilesBehindTheNormalCellsLineUpWithTheFirstOfThem) {
  TBitmap tile;
  tile.SetPixelFormat(pf24bit);
  tile.SetSize(8, 8);
  tile.Canvas()->Brush()->SetColor(clRed);
  tile.Canvas()->FillRect(TRect(0, 0, 4, 8));
  tile.Canvas()->Brush()->SetColor(clBlue);
  tile.Canvas()->FillRect(TRect(4, 0, 8, 8));
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TSmallGrid t(rtl);
    TRavUvuzovOvaz* g = t.Grid;
    g->BackGround()->SetBitmap(&tile);
    g->BackGround()->SetCells(bcNormal);
    g->BackGround()->SetDisplay(bdTile);
    auto pic = Render(g);
    SavePng(pic.get(), TestSupport::OutputPath(std::string("gridpaint/background-tiles-") + (rtl ? "rtl" : "ltr") +
                                               ".png")
                           .string());
    // The tiles' phase: the first normal cell's corner moved by the text offset.
    const Integer x0 = g->CellRect(g->FixedCols(), g->FixedRows()).Left + g->XYOffset().X;
    const Integer y = g->CellRect(1, 3).Bottom + 10;
    // The picture is the whole window: the client area lies inside the border.
    const Integer border = (g->Width() - g->ClientWidth()) / 2;
    for (Integer dx = 0; dx < 8; ++dx) {
      const Integer x = g->ClientWidth() / 2 + dx;
      const Integer phase = ((x - x0) % 8 + 8) % 8;
      EXPECT_EQ(PixelAt(pic.get(), x + border, y + border), phase < 4 ? clRed : clBlue) << x;
    }
  }
}

TEST(GridBackgroundPaint, TheEditFrameTakesTheGridsColourWithoutGridLines) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    for (const bool lines : {true, false}) {
      SCOPED_TRACE(lines ? "grid lines" : "no grid lines");
      TSmallGrid t(rtl);
      TRavUvuzovOvaz* g = t.Grid;
      g->SetGridLineWidth(1);
      g->SetGridLineColor(clRed);
      g->SetColor(clYellow);
      TGridOptions o = g->Options() + TGridOptions{goEditing};
      if (!lines) o = o - TGridOptions{goHorzLine, goVertLine};
      g->SetOptions(o);
      g->GotoCell(2, 2);
      g->ShowInplaceEdit();
      ASSERT_TRUE(g->EditMode());
      // The editor's window covers the cell: made small, the frame around the cell shows.
      const TRect r = g->CellRect(2, 2);
      g->InplaceEditor()->SetBounds(r.Left + 10, r.Top + 6, 10, 8);
      auto pic = Render(g);
      const Integer border = (g->Width() - g->ClientWidth()) / 2;  // the picture is the whole window
      EXPECT_EQ(PixelAt(pic.get(), r.Right - 8 + border, r.Top + border), lines ? clRed : clYellow);
      EXPECT_EQ(PixelAt(pic.get(), r.Left + border, r.Bottom - 4 + border), lines ? clRed : clYellow);
    }
  }
}

namespace {

TPoint PictureOrigin(TRavUvuzovOvaz* G) {
  const TPoint client = G->ClientToScreen(TPoint(0, 0));
  const TPoint window = G->Parent()->ClientToScreen(TPoint(G->Left(), G->Top()));
  return TPoint(client.X - window.X, client.Y - window.Y);
}

}  // namespace

// A tiled background runs on across the cells: along a row of pixels through two normal cells
// the picture's columns follow one another as in one picture laid under the grid.
TEST(GridBackgroundPaint, TiledBackgroundRunsOnAcrossCells) {
  // Seven columns of seven greys: the column's grey tells where in the picture a pixel lies.
  TBitmap tile;
  tile.SetPixelFormat(pf24bit);
  tile.SetSize(7, 5);
  for (Integer x = 0; x < 7; ++x) {
    tile.Canvas()->Brush()->SetColor(TColor(RGB(100 + 20 * x, 100 + 20 * x, 100 + 20 * x)));
    tile.Canvas()->FillRect(TRect(x, 0, x + 1, 5));
  }
  auto index = [](TColor C) -> Integer {
    const COLORREF c = ColorToRGB(C);
    const Integer v = GetRValue(c);
    if (v != GetGValue(c) || v != GetBValue(c) || v < 100 || (v - 100) % 20 != 0 || v > 220) return -1;
    return (v - 100) / 20;
  };
  {
    const bool rtl = false;
    TSmallGrid t(rtl);
    TRavUvuzovOvaz* g = t.Grid;
    g->BackGround()->SetBitmap(&tile);
    g->BackGround()->SetCells(bcNormal);
    g->BackGround()->SetDisplay(bdTile);
    auto pic = Render(g);
    SavePng(
        pic.get(),
        TestSupport::OutputPath(std::string("gridpaint/background-run-") + (rtl ? "rtl" : "ltr") + ".png").string());
    const TPoint o = PictureOrigin(g);
    const TRect a = g->CellRect(1, 2), b = g->CellRect(2, 2);
    const Integer y = o.Y + a.Top + a.Height() / 2;
    Integer lastX = -1, lastI = -1, checked = 0;
    const Integer from = std::min({a.Left, a.Right, b.Left, b.Right}),
                  to = std::max({a.Left, a.Right, b.Left, b.Right});
    for (Integer x = o.X + from; x < o.X + to; ++x) {
      const Integer i = index(PixelAt(pic.get(), x, y));
      if (i < 0) continue;
      if (lastI >= 0) {
        EXPECT_EQ(i, (lastI + (x - lastX)) % 7) << "at " << x;
        ++checked;
      }
      lastX = x, lastI = i;
    }
    EXPECT_GT(checked, 80);
  }
}

// Columns marked one by one: a cell of the range selection whose column is not marked keeps its
// text readable (not in the selection's text colour on the plain background).
TEST(GridBackgroundPaint, AnUnmarkedColumnsCellOfTheRangeSelectionShowsUnselected) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TSmallGrid t(rtl);
    TRavUvuzovOvaz* g = t.Grid;
    g->MouseActions()->SetDisjunctColSelect(true);
    g->SetSelectionTextColor(clWhite);
    for (Integer c = 1; c < 4; ++c) g->SetCells(c, 2, u"WWW");
    g->SetColSelect(2, true);
    g->SetSelection(TGridRect{1, 1, 3, 3});
    auto pic = Render(g);
    const TPoint o = PictureOrigin(g);
    for (Integer c : {1, 3}) {
      TRect r = g->CellRect(c, 2);
      OffsetRect(&r, o.X, o.Y);
      Integer dark = 0;
      for (Integer y = r.Top; y < r.Bottom; ++y)
        for (Integer x = r.Left; x < r.Right; ++x) {
          const COLORREF p = ColorToRGB(PixelAt(pic.get(), x, y));
          dark += GetRValue(p) < 90 && GetGValue(p) < 90 && GetBValue(p) < 90;
        }
      EXPECT_GT(dark, 10) << "column " << c;
    }
  }
}

namespace {

// The background gradient inside cells: a check box cell with a colour of its own still lies on
// it, and the focused cell stays off it where goDrawFocusSelected draws it selected.
TEST(GridBackgroundPaint, TheInCellGradientSparesTheFocusedSelectedCellAndReachesColouredControlCells) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TSmallGrid t(rtl);
    TRavUvuzovOvaz* g = t.Grid;
    TestInput::ShowAndActivate(t.Form);
    g->BackGround()->SetDisplay(bdGradientHorz);
    g->BackGround()->SetColor(TColor(0x0000FF));
    g->BackGround()->SetColorTo(TColor(0xFF0000));
    g->SetSelectionColor(TColor(0x00FF00));
    TGridOptions o = g->Options();
    o.Include(goDrawFocusSelected);
    g->SetOptions(o);
    g->AddCheckBox(2, 2, false, false);
    g->SetColors(2, 2, TColor(0x00FFFF));
    g->SetFocus();
    g->GotoCell(1, 1);
    TestInput::Pump();
    auto pic = Render(g);
    SavePng(pic.get(),
            TestSupport::OutputPath(std::string("gridpaint/cell-gradient-") + (rtl ? "rtl.png" : "ltr.png")).string());
    const TPoint org = PictureOrigin(g);
    auto at = [&](Integer c, Integer r, Integer fromTrailing) {
      const TRect cr = g->CellRect(c, r);
      const Integer x = rtl ? cr.Left + fromTrailing : cr.Right - 1 - fromTrailing;
      return ColorToRGB(PixelAt(pic.get(), org.X + x, org.Y + (cr.Top + cr.Bottom) / 2));
    };
    // The focused cell shows the selection colour, not the gradient.
    EXPECT_EQ(at(1, 1, 10), ColorToRGB(TColor(0x00FF00)));
    // The check box cell beside its box: the gradient (red and blue), not its own yellow.
    const COLORREF box = at(2, 2, 6);
    EXPECT_NE(box, ColorToRGB(TColor(0x00FFFF)));
    EXPECT_EQ(GetGValue(box), 0);
    EXPECT_GT(GetRValue(box) + GetBValue(box), 200);
  }
}

}  // namespace

namespace {

// The background picture inside the cells lies in the cells themselves in both reading orders
// (not at their mirror place): every pixel well inside an empty normal cell (not the current
// one, which has its focus frame) shows the tile.
TEST(GridBackgroundPaint, ThePictureInsideCellsLiesInTheCellsInBothOrders) {
  TBitmap tile;
  tile.SetPixelFormat(pf24bit);
  tile.SetSize(8, 8);
  tile.Canvas()->Brush()->SetColor(clRed);
  tile.Canvas()->FillRect(TRect(0, 0, 4, 8));
  tile.Canvas()->Brush()->SetColor(clBlue);
  tile.Canvas()->FillRect(TRect(4, 0, 8, 8));
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TSmallGrid t(rtl);
    TRavUvuzovOvaz* g = t.Grid;
    g->SetColor(clWhite);
    g->BackGround()->SetBitmap(&tile);
    g->BackGround()->SetCells(bcNormal);
    g->BackGround()->SetDisplay(bdTile);
    auto pic = Render(g);
    SavePng(pic.get(),
            TestSupport::OutputPath(std::string("gridpaint/cell-picture-") + (rtl ? "rtl.png" : "ltr.png")).string());
    const TPoint o = PictureOrigin(g);
    for (const TGridCoord cell : {TGridCoord{2, 2}, TGridCoord{3, 3}}) {
      const TRect cr = g->CellRect(cell.X, cell.Y);
      Integer off = 0;
      for (Integer x = cr.Left + 3; x < cr.Right - 3; ++x) {
        const TColor at = PixelAt(pic.get(), o.X + x, o.Y + (cr.Top + cr.Bottom) / 2);
        if (at != clRed && at != clBlue) ++off;
      }
      EXPECT_EQ(off, 0) << "cell " << cell.X << "," << cell.Y;
    }
  }
}

}  // namespace
