/*
 * Implements a pair of arrow buttons that step a number shown in another control, and a numeric
 * edit that embeds such a pair. Mouse presses, timer ticks and arrow keys of the up-down all end
 * in Step, which reads the current number, limits or wraps the next one, asks the change handlers,
 * then stores it and writes the associate's text. The spin edit refuses that change in its handler
 * and uses only the direction, so its number lives in its text alone. Handlers may destroy a
 * control at several points, so ControlExists is checked before members are touched again.
 */
#include "platform/ui/common/SpinControls.h"

#include <algorithm>

#include "platform/rtl/Formatting.h"
#include "platform/ui/common/internal/CommonControlsPaint.h"

TESSOR_IMPLEMENT_CLASS(TUpDown, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TSpinEdit, TCustomEdit)

// The associated control's messages pass through here first; the up-down cuts itself out by
// clearing Owner, since another hook may have been put in front of this one since.
struct TUpDown::THook {
  // Null once the up-down has let go. The installed window procedure shares ownership of this
  // struct, so it can still test the pointer after the up-down is destroyed, and then just
  // forwards messages.
  TUpDown* Owner = nullptr;
};

namespace {

constexpr UINT_PTR RepeatTimer = 1;
constexpr UINT RepeatDelay = 400;    // ms before a held button repeats
constexpr UINT RepeatInterval = 80;  // ms between repeats

// The integer in a text with thousands separators and blanks, false when there is none.
bool ParseNumber(const String& Text, Integer& Value) {
  String s;
  for (Char c : Text)
    if (c != FormatSettings.ThousandSeparator && c != u' ') s += c;
  // With a comma as separator, "1,234" is read as 1234; blank text or separators alone leave
  // nothing to parse and give false.
  return !s.empty() && TryStrToInt(s, Value);
}

}  // namespace

// ---- TUpDown

TUpDown::TUpDown(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csOpaque};
  FWidth = 17;
  FHeight = 25;
  SetColor(clBtnFace);
}

TUpDown::~TUpDown() { Unhook(); }

void TUpDown::Unhook() {
  // Clear the pointer before dropping our reference: the lambda holds its own reference and would
  // otherwise go on calling this object.
  if (FHook) FHook->Owner = nullptr;
  FHook.reset();
}

void TUpDown::SetAssociate(TWinControl* Value) {
  if (Value == this) Value = nullptr;
  if (FAssociate == Value) return;
  // The old associate keeps the lambda in its procedure chain, but from here on it only passes
  // messages through.
  Unhook();
  if (FAssociate) FAssociate->RemoveFreeNotification(this);
  FAssociate = Value;
  if (!FAssociate) return;
  FAssociate->FreeNotification(this);
  FHook = std::make_shared<THook>();
  FHook->Owner = this;
  TWndMethod old = FAssociate->WindowProc();
  std::shared_ptr<THook> hook = FHook;
  FAssociate->SetWindowProc([hook, old](TMessage& M) {
    TUpDown* u = hook->Owner;
    if (u && M.Msg == WM_KEYDOWN && u->FArrowKeys && u->Enabled() &&
        (M.CharCode() == VK_UP || M.CharCode() == VK_DOWN)) {
      u->Step(M.CharCode() == VK_UP ? btNext : btPrev);
      M.Result = 0;
      return;
    }
    if (u && M.Msg == WM_GETDLGCODE && u->FArrowKeys) {
      old(M);
      // Add to the associate's own answer rather than replace it. Without this flag a dialog would
      // use the arrow keys to move the focus.
      M.Result |= DLGC_WANTARROWS;
      return;
    }
    old(M);
  });
  // While loading, bounds and text may not be read yet; Loaded does both steps later.
  if (!ComponentState().Contains(csLoading)) {
    PlaceBesideAssociate();
    UpdateAssociateText();
  }
}

void TUpDown::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FAssociate) {
    // The associate is going away, so forget it before Position or UpdateAssociateText can reach
    // it again.
    Unhook();
    FAssociate = nullptr;
  }
}

void TUpDown::Loaded() {
  TCustomControl::Loaded();
  if (FAssociate) {
    PlaceBesideAssociate();
    UpdateAssociateText();
  }
}

