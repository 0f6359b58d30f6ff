/*
 * Builds two kinds of report over generated rows and runs them through the engine for the
 * benchmarks. The base class owns the report and a data set that only counts records. The derived
 * constructors load or build a layout, bind its data band to that data set and install a value
 * callback. During a run the callback computes values from the current record number and FRows, so
 * no rows are stored and a given row has the same text in every run. KeptReport and KeptInvoice
 * keep prepared reports, so that benchmarks can share the cost of preparing them.
 */
#include "bench/support/PreparedReports.h"

#include <algorithm>
#include <map>
#include <cstdint>
#include <stdexcept>

#include "platform/classes/Resources.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "report/engine/PreparedPages.h"
#include "report/model/document/Bands.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/MemoViews.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "report/model/document/ReportPages.h"

using namespace FrxAlign;

namespace {

// Digits grouped by thousands, as the invoice window hands amounts over.
String Grouped(int64_t V) {
  const String digits = IntToStr(V);
  String out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits still to come are a multiple of three: in 1234567 that is
    // before the 2 (six left) and the 5 (three left), giving 1,234,567. A minus sign would count
    // as a digit, so V has to be zero or more.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += u',';
    out += digits[i];
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TBenchReport::TBenchReport() {
  FReport = std::make_unique<TfrxReport>(nullptr);
  FReport->EngineOptions()->SetNewSilentMode(simSilent);
  FDataSet = std::make_unique<TfrxUserDataSet>(nullptr);
  // Data sets are found by name in one list of the process, and a benchmark holds several
  // reports: each gets a name of its own, and the invoice's band is bound to it after loading.
  static int made = 0;
  FDataSet->SetUserName(u"BenchRows" + IntToStr(++made));
  // The report gets a plain pointer; ownership stays with FDataSet.
  FReport->DataSets()->Add(FDataSet.get());
}

// Defined here because the header only forward-declares the report and data set classes, and
// unique_ptr needs the complete types to delete them.
TBenchReport::~TBenchReport() = default;

TfrxPreviewPages* TBenchReport::Pages() const { return static_cast<TfrxPreviewPages*>(FReport->PreviewPages()); }

Integer TBenchReport::PageCount() const { return FReport->PreviewPages()->Count(); }

// FRows is set before the run because the value callbacks compare the record number with it while
// the engine works. The data set has no rows of its own: its range end is what stops it after Rows
// records.
void TBenchReport::Prepare(Integer Rows) {
  FRows = Rows;
  FDataSet->SetRangeEnd(reCount);
  FDataSet->SetRangeEndCount(Rows);
  if (!FReport->PrepareReport())
    throw std::runtime_error("the report was not prepared: " + UTF8Encode(FReport->Errors()->Text()));
}

void TBenchReport::PrepareForPages(Integer Pages) {
  // Rows per page from a short run, then corrections by whole pages' worth of rows.
  Prepare(200);
  // The lower bound of 1 keeps the division valid should the trial run yield no pages.
  const double perPage = double(200) / std::max<Integer>(PageCount(), 1);
  // Half a page less aims at the middle of the last page, where a small error in the estimate does
  // not change the page count. If 200 rows fill 8 pages, perPage is 25, and 40 pages start from 25
  // * 40 - 12.5, cut to 987 rows.
  Integer rows = std::max<Integer>(1, Integer(perPage * Pages - perPage / 2));
  for (int attempt = 0; attempt < 6; ++attempt) {
    Prepare(rows);
    const Integer diff = Pages - PageCount();
    if (diff == 0) return;
    // At 25 rows a page, one page too many takes 25 rows off. From the fourth attempt on the step
    // is a quarter of that, here 6, so that the search does not keep jumping back and forth across
    // the target. After six attempts the report stays as last prepared.
    const Integer step = std::max<Integer>(1, Integer(perPage * std::abs(diff) / (attempt < 3 ? 1 : 4)));
    rows = std::max<Integer>(1, rows + (diff > 0 ? step : -step));
  }
}

// ---------------------------------------------------------------------------------------------
// The invoice

namespace {

// Descriptions of one, two and three lines in the layout's description column.
const char16_t* const GoodsKinds[] = {
    u"خودکار آبی",
    u"دفتر صد برگ سیمی با جلد سخت، کاغذ تحریر سفید",
    u"ماشین حساب مهندسی مدل fx-991 با نمایشگر دو خطی، باتری خورشیدی، کیف چرمی و گارانتی یک ساله",
    u"کاغذ A4 هشتاد گرمی، بسته پانصد برگی",
    u"میز اداری مدیریتی با روکش چوب گردو، کشوهای قفل دار و پایه فلزی رنگ کوره ای مشکی",
};

// Both are 64-bit so that their product and the grouping need no conversion.
struct TItem {
  int64_t Quantity, Price;
};

// Depends on the row alone, so no items need to be stored. Quantities run from 1 to 7 and prices
// from 10,000 to 99,000 in whole thousands: row 0 gives 1 at 10,000, row 1 gives 2 at 47,000.
TItem ItemOf(Integer Row) { return {Row % 7 + 1, ((Row * 37) % 90 + 10) * 1000}; }

}  // namespace

TBenchInvoice::TBenchInvoice() {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindResource(u"REPORT1", u"REPORTS", data, size)) throw std::runtime_error("no A4 invoice layout");
  TMemoryStream stream;
  stream.WriteBuffer(data, Int64(size));
  // Writing leaves the position at the end, and the load has to start from the first byte.
  stream.SetPosition(0);
  FReport->LoadFromStream(&stream);
  // Loading can change the report's list of data sets, so this one is added again if it is no
  // longer there.
  if (!FReport->DataSets()->Find(FDataSet.get())) FReport->DataSets()->Add(FDataSet.get());
  // The layout names its data set "UserDataSet1": its band takes this report's own.
  FReport->EngineOptions()->SetNewSilentMode(simSilent);
  if (auto* band = dynamic_cast<TfrxDataBand*>(FReport->FindObject(u"MasterData1"))) band->SetDataSet(FDataSet.get());
  // Answers as the invoice window does: every value text, amounts grouped.
  FReport->OnGetValue = [this](const String& Name, Variant& Value) {
    static const std::pair<const char16_t*, const char16_t*> fields[] = {
        {u"cmbTittle", u"فاکتور فروش"},
        {u"txtNumber", u"1403-0125"},
        {u"txtDate", u"1403/09/21"},
        {u"txtComName", u"فروشگاه لوازم التحریر و ماشین های اداری پارسیان"},
        {u"txtComBCode", u"411123456789"},
        {u"txtComPCode", u"1591633111"},
        {u"txtComTell", u"021-88776655"},
        {u"txtComAdr", u"تهران، خیابان انقلاب، کوچه نوبهار، پلاک 12"},
        {u"txtCustName", u"شرکت بازرگانی آریا"},
        {u"txtCustBCode", u"411987654321"},
        {u"txtCustPCode", u"1461814911"},
        {u"txtCustTell", u"021-44556677"},
        {u"txtCustAdr", u"تهران، شهرک غرب، بلوار فرحزادی، پلاک 45"},
        {u"seTakhfif", u"(%5)"},
        {u"seMalyat", u"(%9)"},
        {u"memNote", u"مبلغ به حروف\r\nتحویل در محل فروشگاه؛ اعتبار این فاکتور یک هفته است."},
    };
    // Record numbers count from 0. A column name asked for outside the rows matches none of the
    // branches below and leaves Value untouched.
    const Integer row = FDataSet->RecNo();
    if (Name.size() == 2 && Name[0] == u'C' && Name[1] >= u'0' && Name[1] <= u'5' && row >= 0 && row < FRows) {
      // Row 1, for example, prints number 2, quantity 2, price 47,000 and amount 94,000. The
      // remark in C5 appears on every fifth row, beginning with the first, and is empty on the
      // others.
      const TItem it = ItemOf(row);
      switch (Name[1]) {
        case u'0': Value = Variant(IntToStr(row + 1)); break;
        case u'1': Value = Variant(RowText(row)); break;
        case u'2': Value = Variant(Grouped(it.Quantity)); break;
        case u'3': Value = Variant(Grouped(it.Price)); break;
        case u'4': Value = Variant(Grouped(it.Quantity * it.Price)); break;
        default: Value = Variant(row % 5 == 0 ? String(u"ارسال با پیک") : String()); break;
      }
      return;
    }
    if (Name.size() == 2 && (Name[0] == u'S' || Name[0] == u'R' || Name == u"MN")) {
      Value = Variant(Grouped(int64_t(FRows) * 1234567));
      return;
    }
    for (const auto& [n, v] : fields)
      if (Name == n) {
        Value = Variant(String(v));
        return;
      }
  };
}

// The value callback prints this same text, so a search for it matches the page. The printed
// number is Row + 1 while the descriptions repeat after five rows: row 5 is number 6 with the
// first description again.
String TBenchInvoice::RowText(Integer Row) const {
  return u"کالای شماره " + IntToStr(Row + 1) + u" " + GoodsKinds[size_t(Row) % std::size(GoodsKinds)];
}

// ---------------------------------------------------------------------------------------------
// The text report

namespace {

// Sentences with Persian and Latin digits, Latin words, phone numbers, dates and punctuation.
const char16_t* const Sentences[] = {
    u"سفارش شماره %n در تاریخ ۱۴۰۳/۰۹/۲۱ ثبت شد و کالا تا سه روز کاری ارسال می شود.",
    u"برای پیگیری با شماره ۰۲۱-۸۸۷۷۶۶۵۵ یا 0912-345-6789 تماس بگیرید؛ پاسخگویی از ساعت 8 تا 17 است.",
    u"نسخه جدید نرم افزار Invoice Manager 2.4 با پشتیبانی از USB-C و Bluetooth 5.0 عرضه شد.",
    u"مبلغ کل %n ریال است که ۹ درصد آن مالیات بر ارزش افزوده و 5% آن تخفیف ویژه مشتریان قدیمی است.",
    u"لطفاً پیش از امضای قرارداد، بندهای ۳ و ۷ را با دقت بخوانید و در صورت ابهام با واحد حقوقی (Legal) مشورت کنید.",
    u"کد رهگیری مرسوله %n است و وضعیت آن را می توانید در سامانه Tracking مشاهده کنید.",
    u"جلسه بعدی هیئت مدیره روز دوشنبه ساعت ۱۰:۳۰ در دفتر مرکزی، طبقه 4، برگزار خواهد شد.",
};

// Joins two to five consecutive sentences, wrapping round at the end of the list. Row 0 takes
// sentences 0 and 1, row 1 takes 3 to 5, and row 2 takes 6, 0, 1 and 2. The varying length makes
// the rows differ in height.
String Paragraph(Integer Row) {
  String out;
  const Integer count = 2 + Row % 4;
  for (Integer i = 0; i < count; ++i) {
    String s = Sentences[size_t(Row * 3 + i) % std::size(Sentences)];
    const size_t at = s.find(u"%n");
    // One replacement is enough because no sentence holds the mark twice. The number depends on
    // the row, so sentences of one paragraph share it: 1000 in row 0, 8919 in row 1.
    if (at != String::npos) s.replace(at, 2, IntToStr(int64_t(Row) * 7919 % 1000000 + 1000));
    if (!out.empty()) out += u' ';
    out += s;
  }
  return out;
}

// Gives the memos of the text report their common look, right to left and aligned right. Callers
// override single settings afterwards, as the title does with its font size and the page number
// with its alignment.
TfrxMemoView* Memo(TfrxComponent* Parent, const String& Name, Extended L, Extended T, Extended W, Extended H) {
  auto* m = new TfrxMemoView(Parent);
  m->SetName(Name);
  m->SetBounds(L, T, W, H);
  m->Font()->SetName(u"Tahoma");
  m->Font()->SetSize(10);
  m->SetRTLReading(true);
  m->SetHAlign(haRight);
  m->SetGapX(4);
  m->SetGapY(2);
  return m;
}

// A small logo: a filled disc and a band of colour on white.
std::unique_ptr<TBitmap> Logo() {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  bmp->SetSize(96, 96);
  TCanvas* c = bmp->Canvas();
  c->Brush()->SetColor(clWhite);
  c->FillRect(TRect(0, 0, 96, 96));
  // TColor holds blue in the high byte and red in the low one, so this is a blue disc and the band
  // below is orange.
  c->Brush()->SetColor(TColor(0x8F5F1F));
  c->Ellipse(8, 8, 88, 88);
  c->Brush()->SetColor(TColor(0x2FA0E0));
  c->FillRect(TRect(20, 42, 76, 54));
  return bmp;
}

}  // namespace

TBenchTextReport::TBenchTextReport() {
  // The invoice layouts' script language, whose expressions ask the value callback for names.
  FReport->SetScriptLanguage(u"ZoraduZivede");
  // The page, and the bands and memos under it, are created with a parent and are not deleted in
  // this class.
  auto* page = new TfrxReportPage(FReport.get());
  page->SetName(u"Page1");
  page->SetSizeAndDimensions(9, 210, 297);
  page->SetLeftMargin(10);
  page->SetRightMargin(10);
  page->SetTopMargin(10);
  page->SetBottomMargin(10);
  page->Font()->SetName(u"Tahoma");
  // The 190 mm left between the two 10 mm margins, in pixels at 96 to the inch: 190 / 25.4 * 96 =
  // 718.1.
  const Extended width = 718;

  auto* header = new TfrxPageHeader(page);
  header->SetName(u"PageHeader1");
  header->SetBounds(0, 0, width, 70);
  auto* logo = new TfrxPictureView(header);
  logo->SetName(u"Logo");
  logo->SetBounds(width - 64, 2, 64, 64);
  auto bmp = Logo();
  logo->Picture()->Assign(bmp.get());
  // The title is 80 pixels narrower than the band: 64 for the logo at the right edge and a gap of
  // 16.
  TfrxMemoView* title = Memo(header, u"Title", 0, 14, width - 80, 36);
  title->SetText(u"گزارش عملکرد فصل پاییز، واحد فروش و پشتیبانی");
  title->Font()->SetSize(14);
  title->Font()->SetStyle(TFontStyles{fsBold});
  title->Font()->SetColor(TColor(0x5F3A1F));
  title->SetColor(TColor(0xF3EAE4));
  title->SetVAlign(vaCenter);
  title->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});

  auto* data = new TfrxMasterData(page);
  data->SetName(u"MasterData1");
  data->SetBounds(0, 90, width, 40);
  data->SetDataSet(FDataSet.get());
  // Works together with the memo's smActualHeight below: the memo grows to fit its paragraph and
  // the band grows with it. The height of 40 is only the starting size.
  data->SetStretched(true);
  TfrxMemoView* text = Memo(data, u"Paragraph", 0, 0, width, 40);
  // The brackets mark an expression. Its name P is what the callback at the end of this
  // constructor answers with the row's paragraph.
  text->SetText(u"[P]");
  text->SetStretchMode(smActualHeight);
  text->Frame()->SetTyp(TfrxFrameTypes{ftBottom});
  text->Frame()->SetColor(TColor(0xA0A0A0));

  auto* footer = new TfrxPageFooter(page);
  footer->SetName(u"PageFooter1");
  footer->SetBounds(0, 1040, width, 24);
  TfrxMemoView* number = Memo(footer, u"PageNo", 0, 0, width, 22);
  number->SetText(u"صفحه [Page#]");
  number->SetHAlign(haCenter);
  number->SetColor(TColor(0xF0F0F0));
  number->Frame()->SetTyp(TfrxFrameTypes{ftTop});

  // The callback keeps this pointer and reads FDataSet and FRows through it, so the object must
  // stay where it was created; the base class forbids copying.
  FReport->OnGetValue = [this](const String& Name, Variant& Value) {
    const Integer row = FDataSet->RecNo();
    if (Name == u"P" && row >= 0 && row < FRows) Value = Variant(RowText(row));
  };
}

String TBenchTextReport::RowText(Integer Row) const { return Paragraph(Row); }

// ---------------------------------------------------------------------------------------------

TBenchReport& KeptReport(TBenchReportKind Kind, Integer Pages) {
  // The key holds kind and page count, so each pair is prepared once. Callers get a reference to
  // the shared object: preparing it again with another count would change it for later callers of
  // the same key.
  static std::map<std::pair<int, Integer>, std::unique_ptr<TBenchReport>> kept;
  auto& slot = kept[{int(Kind), Pages}];
  if (!slot) {
    if (Kind == rkInvoice)
      slot = std::make_unique<TBenchInvoice>();
    else
      slot = std::make_unique<TBenchTextReport>();
    slot->PrepareForPages(Pages);
  }
  return *slot;
}

// Keyed by items rather than pages and kept in a map of its own, so an invoice of 200 goods and
// one of 200 pages stay separate reports.
TBenchInvoice& KeptInvoice(Integer Items) {
  static std::map<Integer, std::unique_ptr<TBenchInvoice>> kept;
  auto& slot = kept[Items];
  if (!slot) {
    slot = std::make_unique<TBenchInvoice>();
    slot->Prepare(Items);
  }
  return *slot;
}
