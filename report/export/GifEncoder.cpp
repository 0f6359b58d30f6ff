/*
 * Writes one bitmap as a GIF: the pixels are brought to 8 bits, the head goes out in one write,
 * then the compressed pixels and the closing bytes. The LZW encoder pulls pixels row by row, looks
 * up pairs of prefix and pixel in a hash table and emits codes whose width follows the table's
 * growth. Codes are packed into bytes, and bytes into length-prefixed blocks. An encoder object
 * serves one Compress call, because its pixel position and bit buffer are not reset.
 */
#include "report/export/GifEncoder.h"

#include <array>
#include <cstring>

namespace {

constexpr int HashSize = 5003;          // prime, about 80% occupancy at 4096 codes
constexpr int HashShift = 4;            // 8 minus the doublings of HashSize to reach 65536
constexpr int MaxBits = 12;
constexpr int MaxMaxCode = 1 << MaxBits;
constexpr int InitBits = 9;
constexpr int ClearCode = 256;
constexpr int EndCode = 257;
constexpr int BlockLimit = 254;

constexpr unsigned Masks[17] = {0x0000, 0x0001, 0x0003, 0x0007, 0x000F, 0x001F, 0x003F, 0x007F, 0x00FF,
                                0x01FF, 0x03FF, 0x07FF, 0x0FFF, 0x1FFF, 0x3FFF, 0x7FFF, 0xFFFF};

constexpr int MaxCodeOf(int Bits) { return (1 << Bits) - 1; }

// One call's state; the tables are fixed size, so nothing grows with the picture.
class TGifLzw {
 public:
  TGifLzw(TStream* Stream, TBitmap* Bitmap) : FStream(Stream), FBitmap(Bitmap) {
    FLeft = Int64(Bitmap->Width()) * Bitmap->Height();
  }

  void Compress() {
    FBits = InitBits;
    FMaxCode = MaxCodeOf(FBits);
    FFreeCode = ClearCode + 2;
    FClearPending = false;
    FKeys.fill(-1);
    int prefix = 0;
    if (!NextPixel(prefix)) {
      // No pixels: a valid empty code stream rather than a stray code.
      Output(ClearCode);
      Output(EndCode);
      return;
    }
    Output(ClearCode);
    int c;
    while (NextPixel(c)) {
      const int key = (c << MaxBits) + prefix;
      // With byte pixels and 12-bit prefixes this is at most 4095, so the first probe falls inside
      // the table.
      int i = (c << HashShift) ^ prefix;
      if (FKeys[i] == key) {
        prefix = FCodes[i];
        continue;
      }
      if (FKeys[i] >= 0) {
        const int disp = i == 0 ? 1 : HashSize - i;
        bool found = false;
        do {
          if ((i -= disp) < 0) i += HashSize;
          if (FKeys[i] == key) {
            prefix = FCodes[i];
            found = true;
            break;
          }
        } while (FKeys[i] > 0);
        if (found) continue;
      }
      Output(prefix);
      prefix = c;
      if (FFreeCode < MaxMaxCode) {
        FCodes[i] = FFreeCode++;
        FKeys[i] = key;
      } else {
        // All 4096 codes are taken, so the table starts over. The clear code still goes out at the
        // current width, and Output drops to 9 bits after it.
        FKeys.fill(-1);
        FFreeCode = ClearCode + 2;
        FClearPending = true;
        Output(ClearCode);
      }
    }
    Output(prefix);
    Output(EndCode);
  }

 private:
  bool NextPixel(int& Pixel) {
    // Tested before ScanLine, so no row is requested for an empty bitmap or past the last pixel.
    if (FLeft <= 0) return false;
    if (!FRow || FX >= FBitmap->Width()) {
      if (FRow) ++FY;
      FRow = static_cast<const Byte*>(FBitmap->ScanLine(FY));
      FX = 0;
    }
    Pixel = FRow[FX++];
    --FLeft;
    return true;
  }

