// Windows as platform objects: the registry of live windows, window classes, creation and
// destruction, window procedures and their subclassing, SendMessage and the posted-message
// queue, registered messages, relations between windows and window text.
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/classes/SyncObjs.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/DisplayCheck.h"
#include "platform/ui/window/internal/WindowHandle.h"

// Windows are handles held in one registry, and LiveWindow tells whether a pointer still belongs
// to it. A message reaches a window procedure at once through SendMessage, or later through a
// locked queue that a dispatcher object drains on the main thread. DestroyWindow takes the handle
// out of the registry but only parks it and its widget, and FlushDestroyedWidgets frees both while
// DispatchDepth is zero. Handlers may destroy windows at will, so code that has sent a message
// asks LiveWindow again before it touches the handle.
Integer DispatchDepth = 0;
LRESULT (*ControlWindowProcHook)(HWND, UINT, WPARAM, LPARAM) = nullptr;
// Called from inside catch blocks, so the hook can still get at the current exception. The window
// is null when the exception came from synchronized work.
void (*HandleWindowExceptionHook)(HWND) = nullptr;
// A true result means the message is taken: DispatchPostedMessages then does not deliver it to its
// window.
bool (*ApplicationMessageHook)(MSG&) = nullptr;
bool KeyTakenByApplication = false;
// Serves one creation only: CreateWindowEx moves it out and clears it on entry, so it must be set
// anew for each window.
std::function<void(HWND)> WindowCreationHook;

namespace {

constexpr Cardinal ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr Cardinal ERROR_TLW_WITH_WSCHILD = 1406;
constexpr Cardinal ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr Cardinal ERROR_CLASS_ALREADY_EXISTS = 1410;

// Lookups compare the pointer's value and never read through it, so a stale handle can be tested.
// The set has no order, hence neither has a walk over the top-level windows.
std::unordered_set<TWindowHandle*>& Live() {
  static std::unordered_set<TWindowHandle*> live;
  return live;
}
// Handles whose window is gone, kept until nothing of ours is on the stack, so a pointer on
// the stack never meets a new window at the same address.
std::vector<TWindowHandle*>& Graveyard() {
  static std::vector<TWindowHandle*> g;
  return g;
}
// QPointer, since Qt may delete a parked widget first: the entry then turns null, and deleting
// null does nothing.
std::vector<QPointer<QWidget>>& DeadWidgets() {
  static std::vector<QPointer<QWidget>> w;
  return w;
}

String UpperName(const String& s) { return UpperCase(s); }

// Handles keep pointers to these entries. The map leaves its elements in place when it grows, so
// such a pointer holds until the class is unregistered.
std::unordered_map<String, TWindowClass>& Classes() {
  static std::unordered_map<String, TWindowClass> classes;
  return classes;
}

// ---- The dispatcher: posted messages, synchronize, deferred work -----------------------

constexpr QEvent::Type PostedMessagesEvent = QEvent::Type(QEvent::User + 1);
constexpr QEvent::Type SynchronizeEvent = QEvent::Type(QEvent::User + 2);

struct TPosted {
  MSG Msg;
};
// The queue is the one part of the window layer other threads reach (PostMessage).
std::mutex QueueLock;
std::deque<TPosted>& Queue() {
  static std::deque<TPosted> q;
  return q;
}
// True from the posting of a wake event until the dispatcher receives it, so ten messages posted
// in a burst cost one event.
bool WakePending = false;  // under QueueLock

class TDispatcher : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == PostedMessagesEvent) {
      {
        // Cleared before the drain. If it were cleared afterwards, WakeDispatcher would return
        // early for messages posted during the drain, and they would lie in the queue until some
        // later post.
        std::lock_guard<std::mutex> lock(QueueLock);
        WakePending = false;
      }
      DispatchPostedMessages();
      return true;
    }
    if (e->type() == SynchronizeEvent) {
      TDispatchScope scope;
      try {
        CheckSynchronize();
      } catch (...) {
        if (HandleWindowExceptionHook) HandleWindowExceptionHook(nullptr);
      }
      return true;
    }
    return QObject::event(e);
  }
};
TDispatcher* Dispatcher = nullptr;
bool OwnApplication = false;

// The headless platform says so for every window-system request it cannot serve (raising,
// grabbing the mouse, opacity); nothing is wrong, so those notes are dropped.
QtMessageHandler PreviousMessageHandler = nullptr;
void HeadlessMessageFilter(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  if (Type == QtWarningMsg && Text.startsWith(QStringLiteral("This plugin does not support"))) return;
  if (PreviousMessageHandler) PreviousMessageHandler(Type, Context, Text);
  else qt_message_output(Type, Context, Text);
}

// QueueLock held.
void WakeDispatcher() {
  // The lock also covers Dispatcher itself: ShutdownWindowLayer deletes it under the same lock, so
  // it cannot vanish between this test and the post. Qt allows postEvent from other threads.
  if (WakePending || !Dispatcher) return;
  WakePending = true;
  QCoreApplication::postEvent(Dispatcher, new QEvent(PostedMessagesEvent));
}

bool OnMainThread() { return std::this_thread::get_id() == MainThreadID(); }

// ---- Object instances ------------------------------------------------------------------

constexpr size_t InstanceSlots = 64;
std::array<TWndMethod, InstanceSlots>& InstanceMethods() {
  static std::array<TWndMethod, InstanceSlots> m;
  return m;
}
// A WNDPROC is a bare function pointer with no room for an object, so each slot has a procedure of
// its own: InstanceProcs[5] is InstanceProc<5>, which calls the method stored in slot 5.
template <size_t N>
LRESULT InstanceProc(HWND, UINT Msg, WPARAM wParam, LPARAM lParam) {
  TMessage m;
  m.Msg = Msg;
  m.WParam = wParam;
  m.LParam = lParam;
  TWndMethod method = InstanceMethods()[N];  // a copy: the method may free its instance
  if (method) method(m);
  return m.Result;
}
template <size_t... I>
constexpr std::array<WNDPROC, sizeof...(I)> MakeInstanceProcs(std::index_sequence<I...>) {
  return {&InstanceProc<I>...};
}
const std::array<WNDPROC, InstanceSlots> InstanceProcs = MakeInstanceProcs(std::make_index_sequence<InstanceSlots>());

