// The string grid's data model at a million rows: filling 1,000,000 rows by 6 columns, inserting
// and removing 1,000 rows in the middle, summing a column, hiding every other row and showing
// them again. Reported per phase (seconds), with the memory the cells take ("bytes_per_cell",
// from the resident size before and after filling), the bytes of their text ("text_bytes_per_cell")
// and the process's peak resident size ("peak_mb").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/BenchSupport.h"
#include "grid/core/model/StringGrid.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/controls/Forms.h"

namespace {

void StartUi() { BenchSupport::StartWindows({InitGridUnit}); }

double Seconds(std::chrono::steady_clock::time_point Since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Since).count();
}

constexpr Integer Rows = 1000000, Cols = 6;

void BM_MillionRowGrid(benchmark::State& state) {
  StartUi();
  for (auto _ : state) {
    auto* g = new TRavUvuzovOvaz(nullptr);
    g->SetColCount(Cols);
    const long before = BenchSupport::StatusKb("VmRSS");
    auto t = std::chrono::steady_clock::now();
    g->SetRowCount(Rows + 1);
    double textBytes = 0;
    for (Integer r = 1; r <= Rows; ++r) {
      const String n = IntToStr(r);
      const String cells[Cols] = {n, u"کالای شماره " + n, IntToStr(r % 17 + 1), IntToStr(1000 + r % 9000),
                                  IntToStr((r % 17 + 1) * (1000 + r % 9000)), r % 10 ? String() : u"ملاحظه"};
      for (Integer c = 0; c < Cols; ++c) {
        textBytes += double(cells[c].size() * sizeof(Char));
        g->SetCells(c, r, cells[c]);
      }
    }
    state.counters["fill_s"] = Seconds(t);
    const long after = BenchSupport::StatusKb("VmRSS");
    state.counters["bytes_per_cell"] = double(after - before) * 1024.0 / (double(Rows) * Cols);
    state.counters["text_bytes_per_cell"] = textBytes / (double(Rows) * Cols);

    t = std::chrono::steady_clock::now();
    g->InsertRows(Rows / 2, 1000);
    state.counters["insert_1000_s"] = Seconds(t);
    t = std::chrono::steady_clock::now();
    g->RemoveRows(Rows / 2, 1000);
    state.counters["remove_1000_s"] = Seconds(t);

    t = std::chrono::steady_clock::now();
    double sum = g->ColumnSum(4, 1, Rows);
    state.counters["sum_s"] = Seconds(t);
    benchmark::DoNotOptimize(sum);

    TIntList every;
    for (Integer r = 1; r <= Rows; r += 2) every.Add(r);
    t = std::chrono::steady_clock::now();
    g->HideRowList(every);
    state.counters["hide_half_s"] = Seconds(t);
    t = std::chrono::steady_clock::now();
    g->UnHideRowList();
    state.counters["show_half_s"] = Seconds(t);
    if (g->RowCount() != Rows + 1 || g->Cells(1, Rows) != u"کالای شماره " + IntToStr(Rows))
      state.SkipWithError("the grid lost rows");

    t = std::chrono::steady_clock::now();
    TObject::Free(g);
    state.counters["free_s"] = Seconds(t);
  }
  state.counters["peak_mb"] = double(BenchSupport::StatusKb("VmHWM")) / 1024.0;
}
BENCHMARK(BM_MillionRowGrid)->Iterations(1)->Unit(benchmark::kSecond);

// Filling 100,000 rows by 6 columns into a grid shown on a form and into one without a parent:
// a cell out of view costs the shown grid nothing more ("ratio_shown_to_unparented" near 1).
void BM_FillShownGrid(benchmark::State& state) {
  StartUi();
  constexpr Integer FillRows = 100000;
  auto fill = [](TRavUvuzovOvaz* g) {
    g->SetColCount(Cols);
    g->SetRowCount(FillRows + 1);
    const auto t = std::chrono::steady_clock::now();
    for (Integer r = 1; r <= FillRows; ++r)
      for (Integer c = 0; c < Cols; ++c) g->SetCells(c, r, IntToStr(r * (c + 1)));
    return Seconds(t);
  };
  for (auto _ : state) {
    auto* loose = new TRavUvuzovOvaz(nullptr);
    const double unparented = fill(loose);
    TObject::Free(loose);
    auto* form = new TForm(nullptr);
    form->SetBounds(0, 0, 800, 600);
    auto* g = new TRavUvuzovOvaz(form);
    g->SetParent(form);
    g->SetBounds(0, 0, 760, 560);
    form->Show();
    Application->ProcessMessages();
    const double shown = fill(g);
    Application->ProcessMessages();
    TObject::Free(form);
    state.counters["fill_unparented_s"] = unparented;
    state.counters["fill_shown_s"] = shown;
    state.counters["ratio_shown_to_unparented"] = shown / unparented;
  }
}
BENCHMARK(BM_FillShownGrid)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
