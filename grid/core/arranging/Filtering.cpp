// Filtering of the grid's normal rows by the column conditions of TFilter.
//
// Each application hides the rows that fail as one level of hidden rows, in one move; levels
// stack (a second application narrows what the first left) and come off one at a time. The
// level count always equals the levels that exist: switching the filter off takes one away and
// counts it off, so later removals act on real levels.
#include <memory>
#include <vector>

#include "drawing/FilterExpression.h"
#include "drawing/GridText.h"
#include "grid/core/model/GridGuards.h"
#include "grid/core/model/GridLocale.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TFilterData, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TFilter, TCollection)

// ---- TFilterData, TFilter

TFilterData::TFilterData(TCollection* Collection) : TCollectionItem(Collection) {}

void TFilterData::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TFilterData*>(Source);
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  FColumn = s->FColumn;
  FCondition = s->FCondition;
  FCaseSensitive = s->FCaseSensitive;
  FData = s->FData;
  FPrefix = s->FPrefix;
  FSuffix = s->FSuffix;
  FOperation = s->FOperation;
}

TFilter::TFilter(TRavUvuzovOvaz* AOwner) : TCollection(TFilterData::StaticClass()), FGrid(AOwner) {}

TPersistent* TFilter::GetOwner() const { return FGrid; }

TFilterData* TFilter::Add() {
  auto* f = static_cast<TFilterData*>(TCollection::Add());
  f->SetOperation(Count() == 1 ? foNONE : foAND);
  return f;
}

TFilterData* TFilter::GetColFilter(Integer Col) {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Column() == Col) return Items(i);
  TFilterData* f = Add();
  f->SetColumn(Col);
  return f;
}

void TFilter::RemoveColumnFilter(Integer Col) {
  for (Integer i = Count() - 1; i >= 0; --i)
    if (Items(i)->Column() == Col) Delete(i);
  if (FGrid && Col >= 0 && Col < FGrid->TotalColCount()) FGrid->RepaintCell(FGrid->DisplColIndex(Col), 0);
}

bool TFilter::HasFilter(Integer Col) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Column() == Col) return true;
  return false;
}

// ---- The row test

namespace {

// The matchers of the conditions in use, each read once for the many rows it tests. A matcher
// reads its numbers with the separators of the time it was made: it serves under those alone.
// Shared, so a matcher taken for a filter's run outlives the cache making room for others.
std::shared_ptr<const TFilterMatcher> MatcherFor(const String& Condition, bool CaseSensitive) {
  struct TEntry {
    String Condition;
    bool CaseSensitive;
    Char Decimal, Thousand;
    std::shared_ptr<const TFilterMatcher> Matcher;
  };
  static std::vector<TEntry> cache;
  const Char dec = GridDecimalSeparator(), th = GridThousandSeparator();
  for (const TEntry& e : cache)
    if (e.CaseSensitive == CaseSensitive && e.Decimal == dec && e.Thousand == th && e.Condition == Condition)
      return e.Matcher;
  if (cache.size() >= 16) cache.clear();
  cache.push_back({Condition, CaseSensitive, dec, th, std::make_shared<const TFilterMatcher>(Condition, CaseSensitive)});
  return cache.back().Matcher;
}


// The item's matcher (none for an empty condition).
std::shared_ptr<const TFilterMatcher> MatcherOf(const TFilterData& F) {
  return F.Condition().empty() ? nullptr : MatcherFor(F.Condition(), F.CaseSensitive());
}

// The item's condition (its matcher M) on a cleaned text, its prefix and suffix taken off first.
bool ConditionMatches(const TFilterData& F, const TFilterMatcher* M, StringView Text) {
  if (!F.Prefix().empty() && Text.starts_with(F.Prefix())) Text.remove_prefix(F.Prefix().size());
  if (!F.Suffix().empty()) {
    const size_t p = Text.find(F.Suffix());
    if (p != StringView::npos && p + F.Suffix().size() == Text.size()) Text = Text.substr(0, p);
  }
  return !M || M->Matches(Text);
}

// An item's result M joined to the row's result R as its operation says; false when the items
// after it are not tested (a failed short-cut item).
bool JoinResult(TFilterOperation Op, bool M, bool& R) {
  switch (Op) {
    case foSHORT: R = M; break;
    case foNONE: R = M; break;
    case foAND: R = R && M; break;
    case foXOR: R = R != M; break;
    case foOR: R = R || M; break;
  }
  return !(Op == foSHORT && !M);
}

}  // namespace

