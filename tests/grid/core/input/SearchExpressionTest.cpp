// Searching with filter expressions: Find with expressions matches exactly the rows the filter
// keeps, malformed expressions included (a result, never an exception); every search option
// walks the hits it should; the prefix search follows the sort order of several columns.
#include <vector>

#include "grid/core/input/SearchControls.h"
#include "tests/grid/core/InputTestSupport.h"

using namespace GridTest;

namespace {

TFindParameters Options(std::initializer_list<TFindParameter> p) {
  TFindParameters s;
  for (TFindParameter x : p) s.Include(x);
  return s;
}

const std::vector<String> kTexts = {u"12",    u"7",  u"apple", u"Apple pie", u"سیب",  u"(x)",
                                    u"a|b",   u"",   u"3.5",   u"*star*",   u"!no", u"پسته"};

TRavUvuzovOvaz* TextGrid() {
  TRavUvuzovOvaz* g = NewGrid(2, Integer(kTexts.size()) + 1);
  for (size_t i = 0; i < kTexts.size(); ++i) g->SetCells(1, Integer(i) + 1, kTexts[i]);
  return g;
}

// Rows (by text) that Find reaches with the expression.
std::vector<String> FoundRows(TRavUvuzovOvaz* g, const String& Expr, bool MatchCase) {
  std::vector<String> out;
  TFindParameters p = Options({fnMatchRegular});
  if (MatchCase) p.Include(fnMatchCase);
  for (TPoint h = g->FindFirst(Expr, p); h.X >= 0 && out.size() < 50; h = g->FindNext()) out.push_back(g->Cells(1, h.Y));
  return out;
}

// Rows (by text) the filter keeps with the expression.
std::vector<String> FilteredRows(TRavUvuzovOvaz* g, const String& Expr, bool MatchCase) {
  g->Filter()->Clear();
  TFilterData* f = g->Filter()->Add();
  f->SetColumn(1);
  f->SetCondition(Expr);
  f->SetCaseSensitive(MatchCase);
  g->SetFilterActive(true);
  std::vector<String> out;
  for (Integer r = 1; r < g->RowCount(); ++r) out.push_back(g->Cells(1, r));
  g->SetFilterActive(false);
  return out;
}

}  // namespace

TEST(GridFindExpression, FindsWhatTheFilterKeeps) {
  // Plain, hostile and malformed expressions alike.
  const std::vector<String> exprs = {u">10",        u"<=7",         u"apple*",    u"APPLE*",     u"*pie",
                                     u"!apple",     u"a*|سیب",      u">5&<20",    u"(",          u"((((",
                                     u")",          u"(apple",      u"apple)",    u"\"",         u"\"a|b\"",
                                     u"&",          u"|",           u"!",         u"*",          u"?",
                                     u">",          u"<=",          u"=",         u"پ*",         u"=(x)",
                                     String(2000, u'(') + u"a*",    u"a*" + String(500, u')'), u";;;;"};
  Owned<TRavUvuzovOvaz> g{TextGrid()};
  for (const String& e : exprs)
    for (bool matchCase : {false, true}) {
      SCOPED_TRACE(U8(e.substr(0, 20)) + (matchCase ? " case" : " nocase"));
      std::vector<String> found;
      ASSERT_NO_THROW(found = FoundRows(g.get(), e, matchCase));
      std::vector<String> kept;
      ASSERT_NO_THROW(kept = FilteredRows(g.get(), e, matchCase));
      // Find skips no row the filter keeps; the empty text the filter keeps is found by Find too.
      EXPECT_EQ(found, kept);
      EXPECT_EQ(g->NumHiddenRows(), 0);
    }
}

