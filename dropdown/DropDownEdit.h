// The drop-down edit and its popup: TAdvCustomDropDown (a single-line edit with a typed value,
// a drop-down button inside its right edge and a borderless popup that hosts an editor's
// control between an optional header and footer), TDropDownForm (the popup window) and
// TDropDownEditButton (the arrow button). Also TSelectionColorStyle and the event types of the
// open/close cycle. The editors (calculator, track bar, memo ...) derive from the edit and fill
// in its virtual operations.
#pragma once

#include <memory>

#include "chrome/StylePresets.h"
#include "dropdown/DropDownUnits.h"
#include "dropdown/PopupBands.h"
#include "dropdown/PopupPlacement.h"
#include "dropdown/TypedValueEditing.h"
#include "platform/ui/controls/Forms.h"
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
  bool Sizeable = false;
  // While set, activation changes neither close the popup nor keep the owner's caption active.
  bool BlockActivate = false;
  // Tick count of the last loss of activation.
  Cardinal DeActivateTick() const { return FDeActivate; }
  bool DeActivated() const { return FDeActivated; }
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
};

class TDropDownEditButton : public TCustomControl {
  TESSOR_CLASS(TDropDownEditButton, TCustomControl)
 public:
  explicit TDropDownEditButton(TComponent* AOwner);
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  Integer ButtonWidth() const { return FBWidth; }
  void SetButtonWidth(Integer Value);
  // Colours of a colour-tones set; clNone draws the plain face.
  TColor ButtonColor = clNone, ButtonColorHot = clNone, ButtonColorDown = clNone;
  TColor ButtonTextColor = clNone, ButtonTextColorHot = clNone, ButtonTextColorDown = clNone;
  TColor ButtonBorderColor = clNone;
  TWinControl* FocusControl = nullptr;
  TNotifyEvent OnClick;
  bool Hot() const { return FHot; }
  bool Pressed() const { return FPressed; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void CMMouseEnter(TMessage& Message) override;
  void CMMouseLeave(TMessage& Message) override;

 private:
  Integer FBWidth = 16;
  bool FHot = false;
  bool FPressed = false;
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
  void SetControl(TControl* AControl);
  void SetFocusControl(TWinControl* AControl) { FFocusControl = AControl; }
  virtual void DropDownFormKeyPress(Char& Key);
  virtual void DropDownFormKeyDown(Word& Key, TShiftState Shift);
  virtual void DropDownFormKeyUp(Word& Key, TShiftState Shift);
  virtual void DropDownControlKeyDown(Word& Key, TShiftState Shift);
  virtual void DropDownControlKeyUp(Word& Key, TShiftState Shift);
  virtual void DropDownControlKeyPress(Char& Key);

 protected:
  // The popup form; editors call the base and then create their control on it.
  virtual void CreateDropDownForm();
  virtual void PrepareDropDown();
  virtual void FocusDropDownControl();
  virtual void PlaceDropDownControl();
  virtual void ComputeDropDownSize();
  virtual void DropDownFormSizing() {}
  // The wheel over the edit, after the platform's handling (pickers step through their items).
  virtual void DoWheelDown() {}
  virtual void DoWheelUp() {}
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  virtual void PositionDropDownButton();
  // Keeps the text clear of the button.
  virtual void SetEditRect();
  void CreateWnd() override;

  void Dispatch(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoExit() override;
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
  bool FButtonDown = false;
  std::unique_ptr<THeaderAppearance> FDropDownHeader;
  std::unique_ptr<TFooterAppearance> FDropDownFooter;
  std::unique_ptr<TAdvButtonAppearance> FButtonAppearance;
  TCustomImageList* FImages = nullptr;
  TVIZStyle FVIZStyle = tsOffice2007Luna;
  TSelectionColorStyle FSelectionColorStyle = scOffice2007;
  TColor FBorderColor = clNone;
  bool FDisabledBorder = true;
  bool FMouseInControl = false;
};


// What an editor publishes of the edit's properties besides the common ones.
struct TDropDownPublished {
  bool DropDownColor = true;   // not the memo and track bar
  bool Label = true;           // the label and border settings, not the calculator
  bool EditorEnabled = true;
  bool EditorEnabledDefault = true;
};
// Registers the edit's published properties and events into an editor's class (call it inside
// the editor's RegisterClassProps, before the editor's own properties).
void PublishDropDownProps(TClassInfo& Info, const TDropDownPublished& What);
