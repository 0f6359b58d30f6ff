// Drag and drop over Qt's drags: drop targets watch their window's widget for drag events.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstring>
#include <map>

#include "platform/rtl/CodePages.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/window/internal/DragDropInternal.h"
#include "platform/ui/window/internal/WindowHandle.h"

const Char* const DragFormatText = u"Text";
const Char* const DragFormatFiles = u"Files";

namespace {

const Char* const RtfName = u"Rich Text Format";
const Char* const UrlName = u"UniformResourceLocator";


// The bytes of a block, or nothing for a handle that is no block.
bool BytesOfBlock(HGLOBAL Block, std::string& Bytes) {
  // The bytes are copied while the block is locked, so the caller may free the block as soon as
  // this returns.
  const void* p = GlobalLock(Block);
  if (!p) return false;
  Bytes.assign(static_cast<const char*>(p), GlobalSize(Block));
  GlobalUnlock(Block);
  return true;
}

// UTF-16 text up to its zero character or the end of the bytes, whichever comes first.
String WideTextOf(const std::string& Bytes) {
  String t;
  // Units are read low byte first, and an odd byte at the end is ignored. The bytes 41 00 42 00 00
  // 00 43 00 give "AB".
  for (size_t i = 0; i + 1 < Bytes.size(); i += 2) {
    const Char c = Char(Byte(Bytes[i]) | Byte(Bytes[i + 1]) << 8);
    if (c == 0) break;
    t.push_back(c);
  }
  return t;
}

// Without a zero byte, find gives npos and the whole string is kept.
std::string UpToZero(const std::string& Bytes) { return Bytes.substr(0, Bytes.find('\0')); }

// Serves a fixed list of formats.
class TFormatList : public IEnumFORMATETC {
 public:
  explicit TFormatList(std::vector<CLIPFORMAT> Formats, size_t Index = 0) : FFormats(std::move(Formats)), FIndex(Index) {}
  // With three formats and FIndex at 2, asking for two fills one element, sets Fetched to 1 and
  // returns S_FALSE. FIndex moves along with the elements filled, so the next call continues from
  // there.
  HRESULT Next(ULONG Count, FORMATETC* Elements, ULONG* Fetched) override {
    ULONG n = 0;
    for (; n < Count && FIndex < FFormats.size(); ++n, ++FIndex) {
      Elements[n] = FORMATETC();
      Elements[n].cfFormat = FFormats[FIndex];
    }
    if (Fetched) *Fetched = n;
    return n == Count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG Count) override {
    FIndex = std::min(FFormats.size(), FIndex + Count);
    return FIndex < FFormats.size() || Count == 0 ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    FIndex = 0;
    return S_OK;
  }
  // The copy starts at the current position and then moves independently of this one.
  HRESULT Clone(std::unique_ptr<IEnumFORMATETC>& Enum) override {
    Enum = std::make_unique<TFormatList>(FFormats, FIndex);
    return S_OK;
  }

 private:
  std::vector<CLIPFORMAT> FFormats;
  size_t FIndex;
};

}  // namespace

// A block is left unfreed when pUnkForRelease is set. The medium is reset in either case, so a
// second call on the same medium finds nothing to free.
void ReleaseStgMedium(STGMEDIUM* Medium) {
  if (!Medium) return;
  if (Medium->tymed == TYMED_HGLOBAL && Medium->hGlobal && !Medium->pUnkForRelease) GlobalFree(Medium->hGlobal);
  *Medium = STGMEDIUM();
}

// ---- Data object ---------------------------------------------------------------------------

void TDataObject::SetText(const String& Value) { FData[DragFormatText] = ToUtf8(Value); }

String TDataObject::Text() const {
  auto it = FData.find(DragFormatText);
  return it == FData.end() ? String() : FromUtf8(it->second);
}

