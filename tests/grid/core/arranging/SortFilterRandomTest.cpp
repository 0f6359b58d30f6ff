// Random sequences of sorts, index sorts, filters, narrowing, grouping, ungrouping, unsorting, row
// inserts and removals. After every step the grid checks itself, every row is still there once
// (shown or hidden), group header and summary rows are counted right, ungrouping gives every row
// its value back, and undoing a sort gives back the order the rows had before it.
#include <algorithm>
#include <map>
#include <random>

#include "drawing/GridNumbers.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

const std::vector<String> kWords = {u"سیب", u"پسته", u"بادام", u"گردو", u"anar", u"Zard", u"", u"12", u"7",
                                    u"چای", u"ژاله", u"کشمش", u"3.5", u"یاس", u"alu"};

bool GroupRow(TRavUvuzovOvaz* g, Integer ARow) { return g->IsNode(ARow) || g->IsSummary(ARow); }

// Tags of the shown normal rows, top to bottom.
std::vector<String> ShownTags(TRavUvuzovOvaz* g) {
  std::vector<String> v;
  for (Integer r = g->FixedRows(); r < g->RowCount(); ++r)
    if (!GroupRow(g, r)) v.push_back(g->GridCells(1, r));
  return v;
}

// Every tag once among all rows, shown and hidden (group header and summary rows are never hidden).
String CheckTags(TRavUvuzovOvaz* g, Integer Expected) {
  std::map<String, Integer> seen;
  for (Integer r = g->FixedRows(); r < g->TotalRowCount(); ++r)
    if (g->IsHiddenRow(r) || !GroupRow(g, g->DisplRowIndex(r))) ++seen[g->AllGridCells(1, r)];
  if (Integer(seen.size()) != Expected) return u"rows lost or doubled: " + IntToStr(Integer(seen.size()));
  for (auto& [tag, n] : seen)
    if (n != 1) return u"tag " + tag + u" seen " + IntToStr(n) + u" times";
  return String();
}


// The compare of one column, -1, 0 or 1 ascending: a column of numbers alone reads a blank as 0;
// otherwise numbers go before texts, texts by code units.
int ReferenceCompare(bool Numbers, const String& a, const String& b) {
  double x = 0, y = 0;
  const bool na = ReadPlainNumber(a, x) || (Numbers && a.empty());
  const bool nb = ReadPlainNumber(b, y) || (Numbers && b.empty());
  if (na != nb) return na ? -1 : 1;
  if (na) return x < y ? -1 : (x > y ? 1 : 0);
  const int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
}  // namespace

