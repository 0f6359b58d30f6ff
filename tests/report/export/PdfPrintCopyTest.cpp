// Copying text out of a report printed to a PDF file (the PDF printer of the printer layer, which
// Qt's PDF writer draws for, with our text layer laid over its text): the lines come back as
// typed from the readers users copy with, as they do from the PDF export's file of the same
// pages; the copy tests' line sets are printed for the readers' measure.
#include <filesystem>
#include <map>

#include "platform/rtl/Formatting.h"
#include "tests/report/export/PdfCopySets.h"

using namespace PdfFixtures;

namespace {

// The lines prepared as a report and printed into the test output's pdf-print folder as Name;
// the file's path, empty when the print failed.
std::string PrintedLines(const std::vector<String>& Lines, const std::string& Name) {
  TInvoiceReport r;
  r.PrepareLines(Lines);
  const std::filesystem::path dir = TestSupport::OutputPath("pdf-print");
  std::filesystem::create_directories(dir);
  const std::string path = (dir / Name).string();
  return PrintToPdfFile(r.Report.get(), path) ? path : std::string();
}

}  // namespace

// Every line set is printed into the test output's pdf-print-copy folder with its typed lines and
// the export's file of the same pages (NAME-export.pdf), for the ctest entry
// PdfPrintCopy.ReadersKeepTheirFigures, which reads them with every reader against the figures
// recorded for the printed files.
TEST(PdfPrintCopy, LineSetsForEveryReader) {
  const std::filesystem::path dir = TestSupport::OutputPath("pdf-print-copy");
  std::filesystem::create_directories(dir);
  ForEachCopySet([&](TfrxReport* Report, const TCopySet& Set) {
    const std::string stem = (dir / Set.Name).string();
    EXPECT_TRUE(PrintToPdfFile(Report, stem + ".pdf")) << Set.Name;
    TfrxPDFExport f(nullptr);
    EXPECT_TRUE(ExportToFile(Report, f, stem + "-export.pdf")) << Set.Name;
    WriteTypedLines(Set, stem + ".txt");
  });
}

// Printed mixed lines read as typed in poppler (plain and layout), numbers shown in another order
// than typed included: their spans end where the font their text is laid out in is set, and the
// direction marks beside them stay outside. PDFium, which puts a line into reading order itself,
// reads every line without Latin words or brackets (see PdfCopyText.GlyphsAreWrittenAsTheyAreShown
// for what it does with those). The file stays sound.
TEST(PdfPrintCopy, MixedLinesCopyAsTyped) {
  REQUIRE_TOOLS("pdftotext", "qpdf");
  const std::string path = PrintedLines(MixedLines(), "mixed-lines.pdf");
  ASSERT_FALSE(path.empty());
  int code = 0;
  RunTool("qpdf --check '" + path + "' 2>&1", &code);
  EXPECT_EQ(code, 0);
  for (const char* mode : {"", "-layout "}) {
    const std::vector<String> got =
        ReaderLines(RunTool(std::string("pdftotext ") + mode + "'" + path + "' - 2>&1"));
    for (const String& line : MixedLines())
      EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << mode << Utf8(line);
  }
  REQUIRE_PDFIUM();
  ExpectPdfiumReadsMixedLines(path);
}

// Numbers shown in another order than typed, printed in bold Tahoma, whose glyphs the printer
// draws twice: poppler reads every line as typed, as from the regular face, the second drawing
// inside a number's span leaving no digit group out.
TEST(PdfPrintCopy, BoldNumbersCopyAsTyped) {
  REQUIRE_TOOLS("pdftotext");
  for (bool bold : {false, true}) {
    TInvoiceReport r;
    r.Desc->Font()->SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
    r.PrepareLines(NumberLines());
    const std::string path =
        (TestSupport::OutputPath("pdf-print") / (bold ? "numbers-bold.pdf" : "numbers.pdf")).string();
    std::filesystem::create_directories(TestSupport::OutputPath("pdf-print"));
    ASSERT_TRUE(PrintToPdfFile(r.Report.get(), path));
    for (const char* mode : {"", "-layout "}) {
      const std::vector<String> got = ReaderLines(RunTool(std::string("pdftotext ") + mode + "'" + path + "' - 2>&1"));
      for (const String& line : NumberLines())
        EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << bold << " " << mode << Utf8(line);
    }
  }
}

