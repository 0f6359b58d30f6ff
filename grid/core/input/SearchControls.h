// The controls of the grid's search bar: TVurAzurButton (a windowless push button with flat,
// gradient and glyph looks, toggle and group behaviour) and TVurAzurButtonActionLink (its tie
// to an action), TDedIzodiVor (a check box that draws
// itself), TRetEdit (an edit box that reports Return and Ctrl+Return) and TSearchPanel (the bar
// itself: search text, find next and previous, highlight, match case and close).
#pragma once

#include <memory>

#include "grid/core/input/ToolButtonStyles.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/standard/Panels.h"
#include "platform/ui/standard/StandardControls.h"

class TRavUvuzovOvaz;


class TVurAzurButton : public TGraphicControl {
  TESSOR_CLASS(TVurAzurButton, TGraphicControl)
 public:
  explicit TVurAzurButton(TComponent* AOwner);
  ~TVurAzurButton() override;
  void Click() override;

  TBitmap* Glyph() const { return FGlyph.get(); }
  // Also makes GlyphDisabled a grey copy while it is empty.
  void SetGlyph(TBitmap* Value);
  TBitmap* GlyphHot() const { return FGlyphHot.get(); }
  void SetGlyphHot(TBitmap* Value);
  TBitmap* GlyphDown() const { return FGlyphDown.get(); }
  void SetGlyphDown(TBitmap* Value);
  TBitmap* GlyphDisabled() const { return FGlyphDisabled.get(); }
  void SetGlyphDisabled(TBitmap* Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  bool Shaded() const { return FShaded; }
  void SetShaded(bool Value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  bool Rounded() const { return FRounded; }
  void SetRounded(bool Value);
  TVurAzurButtonStyle Style() const { return FStyle; }
  void SetStyle(TVurAzurButtonStyle Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  bool DropDownButton() const { return FDropDownButton; }
  void SetDropDownButton(bool Value);
  // Shown under the button when its drop-down part is pressed; forgotten when it is freed.
  TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; Invalidate(); }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value) { FColorTo = Value; Invalidate(); }
  TColor ColorHot() const { return FColorHot; }
  void SetColorHot(TColor Value) { FColorHot = Value; }
  TColor ColorHotTo() const { return FColorHotTo; }
  void SetColorHotTo(TColor Value) { FColorHotTo = Value; }
  TColor ColorDown() const { return FColorDown; }
  void SetColorDown(TColor Value) { FColorDown = Value; }
  TColor ColorDownTo() const { return FColorDownTo; }
  void SetColorDownTo(TColor Value) { FColorDownTo = Value; }
  TColor ColorChecked() const { return FColorChecked; }
  void SetColorChecked(TColor Value) { FColorChecked = Value; Invalidate(); }
  TColor ColorCheckedTo() const { return FColorCheckedTo; }
  void SetColorCheckedTo(TColor Value) { FColorCheckedTo = Value; Invalidate(); }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { FBorderColor = Value; Invalidate(); }
  TColor BorderHotColor() const { return FBorderHotColor; }
  void SetBorderHotColor(TColor Value) { FBorderHotColor = Value; }
  TColor BorderDownColor() const { return FBorderDownColor; }
  void SetBorderDownColor(TColor Value) { FBorderDownColor = Value; }
  bool AutoThemeAdapt() const { return FAutoThemeAdapt; }
  void SetAutoThemeAdapt(bool Value);
  bool AutoXPStyle() const { return FAutoXPStyle; }
  void SetAutoXPStyle(bool Value) { FAutoXPStyle = Value; Invalidate(); }
  // The colour sets 1 (classic) to 4 (the three schemes of the blue-green-silver style).
  void SetLook(Integer Look);
  Integer Look() const { return FLook; }
  TButtonState State() const { return FState; }
  bool MouseInControl() const { return FMouseInControl; }
  TNotifyEvent OnDropDown;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;

 protected:
  void Paint() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Dispatch(TMessage& Message) override;
  TControlActionLink* CreateActionLink() override;

 private:
  void NotifyGroup();
  void UpdateHover();
  void BuildShade();
  void FollowTheme();
  // The steps of Paint.
  void PaintFlatFace(TRect& R, bool Hot);
  void PaintPushFace(TRect& R, bool Hot, bool Pressed);
  void PaintGlyphAndCaption(const TRect& R, bool Hot, bool Pressed, Integer OX, Integer OY);
  std::unique_ptr<TBitmap> FGlyph, FGlyphHot, FGlyphDown, FGlyphDisabled, FGlyphShade;
  TButtonLayout FLayout = blGlyphLeft;
  Integer FMargin = -1, FSpacing = 4;
  bool FFlat = true, FShaded = true, FShowCaption = true, FRounded = false;
  TVurAzurButtonStyle FStyle = tasButton;
  bool FDown = false, FAllowAllUp = false, FDropDownButton = false;
  Integer FGroupIndex = 0;
  TPopupMenu* FDropDownMenu = nullptr;
  TColor FColor = clBtnFace, FColorTo = clNone;
  TColor FColorHot = TColor(13289415), FColorHotTo = clNone;
  TColor FColorDown = TColor(14210002), FColorDownTo = clNone;
  TColor FColorChecked = clGray, FColorCheckedTo = clNone;
  TColor FBorderColor = clNone, FBorderHotColor = clNone, FBorderDownColor = clNone;
  bool FAutoThemeAdapt = false, FAutoXPStyle = false;
  TButtonState FState = bsUp;
  bool FMouseInControl = false, FDragging = false;
  Integer FLook = 0;
};

// Besides caption, enabled, hint and visible, the button's Down follows the action's checked
// state (for a grouped button that may be all up) and its GroupIndex the action's group, each
// only while the button still shows what the action showed; the action list's image of the
// action fills an empty Glyph. The whole state is copied when the action is assigned.
class TVurAzurButtonActionLink : public TControlActionLink {
  TESSOR_CLASS(TVurAzurButtonActionLink, TControlActionLink)
 public:
  explicit TVurAzurButtonActionLink(TVurAzurButton* AClient);
  void SetAction(TBasicAction* Value) override;
  void SetChecked(bool Value) override;
  void SetGroupIndex(Integer Value) override;
  void SetImageIndex(Integer Value) override;

