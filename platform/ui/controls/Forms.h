// Forms and the application: TControlScrollBar and TScrollingWinControl (a control that scrolls
// its children), TCustomForm and TForm (top-level windows, made from form descriptions or in
// code), THintWindow, TMonitor, TScreen (cursors, fonts, monitors, the active form and control)
// and TApplication (the message loop, exceptions, hints, title), with the globals Application
// and Screen and the window layer's start-up step.
//
// A form with a description: its class publishes the handlers the description names
// (RegisterClassProps with r.Method(u"btnOKClick", &TMyForm::btnOKClick)), is registered
// with RegisterClass, and its constructor calls LoadFormDescription(), which reads the form
// description resource named after the class (resources/forms/<ClassName>.frm) into the form
// and then runs OnCreate. A form without one is created in code: new TForm(Owner).
//
// Modal forms: ShowModal shows the form, disables the other windows and runs a message loop of
// its own until ModalResult is set (by a button's ModalResult, Close, or code); it returns the
// ModalResult. Modal loops nest. The modal hook (SetModalHook) runs inside every modal loop
// once the form shows: tests drive dialogs with it.
//
// Exceptions that escape an event handler or a message go to Application->HandleException:
// OnException when assigned, else the error box (the application's title, the error icon,
// OK, the innermost non-empty message of the exception chain with a full stop added when its
// last character comes after "." in character order). EAbort is silent. The loop goes on.
//
// Help: F1 and the help calls do nothing (there is no help viewer).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Lists.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/MessageBoxes.h"

class TForm;
class TCustomForm;
class TMonitor;

// ---- Scrolling controls --------------------------------------------------------------------

TESSOR_ENUM(TScrollBarKind, sbHorizontal, sbVertical)
class TScrollingWinControl;

// One scroll bar of a TScrollingWinControl: Range is the extent of the content (0: none),
// Position the scrolled distance.
class TControlScrollBar : public TPersistent {
  TESSOR_CLASS(TControlScrollBar, TPersistent)
 public:
  TControlScrollBar(TScrollingWinControl* Control, TScrollBarKind Kind);
  void Assign(TPersistent* Source) override;
  TScrollBarKind Kind() const { return FKind; }
  Integer Increment() const { return FIncrement; }
  void SetIncrement(Integer Value) { FIncrement = std::max(1, Value); }
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value);
  Integer Position() const { return FPosition; }
  void SetPosition(Integer Value);
  Integer Range() const { return FRange; }
  void SetRange(Integer Value);
  bool Tracking() const { return FTracking; }
  void SetTracking(bool Value) { FTracking = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Whether the bar shows: visible and the range larger than the client extent.
  bool IsScrollBarVisible() const;
  Integer ScrollPos() const { return FVisible ? FPosition : 0; }

 protected:
  TPersistent* GetOwner() const override;

 private:
  friend class TScrollingWinControl;
  Integer ControlSize(bool WithBars) const;
  void Update(bool ControlBar, bool Both);
  void ScrollMessage(TMessage& Message);
  TScrollingWinControl* FControl;
  TScrollBarKind FKind;
  Integer FIncrement = 8;
  Integer FMargin = 0;
  Integer FPosition = 0;
  Integer FRange = 0;
  Integer FCalcRange = 0;
  bool FTracking = false;
  bool FVisible = true;
  bool FUpdateNeeded = true;
};

class TScrollingWinControl : public TWinControl {
  TESSOR_CLASS(TScrollingWinControl, TWinControl)
 public:
  explicit TScrollingWinControl(TComponent* AOwner);
  ~TScrollingWinControl() override;
  // With AutoScroll the ranges follow the children's extent.
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value);
  TControlScrollBar* HorzScrollBar() const { return FHorzScrollBar.get(); }
  void SetHorzScrollBar(TControlScrollBar* Value) { FHorzScrollBar->Assign(Value); }
  TControlScrollBar* VertScrollBar() const { return FVertScrollBar.get(); }
  void SetVertScrollBar(TControlScrollBar* Value) { FVertScrollBar->Assign(Value); }
  // Scrolls so that AControl shows whole.
  void ScrollInView(TControl* AControl);
  void DisableAutoRange();
  void EnableAutoRange();
  // ScrollInView when AutoScroll is on.
  virtual void AutoScrollInView(TControl* AControl);

 protected:
  void AlignControls(TControl* AControl, TRect& ARect) override;
  void CreateWnd() override;
  void Dispatch(TMessage& Message) override;
  void UpdateScrollBars();
  void CalcAutoRange();

 private:
  friend class TControlScrollBar;
  void ScrollBarsChanged();
  std::unique_ptr<TControlScrollBar> FHorzScrollBar;
  std::unique_ptr<TControlScrollBar> FVertScrollBar;
  bool FAutoScroll = true;
  Integer FAutoRangeCount = 0;
  bool FUpdatingScrollBars = false;
};

