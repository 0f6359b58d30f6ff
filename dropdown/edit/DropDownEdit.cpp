/*
 * Implements a text edit with a drop-down button and a popup form that can hold a header, a footer
 * and a hosted control. The button, F4, Alt with an arrow key and a click into a pick-only edit
 * open the popup through DoShowDropDown, which fills, sizes and places it; DoHideDropDown closes
 * it and puts the opening text back if cancelled. The text exists twice, in the edit window and in
 * the model FValue: SyncedValue brings the model up to date before a change and ShowValue writes
 * the result back. Keys pressed in the popup are sent on to the edit as messages.
 */
#include "dropdown/edit/DropDownEdit.h"

#include <algorithm>

#include "drawing/ControlPainters.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Formatting.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/classes/Filer.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/ui/window/Clipboard.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/standard/StandardControls.h"
#include "platform/ui/window/WindowFunctions.h"

TESSOR_IMPLEMENT_CLASS(TDropDownForm, TForm)
TESSOR_IMPLEMENT_CLASS(TAdvDropDownSpeedButton, TSpeedButton)
TESSOR_IMPLEMENT_CLASS(TDropDownEditButton, TWinControl)
TESSOR_IMPLEMENT_CLASS(TAdvCustomDropDown, TCustomMaskEdit)

namespace {

TShiftState KeyboardShift() {
  TShiftState s;
  // GetKeyState sets the top bit for a key that is held, which makes the result negative.
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TTypedKeyState TypedState(TShiftState Shift) {
  TTypedKeyState t;
  // The model gets Ctrl and Shift only; WMChar adds the mark for the keypad's decimal key itself.
  t.Ctrl = Shift.Contains(ssCtrl);
  t.Shift = Shift.Contains(ssShift);
  return t;
}

}  // namespace

// ---- Popup form ----------------------------------------------------------------------------

TDropDownForm::TDropDownForm(TComponent* AOwner) : TForm(AOwner) {
  SetBorderStyle(bsNone);
  // The edit places the popup itself.
  SetPosition(poDesigned);
  SetVisible(false);
  SetDoubleBuffered(true);
  SetKeyPreview(false);
}

TDropDownForm::~TDropDownForm() = default;

void TDropDownForm::SetShadow(bool Value) {
  if (Value == FShadow) return;
  FShadow = Value;
  // The shadow is a property of the window's class: this window gets a class of its own
  // instead of the bit being changed for every popup that shares one.
  if (HandleAllocated()) RecreateWnd();
}

void TDropDownForm::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // The style is replaced, not extended, so nothing of a normal form's caption or frame remains.
  // The extended style keeps the popup above other windows and off the taskbar.
  Params.Style = WS_POPUP | WS_CLIPCHILDREN;
  Params.ExStyle |= WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
  if (FShadow) {
    Params.WindowClass.style |= CS_DROPSHADOW;
    Params.WinClassName = Params.WinClassName + u"Shadowed";
  } else {
    Params.WindowClass.style &= ~CS_DROPSHADOW;
  }
  if (FAdvDropDown) {
    // For a popup window this is the owner, not a container: Windows keeps the popup in front of
    // the edit's form and destroys it along with that form.
    if (TCustomForm* f = GetParentForm(FAdvDropDown)) Params.WndParent = f->Handle();
  }
}

void TDropDownForm::AdjustClientRect(TRect& Rect) {
  TForm::AdjustClientRect(Rect);
  if (!FAdvDropDown) return;
  // Aligned children stay inside the border because of this. A negative width counts as 0 and does
  // not enlarge the area.
  const Integer b = std::max<Integer>(0, FAdvDropDown->DropDownBorderWidth);
  Rect = TRect(Rect.Left + b, Rect.Top + b, Rect.Right - b, Rect.Bottom - b);
}

void TDropDownForm::Paint() {
  TForm::Paint();
  PaintPopupBackground();
}

void TDropDownForm::PaintPopupBackground() {
  if (!FAdvDropDown) return;
  TAdvCustomDropDown* d = FAdvDropDown;
  TCanvas* c = Canvas();
  const TRect client = ClientRect();
  const Integer bw = d->DropDownBorderWidth;
  // The fill keeps clear of the border, which is drawn separately below.
  TRect r(client.Left + bw, client.Top + bw, client.Right - bw, client.Bottom - bw);
  if (d->DropDownColor != clNone && d->DropDownColorTo != clNone) {
    FillGradientBands(c, d->DropDownColor, d->DropDownColorTo, 80, r, d->DropDownGradient == gdHorizontal);
  } else if (d->DropDownColor != clNone) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(d->DropDownColor);
    c->FillRect(r);
  }
  if (bw > 0) {
    r = client;
    // A wide pen is centred on its line. Moving left and top in by half the width, 2 for a border
    // of 4, starts the stroke at the window's edge.
    r.Left += bw / 2;
    r.Top += bw / 2;
    c->Pen()->SetWidth(bw);
    c->Pen()->SetColor(d->DropDownBorderColor);
    c->Brush()->SetStyle(bsClear);
    c->Rectangle(r);
  }
}

void TDropDownForm::InitializeAndUpdate() {
  if (!FAdvDropDown) return;
  TAdvCustomDropDown* d = FAdvDropDown;
  // One routine for both bands: the type to create is taken from the field passed in, which is by
  // reference so that a new band is stored there.
  auto band = [&](auto*& field, TBandAppearance* appearance, TAlign align) {
    using Band = std::remove_reference_t<decltype(*field)>;
    // An existing band is refilled and hidden when it is switched off, not deleted. A missing one
    // is created only once its settings say visible.
    if (field) {
      field->SetDropDown(d);
      field->RebuildButtons();
      field->SetHeight(appearance->Height());
      field->SetVisible(appearance->Visible());
    } else if (appearance->Visible()) {
      // The form owns and parents the band, so the band is freed with it. As in the branch above,
      // the band learns its edit before it rebuilds its buttons.
      field = new Band(this);
      field->SetParent(this);
      field->SetHeight(appearance->Height());
      field->SetDropDown(d);
      field->RebuildButtons();
      field->SetAlign(align);
    }
  };
  band(FHeader, d->DropDownHeader(), alTop);
  if (FHeader) {
    // The edit's handlers are copied on each call, so one attached later reaches the band at the
    // next opening or the next band change.
    FHeader->OnDrawBackGround = d->OnDrawHeader;
    FHeader->OnGetText = d->OnGetHeaderText;
  }
  band(FFooter, d->DropDownFooter(), alBottom);
  if (FFooter) {
    FFooter->OnDrawBackGround = d->OnDrawFooter;
    FFooter->OnGetText = d->OnGetFooterText;
  }
}

HWND TDropDownForm::GetRootWindow() {
  if (!FAdvDropDown || !FAdvDropDown->HandleAllocated()) return nullptr;
  // Climbs to the topmost window above the edit. GetParent also returns the owner of a popup
  // window, so the climb can go past the edit's own form. The result is null if the edit has
  // nothing above it.
  HWND w = FAdvDropDown->Handle(), last = nullptr;
  for (HWND p = GetParent(w); p; p = GetParent(p)) last = p;
  return last;
}

void TDropDownForm::WMActivate(TMessage& Message) {
  TForm::Dispatch(Message);
  // While this is set, neither gaining nor losing activation has any effect beyond the base
  // class's, so the popup stays open.
  if (BlockActivate) return;
  if (LOWORD(Message.WParam) != WA_INACTIVE) {
    // Activating the popup would grey the caption of the edit's form; this tells the root window
    // to draw its caption as active still.
    if (HWND root = GetRootWindow()) SendMessage(root, WM_NCACTIVATE, 1, 0);
    return;
  }
  if (!Visible()) return;
  // TryShowDropDown compares this moment with the next click on the button, so that the click
  // which closed the popup does not open it again.
  FDeActivate = GetTickCount();
  FDeActivated = true;
  // A child of the popup, or a window it owns (its own dialog), keeps it open.
  const HWND self = HandleAllocated() ? Handle() : nullptr;
  // LParam names the window that becomes active. It is null when that window belongs to another
  // application; the loop is then skipped and the popup closes.
  for (HWND w = reinterpret_cast<HWND>(Message.LParam); w; w = GetParent(w)) {
    HWND up = GetParent(w);
    if (up == self && self) return;
    if (!up) break;
  }
  // CancelOnDeActivate decides whether clicking elsewhere keeps the new value or brings the
  // opening text back.
  if (FAdvDropDown) FAdvDropDown->DoHideDropDown(CancelOnDeActivate);
  else Hide();
}

void TDropDownForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE: WMActivate(Message); return;
    // Claims arrows and the other keys for the popup; dialog navigation would otherwise take some
    // of them before the edit could hear them.
    case WM_GETDLGCODE: Message.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS; return;
    case WM_NCHITTEST: {
      // The popup's own surface (its border, what no child covers) takes no mouse input; a
      // sizeable popup sizes from its bottom-right corner.
      const TPoint p = ScreenToClient(PointOfLParam(Message.LParam));
      // In a sizeable popup of 200 x 150 the grip is the corner right of 190 and below 140.
      // Elsewhere HTNOWHERE makes the bare surface ignore the mouse.
      Message.Result = Sizeable && p.X > Width() - 10 && p.Y > Height() - 10 ? HTBOTTOMRIGHT : HTNOWHERE;
      return;
    }
    case WM_SIZING:
      // The user drags the popup's size: the editors refit once the window has taken it.
      TForm::Dispatch(Message);
      FSizing = true;
      return;
    case WM_SIZE:
      TForm::Dispatch(Message);
      // A resize made by the program brings WM_SIZE without a WM_SIZING before it, so OnSizing is
      // raised for the user's dragging alone.
      if (FSizing) {
        FSizing = false;
        if (OnSizing) OnSizing(this);
      }
      return;
    default: TForm::Dispatch(Message);
  }
}

// ---- Drop-down button ----------------------------------------------------------------------

namespace {

// The picture of a glyph strip for a state: up, disabled, down, as far as the strip has them.
std::unique_ptr<TBitmap> GlyphFrame(TBitmap* Glyph, Integer NumGlyphs, bool Disabled, bool Down) {
  if (!Glyph || Glyph->Empty()) return nullptr;
  // The count is limited to 1 to 4, but a fourth picture is never chosen. A strip of one serves
  // all states, and one of two has no picture for down, so the first is used.
  const Integer n = std::clamp<Integer>(NumGlyphs, 1, 4);
  Integer index = 0;
  if (Disabled && n > 1) index = 1;
  else if (Down && n > 2) index = 2;
  // A strip 48 wide with 3 pictures has frames of 16, and the pressed one is copied from 32 to 48.
  // A strip narrower than its count gives a width of 0 and no frame.
  const Integer w = Glyph->Width() / n, h = Glyph->Height();
  if (w <= 0 || h <= 0) return nullptr;
  auto frame = std::make_unique<TBitmap>(w, h);
  frame->Canvas()->CopyRect(TRect(0, 0, w, h), Glyph->Canvas(), TRect(index * w, 0, index * w + w, h));
  return frame;
}

// Drawn with the automatic transparent colour (the bottom-left pixel).
void DrawTransparent(TCanvas* Canvas, Integer X, Integer Y, TBitmap* Picture) {
  if (!Picture) return;
  Picture->SetTransparent(true);
  Canvas->Draw(X, Y, Picture);
}

TAdvCustomDropDown* EditOfButton(TControl* Inner) {
  // Two steps up the owners: the speed button belongs to its container and the container to the
  // edit. Used elsewhere, the button gets null, which the painting code checks for.
  TComponent* container = Inner->Owner();
  return container ? dynamic_cast<TAdvCustomDropDown*>(container->Owner()) : nullptr;
}

}  // namespace

