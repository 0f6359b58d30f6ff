// Controls: TControl (the visual component with bounds, alignment, font, colour, text, hints
// and mouse handling), TWinControl (a control with a window: focus, keyboard, children, tab
// order, painting through WM_PAINT), TCustomControl and TGraphicControl (controls that paint
// themselves on a canvas, with and without a window of their own), TControlCanvas and
// TSizeConstraints.
//
// Messages. A control receives every message through WindowProc, which starts as WndProc;
// WndProc does the pre-processing of mouse and keyboard messages and calls Dispatch, which
// calls the handler of the message (WMPaint, CMTextChanged ...) or DefaultHandler. Handlers
// are virtual: a descendant overrides one, does its part and calls the inherited handler for
// the default behaviour; a descendant that handles a message of its own overrides Dispatch and
// passes every other message to the inherited Dispatch. DefaultHandler of a windowed control
// calls the default window procedure of its window class, which for native controls (an edit,
// a button) is the native control's own behaviour. Perform sends a message to the control
// directly; SendMessage to its window goes the same way, and an exception escaping there goes
// to Application.HandleException.
//
// Windows. A TWinControl creates its window when the window is first needed (Handle,
// HandleNeeded, or when it shows): CreateParams describes it (class name, styles), CreateWnd
// makes it, DestroyWnd frees it and RecreateWnd does both. A control without a window
// (TGraphicControl) is painted by its parent and gets its mouse messages from it.
//
// Right-to-left. BiDiMode (and ParentBiDiMode) set the reading order and the alignment of text
// and the side of scroll bars; positions stay as they are, left to right. FlipChildren mirrors
// the children's positions, alignments and anchors within the client area, as right-to-left
// dialogs do to their designed layout.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Component.h"
#include "platform/classes/TypInfo.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/window/WindowFunctions.h"

class TWinControl;
class TCustomForm;
class TControlCanvas;
class TPopupMenu;
class TBasicAction;
class TControlActionLink;

TESSOR_ENUM(TAlign, alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom)
TESSOR_SET(TAlignSet, TAlign)
TESSOR_ENUM(TAnchorKind, akLeft, akTop, akRight, akBottom)
TESSOR_SET(TAnchors, TAnchorKind)
TESSOR_ENUM(TBiDiMode, bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly)
TESSOR_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)
TESSOR_ENUM(TMouseButton, mbLeft, mbRight, mbMiddle)
TESSOR_ENUM(TShiftStateItem, ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble)
TESSOR_SET(TShiftState, TShiftStateItem)
TESSOR_ENUM(TControlStyleItem, csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed,
            csSetCaption, csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible,
            csReplicatable, csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents,
            csNeedsBorderPaint, csParentBackground)
TESSOR_SET(TControlStyle, TControlStyleItem)
TESSOR_ENUM(TControlStateItem, csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded,
            csFocusing, csCreating, csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking,
            csRecreating, csAligning)
TESSOR_SET(TControlState, TControlStateItem)
// The border of forms; other controls use bsNone and bsSingle (TBorderStyle).
TESSOR_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
using TBorderStyle = TFormBorderStyle;
PTypeInfo BorderStyleTypeInfo();  // "TBorderStyle": bsNone, bsSingle
TESSOR_ENUM(TScrollStyle, ssNone, ssHorizontal, ssVertical, ssBoth)
TESSOR_ENUM(THelpType, htKeyword, htContext)
TESSOR_ENUM(TTextLayout, tlTop, tlCenter, tlBottom)
// The state an owner-drawn item (menu, list, combo) is drawn in; as a bit mask (Bits()) the system's ODS_ values.
TESSOR_ENUM(TOwnerDrawStateItem, odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight,
            odInactive, odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit)
TESSOR_SET(TOwnerDrawState, TOwnerDrawStateItem)

// Cursors: indexes into Screen.Cursors. Streamed as their names (crHandPoint).
using TCursor = SmallInt;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
constexpr TCursor crSize = crSizeAll;
PTypeInfo CursorTypeInfo();
PTypeInfo ModalResultTypeInfo();
bool CursorToIdent(Integer Cursor, String& Ident);
bool IdentToCursor(const String& Ident, Integer& Cursor);