// ---- Forms ---------------------------------------------------------------------------------

TESSOR_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp)
TESSOR_SET(TBorderIcons, TBorderIcon)
TESSOR_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
            poDesktopCenter, poMainFormCenter, poOwnerFormCenter)
TESSOR_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)
TESSOR_ENUM(TFormStyle, fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop)
TESSOR_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize)
TESSOR_ENUM(TFormStateItem, fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated)
TESSOR_SET(TFormState, TFormStateItem)
TESSOR_ENUM(TDefaultMonitor, dmDesktop, dmPrimary, dmMainForm, dmActiveForm)

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
// Msg: the key message (wParam the key, lParam its data).
using TShortCutEvent = std::function<void(TMessage& Msg, bool& Handled)>;
using THelpEvent = std::function<bool(Word Command, NativeInt Data, bool& CallHelp)>;
TESSOR_EVENT_TYPE(TCloseEvent, void(TObject*, TCloseAction&))
TESSOR_EVENT_TYPE(TCloseQueryEvent, void(TObject*, bool&))
TESSOR_EVENT_TYPE(TShortCutEvent, void(TMessage&, bool&))
TESSOR_EVENT_TYPE(THelpEvent, bool(Word, NativeInt, bool&))

class TCustomForm : public TScrollingWinControl {
  TESSOR_CLASS(TCustomForm, TScrollingWinControl)
 public:
  // A form without a description (the platform's CreateNew); descendants with one call
  // LoadFormDescription in their constructor.
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;
  void BeforeDestruction() override;