TEST(RandomizedSortFilter, RowsSurviveAndUnsortGivesBackTheOrder) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    std::mt19937 rng(seed);
    auto pick = [&](Integer n) { return Integer(rng() % unsigned(std::max(n, 1))); };
    Owned<TRavUvuzovOvaz> g{NewGrid(4, 40)};
    Integer next = 1;
    auto fill = [&](Integer r) {
      g->SetCells(1, r, u"t" + IntToStr(next++));
      g->SetCells(2, r, kWords[size_t(pick(Integer(kWords.size())))]);
      g->SetCells(3, r, IntToStr(pick(5)));
    };
    for (Integer r = 1; r < g->RowCount(); ++r) fill(r);
    Integer rows = g->RowCount() - 1;
    // The order recorded when the cross-reference last started, and whether only sorts ran since
    // (then undoing must succeed).
    std::vector<String> base = ShownTags(g.get());
    bool pure = false;
    auto startBase = [&] {
      if (g->SortRowXRef()->Count() != g->RowCount()) {
        base = ShownTags(g.get());
        pure = true;
      }
    };
    // Each tag's value in the group column when grouping began.
    std::map<String, String> groupValues;
    Integer groupCol = -1;
    auto dataRow = [&]() -> Integer {
      std::vector<Integer> rowsOk;
      for (Integer r = 1; r < g->RowCount(); ++r)
        if (!GroupRow(g.get(), r)) rowsOk.push_back(r);
      return rowsOk.empty() ? -1 : rowsOk[size_t(pick(Integer(rowsOk.size())))];
    };
    for (int step = 0; step < 120; ++step) {
      String what;
      const int op = pick(12);
      if (op <= 2) {
        what = u"sort";
        startBase();
        const Integer col = 2 + pick(2) - (groupCol >= 0 ? 1 : 0);  // grouped, column 3 is gone
        const bool asc = pick(2) == 0;
        if (pick(3) == 0) {
          g->OnGetFormat = [](TObject*, Integer, TSortStyle& s, String&, String&) { s = ssAnsiAlphaNoCase; };
        }
        g->Sort(col, asc ? sdAscending : sdDescending);
        g->OnGetFormat = nullptr;
      } else if (op == 3) {
        what = u"index sort";
        startBase();
        g->SortIndexList()->Clear();
        g->SortIndexList()->AddIndex(3, pick(2) == 0);
        g->SortIndexList()->AddIndex(2, pick(2) == 0);
        g->QSortIndexed();
      } else if (op == 4) {
        what = u"unsort";
        const std::vector<String> before = ShownTags(g.get());
        const bool done = g->QUnSort();
        if (pure) {
          ASSERT_TRUE(done) << "seed " << seed << " step " << step;
        }
        if (done) {
          ASSERT_EQ(ShownTags(g.get()), base) << "seed " << seed << " step " << step;
        } else {
          // Refused: the rows stay, and the reference starts again from them.
          ASSERT_EQ(ShownTags(g.get()), before) << "seed " << seed << " step " << step;
          base = before;
          pure = true;
        }
      } else if (op == 5) {
        what = u"filter";
        g->Filter()->Clear();
        TFilterData* f = g->Filter()->Add();
        f->SetColumn(3);
        f->SetCondition(pick(2) ? u">=" + IntToStr(pick(5)) : u"!" + IntToStr(pick(5)));
        g->ApplyFilter();
        pure = false;
      } else if (op == 6) {
        what = u"narrow";
        static const std::vector<String> typed = {u"", u"t", u"t1", u"t12", u"t1", u"x", u"س"};
        g->NarrowDown(typed[size_t(pick(Integer(typed.size())))], pick(2) ? 1 : -1);
        pure = false;
      } else if (op == 7) {
        what = pick(2) ? u"remove last filter" : u"filter off";
        if (what == u"filter off") g->SetFilterActive(false);
        else g->RemoveLastFilter();
        pure = false;
      } else if (op == 8) {
        what = u"insert";
        if (groupCol < 0) {
          const Integer at = 1 + pick(g->RowCount() - 1);
          g->InsertRows(at, 1);
          fill(at);
          ++rows;
        } else if (const Integer d = dataRow(); d > 0) {
          g->InsertChildRow(g->RealRowIndex(d), 1);
          g->SetCells(1, d + 1, u"t" + IntToStr(next++));
          ++rows;
        }
        pure = false;
      } else if (op == 9) {
        what = u"remove";
        if (groupCol < 0 && g->RowCount() > 3) {
          g->RemoveRows(1 + pick(g->RowCount() - 1), 1);
          --rows;
        } else if (const Integer d = groupCol >= 0 ? dataRow() : -1; d > 0 && rows > 2) {
          g->RemoveChildRow(g->RealRowIndex(d));
          --rows;
        }
        pure = false;
      } else if (op == 10) {
        what = u"group";
        if (groupCol >= 0) g->UnGroup();
        groupCol = 2 + pick(2);
        groupValues.clear();
        for (Integer r = 1; r < g->TotalRowCount(); ++r) groupValues[g->AllGridCells(1, r)] = g->AllGridCells(groupCol, r);
        g->Grouping()->SetSummary(pick(2) == 0);
        g->Group(groupCol);
        ASSERT_EQ(g->GroupColumn(), groupCol) << "seed " << seed << " step " << step;
        ASSERT_EQ(g->ColCount(), 3) << "seed " << seed << " step " << step;
        pure = false;
      } else {
        what = u"ungroup";
        g->UnGroup();
        ASSERT_EQ(g->ColCount(), 4) << "seed " << seed << " step " << step;
        ASSERT_EQ(g->NumNodes(), 0) << "seed " << seed << " step " << step;
        if (groupCol >= 0)
          for (Integer r = 1; r < g->TotalRowCount(); ++r) {
            auto it = groupValues.find(g->AllGridCells(1, r));
            if (it != groupValues.end()) {
              ASSERT_EQ(g->AllGridCells(groupCol, r), it->second) << "seed " << seed << " step " << step;
            }
          }
        groupCol = -1;
        pure = false;
      }
      // Every node row is counted, and is a shown row.
      Integer nodes = 0;
      for (Integer r = 1; r < g->RowCount(); ++r) nodes += g->IsNode(r);
      ASSERT_EQ(nodes, g->NumNodes()) << "seed " << seed << " step " << step << " " << U8(what);
      if (getenv("SORT_TRACE"))
        printf("seed %u step %d %s rows %d total %d level %d hidden %d tags %s\n", seed, step, U8(what).c_str(),
               g->RowCount(), g->TotalRowCount(), g->FilterLevel(), g->NumHiddenRows(), U8(CheckTags(g.get(), rows)).c_str());
      const String problem = g->CheckIntegrity();
      ASSERT_EQ(problem, u"") << "seed " << seed << " step " << step << " " << U8(what);
      ASSERT_EQ(g->FixedRows(), 1) << "seed " << seed << " step " << step << " " << U8(what);
      ASSERT_EQ(CheckTags(g.get(), rows), u"") << "seed " << seed << " step " << step << " " << U8(what);
      ASSERT_EQ(g->FilterLevel() > 0 || g->NumHiddenRows() == 0, true) << "seed " << seed << " " << U8(what);
    }
    g->RemoveAllFilters();
    ASSERT_EQ(g->NumHiddenRows(), 0) << "seed " << seed;
    ASSERT_EQ(g->FixedRows(), 1) << "seed " << seed;
    ASSERT_EQ(CheckTags(g.get(), rows), u"") << "seed " << seed;
  }
}

