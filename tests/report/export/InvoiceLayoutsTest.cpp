// The two printed invoice layouts (A4 and A5) as the program embeds them: loaded from their
// resources and run over a user data set with a value callback that answers like the invoice
// window (amounts already grouped, percentages as "(%5)"). Golden dumps of the prepared pages,
// page breaks with the header repeated and the totals on the last page only, the alternate
// shading of the A4 rows, the names the layouts ask for, and the exported PDF's text and look.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/report/export/PdfCopySets.h"
#include "tests/report/export/PdfFixtures.h"
#include "tests/report/support/PreparedPagesDump.h"

#include "platform/classes/Resources.h"
#include "platform/classes/Streams.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "report/engine/ReportEngine.h"
#include "report/export/XlsExport.h"
#include "report/model/document/DataSets.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/XmlSerializer.h"

using namespace FrxAlign;

using namespace PdfFixtures;

namespace {

struct TItem {
  String Description;
  int64_t Quantity;
  int64_t Price;
  String Remarks;
};

// Digits grouped by thousands, as the window formats amounts with ",0".
String Grouped(int64_t V) {
  String digits = IntToStr(V < 0 ? -V : V), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += u',';
    out += digits[i];
  }
  return V < 0 ? u"-" + out : out;
}

// One invoice as the window would hand it over: every value already text.
struct TInvoice {
  std::vector<TItem> Items;
  std::map<String, String> Fields;

  static TInvoice Stationery() {
    TInvoice inv;
    inv.Items = {{u"خودکار آبی", 12, 15000, u"جعبه دوازده عددی"},
                 {u"دفتر صد برگ سیمی", 5, 45000, u""},
                 {u"ماشین حساب مهندسی مدل fx-991", 1, 1250000, u"گارانتی یک ساله"}};
    inv.Complete(u"یک میلیون و هفتصد و سیزده هزار و هفتصد و پنجاه و دو ریال");
    return inv;
  }

  static TInvoice Generated(Integer Count) {
    TInvoice inv;
    for (Integer i = 1; i <= Count; ++i)
      inv.Items.push_back({u"کالای شماره " + IntToStr(i), i % 7 + 1, ((i * 37) % 90 + 10) * 1000,
                           i % 5 == 0 ? String(u"ارسال با پیک") : String()});
    inv.Complete(u"مبلغ به حروف");
    return inv;
  }

  // Five items whose words are joined with a zero-width non-joiner (the invoice's face, Tahoma,
  // has no glyph for it), with digits, Latin words and a lam-alef ligature inside.
  static TInvoice Joined() {
    TInvoice inv;
    inv.Items = {{u"کتاب‌های درسی پایه‌ی سوم", 12, 85000, u"جلد‌ها نو"},
                 {u"نوشت‌افزار مدرسه بسته ۵ عددی", 5, 120000, u""},
                 {u"خودکار آبی Bic مدل Cristal", 40, 9000, u"بسته‌های ۱۰ عددی"},
                 {u"دفترچه‌ی یادداشت A5 صد برگ", 10, 35000, u"می‌رسد"},
                 {u"ماشین‌حساب مهندسی fx-991", 1, 1250000, u"گارانتی یک‌ساله"}};
    inv.Complete(u"دو میلیون و سیصد و شصت‌وپنج هزار ریال");
    inv.Fields[u"txtComName"] = u"فروشگاه نوشت‌افزار مهر";
    inv.Fields[u"txtComAdr"] = u"تهران، خیابان انقلاب، کوچه‌ی نوبهار، پلاک ۱۲";
    inv.Fields[u"txtCustName"] = u"کتاب‌فروشی‌های زنجیره‌ای آریا";
    return inv;
  }

  // The longest values an invoice is likely to carry: a seller name of two lines, long
  // addresses and remarks, amounts of billions of rials.
  static TInvoice Long() {
    TInvoice inv;
    inv.Items = {{u"میز اداری مدیریتی با روکش چوب گردو و کشوهای قفل دار", 1200, 9500000,
                  u"تحویل در انبار خریدار پس از هماهنگی تلفنی با واحد تدارکات"},
                 {u"صندلی", 999, 12750000, u""},
                 {u"ماشین حساب مهندسی مدل fx-991", 3, 1250000, u"گارانتی یک ساله"}};
    inv.Complete(u"بیست و شش میلیارد و سیصد و هشتاد و شش میلیون و پانصد و بیست و پنج هزار و "
                 u"سیصد و پنجاه و هفت ریال");
    inv.Fields[u"txtComName"] = u"فروشگاه لوازم التحریر و ماشین های اداری پارسیان\r\n"
                                u"نمایندگی رسمی فروش و خدمات پس از فروش";
    inv.Fields[u"txtComAdr"] =
        u"تهران، خیابان انقلاب اسلامی، بین خیابان فلسطین و خیابان وصال شیرازی، کوچه نوبهار، پلاک 12، واحد 3";
    inv.Fields[u"txtCustName"] = u"شرکت بازرگانی و صنعتی آریا ترابر خاورمیانه (سهامی خاص)";
    inv.Fields[u"txtCustAdr"] =
        u"تهران، شهرک غرب، بلوار دادمان، خیابان فرحزادی، نبش کوچه سوم، ساختمان نگین، طبقه 4";
    inv.Fields[u"txtNumber"] = u"1403-0125";
    inv.Fields[u"txtComTell"] = u"021-88776655";
    return inv;
  }

