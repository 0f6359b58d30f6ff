// TVadComboBox: a combo box with an attached caption label that it places beside itself in one
// of thirteen positions and keeps in step (moved, shown, hidden and enabled with the combo). The
// grid's combo cell editor derives from it. PlaceAttachedLabel holds the placing rule and
// TAttachedLabel the label's life beside its control (the date-time picker carries one too).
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

// The caption label of a control: made on the first caption (owned by the control), placed
// beside it, shown, hidden, moved and enabled with it, bold while the control has the focus
// when FocusLabel is set. The control forwards its messages and notifications.
class TAttachedLabel {
 public:
  explicit TAttachedLabel(TWinControl* Control) : FControl(Control) {}
  TAttachedLabel(const TAttachedLabel&) = delete;
  TAttachedLabel& operator=(const TAttachedLabel&) = delete;
  // Null until a caption is given.
  TLabel* Label() const { return FLabel; }
  String Caption() const { return FLabel ? FLabel->Caption() : String(); }
  void SetCaption(const String& Value);
  TLabelPosition Position() const { return FPosition; }
  void SetPosition(TLabelPosition Value);
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool AlwaysEnabled() const { return FAlwaysEnabled; }
  void SetAlwaysEnabled(bool Value);
  bool FocusLabel() const { return FFocusLabel; }
  void SetFocusLabel(bool Value) { FFocusLabel = Value; }
  void Place();
  // After the control handled Message: follows its visibility, enabled state, direction and focus.
  void ControlMessage(const TMessage& Message);
  // From the control's Notification: the label is gone.
  void Removed(TComponent* AComponent);
  // Clicks on the label.
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;

 private:
  TWinControl* FControl;
  TLabel* FLabel = nullptr;
  TLabelPosition FPosition = lpLeftTop;
  Integer FMargin = 4;
  bool FTransparent = false;
  bool FAlwaysEnabled = false;
  bool FFocusLabel = false;
};

class TVadComboBox : public TComboBox {
  TESSOR_CLASS(TVadComboBox, TComboBox)
 public:
  explicit TVadComboBox(TComponent* AOwner);
  ~TVadComboBox() override;
  // Null until a caption is given.
  TLabel* ComboLabel() const { return FLabel.Label(); }
  String LabelCaption() const { return FLabel.Caption(); }
  void SetLabelCaption(const String& Value) { FLabel.SetCaption(Value); }
  TLabelPosition LabelPosition() const { return FLabel.Position(); }
  void SetLabelPosition(TLabelPosition Value) { FLabel.SetPosition(Value); }
  Integer LabelMargin() const { return FLabel.Margin(); }
  void SetLabelMargin(Integer Value) { FLabel.SetMargin(Value); }
  bool LabelTransparent() const { return FLabel.Transparent(); }
  void SetLabelTransparent(bool Value) { FLabel.SetTransparent(Value); }
  // The label stays enabled while the combo is disabled.
  bool LabelAlwaysEnabled() const { return FLabel.AlwaysEnabled(); }
  void SetLabelAlwaysEnabled(bool Value) { FLabel.SetAlwaysEnabled(Value); }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void PlaceLabel() { FLabel.Place(); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;

 private:
  TAttachedLabel FLabel{this};
};

void RegisterLabelledComboProps();
