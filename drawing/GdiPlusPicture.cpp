/*
 * Keeps a picture as its encoded bytes in a memory stream and decodes them with GDI+ when a size
 * or a drawing is needed. Loading and assigning replace the bytes; the size then comes from the
 * decoded image or, for files, from small header readers chosen by extension. Drawing and filling
 * on a GDI+ graphics share the image cached by Decoded(), while drawing on a TCanvas decodes
 * afresh through DrawPictureBytes. Saving writes the stored bytes back without encoding them
 * again.
 */
#include "drawing/GdiPlusPicture.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string_view>

#include "platform/classes/Resources.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Math.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"

TESSOR_IMPLEMENT_CLASS(TAdvGDIPPicture, TGraphic)

// ---- Decoding -----------------------------------------------------------------------------

TDecodedImage::TDecodedImage(TMemoryStream* Data) {
  // A null or empty stream leaves both the stream and the image unset, so callers test Image()
  // before using the object.
  const Int64 size = Data ? Data->Size() : 0;
  if (size <= 0) return;
  // CreateStreamOnHGlobal needs a movable block, hence GMEM_MOVEABLE.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size_t(size));
  if (!mem) throw Exception(u"Could not allocate memory for image");
  IStream* s = nullptr;
  // Passing true hands the block to the stream, which frees it on its last Release. It is freed by
  // hand only when no stream was created.
  if (CreateStreamOnHGlobal(mem, true, &s) != S_OK || !s) {
    GlobalFree(mem);
    return;
  }
  FStream = s;
  ULONG done = 0;
  s->Write(Data->Memory(), ULONG(size), &done);
  // Writing leaves the position at the end, so rewind or the decoder would find no bytes to read.
  s->Seek(0, 0, nullptr);
  FImage = std::make_unique<TGPImage>(s, false);
}

TDecodedImage::~TDecodedImage() {
  FImage.reset();  // before the stream it reads
  if (FStream) FStream->Release();
}

// ---- Shared steps ---------------------------------------------------------------------------

bool LoadPictureResource(TGraphic* Picture, const String& Name) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindResource(Name, RT_RCDATA, data, size)) return false;
  TMemoryStream s;
  s.WriteBuffer(data, Int64(size));
  Picture->LoadFromStream(&s);
  return true;
}

void LoadPictureResourceID(TGraphic* Picture, Integer ID) {
  // The number is looked up as decimal text, so 101 becomes the name "101". A missing resource
  // raises here, whereas LoadPictureResource just returns false.
  if (!LoadPictureResource(Picture, IntToStr(ID))) throw EResNotFound(u"Resource " + IntToStr(ID) + u" not found");
}

TPictureAddress SplitPictureAddress(const String& Url, String& Rest) {
  const String upper = UpperCase(Url);
  if (upper.rfind(u"RES://", 0) == 0) {
    Rest = Url.substr(6);
    return TPictureAddress::Resource;
  }
  if (upper.rfind(u"FILE://", 0) == 0) {
    Rest = Url.substr(7);
    return TPictureAddress::File;
  }
  Rest.clear();
  return TPictureAddress::Other;
}

// Width and Height are left untouched when the bytes cannot be decoded.
bool DecodedImageSize(TMemoryStream* Data, Integer& Width, Integer& Height) {
  TDecodedImage d(Data);
  if (!d.Image()) return false;
  Width = Integer(d.Image()->GetWidth());
  Height = Integer(d.Image()->GetHeight());
  return true;
}

