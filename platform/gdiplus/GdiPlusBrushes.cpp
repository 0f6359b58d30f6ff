// GDI+ pens and brushes: solid, hatch, texture, linear gradient and path gradient, and how
// each becomes a Qt brush or is painted pixel by pixel.
#include <QLinearGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/gdiplus/internal/GdiPlusObjects.h"

// Creates, edits, copies and frees pens and brushes behind a flat C-style API, and turns them into
// Qt paint. Handles are entered in a register when they are made, and calls on an existing handle
// check that it is live (and, where it matters, of the right brush type) before reading its
// fields. Setters only store values; the work happens at drawing time, when FillShape and MakeQPen
// read the brush and build a QBrush, draw a texture once, or compute a path gradient into an
// image. Pens own private copies of their brushes, so the two can be changed and deleted
// independently. The macro below returns the startup error from the enclosing function, so it fits
// only functions that return GpStatus and belongs ahead of any change to state.
#define CHECK_STARTED                        \
  if (GpStatus started_ = GpStarted()) return started_

namespace {

// 8 x 8 hatch patterns, one byte a row, the left pixel in the high bit.
constexpr Byte Hatches[HatchStyleTotal][8] = {
    {0xFF, 0, 0, 0, 0, 0, 0, 0},                              // Horizontal
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},         // Vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},         // ForwardDiagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},         // BackwardDiagonal
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},         // Cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},         // DiagonalCross
    {0x80, 0, 0, 0, 0x08, 0, 0, 0},                           // 05Percent
    {0x80, 0, 0x08, 0, 0x80, 0, 0x08, 0},                     // 10Percent
    {0x88, 0, 0x22, 0, 0x88, 0, 0x22, 0},                     // 20Percent
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},         // 25Percent
    {0xAA, 0x44, 0xAA, 0x11, 0xAA, 0x44, 0xAA, 0x11},         // 30Percent
    {0xAA, 0x55, 0xAA, 0x51, 0xAA, 0x55, 0xAA, 0x15},         // 40Percent
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},         // 50Percent
    {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55},         // 60Percent
    {0xEE, 0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD},         // 70Percent
    {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD},         // 75Percent
    {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF},         // 80Percent
    {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF},         // 90Percent
    {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11},         // LightDownwardDiagonal
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},         // LightUpwardDiagonal
    {0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99},         // DarkDownwardDiagonal
    {0x33, 0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99},         // DarkUpwardDiagonal
    {0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E, 0x07, 0x83},         // WideDownwardDiagonal
    {0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70, 0xE0, 0xC1},         // WideUpwardDiagonal
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},         // LightVertical
    {0xFF, 0, 0, 0, 0xFF, 0, 0, 0},                           // LightHorizontal
    {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA},         // NarrowVertical
    {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0},                     // NarrowHorizontal
    {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},         // DarkVertical
    {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0},                     // DarkHorizontal
    {0, 0, 0x88, 0x44, 0x22, 0x11, 0, 0},                     // DashedDownwardDiagonal
    {0, 0, 0x11, 0x22, 0x44, 0x88, 0, 0},                     // DashedUpwardDiagonal
    {0xF0, 0, 0, 0, 0x0F, 0, 0, 0},                           // DashedHorizontal
    {0x80, 0x80, 0x80, 0x80, 0x08, 0x08, 0x08, 0x08},         // DashedVertical
    {0x80, 0x04, 0x20, 0x01, 0x10, 0x02, 0x40, 0x08},         // SmallConfetti
    {0xB1, 0x30, 0x03, 0x1B, 0xD8, 0xC0, 0x0C, 0x8D},         // LargeConfetti
    {0x81, 0x42, 0x24, 0x18, 0x81, 0x42, 0x24, 0x18},         // ZigZag
    {0x00, 0x18, 0x25, 0xC0, 0x00, 0x18, 0x25, 0xC0},         // Wave
    {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81},         // DiagonalBrick
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},         // HorizontalBrick
    {0x88, 0x54, 0x22, 0x45, 0x88, 0x14, 0x22, 0x51},         // Weave
    {0xAA, 0x55, 0xAA, 0x55, 0xF0, 0xF0, 0xF0, 0xF0},         // Plaid
    {0x00, 0x10, 0x08, 0x10, 0x00, 0x01, 0x80, 0x01},         // Divot
    {0xAA, 0, 0x80, 0, 0x80, 0, 0x80, 0},                     // DottedGrid
    {0x80, 0, 0x22, 0, 0x08, 0, 0x22, 0},                     // DottedDiamond
    {0x03, 0x84, 0x48, 0x30, 0x0C, 0x02, 0x01, 0x01},         // Shingle
    {0xFF, 0x66, 0xFF, 0x99, 0xFF, 0x66, 0xFF, 0x99},         // Trellis
    {0xEE, 0x91, 0xF1, 0xF1, 0xEE, 0x19, 0x1F, 0x1F},         // Sphere
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},         // SmallGrid
    {0x99, 0x66, 0x66, 0x99, 0x99, 0x66, 0x66, 0x99},         // SmallCheckerBoard
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},         // LargeCheckerBoard
    {0x82, 0x44, 0x28, 0x10, 0x28, 0x44, 0x82, 0x01},         // OutlinedDiamond
    {0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10, 0x00},         // SolidDiamond
};

// The liveness test must come first: Type may be read only once the pointer is known to be a
// registered brush. The template lets the typed brush aliases share one check.
template <class T>
bool LiveBrushOf(const T* B, GpBrushType Type) {
  return GpLive(B, TGpKind::Brush) && B->Type == Type;
}

// Callers check Out for null beforehand, as it is written without a test here. The brush belongs
// to the API caller until GdipDeleteBrush. The result is Ok in all cases, which is why callers
// ignore it.
GpStatus MakeBrush(GpBrush** Out, GpBrushType Type) {
  auto* b = new GpBrush(Type);
  GpRegister(b);
  *Out = b;
  return Ok;
}

// Colour channels blended at t (0..1), in linear light when Gamma.
QRgb Mix(ARGB A, ARGB B, double t, bool Gamma) {
  // With gamma, each channel is decoded with exponent 2.2, blended, then encoded again. Halfway
  // from 0 to 255 gives 128 without gamma, but 0.5^(1/2.2) * 255 = 186 with it, so the middle of
  // the blend looks brighter.
  auto ch = [&](int a, int b) {
    if (!Gamma) return int(std::lround(a + (b - a) * t));
    const double la = std::pow(a / 255.0, 2.2), lb = std::pow(b / 255.0, 2.2);
    return int(std::lround(std::pow(la + (lb - la) * t, 1 / 2.2) * 255));
  };
  // Alpha is coverage rather than light, so it is blended linearly even when Gamma is set.
  return qRgba(ch(qRed(A), qRed(B)), ch(qGreen(A), qGreen(B)), ch(qBlue(A), qBlue(B)),
               int(std::lround(qAlpha(A) + (qAlpha(B) - qAlpha(A)) * t)));
}

