/*
 * Gives the drawing tests one shared start-up, surfaces to draw on, encoded sample pictures and a
 * comparison with stored golden images. A registered test environment starts the units before the
 * first test and shuts them down after the last, while EnsureUnits does its work only once, so
 * helpers and fixtures may call it freely. Sample pictures go from pixels through a GDI+ encoder
 * to a byte vector, which LoadBytes feeds to a TGraphic.
 */
#include "tests/drawing/GdiPlusTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "drawing/GdiPlusUnit.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestSupport.h"

namespace GdiPlusTest {

std::unique_ptr<TBitmap> White(Integer W, Integer H) {
  EnsureGuiApplication();
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(W, H);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(TRect(0, 0, W, H));
  return b;
}

void EnsureUnits() {
  static bool done = false;
  if (done) return;
  // Set before the work starts, so a nested call returns at once. TearDown does not reset it: the
  // units start only once in a process.
  done = true;
  InitClassesUnit();
  InitializeTextEngine();
  InitGraphicsUnit();
  InitUiUnit();
  Application->Initialize();  // the clipboard needs the window layer
  InitGdiPlusUnit();
}

namespace {
// Before any test of the folder makes a plain GUI application of its own.
class TEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { EnsureUnits(); }
  void TearDown() override {
    // The reverse of the start-up order, so a unit goes down before those started ahead of it.
    DoneGdiPlusUnit();
    DoneUiUnit();
    DoneGraphicsUnit();
    DoneClassesUnit();
  }
};
// googletest owns and deletes the environment; registering it during static initialisation gets it
// in before the tests run.
const auto* const Registered = ::testing::AddGlobalTestEnvironment(new TEnvironment);
}  // namespace

TSurface::TSurface(Integer W, Integer H, ARGB Background) {
  Bitmap = std::make_unique<TGPBitmap>(W, H, PixelFormat32bppARGB);
  Graphics = std::make_unique<TGPGraphics>(Bitmap.get());
  Graphics->Clear(Background);
}

// The graphics draws into the bitmap, so it must go first.
TSurface::~TSurface() { Graphics.reset(); }

ARGB TSurface::At(Integer X, Integer Y) {
  ARGB c = 0;
  Bitmap->GetPixel(X, Y, c);
  return c;
}

CLSID EncoderOf(const String& Mime) {
  UINT n = 0, size = 0;
  GdipGetImageEncodersSize(&n, &size);
  // The size is in bytes and exceeds n entries, because the strings they point to lie in the same
  // buffer. An unknown type ends in an empty CLSID.
  std::vector<Byte> buf(size);
  auto* info = reinterpret_cast<ImageCodecInfo*>(buf.data());
  GdipGetImageEncoders(n, size, info);
  for (UINT i = 0; i < n; ++i)
    if (String(info[i].MimeType) == Mime) return info[i].Clsid;
  return CLSID{};
}

std::vector<Byte> Encode(TGPBitmap* Bitmap, const String& Mime) {
  IStream* s = nullptr;
  CreateStreamOnHGlobal(nullptr, true, &s);
  Bitmap->Save(s, EncoderOf(Mime));
  std::vector<Byte> out(size_t(s->Size()));
  s->Seek(0, 0, nullptr);
  ULONG got = 0;
  s->Read(out.data(), ULONG(out.size()), &got);
  s->Release();
  return out;
}

std::vector<Byte> SamplePicture(Integer W, Integer H, const String& Mime) {
  TGPBitmap bmp(W, H, PixelFormat32bppARGB);
  // The half rounds down: a width of 13 gives 6 red columns and 7 blue ones.
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) bmp.SetPixel(x, y, x < W / 2 ? 0xFFFF0000 : 0xFF0000FF);
  bmp.SetPixel(0, 0, 0xFF00FF00);
  return Encode(&bmp, Mime);
}

void LoadBytes(TGraphic& G, const std::vector<Byte>& Bytes) {
  TMemoryStream ms;
  ms.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
  ms.SetPosition(0);
  G.LoadFromStream(&ms);
}

bool Near(ARGB A, ARGB B, Integer Tol) {
  // Channels, alpha included, are compared as signed numbers, since an unsigned difference would
  // wrap; a difference of exactly Tol passes.
  for (int shift : {0, 8, 16, 24})
    if (std::abs(Integer((A >> shift) & 0xFF) - Integer((B >> shift) & 0xFF)) > Tol) return false;
  return true;
}

namespace {

GoldenImage::TPicture PictureOf(TGPBitmap& Bitmap) {
  GoldenImage::TPicture p;
  p.Width = Integer(Bitmap.GetWidth());
  p.Height = Integer(Bitmap.GetHeight());
  // The lambda refers to the bitmap, so the result must not outlive it.
  p.Pixel = [&Bitmap](Integer X, Integer Y) {
    ARGB c = 0;
    Bitmap.GetPixel(X, Y, c);
    return uint32_t(c);
  };
  return p;
}

}  // namespace

std::string MatchesGolden(TSurface& S, const std::string& Name) {
  const std::filesystem::path out = TestSupport::OutputPath("drawing/" + Name);
  std::filesystem::create_directories(out.parent_path());
  S.Graphics->Flush();
  // Saved before the comparison, so a failing test leaves its picture to look at; update mode
  // copies this same file.
  S.Bitmap->Save(FromUtf8(out.string()), EncoderOf(u"image/png"));
  const std::filesystem::path golden = TestSupport::SourcePath("tests/drawing/golden/" + Name);
  if (TestSupport::UpdatingReferences()) {
    std::filesystem::create_directories(golden.parent_path());
    std::filesystem::copy_file(out, golden, std::filesystem::copy_options::overwrite_existing);
    return "";
  }
  GpBitmap* native = nullptr;
  if (GdipCreateBitmapFromFile(FromUtf8(golden.string()).c_str(), &native) != Ok) return "no golden " + golden.string();
  TGPBitmap ref(native);
  const std::string problem = GoldenImage::Check(PictureOf(*S.Bitmap), PictureOf(ref), {24, 0.005});
  return problem.empty() ? problem : golden.string() + ": " + problem;
}

}  // namespace GdiPlusTest
