// Grouping of the grid's rows on the values of one column.
//
// Grouping sorts on the column, puts a header row before each run of equal values (a node row
// whose span covers the run), optionally a summary row after it, and takes the column out of the
// grid: the value lives on in the header. Ungrouping walks the rows in order and gives each data
// row the value of the header above it, removing headers and summary rows by what they are (the
// node and summary marks in column 0), not by spans, so rows inserted or removed while grouped
// never lose their value and never take a data row with them.
//
// A run starts at the first row and wherever the value changes; no text stands for "no value
// yet", so every value, whatever its characters, opens its own group.
//
// Rows a filter or a contracted node hides would miss their group, so grouping and ungrouping
// first show every row and then apply the filter again when one was on.
#include <algorithm>
#include <cmath>
#include <set>

#include "grid/core/model/GridGuards.h"
#include "grid/core/model/StringGrid.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"

namespace {

struct TValueRun {
  Integer Start, Count;
  String Value;
};

// Runs of equal texts among the rows [From, To].
template <class TextOf>
std::vector<TValueRun> ValueRunsOf(Integer From, Integer To, TextOf Text) {
  std::vector<TValueRun> runs;
  for (Integer r = From; r <= To; ++r) {
    String v = Text(r);
    if (runs.empty() || runs.back().Value != v) runs.push_back({r, 0, std::move(v)});
    ++runs.back().Count;
  }
  return runs;
}

// Filter items follow the columns when the group column leaves or comes back. A condition on
// the group column itself goes: its column no longer exists while grouped.
void ShiftFilterColumns(TFilter* F, Integer GroupCol, bool Removed) {
  for (Integer i = F->Count() - 1; i >= 0; --i) {
    TFilterData* d = F->Items(i);
    if (d->Data() == fcRow) continue;
    if (Removed && d->Column() == GroupCol) F->Delete(i);
    else if (d->Column() > GroupCol || (!Removed && d->Column() == GroupCol)) d->SetColumn(d->Column() + (Removed ? -1 : 1));
  }
}

// Runs Move (a move of rows) with the sort's single-column and fixed-first-column settings off:
// grouping moves whole rows.
template <class F>
void WithWholeRows(TSortSettings* S, F Move) {
  const bool single = S->SingleColumn(), keepFirst = S->NormalCellsOnly();
  S->SetSingleColumn(false);
  S->SetNormalCellsOnly(false);
  TScopeExit restore([&] {
    S->SetSingleColumn(single);
    S->SetNormalCellsOnly(keepFirst);
  });
  Move();
}

}  // namespace

Integer TRavUvuzovOvaz::RowNodeLevel(Integer ARow) {
  TCellProperties* p = FindCellProperties(0, ARow);
  return p ? p->NodeLevel() : 0;
}

bool TRavUvuzovOvaz::ShowEveryRowForGrouping() {
  const bool filtered = FFilterActive && FFilterLevel > 0;
  if (FFilterLevel > 0) RemoveFilterLevels();  // the conditions stay to be applied again
  ExpandAll();
  if (NumHiddenRows() > 0) UnHideRowsAll();
  return filtered;
}

void TRavUvuzovOvaz::PaintGroupRow(Integer ARow, bool Header) {
  const TGrouping& g = *FGrouping;
  const TColor back = Header ? g.HeaderColor() : g.SummaryColor();
  const TColor backTo = Header ? g.HeaderColorTo() : g.SummaryColorTo();
  const TColor text = Header ? g.HeaderTextColor() : g.SummaryTextColor();
  const bool merge = Header ? g.MergeHeader() : g.MergeSummary();
  if (merge) {
    if (ColCount() > 2) MergeCells(1, ARow, ColCount() - 1, 1);
    if (back != clNone) SetColors(1, ARow, ColorToRGB(back));
    if (text != clNone) SetFontColors(1, ARow, ColorToRGB(text));
    return;
  }
  if (back != clNone) SetRowColor(ARow, ColorToRGB(back));
  if (backTo != clNone) SetRowColorTo(ARow, ColorToRGB(backTo));
  if (text != clNone) SetRowFontColor(ARow, ColorToRGB(text));
}

