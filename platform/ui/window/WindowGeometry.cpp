// Windows: geometry and z-order, visibility, enabled state, activation, focus and capture,
// timers, scroll bars, regions, layered windows, the screen's metrics and monitors.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/graphics/internal/DcQt.h"
#include "platform/ui/window/internal/WindowHandle.h"

// Carries Win32-style window calls out on Qt widgets. A handle is resolved through LiveWindow to a
// TWindowHandle, whose style bits, Reported rectangle and scroll states are the record, and the
// QWidget is then made to follow them. SetWindowPos, ShowWindow and SetScrollInfo are the main
// paths; several smaller calls build their arguments and pass through these. Messages are sent
// along the way and a handler may destroy the window, so a handle has to be looked up again after
// a send before it is used. Screen and monitor queries answer from Qt's screen list, with fixed
// values where no screen exists.
Word ScrollCodeOfAction(int Action) {
  switch (Action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return SB_ENDSCROLL;
  }
}

namespace {

// May still hold a window that has since died, so read it through GetCapture, which passes it
// through LiveWindow.
HWND CaptureWnd = nullptr;
// One setting for the whole process: SPI_SETMENUANIMATION writes it and SPI_GETMENUANIMATION reads
// it back.
bool MenuAnimation = true;

// Raising a top-level window asks the window system; the headless platform has none to ask.
void Raise(QWidget* w) {
  // Worked out once, at the first call, so the application object must exist by then. Child
  // widgets are raised even when headless, because their order is kept inside the parent widget.
  static const bool headless = QGuiApplication::platformName() == QStringLiteral("offscreen");
  if (!w->isWindow() || !headless) w->raise();
}

// Built from width and height because QRect's right() is the last pixel inside while TRect's Right
// is one past it: a TRect from 0 to 100 becomes a QRect whose right() is 99.
QRect ScreenRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
TRect FromRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }

// The window layer must be up before Qt is asked for screens. The result can be null, and callers
// fall back to a 1024 by 768 screen.
QScreen* PrimaryScreen() {
  EnsureWindowLayer();
  return QGuiApplication::primaryScreen();
}

// The client area's origin on the screen.
QPoint ClientOriginOnScreen(TWindowHandle* h) {
  // ClientOffset is the client area's place inside the widget, past the frame and any bar on the
  // left or top, so mapping that point gives the client origin rather than the widget's corner.
  TPoint o = h->ClientOffset();
  return h->Widget->mapToGlobal(QPoint(o.X, o.Y));
}

// Lays the bars into the strips that NonClientMargins has reserved for them. The thickness of a
// shown bar is taken back out of the margins first, leaving the plain frame, and the bars are then
// placed just inside it.
void SetBarGeometry(TWindowHandle* h) {
  if (!h->Widget) return;
  TRect m = h->NonClientMargins();
  Integer cxv = h->ScrollBarThickness(SB_VERT), cyh = h->ScrollBarThickness(SB_HORZ);
  Integer w = h->Widget->width(), ht = h->Widget->height();
  TScrollBarState& v = h->Scroll[SB_VERT];
  TScrollBarState& hz = h->Scroll[SB_HORZ];
  // The frame (without the bars) the bars sit inside.
  Integer left = m.Left - (v.Shown && (h->ExStyle & WS_EX_LEFTSCROLLBAR) ? cxv : 0);
  // With a right margin of 19 and a shown bar 17 thick, the frame is 2 wide; in a widget 300 wide
  // the bar then starts at 300 - 2 - 17 = 281.
  Integer right = m.Right - (v.Shown && !(h->ExStyle & WS_EX_LEFTSCROLLBAR) ? cxv : 0);
  Integer top = m.Top;
  Integer bottom = m.Bottom - (hz.Shown ? cyh : 0);
  if (v.Bar) {
    v.Bar->setVisible(v.Shown);
    Integer x = (h->ExStyle & WS_EX_LEFTSCROLLBAR) ? left : w - right - cxv;
    // When both bars are shown this one stops short by the other's thickness, which leaves the
    // corner between them free. The length is held at zero for a window too small for its frame.
    v.Bar->setGeometry(x, top, cxv, std::max(0, ht - top - bottom - (hz.Shown ? cyh : 0)));
  }
  if (hz.Bar) {
    hz.Bar->setVisible(hz.Shown);
    Integer x = left + (v.Shown && (h->ExStyle & WS_EX_LEFTSCROLLBAR) ? cxv : 0);
    hz.Bar->setGeometry(x, ht - bottom - cyh, std::max(0, w - left - right - (v.Shown ? cxv : 0)), cyh);
  }
}

// A window's scroll bar. A new position repaints only where the thumb moved, and nothing while
// the thumb stays on the same pixels (a long document moves it by less than a pixel a page):
// a whole bar painted for every page costs as much as the page's text.
class TWindowScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;

 protected:
  // Qt has already stored the new value when it calls this, so ThumbRect gives the new place and
  // FThumb the old one. Leaving out the base call is what avoids repainting the whole bar. FAtEnd
  // holds the previous state, so both reaching an end and leaving it repaint everything.
  void sliderChange(SliderChange Change) override {
    const QRect thumb = ThumbRect();
    const bool atEnd = AtEnd();
    if (Change == SliderValueChange && !atEnd && !FAtEnd) {
      // Where the thumb was and where it is, with the outline drawn just outside it.
      if (thumb != FThumb) update(thumb.united(FThumb).adjusted(-2, -2, 2, 2));
    } else {
      // At either end the arrows may change as well.
      QScrollBar::sliderChange(Change);
    }
    FThumb = thumb;
    FAtEnd = atEnd;
  }
  // The remembered thumb has to follow the new size; otherwise the next value change would repaint
  // around a place where the thumb no longer is.
  void resizeEvent(QResizeEvent* Event) override {
    QScrollBar::resizeEvent(Event);
    FThumb = ThumbRect();
  }
  // A change of style or enabled state can alter the thumb's shape without a value change, so the
  // remembered rectangle is taken afresh.
  void changeEvent(QEvent* Event) override {
    QScrollBar::changeEvent(Event);
    FThumb = ThumbRect();
  }

 private:
  // Asks the current style for the thumb, with the option the bar itself fills in, so the
  // rectangle matches what is drawn, style sheets included.
  QRect ThumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  }
  bool AtEnd() const { return value() == minimum() || value() == maximum(); }
  QRect FThumb;
  // Starts true so that the first change takes the full repaint, before FThumb holds a usable
  // rectangle.
  bool FAtEnd = true;
};

// Copies the recorded scroll state into the Qt bar. It does nothing until EnsureBar has made one,
// so callers may use it for a bar that was never shown.
void SyncBar(TWindowHandle* h, Integer Bar) {
  TScrollBarState& s = h->Scroll[Bar];
  if (!s.Bar) return;
  const SCROLLINFO& i = s.Info;
  Integer page = std::max<Integer>(1, Integer(i.nPage));
  // The bar's signals are held back while it is brought into line, so a change made by the program
  // is not announced as if it came from the bar.
  QSignalBlocker block(s.Bar);
  // The Win32 range counts the page as part of it, while Qt's maximum is the last position the
  // thumb can take. A range of 0 to 99 with a page of 10 gives a Qt maximum of 90; a page of 0
  // counts as 1 and gives 99.
  s.Bar->setRange(i.nMin, std::max(i.nMin, i.nMax - page + 1));
  s.Bar->setPageStep(page);
  s.Bar->setSingleStep(1);
  // While the user holds the thumb it stays under the mouse; sliderReleased calls SyncBar again to
  // settle it on nPos.
  if (!s.Bar->isSliderDown()) s.Bar->setValue(i.nPos);
  s.Bar->setEnabled(s.Enabled);
}

