// What small hostile picture files cost, each read the way a picture in a report reads it: EMF
// and WMF files through the metafile class (read, then drawn once at 200 by 200 pixels), a
// metafile and a TIFF file as GDI+ images, and a 20 MB WMF as the A4 invoice's logo shown in the
// preview (the first page drawn as a paint draws it, again and again); metafiles whose few records
// each cover the whole picture, a 1-bit PNG and a PackBits TIFF of 8192 by 8192 pixels in a few
// kilobytes, as GDI+ images and (the PNG) as the logo; a GIF of 8192 by 8192 pixels, and the
// PNG and TIFF padded with bytes that are no picture data, as GDI+ images and as the logo; one
// record of thousands of glyphs, triangles or stretched pictures each as large as the picture,
// as GDI+ images and as the logo; lines of a pen as wide as the picture; padding inside the
// counted data (after a PNG's zlib stream, inside a TIFF strip, GIF codes after the end code) and
// 640 KB of true runs claiming 4500 by 4500 pixels; our own form of a long flat frame saved as EMF and WMF,
// and of 300 curves among 3,000 state records saved as WMF; an animated GIF of 200 large frames;
// JPEG files (a header claiming 8192 by 8192, a progressive one claiming 3900 by 3900 padded
// after its end, and a photo that reads) and SVG drawings (huge, or of many
// shapes) as GDI+ images, the JPEG files as the logo, the SVG drawings as OLE pictures. The
// fixtures are built by tests/support/HostilePictures.h. Each case reports the file's size, whether it was refused, and
// the process's peak memory so far (run one case a process, --benchmark_filter, for its own
// peak). A case that neither draws nor is refused with a message is an error.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/support/BenchSupport.h"
#include "bench/support/PreparedReports.h"
#include "platform/classes/Streams.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/OlePicture.h"
#include "platform/rtl/Strings.h"
#include "report/engine/PreparedPages.h"
#include "report/model/document/PictureView.h"
#include "report/model/document/Report.h"
#include "tests/support/HostilePictures.h"

namespace {

namespace fs = std::filesystem;

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  BenchSupport::StartProgram();
}

void Report(benchmark::State& State, size_t FileBytes, bool Refused) {
  State.counters["file_KB"] = double(FileBytes) / 1024;
  State.counters["refused"] = Refused ? 1 : 0;
  State.counters["peak_MB"] = double(BenchSupport::StatusKb("VmHWM")) / 1024;
}

