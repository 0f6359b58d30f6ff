// Shared by the native window classes: fonts, notifications and the bridge of widgets that
// scroll their content in a viewport (lists, multi-line edits).
#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <QFont>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/ui/window/internal/WindowHandle.h"

// The Qt font of a GDI font (StandardWindowClasses.cpp).
QFont NativeWidgetFont(HFONT Font);
// Sends WM_COMMAND with Code to the parent of a child window.
void NotifyParent(TWindowHandle* Wnd, Word Code);
// WM_SETTEXT, WM_GETTEXTLENGTH and WM_GETTEXT answered from a widget's Text (Set puts a new one
// in); false for other messages.
bool NativeTextMessage(TMessage& M, const QString& Text, const std::function<void(const QString&)>& Set);
// The layout direction of a widget whose window has the extended styles ExStyle.
inline Qt::LayoutDirection DirectionOf(DWORD ExStyle) {
  return (ExStyle & (WS_EX_RTLREADING | WS_EX_LAYOUTRTL)) ? Qt::RightToLeft : Qt::LeftToRight;
}
// A window's text (CR LF or a lone CR between lines) as the Qt editors hold it (LF).
inline QString PlainText(QString Text) {
  Text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  Text.replace(QChar(u'\r'), QChar(u'\n'));
  return Text;
}

// EM_SHOWBALLOONTIP and EM_HIDEBALLOONTIP answered with the balloon under Edit
// (StandardWindowClasses.cpp); false for other messages.
bool EditBalloonMessage(QWidget* Edit, TMessage& M);

// The multi-line edit (MemoWindowClass.cpp), made by the "EDIT" class for ES_MULTILINE.
QWidget* CreateMultiLineEdit(TWindowHandle* Wnd, QWidget* Parent, const CREATESTRUCT& Cs);
bool MultiLineEditMessage(TWindowHandle* Wnd, TMessage& Message);

inline QString ToQString(const String& s) { return QString::fromUtf16(s.data(), qsizetype(s.size())); }
inline String FromQString(const QString& s) { return String(reinterpret_cast<const Char*>(s.utf16()), size_t(s.size())); }

// A scroll area's mouse input lands on its viewport, past the window's procedure. The viewport's
// mouse events are routed as the window's own (in the window's coordinates), and what reaches
// the default handling goes back to the viewport.
template <class QtScrollArea>
class TScrollAreaWidget : public TBridgedWidget<QtScrollArea> {
 public:
  template <class... A>
  explicit TScrollAreaWidget(TWindowHandle* Wnd, A&&... Args) : TBridgedWidget<QtScrollArea>(Wnd, std::forward<A>(Args)...) {
    this->viewport()->installEventFilter(this);
  }

  bool BaseEvent(QEvent* Event) override {
    if (FRouting && IsMouse(Event->type())) {
      QWidget* v = this->viewport();
      if (Event->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(Event);
        QWheelEvent copy(v->mapFrom(this, w->position()), w->globalPosition(), w->pixelDelta(), w->angleDelta(),
                         w->buttons(), w->modifiers(), w->phase(), w->inverted(), w->source(), w->pointingDevice());
        bool r = QtScrollArea::viewportEvent(&copy);
        Event->setAccepted(copy.isAccepted());
        return r;
      }
      auto* m = static_cast<QMouseEvent*>(Event);
      QMouseEvent copy(m->type(), v->mapFrom(this, m->position()), m->scenePosition(), m->globalPosition(), m->button(),
                       m->buttons(), m->modifiers(), m->pointingDevice());
      bool r = QtScrollArea::viewportEvent(&copy);
      Event->setAccepted(copy.isAccepted());
      return r;
    }
    return TBridgedWidget<QtScrollArea>::BaseEvent(Event);
  }

 protected:
  bool eventFilter(QObject* Object, QEvent* Event) override {
    if (Object == this->viewport() && IsMouse(Event->type()) && !FRouting) {
      QWidget* v = this->viewport();
      FRouting = true;
      bool r;
      if (Event->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(Event);
        QWheelEvent copy(v->mapTo(this, w->position()), w->globalPosition(), w->pixelDelta(), w->angleDelta(),
                         w->buttons(), w->modifiers(), w->phase(), w->inverted(), w->source(), w->pointingDevice());
        r = RouteWidgetEvent(this, this, &copy);
        Event->setAccepted(copy.isAccepted());
      } else {
        auto* m = static_cast<QMouseEvent*>(Event);
        QMouseEvent copy(m->type(), v->mapTo(this, m->position()), m->scenePosition(), m->globalPosition(), m->button(),
                         m->buttons(), m->modifiers(), m->pointingDevice());
        r = RouteWidgetEvent(this, this, &copy);
        Event->setAccepted(copy.isAccepted());
      }
      FRouting = false;
      (void)r;
      return true;
    }
    return QtScrollArea::eventFilter(Object, Event);
  }

 private:
  static bool IsMouse(QEvent::Type T) {
    return T == QEvent::MouseButtonPress || T == QEvent::MouseButtonRelease || T == QEvent::MouseButtonDblClick ||
           T == QEvent::MouseMove || T == QEvent::Wheel;
  }
  bool FRouting = false;
};