  void Complete(const String& Words) {
    int64_t qty = 0, sum = 0;
    for (const TItem& it : Items) {
      qty += it.Quantity;
      sum += it.Quantity * it.Price;
    }
    const int64_t discount = sum * 5 / 100;
    const int64_t after = sum - discount;
    const int64_t tax = after * 9 / 100;
    const int64_t levies = 0;
    Fields = {
        {u"cmbTittle", u"فاکتور فروش"},
        {u"txtNumber", u"125"},
        {u"txtDate", u"1403/09/21"},
        {u"txtComName", u"فروشگاه لوازم التحریر پارسیان"},
        {u"txtComBCode", u"411123456789"},
        {u"txtComPCode", u"1591633111"},
        {u"txtComTell", u"021-88776655"},
        {u"txtComAdr", u"تهران، خیابان انقلاب، کوچه نوبهار، پلاک 12"},
        {u"txtCustName", u"شرکت بازرگانی آریا"},
        {u"txtCustBCode", u"411987654321"},
        {u"txtCustPCode", u"1461814911"},
        {u"txtCustTell", u"021-44556677"},
        {u"txtCustAdr", u"تهران، شهرک غرب، بلوار فرحزادی، پلاک 45"},
        {u"S2", Grouped(qty)},
        {u"S4", Grouped(sum)},
        {u"R1", Grouped(discount)},
        {u"R2", Grouped(after)},
        {u"R3", Grouped(tax)},
        {u"R4", Grouped(levies)},
        {u"seTakhfif", u"(%5)"},
        {u"seMalyat", u"(%9)"},
        {u"MN", Grouped(after + tax + levies)},
        {u"memNote", Words + u"\r\n" + u"تحویل در محل فروشگاه؛ اعتبار این فاکتور یک هفته است."},
    };
  }

  // The value of column Col of item Row (from 0).
  String Cell(Integer Col, Integer Row) const {
    const TItem& it = Items[size_t(Row)];
    switch (Col) {
      case 0: return IntToStr(Row + 1);
      case 1: return it.Description;
      case 2: return Grouped(it.Quantity);
      case 3: return Grouped(it.Price);
      case 4: return Grouped(it.Quantity * it.Price);
      default: return it.Remarks;
    }
  }
};

// One layout loaded from its resource with the data set and callback the window gives it.
struct TLayout {
  std::unique_ptr<TfrxReport> Report;
  std::unique_ptr<TfrxUserDataSet> DataSet;
  TInvoice Invoice;
  std::vector<String> Asked;   // every name the callback was asked, in order
  std::set<String> Unknown;    // names the callback had no answer for
  bool Loaded = false;         // the resource was found

  // The data set exists before the layout is read: the data band looks its data set up by
  // name while it is read, and a data set made later would leave the band without one.
  TLayout(const String& Resource, TInvoice Inv) : Invoice(std::move(Inv)) {
    Report = std::make_unique<TfrxReport>(nullptr);
    Report->EngineOptions()->SetNewSilentMode(simSilent);
    DataSet = std::make_unique<TfrxUserDataSet>(nullptr);
    DataSet->SetUserName(u"UserDataSet1");
    Report->DataSets()->Add(DataSet.get());
    const uint8_t* data = nullptr;
    size_t size = 0;
    Loaded = FindResource(Resource, u"REPORTS", data, size);
    if (!Loaded) return;
    TMemoryStream stream;
    stream.WriteBuffer(data, Int64(size));
    stream.SetPosition(0);
    Report->LoadFromStream(&stream);
    if (!Report->DataSets()->Find(DataSet.get())) Report->DataSets()->Add(DataSet.get());
    Report->OnGetValue = [this](const String& Name, Variant& Value) { Answer(Name, Value); };
  }

  // The layout as our serializer writes it, read back in place of the resource.
  void SaveAndReload() {
    TMemoryStream saved;
    Report->SaveToStream(&saved);
    saved.SetPosition(0);
    Report->LoadFromStream(&saved);
    if (!Report->DataSets()->Find(DataSet.get())) Report->DataSets()->Add(DataSet.get());
  }

  void Answer(const String& Name, Variant& Value) {
    Asked.push_back(Name);
    if (Name.size() == 2 && Name[0] == u'C' && Name[1] >= u'0' && Name[1] <= u'5') {
      const Integer row = DataSet->RecNo();
      if (row >= 0 && size_t(row) < Invoice.Items.size()) {
        Value = Variant(Invoice.Cell(Name[1] - u'0', row));
        return;
      }
    }
    auto it = Invoice.Fields.find(Name);
    if (it != Invoice.Fields.end()) {
      Value = Variant(it->second);
      return;
    }
    Unknown.insert(Name);
  }

  bool Prepare() {
    DataSet->SetRangeEnd(reCount);
    DataSet->SetRangeEndCount(Integer(Invoice.Items.size()));
    return Report->PrepareReport();
  }

  TfrxPreviewPages* Pages() const { return dynamic_cast<TfrxPreviewPages*>(Report->PreviewPages()); }
  Integer PageCount() const { return Report->PreviewPages()->Count(); }
  TfrxReportPage* Page(Integer I) const { return Report->PreviewPages()->GetPage(I); }
};

// ---------------------------------------------------------------------------------------------
// A memo's text without its trailing line breaks; prepared pages dumped with colours and pictures.

