// The window functions of the system API: creating and destroying windows, window procedures
// and their subclassing, sending and posting messages, geometry, visibility, focus, capture,
// painting (BeginPaint, GetDC), timers, scroll bars, regions, layered windows, cursors,
// keyboard state, synthetic input and the screen's metrics.
//
// A window (HWND) is a platform object over one backend widget. Every message a window gets,
// from the backend's events or from SendMessage, goes through its window procedure
// (GWL_WNDPROC); what the procedure leaves to DefWindowProc gets the system's default
// behaviour, which for the standard window classes ("EDIT", "BUTTON" ...) is the behaviour of
// the native control. Functions given a window that no longer exists do nothing and report
// failure (IsWindow tells).
//
// Everything here runs on the main thread, but for PostMessage and SendMessage: another thread
// may post a message, or send one and wait while the main thread runs it (a main thread that
// waits for that thread meanwhile waits for ever, as it would on the system).
#pragma once

#include <functional>
#include <vector>

#include "platform/graphics/Gdi.h"
#include "platform/rtl/PlatformTypes.h"
#include "platform/ui/window/Messages.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// ---- Styles --------------------------------------------------------------------------------

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_MDICHILD = 0x00000040;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_RIGHT = 0x00001000;
constexpr DWORD WS_EX_RTLREADING = 0x00002000;
constexpr DWORD WS_EX_LEFTSCROLLBAR = 0x00004000;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOINHERITLAYOUT = 0x00100000;
constexpr DWORD WS_EX_LAYOUTRTL = 0x00400000;
constexpr DWORD WS_EX_COMPOSITED = 0x02000000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_DROPSHADOW = 0x00020000;

// GetWindowLong/SetWindowLong indexes.
constexpr Integer GWL_WNDPROC = -4;
constexpr Integer GWLP_WNDPROC = -4;
constexpr Integer GWL_HINSTANCE = -6;
constexpr Integer GWLP_HINSTANCE = -6;
constexpr Integer GWL_HWNDPARENT = -8;
constexpr Integer GWLP_HWNDPARENT = -8;
constexpr Integer GWL_ID = -12;
constexpr Integer GWLP_ID = -12;
constexpr Integer GWL_STYLE = -16;
constexpr Integer GWL_EXSTYLE = -20;
constexpr Integer GWL_USERDATA = -21;
constexpr Integer GWLP_USERDATA = -21;
// GetClassLong/SetClassLong.
constexpr Integer GCL_STYLE = -26;

// ---- Window classes and windows ------------------------------------------------------------

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;  // COLOR_xxx + 1 or a brush
  String lpszClassName;
};
// Registers a window class whose windows paint themselves (no native control behind them);
// 0 when the name is taken. Class names are compared without regard to case.
ATOM RegisterClass(const WNDCLASS& WndClass);
BOOL UnregisterClass(const String& ClassName, HINSTANCE Instance = 0);
// Fills WndClass for a registered class (the standard ones included).
BOOL GetClassInfo(HINSTANCE Instance, const String& ClassName, WNDCLASS* WndClass);

// Creates a window of a registered class. Parent is the parent of a WS_CHILD window and the
// owner of any other. Sends WM_NCCREATE, WM_CREATE (lParam: CREATESTRUCT*) and, for children,
// WM_PARENTNOTIFY to the parent. Returns null (and sets the last error) when the class is
// unknown, a child has no parent, or WM_NCCREATE/WM_CREATE refuse.
struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HINSTANCE hInstance = 0;
  HMENU hMenu = nullptr;
  HWND hwndParent = nullptr;
  Integer cy = 0, cx = 0, y = 0, x = 0;
  LONG style = 0;
  String lpszName;
  String lpszClass;
  DWORD dwExStyle = 0;
};
constexpr Integer CW_USEDEFAULT = Integer(0x80000000u);
HWND CreateWindowEx(DWORD ExStyle, const String& ClassName, const String& WindowName, DWORD Style,
                    Integer X, Integer Y, Integer Width, Integer Height, HWND Parent, HMENU Menu,
                    HINSTANCE Instance, void* Param);
// Sends WM_DESTROY to the window and then its children, then WM_NCDESTROY, and frees them.
BOOL DestroyWindow(HWND Wnd);
BOOL IsWindow(HWND Wnd);
String GetClassName(HWND Wnd);

