// Drawing on device contexts: lines, shapes, rectangles, edges, pixels and raster operations.
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/internal/GdiInternal.h"

// On a mirrored DC the pixel cell [x, x+1) maps to [W-x-1, W-x), so its left edge is one pixel
// left of the mirrored coordinate.
QPointF DevPoint(const TDeviceContext* dc, Integer X, Integer Y) {
  QPointF p = dc->ToDevice(X, Y);
  double x = std::round(p.x()), y = std::round(p.y());
  if (dc->Mirrored()) x -= 1;
  return {x, y};
}

namespace {

using GdiInternal::Live;

// The pixel rectangle of a shape's bounding box as the path Qt strokes: the outline of a one
// pixel pen covers columns Left..Right-1 as GDI's does, the interior without a pen one less.
QRectF ShapeRect(const TDeviceContext* dc, const TRect& R, double PenWidth, bool InsideFrame) {
  QRect d = dc->DevicePixels(R);
  QRectF p(d.x(), d.y(), d.width() - 1, d.height() - 1);
  // Without a pen the interior loses its logical right column, which a mirrored DC shows on
  // the left.
  if (PenWidth == 0 && dc->Mirrored()) p.translate(1, 0);
  if (InsideFrame && PenWidth > 1) {
    double h = PenWidth / 2.0 - 0.5;
    p.adjust(h, h, -h, -h);
  }
  return p;
}

bool PenIsInsideFrame(const TDeviceContext* dc) {
  auto* p = AsPen(dc->S.Pen);
  return p && (p->Style & PS_STYLE_MASK) == PS_INSIDEFRAME;
}

void Record(HDC DC, TEmrType Type, std::initializer_list<Integer> Params, const QRectF& Bounds) {
  RecordSimple(DC, Type, Params);
  RecordBounds(DC, Bounds);
}

// A monochrome pattern in the DC's colours: set bits take the background colour, clear ones the
// text colour.
QImage ColouredMono(const TDeviceContext* dc, QImage Tile) {
  QRgb fore = dc->DevColor(dc->S.TextColor).rgb(), back = dc->DevColor(dc->S.BkColor).rgb();
  for (int y = 0; y < Tile.height(); ++y) {
    auto* px = reinterpret_cast<QRgb*>(Tile.scanLine(y));
    for (int x = 0; x < Tile.width(); ++x) px[x] = (px[x] & 0xFFFFFF) ? back : fore;
  }
  return Tile;
}

// 32-bit pixels of an image, row after row, as metafile records carry them.
std::vector<Byte> PixelBytes(const QImage& Img) {
  std::vector<Byte> out(static_cast<size_t>(Img.width()) * Img.height() * 4);
  for (int y = 0; y < Img.height(); ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * Img.width() * 4, Img.constScanLine(y),
                static_cast<size_t>(Img.width()) * 4);
  return out;
}

QRectF LogicalBounds(const TDeviceContext* dc, const TPoint* Points, Integer Count) {
  QRectF r;
  for (Integer i = 0; i < Count; ++i) {
    QPointF p = DevPoint(dc, Points[i].X, Points[i].Y);
    r = r.united(QRectF(p, QSizeF(1, 1)));
  }
  return r;
}

// The colour a brush paints at a pixel (for raster operations).
struct TPatternSource {
  QImage Tile;  // RGB32
  TPoint Org;
  QRgb At(int x, int y) const {
    if (Tile.isNull()) return 0xFF000000u;
    int tx = ((x - Org.X) % Tile.width() + Tile.width()) % Tile.width();
    int ty = ((y - Org.Y) % Tile.height() + Tile.height()) % Tile.height();
    return reinterpret_cast<const QRgb*>(Tile.constScanLine(ty))[tx];
  }
};

TPatternSource PatternOf(TDeviceContext* dc) {
  TPatternSource p;
  p.Org = dc->S.BrushOrg;
  auto* b = AsBrush(dc->S.Brush);
  if (!b || b->Log.lbStyle == BS_NULL) return p;
  COLORREF c = dc->S.Brush == GetStockObject(DC_BRUSH) ? dc->S.DCBrushColor : b->Log.lbColor;
  if (b->Log.lbStyle == BS_SOLID) {
    p.Tile = QImage(1, 1, QImage::Format_RGB32);
    p.Tile.fill(dc->DevColor(c));
  } else if (b->Log.lbStyle == BS_HATCHED) {
    p.Tile = HatchPattern(static_cast<Integer>(b->Log.lbHatch), dc->DevColor(c), dc->DevColor(dc->S.BkColor), false)
                 .convertToFormat(QImage::Format_RGB32);
  } else if (b->Log.lbStyle == BS_PATTERN) {
    p.Tile = b->MonoPattern ? ColouredMono(dc, b->Pattern) : b->Pattern;
  }
  return p;
}

// Result of a ternary raster operation on 24-bit colours.
inline Cardinal Ternary(Byte Rop, Cardinal P, Cardinal S, Cardinal D) {
  Cardinal r = 0;
  for (int i = 0; i < 8; ++i) {
    if (!((Rop >> i) & 1)) continue;
    r |= ((i & 4) ? P : ~P) & ((i & 2) ? S : ~S) & ((i & 1) ? D : ~D);
  }
  return r & 0xFFFFFFu;
}

bool RopUsesSource(Byte r) { return ((r >> 2) & 0x33) != (r & 0x33); }
bool RopUsesPattern(Byte r) { return ((r >> 4) & 0x0F) != (r & 0x0F); }
bool RopUsesDest(Byte r) { return ((r >> 1) & 0x55) != (r & 0x55); }

// Is every pixel pure black or pure white (a monochrome bitmap's pixels, however coloured)?
bool BlackAndWhite(const QImage& Img) {
  for (int y = 0; y < Img.height(); ++y) {
    const auto* px = reinterpret_cast<const QRgb*>(Img.constScanLine(y));
    for (int x = 0; x < Img.width(); ++x) {
      QRgb c = px[x] & 0xFFFFFF;
      if (c != 0 && c != 0xFFFFFF) return false;
    }
  }
  return true;
}

// Src (RGB32) resized as the stretch mode says. Shrinking a black and white picture in
// BLACKONWHITE keeps black (the merged pixels are ANDed) and in WHITEONBLACK keeps white (ORed);
// HALFTONE smooths; everything else takes the nearest pixel.
QImage Resized(const QImage& Src, QSize To, Integer Mode) {
  if (Src.size() == To) return Src;
  bool shrinks = To.width() < Src.width() || To.height() < Src.height();
  if (shrinks && (Mode == BLACKONWHITE || Mode == WHITEONBLACK) && BlackAndWhite(Src)) {
    // Merge whole blocks of source pixels into each target pixel, then enlarge what grows.
    QSize merged(std::min(To.width(), Src.width()), std::min(To.height(), Src.height()));
    QImage out(merged, QImage::Format_RGB32);
    bool keepBlack = Mode == BLACKONWHITE;
    for (int y = 0; y < merged.height(); ++y) {
      int y0 = static_cast<int>(static_cast<Int64>(y) * Src.height() / merged.height());
      int y1 = std::max(y0 + 1, static_cast<int>(static_cast<Int64>(y + 1) * Src.height() / merged.height()));
      auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
      for (int x = 0; x < merged.width(); ++x) {
        int x0 = static_cast<int>(static_cast<Int64>(x) * Src.width() / merged.width());
        int x1 = std::max(x0 + 1, static_cast<int>(static_cast<Int64>(x + 1) * Src.width() / merged.width()));
        QRgb v = keepBlack ? 0xFFFFFFFFu : 0xFF000000u;
        for (int sy = y0; sy < y1; ++sy) {
          const auto* in = reinterpret_cast<const QRgb*>(Src.constScanLine(sy));
          for (int sx = x0; sx < x1; ++sx) v = keepBlack ? (v & in[sx]) : (v | in[sx]);
        }
        o[x] = v | 0xFF000000u;
      }
    }
    return merged == To ? out : out.scaled(To, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  }
  return Src.scaled(To, Qt::IgnoreAspectRatio, Mode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation);
}

// Qt's own raster operation for the source operations it has (exact on raster painters).
bool QtRasterOp(Byte Rop, QPainter::CompositionMode& Mode) {
  switch (Rop) {
    case 0x88: Mode = QPainter::RasterOp_SourceAndDestination; return true;
    case 0xEE: Mode = QPainter::RasterOp_SourceOrDestination; return true;
    case 0x66: Mode = QPainter::RasterOp_SourceXorDestination; return true;
    case 0x44: Mode = QPainter::RasterOp_SourceAndNotDestination; return true;
    case 0x11: Mode = QPainter::RasterOp_NotSourceAndNotDestination; return true;
    case 0x33: Mode = QPainter::RasterOp_NotSource; return true;
    default: return false;
  }
}

// A source operation as a picture with alpha, for devices whose pixels cannot be read. Each
// pixel's result is worked out for a black and a white destination: the same colour both ways is
// drawn, the destination itself (a mask's transparent part, the kept pixels of 0x00B8074A) is
// left out. Results that depend on the destination otherwise take the source where one of the
// two gives it (the colour half of a mask/colour icon pair lands on the black the mask left),
// else the result on white paper.
QImage SourceOverlay(TDeviceContext* dc, Byte Rop, const QImage& Src, const QRect& Dev) {
  QImage out(Src.size(), QImage::Format_ARGB32);
  bool usePat = RopUsesPattern(Rop);
  TPatternSource pat;
  if (usePat) pat = PatternOf(dc);
  for (int y = 0; y < Src.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(Src.constScanLine(y));
    auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    int dy = Dev.top() + static_cast<int>(static_cast<Int64>(y) * Dev.height() / Src.height());
    for (int x = 0; x < Src.width(); ++x) {
      Cardinal s = in[x] & 0xFFFFFF, p = 0;
      if (usePat) p = pat.At(Dev.left() + static_cast<int>(static_cast<Int64>(x) * Dev.width() / Src.width()), dy) & 0xFFFFFF;
      Cardinal onBlack = Ternary(Rop, p, s, 0), onWhite = Ternary(Rop, p, s, 0xFFFFFF);
      if (onBlack == 0 && onWhite == 0xFFFFFF)
        o[x] = 0;
      else if (onBlack == onWhite || onWhite == s)
        o[x] = 0xFF000000u | onWhite;
      else
        o[x] = 0xFF000000u | (onBlack == s ? s : onWhite);
    }
  }
  return out;
}

// The device rectangle of the logical rectangle (X, Y, W, H) as whole pixels, and whether the
// picture is flipped on it.
QRect BlitRect(const TDeviceContext* dc, Integer X, Integer Y, Integer W, Integer H, bool& FlipX, bool& FlipY) {
  QPointF a = dc->ToDevice(X, Y), b = dc->ToDevice(static_cast<double>(X) + W, static_cast<double>(Y) + H);
  FlipX = b.x() < a.x();
  FlipY = b.y() < a.y();
  if (dc->Mirrored() && (dc->S.Layout & LAYOUT_BITMAPORIENTATIONPRESERVED)) FlipX = !FlipX;
  return QRect(QPoint(static_cast<int>(std::lround(std::min(a.x(), b.x()))), static_cast<int>(std::lround(std::min(a.y(), b.y())))),
               QPoint(static_cast<int>(std::lround(std::max(a.x(), b.x()))) - 1,
                      static_cast<int>(std::lround(std::max(a.y(), b.y()))) - 1));
}

// Where a blit to the device rectangle Dr can show: inside the surface and the clip.
QRect ShownPart(TDeviceContext* dc, const QImage& Surface, const QRect& Dr) {
  QRect vis = Dr & QRect(QPoint(0, 0), Surface.size()).translated(-dc->DeviceOrigin.toPoint());
  if (auto clip = dc->EffectiveClip()) vis &= clip->boundingRect();
  return vis;
}

// An enlarging stretch that lies mostly off the surface makes only the part that shows: scaling
// the whole picture first would cost the full destination's pixels.
bool StretchOnlyShown(const QImage& Src, const QRect& Dr, const QRect& Vis) {
  const Int64 area = static_cast<Int64>(Dr.width()) * Dr.height();
  return area > static_cast<Int64>(Src.width()) * Src.height() &&
         area > 4 * static_cast<Int64>(Vis.width()) * Vis.height();
}

// The part Vis of Src stretched onto Dest, each pixel taken from the source pixel under its
// centre.
QImage StretchedPart(const QImage& Src, const QRect& Dest, const QRect& Vis) {
  QImage out(Vis.size(), QImage::Format_RGB32);
  if (out.isNull() || Vis.isEmpty()) return out;
  auto from = [](Int64 At, Integer Span, Integer SrcSpan) {
    return static_cast<int>(std::min<Int64>(SrcSpan - 1, (2 * At + 1) * SrcSpan / (2 * static_cast<Int64>(Span))));
  };
  std::vector<int> cols(static_cast<size_t>(Vis.width()));
  for (int x = 0; x < Vis.width(); ++x) cols[static_cast<size_t>(x)] = from(Vis.left() - Dest.left() + x, Dest.width(), Src.width());
  for (int y = 0; y < Vis.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(Src.constScanLine(from(Vis.top() - Dest.top() + y, Dest.height(), Src.height())));
    auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < Vis.width(); ++x) o[x] = in[cols[static_cast<size_t>(x)]];
  }
  return out;
}

// Src fitted to the device rectangle Dr for drawing at At: scaled whole, or only the part that
// shows when that is far smaller; false when the whole would be absurdly large.
bool FitSource(TDeviceContext* dc, const QImage& Surface, const QRect& Dr, QImage& Src, QPoint& At) {
  At = Dr.topLeft();
  if (Src.isNull() || Src.size() == Dr.size()) return true;
  const QRect vis = ShownPart(dc, Surface, Dr);
  if (StretchOnlyShown(Src, Dr, vis)) {
    Src = StretchedPart(Src, Dr, vis);
    At = vis.topLeft();
    return true;
  }
  if (static_cast<Int64>(Dr.width()) * Dr.height() > (Int64(1) << 28)) return false;
  // The same picture at the same size again (a logo on every page) is scaled once. The key of a
  // picture's pixels changes whenever they change and is never given to other pixels.
  struct TLastScaled {
    qint64 Key = 0;
    QSize To;
    Integer Mode = 0;
    QImage Out;
  };
  thread_local TLastScaled last;
  const qint64 key = Src.cacheKey();
  if (!last.Out.isNull() && last.Key == key && last.To == Dr.size() && last.Mode == dc->S.StretchMode) {
    Src = last.Out;
    return true;
  }
  Src = Resized(Src, Dr.size(), dc->S.StretchMode);
  if (Src.sizeInBytes() <= (qsizetype(16) << 20)) last = {key, Dr.size(), dc->S.StretchMode, Src};
  return true;
}

// Does Data hold the rows of Img as PixelBytes lays them out?
bool SamePixels(const TRecordData& Data, const QImage& Img) {
  const size_t row = static_cast<size_t>(Img.width()) * 4;
  if (Data.empty() || Data.size() != row * static_cast<size_t>(Img.height())) return false;
  for (int y = 0; y < Img.height(); ++y)
    if (std::memcmp(Data.data() + row * static_cast<size_t>(y), Img.constScanLine(y), row) != 0) return false;
  return true;
}

void RecordBlit(HDC DC, TDeviceContext* dc, Integer X, Integer Y, Integer W, Integer H, const QImage* Src, DWORD Rop,
                bool Blend) {
  QPointF a = dc->ToDevice(X, Y), b = dc->ToDevice(static_cast<double>(X) + W, static_cast<double>(Y) + H);
  RecordBounds(DC, QRectF(a, b).normalized());
  if (!RecorderOf(DC)) return;
  TEnhMetaRecord rec;
  rec.iType = Src ? EMR_STRETCHBLT : EMR_PATBLT;
  rec.Params = {X, Y, W, H, static_cast<Integer>(Rop)};
  if (Src) {
    // Pictures with alpha keep it: the record is replayed blended.
    QImage s = Src->convertToFormat(Blend ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    rec.Params.insert(rec.Params.end(), {s.width(), s.height(), Blend ? 1 : 0});
    // The same pixels as the picture before (a pattern of tiles, a repeated shading) are not
    // kept twice.
    TMetaRecorder* recorder = RecorderOf(DC);
    if (SamePixels(recorder->LastPicture, s)) {
      rec.Data = recorder->LastPicture;
    } else {
      rec.Data = PixelBytes(s);
      recorder->LastPicture = rec.Data;
    }
  }
  RecordRecord(DC, std::move(rec));
}

// The core of every blit: Src (may be null when the operation has no source) drawn into the
// logical rectangle (X, Y, W, H), possibly stretched and flipped.
bool BlitImage(HDC DC, Integer X, Integer Y, Integer W, Integer H, const QImage* Src, DWORD Rop) {
  TDeviceContext* dc = Live(DC);
  if (!dc) return false;
  Byte rop = static_cast<Byte>((Rop >> 16) & 0xFF);
  RecordBlit(DC, dc, X, Y, W, H, Src, Rop, false);
  if (!dc->Painter || !dc->Painter->isActive()) return dc->Kind == TDcKind::Metafile;
  bool flipX, flipY;
  QRect dr = BlitRect(dc, X, Y, W, H, flipX, flipY);
  if (dr.isEmpty()) return true;
  QImage* img = dc->RasterImage();
  bool useSrc = Src && RopUsesSource(rop);
  QImage src;
  if (useSrc) {
    src = Src->convertToFormat(QImage::Format_RGB32);
    if (flipX || flipY) src = src.mirrored(flipX, flipY);
  }
  bool mono = dc->Monochrome();
  if (img && !mono && (rop == 0xCC || rop == 0xF0)) {
    // Plain copies of the source or of a solid or pattern brush need no per-pixel operation.
    auto* b = AsBrush(dc->S.Brush);
    bool plainBrush = b && (b->Log.lbStyle == BS_SOLID || b->Log.lbStyle == BS_PATTERN);
    if ((rop == 0xCC && !src.isNull()) || (rop == 0xF0 && plainBrush)) {
      if (!dc->Begin(false)) return false;
      QPainter& p = *dc->Painter;
      p.setCompositionMode(QPainter::CompositionMode_Source);
      if (rop == 0xCC) {
        QPoint at;
        if (!FitSource(dc, *img, dr, src, at)) return false;
        p.drawImage(at, src);
      } else {
        QBrush brush;
        MakeQBrush(dc, dc->S.Brush, brush);
        p.fillRect(dr, brush);
      }
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      return true;
    }
  }
  if (img) {
    // A stretched source is built at the size that shows.
    QPoint at;
    if (!FitSource(dc, *img, dr, src, at)) return false;
    // Bit by bit, inside the image and the clip.
    QRegion area = QRegion(dr).intersected(QRect(QPoint(0, 0), img->size()).translated(-dc->DeviceOrigin.toPoint()));
    if (!src.isNull()) area = area.intersected(QRect(at, src.size()));
    if (auto clip = dc->EffectiveClip()) area = area.intersected(*clip);
    TPatternSource pat;
    if (RopUsesPattern(rop)) pat = PatternOf(dc);
    QPoint o = dc->DeviceOrigin.toPoint();
    for (const QRect& r : area) {
      for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img->scanLine(y + o.y()));
        const QRgb* sline = src.isNull() ? nullptr : reinterpret_cast<const QRgb*>(src.constScanLine(y - at.y()));
        for (int x = r.left(); x <= r.right(); ++x) {
          Cardinal d = line[x + o.x()] & 0xFFFFFF;
          Cardinal s = sline ? sline[x - at.x()] & 0xFFFFFF : 0;
          Cardinal p = RopUsesPattern(rop) ? pat.At(x, y) & 0xFFFFFF : 0;
          Cardinal v = Ternary(rop, p, s, d);
          if (mono) v = qGray(static_cast<QRgb>(v)) >= 128 ? 0xFFFFFF : 0;
          line[x + o.x()] = 0xFF000000u | v;
        }
      }
    }
    return true;
  }
  // Devices without pixels: the picture is scaled by the device (a printer's resolution would
  // make a scaled copy huge).
  if (!dc->Begin(false)) return false;
  QPainter& p = *dc->Painter;
  if (!src.isNull()) {
    // Only shrinking is done here (merging pixels by the stretch mode); the device enlarges.
    QSize fit(std::min(src.width(), dr.width()), std::min(src.height(), dr.height()));
    if (fit != src.size() && dc->S.StretchMode != HALFTONE) src = Resized(src, fit, dc->S.StretchMode);
    p.setRenderHint(QPainter::SmoothPixmapTransform, dc->S.StretchMode == HALFTONE);
    QPainter::CompositionMode mode;
    if (rop == 0xCC) {
      p.drawImage(QRectF(dr), src);
    } else if (!RopUsesPattern(rop) && QtRasterOp(rop, mode) && p.paintEngine()->type() == QPaintEngine::Raster) {
      p.setCompositionMode(mode);
      p.drawImage(QRectF(dr), src);
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
      p.drawImage(QRectF(dr), SourceOverlay(dc, rop, src, dr));
    }
  } else if (rop == 0x00) {
    p.fillRect(dr, Qt::black);
  } else if (rop == 0xFF) {
    p.fillRect(dr, Qt::white);
  } else if (rop == 0xF0) {
    QBrush brush;
    if (MakeQBrush(dc, dc->S.Brush, brush)) p.fillRect(dr, brush);
  } else if (!RopUsesDest(rop) || p.paintEngine()->type() != QPaintEngine::Raster) {
    // Nothing sensible to do without the destination's pixels.
  } else if (rop == 0x55) {
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(dr, Qt::white);
  }
  return true;
}

}  // namespace

