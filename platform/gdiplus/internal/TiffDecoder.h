// A reader for baseline TIFF files: either byte order; strips or tiles, uncompressed, PackBits and
// LZW (today's and the old style, with horizontal differencing), samples interleaved or in planes
// of their own; bilevel, grey, palette, RGB and RGBA at 8 bits per sample (1, 2 and 4 bits for
// bilevel, grey and palette too); the first page only. Anything it cannot read, a
// damaged file among them, raises ETiffError with a message that says what is wrong.
#pragma once

#include <QImage>

#include <cstddef>

#include "platform/rtl/System.h"

class ETiffError : public Exception {
 public:
  using Exception::Exception;
};

struct TTiffImage {
  QImage Pixels;            // ARGB32 (straight alpha)
  Integer BitsPerPixel = 0;  // of the file: 1, 2, 4, 8, 16 (grey and alpha), 24, 32
  bool Palette = false;      // bilevel and palette pictures are indexed ones
  bool Alpha = false;
};

// Pictures of more pixels than this are refused before anything is allocated.
inline constexpr long long TiffMaxPixels = 64LL * 1024 * 1024;

TTiffImage DecodeTiff(const Byte* Data, size_t Size);