TAdvDropDownSpeedButton::TAdvDropDownSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {
  // The face fills the whole button: nothing of the container shows through.
  SetTransparent(false);
}

void TAdvDropDownSpeedButton::SetButtonStyle(TButtonStyle Value) {
  FButtonStyle = Value;
  Invalidate();
}

void TAdvDropDownSpeedButton::SetEtched(bool Value) {
  if (Value == FEtched) return;
  FEtched = Value;
  Invalidate();
}

void TAdvDropDownSpeedButton::SetFocusedLook(bool Value) {
  if (Value == FFocused) return;
  FFocused = Value;
  Invalidate();
}

void TAdvDropDownSpeedButton::SetUp() {
  FUp = true;
  Invalidate();
}

// SetUp can lift the look of a button the base class still holds down; the next left press ends
// that.
bool TAdvDropDownSpeedButton::Pressed() const { return (State() == bsDown || State() == bsExclusive) && !FUp; }

bool TAdvDropDownSpeedButton::ThemedPainting() {
  const TThemeCalls* calls = ControlThemeCalls();
  return calls && calls->IsThemeActive();
}

void TAdvDropDownSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Cleared before the base class handles the press, so a repaint it causes already shows the
  // button down.
  if (Button == mbLeft) FUp = false;
  TSpeedButton::MouseDown(Button, Shift, X, Y);
}

void TAdvDropDownSpeedButton::Dispatch(TMessage& Message) {
  TSpeedButton::Dispatch(Message);
  if (Message.Msg == CM_MOUSEENTER || Message.Msg == CM_MOUSELEAVE) {
    FHot = Message.Msg == CM_MOUSEENTER;
    Invalidate();
  }
}

void TAdvDropDownSpeedButton::Paint() {
  if (FButtonStyle == bsButton) PaintButtonStyle();
  else PaintDropDownStyle();
}

void TAdvDropDownSpeedButton::PaintDropDownStyle() {
  auto* container = dynamic_cast<TDropDownEditButton*>(Owner());
  TAdvCustomDropDown* edit = EditOfButton(this);
  TCanvas* c = Canvas();
  // Three looks are tried in order and the first that applies returns: colours of the container, a
  // glyph, then the themed or classic arrow.
  const TRect r = ClientRect();
  c->Brush()->SetStyle(bsSolid);
  c->Pen()->SetWidth(1);
  if (container && container->ButtonColor != clNone) {
    // A state without colours of its own keeps the normal ones.
    TColor back = container->ButtonColor, text = container->ButtonTextColor;
    // Down is tested after hot, so a pressed button under the mouse takes the pressed colours
    // where these are set.
    if (FHot && container->ButtonColorHot != clNone) back = container->ButtonColorHot;
    if (FHot && container->ButtonTextColorHot != clNone) text = container->ButtonTextColorHot;
    if (Pressed() && container->ButtonColorDown != clNone) back = container->ButtonColorDown;
    if (Pressed() && container->ButtonTextColorDown != clNone) text = container->ButtonTextColorDown;
    c->Brush()->SetColor(back);
    c->Pen()->SetColor(back);
    c->FillRect(r);
    // Just the left edge gets a line, to part the button from the text. Without a colour of its
    // own it takes the edit's border colour, and with neither it is left out.
    const TColor line = container->ButtonBorderColor != clNone ? container->ButtonBorderColor
                                                              : (edit ? edit->BorderColor() : clNone);
    if (line != clNone) {
      c->Pen()->SetColor(line);
      c->MoveTo(r.Left, r.Top);
      c->LineTo(r.Left, r.Bottom);
    }
    // No arrow colour of the set: the window's text colour keeps the arrow visible.
    const TColor arrow = text == clNone ? clWindowText : text;
    c->Brush()->SetColor(arrow);
    c->Pen()->SetColor(arrow);
    c->Polygon({TPoint(5, 7), TPoint(11, 7), TPoint(8, 10)});
    return;
  }
  if (Glyph() && !Glyph()->Empty()) {
    c->Brush()->SetColor(clBtnFace);
    c->Pen()->SetColor(TColor(0x808080));
    c->Rectangle(r);
    // The picture goes to the top-left corner at its own size; the grey frame around the button is
    // drawn before it.
    auto frame = GlyphFrame(Glyph(), NumGlyphs(), !Enabled(), Pressed());
    DrawTransparent(c, 0, 0, frame.get());
    return;
  }
  // Reached when the button has neither colours nor a glyph. A read-only edit disables its button
  // here, which is why Dispatch invalidates the button on EM_SETREADONLY.
  SetEnabled(!edit || (edit->Enabled() && !edit->ReadOnly()));
  if (ThemedPainting()) {
    TRect t = r;
    // GetLocaleInfoEx exists from Windows Vista on, so its presence tells the themes apart. There
    // the part starts 1 pixel in; on older systems it also grows by 1 past the top, right and
    // bottom, as the left moves out by 1 and back by 2.
    if (HasGetLocaleInfoEx()) {
      t.Left += 1;
    } else {
      InflateRect(&t, 1, 1);
      t.Left += 2;
    }
    const Integer state = !Enabled() ? CBXS_DISABLED : Pressed() ? CBXS_PRESSED : FHot ? CBXS_HOT : CBXS_NORMAL;
    HWND window = Parent() && Parent()->HandleAllocated() ? Parent()->Handle() : nullptr;
    // If the theme cannot draw the part, painting goes on with the classic button below.
    if (DrawThemedControlPart(c, window, u"combobox", CP_DROPDOWNBUTTON, state, t)) return;
  }
  TSpeedButton::Paint();
  c->Pen()->SetWidth(1);
  c->Pen()->SetColor(clBtnFace);
  // Two nested corners, first in the face colour and then in white, replace the top-left edge the
  // base class has drawn.
  c->Polyline({TPoint(Width() - 2, 0), TPoint(0, 0), TPoint(0, Height() - 1)});
  c->Pen()->SetColor(clWhite);
  c->Polyline({TPoint(Width() - 3, 1), TPoint(1, 1), TPoint(1, Height() - 2)});
  const TColor arrow = Enabled() ? clBlack : clGrayText;
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(arrow);
  c->Pen()->SetColor(arrow);
  c->Polygon({TPoint(5, 7), TPoint(11, 7), TPoint(8, 10)});
}

void TAdvDropDownSpeedButton::PaintButtonStyle() {
  TCanvas* c = Canvas();
  if (TAdvCustomDropDown* edit = EditOfButton(this)) c->Font()->Assign(edit->Font());
  else c->Font()->Assign(Font());
  const bool down = Pressed();
  auto frame = GlyphFrame(Glyph(), NumGlyphs(), !Enabled(), down);
  const String caption = Caption();
  const TRect client = ClientRect();
  auto drawCaption = [&](TRect R, UINT Flags) {
    c->Brush()->SetStyle(bsClear);
    DrawText(c->Handle(), caption.c_str(), Integer(caption.size()), &R, Flags);
  };
  if (ThemedPainting()) {
    c->FillRect(client);
    // One pixel larger than the button to the right and the bottom, so the theme's edge there
    // falls outside and is clipped.
    const TRect t(0, 0, Width() + 1, Height() + 1);
    const Integer state = !Enabled() ? PBS_DISABLED : down ? PBS_PRESSED : FHot ? PBS_HOT : PBS_NORMAL;
    HWND window = Parent() && Parent()->HandleAllocated() ? Parent()->Handle() : nullptr;
    if (DrawThemedControlPart(c, window, u"button", BP_PUSHBUTTON, state, t)) {
      TRect r = client;
      if (frame) {
        InflateRect(&r, -2, -2);
        // A glyph alone is centred: in a button 40 wide, 36 remain inside the margins and a
        // picture of 16 starts at 2 + 10 = 12. With a caption it stays at the left and the text
        // follows it.
        if (caption.empty() && frame->Width() < r.Width()) r.Left += (r.Width() - frame->Width()) / 2;
        if (!caption.empty()) r.Left += 2;
        if (frame->Height() < r.Height()) r.Top += (r.Height() - frame->Height()) / 2;
        if (down) OffsetRect(&r, 1, 1);
        DrawTransparent(c, r.Left, r.Top, frame.get());
      }
      if (!caption.empty()) {
        if (!frame) {
          // r moves for a press only when there is a glyph, so a caption alone is shifted here on
          // its own copy.
          TRect t2 = r;
          InflateRect(&t2, -3, -1);
          if (down) OffsetRect(&t2, 1, 1);
          drawCaption(t2, DT_CENTER);
        } else {
          c->Brush()->SetStyle(bsClear);
          c->TextOut(r.Left + frame->Width() + 2, r.Top - 1, caption);
        }
      }
      return;
    }
  }
  // Only a flat button is drawn by hand from here on; any other is the base class's work.
  if (!Flat()) {
    TSpeedButton::Paint();
    return;
  }
  c->FillRect(client);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(client);
  TRect r = client;
  // Growing the rectangle by a pixel puts the lower and right lines of the edge outside the
  // button, so they do not show.
  r.Right += 1;
  r.Bottom += 1;
  DrawEdge(c->Handle(), &r, FEtched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT | (down ? BF_FLAT : 0));
  r = client;
  InflateRect(&r, -3, -3);
  // The shift comes before glyph and caption are placed, so both move together when the button is
  // pressed.
  if (down) OffsetRect(&r, 1, 1);
  if (frame) {
    // Only the glyph's own pixels: a larger rectangle would copy what lies beyond it.
    TRect g = r;
    g.Right = std::min(g.Right, g.Left + frame->Width());
    g.Bottom = std::min(g.Bottom, g.Top + frame->Height());
    DrawGlyphTransparent(c, frame.get(), clBtnFace, g);
  }
  if (!caption.empty()) {
    InflateRect(&r, -3, -1);
    drawCaption(r, DT_CENTER);
  }
}

TDropDownEditButton::TDropDownEditButton(TComponent* AOwner) : TWinControl(AOwner) {
  // The container is a shell for its speed button: nothing else may be dropped into it, and it
  // does not take its name as a caption.
  FControlStyle.Exclude(csAcceptsControls);
  FControlStyle.Exclude(csSetCaption);
  FControlStyle.Include(csOpaque);
  SetTabStop(false);
  FButton = new TAdvDropDownSpeedButton(this);
  FButton->SetParent(this);
  FButton->SetVisible(true);
  FButton->SetEnabled(Enabled());
  FButton->SetCaption(u"");
  FButton->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState, Integer, Integer) {
    // The click is the release of a press that began on the button.
    if (Button == mbLeft && OnClick && Sender == FButton) OnClick(this);
  };
  FButton->SetButtonStyle(bsDropDown);
  // This override also lays out FButton, so the button has to exist by now; with no button
  // AdjustButtonSize returns without doing anything.
  SetBounds(0, 0, 16, 25);
}