// Window procedures. A window's procedure starts as its class's; SetWindowLongPtr(GWLP_WNDPROC)
// replaces it and returns the previous one, which the new procedure calls on with
// CallWindowProc. DefWindowProc is the default of the window's class.
LRESULT CallWindowProc(WNDPROC Proc, HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLongPtr(HWND Wnd, Integer Index);
LONG_PTR SetWindowLongPtr(HWND Wnd, Integer Index, LONG_PTR NewLong);
inline LONG GetWindowLong(HWND Wnd, Integer Index) { return LONG(GetWindowLongPtr(Wnd, Index)); }
inline LONG SetWindowLong(HWND Wnd, Integer Index, LONG NewLong) { return LONG(SetWindowLongPtr(Wnd, Index, NewLong)); }
DWORD GetClassLong(HWND Wnd, Integer Index);
DWORD SetClassLong(HWND Wnd, Integer Index, DWORD NewLong);

// A window procedure that calls Method: the way an object subclasses a window with a member
// function (its message record gets the answer in Result). The procedure stays valid until
// FreeObjectInstance; a fixed number of them can exist at once (EOutOfResources beyond).
using TWndMethod = std::function<void(TMessage& Message)>;
WNDPROC MakeObjectInstance(TWndMethod Method);
void FreeObjectInstance(WNDPROC Instance);
// A hidden window whose messages go to Method (timers and posted messages of objects that
// are no controls). Free it with DeallocateHWnd.
HWND AllocateHWnd(TWndMethod Method);
void DeallocateHWnd(HWND Wnd);

// ---- Messages ------------------------------------------------------------------------------

// Runs the window procedure of Wnd now and returns its answer; 0 for a window that does not
// exist. From another thread, the main thread runs it and the caller waits.
LRESULT SendMessage(HWND Wnd, UINT Msg, WPARAM wParam = 0, LPARAM lParam = 0);
// Queues the message; the message loop (Application.ProcessMessages, Run, modal loops) hands it
// to the window procedure later, in order. A message for a window destroyed meanwhile is
// dropped. Wnd null posts to the thread: the application's OnMessage sees it. False when Wnd
// is not a window.
BOOL PostMessage(HWND Wnd, UINT Msg, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostThreadMessage(DWORD ThreadId, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(Integer ExitCode);
// A message number unique to the name (0xC000 .. 0xFFFF), the same for the same name (compared
// without regard to case) for the life of the process.
UINT RegisterWindowMessage(const String& Name);
// Takes the next queued message (posted messages, then WM_QUIT) without waiting; PM_REMOVE
// takes it out of the queue. Hwnd limits to one window's messages; MsgFilterMin/Max to a range
// (0, 0: all).
constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;
BOOL PeekMessage(MSG* Msg, HWND Wnd, UINT MsgFilterMin, UINT MsgFilterMax, UINT RemoveMsg);
LRESULT DispatchMessage(const MSG* Msg);
BOOL TranslateMessage(const MSG* Msg);
DWORD GetMessagePos();  // screen position of the mouse at the last message, MAKELONG(x, y)
DWORD GetMessageTime();
DWORD GetCurrentThreadId();

// Hooks. WH_CALLWNDPROC: Proc sees every message sent to a window procedure before it
// (lParam: CWPSTRUCT*); it calls CallNextHookEx to pass it on to the next hook. The other kinds
// are not installed here (SetWindowsHookEx answers null).
struct THookHandle;
using HHOOK = THookHandle*;
using HOOKPROC = LRESULT (*)(Integer Code, WPARAM wParam, LPARAM lParam);
constexpr Integer WH_KEYBOARD = 2;
constexpr Integer WH_GETMESSAGE = 3;
constexpr Integer WH_CALLWNDPROC = 4;
constexpr Integer WH_MOUSE = 7;
constexpr Integer WH_CALLWNDPROCRET = 12;
constexpr Integer HC_ACTION = 0;
struct CWPSTRUCT {
  LPARAM lParam = 0;
  WPARAM wParam = 0;
  UINT message = 0;
  HWND hwnd = nullptr;
};
HHOOK SetWindowsHookEx(Integer IdHook, HOOKPROC Proc, HINSTANCE Module, DWORD ThreadId);
BOOL UnhookWindowsHookEx(HHOOK Hook);
LRESULT CallNextHookEx(HHOOK Hook, Integer Code, WPARAM wParam, LPARAM lParam);

// The window hears WM_MOUSELEAVE when the mouse leaves it; here every window always does, so
// this only answers that it will.
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT {
  DWORD cbSize = sizeof(TRACKMOUSEEVENT);
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = 0;
};
BOOL TrackMouseEvent(TRACKMOUSEEVENT* EventTrack);

// ---- Relations -----------------------------------------------------------------------------

HWND GetParent(HWND Wnd);  // the parent of a child, the owner of another window
HWND SetParent(HWND Wnd, HWND NewParent);
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;
HWND GetAncestor(HWND Wnd, UINT Flags);
BOOL IsChild(HWND Parent, HWND Wnd);
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
HWND GetWindow(HWND Wnd, UINT Cmd);
HWND GetTopWindow(HWND Wnd);
// The child windows in z-order from the top, or the top-level windows for a null parent.
std::vector<HWND> EnumChildWindowList(HWND Parent);
using WNDENUMPROC = std::function<BOOL(HWND Wnd, LPARAM lParam)>;
BOOL EnumChildWindows(HWND Parent, const WNDENUMPROC& Proc, LPARAM lParam);
// The window system says the application became active or inactive: every top-level window
// gets WM_ACTIVATEAPP (wParam 1 or 0), once per change.
void ApplicationActivationChanged(bool Active);
BOOL EnumWindows(const WNDENUMPROC& Proc, LPARAM lParam);
HWND GetDesktopWindow();
// The window the DC of GetDC/BeginPaint draws on (null for other DCs).
HWND WindowFromDC(HDC DC);
// The deepest visible, enabled window under a screen point (null when none).
HWND WindowFromPoint(TPoint Point);
HWND ChildWindowFromPoint(HWND Parent, TPoint Point);
constexpr UINT CWP_ALL = 0;
constexpr UINT CWP_SKIPINVISIBLE = 1;
constexpr UINT CWP_SKIPDISABLED = 2;
constexpr UINT CWP_SKIPTRANSPARENT = 4;
HWND ChildWindowFromPointEx(HWND Parent, TPoint Point, UINT Flags);
HWND FindWindow(const String& ClassName, const String& WindowName);

// ---- Text ----------------------------------------------------------------------------------

BOOL SetWindowText(HWND Wnd, const String& Text);
String GetWindowText(HWND Wnd);
Integer GetWindowTextLength(HWND Wnd);

// ---- Geometry ------------------------------------------------------------------------------

// Screen coordinates of the window with its frame / the client area in client coordinates.
BOOL GetWindowRect(HWND Wnd, TRect* Rect);
BOOL GetClientRect(HWND Wnd, TRect* Rect);
BOOL ClientToScreen(HWND Wnd, TPoint* Point);
BOOL ScreenToClient(HWND Wnd, TPoint* Point);
Integer MapWindowPoints(HWND From, HWND To, TPoint* Points, UINT Count);
BOOL MoveWindow(HWND Wnd, Integer X, Integer Y, Integer Width, Integer Height, BOOL Repaint);

inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(intptr_t(1));
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(intptr_t(-2));
inline const HWND HWND_MESSAGE = reinterpret_cast<HWND>(intptr_t(-3));
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
struct WINDOWPOS {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  Integer x = 0, y = 0, cx = 0, cy = 0;
  UINT flags = 0;
};
// Moves, sizes, re-orders, shows or hides a window: WM_WINDOWPOSCHANGING (the window may change
// the WINDOWPOS), then WM_WINDOWPOSCHANGED, whose default sends WM_MOVE and WM_SIZE.
// Coordinates of a child are its parent's client coordinates.
BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, Integer X, Integer Y, Integer Width, Integer Height, UINT Flags);
BOOL BringWindowToTop(HWND Wnd);
struct MINMAXINFO {
  TPoint ptReserved, ptMaxSize, ptMaxPosition, ptMinTrackSize, ptMaxTrackSize;
};

// ---- Visibility, state, activation, focus, capture -----------------------------------------

constexpr Integer SW_HIDE = 0;
constexpr Integer SW_SHOWNORMAL = 1;
constexpr Integer SW_NORMAL = 1;
constexpr Integer SW_SHOWMINIMIZED = 2;
constexpr Integer SW_SHOWMAXIMIZED = 3;
constexpr Integer SW_MAXIMIZE = 3;
constexpr Integer SW_SHOWNOACTIVATE = 4;
constexpr Integer SW_SHOW = 5;
constexpr Integer SW_MINIMIZE = 6;
constexpr Integer SW_SHOWMINNOACTIVE = 7;
constexpr Integer SW_SHOWNA = 8;
constexpr Integer SW_RESTORE = 9;
// Returns whether the window was visible before. Sends WM_SHOWWINDOW.
BOOL ShowWindow(HWND Wnd, Integer CmdShow);
// Visible itself and all its ancestors.
BOOL IsWindowVisible(HWND Wnd);
BOOL IsIconic(HWND Wnd);
BOOL IsZoomed(HWND Wnd);
// Returns whether the window was disabled before. Sends WM_ENABLE; a disabled window gets no
// mouse or keyboard input.
BOOL EnableWindow(HWND Wnd, BOOL Enable);
BOOL IsWindowEnabled(HWND Wnd);

HWND GetActiveWindow();
HWND SetActiveWindow(HWND Wnd);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND Wnd);
HWND GetFocus();
// Sends WM_KILLFOCUS to the window losing the focus and WM_SETFOCUS to the one taking it;
// returns the window that had it. A disabled or hidden window does not take the focus.
HWND SetFocus(HWND Wnd);
HWND GetCapture();
// Mouse input goes to Wnd until ReleaseCapture; WM_CAPTURECHANGED tells the window losing it.
HWND SetCapture(HWND Wnd);
BOOL ReleaseCapture();

// ---- Painting ------------------------------------------------------------------------------

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = false;
  TRect rcPaint;
};
// Inside WM_PAINT: a DC over the window's client area clipped to the part to repaint (after
// WM_ERASEBKGND when that part is to be erased). Outside WM_PAINT the DC draws nowhere.
HDC BeginPaint(HWND Wnd, PAINTSTRUCT* Paint);
BOOL EndPaint(HWND Wnd, const PAINTSTRUCT* Paint);
// A DC over the client area (GetDC) or the whole window (GetWindowDC); what is drawn stays on
// the window until the part is invalidated. GetDC(0) is the screen's information DC. Free
// with ReleaseDC.
HDC GetDC(HWND Wnd);
HDC GetWindowDC(HWND Wnd);
constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
HDC GetDCEx(HWND Wnd, HRGN Clip, DWORD Flags);
Integer ReleaseDC(HWND Wnd, HDC DC);

