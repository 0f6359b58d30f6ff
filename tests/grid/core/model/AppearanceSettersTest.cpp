// The grid's appearance setters as a shown grid answers them: which ones paint the grid again
// and which only store.
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

class TPaintCountingGrid : public TRavUvuzovOvaz {
 public:
  explicit TPaintCountingGrid(TComponent* AOwner) : TRavUvuzovOvaz(AOwner) {}
  void Paint() override {
    ++Paints;
    TRavUvuzovOvaz::Paint();
  }
  Integer Paints = 0;
};

struct TCountedGrid {
  TForm* Form = new TForm(nullptr);
  // Members initialise in declaration order, so Form must stay above Grid, which takes it as owner
  // and is freed with it.
  TPaintCountingGrid* Grid = new TPaintCountingGrid(Form);
  TCountedGrid() {
    Form->SetBounds(60, 60, 500, 300);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 460, 240);
    Grid->SetColCount(4);
    Grid->SetRowCount(5);
    ShowAndActivate(Form);
    Pump();
  }
  ~TCountedGrid() { TObject::Free(Form); }
  // Whether Change paints the grid again.
  template <class F>
  bool Repaints(F Change) {
    // Pending paints are handled before the count is zeroed, so only paints that arrive during or
    // after Change are counted; the second Pump delivers those it queued.
    Pump();
    Grid->Paints = 0;
    Change();
    Pump();
    return Grid->Paints > 0;
  }
};

}  // namespace

TEST(AppearanceSetters, FontsAndThePaddingRepaintUpdateXYOffsetOnlyStores) {
  TCountedGrid g;
  TRavUvuzovOvaz* G = g.Grid;
  ASSERT_TRUE(g.Repaints([&] { G->SetXYOffset(TPoint(6, 3)); }));
  // The offset goes from (6, 3) to (8, 4), so the missing paint cannot come from an unchanged
  // value; the next check shows it was stored.
  EXPECT_FALSE(g.Repaints([&] { G->UpdateXYOffset(8, 4); }));
  EXPECT_EQ(G->XYOffset(), TPoint(8, 4));
  TFont f;
  f.SetColor(clRed);
  EXPECT_TRUE(g.Repaints([&] { G->SetActiveCellFont(&f); }));
  EXPECT_EQ(G->ActiveCellFont()->Color(), clRed);
  f.SetColor(clBlue);
  EXPECT_TRUE(g.Repaints([&] { G->SetFixedFont(&f); }));
}
