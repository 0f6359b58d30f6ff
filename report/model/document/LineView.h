// Lines: TfrxCustomLineView (a horizontal, vertical or diagonal line with optional arrow heads at
// either end) and the published TfrxLineView.
#pragma once

#include "report/model/document/Views.h"

class TfrxCustomLineView : public TfrxStretcheable {
  TESSOR_CLASS(TfrxCustomLineView, TfrxStretcheable)
 public:
  // Printed copies are recorded with their difference text.
  explicit TfrxCustomLineView(TComponent* AOwner);

  // A line that is not diagonal is first made strictly horizontal or vertical (the object
  // changes): vertical when it is at least as tall as wide.
  void Draw(TCanvas* Canvas, Extended ScaleX, Extended ScaleY, Extended OffsetX,
            Extended OffsetY) override;
  String GetDescription() const override;

  bool Diagonal() const { return FDiagonal; }
  void SetDiagonal(bool Value) { FDiagonal = Value; }
  bool ArrowEnd() const { return FArrowEnd; }
  void SetArrowEnd(bool Value) { FArrowEnd = Value; }
  // Report pixels.
  Integer ArrowLength() const { return FArrowLength; }
  void SetArrowLength(Integer Value) { FArrowLength = Value; }
  bool ArrowSolid() const { return FArrowSolid; }
  void SetArrowSolid(bool Value) { FArrowSolid = Value; }
  bool ArrowStart() const { return FArrowStart; }
  void SetArrowStart(bool Value) { FArrowStart = Value; }
  // Half the base of an arrow head, report pixels.
  Integer ArrowWidth() const { return FArrowWidth; }
  void SetArrowWidth(Integer Value) { FArrowWidth = Value; }

  // The two corners of the base of an arrow head with its tip at (x2, y2) on the line from
  // (x1, y1), device pixels unrounded.
  struct TArrowBase {
    Extended X1, Y1, X2, Y2;
  };
  TArrowBase ArrowBase(Integer x1, Integer y1, Integer x2, Integer y2) const;

 private:
  void DrawArrow(Integer x1, Integer y1, Integer x2, Integer y2);

  bool FDiagonal = false;
  bool FArrowEnd = false;
  Integer FArrowLength = 20;
  bool FArrowSolid = false;
  bool FArrowStart = false;
  Integer FArrowWidth = 5;
};

class TfrxLineView : public TfrxCustomLineView {
  TESSOR_CLASS(TfrxLineView, TfrxCustomLineView)
 public:
  explicit TfrxLineView(TComponent* AOwner) : TfrxCustomLineView(AOwner) {}
  // A line made in a designer: Flags not 0 makes it diagonal, 2 or 4 gives it an arrow at the
  // end, 3 or 4 one at the start.
  static TfrxLineView* DesignCreate(TComponent* AOwner, Word Flags);
};

void RegisterLineProps();
