// Copying text out of an exported PDF: mixed Persian, Latin and digit lines read right to left
// come back from a text extractor as they were typed, numbers, punctuation and spaces where the
// source has them, in plain and in layout mode; the order extractors apply is checked on its
// own; justified right-to-left memos stand where the preview draws them.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/rtl/Formatting.h"
#include "platform/text/ExtractorOrder.h"
#include "tests/report/export/PdfCopySets.h"

using namespace FrxAlign;

using namespace PdfFixtures;

namespace {

// The lines prepared as a report and exported to the test output's pdf folder as Name; the
// file's path, empty when the export failed.
std::string ExportedLines(const std::vector<String>& Lines, const std::string& Name, TfrxHAlign Align = haRight) {
  TInvoiceReport r;
  r.PrepareLines(Lines, Align);
  TfrxPDFExport f(nullptr);
  const std::filesystem::path dir = TestSupport::OutputPath("pdf");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / Name).string();
  return ExportToFile(r.Report.get(), f, path) ? path : std::string();
}

}  // namespace

// Every line set the readers' measure reads back is exported into the test output's pdf-copy
// folder with its typed lines, for the ctest entry PdfCopy.ReadersKeepTheirFigures, which reads
// them with every reader against the figures recorded for each. Poppler's reader copies the
// held-out and joined lines exactly, in plain and layout mode.
TEST(PdfCopyText, LineSetsForEveryReader) {
  const std::filesystem::path dir = TestSupport::OutputPath("pdf-copy");
  std::filesystem::create_directories(dir);
  std::map<std::string, std::pair<std::string, std::vector<String>>> exported;
  ForEachCopySet([&](TfrxReport* Report, const TCopySet& Set) {
    TfrxPDFExport f(nullptr);
    const std::string path = (dir / (Set.Name + ".pdf")).string();
    EXPECT_TRUE(ExportToFile(Report, f, path)) << Set.Name;
    WriteTypedLines(Set, (dir / (Set.Name + ".txt")).string());
    exported[Set.Name] = {path, Set.Lines};
  });
  REQUIRE_TOOLS("pdftotext");
  for (const char* set : {"held-out", "joiners"})
    for (const char* mode : {"", "-layout "}) {
      const auto& [path, lines] = exported[set];
      const std::vector<String> got = ReaderLines(RunTool(std::string("pdftotext ") + mode + "'" + path + "' - 2>&1"));
      for (const String& line : lines)
        EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << set << " " << mode << Utf8(line);
    }
}

TEST(PdfCopyText, ExtractorOrderIsUndoneForEveryLine) {
  for (bool rightToLeftPage : {true, false})
    for (const String& line : MixedLines()) {
      const String placed = ExtractorPlacement(line, rightToLeftPage);
      EXPECT_EQ(WithoutMarks(ExtractorReading(placed, rightToLeftPage)), line) << Utf8(line);
    }
  // A line's marks follow the page's direction, so they never turn the page around.
  EXPECT_LT(StrongLetterBalance(ExtractorPlacement(u"ساعت 10 و 20", true)), StrongLetterBalance(u"ساعت 10 و 20"));
  EXPECT_GT(StrongLetterBalance(ExtractorPlacement(u"Total 12 ریال", false)), StrongLetterBalance(u"Total 12 ریال"));
  // Placed as shown, numbers inside Persian text come back in reading order on their own, the
  // hyphen between them too; the space before Persian after a number does not.
  EXPECT_EQ(ExtractorReading(u"۶۷۸-۱۳۱۴۵", true), u"۶۷۸-۱۳۱۴۵");
  EXPECT_NE(WithoutMarks(ExtractorReading(u"سامت ۱۲", true)), u"۱۲ تماس");
}

TEST(PdfCopyText, MixedLinesCopyAsTyped) {
  REQUIRE_TOOLS("pdftotext", "qpdf");
  const std::string path = ExportedLines(MixedLines(), "mixed-lines.pdf");
  ASSERT_FALSE(path.empty());
  int code = 0;
  RunTool("qpdf --check '" + path + "' 2>&1", &code);
  EXPECT_EQ(code, 0);
  for (const char* mode : {"", "-layout "}) {
    const std::vector<String> got = ReaderLines(RunTool(std::string("pdftotext ") + mode + "'" + path + "' - 2>&1"));
    for (const String& line : MixedLines())
      EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << mode << Utf8(line);
  }
}

