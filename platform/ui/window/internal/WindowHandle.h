// The window layer's Qt side (platform internal): the object behind an HWND, the widget that
// carries it, window classes with their widget factories, and the hand-back of events to the
// native widget.
//
// Each window owns one widget. The widget class is a TBridgedWidget<QtClass>: its event() turns
// Qt's events into window messages (WindowEvents.cpp) and sends them to the window procedure;
// what reaches the default procedure of a native class goes back to QtClass::event, so the
// native control behaves as it always does.
#pragma once

#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/window/WindowFunctions.h"

class TWinControl;
class TWindowHandle;
class QScrollBar;
class QPainter;

// Creates the widget of a new window (Parent: the parent's widget for a child, the owner's for
// an owned window, or null).
using TWidgetFactory = std::function<QWidget*(TWindowHandle* Wnd, QWidget* Parent, const CREATESTRUCT& Cs)>;
// Messages a native class handles itself (EM_SETSEL, BM_SETCHECK, WM_SETTEXT ...): true when
// Message was handled (its Result set).
using TClassMessageHandler = std::function<bool(TWindowHandle* Wnd, TMessage& Message)>;

struct TWindowClass {
  String Name;
  UINT Style = 0;                 // CS_ flags
  WNDPROC Proc = nullptr;         // the class's window procedure
  HCURSOR Cursor = nullptr;
  uintptr_t CursorId = 0;         // a system cursor (IDC_...) when Cursor is null
  HBRUSH Background = nullptr;
  bool Native = false;            // a native control: unhandled input goes back to the widget
  TWidgetFactory CreateWidget;    // null: a plain widget that paints through WM_PAINT
  TClassMessageHandler ClassMessage;
};

// Registers a window class backed by a native widget. Proc of the class is the standard
// native procedure: ClassMessage first, then the widget's own handling.
void RegisterNativeClass(TWindowClass Class);
const TWindowClass* FindWindowClass(const String& Name);

// The widget's link back to its window.
class IWidgetBridge {
 public:
  virtual ~IWidgetBridge() = default;
  // The event as the native widget handles it.
  virtual bool BaseEvent(QEvent* Event) = 0;
  virtual TWindowHandle* Handle() const = 0;
  virtual void Detach() = 0;
};

// Routes a widget's events to its window (WindowEvents.cpp). Returns what event() returns.
bool RouteWidgetEvent(IWidgetBridge* Bridge, QWidget* Widget, QEvent* Event);
void WidgetDestroyed(TWindowHandle* Wnd);

template <class QtClass>
class TBridgedWidget : public QtClass, public IWidgetBridge {
 public:
  template <class... A>
  explicit TBridgedWidget(TWindowHandle* Wnd, A&&... Args) : QtClass(std::forward<A>(Args)...), FHandle(Wnd) {}
  ~TBridgedWidget() override {
    if (FHandle) WidgetDestroyed(FHandle);
  }
  bool BaseEvent(QEvent* Event) override { return QtClass::event(Event); }
  TWindowHandle* Handle() const override { return FHandle; }
  void Detach() override { FHandle = nullptr; }

 protected:
  bool event(QEvent* Event) override { return RouteWidgetEvent(this, this, Event); }
  // Tab moves the focus through the window layer's own tab order, never Qt's.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  TWindowHandle* FHandle;
};

struct TScrollBarState {
  SCROLLINFO Info;
  bool Shown = false;
  bool Enabled = true;
  QScrollBar* Bar = nullptr;  // created when first shown
};
// The flat look of a window's bars, between InitializeFlatSB and UninitializeFlatSB: the mode
// (FSB_REGULAR_MODE ...), background colour (CLR_INVALID: the system's) and thickness (0: the
// system's) of each bar, indexed SB_HORZ, SB_VERT.
struct TFlatScrollState {
  bool On = false;
  Integer Style[2] = {0, 0};
  COLORREF Background[2] = {CLR_INVALID, CLR_INVALID};
  Integer Thickness[2] = {0, 0};
};
// The scroll code (SB_LINEDOWN ...) a scroll bar's slider action stands for; SB_ENDSCROLL for an
// action that has none (WindowGeometry.cpp).
Word ScrollCodeOfAction(int Action);