  // Reads the form description resource (default: named after the class) into the form, then
  // runs OnCreate. EResNotFound when there is none; errors name the resource and the line.
  void LoadFormDescription();
  void LoadFormDescription(const String& ResourceName);
  // Reads a description given as text into the form, then runs OnCreate.
  void ReadFormText(const String& Text);
  // Besides its controls, a form streams the components it owns that have no parent (image
  // lists, timers, menus, dialogs), after the controls.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TWindowState WindowState() const;
  void SetWindowState(TWindowState Value);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  TWinControl* ActiveControl() const { return FActiveControl; }
  // EInvalidOperation "Cannot focus a disabled or invisible window" for a control that cannot
  // take the focus.
  void SetActiveControl(TWinControl* Control);
  bool Active() const { return FActive; }
  TFormState FormState() const { return FFormState; }
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool Value);
  Byte AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(Byte Value);
  bool TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(bool Value);
  TColor TransparentColorValue() const { return FTransparentColorValue; }
  void SetTransparentColorValue(TColor Value);
  TDefaultMonitor DefaultMonitor() const { return FDefaultMonitor; }
  void SetDefaultMonitor(TDefaultMonitor Value) { FDefaultMonitor = Value; }
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }
  bool Scaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
  const String& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const String& Value) { FHelpFile = Value; }
  TCanvas* Canvas() const;
  TMonitor* Monitor();

  void Show();
  void Hide();
  // CloseQuery, then OnClose decides: hide (the default), free, minimize or nothing. Closing
  // the main form ends the application; closing a modal form sets ModalResult to mrCancel.
  void Close();
  virtual bool CloseQuery();
  virtual TModalResult ShowModal();
  // Frees the form once the messages being handled are done.
  void Release();
  void SetFocus() override;
  void FocusControl(TWinControl* Control);
  // Moves the form's focus bookkeeping to Control (CM_EXIT, CM_ENTER, CM_FOCUSCHANGED);
  // false when a handler moved the focus elsewhere meanwhile.
  bool SetFocusedControl(TWinControl* Control);
  void DefocusControl(TWinControl* Control, bool Removing);
  // A key message that is a shortcut of the form (OnShortCut); the menus and action lists of
  // the form answer through it.
  virtual bool IsShortCut(TMessage& Message);
  // Moves the form into the work area of its monitor.
  void MakeFullyVisible(TMonitor* AMonitor = nullptr);
  void FlipChildren(bool AllLevels) override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  // Stored descriptions carry the height of a line of text at design time (TextHeight); it is
  // read and let go, as no form is scaled for another font here.
  void DefineProperties(TFiler* Filer) override;

  TNotifyEvent OnActivate;
  TNotifyEvent OnCreate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnHide;
  TNotifyEvent OnPaint;
  TNotifyEvent OnShow;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TShortCutEvent OnShortCut;
  THelpEvent OnHelp;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  // New constraints reach the window system as the frame's size limits.
  void ConstraintsChanged() override;
  // With AutoSize the client area fits the visible children: those aligned to an edge stacked
  // along it, the others up to their far edges; it follows them after every realignment.
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
  void AlignControls(TControl* AControl, TRect& ARect) override;
  void Loaded() override;
  TPoint GetClientOrigin() override;
  void Dispatch(TMessage& Message) override;
  void PaintWindow(HDC DC) override;
  virtual void Paint();
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Activate();
  virtual void Deactivate();
  void UpdateShowing() override;
  // The frame a window of this form's border style is said to have.
  TRect WindowFrameMargins() const override;

  void WMActivate(TMessage& Message);
  void WMClose(TMessage& Message);
  void WMSysCommand(TMessage& Message);
  void WMGetMinMaxInfo(TMessage& Message);
  void WMPaint(TMessage& Message) override;
  void WMWindowPosChanged(TMessage& Message) override;
  void CMActivate(TMessage& Message);
  void CMDeactivate(TMessage& Message);
  void CMDialogKey(TMessage& Message) override;
  void CMShowingChanged(TMessage& Message) override;
  void CMRelease(TMessage& Message);
  void CMCancelMode(TMessage& Message);

 private:
  friend class TApplication;
  friend class TScreen;
  void SetActive(bool Value);
  void SetWindowFocus();
  void MoveToPosition();
  void CloseModal();
  void ApplyStyle();
  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDefaultPosOnly;
  TWindowState FWindowState = wsNormal;
  TFormStyle FFormStyle = fsNormal;
  bool FKeyPreview = false;
  bool FAutoSizing = false;  // AdjustSize under way (it realigns the children)
  TModalResult FModalResult = mrNone;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  bool FActive = false;
  TFormState FFormState;
  bool FAlphaBlend = false;
  Byte FAlphaBlendValue = 255;
  bool FTransparentColor = false;
  TColor FTransparentColorValue = clBlack;
  TDefaultMonitor FDefaultMonitor = dmActiveForm;
  Integer FPixelsPerInch = 96;
  bool FScaled = true;
  bool FOldCreateOrder = false;
  String FHelpFile;
  bool FCreated = false;
  bool FPositioned = false;
  Integer FFocusCount = 0;
  std::unique_ptr<TControlCanvas> FCanvas;
};

class TForm : public TCustomForm {
  TESSOR_CLASS(TForm, TCustomForm)
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;
  void Restore();
  void Minimize();
};

// Runs inside the modal loop of every form shown modally, once the form is showing; returns
// the hook it replaces. An empty hook removes it.
using TModalHook = std::function<void(TCustomForm* Form)>;
TModalHook SetModalHook(TModalHook Hook);

// ---- Hints ---------------------------------------------------------------------------------

// The window a hint shows in: a borderless, never-activated window that paints the text.
class THintWindow : public TCustomControl {
  TESSOR_CLASS(THintWindow, TCustomControl)
 public:
  explicit THintWindow(TComponent* AOwner);
  // Shows the window over Rect (screen coordinates) with the text.
  virtual void ActivateHint(TRect Rect, const String& AHint);
  virtual void ActivateHintData(TRect Rect, const String& AHint, void* AData);
  // The size the text needs, MaxWidth wide at most, placed at (0, 0).
  virtual TRect CalcHintRect(Integer MaxWidth, const String& AHint, void* AData);
  void ReleaseHandle();

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;
};
// ---- Screen --------------------------------------------------------------------------------