void DrawPictureBytes(TCanvas* Canvas, TMemoryStream* Data, const TRect& Rect, bool StretchBitmap, Integer& Width,
                      Integer& Height) {
  TGPGraphics graphics(Canvas->Handle());
  TDecodedImage d(Data);
  if (!d.Image()) return;
  // Bitmaps go through TBitmap and the canvas to get automatic transparency. Only they obey
  // StretchBitmap; other formats are always fitted to Rect. This path returns without setting
  // Width and Height.
  if (d.Image()->GetFormat() == ifBMP) {
    TBitmap bmp;
    Data->SetPosition(0);
    bmp.LoadFromStream(Data);
    bmp.SetTransparentMode(tmAuto);
    bmp.SetTransparent(true);
    // GDI+ may hold back drawing, so it is flushed before GDI draws on the same device context.
    graphics.Flush();
    if (StretchBitmap) Canvas->StretchDraw(Rect, &bmp);
    else Canvas->Draw(Rect.Left, Rect.Top, &bmp);
    return;
  }
  Width = Integer(d.Image()->GetWidth());
  Height = Integer(d.Image()->GetHeight());
  graphics.DrawImageRect(d.Image(), Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
}

// ---- Sniffers -----------------------------------------------------------------------------

namespace {

// A short read counts as failure, so the header readers never go on with a partly filled buffer.
bool ReadBytes(TStream* S, void* Buf, Int64 N) { return S->Read(Buf, N) == N; }

// Returns -1 at the end of the stream, which keeps it distinct from a 0xFF byte (255).
Integer ReadByte(TStream* S) {
  Byte b = 0;
  return ReadBytes(S, &b, 1) ? b : -1;
}

// At the end of the stream the bytes stay zero, and the JPEG reader then stops because a segment
// length of 0 is below 2.
Word ReadWordBigEndian(TStream* S) {
  Byte b[2] = {};
  ReadBytes(S, b, 2);
  return Word(b[0] << 8 | b[1]);
}

Cardinal Le32(const Byte* p) { return Cardinal(p[0]) | Cardinal(p[1]) << 8 | Cardinal(p[2]) << 16 | Cardinal(p[3]) << 24; }
Cardinal Be32(const Byte* p) { return Cardinal(p[3]) | Cardinal(p[2]) << 8 | Cardinal(p[1]) << 16 | Cardinal(p[0]) << 24; }

}  // namespace

// Walks the marker segments until a frame header gives the size. Any other ending returns the
// default size.
TSniffedSize GetJpegSizeFromFile(TStream* S) {
  TSniffedSize r;
  Byte sig[2];
  if (!ReadBytes(S, sig, 2) || sig[0] != 0xFF || sig[1] != 0xD8) return r;
  Integer b = ReadByte(S);
  while (b == 0xFF) {
    Integer m = ReadByte(S);
    if (m < 0) break;
    // b is still 0xFF here, so the loop continues and tries the next byte as the marker.
    if (m == 0xFF) continue;  // padding
    if (m == 0xC0 || m == 0xC1 || m == 0xC2) {
      // Skips the two length bytes and the sample precision. Height comes before width: 01 E0 02
      // 80 reads as 480 high and 640 wide.
      Byte skip[3];
      if (!ReadBytes(S, skip, 3)) break;
      r.Height = ReadWordBigEndian(S);
      r.Width = ReadWordBigEndian(S);
      return r;
    }
    // These markers stand alone without a length; reading one would swallow the start of the next
    // marker.
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
      b = ReadByte(S);
      continue;
    }
    const Word len = ReadWordBigEndian(S);
    if (len < 2) break;
    // The length includes its own two bytes, already read: a length of 16 leaves 14 to skip.
    S->Seek(len - 2, soCurrent);
    b = ReadByte(S);
  }
  return r;
}