// ---- Utility windows (AllocateHWnd) --------------------------------------------------------

LRESULT UtilWindowProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  TWindowHandle* h = LiveWindow(Wnd);
  // AllocateHWnd stores the method after CreateWindowEx has returned, so the creation messages
  // take this way to DefWindowProc.
  if (!h || !h->Method) return DefWindowProc(Wnd, Msg, wParam, lParam);
  TMessage m;
  m.Msg = Msg;
  m.WParam = wParam;
  m.LParam = lParam;
  // A copy, because the method may call DeallocateHWnd on its own window, which clears h->Method
  // while the call is still running.
  TWndMethod method = h->Method;
  method(m);
  return m.Result;
}

void EnsureUtilClass() {
  if (FindWindowClass(u"TPUtilWindow")) return;
  WNDCLASS wc;
  wc.lpfnWndProc = UtilWindowProc;
  wc.lpszClassName = u"TPUtilWindow";
  RegisterClass(wc);
}

// Children that are windows, bottom of the z-order first (Qt's order).
std::vector<TWindowHandle*> ChildList(const TWindowHandle* h) {
  // The result is a snapshot: callers may destroy windows while they walk it. Widgets that are
  // windows themselves, such as popups, and plain Qt widgets without a live handle are left out.
  std::vector<TWindowHandle*> out;
  if (!h || !h->Widget) return out;
  for (QObject* o : h->Widget->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    if (TWindowHandle* c = LiveWindow(WindowOfWidget(w))) out.push_back(c);
  }
  return out;
}

std::vector<TWindowHandle*> TopLevelList() {
  std::vector<TWindowHandle*> out;
  for (TWindowHandle* h : Live())
    if (!h->IsChild()) out.push_back(h);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The window layer

void EnsureWindowLayer() {
  // Dispatcher doubles as the mark that the layer is up. Every window creation passes here, and
  // after a shutdown the next call builds the layer again.
  if (Dispatcher) return;
  if (!QCoreApplication::instance()) {
    StartWidgetApplication();
    OwnApplication = true;
  } else if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    throw EInvalidOperation(u"The window layer needs a widget application");
  }
  // Without this Qt would end its event loop as soon as the last visible window closed.
  QApplication::setQuitOnLastWindowClosed(false);
  // Static, so it outlives a shutdown. A second install would return HeadlessMessageFilter as its
  // own predecessor, and the filter would then call itself without end.
  static bool filtering = false;
  if (!filtering && QGuiApplication::platformName() == QStringLiteral("offscreen")) {
    filtering = true;
    PreviousMessageHandler = qInstallMessageHandler(HeadlessMessageFilter);
  }
  Dispatcher = new TDispatcher();
  // Dispatcher is the context object of the connection, so deleting it at shutdown also
  // disconnects the lambda.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, Dispatcher,
                   [](Qt::ApplicationState State) { ApplicationActivationChanged(State == Qt::ApplicationActive); });
  SetSynchronizeWakeup([] {
    if (Dispatcher) QCoreApplication::postEvent(Dispatcher, new QEvent(SynchronizeEvent));
  });
}

namespace {
int ApplicationActiveState = -1;  // unknown until the window system first tells
}  // namespace

void ApplicationActivationChanged(bool Active) {
  // The starting value -1 equals neither 0 nor 1, so the first report gets through; after that
  // only a change is sent on.
  if (ApplicationActiveState == int(Active)) return;
  ApplicationActiveState = int(Active);
  // A handler of WM_ACTIVATEAPP may destroy other windows of this list, so each one is checked
  // again just before its turn.
  for (TWindowHandle* h : TopLevelList())
    if (LiveWindow(h)) SendMessage(h, WM_ACTIVATEAPP, Active ? 1 : 0, 0);
}

void ShutdownWindowLayer() {
  if (!Dispatcher) return;
  SetSynchronizeWakeup(nullptr);
  // Works on copies, since DestroyWindow erases from Live() during the walk. Top-level windows go
  // first and take their children along; the second pass destroys what is left.
  for (TWindowHandle* h : std::vector<TWindowHandle*>(Live().begin(), Live().end()))
    if (LiveWindow(h) && !h->IsChild()) DestroyWindow(h);
  for (TWindowHandle* h : std::vector<TWindowHandle*>(Live().begin(), Live().end()))
    if (LiveWindow(h)) DestroyWindow(h);
  {
    std::lock_guard<std::mutex> lock(QueueLock);
    Queue().clear();
  }
  // A shutdown called from within a dispatch would find the depth above zero, and
  // FlushDestroyedWidgets would return without freeing anything. The old depth is put back for the
  // scopes still on the stack.
  Integer saved = DispatchDepth;
  DispatchDepth = 0;
  FlushDestroyedWidgets();
  DispatchDepth = saved;
  // Held while the dispatcher goes, so PostMessage on another thread finds either a usable object
  // or null.
  std::lock_guard<std::mutex> lock(QueueLock);
  delete Dispatcher;
  Dispatcher = nullptr;
  WakePending = false;
}

void FlushDestroyedWidgets() {
  // Above zero, a caller further up the stack may still use a parked handle or widget. The lists
  // then stay as they are until a later call.
  if (DispatchDepth != 0) return;
  // The list is moved out first, so a widget parked while these are deleted goes into the fresh
  // list and does not disturb the loop.
  std::vector<QPointer<QWidget>> widgets = std::move(DeadWidgets());
  DeadWidgets().clear();
  for (QPointer<QWidget>& w : widgets) delete w.data();
  // Taken after the widgets are deleted, so a handle that WidgetDestroyed parks during that loop
  // is freed in this same pass.
  std::vector<TWindowHandle*> dead = std::move(Graveyard());
  Graveyard().clear();
  for (TWindowHandle* h : dead) delete h;
}

