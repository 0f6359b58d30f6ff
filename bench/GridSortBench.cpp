// Sorting and filtering the string grid at 1,000,000 rows by 6 columns (integers, two-decimal
// amounts, dates, Persian words, Latin words, mixed numbers and words), side by side with a
// table model under Qt's sort-and-filter proxy and a table view over the same data. Reported
// per operation in seconds ("grid_..." and "peer_..."), with the ratios peer / grid for the
// operations both have ("ratio_..."; above 1: the grid is faster) and the peak resident size.
// The peak of each sort over the grid's own resident size is measured before the peer takes its
// memory: each kind sorted up and then down (the keys one sort keeps for the next counted), the
// two-column index sort and unsort, as "sort_peak_over_grid_<kind>" (the larger of the two ways)
// and their highest as "sort_peak_over_grid". GRID_SORT_BENCH_PEAK_ONLY=1 stops after them.
// Every timed sort's order is checked afterwards, the grid's and the peer's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/peers/QtTablePeer.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/GridBenchCells.h"
#include "grid/core/model/StringGrid.h"
#include "gridpaint/AutoSizing.h"
#include "gridpaint/GridPainting.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Forms.h"

namespace {

constexpr Integer Cols = GridBenchCells::Cols;
// 1,000,000 rows; GRID_SORT_BENCH_ROWS sets another count for a quick run.
const Integer Rows = [] {
  const char* v = std::getenv("GRID_SORT_BENCH_ROWS");
  return v && std::atoi(v) > 10 ? Integer(std::atoi(v)) : Integer(1000000);
}();

double Seconds(std::chrono::steady_clock::time_point Since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Since).count();
}

template <class F>
double Time(F f) {
  const auto t = std::chrono::steady_clock::now();
  f();
  return Seconds(t);
}

// Starts the peak resident size afresh from the present size.
void ResetPeak() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

const char* const kKinds[] = {"int", "amount", "date", "persian", "latin", "mixed"};

// The value of an integer or a two-decimal amount as the cells write them.
double NumberOf(const String& Text) {
  double v = 0, scale = 0;
  for (Char ch : Text) {
    if (ch == u'.') {
      scale = 1;
      continue;
    }
    v = v * 10 + double(ch - u'0');
    scale *= 10;
  }
  return scale > 0 ? v / scale : v;
}

// Below 0 when a goes before b in ascending order: numbers by value, dates (yyyy/mm/dd) as texts.
int CompareKind(Integer Col, const String& A, const String& B) {
  if (Col <= 1) {
    const double a = NumberOf(A), b = NumberOf(B);
    return a < b ? -1 : a > b ? 1 : 0;
  }
  return A.compare(B);
}

// Whether rows 0..Count-1 of a column read in the sort's order: numbers and dates checked by
// value, the word columns (Compare given) by the grid's own comparison of two rows.
template <class CellAt, class Compare>
bool InOrder(Integer Col, bool Ascending, Integer Count, CellAt Cell, Compare Words) {
  String prev = Cell(0);
  for (Integer r = 1; r < Count; ++r) {
    String cur = Cell(r);
    const int c = Col <= 2 ? CompareKind(Col, prev, cur) : Words(r - 1, r);
    if (Ascending ? c > 0 : c < 0) return false;
    prev = std::move(cur);
  }
  return true;
}

