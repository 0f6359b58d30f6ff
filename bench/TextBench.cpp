// Drawing text on a memory DC through the platform's text calls, side by side with Qt's own
// painter drawing the same texts with the same font files into an image of the same size:
// DrawTextEx of 1,000 word-wrapped paragraphs (Persian and Latin) and ExtTextOut of 100,000
// short runs, as a report page or a grid of cells draws them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/peers/QtTextPeer.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "platform/text/TextEngine.h"

namespace {

// TMemoryDC and the Qt peer both take these sizes, so the two sides fill the same number of pixels
// and their ink counts can be compared.
constexpr int ImageWidth = 480, ImageHeight = 360;
// With the left edge at 60, the text column spans x 60 to 420 and leaves 60 pixels free on either
// side of the 480-pixel image.
constexpr int ParagraphWidth = 360;
constexpr int ParagraphCount = 1000;
constexpr int RunCount = 100000;
// Goes negated into the LOGFONT and the font description, and as it is to the Qt peer; all of them
// must keep using this one value for the glyphs to match in size.
constexpr int EmPixels = 13;

// A small deterministic generator: the same texts on every run and machine.
class TRandom {
 public:
  explicit TRandom(uint32_t Seed) : FState(Seed) {}
  // Gives a value from 0 to Bound - 1; Bound must not be 0. The multiplication wraps at 32 bits by
  // design. The low bits of such a generator repeat after short cycles, so the lowest eight are
  // dropped, which leaves 24 bits, enough for the largest Bound used here, 10,000,000. Seed 7
  // gives state 1025555898, shifted to 4006077, and Next(5) returns 2.
  uint32_t Next(uint32_t Bound) {
    FState = FState * 1664525u + 1013904223u;
    return (FState >> 8) % Bound;
  }