TWindowHandle* LiveWindow(HWND Wnd) {
  if (!Wnd) return nullptr;
  auto& live = Live();
  return live.count(Wnd) ? Wnd : nullptr;
}

HWND WindowOfWidget(const QWidget* Widget) {
  // The cast goes sideways from QWidget to the bridge interface and gives null for a plain Qt
  // widget as well as for a null pointer.
  auto* b = dynamic_cast<const IWidgetBridge*>(Widget);
  return b ? LiveWindow(b->Handle()) : nullptr;
}

HWND WindowAtOrAbove(const QWidget* Widget) {
  for (const QWidget* w = Widget; w; w = w->parentWidget())
    if (HWND h = WindowOfWidget(w)) return h;
  return nullptr;
}

bool TWindowHandle::HasSystemFrame() const {
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so it must be compared with the
  // whole mask: a window with WS_BORDER alone has no caption. A child never has a system frame.
  return !IsChild() && ((Style & WS_CAPTION) == WS_CAPTION || (Style & WS_THICKFRAME));
}

Integer TWindowHandle::ScrollBarThickness(Integer Bar) const {
  // Any value other than SB_HORZ counts as vertical. The thickness of a horizontal bar is its
  // height, that of a vertical bar its width.
  const Integer b = Bar == SB_HORZ ? SB_HORZ : SB_VERT;
  if (FlatScroll.On && FlatScroll.Thickness[b] > 0) return FlatScroll.Thickness[b];
  return GetSystemMetrics(b == SB_HORZ ? SM_CYHSCROLL : SM_CXVSCROLL);
}

TRect TWindowHandle::NonClientMargins() const {
  TRect m;
  if (!Class || Class->Native) return m;
  // The margins lie inside the widget, while a system frame lies outside it and is counted by
  // SystemFrameMargins. A child with WS_BORDER and WS_EX_CLIENTEDGE gets 1 + 2 = 3 on each side; a
  // vertical scroll bar 17 wide makes the right margin 20.
  if (!HasSystemFrame()) {
    Integer b = 0;
    // The widest frame is tested first. A child with WS_CAPTION carries the WS_DLGFRAME bit too,
    // so it gets 3 and not the 1 of a plain border.
    if (Style & WS_THICKFRAME) b += 4;
    else if (Style & WS_DLGFRAME) b += 3;
    else if (Style & WS_BORDER) b += 1;
    if (ExStyle & WS_EX_CLIENTEDGE) b += 2;
    if (ExStyle & WS_EX_STATICEDGE) b += 1;
    m = TRect(b, b, b, b);
  }
  if (Scroll[SB_VERT].Shown) {
    if (ExStyle & WS_EX_LEFTSCROLLBAR) m.Left += ScrollBarThickness(SB_VERT);
    else m.Right += ScrollBarThickness(SB_VERT);
  }
  if (Scroll[SB_HORZ].Shown) m.Bottom += ScrollBarThickness(SB_HORZ);
  return m;
}

TPoint TWindowHandle::ClientOffset() const {
  TRect m = NonClientMargins();
  return {m.Left, m.Top};
}

TSize TWindowHandle::ClientSize() const {
  if (!Widget) return {};
  TRect m = NonClientMargins();
  // A widget smaller than its margins has a client area of zero, never a negative one.
  return {std::max(0, Widget->width() - m.Left - m.Right), std::max(0, Widget->height() - m.Top - m.Bottom)};
}

TRect TWindowHandle::SystemFrameMargins() const {
  if (!HasSystemFrame()) return {};
  // With WS_CAPTION, no sizing frame and a caption height of 22, the result is 3 left, 25 on top,
  // 3 right and 3 at the bottom.
  Integer f = (Style & WS_THICKFRAME) ? 8 : 3;
  Integer caption = 0;
  if ((Style & WS_CAPTION) == WS_CAPTION)
    caption = (ExStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
  return TRect(f, f + caption, f, f);
}

// ---------------------------------------------------------------------------------------------
// Classes

ATOM RegisterClass(const WNDCLASS& WndClass) {
  String key = UpperName(WndClass.lpszClassName);
  // An empty name is refused with the same error as a duplicate. Names are compared in upper case,
  // while the class keeps the spelling it was registered with.
  if (key.empty() || Classes().count(key)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  TWindowClass c;
  c.Name = WndClass.lpszClassName;
  c.Style = WndClass.style;
  c.Proc = WndClass.lpfnWndProc ? WndClass.lpfnWndProc : DefWindowProc;
  c.Cursor = WndClass.hCursor;
  c.Background = WndClass.hbrBackground;
  Classes().emplace(key, std::move(c));
  return ATOM(0xC000 + Classes().size());
}

void RegisterNativeClass(TWindowClass Class) {
  Class.Native = true;
  if (!Class.Proc) Class.Proc = NativeClassProc;
  // Unlike RegisterClass this replaces a class of the same name. The entry is overwritten in
  // place, so existing windows of that class see the new data.
  Classes()[UpperName(Class.Name)] = std::move(Class);
}

const TWindowClass* FindWindowClass(const String& Name) {
  auto it = Classes().find(UpperName(Name));
  return it == Classes().end() ? nullptr : &it->second;
}

BOOL UnregisterClass(const String& ClassName, HINSTANCE) {
  auto it = Classes().find(UpperName(ClassName));
  if (it == Classes().end()) return false;
  // Each window points at its class entry, so erasing the entry under a live window would leave
  // that pointer dangling.
  for (TWindowHandle* h : Live())
    if (h->Class == &it->second) return false;  // windows of the class still exist
  Classes().erase(it);
  return true;
}

BOOL GetClassInfo(HINSTANCE, const String& ClassName, WNDCLASS* WndClass) {
  const TWindowClass* c = FindWindowClass(ClassName);
  if (!c || !WndClass) return false;
  WndClass->style = c->Style;
  WndClass->lpfnWndProc = c->Proc;
  WndClass->hCursor = c->Cursor;
  WndClass->hbrBackground = c->Background;
  WndClass->lpszClassName = c->Name;
  return true;
}

String GetClassName(HWND Wnd) {
  TWindowHandle* h = LiveWindow(Wnd);
  return h && h->Class ? h->Class->Name : String();
}

DWORD GetClassLong(HWND Wnd, Integer Index) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || Index != GCL_STYLE) return 0;
  return h->Class->Style;
}