void BM_GridSortFilter(benchmark::State& state) {
  BenchSupport::StartWindows({InitGridUnit, InitGridPaintUnit});
  for (auto _ : state) {
    const long baseKb = BenchSupport::StatusKb("VmRSS");
    auto* g = new TRavUvuzovOvaz(nullptr);
    g->SetColCount(Cols);
    g->SetRowCount(Rows + 1);
    for (Integer r = 1; r <= Rows; ++r)
      for (Integer c = 0; c < Cols; ++c) g->SetCells(c, r, GridBenchCells::Text(r - 1, c));
    const long gridKb = BenchSupport::StatusKb("VmRSS");
    // Each sort's peak over what the grid's cells hold: the peak starts afresh before it, and
    // what the process held before the grid was made does not count.
    const double gridOwnKb = double(std::max(gridKb - baseKb, 1L));
    double worst = 0;
    auto peakOf = [&](const std::string& Kind, auto SortOnce) {
      ResetPeak();
      SortOnce();
      const double ratio = double(BenchSupport::StatusKb("VmHWM") - baseKb) / gridOwnKb;
      double& kind = state.counters["sort_peak_over_grid_" + Kind].value;
      kind = std::max(kind, ratio);
      worst = std::max(worst, ratio);
    };
    g->InitSortXRef();
    for (Integer c = 0; c < Cols; ++c)
      for (bool asc : {true, false}) peakOf(kKinds[c], [&] { g->Sort(c, asc ? sdAscending : sdDescending); });
    g->SortIndexList()->Clear();
    g->SortIndexList()->AddIndex(3, true);
    g->SortIndexList()->AddIndex(1, false);
    peakOf("index", [&] { g->QSortIndexed(); });
    peakOf("unsort", [&] { g->QUnSort(); });
    state.counters["sort_peak_over_grid"] = worst;
    if (g->Cells(0, 1) != GridBenchCells::Text(0, 0)) state.SkipWithError("unsort did not give the order back");
    if (const char* only = std::getenv("GRID_SORT_BENCH_PEAK_ONLY"); only && *only == '1') {
      state.counters["grid_rss_mb"] = double(gridKb) / 1024.0;
      state.counters["grid_cells_mb"] = double(gridKb - baseKb) / 1024.0;
      TObject::Free(g);
      continue;
    }
    TQtTablePeer peer(Rows, {'i', 'a', 'd', 't', 't', 't'},
                      [](int r, int c) { return GridBenchCells::Text(Integer(r), Integer(c)); });
    g->InitSortXRef();
    for (Integer c = 0; c < Cols; ++c) {
      for (bool asc : {true, false}) {
        const std::string name = std::string(kKinds[c]) + (asc ? "_up" : "_down");
        const double mine = Time([&] { g->Sort(c, asc ? sdAscending : sdDescending); });
        const double theirs = Time([&] { peer.Sort(int(c), asc); });
        const bool gridOrdered = InOrder(
            c, asc, Rows, [&](Integer r) { return g->Cells(c, r + 1); },
            [&](Integer a, Integer b) {
              // Two cells alone may read as numbers where the whole mixed column reads as words:
              // there only two words next to each other are compared.
              const auto word = [&](Integer r) {
                const String t = g->Cells(c, r + 1);
                return !t.empty() && (t[0] < u'0' || t[0] > u'9');
              };
              if (c == 5 && !(word(a) && word(b))) return 0;
              return int(g->CompareCellsInColumn(c, a + 1, !asc, b + 1));
            });
        // The peer's own collation orders words otherwise: only its numbers and dates are checked.
        const bool peerOrdered = c > 2 || InOrder(
            c, asc, Rows, [&](Integer r) { return peer.ShownCell(int(r), int(c)); },
            [](Integer, Integer) { return 0; });
        if (!gridOrdered) state.SkipWithError(("the grid's sort " + name + " is out of order").c_str());
        if (!peerOrdered) state.SkipWithError(("the peer's sort " + name + " is out of order").c_str());
        state.counters["grid_sort_" + name + "_s"] = mine;
        state.counters["peer_sort_" + name + "_s"] = theirs;
        state.counters["ratio_sort_" + name] = theirs / mine;
      }
    }
    if (g->Cells(0, 1).empty()) state.SkipWithError("the grid lost cells");
    g->SortIndexList()->Clear();
    g->SortIndexList()->AddIndex(3, true);
    g->SortIndexList()->AddIndex(1, false);
    state.counters["grid_index_sort_s"] = Time([&] { g->QSortIndexed(); });
    state.counters["grid_unsort_s"] = Time([&] { g->QUnSort(); });
    if (g->Cells(0, 1) != GridBenchCells::Text(0, 0) || g->Cells(3, Rows) != GridBenchCells::Text(Rows - 1, 3))
      state.SkipWithError("unsort did not give the order back");

    // Filters: a numeric range and a wildcard.
    TFilterData* f = g->Filter()->Add();
    f->SetColumn(0);
    f->SetCondition(u">=100000&<=300000");
    const double rangeMine = Time([&] { g->ApplyFilter(); });
    const Integer rangeRows = g->RowCount() - 1;
    g->RemoveAllFilters();
    f = g->Filter()->Add();  // the conditions went with the filters
    f->SetColumn(4);
    f->SetCondition(u"*an*");
    const double wildMine = Time([&] { g->ApplyFilter(); });
    const Integer wildRows = g->RowCount() - 1;
    state.counters["grid_unfilter_s"] = Time([&] { g->RemoveAllFilters(); });
    double rangeLive = Time([&] { peer.RangeFilter(0, 100000, 300000, false); });
    const int peerRange = peer.ShownRows();
    peer.ClearFilter();
    const double rangeBefore = Time([&] { peer.RangeFilter(0, 100000, 300000, true); });
    peer.ClearFilter();
    const double wildLive = Time([&] { peer.WildcardFilter(4, u"*an*", false); });
    const int peerWild = peer.ShownRows();
    peer.ClearFilter();
    const double wildBefore = Time([&] { peer.WildcardFilter(4, u"*an*", true); });
    peer.ClearFilter();
    if (rangeRows != peerRange || wildRows != peerWild) state.SkipWithError("the filters disagree");
    state.counters["grid_filter_range_s"] = rangeMine;
    state.counters["grid_filter_wildcard_s"] = wildMine;
    state.counters["peer_filter_range_live_s"] = rangeLive;
    state.counters["peer_filter_range_before_source_s"] = rangeBefore;
    state.counters["peer_filter_wildcard_live_s"] = wildLive;
    state.counters["peer_filter_wildcard_before_source_s"] = wildBefore;
    state.counters["ratio_filter_range"] = std::min(rangeLive, rangeBefore) / rangeMine;
    state.counters["ratio_filter_wildcard"] = std::min(wildLive, wildBefore) / wildMine;
    state.counters["filter_range_rows"] = rangeRows;

    // Narrowing as "a", "an", "ana" are typed, then one character deleted.
    state.counters["grid_narrow_3_chars_s"] = Time([&] {
      g->NarrowDown(u"a", 4);
      g->NarrowDown(u"an", 4);
      g->NarrowDown(u"ana", 4);
    });
    state.counters["grid_narrow_delete_s"] = Time([&] { g->NarrowDown(u"an", 4); });
    if (g->RowCount() - 1 != wildRows) state.SkipWithError("narrowing disagrees with the filter");
    g->NarrowDown(u"", 4);

    // Grouping on a column of 1,000 distinct values (the sort on it included), and back.
    for (Integer r = 1; r <= Rows; ++r) g->SetCells(5, r, IntToStr(Integer((int64_t(r) * 7919) % 1000)));
    state.counters["grid_group_1000_s"] = Time([&] { g->Group(5); });
    if (g->NumNodes() != std::min(Rows, Integer(1000))) state.SkipWithError("grouping made the wrong groups");
    state.counters["grid_ungroup_s"] = Time([&] { g->UnGroup(); });
    if (g->RowCount() != Rows + 1) state.SkipWithError("ungrouping lost rows");
    // Every hit of a text, one FindNext after the other.
    Integer hits = 0;
    state.counters["grid_find_every_hit_s"] = Time([&] {
      for (TPoint h = g->FindFirst(u"an", TFindParameters()); h.X >= 0; h = g->FindNext()) ++hits;
    });
    state.counters["find_hits"] = hits;
    if (hits == 0) state.SkipWithError("find found nothing");
    // Measuring needs a window: the grid goes onto a form first.
    auto* form = new TForm(nullptr);
    g->SetParent(form);
    state.counters["grid_autosize_col_s"] = Time([&] { AutoSizeCol(g, 4); });
    g->SetParent(nullptr);
    TObject::Free(form);
    state.counters["grid_rss_mb"] = double(gridKb) / 1024.0;
    state.counters["grid_cells_mb"] = double(gridKb - baseKb) / 1024.0;
    TObject::Free(g);
  }
  state.counters["peak_mb"] = double(BenchSupport::StatusKb("VmHWM")) / 1024.0;
}
BENCHMARK(BM_GridSortFilter)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