// The colour stops of a gradient brush (position 0..1 along the gradient).
QGradientStops Stops(const GpBrush* B, ARGB From, ARGB To) {
  std::vector<std::pair<double, ARGB>> base;
  // A preset blend replaces the two end colours completely; From and To count only while no preset
  // is stored. BlendPositions must be as long as BlendColors, which SetPreset ensures.
  if (!B->BlendColors.empty()) {
    for (size_t i = 0; i < B->BlendColors.size(); ++i) base.emplace_back(B->BlendPositions[i], B->BlendColors[i]);
  } else {
    base = {{0.0, From}, {1.0, To}};
  }
  QGradientStops stops;
  for (size_t i = 0; i < base.size(); ++i) {
    // QGradient accepts stop positions only from 0 to 1, hence the clamp.
    stops.append({std::clamp(base[i].first, 0.0, 1.0), GpColor(base[i].second)});
    // Qt blends linearly between stops, so the gamma curve is approximated by 15 extra stops
    // inside each interval. A plain two-colour gradient then has 17 stops, with the k = 8 stop at
    // position 0.5. The last colour has no interval after it and adds none.
    if (B->Gamma && i + 1 < base.size()) {
      for (int k = 1; k < 16; ++k) {
        const double t = k / 16.0;
        const double pos = base[i].first + (base[i + 1].first - base[i].first) * t;
        stops.append({std::clamp(pos, 0.0, 1.0), GpColor(Mix(base[i].second, base[i + 1].second, t, true))});
      }
    }
  }
  return stops;
}

// A Qt gradient has one spread setting for its whole line, so the flip modes all become
// reflection.
QGradient::Spread SpreadOf(GpWrapMode Wrap) {
  switch (Wrap) {
    case WrapModeTile: return QGradient::RepeatSpread;
    case WrapModeClamp: return QGradient::PadSpread;
    default: return QGradient::ReflectSpread;
  }
}

// A Qt texture brush can only repeat its image, so mirroring is built into a larger tile that then
// repeats plainly. A 10 x 6 image with WrapModeTileFlipXY becomes 20 x 12: the original, its
// mirror to the right, its mirror below, and the doubly mirrored copy in the corner. Tile and
// clamp return the image as it is.
QImage FlipTiles(const QImage& Img, GpWrapMode Wrap) {
  if (Wrap != WrapModeTileFlipX && Wrap != WrapModeTileFlipY && Wrap != WrapModeTileFlipXY) return Img;
  // The early return leaves only the flip modes, so "not FlipY" means FlipX or FlipXY, and the
  // other way round for fy.
  const bool fx = Wrap != WrapModeTileFlipY, fy = Wrap != WrapModeTileFlipX;
  QImage out(Img.width() * (fx ? 2 : 1), Img.height() * (fy ? 2 : 1), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, and the draws below blend over what is there, so it must
  // be cleared first.
  out.fill(0);
  QPainter p(&out);
  p.drawImage(0, 0, Img);
  if (fx) p.drawImage(Img.width(), 0, Img.mirrored(true, false));
  if (fy) p.drawImage(0, Img.height(), Img.mirrored(false, true));
  if (fx && fy) p.drawImage(Img.width(), Img.height(), Img.mirrored(true, true));
  return out;
}

}  // namespace

// The mask with 7 repeats the pattern every 8 pixels and works for negative coordinates too: -1 &
// 7 is 7, the last column or row. Row 1 of DiagonalCross is 0x42, so X = 1 and X = 6 are set. A
// style outside the table yields false instead of reading past it.
bool HatchBit(GpHatchStyle Style, Integer X, Integer Y) {
  if (Style < 0 || Style >= HatchStyleTotal) return false;
  return (Hatches[Style][Y & 7] >> (7 - (X & 7))) & 1;
}

