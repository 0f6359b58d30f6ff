// Keyboard and mouse: virtual keys and Qt keys, key data, the keyboard state, synthetic input
// through the backend's input handling, and cursors.
#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QImageReader>
#include <QBuffer>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <array>
#include <map>

#include "platform/classes/Resources.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/graphics/internal/DcQt.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/window/internal/WindowHandle.h"

// The backend's entry points for input as from the window system (exported by QtGui for its
// test library).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
Q_GUI_EXPORT bool qt_handleKeyEvent(QWindow* window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
                                    const QString& text, bool autorep, ushort count);

// The object an HCURSOR points to. Unshared handles belong to the caller, who frees them with
// DestroyCursor; shared ones sit in caches that are kept until the process ends.
class TCursorHandle {
 public:
  QCursor Cursor;
  // Set by the caching functions. DestroyCursor refuses such a handle, and MirroredCursor mirrors
  // no other kind.
  bool Shared = false;
};

namespace {

// Indexed by virtual key: bit 0x80 means the key is down, bit 0x01 is its toggle. Mouse buttons
// are not read from here; GetKeyState takes them from MouseButtonState.
std::array<Byte, 256> KeyStates{};
Qt::MouseButtons MouseButtonState;
// The last cursor passed to SetCursor. It does not own the handle, so DestroyCursor clears it when
// that handle is freed.
HCURSOR CurrentCursor = nullptr;
// The blank override cursor is in force while this is negative; see ShowCursor.
Integer CursorShowCount = 0;

struct TKeyMap {
  int Qt;
  Word Vk;
};
// Searched in both directions, and the first match wins, so the order of entries matters. VK_OEM_1
// gives Key_Semicolon because that entry stands before Key_Colon, and VK_RETURN gives Key_Return
// rather than Key_Enter. An alternative Qt key for a virtual key must therefore come after the
// main one.
const TKeyMap KeyTable[] = {
    {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Tab, VK_TAB},          {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Print, VK_SNAPSHOT},  {Qt::Key_Clear, VK_CLEAR},      {Qt::Key_Home, VK_HOME},
    {Qt::Key_End, VK_END},         {Qt::Key_Left, VK_LEFT},        {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},        {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_Shift, VK_SHIFT},      {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Meta, VK_LWIN},       {Qt::Key_Alt, VK_MENU},         {Qt::Key_AltGr, VK_RMENU},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Menu, VK_APPS},       {Qt::Key_Help, VK_HELP},        {Qt::Key_Space, VK_SPACE},
    {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1},      {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},   {Qt::Key_Comma, VK_OEM_COMMA},  {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},   {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_AsciiTilde, VK_OEM_3}, {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5},  {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},  {Qt::Key_Exclam, '1'},          {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},     {Qt::Key_Dollar, '4'},          {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},    {Qt::Key_Ampersand, '7'},       {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},      {Qt::Key_ParenRight, '0'},
};

// X11 key codes of the main block, as the keys of a US keyboard.
Word VirtualKeyOfScanCode(quint32 Code) {
  static const char Row1[] = "1234567890";
  static const char Row2[] = "QWERTYUIOP";
  static const char Row3[] = "ASDFGHJKL";
  static const char Row4[] = "ZXCVBNM";
  // Each range is exactly as long as its row, so the index stays inside the string. Code 40 lies
  // in 38 to 46 and gives Row3[2], which is 'D'.
  if (Code >= 10 && Code <= 19) return Word(Row1[Code - 10]);
  if (Code >= 24 && Code <= 33) return Word(Row2[Code - 24]);
  if (Code >= 38 && Code <= 46) return Word(Row3[Code - 38]);
  if (Code >= 52 && Code <= 58) return Word(Row4[Code - 52]);
  switch (Code) {
    case 20: return VK_OEM_MINUS;
    case 21: return VK_OEM_PLUS;
    case 34: return VK_OEM_4;
    case 35: return VK_OEM_6;
    case 47: return VK_OEM_1;
    case 48: return VK_OEM_7;
    case 49: return VK_OEM_3;
    case 51: return VK_OEM_5;
    case 59: return VK_OEM_COMMA;
    case 60: return VK_OEM_PERIOD;
    case 61: return VK_OEM_2;
    // Zero tells VirtualKeyOfQtKey that the position is unknown, and it then falls back to
    // VK_PACKET or 0.
    default: return 0;
  }
}

