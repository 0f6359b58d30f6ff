// The window functions on windows of a class of their own: creation and destruction messages,
// SendMessage and the posted queue, registered messages, window procedures, geometry with
// frames and scroll bars, timers, focus and capture, DCs of windows and of the screen.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <QPaintEvent>
#include <QScrollBar>

#include "platform/classes/SyncObjs.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/internal/DcQt.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/window/internal/WindowHandle.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

using namespace UiTest;

std::vector<String> Log;

String Name(HWND Wnd) { return GetWindowText(Wnd); }

LRESULT LoggingProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_NCCREATE: Log.push_back(u"nccreate"); break;
    case WM_CREATE:
      Log.push_back(u"create " + reinterpret_cast<CREATESTRUCT*>(lParam)->lpszName);
      break;
    case WM_DESTROY: Log.push_back(u"destroy " + Name(Wnd)); break;
    case WM_NCDESTROY: Log.push_back(u"ncdestroy " + Name(Wnd)); break;
    case WM_PARENTNOTIFY:
      Log.push_back(String(LOWORD(wParam) == WM_CREATE ? u"child created " : u"child destroyed ") +
                    Name(reinterpret_cast<HWND>(lParam)));
      break;
    case WM_USER: Log.push_back(u"user " + IntToStr(Integer(wParam))); return LRESULT(wParam * 2);
    case WM_TIMER: Log.push_back(u"timer " + IntToStr(Integer(wParam))); return 0;
    case WM_SETFOCUS: Log.push_back(u"setfocus from " + (wParam ? Name(reinterpret_cast<HWND>(wParam)) : u"none")); break;
    case WM_KILLFOCUS: Log.push_back(u"killfocus to " + (wParam ? Name(reinterpret_cast<HWND>(wParam)) : u"none")); break;
    case WM_CAPTURECHANGED: Log.push_back(u"capture lost " + Name(Wnd)); break;
    case WM_VSCROLL: Log.push_back(u"vscroll " + IntToStr(LOWORD(wParam))); break;
    default: break;
  }
  return DefWindowProc(Wnd, Msg, wParam, lParam);
}

class WindowFunctionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASS wc;
    wc.lpfnWndProc = LoggingProc;
    wc.lpszClassName = u"TestLoggingWindow";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
    RegisterClass(wc);
  }
  void SetUp() override { Log.clear(); }
  static HWND Make(const String& Text, DWORD Style, HWND Parent, TRect R = TRect(10, 10, 110, 60), DWORD ExStyle = 0) {
    return CreateWindowEx(ExStyle, u"TestLoggingWindow", Text, Style, R.Left, R.Top, R.Width(), R.Height(), Parent,
                          nullptr, 0, nullptr);
  }
};

TEST_F(WindowFunctionsTest, CreationAndDestructionSendTheirMessagesInOrder) {
  HWND top = Make(u"top", WS_OVERLAPPEDWINDOW, nullptr);
  ASSERT_NE(top, nullptr);
  HWND child = Make(u"child", WS_CHILD | WS_VISIBLE, top);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(GetParent(child), top);
  EXPECT_TRUE(IsChild(top, child));
  EXPECT_EQ(GetClassName(child), u"TestLoggingWindow");
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(Log, (std::vector<String>{u"nccreate", u"create top", u"nccreate", u"create child", u"child created child",
                                      u"destroy top", u"destroy child", u"ncdestroy child", u"ncdestroy top"}));
  // A child without a parent, and a class nobody registered, are refused.
  EXPECT_EQ(Make(u"orphan", WS_CHILD, nullptr), nullptr);
  EXPECT_EQ(CreateWindowEx(0, u"NoSuchClass", u"", 0, 0, 0, 1, 1, nullptr, nullptr, 0, nullptr), nullptr);
}