void TDropDownEditButton::AdjustButtonSize(Integer& W, Integer& H) {
  if (!FButton) return;
  const TComponentState state = ComponentState();
  // While a form is loading the stored size is left alone; Loaded makes up for it afterwards.
  if (state.Contains(csLoading) && !state.Contains(csDesigning)) return;
  // The width asked for is overruled by the button width, so the container can only be widened
  // through SetButtonWidth. The height is taken as given.
  W = FBWidth;
  FButton->SetBounds(0, 0, FBWidth, H);
}

void TDropDownEditButton::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  AdjustButtonSize(AWidth, AHeight);
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TDropDownEditButton::SetButtonWidth(Integer Value) {
  // Stored first because SetBounds takes the width from this field and not from its argument.
  FBWidth = Value;
  SetBounds(Left(), Top(), Value, Height());
}

void TDropDownEditButton::SetGlyph(TBitmap* Value) {
  if (!FButton) return;
  FButton->SetGlyph(Value);
  Invalidate();
}

void TDropDownEditButton::SetButtonCaption(const String& Value) {
  if (FButton) FButton->SetCaption(Value);
}

void TDropDownEditButton::SetNumGlyphs(TNumGlyphs Value) {
  if (FButton) FButton->SetNumGlyphs(Value);
}

void TDropDownEditButton::SetFocusControl(TWinControl* Value) {
  FFocusControl = Value;
  // Asks to be told when that control is freed, so Notification can clear the pointer before it
  // dangles.
  if (Value) Value->FreeNotification(this);
}

void TDropDownEditButton::Notification(TComponent* AComponent, TOperation Operation) {
  TWinControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FFocusControl) FFocusControl = nullptr;
  if (AComponent == FButton) FButton = nullptr;
}

void TDropDownEditButton::Loaded() {
  TWinControl::Loaded();
  Integer w = Width(), h = Height();
  AdjustButtonSize(w, h);
  // Goes to the base class's SetBounds, as the size has just been adjusted and need not be
  // adjusted again.
  if (w != Width() || h != Height()) TWinControl::SetBounds(Left(), Top(), w, h);
}

void TDropDownEditButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SIZE: {
      TWinControl::Dispatch(Message);
      Integer w = Width(), h = Height();
      AdjustButtonSize(w, h);
      // The comparison ends a loop: setting the bounds brings another WM_SIZE, which then finds
      // the size already right.
      if (w != Width() || h != Height()) TWinControl::SetBounds(Left(), Top(), w, h);
      Message.Result = 0;
      return;
    }
    case CM_ENABLEDCHANGED:
      TWinControl::Dispatch(Message);
      // At design time the inner button keeps its state, whatever the container's is.
      if (FButton && !ComponentState().Contains(csDesigning)) FButton->SetEnabled(Enabled());
      return;
    default: TWinControl::Dispatch(Message);
  }
}

// ---- The edit ------------------------------------------------------------------------------

TAdvCustomDropDown::TAdvCustomDropDown(TComponent* AOwner)
    : TCustomMaskEdit(AOwner),
      FDropDownHeader(std::make_unique<THeaderAppearance>(this)),
      FDropDownFooter(std::make_unique<TFooterAppearance>(this)),
      FButtonAppearance(std::make_unique<TAdvButtonAppearance>()) {
  SetBounds(Left(), Top(), 200, 21);
  FLabelFont = std::make_unique<TFont>();
  // Whoever edits the label font in place reaches the label through this, without calling
  // SetLabelFont.
  FLabelFont->OnChange = [this](TObject*) {
    if (FLabel) UpdateLabel();
  };
  // All four notices lead to HeaderChanged, which refreshes an open popup and ignores a closed
  // one.
  FDropDownHeader->OnChange = [this](TObject* s) { HeaderChanged(s); };
  FDropDownHeader->OnButtonsChanged = [this](TObject* s) { HeaderChanged(s); };
  FDropDownFooter->OnChange = [this](TObject* s) { HeaderChanged(s); };
  FDropDownFooter->OnButtonsChanged = [this](TObject* s) { HeaderChanged(s); };
  // The bands' buttons read the shared look when they paint: a changed colour shows at once.
  FButtonAppearance->OnChange = [this](TObject*) {
    if (!FDropDownForm) return;
    for (TAdvBand* band :
         {static_cast<TAdvBand*>(FDropDownForm->Header()), static_cast<TAdvBand*>(FDropDownForm->Footer())})
      if (band)
        for (Integer i = 0; i < band->ButtonCount(); ++i) band->Buttons(i)->Invalidate();
  };
  // Named with its class because a constructor does not reach an override in a derived class. At
  // design time there is no popup, so the code that uses FDropDownForm checks it first.
  if (!ComponentState().Contains(csDesigning)) TAdvCustomDropDown::CreateDropDownForm();
  FButton = new TDropDownEditButton(this);
  FButton->SetButtonWidth(FButtonWidth);
  FButton->SetParent(this);
  FButton->SetFocusControl(this);
  // The button goes through TryShowDropDown, not straight to DoShowDropDown, because the guard
  // against reopening at once sits there.
  FButton->OnClick = [this](TObject*) { TryShowDropDown(); };
  SetText(u"");
  SetSelectionColorStyle(scOffice2007);
  SetComponentStyle(tsOffice2007Luna);
  PositionDropDownButton();
}

TAdvCustomDropDown::~TAdvCustomDropDown() {
  // The popup goes after this edit (it is an owned component): it must not call back into it.
  if (FDropDownForm) {
    FDropDownForm->SetAdvDropDown(nullptr);
    FDropDownForm->OnHide = nullptr;
    FDropDownForm->OnKeyPress = nullptr;
    FDropDownForm->OnKeyDown = nullptr;
    FDropDownForm->OnKeyUp = nullptr;
    FDropDownForm->OnSizing = nullptr;
    FDropDownForm->OnMouseWheelDown = nullptr;
    FDropDownForm->OnMouseWheelUp = nullptr;
  }
  // The hosted control may live longer than this edit, and the handlers set when the popup opened
  // hold a pointer to the edit.
  if (auto* wc = dynamic_cast<TWinControl*>(FControl)) {
    wc->OnKeyDown = nullptr;
    wc->OnKeyUp = nullptr;
    wc->OnKeyPress = nullptr;
  }
}

void* TAdvCustomDropDown::QueryInterface(const TGUID& IID) {
  // The cast to the interface comes before the conversion to void*: each interface base has its
  // own address within the object, and the caller reads the pointer as that interface.
  if (IID == IVIZStyle::IID) return static_cast<IVIZStyle*>(this);
  if (IID == IVIZTones::IID) return static_cast<IVIZTones*>(this);
  return TCustomMaskEdit::QueryInterface(IID);
}

void TAdvCustomDropDown::CreateDropDownForm() {
  // Calling it again keeps the existing popup with its handlers.
  if (FDropDownForm) return;
  FDropDownForm = new TDropDownForm(this);
  FDropDownForm->SetAdvDropDown(this);
  // A width or height of 0 means fit to the content, which is not known yet, so the window starts
  // at 1 and is sized when it opens.
  FDropDownForm->SetBounds(0, 0, std::max<Integer>(FDropDownWidth, 1), std::max<Integer>(FDropDownHeight, 1));
  FDropDownForm->OnHide = [this](TObject*) { AfterHideDropDown(); };
  FDropDownForm->OnKeyPress = [this](TObject*, Char& Key) { DropDownFormKeyPress(Key); };
  FDropDownForm->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { DropDownFormKeyDown(Key, Shift); };
  FDropDownForm->OnKeyUp = [this](TObject*, Word& Key, TShiftState Shift) { DropDownFormKeyUp(Key, Shift); };
  FDropDownForm->OnSizing = [this](TObject*) { DropDownFormSizing(); };
  FDropDownForm->OnMouseWheelDown = [this](TObject*, TShiftState Shift, TPoint MousePos, bool& Handled) {
    DropDownFormWheelDown(Shift, MousePos, Handled);
  };
  FDropDownForm->OnMouseWheelUp = [this](TObject*, TShiftState Shift, TPoint MousePos, bool& Handled) {
    DropDownFormWheelUp(Shift, MousePos, Handled);
  };
}

void TAdvCustomDropDown::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomMaskEdit::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FControl) FControl = nullptr;
  if (AComponent == FFocusControl) FFocusControl = nullptr;
  // The popup can be freed before the edit. The pointer is cleared first, and the hook runs only
  // if the edit itself is not being destroyed.
  if (AComponent == FDropDownForm) {
    FDropDownForm = nullptr;
    if (!ComponentState().Contains(csDestroying)) DropDownFormDestroyed();
  }
  if (AComponent == FButton) FButton = nullptr;
  if (AComponent == FLabel) FLabel = nullptr;
  if (reinterpret_cast<TComponent*>(FImages) == AComponent) FImages = nullptr;
}

void TAdvCustomDropDown::SetImages(TCustomImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  if (FImages) reinterpret_cast<TComponent*>(FImages)->FreeNotification(this);
}

void TAdvCustomDropDown::SetControl(TControl* AControl) {
  FControl = AControl;
  if (FControl) FControl->FreeNotification(this);
  // At run time the control moves into the popup at once; at design time it stays where it was
  // put.
  if (!ComponentState().Contains(csDesigning)) PlaceDropDownControl();
}

void TAdvCustomDropDown::HeaderChanged(TObject*) {
  // A closed popup needs nothing here, as DoShowDropDown updates the bands on each opening.
  if (FDroppedDown && FDropDownForm) FDropDownForm->InitializeAndUpdate();
}

void TAdvCustomDropDown::SetDropDownWidth(Integer Value) {
  if (Value == FDropDownWidth) return;
  FDropDownWidth = Value;
  // Forgets the width kept from the last closing, which would otherwise win over the new one in
  // DoShowDropDown. Setting the same width again returns earlier and leaves the kept one in force.
  FUserDropDownWidth = -1;
}

void TAdvCustomDropDown::SetDropDownHeight(Integer Value) {
  if (Value == FDropDownHeight) return;
  FDropDownHeight = Value;
  FUserDropDownHeight = -1;
}

void TAdvCustomDropDown::SetDropDownButtonWidth(Integer Value) {
  if (Value == FButtonWidth) return;
  FButtonWidth = Value;
  if (FButton) {
    FButton->SetButtonWidth(Value);
    PositionDropDownButton();
  }
}

