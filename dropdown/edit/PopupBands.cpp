/*
 * Draws the header and footer strips of a drop-down's popup and runs the buttons on them. A band
 * copies its look from the drop-down in SetDropDown, which has to come before RebuildButtons,
 * since the buttons are made from the drop-down's items. A click sets the parent form's modal
 * result, may hide the popup, and then reaches the band, which raises the drop-down's event with
 * the item's index. Buttons of one group keep each other in step by a message broadcast through
 * their parent. The footer can also carry a size grip, for which it borrows the application-wide
 * cursor and must give it back.
 */
#include "dropdown/edit/PopupBands.h"

#include "dropdown/edit/DropDownEdit.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Messages.h"
#include "platform/ui/controls/Timers.h"
#include "platform/ui/window/WindowFunctions.h"
#include "platform/graphics/GdiGuards.h"

TESSOR_IMPLEMENT_CLASS(TAdvButton, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TAdvBand, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TAdvHeader, TAdvBand)
TESSOR_IMPLEMENT_CLASS(TAdvFooter, TAdvBand)

namespace {

// Results left out of this list, such as mrNone and mrRetry, keep the popup open when a button
// carrying them is clicked.
bool ClosesPopup(TModalResult M) {
  return M == mrOk || M == mrCancel || M == mrAbort || M == mrIgnore || M == mrYes || M == mrNo || M == mrAll ||
         M == mrNoToAll || M == mrYesToAll;
}

// A subset of ClosesPopup that tells dismissal from acceptance: mrNo gives true and mrYes false.
// Click passes the answer to DoHideDropDown.
bool CancelsPopup(TModalResult M) {
  return M == mrCancel || M == mrAbort || M == mrIgnore || M == mrNo || M == mrNoToAll;
}

}  // namespace

// ---- Buttons -------------------------------------------------------------------------------

TAdvButton::TAdvButton(TComponent* AOwner) : TCustomControl(AOwner), FUnHotTimer(std::make_unique<TTimer>(nullptr)) {
  SetBounds(0, 0, 23, 22);
  SetTabStop(true);
  SetDoubleBuffered(true);
  // The timer polls the pointer while the button is hot, in case no leave message arrives. It
  // stays off until MouseEntered starts it.
  FUnHotTimer->SetInterval(1);
  FUnHotTimer->SetEnabled(false);
  FUnHotTimer->OnTimer = [this](TObject* s) { UnHotTimerTick(s); };
}

TAdvButton::~TAdvButton() = default;

// The canvas needs the appearance's font before the text is measured. A caption of 40 x 13 without
// an image gives a button of 48 x 17. Without an appearance the bounds stay as they are.
void TAdvButton::AutoSizeButton() {
  if (!FAppearance) return;
  TPoint size(0, 0);
  Canvas()->Font()->Assign(FAppearance->Font());
  if (!Caption().empty()) MeasureText(Canvas(), Caption(), size);
  if (FImages && FImageIndex >= 0) {
    size.X = std::max(size.X, FImages->Width());
    size.Y = std::max(size.Y, FImages->Height());
  }
  SetBounds(Left(), Top(), size.X + 8, size.Y + 4);
}

// Sets the form's modal result, then hides the popup if the result calls for it, and fires OnClick
// last. CreateButtons gives FAdvDropDown to footer buttons only, so a header button does not hide
// the popup here.
void TAdvButton::Click() {
  const TModalResult m = FModalResult;
  if (TCustomForm* f = GetParentForm(this)) f->SetModalResult(m);
  if (FAdvDropDown && ClosesPopup(m)) FAdvDropDown->DoHideDropDown(CancelsPopup(m));
  // A click made with the keyboard fires the event too: the band's handler runs either way.
  TCustomControl::Click();
}

void TAdvButton::SetStyle(TAdvButtonStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Invalidate();
}