TEST_F(WindowFunctionsTest, SendIsImmediatePostedMessagesComeInOrderAndDropWithTheirWindow) {
  HWND a = Make(u"a", WS_POPUP, nullptr);
  HWND b = Make(u"b", WS_POPUP, nullptr);
  Log.clear();
  EXPECT_EQ(SendMessage(a, WM_USER, 21, 0), 42);
  EXPECT_EQ(Log, std::vector<String>{u"user 21"});
  for (Integer i = 1; i <= 3; ++i) EXPECT_TRUE(PostMessage(i == 2 ? b : a, WM_USER, WPARAM(i), 0));
  EXPECT_EQ(Log.size(), 1u);
  DestroyWindow(b);
  Log.clear();
  Pump(1);
  EXPECT_EQ(Log, (std::vector<String>{u"user 1", u"user 3"}));
  EXPECT_FALSE(PostMessage(b, WM_USER, 9, 0));
  EXPECT_EQ(SendMessage(b, WM_USER, 9, 0), 0);
  // PeekMessage takes what is queued without waiting.
  PostMessage(a, WM_USER + 5, 1, 2);
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, a, WM_USER + 5, WM_USER + 5, PM_REMOVE));
  EXPECT_EQ(m.lParam, 2);
  EXPECT_FALSE(PeekMessage(&m, a, 0, 0, PM_NOREMOVE));
  DestroyWindow(a);
}

// A worker posts to a window and sends to it (waiting for the answer), as a watcher thread
// tells the window of a change.
class TPoster : public TThread {
 public:
  TPoster(HWND Target, LRESULT* Answer) : TThread(false), FTarget(Target), FAnswer(Answer) {}

 protected:
  void Execute() override {
    for (WPARAM i = 1; i <= 3; ++i) PostMessage(FTarget, WM_USER, i, 0);
    *FAnswer = SendMessage(FTarget, WM_USER, 50, 0);
  }

 private:
  HWND FTarget;
  LRESULT* FAnswer;
};

TEST_F(WindowFunctionsTest, OtherThreadsPostAndSendThroughTheMainThread) {
  HWND w = Make(u"shared", WS_POPUP, nullptr);
  Log.clear();
  LRESULT answer = 0;
  TPoster* poster = TThread::Create<TPoster>(w, &answer);
  for (Integer i = 0; i < 200 && Log.size() < 4; ++i) Application->HandleMessage();
  poster->WaitFor();
  TObject::Free(poster);
  EXPECT_EQ(answer, 100);
  EXPECT_EQ(Log, (std::vector<String>{u"user 1", u"user 2", u"user 3", u"user 50"}));
  DestroyWindow(w);
}

TEST_F(WindowFunctionsTest, ACallWndProcHookSeesSentMessagesFirst) {
  HWND w = Make(u"hooked", WS_POPUP, nullptr);
  static std::vector<String>* log = &Log;
  static HHOOK first = nullptr, second = nullptr;
  first = SetWindowsHookEx(WH_CALLWNDPROC, [](Integer Code, WPARAM wp, LPARAM lp) -> LRESULT {
    auto* cwp = reinterpret_cast<CWPSTRUCT*>(lp);
    if (cwp->message == WM_USER) log->push_back(u"first hook");
    return CallNextHookEx(first, Code, wp, lp);
  }, 0, GetCurrentThreadId());
  second = SetWindowsHookEx(WH_CALLWNDPROC, [](Integer Code, WPARAM wp, LPARAM lp) -> LRESULT {
    auto* cwp = reinterpret_cast<CWPSTRUCT*>(lp);
    if (cwp->message == WM_USER) log->push_back(u"second hook " + IntToStr(Integer(cwp->wParam)));
    return CallNextHookEx(second, Code, wp, lp);
  }, 0, GetCurrentThreadId());
  Log.clear();
  SendMessage(w, WM_USER, 3, 0);
  EXPECT_EQ(Log, (std::vector<String>{u"second hook 3", u"first hook", u"user 3"}));  // the latest first
  EXPECT_TRUE(UnhookWindowsHookEx(second));
  EXPECT_TRUE(UnhookWindowsHookEx(first));
  EXPECT_FALSE(UnhookWindowsHookEx(first));
  Log.clear();
  SendMessage(w, WM_USER, 4, 0);
  EXPECT_EQ(Log, std::vector<String>{u"user 4"});
  DestroyWindow(w);
}

