// TBitmap: pixels in a GDI bitmap, pixel formats, transparency, scan lines and BMP streams.
#include <cstring>
#include <unordered_map>

#include "platform/classes/Resources.h"
#include "platform/classes/Streams.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "platform/graphics/internal/GraphicsInternal.h"

using namespace GraphicsDetail;

// The canvas of a bitmap: a memory DC with the bitmap selected, made when first drawn on.
class TBitmapCanvas : public TCanvas {
  TESSOR_CLASS(TBitmapCanvas, TCanvas)
 public:
  explicit TBitmapCanvas(TBitmap* ABitmap) : FBitmap(ABitmap) {}
  ~TBitmapCanvas() override { FreeContext(); }

  // Must run before the GDI bitmap is deleted or handed to a caller, since GDI does not delete a
  // bitmap that is still selected into a DC. The early return keeps a canvas nobody drew on from
  // making a DC just to drop it.
  void FreeContext() {
    if (!HandleAllocated()) return;
    HDC dc = Handle();
    DeselectHandles();
    // The bitmap the DC came with goes back in, which frees ours from the DC before the DC is
    // deleted.
    if (FOld) SelectObject(dc, FOld);
    FOld = nullptr;
    DeleteDC(dc);
  }

 protected:
  // The guard owns the new DC until SetHandle has taken it, so an exception from FBitmap->Handle()
  // does not leak it. A bitmap with a zero side has no handle, and the DC then keeps the one it
  // was created with.
  void CreateHandle() override {
    TDcHandle dc(CreateCompatibleDC(nullptr));
    if (!dc) throw EOutOfResources(u"Out of system resources");
    HGDIOBJ old = nullptr;
    if (HBITMAP bm = FBitmap->Handle()) old = SelectObject(dc, bm);
    SetHandle(dc);
    FOld = old;
    dc.Release();
  }
  // Rows handed out by ScanLine are written back before the DC reads or draws.
  void RequiredState(TCanvasState ReqState) override {
    FBitmap->FlushScan();
    inherited::RequiredState(ReqState);
  }
  void Changed() override {
    inherited::Changed();
    FBitmap->Changed();
  }

 private:
  // Not owned: the bitmap owns this canvas and destroys it in its own destructor.
  TBitmap* FBitmap;
  HGDIOBJ FOld = nullptr;
};

TESSOR_IMPLEMENT_CLASS(TBitmapCanvas, TCanvas)
TESSOR_IMPLEMENT_CLASS(TBitmap, TGraphic)

namespace {

// pf15bit is stored in 16 bits. pfDevice and pfCustom fall to 32, so ScanLine treats them like
// pf32bit, while SaveToStream writes them as 24.
Integer BitsOf(TPixelFormat F) {
  switch (F) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    default: return 32;
  }
}

// Not an exact inverse of BitsOf: 16 bits come back as pf16bit even for 5-5-5 pixels, and unlisted
// depths become pf32bit.
TPixelFormat FormatOfBits(Integer Bits) {
  switch (Bits) {
    case 1: return pf1bit;
    case 4: return pf4bit;
    case 8: return pf8bit;
    case 16: return pf16bit;
    case 24: return pf24bit;
    default: return pf32bit;
  }
}

