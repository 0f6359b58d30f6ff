// Small picture files that claim or make far more than they hold, built here for the readers'
// tests and the benchmarks that measure what they cost: metafiles whose objects are used again
// and again or whose few records each cover the whole picture, run-length pictures of millions
// of pixels in a few kilobytes, a TIFF file whose one tile is far larger than its picture, and a
// large drawing of many small shapes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/graphics/Gdi.h"
#include "tests/support/MetafileBuilders.h"

namespace HostilePictures {

using MetafileBuilders::Blue;
using MetafileBuilders::Green;
using MetafileBuilders::Red;
using MetafileBuilders::Stock;
using MetafileBuilders::TBytes;
using MetafileBuilders::TEmf;
using MetafileBuilders::TWmf;
using MetafileBuilders::White;
using MetafileBuilders::Yellow;

// A 4096 by 4096 run-length coded 8-bit DIB in 4 KB: its runs end the picture at once, the rest
// is padding (a picture is refused when its runs cannot fill it, so the padding is needed).
inline std::pair<std::string, std::string> SparseRleDib(int32_t Side = 4096) {
  TBytes h;
  h.U32(40).I32(Side).I32(Side).U16(1).U16(8).U32(1).U32(0).I32(3780).I32(3780).U32(1).U32(0).U32(0x00FF8000);
  TBytes bits;
  bits.U8(0).U8(1);
  while (bits.B.size() < 4032) bits.U8(0);
  return {h.B, bits.B};
}

// An EMF whose pattern brush is that DIB, used by Uses region fills.
inline std::string PatternBrushUsedOften(int Uses) {
  const auto [bmi, bits] = SparseRleDib();
  TEmf f;
  TBytes brush;
  brush.U32(1).U32(0).U32(32).U32(uint32_t(bmi.size())).U32(uint32_t(32 + bmi.size())).U32(uint32_t(bits.size()));
  f.Add(94, brush.Raw(bmi).Raw(bits).B);
  for (int i = 0; i < Uses; ++i) {
    TBytes rgn;
    rgn.Ints({0, 0, 50, 50}).U32(48).U32(1);
    rgn.U32(32).U32(1).U32(1).U32(16).Ints({i, i, 50, 50}).Ints({i, i, 50, 50});
    f.Add(71, rgn.B);
  }
  return f.Bytes();
}

// A palette of Colours entries selected, then States drawing states saved one inside the other;
// an EMF or a placeable WMF.
inline std::string PaletteInSavedStates(bool Wmf, int States, int Colours = 65535) {
  TBytes entries;
  for (int i = 0; i < Colours; ++i) entries.U8(unsigned(i)).U8(unsigned(i >> 8)).U8(0x40).U8(0);
  if (Wmf) {
    TWmf f;
    f.Add(0x00F7, TBytes().U16(0x300).U16(unsigned(Colours)).Raw(entries.B).B);
    f.Words(0x0234, {0});
    for (int i = 0; i < States; ++i) f.Words(0x001E, {});
    return f.Bytes();
  }
  TEmf f;
  f.Add(49, TBytes().U32(1).U16(0x300).U16(unsigned(Colours)).Raw(entries.B).B);
  f.Ints(48, {1});
  for (int i = 0; i < States; ++i) f.Ints(33, {});
  return f.Bytes();
}

// A WMF region of Rects one-unit squares (one a scan line), painted Fills times.
inline std::string RegionPaintedOften(int Rects, int Fills) {
  TWmf f;
  f.Brush(Blue).Select(0);
  TBytes rgn;
  rgn.I16(0).I16(6).I32(0).I16(0).U16(unsigned(Rects)).I16(2).Ints({});
  rgn.I16(0).I16(0).I16(100).I16(100);
  for (int i = 0; i < Rects; ++i) {
    const int x = i % 100, y = (i / 100) % 100;
    rgn.U16(2).I16(y).I16(y + 1).I16(x).I16(x + 1).U16(2);
  }
  f.Add(0x06FF, rgn.B);
  for (int i = 0; i < Fills; ++i) f.Words(0x012B, {1});
  return f.Bytes();
}

// An EMF that stretches the 4096 by 4096 run-length picture onto its 100 by 100 pixels.
inline std::string RlePictureStretched() {
  return TEmf().StretchDib(SparseRleDib(), 0, 0, 100, 100, {0, 0, 4096, 4096}).Bytes();
}

// An EMF of about Bytes bytes: one gradient-fill record of rectangles shaded red to blue.
inline std::string GradientFills(size_t Bytes) {
  const size_t rects = Bytes > 256 ? (Bytes - 256) / 8 : 1;
  TBytes g;
  g.Ints({0, 0, 100, 100}).U32(2).U32(uint32_t(rects)).U32(0);
  g.I32(0).I32(0).U16(0xFF00).U16(0).U16(0).U16(0);
  g.I32(100).I32(100).U16(0).U16(0).U16(0xFF00).U16(0);
  for (size_t i = 0; i < rects; ++i) g.U32(0).U32(1);
  return TEmf().Add(118, g.B).Bytes();
}

// An EMF of 128 bytes: a header whose frame claims about 8.7 by 8.7 metres, and no records
// (or the records of Made).
inline std::string EmptyEmfOfHugeFrame(const TEmf& Made = TEmf()) {
  std::string b = Made.Bytes();
  const auto put = [&](size_t At, uint32_t V) {
    for (int i = 0; i < 4; ++i) b[At + size_t(i)] = char((V >> (8 * i)) & 0xFF);
  };
  put(32, 866000);
  put(36, 866000);
  return b;
}

// The WMF of RegionPaintedOften at one unit an inch: its 100 units are 9600 pixels a side.
inline std::string RegionPaintedOftenLarge(int Rects = 40, int Fills = 300) {
  std::string b = RegionPaintedOften(Rects, Fills);
  b[14] = 1, b[15] = 0;
  unsigned sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= unsigned(uint8_t(b[size_t(2 * i)])) | unsigned(uint8_t(b[size_t(2 * i + 1)])) << 8;
  b[20] = char(sum & 0xFF), b[21] = char(sum >> 8);
  return b;
}

// An EMF of about 900 bytes: one text record of Glyphs letters in a font as tall as its frame,
// which claims 2000 by 2000 pixels; every glyph covers the whole picture.
inline std::string GlyphsOfHugeFont(int Glyphs = 300) {
  std::string b = TEmf().Font(1, u"DejaVu Sans", -2000).Select(1).Text(0, 0, std::u16string(size_t(Glyphs), u'W')).Bytes();
  const auto put = [&](size_t At, uint32_t V) {
    for (int i = 0; i < 4; ++i) b[At + size_t(i)] = char((V >> (8 * i)) & 0xFF);
  };
  put(16, 1999);  // bounds, pixels
  put(20, 1999);
  put(32, 52917);  // frame, 0.01 mm
  put(36, 52917);
  return b;
}

// A 1 by 1 RGBA TIFF picture whose one LZW tile claims Side by Side pixels; the tile holds the
// least data such a tile may come with (the reader refuses less): its first pixel is
// (10, 20, 30) with alpha 255, the rest is zeros.
inline std::string TiffOfHugeTile(uint32_t Side = 11585) {
  const uint64_t want = uint64_t(Side) * Side * 4;
  const uint32_t data = uint32_t(want / 3000 + 1);
  TBytes f;
  f.U8('I').U8('I').U16(42).U32(8);
  struct TEntry {
    uint16_t Tag, Type;
    uint32_t Count, Value;
  };
  const uint32_t entries = 11;
  const uint32_t after = 8 + 2 + entries * 12 + 4;  // the four sample sizes, then the tile
  const TEntry dir[] = {{256, 3, 1, 1},     {257, 3, 1, 1},         {258, 3, 4, after},  {259, 3, 1, 5},
                        {262, 3, 1, 2},     {277, 3, 1, 4},         {322, 4, 1, Side},   {323, 4, 1, Side},
                        {324, 4, 1, after + 8}, {325, 4, 1, data}, {338, 3, 1, 2}};
  f.U16(entries);
  for (const TEntry& e : dir) {
    f.U16(e.Tag).U16(e.Type).U32(e.Count);
    if (e.Type == 3 && e.Count == 1) f.U16(e.Value).U16(0);
    else f.U32(e.Value);
  }
  f.U32(0);
  f.U16(8).U16(8).U16(8).U16(8);
  // Four 9-bit codes, most significant bit first: the pixel's samples.
  uint64_t bits = 0;
  for (unsigned code : {10u, 20u, 30u, 255u}) bits = bits << 9 | code;
  bits <<= 4;  // 36 bits in five bytes
  std::string tile;
  for (int i = 4; i >= 0; --i) tile += char((bits >> (8 * i)) & 0xFF);
  tile.resize(data, '\0');
  f.B += tile;
  return f.B;
}

// A 1-bit Side by Side TIFF picture in PackBits runs of Run bytes, one strip: 131 KB that
// decode to Side * Side pixels (64 million for 8192); 262 KB in runs of 64.
inline std::string PackBitsTiff(uint32_t Side = 8192, uint32_t Run = 128) {
  std::string strip;
  const uint32_t rowBytes = (Side + 7) / 8;
  for (uint32_t y = 0; y < Side; ++y)
    for (uint32_t done = 0; done < rowBytes;) {
      const uint32_t n = std::min<uint32_t>(Run, rowBytes - done);
      strip += char(int8_t(1 - int(n)));
      strip += char(y % 2 ? 0x00 : 0xFF);
      done += n;
    }
  TBytes f;
  f.U8('I').U8('I').U16(42).U32(8);
  const uint32_t entries = 8, data = 8 + 2 + entries * 12 + 4;
  const uint32_t dir[][4] = {{256, 4, 1, Side}, {257, 4, 1, Side}, {258, 3, 1, 1},    {259, 3, 1, 32773},
                             {262, 3, 1, 1},    {273, 4, 1, data}, {278, 4, 1, Side}, {279, 4, 1, uint32_t(strip.size())}};
  f.U16(entries);
  for (const auto& e : dir) {
    f.U16(uint16_t(e[0])).U16(uint16_t(e[1])).U32(e[2]);
    if (e[1] == 3) f.U16(uint16_t(e[3])).U16(0);
    else f.U32(e[3]);
  }
  f.U32(0);
  return f.B + strip;
}

// A PNG file of a 1-bit grey picture of Width by Height pixels whose zlib stream is Zlib.
inline std::string OneBitPngOf(uint32_t Width, uint32_t Height, const std::string& Zlib) {
  uint32_t crcTable[256];
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crcTable[n] = c;
  }
  std::string png("\x89PNG\r\n\x1a\n", 8);
  const auto be32 = [](std::string& S, uint32_t V) {
    for (int i = 3; i >= 0; --i) S += char((V >> (8 * i)) & 0xFF);
  };
  const auto chunk = [&](const char* Type, const std::string& Data) {
    be32(png, uint32_t(Data.size()));
    const std::string body = Type + Data;
    png += body;
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char ch : body) crc = crcTable[(crc ^ ch) & 0xFF] ^ (crc >> 8);
    be32(png, crc ^ 0xFFFFFFFFu);
  };
  std::string head;
  be32(head, Width);
  be32(head, Height);
  head += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, grey, deflate, no filter, no interlace
  chunk("IHDR", head);
  chunk("IDAT", Zlib);
  chunk("IEND", "");
  return png;
}