TRecordData PatternRecordData(const TBrushObj* Brush) {
  // Brushes may be recorded from more than one thread.
  static std::mutex lock;
  std::lock_guard guard(lock);
  if (Brush->RecordedPattern.empty() && !Brush->Pattern.isNull()) Brush->RecordedPattern = PixelBytes(Brush->Pattern);
  return Brush->RecordedPattern;
}

// ---- Pens and brushes in Qt terms ----------------------------------------------------------

bool MakeQPen(TDeviceContext* dc, QPen& Pen) {
  auto* p = AsPen(dc->S.Pen);
  if (!p) return false;
  UINT style = p->Style & PS_STYLE_MASK;
  if (style == PS_NULL) return false;
  COLORREF c = dc->S.Pen == GetStockObject(DC_PEN) ? dc->S.DCPenColor : p->Color;
  bool geometric = !p->Extended || (p->Style & PS_TYPE_MASK) == PS_GEOMETRIC;
  double w = geometric ? std::round(p->Width * std::abs(dc->ScaleX())) : 1;
  w = std::clamp(w, 1.0, 32767.0);
  Pen = QPen(dc->DevColor(c));
  Pen.setWidthF(w);
  Pen.setCapStyle(Qt::FlatCap);
  Pen.setJoinStyle(Qt::MiterJoin);
  if (p->Extended && geometric) {
    switch (p->Style & PS_ENDCAP_MASK) {
      case PS_ENDCAP_SQUARE: Pen.setCapStyle(Qt::SquareCap); break;
      case PS_ENDCAP_FLAT: Pen.setCapStyle(Qt::FlatCap); break;
      default: Pen.setCapStyle(Qt::RoundCap); break;
    }
    switch (p->Style & PS_JOIN_MASK) {
      case PS_JOIN_BEVEL: Pen.setJoinStyle(Qt::BevelJoin); break;
      case PS_JOIN_MITER: Pen.setJoinStyle(Qt::MiterJoin); break;
      default: Pen.setJoinStyle(Qt::RoundJoin); break;
    }
  } else if (w > 1) {
    Pen.setCapStyle(Qt::RoundCap);
    Pen.setJoinStyle(Qt::RoundJoin);
  }
  // Dash lengths in pixels for thin pens; in pen widths (as Qt counts) for wide ones.
  QList<qreal> dashes;
  bool thin = w <= 1;
  switch (style) {
    case PS_DASH: dashes = thin ? QList<qreal>{18, 6} : QList<qreal>{3, 1}; break;
    case PS_DOT: dashes = thin ? QList<qreal>{3, 3} : QList<qreal>{1, 1}; break;
    case PS_DASHDOT: dashes = thin ? QList<qreal>{9, 6, 3, 6} : QList<qreal>{3, 1, 1, 1}; break;
    case PS_DASHDOTDOT: dashes = thin ? QList<qreal>{9, 3, 3, 3, 3, 3} : QList<qreal>{3, 1, 1, 1, 1, 1}; break;
    case PS_ALTERNATE: dashes = {1, 1}; break;
    case PS_USERSTYLE:
      for (DWORD v : p->UserStyle) {
        double len = geometric ? v * std::abs(dc->ScaleX()) / w : v;
        dashes.push_back(std::max(len, 0.0001));
      }
      if (dashes.size() % 2) dashes.push_back(dashes.back());
      break;
    default: break;
  }
  // Plain pens wider than one pixel are always solid.
  if (!p->Extended && w > 1) dashes.clear();
  if (!dashes.isEmpty()) Pen.setDashPattern(dashes);
  return true;
}

