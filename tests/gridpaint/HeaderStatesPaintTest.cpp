// Header cells and cell layers read back from the window in both reading orders: a pressed
// header takes the look's pressed face, a header's drop-down button is drawn while it is lit,
// the sorted header of a fixed column follows SortFixedCols, a rotated sorted header shows the
// sort indicator, NoDefaultDraw leaves the text to OnDrawCell, and a comment's own black colour
// stays black.
#include <gtest/gtest.h>

#include "grid/core/cells/CellGraphics.h"
#include "gridpaint/GridLooks.h"
#include "platform/rtl/Formatting.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

std::string Dir(bool Rtl) { return Rtl ? "rtl" : "ltr"; }

bool Near(TColor A, TColor B, Integer Tol = 6) {
  const COLORREF a = ColorToRGB(A), b = ColorToRGB(B);
  return std::abs(GetRValue(a) - GetRValue(b)) <= Tol && std::abs(GetGValue(a) - GetGValue(b)) <= Tol &&
         std::abs(GetBValue(a) - GetBValue(b)) <= Tol;
}

// Pixels of a rectangle close to a colour.
Integer Count(TBitmap* B, const TRect& R, TColor C, Integer Tol = 40) {
  Integer n = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x)
      if (Near(PixelAt(B, x, y), C, Tol)) ++n;
  return n;
}

void Move(TRavUvuzovOvaz* G, TPoint P) {
  SendMessage(G->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(P.X, P.Y));
  Application->ProcessMessages();
}

}  // namespace

TEST(HeaderStatesPaint, APressedHeaderTakesThePressedFace) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(Dir(rtl));
    TInvoiceGrid ig(rtl);
    TRavUvuzovOvaz* g = ig.Grid;
    SetComponentStyle(g, tsOffice2007Luna);
    g->SetHoverFixedCells(hfFixedRows);
    const TRect hot = g->CellRect(2, 0);
    const TPoint mid((hot.Left + hot.Right) / 2, (hot.Top + hot.Bottom) / 2);
    const TPoint probe(mid.X, hot.Top + 3);
    Move(g, mid);
    auto lit = Render(g);
    SendMessage(g->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(mid.X, mid.Y));
    auto pressed = Render(g);
    SavePng(pressed.get(), TestSupport::OutputPath("gridpaint/header-pressed-" + Dir(rtl) + ".png").string());
    SendMessage(g->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(mid.X, mid.Y));
    EXPECT_TRUE(Near(PixelAt(pressed.get(), probe.X, probe.Y), g->VIZGradientDownFrom()));
    EXPECT_FALSE(Near(PixelAt(lit.get(), probe.X, probe.Y), g->VIZGradientDownFrom()));
  }
}

TEST(HeaderStatesPaint, ALitHeaderShowsItsDropDownButton) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(Dir(rtl));
    for (const bool button : {false, true}) {
      SCOPED_TRACE(button ? "with the button" : "without");
      TInvoiceGrid ig(rtl);
      TRavUvuzovOvaz* g = ig.Grid;
      SetComponentStyle(g, tsOffice2007Luna);  // light hover colours
      g->SetHoverFixedCells(hfFixedRows);
      g->ControlLook()->SetFixedDropDownButton(button);
      const TRect hot = g->CellRect(3, 0);
      Move(g, TPoint((hot.Left + hot.Right) / 2, (hot.Top + hot.Bottom) / 2));
      auto pic = Render(g);
      SavePng(pic.get(),
              TestSupport::OutputPath("gridpaint/header-dropdown-" + Dir(rtl) + (button ? "" : "-none") + ".png")
                  .string());
      // The button sits at the header's trailing edge: its arrow is black.
      const TRect btn = rtl ? TRect(hot.Left, hot.Top, hot.Left + 16, hot.Bottom)
                            : TRect(hot.Right - 16, hot.Top, hot.Right, hot.Bottom);
      const Integer arrow = Count(pic.get(), btn, clBlack, 30);
      if (button) {
        EXPECT_GE(arrow, 4);
      } else {
        EXPECT_EQ(arrow, 0);
      }
    }
  }
}

