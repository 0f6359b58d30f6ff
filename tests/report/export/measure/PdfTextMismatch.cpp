// Measures how much of the text copied out of an exported PDF differs from what was typed: a
// set of mixed Persian, Latin and digit lines the tests do not use is exported, read back with
// pdftotext (plain and layout mode), and each line compared with the closest line read, white
// space and direction marks left out. Prints the share of characters that differ. A program of
// its own (run by hand, not by the test suite), built on the test main for its pinned
// environment:
//
//   cmake --build build-asan --target measure_pdf_text && build-asan/measure_pdf_text
#include <cstdio>
#include <sstream>

#include "tests/report/export/PdfFixtures.h"

using namespace PdfFixtures;

namespace {

const std::vector<String> HeldOutLines = {
    u"تلفن همراه: ۰۹۳۵-۱۲۳-۴۵۶۷",
    u"شماره فاکتور INV-2045 مورخ ۱۴۰۲/۱۱/۳۰",
    u"مبلغ قابل پرداخت 3,480,000 ریال",
    u"کد اقتصادی ۴۱۱۱-۵۵۵۶-۳۳۳۲",
    u"خرید از فروشگاه Digikala با کد 7788",
    u"(این فاکتور بدون مهر معتبر نیست)",
    u"تاریخ تحویل 2025-01-20 ساعت 14:45",
    u"قیمت هر کیلو ۸۵٬۰۰۰ تومان",
    u"دستگاه Samsung Galaxy A54 رنگ مشکی",
    u"پیش‌پرداخت ۳۰٪ و مابقی در ۳ قسط",
    u"فکس: 021-66554433",
    u"ایمیل sales@quorvin.ir پاسخگوی شماست",
    u"شماره سریال SN:99-AB-1200",
    u"کارمزد بانکی (۱.۵٪) کسر می‌شود",
    u"جمع اقلام: 12 قلم، 340 عدد",
    u"ساعت ۹ صبح تا ۵ بعدازظهر",
    u"کدپستی ۱۹۶۹۸-۳۴۵۶۷ شهر تهران",
    u"وزن ناخالص 12.75 kg در 3 کارتن",
    u"نام کالا: کابل USB-C طول ۱ متر",
    u"بیمه‌نامه شماره 140-2233-55",
    u"تخفیف ویژه 15% تا پایان ماه",
    u"شبا: IR12 0170 0000 0012 3456 7890 01",
    u"حساب جاری (بانک ملت) شماره ۵۵۴۴۳۳",
    u"مدت گارانتی ۱۸ ماه از تاریخ خرید",
    u"ارزش افزوده: ۹٪ معادل 313,200 ریال",
    u"کد رهگیری 123456789012 ثبت شد",
    u"اندازه صفحه A4 و چاپ رنگی",
    u"هزینه حمل: رایگان (بالای ۵۰۰ هزار تومان)",
    u"نسخه ۳.۲ نرم‌افزار فعال شد",
    u"تماس با واحد فروش: ۰۲۱-۴۴۵۵۶۶۷۷ داخلی ۱۰۲",
    u"قرارداد شماره ق/۱۲۳/۱۴۰۳",
    u"پرینتر HP LaserJet M404 دست دوم",
    u"موجودی انبار: ۲۵۰ عدد (کد W-12)",
    u"سال مالی 1402-1403 بسته شد",
    u"مهلت پرداخت ۷ روز پس از صدور",
    u"سایت https://quorvin.ir/shop فعال است",
    u"کد محصول P-00451 و P-00452",
    u"نرخ ارز: ۱ دلار = ۵۸٬۵۰۰ تومان",
    u"امضای خریدار ............ تاریخ ....../....../......",
    u"شماره ثبت ۴۵۶۷۸ - شناسه ملی ۱۰۳۲۰۰۴۵۶۷۸",
};

std::vector<String> ReadLines(const std::string& Utf8) {
  std::vector<String> out;
  std::istringstream in(Utf8);
  std::string line;
  while (std::getline(in, line)) {
    const String s = WithoutMarks(UTF8Decode(line), true);
    if (!s.empty()) out.push_back(s);
  }
  return out;
}

}  // namespace

TEST(PdfTextMismatch, HeldOutLines) {
  const std::filesystem::path dir = TestSupport::OutputPath("pdf");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "text-mismatch.pdf").string();
  TInvoiceReport r;
  r.PrepareLines(HeldOutLines);
  TfrxPDFExport f(nullptr);
  ASSERT_TRUE(ExportToFile(r.Report.get(), f, path));
  size_t total = 0;
  for (const String& line : HeldOutLines) total += WithoutMarks(line, true).size();
  for (const char* mode : {"", "-layout "}) {
    const std::vector<String> read = ReadLines(RunTool(std::string("pdftotext ") + mode + "'" + path + "' -"));
    size_t differ = 0, exact = 0;
    for (const String& line : HeldOutLines) {
      const String want = WithoutMarks(line, true);
      size_t best = want.size();
      for (const String& got : read) best = std::min(best, EditDistance(want, got));
      differ += best;
      exact += best == 0;
      if (best > 0) std::printf("  differs by %zu: %s\n", best, Utf8(line).c_str());
    }
    std::printf("pdftotext %s: %zu of %zu characters differ (%.2f%%), %zu of %zu lines exact\n",
                *mode ? "-layout" : "plain", differ, total, 100.0 * double(differ) / double(total), exact,
                HeldOutLines.size());
  }
  std::printf("file: %s\n", path.c_str());
}