bool MakeQBrush(TDeviceContext* dc, HBRUSH Brush, QBrush& Out) {
  auto* b = AsBrush(Brush);
  if (!b || b->Log.lbStyle == BS_NULL) return false;
  COLORREF c = Brush == GetStockObject(DC_BRUSH) ? dc->S.DCBrushColor : b->Log.lbColor;
  QTransform t = QTransform::fromTranslate(dc->S.BrushOrg.X, dc->S.BrushOrg.Y);
  switch (b->Log.lbStyle) {
    case BS_SOLID: Out = QBrush(dc->DevColor(c)); return true;
    case BS_HATCHED:
      Out = QBrush(HatchPattern(static_cast<Integer>(b->Log.lbHatch), dc->DevColor(c), dc->DevColor(dc->S.BkColor),
                                dc->S.BkMode == TRANSPARENT));
      Out.setTransform(t);
      return true;
    case BS_PATTERN: {
      Out = QBrush(b->MonoPattern ? ColouredMono(dc, b->Pattern) : b->Pattern);
      Out.setTransform(t);
      return true;
    }
    default: return false;
  }
}

// ---- Lines ---------------------------------------------------------------------------------

BOOL MoveToEx(HDC DC, Integer X, Integer Y, TPoint* Old) {
  TDeviceContext* dc = Live(DC);
  if (!dc) return false;
  if (Old) *Old = dc->S.CurPos;
  RecordSimple(DC, EMR_MOVETOEX, {X, Y});
  dc->S.CurPos = TPoint(X, Y);
  return true;
}

BOOL GetCurrentPositionEx(HDC DC, TPoint* P) {
  TDeviceContext* dc = Live(DC);
  if (!dc || !P) return false;
  *P = dc->S.CurPos;
  return true;
}