// Each path is ended, not separated, by a newline, which is what Files relies on to find the last
// one. The paths /a and /b are stored as "/a\n/b\n", and an empty list still leaves the format
// present.
void TDataObject::SetFiles(const std::vector<String>& Paths) {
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
  // Cuts at each newline; characters after the last newline would not be returned.
  for (size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1)
    list.push_back(FromUtf8(s.substr(start, nl - start)));
  return list;
}

void TDataObject::SetData(const String& Format, const std::string& Bytes) { FData[Format] = Bytes; }

// Hands out the bytes as stored, so text comes as UTF-8 and files as newline-ended UTF-8 paths.
// Bytes is left untouched when the format is absent.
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

// Both QueryGetData and EnumFormatEtc work from this list, so a format has to appear here to be
// offered or served. Text comes first in its Unicode form, then files, then the named formats in
// map order. A name that gets no number on registration is left out.
std::vector<CLIPFORMAT> TDataObject::ClipFormats() const {
  std::vector<CLIPFORMAT> list;
  if (HasFormat(DragFormatText)) {
    list.push_back(CF_UNICODETEXT);
    list.push_back(CF_TEXT);
  }
  if (HasFormat(DragFormatFiles)) list.push_back(CF_HDROP);
  for (auto& [name, bytes] : FData)
    if (name != DragFormatText && name != DragFormatFiles)
      if (UINT id = RegisterClipboardFormat(name)) list.push_back(CLIPFORMAT(id));
  return list;
}

