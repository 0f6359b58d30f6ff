// A right-to-left grid shows every layer of its cells where a left-to-right grid shows its mirror
// image: the fixed cells' faces, their separators and edges, the change marker and the row
// indicator land on the mirrored pixels, not one pixel beside them.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

namespace {

// An empty grid (texts are not drawn mirrored, so none is shown) with a fixed row and column, a
// modified row and the current row's indicator.
struct TMirrorGrid {
  TMirrorGrid(bool RightToLeft, TGridLook Look, const std::function<void(TRavUvuzovOvaz*)>& Tweak = {}) {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, 620, 260);
    Grid = new TRavUvuzovOvaz(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 560, 200);
    if (RightToLeft) Grid->SetBiDiMode(bdRightToLeft);
    Grid->SetColCount(7);
    Grid->SetRowCount(6);
    Grid->SetDefaultRowHeight(24);
    for (Integer c = 0; c < 7; ++c) Grid->SetColWidths(c, 70);
    Grid->SetLook(Look);
    Grid->ShowModified()->SetEnabled(true);
    Grid->ShowModified()->SetColor(clRed);
    Grid->SetRowModified(2, true);
    // A picture that is its own mirror image: only its place can differ.
    Indicator.SetSize(8, 8);
    Indicator.Canvas()->Brush()->SetColor(clBlue);
    Indicator.Canvas()->FillRect(TRect(0, 0, 8, 8));
    Grid->SetRowIndicator(&Indicator);
    Grid->FocusCell(5, 4);
    // The focus rectangle's dots keep to the device's pixel grid, which does not turn over.
    Grid->SetHideFocusRect(true);
    if (Tweak) Tweak(Grid);
    Form->Show();
    Application->ProcessMessages();
  }
  ~TMirrorGrid() { TObject::Free(Form); }
  TForm* Form;
  TRavUvuzovOvaz* Grid;
  TBitmap Indicator;
};

// The pixels of Rtl that differ from the left-to-right picture turned over, and where the first
// few of them are.
std::string MirrorDifferences(TBitmap* Ltr, TBitmap* Rtl, Integer& Count) {
  const Integer w = Ltr->Width(), h = Ltr->Height();
  std::ostringstream at;
  Count = 0;
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      const TColor r = PixelAt(Rtl, x, y), l = PixelAt(Ltr, w - 1 - x, y);
      if ((r & 0xFFFFFF) == (l & 0xFFFFFF)) continue;
      if (++Count <= 6) at << " (" << x << "," << y << ") " << std::hex << r << " not " << l << std::dec;
    }
  return at.str();
}

struct TMirrorCase {
  const char* Name;
  TGridLook Look;
};
void PrintTo(const TMirrorCase& C, std::ostream* Os) { *Os << C.Name; }

class MirroredCellLayers : public ::testing::TestWithParam<TMirrorCase> {};

TEST_P(MirroredCellLayers, ARightToLeftGridIsTheMirrorImageOfTheLeftToRightOne) {
  const TMirrorCase& k = GetParam();
  TMirrorGrid ltr(false, k.Look), rtl(true, k.Look);
  auto a = Render(ltr.Grid), b = Render(rtl.Grid);
  ASSERT_EQ(a->Width(), b->Width());
  Integer count = 0;
  const std::string where = MirrorDifferences(a.get(), b.get(), count);
  EXPECT_EQ(count, 0) << "first at" << where;
}

