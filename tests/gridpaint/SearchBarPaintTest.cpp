// The grid's search bar as the user sees it: along the grid's bottom edge, with its close
// button, search text, find buttons, highlight toggle and match-case box; mirrored in a
// right-to-left grid (the check box stays where it is).
#include <gtest/gtest.h>

#include "grid/core/input/SearchControls.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

struct TSearchBarCase {
  const char* Name;
  bool Rtl;
};

class SearchBarPaint : public ::testing::TestWithParam<TSearchBarCase> {};

TEST_P(SearchBarPaint, MatchesItsGoldenPicture) {
  const TSearchBarCase& k = GetParam();
  TInvoiceGrid ig(k.Rtl, 3, 720, 200);
  ig.Grid->SetCells(1, 1, u"دفتر یادداشت");
  ig.Grid->SetCells(1, 2, u"خودکار آبی");
  TSearchFooter* f = ig.Grid->SearchFooter();
  f->SetDesignDefaults();
  f->SetColor(clWhite);
  f->SetColorTo(TColor(0xE0D8D0));
  f->SetVisible(true);
  TSearchPanel* p = ig.Grid->SearchPanel();
  p->EditControl()->SetText(u"دفتر");
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  ASSERT_TRUE(p->ForwardButton()->Enabled());
  auto b = Render(ig.Grid);
  // The bar's top line is drawn in the grid line colour, the bar below it in its gradient.
  const TPoint origin = p->ClientToScreen(TPoint(0, 0)), gridOrigin = ig.Grid->ClientToScreen(TPoint(0, 0));
  const Integer border = (ig.Grid->Height() - ig.Grid->ClientHeight()) / 2;
  const Integer top = origin.Y - gridOrigin.Y + border;
  EXPECT_EQ(PixelAt(b.get(), 600, top), TColor(ColorToRGB(ig.Grid->GridLineColor())));
  EXPECT_NE(PixelAt(b.get(), 600, top + 1), TColor(ColorToRGB(ig.Grid->GridLineColor())));
  // Nothing of the bar covers another part of it: the check box sits beside the buttons.
  const TRect box = p->MatchCase()->BoundsRect();
  for (TControl* c : {static_cast<TControl*>(p->ForwardButton()), static_cast<TControl*>(p->BackwardButton()),
                      static_cast<TControl*>(p->HiliteButton()), static_cast<TControl*>(p->EditControl())}) {
    TRect o;
    const TRect cb = c->BoundsRect();
    EXPECT_FALSE(IntersectRect(&o, &box, &cb)) << cb.Left;
  }
  std::string problem = CheckGolden(b.get(), k.Name);
  EXPECT_TRUE(problem.empty()) << problem;
}

INSTANTIATE_TEST_SUITE_P(Grid, SearchBarPaint,
                         ::testing::Values(TSearchBarCase{"search-bar-ltr", false}, TSearchBarCase{"search-bar-rtl", true}),
                         [](const auto& info) {
                           std::string n = info.param.Name;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