// Path gradients normally do not come through here, because FillShape paints them itself. Pens do,
// with whatever brush they hold.
QBrush MakeQBrush(const GpBrush* B, const QTransform&) {
  switch (B->Type) {
    case BrushTypeSolidColor: return QBrush(GpColor(B->Color));
    case BrushTypeHatchFill: {
      // The tile is written in plain ARGB because setPixel stores the colour as given and the
      // brush colours are not premultiplied; the conversion afterwards does the multiplying for
      // translucent colours.
      QImage tile(8, 8, QImage::Format_ARGB32);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) tile.setPixel(x, y, HatchBit(B->Hatch, x, y) ? B->Color : B->Back);
      return QBrush(tile.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    case BrushTypeTextureFill: {
      QBrush brush(FlipTiles(B->Texture, B->Wrap));
      brush.setTransform(B->Transform);
      return brush;
    }
    case BrushTypeLinearGradient: {
      QLinearGradient g;
      QTransform t;
      // Point form already has its ends in world units, so t stays the identity and only the
      // brush's own transform is applied.
      if (B->PointForm) {
        g = QLinearGradient(QPointF(B->Point1.X, B->Point1.Y), QPointF(B->Point2.X, B->Point2.Y));
      } else {
        const double a = B->Angle * std::numbers::pi / 180;
        const double c = std::cos(a), s = std::sin(a);
        // The angle is taken in a unit square that the rectangle then stretches (scalable), or
        // in world units over the rectangle itself.
        const double w = B->AngleScalable ? 1 : B->Rect.Width, h = B->AngleScalable ? 1 : B->Rect.Height;
        // This is half the extent of the box projected on the gradient direction, so the lines of
        // constant colour at both ends just touch its corners. For 100 x 50 at 90 degrees, not
        // scalable, half is 25 and the line runs from (50, 0) to (50, 50).
        const double half = (std::abs(w * c) + std::abs(h * s)) / 2;
        const QPointF mid(w / 2, h / 2), d(c * half, s * half);
        g = QLinearGradient(mid - d, mid + d);
        // The scalable case stretches the unit square onto the rectangle. At 45 degrees the line
        // runs from (0, 0) to (1, 1) in the square, so it ends up corner to corner whatever the
        // rectangle's shape.
        t = B->AngleScalable ? QTransform(B->Rect.Width, 0, 0, B->Rect.Height, B->Rect.X, B->Rect.Y)
                             : QTransform::fromTranslate(B->Rect.X, B->Rect.Y);
      }
      g.setStops(Stops(B, B->Color, B->Color2));
      g.setSpread(SpreadOf(B->Wrap));
      QBrush brush(g);
      // Qt applies the left matrix first: the gradient is placed on its rectangle, then the
      // brush's transform moves the result. Swapping the factors would scale the brush's own
      // translation by the rectangle.
      brush.setTransform(t * B->Transform);
      return brush;
    }
    // A QBrush has no equivalent for colours along an arbitrary boundary, so users of this
    // function, such as MakeQPen, get the flat centre colour.
    case BrushTypePathGradient: return QBrush(GpColor(B->CenterColor));
  }
  return QBrush();
}

// Pen->Fill must not be null; the functions here that create or recolour a pen always set it. G
// may be null, in which case a pixel pen gets no correction for the world transform.
bool MakeQPen(const GpPen* Pen, QPen& Out, const GpGraphics* G) {
  Out = QPen(MakeQBrush(Pen->Fill.get(), QTransform()), 1);
  double w = Pen->Width;
  if (Pen->Unit == UnitPixel && G) {
    // A pixel pen keeps its width whatever the world transform.
    const QTransform& t = G->S.World;
    // The square root of the determinant is the mean scale of the transform. With a uniform scale
    // of 4 the determinant is 16, so a 2 pixel pen gets width 0.5 and comes out 2 pixels wide.
    // With unequal axes it is a compromise, as a QPen has one width.
    const double scale = std::sqrt(std::abs(t.determinant()));
    // A transform that flattens the plane has determinant 0; the width is then left alone rather
    // than divided by zero.
    if (scale > 0) w /= scale;
  }
  Out.setWidthF(w <= 0 ? 0 : w);
  // Zero and negative widths become a cosmetic pen, which Qt draws as a thin line that does not
  // grow with the transform.
  if (w <= 0) Out.setCosmetic(true);
  // Styles not listed, the custom one included, are drawn solid. Qt measures its built-in dash
  // patterns in pen widths, so dashes grow with the line.
  switch (Pen->Dash) {
    case DashStyleDash: Out.setStyle(Qt::DashLine); break;
    case DashStyleDot: Out.setStyle(Qt::DotLine); break;
    case DashStyleDashDot: Out.setStyle(Qt::DashDotLine); break;
    case DashStyleDashDotDot: Out.setStyle(Qt::DashDotDotLine); break;
    default: Out.setStyle(Qt::SolidLine); break;
  }
  // A QPen has a single cap style for both ends, and it is taken from EndCap; StartCap has no
  // effect here. Square and round anchors become plain square and round caps, and all other values
  // become flat.
  switch (Pen->EndCap) {
    case LineCapSquare: case LineCapSquareAnchor: Out.setCapStyle(Qt::SquareCap); break;
    case LineCapRound: case LineCapRoundAnchor: Out.setCapStyle(Qt::RoundCap); break;
    default: Out.setCapStyle(Qt::FlatCap); break;
  }
  Out.setJoinStyle(Qt::MiterJoin);
  return true;
}

// ---- Path gradients, painted pixel by pixel ---------------------------------------------------

namespace {

// One straight piece of the flattened boundary, from A to B, with the surround colour at each end.
struct TEdgeColor {
  QPointF A, B;
  ARGB CA, CB;
};

// Where the ray from C through P leaves the boundary: the fraction of the way from C to the
// boundary that P lies at (0 centre, 1 boundary), and the boundary colour there.
bool RayFraction(const std::vector<TEdgeColor>& Edges, QPointF C, QPointF P, double& Frac, ARGB& Color) {
  const QPointF d = P - C;
  // At the centre the ray has no direction. The fraction 0 makes the caller blend fully towards
  // the centre, so the colour returned here does not show.
  if (std::abs(d.x()) < 1e-12 && std::abs(d.y()) < 1e-12) {
    Frac = 0;
    Color = Edges.empty() ? 0 : Edges[0].CA;
    return true;
  }
  double best = -1;
  for (const TEdgeColor& e : Edges) {
    const QPointF ab = e.B - e.A;
    // Solves C + s * d = A + u * ab with cross products. A zero denominator means that the edge is
    // parallel to the ray or has no length, as happens when a closed polygon repeats its first
    // point.
    const double den = d.x() * ab.y() - d.y() * ab.x();
    if (std::abs(den) < 1e-12) continue;
    const QPointF ca = e.A - C;
    const double s = (ca.x() * ab.y() - ca.y() * ab.x()) / den;  // along the ray
    const double u = (ca.x() * d.y() - ca.y() * d.x()) / den;    // along the edge
    // Hits behind the centre have negative s and are dropped. The small tolerance on u keeps a ray
    // through a shared corner from slipping between two edges and leaving a hole in the fill.
    if (s <= 1e-9 || u < -1e-9 || u > 1 + 1e-9) continue;
    // The nearest crossing wins, so on a concave outline the ray stops at the first edge it meets.
    // The colour is blended along that edge without gamma; gamma applies only between boundary and
    // centre.
    if (best < 0 || s < best) {
      best = s;
      Color = Mix(e.CA, e.CB, std::clamp(u, 0.0, 1.0), false);
    }
  }
  // Possible when the centre lies outside the boundary and the ray points away from it; the caller
  // leaves that pixel transparent.
  if (best < 0) return false;
  // s counts in lengths of C to P, so its inverse is how far out P lies. With C at the origin, P
  // at (2, 0) and an edge at x = 10, s is 5 and the fraction is 0.2. A point beyond the edge gives
  // more than 1, which the caller clamps.
  Frac = 1 / best;
  return true;
}

// Area is in the space that ToDevice maps to, and pixel (0, 0) of the result is its top left
// corner. The shape itself is not clipped here; FillShape does that by using the image as a brush.
// The result is fully transparent when the transform has no inverse or the boundary has no edges.
QImage PaintPathGradient(const GpBrush* B, const QTransform& ToDevice, const QRect& Area) {
  QImage out(Area.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(0);
  const QList<QPolygonF> polys = B->Boundary.toSubpathPolygons();
  std::vector<TEdgeColor> edges;
  // Surround colours go with the path's points in order; the last one covers any points left.
  const size_t npts = B->BoundaryPoints.size();
  // With no surround colours stored the boundary is opaque white. Otherwise the index is cut to a
  // whole number and held at the last colour: with two colours and four points, point 0 gets the
  // first and points 1 to 3 the second.
  auto colourAt = [&](double Index) -> ARGB {
    if (B->Surround.empty()) return 0xFFFFFFFF;
    if (B->Surround.size() == 1 || npts == 0) return B->Surround[0];
    const size_t i = std::min(size_t(std::max(0.0, Index)), B->Surround.size() - 1);
    return B->Surround[i];
  };
  for (const QPolygonF& poly : polys) {
    const qsizetype n = poly.size();
    if (n < 2) continue;
    // The modulo joins the last vertex to the first, so open outlines are closed as well.
    for (qsizetype i = 0; i < n; ++i) {
      const QPointF a = poly[i], b = poly[(i + 1) % n];
      // Flattening curves gives the polygon more vertices than the path has points, so vertex
      // numbers are scaled back to point numbers. With 4 points and 8 vertices, vertex 6 maps to
      // point 3.
      const double ia = double(i) * double(npts) / double(n), ib = double((i + 1) % n) * double(npts) / double(n);
      edges.push_back({a, b, colourAt(ia), colourAt(ib)});
    }
  }
  bool ok = false;
  const QTransform toWorld = ToDevice.inverted(&ok);
  if (!ok || edges.empty()) return out;
  const bool preset = !B->BlendColors.empty();
  for (int y = 0; y < Area.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < Area.width(); ++x) {
      // Samples the middle of each pixel and takes it back to world space, where the boundary and
      // the centre are kept.
      const QPointF p = toWorld.map(QPointF(Area.x() + x + 0.5, Area.y() + y + 0.5));
      double frac = 0;
      ARGB edge = 0;
      if (!RayFraction(edges, B->Center, p, frac, edge)) continue;
      // Blend positions run from the boundary (0) to the centre (1).
      const double t = std::clamp(1 - frac, 0.0, 1.0);
      QRgb c;
      // A preset blend overrides both the surround colours and the centre colour; the edge colour
      // found above is then not used.
      if (preset) {
        const auto& pos = B->BlendPositions;
        const auto& col = B->BlendColors;
        // The loop below finds the interval that holds t. With positions 0, 0.25 and 1 and t =
        // 0.5, it stops at k = 1, and the blend there is (0.5 - 0.25) / 0.75, about a third of the
        // way from the second colour to the third.
        size_t k = 0;
        while (k + 1 < pos.size() && pos[k + 1] < t) ++k;
        if (k + 1 >= pos.size()) c = col.back();
        else {
          const double span = pos[k + 1] - pos[k];
          // Two equal positions give a span of zero; the ratio 0 then picks the first of the two
          // colours instead of dividing by zero.
          c = Mix(col[k], col[k + 1], span > 0 ? (t - pos[k]) / span : 0, B->Gamma);
        }
      } else {
        c = Mix(edge, B->CenterColor, t, B->Gamma);
      }
      // The image format stores premultiplied colour while Mix works on plain channels, so the
      // conversion has to come last.
      row[x] = qPremultiply(c);
    }
  }
  return out;
}

}  // namespace

// Shape is in world coordinates. Path gradients are computed as an image, clamped textures are
// drawn once, and the rest goes to Qt as a brush.
void FillShape(GpGraphics* G, const GpBrush* Brush, const QPainterPath& Shape) {
  QPainter* p = G->Painter;
  if (Brush->Type == BrushTypePathGradient) {
    const QTransform dev = G->Device();
    // The work is done pixel by pixel, so the area is first cut to the shape's bounds and then to
    // what can appear on the surface.
    QRect area = dev.map(Shape).boundingRect().toAlignedRect();
    if (p->device()) {
      const QRectF surface(0, 0, p->device()->width(), p->device()->height());
      // The surface size is in real device pixels, so it is taken back through Base to the space
      // of the area. The extra pixel on each side covers rounding at the borders.
      area &= G->Base.inverted().mapRect(surface).toAlignedRect().adjusted(-1, -1, 1, 1);
    }
    // Never more than a screenful of pixels for one fill.
    area &= QRect(-4096, -4096, 12288, 12288);
    if (area.isEmpty()) return;
    const QImage img = PaintPathGradient(Brush, dev, area);
    QBrush b(img);
    // A texture brush starts tiling at the origin. The shift puts the image's first pixel on the
    // corner of the area it was computed for; without it the gradient would appear displaced and
    // wrapped round.
    b.setTransform(QTransform::fromTranslate(area.x(), area.y()));
    p->save();
    // The path below is already mapped by dev, so only Base may remain on the painter, or the
    // world transform would count twice. The save and restore around it bring back the caller's
    // transform.
    p->setTransform(G->Base);
    p->fillPath(dev.map(Shape), b);
    p->restore();
    return;
  }
  // A Qt texture brush would repeat the image, so clamping is done by drawing it once, with the
  // shape as the clip. Parts of the shape outside the image stay unpainted.
  if (Brush->Type == BrushTypeTextureFill && Brush->Wrap == WrapModeClamp) {
    p->save();
    // The clip has to be set before the brush transform is added, because a clip path is read in
    // the current transform; afterwards the shape would move with the texture.
    p->setClipPath(Shape, Qt::IntersectClip);
    p->setTransform(Brush->Transform, true);
    p->drawImage(QPointF(0, 0), Brush->Texture);
    p->restore();
    return;
  }
  p->fillPath(Shape, MakeQBrush(Brush, QTransform()));
}

// ---- Pens -----------------------------------------------------------------------------------

namespace {

// Makes a full copy, blends, texture and transform included. It is not entered in the register:
// the caller either keeps it inside a pen or registers it before handing it out.
std::unique_ptr<GpBrush> CopyBrush(const GpBrush* B) {
  auto c = std::make_unique<GpBrush>(B->Type);
  const TGpKind k = c->Kind;
  *static_cast<GpBrush*>(c.get()) = *B;
  // The assignment above also overwrites Kind with the source's value, so the one set at
  // construction is put back.
  c->Kind = k;
  return c;
}
}  // namespace

GpStatus GdipCreatePen1(ARGB Color, REAL Width, GpUnit Unit, GpPen** Pen) {
  CHECK_STARTED;
  // UnitDisplay lies inside the numeric range from world to millimetre, so it needs its own test.
  if (!Pen || Unit == UnitDisplay || Unit < UnitWorld || Unit > UnitMillimeter) return InvalidParameter;
  auto* p = new GpPen();
  p->Fill = std::make_unique<GpBrush>(BrushTypeSolidColor);
  p->Fill->Color = Color;
  p->Width = Width;
  p->Unit = Unit;
  // Registering makes the pointer pass LivePen; a pen handed out without it would be refused by
  // every other pen call.
  GpRegister(p);
  *Pen = p;
  return Ok;
}

GpStatus GdipCreatePen2(GpBrush* Brush, REAL Width, GpUnit Unit, GpPen** Pen) {
  CHECK_STARTED;
  if (!LiveBrush(Brush) || !Pen || Unit == UnitDisplay || Unit < UnitWorld || Unit > UnitMillimeter)
    return InvalidParameter;
  auto* p = new GpPen();
  // The pen takes a copy, so the caller may change or delete Brush afterwards without affecting
  // the pen.
  p->Fill = CopyBrush(Brush);
  p->Width = Width;
  p->Unit = Unit;
  GpRegister(p);
  *Pen = p;
  return Ok;
}

// Fields are copied one by one, so a new field in GpPen must be added here too or clones will lose
// it. The fill is copied deeply; each pen owns its own.
GpStatus GdipClonePen(GpPen* Pen, GpPen** Clone) {
  CHECK_STARTED;
  if (!LivePen(Pen) || !Clone) return InvalidParameter;
  auto* p = new GpPen();
  p->Fill = CopyBrush(Pen->Fill.get());
  p->Width = Pen->Width, p->Unit = Pen->Unit, p->Dash = Pen->Dash;
  p->StartCap = Pen->StartCap, p->EndCap = Pen->EndCap, p->Alignment = Pen->Alignment;
  GpRegister(p);
  *Clone = p;
  return Ok;
}

// Does not need the library to be started, so a pen can still be released at that point. It leaves
// the register before its memory is freed, so that the register never lists a dead pointer. The
// fill goes with the pen.
GpStatus GdipDeletePen(GpPen* Pen) {
  if (!LivePen(Pen)) return InvalidParameter;
  GpUnregister(Pen);
  delete Pen;
  return Ok;
}

GpStatus GdipSetPenBrushFill(GpPen* Pen, GpBrush* Brush) {
  CHECK_STARTED;
  if (!LivePen(Pen) || !LiveBrush(Brush)) return InvalidParameter;
  // Assigning the new copy frees the old fill. Width, dash and caps stay as they were.
  Pen->Fill = CopyBrush(Brush);
  return Ok;
}

GpStatus GdipGetPenBrushFill(GpPen* Pen, GpBrush** Brush) {
  CHECK_STARTED;
  if (!LivePen(Pen) || !Brush) return InvalidParameter;
  // The caller gets an independent brush and must delete it. Editing it does not change the pen;
  // for that it has to be passed to GdipSetPenBrushFill.
  GpBrush* b = CopyBrush(Pen->Fill.get()).release();
  GpRegister(b);
  *Brush = b;
  return Ok;
}

GpStatus GdipGetPenFillType(GpPen* Pen, GpPenType* Type) {
  CHECK_STARTED;
  if (!LivePen(Pen) || !Type) return InvalidParameter;
  *Type = Pen->Fill->Type;
  return Ok;
}

GpStatus GdipSetPenDashStyle(GpPen* Pen, GpDashStyle Style) {
  CHECK_STARTED;
  if (!LivePen(Pen) || Style < DashStyleSolid || Style > DashStyleCustom) return InvalidParameter;
  Pen->Dash = Style;
  return Ok;
}

GpStatus GdipGetPenDashStyle(GpPen* Pen, GpDashStyle* Style) {
  CHECK_STARTED;
  if (!LivePen(Pen) || !Style) return InvalidParameter;
  *Style = Pen->Dash;
  return Ok;
}

GpStatus GdipSetPenStartCap(GpPen* Pen, GpLineCap Cap) {
  CHECK_STARTED;
  if (!LivePen(Pen)) return InvalidParameter;
  Pen->StartCap = Cap;
  return Ok;
}

GpStatus GdipSetPenEndCap(GpPen* Pen, GpLineCap Cap) {
  CHECK_STARTED;
  if (!LivePen(Pen)) return InvalidParameter;
  Pen->EndCap = Cap;
  return Ok;
}

GpStatus GdipSetPenColor(GpPen* Pen, ARGB Color) {
  CHECK_STARTED;
  if (!LivePen(Pen)) return InvalidParameter;
  // The whole fill is replaced, so a pen made from a hatch, texture or gradient brush becomes a
  // solid one.
  Pen->Fill = std::make_unique<GpBrush>(BrushTypeSolidColor);
  Pen->Fill->Color = Color;
  return Ok;
}

GpStatus GdipGetPenColor(GpPen* Pen, ARGB* Color) {
  CHECK_STARTED;
  if (!LivePen(Pen) || !Color) return InvalidParameter;
  // Other fills have no single colour to report, so this fails for them rather than returning one
  // of several.
  if (Pen->Fill->Type != BrushTypeSolidColor) return InvalidParameter;
  *Color = Pen->Fill->Color;
  return Ok;
}

GpStatus GdipSetPenMode(GpPen* Pen, Integer Mode) {
  CHECK_STARTED;
  // Accepts 0 to 4 and keeps the value in Alignment, where GdipGetPenMode reads it back.
  if (!LivePen(Pen) || Mode < 0 || Mode > 4) return InvalidParameter;
  Pen->Alignment = Mode;
  return Ok;
}

GpStatus GdipGetPenMode(GpPen* Pen, Integer* Mode) {
  CHECK_STARTED;
  if (!LivePen(Pen) || !Mode) return InvalidParameter;
  *Mode = Pen->Alignment;
  return Ok;
}

// Any width is accepted, zero and negative included; MakeQPen turns those into the thinnest line.
GpStatus GdipSetPenWidth(GpPen* Pen, REAL Width) {
  CHECK_STARTED;
  if (!LivePen(Pen)) return InvalidParameter;
  Pen->Width = Width;
  return Ok;
}

GpStatus GdipGetPenWidth(GpPen* Pen, REAL* Width) {
  CHECK_STARTED;
  if (!LivePen(Pen) || !Width) return InvalidParameter;
  *Width = Pen->Width;
  return Ok;
}

// ---- Brushes --------------------------------------------------------------------------------

GpStatus GdipCloneBrush(GpBrush* Brush, GpBrush** Clone) {
  CHECK_STARTED;
  if (!LiveBrush(Brush) || !Clone) return InvalidParameter;
  // The clone has its own registration and lifetime, so both brushes must be deleted separately.
  GpBrush* b = CopyBrush(Brush).release();
  GpRegister(b);
  *Clone = b;
  return Ok;
}

// Pens made from this brush are unaffected, since they hold copies. As with pens, no started
// library is needed, and the brush leaves the register before it is freed.
GpStatus GdipDeleteBrush(GpBrush* Brush) {
  if (!LiveBrush(Brush)) return InvalidParameter;
  GpUnregister(Brush);
  delete Brush;
  return Ok;
}

GpStatus GdipGetBrushType(GpBrush* Brush, GpBrushType* Type) {
  CHECK_STARTED;
  if (!LiveBrush(Brush) || !Type) return InvalidParameter;
  *Type = Brush->Type;
  return Ok;
}

GpStatus GdipCreateSolidFill(ARGB Color, GpSolidFill** Brush) {
  CHECK_STARTED;
  if (!Brush) return InvalidParameter;
  MakeBrush(Brush, BrushTypeSolidColor);
  (*Brush)->Color = Color;
  return Ok;
}

GpStatus GdipSetSolidFillColor(GpSolidFill* Brush, ARGB Color) {
  CHECK_STARTED;
  // Hatch and linear gradient brushes keep a colour in the same field, so the type check stops
  // this call from changing them.
  if (!LiveBrushOf(Brush, BrushTypeSolidColor)) return InvalidParameter;
  Brush->Color = Color;
  return Ok;
}

GpStatus GdipGetSolidFillColor(GpSolidFill* Brush, ARGB* Color) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeSolidColor) || !Color) return InvalidParameter;
  *Color = Brush->Color;
  return Ok;
}

