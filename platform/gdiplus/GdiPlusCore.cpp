// GDI+ start-up, memory, the live-object table, matrices, paths and regions.
#include <QLineF>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <numbers>
#include <set>
#include <unordered_set>

#include "platform/gdiplus/internal/GdiPlusObjects.h"

namespace {

// Guards Tokens and both counters below. The live-object table has its own lock, and no function
// here holds the two together: GpStarted releases this one before GpLive takes the other.
std::mutex StartLock;
// One entry per startup not yet shut down. The library counts as started while this set is not
// empty.
std::set<ULONG_PTR> Tokens;
ULONG_PTR NextToken = 1;
ULONG_PTR NextHookToken = 1;

std::mutex LiveLock;
// The set is allocated once and never deleted, so objects released during static destruction at
// exit still find a valid table. Callers must hold LiveLock while they use the reference.
std::unordered_set<const void*>& LiveSet() {
  static auto* set = new std::unordered_set<const void*>();
  return *set;
}

// Hook tokens come from their own counter and are not entered in Tokens, so hooking does not
// affect whether the library counts as started.
GpStatus HookProc(ULONG_PTR* Token) {
  if (!Token) return InvalidParameter;
  std::lock_guard<std::mutex> guard(StartLock);
  *Token = NextHookToken++;
  return Ok;
}
// HookProc keeps no record of the tokens it gives out, so there is nothing to release.
void UnhookProc(ULONG_PTR) {}

// Shared last step of the create and clone functions. The object is registered before its pointer
// is handed out, so the caller receives a handle that GpLive already accepts. Out must have been
// checked for null.
template <class T>
GpStatus Make(T** Out, T* Obj) {
  GpRegister(Obj);
  *Out = Obj;
  return Ok;
}

}  // namespace

// Decides whether a handle from the caller may be used as an object of the given kind. Null,
// deleted and unregistered addresses give false, and so does a live object of another kind, such
// as a path passed as a matrix.
bool GpLive(const void* Obj, TGpKind Kind) {
  if (!Obj) return false;
  std::lock_guard<std::mutex> guard(LiveLock);
  // Looks up the bare address before reading through it, because a stale pointer must not be
  // dereferenced. Kind is then read under the same lock, so GpUnregister, and the delete that
  // follows it, cannot slip in between.
  if (!LiveSet().count(Obj)) return false;
  return static_cast<const TGpObject*>(Obj)->Kind == Kind;
}

void GpRegister(TGpObject* Obj) {
  std::lock_guard<std::mutex> guard(LiveLock);
  LiveSet().insert(Obj);
}

void GpUnregister(TGpObject* Obj) {
  std::lock_guard<std::mutex> guard(LiveLock);
  LiveSet().erase(Obj);
}

// Takes StartLock itself, and std::mutex is not recursive, so it must not be called by code that
// already holds that lock.
GpStatus GpStarted() {
  std::lock_guard<std::mutex> guard(StartLock);
  return Tokens.empty() ? GdiplusNotInitialized : Ok;
}

// ---- Start-up -------------------------------------------------------------------------------

