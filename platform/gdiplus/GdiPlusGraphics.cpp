// GDI+ graphics: surfaces over DCs and images, state, clipping and the drawing calls.
#include <QPolygonF>
#include <cmath>

#include "platform/gdiplus/internal/GdiPlusObjects.h"
#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/internal/GdiInternal.h"

// Returns from the enclosing function with the startup status when that is not Ok. It relies on Ok
// being zero, as the `if (GpStatus s = ...)` tests do, and fits only in functions that return
// GpStatus.
#define CHECK_STARTED                        \
  if (GpStatus started_ = GpStarted()) return started_

QPainterPath GpCurvePath(const GpPoint* Points, Integer Count, REAL Tension, bool Closed);

namespace {

// Asks the handle registry whether G is a live object of the Graphics kind. Objects enter it
// through GpRegister and leave through GpUnregister, so a handle already given to
// GdipDeleteGraphics no longer passes.
bool LiveGraphics(const GpGraphics* G) { return GpLive(G, TGpKind::Graphics); }

// The common checks of a drawing call.
GpStatus Usable(GpGraphics* G) {
  CHECK_STARTED;
  if (!LiveGraphics(G)) return InvalidParameter;
  // Between GdipGetDC and GdipReleaseDC the surface belongs to the borrowed DC, and every call
  // that comes through here answers ObjectBusy. The liveness test has to come first, since this
  // line reads the object.
  if (G->BorrowedDC) return ObjectBusy;
  return Ok;
}

QRectF RectOf(double X, double Y, double W, double H) { return QRectF(X, Y, W, H); }

// Strokes a path given in world coordinates. The graphics are checked before the pen, so a dead or
// busy surface decides the status even when the pen is bad too.
GpStatus StrokePath(GpGraphics* G, GpPen* Pen, const QPainterPath& Path) {
  if (GpStatus s = Usable(G)) return s;
  if (!LivePen(Pen)) return InvalidParameter;
  // A surface with no active painter is not an error: the call does nothing and reports Ok. End
  // must not run on this route, because Begin returned before its save.
  if (!G->Begin()) return Ok;
  QPen pen;
  MakeQPen(Pen, pen, G);
  // A path gradient pen is not stroked directly. The stroker turns the line into the outline of
  // its own area, and FillShape then paints that area with the pen's brush as it would any other
  // shape.
  if (Pen->Fill->Type == BrushTypePathGradient) {
    QPainterPathStroker stroker(pen);
    FillShape(G, Pen->Fill.get(), stroker.createStroke(Path));
  } else {
    G->Painter->strokePath(Path, pen);
  }
  G->End();
  return Ok;
}

// The fill counterpart of StrokePath, with the same order of checks and the same Ok when there is
// nothing to draw on. The shape calls below only build a path and hand it over.
GpStatus Fill(GpGraphics* G, GpBrush* Brush, const QPainterPath& Path) {
  if (GpStatus s = Usable(G)) return s;
  if (!LiveBrush(Brush)) return InvalidParameter;
  if (!G->Begin()) return Ok;
  FillShape(G, Brush, Path);
  G->End();
  return Ok;
}

QPainterPath RectPath(const QRectF& R) {
  QPainterPath p;
  p.addRect(R);
  return p;
}

QPainterPath EllipsePath(const QRectF& R) {
  QPainterPath p;
  p.addEllipse(R);
  return p;
}

// Joins the points with straight lines. Close adds the edge back to the first point as part of the
// figure, so a stroke gets a join there instead of two end caps. Mode matters only for fills, and
// an empty polygon gives an empty path.
QPainterPath PolyPath(const QPolygonF& Poly, bool Close, GpFillMode Mode = FillModeAlternate) {
  QPainterPath p;
  p.setFillRule(Mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  if (Poly.isEmpty()) return p;
  p.moveTo(Poly[0]);
  for (qsizetype i = 1; i < Poly.size(); ++i) p.lineTo(Poly[i]);
  if (Close) p.closeSubpath();
  return p;
}

QPainterPath ArcPath(const QRectF& R, double Start, double Sweep, bool Pie) {
  // The path calls take only live paths: the temporary one is registered while it is built.
  GpPath path;
  GpRegister(&path);
  // Takes the local path out of the registry on return. Being declared after `path`, it is
  // destroyed first, so the registry does not keep the address of a destroyed object. The returned
  // copy of path.P is made before either destructor runs.
  struct TUnregister {
    GpPath* P;
    ~TUnregister() { GpUnregister(P); }
  } unregister{&path};
  if (Pie) {
    GdipAddPathPie(&path, REAL(R.x()), REAL(R.y()), REAL(R.width()), REAL(R.height()), REAL(Start), REAL(Sweep));
  } else {
    GdipAddPathArc(&path, REAL(R.x()), REAL(R.y()), REAL(R.width()), REAL(R.height()), REAL(Start), REAL(Sweep));
  }
  return path.P;
}

// S.Clip is kept in the units that World maps to, so callers who want world coordinates get it
// through the inverse. With World scaling by 2, a stored clip from 0 to 100 comes back as 0 to 50.
// No value means no clip at all, which is different from an empty path.
std::optional<QPainterPath> WorldClipOf(const GpGraphics* G) {
  if (!G->S.Clip) return std::nullopt;
  bool ok = false;
  QTransform inv = G->S.World.inverted(&ok);
  // A World that cannot be inverted yields an empty path, meaning that nothing is visible, and not
  // nullopt, which would mean unlimited.
  if (!ok) return QPainterPath();
  return inv.map(*G->S.Clip);
}

}  // namespace

namespace {
// Combines a shape given in world coordinates with the current clip. The shape goes through World
// now and is stored in that form, so later changes of World do not move the clip. With World
// moving by (10, 0), the rectangle 0,0,5,5 is stored as 10,0,5,5.
void SetClipChecked(GpGraphics* G, const QPainterPath& World, bool Infinite, GpCombineMode Mode) {
  GpRegion r;
  if (G->S.Clip) {
    r.Infinite = false;
    r.P = *G->S.Clip;
  }
  GpCombine(r, Infinite ? QPainterPath() : G->S.World.map(World), Infinite, Mode);
  // An unlimited result is stored as no clip, which Begin, WorldClipOf and the visibility tests
  // all read as unrestricted.
  if (r.Infinite) G->S.Clip.reset();
  else G->S.Clip = r.P;
}
}  // namespace

// Delivers what is still pending. A layer with undelivered drawing goes onto its DC, provided the
// DC is still live, and a target image gets its count lowered and its pixels synchronised.
GpGraphics::~GpGraphics() {
  if (Layer && LayerDirty && IsLiveDC(DC)) {
    // The painter must finish before its layer is read as a plain image.
    OwnPainter.reset();
    BlendImage(DC, TRect(0, 0, Layer->width(), Layer->height()), *Layer);
  }
  // Ends painting on the target image before SyncToUser reads it, and on the layer before the
  // layer itself is destroyed.
  OwnPainter.reset();
  if (Target) {
    // Balances the increment in GdipGetImageGraphicsContext.
    --Target->Graphics;
    Target->SyncToUser();
  }
}

// Prepares the painter for one drawing call from the stored state, so nothing depends on what the
// previous user of the painter left behind. After true the caller must call End exactly once;
// after false it must not call it.
bool GpGraphics::Begin() {
  if (DC && !Layer) {
    // The DC's painter changes when another bitmap is selected into it.
    if (!IsLiveDC(DC)) return false;
    Painter = DcPainter(DC);
  }
  // Tested before save(), so a false return leaves nothing to restore.
  if (!Painter || !Painter->isActive()) return false;
  Painter->save();
  // setClipPath reads its path under the transform in force at that moment, so the order of these
  // steps matters. BaseClip is in the painter's own device coordinates and therefore goes in under
  // the identity.
  Painter->setTransform(QTransform());
  if (BaseClip) Painter->setClipPath(*BaseClip);
  else Painter->setClipping(false);
  // S.Clip already has World applied but not Base, so it is set with Base alone. Setting it under
  // the full drawing transform would apply World twice.
  Painter->setTransform(Base);
  // Intersecting keeps drawing inside the DC's own clip whatever the caller has set. Without a
  // BaseClip there is nothing to keep, and the clip simply replaces the old one.
  if (S.Clip) Painter->setClipPath(*S.Clip, BaseClip ? Qt::IntersectClip : Qt::ReplaceClip);
  // The drawing transform goes in after both clips, which stay where they were set.
  Painter->setTransform(Device());
  const bool aa = S.Smoothing == SmoothingModeAntiAlias || S.Smoothing == SmoothingModeHighQuality ||
                  S.Smoothing == SmoothingModeAntiAlias8x8;
  Painter->setRenderHint(QPainter::Antialiasing, aa);
  Painter->setRenderHint(QPainter::SmoothPixmapTransform, S.Interpolation != InterpolationModeNearestNeighbor);
  // Only the two single-bit hints turn text smoothing off; the other hints, the system default
  // among them, leave it on.
  Painter->setRenderHint(QPainter::TextAntialiasing, S.TextHint != TextRenderingHintSingleBitPerPixel &&
                                                          S.TextHint != TextRenderingHintSingleBitPerPixelGridFit);
  // Source copy replaces the pixels along with their alpha, while source over blends with what is
  // there.
  Painter->setCompositionMode(S.Compositing == CompositingModeSourceCopy ? QPainter::CompositionMode_Source
                                                                          : QPainter::CompositionMode_SourceOver);
  // The painter may be shared with the DC, so a pen or brush left in it must not add an outline or
  // a fill to what is drawn here.
  Painter->setBrush(Qt::NoBrush);
  Painter->setPen(Qt::NoPen);
  return true;
}

// Undoes everything Begin changed through the matching restore(). On a layer it also records that
// there is drawing to deliver, which GdipFlush and the destructor look for.
void GpGraphics::End() {
  Painter->restore();
  if (Layer) LayerDirty = true;
}

// ---- Creation ---------------------------------------------------------------------------------

GpStatus GdipCreateFromHDC(HDC DC, GpGraphics** Graphics) {
  CHECK_STARTED;
  if (!Graphics) return InvalidParameter;
  if (!IsLiveDC(DC)) return OutOfMemory;
  auto* g = new GpGraphics();
  g->DC = DC;
  g->DpiX = REAL(DC->DpiX);
  g->DpiY = REAL(DC->DpiY);
  g->DeviceSize = QSizeF(DC->DeviceSize.cx, DC->DeviceSize.cy);
  // GDI+ takes the DC's mapping as it stands: logical units become its device units.
  const QPointF o = DC->ToDevice(0, 0), ex = DC->ToDevice(1, 0), ey = DC->ToDevice(0, 1);
  // Rebuilds the mapping from the images of three points: the origin gives the offset, and the
  // unit steps in x and y give the two rows. If (0,0), (1,0) and (0,1) land on (10,0), (12,0) and
  // (10,2), the result scales by 2 and moves by 10 in x.
  QTransform map(ex.x() - o.x(), ex.y() - o.y(), ey.x() - o.x(), ey.y() - o.y(), o.x(), o.y());
  // The flip is multiplied on the right, so it acts after the mapping and turns x into width minus
  // x. On a DC 100 wide, 30 becomes 70.
  if (DC->Mirrored()) {
    // Mirroring is GDI's; GDI+ text and pictures are not mirrored.
    map = map * QTransform(-1, 0, 0, 1, DC->DeviceSize.cx, 0);
  }
  QPainter* painter = DcPainter(DC);
  if (painter && painter->isActive()) {
    g->Painter = painter;
    // The origin is added after the mapping, in device pixels, so that a DC lying inside a larger
    // painter's surface draws at its own place there.
    g->Base = map * QTransform::fromTranslate(DC->DeviceOrigin.x(), DC->DeviceOrigin.y());
    // The DC's clip is read here, at creation, and shifted by the same origin. That puts it in
    // painter coordinates, which is why Begin sets it under the identity transform. A DC without a
    // clip leaves BaseClip unset.
    if (std::optional<QRegion> clip = DC->EffectiveClip()) {
      QPainterPath p;
      p.addRegion(*clip);
      g->BaseClip = QTransform::fromTranslate(DC->DeviceOrigin.x(), DC->DeviceOrigin.y()).map(p);
    }
  } else {
    // A DC without pixels of its own (a recording metafile): draw on a layer that goes onto
    // the DC as one picture.
    const int w = std::max(1, DC->DeviceSize.cx), h = std::max(1, DC->DeviceSize.cy);
    g->Layer = std::make_unique<QImage>(w, h, QImage::Format_ARGB32_Premultiplied);
    // The pixels of a new QImage are uninitialised. The layer must start transparent, so that only
    // what was drawn reaches the DC when it is blended.
    g->Layer->fill(0);
    g->OwnPainter = std::make_unique<QPainter>(g->Layer.get());
    g->Painter = g->OwnPainter.get();
    // No DeviceOrigin here: the layer has its own pixels starting at (0, 0).
    g->Base = map;
  }
  // Registered last, so the handle counts as live only once its painter and transforms are in
  // place.
  GpRegister(g);
  *Graphics = g;
  return Ok;
}

GpStatus GdipGetImageGraphicsContext(GpImage* Image, GpGraphics** Graphics) {
  CHECK_STARTED;
  if (!LiveImage(Image) || !Graphics) return InvalidParameter;
  if (Image->Locked) return WrongState;
  if (Image->Format & PixelFormatIndexed) return OutOfMemory;  // GDI+ cannot draw on palettes
  if (Image->Pixels.isNull()) return OutOfMemory;
  // The conversion puts a new QImage in Pixels, so it has to come before the painter is opened on
  // it. When the format already fits, Pixels stays untouched, which matters to another graphics
  // object whose painter is open on the same image.
  if (Image->Pixels.format() != QImage::Format_ARGB32_Premultiplied)
    Image->Pixels = Image->Pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  auto* g = new GpGraphics();
  g->Target = Image;
  // Counts the graphics open on this image; ~GpGraphics takes the count down again.
  ++Image->Graphics;
  // The painter keeps a pointer to Image->Pixels, so the image has to outlive the graphics. The
  // destructor also goes back to it through Target.
  g->OwnPainter = std::make_unique<QPainter>(&Image->Pixels);
  g->Painter = g->OwnPainter.get();
  g->DpiX = Image->DpiX;
  g->DpiY = Image->DpiY;
  g->DeviceSize = QSizeF(Image->Pixels.width(), Image->Pixels.height());
  GpRegister(g);
  *Graphics = g;
  return Ok;
}

// Does not ask whether GDI+ is started, so a live object can be freed regardless. A surface with a
// borrowed DC is refused until GdipReleaseDC. The handle leaves the registry before the delete,
// and the destructor then delivers any pending drawing.
GpStatus GdipDeleteGraphics(GpGraphics* Graphics) {
  if (!LiveGraphics(Graphics)) return InvalidParameter;
  if (Graphics->BorrowedDC) return ObjectBusy;
  GpUnregister(Graphics);
  delete Graphics;
  return Ok;
}

// Brings finished drawing to where others can see it: the layer onto its DC, or the image's pixels
// out through SyncToUser. A surface that paints straight into a DC's painter has nothing to
// deliver. The intention argument is ignored.
GpStatus GdipFlush(GpGraphics* Graphics, GpFlushIntention) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (Graphics->Layer && Graphics->LayerDirty && IsLiveDC(Graphics->DC)) {
    // The layer can be read and cleared only while no painter is open on it. The same QPainter
    // object is reopened below, so the Painter pointer stays valid, and the state lost in between
    // does not matter because Begin sets it anew for each call.
    Graphics->OwnPainter->end();
    BlendImage(Graphics->DC, TRect(0, 0, Graphics->Layer->width(), Graphics->Layer->height()), *Graphics->Layer);
    // Without clearing, the next flush would blend the same pixels again: black at half opacity
    // laid down twice covers three quarters instead of half.
    Graphics->Layer->fill(0);
    Graphics->OwnPainter->begin(Graphics->Layer.get());
    Graphics->LayerDirty = false;
  }
  if (Graphics->Target) Graphics->Target->SyncToUser();
  return Ok;
}

