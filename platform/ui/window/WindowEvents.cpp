// From Qt's events to window messages, and back: the routing of a widget's events through its
// window procedure, the default window procedure, the hand-back of unhandled messages to native
// widgets, and painting (BeginPaint, GetDC, invalidation, scrolling).
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/graphics/internal/DcQt.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/window/internal/WindowHandle.h"

namespace {

// A message being dispatched from a Qt event: DefWindowProc of a native class hands Event back.
struct TEventFrame {
  TWindowHandle* Wnd;
  UINT Msg;
  // The parameters as they were sent. PassToWidget compares them with what reaches it; if they
  // differ it builds a new event from the message instead of handing back Event.
  WPARAM WParam;
  LPARAM LParam;
  // Borrowed: it points to Qt's own event or to a QKeyEvent on the sender's stack, so it is valid
  // just while the frame is on the stack.
  QEvent* Event;
  // Set once Event has gone to the widget, so a second pass of the same message within one
  // dispatch does not deliver it twice.
  bool Passed = false;
};
// A stack with the innermost dispatch at the back. Messages nest when a handler causes further
// events, so PassToWidget searches it from the back.
std::vector<TEventFrame>& EventFrames() {
  static std::vector<TEventFrame> f;
  return f;
}
struct TEventFrameScope {
  [[nodiscard]] TEventFrameScope(TWindowHandle* Wnd, UINT Msg, QEvent* Event, WPARAM wParam = 0, LPARAM lParam = 0) {
    EventFrames().push_back({Wnd, Msg, wParam, lParam, Event});
  }
  // Popping the last entry removes this scope's own frame because the scopes are locals and end in
  // reverse order, also when an exception leaves the dispatch.
  ~TEventFrameScope() { EventFrames().pop_back(); }
  TEventFrameScope(const TEventFrameScope&) = delete;
  TEventFrameScope& operator=(const TEventFrameScope&) = delete;
};

// Holds pointers to frames that live on the stack of RoutePaint, which pushes and pops them. A
// pointer taken from here must not be kept past that paint.
std::vector<TPaintFrame*>& PaintFrames() {
  static std::vector<TPaintFrame*> f;
  return f;
}

// DCs of windows: which window, and what to do when released.
struct TWindowDc {
  HWND Wnd;
  TPaintFrame* Frame;  // drawn on a paint frame's painter; null: on the overlay or a scratch image
  // Set for the DCs that MakeScratchDc creates and owned by the entry: the DC draws into this
  // image, so the two belong together.
  std::unique_ptr<QImage> Scratch;
  // DCs got outside a paint share one painter on the window's overlay: an image takes only one.
  std::shared_ptr<QPainter> OnOverlay;
};
// One entry per open window DC. MakeFrameDc, MakeScratchDc and GetDCEx add them, EndPaint and
// ReleaseDC take them out. Screen DCs are not listed here. Wnd may have died meanwhile, so readers
// put it through LiveWindow first.
std::unordered_map<HDC, TWindowDc>& WindowDcs() {
  static std::unordered_map<HDC, TWindowDc> m;
  return m;
}

HWND LastFocus = nullptr;
// Needed because the old window's FocusOut comes before the new window's FocusIn. When focus goes
// from A to B, A's FocusOut clears LastFocus and stores A here, and B's WM_SETFOCUS then takes A
// from here as its previous window.
HWND PreviousFocus = nullptr;  // the window that lost the focus last
HWND MouseWnd = nullptr;  // the window of the last mouse message
HWND SizingWnd = nullptr;  // the window the user sizes by its border

// This id shares the window's timer table with the application's timers, so no other timer of a
// window may use it.
constexpr UINT_PTR SizeMoveTimer = 0x7FFF5A4D;
constexpr UINT SizeMoveQuietMs = 300;

// The state is cleared before WM_EXITSIZEMOVE goes out. A handler that resizes the window from
// there finds SizingEdge at 0, so TellSizing sends no further WM_SIZING.
void EndSizeMove(HWND Wnd) {
  KillTimer(Wnd, SizeMoveTimer);
  if (Wnd == SizingWnd) SizingWnd = nullptr;
  if (TWindowHandle* h = LiveWindow(Wnd)) h->SizingEdge = 0;
  SendMessage(Wnd, WM_EXITSIZEMOVE, 0, 0);
}

// The window system does not say when the user lets go of a window it moves or sizes: a quiet
// time after the last change ends it. A sizing goes on while the button that began it is held,
// so a grip held still for a while and dragged on keeps its window hearing each size.
void SizeMoveEnded(HWND Wnd, UINT, UINT_PTR, DWORD) {
  TWindowHandle* h = LiveWindow(Wnd);
  // This return leaves the timer running, so the question is asked again after another 300 ms
  // until the button is up. A move by the caption has no SizingEdge and ends at the first quiet
  // time.
  if (h && h->SizingEdge && Wnd == SizingWnd && GetKeyState(VK_LBUTTON) < 0) return;
  EndSizeMove(Wnd);
}

// The one window whose painting LockWindowUpdate holds back, or null. It can outlive its window,
// so it is checked with LiveWindow before use.
HWND LockedWnd = nullptr;
// In screen coordinates. Key messages carry it as their point too, and GetMessagePos reports it.
QPoint LastMousePos;
DWORD LastMessageTime = 0;


// Rounds down before taking off the client offset. With an offset of (2, 2), the widget position
// (10.7, 5.2) gives (8, 3). Truncating instead would turn -0.5 into 0 and put a point left of the
// widget inside it.
TPoint ClientPoint(TWindowHandle* h, const QPointF& WidgetPos) {
  TPoint o = h->ClientOffset();
  return TPoint(Integer(std::floor(WidgetPos.x())) - o.X, Integer(std::floor(WidgetPos.y())) - o.Y);
}

// A disabled parent blocks its children, so the walk goes up through the parents. It ends after
// the first window that is not a child: the owner of a top-level window does not count.
bool InputBlocked(TWindowHandle* h) {
  for (HWND w = h; TWindowHandle* x = LiveWindow(w); w = x->IsChild() ? GetParent(w) : nullptr)
    if (x->Style & WS_DISABLED) return true;
  return false;
}

// Focus, activation and geometry events are left out on purpose of the list: a disabled window
// must still hear that it lost the focus or was moved.
bool IsInputEvent(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::ContextMenu: return true;
    default: return false;
  }
}

void ApplyCursor(TWindowHandle* h) {
  if (!h->Widget) return;
  const QCursor* c = CursorOf(h->Cursor);
  if (c) {
    // Setting a cursor is skipped when the shape is already right. All bitmap cursors report the
    // same shape, so comparing shapes cannot tell two of them apart and they are set each time.
    if (h->Widget->cursor().shape() != c->shape() || c->shape() == Qt::BitmapCursor) h->Widget->setCursor(*c);
  }
}

// Sends WM_NCHITTEST, WM_SETCURSOR and then the mouse message itself.
void SendMouse(HWND Wnd, UINT Msg, WPARAM Keys, TPoint Client, QPoint Global, QEvent* Event) {
  // Handlers may destroy the window at any step, so the handle is looked up again after each
  // delivery and h is not used before that check.
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) return;
  MouseWnd = Wnd;
  LastMousePos = Global;
  LastMessageTime = GetTickCount();
  // The window with the capture gets the mouse wherever it is.
  bool captured = GetCapture() == Wnd;
  // With the capture no hit test is asked: a point outside the window would answer HTNOWHERE and
  // the drag would lose its moves and its release.
  LRESULT hit = captured ? HTCLIENT : DeliverMessage(Wnd, WM_NCHITTEST, 0, MAKELPARAM(Global.x(), Global.y()));
  if (!(h = LiveWindow(Wnd))) return;
  // The eight border codes from HTLEFT to HTBOTTOMRIGHT are consecutive, so one range test covers
  // them. These hits get non-client messages with screen coordinates and no client message; for
  // buttons just the left press is passed on.
  if (hit == HTCAPTION || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT)) {
    if (Msg == WM_LBUTTONDOWN) DeliverMessage(Wnd, WM_NCLBUTTONDOWN, WPARAM(hit), MAKELPARAM(Global.x(), Global.y()));
    else if (Msg == WM_MOUSEMOVE) DeliverMessage(Wnd, WM_NCMOUSEMOVE, WPARAM(hit), MAKELPARAM(Global.x(), Global.y()));
    return;
  }
  if (hit == HTNOWHERE || hit == HTERROR || hit == HTTRANSPARENT) return;
  // Cleared first, so that what ApplyCursor reads after WM_SETCURSOR is not left over from an
  // earlier mouse message.
  h->Cursor = nullptr;
  if (DeliverMessage(Wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(Wnd), MAKELPARAM(Integer(hit), Integer(Msg))) &&
      (h = LiveWindow(Wnd)))
    ApplyCursor(h);
  if (!LiveWindow(Wnd)) return;
  // Scroll bars and plain borders have had their cursor set by now, but their mouse messages do
  // not go to the client area.
  if (hit != HTCLIENT) return;
  MSG m;
  m.hwnd = Wnd;
  m.message = Msg;
  m.wParam = Keys;
  m.lParam = MAKELPARAM(Client.X, Client.Y);
  m.time = LastMessageTime;
  m.pt = TPoint(Global.x(), Global.y());
  // The application sees the message before the window does and ends it by returning true. It may
  // also close the window, hence the check that follows.
  if (ApplicationMessageHook && ApplicationMessageHook(m)) return;
  if (!LiveWindow(m.hwnd)) return;
  TEventFrameScope frame(h, m.message, Event, m.wParam, m.lParam);
  DeliverMessage(m.hwnd, m.message, m.wParam, m.lParam);
}

