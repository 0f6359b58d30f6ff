// The standard window classes over native widgets: "EDIT" (a line edit) and "BUTTON" (push
// button, check box, radio button, group box). Each class makes its widget from the window's
// styles, answers its messages (EM_*, BM_*, WM_SETTEXT ...) from the widget, and tells the
// parent window of changes with WM_COMMAND notifications.
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <map>

#include "platform/text/TextEngine.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/window/internal/NativeWidgets.h"
#include "platform/ui/window/internal/WindowHandle.h"

// Resolved through the platform's face substitution, so widgets show the same faces as
// everything drawn through the text engine.
QFont NativeWidgetFont(HFONT Font) {
  LOGFONT lf{};
  // A null or unreadable font handle gives Qt's default font.
  if (!Font || !GetObject(Font, sizeof(lf), &lf)) return QFont();
  TFontDesc desc;
  desc.FaceName = String(lf.lfFaceName);
  desc.Height = lf.lfHeight;
  desc.Weight = lf.lfWeight;
  desc.Italic = lf.lfItalic != 0;
  desc.CharSet = lf.lfCharSet;
  const TTextFont* tf = SelectTextFont(desc);
  QFont f;
  if (tf) {
    // Each font file is loaded into Qt once, and the map remembers the family name Qt gave it.
    // When loading fails, the face's own family name is stored, so the file is not tried again at
    // the next call.
    static std::map<String, QString> families;
    auto it = families.find(tf->FileName());
    if (it == families.end()) {
      int id = QFontDatabase::addApplicationFont(ToQString(tf->FileName()));
      QStringList names = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
      it = families.emplace(tf->FileName(), names.isEmpty() ? ToQString(tf->FamilyName()) : names.front()).first;
    }
    f.setFamily(it->second);
    // Rounds to the nearest whole pixel, so 12.6 becomes 13, and keeps at least 1, because Qt does
    // not accept a pixel size of 0.
    f.setPixelSize(std::max(1, int(tf->PixelSize() + 0.5)));
  } else {
    // With no matching face, the size comes from the requested height. A LOGFONT height may be
    // negative to mean the character height, so -13 gives 13 pixels.
    f.setPixelSize(std::max(1, int(std::abs(lf.lfHeight))));
  }
  f.setBold(lf.lfWeight >= FW_SEMIBOLD);
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  return f;
}

void NotifyParent(TWindowHandle* h, Word Code) {
  HWND wnd = h;
  HWND parent = GetParent(wnd);
  // For an owned top-level window GetParent returns the owner, so the child test keeps
  // notifications from going to a window that is not a real parent.
  if (!parent || !h->IsChild()) return;
  TDispatchScope scope;
  // The low word carries the control's id, the high word the notification code, and lParam the
  // sender's handle, which is the layout that CNCommand reads with WParamHi.
  DeliverMessage(parent, WM_COMMAND, MAKEWPARAM(Integer(h->Id), Code), reinterpret_cast<LPARAM>(wnd));
}

// Answers the three text messages for any widget: the caller passes the present text and a
// function that stores a new one. Returns false for other messages, so that the caller can try its
// own.
bool NativeTextMessage(TMessage& M, const QString& Text, const std::function<void(const QString&)>& Set) {
  switch (M.Msg) {
    case WM_SETTEXT: {
      const Char* s = reinterpret_cast<const Char*>(M.LParam);
      Set(s ? ToQString(String(s)) : QString());
      M.Result = 1;
      return true;
    }
    case WM_GETTEXTLENGTH: M.Result = Text.size(); return true;
    case WM_GETTEXT: {
      Char* buf = reinterpret_cast<Char*>(M.LParam);
      if (!buf || M.WParam == 0) {
        M.Result = 0;
        return true;
      }
      // WParam counts the closing zero as well, so one place is kept for it. With a buffer of 5
      // and the text "abcdef", four characters and the zero are written and the result is 4.
      size_t n = std::min<size_t>(size_t(Text.size()), size_t(M.WParam) - 1);
      std::copy_n(reinterpret_cast<const Char*>(Text.utf16()), n, buf);
      buf[n] = 0;
      M.Result = LRESULT(n);
      return true;
    }
    default: return false;
  }
}