// A sorted column is in order for every detected style.
TEST(RandomizedSortFilter, SortedColumnsAreOrdered) {
  std::mt19937 rng(7);
  Owned<TRavUvuzovOvaz> g{NewGrid(3, 300)};
  for (Integer r = 1; r < 300; ++r) g->SetCells(1, r, IntToStr(Integer(rng() % 1000)) + u"." + IntToStr(Integer(rng() % 100)));
  g->Sort(1, sdAscending);
  for (Integer r = 2; r < 300; ++r) ASSERT_LE(StrToFloat(g->Cells(1, r - 1)), StrToFloat(g->Cells(1, r)));
  g->Sort(1, sdDescending);
  for (Integer r = 2; r < 300; ++r) ASSERT_GE(StrToFloat(g->Cells(1, r - 1)), StrToFloat(g->Cells(1, r)));
  for (Integer r = 1; r < 300; ++r) g->SetCells(2, r, kWords[rng() % kWords.size()]);
  g->OnGetFormat = [](TObject*, Integer, TSortStyle& s, String&, String&) { s = ssAnsiAlphaCase; };
  g->Sort(2, sdAscending);
  for (Integer r = 2; r < 300; ++r) ASSERT_LE(AnsiCompareStr(g->Cells(2, r - 1), g->Cells(2, r)), 0);
}

