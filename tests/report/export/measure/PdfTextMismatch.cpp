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

#include "tests/report/export/PdfCopySets.h"

using namespace PdfFixtures;

namespace {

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
  r.PrepareLines(HeldOutLines());
  TfrxPDFExport f(nullptr);
  ASSERT_TRUE(ExportToFile(r.Report.get(), f, path));
  size_t total = 0;
  for (const String& line : HeldOutLines()) total += WithoutMarks(line, true).size();
  for (const char* mode : {"", "-layout "}) {
    const std::vector<String> read = ReadLines(RunTool(std::string("pdftotext ") + mode + "'" + path + "' -"));
    size_t differ = 0, exact = 0;
    for (const String& line : HeldOutLines()) {
      const String want = WithoutMarks(line, true);
      size_t best = want.size();
      for (const String& got : read) best = std::min(best, EditDistance(want, got));
      differ += best;
      exact += best == 0;
      if (best > 0) std::printf("  differs by %zu: %s\n", best, Utf8(line).c_str());
    }
    std::printf("pdftotext %s: %zu of %zu characters differ (%.2f%%), %zu of %zu lines exact\n",
                *mode ? "-layout" : "plain", differ, total, 100.0 * double(differ) / double(total), exact,
                HeldOutLines().size());
  }
  std::printf("file: %s\n", path.c_str());
}