HRESULT TDataObject::QueryGetData(const FORMATETC& Format) {
  // tymed is a set of flags: a caller that accepts several media passes as long as a global block
  // is among them. The fields ptd and lindex are not looked at.
  if (Format.dwAspect != DVASPECT_CONTENT || !(Format.tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
  for (CLIPFORMAT f : ClipFormats())
    if (f == Format.cfFormat) return S_OK;
  return DV_E_FORMATETC;
}

// Builds the whole content in a string first and then copies it into one new block. Medium is
// filled in after that allocation succeeds, so on failure it stays empty and the caller has
// nothing to free.
HRESULT TDataObject::GetData(const FORMATETC& Format, STGMEDIUM& Medium) {
  Medium = STGMEDIUM();
  if (QueryGetData(Format) != S_OK) return DV_E_FORMATETC;
  std::string block;
  switch (Format.cfFormat) {
    case CF_UNICODETEXT: {
      const String t = Text();
      // The terminating zero is part of the block: "AB" takes (2 + 1) * 2 = 6 bytes. WideTextOf
      // reads up to that zero on the way back.
      block.assign(reinterpret_cast<const char*>(t.c_str()), (t.size() + 1) * sizeof(Char));
      break;
    }
    case CF_TEXT: block = AnsiOf(Text()) + '\0'; break;
    case CF_HDROP: {
      // The first field is the offset of the names, which follow right after the 20-byte header;
      // the last marks them as UTF-16.
      DROPFILES head{sizeof(DROPFILES), 0, 0, 0, 1};
      block.assign(reinterpret_cast<const char*>(&head), sizeof head);
      for (const String& f : Files()) block.append(reinterpret_cast<const char*>(f.c_str()), (f.size() + 1) * sizeof(Char));
      // Two zero bytes are one empty UTF-16 name, which ends the list. For the single path /a the
      // block is 20 + 6 + 2 = 28 bytes.
      block.append(2, '\0');
      break;
    }
    // A registered format is turned back from its number into a name, which the overload taking a
    // String looks up among the stored contents.
    default: GetData(GetClipboardFormatName(Format.cfFormat), block);
  }
  HGLOBAL h = GlobalBlockOf(block.data(), block.size());
  if (!h) return E_OUTOFMEMORY;
  Medium.tymed = TYMED_HGLOBAL;
  Medium.hGlobal = h;
  return S_OK;
}

HRESULT TDataObject::GetCanonicalFormatEtc(const FORMATETC&, FORMATETC& Out) {
  // The device pointer is cleared although the call reports that it does no translation, so the
  // caller does not read a stale one.
  Out.ptd = nullptr;
  return E_NOTIMPL;
}

HRESULT TDataObject::EnumFormatEtc(DWORD Direction, std::unique_ptr<IEnumFORMATETC>& Enum) {
  if (Direction != DATADIR_GET) return E_NOTIMPL;
  // The enumerator gets its own copy of the list, so later changes to this object do not show in
  // it.
  Enum = std::make_unique<TFormatList>(ClipFormats());
  return S_OK;
}

// What a data object of another kind holds, as a TDataObject: its text and its named formats
// (a file list is offered only by the platform's own data objects).
void DataObjectFromFormats(IDataObject& Source, TDataObject& Data) {
  // The formats are listed completely before any data is fetched, because the choice between the
  // two text formats depends on what else is offered. A format whose data cannot be had is passed
  // over and the rest are still taken.
  Data.Clear();
  std::unique_ptr<IEnumFORMATETC> e;
  if (Source.EnumFormatEtc(DATADIR_GET, e) != S_OK || !e) return;
  std::vector<FORMATETC> formats;
  FORMATETC f;
  ULONG got = 0;
  // A bound on what a misbehaving enumerator may list.
  while (formats.size() < 1024 && e->Next(1, &f, &got) == S_OK && got == 1) formats.push_back(f);
  // Unicode text wins over ANSI text wherever it stands in the list. Deciding this inside the next
  // loop would let a CF_TEXT listed later overwrite the better text.
  bool unicode = false;
  for (const FORMATETC& x : formats) unicode = unicode || x.cfFormat == CF_UNICODETEXT;
  for (FORMATETC x : formats) {
    if (x.cfFormat == CF_HDROP || (x.cfFormat == CF_TEXT && unicode)) continue;
    // TDataObject stores by name, so a format number without a name has no place to go.
    if (x.cfFormat != CF_TEXT && x.cfFormat != CF_UNICODETEXT && GetClipboardFormatName(x.cfFormat).empty()) continue;
    // The listed format may name other media; BytesOfBlock can read a global block only, so that
    // is what is asked for.
    x.tymed = TYMED_HGLOBAL;
    STGMEDIUM m;
    if (Source.GetData(x, m) != S_OK) continue;
    std::string bytes;
    const bool ok = m.tymed == TYMED_HGLOBAL && BytesOfBlock(m.hGlobal, bytes);
    // The medium is released whether or not its bytes could be copied, and before any skip, so a
    // failed format does not leak its block.
    ReleaseStgMedium(&m);
    if (!ok) continue;
    if (x.cfFormat == CF_UNICODETEXT)
      Data.SetText(WideTextOf(bytes));
    else if (x.cfFormat == CF_TEXT)
      Data.SetText(FromAnsi(UpToZero(bytes)));
    else
      Data.SetData(GetClipboardFormatName(x.cfFormat), bytes);
  }
}

namespace {

// The program's own formats travel under a media type that carries their name.
const QString OwnFormatPrefix = QStringLiteral("application/x-qt-windows-mime;value=\"");

// A slash marks a name that already is a media type, such as text/html, and it goes out unchanged.
// "Rich Text Format" becomes application/x-qt-windows-mime;value="Rich Text Format".
QString MimeOf(const String& Format) {
  QString f = QString::fromStdU16String(Format);
  if (f.contains(u'/')) return f;
  return OwnFormatPrefix + f + u'"';
}

// The reverse of MimeOf: the prefix and the one closing quote are cut off, hence the extra 1 in
// the length. Any other media type serves as its own format name.
String ClipboardFormatOf(const QString& Mime) {
  if (Mime.startsWith(OwnFormatPrefix) && Mime.endsWith(u'"'))
    return Mime.mid(OwnFormatPrefix.size(), Mime.size() - OwnFormatPrefix.size() - 1).toStdU16String();
  return Mime.toStdU16String();
}

}  // namespace

// Returns a new object that the caller must delete or hand to an owner. Text and files go through
// Qt's own setters, so they travel under the standard media types instead of the private one.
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
      // Other programs know rich text by its media type, without the terminating zero.
      if (f == RtfName) {
        const std::string rtf = UpToZero(bytes);
        mime->setData(QStringLiteral("text/rtf"), QByteArray(rtf.data(), qsizetype(rtf.size())));
      }
    }
  }
  return mime;
}

