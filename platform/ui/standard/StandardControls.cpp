// TCustomEdit, TButton and TCustomLabel: the control side of the standard controls (the native
// widgets behind the edit and the button are in StandardWindowClasses.cpp).
#include "platform/ui/standard/StandardControls.h"

#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/internal/ControlsInternal.h"

// Implements the edit, the button and the label as controls. The edit and the button keep their
// properties in fields, turn them into window styles in CreateParams and send the rest as messages
// once the window exists; user actions come back as CN_COMMAND and end in Change or Click. The
// label has no window: it paints its caption itself and measures it with the same drawing routine
// to size itself. Field values outlive a window, so a recreated one can be set up from them again.
TESSOR_IMPLEMENT_CLASS(TCustomEdit, TWinControl)
TESSOR_IMPLEMENT_CLASS(TEdit, TCustomEdit)
TESSOR_IMPLEMENT_CLASS(TButtonControl, TWinControl)
TESSOR_IMPLEMENT_CLASS(TButton, TButtonControl)
TESSOR_IMPLEMENT_CLASS(TCustomLabel, TGraphicControl)
TESSOR_IMPLEMENT_CLASS(TLabel, TCustomLabel)

// ---------------------------------------------------------------------------------------------
// TCustomEdit

TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  FWidth = 121;
  FHeight = 25;
  SetTabStop(true);
  SetColor(clWindow);
  SetAutoSize(true);
}

TCustomEdit::~TCustomEdit() = default;

void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, u"EDIT");
  // Under right-to-left alignment "left" is the reading start: the right edge.
  static const DWORD alignments[2][3] = {{ES_LEFT, ES_RIGHT, ES_CENTER}, {ES_RIGHT, ES_LEFT, ES_CENTER}};
  // The column is FAlignment itself, so both table rows must keep the order of the enum: left,
  // right, centre.
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL | alignments[UseRightToLeftAlignment() ? 1 : 0][FAlignment];
  if (FBorderStyle == bsSingle) {
    if (Ctl3D()) Params.ExStyle |= WS_EX_CLIENTEDGE;
    else Params.Style |= WS_BORDER;
  }
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
  if (FNumbersOnly) Params.Style |= ES_NUMBER;
  if (FCharCase == ecUpperCase) Params.Style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) Params.Style |= ES_LOWERCASE;
}

void TCustomEdit::CreateWnd() {
  {
    // CNCommand ignores EN_CHANGE while this flag is set, so filling the new window with its text
    // does not run OnChange. The earlier value returns when the block ends, also after an
    // exception.
    TRestoreValue<bool> creating(FCreating, true);
    TWinControl::CreateWnd();
  }
  // No style carries these settings, so each new window is told again. The modified flag has to
  // follow the text, because setting the text clears it in the widget.
  SendMessage(Handle(), EM_LIMITTEXT, WPARAM(FMaxLength), 0);
  SendMessage(Handle(), EM_SETMODIFY, FModified ? 1 : 0, 0);
  if (FPasswordChar) SendMessage(Handle(), EM_SETPASSWORDCHAR, WPARAM(FPasswordChar), 0);
}

void TCustomEdit::DestroyWnd() {
  // The flag lives in the window while there is one, so it is read before the window goes.
  // Modified() answers from the field until CreateWnd hands it to the next window.
  FModified = Modified();
  TWinControl::DestroyWnd();
}

void TCustomEdit::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RecreateWnd();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
  // CanAutoSize gives a height only for bsSingle, so going back to that border has to fit the
  // height again.
  if (AutoSize()) AdjustSize();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  RecreateWnd();
}

void TCustomEdit::SetMaxLength(Integer Value) {
  // Negative limits become 0, which stands for no limit. Without a window the field waits for
  // CreateWnd to send it.
  FMaxLength = std::max(0, Value);
  if (HandleAllocated()) SendMessage(Handle(), EM_LIMITTEXT, WPARAM(FMaxLength), 0);
}

