// Pictures compared with checked-in references within a tolerance. A test renders a picture,
// writes it to the test output folder (to look at) and compares it with its reference: the
// sizes must agree, and at most a share of the pixels may differ by more than a channel
// tolerance in any channel (antialiasing and hinting move a few edge pixels between font
// versions). Each kind of picture keeps the tolerance its tests were written for. With
// TESSOR_UPDATE_GOLDEN=1 in the environment the reference is written instead (then look at it
// before checking it in).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Graphics.h"

namespace GoldenImage {

// How far a picture may stray from its reference: a pixel differs when one of its channels
// differs by more than Channel; more than Share of all pixels differing fails.
struct TTolerance {
  int Channel;
  double Share;
};

// A picture as the comparer reads it: its size and the colour of each pixel as 0xAARRGGBB (with
// the alpha 0 where a kind of picture leaves it out).
struct TPicture {
  Integer Width = 0;
  Integer Height = 0;
  std::function<uint32_t(Integer X, Integer Y)> Pixel;
};
// The colours of a bitmap (its alpha left out).
TPicture PictureOf(TBitmap* Bitmap);

struct TDifference {
  bool SameSize = false;
  long Pixels = 0;  // pixels with a channel that differs by more than the tolerance
  long Total = 0;   // pixels of each picture
  double Fraction() const { return Total ? double(Pixels) / double(Total) : 0; }
};
TDifference Compare(const TPicture& A, const TPicture& B, int ChannelTolerance);

// "" when Actual has Reference's size and differs from it within Tolerance; else what differs.
std::string Check(const TPicture& Actual, const TPicture& Reference, TTolerance Tolerance);

// A picture of where A and B differ (red) over a faint copy of A.
std::unique_ptr<TBitmap> DifferenceImage(TBitmap* A, TBitmap* B, int ChannelTolerance);

void SaveBitmapPng(TBitmap* Bitmap, const std::filesystem::path& Path);
// nullptr when the file does not exist.
std::unique_ptr<TBitmap> LoadBitmapPng(const std::filesystem::path& Path);

// The whole round for a bitmap: saves it as the PNG Output (to look at); when the references are
// being written, writes it as Reference too; else compares it with Reference and, when they
// differ, leaves a picture of where beside Output (<name>-difference.png). "" when it matches,
// else what differs.
std::string CheckFile(TBitmap* Actual, const std::filesystem::path& Reference,
                      const std::filesystem::path& Output, TTolerance Tolerance);

// CheckFile with the output under Area/Name and the reference tests/<Area>/golden/<Name>.
::testing::AssertionResult Matches(TBitmap* Bitmap, const std::string& Area, const std::string& Name,
                                   TTolerance Tolerance = {40, 0.01});

}  // namespace GoldenImage