// Keys with modifiers as one integer (the menus' and actions' shortcuts).
using TShortCut = Word;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;
TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);
String ShortCutToText(TShortCut ShortCut);
TShortCut TextToShortCut(const String& Text);

// Shift states from message parameters.
TShiftState KeysToShiftState(WPARAM Keys);
TShiftState KeyDataToShiftState(LPARAM KeyData);
TShiftState KeyboardStateToShiftState();

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y)>;
using TKeyEvent = std::function<void(TObject* Sender, Word& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, Char& Key)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TCanResizeEvent = std::function<void(TObject* Sender, Integer& NewWidth, Integer& NewHeight, bool& Resize)>;
using TConstrainedResizeEvent =
    std::function<void(TObject* Sender, Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
// Dragging one control onto another within the program (ControlDrag.cpp).
TESSOR_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove)
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
TESSOR_EVENT_TYPE(TMouseEvent, void(TObject*, TMouseButton, TShiftState, Integer, Integer))
TESSOR_EVENT_TYPE(TMouseMoveEvent, void(TObject*, TShiftState, Integer, Integer))
TESSOR_EVENT_TYPE(TKeyEvent, void(TObject*, Word&, TShiftState))
TESSOR_EVENT_TYPE(TKeyPressEvent, void(TObject*, Char&))
TESSOR_EVENT_TYPE(TMouseWheelEvent, void(TObject*, TShiftState, Integer, TPoint, bool&))
TESSOR_EVENT_TYPE(TMouseWheelUpDownEvent, void(TObject*, TShiftState, TPoint, bool&))
TESSOR_EVENT_TYPE(TCanResizeEvent, void(TObject*, Integer&, Integer&, bool&))
TESSOR_EVENT_TYPE(TConstrainedResizeEvent, void(TObject*, Integer&, Integer&, Integer&, Integer&))
TESSOR_EVENT_TYPE(TContextPopupEvent, void(TObject*, TPoint, bool&))

class TControl;

// What CM_HINTSHOW carries (lParam): a handler may change the text, the place and the looks,
// or answer non-zero to show no hint.
class THintWindow;
// Makes the window a hint shows in.
using THintWindowClass = std::function<THintWindow*(TComponent* Owner)>;

struct THintInfo {
  TControl* HintControl = nullptr;
  THintWindowClass HintWindowClass;  // the window for this hint (empty: the application's)
  TPoint HintPos;          // screen
  Integer HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  TRect CursorRect;        // client coordinates of HintControl; moving out hides the hint
  TPoint CursorPos;        // client coordinates
  Integer ReshowTimeout = 0;
  Integer HideTimeout = 0;
  String HintStr;
  void* HintData = nullptr;
};
// The parts of a hint "short|long".
String GetShortHint(const String& Hint);
String GetLongHint(const String& Hint);

// The minimum and maximum size of a control (0: no limit).
class TSizeConstraints : public TPersistent {
  TESSOR_CLASS(TSizeConstraints, TPersistent)
 public:
  explicit TSizeConstraints(TControl* Control = nullptr) : FControl(Control) {}
  void Assign(TPersistent* Source) override;
  Integer MaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(Integer Value);
  Integer MaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(Integer Value);
  Integer MinHeight() const { return FMinHeight; }
  void SetMinHeight(Integer Value);
  Integer MinWidth() const { return FMinWidth; }
  void SetMinWidth(Integer Value);
  TControl* Control() const { return FControl; }
  TNotifyEvent OnChange;

 protected:
  virtual void Change();
  TPersistent* GetOwner() const override;

 private:
  TControl* FControl;
  Integer FMaxHeight = 0, FMaxWidth = 0, FMinHeight = 0, FMinWidth = 0;
};

class TControl : public TComponent {
  TESSOR_CLASS(TControl, TComponent)
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;
  void BeforeDestruction() override;

