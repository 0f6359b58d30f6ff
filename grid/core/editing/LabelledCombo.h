// TVadComboBox: a combo box with an attached caption label that it places beside itself in one
// of thirteen positions and keeps in step (moved, shown, hidden and enabled with the combo), and
// a look of its own when asked for one: flat, a frame colour, or its drop-down button in
// explicit colours or the visual style (hovered and pressed shown). The
// grid's combo cell editor derives from it. PlaceAttachedLabel holds the placing rule and
// TAttachedLabel the label's life beside its control (the date-time picker carries one too).
#pragma once

#include <functional>
#include <memory>

#include "grid/core/editing/SpinEdit.h"  // clNoColor
#include "platform/ui/lists/ListControls.h"
#include "platform/ui/standard/StandardControls.h"

// Where the label sits, in a namespace of its own: the drop-down edit's label has a position
// type of the same name with two places more. Files of the grid say
// `using namespace GridAttachedLabel;`.
namespace GridAttachedLabel {
TESSOR_ENUM(TLabelPosition, lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
            lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter,
            lpRighBottom)
}  // namespace GridAttachedLabel

// Puts Label beside Control: the position names the side (left, top, bottom, right) and the
// alignment along it; Margin is the gap. Positions are the parent's own coordinates, which a
// right-to-left parent mirrors, so a label "left" of the combo then shows on its right.
void PlaceAttachedLabel(TControl* Control, TCustomLabel* Label, GridAttachedLabel::TLabelPosition Position, Integer Margin);

// The caption label of a control: made on the first caption (owned by the control), placed
// beside it, shown, hidden, moved and enabled with it, bold while the control has the focus
// when FocusLabel is set. The control forwards its messages and notifications.
class TAttachedLabel {
 public:
  explicit TAttachedLabel(TWinControl* Control);
  TAttachedLabel(const TAttachedLabel&) = delete;
  TAttachedLabel& operator=(const TAttachedLabel&) = delete;
  // Null until a caption is given.
  TLabel* Label() const { return FLabel; }
  String Caption() const { return FLabel ? FLabel->Caption() : String(); }
  void SetCaption(const String& Value);
  GridAttachedLabel::TLabelPosition Position() const { return FPosition; }
  void SetPosition(GridAttachedLabel::TLabelPosition Value);
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool AlwaysEnabled() const { return FAlwaysEnabled; }
  void SetAlwaysEnabled(bool Value);
  bool FocusLabel() const { return FFocusLabel; }
  void SetFocusLabel(bool Value) { FFocusLabel = Value; }
  // The label's own font; a change places the label again. Writing copies the font only while
  // the control does not take its parent's font.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  // Whether placing gives the label the label font; otherwise the label shows the control's font
  // when ShowsControlFont, else keeps the font it has (its parent's).
  std::function<bool()> ShowsOwnFont;
  bool ShowsControlFont = false;
  // A change of the label font while designing makes the control keep its own font.
  bool DesignChangeClearsParentFont = false;
  void Place();
  // The label takes the control's enabled state (unless it is always enabled).
  void FollowEnabled();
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
  GridAttachedLabel::TLabelPosition FPosition = GridAttachedLabel::lpLeftTop;
  Integer FMargin = 4;
  bool FTransparent = false;
  bool FAlwaysEnabled = false;
  bool FFocusLabel = false;
  std::unique_ptr<TFont> FFont;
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
  GridAttachedLabel::TLabelPosition LabelPosition() const { return FLabel.Position(); }
  void SetLabelPosition(GridAttachedLabel::TLabelPosition Value) { FLabel.SetPosition(Value); }
  Integer LabelMargin() const { return FLabel.Margin(); }
  void SetLabelMargin(Integer Value) { FLabel.SetMargin(Value); }
  bool LabelTransparent() const { return FLabel.Transparent(); }
  void SetLabelTransparent(bool Value) { FLabel.SetTransparent(Value); }
  // The label stays enabled while the combo is disabled.
  bool LabelAlwaysEnabled() const { return FLabel.AlwaysEnabled(); }
  void SetLabelAlwaysEnabled(bool Value) { FLabel.SetAlwaysEnabled(Value); }
  // The label's font while the combo keeps its own (ParentFont off); with ParentFont the label
  // follows the parent's font.
  TFont* LabelFont() const { return FLabel.Font(); }
  void SetLabelFont(TFont* Value) { FLabel.SetFont(Value); }
  // The list closed (after OnCloseUp).
  TNotifyEvent OnDropUp;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void PlaceLabel() { FLabel.Place(); }

