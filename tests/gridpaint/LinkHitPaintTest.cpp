// A link in a cell's markup text is followed by a press where the cell paints it: in a cell
// whose scroll bar is scrolled down (the text moved up and, aligned to the bar's side, beside
// it), in a cell font of its own and at the grid's zoom, in both reading directions. The link is found in the picture the grid paints of itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/gridpaint/GridPaintSupport.h"
#include "tests/support/UserInput.h"

using namespace GridPaintTest;

namespace {

// The render holds the whole control: its client area lies inside the border.
TPoint ClientOrigin(TRavUvuzovOvaz* G) {
  const TPoint client = G->ClientToScreen(TPoint(0, 0));
  const TPoint window = G->Parent()->ClientToScreen(TPoint(G->Left(), G->Top()));
  return TPoint(client.X - window.X, client.Y - window.Y);
}

bool Greenish(TColor C) {
  const Integer r = GetRValue(C), g = GetGValue(C), b = GetBValue(C);
  return g > r + 50 && g > b + 50;
}

void Press(TRavUvuzovOvaz* G, TPoint P) {
  SendMessage(G->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(P.X, P.Y));
  SendMessage(G->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(P.X, P.Y));
  SendMessage(G->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(P.X, P.Y));
  Application->ProcessMessages();
}

}  // namespace

TEST(GridLinkHit, APressOnThePaintedLinkFollowsIt) {
  struct TCase {
    const char* Name;
    bool Rtl, ScrollBar, OwnFont, Zoom, AlignRight;
  };
  for (const TCase& k : {TCase{"Scrolled", false, true, false, false, false},
                         TCase{"ScrolledRtl", true, true, false, false, false},
                         TCase{"ScrolledRightAligned", false, true, false, false, true},
                         TCase{"CellFontAndZoom", false, false, true, true, false},
                         TCase{"AllRtl", true, true, true, true, false}}) {
    SCOPED_TRACE(k.Name);
    auto* form = new TForm(nullptr);
    form->SetBounds(80, 80, 520, 360);
    auto* g = new TRavUvuzovOvaz(form);
    g->SetParent(form);
    g->SetBounds(0, 0, 480, 300);
    if (k.Rtl) g->SetBiDiMode(bdRightToLeft);
    g->SetColCount(4);
    g->SetRowCount(5);
    g->SetColWidths(1, 240);
    g->SetRowHeights(2, 100);
    g->SetURLColor(RGB(0, 170, 0));
    const String link = u"<a href=\"https://example.com/a\">link text here</a>";
    g->SetCells(1, 2, k.AlignRight ? u"<P align=\"right\">x<br>x<br>" + link + u"</P>" : u"x<br>x<br>" + link);
    if (k.ScrollBar) {
      g->AddScrollBar(1, 2, false);
      g->SetScrollPosition(1, 2, 24);
    }
    if (k.OwnFont) g->SetFontSizes(1, 2, 13);
    if (k.Zoom) g->SetZoomFactor(3);
    std::vector<String> clicked;
    g->OnAnchorClick = [&](TObject*, Integer, Integer, const String& a, bool& AutoHandle) {
      clicked.push_back(a);
      AutoHandle = false;
    };
    TestInput::ShowAndActivate(form);
    Application->ProcessMessages();
    // Where the cell paints the link.
    auto picture = Render(g);
    SavePng(picture.get(), TestSupport::OutputPath(std::string("gridpaint/link-hit-") + k.Name + ".png"));
    const TPoint o = ClientOrigin(g);
    const TRect cell = g->CellRect(1, 2);
    Integer left = cell.Right, right = cell.Left, top = cell.Bottom, bottom = cell.Top;
    for (Integer y = cell.Top; y < cell.Bottom; ++y)
      for (Integer x = cell.Left; x < cell.Right; ++x)
        if (Greenish(PixelAt(picture.get(), x + o.X, y + o.Y))) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_LT(left, right);
    ASSERT_LT(top, bottom);
    Press(g, TPoint((left + right) / 2, (top + bottom) / 2));
    EXPECT_EQ(clicked, std::vector<String>{u"https://example.com/a"});
    TObject::Free(form);
  }
}
