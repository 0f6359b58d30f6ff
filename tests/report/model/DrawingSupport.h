// Pictures for the drawing tests of the report model: sheets to draw on (a bitmap, or a page of
// the PDF printer read back with pdftoppm), PNG files in and out, and a tolerant comparison with
// checked-in references (written instead when TESSOR_UPDATE_GOLDEN=1).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Graphics.h"
#include "tests/support/GoldenImage.h"

namespace DrawingSupport {

// A white 32-bit bitmap.
std::unique_ptr<TBitmap> NewSheet(Integer Width, Integer Height);
void SavePng(TBitmap* Bitmap, const std::string& Path);
// nullptr when the file cannot be read.
std::unique_ptr<TBitmap> LoadPng(const std::string& Path);

// Draws on a page of Width x Height pixels of the PDF printer at 96 dpi and reads the page back
// with pdftoppm (no smoothing, so edges are as sharp as on a bitmap); nullptr and Error set when
// a step fails. With KeepAs given, the PDF file is also kept there.
std::unique_ptr<TBitmap> DrawThroughPdf(Integer Width, Integer Height,
                                        const std::function<void(TCanvas*)>& Draw,
                                        std::string& Error, const std::string& KeepAs = "");

// Whether the sizes agree and how many pixels differ by more than Threshold in some channel.
using TDifference = GoldenImage::TDifference;
TDifference Compare(TBitmap* A, TBitmap* B, Integer Threshold = 48);
// The bounds of the pixels in R that are not white; empty when there are none.
TRect InkBounds(TBitmap* B, const TRect& R);
// Whether some pixel in R has Colour (within Threshold in every channel).
bool HasColour(TBitmap* B, const TRect& R, TColor Colour, Integer Threshold = 48);

// The checked-in reference of that name (tests/report/model/fixtures/drawing/<Name>.png).
std::string ReferencePath(const std::string& Name);
// Where a test leaves its pictures to look at (in the build tree).
std::string OutputPath(const std::string& Name);
// Whether the references are to be written rather than compared.
bool UpdatingReferences();

// Saves Actual under the output folder and compares it with the reference Name: at most
// MaxFraction of the pixels may differ by more than 48 in a channel. With updating on, writes
// the reference instead. The answer explains a failure (empty on success).
std::string CheckAgainstReference(TBitmap* Actual, const std::string& Name, double MaxFraction);

// The colour at a pixel as RGB.
TColor PixelAt(TBitmap* Bitmap, Integer X, Integer Y);

}  // namespace DrawingSupport