fs::path Written(const std::string& Name, const std::string& Bytes) {
  const fs::path dir = fs::temp_directory_path() / ("hostile-pictures-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path file = dir / Name;
  std::ofstream(file, std::ios::binary).write(Bytes.data(), std::streamsize(Bytes.size()));
  return file;
}

// A JPEG of W by H pixels, white or noise (a photo's cost), progressive or not, written by our
// JPEG class, with Padding bytes after its end.
std::string Jpeg(int W, int H, bool Noisy, bool Progressive, size_t Padding = 0) {
  TBitmap bmp;
  bmp.SetPixelFormat(pf24bit);
  bmp.SetSize(W, H);
  std::mt19937 random(7);
  for (int y = 0; y < H; ++y) {
    auto* row = static_cast<Byte*>(bmp.ScanLine(y));
    for (int x = 0; x < 3 * W; ++x) row[x] = Noisy ? Byte(random() % 256) : Byte(255);
  }
  TJPEGImage jpeg;
  jpeg.Assign(&bmp);
  jpeg.SetProgressiveEncoding(Progressive);
  TMemoryStream s;
  jpeg.SaveToStream(&s);
  std::string out(size_t(s.Size()), '\0');
  s.SetPosition(0);
  s.ReadBuffer(out.data(), s.Size());
  return out + std::string(Padding, '\0');
}

// A 64 by 64 JPEG whose frame header claims Side by Side pixels, with Padding bytes after its
// end (which pay for nothing).
std::string JpegClaiming(int Side, bool Progressive, size_t Padding = 0) {
  std::string j = Jpeg(64, 64, false, Progressive);
  for (size_t i = 0; i + 8 < j.size(); ++i)
    if (uint8_t(j[i]) == 0xFF && (uint8_t(j[i + 1]) == 0xC0 || uint8_t(j[i + 1]) == 0xC2)) {
      j[i + 5] = char(Side >> 8), j[i + 6] = char(Side & 0xFF), j[i + 7] = char(Side >> 8),
            j[i + 8] = char(Side & 0xFF);
      break;
    }
  return j + std::string(Padding, '\0');
}

// An SVG drawing of W by H pixels of Shapes rectangles, each as large as the drawing.
std::string Svg(int W, int H, int Shapes) {
  std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(W) + "\" height=\"" +
                  std::to_string(H) + "\">";
  for (int i = 0; i < Shapes; ++i)
    s += "<rect width=\"" + std::to_string(W) + "\" height=\"" + std::to_string(H) + "\"/>";
  return s + "</svg>";
}

// Read as an OLE picture (the help viewer's and the forms' pictures).
void BM_OlePicture(benchmark::State& State, const std::string& Bytes) {
  Setup();
  bool refused = false;
  for (auto _ : State) {
    std::unique_ptr<IPicture> picture;
    refused = OleLoadPicture(Bytes.data(), Bytes.size(), picture) != S_OK;
    if (refused && OleLastPictureError().empty()) State.SkipWithError("refused without a message");
  }
  Report(State, Bytes.size(), refused);
}

// Read through the metafile class and drawn once; false when refused with a message.
bool ReadAndDraw(benchmark::State& State, const std::string& Bytes) {
  TMemoryStream s;
  s.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  s.SetPosition(0);
  TMetafile mf;
  try {
    mf.LoadFromStream(&s);
  } catch (const Exception& e) {
    if (e.Message().empty()) State.SkipWithError("refused without a message");
    return false;
  }
  TBitmap bmp;
  bmp.SetSize(200, 200);
  bmp.Canvas()->StretchDraw(TRect(0, 0, 200, 200), &mf);
  if (mf.Empty()) State.SkipWithError("nothing read");
  return true;
}

const std::map<std::string, std::function<std::string()>>& Metafiles() {
  using namespace HostilePictures;
  static const std::map<std::string, std::function<std::string()>> files = {
      {"emf_pattern_brush_5_uses", [] { return PatternBrushUsedOften(5); }},
      {"emf_pattern_brush_15_uses", [] { return PatternBrushUsedOften(15); }},
      {"emf_palette_10000_states", [] { return PaletteInSavedStates(false, 10000); }},
      {"wmf_palette_10000_states", [] { return PaletteInSavedStates(true, 10000); }},
      {"wmf_region_painted_often", [] { return RegionPaintedOften(2000, 2000); }},
      {"emf_rle_picture", [] { return RlePictureStretched(); }},
      {"emf_gradient_fills_1MB", [] { return GradientFills(1 << 20); }},
  };
  return files;
}

void BM_Metafile(benchmark::State& State, const std::string& Name) {
  Setup();
  const std::string bytes = Metafiles().at(Name)();
  bool refused = false;
  for (auto _ : State) refused = !ReadAndDraw(State, bytes);
  Report(State, bytes.size(), refused);
}

// Loaded as a GDI+ image from its file.
void BM_GdiPlusImage(benchmark::State& State, const std::string& Name, const std::string& Bytes) {
  Setup();
  const fs::path file = Written(Name, Bytes);
  ULONG_PTR token = 0;
  GdiplusStartupInput in;
  GdiplusStartup(&token, &in, nullptr);
  bool refused = false;
  for (auto _ : State) {
    GpImage* img = nullptr;
    const GpStatus st = GdipLoadImageFromFile(FromUtf8(file.string()).c_str(), &img);
    refused = st != Ok;
    if (img) {
      UINT w = 0, h = 0;
      GdipGetImageWidth(img, &w);
      GdipGetImageHeight(img, &h);
      if (!w || !h) State.SkipWithError("an image of no size");
      GdipDisposeImage(img);
    }
  }
  GdiplusShutdown(token);
  Report(State, Bytes.size(), refused);
}

// The invoice's logo (the seller's picture) made the file at File; false when the layout has none.
bool LinkLogo(benchmark::State& State, TBenchInvoice& Invoice, const fs::path& File) {
  auto* logo = dynamic_cast<TfrxPictureView*>(Invoice.Report()->FindObject(u"imgArm"));
  if (!logo) {
    State.SkipWithError("no logo in the layout");
    return false;
  }
  logo->SetFileLink(FromUtf8(File.string()));
  return true;
}

// The invoice with a 20 MB WMF as its logo: prepared, then its first page drawn on a screen
// bitmap as the preview paints it, Paints times.
void BM_LogoInPreview(benchmark::State& State) {
  Setup();
  const std::string bytes = HostilePictures::LargeDrawing(20u << 20);
  const fs::path file = Written("logo.wmf", bytes);
  for (auto _ : State) {
    TBenchInvoice invoice;
    if (!LinkLogo(State, invoice, file)) return;
    invoice.Prepare(5);
    TBitmap page;
    page.SetSize(800, 1130);
    for (int i = 0; i < State.range(0); ++i) invoice.Pages()->DrawPage(0, page.Canvas(), 1, 1, 0, 0);
    // The logo's corner of the page is drawn on.
    bool drawn = false;
    for (int y = 0; y < 200 && !drawn; ++y)
      for (int x = 600; x < 800 && !drawn; ++x) drawn = (page.Canvas()->Pixels(x, y) & 0xFFFFFF) == 0x0000FF;
    if (!drawn) State.SkipWithError("the logo was not drawn");
  }
  Report(State, bytes.size(), false);
}

// The invoice with Bytes as its logo file, prepared and its first page drawn once: refused
// (the report's errors name it) or drawn.
void BM_Logo(benchmark::State& State, const std::string& Name, const std::string& Bytes) {
  Setup();
  const fs::path file = Written(Name, Bytes);
  bool refused = false;
  for (auto _ : State) {
    TBenchInvoice invoice;
    if (!LinkLogo(State, invoice, file)) return;
    // A refused logo is the report's error, which the benchmark report raises.
    try {
      invoice.Prepare(5);
    } catch (const std::runtime_error& e) {
      refused = std::string(e.what()).find("imgArm") != std::string::npos;
      if (!refused) State.SkipWithError(e.what());
      continue;
    }
    TBitmap page;
    page.SetSize(800, 1130);
    invoice.Pages()->DrawPage(0, page.Canvas(), 1, 1, 0, 0);
  }
  Report(State, Bytes.size(), refused);
}

// Our own form of a long, flat frame (or Bytes) read as a metafile and saved as EMF or WMF (the
// form an RTF export writes a metafile picture in): refused, or saved.
void BM_SaveAs(benchmark::State& State, bool Enhanced, const std::string& Bytes) {
  Setup();
  const std::string bytes = Bytes.empty() ? HostilePictures::OwnFormOfLongFrame() : Bytes;
  bool refused = false;
  for (auto _ : State) {
    TMemoryStream in;
    in.WriteBuffer(bytes.data(), Int64(bytes.size()));
    in.SetPosition(0);
    TMetafile mf;
    TMemoryStream out;
    try {
      mf.LoadFromStream(&in);
      mf.SetEnhanced(Enhanced);
      mf.SaveToStream(&out);
    } catch (const Exception& e) {
      refused = true;
      if (e.Message().empty()) State.SkipWithError("refused without a message");
    }
    State.counters["saved_MB"] = double(out.Size()) / (1 << 20);
  }
  Report(State, bytes.size(), refused);
}

}  // namespace

