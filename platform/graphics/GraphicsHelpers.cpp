// Helpers shared by the picture classes.
#include "platform/classes/Streams.h"
#include "platform/graphics/GdiInternal.h"
#include "platform/graphics/GraphicsInternal.h"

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

void DrawImage(TCanvas* Canvas, const TRect& R, const QImage& Img, bool Blend, DWORD Rop) {
  if (!Canvas || Img.isNull() || R.Width() == 0 || R.Height() == 0) return;
  HDC dc = Canvas->Handle();
  if (Blend) {
    BlendImage(dc, R, Img);
    return;
  }
  // Through the GDI, with the canvas' raster operation.
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bm = CreateBitmapFromImage(Img.convertToFormat(QImage::Format_RGB32));
  HGDIOBJ old = SelectObject(mem, bm);
  StretchBlt(dc, R.Left, R.Top, R.Width(), R.Height(), mem, 0, 0, Img.width(), Img.height(), Rop);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bm);
}

}  // namespace GraphicsDetail