  // ---- Messages
  // The procedure messages go through; a replacement keeps the previous one and calls it.
  const TWndMethod& WindowProc() const { return FWindowProc; }
  void SetWindowProc(TWndMethod Value);
  LRESULT Perform(UINT Msg, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual void WndProc(TMessage& Message);
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // ---- Parent and geometry
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  Integer Left() const { return FLeft; }
  void SetLeft(Integer Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  Integer Top() const { return FTop; }
  void SetTop(Integer Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // Applies the constraints and CanResize, moves the window, realigns and calls Resize.
  virtual void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  TRect BoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  TRect ClientRect() { return GetClientRect(); }
  Integer ClientWidth() { return GetClientRect().Width(); }
  void SetClientWidth(Integer Value) { SetClientSize(TPoint(Value, ClientHeight())); }
  Integer ClientHeight() { return GetClientRect().Height(); }
  void SetClientHeight(Integer Value) { SetClientSize(TPoint(ClientWidth(), Value)); }
  // Screen coordinates of the client area's top left.
  TPoint ClientOrigin() { return GetClientOrigin(); }
  TPoint ClientToScreen(const TPoint& Point);
  TPoint ScreenToClient(const TPoint& Point);
  // Between this control's client coordinates and those of AParent (the parent by default).
  TPoint ClientToParent(const TPoint& Point, TWinControl* AParent = nullptr);
  TPoint ParentToClient(const TPoint& Point, TWinControl* AParent = nullptr);

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value);
  TSizeConstraints* Constraints() const { return FConstraints.get(); }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }
  bool AutoSize() const { return FAutoSize; }
  virtual void SetAutoSize(bool Value);

  // ---- State and looks
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  void Show();
  void Hide();
  // Visible, with every parent visible too.
  bool IsVisibleOnScreen() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool IsRightToLeft() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftScrollBar() const { return FBiDiMode != bdLeftToRight && FBiDiMode != bdRightToLeftReadingOnly; }
  // DrawText flags adjusted for the reading order (DT_RTLREADING) and, for right-to-left
  // alignment, with left and right exchanged.
  Integer DrawTextBiDiModeFlags(Integer Flags) const;
  Integer DrawTextBiDiModeFlagsReadingOnly() const;
  // An alignment as it shows: left and right exchanged under right-to-left alignment.
  TAlignment BiDiAlignment(TAlignment Value) const;

  String Caption() const { return GetText(); }
  void SetCaption(const String& Value) { SetText(Value); }
  String Text() const { return GetText(); }
  void SetText(const String& Value);
  Integer GetTextLen() const { return Integer(GetText().size()); }

  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  THelpType HelpType() const { return FHelpType; }
  void SetHelpType(THelpType Value) { FHelpType = Value; }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  const String& HelpKeyword() const { return FHelpKeyword; }
  void SetHelpKeyword(const String& Value) { FHelpKeyword = Value; }

  TControlStyle ControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState ControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }

  bool MouseCapture() const;
  void SetMouseCapture(bool Value);

  // ---- Painting and order
  virtual void Invalidate();
  virtual void Repaint();
  virtual void Update();
  void Refresh() { Repaint(); }
  void BringToFront() { SetZOrder(true); }
  void SendToBack() { SetZOrder(false); }

  // ---- Streaming: a control lives inside its parent
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;

  virtual void Click();
  virtual void DblClick();