// Rounds each channel to the nearest level the format can hold and scales it back to 0..255. With
// 5 bits, 200 becomes level 24, then 197; 0 and 255 stay as they are. Green gets 6 bits in pf16bit
// alone, and the result is opaque.
QRgb Quantize(QRgb c, TPixelFormat F) {
  auto q = [](int v, int bits) {
    int m = (1 << bits) - 1;
    return ((v * m + 127) / 255 * 255 + m / 2) / m;
  };
  int gb = F == pf16bit ? 6 : 5;
  return qRgb(q(qRed(c), 5), q(qGreen(c), gb), q(qBlue(c), 5));
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(Integer AWidth, Integer AHeight) { SetSize(AWidth, AHeight); }

TBitmap::~TBitmap() {
  // The canvas's DC has FHandle selected, so it has to go before DeleteObject.
  DetachCanvas();
  FCanvas.reset();
  if (FHandle) DeleteObject(FHandle);
  if (FPaletteHandle) DeleteObject(FPaletteHandle);
}

// The palette is made on demand and kept until the colours differ from FPaletteHandleOf, the table
// it was made from. The bitmap owns the handle: callers must not delete it, and one they kept goes
// stale when a call finds a changed table. An empty table gives null.
HPALETTE TBitmap::PaletteHandle() {
  auto same = [](const std::vector<RGBQUAD>& a, const std::vector<RGBQUAD>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const RGBQUAD& x, const RGBQUAD& y) {
      return x.rgbRed == y.rgbRed && x.rgbGreen == y.rgbGreen && x.rgbBlue == y.rgbBlue;
    });
  };
  if (FPaletteHandle && same(FPalette, FPaletteHandleOf)) return FPaletteHandle;
  if (FPaletteHandle) DeleteObject(FPaletteHandle);
  FPaletteHandle = nullptr;
  FPaletteHandleOf = FPalette;
  if (FPalette.empty()) return nullptr;
  std::vector<Byte> buf(sizeof(LOGPALETTE) + FPalette.size() * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = static_cast<WORD>(FPalette.size());
  auto* entries = reinterpret_cast<PALETTEENTRY*>(buf.data() + offsetof(LOGPALETTE, palPalEntry));
  for (size_t i = 0; i < FPalette.size(); ++i)
    entries[i] = PALETTEENTRY{FPalette[i].rgbRed, FPalette[i].rgbGreen, FPalette[i].rgbBlue, 0};
  FPaletteHandle = CreatePalette(lp);
  return FPaletteHandle;
}

// Drops just the DC. The canvas object stays, so pointers callers got from Canvas() remain valid.
void TBitmap::DetachCanvas() {
  if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
}

void TBitmap::Changed() {
  inherited::Changed();
}

// One side may be zero while the other is kept: a bitmap 40 wide and 0 high is empty but still
// remembers the 40.
bool TBitmap::GetEmpty() const { return FWidth <= 0 || FHeight <= 0; }
Integer TBitmap::GetWidth() const { return FWidth; }
Integer TBitmap::GetHeight() const { return FHeight; }

// Edited rows are written back first, so callers see current pixels. The reference refers to the
// image behind FHandle and must not be used after the handle is replaced. Without a handle it is a
// shared null image, reset on each such call, so nothing stored in it lasts.
QImage& TBitmapAccess::Pixels(TBitmap& B) {
  B.FlushScan();
  static QImage none;
  if (!B.FHandle) {
    none = QImage();
    return none;
  }
  return *BitmapImage(B.FHandle);
}

const QImage& BitmapPixels(TBitmap& Bitmap) { return TBitmapAccess::Pixels(Bitmap); }

// The common way to swap in new pixels, format and palette together. It sets the size from the
// image, so callers that must keep a size such as 40 x 0 put it back afterwards, and it leaves
// calling Changed to them. Alpha is dropped for formats other than pf32bit.
void TBitmapAccess::Replace(TBitmap& B, const QImage& Img, TPixelFormat Format, std::vector<RGBQUAD> Palette,
                            bool Alpha) {
  bool alpha = Alpha && Format == pf32bit;
  Integer w = std::max(Img.isNull() ? 0 : Img.width(), 0), h = std::max(Img.isNull() ? 0 : Img.height(), 0);
  // The new GDI bitmap first: when it cannot be made, the bitmap keeps what it had.
  TGdiHandle<HBITMAP> made;
  if (w > 0 && h > 0) {
    bool blackWhite = Palette.size() == 2 && Palette[0].rgbRed == 0 && Palette[0].rgbGreen == 0 &&
                      Palette[0].rgbBlue == 0 && Palette[1].rgbRed == 255 && Palette[1].rgbGreen == 255 &&
                      Palette[1].rgbBlue == 255;
    // A black and white bitmap is a monochrome GDI bitmap; 1-bit pictures of other colours keep them.
    if (Format == pf1bit && (Palette.empty() || blackWhite))
      made.Reset(CreateBitmapFromImage(Img.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)));
    else
      made.Reset(CreateBitmapFromImage(Img.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32)));
    if (!made) throw EOutOfResources(u"Out of system resources");
  }
  // Rows still handed out belong to the old pixels and are discarded, not written back. Callers
  // that want those edits read the image through Pixels first, which flushes them.
  B.FScanOut = false;
  B.FScan.clear();
  B.DetachCanvas();
  if (B.FHandle) DeleteObject(B.FHandle);
  B.FHandle = made.Release();
  B.FWidth = w;
  B.FHeight = h;
  B.FPixelFormat = Format;
  B.FPalette = std::move(Palette);
  B.FAlpha = alpha;
}