// A push button outside a group cannot stay down, so its value is forced to false. While the
// component is loading the wanted value is also noted in FInitialDown, because the group settings
// may not have been read yet; Loaded applies it again.
void TAdvButton::SetDown(bool Value) {
  if (ComponentState().Contains(csLoading)) FInitialDown = Value;
  if (FGroupIndex == 0 && FStyle == tasButton) Value = false;
  if (FStyle == tasCheck) {
    // The one down check button of a group stays down unless the group allows all up.
    if (!Value && FDown && FGroupIndex != 0 && !FAllowAllUp) return;
    FDown = Value;
    FState = Value ? absDown : absUp;
    Repaint();
    if (Value) UpdateExclusive();
    return;
  }
  // A down button in a group cannot be released here unless all may be up. When another button
  // takes over, the release comes through CM_BUTTONPRESSED instead, which sets the fields
  // directly.
  if (Value == FDown || (FDown && !FAllowAllUp)) return;
  FDown = Value;
  if (Value) {
    if (FState == absUp) Invalidate();
    FState = absExclusive;
    UpdateExclusive();
  } else {
    FState = absUp;
    Repaint();
  }
}

// Tells the other buttons under the same parent that this one has changed. FDown must be set
// before the call, because the receivers read it through the sender pointer in LParam.
void TAdvButton::UpdateExclusive() {
  if (FGroupIndex == 0 || !Parent()) return;
  TMessage msg;
  msg.Msg = CM_BUTTONPRESSED;
  msg.WParam = WPARAM(FGroupIndex);
  msg.LParam = reinterpret_cast<LPARAM>(this);
  msg.Result = 0;
  Parent()->Broadcast(msg);
}

void TAdvButton::Loaded() {
  TCustomControl::Loaded();
  // The inherited call has ended the loading state by now, so SetDown no longer rewrites
  // FInitialDown and sees the final group settings.
  if (FInitialDown != FDown) SetDown(FInitialDown);
}

void TAdvButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED: {
      auto* sender = reinterpret_cast<TAdvButton*>(Message.LParam);
      if (Integer(Message.WParam) != FGroupIndex || sender == this || !sender) return;
      // The fields are changed directly, since SetDown would refuse to release the button when the
      // group does not allow all up.
      if (sender->Down() && FDown) {
        FDown = false;
        FState = absUp;
        Invalidate();
      }
      // The sender's setting is taken over, so that the whole group follows one rule.
      FAllowAllUp = sender->AllowAllUp();
      return;
    }
    case CM_DIALOGCHAR:
      if (Enabled() && IsAccel(Message.CharCode(), Caption())) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    case CM_ENABLEDCHANGED:
    case CM_FOCUSCHANGED:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Focus matters to the look as well: DrawButton gives a focused button the hot colours.
      TCustomControl::Dispatch(Message);
      Invalidate();
      return;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// Has the parent paint itself into this button's canvas, shifted so that the part behind the
// button lands on it. For a button at 100, 3 the origin moves by -100, -3. The clip is set first
// because it is given in the button's coordinates; after the shift it would cover the parent's
// corner instead.
void TAdvButton::PaintParentBackground() {
  TWinControl* p = Parent();
  if (!p) return;
  HDC dc = Canvas()->Handle();
  if (!dc) return;
  TSavedDC saved(dc);
  IntersectClipRect(dc, 0, 0, Width(), Height());
  TPoint origin;
  GetViewportOrgEx(dc, &origin);
  SetViewportOrgEx(dc, origin.X - Left(), origin.Y - Top(), nullptr);
  p->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  p->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
}

// Brings FState into line with Enabled just before drawing. Disabling drops a drag in progress,
// and enabling again rebuilds the state from FDown.
void TAdvButton::Paint() {
  if (!Enabled()) {
    FState = absDisabled;
    FDragging = false;
  } else if (FState == absDisabled) {
    FState = FDown && FGroupIndex != 0 ? absExclusive : absUp;
  }
  if (FStyle == tasCheck && FDown) FState = absDown;
  PaintParentBackground();
  DrawButton();
}

