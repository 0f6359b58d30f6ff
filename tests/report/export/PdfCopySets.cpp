/*
 * Holds Persian test text for checking that text copied out of exported PDFs matches what was
 * typed, and turns that text into prepared reports. ForEachCopySet drives the work: it pairs the
 * lists with typefaces, builds a fresh report for each pairing and passes it to a callback that
 * does the export. The typed text can be written beside the export with WriteTypedLines, while
 * ReaderLines brings a PDF reader's output into a form that compares line by line. The lists are
 * built once, on first use, and shared by const reference, so callers can keep the references but
 * not change the text.
 */
#include "tests/report/export/PdfCopySets.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/print/Printers.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"
#include "report/model/document/ReportOptions.h"

using namespace FrxAlign;

namespace PdfFixtures {

const std::vector<String>& HeldOutLines() {
  static const std::vector<String> lines = {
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
      u"این کار انجام می‌شود و نتیجه اعلام خواهد شد",
      u"لطفاً پیش از امضا همه موارد را بخوانید",
      u"تحویل کالا در محل انبار شرکت انجام می‌گیرد",
      u"هر گونه خط خوردگی فاکتور را باطل می‌کند",
      u"پرداخت از طریق درگاه بانکی ۲۴ ساعته ممکن است",
      u"کالای فروخته شده تا ۷ روز پس گرفته می‌شود",
      u"شماره پیگیری سفارش شما 40021 است",
      u"فروشنده: حسین کریمی، خریدار: مریم احمدی",
      u"نشانی: اصفهان، خیابان چهارباغ، کوچه ۱۴",
      u"مانده بدهی قبلی 2,150,000 ریال",
      u"بسته‌بندی ویژه برای ارسال به شهرستان",
      u"مبلغ چک ۱۲٬۵۰۰٬۰۰۰ ریال به تاریخ ۱۴۰۳/۰۲/۲۰",
      u"پشتیبانی فنی از شنبه تا چهارشنبه",
      u"کد کالا TX-880 در انبار موجود نیست",
      u"هزینه نصب و راه‌اندازی رایگان است",
      u"گواهی اصالت کالا پیوست این برگه است",
      u"سفارش تلفنی با شماره 1590 تماس بگیرید",
      u"تعداد کارتن‌ها: ۱۲ عدد، وزن کل ۸۴ کیلو",
      u"این برگه بدون امضای فروشنده اعتبار ندارد",
      u"مدیر فروش آقای رضا نوری (داخلی ۲۱۵)",
      u"ارسال رایگان برای خرید بالای 5 میلیون ریال",
      u"باتری لپ‌تاپ Lenovo ThinkPad T480",
      u"یادداشت: رنگ آبی موجود نبود، سبز ارسال شد",
      u"پرداخت نقدی ۴۰٪ و باقی در دو قسط ماهانه",
      u"شماره کارت ۶۰۳۷-۹۹۷۵-۱۲۳۴-۵۶۷۸",
      u"بارنامه شماره 7730 صادر شد",
      u"نام پدر: علی، کد ملی ۰۰۸۴۵۷۱۲۳۹",
      u"کالا سالم و کامل تحویل گرفته شد",
      u"صورت‌حساب ماه اردیبهشت ۱۴۰۳",
      u"ساعت کار انبار: ۸ تا ۱۶، پنجشنبه‌ها تا ۱۲",
  };
  return lines;
}

// The joiner is U+200C, which has no visible width. An editor or tool that drops it or turns it
// into a space changes the test text without any visible sign in many editors.
const std::vector<String>& JoinerLines() {
  static const std::vector<String> lines = {
      u"می‌خواهم این کتاب‌ها را بخرم",
      u"نمی‌توانیم سفارش‌های امروز را بفرستیم",
      u"دانش‌آموزان کلاس‌های سوم و چهارم",
      u"کارخانه‌ی لوازم خانگی پارس",
      u"خانه‌های ویلایی شهرک غرب",
      u"رسید پرداخت‌ها پیوست شده‌اند",
      u"فروشگاه‌های زنجیره‌ای شهروند",
      u"بسته‌های پستی ۵ کیلویی",
      u"میز تحریر دانش‌آموزی مدل M-20",
      u"گفت‌وگو با واحد پشتیبانی",
      u"سیم‌کارت‌های اعتباری و دائمی",
      u"دست‌کش‌های یک‌بار مصرف",
      u"هم‌اکنون موجود است",
      u"جعبه‌ی ابزار ۲۴ تکه",
      u"برنامه‌ریزی تحویل هفتگی",
      u"پیش‌فاکتور شماره 1188 تأیید شد",
      u"کتاب‌خانه‌ی عمومی شهر",
      u"بی‌سیم‌های دستی Motorola",
      u"چای‌ساز و قهوه‌ساز برقی",
      u"نامه‌ی اداری به امضای مدیر رسید",
  };
  return lines;
}

const std::vector<String>& MarkLines() {
  static const std::vector<String> lines = {
      u"لطفاً منتظر بمانید",
      u"تقریباً همه کالاها رسید",
      u"حتماً رسید را نگه دارید",
      u"خانهٔ شمارهٔ دو",
      u"روز اوّل هفته",
      u"هر ذرّه مهم است",
      u"اصلاً تأخیر نداشت",
      u"بعداً تماس می‌گیریم",
  };
  return lines;
}

const std::vector<String>& LamAlefLines() {
  static const std::vector<String> lines = {
      u"کالا سالم رسید",
      u"لاستیک و لوازم یدکی",
      u"بالای ۵۰ عدد تخفیف دارد",
      u"اطلاعات تکمیلی در پایین برگه",
      u"علائم تجاری ثبت شده",
      u"لأمر اداری",
      u"املاک و مستغلات",
      u"اصلاً مشکلی نبود",
  };
  return lines;
}

// ExpectPdfiumReadsMixedLines compares these strings exactly, so the digit family, separators and
// inner spaces all count. It also needs at least 25 lines free of Latin letters and brackets; of
// the 40 here, 15 hold one or the other, which leaves exactly 25. Taking out one of those 25, or
// adding a Latin letter to it, fails that check until another plain line is added.
const std::vector<String>& MixedLines() {
  static const std::vector<String> lines = {
      u"تلفن: ۱۳۱۴۵-۶۷۸",
      u"شماره تماس ۰۲۱-۸۸۷۷۶۶۵۵ داخلی ۲۳",
      u"تاریخ ۱۴۰۳/۰۵/۱۲ ساعت ۱۰:۳۰",
      u"مبلغ کل 1,250,000 ریال",
      u"فاکتور شماره 1403/125 صادر شد",
      u"پرداخت با کارت Visa انجام شد",
      u"نرم‌افزار Tessor نسخه 2.1",
      u"(مالیات بر ارزش افزوده ۹٪)",
      u"قیمت واحد: ۴۵۰٬۰۰۰ تومان",
      u"کد پستی 13145-678 تهران",
      u"ایمیل info@example.com برای پشتیبانی",
      u"سفارش #4521 در تاریخ 2024-03-15",
      u"تخفیف ۱۰ درصد (فقط امروز)",
      u"جمع: ۱۲۳٬۴۵۶ + ۷۸۹ = ۱۲۴٬۲۴۵",
      u"مدل iPhone 15 Pro با گارانتی",
      u"آدرس: خیابان ولیعصر، پلاک ۱۲، واحد ۳",
      u"موبایل ۰۹۱۲-۳۴۵-۶۷۸۹",
      u"وزن خالص 2.5 kg",
      u"شناسه ملی 10103456789 ثبت شده",
      u"ساعت کاری ۸ تا ۱۶",
      u"کالا (کد A-102) موجود است",
      u"مانده حساب: -۳۵۰٬۰۰۰ ریال",
      u"فروشگاه «آفتاب» شعبه ۲",
      u"تحویل در 3 روز کاری",
      u"شماره حساب 0102-3344-5566-77",
      u"نسخه PDF این فاکتور",
      u"بارکد 6260100012345 کالا",
      u"ارسال با پست پیشتاز (۲ تا ۴ روز)",
      u"قیمت: $12.50 یا €11",
      u"می‌توانید از www.example.ir خرید کنید",
      u"تعداد: ۵ عدد × ۲۰٬۰۰۰ = ۱۰۰٬۰۰۰",
      u"صفحه ۳ از ۱۲",
      u"کد تخفیف SALE2024 فعال است",
      u"تاریخ صدور: 1403/01/15",
      u"ابعاد 30x40 سانتی‌متر",
      u"پشتیبانی ۲۴ ساعته: ۰۲۱-۹۱۰۰۰",
      u"وضعیت: پرداخت شده ✓",
      u"ساخت کره (Korea) مدل KX-7",
      u"درصد سود ۱۲.۵٪ سالانه",
      u"گیرنده: علی رضایی، کد ملی ۰۰۱۲۳۴۵۶۷۸",
  };
  return lines;
}

const std::vector<String>& NumberLines() {
  static const std::vector<String> lines = {
      u"تلفن همراه 0912-345-6789 و دفتر 021-88776655",
      u"شماره حساب 0102-3456-7890-12 بانک ملی",
      u"لنز 24-105mm با گارانتی",
      u"مبلغ قابل پرداخت 1,250,000 ریال",
      u"کد A-12/ب در انبار دوم",
      u"مالیات (٩٪) به مبلغ افزوده شد",
      u"شماره کارت 6037-9975-1234-5678 به نام خریدار",
      u"تاریخ ارسال 1403/02/20 ساعت 09:15",
      u"کد پستی 19698-34567 تهران",
      u"مانده 2,150,000 و پرداختی 480,500 ریال",
      u"بازه 10-20 روز کاری",
      u"شماره ثبت 45678-12 در دفتر",
      u"تاریخ ۱۴۰۳/۰۵/۱۲ و ۱۴۰۳/۰۶/۰۱",
      u"موبایل ۰۹۱۲-۳۴۵-۶۷۸۹ پاسخ می‌دهد",
      u"مبلغ ۱۲٬۵۰۰٬۰۰۰ ریال نقد",
      u"نسخه 2.1.13 نصب شد",
  };
  return lines;
}

// ForEachCopySet prepares this list twice, once for each of two typefaces, so an edit here changes
// both sets.
const std::vector<String>& WholeLineLines() {
  static const std::vector<String> lines = {
      u"بِسمِ اللهِ الرَّحمنِ الرَّحیم",
      u"به نام خداوند جان و خرد",
      u"الله اکبر",
      u"رسید پرداخت اللهیار",
  };
  return lines;
}

// Each paragraph is two adjacent literals that the compiler joins into one string. The first piece
// ends in a space; without it the words on either side of the break would run together and the
// word count would change.
const std::vector<String>& ReportParagraphs() {
  static const std::vector<String> paragraphs = {
      u"در فصل پاییز فروش واحد مرکزی نسبت به فصل پیش ۱۲ درصد بیشتر شد و بیشتر آن از فروش لوازم اداری و "
      u"نوشت‌افزار بود. سفارش‌های اینترنتی از طریق سایت www.quorvin.ir نیز دو برابر شد.",
      u"هزینه‌های حمل و نقل به دلیل افزایش نرخ سوخت بالا رفت؛ با این حال قرارداد تازه با شرکت پست "
      u"پیشتاز هزینه هر بسته را به 85,000 ریال رساند که از پیش کمتر است.",
      u"واحد پشتیبانی در این فصل ۴۳۲ تماس پاسخ داد و میانگین زمان پاسخ به ۳ دقیقه رسید. بیشتر پرسش‌ها "
      u"درباره نصب نرم‌افزار Tessor نسخه 2.1 و چاپ فاکتور بود.",
      u"موجودی انبار در پایان فصل ۱٬۲۵۰ قلم کالا بود که ۱۸۰ قلم آن کم‌فروش شناخته شد. پیشنهاد می‌شود "
      u"برای این اقلام تخفیف ویژه در نظر گرفته شود.",
      u"برای فصل زمستان خرید دستگاه بارکدخوان مدل Honeywell 1450g و یک چاپگر حرارتی برنامه‌ریزی شده "
      u"است. برآورد هزینه کل 48,600,000 ریال است.",
      u"شعبه‌های شیراز و تبریز هر دو از هدف فروش فراتر رفتند؛ شعبه‌ی مشهد به دلیل تعمیرات ساختمان "
      u"دو هفته بسته بود و ۷ درصد کمتر از هدف فروخت.",
  };
  return paragraphs;
}

namespace {

// One typeface for the combining-mark sets: Name becomes the end of the set's name, Family goes to
// the memo's font and Bold picks the style. The pointers refer to string literals, so nothing
// needs freeing.
struct TFace {
  const char* Name;
  const char16_t* Family;
  bool Bold;
};

const TFace MarkFaces[] = {{"tahoma", u"Tahoma", false},
                           {"tahoma-bold", u"Tahoma", true},
                           {"nazli", u"Nazli", false},
                           {"nazli-bold", u"Nazli", true},
                           {"noto", u"Noto Sans Arabic UI", false},
                           {"noto-bold", u"Noto Sans Arabic UI", true}};

// Paragraphs one a row in a framed memo that wraps them, aligned right, read right to left.
void PrepareParagraphs(TInvoiceReport& R, const std::vector<String>& Paragraphs) {
  R.Desc->SetBounds(18, 0, 700, 66);
  R.Desc->SetWordWrap(true);
  R.Data->SetHeight(66);
  // The paragraph memo now runs from 18 to 718, so the amount is hidden to leave the row to the
  // text.
  R.Amount->SetVisible(false);
  TfrxPreviewPages* pages = R.Pages();
  pages->Initialize();
  pages->AddSourcePage(R.Page);
  pages->BeginPass();
  const size_t perPage = 10;
  // Ten paragraphs go on a page and page counts from zero: 6 paragraphs make one page, 11 would
  // make two with the last alone on the second. An empty list adds no page at all.
  for (size_t from = 0, page = 0; from < Paragraphs.size(); from += perPage, ++page) {
    pages->AddPage(R.Page);
    R.Header->SetTop(0);
    pages->AddObject(R.Header);
    for (size_t k = from; k < std::min(Paragraphs.size(), from + perPage); ++k) {
      // Rows are 66 high and start 76 apart, leaving a gap of 10. The tenth row starts at 100 + 76
      // * 9 = 784 and ends at 850, above the footer at 1000; a larger perPage or row height has to
      // keep that room.
      R.Data->SetTop(100 + 76 * Extended(k - from));
      R.Desc->SetText(Paragraphs[k]);
      // The same band serves every row, so its position and text must be set before it is added,
      // and are overwritten for the next paragraph.
      pages->AddObject(R.Data);
    }
    R.Footer->SetTop(1000);
    R.PageNo->SetText(u"Page " + IntToStr(Integer(page) + 1));
    pages->AddObject(R.Footer);
  }
  pages->Finish();
}

}  // namespace

// Write is called synchronously, once per set, in the order below. Both the report and the set are
// gone soon after it returns, so it must finish its export, or copy what it needs, before
// returning.
void ForEachCopySet(const std::function<void(TfrxReport* Report, const TCopySet& Set)>& Write) {
  auto lines = [&](const std::string& Name, const std::vector<String>& Lines, const char16_t* Family, bool Bold) {
    // A new report for each set keeps the font and layout of one set from carrying over into the
    // next.
    TInvoiceReport r;
    // The font is chosen before PrepareLines so that the pages are laid out with it.
    r.Desc->Font()->SetName(Family);
    r.Desc->Font()->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
    r.PrepareLines(Lines);
    Write(r.Report.get(), TCopySet{Name, Lines, false});
  };
  lines("held-out", HeldOutLines(), u"Tahoma", false);
  lines("joiners", JoinerLines(), u"Tahoma", false);
  // Six sets come from the one list, named from "marks-tahoma" to "marks-noto-bold".
  for (const TFace& face : MarkFaces) lines(std::string("marks-") + face.Name, MarkLines(), face.Family, face.Bold);
  lines("lam-alef", LamAlefLines(), u"Tahoma", false);
  lines("digits-latin", MixedLines(), u"Tahoma", false);
  lines("numbers", NumberLines(), u"Tahoma", false);
  lines("numbers-bold", NumberLines(), u"Tahoma", true);
  lines("whole-lines-nazanin", WholeLineLines(), u"B Nazanin", false);
  lines("whole-lines-yekan", WholeLineLines(), u"B Yekan", false);
  // The paragraphs need their own layout, so they bypass the lambda. The last argument of the set
  // is true here, marking it as text to compare by words, since wrapping breaks a paragraph into
  // lines that were never typed.
  TInvoiceReport r;
  PrepareParagraphs(r, ReportParagraphs());
  Write(r.Report.get(), TCopySet{"text-report", ReportParagraphs(), true});
}

void WriteTypedLines(const TCopySet& Set, const std::string& Path) {
  // Binary mode keeps "\n" as a single byte on Windows too, so the file is the same on each
  // platform.
  std::ofstream out(Path, std::ios::binary);
  // The marker has to be the first line, ahead of the text, and is written only for paragraph
  // sets.
  if (Set.Words) out << "#words\n";
  for (const String& line : Set.Lines) out << Utf8(line) << "\n";
}

// Splits on "\n", decodes each piece, removes the marks and then trims spaces and form feeds from
// both ends, so "\fab " becomes "ab". Blanks inside a line stay, and the order of lines is kept.
std::vector<String> ReaderLines(const std::string& Utf8) {
  std::vector<String> out;
  std::istringstream in(Utf8);
  std::string line;
  while (std::getline(in, line)) {
    String s = WithoutMarks(UTF8Decode(line));
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\f')) s.pop_back();
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\f')) s.erase(0, 1);
    // A line with nothing left after trimming is dropped, so blank lines and lone page breaks do
    // not reach the caller.
    if (!s.empty()) out.push_back(s);
  }
  return out;
}

bool HasLatinOrBrackets(const String& Line) {
  return std::any_of(Line.begin(), Line.end(), [](Char c) {
    // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61, 'a'. Neighbours
    // stay outside the range, as '@' becomes 0x60 and '[' becomes 0x7B, and Persian letters lie
    // far above it. Only round brackets and guillemets count as brackets; digits and signs such as
    // '$' do not.
    return ((c | 0x20) >= u'a' && (c | 0x20) <= u'z') || String(u"()«»").find(c) != String::npos;
  });
}

// Looks for each line anywhere in the reader's text, so order and extra lines do not matter, but a
// line split in two or joined to another counts as not found. Failures are collected without
// stopping, so one run reports all the missing lines.
void ExpectPdfiumReadsMixedLines(const std::string& Path) {
  const std::vector<String> got = ReaderLines(PdfiumText(Path));
  size_t checked = 0;
  for (const String& line : MixedLines()) {
    if (HasLatinOrBrackets(line)) continue;
    ++checked;
    EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << Utf8(line);
  }
  // Guards against a pass that tested next to nothing, for instance if HasLatinOrBrackets began to
  // match too much. The count covers lines looked for, whether found or not.
  EXPECT_GE(checked, 25u);
}

// The dialog, printer and file name settings are written to the report's print options and not put
// back, so a later print of the same report starts from them.
bool PrintToPdfFile(TfrxReport* Report, const std::string& Path) {
  TfrxPrintOptions* options = Report->PrintOptions();
  options->SetShowDialog(false);
  options->SetPrinter(PdfPrinterName);
  options->SetPrnOutFileName(UTF8Decode(Path));
  std::error_code gone;
  // An earlier file at Path is deleted first; otherwise the exists check below could succeed on
  // old output. The error_code form does not throw when the deletion fails, and its result is
  // ignored because having no file there is the usual case.
  std::filesystem::remove(Path, gone);
  return Report->Print() && std::filesystem::exists(Path);
}

}  // namespace PdfFixtures