void SetBitmapPixels(TBitmap& Bitmap, const QImage& Value) {
  bool alpha = Value.hasAlphaChannel();
  TBitmapAccess::Replace(Bitmap, Value, alpha ? pf32bit : pf24bit, {}, alpha);
  TBitmapAccess::Changed(Bitmap);
}

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    TBitmapAccess::Replace(*this, QImage(), pfDevice, {}, false);
    Changed();
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    // Assigning a bitmap to itself has to stop here, before anything is replaced.
    if (b == this) return;
    // The pixels are shared until either side writes (a painter or a row asked for detaches
    // them), unless they can already change without that: a DIB section's bits, a DC drawing
    // on them, rows handed out.
    QImage img = TBitmapAccess::Pixels(*b);
    const TBitmapObj* obj = b->FHandle ? AsBitmap(b->FHandle) : nullptr;
    if (!obj || obj->DibSection || obj->SelectedIn || obj->RowsHandedOut) img = img.copy();
    TBitmapAccess::Replace(*this, img, b->FPixelFormat, b->FPalette, b->FAlpha);
    // Replace took the size from the image, which is null for a source of, say, 40 x 0; this
    // restores both sides.
    FWidth = b->FWidth;
    FHeight = b->FHeight;
    // The fields are set directly rather than through the setters, so one Changed at the end
    // covers the whole assignment.
    FTransparent = b->FTransparent;
    FTransparentMode = b->FTransparentMode;
    FTransparentColor = b->FTransparentColor;
    Changed();
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source);
      g && !dynamic_cast<TJPEGImage*>(g) && !dynamic_cast<TPngImage*>(g)) {
    // Any other picture is drawn on a white bitmap of its size.
    if (g->Empty()) {
      TBitmapAccess::Replace(*this, QImage(), pfDevice, {}, false);
    } else {
      QImage white(g->Width(), g->Height(), QImage::Format_RGB32);
      white.fill(Qt::white);
      // The white bitmap has to be in place before Canvas() draws, because the canvas's DC selects
      // this bitmap's handle.
      TBitmapAccess::Replace(*this, white, pf24bit, {}, false);
      Canvas()->Draw(0, 0, g);
    }
    Changed();
    return;
  }
  inherited::Assign(Source);
}

// Keeps the old picture at the top left, cropped if the new size is smaller. Added area is white,
// or fully transparent with alpha. Negative sides count as 0.
void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == FWidth && AHeight == FHeight) return;
  if (AWidth && AHeight) CheckGraphicSize(AWidth, AHeight, u"Bitmap is too large");
  QImage old = TBitmapAccess::Pixels(*this);
  if (AWidth == 0 || AHeight == 0) {
    TBitmapAccess::Replace(*this, QImage(), FPixelFormat, FPalette, FAlpha);
    // Replace set both sides to 0. Putting them back lets the sides be set one at a time: width 40
    // on an empty bitmap gives 40 x 0, then height 30 gives 40 x 30.
    FWidth = AWidth;
    FHeight = AHeight;
  } else {
    QImage img(AWidth, AHeight, FAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (img.isNull()) throw EOutOfMemory(u"Out of memory");
    img.fill(FAlpha ? QColor(0, 0, 0, 0) : QColor(Qt::white));
    if (!old.isNull()) {
      QPainter p(&img);
      // Source mode copies the old pixels with their alpha instead of blending them over the fill.
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, old);
    }
    TBitmapAccess::Replace(*this, img, FPixelFormat, FPalette, FAlpha);
  }
  Changed();
}