// Marks a part of the client area (null: all of it) to be repainted; Erase: erase first.
BOOL InvalidateRect(HWND Wnd, const TRect* Rect, BOOL Erase);
BOOL InvalidateRgn(HWND Wnd, HRGN Rgn, BOOL Erase);
BOOL ValidateRect(HWND Wnd, const TRect* Rect);
// Repaints what is marked now.
BOOL UpdateWindow(HWND Wnd);
BOOL GetUpdateRect(HWND Wnd, TRect* Rect, BOOL Erase);
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;
BOOL RedrawWindow(HWND Wnd, const TRect* Update, HRGN UpdateRgn, UINT Flags);
// Scrolls the client area (or Scroll of it) by dx, dy: the pixels move, the uncovered part is
// invalidated (SW_INVALIDATE) and, with SW_SCROLLCHILDREN, child windows move along.
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;
Integer ScrollWindowEx(HWND Wnd, Integer dx, Integer dy, const TRect* Scroll, const TRect* Clip,
                       HRGN Update, TRect* UpdateRect, UINT Flags);
BOOL ScrollWindow(HWND Wnd, Integer dx, Integer dy, const TRect* Scroll, const TRect* Clip);
// Sends WM_SETREDRAW: while off, the window is not repainted.
BOOL LockWindowUpdate(HWND Wnd);