namespace {

// A solid opaque polyline of whole-pixel width whose segments run along the axes, on a raster
// device with a whole-pixel offset, is filled as one rectangle a segment: the same pixels Qt's
// stroker gives (a pixel is covered when its centre lies in (low, high] of the stroke's extent;
// a square cap and a right-angled mitre join each add half the width beyond the point), at a
// fraction of the cost. Frames of report objects are drawn this way. Short segments, turns back
// and anything else go to the stroker. With a MirrorWidth the pixels are turned over within it.
bool FillAxisPolyline(QPainter* P, const QPolygonF& Poly, const QPen& Pen, int MirrorWidth = -1) {
  const qsizetype n = Poly.size();
  const double w = Pen.widthF();
  if (n < 2 || w < 1 || w != std::floor(w) || Pen.style() != Qt::SolidLine || Pen.joinStyle() != Qt::MiterJoin ||
      (Pen.capStyle() != Qt::SquareCap && Pen.capStyle() != Qt::FlatCap) || Pen.brush().style() != Qt::SolidPattern ||
      Pen.color().alpha() != 255)
    return false;
  if (!P->paintEngine() || P->paintEngine()->type() != QPaintEngine::Raster ||
      P->compositionMode() != QPainter::CompositionMode_SourceOver || P->opacity() != 1 ||
      P->testRenderHint(QPainter::Antialiasing))
    return false;
  const QTransform t = P->transform();
  if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
    return false;
  for (qsizetype i = 0; i + 1 < n; ++i) {
    const QPointF a = Poly[i], b = Poly[i + 1];
    if ((a.x() != b.x()) == (a.y() != b.y())) return false;
    if (std::abs(a.x() - b.x()) + std::abs(a.y() - b.y()) < w + 1) return false;
    if (i > 0) {
      const QPointF z = Poly[i - 1];
      if ((a.x() - z.x()) * (b.x() - a.x()) + (a.y() - z.y()) * (b.y() - a.y()) < 0) return false;
    }
  }
  const double h = w / 2, capExtent = Pen.capStyle() == Qt::SquareCap ? h : 0;
  auto first = [](double Low) { return static_cast<int>(std::floor(Low - 0.5)) + 1; };
  auto last = [](double High) { return static_cast<int>(std::floor(High - 0.5)); };
  const QColor colour = Pen.color();
  for (qsizetype i = 0; i + 1 < n; ++i) {
    const QPointF a = Poly[i], b = Poly[i + 1];
    const double ea = i == 0 ? capExtent : h, eb = i + 2 == n ? capExtent : h;
    double l, r, top, bottom;
    if (a.y() == b.y()) {
      l = a.x() < b.x() ? a.x() - ea : b.x() - eb;
      r = a.x() < b.x() ? b.x() + eb : a.x() + ea;
      top = a.y() - h;
      bottom = a.y() + h;
    } else {
      top = a.y() < b.y() ? a.y() - ea : b.y() - eb;
      bottom = a.y() < b.y() ? b.y() + eb : a.y() + ea;
      l = a.x() - h;
      r = a.x() + h;
    }
    const int x0 = first(l), x1 = last(r), y0 = first(top), y1 = last(bottom);
    if (x1 < x0 || y1 < y0) continue;
    P->fillRect(QRect(MirrorWidth < 0 ? x0 : MirrorWidth - 1 - x1, y0, x1 - x0 + 1, y1 - y0 + 1), colour);
  }
  return true;
}

// Any other line on a mirrored device: stroked unmirrored beside the device and its pixels
// turned over within MirrorWidth, so dots, dashes, slants, wide pens and one-pixel lines show the
// mirror image of the unmirrored line. Only for plain painting with whole-pixel offsets.
bool StrokeTurnedOver(QPainter* P, const QPolygonF& Plain, const QPen& Pen, int MirrorWidth) {
  const QTransform t = P->transform();
  if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()) ||
      P->compositionMode() != QPainter::CompositionMode_SourceOver)
    return false;
  const int reach = static_cast<int>(std::ceil(Pen.widthF())) + 2;
  const QRect box = Plain.boundingRect().toAlignedRect().adjusted(-reach, -reach, reach, reach);
  QImage stroke(box.size(), QImage::Format_ARGB32_Premultiplied);
  stroke.fill(Qt::transparent);
  {
    QPainter sp(&stroke);
    sp.setRenderHints(P->renderHints());
    sp.translate(-box.x(), -box.y());
    if (!FillAxisPolyline(&sp, Plain, Pen)) {
      sp.setPen(Pen);
      sp.setBrush(Qt::NoBrush);
      sp.drawPolyline(Plain);
    }
  }
  P->drawImage(QPoint(MirrorWidth - box.x() - box.width(), box.y()), stroke.mirrored(true, false));
  return true;
}

void StrokePolyline(TDeviceContext* dc, const TPoint* Points, Integer Count) {
  QPen pen;
  if (Count < 2 || !MakeQPen(dc, pen) || !dc->Begin()) return;
  QPolygonF poly;
  if (dc->Mirrored()) {
    // The stroke covers (low, high] of a line's extent, which turned over would shift a line
    // along its length by a pixel: the line is laid out unmirrored and its pixels turned over,
    // the mirror image of what the unmirrored device shows.
    const int w = dc->DeviceSize.cx;
    QPolygonF plain;
    for (Integer i = 0; i < Count; ++i) {
      const QPointF p = dc->ToDevice(Points[i].X, Points[i].Y);
      plain << QPointF(std::round(w - p.x()), std::round(p.y()));
    }
    if (FillAxisPolyline(dc->Painter, plain, pen, w)) return;
    if (StrokeTurnedOver(dc->Painter, plain, pen, w)) return;
  }
  for (Integer i = 0; i < Count; ++i) poly << DevPoint(dc, Points[i].X, Points[i].Y);
  if (FillAxisPolyline(dc->Painter, poly, pen)) return;
  dc->Painter->setPen(pen);
  dc->Painter->setBrush(Qt::NoBrush);
  dc->Painter->drawPolyline(poly);
}

}  // namespace

BOOL LineTo(HDC DC, Integer X, Integer Y) {
  TDeviceContext* dc = Live(DC);
  if (!dc) return false;
  TPoint pts[2] = {dc->S.CurPos, TPoint(X, Y)};
  Record(DC, EMR_LINETO, {X, Y}, LogicalBounds(dc, pts, 2));
  StrokePolyline(dc, pts, 2);
  dc->S.CurPos = TPoint(X, Y);
  return true;
}

BOOL Polyline(HDC DC, const TPoint* Points, Integer Count) {
  TDeviceContext* dc = Live(DC);
  if (!dc || !Points || Count < 2) return false;
  RecordPoints(DC, EMR_POLYLINE, Points, Count);
  RecordBounds(DC, LogicalBounds(dc, Points, Count));
  StrokePolyline(dc, Points, Count);
  return true;
}

BOOL PolylineTo(HDC DC, const TPoint* Points, Integer Count) {
  TDeviceContext* dc = Live(DC);
  if (!dc || !Points || Count < 1) return false;
  std::vector<TPoint> pts{dc->S.CurPos};
  pts.insert(pts.end(), Points, Points + Count);
  if (!Polyline(DC, pts.data(), static_cast<Integer>(pts.size()))) return false;
  return MoveToEx(DC, Points[Count - 1].X, Points[Count - 1].Y, nullptr);
}

BOOL PolyPolyline(HDC DC, const TPoint* Points, const DWORD* Counts, DWORD Polylines) {
  if (!Live(DC) || !Points || !Counts) return false;
  for (DWORD i = 0; i < Polylines; ++i) {
    if (!Polyline(DC, Points, static_cast<Integer>(Counts[i]))) return false;
    Points += Counts[i];
  }
  return true;
}

BOOL PolyBezier(HDC DC, const TPoint* Points, DWORD Count) {
  TDeviceContext* dc = Live(DC);
  if (!dc || !Points || Count < 4 || (Count - 1) % 3 != 0) return false;
  RecordPoints(DC, EMR_POLYBEZIER, Points, static_cast<Integer>(Count));
  RecordBounds(DC, LogicalBounds(dc, Points, static_cast<Integer>(Count)));
  QPen pen;
  if (!MakeQPen(dc, pen) || !dc->Begin()) return true;
  QPainterPath path(DevPoint(dc, Points[0].X, Points[0].Y));
  for (DWORD i = 1; i + 2 < Count; i += 3)
    path.cubicTo(DevPoint(dc, Points[i].X, Points[i].Y), DevPoint(dc, Points[i + 1].X, Points[i + 1].Y),
                 DevPoint(dc, Points[i + 2].X, Points[i + 2].Y));
  dc->Painter->strokePath(path, pen);
  return true;
}

// ---- Filled shapes -------------------------------------------------------------------------

namespace {

// The DC's pen in device units; none for PS_NULL.
std::optional<QPen> PenOf(TDeviceContext* dc) {
  QPen pen;
  if (!MakeQPen(dc, pen)) return std::nullopt;
  return pen;
}

// Fills and outlines a device path with the DC's brush and Pen (the DC's, built by the caller).
void PaintPath(TDeviceContext* dc, const QPainterPath& Path, const std::optional<QPen>& Pen) {
  if (!dc->Begin()) return;
  QPainter& p = *dc->Painter;
  QBrush brush;
  if (MakeQBrush(dc, dc->S.Brush, brush)) p.fillPath(Path, brush);
  if (Pen) p.strokePath(Path, *Pen);
}

// Qt's thin lines leave out some corners of short slanted edges (the lower right one of a
// small hexagon fell a pixel inwards and left a gap in its frame); GDI's outline passes
// through every corner. With a one-pixel solid pen each corner's pixel is set after the
// stroke, which the rest of the outline keeps.
void CoverThinCorners(QPainter* P, const std::vector<QPolygonF>& Polys, const QPen& Pen) {
  if (Pen.widthF() != 1 || Pen.style() != Qt::SolidLine || Pen.brush().style() != Qt::SolidPattern ||
      Pen.color().alpha() != 255)
    return;
  if (!P->paintEngine() || P->paintEngine()->type() != QPaintEngine::Raster ||
      P->compositionMode() != QPainter::CompositionMode_SourceOver || P->opacity() != 1 ||
      P->testRenderHint(QPainter::Antialiasing))
    return;
  const QTransform t = P->transform();
  if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())) return;
  for (const QPolygonF& poly : Polys)
    for (const QPointF& c : poly)
      P->fillRect(QRect(static_cast<int>(c.x()), static_cast<int>(c.y()), 1, 1), Pen.color());
}