bool RouteMouse(TWindowHandle* h, QMouseEvent* e) {
  HWND wnd = h;
  NoteMouseButtons(e->buttons());
  // The button that began a sizing is let go where the application sees it: the sizing ends.
  if (e->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton) {
    // The sized window need not be the one that got the release. Ending the sizing sends
    // WM_EXITSIZEMOVE, whose handler can destroy this window, so it is checked next.
    if (TWindowHandle* s = LiveWindow(SizingWnd); s && s->SizingEdge) EndSizeMove(s);
    if (!LiveWindow(wnd)) return true;
  }
  WPARAM keys = MouseKeyFlags(e->buttons(), e->modifiers());
  UINT msg = WM_MOUSEMOVE;
  // Qt reports the second press of a double click as a double click. A class without CS_DBLCLKS
  // gets it as another button down, so the sequence reads down, up, down, up.
  bool dbl = (h->Class->Style & CS_DBLCLKS) != 0;
  auto pick = [&](UINT down, UINT up, UINT dblclk) {
    if (e->type() == QEvent::MouseButtonPress) msg = down;
    else if (e->type() == QEvent::MouseButtonRelease) msg = up;
    else msg = dbl ? dblclk : down;
  };
  if (e->type() != QEvent::MouseMove) {
    switch (e->button()) {
      case Qt::LeftButton: pick(WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK); break;
      case Qt::RightButton: pick(WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK); break;
      case Qt::MiddleButton: pick(WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK); break;
      // Other buttons have no message here. Returning true consumes the event, so the widget does
      // not act on it behind the window procedure's back.
      default: return true;
    }
  }
  if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
    // A click in an inactive window asks whether to activate it.
    HWND root = GetAncestor(wnd, GA_ROOT);
    if (root && GetActiveWindow() != root) {
      // DefWindowProc passes this question up the parents, so a parent can refuse for its child.
      // The two answers that eat the click end it here, before hit test and cursor.
      LRESULT a = DeliverMessage(wnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root), MAKELPARAM(HTCLIENT, Integer(msg)));
      if (a == MA_ACTIVATEANDEAT || a == MA_NOACTIVATEANDEAT) return true;
    }
  }
  if (!LiveWindow(wnd)) return true;
  SendMouse(wnd, msg, keys, ClientPoint(h, e->position()), e->globalPosition().toPoint(), e);
  return true;
}

bool RouteWheel(TWindowHandle* h, QWheelEvent* e) {
  HWND wnd = h;
  QPoint g = e->globalPosition().toPoint();
  QPoint d = e->angleDelta();
  WPARAM keys = MouseKeyFlags(e->buttons(), e->modifiers());
  MSG m;
  m.hwnd = wnd;
  // A turn with any vertical part counts as vertical and its horizontal part is dropped: an angle
  // of (120, 30) becomes WM_MOUSEWHEEL with delta 30, and (120, 0) becomes WM_MOUSEHWHEEL with
  // delta 120.
  bool horizontal = d.y() == 0 && d.x() != 0;
  m.message = horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
  Integer delta = horizontal ? d.x() : d.y();
  // The key flags go in the low word and the signed delta in the high word: -120 is stored as
  // 0xFF88 and GET_WHEEL_DELTA_WPARAM reads it back as -120.
  m.wParam = MAKEWPARAM(Integer(keys), delta);
  // Wheel messages carry screen coordinates, unlike the button messages, which carry client
  // coordinates. SynthesizeForWidget relies on the same rule on the way back.
  m.lParam = MAKELPARAM(g.x(), g.y());
  m.pt = TPoint(g.x(), g.y());
  m.time = GetTickCount();
  if (ApplicationMessageHook && ApplicationMessageHook(m)) return true;
  if (!LiveWindow(m.hwnd)) return true;
  TEventFrameScope frame(h, m.message, e, m.wParam, m.lParam);
  DeliverMessage(m.hwnd, m.message, m.wParam, m.lParam);
  return true;
}

// One key message through the application's pre-processing and the window procedure.
void SendKeyMessage(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam, QEvent* Event) {
  MSG m;
  m.hwnd = Wnd;
  m.message = Msg;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  m.pt = TPoint(LastMousePos.x(), LastMousePos.y());
  LastMessageTime = m.time;
  if (ApplicationMessageHook && ApplicationMessageHook(m)) return;
  // Looked up after the hook, which may have closed the window. The frame must name a live window,
  // since PassToWidget matches on it.
  TWindowHandle* h = LiveWindow(m.hwnd);
  if (!h) return;
  TEventFrameScope frame(h, m.message, Event, m.wParam, m.lParam);
  DeliverMessage(m.hwnd, m.message, m.wParam, m.lParam);
}