// Readers that take the glyphs in the order they are drawn and put each line into reading order
// with a bidi pass of their own (PDFium, pdf.js) read right-to-left lines as typed: the glyphs
// are written left to right as they are shown, each standing for its characters. (PDFium turns
// brackets around in right-to-left text and keeps the words of a Latin run in the paragraph's
// order; mupdf's text output, which makes no bidi pass, reads right-to-left lines backwards, as
// it reads Qt's files.)
TEST(PdfCopyText, GlyphsAreWrittenAsTheyAreShown) {
  REQUIRE_PDFIUM();
  const std::string path = ExportedLines(MixedLines(), "mixed-lines-drawn.pdf");
  ASSERT_FALSE(path.empty());
  ExpectPdfiumReadsMixedLines(path);
}

// A face that draws two marks as one glyph (shadda with fatha in the faces standing for
// «B Nazanin» and «B Yekan»): the mark glyph stands for both, the line's other glyphs for their
// own letters, and poppler copies the line in reading order (carried whole by one span, it came
// back backwards).
TEST(PdfCopyText, TwoMarksDrawnAsOneGlyphCopyInReadingOrder) {
  REQUIRE_TOOLS("pdftotext");
  for (const char16_t* face : {u"B Nazanin", u"B Yekan"}) {
    TInvoiceReport r;
    r.Desc->Font()->SetName(face);
    r.PrepareLines(WholeLineLines());
    TfrxPDFExport f(nullptr);
    std::filesystem::create_directories(TestSupport::OutputPath("pdf"));
    const std::string path = (TestSupport::OutputPath("pdf") / "two-marks-one-glyph.pdf").string();
    ASSERT_TRUE(ExportToFile(r.Report.get(), f, path));
    for (const char* mode : {"", "-layout "}) {
      const std::vector<String> got = ReaderLines(RunTool(std::string("pdftotext ") + mode + "'" + path + "' - 2>&1"));
      for (const String& line : WholeLineLines())
        EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << Utf8(face) << " " << mode << Utf8(line);
    }
  }
}

// Numbers among Persian words, exported and printed to a PDF file: PDFium (Chrome's and Edge's
// viewers) copies every line it reads as typed without a direction mark, so a pasted amount or
// phone number is the number alone; poppler, which needs the marks to place the blanks around
// a number, still reads every line as typed. Only a percent sign keeps the mark that holds it
// after its digits in PDFium's reading.
TEST(PdfCopyText, PdfiumCopiesNumbersWithoutDirectionMarks) {
  REQUIRE_PDFIUM();
  const std::filesystem::path dir = TestSupport::OutputPath("pdf");
  std::filesystem::create_directories(dir);
  for (bool printed : {false, true})
    for (bool bold : {false, true}) {
      TInvoiceReport r;
      r.Desc->Font()->SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
      r.PrepareLines(NumberLines());
      const std::string path =
          (dir / (std::string("numbers-marks") + (printed ? "-printed" : "") + (bold ? "-bold" : "") + ".pdf"))
              .string();
      if (printed) {
        ASSERT_TRUE(PrintToPdfFile(r.Report.get(), path));
      } else {
        TfrxPDFExport f(nullptr);
        ASSERT_TRUE(ExportToFile(r.Report.get(), f, path));
      }
      const std::string what = std::string(printed ? "printed" : "exported") + (bold ? " bold " : " ");
      std::vector<String> copied;
      std::istringstream in(PdfiumText(path));
      for (std::string line; std::getline(in, line);) copied.push_back(UTF8Decode(line));
      size_t clean = 0;
      for (const String& typed : NumberLines()) {
        const auto read = std::find_if(copied.begin(), copied.end(), [&](const String& Line) {
          return WithoutMarks(Line) == typed || WithoutMarks(Line) == typed + u" ";
        });
        if (read == copied.end() || typed.find_first_of(u"%\u066A") != String::npos) continue;
        ++clean;
        EXPECT_EQ(read->find_first_of(u"\u200E\u200F"), String::npos) << what << Utf8(typed);
      }
      EXPECT_GE(clean, bold && printed ? 3u : 12u) << what;
      REQUIRE_TOOLS("pdftotext");
      const std::vector<String> poppler = ReaderLines(RunTool("pdftotext '" + path + "' - 2>&1"));
      for (const String& typed : NumberLines())
        EXPECT_NE(std::find(poppler.begin(), poppler.end(), typed), poppler.end()) << what << Utf8(typed);
    }
}