void TBitmap::SetWidthImpl(Integer Value) { SetSize(Value, FHeight); }
void TBitmap::SetHeightImpl(Integer Value) { SetSize(FWidth, Value); }

// Converts the pixels themselves, so colours lost in a smaller format do not return when a larger
// one is set later.
void TBitmap::SetPixelFormat(TPixelFormat Value) {
  if (Value == FPixelFormat) return;
  QImage img = TBitmapAccess::Pixels(*this);
  std::vector<RGBQUAD> pal;
  if (!img.isNull()) {
    switch (Value) {
      case pf1bit:
        pal = MonoPalette();
        img = MapToPalette(img, pal);
        break;
      case pf4bit:
      case pf8bit:
        pal = ReducePalette(img, Value == pf4bit ? 16 : 256);
        img = MapToPalette(img, pal);
        // The table is full size, as writers of palette formats index all of it.
        pal.resize(Value == pf4bit ? 16 : 256);
        break;
      case pf15bit:
      case pf16bit: {
        img = img.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
          auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
          for (int x = 0; x < img.width(); ++x) line[x] = Quantize(line[x], Value);
        }
        break;
      }
      case pf32bit: break;
      default: img = img.convertToFormat(QImage::Format_RGB32); break;
    }
  } else if (Value == pf1bit) {
    // Without pixels there is nothing to reduce, but a 1-bit bitmap still gets its two-colour
    // table.
    pal = MonoPalette();
  }
  // Saved because Replace zeroes the size when there is no image, and a format change must not
  // alter it.
  Integer w = FWidth, h = FHeight;
  TBitmapAccess::Replace(*this, img, Value, pal, Value == pf32bit && FAlpha);
  FWidth = w;
  FHeight = h;
  Changed();
}

void TBitmap::SetMonochrome(bool Value) {
  if (Value == Monochrome()) return;
  SetPixelFormat(Value ? pf1bit : pfDevice);
}

void TBitmap::SetAlphaFormat(bool Value) {
  if (Value == FAlpha) return;
  // Replace ignores alpha unless the format is pf32bit, so the format has to change first.
  if (Value && FPixelFormat != pf32bit) SetPixelFormat(pf32bit);
  QImage img = TBitmapAccess::Pixels(*this);
  TBitmapAccess::Replace(*this, img, FPixelFormat, FPalette, Value);
  Changed();
}

void TBitmap::SetTransparentImpl(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

// clDefault stands for automatic. Switching to fixed freezes the colour the corner pixel has now;
// an empty bitmap has no such pixel, gives clDefault and so stays automatic.
void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  if (Value == tmAuto) SetTransparentColor(clDefault);
  else SetTransparentColor(TransparentColor());
}

TColor TBitmap::TransparentColor() {
  if (FTransparentMode == tmFixed) return FTransparentColor;
  // In automatic mode the bottom left pixel is read on each call, so drawing over that corner
  // changes the transparent colour.
  const QImage& img = TBitmapAccess::Pixels(*this);
  if (img.isNull()) return clDefault;
  return TColor(FromQColor(img.pixel(0, img.height() - 1)));
}

void TBitmap::SetTransparentColor(TColor Value) {
  // The colour alone is not enough to skip the work: the mode must also agree, automatic for
  // clDefault and fixed for others.
  if (Value == FTransparentColor && (Value == clDefault) == (FTransparentMode == tmAuto)) return;
  FTransparentColor = Value;
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

TCanvas* TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(this);
  return FCanvas.get();
}