// Sends one message per UTF-16 unit, so a character outside the basic plane arrives as two:
// U+1F600 comes as 0xD83D and then 0xDE00. Each has its own event with that unit as text, which a
// native widget then inserts. The window is checked each time because a character may close it.
void SendChars(HWND Wnd, const QString& Text, bool Sys, LPARAM KeyData) {
  for (QChar c : Text) {
    if (!LiveWindow(Wnd)) return;
    QKeyEvent ev(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    SendKeyMessage(Wnd, Sys ? WM_SYSCHAR : WM_CHAR, WPARAM(c.unicode()), KeyData, &ev);
  }
}

bool RouteKey(TWindowHandle* h, QKeyEvent* e) {
  HWND wnd = h;
  Qt::KeyboardModifiers mods = e->modifiers();
  Word vk = VirtualKeyOfQtKey(e->key(), e->nativeScanCode(), mods);
  // A character without a key (input methods, typed by code point) comes as VK_PACKET.
  if (!vk && !e->text().isEmpty()) vk = VK_PACKET;
  bool up = e->type() == QEvent::KeyRelease;
  // Alt together with Ctrl is not a system key: that is how AltGr can appear, and its characters
  // must arrive as WM_CHAR and not as WM_SYSCHAR.
  bool alt = (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier);
  // F10 and the Alt key itself are system keys by their code, whatever the modifiers say. This
  // matters when Alt is let go and the event no longer lists it.
  bool sys = alt || vk == VK_F10 || vk == VK_MENU;
  NoteModifiers(mods);
  // Noted before the message goes out, so the recorded key state already includes this key when
  // the window procedure runs.
  NoteKeyState(vk, !up);
  LPARAM data = KeyDataOf(vk, up, e->isAutoRepeat(), alt, e->nativeScanCode());
  if (up) {
    QKeyEvent ev(QEvent::KeyRelease, e->key(), mods, QString(), e->isAutoRepeat());
    SendKeyMessage(wnd, sys ? WM_SYSKEYUP : WM_KEYUP, vk, data, &ev);
    return true;
  }
  if (vk) {
    // The key itself reaches the widget without its text: the text follows as characters, unless
    // the application took the key first (Tab moving the focus, a shortcut): then it typed nothing.
    QKeyEvent ev(QEvent::KeyPress, e->key(), mods, QString(), e->isAutoRepeat());
    // Cleared before the key goes out, so that a value left by an earlier message cannot swallow
    // this key's text. The exchange after the call reads the flag and clears it again.
    KeyTakenByApplication = false;
    SendKeyMessage(wnd, sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, data, &ev);
    if (std::exchange(KeyTakenByApplication, false)) return true;
  }
  QString text = e->text();
  // Typing "a" thus gives WM_KEYDOWN without text and then WM_CHAR with "a". A lone 0x7F is the
  // text Qt gives the Delete key, which in window messages is a key without a character.
  if (!text.isEmpty() && !(text.size() == 1 && text[0].unicode() == 0x7F)) SendChars(wnd, text, sys, data);
  return true;
}

bool RouteInputMethod(IWidgetBridge* b, TWindowHandle* h, QInputMethodEvent* e) {
  // Text still being composed belongs to the widget, so an event with any preedit text goes to it
  // whole, even if it commits text as well. Just a pure commit is turned into characters.
  if (!e->preeditString().isEmpty() || e->commitString().isEmpty()) return b->BaseEvent(e);
  HWND wnd = h;
  QString text = e->commitString();
  for (QChar c : text) {
    if (!LiveWindow(wnd)) break;
    NoteKeyState(VK_PACKET, true);
    QKeyEvent ev(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    // Committed text has no key behind it: VK_PACKET is noted as down around each character, and
    // the key data of 1 is a repeat count of one.
    SendKeyMessage(wnd, WM_CHAR, WPARAM(c.unicode()), 1, &ev);
    NoteKeyState(VK_PACKET, false);
  }
  e->accept();
  return true;
}

// Compares the widget's place with the last one reported and sends WM_WINDOWPOSCHANGED on a
// change. The default handling of that message then sends WM_MOVE and WM_SIZE. Before creation is
// complete nothing is reported.
void ReportGeometry(TWindowHandle* h) {
  if (!h->Widget || !h->Created) return;
  QWidget* w = h->Widget;
  TRect r;
  if (h->IsChild()) {
    TWindowHandle* p = LiveWindow(GetParent(h));
    TPoint o = p ? p->ClientOffset() : TPoint();
    QRect g = w->geometry();
    // Child bounds are relative to the parent's client area: a widget at (12, 22) in a parent
    // whose client offset is (2, 2) is reported at (10, 20).
    r = Bounds(g.x() - o.X, g.y() - o.Y, g.width(), g.height());
  } else {
    TRect f = h->SystemFrameMargins();
    QRect g = w->geometry();
    // Qt's geometry leaves out the system frame, while window bounds include it. With margins of 8
    // left, 30 top, 8 right and 8 bottom, a widget at (100, 130) sized 400 x 300 is reported at
    // (92, 100) sized 416 x 338.
    r = Bounds(g.x() - f.Left, g.y() - f.Top, g.width() + f.Left + f.Right, g.height() + f.Top + f.Bottom);
  }
  // Qt can send Move and Resize for one change; the second finds the same bounds and stays quiet.
  // Clearing HasReported forces a report with unchanged bounds, as the window state change does.
  if (h->HasReported && r == h->Reported) return;
  bool resized = !h->HasReported || r.Width() != h->Reported.Width() || r.Height() != h->Reported.Height();
  // False means that the window was destroyed while it handled WM_SIZING, so h must not be touched
  // any more.
  if (resized && !TellSizing(h, r)) return;
  // Stored before the message goes out, because DefWindowPosChanged takes the child's position
  // from Reported and ScrollWindowEx moves children from it.
  h->Reported = r;
  h->HasReported = true;
  if (resized) {
    // The overlay has the old size and the bars the old places. Both are put right before the
    // window hears of the change, so its handlers work with the new layout.
    DropOverlay(h);
    LayoutNonClient(h);
  }
  WINDOWPOS wp;
  wp.hwnd = h;
  wp.x = r.Left;
  wp.y = r.Top;
  wp.cx = r.Width();
  wp.cy = r.Height();
  wp.flags = SWP_NOZORDER | SWP_NOACTIVATE | (resized ? 0 : SWP_NOSIZE);
  DeliverMessage(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
}

// May be called when no painter exists or it has ended already. Resetting it lets FramePainter
// begin a new one later in the same paint.
void FinishPainter(TPaintFrame* f) {
  if (f->Painter && f->Painter->isActive()) f->Painter->end();
  f->Painter.reset();
}

// The painter of a paint frame, begun on first use.
QPainter* FramePainter(TPaintFrame* f) {
  if (!f->Painter) {
    f->Painter = std::make_unique<QPainter>();
    // On failure the pointer is reset, so a later call tries again instead of returning a painter
    // that cannot draw.
    if (!f->Painter->begin(f->Wnd->Widget)) {
      f->Painter.reset();
      return nullptr;
    }
    f->Painter->setClipRegion(f->Region);
  }
  return f->Painter.get();
}

// Makes a DC on the frame's shared painter, for the client area or the whole widget. The DCs of
// one frame all draw through that painter, so it may end just when the last of them is released.
HDC MakeFrameDc(TPaintFrame* f, bool Client) {
  QPainter* p = FramePainter(f);
  if (!p) return nullptr;
  TWindowHandle* h = f->Wnd;
  TSize size = Client ? h->ClientSize() : TSize(h->Widget->width(), h->Widget->height());
  HDC dc = CreatePainterDC(p, TDcKind::Window, size);
  if (!dc) return nullptr;
  if (Client) {
    TPoint o = h->ClientOffset();
    SetDcDeviceOrigin(dc, o);
    // The frame's region is in widget coordinates. It is moved into client coordinates and cut to
    // the client area, so painting cannot reach borders or scroll bars.
    QRegion r = f->Region.translated(-o.X, -o.Y).intersected(QRect(0, 0, size.cx, size.cy));
    TGdiHandle<HRGN> rgn(CreateRectRgn(0, 0, 0, 0));
    for (const QRect& q : r) {
      // The right and bottom edges of a region rectangle lie outside it, while QRect::right() is
      // the last pixel inside. Hence left plus width: pixels 0 to 9 give an edge of 10.
      TGdiHandle<HRGN> part(CreateRectRgn(q.left(), q.top(), q.left() + q.width(), q.top() + q.height()));
      CombineRgn(rgn, rgn, part, RGN_OR);
    }
    SelectClipRgn(dc, rgn);
    // Turns the clip into the meta region. The application may now set or remove its own clip
    // region and still cannot draw outside the area being painted.
    SetMetaRgn(dc);
  }
  WindowDcs()[dc] = TWindowDc{h, f, nullptr, nullptr};
  return dc;
}

// A DC that draws into an image of its own (outside painting, for BeginPaint).
HDC MakeScratchDc(TWindowHandle* h) {
  TSize s = h->ClientSize();
  // At least one pixel each way, because Qt cannot paint on an empty image. The fill is needed as
  // a new QImage has undefined contents.
  auto img = std::make_unique<QImage>(std::max(1, s.cx), std::max(1, s.cy), QImage::Format_ARGB32_Premultiplied);
  img->fill(Qt::transparent);
  HDC dc = CreatePaintDeviceDC(img.get(), TDcKind::Window);
  if (!dc) return nullptr;
  WindowDcs()[dc] = TWindowDc{h, nullptr, std::move(img), nullptr};
  return dc;
}

// Any entry will do: the DCs that draw on a window's overlay share one painter.
std::shared_ptr<QPainter> HeldOverlayPainter(TWindowHandle* h) {
  for (const auto& [dc, w] : WindowDcs())
    if (w.Wnd == h && w.OnOverlay) return w.OnOverlay;
  return nullptr;
}

// The overlay keeps what was drawn through GetDC outside a paint, since Qt lets a widget be
// painted just during its paint event. It covers the whole widget, not just the client area.
QImage& EnsureOverlay(TWindowHandle* h) {
  QSize size = h->Widget->size().expandedTo(QSize(1, 1));
  std::shared_ptr<QPainter> held = HeldOverlayPainter(h);
  if (!h->Overlay || h->Overlay->size() != size) {
    // A held DC moves to the new image with its painter rather than drawing on a freed one.
    if (held && held->isActive()) held->end();
    h->Overlay = std::make_unique<QImage>(size, QImage::Format_ARGB32_Premultiplied);
    h->Overlay->fill(Qt::transparent);
  }
  // An inactive painter here means its image was replaced above or dropped by DropOverlay.
  // Beginning it on the current image keeps the open DCs usable.
  if (held && !held->isActive()) held->begin(h->Overlay.get());
  return *h->Overlay;
}

// The overlay takes one painter at a time: while a DC got outside a paint still draws on it,
// changes to it go through that DC's painter (in a state of their own), not a second one.
template <class F>
void PaintOverlay(TWindowHandle* h, F Draw) {
  if (const std::shared_ptr<QPainter> held = HeldOverlayPainter(h);
      held && held->isActive() && held->device() == h->Overlay.get()) {
    // The callers draw in widget coordinates, so the DC's transform, clip and opacity are set
    // aside and put back afterwards; otherwise the drawing would be shifted or cut.
    held->save();
    held->resetTransform();
    held->setClipping(false);
    held->setOpacity(1);
    Draw(*held);
    held->restore();
    return;
  }
  QPainter p(h->Overlay.get());
  Draw(p);
}

void ClearOverlay(TWindowHandle* h, const QRegion& WidgetRegion) {
  if (!h->Overlay) return;
  PaintOverlay(h, [&](QPainter& p) {
    // Clear mode makes the pixels transparent. Filling with a transparent colour in the normal
    // mode would blend it over them and change nothing.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    for (const QRect& r : WidgetRegion) p.fillRect(r, Qt::transparent);
  });
}

void PaintNonClient(TWindowHandle* h, TPaintFrame* f) {
  TRect m = h->NonClientMargins();
  if (m.Left == 0 && m.Top == 0 && m.Right == 0 && m.Bottom == 0) return;
  QRect client(m.Left, m.Top, h->ClientSize().cx, h->ClientSize().cy);
  // When the area to paint lies wholly inside the client area, as with typed text, the frame is
  // not drawn again.
  if (QRegion(f->Region).subtracted(client).isEmpty()) return;
  // A wParam of 1 stands for the whole frame. By default this reaches DefNcPaint, whose
  // GetWindowDC finds the current paint frame and draws on its painter.
  DeliverMessage(h, WM_NCPAINT, 1, 0);
  (void)f;
}

bool RoutePaint(TWindowHandle* h, QPaintEvent* e) {
  HWND wnd = h;
  if (!h->Redraw) return true;
  QWidget* w = h->Widget;
  // A layered image replaces painting altogether: no WM_PAINT is sent. Source mode copies its
  // pixels with their alpha instead of blending them over the background.
  if (h->LayeredImage) {
    QPainter p(w);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, *h->LayeredImage);
    return true;
  }
  TPaintFrame frame;
  frame.Wnd = h;
  frame.Region = e->region();
  // Taken off before the handler runs, so an area that it invalidates while painting stays pending
  // for the next paint.
  h->PendingUpdate -= frame.Region;
  PaintFrames().push_back(&frame);
  {
    TEventFrameScope ef(h, WM_PAINT, e);
    if (!h->Class->Native) PaintNonClient(h, &frame);
    if (LiveWindow(wnd)) DeliverMessage(wnd, WM_PAINT, 0, 0);
  }
  PaintFrames().pop_back();
  // DCs still open on this frame can draw nothing more.
  for (auto it = WindowDcs().begin(); it != WindowDcs().end(); ++it)
    if (it->second.Frame == &frame) it->second.Frame = nullptr;
  // The frame dies with this function; since the loop above a late EndPaint or ReleaseDC no longer
  // finds it. The painter must end here, as the overlay below needs a painter of its own on the
  // same widget.
  FinishPainter(&frame);
  // The overlay goes on top of the fresh painting, so what was drawn outside a paint survives
  // repaints until InvalidateRect or a resize clears it.
  if (LiveWindow(wnd) && h->Overlay && h->Widget) {
    QPainter p(h->Widget);
    p.setClipRegion(e->region());
    p.drawImage(0, 0, *h->Overlay);
  }
  return true;
}

bool RouteFocus(TWindowHandle* h, QFocusEvent* e) {
  HWND wnd = h;
  if (e->type() == QEvent::FocusIn) {
    // LastFocus is set here when no FocusOut came first; otherwise PreviousFocus names the window.
    // LiveWindow turns a window destroyed meanwhile into null.
    HWND prev = LiveWindow(LastFocus ? LastFocus : PreviousFocus);
    LastFocus = wnd;
    PreviousFocus = nullptr;
    if (prev == wnd) prev = nullptr;
    TEventFrameScope frame(h, WM_SETFOCUS, e, reinterpret_cast<WPARAM>(prev), 0);
    DeliverMessage(wnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(prev), 0);
  } else {
    // Null when the focus goes to another application or to no widget. The window itself is not
    // reported as its own successor.
    HWND next = WindowAtOrAbove(QApplication::focusWidget());
    if (LastFocus == wnd) LastFocus = nullptr;
    PreviousFocus = wnd;
    HWND other = next == wnd ? nullptr : next;
    TEventFrameScope frame(h, WM_KILLFOCUS, e, reinterpret_cast<WPARAM>(other), 0);
    DeliverMessage(wnd, WM_KILLFOCUS, reinterpret_cast<WPARAM>(other), 0);
  }
  return true;
}

bool RouteTimer(IWidgetBridge* b, TWindowHandle* h, QTimerEvent* e) {
  for (const auto& [id, qtId] : h->Timers) {
    if (qtId != e->timerId()) continue;
    // Copied, as is the procedure below: the handler may kill its timer and so change both maps.
    // The return right after the call keeps the loop from going on over a changed map.
    UINT_PTR timer = id;
    auto proc = h->TimerProcs.find(timer);
    if (proc != h->TimerProcs.end()) {
      TIMERPROC p = proc->second;
      try {
        p(h, WM_TIMER, timer, GetTickCount());
      } catch (...) {
        // The exception goes to the application's hook here and is not let out through Qt's event
        // dispatch.
        if (HandleWindowExceptionHook) HandleWindowExceptionHook(h);
      }
    } else {
      DeliverMessage(h, WM_TIMER, timer, 0);
    }
    return true;
  }
  // A timer that is not in the table is the widget's own, such as one for a blinking caret, and
  // goes to the widget.
  return b->BaseEvent(e);
}

void SendActivation(TWindowHandle* h, bool Active) {
  HWND wnd = h;
  HWND other = Active ? nullptr : GetActiveWindow();
  if (other == wnd) other = nullptr;
  DeliverMessage(wnd, WM_NCACTIVATE, Active ? 1 : 0, 0);
  if (!LiveWindow(wnd)) return;
  // The high word says whether the window is minimised; DefWindowProc takes the focus on
  // activation just when it is zero.
  DeliverMessage(wnd, WM_ACTIVATE, MAKEWPARAM(Active ? WA_ACTIVE : WA_INACTIVE, IsIconic(wnd) ? 1 : 0),
                 reinterpret_cast<LPARAM>(other));
}

Qt::MouseButtons ButtonsOfKeys(WPARAM Keys) {
  Qt::MouseButtons b;
  if (Keys & MK_LBUTTON) b |= Qt::LeftButton;
  if (Keys & MK_RBUTTON) b |= Qt::RightButton;
  if (Keys & MK_MBUTTON) b |= Qt::MiddleButton;
  return b;
}

// The key flags of a mouse message have no bit for Alt, so that one comes from the key state.
Qt::KeyboardModifiers ModifiersOfKeys(WPARAM Keys) {
  Qt::KeyboardModifiers m;
  if (Keys & MK_SHIFT) m |= Qt::ShiftModifier;
  if (Keys & MK_CONTROL) m |= Qt::ControlModifier;
  if (GetKeyState(VK_MENU) < 0) m |= Qt::AltModifier;
  return m;
}

// The event a message stands for, made up when it did not come from Qt.
bool SynthesizeForWidget(TWindowHandle* h, UINT Msg, WPARAM wParam, LPARAM lParam) {
  IWidgetBridge* b = h->Bridge;
  QWidget* w = h->Widget;
  if (!b || !w) return false;
  TDispatchScope scope;
  switch (Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      int key = QtKeyOfVirtualKey(Word(wParam));
      // A key without a Qt counterpart is reported as not passed.
      if (!key) return false;
      bool up = Msg == WM_KEYUP || Msg == WM_SYSKEYUP;
      QKeyEvent ev(up ? QEvent::KeyRelease : QEvent::KeyPress, key, CurrentModifiers());
      b->BaseEvent(&ev);
      return true;
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
      QKeyEvent ev(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(char16_t(wParam))));
      b->BaseEvent(&ev);
      return true;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: {
      TPoint o = h->ClientOffset();
      // The inverse of ClientPoint: client coordinates plus the offset give the position in the
      // widget.
      QPointF local(GET_X_LPARAM(lParam) + o.X, GET_Y_LPARAM(lParam) + o.Y);
      QPointF global = w->mapToGlobal(local);
      QEvent::Type type = QEvent::MouseMove;
      Qt::MouseButton button = Qt::NoButton;
      switch (Msg) {
        case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
        case WM_LBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
        case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::LeftButton; break;
        case WM_RBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::RightButton; break;
        case WM_RBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::RightButton; break;
        case WM_RBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::RightButton; break;
        case WM_MBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::MiddleButton; break;
        case WM_MBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::MiddleButton; break;
        case WM_MBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::MiddleButton; break;
        default: break;
      }
      Qt::MouseButtons buttons = ButtonsOfKeys(wParam);
      // Qt counts the button itself as held during a press and as free during a release, whatever
      // the message says. A WM_LBUTTONDOWN sent with wParam 0 thus still has the left button among
      // its buttons.
      if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) buttons |= button;
      if (type == QEvent::MouseButtonRelease) buttons &= ~Qt::MouseButtons(button);
      QMouseEvent ev(type, local, global, button, buttons, ModifiersOfKeys(wParam));
      b->BaseEvent(&ev);
      return true;
    }
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
      QPointF global(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      QPointF local = w->mapFromGlobal(global);
      Integer delta = GET_WHEEL_DELTA_WPARAM(wParam);
      QPoint angle = Msg == WM_MOUSEWHEEL ? QPoint(0, delta) : QPoint(delta, 0);
      QWheelEvent ev(local, global, QPoint(), angle, ButtonsOfKeys(wParam), ModifiersOfKeys(wParam),
                     Qt::NoScrollPhase, false);
      b->BaseEvent(&ev);
      // A wheel turn that the widget does not accept returns false, so NativeClassProc lets it go
      // on to the default handling and so to the parent.
      return ev.isAccepted();
    }
    // Asks for a later paint event; there is no event to make up, since a widget can be painted
    // just during one.
    case WM_PAINT: w->update(); return true;
    default: return false;
  }
}

