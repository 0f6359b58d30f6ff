/*
 * Reads a GIF back so that a test can compare its pixels, colour table and code widths. DecodeGif
 * checks the fixed layout, joins the sub-blocks into one byte run and hands it to DecodeLzw, which
 * appends codes and pixels to the same result. A failure sets Error and returns what was read so
 * far, so callers look at Error first. StreamBytes and BitmapIndexes supply the input and the
 * pixels to compare.
 */
#include "tests/report/export/GifTestDecoder.h"

#include <cstring>

namespace {

// The sum is 813, so the first sub-block's length byte is at 814.
constexpr size_t ImageDataStart = 6 + 7 + 768 + 8 + 14 + 10;  // the byte 8 (code size) is here

int Word16(const std::string& B, size_t At) { return uint8_t(B[At]) | (uint8_t(B[At + 1]) << 8); }

void DecodeLzw(const std::vector<uint8_t>& Data, TDecodedGif& G) {
  std::vector<int> prefix(4096, -1);
  std::vector<uint8_t> suffix(4096), stack;
  for (int i = 0; i < 256; ++i) suffix[i] = uint8_t(i);
  int width = 9, next = 258, prev = -1;
  size_t bitPos = 0;
  auto firstOf = [&](int c) {
    while (c >= 258) c = prefix[c];
    return uint8_t(c);
  };
  auto emit = [&](int c) {
    stack.clear();
    // The chain runs from the last pixel to the first, hence the stack and the reversed insert.
    while (c >= 258) {
      stack.push_back(suffix[c]);
      c = prefix[c];
    }
    stack.push_back(uint8_t(c));
    G.Pixels.insert(G.Pixels.end(), stack.rbegin(), stack.rend());
  };
  for (;;) {
    if (bitPos + width > Data.size() * 8) {
      G.Error = "code stream ends without the end code";
      return;
    }
    int code = 0;
    for (int i = 0; i < width; ++i, ++bitPos)
      if (Data[bitPos / 8] & (1 << (bitPos % 8))) code |= 1 << i;
    G.Codes.push_back({code, width});
    if (code == 256) {
      width = 9, next = 258, prev = -1;
      continue;
    }
    if (code == 257) return;
    if (prev < 0) {
      if (code > 255) {
        G.Error = "first code after a clear is not a pixel";
        return;
      }
      emit(code);
      prev = code;
      continue;
    }
    if (code > next || (code == next && next >= 4096)) {
      G.Error = "code beyond the table";
      return;
    }
    // A code equal to next names the entry made just below. After 65, code 258 gets first = 65 and
    // emits 65 65.
    const uint8_t first = code == next ? firstOf(prev) : firstOf(code);
    if (next < 4096) {
      prefix[next] = prev;
      suffix[next] = first;
      ++next;
    }
    emit(code);
    prev = code;
    // Making entry 511 brings next to 512, so the following code is read at 10 bits. The width
    // stops at 12.
    if (next == (1 << width) && width < 12) ++width;
  }
}

}  // namespace

TDecodedGif DecodeGif(const std::string& B) {
  TDecodedGif g;
  if (B.size() < ImageDataStart + 3 || B.compare(0, 6, "GIF89a") != 0) {
    g.Error = "not a GIF89a file";
    return g;
  }
  g.Width = Word16(B, 6);
  g.Height = Word16(B, 8);
  g.Table.assign(B.begin() + 13, B.begin() + 13 + 768);
  if (uint8_t(B[ImageDataStart]) != 8) {
    g.Error = "code size is not 8";
    return g;
  }
  std::vector<uint8_t> data;
  size_t at = ImageDataStart + 1;
  while (at < B.size() && B[at] != 0) {
    const int n = uint8_t(B[at]);
    g.BlockSizes.push_back(n);
    data.insert(data.end(), B.begin() + long(at) + 1, B.begin() + long(at) + 1 + n);
    at += 1 + n;
  }
  // Here at must be on the zero length byte, with ';' as the one byte after it.
  if (at + 2 != B.size() || B[at + 1] != ';') {
    g.Error = "no terminator and trailer at the end";
    return g;
  }
  DecodeLzw(data, g);
  return g;
}

std::string StreamBytes(TMemoryStream& Stream) {
  return std::string(static_cast<const char*>(Stream.Memory()), size_t(Stream.Size()));
}

std::vector<uint8_t> BitmapIndexes(TBitmap* Bitmap) {
  std::vector<uint8_t> out;
  for (int y = 0; y < Bitmap->Height(); ++y) {
    const auto* row = static_cast<const uint8_t*>(Bitmap->ScanLine(y));
    out.insert(out.end(), row, row + Bitmap->Width());
  }
  return out;
}
