// Metafiles built byte by byte for the tests and benchmarks: TBytes writes little-endian values,
// TEmf an enhanced metafile (EMF) of a 100 by 100 pixel picture record by record, TWmf a Windows
// metafile (WMF) of a 100 by 100 unit picture, placeable or plain.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace MetafileBuilders {

// Little-endian bytes.
struct TBytes {
  std::string B;
  // Keeps only the low byte of V, which lets U16 pass its whole value for the low byte without
  // masking it first.
  TBytes& U8(unsigned V) {
    B += char(V & 0xFF);
    return *this;
  }
  // Low byte first: U16(0x1234) appends 34 12, and bits above the sixteenth are dropped.
  TBytes& U16(unsigned V) { return U8(V).U8(V >> 8); }
  TBytes& U32(uint32_t V) { return U16(V & 0xFFFF).U16(V >> 16); }
  TBytes& I32(int32_t V) { return U32(uint32_t(V)); }
  TBytes& I16(int V) { return U16(unsigned(V) & 0xFFFF); }
  // Appends the bit pattern, not a converted number: 1.0f becomes 00 00 80 3F.
  TBytes& F32(float V) {
    uint32_t u;
    std::memcpy(&u, &V, 4);
    return U32(u);
  }
  TBytes& Ints(std::initializer_list<int32_t> V) {
    for (int32_t v : V) I32(v);
    return *this;
  }
  TBytes& Raw(const std::string& S) {
    B += S;
    return *this;
  }
  // Counts from the start of the buffer, so it aligns a record only when that record has a TBytes
  // of its own. To must not be zero.
  TBytes& Pad(size_t To) {
    while (B.size() % To) B += '\0';
    return *this;
  }
};

// The high bit tells a stock object from a slot number: Stock(8) is 0x80000008, the null pen that
// NoPen selects.
constexpr int32_t Stock(int N) { return int32_t(0x80000000u | unsigned(N)); }
// Red sits in the lowest byte, so U32 writes red, green, blue and a zero in that order.
constexpr uint32_t Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, Yellow = 0x00FFFF, White = 0xFFFFFF;