class TMonitor : public TObject {
  TESSOR_CLASS(TMonitor, TObject)
 public:
  TMonitor() = default;
  HMONITOR Handle() const { return FHandle; }
  Integer MonitorNum() const { return FMonitorNum; }
  bool Primary() const;
  TRect BoundsRect() const;
  TRect WorkareaRect() const;
  Integer Left() const { return BoundsRect().Left; }
  Integer Top() const { return BoundsRect().Top; }
  Integer Width() const { return BoundsRect().Width(); }
  Integer Height() const { return BoundsRect().Height(); }

 private:
  friend class TScreen;
  HMONITOR FHandle = 0;
  Integer FMonitorNum = 0;
};

class TScreen : public TComponent {
  TESSOR_CLASS(TScreen, TComponent)
 public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  // The cursor table: the system's cursors at their indexes, custom ones added with
  // SetCursors (the table owns them). An index without a cursor gives the arrow.
  HCURSOR Cursors(TCursor Index) const;
  void SetCursors(TCursor Index, HCURSOR Handle);
  // The cursor shown over every window while it is not crDefault (crHourGlass ...).
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TStrings* Fonts();
  Integer Width() const;
  Integer Height() const;
  Integer PixelsPerInch() const { return 96; }
  Integer DesktopLeft() const;
  Integer DesktopTop() const;
  Integer DesktopWidth() const;
  Integer DesktopHeight() const;
  TRect DesktopRect() const;
  TRect WorkAreaRect() const;
  Integer WorkAreaLeft() const { return WorkAreaRect().Left; }
  Integer WorkAreaTop() const { return WorkAreaRect().Top; }
  Integer WorkAreaWidth() const { return WorkAreaRect().Width(); }
  Integer WorkAreaHeight() const { return WorkAreaRect().Height(); }
  Integer MonitorCount();
  TMonitor* Monitors(Integer Index);
  TMonitor* PrimaryMonitor();
  TMonitor* MonitorFromPoint(const TPoint& Point, TDefaultMonitor Default = dmPrimary);
  TMonitor* MonitorFromRect(const TRect& Rect, TDefaultMonitor Default = dmPrimary);
  TMonitor* MonitorFromWindow(HWND Wnd, TDefaultMonitor Default = dmPrimary);

  TCustomForm* ActiveCustomForm() const { return FActiveCustomForm; }
  TForm* ActiveForm() const;
  TWinControl* ActiveControl() const { return FActiveControl; }
  TCustomForm* FocusedForm() const { return FFocusedForm; }
  Integer FormCount() const;
  TForm* Forms(Integer Index) const;
  Integer CustomFormCount() const { return Integer(FCustomForms.size()); }
  TCustomForm* CustomForms(Integer Index) const;
  TFont* MenuFont() const { return FMenuFont.get(); }
  TFont* HintFont() const { return FHintFont.get(); }
  TFont* IconFont() const { return FIconFont.get(); }

  TNotifyEvent OnActiveControlChange;
  TNotifyEvent OnActiveFormChange;

 private:
  friend class TCustomForm;
  friend class TApplication;
  friend void ApplicationControlGone(TControl* Control);
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void FormDestroyed(TCustomForm* Form);
  void ControlDestroyed(TControl* Control);
  void SetActiveState(TCustomForm* Form, TWinControl* Control);
  void UpdateMonitors();
  std::vector<TCustomForm*> FCustomForms;  // the most recently active first
  TCustomForm* FActiveCustomForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  TCustomForm* FFocusedForm = nullptr;
  TCursor FCursor = crDefault;
  std::vector<std::pair<TCursor, HCURSOR>> FCursorList;
  std::unique_ptr<TStringList> FFonts;
  std::vector<std::unique_ptr<TMonitor>> FMonitors;
  std::unique_ptr<TFont> FMenuFont, FHintFont, FIconFont;
};

// ---- Application ---------------------------------------------------------------------------

using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;
using TShowHintEvent = std::function<void(String& HintStr, bool& CanShow, THintInfo& HintInfo)>;

class TApplication : public TComponent {
  TESSOR_CLASS(TApplication, TComponent)
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  void Initialize();
  // Creates a form owned by the application; the first becomes the main form.
  template <class TF>
  void CreateForm(TF*& Reference) {
    TComponent* c = nullptr;
    CreateForm(TF::StaticClass(), c);
    Reference = dynamic_cast<TF*>(c);
  }
  void CreateForm(TClass InstanceClass, TComponent*& Reference);
  // The message loop: shows the main form and runs until Terminate (closing the main form calls
  // it) or the main form is freed. Without a main form it returns at once.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  // Handles the messages waiting now, then returns; may be called from a handler.
  void ProcessMessages();
  // Handles what is waiting or, when nothing is, runs OnIdle and waits for something.
  void HandleMessage();