// The window's shape: only the region (window coordinates) is drawn and hit. The window owns
// the region afterwards; null restores the rectangle.
Integer SetWindowRgn(HWND Wnd, HRGN Rgn, BOOL Redraw);
Integer GetWindowRgn(HWND Wnd, HRGN Rgn);

// Ours: the window paints every pixel of its client area itself, so nothing beneath it is
// painted first when it repaints (a window is otherwise composed over its parent's picture).
void SetWindowOpaquePaint(HWND Wnd, bool Opaque);

// Layered windows (WS_EX_LAYERED): a constant opacity and/or a colour key, or the whole window
// from a 32-bit bitmap with per-pixel alpha (premultiplied, as the blend function says).
constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;
BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, Byte Alpha, DWORD Flags);
BOOL GetLayeredWindowAttributes(HWND Wnd, COLORREF* Key, Byte* Alpha, DWORD* Flags);
constexpr Byte AC_SRC_OVER = 0x00;
constexpr Byte AC_SRC_ALPHA = 0x01;
struct BLENDFUNCTION {
  Byte BlendOp = AC_SRC_OVER;
  Byte BlendFlags = 0;
  Byte SourceConstantAlpha = 255;
  Byte AlphaFormat = 0;
};
constexpr DWORD ULW_COLORKEY = 0x00000001;
constexpr DWORD ULW_ALPHA = 0x00000002;
constexpr DWORD ULW_OPAQUE = 0x00000004;
BOOL UpdateLayeredWindow(HWND Wnd, HDC DstDC, const TPoint* DstPos, const TSize* Size, HDC SrcDC,
                         const TPoint* SrcPos, COLORREF Key, const BLENDFUNCTION* Blend, DWORD Flags);