// The first matching state wins: disabled, pressed, checked, hot or focused, then normal. A
// checked button that is held down therefore shows the pressed colour. Only the normal and
// disabled states use two fill colours.
void TAdvButton::DrawButton() {
  if (!FAppearance) return;
  const TAdvButtonAppearance* a = FAppearance;
  TColor from = a->Color(), to = a->ColorTo(), border = a->BorderColor();
  if (FState == absDisabled) {
    from = a->ColorDisabled(), to = a->ColorDisabledTo(), border = a->BorderColorDisabled();
  } else if (FMouseDownInControl && FMouseInControl) {
    from = to = a->ColorDown(), border = a->BorderColorDown();
  } else if (FDown) {
    from = to = a->ColorChecked(), border = a->BorderColorChecked();
  } else if (FMouseInControl || Focused()) {
    from = to = a->ColorHot(), border = a->BorderColorHot();
  }
  TCanvas* c = Canvas();
  FillRectWithBorder(c, ClientRect(), from, to, border, 1, a->Gradient());
  // With a clear brush the caption's text leaves the fill behind it visible.
  c->Brush()->SetStyle(bsClear);
  c->Font()->Assign(a->Font());
  DrawImageAndCaption(c, ClientRect(), Caption(), FImages, FImageIndex);
}

bool TAdvButton::Inside(Integer X, Integer Y) {
  return X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight();
}

void TAdvButton::ShowPressed() {
  if (!FDown) {
    FState = absDown;
    Invalidate();
  }
  if (FStyle == tasCheck) {
    FState = absDown;
    Repaint();
  }
}

void TAdvButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled() || ComponentState().Contains(csDesigning)) return;
  FMouseDownInControl = true;
  ShowPressed();
  FDragging = true;
}

void TAdvButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (ComponentState().Contains(csDesigning)) return;
  // While the button is held, its state follows the pointer: down inside, up again outside. One
  // that is already down keeps its state either way, and a repaint is asked for only on a change.
  if (FDragging) {
    TAdvButtonState s = FDown ? absExclusive : absUp;
    if (Inside(X, Y)) s = FDown ? absExclusive : absDown;
    if (FStyle == tasCheck && FDown) s = absDown;
    if (s != FState) {
      FState = s;
      Invalidate();
    }
  } else if (!Inside(X, Y)) {
    UpdateTracking();
  }
}

void TAdvButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (ComponentState().Contains(csDesigning)) return;
  FMouseDownInControl = false;
  Invalidate();
  if (!FDragging) return;
  FDragging = false;
  const bool inside = Inside(X, Y);
  // In a group the press counts only if it is released inside, and SetDown may still refuse to
  // release the one down button.
  if (FGroupIndex != 0) {
    if (inside) {
      SetDown(!FDown);
      if (FDown) Invalidate();
    } else {
      if (FDown) FState = absExclusive;
      Invalidate();
    }
  } else {
    FState = absUp;
    FMouseInControl = false;
    if (FStyle == tasCheck) {
      SetDown(!FDown);
      FState = FDown ? absDown : absUp;
    }
    if (inside && FState != absDown && FState != absExclusive) Invalidate();
  }
  // The hover flag may have been cleared above, so it is worked out again from the real pointer
  // position.
  if (ControlExists(this)) UpdateTracking();
}

void TAdvButton::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN || Key == VK_SPACE) {
    ShowPressed();
    Click();
    // Click can hide the popup and run handlers that remove this button, so its fields are touched
    // again only if it still exists.
    if (!ControlExists(this)) return;
    if (!FDown) {
      FState = absUp;
      Invalidate();
    }
  }
  TCustomControl::KeyDown(Key, Shift);
}