GpStatus GdipCreateHatchBrush(GpHatchStyle Style, ARGB Fore, ARGB Back, GpHatch** Brush) {
  CHECK_STARTED;
  // The range check at creation keeps the stored style valid as an index into the pattern table.
  // The foreground is kept in Color and the background in Back.
  if (!Brush || Style < HatchStyleMin || Style > HatchStyleMax) return InvalidParameter;
  MakeBrush(Brush, BrushTypeHatchFill);
  (*Brush)->Hatch = Style;
  (*Brush)->Color = Fore;
  (*Brush)->Back = Back;
  return Ok;
}

GpStatus GdipGetHatchStyle(GpHatch* Brush, GpHatchStyle* Style) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeHatchFill) || !Style) return InvalidParameter;
  *Style = Brush->Hatch;
  return Ok;
}

GpStatus GdipGetHatchForegroundColor(GpHatch* Brush, ARGB* Color) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeHatchFill) || !Color) return InvalidParameter;
  *Color = Brush->Color;
  return Ok;
}

GpStatus GdipGetHatchBackgroundColor(GpHatch* Brush, ARGB* Color) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeHatchFill) || !Color) return InvalidParameter;
  *Color = Brush->Back;
  return Ok;
}

namespace {
// Common path for the texture creators. A null Part means the whole image and a null Attr means no
// colour adjustments, but an Attr that is given must be live. The brush is made after all checks,
// so a failed call leaves *Brush untouched.
GpStatus MakeTexture(GpImage* Image, GpImageAttributes* Attr, GpWrapMode Wrap, const QRectF* Part, GpTexture** Brush) {
  CHECK_STARTED;
  if (!GpLive(Image, TGpKind::Image) || !Brush || Wrap < WrapModeTile || Wrap > WrapModeClamp) return InvalidParameter;
  if (Attr && !GpLive(Attr, TGpKind::Attributes)) return InvalidParameter;
  QImage px = AttributedPixels(Image, Attr);
  if (Part) {
    // The rectangle is widened to whole pixels: x = 0.5 with width 2 covers 0.5 to 2.5 and becomes
    // columns 0 to 2, width 3. After widening it must still lie fully inside the image; an empty
    // or overhanging part is reported as OutOfMemory.
    const QRect r = Part->toAlignedRect();
    if (r.width() <= 0 || r.height() <= 0 || !px.rect().contains(r)) return OutOfMemory;
    px = px.copy(r);
  }
  if (px.isNull()) return OutOfMemory;
  MakeBrush(Brush, BrushTypeTextureFill);
  (*Brush)->Texture = px.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  (*Brush)->Wrap = Wrap;
  return Ok;
}
}  // namespace