void TAdvCustomDropDown::SetEditorEnabled(bool Value) {
  FValue.EditorEnabled = Value;
  // A pick-only edit hears the second press of a double click as a press: it opens or closes
  // the popup again.
  if (Value) FControlStyle.Include(csDoubleClicks);
  else FControlStyle.Exclude(csDoubleClicks);
  Invalidate();
}

void TAdvCustomDropDown::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The base class moves the edit first; button and label are then placed from its new bounds.
  TCustomMaskEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
  PositionDropDownButton();
  if (FLabel && FLabel->Parent()) UpdateLabel();
}

// ---- Label ---------------------------------------------------------------------------------

TPoint PlaceDropDownLabel(TLabelPosition Position, const TRect& E, TPoint S, Integer TW, Integer M) {
  // E is the edit, S the label's size, TW the width to clear on the left and M the margin. With an
  // edit of (100, 50, 300, 71), a label of 40 x 13 and a margin of 4, lpLeftCenter gives (56, 54)
  // and lpTopLeft gives (100, 33).
  const Integer t = E.Top, l = E.Left, w = E.Width(), h = E.Height(), lw = S.X, lh = S.Y;
  switch (Position) {
    case lpLeftTop: return TPoint(l - TW - M, t);
    case lpLeftCenter: return TPoint(l - TW - M, t + (h - lh) / 2);
    case lpLeftBottom: return TPoint(l - TW - M, t + h - lh);
    case lpTopLeft: return TPoint(l, t - lh - M);
    case lpBottomLeft: return TPoint(l, t + h + M);
    // In these three the margin alone sets the label's left edge, at 96 in the example above. The
    // margin therefore has to include the label's width to keep it off the edit, and labels of
    // different lengths line up.
    case lpLeftTopLeft: return TPoint(l - M, t);
    case lpLeftCenterLeft: return TPoint(l - M, t + (h - lh) / 2);
    case lpLeftBottomLeft: return TPoint(l - M, t + h - lh);
    case lpTopCenter: return TPoint(l + (w - lw) / 2, t - lh - M);
    case lpBottomCenter: return TPoint(l + (w - lw) / 2, t + h + M);
    case lpRightTop: return TPoint(l + w + M, t);
    case lpRightCenter: return TPoint(l + w + M, t + (h - lh) / 2);
    case lpRighBottom: return TPoint(l + w + M, t + h - lh);
    case lpTopRight: return TPoint(l + w - lw, t - lh - M);
    case lpBottomRight: return TPoint(l + w - lw, t + h + M);
  }
  // Reached only by a value outside the enumeration, such as one cast from a number.
  return TPoint(l, t);
}

String TAdvCustomDropDown::LabelCaption() const { return FLabel ? FLabel->Caption() : String(); }

void TAdvCustomDropDown::SetLabelCaption(const String& Value) {
  // The label is made with the first caption. The edit owns it, but it is a child of the edit's
  // parent, since it lies beside the edit and not inside it.
  if (!FLabel) {
    FLabel = new TLabel(this);
    FLabel->SetParent(Parent());
    FLabel->SetFocusControl(this);
    FLabel->Font()->Assign(FLabelFont.get());
    FLabel->SetParentFont(ParentFont());
    FLabel->OnClick = [this](TObject*) {
      if (OnLabelClick) OnLabelClick(this);
    };
    FLabel->OnDblClick = [this](TObject*) {
      if (OnLabelDblClick) OnLabelDblClick(this);
    };
  }
  FLabel->SetCaption(Value);
  UpdateLabel();
}

void TAdvCustomDropDown::SetLabelFont(TFont* Value) {
  // Ignored while the edit follows its parent's font. Otherwise the assignment raises the font's
  // OnChange, which updates the label.
  if (Value && !ParentFont()) FLabelFont->Assign(Value);
}

void TAdvCustomDropDown::SetLabelTransparent(bool Value) {
  FLabelTransparent = Value;
  if (FLabel) UpdateLabel();
}

void TAdvCustomDropDown::SetLabelPosition(TLabelPosition Value) {
  FLabelPosition = Value;
  if (FLabel) UpdateLabel();
}

void TAdvCustomDropDown::SetLabelMargin(Integer Value) {
  FLabelMargin = Value;
  if (FLabel) UpdateLabel();
}

void TAdvCustomDropDown::UpdateLabel() {
  if (!FLabel) return;
  // The edit may have been given a parent, or another one, since the label was made; the label has
  // to follow to share its coordinates.
  if (FLabel->Parent() != Parent()) FLabel->SetParent(Parent());
  FLabel->SetTransparent(FLabelTransparent);
  FLabel->Font()->Assign(FParentFnt ? Font() : FLabelFont.get());
  if (!LabelAlwaysEnabled) FLabel->SetEnabled(Enabled());
  // Read after the font is assigned, since a label that sizes itself has a new width by then.
  const Integer tw = FLabel->Width();
  const TPoint p = PlaceDropDownLabel(FLabelPosition, BoundsRect(), TPoint(FLabel->Width(), FLabel->Height()), tw,
                                      FLabelMargin);
  FLabel->SetBounds(p.X, p.Y, FLabel->Width(), FLabel->Height());
  FLabel->SetVisible(Visible());
}

void TAdvCustomDropDown::PositionDropDownButton() {
  // A low edit grows to hold its text and the button; the resize places the button again.
  if (HandleAllocated() && !ComponentState().Contains(csLoading)) {
    const Integer least = GetMinHeight();
    // SetHeight comes back here through SetBounds with enough height and places the button then,
    // so this call has nothing left to do.
    if (Height() < least) {
      SetHeight(least);
      return;
    }
  }
  if (!FButton) return;
  // The button sits inside the edit's trailing edge: the right one, or the left one when the
  // edit reads right to left (children are not mirrored for us). The edit draws its frame inside
  // its own client area here, so the button starts below the frame's top line.
  const Integer w = FButtonWidth, h = std::max<Integer>(Height() - 4, 1);
  // An edit of 200 x 21 with a button of 17 puts it at x = 179, y = 1 with a height of 17; right
  // to left it stands at x = 1. The limits keep a tiny edit from giving a negative place or no
  // height.
  const Integer x = UseRightToLeftAlignment() ? 1 : std::max<Integer>(Width() - w - 4, 0);
  FButton->SetBounds(x, 1, w, h);
  SetEditRect();
}

TRect TAdvCustomDropDown::GetEditRect() {
  // A bordered edit's text starts one pixel in from its leading edge, a borderless one two.
  const Integer w = ClientWidth(), h = ClientHeight(), room = FButtonWidth + 3;
  const Integer lead = BorderStyle() == bsSingle ? 1 : 2;
  // With a client area of 200 x 21, a button of 17 and a border, the text gets (1, 1, 180, 22), or
  // (20, 1, 199, 22) when reading right to left.
  return UseRightToLeftAlignment() ? TRect(room, 1, w - lead, h + 1) : TRect(lead, 1, w - room, h + 1);
}

