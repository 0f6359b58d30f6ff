// TfrxShapeView: a rectangle, rounded rectangle, ellipse, triangle, diamond or diagonal in the
// view's bounds, outlined with the frame's colour, width and style and filled with the view's
// colour and brush style.
#pragma once

#include "report/model/document/Views.h"

TESSOR_ENUM(TfrxShapeKind, skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond,
            skDiagonal1, skDiagonal2)

class TfrxShapeView : public TfrxView {
  TESSOR_CLASS(TfrxShapeView, TfrxView)
 public:
  // Printed copies are recorded with their difference text.
  explicit TfrxShapeView(TComponent* AOwner);

  // A double frame draws the figure twice, the second time inside the first.
  void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
            Extended OffsetY) override;
  String Diff(TfrxComponent* AComponent) override;
  String GetDescription() const override;
  // A new shape of the kind given by Flags.
  static TfrxShapeView* DesignCreate(TComponent* AOwner, Word Flags);

  // The corner size of the rounded rectangle in tens of report pixels; 0 for a quarter of the
  // shorter side.
  Integer Curve() const { return FCurve; }
  void SetCurve(Integer Value) { FCurve = Value; }
  TfrxShapeKind Shape() const { return FShape; }
  void SetShape(TfrxShapeKind Value) { FShape = Value; }

 private:
  void DrawPass();
  void DrawFigure();

  Integer FCurve = 0;
  TfrxShapeKind FShape = skRectangle;
};

void RegisterShapeProps();