GpStatus GdipGraphicsClear(GpGraphics* Graphics, ARGB Color) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!Graphics->Begin()) return Ok;
  QPainter* p = Graphics->Painter;
  // The colour replaces the pixels, alpha included, so clearing with a transparent colour really
  // empties the surface instead of blending to no effect.
  p->setCompositionMode(QPainter::CompositionMode_Source);
  // The rectangle is in the painter's device pixels, so World and Base must not act on it. The
  // clips set by Begin still hold and limit the area cleared.
  p->setTransform(QTransform());
  QRectF all(0, 0, p->device()->width(), p->device()->height());
  p->fillRect(all, GpColor(Color));
  Graphics->End();
  return Ok;
}

// ---- Transform and modes ----------------------------------------------------------------------

GpStatus GdipSetWorldTransform(GpGraphics* Graphics, GpMatrix* Matrix) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!GpLive(Matrix, TGpKind::Matrix)) return InvalidParameter;
  // Affects later drawing and later clip calls only. The clip already set is stored with its old
  // transform applied and stays where it is.
  Graphics->S.World = Matrix->M;
  return Ok;
}

GpStatus GdipGetWorldTransform(GpGraphics* Graphics, GpMatrix* Matrix) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!GpLive(Matrix, TGpKind::Matrix)) return InvalidParameter;
  Matrix->M = Graphics->S.World;
  return Ok;
}