TEST_F(WindowFunctionsTest, RegisteredMessagesAreStableAndUnique) {
  UINT a = RegisterWindowMessage(u"MSH_SCROLL_LINES_MSG");
  UINT b = RegisterWindowMessage(u"msh_scroll_lines_msg");
  UINT c = RegisterWindowMessage(u"GridEditDone");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(c, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessage(String()), 0u);
}

TEST_F(WindowFunctionsTest, SubclassingWithObjectInstancesAndUserData) {
  HWND w = Make(u"sub", WS_POPUP, nullptr);
  SetWindowLongPtr(w, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), 1234);
  std::vector<String> seen;
  WNDPROC old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(w, GWLP_WNDPROC));
  WNDPROC instance = MakeObjectInstance([&](TMessage& m) {
    if (m.Msg == WM_USER) {
      seen.push_back(u"first " + IntToStr(Integer(m.WParam)));
      m.WParam += 1;  // changes what the old procedure gets
    }
    m.Result = CallWindowProc(old, w, m.Msg, m.WParam, m.LParam);
  });
  EXPECT_EQ(SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(instance)), reinterpret_cast<LONG_PTR>(old));
  EXPECT_EQ(SendMessage(w, WM_USER, 4, 0), 10);
  EXPECT_EQ(seen, std::vector<String>{u"first 4"});
  EXPECT_EQ(Log.back(), u"user 5");
  SetWindowLongPtr(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  FreeObjectInstance(instance);
  DestroyWindow(w);
}

TEST_F(WindowFunctionsTest, ClientAreaLeavesOutBorderAndScrollBars) {
  HWND top = Make(u"frame", WS_POPUP | WS_VISIBLE, nullptr, TRect(0, 0, 300, 200));
  HWND w = Make(u"bordered", WS_CHILD | WS_VISIBLE | WS_BORDER, top, Bounds(20, 30, 100, 80), WS_EX_CLIENTEDGE);
  TRect c;
  ASSERT_TRUE(GetClientRect(w, &c));
  EXPECT_EQ(c, TRect(0, 0, 94, 74));  // 1 of border and 2 of sunken edge each side
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 199;
  si.nPage = 74;
  si.nPos = 500;  // clamped
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, true), 126);
  GetClientRect(w, &c);
  EXPECT_EQ(c, TRect(0, 0, 94 - GetSystemMetrics(SM_CXVSCROLL), 74));
  EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & LONG(WS_VSCROLL));
  // Client coordinates start inside the frame.
  TPoint origin;
  ClientToScreen(w, &origin);
  TRect wr;
  GetWindowRect(w, &wr);
  EXPECT_EQ(origin.X - wr.Left, 3);
  EXPECT_EQ(origin.Y - wr.Top, 3);
  TPoint back = origin;
  ScreenToClient(w, &back);
  EXPECT_EQ(back, TPoint(0, 0));
  // Moving the bar tells the window, which decides the position (here: it does not).
  Log.clear();
  QScrollBar* bar = LiveWindow(w)->Scroll[SB_VERT].Bar;
  ASSERT_NE(bar, nullptr);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Log, (std::vector<String>{u"vscroll 1", u"vscroll 8"}));  // SB_LINEDOWN, SB_ENDSCROLL
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 126);
  EXPECT_EQ(bar->value(), 126);
  // A range that fits hides the bar again.
  si.nMax = 50;
  SetScrollInfo(w, SB_VERT, &si, true);
  GetClientRect(w, &c);
  EXPECT_EQ(c.Width(), 94);
  // Moving and sizing a child works in its parent's client coordinates.
  SetWindowPos(w, nullptr, 40, 50, 120, 90, SWP_NOZORDER);
  TRect parentOrigin;
  GetWindowRect(top, &parentOrigin);
  GetWindowRect(w, &wr);
  EXPECT_EQ(wr, Bounds(parentOrigin.Left + 40, parentOrigin.Top + 50, 120, 90));
  DestroyWindow(top);
}