// Every option of Find against one grid: the hits in order.
TEST(GridFindOptions, EachOptionWalksItsHits) {
  struct TCase {
    const char* Name;
    TFindParameters P;
    std::vector<TPoint> Hits;
  };
  // 4 x 4, one fixed row and column: "ab" in (1,1), (2,1), (3,2), (1,3); "AB" in (2,3); header "ab" at (1,0).
  auto make = [] {
    TRavUvuzovOvaz* g = NewGrid(4, 4);
    g->SetCells(1, 0, u"ab");
    g->SetCells(0, 2, u"ab");
    g->SetCells(1, 1, u"ab");
    g->SetCells(2, 1, u"xaby");
    g->SetCells(3, 2, u"ab");
    g->SetCells(1, 3, u"ab");
    g->SetCells(2, 3, u"AB");
    return g;
  };
  const std::vector<TCase> cases = {
      {"columns first", Options({}), {{1, 1}, {1, 3}, {2, 1}, {2, 3}, {3, 2}}},
      {"rows first", Options({fnDirectionLeftRight}), {{1, 1}, {2, 1}, {3, 2}, {1, 3}, {2, 3}}},
      {"backward", Options({fnBackward}), {{3, 2}, {2, 3}, {2, 1}, {1, 3}, {1, 1}}},
      {"match case", Options({fnMatchCase}), {{1, 1}, {1, 3}, {2, 1}, {3, 2}}},
      {"match full", Options({fnMatchFull}), {{1, 1}, {1, 3}, {2, 3}, {3, 2}}},
      {"match start", Options({fnMatchStart}), {{1, 1}, {1, 3}, {2, 3}, {3, 2}}},
      {"fixed cells", Options({fnIncludeFixed}), {{0, 2}, {1, 0}, {1, 1}, {1, 3}, {2, 1}, {2, 3}, {3, 2}}},
      {"current row", Options({fnFindInCurrentRow}), {{1, 1}, {2, 1}}},
      {"current column", Options({fnFindInCurrentCol}), {{1, 1}, {1, 3}}},
      {"expression", Options({fnMatchRegular, fnMatchCase}), {{1, 1}, {1, 3}, {3, 2}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Owned<TRavUvuzovOvaz> g{make()};
    g->FocusCell(1, 1);
    std::vector<TPoint> hits;
    const String s = c.P.Contains(fnMatchRegular) ? u"ab" : u"ab";
    for (TPoint h = g->FindFirst(s, c.P); h.X >= 0 && hits.size() < 20; h = g->FindNext()) hits.push_back(h);
    EXPECT_EQ(hits, c.Hits);
  }
  // Preset row and column, and the selection.
  Owned<TRavUvuzovOvaz> g{make()};
  g->SetFindRow(3);
  EXPECT_EQ(g->FindFirst(u"ab", Options({fnFindInPresetRow})), TPoint(1, 3));
  g->SetFindCol(3);
  EXPECT_EQ(g->FindFirst(u"ab", Options({fnFindInPresetCol})), TPoint(3, 2));
  g->SetSelection(TGridRect{2, 2, 3, 3});
  EXPECT_EQ(g->FindFirst(u"ab", Options({fnSelectedCells})), TPoint(2, 3));
}

// The sort column is a real column: hiding one before it does not move the search elsewhere.
TEST(GridFindOptions, PrefixSearchKeepsTheSortColumnWithAColumnHidden) {
  Owned<TRavUvuzovOvaz> g{NewGrid(4, 4)};
  g->SetCells(3, 1, u"Dast");
  g->SetCells(2, 3, u"Dar");
  g->HideColumn(1);
  g->SortSettings()->SetShow(true);
  g->SortSettings()->SetColumn(2);
  EXPECT_EQ(g->Search(u"D"), 3);
}

TEST(GridFindOptions, HiddenRowsAndColumns) {
  Owned<TRavUvuzovOvaz> g{NewGrid(4, 5)};
  g->SetCells(2, 3, u"needle");
  g->SetCells(3, 4, u"needle");
  g->HideRow(3);
  g->HideColumn(3);
  EXPECT_EQ(g->FindFirst(u"needle", Options({})), TPoint(-1, -1));
  EXPECT_EQ(g->FindFirst(u"needle", Options({fnIncludeHiddenRows})), TPoint(2, 3));
  EXPECT_EQ(g->FindFirst(u"needle", Options({fnIncludeHiddenColumns, fnIncludeHiddenRows, fnBackward})),
            TPoint(3, 4));
}

TEST(GridFindOptions, ReplaceWithExpressionsAndCase) {
  Owned<TRavUvuzovOvaz> g{NewGrid(3, 4)};
  g->SetCells(1, 1, u"Tax tax");
  g->SetCells(1, 2, u"TAX");
  g->SetCells(2, 3, u"no");
  EXPECT_EQ(g->Replace(u"tax", u"مالیات", Options({fnMatchCase})), 1);
  EXPECT_EQ(g->Cells(1, 1), u"Tax مالیات");
  EXPECT_EQ(g->Cells(1, 2), u"TAX");
  EXPECT_EQ(g->Replace(u"tax", u"vat", Options({})), 2);
  EXPECT_EQ(g->Cells(1, 1), u"vat مالیات");
  EXPECT_EQ(g->Cells(1, 2), u"vat");
}

TEST(GridFindOptions, PrefixSearchFollowsTheSortOrder) {
  Owned<TRavUvuzovOvaz> g{NewGrid(3, 4)};
  const std::vector<String> a = {u"Beh", u"Anar", u"Gilas"}, b = {u"Zard", u"Sib", u"Anbe"};
  for (Integer r = 1; r < 4; ++r) {
    g->SetCells(1, r, a[size_t(r - 1)]);
    g->SetCells(2, r, b[size_t(r - 1)]);
  }
  EXPECT_EQ(g->Search(u"AN"), 2);  // no glyphs: the first normal column
  g->SortSettings()->SetShow(true);
  g->SortSettings()->SetIndexShow(true);
  EXPECT_EQ(g->Search(u"AN"), 2);  // an empty order: the first normal column still
  g->SortIndexList()->AddIndex(2, true);
  EXPECT_EQ(g->Search(u"AN"), 3);
  g->SortSettings()->SetIndexShow(false);
  g->SortSettings()->SetColumn(-1);
  EXPECT_EQ(g->Search(u"AN"), -1);
}
