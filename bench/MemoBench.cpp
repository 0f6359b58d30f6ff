// Laying out and drawing 10,000 memos of mixed Persian and Latin text (wrapped, justified, one
// in ten turned) on a bitmap and on the PDF printer. "per_memo" is the time one memo takes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/graphics/PdfPrinter.h"
#include "platform/rtl/Formatting.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/base/StringTable.h"

using namespace FrxAlign;

namespace {

constexpr int MemoCount = 10000;
// A page holds 4 * 12 = 48 memos, so 10,000 memos fill 208 pages and leave 16 for the 209th.
constexpr int Columns = 4, Rows = 12;  // memos on a page
constexpr double MemoW = 180, MemoH = 84;

void Setup() { BenchSupport::StartReportLibrary(); }

// Every memo has a text of its own: the words repeat, the numbers and their order do not.
String MemoText(int i) {
  const String n = IntToStr(i), price = FormatFloat(u"#,##0", i * 1250.0);
  // Memo 5 takes case 1: 5 % 17 + 1 = 6 items, part 5 * 7 % 1000 = 35, total 5 * 1250 = 6,250. The
  // constructor of TMemos relies on case 1 being the one text that reads left to right.
  switch (i % 4) {
    case 0:
      return u"کالای شماره " + n + u" با کد Model X-" + IntToStr(i % 300) + u" به مبلغ " + price +
             u" ریال پس از کسر تخفیف تحویل خریدار شد.";
    case 1:
      return u"Invoice " + n + u": " + IntToStr(i % 17 + 1) + u" items of part " +
             IntToStr(i * 7 % 1000) + u" shipped to the customer, total " + price + u" rials.";
    case 2:
      return u"فاکتور فروش " + n + u" مورخ ۱۴۰۳/۰۵/" + IntToStr(i % 28 + 1) +
             u" برای شرکت Tessor و شرکا صادر گردید و مبلغ " + price + u" پرداخت شد.";
    default:
      return u"جمع کل " + price + u" ریال\r\nمالیات بر ارزش افزوده " +
             FormatFloat(u"#,##0", i * 112.5) + u" ریال\r\nTotal due " + price;
  }
}

// Memos and Texts run in parallel: index i in one belongs to index i in the other. Report stands
// before Page because the initializer of Page takes its address.
struct TMemos {
  TfrxReport Report{nullptr};
  TfrxReportPage* Page = new TfrxReportPage(&Report);
  std::vector<TfrxMemoView*> Memos;
  std::vector<String> Texts;