// An EMF of a 100 by 100 pixel picture whose device is a 96 dpi screen: logical units are
// pixels until a record maps them otherwise.
class TEmf {
 public:
  TEmf& Add(uint32_t Type, const std::string& Body) {
    TBytes r;
    // The size field must agree with what Pad adds: a 5-byte body gives 8 + 8 = 16, and the 13
    // bytes written are padded to 16.
    r.U32(Type).U32(uint32_t(8 + ((Body.size() + 3) & ~size_t(3)))).Raw(Body).Pad(4);
    FRecords.push_back(r.B);
    return *this;
  }
  TEmf& Ints(uint32_t Type, std::initializer_list<int32_t> V) { return Add(Type, TBytes().Ints(V).B); }
  // Common records.
  TEmf& Brush(int32_t Slot, uint32_t Color, uint32_t Style = 0, uint32_t Hatch = 0) {
    // The record stores the style before the colour, unlike the argument order.
    return Ints(39, {Slot, int32_t(Style), int32_t(Color), int32_t(Hatch)});
  }
  TEmf& Pen(int32_t Slot, uint32_t Color, int32_t Width) {
    return Add(95, TBytes().Ints({Slot, 0, 0, 0, 0, int32_t(0x00010000 | 0x2000 | 0x200), Width, 0, int32_t(Color), 0, 0}).B);
  }
  TEmf& Select(int32_t Slot) { return Ints(37, {Slot}); }
  TEmf& NoPen() { return Select(Stock(8)); }
  // Takes slot 1, so an object of the caller's own needs another slot.
  TEmf& Fill(uint32_t Color) { return Brush(1, Color).Select(1).NoPen(); }
  TEmf& Rect(int32_t L, int32_t T, int32_t R, int32_t B) { return Ints(43, {L, T, R, B}); }
  TEmf& Points(uint32_t Type, std::initializer_list<std::pair<int, int>> P, bool Short) {
    TBytes b;
    b.Ints({0, 0, 100, 100}).U32(uint32_t(P.size()));
    // Short must suit the record type, as nothing here checks that the two agree.
    for (auto [x, y] : P) Short ? b.I16(x).I16(y) : b.I32(x).I32(y);
    return Add(Type, b.B);
  }
  TEmf& XForm(uint32_t Type, float M11, float M12, float M21, float M22, float Dx, float Dy, int32_t Mode = -1) {
    TBytes b;
    b.F32(M11).F32(M12).F32(M21).F32(M22).F32(Dx).F32(Dy);
    // A negative Mode is left out, giving a body of 24 bytes instead of 28.
    if (Mode >= 0) b.I32(Mode);
    return Add(Type, b.B);
  }
  TEmf& ClipRects(int32_t Mode, std::initializer_list<std::array<int32_t, 4>> Rects) {
    TBytes rgn;
    // Two rectangles give a count of 2 and 32 bytes of data; the bounds stay at the whole picture
    // whatever the rectangles are.
    rgn.U32(32).U32(1).U32(uint32_t(Rects.size())).U32(uint32_t(16 * Rects.size())).Ints({0, 0, 100, 100});
    for (const auto& r : Rects) rgn.Ints({r[0], r[1], r[2], r[3]});
    return Add(75, TBytes().U32(uint32_t(rgn.B.size())).I32(Mode).Raw(rgn.B).B);
  }
  TEmf& Font(int32_t Slot, const std::u16string& Face, int32_t Height, int Charset = 0, int32_t Escapement = 0) {
    TBytes b;
    b.I32(Slot).Ints({Height, 0, Escapement, Escapement, 400}).U8(0).U8(0).U8(0).U8(unsigned(Charset)).U8(0).U8(0).U8(0).U8(0);
    // The name fills exactly 32 units; one of 32 or more is cut and has no closing zero.
    for (size_t i = 0; i < 32; ++i) b.U16(i < Face.size() ? Face[i] : 0);
    return Add(82, b.B);
  }
  TEmf& Text(int32_t X, int32_t Y, const std::u16string& S) {
    TBytes b;
    // 76 is where the letters start, counted from the record's start: 8 bytes of type and size,
    // then 68 of body including the zero written next. A field added before the letters must move
    // it.
    b.Ints({0, 0, 100, 100}).U32(1).F32(0).F32(0).Ints({X, Y}).U32(uint32_t(S.size())).U32(76).U32(0).Ints({0, 0, 0, 0});
    b.U32(0);
    for (char16_t c : S) b.U16(c);
    return Add(84, b.B);
  }
  TEmf& AnsiText(int32_t X, int32_t Y, const std::string& S) {
    TBytes b;
    b.Ints({0, 0, 100, 100}).U32(1).F32(0).F32(0).Ints({X, Y}).U32(uint32_t(S.size())).U32(76).U32(0).Ints({0, 0, 0, 0});
    b.U32(0).Raw(S);
    return Add(83, b.B);
  }
  // STRETCHDIBITS of a DIB (header and colours, pixels) onto (X, Y, W, H) from its source
  // rectangle.
  TEmf& StretchDib(const std::pair<std::string, std::string>& Dib, int32_t X, int32_t Y, int32_t W, int32_t H,
                   std::array<int32_t, 4> Src, uint32_t Rop = 0x00CC0020) {
    const auto& [bmi, bits] = Dib;
    TBytes b;
    b.Ints({0, 0, 100, 100, X, Y, Src[0], Src[1], Src[2], Src[3]});
    // Offsets count from the record's start: 8 + 40 + 16 + 16 = 80 bytes come before the bitmap
    // header. With a 40-byte header the pixels start at 120.
    b.U32(80).U32(uint32_t(bmi.size())).U32(uint32_t(80 + bmi.size())).U32(uint32_t(bits.size()));
    b.U32(0).U32(Rop).I32(W).I32(H).Raw(bmi).Raw(bits);
    return Add(81, b.B);
  }
  std::string Bytes(int Handles = 16) const {
    // 108 bytes of header and 20 of end record, both written below; the total has to be known
    // before the header is.
    size_t total = 108 + 20;
    for (const auto& r : FRecords) total += r.size();
    TBytes h;
    h.U32(1).U32(108).Ints({0, 0, 99, 99, 0, 0, 2645, 2645}).U32(0x464D4520).U32(0x10000).U32(uint32_t(total));
    // The count includes the header and the end record. Slots used by the records should stay
    // below Handles.
    h.U32(uint32_t(FRecords.size() + 2)).U16(unsigned(Handles)).U16(0).U32(0).U32(0).U32(0);
    // 960 pixels over 254 mm make 96 an inch, so the 100 pixels match the frame's 2645 hundredths
    // of a millimetre.
    h.Ints({960, 960, 254, 254}).U32(0).U32(0).U32(0).Ints({254000, 254000});
    for (const auto& r : FRecords) h.Raw(r);
    // The end record repeats its own size as its last field.
    h.U32(14).U32(20).U32(0).U32(16).U32(20);
    return h.B;
  }