TEST(HeaderStatesPaint, AFixedSortedColumnsHeaderFollowsSortFixedCols) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(Dir(rtl));
    for (const bool fixedSorts : {false, true}) {
      SCOPED_TRACE(fixedSorts ? "fixed columns sort" : "they do not");
      TInvoiceGrid ig(rtl, 4);
      TRavUvuzovOvaz* g = ig.Grid;
      g->FloatingFooter()->SetVisible(false);
      for (Integer r = 1; r < g->RowCount(); ++r) g->SetCells(0, r, IntToStr(10 - r));
      g->SortSettings()->SetShow(true);
      g->SortSettings()->SetSortFixedCols(fixedSorts);
      g->SortSettings()->SetHeaderColor(clRed);
      g->SortSettings()->SetHeaderColorTo(clRed);
      g->Sort(0, sdAscending);
      ASSERT_EQ(g->PaintSortColumn(), 0);
      auto pic = Render(g);
      const Integer red = Count(pic.get(), g->CellRect(0, 0), clRed, 10);
      if (fixedSorts) {
        EXPECT_GT(red, 40);
      } else {
        EXPECT_EQ(red, 0);
      }
    }
  }
}

TEST(HeaderStatesPaint, ARotatedSortedHeaderShowsTheSortIndicator) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(Dir(rtl));
    TInvoiceGrid ig(rtl, 4, 720, 260);
    TRavUvuzovOvaz* g = ig.Grid;
    g->FloatingFooter()->SetVisible(false);
    g->SetRowHeights(0, 60);
    for (Integer r = 1; r < g->RowCount(); ++r) g->SetCells(1, r, IntToStr(r));
    TCellGraphic* cg = g->CreateCellGraphic(1, 0);
    cg->SetCellType(ctRotated);
    cg->SetCellAngle(90);
    g->SortSettings()->SetShow(true);
    auto before = Render(g);
    g->Sort(1, sdDescending);
    auto after = Render(g);
    SavePng(after.get(), TestSupport::OutputPath("gridpaint/rotated-sorted-" + Dir(rtl) + ".png").string());
    // The indicator's grey and white strokes: pixels of the header that sorting changed.
    const TRect h = g->CellRect(1, 0);
    Integer changed = 0;
    for (Integer y = h.Top; y < h.Bottom; ++y)
      for (Integer x = h.Left; x < h.Right; ++x)
        if (PixelAt(before.get(), x, y) != PixelAt(after.get(), x, y)) ++changed;
    EXPECT_GT(changed, 5);
  }
}

TEST(HeaderStatesPaint, NoDefaultDrawLeavesTheTextToOnDrawCell) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(Dir(rtl));
    TInvoiceGrid ig(rtl, 2);
    TRavUvuzovOvaz* g = ig.Grid;
    g->SetCells(1, 1, u"WWWWWWWW");
    g->Font()->SetColor(clBlack);
    g->FocusCell(3, 2);
    const TRect cell = g->CellRect(1, 1);
    auto text = [&] {
      auto pic = Render(g);
      return Count(pic.get(), cell, clBlack, 60);
    };
    EXPECT_GT(text(), 20);
    Integer drawn = 0;
    g->OnDrawCell = [&](TObject*, Integer, Integer, TRect, TGridDrawState) { ++drawn; };
    g->SetNoDefaultDraw(true);
    EXPECT_EQ(text(), 0);
    EXPECT_GT(drawn, 0);
  }
}

TEST(HeaderStatesPaint, ACommentsOwnBlackStaysBlack) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(Dir(rtl));
    TInvoiceGrid ig(rtl, 2);
    TRavUvuzovOvaz* g = ig.Grid;
    g->FocusCell(3, 2);
    TCellGraphic* cg = g->CreateCellGraphic(1, 1);
    cg->SetCellType(ctComment);
    cg->SetCellIndex(Integer(clBlack));
    cg->SetCellAngle(0);  // the comment has a colour of its own
    auto pic = Render(g);
    SavePng(pic.get(), TestSupport::OutputPath("gridpaint/comment-black-" + Dir(rtl) + ".png").string());
    const TRect cell = g->CellRect(1, 1);
    const TRect corner = rtl ? TRect(cell.Left, cell.Top, cell.Left + 9, cell.Top + 6)
                             : TRect(cell.Right - 9, cell.Top, cell.Right, cell.Top + 6);
    EXPECT_GT(Count(pic.get(), corner, clBlack, 20), 5);
    EXPECT_EQ(Count(pic.get(), corner, g->ControlLook()->CommentColor(), 20), 0);
  }
}