GpStatus GdipResetWorldTransform(GpGraphics* Graphics) {
  if (GpStatus s = Usable(Graphics)) return s;
  Graphics->S.World = QTransform();
  return Ok;
}

namespace {
// Shared by the translate, scale and rotate calls, which differ only in the matrix they build.
GpStatus WorldOp(GpGraphics* G, const QTransform& Op, GpMatrixOrder Order) {
  if (GpStatus s = Usable(G)) return s;
  if (Order != MatrixOrderPrepend && Order != MatrixOrderAppend) return InvalidParameter;
  // In Qt the left factor acts first. With World scaling by 2 and Op moving by 10, appending takes
  // x = 1 to 2 and then 12, while prepending takes it to 11 and then 22.
  G->S.World = Order == MatrixOrderAppend ? G->S.World * Op : Op * G->S.World;
  return Ok;
}
}  // namespace

GpStatus GdipTranslateWorldTransform(GpGraphics* Graphics, REAL Dx, REAL Dy, GpMatrixOrder Order) {
  return WorldOp(Graphics, QTransform::fromTranslate(Dx, Dy), Order);
}

GpStatus GdipScaleWorldTransform(GpGraphics* Graphics, REAL Sx, REAL Sy, GpMatrixOrder Order) {
  return WorldOp(Graphics, QTransform::fromScale(Sx, Sy), Order);
}

GpStatus GdipRotateWorldTransform(GpGraphics* Graphics, REAL Angle, GpMatrixOrder Order) {
  QTransform t;
  // QTransform::rotate takes degrees, the unit GDI+ uses, so the angle needs no conversion.
  t.rotate(Angle);
  return WorldOp(Graphics, t, Order);
}

// Lends out a DC for plain GDI drawing on the same surface. Setting BorrowedDC makes Usable refuse
// other calls until GdipReleaseDC is given this same DC.
GpStatus GdipGetDC(GpGraphics* Graphics, HDC* DC) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!DC) return InvalidParameter;
  // Graphics painting directly on a DC hand back that very DC.
  if (Graphics->DC && !Graphics->Layer) {
    Graphics->BorrowedDC = Graphics->DC;
  } else {
    const QSizeF size = Graphics->DeviceSize;
    // Layers and images have no drawing DC of their own, so a temporary one is wrapped around
    // their painter, with size and resolution cut to whole numbers. If that fails, BorrowedDC
    // stays null and the graphics remain usable.
    Graphics->BorrowedDC = CreatePainterDC(Graphics->Painter, TDcKind::Memory,
                                           TSize(Integer(size.width()), Integer(size.height())),
                                           Integer(Graphics->DpiX), Integer(Graphics->DpiY));
    if (!Graphics->BorrowedDC) return OutOfMemory;
  }
  *DC = Graphics->BorrowedDC;
  return Ok;
}

