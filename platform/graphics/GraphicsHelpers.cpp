// Helpers shared by the picture classes.
#include <QImageReader>
#include <cstring>

#include "platform/classes/Streams.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "platform/graphics/internal/GraphicsInternal.h"

namespace GraphicsDetail {

std::vector<Byte> ReadRest(TStream* Stream, Int64 Limit) {
  std::vector<Byte> data;
  if (!Stream) return data;
  Int64 rest = Stream->Size() - Stream->Position();
  if (rest < 0) rest = 0;
  if (rest > Limit) throw EInvalidGraphic(u"Picture data is too large");
  data.resize(size_t(rest));
  if (rest) Stream->ReadBuffer(data.data(), rest);
  return data;
}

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

void CheckPictureBytes(const Byte* Data, size_t Size) {
  const Byte* p = Data;
  if (!p) return;
  if (Size >= 8 && p[0] == 0x89 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G') CheckPngBytes(p, Size);
  else if (Size >= 2 && p[0] == 0xFF && p[1] == 0xD8) CheckJpegBytes(p, Size);
  else if (Size >= 4 && std::memcmp(p, "GIF8", 4) == 0) CheckGifBytes(p, Size);
  else if (Size >= 4 && p[0] == 0 && p[1] == 0 && (p[2] == 1 || p[2] == 2) && p[3] == 0) CheckIconBytes(p, Size);
  else if (Size >= 2 && p[0] == 'B' && p[1] == 'M') DecodeBmp(p, Size);
}

// The backend's reader may take no more memory for one picture than our largest picture needs.
void LimitImageReader(QImageReader& Reader) {
  Reader.setAllocationLimit(int(MaxGraphicPixels * 4 / (1024 * 1024)) + 1);
}
