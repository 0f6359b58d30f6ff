// GDI+ images and bitmaps: decoding, the encoders, pixel access, image attributes, and COM
// streams over global memory.
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "platform/classes/Streams.h"
#include "platform/gdiplus/internal/GdiPlusMetafiles.h"
#include "platform/gdiplus/internal/GdiPlusObjects.h"
#include "platform/gdiplus/internal/TiffDecoder.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/internal/GdiInternal.h"

// Decodes image bytes into premultiplied 32-bit pixels, then serves queries, edits, recolouring
// and encoding from those pixels behind the flat GDI+ entry points. Loading runs from a file or
// stream through LoadBytes and DecodeImageBytes, and the new image is registered before the caller
// gets it. Saving goes the other way: Encode builds the whole file in memory before a stream or
// file is touched. Image attributes hold one set of adjustments per category, which ApplyColor
// runs in a fixed order. Bitmaps over caller memory keep both copies in step through SyncFromUser
// and SyncToUser, and LockBits must be paired with UnlockBits, since most pixel edits are refused
// in between.
#define CHECK_STARTED                        \
  if (GpStatus started_ = GpStarted()) return started_

namespace {
// The image format GUIDs differ only in their first field, so D1 alone tells them apart.
constexpr TGUID Fmt(Cardinal D1) { return TGUID{D1, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}}; }
// Codec class ids share a different tail from the format GUIDs, so an encoder's Clsid does not
// compare equal to its ImageFormat GUID.
constexpr TGUID Codec(Cardinal D1) { return TGUID{D1, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}}; }
}  // namespace

const GUID ImageFormatUndefined = Fmt(0xB96B3CA9);
const GUID ImageFormatMemoryBMP = Fmt(0xB96B3CAA);
const GUID ImageFormatBMP = Fmt(0xB96B3CAB);
const GUID ImageFormatEMF = Fmt(0xB96B3CAC);
const GUID ImageFormatWMF = Fmt(0xB96B3CAD);
const GUID ImageFormatJPEG = Fmt(0xB96B3CAE);
const GUID ImageFormatPNG = Fmt(0xB96B3CAF);
const GUID ImageFormatGIF = Fmt(0xB96B3CB0);
const GUID ImageFormatTIFF = Fmt(0xB96B3CB1);
const GUID ImageFormatEXIF = Fmt(0xB96B3CB2);
const GUID ImageFormatIcon = Fmt(0xB96B3CB5);
// Encode looks for this GUID among the caller's parameters, and GdipGetEncoderParameterList
// reports it as the one parameter on offer.
const GUID EncoderQuality = {0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};

// ---- COM streams over global memory -----------------------------------------------------------

namespace {

// A stream whose bytes live in a global memory block. The block is locked only for the length of
// each copy, because SetSize may move it and replace the handle; no pointer into it is kept
// between calls.
class THGlobalStream final : public IStream {
 public:
  THGlobalStream(HGLOBAL Mem, bool Delete) : FMem(Mem), FDelete(Delete) {}
  ULONG AddRef() override { return ++FRefs; }
  // The count starts at 1 for the creator, so the last Release frees the block only if FDelete was
  // asked for, and then the object itself. The result comes from the local n because the members
  // are gone after the delete.
  ULONG Release() override {
    const ULONG n = --FRefs;
    if (n == 0) {
      if (FDelete) GlobalFree(FMem);
      delete this;
    }
    return n;
  }
  // Copies at most what is left and reports a short read as S_FALSE, which is not a failure code.
  // With 10 bytes left and Count 16, it copies 10, sets Done to 10 and returns S_FALSE. A position
  // at or past the end gives 0 bytes.
  HRESULT Read(void* Buffer, ULONG Count, ULONG* Done) override {
    const uint64_t size = Size();
    const ULONG n = FPos >= size ? 0 : ULONG(std::min<uint64_t>(Count, size - FPos));
    if (n) {
      const Byte* p = static_cast<const Byte*>(GlobalLock(FMem));
      std::memcpy(Buffer, p + FPos, n);
      GlobalUnlock(FMem);
    }
    FPos += n;
    if (Done) *Done = n;
    return n == Count ? S_OK : S_FALSE;
  }
  HRESULT Write(const void* Buffer, ULONG Count, ULONG* Done) override {
    // Done is cleared first so that a failed growth reports nothing written.
    if (Done) *Done = 0;
    // Grows the block before it is locked, since the reallocation may move it. Writing 8 bytes at
    // position 4 of a 10-byte stream first sets the size to 12; overwriting inside the current
    // size leaves it alone.
    if (FPos + Count > Size() && SetSize(FPos + Count) != S_OK) return E_OUTOFMEMORY;
    if (Count) {
      Byte* p = static_cast<Byte*>(GlobalLock(FMem));
      std::memcpy(p + FPos, Buffer, Count);
      GlobalUnlock(FMem);
    }
    FPos += Count;
    if (Done) *Done = Count;
    return S_OK;
  }
  // Origin 0 counts from the start, 1 from the current position and 2 from the end; other values
  // give base -1 and are refused, as is a target before the start. Going past the end is allowed:
  // a read there returns nothing and a write grows the block.
  HRESULT Seek(Int64 Move, DWORD Origin, uint64_t* NewPos) override {
    Int64 base = Origin == 0 ? 0 : Origin == 1 ? Int64(FPos) : Origin == 2 ? Int64(Size()) : -1;
    if (base < 0 || base + Move < 0) return STG_E_INVALIDFUNCTION;
    FPos = uint64_t(base + Move);
    if (NewPos) *NewPos = FPos;
    return S_OK;
  }
  HRESULT SetSize(uint64_t NewSize) override {
    // The limit is 2 GiB, and a request of exactly that size still passes on to the allocator.
    if (NewSize > (uint64_t(1) << 31)) return E_OUTOFMEMORY;
    HGLOBAL m = GlobalReAlloc(FMem, size_t(NewSize), GMEM_MOVEABLE);
    if (!m) return E_OUTOFMEMORY;
    // The handle may have changed, so one fetched earlier through GetHGlobalFromStream can be
    // stale after any growth. On failure the members keep the old block and size.
    FMem = m;
    FSize = NewSize;
    return S_OK;
  }
  // The logical size is kept apart from GlobalSize because an allocation can be rounded up beyond
  // what was asked for. A logical size of zero falls back to the size of the block.
  uint64_t Size() override { return FSize ? FSize : GlobalSize(FMem); }
  HGLOBAL Mem() const { return FMem; }
  void SetLogicalSize(uint64_t S) { FSize = S; }

 private:
  HGLOBAL FMem;
  bool FDelete;
  std::atomic<ULONG> FRefs{1};
  // Read, Write and Seek share this one position, so a reader that follows a writer has to seek
  // back first.
  uint64_t FPos = 0;
  uint64_t FSize = 0;
};

}  // namespace

// Wraps an existing block, or allocates an empty one when Mem is null. The caller receives the
// stream's first reference. Without DeleteOnRelease the block outlives the stream, and the caller
// has to free it, fetching a new block's handle through GetHGlobalFromStream before the last
// Release.
HRESULT CreateStreamOnHGlobal(HGLOBAL Mem, BOOL DeleteOnRelease, IStream** Stream) {
  if (!Stream) return E_INVALIDARG;
  *Stream = nullptr;
  bool fresh = false;
  if (!Mem) {
    Mem = GlobalAlloc(GMEM_MOVEABLE, 0);
    fresh = true;
    if (!Mem) return E_OUTOFMEMORY;
  } else if (!GlobalLock(Mem)) {
    return E_INVALIDARG;
  } else {
    // The lock served only to test the handle, so it is undone at once to keep the lock count
    // balanced.
    GlobalUnlock(Mem);
  }
  auto* s = new THGlobalStream(Mem, DeleteOnRelease);
  // A new stream is empty; one over an existing block holds the whole block.
  s->SetLogicalSize(fresh ? 0 : GlobalSize(Mem));
  *Stream = s;
  return S_OK;
}

