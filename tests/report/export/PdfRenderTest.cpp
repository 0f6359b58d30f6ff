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

namespace {

// The box of the blue pixels of a page (the frame drawn blue) and the rightmost near-black pixel
// on the rows inside it, within the frame or past it: the end of the text's ink.
struct TInkEnd {
  Integer FrameLeft = -1, FrameRight = -1, FrameTop = -1, FrameBottom = -1, InkRight = -1;
};

TInkEnd FindInkEnd(TBitmap* B) {
  TInkEnd r;
  for (Integer y = 0; y < B->Height(); ++y) {
    auto* row = static_cast<const Byte*>(B->ScanLine(y));
    for (Integer x = 0; x < B->Width(); ++x) {
      const Byte* p = row + x * 3;  // blue, green, red
      if (p[0] > 180 && p[1] < 90 && p[2] < 90) {
        if (r.FrameLeft < 0 || x < r.FrameLeft) r.FrameLeft = x;
        if (x > r.FrameRight) r.FrameRight = x;
        if (r.FrameTop < 0) r.FrameTop = y;
        r.FrameBottom = y;
      }
    }
  }
  for (Integer y = r.FrameTop + 2; y <= r.FrameBottom - 2; ++y) {
    auto* row = static_cast<const Byte*>(B->ScanLine(y));
    for (Integer x = 0; x < B->Width(); ++x) {
      const Byte* p = row + x * 3;
      if (std::max({p[0], p[1], p[2]}) < 110 && x > r.InkRight) r.InkRight = x;
    }
  }
  return r;
}

}  // namespace

// Character spacing widens the text's characters, not the direction marks the export adds for
// readers: a right-aligned spaced amount ends inside its frame, where the preview ends it.
TEST(PdfRender, SpacedRightAlignedLineWithMarksStaysInItsFrame) {
  REQUIRE_TOOLS("pdftoppm");
  const struct {
    const char* Name;
    String Text;
  } cases[] = {
      {"amount", u"جمع کل: 1,250,000 ریال"},
      {"codes", u"کد کالا A-12/ب و شماره 0912-345-6789 و 24-105mm"},
      {"typedmarks", u"جمع کل: \u200F1,250,000\u200F ریال"},
      {"lamalef", u"مبلغ بلافاصله لازم الاجرا اصلاح 1,250,000"},
  };
  const std::filesystem::path dir = TestSupport::OutputPath("pdf");
  std::filesystem::create_directories(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TInvoiceReport r;
    auto* amount = new TfrxMemoView(r.Header);
    amount->SetName(u"Spaced");
    amount->SetBounds(200, 44, 300, 30);
    amount->SetText(c.Text);
    amount->Font()->SetName(u"Tahoma");
    amount->Font()->SetSize(10);
    amount->SetRTLReading(true);
    amount->SetHAlign(FrxAlign::haRight);
    amount->SetCharSpacing(3);
    amount->Frame()->SetTyp(TfrxFrameTypes{ftLeft, ftRight, ftTop, ftBottom});
    amount->Frame()->SetColor(TColor(0xFF0000));
    r.Prepare(1, 0);
    const std::string stem = (dir / (std::string("spaced-") + c.Name)).string();
    TfrxPDFExport f(nullptr);
    ASSERT_TRUE(ExportToFile(r.Report.get(), f, stem + ".pdf"));
    int code = -1;
    RunTool("pdftoppm -r 96 -png -singlefile '" + stem + ".pdf' '" + stem + "-pdf'", &code);
    ASSERT_EQ(code, 0);
    auto theirs = LoadPng(stem + "-pdf.png");
    auto ours = RenderPage(r.Pages(), 0, 1.0);
    SavePng(ours.get(), stem + "-ours.png");
    const TInkEnd pdf = FindInkEnd(theirs.get()), preview = FindInkEnd(ours.get());
    ASSERT_GE(pdf.FrameRight, 0);
    ASSERT_GE(pdf.InkRight, 0);
    ASSERT_GE(preview.InkRight, 0);
    // Inside the frame, and no nearer to it than the preview's (joined letters are narrower
    // than the preview's, so the PDF's line may end a little short of it).
    EXPECT_LT(pdf.InkRight, pdf.FrameRight - 1) << "frame " << pdf.FrameLeft << ".." << pdf.FrameRight;
    EXPECT_LE(pdf.InkRight - pdf.FrameRight, preview.InkRight - preview.FrameRight + 1);
  }
}