// ---- Scroll bars of a window (WS_HSCROLL/WS_VSCROLL) ---------------------------------------

constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  Integer nMin = 0;
  Integer nMax = 0;
  UINT nPage = 0;
  Integer nPos = 0;
  Integer nTrackPos = 0;
};
// A bar is shown while its range is larger than its page (or always with SIF_DISABLENOSCROLL);
// moving it sends WM_HSCROLL/WM_VSCROLL. Returns the new position.
Integer SetScrollInfo(HWND Wnd, Integer Bar, const SCROLLINFO* Info, BOOL Redraw);
BOOL GetScrollInfo(HWND Wnd, Integer Bar, SCROLLINFO* Info);
Integer SetScrollPos(HWND Wnd, Integer Bar, Integer Pos, BOOL Redraw);
Integer GetScrollPos(HWND Wnd, Integer Bar);
BOOL SetScrollRange(HWND Wnd, Integer Bar, Integer Min, Integer Max, BOOL Redraw);
BOOL GetScrollRange(HWND Wnd, Integer Bar, Integer* Min, Integer* Max);
BOOL ShowScrollBar(HWND Wnd, Integer Bar, BOOL Show);
constexpr UINT ESB_ENABLE_BOTH = 0;
constexpr UINT ESB_DISABLE_LEFT = 1;
constexpr UINT ESB_DISABLE_UP = 1;
constexpr UINT ESB_DISABLE_RIGHT = 2;
constexpr UINT ESB_DISABLE_DOWN = 2;
constexpr UINT ESB_DISABLE_BOTH = 3;
BOOL EnableScrollBar(HWND Wnd, UINT Bar, UINT Arrows);
// The flat scroll-bar calls: the same bars in a flat look (mode, background colour and
// thickness per bar) while the window is initialised for it.
constexpr Integer WSB_PROP_CYVSCROLL = 0x0001;
constexpr Integer WSB_PROP_CXHSCROLL = 0x0002;
constexpr Integer WSB_PROP_CYHSCROLL = 0x0004;
constexpr Integer WSB_PROP_CXVSCROLL = 0x0008;
constexpr Integer WSB_PROP_VSTYLE = 0x0100;
constexpr Integer WSB_PROP_HSTYLE = 0x0200;
constexpr Integer WSB_PROP_VBKGCOLOR = 0x0400;
constexpr Integer WSB_PROP_HBKGCOLOR = 0x0800;
constexpr Integer FSB_REGULAR_MODE = 0;
constexpr Integer FSB_ENCARTA_MODE = 1;
constexpr Integer FSB_FLAT_MODE = 2;
BOOL InitializeFlatSB(HWND Wnd);
BOOL UninitializeFlatSB(HWND Wnd);
BOOL FlatSB_SetScrollProp(HWND Wnd, UINT Index, intptr_t NewValue, BOOL Redraw);
BOOL FlatSB_GetScrollProp(HWND Wnd, UINT Index, intptr_t* Value);
Integer FlatSB_SetScrollInfo(HWND Wnd, Integer Bar, const SCROLLINFO* Info, BOOL Redraw);
BOOL FlatSB_GetScrollInfo(HWND Wnd, Integer Bar, SCROLLINFO* Info);
Integer FlatSB_SetScrollPos(HWND Wnd, Integer Bar, Integer Pos, BOOL Redraw);
Integer FlatSB_GetScrollPos(HWND Wnd, Integer Bar);
BOOL FlatSB_ShowScrollBar(HWND Wnd, Integer Bar, BOOL Show);
BOOL FlatSB_EnableScrollBar(HWND Wnd, Integer Bar, UINT Arrows);
// Whether InitializeFlatSB switched the window's bars to the flat look.
bool FlatScrollBarsOn(HWND Wnd);