// Sorting two columns of texts and numbers (long shared beginnings, characters beyond the basic
// plane's first half, zero characters, blanks, many ties) gives the order of a stable sort with
// the compare the columns' styles define: numbers before texts, texts by their code units, ties
// to the next column, blanks kept apart when asked. A column's style comes from the rows it
// orders.
TEST(RandomizedSortFilter, OrderMatchesAStableSortOnTheColumnsCompare) {
  std::mt19937 rng(11);
  const std::vector<String> stems = {u"", u"a", u"ab", u"abcd", u"abcdefgh", u"abcdefghi", u"abcdefgi", u"سیب",
                                     u"سیب پسته", String(u"ab\0\0x", 5), String(u"ab\0", 3), u"\uFFFFz", u"Zz"};
  auto text = [&] {
    switch (rng() % 4) {
      case 0: return IntToStr(Integer(rng() % 50) - 25) + (rng() % 2 ? u".5" : u"");
      case 1: return String();
      default: return stems[rng() % stems.size()] + (rng() % 2 ? IntToStr(Integer(rng() % 3)) : String());
    }
  };
  const auto compare = ReferenceCompare;
  for (int round = 0; round < 24; ++round) {
    const Integer rows = 1 + Integer(rng() % 400);
    Owned<TRavUvuzovOvaz> g{NewGrid(4, rows + 1)};
    struct TRow {
      String A, B, Tag;
    };
    std::vector<TRow> model;
    for (Integer r = 1; r <= rows; ++r) {
      TRow m{text(), text(), u"r" + IntToStr(r)};
      g->SetCells(1, r, m.A);
      g->SetCells(2, r, m.B);
      g->SetCells(3, r, m.Tag);
      model.push_back(m);
    }
    const bool asc = round % 2 == 0, ignoreBlanks = round % 3 == 0, blanksFirst = round % 4 < 2;
    // Without Full, ties keep their order; with it they go to the next columns, the tags last.
    const bool full = round % 5 != 0;
    g->SortSettings()->SetIgnoreBlanks(ignoreBlanks);
    g->SortSettings()->SetBlankPos(blanksFirst ? blFirst : blLast);
    g->SortSettings()->SetFull(full);
    g->Sort(1, asc ? sdAscending : sdDescending);
    // A column's style is chosen from the rows it orders: all of them for the first, those tied
    // on the first for the second.
    auto numbersOnly = [&](String TRow::*Field, const std::vector<const TRow*>& Rows) {
      double v = 0;
      return std::all_of(Rows.begin(), Rows.end(), [&](const TRow* m) {
        return (m->*Field).empty() || ReadPlainNumber(m->*Field, v);
      });
    };
    std::vector<const TRow*> all;
    for (const TRow& m : model) all.push_back(&m);
    const bool numbersA = numbersOnly(&TRow::A, all);
    auto column = [&](bool Numbers, const String& a, const String& b) {
      if (ignoreBlanks && a.empty() != b.empty()) return a.empty() == blanksFirst ? -1 : 1;
      return asc ? compare(Numbers, a, b) : -compare(Numbers, a, b);
    };
    std::vector<const TRow*> tied;
    for (const TRow* m : all)
      if (std::any_of(all.begin(), all.end(),
                      [&](const TRow* o) { return o != m && column(numbersA, m->A, o->A) == 0; }))
        tied.push_back(m);
    const bool numbersB = numbersOnly(&TRow::B, tied);
    std::stable_sort(model.begin(), model.end(), [&](const TRow& x, const TRow& y) {
      if (int r = column(numbersA, x.A, y.A)) return r < 0;
      if (!full) return false;
      if (int r = column(numbersB, x.B, y.B)) return r < 0;
      return column(false, x.Tag, y.Tag) < 0;
    });
    for (Integer r = 1; r <= rows; ++r)
      ASSERT_EQ(g->Cells(3, r), model[size_t(r - 1)].Tag) << "round " << round << " row " << r;
    ASSERT_EQ(g->CheckIntegrity(), u"");
  }
}

// A large grid whose rows an earlier sort scattered: a column of numbers and words, then one of
// dates, sort as one order with ties kept.
TEST(RandomizedSortFilter, LargeScatteredGridsSortInOneOrder) {
  auto keep = TRestoreValue(FormatSettings);
  FormatSettings.DateSeparator = u'/';
  FormatSettings.ShortDateFormat = u"yyyy/mm/dd";
  std::mt19937 rng(5);
  constexpr Integer Rows = 6000;
  Owned<TRavUvuzovOvaz> g{NewGrid(5, Rows + 1)};
  struct TRow {
    String A, Date, Tag;
    Integer Shuffle;
  };
  std::vector<TRow> model;
  for (Integer r = 1; r <= Rows; ++r) {
    TRow m;
    m.A = rng() % 2 ? IntToStr(Integer(rng() % 300))
                    : kWords[rng() % kWords.size()] + u" long text " + IntToStr(Integer(rng() % 9));
    const Integer y = 1990 + Integer(rng() % 30), mo = 1 + Integer(rng() % 12), d = 1 + Integer(rng() % 28);
    m.Date = IntToStr(y) + (mo < 10 ? u"/0" : u"/") + IntToStr(mo) + (d < 10 ? u"/0" : u"/") + IntToStr(d);
    m.Tag = u"r" + IntToStr(r);
    m.Shuffle = Integer(rng() % 1000000);
    g->SetCells(1, r, m.A);
    g->SetCells(2, r, m.Date);
    g->SetCells(3, r, m.Tag);
    g->SetCells(4, r, IntToStr(m.Shuffle));
    model.push_back(m);
  }
  g->SortSettings()->SetFull(false);
  g->Sort(4, sdAscending);
  std::stable_sort(model.begin(), model.end(), [](const TRow& x, const TRow& y) { return x.Shuffle < y.Shuffle; });
  auto check = [&](const char* What) {
    for (Integer r = 1; r <= Rows; ++r)
      ASSERT_EQ(g->Cells(3, r), model[size_t(r - 1)].Tag) << What << " row " << r;
  };
  g->Sort(1, sdDescending);
  std::stable_sort(model.begin(), model.end(), [](const TRow& x, const TRow& y) {
    double a = 0, b = 0;
    const bool na = ReadPlainNumber(x.A, a), nb = ReadPlainNumber(y.A, b);
    if (na != nb) return !na;  // descending: texts before numbers
    return na ? a > b : x.A > y.A;
  });
  check("numbers and words");
  g->Sort(2, sdAscending);
  std::stable_sort(model.begin(), model.end(), [](const TRow& x, const TRow& y) { return x.Date < y.Date; });
  check("dates");
  ASSERT_EQ(g->CheckIntegrity(), u"");
}