// Makes its own checks instead of calling Usable, which would answer ObjectBusy for exactly the
// state this call has to end.
GpStatus GdipReleaseDC(GpGraphics* Graphics, HDC DC) {
  CHECK_STARTED;
  if (!LiveGraphics(Graphics) || !DC || DC != Graphics->BorrowedDC) return InvalidParameter;
  // Only the temporary DC made by GdipGetDC is deleted; the caller's own DC must survive.
  if (DC != Graphics->DC) DeleteDC(DC);
  // Drawing through the borrowed DC does not pass through Begin and End, so the layer is marked as
  // changed whether or not anything was drawn.
  if (Graphics->Layer) Graphics->LayerDirty = true;
  Graphics->BorrowedDC = nullptr;
  return Ok;
}

// Defines a setter and a getter for one field of S. Valid is an expression over the setter's
// parameter, which must therefore keep the name Mode. A refused value leaves the field as it was.
#define MODE_PAIR(SetName, GetName, Type, Field, Valid)             \
  GpStatus SetName(GpGraphics* Graphics, Type Mode) {               \
    if (GpStatus s = Usable(Graphics)) return s;                    \
    if (!(Valid)) return InvalidParameter;                          \
    Graphics->S.Field = Mode;                                       \
    return Ok;                                                      \
  }                                                                 \
  GpStatus GetName(GpGraphics* Graphics, Type* Mode) {              \
    if (GpStatus s = Usable(Graphics)) return s;                    \
    if (!Mode) return InvalidParameter;                             \
    *Mode = Graphics->S.Field;                                      \
    return Ok;                                                      \
  }

// Begin reads Compositing and TextHint anew for each drawing call, so a change takes effect with
// the next one. As all four fields live in S, GdipSaveGraphics and GdipRestoreGraphics cover them.
MODE_PAIR(GdipSetCompositingMode, GdipGetCompositingMode, GpCompositingMode, Compositing,
          Mode == CompositingModeSourceOver || Mode == CompositingModeSourceCopy)
MODE_PAIR(GdipSetCompositingQuality, GdipGetCompositingQuality, GpCompositingQuality, Quality,
          Mode >= CompositingQualityDefault && Mode <= CompositingQualityAssumeLinear)
MODE_PAIR(GdipSetTextRenderingHint, GdipGetTextRenderingHint, GpTextRenderingHint, TextHint,
          Mode >= TextRenderingHintSystemDefault && Mode <= TextRenderingHintClearTypeGridFit)
MODE_PAIR(GdipSetPixelOffsetMode, GdipGetPixelOffsetMode, GpPixelOffsetMode, PixelOffset,
          Mode >= PixelOffsetModeDefault && Mode <= PixelOffsetModeHalf)

GpStatus GdipSetSmoothingMode(GpGraphics* Graphics, GpSmoothingMode Mode) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (Mode < SmoothingModeDefault || Mode > SmoothingModeAntiAlias8x8) return InvalidParameter;
  // Default and high speed mean no anti-aliasing; high quality means anti-aliasing.
  Graphics->S.Smoothing = Mode == SmoothingModeDefault || Mode == SmoothingModeHighSpeed ? SmoothingModeNone
                          : Mode == SmoothingModeHighQuality                            ? SmoothingModeAntiAlias
                                                                                        : Mode;
  return Ok;
}

// Returns the mode as stored, not as it was passed in: after setting high quality the answer is
// SmoothingModeAntiAlias, and after setting the default it is SmoothingModeNone.
GpStatus GdipGetSmoothingMode(GpGraphics* Graphics, GpSmoothingMode* Mode) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!Mode) return InvalidParameter;
  *Mode = Graphics->S.Smoothing;
  return Ok;
}

GpStatus GdipSetInterpolationMode(GpGraphics* Graphics, GpInterpolationMode Mode) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (Mode < InterpolationModeDefault || Mode > InterpolationModeHighQualityBicubic) return InvalidParameter;
  // The general names are stored as the concrete modes they stand for, and the getter returns
  // those: default and low quality read back as bilinear. Begin itself distinguishes only nearest
  // neighbour, which turns smoothing off, from the rest.
  Graphics->S.Interpolation = Mode == InterpolationModeDefault || Mode == InterpolationModeLowQuality
                                  ? InterpolationModeBilinear
                              : Mode == InterpolationModeHighQuality ? InterpolationModeHighQualityBicubic
                                                                     : Mode;
  return Ok;
}

GpStatus GdipGetInterpolationMode(GpGraphics* Graphics, GpInterpolationMode* Mode) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!Mode) return InvalidParameter;
  *Mode = Graphics->S.Interpolation;
  return Ok;
}

GpStatus GdipGetDpiX(GpGraphics* Graphics, REAL* Dpi) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!Dpi) return InvalidParameter;
  *Dpi = Graphics->DpiX;
  return Ok;
}

GpStatus GdipGetDpiY(GpGraphics* Graphics, REAL* Dpi) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!Dpi) return InvalidParameter;
  *Dpi = Graphics->DpiY;
  return Ok;
}

// Stores a full copy of S, meaning transform, clip and modes, under a number that the caller later
// passes to GdipRestoreGraphics. The current state stays in force.
GpStatus GdipSaveGraphics(GpGraphics* Graphics, UINT* State) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!State) return InvalidParameter;
  *State = Graphics->NextState++;
  Graphics->Saved.emplace_back(*State, Graphics->S);
  return Ok;
}

GpStatus GdipRestoreGraphics(GpGraphics* Graphics, UINT State) {
  if (GpStatus s = Usable(Graphics)) return s;
  for (size_t i = Graphics->Saved.size(); i-- > 0;) {
    if (Graphics->Saved[i].first == State) {
      Graphics->S = Graphics->Saved[i].second;
      // Drops the restored entry together with all entries saved after it. With states a, b and c
      // saved in that order, restoring b leaves only a, and c can no longer be restored.
      Graphics->Saved.resize(i);
      return Ok;
    }
  }
  return Ok;  // an unknown state changes nothing, as GDI+ has it
}

// ---- Clipping ---------------------------------------------------------------------------------