  TMemos() {
    for (int i = 0; i < MemoCount; ++i) {
      auto* m = new TfrxMemoView(Page);
      // Positions repeat every 48 memos although all of them belong to one page object. Memo 53 is
      // cell 5, so column 1, row 1: left 10 + 188 = 198, top 10 + 90 = 100.
      const int cell = i % (Columns * Rows);
      m->SetBounds(10 + (cell % Columns) * (MemoW + 8), 10 + (cell / Columns) * (MemoH + 6), MemoW,
                   MemoH);
      m->Font()->SetName(u"Tahoma");
      m->Font()->SetSize(9);
      m->SetHAlign(haBlock);
      const bool persian = i % 4 != 1;
      m->SetRTLReading(persian);
      // Memos 9, 29, 49 turn by 90 degrees and 19, 39, 59 by 30. With i % 4 choosing the text, the
      // 90-degree ones are all Latin invoices and the 30-degree ones all three-line totals.
      if (i % 10 == 9) m->SetRotation(i % 20 == 9 ? 90 : 30);
      m->Frame()->SetTyp({ftLeft, ftRight, ftTop, ftBottom});
      Texts.push_back(MemoText(i));
      Memos.push_back(m);
    }
  }
  // The prepared copy of each memo gets its text and is drawn: the text is laid out and drawn.
  void Draw(TCanvas* C, int i) {
    TfrxMemoView* m = Memos[size_t(i)];
    m->SetText(Texts[size_t(i)]);
    m->Draw(C, 1, 1, 0, 0);
  }
};

TMemos& Memos() {
  // Setup comes before the static is built, since the constructor already creates report objects.
  Setup();
  static TMemos* memos = new TMemos();  // lives as long as the process
  return *memos;
}

void PerMemo(benchmark::State& state) {
  // The inverted rate gives seconds per memo: a pass of 500 ms over 10,000 memos shows as 50
  // microseconds.
  state.counters["per_memo"] = benchmark::Counter(
      MemoCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LayOutMemos(benchmark::State& state) {
  // Fetched ahead of the timed loop, so building the memos on first use is not measured.
  TMemos& memos = Memos();
  for (auto _ : state) {
    Extended h = 0;
    for (int i = 0; i < MemoCount; ++i) {
      memos.Memos[size_t(i)]->SetText(memos.Texts[size_t(i)]);
      h += memos.Memos[size_t(i)]->CalcHeight();
    }
    // The summed heights are handed over so that the compiler cannot drop the layout as unused.
    benchmark::DoNotOptimize(h);
  }
  PerMemo(state);
}
BENCHMARK(BM_LayOutMemos)->Unit(benchmark::kMillisecond);

void BM_DrawMemosOnBitmap(benchmark::State& state) {
  TMemos& memos = Memos();
  TBitmap sheet;
  sheet.SetPixelFormat(pf32bit);
  // The sheet is 10 + 4 * 188 = 762 by 10 + 12 * 90 = 1090, enough for one page of cells.
  sheet.SetSize(int(10 + Columns * (MemoW + 8)), int(10 + Rows * (MemoH + 6)));
  for (auto _ : state) {
    for (int i = 0; i < MemoCount; ++i) {
      // One bitmap serves for all pages: it is wiped at memos 0, 48, 96 and so on, before the next
      // 48 are drawn over the same cells.
      if (i % (Columns * Rows) == 0) {
        sheet.Canvas()->Brush()->SetColor(clWhite);
        sheet.Canvas()->FillRect(TRect(0, 0, sheet.Width(), sheet.Height()));
      }
      memos.Draw(sheet.Canvas(), i);
    }
  }
  PerMemo(state);
}
BENCHMARK(BM_DrawMemosOnBitmap)->Unit(benchmark::kMillisecond);

void BM_DrawMemosOnPdfPrinter(benchmark::State& state) {
  TMemos& memos = Memos();
  const std::string file =
      (std::filesystem::temp_directory_path() / "tessor-memo-bench.pdf").string();
  for (auto _ : state) {
    // Each pass prints a whole document of its own to the same path; the file is removed once,
    // after the last pass.
    HDC dc = CreatePdfPrinterDC(FromUtf8(file), 210, 297, 96);
    DOCINFO info;
    info.lpszDocName = u"memos";
    if (StartDoc(dc, &info) <= 0) {
      state.SkipWithError("the PDF printer did not start");
      DeleteDC(dc);
      // SkipWithError does not leave the loop by itself, so the context is deleted and the loop
      // left here.
      break;
    }
    {
      TCanvas canvas;
      canvas.SetHandle(dc);
      for (int i = 0; i < MemoCount; ++i) {
        if (i % (Columns * Rows) == 0) {
          // A page is closed only when the next one begins, so the last page stays open until the
          // EndPage after the loop.
          if (i > 0) EndPage(dc);
          StartPage(dc);
        }
        memos.Draw(&canvas, i);
      }
      // The canvas lets go of the context before the page and document are ended and the context
      // is deleted.
      canvas.SetHandle(nullptr);
    }
    EndPage(dc);
    if (EndDoc(dc) <= 0) state.SkipWithError("the PDF printer did not finish");
    DeleteDC(dc);
  }
  std::remove(file.c_str());
  PerMemo(state);
}
BENCHMARK(BM_DrawMemosOnPdfPrinter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
