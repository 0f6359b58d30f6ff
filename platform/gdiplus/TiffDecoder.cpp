#include "platform/gdiplus/internal/TiffDecoder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/rtl/Formatting.h"

namespace {

[[noreturn]] void Fail(const String& What) { throw ETiffError(u"Invalid TIFF image: " + What); }

enum : Word {
  TagWidth = 256, TagHeight = 257, TagBitsPerSample = 258, TagCompression = 259, TagPhotometric = 262,
  TagFillOrder = 266, TagStripOffsets = 273, TagSamplesPerPixel = 277, TagRowsPerStrip = 278,
  TagStripByteCounts = 279, TagPlanar = 284, TagPredictor = 317, TagColorMap = 320, TagTileWidth = 322,
  TagExtraSamples = 338, TagSampleFormat = 339
};

class TTiffReader {
 public:
  TTiffReader(const Byte* Data, size_t Size) : D(Data), N(Size) {
    if (Size < 8) Fail(u"the file is too short for a header");
    if (Data[0] == 'I' && Data[1] == 'I') Big = false;
    else if (Data[0] == 'M' && Data[1] == 'M') Big = true;
    else Fail(u"no byte-order mark");
    if (U16(2) != 42) Fail(u"no TIFF signature");
  }
  Word U16(size_t At) const {
    Need(At, 2);
    return Big ? Word(D[At] << 8 | D[At + 1]) : Word(D[At + 1] << 8 | D[At]);
  }
  Cardinal U32(size_t At) const {
    Need(At, 4);
    return Big ? Cardinal(D[At]) << 24 | Cardinal(D[At + 1]) << 16 | Cardinal(D[At + 2]) << 8 | D[At + 3]
               : Cardinal(D[At + 3]) << 24 | Cardinal(D[At + 2]) << 16 | Cardinal(D[At + 1]) << 8 | D[At];
  }
  void Need(size_t At, size_t Len) const {
    if (At > N || Len > N - At) Fail(u"an offset points past the end of the file");
  }
  const Byte* D;
  size_t N;
  bool Big = false;
};

// One directory entry's values, read as unsigned numbers.
struct TTiffEntry {
  Word Type = 0;
  Cardinal Count = 0;
  size_t At = 0;  // where the values are
};

size_t TypeSize(Word Type) {
  switch (Type) {
    case 1: case 2: case 6: case 7: return 1;  // BYTE, ASCII, SBYTE, UNDEFINED
    case 3: case 8: return 2;                  // SHORT, SSHORT
    case 4: case 9: case 11: return 4;         // LONG, SLONG, FLOAT
    case 5: case 10: case 12: return 8;        // RATIONAL, SRATIONAL, DOUBLE
    default: return 0;
  }
}

class TTiffDirectory {
 public:
  TTiffDirectory(const TTiffReader& R, size_t Offset) : FR(R) {
    if (Offset < 8) Fail(u"the first directory's offset is invalid");
    const Word count = R.U16(Offset);
    R.Need(Offset + 2, size_t(count) * 12);
    for (Word i = 0; i < count; ++i) {
      const size_t e = Offset + 2 + size_t(i) * 12;
      TTiffEntry t;
      const Word tag = R.U16(e);
      t.Type = R.U16(e + 2);
      t.Count = R.U32(e + 4);
      const size_t sz = TypeSize(t.Type);
      if (!sz) continue;  // a type this reader does not know: the entry is skipped
      if (t.Count > R.N / sz) Fail(u"a directory entry holds more values than the file");
      t.At = sz * t.Count <= 4 ? e + 8 : R.U32(e + 8);
      R.Need(t.At, sz * t.Count);
      FEntries.push_back({tag, t});
    }
  }
  const TTiffEntry* Find(Word Tag) const {
    for (const auto& [tag, e] : FEntries)
      if (tag == Tag) return &e;
    return nullptr;
  }
  Cardinal Value(const TTiffEntry& E, Cardinal I) const {
    switch (E.Type) {
      case 1: case 2: case 6: case 7: return FR.D[E.At + I];
      case 3: case 8: return FR.U16(E.At + 2 * size_t(I));
      case 4: case 9: return FR.U32(E.At + 4 * size_t(I));
      default: Fail(u"a number is stored in an unexpected type");
    }
  }
  Cardinal Get(Word Tag, Cardinal Default) const {
    const TTiffEntry* e = Find(Tag);
    return e && e->Count ? Value(*e, 0) : Default;
  }
  std::vector<Cardinal> List(Word Tag) const {
    std::vector<Cardinal> out;
    if (const TTiffEntry* e = Find(Tag))
      for (Cardinal i = 0; i < e->Count; ++i) out.push_back(Value(*e, i));
    return out;
  }