// The flat and Encarta modes draw the bar without bevels (Encarta with a rounded thumb) on
// its background colour; the regular mode and an uninitialised window take the system look.
void ApplyFlatLook(TWindowHandle* h, Integer Bar) {
  QScrollBar* bar = h->Scroll[Bar].Bar;
  if (!bar) return;
  const TFlatScrollState& f = h->FlatScroll;
  // With the flat state off, both tests below come out as regular and uncoloured, so the same call
  // that sets the look also removes it.
  const Integer mode = f.On ? f.Style[Bar] : FSB_REGULAR_MODE;
  const bool coloured = f.On && f.Background[Bar] != CLR_INVALID;
  if (mode == FSB_REGULAR_MODE && !coloured) {
    // An empty style sheet gives the bar back to the system style.
    bar->setStyleSheet(QString());
    return;
  }
  // A flat mode without a background colour of its own takes the button face colour.
  const COLORREF c = coloured ? f.Background[Bar] : COLORREF(ColorToRGB(clBtnFace));
  // Two hex digits a channel, padded with zero: a red of 10 becomes 0a. The channels are taken
  // apart because COLORREF keeps red in the low byte, the reverse of the sheet's order.
  const QString back = QStringLiteral("#%1%2%3")
                           .arg(GetRValue(c), 2, 16, QLatin1Char('0'))
                           .arg(GetGValue(c), 2, 16, QLatin1Char('0'))
                           .arg(GetBValue(c), 2, 16, QLatin1Char('0'));
  QString sheet = QStringLiteral("QScrollBar { background: %1; border: none; }").arg(back);
  if (mode == FSB_FLAT_MODE)
    sheet += QStringLiteral(" QScrollBar::handle { background: #a0a0a0; border: 1px solid #808080; }");
  else if (mode == FSB_ENCARTA_MODE)
    sheet += QStringLiteral(" QScrollBar::handle { background: #c0c0c0; border: 1px solid #707070; border-radius: 3px; }");
  bar->setStyleSheet(sheet);
}

// The position travels in the high word and keeps just 16 bits: 70000 arrives as 4464. During a
// drag a handler can read the full position with GetScrollInfo and SIF_TRACKPOS.
void SendScroll(HWND Wnd, Integer Bar, Word Code, Integer Pos) {
  DeliverMessage(Wnd, Bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(Code, Pos), 0);
}

// Creates the bar the first time it is needed; a second call returns at once. The window's widget
// is its parent and therefore owns it.
void EnsureBar(TWindowHandle* h, Integer Bar) {
  TScrollBarState& s = h->Scroll[Bar];
  if (s.Bar || !h->Widget) return;
  auto* bar = new TWindowScrollBar(Bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, h->Widget);
  bar->setObjectName(QStringLiteral("window-scroll-bar"));
  // Clicking a bar must not take the keyboard focus away from the window it scrolls.
  bar->setFocusPolicy(Qt::NoFocus);
  // A window's own bars run left to right whatever the application's direction; a right-to-left
  // control mirrors its positions itself.
  bar->setLayoutDirection(Qt::LeftToRight);
  // Stored before the next steps, since ApplyFlatLook and SyncBar find the bar through this field
  // and return when it is null.
  s.Bar = bar;
  ApplyFlatLook(h, Bar);
  HWND wnd = h;
  // Keeps the handle rather than the state pointer, and looks the window up whenever the signal
  // arrives. The bar is also the connection's context, so the connection ends with it.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [wnd, Bar, bar](int action) {
    TWindowHandle* w = LiveWindow(wnd);
    if (!w) return;
    TDispatchScope scope;
    const Word code = ScrollCodeOfAction(action);
    // Actions without a scroll code of their own come back as SB_ENDSCROLL and are dropped here.
    if (code == SB_ENDSCROLL) return;
    if (code == SB_THUMBTRACK) {
      // The tracked position is recorded before the message goes out. No SB_ENDSCROLL follows
      // here, because a drag ends in sliderReleased below.
      w->Scroll[Bar].Info.nTrackPos = bar->sliderPosition();
      SendScroll(wnd, Bar, code, bar->sliderPosition());
      return;
    }
    SendScroll(wnd, Bar, code, 0);
    if ((w = LiveWindow(wnd))) {
      // Qt takes over the slider position as its value once this handler returns, so the window's
      // answer has to replace Qt's own step. If Qt stepped from 40 to 41 but the handler scrolled
      // to 60, the bar goes to 60; if the message was ignored, it goes back to 40.
      bar->setSliderPosition(w->Scroll[Bar].Info.nPos);
      SendScroll(wnd, Bar, SB_ENDSCROLL, 0);
    }
  });
  // The end of a drag: the final position, then the end of scrolling. SyncBar then puts the thumb
  // where the window's nPos says, which may differ from where it was dropped.
  QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [wnd, Bar, bar] {
    TWindowHandle* w = LiveWindow(wnd);
    if (!w) return;
    TDispatchScope scope;
    SendScroll(wnd, Bar, SB_THUMBPOSITION, bar->sliderPosition());
    SendScroll(wnd, Bar, SB_ENDSCROLL, 0);
    if ((w = LiveWindow(wnd))) SyncBar(w, Bar);
  });
  SyncBar(h, Bar);
}

// Returns null for a dead window and for anything but the two single bars, SB_BOTH included. The
// pointer leads into the window's handle, so it is good just as long as the window lives.
TScrollBarState* ScrollStateOf(HWND Wnd, Integer Bar) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || (Bar != SB_HORZ && Bar != SB_VERT)) return nullptr;
  return &h->Scroll[Bar];
}

// Whether the bar is needed for its range and page.
bool BarNeeded(const SCROLLINFO& i) {
  // An empty or reversed range needs no bar, whatever the page.
  if (i.nMax <= i.nMin) return false;
  if (i.nPage == 0) return true;
  // A range of 0 to 99 holds 100 units, so a page of 100 needs no bar and a page of 99 does. The
  // sum is done in 64 bits because a range across all integers would overflow.
  return Int64(i.nMax) - i.nMin + 1 > Int64(i.nPage);
}

