/*
 * Lays out and paints a bar of tool buttons, in one row or several. The bar keeps no button list:
 * it finds its buttons by scanning its child controls, whose order is therefore the order on
 * screen. A button change that affects the layout goes to the bar's ArrangeButtons, which places
 * every visible child and records the row count that automatic sizing reads. Mouse handling in the
 * button only sets pressed, inside and hot flags, and Paint turns these into edges and shifts.
 */
#include "platform/ui/common/ToolBars.h"

#include <algorithm>

#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/common/internal/CommonControlsPaint.h"

TESSOR_IMPLEMENT_CLASS(TToolButton, TGraphicControl)
TESSOR_IMPLEMENT_CLASS(TToolBar, TCustomControl)

namespace {
constexpr Integer DropDownArrowWidth = 12;  // the drop-down part of a tbsDropDown button
constexpr Integer SeparatorWidth = 8;       // a separator's width until it is given one
}  // namespace

// ---- TToolButton

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
  FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption};
  FWidth = 23;
  FHeight = 22;
}

TToolButton::~TToolButton() = default;

TToolBar* TToolButton::ToolBar() const { return dynamic_cast<TToolBar*>(Parent()); }

// The position counts buttons only, not other controls on the bar; -1 means the button is not on a
// bar.
Integer TToolButton::Index() const {
  TToolBar* bar = ToolBar();
  if (!bar) return -1;
  for (Integer i = 0; i < bar->ButtonCount(); ++i)
    if (bar->Buttons(i) == this) return i;
  return -1;
}

void TToolButton::UpdateBar() {
  if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
  Invalidate();
}

void TToolButton::SetParent(TWinControl* AParent) {
  // The inherited call goes first so that UpdateBar finds the new bar.
  TGraphicControl::SetParent(AParent);
  UpdateBar();
}

void TToolButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  // One button of a group is down at most.
  if (Value && FGrouped && FStyle == tbsCheck)
    if (TToolBar* bar = ToolBar()) {
      // A group is an unbroken run of grouped check buttons. With A and B, a separator, then C,
      // pressing B releases A but leaves C alone. The nested SetDown(false) calls skip this block,
      // so they go no further.
      Integer me = Index(), n = bar->ButtonCount();
      auto inGroup = [&](Integer i) {
        TToolButton* b = bar->Buttons(i);
        return b->FGrouped && b->FStyle == tbsCheck;
      };
      for (Integer i = me - 1; i >= 0 && inGroup(i); --i) bar->Buttons(i)->SetDown(false);
      for (Integer i = me + 1; i < n && inGroup(i); ++i) bar->Buttons(i)->SetDown(false);
    }
  Invalidate();
}

void TToolButton::SetImageIndex(Integer Value) {
  FImageIndex = Value;
  Invalidate();
}

void TToolButton::SetIndeterminate(bool Value) {
  FIndeterminate = Value;
  Invalidate();
}

void TToolButton::SetMarked(bool Value) {
  FMarked = Value;
  Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
  if (FStyle == Value) return;
  bool wasSeparator = FStyle == tbsSeparator || FStyle == tbsDivider;
  FStyle = Value;
  bool separator = Value == tbsSeparator || Value == tbsDivider;
  // Applies only when an ordinary button turns into a separator. A width being loaded is kept, as
  // is one carried over between separator and divider.
  if (separator && !wasSeparator && !ComponentState().Contains(csLoading)) FWidth = SeparatorWidth;
  UpdateBar();
}

void TToolButton::SetWrap(bool Value) {
  FWrap = Value;
  UpdateBar();
}

void TToolButton::Click() {
  if (FStyle == tbsCheck) {
    // Down changes before the inherited Click, so an OnClick handler sees the new state. A grouped
    // button that is already down stays down unless FAllowAllUp lets it rise.
    if (!FDown) SetDown(true);
    else if (!FGrouped || FAllowAllUp) SetDown(false);
  }
  TGraphicControl::Click();
  // A tbsDropDown button opens its menu from the arrow in MouseDown, so a click on its face does
  // not. The click handler may have freed the button, hence the check.
  if (FStyle != tbsDropDown && ControlExists(this)) ShowDropdownMenu();
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
  SetComponentReference(this, FDropdownMenu, Value);
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Drops the pointer when the menu is destroyed, so ShowDropdownMenu does not use a dead one.
  if (Operation == opRemove && AComponent == FDropdownMenu) FDropdownMenu = nullptr;
}

