// What the pointer and the grid's timer change in the picture of the invoice grid, in both
// reading directions: the row under the pointer in the hover colour (HoverRow), a link
// underlined only while the pointer is over it (URLUnderlineOnHover), and BLINK text shown and
// hidden by the timer's ticks (EnableBlink), steady without them. Driven by move, leave and
// timer messages; the pictures go to test-output.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/Formatting.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

// The grid's own timer (the one that blinks).
constexpr WPARAM GridTimer = 111;
const TColor HoverColour = TColor(0x66DDFF);

struct TPointerGrid {
  explicit TPointerGrid(bool Rtl) : Inv(Rtl, 5), G(Inv.Grid), Dir(Rtl ? "rtl" : "ltr") {
    for (Integer r = 1; r <= 5; ++r) {
      G->SetCells(1, r, u"کالای " + IntToStr(r));
      G->SetCells(2, r, IntToStr(r * 3));
    }
  }
  void MoveTo(TPoint P) {
    SendMessage(G->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(P.X, P.Y));
    Application->ProcessMessages();
  }
  TPoint Centre(Integer ACol, Integer ARow) const {
    const TRect r = G->CellRect(ACol, ARow);
    return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // A point near the cell's leading top corner, clear of its bottom-aligned text.
  TPoint Corner(Integer ACol, Integer ARow) const {
    const TRect r = G->CellRect(ACol, ARow);
    return TPoint(G->UseRightToLeftAlignment() ? r.Right - 5 : r.Left + 4, r.Top + 3);
  }
  // A point near the cell's trailing bottom corner, clear of a short text at its leading edge.
  TPoint FarCorner(Integer ACol, Integer ARow) const {
    const TRect r = G->CellRect(ACol, ARow);
    return TPoint(G->UseRightToLeftAlignment() ? r.Left + 4 : r.Right - 5, r.Bottom - 3);
  }
  void Leave() {
    G->Perform(CM_MOUSELEAVE, 0, 0);
    Application->ProcessMessages();
  }
  std::unique_ptr<TBitmap> Picture(const std::string& Name) {
    auto b = Render(G);
    SavePng(b.get(), TestSupport::OutputPath("gridpaint/" + Name + "-" + Dir + ".png").string());
    return b;
  }
  TInvoiceGrid Inv;
  TRavUvuzovOvaz* G;
  std::string Dir;
};

// The pixels of R unlike the one at its leading top corner: the ink of the cell's text.
Integer Ink(TBitmap* B, const TRect& R, TPoint Corner) {
  const TColor back = PixelAt(B, Corner.X, Corner.Y);
  Integer n = 0;
  for (Integer y = R.Top + 2; y < R.Bottom - 2; ++y)
    for (Integer x = R.Left + 2; x < R.Right - 2; ++x) n += PixelAt(B, x, y) != back;
  return n;
}

}  // namespace

TEST(PointerAndBlinkPaint, TheRowUnderThePointerTakesTheHoverColour) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TPointerGrid t(rtl);
    TRavUvuzovOvaz* g = t.G;
    g->SetHoverRowColor(HoverColour);
    auto lit = [&](TBitmap* b, Integer r) {
      Integer n = 0;
      for (Integer c = g->FixedCols(); c < g->ColCount(); ++c) {
        const TPoint p = t.Corner(c, r);
        n += PixelAt(b, p.X, p.Y) == TColor(ColorToRGB(HoverColour));
      }
      return n;
    };
    const Integer normal = g->ColCount() - g->FixedCols();
    t.MoveTo(t.Centre(2, 3));
    auto plain = t.Picture("hover-row-off");
    EXPECT_EQ(lit(plain.get(), 3), 0);

    g->SetHoverRow(true);
    t.MoveTo(t.Centre(2, 3));
    auto three = t.Picture("hover-row");
    EXPECT_EQ(lit(three.get(), 3), normal);
    EXPECT_EQ(lit(three.get(), 4), 0);
    // Only the hovered row changed.
    const TRect row3(0, g->CellRect(1, 3).Top, g->ClientWidth(), g->CellRect(1, 3).Bottom);
    EXPECT_EQ(Differing(plain.get(), three.get(), TRect(0, 0, g->ClientWidth(), row3.Top)), 0);
    EXPECT_EQ(Differing(plain.get(), three.get(), TRect(0, row3.Bottom, g->ClientWidth(), g->ClientHeight())), 0);

    t.MoveTo(t.Centre(4, 4));
    auto four = Render(g);
    EXPECT_EQ(lit(four.get(), 4), normal);
    EXPECT_EQ(Differing(plain.get(), four.get(), row3), 0);

    t.Leave();
    auto left = Render(g);
    EXPECT_EQ(Differing(plain.get(), left.get(), TRect(0, 0, g->ClientWidth(), g->ClientHeight())), 0);
  }
}