GpStatus GdiplusStartup(ULONG_PTR* Token, const GdiplusStartupInput* Input, GdiplusStartupOutput* Output) {
  if (!Token || !Input) return InvalidParameter;
  if (Input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
  // Without a background thread of its own GDI+ asks the caller to hook its notifications.
  if (Input->SuppressBackgroundThread && !Output) return InvalidParameter;
  std::lock_guard<std::mutex> guard(StartLock);
  *Token = NextToken++;
  // Each successful call adds its own token, so startups nest: after two startups and one shutdown
  // the set holds one token and the library is still started.
  Tokens.insert(*Token);
  if (Output) {
    // The hooks are supplied only when the background thread is suppressed. Otherwise both fields
    // are set to null, so the caller never reads leftover values.
    Output->NotificationHook = Input->SuppressBackgroundThread ? &HookProc : nullptr;
    Output->NotificationUnhook = Input->SuppressBackgroundThread ? &UnhookProc : nullptr;
  }
  return Ok;
}

// Erasing an unknown or already removed token changes nothing. Live objects are not freed here;
// the delete functions work without a startup check, so they can still be released afterwards.
void GdiplusShutdown(ULONG_PTR Token) {
  std::lock_guard<std::mutex> guard(StartLock);
  Tokens.erase(Token);
}

Integer GdiplusStartupCount() {
  std::lock_guard<std::mutex> guard(StartLock);
  return Integer(Tokens.size());
}

void* GdipAlloc(size_t Size) {
  if (GpStarted() != Ok) return nullptr;
  // A request for zero bytes becomes one byte, because malloc(0) may return null and the caller
  // would take that for a failure.
  return std::malloc(Size ? Size : 1);
}

// Makes no startup check, so memory from GdipAlloc can still be released after the last shutdown.
void GdipFree(void* Ptr) { std::free(Ptr); }

// ---- Matrices -------------------------------------------------------------------------------

#define CHECK_STARTED                        \
  if (GpStatus started_ = GpStarted()) return started_

namespace {

bool LiveMatrix(const GpMatrix* M) { return GpLive(M, TGpKind::Matrix); }

// With M scaling by 2 and Op moving by (10, 0), the point (1, 0) goes to (11, 0) and then (22, 0)
// when prepended, but to (2, 0) and then (12, 0) when appended. The product is complete before it
// is assigned, so Op may be the same object as M.
void Combine(QTransform& M, const QTransform& Op, GpMatrixOrder Order) {
  // Prepend: the operation applies first (points go through Op, then M).
  M = Order == MatrixOrderAppend ? M * Op : Op * M;
}

// Combine treats every value other than Append as Prepend, so callers have to reject unknown
// orders with this first.
bool ValidOrder(GpMatrixOrder Order) { return Order == MatrixOrderPrepend || Order == MatrixOrderAppend; }

}  // namespace

GpStatus GdipCreateMatrix(GpMatrix** Matrix) {
  // The startup check comes before the argument checks, so a call with bad arguments before
  // startup reports GdiplusNotInitialized.
  CHECK_STARTED;
  if (!Matrix) return InvalidParameter;
  return Make(Matrix, new GpMatrix());
}

// The elements follow the row-vector convention: x' = x * M11 + y * M21 + Dx and y' = x * M12 + y
// * M22 + Dy.
GpStatus GdipCreateMatrix2(REAL M11, REAL M12, REAL M21, REAL M22, REAL Dx, REAL Dy, GpMatrix** Matrix) {
  CHECK_STARTED;
  if (!Matrix) return InvalidParameter;
  auto* m = new GpMatrix();
  m->M = QTransform(M11, M12, M21, M22, Dx, Dy);
  return Make(Matrix, m);
}

// DstPlg must hold three points: where the rectangle's top-left, top-right and bottom-left corners
// go. The fourth corner follows from them. A zero width or height is refused because both are
// divisors.
GpStatus GdipCreateMatrix3(const GpRectF* Rect, const GpPointF* DstPlg, GpMatrix** Matrix) {
  CHECK_STARTED;
  if (!Rect || !DstPlg || !Matrix || Rect->Width == 0 || Rect->Height == 0) return InvalidParameter;
  // Unit square -> parallelogram, after rectangle -> unit square.
  const double m11 = (DstPlg[1].X - DstPlg[0].X) / Rect->Width, m12 = (DstPlg[1].Y - DstPlg[0].Y) / Rect->Width;
  const double m21 = (DstPlg[2].X - DstPlg[0].X) / Rect->Height, m22 = (DstPlg[2].Y - DstPlg[0].Y) / Rect->Height;
  auto* m = new GpMatrix();
  // The offset is chosen so that the rectangle's own origin lands on DstPlg[0]. For the rectangle
  // (10, 20, 100, 50) and the points (0, 0), (200, 0), (0, 50), m11 is 2, m22 is 1 and the offset
  // is (-20, -20), so (10, 20) maps to (0, 0).
  m->M = QTransform(m11, m12, m21, m22, DstPlg[0].X - Rect->X * m11 - Rect->Y * m21,
                    DstPlg[0].Y - Rect->X * m12 - Rect->Y * m22);
  return Make(Matrix, m);
}

GpStatus GdipCreateMatrix3I(const GpRect* Rect, const GpPoint* DstPlg, GpMatrix** Matrix) {
  // Only the pointers read here are checked. The startup state, Matrix and the zero sizes are left
  // to GdipCreateMatrix3.
  if (!Rect || !DstPlg) return InvalidParameter;
  GpRectF r{REAL(Rect->X), REAL(Rect->Y), REAL(Rect->Width), REAL(Rect->Height)};
  GpPointF p[3];
  for (int i = 0; i < 3; ++i) p[i] = {REAL(DstPlg[i].X), REAL(DstPlg[i].Y)};
  return GdipCreateMatrix3(&r, p, Matrix);
}

GpStatus GdipCloneMatrix(GpMatrix* Matrix, GpMatrix** Clone) {
  CHECK_STARTED;
  if (!LiveMatrix(Matrix) || !Clone) return InvalidParameter;
  auto* m = new GpMatrix();
  m->M = Matrix->M;
  return Make(Clone, m);
}

// Leaves out the startup check on purpose of use: a matrix can be deleted after GdiplusShutdown. A
// second delete of the same handle fails the live test as long as its address has not been
// registered again.
GpStatus GdipDeleteMatrix(GpMatrix* Matrix) {
  if (!LiveMatrix(Matrix)) return InvalidParameter;
  // Must come before the delete. Once the memory is freed, another thread could get the same
  // address for a new object, and a late erase would remove that object's entry.
  GpUnregister(Matrix);
  delete Matrix;
  return Ok;
}

GpStatus GdipSetMatrixElements(GpMatrix* Matrix, REAL M11, REAL M12, REAL M21, REAL M22, REAL Dx, REAL Dy) {
  CHECK_STARTED;
  if (!LiveMatrix(Matrix)) return InvalidParameter;
  Matrix->M = QTransform(M11, M12, M21, M22, Dx, Dy);
  return Ok;
}

// E must have room for six values, written in the order GdipSetMatrixElements takes them.
GpStatus GdipGetMatrixElements(const GpMatrix* Matrix, REAL* E) {
  CHECK_STARTED;
  if (!LiveMatrix(Matrix) || !E) return InvalidParameter;
  const QTransform& m = Matrix->M;
  E[0] = REAL(m.m11()), E[1] = REAL(m.m12()), E[2] = REAL(m.m21()), E[3] = REAL(m.m22());
  E[4] = REAL(m.dx()), E[5] = REAL(m.dy());
  return Ok;
}

GpStatus GdipMultiplyMatrix(GpMatrix* Matrix, GpMatrix* Other, GpMatrixOrder Order) {
  CHECK_STARTED;
  if (!LiveMatrix(Matrix) || !LiveMatrix(Other) || !ValidOrder(Order)) return InvalidParameter;
  // Matrix and Other may be the same handle, in which case the matrix is multiplied by itself.
  Combine(Matrix->M, Other->M, Order);
  return Ok;
}

GpStatus GdipTranslateMatrix(GpMatrix* Matrix, REAL Dx, REAL Dy, GpMatrixOrder Order) {
  CHECK_STARTED;
  if (!LiveMatrix(Matrix) || !ValidOrder(Order)) return InvalidParameter;
  Combine(Matrix->M, QTransform::fromTranslate(Dx, Dy), Order);
  return Ok;
}

GpStatus GdipScaleMatrix(GpMatrix* Matrix, REAL Sx, REAL Sy, GpMatrixOrder Order) {
  CHECK_STARTED;
  if (!LiveMatrix(Matrix) || !ValidOrder(Order)) return InvalidParameter;
  Combine(Matrix->M, QTransform::fromScale(Sx, Sy), Order);
  return Ok;
}

GpStatus GdipRotateMatrix(GpMatrix* Matrix, REAL Angle, GpMatrixOrder Order) {
  CHECK_STARTED;
  if (!LiveMatrix(Matrix) || !ValidOrder(Order)) return InvalidParameter;
  // The angle is in degrees. At 90 the elements are (0, 1, -1, 0), which sends (1, 0) to (0, 1):
  // clockwise on a surface whose y axis points down.
  const double a = Angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  Combine(Matrix->M, QTransform(c, s, -s, c, 0, 0), Order);
  return Ok;
}

GpStatus GdipShearMatrix(GpMatrix* Matrix, REAL ShearX, REAL ShearY, GpMatrixOrder Order) {
  CHECK_STARTED;
  if (!LiveMatrix(Matrix) || !ValidOrder(Order)) return InvalidParameter;
  // ShearX goes into M21 and ShearY into M12, so x' = x + ShearX * y and y' = y + ShearY * x.
  Combine(Matrix->M, QTransform(1, ShearY, ShearX, 1, 0, 0), Order);
  return Ok;
}

GpStatus GdipInvertMatrix(GpMatrix* Matrix) {
  CHECK_STARTED;
  if (!LiveMatrix(Matrix)) return InvalidParameter;
  bool ok = false;
  QTransform inv = Matrix->M.inverted(&ok);
  // The inverse is held apart until it is known to be valid, so a singular matrix is reported and
  // keeps its old elements.
  if (!ok || !Matrix->M.isInvertible()) return InvalidParameter;
  Matrix->M = inv;
  return Ok;
}

GpStatus GdipTransformMatrixPoints(GpMatrix* Matrix, GpPointF* Points, Integer Count) {
  CHECK_STARTED;
  if (!LiveMatrix(Matrix) || !Points || Count <= 0) return InvalidParameter;
  for (Integer i = 0; i < Count; ++i) {
    QPointF p = Matrix->M.map(QPointF(Points[i].X, Points[i].Y));
    Points[i] = {REAL(p.x()), REAL(p.y())};
  }
  return Ok;
}

GpStatus GdipTransformMatrixPointsI(GpMatrix* Matrix, GpPoint* Points, Integer Count) {
  CHECK_STARTED;
  if (!LiveMatrix(Matrix) || !Points || Count <= 0) return InvalidParameter;
  for (Integer i = 0; i < Count; ++i) {
    QPointF p = Matrix->M.map(QPointF(Points[i].X, Points[i].Y));
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    Points[i] = {Integer(std::lround(p.x())), Integer(std::lround(p.y()))};
  }
  return Ok;
}

// Transforms directions and distances rather than positions, so the offset is left out. Under a
// pure translation by (10, 20) the vector (3, 4) stays (3, 4).
GpStatus GdipVectorTransformMatrixPoints(GpMatrix* Matrix, GpPointF* Points, Integer Count) {
  CHECK_STARTED;
  if (!LiveMatrix(Matrix) || !Points || Count <= 0) return InvalidParameter;
  const QTransform& m = Matrix->M;
  for (Integer i = 0; i < Count; ++i) {
    // Both coordinates are copied first, because each result needs the old x and y and the point
    // is overwritten in place.
    const double x = Points[i].X, y = Points[i].Y;
    Points[i] = {REAL(x * m.m11() + y * m.m21()), REAL(x * m.m12() + y * m.m22())};
  }
  return Ok;
}

GpStatus GdipVectorTransformMatrixPointsI(GpMatrix* Matrix, GpPoint* Points, Integer Count) {
  CHECK_STARTED;
  if (!LiveMatrix(Matrix) || !Points || Count <= 0) return InvalidParameter;
  const QTransform& m = Matrix->M;
  for (Integer i = 0; i < Count; ++i) {
    const double x = Points[i].X, y = Points[i].Y;
    Points[i] = {Integer(std::lround(x * m.m11() + y * m.m21())), Integer(std::lround(x * m.m12() + y * m.m22()))};
  }
  return Ok;
}

GpStatus GdipIsMatrixInvertible(const GpMatrix* Matrix, BOOL* Result) {
  CHECK_STARTED;
  if (!LiveMatrix(Matrix) || !Result) return InvalidParameter;
  *Result = Matrix->M.isInvertible();
  return Ok;
}

GpStatus GdipIsMatrixIdentity(const GpMatrix* Matrix, BOOL* Result) {
  CHECK_STARTED;
  if (!LiveMatrix(Matrix) || !Result) return InvalidParameter;
  *Result = Matrix->M.isIdentity();
  return Ok;
}

// ---- Paths ----------------------------------------------------------------------------------

namespace {

bool LivePath(const GpPath* P) { return GpLive(P, TGpKind::Path); }

// The parameter angle (Qt's, counter-clockwise) of the point of an ellipse at the true angle A
// (GDI+'s, clockwise with y down).
double ParamAngle(double W, double H, double A) {
  // On a circle the two angles are the same, so only the direction is flipped. An ellipse with a
  // zero side takes this way out as well.
  if (W == H || W == 0 || H == 0) return -A;
  const double r = A * std::numbers::pi / 180;
  // An ellipse point at parameter t is (W/2 cos t, H/2 sin t), so tan t = W sin A / (H cos A). For
  // W = 200, H = 100 and A = 45 this gives about 63.4. atan2 stays within one turn, so for A = 405
  // the next step adds 360 back, giving about 423.4.
  const double t = std::atan2(W * std::sin(r), H * std::cos(r)) * 180 / std::numbers::pi;
  // The turn of the parameter nearest the true angle, so sweeps keep their length.
  return -(t + 360 * std::round((A - t) / 360));
}

// Brings the path to the point where the next segment begins. With no open figure it starts one;
// otherwise it draws a connecting line, unless the path is already there. Adding (0,0)-(10,0) and
// then (10,0)-(10,10) therefore counts three points, as the shared corner is counted once.
void Join(GpPath* P, QPointF Start) {
  if (!P->FigureOpen) {
    P->P.moveTo(Start);
    P->FigureOpen = true;
    ++P->Points;
  } else if (P->P.currentPosition() != Start) {
    P->P.lineTo(Start);
    ++P->Points;
  }
}

void AddArc(GpPath* P, double X, double Y, double W, double H, double Start, double Sweep) {
  const QRectF r(X, Y, W, H);
  const double a0 = ParamAngle(W, H, Start);
  const double a1 = ParamAngle(W, H, Start + Sweep);
  // A scratch path finds where Qt puts the start of the arc. Joining to exactly that point leaves
  // arcTo no gap to bridge with a line of its own that Points would miss.
  QPainterPath probe;
  probe.arcMoveTo(r, a0);
  Join(P, probe.currentPosition());
  // Both ends were converted separately, so their difference is the sweep in Qt's parameter angle,
  // negative for a clockwise arc. The count below uses the true sweep: 90 degrees adds 3 points,
  // 100 adds 6 and 270 adds 9. The small subtraction keeps exact multiples of 90 from rounding up,
  // and a sweep of 0 still adds 3.
  P->P.arcTo(r, a0, a1 - a0);
  // GDI+ counts an arc of up to 90 degrees as one Bézier (three more points).
  P->Points += 3 * std::max(1, Integer(std::ceil(std::abs(Sweep) / 90 - 1e-9)));
}

// Closed figures added whole.
void AddFigure(GpPath* P, const QPolygonF& Poly) {
  if (Poly.isEmpty()) return;
  // Does not go through Join, so an open figure is left as it is, with no line to the new one.
  P->P.moveTo(Poly[0]);
  for (qsizetype i = 1; i < Poly.size(); ++i) P->P.lineTo(Poly[i]);
  P->P.closeSubpath();
  P->FigureOpen = false;
  // Counts the corners only; the closing line returns to the first one and adds none.
  P->Points += Integer(Poly.size());
}

// Cardinal spline through the points as Bézier segments.
void AddCurvePoints(GpPath* P, const std::vector<QPointF>& Pts, double Tension, bool Closed) {
  const size_t n = Pts.size();
  // A single point gives no segment, so the path is left untouched.
  if (n < 2) return;
  // Supplies the neighbours beyond either end. A closed curve wraps round, so with 4 points index
  // -1 is point 3; adding n before the second remainder is needed because -1 % 4 is -1 in C++. An
  // open curve repeats its end point.
  auto at = [&](long i) {
    if (Closed) return Pts[(i % long(n) + long(n)) % long(n)];
    return Pts[std::clamp<long>(i, 0, long(n) - 1)];
  };
  const double k = Tension / 3;
  if (Closed) {
    P->P.moveTo(Pts[0]);
    P->FigureOpen = true;
  } else {
    Join(P, Pts[0]);
  }
  // A closed curve has one more segment, from the last point back to the first: 4 points give 4
  // segments instead of 3.
  const size_t segs = Closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    QPointF p0 = at(long(i) - 1), p1 = at(long(i)), p2 = at(long(i) + 1), p3 = at(long(i) + 2);
    // The control points lie along the chord between each end's neighbours, so adjoining segments
    // share a direction. For an open curve through (0,0), (30,0), (60,30) with tension 0.5, k is
    // 1/6 and the first segment's control points are (5, 0) and (20, -5). Tension 0 gives straight
    // lines.
    P->P.cubicTo(p1 + k * (p2 - p0), p2 - k * (p3 - p1), p2);
    P->Points += 3;
  }
  if (Closed) {
    P->P.closeSubpath();
    P->FigureOpen = false;
  }
}

}  // namespace

