// TControl: bounds, constraints, alignment requests, visibility, font, colour, reading order,
// text, hints, cursor, and the mouse messages; shift states, shortcuts and hint texts.
#include "platform/ui/controls/Controls.h"

#include <algorithm>
#include <unordered_set>

#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Actions.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/internal/ControlsInternal.h"

// Implements the base behaviour of controls around one message path. Perform calls the replaceable
// window procedure, which by default is WndProc; that adjusts mouse messages and passes them to
// Dispatch, which picks a handler or DefaultHandler. Property setters change a field and then send
// a CM_ message, so a derived class can react by handling it. Values taken from the parent travel
// the same way, guarded by the Parent flags. Event handlers may free the control, so the code
// keeps a set of live controls and asks ControlExists before touching members again.
TESSOR_IMPLEMENT_CLASS(TSizeConstraints, TPersistent)
TESSOR_IMPLEMENT_CLASS(TControl, TComponent)

namespace {

// The control that asked for the mouse. Windows knows just the window holding the capture, and a
// control without a window borrows its parent's, so this tells which of them is meant. Read it
// through GetCaptureControl, which checks it against Windows.
TControl* CaptureControl = nullptr;

// Allocated once and not destroyed, so a control freed during program shutdown can still take
// itself out of the set.
std::unordered_set<const TControl*>& LiveControls() {
  static auto& live = *new std::unordered_set<const TControl*>();
  return live;
}

// One table serves both directions, number to name and name to number, so a cursor added here
// becomes known to both functions below.
const TIdentMapEntry CursorNames[] = {
    {crDefault, u"crDefault"},   {crNone, u"crNone"},         {crArrow, u"crArrow"},
    {crCross, u"crCross"},       {crIBeam, u"crIBeam"},       {crSizeNESW, u"crSizeNESW"},
    {crSizeNS, u"crSizeNS"},     {crSizeNWSE, u"crSizeNWSE"}, {crSizeWE, u"crSizeWE"},
    {crUpArrow, u"crUpArrow"},   {crHourGlass, u"crHourGlass"}, {crDrag, u"crDrag"},
    {crNoDrop, u"crNoDrop"},     {crHSplit, u"crHSplit"},     {crVSplit, u"crVSplit"},
    {crMultiDrag, u"crMultiDrag"}, {crSQLWait, u"crSQLWait"}, {crNo, u"crNo"},
    {crAppStart, u"crAppStart"}, {crHelp, u"crHelp"},         {crHandPoint, u"crHandPoint"},
    {crSizeAll, u"crSizeAll"},
};

}  // namespace

PTypeInfo CursorTypeInfo() {
  // Built on the first call and reused, so callers get the same pointer each time and do not
  // depend on the order in which globals are set up.
  static const PTypeInfo info = MakeIntegerTypeInfo(u"TCursor", otSWord, -32768, 32767);
  return info;
}

PTypeInfo ModalResultTypeInfo() {
  static const PTypeInfo info = MakeIntegerTypeInfo(u"TModalResult", otSLong, INT32_MIN, INT32_MAX);
  return info;
}

PTypeInfo BorderStyleTypeInfo() {
  static const PTypeInfo info = MakeEnumTypeInfo(u"TBorderStyle", "bsNone, bsSingle");
  return info;
}

bool CursorToIdent(Integer Cursor, String& Ident) { return IntToIdent(Cursor, Ident, CursorNames); }
bool IdentToCursor(const String& Ident, Integer& Cursor) { return IdentToInt(Ident, Cursor, CursorNames); }

// ---------------------------------------------------------------------------------------------
// Shift states, shortcuts, hints

TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  // The key flags of a mouse message have no bit for Alt, so it is read from the keyboard. A
  // negative GetKeyState result means the key is down.
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  // Alt comes from the key message's own data, while Shift and Ctrl have no bit there and must be
  // asked for.
  if (KeyData & AltMask) s.Include(ssAlt);
  return s;
}

TShiftState KeyboardStateToShiftState() {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
  if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
  if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
  return s;
}

TShortCut ShortCut(Word Key, TShiftState Shift) {
  // The modifiers are stored in the bits above the key, so a key code over 0xFF would be mistaken
  // for modifiers. Such a key gives 0, no shortcut.
  if (Key & 0xFF00) return 0;
  TShortCut s = Key;
  if (Shift.Contains(ssShift)) s |= scShift;
  if (Shift.Contains(ssCtrl)) s |= scCtrl;
  if (Shift.Contains(ssAlt)) s |= scAlt;
  return s;
}

// The reverse of ShortCut: the low byte is the key and the modifier bits become a fresh set,
// whatever Shift held before.
void ShortCutToKey(TShortCut Value, Word& Key, TShiftState& Shift) {
  Key = Value & 0xFF;
  Shift = TShiftState();
  if (Value & scShift) Shift.Include(ssShift);
  if (Value & scCtrl) Shift.Include(ssCtrl);
  if (Value & scAlt) Shift.Include(ssAlt);
}