 private:
  std::vector<std::string> FRecords;
};

// A WMF of a 100 by 100 unit picture (96 units an inch when placeable: pixels).
class TWmf {
 public:
  TWmf& Add(uint16_t Function, const std::string& Params) {
    TBytes r;
    // Sizes are in 16-bit words, three of them for the size and function: 5 bytes of parameters
    // give 3 + 3 = 6 words, and Pad fills the odd byte.
    r.U32(uint32_t(3 + (Params.size() + 1) / 2)).U16(Function).Raw(Params).Pad(2);
    FRecords.push_back(r.B);
    return *this;
  }
  TWmf& Words(uint16_t Function, std::initializer_list<int> V) {
    TBytes b;
    for (int v : V) b.I16(v);
    return Add(Function, b.B);
  }
  TWmf& Brush(uint32_t Color, int Style = 0, int Hatch = 0) {
    return Add(0x02FC, TBytes().U16(unsigned(Style)).U32(Color).U16(unsigned(Hatch)).B);
  }
  TWmf& NullPen() { return Add(0x02FA, TBytes().U16(5).I16(0).I16(0).U32(0).B); }
  // Creation records carry no slot number: a new object takes the lowest free slot, so the order
  // of the Brush and NullPen calls decides what Slot means.
  TWmf& Select(int Slot) { return Words(0x012D, {Slot}); }
  // A red brush in slot 0 and no pen in slot 1, selected.
  TWmf& FillRed() { return Brush(Red).Select(0).NullPen().Select(1); }
  // WMF parameters are stored last first, hence bottom, right, top, left.
  TWmf& Rect(int L, int T, int R, int B) { return Words(0x041B, {B, R, T, L}); }
  std::string Bytes(bool Placeable = true, int Objects = 8) const {
    TBytes f;
    if (Placeable) {
      f.U32(0x9AC6CDD7).U16(0).I16(0).I16(0).I16(100).I16(100).U16(96).U32(0);
      uint16_t sum = 0;
      // The checksum is the exclusive or of the ten words before it, so changing one of them later
      // means computing it again.
      for (size_t i = 0; i < 20; i += 2) sum ^= uint16_t(uint8_t(f.B[i]) | uint8_t(f.B[i + 1]) << 8);
      f.U16(sum);
    }
    // Nine words of header and three of end record; the placeable header is not counted. The
    // longest record starts at 3 because the end record is that long even when there are no
    // others.
    size_t words = 9 + 3;
    size_t longest = 3;
    for (const auto& r : FRecords) words += r.size() / 2, longest = std::max(longest, r.size() / 2);
    f.U16(1).U16(9).U16(0x0300).U32(uint32_t(words)).U16(unsigned(Objects)).U32(uint32_t(longest)).U16(0);
    for (const auto& r : FRecords) f.Raw(r);
    f.U32(3).U16(0);
    return f.B;
  }

 private:
  std::vector<std::string> FRecords;
};

}  // namespace MetafileBuilders