// ---- Timers --------------------------------------------------------------------------------

// Starts (or restarts, for the same window and id) a timer: every Elapse milliseconds the window
// gets WM_TIMER (wParam: id, lParam: Proc) or, with a Proc, Proc is called. A timer without a
// window gets an id of its own, returned. 0 on failure.
UINT_PTR SetTimer(HWND Wnd, UINT_PTR IDEvent, UINT Elapse, TIMERPROC Proc);
BOOL KillTimer(HWND Wnd, UINT_PTR IDEvent);

// ---- Cursors -------------------------------------------------------------------------------

// The system cursors (LoadCursor(0, IDC_...)).
inline constexpr uintptr_t IDC_ARROW = 32512;
inline constexpr uintptr_t IDC_IBEAM = 32513;
inline constexpr uintptr_t IDC_WAIT = 32514;
inline constexpr uintptr_t IDC_CROSS = 32515;
inline constexpr uintptr_t IDC_UPARROW = 32516;
inline constexpr uintptr_t IDC_SIZENWSE = 32642;
inline constexpr uintptr_t IDC_SIZENESW = 32643;
inline constexpr uintptr_t IDC_SIZEWE = 32644;
inline constexpr uintptr_t IDC_SIZENS = 32645;
inline constexpr uintptr_t IDC_SIZEALL = 32646;
inline constexpr uintptr_t IDC_NO = 32648;
inline constexpr uintptr_t IDC_HAND = 32649;
inline constexpr uintptr_t IDC_APPSTARTING = 32650;
inline constexpr uintptr_t IDC_HELP = 32651;
// The program's own module: LoadCursor(HInstance, Id) reads the program's cursor resources.
inline constexpr HINSTANCE HInstance = 1;
// A system cursor (Instance 0, Id one of IDC_...), or a cursor resource of the program: type
// "CURSORS", the file resources/cursors/<Name>.cur (by number: <Id>.cur). Null when there is
// none. Loaded cursors are shared and never freed, the system's and the program's alike.
HCURSOR LoadCursor(HINSTANCE Instance, uintptr_t Id);
HCURSOR LoadCursor(HINSTANCE Instance, const String& Name);
// A shared cursor's picture flipped left to right, its hot spot with it: the cursor a
// right-to-left window shows for one that points sideways. Made once per cursor and shared; a
// system shape cursor, or one that is not shared, comes back as it is.
HCURSOR MirroredCursor(HCURSOR Cursor);
HCURSOR LoadCursorFromFile(const String& FileName);
// A monochrome cursor from AND and XOR bit planes (rows padded to 16 bits, as the system takes
// them), or from an icon's pictures with a hot spot.
HCURSOR CreateCursor(HINSTANCE Instance, Integer XHotSpot, Integer YHotSpot, Integer Width, Integer Height,
                     const void* ANDPlane, const void* XORPlane);
HCURSOR CreateCursorFromIcon(HICON Icon, Integer XHotSpot, Integer YHotSpot);
BOOL DestroyCursor(HCURSOR Cursor);
// The cursor shown while the mouse is over the window whose WM_SETCURSOR runs (or the capture
// window); returns the previous one.
HCURSOR SetCursor(HCURSOR Cursor);
HCURSOR GetCursor();
BOOL GetCursorPos(TPoint* Point);
BOOL SetCursorPos(Integer X, Integer Y);
Integer ShowCursor(BOOL Show);
BOOL ClipCursor(const TRect* Rect);

// ---- Keyboard state and synthetic input ----------------------------------------------------