// Limits the position to the last full page: with 0 to 99 and a page of 10, a position of 95
// becomes 90. The upper limit is held at nMin or above, since std::clamp requires ordered bounds
// even for a reversed range.
void ClampPos(SCROLLINFO& i) {
  Integer maxPos = i.nPage ? std::max(i.nMin, Integer(i.nMax - Integer(i.nPage) + 1)) : i.nMax;
  i.nPos = std::clamp(i.nPos, i.nMin, std::max(i.nMin, maxPos));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Styles and the frame

void ApplyWindowStyle(TWindowHandle* h) {
  // Brings the widget into line with the Style and ExStyle bits, so call it after changing them.
  // The flags are built from nothing each time, and a child window stops after its enabled state
  // because the rest concerns top-level windows.
  QWidget* w = h->Widget;
  if (!w) return;
  // Only a window whose class is marked Native has its Qt enabled state changed; for others the
  // state is kept in DisabledFlag and the style bit.
  if (h->Class && h->Class->Native) w->setEnabled(!(h->Style & WS_DISABLED));
  h->DisabledFlag = (h->Style & WS_DISABLED) != 0;
  if (h->IsChild()) return;
  Qt::WindowFlags flags;
  // Comes first, so a window that must not be activated gets no system frame or buttons even when
  // its other bits ask for them.
  if (h->ExStyle & WS_EX_NOACTIVATE) {
    flags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
  } else if (!h->HasSystemFrame()) {
    // An owned window without a system frame becomes a tool window, as one with WS_EX_TOOLWINDOW
    // does.
    flags = ((h->ExStyle & WS_EX_TOOLWINDOW) || h->Owner ? Qt::Tool : Qt::Window) | Qt::FramelessWindowHint;
  } else {
    if (h->ExStyle & WS_EX_TOOLWINDOW) flags = Qt::Tool;
    else if (h->ExStyle & WS_EX_DLGMODALFRAME) flags = Qt::Dialog;
    else flags = Qt::Window;
    // CustomizeWindowHint turns off Qt's default title bar buttons, so the ones shown are those
    // the style bits below add.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (h->Style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (h->Style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
    if (h->Style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    if (h->ExStyle & WS_EX_CONTEXTHELP) flags |= Qt::WindowContextHelpButtonHint;
  }
  if (h->ExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  w->setAttribute(Qt::WA_ShowWithoutActivating, (h->ExStyle & WS_EX_NOACTIVATE) != 0);
  // Setting window flags makes Qt hide the widget and may rebuild its native window. It is
  // therefore done only on a real difference, with geometry and visibility saved before and put
  // back after.
  if (w->windowFlags() != flags) {
    bool visible = !w->isHidden();
    QRect geometry = w->geometry();
    w->setWindowFlags(flags);
    w->setGeometry(geometry);
    if (visible) w->show();
  }
  if (h->HasSystemFrame() && !(h->Style & WS_THICKFRAME)) {
    // Without a sizing frame the current size becomes both minimum and maximum. FixedFrame
    // remembers that the limit was set here, so that it can be told from limits set elsewhere when
    // the style changes again.
    w->setFixedSize(w->size());
    h->FixedFrame = true;
  } else if (h->HasSystemFrame() && h->FixedFrame) {
    // A frame that sizes again: the fixed size goes. Limits set on a sizing frame (a form's
    // constraints) stay through every other change of style, enabling among them.
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    h->FixedFrame = false;
  }
  w->setWindowTitle(QString::fromUtf16(h->Text.data(), qsizetype(h->Text.size())));
  // Alpha runs from 0 to 255 and Qt's opacity from 0 to 1, so 51 becomes 0.2. Without LWA_ALPHA
  // the stored alpha is ignored.
  if (h->ExStyle & WS_EX_LAYERED) w->setWindowOpacity((h->LayeredFlags & LWA_ALPHA) ? h->Alpha / 255.0 : 1.0);
}

void LayoutNonClient(TWindowHandle* h) {
  // Run this whenever the frame, the bars or their thickness change. Shown bars are created and
  // placed first, then the child windows are moved to the client area's current origin.
  if (!h || !h->Widget) return;
  for (Integer b : {SB_HORZ, SB_VERT})
    if (h->Scroll[b].Shown) EnsureBar(h, b);
  SetBarGeometry(h);
  TPoint o = h->ClientOffset();
  for (QObject* obj : h->Widget->children()) {
    auto* cw = qobject_cast<QWidget*>(obj);
    // Child widgets with no live window behind them, and those that are windows in their own
    // right, keep their place.
    if (!cw || cw->isWindow()) continue;
    TWindowHandle* c = LiveWindow(WindowOfWidget(cw));
    // A child that has not been given a rectangle yet has nothing to be moved to.
    if (!c || !c->HasReported) continue;
    // Reported counts from the parent's client origin while Qt counts from the widget's corner.
    // With an offset of 2, 2 a child reported at 10, 10 sits at 12, 12, and Reported itself stays
    // as it was.
    cw->move(o.X + c->Reported.Left, o.Y + c->Reported.Top);
  }
  h->Widget->update();
}

// ---------------------------------------------------------------------------------------------
// Geometry

BOOL GetWindowRect(HWND Wnd, TRect* Rect) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget || !Rect) return false;
  if (h->IsChild()) {
    QPoint g = h->Widget->mapToGlobal(QPoint(0, 0));
    *Rect = Bounds(g.x(), g.y(), h->Widget->width(), h->Widget->height());
  } else {
    // Qt's geometry leaves out the system's frame, so it is added on each side. A widget at 108,
    // 131 sized 400 by 300, with margins of 8, 31, 8 and 8, gives a rectangle from 100, 100 to
    // 516, 439.
    TRect f = h->SystemFrameMargins();
    QPoint g = h->Widget->mapToGlobal(QPoint(0, 0));
    *Rect = TRect(g.x() - f.Left, g.y() - f.Top, g.x() + h->Widget->width() + f.Right,
                  g.y() + h->Widget->height() + f.Bottom);
  }
  return true;
}

// The rectangle starts at 0, 0, so its Right and Bottom are the client width and height.
BOOL GetClientRect(HWND Wnd, TRect* Rect) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget || !Rect) return false;
  TSize s = h->ClientSize();
  *Rect = TRect(0, 0, s.cx, s.cy);
  return true;
}

// Adds the client origin in place; ScreenToClient subtracts the same origin, so the two undo each
// other.
BOOL ClientToScreen(HWND Wnd, TPoint* Point) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget || !Point) return false;
  QPoint o = ClientOriginOnScreen(h);
  Point->X += o.x();
  Point->Y += o.y();
  return true;
}

BOOL ScreenToClient(HWND Wnd, TPoint* Point) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget || !Point) return false;
  QPoint o = ClientOriginOnScreen(h);
  Point->X -= o.x();
  Point->Y -= o.y();
  return true;
}

// Works out one shift from the two client origins and applies it to all points; a null window
// stands for the screen. From an origin of 100, 50 to one of 30, 20 the shift is 70, 30. It is
// returned packed in two words, and 0 can mean either no shift or a dead window.
Integer MapWindowPoints(HWND From, HWND To, TPoint* Points, UINT Count) {
  TPoint a, b;
  if (From && !ClientToScreen(From, &a)) return 0;
  if (To && !ClientToScreen(To, &b)) return 0;
  Integer dx = a.X - b.X, dy = a.Y - b.Y;
  for (UINT i = 0; i < Count; ++i) {
    Points[i].X += dx;
    Points[i].Y += dy;
  }
  return Integer(MAKELONG(dx, dy));
}

BOOL MoveWindow(HWND Wnd, Integer X, Integer Y, Integer Width, Integer Height, BOOL Repaint) {
  return SetWindowPos(Wnd, nullptr, X, Y, Width, Height, SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0 : SWP_NOREDRAW));
}

