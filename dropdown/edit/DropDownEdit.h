// The drop-down edit and its popup: TAdvCustomDropDown (a single-line edit with a typed value,
// a drop-down button inside its right edge and a borderless popup that hosts an editor's
// control between an optional header and footer), TDropDownForm (the popup window) and
// TDropDownEditButton (the arrow button). Also TSelectionColorStyle and the event types of the
// open/close cycle. The editors (calculator, track bar, memo ...) derive from the edit and fill
// in its virtual operations.
#pragma once

#include <memory>
#include <optional>

#include "chrome/StylePresets.h"
#include "dropdown/edit/DropDownUnits.h"
#include "dropdown/edit/PopupBands.h"
#include "dropdown/edit/PopupPlacement.h"
#include "dropdown/edit/TypedValueEditing.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/standard/MaskEdit.h"

TESSOR_ENUM(TSelectionColorStyle, scCustom, scOffice2007, scWindowsVista, scWindows7)

class TItemAppearance;
class TLabel;

// Where the attached label sits around the edit (the value name lpRighBottom is kept as
// stored descriptions spell it).
TESSOR_ENUM(TLabelPosition, lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft,
            lpLeftCenterLeft, lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter,
            lpRighBottom, lpTopRight, lpBottomRight)

// The label's top-left for an edit at Edit, a label of LabelSize whose caption is TextWidth
// wide, Margin pixels away.
TPoint PlaceDropDownLabel(TLabelPosition Position, const TRect& Edit, TPoint LabelSize, Integer TextWidth,
                          Integer Margin);

using TDropDownEvent = std::function<void(TObject* Sender, bool& AcceptDrop)>;
using TDropUpEvent = std::function<void(TObject* Sender, bool Cancelled)>;
// The grid's clipboard events and the list controls' draw event share their names with other
// signatures: the namespace lets a unit see both.
namespace DropDownEvents {
using TClipboardEvent = std::function<void(TObject* Sender, String& Value, bool& Allow)>;
using TDrawItemEvent = std::function<void(TObject* Sender, TCanvas* Canvas, TRect R, Integer Index)>;
}
using TOnDrawSelectedItem = std::function<void(TObject* Sender, TCanvas* Canvas, TRect R)>;

class TAdvCustomDropDown;

class TDropDownForm : public TForm {
  TESSOR_CLASS(TDropDownForm, TForm)
 public:
  explicit TDropDownForm(TComponent* AOwner);
  ~TDropDownForm() override;

  void SetAdvDropDown(TAdvCustomDropDown* Value) { FAdvDropDown = Value; }
  TAdvCustomDropDown* AdvDropDown() const { return FAdvDropDown; }
  // Creates or refreshes the header and footer from the drop-down's settings.
  void InitializeAndUpdate();
  TAdvHeader* Header() const { return FHeader; }
  TAdvFooter* Footer() const { return FFooter; }

  // The drop shadow belongs to this window alone: a change makes the window again.
  bool Shadow() const { return FShadow; }
  void SetShadow(bool Value);
  bool CancelOnDeActivate = true;
  // The hit test finds nothing on the popup's own surface; with Sizeable its bottom-right
  // corner (the last nine pixels each way) sizes it.
  bool Sizeable = false;
  // While set, activation changes neither close the popup nor keep the owner's caption active.
  bool BlockActivate = false;
  // Tick count of the last loss of activation.
  Cardinal DeActivateTick() const { return FDeActivate; }
  bool DeActivated() const { return FDeActivated; }
  // The user sized the popup (its new size is in place).
  TNotifyEvent OnSizing;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void AdjustClientRect(TRect& Rect) override;

 private:
  void PaintPopupBackground();
  void WMActivate(TMessage& Message);
  HWND GetRootWindow();
  TAdvCustomDropDown* FAdvDropDown = nullptr;
  TAdvHeader* FHeader = nullptr;
  TAdvFooter* FFooter = nullptr;
  bool FShadow = true;
  Cardinal FDeActivate = 0;
  bool FDeActivated = false;
  bool FSizing = false;  // a size the user dragged to is on its way
};

// The arrow's look: the drop-down arrow, or a push button with a glyph and a caption.
TESSOR_ENUM(TButtonStyle, bsButton, bsDropDown)