// Set-1 scan codes of the keys (MapVirtualKey).
Word ScanCodeOf(Word Vk) {
  // Built on the first call and kept. Several keys share a code, such as VK_LEFT and VK_NUMPAD4
  // with 75; IsExtendedKey supplies the bit that tells them apart.
  static const std::map<Word, Word> codes = [] {
    std::map<Word, Word> m = {
        {VK_ESCAPE, 1},     {VK_OEM_MINUS, 12}, {VK_OEM_PLUS, 13}, {VK_BACK, 14},     {VK_TAB, 15},
        {VK_OEM_4, 26},     {VK_OEM_6, 27},     {VK_RETURN, 28},   {VK_CONTROL, 29},  {VK_LCONTROL, 29},
        {VK_RCONTROL, 29},  {VK_OEM_1, 39},     {VK_OEM_7, 40},    {VK_OEM_3, 41},    {VK_SHIFT, 42},
        {VK_LSHIFT, 42},    {VK_OEM_5, 43},     {VK_OEM_COMMA, 51}, {VK_OEM_PERIOD, 52}, {VK_OEM_2, 53},
        {VK_RSHIFT, 54},    {VK_MULTIPLY, 55},  {VK_MENU, 56},     {VK_LMENU, 56},    {VK_RMENU, 56},
        {VK_SPACE, 57},     {VK_CAPITAL, 58},   {VK_NUMLOCK, 69},  {VK_SCROLL, 70},   {VK_HOME, 71},
        {VK_NUMPAD7, 71},   {VK_UP, 72},        {VK_NUMPAD8, 72},  {VK_PRIOR, 73},    {VK_NUMPAD9, 73},
        {VK_SUBTRACT, 74},  {VK_LEFT, 75},      {VK_NUMPAD4, 75},  {VK_CLEAR, 76},    {VK_NUMPAD5, 76},
        {VK_RIGHT, 77},     {VK_NUMPAD6, 77},   {VK_ADD, 78},      {VK_END, 79},      {VK_NUMPAD1, 79},
        {VK_DOWN, 80},      {VK_NUMPAD2, 80},   {VK_NEXT, 81},     {VK_NUMPAD3, 81},  {VK_INSERT, 82},
        {VK_NUMPAD0, 82},   {VK_DELETE, 83},    {VK_DECIMAL, 83},  {VK_F11, 87},      {VK_F12, 88},
        {VK_DIVIDE, 53},    {VK_LWIN, 91},      {VK_RWIN, 92},     {VK_APPS, 93},
    };
    const char* rows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const Word starts[] = {2, 16, 30, 44};
    // Scan codes run on along each row of letters or digits: 'A' starts the third row at 30, so
    // 'D', at index 2, gets 32.
    for (int r = 0; r < 4; ++r)
      for (int i = 0; rows[r][i]; ++i) m[Word(rows[r][i])] = Word(starts[r] + i);
    // Only F1 to F10 are consecutive (59 to 68). F11 and F12 are listed in the table above because
    // their codes, 87 and 88, do not continue the run.
    for (Word f = 0; f < 10; ++f) m[Word(VK_F1 + f)] = Word(59 + f);
    return m;
  }();
  auto it = codes.find(Vk);
  return it == codes.end() ? 0 : it->second;
}

// Tells whether bit 24 of the key data is set. GetKeyNameText relies on the same bit to name code
// 75 "Left" when it is set and "Num 4" when it is clear.
bool IsExtendedKey(Word Vk) {
  switch (Vk) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_NUMLOCK:
    case VK_DIVIDE:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
    case VK_SNAPSHOT: return true;
    default: return false;
  }
}

// Gives the text a key types on a US layout, or an empty string. Only Shift is considered, not the
// Caps Lock toggle: 'A' is 65, and without Shift 65 + 32 gives 'a'.
QString TextOfVirtualKey(Word Vk, bool Shift) {
  if (Vk >= 'A' && Vk <= 'Z') return QString(QChar(Shift ? Vk : Vk + 32));
  if (Vk >= '0' && Vk <= '9') {
    // Indexed by the digit's value, so the string starts with the character above 0: Shift with
    // '2' gives shifted[2], '@'.
    static const char shifted[] = ")!@#$%^&*(";
    return QString(QChar(Shift ? shifted[Vk - '0'] : char(Vk)));
  }
  if (Vk >= VK_NUMPAD0 && Vk <= VK_NUMPAD9) return QString(QChar('0' + (Vk - VK_NUMPAD0)));
  switch (Vk) {
    case VK_SPACE: return QStringLiteral(" ");
    case VK_RETURN: return QStringLiteral("\r");
    case VK_TAB: return QStringLiteral("\t");
    case VK_BACK: return QStringLiteral("\b");
    case VK_ESCAPE: return QString(QChar(27));
    case VK_OEM_MINUS: return Shift ? QStringLiteral("_") : QStringLiteral("-");
    case VK_OEM_PLUS: return Shift ? QStringLiteral("+") : QStringLiteral("=");
    case VK_OEM_COMMA: return Shift ? QStringLiteral("<") : QStringLiteral(",");
    case VK_OEM_PERIOD: return Shift ? QStringLiteral(">") : QStringLiteral(".");
    case VK_OEM_2: return Shift ? QStringLiteral("?") : QStringLiteral("/");
    case VK_OEM_1: return Shift ? QStringLiteral(":") : QStringLiteral(";");
    case VK_OEM_7: return Shift ? QStringLiteral("\"") : QStringLiteral("'");
    case VK_MULTIPLY: return QStringLiteral("*");
    case VK_ADD: return QStringLiteral("+");
    case VK_SUBTRACT: return QStringLiteral("-");
    case VK_DECIMAL: return QStringLiteral(".");
    case VK_DIVIDE: return QStringLiteral("/");
    default: return QString();
  }
}

// Prefers the window holding the focus widget, then the active window, then the focus window of
// QGuiApplication. The result can be null, also when a widget was found whose window has no native
// handle yet; SendKeyboardInput then drops the input.
QWindow* KeyboardTargetWindow() {
  if (QWidget* f = QApplication::focusWidget())
    if (QWidget* w = f->window()) return w->windowHandle();
  if (QWidget* a = QApplication::activeWindow()) return a->windowHandle();
  return QGuiApplication::focusWindow();
}

QWidget* MouseTargetWidget(const QPoint& Global) {
  // A widget that has grabbed the mouse gets the events wherever the pointer is, so a drag goes on
  // outside its bounds.
  if (QWidget* g = QWidget::mouseGrabber()) return g;
  return QApplication::widgetAt(Global);
}

// Written by MoveCursorTo. Once it is set, CursorPosition answers with it and no longer asks
// QCursor::pos(), so relative moves add up even where the platform ignores setPos.
QPoint VirtualCursor;
bool HaveVirtualCursor = false;

