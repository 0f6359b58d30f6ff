// The HTML, RTF and JPEG exports beside the PDF export on the same prepared invoice: 2,000 and
// 20,000 goods (about 100 and 1,000 pages). Each case reports the time per page, the output's
// size and, at the larger size, its growth against the smaller one (1.0 is linear). A run that
// wrote the wrong thing is skipped with an error: the HTML and RTF must hold the last item's
// description, the JPEG pages must all be there and start as JPEG files, the PDF must be a PDF.
// Beside them the rich-text parse tree reads and writes back 5 MB of rich text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <unistd.h>

#include "bench/support/BenchSupport.h"
#include "bench/support/PreparedReports.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Strings.h"
#include "report/engine/PreparedPages.h"
#include "report/export/HtmlExport.h"
#include "report/export/ImageExport.h"
#include "report/export/PdfExportFilter.h"
#include "report/export/RtfDocumentWriter.h"
#include "report/export/RtfExport.h"
#include "report/export/RtfParseTree.h"

namespace {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

enum TFormat { efPDF, efHTML, efJPEG, efRTF };
const char* const FormatNames[] = {"pdf", "html", "jpeg", "rtf"};

void Setup() {
  BenchSupport::StartProgram();
  InitHtmlExportUnit();
  InitImageExportUnit();
  InitRtfExportUnit();
}

std::string ReadBytes(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh, empty folder for one export.
fs::path CleanFolder(const char* Name) {
  const fs::path dir = fs::temp_directory_path() / ("export-bench-" + std::to_string(::getpid())) / Name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

template <class TFilter>
void Quiet(TFilter& F, const fs::path& File) {
  F.SetShowDialog(false);
  F.SetShowProgress(false);
  F.SetFileName(FromUtf8(File.string()));
}

// Exports the invoice once; an empty text when the output is right, else what is wrong.
std::string ExportOnce(TFormat Format, TBenchInvoice& Invoice, double& Bytes) {
  TfrxPreviewPages* pages = Invoice.Pages();
  switch (Format) {
    case efPDF: {
      TMemoryStream out;
      TfrxPDFExport f(nullptr);
      f.SetShowDialog(false);
      f.SetShowProgress(false);
      f.SetStream(&out);
      if (!pages->Export(&f)) return "the PDF export failed";
      Bytes = double(out.Size());
      const std::string head(static_cast<const char*>(out.Memory()), size_t(std::min<Int64>(out.Size(), 5)));
      return head == "%PDF-" ? "" : "the PDF export wrote no PDF";
    }
    case efHTML: {
      const fs::path dir = CleanFolder("html");
      TfrxHTMLExport f(nullptr);
      Quiet(f, dir / "invoice.html");
      if (!pages->Export(&f)) return "the HTML export failed";
      const std::string doc = ReadBytes(dir / "invoice.html");
      Bytes = double(doc.size());
      const std::string last = ToUtf8(Invoice.RowText(Invoice.Rows() - 1));
      return doc.find(last) != std::string::npos ? "" : "the HTML lacks the last item \"" + last + "\"";
    }
    case efRTF: {
      const fs::path dir = CleanFolder("rtf");
      TfrxRTFExport f(nullptr);
      Quiet(f, dir / "invoice.rtf");
      if (!pages->Export(&f)) return "the RTF export failed";
      const std::string doc = ReadBytes(dir / "invoice.rtf");
      Bytes = double(doc.size());
      const std::string last = PrepareRtfText(Invoice.RowText(Invoice.Rows() - 1));
      return doc.find(last) != std::string::npos ? "" : "the RTF lacks the last item";
    }
    case efJPEG: {
      const fs::path dir = CleanFolder("jpeg");
      TfrxJPEGExport f(nullptr);
      Quiet(f, dir / "invoice.jpg");
      if (!pages->Export(&f)) return "the JPEG export failed";
      for (Integer i = 1; i <= Invoice.PageCount(); ++i) {
        const fs::path page = dir / ("invoice." + std::to_string(i) + ".jpg");
        if (ReadBytes(page).rfind("\xFF\xD8\xFF", 0) != 0) return "no JPEG page " + page.filename().string();
      }
      return "";
    }
  }
  return "unknown format";
}

// Seconds per page of each format at the smaller size, for the growth counter.
std::map<int, double>& SmallPerPage() {
  static std::map<int, double> m;
  return m;
}

void BM_ExportInvoice(benchmark::State& State) {
  Setup();
  const auto format = TFormat(State.range(0));
  const int items = int(State.range(1));
  TBenchInvoice& invoice = KeptInvoice(items);
  double seconds = 0, bytes = 0;
  for (auto _ : State) {
    const auto start = TClock::now();
    const std::string wrong = ExportOnce(format, invoice, bytes);
    seconds += std::chrono::duration<double>(TClock::now() - start).count();
    if (!wrong.empty()) {
      State.SkipWithError(wrong.c_str());
      return;
    }
  }
  const double perPage = seconds / double(State.iterations()) / double(invoice.PageCount());
  State.SetLabel(FormatNames[format]);
  State.counters["pages"] = double(invoice.PageCount());
  State.counters["ms_per_page"] = perPage * 1000;
  if (bytes > 0) State.counters["kb"] = bytes / 1024;
  if (items == 2000) SmallPerPage()[format] = perPage;
  else if (SmallPerPage().count(format)) State.counters["growth"] = perPage / SmallPerPage()[format];
  fs::remove_all(fs::temp_directory_path() / ("export-bench-" + std::to_string(::getpid())));
}
BENCHMARK(BM_ExportInvoice)
    ->ArgNames({"format", "items"})
    ->ArgsProduct({{efPDF, efHTML, efRTF, efJPEG}, {2000, 20000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// 5 MB of rich text (paragraphs of Persian escapes, fonts, colours and groups) read into the
// parse tree and written back; skipped with an error when the text written differs.
void BM_RichTextRoundTrip(benchmark::State& State) {
  std::string text = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset178 Tahoma;}{\\f1 Arial;}}"
                     "{\\colortbl ;\\red255\\green0\\blue0 ;}";
  for (int i = 0; text.size() < 5u << 20; ++i)
    text += "\\pard\\qr\\f" + std::to_string(i % 2) + "\\fs20\\cf1 {\\b item " + std::to_string(i) +
            "}\\u1601\\'3f\\u1575\\'3f\\'e9 text\\par\r\n";
  text += "}";
  size_t nodes = 0;
  for (auto _ : State) {
    TGmlRtf doc(text);
    std::string back = doc.Serialize();
    nodes = doc.Root()->FindAll("").size();
    back.erase(std::remove(back.begin(), back.end(), ' '), back.end());
    std::string plain = text;
    plain.erase(std::remove_if(plain.begin(), plain.end(), [](char c) { return c == ' ' || c == '\r' || c == '\n'; }),
                plain.end());
    if (back != plain) {
      State.SkipWithError("the rich text written back differs");
      return;
    }
  }
  State.counters["mb"] = double(text.size()) / (1 << 20);
  State.counters["nodes"] = double(nodes);
}
BENCHMARK(BM_RichTextRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
