/*
 * Implements a pair of arrow buttons and an edit field that hosts such a pair to step an integer,
 * float, date or time. A press, or its timed repeat, goes from the button's mouse handling through
 * its click events to the edit's Step, which reads the text, changes it and writes it back through
 * the setter for the current type. The text itself is the working value: the readers parse it each
 * time, and the setters hold it within the limits. For dates and times the caret position selects
 * the field to step, so the setters put the caret back after writing. Layout is redone when the
 * window is created, resized or turned round for right-to-left reading.
 */
#include "grid/core/editing/SpinEdit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing/DrawingGuards.h"
#include "drawing/GridNumbers.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/standard/ButtonControls.h"
#include "platform/ui/window/Themes.h"

TESSOR_IMPLEMENT_CLASS(TVadSpinButton, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TVadSpinEdit, TCustomEdit)

namespace {

// The timer is a fast poll, and the clock decides when a click is due. One timer can so serve both
// the long first delay and the shorter repeat period.
constexpr UINT_PTR RepeatPollTimer = 1;
constexpr UINT RepeatPollMs = 20;     // how often a held button looks at the clock
constexpr double RepeatDelayMs = 400;  // first repeat after the press
constexpr double RepeatEveryMs = 100;  // then this often

// The clock counts in days, and a day has 86,400,000 milliseconds; the result is in the unit of
// the repeat constants above.
double ClockMs() { return ClockNow() * 86400000.0; }

bool HighContrastOn() {
  HIGHCONTRAST hc;
  return SystemParametersInfo(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

}  // namespace

// Replaces digits of other scripts one for one, so the length and character positions stay as they
// were. Characters without a decimal digit value pass through, and the parsers then decide about
// them.
String AsciiDigits(const String& Text) {
  String r = Text;
  for (Char& c : r)
    if (c > 127) {
      const Integer v = DecimalDigitValue(c);
      if (v >= 0) c = Char(u'0' + v);
    }
  return r;
}

namespace {

// Measures on the screen's device context, so no window is needed. The old font must be selected
// back before the context is released, and a failed measurement gives 0 because the structure
// starts zeroed.
Integer TextHeightOfFont(HGDIOBJ Font) {
  HDC dc = GetDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, Font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight;
}

}  // namespace

// Adds a quarter of the smaller of the edit's font and the system font to the text height. With a
// 40 pixel font, a 16 pixel system font and Extra 6 the result is 40 + 4 + 6 = 50, so the padding
// doesn't grow with a large font.
Integer EditMinHeight(TCustomEdit* Edit, Integer Extra) {
  const Integer h = TextHeightOfFont(Edit->Font()->Handle());
  const Integer s = TextHeightOfFont(GetStockObject(SYSTEM_FONT));
  return h + std::min(h, s) / 4 + Extra;
}

// A single border whose client width equals the full width takes no room outside the client area,
// so the frame lies within it and layout must keep clear: 2 pixels for the 3D look, 1 for the flat
// one. In other cases the answer is 0.
Integer EditFrameInClient(TCustomEdit* Edit) {
  if (Edit->BorderStyle() != bsSingle || Edit->ClientWidth() != Edit->Width()) return 0;
  return Edit->Ctl3D() ? 2 : 1;
}

// TextRect is given in left-to-right client coordinates and is mirrored here when needed. A null
// button makes the call do nothing, the text rectangle included.
void PlaceTrailingButton(TCustomEdit* Edit, TControl* Button, Integer Width, TRect TextRect) {
  if (!Button) return;
  const Integer cw = Edit->ClientWidth(), e = EditFrameInClient(Edit);
  const bool rtl = Edit->UseRightToLeftAlignment();
  // Measured inside the frame: with a 3D look the button keeps k pixels (1 without a border, 5
  // with one) off the outer right and bottom edges; the flat look leaves it one pixel from the
  // top and three short of the bottom.
  Integer left, top, height;
  if (Edit->Ctl3D()) {
    const Integer k = Edit->BorderStyle() == bsSingle ? 5 : 1;
    left = Edit->Width() - Width - k;
    top = 0;
    height = Edit->Height() - k;
  } else {
    left = Edit->Width() - Width;
    top = 1;
    height = Edit->Height() - 3;
  }
  // The flat look's outer measure would push the button past the frame: keep it inside.
  left = std::min(left + e, cw - e - Width);
  // Right-to-left reflects the finished position inside the client area: left 101 with width 15 in
  // a client of 117 becomes 117 - 101 - 15 = 1.
  Button->SetBounds(rtl ? cw - left - Width : left, top + e, Width, height);
  // The button's bounds can be set without a window, but the text rectangle is sent as a message.
  // TVadSpinEdit::CreateWnd therefore runs the layout again once the window exists.
  if (!Edit->HandleAllocated()) return;
  if (rtl) TextRect = TRect(cw - TextRect.Right, TextRect.Top, cw - TextRect.Left, TextRect.Bottom);
  SendMessage(Edit->Handle(), EM_SETRECT, 0, LPARAM(&TextRect));
}

// Drops the notification from the old control before asking for one from the new. In this order,
// setting the same control again leaves the request in place; null just clears the link.
void TFocusControlLink::SetControl(TWinControl* Value) {
  if (FControl) FControl->RemoveFreeNotification(FOwner);
  FControl = Value;
  if (FControl) FControl->FreeNotification(FOwner);
}

// Clears the pointer when the linked control is removed, so it can't dangle. The owner has to pass
// its own notifications on to this method, as TVadSpinButton does.
void TFocusControlLink::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FControl) FControl = nullptr;
}

// The linked control comes first, and the button takes the focus only as a tab stop.
// TVadSpinButton starts with TabStop off, so a press on the arrows inside an edit leaves the focus
// with the edit.
void FocusAfterButtonClick(TWinControl* FocusControl, TWinControl* Button) {
  if (FocusControl && FocusControl->TabStop() && FocusControl->CanFocus() && !FocusControl->Focused())
    FocusControl->SetFocus();
  else if (Button->TabStop() && Button->CanFocus() && !Button->Focused())
    Button->SetFocus();
}

// ---------------------------------------------------------------------------------------------
// TVadSpinButton

