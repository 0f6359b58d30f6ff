// The multi-line "EDIT" window (ES_MULTILINE) over a native plain-text editor. Its text reaches
// callers with CR LF line breaks and its character positions count a line break as two, so the
// edit messages mean the same for one line and for many.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/ui/window/internal/NativeWidgets.h"

namespace {

// Adds the length limit, which QPlainTextEdit does not have, and opens its protected viewport
// margins to the message handlers. The limit is applied by those handlers, not by the widget.
class TMemoWidget : public TScrollAreaWidget<QPlainTextEdit> {
 public:
  using TScrollAreaWidget<QPlainTextEdit>::TScrollAreaWidget;
  int MaxLength = 0;  // 0: no limit
  // The formatting rectangle (EM_SETRECT): the text area kept in from the window's edges.
  void SetTextMargins(const QMargins& M) { setViewportMargins(M); }
  QMargins TextMargins() const { return viewportMargins(); }
};

// The cast is unchecked, so h must be a window whose widget came from CreateMemo. A null Widget
// stays null, which MemoMessage tests for.
TMemoWidget* MemoOf(TWindowHandle* h) { return static_cast<TMemoWidget*>(h->Widget); }

// The editor's line breaks as CR LF.
QString WinText(const QString& Plain) {
  QString t = Plain;
  t.replace(QChar(u'\n'), QStringLiteral("\r\n"));
  return t;
}

// Positions: the editor's (one per line break) and the caller's (two per line break).
int ToWin(QTextDocument* d, int Pos) {
  // A block's number equals the count of breaks before it, and each adds one position. In "ab",
  // break, "cd" the editor has "c" at 3 and the caller at 4. A position outside the document gets
  // the count of all breaks.
  QTextBlock b = d->findBlock(Pos);
  return Pos + (b.isValid() ? b.blockNumber() : d->blockCount() - 1);
}

// Walks the blocks until one reaches WinPos. In "ab", CR LF, "cd", position 3 lies between CR and
// LF: block 0 ends at 2, block 1 starts at 4, and the clamp turns the offset -1 into 0, giving the
// start of "cd", editor position 3. A position past the end lands at the end of the last block.
int FromWin(QTextDocument* d, int WinPos) {
  int line = 0;
  for (QTextBlock b = d->begin(); b.isValid(); b = b.next(), ++line) {
    int start = b.position() + line;  // the block's start as the caller counts
    // A block's length includes its separator, which is not part of the line.
    int len = b.length() - 1;
    if (WinPos <= start + len || !b.next().isValid()) return b.position() + std::clamp(WinPos - start, 0, len);
  }
  return 0;
}

// The document counts a closing separator even when empty, hence the subtraction. A line break
// counts as one here, and so it does towards MaxLength.
int TextLength(QPlainTextEdit* e) { return e->document()->characterCount() - 1; }

// Derives the editor's look and behaviour from the window's style bits. It runs at creation and
// again on WM_STYLECHANGED, so a setting changed elsewhere must also be recorded in the bits or it
// is lost here.
void ApplyMemoStyle(TWindowHandle* h, TMemoWidget* e) {
  DWORD s = h->Style;
  e->setReadOnly(s & ES_READONLY);
  e->setFrameShape(((s & WS_BORDER) || (h->ExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))) ? QFrame::StyledPanel
                                                                                           : QFrame::NoFrame);
  e->setLayoutDirection(DirectionOf(h->ExStyle));
  e->setLineWrapMode((s & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  e->setVerticalScrollBarPolicy((s & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  e->setHorizontalScrollBarPolicy((s & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Alignment applies to every paragraph.
  Qt::Alignment a = (s & ES_CENTER) ? Qt::AlignHCenter : (s & ES_RIGHT) ? (Qt::AlignRight | Qt::AlignAbsolute)
                                                                        : (Qt::AlignLeft | Qt::AlignAbsolute);
  // Text options affect the layout, not the text. Signals are held back so that setting them is
  // not reported to the parent as an edit.
  QSignalBlocker block(e);
  QSignalBlocker blockDoc(e->document());
  QTextOption o = e->document()->defaultTextOption();
  o.setAlignment(a);
  o.setTextDirection(DirectionOf(h->ExStyle));
  e->document()->setDefaultTextOption(o);
}

void Insert(TMemoWidget* e, const QString& Text) {
  QString t = PlainText(Text);
  if (e->MaxLength > 0) {
    QTextCursor c = e->textCursor();
    // The selection is about to be replaced, so its length counts as free. With a limit of 10, a
    // text of 9 and 3 selected, room is 10 - (9 - 3) = 4 and "abcdef" is cut to "abcd". Text
    // already over the limit can make room negative, which is taken as 0.
    int room = e->MaxLength - (TextLength(e) - (c.selectionEnd() - c.selectionStart()));
    if (room < int(t.size())) t = t.left(std::max(0, room));
  }
  e->insertPlainText(t);
}

QWidget* CreateMemo(TWindowHandle* h, QWidget* Parent, const CREATESTRUCT& Cs) {
  auto* e = new TMemoWidget(h, Parent);
  e->setTabChangesFocus(false);
  // The first text and styles are set before textChanged is connected, so creating the window
  // sends no change notifications.
  e->setPlainText(PlainText(ToQString(Cs.lpszName)));
  e->document()->setModified(false);
  ApplyMemoStyle(h, e);
  // The handler keeps the window handle and looks it up each time. The parent may destroy the
  // window while handling EN_UPDATE, so it is looked up again before EN_CHANGE.
  HWND wnd = h;
  QObject::connect(e, &QPlainTextEdit::textChanged, e, [wnd] {
    if (TWindowHandle* x = LiveWindow(wnd)) {
      NotifyParent(x, EN_UPDATE);
      if ((x = LiveWindow(wnd))) NotifyParent(x, EN_CHANGE);
    }
  });
  return e;
}

// The selection and what replaces it, in the caller's positions.
bool MemoSelectionMessage(TMemoWidget* e, TMessage& M) {
  QTextDocument* d = e->document();
  switch (M.Msg) {
    case EM_GETSEL: {
      QTextCursor c = e->textCursor();
      int start = ToWin(d, c.selectionStart()), end = ToWin(d, c.selectionEnd());
      if (M.WParam) *reinterpret_cast<DWORD*>(M.WParam) = DWORD(start);
      if (M.LParam) *reinterpret_cast<DWORD*>(M.LParam) = DWORD(end);
      // The result packs both ends into 16 bits each, capped at 65535: a start of 70000 reads as
      // 65535 here, while the pointers above receive the full value.
      M.Result = LRESULT(MAKELONG(std::min(start, 0xFFFF), std::min(end, 0xFFFF)));
      return true;
    }
    case EM_SETSEL: {
      QTextCursor c = e->textCursor();
      Integer start = Integer(M.WParam), end = Integer(M.LParam);
      // A negative start drops the selection and leaves the caret where it is.
      if (start < 0) {
        c.clearSelection();
      } else {
        int len = TextLength(e);
        int s = FromWin(d, start);
        // A negative end means the end of the text, so 0 and -1 select everything. The anchor is
        // set at the start and the caret moves to the end.
        int t = end < 0 ? len : FromWin(d, end);
        c.setPosition(std::min(s, len));
        c.setPosition(std::min(t, len), QTextCursor::KeepAnchor);
      }
      e->setTextCursor(c);
      return true;
    }
    case EM_REPLACESEL: {
      // Read-only restrains the user, not the program: it is lifted for the replacement and then
      // restored. The length limit still applies, and a null string counts as empty text.
      bool readOnly = e->isReadOnly();
      e->setReadOnly(false);
      const Char* s = reinterpret_cast<const Char*>(M.LParam);
      Insert(e, s ? ToQString(String(s)) : QString());
      e->setReadOnly(readOnly);
      return true;
    }
    default: return false;
  }
}

// The modified flag, the length limit, read-only, undo and the clipboard.
bool MemoStateMessage(TWindowHandle* h, TMemoWidget* e, TMessage& M) {
  QTextDocument* d = e->document();
  switch (M.Msg) {
    case EM_GETMODIFY: M.Result = d->isModified() ? 1 : 0; return true;
    case EM_SETMODIFY: d->setModified(M.WParam != 0); return true;
    // The cap keeps the value positive as an int; a larger one could turn negative and then read
    // as no limit. With 0, meaning no limit, EM_GETLIMITTEXT reports the cap itself.
    case EM_LIMITTEXT: e->MaxLength = int(std::min<WPARAM>(M.WParam, 0x7FFFFFFE)); return true;
    case EM_GETLIMITTEXT: M.Result = e->MaxLength > 0 ? e->MaxLength : 0x7FFFFFFE; return true;
    case EM_SETREADONLY:
      e->setReadOnly(M.WParam != 0);
      // The style bit follows the editor's state, since ApplyMemoStyle sets read-only from that
      // bit the next time styles change.
      if (M.WParam) h->Style |= ES_READONLY;
      else h->Style &= ~ES_READONLY;
      M.Result = 1;
      return true;
    case EM_CANUNDO: M.Result = d->isUndoAvailable() ? 1 : 0; return true;
    case EM_UNDO:
    case WM_UNDO:
      // The answer is taken before undoing, because the undo may use up the last step.
      M.Result = d->isUndoAvailable() ? 1 : 0;
      e->undo();
      return true;
    case EM_EMPTYUNDOBUFFER: d->clearUndoRedoStacks(); return true;
    case WM_CUT: e->cut(); return true;
    case WM_COPY: e->copy(); return true;
    case WM_PASTE: {
      // Through Insert, so the length limit holds for pasted text too.
      if (e->isReadOnly()) return true;
      if (const QMimeData* md = QGuiApplication::clipboard()->mimeData(); md && md->hasText()) Insert(e, md->text());
      return true;
    }
    case WM_CLEAR: e->textCursor().removeSelectedText(); return true;
    default: return false;
  }
}

// Lines, and the positions of characters on the screen.
bool MemoLineMessage(TMemoWidget* e, TMessage& M) {
  QTextDocument* d = e->document();
  switch (M.Msg) {
    case EM_SCROLLCARET: e->ensureCursorVisible(); return true;
    // Lines in these messages are the text's own lines; the rows made by wrapping are not counted.
    // An empty document has one.
    case EM_GETLINECOUNT: M.Result = d->blockCount(); return true;
    case EM_SETRECT:
    case EM_SETRECTNP: {
      const TRect* r = reinterpret_cast<const TRect*>(M.LParam);
      // Turns the rectangle into distances from the edges: in a window 200 wide, Left 5 and Right
      // 190 give margins of 5 and 10. Parts beyond the edges give 0, and a null pointer removes
      // the margins. EM_GETRECT reverses the sum.
      e->SetTextMargins(r ? QMargins(std::max(0, r->Left), std::max(0, r->Top), std::max(0, e->width() - r->Right),
                                     std::max(0, e->height() - r->Bottom))
                          : QMargins());
      return true;
    }
    case EM_GETRECT:
      if (auto* r = reinterpret_cast<TRect*>(M.LParam)) {
        const QMargins m = e->TextMargins();
        *r = TRect(m.left(), m.top(), e->width() - m.right(), e->height() - m.bottom());
      }
      return true;
    case EM_LINEINDEX: {
      Integer line = Integer(M.WParam);
      if (line < 0) line = e->textCursor().blockNumber();
      QTextBlock b = d->findBlockByNumber(int(line));
      // The -1 for a line that does not exist is what TCustomMemo::SetCaretPos tests for.
      M.Result = b.isValid() ? ToWin(d, b.position()) : -1;
      return true;
    }
    case EM_LINELENGTH: {
      Integer pos = Integer(M.WParam);
      // A negative position stands for the caret's line. The length leaves out the line break.
      QTextBlock b = pos < 0 ? e->textCursor().block() : d->findBlock(FromWin(d, int(pos)));
      M.Result = b.isValid() ? b.length() - 1 : 0;
      return true;
    }
    case EM_LINEFROMCHAR: {
      Integer pos = Integer(M.WParam);
      QTextBlock b = pos < 0 ? e->textCursor().block() : d->findBlock(FromWin(d, int(pos)));
      M.Result = b.isValid() ? b.blockNumber() : d->blockCount() - 1;
      return true;
    }
    case EM_GETLINE: {
      // wParam: the line; lParam: a buffer whose first Word holds its size in characters.
      QTextBlock b = d->findBlockByNumber(int(M.WParam));
      Char* buf = reinterpret_cast<Char*>(M.LParam);
      if (!b.isValid() || !buf) {
        M.Result = 0;
        return true;
      }
      // The size has to be read before the copy, which overwrites it. No closing zero is written,
      // so the caller must use the returned count.
      size_t room = size_t(buf[0]);
      QString t = b.text();
      size_t n = std::min(room, size_t(t.size()));
      std::copy_n(reinterpret_cast<const Char*>(t.utf16()), n, buf);
      M.Result = LRESULT(n);
      return true;
    }
    case EM_GETFIRSTVISIBLELINE: {
      QTextCursor c = e->cursorForPosition(QPoint(2, 2));
      M.Result = c.blockNumber();
      return true;
    }
    case EM_POSFROMCHAR: {
      QTextCursor c(d);
      c.setPosition(std::min(FromWin(d, int(M.WParam)), TextLength(e)));
      // The cursor rectangle is relative to the viewport, which the margins and frame shift within
      // the window, so it is mapped to the window. EM_CHARFROMPOS maps the other way.
      QRect r = e->cursorRect(c).translated(e->viewport()->mapTo(e, QPoint(0, 0)));
      M.Result = LRESULT(MAKELONG(r.left(), r.top()));
      return true;
    }
    case EM_CHARFROMPOS: {
      QPoint p = e->viewport()->mapFrom(e, QPoint(GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)));
      QTextCursor c = e->cursorForPosition(p);
      M.Result = LRESULT(MAKELONG(ToWin(d, c.position()), c.blockNumber()));
      return true;
    }
    default: return false;
  }
}

// What the editor takes of the keyboard, its font and its styles.
bool MemoInputMessage(TWindowHandle* h, TMemoWidget* e, TMessage& M) {
  switch (M.Msg) {
    case WM_GETDLGCODE: M.Result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS; return true;
    case WM_SETFONT: e->setFont(NativeWidgetFont(reinterpret_cast<HFONT>(M.WParam))); return true;
    // Returning true uses the character up here; returning false leaves it unhandled by this
    // function. Insert steps in when there is a limit or a forced case to apply, as the editor
    // knows neither.
    case WM_CHAR: {
      Char c = Char(M.WParam);
      if (e->isReadOnly()) return false;
      if (c == u'\r') {
        // A break needs one free place once the selection is gone: with a limit of 5 and 5
        // characters, Return is swallowed, but with one of them selected 4 remain and it passes.
        if (e->MaxLength > 0 && TextLength(e) - (e->textCursor().selectionEnd() - e->textCursor().selectionStart()) >= e->MaxLength)
          return true;
        return false;
      }
      if (c < 0x20) return false;
      QString t{QChar(char16_t(c))};
      if (h->Style & ES_UPPERCASE) t = t.toUpper();
      if (h->Style & ES_LOWERCASE) t = t.toLower();
      if (e->MaxLength > 0 || (h->Style & (ES_UPPERCASE | ES_LOWERCASE))) {
        Insert(e, t);
        return true;
      }
      return false;
    }
    case WM_STYLECHANGED: ApplyMemoStyle(h, e); return true;
    default: return false;
  }
}

bool MemoMessage(TWindowHandle* h, TMessage& M) {
  TMemoWidget* e = MemoOf(h);
  if (!e) return false;
  TDispatchScope scope;
  switch (M.Msg) {
    case WM_SETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETTEXT:
      // Callers read the text with CR LF, so its length counts each break as two. New text
      // replaces everything, bypasses MaxLength and leaves the memo unmodified.
      return NativeTextMessage(M, WinText(e->toPlainText()), [e](const QString& t) {
        e->setPlainText(PlainText(t));
        e->document()->setModified(false);
      });
    default:
      // The groups are asked in turn until one answers true. No message appears in two of them, so
      // their order does not affect the result; false means that none handled it.
      return MemoSelectionMessage(e, M) || MemoStateMessage(h, e, M) || MemoLineMessage(e, M) ||
             MemoInputMessage(h, e, M);
  }
}

}  // namespace

// These two functions are the way in from other code, as everything above sits in the unnamed
// namespace.
QWidget* CreateMultiLineEdit(TWindowHandle* h, QWidget* Parent, const CREATESTRUCT& Cs) { return CreateMemo(h, Parent, Cs); }
bool MultiLineEditMessage(TWindowHandle* h, TMessage& M) { return MemoMessage(h, M); }