namespace {
struct TKeyName {
  Word Key;
  const Char* Name;
};
const TKeyName KeyNames[] = {
    {VK_BACK, u"BkSp"},  {VK_TAB, u"Tab"},     {VK_ESCAPE, u"Esc"},  {VK_RETURN, u"Enter"}, {VK_SPACE, u"Space"},
    {VK_PRIOR, u"PgUp"}, {VK_NEXT, u"PgDn"},   {VK_END, u"End"},     {VK_HOME, u"Home"},    {VK_LEFT, u"Left"},
    {VK_UP, u"Up"},      {VK_RIGHT, u"Right"}, {VK_DOWN, u"Down"},   {VK_INSERT, u"Ins"},   {VK_DELETE, u"Del"},
};
}  // namespace

// Gives an empty text for a key without a name, even when modifiers are set, so a result never
// consists of modifiers alone. The modifiers come out in the fixed order Shift, Ctrl, Alt.
String ShortCutToText(TShortCut Value) {
  Word key = Value & 0xFF;
  String name;
  // The virtual key codes of letters and digits equal their character codes. Function keys are
  // counted from VK_F1: 116 - 112 + 1 gives F5.
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) name = String(1, Char(key));
  else if (key >= VK_F1 && key <= VK_F24) name = u"F" + IntToStr(key - VK_F1 + 1);
  else
    for (const TKeyName& k : KeyNames)
      if (k.Key == key) name = k.Name;
  if (name.empty()) return String();
  String prefix;
  if (Value & scShift) prefix += u"Shift+";
  if (Value & scCtrl) prefix += u"Ctrl+";
  if (Value & scAlt) prefix += u"Alt+";
  return prefix + name;
}

// Strips modifier prefixes in whatever order and letter case they come, then looks for the key by
// name. "ctrl+shift+f5" collects scCtrl and scShift and leaves "f5". An unknown name gives 0.
TShortCut TextToShortCut(const String& Text) {
  String rest = Text;
  TShortCut mods = 0;
  for (;;) {
    // The length must exceed the prefix so that something is left for the key. "Shift+" alone is
    // therefore not stripped, matches no key name and ends as 0.
    if (rest.size() > 6 && SameText(rest.substr(0, 6), u"Shift+")) {
      mods |= scShift;
      rest = rest.substr(6);
    } else if (rest.size() > 5 && SameText(rest.substr(0, 5), u"Ctrl+")) {
      mods |= scCtrl;
      rest = rest.substr(5);
    } else if (rest.size() > 4 && SameText(rest.substr(0, 4), u"Alt+")) {
      mods |= scAlt;
      rest = rest.substr(4);
    } else {
      break;
    }
  }
  if (rest.empty()) return 0;
  // Tries the key codes through ShortCutToText instead of a second table, so a name that function
  // writes can also be read back.
  for (Word k = 1; k < 256; ++k) {
    String t = ShortCutToText(k);
    if (!t.empty() && SameText(t, rest)) return TShortCut(k | mods);
  }
  return 0;
}

// A hint may hold two texts parted by a bar: "Open|Opens a file" gives "Open" here and "Opens a
// file" from GetLongHint. Without a bar both functions return the whole text.
String GetShortHint(const String& Hint) {
  size_t bar = Hint.find(u'|');
  return bar == String::npos ? Hint : Hint.substr(0, bar);
}

String GetLongHint(const String& Hint) {
  size_t bar = Hint.find(u'|');
  return bar == String::npos ? Hint : Hint.substr(bar + 1);
}

// Only the first single ampersand counts. In "R&&D &Save" the doubled one is a literal character
// and is skipped as a pair, so the key is S. The loop stops one short of the end, so a trailing
// ampersand marks nothing.
bool IsAccel(Word Key, const String& Caption) {
  for (size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != u'&') continue;
    if (Caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return UpperCase(String(1, Caption[i + 1])) == UpperCase(String(1, Char(Key)));
  }
  return false;
}

// Drops the marker and keeps the character after it, which also turns a doubled ampersand into
// one: "&Save" becomes "Save" and "R&&D" becomes "R&D". An ampersand at the very end is dropped.
String StripHotkey(const String& Text) {
  String out;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == u'&' && i + 1 < Text.size()) ++i;
    else if (Text[i] == u'&') continue;
    out += Text[i];
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// TSizeConstraints

void TSizeConstraints::Assign(TPersistent* Source) {
  // Copies the fields directly and reports once. Going through the setters would resize the
  // control after each value and let one limit push another along the way.
  if (auto* s = dynamic_cast<TSizeConstraints*>(Source)) {
    FMinHeight = s->FMinHeight;
    FMaxHeight = s->FMaxHeight;
    FMinWidth = s->FMinWidth;
    FMaxWidth = s->FMaxWidth;
    Change();
    return;
  }
  TPersistent::Assign(Source);
}

// Zero means no limit, and negative values become zero. The limit set last wins: with a minimum of
// 100, a maximum of 60 pulls the minimum down to 60. Setting 0 lifts the maximum and leaves the
// minimum as it is.
void TSizeConstraints::SetMaxHeight(Integer Value) {
  Value = std::max(0, Value);
  if (Value == FMaxHeight) return;
  FMaxHeight = Value;
  if (Value > 0 && Value < FMinHeight) FMinHeight = Value;
  Change();
}