DWORD SetClassLong(HWND Wnd, Integer Index, DWORD NewLong) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || Index != GCL_STYLE) return 0;
  // The entry is shared, so the new style holds for every window of the class, not just for Wnd.
  auto& c = const_cast<TWindowClass&>(*h->Class);
  DWORD old = c.Style;
  c.Style = NewLong;
  return old;
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindowEx(DWORD ExStyle, const String& ClassName, const String& WindowName, DWORD Style,
                    Integer X, Integer Y, Integer Width, Integer Height, HWND Parent, HMENU Menu,
                    HINSTANCE Instance, void* Param) {
  EnsureWindowLayer();
  // Taken out before anything can fail or create another window: a failed creation uses the hook
  // up, and windows created from within this one do not run it again.
  std::function<void(HWND)> creationHook = std::move(WindowCreationHook);
  WindowCreationHook = nullptr;
  const TWindowClass* cls = FindWindowClass(ClassName);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  TWindowHandle* parent = LiveWindow(Parent);
  if ((Style & WS_CHILD) && !parent) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  auto* h = new TWindowHandle();
  h->Class = cls;
  h->WndProc = cls->Proc;
  // WS_VISIBLE is never kept in Style. GetWindowLongPtr works it out from the widget, so the two
  // cannot disagree.
  h->Style = Style & ~WS_VISIBLE;
  h->ExStyle = ExStyle;
  h->Text = WindowName;
  // The menu argument carries the control id for a child. For other windows Parent is the owner
  // and does not become the widget's parent by this assignment.
  if (Style & WS_CHILD) h->Id = LONG_PTR(reinterpret_cast<uintptr_t>(Menu));
  else h->Owner = parent;
  // Must come before the first message: SendMessage returns 0 for a handle that is not in the
  // registry, which would read as a refused WM_NCCREATE.
  Live().insert(h);

  CREATESTRUCT cs;
  cs.lpCreateParams = Param;
  cs.hInstance = Instance;
  cs.hMenu = Menu;
  cs.hwndParent = Parent;
  cs.x = X;
  cs.y = Y;
  cs.cx = Width;
  cs.cy = Height;
  cs.style = LONG(Style);
  cs.lpszName = WindowName;
  cs.lpszClass = ClassName;
  cs.dwExStyle = ExStyle;

  QWidget* parentWidget = parent ? parent->Widget : nullptr;
  QWidget* w = cls->CreateWidget ? cls->CreateWidget(h, parentWidget, cs)
                                 : new TBridgedWidget<QWidget>(h, parentWidget);
  h->Widget = w;
  h->Bridge = dynamic_cast<IWidgetBridge*>(w);
  // The widget's life belongs to DestroyWindow; with this attribute set, Qt would delete it on
  // close.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->setMouseTracking(true);
  if (!cls->Native) w->setFocusPolicy(Qt::NoFocus);
  if (!(Style & WS_CHILD)) w->setAttribute(Qt::WA_QuitOnClose, false);
  // Here the window has its widget but neither a geometry nor any message yet, so the hook can tie
  // its object to the handle before WM_NCCREATE arrives.
  if (creationHook) creationHook(h);

  // Geometry: children in the parent's client coordinates, top-level windows with their frame.
  Integer cx = Width == CW_USEDEFAULT ? 400 : std::max(0, Width);
  Integer cy = Height == CW_USEDEFAULT ? 300 : std::max(0, Height);
  Integer x = X == CW_USEDEFAULT ? 0 : X;
  Integer y = Y == CW_USEDEFAULT ? 0 : Y;
  if (Style & WS_CHILD) {
    // The widget is placed in the parent's widget, which includes borders. In a parent with a 3
    // pixel border, a child at 10, 10 gets its widget at 13, 13.
    TPoint o = parent->ClientOffset();
    w->setGeometry(o.X + x, o.Y + y, cx, cy);
  } else {
    // The size asked for includes the frame, but Qt sets the area inside it. For 400 x 300 with a
    // sizing frame and a caption of 22, the margins are 8, 30, 8 and 8, which leaves 384 x 262.
    TRect f = h->SystemFrameMargins();
    QSize client(std::max(0, cx - f.Left - f.Right), std::max(0, cy - f.Top - f.Bottom));
    if (X != CW_USEDEFAULT) {
      w->setGeometry(x + f.Left, y + f.Top, client.width(), client.height());
    } else {
      w->resize(client);
      // With a default position the widget is not moved; its place is read back, so that Reported
      // holds the frame's corner here too.
      x = w->geometry().x() - f.Left;
      y = w->geometry().y() - f.Top;
    }
  }
  h->Reported = Bounds(x, y, cx, cy);
  h->HasReported = true;
  if (Style & WS_DISABLED) h->Style |= WS_DISABLED;
  // The flags of a top-level window fix its size when its frame does not size: after the size.
  if (!(Style & WS_CHILD) || (Style & WS_DISABLED)) ApplyWindowStyle(h);

  HWND result = h;
  // A zero from WM_NCCREATE refuses the window and WM_CREATE is then not sent; -1 from WM_CREATE
  // refuses it as well.
  if (!SendMessage(result, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessage(result, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (LiveWindow(result)) DestroyWindow(result);
    return nullptr;
  }
  // A handler can accept the creation and still destroy the window, so h must not be touched
  // before this check.
  if (!LiveWindow(result)) return nullptr;
  h->Created = true;
  LayoutNonClient(h);
  if ((Style & WS_CHILD) && !(ExStyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, Integer(h->Id)), reinterpret_cast<LPARAM>(result));
  if (LiveWindow(result) && (Style & WS_VISIBLE)) ShowWindow(result, SW_SHOW);
  return LiveWindow(result) ? result : nullptr;
}

BOOL DestroyWindow(HWND Wnd) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // A handler of WM_DESTROY may call this again for the same window; the running call finishes the
  // work.
  if (h->Destroying) return true;
  h->Destroying = true;
  // Handles and widgets are freed once the outermost call is done.
  static Integer nesting = 0;
  // Owned windows and children are destroyed by nested calls. Only the last one out flushes, so
  // the handles in the lists being walked stay allocated, and LiveWindow turns away those already
  // gone.
  ++nesting;
  TScopeExit outermost([] {
    if (--nesting == 0) FlushDestroyedWidgets();
  });
  if (GetCapture() == Wnd) ReleaseCapture();
  // Owned windows go first, then the window itself is told, then its children.
  for (TWindowHandle* o : TopLevelList())
    if (o->Owner == h && LiveWindow(o)) DestroyWindow(o);
  if (h->Widget && h->Widget->isVisible()) {
    SendMessage(Wnd, WM_SHOWWINDOW, 0, 0);
    if (LiveWindow(Wnd) && h->Widget) h->Widget->hide();
  }
  if ((h->Style & WS_CHILD) && !(h->ExStyle & WS_EX_NOPARENTNOTIFY)) {
    // A parent that is going itself is not told of each child.
    HWND parent = WindowOfWidget(h->Widget ? h->Widget->parentWidget() : nullptr);
    if (parent && !parent->Destroying) SendMessage(parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, Integer(h->Id)), reinterpret_cast<LPARAM>(Wnd));
  }
  SendMessage(Wnd, WM_DESTROY, 0, 0);
  // Children go after the parent's WM_DESTROY and before its WM_NCDESTROY, so a parent can still
  // reach them in the first and no longer finds them in the second.
  for (TWindowHandle* c : ChildList(h)) DestroyWindow(c);
  for (auto& [id, qtId] : h->Timers)
    if (h->Widget) h->Widget->killTimer(qtId);
  h->Timers.clear();
  SendMessage(Wnd, WM_NCDESTROY, 0, 0);
  // From here SendMessage returns 0 for this handle, which makes WM_NCDESTROY the last message it
  // gets.
  Live().erase(h);
  if (h->Bridge) h->Bridge->Detach();
  if (h->Widget) {
    QWidget* w = h->Widget;
    h->Widget = nullptr;
    w->hide();
    // Qt deletes children along with their parent. Cut loose, the widget lives until
    // FlushDestroyedWidgets deletes it.
    w->setParent(nullptr);
    DeadWidgets().push_back(QPointer<QWidget>(w));
  }
  if (h->Region) {
    DeleteObject(h->Region);
    h->Region = nullptr;
  }
  DropOverlay(h);
  h->LayeredImage.reset();
  Graveyard().push_back(h);
  return true;
}

