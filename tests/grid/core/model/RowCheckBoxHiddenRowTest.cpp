// The row boxes of column 0 (rows picked by their boxes) with a row hidden above: reading a
// row's box by its real row, setting it by its shown row and checking all boxes reach the row
// the box stands in, whether the picks are kept by real row or by shown row.
#include <algorithm>
#include <functional>
#include <vector>

#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

// Real row 2 is hidden: shown row d >= 2 holds real row d + 1.
constexpr Integer HiddenReal = 2;

struct TRowBoxCase {
  const char* Name;
  bool Persistent;  // picks kept by real row
  std::function<void(TRavUvuzovOvaz*)> Act;
  std::vector<Integer> CheckedReal;  // the real rows whose box reads checked afterwards
};

void PrintTo(const TRowBoxCase& C, std::ostream* Os) { *Os << C.Name; }

class RowBoxHiddenRow : public ::testing::TestWithParam<TRowBoxCase> {};

}  // namespace

TEST_P(RowBoxHiddenRow, TheBoxOfTheRowItStandsInIsReadAndSet) {
  const TRowBoxCase& k = GetParam();
  TShownGrid s(3, 7);
  TRavUvuzovOvaz* g = s.Grid;
  g->MouseActions()->SetDisjunctRowSelect(true);
  g->MouseActions()->SetHotmailRowSelect(true);
  g->MouseActions()->SetRowSelectPersistent(k.Persistent);
  g->HideRow(HiddenReal);
  ASSERT_EQ(g->DisplayToRealRow(3), 4);
  s.Focus();
  k.Act(g);
  for (Integer real = g->FixedRows(); real < g->TotalRowCount(); ++real) {
    if (real == HiddenReal) continue;
    const bool want = std::find(k.CheckedReal.begin(), k.CheckedReal.end(), real) != k.CheckedReal.end();
    EXPECT_EQ(g->IsChecked(0, real), want) << "real row " << real;
    // The box painted in the row's place says the same.
    EXPECT_EQ(g->GetCellGraphic(0, g->DisplRowIndex(real))->CellBoolean(), want) << "real row " << real;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, RowBoxHiddenRow,
    ::testing::Values(
        TRowBoxCase{
            "ClickedBoxReadsByRealRow", false, [](TRavUvuzovOvaz* g) { LeftClick(g, CellCentre(g, 0, 3)); }, {4}},
        TRowBoxCase{"ClickedBoxReadsByRealRowKeptByRealRow",
                    true,
                    [](TRavUvuzovOvaz* g) { LeftClick(g, CellCentre(g, 0, 3)); },
                    {4}},
        TRowBoxCase{
            "SetByShownRowKeptByRealRow", true, [](TRavUvuzovOvaz* g) { g->SetCheckBoxStateEx(0, 3, true); }, {4}},
        TRowBoxCase{"SetByRealRow", false, [](TRavUvuzovOvaz* g) { g->SetCheckBoxState(0, 5, true); }, {5}},
        TRowBoxCase{"CheckAllKeptByRealRow", true, [](TRavUvuzovOvaz* g) { g->CheckAll(0); }, {1, 3, 4, 5, 6}},
        TRowBoxCase{"CheckAll", false, [](TRavUvuzovOvaz* g) { g->CheckAll(0); }, {1, 3, 4, 5, 6}}),
    [](const ::testing::TestParamInfo<TRowBoxCase>& I) { return std::string(I.param.Name); });