INSTANTIATE_TEST_SUITE_P(Looks, MirroredCellLayers,
                         ::testing::Values(TMirrorCase{"Standard", glStandard}, TMirrorCase{"XP", glXP},
                                           TMirrorCase{"Soft", glSoft}, TMirrorCase{"Classic", glClassic},
                                           TMirrorCase{"Vista", glVista}, TMirrorCase{"Office2007", glOffice2007}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// With wider grid lines the fixed cells' separators keep their width right to left.
TEST(MirroredCellLayers, WideGridLinesAreTheMirrorImageOfTheLeftToRightOnes) {
  const struct {
    const char* Name;
    TGridLook Look;
    Integer Width;
  } cases[] = {{"XP", glXP, 2}, {"Standard", glStandard, 2}, {"Office2007", glOffice2007, 2}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    auto wide = [&](TRavUvuzovOvaz* G) { G->SetGridLineWidth(k.Width); };
    TMirrorGrid ltr(false, k.Look, wide), rtl(true, k.Look, wide);
    auto a = Render(ltr.Grid), b = Render(rtl.Grid);
    Integer count = 0;
    const std::string where = MirrorDifferences(a.get(), b.get(), count);
    EXPECT_EQ(count, 0) << "first at" << where;
  }
}

// The invoice's header row shows its column separators right to left as it does left to right:
// in the fixed lines' colour, at the mirrored place.
TEST(MirroredCellLayers, TheInvoiceHeaderShowsItsColumnSeparatorsRightToLeft) {
  TInvoiceGrid ltr(false, 2), rtl(true, 2);
  auto a = Render(ltr.Grid), b = Render(rtl.Grid);
  const Integer w = a->Width(), mid = rtl.Grid->RowHeights(0) / 2;
  const TColor line = TColor(ColorToRGB(rtl.Grid->GridFixedLineColor()) & 0xFFFFFF);
  // The picture holds the grid's one-pixel border: a column's separator is its last pixel.
  Integer x = 0;
  for (Integer c = 0; c + 1 < rtl.Grid->ColCount(); ++c) {
    x += rtl.Grid->ColWidths(c);
    SCOPED_TRACE("after column " + std::to_string(c));
    EXPECT_EQ(PixelAt(a.get(), x, mid) & 0xFFFFFF, line);
    EXPECT_EQ(PixelAt(b.get(), w - 1 - x, mid) & 0xFFFFFF, line);
  }
}

struct TFilterGlyphCase {
  const char* Name;
  TGridLook Look;
  TFilterDropDownColumns Columns;
};
void PrintTo(const TFilterGlyphCase& C, std::ostream* Os) { *Os << C.Name; }

class MirroredFilterGlyphs : public ::testing::TestWithParam<TFilterGlyphCase> {};

// Every column of the filter row shows its glyph right to left, at the mirrored place of its
// left-to-right one (the glyph itself is not turned over).
TEST_P(MirroredFilterGlyphs, EveryColumnShowsItsGlyphAtTheMirroredPlace) {
  const TFilterGlyphCase& k = GetParam();
  auto auto_ = [&](TRavUvuzovOvaz* G) {
    G->SetFilterDropDownColumns(k.Columns);
    G->SetFilterDropDownAuto(true);
  };
  TMirrorGrid ltr(false, k.Look, auto_), rtl(true, k.Look, auto_);
  auto a = Render(ltr.Grid), b = Render(rtl.Grid);
  const Integer w = a->Width();
  const Integer first = k.Columns == fdAll ? 0 : ltr.Grid->FixedCols();
  for (Integer c = first; c < ltr.Grid->ColCount(); ++c) {
    SCOPED_TRACE("column " + std::to_string(c));
    const TRect lr = ltr.Grid->CellRect(c, 0);
    // The glyph's box at the trailing edge; the picture holds the grid's one-pixel border.
    const Integer lx = lr.Right + 1 - 16;
    Integer glyph = 0, differ = 0;
    for (Integer y = 1; y < 17; ++y)
      for (Integer i = 0; i < 16; ++i) {
        const TColor l = PixelAt(a.get(), lx + i, y) & 0xFFFFFF, r = PixelAt(b.get(), w - 1 - lx - i, y) & 0xFFFFFF;
        if (l != (PixelAt(a.get(), lx - 20, y) & 0xFFFFFF)) ++glyph;
        if (l != r) ++differ;
      }
    EXPECT_GT(glyph, 0) << "no glyph left to right";
    EXPECT_EQ(differ, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, MirroredFilterGlyphs,
                         ::testing::Values(TFilterGlyphCase{"XP", glXP, fdNormal},
                                           TFilterGlyphCase{"Standard", glStandard, fdNormal},
                                           TFilterGlyphCase{"OfficeAllColumns", glOffice2007, fdAll}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