void WidgetDestroyed(TWindowHandle* Wnd) {
  // Qt deleted the widget of a live window (its parent went): the window goes with it.
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) return;
  h->Bridge = nullptr;
  QWidget* w = h->Widget;
  // Cleared before the messages are sent, so that handlers find no widget instead of one that is
  // being destroyed.
  h->Widget = nullptr;
  // When DestroyWindow is already at work on the window, it sends these messages itself.
  if (!h->Destroying) {
    h->Destroying = true;
    SendMessage(Wnd, WM_DESTROY, 0, 0);
    SendMessage(Wnd, WM_NCDESTROY, 0, 0);
  }
  (void)w;
  Live().erase(h);
  if (h->Region) DeleteObject(h->Region);
  h->Region = nullptr;
  Graveyard().push_back(h);
}

BOOL IsWindow(HWND Wnd) { return LiveWindow(Wnd) != nullptr; }

// ---------------------------------------------------------------------------------------------
// Window procedures

LRESULT CallWindowProc(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!Proc) return 0;
  return Proc(Wnd, Msg, wParam, lParam);
}

LONG_PTR GetWindowLongPtr(HWND Wnd, Integer Index) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (Index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(h->WndProc);
    case GWLP_HINSTANCE: return 0;
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(GetParent(Wnd));
    case GWLP_ID: return h->Id;
    case GWL_STYLE: {
      DWORD s = h->Style;
      // isHidden tells of the widget's own state, not of its ancestors: a shown child in a hidden
      // parent still reports WS_VISIBLE.
      if (h->Widget && !h->Widget->isHidden()) s |= WS_VISIBLE;
      return LONG_PTR(Integer(s));
    }
    case GWL_EXSTYLE: return LONG_PTR(Integer(h->ExStyle));
    case GWLP_USERDATA: return h->UserData;
    default: return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND Wnd, Integer Index, LONG_PTR NewLong) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Read before anything changes. For GWLP_WNDPROC this is the procedure a subclasser keeps and
  // passes to CallWindowProc.
  LONG_PTR old = GetWindowLongPtr(Wnd, Index);
  switch (Index) {
    case GWLP_WNDPROC: h->WndProc = reinterpret_cast<WNDPROC>(NewLong); break;
    case GWLP_HWNDPARENT:
      // Sets the owner of a top-level window, or clears it when the new one is not live. A child
      // is left where it is, since moving it is the work of SetParent.
      if (!h->IsChild()) h->Owner = LiveWindow(reinterpret_cast<HWND>(NewLong));
      break;
    case GWLP_ID: h->Id = NewLong; break;
    case GWLP_USERDATA: h->UserData = NewLong; break;
    case GWL_STYLE: {
      DWORD s = DWORD(Cardinal(NewLong));
      bool visible = (s & WS_VISIBLE) != 0;
      bool wasVisible = h->Widget && !h->Widget->isHidden();
      DWORD oldStyle = h->Style;
      // WS_CHILD stays even if the new style lacks it; SetParent clears it when it detaches the
      // window.
      h->Style = (s & ~WS_VISIBLE) | (oldStyle & WS_CHILD);
      ApplyWindowStyle(h);
      LayoutNonClient(h);
      if (visible != wasVisible) ShowWindow(Wnd, visible ? SW_SHOWNA : SW_HIDE);
      break;
    }
    case GWL_EXSTYLE:
      h->ExStyle = DWORD(Cardinal(NewLong));
      ApplyWindowStyle(h);
      LayoutNonClient(h);
      break;
    default: return 0;
  }
  return old;
}