// Counts the paint events a widget gets.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QObject* Target) { Target->installEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) {
      ++Count;
      Painted = static_cast<QPaintEvent*>(Event)->region().boundingRect();
    }
    return false;
  }

 public:
  QRect Painted;
};

// Painting the window again leaves its bars alone; a bar paints where its thumb moved on screen,
// all of itself when its position reaches or leaves an end, and nothing for a step too small to
// move the thumb.
TEST_F(WindowFunctionsTest, ScrollBarsRepaintOnlyWhenTheyChangeOnScreen) {
  HWND top = Make(u"document", WS_POPUP | WS_VISIBLE, nullptr, TRect(0, 0, 200, 300));
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 1000000;
  si.nPage = 300;
  si.nPos = 5000;
  SetScrollInfo(top, SB_VERT, &si, true);
  Pump();
  QScrollBar* bar = LiveWindow(top)->Scroll[SB_VERT].Bar;
  ASSERT_NE(bar, nullptr);
  TPaintCounter paints(bar);
  auto paintsAfter = [&](const std::function<void()>& Step) {
    const int before = paints.Count;
    Step();
    Pump();
    return paints.Count - before;
  };
  // The window painted again.
  EXPECT_EQ(paintsAfter([&] {
              InvalidateRect(top, nullptr, true);
              UpdateWindow(top);
            }),
            0);
  // A step of a thousandth of a pixel, then steps that move the thumb.
  EXPECT_EQ(paintsAfter([&] { SetScrollPos(top, SB_VERT, 5001, true); }), 0);
  EXPECT_EQ(bar->value(), 5001);
  // A few pixels: only where the thumb was and where it is now.
  EXPECT_GT(paintsAfter([&] { SetScrollPos(top, SB_VERT, 30000, true); }), 0);
  EXPECT_LT(paints.Painted.height(), bar->height() / 2);
  EXPECT_GT(paintsAfter([&] { SetScrollPos(top, SB_VERT, 500000, true); }), 0);
  EXPECT_GT(paintsAfter([&] { SetScrollPos(top, SB_VERT, 0, true); }), 0);
  EXPECT_EQ(paints.Painted, bar->rect());
  // Leaving the top by one: the thumb stays, the bar is drawn again all the same.
  EXPECT_GT(paintsAfter([&] { SetScrollPos(top, SB_VERT, 1, true); }), 0);
  // A new range redraws the bar.
  si.fMask = SIF_RANGE;
  si.nMax = 2000;
  EXPECT_GT(paintsAfter([&] { SetScrollInfo(top, SB_VERT, &si, true); }), 0);
  DestroyWindow(top);
}

TEST_F(WindowFunctionsTest, TimersFireUntilKilled) {
  HWND w = Make(u"timed", WS_POPUP, nullptr);
  EXPECT_EQ(SetTimer(w, 7, 10, nullptr), 7u);
  for (Integer i = 0; i < 600 && std::count(Log.begin(), Log.end(), u"timer 7") < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Pump(1);
  }
  EXPECT_GE(std::count(Log.begin(), Log.end(), u"timer 7"), 2);
  EXPECT_TRUE(KillTimer(w, 7));
  EXPECT_FALSE(KillTimer(w, 7));
  Log.clear();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Pump(1);
  EXPECT_TRUE(Log.empty());
  // A timer without a window calls its procedure.
  static Integer calls = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
  ASSERT_NE(id, 0u);
  for (Integer i = 0; i < 600 && calls < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Pump(1);
  }
  EXPECT_GE(calls, 2);
  EXPECT_TRUE(KillTimer(nullptr, id));
  DestroyWindow(w);
  // A timer of a destroyed window is gone with it.
  EXPECT_FALSE(KillTimer(w, 7));
}

