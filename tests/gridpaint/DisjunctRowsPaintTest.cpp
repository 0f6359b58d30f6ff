// Rows picked one by one with their marks kept by real row (persistent disjunct row selection)
// while a row above them is hidden: the rows the user picked by keys, clicks or a search are the
// ones reported selected and painted selected.
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/rtl/Formatting.h"
#include "tests/gridpaint/GridPaintSupport.h"
#include "tests/support/UserInput.h"

using namespace GridPaintTest;
using TestInput::PressKey;

namespace {

// Real row 2 is hidden: shown row d >= 2 holds real row d + 1.
constexpr Integer HiddenReal = 2;

struct TDisjunctCase {
  const char* Name;
  // Acts as the user does; the grid starts on shown row 3 (real row 4), no row picked.
  std::function<void(TRavUvuzovOvaz*)> Act;
  std::vector<Integer> PickedReal;  // the real rows the user picked
};

void PrintTo(const TDisjunctCase& C, std::ostream* Os) { *Os << C.Name; }

class DisjunctRowsHidden : public ::testing::TestWithParam<TDisjunctCase> {};

std::vector<Integer> SelectedRealRows(TRavUvuzovOvaz* G) {
  std::vector<Integer> rows;
  for (Integer r = G->FixedRows(); r < G->TotalRowCount(); ++r)
    if (G->RowSelect(r)) rows.push_back(r);
  return rows;
}

void RightClickRow(TRavUvuzovOvaz* G, Integer ACol, Integer ARow) {
  const TRect r = G->CellRect(ACol, ARow);
  const LPARAM at = MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  SendMessage(G->Handle(), WM_MOUSEMOVE, 0, at);
  SendMessage(G->Handle(), WM_RBUTTONDOWN, MK_RBUTTON, at);
  SendMessage(G->Handle(), WM_RBUTTONUP, 0, at);
}

}  // namespace