void TSizeConstraints::SetMaxWidth(Integer Value) {
  Value = std::max(0, Value);
  if (Value == FMaxWidth) return;
  FMaxWidth = Value;
  if (Value > 0 && Value < FMinWidth) FMinWidth = Value;
  Change();
}

// Mirrors SetMaxHeight: with a maximum of 50, a minimum of 80 raises the maximum to 80. A maximum
// of 0 is left alone, as it stands for no limit.
void TSizeConstraints::SetMinHeight(Integer Value) {
  Value = std::max(0, Value);
  if (Value == FMinHeight) return;
  FMinHeight = Value;
  if (FMaxHeight > 0 && Value > FMaxHeight) FMaxHeight = Value;
  Change();
}

void TSizeConstraints::SetMinWidth(Integer Value) {
  Value = std::max(0, Value);
  if (Value == FMinWidth) return;
  FMinWidth = Value;
  if (FMaxWidth > 0 && Value > FMaxWidth) FMaxWidth = Value;
  Change();
}

// The control applies the new limits first, so an OnChange handler sees it already resized.
void TSizeConstraints::Change() {
  if (FControl) FControl->ConstraintsChanged();
  if (OnChange) OnChange(this);
}

TPersistent* TSizeConstraints::GetOwner() const { return FControl; }

// ---------------------------------------------------------------------------------------------
// TControl

bool ControlExists(const TControl* Control) { return Control && LiveControls().count(Control) != 0; }

// Puts the control in the live set before anything else. Both callbacks capture this, so they are
// valid just as long as the object stays at its address.
TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  LiveControls().insert(this);
  FWindowProc = [this](TMessage& m) { WndProc(m); };
  FConstraints = std::make_unique<TSizeConstraints>(this);
  FFont = std::make_unique<TFont>();
  FFont->OnChange = [this](TObject* s) { FontChanged(s); };
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
}

TControl::~TControl() {
  // First of all, so that code run by the later steps gets false from ControlExists for this
  // control.
  LiveControls().erase(this);
  ApplicationControlGone(this);
  // Must come while FParent is still set up and the object is still usable, since letting go of
  // the capture can send messages to the window that held it.
  if (CaptureControl == this) SetCaptureControl(nullptr);
  if (FParent) FParent->RemoveControl(this);
  FreeControlActionLink(FActionLink);
}

void TControl::BeforeDestruction() {
  ApplicationControlGone(this);
  TComponent::BeforeDestruction();
}

void TControl::SetWindowProc(TWndMethod Value) {
  // An empty value restores the default procedure, so FWindowProc can be called without a test.
  FWindowProc = Value ? std::move(Value) : TWndMethod([this](TMessage& m) { WndProc(m); });
}

LRESULT TControl::Perform(UINT Msg, WPARAM wParam, LPARAM lParam) {
  TMessage m;
  m.Msg = Msg;
  m.WParam = wParam;
  m.LParam = lParam;
  // Without the copy, freeing the control would destroy the very function object that is running.
  // The message is on the stack for the same reason, so its result can be read afterwards.
  TWndMethod proc = FWindowProc;  // the control may go while the message runs
  proc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& Message) {
  // Keeps the number as it arrived, because Message.Msg may be rewritten below.
  UINT msg = Message.Msg;
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
    if (!FControlStyle.Contains(csDoubleClicks)) {
      // A control without double clicks sees a second press.
      if (msg == WM_LBUTTONDBLCLK) Message.Msg = WM_LBUTTONDOWN;
      else if (msg == WM_RBUTTONDBLCLK) Message.Msg = WM_RBUTTONDOWN;
      else if (msg == WM_MBUTTONDBLCLK) Message.Msg = WM_MBUTTONDOWN;
    }
    if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
        msg == WM_LBUTTONDBLCLK || msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP) {
      ApplicationMouseMessage(this, Message);
      if (!ControlExists(this)) return;  // an enter or leave handler freed it
    }
    // Remembers that the left button is down so that WMCancelMode knows whether a press still
    // needs its release. Set before dispatch, so the handlers find it up to date.
    if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) FControlState.Include(csLButtonDown);
    else if (Message.Msg == WM_LBUTTONUP) FControlState.Exclude(csLButtonDown);
  }
  Dispatch(Message);
}