// The speed button inside the arrow button. Drop-down style: the colours of a colour-tones set,
// else a glyph of its own, else the visual style's combo-box button (disabled with a disabled or
// read-only edit), else the classic face. Push-button style: the visual style's push button, the
// speed button's own face, or a flat raised (or etched) edge.
class TAdvDropDownSpeedButton : public TSpeedButton {
  TESSOR_CLASS(TAdvDropDownSpeedButton, TSpeedButton)
 public:
  explicit TAdvDropDownSpeedButton(TComponent* AOwner);
  TButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TButtonStyle Value);
  bool Etched() const { return FEtched; }
  void SetEtched(bool Value);
  // The edit is hot (written by the edit; the painting does not read it).
  bool FocusedLook() const { return FFocused; }
  void SetFocusedLook(bool Value);
  bool Hot() const { return FHot; }
  // Shows the button raised until the next press, whatever its state.
  void SetUp();
  bool IsUp() const { return FUp; }
  // Down or held, and not forced up.
  bool Pressed() const;
  // The visual style is drawn (a table of theme calls is installed and reports a style).
  static bool ThemedPainting();

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Dispatch(TMessage& Message) override;

 private:
  void PaintDropDownStyle();
  void PaintButtonStyle();
  TButtonStyle FButtonStyle = bsDropDown;
  bool FEtched = false;
  bool FFocused = false;
  bool FHot = false;
  bool FUp = false;
};

class TDropDownEditButton : public TWinControl {
  TESSOR_CLASS(TDropDownEditButton, TWinControl)
 public:
  explicit TDropDownEditButton(TComponent* AOwner);
  // Any width given is replaced by ButtonWidth; the inner button fills the container.
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  Integer ButtonWidth() const { return FBWidth; }
  void SetButtonWidth(Integer Value);
  TAdvDropDownSpeedButton* SpeedButton() const { return FButton; }
  // The inner button's glyph (null once the inner button is gone), caption and glyph count.
  TBitmap* Glyph() const { return FButton ? FButton->Glyph() : nullptr; }
  void SetGlyph(TBitmap* Value);
  String ButtonCaption() const { return FButton ? FButton->Caption() : String(); }
  void SetButtonCaption(const String& Value);
  TNumGlyphs NumGlyphs() const { return FButton ? FButton->NumGlyphs() : 1; }
  void SetNumGlyphs(TNumGlyphs Value);
  // Colours of a colour-tones set; clNone draws the plain face.
  TColor ButtonColor = clNone, ButtonColorHot = clNone, ButtonColorDown = clNone;
  TColor ButtonTextColor = clNone, ButtonTextColorHot = clNone, ButtonTextColorDown = clNone;
  TColor ButtonBorderColor = clNone;
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  // The release of a left press that began on the button.
  TNotifyEvent OnClick;
  bool Hot() const { return FButton && FButton->Hot(); }
  bool Pressed() const { return FButton && FButton->Pressed(); }

 protected:
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 private:
  void AdjustButtonSize(Integer& W, Integer& H);
  TAdvDropDownSpeedButton* FButton = nullptr;  // owned as a component
  TWinControl* FFocusControl = nullptr;
  Integer FBWidth = 16;
};

class TAdvCustomDropDown : public TCustomMaskEdit, public IVIZStyle, public IVIZTones {
  TESSOR_CLASS(TAdvCustomDropDown, TCustomMaskEdit)
 public:
  explicit TAdvCustomDropDown(TComponent* AOwner);
  ~TAdvCustomDropDown() override;
  void* QueryInterface(const TGUID& IID) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  // ---- Opening and closing
  void ShowDropDown() { DoShowDropDown(); }
  void HideDropDown(bool CancelChanges) { DoHideDropDown(CancelChanges); }
  bool DroppedDown() const { return FDroppedDown; }
  TDropDownForm* DropDownForm() const { return FDropDownForm; }
  // The button's click and a click on a pick-only edit: opens unless the popup lost the
  // activation less than 250 ms ago (that press closed it).
  void TryShowDropDown();
  static constexpr Cardinal ReopenGuardMs = 250;

