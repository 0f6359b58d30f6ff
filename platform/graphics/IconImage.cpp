// TIcon: icon files with DIB (colour + AND mask) or PNG entries.
#include <cstring>

#include "platform/classes/Streams.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/internal/GraphicsInternal.h"

using namespace GraphicsDetail;

// Keeps an icon file's bytes in FData for saving and one decoded entry in FBitmap, which supplies
// the size, the drawing and, on first request, the GDI handle. LoadFromStream checks the
// directory, picks an entry by area and depth, and decodes it as PNG or through DecodeDibEntry.
// CheckIconBytes checks every entry and keeps no picture. FHandle is made from FBitmap and cached,
// so code that replaces the bitmap must free the handle too.
TESSOR_IMPLEMENT_CLASS(TIcon, TGraphic)

namespace {

const char16_t* const IconInvalid = u"تصویر آیکون معتبر نیست";

// What an icon's DIB entry holds, checked against the entry's size.
struct TDibEntry {
  Cardinal Header = 0;
  Int64 Width = 0, Height = 0;
  size_t PalBytes = 0, XorBytes = 0, AndRow = 0, AndBytes = 0;
};

// Throws unless header, palette and colour rows fit in N. The AND mask is not part of that test,
// so the caller compares AndBytes itself. A 32 x 32 entry at 4 bits with a 40-byte header has a
// 64-byte palette, 512 colour bytes and 128 mask bytes.
TDibEntry CheckDibEntry(const Byte* D, size_t N) {
  if (N < 40 || LittleU32(D) < 40 || LittleU32(D) > N) throw EInvalidGraphic(IconInvalid);
  TDibEntry e;
  e.Header = LittleU32(D);
  e.Width = int32_t(LittleU32(D + 4));
  const Int64 h2 = int32_t(LittleU32(D + 8));
  const Integer bits = LittleU16(D + 14);
  const Cardinal clrUsed = LittleU32(D + 32);
  // The stored height covers colour rows and mask rows together, so a 32-pixel icon stores 64;
  // zero, negative and odd values are refused.
  if (h2 <= 0 || h2 % 2) throw EInvalidGraphic(IconInvalid);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) throw EInvalidGraphic(IconInvalid);
  e.Height = h2 / 2;
  CheckGraphicSize(e.Width, e.Height, IconInvalid);
  // Palette entries take four bytes, and a zero clrUsed means the full table: 8 bits gives 256 * 4
  // = 1024.
  e.PalBytes = bits <= 8 ? size_t(clrUsed ? clrUsed : (1u << bits)) * 4 : 0;
  if (bits <= 8 && clrUsed > (1u << bits)) throw EInvalidGraphic(IconInvalid);
  e.XorBytes = size_t(DibRowBytes(Integer(e.Width), bits)) * size_t(e.Height);
  e.AndRow = size_t(DibRowBytes(Integer(e.Width), 1));
  e.AndBytes = e.AndRow * size_t(e.Height);
  if (e.Header + e.PalBytes + e.XorBytes > N) throw EInvalidGraphic(IconInvalid);
  return e;
}

QImage DecodeDibEntry(const Byte* D, size_t N) {
  const TDibEntry e = CheckDibEntry(D, N);
  const Cardinal hdr = e.Header;
  const Int64 w = e.Width, h = e.Height;
  const size_t palBytes = e.PalBytes, xorBytes = e.XorBytes, andRow = e.AndRow, andBytes = e.AndBytes;
  // The colour part as a BMP file of half the height.
  std::vector<Byte> bmp(14, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  // With a 40-byte header and a 64-byte palette the pixels start at 14 + 40 + 64 = 118.
  Cardinal total = Cardinal(14 + hdr + palBytes + xorBytes), off = Cardinal(14 + hdr + palBytes);
  std::memcpy(&bmp[2], &total, 4);
  std::memcpy(&bmp[10], &off, 4);
  bmp.insert(bmp.end(), D, D + hdr + palBytes + xorBytes);
  int32_t hh = int32_t(h);
  // The copied header still holds the doubled height, which would claim twice the rows that were
  // copied.
  std::memcpy(&bmp[14 + 8], &hh, 4);
  TBmpImage colour = DecodeBmp(bmp.data(), bmp.size());
  QImage img = colour.Image.convertToFormat(QImage::Format_ARGB32);
  bool hasAlpha = colour.Image.format() == QImage::Format_ARGB32;
  const Byte* mask = D + hdr + palBytes + xorBytes;
  // A mask that does not fit is ignored whole; pixels then keep the colour part's alpha, or become
  // opaque if it has none.
  bool hasMask = hdr + palBytes + xorBytes + andBytes <= N;
  for (Integer y = 0; y < Integer(h); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    // Mask rows run bottom-up: with h = 32, output row 0 reads mask row 31.
    const Byte* m = hasMask ? mask + andRow * size_t(h - 1 - y) : nullptr;
    for (Integer x = 0; x < Integer(w); ++x) {
      // The leftmost pixel is the top bit, so x = 10 reads bit 5 of byte 1; a set bit means
      // transparent.
      bool clear = m && ((m[x / 8] >> (7 - x % 8)) & 1);
      if (clear) line[x] = 0;
      else if (!hasAlpha) line[x] |= 0xFF000000u;
    }
  }
  return img;
}

}  // namespace