bool TToolButton::ShowDropdownMenu() {
  if (!FDropdownMenu) return false;
  // Right to left the menu reads from its right edge, which goes at the button's right edge.
  const TPoint at = ClientToScreen(TPoint(UseRightToLeftAlignment() ? FWidth : 0, FHeight));
  FDropdownMenu->SetPopupComponent(this);
  FDropdownMenu->Popup(at.X, at.Y);
  return true;
}

bool TToolButton::IsArrowAt(Integer X) const {
  if (FStyle != tbsDropDown) return false;
  // On a button 35 wide the arrow covers X from 23 up, or 0 to 11 under right-to-left alignment.
  return UseRightToLeftAlignment() ? X < DropDownArrowWidth : X >= FWidth - DropDownArrowWidth;
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && Enabled() && FStyle != tbsSeparator && FStyle != tbsDivider) {
    if (IsArrowAt(X)) {
      FControlState.Exclude(csClicked);  // the arrow opens the drop-down, it does not click
      FPressed = true;
      Invalidate();
      if (OnDropDown) OnDropDown(this);
      // Both OnDropDown and a menu command may free the button, so its fields are touched again
      // only after a check.
      if (!ControlExists(this)) return;
      ShowDropdownMenu();
      if (!ControlExists(this)) return;
      FPressed = false;
      Invalidate();
    } else {
      FPressed = true;
      FMouseInside = true;
      Invalidate();
    }
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  bool inside = X >= 0 && Y >= 0 && X < FWidth && Y < FHeight;
  // Captured moves can lie outside the button. Dragging off it makes the face look released and
  // coming back sinks it again, with a repaint only on crossing the border.
  if (FPressed && inside != FMouseInside) {
    FMouseInside = inside;
    Invalidate();
  }
  TGraphicControl::MouseMove(Shift, X, Y);
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && FPressed) {
    FPressed = false;
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TToolButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      if (Message.LParam == 0 && !FHot) {
        FHot = true;
        Invalidate();
      }
      break;
    case CM_MOUSELEAVE:
      if (Message.LParam == 0 && FHot) {
        FHot = false;
        Invalidate();
      }
      break;
    default: break;
  }
  TGraphicControl::Dispatch(Message);
  // Handled after the inherited call, so the bar measures the new caption and sees the new
  // visibility.
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_VISIBLECHANGED: UpdateBar(); break;
    case CM_ENABLEDCHANGED: Invalidate(); break;
    default: break;
  }
}