namespace {

// ---- EDIT

class TEditWidget : public TBridgedWidget<QLineEdit> {
 public:
  using TBridgedWidget<QLineEdit>::TBridgedWidget;
  // The caret's rectangle at a character position.
  QRect CaretRectAt(int Pos) {
    // Qt tells a caret's rectangle only for the present cursor position, so the cursor is moved
    // and put back. Signals are blocked so that nobody hears of the detour.
    QSignalBlocker block(this);
    int cursor = cursorPosition();
    int selStart = selectionStart();
    int selLength = selectedText().size();
    bool caretAtStart = selStart >= 0 && cursor == selStart;
    setCursorPosition(Pos);
    QRect r = cursorRect();
    if (selStart >= 0) {
      // A selection made backwards has its caret at the start, and a negative length restores
      // that. For characters 2 to 5 with the caret at 2, this calls setSelection(5, -3); a
      // positive length would leave the caret at 5.
      if (caretAtStart) setSelection(selStart + selLength, -selLength);
      else setSelection(selStart, selLength);
    } else {
      setCursorPosition(cursor);
    }
    return r;
  }
};

// The cast is unchecked and holds only for single-line edits, so EditMessage sends ES_MULTILINE
// windows elsewhere before calling this.
TEditWidget* EditOf(TWindowHandle* h) { return static_cast<TEditWidget*>(h->Widget); }

// Runs at creation and again on each WM_STYLECHANGED, so what it reads from the style must match
// the present state. Messages that change such a setting directly also update h->Style for this
// reason.
void ApplyEditStyle(TWindowHandle* h, QLineEdit* e) {
  DWORD s = h->Style;
  e->setReadOnly(s & ES_READONLY);
  e->setFrame((s & WS_BORDER) || (h->ExStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
  e->setLayoutDirection(DirectionOf(h->ExStyle));
  Qt::Alignment a = Qt::AlignVCenter;
  // The alignment is a number in the two low bits. AlignAbsolute stops Qt from mirroring left and
  // right in a right-to-left layout; TCustomEdit::CreateParams has already swapped them, and a
  // second swap would undo it.
  switch (s & 0x3) {
    case ES_CENTER: a |= Qt::AlignHCenter; break;
    case ES_RIGHT: a |= Qt::AlignRight | Qt::AlignAbsolute; break;
    default: a |= Qt::AlignLeft | Qt::AlignAbsolute; break;
  }
  e->setAlignment(a);
  if (s & ES_NUMBER) {
    // Digits as Persian and Arabic keyboards type them count as digits too.
    if (!e->validator())
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9\u0660-\u0669\u06F0-\u06F9]*")), e));
  } else if (e->validator()) {
    // Qt does not delete a validator when it is replaced, so it is detached first and then deleted
    // here. Without that, each switch of ES_NUMBER would leave one behind until the edit is
    // destroyed.
    const QValidator* v = e->validator();
    e->setValidator(nullptr);
    delete v;
  }
  // This only turns the password mode on. It is turned off by EM_SETPASSWORDCHAR with 0, which
  // also clears the style bit.
  if (s & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
}

QWidget* CreateEdit(TWindowHandle* h, QWidget* Parent, const CREATESTRUCT& Cs) {
  if (Cs.style & ES_MULTILINE) return CreateMultiLineEdit(h, Parent, Cs);
  auto* e = new TEditWidget(h, Parent);
  e->setText(ToQString(Cs.lpszName));
  e->setMaxLength(0x7FFFFFFE);
  e->setModified(false);
  ApplyEditStyle(h, e);
  // The signal handler keeps the window handle, not the pointer, and looks it up each time. A
  // parent may destroy the edit while it handles EN_UPDATE, so the lookup is repeated before
  // EN_CHANGE. The connection comes after the initial setText, so the creation text sends no
  // notification.
  HWND wnd = h;
  QObject::connect(e, &QLineEdit::textChanged, e, [wnd](const QString&) {
    if (TWindowHandle* x = LiveWindow(wnd)) {
      NotifyParent(x, EN_UPDATE);
      if ((x = LiveWindow(wnd))) NotifyParent(x, EN_CHANGE);
    }
  });
  return e;
}

// The selection and what replaces it.
bool EditSelectionMessage(TEditWidget* e, TMessage& M) {
  switch (M.Msg) {
    case EM_GETSEL: {
      // Qt reports a selection start of -1 when nothing is selected, so the cursor position then
      // serves as both start and end.
      int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
      int end = e->hasSelectedText() ? e->selectionEnd() : start;
      // Either pointer may be null. They receive the full positions, while the packed result has
      // only 16 bits for each and stops at 65535.
      if (M.WParam) *reinterpret_cast<DWORD*>(M.WParam) = DWORD(start);
      if (M.LParam) *reinterpret_cast<DWORD*>(M.LParam) = DWORD(end);
      M.Result = LRESULT(MAKELONG(std::min(start, 0xFFFF), std::min(end, 0xFFFF)));
      return true;
    }
    case EM_SETSEL: {
      int len = int(e->text().size());
      // The cast to Integer brings a -1 back as a negative number from the wider parameter.
      int start = int(Integer(M.WParam));
      int end = int(Integer(M.LParam));
      // A negative start only removes the selection and leaves the caret where it is.
      if (start < 0) {
        e->deselect();
        return true;
      }
      // Positions are fitted to the text: for "abcdef", 0 and -1 select 0 to 6, and 9 and 9 put
      // the caret at 6. A start greater than the end is kept and gives a negative length, so 5 and
      // 2 select the same characters as 2 and 5 with the caret at 2.
      if (end < 0 || end > len) end = len;
      start = std::min(start, len);
      e->setSelection(start, end - start);
      if (start == end) e->setCursorPosition(start);
      return true;
    }
    case EM_REPLACESEL: {
      const Char* s = reinterpret_cast<const Char*>(M.LParam);
      // Read-only stops the user, not the program, so it is lifted for the insertion and then put
      // back as it was. The insertion still goes through the validator, so a digits-only edit
      // refuses other text.
      bool readOnly = e->isReadOnly();
      e->setReadOnly(false);
      e->insert(s ? ToQString(String(s)) : QString());
      e->setReadOnly(readOnly);
      return true;
    }
    default: return false;
  }
}

// The modified flag, the length limit, read-only, the password character, undo and the
// clipboard.
bool EditStateMessage(TWindowHandle* h, TEditWidget* e, TMessage& M) {
  switch (M.Msg) {
    case EM_GETMODIFY: M.Result = e->isModified() ? 1 : 0; return true;
    case EM_SETMODIFY: e->setModified(M.WParam != 0); return true;
    // A limit of 0 means no limit and becomes the same large maximum that CreateEdit sets; greater
    // values are cut to it.
    case EM_LIMITTEXT: e->setMaxLength(M.WParam == 0 ? 0x7FFFFFFE : int(std::min<WPARAM>(M.WParam, 0x7FFFFFFE))); return true;
    case EM_GETLIMITTEXT: M.Result = e->maxLength(); return true;
    case EM_SETREADONLY:
      e->setReadOnly(M.WParam != 0);
      // The style bit follows the widget. Otherwise the next WM_STYLECHANGED, for example from
      // SetNumbersOnly, would make ApplyEditStyle bring back the old read-only state.
      if (M.WParam) h->Style |= ES_READONLY;
      else h->Style &= ~ES_READONLY;
      M.Result = 1;
      return true;
    case EM_SETPASSWORDCHAR: {
      Char c = Char(M.WParam);
      if (c) {
        e->setEchoMode(QLineEdit::Password);
        // The style sheet takes the character as its code number, so '*' is written as 42.
        e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: %1; }").arg(int(c)));
        h->Style |= ES_PASSWORD;
      } else {
        e->setEchoMode(QLineEdit::Normal);
        e->setStyleSheet(QString());
        // If the bit stayed, the next ApplyEditStyle would switch the edit back to password mode.
        h->Style &= ~ES_PASSWORD;
      }
      return true;
    }
    case EM_GETPASSWORDCHAR:
      M.Result = e->echoMode() == QLineEdit::Normal ? 0 : e->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, e);
      return true;
    case EM_CANUNDO: M.Result = e->isUndoAvailable() ? 1 : 0; return true;
    case EM_UNDO:
    case WM_UNDO:
      // Read before the undo, since undoing the last step would make the answer 0 although
      // something was undone.
      M.Result = e->isUndoAvailable() ? 1 : 0;
      e->undo();
      return true;
    case EM_EMPTYUNDOBUFFER: {
      // The line edit forgets its history only when its text is set: keep what it shows.
      QSignalBlocker block(e);
      // Setting the text clears the modified flag, drops the selection and moves the cursor to the
      // end, so all three are saved and restored. The blocked signals keep the parent from
      // receiving change notifications for unchanged text.
      bool modified = e->isModified();
      int cursor = e->cursorPosition();
      int selStart = e->selectionStart();
      int selLength = int(e->selectedText().size());
      e->setText(e->text());
      e->setModified(modified);
      if (selStart >= 0) e->setSelection(selStart, selLength);
      else e->setCursorPosition(cursor);
      return true;
    }
    case WM_CUT: e->cut(); return true;
    case WM_COPY: e->copy(); return true;
    case WM_PASTE: e->paste(); return true;
    case WM_CLEAR: e->del(); return true;
    default: return false;
  }
}

// Lines (an edit has one), positions of characters and the formatting rectangle.
bool EditGeometryMessage(TEditWidget* e, TMessage& M) {
  switch (M.Msg) {
    // The line edit keeps its cursor in view by itself, so there is nothing to do beyond reporting
    // the message as handled.
    case EM_SCROLLCARET: return true;
    case EM_GETLINECOUNT: M.Result = 1; return true;
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR:
    case EM_GETFIRSTVISIBLELINE: M.Result = 0; return true;
    case EM_LINELENGTH: M.Result = e->text().size(); return true;
    case EM_POSFROMCHAR: {
      QRect r = e->CaretRectAt(int(M.WParam));
      M.Result = LRESULT(MAKELONG(r.center().x(), r.top()));
      return true;
    }
    case EM_CHARFROMPOS: {
      int pos = e->cursorPositionAt(QPoint(GET_X_LPARAM(M.LParam), GET_Y_LPARAM(M.LParam)));
      // The low word is the character index and the high word the line, which is 0 in a
      // single-line edit.
      M.Result = LRESULT(MAKELONG(pos, 0));
      return true;
    }
    case EM_SETRECT:
    case EM_SETRECTNP: {
      const TRect* r = reinterpret_cast<const TRect*>(M.LParam);
      if (!r) e->setTextMargins(0, 0, 0, 0);
      else
        e->setTextMargins(std::max(0, r->Left), std::max(0, r->Top), std::max(0, e->width() - r->Right),
                          std::max(0, e->height() - r->Bottom));
      return true;
    }
    case EM_GETRECT: {
      if (auto* r = reinterpret_cast<TRect*>(M.LParam)) {
        QMargins m = e->textMargins();
        *r = TRect(m.left(), m.top(), e->width() - m.right(), e->height() - m.bottom());
      }
      return true;
    }
    case EM_SETMARGINS: {
      QMargins m = e->textMargins();
      // Bit 1 selects the left margin, taken from the low word, and bit 2 the right one, from the
      // high word. A margin whose bit is not set keeps its value.
      if (M.WParam & 1) m.setLeft(LOWORD(uintptr_t(M.LParam)));
      if (M.WParam & 2) m.setRight(HIWORD(uintptr_t(M.LParam)));
      e->setTextMargins(m);
      return true;
    }
    default: return false;
  }
}

// The balloon an edit shows under itself (EM_SHOWBALLOONTIP): the title bold, the text below it.
// Unlike a tool tip it outlives the release of the key that was refused; the next key pressed in
// the edit, the edit losing the focus or hiding, a click on it, or ten seconds take it away.
class TEditBalloon : public QLabel {
 public:
  TEditBalloon() : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("EditBalloon"));
    setTextFormat(Qt::RichText);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(6);
    FTimer.setSingleShot(true);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Dismiss(); });
  }
  void ShowUnder(QWidget* Edit, const QString& Html) {
    // One balloon serves all edits, so the previous edit is released first. Otherwise its event
    // filter would stay installed.
    Dismiss();
    FEdit = Edit;
    Edit->installEventFilter(this);
    setLayoutDirection(Edit->layoutDirection());
    setFont(Edit->font());
    setText(Html);
    // The size must be settled before the position, because the right-to-left placement uses the
    // balloon's width.
    adjustSize();
    QPoint at = Edit->mapToGlobal(QPoint(0, Edit->height()));
    // Lines up the right edges: an edit at 200 that is 120 wide with a balloon 180 wide puts the
    // balloon at 140, and both end at 320.
    if (Edit->layoutDirection() == Qt::RightToLeft) at.rx() += Edit->width() - width();
    move(at);
    show();
    raise();
    FTimer.start(10000);
  }
  // May be called when nothing is shown. FEdit turns null by itself when the edit is destroyed, so
  // the filter is removed only from a living widget.
  void Dismiss() {
    FTimer.stop();
    if (FEdit) FEdit->removeEventFilter(this);
    FEdit.clear();
    hide();
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (Watched == FEdit) {
      switch (E->type()) {
        case QEvent::KeyPress: {
          const int key = static_cast<QKeyEvent*>(E)->key();
          // The skipped range holds Shift, Ctrl, Alt and the lock keys. Pressing one of them does
          // not yet type anything, so the balloon stays.
          if (key < Qt::Key_Shift || key > Qt::Key_ScrollLock) Dismiss();
          break;
        }
        case QEvent::FocusOut:
        case QEvent::Hide:
        case QEvent::MouseButtonPress: Dismiss(); break;
        default: break;
      }
    }
    // The filter only watches: false lets the edit receive the event as usual.
    return false;
  }
  void mousePressEvent(QMouseEvent*) override { Dismiss(); }

 private:
  QPointer<QWidget> FEdit;
  QTimer FTimer;
};