// Thousands of rows in one column (an odd count, so that no split of the rows is even), so that
// the keys go through the large-run paths: numbers of
// every sign (0 and -0 alike), texts sharing their first four and eight characters, characters
// past the basic plane's first half, zero characters and blanks. The order is a stable sort's on
// the column's compare, in both directions, blanks kept apart or not; ties go to a second column
// of texts sharing long beginnings, sorted the other way.
TEST(RandomizedSortFilter, LargeColumnsOrderAsTheirCompare) {
  std::mt19937 rng(23);
  const std::vector<String> stems = {u"abcd", u"abcdefgh", u"abcdefgh", u"سیب پسته", u"سیب پستان", u"\uFFFFz",
                                     String(u"ab\0\0", 4), String(u"abcd\0\0\0\0x", 9), u"Zz", u"a"};
  auto text = [&](bool Numbers) {
    switch (rng() % (Numbers ? 3 : 5)) {
      case 0: return String();
      case 1: return IntToStr(Integer(rng() % 2001) - 1000) + (rng() % 3 == 0 ? u".25" : u"");
      case 2: return rng() % 7 == 0 ? String(u"-0") : IntToStr(Integer(rng() % 50));
      default: return stems[rng() % stems.size()] + (rng() % 2 ? IntToStr(Integer(rng() % 40)) : String());
    }
  };
  const auto compare = ReferenceCompare;
  for (int round = 0; round < 8; ++round) {
    const bool numbers = round < 4, asc = round % 2 == 0, ignoreBlanks = round % 4 >= 2;
    constexpr Integer Rows = 3001;
    Owned<TRavUvuzovOvaz> g{NewGrid(4, Rows + 1)};
    struct TRow {
      String A, B, Tag;
    };
    std::vector<TRow> model;
    for (Integer r = 1; r <= Rows; ++r) {
      TRow m{text(numbers), stems[rng() % stems.size()] + IntToStr(Integer(rng() % 3)), u"r" + IntToStr(r)};
      g->SetCells(1, r, m.A);
      g->SetCells(2, r, m.B);
      g->SetCells(3, r, m.Tag);
      model.push_back(m);
    }
    g->SortSettings()->SetIgnoreBlanks(ignoreBlanks);
    g->SortSettings()->SetBlankPos(round % 3 == 0 ? blFirst : blLast);
    g->SortSettings()->SetFull(true);
    g->SortIndexList()->Clear();
    g->SortIndexList()->AddIndex(1, asc);
    g->SortIndexList()->AddIndex(2, !asc);
    g->QSortIndexed();
    double v = 0;
    const bool numbersA = std::all_of(model.begin(), model.end(),
                                      [&](const TRow& m) { return m.A.empty() || ReadPlainNumber(m.A, v); });
    const bool blanksFirst = g->SortSettings()->BlankPos() == blFirst;
    auto column = [&](bool Numbers, bool Up, const String& a, const String& b) {
      if (ignoreBlanks && a.empty() != b.empty()) return a.empty() == blanksFirst ? -1 : 1;
      return Up ? compare(Numbers, a, b) : -compare(Numbers, a, b);
    };
    // Again the same way (the keys in order already), then the other way round (the keys in
    // the reverse of their order), and back.
    for (bool up : {asc, !asc, asc}) {
      g->SortIndexList()->Clear();
      g->SortIndexList()->AddIndex(1, up);
      g->SortIndexList()->AddIndex(2, !up);
      g->QSortIndexed();
      std::stable_sort(model.begin(), model.end(), [&](const TRow& x, const TRow& y) {
        if (int r = column(numbersA, up, x.A, y.A)) return r < 0;
        return column(false, !up, x.B, y.B) < 0;
      });
      for (Integer r = 1; r <= Rows; ++r)
        ASSERT_EQ(g->Cells(3, r), model[size_t(r - 1)].Tag) << "round " << round << " up " << up << " row " << r;
    }
    ASSERT_EQ(g->CheckIntegrity(), u"");
  }
}
