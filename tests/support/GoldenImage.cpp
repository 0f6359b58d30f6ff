/*
 * Compares bitmaps pixel by pixel with reference pictures and puts the outcome into words. Bitmaps
 * are wrapped as a size and a function that reads one pixel, so the counting code does not depend
 * on how pixels are stored. A check first counts the differing pixels, then weighs the count
 * against the allowed share; an empty string means a match all the way up to the test assertion.
 * On a mismatch of equal-sized pictures, a second pass paints where they differ.
 */
#include "tests/support/GoldenImage.h"

#include <algorithm>
#include <cstdlib>

#include "platform/rtl/Strings.h"
#include "tests/support/TestSupport.h"

namespace GoldenImage {

// The picture copies no pixels: its function reads through the bare Bitmap pointer, so the bitmap
// must outlive it and later drawing shows through.
TPicture PictureOf(TBitmap* Bitmap) {
  TPicture p;
  p.Width = Bitmap->Width();
  p.Height = Bitmap->Height();
  if (Bitmap->PixelFormat() == pf32bit) {
    // Blue, green, red and a fourth byte that is left out.
    p.Pixel = [Bitmap](Integer X, Integer Y) {
      const Byte* b = static_cast<const Byte*>(Bitmap->ScanLine(Y)) + 4 * X;
      return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16;
    };
  } else {
    p.Pixel = [Bitmap](Integer X, Integer Y) {
      // COLORREF keeps red in the low byte, so the channels are put in reverse order here to match
      // the other branch. ColorToRGB first turns system colours into real ones.
      const COLORREF c = ColorToRGB(Bitmap->Canvas()->Pixels(X, Y));
      return uint32_t(GetBValue(c)) | uint32_t(GetGValue(c)) << 8 | uint32_t(GetRValue(c)) << 16;
    };
  }
  return p;
}

namespace {

// Gives the largest difference among the four bytes, not their sum: 0x102030 against 0x102830
// gives 8.
int ChannelDifference(uint32_t A, uint32_t B) {
  int d = 0;
  for (int shift : {0, 8, 16, 24}) d = std::max(d, std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)));
  return d;
}

}  // namespace

TDifference Compare(const TPicture& A, const TPicture& B, int ChannelTolerance) {
  TDifference d;
  // Sizes that disagree leave the counts at zero, and Fraction then gives 0 as well, so callers
  // must look at SameSize first.
  if (A.Width != B.Width || A.Height != B.Height) return d;
  d.SameSize = true;
  // Widened before multiplying, so the product is formed as a long.
  d.Total = long(A.Width) * A.Height;
  for (Integer y = 0; y < A.Height; ++y)
    for (Integer x = 0; x < A.Width; ++x)
      if (ChannelDifference(A.Pixel(x, y), B.Pixel(x, y)) > ChannelTolerance) ++d.Pixels;
  return d;
}

std::string Check(const TPicture& Actual, const TPicture& Reference, TTolerance Tolerance) {
  const TDifference d = Compare(Actual, Reference, Tolerance.Channel);
  if (!d.SameSize)
    return "size " + std::to_string(Actual.Width) + "x" + std::to_string(Actual.Height) + ", reference " +
           std::to_string(Reference.Width) + "x" + std::to_string(Reference.Height);
  // Both limits are inclusive. With a share of 0.01, a 200x100 picture has 20000 pixels, so 200
  // may differ and 201 fail.
  if (double(d.Pixels) > double(d.Total) * Tolerance.Share)
    return std::to_string(d.Pixels) + " of " + std::to_string(d.Total) + " pixels (" +
           std::to_string(d.Fraction() * 100) + " %) differ from the reference by more than " +
           std::to_string(Tolerance.Channel) + " in a channel";
  return {};
}

std::unique_ptr<TBitmap> DifferenceImage(TBitmap* A, TBitmap* B, int ChannelTolerance) {
  const TPicture a = PictureOf(A), b = PictureOf(B);
  auto out = std::make_unique<TBitmap>();
  out->SetPixelFormat(pf32bit);
  out->SetSize(a.Width, a.Height);
  for (Integer y = 0; y < a.Height; ++y) {
    auto* o = static_cast<Byte*>(out->ScanLine(y));
    for (Integer x = 0; x < a.Width; ++x) {
      const uint32_t p = a.Pixel(x, y);
      // The bounds tests come first, so B is not read outside its area; pixels of A beyond B count
      // as differing. The result has A's size.
      const bool differs =
          y >= b.Height || x >= b.Width || ChannelDifference(p, b.Pixel(x, y)) > ChannelTolerance;
      // Each channel keeps a quarter of its distance from white: 0 becomes 255 - 63 = 192, and 255
      // stays 255. The faded copy lets the red marks stand out.
      for (int c = 0; c < 3; ++c) o[4 * x + c] = Byte(255 - (255 - Byte(p >> (8 * c))) / 4);  // blue, green, red
      o[4 * x + 3] = 255;
      if (differs) {
        o[4 * x + 0] = 0;
        o[4 * x + 1] = 0;
        o[4 * x + 2] = 255;
      }
    }
  }
  return out;
}

void SaveBitmapPng(TBitmap* Bitmap, const std::filesystem::path& Path) {
  std::filesystem::create_directories(Path.parent_path());
  TPngImage png;
  png.Assign(Bitmap);
  png.SaveToFile(FromUtf8(Path.string()));
}

std::unique_ptr<TBitmap> LoadBitmapPng(const std::filesystem::path& Path) {
  if (!std::filesystem::exists(Path)) return nullptr;
  TPngImage png;
  png.LoadFromFile(FromUtf8(Path.string()));
  auto b = std::make_unique<TBitmap>();
  b->Assign(&png);
  // With 32 bits a pixel, PictureOf reads the rows directly instead of going through the canvas.
  b->SetPixelFormat(pf32bit);
  return b;
}

std::string CheckFile(TBitmap* Actual, const std::filesystem::path& Reference,
                      const std::filesystem::path& Output, TTolerance Tolerance) {
  // Saved before anything can return, so the picture is there to look at whether the check passes,
  // fails or finds no reference.
  SaveBitmapPng(Actual, Output);
  if (TestSupport::UpdatingReferences()) {
    SaveBitmapPng(Actual, Reference);
    return {};
  }
  auto reference = LoadBitmapPng(Reference);
  if (!reference) return "no reference picture " + Reference.string();
  std::string problem = Check(PictureOf(Actual), PictureOf(reference.get()), Tolerance);
  if (problem.empty()) return {};
  problem = Reference.filename().string() + ": " + problem + "; see " + Output.string();
  // Sizes that differ are already told in the message, so no difference picture is made for them.
  if (Actual->Width() == reference->Width() && Actual->Height() == reference->Height()) {
    // The name is built from the stem: chart.png gives chart-difference.png in the same folder.
    std::filesystem::path where = Output;
    where.replace_filename(Output.stem().string() + "-difference.png");
    SaveBitmapPng(DifferenceImage(Actual, reference.get(), Tolerance.Channel).get(), where);
    problem += " and " + where.string();
  }
  return problem;
}

::testing::AssertionResult Matches(TBitmap* Bitmap, const std::string& Area, const std::string& Name,
                                   TTolerance Tolerance) {
  // Area and Name form both paths, so two tests that share them would also share a reference and
  // overwrite each other's output.
  const std::string problem = CheckFile(Bitmap, TestSupport::SourcePath("tests/" + Area + "/golden/" + Name),
                                        TestSupport::OutputPath(Area + "/" + Name), Tolerance);
  if (problem.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << problem;
}

}  // namespace GoldenImage