  // The menu a right click (or the menu key) opens over the control (Menus.cpp).
  TPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  // The action the control shows (caption, enabled, visible, hint) and runs when clicked
  // (Actions.cpp).
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);

  // ---- Events
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TNotifyEvent OnResize;
  TCanResizeEvent OnCanResize;
  TConstrainedResizeEvent OnConstrainedResize;
  TContextPopupEvent OnContextPopup;

  // ---- Dragging within the program (ControlDrag.cpp; DragDrop.h drags data between windows)
  // Starts dragging this control: at once, or once the mouse moved Threshold pixels (-1: the
  // system's) with the button down. The control under the mouse is asked through DragOver and
  // takes the drop through DragDrop; Escape cancels.
  void BeginDrag(bool Immediate, Integer Threshold = -1);
  void EndDrag(bool Drop);
  bool Dragging() const;
  // Accept comes in true when OnDragOver is set (the handler decides), else false.
  virtual void DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept);
  virtual void DragDrop(TObject* Source, Integer X, Integer Y);
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;

 protected:
  // The link SetAction makes: a control that follows more of its action makes its own.
  virtual TControlActionLink* CreateActionLink();
  // The text: the window's while a windowed control has one.
  virtual String GetText() const { return FText; }
  virtual TRect GetClientRect();
  virtual TPoint GetClientOrigin();
  virtual void SetClientSize(TPoint Value);
  virtual void SetZOrder(bool TopMost);
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  virtual void MouseMove(TShiftState Shift, Integer X, Integer Y);
  virtual bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  virtual void DoContextPopup(TPoint MousePos, bool& Handled);
  virtual void Resize();
  virtual bool CanResize(Integer& NewWidth, Integer& NewHeight);
  // The size AutoSize gives; false: leave the size as it is.
  virtual bool CanAutoSize(Integer& NewWidth, Integer& NewHeight);
  virtual void ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight);
  void DoConstrainedResize(Integer& NewWidth, Integer& NewHeight);
  // Sets the size AutoSize asks for (CanAutoSize).
  virtual void AdjustSize();
  virtual void RequestAlign();
  virtual void ConstraintsChanged();
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Takes the anchors' rules from the present bounds (after a move by code, not by alignment).
  void UpdateAnchorRules();
  void UpdateBoundsRect(const TRect& R);
  // The font, colour, reading order and hint settings inherited from a new parent.
  virtual void ParentChanged();
  void FontChanged(TObject* Sender);
  void InvalidateControl(bool IsVisible, bool IsOpaque);

  // Message handlers.
  virtual void WMLButtonDown(TMessage& Message);
  virtual void WMLButtonUp(TMessage& Message);
  virtual void WMLButtonDblClk(TMessage& Message);
  virtual void WMRButtonDown(TMessage& Message);
  virtual void WMRButtonUp(TMessage& Message);
  virtual void WMRButtonDblClk(TMessage& Message);
  virtual void WMMButtonDown(TMessage& Message);
  virtual void WMMButtonUp(TMessage& Message);
  virtual void WMMButtonDblClk(TMessage& Message);
  virtual void WMMouseMove(TMessage& Message);
  virtual void WMMouseWheel(TMessage& Message);
  virtual void WMCancelMode(TMessage& Message);
  virtual void WMContextMenu(TMessage& Message);
  virtual void CMEnabledChanged(TMessage& Message);
  virtual void CMVisibleChanged(TMessage& Message);
  virtual void CMFontChanged(TMessage& Message);
  virtual void CMColorChanged(TMessage& Message);
  virtual void CMParentFontChanged(TMessage& Message);
  virtual void CMParentColorChanged(TMessage& Message);
  virtual void CMParentBiDiModeChanged(TMessage& Message);
  virtual void CMBiDiModeChanged(TMessage& Message);
  virtual void CMParentShowHintChanged(TMessage& Message);
  virtual void CMTextChanged(TMessage& Message);
  virtual void CMHintShow(TMessage& Message);
  virtual void CMMouseEnter(TMessage& Message);
  virtual void CMMouseLeave(TMessage& Message);
  virtual void CMHitTest(TMessage& Message);
  virtual void CMCursorChanged(TMessage& Message);
  virtual void CMMouseWheel(TMessage& Message);

  TWinControl* FParent = nullptr;
  Integer FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TControlStyle FControlStyle;
  TControlState FControlState;
  String FText;
  bool FVisible = true;

 private:
  friend class TWinControl;
  friend class TSizeConstraints;
  void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
  void DoMouseUp(TMessage& Message, TMouseButton Button);
  TWndMethod FWindowProc;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  // What the anchors keep: per axis the size (both sides anchored), the position (far side
  // only) or the centre (neither side), and the parent's client size they were taken at.
  TPoint FAnchorRules;
  TPoint FOriginalParentSize;
  bool FAnchorMove = false;
  std::unique_ptr<TSizeConstraints> FConstraints;
  bool FAutoSize = false;
  bool FEnabled = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  String FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  THelpType FHelpType = htContext;
  Integer FHelpContext = 0;
  String FHelpKeyword;
  bool FUpdatingFont = false;
  TPopupMenu* FPopupMenu = nullptr;
  TControlActionLink* FActionLink = nullptr;
};