QPoint CursorPosition() {
  EnsureWindowLayer();
  if (HaveVirtualCursor) return VirtualCursor;
  return QCursor::pos();
}

void MoveCursorTo(const QPoint& P) {
  VirtualCursor = P;
  HaveVirtualCursor = true;
  QCursor::setPos(P);
}

// The mask drops the top bit, so the int stays non-negative once the tick count passes 2^31.
int Timestamp() { return int(GetTickCount() & 0x7FFFFFFF); }

// Plays one mouse record in a fixed order: move, then buttons, then wheel, so clicks and wheel
// turns happen at the new position. One record may carry several flags, and a press is sent before
// the release of the same button.
void SendMouseInput(const MOUSEINPUT& mi) {
  QPoint pos = CursorPosition();
  if (mi.dwFlags & MOUSEEVENTF_MOVE) {
    if (mi.dwFlags & MOUSEEVENTF_ABSOLUTE) {
      QScreen* s = QGuiApplication::primaryScreen();
      QRect g = s ? s->geometry() : QRect(0, 0, 1024, 768);
      // Absolute coordinates divide the primary screen into 65536 steps each way: dx 32768 on a
      // screen 1920 wide at x 0 gives 960. The product is formed in 64 bits, so large values do
      // not overflow before the division.
      pos = QPoint(g.x() + int(Int64(mi.dx) * g.width() / 65536), g.y() + int(Int64(mi.dy) * g.height() / 65536));
    } else {
      pos += QPoint(mi.dx, mi.dy);
    }
    MoveCursorTo(pos);
  }
  Qt::KeyboardModifiers mods = CurrentModifiers();
  // The target is looked up anew for each event, because handling the previous one may have
  // opened, closed or grabbed a window. MouseButtonState is read at the time of the call, while
  // the modifiers are those from the start of the record.
  auto deliver = [&](QEvent::Type type, Qt::MouseButton button) {
    QWidget* target = MouseTargetWidget(pos);
    QWindow* win = target && target->window() ? target->window()->windowHandle() : nullptr;
    if (!win) return;
    QPointF local = win->mapFromGlobal(pos);
    qt_handleMouseEvent(win, local, pos, MouseButtonState, button, type, mods, Timestamp());
  };
  if (mi.dwFlags & MOUSEEVENTF_MOVE) deliver(QEvent::MouseMove, Qt::NoButton);
  struct TButtonFlag {
    DWORD Down, Up;
    Qt::MouseButton Button;
  } buttons[] = {{MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, Qt::LeftButton},
                 {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, Qt::RightButton},
                 {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, Qt::MiddleButton}};
  for (const TButtonFlag& b : buttons) {
    if (mi.dwFlags & b.Down) {
      // The state changes before the event is sent, as Qt expects: a press lists its own button
      // among those held, and a release no longer does.
      MouseButtonState |= b.Button;
      deliver(QEvent::MouseButtonPress, b.Button);
    }
    if (mi.dwFlags & b.Up) {
      MouseButtonState &= ~Qt::MouseButtons(b.Button);
      deliver(QEvent::MouseButtonRelease, b.Button);
    }
  }
  if (mi.dwFlags & MOUSEEVENTF_WHEEL) {
    QWidget* target = MouseTargetWidget(pos);
    if (target) {
      QPointF local = target->mapFromGlobal(QPointF(pos));
      // The wheel delta is the low 16 bits read as signed: mouseData 0xFFFFFF88 becomes 0xFF88,
      // which is -120. Unlike the other events this one goes straight to the widget, so its local
      // position is relative to the widget and not to the window.
      QWheelEvent ev(local, QPointF(pos), QPoint(), QPoint(0, SmallInt(Word(mi.mouseData))), MouseButtonState, mods,
                     Qt::NoScrollPhase, false);
      QApplication::sendEvent(target, &ev);
    }
  }
}

// Turns one keyboard record into a key event for the target window. Without a target, or for a
// virtual key that has no Qt key, nothing is sent and the key state stays as it was.
void SendKeyboardInput(const KEYBDINPUT& ki) {
  QWindow* win = KeyboardTargetWindow();
  if (!win) return;
  bool up = (ki.dwFlags & KEYEVENTF_KEYUP) != 0;
  QEvent::Type type = up ? QEvent::KeyRelease : QEvent::KeyPress;
  // A character input has no key, only text, so key code 0 is sent with one UTF-16 unit. A
  // character outside the basic plane takes two inputs, one for each surrogate.
  if (ki.dwFlags & KEYEVENTF_UNICODE) {
    QString text(QChar(char16_t(ki.wScan)));
    qt_handleKeyEvent(win, type, 0, Qt::NoModifier, up ? QString() : text, false, 1);
    return;
  }
  int key = QtKeyOfVirtualKey(ki.wVk);
  if (!key) return;
  // The modifier keys change the state the next keys are read with.
  Qt::KeyboardModifiers mods = CurrentModifiers();
  bool shift = mods & Qt::ShiftModifier;
  // Releases carry no text, nor do keys pressed with Ctrl or Alt, so that a shortcut does not also
  // type its letter.
  QString text = (mods & (Qt::ControlModifier | Qt::AltModifier)) || up ? QString() : TextOfVirtualKey(ki.wVk, shift);
  // Ctrl with a letter yields the control character instead: Ctrl+C is 'C' - 'A' + 1 = 3.
  if ((mods & Qt::ControlModifier) && !up && ki.wVk >= 'A' && ki.wVk <= 'Z') text = QString(QChar(ki.wVk - 'A' + 1));
  if (ki.wVk >= VK_NUMPAD0 && ki.wVk <= VK_DIVIDE) mods |= Qt::KeypadModifier;
  // Recorded before the event goes out, because the modifiers sent below are read afresh: pressing
  // Shift is thus delivered with ShiftModifier already on.
  if (ki.wVk == VK_SHIFT || ki.wVk == VK_LSHIFT || ki.wVk == VK_RSHIFT || ki.wVk == VK_CONTROL ||
      ki.wVk == VK_LCONTROL || ki.wVk == VK_RCONTROL || ki.wVk == VK_MENU || ki.wVk == VK_LMENU || ki.wVk == VK_RMENU)
    NoteKeyState(ki.wVk, !up);
  qt_handleKeyEvent(win, type, key, CurrentModifiers(), text, false, 1);
}