StringView FilterCleanedText(StringView Text, String& Buf) {
  while (!Text.empty() && Text.front() <= u' ') Text.remove_prefix(1);
  while (!Text.empty() && Text.back() <= u' ') Text.remove_suffix(1);
  if (Text.find(u"|\\") != StringView::npos) {
    String wide;
    UnescapeWideText(String(Text), wide);
    Buf = std::move(wide);
    Text = Buf;
  }
  return Text;
}

String TRavUvuzovOvaz::FilterText(const TFilterData& F, Integer ARow) {
  const Integer c = F.Column();
  switch (F.Data()) {
    case fcRow: {
      String s;
      for (Integer k = 0; k < TotalColCount(); ++k) {
        if (k > 0) s += sLineBreak;
        s += Cells(k, ARow);
      }
      return s;
    }
    case fcNormal: return GridCells(c, ARow);
    case fcStripHTML: return StrippedCells(c, ARow);
    case fcCalculated: {
      String s;
      GetCellCalcText(c, ARow, s);
      return s;
    }
    default: return Cells(c, ARow);
  }
}

bool TRavUvuzovOvaz::RowMatchesFilter(Integer ARow) {
  bool r = true;
  String buf;
  for (Integer i = 0; i < FFilter->Count(); ++i) {
    const TFilterData& f = *FFilter->Items(i);
    bool m = false;
    try {
      if (f.Data() != fcRow && (f.Column() < 0 || f.Column() >= TotalColCount()))
        throw EVurAzurError(u"Filter column out of range");
      // A plain cell is read in place; the other kinds are made first.
      StringView text;
      std::optional<StringView> stored;
      if (f.Data() == fcNormal) {
        text = TStringGrid::CellRef(f.Column(), ARow);
      } else if (f.Data() != fcRow && f.Data() != fcStripHTML && f.Data() != fcCalculated &&
                 (stored = StoredDisplayText(f.Column(), ARow))) {
        text = *stored;
      } else {
        buf = FilterText(f, ARow);
        text = buf;
      }
      text = FilterCleanedText(text, buf);
      if (f.Data() == fcRow) m = UpperCase(String(text)).find(UpperCase(f.Condition())) != String::npos;
      else m = ConditionMatches(f, MatcherOf(f).get(), text);
    } catch (const Exception&) {
      m = false;  // an item that cannot be tested does not match
    }
    if (!JoinResult(f.Operation(), m, r)) break;
  }
  if (OnCustomFilter) OnCustomFilter(this, ARow, r);
  return r;
}

void TRavUvuzovOvaz::FilterRow(Integer ARow) {
  if (ARow >= 0 && ARow < RowCount() && !RowMatchesFilter(ARow)) HideRow(DisplayToRealRow(ARow));
}

// ---- Levels