 protected:
  bool IsCaptionLinked() override;
  bool IsCheckedLinked() override;
  bool IsGroupIndexLinked() override;

 private:
  TVurAzurButton* FButton;
};

class TDedIzodiVor : public TCustomControl {
  TESSOR_CLASS(TDedIzodiVor, TCustomControl)
 public:
  explicit TDedIzodiVor(TComponent* AOwner);
  ~TDedIzodiVor() override;
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState Value);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value);
  // taLeftJustify: the box on the left; taRightJustify: on the right, the text left of it.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TTextLayout ButtonVertAlign() const { return FButtonVertAlign; }
  void SetButtonVertAlign(TTextLayout Value);
  bool Ellipsis() const { return FEllipsis; }
  void SetEllipsis(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool ReturnIsTab() const { return FReturnIsTab; }
  void SetReturnIsTab(bool Value) { FReturnIsTab = Value; }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // Flips Checked unless ReadOnly.
  virtual void Toggle();
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  bool Down() const { return FDown; }
  bool Hot() const { return FHot; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void Dispatch(TMessage& Message) override;

 private:
  TRect BoxRect();
  // The parent's erase and paint under the control, for the transparent look.
  void PaintParentBackground(TCanvas* Canvas);
  TCheckBoxState FState = cbUnchecked;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FButtonVertAlign = tlTop;
  bool FEllipsis = false, FReadOnly = false, FReturnIsTab = false, FTransparent = false;
  bool FDown = false, FHot = false, FFocused = false, FMouseDown = false, FClicksDisabled = false;
};

class TRetEdit : public TEdit {
  TESSOR_CLASS(TRetEdit, TEdit)
 public:
  explicit TRetEdit(TComponent* AOwner);
  TNotifyEvent OnReturn;
  TNotifyEvent OnCtrlReturn;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void Dispatch(TMessage& Message) override;
};

class TSearchPanel : public TPanel {
  TESSOR_CLASS(TSearchPanel, TPanel)
 public:
  // AOwner must be the grid (EInvalidCast otherwise).
  explicit TSearchPanel(TComponent* AOwner);
  ~TSearchPanel() override;
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value);
  TRetEdit* EditControl() const { return FEdit; }
  TVurAzurButton* ForwardButton() const { return FForwardButton; }
  TVurAzurButton* BackwardButton() const { return FBackwardButton; }
  TVurAzurButton* HiliteButton() const { return FHiliteButton; }
  TVurAzurButton* ExitButton() const { return FExitButton; }
  TDedIzodiVor* MatchCase() const { return FMatchCase; }
  TRavUvuzovOvaz* Grid() const { return FGrid; }
  // Places the controls (as at window creation; again after the footer's settings change).
  void LayoutControls();

  String FindNextCaption, FindPrevCaption, HighLightCaption, MatchCaseCaption;
  String HintFindNext, HintFindPrev, HintHighlight, HintClose;
  TNotifyEvent OnForwardClick, OnBackwardClick, OnHighLightClick, OnExitClick, OnEditChange;

 protected:
  void CreateWnd() override;
  void Paint() override;

 private:
  void EditChanged(TObject* Sender);
  TRavUvuzovOvaz* FGrid;
  TColor FColorTo = clNone;
  TRetEdit* FEdit;
  TVurAzurButton *FForwardButton, *FBackwardButton, *FHiliteButton, *FExitButton;
  TDedIzodiVor* FMatchCase;
};

// The n-band gradient fill of the buttons and the bar, from top to bottom.
void FillBands(TCanvas* Canvas, const TRect& R, TColor From, TColor To, Integer Bands);

void RegisterSearchControlClasses();
void UnRegisterSearchControlClasses();
