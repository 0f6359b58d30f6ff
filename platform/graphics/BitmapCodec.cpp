// BMP files: reading (1, 4, 8, 16, 24, 32 bits; RLE8/RLE4; bit fields) and writing, and the
// colour reduction used for the palette formats.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/graphics/internal/BitmapPixels.h"
#include "platform/graphics/internal/GraphicsInternal.h"
#include "platform/rtl/Formatting.h"

namespace {

const char16_t* const BitmapInvalid = u"تصویر BMP معتبر نیست";

[[noreturn]] void Invalid() { throw EInvalidGraphic(BitmapInvalid); }

void Put32(std::vector<Byte>& v, Cardinal x) {
  for (int i = 0; i < 4; ++i) v.push_back(Byte(x >> (8 * i)));
}
void Put16(std::vector<Byte>& v, Word x) {
  v.push_back(Byte(x));
  v.push_back(Byte(x >> 8));
}

// Value of a bit-field channel scaled to 0..255.
Byte Channel(Cardinal Pixel, Cardinal Mask) {
  if (!Mask) return 0;
  int shift = 0;
  while (!((Mask >> shift) & 1)) ++shift;
  Cardinal m = Mask >> shift;
  Cardinal v = (Pixel & Mask) >> shift;
  return Byte(m == 255 ? v : (uint64_t(v) * 255 + m / 2) / m);
}

// Pixels an RLE picture may leave to no run (end-of-line, delta and an early end of bitmap skip
// them): real writers store a run for every pixel they mean, so a picture that leaves more than
// this is refused before its memory is taken (a few bytes must not make a huge blank picture).
constexpr Int64 MaxRleSkippedPixels = Int64(1) << 22;

// Walks the RLE8/RLE4 operations of a W x H picture, calling Put(x, y, count, fetch) for every
// run (fetch(k) gives its k-th index) and telling how many pixels of the picture the runs wrote;
// -1 on damaged data (an operation cut short, a row or move past the picture, no end mark).
template <class TPut>
Int64 WalkRle(const Byte* p, size_t n, Integer W, Integer H, int Bits, TPut&& Put) {
  size_t i = 0;
  Int64 x = 0, y = 0, written = 0;
  auto run = [&](Int64 count, auto&& fetch) {
    if (y < H && x < W) written += std::min<Int64>(count, W - x);
    Put(x, y, count, fetch);
    x += count;
  };
  while (i + 1 < n) {
    Byte a = p[i++], b = p[i++];
    if (a) {
      run(a, [b, Bits](int k) { return Bits == 8 ? b : Byte(k % 2 ? b & 15 : b >> 4); });
    } else if (b == 0) {
      x = 0;
      if (++y > H) return -1;
    } else if (b == 1) {
      return written;
    } else if (b == 2) {
      if (i + 2 > n) return -1;
      x += p[i];
      y += p[i + 1];
      i += 2;
      if (y > H) return -1;
    } else {
      size_t bytes = Bits == 8 ? b : (size_t(b) + 1) / 2;
      if (i + bytes > n) return -1;
      const Byte* q = p + i;
      run(b, [q, Bits](int k) { return Bits == 8 ? q[k] : Byte(k % 2 ? q[k / 2] & 15 : q[k / 2] >> 4); });
      i += (bytes + 1) & ~size_t(1);
    }
  }
  return -1;  // no end-of-bitmap mark: truncated
}

// RLE8/RLE4 into an index buffer (bottom-up rows as stored); false on damaged data or on a
// picture its runs leave mostly unwritten.
bool DecodeRle(const Byte* p, size_t n, Integer W, Integer H, int Bits, std::vector<Byte>& Idx) {
  const Int64 written = WalkRle(p, n, W, H, Bits, [](Int64, Int64, Int64, auto&&) {});
  if (written < 0 || Int64(W) * H - written > MaxRleSkippedPixels) return false;
  Idx.assign(size_t(W) * H, 0);
  WalkRle(p, n, W, H, Bits, [&](Int64 x, Int64 y, Int64 count, auto&& fetch) {
    if (y >= H) return;
    for (Int64 k = 0; k < count && x + k < W; ++k) Idx[size_t(y) * W + size_t(x + k)] = fetch(int(k));
  });
  return true;
}

// A bit-field mask is one run of bits inside the pixel's size.
bool ValidMask(Cardinal Mask, Integer Bits) {
  if (Bits < 32 && (Mask >> Bits)) return false;
  if (!Mask) return true;
  while (!(Mask & 1)) Mask >>= 1;
  return (Mask & (Mask + 1)) == 0;
}

}  // namespace