// The handle stays the bitmap's own; ReleaseHandle is the way to take it over. A bitmap with a
// size but no pixels yet gets a white one here, and one with a zero side returns null.
HBITMAP TBitmap::Handle() {
  FlushScan();
  if (!FHandle && FWidth > 0 && FHeight > 0) {
    QImage img(FWidth, FHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    TBitmapAccess::Replace(*this, img, FPixelFormat, FPalette, FAlpha);
  }
  return FHandle;
}

void TBitmap::SetHandle(HBITMAP Value) {
  if (Value == FHandle) return;
  // Checked before the old bitmap is touched, so a refused handle leaves everything as it was. On
  // success the bitmap owns Value and deletes it later.
  QImage* img = BitmapImage(Value);
  if (Value && !img) throw EInvalidGraphic(u"Invalid bitmap handle");
  BITMAP info;
  GetObject(Value, sizeof(info), &info);
  FScanOut = false;
  FScan.clear();
  DetachCanvas();
  if (FHandle) DeleteObject(FHandle);
  FHandle = Value;
  FWidth = img ? img->width() : 0;
  FHeight = img ? img->height() : 0;
  FPixelFormat = img ? FormatOfBits(info.bmBitsPixel) : pfDevice;
  FPalette = FPixelFormat == pf1bit ? MonoPalette() : std::vector<RGBQUAD>();
  FAlpha = img && img->format() == QImage::Format_ARGB32;
  Changed();
}

HBITMAP TBitmap::ReleaseHandle() {
  HBITMAP h = Handle();
  if (!h) return nullptr;
  // The caller takes the GDI bitmap; the bitmap goes on with a copy of its pixels.
  QImage copy = BitmapImage(h)->copy();
  // The DC must let go of the handle before the caller gets it. Clearing FHandle next keeps
  // Replace from deleting what is being given away.
  DetachCanvas();
  FHandle = nullptr;
  TBitmapAccess::Replace(*this, copy, FPixelFormat, FPalette, FAlpha);
  return h;
}

// ---- Scan lines ----------------------------------------------------------------------------

void* TBitmap::ScanLine(Integer Row) {
  if (Row < 0 || Row >= FHeight || FWidth <= 0) throw ERangeError(u"Scan line index out of range");
  Integer bits = BitsOf(FPixelFormat);
  // 32-bit rows point straight into the image, so writes take effect at once. RowsHandedOut tells
  // Assign to make a real copy, since such writes bypass the image's sharing.
  if (bits == 32) {
    QImage& img = TBitmapAccess::Pixels(*this);
    if (TBitmapObj* obj = AsBitmap(FHandle)) obj->RowsHandedOut = true;
    return img.scanLine(Row);
  }
  size_t rowBytes = size_t(DibRowBytes(FWidth, bits));
  // Smaller formats get one buffer for the whole picture, built on the first request. Later calls
  // return rows of the same buffer, with the caller's edits in it, until FlushScan ends its use;
  // pointers must then be asked for again.
  if (!FScanOut) {
    const QImage& img = TBitmapAccess::Pixels(*this);
    // The zero fill matters: 4-bit and 1-bit pixels are merged into their bytes with OR.
    FScan.assign(rowBytes * FHeight, 0);
    std::unordered_map<QRgb, Byte> cache;
    for (Integer y = 0; y < FHeight; ++y) {
      Byte* out = FScan.data() + rowBytes * y;
      const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      for (Integer x = 0; x < FWidth; ++x) {
        QRgb c = line[x];
        switch (bits) {
          case 24:
            out[3 * x] = Byte(qBlue(c));
            out[3 * x + 1] = Byte(qGreen(c));
            out[3 * x + 2] = Byte(qRed(c));
            break;
          // In pf16bit, red 200, green 100, blue 50 become 25, 25 and 6, packed as 0xCB26 and
          // stored low byte first.
          case 16: {
            Word w = FPixelFormat == pf16bit
                         ? Word((qRed(c) >> 3) << 11 | (qGreen(c) >> 2) << 5 | qBlue(c) >> 3)
                         : Word((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | qBlue(c) >> 3);
            out[2 * x] = Byte(w);
            out[2 * x + 1] = Byte(w >> 8);
            break;
          }
          default: {
            // Alpha is forced to opaque so that equal colours share one cache entry, and the
            // palette is searched once per colour.
            QRgb key = c | 0xFF000000u;
            auto it = cache.find(key);
            Byte i = it != cache.end() ? it->second : (cache[key] = NearestIndex(key, FPalette));
            // The leftmost pixel sits in the highest bits. Pixel 5 is the low half of byte 2 at 4
            // bits, and mask 0x04 of byte 0 at 1 bit.
            if (bits == 8) out[x] = i;
            else if (bits == 4) out[x / 2] |= Byte(x % 2 ? i : i << 4);
            else if (i) out[x / 8] |= Byte(0x80 >> (x % 8));
            break;
          }
        }
      }
    }
    FScanOut = true;
  }
  return FScan.data() + rowBytes * Row;
}

// Decodes the whole buffer into the image, not just edited rows, so merely asking for a row rounds
// the picture to its format: at 5 bits, 200 is stored as 25 and comes back as 205. Does nothing
// when no buffer is out, and does not call Changed.
void TBitmap::FlushScan() {
  if (!FScanOut) return;
  FScanOut = false;
  if (!FHandle) return;
  QImage& img = *BitmapImage(FHandle);
  Integer bits = BitsOf(FPixelFormat);
  size_t rowBytes = size_t(DibRowBytes(FWidth, bits));
  auto pal = [&](Byte i) -> QRgb {
    // Callers can write an index past the end of the table; it shows as black.
    if (i >= FPalette.size()) return qRgb(0, 0, 0);
    return qRgb(FPalette[i].rgbRed, FPalette[i].rgbGreen, FPalette[i].rgbBlue);
  };
  for (Integer y = 0; y < FHeight && y < img.height(); ++y) {
    const Byte* in = FScan.data() + rowBytes * y;
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (Integer x = 0; x < FWidth && x < img.width(); ++x) {
      switch (bits) {
        case 24: line[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]); break;
        case 16: {
          Word w = Word(in[2 * x] | in[2 * x + 1] << 8);
          line[x] = FPixelFormat == pf16bit
                        ? qRgb((w >> 11 & 31) * 255 / 31, (w >> 5 & 63) * 255 / 63, (w & 31) * 255 / 31)
                        : qRgb((w >> 10 & 31) * 255 / 31, (w >> 5 & 31) * 255 / 31, (w & 31) * 255 / 31);
          break;
        }
        case 8: line[x] = pal(in[x]); break;
        case 4: line[x] = pal(Byte((in[x / 2] >> (x % 2 ? 0 : 4)) & 15)); break;
        default: line[x] = pal(Byte((in[x / 8] >> (7 - x % 8)) & 1)); break;
      }
    }
  }
  FScan.clear();
}

// ---- Drawing -------------------------------------------------------------------------------

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  const QImage& img = TBitmapAccess::Pixels(*this);
  if (img.isNull()) return;
  // Transparency wins over alpha and the copy mode: pixels are keyed on the transparent colour,
  // and neither FAlpha nor CopyMode is passed on.
  if (FTransparent) {
    DrawImage(ACanvas, Rect, KeyedImage(img, ToQColor(ColorToRGB(TransparentColor())).rgb()), true);
  } else {
    DrawImage(ACanvas, Rect, img, FAlpha, DWORD(ACanvas->CopyMode()));
  }
}