// The Adler-32 checksum of Height rows of a white 1-bit picture Width pixels wide (a filter byte
// of 0, then bytes of 0xFF), most significant byte first, as it ends a zlib stream.
inline std::string WhiteRowsAdler(uint32_t Width, uint32_t Height) {
  uint32_t a = 1, b = 0;
  for (uint32_t y = 0; y < Height; ++y) {
    b = (b + a) % 65521;
    for (uint32_t x = 0; x < (Width + 7) / 8; ++x) a = (a + 0xFF) % 65521, b = (b + a) % 65521;
  }
  std::string out;
  for (int i = 3; i >= 0; --i) out += char(((b << 16 | a) >> (8 * i)) & 0xFF);
  return out;
}

// A 1-bit Side by Side PNG picture, all white, in a few tens of kilobytes: each row is deflated
// as two bytes and a copy of the byte before (fixed codes), which is how a real encoder shrinks
// it too. It decodes to Side * Side pixels (64 million for 8192).
inline std::string OneBitPngOfRuns(uint32_t Side = 8192) {
  std::string z("\x78\x01", 2);
  uint32_t bits = 0, count = 0;
  const auto put = [&](uint32_t Value, uint32_t N) {  // N bits, least significant first
    for (uint32_t i = 0; i < N; ++i) {
      bits |= ((Value >> i) & 1) << count;
      if (++count == 8) z += char(bits), bits = 0, count = 0;
    }
  };
  const auto code = [&](uint32_t Code, uint32_t N) {  // a Huffman code, most significant first
    for (uint32_t i = N; i-- > 0;) put((Code >> i) & 1, 1);
  };
  const auto literal = [&](uint32_t Byte) { Byte < 144 ? code(0x30 + Byte, 8) : code(0x190 + Byte - 144, 9); };
  const auto copy = [&](uint32_t Length) {  // 3 to 258 bytes from one byte back
    static const uint32_t base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const uint32_t extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    uint32_t i = 28;
    while (base[i] > Length) --i;
    const uint32_t symbol = 257 + i;
    symbol < 280 ? code(symbol - 256, 7) : code(0xC0 + symbol - 280, 8);
    put(Length - base[i], extra[i]);
    code(0, 5);  // distance 1
  };
  put(1, 1);  // the last block
  put(1, 2);  // fixed codes
  const uint32_t rowBytes = (Side + 7) / 8;
  for (uint32_t y = 0; y < Side; ++y) {
    literal(0);  // no filter
    literal(0xFF);
    for (uint32_t left = rowBytes - 1; left > 0;) {
      if (left < 3) {
        literal(0xFF);
        --left;
        continue;
      }
      const uint32_t n = std::min<uint32_t>(258, left);
      copy(n);
      left -= n;
    }
  }
  code(0, 7);  // end of block
  if (count) z += char(bits);
  return OneBitPngOf(Side, Side, z + WhiteRowsAdler(Side, Side));
}

