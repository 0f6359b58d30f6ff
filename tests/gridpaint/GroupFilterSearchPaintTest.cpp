// A Persian invoice grid, right to left, grouped on its category column with a summary row per
// group, filtered on the totals, with the filter glyphs of automatic lists and the search bar
// showing a found text. The picture goes to test-output to be looked at.
#include <gtest/gtest.h>

#include "grid/core/input/SearchControls.h"
#include "platform/rtl/Formatting.h"
#include "tests/gridpaint/GridPaintSupport.h"

using namespace GridPaintTest;

TEST(GroupFilterSearchPaint, GroupedFilteredPersianGridWithSearchBar) {
  TInvoiceGrid ig(true, 9, 720, 400);
  TRavUvuzovOvaz* G = ig.Grid;
  const char16_t* goods[] = {u"گردو", u"پسته", u"چای سبز", u"بادام", u"دوغ", u"کشمش", u"قهوه", u"زرشک", u"شربت"};
  const char16_t* kinds[] = {u"خشکبار", u"خشکبار", u"نوشیدنی", u"خشکبار", u"نوشیدنی", u"خشکبار", u"نوشیدنی",
                             u"خشکبار", u"نوشیدنی"};
  const char16_t* totals[] = {u"120000", u"450000", u"90000", u"380000", u"15000", u"75000", u"210000", u"98000",
                              u"40000"};
  for (Integer r = 1; r <= 9; ++r) {
    G->SetCells(0, r, IntToStr(r));
    G->SetCells(1, r, goods[r - 1]);
    G->SetCells(2, r, u"1");
    G->SetCells(4, r, totals[r - 1]);
    G->SetCells(5, r, kinds[r - 1]);
  }
  G->SetCells(5, 0, u"دسته");
  G->Grouping()->SetSummary(true);
  G->Grouping()->SetHeaderColor(TColor(0xF0E0C8));
  G->Grouping()->SetSummaryColor(TColor(0xE8F4E8));
  G->Group(5);
  G->GroupSum(4);
  TFilterData* f = G->Filter()->Add();
  f->SetColumn(4);
  f->SetCondition(u">=50000");
  G->SetFilterActive(true);
  G->SetFilterDropDownAuto(true);
  G->SearchFooter()->SetVisible(true);
  G->SearchPanel()->EditControl()->SetText(u"پسته");
  // Rows: header, then per group its header, the rows kept by the filter, its summary row.
  std::vector<String> shown;
  for (Integer r = 1; r < G->RowCount() - 1; ++r)
    shown.push_back(G->IsNode(r) ? u"H:" + G->Cells(1, r) : G->IsSummary(r) ? u"S:" + G->Cells(4, r) : G->Cells(1, r));
  EXPECT_EQ(shown, (std::vector<String>{u"H:خشکبار", u"گردو", u"پسته", u"بادام", u"کشمش", u"زرشک", u"S:1123000.00",
                                        u"H:نوشیدنی", u"چای سبز", u"قهوه", u"S:355000.00"}));
  EXPECT_EQ(G->Cells(1, G->Row()), u"پسته");
  // The grand total counts every item once (hidden ones too, as the invoice grid asks), and no
  // summary row.
  EXPECT_EQ(G->Cells(4, G->RowCount() - 1), u"1478000.00");
  auto b = Render(ig.Form);
  SavePng(b.get(), TestSupport::OutputPath("gridpaint/grouped-filtered-search-rtl.png").string());
  EXPECT_EQ(G->CheckIntegrity(), u"");
}

// Sub-groups with one summary row after the last, the headers underlined and the summary rows lined above,
// right to left. The picture goes to test-output to be looked at.
TEST(GroupFilterSearchPaint, SubGroupedPersianGridWithSummaryLines) {
  TInvoiceGrid ig(true, 8, 720, 480);
  TRavUvuzovOvaz* G = ig.Grid;
  // Within each kind the rows come in the order of their packing: a sub-group per packing.
  const char16_t* goods[] = {u"پسته", u"چای سبز", u"کشمش", u"قهوه", u"گردو", u"دوغ", u"بادام", u"شربت"};
  const char16_t* kinds[] = {u"خشکبار", u"نوشیدنی", u"خشکبار", u"نوشیدنی", u"خشکبار", u"نوشیدنی", u"خشکبار", u"نوشیدنی"};
  const char16_t* packs[] = {u"بسته", u"بسته", u"بسته", u"بسته", u"فله", u"فله", u"فله", u"فله"};
  const char16_t* totals[] = {u"450000", u"90000", u"75000", u"210000", u"120000", u"15000", u"380000", u"40000"};
  G->SetCells(2, 0, u"بسته‌بندی");
  G->SetCells(5, 0, u"دسته");
  for (Integer r = 1; r <= 8; ++r) {
    G->SetCells(1, r, goods[r - 1]);
    G->SetCells(2, r, packs[r - 1]);
    G->SetCells(4, r, totals[r - 1]);
    G->SetCells(5, r, kinds[r - 1]);
  }
  TGrouping* gr = G->Grouping();
  gr->SetSummary(true);
  gr->SetHeaderColor(TColor(0xF0E0C8));
  gr->SetSummaryColor(TColor(0xE8F4E8));
  gr->SetHeaderUnderline(true);
  gr->SetHeaderLineColor(TColor(0xC00000));
  gr->SetSummaryLine(true);
  gr->SetSummaryLineColor(TColor(0x008000));
  G->Group(5);
  G->SubGroup(2);
  G->GroupSum(4);
  std::vector<String> shown;
  for (Integer r = 1; r < G->RowCount() - 1; ++r)
    shown.push_back(G->IsNode(r) ? (G->GetNodeLevel(r) == 1 ? u"H:" + G->Cells(1, r) : u"h:" + G->Cells(3, r))
                                 : G->IsSummary(r) ? u"S:" + G->Cells(4, r) : G->Cells(1, r));
  EXPECT_EQ(shown, (std::vector<String>{u"H:خشکبار", u"h:بسته", u"پسته", u"کشمش", u"h:فله", u"گردو", u"بادام",
                                        u"S:1025000.00", u"H:نوشیدنی", u"h:بسته", u"چای سبز", u"قهوه", u"h:فله",
                                        u"دوغ", u"شربت", u"S:55000.00", u"S:355000.00"}));
  EXPECT_EQ(G->CheckIntegrity(), u"");
  auto b = Render(ig.Form);
  SavePng(b.get(), TestSupport::OutputPath("gridpaint/subgrouped-summary-lines-rtl.png").string());
  // The header's underline and the summary row's line, in their colours, across the cells
  // after the node column (the node column stands at the right edge).
  auto lineColourNear = [&](Integer Y0, Integer Y1, TColor Want) {
    const TRect cell = G->CellRect(1, 1);
    const Integer x = (cell.Left + cell.Right) / 2;
    for (Integer y = Y0; y <= Y1; ++y)
      if (PixelAt(b.get(), x, y) == Want) return true;
    return false;
  };
  const TRect header = G->CellRect(1, 1), summary = G->CellRect(1, 8);
  EXPECT_TRUE(lineColourNear(header.Bottom - 3, header.Bottom + 1, TColor(0xC00000)));
  EXPECT_TRUE(lineColourNear(summary.Top - 3, summary.Top + 2, TColor(0x008000)));
}