// Polygons filled with the DC's brush and outlined with its pen.
void PaintPolygons(TDeviceContext* dc, const QPainterPath& Path, const std::vector<QPolygonF>& Polys) {
  const std::optional<QPen> pen = PenOf(dc);
  PaintPath(dc, Path, pen);
  if (pen && dc->Begin()) CoverThinCorners(dc->Painter, Polys, *pen);
}

}  // namespace

BOOL Polygon(HDC DC, const TPoint* Points, Integer Count) {
  TDeviceContext* dc = Live(DC);
  if (!dc || !Points || Count < 2) return false;
  RecordPoints(DC, EMR_POLYGON, Points, Count);
  RecordBounds(DC, LogicalBounds(dc, Points, Count));
  QPolygonF poly;
  for (Integer i = 0; i < Count; ++i) poly << DevPoint(dc, Points[i].X, Points[i].Y);
  QPainterPath path;
  path.addPolygon(poly);
  path.closeSubpath();
  path.setFillRule(dc->S.PolyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  PaintPolygons(dc, path, {poly});
  return true;
}

BOOL PolyPolygon(HDC DC, const TPoint* Points, const Integer* Counts, Integer Polygons) {
  TDeviceContext* dc = Live(DC);
  if (!dc || !Points || !Counts || Polygons < 1) return false;
  Integer total = 0;
  for (Integer k = 0; k < Polygons; ++k) {
    if (Counts[k] < 2) return false;
    total += Counts[k];
  }
  if (RecorderOf(DC)) {
    TEnhMetaRecord rec;
    rec.iType = EMR_POLYPOLYGON;
    rec.Params.push_back(Polygons);
    rec.Params.insert(rec.Params.end(), Counts, Counts + Polygons);
    for (Integer i = 0; i < total; ++i) rec.Params.insert(rec.Params.end(), {Points[i].X, Points[i].Y});
    RecordRecord(DC, std::move(rec));
  }
  RecordBounds(DC, LogicalBounds(dc, Points, total));
  QPainterPath path;
  std::vector<QPolygonF> polys;
  const TPoint* p = Points;
  for (Integer k = 0; k < Polygons; ++k) {
    QPolygonF poly;
    for (Integer i = 0; i < Counts[k]; ++i) poly << DevPoint(dc, p[i].X, p[i].Y);
    path.addPolygon(poly);
    path.closeSubpath();
    polys.push_back(poly);
    p += Counts[k];
  }
  path.setFillRule(dc->S.PolyFill == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  PaintPolygons(dc, path, polys);
  return true;
}

BOOL Rectangle(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  TDeviceContext* dc = Live(DC);
  if (!dc) return false;
  TRect r(Left, Top, Right, Bottom);
  Record(DC, EMR_RECTANGLE, {Left, Top, Right, Bottom}, dc->DeviceRect(r));
  std::optional<QPen> pen = PenOf(dc);
  QPainterPath path;
  path.addRect(ShapeRect(dc, r, pen ? pen->widthF() : 0, PenIsInsideFrame(dc)));
  PaintPath(dc, path, pen);
  return true;
}

BOOL RoundRect(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer Width, Integer Height) {
  TDeviceContext* dc = Live(DC);
  if (!dc) return false;
  TRect r(Left, Top, Right, Bottom);
  Record(DC, EMR_ROUNDRECT, {Left, Top, Right, Bottom, Width, Height}, dc->DeviceRect(r));
  std::optional<QPen> pen = PenOf(dc);
  QPainterPath path;
  double rx = std::abs(Width * dc->ScaleX()) / 2, ry = std::abs(Height * dc->ScaleY()) / 2;
  path.addRoundedRect(ShapeRect(dc, r, pen ? pen->widthF() : 0, PenIsInsideFrame(dc)), rx, ry);
  PaintPath(dc, path, pen);
  return true;
}

BOOL Ellipse(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  TDeviceContext* dc = Live(DC);
  if (!dc) return false;
  TRect r(Left, Top, Right, Bottom);
  Record(DC, EMR_ELLIPSE, {Left, Top, Right, Bottom}, dc->DeviceRect(r));
  std::optional<QPen> pen = PenOf(dc);
  QPainterPath path;
  path.addEllipse(ShapeRect(dc, r, pen ? pen->widthF() : 0, PenIsInsideFrame(dc)));
  PaintPath(dc, path, pen);
  return true;
}

namespace {

enum class TArcKind { Arc, Pie, Chord };

BOOL ArcShape(HDC DC, TArcKind Kind, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer XStart,
              Integer YStart, Integer XEnd, Integer YEnd) {
  TDeviceContext* dc = Live(DC);
  if (!dc) return false;
  TRect r(Left, Top, Right, Bottom);
  TEmrType type = Kind == TArcKind::Arc ? EMR_ARC : Kind == TArcKind::Pie ? EMR_PIE : EMR_CHORD;
  Record(DC, type, {Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd}, dc->DeviceRect(r));
  std::optional<QPen> pen = PenOf(dc);
  QRectF box = ShapeRect(dc, r, pen ? pen->widthF() : 0, PenIsInsideFrame(dc));
  if (box.width() <= 0 || box.height() <= 0) return true;
  QPointF c = box.center();
  double a = box.width() / 2, b = box.height() / 2;
  // Angles of the radials through the two points, turned into the ellipse's parameter, as Qt
  // counts them (degrees, counter-clockwise on the screen).
  auto param = [&](Integer X, Integer Y) {
    QPointF p = DevPoint(dc, X, Y);
    double dx = p.x() - c.x(), dy = c.y() - p.y();
    return std::atan2(dy / b, dx / a) * 180 / std::numbers::pi;
  };
  double start = param(XStart, YStart), end = param(XEnd, YEnd);
  // Counter-clockwise in logical space; the device may flip it.
  bool flip = (dc->ScaleX() < 0) != (dc->ScaleY() < 0);
  if (dc->Mirrored()) flip = !flip;
  double sweep = flip ? -std::fmod(start - end + 720, 360) : std::fmod(end - start + 720, 360);
  if (sweep == 0) sweep = flip ? -360 : 360;
  QPainterPath path;
  if (Kind == TArcKind::Pie) {
    path.moveTo(c);
    path.arcTo(box, start, sweep);
    path.closeSubpath();
  } else {
    path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    if (Kind == TArcKind::Chord) path.closeSubpath();
  }
  if (Kind == TArcKind::Arc) {
    if (pen && dc->Begin()) dc->Painter->strokePath(path, *pen);
  } else {
    PaintPath(dc, path, pen);
  }
  return true;
}

}  // namespace

BOOL Arc(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer XStart, Integer YStart,
         Integer XEnd, Integer YEnd) {
  return ArcShape(DC, TArcKind::Arc, Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}
BOOL Pie(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer XStart, Integer YStart,
         Integer XEnd, Integer YEnd) {
  return ArcShape(DC, TArcKind::Pie, Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}
BOOL Chord(HDC DC, Integer Left, Integer Top, Integer Right, Integer Bottom, Integer XStart, Integer YStart,
           Integer XEnd, Integer YEnd) {
  return ArcShape(DC, TArcKind::Chord, Left, Top, Right, Bottom, XStart, YStart, XEnd, YEnd);
}

// ---- Rectangles with a brush ---------------------------------------------------------------

namespace {

// FillRect and friends also take a system colour index + 1 in place of a brush.
HBRUSH ResolveBrush(HBRUSH Brush) {
  auto v = reinterpret_cast<uintptr_t>(static_cast<HGDIOBJ>(Brush));
  if (v >= 1 && v <= static_cast<uintptr_t>(COLOR_ENDCOLORS) + 1) return GetSysColorBrush(static_cast<Integer>(v - 1));
  return AsBrush(Brush) ? Brush : nullptr;
}

void RecordBrushRect(HDC DC, TEmrType Type, const TRect& R, HBRUSH Brush) {
  TDeviceContext* dc = Live(DC);
  if (!dc) return;
  RecordBounds(DC, dc->DeviceRect(R));
  if (!RecorderOf(DC)) return;
  TEnhMetaRecord rec;
  rec.iType = Type;
  rec.Params = {R.Left, R.Top, R.Right, R.Bottom};
  if (auto* b = AsBrush(Brush)) {
    rec.Brush = b->Log;
    rec.Brush.lbHatch = b->Log.lbStyle == BS_HATCHED ? b->Log.lbHatch : 0;
    if (Brush == GetStockObject(DC_BRUSH)) rec.Brush.lbColor = dc->S.DCBrushColor;
    if (b->Log.lbStyle == BS_PATTERN) {
      // A monochrome pattern stays one, so that replay colours it with the DC's colours.
      rec.Brush.lbStyle = BS_PATTERN;
      rec.Brush.lbHatch = b->MonoPattern ? 1 : 0;
      rec.Params.push_back(b->Pattern.width());
      rec.Params.push_back(b->Pattern.height());
      rec.Data = PatternRecordData(b);
    }
  }
  RecordRecord(DC, std::move(rec));
}

}  // namespace

Integer FillRect(HDC DC, const TRect* R, HBRUSH Brush) {
  TDeviceContext* dc = Live(DC);
  HBRUSH b = ResolveBrush(Brush);
  if (!dc || !R || !b) return 0;
  RecordBrushRect(DC, EMR_FILLRECT, *R, b);
  QBrush qb;
  if (!MakeQBrush(dc, b, qb) || !dc->Begin(false)) return 1;
  dc->Painter->fillRect(dc->DevicePixels(*R), qb);
  return 1;
}

Integer FrameRect(HDC DC, const TRect* R, HBRUSH Brush) {
  TDeviceContext* dc = Live(DC);
  HBRUSH b = ResolveBrush(Brush);
  if (!dc || !R || !b) return 0;
  RecordBrushRect(DC, EMR_FRAMERECT, *R, b);
  QBrush qb;
  if (!MakeQBrush(dc, b, qb) || !dc->Begin(false)) return 1;
  QRect d = dc->DevicePixels(*R);
  if (d.isEmpty()) return 1;
  QRegion frame = QRegion(d).subtracted(d.adjusted(1, 1, -1, -1));
  for (const QRect& q : frame) dc->Painter->fillRect(q, qb);
  return 1;
}

BOOL InvertRect(HDC DC, const TRect* R) {
  TDeviceContext* dc = Live(DC);
  if (!dc || !R) return false;
  Record(DC, EMR_INVERTRECT, {R->Left, R->Top, R->Right, R->Bottom}, dc->DeviceRect(*R));
  if (!dc->Begin(false)) return true;
  if (dc->Painter->paintEngine()->type() != QPaintEngine::Raster) return true;
  dc->Painter->setCompositionMode(QPainter::RasterOp_NotDestination);
  dc->Painter->fillRect(dc->DevicePixels(*R), Qt::white);
  return true;
}

BOOL DrawFocusRect(HDC DC, const TRect* R) {
  TDeviceContext* dc = Live(DC);
  if (!dc || !R) return false;
  if (!dc->Begin(false)) return true;
  // Every other pixel of the outline inverted (drawing it twice removes it).
  QRect d = dc->DevicePixels(*R);
  if (d.isEmpty()) return true;
  std::optional<QRegion> clip = dc->EffectiveClip();
  QPoint o = dc->DeviceOrigin.toPoint();
  QImage* img = dc->RasterImage();
  // A painter that reaches an image only through the device it was begun on (a window painted
  // into a picture, a window's own painting) inverts through the painter; a device without
  // pixels to invert shows no focus.
  const bool throughPainter =
      !img && dc->Painter->paintEngine() && dc->Painter->paintEngine()->type() == QPaintEngine::Raster;
  if (!img && !throughPainter) return true;
  if (throughPainter) dc->Painter->setCompositionMode(QPainter::RasterOp_NotDestination);
  auto flip = [&](int x, int y) {
    if ((x + y) % 2) return;
    if (clip && !clip->contains(QPoint(x, y))) return;
    if (throughPainter) {
      dc->Painter->fillRect(QRect(x, y, 1, 1), Qt::white);
      return;
    }
    int ix = x + o.x(), iy = y + o.y();
    if (ix < 0 || iy < 0 || ix >= img->width() || iy >= img->height()) return;
    auto* px = reinterpret_cast<QRgb*>(img->scanLine(iy)) + ix;
    *px = 0xFF000000u | (~*px & 0xFFFFFF);
  };
  for (int x = d.left(); x <= d.right(); ++x) {
    flip(x, d.top());
    if (d.bottom() != d.top()) flip(x, d.bottom());
  }
  for (int y = d.top() + 1; y < d.bottom(); ++y) {
    flip(d.left(), y);
    if (d.right() != d.left()) flip(d.right(), y);
  }
  if (throughPainter) dc->Painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
  return true;
}

// ---- Edges and frame controls --------------------------------------------------------------

namespace {

void FillSolid(HDC DC, const TRect& R, COLORREF Color) {
  if (R.IsEmpty()) return;
  TGdiHandle<HBRUSH> b(CreateSolidBrush(Color));
  FillRect(DC, &R, b);
}

// One ring of an edge: top-left and bottom-right colours.
void EdgeRing(HDC DC, TRect& R, UINT Flags, COLORREF TopLeft, COLORREF BottomRight) {
  if (Flags & BF_LEFT) FillSolid(DC, TRect(R.Left, R.Top, R.Left + 1, R.Bottom), TopLeft);
  if (Flags & BF_TOP) FillSolid(DC, TRect(R.Left, R.Top, R.Right, R.Top + 1), TopLeft);
  if (Flags & BF_RIGHT) FillSolid(DC, TRect(R.Right - 1, R.Top, R.Right, R.Bottom), BottomRight);
  if (Flags & BF_BOTTOM) FillSolid(DC, TRect(R.Left, R.Bottom - 1, R.Right, R.Bottom), BottomRight);
  if (Flags & BF_LEFT) ++R.Left;
  if (Flags & BF_TOP) ++R.Top;
  if (Flags & BF_RIGHT) --R.Right;
  if (Flags & BF_BOTTOM) --R.Bottom;
}

}  // namespace

BOOL DrawEdge(HDC DC, TRect* R, UINT Edge, UINT Flags) {
  if (!Live(DC) || !R) return false;
  TRect r = *R;
  COLORREF light = GetSysColor(COLOR_3DLIGHT), hilite = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  if (Flags & BF_MONO) {
    COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    if (Edge & BDR_OUTER) EdgeRing(DC, r, Flags, frame, frame);
    if (Edge & BDR_INNER) EdgeRing(DC, r, Flags, frame, frame);
  } else if (Flags & BF_FLAT) {
    if (Edge & BDR_OUTER) EdgeRing(DC, r, Flags, shadow, shadow);
    if (Edge & BDR_INNER) EdgeRing(DC, r, Flags, face, face);
  } else {
    if (Edge & BDR_RAISEDOUTER) EdgeRing(DC, r, Flags, (Flags & BF_SOFT) ? hilite : light, dark);
    else if (Edge & BDR_SUNKENOUTER) EdgeRing(DC, r, Flags, shadow, hilite);
    if (Edge & BDR_RAISEDINNER) EdgeRing(DC, r, Flags, (Flags & BF_SOFT) ? light : hilite, shadow);
    else if (Edge & BDR_SUNKENINNER) EdgeRing(DC, r, Flags, dark, light);
  }
  if (Flags & BF_MIDDLE) FillSolid(DC, r, (Flags & BF_MONO) ? GetSysColor(COLOR_WINDOW) : face);
  if (Flags & BF_ADJUST) *R = r;
  return true;
}

namespace {

void SolidPolygon(HDC DC, std::initializer_list<TPoint> Pts, COLORREF C) {
  TGdiHandle<HBRUSH> b(CreateSolidBrush(C));
  TGdiHandle<HPEN> p(CreatePen(PS_SOLID, 1, C));
  TSelectObject sb(DC, b), sp(DC, p);
  Polygon(DC, Pts.begin(), static_cast<Integer>(Pts.size()));
}

void SolidEllipse(HDC DC, const TRect& R, COLORREF Fill, COLORREF Border) {
  TGdiHandle<HBRUSH> b(CreateSolidBrush(Fill));
  TGdiHandle<HPEN> p(CreatePen(PS_SOLID, 1, Border));
  TSelectObject sb(DC, b), sp(DC, p);
  Ellipse(DC, R.Left, R.Top, R.Right, R.Bottom);
}

void CheckMark(HDC DC, const TRect& Box, COLORREF C) {
  Integer w = Box.Width(), h = Box.Height();
  Integer x = Box.Left + w / 4, y = Box.Top + h / 2;
  for (Integer i = 0; i < 3; ++i) FillSolid(DC, TRect(x, y + i - 1, x + w / 5, y + i), C);
  SolidPolygon(DC,
               {TPoint(x, y), TPoint(x + w / 5, y + h / 5), TPoint(Box.Right - w / 5, Box.Top + h / 4),
                TPoint(Box.Right - w / 5, Box.Top + h / 4 + 2), TPoint(x + w / 5, y + h / 5 + 2), TPoint(x, y + 2)},
               C);
}

// A push button's face, a radio button's circle or a check box (DFC_BUTTON).
void DrawButtonFrame(HDC DC, TRect* R, UINT State, COLORREF Mark) {
  TRect r = *R;
  bool pushed = State & (DFCS_PUSHED | DFCS_CHECKED);
  if (State & DFCS_BUTTONPUSH) {
    TRect in = r;
    DrawEdge(DC, &in, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST | (State & DFCS_FLAT ? BF_FLAT : 0));
    if (State & DFCS_ADJUSTRECT) *R = in;
  } else if (State & DFCS_BUTTONRADIO) {
    SolidEllipse(DC, r, GetSysColor((State & DFCS_INACTIVE) ? COLOR_BTNFACE : COLOR_WINDOW), GetSysColor(COLOR_BTNSHADOW));
    if (State & DFCS_CHECKED) {
      TRect dot = r;
      InflateRect(&dot, -r.Width() * 3 / 10, -r.Height() * 3 / 10);
      SolidEllipse(DC, dot, Mark, Mark);
    }
  } else {
    TRect in = r;
    DrawEdge(DC, &in, EDGE_SUNKEN, BF_RECT | BF_ADJUST | (State & DFCS_FLAT ? BF_FLAT : 0) | (State & DFCS_MONO ? BF_MONO : 0));
    // A three-state box that is checked shows the third state: a grey mark on the face colour.
    const bool mixed = (State & DFCS_BUTTON3STATE) && (State & DFCS_CHECKED);
    FillSolid(DC, in, GetSysColor((mixed || (State & (DFCS_INACTIVE | DFCS_PUSHED))) ? COLOR_BTNFACE : COLOR_WINDOW));
    if (State & DFCS_CHECKED) CheckMark(DC, in, mixed ? GetSysColor(COLOR_GRAYTEXT) : Mark);
  }
}

// The glyph of a scroll arrow, a caption button or a menu mark, centred in In (pushed: one
// pixel down and right).
void DrawFrameGlyph(HDC DC, const TRect& In, UINT Type, UINT State, COLORREF Mark) {
  bool pushed = State & (DFCS_PUSHED | DFCS_CHECKED);
  Integer cx = (In.Left + In.Right) / 2, cy = (In.Top + In.Bottom) / 2;
  Integer s = std::max(2, std::min(In.Width(), In.Height()) / 4);
  if (pushed) {
    ++cx;
    ++cy;
  }
  UINT kind = State & 0xFF;
  if (Type == DFC_SCROLL) {
    switch (kind) {
      case DFCS_SCROLLUP: SolidPolygon(DC, {TPoint(cx - s, cy + s / 2), TPoint(cx + s, cy + s / 2), TPoint(cx, cy - s / 2)}, Mark); break;
      case DFCS_SCROLLDOWN:
      case DFCS_SCROLLCOMBOBOX: SolidPolygon(DC, {TPoint(cx - s, cy - s / 2), TPoint(cx + s, cy - s / 2), TPoint(cx, cy + s / 2)}, Mark); break;
      case DFCS_SCROLLLEFT: SolidPolygon(DC, {TPoint(cx + s / 2, cy - s), TPoint(cx + s / 2, cy + s), TPoint(cx - s / 2, cy)}, Mark); break;
      case DFCS_SCROLLRIGHT: SolidPolygon(DC, {TPoint(cx - s / 2, cy - s), TPoint(cx - s / 2, cy + s), TPoint(cx + s / 2, cy)}, Mark); break;
      default: break;
    }
  } else if (Type == DFC_CAPTION) {
    TGdiHandle<HPEN> p(CreatePen(PS_SOLID, std::max(1, s / 2), Mark));
    TSelectObject sp(DC, p);
    switch (kind) {
      case DFCS_CAPTIONCLOSE:
        MoveToEx(DC, cx - s, cy - s, nullptr);
        LineTo(DC, cx + s, cy + s);
        MoveToEx(DC, cx + s, cy - s, nullptr);
        LineTo(DC, cx - s, cy + s);
        break;
      case DFCS_CAPTIONMIN: FillSolid(DC, TRect(cx - s, cy + s - 2, cx + s, cy + s), Mark); break;
      default: FrameRect(DC, &In, GetSysColorBrush(COLOR_BTNTEXT)); break;
    }
  } else if (kind == DFCS_MENUCHECK) {
    CheckMark(DC, In, Mark);
  } else if (kind == DFCS_MENUBULLET) {
    TGdiHandle<HBRUSH> mb(CreateSolidBrush(Mark));
    TSelectObject sb(DC, mb);
    Ellipse(DC, cx - s / 2, cy - s / 2, cx + s / 2 + 1, cy + s / 2 + 1);
  } else {
    SolidPolygon(DC, {TPoint(cx - s / 2, cy - s), TPoint(cx - s / 2, cy + s), TPoint(cx + s / 2, cy)}, Mark);
  }
}

}  // namespace

BOOL DrawFrameControl(HDC DC, TRect* R, UINT Type, UINT State) {
  TDeviceContext* dc = Live(DC);
  if (!dc || !R) return false;
  COLORREF mark = GetSysColor((State & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  switch (Type) {
    case DFC_BUTTON: DrawButtonFrame(DC, R, State, mark); return true;
    case DFC_SCROLL:
    case DFC_CAPTION:
    case DFC_MENU: {
      TRect in = *R;
      bool pushed = State & (DFCS_PUSHED | DFCS_CHECKED);
      if (Type != DFC_MENU)
        DrawEdge(DC, &in, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST | (State & DFCS_FLAT ? BF_FLAT : 0));
      DrawFrameGlyph(DC, in, Type, State, mark);
      return true;
    }
    default: return false;
  }
}

// ---- Pixels --------------------------------------------------------------------------------

COLORREF SetPixel(HDC DC, Integer X, Integer Y, COLORREF Color) {
  TDeviceContext* dc = Live(DC);
  if (!dc) return CLR_INVALID;
  QPointF p = DevPoint(dc, X, Y);
  Record(DC, EMR_SETPIXEL, {X, Y, static_cast<Integer>(Color)}, QRectF(p, QSizeF(1, 1)));
  QColor c = dc->DevColor(Color);
  if (!dc->Begin(false)) return FromQColor(c.rgb());
  dc->Painter->fillRect(QRectF(p, QSizeF(1, 1)), c);
  return FromQColor(c.rgb());
}

BOOL SetPixelV(HDC DC, Integer X, Integer Y, COLORREF Color) { return SetPixel(DC, X, Y, Color) != CLR_INVALID; }

COLORREF GetPixel(HDC DC, Integer X, Integer Y) {
  TDeviceContext* dc = Live(DC);
  if (!dc) return CLR_INVALID;
  QImage* img = dc->RasterImage();
  if (!img) return CLR_INVALID;
  QPointF p = DevPoint(dc, X, Y);
  QPoint q(static_cast<int>(p.x() + dc->DeviceOrigin.x()), static_cast<int>(p.y() + dc->DeviceOrigin.y()));
  if (!img->valid(q)) return CLR_INVALID;
  if (auto clip = dc->EffectiveClip(); clip && !clip->contains(QPoint(static_cast<int>(p.x()), static_cast<int>(p.y()))))
    return CLR_INVALID;
  return FromQColor(img->pixel(q));
}

// ---- Blits ---------------------------------------------------------------------------------

QImage SourcePixels(TDeviceContext* Src, const QRect& DevRect) {
  QImage* img = Src ? Src->RasterImage() : nullptr;
  if (!img) return QImage();
  QRect r = DevRect.translated(Src->DeviceOrigin.toPoint());
  QImage out(DevRect.size(), QImage::Format_RGB32);
  out.fill(Qt::black);
  QRect inside = r.intersected(img->rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(img->constScanLine(y));
    auto* o = reinterpret_cast<QRgb*>(out.scanLine(y - r.top()));
    for (int x = inside.left(); x <= inside.right(); ++x) o[x - r.left()] = in[x] | 0xFF000000u;
  }
  return out;
}

namespace {

// Source pixels of a blit, in the colours the destination reads them in.
QImage BlitSource(TDeviceContext* Dst, TDeviceContext* Src, Integer XSrc, Integer YSrc, Integer W, Integer H) {
  QPointF a = Src->ToDevice(XSrc, YSrc),
          b = Src->ToDevice(static_cast<double>(XSrc) + W, static_cast<double>(YSrc) + H);
  QRect r(QPoint(static_cast<int>(std::lround(std::min(a.x(), b.x()))), static_cast<int>(std::lround(std::min(a.y(), b.y())))),
          QPoint(static_cast<int>(std::lround(std::max(a.x(), b.x()))) - 1,
                 static_cast<int>(std::lround(std::max(a.y(), b.y()))) - 1));
  if (r.isEmpty()) return QImage();
  QImage s = SourcePixels(Src, r);
  if (s.isNull()) return s;
  if ((b.x() < a.x()) != (W < 0) || (b.y() < a.y()) != (H < 0)) s = s.mirrored(b.x() < a.x(), b.y() < a.y());
  if (Src->Monochrome() && !Dst->Monochrome()) {
    s = ColouredMono(Dst, std::move(s));
  } else if (!Src->Monochrome() && Dst->Monochrome()) {
    QRgb bk = Src->DevColor(Src->S.BkColor).rgb() & 0xFFFFFF;
    for (int y = 0; y < s.height(); ++y) {
      auto* px = reinterpret_cast<QRgb*>(s.scanLine(y));
      for (int x = 0; x < s.width(); ++x) px[x] = (px[x] & 0xFFFFFF) == bk ? 0xFFFFFFFFu : 0xFF000000u;
    }
  }
  return s;
}

}  // namespace

BOOL StretchBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc,
                Integer YSrc, Integer WidthSrc, Integer HeightSrc, DWORD Rop) {
  TDeviceContext* dst = Live(Dst);
  if (!dst) return false;
  Byte rop = static_cast<Byte>((Rop >> 16) & 0xFF);
  if (!RopUsesSource(rop)) return BlitImage(Dst, X, Y, Width, Height, nullptr, Rop);
  TDeviceContext* src = Live(Src);
  if (!src) return false;
  QImage s = BlitSource(dst, src, XSrc, YSrc, WidthSrc, HeightSrc);
  if (s.isNull()) return false;
  return BlitImage(Dst, X, Y, Width, Height, &s, Rop);
}

BOOL StretchImage(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, QImage Src, DWORD Rop) {
  TDeviceContext* dst = Live(Dst);
  if (!dst) return false;
  if (!RopUsesSource(static_cast<Byte>((Rop >> 16) & 0xFF))) return BlitImage(Dst, X, Y, Width, Height, nullptr, Rop);
  if (Src.isNull()) return false;
  // As a colour memory DC would hand the pixels over: opaque, and black and white by its white
  // background colour on a monochrome destination.
  bool mono = dst->Monochrome();
  // The last picture made ready is kept: drawn again, it is neither converted nor read through.
  struct TLastSeen {
    qint64 Key = 0;
    bool Mono = false;
    QImage Seen;
  };
  thread_local TLastSeen last;
  const qint64 key = Src.cacheKey();
  if (!last.Seen.isNull() && last.Key == key && last.Mono == mono) return BlitImage(Dst, X, Y, Width, Height, &last.Seen, Rop);
  if (Src.format() != QImage::Format_RGB32) Src = Src.convertToFormat(QImage::Format_RGB32);
  auto seen = [mono](QRgb c) {
    return mono ? ((c & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFFu : 0xFF000000u) : c | 0xFF000000u;
  };
  // Rows already in that form are left alone, so the image is copied only when it must change.
  for (int y = 0; y < Src.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(Src.constScanLine(y));
    int x = 0;
    while (x < Src.width() && seen(in[x]) == in[x]) ++x;
    if (x == Src.width()) continue;
    auto* px = reinterpret_cast<QRgb*>(Src.scanLine(y));
    for (; x < Src.width(); ++x) px[x] = seen(px[x]);
  }
  if (Src.sizeInBytes() <= (qsizetype(16) << 20)) last = {key, mono, Src};
  return BlitImage(Dst, X, Y, Width, Height, &Src, Rop);
}

BOOL BitBlt(HDC Dst, Integer X, Integer Y, Integer Width, Integer Height, HDC Src, Integer XSrc, Integer YSrc,
            DWORD Rop) {
  TDeviceContext* src = Live(Src);
  if (src) {
    // The source rectangle has the destination's size in device pixels.
    TDeviceContext* dst = Live(Dst);
    if (!dst) return false;
    double sx = dst->ScaleX() / src->ScaleX(), sy = dst->ScaleY() / src->ScaleY();
    Integer ws = static_cast<Integer>(std::lround(Width * sx)), hs = static_cast<Integer>(std::lround(Height * sy));
    return StretchBlt(Dst, X, Y, Width, Height, Src, XSrc, YSrc, ws, hs, Rop);
  }
  return StretchBlt(Dst, X, Y, Width, Height, Src, XSrc, YSrc, Width, Height, Rop);
}

BOOL PatBlt(HDC DC, Integer X, Integer Y, Integer Width, Integer Height, DWORD Rop) {
  Byte rop = static_cast<Byte>((Rop >> 16) & 0xFF);
  if (RopUsesSource(rop)) return false;
  return BlitImage(DC, X, Y, Width, Height, nullptr, Rop);
}

Integer StretchDIBits(HDC DC, Integer XDest, Integer YDest, Integer DestWidth, Integer DestHeight, Integer XSrc,
                      Integer YSrc, Integer SrcWidth, Integer SrcHeight, const void* Bits, const BITMAPINFO* Info,
                      UINT Usage, DWORD Rop) {
  if (!Live(DC) || !DibUsageOk(Info, Usage)) return 0;
  QImage all = DibToImage(Bits, Info);
  if (all.isNull()) return 0;
  // DIB coordinates count rows from the bottom of a bottom-up DIB.
  Integer top = Info->bmiHeader.biHeight > 0 ? all.height() - YSrc - SrcHeight : YSrc;
  QRect r(QPoint(std::min(XSrc, XSrc + SrcWidth), std::min(top, top + SrcHeight)),
          QSize(std::abs(SrcWidth), std::abs(SrcHeight)));
  QImage part = all.copy(r);
  if (SrcWidth < 0 || SrcHeight < 0) part = part.mirrored(SrcWidth < 0, SrcHeight < 0);
  if (!BlitImage(DC, XDest, YDest, DestWidth, DestHeight, &part, Rop)) return 0;
  return std::abs(SrcHeight);
}

Integer SetDIBitsToDevice(HDC DC, Integer XDest, Integer YDest, DWORD Width, DWORD Height, Integer XSrc,
                          Integer YSrc, UINT StartScan, UINT Lines, const void* Bits, const BITMAPINFO* Info,
                          UINT Usage) {
  TDeviceContext* dc = Live(DC);
  if (!dc || !DibUsageOk(Info, Usage) || Width > 0x7FFFFFFF || Height > 0x7FFFFFFF) return 0;
  // Bits holds only the lines StartScan .. StartScan + Lines - 1 of the whole DIB.
  Integer lines = 0;
  QImage band = DibLinesToImage(Bits, Info, StartScan, Lines, lines);
  if (band.isNull()) return 0;
  const BITMAPINFOHEADER& h = Info->bmiHeader;
  Int64 dibH = std::abs(static_cast<Int64>(h.biHeight));
  Int64 w = Width, hh = Height;
  // In top-down rows of the whole DIB.
  Int64 bandTop = h.biHeight > 0 ? dibH - StartScan - lines : StartScan;
  Int64 srcTop = h.biHeight > 0 ? dibH - YSrc - hh : YSrc;
  Int64 x0 = std::max<Int64>(XSrc, 0), x1 = std::min<Int64>(static_cast<Int64>(XSrc) + w, band.width());
  Int64 y0 = std::max(srcTop, bandTop), y1 = std::min(srcTop + hh, bandTop + lines);
  if (x1 <= x0 || y1 <= y0) return lines;
  QImage part = band.copy(static_cast<int>(x0), static_cast<int>(y0 - bandTop), static_cast<int>(x1 - x0),
                          static_cast<int>(y1 - y0));
  // One device pixel per DIB pixel.
  double sx = std::abs(dc->ScaleX()), sy = std::abs(dc->ScaleY());
  auto logical = [](Int64 v, double s) { return static_cast<Integer>(std::lround(static_cast<double>(v) / s)); };
  Integer x = XDest + logical(x0 - XSrc, sx), y = YDest + logical(y0 - srcTop, sy);
  if (!BlitImage(DC, x, y, logical(x1 - x0, sx), logical(y1 - y0, sy), &part, SRCCOPY)) return 0;
  return lines;
}

bool BlendImage(HDC DC, const TRect& R, const QImage& Img) {
  TDeviceContext* dc = Live(DC);
  if (!dc || Img.isNull()) return false;
  RecordBlit(DC, dc, R.Left, R.Top, R.Width(), R.Height(), &Img, SRCCOPY, true);
  if (!dc->Begin(false)) return dc->Kind == TDcKind::Metafile;  // recorded only
  dc->Painter->drawImage(dc->DeviceRect(R), Img.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  return true;
}

// ---- Regions on a DC -----------------------------------------------------------------------

BOOL FillRgn(HDC DC, HRGN Rgn, HBRUSH Brush) {
  TDeviceContext* dc = Live(DC);
  auto* r = AsRegion(Rgn);
  if (!dc || !r) return false;
  // Region coordinates are logical here, as for the other drawing calls.
  for (const QRect& q : r->Rgn) {
    TRect t = FromQRect(q);
    FillRect(DC, &t, Brush);
  }
  return true;
}

BOOL PaintRgn(HDC DC, HRGN Rgn) {
  TDeviceContext* dc = Live(DC);
  return dc && FillRgn(DC, Rgn, dc->S.Brush);
}

BOOL FrameRgn(HDC DC, HRGN Rgn, HBRUSH Brush, Integer Width, Integer Height) {
  auto* r = AsRegion(Rgn);
  if (!Live(DC) || !r || Width < 1 || Height < 1) return false;
  QRegion inner = r->Rgn;
  inner = inner.intersected(inner.translated(Width, 0)).intersected(inner.translated(-Width, 0));
  inner = inner.intersected(inner.translated(0, Height)).intersected(inner.translated(0, -Height));
  for (const QRect& q : r->Rgn.subtracted(inner)) {
    TRect t = FromQRect(q);
    FillRect(DC, &t, Brush);
  }
  return true;
}

BOOL InvertRgn(HDC DC, HRGN Rgn) {
  auto* r = AsRegion(Rgn);
  if (!Live(DC) || !r) return false;
  for (const QRect& q : r->Rgn) {
    TRect t = FromQRect(q);
    InvertRect(DC, &t);
  }
  return true;
}
