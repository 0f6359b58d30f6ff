// What EMF and WMF files of other programs share: the mapping from their logical units onto a
// recording DC, their objects, paths, clipping, text and pictures. Geometry is worked out in
// doubles and handed to the DC in fine units (a sixteenth of a reference pixel), so a picture
// keeps its precision when it is played larger than it was made.
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MetafileWork.h"
#include "platform/graphics/internal/ForeignMetafiles.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Formatting.h"

namespace ForeignMetafile {

namespace CanvasDetail {

// Turns the drawing calls of a foreign metafile into records on an enhanced-metafile DC whose
// logical unit is the fine unit. Coordinates arrive in the file's own units, pass through the
// cached transform of ToFine and are rounded at the last step. Pens, brushes and fonts are kept as
// descriptions in FState and made into GDI handles when something is drawn; a generation number
// makes pens and fonts scale anew after a change of mapping. Paths are gathered in FPath, outside
// the DC, and flattened when filled, stroked or clipped to. Running totals of pixels and bytes
// raise EInvalidImage once over budget. Finish ends the recording, so nothing may be drawn after
// it.
constexpr double FineUnits = 16;        // fine units per reference pixel
constexpr double ReferenceDpi = 96;     // the recording's resolution
constexpr Int64 PixelBudget = Int64(24) << 20;  // pixels of pictures one file may hold
// Bytes a file may make: a floor for small files, then in proportion to the file. Drawing
// records take some 20 times their size once recorded, pictures their pixels' four bytes; a
// file that makes far more repeats what it holds (a picture, a region, a pattern) to no end.
constexpr Int64 MadeFloor = Int64(16) << 20;
constexpr Int64 MadePerFileByte = 128;
// A file under a megabyte makes no more than a small picture decodes to.
constexpr Int64 SmallFileBytes = Int64(1) << 20;
constexpr Int64 SmallFileMade = Int64(64) << 20;

// The size is held to 2^40 first, so the product with MadePerFileByte cannot overflow. A file of
// 100,000 bytes gets 16,777,216 + 12,800,000 = 29,577,216 bytes; one of 500,000 would get
// 80,777,216 and is held to the 67,108,864 of SmallFileMade.
Int64 MadeBudget(size_t FileBytes) {
  const Int64 bytes = Int64(std::min<size_t>(FileBytes, size_t(1) << 40));
  const Int64 budget = MadeFloor + MadePerFileByte * bytes;
  return bytes < SmallFileBytes ? std::min(budget, SmallFileMade) : budget;
}
constexpr size_t MaxSavedStates = 10000;
constexpr double RegionLimit = 100000;  // reference pixels: coordinates of regions are held to this
constexpr double RegionWork = 8e6;      // edges times rows a clip path may take to scan
constexpr size_t FlatPointBudget = size_t(1) << 20;  // points a path flattens into

// Infinity and NaN become 0, and the rest is held a little inside the Integer range before the
// cast, which would be undefined for a larger value. Halves go away from zero: 2.5 gives 3 and
// -2.5 gives -3.
Integer Round(double V) {
  if (!std::isfinite(V)) return 0;
  return static_cast<Integer>(std::llround(std::clamp(V, -2147483000.0, 2147483000.0)));
}

// A difference of two coordinates, held to an Integer.
Integer Span(Int64 V) { return Integer(std::clamp<Int64>(V, -2147483000, 2147483000)); }

bool Finite(const TXForm& X) {
  return std::isfinite(X.M11) && std::isfinite(X.M12) && std::isfinite(X.M21) && std::isfinite(X.M22) &&
         std::isfinite(X.Dx) && std::isfinite(X.Dy);
}

// Millimetres per logical unit of the fixed map modes.
double MillimetresPerUnit(Integer Mode) {
  switch (Mode) {
    case MM_LOMETRIC: return 0.1;
    case MM_HIMETRIC: return 0.01;
    case MM_LOENGLISH: return 0.254;
    case MM_HIENGLISH: return 0.0254;
    case MM_TWIPS: return 25.4 / 1440;
    default: return 0;
  }
}

TPointD Lerp(TPointD A, TPointD B, double T) { return {A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T}; }
double Distance(TPointD A, TPointD B) { return std::hypot(B.X - A.X, B.Y - A.Y); }

// The four Bézier curves of an ellipse quarter by quarter, counter-clockwise on screen from
// angle A0 (radians, y down) over Sweep, around centre C with radii Rx, Ry.
void AddArcCurves(TFigure& F, TPointD C, double Rx, double Ry, double A0, double Sweep) {
  const int parts = std::max(1, static_cast<int>(std::ceil(std::abs(Sweep) / (std::numbers::pi / 2) - 1e-9)));
  const double step = Sweep / parts;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  auto at = [&](double A) { return TPointD{C.X + Rx * std::cos(A), C.Y - Ry * std::sin(A)}; };
  auto dir = [&](double A) { return TPointD{-Rx * std::sin(A), -Ry * std::cos(A)}; };
  for (int i = 0; i < parts; ++i) {
    const double a = A0 + step * i, b = a + step;
    const TPointD p0 = at(a), p3 = at(b), d0 = dir(a), d3 = dir(b);
    TPathPoint pp;
    pp.Curve = true;
    pp.C1 = {p0.X + k * d0.X, p0.Y + k * d0.Y};
    pp.C2 = {p3.X - k * d3.X, p3.Y - k * d3.Y};
    pp.P = p3;
    F.Points.push_back(pp);
  }
}

TPathPoint LinePoint(TPointD P) {
  TPathPoint p;
  p.P = P;
  return p;
}

// A polygon cut to a rectangle (each edge of the rectangle in turn): inside it, every point is
// covered as often as before.
std::vector<QPointF> ClippedToBox(const std::vector<QPointF>& Poly, const QRectF& Box) {
  std::vector<QPointF> out = Poly;
  for (int side = 0; side < 4 && !out.empty(); ++side) {
    auto inside = [&](const QPointF& P) {
      switch (side) {
        case 0: return P.x() >= Box.left();
        case 1: return P.x() <= Box.right();
        case 2: return P.y() >= Box.top();
        default: return P.y() <= Box.bottom();
      }
    };
    auto cross = [&](const QPointF& A, const QPointF& B) {
      const double t = side < 2 ? ((side == 0 ? Box.left() : Box.right()) - A.x()) / (B.x() - A.x())
                                : ((side == 2 ? Box.top() : Box.bottom()) - A.y()) / (B.y() - A.y());
      return A + (B - A) * t;
    };
    std::vector<QPointF> in;
    in.swap(out);
    for (size_t i = 0; i < in.size(); ++i) {
      const QPointF& a = in[i];
      const QPointF& b = in[(i + 1) % in.size()];
      if (inside(a)) {
        out.push_back(a);
        if (!inside(b)) out.push_back(cross(a, b));
      } else if (inside(b)) {
        out.push_back(cross(a, b));
      }
    }
  }
  return out;
}

// A region from rectangles, made by halves so that a long list does not cost its square.
QRegion RegionFromRects(const std::vector<QRect>& Rects, size_t From, size_t To) {
  if (To - From == 1) return QRegion(Rects[From]);
  if (To <= From) return QRegion();
  const size_t mid = From + (To - From) / 2;
  return RegionFromRects(Rects, From, mid).united(RegionFromRects(Rects, mid, To));
}

}  // namespace CanvasDetail

using namespace CanvasDetail;

// Leaves by exception, and the code after its calls relies on that: there is no error return to
// test. A canvas abandoned this way drops its recording in the destructor.
void Refuse(const char16_t* Why) { throw EInvalidImage(Why); }

// ---- Bytes ---------------------------------------------------------------------------------

void TRecordBytes::Need(size_t At, size_t Count) const {
  if (!Has(At, Count)) Refuse(u"رکوردی از متافایل آسیب دیده است.");
}

Byte TRecordBytes::U8(size_t At) const {
  Need(At, 1);
  return FData[At];
}

// Built byte by byte, low byte first, so neither the alignment of the record nor the byte order of
// the machine matters: bytes 34 12 give 0x1234.
Word TRecordBytes::U16(size_t At) const {
  Need(At, 2);
  return static_cast<Word>(FData[At] | FData[At + 1] << 8);
}

Cardinal TRecordBytes::U32(size_t At) const {
  Need(At, 4);
  return static_cast<Cardinal>(FData[At]) | static_cast<Cardinal>(FData[At + 1]) << 8 |
         static_cast<Cardinal>(FData[At + 2]) << 16 | static_cast<Cardinal>(FData[At + 3]) << 24;
}

// The bits are copied into the float rather than reached through a cast pointer, which the
// aliasing rules forbid. A NaN or infinity in the file reads as 0, so it cannot spread through the
// transforms.
double TRecordBytes::F32(size_t At) const {
  const Cardinal bits = U32(At);
  float f;
  std::memcpy(&f, &bits, 4);
  return std::isfinite(f) ? double(f) : 0.0;
}

TRecordBytes TRecordBytes::Slice(size_t At, size_t Count) const {
  Need(At, Count);
  return TRecordBytes(FData + At, Count);
}

// ---- Transforms ----------------------------------------------------------------------------

TXForm TXForm::Then(const TXForm& B) const {
  TXForm r;
  r.M11 = M11 * B.M11 + M12 * B.M21;
  r.M12 = M11 * B.M12 + M12 * B.M22;
  r.M21 = M21 * B.M11 + M22 * B.M21;
  r.M22 = M21 * B.M12 + M22 * B.M22;
  r.Dx = Dx * B.M11 + Dy * B.M21 + B.Dx;
  r.Dy = Dx * B.M12 + Dy * B.M22 + B.Dy;
  return r;
}

// Out must be a different object from this one, because its fields are written while M11 and M22
// are still to be read. When the result is false Out may be partly or wholly overwritten and must
// not be used. The offset is the old one taken back through the inverted scale, with its sign
// turned.
bool TXForm::Invert(TXForm& Out) const {
  const double det = M11 * M22 - M12 * M21;
  if (!std::isfinite(det) || std::abs(det) < 1e-300) return false;
  Out.M11 = M22 / det;
  Out.M12 = -M12 / det;
  Out.M21 = -M21 / det;
  Out.M22 = M11 / det;
  Out.Dx = -(Dx * Out.M11 + Dy * Out.M21);
  Out.Dy = -(Dx * Out.M12 + Dy * Out.M22);
  return Finite(Out);
}

// ---- DIBs ----------------------------------------------------------------------------------

namespace DibDetail {

// What ReadHeader learns of a DIB. A negative Height means rows stored from the top down, and its
// sign is kept until the rows are read. TableAt and TableEntries place the colour table within the
// info bytes; EntrySize is 3 for the old 12-byte header and 4 otherwise.
struct TDibHeader {
  Integer Width = 0, Height = 0;
  Integer Bits = 0;
  Cardinal Compression = BI_RGB;
  size_t TableAt = 0, TableEntries = 0, EntrySize = 4;
  Cardinal Masks[4] = {};
  bool HasMasks = false;
};

[[noreturn]] void DamagedPicture() { Refuse(u"تصویری درون متافایل آسیب دیده است."); }

// False for a header of a kind not drawn; raises when it is damaged.
bool ReadHeader(const TRecordBytes& Info, TDibHeader& H) {
  if (Info.Size() < 12) DamagedPicture();
  const Cardinal size = Info.U32(0);
  Cardinal used = 0;
  if (size == 12) {
    H.Width = Info.U16(4);
    H.Height = Info.I16(6);
    H.Bits = Info.U16(10);
    H.EntrySize = 3;
    H.TableAt = 12;
  } else if (size >= 40 && size <= Info.Size()) {
    H.Width = Info.I32(4);
    H.Height = Info.I32(8);
    H.Bits = Info.U16(14);
    H.Compression = Info.U32(16);
    used = Info.U32(32);
    H.TableAt = size;
    if (H.Compression == BI_BITFIELDS) {
      // Masks follow a 40-byte header, or lie inside a larger one.
      const size_t at = 40;
      if (!Info.Has(at, 12)) DamagedPicture();
      for (int i = 0; i < 3; ++i) H.Masks[i] = Info.U32(at + 4 * size_t(i));
      H.HasMasks = true;
      if (size == 40) H.TableAt = 52;
    }
  } else {
    DamagedPicture();
  }
  // The smallest Integer has no positive counterpart, so it must be turned away before std::abs is
  // taken of the height in the next test.
  if (H.Width <= 0 || H.Height == 0 || H.Height == INT32_MIN) return false;
  if (H.Width > MaxGraphicSide || std::abs(H.Height) > MaxGraphicSide)
    Refuse(u"تصویری درون متافایل بیش از اندازه بزرگ است.");
  const bool rle = H.Compression == BI_RLE8 || H.Compression == BI_RLE4;
  switch (H.Bits) {
    case 1:
    case 24: if (H.Compression != BI_RGB) return false; break;
    case 4: if (H.Compression != BI_RGB && H.Compression != BI_RLE4) return false; break;
    case 8: if (H.Compression != BI_RGB && H.Compression != BI_RLE8) return false; break;
    case 16:
    case 32: if (H.Compression != BI_RGB && H.Compression != BI_BITFIELDS) return false; break;
    default: return false;
  }
  if (rle && H.Height < 0) return false;  // compressed pictures are stored bottom-up only
  if (H.Bits <= 8) {
    const size_t full = size_t(1) << H.Bits;
    const size_t want = used ? std::min<size_t>(used, full) : full;
    // The table is held to the entries that are really there as well as to what the depth can
    // address. An 8-bit picture whose info is 104 bytes long with a 40-byte header has room for
    // (104 - 40) / 4 = 16 entries, so 16 are read and the other 240 colours stay black.
    const size_t have = H.TableAt <= Info.Size() ? (Info.Size() - H.TableAt) / H.EntrySize : 0;
    H.TableEntries = std::min(want, have);
  }
  return true;
}

// The result has as many entries as the depth can address (2, 16 or 256), with black where the
// file gives none. The pixel loops therefore index it without a test of their own. Above 8 bits it
// is filled with black and not used for colours.
std::vector<QRgb> Table(const TRecordBytes& Info, const TDibHeader& H, UINT Usage, const std::vector<COLORREF>& Palette) {
  std::vector<QRgb> t(size_t(1) << std::min(H.Bits, 8), qRgb(0, 0, 0));
  if (H.Bits > 8) return t;
  if (Usage == DIB_PAL_COLORS) {
    // Indexes (16 bits) into the palette in use; without one, a grey ramp.
    for (size_t i = 0; i < t.size() && H.TableAt + 2 * (i + 1) <= Info.Size(); ++i) {
      const Word index = Info.U16(H.TableAt + 2 * i);
      if (index < Palette.size()) {
        const COLORREF c = Palette[index];
        t[i] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
      } else {
        // The ramp spreads the indexes over 0 to 255: in a 4-bit picture index 5 becomes 5 * 255 /
        // 15 = 85. It also serves single indexes that lie beyond the end of a palette that is
        // there.
        const int g = int(index * 255 / std::max<size_t>(1, t.size() - 1)) & 255;
        t[i] = qRgb(g, g, g);
      }
    }
    return t;
  }
  for (size_t i = 0; i < H.TableEntries; ++i) {
    const size_t at = H.TableAt + i * H.EntrySize;
    // Table entries are stored blue, green, red. The fourth byte of a 4-byte entry is passed over
    // by the step of EntrySize.
    t[i] = qRgb(Info.U8(at + 2), Info.U8(at + 1), Info.U8(at));
  }
  return t;
}

// The value of one field of a pixel under a bit mask, scaled to 8 bits.
int Field(Cardinal Pixel, Cardinal Mask) {
  if (!Mask) return 0;
  int shift = 0;
  while (!((Mask >> shift) & 1)) ++shift;
  Cardinal bits = Mask >> shift;
  int width = 0;
  while (bits & 1) {
    ++width;
    bits >>= 1;
  }
  const Cardinal v = (Pixel & Mask) >> shift, max = (width >= 32) ? 0xFFFFFFFFu : ((1u << width) - 1);
  return max ? int((Int64(v) * 255 + max / 2) / max) : 0;
}

// Runs may promise more than their bytes: the picture is limited by what they can hold.
void CheckRleArea(const TRecordBytes& Bits, const TDibHeader& H) {
  const Int64 area = Int64(H.Width) * H.Height;
  if (area > (Int64(Bits.Size()) + 64) * 4096 || area > (Int64(16) << 20))
    Refuse(
        u"تصویری درون متافایل برای داده‌هایش بیش از اندازه بزرگ است.");
}

// Expects a positive height, which ReadHeader ensures for run-length pictures. Data that stops
// early ends the loop, and what was decoded up to there is returned.
QImage DecodeRle(const TRecordBytes& Bits, const TDibHeader& H, const std::vector<QRgb>& Colors) {
  QImage img(H.Width, H.Height, QImage::Format_ARGB32);
  img.fill(0);  // pixels no run reaches stay transparent, as GDI leaves them
  Integer x = 0, y = 0;  // y counts from the bottom row
  const bool four = H.Compression == BI_RLE4;
  // The column moves on even when the pixel falls outside, so a run that is too long is cut at the
  // right edge instead of wrapping into the next row.
  auto put = [&](Integer Index) {
    if (x < H.Width && y < H.Height)
      reinterpret_cast<QRgb*>(img.scanLine(H.Height - 1 - y))[x] = Colors[size_t(Index) % Colors.size()] | 0xFF000000u;
    ++x;
  };
  size_t at = 0;
  while (at + 2 <= Bits.Size() && y < H.Height) {
    const Byte count = Bits.U8(at), value = Bits.U8(at + 1);
    at += 2;
    if (count) {
      // In the 4-bit form the two halves of the value byte take turns, high half first: a count of
      // 5 with the value 0x3A writes 3, 10, 3, 10, 3.
      for (Integer i = 0; i < count && x < H.Width; ++i) put(four ? ((i & 1) ? value & 15 : value >> 4) : value);
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      break;
    } else if (value == 2) {  // delta
      if (at + 2 > Bits.Size()) break;
      x += Bits.U8(at);
      // A jump may carry y past the top row; the loop's own condition then ends the decoding.
      y += Bits.U8(at + 1);
      at += 2;
    } else {  // absolute run
      // Literal pixels are padded to an even number of bytes. Five 4-bit pixels take (5 + 1) / 2 =
      // 3 bytes and the position moves on by 4; without the padding the next pair would be read
      // one byte off.
      const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
      if (!Bits.Has(at, bytes)) break;
      for (Integer i = 0; i < value; ++i) {
        const Byte b = Bits.U8(at + size_t(four ? i / 2 : i));
        put(four ? ((i & 1) ? b & 15 : b >> 4) : b);
      }
      at += (bytes + 1) & ~size_t(1);
    }
  }
  return img;
}

}  // namespace DibDetail

// Returns a null image for a kind of picture that is not drawn and raises for a damaged one. The
// order counts: the header is checked, then the stored bytes are compared with the size it claims,
// then the pixels are charged to the canvas, and the image is allocated last.
QImage DecodeForeignDib(const TRecordBytes& Info, const TRecordBytes& Bits, UINT Usage, TForeignCanvas& Canvas,
                        bool Alpha, Integer Rows) {
  using namespace DibDetail;
  TDibHeader h;
  if (!ReadHeader(Info, h)) return QImage();
  // When the record carries just part of the rows, the height shrinks to those and keeps its sign,
  // which holds the row order: a height of -100 with 40 rows becomes -40.
  if (Rows > 0) h.Height = h.Height > 0 ? std::min(Rows, h.Height) : -std::min(Rows, -h.Height);
  const std::vector<QRgb> colors = Table(Info, h, Usage, Canvas.Palette());
  const Integer height = std::abs(h.Height);
  const bool rle = h.Compression == BI_RLE8 || h.Compression == BI_RLE4;
  // Rows are padded to whole groups of 32 bits. Five pixels of 24 bits are 120 bits, and (120 +
  // 31) / 32 * 4 gives 16 bytes where the pixels alone need 15.
  const Int64 row = ((Int64(h.Width) * h.Bits + 31) / 32) * 4;
  // The pixel loop reads through a bare pointer with no bounds test, so it depends on this
  // comparison. Run-length data has no fixed row size and is tested by CheckRleArea and by its
  // decoder instead.
  if (!rle && row * height > Int64(Bits.Size()))
    Refuse(u"داده‌های تصویری درون متافایل پیش از پایانش تمام می‌شود.");
  if (rle) CheckRleArea(Bits, h);
  Canvas.ChargePixels(Int64(h.Width) * height);
  if (rle) return DecodeRle(Bits, h, colors);
  const bool alpha = Alpha && h.Bits == 32;
  QImage img(h.Width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  // Without masks in the file, 16-bit pixels are read as three fields of five bits, with red at
  // the top.
  Cardinal masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (h.Bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (h.HasMasks) std::copy(h.Masks, h.Masks + 3, masks);
  const Byte* data = Bits.Data();
  for (Integer y = 0; y < height; ++y) {
    // Bottom-up rows are turned over here: with a height of 3, the top row y = 0 is read from
    // stored row 2.
    const Byte* src = data + size_t(h.Height > 0 ? height - 1 - y : y) * size_t(row);
    auto* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (Integer x = 0; x < h.Width; ++x) {
      switch (h.Bits) {
        case 1: out[x] = colors[(src[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: out[x] = colors[(src[x / 2] >> (x % 2 ? 0 : 4)) & 15]; break;
        case 8: out[x] = colors[src[x]]; break;
        case 24: out[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]); break;
        case 16: {
          const Cardinal v = Cardinal(src[2 * x]) | Cardinal(src[2 * x + 1]) << 8;
          out[x] = qRgb(Field(v, masks[0]), Field(v, masks[1]), Field(v, masks[2]));
          break;
        }
        default: {
          const Byte* p = src + 4 * x;
          const Cardinal v = Cardinal(p[0]) | Cardinal(p[1]) << 8 | Cardinal(p[2]) << 16 | Cardinal(p[3]) << 24;
          if (h.HasMasks) out[x] = qRgb(Field(v, masks[0]), Field(v, masks[1]), Field(v, masks[2]));
          else out[x] = alpha ? qRgba(p[2], p[1], p[0], p[3]) : qRgb(p[2], p[1], p[0]);
        }
      }
    }
  }
  return img;
}

// A negative extent names the area on the other side of X or Top and mirrors it: X = 10 with W =
// -4 takes columns 6 to 9 and flips them. The area is cut to the image before copying, because
// QImage::copy would otherwise pad the parts outside with blank pixels. An area that misses the
// image altogether gives a null image.
QImage PictureArea(const QImage& Img, Int64 X, Int64 Top, Int64 W, Int64 H) {
  if (Img.isNull()) return Img;
  const bool flipX = W < 0, flipY = H < 0;
  Int64 x0 = std::min(X, X + W), x1 = std::max(X, X + W), y0 = std::min(Top, Top + H), y1 = std::max(Top, Top + H);
  x0 = std::max<Int64>(x0, 0), y0 = std::max<Int64>(y0, 0);
  x1 = std::min<Int64>(x1, Img.width()), y1 = std::min<Int64>(y1, Img.height());
  if (x1 <= x0 || y1 <= y0) return QImage();
  const QRect want(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
  QImage part = want == Img.rect() ? Img : Img.copy(want);
  return flipX || flipY ? part.mirrored(flipX, flipY) : part;
}

// Finds where the pixels begin in a DIB that holds header, table and bits in one piece. Fewer than
// 12 bytes give false and leave Info and Bits as they were, while a header or table that does not
// fit raises. The result of ReadHeader is not needed here: a kind that is not drawn is still
// split, and DecodeForeignDib returns a null image when handed its Info.
bool SplitPackedDib(const TRecordBytes& Dib, UINT Usage, TRecordBytes& Info, TRecordBytes& Bits) {
  using namespace DibDetail;
  if (Dib.Size() < 12) return false;
  TDibHeader h;
  const Cardinal size = Dib.U32(0);
  if (size != 12 && (size < 40 || size > Dib.Size())) DamagedPicture();
  ReadHeader(Dib, h);
  size_t infoSize = h.TableAt;
  if (h.Bits <= 8 && h.Bits > 0) {
    const Cardinal used = size >= 40 ? Dib.U32(32) : 0;
    const size_t full = size_t(1) << std::min(h.Bits, 8);
    const size_t entries = used ? std::min<size_t>(used, full) : full;
    // Counts the table the header promises, not the entries that fit, since the pixels start after
    // it. An 8-bit picture with a 40-byte header and no stated count starts its bits at 40 + 256 *
    // 4 = 1064, or at 40 + 256 * 2 = 552 when the entries are palette indexes.
    infoSize += entries * (Usage == DIB_PAL_COLORS ? 2 : h.EntrySize);
  }
  if (infoSize > Dib.Size()) DamagedPicture();
  Info = Dib.Slice(0, infoSize);
  Bits = Dib.Slice(infoSize, Dib.Size() - infoSize);
  return true;
}

// ---- The canvas ----------------------------------------------------------------------------

TForeignCanvas::TForeignCanvas(const TRect& Frame, TPointD DeviceToMm, const String& Description, size_t FileBytes)
    : FDeviceToMm(DeviceToMm), FBudget(MadeBudget(FileBytes)) {
  // The picture in reference pixels, with a margin.
  auto px = [](Integer V) { return double(V) * ReferenceDpi / 2540; };
  FFrameBox = QRectF(QPointF(px(Frame.Left), px(Frame.Top)), QPointF(px(Frame.Right), px(Frame.Bottom))).adjusted(-4, -4, 4, 4);
  // Fine units per device unit on each axis. A device unit of 0.254 mm is 0.254 * 96 / 25.4 = 0.96
  // reference pixels, which makes 15.36 fine units.
  FDeviceToFine = {DeviceToMm.X * ReferenceDpi / 25.4 * FineUnits, DeviceToMm.Y * ReferenceDpi / 25.4 * FineUnits};
  FDC = CreateEnhMetaFile(nullptr, nullptr, &Frame, Description.empty() ? nullptr : Description.c_str());
  if (!FDC)
    Refuse(u"اندازهٔ تصویر متافایل بیرون از اندازه‌های پذیرفتنی است.");
  // Sixteen logical units to one device pixel make the DC's logical unit the fine unit. The
  // records hold the finer numbers, and the DC is given no other mapping afterwards: the file's
  // own map modes live in FState.Map.
  const Integer fine = Integer(FineUnits);
  ::SetMapMode(FDC, MM_ANISOTROPIC);
  ::SetWindowExtEx(FDC, fine, fine, nullptr);
  ::SetViewportExtEx(FDC, 1, 1, nullptr);
  // The state a metafile starts in, whatever the DC it is later played on holds.
  ::SelectObject(FDC, GetStockObject(BLACK_PEN));
  ::SelectObject(FDC, GetStockObject(WHITE_BRUSH));
  ::SetBkMode(FDC, OPAQUE);
  ::SetBkColor(FDC, 0xFFFFFF);
  ::SetTextColor(FDC, 0);
  ::SetTextAlign(FDC, TA_LEFT | TA_TOP);
  ::SetPolyFillMode(FDC, ALTERNATE);
  ::SetROP2(FDC, R2_COPYPEN);
  ::SetStretchBltMode(FDC, BLACKONWHITE);
  StockFont(SYSTEM_FONT);
}

TForeignCanvas::~TForeignCanvas() {
  if (FDC) DeleteDC(FDC);  // the recording is dropped
}

// FDC is emptied before the DC is closed, so the destructor does not delete a DC that closing has
// already used up. The caller receives the metafile handle.
HENHMETAFILE TForeignCanvas::Finish() {
  HDC dc = std::exchange(FDC, nullptr);
  HENHMETAFILE mf = CloseEnhMetaFile(dc);
  if (!mf) Refuse(u"متافایل خوانده نمی‌شود.");
  return mf;
}

// Pixels count twice: against PixelBudget and, at four bytes each, against the file's byte budget.
// For a file under a megabyte the second limit is reached first, since 64 MiB hold 16 Mi pixels
// and PixelBudget is 24 Mi. Callers charge before they allocate, so a refused picture costs no
// memory.
void TForeignCanvas::ChargePixels(Int64 Pixels) {
  FPixels += std::max<Int64>(Pixels, 0);
  if (FPixels > PixelBudget)
    Refuse(u"این متافایل بیش از آنچه رسم‌شدنی است تصویر دارد.");
  Charge(4 * std::max<Int64>(Pixels, 0));
}

// Adds the part of the box that lies within the frame, plus a fixed cost, to a running total. A
// hundred shapes wholly outside the picture still add 100 * 1024 = 102,400. The corners may come
// in either order, because the box is normalized before it is cut.
void TForeignCanvas::ChargeFill(TPointD A, TPointD B) {
  // What a shape costs beside its pixels, in reference pixels: a file of tiny shapes pays too.
  constexpr double ShapePixels = 1024;
  const TPointD a = Fine(A), b = Fine(B);
  const QRectF r = QRectF(QPointF(a.X / FineUnits, a.Y / FineUnits), QPointF(b.X / FineUnits, b.Y / FineUnits))
                       .normalized()
                       .intersected(FFrameBox);
  FFilled += r.width() * r.height() + ShapePixels;
  // One picture's drawing work, or 64 times the picture for a large one.
  const double most = std::max(double(MetafileDrawWork), 64 * FFrameBox.width() * FFrameBox.height());
  if (FFilled > most)
    Refuse(
        u"این متافایل بسیار بیش از آنچه رسم‌شدنی است طیف رنگ می‌کشد.");
}

void TForeignCanvas::Charge(Int64 Bytes) {
  FMadeBytes += std::max<Int64>(Bytes, 0);
  if (FMadeBytes > FBudget)
    Refuse(
        u"این متافایل بسیار بیش از آنچه پرونده‌ای به اندازهٔ آن دارد "
        u"می‌سازد.");
}

// Charges what the recorder has gained since the last call: FRecordsCharged marks how far the
// earlier calls got, so calling again with nothing new adds nothing. The parameters and text are
// counted by capacity, which is the memory they really hold.
void TForeignCanvas::Played() {
  TMetaRecorder* r = RecorderOf(FDC);
  if (!r) return;
  Int64 made = 0;
  for (size_t i = FRecordsCharged; i < r->Records.size(); ++i) {
    const TEnhMetaRecord& rec = r->Records[i];
    made += Int64(sizeof(TEnhMetaRecord) + rec.Params.capacity() * sizeof(Integer) + rec.Text.capacity() * sizeof(Char));
  }
  FRecordsCharged = r->Records.size();
  Charge(made);
}

// A reservation for speed, which charges nothing. The count is held to the number of records the
// byte budget could pay for, so a file that claims billions cannot claim the memory for them.
void TForeignCanvas::ExpectRecords(size_t Count) {
  // A few more for the state the canvas sets up and the records that end the picture.
  if (TMetaRecorder* r = RecorderOf(FDC))
    r->Records.reserve(std::min<size_t>(Count + 32, size_t(FBudget / Int64(sizeof(TEnhMetaRecord)))));
}

// ---- Mapping -------------------------------------------------------------------------------

void TForeignCanvas::MappingChanged() {
  FTransformDirty = true;
  ++FGeneration;
}

// Joins world, page and device steps into one transform and keeps it until the mapping changes.
// The extents divided by here are not zero, because the setters refuse a zero. Should the product
// overflow, the plain device scale takes its place, so callers can count on finite factors.
const TXForm& TForeignCanvas::ToFine() {
  if (!FTransformDirty) return FToFine;
  const TMapping& m = FState.Map;
  double sx = 1, sy = 1;  // device units per page unit
  switch (m.Mode) {
    case MM_ANISOTROPIC:
    case MM_ISOTROPIC:
      sx = m.VpExt.X / m.WinExt.X;
      sy = m.VpExt.Y / m.WinExt.Y;
      if (m.Mode == MM_ISOTROPIC) {
        // Both axes take the smaller scale and keep their own direction: 2 and -0.5 become 0.5 and
        // -0.5.
        const double k = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(k, sx);
        sy = std::copysign(k, sy);
      }
      break;
    case MM_TEXT: break;
    default: {
      const double mm = MillimetresPerUnit(m.Mode);
      sx = mm / FDeviceToMm.X;
      // The fixed modes measure upwards while device rows count downwards, hence the minus.
      sy = -mm / FDeviceToMm.Y;
    }
  }
  TXForm page;
  page.M11 = sx;
  page.M22 = sy;
  // The window origin has to land on the viewport origin. With a scale of 0.5, a window origin of
  // 100 and a viewport origin of 20, the offset is 20 - 50 = -30, and x = 300 goes to 150 - 30 =
  // 120.
  page.Dx = m.VpOrg.X - m.WinOrg.X * sx;
  page.Dy = m.VpOrg.Y - m.WinOrg.Y * sy;
  TXForm device;
  device.M11 = FDeviceToFine.X;
  device.M22 = FDeviceToFine.Y;
  FToFine = FState.World.Then(page).Then(device);
  if (!Finite(FToFine)) FToFine = device;
  FTransformDirty = false;
  return FToFine;
}

// An unknown mode is ignored. Moving between the isotropic and anisotropic modes keeps the extents
// as they are, and entering another mode sets them to 1 by 1. The old mode decides which case
// applies, so m.Mode is assigned after the extents.
void TForeignCanvas::SetMapMode(Integer Mode) {
  if (Mode < MM_TEXT || Mode > MM_ANISOTROPIC) return;
  TMapping& m = FState.Map;
  if ((Mode == MM_ISOTROPIC || Mode == MM_ANISOTROPIC) && MillimetresPerUnit(m.Mode) > 0) {
    // The extents of the fixed mode left are kept, as GDI keeps them.
    const double mm = MillimetresPerUnit(m.Mode);
    m.WinExt = {1000, 1000};
    m.VpExt = {1000 * mm / FDeviceToMm.X, -1000 * mm / FDeviceToMm.Y};
  } else if (Mode != MM_ISOTROPIC && Mode != MM_ANISOTROPIC) {
    m.WinExt = m.VpExt = {1, 1};
  }
  m.Mode = Mode;
  MappingChanged();
}

void TForeignCanvas::SetWindowOrg(double X, double Y) {
  FState.Map.WinOrg = {X, Y};
  MappingChanged();
}

void TForeignCanvas::SetViewportOrg(double X, double Y) {
  FState.Map.VpOrg = {X, Y};
  MappingChanged();
}

// The extents can be set in the two scalable modes and are ignored in the others. A zero on either
// axis drops the whole call, since ToFine divides by the window extent and a zero viewport extent
// would flatten the picture to a line.
void TForeignCanvas::SetWindowExt(double X, double Y) {
  TMapping& m = FState.Map;
  if ((m.Mode != MM_ISOTROPIC && m.Mode != MM_ANISOTROPIC) || X == 0 || Y == 0) return;
  m.WinExt = {X, Y};
  MappingChanged();
}

void TForeignCanvas::SetViewportExt(double X, double Y) {
  TMapping& m = FState.Map;
  if ((m.Mode != MM_ISOTROPIC && m.Mode != MM_ANISOTROPIC) || X == 0 || Y == 0) return;
  m.VpExt = {X, Y};
  MappingChanged();
}

void TForeignCanvas::OffsetWindowOrg(double X, double Y) { SetWindowOrg(FState.Map.WinOrg.X + X, FState.Map.WinOrg.Y + Y); }
void TForeignCanvas::OffsetViewportOrg(double X, double Y) { SetViewportOrg(FState.Map.VpOrg.X + X, FState.Map.VpOrg.Y + Y); }

// Goes through SetWindowExt, so the rules there hold for the scaled extents too. A zero
// denominator leaves both axes alone.
void TForeignCanvas::ScaleWindowExt(double XNum, double XDenom, double YNum, double YDenom) {
  if (XDenom == 0 || YDenom == 0) return;
  SetWindowExt(FState.Map.WinExt.X * XNum / XDenom, FState.Map.WinExt.Y * YNum / YDenom);
}

void TForeignCanvas::ScaleViewportExt(double XNum, double XDenom, double YNum, double YDenom) {
  if (XDenom == 0 || YDenom == 0) return;
  SetViewportExt(FState.Map.VpExt.X * XNum / XDenom, FState.Map.VpExt.Y * YNum / YDenom);
}

void TForeignCanvas::SetWorldTransform(const TXForm& X) {
  TXForm inverse;
  if (!Finite(X) || !X.Invert(inverse)) return;  // GDI refuses a transform that cannot be undone
  FState.World = X;
  MappingChanged();
}

// Left multiplication applies X before the transform already set, right multiplication after it.
// The three modes that take X end in SetWorldTransform, so a product that cannot be inverted
// leaves the old transform in place.
void TForeignCanvas::ModifyWorldTransform(const TXForm& X, Integer Mode) {
  switch (Mode) {
    case 1: FState.World = TXForm(); MappingChanged(); break;     // MWT_IDENTITY
    case 2: SetWorldTransform(X.Then(FState.World)); break;        // MWT_LEFTMULTIPLY
    case 3: SetWorldTransform(FState.World.Then(X)); break;        // MWT_RIGHTMULTIPLY
    case 4: SetWorldTransform(X); break;                           // MWT_SET
    default: break;
  }
}

// Window and viewport start out equal, which maps logical units one to one onto device units. If
// the file then sets its own window, the viewport made from Box stays: with a box 1000 wide, a
// window extent of 2000 gives a scale of 0.5. Extents below 1 are raised to 1, so an empty or
// reversed box cannot bring in a zero.
void TForeignCanvas::StartWindowsMapping(const TRect& Box) {
  TMapping& m = FState.Map;
  m.Mode = MM_ANISOTROPIC;
  m.WinOrg = m.VpOrg = {double(Box.Left), double(Box.Top)};
  m.WinExt = m.VpExt = {std::max(1.0, double(Box.Right) - Box.Left), std::max(1.0, double(Box.Bottom) - Box.Top)};
  MappingChanged();
}

TPointD TForeignCanvas::Fine(TPointD P) { return ToFine().Apply(P); }

TPoint TForeignCanvas::FinePoint(TPointD P) {
  const TPointD f = Fine(P);
  return TPoint(Round(f.X), Round(f.Y));
}

std::vector<TPoint> TForeignCanvas::FinePoints(const std::vector<TPointD>& Points) {
  std::vector<TPoint> out;
  out.reserve(Points.size());
  for (const TPointD& p : Points) out.push_back(FinePoint(p));
  return out;
}

// True when the mapping scales, moves or mirrors but does not turn or slant; the cross terms may
// reach a billionth of the larger scale as rounding noise. A quarter turn is not aligned, as its
// scale terms vanish and the cross terms do not. The shapes use the DC's own rectangle calls when
// this holds and build figures otherwise.
bool TForeignCanvas::AxisAligned() {
  const TXForm& t = ToFine();
  const double big = std::max(std::abs(t.M11), std::abs(t.M22));
  return std::abs(t.M12) <= big * 1e-9 && std::abs(t.M21) <= big * 1e-9;
}

// The length in fine units of one logical unit along x. Taking the length of the whole row, not
// M11 alone, keeps pens and letter widths right under a turned transform.
double TForeignCanvas::ScaleX() {
  const TXForm& t = ToFine();
  return std::hypot(t.M11, t.M12);
}

double TForeignCanvas::ScaleY() {
  const TXForm& t = ToFine();
  return std::hypot(t.M21, t.M22);
}

// The corners are ordered after mapping, since a mirrored mapping swaps left and right or top and
// bottom.
TRect TForeignCanvas::FineRect(TPointD A, TPointD B) {
  const TPointD a = Fine(A), b = Fine(B);
  return TRect(Round(std::min(a.X, b.X)), Round(std::min(a.Y, b.Y)), Round(std::max(a.X, b.X)), Round(std::max(a.Y, b.Y)));
}

// Whole reference pixels, as clip regions and the brush origin need, where most drawing uses fine
// units. The clamp keeps far-off coordinates within RegionLimit before they are rounded.
TPoint TForeignCanvas::DevicePixel(double X, double Y, bool DeviceUnits) {
  const TPointD f = DeviceUnits ? TPointD{X * FDeviceToFine.X, Y * FDeviceToFine.Y} : Fine({X, Y});
  return TPoint(Round(std::clamp(f.X / FineUnits, -RegionLimit, RegionLimit)),
                Round(std::clamp(f.Y / FineUnits, -RegionLimit, RegionLimit)));
}

// ---- State ---------------------------------------------------------------------------------

void TForeignCanvas::Touched() {
  FPenMadeFor = FBrushMade = FFontMadeFor = -1;
  FDcCur.reset();
}

// Saves the canvas state and the DC's state together; RestoreDC relies on the two stacks having
// the same depth. A copy of the state is charged, dash lengths included, because a file can save
// in a loop.
void TForeignCanvas::SaveDC() {
  if (FSaved.size() >= MaxSavedStates)
    Refuse(
        u"این متافایل بیش از آنچه نگه‌داشتنی است حالت رسم ذخیره "
        u"می‌کند.");
  Charge(Int64(sizeof(TState) + FState.Pen.UserStyle.size() * sizeof(DWORD)));
  FSaved.push_back(FState);
  ::SaveDC(FDC);
}

// A negative level counts back from the newest saved state, a positive one counts from the oldest,
// starting at 1. With three states saved, -1 keeps two and restores the third, and the DC is told
// 2 - 3 = -1; level 1 keeps none and the DC is told -3. Zero and levels that were not saved do
// nothing. States above the restored one are dropped with it.
void TForeignCanvas::RestoreDC(Integer Level) {
  const size_t count = FSaved.size();
  size_t keep;
  if (Level < 0 && Int64(count) + Level >= 0) keep = size_t(Int64(count) + Level);
  else if (Level > 0 && size_t(Level) <= count) keep = size_t(Level) - 1;
  else return;
  FState = FSaved[keep];
  FSaved.resize(keep);
  ::RestoreDC(FDC, Integer(keep) - Integer(count));
  MappingChanged();
  Touched();
}

void TForeignCanvas::SetBkMode(Integer Mode) { ::SetBkMode(FDC, Mode); }
void TForeignCanvas::SetBkColor(COLORREF C) { ::SetBkColor(FDC, Color(C)); }
void TForeignCanvas::SetTextColor(COLORREF C) { ::SetTextColor(FDC, Color(C)); }
void TForeignCanvas::SetPolyFillMode(Integer Mode) {
  if (Mode != ALTERNATE && Mode != WINDING) return;
  // Kept here as well as sent to the DC, because RegionOf needs the rule to turn a clip path into
  // a region.
  FState.PolyFill = Mode;
  ::SetPolyFillMode(FDC, Mode);
}
void TForeignCanvas::SetRop2(Integer Mode) { ::SetROP2(FDC, Mode); }
void TForeignCanvas::SetStretchBltMode(Integer Mode) { ::SetStretchBltMode(FDC, Mode); }
void TForeignCanvas::SetTextCharExtra(Integer Extra) { ::SetTextCharacterExtra(FDC, Round(Extra * ScaleX())); }
void TForeignCanvas::SetArcDirection(Integer Direction) {
  if (Direction == 1 || Direction == 2) FState.ArcDirection = Direction;
}
void TForeignCanvas::SetLayout(DWORD Layout) { ::SetLayout(FDC, Layout & LAYOUT_RTL); }

void TForeignCanvas::SetTextAlign(UINT Align) {
  // Kept for TextOut, which has to treat TA_UPDATECP differently from text placed at a given
  // point.
  FState.TextAlign = Align & TA_MASK;
  ::SetTextAlign(FDC, FState.TextAlign);
}

void TForeignCanvas::SetBrushOrg(double DeviceX, double DeviceY) {
  const TPoint p = DevicePixel(DeviceX, DeviceY, true);
  ::SetBrushOrgEx(FDC, p.X, p.Y, nullptr);
}

const std::vector<COLORREF>& TForeignCanvas::Palette() const {
  static const std::vector<COLORREF> none;
  return FState.PaletteColors ? *FState.PaletteColors : none;
}

// A high byte of 1 makes the low 16 bits an index, and one beyond the palette gives black. For
// other kinds the high byte is dropped and the colour bytes are used as they are.
COLORREF TForeignCanvas::Color(COLORREF C) const {
  const Byte kind = Byte(C >> 24);
  if (kind == 1) {  // an index into the palette in use
    const size_t i = C & 0xFFFF;
    return i < Palette().size() ? Palette()[i] & 0xFFFFFF : 0;
  }
  return C & 0xFFFFFF;
}

// ---- Objects -------------------------------------------------------------------------------

void TForeignCanvas::PutObject(Cardinal Index, TForeignObject Obj) {
  // A palette or region is made once: what it holds is charged here, not where it is used.
  Charge(Int64(Obj.RegionRects.size() * sizeof(TRect)) +
         (Obj.PaletteData ? Int64(Obj.PaletteData->size() * sizeof(COLORREF)) : 0));
  FObjects[Index] = std::move(Obj);
}

const TForeignObject* TForeignCanvas::Object(Cardinal Index) const {
  auto it = FObjects.find(Index);
  return it == FObjects.end() ? nullptr : &it->second;
}

// A pen, brush or font still selected goes on drawing, because SelectObject copied its description
// into FState.
void TForeignCanvas::DeleteObject(Cardinal Index) { FObjects.erase(Index); }

// Pens, brushes and fonts are just noted here, with their made mark cleared, and become GDI
// objects when RealizePen, RealizeBrush or RealizeFont next runs. A region takes effect at once as
// the new clip. An index that holds nothing is ignored.
void TForeignCanvas::SelectObject(Cardinal Index) {
  const TForeignObject* o = Object(Index);
  if (!o) return;
  switch (o->Kind) {
    case TForeignObject::Pen:
      FState.Pen = o->PenData;
      FState.StockPen = false;
      FPenMadeFor = -1;
      break;
    case TForeignObject::Brush:
      FState.Brush = o->BrushData;
      FState.StockBrush = false;
      FBrushMade = -1;
      break;
    case TForeignObject::Font:
      FState.Font = o->FontData;
      FState.FontInFine = false;
      FFontMadeFor = -1;
      break;
    case TForeignObject::Region: SelectClipRegion(o->RegionRects, false, RGN_COPY); break;
    case TForeignObject::Palette: FState.PaletteColors = o->PaletteData; break;
    default: break;
  }
}

void TForeignCanvas::SelectPalette(Cardinal Index) {
  const TForeignObject* o = Object(Index);
  if (o && o->Kind == TForeignObject::Palette) FState.PaletteColors = o->PaletteData;
}

void TForeignCanvas::StockFont(Integer Stock) {
  LOGFONT lf;
  if (GetObject(GetStockObject(Stock), sizeof(lf), &lf) == 0) return;
  // Stock fonts are as large as on a device, whatever the mapping.
  lf.lfHeight = Round(lf.lfHeight * FineUnits);
  lf.lfWidth = Round(lf.lfWidth * FineUnits);
  FState.Font = lf;
  FState.FontInFine = true;
  FFontMadeFor = -1;
}

// Stock numbers fall into ranges of brushes, pens and fonts, with the DC brush and DC pen after
// them. DEFAULT_PALETTE lies among the fonts and is kept out of that branch; it drops the file's
// palette.
void TForeignCanvas::SelectStock(Integer Stock) {
  if ((Stock >= WHITE_BRUSH && Stock <= NULL_BRUSH) || Stock == DC_BRUSH) {
    FState.StockBrush = true;
    FState.StockBrushIndex = Stock;
    FBrushMade = -1;
  } else if ((Stock >= WHITE_PEN && Stock <= NULL_PEN) || Stock == DC_PEN) {
    FState.StockPen = true;
    FState.StockPenIndex = Stock;
    FPenMadeFor = -1;
  } else if (Stock >= OEM_FIXED_FONT && Stock <= DEFAULT_GUI_FONT && Stock != DEFAULT_PALETTE) {
    StockFont(Stock);
  } else if (Stock == DEFAULT_PALETTE) {
    FState.PaletteColors.reset();
  }
}

// Makes an object once per description and gives the same handle for it afterwards, so a file that
// switches between two pens makes two. The first number of a key tells the kind (0 and 1 pens, 2
// to 4 brushes, 5 fonts), which keeps keys of different kinds apart. A failed creation is not
// remembered and will be tried again.
HGDIOBJ TForeignCanvas::Made(const std::vector<Integer>& Key, const std::function<HGDIOBJ()>& Make) {
  auto it = FMadeByKey.find(Key);
  if (it != FMadeByKey.end()) return it->second;
  HGDIOBJ h = Make();
  if (!h) return nullptr;
  FMade.emplace_back(h);
  FMadeByKey.emplace(Key, h);
  return h;
}

HPEN TForeignCanvas::MakePen(const TForeignPen& Pen) {
  if ((Pen.Style & PS_STYLE_MASK) == PS_NULL) return static_cast<HPEN>(GetStockObject(NULL_PEN));
  const COLORREF color = Color(Pen.Color);
  const bool geometric = !Pen.Extended || (Pen.Style & PS_TYPE_MASK) == PS_GEOMETRIC;
  Integer width = 0;
  // A width above zero stays at least one fine unit, so a thin line does not turn into the
  // zero-width pen, which is drawn one pixel wide at whatever scale. A width of 2 at a scale of
  // 15.36 gives 30.72, rounded to 31.
  if (geometric && Pen.Width > 0) width = std::max(1, Round(Pen.Width * ScaleX()));
  if (Pen.Extended) {
    if (!geometric) width = 1;
    std::vector<Integer> key{1, Integer(Pen.Style), width, Integer(color)};
    std::vector<DWORD> style;
    for (DWORD v : Pen.UserStyle) {
      // Dash lengths grow with the mapping just as the width does, and are held to at least 1.
      // Cosmetic pens count dashes in device units, so theirs pass through unscaled.
      const DWORD scaled = geometric ? DWORD(std::clamp(std::llround(v * ScaleX()), 1LL, 1000000000LL)) : v;
      style.push_back(scaled);
      key.push_back(Integer(scaled));
    }
    return static_cast<HPEN>(Made(key, [&]() -> HGDIOBJ {
      LOGBRUSH lb{BS_SOLID, color, 0};
      const DWORD count = (Pen.Style & PS_STYLE_MASK) == PS_USERSTYLE ? DWORD(style.size()) : 0;
      HPEN p = ExtCreatePen(Pen.Style, DWORD(width), &lb, count, count ? style.data() : nullptr);
      // A style the pen cannot take: a plain one of the colour.
      return p ? p : CreatePen(Integer(Pen.Style & PS_STYLE_MASK), width, color);
    }));
  }
  // CreatePen knows the styles up to PS_INSIDEFRAME; higher ones are drawn solid.
  const Integer style = Integer(Pen.Style & PS_STYLE_MASK) > Integer(PS_INSIDEFRAME) ? Integer(PS_SOLID)
                                                                                      : Integer(Pen.Style & PS_STYLE_MASK);
  return static_cast<HPEN>(Made({0, style, width, Integer(color)}, [&] { return CreatePen(style, width, color); }));
}

// An unknown style, a hatch number out of range or a missing pattern falls out of the switch and
// becomes a solid brush of the brush's colour.
HBRUSH TForeignCanvas::MakeBrush(const TForeignBrush& Brush) {
  const COLORREF color = Color(Brush.Color);
  switch (Brush.Style) {
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED:
      if (Brush.Hatch >= HS_HORIZONTAL && Brush.Hatch <= HS_DIAGCROSS)
        return static_cast<HBRUSH>(
            Made({2, Brush.Hatch, Integer(color)}, [&] { return CreateHatchBrush(Brush.Hatch, color); }));
      break;
    case BS_PATTERN:
      if (!Brush.Pattern.isNull()) {
        // QImage's cache key identifies the picture's contents without comparing pixels; its 64
        // bits are split over two numbers of the key. The mono flag is part of the key because the
        // same picture can be wanted in both forms.
        const qint64 key = Brush.Pattern.cacheKey();
        return static_cast<HBRUSH>(Made({3, Integer(key), Integer(key >> 32), Brush.MonoPattern}, [&]() -> HGDIOBJ {
          TGdiHandle<HBITMAP> bmp(CreateBitmapFromImage(
              Brush.MonoPattern ? Brush.Pattern.convertToFormat(QImage::Format_Mono) : Brush.Pattern));
          return bmp ? CreatePatternBrush(bmp) : nullptr;
        }));
      }
      break;
    default: break;
  }
  return static_cast<HBRUSH>(Made({4, Integer(color)}, [&] { return CreateSolidBrush(color); }));
}

HFONT TForeignCanvas::MakeFont(const LOGFONT& Font) {
  LOGFONT lf = Font;
  if (!FState.FontInFine) {
    // A size that is not zero stays so, because 0 asks the font mapper for a default size: -12 at
    // a scale of 0.01 rounds to 0 and becomes -1. The sign survives, as a negative height measures
    // the letters and a positive one the line cell.
    auto scaled = [](LONG V, double K) {
      if (V == 0) return LONG(0);
      const Integer r = Round(V * K);
      return r == 0 ? (V < 0 ? LONG(-1) : LONG(1)) : LONG(r);
    };
    lf.lfHeight = scaled(Font.lfHeight, ScaleY());
    lf.lfWidth = scaled(Font.lfWidth, ScaleX());
    // Letters larger than twice the picture are no text anyone reads (and cost their size to
    // shape): they are held to that.
    const double most = 2 * std::max(FFrameBox.width(), FFrameBox.height()) * FineUnits;
    lf.lfHeight = LONG(std::clamp<double>(lf.lfHeight, -most, most));
    lf.lfWidth = LONG(std::clamp<double>(lf.lfWidth, -most, most));
    if (!AxisAligned()) {
      // The world transform turns the baseline: the font turns with it.
      const TXForm& t = ToFine();
      // Tenths of a degree, counter-clockwise, and rows grow downwards, hence the minus before
      // M12. A quarter turn to the left has M11 = 0 and a negative M12, which gives 900. The
      // double remainder below brings sums such as -100 back into range as 3500.
      const Integer turn = Round(std::atan2(-t.M12, t.M11) * 1800 / std::numbers::pi);
      lf.lfEscapement = ((Font.lfEscapement + turn) % 3600 + 3600) % 3600;
      lf.lfOrientation = ((Font.lfOrientation + turn) % 3600 + 3600) % 3600;
    }
  }
  std::vector<Integer> key{5, Integer(lf.lfHeight), Integer(lf.lfWidth), Integer(lf.lfEscapement),
                           Integer(lf.lfOrientation), Integer(lf.lfWeight), lf.lfItalic, lf.lfUnderline,
                           lf.lfStrikeOut, lf.lfCharSet, lf.lfQuality, lf.lfPitchAndFamily};
  for (Char c : lf.lfFaceName) key.push_back(c);
  return static_cast<HFONT>(Made(key, [&] { return CreateFontIndirect(&lf); }));
}

// The pen is made again after a change of generation, since its width was scaled for the old
// mapping. Selecting is skipped when the DC already holds the same handle, which saves a record.
void TForeignCanvas::RealizePen() {
  if (FPenMadeFor == FGeneration) return;
  HGDIOBJ h = FState.StockPen ? GetStockObject(FState.StockPenIndex) : MakePen(FState.Pen);
  if (h && GetCurrentObject(FDC, OBJ_PEN) != h) ::SelectObject(FDC, h);
  FPenMadeFor = FGeneration;
}

void TForeignCanvas::RealizeBrush() {
  if (FBrushMade == 1) return;
  HGDIOBJ h = FState.StockBrush ? GetStockObject(FState.StockBrushIndex) : MakeBrush(FState.Brush);
  if (h && GetCurrentObject(FDC, OBJ_BRUSH) != h) ::SelectObject(FDC, h);
  FBrushMade = 1;
}

void TForeignCanvas::RealizeFont() {
  if (FFontMadeFor == FGeneration) return;
  HGDIOBJ h = MakeFont(FState.Font);
  if (h && GetCurrentObject(FDC, OBJ_FONT) != h) ::SelectObject(FDC, h);
  FFontMadeFor = FGeneration;
}

// The canvas keeps its current position in logical units and moves the DC when a call is about to
// use it, so a run of MoveTo calls records nothing. FDcCur is where the DC is known to be, and is
// empty after Touched.
void TForeignCanvas::SyncCurrent() {
  const TPoint p = FinePoint(FState.Cur);
  if (FDcCur && FDcCur->X == p.X && FDcCur->Y == p.Y) return;
  ::MoveToEx(FDC, p.X, p.Y, nullptr);
  FDcCur = p;
}

// ---- Paths ---------------------------------------------------------------------------------

void TForeignCanvas::BeginPath() {
  FInPath = true;
  FWidened = false;
  FPath.clear();
}

// The figures stay in FPath until FillPath, StrokePath, StrokeAndFillPath or SelectClipPath uses
// and clears them.
void TForeignCanvas::EndPath() { FInPath = false; }

void TForeignCanvas::AbortPath() {
  FInPath = false;
  FPath.clear();
}

void TForeignCanvas::WidenPath() {
  if (!FInPath) FWidened = true;
}

// A figure that is nothing but a start point is reused, so several moves in a row leave one figure
// starting at the last of them.
void TForeignCanvas::PathMove(TPointD FineP) {
  if (!FPath.empty() && FPath.back().Points.size() == 1 && !FPath.back().Closed) FPath.back().Points.clear();
  else FPath.emplace_back();
  FPath.back().Points.push_back(LinePoint(FineP));
}

// Lets a line or curve come first in a path, or right after a closed figure: the new figure then
// starts at the current position.
void TForeignCanvas::StartFigureIfNeeded() {
  if (FPath.empty() || FPath.back().Closed || FPath.back().Points.empty()) PathMove(Fine(FState.Cur));
}

void TForeignCanvas::PathLine(TPointD FineP) {
  StartFigureIfNeeded();
  FPath.back().Points.push_back(LinePoint(FineP));
}

void TForeignCanvas::PathCurve(TPointD C1, TPointD C2, TPointD P) {
  StartFigureIfNeeded();
  TPathPoint pp;
  pp.Curve = true;
  pp.C1 = C1;
  pp.C2 = C2;
  pp.P = P;
  FPath.back().Points.push_back(pp);
}

void TForeignCanvas::CloseFigure() {
  if (FInPath && !FPath.empty() && !FPath.back().Points.empty()) FPath.back().Closed = true;
}

// Takes figures in logical units and stores them in fine units. The control points are mapped with
// the end points, which is exact because an affine map of a Bézier curve is the curve of the
// mapped points.
void TForeignCanvas::AddFigures(std::vector<TFigure> Figures) {
  for (TFigure& f : Figures) {
    for (TPathPoint& p : f.Points) {
      p.P = Fine(p.P);
      p.C1 = Fine(p.C1);
      p.C2 = Fine(p.C2);
    }
    if (FInPath) FPath.push_back(std::move(f));
  }
}

// Works in two passes over the same points in the same order: the first decides the number of
// pieces for each curve, the second takes them from the list one by one. A change to which points
// one pass skips must be made in the other as well.
std::vector<std::vector<TPoint>> TForeignCanvas::Flattened(const std::vector<TFigure>& Figures, bool CloseAll) const {
  // Pieces per curve by its length, the whole path held to a budget of points.
  std::vector<int> pieces;
  size_t total = 0;
  for (const TFigure& f : Figures)
    for (size_t i = 1; i < f.Points.size(); ++i) {
      const TPathPoint& p = f.Points[i];
      if (!p.Curve) {
        ++total;
        continue;
      }
      const double len = Distance(f.Points[i - 1].P, p.C1) + Distance(p.C1, p.C2) + Distance(p.C2, p.P);
      // The number of pieces grows with the square root of the control polygon's length: 1600 fine
      // units, or 100 pixels, give 40 / 2 = 20. Short curves get at least 4 pieces and long ones
      // at most 256.
      const int n = std::isfinite(len) ? std::clamp(int(std::ceil(std::sqrt(len) / 2)), 4, 256) : 4;
      pieces.push_back(n);
      total += size_t(n);
    }
  const double shrink = total > FlatPointBudget ? double(FlatPointBudget) / double(total) : 1.0;
  std::vector<std::vector<TPoint>> out;
  size_t curve = 0;
  auto pt = [](TPointD P) { return TPoint(Round(P.X), Round(P.Y)); };
  for (const TFigure& f : Figures) {
    if (f.Points.empty()) continue;
    std::vector<TPoint> poly{pt(f.Points[0].P)};
    for (size_t i = 1; i < f.Points.size(); ++i) {
      const TPathPoint& p = f.Points[i];
      if (!p.Curve) {
        poly.push_back(pt(p.P));
        continue;
      }
      // Over budget, the curves lose pieces in proportion: at twice the budget a curve of 20
      // pieces is drawn with 10. Two is the least, and straight lines are not thinned.
      const int n = std::max(2, int(pieces[curve++] * shrink));
      const TPointD p0 = f.Points[i - 1].P;
      for (int k = 1; k <= n; ++k) {
        const double t = double(k) / n;
        const TPointD a = Lerp(p0, p.C1, t), b = Lerp(p.C1, p.C2, t), c = Lerp(p.C2, p.P, t);
        // De Casteljau's construction: repeated interpolation between the control points gives the
        // point of the curve at t, and t = 1 gives its end.
        poly.push_back(pt(Lerp(Lerp(a, b, t), Lerp(b, c, t), t)));
      }
    }
    if ((CloseAll || f.Closed) && poly.size() > 1 && (poly.front().X != poly.back().X || poly.front().Y != poly.back().Y))
      poly.push_back(poly.front());
    out.push_back(std::move(poly));
  }
  return out;
}

// Expects figures in fine units. A fill closes them all and sends them in one PolyPolygon, so the
// fill rule sees the figures together and an inner one can cut a hole. Without a fill, figures
// left open are drawn as separate polylines, because PolyPolygon would join their ends.
void TForeignCanvas::DrawFigures(const std::vector<TFigure>& Figures, bool Fill, bool Stroke) {
  if (!Fill && !Stroke) return;
  Realize();
  const std::vector<std::vector<TPoint>> polys = Flattened(Figures, Fill);
  std::vector<TPoint> points;
  std::vector<Integer> counts;
  std::vector<std::vector<TPoint>> open;
  for (size_t i = 0; i < polys.size(); ++i) {
    const bool closed = Fill || Figures[i].Closed;
    if (polys[i].size() < 2) continue;
    if (!closed) {
      open.push_back(polys[i]);
      continue;
    }
    points.insert(points.end(), polys[i].begin(), polys[i].end());
    counts.push_back(Integer(polys[i].size()));
  }
  if (!counts.empty()) {
    // Filled without an outline, or outlined without a fill.
    std::optional<TSelectObject> keep;
    if (!Stroke) keep.emplace(FDC, GetStockObject(NULL_PEN));
    else if (!Fill) keep.emplace(FDC, GetStockObject(NULL_BRUSH));
    ::PolyPolygon(FDC, points.data(), counts.data(), Integer(counts.size()));
  }
  for (const auto& p : open) ::Polyline(FDC, p.data(), Integer(p.size()));
}

void TForeignCanvas::FillPath() {
  FInPath = false;
  // A widened path is the outline of its lines: filling it draws them.
  if (FWidened) DrawFigures(FPath, false, true);
  else DrawFigures(FPath, true, false);
  FPath.clear();
  FWidened = false;
}

void TForeignCanvas::StrokePath() {
  FInPath = false;
  DrawFigures(FPath, false, true);
  FPath.clear();
  FWidened = false;
}

void TForeignCanvas::StrokeAndFillPath() {
  FInPath = false;
  DrawFigures(FPath, true, true);
  FPath.clear();
  FWidened = false;
}

// The result is in whole reference pixels, the device units that clip regions use. The first
// figure's first point is the anchor: each later figure is reached by a line from it and left by
// the same line back. If nothing is left within the frame, the region is empty. The caller owns
// the returned handle.
HRGN TForeignCanvas::RegionOf(const std::vector<TFigure>& Figures) {
  // The figures cut to the picture (what lies outside it never shows) and joined into one
  // polygon through a common point, there and back, which adds nothing to the fill.
  const QRectF box = FrameBox();
  QPolygon all;
  QRect bounds;
  for (const auto& poly : Flattened(Figures, true)) {
    std::vector<QPointF> p;
    p.reserve(poly.size());
    for (const TPoint& q : poly) p.emplace_back(q.X / FineUnits, q.Y / FineUnits);
    p = ClippedToBox(p, box);
    if (p.size() < 3) continue;
    const QPoint first(Round(p[0].x()), Round(p[0].y()));
    const QPoint anchor = all.isEmpty() ? first : all.first();
    if (!all.isEmpty()) all << first;
    for (const QPointF& q : p) {
      const QPoint at(Round(q.x()), Round(q.y()));
      all << at;
      bounds |= QRect(at, QSize(1, 1));
    }
    all << first << anchor;
  }
  TGdiHandle<HRGN> rgn(CreateRectRgn(0, 0, 0, 0));
  auto* r = AsRegion(rgn);
  if (!r || all.isEmpty()) return rgn.Release();
  // Scan conversion costs the rows times the edges: a path too intricate for that clips to its
  // bounds.
  if (double(all.size()) * bounds.height() > RegionWork) r->Rgn = QRegion(bounds);
  else r->Rgn = QRegion(all, FState.PolyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  return rgn.Release();
}

void TForeignCanvas::SelectClipPath(Integer Mode) {
  FInPath = false;
  TGdiHandle<HRGN> rgn(RegionOf(FPath));
  if (rgn) ::ExtSelectClipRgn(FDC, rgn, Mode);
  FPath.clear();
}

// ---- Shapes as figures ---------------------------------------------------------------------

std::vector<TFigure> TForeignCanvas::EllipseFigure(TPointD A, TPointD B) {
  TFigure f;
  const TPointD c{(A.X + B.X) / 2, (A.Y + B.Y) / 2};
  const double rx = std::abs(B.X - A.X) / 2, ry = std::abs(B.Y - A.Y) / 2;
  f.Points.push_back(LinePoint({c.X + rx, c.Y}));
  AddArcCurves(f, c, rx, ry, 0, 2 * std::numbers::pi);
  f.Closed = true;
  return {f};
}

// W and H are the full size of the corner ellipse, so half of each is the radius, held to half the
// side: a rectangle 10 wide with W = 30 gets min(15, 5) = 5. The outline starts at the lower end
// of the top right corner and runs over the top, and closing it draws the right side.
std::vector<TFigure> TForeignCanvas::RoundRectFigure(TPointD A, TPointD B, double W, double H) {
  const double l = std::min(A.X, B.X), r = std::max(A.X, B.X), t = std::min(A.Y, B.Y), b = std::max(A.Y, B.Y);
  const double rx = std::min(std::abs(W) / 2, (r - l) / 2), ry = std::min(std::abs(H) / 2, (b - t) / 2);
  TFigure f;
  const double pi = std::numbers::pi;
  f.Points.push_back(LinePoint({r, t + ry}));
  AddArcCurves(f, {r - rx, t + ry}, rx, ry, 0, pi / 2);
  f.Points.push_back(LinePoint({l + rx, t}));
  AddArcCurves(f, {l + rx, t + ry}, rx, ry, pi / 2, pi / 2);
  f.Points.push_back(LinePoint({l, b - ry}));
  AddArcCurves(f, {l + rx, b - ry}, rx, ry, pi, pi / 2);
  f.Points.push_back(LinePoint({r - rx, b}));
  AddArcCurves(f, {r - rx, b - ry}, rx, ry, 3 * pi / 2, pi / 2);
  f.Closed = true;
  return {f};
}

// Gives one figure in logical units running from the Start radial to the End radial in the
// direction in force, or nothing for a box without width or height. That order matters to ArcTo,
// which takes the last point as the new current position.
std::vector<TFigure> TForeignCanvas::ArcFigure(TArcKind Kind, TPointD A, TPointD B, TPointD Start, TPointD End) {
  const TPointD c{(A.X + B.X) / 2, (A.Y + B.Y) / 2};
  const double rx = std::abs(B.X - A.X) / 2, ry = std::abs(B.Y - A.Y) / 2;
  if (rx <= 0 || ry <= 0) return {};
  // Angles on the ellipse of the radials through the two points (y grows downwards).
  auto angle = [&](TPointD P) { return std::atan2(-(P.Y - c.Y) / ry, (P.X - c.X) / rx); };
  double a0 = angle(Start), a1 = angle(End);
  // Arcs run counter-clockwise on the device: a mapping that turns the picture over turns the
  // direction in logical units round.
  const TXForm& t = ToFine();
  // With upward-measuring units the determinant is negative and the mapping mirrors the picture,
  // so a counter-clockwise arc on the device is clockwise in the file's units.
  const bool clockwise = (FState.ArcDirection == 2) != (t.M11 * t.M22 - t.M12 * t.M21 < 0);
  if (clockwise) std::swap(a0, a1);  // the same arc, drawn from its end
  // Brought above zero by full turns: from 170 to -170 degrees the difference is -340, which
  // becomes 20. Equal radials give a whole turn and so the complete ellipse.
  double sweep = a1 - a0;
  while (sweep <= 1e-12) sweep += 2 * std::numbers::pi;
  TFigure f;
  const TPointD first{c.X + rx * std::cos(a0), c.Y - ry * std::sin(a0)};
  if (Kind == PieSlice) {
    f.Points.push_back(LinePoint(c));
    f.Points.push_back(LinePoint(first));
  } else {
    f.Points.push_back(LinePoint(first));
  }
  AddArcCurves(f, c, rx, ry, a0, sweep);
  if (clockwise) {
    // Drawn clockwise: the points in the other order.
    std::vector<TPathPoint> pts = f.Points;
    const size_t start = Kind == PieSlice ? 1 : 0;
    TFigure g;
    if (Kind == PieSlice) g.Points.push_back(LinePoint(c));
    g.Points.push_back(LinePoint(pts.back().P));
    for (size_t i = pts.size() - 1; i > start; --i) {
      TPathPoint back;
      // Reversing a curve swaps its control points, and its new end is the point that came before
      // it. In a pie the centre stays first.
      back.Curve = pts[i].Curve;
      back.C1 = pts[i].C2;
      back.C2 = pts[i].C1;
      back.P = pts[i - 1].P;
      g.Points.push_back(back);
    }
    f = std::move(g);
  }
  f.Closed = Kind == PieSlice || Kind == ChordShape;
  return {f};
}

// ---- Drawing -------------------------------------------------------------------------------

void TForeignCanvas::MoveTo(TPointD P) {
  FState.Cur = P;
  if (FInPath) PathMove(Fine(P));
}

void TForeignCanvas::LineTo(TPointD P) {
  if (FInPath) {
    PathLine(Fine(P));
  } else {
    Realize();
    SyncCurrent();
    const TPoint q = FinePoint(P);
    ::LineTo(FDC, q.X, q.Y);
    // The DC has moved to the end of the line, so the next LineTo in a chain finds it there and
    // needs no move record.
    FDcCur = q;
  }
  FState.Cur = P;
}

void TForeignCanvas::Polyline(const std::vector<TPointD>& Points) {
  if (Points.size() < 2) return;
  if (FInPath) {
    PathMove(Fine(Points[0]));
    for (size_t i = 1; i < Points.size(); ++i) PathLine(Fine(Points[i]));
    return;
  }
  Realize();
  const std::vector<TPoint> p = FinePoints(Points);
  ::Polyline(FDC, p.data(), Integer(p.size()));
}

void TForeignCanvas::PolylineTo(const std::vector<TPointD>& Points) {
  if (Points.empty()) return;
  if (FInPath) {
    for (const TPointD& p : Points) PathLine(Fine(p));
  } else {
    // Drawn as a polyline from the current position, which leaves the DC's own position untouched.
    // FDcCur therefore stays true, and a later LineTo moves the DC to the new end.
    std::vector<TPointD> all{FState.Cur};
    all.insert(all.end(), Points.begin(), Points.end());
    Realize();
    const std::vector<TPoint> p = FinePoints(all);
    ::Polyline(FDC, p.data(), Integer(p.size()));
  }
  FState.Cur = Points.back();
}

void TForeignCanvas::PolyBezier(const std::vector<TPointD>& Points) {
  // A chain of curves has one start point and three points for each curve, so 4, 7 or 10 points
  // are taken and other counts are dropped whole. PolyBezierTo starts at the current position and
  // wants multiples of three.
  if (Points.size() < 4 || (Points.size() - 1) % 3) return;
  if (FInPath) {
    PathMove(Fine(Points[0]));
    for (size_t i = 1; i + 2 < Points.size(); i += 3) PathCurve(Fine(Points[i]), Fine(Points[i + 1]), Fine(Points[i + 2]));
    return;
  }
  Realize();
  const std::vector<TPoint> p = FinePoints(Points);
  ::PolyBezier(FDC, p.data(), DWORD(p.size()));
}

void TForeignCanvas::PolyBezierTo(const std::vector<TPointD>& Points) {
  if (Points.size() < 3 || Points.size() % 3) return;
  if (FInPath) {
    for (size_t i = 0; i + 2 < Points.size(); i += 3) PathCurve(Fine(Points[i]), Fine(Points[i + 1]), Fine(Points[i + 2]));
  } else {
    std::vector<TPointD> all{FState.Cur};
    all.insert(all.end(), Points.begin(), Points.end());
    Realize();
    const std::vector<TPoint> p = FinePoints(all);
    ::PolyBezier(FDC, p.data(), DWORD(p.size()));
  }
  FState.Cur = Points.back();
}

void TForeignCanvas::Polygon(const std::vector<TPointD>& Points) {
  if (Points.size() < 2) return;
  if (FInPath) {
    PathMove(Fine(Points[0]));
    for (size_t i = 1; i < Points.size(); ++i) PathLine(Fine(Points[i]));
    FPath.back().Closed = true;
    return;
  }
  Realize();
  const std::vector<TPoint> p = FinePoints(Points);
  ::Polygon(FDC, p.data(), Integer(p.size()));
}

// Counts that claim more points than remain end the loop, and the polygons before them are still
// drawn. A polygon with fewer than two points is left out, but its points are stepped over.
// Outside a path the polygons go out in one call, so that overlaps follow the fill mode.
void TForeignCanvas::PolyPolygon(const std::vector<TPointD>& Points, const std::vector<Cardinal>& Counts) {
  std::vector<TPoint> points;
  std::vector<Integer> counts;
  size_t at = 0;
  for (Cardinal n : Counts) {
    if (n > Points.size() - at) break;
    if (n >= 2) {
      const std::vector<TPointD> one(Points.begin() + long(at), Points.begin() + long(at + n));
      if (FInPath) {
        Polygon(one);
      } else {
        const std::vector<TPoint> p = FinePoints(one);
        points.insert(points.end(), p.begin(), p.end());
        counts.push_back(Integer(n));
      }
    }
    at += n;
  }
  if (FInPath || counts.empty()) return;
  Realize();
  ::PolyPolygon(FDC, points.data(), counts.data(), Integer(counts.size()));
}

void TForeignCanvas::PolyPolyline(const std::vector<TPointD>& Points, const std::vector<Cardinal>& Counts) {
  size_t at = 0;
  for (Cardinal n : Counts) {
    if (n > Points.size() - at) break;
    Polyline(std::vector<TPointD>(Points.begin() + long(at), Points.begin() + long(at + n)));
    at += n;
  }
}

void TForeignCanvas::PolyDraw(const std::vector<TPointD>& Points, const std::vector<Byte>& Types) {
  constexpr Byte CloseFlag = 1, PtLineTo = 2, PtBezierTo = 4, PtMoveTo = 6;
  // Drawn as a path of its own unless a path is being made.
  const bool own = !FInPath;
  // A finished path may still be waiting for its fill or stroke, so it is set aside and put back
  // before the drawing.
  std::vector<TFigure> saved;
  if (own) {
    saved = std::move(FPath);
    FPath.clear();
    FInPath = true;
  }
  for (size_t i = 0; i < Points.size() && i < Types.size(); ++i) {
    const Byte kind = Types[i] & ~CloseFlag;
    if (kind == PtMoveTo) {
      MoveTo(Points[i]);
    } else if (kind == PtLineTo) {
      LineTo(Points[i]);
    } else if (kind == PtBezierTo && i + 2 < Points.size()) {
      PathCurve(Fine(Points[i]), Fine(Points[i + 1]), Fine(Points[i + 2]));
      FState.Cur = Points[i + 2];
      // A curve uses three entries, and stepping past two of them makes the test below read the
      // close flag of the last. For the types 6, 4, 4, 5 the curve is taken at index 1, i becomes
      // 3, and the 5 closes the figure.
      i += 2;
    }
    if (Types[std::min(i, Types.size() - 1)] & CloseFlag) CloseFigure();
  }
  if (own) {
    FInPath = false;
    std::vector<TFigure> figures = std::move(FPath);
    FPath = std::move(saved);
    DrawFigures(figures, false, true);
  }
}

// Takes figures in logical units. While a path is open they join it undrawn; otherwise they are
// mapped here and drawn with an outline, filled if asked.
void TForeignCanvas::Shape(std::vector<TFigure> Figures, bool Fill) {
  if (FInPath) {
    AddFigures(std::move(Figures));
    return;
  }
  for (TFigure& f : Figures)
    for (TPathPoint& p : f.Points) {
      p.P = Fine(p.P);
      p.C1 = Fine(p.C1);
      p.C2 = Fine(p.C2);
    }
  DrawFigures(Figures, Fill, true);
}

// The DC's own rectangle call serves only upright boxes outside a path. A turned box needs its
// four corners mapped singly, and an open path needs points in FPath, since the DC itself has no
// path open. RoundRect, Ellipse and Arc divide the work in the same way.
void TForeignCanvas::Rectangle(TPointD A, TPointD B) {
  if (!FInPath && AxisAligned()) {
    Realize();
    const TRect r = FineRect(A, B);
    ::Rectangle(FDC, r.Left, r.Top, r.Right, r.Bottom);
    return;
  }
  TFigure f;
  for (TPointD p : {A, TPointD{B.X, A.Y}, B, TPointD{A.X, B.Y}}) f.Points.push_back(LinePoint(p));
  f.Closed = true;
  Shape({f}, true);
}

void TForeignCanvas::RoundRect(TPointD A, TPointD B, double W, double H) {
  if (!FInPath && AxisAligned()) {
    Realize();
    const TRect r = FineRect(A, B);
    ::RoundRect(FDC, r.Left, r.Top, r.Right, r.Bottom, Round(std::abs(W * ScaleX())), Round(std::abs(H * ScaleY())));
    return;
  }
  Shape(RoundRectFigure(A, B, W, H), true);
}

void TForeignCanvas::Ellipse(TPointD A, TPointD B) {
  if (!FInPath && AxisAligned()) {
    Realize();
    const TRect r = FineRect(A, B);
    ::Ellipse(FDC, r.Left, r.Top, r.Right, r.Bottom);
    return;
  }
  Shape(EllipseFigure(A, B), true);
}

void TForeignCanvas::Arc(TArcKind Kind, TPointD A, TPointD B, TPointD Start, TPointD End) {
  if (Kind == ArcTo) {
    // A line from the current position to the arc's start, then the arc; the arc's end becomes
    // the current position.
    std::vector<TFigure> arc = ArcFigure(ArcOnly, A, B, Start, End);
    if (arc.empty()) return;
    TFigure f;
    f.Points.push_back(LinePoint(FState.Cur));
    f.Points.insert(f.Points.end(), arc[0].Points.begin(), arc[0].Points.end());
    // The arc's first point becomes the end of a line from the current position, so the two are
    // joined.
    f.Points[1].Curve = false;
    const TPointD end = f.Points.back().P;
    if (FInPath) {
      for (size_t i = 1; i < f.Points.size(); ++i) {
        const TPathPoint& p = f.Points[i];
        if (p.Curve) PathCurve(Fine(p.C1), Fine(p.C2), Fine(p.P));
        else PathLine(Fine(p.P));
      }
    } else {
      Shape({f}, false);
    }
    FState.Cur = end;
    return;
  }
  if (!FInPath && AxisAligned()) {
    Realize();
    const TRect r = FineRect(A, B);
    TPoint s = FinePoint(Start), e = FinePoint(End);
    // Arcs run counter-clockwise on the device; clockwise ones are the same arc from its end.
    if (FState.ArcDirection == 2) std::swap(s, e);
    switch (Kind) {
      case PieSlice: ::Pie(FDC, r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y); break;
      case ChordShape: ::Chord(FDC, r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y); break;
      default: ::Arc(FDC, r.Left, r.Top, r.Right, r.Bottom, s.X, s.Y, e.X, e.Y); break;
    }
    return;
  }
  Shape(ArcFigure(Kind, A, B, Start, End), Kind != ArcOnly);
}

// Angles are in degrees, and a negative sweep runs clockwise. The test on Radius is written so
// that NaN fails it too. The sweep is held to ten turns either way, which keeps the arc to about
// 40 curves. A sweep of 0 still draws the line to the arc's start and moves the current position
// there.
void TForeignCanvas::AngleArc(TPointD Centre, double Radius, double StartDegrees, double SweepDegrees) {
  if (!(Radius > 0) || !std::isfinite(StartDegrees) || !std::isfinite(SweepDegrees)) return;
  const double a0 = StartDegrees * std::numbers::pi / 180;
  const double sweep = std::clamp(SweepDegrees, -3600.0, 3600.0) * std::numbers::pi / 180;
  TFigure f;
  f.Points.push_back(LinePoint(FState.Cur));
  f.Points.push_back(LinePoint({Centre.X + Radius * std::cos(a0), Centre.Y - Radius * std::sin(a0)}));
  if (sweep != 0) AddArcCurves(f, Centre, Radius, Radius, a0, sweep);
  const TPointD end = f.Points.back().P;
  if (FInPath) {
    for (size_t i = 1; i < f.Points.size(); ++i) {
      const TPathPoint& p = f.Points[i];
      if (p.Curve) PathCurve(Fine(p.C1), Fine(p.C2), Fine(p.P));
      else PathLine(Fine(p.P));
    }
  } else {
    Shape({f}, false);
  }
  FState.Cur = end;
}

void TForeignCanvas::SetPixel(TPointD P, COLORREF C) {
  if (FInPath) return;
  const TPoint p = FinePoint(P);
  ::SetPixelV(FDC, p.X, p.Y, Color(C));
}

void TForeignCanvas::PatBlt(TPointD P, double W, double H, DWORD Rop) {
  if (FInPath) return;
  Realize();
  const TRect r = FineRect(P, {P.X + W, P.Y + H});
  ::PatBlt(FDC, r.Left, r.Top, Span(Int64(r.Right) - r.Left), Span(Int64(r.Bottom) - r.Top), Rop);
}

// Hands the rectangles to Each one by one in fine units, with left and top the smaller. Device
// units skip the file's mapping; logical ones go through it, and under a turned mapping FineRect
// gives the box around two opposite corners.
void TForeignCanvas::Regions(const std::vector<TRect>& Rects, bool DeviceUnits,
                             const std::function<void(const TRect&)>& Each) {
  for (const TRect& r : Rects) {
    TRect f;
    if (DeviceUnits) {
      f = TRect(Round(r.Left * FDeviceToFine.X), Round(r.Top * FDeviceToFine.Y), Round(r.Right * FDeviceToFine.X),
                Round(r.Bottom * FDeviceToFine.Y));
      if (f.Left > f.Right) std::swap(f.Left, f.Right);
      if (f.Top > f.Bottom) std::swap(f.Top, f.Bottom);
    } else {
      f = FineRect({double(r.Left), double(r.Top)}, {double(r.Right), double(r.Bottom)});
    }
    Each(f);
  }
}

void TForeignCanvas::FillRegion(const std::vector<TRect>& Rects, bool DeviceUnits, const TForeignBrush* Brush) {
  if (FInPath) return;
  Realize();
  HBRUSH b = Brush ? MakeBrush(*Brush) : static_cast<HBRUSH>(GetCurrentObject(FDC, OBJ_BRUSH));
  Regions(Rects, DeviceUnits, [&](const TRect& R) { ::FillRect(FDC, &R, b); });
}

void TForeignCanvas::FrameRegion(const std::vector<TRect>& Rects, bool DeviceUnits, const TForeignBrush* Brush,
                                 double Width, double Height) {
  if (FInPath) return;
  Realize();
  HBRUSH b = Brush ? MakeBrush(*Brush) : static_cast<HBRUSH>(GetCurrentObject(FDC, OBJ_BRUSH));
  const Integer w = std::max(1, Round(std::abs(Width) * ScaleX()));
  const Integer h = std::max(1, Round(std::abs(Height) * ScaleY()));
  Regions(Rects, DeviceUnits, [&](const TRect& R) {
    if (R.Right <= R.Left || R.Bottom <= R.Top) return;
    // A strip is no thicker than the rectangle itself: with a frame 16 units wide around a box 10
    // wide, both side strips cover the 10 and do not reach outside.
    const Integer tw = Span(std::min<Int64>(w, Int64(R.Right) - R.Left)), th = Span(std::min<Int64>(h, Int64(R.Bottom) - R.Top));
    const TRect sides[] = {TRect(R.Left, R.Top, R.Right, R.Top + th), TRect(R.Left, R.Bottom - th, R.Right, R.Bottom),
                           TRect(R.Left, R.Top, R.Left + tw, R.Bottom), TRect(R.Right - tw, R.Top, R.Right, R.Bottom)};
    for (const TRect& s : sides) ::FillRect(FDC, &s, b);
  });
}

void TForeignCanvas::InvertRegion(const std::vector<TRect>& Rects, bool DeviceUnits) {
  if (FInPath) return;
  Regions(Rects, DeviceUnits, [&](const TRect& R) { ::InvertRect(FDC, &R); });
}

// ---- Clipping ------------------------------------------------------------------------------

void TForeignCanvas::ClipPolygon(const std::vector<TPointD>& Corners, Integer Mode) {
  std::vector<QPointF> pts;
  for (const TPointD& c : Corners) {
    const TPointD f = Fine(c);
    pts.emplace_back(f.X / FineUnits, f.Y / FineUnits);
  }
  pts = ClippedToBox(pts, FrameBox());
  QPolygon poly;
  for (const QPointF& p : pts) poly << QPoint(Round(p.x()), Round(p.y()));
  TGdiHandle<HRGN> rgn(CreateRectRgn(0, 0, 0, 0));
  if (auto* r = AsRegion(rgn)) r->Rgn = poly.size() >= 3 ? QRegion(poly) : QRegion();
  if (rgn) ::ExtSelectClipRgn(FDC, rgn, Mode);
}

void TForeignCanvas::IntersectClipRect(TPointD A, TPointD B) {
  if (AxisAligned()) {
    const TRect r = FineRect(A, B);
    ::IntersectClipRect(FDC, r.Left, r.Top, r.Right, r.Bottom);
  } else {
    ClipPolygon({A, {B.X, A.Y}, B, {A.X, B.Y}}, RGN_AND);
  }
}

void TForeignCanvas::ExcludeClipRect(TPointD A, TPointD B) {
  if (AxisAligned()) {
    const TRect r = FineRect(A, B);
    ::ExcludeClipRect(FDC, r.Left, r.Top, r.Right, r.Bottom);
  } else {
    ClipPolygon({A, {B.X, A.Y}, B, {A.X, B.Y}}, RGN_DIFF);
  }
}

void TForeignCanvas::OffsetClip(double X, double Y) {
  const TXForm& t = ToFine();
  ::OffsetClipRgn(FDC, Round(X * t.M11 + Y * t.M21), Round(X * t.M12 + Y * t.M22));
}

// An empty list with RGN_COPY lifts the clip, and with other modes changes nothing. A list whose
// rectangles are all empty or outside the frame is different: it makes an empty region, and
// RGN_COPY then hides everything.
void TForeignCanvas::SelectClipRegion(const std::vector<TRect>& Rects, bool DeviceUnits, Integer Mode) {
  if (Rects.empty()) {
    if (Mode == RGN_COPY) ::SelectClipRgn(FDC, nullptr);
    return;
  }
  std::vector<QRect> rects;
  for (const TRect& r : Rects) {
    if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
    const TPoint a = DevicePixel(r.Left, r.Top, DeviceUnits), b = DevicePixel(r.Right, r.Bottom, DeviceUnits);
    // QRect's right and bottom are the last pixels inside, one less than the edges: edges 0 and 32
    // make a QRect from 0 to 31.
    const QRect q = QRect(QPoint(std::min(a.X, b.X), std::min(a.Y, b.Y)), QPoint(std::max(a.X, b.X) - 1, std::max(a.Y, b.Y) - 1))
                        .intersected(FrameBox().toAlignedRect());
    if (!q.isEmpty()) rects.push_back(q);
  }
  TGdiHandle<HRGN> rgn(CreateRectRgn(0, 0, 0, 0));
  if (!rgn) return;
  if (auto* r = AsRegion(rgn)) r->Rgn = RegionFromRects(rects, 0, rects.size());
  ::ExtSelectClipRgn(FDC, rgn, Mode);
}

void TForeignCanvas::SetMetaRegion() { ::SetMetaRgn(FDC); }

// ---- Text ----------------------------------------------------------------------------------

Cardinal TForeignCanvas::TextCodePage() const {
  Cardinal cp;
  // A character set without a code page, or with one that is not installed, falls back to the
  // system's.
  if (!CharsetToCodePage(FState.Font.lfCharSet, cp) || !IsValidCodePage(cp)) cp = CP_ACP;
  return cp;
}

void TForeignCanvas::TextOut(TPointD P, UINT Options, const std::optional<std::array<TPointD, 2>>& Rect,
                             const String& Text, const std::vector<double>& Dx) {
  if (FInPath) return;  // glyph outlines are not made into paths
  RealizeFont();
  const UINT options = Options & (ETO_OPAQUE | ETO_CLIPPED | ETO_GLYPH_INDEX | ETO_RTLREADING | ETO_IGNORELANGUAGE);
  std::optional<TRect> rect;
  if (Rect) rect = FineRect((*Rect)[0], (*Rect)[1]);
  std::vector<Integer> dx;
  // The spacing is used when there is a step for each character; with fewer, the list is left out
  // and the font's own widths apply.
  if (!Dx.empty() && Dx.size() >= Text.size()) {
    // Whole fine units that do not drift from where the file puts each character.
    const double k = ScaleX();
    double at = 0;
    for (size_t i = 0; i < Text.size(); ++i) {
      const double next = at + Dx[i] * k;
      // Each step is the difference of two rounded positions, so rounding errors do not add up.
      // Three steps of 1 at a scale of 1.4 end at 1.4, 2.8 and 4.2, rounded 1, 3 and 4, which
      // gives steps of 1, 2 and 1. Rounding each step by itself would end at 3.
      dx.push_back(Span(Int64(Round(next)) - Round(at)));
      at = next;
    }
  }
  const UINT count = UINT(Text.size());
  if (FState.TextAlign & TA_UPDATECP) {
    // With TA_UPDATECP the DC writes at its own current position, so that is set first and read
    // back after the text. It comes back in fine units and is taken through the inverse mapping to
    // the file's units.
    SyncCurrent();
    ::ExtTextOut(FDC, 0, 0, options, rect ? &*rect : nullptr, Text.data(), count, dx.empty() ? nullptr : dx.data());
    TPoint cur;
    TXForm back;
    if (GetCurrentPositionEx(FDC, &cur) && ToFine().Invert(back)) {
      FDcCur = cur;
      FState.Cur = back.Apply({double(cur.X), double(cur.Y)});
    }
    return;
  }
  const TPoint p = FinePoint(P);
  ::ExtTextOut(FDC, p.X, p.Y, options, rect ? &*rect : nullptr, Text.data(), count, dx.empty() ? nullptr : dx.data());
}

// ---- Pictures ------------------------------------------------------------------------------

void TForeignCanvas::Picture(TPointD P, double W, double H, const QImage& Src, DWORD Rop, bool Alpha) {
  if (FInPath || Src.isNull()) return;
  Realize();
  // A picture with transparency is blended when it is simply copied. Other raster operations
  // combine whole pixels, so there the picture is first laid on black.
  const bool blend = Alpha || (Src.hasAlphaChannel() && Rop == SRCCOPY);
  if (AxisAligned()) {
    const TPointD a = Fine(P), b = Fine({P.X + W, P.Y + H});
    Integer x = Round(a.X), y = Round(a.Y), w = Span(Int64(Round(b.X)) - x), h = Span(Int64(Round(b.Y)) - y);
    if (w == 0 || h == 0) return;
    QImage img = Src;
    // A negative extent draws the picture mirrored.
    if (w < 0 || h < 0) img = img.mirrored(w < 0, h < 0);
    // The start moves to the other edge and the extent turns positive: x = 100 with w = -40
    // becomes x = 60 with w = 40. The mirroring above has to come first, as it reads the sign that
    // is lost here.
    if (w < 0) x = Span(Int64(x) + w), w = -w;
    if (h < 0) y = Span(Int64(y) + h), h = -h;
    if (blend) {
      BlendImage(FDC, TRect(x, y, Span(Int64(x) + w), Span(Int64(y) + h)), img.convertToFormat(QImage::Format_ARGB32));
    } else {
      if (img.hasAlphaChannel()) {
        QImage opaque(img.size(), QImage::Format_RGB32);
        opaque.fill(Qt::black);
        QPainter(&opaque).drawImage(0, 0, img);
        img = opaque;
      }
      StretchImage(FDC, x, y, w, h, img.convertToFormat(QImage::Format_RGB32), Rop);
    }
    return;
  }
  // Turned or slanted: the picture drawn into its bounding box, blended.
  const TPointD corners[] = {Fine(P), Fine({P.X + W, P.Y}), Fine({P.X + W, P.Y + H}), Fine({P.X, P.Y + H})};
  double l = corners[0].X, r = l, t = corners[0].Y, b = t;
  for (const TPointD& c : corners) {
    l = std::min(l, c.X), r = std::max(r, c.X), t = std::min(t, c.Y), b = std::max(b, c.Y);
  }
  const double pw = (r - l) / FineUnits, ph = (b - t) / FineUnits;
  if (!(pw >= 1) || !(ph >= 1)) return;
  // Two image pixels to a reference pixel, with neither side over 2048: a box of 300 by 100 is
  // drawn at 600 by 200, and one 4096 wide at half size. The new image is charged like one from
  // the file, because turning a small picture can make a large one.
  const double k = std::min({2.0, 2048 / pw, 2048 / ph});
  const int iw = std::max(1, int(pw * k)), ih = std::max(1, int(ph * k));
  ChargePixels(Int64(iw) * ih);
  QImage out(iw, ih, QImage::Format_ARGB32_Premultiplied);
  out.fill(0);
  {
    // The painter lives in a block of its own so that it has finished before the image is read
    // below.
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double s = k / FineUnits;
    auto at = [&](TPointD C) { return QPointF((C.X - l) * s, (C.Y - t) * s); };
    const QPointF p0 = at(corners[0]), p1 = at(corners[1]), p3 = at(corners[3]);
    // Three corners fix the map: the source's width runs from corner 0 to 1 and its height from
    // corner 0 to 3. Corner 2 follows, as an affine map turns a rectangle into a parallelogram.
    const QTransform map((p1.x() - p0.x()) / Src.width(), (p1.y() - p0.y()) / Src.width(),
                         (p3.x() - p0.x()) / Src.height(), (p3.y() - p0.y()) / Src.height(), p0.x(), p0.y());
    painter.setTransform(map);
    painter.drawImage(0, 0, Src);
  }
  BlendImage(FDC, TRect(Round(l), Round(t), Round(r), Round(b)), out.convertToFormat(QImage::Format_ARGB32));
}

}  // namespace ForeignMetafile