// A GIF of a Width by Height picture of its first colour (of two), its LZW codes as an encoder
// makes them for one colour: each code one pixel longer than the one before until the table is
// full, then the longest again and again. 8192 by 8192 pixels take some 28 KB. Comment blocks of
// Padding bytes in all follow the picture, or (AfterEndCode) the frame's sub-blocks hold them
// after its end code.
inline std::string BlankGif(uint16_t Width, uint16_t Height, size_t Padding = 0, bool AfterEndCode = false) {
  std::string codes;
  uint32_t bits = 0, count = 0;
  unsigned width = 3, next = 6;
  const auto put = [&](unsigned Code) {
    bits |= Code << count;
    count += width;
    while (count >= 8) codes += char(bits & 0xFF), bits >>= 8, count -= 8;
  };
  put(4);  // clear
  for (uint64_t left = uint64_t(Width) * Height; left > 0;) {
    const uint64_t longest = next - 6 + 1;
    const uint64_t n = std::min(left, longest);
    put(n == 1 ? 0 : unsigned(6 + n - 2));
    left -= n;
    if (next < 4096) {
      ++next;
      if (next > (1u << width) && width < 12) ++width;
    }
  }
  put(5);  // end of information
  if (count) codes += char(bits & 0xFF);
  if (AfterEndCode) codes += std::string(Padding, '\0'), Padding = 0;
  TBytes f;
  f.Raw("GIF89a").U16(Width).U16(Height).U8(0x80).U8(0).U8(0);
  f.U8(0xFF).U8(0xFF).U8(0xFF).U8(0).U8(0).U8(0);  // white, black
  f.U8(0x2C).U16(0).U16(0).U16(Width).U16(Height).U8(0).U8(2);
  for (size_t at = 0; at < codes.size(); at += 255) {
    const size_t n = std::min<size_t>(255, codes.size() - at);
    f.U8(unsigned(n)).Raw(codes.substr(at, n));
  }
  f.U8(0);
  for (size_t left = Padding; left > 0;) {
    f.U8(0x21).U8(0xFE);  // a comment
    for (int block = 0; block < 255 && left > 0; ++block) {
      const size_t n = std::min<size_t>(255, left);
      f.U8(unsigned(n)).Raw(std::string(n, ' '));
      left -= n;
    }
    f.U8(0);
  }
  f.U8(0x3B);
  return f.B;
}