// The number is taken from the message after WndProc has adjusted it. Messages without an entry go
// to DefaultHandler, which answers the text messages and leaves the result of others untouched.
void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(Message); return;
    case WM_LBUTTONUP: WMLButtonUp(Message); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(Message); return;
    case WM_RBUTTONDOWN: WMRButtonDown(Message); return;
    case WM_RBUTTONUP: WMRButtonUp(Message); return;
    case WM_RBUTTONDBLCLK: WMRButtonDblClk(Message); return;
    case WM_MBUTTONDOWN: WMMButtonDown(Message); return;
    case WM_MBUTTONUP: WMMButtonUp(Message); return;
    case WM_MBUTTONDBLCLK: WMMButtonDblClk(Message); return;
    case WM_MOUSEMOVE: WMMouseMove(Message); return;
    case WM_MOUSEWHEEL: WMMouseWheel(Message); return;
    case WM_CANCELMODE: WMCancelMode(Message); return;
    case WM_CONTEXTMENU: WMContextMenu(Message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); return;
    case CM_FONTCHANGED: CMFontChanged(Message); return;
    case CM_COLORCHANGED: CMColorChanged(Message); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(Message); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(Message); return;
    case CM_PARENTBIDIMODECHANGED: CMParentBiDiModeChanged(Message); return;
    case CM_BIDIMODECHANGED: CMBiDiModeChanged(Message); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(Message); return;
    case CM_TEXTCHANGED: CMTextChanged(Message); return;
    case CM_HINTSHOW: CMHintShow(Message); return;
    case CM_MOUSEENTER: CMMouseEnter(Message); return;
    case CM_MOUSELEAVE: CMMouseLeave(Message); return;
    case CM_HITTEST: CMHitTest(Message); return;
    case CM_CURSORCHANGED: CMCursorChanged(Message); return;
    case CM_MOUSEWHEEL: CMMouseWheel(Message); return;
    default: DefaultHandler(Message); return;
  }
}

void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      Char* buf = reinterpret_cast<Char*>(Message.LParam);
      // A size of 0 has to be caught here, since the subtraction below would wrap round to a huge
      // count.
      if (!buf || Message.WParam == 0) {
        Message.Result = 0;
        return;
      }
      String t = GetText();
      // WParam counts the terminating zero. For "Hello" and a buffer of 4, three characters and
      // the zero are written and the result is 3.
      size_t n = std::min<size_t>(t.size(), size_t(Message.WParam) - 1);
      std::copy_n(t.data(), n, buf);
      buf[n] = 0;
      Message.Result = LRESULT(n);
      return;
    }
    case WM_GETTEXTLENGTH: Message.Result = LRESULT(GetText().size()); return;
    case WM_SETTEXT: {
      const Char* s = reinterpret_cast<const Char*>(Message.LParam);
      // Stores the text without announcing it; SetText sends CM_TEXTCHANGED afterwards. A null
      // pointer clears the text.
      FText = s ? String(s) : String();
      Message.Result = 1;
      return;
    }
    default: return;
  }
}

// ---- Parent and geometry

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  if (AParent == this) throw EInvalidOperation(u"A control cannot have itself as its parent");
  if (auto* self = dynamic_cast<TWinControl*>(this); self && AParent && self->ContainsControl(AParent))
    throw EInvalidOperation(u"A control cannot have one of its children as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) {
    AParent->InsertControl(this);
    UpdateAnchorRules();
  }
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  // Anything that is not a TWinControl, null included, is ignored, so this cannot be used to
  // detach a control.
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // CanResize may change the size through its references, so the comparison comes after it. If the
  // control is 100 wide, its maximum is 100 and 150 is asked for at the same place, nothing is
  // left to do. A refusal drops the move as well as the resize.
  if (CanResize(AWidth, AHeight)) {
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    // Marks the old place before the fields change; the Invalidate below marks the new one.
    // Passing false for opaque asks for the background to be erased where the control used to be.
    InvalidateControl(IsVisibleOnScreen(), false);
    bool resized = AWidth != FWidth || AHeight != FHeight;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    UpdateAnchorRules();
    Invalidate();
    Perform(WM_WINDOWPOSCHANGED, 0, 0);
    RequestAlign();
    // Reported for a change of size, not for a mere move, and held back while the control is being
    // loaded.
    if (resized && !ComponentState().Contains(csLoading)) Resize();
  }
}

bool TControl::CanResize(Integer& NewWidth, Integer& NewHeight) {
  bool ok = true;
  if (OnCanResize) OnCanResize(this, NewWidth, NewHeight, ok);
  // Runs after the handler, so a size the handler picks is held to the limits too.
  if (ok) DoConstrainedResize(NewWidth, NewHeight);
  return ok;
}

// The base control has no natural size, so AdjustSize leaves its bounds alone.
bool TControl::CanAutoSize(Integer&, Integer&) { return false; }

void TControl::ConstrainedResize(Integer& MinWidth, Integer& MinHeight, Integer& MaxWidth, Integer& MaxHeight) {
  if (OnConstrainedResize) OnConstrainedResize(this, MinWidth, MinHeight, MaxWidth, MaxHeight);
}

void TControl::DoConstrainedResize(Integer& NewWidth, Integer& NewHeight) {
  Integer minW = FConstraints->MinWidth(), minH = FConstraints->MinHeight();
  Integer maxW = FConstraints->MaxWidth(), maxH = FConstraints->MaxHeight();
  ConstrainedResize(minW, minH, maxW, maxH);
  // The maximum is applied before the minimum, so the minimum wins if an OnConstrainedResize
  // handler returns limits that cross. With a maximum of 50 and a minimum of 80, a request for 60
  // becomes 50 and then 80.
  if (maxW > 0 && NewWidth > maxW) NewWidth = maxW;
  if (minW > 0 && NewWidth < minW) NewWidth = minW;
  if (maxH > 0 && NewHeight > maxH) NewHeight = maxH;
  if (minH > 0 && NewHeight < minH) NewHeight = minH;
}