void TRavUvuzovOvaz::Group(Integer Colindex) {
  // Column 0 carries the nodes; the header text needs a column left beside the group column.
  if (Colindex < std::max(TBaseGrid::FixedCols(), 1) || Colindex >= TotalColCount() || IsHiddenColumn(Colindex))
    return;
  if (FGroupColumn > 0) UnGroup();
  if (TotalColCount() < 3) return;
  if (FNumNodes > 0) throw EVurAzurError(u"Rows that are already in a tree cannot be grouped");
  auto updates = HoldUpdates(this);
  auto busy = TRestoreValue(FIsGrouping, true);
  const bool refilter = ShowEveryRowForGrouping();
  TScopeExit filterAgain([&] {
    if (refilter) SetFilterActive(true);
  });
  const Integer first = FixedRows(), last = LastNormalRow();
  if (last < first) return;
  FGroupColumn = Colindex;
  FGroupWidth = ColWidths(RealToDisplayCol(Colindex));
  FGroupCaption = FixedRows() > 0 ? GridCells(Colindex, 0) : String();
  FGroupFooter = LastNormalRow() < RowCount() - 1 ? GridCells(Colindex, RowCount() - 1) : String();
  if (FSortSettings->AutoSortForGrouping()) {
    FSortSettings->SetColumn(Colindex);
    QSort();
  }
  const std::vector<TValueRun> runs = ValueRunsOf(first, last, [&](Integer r) { return GridCells(Colindex, r); });
  // Column 1 shows the value once the group column is gone.
  const Integer textCol = Colindex == 1 ? 2 : 1;
  const bool summary = FGrouping->Summary();
  // The header and summary rows come in as new rows after the data and reach their places in
  // one move of all rows: each run's header, its rows, its summary row.
  const Integer extra = Integer(runs.size()) * (summary ? 2 : 1);
  InsertRows(last + 1, extra);
  std::vector<Integer> order, headers;
  order.reserve(size_t(last - first + 1 + extra));
  headers.reserve(runs.size());
  Integer spare = last + 1;
  for (const TValueRun& run : runs) {
    headers.push_back(first + Integer(order.size()));
    order.push_back(spare++);
    for (Integer r = run.Start; r < run.Start + run.Count; ++r) order.push_back(r);
    if (summary) order.push_back(spare++);
  }
  WithWholeRows(FSortSettings.get(), [&] { ApplyRowOrder(first, order); });
  for (size_t i = 0; i < runs.size(); ++i) {
    SetCells(textCol, headers[i], runs[i].Value);
    AddNode(DisplayToRealRow(headers[i]), runs[i].Count + 1);
    if (summary) MarkSummaryRow(DisplayToRealRow(headers[i] + runs[i].Count + 1));
  }
  RemoveCols(Colindex, 1);
  ShiftFilterColumns(FFilter.get(), Colindex, true);
  // The sort column went with the group column.
  if (FSortSettings->Column() == Colindex) {
    FSortSettings->SetColumn(-1);
    SyncSortPaintState();
  }
  for (Integer r = first; r <= LastNormalRow(); ++r) {
    if (IsNode(r)) PaintGroupRow(r, true);
    else if (IsSummary(r)) PaintGroupRow(r, false);
  }
  if (CellNode()->ExpandOne() && IsNode(first)) ExpandNode(DisplayToRealRow(first));
  // The cursor starts on the first group, whatever row it stood on.
  FocusCell(std::clamp(Col(), TBaseGrid::FixedCols(), ColCount() - 1), std::min(FixedRows(), RowCount() - 1));
}