namespace {

TPoint OriginOf(TRavUvuzovOvaz* G) {
  const TPoint client = G->ClientToScreen(TPoint(0, 0));
  const TPoint window = G->Parent()->ClientToScreen(TPoint(G->Left(), G->Top()));
  return TPoint(client.X - window.X, client.Y - window.Y);
}

Integer DarkIn(TBitmap* B, TRect R) {
  Integer n = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y)
    for (Integer x = R.Left; x < R.Right; ++x) {
      const COLORREF c = ColorToRGB(PixelAt(B, x, y));
      if (GetRValue(c) < 90 && GetGValue(c) < 90 && GetBValue(c) < 90) ++n;
    }
  return n;
}

TRect CellOnPicture(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  TRect r = G->CellRect(ACol, ARow);
  const TPoint o = OriginOf(G);
  OffsetRect(&r, o.X, o.Y);
  return r;
}

}  // namespace

// The invoice grid's headers are bold in every column, not only the current one: the grid's
// fixed font starts as bold Tahoma.
TEST(HeaderStatesPaint, TheInvoiceGridsHeadersAreBold) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(Dir(rtl));
    TFormInvoiceGrid bold(rtl);
    EXPECT_TRUE(bold.Grid->FixedFont()->Style().Contains(fsBold));
    EXPECT_EQ(bold.Grid->FixedFont()->Name(), u"Tahoma");
    TFormInvoiceGrid plain(rtl);
    plain.Grid->FixedFont()->SetStyle(TFontStyles{});
    auto b = Render(bold.Grid);
    auto p = Render(plain.Grid);
    // Column 3 is not the current one: its header is drawn in the fixed font.
    ASSERT_NE(bold.Grid->Col(), 3);
    EXPECT_GT(DarkIn(b.get(), CellOnPicture(bold.Grid, 3, 0)), DarkIn(p.get(), CellOnPicture(plain.Grid, 3, 0)) + 5);
  }
}

// The header of the column being dragged is drawn pressed while it moves.
TEST(HeaderStatesPaint, TheColumnBeingMovedIsDrawnPressed) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(Dir(rtl));
    TInvoiceGrid ig(rtl);
    TRavUvuzovOvaz* g = ig.Grid;
    SetComponentStyle(g, tsOffice2007Luna);
    g->SetOptions(g->Options() + TGridOptions{goColMoving});
    const TRect from = g->CellRect(2, 0), to = g->CellRect(4, 0);
    const TPoint a((from.Left + from.Right) / 2, (from.Top + from.Bottom) / 2);
    const TPoint z((to.Left + to.Right) / 2, (to.Top + to.Bottom) / 2);
    Move(g, a);
    SendMessage(g->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(a.X, a.Y));
    for (Integer i = 1; i <= 4; ++i) {
      const Integer x = a.X + (z.X - a.X) * i / 4;
      SendMessage(g->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, a.Y));
    }
    Application->ProcessMessages();
    ASSERT_EQ(g->GridState(), gsColMoving);
    auto pic = Render(g);
    SavePng(pic.get(), TestSupport::OutputPath("gridpaint/header-moving-" + Dir(rtl) + ".png").string());
    SendMessage(g->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(z.X, z.Y));
    Application->ProcessMessages();
    const TRect moved = CellOnPicture(g, 2, 0);
    const TPoint o = OriginOf(g);
    EXPECT_TRUE(Near(PixelAt(pic.get(), (moved.Left + moved.Right) / 2, moved.Top + 3), g->VIZGradientDownFrom()))
        << std::hex << ColorToRGB(PixelAt(pic.get(), (moved.Left + moved.Right) / 2, moved.Top + 3)) << " at " << o.X;
  }
}

// The custom look and a flat list-view look paint their headers with the look's gradient, not
// the plain fixed colour.
TEST(HeaderStatesPaint, CustomAndFlatListViewHeadersShowTheGradient) {
  for (const TGridLook look : {glCustom, glListView}) {
    for (const bool rtl : {false, true}) {
      SCOPED_TRACE(Dir(rtl) + (look == glCustom ? " custom" : " list view"));
      TInvoiceGrid ig(rtl);
      TRavUvuzovOvaz* g = ig.Grid;
      g->SetActiveCellShow(false);
      g->SetLook(look);
      if (look == glListView) g->SetFlat(true);
      g->SetFixedColor(clBtnFace);
      g->SetVIZGradientFrom(TColor(0x3050E0));
      g->SetVIZGradientTo(TColor(0x3050E0));
      auto pic = Render(g);
      const TRect h = CellOnPicture(g, 3, 0);
      EXPECT_GT(Count(pic.get(), h, TColor(0x3050E0), 10), h.Width() * h.Height() / 3);
    }
  }
}