int main(int argc, char** argv) {
  for (const auto& [name, make] : Metafiles())
    benchmark::RegisterBenchmark(("BM_Metafile/" + name).c_str(), BM_Metafile, name)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  benchmark::RegisterBenchmark("BM_GdiPlusImage/emf_empty_huge_frame", BM_GdiPlusImage, std::string("empty.emf"),
                               HostilePictures::EmptyEmfOfHugeFrame())
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_GdiPlusImage/tiff_huge_tile", BM_GdiPlusImage, std::string("tile.tif"),
                               HostilePictures::TiffOfHugeTile())
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  const std::pair<const char*, std::function<std::string()>> images[] = {
      {"emf_glyphs_of_huge_font", [] { return HostilePictures::GlyphsOfHugeFont(); }},
      {"wmf_regions_9600px", [] { return HostilePictures::RegionPaintedOftenLarge(); }},
      {"png_1bit_8192", [] { return HostilePictures::OneBitPngOfRuns(8192); }},
      {"tiff_packbits_8192", [] { return HostilePictures::PackBitsTiff(8192); }},
      {"gif_8192", [] { return HostilePictures::BlankGif(8192, 8192); }},
      {"png_1bit_8192_padded_256KB", [] { return HostilePictures::OneBitPngOfRunsPadded(8192, 256 << 10); }},
      {"tiff_packbits_8192_padded_256KB", [] { return HostilePictures::PackBitsTiffPadded(8192, 256 << 10); }},
      {"emf_1000_glyphs_of_huge_font", [] { return HostilePictures::GlyphsOfHugeFont(1000); }},
      {"emf_polypolygon_4000_triangles", [] { return HostilePictures::PolyPolygonOfFrameTriangles(4000); }},
      {"emf_polypolygon_16000_triangles", [] { return HostilePictures::PolyPolygonOfFrameTriangles(16000); }},
      {"wmf_polypolygon_4000_triangles", [] { return HostilePictures::WmfPolyPolygonOfFrameTriangles(4000); }},
      {"emf_1000_pixels_stretched", [] { return HostilePictures::PixelStretchedOften(1000); }},
      {"emf_1000_thick_lines", [] { return HostilePictures::ThickLinesAcross(1000); }},
      {"png_1bit_3900_256KB_after_zlib_end",
       [] { return HostilePictures::OneBitPngOfRunsPaddedInside(3900, 256 << 10); }},
      {"tiff_packbits_3900_256KB_inside_strip",
       [] { return HostilePictures::PackBitsTiffPaddedInside(3900, 256 << 10); }},
      {"gif_3900_256KB_after_end_code", [] { return HostilePictures::BlankGif(3900, 3900, 256 << 10, true); }},
      {"tiff_packbits_4500_640KB_of_runs", [] { return HostilePictures::PackBitsTiff(4500, 8); }},
      {"jpeg_claiming_8192", [] { return JpegClaiming(8192, false); }},
      {"jpeg_progressive_claiming_3900_256KB_after_end", [] { return JpegClaiming(3900, true, 256 << 10); }},
      {"jpeg_photo_800x600", [] { return Jpeg(800, 600, true, false); }},
      {"svg_8192", [] { return Svg(8192, 8192, 1); }},
      {"svg_20000_shapes", [] { return Svg(1000, 1000, 20000); }},
  };
  const auto extension = [](const std::string& Name) {
    return Name.substr(0, 4) == "emf_"    ? ".emf"
           : Name.substr(0, 4) == "wmf_"  ? ".wmf"
           : Name.substr(0, 4) == "gif_"  ? ".gif"
           : Name.substr(0, 4) == "png_"  ? ".png"
           : Name.substr(0, 5) == "jpeg_" ? ".jpg"
           : Name.substr(0, 4) == "svg_"  ? ".svg"
                                          : ".tif";
  };
  for (const auto& [name, make] : images) {
    const std::string bytes = make();
    const std::string file = std::string(name) + extension(name);
    benchmark::RegisterBenchmark((std::string("BM_GdiPlusImage/") + name).c_str(), BM_GdiPlusImage, file, bytes)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  for (const auto& [name, make] : images) {
    const std::string n = name;
    if (n == "wmf_regions_9600px" || n == "emf_glyphs_of_huge_font" || n == "tiff_packbits_8192" ||
        n.substr(0, 4) == "svg_")
      continue;
    benchmark::RegisterBenchmark(("BM_Logo/" + n).c_str(), BM_Logo, "logo" + std::string(extension(n)), make())
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  for (const auto& [name, make] : images)
    if (std::string(name).substr(0, 4) == "svg_")
      benchmark::RegisterBenchmark((std::string("BM_OlePicture/") + name).c_str(), BM_OlePicture, make())
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1);
  benchmark::RegisterBenchmark("BM_SaveAsEmf/own_form_long_frame", BM_SaveAs, true, std::string())
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_SaveAsWmf/own_form_long_frame", BM_SaveAs, false, std::string())
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_SaveAsWmf/own_form_300_curves_3000_states", BM_SaveAs, false,
                               HostilePictures::OwnFormOfCurves(300, 10))
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_GdiPlusImage/gif_animated_200_frames_of_2000", BM_GdiPlusImage,
                               std::string("animated.gif"), HostilePictures::AnimatedBlankGif(2000, 2000, 200))
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::RegisterBenchmark("BM_LogoInPreview", BM_LogoInPreview)
      ->Arg(1)
      ->Arg(5)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