TEditBalloon& EditBalloon() {
  // Made on first use and left to the application's end, as the tool tip it stands for.
  static QPointer<TEditBalloon> balloon;
  if (!balloon) balloon = new TEditBalloon;
  return *balloon;
}

}  // namespace

// Takes a plain QWidget, since the balloon needs only its position, font and layout direction.
// Returns false for messages other than the two balloon ones.
bool EditBalloonMessage(QWidget* e, TMessage& M) {
  switch (M.Msg) {
    case EM_SHOWBALLOONTIP: {
      const auto* b = reinterpret_cast<const EDITBALLOONTIP*>(M.LParam);
      if (!b) {
        M.Result = 0;
        return true;
      }
      // The text goes into rich text, so it is escaped before any tags are added: "a<b" shows as
      // typed, and only the line breaks put in afterwards act as markup.
      auto q = [](const Char* s) { return s ? QString::fromUtf16(s).toHtmlEscaped() : QString(); };
      QString title = q(b->pszTitle), text = q(b->pszText).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
      // Both values are passed in one arg call, which fills the places in a single pass. With two
      // chained calls, a "%2" inside the title would be replaced by the text.
      QString html = title.isEmpty() ? text : QStringLiteral("<b>%1</b><br>%2").arg(title, text);
      // The edit's reading order, not the first letter's: «x» پذیرفته نشد reads from the right.
      if (e->layoutDirection() == Qt::RightToLeft) html = QStringLiteral("<div dir=\"rtl\">%1</div>").arg(html);
      EditBalloon().ShowUnder(e, html);
      M.Result = 1;
      return true;
    }
    case EM_HIDEBALLOONTIP:
      EditBalloon().Dismiss();
      M.Result = 1;
      return true;
    default: return false;
  }
}