 private:
  uint32_t FState;
};

// Some entries hold a zero-width non-joiner inside the word, which keeps the letters beside it
// from joining; an edit must preserve it. Adding or removing a word changes the generated texts,
// as the index is drawn from the list's size.
const std::vector<std::u16string> PersianWords = {
    u"فاکتور", u"فروش", u"کالا", u"خدمات", u"مشتری", u"تاریخ", u"شماره", u"مبلغ", u"تخفیف", u"مالیات",
    u"ارزش", u"افزوده", u"جمع", u"کل", u"پرداخت", u"نقدی", u"چک", u"حساب", u"بانک", u"ملی",
    u"تهران", u"اصفهان", u"خیابان", u"کوچه", u"پلاک", u"کد", u"پستی", u"تلفن", u"همراه", u"نشانی",
    u"شرکت", u"فروشگاه", u"انبار", u"تحویل", u"ارسال", u"هزینه", u"بیمه", u"گارانتی", u"مدت", u"ماه",
    u"سال", u"روز", u"ساعت", u"واحد", u"عدد", u"بسته", u"کارتن", u"کیلوگرم", u"متر", u"لیتر",
    u"از", u"به", u"در", u"با", u"برای", u"این", u"که", u"را", u"و", u"یا",
    u"می‌شود", u"خواهد", u"بود", u"است", u"نیست", u"شده", u"گردید", u"پس", u"پیش", u"تا",
    u"سفارش", u"قرارداد", u"پیش‌فاکتور", u"رسید", u"برگشت", u"اعتبار", u"بدهکار", u"بستانکار", u"مانده", u"سند"};

const std::vector<std::u16string> LatinWords = {
    u"invoice", u"sale", u"goods", u"services", u"customer", u"date", u"number", u"amount", u"discount",
    u"tax", u"value", u"added", u"total", u"payment", u"cash", u"cheque", u"account", u"bank", u"national",
    u"street", u"avenue", u"postal", u"code", u"phone", u"mobile", u"address", u"company", u"store",
    u"warehouse", u"delivery", u"shipping", u"cost", u"insurance", u"warranty", u"period", u"month",
    u"year", u"day", u"hour", u"unit", u"piece", u"package", u"carton", u"kilogram", u"metre", u"litre",
    u"from", u"to", u"in", u"with", u"for", u"this", u"that", u"the", u"and", u"or", u"will", u"be",
    u"was", u"is", u"not", u"been", u"after", u"before", u"until", u"order", u"contract", u"receipt",
    u"return", u"credit", u"debtor", u"creditor", u"balance", u"document", u"quotation", u"approved"};

// Takes digits from the right and puts each at the front, so 1402 is built as 2, 02, 402, 1402.
// The loop tests at its end so that 0 gives one digit and not an empty string. Persian digits are
// the same offsets counted from U+06F0.
std::u16string Digits(uint32_t V, bool Persian) {
  std::u16string s;
  do {
    char16_t d = static_cast<char16_t>(u'0' + V % 10);
    s.insert(s.begin(), Persian ? static_cast<char16_t>(d - u'0' + u'\u06F0') : d);
    V /= 10;
  } while (V);
  return s;
}

std::u16string Amount(uint32_t V, bool Persian) {
  std::u16string d = Digits(V, Persian), r;
  for (size_t i = 0; i < d.size(); ++i) {
    // A separator goes in where the digits still to come are a multiple of three: 1234567 has 6
    // left at i = 1 and 3 left at i = 4, giving 1,234,567. Without the test for i > 0, 123456
    // would begin with a separator.
    if (i > 0 && (d.size() - i) % 3 == 0) r += Persian ? u'\u066C' : u',';
    r += d[i];
  }
  return r;
}

// Paragraphs of 30 to 80 words with now and then a number, a comma or a full stop.
std::vector<std::u16string> Paragraphs(bool Persian) {
  // Fixed seeds let our benchmark and the Qt one each build their own copy of the same paragraphs.
  TRandom rnd(Persian ? 1402 : 2023);
  const auto& words = Persian ? PersianWords : LatinWords;
  std::vector<std::u16string> r;
  for (int p = 0; p < ParagraphCount; ++p) {
    std::u16string s;
    uint32_t n = 30 + rnd.Next(51);
    for (uint32_t w = 0; w < n; ++w) {
      if (w) s += u' ';
      // About one word in twelve is an amount. In Persian paragraphs roughly half of these keep
      // Latin digits, so left-to-right numbers occur inside right-to-left text.
      if (rnd.Next(12) == 0)
        s += Amount(rnd.Next(10000000), Persian && rnd.Next(2) == 0);
      else
        s += words[rnd.Next(static_cast<uint32_t>(words.size()))];
      // One draw decides both marks, so a word gets a comma, a full stop or neither, but not both.
      uint32_t k = rnd.Next(16);
      if (k == 0) s += Persian ? u"،" : u",";
      if (k == 1) s += u'.';
    }
    r.push_back(std::move(s));
  }
  return r;
}

// Short runs as a grid shows them: words, amounts, dates and codes, Persian and Latin.
struct TRun {
  std::u16string Text;
  // Chooses the reading direction passed with the run, on our side as ETO_RTLREADING and on Qt's
  // as an argument of DrawRun.
  bool RightToLeft = false;
};
std::vector<TRun> ShortRuns() {
  TRandom rnd(7);
  std::vector<TRun> r;
  r.reserve(RunCount);
  for (int i = 0; i < RunCount; ++i) {
    TRun run;
    // Five about equally likely kinds; the first three are right to left, so about three runs in
    // five are.
    switch (rnd.Next(5)) {
      case 0:
        run.Text = PersianWords[rnd.Next(static_cast<uint32_t>(PersianWords.size()))];
        if (rnd.Next(2)) run.Text += u" " + PersianWords[rnd.Next(static_cast<uint32_t>(PersianWords.size()))];
        run.RightToLeft = true;
        break;
      case 1:
        run.Text = Amount(rnd.Next(10000000), true);
        run.RightToLeft = true;
        break;
      case 2:
        // A date without leading zeros, such as 1399/3/7 in Persian digits: year 1395 to 1404,
        // month 1 to 12, day 1 to 30.
        run.Text = Digits(1395 + rnd.Next(10), true) + u"/" + Digits(1 + rnd.Next(12), true) + u"/" +
                   Digits(1 + rnd.Next(30), true);
        run.RightToLeft = true;
        break;
      case 3:
        run.Text = Amount(rnd.Next(10000000), false);
        break;
      default:
        run.Text = LatinWords[rnd.Next(static_cast<uint32_t>(LatinWords.size()))] + u" " +
                   Digits(rnd.Next(1000), false);
        break;
    }
    r.push_back(std::move(run));
  }
  return r;
}

// A memory DC over a 32-bit DIB of the benchmark's image size, black text on white, drawn
// transparently as reports draw.
class TMemoryDC {
 public:
  TMemoryDC(const char16_t* Face) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = ImageWidth;
    // A negative height makes the DIB top-down, its first row in memory being the top of the
    // image.
    bi.bmiHeader.biHeight = -ImageHeight;
    bi.bmiHeader.biBitCount = 32;
    FDC = CreateCompatibleDC(nullptr);
    FBitmap = CreateDIBSection(FDC, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits), nullptr, 0);
    // The object selected before is kept, as the destructor has to put it back.
    FOldBitmap = SelectObject(FDC, FBitmap);
    LOGFONT lf{};
    // A negative height asks for the em size in pixels; a positive one would mean the cell height
    // and give smaller glyphs.
    lf.lfHeight = -EmPixels;
    lf.lfWeight = FW_NORMAL;
    std::u16string face(Face);
    // copy writes no terminator; the name ends properly because lf was zeroed.
    face.copy(lf.lfFaceName, face.size());
    FFont = CreateFontIndirect(&lf);
    FOldFont = SelectObject(FDC, FFont);
    SetBkMode(FDC, TRANSPARENT);
    SetTextColor(FDC, 0);
    Clear();
  }
  ~TMemoryDC() {
    // The old objects go back first, since a bitmap or font should not be deleted while a DC still
    // has it selected.
    SelectObject(FDC, FOldFont);
    SelectObject(FDC, FOldBitmap);
    DeleteObject(FFont);
    DeleteObject(FBitmap);
    DeleteDC(FDC);
  }
  HDC DC() const { return FDC; }
  void Clear() { PatBlt(FDC, 0, 0, ImageWidth, ImageHeight, WHITENESS); }
  // Counts each pixel that is not pure white, antialiased edges included. The top byte is masked
  // off because it carries no colour.
  long InkedPixels() const {
    long n = 0;
    for (int i = 0; i < ImageWidth * ImageHeight; ++i)
      if ((FBits[i] & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
  }

 private:
  HDC FDC = nullptr;
  HBITMAP FBitmap = nullptr;
  HGDIOBJ FOldBitmap = nullptr;
  HFONT FFont = nullptr;
  HGDIOBJ FOldFont = nullptr;
  // Points into the pixels of FBitmap, which owns them; valid only until that bitmap is deleted.
  uint32_t* FBits = nullptr;
};

// The font file the engine draws a face name with, for Qt to load.
std::string FontFileOf(const char16_t* Face) {
  TFontDesc d;
  d.FaceName = Face;
  d.Height = -EmPixels;
  return ToUtf8(SelectTextFont(d)->FileName());
}

const char16_t* FaceFor(bool Persian) { return Persian ? u"Tahoma" : u"Arial"; }

// An empty image turns the run into an error, so drawing nothing cannot pass for a fast result.
void Ink(benchmark::State& State, long Pixels) {
  if (Pixels == 0) State.SkipWithError("nothing was drawn");
  State.counters["ink"] = static_cast<double>(Pixels);
}

// How often the shaping cache had the line or the word asked for, in percent.
void CacheCounters(benchmark::State& State) {
  const TShapeCacheStats s = ShapeCacheStats();
  // Three hits and one miss give 75; with no lookups at all the result is 0 and not a division by
  // zero.
  auto percent = [](uint64_t hits, uint64_t misses) {
    return hits + misses ? 100.0 * static_cast<double>(hits) / static_cast<double>(hits + misses) : 0.0;
  };
  State.counters["line_hits%"] = percent(s.Hits, s.Misses);
  State.counters["word_hits%"] = percent(s.WordHits, s.WordMisses);
}

// Cold: the shaping cache is emptied before every pass over the texts, so nothing is known from
// the pass before (words met earlier in the same pass still are).
void BM_DrawTextEx_Paragraphs_Ours(benchmark::State& State, bool Persian, bool Cold) {
  const auto texts = Paragraphs(Persian);
  TMemoryDC m(FaceFor(Persian));
  const UINT format = DT_WORDBREAK | DT_NOPREFIX | (Persian ? DT_RIGHT | DT_RTLREADING : DT_LEFT);
  // Drops what an earlier benchmark left in the cache, so a warm run fills it in its own first
  // pass.
  ClearShapeCache();
  for (auto _ : State) {
    if (Cold) ClearShapeCache();
    for (const auto& t : texts) {
      // Made anew for each paragraph because the call takes a pointer to it. It is 360 by 320
      // pixels, the same box the Qt side gets as width and height. Paragraphs are drawn over one
      // another, with no clearing inside the timed loop.
      TRect r(60, 20, 60 + ParagraphWidth, ImageHeight - 20);
      DrawTextEx(m.DC(), t.data(), static_cast<Integer>(t.size()), &r, format, nullptr);
    }
  }
  State.SetItemsProcessed(State.iterations() * ParagraphCount);
  // Read before the drawing below, so that its lookups do not enter the hit rates.
  CacheCounters(State);
  // The image now holds every paragraph on top of the others; one paragraph on a clean image gives
  // an ink count to set beside Qt's.
  m.Clear();
  TRect r(60, 20, 60 + ParagraphWidth, ImageHeight - 20);
  DrawTextEx(m.DC(), texts[0].data(), static_cast<Integer>(texts[0].size()), &r, format, nullptr);
  Ink(State, m.InkedPixels());
}

void BM_DrawTextEx_Paragraphs_Qt(benchmark::State& State, bool Persian) {
  const auto texts = Paragraphs(Persian);
  TQtTextPeer peer(ImageWidth, ImageHeight);
  // Without the same font file the comparison would mean nothing, so the benchmark is skipped
  // before its loop.
  if (!peer.SetFont(FontFileOf(FaceFor(Persian)), EmPixels)) {
    State.SkipWithError("Qt cannot load the font file");
    return;
  }
  for (auto _ : State)
    for (const auto& t : texts) peer.DrawWrapped(t, 60, 20, ParagraphWidth, ImageHeight - 40, Persian);
  State.SetItemsProcessed(State.iterations() * ParagraphCount);
  peer.Clear();
  peer.DrawWrapped(texts[0], 60, 20, ParagraphWidth, ImageHeight - 40, Persian);
  Ink(State, peer.InkedPixels());
}

// Runs fill the image cell by cell, 120 x 16 pixels, row after row.
constexpr int CellWidth = 120, CellHeight = 16;
// Four columns fit: run 5 stands in column 1, at x = 120.
int CellX(size_t i) { return static_cast<int>(i % (ImageWidth / CellWidth)) * CellWidth; }
// 360 / 16 gives 22 whole rows, so the image holds 88 cells. Run 5 falls in row 1, at y = 16, and
// run 88 starts again at the top left, over the earlier runs.
int CellY(size_t i) {
  return static_cast<int>((i / (ImageWidth / CellWidth)) % (ImageHeight / CellHeight)) * CellHeight;
}

void BM_ExtTextOut_ShortRuns_Ours(benchmark::State& State, bool Cold) {
  const auto runs = ShortRuns();
  TMemoryDC m(u"Tahoma");
  ClearShapeCache();
  for (auto _ : State) {
    if (Cold) ClearShapeCache();
    for (size_t i = 0; i < runs.size(); ++i) {
      const TRun& r = runs[i];
      ExtTextOut(m.DC(), CellX(i), CellY(i), r.RightToLeft ? ETO_RTLREADING : 0, nullptr, r.Text.data(),
                 static_cast<UINT>(r.Text.size()), nullptr);
    }
  }
  State.SetItemsProcessed(State.iterations() * RunCount);
  CacheCounters(State);
  // Unlike the paragraphs, the ink is counted on the image as the loop left it, with all runs
  // layered; the Qt side does the same.
  Ink(State, m.InkedPixels());
}

void BM_ExtTextOut_ShortRuns_Qt(benchmark::State& State) {
  const auto runs = ShortRuns();
  TQtTextPeer peer(ImageWidth, ImageHeight);
  if (!peer.SetFont(FontFileOf(u"Tahoma"), EmPixels)) {
    State.SkipWithError("Qt cannot load the font file");
    return;
  }
  for (auto _ : State)
    for (size_t i = 0; i < runs.size(); ++i) peer.DrawRun(runs[i].Text, CellX(i), CellY(i), runs[i].RightToLeft);
  State.SetItemsProcessed(State.iterations() * RunCount);
  Ink(State, peer.InkedPixels());
}

// The fastest repetition says most on a busy machine.
double Fastest(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

// The two flags are Persian and Cold, in that order. The "min" statistic is worked out over
// repetitions, so it needs a run with more than one.
BENCHMARK_CAPTURE(BM_DrawTextEx_Paragraphs_Ours, Persian, true, false)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_DrawTextEx_Paragraphs_Ours, Persian_ColdCache, true, true)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_DrawTextEx_Paragraphs_Qt, Persian, true)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_DrawTextEx_Paragraphs_Ours, Latin, false, false)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_DrawTextEx_Paragraphs_Ours, Latin_ColdCache, false, true)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_DrawTextEx_Paragraphs_Qt, Latin, false)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_ExtTextOut_ShortRuns_Ours, Steady, false)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK_CAPTURE(BM_ExtTextOut_ShortRuns_Ours, ColdCache, true)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ExtTextOut_ShortRuns_Qt)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

}  // namespace

// The benchmarks create DCs and Qt peers without any set-up of their own, so Qt and the two units
// are started here, once, before any of them runs.
int main(int argc, char** argv) {
  StartQtForBenchmarks();
  InitClassesUnit();
  InitGraphicsUnit();
  benchmark::Initialize(&argc, argv);
  // Initialize takes the flags it knows out of argv; whatever is left is reported and ends the
  // program with 1.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