// An animated GIF of Frames frames, each the whole Width by Height picture of BlankGif: each
// frame's codes pay for its own pixels only.
inline std::string AnimatedBlankGif(uint16_t Width, uint16_t Height, int Frames) {
  const std::string one = BlankGif(Width, Height);
  const size_t head = 13 + 6;  // the screen and its two colours
  const std::string frame = one.substr(head, one.size() - head - 1);
  std::string out = one.substr(0, head);
  for (int i = 0; i < Frames; ++i) out += frame;
  return out + ";";
}

// The PNG of OneBitPngOfRuns with a private chunk of Padding bytes before its image data: the
// file is large enough to claim the picture, its image data is not.
inline std::string OneBitPngOfRunsPadded(uint32_t Side, size_t Padding) {
  const std::string png = OneBitPngOfRuns(Side);
  // The signature and the header chunk take 33 bytes; the private chunk's CRC is not checked
  // by readers of chunks they do not know, but is written right all the same.
  uint32_t crcTable[256];
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    crcTable[n] = c;
  }
  std::string chunk;
  for (int i = 3; i >= 0; --i) chunk += char((Padding >> (8 * i)) & 0xFF);
  const std::string body = "prVt" + std::string(Padding, '\0');
  chunk += body;
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char ch : body) crc = crcTable[(crc ^ ch) & 0xFF] ^ (crc >> 8);
  crc ^= 0xFFFFFFFFu;
  for (int i = 3; i >= 0; --i) chunk += char((crc >> (8 * i)) & 0xFF);
  return png.substr(0, 33) + chunk + png.substr(33);
}

