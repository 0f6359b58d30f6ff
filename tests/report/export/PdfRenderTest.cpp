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

TEST(PdfRender, RotatedPatternedAndTaggedViewsLookLikeTheirPreview) {
  REQUIRE_TOOLS("pdftoppm");
  TInvoiceReport r;
  r.Header->SetHeight(400);
  auto* rotated = new TfrxMemoView(r.Header);
  rotated->SetName(u"Rotated");
  rotated->SetBounds(20, 120, 40, 200);
  rotated->SetText(u"جمع کل 90 درجه");
  rotated->Font()->SetName(u"Tahoma");
  rotated->SetRotation(90);
  rotated->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  auto* hatched = new TfrxMemoView(r.Header);
  hatched->SetName(u"Hatched");
  hatched->SetBounds(100, 120, 200, 60);
  hatched->SetText(u"Hatched memo");
  hatched->SetBrushStyle(bsDiagCross);
  hatched->SetColor(TColor(0xC08040));
  hatched->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
  hatched->Frame()->SetWidth(2);
  auto* tagged = new TfrxMemoView(r.Header);
  tagged->SetName(u"Tagged");
  tagged->SetBounds(100, 200, 300, 40);
  tagged->SetAllowHTMLTags(true);
  tagged->SetText(u"<b>Bold</b> and <i>italic</i> and <u>underlined</u>");
  auto* diamond = new TfrxShapeView(r.Header);
  diamond->SetName(u"Diamond");
  diamond->SetShape(skDiamond);
  diamond->SetBounds(450, 120, 80, 80);
  diamond->Frame()->SetStyle(fsDash);
  diamond->Frame()->SetWidth(2);
  auto* under = new TfrxMemoView(r.Header);
  under->SetName(u"Under");
  under->SetBounds(450, 250, 200, 40);
  under->SetText(u"Underlined text");
  under->Font()->SetStyle(TFontStyles{fsUnderline});
  r.Prepare(1, 2);
  const std::filesystem::path dir = TestSupport::OutputPath("pdf");
  std::filesystem::create_directories(dir);
  const std::string pdf = (dir / "views.pdf").string();
  TfrxPDFExport f(nullptr);
  ASSERT_TRUE(ExportToFile(r.Report.get(), f, pdf));
  int code = -1;
  RunTool("pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + (dir / "views-pdf").string() + "'", &code);
  ASSERT_EQ(code, 0);
  auto theirs = LoadPng((dir / "views-pdf.png").string());
  auto ours = RenderPage(r.Pages(), 0, 1.0);
  SavePng(ours.get(), (dir / "views-ours.png").string());
  EXPECT_LT(UnmatchedInk(theirs.get(), ours.get(), 2), 0.05);
  EXPECT_LT(UnmatchedInk(ours.get(), theirs.get(), 2), 0.05);
}