HWND FindDcWindow(HDC DC) {
  auto it = WindowDcs().find(DC);
  return it == WindowDcs().end() ? nullptr : LiveWindow(it->second.Wnd);
}

}  // namespace

// The painter ends before its image is freed, because a QPainter must not stay active on a
// destroyed device. Afterwards h->Overlay is null unless a DC is still held.
void DropOverlay(TWindowHandle* h) {
  std::shared_ptr<QPainter> held = HeldOverlayPainter(h);
  if (held && held->isActive()) held->end();
  h->Overlay.reset();
  // A DC still held keeps drawing, on an image of the window's new size.
  if (held && h->Widget && !h->Destroying) EnsureOverlay(h);
}

// Gives the window's innermost frame, or null outside its painting. BeginPaint and GetDCEx use
// this to choose between the real painter and an image.
TPaintFrame* CurrentPaintFrame(TWindowHandle* Wnd) {
  auto& f = PaintFrames();
  for (auto it = f.rbegin(); it != f.rend(); ++it)
    if ((*it)->Wnd == Wnd) return *it;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Routing

bool RouteWidgetEvent(IWidgetBridge* Bridge, QWidget* Widget, QEvent* Event) {
  TWindowHandle* h = LiveWindow(Bridge->Handle());
  QEvent::Type type = Event->type();
  // A key let go over a window that takes no input (one a modal box disabled, one just closed)
  // is still let go: Ctrl+N that opens a box must not leave Ctrl held for the box's Tab.
  auto noteDroppedKey = [&] {
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return;
    auto* k = static_cast<QKeyEvent*>(Event);
    if (Word vk = VirtualKeyOfQtKey(k->key(), k->nativeScanCode(), k->modifiers())) NoteKeyState(vk, type == QEvent::KeyPress);
  };
  // A handle may point to another widget by now; the old one counts as dead too. Input, paint and
  // timer events are swallowed, while the rest still reach the widget so that it can be taken
  // down.
  if (!h || h->Widget != Widget) {
    // The window is gone: the widget only waits for deletion.
    if (IsInputEvent(type) || type == QEvent::Paint || type == QEvent::Timer) {
      noteDroppedKey();
      return true;
    }
    return Bridge->BaseEvent(Event);
  }
  if (IsInputEvent(type) && InputBlocked(h)) {
    noteDroppedKey();
    return true;
  }
  TDispatchScope scope;
  switch (type) {
    case QEvent::Paint: return RoutePaint(h, static_cast<QPaintEvent*>(Event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return RouteMouse(h, static_cast<QMouseEvent*>(Event));
    case QEvent::Wheel: return RouteWheel(h, static_cast<QWheelEvent*>(Event));
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return RouteKey(h, static_cast<QKeyEvent*>(Event));
    case QEvent::InputMethod: return RouteInputMethod(Bridge, h, static_cast<QInputMethodEvent*>(Event));
    case QEvent::FocusIn:
    case QEvent::FocusOut: return RouteFocus(h, static_cast<QFocusEvent*>(Event));
    case QEvent::Timer: return RouteTimer(Bridge, h, static_cast<QTimerEvent*>(Event));
    case QEvent::Leave: {
      bool r = Bridge->BaseEvent(Event);
      if (LiveWindow(h)) DeliverMessage(h, WM_MOUSELEAVE, 0, 0);
      return r;
    }
    case QEvent::Resize:
    case QEvent::Move: {
      // The widget handles the event first, so that its own layout is done before the window hears
      // of it. That may destroy the window, hence the check after it.
      bool r = Bridge->BaseEvent(Event);
      if (LiveWindow(h)) ReportGeometry(h);
      // The window system does not say when the user lets go of a moved or sized window: the
      // end is taken to be a short quiet time after its last move.
      if (Event->spontaneous() && LiveWindow(h) && !h->IsChild())
        SetTimer(h, SizeMoveTimer, SizeMoveQuietMs, SizeMoveEnded);
      return r;
    }
    case QEvent::WindowStateChange: {
      const bool wasMinimized = static_cast<QWindowStateChangeEvent*>(Event)->oldState() & Qt::WindowMinimized;
      bool r = Bridge->BaseEvent(Event);
      if (LiveWindow(h) && !h->IsChild()) {
        // Reported still holds the old bounds, and restoring or maximising need not change them;
        // without this ReportGeometry could return early.
        h->HasReported = false;  // the state is part of WM_SIZE: report again
        ReportGeometry(h);
        // Minimised by the user through the window system: the window hears the system command
        // (its default handling finds the window minimised already).
        if (Event->spontaneous() && !wasMinimized && LiveWindow(h) && h->Widget && h->Widget->isMinimized())
          DeliverMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      }
      return r;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
      bool r = Bridge->BaseEvent(Event);
      if (LiveWindow(h) && !h->IsChild()) SendActivation(h, type == QEvent::WindowActivate);
      return r;
    }
    case QEvent::Close: {
      // Qt must not close the widget by itself. SC_CLOSE becomes WM_CLOSE, whose default destroys
      // the window, and a handler that does not pass WM_CLOSE on keeps it open.
      Event->ignore();
      DeliverMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      return true;
    }
    case QEvent::ContextMenu: {
      auto* c = static_cast<QContextMenuEvent*>(Event);
      // A position of (-1, -1) tells the handler that the menu was asked for by key and not at a
      // point.
      LPARAM pos = c->reason() == QContextMenuEvent::Keyboard ? MAKELPARAM(-1, -1)
                                                              : MAKELPARAM(c->globalPos().x(), c->globalPos().y());
      TEventFrameScope frame(h, WM_CONTEXTMENU, Event, reinterpret_cast<WPARAM>(HWND(h)), pos);
      DeliverMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(HWND(h)), pos);
      return true;
    }
    default: return Bridge->BaseEvent(Event);
  }
}

// Finds the innermost dispatch of this message to this window and gives its event to the widget. A
// message with no such frame, one the application sent itself, goes to SynthesizeForWidget.
// Returns whether the widget got it.
bool PassToWidget(TWindowHandle* Wnd, UINT Msg, WPARAM wParam, LPARAM lParam, LRESULT& Result) {
  Result = 0;
  if (!Wnd || !Wnd->Bridge) return false;
  auto& frames = EventFrames();
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
    if (it->Wnd != Wnd || it->Msg != Msg) continue;
    // The widget has had this event already, so the call reports success and does nothing.
    if (it->Passed) return true;
    // A handler that changed the message (another character, another point) gets what it asked.
    if (Msg != WM_PAINT && (it->WParam != wParam || it->LParam != lParam)) break;
    // Set before the call, which may come back here for the same message. BaseEvent can also start
    // further dispatches that push frames and move the vector's storage, so the iterator is not
    // used after it.
    it->Passed = true;
    TDispatchScope scope;
    Wnd->Bridge->BaseEvent(it->Event);
    return true;
  }
  // Also reached by the break above: if a handler passes on "b" where "a" was typed, 0x62 differs
  // from 0x61 and the widget gets a new key event with "b".
  return SynthesizeForWidget(Wnd, Msg, wParam, lParam);
}

LRESULT NativeClassProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) return 0;
  TMessage m;
  m.Msg = Msg;
  m.WParam = wParam;
  m.LParam = lParam;
  // The class sees the message before the widget does; true means that it has dealt with it and
  // set the result.
  if (h->Class->ClassMessage && h->Class->ClassMessage(h, m)) return m.Result;
  LRESULT r = 0;
  switch (Msg) {
    case WM_PAINT:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_CONTEXTMENU:
      if (PassToWidget(h, Msg, wParam, lParam, r)) return r;
      // A context menu that did not reach the widget goes on to DefWindowProc, which offers it to
      // the parent. The other messages of this group end here.
      if (Msg == WM_CONTEXTMENU) break;
      return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      if (PassToWidget(h, Msg, wParam, lParam, r)) return r;
      break;
    case WM_ERASEBKGND: return 1;  // the widget paints its own background
    default: break;
  }
  return DefWindowProc(Wnd, Msg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// The default window procedure

namespace {

// The window was moved or resized: it is told where its client area now is and how large.
LRESULT DefWindowPosChanged(HWND Wnd, TWindowHandle* h) {
  if (!h->Widget) return 0;
  TRect r = h->Reported;
  TPoint o = h->ClientOffset();
  // WM_MOVE gives the origin of the client area, for a child in the parent's client coordinates:
  // reported at (10, 20) with an offset of (2, 2), it hears (12, 22). A top-level window hears
  // screen coordinates.
  if (h->IsChild()) {
    SendMessage(Wnd, WM_MOVE, 0, MAKELPARAM(r.Left + o.X, r.Top + o.Y));
  } else {
    QPoint g = h->Widget->mapToGlobal(QPoint(o.X, o.Y));
    SendMessage(Wnd, WM_MOVE, 0, MAKELPARAM(g.x(), g.y()));
  }
  // The WM_MOVE handler may have destroyed the window, and h is needed for its size.
  if (!(h = LiveWindow(Wnd))) return 0;
  TSize s = h->ClientSize();
  WPARAM kind = IsIconic(Wnd) ? SIZE_MINIMIZED : IsZoomed(Wnd) ? SIZE_MAXIMIZED : SIZE_RESTORED;
  SendMessage(Wnd, WM_SIZE, kind, MAKELPARAM(s.cx, s.cy));
  return 0;
}

// The class's background brush (a system colour index + 1 names a system colour's brush).
LRESULT DefEraseBackground(HWND Wnd, TWindowHandle* h, HDC DC) {
  HBRUSH brush = h->Class->Background;
  // Zero means not erased; BeginPaint then sets fErase, so the painter of the window knows that
  // the background is its own task.
  if (!brush || !DC) return 0;
  // Values this small are no brush handles but a colour index plus one: 6 names index 5,
  // COLOR_WINDOW. The one is added so that index 0 does not look like a missing brush.
  if (reinterpret_cast<uintptr_t>(brush) <= 31) brush = GetSysColorBrush(Integer(reinterpret_cast<uintptr_t>(brush)) - 1);
  TRect r;
  GetClientRect(Wnd, &r);
  FillRect(DC, &r, brush);
  return 1;
}

// The frame and edges a window without a system frame draws itself, and the square where two
// scroll bars meet.
void DefNcPaint(HWND Wnd, TWindowHandle* h) {
  HDC dc = GetWindowDC(Wnd);
  if (!dc) return;
  TScopeExit release([Wnd, dc] { ReleaseDC(Wnd, dc); });
  TRect r(0, 0, h->Widget->width(), h->Widget->height());
  if (!h->HasSystemFrame()) {
    // The raised edge takes two pixels and the two face-coloured frames one each. These four
    // pixels are the same width that DefNcHitTest treats as the sizing border.
    if (h->Style & WS_THICKFRAME) {
      DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      InflateRect(&r, -1, -1);
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      InflateRect(&r, -1, -1);
    } else if (h->Style & WS_DLGFRAME) {
      DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
      FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      InflateRect(&r, -1, -1);
    } else if (h->Style & WS_BORDER) {
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&r, -1, -1);
    }
    if (h->ExStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    if (h->ExStyle & WS_EX_STATICEDGE) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  }
  if (h->Scroll[SB_HORZ].Shown && h->Scroll[SB_VERT].Shown) {
    Integer cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    TRect m = h->NonClientMargins();
    TSize s = h->ClientSize();
    // With the bar on the left, the left margin includes it: a margin of 19 and a bar 17 wide put
    // the square at 2. Otherwise it starts where the client area ends.
    Integer x = (h->ExStyle & WS_EX_LEFTSCROLLBAR) ? m.Left - cx : m.Left + s.cx;
    TRect corner = Bounds(x, m.Top + s.cy, cx, cy);
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

// Which part of the window a screen point is on.
LRESULT DefNcHitTest(TWindowHandle* h, LPARAM lParam) {
  if (!h->Widget) return HTNOWHERE;
  QPoint local = h->Widget->mapFromGlobal(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
  TRect m = h->NonClientMargins();
  TSize s = h->ClientSize();
  // The client area is tested first because most of the window belongs to it; what follows sorts
  // out points in the margins.
  if (local.x() >= m.Left && local.y() >= m.Top && local.x() < m.Left + s.cx && local.y() < m.Top + s.cy)
    return HTCLIENT;
  if (!QRect(QPoint(0, 0), h->Widget->size()).contains(local)) return HTNOWHERE;
  if (h->Scroll[SB_VERT].Shown && local.y() < m.Top + s.cy) return HTVSCROLL;
  if (h->Scroll[SB_HORZ].Shown && local.y() >= m.Top + s.cy) return HTHSCROLL;
  if (h->Style & WS_THICKFRAME) {
    // Corners are tested before sides, since a corner point lies on two of them. In a window 200
    // wide the right border starts at 196, so the point (198, 2) is the top right corner and not
    // just the right side.
    bool l = local.x() < 4, r = local.x() >= h->Widget->width() - 4;
    bool t = local.y() < 4, b = local.y() >= h->Widget->height() - 4;
    if (t && l) return HTTOPLEFT;
    if (t && r) return HTTOPRIGHT;
    if (b && l) return HTBOTTOMLEFT;
    if (b && r) return HTBOTTOMRIGHT;
    if (l) return HTLEFT;
    if (r) return HTRIGHT;
    if (t) return HTTOP;
    if (b) return HTBOTTOM;
  }
  return HTBORDER;
}

// A press on the caption or a border moves or sizes the window through the window system.
void DefNcButtonDown(HWND Wnd, TWindowHandle* h, WPARAM Hit) {
  // The system's move and resize work on the native window of the top-level widget. Before that
  // exists there is nothing to do.
  QWindow* win = h->Widget && h->Widget->window() ? h->Widget->window()->windowHandle() : nullptr;
  if (!win) return;
  if (Hit >= HTLEFT && Hit <= HTBOTTOMRIGHT && !h->IsChild()) {
    // The window system sizes the window from here; it ends a quiet time after the last change.
    SendMessage(Wnd, WM_ENTERSIZEMOVE, 0, 0);
    if (!(h = LiveWindow(Wnd))) return;
    // Both groups of codes run in the same order, so a shift converts them: HTLEFT (10) becomes
    // WMSZ_LEFT (1) and HTBOTTOMRIGHT (17) becomes WMSZ_BOTTOMRIGHT (8).
    h->SizingEdge = UINT(Hit - HTLEFT + WMSZ_LEFT);
    SizingWnd = Wnd;
    // Started already here, so that a press that changes no size still ends in WM_EXITSIZEMOVE.
    SetTimer(h, SizeMoveTimer, SizeMoveQuietMs, SizeMoveEnded);
  }
  switch (Hit) {
    case HTCAPTION: win->startSystemMove(); break;
    case HTLEFT: win->startSystemResize(Qt::LeftEdge); break;
    case HTRIGHT: win->startSystemResize(Qt::RightEdge); break;
    case HTTOP: win->startSystemResize(Qt::TopEdge); break;
    case HTBOTTOM: win->startSystemResize(Qt::BottomEdge); break;
    case HTTOPLEFT: win->startSystemResize(Qt::TopEdge | Qt::LeftEdge); break;
    case HTTOPRIGHT: win->startSystemResize(Qt::TopEdge | Qt::RightEdge); break;
    case HTBOTTOMLEFT: win->startSystemResize(Qt::BottomEdge | Qt::LeftEdge); break;
    case HTBOTTOMRIGHT: win->startSystemResize(Qt::BottomEdge | Qt::RightEdge); break;
    case HTCLOSE: SendMessage(GetAncestor(Wnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0); break;
    default: break;
  }
}

void DefSysCommand(HWND Wnd, WPARAM Command) {
  // The system uses the low four bits of the command for itself, so they are masked out before the
  // comparison.
  switch (Command & 0xFFF0) {
    case SC_CLOSE: SendMessage(Wnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(Wnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(Wnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(Wnd, SW_RESTORE); break;
    case SC_MOVE: DefWindowProc(Wnd, WM_NCLBUTTONDOWN, HTCAPTION, 0); break;
    // Sizing by command acts like a press on the bottom right corner.
    case SC_SIZE: DefWindowProc(Wnd, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, 0); break;
    default: break;
  }
}

// A child asks its parent first; borders get the sizing cursors, the client area the class's.
LRESULT DefSetCursor(HWND Wnd, TWindowHandle* h, WPARAM wParam, LPARAM lParam) {
  if (h->IsChild()) {
    if (SendMessage(GetParent(Wnd), WM_SETCURSOR, wParam, lParam)) return 1;
    if (!(h = LiveWindow(Wnd))) return 0;
  }
  // The hit code is a signed 16-bit value in the low word: 0xFFFF must read as -1, HTTRANSPARENT,
  // and not as 65535.
  Integer hit = Integer(SmallInt(LOWORD(uintptr_t(lParam))));
  uintptr_t id = 0;
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: id = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: id = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: id = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: id = IDC_SIZENESW; break;
    default: break;
  }
  if (id) {
    SetCursor(LoadCursor(0, id));
    return 1;
  }
  // wParam names the window under the mouse. When a child asks its parent first, that is the
  // child, so the parent's default does not answer with its own class cursor.
  if (hit == HTCLIENT && reinterpret_cast<HWND>(wParam) == Wnd) {
    SetCursor(h->Class->Cursor ? h->Class->Cursor : LoadCursor(0, h->Class->CursorId ? h->Class->CursorId : IDC_ARROW));
    return 1;
  }
  return 0;
}

// The colours a control draws with on DC, and the brush of its background.
LRESULT DefCtlColor(HDC DC, Integer Background) {
  SetBkColor(DC, GetSysColor(Background));
  SetTextColor(DC, GetSysColor(COLOR_WINDOWTEXT));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(Background));
}

}  // namespace

LRESULT DefWindowProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) return 0;
  switch (Msg) {
    case WM_NCCREATE: return 1;
    case WM_QUERYENDSESSION: return 1;
    case WM_CLOSE: DestroyWindow(Wnd); return 0;
    case WM_SETTEXT: {
      const Char* s = reinterpret_cast<const Char*>(lParam);
      h->Text = s ? String(s) : String();
      if (h->Widget && !h->IsChild()) h->Widget->setWindowTitle(QString::fromUtf16(h->Text.data(), qsizetype(h->Text.size())));
      return 1;
    }
    case WM_GETTEXTLENGTH: return LRESULT(h->Text.size());
    case WM_GETTEXT: {
      Char* buf = reinterpret_cast<Char*>(lParam);
      if (!buf || wParam == 0) return 0;
      // wParam is the size of the buffer with its closing zero. A buffer of 6 for "Hello world"
      // takes "Hello" and the zero, and the result is 5.
      size_t n = std::min<size_t>(h->Text.size(), size_t(wParam) - 1);
      std::copy_n(h->Text.data(), n, buf);
      buf[n] = 0;
      return LRESULT(n);
    }
    case WM_WINDOWPOSCHANGED: return DefWindowPosChanged(Wnd, h);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Painting nothing still matters: BeginPaint sends WM_ERASEBKGND, so the window gets its
      // background.
      if (BeginPaint(Wnd, &ps)) EndPaint(Wnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return DefEraseBackground(Wnd, h, reinterpret_cast<HDC>(wParam));
    case WM_NCPAINT: DefNcPaint(Wnd, h); return 0;
    case WM_NCHITTEST: return DefNcHitTest(h, lParam);
    case WM_NCLBUTTONDOWN: DefNcButtonDown(Wnd, h, wParam); return 0;
    case WM_SYSCOMMAND: DefSysCommand(Wnd, wParam); return 0;
    case WM_SYSKEYDOWN:
      // The Alt bit is tested because a system key can also come without Alt, as F10 does.
      if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT)) SendMessage(GetAncestor(Wnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
    case WM_HELP:
      // Unhandled, they go up to the parent.
      if (h->IsChild()) return SendMessage(GetParent(Wnd), Msg, wParam, lParam);
      return 0;
    case WM_SETCURSOR: return DefSetCursor(Wnd, h, wParam, lParam);
    case WM_MOUSEACTIVATE:
      if (h->IsChild()) {
        LRESULT r = SendMessage(GetParent(Wnd), WM_MOUSEACTIVATE, wParam, lParam);
        // A parent's answer other than zero wins over the default, which is to activate.
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(Wnd);
      return 0;
    case WM_TIMER:
      if (lParam) reinterpret_cast<TIMERPROC>(lParam)(Wnd, WM_TIMER, UINT_PTR(wParam), GetTickCount());
      return 0;
    case WM_SETREDRAW:
      h->Redraw = wParam != 0;
      if (h->Widget) {
        h->Widget->setUpdatesEnabled(h->Redraw);
        // Changes made while redrawing was off were not painted, so the whole widget is painted
        // again.
        if (h->Redraw) h->Widget->update();
      }
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: return DefCtlColor(reinterpret_cast<HDC>(wParam), COLOR_WINDOW);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORMSGBOX: return DefCtlColor(reinterpret_cast<HDC>(wParam), COLOR_BTNFACE);
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lParam);
      if (!mm) return 0;
      mm->ptMaxSize = TPoint(GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED));
      mm->ptMinTrackSize = TPoint(GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK));
      mm->ptMaxTrackSize = TPoint(GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK));
      return 0;
    }
    default: return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Painting

HDC BeginPaint(HWND Wnd, PAINTSTRUCT* Paint) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget) return nullptr;
  TPaintFrame* f = CurrentPaintFrame(h);
  // Outside a paint event the DC draws into an image that is thrown away. The caller's code runs
  // as usual and nothing reaches the screen.
  HDC dc = f ? MakeFrameDc(f, true) : MakeScratchDc(h);
  if (!dc) return nullptr;
  bool erase = f && !f->EraseDone;
  if (f) {
    // Set before WM_ERASEBKGND is sent, so the background is erased once per paint, even if
    // BeginPaint is called again for the same frame.
    f->EraseDone = true;
    f->Validated = true;
  }
  BOOL fErase = false;
  if (erase) fErase = SendMessage(Wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0;
  if (Paint) {
    Paint->hdc = dc;
    Paint->fErase = fErase;
    if (f) {
      TPoint o = h->ClientOffset();
      QRect b = f->Region.boundingRect().translated(-o.X, -o.Y);
      TSize s = h->ClientSize();
      b = b.intersected(QRect(0, 0, s.cx, s.cy));
      Paint->rcPaint = b.isEmpty() ? TRect() : TRect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
    } else {
      Paint->rcPaint = TRect();
    }
  }
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* Paint) {
  if (!Paint || !Paint->hdc) return false;
  auto it = WindowDcs().find(Paint->hdc);
  if (it == WindowDcs().end()) return false;
  TPaintFrame* f = it->second.Frame;
  WindowDcs().erase(it);
  DeleteDC(Paint->hdc);
  // The widget's own painting may follow: end the painter when no DC uses it any more.
  if (f) {
    // The entry is gone already, so this counts the other DCs of the frame. With a GetDC still
    // open the painter stays, and ReleaseDC ends it later.
    bool used = std::any_of(WindowDcs().begin(), WindowDcs().end(), [f](const auto& e) { return e.second.Frame == f; });
    if (!used) FinishPainter(f);
  }
  return true;
}

HDC GetDCEx(HWND Wnd, HRGN Clip, DWORD Flags) {
  if (!Wnd) return GetScreenDC();
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget) return nullptr;
  bool client = !(Flags & DCX_WINDOW);
  HDC dc = nullptr;
  // During the window's own painting the DC joins the frame's painter, because Qt allows one
  // active painter on a widget.
  if (TPaintFrame* f = CurrentPaintFrame(h)) {
    dc = MakeFrameDc(f, client);
  } else {
    QImage& overlay = EnsureOverlay(h);
    std::shared_ptr<QPainter> painter = HeldOverlayPainter(h);
    // The painter belongs to the entries that share it. When the last DC on it is released, the
    // shared pointer destroys the painter and so ends it.
    if (!painter) {
      painter = std::make_shared<QPainter>();
      if (!painter->begin(&overlay)) return nullptr;
    }
    dc = CreatePainterDC(painter.get(), TDcKind::Window, TSize(overlay.width(), overlay.height()));
    if (!dc) return nullptr;
    if (client) {
      TPoint o = h->ClientOffset();
      TSize s = h->ClientSize();
      SetDcDeviceOrigin(dc, o);
      TGdiHandle<HRGN> rgn(CreateRectRgn(0, 0, s.cx, s.cy));
      SelectClipRgn(dc, rgn);
      SetMetaRgn(dc);
    }
    WindowDcs()[dc] = TWindowDc{h, nullptr, nullptr, painter};
  }
  if (dc && Clip && (Flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)))
    ExtSelectClipRgn(dc, Clip, (Flags & DCX_EXCLUDERGN) ? RGN_DIFF : RGN_AND);
  return dc;
}