GpStatus GdipCreateTexture(GpImage* Image, GpWrapMode Wrap, GpTexture** Brush) {
  return MakeTexture(Image, nullptr, Wrap, nullptr, Brush);
}

GpStatus GdipCreateTexture2(GpImage* Image, GpWrapMode Wrap, REAL X, REAL Y, REAL Width, REAL Height, GpTexture** Brush) {
  const QRectF r(X, Y, Width, Height);
  return MakeTexture(Image, nullptr, Wrap, &r, Brush);
}

GpStatus GdipCreateTexture2I(GpImage* Image, GpWrapMode Wrap, Integer X, Integer Y, Integer Width, Integer Height,
                             GpTexture** Brush) {
  const QRectF r(X, Y, Width, Height);
  return MakeTexture(Image, nullptr, Wrap, &r, Brush);
}

GpStatus GdipCreateTextureIA(GpImage* Image, GpImageAttributes* Attributes, REAL X, REAL Y, REAL Width, REAL Height,
                             GpTexture** Brush) {
  const QRectF r(X, Y, Width, Height);
  // Wrap is read only from a live object. A null pointer falls back to tiling; a dead one does
  // too, but MakeTexture then refuses it.
  const GpWrapMode wrap = Attributes && GpLive(Attributes, TGpKind::Attributes) ? Attributes->Wrap : WrapModeTile;
  return MakeTexture(Image, Attributes, wrap == WrapModeClamp ? WrapModeClamp : wrap, &r, Brush);
}