Qt::CursorShape ShapeOfId(uintptr_t Id) {
  switch (Id) {
    case IDC_IBEAM: return Qt::IBeamCursor;
    case IDC_WAIT: return Qt::WaitCursor;
    case IDC_CROSS: return Qt::CrossCursor;
    case IDC_UPARROW: return Qt::UpArrowCursor;
    case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
    case IDC_SIZENESW: return Qt::SizeBDiagCursor;
    case IDC_SIZEWE: return Qt::SizeHorCursor;
    case IDC_SIZENS: return Qt::SizeVerCursor;
    case IDC_SIZEALL: return Qt::SizeAllCursor;
    case IDC_NO: return Qt::ForbiddenCursor;
    case IDC_HAND: return Qt::PointingHandCursor;
    case IDC_APPSTARTING: return Qt::BusyCursor;
    case IDC_HELP: return Qt::WhatsThisCursor;
    // LoadCursor turns away ids it does not know before it comes here, so this case stands for
    // IDC_ARROW.
    default: return Qt::ArrowCursor;
  }
}

// A cursor file (.cur): the first picture, with the hot spot of its directory entry.
HCURSOR CursorFromBytes(const QByteArray& Bytes) {
  // A 6-byte header and one 16-byte directory entry make 22 bytes. This check covers every u16
  // read below, the last of which ends at offset 11 + 2 = 13.
  if (Bytes.size() < 22) return nullptr;
  auto u16 = [&](int at) { return int(Byte(Bytes[at])) | (int(Byte(Bytes[at + 1])) << 8); };
  // The header is a zero word, the type (1 for an icon, 2 for a cursor) and the number of
  // pictures. An icon is accepted too.
  if (u16(0) != 0 || (u16(2) != 2 && u16(2) != 1) || u16(4) < 1) return nullptr;
  // The hot spot is held in the entry's words at offsets 4 and 6. In an icon the same words mean
  // planes and bits per pixel, so an icon gets 0, 0.
  int hotX = u16(2) == 2 ? u16(6 + 4) : 0;
  int hotY = u16(2) == 2 ? u16(6 + 6) : 0;
  QByteArray data = Bytes;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, u16(2) == 2 ? "cur" : "ico");
  QImage img = reader.read();
  if (img.isNull()) return nullptr;
  // The handle starts out unshared. LoadCursor marks it shared when it caches it;
  // LoadCursorFromFile leaves it to the caller.
  auto* c = new TCursorHandle();
  c->Cursor = QCursor(QPixmap::fromImage(img), hotX, hotY);
  return c;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Keys

Word VirtualKeyOfQtKey(int QtKey, quint32 NativeScanCode, Qt::KeyboardModifiers Modifiers) {
  // Qt numbers letters and digits by their ASCII codes, as virtual keys do, so they pass through
  // unchanged.
  if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z) return Word(QtKey);
  if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9) {
    if (Modifiers & Qt::KeypadModifier) return Word(VK_NUMPAD0 + (QtKey - Qt::Key_0));
    return Word(QtKey);
  }
  if (QtKey >= Qt::Key_F1 && QtKey <= Qt::Key_F24) return Word(VK_F1 + (QtKey - Qt::Key_F1));
  // This has to come before the table, which knows only the main block: there Key_Plus would
  // become VK_OEM_PLUS instead of VK_ADD.
  if (Modifiers & Qt::KeypadModifier) {
    switch (QtKey) {
      case Qt::Key_Asterisk: return VK_MULTIPLY;
      case Qt::Key_Plus: return VK_ADD;
      case Qt::Key_Minus: return VK_SUBTRACT;
      case Qt::Key_Period:
      case Qt::Key_Comma: return VK_DECIMAL;
      case Qt::Key_Slash: return VK_DIVIDE;
      default: break;
    }
  }
  for (const TKeyMap& k : KeyTable)
    if (k.Qt == QtKey) return k.Vk;
  // Reached for characters the table lacks, such as the letters of a non-Latin layout. The key's
  // position then decides: a Cyrillic letter typed at code 38 counts as 'A'.
  if (Word vk = VirtualKeyOfScanCode(NativeScanCode)) return vk;
  // Qt's keys without a character, such as Key_Escape, start at 0x01000000, so smaller values are
  // characters.
  if (QtKey > 0 && QtKey < 0x01000000) return VK_PACKET;  // a character without a key of its own
  return 0;
}