HDC GetDC(HWND Wnd) { return GetDCEx(Wnd, nullptr, 0); }
HDC GetWindowDC(HWND Wnd) { return Wnd ? GetDCEx(Wnd, nullptr, DCX_WINDOW) : GetScreenDC(); }

Integer ReleaseDC(HWND, HDC DC) {
  if (!DC) return 0;
  if (ReleaseScreenDC(DC)) return 1;
  auto it = WindowDcs().find(DC);
  if (it == WindowDcs().end()) return 0;
  HWND wnd = it->second.Wnd;
  TPaintFrame* f = it->second.Frame;
  // Moved out of the entry so that the image outlives the DC that draws on it: it is freed at the
  // end of this function, after DeleteDC.
  std::unique_ptr<QImage> scratch = std::move(it->second.Scratch);
  WindowDcs().erase(it);
  DeleteDC(DC);
  if (f) {
    bool used = std::any_of(WindowDcs().begin(), WindowDcs().end(), [f](const auto& e) { return e.second.Frame == f; });
    if (!used) FinishPainter(f);
  } else if (TWindowHandle* h = LiveWindow(wnd); h && h->Widget && h->Overlay) {
    // What was drawn is so far just in the overlay; the repaint asked for here puts it on the
    // screen.
    h->Widget->update();
  }
  return 1;
}

