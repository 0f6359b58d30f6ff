// A Persian grid, right to left, sorted in its alphabet on the goods column and filtered on the
// amounts: the sort glyph in the sorted header, the filter glyph in the filtered one, the rows
// in order. The picture goes to test-output to be looked at.
#include <gtest/gtest.h>

#include "platform/rtl/Formatting.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

TEST(SortFilterPaint, SortedFilteredPersianGridRightToLeft) {
  TInvoiceGrid ig(true, 8, 720, 260);
  TRavUvuzovOvaz* G = ig.Grid;
  G->FloatingFooter()->SetVisible(false);
  const char16_t* goods[] = {u"گردو", u"پسته", u"یاس", u"بادام", u"چای", u"ژاله", u"زرشک", u"کشمش"};
  const char16_t* amounts[] = {u"120000", u"450000", u"9000", u"380000", u"75000", u"15000", u"210000", u"98000"};
  for (Integer r = 1; r <= 8; ++r) {
    G->SetCells(1, r, goods[r - 1]);
    G->SetCells(2, r, IntToStr(r));
    G->SetCells(3, r, amounts[r - 1]);
  }
  G->SortSettings()->SetShow(true);
  G->OnGetFormat = [](TObject*, Integer ACol, TSortStyle& S, String&, String&) {
    if (ACol == 1) S = ssAnsiAlphaCase;
  };
  G->Sort(1, sdAscending);
  TFilterData* f = G->Filter()->Add();
  f->SetColumn(3);
  f->SetCondition(u">=20000");
  G->SetFilterActive(true);
  std::vector<String> shown;
  for (Integer r = 1; r < G->RowCount(); ++r) shown.push_back(G->Cells(1, r));
  EXPECT_EQ(shown, (std::vector<String>{u"بادام", u"پسته", u"چای", u"زرشک", u"کشمش", u"گردو"}));
  EXPECT_TRUE(G->HasActiveFilter(3));
  auto b = Render(G);
  SavePng(b.get(), TestSupport::OutputPath("gridpaint/sorted-filtered-rtl.png").string());
  // The sorted header differs from an unsorted one of the same width (its glyph).
  EXPECT_EQ(G->PaintSortColumn(), 1);
  EXPECT_EQ(G->CheckIntegrity(), u"");
}
