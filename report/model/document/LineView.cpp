/*
 * Draws line objects with optional arrow heads and publishes their properties. Draw first settles
 * the direction of a line that is not diagonal, then computes the device coordinates, paints the
 * line as one frame side or as a thick diagonal, and adds the heads last. DrawArrow gets the
 * corners of a head from ArrowBase, which works in unrounded device pixels, and rounds them just
 * before painting.
 */
#include "report/model/document/LineView.h"

#include <cmath>
#include <vector>

#include "report/model/document/DataSets.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/ViewProperties.h"

TESSOR_IMPLEMENT_CLASS(TfrxCustomLineView, TfrxStretcheable)
TESSOR_IMPLEMENT_CLASS(TfrxLineView, TfrxCustomLineView)

TfrxCustomLineView::TfrxCustomLineView(TComponent* AOwner) : TfrxStretcheable(AOwner) {
  FComponentStyle.Exclude(csDefaultDiff);
}

String TfrxCustomLineView::GetDescription() const { return ResourceTable()->Get(u"obLine"); }

TfrxLineView* TfrxLineView::DesignCreate(TComponent* AOwner, Word Flags) {
  auto* line = new TfrxLineView(AOwner);
  line->SetIsDesigning(true);
  // Any nonzero value counts here, so 1 gives a plain diagonal and 4 a diagonal with both heads.
  line->SetDiagonal(Flags != 0);
  line->SetArrowEnd(Flags == 2 || Flags == 4);
  line->SetArrowStart(Flags == 3 || Flags == 4);
  return line;
}

TfrxCustomLineView::TArrowBase TfrxCustomLineView::ArrowBase(Integer x1, Integer y1, Integer x2,
                                                             Integer y2) const {
  // Both measures use the horizontal scale, so a head keeps its proportions when the two scales
  // differ.
  const Extended w = FArrowWidth * FScaleX, L = FArrowLength * FScaleX;
  Extended xa, ya;
  TArrowBase b{};
  // With 8 device pixels or less between the ends horizontally, the slope would be huge or a
  // division by zero; such lines take the vertical branch below.
  if (std::abs(x2 - x1) > 8) {
    // The line is written as y = k * x + m.
    const Extended k = Extended(y2 - y1) / (x2 - x1);
    const Extended m = (Extended(x2) * y1 - Extended(y2) * x1) / (x2 - x1);
    // Where the circle of radius L around the tip meets the line.
    const Extended a = 1 + k * k;
    // Putting y = k * x + m into the circle equation gives a * x * x + bq * x + c = 0.
    const Extended bq = 2 * (k * (m - y2) - x2);
    const Extended c = Extended(x2) * x2 + (m - y2) * (m - y2) - L * L;
    // The clamp keeps a rounding error from passing a negative number to sqrt.
    const Extended root = std::sqrt(std::max<Extended>(bq * bq - 4 * a * c, 0));
    // The larger root is tried first and dropped if it lies beyond both ends. From (0, 0) to (100,
    // 0) with L 20, the roots are 120 and 80; 120 is outside, so the base sits at x 80, and with w
    // 5 its corners are (80, -5) and (80, 5).
    xa = (-bq + root) / (2 * a);
    const bool outside = (x1 < xa && x2 < xa) || (x1 > xa && x2 > xa);
    if (outside) xa = (-bq - root) / (2 * a);
    ya = m + k * xa;
    if (y2 != y1) {
      // The corners lie w to either side of the base point, at right angles to the line.
      const Extended alpha = std::atan(k);
      b = {xa + std::sin(alpha) * w, ya - std::cos(alpha) * w, xa - std::sin(alpha) * w,
           ya + std::cos(alpha) * w};
    } else {
      b = {xa, ya - w, xa, ya + w};
    }
  } else {
    xa = x2;
    // The base is tried above the tip first. From (0, 0) to (0, 100) with L 20 it lies at y 80;
    // from (0, 100) to (0, 0) the value -20 is off the line, so 20 is taken.
    ya = y2 - L;
    const bool between = (ya >= std::min(y1, y2) && ya <= std::max(y1, y2));
    if (!between) ya = y2 + L;
    b = {xa - w, ya, xa + w, ya};
  }
  return b;
}