// The TIFF of PackBitsTiff with Padding bytes after its strip that no tag points at.
inline std::string PackBitsTiffPadded(uint32_t Side, size_t Padding) {
  return PackBitsTiff(Side) + std::string(Padding, '\0');
}

// The TIFF of PackBitsTiff whose strip holds Padding bytes after the runs that fill the picture.
inline std::string PackBitsTiffPaddedInside(uint32_t Side, size_t Padding) {
  std::string f = PackBitsTiff(Side) + std::string(Padding, '\0');
  const size_t countAt = 8 + 2 + 7 * 12 + 8;  // the strip byte count, the last of eight entries
  uint32_t count = 0;
  for (int i = 0; i < 4; ++i) count |= uint32_t(uint8_t(f[countAt + size_t(i)])) << (8 * i);
  count += uint32_t(Padding);
  for (int i = 0; i < 4; ++i) f[countAt + size_t(i)] = char((count >> (8 * i)) & 0xFF);
  return f;
}

// The PNG of OneBitPngOfRuns whose image data holds Padding zero bytes after the zlib stream.
inline std::string OneBitPngOfRunsPaddedInside(uint32_t Side, size_t Padding) {
  const std::string png = OneBitPngOfRuns(Side);
  uint32_t len = 0;
  for (int i = 0; i < 4; ++i) len = len << 8 | uint8_t(png[33 + size_t(i)]);
  return OneBitPngOf(Side, Side, png.substr(41, len) + std::string(Padding, '\0'));
}