  // The look. Any of Flat, ButtonColor and BorderColor makes the combo draw its own frame and
  // button over the platform's; otherwise the platform's look stands.
  // Flat also takes the parent's colour while FlatParentColor is on (the combo's own colour
  // comes back when it is no longer flat).
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  // Kept for form descriptions; no drawing reads it.
  bool Etched() const { return FEtched; }
  void SetEtched(bool Value);
  bool FlatParentColor() const { return FFlatParentColor; }
  void SetFlatParentColor(bool Value);
  // The flat frame without frame colours shows a sunken focus frame while the combo is hovered
  // or the active control.
  bool FocusBorder() const { return FFocusBorder; }
  void SetFocusBorder(bool Value);
  // The width of the dropped list (0: the combo's width).
  Integer DropWidth() const { return FDropWidth; }
  void SetDropWidth(Integer Value);
  // Selects the item with exactly this text; nothing happens when there is none.
  void SelectItem(const String& AString);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  // A line along the bottom of a flat combo.
  TColor FlatLineColor() const { return FFlatLineColor; }
  void SetFlatLineColor(TColor Value);
  TColor ButtonColor() const { return FButtonColor; }
  void SetButtonColor(TColor Value);
  TColor ButtonColorHot() const { return FButtonColorHot; }
  void SetButtonColorHot(TColor Value);
  TColor ButtonColorDown() const { return FButtonColorDown; }
  void SetButtonColorDown(TColor Value);
  TColor ButtonBorderColor() const { return FButtonBorderColor; }
  void SetButtonBorderColor(TColor Value);
  TColor ButtonTextColor() const { return FButtonTextColor; }
  void SetButtonTextColor(TColor Value);
  // Kept beside the other button colours; the arrow takes ButtonTextColor or ButtonTextColorDown.
  TColor ButtonTextColorHot() const { return FButtonTextColorHot; }
  void SetButtonTextColorHot(TColor Value);
  TColor ButtonTextColorDown() const { return FButtonTextColorDown; }
  void SetButtonTextColorDown(TColor Value);
  // The button's width: 14 to 32, other values are ignored.
  Integer ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(Integer Value);
  // The button in the visual style where one can be drawn.
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool Value);
  // The platform's own look stands for the frame unless BorderColor is set, and for the button
  // unless ButtonColor is.
  bool IsVista() const { return FIsVista; }
  void SetIsVista(bool Value);
  // False: a disabled combo in the visual style shows the 0xB99D7F frame.
  bool DisabledBorder() const { return FDisabledBorder; }
  void SetDisabledBorder(bool Value);
  bool ButtonHover() const { return FButtonHover; }
  // The combo's colour while it has the focus (clNoColor: unchanged); leaving puts back the
  // colour Init took.
  TColor FocusColor() const { return FFocusColor; }
  void SetFocusColor(TColor Value);
  // The frame's colour while the combo has the focus (over BorderColor).
  TColor FocusBorderColor() const { return FFocusBorderColor; }
  void SetFocusBorderColor(TColor Value);
  // The pointer entering the combo gives it the focus when its form is the active one.
  bool AutoFocus() const { return FAutoFocus; }
  void SetAutoFocus(bool Value) { FAutoFocus = Value; }
  // The label shows bold while the combo has the focus.
  bool FocusLabel() const { return FLabel.FocusLabel(); }
  void SetFocusLabel(bool Value) { FLabel.SetFocusLabel(Value); }
  // Takes the colour that FocusColor gives way to (at load; call again after changing Color).
  void Init();
  bool HasFocus() const { return FHasFocus; }
  // The button's rectangle in client coordinates (at the left end under right-to-left).
  TRect DropButtonRect();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  // The button shows the list open or closed.
  void DropDown() override;
  void CloseUp() override;
  bool OwnLook();
  void PaintOwnLook();

 private:
  void SetColour(TColor& Field, TColor Value);
  // A combo that takes its parent's font gives it to its label too.
  void ParentFontToLabel();
  void FocusEntered();
  void FocusLeft();
  void MouseEntered();
  TAttachedLabel FLabel{this};
  bool FFlat = false;
  bool FFlatParentColor = true;
  bool FEtched = false;
  bool FFocusBorder = false;
  bool FMouseInControl = false;
  Integer FDropWidth = 0;
  TColor FLoadedColor = clWindow;
  bool FIsWinXP = true;
  bool FIsVista = false;
  bool FDisabledBorder = true;
  bool FButtonHover = false;
  bool FButtonDown = false;
  Integer FButtonWidth = 19;
  TColor FBorderColor = clNoColor, FFlatLineColor = clNoColor;
  TColor FFocusColor = clNoColor, FFocusBorderColor = clNoColor, FNormalColor = clNoColor;
  bool FAutoFocus = false, FHasFocus = false;
  // A disabled flat combo shows its parent's colour; its own comes back when it is enabled.
  bool FOldParentColor = false;
  TColor FOldColor = clWindow;
  TColor FButtonColor = clNoColor, FButtonColorHot = clNoColor, FButtonColorDown = clNoColor;
  TColor FButtonBorderColor = clNoColor, FButtonTextColor = clNoColor, FButtonTextColorDown = clNoColor;
  TColor FButtonTextColorHot = clNoColor;
};

void RegisterLabelledComboProps();