namespace {

// What the edit takes of the keyboard, its font and its styles.
bool EditInputMessage(TWindowHandle* h, TEditWidget* e, TMessage& M) {
  switch (M.Msg) {
    // Asks for characters and arrow keys, so that dialog navigation leaves them to the edit. Tab
    // is not asked for and still moves the focus.
    case WM_GETDLGCODE: M.Result = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS; return true;
    case WM_SETFONT: e->setFont(NativeWidgetFont(reinterpret_cast<HFONT>(M.WParam))); return true;
    case WM_CHAR: {
      // The case styles change what is typed before the edit takes it.
      Char c = Char(M.WParam);
      // Without a case style, or for control characters such as Backspace (0x08), the message is
      // left unhandled here. With ES_UPPERCASE a typed "a" is inserted as "A".
      if (!(h->Style & (ES_UPPERCASE | ES_LOWERCASE)) || c < 0x20) return false;
      QString t{QChar(char16_t(c))};
      e->insert((h->Style & ES_UPPERCASE) ? t.toUpper() : t.toLower());
      return true;
    }
    case WM_STYLECHANGED: ApplyEditStyle(h, e); return true;
    default: return false;
  }
}

bool EditMessage(TWindowHandle* h, TMessage& M) {
  // Must come first, because EditOf casts to the single-line widget.
  if (h->Style & ES_MULTILINE) return MultiLineEditMessage(h, M);
  TEditWidget* e = EditOf(h);
  if (!e) return false;
  TDispatchScope scope;
  // Text set by message counts as unmodified, which is why TCustomEdit::CreateWnd sends its saved
  // flag after the window has its text.
  auto setText = [e](const QString& t) {
    e->setText(t);
    e->setModified(false);
  };
  // The groups are tried in turn and the first that knows the message ends the chain. False at the
  // end tells the caller that the message was not handled here.
  return NativeTextMessage(M, e->text(), setText) || EditSelectionMessage(e, M) || EditStateMessage(h, e, M) ||
         EditGeometryMessage(e, M) || EditBalloonMessage(e, M) || EditInputMessage(h, e, M);
}

// ---- BUTTON

template <class QtButton>
class TButtonWidget : public TBridgedWidget<QtButton> {
 public:
  TButtonWidget(TWindowHandle* Wnd, QWidget* Parent, bool AutoCheck)
      : TBridgedWidget<QtButton>(Wnd, Parent), FAutoCheck(AutoCheck) {}