// ---- Streams -------------------------------------------------------------------------------

void TBitmap::LoadFromStream(TStream* Stream) {
  if (!Stream) return;
  Int64 start = Stream->Position();
  Byte head[14];
  if (Stream->Read(head, 14) != 14 || head[0] != 'B' || head[1] != 'M') throw EInvalidGraphic(u"تصویر BMP معتبر نیست");
  // The file header's size tells where the bitmap ends (streams may hold more after it).
  Int64 size = Int64(head[2] | head[3] << 8 | head[4] << 16 | Cardinal(head[5]) << 24);
  Int64 rest = Stream->Size() - start;
  // A size too small for the 14-byte file header and a 12-byte info header, or past the end of the
  // stream, is replaced by what is left. That is at least 14, as the header was just read.
  if (size < 14 + 12 || size > rest) size = rest;
  if (size > (Int64(1) << 30)) throw EInvalidGraphic(u"تصویر BMP معتبر نیست");
  std::vector<Byte> data(static_cast<size_t>(size));
  std::memcpy(data.data(), head, 14);
  Stream->ReadBuffer(data.data() + 14, size - 14);
  // Decoding comes before Replace, so a picture that fails to decode leaves the bitmap unchanged.
  TBmpImage bmp = DecodeBmp(data.data(), data.size());
  TPixelFormat f = FormatOfBits(bmp.BitCount);
  if (f == pf16bit) f = pf24bit;  // kept as true colour
  TBitmapAccess::Replace(*this, bmp.Image, f, bmp.Palette, bmp.Image.format() == QImage::Format_ARGB32);
  Changed();
}