void TRavUvuzovOvaz::UnGroup() {
  if (FGroupColumn <= 0) return;
  auto updates = HoldUpdates(this);
  auto busy = TRestoreValue(FIsGrouping, true);
  const bool refilter = ShowEveryRowForGrouping();
  TScopeExit filterAgain([&] {
    if (refilter) SetFilterActive(true);
  });
  // Sub-groups give their values back first.
  std::set<Integer> subColumns;
  for (Integer r = FixedRows(); r < RowCount(); ++r)
    if (TCellGraphic* g = NodeGraphic(r); g && GetNodeLevel(r) > 1) subColumns.insert(g->CellVar().AsInteger());
  for (auto it = subColumns.rbegin(); it != subColumns.rend(); ++it) SubUnGroup(*it);
  const Integer gc = FGroupColumn;
  InsertCols(gc, 1);
  ShiftFilterColumns(FFilter.get(), gc, false);
  SetColWidths(RealToDisplayCol(gc), FGroupWidth);
  if (FixedRows() > 0) SetCells(gc, 0, FGroupCaption);
  if (LastNormalRow() < RowCount() - 1) SetCells(gc, RowCount() - 1, FGroupFooter);
  const Integer textCol = gc == 1 ? 2 : 1;
  // Each data row takes the value of the header above it; then header and summary rows move
  // after the data rows and go in one removal.
  String value;
  std::vector<Integer> data, group;
  for (Integer r = FixedRows(); r <= LastNormalRow(); ++r) {
    if (IsNode(r)) {
      value = GridCells(textCol, r);
      RemoveNode(DisplayToRealRow(r));
      group.push_back(r);
    } else if (IsSummary(r)) {
      group.push_back(r);
    } else {
      SetCells(gc, r, value);
      data.push_back(r);
    }
  }
  if (!group.empty()) {
    data.insert(data.end(), group.begin(), group.end());
    WithWholeRows(FSortSettings.get(), [&] { ApplyRowOrder(FixedRows(), data); });
    RemoveRows(LastNormalRow() - Integer(group.size()) + 1, Integer(group.size()));
  }
  FGroupColumn = -1;
  if (Row() >= RowCount() || Col() >= ColCount() || Row() < FixedRows())
    FocusCell(std::clamp(Col(), TBaseGrid::FixedCols(), ColCount() - 1), std::min(FixedRows(), RowCount() - 1));
  Invalidate();
}

void TRavUvuzovOvaz::SetGroupColumn(Integer Value) {
  if (Value == -1) UnGroup();
  else if (Value > 0) Group(Value);
}

void TRavUvuzovOvaz::SubGroup(Integer Colindex) {
  // The sub-header shows its value in the column after the sub-group column.
  if (FGroupColumn < 0 || Colindex < std::max(TBaseGrid::FixedCols(), 1) || Colindex + 1 >= ColCount()) return;
  auto updates = HoldUpdates(this);
  auto busy = TRestoreValue(FIsGrouping, true);
  const bool refilter = ShowEveryRowForGrouping();
  TScopeExit filterAgain([&] {
    if (refilter) SetFilterActive(true);
  });
  // One summary row, after the last sub-group only (the groups' own summary rows stay).
  bool summaryPlaced = !FGrouping->Summary();
  for (Integer h = LastNormalRow(); h >= FixedRows(); --h) {
    if (!IsNode(h) || GetNodeLevel(h) != 1) continue;
    // The group's data rows, up to the first node (a sub-group made already) or summary row.
    const Integer end = std::min(NodeEnd(h), LastNormalRow() + 1);
    Integer last = h;
    while (last + 1 < end && !IsNode(last + 1) && !IsSummary(last + 1)) ++last;
    const std::vector<TValueRun> runs = ValueRunsOf(h + 1, last, [&](Integer r) { return Cells(Colindex, r); });
    // New rows belong to the group as its rows do.
    auto insertInGroup = [&](Integer At) {
      InsertRows(At, 1);
      UpdateNodeSpan(h, 1);
      UpdateSubNodeCount(h, 1);
      CellProperties(0, At)->SetNodeLevel(1);
    };
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
      // The summary row stands outside the sub-group's node and inside the group's, so the
      // last sub-group's result has a row of its own.
      if (!summaryPlaced) {
        summaryPlaced = true;
        const Integer at = it->Start + it->Count;
        insertInGroup(at);
        MarkSummaryRow(DisplayToRealRow(at));
        PaintGroupRow(at, false);
      }
      insertInGroup(it->Start);
      SetCells(Colindex + 1, it->Start, it->Value);
      for (Integer r = it->Start + 1; r <= it->Start + it->Count; ++r) SetCells(Colindex, r, String());
      AddNode(DisplayToRealRow(it->Start), it->Count + 1);
      NodeGraphic(it->Start)->SetCellVar(Variant(Colindex));
      PaintGroupRow(it->Start, true);
    }
  }
  FocusCell(std::clamp(Col(), TBaseGrid::FixedCols(), ColCount() - 1), std::min(FixedRows(), RowCount() - 1));
}