 protected:
  // A check box or radio button that is not "auto" changes its state only when told.
  void nextCheckState() override {
    if (FAutoCheck) QtButton::nextCheckState();
  }

 private:
  bool FAutoCheck;
};

// Gives null for a group box, which is not a button in Qt, so callers test the result.
QAbstractButton* ButtonOf(TWindowHandle* h) { return qobject_cast<QAbstractButton*>(h->Widget); }

void SetButtonText(QWidget* w, const QString& Text) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(Text);
    // The accelerator is the window layer's (dialog characters): Qt's own shortcut would click twice.
    b->setShortcut(QKeySequence());
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(Text);
  }
}

QString ButtonText(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  return QString();
}

QWidget* CreateButton(TWindowHandle* h, QWidget* Parent, const CREATESTRUCT& Cs) {
  // The type is one number in the low bits, not a set of flags, so it is masked and compared as a
  // whole.
  DWORD type = DWORD(Cs.style) & BS_TYPEMASK;
  QWidget* w = nullptr;
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
      auto* c = new TButtonWidget<QCheckBox>(h, Parent, type == BS_AUTOCHECKBOX || type == BS_AUTO3STATE);
      c->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
      w = c;
      break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      auto* r = new TButtonWidget<QRadioButton>(h, Parent, type == BS_AUTORADIOBUTTON);
      // Qt then clears the other radio buttons of the same parent when one is checked. The plain
      // type leaves that to the program.
      r->setAutoExclusive(type == BS_AUTORADIOBUTTON);
      w = r;
      break;
    }
    case BS_GROUPBOX: w = new TBridgedWidget<QGroupBox>(h, Parent); break;
    default: {
      auto* p = new TButtonWidget<QPushButton>(h, Parent, false);
      // Qt would otherwise let buttons in its dialogs answer Enter by themselves. Here Enter goes
      // through TButton::CMDialogKey.
      p->setAutoDefault(false);
      p->setDefault(type == BS_DEFPUSHBUTTON);
      w = p;
      break;
    }
  }
  w->setLayoutDirection(DirectionOf(Cs.dwExStyle));
  // The box of a check box or radio button: right of the caption with BS_LEFTTEXT, else left.
  if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
    w->setLayoutDirection((Cs.style & BS_LEFTTEXT) ? Qt::RightToLeft : Qt::LeftToRight);
  SetButtonText(w, ToQString(Cs.lpszName));
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    HWND wnd = h;
    // Qt emits clicked for the mouse, the keyboard and click(), but not for setChecked. So
    // BM_CLICK notifies the parent and BM_SETCHECK does not.
    QObject::connect(b, &QAbstractButton::clicked, b, [wnd] {
      if (TWindowHandle* x = LiveWindow(wnd)) NotifyParent(x, BN_CLICKED);
    });
  }
  return w;
}

