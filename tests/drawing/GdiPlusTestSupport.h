// Helpers of the GDI+ support tests: start-up, surfaces, PNG bytes, golden pictures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "drawing/GdiPlusWrappers.h"
#include "platform/classes/Streams.h"

namespace GdiPlusTest {

// The GUI application, the class units and the GDI+ support, once.
void EnsureUnits();

// A white 32-bit bitmap of W x H pixels (the GUI application started first).
std::unique_ptr<TBitmap> White(Integer W, Integer H);

// A bitmap with a graphics on it, cleared to Background.
struct TSurface {
  TSurface(Integer W, Integer H, ARGB Background = 0xFFFFFFFF);
  ~TSurface();
  ARGB At(Integer X, Integer Y);
  std::unique_ptr<TGPBitmap> Bitmap;
  std::unique_ptr<TGPGraphics> Graphics;
};

CLSID EncoderOf(const String& Mime);
// An image file of the bitmap's pixels.
std::vector<Byte> Encode(TGPBitmap* Bitmap, const String& Mime);
// A W x H picture: left half red, right half blue, the top-left pixel green.
std::vector<Byte> SamplePicture(Integer W, Integer H, const String& Mime = u"image/png");
void LoadBytes(TGraphic& G, const std::vector<Byte>& Bytes);

// Saves the surface under test-output/graphics/<Name> and compares it with
// tests/drawing/golden/<Name>: at most 0.5% of the pixels may differ by more than 24 in a
// channel. With TESSOR_UPDATE_GOLDEN=1 the golden is written instead. Returns "" when the
// pictures agree, else what differs.
std::string MatchesGolden(TSurface& S, const std::string& Name);

bool Near(ARGB A, ARGB B, Integer Tol = 4);

}  // namespace GdiPlusTest