// A bold run the printer draws twice gives its text once to every reader: mutool, which reads no
// span's replacement text, and PDFium copy as many digits from the bold page as from the same
// page in the regular face (the second drawing once gave each digit group twice).
TEST(PdfPrintCopy, BoldRunsDrawnTwiceCopyOnce) {
  REQUIRE_TOOLS("mutool");
  std::map<bool, std::string> printed;
  for (bool bold : {false, true}) {
    TInvoiceReport r;
    r.Desc->Font()->SetStyle(bold ? TFontStyles{fsBold} : TFontStyles{});
    r.PrepareLines(NumberLines());
    const std::filesystem::path dir = TestSupport::OutputPath("pdf-print");
    std::filesystem::create_directories(dir);
    printed[bold] = (dir / (bold ? "drawn-twice-bold.pdf" : "drawn-twice.pdf")).string();
    ASSERT_TRUE(PrintToPdfFile(r.Report.get(), printed[bold]));
  }
  const auto digits = [](const std::string& Text) { return std::count_if(Text.begin(), Text.end(), ::isdigit); };
  const auto mutool = [](const std::string& Path) {
    return RunTool("mutool draw -q -F txt -o - '" + Path + "' 2>/dev/null");
  };
  const auto regular = digits(mutool(printed[false]));
  EXPECT_GT(regular, 100);
  EXPECT_EQ(digits(mutool(printed[true])), regular) << "mutool";
  REQUIRE_PDFIUM();
  EXPECT_EQ(digits(PdfiumText(printed[true])), digits(PdfiumText(printed[false]))) << "PDFium";
}

// PDFium (Chrome's and Edge's viewers), which takes the glyphs in the order they are drawn and
// puts a line into reading order itself, reads printed words with combining marks, lam-alef and
// joiners as typed wherever it reads them so from the export's file of the same pages: the
// glyphs stand for their characters as they are shown, marks and joiners included (a joiner
// drawn with its own glyph, which has no ink, would be left out), and the glyphs of a run go
// into one text object (a glyph each, PDFium would run lines one below the other together).
TEST(PdfPrintCopy, MarkedAndJoinedWordsCopyAsTypedInPdfium) {
  REQUIRE_PDFIUM();
  std::vector<String> lines = MarkLines();
  lines.insert(lines.end(), LamAlefLines().begin(), LamAlefLines().end());
  for (const String& line : JoinerLines())
    if (std::none_of(line.begin(), line.end(), [](Char c) { return c < 0x80 && c != u' '; })) lines.push_back(line);
  TInvoiceReport r;
  r.PrepareLines(lines);
  const std::filesystem::path dir = TestSupport::OutputPath("pdf-print");
  std::filesystem::create_directories(dir);
  const std::string printed = (dir / "marked-words.pdf").string(), exported = (dir / "marked-words-export.pdf").string();
  ASSERT_TRUE(PrintToPdfFile(r.Report.get(), printed));
  TfrxPDFExport f(nullptr);
  ASSERT_TRUE(ExportToFile(r.Report.get(), f, exported));
  const std::vector<String> got = ReaderLines(PdfiumText(printed));
  const std::vector<String> fromExport = ReaderLines(PdfiumText(exported));
  size_t checked = 0;
  for (const String& line : lines) {
    if (std::find(fromExport.begin(), fromExport.end(), line) == fromExport.end()) continue;
    ++checked;
    EXPECT_NE(std::find(got.begin(), got.end(), line), got.end()) << Utf8(line);
  }
  EXPECT_GE(checked, lines.size() * 3 / 4);
}