TEST(PointerAndBlinkPaint, ALinkIsUnderlinedOnlyWhileThePointerIsOverIt) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TPointerGrid t(rtl);
    TRavUvuzovOvaz* g = t.G;
    g->SetCells(5, 2, u"<a href=\"https://example.org\">پیوند فاکتور</a>");
    const TRect cell = g->CellRect(5, 2);
    // Always underlined without the option; where its blue ink lies is where the link is.
    t.MoveTo(t.Centre(2, 4));
    auto always = t.Picture("link-underlined");
    TRect link(cell.Right, cell.Bottom, cell.Left, cell.Top);
    for (Integer y = cell.Top; y < cell.Bottom; ++y)
      for (Integer x = cell.Left; x < cell.Right; ++x)
        if (PixelAt(always.get(), x, y) == TColor(ColorToRGB(g->URLColor()))) {
          link.Left = std::min(link.Left, x), link.Right = std::max(link.Right, x + 1);
          link.Top = std::min(link.Top, y), link.Bottom = std::max(link.Bottom, y + 1);
        }
    ASSERT_LT(link.Left, link.Right) << "no link ink in the cell";

    g->SetURLUnderlineOnHover(true);
    t.MoveTo(t.Centre(2, 4));
    auto away = t.Picture("link-away");
    EXPECT_GT(Differing(always.get(), away.get(), cell), 0);
    // Over the link's text, then elsewhere in its cell, then out of the grid.
    t.MoveTo(TPoint((link.Left + link.Right) / 2, (link.Top + link.Bottom) / 2 - 1));
    auto over = t.Picture("link-hovered");
    EXPECT_EQ(Differing(always.get(), over.get(), cell), 0);
    t.MoveTo(t.FarCorner(5, 2));
    EXPECT_EQ(Differing(away.get(), Render(g).get(), cell), 0);
    t.MoveTo(TPoint((link.Left + link.Right) / 2, (link.Top + link.Bottom) / 2 - 1));
    t.Leave();
    EXPECT_EQ(Differing(away.get(), Render(g).get(), cell), 0);
  }
}

TEST(PointerAndBlinkPaint, BlinkingTextFollowsTheTimer) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TPointerGrid t(rtl);
    TRavUvuzovOvaz* g = t.G;
    g->SetCells(1, 2, u"<BLINK>چشمک</BLINK>");
    g->SetCells(1, 3, u"<B>ثابت</B>");
    const TRect blink = g->CellRect(1, 2), steady = g->CellRect(1, 3);
    auto tick = [&] {
      SendMessage(g->Handle(), WM_TIMER, GridTimer, 0);
      Application->ProcessMessages();
    };
    // Without blinking the text stays.
    auto still = t.Picture("blink-off");
    const Integer shownInk = Ink(still.get(), blink, t.Corner(1, 2));
    EXPECT_GT(shownInk, 20);
    tick();
    EXPECT_EQ(Ink(Render(g).get(), blink, t.Corner(1, 2)), shownInk);

    // Each tick turns the phase over and the picture shows the phase the grid is in. The ticks
    // come from here alone: on a slow machine a picture takes longer than the grid's own timer,
    // which would turn the phase over a second time while it is taken.
    ASSERT_TRUE(KillTimer(g->Handle(), GridTimer));
    g->SetEnableBlink(true);
    const Integer ticksBefore = g->GridTimerTicks();
    for (Integer i = 0; i < 4; ++i) {
      const bool before = g->GridBlink();
      SendMessage(g->Handle(), WM_TIMER, GridTimer, 0);
      ASSERT_NE(g->GridBlink(), before);
      auto b = Render(g);
      const bool shown = g->GridBlink();
      ASSERT_EQ(shown, !before) << "a tick came from elsewhere";
      SavePng(b.get(), TestSupport::OutputPath("gridpaint/blink-" + std::string(shown ? "shown-" : "hidden-") + t.Dir +
                                               ".png")
                           .string());
      EXPECT_EQ(Ink(b.get(), blink, t.Corner(1, 2)), shown ? shownInk : 0);
      EXPECT_EQ(Ink(b.get(), steady, t.Corner(1, 3)), Ink(still.get(), steady, t.Corner(1, 3)));
    }
    EXPECT_EQ(g->GridTimerTicks(), ticksBefore + 4);
    // Turned off while hidden, the text comes back.
    if (g->GridBlink()) SendMessage(g->Handle(), WM_TIMER, GridTimer, 0);
    ASSERT_FALSE(g->GridBlink());
    g->SetEnableBlink(false);
    EXPECT_EQ(Ink(Render(g).get(), blink, t.Corner(1, 2)), shownInk);
  }
}