// One glyph standing for different characters (joiners drawn with the space's glyph in a face
// that has none of its own) is written with a code of its own for each, so that readers that
// take each glyph's text copy what was typed, not a space.
TEST(PdfCopyText, GlyphsSharedByCharactersKeepEachText) {
  REQUIRE_TOOLS("mutool", "qpdf");
  const std::vector<String> lines = {u"Net total 120", u"Net\u200Ctotal\u200D120"};
  const std::string path = ExportedLines(lines, "shared-glyphs.pdf", haLeft);
  ASSERT_FALSE(path.empty());
  int code = 0;
  RunTool("qpdf --check '" + path + "' 2>&1", &code);
  EXPECT_EQ(code, 0);
  const std::vector<String> got = ReaderLines(RunTool("mutool draw -q -F txt -o - '" + path + "' 2>/dev/null"));
  for (const String& line : lines) EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << Utf8(line);
}

namespace {

// Persian lines with words joined by a zero-width non-joiner, lam-alef ligatures, digits and
// Latin words inside.
const std::vector<String>& JoinedLines() {
  static const std::vector<String> lines = {
      u"فروشگاه نوشت‌افزار مهر",
      u"کتاب‌های درسی پایه‌ی ۳ و 4",
      u"تهران، کوچه‌ی لاله، پلاک ۱۲",
      u"نرم‌افزار Tessor نسخه 2.1",
      u"می‌توانید 15% تخفیف بگیرید",
      u"بسته‌های ۱۰ عددی A4",
  };
  return lines;
}

// The faces the export embeds for Persian text: without a glyph for the joiner (Tahoma, regular
// and bold: it is drawn with the space's glyph) and with one.
struct TFaceCase {
  const char16_t* Name;
  bool Bold;
};
const TFaceCase JoinedFaces[] = {{u"Tahoma", false},    {u"Tahoma", true},  {u"Nazli", false},
                                 {u"Nazli", true},      {u"Titr", true},    {u"Noto Sans Arabic UI", false},
                                 {u"Noto Sans Arabic UI", true}, {u"Liberation Sans", false}};

// The joined lines in each face, one a row, exported to the test output's pdf folder as Name
// (with the typed lines beside it, for the readers' measuring script); the file's path.
std::string ExportedJoinedLines(const std::string& Name) {
  TInvoiceReport r;
  r.Desc->SetBounds(18, 0, 700, 24);
  r.Amount->SetVisible(false);
  TfrxPreviewPages* pages = r.Pages();
  pages->Initialize();
  pages->AddSourcePage(r.Page);
  pages->BeginPass();
  pages->AddPage(r.Page);
  r.Header->SetTop(0);
  pages->AddObject(r.Header);
  Integer row = 0;
  for (const TFaceCase& face : JoinedFaces)
    for (const String& line : JoinedLines()) {
      r.Desc->Font()->SetName(face.Name);
      r.Desc->Font()->SetStyle(face.Bold ? TFontStyles{fsBold} : TFontStyles{});
      r.Data->SetTop(100 + 20 * Extended(row++));
      r.Desc->SetText(line);
      pages->AddObject(r.Data);
    }
  pages->Finish();
  TfrxPDFExport f(nullptr);
  const std::filesystem::path dir = TestSupport::OutputPath("pdf");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / Name).string();
  std::ofstream typed(path.substr(0, path.size() - 4) + ".txt", std::ios::binary);
  for (const String& line : JoinedLines()) typed << Utf8(line) << "\n";
  return ExportToFile(r.Report.get(), f, path) ? path : std::string();
}

}  // namespace

// Words joined by a zero-width non-joiner copy whole and in their place, in every face the
// export embeds, with poppler's reader in plain and layout mode, and with PDFium's where no Latin
// word or European digit stands inside (PDFium keeps the words of a left-to-right run in the
// paragraph's order). The joiner,
// where a face draws it with its space's glyph, is no word break to the reader.
TEST(PdfCopyText, JoinedWordsCopyAsTypedInEveryFace) {
  REQUIRE_TOOLS("pdftotext");
  REQUIRE_PDFIUM();
  const std::string path = ExportedJoinedLines("joined-words.pdf");
  ASSERT_FALSE(path.empty());
  const std::pair<const char*, std::string> readers[] = {
      {"pdftotext", "pdftotext '" + path + "' - 2>&1"},
      {"pdftotext -layout", "pdftotext -layout '" + path + "' - 2>&1"},
      {"PDFium", ""}};
  for (const auto& [reader, command] : readers) {
    const bool pdfium = std::string(reader) == "PDFium";
    const std::vector<String> got = ReaderLines(pdfium ? PdfiumText(path) : RunTool(command));
    for (const String& line : JoinedLines()) {
      const bool latin = std::any_of(line.begin(), line.end(), [](Char c) {
        return ((c | 0x20) >= u'a' && (c | 0x20) <= u'z') || (c >= u'0' && c <= u'9');
      });
      if (latin && pdfium) continue;
      const auto found = std::count(got.begin(), got.end(), line);
      EXPECT_EQ(found, Integer(std::size(JoinedFaces))) << reader << ": " << Utf8(line);
    }
  }
}