bool ButtonMessage(TWindowHandle* h, TMessage& M) {
  QWidget* w = h->Widget;
  if (!w) return false;
  TDispatchScope scope;
  if (NativeTextMessage(M, ButtonText(w), [w](const QString& t) { SetButtonText(w, t); })) return true;
  QAbstractButton* b = ButtonOf(h);
  DWORD type = h->Style & BS_TYPEMASK;
  switch (M.Msg) {
    case BM_GETCHECK:
      if (auto* c = qobject_cast<QCheckBox*>(w)) M.Result = c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE : c->isChecked() ? BST_CHECKED : BST_UNCHECKED;
      else M.Result = b && b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
      return true;
    case BM_SETCHECK:
      if (auto* c = qobject_cast<QCheckBox*>(w)) {
        c->setCheckState(M.WParam == BST_INDETERMINATE ? Qt::PartiallyChecked : M.WParam == BST_CHECKED ? Qt::Checked : Qt::Unchecked);
      } else if (auto* r = qobject_cast<QRadioButton*>(w)) {
        // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
        // suspended for the change. Checking a button this way also leaves its neighbours as they
        // are.
        bool exclusive = r->autoExclusive();
        r->setAutoExclusive(false);
        r->setChecked(M.WParam == BST_CHECKED);
        r->setAutoExclusive(exclusive);
      }
      return true;
    case BM_GETSTATE: {
      // Asks through the window instead of the widget, so a window procedure that answers
      // BM_GETCHECK itself is respected. The pushed and focus bits are then added to the check
      // value.
      LRESULT s = SendMessage(h, BM_GETCHECK, 0, 0);
      if (b && b->isDown()) s |= BST_PUSHED;
      if (w->hasFocus()) s |= BST_FOCUS;
      M.Result = s;
      return true;
    }
    case BM_SETSTATE:
      if (b) b->setDown(M.WParam != 0);
      return true;
    case BM_CLICK:
      if (b && b->isEnabled()) b->click();
      return true;
    case BM_SETSTYLE: {
      DWORD style = DWORD(M.WParam) & BS_TYPEMASK;
      // Only the switch between a plain and a default push button is carried out, since the other
      // types are different widgets chosen at creation. The stored style is what
      // TButton::SetButtonStyle compares with next time.
      if (auto* p = qobject_cast<QPushButton*>(w); p && (style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON)) {
        p->setDefault(style == BS_DEFPUSHBUTTON);
        h->Style = (h->Style & ~BS_TYPEMASK) | style;
      }
      return true;
    }
    case WM_GETDLGCODE:
      switch (type) {
        case BS_GROUPBOX: M.Result = DLGC_STATIC; break;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: M.Result = DLGC_BUTTON | DLGC_RADIOBUTTON; break;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
        case BS_3STATE:
        case BS_AUTO3STATE: M.Result = DLGC_BUTTON; break;
        // The type was read from h->Style, so the answer follows an earlier BM_SETSTYLE, and
        // dialog code can tell which push button is the default.
        default: M.Result = DLGC_BUTTON | (type == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON); break;
      }
      return true;
    case WM_SETFONT: w->setFont(NativeWidgetFont(reinterpret_cast<HFONT>(M.WParam))); return true;
    default: return false;
  }
}

}  // namespace