void CheckGraphicSize(Int64 Width, Int64 Height, const char16_t* What) {
  if (Width <= 0 || Height <= 0 || Width > MaxGraphicSide || Height > MaxGraphicSide ||
      Width * Height > MaxGraphicPixels)
    throw EInvalidGraphic(What);
}

Int64 PicturePixelsPaidFor(Int64 FileBytes) {
  const Int64 bytes = std::clamp<Int64>(FileBytes, 0, MaxGraphicPixels);
  // Any file: a page scanned at 300 dpi, either way up; paid by its data, 64 MB of pixels.
  constexpr Int64 AnyFile = Int64(3) << 22, SmallFileMost = Int64(1) << 24;
  const Int64 small = std::min(SmallFileMost, std::max(AnyFile, bytes * 256));
  // Past a megabyte of data (a camera's photo), 16 pixels a byte.
  return std::max(small, std::min(MaxGraphicPixels, bytes * 16));
}

void CheckPicturePaidFor(Int64 Width, Int64 Height, Int64 FileBytes, const char16_t* What) {
  if (Width > 0 && Height > 0 && Width * Height > PicturePixelsPaidFor(FileBytes))
    throw EInvalidGraphic(
        String(What) + u": " + IntToStr(Width) + u" × " + IntToStr(Height) + u" پیکسل در " + IntToStr(FileBytes) +
        u" بایت داده؛ بیش از آنچه داده‌ای به این اندازه در خود دارد.");
}

