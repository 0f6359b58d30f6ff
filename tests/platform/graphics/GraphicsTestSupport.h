// Helpers shared by the graphics tests: the application object, fixtures, outside tools,
// memory DCs and small bitmaps.
#pragma once

#include <QImage>
#include <QRect>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Graphics.h"

namespace GraphicsTestSupport {

// Creates the GUI application once; fonts and images need it.
void EnsureApp();
// EnsureApp plus the class and graphics units.
void EnsureGraphics();

// A checked-in file under tests/platform/graphics/fixtures.
String Fixture(const std::string& Name);
// Runs an outside command and returns its output ("" when it cannot run).
std::string RunCommand(const std::string& Command);

// Saves a picture under the test output folder, to look at.
void Save(const QImage& Img, const std::string& Name);
// The stream form of a graphic.
std::string Bytes(TGraphic& G);
// A 24-bit bitmap filled with one colour.
std::unique_ptr<TBitmap> Solid(Integer W, Integer H, TColor C);

// The records of a metafile in order.
std::vector<TEnhMetaRecord> RecordsOf(HENHMETAFILE Mf);

// A memory DC over a white bitmap; frees both.
class TMemDC {
 public:
  TMemDC(Integer W, Integer H, Integer Bits = 32);
  ~TMemDC();
  TMemDC(const TMemDC&) = delete;
  TMemDC& operator=(const TMemDC&) = delete;
  QImage& Image();
  COLORREF At(int x, int y);
  // Columns/rows that hold a pixel different from white.
  QRect Ink();
  HDC DC;
  HBITMAP Bitmap;
  HGDIOBJ Old;
};

}  // namespace GraphicsTestSupport
