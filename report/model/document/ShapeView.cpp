/*
 * Draws a geometric figure inside a view's bounds, and records and publishes what it adds to a
 * plain view. Draw computes the device rectangle with SetupDrawArea, DrawPass then sets the canvas
 * pen and brush from the frame and colours, and DrawFigure issues the drawing calls for the chosen
 * shape. They share the inherited FCanvas, FX to FY1 and FFrameWidth, so a pass needs
 * SetupDrawArea to have run for the current bounds. A double frame runs the sequence twice with
 * temporarily changed bounds.
 */
#include "report/model/document/ShapeView.h"

#include <algorithm>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "report/model/document/DataSets.h"
#include "report/model/base/StringTable.h"
#include "report/model/document/ViewProperties.h"

TESSOR_IMPLEMENT_CLASS(TfrxShapeView, TfrxView)

TfrxShapeView::TfrxShapeView(TComponent* AOwner) : TfrxView(AOwner) {
  // TfrxView's constructor has just included this flag, so it is taken out here, after the base
  // part is built.
  FComponentStyle.Exclude(csDefaultDiff);
}

String TfrxShapeView::GetDescription() const { return ResourceTable()->Get(u"obShape"); }

TfrxShapeView* TfrxShapeView::DesignCreate(TComponent* AOwner, Word Flags) {
  auto* shape = new TfrxShapeView(AOwner);
  shape->SetIsDesigning(true);
  // A number beyond the last kind, such as 7, leaves the default rectangle.
  if (Flags <= skDiagonal2) shape->SetShape(TfrxShapeKind(Flags));
  return shape;
}

void TfrxShapeView::DrawFigure() {
  TCanvas* c = FCanvas;
  switch (FShape) {
    case skRectangle: c->Rectangle(FX, FY, FX1 + 1, FY1 + 1); break;
    case skRoundRectangle: {
      // With Curve 0 a figure of 80 by 40 pixels gets 40 / 4 = 10; Curve 2 at scale 1.5 gets 30.
      const Integer r =
          FCurve == 0 ? std::min(FDX, FDY) / 4 : frxDeviceRound(FCurve * FScaleX * 10);
      c->RoundRect(FX, FY, FX1 + 1, FY1 + 1, r, r);
      break;
    }
    case skEllipse: c->Ellipse(FX, FY, FX1 + 1, FY1 + 1); break;
    case skTriangle:
      c->Polygon({TPoint(FX1, FY1), TPoint(FX, FY1), TPoint(FX + FDX / 2, FY), TPoint(FX1, FY1)});
      break;
    case skDiamond:
      c->Polygon({TPoint(FX + FDX / 2, FY), TPoint(FX1, FY + FDY / 2), TPoint(FX + FDX / 2, FY1),
                  TPoint(FX, FY + FDY / 2)});
      break;
    case skDiagonal1:
    case skDiagonal2: {
      // FFrameWidth lines of one pixel: as thick as the frame, like every other figure.
      TPen* pen = c->Pen();
      // DrawThickLine repeats the canvas pen side by side, so a wider pen would thicken the result
      // again; the old width is put back afterwards.
      const Integer width = pen->Width();
      pen->SetWidth(1);
      if (FShape == skDiagonal1)
        DrawThickLine(FX, FY1, FX1, FY, FFrameWidth);
      else
        DrawThickLine(FX, FY, FX1, FY1, FFrameWidth);
      pen->SetWidth(width);
      break;
    }
  }
}

