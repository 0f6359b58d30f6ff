// The dotted line that follows the pointer while a fixed column or row is sized by its border:
// drawn over every shown row (column), also when the last rows are scrolled in, taken away where
// it was as it moves, in both reading directions.
#include <gtest/gtest.h>

#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

void Send(TRavUvuzovOvaz* G, UINT Msg, WPARAM Keys, TPoint P) {
  SendMessage(G->Handle(), Msg, Keys, MAKELPARAM(P.X, P.Y));
  Application->ProcessMessages();
}

bool Dark(TColor C) { return GetRValue(C) + GetGValue(C) + GetBValue(C) < 120; }

// The render holds the whole control: its client area lies inside the border and beside the
// vertical scroll bar.
TPoint Origin(TRavUvuzovOvaz* G) {
  const TPoint client = G->ClientToScreen(TPoint(0, 0));
  const TPoint window = G->Parent()->ClientToScreen(TPoint(G->Left(), G->Top()));
  return TPoint(client.X - window.X, client.Y - window.Y);
}

// Dark pixels of the client column X between From and To (y), or of the client row Y between
// From and To (x).
Integer DarkInColumn(TRavUvuzovOvaz* G, TBitmap* B, Integer X, Integer From, Integer To) {
  const TPoint o = Origin(G);
  Integer n = 0;
  for (Integer y = From; y < To; ++y) n += Dark(PixelAt(B, X + o.X, y + o.Y));
  return n;
}
Integer DarkInRow(TRavUvuzovOvaz* G, TBitmap* B, Integer Y, Integer From, Integer To) {
  const TPoint o = Origin(G);
  Integer n = 0;
  for (Integer x = From; x < To; ++x) n += Dark(PixelAt(B, x + o.X, Y + o.Y));
  return n;
}

// The bottom of the last row shown whole (the floating footer, a window of its own, lies below).
Integer CellsBottom(TRavUvuzovOvaz* G) { return G->CellRect(0, G->TopRow() + G->VisibleRowCount() - 1).Bottom; }

}  // namespace

TEST(SizingLinePaint, TheFixedColumnsLineRunsOverEveryShownRowAndLeavesNothingBehind) {
  for (const bool rtl : {false, true}) {
    for (const bool scrolled : {false, true}) {
      SCOPED_TRACE(std::string(rtl ? "right to left" : "left to right") + (scrolled ? ", scrolled to the end" : ""));
      TInvoiceGrid inv(rtl, 30);
      TRavUvuzovOvaz* g = inv.Grid;
      g->MouseActions()->SetSizeFixedCol(true);
      if (scrolled) g->SetTopRow(g->RowCount() - g->VisibleRowCount());
      Application->ProcessMessages();
      const TRect c1 = g->CellRect(1, g->TopRow() + 1);
      const TPoint border(rtl ? c1.Right - 1 : c1.Left, (c1.Top + c1.Bottom) / 2);
      const Integer step = rtl ? -1 : 1;
      const TPoint a(border.X + 40 * step, border.Y), b(border.X + 90 * step, border.Y);
      const Integer bottom = CellsBottom(g);
      ASSERT_GT(bottom, 140);
      auto before = Render(g);

      Send(g, WM_MOUSEMOVE, 0, border);
      ASSERT_TRUE(g->SizeFixedArmed());
      Send(g, WM_LBUTTONDOWN, MK_LBUTTON, border);
      Send(g, WM_MOUSEMOVE, MK_LBUTTON, a);
      ASSERT_TRUE(g->SizingFixed());
      auto atA = Render(g);
      SavePng(atA.get(), TestSupport::OutputPath(std::string("gridpaint/sizing-line-col-") + (rtl ? "rtl" : "ltr") +
                                                 (scrolled ? "-scrolled" : "") + ".png")
                             .string());
      // Dotted from the top to the last shown row, the last rows included.
      EXPECT_GE(DarkInColumn(g, atA.get(), a.X, 0, bottom), DarkInColumn(g, before.get(), a.X, 0, bottom) + bottom / 3);
      EXPECT_GE(DarkInColumn(g, atA.get(), a.X, bottom - 21, bottom),
                DarkInColumn(g, before.get(), a.X, bottom - 21, bottom) + 4);

      Send(g, WM_MOUSEMOVE, MK_LBUTTON, b);
      auto atB = Render(g);
      EXPECT_EQ(DarkInColumn(g, atB.get(), a.X, 0, bottom), DarkInColumn(g, before.get(), a.X, 0, bottom))
          << "the line left a trace where it was";
      EXPECT_GE(DarkInColumn(g, atB.get(), b.X, 0, bottom), DarkInColumn(g, before.get(), b.X, 0, bottom) + bottom / 3);

      Send(g, WM_LBUTTONUP, 0, b);
      EXPECT_FALSE(g->SizingFixed());
      // The width runs from the window's leading edge to where the button went up.
      EXPECT_EQ(g->ColWidths(0), rtl ? g->ClientWidth() - 1 - b.X : b.X);
    }
  }
}

TEST(SizingLinePaint, TheFixedRowsLineRunsAcrossTheShownColumnsFromTheLeadingEdge) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TInvoiceGrid inv(rtl, 4, 500);
    TRavUvuzovOvaz* g = inv.Grid;
    g->MouseActions()->SetSizeFixedRow(true);
    // Narrow columns: the cells end before the window does.
    for (Integer c = 0; c < g->ColCount(); ++c) g->SetColWidths(c, 60);
    Application->ProcessMessages();
    const TRect r1 = g->CellRect(2, 1);
    const TPoint border((r1.Left + r1.Right) / 2, r1.Top);
    const TPoint to(border.X, border.Y + 14);
    const Integer cellsWidth = 6 * (60 + g->GridLineWidth());
    const Integer from = rtl ? g->ClientWidth() - cellsWidth : 0, upto = rtl ? g->ClientWidth() : cellsWidth;
    auto before = Render(g);

    Send(g, WM_MOUSEMOVE, 0, border);
    ASSERT_TRUE(g->SizeFixedRowArmed());
    Send(g, WM_LBUTTONDOWN, MK_LBUTTON, border);
    Send(g, WM_MOUSEMOVE, MK_LBUTTON, to);
    ASSERT_TRUE(g->SizingFixedR());
    auto during = Render(g);
    SavePng(during.get(), TestSupport::OutputPath(std::string("gridpaint/sizing-line-row-") + (rtl ? "rtl" : "ltr") + ".png").string());
    EXPECT_GE(DarkInRow(g, during.get(), to.Y, from, upto), DarkInRow(g, before.get(), to.Y, from, upto) + cellsWidth / 3);
    // Beside the cells, on the trailing side, the window's background stays as it was.
    const Integer outFrom = rtl ? 0 : cellsWidth + 2, outTo = rtl ? g->ClientWidth() - cellsWidth - 2 : g->ClientWidth();
    EXPECT_EQ(DarkInRow(g, during.get(), to.Y, outFrom, outTo), DarkInRow(g, before.get(), to.Y, outFrom, outTo));
    Send(g, WM_LBUTTONUP, 0, to);
    EXPECT_EQ(g->RowHeights(0), to.Y);
  }
}
