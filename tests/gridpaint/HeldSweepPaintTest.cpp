// A press that picks rows (columns) anew, still held and dragged: the cells it sweeps show
// selected before the release marks them; after the release the marks alone decide.
#include "platform/rtl/Formatting.h"
#include "tests/gridpaint/GridPaintSupport.h"
#include "tests/support/UserInput.h"

using namespace GridPaintTest;

namespace {

struct THeldCase {
  const char* Name;
  bool Rows;            // disjunct rows, else disjunct columns
  TGridCoord From, To;  // press and drag, display cells
  // The cells (display) that show selected while held, and after the release.
  std::vector<TGridCoord> Held, Released;
};

void PrintTo(const THeldCase& C, std::ostream* Os) { *Os << C.Name; }

class HeldSweep : public ::testing::TestWithParam<THeldCase> {};

LPARAM CellMid(TRavUvuzovOvaz* G, TGridCoord C) {
  const TRect r = G->CellRect(C.X, C.Y);
  return MAKELPARAM((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

bool Listed(const std::vector<TGridCoord>& L, Integer C, Integer R) {
  for (const TGridCoord& k : L)
    if (k.X == C && k.Y == R) return true;
  return false;
}

// Which cells show the selection colour.
void ExpectShown(TRavUvuzovOvaz* G, const std::vector<TGridCoord>& Shown, const char* When) {
  auto pic = Render(G);
  for (Integer r = G->FixedRows(); r < G->RowCount(); ++r)
    for (Integer c = G->FixedCols(); c < G->ColCount(); ++c) {
      const TRect cr = G->CellRect(c, r);
      const TColor at = PixelAt(pic.get(), cr.Left + 4, cr.Bottom - 4);
      EXPECT_EQ(ColorToRGB(at) == ColorToRGB(G->SelectionColor()), Listed(Shown, c, r))
          << When << ": cell " << c << "," << r << " is " << std::hex << at;
    }
}

}  // namespace

TEST_P(HeldSweep, SweptCellsShowSelectedWhileHeld) {
  const THeldCase& k = GetParam();
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(60, 60, 420, 320);
  auto* g = new TRavUvuzovOvaz(form.get());
  g->SetParent(form.get());
  g->SetBounds(0, 0, 380, 260);
  g->SetColCount(5);
  g->SetRowCount(6);
  g->SetOptions(g->Options() + TGridOptions{goRangeSelect});
  if (k.Rows) g->MouseActions()->SetDisjunctRowSelect(true);
  else g->MouseActions()->SetDisjunctColSelect(true);
  TestInput::ShowAndActivate(form.get());
  g->SetFocus();
  TestInput::Pump();
  const LPARAM from = CellMid(g, k.From), to = CellMid(g, k.To);
  SendMessage(g->Handle(), WM_MOUSEMOVE, 0, from);
  SendMessage(g->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, from);
  SendMessage(g->Handle(), WM_MOUSEMOVE, MK_LBUTTON, to);
  ExpectShown(g, k.Held, "held");
  SendMessage(g->Handle(), WM_LBUTTONUP, 0, to);
  TestInput::Pump();
  ExpectShown(g, k.Released, "released");
}

namespace {
// The cells of columns C0..C1 in rows R0..R1.
std::vector<TGridCoord> Block(Integer C0, Integer C1, Integer R0, Integer R1) {
  std::vector<TGridCoord> v;
  for (Integer r = R0; r <= R1; ++r)
    for (Integer c = C0; c <= C1; ++c) v.push_back({c, r});
  return v;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Sweeps, HeldSweep,
    ::testing::Values(THeldCase{"RowsDownward", true, {2, 1}, {2, 3}, Block(2, 2, 1, 3), Block(1, 4, 1, 3)},
                      THeldCase{"ColumnsRightward", false, {1, 2}, {3, 4}, Block(1, 3, 2, 4), Block(1, 3, 1, 5)}),
    [](const ::testing::TestParamInfo<THeldCase>& I) { return std::string(I.param.Name); });
