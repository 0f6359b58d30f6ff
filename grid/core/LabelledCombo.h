// TVadComboBox: a combo box with an attached caption label that it places beside itself in one
// of thirteen positions and keeps in step (moved, shown, hidden and enabled with the combo). The
// grid's combo cell editor derives from it. PlaceAttachedLabel holds the placing rule.
#pragma once

#include <memory>

#include "platform/ui/ListControls.h"
#include "platform/ui/StandardControls.h"

TESSOR_ENUM(TLabelPosition, lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
            lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter,
            lpRighBottom)

// Puts Label beside Control: the position names the side (left, top, bottom, right) and the
// alignment along it; Margin is the gap. Positions are the parent's own coordinates, which a
// right-to-left parent mirrors, so a label "left" of the combo then shows on its right.
void PlaceAttachedLabel(TControl* Control, TCustomLabel* Label, TLabelPosition Position, Integer Margin);

class TVadComboBox : public TComboBox {
  TESSOR_CLASS(TVadComboBox, TComboBox)
 public:
  explicit TVadComboBox(TComponent* AOwner);
  ~TVadComboBox() override;
  // Null until a caption is given.
  TLabel* ComboLabel() const { return FLabel; }
  String LabelCaption() const;
  void SetLabelCaption(const String& Value);
  TLabelPosition LabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TLabelPosition Value);
  Integer LabelMargin() const { return FLabelMargin; }
  void SetLabelMargin(Integer Value);
  bool LabelTransparent() const { return FLabelTransparent; }
  void SetLabelTransparent(bool Value);
  // The label stays enabled while the combo is disabled.
  bool LabelAlwaysEnabled() const { return FLabelAlwaysEnabled; }
  void SetLabelAlwaysEnabled(bool Value);
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void PlaceLabel();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;

 private:
  TLabel* FLabel = nullptr;
  TLabelPosition FLabelPosition = lpLeftTop;
  Integer FLabelMargin = 4;
  bool FLabelTransparent = false;
  bool FLabelAlwaysEnabled = false;
};

void RegisterLabelledComboProps();