// The path for moves, sizes and z-order. The window may first edit the request through
// WM_WINDOWPOSCHANGING, then the result is recorded in Reported, the widget is moved, the order
// and visibility are applied, and WM_WINDOWPOSCHANGED is delivered if the rectangle changed. Child
// coordinates count from the parent's client area, top-level ones from the screen and include the
// frame.
BOOL SetWindowPos(HWND Wnd, HWND InsertAfter, Integer X, Integer Y, Integer Width, Integer Height, UINT Flags) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget) return false;
  WINDOWPOS wp;
  wp.hwnd = Wnd;
  wp.hwndInsertAfter = InsertAfter;
  wp.x = X;
  wp.y = Y;
  wp.cx = Width;
  wp.cy = Height;
  wp.flags = Flags;
  // The fields the caller wants left alone are filled from the record, so that the handler and the
  // code below see real values instead of the caller's placeholders.
  if (Flags & SWP_NOMOVE) {
    wp.x = h->Reported.Left;
    wp.y = h->Reported.Top;
  }
  if (Flags & SWP_NOSIZE) {
    wp.cx = h->Reported.Width();
    wp.cy = h->Reported.Height();
  }
  if (!(Flags & SWP_NOSENDCHANGING)) {
    // The handler may change wp, so what follows reads wp and its flags, not the arguments. It may
    // also destroy the window, hence the new lookup.
    SendMessage(Wnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(h = LiveWindow(Wnd)) || !h->Widget) return false;
  }
  wp.cx = std::max(0, wp.cx);
  wp.cy = std::max(0, wp.cy);
  TRect target = Bounds(wp.x, wp.y, wp.cx, wp.cy);
  if (h->HasReported && (target.Width() != h->Reported.Width() || target.Height() != h->Reported.Height())) {
    // Asked just for a change of size on a window that already has a rectangle. A refusal ends the
    // call before anything is recorded or moved.
    if (!TellSizing(h, target) || !(h = LiveWindow(Wnd)) || !h->Widget) return false;
  }
  bool changed = !h->HasReported || target != h->Reported;
  // Recorded before the widget moves, because Qt can deliver the move and resize events inside
  // setGeometry, and code run by them then reads the new rectangle.
  h->Reported = target;
  h->HasReported = true;
  QWidget* w = h->Widget;
  if (changed) {
    if (h->IsChild()) {
      // A child's place counts from the parent's client origin, so the parent's offset is added
      // for Qt, the same sum LayoutNonClient makes.
      TWindowHandle* p = LiveWindow(GetParent(Wnd));
      TPoint o = p ? p->ClientOffset() : TPoint();
      w->setGeometry(o.X + wp.x, o.Y + wp.y, wp.cx, wp.cy);
    } else {
      TRect f = h->SystemFrameMargins();
      // The requested size includes the system frame and Qt's does not: 416 by 339 with margins of
      // 8, 31, 8 and 8 leaves 400 by 300. A request smaller than the frame gives zero.
      QSize client(std::max(0, wp.cx - f.Left - f.Right), std::max(0, wp.cy - f.Top - f.Bottom));
      // ApplyWindowStyle pinned the old size on such a frame, so the pin has to move first or
      // setGeometry could not change the size.
      if (h->HasSystemFrame() && !(h->Style & WS_THICKFRAME)) w->setFixedSize(client);
      w->setGeometry(wp.x + f.Left, wp.y + f.Top, client.width(), client.height());
    }
    LayoutNonClient(h);
  }
  if (!(wp.flags & SWP_NOZORDER)) {
    HWND after = wp.hwndInsertAfter;
    if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
      bool top = after == HWND_TOPMOST;
      // Styles are applied again just when the topmost state really changes, as that can make Qt
      // hide and show the window. For a child this request leaves the style alone.
      if (!h->IsChild() && ((h->ExStyle & WS_EX_TOPMOST) != 0) != top) {
        if (top) h->ExStyle |= WS_EX_TOPMOST;
        else h->ExStyle &= ~WS_EX_TOPMOST;
        ApplyWindowStyle(h);
      }
      if (top) Raise(w);
    } else if (after == HWND_TOP) {
      Raise(w);
    } else if (after == HWND_BOTTOM) {
      w->lower();
    } else if (TWindowHandle* a = LiveWindow(after); a && a->Widget) {
      // Qt can stack a widget under another only when both have the same parent, so any other pair
      // is left in its present order.
      if (a->Widget->parentWidget() == w->parentWidget()) w->stackUnder(a->Widget);
    }
  }
  if (wp.flags & SWP_SHOWWINDOW) ShowWindow(Wnd, (wp.flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  else if (wp.flags & SWP_HIDEWINDOW) ShowWindow(Wnd, SW_HIDE);
  // Showing or hiding sends messages that may end the window. The move itself was made, so the
  // call still reports success.
  if (!(h = LiveWindow(Wnd))) return true;
  // A changed frame needs a new layout even when the rectangle is the same, a case the block above
  // passes over.
  if (wp.flags & SWP_FRAMECHANGED) {
    LayoutNonClient(h);
    SendMessage(Wnd, WM_NCCALCSIZE, 0, 0);
  }
  if (changed) DeliverMessage(Wnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  return true;
}

BOOL BringWindowToTop(HWND Wnd) { return SetWindowPos(Wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Starts at the deepest widget under the point and climbs to the first visible, enabled window. A
// point on a disabled child therefore gives the nearest enabled window above it.
HWND WindowFromPoint(TPoint Point) {
  EnsureWindowLayer();
  QWidget* top = QApplication::widgetAt(QPoint(Point.X, Point.Y));
  for (QWidget* w = top; w; w = w->parentWidget()) {
    // Widgets without a handle give null here and are climbed past like the rest.
    HWND h = WindowOfWidget(w);
    if (h && IsWindowVisible(h) && IsWindowEnabled(h)) return h;
  }
  return nullptr;
}

// The point is in the parent's client coordinates, as are the children's Reported rectangles. The
// first child in the list that contains it wins; with none, the parent is returned if the point
// lies in its client area, and null otherwise.
HWND ChildWindowFromPointEx(HWND Parent, TPoint Point, UINT Flags) {
  TWindowHandle* p = LiveWindow(Parent);
  if (!p || !p->Widget) return nullptr;
  TRect client;
  GetClientRect(Parent, &client);
  for (HWND c : EnumChildWindowList(Parent)) {
    TWindowHandle* h = LiveWindow(c);
    if (!h || !h->Widget) continue;
    // isHidden looks at the child's own state, so a child that is merely inside a hidden parent is
    // still considered.
    if ((Flags & CWP_SKIPINVISIBLE) && h->Widget->isHidden()) continue;
    if ((Flags & CWP_SKIPDISABLED) && (h->Style & WS_DISABLED)) continue;
    if ((Flags & CWP_SKIPTRANSPARENT) && (h->ExStyle & WS_EX_TRANSPARENT)) continue;
    const TRect& r = h->Reported;
    // Right and bottom edges lie outside: a child from 0 to 100 contains 99 but not 100.
    if (Point.X >= r.Left && Point.X < r.Right && Point.Y >= r.Top && Point.Y < r.Bottom) return c;
  }
  if (Point.X >= 0 && Point.Y >= 0 && Point.X < client.Right && Point.Y < client.Bottom) return Parent;
  return nullptr;
}

HWND ChildWindowFromPoint(HWND Parent, TPoint Point) { return ChildWindowFromPointEx(Parent, Point, CWP_ALL); }

// ---------------------------------------------------------------------------------------------
// Visibility and state

BOOL ShowWindow(HWND Wnd, Integer CmdShow) {
  // Returns whether the window was shown before the call, not whether the call worked. The earlier
  // state is the window's own, so a shown child in a hidden parent counts as shown.
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget) return false;
  bool was = !h->Widget->isHidden();
  bool show = CmdShow != SW_HIDE;
  if (show != was) {
    // Sent before the widget changes, and just when the state really flips; showing a shown window
    // sends nothing.
    SendMessage(Wnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (!(h = LiveWindow(Wnd)) || !h->Widget) return was;
  }
  QWidget* w = h->Widget;
  bool top = !h->IsChild();
  switch (CmdShow) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMAXIMIZED:
      // Minimizing, maximizing and restoring apply to top-level windows. A child is simply shown.
      if (top) w->showMaximized();
      else w->show();
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      if (top) w->showMinimized();
      else w->show();
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      if (top) w->showNormal();
      else w->show();
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: {
      // The attribute is borrowed for this one call and put back, because ApplyWindowStyle sets it
      // lastingly for windows that must not be activated.
      bool saved = w->testAttribute(Qt::WA_ShowWithoutActivating);
      w->setAttribute(Qt::WA_ShowWithoutActivating, true);
      w->show();
      w->setAttribute(Qt::WA_ShowWithoutActivating, saved);
      break;
    }
    default: w->show(); break;
  }
  // Hiding leaves the last showing command in place.
  if (show) h->ShowState = CmdShow;
  // Activation follows for a top-level window unless the command or the window's own style rules
  // it out.
  if (show && top && CmdShow != SW_SHOWNA && CmdShow != SW_SHOWNOACTIVATE && CmdShow != SW_SHOWMINNOACTIVE &&
      !(h->ExStyle & WS_EX_NOACTIVATE)) {
    Raise(w);
    w->activateWindow();
  }
  return was;
}

// Qt's isVisible also needs the ancestors to be shown, unlike the isHidden test that ShowWindow
// and ChildWindowFromPointEx use.
BOOL IsWindowVisible(HWND Wnd) {
  TWindowHandle* h = LiveWindow(Wnd);
  return h && h->Widget && h->Widget->isVisible();
}

BOOL IsIconic(HWND Wnd) {
  TWindowHandle* h = LiveWindow(Wnd);
  return h && h->Widget && !h->IsChild() && h->Widget->isMinimized();
}

BOOL IsZoomed(HWND Wnd) {
  TWindowHandle* h = LiveWindow(Wnd);
  return h && h->Widget && !h->IsChild() && h->Widget->isMaximized();
}

// Returns whether the window was disabled before. A call that changes nothing ends early, without
// touching the focus or sending WM_ENABLE.
BOOL EnableWindow(HWND Wnd, BOOL Enable) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) return false;
  bool wasDisabled = (h->Style & WS_DISABLED) != 0;
  if (wasDisabled == !Enable) return wasDisabled;
  if (Enable) h->Style &= ~WS_DISABLED;
  else h->Style |= WS_DISABLED;
  if (!Enable) {
    HWND focus = GetFocus();
    // Focus inside the window counts too, so disabling a panel also takes the focus from an edit
    // field on it.
    if (focus && (focus == Wnd || IsChild(Wnd, focus))) SetFocus(nullptr);
    if (GetCapture() == Wnd) ReleaseCapture();
  }
  // The widget is updated before WM_ENABLE goes out, so the handler finds the new state in place.
  ApplyWindowStyle(h);
  SendMessage(Wnd, WM_ENABLE, Enable ? 1 : 0, 0);
  return wasDisabled;
}

// Looks at this window's own bit; a disabled parent does not make the child report as disabled.
BOOL IsWindowEnabled(HWND Wnd) {
  TWindowHandle* h = LiveWindow(Wnd);
  return h && !(h->Style & WS_DISABLED);
}

// ---------------------------------------------------------------------------------------------
// Activation, focus, capture

HWND GetActiveWindow() {
  // May be called before the application object exists or after it has gone, when there is no
  // active window to ask for.
  if (!QCoreApplication::instance()) return nullptr;
  return WindowAtOrAbove(QApplication::activeWindow());
}

// Acts on the root window above Wnd and returns the window that was active before. A window marked
// as not to be activated leaves everything as it is.
HWND SetActiveWindow(HWND Wnd) {
  HWND old = GetActiveWindow();
  TWindowHandle* h = LiveWindow(GetAncestor(Wnd, GA_ROOT));
  if (!h || !h->Widget || h->IsChild()) return nullptr;
  if (h->ExStyle & WS_EX_NOACTIVATE) return old;
  QWidget* w = h->Widget;
  w->activateWindow();
  // activateWindow is a request the window system may carry out later; setting Qt's active window
  // as well makes GetActiveWindow answer correctly at once.
  if (w->isVisible()) QApplication::setActiveWindow(w);
  return old;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }
// A null result from SetActiveWindow can just mean that nothing was active before, so the second
// test looks at what is active now.
BOOL SetForegroundWindow(HWND Wnd) { return SetActiveWindow(Wnd) != nullptr || GetActiveWindow() == Wnd; }

HWND GetFocus() {
  if (!QCoreApplication::instance()) return nullptr;
  return WindowAtOrAbove(QApplication::focusWidget());
}

// Returns the window that had the focus before. A null Wnd takes the focus away from whatever has
// it, while a dead Wnd changes nothing and gives null.
HWND SetFocus(HWND Wnd) {
  HWND old = GetFocus();
  if (!Wnd) {
    if (QWidget* f = QCoreApplication::instance() ? QApplication::focusWidget() : nullptr) f->clearFocus();
    return old;
  }
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget) return nullptr;
  if (old == Wnd) return old;
  QWidget* w = h->Widget;
  if (!w->isVisible() || !IsWindowEnabled(Wnd)) {
    // A hidden window keeps the focus request until it shows, as the widget does.
    if (!w->isHidden()) w->setFocus(Qt::OtherFocusReason);
    return old;
  }
  QWidget* top = w->window();
  // In an inactive window Qt would merely remember the focus widget, so the top-level window is
  // activated first, except where its style forbids activation.
  if (QApplication::activeWindow() != top && !(LiveWindow(WindowOfWidget(top)) &&
                                              (WindowOfWidget(top)->ExStyle & WS_EX_NOACTIVATE))) {
    top->activateWindow();
    QApplication::setActiveWindow(top);
  }
  w->setFocus(Qt::OtherFocusReason);
  return old;
}