void TfrxShapeView::DrawPass() {
  if (!FCanvas) return;
  TfrxFrame* f = Frame();
  TPen* pen = FCanvas->Pen();
  TBrush* brush = FCanvas->Brush();
  pen->SetColor(f->Color());
  pen->SetWidth(std::max(FFrameWidth, 0));
  brush->SetStyle(bsSolid);
  SetBkMode(FCanvas->Handle(), OPAQUE);
  // Pen styles share the ordinals of the first frame styles; the two dotted frame styles draw
  // as the nearest pen styles.
  TPenStyle style = psSolid;
  switch (f->Style()) {
    case fsDash: style = psDash; break;
    case fsDot:
    case fsAltDot: style = psDot; break;
    case fsDashDot: style = psDashDot; break;
    case fsDashDotDot: style = psDashDotDot; break;
    case fsSquare: style = psDash; break;
    default: break;
  }
  if (f->Color() == clNone) style = psClear;
  pen->SetStyle(style);
  // A brush style other than solid takes two drawings: a solid fill in the view's colour, if it
  // has one, then the figure again with that style and the frame's colour.
  if (BrushStyle() != bsSolid) {
    if (Color() != clNone) {
      brush->SetColor(Color());
      DrawFigure();
    }
    brush->SetStyle(BrushStyle());
    brush->SetColor(f->Color());
    DrawFigure();
  } else if (Color() == clNone) {
    brush->SetStyle(bsClear);
    DrawFigure();
  } else {
    brush->SetColor(Color());
    DrawFigure();
  }
}

void TfrxShapeView::Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
                         Extended OffsetY) {
  TfrxFrame* f = Frame();
  if (f->Style() != fsDouble) {
    SetupDrawArea(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
    DrawPass();
    return;
  }
  // The outer figure, then a smaller one inside it, both solid. Drawing leaves the object as
  // it was: bounds, frame style and the style of every side.
  TfrxFrameLine* const lines[] = {f->LeftLine(), f->TopLine(), f->RightLine(), f->BottomLine()};
  // Setting the frame's style overwrites all four sides, so each side's own style is kept for the
  // restore.
  const TfrxFrameStyle sides[] = {lines[0]->Style(), lines[1]->Style(), lines[2]->Style(),
                                  lines[3]->Style()};
  const Extended left = Left(), top = Top(), width = Width(), height = Height();
  TScopeExit restore([&] {
    // The frame's style goes back first, because setting it would wipe out the sides' styles.
    f->SetStyle(fsDouble);
    for (int i = 0; i < 4; ++i) lines[i]->SetStyle(sides[i]);
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
  });
  f->SetStyle(fsSolid);
  SetupDrawArea(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  DrawPass();
  const Extended w = f->Width();
  // Moved in by multiples of the frame width: by a, and made smaller by b across, c down.
  auto inset = [&](Extended a, Extended b, Extended c) {
    SetBounds(Left() + a * w, Top() + a * w, Width() - b * w, Height() - c * w);
  };
  switch (FShape) {
    case skRectangle:
    case skRoundRectangle:
    case skEllipse: inset(2, 4, 4); break;
    // For w = 1 the triangle moves in by 4 on the left, right and top but only by 2 at the bottom,
    // since 6 - 4 = 2.
    case skTriangle: inset(4, 8, 6); break;
    case skDiamond: inset(3, 6, 6); break;
    case skDiagonal1:
    case skDiagonal2: SetLeft(Left() + 2 * w); break;
  }
  // The device coordinates were computed from the old bounds and have to be worked out again.
  SetupDrawArea(Canvas, ScaleX, ScaleY, OffsetX, OffsetY);
  DrawPass();
}

String TfrxShapeView::Diff(TfrxComponent* AComponent) {
  String s = TfrxView::Diff(AComponent);
  auto* ref = dynamic_cast<TfrxShapeView*>(AComponent);
  if (ref && FShape != ref->FShape) s += u" Shape=\"" + IntToStr(Integer(FShape)) + u"\"";
  return s;
}

void RegisterShapeProps() {
  RegisterClassProps<TfrxShapeView>([](TPropRegistrar<TfrxShapeView>& r) {
    // The defaults equal the initial values of FCurve and FShape and have to change with them.
    r.Property(u"Curve", &TfrxShapeView::Curve, &TfrxShapeView::SetCurve).Default(0);
    r.Property(u"Shape", &TfrxShapeView::Shape, &TfrxShapeView::SetShape).Default(skRectangle);
    PublishViewProps(r, {u"BrushStyle", u"Color", u"Cursor", u"Frame", u"TagStr", u"URL"});
  });
}