// High bit (result < 0): the key is down; low bit: toggled (Caps Lock ...). The state follows
// the input messages the program has processed.
SHORT GetKeyState(Integer VirtKey);
SHORT GetAsyncKeyState(Integer VirtKey);
BOOL GetKeyboardState(Byte* KeyState);  // 256 bytes
constexpr UINT MAPVK_VK_TO_VSC = 0;
constexpr UINT MAPVK_VSC_TO_VK = 1;
constexpr UINT MAPVK_VK_TO_CHAR = 2;
UINT MapVirtualKey(UINT Code, UINT MapType);
// The name of a key from its key data (scan code in bits 16-23, extended bit 24).
String GetKeyNameText(LONG lParam);
void MessageBeep(UINT Type);
DWORD GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT Interval);

constexpr DWORD INPUT_MOUSE = 0;
constexpr DWORD INPUT_KEYBOARD = 1;
constexpr DWORD MOUSEEVENTF_MOVE = 0x0001;
constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;
constexpr DWORD MOUSEEVENTF_RIGHTDOWN = 0x0008;
constexpr DWORD MOUSEEVENTF_RIGHTUP = 0x0010;
constexpr DWORD MOUSEEVENTF_MIDDLEDOWN = 0x0020;
constexpr DWORD MOUSEEVENTF_MIDDLEUP = 0x0040;
constexpr DWORD MOUSEEVENTF_WHEEL = 0x0800;
constexpr DWORD MOUSEEVENTF_ABSOLUTE = 0x8000;
constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x0001;
constexpr DWORD KEYEVENTF_KEYUP = 0x0002;
constexpr DWORD KEYEVENTF_UNICODE = 0x0004;
struct MOUSEINPUT {
  LONG dx = 0, dy = 0;  // MOUSEEVENTF_ABSOLUTE: 0 .. 65535 across the screen; else a relative move
  DWORD mouseData = 0;  // wheel delta
  DWORD dwFlags = 0;
  DWORD time = 0;
};
struct KEYBDINPUT {
  Word wVk = 0;
  Word wScan = 0;       // KEYEVENTF_UNICODE: the UTF-16 code unit typed
  DWORD dwFlags = 0;
  DWORD time = 0;
};
struct INPUT {
  DWORD type = INPUT_MOUSE;
  MOUSEINPUT mi;
  KEYBDINPUT ki;
};
// Feeds input as if the user had given it: it goes through the backend's input handling to
// the window under the mouse or the focused window, and from there through the windows'
// messages. Returns the number of inputs taken.
UINT SendInput(UINT Count, const INPUT* Inputs, Integer Size = sizeof(INPUT));
void mouse_event(DWORD Flags, DWORD dx, DWORD dy, DWORD Data, ULONG_PTR ExtraInfo);
void keybd_event(Byte Vk, Byte Scan, DWORD Flags, ULONG_PTR ExtraInfo);

// ---- Screen and system settings ------------------------------------------------------------

constexpr Integer SM_CXSCREEN = 0;
constexpr Integer SM_CYSCREEN = 1;
constexpr Integer SM_CXVSCROLL = 2;
constexpr Integer SM_CYHSCROLL = 3;
constexpr Integer SM_CYCAPTION = 4;
constexpr Integer SM_CXBORDER = 5;
constexpr Integer SM_CYBORDER = 6;
constexpr Integer SM_CXDLGFRAME = 7;
constexpr Integer SM_CXFIXEDFRAME = 7;
constexpr Integer SM_CYDLGFRAME = 8;
constexpr Integer SM_CYFIXEDFRAME = 8;
constexpr Integer SM_CYVTHUMB = 9;
constexpr Integer SM_CXHTHUMB = 10;
constexpr Integer SM_CXICON = 11;
constexpr Integer SM_CYICON = 12;
constexpr Integer SM_CXCURSOR = 13;
constexpr Integer SM_CYCURSOR = 14;
constexpr Integer SM_CYMENU = 15;
constexpr Integer SM_CXFULLSCREEN = 16;
constexpr Integer SM_CYFULLSCREEN = 17;
constexpr Integer SM_MOUSEPRESENT = 19;
constexpr Integer SM_CYVSCROLL = 20;
constexpr Integer SM_CXHSCROLL = 21;
constexpr Integer SM_SWAPBUTTON = 23;
constexpr Integer SM_CXMIN = 28;
constexpr Integer SM_CYMIN = 29;
constexpr Integer SM_CXSIZE = 30;
constexpr Integer SM_CYSIZE = 31;
constexpr Integer SM_CXFRAME = 32;
constexpr Integer SM_CXSIZEFRAME = 32;
constexpr Integer SM_CYFRAME = 33;
constexpr Integer SM_CYSIZEFRAME = 33;
constexpr Integer SM_CXMINTRACK = 34;
constexpr Integer SM_CYMINTRACK = 35;
constexpr Integer SM_CXDOUBLECLK = 36;
constexpr Integer SM_CYDOUBLECLK = 37;
constexpr Integer SM_CXEDGE = 45;
constexpr Integer SM_CYEDGE = 46;
constexpr Integer SM_CXSMICON = 49;
constexpr Integer SM_CYSMICON = 50;
constexpr Integer SM_CYSMCAPTION = 51;
constexpr Integer SM_CXMAXTRACK = 59;
constexpr Integer SM_CYMAXTRACK = 60;
constexpr Integer SM_CXMAXIMIZED = 61;
constexpr Integer SM_CYMAXIMIZED = 62;
constexpr Integer SM_CXDRAG = 68;
constexpr Integer SM_CYDRAG = 69;
constexpr Integer SM_CXMENUCHECK = 71;
constexpr Integer SM_CYMENUCHECK = 72;
constexpr Integer SM_MIDEASTENABLED = 74;
constexpr Integer SM_MOUSEWHEELPRESENT = 75;
constexpr Integer SM_XVIRTUALSCREEN = 76;
constexpr Integer SM_YVIRTUALSCREEN = 77;
constexpr Integer SM_CXVIRTUALSCREEN = 78;
constexpr Integer SM_CYVIRTUALSCREEN = 79;
constexpr Integer SM_CMONITORS = 80;
Integer GetSystemMetrics(Integer Index);

