// Metafiles as GDI+ images: the file read by the GDI layer (which takes other programs' files
// too) and drawn once, transparent where the picture leaves it clear.
#include <QImage>
#include <algorithm>
#include <cmath>

#include "platform/classes/Streams.h"
#include "platform/gdiplus/internal/GdiPlusMetafiles.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MetafileWork.h"
#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/internal/ForeignMetafiles.h"
#include "platform/graphics/internal/GdiInternal.h"

namespace GdiPlusMetafiles {

Cardinal U32(const std::vector<Byte>& B, size_t At) {
  return Cardinal(B[At]) | Cardinal(B[At + 1]) << 8 | Cardinal(B[At + 2]) << 16 | Cardinal(B[At + 3]) << 24;
}

bool Enhanced(const std::vector<Byte>& B) { return B.size() >= 88 && U32(B, 0) == 1 && U32(B, 40) == 0x464D4520; }

}  // namespace GdiPlusMetafiles

Int64 MetafileImagePixels(size_t FileBytes) {
  // The image is held beside the records the file made (12,000 for 3 KB of regions filled
  // again and again): a few kilobytes pay for a million pixels (4 MB), not four.
  return std::clamp<Int64>(Int64(std::min<size_t>(FileBytes, size_t(1) << 32)) * 256, Int64(1) << 20, Int64(16) << 20);
}

bool IsMetafileImage(const std::vector<Byte>& Bytes) {
  return GdiPlusMetafiles::Enhanced(Bytes) || (Bytes.size() >= 22 && GdiPlusMetafiles::U32(Bytes, 0) == 0x9AC6CDD7) ||
         (Bytes.size() >= 18 && IsPlainWindowsMetafileHeader(Bytes.data(), Bytes.size()));
}

GpStatus DecodeMetafileBytes(const std::vector<Byte>& Bytes, GpImage*& Image) {
  using namespace GdiPlusMetafiles;
  Image = nullptr;
  TMetafile mf;
  try {
    TMemoryStream s;
    s.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
    s.SetPosition(0);
    mf.LoadFromStream(&s);
  } catch (const Exception& e) {
    SetImageLoadError(e.Message());
    return UnknownImageFormat;
  }
  Integer w = std::max(1, mf.Width()), h = std::max(1, mf.Height());
  // Drawn at no more pixels than the file can pay for: a picture larger than that (a small file
  // whose header claims a huge frame, say) is drawn smaller, the same picture at fewer pixels.
  // Each glyph, shape and picture of its records may cover the whole picture, so the pixels are
  // also bounded by one picture's work shared among what it fills, on both grounds.
  const Int64 pixels =
      std::min(MetafileImagePixels(Bytes.size()), MetafilePixelsForWork(2 * MetafileDrawnFrames(mf.Handle())));
  const double scale = std::min(1.0, std::sqrt(double(pixels) / (double(w) * h)));
  w = std::max(1, Integer(w * scale));
  h = std::max(1, Integer(h * scale));
  // A picture a pixel high stays within its pixels however long it is.
  if (Int64(w) * h > pixels) {
    if (w > h) w = Integer(std::max<Int64>(1, pixels / h));
    else h = Integer(std::max<Int64>(1, pixels / w));
  }
  QImage out = MetafileImage(*mf.Handle(), w, h);
  if (out.isNull()) return OutOfMemory;
  // In place: no second copy of a picture that may be 64 MB.
  out.convertTo(QImage::Format_ARGB32_Premultiplied);
  auto* img = new GpImage();
  img->Pixels = std::move(out);
  img->RawFormat = Enhanced(Bytes) ? ImageFormatEMF : ImageFormatWMF;
  img->Format = PixelFormat32bppRGB;
  Image = img;
  return Ok;
}