// A captured window that has died reads as no capture.
HWND GetCapture() { return LiveWindow(CaptureWnd); }

HWND SetCapture(HWND Wnd) {
  TWindowHandle* h = LiveWindow(Wnd);
  HWND old = GetCapture();
  if (!h || !h->Widget) return old;
  if (old == Wnd) return old;
  // Changed before any message is sent, so a handler of WM_CAPTURECHANGED that asks GetCapture
  // already gets the new owner.
  CaptureWnd = Wnd;
  if (old) {
    if (TWindowHandle* o = LiveWindow(old); o && o->Widget) o->Widget->releaseMouse();
    SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(Wnd));
  }
  // The message to the old owner may have destroyed the new one, so it is looked up again. Qt
  // grabs the mouse just for a visible widget; a hidden one is recorded as the owner without a
  // grab.
  if ((h = LiveWindow(Wnd)) && h->Widget && h->Widget->isVisible()) h->Widget->grabMouse();
  return old;
}

BOOL ReleaseCapture() {
  HWND old = GetCapture();
  // Cleared before the message, so a handler that calls ReleaseCapture in turn finds nothing to
  // release and does not loop.
  CaptureWnd = nullptr;
  if (!old) return true;
  if (TWindowHandle* o = LiveWindow(old); o && o->Widget) o->Widget->releaseMouse();
  SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Timers

// Timers without a window live on one hidden window of their own.
namespace {
// Made on the first windowless timer and made again if it has died.
HWND TimerWindow = nullptr;
UINT_PTR NextTimerId = 1;
}  // namespace

// Starts or replaces a timer and returns its id, or 0 on failure. Ids belong to their window, so
// two windows may use the same one.
UINT_PTR SetTimer(HWND Wnd, UINT_PTR IDEvent, UINT Elapse, TIMERPROC Proc) {
  EnsureWindowLayer();
  bool windowless = !Wnd;
  if (windowless) {
    // Without a window there is nobody to receive a message, so a callback is required.
    if (!Proc) return 0;
    if (!LiveWindow(TimerWindow)) TimerWindow = AllocateHWnd(nullptr);
    Wnd = TimerWindow;
    TWindowHandle* t = LiveWindow(Wnd);
    // A given id is kept just when it names a running windowless timer, which is then replaced.
    // Otherwise a fresh one is made, the first being 0x8001.
    if (!t || !IDEvent || !t->Timers.count(IDEvent)) IDEvent = 0x8000 + NextTimerId++;
  }
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget) return 0;
  auto it = h->Timers.find(IDEvent);
  // Setting a running id again restarts it; without the kill the old Qt timer would go on firing
  // beside the new one.
  if (it != h->Timers.end()) {
    h->Widget->killTimer(it->second);
    h->Timers.erase(it);
  }
  // The system's shortest period.
  int qtId = h->Widget->startTimer(int(std::max<UINT>(Elapse, 10)));
  // Qt returns 0 when it cannot start a timer. An earlier timer with this id has already been
  // stopped by now.
  if (!qtId) return 0;
  h->Timers[IDEvent] = qtId;
  // A timer set again without a callback has to lose the earlier one, or the old callback would
  // stay tied to the id.
  if (Proc) h->TimerProcs[IDEvent] = Proc;
  else h->TimerProcs.erase(IDEvent);
  // A window's timer may have the id 0, but 0 means failure to the caller, so 1 is returned for
  // it.
  return windowless || IDEvent ? IDEvent : 1;
}

// A null window means the hidden timer window, matching SetTimer. The Qt timer, its entry and its
// callback go together.
BOOL KillTimer(HWND Wnd, UINT_PTR IDEvent) {
  if (!Wnd) Wnd = TimerWindow;
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) return false;
  auto it = h->Timers.find(IDEvent);
  if (it == h->Timers.end()) return false;
  if (h->Widget) h->Widget->killTimer(it->second);
  h->Timers.erase(it);
  h->TimerProcs.erase(IDEvent);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Scroll bars

Integer SetScrollInfo(HWND Wnd, Integer Bar, const SCROLLINFO* Info, BOOL Redraw) {
  // SetScrollPos, SetScrollRange and the flat versions come through here. The masked fields are
  // stored, the position is limited, visibility is decided from range and page, and the Qt bar is
  // brought into line. The return value is the position after limiting, which may not be the one
  // asked for.
  TScrollBarState* s = ScrollStateOf(Wnd, Bar);
  if (!s || !Info) return 0;
  TWindowHandle* h = LiveWindow(Wnd);
  SCROLLINFO& i = s->Info;
  if (Info->fMask & SIF_RANGE) {
    i.nMin = Info->nMin;
    i.nMax = Info->nMax;
  }
  if (Info->fMask & SIF_PAGE) i.nPage = Info->nPage;
  if (Info->fMask & SIF_POS) i.nPos = Info->nPos;
  // Done for any mask, because a smaller range can strand the old position: at 90 with a page of
  // 10, a new range of 0 to 49 pulls it back to 40.
  ClampPos(i);
  bool needed = BarNeeded(i);
  // SIF_DISABLENOSCROLL keeps a bar that is already shown, greyed out through Enabled, instead of
  // removing it; it does not bring up a hidden one.
  bool show = needed || ((Info->fMask & SIF_DISABLENOSCROLL) && s->Shown);
  // A call that sets the position alone leaves the bar's visibility and enabled state as they
  // were.
  if (Info->fMask & (SIF_RANGE | SIF_PAGE)) {
    s->Enabled = needed;
    if (show != s->Shown) {
      s->Shown = show;
      // The style bit is kept in step with Shown, so both tell the same story.
      if (show) h->Style |= (Bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL);
      else h->Style &= ~(Bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL);
      LayoutNonClient(h);
      // The client area has changed although the window's rectangle has not. There is no WINDOWPOS
      // to pass, so handlers must accept a zero parameter here.
      DeliverMessage(Wnd, WM_WINDOWPOSCHANGED, 0, 0);
      // If the handler destroyed the window, s and i point into a handle that is gone and must not
      // be read.
      if (!(h = LiveWindow(Wnd))) return 0;
    }
  }
  if (s->Shown) EnsureBar(h, Bar);
  SyncBar(h, Bar);
  (void)Redraw;
  return i.nPos;
}

