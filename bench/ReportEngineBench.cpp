// Preparing a master-detail report with groups and aggregates: customers grouped by region,
// nine orders under each, order totals in the detail footer, region totals in the group footer,
// a page footer with the page's count and a summary with the grand totals. 1,000 customers make
// 10,000 records and about 1,000 pages. Counters: pages, pages per second and the peak memory
// of the run (resident, above what the process held before it), with the store paging finished
// pages out to its temporary file (file_cache 1) and without (file_cache 0). A second benchmark
// saves the prepared report of 1,000 customers and loads it back.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "platform/classes/Streams.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "report/engine/PreparedPages.h"
#include "report/engine/ReportEngine.h"
#include "report/model/document/Bands.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/LibraryStartup.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"
#include "report/model/base/StringTable.h"
#include "report/script/Grammars.h"

namespace {

constexpr int OrdersPerCustomer = 9;
// Regions the customers are spread over, in equal runs: with 1,000 customers, each region gets
// 100.
constexpr int Regions = 10;

// Called by the constructor of TBenchReport, so one process goes through it again for each report
// that is built, not just once at the start.
void Setup() {
  BenchSupport::StartReportLibrary({InitScriptEngineUnit, InitPreparedPagesUnit, InitReportEngineUnit});
}

// Starts a new peak: the resident high-water mark falls back to the current size.
void ResetPeak() {
  // Linux only: writing 5 here resets VmHWM. The stream is flushed when it closes on return, so
  // the reset is in force before the caller starts the run.
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
}

// Rows computed from the record number; a detail set keeps to its customer's orders.
class TGeneratedDataSet : public TfrxUserDataSet {
  TESSOR_CLASS(TGeneratedDataSet, TfrxUserDataSet)
 public:
  // The row count is fixed through the range end, so no data is stored: Value makes each field
  // when the report asks for it. Fields are passed to it by their index in the list, so its switch
  // must follow the order of the names.
  TGeneratedDataSet(const String& Name, std::vector<String> Fields, int Count,
                    std::function<Variant(int Row, int Field)> Value)
      : TfrxUserDataSet(nullptr), FFields(std::move(Fields)), FValue(std::move(Value)) {
    SetUserName(Name);
    for (const String& f : FFields) this->Fields()->Add(f);
    SetRangeEnd(reCount);
    SetRangeEndCount(Count);
    // The row is counted over all customers: the fifth order (RecNo 4) of the third customer is 18
    // + 4 = 22. A name that is not in the list leaves V as it was. The handler holds this, so the
    // set must stay at its address.
    OnGetValue = [this](const String& VarName, Variant& V) {
      for (size_t f = 0; f < FFields.size(); ++f)
        if (FFields[f] == VarName) V = FValue(FOffset + RecNo(), int(f));
    };
  }
  // The offset is taken only here, so the master must already stand on its record when the detail
  // set is restarted. Master record 2 gives 2 * 9 = 18, and the detail set then runs over rows 18
  // to 26.
  void First() override {
    if (Master) {
      FOffset = (Master->RecNo()) * OrdersPerCustomer;
      SetRangeEndCount(OrdersPerCustomer);
    }
    TfrxUserDataSet::First();
  }
  // Not owned; null for a set that stands alone, whose offset then stays 0.
  TfrxDataSet* Master = nullptr;

