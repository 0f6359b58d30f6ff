// Helpers shared by the picture classes.
#include <QImageReader>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/classes/Streams.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "platform/graphics/internal/GraphicsInternal.h"
#include "platform/rtl/Formatting.h"

namespace GraphicsDetail {

// Reads from the current position to the end of the stream. The length is held against Limit
// before any memory is taken, so an oversized picture costs nothing but the exception. A null
// stream gives an empty vector.
std::vector<Byte> ReadRest(TStream* Stream, Int64 Limit) {
  std::vector<Byte> data;
  if (!Stream) return data;
  Int64 rest = Stream->Size() - Stream->Position();
  // A position beyond the end counts as nothing left to read.
  if (rest < 0) rest = 0;
  if (rest > Limit) throw EInvalidGraphic(u"داده‌های تصویر بیش از اندازه بزرگ است");
  data.resize(size_t(rest));
  if (rest) Stream->ReadBuffer(data.data(), rest);
  return data;
}

// Makes the pixels of one colour fully transparent in a copy. Alpha takes no part in the
// comparison: the key 0xFF00FF matches both 0xFFFF00FF and 0x80FF00FF. The conversion guarantees
// 4-byte pixels, which the cast of the scan line relies on.
QImage KeyedImage(const QImage& Img, QRgb Key) {
  QImage keyed = Img.convertToFormat(QImage::Format_ARGB32);
  Key &= 0xFFFFFF;
  for (int y = 0; y < keyed.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x)
      if ((line[x] & 0xFFFFFF) == Key) line[x] = 0;
  }
  return keyed;
}

void DrawImage(TCanvas* Canvas, const TRect& R, const QImage& Img, bool Blend, DWORD Rop) {
  // Only zero extents stop here; negative ones are passed on to the drawing call.
  if (!Canvas || Img.isNull() || R.Width() == 0 || R.Height() == 0) return;
  HDC dc = Canvas->Handle();
  if (Blend) {
    BlendImage(dc, R, Img);
    return;
  }
  // Through the GDI, with the canvas' raster operation.
  StretchImage(dc, R.Left, R.Top, R.Width(), R.Height(), Img, Rop);
}

}  // namespace GraphicsDetail

bool IsSvgBytes(const Byte* Data, size_t Size) {
  if (!Data) return false;
  if (Size >= 2 && Data[0] == 0x1F && Data[1] == 0x8B) return true;  // a compressed drawing
  // Only the first 4096 bytes are searched, so a root element that starts later is not recognised.
  const std::string_view head(reinterpret_cast<const char*>(Data), std::min<size_t>(Size, 4096));
  const size_t start = head.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  return start != std::string_view::npos && head[start] == '<' && head.find("<svg") != std::string_view::npos;
}

void CheckSvgBytes(const Byte* Data, size_t Size) {
  if (!IsSvgBytes(Data, Size)) return;
  // Inflated, a few kilobytes may become gigabytes of drawing.
  if (Data[0] == 0x1F) throw EInvalidGraphic(u"نقشهٔ SVG فشرده خوانده نمی‌شود.");
  // Each element may cover the whole picture, and each <use> copies a part of the drawing
  // again: both are counted before the drawing is parsed or drawn.
  constexpr size_t MostElements = 10000, MostCopies = 100;
  // Counts by scanning the text, without parsing it. In "<svg><use/></svg>" there are 2 elements
  // and 1 copy: the closing tag has a slash after the bracket, not a letter.
  size_t elements = 0, copies = 0;
  for (size_t i = 0; i + 1 < Size; ++i) {
    if (Data[i] != '<' || !std::isalpha(Data[i + 1])) continue;
    ++elements;
    // The fifth character must end the name, so that "<user" is not taken for a copy.
    if (Size - i >= 5 && std::memcmp(Data + i, "<use", 4) == 0 && !std::isalnum(Data[i + 4])) ++copies;
  }
  if (elements > MostElements || copies > MostCopies)
    throw EInvalidGraphic(u"نقشهٔ SVG بیش از اندازه پرکار است (" + IntToStr(Int64(elements)) + u" جزء، " +
                          IntToStr(Int64(copies)) + u" رونوشت).");
}

void CheckPictureBytes(const Byte* Data, size_t Size) {
  const Byte* p = Data;
  if (!p) return;
  CheckSvgBytes(p, Size);
  // The leading bytes choose the check, whatever the file was called. A BMP has no check of its
  // own: it is decoded once and the result is dropped.
  if (Size >= 8 && p[0] == 0x89 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G') CheckPngBytes(p, Size);
  else if (Size >= 2 && p[0] == 0xFF && p[1] == 0xD8) CheckJpegBytes(p, Size);
  else if (Size >= 4 && std::memcmp(p, "GIF8", 4) == 0) CheckGifBytes(p, Size);
  else if (Size >= 4 && p[0] == 0 && p[1] == 0 && (p[2] == 1 || p[2] == 2) && p[3] == 0) CheckIconBytes(p, Size);
  else if (Size >= 2 && p[0] == 'B' && p[1] == 'M') DecodeBmp(p, Size);
}

// Picks the message shown to the user. Ask only after a read has failed, as a reader without an
// error gets the text for unknown errors.
String ImageReaderReason(const QImageReader& Reader) {
  switch (Reader.error()) {
    case QImageReader::UnsupportedFormatError: return u"نوع این تصویر برای برنامه شناخته نیست.";
    case QImageReader::InvalidDataError: return u"داده‌های تصویر آسیب دیده است.";
    case QImageReader::FileNotFoundError:
    case QImageReader::DeviceError: return u"داده‌های تصویر در دسترس نیست.";
    default: return u"خطایی ناشناخته پیش آمد.";
  }
}

// The backend's reader may take no more memory for one picture than our largest picture needs.
void LimitImageReader(QImageReader& Reader) {
  // The limit is in whole megabytes and the division rounds down, hence the added one: 10,000,000
  // pixels take 38.1 MB and get 39. It also keeps the limit from becoming 0, which Qt takes as no
  // limit. Qt holds this value for the whole process, not for each reader.
  Reader.setAllocationLimit(int(MaxGraphicPixels * 4 / (1024 * 1024)) + 1);
}