WNDPROC MakeObjectInstance(TWndMethod Method) {
  auto& methods = InstanceMethods();
  for (size_t i = 0; i < InstanceSlots; ++i)
    if (!methods[i]) {
      methods[i] = std::move(Method);
      // An empty method marks a free slot, so a caller's empty method is replaced by one that does
      // nothing; otherwise the slot would be handed out twice.
      if (!methods[i]) methods[i] = [](TMessage&) {};
      return InstanceProcs[i];
    }
  throw EOutOfResources(u"Too many window procedures of objects");
}

void FreeObjectInstance(WNDPROC Instance) {
  // The slot can be given away again at once, and the same procedure then calls the new method.
  // Free it only when no window uses the procedure any more.
  for (size_t i = 0; i < InstanceSlots; ++i)
    if (InstanceProcs[i] == Instance) InstanceMethods()[i] = nullptr;
}

HWND AllocateHWnd(TWndMethod Method) {
  EnsureUtilClass();
  HWND w = CreateWindowEx(WS_EX_TOOLWINDOW, u"TPUtilWindow", String(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, 0, nullptr);
  if (TWindowHandle* h = LiveWindow(w)) {
    h->Method = std::move(Method);
    h->WndProc = UtilWindowProc;
  }
  return w;
}

void DeallocateHWnd(HWND Wnd) {
  if (TWindowHandle* h = LiveWindow(Wnd)) {
    // Cleared first, so that WM_DESTROY and WM_NCDESTROY go to DefWindowProc and not to an object
    // that may itself be on its way out.
    h->Method = nullptr;
    DestroyWindow(Wnd);
  }
}

// ---------------------------------------------------------------------------------------------
// Hooks

struct THookHandle {
  HOOKPROC Proc;
};

namespace {
// Installed WH_CALLWNDPROC hooks, the latest first.
std::vector<THookHandle*>& CallWndProcHooks() {
  // Allocated and never freed, so the list can still be used while other static objects are
  // destroyed at exit.
  static auto& hooks = *new std::vector<THookHandle*>();
  return hooks;
}

void RunCallWndProcHooks(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto& hooks = CallWndProcHooks();
  if (hooks.empty()) return;
  CWPSTRUCT cwp;
  cwp.hwnd = Wnd;
  cwp.message = Msg;
  cwp.wParam = wParam;
  cwp.lParam = lParam;
  // Only the latest hook is called here; the older ones run if it passes the call on with
  // CallNextHookEx. The hook gets a copy of the message, so changes to it do not reach the window.
  hooks.front()->Proc(HC_ACTION, 0, reinterpret_cast<LPARAM>(&cwp));
}
}  // namespace

HHOOK SetWindowsHookEx(Integer IdHook, HOOKPROC Proc, HINSTANCE, DWORD) {
  if (IdHook != WH_CALLWNDPROC || !Proc) return nullptr;
  auto* h = new THookHandle{Proc};
  CallWndProcHooks().insert(CallWndProcHooks().begin(), h);
  return h;
}

BOOL UnhookWindowsHookEx(HHOOK Hook) {
  auto& hooks = CallWndProcHooks();
  auto it = std::find(hooks.begin(), hooks.end(), Hook);
  if (it == hooks.end()) return false;
  hooks.erase(it);
  delete Hook;
  return true;
}

LRESULT CallNextHookEx(HHOOK Hook, Integer Code, WPARAM wParam, LPARAM lParam) {
  auto& hooks = CallWndProcHooks();
  auto it = std::find(hooks.begin(), hooks.end(), Hook);
  // Returns 0 for the last hook and also for one no longer installed, so a hook that removes
  // itself must pass the call on first.
  if (it == hooks.end() || ++it == hooks.end()) return 0;
  return (*it)->Proc(Code, wParam, lParam);
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* EventTrack) {
  return EventTrack && (EventTrack->dwFlags & TME_CANCEL || IsWindow(EventTrack->hwndTrack));
}

// ---------------------------------------------------------------------------------------------
// Messages

LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (!OnMainThread()) {
    // Another thread's message runs on the main thread, which the sender waits for.
    QObject* target = nullptr;
    {
      std::lock_guard<std::mutex> lock(QueueLock);
      target = Dispatcher;
    }
    if (!target) return 0;
    LRESULT result = 0;
    // The sender is blocked until the lambda has run, which is why capturing its locals by
    // reference works. The main thread must not be waiting for the sender meanwhile, or both stand
    // still. DeliverMessage keeps an exception from escaping into the event loop.
    QMetaObject::invokeMethod(
        target, [&] { result = DeliverMessage(Wnd, Msg, wParam, lParam); }, Qt::BlockingQueuedConnection);
    return result;
  }
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) return 0;
  RunCallWndProcHooks(Wnd, Msg, wParam, lParam);
  // A hook may have destroyed the window, and h could then be freed memory.
  if (!LiveWindow(Wnd)) return 0;
  return CallWindowProc(h->WndProc, Wnd, Msg, wParam, lParam);
}

