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

// The highlight toggle writes its caption plainly whatever the bar's font: with a bold font it
// shows less ink than the find button beside it with the same caption.
TEST(SearchBarLook, TheHighlightButtonsCaptionIsNeverBold) {
  TInvoiceGrid ig(false, 3, 720, 200);
  TSearchFooter* f = ig.Grid->SearchFooter();
  f->SetDesignDefaults();
  f->Font()->SetStyle(TFontStyles() + fsBold);
  f->SetFindNextCaption(u"Search");
  f->SetHighLightCaption(u"Search");
  f->SetVisible(true);
  TSearchPanel* p = ig.Grid->SearchPanel();
  TBitmap none;
  for (TVurAzurButton* b : {p->ForwardButton(), p->HiliteButton()}) {
    b->SetGlyphDisabled(&none);
    b->SetGlyph(&none);
  }
  p->EditControl()->SetText(u"x");
  for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  EXPECT_TRUE(p->ForwardButton()->Font()->Style().Contains(fsBold));
  EXPECT_TRUE(p->HiliteButton()->Font()->Style().Empty());
  EXPECT_EQ(p->HiliteButton()->Font()->Name(), p->Font()->Name());
  EXPECT_TRUE(p->HiliteButton()->ParentFont());
  auto b = Render(ig.Grid);
  SavePng(b.get(), TestSupport::OutputPath("gridpaint/search-bar-bold.png").string());
  const TPoint gridOrigin = ig.Grid->ClientToScreen(TPoint(0, 0));
  const Integer border = (ig.Grid->Height() - ig.Grid->ClientHeight()) / 2;
  auto ink = [&](TControl* C) {
    const TPoint o = C->ClientToScreen(TPoint(0, 0));
    Integer n = 0;
    for (Integer y = 4; y < C->Height() - 4; ++y)
      for (Integer x = 4; x < C->Width() - 4; ++x) {
        const COLORREF c = ColorToRGB(PixelAt(b.get(), o.X - gridOrigin.X + border + x, o.Y - gridOrigin.Y + border + y));
        n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 250;
      }
    return n;
  };
  const Integer bold = ink(p->ForwardButton()), plain = ink(p->HiliteButton());
  EXPECT_GT(plain, 20);
  EXPECT_LT(plain * 10, bold * 9) << plain << " " << bold;
}

INSTANTIATE_TEST_SUITE_P(Grid, SearchBarPaint,
                         ::testing::Values(TSearchBarCase{"search-bar-ltr", false}, TSearchBarCase{"search-bar-rtl", true}),
                         [](const auto& info) {
                           std::string n = info.param.Name;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
