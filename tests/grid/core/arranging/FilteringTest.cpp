// Filtering: the row test with its operations, stacked levels, switching the filter off (which
// counts its level off), narrowing per typed character, node rows kept, and the progress event.
#include <algorithm>
#include <utility>

#include "drawing/FilterExpression.h"
#include "platform/rtl/ScopeGuards.h"
#include "tests/grid/core/GridTestSupport.h"

using namespace GridTest;

namespace {

using V = std::vector<String>;

// Rows 1..: column 1 a name, column 2 an amount.
TRavUvuzovOvaz* People() {
  const V names = {u"علی", u"Ali", u"مریم", u"Maryam", u"رضا علی", u"Reza"};
  const V amounts = {u"10", u"25", u"5", u"40", u"15", u"30"};
  TRavUvuzovOvaz* g = NewGrid(4, Integer(names.size()) + 1);
  for (size_t i = 0; i < names.size(); ++i) {
    g->SetCells(1, Integer(i) + 1, names[i]);
    g->SetCells(2, Integer(i) + 1, amounts[i]);
  }
  return g;
}

V Shown(TRavUvuzovOvaz* g, Integer c = 1) {
  V v = Column(g, c);
  v.erase(v.begin());
  return v;
}

TFilterData* Cond(TRavUvuzovOvaz* g, Integer Col, const String& C) {
  TFilterData* f = g->Filter()->Add();
  f->SetColumn(Col);
  f->SetCondition(C);
  return f;
}

}  // namespace

