// The tool bar and its buttons. TToolBar lines its children up in their order (from the right
// edge under right-to-left alignment), wrapping into rows when Wrapable, and sizes its height to
// the rows when AutoSize. TToolButton is a push button, a check button (alone, or one of a group
// of adjacent Grouped check buttons of which one at most is down), a button with a drop-down
// arrow, or a separator; it shows its image from the bar's Images (greyed, or from
// DisabledImages, when disabled) and, with ShowCaptions, its caption below the image.
#pragma once

#include "platform/ui/controls/Controls.h"

TESSOR_ENUM(TToolButtonStyle, tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider)

class TToolBar;

class TToolButton : public TGraphicControl {
  TESSOR_CLASS(TToolButton, TGraphicControl)
 public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;
  // A check button that is down may be released by a click even in a group.
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool Grouped() const { return FGrouped; }
  void SetGrouped(bool Value) { FGrouped = Value; }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  bool Indeterminate() const { return FIndeterminate; }
  void SetIndeterminate(bool Value);
  bool Marked() const { return FMarked; }
  void SetMarked(bool Value);
  TToolButtonStyle Style() const { return FStyle; }
  void SetStyle(TToolButtonStyle Value);
  // A new row of the bar starts after this button.
  bool Wrap() const { return FWrap; }
  void SetWrap(bool Value);
  // Position among the bar's buttons.
  Integer Index() const;
  TToolBar* ToolBar() const;

  void Click() override;
  // Pressed by the mouse and not yet released (or released outside).
  bool Pressed() const { return FPressed; }

  // The menu that opens under the button (its reading-start corner at the button's): from the
  // arrow of a drop-down button, from any click of a button of another style.
  TPopupMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(TPopupMenu* Value);

  // The drop-down arrow was pressed; a drop-down menu opens here.
  TNotifyEvent OnDropDown;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Dispatch(TMessage& Message) override;
  void SetParent(TWinControl* AParent) override;
  bool IsArrowAt(Integer X) const;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TToolBar;
  void UpdateBar();
  // Pops the drop-down menu up under the button; false when there is none.
  bool ShowDropdownMenu();
  TPopupMenu* FDropdownMenu = nullptr;
  bool FAllowAllUp = false;
  bool FDown = false;
  bool FGrouped = false;
  Integer FImageIndex = -1;
  bool FIndeterminate = false;
  bool FMarked = false;
  TToolButtonStyle FStyle = tbsButton;
  bool FWrap = false;
  bool FPressed = false;
  bool FMouseInside = false;
  bool FHot = false;
};

class TToolBar : public TCustomControl {
  TESSOR_CLASS(TToolBar, TCustomControl)
 public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;
  Integer ButtonCount() const;
  TToolButton* Buttons(Integer Index) const;
  Integer ButtonHeight() const { return FButtonHeight; }
  void SetButtonHeight(Integer Value);
  Integer ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(Integer Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  // Buttons without an edge until the mouse is over them.
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool ShowCaptions() const { return FShowCaptions; }
  void SetShowCaptions(bool Value);
  bool Wrapable() const { return FWrapable; }
  void SetWrapable(bool Value);
  // Space before the first button.
  Integer Indent() const { return FIndent; }
  void SetIndent(Integer Value);
  Integer RowCount() const { return FRowCount; }
  // The children keep their order; mirroring would only reverse it twice.
  void FlipChildren(bool AllLevels) override;
  // Lays the buttons out again (after a change of a button's style, caption or visibility).
  void ArrangeButtons();

 protected:
  void AlignControls(TControl* AControl, TRect& Rect) override;
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Dispatch(TMessage& Message) override;

 private:
  friend class TToolButton;
  Integer WidthOf(TControl* Control);
  Integer FButtonHeight = 22;
  Integer FButtonWidth = 23;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FDisabledImages = nullptr;
  bool FFlat = false;
  bool FShowCaptions = false;
  bool FWrapable = true;
  Integer FIndent = 0;
  Integer FRowCount = 1;
  bool FArranging = false;
};