TSniffedSize GetPngSizeFromFile(TStream* S) {
  TSniffedSize r;
  Byte h[24];
  static const Byte sig[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  if (!ReadBytes(S, h, 24) || std::memcmp(h, sig, 8) != 0) return r;
  // The header chunk comes first, with big-endian width at offset 16 and height at 20. The low two
  // bytes of each are taken: 03 20 gives 800.
  r.Width = Word(h[18] << 8 | h[19]);
  r.Height = Word(h[22] << 8 | h[23]);
  return r;
}

TSniffedSize GetBmpSizeFromFile(TStream* S) {
  TSniffedSize r;
  Byte h[26];
  if (!ReadBytes(S, h, 26) || h[0] != 'B' || h[1] != 'M') return r;
  const Integer w = Integer(Le32(h + 18)), ht = Integer(Le32(h + 22));
  r.Width = Word(std::abs(w));
  r.Height = Word(std::abs(ht));  // a top-down bitmap stores its height negated
  return r;
}

TSniffedSize GetTiffSizeFromFile(TStream* S) {
  TSniffedSize r;
  Byte h[8];
  if (!ReadBytes(S, h, 8)) return r;
  bool big;
  if (h[0] == 'I' && h[1] == 'I') big = false;
  else if (h[0] == 'M' && h[1] == 'M') big = true;
  else return r;
  // The first two bytes of the file set the byte order for all later numbers: 01 00 is 1 in an
  // "II" file and 256 in an "MM" file.
  auto u16 = [big](const Byte* p) { return big ? Word(p[0] << 8 | p[1]) : Word(p[1] << 8 | p[0]); };
  auto u32 = [big](const Byte* p) { return big ? Be32(p) : Le32(p); };
  S->Seek(u32(h + 4), soBeginning);
  Byte c[2];
  if (!ReadBytes(S, c, 2)) return r;
  const Word count = u16(c);
  // -1 means not seen yet. The loop ends once both are found, and a size is reported only if both
  // were.
  Integer width = -1, height = -1;
  for (Word i = 0; i < count && (width < 0 || height < 0); ++i) {
    Byte e[12];
    if (!ReadBytes(S, e, 12)) break;
    const Word tag = u16(e), type = u16(e + 2);
    // A SHORT value sits in the first two bytes of the value field.
    const Integer value = type == 3 ? u16(e + 8) : Integer(u32(e + 8));
    if (tag == 256) width = std::abs(value);
    else if (tag == 257) height = std::abs(value);
  }
  if (width >= 0 && height >= 0) {
    r.Width = Word(width);
    r.Height = Word(height);
  }
  return r;
}

TSniffedSize GetGifSizeFromFile(TStream* S) {
  TSniffedSize r;
  Byte h[13];
  if (!ReadBytes(S, h, 13) || h[0] != 'G' || h[1] != 'I' || h[2] != 'F') return r;
  // Skips the global colour table, whose low three flag bits give its size: 7 means 256 colours of
  // three bytes, 768 bytes in all.
  if (h[10] & 0x80) S->Seek(3 * (1 << (1 + (h[10] & 7))), soCurrent);
  for (;;) {
    const Integer b = ReadByte(S);
    if (b < 0 || b == 0x3B) return r;
    if (b == 0x2C) {
      Byte d[10];
      if (!ReadBytes(S, d, 9)) return r;
      // This is the size of the first frame, stored after its left and top offsets, not the screen
      // size from the file header.
      r.Width = Word(d[4] | d[5] << 8);
      r.Height = Word(d[6] | d[7] << 8);
      return r;
    }
    if (b != 0x21) return r;  // not a GIF block
    // An extension: its label, then sub-blocks up to an empty one.
    if (ReadByte(S) < 0) return r;
    for (;;) {
      const Integer n = ReadByte(S);
      // Zero ends the extension. -1 also leaves this loop, and the outer one then meets the end of
      // the stream and returns.
      if (n <= 0) break;
      S->Seek(n, soCurrent);
    }
  }
}

// ---- The picture --------------------------------------------------------------------------

TAdvGDIPPicture::TAdvGDIPPicture() : FDatastream(std::make_unique<TMemoryStream>()) { FTransparent = false; }

TAdvGDIPPicture::~TAdvGDIPPicture() = default;

void TAdvGDIPPicture::Assign(TPersistent* Source) {
  FIsEmpty = true;
  if (!Source) {
    FDatastream->Clear();
    if (OnChange) OnChange(this);
    if (OnClear) OnClear(this);
    return;
  }
  // Tested before TGraphic, which this class also is: here the empty flag follows the copied size,
  // while the TGraphic branch always clears it.
  if (auto* p = dynamic_cast<TAdvGDIPPicture*>(Source)) {
    FDatastream->LoadFromStream(p->FDatastream.get());
    FIsEmpty = FDatastream->Size() == 0;
    if (OnChange) OnChange(this);
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    TMemoryStream tmp;
    g->SaveToStream(&tmp);
    FDatastream->LoadFromStream(&tmp);
    FIsEmpty = false;
    if (OnChange) OnChange(this);
  } else if (auto* pic = dynamic_cast<TPicture*>(Source)) {
    // A holder without a graphic leaves the picture empty.
    if (!pic->Graphic()) return;
    TMemoryStream tmp;
    pic->Graphic()->SaveToStream(&tmp);
    FDatastream->LoadFromStream(&tmp);
    FIsEmpty = false;
    if (OnChange) OnChange(this);
  } else {
    return;
  }
  GetImageSizes();
}

void TAdvGDIPPicture::LoadFromStream(TStream* Stream) {
  // A null or empty stream keeps the current picture instead of clearing it.
  if (!Stream || Stream->Size() == 0) return;
  FDatastream->LoadFromStream(Stream);
  FIsEmpty = false;
  GetImageSizes();
  if (OnChange) OnChange(this);
}

// Takes only what remains after the stream's current position, by way of a temporary stream, and
// raises no OnChange.
void TAdvGDIPPicture::ReadData(TStream* Stream) {
  if (!Stream) return;
  const Int64 rest = Stream->Size() - Stream->Position();
  if (rest <= 0) return;
  TMemoryStream tmp;
  tmp.CopyFrom(Stream, rest);
  FDatastream->LoadFromStream(&tmp);
  FIsEmpty = false;
  GetImageSizes();
}

void TAdvGDIPPicture::SaveToStream(TStream* Stream) {
  if (Stream) FDatastream->SaveToStream(Stream);
}

void TAdvGDIPPicture::WriteData(TStream* Stream) { SaveToStream(Stream); }

// Failure is not passed on: a Exception marks the picture empty, including one raised by the
// OnClear or OnChange handler, since both run inside the try.
void TAdvGDIPPicture::LoadFromFile(const String& FileName) {
  try {
    FDatastream->LoadFromFile(FileName);
    FIsEmpty = false;
    if (OnClear) OnClear(this);
    GetImageSizesFromFileName(FileName);
    if (OnChange) OnChange(this);
  } catch (const Exception&) {
    FIsEmpty = true;
  }
}

void TAdvGDIPPicture::LoadFromResourceName(uintptr_t, const String& ResName) { LoadPictureResource(this, ResName); }

void TAdvGDIPPicture::LoadFromResourceID(uintptr_t, Integer ResID) { LoadPictureResourceID(this, ResID); }

void TAdvGDIPPicture::LoadFromURL(const String& Url) { LoadPictureFromAddress(this, Url); }

// Returns the cached image, decoding again only when the length or hash of the bytes differs.
// Methods that replace the bytes therefore need not drop the cache. The picture owns the result,
// and a later call after a change destroys it.
TDecodedImage* TAdvGDIPPicture::Decoded() {
  if (!HasBytes()) {
    FDecoded.reset();
    FDecodedFrom = {};
    return nullptr;
  }
  const Int64 length = FDatastream->Size();
  const size_t hash = std::hash<std::string_view>()(
      std::string_view(static_cast<const char*>(FDatastream->Memory()), size_t(length)));
  if (FDecodedFrom.Length != length || FDecodedFrom.Hash != hash) {
    FDecoded.reset();
    // Recorded before decoding, so bytes that cannot be decoded are not tried again until they
    // change.
    FDecodedFrom = {length, hash};
    auto d = std::make_unique<TDecodedImage>(FDatastream.get());
    if (d->Image()) FDecoded = std::move(d);
  }
  return FDecoded.get();
}

bool TAdvGDIPPicture::GetImageSizes() {
  TDecodedImage* d = Decoded();
  if (!d) return false;
  FWidth = Integer(d->Image()->GetWidth());
  FHeight = Integer(d->Image()->GetHeight());
  return true;
}

bool TAdvGDIPPicture::GetImageSizesFromFileName(const String& FileName) {
  if (!HasBytes()) return false;
  const String ext = UpperCase(ExtractFileExt(FileName));
  TSniffedSize size;
  try {
    TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
    // The extension alone picks the reader. An unknown one, or a file that cannot be opened, gives
    // the default size.
    if (ext == u".JPG" || ext == u".JPEG") size = GetJpegSizeFromFile(&f);
    else if (ext == u".PNG") size = GetPngSizeFromFile(&f);
    else if (ext == u".BMP") size = GetBmpSizeFromFile(&f);
    else if (ext == u".TIFF" || ext == u".TIF") size = GetTiffSizeFromFile(&f);
    else if (ext == u".GIF") size = GetGifSizeFromFile(&f);
  } catch (const Exception&) {
    size = TSniffedSize();
  }
  FWidth = size.Width;
  FHeight = size.Height;
  return false;
}

// Both GDIPDraw overloads call this before drawing, because DrawKeyed takes its source size and
// key pixel from FWidth and FHeight.
void TAdvGDIPPicture::TakeImageFacts(TGPImage* Image) {
  FHasAlpha = Image->HasAlphaChannel();
  FHasPalette = Image->HasPalette();
  FPixelDepth = Image->GetPixelDepth();
  FPixelFormat = Image->GetPixelFormat();
  FWidth = Integer(Image->GetWidth());
  FHeight = Integer(Image->GetHeight());
}

void TAdvGDIPPicture::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (HasBytes()) DrawPictureBytes(ACanvas, FDatastream.get(), Rect, false, FWidth, FHeight);
}

