// Pictures compared with checked-in references within a small tolerance. A test renders a
// bitmap, writes it to the test output folder (to look at) and compares it with
// tests/<area>/golden/<name>.png: the sizes must agree, and at most MaxShare of the pixels may
// differ by more than ChannelTolerance in any channel (antialiasing and hinting move a few edge
// pixels between font versions). With TESSOR_UPDATE_GOLDEN=1 in the environment the reference
// is written instead (then look at it before checking it in).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/graphics/Graphics.h"
#include "tests/support/TestSupport.h"

namespace GoldenImage {

inline void SaveBitmapPng(TBitmap* Bitmap, const std::filesystem::path& Path) {
  std::filesystem::create_directories(Path.parent_path());
  TPngImage png;
  png.Assign(Bitmap);
  png.SaveToFile(FromUtf8(Path.string()));
}

// Writes the picture to the output folder under Area/Name and compares it with the reference.
inline ::testing::AssertionResult Matches(TBitmap* Bitmap, const std::string& Area, const std::string& Name,
                                          int ChannelTolerance = 40, double MaxShare = 0.01) {
  SaveBitmapPng(Bitmap, TestSupport::OutputPath(Area + "/" + Name));
  std::filesystem::path ref = TestSupport::SourcePath("tests/" + Area + "/golden/" + Name);
  if (TestSupport::UpdatingReferences()) {
    SaveBitmapPng(Bitmap, ref);
    return ::testing::AssertionSuccess() << "reference written";
  }
  if (!std::filesystem::exists(ref)) return ::testing::AssertionFailure() << "no reference picture " << ref;
  TPngImage png;
  png.LoadFromFile(FromUtf8(ref.string()));
  TBitmap* want = png.Bitmap();
  if (want->Width() != Bitmap->Width() || want->Height() != Bitmap->Height())
    return ::testing::AssertionFailure() << Name << ": size " << Bitmap->Width() << "x" << Bitmap->Height()
                                         << ", reference " << want->Width() << "x" << want->Height();
  long differ = 0;
  for (Integer y = 0; y < want->Height(); ++y)
    for (Integer x = 0; x < want->Width(); ++x) {
      COLORREF a = ColorToRGB(Bitmap->Canvas()->Pixels(x, y)), b = ColorToRGB(want->Canvas()->Pixels(x, y));
      int d = std::max({std::abs(int(GetRValue(a)) - int(GetRValue(b))), std::abs(int(GetGValue(a)) - int(GetGValue(b))),
                        std::abs(int(GetBValue(a)) - int(GetBValue(b)))});
      if (d > ChannelTolerance) ++differ;
    }
  long total = long(want->Width()) * want->Height();
  if (differ > long(double(total) * MaxShare))
    return ::testing::AssertionFailure() << Name << ": " << differ << " of " << total
                                         << " pixels differ from the reference";
  return ::testing::AssertionSuccess();
}

}  // namespace GoldenImage
