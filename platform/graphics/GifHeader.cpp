// The check of a GIF file's blocks made before the backend's reader decodes it.
#include <algorithm>
#include <cstring>

#include "platform/graphics/internal/BitmapPixels.h"
#include "platform/graphics/internal/GraphicsInternal.h"
#include "platform/rtl/Formatting.h"

namespace {

const char16_t* const GifInvalid = u"تصویر GIF معتبر نیست";

[[noreturn]] void GifFail() { throw EInvalidGraphic(GifInvalid); }

// The most pixels Codes LZW codes can give: after a clear, the k-th code stands for at most k
// pixels (each new table entry is one longer than an earlier one), and never for more than the
// table's 4,096 entries.
unsigned long long MaxLzwPixels(unsigned long long Codes) {
  const unsigned long long full = std::min<unsigned long long>(Codes, 4096);
  return full * (full + 1) / 2 + (Codes - full) * 4096;
}

// Skips the data sub-blocks from Pos; tells how many bytes they hold.
unsigned long long SkipSubBlocks(const Byte* Data, size_t Size, size_t& Pos) {
  unsigned long long bytes = 0;
  while (true) {
    if (Pos >= Size) GifFail();
    const Byte n = Data[Pos++];
    if (!n) return bytes;
    if (n > Size - Pos) GifFail();
    Pos += n;
    bytes += n;
  }
}

// The bytes of a frame's sub-blocks from Pos the LZW codes take up to the end code: bytes after
// it buy no pixels. The code width is followed as a reader follows it (one bit wider when the
// table reaches the width's end, at most 12 bits); without an end code every byte counts.
unsigned long long LzwBytesUsed(const Byte* Data, size_t Size, size_t Pos, Byte MinCode) {
  const unsigned clear = 1u << MinCode, end = clear + 1;
  unsigned width = MinCode + 1u, next = clear + 2;
  bool first = true;
  unsigned long long bytes = 0, bits = 0;
  unsigned acc = 0, have = 0;
  while (Pos < Size) {
    const Byte n = Data[Pos++];
    if (!n || n > Size - Pos) break;
    for (size_t k = 0; k < n; ++k) {
      acc |= unsigned(Data[Pos + k]) << have;
      have += 8;
      ++bytes;
      while (have >= width) {
        const unsigned code = acc & ((1u << width) - 1);
        acc >>= width;
        have -= width;
        bits += width;
        if (code == end) return (bits + 7) / 8;
        if (code == clear) {
          width = MinCode + 1u, next = clear + 2, first = true;
        } else if (first) {
          first = false;
        } else if (next < 4096) {
          ++next;
          if (next >= (1u << width) && width < 12) ++width;
        }
      }
    }
    Pos += n;
  }
  return bytes;
}

}  // namespace

void CheckGifBytes(const Byte* Data, size_t Size) {
  if (!Data || Size < 13 || std::memcmp(Data, "GIF8", 4) != 0 || (Data[4] != '7' && Data[4] != '9') ||
      Data[5] != 'a')
    GifFail();
  // The picture a reader makes covers the screen and every frame where it is placed, even
  // when a side of either is zero: that whole canvas is what is checked.
  Int64 canvasW = LittleU16(Data + 6), canvasH = LittleU16(Data + 8);
  unsigned long long framePixels = 0;
  size_t pos = 13;
  if (Data[10] & 0x80) pos += size_t(3) << ((Data[10] & 7) + 1);
  if (pos > Size) GifFail();
  Int64 frames = 0;
  unsigned long long codeBytes = 0;  // the LZW codes of every frame: what pays for the pixels
  while (pos < Size) {
    const Byte kind = Data[pos++];
    if (kind == 0x3B) break;  // trailer
    if (kind == 0x21) {       // extension: label, then sub-blocks
      if (pos >= Size) GifFail();
      ++pos;
      SkipSubBlocks(Data, Size, pos);
      continue;
    }
    if (kind != 0x2C || Size - pos < 10) GifFail();
    const Integer left = LittleU16(Data + pos), top = LittleU16(Data + pos + 2);
    const Integer w = LittleU16(Data + pos + 4), h = LittleU16(Data + pos + 6);
    canvasW = std::max<Int64>(canvasW, Int64(left) + w);
    canvasH = std::max<Int64>(canvasH, Int64(top) + h);
    const Byte packed = Data[pos + 8];
    pos += 9;
    if (packed & 0x80) pos += size_t(3) << ((packed & 7) + 1);
    if (pos >= Size) GifFail();
    const Byte minCode = Data[pos++];
    if (minCode < 1 || minCode > 11) GifFail();
    const size_t codesAt = pos;
    const unsigned long long bytes = SkipSubBlocks(Data, Size, pos);
    // A frame without pixels holds nothing to show.
    if (!w || !h) GifFail();
    CheckGraphicSize(w, h, GifInvalid);
    // Codes are at least one bit wider than the smallest code size.
    const unsigned long long most = MaxLzwPixels(bytes * 8 / (minCode + 1u));
    if (most < (unsigned long long)w * h) GifFail();
    framePixels += (unsigned long long)w * h;
    codeBytes += std::min(bytes, LzwBytesUsed(Data, Size, codesAt, minCode));
    ++frames;
  }
  if (!frames) GifFail();
  CheckGraphicSize(canvasW, canvasH, GifInvalid);
  // Comments, application blocks, codes after a frame's end code and bytes after the trailer
  // buy no pixels.
  const Int64 paid = Int64(std::min<unsigned long long>(codeBytes, Size));
  CheckPicturePaidFor(canvasW, canvasH, paid, u"تصویر GIF");
  // Each frame is decoded to pixels of its own where the picture moves: the codes pay for all
  // of them together, not for the screen once.
  if (framePixels > (unsigned long long)PicturePixelsPaidFor(paid))
    throw EInvalidGraphic(
        String(u"تصویر GIF: ") + IntToStr(frames) + u" قاب با " + IntToStr(Int64(framePixels)) + u" پیکسل در " +
        IntToStr(paid) +
        u" بایت داده؛ بیش از آنچه داده‌ای به این اندازه در خود دارد.");
  // A canvas far larger than its frames is the mark of a file that claims more than it holds:
  // beyond a few million pixels, the frames must cover at least a quarter of it.
  constexpr unsigned long long FreeCanvasPixels = 1ull << 22;
  const unsigned long long canvas = (unsigned long long)canvasW * (unsigned long long)canvasH;
  if (canvas > FreeCanvasPixels && framePixels < canvas / 4) GifFail();
}