LRESULT DeliverMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // For calls that come from the event loop, where no caller is there to catch. A direct
  // SendMessage on the main thread lets the exception through to its sender.
  try {
    return SendMessage(Wnd, Msg, wParam, lParam);
  } catch (...) {
    if (HandleWindowExceptionHook) HandleWindowExceptionHook(Wnd);
    return 0;
  }
}

BOOL PostMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  bool main = OnMainThread();
  // Another thread cannot look at the windows: a message for one gone meanwhile is dropped when
  // its turn comes.
  if (main && Wnd && !LiveWindow(Wnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  // Only the main thread may build the layer. Another thread that posts before it exists gets
  // false below.
  if (main) EnsureWindowLayer();
  TPosted p;
  p.Msg.hwnd = Wnd;
  p.Msg.message = Msg;
  p.Msg.wParam = wParam;
  p.Msg.lParam = lParam;
  if (main) {
    p.Msg.time = GetMessageTime();
    GetCursorPos(&p.Msg.pt);
  }
  std::lock_guard<std::mutex> lock(QueueLock);
  if (!Dispatcher) return false;
  Queue().push_back(p);
  WakeDispatcher();
  return true;
}

BOOL PostThreadMessage(DWORD, UINT Msg, WPARAM wParam, LPARAM lParam) {
  return PostMessage(nullptr, Msg, wParam, lParam);
}

void PostQuitMessage(Integer ExitCode) { PostMessage(nullptr, WM_QUIT, WPARAM(ExitCode), 0); }

void DispatchPostedMessages() {
  TDispatchScope scope;
  // What is queued now; messages posted meanwhile wait for the next round, so a window that
  // keeps posting to itself cannot starve the rest of the loop.
  size_t count = 0;
  {
    std::lock_guard<std::mutex> lock(QueueLock);
    count = Queue().size();
  }
  // With three messages queued, this round takes three; if their handlers post two more, those
  // wait for the next wake event.
  while (count-- > 0) {
    MSG m;
    {
      // Held only while one message is taken out. A handler that posts takes the same lock, and it
      // is not recursive.
      std::lock_guard<std::mutex> lock(QueueLock);
      // The queue can be shorter than counted: a handler may have removed messages with
      // PeekMessage or run a nested round.
      if (Queue().empty()) break;
      m = Queue().front().Msg;
      Queue().pop_front();
    }
    if (m.message == WM_QUIT) continue;
    // The window may have gone since the message was posted, or another thread may have posted to
    // one that was gone already.
    if (m.hwnd && !LiveWindow(m.hwnd)) continue;
    try {
      if (ApplicationMessageHook && ApplicationMessageHook(m)) continue;
      if (m.hwnd) DeliverMessage(m.hwnd, m.message, m.wParam, m.lParam);
    } catch (...) {
      if (HandleWindowExceptionHook) HandleWindowExceptionHook(m.hwnd);
    }
  }
  std::lock_guard<std::mutex> lock(QueueLock);
  if (!Queue().empty()) WakeDispatcher();
}

BOOL PeekMessage(MSG* Msg, HWND Wnd, UINT MsgFilterMin, UINT MsgFilterMax, UINT RemoveMsg) {
  std::lock_guard<std::mutex> lock(QueueLock);
  auto& q = Queue();
  for (auto it = q.begin(); it != q.end(); ++it) {
    const MSG& m = it->Msg;
    if (Wnd && m.hwnd != Wnd) continue;
    // Zero for both bounds means no filter; otherwise both ends are included, so giving WM_TIMER
    // twice finds timer messages only.
    if ((MsgFilterMin || MsgFilterMax) && (m.message < MsgFilterMin || m.message > MsgFilterMax)) continue;
    // Copied before the erase, because m refers to the entry in the queue.
    if (Msg) *Msg = m;
    if (RemoveMsg & PM_REMOVE) q.erase(it);
    return true;
  }
  return false;
}

LRESULT DispatchMessage(const MSG* Msg) {
  if (!Msg || !LiveWindow(Msg->hwnd)) return 0;
  // A WM_TIMER with a nonzero lParam carries the address of a callback, which is called in place
  // of the window procedure.
  if (Msg->message == WM_TIMER && Msg->lParam) {
    reinterpret_cast<TIMERPROC>(Msg->lParam)(Msg->hwnd, WM_TIMER, UINT_PTR(Msg->wParam), Msg->time);
    return 0;
  }
  return DeliverMessage(Msg->hwnd, Msg->message, Msg->wParam, Msg->lParam);
}

BOOL TranslateMessage(const MSG* Msg) { return Msg && (Msg->message == WM_KEYDOWN || Msg->message == WM_SYSKEYDOWN); }

UINT RegisterWindowMessage(const String& Name) {
  static std::unordered_map<String, UINT> names;
  if (Name.empty()) return 0;
  String key = UpperName(Name);
  auto it = names.find(key);
  if (it != names.end()) return it->second;
  // Ids follow the number of names: the first is 0xC000, the second 0xC001. Names are never
  // removed, so no id is given twice, and after 0xFFFF new names get 0.
  UINT id = UINT(0xC000 + names.size());
  if (id > 0xFFFF) return 0;
  names.emplace(key, id);
  return id;
}

DWORD GetCurrentThreadId() { return 1; }

// ---------------------------------------------------------------------------------------------
// Relations

HWND GetParent(HWND Wnd) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) return nullptr;
  // The parent of a child comes from Qt's widget tree, that of a top-level window is its owner.
  if (h->IsChild()) return h->Widget ? WindowOfWidget(h->Widget->parentWidget()) : nullptr;
  return LiveWindow(h->Owner);
}