// UpdateTracking calls this after each release over the button, so OnMouseEnter can fire more than
// once during one visit of the pointer.
void TAdvButton::MouseEntered() {
  if (ComponentState().Contains(csDesigning)) return;
  FMouseInControl = true;
  if (Enabled()) Invalidate();
  FUnHotTimer->SetEnabled(true);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TAdvButton::MouseLeft() {
  if (ComponentState().Contains(csDesigning)) return;
  FUnHotTimer->SetEnabled(false);
  FMouseInControl = false;
  if (Enabled()) Invalidate();
  if (OnMouseLeave) OnMouseLeave(this);
}

void TAdvButton::UpdateTracking() {
  if (!Enabled()) return;
  TPoint p;
  GetCursorPos(&p);
  if (FindDragTarget(p, true) == this) MouseEntered();
  else MouseLeft();
}

void TAdvButton::CMMouseEnter(TMessage& Message) {
  TCustomControl::CMMouseEnter(Message);
  MouseEntered();
}

void TAdvButton::CMMouseLeave(TMessage& Message) {
  MouseLeft();
  TCustomControl::CMMouseLeave(Message);
}

// Ends the hot state once the pointer is outside the client area. Unlike MouseLeft it does not
// fire OnMouseLeave.
void TAdvButton::UnHotTimerTick(TObject*) {
  TPoint p;
  GetCursorPos(&p);
  if (!HandleAllocated()) return;
  p = ScreenToClient(p);
  const TRect client = ClientRect();
  if (!PtInRect(&client, p)) {
    FUnHotTimer->SetEnabled(false);
    FMouseInControl = false;
    if (Enabled()) Invalidate();
  }
}

// ---- Bands ---------------------------------------------------------------------------------

TAdvBand::TAdvBand(TComponent* AOwner, bool Footer) : TCustomControl(AOwner), FFooter(Footer) {
  if (Footer) FAppearance = std::make_unique<TFooterAppearance>(AOwner);
  else FAppearance = std::make_unique<THeaderAppearance>(AOwner);
  FAppearance->OnChange = [this](TObject* s) { AppearanceChanged(s); };
  SetDoubleBuffered(true);
}

TAdvBand::~TAdvBand() { ReleaseGripCursor(); }

// Puts the old cursor back only if this band set the sizing cursor and it is still showing. The
// destructor needs this, or a popup closed over its grip would leave the whole application with
// that cursor.
void TAdvBand::ReleaseGripCursor() {
  if (FGripCursorShown && Screen && Screen->Cursor() == crSizeNWSE) Screen->SetCursor(FOldCursor);
  FGripCursorShown = false;
}

TAdvButton* TAdvBand::Buttons(Integer Index) const {
  if (Index < 0 || Index >= ButtonCount())
    throw EListError(u"Index out of bounds in list read access");
  return FButtonList[size_t(Index)];
}

// The drop-down's own appearance, from which the button items are read; FAppearance is the band's
// copy, used for painting and layout. Null without a drop-down.
TBandAppearance* TAdvBand::DropDownAppearance() const {
  if (!FAdvDropDown) return nullptr;
  return FFooter ? static_cast<TBandAppearance*>(FAdvDropDown->DropDownFooter()) : FAdvDropDown->DropDownHeader();
}

// A new height comes back as WM_SIZE, on which Dispatch places the buttons again.
void TAdvBand::AppearanceChanged(TObject*) {
  SetVisible(FAppearance->Visible());
  // Applied on every notice, so a changed height shows at once.
  SetHeight(FAppearance->Height());
}

// Later changes to the drop-down's appearance do not reach the band until this is called again.
// Passing null drops the image list but leaves the appearance and the buttons alone.
void TAdvBand::SetDropDown(TAdvCustomDropDown* D) {
  FAdvDropDown = D;
  if (!D) {
    FImages = nullptr;
    return;
  }
  FImages = D->Images();
  FAppearance->Assign(DropDownAppearance());
}

void TAdvBand::RebuildButtons() {
  if (FAdvDropDown) CreateButtons();
}

bool TAdvBand::HasSizeGrip() const {
  return FFooter && FAppearance->SizeGrip() && FAdvDropDown && FAdvDropDown->DropDownSizeable;
}

TRect TAdvBand::ButtonArea() { return BandButtonArea(ClientRect(), FFooter, HasSizeGrip()); }

TRect TAdvBand::CaptionArea() {
  if (FButtonList.empty()) return TRect(-1, -1, -1, -1);
  TRect r = ButtonArea();
  r.Right = FButtonList.back()->Left() - 2;
  return r;
}

void TAdvBand::ClearButtons() {
  while (!FButtonList.empty()) {
    delete FButtonList.back();
    FButtonList.pop_back();
  }
}

// Throws the old buttons away and makes one for each item. Without a drop-down it returns before
// clearing, so existing buttons stay.
void TAdvBand::CreateButtons() {
  TBandAppearance* own = DropDownAppearance();
  if (!own) return;
  ClearButtons();
  const Integer maxH = ButtonArea().Height();
  TBandButtons* items = own->Buttons();
  for (Integer i = 0; i < items->Count(); ++i) {
    THeaderButton* item = items->Button(i);
    auto* b = new TAdvButton(this);
    b->SetParent(this);
    // Must come before AutoSizeButton, which does nothing without an appearance.
    b->SetAppearance(FAdvDropDown->ButtonAppearance());
    if (auto* f = dynamic_cast<TFooterButton*>(item)) {
      b->SetAdvDropDown(FAdvDropDown);
      b->SetModalResult(f->ModalResult());
    }
    b->SetCaption(item->Caption());
    b->SetImages(FImages);
    b->SetImageIndex(item->ImageIndex());
    b->SetEnabled(item->Enabled());
    b->AutoSizeButton();
    // A width or height of zero keeps the measured size, and the height is then capped to the
    // band. Measured 48 x 20, with an item width of 60, height 0 and room for 16, the button
    // becomes 60 x 16.
    if (item->Width() > 0) b->SetWidth(item->Width());
    if (item->Height() > 0) b->SetHeight(item->Height());
    if (maxH > 0 && b->Height() > maxH) b->SetHeight(maxH);
    // The tag carries the item's index to ButtonClicked, which passes it to the event.
    b->SetTag(i);
    b->OnClick = [this](TObject* s) { ButtonClicked(s); };
    FButtonList.push_back(b);
  }
  ArrangeButtons();
}

void TAdvBand::ArrangeButtons() {
  if (FButtonList.empty()) return;
  std::vector<TPoint> sizes;
  for (TAdvButton* b : FButtonList) sizes.push_back(TPoint(b->Width(), b->Height()));
  const auto places = ArrangeBandButtons(ButtonArea(), sizes, FAppearance->ButtonAlignment());
  for (size_t i = 0; i < places.size(); ++i) FButtonList[i]->SetBounds(places[i].X, places[i].Y, sizes[i].X, sizes[i].Y);
}

// Runs as the button's OnClick, so for a footer button that closes the popup, DoHideDropDown has
// already been called. The event's sender is the drop-down, not the button.
void TAdvBand::ButtonClicked(TObject* Sender) {
  auto* b = dynamic_cast<TAdvButton*>(Sender);
  if (!b || !FAdvDropDown) return;
  const auto& event = FFooter ? FAdvDropDown->OnDropDownFooterButtonClick : FAdvDropDown->OnDropDownHeaderButtonClick;
  if (event) event(FAdvDropDown, b->Tag());
}

void TAdvBand::Dispatch(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  if (Message.Msg == WM_SIZE) ArrangeButtons();
}

void TAdvBand::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  // Keeps Paint from using an image list that has been destroyed.
  if (Operation == opRemove && reinterpret_cast<TComponent*>(FImages) == AComponent) FImages = nullptr;
}