String TextOf(TfrxComponent* Obj) {
  auto* memo = dynamic_cast<TfrxCustomMemoView*>(Obj);
  if (!memo) return String();
  String text = memo->Text();
  while (text.size() >= 2 && text.compare(text.size() - 2, 2, u"\r\n") == 0)
    text.resize(text.size() - 2);
  return text;
}

std::string Dump(const TLayout& L) {
  return DumpPreparedPages(L.Report.get(), TDumpOptions{true, true});
}

std::string GoldenPath(const std::string& Name) {
  return TestSupport::SourcePath("tests/report/export/fixtures/" + Name).string();
}

void ExpectGolden(const std::string& Actual, const std::string& Name) {
  if (TestSupport::UpdatingReferences()) {
    std::filesystem::create_directories(std::filesystem::path(GoldenPath(Name)).parent_path());
    std::ofstream(GoldenPath(Name), std::ios::binary) << Actual;
  }
  EXPECT_EQ(Actual, TestSupport::ReadFile(GoldenPath(Name))) << Name;
}

// Bands of a prepared page by name, in page order.
std::vector<TfrxComponent*> BandsNamed(TfrxReportPage* Page, const String& Name) {
  std::vector<TfrxComponent*> out;
  for (Integer i = 0; i < Page->Objects()->Count(); ++i)
    if (Page->Objects()->Items(i)->Name() == Name) out.push_back(Page->Objects()->Items(i));
  return out;
}

TfrxComponent* Child(TfrxComponent* Band, const String& Name) {
  for (Integer i = 0; i < Band->Objects()->Count(); ++i)
    if (Band->Objects()->Items(i)->Name() == Name) return Band->Objects()->Items(i);
  return nullptr;
}

// A prepared page drawn by the store as the preview draws it, at Scale, on white.
std::unique_ptr<TBitmap> DrawnPage(const TLayout& L, Integer Index, double Scale) {
  TfrxReportPage* page = L.Page(Index);
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetPixelFormat(pf24bit);
  const Integer w = Integer(page->PaperWidth() * fr01cm * Scale);
  const Integer h = Integer(page->PaperHeight() * fr01cm * Scale);
  bmp->SetSize(w, h);
  bmp->Canvas()->Brush()->SetColor(clWhite);
  bmp->Canvas()->FillRect(TRect(0, 0, w, h));
  L.Pages()->DrawPage(Index, bmp->Canvas(), Scale, Scale, 0, 0);
  return bmp;
}

struct TLayoutCase {
  const char* Name;      // for messages and file names
  const char16_t* Resource;
  bool A4;
};

const TLayoutCase Layouts[] = {{"a4", u"REPORT1", true}, {"a5", u"REPORTA5", false}};

class InvoiceLayoutsTest : public ::testing::TestWithParam<TLayoutCase> {
 protected:
  void SetUp() override {
    EnsureUnits();
    InitReportEngineUnit();
  }
  void TearDown() override { DoneReportEngineUnit(); }
  TestSupport::ScopedClock Clock{TDateTime(46000.5)};
};

// ---------------------------------------------------------------------------------------------