void TToolButton::Paint() {
  TCanvas* c = Canvas();
  TToolBar* bar = ToolBar();
  TRect r(0, 0, FWidth, FHeight);
  bool flat = bar && bar->Flat();
  if (FStyle == tbsSeparator || FStyle == tbsDivider) {
    if (FStyle == tbsDivider || flat) {
      // The line is two pixels wide about the middle: a separator 8 wide gets it from 3 to 5. On a
      // bar that is not flat a plain separator paints nothing.
      TRect line(FWidth / 2 - 1, 2, FWidth / 2 + 1, FHeight - 2);
      DrawEdge(c->Handle(), &line, EDGE_ETCHED, BF_LEFT);
    }
    return;
  }
  bool sunken = (FPressed && FMouseInside) || FDown;
  TRect face = r;
  TRect arrow;
  bool rtl = UseRightToLeftAlignment();
  if (FStyle == tbsDropDown) {
    arrow = rtl ? TRect(0, 0, DropDownArrowWidth, FHeight) : TRect(FWidth - DropDownArrowWidth, 0, FWidth, FHeight);
    // From here on the face leaves out the arrow part, so image and caption are centred in what
    // remains.
    if (rtl) face.Left = DropDownArrowWidth;
    else face.Right = FWidth - DropDownArrowWidth;
  }
  if (FDown || FIndeterminate) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(FIndeterminate ? clBtnFace : clBtnHighlight);
    TRect f = face;
    InflateRect(&f, -1, -1);
    c->FillRect(f);
  }
  if (FMarked) {
    c->Brush()->SetColor(clHighlight);
    TRect f = face;
    // Inset one pixel more than the fill above, which stays visible as a thin frame when both
    // apply.
    InflateRect(&f, -2, -2);
    c->FillRect(f);
  }
  // On a flat bar the edge appears only under the mouse or while sunken; a disabled button has
  // none.
  bool edge = Enabled() && (!flat || FHot || sunken);
  if (edge) {
    TRect e = face;
    DrawEdge(c->Handle(), &e, sunken ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    if (FStyle == tbsDropDown) {
      TRect a = arrow;
      DrawEdge(c->Handle(), &a, FPressed && !FMouseInside ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
  }
  if (FStyle == tbsDropDown) DrawArrow(c, arrow, DFCS_SCROLLDOWN, Enabled() ? clBtnText : clGrayText, 3);
  Integer shift = sunken ? 1 : 0;
  TCustomImageList* images = bar ? bar->Images() : nullptr;
  bool showCaption = bar && bar->ShowCaptions() && !Caption().empty();
  // Measured from a fixed letter, so the text height does not vary with the caption.
  Integer textH = showCaption ? MeasureCaption(Font(), u"W").cy : 0;
  Integer imageH = images && FImageIndex >= 0 ? images->Height() : 0;
  // Centres image and caption as one block with a pixel between them: a face 36 high with a 16
  // image and 13 of text starts at (36 - 16 - 13 - 1) / 2 = 3, and the text at 20.
  Integer top = face.Top + (face.Height() - imageH - textH - (imageH && textH ? 1 : 0)) / 2;
  if (imageH) {
    Integer x = face.Left + (face.Width() - images->Width()) / 2 + shift;
    TCustomImageList* disabled = bar ? bar->DisabledImages() : nullptr;
    // Images from the disabled list are drawn as they are; without such a list the normal image is
    // drawn in its disabled form.
    if (!Enabled() && disabled) disabled->Draw(c, x, top + shift, FImageIndex, true);
    else images->Draw(c, x, top + shift, FImageIndex, Enabled());
    top += imageH + 1;
  }
  if (showCaption) {
    c->Font()->Assign(Font());
    TRect t(face.Left + 1 + shift, top + shift, face.Right - 1 + shift, top + textH + shift);
    UINT flags = UINT(DrawTextBiDiModeFlagsReadingOnly()) | DT_CENTER | DT_SINGLELINE;
    if (Enabled()) DrawCaption(c, t, Caption(), flags, Font()->Color());
    else DrawDisabledCaption(c, t, Caption(), flags);
  }
}

// ---- TToolBar

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
  FWidth = 150;
  FHeight = 29;
  SetColor(clBtnFace);
  SetAlign(alTop);
}

TToolBar::~TToolBar() = default;

Integer TToolBar::ButtonCount() const {
  Integer n = 0;
  for (Integer i = 0; i < ControlCount(); ++i)
    if (dynamic_cast<TToolButton*>(Controls(i))) ++n;
  return n;
}

// Index is counted down only when the child is a button, since the cast is tested first. Each call
// scans from the start, and a negative or too large index throws.
TToolButton* TToolBar::Buttons(Integer Index) const {
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i)); b && Index-- == 0) return b;
  throw EListError(u"List index out of bounds");
}

void TToolBar::SetButtonHeight(Integer Value) {
  FButtonHeight = std::max(1, Value);
  ArrangeButtons();
}

void TToolBar::SetButtonWidth(Integer Value) {
  FButtonWidth = std::max(1, Value);
  ArrangeButtons();
}

void TToolBar::SetImages(TCustomImageList* Value) {
  if (!SetComponentReference(this, FImages, Value)) return;
  ArrangeButtons();
  Invalidate();
}

void TToolBar::SetDisabledImages(TCustomImageList* Value) {
  // No new layout is needed, because WidthOf measures only FImages.
  if (SetComponentReference(this, FDisabledImages, Value)) Invalidate();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FImages) SetImages(nullptr);
  if (AComponent == FDisabledImages) SetDisabledImages(nullptr);
}

void TToolBar::SetFlat(bool Value) {
  FFlat = Value;
  Invalidate();
}

void TToolBar::SetShowCaptions(bool Value) {
  FShowCaptions = Value;
  ArrangeButtons();
  Invalidate();
}

void TToolBar::SetWrapable(bool Value) {
  FWrapable = Value;
  ArrangeButtons();
}

