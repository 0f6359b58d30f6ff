// The pixels behind the picture classes (platform internal: only platform/ code includes this
// header): a bitmap's image and the BMP codec.
#pragma once

#include <QImage>
#include <QImageReader>
#include <vector>

#include "platform/graphics/Graphics.h"

// The pixels of Bitmap as 32-bit: Format_RGB32, or ARGB32 with alpha; a null image when it is
// empty. Rows handed out by ScanLine are written back first. Writes show on the next use.
const QImage& BitmapPixels(TBitmap& Bitmap);
// Replaces the pixels of Bitmap: pf32bit with alpha when Value has an alpha channel, pf24bit
// otherwise.
void SetBitmapPixels(TBitmap& Bitmap, const QImage& Value);

// What the picture classes do to a bitmap's pixels behind its back.
struct TBitmapAccess {
  static QImage& Pixels(TBitmap& Bitmap);
  // Img becomes the pixels (a new GDI bitmap); the bitmap is unchanged when that fails.
  static void Replace(TBitmap& Bitmap, const QImage& Img, TPixelFormat Format, std::vector<RGBQUAD> Palette,
                      bool Alpha);
  static void Changed(TBitmap& Bitmap) { Bitmap.Changed(); }
};

// The BMP codec (for platform code that stores bitmaps itself). Decode raises EInvalidGraphic.
struct TBmpImage {
  QImage Image;  // Format_RGB32, or ARGB32 when a 32-bit file has alpha
  Integer BitCount = 24;
  std::vector<RGBQUAD> Palette;
};
TBmpImage DecodeBmp(const Byte* Data, size_t Size);
// Writes a BMP file (file header included) of Image in BitCount bits (1, 4, 8 with Palette;
// 24; 32 with alpha).
std::vector<Byte> EncodeBmp(const QImage& Image, Integer BitCount, const std::vector<RGBQUAD>& Palette);
// At most MaxColors colours chosen for Image (exactly its colours when it has no more).
std::vector<RGBQUAD> ReducePalette(const QImage& Image, Integer MaxColors);

// Checks of the files the backend's reader decodes, made before it sees them: each raises
// EInvalidGraphic when a header field is not one the format allows, a part lies outside the
// file, or the data is too short to fill the declared picture.
void CheckPngBytes(const Byte* Data, size_t Size);
void CheckJpegBytes(const Byte* Data, size_t Size);
void CheckGifBytes(const Byte* Data, size_t Size);
void CheckIconBytes(const Byte* Data, size_t Size);
// An SVG drawing (or a compressed one), told by its first bytes.
bool IsSvgBytes(const Byte* Data, size_t Size);
// Raises EInvalidGraphic (in Persian) for a compressed SVG drawing and for one of more elements
// or copies (<use>) than a picture may draw; other bytes pass. The drawing's size is checked by
// the reader that renders it (SvgMostPixels).
void CheckSvgBytes(const Byte* Data, size_t Size);
inline constexpr Int64 SvgMostPixels = Int64(1) << 22;
// The check above of the file's kind, told by its first bytes (BMP files are decoded by ours);
// bytes of another kind pass.
void CheckPictureBytes(const Byte* Data, size_t Size);
// Caps what the backend's reader may allocate for one picture.
void LimitImageReader(QImageReader& Reader);
// Why the backend's reader could not read a picture, in Persian (its own words are English).
String ImageReaderReason(const QImageReader& Reader);
// Pixels FileBytes bytes of a picture's compressed data may decode to: a page scanned at 300 dpi
// whatever the data, 256 a byte of it up to 16M pixels (64 MB decoded) for data under a megabyte,
// 16 a byte past it. A few kilobytes claiming a 1-bit picture of 8192 by 8192 pixels (256 MB
// decoded, seconds to decode) are a file made to cost, as a metafile past its budget is. The
// readers check it from the header, before they decode.
Int64 PicturePixelsPaidFor(Int64 FileBytes);
// EInvalidGraphic ("<What>: <W> × <H> پیکسل در <N> بایت ...", in Persian) unless Width by Height pixels
// are paid for by FileBytes.
void CheckPicturePaidFor(Int64 Width, Int64 Height, Int64 FileBytes, const char16_t* What);
