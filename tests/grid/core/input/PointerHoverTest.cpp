// What follows the pointer without a press: the row under it (HoverRow), painted in its colour
// by the base painter, and the link under it in markup text (URLUnderlineOnHover), both
// cleared when the pointer leaves the grid. Driven by move and leave messages sent to a shown
// grid, in both reading directions.
#include <memory>
#include <vector>

#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

const TColor HoverColour = TColor(0x33CCFF);

class PointerHoverTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    S = std::make_unique<TShownGrid>(5, 7, GetParam());
    G = S->Grid;
    for (Integer r = 0; r < G->RowCount(); ++r)
      for (Integer c = 0; c < G->ColCount(); ++c) G->SetCells(c, r, IntToStr(c) + u":" + IntToStr(r));
  }
  // The rows painted in the hover colour, judged by a point near each cell's leading top corner
  // (clear of its centred text) in every normal column.
  std::vector<Integer> HoveredRows() {
    std::unique_ptr<TBitmap> b = ControlPicture(G);
    std::vector<Integer> rows;
    for (Integer r = G->FixedRows(); r < G->RowCount(); ++r) {
      Integer lit = 0;
      for (Integer c = G->FixedCols(); c < G->ColCount(); ++c) {
        const TPoint p = CellPoint(G, c, r, 4, 4);
        if (ColorToRGB(b->Canvas()->Pixels(p.X, p.Y)) == ColorToRGB(HoverColour)) ++lit;
      }
      EXPECT_TRUE(lit == 0 || lit == G->ColCount() - G->FixedCols()) << "row " << r << " is lit in part";
      if (lit) rows.push_back(r);
    }
    return rows;
  }
  void Leave() {
    SendMessage(G->Handle(), CM_MOUSELEAVE, 0, 0);
    Pump(1);
  }
  std::unique_ptr<TShownGrid> S;
  TRavUvuzovOvaz* G = nullptr;
};

}  // namespace

TEST_P(PointerHoverTest, TheRowUnderThePointerShowsUntilThePointerLeaves) {
  using Rows = std::vector<Integer>;
  G->SetHoverRowColor(HoverColour);
  // Off, the pointer colours nothing.
  MouseTo(G, CellCentre(G, 2, 3));
  EXPECT_EQ(HoveredRows(), Rows{});
  G->SetHoverRow(true);
  MouseTo(G, CellCentre(G, 2, 3));
  EXPECT_EQ(HoveredRows(), Rows{3});
  // Along the row nothing changes; to another row the colour follows.
  MouseTo(G, CellCentre(G, 4, 3));
  EXPECT_EQ(HoveredRows(), Rows{3});
  MouseTo(G, CellCentre(G, 1, 5));
  EXPECT_EQ(HoveredRows(), Rows{5});
  // The row header belongs to its row.
  MouseTo(G, CellCentre(G, 0, 4));
  EXPECT_EQ(HoveredRows(), Rows{4});
  Leave();
  EXPECT_EQ(HoveredRows(), Rows{});
  // The hovered row taken away: the pointer goes on to the rows that are left.
  MouseTo(G, CellCentre(G, 2, 6));
  EXPECT_EQ(HoveredRows(), Rows{6});
  G->SetRowCount(5);
  MouseTo(G, CellCentre(G, 2, 2));
  EXPECT_EQ(HoveredRows(), Rows{2});
}

TEST_P(PointerHoverTest, TheLinkUnderThePointerIsTrackedUntilThePointerLeaves) {
  // Two links on two lines, each at the leading edge of its line.
  G->SetColWidths(2, 200);
  G->SetRowHeights(3, 48);
  G->SetCells(2, 3, u"<a href=\"https://example.org\">پیوند</a><br><a href=\"cell://1,1\">دیگری</a>");
  const TPoint first = CellPoint(G, 2, 3, 8, 8), second = CellPoint(G, 2, 3, 8, 26), bare = CellPoint(G, 2, 3, 180, 8);
  std::vector<String> entered;
  G->OnAnchorEnter = [&](TObject*, Integer, Integer, const String& a) { entered.push_back(a); };
  // Off, nothing is tracked (the links are underlined all along).
  MouseTo(G, first);
  EXPECT_EQ(G->HoverCell(), (TGridCoord{-1, -1}));
  ASSERT_EQ(entered, std::vector<String>{u"https://example.org"});
  G->SetURLUnderlineOnHover(true);
  struct Step {
    TPoint At;
    TGridCoord Cell;
    Integer Link;
  } steps[] = {
      {first, {2, 3}, 1},
      {second, {2, 3}, 2},
      {bare, {2, 3}, -1},                  // in the cell, off its links
      {first, {2, 3}, 1},
      {CellCentre(G, 3, 3), {-1, -1}, -1},  // a cell without markup
      {second, {2, 3}, 2},
  };
  for (const Step& s : steps) {
    MouseTo(G, s.At);
    EXPECT_EQ(G->HoverCell(), s.Cell) << s.At.X << "," << s.At.Y;
    EXPECT_EQ(G->HoverLink(), s.Link) << s.At.X << "," << s.At.Y;
  }
  Leave();
  EXPECT_EQ(G->HoverCell(), (TGridCoord{-1, -1}));
  EXPECT_EQ(G->HoverLink(), -1);
}

// The pointer crossing a link of several words stays on it over the blanks between them: the
// link is entered once, and its hover (and so its hint) does not drop and come back.
TEST_P(PointerHoverTest, ALinkOfSeveralWordsIsOneStretchUnderThePointer) {
  G->SetColWidths(2, 240);
  G->SetCells(2, 3, u"<a href=\"https://example.org/12\">صورت حساب شماره دوازده</a>");
  G->SetURLUnderlineOnHover(true);
  std::vector<String> entered;
  G->OnAnchorEnter = [&](TObject*, Integer, Integer, const String& a) { entered.push_back(a); };
  Integer first = -1, last = -1, on = 0;
  for (Integer x = 1; x < 239; ++x) {
    MouseTo(G, CellPoint(G, 2, 3, x, 8));
    if (G->HoverLink() != 1) continue;
    if (first < 0) first = x;
    last = x;
    ++on;
  }
  ASSERT_GE(first, 0);
  EXPECT_EQ(on, last - first + 1);
  EXPECT_GT(on, 60);
  EXPECT_EQ(entered, std::vector<String>{u"https://example.org/12"});
}

INSTANTIATE_TEST_SUITE_P(Grid, PointerHoverTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "RightToLeft" : "LeftToRight");
                         });
