// Small GIF files made in memory for the picture tests: frames of one colour each, in a
// four-colour table (0 white, 1 blue, 2 green, 3 red), each with a graphic control extension
// that holds its delay.
#pragma once

#include <vector>

#include "platform/rtl/System.h"

namespace GifSamples {

struct Frame {
  Word Width, Height, Left, Top;
  Byte Colour;
  Word Delay;  // hundredths of a second
};

inline void PutWord(std::vector<Byte>& D, Word V) {
  D.push_back(Byte(V & 0xFF));
  D.push_back(Byte(V >> 8));
}

// The pixels as 3-bit codes, a clear code before each, so the code size never grows.
inline std::vector<Byte> Compress(size_t Pixels, Byte Colour) {
  std::vector<Byte> out;
  uint32_t acc = 0;
  int bits = 0;
  auto put = [&](uint32_t code) {
    acc |= code << bits;
    bits += 3;
    while (bits >= 8) {
      out.push_back(Byte(acc & 0xFF));
      acc >>= 8;
      bits -= 8;
    }
  };
  for (size_t i = 0; i < Pixels; ++i) {
    put(4);
    put(Colour);
  }
  put(5);
  if (bits) out.push_back(Byte(acc & 0xFF));
  return out;
}

inline std::vector<Byte> MakeGif(Word ScreenW, Word ScreenH, const std::vector<Frame>& Frames,
                                 bool FakeFrameInComment = false) {
  std::vector<Byte> d = {'G', 'I', 'F', '8', '9', 'a'};
  PutWord(d, ScreenW);
  PutWord(d, ScreenH);
  d.insert(d.end(), {0x81, 0, 0});  // a global table of 4 colours
  d.insert(d.end(), {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00});
  if (FakeFrameInComment) {
    // A comment whose text looks like a frame start.
    d.insert(d.end(), {0x21, 0xFE, 12, 0x21, 0xF9, 0x04, 0, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0});
  }
  for (const Frame& f : Frames) {
    d.insert(d.end(), {0x21, 0xF9, 0x04, 0x00});
    PutWord(d, f.Delay);
    d.insert(d.end(), {0x00, 0x00});
    d.push_back(0x2C);
    PutWord(d, f.Left);
    PutWord(d, f.Top);
    PutWord(d, f.Width);
    PutWord(d, f.Height);
    d.push_back(0);
    d.push_back(2);  // LZW minimum code size
    std::vector<Byte> data = Compress(size_t(f.Width) * f.Height, f.Colour);
    for (size_t i = 0; i < data.size(); i += 255) {
      size_t n = std::min<size_t>(255, data.size() - i);
      d.push_back(Byte(n));
      d.insert(d.end(), data.begin() + long(i), data.begin() + long(i + n));
    }
    d.push_back(0);
  }
  d.push_back(0x3B);
  return d;
}

}  // namespace GifSamples