bool TCustomEdit::Modified() const {
  HWND h = const_cast<TCustomEdit*>(this)->HandleAllocated() ? const_cast<TCustomEdit*>(this)->Handle() : nullptr;
  return h ? SendMessage(h, EM_GETMODIFY, 0, 0) != 0 : FModified;
}

void TCustomEdit::SetModified(bool Value) {
  FModified = Value;
  if (HandleAllocated()) SendMessage(Handle(), EM_SETMODIFY, Value ? 1 : 0, 0);
}

void TCustomEdit::SetNumbersOnly(bool Value) {
  if (FNumbersOnly == Value) return;
  FNumbersOnly = Value;
  if (HandleAllocated()) {
    // Changing the style makes the window receive WM_STYLECHANGED, on which the widget adds or
    // drops its digit validator. The window is not recreated, so the selection and the undo
    // history stay.
    LONG style = GetWindowLong(Handle(), GWL_STYLE);
    SetWindowLong(Handle(), GWL_STYLE, Value ? (style | LONG(ES_NUMBER)) : (style & ~LONG(ES_NUMBER)));
  }
}

void TCustomEdit::SetPasswordChar(Char Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  if (HandleAllocated()) {
    SendMessage(Handle(), EM_SETPASSWORDCHAR, WPARAM(Value), 0);
    SetText(Text());
  }
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  if (HandleAllocated()) SendMessage(Handle(), EM_SETREADONLY, Value ? 1 : 0, 0);
}

bool TCustomEdit::CanUndo() const {
  auto* self = const_cast<TCustomEdit*>(this);
  // Without a window there is no undo history, so the answer is false.
  return self->HandleAllocated() && SendMessage(self->Handle(), EM_CANUNDO, 0, 0) != 0;
}

Integer TCustomEdit::SelStart() const {
  auto* self = const_cast<TCustomEdit*>(this);
  DWORD start = 0, end = 0;
  SendMessage(self->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return Integer(start);
}

// Both ends are the same, so the selection collapses and the caret moves there.
void TCustomEdit::SetSelStart(Integer Value) { SendMessage(Handle(), EM_SETSEL, WPARAM(Value), LPARAM(Value)); }

Integer TCustomEdit::SelLength() const {
  auto* self = const_cast<TCustomEdit*>(this);
  DWORD start = 0, end = 0;
  SendMessage(self->Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return Integer(end) - Integer(start);
}

void TCustomEdit::SetSelLength(Integer Value) {
  DWORD start = 0, end = 0;
  SendMessage(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // The selection keeps its start and gets a new end: with the start at 3, a length of 4 selects 3
  // to 7. The widget cuts an end beyond the text to the text's length.
  SendMessage(Handle(), EM_SETSEL, WPARAM(start), LPARAM(Integer(start) + Value));
  SendMessage(Handle(), EM_SCROLLCARET, 0, 0);
}

String TCustomEdit::SelText() const {
  String t = Text();
  // Both values are held inside the text that was just read, since substr throws when the start is
  // past the end. With 5 characters, a start of 4 and a length of 3, the length becomes 1.
  Integer s = std::clamp(SelStart(), 0, Integer(t.size()));
  Integer l = std::clamp(SelLength(), 0, Integer(t.size()) - s);
  return t.substr(size_t(s), size_t(l));
}

void TCustomEdit::SetSelText(const String& Value) {
  SendMessage(Handle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

void TCustomEdit::Clear() { SetText(String()); }
void TCustomEdit::ClearSelection() { SendMessage(Handle(), WM_CLEAR, 0, 0); }
void TCustomEdit::ClearUndo() { SendMessage(Handle(), EM_EMPTYUNDOBUFFER, 0, 0); }
void TCustomEdit::CopyToClipboard() { SendMessage(Handle(), WM_COPY, 0, 0); }
void TCustomEdit::CutToClipboard() { SendMessage(Handle(), WM_CUT, 0, 0); }
void TCustomEdit::PasteFromClipboard() { SendMessage(Handle(), WM_PASTE, 0, 0); }
// An end of -1 means the end of the text, whatever its length.
void TCustomEdit::SelectAll() { SendMessage(Handle(), EM_SETSEL, 0, -1); }
void TCustomEdit::Undo() { SendMessage(Handle(), WM_UNDO, 0, 0); }

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    CNCommand(Message);
    return;
  }
  TWinControl::Dispatch(Message);
}

void TCustomEdit::CNCommand(TMessage& Message) {
  // The widget sends EN_UPDATE and then EN_CHANGE for one edit; reacting to the second alone makes
  // OnChange run once.
  if (Message.WParamHi() == EN_CHANGE && !FCreating) Change();
}

void TCustomEdit::CMEnter(TMessage& Message) {
  // Tabbing into the edit selects its text; a click places the caret where it points.
  if (FAutoSelect && !(GetKeyState(VK_LBUTTON) < 0)) SelectAll();
  TWinControl::CMEnter(Message);
}

void TCustomEdit::CMFontChanged(TMessage& Message) {
  TWinControl::CMFontChanged(Message);
  // The automatic height comes from the font's line height, so it is worked out again after the
  // inherited handling.
  if (AutoSize()) AdjustSize();
}

bool TCustomEdit::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  if (FBorderStyle != bsSingle) return false;
  // One text line plus eight border thicknesses: a line of 17 pixels and a border of 1 give 25.
  // The width is left as the caller passed it, and without the single border the method declines
  // and the height stays free.
  NewHeight = ScreenLineHeight(Font()) + GetSystemMetrics(SM_CYBORDER) * 8;
  (void)NewWidth;
  return true;
}

TEdit::TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

// ---------------------------------------------------------------------------------------------
// Buttons

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner) {}

void TButtonControl::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // BS_MULTILINE is read from the field only in CreateParams, so it takes a new window to change
  // it.
  RecreateWnd();
}