HWND WindowFromDC(HDC DC) { return FindDcWindow(DC); }

// The window without its scroll bars: a bar repaints itself when it changes, and repainting it
// with the window each time the window is painted costs as much as a page of text.
static QRegion WindowAreaWithoutBars(TWindowHandle* h) {
  QRegion area(h->Widget->rect());
  for (const TScrollBarState& s : h->Scroll)
    if (s.Bar && s.Bar->isVisible()) area -= s.Bar->geometry();
  return area;
}

BOOL InvalidateRect(HWND Wnd, const TRect* Rect, BOOL) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget) return false;
  TPoint o = h->ClientOffset();
  QRegion area = Rect ? QRegion(QRect(Rect->Left + o.X, Rect->Top + o.Y, Rect->Width(), Rect->Height()))
                      : WindowAreaWithoutBars(h);
  // What was drawn through GetDC in this area is out of date as well. Left in the overlay, it
  // would cover the new painting.
  ClearOverlay(h, area);
  // Only a shown window is ever painted; and only the bounding rectangle is asked for, so many
  // small areas are kept as the rectangle round them.
  if (h->Widget->isVisible()) {
    h->PendingUpdate += area;
    if (h->PendingUpdate.rectCount() > 16) h->PendingUpdate = QRegion(h->PendingUpdate.boundingRect());
  }
  h->Widget->update(area);
  return true;
}

