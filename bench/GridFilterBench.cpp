// Filtering the string grid at 200,000 and 1,000,000 rows by 6 columns (the data of the sort
// benchmark), side by side with a table model under Qt's sort-and-filter proxy. The peer runs its
// fastest way only: a new proxy gets the filter before the source model (setting the filter on
// a live proxy with a view takes minutes at these sizes). Each case runs three times, the sides
// in turn; reported are the first run after filling ("..._first_filter_...", what a user meets)
// and the best run, for both sides alike, in seconds ("grid_..." and "peer_...") with the
// ratios peer / grid ("ratio_..."; above 1: the grid is faster).
// GRID_FILTER_BENCH_ROWS runs one other row count instead.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "bench/peers/QtTablePeer.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/GridBenchCells.h"
#include "grid/core/model/StringGrid.h"
#include "gridpaint/GridPainting.h"
#include "platform/rtl/Formatting.h"

namespace {

constexpr Integer kFilterCols = GridBenchCells::Cols;
constexpr int kFilterRepeats = 3;

void BM_GridFilter(benchmark::State& state) {
  BenchSupport::StartWindows({InitGridUnit, InitGridPaintUnit});
  const Integer rows = Integer(state.range(0));
  for (auto _ : state) {
    auto* g = new TRavUvuzovOvaz(nullptr);
    g->SetColCount(kFilterCols);
    g->SetRowCount(rows + 1);
    for (Integer r = 1; r <= rows; ++r)
      for (Integer c = 0; c < kFilterCols; ++c) g->SetCells(c, r, GridBenchCells::Text(r - 1, c));
    TQtTablePeer peer(rows, {'i', 'a', 'd', 't', 't', 't'},
                      [](int r, int c) { return GridBenchCells::Text(Integer(r), Integer(c)); });
    TFilterData* f = g->Filter()->Add();
    struct TCase {
      const char* Name;
      Integer Col;
      const char16_t* Condition;
    };
    for (const TCase& k : {TCase{"range", 0, u">=100000&<=300000"}, TCase{"wildcard", 4, u"*an*"}}) {
      f->SetColumn(k.Col);
      f->SetCondition(k.Condition);
      Integer mineRows = 0;
      int theirRows = 0;
      // The sides take turns. The first run after filling is what a user meets; the best of
      // the runs shows the warm cost.
      double mine = 1e30, unfilter = 1e30, theirs = 1e30, mineFirst = 0, theirsFirst = 0;
      for (int i = 0; i < kFilterRepeats; ++i) {
        auto t = std::chrono::steady_clock::now();
        g->ApplyFilter();
        const double m = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
        mine = std::min(mine, m);
        mineRows = g->RowCount() - 1;
        t = std::chrono::steady_clock::now();
        g->RemoveLastFilter();
        unfilter = std::min(unfilter, std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
        // Each run makes a new proxy (the old one goes inside the time, as in the sort
        // benchmark); clearing the filter of a live proxy would take minutes.
        t = std::chrono::steady_clock::now();
        if (k.Col == 0) peer.RangeFilter(0, 100000, 300000, true);
        else peer.WildcardFilter(k.Col, k.Condition, true);
        const double p = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
        theirs = std::min(theirs, p);
        theirRows = peer.ShownRows();
        if (i == 0) {
          mineFirst = m;
          theirsFirst = p;
        }
      }
      if (mineRows != theirRows || mineRows <= 0 || mineRows >= rows) state.SkipWithError("the filters disagree");
      if (g->RowCount() != rows + 1) state.SkipWithError("removing the filter lost rows");
      const std::string n = k.Name;
      state.counters["grid_filter_" + n + "_s"] = mine;
      state.counters["grid_unfilter_" + n + "_s"] = unfilter;
      state.counters["peer_filter_" + n + "_s"] = theirs;
      state.counters["ratio_filter_" + n] = theirs / mine;
      state.counters["grid_first_filter_" + n + "_s"] = mineFirst;
      state.counters["peer_first_filter_" + n + "_s"] = theirsFirst;
      state.counters["ratio_first_filter_" + n] = theirsFirst / mineFirst;
      state.counters[n + "_rows_shown"] = mineRows;
    }
    if (g->Cells(0, 1) != GridBenchCells::Text(0, 0) || g->Cells(4, rows) != GridBenchCells::Text(rows - 1, 4))
      state.SkipWithError("the rows came back out of order");
    TObject::Free(g);
  }
}

void FilterBenchSizes(benchmark::internal::Benchmark* b) {
  if (const char* v = std::getenv("GRID_FILTER_BENCH_ROWS"); v && std::atoi(v) > 10) {
    b->Arg(std::atoi(v));
    return;
  }
  b->Arg(200000)->Arg(1000000);
}
BENCHMARK(BM_GridFilter)->Apply(FilterBenchSizes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