TEST_F(WindowFunctionsTest, FocusAndCaptureTellTheWindowsConcerned) {
  HWND top = Make(u"top", WS_POPUP | WS_VISIBLE, nullptr, TRect(0, 0, 300, 200));
  HWND a = Make(u"a", WS_CHILD | WS_VISIBLE, top);
  HWND b = Make(u"b", WS_CHILD | WS_VISIBLE, top, TRect(120, 10, 200, 60));
  Pump();
  SetFocus(a);
  Log.clear();
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(Log, (std::vector<String>{u"killfocus to b", u"setfocus from a"}));
  // A disabled window loses the focus and gets no input.
  EnableWindow(b, false);
  EXPECT_FALSE(IsWindowEnabled(b));
  EXPECT_NE(GetFocus(), b);
  EnableWindow(b, true);
  Log.clear();
  SetCapture(a);
  EXPECT_EQ(GetCapture(), a);
  SetCapture(b);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Log, (std::vector<String>{u"capture lost a", u"capture lost b"}));
  DestroyWindow(top);
}

TEST_F(WindowFunctionsTest, DrawingThroughGetDCStaysUntilThePartIsRepainted) {
  HWND top = Make(u"canvas", WS_POPUP | WS_VISIBLE, nullptr, TRect(0, 0, 60, 40));
  Pump();
  HDC dc = GetDC(top);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(WindowFromDC(dc), top);
  TRect r(10, 10, 20, 20);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &r, red);
  DeleteObject(red);
  ReleaseDC(top, dc);
  auto pixelAt = [&](Integer x, Integer y) {
    TBitmap bmp;
    bmp.SetPixelFormat(pf32bit);
    bmp.SetSize(60, 40);
    TWindowHandle* h = LiveWindow(top);
    QPainter* p = DcPainter(bmp.Canvas()->Handle());
    h->Widget->render(p, QPoint(0, 0));
    return bmp.Canvas()->Pixels(x, y);
  };
  EXPECT_EQ(pixelAt(15, 15), TColor(RGB(255, 0, 0)));
  EXPECT_NE(pixelAt(30, 15), TColor(RGB(255, 0, 0)));
  InvalidateRect(top, nullptr, true);
  UpdateWindow(top);
  EXPECT_NE(pixelAt(15, 15), TColor(RGB(255, 0, 0)));
  // The screen's DC measures text but belongs to no window.
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  EXPECT_EQ(WindowFromDC(screen), nullptr);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  DestroyWindow(top);
}