// Works only for streams made here; the dynamic_cast turns away other IStream classes. The handle
// stays under the stream's ownership rule, so with DeleteOnRelease it dies with the last Release.
HRESULT GetHGlobalFromStream(IStream* Stream, HGLOBAL* Mem) {
  auto* s = dynamic_cast<THGlobalStream*>(Stream);
  if (!s || !Mem) return E_INVALIDARG;
  *Mem = s->Mem();
  return S_OK;
}

// ---- Decoding ---------------------------------------------------------------------------------

void GpImage::SyncToUser() {
  if (!UserScan0) return;
  const QImage src = Pixels.convertToFormat(UserFormat == PixelFormat32bppARGB ? QImage::Format_ARGB32
                                            : UserFormat == PixelFormat24bppRGB ? QImage::Format_RGB888
                                            : UserFormat == PixelFormat32bppRGB ? QImage::Format_RGB32
                                                                                 : QImage::Format_ARGB32_Premultiplied);
  const int bpp = UserFormat == PixelFormat24bppRGB ? 3 : 4;
  for (int y = 0; y < src.height(); ++y) {
    // The row offset is computed in signed qsizetype so that a negative stride works: with stride
    // -400, row 2 starts 800 bytes before Scan0.
    Byte* dst = UserScan0 + qsizetype(y) * UserStride;
    if (bpp == 4) {
      std::memcpy(dst, src.constScanLine(y), size_t(src.width()) * 4);
    } else {
      // GDI's 24-bit rows are blue, green, red.
      const Byte* s = src.constScanLine(y);
      // Qt's RGB888 has red first, so bytes 0 and 2 of each pixel trade places.
      for (int x = 0; x < src.width(); ++x) dst[x * 3] = s[x * 3 + 2], dst[x * 3 + 1] = s[x * 3 + 1], dst[x * 3 + 2] = s[x * 3];
    }
  }
}

// Rebuilds Pixels from the caller's memory, dropping what Pixels held before. Only its width and
// height are reused, so Pixels must already have the right size.
void GpImage::SyncFromUser() {
  if (!UserScan0) return;
  const int w = Pixels.width(), h = Pixels.height();
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y) {
    const Byte* src = UserScan0 + qsizetype(y) * UserStride;
    auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      if (UserFormat == PixelFormat24bppRGB) {
        dst[x] = qRgb(src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
      } else {
        QRgb c;
        // Copied bytewise because the caller's memory need not be aligned for a 32-bit read.
        std::memcpy(&c, src + x * 4, 4);
        // PARGB is already premultiplied and is taken as it is, RGB has an undefined top byte that
        // is forced opaque, and plain ARGB is premultiplied here.
        dst[x] = UserFormat == PixelFormat32bppPARGB ? c
                 : UserFormat == PixelFormat32bppRGB ? (c | 0xFF000000u)
                                                     : qPremultiply(c);
      }
    }
  }
  Pixels = img;
}

namespace {

// A negative entry in Sig matches any byte. Input shorter than the signature fails before any byte
// is read.
bool StartsWith(const std::vector<Byte>& B, std::initializer_list<int> Sig) {
  if (B.size() < Sig.size()) return false;
  size_t i = 0;
  for (int v : Sig) {
    if (v >= 0 && B[i] != Byte(v)) return false;
    ++i;
  }
  return true;
}

// Brings decoded pixels to the premultiplied layout the rest of the code works on, while Format
// keeps describing the source. The image is not registered yet; LoadBytes does that.
GpImage* NewImage(QImage Pixels, const GUID& Raw, GpPixelFormat Format) {
  auto* img = new GpImage();
  img->Pixels = Pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  img->RawFormat = Raw;
  img->Format = Format;
  // Converts dots per metre to dots per inch: 3780 * 0.0254 gives about 96. Where the source
  // states no resolution, the default of GpImage stays.
  if (Pixels.dotsPerMeterX() > 0) img->DpiX = REAL(Pixels.dotsPerMeterX() * 0.0254);
  if (Pixels.dotsPerMeterY() > 0) img->DpiY = REAL(Pixels.dotsPerMeterY() * 0.0254);
  return img;
}

GpPixelFormat FormatOf(const QImage& Img) {
  switch (Img.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return PixelFormat1bppIndexed;
    // Qt has no 4-bit format, so a palette of at most 16 colours is reported as 4 bits per pixel:
    // 16 colours give 4bpp, 17 give 8bpp.
    case QImage::Format_Indexed8: return Img.colorCount() <= 16 ? PixelFormat4bppIndexed : PixelFormat8bppIndexed;
    case QImage::Format_RGB32:
    case QImage::Format_RGB888: return PixelFormat24bppRGB;
    default: return Img.hasAlphaChannel() ? PixelFormat32bppARGB : PixelFormat24bppRGB;
  }
}

}  // namespace

namespace {

// Holds the reason for the last failed load, per thread, because a GpStatus has no room for text.
// It has to be read on the thread that made the load.
thread_local String ImageLoadError;

}  // namespace

void SetImageLoadError(const String& Why) { ImageLoadError = Why; }

String GdipLastImageLoadError() { return ImageLoadError; }