TVadSpinButton::TVadSpinButton(TComponent* AOwner) : TCustomControl(AOwner) {
  // Mouse capture keeps move and release events coming after the pointer has left the control,
  // which the held-button state depends on.
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque};
  FWidth = 15;
  FHeight = 25;
  SetTabStop(false);
  // Passing null loads the built-in arrows, so both bitmaps exist before the first paint.
  SetUpGlyph(nullptr);
  SetDownGlyph(nullptr);
}

namespace {

// Returns a new bitmap in each case. The caller's bitmap is copied with Assign and stays the
// caller's to free.
std::unique_ptr<TBitmap> GlyphOrDefault(TBitmap* Value, const Char* Resource) {
  auto b = std::make_unique<TBitmap>();
  if (Value) b->Assign(Value);
  else b->LoadFromResourceName(Resource);
  return b;
}

}  // namespace

void TVadSpinButton::SetUpGlyph(TBitmap* Value) {
  FUpGlyph = GlyphOrDefault(Value, u"VadSpinUp");
  // The built-in picture counts as a single glyph, so an earlier count is reset. A supplied bitmap
  // keeps the current count, which the caller sets separately.
  if (!Value) FUpNumGlyphs = 1;
  Invalidate();
}

void TVadSpinButton::SetDownGlyph(TBitmap* Value) {
  FDownGlyph = GlyphOrDefault(Value, u"VadSpinDown");
  if (!Value) FDownNumGlyphs = 1;
  Invalidate();
}

void TVadSpinButton::SetUpNumGlyphs(Integer Value) {
  // Holds the count between 1 and 4: 0 becomes 1 and 9 becomes 4. The lower limit matters because
  // the count tells how many parts the bitmap has.
  FUpNumGlyphs = std::clamp<Integer>(Value, 1, 4);
  Invalidate();
}

void TVadSpinButton::SetDownNumGlyphs(Integer Value) {
  FDownNumGlyphs = std::clamp<Integer>(Value, 1, 4);
  Invalidate();
}

void TVadSpinButton::SetFlat(bool Value) {
  FFlat = Value;
  Invalidate();
}

void TVadSpinButton::SetTransparent(bool Value) {
  FTransparent = Value;
  Invalidate();
}

// Which is 0 for the up arrow and 1 for the down arrow, the same numbering that ButtonAt, FPressed
// and FHot use.
void TVadSpinButton::MoveFocus(Integer Which) {
  if (Which == FFocusedButton) return;
  FFocusedButton = Which;
  Invalidate();
}

TVadSpinButton::~TVadSpinButton() = default;

void TVadSpinButton::SetDirection(TSpinDirection Value) {
  if (FDirection == Value) return;
  FDirection = Value;
  // A real change of direction replaces the width set before with the standard one; setting the
  // same direction again leaves a custom width alone.
  SetWidth(Value == spHorizontal ? 20 : 15);
  Invalidate();
}

void TVadSpinButton::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  FFocusControl.Notification(AComponent, Operation);
}

void TVadSpinButton::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  Invalidate();
}

void TVadSpinButton::SetButtonColor(TColor Value) {
  FButtonColor = Value;
  Invalidate();
}

void TVadSpinButton::SetButtonColorHot(TColor Value) {
  FButtonColorHot = Value;
  Invalidate();
}

void TVadSpinButton::SetButtonColorDown(TColor Value) {
  FButtonColorDown = Value;
  Invalidate();
}

// The arrows need room: a vertical pair is at least 15 wide, a horizontal one 20. A form being
// read may give the width before the direction, so the rule waits for the end of loading.
void TVadSpinButton::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (!ComponentState().Contains(csLoading)) AWidth = std::max(AWidth, MinimumWidth());
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TVadSpinButton::Loaded() {
  TCustomControl::Loaded();
  // Setting the unchanged bounds again applies the minimum width that SetBounds skipped during
  // loading.
  SetBounds(Left(), Top(), Width(), Height());
}

// Vertical: the up button on the top half, the down button from one pixel above its bottom.
// Horizontal: the down button on the left half, the up button right of it.
TRect TVadSpinButton::UpRect() const {
  // At 15 by 25 the vertical pair has up in rows 0 to 11 and down in rows 11 to 24. At 20 wide the
  // horizontal pair has down in columns 0 to 9 and up in columns 11 to 19, with column 10 in
  // neither.
  const Integer w = Width(), h = Height();
  if (FDirection == spVertical) return TRect(0, 0, w, h / 2);
  return TRect(w / 2 + 1, 0, w, h);
}

TRect TVadSpinButton::DownRect() const {
  const Integer w = Width(), h = Height();
  if (FDirection == spVertical) return TRect(0, h / 2 - 1, w, h);
  return TRect(0, 0, w / 2, h);
}

// Gives 0 for up, 1 for down and -1 for neither. Up is tested first, so the shared row of a
// vertical pair, row 11 at height 25, counts as up, in line with the painting order.
Integer TVadSpinButton::ButtonAt(Integer X, Integer Y) const {
  TRect u = UpRect(), d = DownRect();
  if (PtInRect(&u, TPoint(X, Y)) && (FDirection == spHorizontal || Y < Height() / 2)) return 0;
  if (PtInRect(&d, TPoint(X, Y))) return 1;
  return -1;
}

