// Icon handles: a mask and a colour image, drawn as GDI draws icons.
#include <mutex>
#include <set>

#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/internal/GdiInternal.h"

class TIconHandle {
 public:
  QImage Mask;    // RGB32, white = transparent
  QImage Colour;  // RGB32, black where transparent (the XOR image)
  QImage Alpha;   // ARGB32 when the icon was made from a picture with alpha, else null
  bool IsIcon = true;
  TPoint Hotspot;
};

namespace {

std::mutex& IconMutex() {
  static std::mutex m;
  return m;
}
std::set<TIconHandle*>& LiveIcons() {
  static auto* s = new std::set<TIconHandle*>();  // never freed: used until exit
  return *s;
}
// The caller holds IconMutex for as long as it uses the icon, so DestroyIcon on another thread
// waits until it is done.
TIconHandle* LiveIcon(HICON Icon, const std::unique_lock<std::mutex>&) {
  return Icon && LiveIcons().count(Icon) ? Icon : nullptr;
}
HICON RegisterIcon(std::unique_ptr<TIconHandle> Icon) {
  std::lock_guard lock(IconMutex());
  TIconHandle* h = Icon.release();
  LiveIcons().insert(h);
  return h;
}

// GDI takes a 32-bit colour image whose alpha is zero everywhere as one without alpha.
bool AnyAlpha(const QImage& Img) {
  if (!Img.hasAlphaChannel()) return false;
  const QImage argb = Img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* px = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x)
      if (qAlpha(px[x]) != 0) return true;
  }
  return false;
}

QImage BlackWhite(const QImage& Img) {
  QImage out = Img.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* px = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) px[x] = qGray(px[x]) >= 128 ? 0xFFFFFFFFu : 0xFF000000u;
  }
  return out;
}

}  // namespace

HICON CreateIconFromImage(const QImage& Picture, const QImage& Mask) {
  if (Picture.isNull()) return nullptr;
  auto icon = std::make_unique<TIconHandle>();
  QImage colour = Picture.convertToFormat(QImage::Format_RGB32);
  QImage mask(Picture.size(), QImage::Format_RGB32);
  mask.fill(Qt::black);
  if (!Mask.isNull()) {
    if (Mask.size() != Picture.size()) return nullptr;
    mask = BlackWhite(Mask);
  } else if (Picture.hasAlphaChannel()) {
    icon->Alpha = Picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < Picture.height(); ++y) {
      const auto* a = reinterpret_cast<const QRgb*>(icon->Alpha.constScanLine(y));
      auto* m = reinterpret_cast<QRgb*>(mask.scanLine(y));
      for (int x = 0; x < Picture.width(); ++x) m[x] = qAlpha(a[x]) < 128 ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  // Made from a picture with alpha, the XOR image is black where the background shows; a
  // caller's own mask and image are kept as given.
  if (Mask.isNull()) {
    for (int y = 0; y < colour.height(); ++y) {
      const auto* m = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
      auto* c = reinterpret_cast<QRgb*>(colour.scanLine(y));
      for (int x = 0; x < colour.width(); ++x)
        if (m[x] & 0xFFFFFF) c[x] = 0xFF000000u;
    }
  }
  icon->Mask = std::move(mask);
  icon->Colour = std::move(colour);
  return RegisterIcon(std::move(icon));
}

HICON CreateIconIndirect(const ICONINFO* Info) {
  if (!Info) return nullptr;
  auto* mask = AsBitmap(Info->hbmMask);
  if (!mask || mask->Image.isNull()) return nullptr;
  auto icon = std::make_unique<TIconHandle>();
  icon->IsIcon = Info->fIcon;
  icon->Hotspot = TPoint(static_cast<Integer>(Info->xHotspot), static_cast<Integer>(Info->yHotspot));
  if (auto* colour = AsBitmap(Info->hbmColor)) {
    if (colour->Image.size() != mask->Image.size()) return nullptr;
    icon->Mask = BlackWhite(mask->Image);
    icon->Colour = colour->Image.convertToFormat(QImage::Format_RGB32);
    if (AnyAlpha(colour->Image)) icon->Alpha = colour->Image.convertToFormat(QImage::Format_ARGB32);
  } else {
    // A monochrome icon: the AND mask above the XOR image.
    int h = mask->Image.height() / 2;
    if (h < 1) return nullptr;
    icon->Mask = BlackWhite(mask->Image.copy(0, 0, mask->Image.width(), h));
    icon->Colour = BlackWhite(mask->Image.copy(0, h, mask->Image.width(), h));
  }
  return RegisterIcon(std::move(icon));
}

BOOL GetIconInfo(HICON Icon, ICONINFO* Info) {
  std::unique_lock lock(IconMutex());
  TIconHandle* icon = LiveIcon(Icon, lock);
  if (!icon || !Info) return false;
  Info->fIcon = icon->IsIcon;
  Info->xHotspot = static_cast<DWORD>(icon->Hotspot.X);
  Info->yHotspot = static_cast<DWORD>(icon->Hotspot.Y);
  TGdiHandle<HBITMAP> mask(CreateBitmapFromImage(icon->Mask.convertToFormat(QImage::Format_Mono)));
  TGdiHandle<HBITMAP> colour(CreateBitmapFromImage(icon->Alpha.isNull() ? icon->Colour : icon->Alpha));
  Info->hbmMask = mask.Release();
  Info->hbmColor = colour.Release();
  return true;
}

BOOL DestroyIcon(HICON Icon) {
  std::lock_guard lock(IconMutex());
  if (!Icon || !LiveIcons().erase(Icon)) return false;
  delete Icon;
  return true;
}

BOOL DrawIconEx(HDC DC, Integer X, Integer Y, HICON Icon, Integer Width, Integer Height, UINT, HBRUSH, UINT Flags) {
  std::unique_lock lock(IconMutex());
  TIconHandle* icon = LiveIcon(Icon, lock);
  if (!icon || !IsLiveDC(DC) || !(Flags & DI_NORMAL)) return false;
  if (Width == 0 || (Flags & DI_DEFAULTSIZE)) Width = icon->Mask.width();
  if (Height == 0 || (Flags & DI_DEFAULTSIZE)) Height = icon->Mask.height();
  switch (Flags & DI_NORMAL) {
    case DI_MASK: return StretchImage(DC, X, Y, Width, Height, icon->Mask, SRCCOPY);
    case DI_IMAGE: return StretchImage(DC, X, Y, Width, Height, icon->Colour, SRCCOPY);
    default:
      if (!icon->Alpha.isNull()) return BlendImage(DC, Bounds(X, Y, Width, Height), icon->Alpha);
      return StretchImage(DC, X, Y, Width, Height, icon->Mask, SRCAND) &&
             StretchImage(DC, X, Y, Width, Height, icon->Colour, SRCINVERT);
  }
}

BOOL DrawIcon(HDC DC, Integer X, Integer Y, HICON Icon) { return DrawIconEx(DC, X, Y, Icon, 0, 0, 0, nullptr, DI_NORMAL); }
