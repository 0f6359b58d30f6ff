// What the EMF and WMF writers share: the picture's area, the mapping they follow, text
// advances measured by playing the recording, records drawn into pixels, DIBs and object slots.
#include <QPainter>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/internal/MetafileFiles.h"

namespace MetafileExport {

namespace {
constexpr Byte PackedMagic[4] = {'T', 'E', 'M', 'Z'};
// Deflate never packs more than about 1,032 to 1: a size beyond that is a damaged file, not a
// reason to allocate.
constexpr Int64 MaxPackRatio = 1100;
}  // namespace

std::vector<Byte> PackedOwnForm(const TEnhMetaFile& Mf) {
  const std::vector<Byte> own = MetaFileOwnBytes(Mf);
  if (own.size() > 0xFFFFFFFFu) throw EInvalidImage(u"متافایل برای ذخیره بیش از اندازه بزرگ است.");
  uLongf packedSize = compressBound(static_cast<uLong>(own.size()));
  std::vector<Byte> out(8 + packedSize);
  std::memcpy(out.data(), PackedMagic, 4);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<Byte>(own.size() >> (8 * i));
  // The normal level: the best one packs our records hardly smaller and several times slower.
  if (compress2(out.data() + 8, &packedSize, own.data(), static_cast<uLong>(own.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    throw EOutOfResources(u"Out of system resources");
  out.resize(8 + packedSize);
  return out;
}

std::vector<Byte> UnpackedOwnForm(std::vector<Byte> Carried) {
  if (Carried.size() < 4 || std::memcmp(Carried.data(), PackedMagic, 4) != 0) return Carried;
  auto fail = [] { throw EInvalidImage(u"داده‌های متافایل آسیب دیده است."); };
  if (Carried.size() < 9) fail();
  const Cardinal size = ReadU32(Carried.data() + 4);
  const Int64 packed = static_cast<Int64>(Carried.size()) - 8;
  if (size == 0 || Int64(size) > packed * MaxPackRatio + 1024) fail();
  std::vector<Byte> own(size);
  uLongf got = size;
  if (uncompress(own.data(), &got, Carried.data() + 8, static_cast<uLong>(packed)) != Z_OK || got != size) fail();
  return own;
}

TPictureArea AreaOf(const TEnhMetaFile& Mf) {
  const TEnhMetaHeader& h = Mf.Header;
  TPictureArea a;
  a.DpiX = h.DpiX > 0 ? h.DpiX : 96;
  a.DpiY = h.DpiY > 0 ? h.DpiY : 96;
  auto px = [](Integer v, Integer Dpi) {
    return static_cast<Integer>(std::clamp(std::floor(double(v) * Dpi / 2540.0 + 0.5), -1e9, 1e9));
  };
  const TRect& f = h.rclFrame;
  if (f.Right > f.Left && f.Bottom > f.Top)
    a.Pixels = TRect(px(f.Left, a.DpiX), px(f.Top, a.DpiY), px(f.Right, a.DpiX), px(f.Bottom, a.DpiY));
  else
    a.Pixels = h.rclBounds;
  if (a.Pixels.Right <= a.Pixels.Left) a.Pixels.Right = Sat(Int64(a.Pixels.Left) + 1);
  if (a.Pixels.Bottom <= a.Pixels.Top) a.Pixels.Bottom = Sat(Int64(a.Pixels.Top) + 1);
  return a;
}

// ---- Mapping -------------------------------------------------------------------------------

bool RestoreTarget(Integer Level, size_t Count, size_t& Keep) {
  if (Level > 0 && static_cast<size_t>(Level) <= Count) Keep = static_cast<size_t>(Level) - 1;
  else if (Level < 0 && static_cast<Int64>(Count) + Level >= 0) Keep = static_cast<size_t>(static_cast<Int64>(Count) + Level);
  else return false;
  return true;
}

void TMapping::Track(const TEnhMetaRecord& R) {
  auto p = [&](size_t i) { return i < R.Params.size() ? R.Params[i] : 0; };
  switch (R.iType) {
    case EMR_SETMAPMODE: S.MapMode = p(0); break;
    case EMR_SETWINDOWORGEX: S.WinOrg = TPoint(p(0), p(1)); break;
    case EMR_SETVIEWPORTORGEX: S.VpOrg = TPoint(p(0), p(1)); break;
    case EMR_SETWINDOWEXTEX:
      if (p(0) && p(1)) S.WinExt = TSize(p(0), p(1));
      break;
    case EMR_SETVIEWPORTEXTEX:
      if (p(0) && p(1)) S.VpExt = TSize(p(0), p(1));
      break;
    case EMR_SETTEXTCHAREXTRA: S.CharExtra = p(0); break;
    case EMR_SAVEDC: Saved.push_back(S); break;
    case EMR_RESTOREDC: {
      size_t keep;
      if (RestoreTarget(p(0), Saved.size(), keep)) {
        S = Saved[keep];
        Saved.resize(keep);
      }
      break;
    }
    default: break;
  }
}

TRect TMapping::ToLogical(const TRect& Device) const {
  // Logical units per device pixel, and the direction of the y axis.
  double kx = 1, ky = 1;
  switch (S.MapMode) {
    case MM_ANISOTROPIC:
    case MM_ISOTROPIC:
      kx = double(S.WinExt.cx) / S.VpExt.cx;
      ky = double(S.WinExt.cy) / S.VpExt.cy;
      break;
    case MM_TEXT: break;
    default: {
      // The fixed modes count units per inch upwards, at the reference resolution of 96.
      const double perInch = S.MapMode == MM_LOMETRIC    ? 254
                             : S.MapMode == MM_HIMETRIC  ? 2540
                             : S.MapMode == MM_LOENGLISH ? 100
                             : S.MapMode == MM_HIENGLISH ? 1000
                                                         : 1440;
      kx = perInch / 96;
      ky = -perInch / 96;
    }
  }
  auto round = [](double v) { return Sat(std::llround(std::clamp(v, -4e9, 4e9))); };
  auto lx = [&](Integer x) { return round((double(x) - S.VpOrg.X) * kx + S.WinOrg.X); };
  auto ly = [&](Integer y) { return round((double(y) - S.VpOrg.Y) * ky + S.WinOrg.Y); };
  return TRect(lx(Device.Left), ly(Device.Top), lx(Device.Right), ly(Device.Bottom));
}

// ---- Text advances -------------------------------------------------------------------------

std::vector<std::vector<Integer>> TextAdvances(const TEnhMetaFile& Mf) {
  std::vector<std::vector<Integer>> out(Mf.Records().size());
  bool needed = false;
  for (const TEnhMetaRecord& r : Mf.Records())
    if (r.iType == EMR_EXTTEXTOUT && r.Params.size() <= 8 && !r.Text.empty()) needed = true;
  if (!needed) return out;
  // Played onto a memory DC at the recording's own scale: the DC then holds each text's
  // font, mapping and spacing when the text comes.
  TDcHandle dc(CreateCompatibleDC(nullptr));
  if (!dc) return out;
  size_t index = 0;
  std::function<bool(const TEnhMetaRecord&)> measure = [&](const TEnhMetaRecord& r) {
    if (r.iType == EMR_EXTTEXTOUT && r.Params.size() <= 8 && !r.Text.empty() &&
        !(static_cast<UINT>(r.Params.size() > 2 ? r.Params[2] : 0) & ETO_GLYPH_INDEX)) {
      std::vector<Integer> partial(r.Text.size());
      const Integer n = static_cast<Integer>(r.Text.size());
      if (GetTextExtentExPoint(dc, r.Text.data(), n, -1, nullptr, partial.data(), nullptr)) {
        std::vector<Integer>& adv = out[index];
        Integer prev = 0;
        for (Integer v : partial) {
          adv.push_back(v - prev);
          prev = v;
        }
      }
    }
    ++index;
    return true;
  };
  PlayMetaFileRecords(dc, Mf, AreaOf(Mf).Pixels, &measure);
  return out;
}

// ---- Records drawn into pixels -------------------------------------------------------------

namespace {

bool Draws(TEmrType T) {
  switch (T) {
    case EMR_LINETO:
    case EMR_POLYLINE:
    case EMR_POLYGON:
    case EMR_POLYPOLYGON:
    case EMR_POLYBEZIER:
    case EMR_RECTANGLE:
    case EMR_ROUNDRECT:
    case EMR_ELLIPSE:
    case EMR_ARC:
    case EMR_PIE:
    case EMR_CHORD:
    case EMR_FILLRECT:
    case EMR_FRAMERECT:
    case EMR_INVERTRECT:
    case EMR_SETPIXEL:
    case EMR_SETPIXELV:
    case EMR_PATBLT:
    case EMR_STRETCHBLT:
    case EMR_EXTTEXTOUT:
    case EMR_PLAYMETAFILE: return true;
    default: return false;
  }
}

// A white mask of W by H pixels, covered pixels to be made black. One bit a pixel, and written
// so: a mask of 24-bit pixels nearly doubled a saved drawing of many curves.
QImage MaskImage(Integer W, Integer H) {
  QImage mask(W, H, QImage::Format_Mono);
  if (mask.isNull()) return mask;
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mask.fill(1);
  return mask;
}

// Rgb32 as an 8-bit indexed image when it has at most 256 colours (a shape drawn in one, its
// smoothed edges and the black around it), to be written at a byte a pixel; else Rgb32.
QImage FewColours(const QImage& Rgb32) {
  QImage out(Rgb32.size(), QImage::Format_Indexed8);
  if (out.isNull() || Rgb32.format() != QImage::Format_RGB32) return Rgb32;
  QVector<QRgb> table;
  std::unordered_map<QRgb, uchar> index;
  QRgb last = 0;
  uchar lastIndex = 0;
  for (int y = 0; y < Rgb32.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(Rgb32.constScanLine(y));
    uchar* d = out.scanLine(y);
    for (int x = 0; x < Rgb32.width(); ++x) {
      const QRgb c = s[x] | 0xFF000000;
      // Most pixels are the colour of the one before: no look-up for them.
      if (c != last || table.empty()) {
        auto it = index.find(c);
        if (it == index.end()) {
          if (table.size() == 256) return Rgb32;
          it = index.emplace(c, uchar(table.size())).first;
          table.push_back(c);
        }
        last = c;
        lastIndex = it->second;
      }
      d[x] = lastIndex;
    }
  }
  out.setColorTable(table);
  return out;
}

}  // namespace

// A ground the records are drawn on: a bitmap of one colour on a DC that plays the records.
struct TRecordPainter::TGround {
  TDcHandle Dc{CreateCompatibleDC(nullptr)};
  TGdiHandle<HBITMAP> Bmp;
  HGDIOBJ Old = nullptr;
  std::unique_ptr<TRecordPlayback> Play;
  QRgb Colour;

  TGround(const TEnhMetaFile& Mf, Integer W, Integer H, QRgb C) : Colour(C) {
    {
      QImage img(W, H, QImage::Format_RGB32);
      img.fill(C);
      Bmp.Reset(CreateBitmapFromImage(img));
    }
    if (!Dc || !Bmp) return;
    Old = SelectObject(Dc, Bmp);
    Play = std::make_unique<TRecordPlayback>(Dc, Mf, TRect(0, 0, W, H));
  }
  ~TGround() {
    Play.reset();
    if (Old) SelectObject(Dc, Old);
  }
  // The bitmap's own pixels (never shared while the DC paints on them).
  QImage* Image() {
    TBitmapObj* b = AsBitmap(Bmp.Get());
    return Play && b && b->Image.format() == QImage::Format_RGB32 ? &b->Image : nullptr;
  }
};

TRecordPainter::TRecordPainter(const TEnhMetaFile& Mf) : FMf(Mf), FArea(AreaOf(Mf).Pixels) {
  // Pictures larger than 16 megapixels, or than a metafile of its size pays for, are drawn
  // smaller (the bitmap record stretches them): a small metafile whose frame claims a huge
  // picture is not drawn at the frame's size.
  size_t bytes = 0;
  for (const TEnhMetaRecord& r : Mf.Records())
    bytes += 16 + r.Params.size() * sizeof(Integer) + r.Text.size() * sizeof(Char) + r.Data.size();
  FMost = std::clamp(256.0 * double(bytes), 1e6, 16e6);
  FMeasure = std::make_unique<TRecordMeasure>(Mf);
  Resize(0, 0);
}

TRecordPainter::~TRecordPainter() = default;

void TRecordPainter::Resize(Integer W, Integer H) {
  const double w = double(FArea.Right) - FArea.Left, h = double(FArea.Bottom) - FArea.Top;
  const double most = W > 0 ? double(W) * H : FMost;
  const double scale = std::min(1.0, std::sqrt(most / (w * h)));
  Integer tw = std::max(1, int(w * scale)), th = std::max(1, int(h * scale));
  // A picture a pixel high stays within its pixels however long it is.
  if (double(tw) * th > most) {
    if (tw > th) tw = Integer(std::max(1.0, most / th));
    else th = Integer(std::max(1.0, most / tw));
  }
  FWidth = tw;
  FHeight = th;
  FWhite.reset();
  FBlack.reset();
}

void TRecordPainter::Follow(size_t To) {
  for (; FFollowed < To; ++FFollowed) {
    const TEnhMetaRecord& r = FMf.Records()[FFollowed];
    if (Draws(r.iType)) continue;
    FStates.push_back(FFollowed);
    FMeasure->Follow(r);
    for (TGround* g : {FWhite.get(), FBlack.get()})
      if (g && g->Play) g->Play->Play(r);
  }
}

TDrawnRecord TRecordPainter::Draw(size_t Index, double& WorkLeft) {
  TDrawnRecord out;
  if (Index >= FMf.Records().size() || Index < FFollowed) return out;
  Follow(Index);
  const TEnhMetaRecord& rec = FMf.Records()[Index];
  FFollowed = Index + 1;
  QRectF reach;
  const double frames = FMeasure->Frames(rec, reach);
  // Each pixel the record may draw on is filled on two grounds, then read and written a few
  // times more; what it fills costs its own share (a record of many glyphs or shapes, a
  // played metafile). Together the records of one file drawn so cost no more than one
  // picture's work.
  const double perPixel = 2 * frames + 4 * reach.width() * reach.height();
  if (!(perPixel * FWidth * FHeight <= WorkLeft)) {
    const double most = WorkLeft / perPixel;
    if (!(most >= 1))
      throw EInvalidImage(
          u"این متافایل بیش از آنچه ذخیره‌شدنی است رسم می‌کند.");
    // Smaller by halves, so that the records before are played again at few sizes.
    double pixels = double(FWidth) * FHeight;
    while (pixels > most) pixels /= 2;
    const Integer w = FWidth, h = FHeight;
    Resize(Integer(std::max(1.0, std::sqrt(pixels * w / h))), Integer(std::max(1.0, std::sqrt(pixels * h / w))));
    if (double(FWidth) * FHeight > most) Resize(1, 1);
  }
  if (reach.isEmpty()) return out;
  WorkLeft -= perPixel * FWidth * FHeight;
  if (!FWhite) {
    FWhite = std::make_unique<TGround>(FMf, FWidth, FHeight, qRgb(255, 255, 255));
    FBlack = std::make_unique<TGround>(FMf, FWidth, FHeight, qRgb(0, 0, 0));
    for (size_t i : FStates)
      for (TGround* g : {FWhite.get(), FBlack.get()})
        if (g->Play) g->Play->Play(FMf.Records()[i]);
  }
  QImage* white = FWhite->Image();
  QImage* black = FBlack->Image();
  if (!white || !black) return out;
  // Only where the record may draw is made ground again, drawn on and read.
  const QRect part =
      QRect(QPoint(int(std::floor(reach.left() * FWidth)) - 2, int(std::floor(reach.top() * FHeight)) - 2),
            QPoint(int(std::ceil(reach.right() * FWidth)) + 2, int(std::ceil(reach.bottom() * FHeight)) + 2))
          .intersected(white->rect());
  if (part.isEmpty()) return out;
  for (TGround* g : {FWhite.get(), FBlack.get()}) {
    QImage* img = g->Image();
    for (int y = part.top(); y <= part.bottom(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(img->scanLine(y));
      std::fill(line + part.left(), line + part.right() + 1, g->Colour);
    }
    g->Play->PlayAside(rec);
  }
  // Where the record drew, the two grounds differ from what they were.
  int x0 = part.right() + 1, y0 = part.bottom() + 1, x1 = -1, y1 = -1;
  for (int y = part.top(); y <= part.bottom(); ++y) {
    const QRgb* a = reinterpret_cast<const QRgb*>(std::as_const(*white).constScanLine(y));
    const QRgb* b = reinterpret_cast<const QRgb*>(std::as_const(*black).constScanLine(y));
    for (int x = part.left(); x <= part.right(); ++x)
      if ((a[x] & 0xFFFFFF) != 0xFFFFFF || (b[x] & 0xFFFFFF) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  }
  if (x1 < 0) return out;
  const int cw = x1 - x0 + 1, ch = y1 - y0 + 1;
  out.Picture = QImage(cw, ch, QImage::Format_RGB32);
  out.Mask = MaskImage(cw, ch);
  for (int y = 0; y < ch; ++y) {
    const QRgb* a = reinterpret_cast<const QRgb*>(std::as_const(*white).constScanLine(y + y0)) + x0;
    const QRgb* b = reinterpret_cast<const QRgb*>(std::as_const(*black).constScanLine(y + y0)) + x0;
    QRgb* pic = reinterpret_cast<QRgb*>(out.Picture.scanLine(y));
    uchar* mask = out.Mask.scanLine(y);
    for (int x = 0; x < cw; ++x) {
      const bool drawn = (a[x] & 0xFFFFFF) != 0xFFFFFF || (b[x] & 0xFFFFFF) != 0;
      // Half-covered edge pixels count when they are more the drawing's than the ground's.
      const int cover = 255 - (qGray(a[x]) - qGray(b[x]));
      const bool covered = drawn && cover >= 128;
      pic[x] = covered ? (a[x] | 0xFF000000) : 0xFF000000;
      if (covered) mask[x >> 3] &= uchar(~(0x80 >> (x & 7)));
    }
  }
  const double kx = double(FWidth) / (double(FArea.Right) - FArea.Left);
  const double ky = double(FHeight) / (double(FArea.Bottom) - FArea.Top);
  auto dev = [](int v, double k, Integer from) { return Sat(std::llround(std::clamp(from + v / k, -4e9, 4e9))); };
  out.Device =
      TRect(dev(x0, kx, FArea.Left), dev(y0, ky, FArea.Top), dev(x1 + 1, kx, FArea.Left), dev(y1 + 1, ky, FArea.Top));
  return out;
}

TDrawnRecord SplitBlended(const QImage& Argb) {
  TDrawnRecord out;
  const QImage src = Argb.convertToFormat(QImage::Format_ARGB32);
  out.Picture = QImage(src.size(), QImage::Format_RGB32);
  out.Mask = MaskImage(src.width(), src.height());
  for (int y = 0; y < src.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    QRgb* pic = reinterpret_cast<QRgb*>(out.Picture.scanLine(y));
    uchar* mask = out.Mask.scanLine(y);
    for (int x = 0; x < src.width(); ++x) {
      const bool covered = qAlpha(s[x]) >= 128;
      pic[x] = covered ? (s[x] | 0xFF000000) : 0xFF000000;
      if (covered) mask[x >> 3] &= uchar(~(0x80 >> (x & 7)));
    }
  }
  return out;
}

// ---- DIBs ----------------------------------------------------------------------------------

namespace {
size_t RowBytes(Integer Width) { return (static_cast<size_t>(Width) * 3 + 3) & ~size_t(3); }
size_t IndexedRowBytes(Integer Width, Word Bits) { return ((static_cast<size_t>(Width) * Bits + 31) / 32) * 4; }

std::vector<Byte> DibHeader(Integer Width, Integer Height, Word Bits, const QVector<QRgb>& Table) {
  TByteWriter b;
  b.U32(40);
  b.I32(Width);
  b.I32(Height);  // bottom-up
  b.U16(1);
  b.U16(Bits);
  b.U32(0);  // BI_RGB
  b.U32(static_cast<Cardinal>((Bits == 24 ? RowBytes(Width) : IndexedRowBytes(Width, Bits)) *
                              static_cast<size_t>(Height)));
  b.I32(3780);  // 96 pixels per inch
  b.I32(3780);
  b.U32(static_cast<Cardinal>(Table.size()));
  b.U32(0);
  for (QRgb c : Table) b.U32(c & 0xFFFFFF);
  return b.Out;
}
}  // namespace

std::vector<Byte> DibHeader(Integer Width, Integer Height) { return DibHeader(Width, Height, 24, {}); }

std::vector<Byte> DibHeader(const QImage& Img) {
  if (Img.format() == QImage::Format_Mono) return DibHeader(Img.width(), Img.height(), 1, Img.colorTable());
  if (Img.format() == QImage::Format_Indexed8) return DibHeader(Img.width(), Img.height(), 8, Img.colorTable());
  return DibHeader(Img.width(), Img.height());
}

std::vector<Byte> DibRows(const QImage& Image) {
  if (Image.format() == QImage::Format_Mono || Image.format() == QImage::Format_Indexed8) {
    const Word bits = Image.format() == QImage::Format_Mono ? 1 : 8;
    const size_t row = IndexedRowBytes(Image.width(), bits);
    const size_t used = (static_cast<size_t>(Image.width()) * bits + 7) / 8;
    std::vector<Byte> out(row * static_cast<size_t>(Image.height()), 0);
    for (int y = 0; y < Image.height(); ++y)
      std::memcpy(out.data() + row * static_cast<size_t>(y), Image.constScanLine(Image.height() - 1 - y), used);
    return out;
  }
  const QImage img = Image.convertToFormat(QImage::Format_RGB32);
  const size_t row = RowBytes(img.width());
  std::vector<Byte> out(row * static_cast<size_t>(img.height()), 0);
  for (int y = 0; y < img.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(img.constScanLine(img.height() - 1 - y));
    Byte* d = out.data() + row * static_cast<size_t>(y);
    for (int x = 0; x < img.width(); ++x) {
      d[3 * x] = static_cast<Byte>(qBlue(s[x]));
      d[3 * x + 1] = static_cast<Byte>(qGreen(s[x]));
      d[3 * x + 2] = static_cast<Byte>(qRed(s[x]));
    }
  }
  return out;
}

// ---- Bytes ---------------------------------------------------------------------------------

void TByteWriter::I16(Integer v) { U16(static_cast<Word>(static_cast<int16_t>(std::clamp(v, -32768, 32767)))); }

void TByteWriter::F32(float v) {
  Cardinal c;
  std::memcpy(&c, &v, 4);
  U32(c);
}

Cardinal ReadU32(const Byte* p) {
  return static_cast<Cardinal>(p[0]) | static_cast<Cardinal>(p[1]) << 8 | static_cast<Cardinal>(p[2]) << 16 |
         static_cast<Cardinal>(p[3]) << 24;
}
Word ReadU16(const Byte* p) { return static_cast<Word>(p[0] | p[1] << 8); }

// ---- Object slots --------------------------------------------------------------------------

Integer TObjectSlots::Take() {
  size_t i = 0;
  while (i < FUsed.size() && FUsed[i]) ++i;
  if (i == FUsed.size()) FUsed.push_back(false);
  FUsed[i] = true;
  const Integer slot = FFirst + static_cast<Integer>(i);
  FPeak = std::max(FPeak, static_cast<Integer>(i) + 1);
  return slot;
}

void TObjectSlots::Release(Integer Slot) {
  const Integer i = Slot - FFirst;
  if (i >= 0 && static_cast<size_t>(i) < FUsed.size()) FUsed[static_cast<size_t>(i)] = false;
}

std::vector<Integer> TObjectSlots::Collect() {
  std::vector<Integer> freed;
  for (size_t i = 0; i < FUsed.size(); ++i) {
    if (!FUsed[i]) continue;
    const Integer slot = FFirst + static_cast<Integer>(i);
    bool used = std::find(FCur.begin(), FCur.end(), slot) != FCur.end();
    for (const auto& s : FSaved) used = used || std::find(s.begin(), s.end(), slot) != s.end();
    if (!used) {
      FUsed[i] = false;
      freed.push_back(slot);
    }
  }
  return freed;
}

std::vector<Integer> TObjectSlots::Select(TKind Kind, Integer Slot) {
  FCur[Kind] = Slot;
  return Collect();
}

void TObjectSlots::Save() { FSaved.push_back(FCur); }

std::vector<Integer> TObjectSlots::Restore(size_t Keep) {
  if (Keep >= FSaved.size()) return {};
  FCur = FSaved[Keep];
  FSaved.resize(Keep);
  return Collect();
}

// ---- Record writers ------------------------------------------------------------------------

void TRecordWriter::WriteRecords() {
  for (FIndex = 0; FIndex < FMf.Records().size(); ++FIndex) {
    const TEnhMetaRecord& r = FMf.Records()[FIndex];
    Record(r);
    FMap.Track(r);
  }
}

void TRecordWriter::Masked(const TDrawnRecord& D, const TRect& Logical) {
  if (D.Empty()) return;
  const Integer w = Sat(Int64(Logical.Right) - Logical.Left), h = Sat(Int64(Logical.Bottom) - Logical.Top);
  StretchDib(Logical.Left, Logical.Top, w, h, D.Mask, SRCAND);
  StretchDib(Logical.Left, Logical.Top, w, h, FewColours(D.Picture), SRCPAINT);
}

void TRecordWriter::Drawn() {
  if (!FPainter) FPainter = std::make_unique<TRecordPainter>(FMf);
  const TDrawnRecord d = FPainter->Draw(FIndex, FDrawWorkLeft);
  Masked(d, FMap.ToLogical(d.Device));
}

void TRecordWriter::Stretch(const TEnhMetaRecord& R) {
  const Integer w = P(R, 5), h = P(R, 6);
  if (w <= 0 || h <= 0 || R.Data.size() != size_t(w) * h * 4) return;
  const bool blend = P(R, 7) == 1;
  const QImage img(R.Data.data(), w, h, w * 4, blend ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const TRect dest(P(R, 0), P(R, 1), Sat(Int64(P(R, 0)) + P(R, 2)), Sat(Int64(P(R, 1)) + P(R, 3)));
  if (blend) Masked(SplitBlended(img), dest);
  else StretchDib(dest.Left, dest.Top, P(R, 2), P(R, 3), img, static_cast<DWORD>(P(R, 4)));
}

std::vector<Integer> TRecordWriter::TextDx(const TEnhMetaRecord& R) const {
  const auto& p = R.Params;
  std::vector<Integer> dx;
  if (p.size() == 8 + R.Text.size()) dx.assign(p.begin() + 8, p.end());
  else if (FIndex < FAdvances.size()) dx = FAdvances[FIndex];
  dx.resize(R.Text.size(), 0);
  return dx;
}

}  // namespace MetafileExport
