// The PDF export at scale: a prepared invoice of many pages (a header, 30 rows of a Persian
// description, a quantity and an amount in framed memos, a footer) exported into memory, beside
// Qt's own PDF writer drawing the same texts in the same boxes with the same font files.
// Counters: pages per second and the size of the file.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/peers/QtPdfPeer.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "platform/text/TextEngine.h"
#include "platform/ui/Forms.h"
#include "report/engine/PreparedPages.h"
#include "report/export/ExportStrings.h"
#include "report/export/PdfExportFilter.h"
#include "report/model/Bands.h"
#include "report/model/LibraryStartup.h"
#include "report/model/MemoViews.h"
#include "report/model/Report.h"
#include "report/model/ReportPages.h"
#include "report/model/StringTable.h"
#include "report/script/Grammars.h"

namespace {

void Setup() { BenchSupport::StartProgram(); }

constexpr int RowsPerPage = 30;

TfrxMemoView* Memo(TfrxComponent* Parent, const String& Name, Extended L, Extended W, bool Rtl) {
  auto* m = new TfrxMemoView(Parent);
  m->SetName(Name);
  m->SetBounds(L, 0, W, 22);
  m->Font()->SetName(u"Tahoma");
  m->Font()->SetSize(10);
  m->SetRTLReading(Rtl);
  m->SetHAlign(Rtl ? haRight : haCenter);
  m->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  return m;
}

struct TInvoice {
  TfrxReport Report{nullptr};
  TfrxReportPage* Page = new TfrxReportPage(&Report);
  TfrxPageHeader* Header = new TfrxPageHeader(Page);
  TfrxMasterData* Data = new TfrxMasterData(Page);
  TfrxMemoView* Title;
  TfrxMemoView* Desc;
  TfrxMemoView* Count;
  TfrxMemoView* Amount;

  explicit TInvoice(int Pages) {
    Report.EngineOptions()->SetNewSilentMode(simSilent);
    Header->SetBounds(0, 0, 718, 60);
    Title = Memo(Header, u"Title", 318, 400, true);
    Title->SetText(u"فاکتور فروش کالا و خدمات");
    Title->Font()->SetSize(14);
    Data->SetBounds(0, 80, 718, 22);
    Desc = Memo(Data, u"Desc", 318, 400, true);
    Count = Memo(Data, u"Count", 218, 100, false);
    Amount = Memo(Data, u"Amount", 18, 200, false);
    auto* pages = static_cast<TfrxPreviewPages*>(Report.PreviewPages());
    pages->Initialize();
    pages->AddSourcePage(Page);
    pages->BeginPass();
    int row = 0;
    for (int p = 0; p < Pages; ++p) {
      pages->AddPage(Page);
      pages->AddObject(Header);
      for (int k = 0; k < RowsPerPage; ++k) {
        ++row;
        Data->SetTop(80 + 22 * k);
        Desc->SetText(u"کالای شماره " + IntToStr(row) + u" با کیفیت عالی");
        Count->SetText(IntToStr(row % 17 + 1));
        Amount->SetText(FormatFloat(u"#,##0", row * 12500.0));
        pages->AddObject(Data);
      }
    }
    pages->Finish();
  }
  TfrxPreviewPages* Pages() { return static_cast<TfrxPreviewPages*>(Report.PreviewPages()); }
};

void BM_PdfExport(benchmark::State& State) {
  Setup();
  const int pages = int(State.range(0));
  TInvoice invoice(pages);
  size_t size = 0;
  for (auto _ : State) {
    TMemoryStream out;
    TfrxPDFExport f(nullptr);
    f.SetShowDialog(false);
    f.SetShowProgress(false);
    f.SetStream(&out);
    invoice.Pages()->Export(&f);
    size = size_t(out.Size());
    benchmark::DoNotOptimize(out.Memory());
  }
  State.counters["pages/s"] = benchmark::Counter(double(pages) * double(State.iterations()), benchmark::Counter::kIsRate);
  State.counters["KB"] = double(size) / 1024;
}

// The driver alone (pages rebuilt from the store, objects handed out) into a filter that writes
// nothing: the part of BM_PdfExport that is not the PDF writer.
class TNullFilter : public TfrxCustomExportFilter {
 public:
  TNullFilter() : TfrxCustomExportFilter(nullptr) {}
  void ExportObject(TfrxComponent*) override { ++Objects; }
  long Objects = 0;
};

void BM_DriverOnly(benchmark::State& State) {
  Setup();
  const int pages = int(State.range(0));
  TInvoice invoice(pages);
  long objects = 0;
  for (auto _ : State) {
    TNullFilter f;
    f.SetShowDialog(false);
    f.SetShowProgress(false);
    invoice.Pages()->Export(&f);
    objects = f.Objects;
  }
  State.counters["pages/s"] = benchmark::Counter(double(pages) * double(State.iterations()), benchmark::Counter::kIsRate);
  State.counters["objects"] = double(objects);
}

void BM_QtPdfWriterPeer(benchmark::State& State) {
  Setup();
  const int pages = int(State.range(0));
  TInvoice invoice(pages);
  TQtPdfPeer peer;
  TFontDesc desc;
  desc.FaceName = u"Tahoma";
  const int font = peer.AddFont(UTF8Encode(SelectTextFont(desc)->FileName()));
  // The same memos, in points from the paper's corner.
  std::vector<std::vector<TPdfPeerText>> doc;
  for (int p = 0; p < pages; ++p) {
    TfrxReportPage* page = invoice.Pages()->GetPage(p);
    std::vector<TPdfPeerText> texts;
    for (Integer i = 0; i < page->Objects()->Count(); ++i) {
      TfrxComponent* band = page->Objects()->Items(i);
      for (Integer k = 0; k < band->Objects()->Count(); ++k) {
        auto* m = dynamic_cast<TfrxCustomMemoView*>(band->Objects()->Items(k));
        if (!m) continue;
        String text = m->Text();
        while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
        TPdfPeerText t;
        t.Text = text;
        t.X = double((m->AbsLeft() + page->LeftMargin() * fr01cm) * 0.75);
        t.Y = double((m->AbsTop() + page->TopMargin() * fr01cm) * 0.75);
        t.W = double(m->Width() * 0.75);
        t.H = double(m->Height() * 0.75);
        t.RightToLeft = m->RTLReading();
        t.Font = font < 0 ? 0 : font;
        t.PointSize = m->Font()->Size();
        t.Frame = true;
        texts.push_back(t);
      }
    }
    doc.push_back(std::move(texts));
  }
  size_t size = 0;
  for (auto _ : State) size = peer.Write(doc, 595.5, 842.25);
  State.counters["pages/s"] = benchmark::Counter(double(pages) * double(State.iterations()), benchmark::Counter::kIsRate);
  State.counters["KB"] = double(size) / 1024;
}

}  // namespace

BENCHMARK(BM_PdfExport)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DriverOnly)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QtPdfWriterPeer)->Arg(50)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
