// Drag and drop over Qt's drags: drop targets watch their window's widget for drag events.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <map>

#include "platform/ui/internal/DragDropInternal.h"
#include "platform/ui/internal/WindowHandle.h"

// Carries drags between Qt and a window's drop target, and starts drags of the program's own. On
// the way in, a filter on the window's widget turns Qt's enter, move, drop and leave events into
// calls on the registered target, and turns the effect it answers back into a Qt action. On the
// way out, the data object becomes Qt mime data and goes through QDrag or a replacement loop. A
// table from window handle to filter, shared by RegisterDragDrop and RevokeDragDrop, holds one
// target per window.
const Char* const DragFormatText = u"Text";
const Char* const DragFormatFiles = u"Files";

// ---- Data object ---------------------------------------------------------------------------

void TDataObject::SetText(const String& Value) { FData[DragFormatText] = ToUtf8(Value); }

String TDataObject::Text() const {
  auto it = FData.find(DragFormatText);
  return it == FData.end() ? String() : FromUtf8(it->second);
}

void TDataObject::SetFiles(const std::vector<String>& Paths) {
  // Each path ends with a newline, the last one too, because Files returns only what a newline
  // closes. An empty list still leaves an entry, so HasFormat answers true for it.
  std::string all;
  for (const String& p : Paths) all += ToUtf8(p) + '\n';
  FData[DragFormatFiles] = all;
}

std::vector<String> TDataObject::Files() const {
  std::vector<String> list;
  auto it = FData.find(DragFormatFiles);
  if (it == FData.end()) return list;
  size_t start = 0;
  const std::string& s = it->second;
  for (size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1)
    list.push_back(FromUtf8(s.substr(start, nl - start)));
  return list;
}

void TDataObject::SetData(const String& Format, const std::string& Bytes) { FData[Format] = Bytes; }

HRESULT TDataObject::GetData(const String& Format, std::string& Bytes) const {
  auto it = FData.find(Format);
  if (it == FData.end()) return DV_E_FORMATETC;
  Bytes = it->second;
  return S_OK;
}

bool TDataObject::HasFormat(const String& Format) const { return FData.count(Format) != 0; }

std::vector<String> TDataObject::Formats() const {
  std::vector<String> list;
  for (auto& [name, bytes] : FData) list.push_back(name);
  return list;
}

namespace {

// The program's own formats travel under a media type that carries their name.
const QString OwnFormatPrefix = QStringLiteral("application/x-qt-windows-mime;value=\"");

QString MimeOf(const String& Format) {
  // A name with a slash counts as a media type and goes out as it is, such as text/html. Any other
  // is wrapped: Rich Text Format becomes the prefix, the name and a closing quote, which FormatOf
  // takes off again.
  QString f = QString::fromStdU16String(Format);
  if (f.contains(u'/')) return f;
  return OwnFormatPrefix + f + u'"';
}

String FormatOf(const QString& Mime) {
  if (Mime.startsWith(OwnFormatPrefix) && Mime.endsWith(u'"'))
    return Mime.mid(OwnFormatPrefix.size(), Mime.size() - OwnFormatPrefix.size() - 1).toStdU16String();
  return Mime.toStdU16String();
}

}  // namespace

// The caller owns the result. Text and files go through Qt's own setters, so other programs can
// read them; the rest goes as bytes with an explicit length, which keeps zero bytes inside.
QMimeData* MimeFromDataObject(const TDataObject& Data) {
  auto* mime = new QMimeData;
  for (const String& f : Data.Formats()) {
    if (f == DragFormatText) {
      mime->setText(QString::fromStdU16String(Data.Text()));
    } else if (f == DragFormatFiles) {
      QList<QUrl> urls;
      for (const String& p : Data.Files()) urls.push_back(QUrl::fromLocalFile(QString::fromStdU16String(p)));
      mime->setUrls(urls);
    } else {
      std::string bytes;
      Data.GetData(f, bytes);
      mime->setData(MimeOf(f), QByteArray(bytes.data(), qsizetype(bytes.size())));
    }
  }
  return mime;
}

