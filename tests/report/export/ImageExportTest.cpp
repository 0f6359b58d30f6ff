// The picture exports: bitmap sizes by resolution, file names, one file per page or all pages
// stacked, cropping, black and white, JPEG quality, the limits on bitmap sizes, failed writes and
// cancelled exports; outside decoders (ImageMagick, libjpeg's djpeg, giflib's gif2rgb) read the
// files back.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "platform/classes/TypInfo.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/Forms.h"
#include "report/export/BitmapLimits.h"
#include "report/export/ImageExport.h"
#include "report/model/document/ReportUtils.h"
#include "tests/report/export/PdfFixtures.h"

using namespace PdfFixtures;
namespace fs = std::filesystem;

namespace {

// Exports small prepared reports through the BMP, JPEG and GIF filters and checks the files, their
// names and the reasons given for refusals. A report fixture builds the pages and its Prepare
// fills the preview pages, which must happen before an export because the filter runs over those.
// ExportImage then starts the filter without windows, and the tests read the result back through
// folder listings, outside tools or a TBitmap. In TBoxReport's silent mode a failure comes back as
// false with its reason in the report's Errors, which the tests clear before they reuse a report
// to look for another reason.
void EnsureImageUnits() {
  EnsureUnits();
  InitImageExportUnit();
}

// A report of plain A4 pages without margins: optionally a red 100 x 50 memo at (200, 300).
struct TBoxReport {
  explicit TBoxReport(bool WithBox = true) {
    EnsureImageUnits();
    Report = std::make_unique<TfrxReport>(nullptr);
    Report->EngineOptions()->SetNewSilentMode(simSilent);
    Page = new TfrxReportPage(Report.get());
    Page->SetName(u"Page1");
    // Without margins, positions on the page equal positions in the image at 96 dpi. The band's
    // top of 300 plus the box's 0 puts the box at (200, 300).
    Page->SetLeftMargin(0);
    Page->SetTopMargin(0);
    Page->SetRightMargin(0);
    Page->SetBottomMargin(0);
    Band = new TfrxMasterData(Page);
    Band->SetName(u"MasterData1");
    Band->SetBounds(0, 300, 718, 50);
    if (WithBox) {
      Box = new TfrxMemoView(Band);
      Box->SetName(u"Box");
      Box->SetBounds(200, 0, 100, 50);
      Box->SetColor(clRed);
    }
  }
  // Fills the preview pages by hand: the source page is registered first, then each pass adds one
  // page and the band with its box, so all pages look the same. Finish closes the pass before
  // anything is exported.
  void Prepare(Integer PageCount) {
    auto* pages = static_cast<TfrxPreviewPages*>(Report->PreviewPages());
    pages->Initialize();
    pages->AddSourcePage(Page);
    pages->BeginPass();
    for (Integer p = 0; p < PageCount; ++p) {
      pages->AddPage(Page);
      pages->AddObject(Band);
    }
    pages->Finish();
  }

