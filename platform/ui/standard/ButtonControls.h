// Buttons and their containers: TCheckBox and TRadioButton over the native check and radio
// buttons ("BUTTON"), TGroupBox and TRadioGroup (painted by the control: a frame with the caption
// on its top edge), TStaticText (a label with a window), and TSpeedButton (a graphic button that
// can stay down, alone or as one of a group).
//
// Right to left, the box of a check box or radio button sits at the right of its caption, the
// caption of a group box at the right end of the frame, and a radio group's columns run from the
// right.
#pragma once

#include <memory>

#include "platform/classes/Lists.h"
#include "platform/ui/standard/StandardControls.h"

TESSOR_ENUM(TCheckBoxState, cbUnchecked, cbChecked, cbGrayed)
using TLeftRight = TAlignment;  // taLeftJustify or taRightJustify

class TCustomCheckBox : public TButtonControl {
  TESSOR_CLASS(TCustomCheckBox, TButtonControl)
 public:
  explicit TCustomCheckBox(TComponent* AOwner);
  // Which side of the box the caption is on (mirrored right to left).
  TLeftRight Alignment() const { return FAlignment; }
  void SetAlignment(TLeftRight Value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool Value) { FAllowGrayed = Value; }
  TCheckBoxState State() const { return FState; }
  // A change of state runs OnClick, as the user's click does.
  void SetState(TCheckBoxState Value);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool Value) { SetState(Value ? cbChecked : cbUnchecked); }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  virtual void Toggle();
  virtual void CNCommand(TMessage& Message);

 private:
  TLeftRight FAlignment = taRightJustify;
  bool FAllowGrayed = false;
  TCheckBoxState FState = cbUnchecked;
};

class TCheckBox : public TCustomCheckBox {
  TESSOR_CLASS(TCheckBox, TCustomCheckBox)
 public:
  explicit TCheckBox(TComponent* AOwner);
};

class TRadioButton : public TButtonControl {
  TESSOR_CLASS(TRadioButton, TButtonControl)
 public:
  explicit TRadioButton(TComponent* AOwner);
  TLeftRight Alignment() const { return FAlignment; }
  void SetAlignment(TLeftRight Value);
  bool Checked() const { return FChecked; }
  // Checking turns the other radio buttons of the same parent off and runs OnClick.
  void SetChecked(bool Value);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
  virtual void CNCommand(TMessage& Message);

 private:
  friend class TCustomRadioGroup;
  TLeftRight FAlignment = taRightJustify;
  bool FChecked = false;
};

class TCustomGroupBox : public TCustomControl {
  TESSOR_CLASS(TCustomGroupBox, TCustomControl)
 public:
  explicit TCustomGroupBox(TComponent* AOwner);

 protected:
  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;
};

class TGroupBox : public TCustomGroupBox {
  TESSOR_CLASS(TGroupBox, TCustomGroupBox)
 public:
  explicit TGroupBox(TComponent* AOwner);
};

// A group box of radio buttons made from Items: one per line, in Columns columns.
class TCustomRadioGroup : public TCustomGroupBox {
  TESSOR_CLASS(TCustomRadioGroup, TCustomGroupBox)
 public:
  explicit TCustomRadioGroup(TComponent* AOwner);
  ~TCustomRadioGroup() override;
  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  Integer ItemIndex() const { return FItemIndex; }
  // Checks the item's button (-1: none) and runs OnClick when the index changes.
  void SetItemIndex(Integer Value);
  Integer Columns() const { return FColumns; }
  void SetColumns(Integer Value);
  Integer ButtonCount() const { return Integer(FButtons.size()); }
  TRadioButton* Buttons(Integer Index) const { return FButtons.at(size_t(Index)); }
  void FlipChildren(bool AllLevels) override;

 protected:
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  virtual bool CanModify() { return true; }

 private:
  void ItemsChange(TObject* Sender);
  void UpdateButtons();
  void ArrangeButtons();
  void ButtonClick(TObject* Sender);
  std::unique_ptr<TStringList> FItems;
  std::vector<TRadioButton*> FButtons;
  Integer FItemIndex = -1;
  Integer FColumns = 1;
  bool FUpdating = false;
};

