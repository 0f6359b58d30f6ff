// TJPEGImage over libjpeg.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/classes/Streams.h"
#include "platform/graphics/internal/BitmapPixels.h"
#include "platform/graphics/internal/GraphicsInternal.h"

using namespace GraphicsDetail;

// Holds a picture as compressed bytes in FData, as pixels in FBitmap, or both, and makes the
// missing form when it is needed. Loading decodes at once and keeps the bytes; DIBNeeded decodes
// them again after a setting has dropped the bitmap; Compress makes bytes at save time when there
// is only a bitmap. DecodeJpeg weighs the picture's size against its scan data before allocating
// pixels. Errors inside libjpeg come back by longjmp to the function that called it, and are
// thrown as exceptions only after the codec is destroyed.
TESSOR_IMPLEMENT_CLASS(TJPEGImage, TGraphic)

namespace {

const char16_t* const JpegInvalid = u"تصویر JPEG معتبر نیست";

// libjpeg reports errors through this manager: the message is kept and control jumps back to
// the caller, which raises the exception outside libjpeg's frames.
struct TJpegError {
  // Must stay the first member: libjpeg keeps a pointer to it, which OnError casts back to
  // TJpegError.
  jpeg_error_mgr Pub;
  std::jmp_buf Jump;
  // Texts copied in with strcpy must fit, counted in UTF-8 bytes, where a Persian letter takes
  // two.
  char Message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr c) {
  auto* e = reinterpret_cast<TJpegError*>(c->err);
  // The library's own words are English: the reason is given in ours.
  std::strcpy(e->Message, c->err->msg_code == JWRN_JPEG_EOF
                              ? "داده‌های تصویر پیش از پایانش تمام می‌شود"
                              : "داده‌هایش آسیب دیده است");
  // libjpeg requires that error_exit does not return to it.
  std::longjmp(e->Jump, 1);
}

// A negative Level marks a warning. Only the early-end warning becomes an error; other warnings
// and trace messages are dropped, and decoding goes on.
void OnMessage(j_common_ptr c, int Level) {
  // Data that ends early is a damaged file, not a warning to paint grey over.
  if (Level < 0 && c->err->msg_code == JWRN_JPEG_EOF) OnError(c);
}

struct TDecodeResult {
  QImage Image;
  // The size in the header, before scaling; Image is smaller when ScaleDenom is above 1.
  Integer FullWidth = 0, FullHeight = 0;
  std::string Error;  // empty on success
};

// The entropy-coded bytes of every scan, a stuffed 0xFF counted once: what pays for the pixels.
// Marker segments, restart markers and whatever follows the end marker buy none. Ended tells
// whether the end marker was met (a file cut inside a scan ends without it).
unsigned long long ScanBytes(const Byte* D, size_t N, bool& Ended) {
  Ended = false;
  unsigned long long bytes = 0;
  // Starts after the two bytes of the start-of-image marker.
  size_t i = 2;
  while (i + 1 < N) {
    if (D[i] != 0xFF || D[i + 1] == 0xFF) {  // stray bytes and fill before a marker
      ++i;
      continue;
    }
    const Byte m = D[i + 1];
    i += 2;
    if (m == 0xD9) {
      Ended = true;
      break;
    }
    // These markers stand alone; reading a length after them would skip real data.
    if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;
    if (i + 2 > N) break;
    // The big-endian length counts its own two bytes, so 00 10 moves on by 16 and a value below 2
    // is malformed. After 0xDA this lands on the first byte of scan data.
    const size_t len = size_t(D[i]) << 8 | D[i + 1];
    if (len < 2) break;
    i += len;
    if (m != 0xDA) continue;
    // Bytes 12 FF 00 34 count as three. A restart marker is stepped over as two bytes and a fill
    // 0xFF as one, both uncounted; another marker ends the scan and goes to the outer loop.
    while (i < N) {
      if (D[i] != 0xFF) {
        ++bytes, ++i;
      } else if (i + 1 < N && D[i + 1] == 0x00) {
        ++bytes, i += 2;
      } else if (i + 1 < N && ((D[i + 1] >= 0xD0 && D[i + 1] <= 0xD7) || D[i + 1] == 0xFF)) {
        i += D[i + 1] == 0xFF ? 1 : 2;
      } else {
        break;
      }
    }
  }
  return bytes;
}

// Can the scans fill the picture? With Huffman coding every block of a component costs at least
// one bit (its DC code, in the first scan that holds it). Arithmetic coding has no such floor:
// there the pixels a byte of scan data pays for are the bound.
bool DataCanFill(const jpeg_decompress_struct& C, unsigned long long ScanData) {
  if (C.arith_code) return true;
  unsigned long long blocks = 0;
  // Takes the component with the most blocks rather than the sum, which keeps the bound low.
  for (int i = 0; i < C.num_components; ++i)
    blocks = std::max<unsigned long long>(blocks, (unsigned long long)C.comp_info[i].width_in_blocks *
                                                      C.comp_info[i].height_in_blocks);
  // A 1000 x 1000 picture in 8 x 8 blocks has 125 * 125 = 15625 of them, so it needs at least 1954
  // bytes of scan data.
  return blocks <= ScanData * 8;
}

// Decodes Data (or only checks its header and size when HeaderOnly).
void DecodeJpeg(const std::vector<Byte>& Data, Integer ScaleDenom, bool Gray, bool Fast, TDecodeResult& R,
                bool HeaderOnly = false) {
  jpeg_decompress_struct cinfo;
  TJpegError err;
  // Changed after setjmp and read after longjmp, so it must be volatile; a plain local could have
  // lost its value by then.
  volatile bool created = false;
  std::memset(&cinfo, 0, sizeof(cinfo));
  cinfo.err = jpeg_std_error(&err.Pub);
  err.Pub.error_exit = OnError;
  err.Pub.emit_message = OnMessage;
  err.Message[0] = 0;
  // Has to come before the first libjpeg call that can fail. An error returns here a second time,
  // drops a half-decoded picture and frees the decoder if it was created.
  if (setjmp(err.Jump)) {
    R.Error = err.Message[0] ? err.Message : "خوانده نشد";
    R.Image = QImage();
    if (created) jpeg_destroy_decompress(&cinfo);
    return;
  }
  jpeg_create_decompress(&cinfo);
  created = true;
  // libjpeg reads Data in place, so it must stay alive and unchanged until the decoder is done.
  jpeg_mem_src(&cinfo, Data.data(), static_cast<unsigned long>(Data.size()));
  jpeg_read_header(&cinfo, TRUE);
  R.FullWidth = Integer(cinfo.image_width);
  R.FullHeight = Integer(cinfo.image_height);
  // Checked from the header alone, before pixels are allocated; the Int64 cast keeps the product
  // from wrapping in 32 bits.
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > Cardinal(MaxGraphicSide) ||
      cinfo.image_height > Cardinal(MaxGraphicSide) ||
      Int64(cinfo.image_width) * cinfo.image_height > MaxGraphicPixels) {
    std::strcpy(err.Message, "اندازهٔ تصویر بیرون از اندازه‌های پذیرفتنی است");
    // Refusals made here take the same jump as libjpeg's errors, so cleanup stays in one place.
    std::longjmp(err.Jump, 1);
  }
  bool ended = false;
  const unsigned long long scan = ScanBytes(Data.data(), Data.size(), ended);
  if (!ended) {
    std::strcpy(err.Message, "داده‌های تصویر پیش از پایانش تمام می‌شود");
    std::longjmp(err.Jump, 1);
  }
  if (!DataCanFill(cinfo, scan)) {
    std::strcpy(err.Message, "داده برای اندازهٔ تصویر بسیار کم است");
    std::longjmp(err.Jump, 1);
  }
  // Compares the pixel count with what the scan bytes allow, so a tiny file cannot demand a huge
  // picture. This also bounds arithmetic-coded files, which DataCanFill lets through.
  if (Int64(cinfo.image_width) * cinfo.image_height > PicturePixelsPaidFor(Int64(scan))) {
    std::snprintf(err.Message, sizeof err.Message,
                  "%u × %u پیکسل در %llu بایت داده؛ بیش از آنچه داده‌ای به این اندازه در خود "
                  "دارد.",
                  unsigned(cinfo.image_width), unsigned(cinfo.image_height), scan);
    std::longjmp(err.Jump, 1);
  }
  // Success in this mode means that the checks above passed, not that the scans decode.
  if (HeaderOnly) {
    jpeg_destroy_decompress(&cinfo);
    return;
  }
  bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  // libjpeg does not convert CMYK or YCCK to RGB, so such files come out as CMYK and the row loop
  // converts them.
  cinfo.out_color_space = Gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  cinfo.scale_num = 1;
  // A denominator of 4 turns 1001 columns into 251, rounded up just as GetWidth does.
  cinfo.scale_denom = unsigned(ScaleDenom);
  if (Fast) {
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
  }
  jpeg_start_decompress(&cinfo);
  // The output size is final only after jpeg_start_decompress, so the picture cannot be made
  // earlier.
  R.Image = QImage(Integer(cinfo.output_width), Integer(cinfo.output_height), QImage::Format_RGB32);
  if (R.Image.isNull()) {
    std::strcpy(err.Message, "حافظه بس نیست");
    std::longjmp(err.Jump, 1);
  }
  // The row buffer comes from the decoder's own pool: nothing of this frame changes after the
  // setjmp above, and jpeg_destroy_decompress frees it on every path.
  JSAMPARRAY buffer = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                 cinfo.output_width * JDIMENSION(cinfo.output_components), 1);
  const Byte* row = buffer[0];
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW rows[1] = {buffer[0]};
    Integer y = Integer(cinfo.output_scanline);
    if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) {
      std::strcpy(err.Message, "داده‌های تصویر پیش از پایانش تمام می‌شود");
      std::longjmp(err.Jump, 1);
    }
    auto* line = reinterpret_cast<QRgb*>(R.Image.scanLine(y));
    for (Cardinal x = 0; x < cinfo.output_width; ++x) {
      const Byte* p = row + size_t(x) * cinfo.output_components;
      if (cinfo.output_components == 1) {
        line[x] = qRgb(p[0], p[0], p[0]);
      } else if (cinfo.output_components == 4) {
        // Adobe writes CMYK inverted.
        int k = p[3];
        // Stored 255 means no ink, so each colour is scaled by the black channel: 200 with k = 128
        // gives 200 * 128 / 255 = 100.
        line[x] = qRgb(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255);
      } else {
        line[x] = qRgb(p[0], p[1], p[2]);
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
}

// Returns false with Error set on failure and leaves Out alone. Img must have 32-bit pixels, since
// its rows are read as QRgb; their alpha is ignored.
bool EncodeJpeg(const QImage& Img, Integer Quality, bool Progressive, bool Gray, std::vector<Byte>& Out,
                std::string& Error) {
  jpeg_compress_struct cinfo;
  TJpegError err;
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // Sized before the setjmp: after a longjmp only what was set before it is reliable.
  std::vector<Byte> row(size_t(Img.width()) * (Gray ? 1 : 3));
  volatile bool created = false;
  std::memset(&cinfo, 0, sizeof(cinfo));
  cinfo.err = jpeg_std_error(&err.Pub);
  err.Pub.error_exit = OnError;
  err.Message[0] = 0;
  if (setjmp(err.Jump)) {
    Error = "encoding failed";
    if (created) jpeg_destroy_compress(&cinfo);
    std::free(buf);
    return false;
  }
  jpeg_create_compress(&cinfo);
  created = true;
  // libjpeg allocates the output with malloc and enlarges it as needed; freeing it is left to this
  // function.
  jpeg_mem_dest(&cinfo, &buf, &size);
  cinfo.image_width = JDIMENSION(Img.width());
  cinfo.image_height = JDIMENSION(Img.height());
  cinfo.input_components = Gray ? 1 : 3;
  cinfo.in_color_space = Gray ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, Quality, TRUE);
  if (Progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const auto* line = reinterpret_cast<const QRgb*>(Img.constScanLine(Integer(cinfo.next_scanline)));
    for (Integer x = 0; x < Img.width(); ++x) {
      if (Gray) {
        row[size_t(x)] = Byte(qGray(line[x]));
      } else {
        row[3 * size_t(x)] = Byte(qRed(line[x]));
        row[3 * size_t(x) + 1] = Byte(qGreen(line[x]));
        row[3 * size_t(x) + 2] = Byte(qBlue(line[x]));
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // buf and size are final only after jpeg_finish_compress, because the buffer can move while it
  // grows.
  Out.assign(buf, buf + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buf);
  return true;
}

}  // namespace

void CheckJpegBytes(const Byte* Data, size_t Size) {
  TDecodeResult r;
  // Header-only mode checks the size, the end marker and the amount of scan data without decoding
  // pixels.
  DecodeJpeg(std::vector<Byte>(Data, Data + Size), 1, false, false, r, true);
  if (!r.Error.empty()) throw EInvalidGraphic(String(JpegInvalid) + u" (" + FromUtf8(r.Error) + u")");
}

TJPEGImage::TJPEGImage() = default;
TJPEGImage::~TJPEGImage() = default;

void TJPEGImage::FreeBitmap() { FBitmap.reset(); }

void TJPEGImage::Assign(TPersistent* Source) {
  if (!Source) {
    FData.clear();
    FreeBitmap();
    FWidth = FHeight = 0;
    Changed();
  } else if (auto* j = dynamic_cast<TJPEGImage*>(Source)) {
    // Self-assignment would otherwise free the bitmap that is about to be copied.
    if (j == this) return;
    FData = j->FData;
    FWidth = j->FWidth;
    FHeight = j->FHeight;
    FQuality = j->FQuality;
    FGrayscale = j->FGrayscale;
    FScale = j->FScale;
    FPerformance = j->FPerformance;
    FProgressive = j->FProgressive;
    FProgressiveDisplay = j->FProgressiveDisplay;
    FSmoothing = j->FSmoothing;
    FPixelFormat = j->FPixelFormat;
    FreeBitmap();
    if (j->FBitmap) {
      FBitmap = std::make_unique<TBitmap>();
      FBitmap->Assign(j->FBitmap.get());
    }
    Changed();
  } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    // Any picture becomes the bitmap that is compressed when the image is saved.
    auto b = std::make_unique<TBitmap>();
    // Works on a separate bitmap, so a failed conversion leaves this image as it was.
    b->Assign(g);
    if (b->PixelFormat() == pf32bit && b->AlphaFormat()) {
      // JPEG has no alpha: flatten onto white.
      QImage flat(b->Width(), b->Height(), QImage::Format_RGB32);
      flat.fill(Qt::white);
      QPainter p(&flat);
      p.drawImage(0, 0, BitmapPixels(*b));
      p.end();
      SetBitmapPixels(*b, flat);
    }
    // The old bytes no longer match the picture; with FData empty, saving compresses the new
    // bitmap.
    FData.clear();
    FWidth = b->Width();
    FHeight = b->Height();
    FBitmap = std::move(b);
    Changed();
  } else {
    inherited::Assign(Source);
  }
}

void TJPEGImage::AssignTo(TPersistent* Dest) {
  if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
    if (GetEmpty()) b->Assign(nullptr);
    else b->Assign(Bitmap());
    return;
  }
  inherited::AssignTo(Dest);
}