GpStatus GdipSetClipGraphics(GpGraphics* Graphics, GpGraphics* Source, GpCombineMode Mode) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!LiveGraphics(Source) || Mode < CombineModeReplace || Mode > CombineModeComplement) return InvalidParameter;
  // The clip passes through world coordinates: out of Source's stored units with Source's World,
  // then back into stored units with this graphics' World. Source only has to be live, and one
  // without a clip counts as an unlimited shape.
  std::optional<QPainterPath> world = WorldClipOf(Source);
  SetClipChecked(Graphics, world ? *world : QPainterPath(), !world, Mode);
  return Ok;
}

GpStatus GdipSetClipRect(GpGraphics* Graphics, REAL X, REAL Y, REAL Width, REAL Height, GpCombineMode Mode) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (Mode < CombineModeReplace || Mode > CombineModeComplement) return InvalidParameter;
  // A negative width or height is turned round first, so 10,0,-5,5 becomes 5,0,5,5 and covers the
  // same area.
  SetClipChecked(Graphics, RectPath(RectOf(X, Y, Width, Height).normalized()), false, Mode);
  return Ok;
}

GpStatus GdipSetClipRectI(GpGraphics* Graphics, Integer X, Integer Y, Integer Width, Integer Height, GpCombineMode Mode) {
  return GdipSetClipRect(Graphics, REAL(X), REAL(Y), REAL(Width), REAL(Height), Mode);
}

GpStatus GdipSetClipPath(GpGraphics* Graphics, GpPath* Path, GpCombineMode Mode) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!GpLive(Path, TGpKind::Path) || Mode < CombineModeReplace || Mode > CombineModeComplement) return InvalidParameter;
  SetClipChecked(Graphics, Path->P, false, Mode);
  return Ok;
}

GpStatus GdipSetClipRegion(GpGraphics* Graphics, GpRegion* Region, GpCombineMode Mode) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!GpLive(Region, TGpKind::Region) || Mode < CombineModeReplace || Mode > CombineModeComplement)
    return InvalidParameter;
  SetClipChecked(Graphics, Region->P, Region->Infinite, Mode);
  return Ok;
}

GpStatus GdipResetClip(GpGraphics* Graphics) {
  if (GpStatus s = Usable(Graphics)) return s;
  Graphics->S.Clip.reset();
  return Ok;
}

GpStatus GdipGetClip(GpGraphics* Graphics, GpRegion* Region) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!GpLive(Region, TGpKind::Region)) return InvalidParameter;
  std::optional<QPainterPath> world = WorldClipOf(Graphics);
  // No clip is reported as an infinite region with an empty path, the form in which
  // GdipSetClipRegion takes it back.
  Region->Infinite = !world;
  Region->P = world ? *world : QPainterPath();
  return Ok;
}

// Gives the clip's bounding box in world coordinates, which may be larger than the clip's real
// shape. Without a clip it is the whole surface taken back through World; when World cannot be
// inverted, Qt supplies the identity and the plain device size results.
GpStatus GdipGetClipBounds(GpGraphics* Graphics, GpRectF* Rect) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!Rect) return InvalidParameter;
  std::optional<QPainterPath> world = WorldClipOf(Graphics);
  QRectF r;
  if (world) {
    r = world->boundingRect();
  } else {
    bool ok = false;
    r = Graphics->S.World.inverted(&ok).mapRect(QRectF(QPointF(0, 0), Graphics->DeviceSize));
  }
  *Rect = {REAL(r.x()), REAL(r.y()), REAL(r.width()), REAL(r.height())};
  return Ok;
}

// Looks only at the clip set through these calls. With no clip the answer is false, and BaseClip
// is not consulted.
GpStatus GdipIsClipEmpty(GpGraphics* Graphics, BOOL* Result) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!Result) return InvalidParameter;
  *Result = Graphics->S.Clip && Graphics->S.Clip->boundingRect().isEmpty();
  return Ok;
}

GpStatus GdipIsVisibleRect(GpGraphics* Graphics, REAL X, REAL Y, REAL Width, REAL Height, BOOL* Result) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!Result) return InvalidParameter;
  // In the device units the graphics were made with, as its size and clips are; the painter's
  // own offset (a control inside its parent's window) is not part of them.
  const QRectF dev = Graphics->S.World.mapRect(RectOf(X, Y, Width, Height).normalized());
  QRectF visible(QPointF(0, 0), Graphics->DeviceSize);
  if (Graphics->BaseClip) {
    bool ok = false;
    // BaseClip is in painter coordinates, so it goes back through Base before it is compared. With
    // an origin at x = 100, a clip from 100 to 300 becomes 0 to 200. Only its bounding box is used
    // here.
    visible &= Graphics->Base.inverted(&ok).mapRect(Graphics->BaseClip->boundingRect());
  }
  // QRectF::intersects is false for a rectangle without width, so such a one counts as visible
  // when its top left corner lies in the visible area.
  bool vis = dev.intersects(visible) || (dev.width() == 0 && visible.contains(dev.topLeft()));
  // The caller's clip is tested by its real shape, so a rectangle inside its bounding box but
  // outside the shape is not visible.
  if (vis && Graphics->S.Clip) vis = Graphics->S.Clip->intersects(dev);
  *Result = vis;
  return Ok;
}

GpStatus GdipIsVisibleRectI(GpGraphics* Graphics, Integer X, Integer Y, Integer Width, Integer Height, BOOL* Result) {
  return GdipIsVisibleRect(Graphics, REAL(X), REAL(Y), REAL(Width), REAL(Height), Result);
}

// ---- Drawing ----------------------------------------------------------------------------------

GpStatus GdipDrawPath(GpGraphics* Graphics, GpPen* Pen, GpPath* Path) {
  // The path is checked here because Path->P is read before StrokePath makes its own checks. A
  // startup failure still takes precedence over InvalidParameter, as in the other calls.
  if (!GpLive(Path, TGpKind::Path)) return GpStarted() != Ok ? GpStarted() : InvalidParameter;
  return StrokePath(Graphics, Pen, Path->P);
}

GpStatus GdipFillPath(GpGraphics* Graphics, GpBrush* Brush, GpPath* Path) {
  if (!GpLive(Path, TGpKind::Path)) return GpStarted() != Ok ? GpStarted() : InvalidParameter;
  return Fill(Graphics, Brush, Path->P);
}