 private:
  std::vector<String> FFields;
  std::function<Variant(int, int)> FValue;
  int FOffset = 0;
};
TESSOR_IMPLEMENT_CLASS(TGeneratedDataSet, TfrxUserDataSet)

TfrxMemoView* Memo(TfrxComponent* Band, const String& Name, double L, double W, double H,
                   const String& Text) {
  auto* m = new TfrxMemoView(Band);
  m->SetName(Name);
  m->SetBounds(L, 0, W, H);
  m->SetText(Text);
  return m;
}

template <class B>
B* Band(TfrxReportPage* Page, const String& Name, double Top, double Height) {
  auto* b = new B(Page);
  b->SetName(Name);
  b->SetTop(Top);
  b->SetHeight(Height);
  return b;
}

struct TBenchReport {
  explicit TBenchReport(int Customers, bool FileCache) {
    Setup();
    // Customers is captured by value because the function is called long after this constructor
    // has returned.
    CustomersSet = std::make_unique<TGeneratedDataSet>(
        u"Customers", std::vector<String>{u"Id", u"Name", u"Region"}, Customers,
        [Customers](int Row, int Field) -> Variant {
          switch (Field) {
            case 0: return Variant(Row + 1);
            case 1: return Variant(u"مشتری شماره " + IntToStr(Row + 1));
            // Integer division keeps the customers of a region next to each other, as the group
            // header needs: of 1,000 customers, rows 0 to 99 give Region 1 and row 999 gives 9990
            // / 1000 + 1 = Region 10.
            default: return Variant(u"Region " + IntToStr(Row * Regions / Customers + 1));
          }
        });
    OrdersSet = std::make_unique<TGeneratedDataSet>(
        u"Orders", std::vector<String>{u"Item", u"Qty", u"Price"}, OrdersPerCustomer,
        [](int Row, int Field) -> Variant {
          // Values depend on the row alone, so each run prepares the same report. Row 22 gives
          // item 22, quantity 22 % 7 + 1 = 2 and price 1000 + 22 * 250 = 6500, an amount of 13000.
          switch (Field) {
            case 0: return Variant(u"کالای " + IntToStr(Row % 997));
            case 1: return Variant(Row % 7 + 1);
            default: return Variant(1000 + Row % 50 * 250);
          }
        });
    // Must be set before the report is prepared; without it every customer would show rows 0 to 8.
    OrdersSet->Master = CustomersSet.get();
    Report = std::make_unique<TfrxReport>(nullptr);
    Report->DataSets()->Add(CustomersSet.get());
    Report->DataSets()->Add(OrdersSet.get());
    Report->EngineOptions()->SetUseFileCache(FileCache);
    Report->EngineOptions()->SetEnableThreadSafe(true);
    auto* page = new TfrxReportPage(Report.get());
    page->SetName(u"Page1");
    page->SetPaperSize(11);  // A5
    auto* ph = Band<TfrxPageHeader>(page, u"PageHeader1", 0, 30);
    Memo(ph, u"MemoTitle", 0, 300, 30, u"فهرست سفارش‌ها");
    auto* gh = Band<TfrxGroupHeader>(page, u"GroupHeader1", 40, 30);
    gh->SetCondition(u"Customers.\"Region\"");
    Memo(gh, u"MemoRegion", 0, 300, 30, u"[Customers.\"Region\"]");
    auto* md = Band<TfrxMasterData>(page, u"MasterData1", 80, 30);
    md->SetDataSet(CustomersSet.get());
    Memo(md, u"MemoCustomer", 0, 300, 30, u"[Customers.\"Id\"] [Customers.\"Name\"]");
    // Taller than its memos: nine orders take 675 units of height instead of 270, which drives the
    // page count up.
    auto* dd = Band<TfrxDetailData>(page, u"DetailData1", 120, 75);
    dd->SetDataSet(OrdersSet.get());
    Memo(dd, u"MemoItem", 20, 200, 30, u"[Line]. [Orders.\"Item\"]");
    Memo(dd, u"MemoQty", 230, 60, 30, u"[Orders.\"Qty\"]");
    Memo(dd, u"MemoAmount", 300, 100, 30, u"[<Orders.\"Qty\"> * <Orders.\"Price\">]");
    auto* df = Band<TfrxFooter>(page, u"Footer1", 160, 30);
    Memo(df, u"MemoOrderTotal", 300, 100, 30,
         u"[SUM(<Orders.\"Qty\"> * <Orders.\"Price\">, DetailData1)]");
    auto* gf = Band<TfrxGroupFooter>(page, u"GroupFooter1", 200, 30);
    Memo(gf, u"MemoRegionCount", 0, 300, 30, u"[COUNT(MasterData1)] customers");
    auto* pf = Band<TfrxPageFooter>(page, u"PageFooter1", 400, 30);
    Memo(pf, u"MemoPage", 0, 200, 30, u"[Page#]  [COUNT(DetailData1)]");
    auto* sm = Band<TfrxReportSummary>(page, u"ReportSummary1", 300, 30);
    // BM_PrepareMasterDetail finds this memo by its name and looks for the customer count in its
    // text, so both the name and the COUNT must stay.
    Memo(sm, u"MemoGrand", 0, 300, 30,
         u"[SUM(<Orders.\"Qty\"> * <Orders.\"Price\">, DetailData1)] [COUNT(MasterData1)]");
  }
  // Members are destroyed in reverse order: the report goes first, while the sets it lists still
  // exist, then the orders, then the customers their Master points to.
  std::unique_ptr<TGeneratedDataSet> CustomersSet, OrdersSet;
  std::unique_ptr<TfrxReport> Report;
};

void BM_PrepareMasterDetail(benchmark::State& State) {
  const int customers = int(State.range(0));
  TBenchReport r(customers, State.range(1) != 0);
  long peak = 0;
  Integer pages = 0;
  for (auto _ : State) {
    // Pages of an earlier pass are dropped first, so they do not count as memory held before the
    // run.
    r.Report->PreviewPages()->Clear();
    // Growth is the new high-water mark less this size: 200,000 kB before and a peak of 260,000 kB
    // give 60,000 kB, shown as about 58.6 MB.
    const long before = BenchSupport::StatusKb("VmRSS");
    ResetPeak();
    if (!r.Report->PrepareReport()) State.SkipWithError("the run failed");
    peak = std::max(peak, BenchSupport::StatusKb("VmHWM") - before);
    pages = r.Report->PreviewPages()->Count();
  }
  // The pages hold what the template asks for: the last page ends with the grand totals.
  TfrxReportPage* last = r.Report->PreviewPages()->GetPage(pages - 1);
  auto* grand = last ? dynamic_cast<TfrxCustomMemoView*>(last->FindObject(u"MemoGrand")) : nullptr;
  // If the count is there, the memo's first line becomes the label; a text without a line break is
  // taken whole.
  if (!grand || grand->Text().find(IntToStr(customers)) == String::npos)
    State.SkipWithError("the summary is missing");
  else
    State.SetLabel(UTF8Encode(grand->Text().substr(0, grand->Text().find(u'\r'))));
  // Each customer is one record plus its nine orders: 1,000 customers give 10,000.
  State.counters["records"] = customers * (1 + OrdersPerCustomer);
  State.counters["pages"] = pages;
  State.counters["pages_per_s"] =
      benchmark::Counter(double(pages) * double(State.iterations()), benchmark::Counter::kIsRate);
  State.counters["peak_MB"] = double(peak) / 1024.0;
}
// 100, 1,000 (10,000 records) and 5,000 pages.
BENCHMARK(BM_PrepareMasterDetail)
    ->ArgsProduct({{100, 1000, 5000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_SaveAndReload(benchmark::State& State) {
  // Prepared once, outside the timing; only saving, loading and fetching the last page are
  // measured.
  TBenchReport r(1000, true);
  r.Report->PrepareReport();
  Int64 size = 0;
  for (auto _ : State) {
    TMemoryStream stream;
    r.Report->PreviewPages()->SaveToStream(&stream);
    size = stream.Size();
    // Saving leaves the position at the end, so loading has to start again from 0.
    stream.SetPosition(0);
    TfrxReport copy(nullptr);
    copy.PreviewPages()->LoadFromStream(&stream);
    if (copy.PreviewPages()->Count() != r.Report->PreviewPages()->Count())
      State.SkipWithError("the reloaded report lost pages");
    benchmark::DoNotOptimize(copy.PreviewPages()->GetPage(copy.PreviewPages()->Count() - 1));
  }
  State.counters["pages"] = r.Report->PreviewPages()->Count();
  State.counters["file_MB"] = double(size) / 1048576.0;
}
BENCHMARK(BM_SaveAndReload)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