// Window creation parameters (CreateParams).
struct TCreateParams {
  String Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  Integer X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  void* Param = nullptr;
  WNDCLASS WindowClass;
  String WinClassName;
};

using TTabOrder = SmallInt;

class TWinControl : public TControl {
  TESSOR_CLASS(TWinControl, TControl)
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;
  void BeforeDestruction() override;

  // ---- The window
  HWND Handle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  // A window of another kind to live in, instead of a parent control.
  HWND ParentWindow() const { return FParentWindow; }
  void SetParentWindow(HWND Value);
  // The window is shown: the control and all its parents are visible.
  bool Showing() const { return FShowing; }
  // Creates or shows the window when the control and its parents are showing, hides it when
  // not (after Visible or the parent changed).
  void UpdateControlState();

  // ---- Children (all controls whose Parent is this one, in z-order from the bottom)
  Integer ControlCount() const { return Integer(FControls.size()); }
  TControl* Controls(Integer Index) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(TControl* Control) const;
  // The child at the point (client coordinates), topmost first; windowed children only with
  // AllowWinControls; AllLevels looks into the children's children.
  TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false,
                         bool AllLevels = false);
  TControl* FindChildControl(const String& ControlName) const;

  // ---- Layout
  void DisableAlign();
  void EnableAlign();
  bool AlignDisabled() const { return FAlignLevel != 0; }
  void Realign();
  // Mirrors the children within the client area (AllLevels: the children's children too).
  virtual void FlipChildren(bool AllLevels);
  void ScrollBy(Integer DeltaX, Integer DeltaY);

  // ---- Focus and keyboard
  virtual bool CanFocus();
  bool Focused();
  virtual void SetFocus();
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  TTabOrder TabOrder() const;
  void SetTabOrder(TTabOrder Value);
  // Children in tab order, with their children after them.
  void GetTabOrderList(std::vector<TWinControl*>& List);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  void SelectFirst();
  // Moves the focus to the next (or previous) child after CurControl.
  bool SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

  void Broadcast(TMessage& Message);
  void NotifyControls(UINT Msg);

  // ---- Painting
  // Paints the control with its children onto a device, the top left at (X, Y).
  void PaintTo(HDC DC, Integer X, Integer Y);
  void PaintTo(TCanvas* Canvas, Integer X, Integer Y);
  bool DoubleBuffered() const { return FDoubleBuffered; }
  void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }
  // The sunken three-dimensional border (borders of edits and panels); taken from the parent
  // while ParentCtl3D.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool ParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value);
  TBrush* Brush() const { return FBrush.get(); }
  void Invalidate() override;
  void Repaint() override;
  void Update() override;

  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;
  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

 protected:
  // ---- Creating and destroying the window
  virtual void CreateParams(TCreateParams& Params);
  // Makes the window from the parameters.
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  // Creates the window and the children's windows, and shows it when it should.
  virtual void CreateHandle();
  // Destroys the children's windows and the control's.
  virtual void DestroyHandle();
  void RecreateWnd();
  // Makes the window one of a native class (CreateParams of controls over native widgets).
  void CreateSubClass(TCreateParams& Params, const String& ControlClassName);
  // The default window procedure of the window's class.
  WNDPROC DefWndProc() const { return FDefWndProc; }
  // The window, without creating it (null when there is none).
  HWND WindowHandle() const { return FHandle; }

  // ---- Layout
  virtual void AlignControls(TControl* AControl, TRect& Rect);
  virtual void AdjustClientRect(TRect& Rect);
  // The frame around the client area the window will have (its border), so the client area is
  // known before the window exists.
  virtual TRect WindowFrameMargins() const { return TRect(); }
  void AlignControl(TControl* AControl);
  TRect GetClientRect() override;
  TPoint GetClientOrigin() override;
  void SetClientSize(TPoint Value) override;
  void SetZOrder(bool TopMost) override;
  void RequestAlign() override;
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
  void Loaded() override;
  String GetText() const override;
  void ConstraintsChanged() override;
  virtual void ShowControl(TControl* AControl);
  virtual void UpdateShowing();
  void UpdateBounds();

  // ---- Painting
  // Paints the window's own content; TCustomControl paints its canvas here.
  virtual void PaintWindow(HDC DC);
  // WM_PAINT of a control that paints itself: BeginPaint, PaintWindow, the graphic children.
  void PaintHandler(TMessage& Message);
  // The graphic children (from First, or all) on the DC of this control.
  void PaintControls(HDC DC, TControl* First);

  // ---- Keyboard and focus
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(Char& Key);
  bool DoKeyDown(TMessage& Message);
  bool DoKeyUp(TMessage& Message);
  bool DoKeyPress(TMessage& Message);
  virtual void DoEnter();
  virtual void DoExit();
  // The child (a graphic control) a mouse message is for; it gets the message instead.
  bool IsControlMouseMsg(TMessage& Message);
  virtual void SelectFirstControl();

  // ---- Message handlers
  virtual void WMPaint(TMessage& Message);
  virtual void WMEraseBkgnd(TMessage& Message);
  virtual void WMNCPaint(TMessage& Message);
  virtual void WMSetFocus(TMessage& Message);
  virtual void WMKillFocus(TMessage& Message);
  virtual void WMKeyDown(TMessage& Message);
  virtual void WMSysKeyDown(TMessage& Message);
  virtual void WMKeyUp(TMessage& Message);
  virtual void WMSysKeyUp(TMessage& Message);
  virtual void WMChar(TMessage& Message);
  virtual void WMSysChar(TMessage& Message);
  virtual void WMCommand(TMessage& Message);
  virtual void WMNotify(TMessage& Message);
  virtual void WMScroll(TMessage& Message);  // WM_HSCROLL/WM_VSCROLL of child scroll bars
  virtual void WMCtlColor(TMessage& Message);
  virtual void WMDrawItem(TMessage& Message);  // WM_DRAWITEM/WM_MEASUREITEM/... reflected
  virtual void WMSize(TMessage& Message);
  virtual void WMMove(TMessage& Message);
  virtual void WMWindowPosChanged(TMessage& Message);
  virtual void WMSetCursor(TMessage& Message);
  virtual void WMMouseLeave(TMessage& Message);
  virtual void WMDestroy(TMessage& Message);
  virtual void WMNCDestroy(TMessage& Message);
  virtual void WMGetDlgCode(TMessage& Message);
  virtual void CNKeyDown(TMessage& Message);
  virtual void CNKeyUp(TMessage& Message);
  virtual void CNChar(TMessage& Message);
  virtual void CNSysKeyDown(TMessage& Message);
  virtual void CNSysChar(TMessage& Message);
  virtual void CMChildKey(TMessage& Message);
  virtual void CMDialogKey(TMessage& Message);
  virtual void CMDialogChar(TMessage& Message);
  virtual void CMEnter(TMessage& Message);
  virtual void CMExit(TMessage& Message);
  virtual void CMFocusChanged(TMessage& Message);
  virtual void CMShowingChanged(TMessage& Message);
  void CMVisibleChanged(TMessage& Message) override;
  void CMEnabledChanged(TMessage& Message) override;
  void CMColorChanged(TMessage& Message) override;
  void CMFontChanged(TMessage& Message) override;
  void CMBiDiModeChanged(TMessage& Message) override;
  void CMCursorChanged(TMessage& Message) override;
  virtual void CMBorderChanged(TMessage& Message);
  virtual void CMInvalidate(TMessage& Message);
  virtual void CMRecreateWnd(TMessage& Message);
  virtual void CMTabStopChanged(TMessage& Message);
  virtual void CMSysColorChange(TMessage& Message);
  virtual void CMWantSpecialKey(TMessage& Message);
  virtual void CMCtl3DChanged(TMessage& Message);
  virtual void CMParentCtl3DChanged(TMessage& Message);

  std::unique_ptr<TBrush> FBrush;

 private:
  friend class TControl;
  friend LRESULT ControlWindowProc(HWND, UINT, WPARAM, LPARAM);
  void MainWndProc(TMessage& Message);
  void DoAlign(TAlign AAlign, TRect& Rect, std::vector<TControl*>& Order);
  void AlignAnchored(const TRect& Client);
  void ApplyWindowVisibility();
  HWND FHandle = nullptr;
  WNDPROC FDefWndProc = nullptr;
  HWND FParentWindow = nullptr;
  std::vector<TControl*> FControls;
  std::vector<TWinControl*> FTabList;
  bool FTabStop = false;
  TTabOrder FTabOrderRead = 0;  // as read from a description, applied once all siblings exist
  bool FShowing = false;
  bool FDoubleBuffered = false;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  Integer FAlignLevel = 0;
  bool FDestroyingHandle = false;
};