void TAdvCustomDropDown::SetEditRect() {
  if (!HandleAllocated()) return;
  TRect r = GetEditRect();
  // The NP form of the message sets the rectangle without repainting the edit.
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

void TAdvCustomDropDown::CreateWnd() {
  TCustomMaskEdit::CreateWnd();
  // A newly created window starts with the default text rectangle, so it has to be set again each
  // time the handle is made.
  SetEditRect();
}

// ---- Opening and closing -------------------------------------------------------------------

void TAdvCustomDropDown::PrepareDropDown() {
  if (OnBeforeDropDown) OnBeforeDropDown(this);
}

void TAdvCustomDropDown::ComputeDropDownSize() {
  if (!FDropDownForm) return;
  Integer w = FDropDownWidth, h = FDropDownHeight;
  // Zero or less means fit. With a border of 1, two bands of 22 and a control 150 high, the height
  // comes to 2 + 44 + 150 = 196.
  if (w <= 0) w = FControl && FControl->Visible() ? FControl->Width() : Width();
  if (h <= 0) {
    h = 2 * DropDownBorderWidth;
    if (FDropDownHeader->Visible()) h += FDropDownHeader->Height();
    if (FDropDownFooter->Visible()) h += FDropDownFooter->Height();
    if (FControl && FControl->Visible()) h += FControl->Height();
  }
  FDropDownForm->SetBounds(FDropDownForm->Left(), FDropDownForm->Top(), w, h);
}

Integer TAdvCustomDropDown::DropDownControlRoom() const {
  if (!FDropDownForm) return 0;
  // Reverses the sum of ComputeDropDownSize: a popup 196 high leaves 150 for the control. The
  // result is negative if the popup is lower than its bands and border.
  Integer room = FDropDownForm->Height() - 2 * DropDownBorderWidth;
  if (FDropDownHeader->Visible()) room -= FDropDownHeader->Height();
  if (FDropDownFooter->Visible()) room -= FDropDownFooter->Height();
  return room;
}

void TAdvCustomDropDown::PlaceDropDownControl() {
  if (!FDropDownForm || !FControl) return;
  FControl->SetParent(FDropDownForm);
  // Top is set before the alignment; from then on alClient gives the control whatever the bands
  // and the border leave.
  FControl->SetTop(FDropDownHeader->Visible() ? FDropDownHeader->Height() + 2 : DropDownBorderWidth);
  FControl->SetAlign(alClient);
}

void TAdvCustomDropDown::FocusDropDownControl() {
  // A control that is no tab stop, cannot take the focus or has it already is left alone.
  if (FFocusControl && FFocusControl->TabStop() && FFocusControl->CanFocus() && !FFocusControl->Focused())
    FFocusControl->SetFocus();
}

void TAdvCustomDropDown::DoShowDropDown() {
  if (ComponentState().Contains(csDesigning) || !FDropDownForm || FDropDownForm->Visible() || !Enabled() ||
      ReadOnly())
    return;
  // Runs before sizes and bands are read, so an OnBeforeDropDown handler can still change them for
  // this opening.
  PrepareDropDown();
  // A changed shadow recreates the popup's window, so it is settled while the popup is hidden.
  FDropDownForm->SetShadow(DropDownShadow);
  FDropDownForm->SetBiDiMode(BiDiMode());
  FDropDownForm->InitializeAndUpdate();
  ComputeDropDownSize();
  PlaceDropDownControl();
  FDropDownForm->Constraints()->SetMinWidth(80);
  FDropDownForm->Constraints()->SetMinHeight(50);
  // The hosted control's key handlers are replaced at each opening, so that keys typed there reach
  // the edit; handlers it had before are lost.
  if (auto* wc = dynamic_cast<TWinControl*>(FControl)) {
    wc->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { DropDownControlKeyDown(Key, Shift); };
    wc->OnKeyUp = [this](TObject*, Word& Key, TShiftState Shift) { DropDownControlKeyUp(Key, Shift); };
    wc->OnKeyPress = [this](TObject*, Char& Key) { DropDownControlKeyPress(Key); };
  }
  // Read after the minimum size is set. The size the popup had when it last closed then takes
  // precedence in either direction, until a new drop-down width or height clears it.
  TPoint size(FDropDownForm->Width(), FDropDownForm->Height());
  if (FUserDropDownWidth != -1) size.X = FUserDropDownWidth;
  if (FUserDropDownHeight != -1) size.Y = FUserDropDownHeight;
  const TPoint p = ClientToScreen(TPoint(0, 0));
  // The popup is placed in screen coordinates against the edit's whole rectangle, with the
  // monitors' areas at hand so that it can be kept on a screen.
  const TRect edit(p.X, p.Y, p.X + Width(), p.Y + Height());
  const TRect r = PlaceDropDownPopup(edit, size, DropPosition, ScreenMonitorAreas());
  FDropDownForm->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  bool allow = true;
  // A handler can refuse here. Nothing is visible yet and FDroppedDown is still false, so
  // returning leaves no open state behind.
  if (OnDropDown) OnDropDown(this, allow);
  if (!allow) return;
  // Hands the selection to the model while the edit still has it; the text kept next is what a
  // cancelled closing restores.
  FValue.SetSel(SelStart(), SelLength());
  FTextAtOpening = Text();
  // Set before Show, so code that runs while the window appears already finds the popup open.
  FDroppedDown = true;
  FDropDownForm->Show();
  FocusDropDownControl();
}

void TAdvCustomDropDown::DoHideDropDown(bool Cancelled) {
  if (ComponentState().Contains(csDesigning) || !FDropDownForm || !FDropDownForm->Visible()) return;
  if (OnBeforeDropUp) OnBeforeDropUp(this);
  // The size is kept as it is now, including one the user has dragged, and is used at the next
  // opening.
  FUserDropDownWidth = FDropDownForm->Width();
  FUserDropDownHeight = FDropDownForm->Height();
  FDropDownForm->Hide();
  if (TAdvFooter* footer = FDropDownForm->Footer()) footer->ReleaseGripCursor();
  // Hide normally gets here first through the form's OnHide, which clears the flag; this covers a
  // hiding that did not raise it.
  if (FDroppedDown) AfterHideDropDown();
  // A hint of the popup's items must not outlive it.
  if (Application) Application->CancelHint();
  if (Cancelled) {
    // Typed or chosen before the opening is the user's value too, not only what the program set.
    if (FTextAtOpening) SetEditText(*FTextAtOpening);
    else SetText(FValue.OldText());
  }
  // The kept text belongs to one opening; left in place it could be restored by a later one.
  FTextAtOpening.reset();
  // Raised last, when the popup is hidden and a cancelled text is already back, so the handler
  // reads the final value.
  if (OnDropUp) OnDropUp(this, Cancelled);
}

void TAdvCustomDropDown::AfterHideDropDown() {
  FDroppedDown = false;
  if (ComponentState().Contains(csDestroying)) return;
  // Focus goes back to the edit so that typing continues there. The check for destruction stands
  // before it, because an edit on its way out must not take the focus.
  if (TabStop() && CanFocus() && !Focused()) SetFocus();
}

void TAdvCustomDropDown::TryShowDropDown() {
  if (ComponentState().Contains(csDesigning) || !FDropDownForm || FDropDownForm->Visible()) return;
  // The press that reaches the button of an open popup closes it first; its click must not
  // open it again at once.
  if (FDropDownForm->DeActivated() && GetTickCount() - FDropDownForm->DeActivateTick() <= ReopenGuardMs) return;
  DoShowDropDown();
}

void TAdvCustomDropDown::ToggleDropDown() {
  // Closing by toggle accepts the value: the opening text is not restored.
  if (FDroppedDown) DoHideDropDown(false);
  else DoShowDropDown();
}

void TAdvCustomDropDown::CloseOrToggleKey(Word Key) {
  if (Key == VK_RETURN) {
    DoHideDropDown(false);
  } else if (Key == VK_ESCAPE) {
    // Noted before the closing, which clears FDroppedDown. The character message of the same Esc
    // follows, and WMChar asks this flag whether to keep it from the form.
    FEscClosedDropDown = FDroppedDown;
    DoHideDropDown(true);
  } else if (Key == VK_F4) {
    ToggleDropDown();
  }
}

// ---- Keys ----------------------------------------------------------------------------------

void TAdvCustomDropDown::WMKeyDown(TMessage& Message) {
  if (ComponentState().Contains(csDesigning)) return;
  // Each new key press ends the memory of an earlier Esc, so the flag concerns just the character
  // that belongs to its own key.
  FEscClosedDropDown = false;
  Word key = Word(Message.WParam);
  const TShiftState shift = KeyboardShift();
  // A key the popup hands on with Alt held: it opens or closes the popup, and then goes on as
  // any key does (the key handlers hear it).
  if (shift.Contains(ssAlt) && (key == VK_UP || key == VK_DOWN)) {
    ToggleDropDown();
    // Opening and closing run event handlers, which may free this edit. After that no member may
    // be touched.
    if (!ControlExists(this)) return;
  }
  if (!EditorEnabled()) {
    if (!Enabled()) return;
    if (!ReadOnly()) CloseOrToggleKey(key);
    // Enter and Esc still go on to the base class; the other keys end here, so they cannot move a
    // caret or change text in a pick-only edit.
    if (key == VK_RETURN || key == VK_ESCAPE) TCustomMaskEdit::WMKeyDown(Message);
    return;
  }
  // With Ctrl held, Tab and Enter go straight to the base class: Enter does not close the popup
  // then and is not turned into a Tab.
  if (shift.Contains(ssCtrl) && (key == VK_TAB || key == VK_RETURN)) {
    TCustomMaskEdit::WMKeyDown(Message);
    return;
  }
  if (ClipboardOrUndoKey(key, shift)) {
    // The key handlers hear it; what it does is the control's own (its character follows, or
    // the insert keys act here), never the native edit's, which would bypass the clipboard
    // events and the type rule.
    Word k = key;
    KeyDown(k, shift);
    // A handler that sets the key to 0 has used it up, so the insert keys do nothing more.
    if (k == 0 || !ControlExists(this)) return;
    if (key == VK_INSERT) Perform(shift.Contains(ssShift) ? WM_PASTE : WM_COPY, 0, 0);
    return;
  }
  if (key == VK_RETURN && ReturnIsTab) {
    // Enter is a Tab from here on: the key handlers hear a Tab, and the focus moves on.
    key = VK_TAB;
    Message.WParam = VK_TAB;
    if (HandleAllocated() && IsWindowVisible(Handle())) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  const bool editing = key == VK_LEFT || key == VK_RIGHT || key == VK_HOME || key == VK_END || key == VK_DELETE ||
                       key == VK_BACK;
  if (editing) {
    // The model carries out these keys itself, so the window's text and selection are fetched
    // first. The text before the key is kept to detect a change for undo.
    TTypedValue& v = SyncedValue();
    const String before = v.EditText();
    // Moving the caret or deleting ends a run of typing, so the next typed character starts a new
    // undo step.
    FTypingRun = false;
    // The key handlers hear only a key the caret guards let through.
    bool gone = false;
    const bool passed = v.KeyDown(key, TypedState(shift), [&] {
      Word k = key;
      KeyDown(k, shift);
      gone = !ControlExists(this);
      return k != 0 && !gone;
    });
    // gone is a local variable and can be read even if a handler has freed the edit; everything
    // after this line needs the edit alive.
    if (gone) return;
    if (!passed) Message.Result = 0;
    // The model's text and caret go to the window first; NoteEdit then records an undo step if the
    // text really changed.
    ShowValue();
    NoteEdit(before, false);
    return;
  }
  TCustomMaskEdit::WMKeyDown(Message);
  CloseOrToggleKey(key);
}

void TAdvCustomDropDown::KeyDown(Word& Key, TShiftState Shift) {
  TCustomMaskEdit::KeyDown(Key, Shift);
  if (Shift.Contains(ssAlt) && (Key == VK_UP || Key == VK_DOWN)) ToggleDropDown();
}

void TAdvCustomDropDown::KeyPress(Char& Key) {
  TCustomMaskEdit::KeyPress(Key);
  // The handlers have heard Enter in the call above; as 0 it does not go on as a character.
  if (Key == 13) Key = 0;
}

void TAdvCustomDropDown::WMChar(TMessage& Message) {
  Message.Result = 0;
  const Char typed = Char(Message.WParam);
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  if (EditorEnabled() && typed == 13 && !ctrl) {
    // Enter never goes in: the key press hears it, and without DefaultHandling the form gets it
    // (its default button answers).
    DoKeyPress(Message);
    if (!ControlExists(this)) return;
    if (!FDefaultHandling && Parent()) PostKeyToParent(VK_RETURN, true, !ParentFormKeyPreview());
    return;
  }
  // The Esc that closed the popup was the popup's: the dialog does not hear it as well.
  const bool popupsEsc = typed == 27 && FEscClosedDropDown;
  FEscClosedDropDown = false;
  if (EditorEnabled() && typed == 27 && !FDefaultHandling && Parent() && !popupsEsc) {
    // The form's preview has had Esc; otherwise the form gets it (its cancel button answers).
    if (ParentFormKeyPreview()) {
      DoKeyPress(Message);
      return;
    }
    PostKeyToParent(VK_ESCAPE, true, true);
  }
  // Taken before the key press runs, so a change made by a handler also counts for undo and for
  // the notification at the end.
  const String before = SyncedValue().EditText();
  // The control's key press (its event and the editor's own keys, such as the calculator's
  // operators) sees every typed character before the filter of the edit type drops it.
  const bool taken = DoKeyPress(Message);
  if (!ControlExists(this)) return;
  // Fetched again because a key press handler may have changed the text or the selection.
  TTypedValue& v = SyncedValue();
  // Ctrl with a letter arrives as a code below 0x20, Ctrl+C as 3. Backspace, Tab, Enter and Esc
  // share that range as 8, 9, 13 and 27 and are let through.
  if (!taken && ctrl && typed < 0x20 && typed != 8 && typed != 9 && typed != 13 && typed != 27) {
    // A Ctrl+letter is a command, never a character of the value.
    ControlCharCommand(typed);
    return;
  }
  if (!taken) {
    TTypedKeyState state = TypedState(KeyboardShift());
    // Bit 24 of the key data: an extended key, which the keypad's decimal key is not; the
    // keypad's own bit travels as the scan code 0x53.
    state.NumpadDecimal = ((Message.LParam >> 16) & 0xFF) == 0x53;
    // The character is read from the message again and not from typed, as a handler may have
    // replaced it.
    v.KeyPress(Char(Message.WParam), state);
    ShowValue();
  }
  // A character that the model refused leaves the text equal, so there is neither an undo step nor
  // a change to report.
  if (v.EditText() != before) {
    NoteEdit(before, true);
    ValueChanged();
  }
}

void TAdvCustomDropDown::ControlCharCommand(Char C) {
  // The codes are the letters' places in the alphabet: 1 is A, 3 C, 22 V, 24 X and 26 Z. The
  // clipboard ones go through messages so that Dispatch raises the clipboard events.
  switch (C) {
    case 1: SelectAll(); break;
    case 3: Perform(WM_COPY, 0, 0); break;
    case 22: Perform(WM_PASTE, 0, 0); break;
    case 24: Perform(WM_CUT, 0, 0); break;
    case 26: UndoLastEdit(); break;
    default: break;
  }
}

bool TAdvCustomDropDown::ClipboardOrUndoKey(Word Key, TShiftState Shift) {
  // AltGr reports itself as Ctrl with Alt; without this line a character typed with it could pass
  // for a command.
  if (Shift.Contains(ssAlt)) return false;
  // Exactly one of the two must be held: Ctrl+Insert copies and Shift+Insert pastes, while both
  // together or neither is no clipboard key.
  if (Key == VK_INSERT) return Shift.Contains(ssCtrl) != Shift.Contains(ssShift);
  return Shift.Contains(ssCtrl) && (Key == 'A' || Key == 'C' || Key == 'V' || Key == 'X' || Key == 'Z' || Key == 'Y');
}

void TAdvCustomDropDown::NoteEdit(const String& Before, bool Typing) {
  if (FValue.EditText() == Before) return;
  // A run of typed characters is one step to undo, as the platform's edit keeps it.
  if (!(Typing && FTypingRun && FHasUndo)) {
    // Typing a, b and c into an empty edit keeps the empty text from the first character on, so
    // one undo removes all three.
    FUndoText = Before;
    FHasUndo = true;
  }
  FTypingRun = Typing;
}

void TAdvCustomDropDown::UndoLastEdit() {
  if (!CanUndo() || !FHasUndo || ReadOnly() || !EditorEnabled()) return;
  // Works on the model and not through the edit's own SetEditText, which would clear FHasUndo and
  // with it the way back.
  TTypedValue& v = SyncedValue();
  const String now = v.EditText();
  // A second undo takes the undone edit back.
  v.SetEditText(FUndoText);
  FUndoText = now;
  FTypingRun = false;
  // Puts the caret at the end of the value, in front of the suffix: a text of 5 characters with a
  // suffix of 3 gives position 2. The minimum prevents a wrap below zero when the text is shorter
  // than the suffix.
  v.SetSel(Integer(v.EditText().size() - std::min(v.EditText().size(), v.Suffix().size())), 0);
  v.SetIsModified(true);
  ShowValue();
  if (v.EditText() != now) ValueChanged();
}

bool TAdvCustomDropDown::PressKeepsSelection(TMessage& Message) {
  if (!EditorEnabled() || !HandleAllocated() || !Focused()) return false;
  const Integer start = SelStart(), length = SelLength();
  if (length <= 0) return false;
  // The low word of the answer is the index of the character under the mouse; the high word is a
  // line number and not wanted.
  const Integer at = LOWORD(SendMessage(Handle(), EM_CHARFROMPOS, 0, Message.LParam));
  if (at < start || at > start + length) return false;
  // A press inside the selection keeps it.
  FButtonDown = true;
  Message.Result = 0;
  return true;
}

void TAdvCustomDropDown::WMSetFocus(TMessage& Message) {
  TCustomMaskEdit::WMSetFocus(Message);
  if (ComponentState().Contains(csLoading)) return;
  if (!EditorEnabled()) {
    // No caret in a pick-only edit: its focus is the highlight.
    Invalidate();
    return;
  }
  // Without automatic selection, number types start with the part before the decimal separator
  // selected, and other types keep their caret.
  if (AutoSelect()) SelectAll();
  else if (EditType() == etFloat || EditType() == etMoney) SelectBeforeDecimal();
}

void TAdvCustomDropDown::CMEnabledChanged(TMessage& Message) {
  TCustomMaskEdit::CMEnabledChanged(Message);
  if (FButton) FButton->SetEnabled(Enabled());
}

bool TAdvCustomDropDown::ParentFormKeyPreview() const {
  const TCustomForm* f = GetParentForm(const_cast<TAdvCustomDropDown*>(this));
  return f && f->KeyPreview();
}

void TAdvCustomDropDown::PostKeyToParent(Word Key, bool Down, bool Up) {
  // The keys go to the parent's window, so without a parent or its handle there is nobody to tell.
  if (!Parent() || !Parent()->HandleAllocated()) return;
  const HWND parent = Parent()->Handle();
  // Posted, not sent: the parent handles the key after the current message is finished, when this
  // edit is no longer in the middle of its own handling.
  if (Down) PostMessage(parent, WM_KEYDOWN, Key, 0);
  if (Up) PostMessage(parent, WM_KEYUP, Key, 0);
}

void TAdvCustomDropDown::CMWantSpecialKey(TMessage& Message) {
  const TCustomForm* form = GetParentForm(this);
  if (!form) return;
  const bool preview = form->KeyPreview();
  Word key = Message.CharCode();
  // While the popup is open, Esc is the popup's: it closes it, and nothing else.
  if (key == VK_ESCAPE && CanUndo() && !preview && !FDroppedDown) {
    // Esc undoes: the value is selected and counts as unchanged. With DefaultHandling the
    // dialog hears the Esc as well (its cancel button answers); without it the typed Esc goes
    // on to the form instead.
    SelectAll();
    SetIsModified(false);
    key = 0;
    // With the code cleared, the base class below no longer sees an Esc to answer.
    Message.SetCharCode(0);
    Message.Result = 0;
    if (FDefaultHandling) PostKeyToParent(VK_ESCAPE, true, true);
  }
  if (key == VK_RETURN && FDefaultHandling && !preview && Parent() && Parent()->HandleAllocated() &&
      GetFocus() == Parent()->Handle())
    PostKeyToParent(VK_RETURN, true, true);
  TCustomMaskEdit::CMWantSpecialKey(Message);
  // Set after the base class has given its answer, so an open popup claims Esc whatever that
  // answer was.
  if (key == VK_ESCAPE && FDroppedDown) Message.Result = 1;
}

void TAdvCustomDropDown::WMPaste(TMessage& Message) {
  Message.Result = 0;
  // A clipboard without text leaves value, selection and undo untouched.
  if (!Clipboard()->HasFormat(CF_UNICODETEXT) && !Clipboard()->HasFormat(CF_TEXT)) return;
  TTypedValue& v = SyncedValue();
  const String before = v.EditText();
  // The handler sees the text before it goes in and may change it or refuse it through Allow.
  v.Paste(Clipboard()->AsText(), [this](String& V, bool& Allow) {
    if (OnClipboardPaste) OnClipboardPaste(this, V, Allow);
  });
  ShowValue();
  NoteEdit(before, false);
  ValueChanged();
}

void TAdvCustomDropDown::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR: WMChar(Message); return;
    case WM_PASTE: WMPaste(Message); return;
    case WM_COPY:
    case WM_CUT: {
      const bool cut = Message.Msg == WM_CUT;
      if (cut && (!EditorEnabled() || ReadOnly())) return;
      TTypedValue& v = SyncedValue();
      // The selection counts from the start of the shown text, prefix included, while GetText is
      // the value without it. With a prefix of 1, a selection at 1 starts at 0 in the value.
      const Integer caret = std::max<Integer>(v.SelStart() - Integer(v.Prefix().size()), 0);
      // substr throws if it starts beyond the end, which a selection inside the suffix could
      // cause; the minimum rules that out.
      String selected = v.GetText().substr(std::min<size_t>(size_t(caret), v.GetText().size()), size_t(v.SelLength()));
      bool allow = true;
      const auto& event = cut ? OnClipboardCut : OnClipboardCopy;
      if (event) event(this, selected, allow);
      if (!allow) return;
      // The base class does the cutting in the window. Comparing the text afterwards tells whether
      // anything was removed, and only then is the edit marked as changed.
      const String before = v.EditText();
      TCustomMaskEdit::Dispatch(Message);
      if (cut && SyncedValue().EditText() != before) {
        SetIsModified(true);
        NoteEdit(before, false);
        ValueChanged();
      }
      return;
    }
    case WM_SYSKEYDOWN:
      // Windows sends a key pressed with Alt as WM_SYSKEYDOWN, so WMKeyDown does not get to see
      // it. The message ends here and is not passed to the base class.
      if (Message.WParam == VK_UP || Message.WParam == VK_DOWN) {
        ToggleDropDown();
        return;
      }
      break;
    case WM_PAINT:
      TCustomMaskEdit::Dispatch(Message);
      // Painted over what the base class has just drawn, so it has to come second; the border
      // follows it.
      DrawNonEditableFocus();
      // A flat edit's frame is its own painting too, kept over every repaint.
      if (HasBorderColors() || Flat || (!Enabled() && FDisabledBorder)) DrawBorder();
      return;
    case WM_NCPAINT:
      TCustomMaskEdit::Dispatch(Message);
      if (HasBorderColors()) DrawBorder();
      return;
    case CM_ENTER:
    case CM_EXIT:
      TCustomMaskEdit::Dispatch(Message);
      // Entering and leaving can switch between the border and the focus border colour.
      DrawBorder();
      return;
    case WM_KILLFOCUS:
      TCustomMaskEdit::Dispatch(Message);
      // A pick-only edit shows its focus as a highlight over the whole value.
      if (!EditorEnabled()) Invalidate();
      return;
    case WM_GETDLGCODE:
      TCustomMaskEdit::Dispatch(Message);
      // Enter and Esc come to the edit, which decides whether they go on to the form.
      Message.Result |= DLGC_WANTALLKEYS;
      return;
    case WM_LBUTTONDOWN:
      if (PressKeepsSelection(Message)) return;
      break;
    case WM_LBUTTONUP: {
      // PressKeepsSelection swallowed the press, so the native edit never set a caret for it; that
      // is made up for here. The flag is cleared on any release.
      if (FButtonDown && HandleAllocated()) {
        // A press inside the selection kept it; the release puts the caret where it lands.
        const Integer at = LOWORD(SendMessage(Handle(), EM_CHARFROMPOS, 0, Message.LParam));
        SetSelStart(at);
        SetSelLength(0);
      }
      FButtonDown = false;
      TCustomMaskEdit::Dispatch(Message);
      if (!EditorEnabled() || ReadOnly()) DrawNonEditableFocus();
      return;
    }
    case EM_SETREADONLY:
      TCustomMaskEdit::Dispatch(Message);
      // The button works out its disabled look from the read-only state while painting, so it has
      // to paint again.
      if (FButton) FButton->Invalidate();
      return;
    case CM_VISIBLECHANGED:
      TCustomMaskEdit::Dispatch(Message);
      if (FLabel && !FLabel->Caption().empty()) FLabel->SetVisible(Visible());
      return;
    case CM_PARENTFONTCHANGED:
      TCustomMaskEdit::Dispatch(Message);
      // The label follows the edit's font while the edit follows its parent's.
      if (FLabel && ParentFont()) {
        FParentFnt = true;
        UpdateLabel();
      }
      return;
    default: break;
  }
  TCustomMaskEdit::Dispatch(Message);
}