// The object behind an HWND.
class TWindowHandle {
 public:
  const TWindowClass* Class = nullptr;
  QWidget* Widget = nullptr;
  IWidgetBridge* Bridge = nullptr;
  WNDPROC WndProc = nullptr;
  TWinControl* Control = nullptr;  // the control whose window this is, if any
  TWndMethod Method;               // AllocateHWnd's method
  DWORD Style = 0;
  DWORD ExStyle = 0;
  LONG_PTR UserData = 0;
  LONG_PTR Id = 0;
  HWND Owner = nullptr;            // owner of a top-level window
  String Text;
  bool Destroying = false;
  bool Redraw = true;              // WM_SETREDRAW
  bool DisabledFlag = false;       // WS_DISABLED of a window that keeps its look
  bool Created = false;            // WM_CREATE ran
  bool FixedFrame = false;         // its frame does not size: its size is fixed
  Integer ShowState = SW_HIDE;     // the last ShowWindow command that showed it
  // Geometry last reported through WM_WINDOWPOSCHANGED (parent client coordinates).
  TRect Reported;
  bool HasReported = false;
  // The edge (WMSZ_...) the window system is sizing the window by, after a press on a sizing
  // border; 0 when it is not being sized.
  UINT SizingEdge = 0;
  // What GetDC drew since the last repaint of that part (transparent elsewhere).
  std::unique_ptr<QImage> Overlay;
  // What InvalidateRect asked to repaint and no WM_PAINT has painted yet (widget coordinates).
  QRegion PendingUpdate;
  HRGN Region = nullptr;           // SetWindowRgn (owned)
  // Layered windows.
  Byte Alpha = 255;
  COLORREF ColorKey = 0;
  DWORD LayeredFlags = 0;
  std::unique_ptr<QImage> LayeredImage;  // UpdateLayeredWindow
  TScrollBarState Scroll[2];       // SB_HORZ, SB_VERT
  TFlatScrollState FlatScroll;
  std::map<UINT_PTR, int> Timers;  // id -> Qt timer id
  std::map<UINT_PTR, TIMERPROC> TimerProcs;
  HCURSOR Cursor = nullptr;        // SetCursor while over the window

  bool IsChild() const { return (Style & WS_CHILD) != 0; }
  // The window has a frame of the window manager (a top-level with a caption or thick frame).
  bool HasSystemFrame() const;
  // Thickness of a scroll bar (SB_HORZ: its height, SB_VERT: its width).
  Integer ScrollBarThickness(Integer Bar) const;
  // Widths of the frame drawn by the window itself and of its scroll bars, in pixels.
  TRect NonClientMargins() const;
  // Where the client area starts inside the widget, and its size.
  TPoint ClientOffset() const;
  TSize ClientSize() const;
  // Widths of the system frame a top-level window is said to have (GetWindowRect). A top-level
  // window is placed by its client area: its window rectangle is the client area with these
  // margins, whatever frame the window manager draws.
  TRect SystemFrameMargins() const;
};

// Live windows: a handle is valid from CreateWindowEx until its WM_NCDESTROY.
TWindowHandle* LiveWindow(HWND Wnd);
// While the window system sizes a top-level window (after a press on a sizing border), the
// window hears WM_SIZING with each new size before it takes it; false when the window is gone.
bool TellSizing(TWindowHandle* h, const TRect& NewBounds);
inline HWND ToHwnd(TWindowHandle* Wnd) { return Wnd; }
// The window a widget carries (null for other widgets).
HWND WindowOfWidget(const QWidget* Widget);
// The nearest window at or above the widget.
HWND WindowAtOrAbove(const QWidget* Widget);

