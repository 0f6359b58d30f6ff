// TScrollControl: the thin scroll indicator a grid lays over its right or bottom edge instead of
// a scroll bar (the ssMetro scroll look): a thumb that pages on a press beside it and drags the
// grid along, with the grid showing through around the thumb.
#pragma once

#include "grid/core/model/StringGrid.h"

TESSOR_ENUM(TScrollDirection, sdVertical, sdHorizontal)

class TScrollControl : public TCustomControl {
  TESSOR_CLASS(TScrollControl, TCustomControl)
 public:
  explicit TScrollControl(TComponent* AOwner);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  Integer ScrollWidth() const { return FScrollWidth; }
  void SetScrollWidth(Integer Value) { FScrollWidth = Value; }
  TScrollDirection Direction() const { return FDirection; }
  void SetDirection(TScrollDirection Value) { FDirection = Value; }
  // The grid it scrolls: its parent when that is a string grid.
  TRavUvuzovOvaz* Grid() const;
  // Thumb position and size along the track; false when everything fits (no thumb). A
  // right-to-left grid's columns start at its right edge, and so does the horizontal track.
  bool ThumbGeometry(Integer& Pos, Integer& Size) const;
  bool Dragging() const { return FDragging; }

  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 protected:
  void Paint() override;
  // The grid under the control is painted first, so that it shows around the thumb.
  void WMPaint(TMessage& Message) override;

 private:
  Integer Length() const;
  bool Mirrored() const;
  TColor FColor = 0xC0C0C0;
  Integer FScrollWidth = 4;
  TScrollDirection FDirection = sdVertical;
  bool FDragging = false;
  Integer FPressAt = 0, FPressFirst = 0;
};