// ---- Border and focus look -----------------------------------------------------------------

void TAdvCustomDropDown::SetBorderColor(TColor Value) {
  if (Value == FBorderColor) return;
  FBorderColor = Value;
  Invalidate();
  // The line on the button's left edge can take this colour too.
  if (FButton) FButton->Invalidate();
}

void TAdvCustomDropDown::SetDisabledBorder(bool Value) {
  if (Value == FDisabledBorder) return;
  FDisabledBorder = Value;
  Invalidate();
}

bool TAdvCustomDropDown::IsHot() const {
  if (ComponentState().Contains(csDesigning)) return false;
  // Having the focus counts as hot just as the mouse does, so a flat edit keeps its raised look
  // while the user types.
  return FMouseInControl || (Screen && Screen->ActiveControl() == this);
}

void TAdvCustomDropDown::CMMouseEnter(TMessage& Message) {
  TCustomMaskEdit::CMMouseEnter(Message);
  // A disabled edit does not note the mouse and so cannot turn hot.
  if (!Enabled()) return;
  FMouseInControl = true;
  DrawBorder();
}

void TAdvCustomDropDown::CMMouseLeave(TMessage& Message) {
  TCustomMaskEdit::CMMouseLeave(Message);
  if (!Enabled()) return;
  FMouseInControl = false;
  DrawBorder();
}