TIcon::TIcon() = default;
TIcon::~TIcon() { FreeHandle(); }

void TIcon::FreeHandle() {
  if (FHandle) DestroyIcon(FHandle);
  FHandle = nullptr;
}

// Null without a bitmap. This object owns the handle and destroys it on the next load or
// assignment, so callers must not destroy or keep it.
HICON TIcon::Handle() {
  if (!FHandle && FBitmap) FHandle = CreateIconFromImage(BitmapPixels(*FBitmap));
  return FHandle;
}

void TIcon::Assign(TPersistent* Source) {
  if (!Source) {
    FreeHandle();
    FData.clear();
    FBitmap.reset();
    Changed();
  } else if (auto* i = dynamic_cast<TIcon*>(Source)) {
    // Self-assignment would otherwise reset FBitmap before copying from it.
    if (i == this) return;
    FreeHandle();
    FData = i->FData;
    FBitmap.reset();
    if (i->FBitmap) {
      FBitmap = std::make_unique<TBitmap>();
      FBitmap->Assign(i->FBitmap.get());
    }
    Changed();
  } else {
    inherited::Assign(Source);
  }
}

Integer TIcon::GetWidth() const { return FBitmap ? FBitmap->Width() : 0; }
Integer TIcon::GetHeight() const { return FBitmap ? FBitmap->Height() : 0; }

namespace {

// The entry count of an icon or cursor file's directory, checked against the file.
Integer IconCount(const std::vector<Byte>& data) {
  if (data.size() < 6 || LittleU16(data.data()) != 0 || (LittleU16(data.data() + 2) != 1 && LittleU16(data.data() + 2) != 2))
    throw EInvalidGraphic(IconInvalid);
  Integer count = LittleU16(data.data() + 4);
  // Six header bytes and 16 for each entry: three entries need 54.
  if (count == 0 || data.size() < 6 + size_t(count) * 16) throw EInvalidGraphic(IconInvalid);
  return count;
}

// An entry's bytes, inside the file.
const Byte* IconEntry(const std::vector<Byte>& data, Integer I, Cardinal& Size) {
  const Byte* e = data.data() + 6 + size_t(I) * 16;
  Cardinal offset = LittleU32(e + 12);
  Size = LittleU32(e + 8);
  // Subtracting keeps the test from wrapping as offset + Size could. The minimum of 8 lets
  // IsPngEntry read its four bytes.
  if (offset >= data.size() || Size > data.size() - offset || Size < 8) throw EInvalidGraphic(IconInvalid);
  return data.data() + offset;
}

bool IsPngEntry(const Byte* d) { return d[0] == 0x89 && d[1] == 'P' && d[2] == 'N' && d[3] == 'G'; }

}  // namespace

void CheckIconBytes(const Byte* Data, size_t Size) {
  const std::vector<Byte> data(Data, Data + Size);
  const Integer count = IconCount(data);
  for (Integer i = 0; i < count; ++i) {
    Cardinal size = 0;
    const Byte* d = IconEntry(data, i, size);
    if (IsPngEntry(d)) CheckPngBytes(d, size);
    else CheckDibEntry(d, size);
  }
}

void TIcon::LoadFromStream(TStream* Stream) {
  std::vector<Byte> data = ReadRest(Stream);
  const Integer count = IconCount(data);
  // The largest entry, the deepest of equal ones.
  Integer best = -1;
  Int64 bestArea = -1;
  Integer bestBits = -1;
  for (Integer i = 0; i < count; ++i) {
    const Byte* e = data.data() + 6 + size_t(i) * 16;
    // A side is stored in one byte, where 0 means 256.
    Int64 w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    Integer bits = LittleU16(e + 6);
    // With equal area and depth the earlier entry stays.
    if (w * h > bestArea || (w * h == bestArea && bits > bestBits)) best = i, bestArea = w * h, bestBits = bits;
  }
  Cardinal size = 0;
  const Byte* d = IconEntry(data, best, size);
  QImage img;
  if (IsPngEntry(d)) {
    TMemoryStream ms;
    ms.WriteBuffer(d, size);
    ms.SetPosition(0);
    TPngImage png;
    png.LoadFromStream(&ms);
    TBitmap b;
    b.Assign(&png);
    img = BitmapPixels(b).convertToFormat(QImage::Format_ARGB32);
  } else {
    img = DecodeDibEntry(d, size);
  }
  auto b = std::make_unique<TBitmap>();
  SetBitmapPixels(*b, img);
  b->SetPixelFormat(pf32bit);
  b->SetAlphaFormat(true);
  // Decoding is finished before a field changes, so a file refused above leaves the old picture,
  // bytes and handle in place.
  FreeHandle();
  FBitmap = std::move(b);
  FData = std::move(data);
  Changed();
}

void TIcon::SaveToStream(TStream* Stream) {
  // Writes the loaded bytes back unchanged, so entries that were not decoded survive too.
  if (Stream && !FData.empty()) Stream->WriteBuffer(FData.data(), Int64(FData.size()));
}

void TIcon::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (FBitmap) DrawImage(ACanvas, Rect, BitmapPixels(*FBitmap), true);
}