void TToolBar::SetIndent(Integer Value) {
  FIndent = std::max(0, Value);
  ArrangeButtons();
}

// ArrangeButtons works out mirrored places from the order of the controls, so there is nothing
// left to flip.
void TToolBar::FlipChildren(bool) {}

Integer TToolBar::WidthOf(TControl* Control) {
  auto* b = dynamic_cast<TToolButton*>(Control);
  if (!b) return Control->Width();
  if (b->FStyle == tbsSeparator || b->FStyle == tbsDivider) return b->Width();
  Integer w = FButtonWidth;
  if (FShowCaptions && !b->Caption().empty()) {
    Integer image = FImages ? FImages->Width() : 0;
    // With FButtonWidth 23, a 16 wide image and a 40 wide caption the width is max(23, 40 + 8) =
    // 48, and a drop-down arrow makes it 60.
    w = std::max(w, std::max(image, MeasureCaption(b->Font(), b->Caption()).cx) + 8);
  }
  if (b->FStyle == tbsDropDown) w += DropDownArrowWidth;
  return w;
}

void TToolBar::ArrangeButtons() {
  if (FArranging || ComponentState().Contains(csLoading) || ComponentState().Contains(csDestroying)) return;
  {
    // SetBounds on a child can lead back here through AlignControls; the flag makes the nested
    // call return at once.
    TRestoreValue<bool> arranging(FArranging, true);
    Integer avail = ClientWidth();
    Integer x = FIndent, y = 0, rows = 1;
    bool rtl = UseRightToLeftAlignment();
    for (Integer i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (!c->Visible()) continue;
      Integer w = WidthOf(c);
      auto* b = dynamic_cast<TToolButton*>(c);
      bool separator = b && (b->FStyle == tbsSeparator || b->FStyle == tbsDivider);
      // With 150 available, no indent and buttons 23 wide, six end at 138 and the seventh would
      // reach 161, so it wraps. The first control of a row stays however wide it is, and a
      // separator does not start a new row here.
      if (FWrapable && x > FIndent && x + w > avail && !separator) {
        x = FIndent;
        y += FButtonHeight;
        ++rows;
      }
      Integer h = b ? FButtonHeight : c->Height();
      // Other controls keep their height and are centred in the row: one 16 high in a row of 22
      // sits 3 down. A taller one starts at the row's top.
      Integer top = b ? y : y + std::max(0, (FButtonHeight - h) / 2);
      TRect r(x, top, x + w, top + h);
      if (rtl) r = MirrorRect(r, avail);
      c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
      x += w;
      // The break comes after this button and applies even when FWrapable is off.
      if (b && b->FWrap) {
        x = FIndent;
        y += FButtonHeight;
        ++rows;
      }
    }
    FRowCount = rows;
  }
  // Outside the guarded block, so a resize caused here can arrange the buttons again for the new
  // width. FRowCount must be set by now, as CanAutoSize reads it.
  if (AutoSize()) AdjustSize();
  Invalidate();
}

void TToolBar::AlignControls(TControl* AControl, TRect& Rect) {
  TCustomControl::AlignControls(AControl, Rect);
  ArrangeButtons();
}

bool TToolBar::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  (void)NewWidth;
  // Two rows of 22 in a bar whose borders take 2 give 46. The width is left to the caller.
  NewHeight = FRowCount * FButtonHeight + (Height() - ClientHeight());
  return true;
}

void TToolBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  c->FillRect(ClientRect());
}

void TToolBar::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      // With captions shown, a button's accelerator clicks it.
      if (FShowCaptions && Enabled() && IsVisibleOnScreen())
        for (Integer i = 0; i < ButtonCount(); ++i) {
          TToolButton* b = Buttons(i);
          // The first visible, enabled button whose caption matches takes the key.
          if (b->Visible() && b->Enabled() && IsAccel(Message.CharCode(), b->Caption())) {
            b->Click();
            Message.Result = 1;
            // Leaves at once, since the click may have run code that frees the bar or changes its
            // buttons.
            return;
          }
        }
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
  switch (Message.Msg) {
    case CM_BIDIMODECHANGED:
    case CM_FONTCHANGED:
    case WM_SIZE: ArrangeButtons(); break;
    default: break;
  }
}