void TAdvCustomDropDown::DrawBorder() {
  // An enabled edit that is not flat and has no border colours keeps the border the system draws.
  if (Enabled() && !Flat && !HasBorderColors()) return;
  if (!HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  {
    // The inner block gives the window's device context back before the button is touched.
    TScopeExit release([&] { ReleaseDC(Handle(), dc); });
    DrawControlBorder(dc);
  }
  if (FButton && FButton->SpeedButton())
    FButton->SpeedButton()->SetFocusedLook(ComponentState().Contains(csDesigning) ? Enabled() : IsHot());
  if (FButton) FButton->Invalidate();
}

void TAdvCustomDropDown::DrawControlBorder(HDC DC) {
  if (ComponentState().Contains(csDesigning)) return;
  TCanvas c;
  c.SetHandle(DC);
  // The canvas only borrows DC. It has to let go of it before it is destroyed, as DrawBorder
  // releases the context itself.
  TScopeExit detach([&] { c.SetHandle(nullptr); });
  TRect r(0, 0, Width(), Height());
  // r is captured by reference, so the later calls frame whatever rectangle it holds by then.
  auto frame = [&](TColor Color) {
    c.Brush()->SetColor(Color);
    c.FrameRect(r);
  };
  if (!Enabled() && FDisabledBorder) return frame(TColor(0xC0C0C0));
  // The border colour serves when the edit is not focused, and also when it is focused without a
  // focus colour. If just a focus colour is set, an unfocused edit gets no frame here.
  if (FBorderColor != clNone && (!Focused() || FocusBorderColor == clNone)) return frame(FBorderColor);
  if (FocusBorderColor != clNone) {
    if (Focused()) frame(FocusBorderColor);
    return;
  }
  // Flat, or disabled without a border of its own: the frame takes the parent's colour, and a
  // hot edit shows a thin sunken edge inside the button face.
  const bool hot = IsHot();
  const TColor face = hot ? clBtnFace : (Parent() ? Parent()->Brush()->Color() : clBtnFace);
  if (hot) {
    DrawEdge(DC, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    frame(face);
  } else {
    // Two frames, one inside the other, cover an edge 2 pixels wide with the parent's colour, so a
    // flat edit seems to have no border.
    frame(face);
    r = TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    frame(face);
  }
}

void TAdvCustomDropDown::DrawNonEditableFocus() {
  if (EditorEnabled() || !Focused() || !FocusDraw || ComponentState().Contains(csDesigning)) return;
  if (!HandleAllocated()) return;
  HDC dc = GetWindowDC(Handle());
  if (!dc) return;
  // The guards run in reverse order: the canvas lets go of the context first, then the context is
  // released.
  TScopeExit release([&] { ReleaseDC(Handle(), dc); });
  TCanvas c;
  c.SetHandle(dc);
  TScopeExit detach([&] { c.SetHandle(nullptr); });
  // The highlight covers the value up to the button, on the button's other side right to left.
  const bool rtl = UseRightToLeftAlignment();
  const Integer button = DropDownButtonWidth();
  // For an edit of 200 x 21 with a button of 17 the highlight is (2, 2, 182, 19), or (18, 2, 198,
  // 19) when reading right to left.
  TRect r = rtl ? TRect(button + 1, 2, Width() - 2, Height() - 2) : TRect(2, 2, Width() - button - 1, Height() - 2);
  c.Pen()->SetColor(clBlack);
  c.Brush()->SetColor(clHighlight);
  c.Rectangle(r);
  c.Font()->Assign(Font());
  c.Font()->SetColor(clHighlightText);
  c.Brush()->SetStyle(bsClear);
  TRect t(r.Left + (rtl ? 3 : 2), r.Top, r.Right - (rtl ? 2 : 3), r.Bottom);
  String text = GetText();
  TTextFormat format{tfSingleLine, tfVerticalCenter};
  if (rtl) format = format + TTextFormat{tfRight, tfRtlReading};
  c.TextRect(t, text, format);
}

// Keys from the popup and from the hosted control are replayed on the edit as messages. The shift
// state is dropped because WMKeyDown and WMChar ask the keyboard themselves. Key is left as it is,
// so the sender still handles it too.
void TAdvCustomDropDown::DropDownFormKeyPress(Char& Key) { Perform(WM_CHAR, Key, 0); }
void TAdvCustomDropDown::DropDownFormKeyDown(Word& Key, TShiftState) { Perform(WM_KEYDOWN, Key, 0); }
void TAdvCustomDropDown::DropDownFormKeyUp(Word& Key, TShiftState) { Perform(WM_KEYUP, Key, 0); }
void TAdvCustomDropDown::DropDownControlKeyDown(Word& Key, TShiftState) { Perform(WM_KEYDOWN, Key, 0); }
void TAdvCustomDropDown::DropDownControlKeyUp(Word& Key, TShiftState) { Perform(WM_KEYUP, Key, 0); }
void TAdvCustomDropDown::DropDownControlKeyPress(Char& Key) { Perform(WM_CHAR, Key, 0); }
void TAdvCustomDropDown::DropDownFormWheelDown(TShiftState, TPoint, bool&) { DoWheelDown(); }
void TAdvCustomDropDown::DropDownFormWheelUp(TShiftState, TPoint, bool&) { DoWheelUp(); }

// ---- Mouse and focus -----------------------------------------------------------------------

void TAdvCustomDropDown::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomMaskEdit::MouseDown(Button, Shift, X, Y);
  // A pick-only edit acts as one large button. The guard in TryShowDropDown applies here as well,
  // so the press that closed the popup does not reopen it.
  if (Button == mbLeft && !EditorEnabled()) TryShowDropDown();
}

void TAdvCustomDropDown::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomMaskEdit::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  // The native edit has placed the caret by now; the model takes that over, may correct it, and
  // ShowValue writes it back.
  SyncedValue().MouseUpGuard();
  ShowValue();
}

void TAdvCustomDropDown::DoExit() {
  // The model finishes the value before the base class handles the exit, so what runs there reads
  // the finished text.
  SyncedValue().ExitFocus();
  ShowValue();
  TCustomMaskEdit::DoExit();
}

// ---- The value -----------------------------------------------------------------------------

TTypedValue& TAdvCustomDropDown::SyncedValue() {
  const String shown = Text();
  // Set only if the window's text differs, so that a model which already agrees keeps its own
  // state.
  if (shown != FValue.EditText()) FValue.SetEditText(shown);
  FValue.ReadOnly = ReadOnly();
  FValue.Loading = ComponentState().Contains(csLoading);
  FValue.MaxLength = MaxLength();
  // The model keeps which end of the selection the caret is at while the control agrees.
  if (HandleAllocated()) {
    const Integer start = SelStart(), length = SelLength();
    if (start != FValue.SelStart() || length != FValue.SelLength()) FValue.SetSel(start, length);
  }
  // Any event handler may change the window after this, so callers ask again once one has run and
  // do not keep an old state.
  return FValue;
}

void TAdvCustomDropDown::ShowValue() {
  // Calls TControl's version by name: this class's SetText would go back through the model to
  // ShowValue and would also clear the undo step.
  if (Text() != FValue.EditText()) TControl::SetText(FValue.EditText());
  if (HandleAllocated()) {
    const Integer start = FValue.SelStart(), end = start + FValue.SelLength();
    // The native edit puts the caret at the second position given, so swapping the two ends keeps
    // it at the start of the selection.
    if (FValue.CaretAtStart()) SendMessage(Handle(), EM_SETSEL, WPARAM(end), LPARAM(start));
    else SendMessage(Handle(), EM_SETSEL, WPARAM(start), LPARAM(end));
    SendMessage(Handle(), EM_SCROLLCARET, 0, 0);
  }
  SetModified(FValue.ControlModified());
}

// The window is read first, so the answer includes what was typed since the last synchronisation.
String TAdvCustomDropDown::GetText() { return SyncedValue().GetText(); }

void TAdvCustomDropDown::SetText(const String& Value) {
  // A text set by the program cannot be undone by the user: the kept step belonged to the text it
  // replaces.
  FHasUndo = false;
  SyncedValue().SetText(Value);
  ShowValue();
}

void TAdvCustomDropDown::SetEditText(const String& Value) {
  FHasUndo = false;
  SyncedValue().SetEditText(Value);
  ShowValue();
}

void TAdvCustomDropDown::SetEditType(TDropDownEditType Value) {
  SyncedValue().SetEditType(Value);
  // Any type other than the password one clears the mask character again, so a former password
  // edit shows its text.
  SetPasswordChar(Value == etPassword ? u'*' : 0);
  ShowValue();
}

void TAdvCustomDropDown::SetPrecision(SmallInt Value) {
  SyncedValue().SetPrecision(Value);
  ShowValue();
}

void TAdvCustomDropDown::SetFloatValue(Extended X) {
  SyncedValue().SetFloatValue(X);
  ShowValue();
}

void TAdvCustomDropDown::SetIntValue(Integer N) {
  SyncedValue().SetIntValue(N);
  ShowValue();
}

void TAdvCustomDropDown::SetIsModified(bool Value) {
  SyncedValue().SetIsModified(Value);
  // Only the flag changes, so text and selection are not written back to the window.
  SetModified(FValue.ControlModified());
}

void TAdvCustomDropDown::SelectAll() {
  SyncedValue().SelectAll();
  ShowValue();
}

void TAdvCustomDropDown::SelectAfterDecimal() {
  SyncedValue().SelectAfterDecimal();
  ShowValue();
}

void TAdvCustomDropDown::SelectBeforeDecimal() {
  SyncedValue().SelectBeforeDecimal();
  ShowValue();
}

// ---- Copying and streaming -----------------------------------------------------------------

String TAdvCustomDropDown::Version() const {
  const Integer v = GetVersionNr();
  // Four bytes in one number, highest first: 0x01020304 reads as 1.2.3.4.
  return IntToStr((v >> 24) & 0xFF) + u"." + IntToStr((v >> 16) & 0xFF) + u"." + IntToStr((v >> 8) & 0xFF) + u"." +
         IntToStr(v & 0xFF);
}

