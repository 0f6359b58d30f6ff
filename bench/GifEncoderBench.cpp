// The GIF writer beside giflib's encoder on the same 8-bit picture: the first page of the A4
// invoice (prepared through the engine) drawn at 300 dpi (2480 x 3508) and reduced to 256
// colours once; both encoders get the same indices and colour table. The time is ours; the
// counters give both times and sizes and their ratios (ours over giflib's). giflib then decodes
// both files, which must give back exactly the indices and the colours.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/peers/GifLibPeer.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/PreparedReports.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"
#include "report/engine/PreparedPages.h"
#include "report/export/GifEncoder.h"
#include "report/model/document/ReportComponents.h"
#include "report/model/document/ReportPages.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int PageWidth = 2480, PageHeight = 3508;  // A4 at 300 dpi

// The page as 256 colours: the bitmap (pf8bit, what our writer takes), its indices row by row
// and its colour table as R, G, B bytes (what giflib takes).
struct TPalettedPage {
  std::unique_ptr<TBitmap> Bitmap;
  std::vector<uint8_t> Indices;
  std::vector<uint8_t> Palette;
  int Colours = 0;  // distinct indices used
};

TPalettedPage& InvoicePage() {
  static std::unique_ptr<TPalettedPage> kept;
  if (kept) return *kept;
  kept = std::make_unique<TPalettedPage>();
  TBenchInvoice& invoice = KeptInvoice(40);
  auto& bmp = kept->Bitmap;
  bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(PageWidth, PageHeight);
  bmp->Canvas()->Brush()->SetColor(clWhite);
  bmp->Canvas()->FillRect(TRect(0, 0, PageWidth, PageHeight));
  const Extended scale = 300.0L / 96.0L;
  invoice.Pages()->DrawPage(0, bmp->Canvas(), scale, scale, 0, 0);
  bmp->SetPixelFormat(pf8bit);
  kept->Indices.resize(size_t(PageWidth) * PageHeight);
  for (int y = 0; y < PageHeight; ++y) {
    const auto* row = static_cast<const uint8_t*>(bmp->ScanLine(y));
    std::copy(row, row + PageWidth, kept->Indices.begin() + ptrdiff_t(y) * PageWidth);
  }
  for (size_t i = 0; i < 256; ++i) {
    const RGBQUAD q = i < bmp->Palette().size() ? bmp->Palette()[i] : RGBQUAD{0, 0, 0, 0};
    kept->Palette.insert(kept->Palette.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
  }
  kept->Colours = int(std::set<uint8_t>(kept->Indices.begin(), kept->Indices.end()).size());
  return *kept;
}

// Empty when giflib reads back exactly the page's indices and colour table, else what differs.
std::string DecodedDifference(const std::string& Gif, const TPalettedPage& Page) {
  std::vector<uint8_t> indices, palette;
  int w = 0, h = 0;
  std::string error;
  if (!GifLibDecode(Gif, indices, palette, w, h, error)) return "giflib cannot read it: " + error;
  if (w != PageWidth || h != PageHeight) return "its size is " + std::to_string(w) + " x " + std::to_string(h);
  if (palette != Page.Palette) return "its colour table differs";
  if (indices != Page.Indices) return "its indices differ";
  return std::string();
}

void BM_GifAgainstGiflib(benchmark::State& State) {
  BenchSupport::StartProgram();
  TPalettedPage& page = InvoicePage();
  std::string ours, theirs;
  double oursSeconds = 0, theirsSeconds = 0;
  for (auto _ : State) {
    auto t0 = TClock::now();
    TMemoryStream stream;
    WriteGIF(&stream, page.Bitmap.get());
    auto t1 = TClock::now();
    theirs = GifLibEncode(page.Indices.data(), PageWidth, PageHeight, page.Palette.data());
    auto t2 = TClock::now();
    ours.assign(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
    const double a = std::chrono::duration<double>(t1 - t0).count();
    oursSeconds += a;
    theirsSeconds += std::chrono::duration<double>(t2 - t1).count();
    State.SetIterationTime(a);
  }
  const std::string oursWrong = DecodedDifference(ours, page), theirsWrong = DecodedDifference(theirs, page);
  if (!oursWrong.empty()) State.SkipWithError(("our GIF: " + oursWrong).c_str());
  if (!theirsWrong.empty()) State.SkipWithError(("giflib's GIF: " + theirsWrong).c_str());
  const double n = double(State.iterations());
  State.counters["colours"] = page.Colours;
  State.counters["ours_ms"] = oursSeconds / n * 1000;
  State.counters["giflib_ms"] = theirsSeconds / n * 1000;
  State.counters["time_ratio"] = oursSeconds / theirsSeconds;
  State.counters["ours_KB"] = double(ours.size()) / 1024;
  State.counters["giflib_KB"] = double(theirs.size()) / 1024;
  State.counters["size_ratio"] = double(ours.size()) / double(theirs.size());
}
BENCHMARK(BM_GifAgainstGiflib)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