// The four colours of the classic looks' gradient are kept as plain colours: a system colour
// given through the control look is resolved.
TEST(HeaderStatesPaint, TheLooksGradientKeepsPlainColours) {
  TInvoiceGrid ig(false);
  TRavUvuzovOvaz* g = ig.Grid;
  g->ControlLook()->SetFixedGradientFrom(clBtnFace);
  g->ControlLook()->SetFixedGradientTo(clHighlight);
  g->ControlLook()->SetFixedGradientMirrorFrom(clWindow);
  g->ControlLook()->SetFixedGradientMirrorTo(clNone);
  EXPECT_EQ(g->VIZGradientFrom(), TColor(ColorToRGB(clBtnFace)));
  EXPECT_EQ(g->VIZGradientTo(), TColor(ColorToRGB(clHighlight)));
  EXPECT_EQ(g->VIZGradientMirrorFrom(), TColor(ColorToRGB(clWindow)));
  EXPECT_EQ(g->VIZGradientMirrorTo(), clNone);
}

namespace {

// A grid whose cells never wrap, whatever the grid's WordWrap says.
class TNoWrapGrid : public TRavUvuzovOvaz {
 public:
  using TRavUvuzovOvaz::TRavUvuzovOvaz;
  void DoGetWordWrap(Integer, Integer, bool& WordWrap) override { WordWrap = false; }
};

// A grid whose formulas come out as 42.
class TFormulaGrid : public TRavUvuzovOvaz {
 public:
  using TRavUvuzovOvaz::TRavUvuzovOvaz;
  void GetCellCalcText(Integer, Integer, String& Value) override { Value = u"42"; }
};

template <class T>
struct TShown {
  TShown() {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 460, 260);
    Grid = new T(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 400, 200);
    Grid->SetColCount(3);
    Grid->SetRowCount(3);
    Grid->SetColWidths(1, 60);
    Grid->SetRowHeights(1, 60);
    Form->Show();
    Application->ProcessMessages();
  }
  ~TShown() { TObject::Free(Form); }
  TForm* Form;
  T* Grid;
};

// Rows of the rectangle holding dark pixels.
Integer DarkRows(TBitmap* B, TRect R) {
  Integer n = 0;
  for (Integer y = R.Top; y < R.Bottom; ++y) n += DarkIn(B, TRect(R.Left, y, R.Right, y + 1)) > 0;
  return n;
}

}  // namespace

// A descendant that answers the word-wrap hook decides how a cell's text is drawn.
TEST(HeaderStatesPaint, ADescendantsWordWrapHookDecidesTheWrapping) {
  TShown<TRavUvuzovOvaz> wraps;
  TShown<TNoWrapGrid> single;
  for (TRavUvuzovOvaz* g : {static_cast<TRavUvuzovOvaz*>(wraps.Grid), static_cast<TRavUvuzovOvaz*>(single.Grid)}) {
    g->SetCells(1, 1, u"WWW WWW WWW WWW");
    g->SetHideFocusRect(true);  // only the text's rows count
  }
  auto a = Render(wraps.Grid);
  auto b = Render(single.Grid);
  const Integer wrapped = DarkRows(a.get(), CellOnPicture(wraps.Grid, 1, 1));
  const Integer oneLine = DarkRows(b.get(), CellOnPicture(single.Grid, 1, 1));
  EXPECT_GT(oneLine, 3);
  EXPECT_GT(wrapped, oneLine + 5);
}

// A formula cell shows the text the grid calculates for it, as it is measured and printed.
TEST(HeaderStatesPaint, AFormulaCellShowsItsCalculatedText) {
  TShown<TFormulaGrid> calc;
  TShown<TRavUvuzovOvaz> plain;
  calc.Grid->SetCells(2, 2, u"=1+2");  // not the current cell: no focus rectangle
  plain.Grid->SetCells(2, 2, u"42");
  auto a = Render(calc.Grid);
  auto b = Render(plain.Grid);
  const TRect r = CellOnPicture(calc.Grid, 2, 2);
  EXPECT_GT(DarkIn(a.get(), r), 5);
  EXPECT_EQ(Differing(a.get(), b.get(), r), 0);
}