// Each layout is one page "Page1" of its paper with 5 mm margins, a data band on the user data
// set, the script the program relies on, and exactly the fixed texts and bracketed names of an
// invoice.
TEST_P(InvoiceLayoutsTest, LayoutHoldsThePageBandsAndTexts) {
  const TLayoutCase c = GetParam();
  TLayout l(c.Resource, TInvoice::Stationery());
  ASSERT_TRUE(l.Loaded) << c.Name;
  EXPECT_EQ(l.Report->Errors()->Count(), 0) << Utf8(l.Report->Errors()->Text());
  EXPECT_EQ(l.Report->ScriptLanguage(), u"ZoraduZivede");
  // One report page (beside the report's own data page).
  TfrxReportPage* page = nullptr;
  Integer reportPages = 0;
  for (Integer i = 0; i < l.Report->PagesCount(); ++i)
    if (auto* p = dynamic_cast<TfrxReportPage*>(l.Report->Pages(i))) {
      page = p;
      ++reportPages;
    }
  ASSERT_EQ(reportPages, 1);
  EXPECT_EQ(page->Name(), u"Page1");
  EXPECT_EQ(page->PaperWidth(), c.A4 ? 210 : 145);
  EXPECT_EQ(page->PaperHeight(), c.A4 ? 297 : 210);
  EXPECT_EQ(page->PaperSize(), c.A4 ? 9 : 256);
  for (Extended m : {page->LeftMargin(), page->RightMargin(), page->TopMargin(), page->BottomMargin()})
    EXPECT_EQ(m, 5);
  EXPECT_EQ(page->Font()->Name(), u"Tahoma");
  EXPECT_EQ(page->Font()->Height(), -13);
  auto* data = dynamic_cast<TfrxMasterData*>(l.Report->FindObject(u"MasterData1"));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->DataSetName(), u"UserDataSet1");
  EXPECT_TRUE(data->Stretched());
  EXPECT_NE(dynamic_cast<TfrxPageHeader*>(l.Report->FindObject(u"PageHeader1")), nullptr);
  EXPECT_NE(dynamic_cast<TfrxColumnFooter*>(l.Report->FindObject(u"ColumnFooter1")), nullptr);
  EXPECT_NE(dynamic_cast<TfrxReportSummary*>(l.Report->FindObject(u"ReportSummary1")), nullptr);

  const String script = l.Report->ScriptText()->Text();
  auto* arm = dynamic_cast<TfrxPictureView*>(l.Report->FindObject(u"imgArm"));
  if (c.A4) {
    EXPECT_NE(script.find(u"hi: Boolean"), String::npos);
    EXPECT_NE(script.find(u"procedure Memo55OnBeforePrint"), String::npos);
    EXPECT_NE(script.find(u"$FFEEEE"), String::npos);
    auto* memo55 = dynamic_cast<TfrxMemoView*>(l.Report->FindObject(u"Memo55"));
    ASSERT_NE(memo55, nullptr);
    EXPECT_EQ(memo55->Parent(), data);
    EXPECT_EQ(memo55->OnBeforePrint(), u"Memo55OnBeforePrint");
    EXPECT_TRUE(TextOf(memo55).empty());
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->Parent(), l.Report->FindObject(u"PageHeader1"));
    ASSERT_NE(arm->Picture()->Graphic(), nullptr);
    EXPECT_GT(arm->Picture()->Width(), 32);
  } else {
    // The empty program.
    EXPECT_EQ(Trim(script), u"begin\r\n\r\nend.");
    EXPECT_EQ(l.Report->FindObject(u"Memo55"), nullptr);
    EXPECT_EQ(arm, nullptr);
  }

  // The captions, the item cells and the sums of the totals row stand in the same columns,
  // right to left from the row number, and fill the width of the page.
  const Integer columns = c.A4 ? 6 : 5;
  Extended right = data->Width();
  for (Integer i = 0; i < columns; ++i) {
    TfrxComponent* caption = l.Report->FindObject(u"MemoCaption" + IntToStr(i));
    TfrxComponent* cell = l.Report->FindObject(u"MemoC" + IntToStr(i));
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(cell, nullptr);
    EXPECT_NEAR(cell->Left() + cell->Width(), right, 0.01) << i;
    EXPECT_NEAR(caption->Left(), cell->Left(), 0.01) << i;
    EXPECT_NEAR(caption->Width(), cell->Width(), 0.01) << i;
    if (TfrxComponent* sum = l.Report->FindObject(u"MemoS" + IntToStr(i))) {
      EXPECT_NEAR(sum->Left(), cell->Left(), 0.01) << i;
      EXPECT_NEAR(sum->Width(), cell->Width(), 0.01) << i;
    }
    right = cell->Left();
  }
  EXPECT_NEAR(right, 0, 0.01);

  // Every memo text of the layout, sorted.
  std::vector<String> texts;
  TListOf<TfrxComponent>* all = l.Report->AllObjects();
  for (Integer k = 0; k < all->Count(); ++k) {
    TfrxComponent* o = all->Items(k);
    if (auto* memo = dynamic_cast<TfrxCustomMemoView*>(o)) {
      const String t = TextOf(memo);
      if (!t.empty()) texts.push_back(t);
      if (!t.empty() && o->Name() != u"MemoMaker") {
        EXPECT_TRUE(memo->RTLReading()) << Utf8(o->Name());
        EXPECT_NE(memo->HAlign(), haLeft) << Utf8(o->Name());
      }
    }
  }
  std::sort(texts.begin(), texts.end());
  const String tatweel(4, u'\u0640');
  std::vector<String> expected = {
      u"[cmbTittle]", u"شماره :", u"[txtNumber]", u"تاریخ :", u"[txtDate]",
      u"صفحه [Page] از [TotalPages#]", u"[txtComName]", u"[txtComBCode]", u"[txtComPCode]",
      u"[txtComTell]", u"[txtComAdr]", u"تلفن :", u"نشانی :", u"ردیف", u"شرح", u"تعداد", u"فی",
      u"قیمت کل", u"[C0]", u"[C1]", u"[C2]", u"[C3]", u"[C4]", u"[S2]", u"[S4]", u"تخفیف :",
      u"[R1] [seTakhfif]", u"جمع بعد از تخفیف :", u"[R2]", u"مالیات :", u"[R3] [seMalyat]",
      u"عوارض :", u"[R4]", u"مبلغ قابل پرداخت :", u"[MN]", u"QuorvinSoftware"};
  if (c.A4) {
    for (const char16_t* t :
         {u"کد اقتصادی :", u"کد اقتصادی :", u"کد پستی :", u"کد پستی :", u"تلفن :", u"نشانی :",
          u"نام شخص حقیقی / حقوقی :", u"خریدار", u"[txtCustName]", u"[txtCustBCode]",
          u"[txtCustPCode]", u"[txtCustTell]", u"[txtCustAdr]", u"ملاحظات", u"[C5]",
          u"توضیحات : [memNote]", u"امضاء فروشنده", u"امضاء خریدار"})
      expected.push_back(t);
    expected.push_back(u"جم" + tatweel + u"ع تس" + tatweel + u"ور :");
  } else {
    for (const char16_t* t :
         {u"کداقتصادی:", u"کدپستی :", u"جمع تسور", u"توضیحات :", u"[memNote]"})
      expected.push_back(t);
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(texts, expected);
}

// Three items: the whole prepared invoice is pinned by its golden dump.
TEST_P(InvoiceLayoutsTest, ThreeItemsMatchTheGoldenDump) {
  const TLayoutCase c = GetParam();
  TLayout l(c.Resource, TInvoice::Stationery());
  ASSERT_TRUE(l.Loaded);
  ASSERT_TRUE(l.Prepare()) << Utf8(l.Report->Errors()->Text());
  EXPECT_EQ(l.Report->Errors()->Count(), 0) << Utf8(l.Report->Errors()->Text());
  EXPECT_EQ(l.PageCount(), 1);
  ExpectGolden(Dump(l), std::string("invoice-") + c.Name + ".golden.xml");
}