void TUpDown::PlaceBesideAssociate() {
  if (!FAssociate || FAssociate->Parent() != Parent() || !Parent()) return;
  // The buttons take the associate's trailing (or leading) edge; the associate narrows.
  bool right = (FAlignButton == udRight) != UseRightToLeftAlignment();
  // For example, an associate spanning 10 to 110 with buttons 17 wide shrinks to 10 to 93 and the
  // buttons take 93 to 110. A second call finds Left equal to the associate's Right, 93, and
  // changes only the top and height.
  TRect a = FAssociate->BoundsRect();
  Integer w = FWidth;
  // Already beside it (a form read back, the associate set again): the associate keeps its
  // width, or every reading would narrow it once more.
  if ((right && Left() == a.Right) || (!right && Left() + w == a.Left)) {
    SetBounds(Left(), a.Top, w, a.Height());
    return;
  }
  FAssociate->SetBounds(right ? a.Left : a.Left + w, a.Top, std::max(0, a.Width() - w), a.Height());
  SetBounds(right ? a.Right - w : a.Left, a.Top, w, a.Height());
}

void TUpDown::SetAlignButton(TUDAlignButton Value) {
  FAlignButton = Value;
  Invalidate();
}

void TUpDown::SetMin(SmallInt Value) {
  FMin = Value;
  FPosition = std::clamp(FPosition, std::min(FMin, FMax), std::max(FMin, FMax));
  UpdateAssociateText();
}

void TUpDown::SetMax(SmallInt Value) {
  FMax = Value;
  FPosition = std::clamp(FPosition, std::min(FMin, FMax), std::max(FMin, FMax));
  UpdateAssociateText();
}

void TUpDown::SetOrientation(TUDOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  // Width and height trade places, so a 17 by 25 vertical pair becomes 25 by 17.
  if (!ComponentState().Contains(csLoading)) SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

SmallInt TUpDown::Position() const {
  // The associate's text wins while it holds a number: the user may have typed one.
  Integer v;
  // A typed number is limited on reading only: with limits 0 and 100, "500" gives 100 while the
  // text stays as typed.
  if (FAssociate && ParseNumber(FAssociate->Text(), v))
    return SmallInt(std::clamp(v, Integer(std::min(FMin, FMax)), Integer(std::max(FMin, FMax))));
  return FPosition;
}

void TUpDown::SetPosition(SmallInt Value) {
  FPosition = std::clamp(Value, std::min(FMin, FMax), std::max(FMin, FMax));
  UpdateAssociateText();
}

void TUpDown::SetThousands(bool Value) {
  FThousands = Value;
  UpdateAssociateText();
}

void TUpDown::UpdateAssociateText() {
  if (!FAssociate || ComponentState().Contains(csLoading)) return;
  String text = FThousands ? FormatFloat(u"#,##0", FPosition) : IntToStr(FPosition);
  // Equal text is not written again, which spares the associate a needless change.
  if (FAssociate->Text() != text) FAssociate->SetText(text);
}

bool TUpDown::CanChange(SmallInt NewValue, TUpDownDirection Direction) {
  bool allow = true;
  if (OnChanging) OnChanging(this, allow);
  // Asked only if OnChanging agreed. NewValue has already been limited or wrapped by Step.
  if (allow && OnChangingEx) OnChangingEx(this, allow, NewValue, Direction);
  return allow;
}

void TUpDown::Click(TUDBtnType Button) {
  if (OnClick) OnClick(this, Button);
}

bool TUpDown::Step(TUDBtnType Button) {
  // Integer arithmetic lets a step pass the SmallInt range before it is brought back within the
  // limits.
  Integer lo = std::min(FMin, FMax), hi = std::max(FMin, FMax);
  Integer current = Position();
  // Next moves towards Max, whichever way round the limits are.
  Integer delta = (Button == btNext) == (FMax >= FMin) ? FIncrement : -FIncrement;
  Integer next = current + delta;
  // Wrapping lands on the opposite limit and drops the excess: with limits 0 and 100, 98 plus 5
  // gives 0, or 100 without wrapping.
  if (next > hi) next = FWrap ? lo : hi;
  if (next < lo) next = FWrap ? hi : lo;
  if (!CanChange(SmallInt(next), Button == btNext ? updUp : updDown) || !ControlExists(this)) return false;
  FPosition = SmallInt(next);
  UpdateAssociateText();
  // Writing the text can run the associate's change handlers, which may destroy this control.
  if (!ControlExists(this)) return false;
  Click(Button);
  return true;
}

TRect TUpDown::ButtonRect(TUDBtnType Button) {
  Integer w = Width(), h = Height();
  if (FOrientation == udVertical)
    return Button == btNext ? TRect(0, 0, w, h / 2) : TRect(0, h / 2, w, h);
  bool nextOnRight = !UseRightToLeftAlignment();
  bool right = (Button == btNext) == nextOnRight;
  // With an odd size the second half gets the extra pixel: a width of 25 splits into 12 and 13.
  return right ? TRect(w / 2, 0, w, h) : TRect(0, 0, w / 2, h);
}

TUDBtnType TUpDown::ButtonAt(Integer X, Integer Y) {
  TRect r = ButtonRect(btNext);
  // Whatever is not on the next button counts as the previous one, so there is no dead area.
  return PtInRect(&r, TPoint(X, Y)) ? btNext : btPrev;
}

void TUpDown::Paint() {
  TCanvas* c = Canvas();
  for (TUDBtnType b : {btNext, btPrev}) {
    TRect r = ButtonRect(b);
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(r);
    bool down = FPressed == Integer(b) && FPressedInside;
    TRect e = r;
    DrawEdge(c->Handle(), &e, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    UINT dir;
    if (FOrientation == udVertical) dir = b == btNext ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
    else dir = (r.Left == 0) ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
    if (down) OffsetRect(&r, 1, 1);
    DrawArrow(c, r, dir, Enabled() ? clBtnText : clGrayText, std::max(2, std::min(r.Width(), r.Height()) / 4));
  }
}

void TUpDown::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled() || !ControlExists(this)) return;
  TUDBtnType b = ButtonAt(X, Y);
  FPressed = Integer(b);
  FPressedInside = true;
  Invalidate();
  if (FAssociate && FAssociate->CanFocus() && !FAssociate->Focused()) FAssociate->SetFocus();
  if (!ControlExists(this)) return;
  // The first step comes at once, before any timer. Its handlers may destroy the control or end
  // the press, hence the test before the timer starts.
  Step(b);
  // Held down, the button repeats: after a pause, then quickly.
  if (ControlExists(this) && FPressed >= 0) SetTimer(Handle(), RepeatTimer, RepeatDelay, nullptr);
}