void TAdvGDIPPicture::DrawKeyed(TGPGraphics* Graphics, TDecodedImage& D, const TGPRectF& Dest) {
  TGPImageAttributes attr;
  ARGB key = 0;
  if (FBitmapTransparentMode == tmAuto) {
    // The bottom-left pixel, read from the same stream.
    D.Stream()->Seek(0, 0, nullptr);
    TGPBitmap bmp(D.Stream());
    bmp.GetPixel(0, FHeight - 1, key);
  } else {
    key = ColorToAlphaARGB(255, FBitmapTransparentColor);
  }
  // Lower and upper bounds are the same colour, so only exact matches become transparent.
  attr.SetColorKey(key, key, ColorAdjustTypeDefault);
  Graphics->DrawImage(D.Image(), Dest, 0, 0, REAL(FWidth), REAL(FHeight), UnitPixel, &attr);
}

void TAdvGDIPPicture::GDIPDraw(TGPGraphics* Graphics, const TRect& Rect) {
  if (!HasBytes() || !Graphics) return;
  TDecodedImage* decoded = Decoded();
  if (!decoded) return;
  TDecodedImage& d = *decoded;
  TakeImageFacts(d.Image());
  if (d.Image()->GetFormat() == ifBMP && Transparent()) {
    // A keyed bitmap keeps its own size here: 16 by 16 pixels in a 100 by 100 Rect fill only the
    // top-left corner. The TGPRectF overload stretches it to the rectangle.
    DrawKeyed(Graphics, d, TGPRectF{REAL(Rect.Left), REAL(Rect.Top), REAL(FWidth), REAL(FHeight)});
    return;
  }
  Graphics->DrawImageRect(d.Image(), Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
}

void TAdvGDIPPicture::GDIPDraw(TGPGraphics* Graphics, const TGPRectF& Rect) {
  if (FDrawing || !HasBytes() || !Graphics) return;
  // Makes a nested call return at once without drawing; the guard resets the flag on every way
  // out.
  const TRestoreValue<bool> drawing(FDrawing, true);
  TDecodedImage* decoded = Decoded();
  if (!decoded) return;
  TDecodedImage& d = *decoded;
  TakeImageFacts(d.Image());
  if (d.Image()->GetFormat() == ifBMP && Transparent()) {
    DrawKeyed(Graphics, d, Rect);
    return;
  }
  Graphics->DrawImageRect(d.Image(), Rect);
}

void TAdvGDIPPicture::FillRect(TGPGraphics* Graphics, const TGPRectF& R) {
  if (!HasBytes() || !Graphics) return;
  TDecodedImage* decoded = Decoded();
  if (!decoded) return;
  TDecodedImage& d = *decoded;
  // The image is repeated as tiles rather than stretched to the rectangle. FillPath does the same
  // within a path.
  TGPTextureBrush brush(d.Image(), WrapModeTile);
  Graphics->FillRectangle(&brush, R);
}

void TAdvGDIPPicture::FillPath(TGPGraphics* Graphics, TGPGraphicsPath* Path) {
  if (!HasBytes() || !Graphics) return;
  TDecodedImage* decoded = Decoded();
  if (!decoded) return;
  TDecodedImage& d = *decoded;
  TGPTextureBrush brush(d.Image(), WrapModeTile);
  Graphics->FillPath(&brush, Path);
}

void RegisterGdiPlusPictureClasses() {
  // Publishes OnClear as an event property, then registers the class so that it can be found by
  // name.
  RegisterClassProps<TAdvGDIPPicture>([](TPropRegistrar<TAdvGDIPPicture>& r) {
    r.Event(u"OnClear", &TAdvGDIPPicture::OnClear);
  });
  RegisterClasses({TAdvGDIPPicture::StaticClass()});
}