void TButtonControl::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  if (FWordWrap) Params.Style |= BS_MULTILINE;
}

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
  // This set replaces the inherited one and leaves out csClickEvents, which the edit has. A click
  // reaches the button as BN_CLICKED through CNCommand, so a second click made from the mouse
  // messages would run OnClick twice.
  FControlStyle = TControlStyle{csSetCaption, csDoubleClicks};
  FWidth = 75;
  FHeight = 25;
  SetTabStop(true);
}

void TButton::CreateParams(TCreateParams& Params) {
  TButtonControl::CreateParams(Params);
  CreateSubClass(Params, u"BUTTON");
  Params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::CreateWnd() {
  TButtonControl::CreateWnd();
  // The new window was created with the style for FDefault, so the active state starts from the
  // same value. CMFocusChanged moves it later as the focus moves.
  FActive = FDefault;
}

void TButton::Click() {
  // The form's result is set before the inherited Click runs the handler, so the handler can still
  // replace it, for example with mrNone to keep a modal form open.
  if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(FModalResult);
  TButtonControl::Click();
}

void TButton::SetDefault(bool Value) {
  FDefault = Value;
  if (!HandleAllocated()) return;
  // Goes through the focus change handling with the control that is active now, so that
  // CMFocusChanged works out FActive and the button's look from the new FDefault. Without a
  // window, CreateWnd does this later.
  if (TCustomForm* f = GetParentForm(this)) f->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(f->ActiveControl()));
}

void TButton::SetButtonStyle(bool ADefault) {
  if (!HandleAllocated()) return;
  DWORD style = ADefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
  // The button type is a number in the low style bits, so it is masked out before comparing. The
  // message is sent only on a real change, which saves a redraw at each focus move.
  if ((DWORD(GetWindowLong(Handle(), GWL_STYLE)) & BS_TYPEMASK) != style) SendMessage(Handle(), BM_SETSTYLE, style, 1);
}