GpStatus GdipCreateTextureIAI(GpImage* Image, GpImageAttributes* Attributes, Integer X, Integer Y, Integer Width,
                              Integer Height, GpTexture** Brush) {
  return GdipCreateTextureIA(Image, Attributes, REAL(X), REAL(Y), REAL(Width), REAL(Height), Brush);
}

namespace {
// Prepend applies Op before the existing transform, append after it. If the brush is shifted by 10
// and Op scales by 2, x = 5 goes to 5 * 2 + 10 = 20 with prepend and (5 + 10) * 2 = 30 with
// append.
GpStatus TextureOp(GpTexture* Brush, const QTransform& Op, GpMatrixOrder Order) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeTextureFill) || (Order != MatrixOrderPrepend && Order != MatrixOrderAppend))
    return InvalidParameter;
  Brush->Transform = Order == MatrixOrderAppend ? Brush->Transform * Op : Op * Brush->Transform;
  return Ok;
}
}  // namespace

GpStatus GdipResetTextureTransform(GpTexture* Brush) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeTextureFill)) return InvalidParameter;
  Brush->Transform = QTransform();
  return Ok;
}

GpStatus GdipTranslateTextureTransform(GpTexture* Brush, REAL Dx, REAL Dy, GpMatrixOrder Order) {
  return TextureOp(Brush, QTransform::fromTranslate(Dx, Dy), Order);
}

GpStatus GdipScaleTextureTransform(GpTexture* Brush, REAL Sx, REAL Sy, GpMatrixOrder Order) {
  return TextureOp(Brush, QTransform::fromScale(Sx, Sy), Order);
}

GpStatus GdipRotateTextureTransform(GpTexture* Brush, REAL Angle, GpMatrixOrder Order) {
  QTransform t;
  // The angle is in degrees, as in QTransform::rotate.
  t.rotate(Angle);
  return TextureOp(Brush, t, Order);
}

GpStatus GdipSetTextureWrapMode(GpTexture* Brush, GpWrapMode Wrap) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeTextureFill) || Wrap < WrapModeTile || Wrap > WrapModeClamp) return InvalidParameter;
  // Takes effect at the next fill: the stored texture stays unflipped, and FlipTiles builds the
  // mirrored tile from it each time.
  Brush->Wrap = Wrap;
  return Ok;
}

GpStatus GdipGetTextureWrapMode(GpTexture* Brush, GpWrapMode* Wrap) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeTextureFill) || !Wrap) return InvalidParameter;
  *Wrap = Brush->Wrap;
  return Ok;
}

GpStatus GdipGetTextureImage(GpTexture* Brush, GpImage** Image) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeTextureFill) || !Image) return InvalidParameter;
  auto* img = new GpImage();
  // Returns the stored pixels without the brush's transform or flipping. MakeTexture keeps them as
  // premultiplied ARGB, which is why that format is reported below. The new image belongs to the
  // caller.
  img->Pixels = Brush->Texture;
  img->RawFormat = ImageFormatMemoryBMP;
  img->Format = PixelFormat32bppPARGB;
  GpRegister(img);
  *Image = img;
  return Ok;
}

namespace {
// Sets only colours and wrap mode; the caller must fill in the geometry after it succeeds. On
// failure *Brush is not touched, so it must not be read then.
GpStatus MakeLine(GpLineGradient** Brush, ARGB C1, ARGB C2, GpWrapMode Wrap) {
  CHECK_STARTED;
  // Line gradients cannot clamp.
  if (!Brush || Wrap < WrapModeTile || Wrap >= WrapModeClamp) return InvalidParameter;
  MakeBrush(Brush, BrushTypeLinearGradient);
  (*Brush)->Color = C1;
  (*Brush)->Color2 = C2;
  (*Brush)->Wrap = Wrap;
  return Ok;
}
}  // namespace