void TAdvBand::Paint() {
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  // A handler replaces the whole painting: fill, border, caption and grip.
  if (OnDrawBackGround) {
    OnDrawBackGround(this, c, r);
    return;
  }
  const TBandAppearance* a = FAppearance.get();
  // A second colour of clNone means a plain fill, and if the first is clNone too the background is
  // left as it is.
  if (a->ColorTo() == clNone) {
    if (a->Color() != clNone) {
      c->Brush()->SetStyle(bsSolid);
      c->Brush()->SetColor(a->Color());
      c->FillRect(r);
    }
  } else {
    FillGradientBands(c, a->Color(), a->ColorTo(), 80, r, a->GradientDirection() == gdHorizontal);
  }
  const Integer bw = a->BorderWidth();
  if (a->BorderColor() != clNone && bw > 0) {
    c->Pen()->SetWidth(bw);
    c->Pen()->SetColor(a->BorderColor());
    const Integer edge = FFooter ? r.Top : r.Bottom - 1;
    c->MoveTo(r.Left, edge);
    c->LineTo(r.Right, edge);
    // The other three sides are drawn only when the popup has no visible border of its own.
    if (!FAdvDropDown || FAdvDropDown->DropDownBorderWidth <= 0 || FAdvDropDown->DropDownBorderColor == clNone) {
      // The outer sides run along the band's own edges, right and bottom included, so that a
      // wide pen shows as much of itself on each side.
      const Integer near = FFooter ? r.Top : r.Bottom - 1;
      const Integer far = FFooter ? r.Bottom : r.Top;
      c->MoveTo(r.Left, near);
      c->LineTo(r.Left, far);
      c->LineTo(r.Right, far);
      c->LineTo(r.Right, near);
    }
    c->Pen()->SetWidth(1);
    c->Pen()->SetColor(MixColors(a->BorderColor(), clWhite, 20));
    c->Brush()->SetStyle(bsClear);
    // The lighter frame stops short of the edge line. In a header 25 high with a border of 1, that
    // line is at row 24 and the frame ends at row 23.
    TRect light = r;
    if (FFooter) light.Top += bw;
    else light.Bottom -= bw;
    c->Rectangle(light);
  }
  TRect r2(r.Left + bw, r.Top + bw, r.Right - bw, r.Bottom - bw);
  if (a->ImageIndex() >= 0 && FImages) {
    FImages->Draw(c, r2.Left + 4, r2.Top + (r2.Height() - FImages->Height()) / 2, a->ImageIndex(), true);
    r2.Left += FImages->Width() + 8;
  }
  String text = a->Caption();
  if (OnGetText) OnGetText(this, text);
  if (!text.empty()) {
    if (!FButtonList.empty()) r2.Right = CaptionArea().Right;
    c->Font()->Assign(a->Font());
    TPoint extent;
    const HWND window = HandleAllocated() ? Handle() : nullptr;
    // The first pass only measures, the second draws. Text 14 high in a space of 24 moves down by
    // 5; text that is too tall starts at the top.
    DrawHtmlCaption(c, text, r2, FImages, false, window, extent, true);
    if (extent.Y < r2.Height()) r2.Top += (r2.Height() - extent.Y) / 2;
    DrawHtmlCaption(c, text, r2, FImages, true, window, extent, true);
  }
  if (HasSizeGrip()) DrawSizeGrip(TRect(r.Right - bw - 16, 1, r.Right - bw - 1, r.Bottom));
}