  // ---- The value (typed editing)
  TTypedValue& Value() { return FValue; }
  // The value without prefix and suffix.
  String GetText();
  virtual void SetText(const String& Value);
  void SetEditText(const String& Value);
  TDropDownEditType EditType() const { return FValue.EditType(); }
  void SetEditType(TDropDownEditType Value);
  SmallInt Precision() const { return FValue.Precision(); }
  void SetPrecision(SmallInt Value);
  Extended GetFloatValue() { return SyncedValue().GetFloatValue(); }
  void SetFloatValue(Extended X);
  void SetIntValue(Integer N);
  void SetIsModified(bool Value);
  bool IsModified() const { return FValue.IsModified(); }
  void SelectAll();
  // The caret just after / just before the value's decimal separator (at the value's start
  // without one).
  void SelectAfterDecimal();
  void SelectBeforeDecimal();

  // ---- Settings
  bool EditorEnabled() const { return FValue.EditorEnabled; }
  void SetEditorEnabled(bool Value);
  Integer DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(Integer Value);
  Integer DropDownHeight() const { return FDropDownHeight; }
  void SetDropDownHeight(Integer Value);
  TDropPosition DropPosition = dpAuto;
  bool DropDownShadow = true;
  bool ForceShadow = false;
  TColor DropDownColor = TColor(0xFFFFFF);
  TColor DropDownColorTo = clNone;
  TGradientDirection DropDownGradient = gdHorizontal;
  TColor DropDownBorderColor = TColor(0);
  Integer DropDownBorderWidth = 1;
  bool DropDownSizeable = true;
  bool DropDownEnabled = false;
  bool ReturnIsTab = false;
  // On: Enter and Esc are the edit's own (Esc with an undo selects the value and forgets the
  // change). Off: they go on to the form, so a dialog's default and cancel buttons answer.
  bool DefaultHandling() const { return FDefaultHandling; }
  void SetDefaultHandling(bool Value) { FDefaultHandling = Value; }
  bool CanUndo() const { return FValue.CanUndo; }
  void SetCanUndo(bool Value) { FValue.CanUndo = Value; }
  // The lowest height that holds the text and the button: the font's height and a quarter of
  // the smaller of it and the screen font's.
  Integer GetMinHeight();
  Integer DropDownButtonWidth() const { return FButtonWidth; }
  void SetDropDownButtonWidth(Integer Value);
  THeaderAppearance* DropDownHeader() const { return FDropDownHeader.get(); }
  TFooterAppearance* DropDownFooter() const { return FDropDownFooter.get(); }
  TAdvButtonAppearance* ButtonAppearance() const { return FButtonAppearance.get(); }
  // None while the list is being freed: the popup's parts may hear of its end before the edit.
  TCustomImageList* Images() const {
    return FImages && !reinterpret_cast<TComponent*>(FImages)->ComponentState().Contains(csDestroying) ? FImages : nullptr;
  }
  void SetImages(TCustomImageList* Value);
  TDropDownEditButton* Button() const { return FButton; }
  // The button's picture (null without a button), assigned into it.
  TBitmap* DropDownButtonGlyph() const { return FButton ? FButton->Glyph() : nullptr; }
  void SetDropDownButtonGlyph(TBitmap* Value);
  String GetDropDownButtonCaption() const { return FButton ? FButton->ButtonCaption() : String(); }
  void SetDropDownButtonCaption(const String& Value);
  TControl* Control() const { return FControl; }
  Integer UserDropDownWidth() const { return FUserDropDownWidth; }
  Integer UserDropDownHeight() const { return FUserDropDownHeight; }