void TRavUvuzovOvaz::ApplyFilter() {
  auto updates = HoldUpdates(this);  // one invalidation for the whole level
  // When no row passes only the header rows are left: they stay headers, as with the drop-down.
  if (FixedRows() > 0) HoldFixedRow();
  FFilterFixedRows = FixedRows();
  const Integer from = FixedRows(), to = LastNormalRow();
  const Integer total = std::max(to - from + 1, 0);
  auto progress = [&](Integer tested) {
    if (OnFilterProgress && total > 0) OnFilterProgress(this, int16_t(Round(double(tested) * 100.0 / total)));
  };
  // Every row is tested before one moves; then the failing ones go in one move.
  std::vector<Integer> fails;
  const bool split = HasCellProps();
  // Node and summary rows are marked by cell properties: without any, no row is kept for that.
  auto kept = [&](Integer r) { return FFilterNormalCellsOnly && split && (IsNode(r) || IsSummary(r)); };
  // The text test comes first (group rows are few and their mark is read only for failing rows),
  // unless a filter event must see only the rows that are tested.
  const bool eventSees = bool(OnCustomFilter);
  // Plain or shown cells of columns that exist, and no filter event: the items are looked at
  // once, not per row, and the cells read in place where they are stored.
  struct TPlainItem {
    const TFilterData* F;
    std::shared_ptr<const TFilterMatcher> M;
    size_t Col;
    bool Raw;     // the stored text whatever the cell holds
    bool Stored;  // the shown text is the stored one unless the cell holds an object
    bool Bare;    // no prefix or suffix to take off
  };
  const bool shownIsStored = !OnGetDisplText && !OnGetDisplWideText && !FURLShowInText;
  bool plain = !eventSees && FFilter->Count() <= 8;
  std::vector<TPlainItem> items;
  for (Integer i = 0; i < FFilter->Count() && plain; ++i) {
    const TFilterData* f = FFilter->Items(i);
    const Integer c = f->Column();
    plain = (f->Data() == fcNormal || f->Data() == fcVirtual) && c >= 0 && c < TotalColCount();
    const bool raw = f->Data() == fcNormal;
    items.push_back({f, MatcherOf(*f), size_t(std::max(c, 0)), raw,
                     raw || (shownIsStored && !(c == 1 && FGrouping->ShowGroupCount())),
                     f->Prefix().empty() && f->Suffix().empty()});
  }
  const std::vector<TGridRowData>& store = ConstStorageRows();
  String buf;
  auto plainMatch = [&](Integer ARow) {
    const TGridRowData* row = size_t(ARow) < store.size() ? &store[size_t(ARow)] : nullptr;
    bool res = true;
    for (const TPlainItem& it : items) {
      bool m = false;
      try {
        StringView text;
        if (it.Stored && (!row || it.Raw || it.Col >= row->Objects.size() || !row->Objects[it.Col])) {
          if (row) text = row->Cells.Get(it.Col);
        } else {
          buf = FilterText(*it.F, ARow);
          text = buf;
        }
        // A plain number needs no cleaning: it is compared as it stands.
        const int n = it.Bare && it.M ? it.M->MatchesPlainNumber(text) : -1;
        m = n >= 0 ? n == 1 : ConditionMatches(*it.F, it.M.get(), FilterCleanedText(text, buf));
      } catch (const Exception&) {
        m = false;
      }
      if (!JoinResult(it.F->Operation(), m, res)) break;
    }
    return res;
  };
  // The rows a few ahead are fetched while a row is tested: each row's cells lie apart.
  constexpr Integer kAhead = 32;
  fails.reserve(size_t(total));
  for (Integer r = from; r <= to; ++r) {
    if (size_t(r + kAhead) < store.size())
      if (const void* ahead = store[size_t(r + kAhead)].Cells.Data()) __builtin_prefetch(ahead);
    if (eventSees ? !kept(r) && !RowMatchesFilter(r)
                  : !(plain ? plainMatch(r) : RowMatchesFilter(r)) && !kept(r)) {
      // A block the row leaves is split now, while its cells are at hand.
      if (split) SplitBlocksInRows(r, r);
      fails.push_back(r);
    }
    progress(r - from + 1);
  }
  HideFilteredRows(fails);
  progress(total);
}

void TRavUvuzovOvaz::HideFilteredRows(std::vector<Integer>& Fails) {
  if (!Fails.empty() && Fails.size() >= size_t(RowCount())) Fails.pop_back();
  const bool any = !Fails.empty();
  // The list is taken: with nothing hidden before, it becomes the hidden rows' indexes.
  HideDisplayRows(std::move(Fails), FFilterLevel, false);
  ++FFilterLevel;
  if (any) Invalidate();
  if (Row() >= RowCount() || Row() < FixedRows())
    FocusCell(std::clamp(Col(), TBaseGrid::FixedCols(), std::max(ColCount() - 1, 0)),
              std::min(FixedRows(), RowCount() - 1));
}

