#include "platform/gdiplus/internal/TiffDecoder.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "platform/graphics/internal/BitmapPixels.h"
#include "platform/rtl/Formatting.h"

namespace {

[[noreturn]] void Fail(const String& What) { throw ETiffError(u"تصویر TIFF معتبر نیست: " + What); }

enum : Word {
  TagWidth = 256, TagHeight = 257, TagBitsPerSample = 258, TagCompression = 259, TagPhotometric = 262,
  TagFillOrder = 266, TagStripOffsets = 273, TagSamplesPerPixel = 277, TagRowsPerStrip = 278,
  TagStripByteCounts = 279, TagPlanar = 284, TagPredictor = 317, TagColorMap = 320, TagTileWidth = 322,
  TagTileLength = 323, TagTileOffsets = 324, TagTileByteCounts = 325, TagExtraSamples = 338, TagSampleFormat = 339
};

class TTiffReader {
 public:
  TTiffReader(const Byte* Data, size_t Size) : D(Data), N(Size) {
    if (Size < 8) Fail(u"پرونده برای سرآیند کوتاه است");
    if (Data[0] == 'I' && Data[1] == 'I') Big = false;
    else if (Data[0] == 'M' && Data[1] == 'M') Big = true;
    else Fail(u"نشان ترتیب بایت‌ها ندارد");
    if (U16(2) != 42) Fail(u"امضای TIFF ندارد");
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
    if (At > N || Len > N - At)
      Fail(u"نشانی‌ای به بیرون از پایان پرونده اشاره می‌کند");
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
    if (Offset < 8) Fail(u"نشانی نخستین فهرست نادرست است");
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
      if (t.Count > R.N / sz) Fail(u"یک درایهٔ فهرست بیش از پرونده مقدار دارد");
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
      default: Fail(u"عددی در گونه‌ای نابه‌جا نگه داشته شده است");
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

// The rows of a piece as its decoder makes them: each row, once full, is handed to Take; the
// decoder stops when Rows rows are done. Only the rows wanted are decoded, and only one row is
// held: a piece far larger than its picture takes no more memory than a row of it.
class TRowSink {
 public:
  TRowSink(size_t RowBytes, size_t Rows, const std::function<void(Byte*)>& Take)
      : FRow(RowBytes, 0), FLeft(RowBytes ? Rows : 0), FTake(Take) {}
  bool Full() const { return FLeft == 0; }
  void Put(const Byte* P, size_t N) {
    while (N && FLeft) {
      const size_t n = std::min(N, FRow.size() - FAt);
      std::memcpy(&FRow[FAt], P, n);
      P += n, N -= n;
      Advance(n);
    }
  }
  void Fill(Byte V, size_t N) {
    while (N && FLeft) {
      const size_t n = std::min(N, FRow.size() - FAt);
      std::memset(&FRow[FAt], V, n);
      N -= n;
      Advance(n);
    }
  }
  // A short piece: the row begun is handed on with zeros after what it got.
  void Finish() {
    if (FAt && FLeft) {
      std::memset(&FRow[FAt], 0, FRow.size() - FAt);
      FTake(FRow.data());
      FAt = 0;
      --FLeft;
    }
  }

 private:
  void Advance(size_t N) {
    FAt += N;
    if (FAt < FRow.size()) return;
    FTake(FRow.data());
    FAt = 0;
    --FLeft;
  }
  std::vector<Byte> FRow;
  size_t FAt = 0, FLeft;
  const std::function<void(Byte*)>& FTake;
};

// PackBits runs into Out until it has its rows; a short strip leaves zeros.
void UnpackBits(const Byte* In, size_t Len, TRowSink& Out) {
  size_t i = 0;
  while (i < Len && !Out.Full()) {
    const int n = int(int8_t(In[i++]));
    if (n >= 0) {
      const size_t run = std::min(size_t(n) + 1, Len - i);
      Out.Put(In + i, run);
      i += size_t(n) + 1;
    } else if (n != -128) {
      if (i >= Len) break;
      Out.Fill(In[i++], size_t(1 - n));
    }
  }
}

// The codes of a TIFF LZW piece, in either bit order (see Unlzw). Next gives -1 at its end.
struct TLzwCodes {
  const Byte* In;
  size_t Len;
  bool OldStyle;
  unsigned long long Bits = 0;
  int Have = 0;
  size_t Used = 0;
  TLzwCodes(const Byte* AIn, size_t ALen) : In(AIn), Len(ALen), OldStyle(ALen >= 2 && AIn[0] == 0 && (AIn[1] & 1)) {}
  int Next(int Width) {
    while (Have < Width && Used < Len) {
      if (OldStyle) Bits |= static_cast<unsigned long long>(In[Used++]) << Have;
      else Bits = Bits << 8 | In[Used++];
      Have += 8;
    }
    if (Have < Width) return -1;
    int code;
    if (OldStyle) {
      code = int(Bits & ((1u << Width) - 1));
      Bits >>= Width;
    } else {
      code = int(Bits >> (Have - Width)) & ((1 << Width) - 1);
    }
    Have -= Width;
    return code;
  }
};

// TIFF's LZW: codes of 9 to 12 bits, 256 clears the table, 257 ends the strip. Today's codes come
// most significant bit first with the width growing one code early; the old style, written
// before TIFF 6.0 (its strips start with a clear code in least-significant-first order), comes
// least significant bit first with the width growing when the table reaches it.
void Unlzw(const Byte* In, size_t Len, TRowSink& Out) {
  TLzwCodes codes(In, Len);
  const int early = codes.OldStyle ? 0 : 1;
  struct TCode {
    int Prefix;
    Byte Last, First;
    int Length;
  };
  std::vector<TCode> table(4096);
  for (int c = 0; c < 256; ++c) table[size_t(c)] = {-1, Byte(c), Byte(c), 1};
  int next = 258, width = 9, previous = -1;
  std::vector<Byte> scratch;
  auto put = [&](int Code) {
    const int len = table[size_t(Code)].Length;
    scratch.resize(size_t(len));
    for (int c = Code, k = len - 1; k >= 0; c = table[size_t(c)].Prefix, --k) scratch[size_t(k)] = table[size_t(c)].Last;
    Out.Put(scratch.data(), scratch.size());
  };
  while (!Out.Full()) {
    const int code = codes.Next(width);
    if (code < 0 || code == 257) break;
    if (code == 256) {
      next = 258;
      width = 9;
      previous = -1;
      continue;
    }
    if (previous < 0) {
      if (code > 255) Fail(u"نواری LZW با کدی ناشناخته آغاز می‌شود");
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
      Fail(u"نواری LZW کدی تعریف‌نشده دارد");
    }
    if (next < 4096) {
      table[size_t(next)] = {previous, Byte(first), table[size_t(previous)].First, table[size_t(previous)].Length + 1};
      ++next;
    }
    put(code);
    previous = code;
    if (next + early >= (1 << width) && width < 12) ++width;
  }
}

// The bytes of a PackBits piece its runs take to give Want bytes: the rest buys no pixels.
size_t PackBitsUsed(const Byte* In, size_t Len, unsigned long long Want) {
  size_t i = 0;
  unsigned long long got = 0;
  while (i < Len && got < Want) {
    const int n = int(int8_t(In[i++]));
    if (n >= 0) {
      i += size_t(n) + 1;
      got += unsigned(n) + 1;
    } else if (n != -128) {
      ++i;
      got += unsigned(1 - n);
    }
  }
  return std::min(i, Len);
}

// The same of an LZW piece, its codes followed as Unlzw reads them without writing a pixel.
size_t LzwUsed(const Byte* In, size_t Len, unsigned long long Want) {
  TLzwCodes codes(In, Len);
  const int early = codes.OldStyle ? 0 : 1;
  std::vector<int> length(4096, 1);
  int next = 258, width = 9, previous = -1;
  unsigned long long got = 0;
  while (got < Want) {
    const int code = codes.Next(width);
    if (code < 0 || code == 257) break;
    if (code == 256) {
      next = 258, width = 9, previous = -1;
      continue;
    }
    if (previous < 0) {
      if (code > 255) break;
      ++got;
      previous = code;
      continue;
    }
    int n;
    if (code < next) n = length[size_t(code)];
    else if (code == next) n = length[size_t(previous)] + 1;
    else break;
    if (next < 4096) length[size_t(next++)] = length[size_t(previous)] + 1;
    got += unsigned(n);
    previous = code;
    if (next + early >= (1 << width) && width < 12) ++width;
  }
  return codes.Used;
}

String TooLargeForItsFile(Int64 Width, Int64 Height, Int64 Paying) {
  return u"تصویر بیش از اندازهٔ پرونده‌اش بزرگ است (" + IntToStr(Width) + u" × " +
         IntToStr(Height) + u" پیکسل در " + IntToStr(Paying) + u" بایت داده)";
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
  bool Planar = false;       // each sample in a plane of its own
  size_t RowBytes() const { return (size_t(Width) * Samples * Bits + 7) / 8; }
};

TTiffLayout ReadLayout(const TTiffDirectory& Dir) {
  TTiffLayout l;
  l.Width = Dir.Get(TagWidth, 0);
  l.Height = Dir.Get(TagHeight, 0);
  if (!l.Width || !l.Height) Fail(u"تصویر پهنا یا بلندی ندارد");
  if (l.Width > 65535 || l.Height > 65535 || (long long)l.Width * l.Height > TiffMaxPixels)
    Fail(u"تصویر بیش از اندازه بزرگ است (" + IntToStr(Int64(l.Width)) + u" x " + IntToStr(Int64(l.Height)) + u")");
  l.Compression = Dir.Get(TagCompression, 1);
  if (l.Compression != 1 && l.Compression != 5 && l.Compression != 32773)
    Fail(u"فشرده‌سازی " + IntToStr(Int64(l.Compression)) + u" پشتیبانی نمی‌شود");
  l.Photometric = Dir.Get(TagPhotometric, 1);
  l.Samples = Dir.Get(TagSamplesPerPixel, 1);
  const Cardinal planar = Dir.Get(TagPlanar, 1);
  if (planar != 1 && planar != 2)
    Fail(u"چینش صفحه‌ای " + IntToStr(Int64(planar)) + u" پشتیبانی نمی‌شود");
  l.Planar = planar == 2 && l.Samples > 1;
  if (Dir.Get(TagSampleFormat, 1) != 1)
    Fail(u"تنها نمونه‌های عدد صحیح بی‌علامت پشتیبانی می‌شوند");
  std::vector<Cardinal> bps = Dir.List(TagBitsPerSample);
  if (bps.empty()) bps.push_back(1);
  l.Bits = bps[0];
  for (Cardinal b : bps)
    if (b != l.Bits)
      Fail(u"نمونه‌های با اندازه‌های گوناگون پشتیبانی نمی‌شوند");
  l.Predictor = Dir.Get(TagPredictor, 1);
  l.Reversed = Dir.Get(TagFillOrder, 1) == 2;
  switch (l.Photometric) {
    case 0:
    case 1:
    case 3:
      if (l.Bits != 1 && l.Bits != 2 && l.Bits != 4 && l.Bits != 8)
        Fail(
            u"تصویرهای خاکستری و رنگ‌دانه‌ای ۱، ۲، ۴ یا ۸ بیت در هر نمونه "
            u"دارند");
      if (l.Samples != 1 && !(l.Samples == 2 && l.Bits == 8 && l.Photometric != 3))
        Fail(
            u"شمار نمونه‌های هر پیکسل برای تصویر خاکستری یا رنگ‌دانه‌ای "
            u"نابه‌جاست");
      l.Alpha = l.Samples == 2;
      break;
    case 2:
      if (l.Bits != 8) Fail(u"تصویرهای رنگی ۸ بیت در هر نمونه دارند");
      if (l.Samples != 3 && l.Samples != 4) Fail(u"تصویرهای رنگی ۳ یا ۴ نمونه در هر پیکسل دارند");
      l.Alpha = l.Samples == 4;
      break;
    default: Fail(u"تفسیر رنگ " + IntToStr(Int64(l.Photometric)) + u" پشتیبانی نمی‌شود");
  }
  if (l.Alpha) l.Premultiplied = Dir.Get(TagExtraSamples, 2) == 1;
  if (l.Predictor != 1 && !(l.Predictor == 2 && l.Bits == 8))
    Fail(u"پیش‌بینی‌گر " + IntToStr(Int64(l.Predictor)) + u" پشتیبانی نمی‌شود");
  return l;
}

// The colours of a palette picture (its map holds 16-bit red, green and blue tables).
std::vector<QRgb> ReadPalette(const TTiffDirectory& Dir, const TTiffLayout& L) {
  std::vector<QRgb> palette;
  if (L.Photometric != 3) return palette;
  const std::vector<Cardinal> map = Dir.List(TagColorMap);
  const size_t n = size_t(1) << L.Bits;
  if (map.size() != 3 * n) Fail(u"جدول رنگ با بیت‌های هر نمونه نمی‌خواند");
  for (size_t i = 0; i < n; ++i) palette.push_back(qRgb(int(map[i] >> 8), int(map[n + i] >> 8), int(map[2 * n + i] >> 8)));
  return palette;
}

// Bits [0, Count) of Src into Dst from bit DstBit on, most significant bit first.
void CopyBits(const Byte* Src, size_t Count, Byte* Dst, size_t DstBit) {
  if (DstBit % 8 == 0 && Count % 8 == 0) {
    std::memcpy(Dst + DstBit / 8, Src, Count / 8);
    return;
  }
  for (size_t b = 0; b < Count; ++b, ++DstBit) {
    const Byte mask = Byte(0x80 >> (DstBit % 8));
    if (Src[b / 8] & (0x80 >> (b % 8))) Dst[DstBit / 8] |= mask;
    else Dst[DstBit / 8] &= Byte(~mask);
  }
}

// The picture's rows, unpacked from its strips or tiles (either per pixel or per colour plane),
// the predictor undone.
std::vector<Byte> ReadRows(const TTiffReader& R, const TTiffDirectory& Dir, const TTiffLayout& L) {
  const bool tiled = Dir.Find(TagTileWidth) != nullptr;
  const String piece = tiled ? u"کاشی" : u"نوار";
  const size_t planes = L.Planar ? L.Samples : 1;
  const size_t pieceSamples = L.Planar ? 1 : L.Samples;
  // A piece covers PieceWidth x PieceHeight pixels of one plane; tiles on the right and bottom
  // edge reach past the picture, the last strip stops at its end.
  Cardinal pieceWidth = L.Width, pieceHeight;
  std::vector<Cardinal> offsets, counts;
  if (tiled) {
    pieceWidth = Dir.Get(TagTileWidth, 0);
    pieceHeight = Dir.Get(TagTileLength, 0);
    if (!pieceWidth || !pieceHeight || pieceWidth > 65535 || pieceHeight > 65535) Fail(u"اندازهٔ کاشی نادرست است");
    offsets = Dir.List(TagTileOffsets);
    counts = Dir.List(TagTileByteCounts);
  } else {
    pieceHeight = std::max<Cardinal>(1, std::min(Dir.Get(TagRowsPerStrip, L.Height), L.Height));
    offsets = Dir.List(TagStripOffsets);
    counts = Dir.List(TagStripByteCounts);
  }
  const size_t across = (size_t(L.Width) + pieceWidth - 1) / pieceWidth;
  const size_t down = (size_t(L.Height) + pieceHeight - 1) / pieceHeight;
  const size_t perPlane = across * down, total = perPlane * planes;
  // Tiles reach a little past the picture, never far: a tile claiming more than a picture may
  // hold is refused before its memory is taken.
  if ((long long)(across * pieceWidth) * (long long)(down * pieceHeight) > 2 * TiffMaxPixels)
    Fail(u"کاشی‌ها بیش از اندازه بزرگ‌اند (" + IntToStr(Int64(pieceWidth)) + u" x " +
         IntToStr(Int64(pieceHeight)) + u")");
  const size_t pieceRowBytes = (size_t(pieceWidth) * pieceSamples * L.Bits + 7) / 8;
  auto rowsOf = [&](size_t Piece) {
    const size_t y = (Piece % perPlane) / across * pieceHeight;
    return tiled ? size_t(pieceHeight) : std::min<size_t>(pieceHeight, L.Height - y);
  };
  if (offsets.size() < total) Fail(u"نشانی " + piece + u"‌ها نیامده است");
  if (counts.empty() && L.Compression == 1 && total == 1) counts.push_back(Cardinal(pieceRowBytes * rowsOf(0)));
  if (counts.size() < total) Fail(u"شمار بایت‌های " + piece + u"‌ها نیامده است");

  // A picture the pieces cannot fill even at the method's best ratio is refused before its
  // memory is taken (a small file claiming a huge picture or huge tiles).
  unsigned long long given = 0, wanted = 0;
  for (size_t p = 0; p < total; ++p) {
    given += counts[p];
    wanted += (unsigned long long)pieceRowBytes * rowsOf(p);
  }
  const unsigned long long ratio = L.Compression == 1 ? 1 : L.Compression == 32773 ? 64 : 3000;
  if (given * ratio < wanted)
    Fail(piece + u"‌ها برای این تصویر داده‌ای بسیار کم دارند");
  // Past what any file may show, only the bytes a piece's decompressing takes pay: padding
  // inside a strip buys no pixels. Pieces sharing their bytes count them once.
  if (Int64(L.Width) * L.Height > PicturePixelsPaidFor(0) && !L.Reversed) {
    std::vector<std::pair<size_t, size_t>> spans;
    for (size_t p = 0; p < total; ++p) {
      const size_t at = std::min<size_t>(offsets[p], R.N), len = std::min<size_t>(counts[p], R.N - at);
      const size_t y0 = p % perPlane / across * pieceHeight;
      const unsigned long long want = (unsigned long long)pieceRowBytes * std::min<size_t>(rowsOf(p), L.Height - y0);
      const size_t used = L.Compression == 32773 ? PackBitsUsed(R.D + at, len, want)
                          : L.Compression == 5   ? LzwUsed(R.D + at, len, want)
                                                 : size_t(std::min<unsigned long long>(len, want));
      if (used) spans.emplace_back(at, at + used);
    }
    std::sort(spans.begin(), spans.end());
    Int64 paying = 0;
    size_t reached = 0;
    for (const auto& [at, end] : spans) {
      if (end > std::max(at, reached)) paying += Int64(end - std::max(at, reached));
      reached = std::max(reached, end);
    }
    if (Int64(L.Width) * L.Height > PicturePixelsPaidFor(paying)) Fail(TooLargeForItsFile(L.Width, L.Height, paying));
  }

  // The planes, one after the other (a single one holding whole pixels when not planar).
  const size_t planeRowBytes = L.Planar ? (size_t(L.Width) * L.Bits + 7) / 8 : L.RowBytes();
  std::vector<Byte> image(planeRowBytes * L.Height * planes);
  std::vector<Byte> flipped;
  for (size_t p = 0; p < total; ++p) {
    const size_t plane = p / perPlane, at = p % perPlane;
    const size_t x0 = at % across * pieceWidth, y0 = at / across * pieceHeight;
    // What of the piece lies in the picture: a tile reaching past it is cut to it before any
    // of it is decoded.
    const size_t shownRows = std::min<size_t>(rowsOf(p), L.Height - y0);
    const size_t shownWidth = std::min<size_t>(pieceWidth, L.Width - x0);
    const size_t shownBits = shownWidth * pieceSamples * L.Bits;
    R.Need(offsets[p], counts[p]);
    const Byte* in = R.D + offsets[p];
    if (L.Reversed) {
      flipped.assign(in, in + counts[p]);
      for (Byte& b : flipped) b = Reverse(b);
      in = flipped.data();
    }
    Byte* planeStart = &image[plane * planeRowBytes * L.Height];
    size_t y = 0;
    const std::function<void(Byte*)> take = [&](Byte* Row) {
      if (L.Predictor == 2)
        for (size_t x = pieceSamples; x < shownWidth * pieceSamples; ++x) Row[x] = Byte(Row[x] + Row[x - pieceSamples]);
      CopyBits(Row, shownBits, planeStart + (y0 + y) * planeRowBytes, x0 * pieceSamples * L.Bits);
      ++y;
    };
    TRowSink rows(pieceRowBytes, shownRows, take);
    // An empty piece leaves its pixels blank.
    if (L.Compression == 1) rows.Put(in, counts[p]);
    else if (L.Compression == 32773) UnpackBits(in, counts[p], rows);
    else if (L.Compression == 5) Unlzw(in, counts[p], rows);
    rows.Finish();
  }
  if (!L.Planar) return image;
  // Planes take 8 bits a sample: their samples interleave into pixels.
  std::vector<Byte> raw(L.RowBytes() * L.Height);
  const size_t pixels = size_t(L.Width) * L.Height;
  for (size_t s = 0; s < planes; ++s) {
    const Byte* from = &image[s * pixels];
    for (size_t i = 0; i < pixels; ++i) raw[i * planes + s] = from[i];
  }
  return raw;
}

// The rows as 32-bit pixels (premultiplied samples taken back to straight ones).
QImage ToPixels(const std::vector<Byte>& Raw, const TTiffLayout& L, const std::vector<QRgb>& Palette) {
  QImage img(int(L.Width), int(L.Height), QImage::Format_ARGB32);
  if (img.isNull()) Fail(u"حافظه برای این تصویر بس نیست");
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

// The bytes of the file its strips or tiles hold, each byte counted once: what pays for the
// pixels. Padding, other tags' data and pieces that share their bytes buy none. A lone strip
// without a byte count runs to the end of the file.
Int64 PieceBytes(const TTiffReader& R, const TTiffDirectory& Dir) {
  const bool tiled = Dir.Find(TagTileWidth) != nullptr;
  const std::vector<Cardinal> offsets = Dir.List(tiled ? TagTileOffsets : TagStripOffsets);
  std::vector<Cardinal> counts = Dir.List(tiled ? TagTileByteCounts : TagStripByteCounts);
  if (counts.empty() && offsets.size() == 1) counts.push_back(std::numeric_limits<Cardinal>::max());
  std::vector<std::pair<size_t, size_t>> spans;
  for (size_t i = 0; i < std::min(offsets.size(), counts.size()); ++i) {
    const size_t at = std::min<size_t>(offsets[i], R.N);
    const size_t end = at + std::min<size_t>(counts[i], R.N - at);
    if (end > at) spans.emplace_back(at, end);
  }
  std::sort(spans.begin(), spans.end());
  Int64 bytes = 0;
  size_t reached = 0;
  for (const auto& [at, end] : spans) {
    const size_t from = std::max(at, reached);
    if (end > from) bytes += Int64(end - from);
    reached = std::max(reached, end);
  }
  return bytes;
}

}  // namespace

TTiffImage DecodeTiff(const Byte* Data, size_t Size) {
  if (!Data && Size) Fail(u"داده‌ای ندارد");
  TTiffReader r(Data, Size);
  TTiffDirectory dir(r, r.U32(4));
  const TTiffLayout layout = ReadLayout(dir);
  const Int64 paying = PieceBytes(r, dir);
  if (Int64(layout.Width) * layout.Height > PicturePixelsPaidFor(paying))
    Fail(TooLargeForItsFile(layout.Width, layout.Height, paying));
  const std::vector<QRgb> palette = ReadPalette(dir, layout);
  const std::vector<Byte> raw = ReadRows(r, dir, layout);
  TTiffImage out;
  out.Pixels = ToPixels(raw, layout, palette);
  out.BitsPerPixel = int(layout.Bits * layout.Samples);
  out.Palette = layout.Photometric == 3 || (layout.Bits == 1 && !layout.Alpha);
  out.Alpha = layout.Alpha;
  return out;
}