void SetNativeColors(HWND Wnd, COLORREF Text, COLORREF Back) {
  TWindowHandle* h = LiveWindow(Wnd);
  if (!h || !h->Widget || !h->Class || !h->Class->Native) return;
  QPalette p = h->Widget->palette();
  QColor text(GetRValue(Text), GetGValue(Text), GetBValue(Text));
  QColor back(GetRValue(Back), GetGValue(Back), GetBValue(Back));
  // Entry fields, scroll areas and combo boxes draw with Text on Base. The other widgets draw with
  // the window and button roles, so those are set together.
  if (qobject_cast<QLineEdit*>(h->Widget) || qobject_cast<QAbstractScrollArea*>(h->Widget) ||
      qobject_cast<QComboBox*>(h->Widget)) {
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Base, back);
  } else {
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Button, back);
    p.setColor(QPalette::Window, back);
  }
  // Setting a palette sends a change event and repaints, so an equal one is not set again.
  if (p != h->Widget->palette()) h->Widget->setPalette(p);
}

// Has to run before the first edit or button window is made, because TCustomEdit and TButton name
// these classes in CreateParams. Each entry joins a function that creates the widget with one that
// answers its messages.
void RegisterStandardWindowClasses() {
  TWindowClass edit;
  edit.Name = u"EDIT";
  edit.Style = CS_DBLCLKS;
  edit.CursorId = IDC_IBEAM;
  edit.CreateWidget = CreateEdit;
  edit.ClassMessage = EditMessage;
  RegisterNativeClass(std::move(edit));

  TWindowClass button;
  button.Name = u"BUTTON";
  button.Style = CS_DBLCLKS;
  button.CursorId = IDC_ARROW;
  button.CreateWidget = CreateButton;
  button.ClassMessage = ButtonMessage;
  RegisterNativeClass(std::move(button));
}
