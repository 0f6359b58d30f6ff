// Exported pages drawn by an outside renderer look like our own drawing of the same pages.
#include "tests/report/export/PdfFixtures.h"

using namespace PdfFixtures;

TEST(PdfRender, PagesLookLikeTheirPreview) {
  REQUIRE_TOOLS("pdftoppm");
  TInvoiceReport r;
  r.AddDecorations();
  r.Prepare(2, 8);
  const std::filesystem::path dir = TestSupport::OutputPath("pdf");
  std::filesystem::create_directories(dir);
  const std::string pdf = (dir / "invoice.pdf").string();
  TfrxPDFExport f(nullptr);
  ASSERT_TRUE(ExportToFile(r.Report.get(), f, pdf));
  for (Integer page = 0; page < 2; ++page) {
    const std::string stem = (dir / ("invoice-" + std::to_string(page + 1))).string();
    int code = -1;
    RunTool("pdftoppm -r 96 -png -singlefile -f " + std::to_string(page + 1) + " -l " + std::to_string(page + 1) +
                " '" + pdf + "' '" + stem + "-pdf'",
            &code);
    ASSERT_EQ(code, 0);
    auto theirs = LoadPng(stem + "-pdf.png");
    auto ours = RenderPage(r.Pages(), page, 1.0);
    SavePng(ours.get(), stem + "-ours.png");
    // Same size (A4 at 96 per inch), and the ink of each within two pixels of the other's.
    EXPECT_NEAR(theirs->Width(), ours->Width(), 1);
    EXPECT_NEAR(theirs->Height(), ours->Height(), 1);
    EXPECT_LT(UnmatchedInk(theirs.get(), ours.get(), 2), 0.05) << "page " << page + 1;
    EXPECT_LT(UnmatchedInk(ours.get(), theirs.get(), 2), 0.05) << "page " << page + 1;
  }
}