void TfrxCustomLineView::DrawArrow(Integer x1, Integer y1, Integer x2, Integer y2) {
  const TArrowBase b = ArrowBase(x1, y1, x2, y2);
  const TPoint tip(x2, y2);
  const TPoint c1(frxDeviceRound(b.X1), frxDeviceRound(b.Y1));
  const TPoint c2(frxDeviceRound(b.X2), frxDeviceRound(b.Y2));
  if (FArrowSolid) {
    FCanvas->Brush()->SetStyle(bsSolid);
    FCanvas->Brush()->SetColor(Frame()->Color());
    FCanvas->Polygon({tip, c1, c2, tip});
  } else {
    // Draw sets the pen to width 1 for a diagonal line, so the open head sets its own, scaled
    // width.
    FCanvas->Pen()->SetWidth(frxDeviceRound(Frame()->Width() * FScaleX));
    FCanvas->Polyline({c1, tip, c2});
  }
}

void TfrxCustomLineView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY,
                              Extended OffsetX, Extended OffsetY) {
  if (!FDiagonal) {
    if (Height() >= Width()) {
      SetWidth(0);
      Frame()->SetTyp({ftLeft});
    } else {
      SetHeight(0);
      Frame()->SetTyp({ftTop});
    }
  }
  SetupDrawArea(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  if (!FCanvas) return;
  if (!FDiagonal) {
    PaintFrame();
  } else {
    TfrxFrame* f = Frame();
    // Returning here also skips the arrow heads. The negated test catches a width that is not a
    // number as well.
    if (f->Color() == clNone || !(f->Width() > 0)) return;
    TBrush* brush = FCanvas->Brush();
    if (Color() == clNone) {
      brush->SetStyle(bsClear);
    } else {
      brush->SetStyle(bsSolid);
      brush->SetColor(Color());
    }
    TPen* pen = FCanvas->Pen();
    pen->SetColor(f->Color());
    pen->SetWidth(1);
    // Frame styles below fsDouble are taken over by value as pen styles; from fsDouble on the line
    // is drawn solid.
    pen->SetStyle(f->Style() < fsDouble ? TPenStyle(f->Style()) : psSolid);
    DrawThickLine(FX, FY, FX1, FY1, FFrameWidth);
  }
  // The ends are swapped because DrawArrow puts the tip at its second point.
  if (FArrowStart) DrawArrow(FX1, FY1, FX, FY);
  if (FArrowEnd) DrawArrow(FX, FY, FX1, FY1);
}

void RegisterLineProps() {
  RegisterClassProps<TfrxCustomLineView>([](TPropRegistrar<TfrxCustomLineView>& r) {
    PublishViewProps(r, {u"TagStr"});
  });
  RegisterClassProps<TfrxLineView>([](TPropRegistrar<TfrxLineView>& r) {
    using L = TfrxCustomLineView;
    // These defaults repeat the field initialisers in the class and have to change together with
    // them.
    r.Property(u"ArrowEnd", &L::ArrowEnd, &L::SetArrowEnd).Default(false);
    r.Property(u"ArrowLength", &L::ArrowLength, &L::SetArrowLength).Default(20);
    r.Property(u"ArrowSolid", &L::ArrowSolid, &L::SetArrowSolid).Default(false);
    r.Property(u"ArrowStart", &L::ArrowStart, &L::SetArrowStart).Default(false);
    r.Property(u"ArrowWidth", &L::ArrowWidth, &L::SetArrowWidth).Default(5);
    PublishViewProps(r, {u"Frame"});
    r.Property(u"Diagonal", &L::Diagonal, &L::SetDiagonal).Default(false);
  });
}