// The EMF of Made (drawn in pixels), its header claiming Side by Side pixels.
inline std::string EmfOfFrame(const TEmf& Made, uint32_t Side) {
  std::string b = Made.Bytes();
  const auto put = [&](size_t At, uint32_t V) {
    for (int i = 0; i < 4; ++i) b[At + size_t(i)] = char((V >> (8 * i)) & 0xFF);
  };
  put(16, Side - 1);  // bounds, pixels
  put(20, Side - 1);
  put(32, uint32_t(Side * 2645ull / 100));  // frame, 0.01 mm
  put(36, uint32_t(Side * 2645ull / 100));
  return b;
}

// An EMF of 2000 by 2000 pixels: one POLYPOLYGON16 record of Shapes triangles, each as large as
// the picture (16 bytes a triangle: 64 KB for 4,000).
inline std::string PolyPolygonOfFrameTriangles(int Shapes = 4000) {
  TEmf f;
  f.Fill(Blue).Ints(19, {2});  // filled where any triangle is (winding)
  TBytes b;
  b.Ints({0, 0, 100, 100}).U32(uint32_t(Shapes)).U32(uint32_t(Shapes * 3));
  for (int i = 0; i < Shapes; ++i) b.U32(3);
  for (int i = 0; i < Shapes; ++i) b.I16(i % 2).I16(0).I16(1999).I16(i % 3).I16(i % 5).I16(1999);
  f.Add(91, b.B);
  return EmfOfFrame(f, 2000);
}

// A placeable WMF of 9600 by 9600 pixels (one unit an inch): one META_POLYPOLYGON of Shapes
// triangles as large as the picture.
inline std::string WmfPolyPolygonOfFrameTriangles(int Shapes = 4000) {
  TWmf f;
  f.Brush(Blue).Select(0).NullPen().Select(1);
  TBytes b;
  b.U16(unsigned(Shapes));
  for (int i = 0; i < Shapes; ++i) b.U16(3);
  for (int i = 0; i < Shapes; ++i) b.I16(i % 2).I16(0).I16(100).I16(i % 3).I16(i % 5).I16(100);
  f.Add(0x0538, b.B);
  std::string w = f.Bytes();
  w[14] = 1, w[15] = 0;
  unsigned sum = 0;
  for (int i = 0; i < 10; ++i)
    sum ^= unsigned(uint8_t(w[size_t(2 * i)])) | unsigned(uint8_t(w[size_t(2 * i + 1)])) << 8;
  w[20] = char(sum & 0xFF), w[21] = char(sum >> 8);
  return w;
}

// An EMF of 2000 by 2000 pixels: Lines lines across it drawn with a pen as wide as the picture
// (one POLYLINE16 record each, 40 bytes).
inline std::string ThickLinesAcross(int Lines = 1000) {
  TEmf f;
  f.Pen(1, Blue, 2000).Select(1);
  for (int i = 0; i < Lines; ++i) f.Points(87, {{0, 1000}, {1999, 1000 + i % 2}}, true);
  return EmfOfFrame(f, 2000);
}

// An EMF of 2000 by 2000 pixels: Times a 1 by 1 picture stretched over the whole picture.
inline std::string PixelStretchedOften(int Times = 1000) {
  TBytes bmi;
  bmi.U32(40).I32(1).I32(1).U16(1).U16(24).U32(0).U32(4).I32(3780).I32(3780).U32(0).U32(0);
  const std::pair<std::string, std::string> dib{bmi.B, TBytes().U8(0x80).U8(0x40).U8(0x20).U8(0).B};
  TEmf f;
  for (int i = 0; i < Times; ++i) f.StretchDib(dib, 0, 0, 2000, 2000, {0, 0, 1, 1});
  return EmfOfFrame(f, 2000);
}