BOOL GetScrollInfo(HWND Wnd, Integer Bar, SCROLLINFO* Info) {
  // Writes just the fields named in fMask, so the caller must set the mask first and finds the
  // other fields untouched.
  TScrollBarState* s = ScrollStateOf(Wnd, Bar);
  if (!s || !Info) return false;
  UINT mask = Info->fMask;
  if (mask & SIF_RANGE) {
    Info->nMin = s->Info.nMin;
    Info->nMax = s->Info.nMax;
  }
  if (mask & SIF_PAGE) Info->nPage = s->Info.nPage;
  if (mask & SIF_POS) Info->nPos = s->Info.nPos;
  // While the thumb is held this is its full position under the mouse; otherwise it is the settled
  // position.
  if (mask & SIF_TRACKPOS) Info->nTrackPos = s->Bar && s->Bar->isSliderDown() ? s->Bar->sliderPosition() : s->Info.nPos;
  return true;
}

// Returns the position before the change, unlike SetScrollInfo, which returns the one after it.
Integer SetScrollPos(HWND Wnd, Integer Bar, Integer Pos, BOOL Redraw) {
  TScrollBarState* s = ScrollStateOf(Wnd, Bar);
  if (!s) return 0;
  Integer old = s->Info.nPos;
  SCROLLINFO i;
  // With this mask the unset fields of i are not read, so range and page stay as they are.
  i.fMask = SIF_POS;
  i.nPos = Pos;
  SetScrollInfo(Wnd, Bar, &i, Redraw);
  return old;
}

Integer GetScrollPos(HWND Wnd, Integer Bar) {
  TScrollBarState* s = ScrollStateOf(Wnd, Bar);
  return s ? s->Info.nPos : 0;
}

// Goes through SetScrollInfo, so a new range can also move the position and show or hide the bar.
BOOL SetScrollRange(HWND Wnd, Integer Bar, Integer Min, Integer Max, BOOL Redraw) {
  if (!ScrollStateOf(Wnd, Bar)) return false;
  SCROLLINFO i;
  i.fMask = SIF_RANGE;
  i.nMin = Min;
  i.nMax = Max;
  SetScrollInfo(Wnd, Bar, &i, Redraw);
  return true;
}

BOOL GetScrollRange(HWND Wnd, Integer Bar, Integer* Min, Integer* Max) {
  TScrollBarState* s = ScrollStateOf(Wnd, Bar);
  if (!s) return false;
  if (Min) *Min = s->Info.nMin;
  if (Max) *Max = s->Info.nMax;
  return true;
}

// Shows or hides without regard to the range; a later SetScrollInfo with a range or page decides
// afresh. For SB_BOTH the layout and the message come once, after both bars are marked, and not at
// all when nothing changed.
BOOL ShowScrollBar(HWND Wnd, Integer Bar, BOOL Show) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) return false;
  bool changed = false;
  for (Integer b : {SB_HORZ, SB_VERT}) {
    if (Bar != SB_BOTH && Bar != b) continue;
    if (h->Scroll[b].Shown != bool(Show)) {
      h->Scroll[b].Shown = Show;
      changed = true;
      if (Show) h->Style |= (b == SB_HORZ ? WS_HSCROLL : WS_VSCROLL);
      else h->Style &= ~(b == SB_HORZ ? WS_HSCROLL : WS_VSCROLL);
    }
  }
  if (changed) {
    LayoutNonClient(h);
    DeliverMessage(Wnd, WM_WINDOWPOSCHANGED, 0, 0);
  }
  return true;
}

BOOL EnableScrollBar(HWND Wnd, UINT Bar, UINT Arrows) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) return false;
  for (Integer b : {SB_HORZ, SB_VERT}) {
    if (Integer(Bar) != SB_BOTH && Integer(Bar) != b) continue;
    // Only disabling both arrows disables the bar; a request for a single arrow leaves the whole
    // bar enabled.
    h->Scroll[b].Enabled = Arrows != ESB_DISABLE_BOTH;
    SyncBar(h, b);
  }
  return true;
}

// The flat bars are the window's own bars in a flat look: initialising switches the look's
// properties on, uninitialising puts the system look back.
namespace {

// The look may bring a different thickness, so the bars and child windows are laid out again and
// the window is told that its client area may have changed.
void FlatLookChanged(TWindowHandle* h) {
  for (Integer b : {SB_HORZ, SB_VERT}) ApplyFlatLook(h, b);
  LayoutNonClient(h);
  DeliverMessage(h, WM_WINDOWPOSCHANGED, 0, 0);
}

}  // namespace

// Only switches the state on. Existing bars are restyled when a property is set, and a bar made
// later takes the look in EnsureBar.
BOOL InitializeFlatSB(HWND Wnd) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) return false;
  h->FlatScroll.On = true;
  return true;
}

BOOL UninitializeFlatSB(HWND Wnd) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h) return false;
  if (!h->FlatScroll.On) return true;
  // A fresh state drops styles, colours and thicknesses together, so a later initialising starts
  // from the defaults.
  h->FlatScroll = TFlatScrollState();
  FlatLookChanged(h);
  return true;
}

// Fails until InitializeFlatSB has been called, since the properties belong to the flat look.
BOOL FlatSB_SetScrollProp(HWND Wnd, UINT Index, intptr_t NewValue, BOOL Redraw) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->FlatScroll.On) return false;
  TFlatScrollState& f = h->FlatScroll;
  switch (Index) {
    case WSB_PROP_VSTYLE: f.Style[SB_VERT] = Integer(NewValue); break;
    case WSB_PROP_HSTYLE: f.Style[SB_HORZ] = Integer(NewValue); break;
    case WSB_PROP_VBKGCOLOR: f.Background[SB_VERT] = COLORREF(NewValue); break;
    case WSB_PROP_HBKGCOLOR: f.Background[SB_HORZ] = COLORREF(NewValue); break;
    // A negative thickness is stored as zero.
    case WSB_PROP_CXVSCROLL: f.Thickness[SB_VERT] = std::max<Integer>(0, Integer(NewValue)); break;
    case WSB_PROP_CYHSCROLL: f.Thickness[SB_HORZ] = std::max<Integer>(0, Integer(NewValue)); break;
    case WSB_PROP_CYVSCROLL:
    case WSB_PROP_CXHSCROLL: return true;  // the arrows' lengths: the bars draw their own
    default: return false;
  }
  // Without Redraw the bars are restyled but not laid out, so a new thickness takes up its place
  // at the next layout.
  if (Redraw) FlatLookChanged(h);
  else for (Integer b : {SB_HORZ, SB_VERT}) ApplyFlatLook(h, b);
  return true;
}

// Works without the flat look too, answering with the regular mode and no colour. An index it does
// not know gives 0 and still succeeds.
BOOL FlatSB_GetScrollProp(HWND Wnd, UINT Index, intptr_t* Value) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !Value) return false;
  const TFlatScrollState& f = h->FlatScroll;
  switch (Index) {
    case WSB_PROP_CXVSCROLL: *Value = h->ScrollBarThickness(SB_VERT); break;
    case WSB_PROP_CYHSCROLL: *Value = h->ScrollBarThickness(SB_HORZ); break;
    case WSB_PROP_CYVSCROLL: *Value = GetSystemMetrics(SM_CXVSCROLL); break;
    case WSB_PROP_CXHSCROLL: *Value = GetSystemMetrics(SM_CYHSCROLL); break;
    case WSB_PROP_VSTYLE: *Value = f.On ? f.Style[SB_VERT] : FSB_REGULAR_MODE; break;
    case WSB_PROP_HSTYLE: *Value = f.On ? f.Style[SB_HORZ] : FSB_REGULAR_MODE; break;
    case WSB_PROP_VBKGCOLOR: *Value = intptr_t(f.On ? f.Background[SB_VERT] : CLR_INVALID); break;
    case WSB_PROP_HBKGCOLOR: *Value = intptr_t(f.On ? f.Background[SB_HORZ] : CLR_INVALID); break;
    default: *Value = 0; break;
  }
  return true;
}

