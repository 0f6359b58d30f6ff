// A small GIF reader for the tests: the layout of a file our encoder writes, its sub-blocks,
// and an LZW decoder (the usual decoder rules) that records the width each code was read at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/classes/Streams.h"
#include "platform/graphics/Graphics.h"

struct TGifCode {
  int Code;
  int Width;
};

struct TDecodedGif {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Table;        // 768 bytes, RGB
  std::vector<int> BlockSizes;       // the image data's sub-block lengths
  std::vector<TGifCode> Codes;       // every code read, the end code included
  std::vector<uint8_t> Pixels;       // palette indexes, rows top down
  std::string Error;                 // "" when the file read cleanly
};

TDecodedGif DecodeGif(const std::string& Bytes);

// The bytes in a memory stream.
std::string StreamBytes(TMemoryStream& Stream);
// A true-colour bitmap of at most 256 colours where the index Fn(x, y) is drawn as red = index:
// after the reduction to 8 bits each index becomes its rank among the colours used.
template <typename F>
std::unique_ptr<TBitmap> IndexedBitmap(int W, int H, F Fn) {
  auto b = std::make_unique<TBitmap>(W, H);
  b->SetPixelFormat(pf32bit);
  for (int y = 0; y < H; ++y) {
    auto* row = static_cast<uint8_t*>(b->ScanLine(y));
    for (int x = 0; x < W; ++x) {
      row[4 * x] = 0;
      row[4 * x + 1] = 0;
      row[4 * x + 2] = uint8_t(Fn(x, y));
      row[4 * x + 3] = 0xFF;
    }
  }
  return b;
}
// The indexes of a pf8bit bitmap, rows top down.
std::vector<uint8_t> BitmapIndexes(TBitmap* Bitmap);