// Saved by the report library and read back (as a designer would keep it), each layout
// prepares the same pages, the emblem and the script included.
TEST_P(InvoiceLayoutsTest, SavedAndReadBackPreparesTheSamePages) {
  const TLayoutCase c = GetParam();
  TLayout l(c.Resource, TInvoice::Stationery());
  ASSERT_TRUE(l.Loaded);
  l.SaveAndReload();
  EXPECT_EQ(l.Report->Errors()->Count(), 0) << Utf8(l.Report->Errors()->Text());
  ASSERT_TRUE(l.Prepare()) << Utf8(l.Report->Errors()->Text());
  EXPECT_EQ(Dump(l), TestSupport::ReadFile(GoldenPath(std::string("invoice-") + c.Name + ".golden.xml")));
  if (c.A4) {
    auto* arm = dynamic_cast<TfrxPictureView*>(l.Report->FindObject(u"imgArm"));
    ASSERT_NE(arm, nullptr);
    EXPECT_GT(arm->Picture()->Width(), 32);
  }
}

// The callback is asked exactly the names of the layout, the item names once per item with the
// data set on that item, and answers them all: no bracket is left in the prepared text.
TEST_P(InvoiceLayoutsTest, CallbackAnswersEveryNameTheLayoutAsks) {
  const TLayoutCase c = GetParam();
  TLayout l(c.Resource, TInvoice::Stationery());
  ASSERT_TRUE(l.Loaded);
  ASSERT_TRUE(l.Prepare());
  EXPECT_TRUE(l.Unknown.empty()) << Utf8(*l.Unknown.begin());
  std::set<String> asked(l.Asked.begin(), l.Asked.end());
  std::set<String> expected = {u"cmbTittle", u"txtNumber", u"txtDate", u"txtComName",
                               u"txtComBCode", u"txtComPCode", u"txtComTell", u"txtComAdr",
                               u"C0", u"C1", u"C2", u"C3", u"C4", u"S2", u"S4", u"R1", u"R2",
                               u"R3", u"R4", u"seTakhfif", u"seMalyat", u"memNote", u"MN"};
  if (c.A4)
    for (const char16_t* n : {u"txtCustName", u"txtCustBCode", u"txtCustPCode", u"txtCustTell",
                              u"txtCustAdr", u"C5"})
      expected.insert(n);
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(std::count(l.Asked.begin(), l.Asked.end(), String(u"C1")), 3);
  for (Integer p = 0; p < l.PageCount(); ++p) {
    TListOf<TfrxComponent>* all = l.Page(p)->AllObjects();
    for (Integer k = 0; k < all->Count(); ++k) {
      TfrxComponent* o = all->Items(k);
      const String t = TextOf(o);
      if (t == u"صفحه 1 از [TotalPages#]") continue;  // expanded when drawn
      EXPECT_EQ(t.find(u'['), String::npos) << Utf8(o->Name()) << ": " << Utf8(t);
    }
  }
}

// The longest likely values fit their boxes: no text of a prepared memo needs more height than
// it has, a text that cannot wrap (labels, amounts) fits its width with a little to spare, so
// that no device wraps or clips it, no two texts of a band
// overlap, every object stays inside its band and the bands do not overlap.
TEST_P(InvoiceLayoutsTest, NothingIsCutOrOverlapping) {
  const TLayoutCase c = GetParam();
  for (bool longest : {false, true}) {
    SCOPED_TRACE(longest ? "long values" : "usual values");
    TLayout l(c.Resource, longest ? TInvoice::Long() : TInvoice::Stationery());
    ASSERT_TRUE(l.Loaded);
    ASSERT_TRUE(l.Prepare());
    for (Integer p = 0; p < l.PageCount(); ++p) {
      TfrxReportPage* page = l.Page(p);
      const Extended pageWidth =
          (page->PaperWidth() - page->LeftMargin() - page->RightMargin()) * fr01cm;
      std::vector<TfrxComponent*> bands;
      for (Integer b = 0; b < page->Objects()->Count(); ++b) bands.push_back(page->Objects()->Items(b));
      for (size_t i = 0; i < bands.size(); ++i) {
        TfrxComponent* band = bands[i];
        EXPECT_LE(band->Left() + band->Width(), pageWidth + 0.5) << Utf8(band->Name());
        for (size_t j = i + 1; j < bands.size(); ++j)
          EXPECT_TRUE(bands[j]->Top() >= band->Top() + band->Height() - 0.01 ||
                      band->Top() >= bands[j]->Top() + bands[j]->Height() - 0.01)
              << Utf8(band->Name()) << " and " << Utf8(bands[j]->Name());
        std::vector<TfrxCustomMemoView*> texts;
        for (Integer k = 0; k < band->Objects()->Count(); ++k) {
          TfrxComponent* o = band->Objects()->Items(k);
          const std::string what = Utf8(band->Name() + u"." + o->Name());
          EXPECT_GE(o->Left(), -0.01) << what;
          EXPECT_GE(o->Top(), -0.01) << what;
          EXPECT_LE(o->Left() + o->Width(), band->Width() + 0.01) << what;
          EXPECT_LE(o->Top() + o->Height(), band->Height() + 0.01) << what;
          auto* memo = dynamic_cast<TfrxCustomMemoView*>(o);
          if (!memo || TextOf(memo).empty()) continue;
          texts.push_back(memo);
          if (memo->Rotation() != 0) continue;
          EXPECT_LE(memo->CalcHeight(), memo->Height() + 0.5) << what << ": " << Utf8(TextOf(memo));
          // A few pixels to spare: other devices (the PDF export) place the text box at
          // whole pixels of the page, which can take a pixel or two off a box.
          if (!memo->WordWrap() || TextOf(memo).find(u' ') == String::npos) {
            EXPECT_LE(memo->CalcWidth(), memo->Width() - 3) << what << ": " << Utf8(TextOf(memo));
          }
        }
        for (size_t a = 0; a < texts.size(); ++a)
          for (size_t b = a + 1; b < texts.size(); ++b) {
            TfrxCustomMemoView* x = texts[a];
            TfrxCustomMemoView* y = texts[b];
            const Extended w = std::min(x->Left() + x->Width(), y->Left() + y->Width()) -
                               std::max(x->Left(), y->Left());
            const Extended h = std::min(x->Top() + x->Height(), y->Top() + y->Height()) -
                               std::max(x->Top(), y->Top());
            EXPECT_FALSE(w > 0.5 && h > 0.5) << Utf8(x->Name()) << " overlaps " << Utf8(y->Name());
          }
      }
    }
    if (longest) {
      // For a look at the longest values.
      const std::filesystem::path dir = TestSupport::OutputPath("invoice-layouts");
      std::filesystem::create_directories(dir);
      SavePng(DrawnPage(l, 0, 110.0 / 96).get(),
              (dir / (std::string(c.Name) + "-long-preview.png")).string());
    }
  }
}