// While a DC got outside a paint is still held, the window's own changes reach what it drew: a
// part invalidated is repainted clean (what is drawn afterwards stays until its part is
// repainted), and scrolling moves the drawing with the pixels.
TEST_F(WindowFunctionsTest, DrawingThroughAHeldDCFollowsTheWindowsChanges) {
  enum TAfter { Invalidate, InvalidateAndDrawAgain, ScrollDown };
  struct TCase {
    const char* Name;
    TAfter After;
    bool RedAt15, RedAt25;  // the drawn square's middle, and 10 pixels below it
  };
  const TCase cases[] = {{"Invalidated", Invalidate, false, false},
                         {"DrawnAgainAfterwards", InvalidateAndDrawAgain, true, false},
                         {"Scrolled", ScrollDown, false, true}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    HWND top = Make(u"canvas", WS_POPUP | WS_VISIBLE, nullptr, TRect(0, 0, 60, 40));
    Pump();
    HDC dc = GetDC(top);
    ASSERT_NE(dc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const TRect r(10, 10, 20, 20);
    FillRect(dc, &r, red);
    if (k.After == ScrollDown) ScrollWindowEx(top, 0, 10, nullptr, nullptr, nullptr, nullptr, 0);
    else InvalidateRect(top, nullptr, true);
    if (k.After == InvalidateAndDrawAgain) FillRect(dc, &r, red);
    DeleteObject(red);
    ReleaseDC(top, dc);
    UpdateWindow(top);
    TBitmap bmp;
    bmp.SetPixelFormat(pf32bit);
    bmp.SetSize(60, 40);
    LiveWindow(top)->Widget->render(DcPainter(bmp.Canvas()->Handle()), QPoint(0, 0));
    EXPECT_EQ(bmp.Canvas()->Pixels(15, 15) == TColor(RGB(255, 0, 0)), k.RedAt15);
    EXPECT_EQ(bmp.Canvas()->Pixels(15, 25) == TColor(RGB(255, 0, 0)), k.RedAt25);
    DestroyWindow(top);
  }
}

// Whether the window, as it shows now, is red at a point of its widget.
bool RedOnScreen(HWND Wnd, Integer X, Integer Y) {
  TWindowHandle* h = LiveWindow(Wnd);
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetSize(h->Widget->width(), h->Widget->height());
  h->Widget->render(DcPainter(bmp.Canvas()->Handle()), QPoint(0, 0));
  return bmp.Canvas()->Pixels(X, Y) == TColor(RGB(255, 0, 0));
}

// A DC held while the window is resized, or while a second DC is got for it, keeps drawing on
// the window, and so does the second one.
TEST_F(WindowFunctionsTest, AHeldDCKeepsDrawingAcrossAResizeAndASecondDC) {
  struct TCase {
    const char* Name;
    bool Resize;
  };
  const TCase cases[] = {{"SecondDCOnly", false}, {"ResizedThenSecondDC", true}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    HWND top = Make(u"canvas", WS_POPUP | WS_VISIBLE, nullptr, TRect(0, 0, 60, 40));
    Pump();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HDC held = GetDC(top);
    ASSERT_NE(held, nullptr);
    const TRect first(2, 2, 8, 8);
    FillRect(held, &first, red);
    if (k.Resize) {
      SetWindowPos(top, nullptr, 0, 0, 120, 80, SWP_NOZORDER | SWP_NOMOVE);
      Pump();
    }
    HDC second = GetDC(top);
    ASSERT_NE(second, nullptr);
    const TRect byHeld(30, 10, 40, 20), bySecond(10, 25, 20, 35);
    FillRect(held, &byHeld, red);
    FillRect(second, &bySecond, red);
    EXPECT_EQ(ReleaseDC(top, second), 1);
    // The held DC still draws after the second is gone.
    const TRect last(45, 25, 55, 35);
    FillRect(held, &last, red);
    EXPECT_EQ(ReleaseDC(top, held), 1);
    DeleteObject(red);
    Pump();
    EXPECT_TRUE(RedOnScreen(top, 35, 15));
    EXPECT_TRUE(RedOnScreen(top, 15, 30));
    EXPECT_TRUE(RedOnScreen(top, 50, 30));
    EXPECT_FALSE(RedOnScreen(top, 25, 5));
    DestroyWindow(top);
  }
}

// A DC held when its window goes draws nothing more, and is still released.
TEST_F(WindowFunctionsTest, ADCHeldPastItsWindowDrawsNothing) {
  HWND top = Make(u"canvas", WS_POPUP | WS_VISIBLE, nullptr, TRect(0, 0, 60, 40));
  Pump();
  HDC held = GetDC(top);
  ASSERT_NE(held, nullptr);
  DestroyWindow(top);
  Pump();
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const TRect r(2, 2, 8, 8);
  FillRect(held, &r, red);
  DeleteObject(red);
  EXPECT_EQ(ReleaseDC(top, held), 1);
}

// Scrolling moves what a DC drew by exactly the distance asked, within the rectangle asked, in
// windows with and without a border.
TEST_F(WindowFunctionsTest, ScrollingMovesDrawingByTheDistanceAsked) {
  struct TCase {
    const char* Name;
    DWORD Style;
    bool WithRect;
    TRect Scroll;
    Integer Dx, Dy;
  };
  const TCase cases[] = {{"WholeClientPlain", WS_POPUP | WS_VISIBLE, false, TRect(), 0, 10},
                         {"WholeClientBordered", WS_POPUP | WS_VISIBLE | WS_BORDER, false, TRect(), 5, 10},
                         {"RectangleFromTop5", WS_POPUP | WS_VISIBLE, true, TRect(0, 5, 60, 50), 0, 10},
                         {"RectangleBordered", WS_POPUP | WS_VISIBLE | WS_BORDER, true, TRect(3, 5, 60, 50), 4, 10}};
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    HWND top = Make(u"canvas", k.Style, nullptr, TRect(0, 0, 80, 60));
    Pump();
    HDC dc = GetDC(top);
    ASSERT_NE(dc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const TRect r(10, 10, 20, 20);
    FillRect(dc, &r, red);
    DeleteObject(red);
    ReleaseDC(top, dc);
    ScrollWindowEx(top, k.Dx, k.Dy, k.WithRect ? &k.Scroll : nullptr, nullptr, nullptr, nullptr, 0);
    Pump();
    TPoint o = LiveWindow(top)->ClientOffset();
    // The square's corners moved, and the pixels just outside them stay clear.
    Integer left = o.X + r.Left + k.Dx, top_ = o.Y + r.Top + k.Dy;
    Integer right = o.X + r.Right - 1 + k.Dx, bottom = o.Y + r.Bottom - 1 + k.Dy;
    EXPECT_TRUE(RedOnScreen(top, left, top_));
    EXPECT_TRUE(RedOnScreen(top, right, bottom));
    EXPECT_FALSE(RedOnScreen(top, left - 1, top_));
    EXPECT_FALSE(RedOnScreen(top, left, top_ - 1));
    EXPECT_FALSE(RedOnScreen(top, right + 1, bottom));
    EXPECT_FALSE(RedOnScreen(top, right, bottom + 1));
    DestroyWindow(top);
  }
}

TEST_F(WindowFunctionsTest, TheUpdateRectHoldsWhatWasInvalidatedUntilItIsPainted) {
  HWND top = Make(u"canvas", WS_POPUP | WS_VISIBLE | WS_BORDER, nullptr, TRect(0, 0, 80, 60));
  Pump();
  TRect r;
  EXPECT_FALSE(GetUpdateRect(top, &r, false));
  EXPECT_EQ(r, TRect());
  // Two areas come back as the rectangle round both, in client coordinates.
  TRect a(5, 6, 15, 16), b(30, 20, 40, 25);
  InvalidateRect(top, &a, false);
  InvalidateRect(top, &b, false);
  ASSERT_TRUE(GetUpdateRect(top, &r, false));
  EXPECT_EQ(r, TRect(5, 6, 40, 25));
  UpdateWindow(top);
  EXPECT_FALSE(GetUpdateRect(top, &r, false));
  // The whole window: its client area.
  InvalidateRect(top, nullptr, false);
  ASSERT_TRUE(GetUpdateRect(top, &r, false));
  TRect client;
  GetClientRect(top, &client);
  EXPECT_EQ(r, client);
  Pump();
  EXPECT_FALSE(GetUpdateRect(top, nullptr, false));
  DestroyWindow(top);
}

// SIF_DISABLENOSCROLL keeps a shown bar shown when its range fits its page, disabled (both
// arrows); a range that no longer fits enables it again.
TEST_F(WindowFunctionsTest, ABarKeptShownIsDisabledWhileItsRangeFits) {
  HWND w = Make(u"bars", WS_POPUP | WS_VISIBLE, nullptr, TRect(0, 0, 120, 90));
  Pump();
  auto set = [&](Integer Max, UINT Page) {
    SCROLLINFO i;
    i.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    i.nMin = 0;
    i.nMax = Max;
    i.nPage = Page;
    i.nPos = 0;
    SetScrollInfo(w, SB_VERT, &i, true);
  };
  auto shown = [&] { return (GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL) != 0; };
  auto enabled = [&] {
    TWindowHandle* h = LiveWindow(w);
    return h && h->Scroll[SB_VERT].Bar && h->Scroll[SB_VERT].Bar->isEnabled();
  };
  ShowScrollBar(w, SB_VERT, true);
  set(0, 0);
  EXPECT_TRUE(shown());
  EXPECT_FALSE(enabled());
  set(200, 50);
  EXPECT_TRUE(shown());
  EXPECT_TRUE(enabled());
  set(40, 50);
  EXPECT_TRUE(shown());
  EXPECT_FALSE(enabled());
  DestroyWindow(w);
}

TEST_F(WindowFunctionsTest, ScreenMetricsAndWorkArea) {
  TRect work;
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_FALSE(work.IsEmpty());
  EXPECT_LE(work.Right, GetSystemMetrics(SM_CXSCREEN) + GetSystemMetrics(SM_XVIRTUALSCREEN));
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
  EXPECT_GE(GetSystemMetrics(SM_CMONITORS), 1);
  MONITORINFO mi;
  ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(TPoint(work.Left, work.Top), MONITOR_DEFAULTTOPRIMARY), &mi));
  EXPECT_EQ(mi.rcWork, work);
  EXPECT_TRUE(mi.dwFlags & MONITORINFOF_PRIMARY);
  UINT lines = 0;
  EXPECT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(lines, 3u);
  EXPECT_GT(GetDoubleClickTime(), 0u);
  EXPECT_EQ(Screen->WorkAreaRect(), work);
  EXPECT_EQ(Screen->PixelsPerInch(), 96);
  EXPECT_GT(Screen->Fonts()->Count(), 0);
  EXPECT_GE(Screen->MonitorCount(), 1);
}