void TRavUvuzovOvaz::SubUnGroup(Integer Colindex) {
  if (Colindex < 0 || Colindex + 1 >= ColCount()) return;
  auto updates = HoldUpdates(this);
  auto busy = TRestoreValue(FIsGrouping, true);
  const bool refilter = ShowEveryRowForGrouping();
  TScopeExit filterAgain([&] {
    if (refilter) SetFilterActive(true);
  });
  String value;
  bool inSub = false;
  for (Integer r = FixedRows(); r <= LastNormalRow();) {
    if (TCellGraphic* g = NodeGraphic(r)) {
      inSub = GetNodeLevel(r) > 1 && g->CellVar().AsInteger() == Colindex;
      if (inSub) {
        value = GridCells(Colindex + 1, r);
        RemoveChildRow(DisplayToRealRow(r));
        continue;
      }
    } else if (inSub && IsSummary(r) && RowNodeLevel(r) > 0) {
      // The sub-group's own summary row (a group's summary row lies outside its group).
      RemoveChildRow(DisplayToRealRow(r));
      inSub = false;
      continue;
    } else if (inSub && !IsSummary(r)) {
      SetCells(Colindex, r, value);
    }
    ++r;
  }
}

// ---------------------------------------------------------------------------------------------
// Calculations per group

void TRavUvuzovOvaz::GroupCalc(Integer ACol, Integer Method) {
  if (ACol < 0 || ACol >= TotalColCount()) throw EVurAzurError(u"Invalid column accessed");
  for (Integer n = FixedRows(); n < RowCount(); ++n) {
    if (!IsNode(n) || GetNodeState(n)) continue;  // a contracted group keeps its header
    const Integer s = GetNodeSpan(n);
    if (s < 1) continue;
    const Integer from = n + 1, to = std::min(n + s - 1, RowCount() - 1);
    // A group's (or sub-group's) summary row follows it one level up; the result goes there,
    // else into the header.
    Integer target = n;
    if (FGrouping->Summary() && IsSummary(n + s) && RowNodeLevel(n + s) == GetNodeLevel(n) - 1) target = n + s;
    // Data rows only: headers of sub-groups hold results of their own. As in the column
    // calculations, an average, a minimum, a maximum and a deviation are taken over the numbers
    // the data rows hold.
    std::vector<double> numbers;
    std::set<String> distinct;
    for (Integer r = from; r <= to; ++r) {
      if (IsNode(r) || IsSummary(r)) continue;
      for (double v : ColumnNumbers(ACol, r, r)) numbers.push_back(v);
      distinct.insert(AnsiUpperCase(Cells(ACol, r)));
    }
    double sum = 0;
    for (double v : numbers) sum += v;
    const double avg = numbers.empty() ? 0 : sum / double(numbers.size());
    auto extreme = [&](bool Largest) {
      if (numbers.empty()) return 0.0;
      double best = numbers.front();
      for (double v : numbers)
        if (Largest ? v > best : v < best) best = v;
      return best;
    };
    double res = 0;
    switch (Method) {
      case 1: res = sum; break;
      case 2: res = avg; break;
      case 3: res = extreme(false); break;
      case 4: res = extreme(true); break;
      case 5: SetInts(ACol, target, GroupDataRows(n)); continue;
      case 6:
        if (OnGroupCalc) OnGroupCalc(this, ACol, from, to, res);
        break;
      case 7: res = double(distinct.size()); break;
      case 8: {
        double sq = 0;
        for (double v : numbers) sq += (v - avg) * (v - avg);
        res = numbers.empty() ? 0 : std::sqrt(sq / double(numbers.size()));
        break;
      }
      default: throw EVurAzurError(u"Unknown group calculation");
    }
    SetFloats(ACol, target, res);
  }
}

void TRavUvuzovOvaz::GroupCalcWithFooter(Integer ACol, Integer Method, TColumnCalcType Footer) {
  GroupCalc(ACol, Method);
  if (FFloatingFooter->Visible()) SetColumnCalc(ACol, Footer);
}
