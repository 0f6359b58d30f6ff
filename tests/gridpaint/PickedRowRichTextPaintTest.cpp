// Rich text in rows picked one by one, the picks kept by real row, with a row hidden above:
// the picked row's rich text takes the selection text colour, the others keep their own.
#include <algorithm>
#include <vector>

#include "platform/rtl/Formatting.h"
#include "tests/gridpaint/GridPaintSupport.h"
#include "tests/support/UserInput.h"

using namespace GridPaintTest;

namespace {

// One case: the picks handed to the grid and the shown rows expected to turn yellow. The two lists
// differ when a hidden row shifts the numbering.
struct TRichPickCase {
  const char* Name;
  bool Persistent;
  Integer HiddenReal;                // -1 none
  std::vector<Integer> PickedFlags;  // the rows given to SetRowSelect
  std::vector<Integer> YellowShown;  // the shown rows whose text takes the selection text colour
};

void PrintTo(const TRichPickCase& C, std::ostream* Os) { *Os << C.Name; }

class PickedRowRichText : public ::testing::TestWithParam<TRichPickCase> {};

}  // namespace

TEST_P(PickedRowRichText, OnlyThePickedRowsTextTakesTheSelectionTextColour) {
  const TRichPickCase& k = GetParam();
  // The grid gets the form as its owner, so freeing the form at the end of the test frees the grid
  // too.
  std::unique_ptr<TForm> form(new TForm(nullptr));
  form->SetBounds(60, 60, 420, 320);
  auto* g = new TRavUvuzovOvaz(form.get());
  g->SetParent(form.get());
  g->SetBounds(0, 0, 380, 260);
  g->SetColCount(3);
  g->SetRowCount(7);
  g->SetColWidths(1, 200);
  // Every item row holds the same text in its own red, so a row's colour can change only through
  // being picked.
  for (Integer r = 1; r < 7; ++r)
    g->SetCells(1, r, u"{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1\\fs28 RED RED}");
  g->MouseActions()->SetDisjunctRowSelect(true);
  g->MouseActions()->SetRowSelectPersistent(k.Persistent);
  g->SetSelectionColor(clWhite);
  g->SetSelectionTextColor(clYellow);
  TestInput::ShowAndActivate(form.get());
  // The row is hidden before any pick is made, so the flags are set on a grid whose shown and real
  // rows already differ.
  if (k.HiddenReal >= 0) g->HideRow(k.HiddenReal);
  g->ClearRowSelect();
  for (Integer f : k.PickedFlags) g->SetRowSelect(f, true);
  TestInput::Pump();
  auto pic = Render(g);
  for (Integer d = g->FixedRows(); d < g->RowCount(); ++d) {
    const TRect cr = g->CellRect(1, d);
    Integer red = 0, yellow = 0;
    for (Integer y = cr.Top; y < cr.Bottom; ++y)
      for (Integer x = cr.Left; x < cr.Right; ++x) {
        const COLORREF p = ColorToRGB(PixelAt(pic.get(), x, y));
        // Red (255,0,0) and yellow (255,255,0) differ only in green. White has blue 255 and is
        // skipped, as is a half-blended edge such as (255,128,128).
        if (GetRValue(p) > 200 && GetBValue(p) < 60) (GetGValue(p) > 200 ? yellow : red) += 1;
      }
    const bool want = std::find(k.YellowShown.begin(), k.YellowShown.end(), d) != k.YellowShown.end();
    EXPECT_EQ(yellow > 20, want) << "shown row " << d << ": yellow " << yellow << ", red " << red;
    // Checked as well as yellow, so an unpicked row that paints no text fails instead of passing
    // for lack of yellow.
    EXPECT_EQ(red > 20, !want) << "shown row " << d << ": yellow " << yellow << ", red " << red;
  }
}

// With real row 2 hidden, flag 4 colours shown row 3 when picks persist, and shown row 4 when they
// don't.
INSTANTIATE_TEST_SUITE_P(Picks, PickedRowRichText,
                         ::testing::Values(TRichPickCase{"KeptByRealRowPastAHiddenRow", true, 2, {4}, {3}},
                                           TRichPickCase{"KeptByShownRow", false, 2, {4}, {4}},
                                           TRichPickCase{"NoneHidden", true, -1, {2, 5}, {2, 5}}),
                         [](const ::testing::TestParamInfo<TRichPickCase>& I) { return std::string(I.param.Name); });