void TUpDown::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FPressed >= 0) {
    TRect r = ButtonRect(TUDBtnType(FPressed));
    bool inside = PtInRect(&r, TPoint(X, Y));
    if (inside != FPressedInside) {
      // Dragging off the button raises it and pauses stepping, but the timer keeps running, so
      // coming back resumes the repeat.
      FPressedInside = inside;
      Invalidate();
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TUpDown::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && FPressed >= 0) StopRepeat();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TUpDown::KeyDown(Word& Key, TShiftState Shift) {
  TCustomControl::KeyDown(Key, Shift);
  if (!FArrowKeys || !ControlExists(this)) return;
  if (Key == VK_UP || Key == VK_DOWN) {
    Step(Key == VK_UP ? btNext : btPrev);
    Key = 0;
  }
}

void TUpDown::WMGetDlgCode(TMessage& Message) { Message.Result = FArrowKeys ? DLGC_WANTARROWS : 0; }

void TUpDown::StopRepeat() {
  if (HandleAllocated()) KillTimer(Handle(), RepeatTimer);
  // -1 means no button is held; a timer message already queued then finds nothing to step.
  FPressed = -1;
  Invalidate();
}

void TUpDown::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_TIMER && Message.WParam == RepeatTimer) {
    if (FPressed < 0) {
      KillTimer(Handle(), RepeatTimer);
      return;
    }
    // Setting the same timer id again replaces the first 400 ms delay with 80 ms. It precedes Step
    // because the handlers there may destroy the control.
    SetTimer(Handle(), RepeatTimer, RepeatInterval, nullptr);
    if (FPressedInside) Step(TUDBtnType(FPressed));
    return;
  }
  // Windows cancels the mouse mode when, for instance, a dialog opens; the button release may then
  // never arrive, so the repeat ends here.
  if (Message.Msg == WM_CANCELMODE && FPressed >= 0) StopRepeat();
  TCustomControl::Dispatch(Message);
  if (Message.Msg == CM_ENABLEDCHANGED || Message.Msg == CM_BIDIMODECHANGED) Invalidate();
}

// ---- TSpinEdit

TSpinEdit::TSpinEdit(TComponent* AOwner) : TCustomEdit(AOwner) {
  FWidth = 121;
  FButton = new TUpDown(this);
  FButton->SetWidth(15);
  FButton->SetArrowKeys(false);  // the edit steps on its own keys
  FButton->SetMin(SHRT_MIN);
  FButton->SetMax(SHRT_MAX);
  // The buttons only report presses; the value lives in the text.
  FButton->OnChangingEx = [this](TObject*, bool& Allow, SmallInt, TUpDownDirection Direction) {
    // Refusing makes Step return before it stores a position or calls Click. The button's own
    // position thus never moves towards its limits, and both directions stay usable.
    Allow = false;
    if (ReadOnly()) return;
    if (Direction == updUp) UpClick();
    else DownClick();
  };
  FButton->SetParent(this);
  SetText(u"0");
}