// Whether the window's bars are in the flat look (between InitializeFlatSB and its undoing).
bool FlatScrollBarsOn(HWND Wnd) {
  TWindowHandle* h = LiveWindow(Wnd);
  return h && h->FlatScroll.On;
}
// The flat calls share the one scroll state with the regular calls, so the two sets can be mixed
// freely.
Integer FlatSB_SetScrollInfo(HWND Wnd, Integer Bar, const SCROLLINFO* Info, BOOL Redraw) {
  return SetScrollInfo(Wnd, Bar, Info, Redraw);
}
BOOL FlatSB_GetScrollInfo(HWND Wnd, Integer Bar, SCROLLINFO* Info) { return GetScrollInfo(Wnd, Bar, Info); }
Integer FlatSB_SetScrollPos(HWND Wnd, Integer Bar, Integer Pos, BOOL Redraw) { return SetScrollPos(Wnd, Bar, Pos, Redraw); }
Integer FlatSB_GetScrollPos(HWND Wnd, Integer Bar) { return GetScrollPos(Wnd, Bar); }
BOOL FlatSB_ShowScrollBar(HWND Wnd, Integer Bar, BOOL Show) { return ShowScrollBar(Wnd, Bar, Show); }
BOOL FlatSB_EnableScrollBar(HWND Wnd, Integer Bar, UINT Arrows) { return EnableScrollBar(Wnd, UINT(Bar), Arrows); }

// ---------------------------------------------------------------------------------------------
// Regions and layered windows

Integer SetWindowRgn(HWND Wnd, HRGN Rgn, BOOL Redraw) {
  // The window takes over the region: the caller must not delete it afterwards, and the next call
  // deletes it here. A null region gives the window its full shape again.
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget) return 0;
  // Setting the same region again must not delete it, as it is about to be used.
  if (h->Region && h->Region != Rgn) DeleteObject(h->Region);
  h->Region = Rgn;
  if (Rgn) {
    QRegion mask;
    for (const TRect& r : GetRegionRects(Rgn)) mask += QRect(r.Left, r.Top, r.Width(), r.Height());
    h->Widget->setMask(mask);
  } else {
    h->Widget->clearMask();
  }
  if (Redraw) h->Widget->update();
  return 1;
}

// With the attribute set Qt does not clear the background before painting, so the window must then
// paint all its pixels itself.
void SetWindowOpaquePaint(HWND Wnd, bool Opaque) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (h && h->Widget) h->Widget->setAttribute(Qt::WA_OpaquePaintEvent, Opaque);
}

Integer GetWindowRgn(HWND Wnd, HRGN Rgn) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Region || !Rgn) return 0;  // ERROR
  // The caller's region receives a copy, so the window's own stays in its hands.
  return CombineRgn(Rgn, h->Region, nullptr, RGN_COPY);
}

BOOL SetLayeredWindowAttributes(HWND Wnd, COLORREF Key, Byte Alpha, DWORD Flags) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !(h->ExStyle & WS_EX_LAYERED)) return false;
  h->ColorKey = Key;
  h->Alpha = Alpha;
  h->LayeredFlags = Flags;
  // The attributes replace an image set by UpdateLayeredWindow. GetLayeredWindowAttributes relies
  // on this, as it fails while such an image is present.
  h->LayeredImage.reset();
  if (h->Widget) {
    h->Widget->setAttribute(Qt::WA_TranslucentBackground, (Flags & LWA_COLORKEY) != 0);
    // Qt's window opacity applies to top-level windows, so a child keeps its alpha in the record
    // alone.
    if (!h->IsChild()) h->Widget->setWindowOpacity((Flags & LWA_ALPHA) ? Alpha / 255.0 : 1.0);
    h->Widget->update();
  }
  return true;
}

BOOL GetLayeredWindowAttributes(HWND Wnd, COLORREF* Key, Byte* Alpha, DWORD* Flags) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !(h->ExStyle & WS_EX_LAYERED) || h->LayeredImage) return false;
  if (Key) *Key = h->ColorKey;
  if (Alpha) *Alpha = h->Alpha;
  if (Flags) *Flags = h->LayeredFlags;
  return true;
}