  // ---- The attached label, made at the first caption
  String LabelCaption() const;
  void SetLabelCaption(const String& Value);
  TLabelPosition LabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TLabelPosition Value);
  Integer LabelMargin() const { return FLabelMargin; }
  void SetLabelMargin(Integer Value);
  TLabel* EditLabel() const { return FLabel; }
  void UpdateLabel();
  // The label's font, used unless the edit takes its parent's font.
  TFont* LabelFont() const { return FLabelFont.get(); }
  void SetLabelFont(TFont* Value);
  bool LabelTransparent() const { return FLabelTransparent; }
  void SetLabelTransparent(bool Value);
  // The label stays enabled with a disabled edit.
  bool LabelAlwaysEnabled = false;
  TNotifyEvent OnLabelClick;
  TNotifyEvent OnLabelDblClick;

  // ---- Copying and streaming
  // From another drop-down: its settings and looks, not its value, label, events or style.
  void Assign(TPersistent* Source) override;
  String Version() const;
  void SetVersion(const String&) {}
  virtual Integer GetVersionNr() const { return 0x01020101; }
  String DropDownButtonHint() const { return FButtonHint; }
  void SetDropDownButtonHint(const String& Value);
  void SetDropDownHeader(THeaderAppearance* Value) { FDropDownHeader->Assign(Value); }
  void SetDropDownFooter(TFooterAppearance* Value) { FDropDownFooter->Assign(Value); }
  void SetButtonAppearance(TAdvButtonAppearance* Value) { FButtonAppearance->Assign(Value); }

  // ---- Styles
  TVIZStyle GetComponentStyle() const { return FVIZStyle; }
  void SetComponentStyle(TVIZStyle AStyle) override;
  void SetColorTones(const TColorTones& ATones) override;
  TSelectionColorStyle SelectionColorStyle() const { return FSelectionColorStyle; }
  virtual void SetSelectionColorStyle(TSelectionColorStyle Value);
  TColor SelectionColor = clNone;
  TColor SelectionColorTo = clNone;
  // The selection background of an item: a plain fill for scCustom, a rounded box otherwise.
  virtual void DrawSelection(TCanvas* Canvas, TRect R, TColor BackColor, Byte Sides);
  // Presets an item appearance of the list pickers for a style (nothing for tsCustom).
  static void ApplyItemStyle(TItemAppearance* Appearance, TVIZStyle Style);

  // ---- Border and focus look. A set border colour frames the edit (the focus colour while it
  // has the focus); flat and disabled edits draw their own frame; a focused pick-only edit shows
  // its value on a highlight.
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TColor FocusBorderColor = clNone;
  bool DisabledBorder() const { return FDisabledBorder; }
  void SetDisabledBorder(bool Value);
  bool FocusDraw = true;
  bool Flat = false;
  // The mouse is over the edit or it is the active control.
  bool IsHot() const;

  // ---- Events
  TNotifyEvent OnBeforeDropDown;
  TDropDownEvent OnDropDown;
  TNotifyEvent OnBeforeDropUp;
  TDropUpEvent OnDropUp;
  TDropDownButtonItemClick OnDropDownHeaderButtonClick;
  TDropDownButtonItemClick OnDropDownFooterButtonClick;
  TDrawBackGroundEvent OnDrawHeader;
  TDrawBackGroundEvent OnDrawFooter;
  TGetTextEvent OnGetHeaderText;
  TGetTextEvent OnGetFooterText;
  DropDownEvents::TClipboardEvent OnClipboardCopy;
  DropDownEvents::TClipboardEvent OnClipboardCut;
  DropDownEvents::TClipboardEvent OnClipboardPaste;

  // ---- Operations for the editors and the popup
  virtual void DoShowDropDown();
  virtual void DoHideDropDown(bool Cancelled);
  virtual void AfterHideDropDown();
  // The popup form went (freed from outside); the editors let go of what they held on it.
  virtual void DropDownFormDestroyed() {}
  void SetControl(TControl* AControl);
  void SetFocusControl(TWinControl* AControl) { FFocusControl = AControl; }
  virtual void DropDownFormKeyPress(Char& Key);
  virtual void DropDownFormKeyDown(Word& Key, TShiftState Shift);
  virtual void DropDownFormKeyUp(Word& Key, TShiftState Shift);
  virtual void DropDownControlKeyDown(Word& Key, TShiftState Shift);
  virtual void DropDownControlKeyUp(Word& Key, TShiftState Shift);
  virtual void DropDownControlKeyPress(Char& Key);
  // The wheel over the popup: the same steps as over the edit.
  virtual void DropDownFormWheelDown(TShiftState Shift, TPoint MousePos, bool& Handled);
  virtual void DropDownFormWheelUp(TShiftState Shift, TPoint MousePos, bool& Handled);

 protected:
  // The popup form; editors call the base and then create their control on it.
  virtual void CreateDropDownForm();
  virtual void PrepareDropDown();
  virtual void FocusDropDownControl();
  virtual void PlaceDropDownControl();
  virtual void ComputeDropDownSize();
  // The popup's height left for the hosted control inside its border, header and footer.
  Integer DropDownControlRoom() const;
  virtual void DropDownFormSizing() {}
  // The wheel over the edit, after the platform's handling (pickers step through their items).
  virtual void DoWheelDown() {}
  virtual void DoWheelUp() {}
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  virtual void PositionDropDownButton();
  // Keeps the text clear of the button.
  virtual void SetEditRect();
 public:
  // The rectangle the text is laid out in: the client area less the button's side.
  TRect GetEditRect();
 protected:
  void CreateWnd() override;

  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoExit() override;
  void CMEnabledChanged(TMessage& Message) override;
  // The model in step with the control's text and selection.
  TTypedValue& SyncedValue();
  // Writes the model back into the control.
  void ShowValue();
  // The edit's change notification.
  virtual void ValueChanged() {}
  virtual void DrawNonEditableFocus();
  void DrawBorder();
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;
  // Also stores the selection-colour style and the style preset as plain integers.
  void DefineProperties(TFiler* Filer) override;
  void Loaded() override;

 private:
  void WMChar(TMessage& Message);
  void WMKeyDown(TMessage& Message) override;
  void WMPaste(TMessage& Message);
  // Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z typed: select, the clipboard messages, undo.
  void ControlCharCommand(Char C);
  static bool ClipboardOrUndoKey(Word Key, TShiftState Shift);
  // Keeps what the text was before a user's edit, for Ctrl+Z.
  void NoteEdit(const String& Before, bool Typing);
  void UndoLastEdit();
  void CMWantSpecialKey(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  // A left press inside the selection of the focused edit keeps the selection (true: swallowed).
  bool PressKeepsSelection(TMessage& Message);
  // Posts a key's press and release to the parent's window (a form's dialog keys answer there).
  void PostKeyToParent(Word Key, bool Down, bool Up);
  bool ParentFormKeyPreview() const;
  void HeaderChanged(TObject* Sender);
  void ToggleDropDown();
  void CloseOrToggleKey(Word Key);
  void DrawControlBorder(HDC DC);
  bool HasBorderColors() const { return FBorderColor != clNone || FocusBorderColor != clNone; }

  TTypedValue FValue;
  TLabel* FLabel = nullptr;  // owned as a component
  TLabelPosition FLabelPosition = lpLeftTop;
  Integer FLabelMargin = 4;
  std::unique_ptr<TFont> FLabelFont;
  bool FLabelTransparent = false;
  bool FParentFnt = false;
  String FButtonHint;
  TDropDownForm* FDropDownForm = nullptr;  // owned as a component
  TDropDownEditButton* FButton = nullptr;  // owned as a component
  TControl* FControl = nullptr;
  TWinControl* FFocusControl = nullptr;
  Integer FDropDownWidth = 0;
  Integer FDropDownHeight = 0;
  Integer FUserDropDownWidth = -1;
  Integer FUserDropDownHeight = -1;
  Integer FButtonWidth = 17;
  bool FDroppedDown = false;
  // What the edit held when the popup opened: a cancelled close gives it back.
  std::optional<String> FTextAtOpening;
  bool FButtonDown = false;
  // The Esc being handled closed the popup: its typed character is the popup's too.
  bool FEscClosedDropDown = false;
  bool FDefaultHandling = true;
  std::unique_ptr<THeaderAppearance> FDropDownHeader;
  std::unique_ptr<TFooterAppearance> FDropDownFooter;
  std::unique_ptr<TAdvButtonAppearance> FButtonAppearance;
  TCustomImageList* FImages = nullptr;
  TVIZStyle FVIZStyle = tsOffice2007Luna;
  TSelectionColorStyle FSelectionColorStyle = scOffice2007;
  TColor FBorderColor = clNone;
  bool FDisabledBorder = true;
  bool FMouseInControl = false;
  // One step of undo, as the platform's edit keeps it; text set by code forgets it.
  String FUndoText;
  bool FHasUndo = false;
  bool FTypingRun = false;
};


// What an editor publishes of the edit's properties besides the common ones.
struct TDropDownPublished {
  bool DropDownColor = true;   // not the memo and track bar
  bool Label = true;           // the label and border settings, not the calculator
  bool EditorEnabled = true;   // not the colour, image and grid pickers
  bool EditorEnabledDefault = true;
  bool DropDownSizeable = true;  // not the detail picker
  bool SelectionColors = false;  // the multi-column and grid pickers
};
// Registers the edit's published properties and events into an editor's class (call it inside
// the editor's RegisterClassProps, before the editor's own properties).
void PublishDropDownProps(TClassInfo& Info, const TDropDownPublished& What);