// The reverse of VirtualKeyOfQtKey, with some loss: VK_NUMPAD5 and '5' both give Key_5, and left
// and right Shift both give Key_Shift. The keypad is not reported; only the modifiers of an event
// can tell it.
int QtKeyOfVirtualKey(Word Vk) {
  if (Vk >= 'A' && Vk <= 'Z') return Vk;
  if (Vk >= '0' && Vk <= '9') return Vk;
  if (Vk >= VK_NUMPAD0 && Vk <= VK_NUMPAD9) return Qt::Key_0 + (Vk - VK_NUMPAD0);
  if (Vk >= VK_F1 && Vk <= VK_F24) return Qt::Key_F1 + (Vk - VK_F1);
  switch (Vk) {
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_DECIMAL: return Qt::Key_Period;
    case VK_DIVIDE: return Qt::Key_Slash;
    case VK_LSHIFT:
    case VK_RSHIFT: return Qt::Key_Shift;
    case VK_LCONTROL:
    case VK_RCONTROL: return Qt::Key_Control;
    case VK_LMENU: return Qt::Key_Alt;
    case VK_RWIN: return Qt::Key_Meta;
    default: break;
  }
  for (const TKeyMap& k : KeyTable)
    if (k.Vk == Vk) return k.Qt;
  return 0;
}

// Packs the lParam of a key message: repeat count 1 in the low word, the scan code from bit 16,
// extended at 24, Alt at 29, previously down at 30 and release at 31. Releasing VK_LEFT without
// Alt gives 0xC14B0001, as its code 75 is 0x4B. GetKeyNameText unpacks the same scan code and
// extended bit.
LPARAM KeyDataOf(Word Vk, bool Up, bool Repeat, bool Alt, quint32) {
  Cardinal d = 1;
  d |= Cardinal(ScanCodeOf(Vk)) << 16;
  if (IsExtendedKey(Vk)) d |= 1u << 24;
  if (Alt) d |= 1u << 29;
  if (Up || Repeat) d |= 1u << 30;
  if (Up) d |= 1u << 31;
  // Goes through the signed type so that the release bit makes the value negative even where
  // LPARAM is wider than 32 bits.
  return LPARAM(Integer(d));
}

void NoteKeyState(Word Vk, bool Down) {
  auto set = [Down](Word k) {
    if (Down) {
      // Flips only when the key was up, so auto-repeat of a held Caps Lock does not switch the
      // toggle back and forth.
      if (!(KeyStates[k] & 0x80)) KeyStates[k] ^= 0x01;  // toggled on each press
      KeyStates[k] |= 0x80;
    } else {
      KeyStates[k] &= ~0x80;
    }
  };
  // Has to precede the writes, as the array is indexed without a check.
  if (Vk >= 256) return;
  set(Vk);
  // Keeps the general and the sided keys in step: a sided key also sets the general one, which
  // CurrentModifiers reads, and a general key without a side counts as the left one.
  switch (Vk) {
    case VK_SHIFT: set(VK_LSHIFT); break;
    case VK_CONTROL: set(VK_LCONTROL); break;
    case VK_MENU: set(VK_LMENU); break;
    case VK_LSHIFT:
    case VK_RSHIFT: set(VK_SHIFT); break;
    case VK_LCONTROL:
    case VK_RCONTROL: set(VK_CONTROL); break;
    case VK_LMENU:
    case VK_RMENU: set(VK_MENU); break;
    default: break;
  }
}