  // Packs codes low bits first. From an empty buffer, 256 at 9 bits gives byte 0x00 and leaves one
  // set bit; 257 then gives 0x03 and leaves two bits, which the end code flushes as 0x02.
  void Output(int Code) {
    FAccum &= Masks[FPending];
    FAccum = FPending > 0 ? FAccum | (unsigned(Code) << FPending) : unsigned(Code);
    FPending += FBits;
    while (FPending >= 8) {
      PutByte(Byte(FAccum & 0xFF));
      FAccum >>= 8;
      FPending -= 8;
    }
    // Checked after the code is written, so a new width applies from the next one: once 511 is
    // assigned, FFreeCode is 512, one more 9-bit code goes out and 10 bits follow. At 12 bits the
    // limit is 4096, which FFreeCode cannot exceed.
    if (FFreeCode > FMaxCode || FClearPending) {
      if (FClearPending) {
        FBits = InitBits;
        FMaxCode = MaxCodeOf(FBits);
        FClearPending = false;
      } else {
        ++FBits;
        FMaxCode = FBits == MaxBits ? MaxMaxCode : MaxCodeOf(FBits);
      }
    }
    if (Code == EndCode) {
      while (FPending > 0) {
        PutByte(Byte(FAccum & 0xFF));
        FAccum >>= 8;
        FPending -= 8;
      }
      FlushBlock();
    }
  }

  void PutByte(Byte B) {
    FBlock[FFill++] = B;
    if (FFill >= BlockLimit) FlushBlock();
  }

  void FlushBlock() {
    // A zero length would end the image data early; WriteGIF writes that terminator itself.
    if (FFill == 0) return;
    const Byte len = Byte(FFill);
    FStream->WriteBuffer(&len, 1);
    FStream->WriteBuffer(FBlock.data(), FFill);
    FFill = 0;
  }

  TStream* FStream;
  TBitmap* FBitmap;
  Int64 FLeft = 0;
  Integer FX = 0, FY = 0;
  const Byte* FRow = nullptr;
  int FBits = InitBits, FMaxCode = 0, FFreeCode = 0;
  bool FClearPending = false;
  std::array<int32_t, HashSize> FKeys{};
  std::array<uint16_t, HashSize> FCodes{};
  unsigned FAccum = 0;
  int FPending = 0;
  std::array<Byte, 256> FBlock{};
  int FFill = 0;
};

void PutWord(Byte*& P, unsigned V) {
  *P++ = Byte(V & 0xFF);
  *P++ = Byte((V >> 8) & 0xFF);
}

}  // namespace

void WriteGIF(TStream* Stream, TBitmap* Bitmap) {
  Bitmap->SetPixelFormat(pf8bit);
  const unsigned w = unsigned(Bitmap->Width()) & 0xFFFF, h = unsigned(Bitmap->Height()) & 0xFFFF;
  // Header, screen descriptor, colour table, control and comment extensions, image descriptor
  // and the code size: everything before the image data, in one write.
  std::array<Byte, 6 + 7 + 768 + 8 + 14 + 10 + 1> head{};
  Byte* p = head.data();
  std::memcpy(p, "GIF89a", 6);
  p += 6;
  PutWord(p, w);
  PutWord(p, h);
  *p++ = 0xE7;
  *p++ = 0;
  *p++ = 0;
  const std::vector<RGBQUAD>& pal = Bitmap->Palette();
  for (size_t i = 0; i < 256; ++i) {
    // Entries past a short palette are black; no pixel refers to them.
    const RGBQUAD q = i < pal.size() ? pal[i] : RGBQUAD{0, 0, 0, 0};
    *p++ = q.rgbRed;
    *p++ = q.rgbGreen;
    *p++ = q.rgbBlue;
  }
  const Byte control[8] = {0x21, 0xF9, 4, 0, 0, 0, 0, 0};
  std::memcpy(p, control, sizeof control);
  p += sizeof control;
  const Byte comment[14] = {0x21, 0xFE, 10, 'V', 'i', 'd', 'u', 'Z', 'o', 'z', 'o', 'r', 'a', 0};
  std::memcpy(p, comment, sizeof comment);
  p += sizeof comment;
  *p++ = 0x2C;
  PutWord(p, 0);
  PutWord(p, 0);
  PutWord(p, w);
  PutWord(p, h);
  *p++ = 0;
  *p++ = 8;
  Stream->WriteBuffer(head.data(), Int64(p - head.data()));
  TGifLzw(Stream, Bitmap).Compress();
  const Byte tail[2] = {0, 0x3B};
  Stream->WriteBuffer(tail, 2);
}