// The canvas of a control: drawing through a DC of its window (or, for a control without a
// window, its parent's window, moved to the control). The DC lives until the end of the
// message being handled, or until FreeHandle.
class TControlCanvas : public TCanvas {
  TESSOR_CLASS(TControlCanvas, TCanvas)
 public:
  TControlCanvas() = default;
  ~TControlCanvas() override;
  TControl* Control() const { return FControl; }
  void SetControl(TControl* Value);
  void FreeHandle();
  // ETO_RTLREADING for controls that read right to left.
  void UpdateTextFlags();

 protected:
  void CreateHandle() override;

 private:
  TControl* FControl = nullptr;
  HDC FDeviceContext = nullptr;
  HWND FWindowHandle = nullptr;
};

// A windowed control that paints itself entirely (Paint on Canvas).
class TCustomControl : public TWinControl {
  TESSOR_CLASS(TCustomControl, TWinControl)
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* Canvas() const;

 protected:
  virtual void Paint();
  void PaintWindow(HDC DC) override;
  void WMPaint(TMessage& Message) override;

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// A control without a window: its parent paints it (Paint on Canvas) and hands it its mouse
// messages.
class TGraphicControl : public TControl {
  TESSOR_CLASS(TGraphicControl, TControl)
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* Canvas() const;