 private:
  const TTiffReader& FR;
  std::vector<std::pair<Word, TTiffEntry>> FEntries;
};

// PackBits runs into Out, which is filled up to its size; a short strip leaves zeros.
void UnpackBits(const Byte* In, size_t Len, std::vector<Byte>& Out) {
  size_t i = 0, o = 0;
  while (i < Len && o < Out.size()) {
    const int n = int(int8_t(In[i++]));
    if (n >= 0) {
      size_t run = size_t(n) + 1;
      run = std::min({run, Len - i, Out.size() - o});
      std::memcpy(&Out[o], In + i, run);
      i += size_t(n) + 1;
      o += run;
    } else if (n != -128) {
      if (i >= Len) break;
      const size_t run = std::min(size_t(1 - n), Out.size() - o);
      std::memset(&Out[o], In[i++], run);
      o += run;
    }
  }
}

// TIFF's LZW: codes of 9 to 12 bits, most significant bit first, the width growing one code
// early; 256 clears the table, 257 ends the strip.
void Unlzw(const Byte* In, size_t Len, std::vector<Byte>& Out) {
  if (Len >= 2 && In[0] == 0 && (In[1] & 1)) Fail(u"old-style LZW strips are not supported");
  struct TCode {
    int Prefix;
    Byte Last, First;
    int Length;
  };
  std::vector<TCode> table(4096);
  for (int c = 0; c < 256; ++c) table[size_t(c)] = {-1, Byte(c), Byte(c), 1};
  int next = 258, width = 9, previous = -1;
  size_t o = 0;
  unsigned long long bits = 0;
  int have = 0;
  size_t i = 0;
  std::vector<Byte> scratch;
  auto put = [&](int Code) {
    const int len = table[size_t(Code)].Length;
    scratch.resize(size_t(len));
    for (int c = Code, k = len - 1; k >= 0; c = table[size_t(c)].Prefix, --k) scratch[size_t(k)] = table[size_t(c)].Last;
    const size_t n = std::min(scratch.size(), Out.size() - o);
    std::memcpy(&Out[o], scratch.data(), n);
    o += n;
  };
  while (o < Out.size()) {
    while (have < width && i < Len) {
      bits = bits << 8 | In[i++];
      have += 8;
    }
    if (have < width) break;
    const int code = int(bits >> (have - width)) & ((1 << width) - 1);
    have -= width;
    if (code == 257) break;
    if (code == 256) {
      next = 258;
      width = 9;
      previous = -1;
      continue;
    }
    if (previous < 0) {
      if (code > 255) Fail(u"an LZW strip starts with an unknown code");
      put(code);
      previous = code;
      continue;
    }
    int first;
    if (code < next) {
      first = table[size_t(code)].First;
    } else if (code == next) {
      first = table[size_t(previous)].First;
    } else {
      Fail(u"an LZW strip holds an undefined code");
    }
    if (next < 4096) {
      table[size_t(next)] = {previous, Byte(first), table[size_t(previous)].First, table[size_t(previous)].Length + 1};
      ++next;
    }
    put(code);
    previous = code;
    if (next + 1 >= (1 << width) && width < 12) ++width;
  }
}

Byte Reverse(Byte B) {
  B = Byte((B & 0xF0) >> 4 | (B & 0x0F) << 4);
  B = Byte((B & 0xCC) >> 2 | (B & 0x33) << 2);
  return Byte((B & 0xAA) >> 1 | (B & 0x55) << 1);
}

// What the directory says of the picture, checked for what this reader takes.
struct TTiffLayout {
  Cardinal Width = 0, Height = 0;
  Cardinal Compression = 1;  // 1 none, 5 LZW, 32773 PackBits
  Cardinal Photometric = 1;  // 0 white is zero, 1 black is zero, 2 RGB, 3 palette
  Cardinal Samples = 1;      // per pixel
  Cardinal Bits = 1;         // per sample
  Cardinal Predictor = 1;
  bool Reversed = false;     // bits filled from the least significant
  bool Alpha = false, Premultiplied = false;
  size_t RowBytes() const { return (size_t(Width) * Samples * Bits + 7) / 8; }
};

TTiffLayout ReadLayout(const TTiffDirectory& Dir) {
  TTiffLayout l;
  l.Width = Dir.Get(TagWidth, 0);
  l.Height = Dir.Get(TagHeight, 0);
  if (!l.Width || !l.Height) Fail(u"the picture has no width or height");
  if (l.Width > 65535 || l.Height > 65535 || (long long)l.Width * l.Height > TiffMaxPixels)
    Fail(u"the picture is too large (" + IntToStr(Int64(l.Width)) + u" x " + IntToStr(Int64(l.Height)) + u")");
  if (Dir.Find(TagTileWidth)) Fail(u"tiled pictures are not supported");
  l.Compression = Dir.Get(TagCompression, 1);
  if (l.Compression != 1 && l.Compression != 5 && l.Compression != 32773)
    Fail(u"compression " + IntToStr(Int64(l.Compression)) + u" is not supported");
  l.Photometric = Dir.Get(TagPhotometric, 1);
  l.Samples = Dir.Get(TagSamplesPerPixel, 1);
  if (Dir.Get(TagPlanar, 1) != 1 && l.Samples > 1) Fail(u"separate colour planes are not supported");
  if (Dir.Get(TagSampleFormat, 1) != 1) Fail(u"only unsigned integer samples are supported");
  std::vector<Cardinal> bps = Dir.List(TagBitsPerSample);
  if (bps.empty()) bps.push_back(1);
  l.Bits = bps[0];
  for (Cardinal b : bps)
    if (b != l.Bits) Fail(u"samples of different sizes are not supported");
  l.Predictor = Dir.Get(TagPredictor, 1);
  l.Reversed = Dir.Get(TagFillOrder, 1) == 2;
  switch (l.Photometric) {
    case 0:
    case 1:
    case 3:
      if (l.Bits != 1 && l.Bits != 2 && l.Bits != 4 && l.Bits != 8)
        Fail(u"grey and palette pictures take 1, 2, 4 or 8 bits per sample");
      if (l.Samples != 1 && !(l.Samples == 2 && l.Bits == 8 && l.Photometric != 3))
        Fail(u"unexpected samples per pixel for a grey or palette picture");
      l.Alpha = l.Samples == 2;
      break;
    case 2:
      if (l.Bits != 8) Fail(u"colour pictures take 8 bits per sample");
      if (l.Samples != 3 && l.Samples != 4) Fail(u"colour pictures take 3 or 4 samples per pixel");
      l.Alpha = l.Samples == 4;
      break;
    default: Fail(u"photometric interpretation " + IntToStr(Int64(l.Photometric)) + u" is not supported");
  }
  if (l.Alpha) l.Premultiplied = Dir.Get(TagExtraSamples, 2) == 1;
  if (l.Predictor != 1 && !(l.Predictor == 2 && l.Bits == 8))
    Fail(u"predictor " + IntToStr(Int64(l.Predictor)) + u" is not supported");
  return l;
}

// The colours of a palette picture (its map holds 16-bit red, green and blue tables).
std::vector<QRgb> ReadPalette(const TTiffDirectory& Dir, const TTiffLayout& L) {
  std::vector<QRgb> palette;
  if (L.Photometric != 3) return palette;
  const std::vector<Cardinal> map = Dir.List(TagColorMap);
  const size_t n = size_t(1) << L.Bits;
  if (map.size() != 3 * n) Fail(u"the colour map does not match the bits per sample");
  for (size_t i = 0; i < n; ++i) palette.push_back(qRgb(int(map[i] >> 8), int(map[n + i] >> 8), int(map[2 * n + i] >> 8)));
  return palette;
}

// The picture's rows, unpacked from its strips, the predictor undone.
std::vector<Byte> ReadRows(const TTiffReader& R, const TTiffDirectory& Dir, const TTiffLayout& L) {
  const size_t rowBytes = L.RowBytes();
  const Cardinal rowsPerStrip = std::max<Cardinal>(1, std::min(Dir.Get(TagRowsPerStrip, L.Height), L.Height));
  const std::vector<Cardinal> offsets = Dir.List(TagStripOffsets);
  std::vector<Cardinal> counts = Dir.List(TagStripByteCounts);
  const size_t strips = (size_t(L.Height) + rowsPerStrip - 1) / rowsPerStrip;
  if (offsets.size() < strips) Fail(u"strip offsets are missing");
  if (counts.empty() && L.Compression == 1 && strips == 1) counts.push_back(Cardinal(rowBytes * L.Height));
  if (counts.size() < strips) Fail(u"strip byte counts are missing");

  // A picture the strips cannot fill even at the method's best ratio is refused before its
  // memory is taken (a small file claiming a huge picture).
  unsigned long long given = 0;
  for (size_t s = 0; s < strips; ++s) given += counts[s];
  const unsigned long long ratio = L.Compression == 1 ? 1 : L.Compression == 32773 ? 64 : 3000;
  if (given * ratio < (unsigned long long)rowBytes * L.Height) Fail(u"the strips hold too little data for the picture");

  std::vector<Byte> raw(rowBytes * L.Height);
  for (size_t s = 0; s < strips; ++s) {
    const size_t rows = std::min<size_t>(rowsPerStrip, L.Height - s * rowsPerStrip);
    R.Need(offsets[s], counts[s]);
    const Byte* in = R.D + offsets[s];
    std::vector<Byte> strip(rows * rowBytes);
    std::vector<Byte> flipped;
    if (L.Reversed) {
      flipped.assign(in, in + counts[s]);
      for (Byte& b : flipped) b = Reverse(b);
      in = flipped.data();
    }
    // An empty strip leaves its rows blank (its copy may have no buffer at all).
    if (L.Compression == 1 && counts[s]) std::memcpy(strip.data(), in, std::min<size_t>(counts[s], strip.size()));
    else if (L.Compression == 32773) UnpackBits(in, counts[s], strip);
    else Unlzw(in, counts[s], strip);
    std::memcpy(&raw[s * rowsPerStrip * rowBytes], strip.data(), strip.size());
  }
  if (L.Predictor == 2) {
    const size_t spp = L.Samples;
    for (size_t y = 0; y < L.Height; ++y) {
      Byte* row = &raw[y * rowBytes];
      for (size_t x = spp; x < size_t(L.Width) * spp; ++x) row[x] = Byte(row[x] + row[x - spp]);
    }
  }
  return raw;
}

// The rows as 32-bit pixels (premultiplied samples taken back to straight ones).
QImage ToPixels(const std::vector<Byte>& Raw, const TTiffLayout& L, const std::vector<QRgb>& Palette) {
  QImage img(int(L.Width), int(L.Height), QImage::Format_ARGB32);
  if (img.isNull()) Fail(u"not enough memory for the picture");
  const size_t rowBytes = L.RowBytes(), spp = L.Samples;
  const Cardinal bits = L.Bits, maxValue = (1u << bits) - 1;
  for (size_t y = 0; y < L.Height; ++y) {
    const Byte* row = &Raw[y * rowBytes];
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(int(y)));
    for (size_t x = 0; x < L.Width; ++x) {
      if (L.Photometric == 2) {
        const Byte* p = row + x * spp;
        int a = L.Alpha ? p[3] : 255;
        int R = p[0], G = p[1], B = p[2];
        if (L.Premultiplied && a > 0 && a < 255) {
          R = std::min(255, R * 255 / a), G = std::min(255, G * 255 / a), B = std::min(255, B * 255 / a);
        }
        line[x] = qRgba(R, G, B, a);
        continue;
      }
      Cardinal v;
      int a = 255;
      if (bits == 8) {
        v = row[x * spp];
        if (L.Alpha) a = row[x * spp + 1];
      } else {
        const size_t bit = x * bits;
        v = (row[bit / 8] >> (8 - bits - bit % 8)) & maxValue;
      }
      if (L.Photometric == 3) {
        line[x] = Palette[v];
        continue;
      }
      int g = int(v * 255 / maxValue);
      if (L.Photometric == 0) g = 255 - g;
      if (L.Premultiplied && a > 0 && a < 255) g = std::min(255, g * 255 / a);
      line[x] = qRgba(g, g, g, a);
    }
  }
  return img;
}

}  // namespace

TTiffImage DecodeTiff(const Byte* Data, size_t Size) {
  if (!Data && Size) Fail(u"no data");
  TTiffReader r(Data, Size);
  TTiffDirectory dir(r, r.U32(4));
  const TTiffLayout layout = ReadLayout(dir);
  const std::vector<QRgb> palette = ReadPalette(dir, layout);
  const std::vector<Byte> raw = ReadRows(r, dir, layout);
  TTiffImage out;
  out.Pixels = ToPixels(raw, layout, palette);
  out.BitsPerPixel = int(layout.Bits * layout.Samples);
  out.Palette = layout.Photometric == 3 || (layout.Bits == 1 && !layout.Alpha);
  out.Alpha = layout.Alpha;
  return out;
}