void TBitmap::SaveToStream(TStream* Stream) {
  if (!Stream) return;
  const QImage& img = TBitmapAccess::Pixels(*this);
  if (img.isNull()) return;  // an empty bitmap writes nothing
  Integer bits = BitsOf(FPixelFormat);
  // 15-bit and 16-bit pictures are written as 24-bit, as are pfDevice and pfCustom below, which
  // BitsOf counts as 32.
  if (bits == 16) bits = 24;
  if (FPixelFormat == pfDevice || FPixelFormat == pfCustom) bits = 24;
  if (FPixelFormat == pf32bit && !FAlpha) bits = 32;
  std::vector<Byte> data = EncodeBmp(img, bits, FPalette);
  Stream->WriteBuffer(data.data(), Int64(data.size()));
}

// Reads what WriteData writes: a 4-byte length, then a BMP of that many bytes. Length 0 means an
// empty bitmap.
void TBitmap::ReadData(TStream* Stream) {
  Integer size = 0;
  Stream->ReadBuffer(&size, 4);
  if (size == 0) {  // an empty bitmap
    TBitmapAccess::Replace(*this, QImage(), pfDevice, {}, false);
    Changed();
    return;
  }
  // The length is checked against what the stream still holds before memory is set aside for it.
  if (size < 0 || size > Stream->Size() - Stream->Position()) throw EInvalidGraphic(u"تصویر BMP معتبر نیست");
  // A stream of its own confines LoadFromStream, which may read to the end of its stream, to this
  // bitmap's bytes. The outer stream ends up just past them.
  TMemoryStream ms;
  ms.SetSize(size);
  Stream->ReadBuffer(ms.Memory(), size);
  LoadFromStream(&ms);
}

// Goes through memory because the length comes first and is not known until the picture is
// encoded. An empty bitmap writes four zero bytes and nothing else.
void TBitmap::WriteData(TStream* Stream) {
  TMemoryStream ms;
  SaveToStream(&ms);
  Integer size = Integer(ms.Size());
  Stream->WriteBuffer(&size, 4);
  if (size) Stream->WriteBuffer(ms.Memory(), size);
}

// Looks for a bitmap resource first, then for raw data of the same name. The current picture stays
// if neither is found or decoding throws.
void TBitmap::LoadFromResourceName(const String& ResName) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindResource(ResName, RT_BITMAP, data, size) && !FindResource(ResName, RT_RCDATA, data, size))
    throw EInvalidGraphic(u"Resource " + ResName + u" not found");
  TBmpImage bmp = DecodeBmp(data, size);
  TPixelFormat f = FormatOfBits(bmp.BitCount);
  if (f == pf16bit) f = pf24bit;
  TBitmapAccess::Replace(*this, bmp.Image, f, bmp.Palette, bmp.Image.format() == QImage::Format_ARGB32);
  Changed();
}