void TAdvCustomDropDown::SetDropDownButtonGlyph(TBitmap* Value) {
  if (FButton) FButton->SetGlyph(Value);
}

void TAdvCustomDropDown::SetDropDownButtonCaption(const String& Value) {
  if (FButton) FButton->SetButtonCaption(Value);
}

Integer TAdvCustomDropDown::GetMinHeight() {
  TDcHandle dc(GetScreenDC());
  TEXTMETRIC screen{}, own{};
  GetTextMetrics(dc, &screen);
  {
    TCanvas c;
    c.SetHandle(dc);
    TScopeExit detach([&] { c.SetHandle(nullptr); });
    c.Font()->Assign(Font());
    GetTextMetrics(c.Handle(), &own);
  }
  const Integer t = own.tmHeight, sys = screen.tmHeight;
  // The text height plus a quarter of the smaller of the two fonts: 16 with a system height of 16
  // gives 20, and 32 gives 36, so a large font does not enlarge the margin.
  return t + std::min(t, sys) / 4;
}

void TAdvCustomDropDown::SetDropDownButtonHint(const String& Value) {
  if (Value == FButtonHint) return;
  FButtonHint = Value;
  if (!FButton) return;
  FButton->SetHint(Value);
  // An empty hint also switches the showing off.
  FButton->SetShowHint(!Value.empty());
}

void TAdvCustomDropDown::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TAdvCustomDropDown*>(Source);
  if (!s) return;
  FocusDraw = s->FocusDraw, ForceShadow = s->ForceShadow, DropDownEnabled = s->DropDownEnabled;
  DropDownColor = s->DropDownColor, DropDownColorTo = s->DropDownColorTo, DropDownGradient = s->DropDownGradient;
  DropDownBorderColor = s->DropDownBorderColor, DropDownBorderWidth = s->DropDownBorderWidth;
  DropDownShadow = s->DropDownShadow;
  FDefaultHandling = s->FDefaultHandling;
  SetDropDownWidth(s->DropDownWidth());
  SetDropDownHeight(s->DropDownHeight());
  DropDownSizeable = s->DropDownSizeable;
  // Takes over the settings of the source's value, not its text: this edit keeps its own.
  const TTypedValue& v = s->FValue;
  FValue.SetEditType(v.EditType());
  ReturnIsTab = s->ReturnIsTab;
  FValue.LengthLimit = v.LengthLimit;
  FValue.SetPrecision(v.Precision());
  FValue.SetPrefix(v.Prefix());
  FValue.SetSuffix(v.Suffix());
  FValue.CanUndo = v.CanUndo;
  FValue.ExcelStyleDecimalSeparator = v.ExcelStyleDecimalSeparator;
  FValue.ValidChars = v.ValidChars;
  FValue.Signed = v.Signed;
  FValue.AutoThousandSeparator = v.AutoThousandSeparator;
  FButtonAppearance->Assign(s->FButtonAppearance.get());
  FDropDownHeader->Assign(s->FDropDownHeader.get());
  FDropDownFooter->Assign(s->FDropDownFooter.get());
  DropPosition = s->DropPosition;
  Flat = s->Flat;
  SetDropDownButtonWidth(s->DropDownButtonWidth());
  SetDropDownButtonHint(s->DropDownButtonHint());
  FValue.EditorEnabled = s->FValue.EditorEnabled;
  if (FButton && s->FButton) {
    FButton->SetGlyph(s->FButton->Glyph());
    FButton->SetButtonCaption(s->FButton->ButtonCaption());
    FButton->SpeedButton()->SetEtched(s->FButton->SpeedButton()->Etched());
  }
  SetImages(s->Images());
  // The style goes first and the two colours after it, so the source's own colours stand whatever
  // the style has set.
  SetSelectionColorStyle(s->SelectionColorStyle());
  SelectionColor = s->SelectionColor;
  SelectionColorTo = s->SelectionColorTo;
  PositionDropDownButton();
  ShowValue();
}

void TAdvCustomDropDown::DefineProperties(TFiler* Filer) {
  TCustomMaskEdit::DefineProperties(Filer);
  // The styles are stored as numbers, so the order of their enumerations must not change or saved
  // forms read differently. Reading fills the fields directly, without the setters, and so applies
  // no colours over those loaded from the form.
  Filer->DefineProperty(
      u"SelectionColorStyle",
      [this](TReader* Reader) { FSelectionColorStyle = TSelectionColorStyle(Reader->ReadInteger()); },
      [this](TWriter* Writer) { Writer->WriteInteger(Integer(FSelectionColorStyle)); }, true);
  Filer->DefineProperty(
      u"VIZStyle", [this](TReader* Reader) { FVIZStyle = TVIZStyle(Reader->ReadInteger()); },
      [this](TWriter* Writer) { Writer->WriteInteger(Integer(FVIZStyle)); }, true);
}

void TAdvCustomDropDown::Loaded() {
  TCustomMaskEdit::Loaded();
  // Set before the label is updated at the end, because UpdateLabel chooses between the edit's
  // font and the label's own by it.
  FParentFnt = ParentFont();
  SetEditRect();
  // Called again after loading, since PositionDropDownButton leaves a low edit's height alone
  // until then.
  PositionDropDownButton();
  if (FButton) FButton->SetEnabled(Enabled());
  if (FLabel) UpdateLabel();
}

void PublishDropDownProps(TClassInfo& Info, const TDropDownPublished& What) {
  using D = TAdvCustomDropDown;
  // The properties are written into the class passed in, so each kind of drop-down publishes its
  // own selection, steered by What.
  TPropRegistrar<D> r(Info);
  PublishControlProps(r, {cpAlign, cpAnchors, cpBiDiMode, cpColor, cpConstraints, cpEnabled, cpFont});
  r.Property(u"Version", &D::Version, &D::SetVersion);
  r.Property(u"DropDownWidth", &D::DropDownWidth, &D::SetDropDownWidth).Default(0);
  r.Property(u"DropDownHeight", &D::DropDownHeight, &D::SetDropDownHeight).Default(0);
  // Where the same member stands twice it is read and written directly: setting it runs no setter
  // and repaints nothing.
  r.Property(u"DropPosition", &D::DropPosition, &D::DropPosition).Default(dpAuto);
  r.Property(u"DropDownShadow", &D::DropDownShadow, &D::DropDownShadow).Default(true);
  r.Property(u"DropDownBorderWidth", &D::DropDownBorderWidth, &D::DropDownBorderWidth).Default(1);
  r.Property(u"DropDownBorderColor", &D::DropDownBorderColor, &D::DropDownBorderColor)
      .Type(ColorTypeInfo())
      .Default(TColor(0));
  if (What.DropDownColor)
    r.Property(u"DropDownColor", &D::DropDownColor, &D::DropDownColor).Type(ColorTypeInfo()).Default(TColor(0xFFFFFF));
  r.Property(u"DropDownButtonWidth", &D::DropDownButtonWidth, &D::SetDropDownButtonWidth).Default(17);
  r.Property(u"DropDownButtonHint", &D::DropDownButtonHint, &D::SetDropDownButtonHint);
  r.Property(u"DropDownButtonGlyph", &D::DropDownButtonGlyph, &D::SetDropDownButtonGlyph);
  if (What.DropDownSizeable)
    r.Property(u"DropDownSizeable", &D::DropDownSizeable, &D::DropDownSizeable).Default(true);
  if (What.SelectionColors) {
    r.Property(u"SelectionColor", &D::SelectionColor, &D::SelectionColor).Type(ColorTypeInfo());
    r.Property(u"SelectionColorTo", &D::SelectionColorTo, &D::SelectionColorTo).Type(ColorTypeInfo());
  }
  if (What.EditorEnabled)
    r.Property(u"EditorEnabled", &D::EditorEnabled, &D::SetEditorEnabled).Default(What.EditorEnabledDefault);
  r.Property(u"Images", &D::Images, &D::SetImages);
  r.Property(u"ButtonAppearance", &D::ButtonAppearance, &D::SetButtonAppearance);
  r.Property(u"DropDownHeader", &D::DropDownHeader, &D::SetDropDownHeader);
  r.Property(u"DropDownFooter", &D::DropDownFooter, &D::SetDropDownFooter);
  r.Property(u"LabelCaption", &D::LabelCaption, &D::SetLabelCaption);
  // This switch covers more than the label: the border colours and the disabled border are
  // published with it. The caption above it is available either way.
  if (What.Label) {
    r.Property(u"LabelPosition", &D::LabelPosition, &D::SetLabelPosition).Default(lpLeftTop);
    r.Property(u"LabelMargin", &D::LabelMargin, &D::SetLabelMargin).Default(4);
    r.Property(u"LabelTransparent", &D::LabelTransparent, &D::SetLabelTransparent).Default(false);
    r.Property(u"LabelAlwaysEnabled", &D::LabelAlwaysEnabled, &D::LabelAlwaysEnabled).Default(false);
    r.Property(u"LabelFont", &D::LabelFont, &D::SetLabelFont);
    r.Property(u"BorderColor", &D::BorderColor, &D::SetBorderColor).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"FocusBorderColor", &D::FocusBorderColor, &D::FocusBorderColor).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"DisabledBorder", &D::DisabledBorder, &D::SetDisabledBorder).Default(true);
  }
  PublishControlProps(r, {cpParentBiDiMode, cpParentColor, cpParentFont, cpShowHint, cpTabOrder, cpTabStop, cpVisible});
  r.Property(u"ReadOnly", &TCustomEdit::ReadOnly, &TCustomEdit::SetReadOnly).Default(false);
  r.Event(u"OnBeforeDropDown", &D::OnBeforeDropDown);
  r.Event(u"OnDropDown", &D::OnDropDown);
  r.Event(u"OnDropUp", &D::OnDropUp);
  r.Event(u"OnDropDownHeaderButtonClick", &D::OnDropDownHeaderButtonClick);
  r.Event(u"OnDropDownFooterButtonClick", &D::OnDropDownFooterButtonClick);
  r.Event(u"OnDrawHeader", &D::OnDrawHeader);
  r.Event(u"OnDrawFooter", &D::OnDrawFooter);
  r.Event(u"OnGetHeaderText", &D::OnGetHeaderText);
  r.Event(u"OnGetFooterText", &D::OnGetFooterText);
  r.Property(u"OnChange", &TCustomEdit::OnChange, &TCustomEdit::OnChange);
  PublishControlProps(r, {cpOnClick, cpOnEnter, cpOnExit, cpOnKeyDown, cpOnKeyPress, cpOnKeyUp});
}

// The wheel belongs to the edit: it does not go on to scroll the form around it.
bool TAdvCustomDropDown::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  // The base class's answer is dropped and true is returned below, which marks the wheel as
  // handled here.
  TCustomMaskEdit::DoMouseWheelDown(Shift, MousePos);
  DoWheelDown();
  return true;
}

bool TAdvCustomDropDown::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  TCustomMaskEdit::DoMouseWheelUp(Shift, MousePos);
  DoWheelUp();
  return true;
}
