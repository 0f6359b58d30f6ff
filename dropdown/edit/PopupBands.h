// The header and footer bands of a drop-down popup: TAdvBand with TAdvHeader and TAdvFooter
// (background, border lines, image, markup caption, the footer's size grip), and TAdvButton,
// the owner-drawn buttons a band builds from its appearance's button collection. A footer
// button with a modal result closes the popup; a button pressed with Enter or Space fires its
// band's click event like a mouse click; its caption's accelerator clicks it too.
#pragma once

#include <memory>
#include <vector>

#include "dropdown/edit/BandAppearances.h"
#include "grid/core/input/ToolButtonStyles.h"
#include "platform/ui/controls/Controls.h"

class TAdvCustomDropDown;
class TCustomImageList;
class TTimer;

TESSOR_ENUM(TAdvButtonState, absUp, absDisabled, absDown, absDropDown, absExclusive)

using TDrawBackGroundEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect)>;
using TGetTextEvent = std::function<void(TObject* Sender, String& Text)>;
using TDropDownButtonItemClick = std::function<void(TObject* Sender, Integer ButtonIndex)>;

// A plain button, or a check button that stays down until pressed again; check buttons of one
// band with the same GroupIndex keep at most one down (none only with AllowAllUp).
using TAdvButtonStyle = TVurAzurButtonStyle;

class TAdvButton : public TCustomControl {
  TESSOR_CLASS(TAdvButton, TCustomControl)
 public:
  explicit TAdvButton(TComponent* AOwner);
  ~TAdvButton() override;

  void Click() override;
  // Width and height from the caption and the image (the larger of each, not the sum).
  void AutoSizeButton();

  TAdvButtonAppearance* Appearance() const { return FAppearance; }
  void SetAppearance(TAdvButtonAppearance* Value) { FAppearance = Value; }
  void SetImages(TCustomImageList* Value) { FImages = Value; }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value) { FImageIndex = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  void SetAdvDropDown(TAdvCustomDropDown* Value) { FAdvDropDown = Value; }
  TAdvButtonState State() const { return FState; }
  bool MouseInControl() const { return FMouseInControl; }
  TAdvButtonStyle Style() const { return FStyle; }
  void SetStyle(TAdvButtonStyle Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value) { FGroupIndex = Value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value) { FAllowAllUp = Value; }
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

 protected:
  void Paint() override;
  virtual void DrawButton();
  void Dispatch(TMessage& Message) override;
  void Loaded() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;

 private:
  void UnHotTimerTick(TObject* Sender);
  // Drawn down while a press (mouse or key) lasts.
  void ShowPressed();
  void MouseEntered();
  void MouseLeft();
  void UpdateTracking();
  void UpdateExclusive();
  // The parent's painting under the button, so the rounded or clear parts show the band.
  void PaintParentBackground();
  bool Inside(Integer X, Integer Y);
  TAdvButtonAppearance* FAppearance = nullptr;
  TCustomImageList* FImages = nullptr;
  Integer FImageIndex = -1;
  TModalResult FModalResult = 0;
  TAdvCustomDropDown* FAdvDropDown = nullptr;
  TAdvButtonStyle FStyle = tasButton;
  TAdvButtonState FState = absUp;
  bool FDown = false;
  Integer FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FInitialDown = false;
  bool FMouseInControl = false;
  bool FMouseDownInControl = false;
  bool FDragging = false;
  std::unique_ptr<TTimer> FUnHotTimer;
};

class TAdvBand : public TCustomControl {
  TESSOR_CLASS(TAdvBand, TCustomControl)
 public:
  ~TAdvBand() override;

  TBandAppearance* Appearance() const { return FAppearance.get(); }
  void SetAppearance(TBandAppearance* Value) { FAppearance->Assign(Value); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value) { FImages = Value; }
  // The drop-down's own appearance settings are copied in; without one the band keeps its own.
  void SetDropDown(TAdvCustomDropDown* D);
  void RebuildButtons();
  Integer ButtonCount() const { return Integer(FButtonList.size()); }
  TAdvButton* Buttons(Integer Index) const;
  bool IsFooter() const { return FFooter; }
  bool HasSizeGrip() const;
  TRect ButtonArea();
  // Left of the last button less 2; (-1, -1, -1, -1) without buttons.
  TRect CaptionArea();
  // The sizing cursor the grip put on the screen goes (the popup closed under the pointer).
  void ReleaseGripCursor();

  TDrawBackGroundEvent OnDrawBackGround;
  TGetTextEvent OnGetText;

 protected:
  TAdvBand(TComponent* AOwner, bool Footer);
  virtual void CreateButtons();
  virtual void ClearButtons();
  virtual void ArrangeButtons();
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TBandAppearance* DropDownAppearance() const;
  void ShowScreenCursor(TCursor Cursor);
  void AppearanceChanged(TObject* Sender);
  void ButtonClicked(TObject* Sender);
  void DrawSizeGrip(const TRect& R);
  bool InGrip(Integer X, Integer Y);
  bool FFooter;
  std::unique_ptr<TBandAppearance> FAppearance;
  TCustomImageList* FImages = nullptr;
  TAdvCustomDropDown* FAdvDropDown = nullptr;
  std::vector<TAdvButton*> FButtonList;  // children owned by the band
  TCursor FOldCursor = crDefault;        // the screen cursor to show again off the grip
  bool FGripCursorShown = false;
};

class TAdvHeader : public TAdvBand {
  TESSOR_CLASS(TAdvHeader, TAdvBand)
 public:
  explicit TAdvHeader(TComponent* AOwner) : TAdvBand(AOwner, false) {}
};

class TAdvFooter : public TAdvBand {
  TESSOR_CLASS(TAdvFooter, TAdvBand)
 public:
  explicit TAdvFooter(TComponent* AOwner) : TAdvBand(AOwner, true) {}
};