void TButton::Dispatch(TMessage& Message) {
  if (Message.Msg == CN_COMMAND) {
    CNCommand(Message);
    return;
  }
  TButtonControl::Dispatch(Message);
}

void TButton::CNCommand(TMessage& Message) {
  if (Message.WParamHi() == BN_CLICKED) Click();
}

void TButton::CMDialogKey(TMessage& Message) {
  Word key = Message.CharCode();
  // Enter belongs to the button that is active now, not simply to the default one, while Esc
  // belongs to the cancel button wherever the focus is. With Shift, Ctrl or Alt held the key goes
  // to the inherited handler. A Result of 1 reports the key as used.
  if (((key == VK_RETURN && FActive) || (key == VK_ESCAPE && FCancel)) && KeyDataToShiftState(Message.LParam).Empty() &&
      CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  TButtonControl::CMDialogKey(Message);
}

void TButton::CMDialogChar(TMessage& Message) {
  if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  TButtonControl::CMDialogChar(Message);
}

void TButton::CMFocusChanged(TMessage& Message) {
  auto* sender = reinterpret_cast<TWinControl*>(Message.LParam);
  // A focused button takes the active state from all others; with the focus on anything else, or
  // nowhere, it returns to the default button. With OK as default, focusing Cancel makes Cancel
  // active and OK inactive, and moving on to an edit makes OK active again.
  if (sender && dynamic_cast<TButton*>(sender)) FActive = sender == this;
  else FActive = FDefault;
  SetButtonStyle(FActive);
  TButtonControl::CMFocusChanged(Message);
}

// ---------------------------------------------------------------------------------------------
// TCustomLabel

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle.Include(csOpaque).Include(csReplicatable);
  FWidth = 65;
  FHeight = 17;
  // Inside the constructor this runs the label's own SetAutoSize, which goes on to AdjustBounds,
  // so the 65 by 17 above are only starting values.
  SetAutoSize(true);
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  SetComponentReference(this, FFocusControl, Value);
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  Invalidate();
}

void TCustomLabel::SetTransparent(bool Value) {
  // Transparency has no field of its own: it is the absence of csOpaque in the control style, and
  // Paint fills the background according to it.
  if (Transparent() == Value) return;
  if (Value) FControlStyle.Exclude(csOpaque);
  else FControlStyle.Include(csOpaque);
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value) {
  // The inherited call stores the value first, because AdjustBounds returns at once while
  // AutoSize() is false.
  TGraphicControl::SetAutoSize(Value);
  if (Value) AdjustBounds();
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Drops the pointer when the linked control goes away, so CMDialogChar cannot reach a destroyed
  // control.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  // AdjustBounds does nothing while csLoading is set, so property changes during loading did not
  // resize the label. One measurement here covers them together.
  AdjustBounds();
}

void TCustomLabel::DoDrawText(TRect& Rect, Integer Flags) {
  String text = Caption();
  // Measuring an empty caption would give no height. A space is added so that the label keeps the
  // height of a line; a lone "&" needs the same, because as a prefix mark it draws nothing.
  if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == u"&"))) text += u" ";
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  Flags = DrawTextBiDiModeFlags(Flags);
  TCanvas* c = Canvas();
  // The font is assigned before the handle is fetched, so that the device context measures and
  // draws with the label's font.
  c->Font()->Assign(Font());
  HDC dc = c->Handle();
  // Measuring skips the two-pass look, so Rect comes back unshifted and a disabled label has the
  // same size as an enabled one.
  if (!Enabled() && !(Flags & DT_CALCRECT)) {
    // The disabled look: a light copy one pixel down and right under a shadowed one.
    OffsetRect(&Rect, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    SetTextColor(dc, ColorToRGB(clBtnHighlight));
    DrawText(dc, text.c_str(), Integer(text.size()), &Rect, UINT(Flags));
    OffsetRect(&Rect, -1, -1);
    c->Font()->SetColor(clBtnShadow);
    SetTextColor(dc, ColorToRGB(clBtnShadow));
    DrawText(dc, text.c_str(), Integer(text.size()), &Rect, UINT(Flags));
    return;
  }
  SetTextColor(dc, ColorToRGB(Font()->Color()));
  DrawText(dc, text.c_str(), Integer(text.size()), &Rect, UINT(Flags));
}