namespace {

// What a BMP file's headers say of its pixels, checked for what this reader takes.
struct TBmpHeader {
  Cardinal OffBits = 0;   // where the pixels start, as the file header says
  Cardinal HeaderSize = 0;  // with the bit-field masks that follow a 40-byte header
  Integer Width = 0, Height = 0;
  bool BottomUp = true;
  Integer Bits = 0;
  Cardinal Compression = BI_RGB, ClrUsed = 0;
  Cardinal Masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  size_t PalEntry = 4;    // bytes per palette entry (3 in the old core header)
  bool Paletted() const { return Bits == 1 || Bits == 4 || Bits == 8; }
  bool Rle() const { return Compression == BI_RLE8 || Compression == BI_RLE4; }
};

TBmpHeader ReadBmpHeader(const Byte* Data, size_t Size) {
  if (!Data || Size < 14 + 12 || Data[0] != 'B' || Data[1] != 'M') Invalid();
  TBmpHeader b;
  b.OffBits = LittleU32(Data + 10);
  const Byte* ih = Data + 14;
  size_t avail = Size - 14;
  b.HeaderSize = LittleU32(ih);
  Int64 w, h;
  if (b.HeaderSize == 12) {
    w = LittleU16(ih + 4);
    h = int16_t(LittleU16(ih + 6));
    b.Bits = LittleU16(ih + 10);
    b.PalEntry = 3;
  } else if (b.HeaderSize >= 40 && b.HeaderSize <= avail) {
    w = int32_t(LittleU32(ih + 4));
    h = int32_t(LittleU32(ih + 8));
    b.Bits = LittleU16(ih + 14);
    b.Compression = LittleU32(ih + 16);
    b.ClrUsed = LittleU32(ih + 32);
    if (LittleU16(ih + 12) != 1) Invalid();
    if (b.Compression == BI_BITFIELDS) {
      // Masks follow a 40-byte header, or are part of a larger one.
      if (b.HeaderSize >= 52) {
        for (int k = 0; k < 3; ++k) b.Masks[k] = LittleU32(ih + 40 + 4 * k);
      } else {
        if (avail < 40 + 12) Invalid();
        for (int k = 0; k < 3; ++k) b.Masks[k] = LittleU32(ih + 40 + 4 * k);
        b.HeaderSize += 12;
      }
      if (b.HeaderSize >= 56 && avail >= 56) b.Masks[3] = LittleU32(ih + 52);
    }
  } else {
    Invalid();
  }
  b.BottomUp = h > 0;
  h = h < 0 ? -h : h;
  CheckGraphicSize(w, h, BitmapInvalid);
  b.Width = Integer(w);
  b.Height = Integer(h);
  const Integer bits = b.Bits;
  const Cardinal compression = b.Compression;
  if (!b.Paletted() && bits != 16 && bits != 24 && bits != 32) Invalid();
  if (compression == BI_RLE8 && bits != 8) Invalid();
  if (compression == BI_RLE4 && bits != 4) Invalid();
  if (compression == BI_BITFIELDS && bits != 16 && bits != 32) Invalid();
  for (Cardinal m : b.Masks)
    if (!ValidMask(m, bits)) Invalid();
  if (compression > BI_BITFIELDS) Invalid();
  if (b.Rle() && !b.BottomUp) Invalid();
  return b;
}

// A palette entry's colour; black past the palette's end.
QRgb PaletteColor(const std::vector<RGBQUAD>& Palette, Byte I) {
  if (I >= Palette.size()) return qRgb(0, 0, 0);
  const RGBQUAD& q = Palette[I];
  return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// Uncompressed rows (bit fields included) into Pixels; tells whether some pixel has alpha and
// whether some is not opaque.
void ReadBmpRows(const TBmpHeader& B, const Byte* Px, size_t PxSize, const std::vector<RGBQUAD>& Palette,
                 QImage& Pixels, bool& AnyAlpha, bool& AnyTranslucent) {
  auto palColor = [&Palette](Byte I) { return PaletteColor(Palette, I); };
  const Integer W = B.Width, H = B.Height, bits = B.Bits;
  size_t rowBytes = size_t(DibRowBytes(W, bits));
  if (rowBytes * H > PxSize) Invalid();  // truncated pixel data
  Cardinal masks[4] = {B.Masks[0], B.Masks[1], B.Masks[2], B.Masks[3]};
  if (B.Compression != BI_BITFIELDS) {
    if (bits == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    if (bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF, masks[3] = 0xFF000000;
  }
  for (Integer y = 0; y < H; ++y) {
    const Byte* row = Px + rowBytes * (B.BottomUp ? H - 1 - y : y);
    auto* line = reinterpret_cast<QRgb*>(Pixels.scanLine(y));
    for (Integer x = 0; x < W; ++x) {
      switch (bits) {
        case 1: line[x] = palColor((row[x / 8] >> (7 - x % 8)) & 1); break;
        case 4: line[x] = palColor((row[x / 2] >> (x % 2 ? 0 : 4)) & 15); break;
        case 8: line[x] = palColor(row[x]); break;
        case 24: line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
        case 16: {
          Cardinal v = LittleU16(row + 2 * x);
          line[x] = qRgb(Channel(v, masks[0]), Channel(v, masks[1]), Channel(v, masks[2]));
          break;
        }
        default: {
          Cardinal v = LittleU32(row + 4 * x);
          Byte a = masks[3] ? Channel(v, masks[3]) : 0;
          if (a) AnyAlpha = true;
          if (a != 255) AnyTranslucent = true;
          line[x] = qRgba(Channel(v, masks[0]), Channel(v, masks[1]), Channel(v, masks[2]), a);
          break;
        }
      }
    }
  }
}

}  // namespace

TBmpImage DecodeBmp(const Byte* Data, size_t Size) {
  const TBmpHeader b = ReadBmpHeader(Data, Size);
  const Integer bits = b.Bits;
  TBmpImage out;
  out.BitCount = bits;
  size_t pos = 14 + b.HeaderSize;
  if (b.Paletted()) {
    Cardinal n = b.ClrUsed ? b.ClrUsed : (1u << bits);
    if (n > (1u << bits)) Invalid();
    if (pos + size_t(n) * b.PalEntry > Size) Invalid();
    for (Cardinal k = 0; k < n; ++k) {
      const Byte* q = Data + pos + k * b.PalEntry;
      out.Palette.push_back(RGBQUAD{q[0], q[1], q[2], 0});
    }
    pos += size_t(n) * b.PalEntry;
  }
  if (b.OffBits >= pos && b.OffBits < Size) pos = b.OffBits;
  if (pos >= Size) Invalid();
  const Byte* px = Data + pos;
  size_t pxSize = Size - pos;

  const Integer W = b.Width, H = b.Height;
  // Alpha counts when some pixels have it and not all are opaque (writers leave it 0 or 255).
  bool anyAlpha = false, anyTranslucent = false;
  QImage pixels(W, H, QImage::Format_ARGB32);
  if (pixels.isNull()) throw EOutOfMemory(u"Out of memory");
  if (b.Rle()) {
    std::vector<Byte> idx;
    if (!DecodeRle(px, pxSize, W, H, bits, idx)) Invalid();
    for (Integer y = 0; y < H; ++y) {
      auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(H - 1 - y));
      for (Integer x = 0; x < W; ++x) line[x] = PaletteColor(out.Palette, idx[size_t(y) * W + x]);
    }
  } else {
    ReadBmpRows(b, px, pxSize, out.Palette, pixels, anyAlpha, anyTranslucent);
  }
  if (bits == 32 && anyAlpha && anyTranslucent) {
    out.Image = std::move(pixels);
  } else {
    out.Image = pixels.convertToFormat(QImage::Format_RGB32);
    if (bits == 32) {
      QImage& o = out.Image;
      for (Integer y = 0; y < H; ++y) {
        auto* line = reinterpret_cast<QRgb*>(o.scanLine(y));
        for (Integer x = 0; x < W; ++x) line[x] |= 0xFF000000u;
      }
    }
  }
  return out;
}

std::vector<Byte> EncodeBmp(const QImage& Image, Integer BitCount, const std::vector<RGBQUAD>& Palette) {
  using namespace GraphicsDetail;
  if (Image.isNull() || Image.width() <= 0 || Image.height() <= 0)
    throw EInvalidGraphic(u"Cannot save an empty bitmap");
  if (BitCount != 1 && BitCount != 4 && BitCount != 8 && BitCount != 24 && BitCount != 32)
    throw EInvalidGraphic(u"Unsupported bitmap format");
  QImage img = Image.convertToFormat(BitCount == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  Integer W = img.width(), H = img.height();
  std::vector<RGBQUAD> pal;
  if (BitCount <= 8) {
    pal = BitCount == 1 && Palette.empty() ? MonoPalette() : Palette;
    if (pal.empty()) pal = ReducePalette(img, 1 << BitCount);
    if (pal.size() > size_t(1) << BitCount) pal.resize(size_t(1) << BitCount);
  }
  size_t rowBytes = size_t(DibRowBytes(W, BitCount));
  Cardinal headers = 14 + 40 + Cardinal(pal.size() * 4);
  Cardinal imageSize = Cardinal(rowBytes * H);
  std::vector<Byte> out;
  out.reserve(headers + imageSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, headers + imageSize);
  Put32(out, 0);
  Put32(out, headers);
  Put32(out, 40);
  Put32(out, Cardinal(W));
  Put32(out, Cardinal(H));
  Put16(out, 1);
  Put16(out, Word(BitCount));
  Put32(out, BI_RGB);
  Put32(out, imageSize);
  Put32(out, 3780);  // 96 dpi
  Put32(out, 3780);
  Put32(out, BitCount <= 8 ? Cardinal(pal.size()) : 0);
  Put32(out, 0);
  for (const RGBQUAD& q : pal) {
    out.push_back(q.rgbBlue);
    out.push_back(q.rgbGreen);
    out.push_back(q.rgbRed);
    out.push_back(0);
  }
  std::unordered_map<QRgb, Byte> cache;
  std::vector<Byte> row(rowBytes);
  for (Integer y = H - 1; y >= 0; --y) {
    std::fill(row.begin(), row.end(), 0);
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (Integer x = 0; x < W; ++x) {
      QRgb c = line[x];
      switch (BitCount) {
        case 24:
          row[3 * x] = Byte(qBlue(c));
          row[3 * x + 1] = Byte(qGreen(c));
          row[3 * x + 2] = Byte(qRed(c));
          break;
        case 32:
          row[4 * x] = Byte(qBlue(c));
          row[4 * x + 1] = Byte(qGreen(c));
          row[4 * x + 2] = Byte(qRed(c));
          row[4 * x + 3] = Byte(qAlpha(c));
          break;
        default: {
          QRgb key = c | 0xFF000000u;
          auto it = cache.find(key);
          Byte i = it != cache.end() ? it->second : (cache[key] = NearestIndex(key, pal));
          if (BitCount == 8) row[x] = i;
          else if (BitCount == 4) row[x / 2] |= Byte(x % 2 ? i : i << 4);
          else if (i) row[x / 8] |= Byte(0x80 >> (x % 8));
          break;
        }
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// ---- Colour reduction ----------------------------------------------------------------------

namespace {

struct TColorCount {
  QRgb Rgb;
  Cardinal Count;
};

struct TBox {
  size_t Begin, End;  // range in the colour array
  int Channel = 0;    // widest channel
  int Range = 0;
};

int ChannelOf(QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); }

void Measure(TBox& b, const std::vector<TColorCount>& cs) {
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (size_t i = b.Begin; i < b.End; ++i)
    for (int ch = 0; ch < 3; ++ch) {
      int v = ChannelOf(cs[i].Rgb, ch);
      lo[ch] = std::min(lo[ch], v);
      hi[ch] = std::max(hi[ch], v);
    }
  b.Range = -1;
  for (int ch = 0; ch < 3; ++ch)
    if (hi[ch] - lo[ch] > b.Range) b.Range = hi[ch] - lo[ch], b.Channel = ch;
}

}  // namespace

std::vector<RGBQUAD> ReducePalette(const QImage& Image, Integer MaxColors) {
  std::vector<RGBQUAD> pal;
  if (Image.isNull() || MaxColors <= 0) return pal;
  QImage img = Image.convertToFormat(QImage::Format_RGB32);
  std::unordered_map<QRgb, Cardinal> hist;
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) ++hist[line[x] | 0xFF000000u];
  }
  std::vector<TColorCount> cs;
  cs.reserve(hist.size());
  for (auto [rgb, n] : hist) cs.push_back({rgb, n});
  std::sort(cs.begin(), cs.end(), [](const TColorCount& a, const TColorCount& b) { return a.Rgb < b.Rgb; });
  if (cs.size() <= size_t(MaxColors)) {
    for (const TColorCount& c : cs) pal.push_back(RGBQUAD{Byte(qBlue(c.Rgb)), Byte(qGreen(c.Rgb)), Byte(qRed(c.Rgb)), 0});
    return pal;
  }
  // Median cut: split the box with the widest channel at the median of its pixels.
  std::vector<TBox> boxes{{0, cs.size()}};
  Measure(boxes[0], cs);
  while (boxes.size() < size_t(MaxColors)) {
    auto it = std::max_element(boxes.begin(), boxes.end(), [](const TBox& a, const TBox& b) {
      return (a.End - a.Begin > 1 ? a.Range : -1) < (b.End - b.Begin > 1 ? b.Range : -1);
    });
    if (it->End - it->Begin < 2 || it->Range <= 0) break;
    TBox b = *it;
    int ch = b.Channel;
    std::sort(cs.begin() + Int64(b.Begin), cs.begin() + Int64(b.End),
              [ch](const TColorCount& x, const TColorCount& y) {
                // The whole colour breaks ties, so the split is the same with every library.
                const int cx = ChannelOf(x.Rgb, ch), cy = ChannelOf(y.Rgb, ch);
                return cx != cy ? cx < cy : x.Rgb < y.Rgb;
              });
    Int64 total = 0;
    for (size_t i = b.Begin; i < b.End; ++i) total += cs[i].Count;
    Int64 acc = 0;
    size_t mid = b.Begin + 1;
    for (size_t i = b.Begin; i < b.End - 1; ++i) {
      acc += cs[i].Count;
      mid = i + 1;
      if (acc * 2 >= total) break;
    }
    TBox a{b.Begin, mid}, c{mid, b.End};
    Measure(a, cs);
    Measure(c, cs);
    *it = a;
    boxes.push_back(c);
  }
  for (const TBox& b : boxes) {
    double r = 0, g = 0, bl = 0, n = 0;
    for (size_t i = b.Begin; i < b.End; ++i) {
      r += double(qRed(cs[i].Rgb)) * cs[i].Count;
      g += double(qGreen(cs[i].Rgb)) * cs[i].Count;
      bl += double(qBlue(cs[i].Rgb)) * cs[i].Count;
      n += cs[i].Count;
    }
    pal.push_back(RGBQUAD{Byte(bl / n + 0.5), Byte(g / n + 0.5), Byte(r / n + 0.5), 0});
  }
  return pal;
}

namespace GraphicsDetail {

std::vector<RGBQUAD> MonoPalette() { return {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}}; }

Byte NearestIndex(QRgb c, const std::vector<RGBQUAD>& Palette) {
  Byte best = 0;
  Int64 bestD = INT64_MAX;
  for (size_t i = 0; i < Palette.size() && i < 256; ++i) {
    Int64 dr = qRed(c) - Palette[i].rgbRed, dg = qGreen(c) - Palette[i].rgbGreen, db = qBlue(c) - Palette[i].rgbBlue;
    Int64 d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (d < bestD) bestD = d, best = Byte(i);
    if (!d) break;
  }
  return best;
}

QImage MapToPalette(const QImage& Img, const std::vector<RGBQUAD>& Palette) {
  QImage out = Img.convertToFormat(QImage::Format_RGB32);
  if (Palette.empty()) return out;
  std::unordered_map<QRgb, QRgb> cache;
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      QRgb c = line[x] | 0xFF000000u;
      auto it = cache.find(c);
      if (it == cache.end()) {
        const RGBQUAD& q = Palette[NearestIndex(c, Palette)];
        it = cache.emplace(c, qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue)).first;
      }
      line[x] = it->second;
    }
  }
  return out;
}

}  // namespace GraphicsDetail