constexpr UINT SPI_GETKEYBOARDSPEED = 0x000A;
constexpr UINT SPI_GETKEYBOARDDELAY = 0x0016;
constexpr UINT SPI_GETDRAGFULLWINDOWS = 0x0026;
constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_GETHIGHCONTRAST = 0x0042;
constexpr UINT SPI_GETMOUSEHOVERTIME = 0x0066;
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
constexpr UINT SPI_GETMENUANIMATION = 0x1002;
constexpr UINT SPI_SETMENUANIMATION = 0x1003;
constexpr UINT SPI_GETGRADIENTCAPTIONS = 0x1008;
constexpr UINT SPI_GETFLATMENU = 0x1022;
constexpr UINT SPI_GETDROPSHADOW = 0x1024;
struct HIGHCONTRAST {
  UINT cbSize = sizeof(HIGHCONTRAST);
  DWORD dwFlags = 0;
};
constexpr DWORD HCF_HIGHCONTRASTON = 0x00000001;
struct NONCLIENTMETRICS {
  UINT cbSize = sizeof(NONCLIENTMETRICS);
  Integer iBorderWidth = 1;
  Integer iScrollWidth = 17;
  Integer iScrollHeight = 17;
  Integer iCaptionWidth = 23;
  Integer iCaptionHeight = 23;
  LOGFONT lfCaptionFont;
  Integer iSmCaptionWidth = 17;
  Integer iSmCaptionHeight = 17;
  LOGFONT lfSmCaptionFont;
  Integer iMenuWidth = 19;
  Integer iMenuHeight = 19;
  LOGFONT lfMenuFont;
  LOGFONT lfStatusFont;
  LOGFONT lfMessageFont;
};
// SPI_GETWORKAREA: TRect* of the primary monitor's work area; SPI_GETWHEELSCROLLLINES: UINT*;
// SPI_GETHIGHCONTRAST: HIGHCONTRAST*; SPI_GETNONCLIENTMETRICS: NONCLIENTMETRICS*; the menu
// animation, flat-menu, drop-shadow and gradient-caption flags: BOOL*. Setting the menu
// animation changes this program's value only. False for settings it does not know.
BOOL SystemParametersInfo(UINT Action, UINT Param, void* Value, UINT WinIni);

// Monitors.
using HMONITOR = uintptr_t;  // 1-based index of the monitor
constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;
struct MONITORINFO {
  DWORD cbSize = sizeof(MONITORINFO);
  TRect rcMonitor;
  TRect rcWork;
  DWORD dwFlags = 0;
};
HMONITOR MonitorFromPoint(TPoint Point, DWORD Flags);
HMONITOR MonitorFromRect(const TRect* Rect, DWORD Flags);
HMONITOR MonitorFromWindow(HWND Wnd, DWORD Flags);
BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info);
Integer MonitorCount();