// Takes effect at the next Compress; bytes already in FData are not encoded again.
void TJPEGImage::SetCompressionQuality(TJPEGQualityRange Value) { FQuality = std::clamp(Value, 1, 100); }

void TJPEGImage::SetGrayscale(bool Value) {
  if (Value == FGrayscale) return;
  FGrayscale = Value;
  // With bytes at hand the bitmap can be dropped and decoded again under the new setting. Without
  // them it is the only copy of the picture and must stay. The other setters that call FreeBitmap
  // follow the same rule.
  if (!FData.empty()) FreeBitmap();
  Changed();
}

void TJPEGImage::SetScale(TJPEGScale Value) {
  if (Value == FScale) return;
  FScale = Value;
  if (!FData.empty()) FreeBitmap();
  Changed();
}

void TJPEGImage::SetPerformance(TJPEGPerformance Value) {
  if (Value == FPerformance) return;
  FPerformance = Value;
  if (!FData.empty()) FreeBitmap();
}

void TJPEGImage::SetPixelFormat(TJPEGPixelFormat Value) {
  if (Value == FPixelFormat) return;
  FPixelFormat = Value;
  if (!FData.empty()) FreeBitmap();
  Changed();
}

bool TJPEGImage::GetEmpty() const { return FData.empty() && !FBitmap; }