// Chooses a decoder by the leading bytes, so a file name's extension plays no part. Metafiles are
// tested first and take their own path; BMP and TIFF go to the project's decoders, the rest to Qt.
// Image stays null on the failures handled here, and the result is unregistered, so the caller
// must register or delete it.
GpStatus DecodeImageBytes(const std::vector<Byte>& Bytes, GpImage*& Image) {
  Image = nullptr;
  if (IsMetafileImage(Bytes)) return DecodeMetafileBytes(Bytes, Image);
  GUID raw;
  const char* qtFormat = nullptr;
  if (StartsWith(Bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) raw = ImageFormatPNG, qtFormat = "png";
  else if (StartsWith(Bytes, {0xFF, 0xD8})) raw = ImageFormatJPEG, qtFormat = "jpeg";
  else if (StartsWith(Bytes, {'G', 'I', 'F', '8'})) raw = ImageFormatGIF, qtFormat = "gif";
  else if (StartsWith(Bytes, {'B', 'M'})) raw = ImageFormatBMP;
  else if (StartsWith(Bytes, {0, 0, 1, 0})) raw = ImageFormatIcon, qtFormat = "ico";
  else if (StartsWith(Bytes, {'I', 'I', 0x2A, 0}) || StartsWith(Bytes, {'M', 'M', 0, 0x2A})) raw = ImageFormatTIFF, qtFormat = "tiff";
  else {
    ImageLoadError = u"این داده تصویری از نوعی شناخته نیست.";
    return UnknownImageFormat;
  }
  // BMP has no qtFormat and must return from this block; the Qt path below relies on one being
  // set.
  if (raw == ImageFormatBMP) {
    try {
      TBmpImage bmp = DecodeBmp(Bytes.data(), Bytes.size());
      // The reported format follows the file's bit depth, not the decoded pixels. Depths without a
      // case of their own, such as 16, are reported as 24bpp.
      const GpPixelFormat f = bmp.BitCount == 1   ? PixelFormat1bppIndexed
                              : bmp.BitCount == 4 ? PixelFormat4bppIndexed
                              : bmp.BitCount == 8 ? PixelFormat8bppIndexed
                              : bmp.BitCount == 32 ? PixelFormat32bppRGB
                                                   : PixelFormat24bppRGB;
      Image = NewImage(bmp.Image, raw, f);
      return Ok;
    } catch (const Exception& e) {
      ImageLoadError = e.Message();
      return UnknownImageFormat;
    }
  }
  if (raw == ImageFormatTIFF) {
    // Our own reader: the first page of a baseline file.
    try {
      TTiffImage tiff = DecodeTiff(Bytes.data(), Bytes.size());
      // Alpha is tested first, so a TIFF with alpha is ARGB whatever its depth.
      const GpPixelFormat f = tiff.Alpha                  ? PixelFormat32bppARGB
                              : tiff.BitsPerPixel == 1     ? PixelFormat1bppIndexed
                              : tiff.BitsPerPixel == 4     ? PixelFormat4bppIndexed
                              : tiff.BitsPerPixel == 8     ? PixelFormat8bppIndexed
                                                           : PixelFormat24bppRGB;
      Image = NewImage(tiff.Pixels, raw, f);
      return Ok;
    } catch (const ETiffError& e) {
      ImageLoadError = e.Message();
      return UnknownImageFormat;
    }
  }
  // The backend's reader sees only files whose headers and sizes we checked.
  try {
    // The checks reject by throwing, so they must run before Qt is handed the bytes.
    if (raw == ImageFormatPNG) CheckPngBytes(Bytes.data(), Bytes.size());
    else if (raw == ImageFormatJPEG) CheckJpegBytes(Bytes.data(), Bytes.size());
    else if (raw == ImageFormatGIF) CheckGifBytes(Bytes.data(), Bytes.size());
    else if (raw == ImageFormatIcon) CheckIconBytes(Bytes.data(), Bytes.size());
  } catch (const Exception& e) {
    ImageLoadError = e.Message();
    return UnknownImageFormat;
  }
  QByteArray data(reinterpret_cast<const char*>(Bytes.data()), qsizetype(Bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  // The format is passed by name, so the reader matches the signature that was just checked.
  QImageReader reader(&buffer, qtFormat);
  LimitImageReader(reader);
  QImage img;
  if (!reader.canRead() || !reader.read(&img) || img.isNull()) {
    ImageLoadError = u"تصویر خوانده نشد: " + ImageReaderReason(reader);
    return UnknownImageFormat;
  }
  // FormatOf sees what Qt produced, which can differ from what the file holds. The three lines
  // after it therefore fix the answer by file type: a greyscale JPEG is still reported as 24bpp
  // and a GIF as 8bpp, even if Qt expanded its palette.
  GpPixelFormat f = FormatOf(img);
  if (raw == ImageFormatJPEG) f = PixelFormat24bppRGB;
  if (raw == ImageFormatIcon) f = PixelFormat32bppARGB;
  if (raw == ImageFormatGIF) f = PixelFormat8bppIndexed;
  Image = NewImage(img, raw, f);
  return Ok;
}

namespace {

// Reads from the stream's current position until a chunk comes back short. A stream of 70000 bytes
// gives 65536 and then 4464, which ends the loop; one of exactly 65536 needs a second read that
// returns 0. A failing read ends the loop too and keeps what was read so far.
std::vector<Byte> ReadStream(IStream* Stream) {
  std::vector<Byte> out;
  Byte buf[65536];
  ULONG got = 0;
  do {
    if (Stream->Read(buf, sizeof buf, &got) < 0) break;
    out.insert(out.end(), buf, buf + got);
  } while (got == sizeof buf);
  return out;
}

// Clears the old reason first, so that it cannot be mistaken for one from this load. The caller's
// pointer is written only on success.
GpStatus LoadBytes(const std::vector<Byte>& Bytes, GpImage** Image) {
  ImageLoadError.clear();
  GpImage* img = nullptr;
  GpStatus s = DecodeImageBytes(Bytes, img);
  if (s != Ok) return s;
  GpRegister(img);
  *Image = img;
  return Ok;
}

// Reads the whole file into memory and closes it before decoding, so the image does not hold the
// file open. Any exception while opening or reading is answered with FileNotFound, and the real
// reason is kept in ImageLoadError.
GpStatus LoadFile(const Char* FileName, GpImage** Image) {
  CHECK_STARTED;
  if (!FileName || !Image) return InvalidParameter;
  std::vector<Byte> bytes;
  try {
    TFileStream f(String(FileName), fmOpenRead | fmShareDenyWrite);
    TBytes all = ReadAllBytes(&f);
    bytes.assign(all.begin(), all.end());
  } catch (const Exception& e) {
    ImageLoadError = e.Message();
    return FileNotFound;
  }
  return LoadBytes(bytes, Image);
}

GpStatus LoadStream(IStream* Stream, GpImage** Image) {
  CHECK_STARTED;
  if (!Stream || !Image) return InvalidParameter;
  return LoadBytes(ReadStream(Stream), Image);
}

}  // namespace

GpStatus GdipLoadImageFromFile(const Char* FileName, GpImage** Image) { return LoadFile(FileName, Image); }
GpStatus GdipLoadImageFromFileICM(const Char* FileName, GpImage** Image) { return LoadFile(FileName, Image); }
GpStatus GdipLoadImageFromStream(IStream* Stream, GpImage** Image) { return LoadStream(Stream, Image); }
GpStatus GdipLoadImageFromStreamICM(IStream* Stream, GpImage** Image) { return LoadStream(Stream, Image); }
GpStatus GdipCreateBitmapFromStream(IStream* Stream, GpBitmap** Bitmap) { return LoadStream(Stream, Bitmap); }
GpStatus GdipCreateBitmapFromStreamICM(IStream* Stream, GpBitmap** Bitmap) { return LoadStream(Stream, Bitmap); }
GpStatus GdipCreateBitmapFromFile(const Char* FileName, GpBitmap** Bitmap) { return LoadFile(FileName, Bitmap); }

// Refuses while the image's Graphics count is above zero, because deleting it would leave those
// users with a dangling pointer. The image is unregistered before it is deleted, so the registry
// does not keep a dead pointer.
GpStatus GdipDisposeImage(GpImage* Image) {
  if (!LiveImage(Image)) return InvalidParameter;
  if (Image->Graphics > 0) return ObjectBusy;
  GpUnregister(Image);
  delete Image;
  return Ok;
}

// The clone has its own pixels. Caller memory and lock state are not carried over, so edits to the
// clone do not reach the original's Scan0 buffer, and a locked image gives an unlocked clone.
GpStatus GdipCloneImage(GpImage* Image, GpImage** Clone) {
  CHECK_STARTED;
  if (!LiveImage(Image) || !Clone) return InvalidParameter;
  auto* c = new GpImage();
  c->Pixels = Image->Pixels.copy();
  c->RawFormat = Image->RawFormat;
  c->Format = Image->Format;
  c->DpiX = Image->DpiX, c->DpiY = Image->DpiY;
  GpRegister(c);
  *Clone = c;
  return Ok;
}

GpStatus GdipGetImageType(GpImage* Image, GpImageType* Type) {
  CHECK_STARTED;
  if (!LiveImage(Image) || !Type) return InvalidParameter;
  *Type = Image->RawFormat == ImageFormatEMF || Image->RawFormat == ImageFormatWMF ? ImageTypeMetafile : ImageTypeBitmap;
  return Ok;
}

GpStatus GdipGetImageWidth(GpImage* Image, UINT* Width) {
  CHECK_STARTED;
  if (!LiveImage(Image) || !Width) return InvalidParameter;
  *Width = UINT(Image->Pixels.width());
  return Ok;
}

GpStatus GdipGetImageHeight(GpImage* Image, UINT* Height) {
  CHECK_STARTED;
  if (!LiveImage(Image) || !Height) return InvalidParameter;
  *Height = UINT(Image->Pixels.height());
  return Ok;
}

GpStatus GdipGetImageDimension(GpImage* Image, REAL* Width, REAL* Height) {
  CHECK_STARTED;
  if (!LiveImage(Image) || !Width || !Height) return InvalidParameter;
  *Width = REAL(Image->Pixels.width());
  *Height = REAL(Image->Pixels.height());
  return Ok;
}

GpStatus GdipGetImageHorizontalResolution(GpImage* Image, REAL* Dpi) {
  CHECK_STARTED;
  if (!LiveImage(Image) || !Dpi) return InvalidParameter;
  *Dpi = Image->DpiX;
  return Ok;
}

GpStatus GdipGetImageVerticalResolution(GpImage* Image, REAL* Dpi) {
  CHECK_STARTED;
  if (!LiveImage(Image) || !Dpi) return InvalidParameter;
  *Dpi = Image->DpiY;
  return Ok;
}

GpStatus GdipGetImageRawFormat(GpImage* Image, GUID* Format) {
  CHECK_STARTED;
  if (!LiveImage(Image) || !Format) return InvalidParameter;
  *Format = Image->RawFormat;
  return Ok;
}

GpStatus GdipGetImagePixelFormat(GpImage* Image, GpPixelFormat* Format) {
  CHECK_STARTED;
  if (!LiveImage(Image) || !Format) return InvalidParameter;
  *Format = Image->Format;
  return Ok;
}

GpStatus GdipGetImageThumbnail(GpImage* Image, UINT Width, UINT Height, GpImage** Thumb, GetThumbnailImageAbort Callback,
                               void* CallbackData) {
  CHECK_STARTED;
  if (!LiveImage(Image) || !Thumb) return InvalidParameter;
  // The callback is asked once, before any work, and a non-zero answer cancels the thumbnail. It
  // is not polled during scaling.
  if (Callback && Callback(CallbackData)) return Aborted;
  // Both sizes zero select the default of 120 by 120; a single zero is an error. The aspect ratio
  // is not kept, so a 400 by 200 image becomes a squeezed square by default.
  if (Width == 0 && Height == 0) Width = Height = 120;
  if (Width == 0 || Height == 0) return OutOfMemory;
  auto* t = new GpImage();
  t->Pixels = Image->Pixels.scaled(int(Width), int(Height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  t->RawFormat = ImageFormatMemoryBMP;
  t->Format = PixelFormat32bppPARGB;
  GpRegister(t);
  *Thumb = t;
  return Ok;
}

GpStatus GdipImageRotateFlip(GpImage* Image, GpRotateFlipType Type) {
  CHECK_STARTED;
  if (!LiveImage(Image) || Type < RotateNoneFlipNone || Type > Rotate270FlipX) return InvalidParameter;
  if (Image->Graphics > 0 || Image->Locked) return ObjectBusy;
  QTransform t;
  // The low two bits count clockwise quarter turns and bit 2 asks for a horizontal flip after the
  // turn. Type 5 is thus 90 degrees followed by a mirror. The order matters, since flipping first
  // would give a different picture for the odd turns.
  t.rotate(90 * (Type & 3));
  QImage img = Image->Pixels.transformed(t);
  if (Type & 4) img = img.mirrored(true, false);
  Image->Pixels = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // An odd number of quarter turns swaps width and height, so a later SyncToUser would write
  // outside the layout the caller described. From here on the bitmap lives only in Pixels.
  if ((Type & 1) && Image->UserScan0) Image->UserScan0 = nullptr;  // the caller's rows no longer fit
  Image->RawFormat = ImageFormatMemoryBMP;
  return Ok;
}

// Creates a blank bitmap, or one bound to the caller's memory when Scan0 is given. That memory is
// not owned: it must outlive the image, because later edits are written back to it through
// SyncToUser.
GpStatus GdipCreateBitmapFromScan0(Integer Width, Integer Height, Integer Stride, GpPixelFormat Format, Byte* Scan0,
                                   GpBitmap** Bitmap) {
  CHECK_STARTED;
  if (!Bitmap || Width <= 0 || Height <= 0) return InvalidParameter;
  if (Format != PixelFormat32bppARGB && Format != PixelFormat32bppPARGB && Format != PixelFormat32bppRGB &&
      Format != PixelFormat24bppRGB)
    return InvalidParameter;
  // The product is taken in 64 bits so that it cannot wrap. The limit of 2^28 pixels, such as
  // 16384 by 16384, means 1 GiB at four bytes each, and it also keeps Width * bpp below within a
  // 32-bit integer.
  if (Int64(Width) * Height > (Int64(1) << 28)) return OutOfMemory;
  const Integer bpp = Format == PixelFormat24bppRGB ? 3 : 4;
  // Stride may be negative for bottom-up rows, so its magnitude is compared. A 24bpp row of 10
  // pixels needs at least 30 bytes.
  if (Scan0 && std::abs(Stride) < Width * bpp) return InvalidParameter;
  auto* img = new GpImage();
  img->Pixels = QImage(Width, Height, QImage::Format_ARGB32_Premultiplied);
  if (img->Pixels.isNull()) {
    delete img;
    return OutOfMemory;
  }
  // Formats without alpha start as opaque black and those with alpha as fully transparent. With
  // Scan0 the fill is replaced by the caller's pixels.
  img->Pixels.fill(Format == PixelFormat32bppRGB || Format == PixelFormat24bppRGB ? 0xFF000000u : 0u);
  img->RawFormat = ImageFormatMemoryBMP;
  img->Format = Format;
  if (Scan0) {
    img->UserScan0 = Scan0;
    img->UserStride = Stride;
    img->UserFormat = Format;
    img->SyncFromUser();
  }
  GpRegister(img);
  *Bitmap = img;
  return Ok;
}

// The pixels are copied, so the HBITMAP can be changed or deleted afterwards without touching the
// result. The palette argument is ignored.
GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP Bitmap, HPALETTE, GpBitmap** Result) {
  CHECK_STARTED;
  QImage* src = BitmapImage(Bitmap);
  if (!src || !Result) return InvalidParameter;
  auto* img = new GpImage();
  // A bitmap's alpha is not taken: GDI bitmaps are opaque to GDI+.
  img->Pixels = src->convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  img->RawFormat = ImageFormatMemoryBMP;
  img->Format = PixelFormat32bppRGB;
  GpRegister(img);
  *Result = img;
  return Ok;
}

GpStatus GdipCreateBitmapFromGdiDib(const BITMAPINFO* Info, void* Bits, GpBitmap** Bitmap) {
  CHECK_STARTED;
  if (!Info || !Bits || !Bitmap) return InvalidParameter;
  QImage dib = DibToImage(Bits, Info);
  if (dib.isNull()) return InvalidParameter;
  auto* img = new GpImage();
  img->Pixels = dib.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  img->RawFormat = ImageFormatMemoryBMP;
  // Only a 32-bit DIB keeps its depth in the reported format; the others, including those with a
  // palette, are reported as 24bpp.
  img->Format = Info->bmiHeader.biBitCount == 32 ? PixelFormat32bppRGB : PixelFormat24bppRGB;
  GpRegister(img);
  *Bitmap = img;
  return Ok;
}

GpStatus GdipCreateBitmapFromGraphics(Integer Width, Integer Height, GpGraphics* Graphics, GpBitmap** Bitmap) {
  CHECK_STARTED;
  if (!GpLive(Graphics, TGpKind::Graphics)) return InvalidParameter;
  GpStatus s = GdipCreateBitmapFromScan0(Width, Height, 0, PixelFormat32bppPARGB, nullptr, Bitmap);
  // The Graphics lends only its resolution; the new bitmap starts out blank and is not tied to it.
  if (s == Ok) (*Bitmap)->DpiX = Graphics->DpiX, (*Bitmap)->DpiY = Graphics->DpiY;
  return s;
}

GpStatus GdipCreateHBITMAPFromBitmap(GpBitmap* Bitmap, HBITMAP* Result, ARGB Background) {
  CHECK_STARTED;
  if (!LiveImage(Bitmap) || !Result) return InvalidParameter;
  QImage out(Bitmap->Pixels.size(), QImage::Format_ARGB32_Premultiplied);
  // The background is premultiplied to match the format of out. It shows through wherever the
  // bitmap is not opaque, so an opaque background gives an opaque result and a zero one keeps the
  // transparency.
  out.fill(qPremultiply(Background));
  {
    // The braces end the painter before the image's format is reinterpreted, as an image must not
    // be changed under an active painter.
    QPainter p(&out);
    p.drawImage(0, 0, Bitmap->Pixels);
  }
  // The bits are premultiplied, as layered windows and alpha blending take them.
  out.reinterpretAsFormat(QImage::Format_ARGB32);
  *Result = CreateBitmapFromImage(out);
  return *Result ? Ok : OutOfMemory;
}

// The stored pixel is premultiplied, so the colour is divided by its alpha on the way out. Faint
// colours lose detail in that: 0x01FF8040 is stored as 0x01010100 and reads back as 0x01FFFF00.
// With alpha 0 the colour is gone and the answer is 0.
GpStatus GdipBitmapGetPixel(GpBitmap* Bitmap, Integer X, Integer Y, ARGB* Color) {
  CHECK_STARTED;
  if (!LiveImage(Bitmap) || !Color || !Bitmap->Pixels.valid(X, Y)) return InvalidParameter;
  if (Bitmap->Locked) return WrongState;
  *Color = qUnpremultiply(Bitmap->Pixels.pixel(X, Y));
  return Ok;
}

GpStatus GdipBitmapSetPixel(GpBitmap* Bitmap, Integer X, Integer Y, ARGB Color) {
  CHECK_STARTED;
  if (!LiveImage(Bitmap) || !Bitmap->Pixels.valid(X, Y)) return InvalidParameter;
  if (Bitmap->Locked) return WrongState;
  if (Bitmap->Format & PixelFormatIndexed) return InvalidParameter;
  // A format without alpha has to stay opaque, so the caller's alpha is overridden before
  // premultiplying.
  if (!(Bitmap->Format & PixelFormatAlpha)) Color |= 0xFF000000u;
  Bitmap->Pixels.setPixel(X, Y, qPremultiply(Color));
  // Copies the whole bitmap, not one pixel, when it sits on caller memory, so long runs of
  // single-pixel writes are costly there.
  Bitmap->SyncToUser();
  return Ok;
}

// Hands out a converted snapshot of the rectangle, not the live pixels. Edits reach the bitmap
// only at GdipBitmapUnlockBits, and only if the lock was taken with the write flag. A null Rect
// means the whole bitmap, and one lock at a time is allowed.
GpStatus GdipBitmapLockBits(GpBitmap* Bitmap, const GpRect* Rect, UINT Flags, GpPixelFormat Format, BitmapData* Data) {
  CHECK_STARTED;
  if (!LiveImage(Bitmap) || !Data) return InvalidParameter;
  if (Bitmap->Locked) return WrongState;
  GpRect r = Rect ? *Rect : GpRect{0, 0, Bitmap->Pixels.width(), Bitmap->Pixels.height()};
  if (r.Width <= 0 || r.Height <= 0 || !Bitmap->Pixels.rect().contains(QRect(r.X, r.Y, r.Width, r.Height)))
    return InvalidParameter;
  QImage::Format qf;
  switch (Format) {
    case PixelFormat32bppARGB: qf = QImage::Format_ARGB32; break;
    case PixelFormat32bppPARGB: qf = QImage::Format_ARGB32_Premultiplied; break;
    case PixelFormat32bppRGB: qf = QImage::Format_RGB32; break;
    // BGR888 has the blue, green, red byte order that GDI+ callers expect for 24bpp.
    case PixelFormat24bppRGB: qf = QImage::Format_BGR888; break;
    default: return NotImplemented;
  }
  QImage copy = Bitmap->Pixels.copy(r.X, r.Y, r.Width, r.Height).convertToFormat(qf);
  if (copy.isNull()) return OutOfMemory;
  // The stride is checked against Qt's padded row, not the bare pixels: 5 pixels at 24bpp take 15
  // bytes but Qt's row is 16, so a stride of 15 is refused. Only the 15 pixel bytes are copied,
  // leaving the caller's padding untouched.
  if (Flags & ImageLockModeUserInputBuf) {
    // The caller's buffer receives the pixels (and hands them back on unlock).
    if (!Data->Scan0 || std::abs(Data->Stride) < copy.bytesPerLine()) return InvalidParameter;
    for (int y = 0; y < copy.height(); ++y)
      std::memcpy(static_cast<Byte*>(Data->Scan0) + qsizetype(y) * Data->Stride, copy.constScanLine(y),
                  size_t(copy.width()) * (Format == PixelFormat24bppRGB ? 3 : 4));
  } else {
    // This pointer leads into the snapshot and is valid until the unlock releases LockCopy.
    Data->Scan0 = copy.bits();
    Data->Stride = Integer(copy.bytesPerLine());
  }
  Data->Width = UINT(r.Width);
  Data->Height = UINT(r.Height);
  Data->PixelFormat = Format;
  Bitmap->Locked = true;
  // Moved, not copied: the move keeps the same buffer, so the Scan0 just handed out still points
  // at LockCopy's rows. A shared copy could detach on a later write and part the two.
  Bitmap->LockCopy = std::move(copy);
  Bitmap->LockRect = r;
  Bitmap->LockFlags = Flags;
  Bitmap->LockFormat = Format;
  return Ok;
}

// Ends the lock, writing the snapshot back if the lock allowed writing. With a caller's buffer,
// Data must still hold the Scan0 and Stride from the lock, because the rows are read back through
// them. Without the write flag, changes to the snapshot are dropped.
GpStatus GdipBitmapUnlockBits(GpBitmap* Bitmap, BitmapData* Data) {
  CHECK_STARTED;
  if (!LiveImage(Bitmap) || !Data) return InvalidParameter;
  if (!Bitmap->Locked) return WrongState;
  if (Bitmap->LockFlags & ImageLockModeWrite) {
    QImage& c = Bitmap->LockCopy;
    // Without this flag the caller has already written straight into LockCopy, so there is nothing
    // to fetch.
    if (Bitmap->LockFlags & ImageLockModeUserInputBuf)
      for (int y = 0; y < c.height(); ++y)
        std::memcpy(c.scanLine(y), static_cast<const Byte*>(Data->Scan0) + qsizetype(y) * Data->Stride,
                    size_t(c.width()) * (Bitmap->LockFormat == PixelFormat24bppRGB ? 3 : 4));
    QPainter p(&Bitmap->Pixels);
    // Source mode replaces the pixels. The default mode would blend, and a pixel the caller made
    // transparent would leave the old one showing.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(Bitmap->LockRect.X, Bitmap->LockRect.Y, c);
  }
  Bitmap->Locked = false;
  // Frees the snapshot, which ends the life of a Scan0 that pointed into it.
  Bitmap->LockCopy = QImage();
  Bitmap->SyncToUser();
  return Ok;
}

GpStatus GdipCloneBitmapAreaI(Integer X, Integer Y, Integer Width, Integer Height, GpPixelFormat Format,
                              GpBitmap* Source, GpBitmap** Clone) {
  CHECK_STARTED;
  if (!LiveImage(Source) || !Clone || Width <= 0 || Height <= 0 ||
      !Source->Pixels.rect().contains(QRect(X, Y, Width, Height)))
    return InvalidParameter;
  auto* c = new GpImage();
  c->Pixels = Source->Pixels.copy(X, Y, Width, Height);
  c->RawFormat = ImageFormatMemoryBMP;
  // Format is only recorded, with zero taking the source's value; the copied pixels stay
  // premultiplied 32-bit either way.
  c->Format = Format ? Format : Source->Format;
  c->DpiX = Source->DpiX, c->DpiY = Source->DpiY;
  GpRegister(c);
  *Clone = c;
  return Ok;
}

// ---- Image attributes -------------------------------------------------------------------------

const GpImageAttributes::TAdjust& GpImageAttributes::For(GpColorAdjustType Type) const {
  // A category uses its own settings only once a setter has marked it as Set; otherwise, and for
  // types out of range, the default category answers. The two are not merged: one setting on a
  // category hides the default's settings as a whole.
  if (Type > ColorAdjustTypeDefault && Type < ColorAdjustTypeCount && Adjust[Type].Set) return Adjust[Type];
  return Adjust[ColorAdjustTypeDefault];
}

// Takes and returns a colour that is not premultiplied. The steps run in order: remap, colour key,
// matrix, clamp, threshold, gamma, output channel. Each works on the result of the one before, so
// a remapped colour can still be keyed out.
ARGB GpImageAttributes::ApplyColor(ARGB c, GpColorAdjustType Type) const {
  const TAdjust& a = For(Type);
  if (a.NoOp) return c;
  // The match is on the full colour including alpha. The first hit wins and the loop stops, so
  // with A to B and B to C in the table, A becomes B and not C.
  for (const ColorMap& m : a.Remap)
    if (m.oldColor == c) {
      c = m.newColor;
      break;
    }
  if (a.HasKey) {
    // Both bounds are inclusive, and red, green and blue must each lie in their own range. Alpha
    // is not compared; a hit turns the pixel fully transparent.
    auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    if (in(qRed(c), qRed(a.KeyLow), qRed(a.KeyHigh)) && in(qGreen(c), qGreen(a.KeyLow), qGreen(a.KeyHigh)) &&
        in(qBlue(c), qBlue(a.KeyLow), qBlue(a.KeyHigh)))
      return 0;
  }
  double v[4] = {qRed(c) / 255.0, qGreen(c) / 255.0, qBlue(c) / 255.0, qAlpha(c) / 255.0};
  if (a.HasMatrix) {
    const bool gray = qRed(c) == qGreen(c) && qGreen(c) == qBlue(c);
    if (!(gray && a.MatrixFlags == ColorMatrixFlagsSkipGrays)) {
      // The separate gray matrix applies only to pixels with equal red, green and blue, and only
      // under the AltGray flag.
      const ColorMatrix& m = gray && a.MatrixFlags == ColorMatrixFlagsAltGray && a.HasGray ? a.Gray : a.Matrix;
      // Results go into o because each output channel needs all four original inputs; writing into
      // v directly would feed changed values to the later columns.
      double o[4];
      // The colour is a row vector times the matrix, with the fifth row as a constant offset:
      // m[4][0] = 0.2 adds 0.2, or 51 of 255, to red.
      for (int j = 0; j < 4; ++j) o[j] = v[0] * m.m[0][j] + v[1] * m.m[1][j] + v[2] * m.m[2][j] + v[3] * m.m[3][j] + m.m[4][j];
      std::copy(o, o + 4, v);
    }
  }
  // A matrix can push channels outside 0 to 1, and both the power below and the conversion back to
  // bytes need them inside.
  for (double& x : v) x = std::clamp(x, 0.0, 1.0);
  // The comparison is strict: with a threshold of 0.5, the value 128 (0.502) becomes 255 and 127
  // (0.498) becomes 0. Alpha is left alone.
  if (a.HasThreshold)
    for (int j = 0; j < 3; ++j) v[j] = v[j] > a.Threshold ? 1 : 0;
  // A plain power, so a gamma of 2 darkens 128 to about 64, while 0 and 255 stay where they are.
  if (a.HasGamma && a.Gamma > 0)
    for (int j = 0; j < 3; ++j) v[j] = std::pow(v[j], double(a.Gamma));
  if (a.HasChannel && a.Channel < ColorChannelFlagsLast) {
    // The chosen CMYK channel, shown as an intensity (full ink is black).
    const double k = 1 - std::max({v[0], v[1], v[2]});
    // Channels C, M and Y index red, green and blue, whose complements they are. For (0.5, 0.25,
    // 0), k is 0.5; magenta is (1 - 0.25 - 0.5) / 0.5 = 0.5, shown as mid gray.
    double ink = k;
    // Pure black has k = 1 and would divide by zero; its colour inks count as 0 and show as white.
    if (a.Channel != ColorChannelFlagsK) ink = k >= 1 ? 0 : (1 - v[a.Channel] - k) / (1 - k);
    v[0] = v[1] = v[2] = 1 - ink;
  }
  return qRgba(int(std::lround(v[0] * 255)), int(std::lround(v[1] * 255)), int(std::lround(v[2] * 255)),
               int(std::lround(v[3] * 255)));
}

QImage GpImageAttributes::Apply(const QImage& Img, GpColorAdjustType Type) const {
  const TAdjust& a = For(Type);
  // With nothing to do, the image goes back as it came, sparing two conversions and a pass over
  // the pixels.
  if (a.NoOp || (!a.HasMatrix && !a.HasKey && !a.HasThreshold && !a.HasGamma && !a.HasChannel && a.Remap.empty()))
    return Img;
  // ApplyColor needs colours that are not premultiplied, so the pixels are converted before the
  // pass and back after it.
  QImage out = Img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) row[x] = ApplyColor(row[x], Type);
  }
  return out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Applies the settings of the bitmap category, or the default ones if that category has none. Null
// attributes give the pixels unchanged.
QImage AttributedPixels(const GpImage* Image, const GpImageAttributes* Attributes) {
  if (!Attributes) return Image->Pixels;
  return Attributes->Apply(Image->Pixels, ColorAdjustTypeBitmap);
}

namespace {

bool LiveAttr(const GpImageAttributes* A) { return GpLive(A, TGpKind::Attributes); }

bool ValidType(GpColorAdjustType T) { return T >= ColorAdjustTypeDefault && T < ColorAdjustTypeCount; }

// Shared path of the per-category setters: it checks the handle and type, marks the category as
// Set and lets Change edit it. Since the mark is put on before Change runs, a call that merely
// disables something also detaches the category from the default settings.
template <class F>
GpStatus Adjust(GpImageAttributes* A, GpColorAdjustType Type, F&& Change) {
  CHECK_STARTED;
  if (!LiveAttr(A) || !ValidType(Type)) return InvalidParameter;
  GpImageAttributes::TAdjust& a = A->Adjust[Type];
  a.Set = true;
  return Change(a);
}

}  // namespace

GpStatus GdipCreateImageAttributes(GpImageAttributes** Attributes) {
  CHECK_STARTED;
  if (!Attributes) return InvalidParameter;
  auto* a = new GpImageAttributes();
  GpRegister(a);
  *Attributes = a;
  return Ok;
}

GpStatus GdipCloneImageAttributes(const GpImageAttributes* Attributes, GpImageAttributes** Clone) {
  CHECK_STARTED;
  if (!LiveAttr(Attributes) || !Clone) return InvalidParameter;
  auto* a = new GpImageAttributes();
  // Each category is copied along with its Set mark, so the clone falls back to the default in the
  // same places as the original.
  for (int i = 0; i < ColorAdjustTypeCount; ++i) a->Adjust[i] = Attributes->Adjust[i];
  a->Wrap = Attributes->Wrap;
  a->WrapColor = Attributes->WrapColor;
  GpRegister(a);
  *Clone = a;
  return Ok;
}

GpStatus GdipDisposeImageAttributes(GpImageAttributes* Attributes) {
  if (!LiveAttr(Attributes)) return InvalidParameter;
  GpUnregister(Attributes);
  delete Attributes;
  return Ok;
}

GpStatus GdipSetImageAttributesToIdentity(GpImageAttributes* Attributes, GpColorAdjustType Type) {
  return Adjust(Attributes, Type, [](GpImageAttributes::TAdjust& a) {
    // Drops only the matrices; keys, gamma, remap table and the rest stay, and so does the Set
    // mark, unlike with GdipResetImageAttributes.
    a.HasMatrix = a.HasGray = false;
    return Ok;
  });
}

GpStatus GdipResetImageAttributes(GpImageAttributes* Attributes, GpColorAdjustType Type) {
  return Adjust(Attributes, Type, [](GpImageAttributes::TAdjust& a) {
    // Replaces the whole entry, including the Set mark that Adjust has just put on it.
    a = GpImageAttributes::TAdjust();
    return Ok;
  });
}

GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* Attributes, GpColorAdjustType Type, BOOL Enable,
                                           const ColorMatrix* Matrix, const ColorMatrix* GrayMatrix,
                                           GpColorMatrixFlags Flags) {
  // The arguments are checked before Adjust is entered, so a refused call does not mark the
  // category as Set.
  if (Enable && !Matrix) return InvalidParameter;
  if (Enable && Flags == ColorMatrixFlagsAltGray && !GrayMatrix) return InvalidParameter;
  return Adjust(Attributes, Type, [&](GpImageAttributes::TAdjust& a) {
    a.HasMatrix = Enable;
    if (Enable) {
      // The matrices are copied, so the caller's may go out of scope after the call. When
      // disabling, the old ones stay stored but HasMatrix keeps ApplyColor from using them.
      a.Matrix = *Matrix;
      a.HasGray = GrayMatrix != nullptr;
      if (GrayMatrix) a.Gray = *GrayMatrix;
      a.MatrixFlags = Flags;
    }
    return Ok;
  });
}

GpStatus GdipSetImageAttributesThreshold(GpImageAttributes* Attributes, GpColorAdjustType Type, BOOL Enable,
                                         REAL Threshold) {
  return Adjust(Attributes, Type, [&](GpImageAttributes::TAdjust& a) {
    a.HasThreshold = Enable;
    a.Threshold = Threshold;
    return Ok;
  });
}

GpStatus GdipSetImageAttributesGamma(GpImageAttributes* Attributes, GpColorAdjustType Type, BOOL Enable, REAL Gamma) {
  // Only enabling needs a positive gamma. Disabling stores whatever was passed, which HasGamma
  // then keeps out of use.
  if (Enable && Gamma <= 0) return InvalidParameter;
  return Adjust(Attributes, Type, [&](GpImageAttributes::TAdjust& a) {
    a.HasGamma = Enable;
    a.Gamma = Gamma;
    return Ok;
  });
}

GpStatus GdipSetImageAttributesNoOp(GpImageAttributes* Attributes, GpColorAdjustType Type, BOOL Enable) {
  return Adjust(Attributes, Type, [&](GpImageAttributes::TAdjust& a) {
    a.NoOp = Enable;
    return Ok;
  });
}

// Low and High are compared channel by channel in ApplyColor, so each channel of Low should be no
// greater than the same channel of High; a reversed pair matches nothing.
GpStatus GdipSetImageAttributesColorKeys(GpImageAttributes* Attributes, GpColorAdjustType Type, BOOL Enable, ARGB Low,
                                         ARGB High) {
  return Adjust(Attributes, Type, [&](GpImageAttributes::TAdjust& a) {
    a.HasKey = Enable;
    a.KeyLow = Low;
    a.KeyHigh = High;
    return Ok;
  });
}

GpStatus GdipSetImageAttributesOutputChannel(GpImageAttributes* Attributes, GpColorAdjustType Type, BOOL Enable,
                                             GpColorChannelFlags Channel) {
  // ApplyColor uses C, M and Y as an index into the colour channels, so values outside the range
  // are stopped here when enabling.
  if (Enable && (Channel < ColorChannelFlagsC || Channel >= ColorChannelFlagsLast)) return InvalidParameter;
  return Adjust(Attributes, Type, [&](GpImageAttributes::TAdjust& a) {
    a.HasChannel = Enable;
    a.Channel = Channel;
    return Ok;
  });
}

// Colour profiles are not supported: enabling one is refused, while disabling succeeds because
// there is nothing to turn off.
GpStatus GdipSetImageAttributesOutputChannelColorProfile(GpImageAttributes* Attributes, GpColorAdjustType Type,
                                                         BOOL Enable, const Char*) {
  CHECK_STARTED;
  if (!LiveAttr(Attributes) || !ValidType(Type)) return InvalidParameter;
  return Enable ? NotImplemented : Ok;
}

GpStatus GdipSetImageAttributesRemapTable(GpImageAttributes* Attributes, GpColorAdjustType Type, BOOL Enable,
                                          UINT MapSize, const ColorMap* Map) {
  if (Enable && (!Map || MapSize == 0)) return InvalidParameter;
  return Adjust(Attributes, Type, [&](GpImageAttributes::TAdjust& a) {
    // The new table replaces the old one instead of adding to it. The entries are copied, so Map
    // need not outlive the call.
    a.Remap.clear();
    if (Enable) a.Remap.assign(Map, Map + MapSize);
    return Ok;
  });
}

GpStatus GdipSetImageAttributesWrapMode(GpImageAttributes* Attributes, GpWrapMode Wrap, ARGB Color, BOOL) {
  CHECK_STARTED;
  if (!LiveAttr(Attributes) || Wrap < WrapModeTile || Wrap > WrapModeClamp) return InvalidParameter;
  Attributes->Wrap = Wrap;
  Attributes->WrapColor = Color;
  return Ok;
}

// Recolours the palette entries in place, so a second call adjusts colours that are already
// adjusted. The default type is refused as an argument, though a category without settings of its
// own still uses the default's.
GpStatus GdipGetImageAttributesAdjustedPalette(GpImageAttributes* Attributes, ColorPalette* Palette,
                                               GpColorAdjustType Type) {
  CHECK_STARTED;
  if (!LiveAttr(Attributes) || !Palette || Palette->Count == 0 || Type < ColorAdjustTypeBitmap ||
      Type >= ColorAdjustTypeCount)
    return InvalidParameter;
  for (UINT i = 0; i < Palette->Count; ++i) Palette->Entries[i] = Attributes->ApplyColor(Palette->Entries[i], Type);
  return Ok;
}

// ---- Encoders ---------------------------------------------------------------------------------

namespace {

struct TCodec {
  const char16_t* Name;
  const char16_t* Extensions;
  const char16_t* Mime;
  const char16_t* Description;
  GUID Clsid;
  GUID Format;
  const char* QtFormat;  // null: our own writer
};

// The entries' order here is the order in which callers get them. The strings are literals and the
// table is static, so the pointers that Codecs returns stay valid.
const TCodec AllCodecs[] = {
    {u"Built-in BMP Codec", u"*.BMP;*.DIB;*.RLE", u"image/bmp", u"BMP", Codec(0x557CF400), ImageFormatBMP, nullptr},
    {u"Built-in JPEG Codec", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg", u"JPEG", Codec(0x557CF401), ImageFormatJPEG, "jpeg"},
    {u"Built-in GIF Codec", u"*.GIF", u"image/gif", u"GIF", Codec(0x557CF402), ImageFormatGIF, "gif"},
    {u"Built-in TIFF Codec", u"*.TIF;*.TIFF", u"image/tiff", u"TIFF", Codec(0x557CF405), ImageFormatTIFF, "tiff"},
    {u"Built-in PNG Codec", u"*.PNG", u"image/png", u"PNG", Codec(0x557CF406), ImageFormatPNG, "png"},
};

// The codecs this machine can write (or read): Qt's writers where it has them.
std::vector<const TCodec*> Codecs(bool Writers) {
  std::vector<const TCodec*> out;
  const QList<QByteArray> have = Writers ? QImageWriter::supportedImageFormats() : QImageReader::supportedImageFormats();
  for (const TCodec& c : AllCodecs)
    if (!c.QtFormat || have.contains(QByteArray(c.QtFormat))) out.push_back(&c);
  return out;
}

// Counts UTF-16 units including the terminator, so "BMP" gives 4.
size_t Chars(const char16_t* S) { return std::char_traits<char16_t>::length(S) + 1; }

// Size of the single block that FillCodecs fills: the array of structures, then the four strings
// of each codec at two bytes a unit. The BMP entry's strings take 19 + 18 + 10 + 4 = 51 units, or
// 102 bytes. It must count the same strings that FillCodecs writes.
UINT CodecBytes(const std::vector<const TCodec*>& List) {
  size_t n = List.size() * sizeof(ImageCodecInfo);
  for (const TCodec* c : List) n += (Chars(c->Name) + Chars(c->Extensions) + Chars(c->Mime) + Chars(c->Description)) * 2;
  return UINT(n);
}

// Count and Size must be exactly what the matching size call returned, which ensures that the
// strings fit. The strings sit behind the array in the caller's block, so the structures are
// usable only as long as that block lives and stays in place.
GpStatus FillCodecs(const std::vector<const TCodec*>& List, UINT Count, UINT Size, ImageCodecInfo* Out) {
  CHECK_STARTED;
  if (!Out || Count != List.size() || Size != CodecBytes(List)) return GenericError;
  auto* strings = reinterpret_cast<char16_t*>(Out + List.size());
  // Appends one string with its terminator, moves the write position past it and returns where it
  // was put.
  auto put = [&](const char16_t* S) {
    const size_t n = Chars(S);
    std::memcpy(strings, S, n * 2);
    const char16_t* at = strings;
    strings += n;
    return at;
  };
  for (size_t i = 0; i < List.size(); ++i) {
    const TCodec* c = List[i];
    ImageCodecInfo& info = Out[i];
    info = ImageCodecInfo();
    info.Clsid = c->Clsid;
    info.FormatID = c->Format;
    info.CodecName = put(c->Name);
    info.FormatDescription = put(c->Description);
    info.FilenameExtension = put(c->Extensions);
    info.MimeType = put(c->Mime);
    info.Flags = 0x00010007;  // built in, encoder, decoder, supports bitmaps
    info.Version = 1;
  }
  return Ok;
}

// Searches only the codecs that can be written on this machine, so the Clsid of one that can only
// be read gives null as well.
const TCodec* EncoderOf(const CLSID* Clsid) {
  if (!Clsid) return nullptr;
  for (const TCodec* c : Codecs(true))
    if (c->Clsid == *Clsid) return c;
  return nullptr;
}

// Writes the complete encoded file into Out. The pixels are first converted away from
// premultiplied form, because file formats such as PNG store plain colours.
GpStatus Encode(GpImage* Image, const CLSID* Encoder, const EncoderParameters* Params, std::vector<Byte>& Out) {
  const TCodec* codec = EncoderOf(Encoder);
  if (!codec) return FileNotFound;  // as GDI+ answers an unknown encoder
  const QImage img = Image->Pixels.convertToFormat(QImage::Format_ARGB32);
  if (!codec->QtFormat) {
    // The recorded Format decides between 32 and 24 bits, not the pixels themselves, so a bitmap
    // declared without alpha is saved as 24-bit.
    const bool alpha = Image->Format & PixelFormatAlpha;
    std::vector<Byte> bmp =
        EncodeBmp(alpha ? img : img.convertToFormat(QImage::Format_RGB32), alpha ? 32 : 24, {});
    Out.assign(bmp.begin(), bmp.end());
    return Ok;
  }
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, codec->QtFormat);
  if (std::strcmp(codec->QtFormat, "jpeg") == 0) {
    // Quality defaults to 75. The value is read as a ULONG and capped at 100, so 250 becomes 100;
    // if the parameter occurs more than once, the last one counts.
    int quality = 75;
    if (Params)
      for (UINT i = 0; i < Params->Count; ++i)
        if (Params->Parameter[i].Guid == EncoderQuality && Params->Parameter[i].NumberOfValues >= 1 &&
            Params->Parameter[i].Value)
          quality = int(std::min<ULONG>(100, *static_cast<const ULONG*>(Params->Parameter[i].Value)));
    writer.setQuality(quality);
  }
  // JPEG has no alpha channel, so it is dropped before the writer sees the image.
  const QImage toWrite = std::strcmp(codec->QtFormat, "jpeg") == 0 ? img.convertToFormat(QImage::Format_RGB32) : img;
  if (!writer.write(toWrite)) return Win32Error;
  Out.assign(reinterpret_cast<const Byte*>(data.constData()), reinterpret_cast<const Byte*>(data.constData()) + data.size());
  return Ok;
}

}  // namespace

GpStatus GdipGetImageEncodersSize(UINT* Count, UINT* Size) {
  CHECK_STARTED;
  if (!Count || !Size) return InvalidParameter;
  const auto list = Codecs(true);
  *Count = UINT(list.size());
  *Size = CodecBytes(list);
  return Ok;
}

GpStatus GdipGetImageEncoders(UINT Count, UINT Size, ImageCodecInfo* Encoders) {
  return FillCodecs(Codecs(true), Count, Size, Encoders);
}

GpStatus GdipGetImageDecodersSize(UINT* Count, UINT* Size) {
  CHECK_STARTED;
  if (!Count || !Size) return InvalidParameter;
  const auto list = Codecs(false);
  *Count = UINT(list.size());
  *Size = CodecBytes(list);
  return Ok;
}

GpStatus GdipGetImageDecoders(UINT Count, UINT Size, ImageCodecInfo* Decoders) {
  return FillCodecs(Codecs(false), Count, Size, Decoders);
}

// Only the JPEG encoder has a parameter to report; other known encoders answer NotImplemented, and
// an unknown one FileNotFound.
GpStatus GdipGetEncoderParameterListSize(GpImage* Image, const CLSID* Encoder, UINT* Size) {
  CHECK_STARTED;
  if (!LiveImage(Image) || !Encoder || !Size) return InvalidParameter;
  const TCodec* c = EncoderOf(Encoder);
  if (!c) return FileNotFound;
  if (!c->QtFormat || std::strcmp(c->QtFormat, "jpeg") != 0) return NotImplemented;
  // One parameter (quality) with a range of two longs.
  *Size = UINT(sizeof(EncoderParameters) + 2 * sizeof(ULONG));
  return Ok;
}

// Fills one block with the parameter and, directly behind it, its range of 0 to 100. Value points
// into that same block, so a bytewise copy made elsewhere would still refer to the original.
GpStatus GdipGetEncoderParameterList(GpImage* Image, const CLSID* Encoder, UINT Size, EncoderParameters* Params) {
  UINT need = 0;
  if (GpStatus s = GdipGetEncoderParameterListSize(Image, Encoder, &need)) return s;
  if (!Params || Size < need) return InvalidParameter;
  auto* range = reinterpret_cast<ULONG*>(reinterpret_cast<Byte*>(Params) + sizeof(EncoderParameters));
  range[0] = 0;
  range[1] = 100;
  Params->Count = 1;
  Params->Parameter[0].Guid = EncoderQuality;
  Params->Parameter[0].NumberOfValues = 1;
  Params->Parameter[0].Type = 6;  // a range of longs
  Params->Parameter[0].Value = range;
  return Ok;
}

GpStatus GdipSaveImageToStream(GpImage* Image, IStream* Stream, const CLSID* Encoder, const EncoderParameters* Params) {
  CHECK_STARTED;
  if (!LiveImage(Image) || !Stream || !Encoder) return InvalidParameter;
  std::vector<Byte> bytes;
  // Encoding finishes before the first write, so a failure here leaves the stream untouched.
  if (GpStatus s = Encode(Image, Encoder, Params, bytes)) return s;
  ULONG done = 0;
  // A short write counts as a failure too, because a truncated image would be of no use. The bytes
  // already written are not taken back.
  if (Stream->Write(bytes.data(), ULONG(bytes.size()), &done) < 0 || done != bytes.size()) return Win32Error;
  return Ok;
}

GpStatus GdipSaveImageToFile(GpImage* Image, const Char* FileName, const CLSID* Encoder, const EncoderParameters* Params) {
  CHECK_STARTED;
  if (!LiveImage(Image) || !FileName || !Encoder) return InvalidParameter;
  std::vector<Byte> bytes;
  // Has to come before fmCreate, which empties an existing file: if encoding fails, the old file
  // is still there.
  if (GpStatus s = Encode(Image, Encoder, Params, bytes)) return s;
  try {
    TFileStream f(String(FileName), fmCreate);
    f.WriteBuffer(bytes.data(), Int64(bytes.size()));
  } catch (const Exception&) {
    return Win32Error;
  }
  return Ok;
}

// Adding frames to a saved file is not supported. Bad handles are still told apart from that
// answer with InvalidParameter.
GpStatus GdipSaveAddImage(GpImage* Image, GpImage* NewImage, const EncoderParameters*) {
  CHECK_STARTED;
  if (!LiveImage(Image) || !LiveImage(NewImage)) return InvalidParameter;
  return NotImplemented;
}