HWND SetParent(HWND Wnd, HWND NewParent) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget) return nullptr;
  HWND old = GetParent(Wnd);
  TWindowHandle* p = LiveWindow(NewParent);
  // Noted before the move, since Qt hides a widget when its parent changes.
  bool visible = !h->Widget->isHidden();
  TRect r = h->Reported;
  if (p && p->Widget) {
    h->Style |= WS_CHILD;
    h->Style &= ~WS_POPUP;
    h->Widget->setParent(p->Widget, Qt::Widget);
    // The position is kept as numbers and read in the new parent's client area: a window reported
    // at 10, 20 gets its widget at 13, 23 when the new offset is 3, 3.
    TPoint o = p->ClientOffset();
    h->Widget->setGeometry(o.X + r.Left, o.Y + r.Top, r.Width(), r.Height());
  } else {
    h->Style &= ~WS_CHILD;
    h->Widget->setParent(nullptr);
    ApplyWindowStyle(h);
  }
  if (visible) h->Widget->show();
  return old;
}

HWND GetAncestor(HWND Wnd, UINT Flags) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) return nullptr;
  switch (Flags) {
    // Unlike GetParent, this does not give the owner of a top-level window.
    case GA_PARENT: return h->IsChild() ? GetParent(Wnd) : nullptr;
    case GA_ROOT: {
      HWND r = Wnd;
      while (TWindowHandle* x = LiveWindow(r)) {
        if (!x->IsChild()) break;
        HWND p = GetParent(r);
        if (!p) break;
        r = p;
      }
      return r;
    }
    case GA_ROOTOWNER: {
      // Climbs by turns to the root and on to its owner: from a button to its dialog, then to the
      // main window that owns the dialog.
      HWND r = GetAncestor(Wnd, GA_ROOT);
      while (HWND o = GetParent(r)) r = GetAncestor(o, GA_ROOT);
      return r;
    }
    default: return nullptr;
  }
}

BOOL IsChild(HWND Parent, HWND Wnd) {
  if (!LiveWindow(Parent)) return false;
  // Starts at the parent, so a window is not its own child, and stops at a top-level window, so
  // owned windows do not count.
  for (HWND w = Wnd; LiveWindow(w) && w->IsChild();) {
    w = GetParent(w);
    if (w == Parent) return true;
  }
  return false;
}

std::vector<HWND> EnumChildWindowList(HWND Parent) {
  std::vector<HWND> out;
  // Null asks for the top-level windows, in the registry's order, while a handle that is no longer
  // live gives an empty list.
  if (!Parent) {
    for (TWindowHandle* h : TopLevelList()) out.push_back(h);
    return out;
  }
  std::vector<TWindowHandle*> c = ChildList(LiveWindow(Parent));
  // Qt lists the bottom child first, and here the top one comes first: A, B, C turns into C, B, A.
  for (auto it = c.rbegin(); it != c.rend(); ++it) out.push_back(*it);
  return out;
}

HWND GetWindow(HWND Wnd, UINT Cmd) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) return nullptr;
  if (Cmd == GW_OWNER) return h->IsChild() ? nullptr : LiveWindow(h->Owner);
  if (Cmd == GW_CHILD) {
    std::vector<HWND> c = EnumChildWindowList(Wnd);
    return c.empty() ? nullptr : c.front();
  }
  std::vector<HWND> siblings = EnumChildWindowList(h->IsChild() ? GetParent(Wnd) : nullptr);
  auto it = std::find(siblings.begin(), siblings.end(), Wnd);
  if (it == siblings.end()) return nullptr;
  switch (Cmd) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == siblings.begin() ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND Wnd) { return Wnd ? GetWindow(Wnd, GW_CHILD) : nullptr; }

BOOL EnumChildWindows(HWND Parent, const WNDENUMPROC& Proc, LPARAM lParam) {
  std::vector<HWND> all;
  // Gathers the whole tree before the first callback, each child followed directly by its own
  // descendants. A window created by Proc is therefore not visited, and one it destroys is skipped
  // below.
  std::function<void(HWND)> collect = [&](HWND p) {
    for (HWND c : EnumChildWindowList(p)) {
      all.push_back(c);
      collect(c);
    }
  };
  collect(Parent);
  for (HWND c : all)
    if (LiveWindow(c) && !Proc(c, lParam)) return false;
  return true;
}

BOOL EnumWindows(const WNDENUMPROC& Proc, LPARAM lParam) {
  for (HWND w : EnumChildWindowList(nullptr))
    if (LiveWindow(w) && !Proc(w, lParam)) return false;
  return true;
}

// Null stands for the desktop, in keeping with EnumChildWindowList, where a null parent means the
// top-level windows.
HWND GetDesktopWindow() { return nullptr; }

HWND FindWindow(const String& ClassName, const String& WindowName) {
  for (TWindowHandle* h : TopLevelList()) {
    // An empty argument matches anything. The class is compared without regard to case, the text
    // exactly.
    if (!ClassName.empty() && !SameText(ClassName, h->Class->Name)) continue;
    if (!WindowName.empty() && GetWindowText(h) != WindowName) continue;
    return h;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Text

BOOL SetWindowText(HWND Wnd, const String& Text) {
  if (!LiveWindow(Wnd)) return false;
  // Goes through the window procedure, so subclasses see the change. The pointer is good only
  // during the call: a handler that wants the text must copy it.
  return SendMessage(Wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Text.c_str())) != 0;
}

Integer GetWindowTextLength(HWND Wnd) {
  if (!LiveWindow(Wnd)) return 0;
  return Integer(SendMessage(Wnd, WM_GETTEXTLENGTH, 0, 0));
}

String GetWindowText(HWND Wnd) {
  if (!LiveWindow(Wnd)) return String();
  Integer len = GetWindowTextLength(Wnd);
  // One character more than the text, because WM_GETTEXT takes a buffer size that counts the NUL.
  String buf(size_t(len) + 1, u'\0');
  LRESULT got = SendMessage(Wnd, WM_GETTEXT, WPARAM(buf.size()), reinterpret_cast<LPARAM>(buf.data()));
  // The count comes from a window procedure and may be out of range: with a length of 5, an answer
  // of 9 is cut to 5 and a negative one to 0.
  buf.resize(size_t(std::clamp<LRESULT>(got, 0, len)));
  return buf;
}