GpStatus GdipCreateLineBrush(const GpPointF* Point1, const GpPointF* Point2, ARGB Color1, ARGB Color2, GpWrapMode Wrap,
                             GpLineGradient** Brush) {
  if (!Point1 || !Point2) return InvalidParameter;
  // Two equal points give no direction to blend along. If the library is not started, that error
  // takes precedence over OutOfMemory.
  if (Point1->X == Point2->X && Point1->Y == Point2->Y) return GpStarted() != Ok ? GpStarted() : OutOfMemory;
  if (GpStatus s = MakeLine(Brush, Color1, Color2, Wrap)) return s;
  GpBrush* b = *Brush;
  b->PointForm = true;
  b->Point1 = *Point1;
  b->Point2 = *Point2;
  // The bounding box of the two points, kept for GdipGetLineRect; drawing uses the points
  // themselves. Points (10, 40) and (30, 20) give x 10, y 20, width 20, height 20.
  b->Rect = {std::min(Point1->X, Point2->X), std::min(Point1->Y, Point2->Y), std::abs(Point2->X - Point1->X),
             std::abs(Point2->Y - Point1->Y)};
  return Ok;
}

GpStatus GdipCreateLineBrushI(const GpPoint* Point1, const GpPoint* Point2, ARGB Color1, ARGB Color2, GpWrapMode Wrap,
                              GpLineGradient** Brush) {
  if (!Point1 || !Point2) return InvalidParameter;
  GpPointF a{REAL(Point1->X), REAL(Point1->Y)}, b{REAL(Point2->X), REAL(Point2->Y)};
  return GdipCreateLineBrush(&a, &b, Color1, Color2, Wrap, Brush);
}

GpStatus GdipCreateLineBrushFromRectWithAngle(const GpRectF* Rect, ARGB Color1, ARGB Color2, REAL Angle,
                                              BOOL IsAngleScalable, GpWrapMode Wrap, GpLineGradient** Brush) {
  if (!Rect) return InvalidParameter;
  // A rectangle with no width or height has no area to spread the gradient over.
  if (Rect->Width == 0 || Rect->Height == 0) return GpStarted() != Ok ? GpStarted() : OutOfMemory;
  if (GpStatus s = MakeLine(Brush, Color1, Color2, Wrap)) return s;
  GpBrush* b = *Brush;
  b->Rect = *Rect;
  // Kept in degrees; MakeQBrush converts it and works out the gradient line at drawing time.
  b->Angle = Angle;
  b->AngleScalable = IsAngleScalable;
  return Ok;
}

GpStatus GdipCreateLineBrushFromRectWithAngleI(const GpRect* Rect, ARGB Color1, ARGB Color2, REAL Angle,
                                               BOOL IsAngleScalable, GpWrapMode Wrap, GpLineGradient** Brush) {
  if (!Rect) return InvalidParameter;
  GpRectF r{REAL(Rect->X), REAL(Rect->Y), REAL(Rect->Width), REAL(Rect->Height)};
  return GdipCreateLineBrushFromRectWithAngle(&r, Color1, Color2, Angle, IsAngleScalable, Wrap, Brush);
}

GpStatus GdipCreateLineBrushFromRect(const GpRectF* Rect, ARGB Color1, ARGB Color2, GpLinearGradientMode Mode,
                                     GpWrapMode Wrap, GpLineGradient** Brush) {
  // Indexed by the mode's value, so the order must follow the enumeration: horizontal, vertical,
  // forward diagonal, backward diagonal. The range check has to stay ahead of the lookup.
  static constexpr REAL Angles[] = {0, 90, 45, 135};
  if (Mode < LinearGradientModeHorizontal || Mode > LinearGradientModeBackwardDiagonal) return InvalidParameter;
  // Passing true for scalable makes the diagonals run from corner to corner: forward on a 200 x
  // 100 rectangle at the origin goes from (0, 0) to (200, 100), and backward from the top right to
  // the bottom left. A null Rect is caught by the called function.
  return GdipCreateLineBrushFromRectWithAngle(Rect, Color1, Color2, Angles[Mode], true, Wrap, Brush);
}

GpStatus GdipCreateLineBrushFromRectI(const GpRect* Rect, ARGB Color1, ARGB Color2, GpLinearGradientMode Mode,
                                      GpWrapMode Wrap, GpLineGradient** Brush) {
  // Needed here although the called function checks too, because the rectangle is read for the
  // conversion.
  if (!Rect) return InvalidParameter;
  GpRectF r{REAL(Rect->X), REAL(Rect->Y), REAL(Rect->Width), REAL(Rect->Height)};
  return GdipCreateLineBrushFromRect(&r, Color1, Color2, Mode, Wrap, Brush);
}

GpStatus GdipSetLineGammaCorrection(GpLineGradient* Brush, BOOL UseGamma) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeLinearGradient)) return InvalidParameter;
  // Read by Stops, which then adds the extra stops for the gamma curve.
  Brush->Gamma = UseGamma;
  return Ok;
}

namespace {
GpStatus SetPreset(GpBrush* B, const ARGB* Colors, const REAL* Positions, Integer Count) {
  // Count is tested before it serves as an index. The first position must be exactly 0 and the
  // last exactly 1, so that the blend covers the whole gradient. A refused call leaves the earlier
  // blend in place.
  if (!Colors || !Positions || Count < 2 || Positions[0] != 0 || Positions[Count - 1] != 1) return InvalidParameter;
  B->BlendColors.assign(Colors, Colors + Count);
  B->BlendPositions.assign(Positions, Positions + Count);
  return Ok;
}
}  // namespace

GpStatus GdipSetLinePresetBlend(GpLineGradient* Brush, const ARGB* Colors, const REAL* Positions, Integer Count) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeLinearGradient)) return InvalidParameter;
  // While a preset is stored it hides the two end colours; GdipSetLineColors removes it again.
  return SetPreset(Brush, Colors, Positions, Count);
}

GpStatus GdipGetLineRect(GpLineGradient* Brush, GpRectF* Rect) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeLinearGradient) || !Rect) return InvalidParameter;
  *Rect = Brush->Rect;
  return Ok;
}

GpStatus GdipGetLineRectI(GpLineGradient* Brush, GpRect* Rect) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeLinearGradient) || !Rect) return InvalidParameter;
  *Rect = {Integer(std::lround(Brush->Rect.X)), Integer(std::lround(Brush->Rect.Y)),
           Integer(std::lround(Brush->Rect.Width)), Integer(std::lround(Brush->Rect.Height))};
  return Ok;
}

GpStatus GdipSetLineColors(GpLineGradient* Brush, ARGB Color1, ARGB Color2) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeLinearGradient)) return InvalidParameter;
  Brush->Color = Color1;
  Brush->Color2 = Color2;
  // Without clearing the preset, Stops would go on using it and the new colours would not show.
  Brush->BlendColors.clear();
  Brush->BlendPositions.clear();
  return Ok;
}

// Colors must have room for two entries. They are the stored end colours, even when a preset blend
// is what gets drawn.
GpStatus GdipGetLineColors(GpLineGradient* Brush, ARGB* Colors) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeLinearGradient) || !Colors) return InvalidParameter;
  Colors[0] = Brush->Color;
  Colors[1] = Brush->Color2;
  return Ok;
}