void TControl::ConstraintsChanged() {
  if (ComponentState().Contains(csLoading)) return;
  // Asks for the present bounds again, which sends them through CanResize and so applies the new
  // limits.
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::AdjustSize() {
  if (ComponentState().Contains(csLoading)) return;
  Integer w = FWidth, h = FHeight;
  if (CanAutoSize(w, h)) SetBounds(FLeft, FTop, w, h);
}

void TControl::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  if (Value) AdjustSize();
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

TRect TControl::GetClientRect() { return TRect(0, 0, FWidth, FHeight); }

// Adds the offset within the parent to the parent's own origin, so it needs a parent and throws
// without one. ClientToScreen and ScreenToClient rely on it and throw likewise.
TPoint TControl::GetClientOrigin() {
  if (!FParent) throw EInvalidOperation(u"Control '" + Name() + u"' has no parent window");
  TPoint p = FParent->ClientOrigin();
  return TPoint(p.X + FLeft, p.Y + FTop);
}

void TControl::SetClientSize(TPoint Value) {
  TRect c = GetClientRect();
  // Keeps the difference between outer and client size: a control 100 wide with a client width of
  // 96 becomes 204 wide when 200 is asked for.
  SetBounds(FLeft, FTop, FWidth - c.Width() + Value.X, FHeight - c.Height() + Value.Y);
}

TPoint TControl::ClientToScreen(const TPoint& Point) {
  TPoint o = GetClientOrigin();
  return TPoint(Point.X + o.X, Point.Y + o.Y);
}

TPoint TControl::ScreenToClient(const TPoint& Point) {
  TPoint o = GetClientOrigin();
  return TPoint(Point.X - o.X, Point.Y - o.Y);
}

TPoint TControl::ClientToParent(const TPoint& Point, TWinControl* AParent) {
  if (!AParent) AParent = FParent;
  if (!AParent) throw EInvalidOperation(u"Control '" + Name() + u"' has no parent window");
  TPoint p = Point;
  // Adds up offsets on the way to AParent, whose own position is not included. A point at x 5, in
  // a control at 10 on a panel at 30, is at 45 in the panel's parent. Reaching the top without
  // meeting AParent throws.
  for (TControl* c = this; c != AParent; c = c->FParent) {
    if (!c->FParent) throw EInvalidOperation(u"Control '" + AParent->Name() + u"' is not a parent of '" + Name() + u"'");
    p.X += c->FLeft;
    p.Y += c->FTop;
  }
  return p;
}

TPoint TControl::ParentToClient(const TPoint& Point, TWinControl* AParent) {
  TPoint o = ClientToParent(TPoint(0, 0), AParent);
  return TPoint(Point.X - o.X, Point.Y - o.Y);
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  TAlign old = FAlign;
  FAlign = Value;
  // Aligned controls keep the anchors their side gives them.
  switch (Value) {
    case alTop: FAnchors = TAnchors{akLeft, akTop, akRight}; break;
    case alBottom: FAnchors = TAnchors{akLeft, akRight, akBottom}; break;
    case alLeft: FAnchors = TAnchors{akLeft, akTop, akBottom}; break;
    case alRight: FAnchors = TAnchors{akRight, akTop, akBottom}; break;
    case alClient: FAnchors = TAnchors{akLeft, akTop, akRight, akBottom}; break;
    default:
      // Going from a docked side to no side gives back the plain anchors. Between alNone and
      // alCustom the anchors the user chose are kept.
      if (old != alNone && old != alCustom) FAnchors = TAnchors{akLeft, akTop};
      break;
  }
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  if (FAnchors == Value) return;
  FAnchors = Value;
  UpdateAnchorRules();
}

// Records what the anchors are to preserve, together with the parent's client size at that moment.
// It must run again whenever bounds, anchors or parent change, except while FAnchorMove is set or
// the control is loading.
void TControl::UpdateAnchorRules() {
  if (FAnchorMove || ComponentState().Contains(csLoading)) return;
  if (FAnchors == TAnchors{akLeft, akTop} || !FParent) {
    FOriginalParentSize = TPoint();
    return;
  }
  // Anchored on both sides the width is kept, on the right alone the left edge, and otherwise the
  // centre. A control at 10 with width 80 stores 80, 10 or 50. The vertical rule works the same
  // way.
  if (FAnchors.Contains(akRight)) FAnchorRules.X = FAnchors.Contains(akLeft) ? FWidth : FLeft;
  else FAnchorRules.X = FLeft + FWidth / 2;
  if (FAnchors.Contains(akBottom)) FAnchorRules.Y = FAnchors.Contains(akTop) ? FHeight : FTop;
  else FAnchorRules.Y = FTop + FHeight / 2;
  TRect c = FParent->ClientRect();
  FOriginalParentSize = TPoint(c.Width(), c.Height());
}

// Just writes the fields. Unlike SetBounds it applies no limits and sends no messages, repaint or
// alignment request.
void TControl::UpdateBoundsRect(const TRect& R) {
  FLeft = R.Left;
  FTop = R.Top;
  FWidth = R.Width();
  FHeight = R.Height();
}

void TControl::RequestAlign() {
  if (FParent) FParent->AlignControl(this);
}

void TControl::Loaded() {
  TComponent::Loaded();
  // Catches up on what was put off: the Parent setters send nothing while csReading is set, and
  // the anchor, alignment size and constraint code waits while csLoading is set. The inherited
  // call therefore comes first.
  if (FParentFont || FParentColor || FParentBiDiMode || FParentShowHint) ParentChanged();
  UpdateAnchorRules();
  RequestAlign();
  if (FAutoSize) AdjustSize();
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
}

// ---- State and looks

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
  RequestAlign();
}