void TAdvBand::DrawSizeGrip(const TRect& R) {
  TCanvas* c = Canvas();
  const Integer l = R.Left, b = R.Bottom;
  const TPoint dots[6] = {TPoint(5, 4), TPoint(9, 4), TPoint(13, 4), TPoint(13, 8), TPoint(13, 12), TPoint(9, 8)};
  auto square = [&](Integer x, Integer y, TColor color) {
    c->Brush()->SetColor(color);
    c->Pen()->SetColor(color);
    c->Rectangle(TRect(x, y, x + 2, y + 2));
  };
  // The white squares go first, one pixel right of and below the coloured ones, so that a light
  // edge remains showing.
  for (const TPoint& d : dots) square(l + d.X, b - d.Y, clWhite);
  for (const TPoint& d : dots) square(l + d.X - 1, b - d.Y - 1, FAppearance->BorderColor());
}

bool TAdvBand::InGrip(Integer X, Integer Y) {
  return HasSizeGrip() && Parent() && X > Width() - 12 && Y > Height() - 15;
}

void TAdvBand::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && InGrip(X, Y)) {
    // The press has given this band the mouse capture, which must be released before Windows can
    // size the parent window as if its bottom right corner had been grabbed.
    ReleaseCapture();
    if (Parent()->HandleAllocated()) SendMessage(Parent()->Handle(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, 0);
  }
}

// Over the grip the whole application shows the sizing cursor, which then stays while the
// popup is dragged larger, wherever the pointer goes.
void TAdvBand::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
  if (FFooter) ShowScreenCursor(InGrip(X, Y) ? crSizeNWSE : FOldCursor);
}

void TAdvBand::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
  if (FFooter) ShowScreenCursor(FOldCursor);
}

void TAdvBand::CMMouseEnter(TMessage& Message) {
  // If the sizing cursor is already showing it is not remembered, or leaving the band would bring
  // it back.
  if (FFooter && Screen && Screen->Cursor() != crSizeNWSE) FOldCursor = Screen->Cursor();
  TCustomControl::CMMouseEnter(Message);
}

void TAdvBand::CMMouseLeave(TMessage& Message) {
  TCustomControl::CMMouseLeave(Message);
  if (FFooter) ShowScreenCursor(FOldCursor);
}

// FGripCursorShown records whether the sizing cursor on screen came from this band, which
// ReleaseGripCursor relies on.
void TAdvBand::ShowScreenCursor(TCursor Cursor) {
  if (!Screen || Screen->Cursor() == Cursor) return;
  Screen->SetCursor(Cursor);
  FGripCursorShown = Cursor == crSizeNWSE;
}
