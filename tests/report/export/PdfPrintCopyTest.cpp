// Copying text out of a report printed to a PDF file (the PDF printer of the printer layer, which
// Qt's PDF writer draws for, with our text layer laid over its text): the copy tests' line sets
// are printed for the readers' measure, each beside the export's file of the same pages.
#include <filesystem>
#include <map>

#include "tests/report/export/PdfCopySets.h"

using namespace PdfFixtures;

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