void TCustomLabel::Paint() {
  static const Integer alignments[3] = {Integer(DT_LEFT), Integer(DT_RIGHT), Integer(DT_CENTER)};
  TCanvas* c = Canvas();
  TRect client = ClientRect();
  if (!Transparent()) {
    c->Brush()->SetColor(Color());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(client);
  }
  c->Brush()->SetStyle(bsClear);
  SetBkMode(c->Handle(), TRANSPARENT);
  TRect r = client;
  Integer flags = Integer(DT_EXPANDTABS) | (FWordWrap ? Integer(DT_WORDBREAK) : 0) | alignments[FAlignment];
  if (FLayout != tlTop) {
    // DrawText aligns vertically only for single lines, so the height is measured first on a copy
    // and the real rectangle is moved. With a client height of 40 and a text height of 16, the
    // text moves down 24 for the bottom layout and 12 for the centre.
    TRect calc = r;
    DoDrawText(calc, flags | Integer(DT_CALCRECT));
    Integer h = calc.Height();
    if (FLayout == tlBottom) OffsetRect(&r, 0, client.Height() - h);
    else OffsetRect(&r, 0, (client.Height() - h) / 2);
  }
  DoDrawText(r, flags);
}

bool TCustomLabel::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  if (ComponentState().Contains(csLoading)) return false;
  TRect r = ClientRect();
  // Without word wrap the width must not limit the measurement, so a very wide rectangle is used.
  // With word wrap the present client width stays as the line limit and only the height follows
  // the text.
  if (!FWordWrap) r.Right = r.Left + 32767;
  {
    TDcHandle dc(GetScreenDC());
    Canvas()->SetHandle(dc);
    // Measuring can happen outside painting, so the canvas borrows a screen device context. This
    // guard is declared after dc and therefore runs before dc is released, so the canvas does not
    // keep a dead handle, even after an exception.
    TScopeExit release([this] { Canvas()->SetHandle(nullptr); });
    DoDrawText(r, Integer(DT_EXPANDTABS | DT_CALCRECT) | (FWordWrap ? Integer(DT_WORDBREAK) : 0));
  }
  NewWidth = r.Right;
  NewHeight = r.Bottom;
  return true;
}

void TCustomLabel::AdjustBounds() {
  if (!AutoSize() || ComponentState().Contains(csLoading)) return;
  Integer w = Width(), h = Height();
  if (!CanAutoSize(w, h)) return;
  // A right-aligned label grows to the left.
  Integer x = Left();
  // Keeps the right edge in place: a label at 100 that grows from 60 to 80 wide moves to 80, and
  // its right edge stays at 160.
  if (BiDiAlignment(FAlignment) == taRightJustify) x += Width() - w;
  SetBounds(x, Top(), w, h);
}

void TCustomLabel::Dispatch(TMessage& Message) {
  if (Message.Msg == CM_DIALOGCHAR) {
    CMDialogChar(Message);
    return;
  }
  TGraphicControl::Dispatch(Message);
}

void TCustomLabel::CMTextChanged(TMessage& Message) {
  // The repaint is asked for separately because a new caption can measure the same as the old one,
  // and then the bounds do not change.
  Invalidate();
  AdjustBounds();
  (void)Message;
}

void TCustomLabel::CMFontChanged(TMessage& Message) {
  TGraphicControl::CMFontChanged(Message);
  AdjustBounds();
}

void TCustomLabel::CMDialogChar(TMessage& Message) {
  // The accelerator counts only when the caption shows it as one and the linked control can take
  // the focus. Otherwise Result is left alone and the character remains unhandled here.
  if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(Message.CharCode(), Caption()) && FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    Message.Result = 1;
  }
}

TLabel::TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
