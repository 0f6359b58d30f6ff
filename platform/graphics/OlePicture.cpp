#include "platform/graphics/OlePicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>

#include "platform/graphics/internal/BitmapPixels.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "platform/rtl/Formatting.h"

namespace {

// Pictures larger than this many pixels are refused: a few header bytes must not make the
// decoder ask for gigabytes.
constexpr qint64 kMaxPixels = qint64(1) << 27;

class TOlePicture : public IPicture {
 public:
  explicit TOlePicture(QImage Img) : FImage(std::move(Img)) {}
  LONG Width() const override { return LONG(MulDiv(FImage.width(), HIMETRIC_INCH, 96)); }
  LONG Height() const override { return LONG(MulDiv(FImage.height(), HIMETRIC_INCH, 96)); }
  Integer PixelWidth() const override { return FImage.width(); }
  Integer PixelHeight() const override { return FImage.height(); }
  HRESULT Render(HDC DC, const TRect& Dest) override {
    if (!DC || Dest.Width() <= 0 || Dest.Height() <= 0) return E_FAIL;
    return BlendImage(DC, Dest, FImage) ? S_OK : E_FAIL;
  }

 private:
  QImage FImage;
};

}  // namespace

namespace {

thread_local String LastPictureError;

HRESULT Refused(const String& Why) {
  LastPictureError = Why;
  return CTL_E_INVALIDPICTURE;
}

}  // namespace

String OleLastPictureError() { return LastPictureError; }

HRESULT OleLoadPicture(const void* Data, size_t Size, std::unique_ptr<IPicture>& Picture) {
  Picture.reset();
  LastPictureError.clear();
  if (!Data || Size == 0) return Refused(u"داده‌ای از تصویر نیست.");
  if (Size > size_t(1) << 30) return Refused(u"پروندهٔ تصویر بیش از اندازه بزرگ است.");
  QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(Data), qsizetype(Size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  // Formats the backend would read on its own are checked by ours first.
  const auto* p = static_cast<const Byte*>(Data);
  try {
    CheckPictureBytes(p, Size);
  } catch (const Exception& e) {
    return Refused(e.Message());
  }
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  LimitImageReader(reader);
  const QSize size = reader.size();
  // A drawing is rendered at its size: each of its elements may fill all of it.
  const qint64 most = IsSvgBytes(p, Size) ? SvgMostPixels : kMaxPixels;
  if (size.isValid() && qint64(size.width()) * size.height() > most)
    return Refused(u"تصویر " + IntToStr(Int64(size.width())) + u" × " + IntToStr(Int64(size.height())) +
                   u" پیکسل است: بیش از اندازه.");
  QImage img;
  if (!reader.read(&img) || img.isNull()) return Refused(u"تصویر خوانده نشد: " + ImageReaderReason(reader));
  Picture = std::make_unique<TOlePicture>(img.convertToFormat(QImage::Format_ARGB32));
  return S_OK;
}