void TRavUvuzovOvaz::SetFilterActive(bool Value) {
  if (Value != FFilterActive) {
    if (Value) {
      if (Row() >= RowCount() || Col() >= ColCount())
        FocusCell(TBaseGrid::FixedCols(), std::min(FixedRows(), RowCount() - 1));
      FFilterActive = true;
      auto updates = HoldUpdates(this);
      ApplyFilter();
    } else {
      FFilterActive = false;
      if (FFilterLevel > 0) {
        UnHideRowList();  // also counts the level off
        if (FFilterFixedRows < RowCount()) SetFixedRows(FFilterFixedRows);
      }
      ReleaseFixedRowIfShown();
    }
    SetTopRow(std::min(FixedRows(), RowCount() - 1));
  }
  CalcFooter(-1);
}

// True while a level is still on after this one comes off: a caller removing levels until it
// answers False leaves none behind.
bool TRavUvuzovOvaz::RemoveLastFilter() {
  if (FFilterLevel <= 0) return false;
  auto updates = HoldUpdates(this);
  UnHideRowList();  // restores the top level and counts it off
  if (FFilterFixedRows < RowCount()) SetFixedRows(FFilterFixedRows);
  CalcFooter(-1);
  if (FFilterLevel == 0) FFilterActive = false;
  ReleaseFixedRowIfShown();
  return FFilterLevel > 0;
}

void TRavUvuzovOvaz::RemoveFilterLevels() {
  auto updates = HoldUpdates(this);
  while (FFilterLevel > 0) RemoveLastFilter();
  FFilterActive = false;
}

void TRavUvuzovOvaz::RemoveAllFilters() {
  // Levels on: every one comes off and the conditions stay, to be applied again. None on: the
  // conditions are what is left to remove.
  if (FFilterLevel > 0) {
    RemoveFilterLevels();
    return;
  }
  FFilterActive = false;
  if (FFilter->Count() > 0) {
    FFilter->Clear();
    Invalidate();  // the headers' filter glyphs
  }
}

void TRavUvuzovOvaz::NarrowDown(const String& ACondition, Integer AColumn) {
  SetFixedRowAlways(true);
  // The typed text is matched literally, blanks and operator characters included.
  auto single = [&] {
    FFilter->Clear();
    TFilterData* f = FFilter->Add();
    if (AColumn < 0) {
      f->SetData(fcRow);
      f->SetCondition(ACondition);
    } else {
      f->SetData(fcNormal);
      f->SetCondition(u"\"*" + ACondition + u"*\"");
    }
    f->SetCaseSensitive(false);
    f->SetColumn(std::max(AColumn, 0));
  };
  auto updates = HoldUpdates(this);
  // Each level holds the rows that contain a longer text than the level below it, so a level
  // stays while the new text still starts with its text: typing narrows only the rows left,
  // deleting takes levels off, and several characters at once (a blank the caller trimmed, a
  // paste) are one more level. Levels the narrowing did not make, or another column, start over.
  if (AColumn != FNarrowColumn || Integer(FNarrowed.size()) != FFilterLevel) {
    RemoveAllFilters();
    FNarrowed.clear();
  }
  while (!FNarrowed.empty() && !ACondition.starts_with(FNarrowed.back())) {
    RemoveLastFilter();
    FNarrowed.pop_back();
  }
  if (!ACondition.empty() && (FNarrowed.empty() || FNarrowed.back() != ACondition)) {
    single();
    ApplyFilter();
    FNarrowed.push_back(ACondition);
  }
  FNarrowColumn = AColumn;
  FFilterActive = FFilterLevel > 0;
  FLastFilter = ACondition;
}