GpStatus GdipFillRegion(GpGraphics* Graphics, GpBrush* Brush, GpRegion* Region) {
  if (!GpLive(Region, TGpKind::Region)) return GpStarted() != Ok ? GpStarted() : InvalidParameter;
  if (Region->Infinite) {
    QPainterPath all;
    bool ok = false;
    // An infinite region has no outline to fill, so the surface's rectangle is used, taken back
    // through World so that the drawing transform spreads it over the whole surface again. For
    // dead graphics the rectangle is empty, and Fill then returns the error.
    all.addRect(Graphics && LiveGraphics(Graphics)
                    ? Graphics->S.World.inverted(&ok).mapRect(QRectF(QPointF(0, 0), Graphics->DeviceSize))
                    : QRectF());
    return Fill(Graphics, Brush, all);
  }
  return Fill(Graphics, Brush, Region->P);
}

GpStatus GdipFillRectangle(GpGraphics* Graphics, GpBrush* Brush, REAL X, REAL Y, REAL Width, REAL Height) {
  return Fill(Graphics, Brush, RectPath(RectOf(X, Y, Width, Height)));
}

GpStatus GdipFillRectangleI(GpGraphics* Graphics, GpBrush* Brush, Integer X, Integer Y, Integer Width, Integer Height) {
  return Fill(Graphics, Brush, RectPath(RectOf(X, Y, Width, Height)));
}

GpStatus GdipFillRectangles(GpGraphics* Graphics, GpBrush* Brush, const GpRectF* Rects, Integer Count) {
  if (!Rects || Count <= 0) return InvalidParameter;
  QPainterPath p;
  // Overlapping rectangles must stay filled. For spans 0 to 10 and 5 to 15, the shared strip
  // counts twice, which the odd-even rule would leave as a hole. As one path, a translucent brush
  // also covers that strip only once.
  p.setFillRule(Qt::WindingFill);
  for (Integer i = 0; i < Count; ++i) p.addRect(RectOf(Rects[i].X, Rects[i].Y, Rects[i].Width, Rects[i].Height));
  return Fill(Graphics, Brush, p);
}

GpStatus GdipDrawRectangle(GpGraphics* Graphics, GpPen* Pen, REAL X, REAL Y, REAL Width, REAL Height) {
  return StrokePath(Graphics, Pen, RectPath(RectOf(X, Y, Width, Height)));
}

GpStatus GdipDrawRectangleI(GpGraphics* Graphics, GpPen* Pen, Integer X, Integer Y, Integer Width, Integer Height) {
  return StrokePath(Graphics, Pen, RectPath(RectOf(X, Y, Width, Height)));
}

GpStatus GdipDrawLine(GpGraphics* Graphics, GpPen* Pen, REAL X1, REAL Y1, REAL X2, REAL Y2) {
  QPainterPath p;
  p.moveTo(X1, Y1);
  p.lineTo(X2, Y2);
  return StrokePath(Graphics, Pen, p);
}

GpStatus GdipDrawLineI(GpGraphics* Graphics, GpPen* Pen, Integer X1, Integer Y1, Integer X2, Integer Y2) {
  return GdipDrawLine(Graphics, Pen, REAL(X1), REAL(Y1), REAL(X2), REAL(Y2));
}

GpStatus GdipDrawLines(GpGraphics* Graphics, GpPen* Pen, const GpPointF* Points, Integer Count) {
  // One point makes no line, so at least two are required. All points go into a single open path,
  // so the pen's joins apply at the inner points and its caps at the two ends.
  if (!Points || Count < 2) return InvalidParameter;
  QPolygonF poly;
  for (Integer i = 0; i < Count; ++i) poly << QPointF(Points[i].X, Points[i].Y);
  return StrokePath(Graphics, Pen, PolyPath(poly, false));
}

GpStatus GdipDrawLinesI(GpGraphics* Graphics, GpPen* Pen, const GpPoint* Points, Integer Count) {
  if (!Points || Count < 2) return InvalidParameter;
  QPolygonF poly;
  for (Integer i = 0; i < Count; ++i) poly << QPointF(Points[i].X, Points[i].Y);
  return StrokePath(Graphics, Pen, PolyPath(poly, false));
}

GpStatus GdipDrawArc(GpGraphics* Graphics, GpPen* Pen, REAL X, REAL Y, REAL Width, REAL Height, REAL StartAngle,
                     REAL SweepAngle) {
  // Arcs and pies need a real ellipse to run along, so a zero or negative size is refused here,
  // before the graphics are even looked at.
  if (Width <= 0 || Height <= 0) return InvalidParameter;
  return StrokePath(Graphics, Pen, ArcPath(RectOf(X, Y, Width, Height), StartAngle, SweepAngle, false));
}

GpStatus GdipDrawArcI(GpGraphics* Graphics, GpPen* Pen, Integer X, Integer Y, Integer Width, Integer Height,
                      REAL StartAngle, REAL SweepAngle) {
  return GdipDrawArc(Graphics, Pen, REAL(X), REAL(Y), REAL(Width), REAL(Height), StartAngle, SweepAngle);
}

GpStatus GdipDrawBezier(GpGraphics* Graphics, GpPen* Pen, REAL X1, REAL Y1, REAL X2, REAL Y2, REAL X3, REAL Y3, REAL X4,
                        REAL Y4) {
  QPainterPath p;
  p.moveTo(X1, Y1);
  // Points 1 and 4 are the ends of the curve; 2 and 3 are control points that it is drawn towards.
  p.cubicTo(X2, Y2, X3, Y3, X4, Y4);
  return StrokePath(Graphics, Pen, p);
}

GpStatus GdipDrawBezierI(GpGraphics* Graphics, GpPen* Pen, Integer X1, Integer Y1, Integer X2, Integer Y2, Integer X3,
                         Integer Y3, Integer X4, Integer Y4) {
  return GdipDrawBezier(Graphics, Pen, REAL(X1), REAL(Y1), REAL(X2), REAL(Y2), REAL(X3), REAL(Y3), REAL(X4), REAL(Y4));
}

GpStatus GdipDrawEllipse(GpGraphics* Graphics, GpPen* Pen, REAL X, REAL Y, REAL Width, REAL Height) {
  return StrokePath(Graphics, Pen, EllipsePath(RectOf(X, Y, Width, Height)));
}

GpStatus GdipDrawEllipseI(GpGraphics* Graphics, GpPen* Pen, Integer X, Integer Y, Integer Width, Integer Height) {
  return StrokePath(Graphics, Pen, EllipsePath(RectOf(X, Y, Width, Height)));
}

GpStatus GdipFillEllipse(GpGraphics* Graphics, GpBrush* Brush, REAL X, REAL Y, REAL Width, REAL Height) {
  return Fill(Graphics, Brush, EllipsePath(RectOf(X, Y, Width, Height)));
}

GpStatus GdipFillEllipseI(GpGraphics* Graphics, GpBrush* Brush, Integer X, Integer Y, Integer Width, Integer Height) {
  return Fill(Graphics, Brush, EllipsePath(RectOf(X, Y, Width, Height)));
}

