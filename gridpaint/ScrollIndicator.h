// THeaderDragButton: the borderless window that shows a header cell while it is dragged (the
// grid's thin scroll indicator, TScrollControl, is grid/core/model/ScrollControl.h).
#pragma once

#include "grid/core/model/StringGrid.h"

class THeaderDragButton : public TCustomControl {
  TESSOR_CLASS(THeaderDragButton, TCustomControl)
 public:
  explicit THeaderDragButton(TComponent* AOwner);
  String Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value) { FFlat = Value; }
  TRavUvuzovOvaz* Grid = nullptr;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;

 private:
  String FCaption;
  bool FFlat = false;
};