// Tries the looks in order of precedence: high contrast, own colours, the system theme, then the
// classic look. The first three return once they have drawn, so the focus rectangle belongs to the
// classic look.
void TVadSpinButton::PaintButton(TCanvas* C, const TRect& R, TButtonDirection Dir, bool Down, bool Hot,
                                 bool FocusRect) {
  auto triangle = [&](const std::vector<TPoint>& P, TColor Color) {
    C->Pen()->SetColor(Color);
    C->Brush()->SetColor(Color);
    C->Polygon(P);
  };
  const Integer cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  // The arrow centred in the button, pointing the button's way.
  auto centred = [&]() -> std::vector<TPoint> {
    // For a button from (0, 0) to (15, 12) the centre is (7, 6), and the up arrow has its base
    // from (4, 7) to (10, 7) and its tip at (7, 4).
    switch (Dir) {
      case bdUp: return {{cx - 3, cy + 1}, {cx + 3, cy + 1}, {cx, cy - 2}};
      case bdDown: return {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
      case bdLeft: return {{cx + 1, cy - 3}, {cx + 1, cy + 3}, {cx - 2, cy}};
      case bdRight: return {{cx - 1, cy - 3}, {cx - 1, cy + 3}, {cx + 2, cy}};
    }
    return {};
  };
  C->Brush()->SetStyle(bsSolid);
  if (HighContrastOn()) {
    C->Brush()->SetColor(clBlack);
    C->FillRect(R);
    C->Brush()->SetColor(clWhite);
    C->FrameRect(R);
    triangle(centred(), clWhite);
    return;
  }
  if (FButtonColor != clNoColor) {
    TColor fill = FButtonColor;
    // Pressed goes before hot, and a state without a colour of its own keeps the base colour.
    if (Down && FButtonColorDown != clNoColor) fill = FButtonColorDown;
    else if (Hot && FButtonColorHot != clNoColor) fill = FButtonColorHot;
    C->Brush()->SetColor(fill);
    C->FillRect(R);
    // Without a border colour the frame is drawn in the fill colour and so can't be told from the
    // face.
    C->Brush()->SetColor(FButtonBorderColor != clNoColor ? FButtonBorderColor : fill);
    C->FrameRect(R);
    triangle(centred(), Enabled() ? clBlack : clGrayText);
    return;
  }
  if (FIsWinXP && IsThemeActive()) {
    // If the theme can't be opened, drawing goes on below with the classic look.
    TThemeData theme(Parent() ? Parent()->Handle() : nullptr, u"spin");
    if (theme.Get()) {
      // In a horizontal pair the right arrow is the up button, hence the UPHORZ part for bdRight.
      const Integer part = Dir == bdUp ? SPNP_UP : Dir == bdDown ? SPNP_DOWN : Dir == bdRight ? SPNP_UPHORZ : SPNP_DOWNHORZ;
      // Disabled goes before pressed and pressed before hot. The UPS values serve for the four
      // parts alike, as the theme numbers these states the same for each spin part.
      const Integer state = !Enabled() ? UPS_DISABLED : Down ? UPS_PRESSED : Hot ? UPS_HOT : UPS_NORMAL;
      DrawThemeBackground(theme.Get(), C->Handle(), part, state, &R, nullptr);
      return;
    }
  }
  if (Dir == bdLeft || Dir == bdRight) {
    // The drawing calls take a rectangle they may change, so each gets a copy and R stays whole
    // for the focus rectangle.
    TRect e = R;
    const UINT state = (Dir == bdLeft ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT) | (Down ? DFCS_PUSHED : 0) |
                       (FFlat ? DFCS_FLAT : 0) | (Enabled() ? 0 : DFCS_INACTIVE);
    DrawFrameControl(C->Handle(), &e, DFC_SCROLL, state);
  } else {
    // The speed button's face with the arrow's glyph.
    if (!FTransparent) {
      C->Brush()->SetColor(clBtnFace);
      C->FillRect(R);
    }
    TRect e = R;
    // A raised look always has an edge, while a flat button gets one just while pressed, or while
    // hot and enabled.
    if (!FFlat) DrawEdge(C->Handle(), &e, Down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    else if (Down || (Hot && Enabled())) DrawEdge(C->Handle(), &e, Down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    const bool up = Dir == bdUp;
    const TButtonState state = !Enabled() ? bsDisabled : Down ? bsDown : bsUp;
    DrawButtonGlyphAndCaption(C, R, up ? FUpGlyph.get() : FDownGlyph.get(), up ? FUpNumGlyphs : FDownNumGlyphs, state,
                              String(), blGlyphLeft, -1, 0, false, Font());
  }
  if (FocusRect) {
    // The rectangle sits 3 pixels inside the button and moves by one with a pressed face. A 15 by
    // 12 button gets 9 by 6; one that is 6 pixels or less in either direction gets none.
    TRect f = R;
    InflateRect(&f, -3, -3);
    if (Down) OffsetRect(&f, 1, 1);
    if (f.Width() > 0 && f.Height() > 0) {
      SetBkColor(C->Handle(), ColorToRGB(clBtnFace));
      SetTextColor(C->Handle(), ColorToRGB(clBlack));
      DrawFocusRect(C->Handle(), &f);
    }
  }
}

void TVadSpinButton::Paint() {
  TCanvas* c = Canvas();
  const bool v = FDirection == spVertical;
  // A held button looks pressed only while the pointer is on it. Dragging off raises it but keeps
  // FPressed, so coming back presses it again.
  const bool downHeld = FPressed == 1 && FPressedInside, upHeld = FPressed == 0 && FPressedInside;
  const bool focus = Focused();
  // The down button first: the up button's bottom overlaps it by a pixel.
  PaintButton(c, DownRect(), v ? bdDown : bdLeft, downHeld, FHot == 1, focus && FFocusedButton == 1);
  PaintButton(c, UpRect(), v ? bdUp : bdRight, upHeld, FHot == 0, focus && FFocusedButton == 0);
}

// An unset event is skipped, and a number other than 0 or 1 does nothing.
void TVadSpinButton::ClickButton(Integer Which) {
  if (Which == 0 && OnUpClick) OnUpClick(this);
  if (Which == 1 && OnDownClick) OnDownClick(this);
}

void TVadSpinButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  // The inherited call can run a handler that destroys this control, so its existence is checked
  // before its members are used further.
  if (Button != mbLeft || !Enabled() || !ControlExists(this)) return;
  const Integer b = ButtonAt(X, Y);
  if (b < 0) return;
  if (TabStop() && CanFocus()) MoveFocus(b);
  // The pressed state is set before the focus moves, because moving it can run other controls'
  // code. If that code cancels the press, FPressed is back at -1 and the check below sees it.
  FPressed = b;
  FPressedInside = true;
  Invalidate();
  FocusAfterButtonClick(FFocusControl.Control(), this);
  if (!ControlExists(this) || FPressed < 0) return;
  ClickButton(b);
  // A click handler may destroy the control or end the press, for example by opening a dialog.
  // Starting the timer then would leave the button repeating with no release to stop it.
  if (!ControlExists(this) || FPressed < 0) return;
  // The delay counts from the end of the first click's handler, so a slow handler doesn't use it
  // up.
  FNextRepeat = ClockMs() + RepeatDelayMs;
  SetTimer(Handle(), RepeatPollTimer, RepeatPollMs, nullptr);
}

void TVadSpinButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  const Integer at = ButtonAt(X, Y);
  if (FPressed >= 0) {
    // Compares with the button that was pressed, not with the pair: sliding from up to down while
    // holding stops the clicks instead of switching them over.
    const bool inside = at == FPressed;
    if (inside != FPressedInside) {
      FPressedInside = inside;
      Invalidate();
    }
  }
  if (at != FHot) {
    FHot = at;
    Invalidate();
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TVadSpinButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // The repeat ends before the inherited handling, so a mouse-up handler finds the button already
  // released.
  if (Button == mbLeft && FPressed >= 0) StopRepeat();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

// A held button repeats while the mouse stays on it; an exception from the click ends the
// repeat before it goes on.
void TVadSpinButton::RepeatTick() {
  // A timer message already queued can still arrive after the timer is killed, so a tick without a
  // pressed button is expected here.
  if (FPressed < 0) {
    StopRepeat();
    return;
  }
  const double now = ClockMs();
  if (!FPressedInside || now < FNextRepeat) return;
  // With a repeat due at 400 and a tick at 410 the next is due at 500, which keeps the rhythm. A
  // tick as late as 650 sets it to 650: one more click can follow at the next poll, but the missed
  // ones aren't made up in a burst.
  FNextRepeat = std::max(FNextRepeat + RepeatEveryMs, now);
  try {
    ClickButton(FPressed);
  } catch (...) {
    // The throwing handler may also have destroyed the control, so the state is reset only if it
    // still exists.
    if (ControlExists(this)) StopRepeat();
    throw;
  }
}

// Works with or without a running timer. The handle check keeps it from asking for a window when
// none has been created.
void TVadSpinButton::StopRepeat() {
  if (HandleAllocated()) KillTimer(Handle(), RepeatPollTimer);
  FPressed = -1;
  FPressedInside = false;
  Invalidate();
}

void TVadSpinButton::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited call comes first, so a key handler can change Key or set it to 0 and keep the
  // arrows from acting.
  TCustomControl::KeyDown(Key, Shift);
  if (Key == VK_UP || Key == VK_DOWN) {
    MoveFocus(Key == VK_UP ? 0 : 1);
    ClickButton(FFocusedButton);
    // Zero marks the key as used up.
    Key = 0;
  } else if (Key == VK_SPACE) {
    ClickButton(FFocusedButton);
    Key = 0;
  }
}

void TVadSpinButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_TIMER:
      if (Message.WParam == RepeatPollTimer) {
        RepeatTick();
        return;
      }
      break;
    // Reports the background as erased without drawing, since Paint covers the buttons itself and
    // a separate erase would flicker.
    case WM_ERASEBKGND: Message.Result = 1; return;
    // Windows sends this when something else, such as a dialog, takes over the mouse. No button
    // release need follow, so the press is ended here.
    case WM_CANCELMODE:
      if (FPressed >= 0) StopRepeat();
      break;
    case CM_MOUSELEAVE:
      FHot = -1;
      Invalidate();
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
  // The focused arrow's focus rectangle comes and goes with the focus.
  if (Message.Msg == CM_ENABLEDCHANGED || Message.Msg == WM_SETFOCUS || Message.Msg == WM_KILLFOCUS) Invalidate();
}

// ---------------------------------------------------------------------------------------------
// TVadSpinEdit

TVadSpinEdit::TVadSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  FWidth = 121;
  // The edit owns the button, so the destructor needs no code for it, and the handlers below can
  // hold a plain pointer to the edit.
  FButton = new TVadSpinButton(this);
  FButton->SetWidth(15);
  FButton->SetHeight(17);
  // A press on the arrows sends the focus to the edit, where the caret tells which field to step.
  FButton->SetFocusControl(this);
  FButton->OnUpClick = [this](TObject* Sender) { UpButtonClick(Sender); };
  FButton->OnDownClick = [this](TObject* Sender) { DownButtonClick(Sender); };
  FButton->SetParent(this);
  SetText(u"0");
}