// Brings the recorded state in line with the modifiers passed in, for changes that were not noted
// as key presses or releases.
void NoteModifiers(Qt::KeyboardModifiers Modifiers) {
  static constexpr struct {
    Qt::KeyboardModifier Modifier;
    Word Vk, Left, Right;
  } keys[] = {{Qt::ShiftModifier, VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
              {Qt::ControlModifier, VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
              {Qt::AltModifier, VK_MENU, VK_LMENU, VK_RMENU}};
  for (const auto& k : keys) {
    const bool down = Modifiers.testFlag(k.Modifier);
    // Where both already agree nothing is touched, so the record of which side is held and the
    // toggle bits survive.
    if (down == ((KeyStates[k.Vk] & 0x80) != 0)) continue;
    if (down) {
      NoteKeyState(k.Vk, true);
    } else {
      // Clears all three directly. NoteKeyState with the general key would release only that and
      // the left one, leaving a held right key marked as down.
      for (Word v : {k.Vk, k.Left, k.Right}) KeyStates[v] &= Byte(~0x80);
    }
  }
}

void NoteMouseButtons(Qt::MouseButtons Buttons) { MouseButtonState = Buttons; }

Qt::KeyboardModifiers CurrentModifiers() {
  Qt::KeyboardModifiers m;
  if (GetKeyState(VK_SHIFT) < 0) m |= Qt::ShiftModifier;
  if (GetKeyState(VK_CONTROL) < 0) m |= Qt::ControlModifier;
  if (GetKeyState(VK_MENU) < 0) m |= Qt::AltModifier;
  return m;
}

WPARAM MouseKeyFlags(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers) {
  WPARAM k = 0;
  if (Buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (Buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (Buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (Modifiers & Qt::ShiftModifier) k |= MK_SHIFT;
  if (Modifiers & Qt::ControlModifier) k |= MK_CONTROL;
  return k;
}

// Returns the down state in the top bit, which makes the SHORT negative, and the toggle in bit 0:
// a held key with its toggle on gives 0x8001. Callers here test for less than 0. Codes outside 0
// to 255 give 0.
SHORT GetKeyState(Integer VirtKey) {
  if (VirtKey < 0 || VirtKey >= 256) return 0;
  Byte s = KeyStates[size_t(VirtKey)];
  bool down = (s & 0x80) != 0;
  switch (VirtKey) {
    case VK_LBUTTON: down = (MouseButtonState & Qt::LeftButton) != 0; break;
    case VK_RBUTTON: down = (MouseButtonState & Qt::RightButton) != 0; break;
    case VK_MBUTTON: down = (MouseButtonState & Qt::MiddleButton) != 0; break;
    default: break;
  }
  return SHORT((down ? 0x8000 : 0) | (s & 0x01));
}

// Answers from the recorded state as well; the hardware is not asked.
SHORT GetAsyncKeyState(Integer VirtKey) { return GetKeyState(VirtKey); }

BOOL GetKeyboardState(Byte* KeyState) {
  if (!KeyState) return false;
  // Goes through GetKeyState so that the mouse buttons are included, and folds its 0x8000 into the
  // 0x80 of a byte. The caller's buffer must hold 256 bytes.
  for (Integer i = 0; i < 256; ++i) KeyState[i] = Byte((GetKeyState(i) < 0 ? 0x80 : 0) | (GetKeyState(i) & 1));
  return true;
}

UINT MapVirtualKey(UINT Code, UINT MapType) {
  switch (MapType) {
    case MAPVK_VK_TO_VSC: return ScanCodeOf(Word(Code));
    case MAPVK_VSC_TO_VK:
      // The lowest matching virtual key wins, so 29 gives VK_CONTROL and not VK_LCONTROL. The
      // keypad digits are passed over, so 75 gives VK_LEFT.
      for (UINT vk = 1; vk < 256; ++vk)
        if (ScanCodeOf(Word(vk)) == Code && !(vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)) return vk;
      return 0;
    case MAPVK_VK_TO_CHAR: {
      QString t = TextOfVirtualKey(Word(Code), true);
      return t.isEmpty() ? 0 : t[0].unicode();
    }
    default: return 0;
  }
}

String GetKeyNameText(LONG lParam) {
  Word scan = Word((Cardinal(lParam) >> 16) & 0xFF);
  bool ext = (Cardinal(lParam) >> 24) & 1;
  struct TName {
    Word Scan;
    bool Ext;
    const Char* Name;
  };
  static const TName names[] = {
      {1, false, u"Esc"},      {14, false, u"Backspace"}, {15, false, u"Tab"},        {28, false, u"Enter"},
      {28, true, u"Num Enter"}, {29, false, u"Ctrl"},     {29, true, u"Right Ctrl"},  {42, false, u"Shift"},
      {54, false, u"Right Shift"}, {56, false, u"Alt"},   {56, true, u"Right Alt"},   {57, false, u"Space"},
      {58, false, u"Caps Lock"}, {69, false, u"Pause"},   {69, true, u"Num Lock"},    {70, false, u"Scroll Lock"},
      {71, false, u"Num 7"},   {71, true, u"Home"},       {72, false, u"Num 8"},      {72, true, u"Up"},
      {73, false, u"Num 9"},   {73, true, u"Page Up"},    {74, false, u"Num -"},      {75, false, u"Num 4"},
      {75, true, u"Left"},     {76, false, u"Num 5"},     {77, false, u"Num 6"},      {77, true, u"Right"},
      {78, false, u"Num +"},   {79, false, u"Num 1"},     {79, true, u"End"},         {80, false, u"Num 2"},
      {80, true, u"Down"},     {81, false, u"Num 3"},     {81, true, u"Page Down"},   {82, false, u"Num 0"},
      {82, true, u"Insert"},   {83, false, u"Num Del"},   {83, true, u"Delete"},      {55, false, u"Num *"},
      {53, true, u"Num /"},    {87, false, u"F11"},       {88, false, u"F12"},
  };
  for (const TName& n : names)
    if (n.Scan == scan && n.Ext == ext) return n.Name;
  // F1 to F10 are named by calculation: 59 - 58 gives "F1" and 68 - 58 gives "F10". F11 and F12
  // were found in the table.
  if (scan >= 59 && scan <= 68) return u"F" + FromAscii(std::to_string(scan - 58));
  // What remains is named by the text it types with Shift: code 30 maps to 'A' and is named "A".
  // Keys without text get an empty name.
  UINT vk = MapVirtualKey(scan, MAPVK_VSC_TO_VK);
  if (vk) {
    QString t = TextOfVirtualKey(Word(vk), true);
    if (!t.isEmpty()) return String(reinterpret_cast<const Char*>(t.utf16()), size_t(t.size()));
  }
  return String();
}

void MessageBeep(UINT) {
  if (QCoreApplication::instance()) QApplication::beep();
}

DWORD GetDoubleClickTime() {
  EnsureWindowLayer();
  return DWORD(QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

BOOL SetDoubleClickTime(UINT Interval) {
  EnsureWindowLayer();
  // An interval of 0 restores the default of 500 ms.
  QGuiApplication::styleHints()->setMouseDoubleClickInterval(int(Interval ? Interval : 500));
  return true;
}

// ---------------------------------------------------------------------------------------------
// Synthetic input

UINT SendInput(UINT Count, const INPUT* Inputs, Integer) {
  EnsureWindowLayer();
  if (!Inputs) return 0;
  TDispatchScope scope;
  // The records are played in array order and each sees the state left by the one before: Shift
  // down and then 'A' types "A", while 'A' alone types "a". Records of another type are skipped
  // but still counted in the result.
  for (UINT i = 0; i < Count; ++i) {
    if (Inputs[i].type == INPUT_MOUSE) SendMouseInput(Inputs[i].mi);
    else if (Inputs[i].type == INPUT_KEYBOARD) SendKeyboardInput(Inputs[i].ki);
  }
  return Count;
}

void mouse_event(DWORD Flags, DWORD dx, DWORD dy, DWORD Data, ULONG_PTR) {
  INPUT in;
  in.type = INPUT_MOUSE;
  // Relative moves to the left or up arrive as large unsigned numbers; the cast turns 0xFFFFFFFF
  // back into -1.
  in.mi.dx = LONG(dx);
  in.mi.dy = LONG(dy);
  in.mi.mouseData = Data;
  in.mi.dwFlags = Flags;
  SendInput(1, &in);
}

void keybd_event(Byte Vk, Byte Scan, DWORD Flags, ULONG_PTR) {
  INPUT in;
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = Vk;
  // The scan code matters only with KEYEVENTF_UNICODE, where it is the character; otherwise the
  // key is found from Vk.
  in.ki.wScan = Scan;
  in.ki.dwFlags = Flags;
  SendInput(1, &in);
}

// ---------------------------------------------------------------------------------------------
// Cursors

const QCursor* CursorOf(HCURSOR Cursor) { return Cursor ? &Cursor->Cursor : nullptr; }

HCURSOR LoadCursor(HINSTANCE Instance, uintptr_t Id) {
  static auto& shared = *new std::map<uintptr_t, TCursorHandle*>();
  // The program's cursors are resources named by their number.
  if (Instance) return LoadCursor(Instance, IntToStr(Integer(Id)));
  // Ids are checked before the map is touched, so an unknown one returns null and leaves no empty
  // entry behind.
  switch (Id) {
    case IDC_ARROW:
    case IDC_IBEAM:
    case IDC_WAIT:
    case IDC_CROSS:
    case IDC_UPARROW:
    case IDC_SIZENWSE:
    case IDC_SIZENESW:
    case IDC_SIZEWE:
    case IDC_SIZENS:
    case IDC_SIZEALL:
    case IDC_NO:
    case IDC_HAND:
    case IDC_APPSTARTING:
    case IDC_HELP: break;
    default: return nullptr;
  }
  auto& c = shared[Id];
  if (!c) {
    // A cursor is a picture of the window system: it needs the application object.
    EnsureWindowLayer();
    c = new TCursorHandle();
    c->Cursor = QCursor(ShapeOfId(Id));
    c->Shared = true;
  }
  return c;
}

// Gives one handle per Qt shape. Its cache is separate from that of LoadCursor, so the same shape
// obtained both ways has two different handles.
HCURSOR CursorOfShape(int Shape) {
  // Shared for the life of the process.
  static auto& shared = *new std::map<int, TCursorHandle*>();
  auto& c = shared[Shape];
  if (!c) {
    EnsureWindowLayer();
    c = new TCursorHandle();
    c->Cursor = QCursor(Qt::CursorShape(Shape));
    c->Shared = true;
  }
  return c;
}

// Keeps at most one entry of its own on Qt's stack of override cursors: a second call changes that
// entry instead of pushing another, so a single null call takes it away however many cursors were
// set.
void SetOverrideCursor(HCURSOR Cursor) {
  static bool active = false;
  // Taking a cursor away needs no window layer (none may have started: no display).
  if (!Cursor) {
    if (active) QApplication::restoreOverrideCursor();
    active = false;
    return;
  }
  EnsureWindowLayer();
  if (active) QApplication::changeOverrideCursor(Cursor->Cursor);
  else QApplication::setOverrideCursor(Cursor->Cursor);
  active = true;
}

HCURSOR LoadCursor(HINSTANCE, const String& Name) {
  // Loaded once and shared for the life of the process, as the system's cursors are.
  static auto& shared = *new std::map<String, TCursorHandle*>();
  // The cache ignores case, so "hand" and "HAND" share one handle. Names that fail to load are not
  // stored and are looked up again next time.
  const String key = AnsiUpperCase(Name);
  if (auto it = shared.find(key); it != shared.end()) return it->second;
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!FindResource(Name, u"CURSORS", data, size)) return nullptr;
  EnsureWindowLayer();
  HCURSOR c = CursorFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (!c) return nullptr;
  c->Shared = true;
  shared[key] = c;
  return c;
}

// Returns a left-to-right mirrored twin of a picture cursor, made once. Standard shapes, unshared
// handles and null come back unchanged. Unshared ones are left out because the cache is keyed by
// address, which a new cursor could reuse after DestroyCursor.
HCURSOR MirroredCursor(HCURSOR Cursor) {
  static auto& mirrored = *new std::map<HCURSOR, TCursorHandle*>();
  if (!Cursor || !Cursor->Shared || Cursor->Cursor.shape() != Qt::BitmapCursor) return Cursor;
  auto& m = mirrored[Cursor];
  if (!m) {
    const QImage picture = Cursor->Cursor.pixmap().toImage();
    const QPoint hot = Cursor->Cursor.hotSpot();
    m = new TCursorHandle();
    // The hot spot moves with the picture: in a width of 32, x 5 becomes 32 - 1 - 5 = 26.
    m->Cursor = QCursor(QPixmap::fromImage(picture.mirrored(true, false)), picture.width() - 1 - hot.x(), hot.y());
    m->Shared = true;
  }
  return m;
}

HCURSOR LoadCursorFromFile(const String& FileName) {
  QFile f(QString::fromUtf16(FileName.data(), qsizetype(FileName.size())));
  if (!f.open(QIODevice::ReadOnly)) return nullptr;
  EnsureWindowLayer();
  // Decoded anew on each call and not shared, so the caller frees the result with DestroyCursor.
  return CursorFromBytes(f.readAll());
}

HCURSOR CreateCursor(HINSTANCE, Integer XHotSpot, Integer YHotSpot, Integer Width, Integer Height,
                     const void* ANDPlane, const void* XORPlane) {
  if (Width <= 0 || Height <= 0 || !ANDPlane || !XORPlane) return nullptr;
  EnsureWindowLayer();
  QImage img(Width, Height, QImage::Format_ARGB32);
  // Rows of both planes are padded to whole 16-bit words: a width of 20 takes (35 / 16) * 2 = 4
  // bytes. Each plane must hold stride * Height bytes.
  Integer stride = ((Width + 15) / 16) * 2;
  auto bit = [&](const void* plane, Integer x, Integer y) {
    // The leftmost pixel is the highest bit: x 10 is in byte 1, shifted right by 7 - 2 = 5.
    return (static_cast<const Byte*>(plane)[y * stride + x / 8] >> (7 - x % 8)) & 1;
  };
  for (Integer y = 0; y < Height; ++y)
    for (Integer x = 0; x < Width; ++x) {
      bool a = bit(ANDPlane, x, y), xr = bit(XORPlane, x, y);
      // AND 0 gives an opaque pixel, white or black by the XOR bit, and AND 1 with XOR 0 a
      // transparent one. Both bits set would invert the screen, which an ARGB picture cannot
      // express, so black is used.
      QRgb c = !a ? (xr ? qRgba(255, 255, 255, 255) : qRgba(0, 0, 0, 255)) : (xr ? qRgba(0, 0, 0, 255) : 0);
      img.setPixel(x, y, c);
    }
  auto* c = new TCursorHandle();
  c->Cursor = QCursor(QPixmap::fromImage(img), XHotSpot, YHotSpot);
  return c;
}

HCURSOR CreateCursorFromIcon(HICON Icon, Integer XHotSpot, Integer YHotSpot) {
  ICONINFO info;
  if (!GetIconInfo(Icon, &info)) return nullptr;
  QImage img;
  {
    // The icon's bitmaps are copies of their own, freed once read.
    TGdiHandle<HBITMAP> colorBitmap(info.hbmColor), maskBitmap(info.hbmMask);
    EnsureWindowLayer();
    QImage* color = info.hbmColor ? BitmapImage(info.hbmColor) : nullptr;
    QImage* mask = info.hbmMask ? BitmapImage(info.hbmMask) : nullptr;
    // Without a colour bitmap the picture stays null and the function returns null below.
    if (color) {
      img = color->convertToFormat(QImage::Format_ARGB32);
      bool hasAlpha = color->hasAlphaChannel();
      // The mask counts only when the colour bitmap has no alpha of its own and the sizes agree;
      // light mask pixels then become transparent.
      if (!hasAlpha && mask && mask->size() == img.size())
        for (int y = 0; y < img.height(); ++y)
          for (int x = 0; x < img.width(); ++x)
            if (qRed(mask->pixel(x, y)) > 127) img.setPixel(x, y, 0);
    }
  }
  if (img.isNull()) return nullptr;
  auto* c = new TCursorHandle();
  c->Cursor = QCursor(QPixmap::fromImage(img), XHotSpot, YHotSpot);
  return c;
}

BOOL DestroyCursor(HCURSOR Cursor) {
  if (!Cursor || Cursor->Shared) return false;
  // Keeps GetCursor and the next SetCursor from handing out the freed handle.
  if (CurrentCursor == Cursor) CurrentCursor = nullptr;
  delete Cursor;
  return true;
}

// Records the cursor and applies it to one window: the one with the capture, else the one under
// the mouse as tracked, else the one found at the pointer position. Null is recorded but leaves
// the window's cursor as it is.
HCURSOR SetCursor(HCURSOR Cursor) {
  HCURSOR old = CurrentCursor;
  CurrentCursor = Cursor;
  HWND target = GetCapture();
  if (!target) target = CurrentMouseWindow();
  if (!target) {
    QPoint p = CursorPosition();
    target = WindowFromPoint(TPoint(p.x(), p.y()));
  }
  if (TWindowHandle* h = LiveWindow(target); h && h->Widget && Cursor) {
    h->Cursor = Cursor;
    // Setting the same standard shape again is skipped. All picture cursors report the one shape
    // BitmapCursor, so a comparison cannot tell two of them apart and they are set each time.
    if (h->Widget->cursor().shape() != Cursor->Cursor.shape() || Cursor->Cursor.shape() == Qt::BitmapCursor)
      h->Widget->setCursor(Cursor->Cursor);
  }
  return old;
}

HCURSOR GetCursor() { return CurrentCursor; }

BOOL GetCursorPos(TPoint* Point) {
  if (!Point) return false;
  QPoint p = CursorPosition();
  *Point = TPoint(p.x(), p.y());
  return true;
}

BOOL SetCursorPos(Integer X, Integer Y) {
  EnsureWindowLayer();
  MoveCursorTo(QPoint(X, Y));
  return true;
}

Integer ShowCursor(BOOL Show) {
  EnsureWindowLayer();
  Integer before = CursorShowCount;
  CursorShowCount += Show ? 1 : -1;
  // Only crossing between 0 and -1 touches Qt's override stack, so pushes and pops stay paired.
  // Hiding twice gives -1, which pushes the blank cursor, and -2; showing twice gives -1 and then
  // 0, which restores.
  if (before >= 0 && CursorShowCount < 0) QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  else if (before < 0 && CursorShowCount >= 0) QApplication::restoreOverrideCursor();
  return CursorShowCount;
}

BOOL ClipCursor(const TRect*) { return true; }