void TControl::Show() {
  if (FParent) FParent->ShowControl(this);
  SetVisible(true);
}

void TControl::Hide() { SetVisible(false); }

// Every control up to the top must be visible, and the top one must be a window that is showing or
// has a foreign parent window. A plain control without a parent is therefore not visible.
bool TControl::IsVisibleOnScreen() const {
  for (const TControl* c = this; c; c = c->FParent) {
    if (!c->FVisible) return false;
    if (!c->FParent) {
      auto* w = dynamic_cast<const TWinControl*>(c);
      return w && (w->Showing() || w->ParentWindow());
    }
  }
  return false;
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::FontChanged(TObject*) {
  // A change to the font from outside ends the link to the parent's font. FUpdatingFont is set
  // while CMParentFontChanged copies that font, so the copy does not break the link.
  if (!FUpdatingFont) FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (FParent && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) {
  // Assigning the colour already in use returns early and leaves ParentColor as it was.
  if (FColor == Value) return;
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  if (FParent && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  FParentBiDiMode = false;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (FParent && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) {
  // Unlike the colour, an equal value still goes on if the hint setting follows the parent,
  // because assigning it must cut that link.
  if (FShowHint == Value && !FParentShowHint) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (FParent && Value && !ComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::ParentChanged() {
  if (!FParent) return;
  // Ctl3D belongs to window controls, so it needs the cast; the other values are common to all
  // controls.
  if (auto* w = dynamic_cast<TWinControl*>(this); w && w->ParentCtl3D()) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
  if (FParentFont) Perform(CM_PARENTFONTCHANGED, 0, 0);
  if (FParentColor) Perform(CM_PARENTCOLORCHANGED, 0, 0);
  if (FParentBiDiMode) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
  if (FParentShowHint) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

Integer TControl::DrawTextBiDiModeFlags(Integer Flags) const {
  Integer f = Flags;
  // Swaps left and right for right-to-left alignment: DT_RIGHT is removed if present and added if
  // not, while centred text stays centred. The reading order flag is added separately, as it
  // depends on a test of its own.
  if (UseRightToLeftAlignment()) {
    // DT_LEFT is 0: a text without DT_RIGHT or DT_CENTER is left-aligned.
    if ((f & DT_CENTER) == 0) {
      if (f & DT_RIGHT) f &= ~Integer(DT_RIGHT);
      else f |= DT_RIGHT;
    }
  }
  f |= DrawTextBiDiModeFlagsReadingOnly();
  return f;
}

Integer TControl::DrawTextBiDiModeFlagsReadingOnly() const { return UseRightToLeftReading() ? Integer(DT_RTLREADING) : 0; }

TAlignment TControl::BiDiAlignment(TAlignment Value) const {
  if (!UseRightToLeftAlignment() || Value == taCenter) return Value;
  return Value == taLeftJustify ? taRightJustify : taLeftJustify;
}

void TControl::SetText(const String& Value) {
  if (GetText() == Value) return;
  // Goes through the window procedure, so a control that keeps its text elsewhere can handle the
  // message. Perform returns only after handling it, so the pointer into Value stays valid for
  // that long.
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  // Turning capture off on a control that does not hold it returns here, so it cannot take the
  // mouse from another control.
  if (MouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

// ---- Painting and order

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
  TRect r = BoundsRect();
  // The control paints on its parent's window, so the rectangle is in the parent's coordinates.
  // The background is erased unless the control covers it itself or the parent is double buffered.
  InvalidateRect(FParent->Handle(), &r, !(IsOpaque || FParent->DoubleBuffered()));
}

void TControl::Invalidate() { InvalidateControl(IsVisibleOnScreen(), FControlStyle.Contains(csOpaque)); }

void TControl::Repaint() {
  if (!FParent || !FParent->HandleAllocated() || !IsVisibleOnScreen()) return;
  Invalidate();
  FParent->Update();
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::SetZOrder(bool TopMost) {
  if (!FParent) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The list runs from bottom to top, so the last control lies in front.
  if (TopMost) list.push_back(this);
  else list.insert(list.begin(), this);
  Invalidate();
}

void TControl::Click() {
  // A control with an action runs it instead of OnClick.
  if (ExecuteControlAction(FActionLink, this)) return;
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

// ---- Mouse

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  // Shift adds what the message's key flags cannot tell, such as ssDouble for the second press of
  // a double click.
  MouseDown(Button, KeysToShiftState(Message.WParam) + Shift, Message.XPos(), Message.YPos());
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  MouseUp(Button, KeysToShiftState(Message.WParam), Message.XPos(), Message.YPos());
}

namespace {
// A press anywhere cancels what another control is doing with the mouse (a drop-down, a drag).
void SendCancelMode(TControl* Sender) {
  TCustomForm* f = GetParentForm(Sender);
  if (f && f->HandleAllocated()) f->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(Sender));
}
}  // namespace

void TControl::WMLButtonDown(TMessage& Message) {
  SendCancelMode(this);
  DefaultHandler(Message);
  if (!ControlExists(this)) return;
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  // Arms the click that WMLButtonUp carries out. It is set before the OnMouseDown handler runs,
  // because that handler may free the control.
  if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
  DoMouseDown(Message, mbLeft, TShiftState());
}

void TControl::WMLButtonDblClk(TMessage& Message) {
  SendCancelMode(this);
  DefaultHandler(Message);
  if (!ControlExists(this)) return;
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  // Does not arm csClicked, so a double click gives one Click, from the first release, then
  // DblClick, and no Click on the second release.
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  if (!ControlExists(this)) return;
  DoMouseDown(Message, mbLeft, TShiftState{ssDouble});
}

void TControl::WMLButtonUp(TMessage& Message) {
  DefaultHandler(Message);
  if (!ControlExists(this)) return;
  // The capture goes before Click, so a handler that opens another window does not start with the
  // mouse still held.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  if (FControlState.Contains(csClicked)) {
    // Cleared before Click, so a release that arrives while the handler runs does not click again.
    FControlState.Exclude(csClicked);
    TRect c = GetClientRect();
    TPoint p = Message.Pos();
    // The right and bottom edges are outside: on a control 80 wide, a release at x 79 clicks and
    // one at 80 does not. Releasing elsewhere cancels the click, but the mouse-up event is still
    // sent.
    if (p.X >= c.Left && p.X < c.Right && p.Y >= c.Top && p.Y < c.Bottom) Click();
    if (!ControlExists(this)) return;
  }
  DoMouseUp(Message, mbLeft);
}

void TControl::WMRButtonDown(TMessage& Message) {
  DefaultHandler(Message);
  if (ControlExists(this)) DoMouseDown(Message, mbRight, TShiftState());
}

void TControl::WMRButtonDblClk(TMessage& Message) {
  DefaultHandler(Message);
  if (ControlExists(this)) DoMouseDown(Message, mbRight, TShiftState{ssDouble});
}

void TControl::WMRButtonUp(TMessage& Message) {
  DefaultHandler(Message);
  if (ControlExists(this)) DoMouseUp(Message, mbRight);
}

void TControl::WMMButtonDown(TMessage& Message) {
  DefaultHandler(Message);
  if (ControlExists(this)) DoMouseDown(Message, mbMiddle, TShiftState());
}

void TControl::WMMButtonDblClk(TMessage& Message) {
  DefaultHandler(Message);
  if (ControlExists(this)) DoMouseDown(Message, mbMiddle, TShiftState{ssDouble});
}

void TControl::WMMButtonUp(TMessage& Message) {
  DefaultHandler(Message);
  if (ControlExists(this)) DoMouseUp(Message, mbMiddle);
}

void TControl::WMMouseMove(TMessage& Message) {
  DefaultHandler(Message);
  if (ControlExists(this) && !FControlStyle.Contains(csNoStdEvents)) MouseMove(KeysToShiftState(Message.WParam), Message.XPos(), Message.YPos());
}

// The general handler comes first and can keep the directional ones from running. A delta of 0
// calls neither of those.
bool TControl::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (!handled) {
    if (WheelDelta < 0) handled = DoMouseWheelDown(Shift, MousePos);
    else if (WheelDelta > 0) handled = DoMouseWheelUp(Shift, MousePos);
  }
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

void TControl::WMMouseWheel(TMessage& Message) {
  // The parent is offered the wheel first (CM_MOUSEWHEEL), then the control.
  TMessage m = Message;
  m.Msg = CM_MOUSEWHEEL;
  // Works on a copy, so the original message is intact for DefaultHandler if neither this control
  // nor a parent took the wheel.
  CMMouseWheel(m);
  if (m.Result == 0) DefaultHandler(Message);
  else Message.Result = m.Result;
}

void TControl::CMMouseWheel(TMessage& Message) {
  TShiftState shift = KeysToShiftState(LOWORD(Message.WParam));
  Integer delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
  // Read as signed values, since screen positions left of or above the main monitor are negative.
  TPoint pos(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  Message.Result = 0;
  // The control's own handlers are asked before its parent, and the first one to handle the wheel
  // ends the climb.
  if (DoMouseWheel(shift, delta, pos)) Message.Result = 1;
  else if (FParent) Message.Result = FParent->Perform(CM_MOUSEWHEEL, Message.WParam, Message.LParam);
}

void TControl::WMCancelMode(TMessage& Message) {
  DefaultHandler(Message);
  if (MouseCapture()) {
    SetMouseCapture(false);
    // Completes the interrupted press with a release at (-1, -1). That point lies outside the
    // client area, so the control gets its mouse-up but no Click.
    if (FControlState.Contains(csLButtonDown)) Perform(WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
  } else {
    FControlState.Exclude(csLButtonDown);
  }
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

void TControl::WMContextMenu(TMessage& Message) {
  TPoint pos(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
  // Windows sends (-1, -1) when the menu is called from the keyboard. That is a marker and not a
  // position, so it must not be converted.
  TPoint client = pos.X == -1 && pos.Y == -1 ? TPoint(-1, -1) : ScreenToClient(pos);
  bool handled = false;
  DoContextPopup(client, handled);
  if (!handled && PopupControlMenu(this, pos)) handled = true;
  Message.Result = handled ? 1 : 0;
  if (!handled) DefaultHandler(Message);
}

// ---- Control messages

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

// Passes true because a control that has just been hidden would fail the visibility test, yet its
// place must be repainted. It counts as opaque only while visible, so hiding erases the
// background.
void TControl::CMVisibleChanged(TMessage&) { InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque)); }

void TControl::CMFontChanged(TMessage&) {
  Invalidate();
  if (FAutoSize) AdjustSize();
}

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMParentFontChanged(TMessage& Message) {
  if (!FParentFont || !FParent) return;
  {
    // Puts the flag back at the end of the block, also when Assign throws. A sender may pass the
    // font in LParam with a nonzero WParam; otherwise the parent's is used.
    TRestoreValue<bool> updating(FUpdatingFont, true);
    FFont->Assign(Message.WParam ? reinterpret_cast<TFont*>(Message.LParam) : FParent->Font());
  }
  FParentFont = true;
}

void TControl::CMParentColorChanged(TMessage& Message) {
  if (!FParentColor || !FParent) return;
  TColor c = Message.WParam ? TColor(Message.LParam) : FParent->Color();
  if (FColor != c) {
    // Written directly, because SetColor would clear FParentColor and end the link being served
    // here.
    FColor = c;
    Perform(CM_COLORCHANGED, 0, 0);
  }
  FParentColor = true;
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!FParentBiDiMode || !FParent) return;
  if (FBiDiMode != FParent->BiDiMode()) {
    FBiDiMode = FParent->BiDiMode();
    Perform(CM_BIDIMODECHANGED, 0, 0);
  }
  FParentBiDiMode = true;
}

void TControl::CMBiDiModeChanged(TMessage&) { Invalidate(); }

void TControl::CMParentShowHintChanged(TMessage&) {
  if (FParentShowHint && FParent) FShowHint = FParent->ShowHint();
}

void TControl::CMTextChanged(TMessage&) {
  Invalidate();
  if (FAutoSize) AdjustSize();
}

void TControl::CMHintShow(TMessage&) {}

void TControl::CMMouseEnter(TMessage& Message) {
  // Tells the parents too, with LParam naming the control where it began. Entering a button on a
  // panel fires OnMouseEnter for the button, whose LParam is 0, but not for the panel, which
  // receives the button's address.
  if (FParent) FParent->Perform(CM_MOUSEENTER, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
  if (Message.LParam == 0 && OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& Message) {
  if (FParent) FParent->Perform(CM_MOUSELEAVE, 0, Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
  if (Message.LParam == 0 && OnMouseLeave) OnMouseLeave(this);
}

void TControl::CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }

void TControl::CMCursorChanged(TMessage&) {}

// ---------------------------------------------------------------------------------------------
// The mouse

namespace {
TMouse TheMouse;
}
// Points at a static object, so it must not be deleted.
TMouse* Mouse = &TheMouse;

TPoint TMouse::CursorPos() const {
  TPoint p;
  GetCursorPos(&p);
  return p;
}

// The leading colons reach the Windows function, which the method of the same name would otherwise
// hide.
void TMouse::SetCursorPos(const TPoint& Value) { ::SetCursorPos(Value.X, Value.Y); }

void TMouse::SetCapture(HWND Value) {
  if (Value) ::SetCapture(Value);
  else ReleaseCapture();
}

Integer TMouse::WheelScrollLines() const {
  // Stays at 3 if the system call fails.
  UINT lines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  return Integer(lines);
}

// ---------------------------------------------------------------------------------------------
// Capture

TControl* GetCaptureControl() {
  HWND capture = GetCapture();
  if (!capture) {
    CaptureControl = nullptr;
    return nullptr;
  }
  if (CaptureControl) {
    auto* w = dynamic_cast<TWinControl*>(CaptureControl);
    HWND owner = w ? (w->HandleAllocated() ? w->Handle() : nullptr)
                   : (CaptureControl->Parent() && CaptureControl->Parent()->HandleAllocated()
                          ? CaptureControl->Parent()->Handle()
                          : nullptr);
    if (owner == capture) return CaptureControl;
  }
  return FindControl(capture);
}

void SetCaptureControl(TControl* Control) {
  // Lets go of the old capture first, so a call that cannot go on, for want of a control or a
  // window handle, leaves nothing captured.
  ReleaseCapture();
  CaptureControl = nullptr;
  if (!Control) return;
  if (auto* w = dynamic_cast<TWinControl*>(Control)) {
    if (!w->HandleAllocated()) return;
    SetCapture(w->Handle());
  } else {
    if (!Control->Parent() || !Control->Parent()->HandleAllocated()) return;
    SetCapture(Control->Parent()->Handle());
  }
  // Set last, once a window really has been given the capture.
  CaptureControl = Control;
}