// Three rows on the A4 invoice: the background memo of the first is unshaded, the second
// shaded $FFEEEE, the third unshaded again; a second run starts unshaded too.
TEST(InvoiceLayoutsShading, RowsAreShadedAlternatelyFirstUnshaded) {
  EnsureUnits();
  InitReportEngineUnit();
  TLayout l(u"REPORT1", TInvoice::Stationery());
  ASSERT_TRUE(l.Loaded);
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(l.Prepare());
    auto rows = BandsNamed(l.Page(0), u"MasterData1");
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
      auto* memo55 = dynamic_cast<TfrxView*>(Child(rows[i], u"Memo55"));
      ASSERT_NE(memo55, nullptr);
      EXPECT_EQ(memo55->Color(), i % 2 ? TColor(0xFFEEEE) : clNone) << "run " << run << " row " << i;
    }
  }
  DoneReportEngineUnit();
}

// No item, one item and 300 items: the page header on every page, the rows in order without loss, the
// closing line on every page and the totals only on the last page, with the right page count.
TEST_P(InvoiceLayoutsTest, ItemsFlowOverPagesWithTotalsOnTheLast) {
  const TLayoutCase c = GetParam();
  for (Integer n : {0, 1, 300}) {
    SCOPED_TRACE(n);
    TLayout l(c.Resource, TInvoice::Generated(n));
    ASSERT_TRUE(l.Loaded);
    ASSERT_TRUE(l.Prepare()) << Utf8(l.Report->Errors()->Text());
    const Integer pages = l.PageCount();
    if (n <= 1) {
      EXPECT_EQ(pages, 1);
    } else {
      EXPECT_GT(pages, 5);
    }
    Integer row = 0;
    for (Integer p = 0; p < pages; ++p) {
      TfrxReportPage* page = l.Page(p);
      auto headers = BandsNamed(page, u"PageHeader1");
      ASSERT_EQ(headers.size(), 1u) << "page " << p + 1;
      EXPECT_EQ(headers[0]->Top(), 0);
      EXPECT_EQ(TextOf(Child(headers[0], u"MemoPage")),
                u"صفحه " + IntToStr(p + 1) + u" از [TotalPages#]");
      // Nothing runs past the printable height of the page.
      const Extended printable =
          (page->PaperHeight() - page->TopMargin() - page->BottomMargin()) * fr01cm;
      for (Integer k = 0; k < page->Objects()->Count(); ++k) {
        TfrxComponent* b = page->Objects()->Items(k);
        EXPECT_LE(b->Top() + b->Height(), printable + 0.5) << Utf8(b->Name()) << " page " << p + 1;
      }
      auto rows = BandsNamed(page, u"MasterData1");
      auto summary = BandsNamed(page, u"ReportSummary1");
      EXPECT_EQ(summary.size(), p == pages - 1 ? 1u : 0u) << "page " << p + 1;
      // Only a summary that did not fit under the last rows has a page of its own.
      if (rows.empty()) {
        EXPECT_EQ(p, pages - 1);
        continue;
      }
      Extended bottom = 0;
      for (TfrxComponent* r : rows) {
        EXPECT_EQ(TextOf(Child(r, u"MemoC0")), IntToStr(++row));
        bottom = std::max(bottom, r->Top() + r->Height());
      }
      auto closing = BandsNamed(page, u"ColumnFooter1");
      ASSERT_EQ(closing.size(), 1u) << "page " << p + 1;
      EXPECT_GE(closing[0]->Top(), bottom);
    }
    EXPECT_EQ(row, n);
    auto summary = BandsNamed(l.Page(pages - 1), u"ReportSummary1");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(TextOf(Child(summary[0], u"MemoPayable")), l.Invoice.Fields[u"MN"]);
  }
}