TVadSpinEdit::~TVadSpinEdit() = default;

void TVadSpinEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  PlaceButton();
}

// The buttons sit at the trailing end (the left one under right-to-left); the text stops short
// of them.
void TVadSpinEdit::PlaceButton() {
  if (!FButton) return;
  // Without a border the text is inset by 3 pixels of its own; with one the border gives the
  // distance.
  const Integer a = BorderStyle() == bsNone ? 3 : 0;
  // For a bordered edit with a client width of 117 and a button 15 wide, the text ends at 117 - 15
  // - 2 = 100.
  PlaceTrailingButton(this, FButton, FButton->Width(),
                      TRect(a, a, ClientWidth() - FButton->Width() - a - 2, ClientHeight() + 1));
}

void TVadSpinEdit::SetDirection(TSpinDirection Value) {
  FDirection = Value;
  // A new direction can change the button's width, so the layout has to follow it.
  FButton->SetDirection(Value);
  PlaceButton();
}

void TVadSpinEdit::SetEditAlign(TEditAlign Value) {
  FEditAlign = Value;
  SetAlignment(Value == eaRight ? taRightJustify : Value == eaCenter ? taCenter : taLeftJustify);
}

void TVadSpinEdit::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  FButton->SetIsWinXP(Value);
}

void TVadSpinEdit::SetSpinFlat(bool Value) {
  FSpinFlat = Value;
  if (FButton) FButton->SetFlat(Value);
}

void TVadSpinEdit::SetSpinTransparent(bool Value) {
  FSpinTransparent = Value;
  if (FButton) FButton->SetTransparent(Value);
  // The nudge lays the edit and its arrows out again.
  SetWidth(Width() + 1);
  SetWidth(Width() - 1);
}