Integer TJPEGImage::GetWidth() const {
  if (FBitmap) return FBitmap->Width();
  // Gives the scaled size without decoding, rounded up: 1001 at FScale 3 is (1001 + 7) >> 3 = 126.
  return (FWidth + (1 << FScale) - 1) >> FScale;
}

Integer TJPEGImage::GetHeight() const {
  if (FBitmap) return FBitmap->Height();
  return (FHeight + (1 << FScale) - 1) >> FScale;
}

// Does nothing when a bitmap exists or there are no bytes. A failed decode throws and leaves
// FBitmap null, so the next call tries again.
void TJPEGImage::DIBNeeded() {
  if (FBitmap || FData.empty()) return;
  TDecodeResult r;
  DecodeJpeg(FData, 1 << FScale, FGrayscale, FPerformance == jpBestSpeed, r);
  if (!r.Error.empty()) throw EInvalidGraphic(String(JpegInvalid) + u" (" + FromUtf8(r.Error) + u")");
  auto b = std::make_unique<TBitmap>();
  SetBitmapPixels(*b, r.Image);
  // Decoding gives 32-bit pixels; the 8-bit format is applied afterwards.
  if (FPixelFormat == jf8Bit) b->SetPixelFormat(pf8bit);
  FBitmap = std::move(b);
}