class TRadioGroup : public TCustomRadioGroup {
  TESSOR_CLASS(TRadioGroup, TCustomRadioGroup)
 public:
  explicit TRadioGroup(TComponent* AOwner);
};

TESSOR_ENUM(TStaticBorderStyle, sbsNone, sbsSingle, sbsSunken)

// A label in a window of its own (it can take part in the z-order of windowed controls).
class TCustomStaticText : public TCustomControl {
  TESSOR_CLASS(TCustomStaticText, TCustomControl)
 public:
  explicit TCustomStaticText(TComponent* AOwner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TStaticBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TStaticBorderStyle Value);
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  void SetAutoSize(bool Value) override;

 protected:
  void Paint() override;
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  void Dispatch(TMessage& Message) override;
  void CMDialogChar(TMessage& Message) override;

 private:
  void AdjustBounds();
  TAlignment FAlignment = taLeftJustify;
  TStaticBorderStyle FBorderStyle = sbsNone;
  TWinControl* FFocusControl = nullptr;
  bool FShowAccelChar = true;
};

class TStaticText : public TCustomStaticText {
  TESSOR_CLASS(TStaticText, TCustomStaticText)
 public:
  explicit TStaticText(TComponent* AOwner);
};

// Buttons with pictures.
TESSOR_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom)
TESSOR_ENUM(TButtonState, bsUp, bsDisabled, bsDown, bsExclusive)
using TNumGlyphs = Integer;  // 1 to 4: up, disabled, down, stay-down images side by side

// Draws a button face's glyph and caption in Rect (shared by TSpeedButton and TBitBtn).
void DrawButtonGlyphAndCaption(TCanvas* Canvas, const TRect& Rect, TBitmap* Glyph, Integer NumGlyphs,
                               TButtonState State, const String& Caption, TButtonLayout Layout, Integer Margin,
                               Integer Spacing, bool RightToLeft, TFont* Font);

class TSpeedButton : public TGraphicControl {
  TESSOR_CLASS(TSpeedButton, TGraphicControl)
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  // Buttons of one parent with the same non-zero GroupIndex: at most one is down.
  Integer GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Integer Value);
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(TNumGlyphs Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  // The face's state (up, disabled, down while pressed, exclusive while held down).
  TButtonState State() const { return FState; }
  bool MouseInControl() const { return FMouseInControl; }
  void Click() override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Dispatch(TMessage& Message) override;
  void Loaded() override;

 private:
  void UpdateExclusive();
  void GlyphChanged(TObject* Sender);
  std::unique_ptr<TBitmap> FGlyph;
  Integer FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FDown = false;
  bool FDragging = false;
  bool FFlat = false;
  bool FMouseInControl = false;
  bool FTransparent = true;
  TNumGlyphs FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
  Integer FMargin = -1;
  Integer FSpacing = 4;
  TButtonState FState = bsUp;
};

TESSOR_ENUM(TBitBtnKind, bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll)

// A push button with a picture beside its caption. A Kind other than bkCustom gives the button
// its usual caption, modal result and default or cancel role; bkClose closes the form.
class TBitBtn : public TButton {
  TESSOR_CLASS(TBitBtn, TButton)
 public:
  explicit TBitBtn(TComponent* AOwner);
  ~TBitBtn() override;
  TBitBtnKind Kind() const { return FKind; }
  void SetKind(TBitBtnKind Value);
  TBitmap* Glyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  TNumGlyphs NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(TNumGlyphs Value);
  TButtonLayout Layout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);
  Integer Spacing() const { return FSpacing; }
  void SetSpacing(Integer Value);
  void Click() override;
  static bool CustomCaption(TBitBtn* Button);

 protected:
  void WMPaint(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

 private:
  void GlyphChanged(TObject* Sender);
  std::unique_ptr<TBitmap> FGlyph;
  TBitBtnKind FKind = bkCustom;
  TNumGlyphs FNumGlyphs = 1;
  TButtonLayout FLayout = blGlyphLeft;
  Integer FMargin = -1;
  Integer FSpacing = 4;
};

void InitButtonControls();
void DoneButtonControls();