GpStatus GdipCreatePath(GpFillMode Mode, GpPath** Path) {
  CHECK_STARTED;
  if (!Path || (Mode != FillModeAlternate && Mode != FillModeWinding)) return InvalidParameter;
  auto* p = new GpPath();
  p->P.setFillRule(Mode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  return Make(Path, p);
}

GpStatus GdipDeletePath(GpPath* Path) {
  if (!LivePath(Path)) return InvalidParameter;
  // Unregistered before the delete for the same reason as in GdipDeleteMatrix.
  GpUnregister(Path);
  delete Path;
  return Ok;
}

GpStatus GdipClonePath(GpPath* Path, GpPath** Clone) {
  CHECK_STARTED;
  if (!LivePath(Path) || !Clone) return InvalidParameter;
  auto* p = new GpPath();
  p->P = Path->P;
  // The figure state and the count are copied with the outline, so segments added to the clone
  // continue its last figure just as they would in the source.
  p->FigureOpen = Path->FigureOpen;
  p->Points = Path->Points;
  return Make(Clone, p);
}

GpStatus GdipResetPath(GpPath* Path) {
  CHECK_STARTED;
  if (!LivePath(Path)) return InvalidParameter;
  // The fill rule is stored inside the QPainterPath being replaced, so it is saved and set again.
  const Qt::FillRule rule = Path->P.fillRule();
  Path->P = QPainterPath();
  Path->P.setFillRule(rule);
  Path->FigureOpen = false;
  Path->Points = 0;
  return Ok;
}

GpStatus GdipStartPathFigure(GpPath* Path) {
  CHECK_STARTED;
  if (!LivePath(Path)) return InvalidParameter;
  // Only clears the flag. The figure so far stays unclosed, and the next Join begins a new one.
  Path->FigureOpen = false;
  return Ok;
}

GpStatus GdipClosePathFigure(GpPath* Path) {
  CHECK_STARTED;
  if (!LivePath(Path)) return InvalidParameter;
  // With no open figure there is nothing to close, so repeated calls are harmless and still return
  // Ok.
  if (Path->FigureOpen) Path->P.closeSubpath();
  Path->FigureOpen = false;
  return Ok;
}

// Returns the tally kept by the functions that add to the path, not the number of elements in the
// QPainterPath.
GpStatus GdipGetPointCount(GpPath* Path, Integer* Count) {
  CHECK_STARTED;
  if (!LivePath(Path) || !Count) return InvalidParameter;
  *Count = Path->Points;
  return Ok;
}

GpStatus GdipGetPathWorldBounds(GpPath* Path, GpRectF* Bounds, const GpMatrix* Matrix, const GpPen* Pen) {
  CHECK_STARTED;
  if (!LivePath(Path) || !Bounds) return InvalidParameter;
  // A null matrix means no transform, while a handle that is not a live matrix is an error.
  if (Matrix && !LiveMatrix(Matrix)) return InvalidParameter;
  QPainterPath p = Matrix ? Matrix->M.map(Path->P) : Path->P;
  QRectF r = p.controlPointRect().isNull() ? QRectF() : p.boundingRect();
  // Half the pen width is added on each side, after the transform, so the width is not scaled by
  // Matrix. Bounds of (0, 0, 10, 10) with a pen of width 4 become (-2, -2, 14, 14). A pen that is
  // not live is ignored rather than refused.
  if (Pen && GpLive(Pen, TGpKind::Pen)) r.adjust(-Pen->Width / 2, -Pen->Width / 2, Pen->Width / 2, Pen->Width / 2);
  *Bounds = {REAL(r.x()), REAL(r.y()), REAL(r.width()), REAL(r.height())};
  return Ok;
}

GpStatus GdipIsVisiblePathPoint(GpPath* Path, REAL X, REAL Y, GpGraphics*, BOOL* Result) {
  CHECK_STARTED;
  if (!LivePath(Path) || !Result) return InvalidParameter;
  *Result = Path->P.contains(QPointF(X, Y));
  return Ok;
}

GpStatus GdipAddPathLine(GpPath* Path, REAL X1, REAL Y1, REAL X2, REAL Y2) {
  CHECK_STARTED;
  if (!LivePath(Path)) return InvalidParameter;
  Join(Path, QPointF(X1, Y1));
  Path->P.lineTo(X2, Y2);
  ++Path->Points;
  return Ok;
}

GpStatus GdipAddPathLine2(GpPath* Path, const GpPointF* Points, Integer Count) {
  CHECK_STARTED;
  if (!LivePath(Path) || !Points || Count <= 0) return InvalidParameter;
  // The first point goes through Join, so the lines carry on from an open figure. With Count 1
  // this is all that is added.
  Join(Path, QPointF(Points[0].X, Points[0].Y));
  for (Integer i = 1; i < Count; ++i) {
    Path->P.lineTo(Points[i].X, Points[i].Y);
    ++Path->Points;
  }
  return Ok;
}

GpStatus GdipAddPathLine2I(GpPath* Path, const GpPoint* Points, Integer Count) {
  // Count has to be checked before the buffer is made, since a negative value would turn into a
  // huge size. The path itself is checked in GdipAddPathLine2.
  if (!Points || Count <= 0) return InvalidParameter;
  std::vector<GpPointF> f(static_cast<size_t>(Count));
  for (Integer i = 0; i < Count; ++i) f[size_t(i)] = {REAL(Points[i].X), REAL(Points[i].Y)};
  return GdipAddPathLine2(Path, f.data(), Count);
}

GpStatus GdipAddPathRectangle(GpPath* Path, REAL X, REAL Y, REAL Width, REAL Height) {
  CHECK_STARTED;
  if (!LivePath(Path)) return InvalidParameter;
  AddFigure(Path, QPolygonF({QPointF(X, Y), QPointF(X + Width, Y), QPointF(X + Width, Y + Height), QPointF(X, Y + Height)}));
  return Ok;
}

GpStatus GdipAddPathRectangleI(GpPath* Path, Integer X, Integer Y, Integer Width, Integer Height) {
  return GdipAddPathRectangle(Path, REAL(X), REAL(Y), REAL(Width), REAL(Height));
}

GpStatus GdipAddPathArc(GpPath* Path, REAL X, REAL Y, REAL Width, REAL Height, REAL StartAngle, REAL SweepAngle) {
  CHECK_STARTED;
  if (!LivePath(Path) || Width <= 0 || Height <= 0) return InvalidParameter;
  AddArc(Path, X, Y, Width, Height, StartAngle, SweepAngle);
  return Ok;
}

GpStatus GdipAddPathPie(GpPath* Path, REAL X, REAL Y, REAL Width, REAL Height, REAL StartAngle, REAL SweepAngle) {
  CHECK_STARTED;
  if (!LivePath(Path) || Width <= 0 || Height <= 0) return InvalidParameter;
  // Clearing the flag makes the centre start a new figure. AddArc then joins the centre to the
  // start of the arc, which draws the first radius, and closeSubpath draws the second. A 90-degree
  // pie counts 5 points: the centre, the arc's start and 3 for the curve.
  Path->FigureOpen = false;
  Join(Path, QPointF(X + Width / 2.0, Y + Height / 2.0));
  AddArc(Path, X, Y, Width, Height, StartAngle, SweepAngle);
  Path->P.closeSubpath();
  Path->FigureOpen = false;
  return Ok;
}

GpStatus GdipAddPathEllipse(GpPath* Path, REAL X, REAL Y, REAL Width, REAL Height) {
  CHECK_STARTED;
  if (!LivePath(Path)) return InvalidParameter;
  Path->P.addEllipse(QRectF(X, Y, Width, Height));
  Path->FigureOpen = false;
  // One start point and four quarter arcs of three points each: 1 + 4 * 3 = 13.
  Path->Points += 13;
  return Ok;
}

GpStatus GdipAddPathPolygon(GpPath* Path, const GpPointF* Points, Integer Count) {
  CHECK_STARTED;
  if (!LivePath(Path) || !Points || Count < 3) return InvalidParameter;
  QPolygonF poly;
  for (Integer i = 0; i < Count; ++i) poly << QPointF(Points[i].X, Points[i].Y);
  AddFigure(Path, poly);
  return Ok;
}

GpStatus GdipAddPathPolygonI(GpPath* Path, const GpPoint* Points, Integer Count) {
  if (!Points || Count < 3) return InvalidParameter;
  std::vector<GpPointF> f(static_cast<size_t>(Count));
  for (Integer i = 0; i < Count; ++i) f[size_t(i)] = {REAL(Points[i].X), REAL(Points[i].Y)};
  return GdipAddPathPolygon(Path, f.data(), Count);
}

GpStatus GdipAddPathCurve(GpPath* Path, const GpPointF* Points, Integer Count) {
  CHECK_STARTED;
  if (!LivePath(Path) || !Points || Count < 2) return InvalidParameter;
  std::vector<QPointF> pts;
  for (Integer i = 0; i < Count; ++i) pts.emplace_back(Points[i].X, Points[i].Y);
  // Uses a tension of 0.5, as GdipAddPathCurveI does. Four points in a new figure count as 1 + 3 *
  // 3 = 10.
  AddCurvePoints(Path, pts, 0.5, false);
  return Ok;
}

GpStatus GdipAddPathCurve2I(GpPath* Path, const GpPoint* Points, Integer Count, REAL Tension) {
  CHECK_STARTED;
  if (!LivePath(Path) || !Points || Count < 2) return InvalidParameter;
  std::vector<QPointF> pts;
  for (Integer i = 0; i < Count; ++i) pts.emplace_back(Points[i].X, Points[i].Y);
  AddCurvePoints(Path, pts, Tension, false);
  return Ok;
}

GpStatus GdipAddPathCurveI(GpPath* Path, const GpPoint* Points, Integer Count) {
  return GdipAddPathCurve2I(Path, Points, Count, 0.5f);
}

GpStatus GdipAddPathBezier(GpPath* Path, REAL X1, REAL Y1, REAL X2, REAL Y2, REAL X3, REAL Y3, REAL X4, REAL Y4) {
  CHECK_STARTED;
  if (!LivePath(Path)) return InvalidParameter;
  // When the open figure already ends at the first point, only the other three are counted;
  // otherwise Join counts this one too.
  Join(Path, QPointF(X1, Y1));
  Path->P.cubicTo(X2, Y2, X3, Y3, X4, Y4);
  Path->Points += 3;
  return Ok;
}

// Curves drawn and filled directly (through a path of their own).
QPainterPath GpCurvePath(const GpPoint* Points, Integer Count, REAL Tension, bool Closed) {
  // A local path that is never handed to GpRegister, because only its outline leaves the function.
  // Neither the startup state nor Points is checked here, so the caller must pass at least Count
  // valid points. Fewer than two give an empty outline.
  GpPath tmp;
  std::vector<QPointF> pts;
  for (Integer i = 0; i < Count; ++i) pts.emplace_back(Points[i].X, Points[i].Y);
  AddCurvePoints(&tmp, pts, Tension, Closed);
  return tmp.P;
}

// ---- Regions --------------------------------------------------------------------------------

namespace {

bool LiveRegion(const GpRegion* R) { return GpLive(R, TGpKind::Region); }

// Stands for "everything" in boolean operations.
QPainterPath Everything() {
  QPainterPath p;
  p.addRect(QRectF(-4194304, -4194304, 8388608, 8388608));
  return p;
}

}  // namespace

// Replaces Region with the result of Region and Other under Mode. Infinite is kept as a flag
// wherever the result is exactly everything or exactly one operand; the remaining cases work on
// outlines, with the large square standing in for an infinite side. When OtherInfinite is set, the
// outline in Other is not used.
void GpCombine(GpRegion& Region, const QPainterPath& Other, bool OtherInfinite, GpCombineMode Mode) {
  GpRegion* R = &Region;
  const QPainterPath a = R->Infinite ? Everything() : R->P;
  const QPainterPath b = OtherInfinite ? Everything() : Other;
  switch (Mode) {
    case CombineModeReplace:
      R->Infinite = OtherInfinite;
      R->P = OtherInfinite ? QPainterPath() : Other;
      return;
    case CombineModeIntersect:
      // Everything intersected with the other operand is that operand, so it is taken over whole,
      // along with its infinite flag.
      if (R->Infinite) {
        R->Infinite = OtherInfinite;
        R->P = OtherInfinite ? QPainterPath() : Other;
        return;
      }
      // Intersecting with everything leaves the region as it was.
      if (OtherInfinite) return;
      R->P = a.intersected(b);
      return;
    case CombineModeUnion:
      // A union with everything is everything, whichever side is infinite. The outline is dropped
      // because the flag now says it all.
      if (R->Infinite || OtherInfinite) {
        R->Infinite = true;
        R->P = QPainterPath();
        return;
      }
      R->P = a.united(b);
      return;
    // The part covered by exactly one operand: the union less the overlap. Two infinite operands
    // therefore leave nothing.
    case CombineModeXor: R->P = a.united(b).subtracted(a.intersected(b)); break;
    // Takes Other out of the region; Complement below is the reverse and keeps what Other has
    // outside the region. Excluding a rectangle from an infinite region gives the large square
    // with a hole in it.
    case CombineModeExclude: R->P = a.subtracted(b); break;
    case CombineModeComplement: R->P = b.subtracted(a); break;
  }
  // Xor, Exclude and Complement end here. Their result is a finite outline even if an operand was
  // infinite, so the flag must be cleared or the outline would be ignored.
  R->Infinite = false;
}

namespace {

// Relies on the enum values running without gaps from Replace to Complement. An unknown mode would
// match no case in GpCombine and merely clear the infinite flag.
bool ValidCombine(GpCombineMode Mode) { return Mode >= CombineModeReplace && Mode <= CombineModeComplement; }

}  // namespace

GpStatus GdipCreateRegion(GpRegion** Region) {
  CHECK_STARTED;
  if (!Region) return InvalidParameter;
  return Make(Region, new GpRegion());
}

GpStatus GdipCreateRegionRect(const GpRectF* Rect, GpRegion** Region) {
  CHECK_STARTED;
  if (!Rect || !Region) return InvalidParameter;
  auto* r = new GpRegion();
  // The flag has to be off for the outline to count, since the queries below look at it before P.
  r->Infinite = false;
  // Negative sizes are turned round: (10, 10, -5, -5) becomes (5, 5, 5, 5).
  r->P.addRect(QRectF(Rect->X, Rect->Y, Rect->Width, Rect->Height).normalized());
  return Make(Region, r);
}

GpStatus GdipCreateRegionRectI(const GpRect* Rect, GpRegion** Region) {
  if (!Rect) return InvalidParameter;
  GpRectF r{REAL(Rect->X), REAL(Rect->Y), REAL(Rect->Width), REAL(Rect->Height)};
  return GdipCreateRegionRect(&r, Region);
}

GpStatus GdipCreateRegionPath(GpPath* Path, GpRegion** Region) {
  CHECK_STARTED;
  if (!LivePath(Path) || !Region) return InvalidParameter;
  auto* r = new GpRegion();
  r->Infinite = false;
  // Takes a copy, fill rule included, so later changes to the path or its deletion do not affect
  // the region.
  r->P = Path->P;
  return Make(Region, r);
}

GpStatus GdipCloneRegion(GpRegion* Region, GpRegion** Clone) {
  CHECK_STARTED;
  if (!LiveRegion(Region) || !Clone) return InvalidParameter;
  auto* r = new GpRegion();
  r->Infinite = Region->Infinite;
  r->P = Region->P;
  return Make(Clone, r);
}

GpStatus GdipDeleteRegion(GpRegion* Region) {
  if (!LiveRegion(Region)) return InvalidParameter;
  GpUnregister(Region);
  delete Region;
  return Ok;
}

GpStatus GdipCombineRegionRect(GpRegion* Region, const GpRectF* Rect, GpCombineMode Mode) {
  CHECK_STARTED;
  if (!LiveRegion(Region) || !Rect || !ValidCombine(Mode)) return InvalidParameter;
  QPainterPath p;
  p.addRect(QRectF(Rect->X, Rect->Y, Rect->Width, Rect->Height).normalized());
  GpCombine(*Region, p, false, Mode);
  return Ok;
}

GpStatus GdipCombineRegionPath(GpRegion* Region, GpPath* Path, GpCombineMode Mode) {
  CHECK_STARTED;
  if (!LiveRegion(Region) || !LivePath(Path) || !ValidCombine(Mode)) return InvalidParameter;
  GpCombine(*Region, Path->P, false, Mode);
  return Ok;
}

GpStatus GdipCombineRegionRegion(GpRegion* Region, GpRegion* Other, GpCombineMode Mode) {
  CHECK_STARTED;
  if (!LiveRegion(Region) || !LiveRegion(Other) || !ValidCombine(Mode)) return InvalidParameter;
  // Region and Other may be the same handle. The copy keeps the operand unchanged while GpCombine
  // writes the result into Region.
  const QPainterPath other = Other->P;
  GpCombine(*Region, other, Other->Infinite, Mode);
  return Ok;
}

GpStatus GdipGetRegionBounds(GpRegion* Region, GpGraphics*, GpRectF* Rect) {
  CHECK_STARTED;
  if (!LiveRegion(Region) || !Rect) return InvalidParameter;
  // An infinite region reports the bounds of the large square, the same extent that GpCombine
  // works with.
  QRectF r = Region->Infinite ? Everything().boundingRect() : Region->P.boundingRect();
  *Rect = {REAL(r.x()), REAL(r.y()), REAL(r.width()), REAL(r.height())};
  return Ok;
}

GpStatus GdipIsInfiniteRegion(GpRegion* Region, GpGraphics*, BOOL* Result) {
  CHECK_STARTED;
  if (!LiveRegion(Region) || !Result) return InvalidParameter;
  *Result = Region->Infinite;
  return Ok;
}

// The cheap tests run first, and simplified() is computed only if they do not settle it. It
// catches outlines that have bounds but cover nothing, such as the same rectangle added twice
// under the alternate fill rule.
GpStatus GdipIsEmptyRegion(GpRegion* Region, GpGraphics*, BOOL* Result) {
  CHECK_STARTED;
  if (!LiveRegion(Region) || !Result) return InvalidParameter;
  *Result = !Region->Infinite && (Region->P.isEmpty() || Region->P.boundingRect().isEmpty() ||
                                  Region->P.simplified().isEmpty());
  return Ok;
}

// An infinite region contains every point, so its outline is not consulted. Otherwise the
// outline's own fill rule decides.
GpStatus GdipIsVisibleRegionPoint(GpRegion* Region, REAL X, REAL Y, GpGraphics*, BOOL* Result) {
  CHECK_STARTED;
  if (!LiveRegion(Region) || !Result) return InvalidParameter;
  *Result = Region->Infinite || Region->P.contains(QPointF(X, Y));
  return Ok;
}