GpStatus GdipSetLineWrapMode(GpLineGradient* Brush, GpWrapMode Wrap) {
  CHECK_STARTED;
  // Clamp is refused here as it is at creation, so a line gradient cannot get it later.
  if (!LiveBrushOf(Brush, BrushTypeLinearGradient) || Wrap < WrapModeTile || Wrap >= WrapModeClamp) return InvalidParameter;
  Brush->Wrap = Wrap;
  return Ok;
}

GpStatus GdipGetLineWrapMode(GpLineGradient* Brush, GpWrapMode* Wrap) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypeLinearGradient) || !Wrap) return InvalidParameter;
  *Wrap = Brush->Wrap;
  return Ok;
}

GpStatus GdipCreatePathGradientFromPath(const GpPath* Path, GpPathGradient** Brush) {
  CHECK_STARTED;
  if (!GpLive(Path, TGpKind::Path) || !Brush) return InvalidParameter;
  const QList<QPolygonF> polys = Path->P.toSubpathPolygons();
  if (Path->Points < 2 || polys.isEmpty()) return OutOfMemory;
  MakeBrush(Brush, BrushTypePathGradient);
  GpBrush* b = *Brush;
  // The brush keeps its own outline, so later changes to the path, or its deletion, do not reach
  // it.
  b->Boundary = Path->P;
  for (int i = 0; i < Path->P.elementCount(); ++i) b->BoundaryPoints.emplace_back(Path->P.elementAt(i));
  // The number of Qt path elements can differ from the path's own point count. The list is cut, or
  // padded with the origin, to match that count, because the point and colour count calls report
  // its size.
  b->BoundaryPoints.resize(size_t(Path->Points), QPointF());
  // The centre starts at the centroid of the path's points.
  QPointF c;
  qsizetype n = 0;
  for (const QPolygonF& poly : polys)
    for (const QPointF& p : poly) c += p, ++n;
  b->Center = n ? c / double(n) : QPointF();
  b->CenterColor = 0xFFFFFFFF;
  // One white surround colour and a white centre make a new brush paint plain white until colours
  // are set.
  b->Surround = {0xFFFFFFFF};
  b->Wrap = WrapModeClamp;
  const QRectF r = Path->P.boundingRect();
  b->Rect = {REAL(r.x()), REAL(r.y()), REAL(r.width()), REAL(r.height())};
  return Ok;
}

GpStatus GdipSetPathGradientCenterColor(GpPathGradient* Brush, ARGB Color) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypePathGradient)) return InvalidParameter;
  Brush->CenterColor = Color;
  return Ok;
}

GpStatus GdipGetPathGradientCenterColor(GpPathGradient* Brush, ARGB* Color) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypePathGradient) || !Color) return InvalidParameter;
  *Color = Brush->CenterColor;
  return Ok;
}

GpStatus GdipSetPathGradientCenterPoint(GpPathGradient* Brush, const GpPointF* Point) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypePathGradient) || !Point) return InvalidParameter;
  // The centre may lie outside the outline; pixels whose ray from it meets no edge are then left
  // unpainted.
  Brush->Center = QPointF(Point->X, Point->Y);
  return Ok;
}

GpStatus GdipGetPathGradientCenterPoint(GpPathGradient* Brush, GpPointF* Point) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypePathGradient) || !Point) return InvalidParameter;
  *Point = {REAL(Brush->Center.x()), REAL(Brush->Center.y())};
  return Ok;
}

GpStatus GdipSetPathGradientCenterPointI(GpPathGradient* Brush, const GpPoint* Point) {
  if (!Point) return InvalidParameter;
  GpPointF p{REAL(Point->X), REAL(Point->Y)};
  return GdipSetPathGradientCenterPoint(Brush, &p);
}

GpStatus GdipGetPathGradientCenterPointI(GpPathGradient* Brush, GpPoint* Point) {
  if (!Point) return InvalidParameter;
  GpPointF p;
  // The point is converted only on success, so on failure the caller's variable keeps its old
  // value and p is never read unset.
  GpStatus s = GdipGetPathGradientCenterPoint(Brush, &p);
  if (s == Ok) *Point = {Integer(std::lround(p.X)), Integer(std::lround(p.Y))};
  return s;
}

GpStatus GdipGetPathGradientPointCount(GpPathGradient* Brush, Integer* Count) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypePathGradient) || !Count) return InvalidParameter;
  *Count = Integer(Brush->BoundaryPoints.size());
  return Ok;
}

// Reports the number of path points, which is the most colours the setter accepts, and not how
// many are stored now.
GpStatus GdipGetPathGradientSurroundColorCount(GpPathGradient* Brush, Integer* Count) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypePathGradient) || !Count) return InvalidParameter;
  *Count = Integer(Brush->BoundaryPoints.size());
  return Ok;
}

// On entry *Count is the room in Colors, which must cover all points. The last stored colour is
// repeated to fill the array, but *Count returns the number really stored: with 4 points and 1
// colour, four entries are written and *Count becomes 1.
GpStatus GdipGetPathGradientSurroundColorsWithCount(GpPathGradient* Brush, ARGB* Colors, Integer* Count) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypePathGradient) || !Colors || !Count) return InvalidParameter;
  const Integer n = Integer(Brush->BoundaryPoints.size());
  if (*Count < n) return InsufficientBuffer;
  for (Integer i = 0; i < n; ++i)
    Colors[i] = Brush->Surround.empty() ? 0 : Brush->Surround[std::min(size_t(i), Brush->Surround.size() - 1)];
  *Count = Integer(std::min<size_t>(Brush->Surround.size(), size_t(n)));
  return Ok;
}

GpStatus GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* Brush, const ARGB* Colors, Integer* Count) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypePathGradient) || !Colors || !Count) return InvalidParameter;
  const Integer n = Integer(Brush->BoundaryPoints.size());
  // At least one colour and no more than one per point. Fewer are allowed, since the last one then
  // covers the remaining points.
  if (*Count <= 0 || *Count > n) return InvalidParameter;
  Brush->Surround.assign(Colors, Colors + *Count);
  return Ok;
}

GpStatus GdipSetPathGradientWrapMode(GpPathGradient* Brush, GpWrapMode Wrap) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypePathGradient) || Wrap < WrapModeTile || Wrap > WrapModeClamp) return InvalidParameter;
  Brush->Wrap = Wrap;
  return Ok;
}

GpStatus GdipSetPathGradientGammaCorrection(GpPathGradient* Brush, BOOL UseGamma) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypePathGradient)) return InvalidParameter;
  // Affects the blend between boundary and centre, and between preset colours.
  Brush->Gamma = UseGamma;
  return Ok;
}

GpStatus GdipSetPathGradientPresetBlend(GpPathGradient* Brush, const ARGB* Colors, const REAL* Positions, Integer Count) {
  CHECK_STARTED;
  if (!LiveBrushOf(Brush, BrushTypePathGradient)) return InvalidParameter;
  // Position 0 is the boundary and 1 the centre, so the colours are listed from the outside in. No
  // call here removes a path gradient's preset; a later one replaces it.
  return SetPreset(Brush, Colors, Positions, Count);
}