GpStatus GdipDrawPolygon(GpGraphics* Graphics, GpPen* Pen, const GpPointF* Points, Integer Count) {
  // Two points are enough for an outline, giving a line there and back, whereas the polygon fills
  // ask for three because two enclose no area.
  if (!Points || Count < 2) return InvalidParameter;
  QPolygonF poly;
  for (Integer i = 0; i < Count; ++i) poly << QPointF(Points[i].X, Points[i].Y);
  return StrokePath(Graphics, Pen, PolyPath(poly, true));
}

GpStatus GdipDrawPolygonI(GpGraphics* Graphics, GpPen* Pen, const GpPoint* Points, Integer Count) {
  if (!Points || Count < 2) return InvalidParameter;
  QPolygonF poly;
  for (Integer i = 0; i < Count; ++i) poly << QPointF(Points[i].X, Points[i].Y);
  return StrokePath(Graphics, Pen, PolyPath(poly, true));
}

GpStatus GdipFillPolygon(GpGraphics* Graphics, GpBrush* Brush, const GpPointF* Points, Integer Count, GpFillMode Mode) {
  // Mode must be one of the two known values, since PolyPath would treat anything other than
  // winding as alternate.
  if (!Points || Count < 3 || (Mode != FillModeAlternate && Mode != FillModeWinding)) return InvalidParameter;
  QPolygonF poly;
  for (Integer i = 0; i < Count; ++i) poly << QPointF(Points[i].X, Points[i].Y);
  return Fill(Graphics, Brush, PolyPath(poly, true, Mode));
}

GpStatus GdipFillPolygonI(GpGraphics* Graphics, GpBrush* Brush, const GpPoint* Points, Integer Count, GpFillMode Mode) {
  if (!Points || Count < 3 || (Mode != FillModeAlternate && Mode != FillModeWinding)) return InvalidParameter;
  QPolygonF poly;
  for (Integer i = 0; i < Count; ++i) poly << QPointF(Points[i].X, Points[i].Y);
  return Fill(Graphics, Brush, PolyPath(poly, true, Mode));
}

GpStatus GdipDrawPie(GpGraphics* Graphics, GpPen* Pen, REAL X, REAL Y, REAL Width, REAL Height, REAL StartAngle,
                     REAL SweepAngle) {
  if (Width <= 0 || Height <= 0) return InvalidParameter;
  return StrokePath(Graphics, Pen, ArcPath(RectOf(X, Y, Width, Height), StartAngle, SweepAngle, true));
}

GpStatus GdipDrawPieI(GpGraphics* Graphics, GpPen* Pen, Integer X, Integer Y, Integer Width, Integer Height,
                      REAL StartAngle, REAL SweepAngle) {
  return GdipDrawPie(Graphics, Pen, REAL(X), REAL(Y), REAL(Width), REAL(Height), StartAngle, SweepAngle);
}

GpStatus GdipFillPie(GpGraphics* Graphics, GpBrush* Brush, REAL X, REAL Y, REAL Width, REAL Height, REAL StartAngle,
                     REAL SweepAngle) {
  if (Width <= 0 || Height <= 0) return InvalidParameter;
  return Fill(Graphics, Brush, ArcPath(RectOf(X, Y, Width, Height), StartAngle, SweepAngle, true));
}

GpStatus GdipFillPieI(GpGraphics* Graphics, GpBrush* Brush, Integer X, Integer Y, Integer Width, Integer Height,
                      REAL StartAngle, REAL SweepAngle) {
  return GdipFillPie(Graphics, Brush, REAL(X), REAL(Y), REAL(Width), REAL(Height), StartAngle, SweepAngle);
}

GpStatus GdipDrawCurve2I(GpGraphics* Graphics, GpPen* Pen, const GpPoint* Points, Integer Count, REAL Tension) {
  if (!Points || Count < 2) return InvalidParameter;
  return StrokePath(Graphics, Pen, GpCurvePath(Points, Count, Tension, false));
}

GpStatus GdipDrawClosedCurve2I(GpGraphics* Graphics, GpPen* Pen, const GpPoint* Points, Integer Count, REAL Tension) {
  if (!Points || Count < 3) return InvalidParameter;
  return StrokePath(Graphics, Pen, GpCurvePath(Points, Count, Tension, true));
}

GpStatus GdipFillClosedCurveI(GpGraphics* Graphics, GpBrush* Brush, const GpPoint* Points, Integer Count) {
  if (!Points || Count < 3) return InvalidParameter;
  // This call has no tension argument and uses 0.5, the GDI+ default for curves.
  return Fill(Graphics, Brush, GpCurvePath(Points, Count, 0.5f, true));
}

// ---- Images -----------------------------------------------------------------------------------

GpStatus GdipDrawImageRectRect(GpGraphics* Graphics, GpImage* Image, REAL DstX, REAL DstY, REAL DstWidth,
                               REAL DstHeight, REAL SrcX, REAL SrcY, REAL SrcWidth, REAL SrcHeight, GpUnit SrcUnit,
                               GpImageAttributes* Attributes, DrawImageAbort Callback, void* CallbackData) {
  // The other image calls, cached bitmaps aside, end up here after working out their rectangles,
  // so the checks, unit conversion and attributes are handled in one place.
  if (GpStatus s = Usable(Graphics)) return s;
  if (!LiveImage(Image) || (Attributes && !GpLive(Attributes, TGpKind::Attributes))) return InvalidParameter;
  if (SrcUnit < UnitWorld || SrcUnit > UnitMillimeter) return InvalidParameter;
  if (Image->Locked) return WrongState;
  // A source rectangle in physical units is taken to pixels at the picture's own resolution (a
  // display unit is a pixel of the picture).
  if (const REAL perInch = SrcUnit == UnitPoint      ? 72
                           : SrcUnit == UnitInch     ? 1
                           : SrcUnit == UnitDocument ? 300
                           : SrcUnit == UnitMillimeter ? REAL(25.4)
                                                       : 0) {
    // Units per inch turn a length into pixels: 36 points on a 96 dpi picture are 36 * 96 / 72 =
    // 48 pixels. A picture without a positive resolution counts as 96 dpi. World, display and
    // pixel units give perInch 0 and skip this step.
    const REAL sx = (Image->DpiX > 0 ? Image->DpiX : 96) / perInch, sy = (Image->DpiY > 0 ? Image->DpiY : 96) / perInch;
    SrcX *= sx, SrcWidth *= sx, SrcY *= sy, SrcHeight *= sy;
  }
  // The callback is asked once, before anything is painted. A true answer leaves the surface
  // untouched and, coming before Begin, needs no End.
  if (Callback && Callback(CallbackData)) return Aborted;
  if (!Graphics->Begin()) return Ok;
  const QImage px = AttributedPixels(Image, Attributes);
  // A source rectangle reaching outside the picture takes the edge pixels (clamp), as the
  // default wrap mode has it.
  Graphics->Painter->drawImage(QRectF(DstX, DstY, DstWidth, DstHeight), px, QRectF(SrcX, SrcY, SrcWidth, SrcHeight));
  Graphics->End();
  return Ok;
}