// Rebuilds the contents in steps whose order matters: text, then URLs, then the remaining formats
// under their names, and last rich text if none has arrived by then. Whatever Data held before is
// dropped, even when Mime is null.
void DataObjectFromMime(const QMimeData* Mime, TDataObject& Data) {
  Data.Clear();
  if (!Mime) return;
  // Text of its own only: Qt also offers a list of URLs as text, which a file drop is not.
  bool plain = false;
  for (const QString& m : Mime->formats())
    plain = plain || m == QLatin1String("text/plain") || m.startsWith(QLatin1String("text/plain;"));
  if (plain) Data.SetText(Mime->text().toStdU16String());
  // Local files are all collected, but of the web addresses only the first valid one is kept. A
  // drag may yield both a file list and an address.
  if (Mime->hasUrls()) {
    std::vector<String> files;
    QString web;
    for (const QUrl& u : Mime->urls()) {
      if (u.isLocalFile())
        files.push_back(u.toLocalFile().toStdU16String());
      else if (web.isEmpty() && u.isValid())
        web = u.toString();
    }
    if (!files.empty()) Data.SetFiles(files);
    // A web address: marked as such, its text the address unless the drag has text of its own.
    if (!web.isEmpty()) {
      const QByteArray a = web.toUtf8();
      // The address is stored in the ANSI code page with a terminating zero.
      Data.SetData(UrlName, Utf8ToAnsi(std::string_view(a.constData(), size_t(a.size()))) + '\0');
      if (!plain) Data.SetText(web.toStdU16String());
    }
  }
  // Text and URL lists were dealt with above and would otherwise be stored a second time under
  // their media types. SetData replaces an existing entry, so a UniformResourceLocator format
  // carried by the drag itself takes the place of the one derived from the URL.
  for (const QString& m : Mime->formats()) {
    if (m == QLatin1String("text/plain") || m.startsWith(QLatin1String("text/plain;")) ||
        m == QLatin1String("text/uri-list"))
      continue;
    QByteArray b = Mime->data(m);
    Data.SetData(ClipboardFormatOf(m), std::string(b.constData(), size_t(b.size())));
  }
  // Rich text that came under the program's own name is kept as it is. Otherwise the first of the
  // two media types present is used, and its bytes are stored without adding a zero.
  if (!Data.HasFormat(RtfName))
    for (const char* m : {"text/rtf", "application/rtf"})
      if (Mime->hasFormat(QLatin1String(m))) {
        QByteArray b = Mime->data(QLatin1String(m));
        Data.SetData(RtfName, std::string(b.constData(), size_t(b.size())));
        break;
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

// Reduces a set of effects to the one action Qt can take, preferring move, then copy, then link.
// Copy and move together, 1 | 2 = 3, give a move.
Qt::DropAction ActionOf(DWORD Effect) {
  if (Effect & DROPEFFECT_MOVE) return Qt::MoveAction;
  if (Effect & DROPEFFECT_COPY) return Qt::CopyAction;
  if (Effect & DROPEFFECT_LINK) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

// Watches a window's widget and hands its drag events to the window's target.
class TDropFilter : public QObject {
 public:
  TDropFilter(QWidget* Widget, TDropTarget* Target) : FWidget(Widget), FTarget(Target) {}
  // Turns null when the widget is destroyed, which RevokeDragDrop checks before touching it.
  QPointer<QWidget> FWidget;
  // Not owned, and called without a null check: RegisterDragDrop refuses a null target, and the
  // target must outlive its registration.
  TDropTarget* FTarget;
  // The target receives a pointer to this member, so data seen in DragEnter stays in place during
  // the moves that follow. The next enter or drop refills the same object, so a target that needs
  // the data longer must copy it.
  TDataObject FData;

  bool eventFilter(QObject* Obj, QEvent* Event) override {
    if (Obj != FWidget) return false;
    switch (Event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(Event);
        DWORD keys = KeyStateOf(e->modifiers(), e->buttons());
        // Qt gives the position relative to the widget, while targets expect screen coordinates.
        QPoint g = FWidget->mapToGlobal(e->position().toPoint());
        TPoint pt(g.x(), g.y());
        // Qt's copy, move and link actions have the same values as the DROPEFFECT flags, 1, 2 and
        // 4, so a cast is enough. The mask removes bits that have no such flag.
        DWORD effect = DWORD(e->possibleActions()) & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
        HRESULT hr;
        if (Event->type() == QEvent::DragEnter) {
          DataObjectFromMime(e->mimeData(), FData);
          hr = FTarget->DragEnter(&FData, keys, pt, &effect);
        } else if (Event->type() == QEvent::DragMove) {
          hr = FTarget->DragOver(keys, pt, &effect);
        } else {
          DataObjectFromMime(e->mimeData(), FData);
          hr = FTarget->Drop(&FData, keys, pt, &effect);
        }
        // The target may answer with an effect the source did not allow. If copy (1) was offered
        // and it answers move (2), nothing remains and the event is treated as refused.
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
        // The event ends here whatever the target said, so the widget's own drag handling does not
        // run as well.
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

// When this holds a function, DoDragDrop calls it in place of Qt's drag.
TDragLoop& DragLoop() {
  static TDragLoop loop;
  return loop;
}

// The source of the drag in progress, and whether it ended the drag already.
struct TDragSourceState {
  TDropSource* Source = nullptr;
  bool Ended = false;
};
TDragSourceState& CurrentSource() {
  static TDragSourceState s;
  return s;
}

}  // namespace

HRESULT RegisterDragDrop(HWND Wnd, TDropTarget* Target) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget) return DRAGDROP_E_INVALIDHWND;
  if (!Target) return E_INVALIDARG;
  auto& t = Targets();
  auto it = t.find(Wnd);
  if (it != t.end()) {
    // Comparing the widget as well as the handle tells a live registration from one left by a
    // destroyed window whose handle is in use again.
    if (it->second && it->second->FWidget == h->Widget) return DRAGDROP_E_ALREADYREGISTERED;
    delete it->second.data();  // the window of that registration is gone and its handle reused
    t.erase(it);
  }
  auto* f = new TDropFilter(h->Widget, Target);
  // As a child of the widget the filter is deleted with it, and the map's pointer then becomes
  // null.
  f->setParent(h->Widget);
  h->Widget->installEventFilter(f);
  h->Widget->setAcceptDrops(true);
  t[Wnd] = f;
  return S_OK;
}

// The entry is removed before the filter is examined. If the widget was destroyed earlier, the
// first call reports an invalid window and a second one reports that nothing is registered.
HRESULT RevokeDragDrop(HWND Wnd) {
  auto& t = Targets();
  auto it = t.find(Wnd);
  if (it == t.end()) return DRAGDROP_E_NOTREGISTERED;
  TDropFilter* f = it->second.data();
  t.erase(it);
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
  // Either the left or the right button keeps the drag going; the middle button alone counts as
  // released.
  return (KeyState & (MK_LBUTTON | MK_RBUTTON)) ? S_OK : DRAGDROP_S_DROP;
}

HRESULT TDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// Returns the previous loop so that a caller can put it back; an empty one makes DoDragDrop use
// Qt's drag again.
TDragLoop SetDragLoop(TDragLoop Loop) {
  TDragLoop old = std::move(DragLoop());
  DragLoop() = std::move(Loop);
  return old;
}

// Once the source has answered drop or cancel it is not asked again, and further calls return
// cancel. Without a source the answer is to go on.
HRESULT DragSourceQuery(bool EscapePressed, DWORD KeyState) {
  TDragSourceState& s = CurrentSource();
  if (!s.Source || s.Ended) return s.Ended ? DRAGDROP_S_CANCEL : S_OK;
  HRESULT hr = s.Source->QueryContinueDrag(EscapePressed, KeyState);
  if (hr == DRAGDROP_S_DROP || hr == DRAGDROP_S_CANCEL) s.Ended = true;
  return hr;
}

// The source's return value is not used, and a source that has ended the drag is told nothing
// more.
void DragSourceFeedback(DWORD Effect) {
  TDragSourceState& s = CurrentSource();
  if (s.Source && !s.Ended) s.Source->GiveFeedback(Effect);
}

namespace {

DWORD CurrentKeyState() {
  return KeyStateOf(QGuiApplication::queryKeyboardModifiers(), QGuiApplication::mouseButtons());
}

}  // namespace

HRESULT DoDragDrop(IDataObject* Data, TDropSource* Source, DWORD OkEffects, DWORD* Effect) {
  // Set before any check, so the caller reads no effect on each early return too.
  if (Effect) *Effect = DROPEFFECT_NONE;
  OkEffects &= DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  if (!Data || OkEffects == DROPEFFECT_NONE) return E_INVALIDARG;
  TDataObject converted;
  // The program's own data object is used directly. Any other is copied into converted, which has
  // to live until the MIME data has been built from it.
  auto* own = dynamic_cast<TDataObject*>(Data);
  if (!own) {
    DataObjectFromFormats(*Data, converted);
    own = &converted;
  }
  // One drag at a time; a drag started from inside another's hooks runs with its own source.
  TDragSourceState saved = CurrentSource();
  CurrentSource() = TDragSourceState{Source, false};
  // The destructor puts the outer drag's source back on each way out, including the early return
  // without an active window and an exception from a hook.
  struct TRestore {
    TDragSourceState S;
    ~TRestore() { CurrentSource() = S; }
  } restore{saved};
  QMimeData* mime = MimeFromDataObject(*own);
  Qt::DropActions allowed(static_cast<int>(OkEffects));
  Qt::DropAction done;
  if (DragLoop()) {
    done = DragLoop()(mime, allowed);
    // The loop only borrows the MIME data, so it is deleted here. In the other branch setMimeData
    // gives it to the QDrag, which then deletes it.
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
    QObject::connect(drag, &QDrag::actionChanged, drag, [](Qt::DropAction A) { DragSourceFeedback(DWORD(A)); });
    // The source is asked as the drag goes on; a source that ends it cancels Qt's drag.
    QTimer ask;
    ask.setInterval(15);
    QObject::connect(&ask, &QTimer::timeout, [&ask] {
      // The left button is reported as held while the drag runs. If the queried state showed no
      // button, the default QueryContinueDrag would answer drop and the source would count as
      // ended in mid-drag.
      if (DragSourceQuery(false, CurrentKeyState() | MK_LBUTTON) == DRAGDROP_S_CANCEL) {
        ask.stop();
        QDrag::cancel();
      }
    });
    ask.start();
    Qt::DropAction def = (OkEffects & DROPEFFECT_MOVE) ? Qt::MoveAction : Qt::CopyAction;
    done = drag->exec(allowed, def);
  }
  // The button is up: the source's last word, unless it ended the drag itself.
  if (!CurrentSource().Ended) DragSourceQuery(false, 0);
  // An action outside the allowed effects counts as nothing done. With copy and move allowed (3),
  // a copy gives 1 & 3 = 1 and reports a drop, while an ignored drag gives 0 and reports a cancel.
  DWORD effect = DWORD(done) & OkEffects;
  if (Effect) *Effect = effect;
  return effect ? DRAGDROP_S_DROP : DRAGDROP_S_CANCEL;
}

// ---- Drags carried by the program ----------------------------------------------------------

TDragRunner SetDragRunner(TDragRunner Runner) {
  // The installed loop uses this static without capturing it, so it calls the runner that is
  // current when a drag starts, not the one present when the loop was set.
  static TDragRunner current;
  TDragRunner old = std::move(current);
  current = std::move(Runner);
  if (!current) {
    SetDragLoop(nullptr);
  } else {
    SetDragLoop([](QMimeData* Mime, Qt::DropActions Allowed) {
      // Reading the contents back from the MIME data shows the runner what survives the trip, not
      // the source's own object.
      TDataObject carried;
      DataObjectFromMime(Mime, carried);
      TDragRunner& r = current;
      const DWORD done = r ? r(carried, DWORD(Allowed.toInt())) : DROPEFFECT_NONE;
      // The runner's answer is limited to the allowed effects and then reduced to one action.
      return ActionOf(done & DWORD(Allowed.toInt()));
    });
  }
  return old;
}

// Sends enter and move events, then either a drop or a leave, straight to the widget, where the
// filter installed by RegisterDragDrop turns them into target calls. ClientPt is relative to the
// widget; the filter makes it a screen point.
DWORD DeliverDrag(HWND Wnd, TDataObject& Data, DWORD OkEffects, TPoint ClientPt, DWORD KeyState, bool EscapePressed) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget) return DROPEFFECT_NONE;
  // A target or source may destroy the window while handling a step, so this guarded pointer is
  // tested again before the next event is sent.
  QPointer<QWidget> w = h->Widget;
  // The events hold a plain pointer to this data, so it must outlive all of them.
  std::unique_ptr<QMimeData> mime(MimeFromDataObject(Data));
  const Qt::DropActions allowed(static_cast<int>(OkEffects & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK)));
  Qt::KeyboardModifiers mods;
  if (KeyState & MK_SHIFT) mods |= Qt::ShiftModifier;
  if (KeyState & MK_CONTROL) mods |= Qt::ControlModifier;
  if (KeyState & MK_ALT) mods |= Qt::AltModifier;
  const QPoint at(ClientPt.X, ClientPt.Y);
  // An accepted event may still carry the ignore action, which is 0 and so equals DROPEFFECT_NONE.
  auto taken = [](const QDropEvent& e) { return e.isAccepted() ? DWORD(e.dropAction()) : DROPEFFECT_NONE; };
  QDragEnterEvent enter(at, allowed, mime.get(), Qt::LeftButton, mods);
  QApplication::sendEvent(w, &enter);
  DragSourceFeedback(taken(enter));
  DragSourceQuery(false, KeyState | MK_LBUTTON);
  if (!w) return DROPEFFECT_NONE;
  QDragMoveEvent move(at, allowed, mime.get(), Qt::LeftButton, mods);
  QApplication::sendEvent(w, &move);
  DragSourceFeedback(taken(move));
  // The move decides, not the enter: the filter accepts an enter even when the target refuses it,
  // so that moves keep coming.
  const bool dropIt = !EscapePressed && move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
  // The source sees the left button released only if a drop follows. With no right button held,
  // the default source answers drop, which marks the drag ended, and DoDragDrop then does not ask
  // it again.
  DragSourceQuery(EscapePressed, dropIt ? (KeyState & ~DWORD(MK_LBUTTON)) : KeyState | MK_LBUTTON);
  if (!w) return DROPEFFECT_NONE;
  if (!dropIt) {
    // The target has seen an enter, so it needs the leave to end its part of the drag.
    QDragLeaveEvent leave;
    QApplication::sendEvent(w, &leave);
    return DROPEFFECT_NONE;
  }
  // No button is passed because it is already up, so the target's key state in Drop has no
  // MK_LBUTTON.
  QDropEvent drop(QPointF(at), allowed, mime.get(), Qt::NoButton, mods);
  QApplication::sendEvent(w, &drop);
  return taken(drop);
}