// The exported PDF carries the Persian texts, the items and the totals, with the page counter
// expanded; pages are rendered for a look at them.
// The invoice as a workbook: the sheet reads right to left like the invoice, every amount is a
// number with its grouping (so a sum over a column works), codes and dates stay texts, and the
// page prints one page wide.
TEST_P(InvoiceLayoutsTest, TheWorkbookReadsRightToLeftWithItsAmountsAsNumbers) {
  REQUIRE_OPENPYXL();
  InitXlsExportUnit();
  const TLayoutCase c = GetParam();
  TLayout l(c.Resource, TInvoice::Stationery());
  ASSERT_TRUE(l.Loaded);
  ASSERT_TRUE(l.Prepare());
  const std::filesystem::path dir = TestSupport::OutputPath("invoice-layouts");
  std::filesystem::create_directories(dir);
  const std::string book = (dir / (std::string(c.Name) + "-3.xlsx")).string();
  std::filesystem::remove(book);
  TfrxXLSExport f(nullptr);
  f.SetShowDialog(false);
  f.SetShowProgress(false);
  f.SetFileName(UTF8Decode(book));
  ASSERT_TRUE(l.Pages()->Export(&f)) << Utf8(l.Report->Errors()->Text());
  int code = 0;
  const std::string r = RunTool(
      "/usr/bin/python3 " + TestSupport::SourcePath("tests/platform/os/read_workbook.py").string() + " '" + book + "' 2>&1",
      &code);
  ASSERT_EQ(code, 0) << r;
  EXPECT_NE(r.find("\nrighttoleft True\n"), std::string::npos) << r;
  EXPECT_NE(r.find("\nfit True 1 0\n"), std::string::npos) << r;
  // 12 x 15,000, 5 x 45,000, 1 x 1,250,000 and the sum of the three.
  for (const char* amount : {" int 180000\n", " int 225000\n", " int 1250000\n", " int 1655000\n", " int 15000\n"})
    EXPECT_NE(r.find(amount), std::string::npos) << amount << "\n" << r;
  EXPECT_NE(r.find(" #,##0\n"), std::string::npos) << r;
  for (const char* text : {" str '411123456789'", " str '1403/09/21'", " str '021-88776655'"})
    EXPECT_NE(r.find(text), std::string::npos) << text << "\n" << r;
}