BOOL InvalidateRgn(HWND Wnd, HRGN Rgn, BOOL Erase) {
  // A null region stands for the whole client area, like a null rectangle.
  if (!Rgn) return InvalidateRect(Wnd, nullptr, Erase);
  for (const TRect& r : GetRegionRects(Rgn)) InvalidateRect(Wnd, &r, Erase);
  return IsWindow(Wnd);
}

BOOL ValidateRect(HWND Wnd, const TRect*) { return IsWindow(Wnd); }

BOOL UpdateWindow(HWND Wnd) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget) return false;
  // A hidden window or one with redrawing off counts as up to date. Its pending area stays
  // recorded.
  if (!h->Widget->isVisible() || !h->Redraw) return true;
  for (TPaintFrame* f : PaintFrames())
    if (f->Wnd && f->Wnd->Widget && (f->Wnd->Widget == h->Widget || f->Wnd->Widget->isAncestorOf(h->Widget)))
      return true;  // already painting
  TDispatchScope scope;
  // Paints at once, before the call returns; update() would wait for the event loop. The check
  // above is needed because Qt does not allow a repaint within a paint.
  h->Widget->repaint(WindowAreaWithoutBars(h));
  return true;
}

BOOL GetUpdateRect(HWND Wnd, TRect* Rect, BOOL) {
  // Emptied first, so the caller gets a defined rectangle on each way out.
  if (Rect) *Rect = TRect();
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget) return false;
  // Only the client area counts, in its own coordinates.
  const TPoint o = h->ClientOffset();
  const TSize cs = h->ClientSize();
  const QRegion pending = h->PendingUpdate & QRegion(o.X, o.Y, cs.cx, cs.cy);
  if (pending.isEmpty()) return false;
  if (Rect) {
    const QRect b = pending.boundingRect();
    *Rect = TRect(b.left() - o.X, b.top() - o.Y, b.right() + 1 - o.X, b.bottom() + 1 - o.Y);
  }
  return true;
}