TEST(GridFiltering, OperationsJoinTheItems) {
  Owned<TRavUvuzovOvaz> g{People()};
  Cond(g.get(), 2, u">=10&<30");
  g->SetFilterActive(true);
  EXPECT_EQ(Shown(g.get(), 2), (V{u"10", u"25", u"15"}));
  EXPECT_EQ(g->FilterLevel(), 1);
  g->SetFilterActive(false);
  EXPECT_EQ(g->RowCount(), 7);
  EXPECT_EQ(g->FilterLevel(), 0);
  // foNONE then foOR on different columns: rows matching either.
  Cond(g.get(), 1, u"*علی*")->SetOperation(foOR);
  g->Filter()->Items(0)->SetCondition(u">35");
  g->SetFilterActive(true);
  EXPECT_EQ(Shown(g.get()), (V{u"علی", u"Maryam", u"رضا علی"}));
  g->SetFilterActive(false);
  // An empty foSHORT condition passes; a failing foSHORT ends the test even before an foOR
  // that would match.
  g->Filter()->Clear();
  Cond(g.get(), 1, u"")->SetOperation(foSHORT);
  g->ApplyFilter();
  EXPECT_EQ(g->RowCount(), 7);
  g->RemoveLastFilter();
  g->Filter()->Clear();
  Cond(g.get(), 2, u">100")->SetOperation(foSHORT);
  Cond(g.get(), 1, u"*")->SetOperation(foOR);
  g->ApplyFilter();
  EXPECT_EQ(g->RowCount(), 1);
  EXPECT_EQ(g->CheckIntegrity(), u"");
  g->RemoveAllFilters();
  EXPECT_EQ(g->RowCount(), 7);
  // foXOR; case; prefix and suffix.
  g->Filter()->Clear();
  Cond(g.get(), 1, u"a*")->SetCaseSensitive(false);
  g->Filter()->Items(0)->SetOperation(foNONE);
  g->ApplyFilter();
  EXPECT_EQ(Shown(g.get()), (V{u"Ali"}));
  g->RemoveAllFilters();
  g->Filter()->Clear();
  g->SetCells(2, 3, u"5 ریال");
  TFilterData* f = Cond(g.get(), 2, u"<6");
  f->SetSuffix(u" ریال");
  g->ApplyFilter();
  EXPECT_EQ(Shown(g.get()), (V{u"مریم"}));
  g->RemoveAllFilters();
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

// RemoveLastFilter tells whether a level is still on after it, so a caller removing levels until
// it says no leaves none behind.
TEST(GridFiltering, RemoveLastFilterSaysWhetherALevelIsLeft) {
  Owned<TRavUvuzovOvaz> g{People()};
  Cond(g.get(), 2, u">=10");
  g->SetFilterActive(true);
  for (const char16_t* c : {u"<35", u"<30"}) {
    g->Filter()->Items(0)->SetCondition(c);
    g->ApplyFilter();
  }
  ASSERT_EQ(g->FilterLevel(), 3);
  const std::pair<bool, Integer> want[] = {{true, 2}, {true, 1}, {false, 0}, {false, 0}};
  for (const auto& [left, level] : want) {
    EXPECT_EQ(g->RemoveLastFilter(), left) << "level " << level;
    EXPECT_EQ(g->FilterLevel(), level);
  }
  EXPECT_EQ(g->RowCount(), 7);
  EXPECT_FALSE(g->FilterActive());
  // Removing until it says no.
  g->SetFilterActive(true);
  g->Filter()->Items(0)->SetCondition(u"<30");
  g->ApplyFilter();
  while (g->RemoveLastFilter()) {
  }
  EXPECT_EQ(g->FilterLevel(), 0);
  EXPECT_EQ(g->RowCount(), 7);
}

TEST(GridFiltering, LevelsStackAndTheSwitchCountsItsLevelOff) {
  Owned<TRavUvuzovOvaz> g{People()};
  Cond(g.get(), 2, u">=10");
  g->SetFilterActive(true);
  EXPECT_EQ(g->RowCount(), 6);
  g->Filter()->Items(0)->SetCondition(u"<30");
  g->ApplyFilter();  // narrows what the first level left
  EXPECT_EQ(Shown(g.get(), 2), (V{u"10", u"25", u"15"}));
  EXPECT_EQ(g->FilterLevel(), 2);
  // Off: one level goes, and the count follows, so the next removal acts on the real level.
  g->SetFilterActive(false);
  EXPECT_EQ(g->FilterLevel(), 1);
  EXPECT_EQ(g->RowCount(), 6);
  EXPECT_FALSE(g->RemoveLastFilter());
  EXPECT_EQ(g->RowCount(), 7);
  EXPECT_FALSE(g->RemoveLastFilter());
  EXPECT_EQ(g->FilterLevel(), 0);
  // The collection survives switching off and on.
  EXPECT_EQ(g->Filter()->Count(), 1);
  g->SetFilterActive(true);
  g->SetFilterActive(true);  // already on: not applied again
  EXPECT_EQ(g->FilterLevel(), 1);
  g->RemoveAllFilters();
  EXPECT_EQ(g->FilterLevel(), 0);
  EXPECT_EQ(g->Filter()->Count(), 1);  // the levels went, the condition stays
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

// A filter switched on and off again and again leaves the grid's storage as it found it: a text
// stored beyond the last row stays right after it, and no empty rows pile up.
TEST(GridFiltering, OnAndOffLeavesTheStorageAsItWas) {
  Owned<TRavUvuzovOvaz> g{People()};
  g->TStringGrid::SetCells(1, 8, u"beyond");  // one row past the grid's 7
  const Integer stored = g->StorageRowCount();
  Cond(g.get(), 2, u">=15");
  for (int i = 0; i < 5; ++i) {
    g->SetFilterActive(true);
    EXPECT_EQ(g->RowCount(), 5);
    g->SetFilterActive(false);
  }
  EXPECT_EQ(g->StorageRowCount(), stored);
  EXPECT_EQ(g->StorageRows()[8].Cells.Get(1), u"beyond");
  EXPECT_EQ(Shown(g.get()), (V{u"علی", u"Ali", u"مریم", u"Maryam", u"رضا علی", u"Reza"}));
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

// Removing all filters takes every level off and keeps the conditions, to be applied again;
// with no level on, it removes the conditions.
TEST(GridFiltering, RemoveAllFiltersTakesTheLevelsOffOrElseTheConditions) {
  struct TCase {
    const char* Name;
    Integer Levels;
    Integer ConditionsLeft;
    V ShownAfterApplying;  // amounts once the filter is applied again
  };
  const std::vector<TCase> cases = {
      {"no level on", 0, 0, {u"10", u"25", u"5", u"40", u"15", u"30"}},
      {"one level on", 1, 1, {u"10", u"5", u"15"}},
      {"two levels on", 2, 1, {u"10", u"5", u"15"}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Owned<TRavUvuzovOvaz> g{People()};
    Cond(g.get(), 2, u"<20");
    for (Integer i = 0; i < k.Levels; ++i) g->ApplyFilter();
    g->RemoveAllFilters();
    EXPECT_EQ(g->FilterLevel(), 0);
    EXPECT_FALSE(g->FilterActive());
    EXPECT_EQ(g->RowCount(), 7);
    EXPECT_EQ(g->Filter()->Count(), k.ConditionsLeft);
    g->SetFilterActive(true);
    EXPECT_EQ(Shown(g.get(), 2), k.ShownAfterApplying);
    EXPECT_EQ(g->CheckIntegrity(), u"");
  }
}

TEST(GridFiltering, NarrowDownKeepsOneLevelPerCharacter) {
  Owned<TRavUvuzovOvaz> g{People()};
  g->SetCells(1, 2, u"Alina");
  g->NarrowDown(u"a", 1);
  EXPECT_EQ(Shown(g.get()), (V{u"Alina", u"Maryam", u"Reza"}));
  g->NarrowDown(u"al", 1);
  EXPECT_EQ(Shown(g.get()), (V{u"Alina"}));
  g->NarrowDown(u"ali", 1);
  EXPECT_EQ(g->FilterLevel(), 3);
  g->NarrowDown(u"al", 1);  // deleting a character pops one level
  EXPECT_EQ(g->FilterLevel(), 2);
  EXPECT_EQ(Shown(g.get()), (V{u"Alina"}));
  g->NarrowDown(u"رضا علی", 1);  // an unrelated text: one fresh level, the blank kept
  EXPECT_EQ(g->FilterLevel(), 1);
  EXPECT_EQ(Shown(g.get()), (V{u"رضا علی"}));
  g->NarrowDown(u"رضا عل", 1);  // a deletion with a single level applies the shorter text
  EXPECT_EQ(g->FilterLevel(), 1);
  EXPECT_EQ(Shown(g.get()), (V{u"رضا علی"}));
  g->NarrowDown(u"25", -1);  // whole rows
  EXPECT_EQ(Shown(g.get()), (V{u"Alina"}));
  g->NarrowDown(u"", -1);
  EXPECT_EQ(g->FilterLevel(), 0);
  EXPECT_EQ(g->RowCount(), 7);
  g->NarrowDown(u"(&|", 1);  // operator characters are text
  EXPECT_EQ(g->RowCount(), 1);
  g->NarrowDown(u"", 1);
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(GridFiltering, NodeRowsStayAndProgressIsReported) {
  Owned<TRavUvuzovOvaz> g{People()};
  g->AddNode(1, 3);
  Cond(g.get(), 2, u">20");
  std::vector<Integer> progress;
  g->OnFilterProgress = [&](TObject*, int16_t p) { progress.push_back(p); };
  g->ApplyFilter();
  EXPECT_TRUE(g->IsNode(1));
  EXPECT_EQ(g->Cells(1, 1), u"علی");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 100);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  g->RemoveAllFilters();
  // A condition on a column beyond the grid fails its rows instead of raising.
  g->Filter()->Clear();
  Cond(g.get(), 99, u"x");
  g->SetFilterNormalCellsOnly(false);
  g->ApplyFilter();
  EXPECT_EQ(g->RowCount(), 1);
  g->RemoveAllFilters();
  // OnCustomFilter has the last word.
  g->Filter()->Clear();
  g->OnCustomFilter = [](TObject*, Integer r, bool& accept) { accept = r % 2 == 0; };
  g->ApplyFilter();
  EXPECT_EQ(g->RowCount(), 4);
  g->RemoveAllFilters();
  EXPECT_EQ(g->CheckIntegrity(), u"");
}

TEST(GridFiltering, SortingAFilteredGridKeepsHiddenRowsInPlace) {
  Owned<TRavUvuzovOvaz> g{People()};
  Cond(g.get(), 2, u"<30");
  g->SetFilterActive(true);
  g->Sort(2, sdDescending);
  EXPECT_EQ(Shown(g.get(), 2), (V{u"25", u"15", u"10", u"5"}));
  g->SetFilterActive(false);
  EXPECT_EQ(g->RowCount(), 7);
  EXPECT_EQ(g->CheckIntegrity(), u"");
  // Every row is back once.
  V all = Shown(g.get(), 2);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (V{u"10", u"15", u"25", u"30", u"40", u"5"}));
}

TEST(GridFiltering, FiltersAndSortsReadTheShownText) {
  // Stored texts "k1".."k6" show as numbers through the display event; one merged pair shows
  // its base cell's text in the covered cell.
  Owned<TRavUvuzovOvaz> g(NewGrid(4, 7));
  for (Integer r = 1; r <= 6; ++r) g->SetCells(1, r, u"k" + IntToStr(7 - r));
  g->OnGetDisplText = [](TObject*, Integer, Integer, String& Value) {
    if (Value.starts_with(u"k")) Value.erase(0, 1);
  };
  TFilterData* f = g->Filter()->Add();
  f->SetColumn(1);
  f->SetCondition(u">=4");
  g->ApplyFilter();
  EXPECT_EQ(Shown(g.get()), (V{u"k6", u"k5", u"k4"}));
  g->RemoveAllFilters();
  g->SortSettings()->SetAutoFormat(true);
  g->Sort(1, sdAscending);
  EXPECT_EQ(Shown(g.get()), (V{u"k1", u"k2", u"k3", u"k4", u"k5", u"k6"}));
  // Without the event the stored texts are read; a covered cell reads as its base.
  g->OnGetDisplText = nullptr;
  g->SetCells(2, 1, u"b");
  g->SetCells(2, 2, u"a");
  g->MergeCells(2, 1, 1, 2);
  EXPECT_EQ(U8(g->Cells(2, 2)), "b");
  f = g->Filter()->Add();  // removing all filters took the old condition
  f->SetColumn(2);
  f->SetCondition(u"b");
  g->ApplyFilter();
  EXPECT_EQ(Shown(g.get()), (V{u"k1", u"k2"}));  // the covered cell matched through its base
}

TEST(GridFiltering, ANumericConditionIsReadWithTheSeparatorsOfNow) {
  // The same condition filtered before and after the separators change: each time as the
  // expression reads under the separators of that moment.
  auto keep = TRestoreValue(FormatSettings);
  const V amounts = {u"1,2", u"3", u"12", u"20", u"0.5"};
  for (const auto& [dec, th] : {std::pair{u'.', u','}, std::pair{u',', u'.'}, std::pair{u'.', u','}}) {
    FormatSettings.DecimalSeparator = dec;
    FormatSettings.ThousandSeparator = th;
    Owned<TRavUvuzovOvaz> g{NewGrid(3, Integer(amounts.size()) + 1)};
    for (size_t i = 0; i < amounts.size(); ++i) g->SetCells(1, Integer(i) + 1, amounts[i]);
    Cond(g.get(), 1, u"<1.5");
    g->ApplyFilter();
    V expected;
    for (const String& a : amounts)
      if (MatchFilterExpression(u"<1.5", a, false)) expected.push_back(a);
    EXPECT_EQ(Shown(g.get()), expected) << char(dec);
    if (dec == u',') {
      EXPECT_NE(std::find(expected.begin(), expected.end(), u"3"), expected.end());
    }
  }
}

TEST(GridFiltering, ManyConditionsInTurnKeepEveryItemsMatcherAlive) {
  // The matchers of past filters make room for new ones: a filter of several new conditions
  // must keep each of its own while its rows are tested (the sanitizer build sees a freed one).
  Owned<TRavUvuzovOvaz> g{People()};
  for (int i = 0; i < 40; ++i) {
    g->Filter()->Clear();
    Cond(g.get(), 2, u">=" + IntToStr(i) + u"&<" + IntToStr(i + 200));
    Cond(g.get(), 2, u"<>" + IntToStr(1000 + i))->SetOperation(foAND);
    Cond(g.get(), 2, u"<>" + IntToStr(2000 + i))->SetOperation(foAND);
    g->SetFilterActive(true);
    for (const String& a : Shown(g.get(), 2)) EXPECT_TRUE(MatchFilterExpression(u">=" + IntToStr(i), a, false)) << i;
    g->SetFilterActive(false);
    EXPECT_EQ(g->RowCount(), 7);
  }
}

// A filter the program switches on that no row passes leaves only the header: it stays a header
// (the cursor is not on it, typing does not replace its text), and the rows come back under it.
TEST(GridFiltering, AFilterNoRowPassesKeepsTheHeaderRow) {
  struct TCase {
    const char* Name;
    bool Apply;  // ApplyFilter, else FilterActive := True
  };
  for (const TCase& k : {TCase{"FilterActive", false}, TCase{"ApplyFilter", true}}) {
    SCOPED_TRACE(k.Name);
    TForm* form = nullptr;
    TRavUvuzovOvaz* g = EditingGridOnForm(form, 4, 5);
    g->SetCells(1, 0, u"نام");
    for (Integer r = 1; r < 5; ++r) g->SetCells(1, r, u"ردیف " + IntToStr(r));
    Cond(g, 1, u"هیچ");
    ShowAndActivate(form);
    g->SetFocus();
    if (k.Apply) g->ApplyFilter();
    else g->SetFilterActive(true);
    EXPECT_EQ(g->RowCount(), 1);
    EXPECT_EQ(g->FixedRows(), 1);
    TypeText(u"x");
    PressKey(VK_RETURN);
    EXPECT_EQ(g->Cells(1, 0), u"نام");
    if (k.Apply) g->RemoveLastFilter();
    else g->SetFilterActive(false);
    EXPECT_EQ(g->RowCount(), 5);
    EXPECT_EQ(g->FixedRows(), 1);
    EXPECT_EQ(Column(g, 1), (V{u"نام", u"ردیف 1", u"ردیف 2", u"ردیف 3", u"ردیف 4"}));
    TObject::Free(form);
  }
}