// An image without data gets an empty bitmap, so the result is not null; Draw and Compress
// therefore test the bitmap's own Empty. The bitmap stays owned here and is gone once a setter or
// assignment drops it.
TBitmap* TJPEGImage::Bitmap() {
  DIBNeeded();
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

// Overwrites FData, so SaveToStream and WriteData call it only when there are no bytes; encoding a
// decoded picture again would lose quality. If encoding fails, it throws before a field changes.
void TJPEGImage::Compress() {
  if (!FBitmap || FBitmap->Empty()) return;
  std::vector<Byte> out;
  std::string error;
  if (!EncodeJpeg(BitmapPixels(*FBitmap), FQuality, FProgressive, FGrayscale, out, error))
    throw EInvalidGraphic(u"JPEG compression failed (" + FromUtf8(error) + u")");
  FData = std::move(out);
  FWidth = FBitmap->Width();
  FHeight = FBitmap->Height();
}

void TJPEGImage::LoadFromStream(TStream* Stream) {
  std::vector<Byte> data = ReadRest(Stream);
  TDecodeResult r;
  // Decodes into locals, so a refused stream leaves the old picture and bytes in place.
  DecodeJpeg(data, 1 << FScale, FGrayscale, FPerformance == jpBestSpeed, r);
  if (!r.Error.empty()) throw EInvalidGraphic(String(JpegInvalid) + u" (" + FromUtf8(r.Error) + u")");
  auto b = std::make_unique<TBitmap>();
  SetBitmapPixels(*b, r.Image);
  if (FPixelFormat == jf8Bit) b->SetPixelFormat(pf8bit);
  FData = std::move(data);
  // Stores the unscaled size, because GetWidth and GetHeight apply FScale themselves.
  FWidth = r.FullWidth;
  FHeight = r.FullHeight;
  FBitmap = std::move(b);
  Changed();
}

void TJPEGImage::SaveToStream(TStream* Stream) {
  if (!Stream) return;
  if (FData.empty()) Compress();
  if (!FData.empty()) Stream->WriteBuffer(FData.data(), Int64(FData.size()));
}

// Reads a four-byte length and then that many JPEG bytes, as WriteData stores them.
void TJPEGImage::ReadData(TStream* Stream) {
  Integer size = 0;
  Stream->ReadBuffer(&size, 4);
  if (size == 0) {  // an empty image
    Assign(nullptr);
    return;
  }
  // Checked before copying, so a wrong length cannot ask for more than the stream holds.
  if (size < 0 || size > Stream->Size() - Stream->Position()) throw EInvalidGraphic(JpegInvalid);
  TMemoryStream ms;
  // LoadFromStream takes everything up to the end of its stream, so it is given a copy of just
  // these bytes.
  ms.CopyFrom(Stream, size);
  ms.SetPosition(0);
  LoadFromStream(&ms);
}

void TJPEGImage::WriteData(TStream* Stream) {
  if (FData.empty()) Compress();
  // An empty image writes a zero length and nothing more, which ReadData turns back into
  // Assign(nullptr).
  Integer size = Integer(FData.size());
  Stream->WriteBuffer(&size, 4);
  if (size) Stream->WriteBuffer(FData.data(), size);
}

void TJPEGImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  // May decode first if a setting has dropped the bitmap, so drawing can throw EInvalidGraphic.
  TBitmap* b = Bitmap();
  if (!b->Empty()) DrawImage(ACanvas, Rect, BitmapPixels(*b), false, DWORD(ACanvas->CopyMode()));
}
