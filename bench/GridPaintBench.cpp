// Painting the string grid: one frame of the invoice grid filled with 40 rows of Persian and
// numeric items (right to left, bands, active row, floating footer), the same while scrolling a
// row per frame, and a 1920x1080 grid of 60 x 12 cells of markup text. Time per frame; a frame
// of a screen at 60 Hz has 16.7 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/support/BenchSupport.h"
#include "grid/core/model/StringGrid.h"
#include "gridpaint/GridPainting.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/controls/Forms.h"

namespace {

// Called first in each benchmark, before a TScene makes its form. The library may enter a
// benchmark function several times while it settles the iteration count, so this call repeats
// within one process.
void StartUi() { BenchSupport::StartWindows({InitGridUnit, InitGridPaintUnit}); }

// The form owns the grid, so freeing the form in the destructor also frees the grid. The frame
// bitmap is made once at the grid's size and reused, which keeps its allocation out of the timed
// loops.
struct TScene {
  TForm* Form;
  TRavUvuzovOvaz* Grid;
  TBitmap Frame;
  TScene(Integer W, Integer H) {
    Form = new TForm(nullptr);
    Form->SetBounds(0, 0, W + 40, H + 60);
    Grid = new TRavUvuzovOvaz(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, W, H);
    Grid->SetScrollBars(ssNone);
    Frame.SetPixelFormat(pf32bit);
    Frame.SetSize(W, H);
  }
  ~TScene() { TObject::Free(Form); }
  void Show() {
    Form->Show();
    // Handles the messages that showing the form queues, so that work falls before the timing
    // starts.
    for (int i = 0; i < 3; ++i) Application->ProcessMessages();
  }
  // Draws straight into the bitmap, so a frame's time does not depend on when the window system
  // asks for a repaint.
  void Paint() { Grid->PaintTo(Frame.Canvas(), 0, 0); }
};

// Row 0 and row 41 get no text; rows 1 to 40 do. The columns add up to 884 pixels and 42 rows of
// 21 to 882, before any grid lines, so a 920 x 900 scene has room for the whole grid.
void InvoiceScene(TScene& s) {
  TRavUvuzovOvaz* g = s.Grid;
  g->SetBiDiMode(bdRightToLeft);
  g->SetColCount(6);
  g->SetRowCount(42);
  g->SetDefaultRowHeight(21);
  g->Font()->SetName(u"Tahoma");
  // A negative height asks for the character height in pixels, without the internal leading.
  g->Font()->SetHeight(-11);
  const Integer widths[] = {40, 226, 44, 83, 96, 395};
  for (Integer c = 0; c < 6; ++c) g->SetColWidths(c, widths[c]);
  g->SetActiveRowShow(true);
  g->SetActiveCellShow(true);
  g->Bands()->SetActive(true);
  g->ShowModified()->SetEnabled(true);
  g->SetVAlignment(vtaBottom);
  g->SetEnhTextSize(true);
  const Char* names[] = {u"دفتر یادداشت جلد سخت", u"خودکار آبی", u"کاغذ A4 بسته ۵۰۰ برگی", u"منگنه و سوزن"};
  for (Integer r = 1; r < 41; ++r) {
    g->SetCells(0, r, IntToStr(r));
    g->SetCells(1, r, names[r % 4]);
    g->SetCells(2, r, IntToStr(r % 7 + 1));
    g->SetCells(3, r, IntToStr(1000 * r + 500));
    // Column 3 times column 2: row 1 gives 1500 * 2 = 3000.
    g->SetCells(4, r, IntToStr((1000 * r + 500) * (r % 7 + 1)));
    g->SetCells(5, r, r % 3 ? u"" : u"تحویل فوری");
  }
  g->FloatingFooter()->SetVisible(true);
}

void BM_InvoiceGridFrame(benchmark::State& state) {
  StartUi();
  TScene s(920, 900);
  InvoiceScene(s);
  s.Show();
  for (auto _ : state) s.Paint();
}
BENCHMARK(BM_InvoiceGridFrame)->Unit(benchmark::kMillisecond);

void BM_InvoiceGridScrolling(benchmark::State& state) {
  StartUi();
  // At 500 pixels high only about 23 of the 42 rows fit, which leaves rows to scroll through.
  TScene s(920, 500);
  InvoiceScene(s);
  s.Show();
  Integer top = 1;
  for (auto _ : state) {
    // The first frame shows top row 2; after 20 it jumps back to 1, so one frame in twenty moves
    // by 19 rows.
    top = top >= 20 ? 1 : top + 1;
    s.Grid->SetTopRow(top);
    s.Paint();
  }
}
BENCHMARK(BM_InvoiceGridScrolling)->Unit(benchmark::kMillisecond);

void BM_MarkupGrid1080p(benchmark::State& state) {
  StartUi();
  TScene s(1920, 1080);
  TRavUvuzovOvaz* g = s.Grid;
  g->SetColCount(12);
  g->SetRowCount(61);
  g->SetDefaultRowHeight(17);
  g->SetDefaultColWidth(158);
  // Row 0 and column 0 stay empty, so 60 x 11 = 660 cells carry markup.
  for (Integer r = 1; r < 61; ++r)
    for (Integer c = 1; c < 12; ++c)
      g->SetCells(c, r, u"<B>" + IntToStr(r * c) + u"</B> <I>item</I> <FONT color=\"clRed\">" + IntToStr(c) + u"</FONT>");
  s.Show();
  for (auto _ : state) s.Paint();
}
BENCHMARK(BM_MarkupGrid1080p)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