 protected:
  virtual void Paint();
  void Dispatch(TMessage& Message) override;
  virtual void WMPaint(TMessage& Message);

 private:
  std::unique_ptr<TControlCanvas> FCanvas;
};

// Whether a control still exists: code that runs user handlers in the middle of a message
// checks it before touching the control again (a handler may free the control).
bool ControlExists(const TControl* Control);

// The control whose window is Wnd (null for other windows).
TWinControl* FindControl(HWND Wnd);
// The control under a screen point: the deepest one, graphic controls included.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
// The form the control is on: the outermost one, or the nearest with TopForm false.
TCustomForm* GetParentForm(TControl* Control, bool TopForm = true);
// As GetParentForm; raises EInvalidOperation "Control '<name>' has no parent window" for a
// control without one.
TCustomForm* ValidParentForm(TControl* Control, bool TopForm = true);
// The mouse: where the cursor is, and the wheel's settings.
class TMouse {
 public:
  TPoint CursorPos() const;
  void SetCursorPos(const TPoint& Value);
  HWND Capture() const { return GetCapture(); }
  void SetCapture(HWND Value);
  bool MousePresent() const { return true; }
  bool WheelPresent() const { return true; }
  Integer WheelScrollLines() const;
  bool DragImmediate() const { return true; }
  Integer DragThreshold() const { return 5; }
};
extern TMouse* Mouse;

// The control that has the mouse captured (a graphic control captures through its parent).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// Whether Key is the accelerator ("&x") of Caption.
bool IsAccel(Word Key, const String& Caption);
// The caption without its accelerator marks ("&&" stays "&").
String StripHotkey(const String& Text);

// Registers the classes and published properties of this unit and the window procedure of
// controls (called by InitUiUnit).
void InitControlsUnit();
void DoneControlsUnit();