// A mostly Latin page: poppler reads it left to right, and its Latin lines and a Persian line of
// words alone come back as typed; PDFium, which takes each line's direction from its own
// letters, reads the Persian lines with numbers as typed too. (Poppler reads a right-to-left
// line with a number on such a page in the order it is shown: a line's replacement text, which
// would tell it otherwise, gives the typed text in reading order, which poppler lays out left to
// right.)
TEST(PdfCopyText, LatinPagesKeepPersianLinesInReadingOrder) {
  REQUIRE_TOOLS("pdftotext");
  std::vector<String> lines;
  for (Integer i = 0; i < 12; ++i) lines.push_back(u"Delivery note number " + IntToStr(i) + u" for Quorvin Trading Company");
  lines.push_back(u"فروشگاه نوشت‌افزار مهر");
  const std::vector<String> numbered = {u"تلفن: ۱۳۱۴۵-۶۷۸", u"مبلغ کل 1,250,000 ریال"};
  lines.insert(lines.end(), numbered.begin(), numbered.end());
  const std::string path = ExportedLines(lines, "latin-page.pdf", haLeft);
  ASSERT_FALSE(path.empty());
  const std::vector<String> got = ReaderLines(RunTool("pdftotext '" + path + "' - 2>&1"));
  for (size_t i = 0; i + numbered.size() < lines.size(); ++i)
    EXPECT_NE(std::find(got.begin(), got.end(), lines[i]), got.end()) << Utf8(lines[i]);
  REQUIRE_PDFIUM();
  const std::vector<String> pdfium = ReaderLines(PdfiumText(path));
  for (const String& line : lines) EXPECT_NE(std::find(pdfium.begin(), pdfium.end(), line), pdfium.end()) << Utf8(line);
}

