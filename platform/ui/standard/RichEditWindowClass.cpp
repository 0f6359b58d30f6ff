// The "RICHEDIT50W" window over a native rich-text editor: the text as plain text with CR LF
// breaks, the selection, character formats of the selection, the event mask, and the size
// request sent to the parent as the content grows or shrinks, and the formatting rectangle the
// text keeps inside the window.
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <cmath>
#include <memory>

#include "platform/ui/standard/RichEdit.h"
#include "platform/ui/window/internal/NativeWidgets.h"

namespace {

// The offset in twips is kept exactly beside the raised or lowered look.
constexpr int kOffsetProperty = QTextFormat::UserProperty + 1;

// The editor together with the state the message handlers share: the event mask, the values last
// told to the parent, so that repeats can be dropped, and the insets of the formatting rectangle.
class TRichEditWidget : public TScrollAreaWidget<QTextEdit> {
 public:
  using TScrollAreaWidget<QTextEdit>::TScrollAreaWidget;
  DWORD EventMask = 0;
  // No real height is -1, so the first request is not taken for a repeat.
  int LastRequest = -1;
  int LastSelStart = 0, LastSelEnd = 0;  // the selection last told to the parent
  // The formatting rectangle (EM_SETRECT) as insets from the client edges; the text keeps them
  // through new texts and sizes. Without one, the document's own margin of a pixel.
  bool HasFormatRect = false;
  QMargins FormatInsets;
  void SetFormatInsets(bool Has, const QMargins& Insets) {
    HasFormatRect = Has;
    FormatInsets = Insets;
    ApplyFormatInsets();
  }
  // The viewport stands inside the insets less the frame and the document's margin, so that the
  // text begins on the rectangle's edge; the band around it is painted in the edit's colour. The
  // insets are in the window's coordinates, which right to left does not mirror.
  void ApplyFormatInsets() {
    // Qt already keeps this distance between the widget's edge and the text. With a margin of 1
    // and a frame of 1, an inset of 4 needs a viewport margin of only 2, and an inset below 2
    // gives 0.
    const int m = int(document()->documentMargin()) + frameWidth();
    QMargins v;
    if (HasFormatRect) {
      v = QMargins(std::max(0, FormatInsets.left() - m), std::max(0, FormatInsets.top() - m),
                   std::max(0, FormatInsets.right() - m), std::max(0, FormatInsets.bottom() - m));
    }
    if (v != ViewportInsets) setViewportMargins(v);
    ViewportInsets = v;
  }
  QMargins ViewportInsets;  // as set on the scroll area
  // The answer to EM_GETRECT. It is worked out from the present size, so it follows the window
  // when that is resized after EM_SETRECT.
  QRect FormatRect() const {
    if (HasFormatRect) return rect().marginsRemoved(FormatInsets);
    const int m = int(document()->documentMargin()) + frameWidth();
    return rect().marginsRemoved(QMargins(m, m, m, m));
  }
};

TRichEditWidget* RichOf(TWindowHandle* h) { return static_cast<TRichEditWidget*>(h->Widget); }

// Qt also counts the document's closing paragraph mark, hence the - 1: "a", a break and "b" are 4
// characters to Qt and give a length of 3.
int RichTextLength(QTextEdit* e) { return e->document()->characterCount() - 1; }

// Brings the editor in line with the window's style bits. It runs at creation and again on
// WM_STYLECHANGED, so a setting that is to last has to be in h->Style or h->ExStyle.
void ApplyStyle(TWindowHandle* h, TRichEditWidget* e) {
  const DWORD s = h->Style;
  e->setReadOnly(s & ES_READONLY);
  e->setFrameShape(((s & WS_BORDER) || (h->ExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))) ? QFrame::StyledPanel
                                                                                           : QFrame::NoFrame);
  e->setLayoutDirection(DirectionOf(h->ExStyle));
  e->setLineWrapMode((s & ES_AUTOHSCROLL) ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
  // The bars are either always on or always off, so the width left for wrapping does not jump as
  // the text grows.
  e->setVerticalScrollBarPolicy((s & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  e->setHorizontalScrollBarPolicy((s & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  QTextOption o = e->document()->defaultTextOption();
  o.setTextDirection(DirectionOf(h->ExStyle));
  e->document()->setDefaultTextOption(o);
  e->ApplyFormatInsets();  // the frame may have changed under it
}

// The size the content needs, told to the parent (ENM_REQUESTRESIZE); Always: even when it did
// not change since the last request.
void RequestResize(TWindowHandle* h, TRichEditWidget* e, bool Always) {
  // Always overrides the event mask as well, so EM_REQUESTRESIZE gets its answer even when
  // ENM_REQUESTRESIZE is not set.
  if (!(e->EventMask & ENM_REQUESTRESIZE) && !Always) return;
  const int frame = 2 * e->frameWidth();
  const QMargins insets = e->ViewportInsets;  // the formatting rectangle's
  double docHeight = e->document()->documentLayout()->documentSize().height();
  if (!e->isVisible()) {
    // A hidden editor is not laid out: a copy is, at the editor's width.
    std::unique_ptr<QTextDocument> copy(e->document()->clone());
    // The copy wraps at the width the text really has: 200 wide with a frame of 2 and insets of 4
    // and 4 leaves 190. The floor of 1 matters because Qt takes a negative width to mean no
    // wrapping.
    copy->setTextWidth(std::max(1, e->width() - frame - insets.left() - insets.right()));
    docHeight = copy->size().height();
  }
  // Rounded up so that the last line is not cut: 30.2 with a frame of 2 and no insets asks for 33.
  const int height = int(std::ceil(docHeight)) + frame + insets.top() + insets.bottom();
  if (!Always && height == e->LastRequest) return;
  // Stored before the parent is told. A parent that resizes the edit in its handler can bring
  // control back here, and the equal height then ends the exchange.
  e->LastRequest = height;
  HWND parent = GetParent(h);
  if (!parent) return;
  REQRESIZE r;
  r.nmhdr.hwndFrom = h;
  r.nmhdr.idFrom = UINT_PTR(h->Id);
  r.nmhdr.code = EN_REQUESTRESIZE;
  r.rc = RECT{0, 0, e->width(), height};
  // The record lives on this stack frame, so the receiver must copy what it needs and not keep the
  // pointer.
  TDispatchScope scope;
  DeliverMessage(parent, WM_NOTIFY, WPARAM(h->Id), reinterpret_cast<LPARAM>(&r));
}

// A moved caret or a changed selection, told to the parent (ENM_SELCHANGE) once per change.
void NotifySelection(TWindowHandle* h, TRichEditWidget* e) {
  const QTextCursor c = e->textCursor();
  const int start = c.selectionStart(), end = c.selectionEnd();
  if (start == e->LastSelStart && end == e->LastSelEnd) return;
  // Remembered even when the mask is off, so that switching ENM_SELCHANGE on later does not report
  // an old change.
  e->LastSelStart = start;
  e->LastSelEnd = end;
  if (!(e->EventMask & ENM_SELCHANGE)) return;
  HWND parent = GetParent(h);
  if (!parent) return;
  SELCHANGE n;
  n.nmhdr.hwndFrom = h;
  n.nmhdr.idFrom = UINT_PTR(h->Id);
  n.nmhdr.code = EN_SELCHANGE;
  n.chrg.cpMin = LONG(start);
  n.chrg.cpMax = LONG(end);
  n.seltyp = start == end ? SEL_EMPTY : SEL_TEXT;
  TDispatchScope scope;
  DeliverMessage(parent, WM_NOTIFY, WPARAM(h->Id), reinterpret_cast<LPARAM>(&n));
}

QWidget* CreateRichEdit(TWindowHandle* h, QWidget* Parent, const CREATESTRUCT& Cs) {
  auto* e = new TRichEditWidget(h, Parent);
  e->setAcceptRichText(false);
  e->setTabChangesFocus(false);
  e->setPlainText(PlainText(ToQString(Cs.lpszName)));
  e->document()->setModified(false);
  // Has to come before ApplyStyle, which reads the margin to work out the viewport insets.
  e->document()->setDocumentMargin(1);
  // Fills the part of the widget that the inset viewport leaves uncovered.
  e->setAutoFillBackground(true);
  e->setBackgroundRole(QPalette::Base);
  ApplyStyle(h, e);
  // The handlers capture the handle and look it up through LiveWindow on each signal, so a signal
  // that comes after the window is gone does nothing. They are connected last, which keeps the
  // initial text and style from being reported as changes.
  HWND wnd = h;
  QObject::connect(e, &QTextEdit::textChanged, e, [wnd] {
    if (TWindowHandle* x = LiveWindow(wnd)) NotifyParent(x, EN_CHANGE);
  });
  auto selection = [wnd] {
    if (TWindowHandle* x = LiveWindow(wnd))
      if (auto* w = RichOf(x)) NotifySelection(x, w);
  };
  // One caret move can raise both signals; NotifySelection compares with the last range and tells
  // the parent once.
  QObject::connect(e, &QTextEdit::cursorPositionChanged, e, selection);
  QObject::connect(e, &QTextEdit::selectionChanged, e, selection);
  QObject::connect(e->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, e, [wnd] {
    if (TWindowHandle* x = LiveWindow(wnd))
      if (auto* w = RichOf(x)) RequestResize(x, w, false);
  });
  return e;
}

// Red sits in the lowest byte: red 0x12, green 0x34 and blue 0x56 give 0x563412.
COLORREF ToColorRef(const QColor& c) { return COLORREF(c.red() | (c.green() << 8) | (c.blue() << 16)); }

// Describes a character in full: attributes the format leaves open are taken from Base, so the
// mask can name every field.
CHARFORMATW FormatOf(const QTextCharFormat& f, const QFont& Base) {
  CHARFORMATW cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET;
  const QFont font = f.font().resolve(Base);
  if (font.bold()) cf.dwEffects |= CFE_BOLD;
  if (font.italic()) cf.dwEffects |= CFE_ITALIC;
  if (font.underline()) cf.dwEffects |= CFE_UNDERLINE;
  if (font.strikeOut()) cf.dwEffects |= CFE_STRIKEOUT;
  // A font sized in pixels has no point size, and 8 points stand in for it. The height is then in
  // twips: 8.25 points become 165.
  const double pt = font.pointSizeF() > 0 ? font.pointSizeF() : 8.0;
  cf.yHeight = LONG(std::lround(pt * 20));
  // The exact offset is preferred, because the vertical alignment only tells raised from lowered.
  // The 40 and -40 serve text that has the alignment but no stored offset.
  if (f.hasProperty(kOffsetProperty))
    cf.yOffset = LONG(f.intProperty(kOffsetProperty));
  else if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
    cf.yOffset = 40;
  else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
    cf.yOffset = -40;
  if (f.hasProperty(QTextFormat::ForegroundBrush))
    cf.crTextColor = ToColorRef(f.foreground().color());
  else
    cf.dwEffects |= CFE_AUTOCOLOR;
  // 31 characters at most, so that the zero-filled array of 32 keeps its terminator.
  const QString face = font.family().left(31);
  std::copy_n(reinterpret_cast<const Char*>(face.utf16()), face.size(), cf.szFaceName);
  return cf;
}

// Sets only the properties the mask names. The result is merged into existing text, so a property
// left out here keeps the value that text already has.
QTextCharFormat ToFormat(const CHARFORMATW& cf) {
  QTextCharFormat f;
  const DWORD m = cf.dwMask;
  if (m & CFM_BOLD) f.setFontWeight((cf.dwEffects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
  if (m & CFM_ITALIC) f.setFontItalic(cf.dwEffects & CFE_ITALIC);
  if (m & CFM_UNDERLINE) f.setFontUnderline(cf.dwEffects & CFE_UNDERLINE);
  if (m & CFM_STRIKEOUT) f.setFontStrikeOut(cf.dwEffects & CFE_STRIKEOUT);
  if ((m & CFM_SIZE) && cf.yHeight > 0) f.setFontPointSize(cf.yHeight / 20.0);
  if (m & CFM_COLOR) {
    if (cf.dwEffects & CFE_AUTOCOLOR)
      f.setForeground(QBrush());
    else
      f.setForeground(QColor(int(cf.crTextColor & 0xFF), int((cf.crTextColor >> 8) & 0xFF),
                             int((cf.crTextColor >> 16) & 0xFF)));
  }
  if (m & CFM_FACE) {
    // The count stops at 32 because a name that fills the array has no terminator. An empty name
    // leaves the face alone.
    size_t n = 0;
    while (n < 32 && cf.szFaceName[n]) ++n;
    if (n) f.setFontFamilies(QStringList{ToQString(String(cf.szFaceName, n))});
  }
  if (m & CFM_OFFSET) {
    // The number is kept beside the alignment so that FormatOf can give back exactly what was set,
    // 60 twips as 60.
    f.setProperty(kOffsetProperty, int(cf.yOffset));
    f.setVerticalAlignment(cf.yOffset > 0   ? QTextCharFormat::AlignSuperScript
                           : cf.yOffset < 0 ? QTextCharFormat::AlignSubScript
                                            : QTextCharFormat::AlignNormal);
  }
  return f;
}

bool CharFormatMessage(TWindowHandle* h, TRichEditWidget* e, TMessage& M) {
  auto* cf = reinterpret_cast<CHARFORMATW*>(M.LParam);
  // Only the format record this edit knows.
  if (!cf || cf->cbSize != sizeof(CHARFORMATW)) {
    M.Result = 0;
    return true;
  }
  if (M.Msg == EM_GETCHARFORMAT) {
    QTextCursor c = e->textCursor();
    QTextCharFormat f = e->currentCharFormat();
    if (M.WParam & SCF_SELECTION) {
      // The first selected character's format.
      if (c.hasSelection()) {
        QTextCursor at(e->document());
        // QTextCursor::charFormat describes the character before the cursor, so the cursor goes
        // one past the start: for a selection from 3 to 7 it stands at 4 and reads character 3.
        at.setPosition(std::min(c.selectionStart() + 1, RichTextLength(e)));
        f = at.charFormat();
      }
    } else {
      f = QTextCharFormat();
    }
    const UINT size = cf->cbSize;
    *cf = FormatOf(f, e->document()->defaultFont());
    cf->cbSize = size;
    M.Result = LRESULT(cf->dwMask);
    return true;
  }
  const QTextCharFormat f = ToFormat(*cf);
  // Silences the editor's own signals, so a change of format is not reported as EN_CHANGE. The
  // layout is a separate object and still reports a new size, so the parent hears of it when
  // larger characters need more room.
  QSignalBlocker block(e);
  if (M.WParam & SCF_ALL) {
    // A cursor of its own does the work, which leaves the user's selection and caret where they
    // are.
    QTextCursor all(e->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(f);
  } else if (M.WParam & SCF_SELECTION) {
    // With nothing selected this sets the format of what is typed next at the caret.
    e->mergeCurrentCharFormat(f);
  } else {
    // The default format: everything, and what is typed later.
    QTextCursor all(e->document());
    all.select(QTextCursor::Document);
    all.mergeCharFormat(f);
    e->mergeCurrentCharFormat(f);
  }
  (void)h;
  M.Result = 1;
  return true;
}

bool SelectionMessage(TRichEditWidget* e, TMessage& M) {
  switch (M.Msg) {
    case EM_GETSEL: {
      QTextCursor c = e->textCursor();
      const int start = c.selectionStart(), end = c.selectionEnd();
      if (M.WParam) *reinterpret_cast<DWORD*>(M.WParam) = DWORD(start);
      if (M.LParam) *reinterpret_cast<DWORD*>(M.LParam) = DWORD(end);
      // The packed result has 16 bits for each end and stops at 65535; a start of 70000 comes back
      // whole only through the pointers.
      M.Result = LRESULT(MAKELONG(std::min(start, 0xFFFF), std::min(end, 0xFFFF)));
      return true;
    }
    case EM_SETSEL: {
      QTextCursor c = e->textCursor();
      const Integer start = Integer(M.WParam), end = Integer(M.LParam);
      const int len = RichTextLength(e);
      // A negative start drops the selection and leaves the caret in place. A negative end means
      // the end of the text, so 0 and -1 select everything.
      if (start < 0) {
        c.clearSelection();
      } else {
        // The start becomes the anchor and the end the caret, so 5 and 2 select backwards. Both
        // are held to the length because Qt ignores a position outside the document.
        c.setPosition(std::min(int(start), len));
        c.setPosition(end < 0 ? len : std::min(int(end), len), QTextCursor::KeepAnchor);
      }
      e->setTextCursor(c);
      return true;
    }
    case EM_REPLACESEL: {
      const Char* s = reinterpret_cast<const Char*>(M.LParam);
      // Inserting replaces the selection; a null pointer inserts nothing and so just deletes it.
      e->textCursor().insertText(s ? PlainText(ToQString(String(s))) : QString());
      return true;
    }
    default: return false;
  }
}

bool RichEditMessage(TWindowHandle* h, TMessage& M) {
  TRichEditWidget* e = RichOf(h);
  if (!e) return false;
  TDispatchScope scope;
  switch (M.Msg) {
    case WM_SETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_GETTEXT: {
      QString t = e->toPlainText();
      // Callers see two characters for each break, while the positions in SelectionMessage count
      // one. "a", a break and "b" have a text length of 4 but positions from 0 to 3.
      t.replace(QChar(u'\n'), QStringLiteral("\r\n"));
      return NativeTextMessage(M, t, [e](const QString& v) {
        e->setPlainText(PlainText(v));
        e->document()->setModified(false);
      });
    }
    case EM_GETCHARFORMAT:
    case EM_SETCHARFORMAT: return CharFormatMessage(h, e, M);
    case EM_SETEVENTMASK:
      M.Result = LRESULT(e->EventMask);
      e->EventMask = DWORD(M.LParam);
      return true;
    case EM_GETEVENTMASK: M.Result = LRESULT(e->EventMask); return true;
    case EM_REQUESTRESIZE: RequestResize(h, e, true); return true;
    case EM_SETRECT:
    case EM_SETRECTNP: {
      // The window's coordinates; a null rectangle gives back the default.
      const TRect* r = reinterpret_cast<const TRect*>(M.LParam);
      // The rectangle is turned into distances from the present edges. In a client area of 200 by
      // 50, the rectangle 4,3,190,45 becomes insets of 4, 3, 10 and 5, and the right one stays 10
      // when the window grows.
      const QRect client = e->rect();
      if (!r)
        e->SetFormatInsets(false, QMargins());
      else
        e->SetFormatInsets(true, QMargins(std::max(0, r->Left), std::max(0, r->Top),
                                          std::max(0, client.width() - r->Right),
                                          std::max(0, client.height() - r->Bottom)));
      if (M.Msg == EM_SETRECT) e->viewport()->update();
      return true;
    }
    case EM_GETRECT:
      if (auto* r = reinterpret_cast<TRect*>(M.LParam)) {
        // QRect's right and bottom are the last pixels inside, so the 1 added to each turns them
        // into the exclusive edges of TRect.
        const QRect f = e->FormatRect();
        *r = TRect(f.left(), f.top(), f.right() + 1, f.bottom() + 1);
      }
      return true;
    case EM_GETMODIFY: M.Result = e->document()->isModified() ? 1 : 0; return true;
    case EM_SETMODIFY: e->document()->setModified(M.WParam != 0); return true;
    case EM_GETLINECOUNT: M.Result = e->document()->blockCount(); return true;
    case EM_SETREADONLY:
      e->setReadOnly(M.WParam != 0);
      // The style bit follows the editor, as ApplyStyle sets read-only from it and would otherwise
      // undo this at the next style change.
      if (M.WParam) h->Style |= ES_READONLY;
      else h->Style &= ~ES_READONLY;
      M.Result = 1;
      return true;
    case WM_GETDLGCODE: M.Result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS; return true;
    case WM_SETFONT: {
      const QFont f = NativeWidgetFont(reinterpret_cast<HFONT>(M.WParam));
      e->setFont(f);
      // The document's default font is also the base FormatOf resolves against, so formats read
      // later show the new font where the text sets none of its own.
      e->document()->setDefaultFont(f);
      return true;
    }
    case WM_STYLECHANGED: ApplyStyle(h, e); return true;
    default: return SelectionMessage(e, M);
  }
}

}  // namespace

void RegisterRichEditWindowClass() {
  // Makes a second call harmless: the class is registered once under its name.
  if (FindWindowClass(u"RICHEDIT50W")) return;
  TWindowClass rich;
  rich.Name = u"RICHEDIT50W";
  rich.Style = CS_DBLCLKS;
  rich.CursorId = IDC_IBEAM;
  rich.CreateWidget = CreateRichEdit;
  rich.ClassMessage = RichEditMessage;
  RegisterNativeClass(std::move(rich));
}
