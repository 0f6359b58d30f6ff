// TPngImage: decoded with Qt's PNG reader after our own header checks, written by our encoder
// (zlib), which can store a transparent colour as a tRNS key.
#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <zlib.h>

#include "platform/classes/Streams.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "platform/graphics/internal/GdiInternal.h"
#include "platform/graphics/internal/GraphicsInternal.h"

using namespace GraphicsDetail;

TESSOR_IMPLEMENT_CLASS(TPngImage, TGraphic)

namespace {

const char16_t* const PngInvalid = u"تصویر PNG معتبر نیست";
constexpr Byte Signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

Cardinal Be32(const Byte* p) { return Cardinal(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

void PutBe32(std::vector<Byte>& v, Cardinal x) {
  for (int i = 3; i >= 0; --i) v.push_back(Byte(x >> (8 * i)));
}

void PutChunk(std::vector<Byte>& out, const char* Type, const std::vector<Byte>& Data) {
  PutBe32(out, Cardinal(Data.size()));
  size_t start = out.size();
  out.insert(out.end(), Type, Type + 4);
  out.insert(out.end(), Data.begin(), Data.end());
  uLong crc = crc32(0, out.data() + start, uInt(out.size() - start));
  PutBe32(out, Cardinal(crc));
}

// The bit depths the format allows for each colour type; compression and filter method 0,
// interlace none or Adam7. Anything else is refused before a sample is scaled by its depth.
bool ValidHeader(Byte BitDepth, Byte ColorType, Byte Compression, Byte Filter, Byte Interlace) {
  if (Compression != 0 || Filter != 0 || Interlace > 1) return false;
  switch (ColorType) {
    case 0: return BitDepth == 1 || BitDepth == 2 || BitDepth == 4 || BitDepth == 8 || BitDepth == 16;
    case 3: return BitDepth == 1 || BitDepth == 2 || BitDepth == 4 || BitDepth == 8;
    case 2:
    case 4:
    case 6: return BitDepth == 8 || BitDepth == 16;
    default: return false;
  }
}

struct TPngInfo {
  Cardinal Width = 0, Height = 0;
  Byte BitDepth = 0, ColorType = 0;
  bool HasKey = false;
  QRgb Key = 0;
};

// Deflate writes at most this many bytes per byte it stores (258 bytes in a code of under two
// bits, rounded up).
constexpr unsigned long long MaxDeflateRatio = 1100;

// The bytes of the image data the zlib stream takes up to its end, inflated to nowhere (at most
// Most bytes of rows): what follows the end buys no pixels. Damaged data counts what was read.
unsigned long long ZlibBytesUsed(const std::vector<std::pair<const Byte*, size_t>>& Parts, unsigned long long Most) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return 0;
  std::vector<Byte> sink(size_t(1) << 16);
  unsigned long long used = 0, out = 0;
  for (const auto& [p, n] : Parts) {
    z.next_in = const_cast<Byte*>(p);
    z.avail_in = uInt(n);
    while (z.avail_in) {
      z.next_out = sink.data();
      z.avail_out = uInt(sink.size());
      const int r = inflate(&z, Z_NO_FLUSH);
      out += sink.size() - z.avail_out;
      if (r != Z_OK || out > Most) {
        // The end, damage, or more rows than the picture has: the reader judges the rest.
        used += n - z.avail_in;
        if (r == Z_OK) used = ~0ull;
        inflateEnd(&z);
        return used;
      }
    }
    used += n;
  }
  inflateEnd(&z);
  return used;
}

// Walks the chunks: checks the header, that every chunk lies inside the file and that the
// image data can fill the picture, and finds a tRNS colour key of grey or RGB pictures.
TPngInfo ScanChunks(const Byte* D, size_t Size) {
  if (!D || Size < 8 + 25 || std::memcmp(D, Signature, 8) != 0) throw EInvalidGraphic(PngInvalid);
  TPngInfo info;
  size_t pos = 8;
  bool first = true, sawData = false, sawEnd = false;
  unsigned long long dataBytes = 0;
  std::vector<std::pair<const Byte*, size_t>> dataParts;
  while (pos + 12 <= Size) {
    Cardinal len = Be32(D + pos);
    const Byte* type = D + pos + 4;
    if (len > Size - pos - 12) throw EInvalidGraphic(PngInvalid);  // truncated chunk
    const Byte* data = type + 4;
    if (first) {
      if (std::memcmp(type, "IHDR", 4) != 0 || len != 13) throw EInvalidGraphic(PngInvalid);
      info.Width = Be32(data);
      info.Height = Be32(data + 4);
      info.BitDepth = data[8];
      info.ColorType = data[9];
      if (!ValidHeader(info.BitDepth, info.ColorType, data[10], data[11], data[12]))
        throw EInvalidGraphic(PngInvalid);
      CheckGraphicSize(info.Width, info.Height, PngInvalid);
      first = false;
    } else if (std::memcmp(type, "tRNS", 4) == 0) {
      auto sample = [&](int i) {
        int v = data[2 * i] << 8 | data[2 * i + 1];
        return info.BitDepth == 16 ? v >> 8 : info.BitDepth == 8 ? v : v * 255 / ((1 << info.BitDepth) - 1);
      };
      if (info.ColorType == 2 && len >= 6) {
        info.HasKey = true;
        info.Key = qRgb(sample(0), sample(1), sample(2));
      } else if (info.ColorType == 0 && len >= 2) {
        info.HasKey = true;
        info.Key = qRgb(sample(0), sample(0), sample(0));
      }
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      sawData = true;
      dataBytes += len;
      dataParts.emplace_back(data, size_t(len));
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      sawEnd = true;
      break;
    }
    pos += 12 + size_t(len);
  }
  if (!sawData || !sawEnd) throw EInvalidGraphic(PngInvalid);
  // The compressed image data pays for the pixels: private chunks and padding buy none.
  CheckPicturePaidFor(info.Width, info.Height, Int64(std::min<unsigned long long>(dataBytes, Size)), u"تصویر PNG");
  const unsigned channels = info.ColorType == 2 ? 3 : info.ColorType == 4 ? 2 : info.ColorType == 6 ? 4 : 1;
  const unsigned long long pixelBytes =
      (unsigned long long)info.Width * info.Height * channels * info.BitDepth / 8;
  if (dataBytes * MaxDeflateRatio < pixelBytes) throw EInvalidGraphic(PngInvalid);
  // Past what any file may show, only the bytes up to the zlib stream's end pay (the rows, with
  // a filter byte each, bound the inflating: the check above has capped them).
  if ((unsigned long long)info.Width * info.Height > (unsigned long long)PicturePixelsPaidFor(0)) {
    const unsigned long long rows =
        ((unsigned long long)info.Width * channels * info.BitDepth + 7) / 8 * info.Height + info.Height;
    const unsigned long long used = std::min(ZlibBytesUsed(dataParts, rows), dataBytes);
    CheckPicturePaidFor(info.Width, info.Height, Int64(used), u"تصویر PNG");
  }
  return info;
}

std::vector<Byte> EncodePng(const QImage& Img, bool Alpha, bool HasKey, QRgb Key) {
  Integer w = Img.width(), h = Img.height();
  Integer channels = Alpha ? 4 : 3;
  std::vector<Byte> raw;
  raw.reserve((size_t(w) * channels + 1) * h);
  QImage src = Img.convertToFormat(QImage::Format_ARGB32);
  for (Integer y = 0; y < h; ++y) {
    raw.push_back(0);  // filter: none
    const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (Integer x = 0; x < w; ++x) {
      QRgb c = line[x];
      if (!Alpha && HasKey && qAlpha(c) == 0) c = Key;
      raw.push_back(Byte(qRed(c)));
      raw.push_back(Byte(qGreen(c)));
      raw.push_back(Byte(qBlue(c)));
      if (Alpha) raw.push_back(Byte(qAlpha(c)));
    }
  }
  uLongf zsize = compressBound(uLong(raw.size()));
  std::vector<Byte> z(zsize);
  if (compress2(z.data(), &zsize, raw.data(), uLong(raw.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw EInvalidGraphic(u"PNG compression failed");
  z.resize(zsize);
  std::vector<Byte> out(Signature, Signature + 8);
  std::vector<Byte> ihdr;
  PutBe32(ihdr, Cardinal(w));
  PutBe32(ihdr, Cardinal(h));
  ihdr.push_back(8);
  ihdr.push_back(Alpha ? 6 : 2);
  ihdr.push_back(0);
  ihdr.push_back(0);
  ihdr.push_back(0);
  PutChunk(out, "IHDR", ihdr);
  if (!Alpha && HasKey) {
    std::vector<Byte> trns = {0, Byte(qRed(Key)), 0, Byte(qGreen(Key)), 0, Byte(qBlue(Key))};
    PutChunk(out, "tRNS", trns);
  }
  PutChunk(out, "IDAT", z);
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace

void CheckPngBytes(const Byte* Data, size_t Size) { ScanChunks(Data, Size); }

TPngImage::TPngImage() : FBitmap(std::make_unique<TBitmap>()) {
  FBitmap->OnChange = [this](TObject*) { Changed(); };
}

TPngImage::~TPngImage() = default;

void TPngImage::Assign(TPersistent* Source) {
  if (!Source) {
    FBitmap->Assign(nullptr);
    FTransparentColor = clNone;
  } else if (auto* p = dynamic_cast<TPngImage*>(Source)) {
    if (p == this) return;
    FBitmap->Assign(p->FBitmap.get());
    FTransparentColor = p->FTransparentColor;
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    FBitmap->Assign(g);
    FTransparentColor = clNone;
    if (auto* b = dynamic_cast<TBitmap*>(g); b && b->Transparent()) FTransparentColor = b->TransparentColor();
  } else {
    inherited::Assign(Source);
    return;
  }
  Changed();
}

void TPngImage::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    b->Assign(FBitmap.get());
    return;
  }
  inherited::AssignTo(Dest);
}

bool TPngImage::HasAlpha() const { return FBitmap->PixelFormat() == pf32bit && FBitmap->AlphaFormat(); }

void TPngImage::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  FTransparentColor = Value;
  Changed();
}

void TPngImage::SetSize(Integer AWidth, Integer AHeight) {
  if (FBitmap->PixelFormat() == pfDevice) FBitmap->SetPixelFormat(pf24bit);
  FBitmap->SetSize(AWidth, AHeight);
}

bool TPngImage::GetEmpty() const { return FBitmap->Empty(); }
Integer TPngImage::GetWidth() const { return FBitmap->Width(); }
Integer TPngImage::GetHeight() const { return FBitmap->Height(); }
void TPngImage::SetWidthImpl(Integer Value) { SetSize(Value, FBitmap->Height()); }
void TPngImage::SetHeightImpl(Integer Value) { SetSize(FBitmap->Width(), Value); }

void TPngImage::LoadFromStream(TStream* Stream) {
  std::vector<Byte> data = ReadRest(Stream);
  TPngInfo info = ScanChunks(data.data(), data.size());
  QByteArray bytes(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "png");
  LimitImageReader(reader);
  QImage img;
  if (!reader.read(&img) || img.isNull() || img.width() != Integer(info.Width) ||
      img.height() != Integer(info.Height))
    throw EInvalidGraphic(PngInvalid);
  bool alpha = img.hasAlphaChannel();
  if (alpha) {
    img = img.convertToFormat(QImage::Format_ARGB32);
    // A picture whose alpha is all opaque is kept without alpha.
    bool any = false;
    for (int y = 0; y < img.height() && !any; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      for (int x = 0; x < img.width(); ++x)
        if (qAlpha(line[x]) != 255) {
          any = true;
          break;
        }
    }
    alpha = any;
  }
  FTransparentColor = info.HasKey ? TColor(FromQColor(info.Key)) : clNone;
  if (info.HasKey) {
    // The key colour is the transparency: the pixels keep their colour, drawing masks them.
    img = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x) line[x] = qAlpha(line[x]) == 0 ? info.Key : line[x] | 0xFF000000u;
    }
    alpha = false;
  }
  TBitmap b;
  SetBitmapPixels(b, alpha ? img.convertToFormat(QImage::Format_ARGB32) : img.convertToFormat(QImage::Format_RGB32));
  FBitmap->Assign(&b);
  Changed();
}

void TPngImage::SaveToStream(TStream* Stream) {
  if (!Stream || FBitmap->Empty()) return;
  bool alpha = HasAlpha();
  bool key = !alpha && FTransparentColor != clNone && FTransparentColor != clDefault;
  std::vector<Byte> out =
      EncodePng(BitmapPixels(*FBitmap), alpha, key, key ? ToQColor(ColorToRGB(FTransparentColor)).rgb() : 0);
  Stream->WriteBuffer(out.data(), Int64(out.size()));
}

void TPngImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (FBitmap->Empty()) return;
  const QImage& img = BitmapPixels(*FBitmap);
  if (HasAlpha()) {
    DrawImage(ACanvas, Rect, img, true);
  } else if (FTransparentColor != clNone && FTransparentColor != clDefault) {
    DrawImage(ACanvas, Rect, KeyedImage(img, ToQColor(ColorToRGB(FTransparentColor)).rgb()), true);
  } else {
    DrawImage(ACanvas, Rect, img, false, DWORD(ACanvas->CopyMode()));
  }
}