TEST_P(DisjunctRowsHidden, PickedRowsAreReportedAndPainted) {
  const TDisjunctCase& k = GetParam();
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(60, 60, 420, 320);
  auto* g = new TRavUvuzovOvaz(form.get());
  g->SetParent(form.get());
  g->SetBounds(0, 0, 380, 260);
  g->SetColCount(4);
  g->SetRowCount(8);
  for (Integer r = 1; r < 8; ++r) g->SetCells(1, r, u"r" + IntToStr(r));
  g->MouseActions()->SetDisjunctRowSelect(true);
  g->MouseActions()->SetRowSelectPersistent(true);
  g->MouseActions()->SetSelectOnRightClick(true);
  TestInput::ShowAndActivate(form.get());
  g->SetFocus();
  g->HideRow(HiddenReal);
  ASSERT_EQ(g->DisplayToRealRow(3), 4);
  g->SetRow(3);
  g->ClearRowSelect();
  TestInput::Pump();
  k.Act(g);
  TestInput::Pump();
  EXPECT_EQ(SelectedRealRows(g), k.PickedReal);
  auto pic = Render(g);
  for (Integer d = g->FixedRows(); d < g->RowCount(); ++d) {
    const Integer real = g->DisplayToRealRow(d);
    const bool picked = std::find(k.PickedReal.begin(), k.PickedReal.end(), real) != k.PickedReal.end();
    const TRect r = g->CellRect(3, d);
    const TColor at = PixelAt(pic.get(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    // A row shows selected where its cells are not the plain background.
    EXPECT_EQ(at != ColorToRGB(g->Color()), picked) << "shown row " << d << " (real " << real << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Picks, DisjunctRowsHidden,
    ::testing::Values(TDisjunctCase{"DownMarksTheRowMovedTo", [](TRavUvuzovOvaz*) { PressKey(VK_DOWN); }, {5}},
                      TDisjunctCase{"CtrlDownKeepsTheFirstAndAddsTheNext",
                                    [](TRavUvuzovOvaz*) {
                                      PressKey(VK_DOWN);
                                      PressKey(VK_DOWN, TShiftState{ssCtrl});
                                    },
                                    {5, 6}},
                      TDisjunctCase{"ShiftDownMarksTheRange",
                                    [](TRavUvuzovOvaz*) {
                                      PressKey(VK_DOWN);
                                      PressKey(VK_DOWN, TShiftState{ssShift});
                                    },
                                    {5, 6}},
                      TDisjunctCase{"SpaceTogglesTheCurrentRow",
                                    [](TRavUvuzovOvaz*) {
                                      PressKey(VK_UP);
                                      PressKey(VK_SPACE);
                                      PressKey(VK_SPACE);
                                      PressKey(VK_DOWN, TShiftState{ssCtrl});
                                      PressKey(VK_SPACE);
                                    },
                                    {3}},
                      TDisjunctCase{"EndMarksTheLastRow",
                                    [](TRavUvuzovOvaz* g) {
                                      g->Navigation()->SetHomeEndKey(heFirstLastRow);
                                      PressKey(VK_END);
                                    },
                                    {7}},
                      TDisjunctCase{"CtrlAMarksEveryRow",
                                    [](TRavUvuzovOvaz* g) {
                                      g->SetOptions(g->Options() + TGridOptions{goRangeSelect});
                                      PressKey('A', TShiftState{ssCtrl});
                                    },
                                    {1, 3, 4, 5, 6, 7}},
                      TDisjunctCase{
                          "RightClickMarksTheClickedRow", [](TRavUvuzovOvaz* g) { RightClickRow(g, 2, 5); }, {6}},
                      TDisjunctCase{"SearchMarksTheRowFound",
                                    [](TRavUvuzovOvaz* g) { g->FindFirst(u"r6", TFindParameters{fnAutoGoto}); },
                                    {6}}),
    [](const ::testing::TestParamInfo<TDisjunctCase>& I) { return std::string(I.param.Name); });

// Rows picked one by one in a grid that colours its current row (the invoice's looks): every
// picked row shows the selection across its cells, the current one too, and the rows left out
// do not.
TEST(DisjunctRowsPaint, EveryPickedRowShowsPickedTheCurrentOneToo) {
  struct TCase {
    const char* Name;
    bool RightToLeft;
    bool RowSelect;
  };
  const TCase cases[] = {
      {"right to left", true, false},
      {"left to right", false, false},
      {"whole rows selected", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TInvoiceGrid inv(c.RightToLeft, 5);
    TRavUvuzovOvaz* g = inv.Grid;
    ASSERT_TRUE(g->ActiveRowShow());
    TestInput::ShowAndActivate(inv.Form);
    g->SetFocus();
    if (c.RowSelect) g->SetOptions(g->Options() + TGridOptions{goRowSelect});
    g->MouseActions()->SetDisjunctRowSelect(true);
    g->SetRow(1);
    g->ClearRowSelect();
    TestInput::Pump();
    // Down picks row 2; Ctrl+Down twice adds rows 3 and 4, the last one current.
    PressKey(VK_DOWN);
    PressKey(VK_DOWN, TShiftState{ssCtrl});
    PressKey(VK_DOWN, TShiftState{ssCtrl});
    TestInput::Pump();
    ASSERT_EQ(g->Row(), 4);
    auto pic = Render(g);
    const TColor marked = ColorToRGB(g->SelectionColor());
    for (Integer r = 1; r <= 5; ++r) {
      const bool picked = r >= 2 && r <= 4;
      ASSERT_EQ(g->RowSelect(r), picked) << r;
      for (Integer col = g->FixedCols(); col < g->ColCount(); ++col) {
        const TRect cr = g->CellRect(col, r);
        const TColor at = PixelAt(pic.get(), (cr.Left + cr.Right) / 2, cr.Top + 3);
        EXPECT_EQ(at == marked, picked) << "row " << r << ", column " << col;
      }
    }
  }
}