// Sends a message through the window procedure, catching what escapes it (Application's
// exception handler sees it).
LRESULT DeliverMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// The default procedure of native classes: the class's own messages, then the widget.
LRESULT NativeClassProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Hands a message back to the native widget: the Qt event it came from when it is being
// dispatched, else an equivalent synthesized event. True when the widget took it.
bool PassToWidget(TWindowHandle* Wnd, UINT Msg, WPARAM wParam, LPARAM lParam, LRESULT& Result);

// Throws away what GetDC drew (the window resized or goes); DCs still held are ended cleanly or
// moved to a fresh image, never left on a freed one.
void DropOverlay(TWindowHandle* Wnd);
// Positions child widgets and scroll bars after the window's frame or client area changed.
void LayoutNonClient(TWindowHandle* Wnd);
// Applies the style bits to the widget (flags of top-level windows, enabled state).
void ApplyWindowStyle(TWindowHandle* Wnd);

// Paint frames: the WM_PAINT in progress for a window.
struct TPaintFrame {
  TWindowHandle* Wnd = nullptr;
  QRegion Region;              // widget coordinates
  std::unique_ptr<QPainter> Painter;
  bool Validated = false;      // BeginPaint ran
  bool EraseDone = false;
};
TPaintFrame* CurrentPaintFrame(TWindowHandle* Wnd);

// Qt key and modifiers <-> virtual keys (WindowInput.cpp).
Word VirtualKeyOfQtKey(int QtKey, quint32 NativeScanCode, Qt::KeyboardModifiers Modifiers);
int QtKeyOfVirtualKey(Word Vk);
LPARAM KeyDataOf(Word Vk, bool Up, bool Repeat, bool Alt, quint32 NativeScanCode);
Qt::KeyboardModifiers CurrentModifiers();
void NoteKeyState(Word Vk, bool Down);
// Shift, Ctrl and Alt as a key event says they are: their own releases can be lost to a window
// that takes no input, and a lost release must not keep them held.
void NoteModifiers(Qt::KeyboardModifiers Modifiers);
void NoteMouseButtons(Qt::MouseButtons Buttons);
WPARAM MouseKeyFlags(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers);

// Colours of a native control's widget: the text and the background.
void SetNativeColors(HWND Wnd, COLORREF Text, COLORREF Back);

// The window that got the last mouse message (null when it is gone).
HWND CurrentMouseWindow();

// The cursor a handle stands for.
class QCursor;
const QCursor* CursorOf(HCURSOR Cursor);
// A shared cursor of one of Qt's shapes (a Qt::CursorShape value).
HCURSOR CursorOfShape(int Shape);
// The cursor over every window (null: none, each window shows its own).
void SetOverrideCursor(HCURSOR Cursor);

// Counts the entries from Qt into the window layer now running: at 0 nothing of ours is on
// the stack, so widgets queued for deletion can go.
extern Integer DispatchDepth;
struct TDispatchScope {
  [[nodiscard]] TDispatchScope() { ++DispatchDepth; }
  ~TDispatchScope() { --DispatchDepth; }
  TDispatchScope(const TDispatchScope&) = delete;
  TDispatchScope& operator=(const TDispatchScope&) = delete;
};
// Deletes the widgets of destroyed windows when nothing of ours is on the stack.
void FlushDestroyedWidgets();

// Hooks the control layer installs (Controls.cpp): the window procedure of controls' windows,
// and what to do with an exception that escaped a window procedure.
extern LRESULT (*ControlWindowProcHook)(HWND, UINT, WPARAM, LPARAM);
extern void (*HandleWindowExceptionHook)(HWND);
// Called when posted messages arrive, before they are dispatched (Application.OnMessage).
extern bool (*ApplicationMessageHook)(MSG& Msg);
// Set by the application's key pre-processing when it took a key down itself (Tab moving the
// focus, a shortcut): the key then types no character.
extern bool KeyTakenByApplication;
// The main dispatcher object of the window layer (posted messages, synchronize, input).
void EnsureWindowLayer();
void ShutdownWindowLayer();
// Drains the posted-message queue now.
void DispatchPostedMessages();