// Equal limits mean no range at all, not a single allowed value. Limits in the wrong order are
// sorted: 10 and 5 still hold a value between 5 and 10.
Integer TVadSpinEdit::ClampValue(Integer V) const {
  if (FMinValue == FMaxValue) return V;
  return std::clamp(V, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
}

// Takes the limits with the smaller first; equal ones switch the range off. With a range, a NaN
// fails the comparison and gives the minimum.
double TVadSpinEdit::ClampFloat(double V) const {
  if (FMinFloatValue == FMaxFloatValue) return V;
  return V > FMinFloatValue ? std::min(V, FMaxFloatValue) : FMinFloatValue;
}

// Follows the same rule as ClampFloat. The time setter and the check on leaving pass times through
// it too.
TDateTime TVadSpinEdit::ClampDate(TDateTime V) const {
  if (FMinDateValue == FMaxDateValue) return V;
  return V >= FMinDateValue ? std::min(V, FMaxDateValue) : FMinDateValue;
}

// Empty text counts as 0, but text that isn't a number gives the minimum: "12a" reads as
// FMinValue.
Integer TVadSpinEdit::Value() const {
  const String t = AsciiDigits(Trim(Text()));
  if (t.empty()) return 0;
  Integer v = 0;
  return TryStrToInt(t, v) ? v : FMinValue;
}

void TVadSpinEdit::SetValue(Integer NewValue) {
  const String t = IntToStr(ClampValue(NewValue));
  // Equal text isn't written again, which avoids a needless change of the edit.
  if (Text() != t) SetText(t);
  // When typing is off the value is shown selected as a whole, so the selection is renewed after
  // each step.
  if (!FEditorEnabled && HandleAllocated()) SelectAll();
}

double TVadSpinEdit::FloatValue() const {
  const String t = AsciiDigits(Trim(Text()));
  if (t.empty()) return 0;
  double v = 0;
  return TryStrToFloat(t, v) ? v : FMinFloatValue;
}

void TVadSpinEdit::SetFloatValue(double NewValue) {
  NewValue = ClampFloat(NewValue);
  // A precision of 2 shows 1.5 as "1.50"; a precision of 0 leaves the number of decimals to the
  // value.
  const String t = FPrecision > 0 ? FloatToStrF(NewValue, ffFixed, 15, FPrecision) : FloatToStr(NewValue);
  if (Text() != t) SetText(t);
}

TDateTime TVadSpinEdit::DateValue() const {
  const String t = AsciiDigits(Trim(Text()));
  // The constructor's "0" counts as no date yet, like empty text, and both give the current
  // moment. Other text that can't be read gives the minimum date.
  if (t.empty() || t == u"0") return Now();
  TDateTime d = 0;
  return TryStrToDate(t, d) ? d : FMinDateValue;
}

void TVadSpinEdit::SetDateValue(TDateTime NewValue) {
  FDateValue = NewValue;
  // While a form is being read the value is only stored; Loaded writes the text once the other
  // properties are in.
  if (ComponentState().Contains(csLoading)) return;
  // The caret stays where it was (a control without its window yet has none to keep).
  const bool keep = HandleAllocated();
  const Integer caret = keep ? SelStart() : 0;
  SetText(DateToStr(ClampDate(NewValue)));
  // Step chooses the field by the caret. Without this, new text would put the caret at the start,
  // and the second of two clicks on the year would change the first field.
  if (keep) SetSelStart(caret);
}

// Empty or unreadable text gives 0, which is midnight.
TDateTime TVadSpinEdit::TimeValue() const {
  TDateTime t = 0;
  return TryStrToTime(AsciiDigits(Trim(Text())), t) ? t : 0;
}

void TVadSpinEdit::SetTimeValue(TDateTime NewValue) {
  FTimeValue = NewValue;
  if (ComponentState().Contains(csLoading)) return;
  const bool keep = HandleAllocated();
  const Integer caret = keep ? SelStart() : 0;
  NewValue = ClampDate(NewValue);
  SetText(FShowSeconds ? TimeToStr(NewValue) : FormatDateTime(u"h:nn", NewValue));
  if (keep) SetSelStart(caret);
}

// Reads the present text by the new type's rules and writes it in that type's form. With the
// initial text "0", a switch to dates outside loading therefore shows today, held within the
// limits.
void TVadSpinEdit::SetSpinType(TVadSpinType Value) {
  FSpinType = Value;
  switch (Value) {
    case sptNormal: SetValue(this->Value()); break;
    case sptFloat: SetFloatValue(FloatValue()); break;
    case sptDate: SetDateValue(DateValue()); break;
    case sptTime: SetTimeValue(TimeValue()); break;
  }
}

void TVadSpinEdit::SetPrecision(Integer Value) {
  // A negative precision becomes 0. A float is then written again, so the display follows at once.
  FPrecision = std::max(Value, 0);
  if (FSpinType == sptFloat) SetFloatValue(FloatValue());
}

// Judges one character against the current text, caret and selection, and changes none of them.
// The first test gathers what some type could use; the later ones can only refuse more.
bool TVadSpinEdit::AcceptsChar(Char Key) {
  if (Key == 8) return FEditorEnabled;
  const TFormatSettings& fs = FormatSettings;
  const Char dec = fs.DecimalSeparator, ths = fs.ThousandSeparator, ts = fs.TimeSeparator, ds = fs.DateSeparator;
  const bool digit = DecimalDigitValue(Key) >= 0;
  bool ok = Key == dec || Key == ths || Key == ts || Key == ds || digit || Key == u'-' || (Key < 32 && Key != 13);
  const String text = Text();
  const Integer selStart = SelStart(), selLen = SelLength();
  const String sel = text.substr(size_t(std::clamp(selStart, 0, Integer(text.size()))), size_t(std::max(selLen, 0)));
  // A time separator in a date (or the reverse) stays only where it doubles as a number sign.
  auto otherSep = [&](Char Sep) {
    if (Sep == dec || Sep == ths || Sep == u'-' || Sep == u'+')
      ok = ok && (FSpinType == sptNormal || FSpinType == sptFloat);
    else
      ok = false;
  };
  if (Key == ts && FSpinType != sptTime) otherSep(ts);
  if (Key == ds && FSpinType != sptDate) otherSep(ds);
  // A minus is taken only at the start. In "-5" with the caret at 0 a second one is refused, but
  // with "-5" selected it is accepted, since it replaces the first.
  if (Key == u'-') {
    if (text.find(u'-') == String::npos)
      ok = ok && selStart <= 0;
    else
      ok = ok && sel.find(u'-') != String::npos && selStart <= 0;
  }
  if (FSpinType == sptNormal) ok = ok && (digit || Key == u'-' || Key < 32);
  if (FSpinType == sptFloat && Key != 27 && Key != 13 && Key != 8) {
    if (Key == ths) ok = false;
    const size_t p = text.find(dec);
    // A second decimal separator passes only when the selection it replaces holds the first.
    if (Key == dec && p != String::npos && sel.find(dec) == String::npos) ok = false;
    // At a precision of 2, "1.2" takes another digit at its end (3 < 4) and "1.25" doesn't (4 < 4
    // fails). Digits before the separator, or typed over a selection, aren't counted.
    if (ok && FPrecision > 0 && p != String::npos && selStart > Integer(p) && selLen == 0 && Key != dec)
      ok = Integer(text.size()) < Integer(p) + 1 + FPrecision;
  }
  // Two separators are enough for hours, minutes and seconds.
  if (FSpinType == sptTime && Key == ts && std::count(text.begin(), text.end(), ts) >= 2) ok = false;
  // Control characters still pass with typing off, so that copying by keyboard goes on working.
  if (!FEditorEnabled && Key >= 32) ok = false;
  return ok;
}

// Each type is read, changed and written through its setter, which applies the limits: 100 plus 1
// under a maximum of 100 stays 100. Page makes a difference only for floats.
void TVadSpinEdit::Step(bool Up, bool Page) {
  if (ReadOnly()) {
    MessageBeep(0);
    return;
  }
  const Integer sign = Up ? 1 : -1;
  switch (FSpinType) {
    case sptNormal: SetValue(Value() + sign * FIncrement); break;
    case sptFloat: SetFloatValue(FloatValue() + sign * (Page ? FIncrementFloatPage : FIncrementFloat)); break;
    case sptDate: {
      // The date field under the caret: m and d are where the short format has them.
      const String fmt = AnsiUpperCase(FormatSettings.ShortDateFormat);
      const size_t m = fmt.find(u'M'), d = fmt.find(u'D');
      // Worked out at each step, so a change of the date format takes effect without more ado.
      FUsDates = m < d;
      const Char dsep = FormatSettings.DateSeparator;
      const String text = Text();
      const size_t s1 = text.find(dsep), s2 = s1 == String::npos ? String::npos : text.find(dsep, s1 + 1);
      const size_t caret = size_t(std::max(SelStart(), 0));
      // Fields in the order of the format: year first when the format starts with it.
      const bool yearFirst = fmt.find(u'Y') < std::min(m, d);
      Char field;
      // With the format M/d/yyyy and the text "3/15/2024" the separators are at 1 and 4: caret 1
      // steps the month, 3 the day and 6 the year. A caret just before a separator belongs to the
      // field on its left, and text without separators counts as the first field.
      if (caret <= s1 || s1 == String::npos)
        field = yearFirst ? u'Y' : (FUsDates ? u'M' : u'D');
      else if (caret <= s2 || s2 == String::npos)
        field = yearFirst ? (FUsDates ? u'M' : u'D') : (FUsDates ? u'D' : u'M');
      else
        field = yearFirst ? (FUsDates ? u'D' : u'M') : u'Y';
      TDateTime v = DateValue();
      if (field == u'D') {
        // A date counts in days, so adding 1 crosses month and year ends by itself.
        v += sign;
      } else {
        // Months and years keep the day where the target month has it, else take its last day:
        // 29 February steps to 28 February of a common year.
        Word y, mo, day;
        DecodeDate(v, y, mo, day);
        Integer yy = y, mm = mo;
        if (field == u'M') {
          mm += sign;
          // December stepped up becomes January of the next year, and January stepped down
          // December of the year before.
          if (mm < 1) mm = 12, --yy;
          if (mm > 12) mm = 1, ++yy;
        } else {
          yy += sign;
        }
        // A step out of the years 1 to 9999 is dropped and leaves the text as it was, as such a
        // date couldn't be encoded.
        if (yy < 1 || yy > 9999) return;
        const Word last = DaysInAMonth(Word(yy), Word(mm));
        // 31 January 2024 stepped up by a month gives 29 February. The fraction is added back
        // because encoding a date drops the time of day.
        v = EncodeDate(Word(yy), Word(mm), std::min(day, last)) + (v - std::floor(v));
      }
      SetDateValue(v);
      break;
    }
    case sptTime: {
      const String text = Text();
      const Char ts = FormatSettings.TimeSeparator;
      const size_t t1 = text.find(ts), t2 = t1 == String::npos ? String::npos : text.find(ts, t1 + 1);
      const size_t caret = size_t(std::max(SelStart(), 0));
      double amount;
      // In "9:30:15" the separators are at 1 and 4: carets 0 and 1 step hours, 2 to 4 minutes and
      // from 5 on seconds. Without shown seconds, everything after the first separator is minutes.
      if (t1 == String::npos || caret <= t1)
        amount = FIncrementHours / 24.0;
      else if (FShowSeconds && t2 != String::npos && caret > t2)
        amount = FIncrementSeconds / 86400.0;
      else
        amount = FIncrementMinutes / 1440.0;
      // An increment of a day or more steps by what is left over a whole number of days: the
      // time wraps round midnight whatever the step.
      double t = std::fmod(TimeValue() + sign * amount, 1.0);
      // fmod keeps the sign, so 0:30 less one hour gives about -0.0208, and adding a day makes it
      // 23:30.
      if (t < 0) t += 1.0;
      // Fractions such as 1/1440 aren't exact in binary. Rounding to whole seconds keeps repeated
      // steps from drifting and showing a second too few.
      t = std::round(t * 86400.0) / 86400.0;
      // Rounding can reach a full day, which has to be shown as midnight and not carried over into
      // the next day.
      if (t >= 1.0) t = 0;
      SetTimeValue(t);
      break;
    }
  }
}

void TVadSpinEdit::StepUp(bool Page) { Step(true, Page); }
void TVadSpinEdit::StepDown(bool Page) { Step(false, Page); }
void TVadSpinEdit::UpButtonClick(TObject*) { StepUp(false); }
void TVadSpinEdit::DownButtonClick(TObject*) { StepDown(false); }

void TVadSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && FReturnIsTab) {
    Key = VK_TAB;
    // The Tab is posted, so it goes through the message queue as a typed one would.
    if (HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  // Delete arrives as a key and not as a character, so AcceptsChar doesn't get to refuse it.
  if (Key == VK_DELETE && !FEditorEnabled) Key = 0;
  switch (Key) {
    // The stepping keys are used up here and don't go on to the inherited handling, which would
    // move the caret and so change the field being stepped.
    case VK_PRIOR: StepUp(true); Key = 0; return;
    case VK_NEXT: StepDown(true); Key = 0; return;
    case VK_UP: StepUp(false); Key = 0; return;
    case VK_DOWN: StepDown(false); Key = 0; return;
    default: break;
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TVadSpinEdit::KeyPress(Char& Key) {
  if (!AcceptsChar(Key)) {
    MessageBeep(0);
    Key = 0;
    return;
  }
  // A digit of another script goes in as its ASCII digit.
  if (Key > 127) {
    const Integer v = DecimalDigitValue(Key);
    if (v >= 0) Key = Char(u'0' + v);
  }
  TCustomEdit::KeyPress(Key);
}

// Leaving brings the value within its range (and its text to the type's form).
// A click that enters the edit places the caret only while the text can be typed; otherwise the
// whole value is selected, also after the click has placed the caret.
void TVadSpinEdit::CMEnter(TMessage& Message) {
  // A negative state means the left button is down now, so the edit is being entered by a click.
  const bool mouse = GetKeyState(VK_LBUTTON) < 0;
  if (AutoSelect() && !(mouse && FEditorEnabled)) {
    SelectAll();
    // The click itself would undo the selection. The flag makes Dispatch select again after the
    // button press, and the release clears it.
    FSelectAllAfterClick = mouse;
  }
  TWinControl::CMEnter(Message);
}

void TVadSpinEdit::CMExit(TMessage& Message) {
  TCustomEdit::CMExit(Message);
  // The inherited call can run an exit handler that destroys the edit, so this check must come
  // before its text is read.
  if (!ControlExists(this)) return;
  ClampOnExit();
}

void TVadSpinEdit::ClampOnExit() {
  // With empty values allowed, blank text stays blank instead of becoming a number.
  if (FAllowEmptyValue && Trim(Text()).empty()) return;
  switch (FSpinType) {
    case sptNormal: {
      const Integer v = Value();
      Integer parsed = 0;
      // The parse test catches text whose fallback already lies in range: "12a" reads as the
      // minimum, passes the range check and is still replaced by that number.
      if (ClampValue(v) != v || !TryStrToInt(Trim(Text()), parsed)) SetValue(v);
      break;
    }
    case sptFloat: {
      const double v = FloatValue();
      if (ClampFloat(v) != v) SetFloatValue(v);
      break;
    }
    case sptDate: {
      const TDateTime v = DateValue();
      if (ClampDate(v) != v) SetDateValue(v);
      break;
    }
    case sptTime: {
      const TDateTime v = TimeValue();
      if (ClampDate(v) != v) SetTimeValue(v);
      break;
    }
  }
}

void TVadSpinEdit::Loaded() {
  TCustomEdit::Loaded();
  // The stored date has to be in the text before SetSpinType reads it back; otherwise the initial
  // "0" would be taken for the current moment. The same order serves the time below.
  if (FSpinType == sptDate) SetText(DateToStr(FDateValue));
  if (FSpinType == sptTime) SetText(FShowSeconds ? TimeToStr(FTimeValue) : FormatDateTime(u"h:nn", FTimeValue));
  SetSpinType(FSpinType);
}

void TVadSpinEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PASTE:
    case WM_CUT:
      // Cut and paste change the text without going through KeyPress, so they are stopped here
      // when typing is off.
      if (!FEditorEnabled || ReadOnly()) return;
      break;
    case WM_CHAR:
      // The keypad's decimal key types the locale's separator.
      if (FExcelStyleDecimalSeparator && Message.WParam == u'.' && (Message.LParam & (LPARAM(1) << 22)) != 0)
        Message.WParam = WPARAM(LocaleDecimalSeparator());
      break;
    default: break;
  }
  // Runs before the second switch, which builds on its results: the new size, the placed caret and
  // the changed enabled state.
  TCustomEdit::Dispatch(Message);
  switch (Message.Msg) {
    case WM_SIZE: {
      // Never lower than a line of its text (and its border).
      const Integer least =
          EditMinHeight(this, 2 + (BorderStyle() == bsSingle ? 4 * GetSystemMetrics(SM_CYBORDER) : 0));
      // Raising the height brings another WM_SIZE, which finds enough height and ends the round.
      // Text 16 pixels high with 1 pixel borders needs 16 + 4 + 2 + 4 = 26.
      if (Height() < least) SetHeight(least);
      PlaceButton();
      break;
    }
    case WM_LBUTTONDOWN:
      // The press has just placed the caret and dropped the selection made on entering, so the
      // whole text is selected again.
      if (FSelectAllAfterClick && HandleAllocated()) SelectAll();
      break;
    case WM_LBUTTONUP: FSelectAllAfterClick = false; break;
    case CM_BIDIMODECHANGED: PlaceButton(); break;
    case CM_ENABLEDCHANGED:
      // The arrows are a control of their own and have to be told, so that they grey out and
      // refuse presses along with the edit.
      if (FButton) FButton->SetEnabled(Enabled());
      break;
    default: break;
  }
}

// Publishes the properties of both controls under their names, each with its reader and setter.
// Values set by name so pass through the same clamping and repainting as values set from code.
void RegisterSpinEditProps() {
  // The arrow pair on its own, as a form places it.
  RegisterClassProps<TVadSpinButton>([](TPropRegistrar<TVadSpinButton>& r) {
    using B = TVadSpinButton;
    PublishControlProps(r, {cpAlign, cpAnchors, cpCtl3D});
    r.Property(u"Direction", &B::Direction, &B::SetDirection).Default(spVertical);
    r.Property(u"DownGlyph", &B::DownGlyph, &B::SetDownGlyph);
    r.Property(u"DownNumGlyphs", &B::DownNumGlyphs, &B::SetDownNumGlyphs).Default(1);
    PublishControlProps(r, {cpEnabled});
    r.Property(u"FocusControl", &B::FocusControl, &B::SetFocusControl);
    PublishControlProps(r, {cpParentCtl3D, cpParentShowHint, cpPopupMenu, cpShowHint, cpTabOrder, cpTabStop});
    r.Property(u"UpGlyph", &B::UpGlyph, &B::SetUpGlyph);
    r.Property(u"UpNumGlyphs", &B::UpNumGlyphs, &B::SetUpNumGlyphs).Default(1);
    // Typed as a colour rather than a plain number. clNoColor as the default leaves the button to
    // the themed or classic look.
    r.Property(u"ButtonColor", &B::ButtonColor, &B::SetButtonColor).Type(ColorTypeInfo()).Default(clNoColor);
    r.Property(u"ButtonColorHot", &B::ButtonColorHot, &B::SetButtonColorHot).Type(ColorTypeInfo()).Default(clNoColor);
    r.Property(u"ButtonColorDown", &B::ButtonColorDown, &B::SetButtonColorDown)
        .Type(ColorTypeInfo())
        .Default(clNoColor);
    r.Property(u"ButtonTextColor", &B::ButtonTextColor, &B::SetButtonTextColor)
        .Type(ColorTypeInfo())
        .Default(clNoColor);
    r.Property(u"ButtonTextColorHot", &B::ButtonTextColorHot, &B::SetButtonTextColorHot)
        .Type(ColorTypeInfo())
        .Default(clNoColor);
    r.Property(u"ButtonTextColorDown", &B::ButtonTextColorDown, &B::SetButtonTextColorDown)
        .Type(ColorTypeInfo())
        .Default(clNoColor);
    r.Property(u"ButtonBorderColor", &B::ButtonBorderColor, &B::SetButtonBorderColor)
        .Type(ColorTypeInfo())
        .Default(clNoColor);
    PublishControlProps(r, {cpVisible});
    // The events are plain data members, so one member pointer serves for both reading and
    // writing.
    r.Property(u"OnDownClick", &B::OnDownClick, &B::OnDownClick);
    r.Property(u"OnUpClick", &B::OnUpClick, &B::OnUpClick);
    PublishControlProps(r, {cpOnEnter, cpOnExit});
  });
  RegisterClassProps<TVadSpinEdit>([](TPropRegistrar<TVadSpinEdit>& r) {
    using S = TVadSpinEdit;
    PublishControlProps(r, {cpAlign, cpAnchors});
    r.Property(u"AllowEmptyValue", &S::AllowEmptyValue, &S::SetAllowEmptyValue).Default(false);
    r.Property(u"AutoSelect", &TCustomEdit::AutoSelect, &TCustomEdit::SetAutoSelect).Default(true);
    PublishControlProps(r, {cpBiDiMode});
    r.Property(u"Color", &TControl::Color, &TControl::SetColor).Type(ColorTypeInfo()).Default(clWindow);
    r.Property(u"Direction", &S::Direction, &S::SetDirection).Default(spVertical);
    r.Property(u"EditAlign", &S::EditAlign, &S::SetEditAlign).Default(eaLeft);
    r.Property(u"EditorEnabled", &S::EditorEnabled, &S::SetEditorEnabled).Default(true);
    PublishControlProps(r, {cpEnabled, cpFont});
    r.Property(u"ExcelStyleDecimalSeparator", &S::ExcelStyleDecimalSeparator, &S::SetExcelStyleDecimalSeparator)
        .Default(false);
    r.Property(u"Increment", &S::Increment, &S::SetIncrement).Default(1);
    r.Property(u"IncrementFloat", &S::IncrementFloat, &S::SetIncrementFloat);
    r.Property(u"IncrementFloatPage", &S::IncrementFloatPage, &S::SetIncrementFloatPage);
    r.Property(u"IncrementHours", &S::IncrementHours, &S::SetIncrementHours).Default(1);
    r.Property(u"IncrementMinutes", &S::IncrementMinutes, &S::SetIncrementMinutes).Default(1);
    r.Property(u"IncrementSeconds", &S::IncrementSeconds, &S::SetIncrementSeconds).Default(1);
    r.Property(u"MaxFloatValue", &S::MaxFloatValue, &S::SetMaxFloatValue);
    r.Property(u"MaxDateValue", &S::MaxDateValue, &S::SetMaxDateValue).Type(DateTimeTypeInfo());
    r.Property(u"MaxValue", &S::MaxValue, &S::SetMaxValue).Default(100);
    r.Property(u"MinFloatValue", &S::MinFloatValue, &S::SetMinFloatValue);
    r.Property(u"MinDateValue", &S::MinDateValue, &S::SetMinDateValue).Type(DateTimeTypeInfo());
    r.Property(u"MinValue", &S::MinValue, &S::SetMinValue).Default(0);
    PublishControlProps(r, {cpParentBiDiMode, cpParentFont});
    r.Property(u"Precision", &S::Precision, &S::SetPrecision).Default(0);
    r.Property(u"ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
    r.Property(u"ReturnIsTab", &S::ReturnIsTab, &S::SetReturnIsTab).Default(false);
    r.Property(u"ShowSeconds", &S::ShowSeconds, &S::SetShowSeconds).Default(true);
    r.Property(u"SpinFlat", &S::SpinFlat, &S::SetSpinFlat).Default(false);
    r.Property(u"SpinTransparent", &S::SpinTransparent, &S::SetSpinTransparent).Default(false);
    r.Property(u"SpinType", &S::SpinType, &S::SetSpinType).Default(sptNormal);
    PublishControlProps(r, {cpTabOrder});
    r.Property(u"TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(true);
    // Without a default, 0 is kept like other numbers instead of counting as unchanged.
    r.Property(u"Value", &S::Value, &S::SetValue).NoDefault();
    // The typed values after Value, each kept only for its own type: another type's reader
    // would give its fallback, and written back it would replace the value read before it.
    r.Property(u"FloatValue", &S::FloatValue, &S::SetFloatValue).Stored([](S* s) { return s->SpinType() == sptFloat; });
    // During loading the setter just stores the date, and Loaded turns it into text, so the limits
    // may be read before or after it.
    r.Property(u"DateValue", &S::DateValue, &S::SetDateValue).Type(DateTimeTypeInfo()).Stored([](S* s) {
      return s->SpinType() == sptDate;
    });
    r.Property(u"TimeValue", &S::TimeValue, &S::SetTimeValue).Type(DateTimeTypeInfo()).Stored([](S* s) {
      return s->SpinType() == sptTime;
    });
    PublishControlProps(r, {cpVisible});
    r.Property(u"OnChange", &TCustomEdit::OnChange, &TCustomEdit::OnChange);
    PublishControlProps(r, {cpOnClick, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress, cpOnKeyUp});
  });
}