GpStatus GdipDrawImageRectRectI(GpGraphics* Graphics, GpImage* Image, Integer DstX, Integer DstY, Integer DstWidth,
                                Integer DstHeight, Integer SrcX, Integer SrcY, Integer SrcWidth, Integer SrcHeight,
                                GpUnit SrcUnit, GpImageAttributes* Attributes, DrawImageAbort Callback,
                                void* CallbackData) {
  return GdipDrawImageRectRect(Graphics, Image, REAL(DstX), REAL(DstY), REAL(DstWidth), REAL(DstHeight), REAL(SrcX),
                               REAL(SrcY), REAL(SrcWidth), REAL(SrcHeight), SrcUnit, Attributes, Callback,
                               CallbackData);
}

GpStatus GdipDrawImageRect(GpGraphics* Graphics, GpImage* Image, REAL X, REAL Y, REAL Width, REAL Height) {
  // The image must be checked before its size is read for the full source rectangle; the graphics
  // are left to GdipDrawImageRectRect.
  if (!LiveImage(Image)) return GpStarted() != Ok ? GpStarted() : InvalidParameter;
  return GdipDrawImageRectRect(Graphics, Image, X, Y, Width, Height, 0, 0, REAL(Image->Pixels.width()),
                               REAL(Image->Pixels.height()), UnitPixel, nullptr, nullptr, nullptr);
}

GpStatus GdipDrawImageRectI(GpGraphics* Graphics, GpImage* Image, Integer X, Integer Y, Integer Width, Integer Height) {
  return GdipDrawImageRect(Graphics, Image, REAL(X), REAL(Y), REAL(Width), REAL(Height));
}

GpStatus GdipDrawImage(GpGraphics* Graphics, GpImage* Image, REAL X, REAL Y) {
  // Both handles are checked here because their resolutions are read below. A picture 300 pixels
  // wide at 300 dpi drawn on a 96 dpi surface comes out 300 * 96 / 300 = 96 units wide.
  if (!LiveImage(Image) || !LiveGraphics(Graphics)) return GpStarted() != Ok ? GpStarted() : InvalidParameter;
  // At its physical size: the picture's resolution against the surface's.
  const REAL w = Image->Pixels.width() * Graphics->DpiX / (Image->DpiX > 0 ? Image->DpiX : 96);
  const REAL h = Image->Pixels.height() * Graphics->DpiY / (Image->DpiY > 0 ? Image->DpiY : 96);
  return GdipDrawImageRect(Graphics, Image, X, Y, w, h);
}

GpStatus GdipDrawImageI(GpGraphics* Graphics, GpImage* Image, Integer X, Integer Y) {
  return GdipDrawImage(Graphics, Image, REAL(X), REAL(Y));
}

GpStatus GdipDrawImagePointRect(GpGraphics* Graphics, GpImage* Image, REAL X, REAL Y, REAL SrcX, REAL SrcY,
                                REAL SrcWidth, REAL SrcHeight, GpUnit SrcUnit) {
  if (!LiveImage(Image) || !LiveGraphics(Graphics)) return GpStarted() != Ok ? GpStarted() : InvalidParameter;
  // The picture keeps its physical size: the source in pixels at its resolution, drawn at the
  // surface's.
  const REAL perInch = SrcUnit == UnitPoint ? 72 : SrcUnit == UnitInch ? 1 : SrcUnit == UnitDocument ? 300
                       : SrcUnit == UnitMillimeter ? REAL(25.4) : 0;
  const REAL imageDpiX = Image->DpiX > 0 ? Image->DpiX : 96, imageDpiY = Image->DpiY > 0 ? Image->DpiY : 96;
  const REAL pixelsW = perInch ? SrcWidth * imageDpiX / perInch : SrcWidth;
  const REAL pixelsH = perInch ? SrcHeight * imageDpiY / perInch : SrcHeight;
  // One inch of a 200 dpi picture is 200 pixels, which on a 96 dpi surface gives 200 * 96 / 200 =
  // 96 units.
  const REAL w = pixelsW * Graphics->DpiX / imageDpiX;
  const REAL h = pixelsH * Graphics->DpiY / imageDpiY;
  // The source rectangle is passed on in its original unit, because GdipDrawImageRectRect converts
  // it itself; passing pixels together with SrcUnit would scale it twice.
  return GdipDrawImageRectRect(Graphics, Image, X, Y, w, h, SrcX, SrcY, SrcWidth, SrcHeight, SrcUnit, nullptr, nullptr,
                               nullptr);
}

GpStatus GdipCreateCachedBitmap(GpBitmap* Bitmap, GpGraphics* Graphics, GpCachedBitmap** Cached) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!LiveImage(Bitmap) || !Cached) return InvalidParameter;
  auto* c = new GpCachedBitmap();
  // Holds the pixels in the premultiplied format that layers and image surfaces also use, so the
  // conversion is done once here and not at each draw. The caller frees the object with
  // GdipDeleteCachedBitmap.
  c->Pixels = Bitmap->Pixels.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  GpRegister(c);
  *Cached = c;
  return Ok;
}

GpStatus GdipDeleteCachedBitmap(GpCachedBitmap* Cached) {
  if (!GpLive(Cached, TGpKind::Cached)) return InvalidParameter;
  GpUnregister(Cached);
  delete Cached;
  return Ok;
}

GpStatus GdipDrawCachedBitmap(GpGraphics* Graphics, GpCachedBitmap* Cached, Integer X, Integer Y) {
  if (GpStatus s = Usable(Graphics)) return s;
  if (!GpLive(Cached, TGpKind::Cached)) return InvalidParameter;
  // A cached bitmap is drawn unscaled: only the transform's translation applies.
  const QTransform& w = Graphics->S.World;
  // QTransform types are ordered by complexity, so anything above TxTranslate, such as scaling,
  // rotation or shear, is refused with WrongState before any painting.
  if (!w.isIdentity() && w.type() > QTransform::TxTranslate) return WrongState;
  if (!Graphics->Begin()) return Ok;
  Graphics->Painter->drawImage(QPointF(X, Y), Cached->Pixels);
  Graphics->End();
  return Ok;
}