TSpinEdit::~TSpinEdit() = default;

void TSpinEdit::CreateWnd() {
  TCustomEdit::CreateWnd();
  // The text margins need a window handle, so they are set again for each new window.
  PlaceButton();
}

void TSpinEdit::PlaceButton() {
  if (!FButton) return;
  TRect client = ClientRect();
  Integer w = FButton->Width();
  bool rtl = UseRightToLeftAlignment();
  FButton->SetBounds(rtl ? 0 : client.Right - w, 0, w, client.Height());
  // Text does not run under the buttons.
  if (HandleAllocated())
    SendMessage(Handle(), EM_SETMARGINS, rtl ? 1 : 2, rtl ? MAKELONG(WORD(w + 2), 0) : MAKELONG(0, WORD(w + 2)));
}

Integer TSpinEdit::CheckValue(Integer NewValue) const {
  // Equal limits mean no limit at all, so 0 and 0 accept any number.
  if (FMaxValue == FMinValue) return NewValue;
  return std::clamp(NewValue, std::min(FMinValue, FMaxValue), std::max(FMinValue, FMaxValue));
}

void TSpinEdit::SetMinValue(Integer Value) {
  FMinValue = Value;
  // Setting the value to itself brings it within the new limits. During loading the other limit
  // may still be unread, so Loaded does this instead.
  if (!ComponentState().Contains(csLoading)) SetValue(this->Value());
}

void TSpinEdit::SetMaxValue(Integer Value) {
  FMaxValue = Value;
  if (!ComponentState().Contains(csLoading)) SetValue(this->Value());
}

Integer TSpinEdit::Value() const {
  Integer v;
  // Not limited here: a typed number outside the limits is returned as it is until the control is
  // left. Text that is no number counts as FMinValue.
  return TryStrToInt(Text(), v) ? v : FMinValue;
}

void TSpinEdit::SetValue(Integer NewValue) {
  String text = IntToStr(CheckValue(NewValue));
  if (Text() != text) SetText(text);
}

void TSpinEdit::UpClick() {
  if (ReadOnly()) return;
  // SetValue limits the sum: with a maximum of 10 and an increment of 3, 9 becomes 10.
  SetValue(Value() + FIncrement);
}

void TSpinEdit::DownClick() {
  if (ReadOnly()) return;
  SetValue(Value() - FIncrement);
}

void TSpinEdit::Loaded() {
  TCustomEdit::Loaded();
  Integer v;
  if (!TryStrToInt(Text(), v) || CheckValue(v) != v) SetValue(this->Value());
}

bool TSpinEdit::IsValidChar(Char Key) {
  if (Key < 0x20) return true;  // editing keys
  if (!FEditorEnabled) return false;
  // Only the character is judged, not its place, so "1-2" can be typed; CMExit then replaces it.
  return (Key >= u'0' && Key <= u'9') || Key == u'-' || Key == u'+';
}

void TSpinEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_UP || Key == VK_DOWN) {
    if (Key == VK_UP) UpClick();
    else DownClick();
    // The key is consumed even when the edit is read-only, so the arrows do not move the caret.
    Key = 0;
    return;
  }
  TCustomEdit::KeyDown(Key, Shift);
}

void TSpinEdit::KeyPress(Char& Key) {
  if (!IsValidChar(Key)) {
    Key = 0;
    return;
  }
  TCustomEdit::KeyPress(Key);
}

void TSpinEdit::CMExit(TMessage& Message) {
  TCustomEdit::CMExit(Message);
  if (!ControlExists(this)) return;
  Integer v;
  // A valid number within the limits keeps its typed form, such as "007"; anything else is
  // rewritten from Value.
  if (!TryStrToInt(Text(), v) || CheckValue(v) != v) SetValue(this->Value());
}

void TSpinEdit::Dispatch(TMessage& Message) {
  // The inherited handling goes first, so the button is placed by the edit's updated size and
  // direction.
  TCustomEdit::Dispatch(Message);
  switch (Message.Msg) {
    case WM_SIZE:
    case CM_BIDIMODECHANGED: PlaceButton(); break;
    case CM_ENABLEDCHANGED:
      if (FButton) FButton->SetEnabled(Enabled());
      break;
    default: break;
  }
}
