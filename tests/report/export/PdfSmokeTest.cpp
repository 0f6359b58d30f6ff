/*
 * Exports a small invoice report to an uncompressed PDF and prints what qpdf, pdffonts and
 * pdftotext report about it, then prints the objects of a prepared page with their positions. The
 * output is meant for reading: the one thing asserted is that the export succeeds.
 */
#include <fstream>

#include "tests/report/export/PdfFixtures.h"

using namespace PdfFixtures;

TEST(PdfSmoke, Writes) {
  TInvoiceReport r;
  r.Prepare(2, 5);
  TfrxPDFExport f(nullptr);
  f.SetCompressed(false);
  const std::string out = TestSupport::OutputPath("pdf/smoke.pdf").string();
  std::filesystem::create_directories(TestSupport::OutputPath("pdf"));
  ASSERT_TRUE(ExportToFile(r.Report.get(), f, out));
  int code = 0;
  std::cout << RunTool("qpdf --check '" + out + "' 2>&1", &code) << code << "\n";
  std::cout << RunTool("pdffonts '" + out + "' 2>&1") << "\n";
  std::cout << RunTool("pdftotext -layout '" + out + "' - 2>&1") << "\n";
}
TEST(PdfSmoke, Dump) {
  TInvoiceReport r;
  r.Prepare(1, 2);
  TfrxReportPage* p = r.Pages()->GetPage(0);
  for (Integer i = 0; i < p->Objects()->Count(); ++i) {
    auto* b = p->Objects()->Items(i);
    std::cout << Utf8(b->Name()) << " " << double(b->Top()) << "\n";
    for (Integer k = 0; k < b->Objects()->Count(); ++k) {
      // The cast gives null for an object that is not a memo, and such objects are skipped.
      auto* m = dynamic_cast<TfrxCustomMemoView*>(b->Objects()->Items(k));
      if (m) std::cout << "  " << Utf8(m->Name()) << " [" << Utf8(m->Text()) << "] " << double(m->AbsTop()) << "\n";
    }
  }
}