// A placeable WMF of about Bytes bytes drawing small triangles in a grid in four colours, as a
// large legitimate drawing does: the size of its records, not its claims, makes it costly.
inline std::string LargeDrawing(size_t Bytes) {
  TWmf f;
  const uint32_t colours[] = {Red, Green, Blue, Yellow};
  for (uint32_t c : colours) f.Brush(c);  // slots 0 to 3
  f.NullPen();                            // slot 4
  f.Select(4);
  size_t size = 22 + 18 + 6;
  for (size_t i = 0; size < Bytes; ++i) {
    const int x = int(i % 100), y = int((i / 100) % 100);
    if (i % 7 == 0) {
      f.Select(int((i / 7) % 4));
      size += 8;
    }
    f.Words(0x0324, {3, x, y, x + 1, y, x, y + 1});
    size += 20;
  }
  return f.Bytes();
}

// A metafile in our own stream form: a frame (0.01 mm) and records of a type, parameters and
// data each.
inline std::string OwnForm(const std::array<int32_t, 4>& Frame,
                           const std::vector<std::pair<TEmrType, std::pair<std::vector<int32_t>, std::string>>>& Records) {
  TBytes b;
  b.Raw("TEMF").U32(0).U32(1);
  b.Ints({0, 0, 100, 100}).Ints({Frame[0], Frame[1], Frame[2], Frame[3]});
  b.Ints({1920, 1080, 508, 286, 96, 96}).U32(0).U32(uint32_t(Records.size()));
  for (const auto& [type, rec] : Records) {
    b.U32(type).U32(uint32_t(rec.first.size()));
    for (int32_t v : rec.first) b.I32(v);
    b.U32(0).Ints({0, 0, 0, 0}).U8(0).U32(uint32_t(rec.second.size())).Raw(rec.second);
  }
  const uint32_t size = uint32_t(b.B.size());
  for (int i = 0; i < 4; ++i) b.B[4 + size_t(i)] = char((size >> (8 * i)) & 0xFF);
  return b.B;
}

// About a kilobyte of our own form: a picture of 8.7 by 8.7 metres that plays a small metafile
// (a red rectangle) five times, as a metafile played onto a recording keeps it.
inline std::string OwnFormOfNestedPictures() {
  const std::string inner = OwnForm({0, 0, 2645, 2645}, {{EMR_RECTANGLE, {{10, 10, 90, 90}, ""}}});
  std::vector<std::pair<TEmrType, std::pair<std::vector<int32_t>, std::string>>> records;
  for (int i = 0; i < 5; ++i) records.push_back({EMR_PLAYMETAFILE, {{i * 100, 0, i * 100 + 100, 100}, inner}});
  return OwnForm({0, 0, 866000, 866000}, records);
}

// Our own form, a few hundred bytes: a frame Width (0.01 mm) wide and a pixel high that plays a
// small metafile over the whole of it. Saved as EMF or WMF, the played metafile is
// drawn into pixels: at the frame's width it would be a picture of millions of pixels a row.
inline std::string OwnFormOfLongFrame(int32_t Width = 2000000000) {
  const std::string inner = OwnForm({0, 0, 2645, 2645}, {{EMR_RECTANGLE, {{10, 10, 90, 90}, ""}}});
  const int32_t pixels = int32_t(int64_t(Width) * 96 / 2540);
  return OwnForm({0, 0, Width, 20}, {{EMR_PLAYMETAFILE, {{0, 0, pixels, 1}, inner}}});
}

// Our own form of a 400 by 200 pixel drawing of Curves Bézier curves, each after States
// changes of the text colour (records that set state, which every curve drawn into pixels
// meets).
inline std::string OwnFormOfCurves(int Curves, int States) {
  std::vector<std::pair<TEmrType, std::pair<std::vector<int32_t>, std::string>>> records;
  for (int i = 0; i < Curves; ++i) {
    for (int k = 0; k < States; ++k) records.push_back({EMR_SETTEXTCOLOR, {{i * 256 + k % 256}, ""}});
    const int x = 10 + (i * 7) % 330;
    records.push_back({EMR_POLYBEZIER, {{x, 190, x + 10, 10, x + 40, 10, x + 50, 190}, ""}});
  }
  return OwnForm({0, 0, 10583, 5292}, records);
}

}  // namespace HostilePictures
