// Metafiles as GDI+ images: the file read by the GDI layer (which takes other programs' files
// too) and drawn once, on white and on black, so that the image keeps what the picture leaves
// clear transparent.
#include <QImage>
#include <algorithm>
#include <cmath>

#include "platform/classes/Streams.h"
#include "platform/gdiplus/internal/GdiPlusMetafiles.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/internal/ForeignMetafiles.h"

namespace GdiPlusMetafiles {

Cardinal U32(const std::vector<Byte>& B, size_t At) {
  return Cardinal(B[At]) | Cardinal(B[At + 1]) << 8 | Cardinal(B[At + 2]) << 16 | Cardinal(B[At + 3]) << 24;
}

bool Enhanced(const std::vector<Byte>& B) { return B.size() >= 88 && U32(B, 0) == 1 && U32(B, 40) == 0x464D4520; }

// The picture drawn on a ground of one colour.
QImage DrawnOn(HENHMETAFILE Mf, Integer W, Integer H, QRgb Ground) {
  QImage ground(W, H, QImage::Format_RGB32);
  ground.fill(Ground);
  TDcHandle dc(CreateCompatibleDC(nullptr));
  TGdiHandle<HBITMAP> bmp(CreateBitmapFromImage(ground));
  if (!dc || !bmp) return QImage();
  {
    TSelectObject sel(dc, bmp);
    const TRect r(0, 0, W, H);
    PlayEnhMetaFile(dc, Mf, &r);
  }
  const QImage* drawn = BitmapImage(bmp);
  return drawn ? drawn->convertToFormat(QImage::Format_RGB32) : QImage();
}

}  // namespace GdiPlusMetafiles

Int64 MetafileImageWork(size_t FileBytes) {
  return std::clamp<Int64>(Int64(std::min<size_t>(FileBytes, size_t(1) << 32)) << 16, Int64(64) << 20, Int64(4) << 30);
}

Int64 MetafileImagePixels(size_t FileBytes) {
  return std::clamp<Int64>(Int64(std::min<size_t>(FileBytes, size_t(1) << 32)) * 256, Int64(4) << 20, Int64(16) << 20);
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
  // Each record may cover the whole picture (a fill, a region, glyphs of a huge font), so the
  // pixels are also bounded by the work the file pays for shared among its drawing steps.
  Int64 steps = 0;
  EnumEnhMetaFile(nullptr, mf.Handle(), [&](const TEnhMetaRecord& R) {
    steps += 1 + Int64(R.Text.size()) + (R.iType == EMR_PLAYMETAFILE ? Int64(R.Data.size() / 8) : 0);
    return true;
  }, nullptr);
  const Int64 pixels = std::min(MetafileImagePixels(Bytes.size()), MetafileImageWork(Bytes.size()) / std::max<Int64>(steps, 1));
  const double scale = std::min(1.0, std::sqrt(double(pixels) / (double(w) * h)));
  w = std::max(1, Integer(w * scale));
  h = std::max(1, Integer(h * scale));
  const QImage white = DrawnOn(mf.Handle(), w, h, qRgb(255, 255, 255));
  const QImage black = DrawnOn(mf.Handle(), w, h, qRgb(0, 0, 0));
  if (white.isNull() || black.isNull()) return OutOfMemory;
  // Where the grounds still show, the picture is clear; in between, partly covering.
  QImage out(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(white.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(black.constScanLine(y));
    auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int alpha = std::clamp(255 - (qGray(a[x]) - qGray(b[x])), 0, 255);
      auto channel = [&](int Black) { return alpha ? std::clamp(Black * 255 / alpha, 0, 255) : 0; };
      o[x] = qRgba(channel(qRed(b[x])), channel(qGreen(b[x])), channel(qBlue(b[x])), alpha);
    }
  }
  auto* img = new GpImage();
  img->Pixels = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  img->RawFormat = Enhanced(Bytes) ? ImageFormatEMF : ImageFormatWMF;
  img->Format = PixelFormat32bppRGB;
  Image = img;
  return Ok;
}