  void HandleException(TObject* Sender);
  void ShowException(const Exception& E);

  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value);
  String ExeName() const;
  TForm* MainForm() const { return FMainForm; }
  bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }
  // The application's own window (hidden), the owner of its forms.
  HWND Handle();
  bool Active() const { return FActive; }
  void Minimize();
  void Restore();
  void BringToFront();

  TColor HintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  Integer HintPause() const { return FHintPause; }
  void SetHintPause(Integer Value) { FHintPause = Value; }
  Integer HintShortPause() const { return FHintShortPause; }
  void SetHintShortPause(Integer Value) { FHintShortPause = Value; }
  Integer HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(Integer Value) { FHintHidePause = Value; }
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  // The long part of the hint of the control under the mouse (OnHint tells of changes).
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value);
  void CancelHint();
  void HideHint();
  void ActivateHint(const TPoint& CursorPos);
  THintWindowClass HintWindowClass;
  THintWindow* HintWindow() const { return FHintWindow; }

  TBiDiMode BiDiMode() const { return FBiDiMode; }
  // A right-to-left application is a Persian one: its message boxes and dialogs speak Persian
  // (platform/ui/controls/DialogTexts.h).
  void SetBiDiMode(TBiDiMode Value);
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }

  // Help: nothing to show, so these answer false and say nothing.
  const String& HelpFile() const { return FHelpFile; }
  void SetHelpFile(const String& Value) { FHelpFile = Value; }
  bool HelpCommand(Integer Command, NativeInt Data);
  bool HelpContext(Integer Context);
  bool HelpKeyword(const String& Keyword);
  bool HelpJump(const String& JumpID);

  void ModalStarted();
  void ModalFinished();
  Integer ModalLevel() const { return FModalLevel; }

  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TNotifyEvent OnHint;
  TMessageEvent OnMessage;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnMinimize;
  TNotifyEvent OnRestore;
  TShowHintEvent OnShowHint;
  TNotifyEvent OnModalBegin;
  TNotifyEvent OnModalEnd;

 private:
  friend class TCustomForm;
  friend bool ApplicationPreprocess(MSG& Msg);
  friend void ApplicationMouseMessage(TControl* Control, TMessage& Message);
  friend void ApplicationMouseLeftWindow(TWinControl* Control);
  friend void ApplicationControlGone(TControl* Control);
  bool ProcessInputMessage(MSG& Msg);
  bool IsKeyMsg(MSG& Msg);
  void Idle();
  void HintMouseMessage(TControl* Control, TMessage& Message);
  void SetMouseControl(TControl* Control);
  void HintTimerFired();
  void ControlGone(TControl* Control);
  void DoActivate(bool Active);
  String FTitle;
  TForm* FMainForm = nullptr;
  bool FShowMainForm = true;
  bool FTerminated = false;
  bool FRunning = false;
  bool FActive = false;
  HWND FHandle = nullptr;
  TColor FHintColor = clInfoBk;
  Integer FHintPause = 500;
  Integer FHintShortPause = 50;
  Integer FHintHidePause = 2500;
  bool FShowHint = true;
  String FHint;
  TBiDiMode FBiDiMode = bdLeftToRight;
  String FHelpFile;
  Integer FModalLevel = 0;
  Integer FHandlingException = 0;
  TControl* FMouseControl = nullptr;
  TControl* FHintControl = nullptr;
  THintWindow* FHintWindow = nullptr;
  bool FHintWindowOwnClass = false;  // made by the class a hint asked for, not the application's
  TRect FHintCursorRect;
  bool FHintActive = false;
  HWND FHintTimerWnd = nullptr;
  Integer FHintTimerKind = 0;  // 0 none, 1 show, 2 hide
};

extern TApplication* Application;
extern TScreen* Screen;

// A message box as a window (a dialog form shown modally): the handler InitUiUnit installs.
TModalResult ShowMessageBoxWindow(const TMessageDlgParams& Params);

// The window layer's start-up: registers the classes of the controls and forms with their
// published properties, creates Application and Screen, and shows message boxes as windows
// (unless a handler of its own was installed before). DoneUiUnit undoes it.
void InitUiUnit();
void DoneUiUnit();