TEST_P(InvoiceLayoutsTest, PdfCarriesTheInvoice) {
  REQUIRE_TOOLS("pdftotext", "pdftoppm", "pdfinfo");
  const TLayoutCase c = GetParam();
  const std::filesystem::path dir = TestSupport::OutputPath("invoice-layouts");
  std::filesystem::create_directories(dir);
  for (Integer n : {3, 300}) {
    SCOPED_TRACE(n);
    TLayout l(c.Resource, n == 3 ? TInvoice::Stationery() : TInvoice::Generated(n));
    ASSERT_TRUE(l.Loaded);
    ASSERT_TRUE(l.Prepare());
    const std::string stem = std::string(c.Name) + "-" + std::to_string(n);
    const std::string pdf = (dir / (stem + ".pdf")).string();
    TfrxPDFExport f(nullptr);
    ASSERT_TRUE(ExportToFile(l.Report.get(), f, pdf));
    const Integer pages = l.PageCount();
    const std::string info = RunTool("pdfinfo '" + pdf + "'");
    const size_t at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(std::atoi(info.c_str() + at + 6), pages) << info;
    // 210 x 297 mm and 145 x 210 mm in points.
    EXPECT_NE(info.find(c.A4 ? "595.5 x 842.25 pts" : "411 x 595.5 pts"), std::string::npos) << info;
    for (Integer p = 1; p <= pages; ++p) {
      const std::string text =
          RunTool("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) + " '" + pdf + "' -");
      EXPECT_NE(text.find(Utf8(l.Invoice.Fields[u"cmbTittle"])), std::string::npos) << p;
      EXPECT_NE(text.find(Utf8(l.Invoice.Fields[u"txtComName"])), std::string::npos) << p;
      EXPECT_NE(text.find("1403/09/21"), std::string::npos) << p;
      EXPECT_NE(Letters(text).find(Utf8(u"صفحه" + IntToStr(p) + u"از" + IntToStr(pages))),
                std::string::npos)
          << p << "\n" << text;
      EXPECT_EQ(text.find('['), std::string::npos) << p << "\n" << text;
      const bool last = p == pages;
      EXPECT_EQ(text.find(Utf8(u"مبلغ قابل پرداخت")) != std::string::npos, last) << p;
      EXPECT_EQ(text.find(Utf8(l.Invoice.Fields[u"MN"])) != std::string::npos, last) << p;
      if (last) {
        for (const char16_t* k : {u"S4", u"R1", u"R2", u"R3"})
          EXPECT_NE(text.find(Utf8(l.Invoice.Fields[k])), std::string::npos) << Utf8(k);
        // The extractor lays the percentage out in visual order; its digits stay together.
        EXPECT_NE(text.find("%5"), std::string::npos);
        EXPECT_NE(text.find("%9"), std::string::npos);
        EXPECT_NE(text.find(Utf8(c.A4 ? u"امضاء فروشنده" : u"توضیحات")), std::string::npos);
      }
      if (n == 3 && c.A4) {
        for (const char16_t* k : {u"خریدار", u"شرکت بازرگانی آریا", u"گارانتی یک ساله"})
          EXPECT_NE(text.find(Utf8(k)), std::string::npos) << Utf8(k);
      }
    }
    if (n == 3) {
      const std::string all = RunTool("pdftotext '" + pdf + "' -");
      for (const char16_t* d : {u"خودکار آبی", u"دفتر صد برگ سیمی", u"ماشین حساب مهندسی مدل"})
        EXPECT_NE(all.find(Utf8(d)), std::string::npos) << Utf8(d);
      EXPECT_NE(all.find("1,250,000"), std::string::npos);
    }
    // The first and the last page as pictures, to look at.
    for (Integer p : {Integer(1), pages}) {
      int code = -1;
      RunTool("pdftoppm -r 110 -png -singlefile -f " + std::to_string(p) + " -l " + std::to_string(p) +
                  " '" + pdf + "' '" + (dir / (stem + "-page" + std::to_string(p))).string() + "'",
              &code);
      EXPECT_EQ(code, 0);
      // And as the preview draws it.
      SavePng(DrawnPage(l, p - 1, 110.0 / 96).get(),
              (dir / (stem + "-page" + std::to_string(p) + "-preview.png")).string());
    }
  }
}

// Text copied out of the exported invoice comes back as typed, words joined by a zero-width
// non-joiner whole and in their place, with poppler's reader (plain and layout) and PDFium's
// (but for lines with a Latin word inside, whose words PDFium keeps in the paragraph's order). The file
// and its lines are left beside the other outputs for the readers' measuring script.
TEST_P(InvoiceLayoutsTest, PdfCopiesJoinedWordsAsTyped) {
  REQUIRE_TOOLS("pdftotext");
  const TLayoutCase c = GetParam();
  const std::filesystem::path dir = TestSupport::OutputPath("invoice-layouts");
  std::filesystem::create_directories(dir);
  TLayout l(c.Resource, TInvoice::Joined());
  ASSERT_TRUE(l.Loaded);
  ASSERT_TRUE(l.Prepare());
  const std::string stem = (dir / (std::string(c.Name) + "-joined")).string();
  TfrxPDFExport f(nullptr);
  ASSERT_TRUE(ExportToFile(l.Report.get(), f, stem + ".pdf"));
  // The A5 layout shows neither the buyer's name nor the remarks column.
  std::vector<String> typed = {l.Invoice.Fields[u"txtComName"], l.Invoice.Fields[u"txtComAdr"]};
  if (c.A4) typed.push_back(l.Invoice.Fields[u"txtCustName"]);
  for (const TItem& it : l.Invoice.Items) {
    typed.push_back(it.Description);
    if (c.A4 && !it.Remarks.empty()) typed.push_back(it.Remarks);
  }
  {
    std::ofstream lines(stem + ".txt", std::ios::binary);
    for (const String& t : typed) lines << Utf8(t) << "\n";
  }
  // The A4 invoice is one of the line sets every reader's figures are kept for
  // (PdfCopy.ReadersKeepTheirFigures).
  if (c.A4) {
    const std::filesystem::path sets = TestSupport::OutputPath("pdf-copy");
    std::filesystem::create_directories(sets);
    std::filesystem::copy_file(stem + ".pdf", sets / "invoice.pdf", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(stem + ".txt", sets / "invoice.txt", std::filesystem::copy_options::overwrite_existing);
    // And printed to a PDF file, for the printed files' figures (PdfPrintCopy.ReadersKeepTheirFigures).
    const std::filesystem::path printed = TestSupport::OutputPath("pdf-print-copy");
    std::filesystem::create_directories(printed);
    EXPECT_TRUE(PrintToPdfFile(l.Report.get(), (printed / "invoice.pdf").string()));
    std::filesystem::copy_file(stem + ".pdf", printed / "invoice-export.pdf", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(stem + ".txt", printed / "invoice.txt", std::filesystem::copy_options::overwrite_existing);
  }
  const std::pair<const char*, std::string> readers[] = {
      {"pdftotext", "pdftotext '" + stem + ".pdf' - 2>&1"},
      {"pdftotext -layout", "pdftotext -layout '" + stem + ".pdf' - 2>&1"},
      {"PDFium", ""}};
  for (const auto& [reader, command] : readers) {
    const bool pdfium = std::string(reader) == "PDFium";
    if (pdfium && !PdfiumInstalled()) {
      if (TestSupport::ToolsRequired()) ADD_FAILURE() << "PDFium's npm package not installed (CI=true)";
      continue;
    }
    std::vector<String> read;
    std::istringstream in(pdfium ? PdfiumText(stem + ".pdf") : RunTool(command));
    for (std::string line; std::getline(in, line);) read.push_back(WithoutMarks(UTF8Decode(line)));
    for (const String& t : typed) {
      const bool latin = std::any_of(t.begin(), t.end(), [](Char ch) { return (ch | 0x20) >= u'a' && (ch | 0x20) <= u'z'; });
      if (latin && pdfium) continue;
      const bool found = std::any_of(read.begin(), read.end(), [&](const String& r) { return r.find(t) != String::npos; });
      EXPECT_TRUE(found) << reader << ": " << Utf8(t);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, InvoiceLayoutsTest, ::testing::ValuesIn(Layouts),
                         [](const ::testing::TestParamInfo<TLayoutCase>& I) {
                           return std::string(I.param.A4 ? "A4" : "A5");
                         });

}  // namespace