BOOL RedrawWindow(HWND Wnd, const TRect* Update, HRGN UpdateRgn, UINT Flags) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) return false;
  if (Flags & (RDW_INVALIDATE | RDW_FRAME)) {
    if (Flags & RDW_FRAME) h->Widget->update();
    else if (UpdateRgn) InvalidateRgn(Wnd, UpdateRgn, (Flags & RDW_ERASE) != 0);
    else InvalidateRect(Wnd, Update, (Flags & RDW_ERASE) != 0);
    if (Flags & RDW_ALLCHILDREN)
      EnumChildWindows(Wnd, [](HWND c, LPARAM) { InvalidateRect(c, nullptr, true); return BOOL(true); }, 0);
  }
  // Comes after the invalidation, so that the immediate painting includes the areas just added.
  if (Flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(Wnd);
  return true;
}

Integer ScrollWindowEx(HWND Wnd, Integer dx, Integer dy, const TRect* Scroll, const TRect* Clip, HRGN Update,
                       TRect* UpdateRect, UINT Flags) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget) return 0;
  TSize s = h->ClientSize();
  TRect area = Scroll ? *Scroll : TRect(0, 0, s.cx, s.cy);
  if (Clip) {
    area.Left = std::max(area.Left, Clip->Left);
    area.Top = std::max(area.Top, Clip->Top);
    area.Right = std::min(area.Right, Clip->Right);
    area.Bottom = std::min(area.Bottom, Clip->Bottom);
  }
  if (Flags & SW_SCROLLCHILDREN) {
    for (HWND c : EnumChildWindowList(Wnd)) {
      TWindowHandle* ch = LiveWindow(c);
      if (!ch) continue;
      // Children are moved from their reported place. With a scroll rectangle just those that
      // overlap it move; touching its edge is not enough.
      TRect r = ch->Reported;
      if (Scroll && !(r.Left < Scroll->Right && r.Right > Scroll->Left && r.Top < Scroll->Bottom && r.Bottom > Scroll->Top))
        continue;
      SetWindowPos(c, nullptr, r.Left + dx, r.Top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // Moving children sends messages, and a handler may have destroyed this window or changed its
  // layout.
  if (!(h = LiveWindow(Wnd))) return 0;
  TPoint o = h->ClientOffset();
  // Clipping can leave the right edge left of the left one; the sizes are then held at zero.
  QRect q(area.Left + o.X, area.Top + o.Y, std::max(0, area.Width()), std::max(0, area.Height()));
  if (h->Overlay) {
    // Old and new place overlap, so the pixels come from a copy. The area is cleared before they
    // are drawn back shifted, and the clip keeps them inside it.
    QImage moved = h->Overlay->copy();
    ClearOverlay(h, QRegion(q));
    PaintOverlay(h, [&](QPainter& p) {
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      p.setClipRect(q);
      p.drawImage(q.topLeft() + QPoint(dx, dy), moved, q);
    });
  }
  h->Widget->scroll(dx, dy, q);
  // The part the scrolled pixels left.
  QRegion uncovered = QRegion(q).subtracted(QRegion(q.translated(dx, dy)));
  // Scrolling an area 200 high up by 20 uncovers its lowest strip, from 180 to 200. A scroll both
  // ways leaves an L shape of two rectangles, and this is the rectangle round it.
  QRect b = uncovered.boundingRect().translated(-o.X, -o.Y);
  if (UpdateRect) *UpdateRect = b.isEmpty() ? TRect() : TRect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
  if (Update) {
    SetRectRgn(Update, 0, 0, 0, 0);
    for (const QRect& r : uncovered) {
      TGdiHandle<HRGN> part(CreateRectRgn(r.left() - o.X, r.top() - o.Y, r.left() - o.X + r.width(), r.top() - o.Y + r.height()));
      CombineRgn(Update, Update, part, RGN_OR);
    }
  }
  if (Flags & SW_INVALIDATE) h->Widget->update(uncovered);
  return uncovered.rectCount() <= 1 ? 2 : 3;  // SIMPLEREGION, COMPLEXREGION
}

BOOL ScrollWindow(HWND Wnd, Integer dx, Integer dy, const TRect* Scroll, const TRect* Clip) {
  // Without a scroll rectangle the whole client area moves, and the children go with it.
  return ScrollWindowEx(Wnd, dx, dy, Scroll, Clip, nullptr, nullptr, SW_INVALIDATE | (Scroll ? 0 : SW_SCROLLCHILDREN)) != 0;
}

BOOL LockWindowUpdate(HWND Wnd) {
  // One window at a time can be locked. A lock whose window has been destroyed does not count, as
  // LiveWindow gives null for it.
  if (Wnd && LiveWindow(LockedWnd) && LockedWnd != Wnd) return false;
  if (TWindowHandle* old = LiveWindow(LockedWnd); old && !Wnd) {
    // Unlocking asks for a full repaint, since nothing was painted while the lock held.
    old->Redraw = true;
    if (old->Widget) {
      old->Widget->setUpdatesEnabled(true);
      old->Widget->update();
    }
  }
  LockedWnd = Wnd;
  if (TWindowHandle* h = LiveWindow(Wnd)) {
    h->Redraw = false;
    if (h->Widget) h->Widget->setUpdatesEnabled(false);
  }
  return true;
}

HWND CurrentMouseWindow() { return LiveWindow(MouseWnd); }

// Packs the position into two 16-bit halves, x in the low word. On a screen left of or above the
// main one they are negative and must be read as signed.
DWORD GetMessagePos() { return MAKELONG(LastMousePos.x(), LastMousePos.y()); }
DWORD GetMessageTime() { return LastMessageTime; }

bool TellSizing(TWindowHandle* h, const TRect& NewBounds) {
  // Nothing to ask when the user is not sizing by the border: a change made by the program goes on
  // without WM_SIZING.
  if (!h->SizingEdge || h->IsChild()) return true;
  // The user is sizing the window: it hears each new size before it takes it.
  RECT sizing = NewBounds;
  DeliverMessage(h, WM_SIZING, h->SizingEdge, reinterpret_cast<LPARAM>(&sizing));
  return LiveWindow(h) != nullptr;
}
