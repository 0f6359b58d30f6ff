// What a shown grid paints again when a row's selection flag is written, with the flags kept per
// real row and rows hidden (the area each paint was clipped to is recorded); and the top row a
// caller sets.
#include <algorithm>

#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

class TClipGrid : public TRavUvuzovOvaz {
 public:
  explicit TClipGrid(TComponent* AOwner) : TRavUvuzovOvaz(AOwner) {}
  void Paint() override {
    const TRect clip = Canvas()->ClipRect();
    Painted = Painted.IsEmpty() ? clip : TRect(std::min(Painted.Left, clip.Left), std::min(Painted.Top, clip.Top),
                                               std::max(Painted.Right, clip.Right), std::max(Painted.Bottom, clip.Bottom));
    TRavUvuzovOvaz::Paint();
  }
  TRect Painted;  // the union of the areas painted since the last Take
  TRect Take() {
    Pump();
    const TRect r = Painted;
    Painted = TRect();
    return r;
  }
};

}  // namespace

// With the row-select option on, the flags kept per real row and rows hidden, writing a row's
// flag repaints that row where it is shown, across the grid's width, in both reading orders; a
// hidden row's flag repaints nothing.
TEST(ShownSelection, PersistentRowFlagsRepaintTheirOwnRowWithRowsHidden) {
  for (const bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    TForm* form = new TForm(nullptr);
    form->SetBounds(60, 60, 640, 400);
    auto* g = new TClipGrid(form);
    g->SetParent(form);
    g->SetBounds(0, 0, 600, 340);
    if (rtl) g->SetBiDiMode(bdRightToLeft);
    g->SetColCount(5);
    g->SetRowCount(12);
    g->SetOptions(With(g->Options(), {goRowSelect}));
    g->MouseActions()->SetDisjunctRowSelect(true);
    g->MouseActions()->SetRowSelectPersistent(true);
    ShowAndActivate(form);
    g->SetFocus();
    g->HideRows(2, 4);  // display rows 2.. are real rows 5..
    g->Take();
    struct TStep {
      Integer Real;
      bool Value;
      Integer Shown;  // the display row that must be repainted, -1 none
    };
    const TStep steps[] = {{6, true, 3}, {10, true, 7}, {6, false, 3}, {3, true, -1}, {11, true, 8}, {10, false, 7}};
    for (const TStep& st : steps) {
      SCOPED_TRACE("RowSelect[" + std::to_string(st.Real) + "] := " + (st.Value ? "True" : "False"));
      g->SetRowSelect(st.Real, st.Value);
      EXPECT_EQ(g->RowSelect(st.Real), st.Value);
      const TRect painted = g->Take();
      if (st.Shown < 0) {
        EXPECT_TRUE(painted.IsEmpty());
        continue;
      }
      const TRect a = g->CellRect(0, st.Shown), b = g->CellRect(g->ColCount() - 1, st.Shown);
      const TRect row(std::min(a.Left, b.Left), a.Top, std::max(a.Right, b.Right), a.Bottom);
      EXPECT_LE(painted.Top, row.Top);
      EXPECT_GE(painted.Bottom, row.Bottom);
      EXPECT_LE(painted.Left, row.Left);
      EXPECT_GE(painted.Right, row.Right);
      // Only that row.
      EXPECT_GE(painted.Top, g->CellRect(0, st.Shown - 1).Bottom - 1);
      if (st.Shown + 1 < g->RowCount()) EXPECT_LE(painted.Bottom, g->CellRect(0, st.Shown + 1).Top + 1);
    }
    TObject::Free(form);
  }
}

// A top row outside the scrolling rows is ignored: the grid stays where it was.
TEST(ShownSelection, ATopRowOutsideTheScrollingRowsIsIgnored) {
  TShownGrid s(5, 60);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetFixedRows(2);
  struct TCase {
    Integer Set, Expected;
  };
  const TCase cases[] = {{10, 10}, {1, 10}, {0, 10}, {-1, 10}, {60, 10}, {99, 10}, {2, 2}, {59, 59}, {30, 30}};
  for (const TCase& c : cases) {
    g->SetTopRow(c.Set);
    EXPECT_EQ(g->TopRow(), c.Expected) << "TopRow := " << c.Set;
  }
}
