// The spreadsheet export of the invoice at 5,000, 10,000 and 20,000 goods (about 260, 530 and
// 1,050 pages, the logo on each) beside libxlsxwriter writing the same cells, formats, merges,
// sizes and page breaks. Reported: the whole export's time, our writer's time for the finished
// workbook, the peer's time for the same sheet, all as processor time of this thread, the two
// file sizes and the ratios (ours / peer); a ratio that stays level from size to size means our
// writer grows as the peer's does. A run that wrote the wrong thing is skipped with an error.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <time.h>
#include <unistd.h>

#include "bench/peers/XlsxWriterPeer.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/PreparedReports.h"
#include "report/model/document/Report.h"
#include "platform/os/SpreadsheetServer.h"
#include "platform/os/Workbook.h"
#include "platform/rtl/Strings.h"
#include "report/engine/PreparedPages.h"
#include "report/export/XlsExport.h"

namespace {

namespace fs = std::filesystem;
// Processor time of this thread, in seconds: the measure is not swayed by other work on the
// machine.
double CpuNow() {
  timespec T{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return double(T.tv_sec) + double(T.tv_nsec) * 1e-9;
}

double Since(double Start) { return CpuNow() - Start; }

uint32_t Rgb(Cardinal Bgr) { return ((Bgr & 0xFF) << 16) | (Bgr & 0xFF00) | ((Bgr >> 16) & 0xFF); }

// The sheet of our workbook in the peer's terms.
TXlsxPeerSheet Describe(const TSpreadsheetBook& Book) {
  TXlsxPeerSheet P;
  const TSpreadsheetSheet& Sh = *Book.Sheet(0);
  for (const TSheetCellFormat& F : Book.Formats()) {
    const TSheetNamedStyle& St = Book.Style(F.Style);
    TXlsxPeerFormat X;
    X.Font = ToUtf8(St.Font.Name);
    X.Size = St.Font.Size;
    X.Bold = St.Font.Bold;
    X.Italic = St.Font.Italic;
    X.Underline = St.Font.Underline;
    X.FontRgb = Rgb(St.Font.Color);
    X.Fill = St.HasFill;
    X.FillRgb = Rgb(St.FillColor);
    X.HAlign = int(St.HAlign);
    X.VAlign = int(St.VAlign);
    X.Rotation = St.Rotation;
    X.Borders = F.Borders;
    if (F.NumberFormat) X.NumberFormat = ToUtf8(Book.NumberFormats()[size_t(F.NumberFormat - 1)]);
    X.Wrap = Sh.WrapAll();
    P.Formats.push_back(X);
  }
  for (const auto& [r, R] : Sh.Rows()) {
    if (R.Height > 0) P.RowHeights.emplace_back(r, R.Height);
    if (R.PageBreak) P.Breaks.push_back(r);
    for (Integer c = 0; c < Integer(R.Cells.size()); ++c) {
      const TSheetCell& C = R.Cells[size_t(c)];
      if (C.Kind == TSheetCell::Empty && C.Format == 0) continue;
      TXlsxPeerCell X;
      X.Row = r;
      X.Col = c;
      X.Format = C.Format;
      X.IsNumber = C.Kind == TSheetCell::NumberValue;
      X.Number = C.Number;
      if (C.Kind == TSheetCell::TextValue) X.Text = ToUtf8(Book.Texts()[size_t(C.TextIndex)]);
      P.Cells.push_back(std::move(X));
    }
  }
  for (const auto& [Col, W] : Sh.ColumnWidths()) P.ColumnWidths.emplace_back(Col, W);
  for (const TSheetRect& M : Sh.Merges()) P.Merges.push_back({M.Top, M.Left, M.Bottom, M.Right});
  P.Margins[0] = Sh.LeftMargin / 72;
  P.Margins[1] = Sh.RightMargin / 72;
  P.Margins[2] = Sh.TopMargin / 72;
  P.Margins[3] = Sh.BottomMargin / 72;
  P.Landscape = Sh.Orientation == 2;
  P.GridLines = Sh.GridLines();
  return P;
}

void BM_XlsExportBesideLibxlsxwriter(benchmark::State& State) {
  BenchSupport::StartProgram();
  InitXlsExportUnit();
  TBenchInvoice& Invoice = KeptInvoice(Integer(State.range(0)));
  const fs::path Dir = fs::temp_directory_path() / ("xls-bench-" + std::to_string(::getpid()));
  fs::create_directories(Dir);
  // The export's application stays reachable for the comparison.
  Variant App;
  RegisterAutomationServer(SpreadsheetProgID, [&App] {
    App = CreateSpreadsheetApplication();
    return App.AsDispatch();
  });
  double Export = 0, Ours = 0, Peer = 0;
  Int64 OurSize = 0, PeerSize = 0, Cells = 0, Pictures = 0;
  for (auto _ : State) {
    TfrxXLSExport F(nullptr);
    F.SetShowDialog(false);
    F.SetShowProgress(false);
    F.SetFileName(FromUtf8((Dir / "export.xlsx").string()));
    double Start = CpuNow();
    if (!Invoice.Pages()->Export(&F)) {
      State.SkipWithError(("the spreadsheet export failed: " + ToUtf8(Invoice.Report()->Errors()->Text())).c_str());
      break;
    }
    Export += Since(Start);
    const TSpreadsheetBook* Book = SpreadsheetActiveBook(App);
    if (!Book || Book->Texts().empty()) {
      State.SkipWithError("the export left no workbook");
      break;
    }
    // The logo stands on every page.
    Pictures = Int64(Book->Sheet(0)->Pictures().size());
    if (Pictures < Invoice.PageCount()) {
      State.SkipWithError("the export placed fewer logos than there are pages");
      break;
    }
    Start = CpuNow();
    Book->SaveToFile(FromUtf8((Dir / "ours.xlsx").string()));
    Ours += Since(Start);
    const TXlsxPeerSheet Sheet = Describe(*Book);
    Cells = Int64(Sheet.Cells.size());
    std::string Error;
    Start = CpuNow();
    if (!XlsxWriterWrite(Sheet, (Dir / "peer.xlsx").string(), Error)) {
      State.SkipWithError(("libxlsxwriter failed: " + Error).c_str());
      break;
    }
    Peer += Since(Start);
    OurSize = Int64(fs::file_size(Dir / "ours.xlsx"));
    PeerSize = Int64(fs::file_size(Dir / "peer.xlsx"));
    App = Variant();
  }
  InitSpreadsheetServer();
  fs::remove_all(Dir);
  const double n = double(State.iterations());
  State.counters["pages"] = double(Invoice.PageCount());
  State.counters["cells"] = double(Cells);
  State.counters["pictures"] = double(Pictures);
  State.counters["export_s"] = Export / n;
  State.counters["write_s"] = Ours / n;
  State.counters["peer_s"] = Peer / n;
  State.counters["time_ratio"] = Peer > 0 ? Ours / Peer : 0;
  State.counters["size_kb"] = double(OurSize) / 1024;
  State.counters["peer_kb"] = double(PeerSize) / 1024;
  State.counters["size_ratio"] = PeerSize > 0 ? double(OurSize) / double(PeerSize) : 0;
}
BENCHMARK(BM_XlsExportBesideLibxlsxwriter)->Arg(5000)->Arg(10000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