void DataObjectFromMime(const QMimeData* Mime, TDataObject& Data) {
  // The drop filter fills the same object again for each drag, so what is left of the last one has
  // to go first.
  Data.Clear();
  if (!Mime) return;
  if (Mime->hasText()) Data.SetText(Mime->text().toStdU16String());
  if (Mime->hasUrls()) {
    std::vector<String> files;
    for (const QUrl& u : Mime->urls())
      if (u.isLocalFile()) files.push_back(u.toLocalFile().toStdU16String());
    if (!files.empty()) Data.SetFiles(files);
  }
  for (const QString& m : Mime->formats()) {
    if (m == QLatin1String("text/plain") || m.startsWith(QLatin1String("text/plain;")) ||
        m == QLatin1String("text/uri-list"))
      continue;
    QByteArray b = Mime->data(m);
    Data.SetData(FormatOf(m), std::string(b.constData(), size_t(b.size())));
  }
}

// ---- Drop targets --------------------------------------------------------------------------

namespace {

DWORD KeyStateOf(Qt::KeyboardModifiers Mods, Qt::MouseButtons Buttons) {
  DWORD k = 0;
  if (Buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (Buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (Buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (Mods & Qt::ShiftModifier) k |= MK_SHIFT;
  if (Mods & Qt::ControlModifier) k |= MK_CONTROL;
  if (Mods & Qt::AltModifier) k |= MK_ALT;
  return k;
}

Qt::DropAction ActionOf(DWORD Effect) {
  // Qt takes a single action, so when a target leaves several flags set, move wins over copy and
  // copy over link: 3 (copy and move) gives MoveAction.
  if (Effect & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (Effect & DROPEFFECT_COPY) return Qt::CopyAction;
  if (Effect & DROPEFFECT_LINK) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

// Watches a window's widget and hands its drag events to the window's target.
class TDropFilter : public QObject {
 public:
  TDropFilter(QWidget* Widget, TDropTarget* Target) : FWidget(Widget), FTarget(Target) {}
  QPointer<QWidget> FWidget;
  TDropTarget* FTarget;
  TDataObject FData;

  bool eventFilter(QObject* Obj, QEvent* Event) override {
    if (Obj != FWidget) return false;
    switch (Event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(Event);
        DWORD keys = KeyStateOf(e->modifiers(), e->buttons());
        QPoint g = FWidget->mapToGlobal(e->position().toPoint());
        TPoint pt(g.x(), g.y());
        // Qt's copy, move and link actions have the values 1, 2 and 4, the same as the DROPEFFECT_
        // flags, so the bits pass over unchanged.
        DWORD effect = DWORD(e->possibleActions()) & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
        HRESULT hr;
        if (Event->type() == QEvent::DragEnter) {
          DataObjectFromMime(e->mimeData(), FData);
          // The target gets a pointer to the filter's own object, which stays filled during the
          // moves that follow; DragOver is given no data.
          hr = FTarget->DragEnter(&FData, keys, pt, &effect);
        } else if (Event->type() == QEvent::DragMove) {
          hr = FTarget->DragOver(keys, pt, &effect);
        } else {
          DataObjectFromMime(e->mimeData(), FData);
          hr = FTarget->Drop(&FData, keys, pt, &effect);
        }
        // An effect the source does not allow is struck out: a target answering 2 (move) to a
        // source offering only 1 (copy) ends with 0, a refusal.
        effect &= DWORD(e->possibleActions());
        if (hr == S_OK && effect != DROPEFFECT_NONE) {
          e->setDropAction(ActionOf(effect));
          e->accept();
        } else if (Event->type() == QEvent::DragEnter) {
          // Moves still come: the target may take the data elsewhere in the window.
          e->setDropAction(Qt::IgnoreAction);
          e->accept();
        } else {
          e->ignore();
        }
        return true;
      }
      case QEvent::DragLeave:
        FTarget->DragLeave();
        return true;
      default: return false;
    }
  }
};

// The filters live as children of their widgets: a window destroyed without a revoke takes its
// filter along, and the entry here turns null.
std::map<HWND, QPointer<TDropFilter>>& Targets() {
  static std::map<HWND, QPointer<TDropFilter>> t;
  return t;
}

TDragLoop& DragLoop() {
  static TDragLoop loop;
  return loop;
}

}  // namespace

HRESULT RegisterDragDrop(HWND Wnd, TDropTarget* Target) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget) return DRAGDROP_E_INVALIDHWND;
  if (!Target) return E_INVALIDARG;
  auto& t = Targets();
  auto it = t.find(Wnd);
  if (it != t.end()) {
    // An entry counts as taken only while its filter lives and watches the widget the handle has
    // now.
    if (it->second && it->second->FWidget == h->Widget) return DRAGDROP_E_ALREADYREGISTERED;
    delete it->second.data();  // the window of that registration is gone and its handle reused
    t.erase(it);
  }
  auto* f = new TDropFilter(h->Widget, Target);
  f->setParent(h->Widget);
  h->Widget->installEventFilter(f);
  // Qt sends drag events only to widgets that accept drops, so the filter alone would see none.
  h->Widget->setAcceptDrops(true);
  t[Wnd] = f;
  return S_OK;
}

HRESULT RevokeDragDrop(HWND Wnd) {
  auto& t = Targets();
  auto it = t.find(Wnd);
  if (it == t.end()) return DRAGDROP_E_NOTREGISTERED;
  TDropFilter* f = it->second.data();
  t.erase(it);
  // The widget was destroyed before the revoke and took the filter with it. The entry is already
  // erased, so a second call answers DRAGDROP_E_NOTREGISTERED.
  if (!f) return DRAGDROP_E_INVALIDHWND;
  if (f->FWidget) {
    f->FWidget->removeEventFilter(f);
    f->FWidget->setAcceptDrops(false);
  }
  delete f;
  return S_OK;
}

// ---- Sources -------------------------------------------------------------------------------

HRESULT TDropSource::QueryContinueDrag(bool EscapePressed, DWORD KeyState) {
  if (EscapePressed) return DRAGDROP_S_CANCEL;
  return (KeyState & (MK_LBUTTON | MK_RBUTTON)) ? S_OK : DRAGDROP_S_DROP;
}

HRESULT TDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// Returns the loop set before, so a caller can put it back; an empty loop makes DoDragDrop use
// QDrag again.
TDragLoop SetDragLoop(TDragLoop Loop) {
  TDragLoop old = std::move(DragLoop());
  DragLoop() = std::move(Loop);
  return old;
}

HRESULT DoDragDrop(TDataObject* Data, TDropSource*, DWORD OkEffects, DWORD* Effect) {
  if (Effect) *Effect = DROPEFFECT_NONE;
  OkEffects &= DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  if (!Data || OkEffects == DROPEFFECT_NONE) return E_INVALIDARG;
  QMimeData* mime = MimeFromDataObject(*Data);
  Qt::DropActions allowed(static_cast<int>(OkEffects));
  Qt::DropAction done;
  if (DragLoop()) {
    done = DragLoop()(mime, allowed);
    // The loop only borrows the mime data, whereas QDrag takes ownership in setMimeData; so it is
    // deleted here and on the exit without a window, but not after a real drag.
    delete mime;
  } else {
    // The drag belongs to the window that has the mouse or the active one.
    QWidget* from = QApplication::activeWindow();
    if (!from) {
      delete mime;
      return DRAGDROP_S_CANCEL;
    }
    auto* drag = new QDrag(from);
    drag->setMimeData(mime);
    Qt::DropAction def = (OkEffects & DROPEFFECT_MOVE) ? Qt::MoveAction : Qt::CopyAction;
    done = drag->exec(allowed, def);
  }
  // The result is held to what the source allowed. A drop that no target took leaves 0 and is
  // reported as a cancel.
  DWORD effect = DWORD(done) & OkEffects;
  if (Effect) *Effect = effect;
  return effect ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
}