// Takes a picture from the source DC, turns it into premultiplied pixels by the way Flags and
// Blend describe, and keeps it as the window's image. Alpha, position and size follow; without a
// source DC just these change.
BOOL UpdateLayeredWindow(HWND Wnd, HDC, const TPoint* DstPos, const TSize* Size, HDC SrcDC,
                         const TPoint* SrcPos, COLORREF Key, const BLENDFUNCTION* Blend, DWORD Flags) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget || !(h->ExStyle & WS_EX_LAYERED)) return false;
  // Starts from the present rectangle, so leaving out the position or the size keeps that part.
  TRect r = h->Reported;
  if (DstPos) r = Bounds(DstPos->X, DstPos->Y, r.Width(), r.Height());
  if (Size) r = Bounds(r.Left, r.Top, Size->cx, Size->cy);
  if (SrcDC) {
    QPainter* painter = DcPainter(SrcDC);
    // The source has to be drawing into an image; for another kind of device the call fails before
    // anything has changed.
    QImage* src = painter ? dynamic_cast<QImage*>(painter->device()) : nullptr;
    if (!src) return false;
    TPoint sp = SrcPos ? *SrcPos : TPoint();
    // Parts of the requested area beyond the source image come out as transparent pixels.
    QImage part = src->copy(sp.X, sp.Y, r.Width(), r.Height());
    QImage img = part.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (Flags & ULW_OPAQUE) {
      // Going through RGB32 throws the source's alpha away, so the result is fully opaque.
      img = part.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else if (Flags & ULW_COLORKEY) {
      QImage keyed = part.convertToFormat(QImage::Format_ARGB32);
      // Compared on the 24 colour bits alone, so a pixel matches whatever its alpha; matching
      // pixels become fully transparent.
      QRgb k = qRgb(GetRValue(Key), GetGValue(Key), GetBValue(Key));
      for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
          if ((line[x] & 0xFFFFFF) == (k & 0xFFFFFF)) line[x] = 0;
      }
      img = keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else if (!(Blend && (Blend->AlphaFormat & AC_SRC_ALPHA))) {
      // Without AC_SRC_ALPHA the source's alpha bits carry no meaning, so they are dropped as in
      // the opaque case.
      img = part.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
      // The bits are premultiplied already.
      img = part.convertToFormat(QImage::Format_ARGB32);
      // Relabels the pixels without touching them. A conversion would multiply again and turn a
      // half-transparent red of 128 into 64.
      img.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    }
    h->LayeredImage = std::make_unique<QImage>(std::move(img));
    h->Widget->setAttribute(Qt::WA_TranslucentBackground, true);
  }
  // A missing Blend means full strength.
  h->Alpha = Blend ? Blend->SourceConstantAlpha : 255;
  if (!h->IsChild()) h->Widget->setWindowOpacity(h->Alpha / 255.0);
  if (r != h->Reported) SetWindowPos(Wnd, nullptr, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  // SetWindowPos sends messages that may have ended the window, so it is looked up again before
  // the repaint.
  if ((h = LiveWindow(Wnd)) && h->Widget) h->Widget->update();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Screen metrics and monitors

Integer GetSystemMetrics(Integer Index) {
  // The screen is fetched just by the entries that need it, so the fixed metrics can be read
  // without starting the window layer.
  QScreen* s = nullptr;
  auto screen = [&]() -> QScreen* {
    if (!s) s = PrimaryScreen();
    return s;
  };
  switch (Index) {
    case SM_CXSCREEN: return screen() ? screen()->geometry().width() : 1024;
    case SM_CYSCREEN: return screen() ? screen()->geometry().height() : 768;
    // Bar sizes are fixed at 17 whatever the Qt style. FlatSB_GetScrollProp reports the arrow
    // lengths from here.
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 19;
    case SM_CYSMCAPTION: return 17;
    case SM_CXSIZE:
    case SM_CYSIZE: return 23;
    case SM_CXFULLSCREEN: return screen() ? screen()->availableGeometry().width() : 1024;
    // The work area less the caption height returned above: 768 - 23 gives the 745 used without a
    // screen.
    case SM_CYFULLSCREEN: return screen() ? screen()->availableGeometry().height() - 23 : 745;
    case SM_CXMAXIMIZED: return screen() ? screen()->availableGeometry().width() + 16 : 1040;
    case SM_CYMAXIMIZED: return screen() ? screen()->availableGeometry().height() + 16 : 784;
    case SM_CXMAXTRACK: return screen() ? screen()->virtualGeometry().width() + 12 : 1036;
    case SM_CYMAXTRACK: return screen() ? screen()->virtualGeometry().height() + 12 : 780;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 136;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 15;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT: return 1;
    case SM_SWAPBUTTON: return 0;
    case SM_MIDEASTENABLED: return SysLocale.MiddleEast ? 1 : 0;
    case SM_XVIRTUALSCREEN: return screen() ? screen()->virtualGeometry().x() : 0;
    case SM_YVIRTUALSCREEN: return screen() ? screen()->virtualGeometry().y() : 0;
    case SM_CXVIRTUALSCREEN: return screen() ? screen()->virtualGeometry().width() : 1024;
    case SM_CYVIRTUALSCREEN: return screen() ? screen()->virtualGeometry().height() : 768;
    case SM_CMONITORS: return MonitorCount();
    default: return 0;
  }
}

// Most answers are fixed values rather than the desktop's own settings. A query without a place
// for its answer fails, as does an action that is not listed.
BOOL SystemParametersInfo(UINT Action, UINT, void* Value, UINT) {
  switch (Action) {
    case SPI_GETWORKAREA: {
      if (!Value) return false;
      QScreen* s = PrimaryScreen();
      *static_cast<TRect*>(Value) = s ? FromRect(s->availableGeometry()) : TRect(0, 0, 1024, 768);
      return true;
    }
    case SPI_GETWHEELSCROLLLINES:
      if (!Value) return false;
      *static_cast<UINT*>(Value) = 3;
      return true;
    case SPI_GETHIGHCONTRAST:
      if (!Value) return false;
      // Writes the flags alone; zero means high contrast is off.
      static_cast<HIGHCONTRAST*>(Value)->dwFlags = 0;
      return true;
    case SPI_GETNONCLIENTMETRICS: {
      if (!Value) return false;
      auto* m = static_cast<NONCLIENTMETRICS*>(Value);
      LOGFONT lf{};
      // A negative height asks for the height of the characters rather than of the whole cell.
      lf.lfHeight = -11;
      lf.lfWeight = 400;
      const Char face[] = u"Tahoma";
      // The array's end lies past its terminating zero, so the terminator is copied too.
      std::copy(std::begin(face), std::end(face), lf.lfFaceName);
      m->lfCaptionFont = lf;
      m->lfSmCaptionFont = lf;
      m->lfMenuFont = lf;
      m->lfStatusFont = lf;
      m->lfMessageFont = lf;
      // The five fonts start as copies of one; the main caption alone is then made bold.
      m->lfCaptionFont.lfWeight = 700;
      return true;
    }
    case SPI_GETMENUANIMATION:
      if (!Value) return false;
      *static_cast<BOOL*>(Value) = MenuAnimation;
      return true;
    case SPI_SETMENUANIMATION:
      // The new setting is carried by the pointer itself, not by what it points to: null is off
      // and anything else is on.
      MenuAnimation = Value != nullptr;
      return true;
    // These four share one answer: flat menus are off, the other three effects are on.
    case SPI_GETFLATMENU:
    case SPI_GETDROPSHADOW:
    case SPI_GETGRADIENTCAPTIONS:
    case SPI_GETDRAGFULLWINDOWS:
      if (!Value) return false;
      *static_cast<BOOL*>(Value) = Action != SPI_GETFLATMENU;
      return true;
    case SPI_GETKEYBOARDDELAY:
      if (!Value) return false;
      *static_cast<UINT*>(Value) = 1;
      return true;
    case SPI_GETKEYBOARDSPEED:
      if (!Value) return false;
      *static_cast<UINT*>(Value) = 31;
      return true;
    case SPI_GETMOUSEHOVERTIME:
      if (!Value) return false;
      *static_cast<UINT*>(Value) = 400;
      return true;
    default: return false;
  }
}

Integer MonitorCount() {
  EnsureWindowLayer();
  // Reports one monitor even when Qt lists no screens, in step with the fallback sizes in
  // GetSystemMetrics.
  return Integer(std::max<qsizetype>(1, QGuiApplication::screens().size()));
}

// A monitor handle is the screen's place in Qt's list plus one, which leaves 0 free for none. It
// therefore stands for a position and may mean another screen once the list changes.
HMONITOR MonitorFromPoint(TPoint Point, DWORD Flags) {
  EnsureWindowLayer();
  const auto screens = QGuiApplication::screens();
  for (qsizetype i = 0; i < screens.size(); ++i)
    if (screens[i]->geometry().contains(QPoint(Point.X, Point.Y))) return HMONITOR(i + 1);
  if (Flags == MONITOR_DEFAULTTONULL) return 0;
  if (Flags == MONITOR_DEFAULTTONEAREST && !screens.isEmpty()) {
    qsizetype best = 0;
    Int64 bestDist = INT64_MAX;
    for (qsizetype i = 0; i < screens.size(); ++i) {
      QRect g = screens[i]->geometry();
      // The distance to the nearest edge, or 0 when the point lies within the screen's span.
      // QRect's right() is the last pixel, so from a screen 1920 wide starting at 0, x = 2000 is
      // 81 away.
      Int64 dx = Point.X < g.left() ? g.left() - Point.X : (Point.X > g.right() ? Point.X - g.right() : 0);
      Int64 dy = Point.Y < g.top() ? g.top() - Point.Y : (Point.Y > g.bottom() ? Point.Y - g.bottom() : 0);
      // Squared distances order the same way as true ones, and 64 bits hold them. On a tie the
      // earlier screen stays.
      if (dx * dx + dy * dy < bestDist) {
        bestDist = dx * dx + dy * dy;
        best = i;
      }
    }
    return HMONITOR(best + 1);
  }
  QScreen* p = QGuiApplication::primaryScreen();
  // The default is the primary screen; if it is not in the list, the first handle is returned.
  qsizetype i = screens.indexOf(p);
  return HMONITOR(i < 0 ? 1 : i + 1);
}

// Picks the screen with the largest overlap. A window from 1800 to 2200 across two screens 1920
// wide side by side has 120 on the first and 280 on the second, so the second wins.
HMONITOR MonitorFromRect(const TRect* Rect, DWORD Flags) {
  if (!Rect) return MonitorFromPoint(TPoint(), Flags);
  EnsureWindowLayer();
  const auto screens = QGuiApplication::screens();
  qsizetype best = -1;
  Int64 bestArea = 0;
  for (qsizetype i = 0; i < screens.size(); ++i) {
    QRect inter = screens[i]->geometry().intersected(ScreenRect(*Rect));
    Int64 area = Int64(inter.width()) * inter.height();
    if (!inter.isEmpty() && area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  if (best >= 0) return HMONITOR(best + 1);
  // With no overlap the rectangle's centre is used, and Flags decides what a point outside all
  // screens gives.
  return MonitorFromPoint(TPoint((Rect->Left + Rect->Right) / 2, (Rect->Top + Rect->Bottom) / 2), Flags);
}

HMONITOR MonitorFromWindow(HWND Wnd, DWORD Flags) {
  TRect r;
  // A window that is gone has no rectangle, so the point 0, 0 stands in for it unless the caller
  // asked for null.
  if (!GetWindowRect(Wnd, &r)) return Flags == MONITOR_DEFAULTTONULL ? 0 : MonitorFromPoint(TPoint(), Flags);
  return MonitorFromRect(&r, Flags);
}

BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info) {
  EnsureWindowLayer();
  const auto screens = QGuiApplication::screens();
  // Handles run from 1 to the number of screens; one kept from when there were more screens can
  // fall outside and is refused.
  if (!Info || Monitor < 1 || qsizetype(Monitor) > screens.size()) return false;
  QScreen* s = screens[qsizetype(Monitor) - 1];
  Info->rcMonitor = FromRect(s->geometry());
  // The work area is the part of the screen that panels and taskbars leave free.
  Info->rcWork = FromRect(s->availableGeometry());
  Info->dwFlags = s == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
  return true;
}