TEST_F(WindowFunctionsTest, ScreenCursorsIncludeCustomOnes) {
  EXPECT_NE(Screen->Cursors(crHandPoint), nullptr);
  EXPECT_EQ(Screen->Cursors(150), Screen->Cursors(crDefault));  // no cursor there yet: the arrow
  Byte andPlane[32 * 4], xorPlane[32 * 4];
  std::fill(std::begin(andPlane), std::end(andPlane), Byte(0xFF));
  std::fill(std::begin(xorPlane), std::end(xorPlane), Byte(0));
  HCURSOR custom = CreateCursor(0, 1, 30, 32, 32, andPlane, xorPlane);
  ASSERT_NE(custom, nullptr);
  Screen->SetCursors(150, custom);  // the table owns it from now on
  EXPECT_EQ(Screen->Cursors(150), custom);
  Screen->SetCursor(150);
  EXPECT_EQ(Screen->Cursor(), 150);
  Screen->SetCursor(crDefault);
  Screen->SetCursors(150, nullptr);
  EXPECT_EQ(Screen->Cursors(150), Screen->Cursors(crDefault));
  Integer id = 0;
  EXPECT_TRUE(IdentToCursor(u"crHandPoint", id));
  EXPECT_EQ(id, crHandPoint);
}

TEST_F(WindowFunctionsTest, ScrollingMovesPixelsAndChildren) {
  HWND top = Make(u"scroller", WS_POPUP | WS_VISIBLE, nullptr, TRect(0, 0, 200, 200));
  HWND child = Make(u"inner", WS_CHILD | WS_VISIBLE, top, Bounds(50, 60, 20, 20));
  TRect update;
  ScrollWindowEx(top, 0, -25, nullptr, nullptr, nullptr, &update, SW_SCROLLCHILDREN | SW_INVALIDATE);
  EXPECT_EQ(update, TRect(0, 175, 200, 200));
  TRect wr, tr;
  GetWindowRect(child, &wr);
  GetWindowRect(top, &tr);
  EXPECT_EQ(wr.Top - tr.Top, 35);
  DestroyWindow(top);
}

}  // namespace