namespace {

// The left and right ends of the ink in each of Count bands of equal height between Top and
// Bottom, within Left..Right (pixels).
struct TInkLine {
  Integer Left, Right;
};

bool DarkAt(TBitmap* B, Integer X, Integer Y) {
  auto* row = static_cast<const Byte*>(B->ScanLine(Y));
  const Byte* p = row + 3 * X;  // 24-bit pixels
  return p[0] + p[1] + p[2] < 3 * 128;
}

// The first and last rows with ink in Box.
std::pair<Integer, Integer> InkRows(TBitmap* B, const TRect& Box) {
  Integer first = -1, last = -1;
  for (Integer y = Box.Top; y < Box.Bottom; ++y)
    for (Integer x = Box.Left; x < Box.Right; ++x)
      if (DarkAt(B, x, y)) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  return {first, last};
}

std::vector<TInkLine> InkLines(TBitmap* B, const TRect& Box, Integer Top, Integer Bottom, Integer Count) {
  std::vector<TInkLine> lines;
  const double pitch = double(Bottom + 1 - Top) / Count;
  for (Integer k = 0; k < Count; ++k) {
    TInkLine line{Box.Right, Box.Left};
    // The middle of each band: its letters' bodies, not the dots of the lines beside it.
    for (Integer y = Top + Integer(pitch * (k + 0.25)); y < Top + Integer(pitch * (k + 0.75)); ++y)
      for (Integer x = Box.Left; x < Box.Right; ++x)
        if (DarkAt(B, x, y)) {
          line.Left = std::min(line.Left, x);
          line.Right = std::max(line.Right, x);
        }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

TEST(PdfCopyText, JustifiedRightToLeftMemosStandAsInThePreview) {
  REQUIRE_TOOLS("pdftoppm", "pdftotext");
  TInvoiceReport r;
  r.Header->SetHeight(300);
  auto* memo = new TfrxMemoView(r.Header);
  memo->SetName(u"Justified");
  memo->SetBounds(200, 100, 300, 150);
  memo->SetText(u"این متن برای آزمودن تراز دو طرفه نوشته شده است و باید در هر سطر از راست تا چپ کادر را پر کند "
                u"مگر سطر آخر که در سمت راست می‌ماند.");
  memo->Font()->SetName(u"Tahoma");
  memo->Font()->SetSize(10);
  memo->SetRTLReading(true);
  memo->SetHAlign(haBlock);
  r.Prepare(1, 0);
  const std::filesystem::path dir = TestSupport::OutputPath("pdf");
  std::filesystem::create_directories(dir);
  const std::string pdf = (dir / "justified.pdf").string();
  TfrxPDFExport f(nullptr);
  ASSERT_TRUE(ExportToFile(r.Report.get(), f, pdf));
  int code = -1;
  RunTool("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + (dir / "justified-pdf").string() + "'", &code);
  ASSERT_EQ(code, 0);
  auto theirs = LoadPng((dir / "justified-pdf.png").string());
  auto ours = RenderPage(r.Pages(), 0, 1.0);
  SavePng(ours.get(), (dir / "justified-ours.png").string());
  // The memo's box on the page (the bands start at the page's margins, 10 and 12 mm), a little
  // wider, so that ink outside it shows too.
  const Integer left = Integer(std::lround(10 * 96 / 25.4)), top = Integer(std::lround(12 * 96 / 25.4));
  const TRect box(left + 200 - 4, top + 100 - 4, left + 500 + 4, top + 250 + 4);
  // Three lines in both, in the same rows.
  const auto [inkTop, inkBottom] = InkRows(ours.get(), box);
  const auto [pdfTop, pdfBottom] = InkRows(theirs.get(), box);
  ASSERT_GT(inkBottom - inkTop, 30);
  EXPECT_NEAR(pdfTop, inkTop, 3);
  EXPECT_NEAR(pdfBottom, inkBottom, 3);
  const std::vector<TInkLine> pdfLines = InkLines(theirs.get(), box, inkTop, inkBottom, 3),
                              previewLines = InkLines(ours.get(), box, inkTop, inkBottom, 3);
  // The export keeps a drop shadow's width free at the right whether or not the shadow is shown,
  // so its right ends stand that much further in than the preview's.
  const Integer shadow = Integer(memo->Frame()->ShadowWidth());
  for (size_t i = 0; i < pdfLines.size(); ++i) {
    // Every line ends at the right where the preview's ends; all but the last start at the left
    // where the preview's start (justified), the last as far in as the preview's.
    EXPECT_NEAR(pdfLines[i].Right, previewLines[i].Right - shadow, 3) << "line " << i;
    EXPECT_NEAR(pdfLines[i].Left, previewLines[i].Left - (i + 1 == pdfLines.size() ? shadow : 0), 3) << "line " << i;
    EXPECT_GT(pdfLines[i].Left, box.Left + 4) << "line " << i;
    EXPECT_LT(pdfLines[i].Right, box.Right - 4) << "line " << i;
  }
  // The last line is short and stands at the right.
  EXPECT_GT(pdfLines.back().Left, pdfLines.front().Left + 50);
}

// A memo that allows inline tags but has none is drawn as text; its lines are measured laid out
// again one by one, and each must still be written with its own text.
TEST(PdfCopyText, MemoAllowingTagsKeepsEachLineText) {
  REQUIRE_TOOLS("pdftotext");
  TInvoiceReport r;
  r.Header->SetHeight(300);
  auto* memo = new TfrxMemoView(r.Header);
  memo->SetName(u"Tagged");
  memo->SetBounds(100, 40, 500, 200);
  const std::vector<String> lines(MixedLines().begin(), MixedLines().begin() + 6);
  String text;
  for (const String& line : lines) text += (text.empty() ? u"" : u"\r\n") + line;
  memo->SetText(text);
  memo->Font()->SetName(u"Tahoma");
  memo->Font()->SetSize(10);
  memo->SetRTLReading(true);
  memo->SetHAlign(haRight);
  memo->SetAllowHTMLTags(true);
  r.Prepare(1, 0);
  TfrxPDFExport f(nullptr);
  const std::filesystem::path dir = TestSupport::OutputPath("pdf");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "tags-allowed.pdf").string();
  ASSERT_TRUE(ExportToFile(r.Report.get(), f, path));
  const std::vector<String> got = ReaderLines(RunTool("pdftotext '" + path + "' - 2>&1"));
  for (const String& line : lines) EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << Utf8(line);
}
