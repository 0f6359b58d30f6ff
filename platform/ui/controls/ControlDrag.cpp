// Dragging a control onto another within the program. While a drag is on, the application's
// mouse and key events go to the drag: moves ask the control under the mouse, the release drops,
// Escape cancels.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cstdlib>
#include <memory>

#include "platform/classes/Component.h"
#include "platform/ui/controls/Controls.h"
#include "platform/ui/controls/Forms.h"

namespace {

class TDragSession;
TDragSession* Session = nullptr;

class TDragSession : public QObject {
 public:
  // Hears of the source or the target being freed in the middle of a drag.
  // Holds the source and the target, and forgets either when it is freed.
  class TWatch : public TComponent {
   public:
    TWatch() : TComponent(nullptr) {}
    TControl* Source = nullptr;
    TControl* Target = nullptr;

   protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
      TComponent::Notification(AComponent, Operation);
      if (Operation != opRemove) return;
      if (AComponent == Source) Source = nullptr;
      if (AComponent == Target) Target = nullptr;
    }
  };

  TDragSession(TControl* ASource, bool Immediate, Integer Threshold)
      : Started(Immediate), Threshold(Threshold), Watch(new TWatch) {
    Watch->Source = ASource;
    Watch->FreeNotification(ASource);
    QPoint p = QCursor::pos();
    StartPos = TPoint(p.x(), p.y());
    qApp->installEventFilter(this);
  }
  ~TDragSession() override {
    qApp->removeEventFilter(this);
    delete Watch;
  }

  TControl* Source() const { return Watch->Source; }
  bool Accepted = false;
  bool Started;
  Integer Threshold;
  TPoint StartPos;
  TWatch* Watch;

  void SetTarget(TControl* T) {
    TControl* old = Watch->Target;
    if (old == T) return;
    if (old && old != Watch->Source) Watch->RemoveFreeNotification(old);
    Watch->Target = T;
    if (T && T != Watch->Source) Watch->FreeNotification(T);
  }

  void Move(TPoint Pos) {
    TControl* Source = Watch->Source;
    if (!Source) return;
    if (!Started) {
      if (std::abs(Pos.X - StartPos.X) < Threshold && std::abs(Pos.Y - StartPos.Y) < Threshold) return;
      Started = true;
    }
    TControl* t = FindDragTarget(Pos, false);
    if (TControl* old = Watch->Target; old && t != old) {
      bool dummy = false;
      TPoint c = old->ScreenToClient(Pos);
      old->DragOver(Source, c.X, c.Y, dsDragLeave, dummy);
    }
    TDragState state = t == Watch->Target ? dsDragMove : dsDragEnter;
    SetTarget(t);
    Accepted = false;
    // The handlers may free what they are told of: read the watch again after each.
    if (TControl* target = Watch->Target; target && Watch->Source) {
      TPoint c = target->ScreenToClient(Pos);
      target->DragOver(Watch->Source, c.X, c.Y, state, Accepted);
    }
    if (Screen) Screen->SetCursor(Accepted ? crDrag : crNoDrop);
  }

  bool eventFilter(QObject*, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::MouseMove: {
        QPointF g = static_cast<QMouseEvent*>(Event)->globalPosition();
        Move(TPoint(Integer(g.x()), Integer(g.y())));
        return true;
      }
      case QEvent::MouseButtonRelease: {
        QPointF g = static_cast<QMouseEvent*>(Event)->globalPosition();
        TPoint pos(Integer(g.x()), Integer(g.y()));
        if (Started) Move(pos);
        Finish(Started && Accepted, pos);
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: return true;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
          QPoint p = QCursor::pos();
          Finish(false, TPoint(p.x(), p.y()));
          return true;
        }
        return false;
      default: return false;
    }
  }

  // Ends the drag; the session is gone afterwards.
  void Finish(bool Drop, TPoint Pos) {
    Session = nullptr;
    if (Screen) Screen->SetCursor(crDefault);
    qApp->removeEventFilter(this);
    // The session goes first (the handlers may start another drag; Qt holds its event filters
    // weakly, so a filter may go while its event is being filtered); the watch stays to the end.
    std::unique_ptr<TWatch> w(Watch);
    Watch = nullptr;
    delete this;
    TPoint c = w->Target ? w->Target->ScreenToClient(Pos) : Pos;
    if (w->Target && w->Source && !Drop) {
      bool dummy = false;
      w->Target->DragOver(w->Source, c.X, c.Y, dsDragLeave, dummy);
    }
    if (Drop && w->Target && w->Source) w->Target->DragDrop(w->Source, c.X, c.Y);
    if (w->Source && w->Source->OnEndDrag) w->Source->OnEndDrag(w->Source, Drop ? w->Target : nullptr, c.X, c.Y);
  }
};

}  // namespace

void TControl::BeginDrag(bool Immediate, Integer Threshold) {
  if (Session) return;  // one drag at a time
  if (Threshold < 0) Threshold = Mouse ? Mouse->DragThreshold() : 5;
  Session = new TDragSession(this, Immediate, std::max(1, Threshold));
}

void TControl::EndDrag(bool Drop) {
  if (!Session || Session->Source() != this) return;
  QPoint p = QCursor::pos();
  Session->Finish(Drop && Session->Started && Session->Accepted, TPoint(p.x(), p.y()));
}

bool TControl::Dragging() const { return Session && Session->Source() == this; }

void TControl::DragOver(TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  Accept = static_cast<bool>(OnDragOver);
  if (OnDragOver) OnDragOver(this, Source, X, Y, State, Accept);
}

void TControl::DragDrop(TObject* Source, Integer X, Integer Y) {
  if (OnDragDrop) OnDragDrop(this, Source, X, Y);
}