  std::unique_ptr<TfrxReport> Report;
  // The page, band and box are created with the report or one of its parts as owner, so these
  // plain pointers hold only as long as Report does and must not be deleted here.
  TfrxReportPage* Page = nullptr;
  TfrxMasterData* Band = nullptr;
  TfrxMemoView* Box = nullptr;
};

// Path is the name asked for, not always the one written: separate pages put their number before
// the extension, and the extension becomes the format's own. The result is false for a refused,
// failed or cancelled export.
bool ExportImage(TfrxReport* Report, TfrxCustomImageExport& Filter, const fs::path& Path) {
  Filter.SetShowDialog(false);
  Filter.SetShowProgress(false);
  Filter.SetFileName(UTF8Decode(Path.string()));
  return static_cast<TfrxPreviewPages*>(Report->PreviewPages())->Export(&Filter);
}

// The names of the files in a folder, sorted.
std::vector<std::string> ImageFilesIn(const fs::path& Dir) {
  // Folders are listed as well as files, which the test of the failed write counts on. Sorting is
  // needed because a directory iterator promises no order.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the shell from splitting or expanding the path; the path itself must hold no single quote.
std::string Quoted(const fs::path& P) { return "'" + P.string() + "'"; }

// "W H" as ImageMagick reads the file.
std::string IdentifySize(const fs::path& P) {
  // The tool's error output is joined to the result, so a failed comparison shows why the file
  // could not be read.
  return RunTool("identify -format '%w %h' " + Quoted(P) + " 2>&1");
}

// No decoded byte can be -1, so a pixel that could not be read stands out in the messages.
struct TRgb {
  int R = -1, G = -1, B = -1;
};

// A pixel of a decoded picture in binary PPM (P6, maxval 255).
TRgb PpmPixel(const std::string& Ppm, int X, int Y) {
  std::istringstream in(Ppm);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  // Exactly one whitespace byte parts the header from the pixels. Skipping whitespace in general
  // could swallow pixel bytes that happen to look like blanks.
  in.get();
  // Empty tool output leaves magic empty and is turned away here, before the stream position is
  // used.
  if (magic != "P6" || X < 0 || Y < 0 || X >= w || Y >= h) return {};
  // Rows run from the top without padding, three bytes to a pixel: in a picture 794 wide, pixel
  // (5, 5) starts (5 * 794 + 5) * 3 = 11925 bytes after the header.
  const size_t at = size_t(in.tellg()) + (size_t(Y) * size_t(w) + size_t(X)) * 3;
  if (at + 3 > Ppm.size()) return {};
  // The casts matter where char is signed: 0xCC would otherwise come out as -52 instead of 204.
  return {uint8_t(Ppm[at]), uint8_t(Ppm[at + 1]), uint8_t(Ppm[at + 2])};
}

// The tolerance holds for each channel by itself: 0xCC with 12 accepts 192 to 216. JPEG needs
// this, as it does not keep colours exactly.
bool NearRgb(TRgb A, int R, int G, int B, int Tolerance) {
  return std::abs(A.R - R) <= Tolerance && std::abs(A.G - G) <= Tolerance && std::abs(A.B - B) <= Tolerance;
}

std::string ErrorsOf(TfrxReport* Report) { return Utf8(Report->Errors()->Text()); }

// A JPEG export that asks for the export to stop while it draws the given page.
class TCancellingImageExport : public TfrxJPEGExport {
 public:
  explicit TCancellingImageExport(Integer AtPage) : TfrxJPEGExport(nullptr), FAtPage(AtPage) {}
  void ExportObject(TfrxComponent* Obj) override {
    TfrxJPEGExport::ExportObject(Obj);
    // Set after the object is drawn. The tests pick a later page, so pages before it are already
    // finished when the export stops and must leave no files either.
    if (FCurrentPage == FAtPage) Report()->SetTerminated(true);
  }

 private:
  Integer FAtPage;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sizes and names

TEST(ImageExport, PageSizesFollowTheResolution) {
  REQUIRE_TOOLS("identify");
  TBoxReport r;
  r.Prepare(1);
  TestSupport::TempDir dir;
  // A4 is 793.70 x 1122.52 report pixels at 96 per inch.
  const struct {
    Integer Dpi;
    // The page is scaled first and rounded afterwards: at 192 dpi the width is 2 x 793.70 =
    // 1587.4, so 1587 and not 2 x 794 = 1588. At 1 dpi, 8.27 x 11.69 becomes 8 x 12.
    const char* Size;
  } cases[] = {{96, "794 1123"}, {192, "1587 2245"}, {300, "2480 3508"}, {48, "397 561"}, {1, "8 12"}};
  for (const auto& c : cases) {
    TfrxBMPExport f(nullptr);
    f.SetResolution(c.Dpi);
    const fs::path target = dir / ("R" + std::to_string(c.Dpi) + ".bmp");
    ASSERT_TRUE(ExportImage(r.Report.get(), f, target)) << ErrorsOf(r.Report.get());
    EXPECT_EQ(IdentifySize(dir / ("R" + std::to_string(c.Dpi) + ".1.bmp")), c.Size) << c.Dpi << " dpi";
  }
}

TEST(ImageExport, EachPageHasItsNumberedFileInTheFormatsExtension) {
  TBoxReport r;
  r.Prepare(3);
  TestSupport::TempDir dir;
  TfrxJPEGExport jpeg(nullptr);
  // The name asks for .png, but the filter's own extension replaces it.
  ASSERT_TRUE(ExportImage(r.Report.get(), jpeg, dir / "R.png")) << ErrorsOf(r.Report.get());
  EXPECT_EQ(ImageFilesIn(dir.path()), (std::vector<std::string>{"R.1.jpg", "R.2.jpg", "R.3.jpg"}));

  TestSupport::TempDir gifs;
  TfrxGIFExport gif(nullptr);
  // A name without an extension gets one, and its Persian letters survive.
  ASSERT_TRUE(ExportImage(r.Report.get(), gif, gifs / "فاکتور"));
  EXPECT_EQ(ImageFilesIn(gifs.path()), (std::vector<std::string>{"فاکتور.1.gif", "فاکتور.2.gif", "فاکتور.3.gif"}));

  // A page range is numbered by the pages exported.
  TestSupport::TempDir range;
  TfrxBMPExport bmp(nullptr);
  bmp.SetPageNumbers(u"2-3");
  ASSERT_TRUE(ExportImage(r.Report.get(), bmp, range / "R.jpg"));
  EXPECT_EQ(ImageFilesIn(range.path()), (std::vector<std::string>{"R.1.bmp", "R.2.bmp"}));
}

// Pages past the last one: no image at all, not an image of every page.
TEST(ImageExport, APageListPastTheLastPageWritesNoImage) {
  TBoxReport r;
  r.Prepare(3);
  for (bool separate : {true, false}) {
    for (const Char* list : {u"5", u"4-6"}) {
      SCOPED_TRACE(Utf8(list) + (separate ? " separate" : " stacked"));
      TestSupport::TempDir dir;
      TfrxBMPExport bmp(nullptr);
      bmp.SetSeparateFiles(separate);
      bmp.SetPageNumbers(list);
      // Reasons left by an earlier pass would satisfy the search below even if this export gave
      // none.
      r.Report->Errors()->Clear();
      EXPECT_FALSE(ExportImage(r.Report.get(), bmp, dir / "R.bmp"));
      EXPECT_EQ(ImageFilesIn(dir.path()), std::vector<std::string>{});
      EXPECT_NE(ErrorsOf(r.Report.get()).find("names no page"), std::string::npos) << ErrorsOf(r.Report.get());
    }
  }
}

TEST(ImageExport, DescriptionsAndFiltersComeFromTheStringTable) {
  EnsureImageUnits();
  TfrxBMPExport bmp(nullptr);
  TfrxJPEGExport jpeg(nullptr);
  TfrxGIFExport gif(nullptr);
  EXPECT_EQ(bmp.GetDescription(), u"تصویر BMP");
  EXPECT_EQ(jpeg.GetDescription(), u"تصویر JPEG");
  EXPECT_EQ(gif.GetDescription(), u"تصویر Gif");
  EXPECT_EQ(jpeg.FilterDesc(), u"تصویر Jpeg (*.jpg)|*.jpg");
  EXPECT_EQ(gif.DefaultExt(), u".gif");
  // The values of an untouched filter. Other tests lean on them: 96 dpi gives the 794 x 1123
  // pages, and separate files give the numbered names.
  EXPECT_EQ(jpeg.JPEGQuality(), 90);
  EXPECT_EQ(jpeg.Resolution(), 96);
  EXPECT_TRUE(jpeg.SeparateFiles());
  EXPECT_FALSE(jpeg.CropImages());
  EXPECT_FALSE(jpeg.Monochrome());
  // The published settings, as the forms and settings store read them.
  EXPECT_NE(GetPropInfo(TfrxJPEGExport::StaticClass(), u"JPEGQuality"), nullptr);
  // The quality is published by the JPEG filter alone, and GetPropInfo gives null for a property
  // the class does not have. The next two are found on filters of the other formats.
  EXPECT_EQ(GetPropInfo(TfrxBMPExport::StaticClass(), u"JPEGQuality"), nullptr);
  EXPECT_NE(GetPropInfo(TfrxGIFExport::StaticClass(), u"CropImages"), nullptr);
  EXPECT_NE(GetPropInfo(TfrxBMPExport::StaticClass(), u"OverwritePrompt"), nullptr);
}

TEST(ImageExport, StackedPagesMakeOneImage) {
  REQUIRE_TOOLS("identify");
  TBoxReport r;
  r.Prepare(5);
  TestSupport::TempDir dir;
  TfrxJPEGExport f(nullptr);
  f.SetSeparateFiles(false);
  ASSERT_TRUE(ExportImage(r.Report.get(), f, dir / "R.jpg")) << ErrorsOf(r.Report.get());
  EXPECT_EQ(ImageFilesIn(dir.path()), std::vector<std::string>{"R.jpg"});
  // Each page's height is rounded before stacking; rounding the total of 5 x 1122.52 would give
  // 5613 instead. A single image also keeps the name asked for, without a number.
  EXPECT_EQ(IdentifySize(dir / "R.jpg"), "794 5615");  // 5 x 1123
  // Only the pages of a range are stacked.
  TfrxBMPExport b(nullptr);
  b.SetSeparateFiles(false);
  b.SetResolution(192);
  b.SetPageNumbers(u"2,4");
  ASSERT_TRUE(ExportImage(r.Report.get(), b, dir / "S.bmp"));
  // Pages 2 and 4 at 2245 rows each make 4490.
  EXPECT_EQ(IdentifySize(dir / "S.bmp"), "1587 4490");
}

TEST(ImageExport, WritesToTheOutputStream) {
  TBoxReport r;
  r.Prepare(1);
  TfrxJPEGExport f(nullptr);
  TMemoryStream out;
  f.SetShowDialog(false);
  f.SetShowProgress(false);
  f.SetStream(&out);
  ASSERT_TRUE(static_cast<TfrxPreviewPages*>(r.Report->PreviewPages())->Export(&f));
  // Stops the test before the two bytes below are read from a stream too short to hold them.
  ASSERT_GT(out.Size(), 4);
  const auto* b = static_cast<const uint8_t*>(out.Memory());
  // FF D8 is the marker every JPEG file starts with.
  EXPECT_EQ(b[0], 0xFF);
  EXPECT_EQ(b[1], 0xD8);
}

TEST(ImageExport, ASlaveExportWritesOneImageInTheTemporaryFolder) {
  TBoxReport r;
  r.Prepare(2);
  // Only the stem of this name is used: the folder, which need not exist, is dropped and .fr3
  // gives way to .jpg.
  r.Report->SetFileName(u"/nowhere/فاکتور.fr3");
  TfrxJPEGExport f(nullptr);
  f.SetSlaveExport(true);
  f.SetShowDialog(false);
  f.SetShowProgress(false);
  ASSERT_TRUE(static_cast<TfrxPreviewPages*>(r.Report->PreviewPages())->Export(&f));
  // Separate files are on in a new filter, so the slave export has switched them off, and both
  // pages go into one image.
  EXPECT_FALSE(f.SeparateFiles());
  EXPECT_EQ(f.FileName(), SystemTempFolder() + u"فاکتور.jpg");
  const fs::path written(Utf8(f.FileName()));
  EXPECT_TRUE(fs::exists(written));
  // This file lies outside the tests' own temporary folders, so nothing else here removes it.
  fs::remove(written);
}

// ---------------------------------------------------------------------------------------------
// Cropping

TEST(ImageExport, CroppingKeepsTheObjectsAndOnePixelMore) {
  REQUIRE_TOOLS("identify");
  TBoxReport r;
  r.Prepare(1);
  TestSupport::TempDir dir;
  TfrxBMPExport f(nullptr);
  f.SetCropImages(true);
  ASSERT_TRUE(ExportImage(r.Report.get(), f, dir / "R.bmp"));
  EXPECT_EQ(IdentifySize(dir / "R.1.bmp"), "101 51");
  TBitmap b;
  b.LoadFromFile(UTF8Decode((dir / "R.1.bmp").string()));
  // (0, 0) and (99, 49) are the first and last pixels of the 100 x 50 box, so the extra column and
  // row lie on the right and at the bottom.
  EXPECT_EQ(ColorToRGB(b.Canvas()->Pixels(0, 0)), ColorToRGB(clRed));
  EXPECT_EQ(ColorToRGB(b.Canvas()->Pixels(99, 49)), ColorToRGB(clRed));

  // At twice the resolution the +1 stays one pixel.
  TfrxBMPExport twice(nullptr);
  twice.SetCropImages(true);
  twice.SetResolution(192);
  ASSERT_TRUE(ExportImage(r.Report.get(), twice, dir / "T.bmp"));
  EXPECT_EQ(IdentifySize(dir / "T.1.bmp"), "201 101");
}

TEST(ImageExport, APageWithNothingButItsBackgroundIsSavedWhole) {
  REQUIRE_TOOLS("identify");
  // Without the box only the bare band is left, and the page's colour does not count as an object.
  // Cropping finds nothing to keep, so it must fall back to the whole page rather than an empty
  // image.
  TBoxReport r(false);
  r.Page->SetColor(clYellow);
  r.Prepare(1);
  TestSupport::TempDir dir;
  TfrxJPEGExport f(nullptr);
  f.SetCropImages(true);
  ASSERT_TRUE(ExportImage(r.Report.get(), f, dir / "R.jpg")) << ErrorsOf(r.Report.get());
  EXPECT_EQ(IdentifySize(dir / "R.1.jpg"), "794 1123");
}

TEST(ImageExport, CroppingAStackedImageTakesAllItsPages) {
  REQUIRE_TOOLS("identify");
  TBoxReport r;
  r.Prepare(3);
  TestSupport::TempDir dir;
  TfrxBMPExport f(nullptr);
  f.SetCropImages(true);
  f.SetSeparateFiles(false);
  ASSERT_TRUE(ExportImage(r.Report.get(), f, dir / "R.bmp"));
  // From the first box at 300 to the last box's bottom at 2 x 1123 + 350, plus one.
  EXPECT_EQ(IdentifySize(dir / "R.bmp"), "101 " + std::to_string(2 * 1123 + 350 - 300 + 1));
}

// ---------------------------------------------------------------------------------------------
// Colours, black and white, quality

TEST(ImageExport, BlackAndWhiteBitmapsHaveOneBitPerPixel) {
  TBoxReport r;
  r.Prepare(1);
  TestSupport::TempDir dir;
  TfrxBMPExport f(nullptr);
  f.SetMonochrome(true);
  ASSERT_TRUE(ExportImage(r.Report.get(), f, dir / "R.bmp"));
  const std::string bytes = TestSupport::ReadFile(dir / "R.1.bmp");
  ASSERT_GT(bytes.size(), 30u);
  // The file header takes 14 bytes and the bit count lies 14 bytes into the header after it, low
  // byte first, hence offset 28.
  EXPECT_EQ(uint8_t(bytes[28]), 1);  // bits per pixel
  TBitmap b;
  b.LoadFromFile(UTF8Decode((dir / "R.1.bmp").string()));
  // Bare paper must decode to white, which would fail if the two palette colours were swapped.
  EXPECT_EQ(ColorToRGB(b.Canvas()->Pixels(5, 5)), ColorToRGB(clWhite));
}

TEST(ImageExport, JpegQualityIsPassedThrough) {
  REQUIRE_TOOLS("identify");
  TInvoiceReport r;
  r.Prepare(1, 20);
  TestSupport::TempDir dir;
  std::uintmax_t sizes[2] = {};
  const Integer qualities[2] = {100, 1};
  for (int i = 0; i < 2; ++i) {
    TfrxJPEGExport f(nullptr);
    f.SetJPEGQuality(qualities[i]);
    const fs::path target = dir / ("Q" + std::to_string(qualities[i]) + ".jpg");
    ASSERT_TRUE(ExportImage(r.Report.get(), f, target));
    const fs::path page = dir / ("Q" + std::to_string(qualities[i]) + ".1.jpg");
    // identify works the quality out from the file's quantization tables, so this checks the
    // encoded file and not just the filter's property.
    EXPECT_EQ(RunTool("identify -format '%Q' " + Quoted(page)), std::to_string(qualities[i]));
    sizes[i] = fs::file_size(page);
  }
  // The content is the same in both files, so a wide gap in size shows that the quality also
  // shaped the picture data.
  EXPECT_GT(sizes[0], 4 * sizes[1]);
}

// The invoice's title box, read back by libjpeg's own decoder at two resolutions: its colour
// inside, dark ink on its frame.
TEST(ImageExport, DjpegReadsTheInvoiceColoursAtTheirPlaces) {
  REQUIRE_TOOLS("djpeg");
  TInvoiceReport r;
  r.AddDecorations();
  r.Prepare(2, 20);
  TestSupport::TempDir dir;
  for (const Integer dpi : {96, 192}) {
    TfrxJPEGExport f(nullptr);
    f.SetResolution(dpi);
    f.SetJPEGQuality(95);
    const std::string stem = "I" + std::to_string(dpi);
    ASSERT_TRUE(ExportImage(r.Report.get(), f, dir / (stem + ".jpg"))) << ErrorsOf(r.Report.get());
    const std::string ppm = RunTool("djpeg -pnm " + Quoted(dir / (stem + ".1.jpg")));
    // Places are reckoned in report pixels, 96 to the inch, and then scaled: k is 1 for the first
    // pass and 2 for the second.
    const double k = dpi / 96.0;
    // The title's left edge lies at the 10 mm margin + 418, its top at 12 mm + 8.
    const double left = 10 * fr01cm + 418, top = 12 * fr01cm + 8;
    // A few pixels in from the corner, past the frame and into the fill.
    const TRgb inside = PpmPixel(ppm, int((left + 6) * k), int((top + 4) * k));
    EXPECT_TRUE(NearRgb(inside, 0xCC, 0xDD, 0xEE, 12)) << dpi << ": " << inside.R << "," << inside.G << "," << inside.B;
    int darkest = 255;
    // The left edge falls between pixels (about 455.8 at 96 dpi) and JPEG blurs a thin line, so
    // the darkest of five neighbours is taken instead of one exact pixel.
    for (int dx = -2; dx <= 2; ++dx) {
      const TRgb p = PpmPixel(ppm, int(std::lround(left * k)) + dx, int((top + 15) * k));
      darkest = std::min(darkest, (p.R + p.G + p.B) / 3);
    }
    EXPECT_LT(darkest, 100) << dpi;
    // The page outside every object is white.
    EXPECT_TRUE(NearRgb(PpmPixel(ppm, int(5 * k), int(5 * k)), 255, 255, 255, 3)) << dpi;
    // A copy to look at.
    fs::create_directories(TestSupport::OutputPath("image"));
    fs::copy_file(dir / (stem + ".1.jpg"), TestSupport::OutputPath("image/invoice-" + stem + ".jpg"),
                  fs::copy_options::overwrite_existing);
  }
}

// giflib decodes our GIF pages to the colours we drew.
TEST(ImageExport, Gif2rgbDecodesTheGifPages) {
  REQUIRE_TOOLS("gif2rgb");
  TInvoiceReport r;
  r.Prepare(1, 10);
  TestSupport::TempDir dir;
  TfrxGIFExport f(nullptr);
  ASSERT_TRUE(ExportImage(r.Report.get(), f, dir / "G.gif")) << ErrorsOf(r.Report.get());
  int code = -1;
  const std::string log =
      RunTool("gif2rgb -1 -o " + Quoted(dir / "G.rgb") + " " + Quoted(dir / "G.1.gif") + " 2>&1", &code);
  ASSERT_EQ(code, 0) << log;
  const std::string rgb = TestSupport::ReadFile(dir / "G.rgb");
  // The output is bare RGB without a header, 794 * 1123 * 3 = 2674986 bytes. Asserting the exact
  // size also lets the lambda below index without bounds checks.
  ASSERT_EQ(rgb.size(), size_t(794) * 1123 * 3);
  auto at = [&](int x, int y) {
    const size_t i = (size_t(y) * 794 + size_t(x)) * 3;
    return TRgb{uint8_t(rgb[i]), uint8_t(rgb[i + 1]), uint8_t(rgb[i + 2])};
  };
  const double left = 10 * fr01cm + 418, top = 12 * fr01cm + 8;
  // A GIF holds at most 256 colours per palette, so the fill may land on a near one; white has to
  // be exact.
  EXPECT_TRUE(NearRgb(at(int(left + 6), int(top + 4)), 0xCC, 0xDD, 0xEE, 8));
  EXPECT_TRUE(NearRgb(at(5, 5), 255, 255, 255, 0));
}

// ---------------------------------------------------------------------------------------------
// Limits

TEST(ImageExport, LimitsAreStated) {
  // 30000 x 2236 is 67080000 pixels, just under the limit of 67108864; one more row makes
  // 67110000.
  EXPECT_TRUE(ExportBitmapFits(30000, 2236));
  EXPECT_FALSE(ExportBitmapFits(30000, 2237));  // more than 64 Mi pixels
  EXPECT_FALSE(ExportBitmapFits(30001, 1));
  // Sizes arrive as floating point, so values beyond any integer must be refused as well, and so
  // must NaN, for which every ordered comparison is false.
  EXPECT_FALSE(ExportBitmapFits(1, 1e300L));
  EXPECT_FALSE(ExportBitmapFits(-1, 5));
  EXPECT_FALSE(ExportBitmapFits(NAN, 5));
  try {
    // Only 400000 pixels in all, so it is the limit per side that refuses this one.
    CheckExportBitmapSize(40000, 10, u"The picture", u"Make it smaller.");
    FAIL();
  } catch (const EExportBitmapTooLarge& e) {
    EXPECT_EQ(e.Message(), u"The picture would be 40000 x 10 pixels; an image may have at most 30000 pixels per "
                           u"side and 67108864 pixels in all. Make it smaller.");
  }
}

TEST(ImageExport, AStackedImageBeyondTheLimitIsRefused) {
  TBoxReport r;
  // 40 pages of 1123 rows stack to 44920, past the 30000 per side; 26 pages, with 29198 rows,
  // would still fit.
  r.Prepare(40);
  TestSupport::TempDir dir;
  // The unnamed stream closes at the end of the statement, so the old content is on disk before
  // the export runs. The refusal must leave it untouched.
  std::ofstream(dir / "R.jpg") << "old";
  TfrxJPEGExport f(nullptr);
  f.SetSeparateFiles(false);
  EXPECT_FALSE(ExportImage(r.Report.get(), f, dir / "R.jpg"));
  const std::string errors = ErrorsOf(r.Report.get());
  EXPECT_NE(errors.find("The image of the pages stacked"), std::string::npos) << errors;
  EXPECT_NE(errors.find("30000 pixels per side"), std::string::npos) << errors;
  EXPECT_EQ(TestSupport::ReadFile(dir / "R.jpg"), "old");
  EXPECT_EQ(ImageFilesIn(dir.path()), std::vector<std::string>{"R.jpg"});
}

TEST(ImageExport, APageImageBeyondTheLimitIsRefused) {
  TBoxReport r;
  r.Prepare(2);
  TestSupport::TempDir dir;
  TfrxBMPExport f(nullptr);
  // Neither side passes 30000 here; the total of 96677724 pixels is what refuses it.
  f.SetResolution(1000);  // 8268 x 11693: more than 64 Mi pixels
  EXPECT_FALSE(ExportImage(r.Report.get(), f, dir / "R.bmp"));
  const std::string errors = ErrorsOf(r.Report.get());
  EXPECT_NE(errors.find("The image of page 1 would be 8268 x 11693 pixels"), std::string::npos) << errors;
  EXPECT_NE(errors.find("lower resolution"), std::string::npos) << errors;
  EXPECT_TRUE(ImageFilesIn(dir.path()).empty());

  r.Report->Errors()->Clear();
  TfrxBMPExport huge(nullptr);
  // The width would be about 16.5 billion pixels, more than a 32-bit integer holds, so the limit
  // has to be checked before the size is turned into one.
  huge.SetResolution(2000000000);
  EXPECT_FALSE(ExportImage(r.Report.get(), huge, dir / "R.bmp"));
  EXPECT_NE(ErrorsOf(r.Report.get()).find("30000 pixels per side"), std::string::npos);

  r.Report->Errors()->Clear();
  TfrxBMPExport none(nullptr);
  // Zero is refused with a reason of its own, about the resolution and not about the image's size.
  none.SetResolution(0);
  EXPECT_FALSE(ExportImage(r.Report.get(), none, dir / "R.bmp"));
  EXPECT_NE(ErrorsOf(r.Report.get()).find("at least 1 dpi"), std::string::npos);
  EXPECT_TRUE(ImageFilesIn(dir.path()).empty());
}

// A Persian program hears the exports' own reasons in Persian, and a folder in a page's place
// in Persian words too (the driver says the file's refusal so), the file named.
TEST(ImageExport, APersianProgramGivesItsReasonsInPersian) {
  TBoxReport r;
  r.Prepare(2);
  TBoxReport tall;
  tall.Prepare(40);
  Application->SetBiDiMode(bdRightToLeft);
  // Application is shared with the other tests, so the direction is set back however this test
  // ends.
  TScopeExit ltr([] { Application->SetBiDiMode(bdLeftToRight); });
  TestSupport::TempDir dir;
  // Takes the name of the first page of F.jpg, so the last case fails on writing and not on a
  // limit.
  fs::create_directory(dir / "F.1.jpg");
  struct Case {
    const char* What;
    TBoxReport* Report;
    // A function instead of a filter, so each case builds a fresh one with only its own settings.
    std::function<std::unique_ptr<TfrxCustomImageExport>()> Filter;
    const char* File;
    // Only a part of the message is looked for; the stacked case breaks off before the page number
    // that follows.
    const char16_t* Reason;
  };
  const Case cases[] = {
      {"no resolution", &r,
       [] {
         auto f = std::make_unique<TfrxBMPExport>(nullptr);
         f->SetResolution(0);
         return f;
       },
       "R.bmp", u"وضوح تصویر باید دست‌کم 1 نقطه در اینچ باشد؛ 0 است."},
      {"a page too large", &r,
       [] {
         auto f = std::make_unique<TfrxBMPExport>(nullptr);
         f->SetResolution(1000);
         return f;
       },
       "R.bmp",
       u"تصویر صفحه 1 8268 × 11693 پیکسل می‌شد؛ یک تصویر بیش از "
       u"30000 پیکسل در هر ضلع و 67108864 پیکسل در کل "
       u"نمی‌تواند داشته باشد. وضوح کمتری برگزینید."},
      {"the pages stacked too tall", &tall,
       [] {
         auto f = std::make_unique<TfrxJPEGExport>(nullptr);
         f->SetSeparateFiles(false);
         return f;
       },
       "S.jpg", u"تصویر صفحه‌ها روی هم (تا صفحه "},
      {"a folder in a page's place", &r, [] { return std::make_unique<TfrxJPEGExport>(nullptr); }, "F.jpg",
       u"این نام، نام یک پوشه است، نه یک پرونده."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Three of the cases share one report, so earlier reasons must go first.
    c.Report->Report->Errors()->Clear();
    auto f = c.Filter();
    EXPECT_FALSE(ExportImage(c.Report->Report.get(), *f, dir / c.File));
    const String errors = c.Report->Report->Errors()->Text();
    EXPECT_NE(errors.find(c.Reason), String::npos) << ToUtf8(errors);
    // Pieces of the English messages, to catch a text that is only half translated.
    for (const char16_t* english : {u"Cannot", u"would be", u"dpi", u"It is", u"No file"})
      EXPECT_EQ(errors.find(english), String::npos) << ToUtf8(english) << " in " << ToUtf8(errors);
  }
}

// ---------------------------------------------------------------------------------------------
// Failures and cancelling

TEST(ImageExport, AFailedWriteFailsTheExportAndReplacesNothing) {
  TBoxReport r;
  r.Prepare(3);
  TestSupport::TempDir dir;
  std::ofstream(dir / "R.1.jpg") << "old";
  // The second page's name is taken by a folder.
  fs::create_directory(dir / "R.2.jpg");
  TfrxJPEGExport f(nullptr);
  EXPECT_FALSE(ExportImage(r.Report.get(), f, dir / "R.jpg"));
  const std::string errors = ErrorsOf(r.Report.get());
  EXPECT_NE(errors.find("R.2.jpg"), std::string::npos) << errors;
  // Page 1 could be written, but pages wait beside their targets until all have succeeded, so the
  // failure on page 2 leaves the old file in place.
  EXPECT_EQ(TestSupport::ReadFile(dir / "R.1.jpg"), "old");
  // R.2.jpg is the folder made above. Neither a third page nor a waiting file is left over.
  EXPECT_EQ(ImageFilesIn(dir.path()), (std::vector<std::string>{"R.1.jpg", "R.2.jpg"}));

  // A folder that does not exist.
  r.Report->Errors()->Clear();
  TfrxGIFExport g(nullptr);
  EXPECT_FALSE(ExportImage(r.Report.get(), g, dir / "missing" / "R.gif"));
  EXPECT_FALSE(r.Report->Errors()->Text().empty());
}

TEST(ImageExport, FailuresAreShownByTheSilentMode) {
  TBoxReport r;
  r.Prepare(1);
  // In this mode the failure leaves the export as an exception instead of a false result.
  r.Report->EngineOptions()->SetNewSilentMode(simReThrow);
  TestSupport::TempDir dir;
  TfrxJPEGExport f(nullptr);
  EXPECT_THROW(ExportImage(r.Report.get(), f, dir / "missing" / "R.jpg"), Exception);
}

TEST(ImageExport, ACancelledExportWritesNothing) {
  TBoxReport r;
  r.Prepare(4);
  TestSupport::TempDir dir;
  std::ofstream(dir / "R.1.jpg") << "old";
  {
    TCancellingImageExport f(3);
    EXPECT_FALSE(ExportImage(r.Report.get(), f, dir / "R.jpg"));
  }
  EXPECT_EQ(TestSupport::ReadFile(dir / "R.1.jpg"), "old");
  EXPECT_EQ(ImageFilesIn(dir.path()), std::vector<std::string>{"R.1.jpg"});
  {
    // Stacked pages share one image, so stopping at any page must leave no S.jpg at all.
    TCancellingImageExport f(2);
    f.SetSeparateFiles(false);
    EXPECT_FALSE(ExportImage(r.Report.get(), f, dir / "S.jpg"));
  }
  EXPECT_EQ(ImageFilesIn(dir.path()), std::vector<std::string>{"R.1.jpg"});
  // Cancelling is not an error: the export returns false but gives no reason, which tells it apart
  // from a failure.
  EXPECT_TRUE(r.Report->Errors()->Text().empty());
}

TEST(ImageExport, FinishedPagesHoldNoOpenFile) {
  TBoxReport r;
  r.Prepare(30);
  TestSupport::TempDir dir;
  // Counts, after each page, the files of the folder the process holds open.
  class TCountingExport : public TfrxGIFExport {
   public:
    explicit TCountingExport(fs::path ADir) : TfrxGIFExport(nullptr), Dir(std::move(ADir)) {}
    void FinishPage(TfrxReportPage* Page, Integer Index) override {
      // The inherited method runs first, so the page's file has been written by the time the open
      // files are counted.
      TfrxGIFExport::FinishPage(Page, Index);
      Integer open = 0;
      // On Linux each entry here is a link to something the process holds open.
      for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        // With an error code, a link that cannot be read is skipped instead of ending the test
        // with an exception.
        const fs::path target = fs::read_symlink(e.path(), ec);
        // Compares the folder as text, so Dir must be spelled as the system resolves it.
        if (!ec && target.parent_path() == Dir) ++open;
      }
      MostOpen = std::max(MostOpen, open);
      // Counts what lies in the folder after each page; the largest count shows how many finished
      // pages wait there at once.
      Pending = std::max<Integer>(Pending, Integer(std::distance(fs::directory_iterator(Dir), fs::directory_iterator())));
    }
    fs::path Dir;
    Integer MostOpen = 0, Pending = 0;
  } f(dir.path());
  // Pages of about 99 x 140 pixels keep thirty of them quick.
  f.SetResolution(12);
  ASSERT_TRUE(ExportImage(r.Report.get(), f, dir / "R.gif")) << ErrorsOf(r.Report.get());
  // With no file left open between pages, a long report does not use up the process's file
  // descriptors.
  EXPECT_EQ(f.MostOpen, 0);
  EXPECT_EQ(f.Pending, 30);  // written beside their targets, waiting for the end
  // The waiting files have become their targets: one file for each page and nothing beside them.
  EXPECT_EQ(ImageFilesIn(dir.path()).size(), 30u);
  // The names sort as text, and a full stop comes before a digit, so R.1.gif stands ahead of
  // R.10.gif.
  EXPECT_EQ(ImageFilesIn(dir.path()).front(), "R.1.gif");
}
