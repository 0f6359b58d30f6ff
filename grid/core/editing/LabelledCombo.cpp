/*
 * Draws a combo box with its own frame and drop button over the platform's painting, and keeps a
 * caption label beside it. The label half holds a lazily made label and moves it whenever the
 * control's bounds, parent, font or caption change; placement can also be used alone on a control
 * and label. The combo feeds it from Dispatch, SetBounds, Notification and Loaded. Dispatch lets
 * the base class handle each message first, then updates the hover, pressed and focus flags that
 * the next paint reads. Loading is a separate phase: colours are only recorded until Loaded
 * settles them.
 */
#include "grid/core/editing/LabelledCombo.h"

#include "drawing/ControlPainters.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/ScopeGuards.h"
#include "platform/ui/controls/ControlRegistration.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/lists/ListMessages.h"

using namespace GridAttachedLabel;

TESSOR_IMPLEMENT_CLASS(TVadComboBox, TComboBox)

void PlaceAttachedLabel(TControl* Control, TCustomLabel* Label, TLabelPosition Position, Integer Margin) {
  // Nothing is moved when either object is missing, so callers need no check of their own.
  if (!Control || !Label) return;
  const Integer left = Control->Left(), top = Control->Top(), width = Control->Width(), height = Control->Height();
  const Integer lw = Label->Width(), lh = Label->Height();
  // The caption's own width, which an unsized label may not have yet; measured only where the
  // label's parent has a window to measure on (a form being built has none yet).
  // Measured on a screen DC given back at once: the label's canvas would hold a DC on the
  // parent's window until the message ends, and a second label there could then get none.
  TRect text(0, 0, 1000, 255);
  {
    // The guard is declared before the font selection, so on leaving the block the font is
    // deselected first and the DC released last.
    HDC dc = GetDC(nullptr);
    TScopeExit release([&] { ReleaseDC(nullptr, dc); });
    TSelectObject font(dc, Label->Font()->Handle());
    const String caption = Label->Caption();
    // DT_CALCRECT draws nothing; it shrinks the rectangle to the caption's size. DT_HIDEPREFIX
    // keeps an ampersand prefix out of the measured width, as it is not shown as a character.
    DrawText(dc, caption.c_str(), Integer(caption.size()), &text, DT_CALCRECT | DT_SINGLELINE | DT_HIDEPREFIX);
  }
  const Integer w = text.Width();
  Integer x = left, y = top;
  // The left positions that end at the control use the measured width w, the centred ones the
  // label's own width lw. With left 100, w 40 and Margin 4, lpLeftTop gives x = 56. With top 50,
  // height 21 and lh 13, a centred position gives y = 50 + 8 / 2 = 54.
  switch (Position) {
    case lpLeftTop: y = top, x = left - w - Margin; break;
    case lpLeftCenter: y = top + (height - lh) / 2, x = left - w - Margin; break;
    case lpLeftBottom: y = top + height - lh, x = left - w - Margin; break;
    case lpTopLeft: y = top - lh - Margin, x = left; break;
    case lpBottomLeft: y = top + height + Margin, x = left; break;
    // In these three positions Margin is the distance from the label's left edge to the control,
    // not a gap after the text: left 100 and Margin 80 put the label at x = 20 whatever the
    // caption's length. Captions of several controls therefore line up on the left.
    case lpLeftTopLeft: y = top, x = left - Margin; break;
    case lpLeftCenterLeft: y = top + (height - lh) / 2, x = left - Margin; break;
    case lpLeftBottomLeft: y = top + height - lh, x = left - Margin; break;
    case lpTopCenter: y = top - lh - Margin, x = left + (width - lw) / 2; break;
    case lpBottomCenter: y = top + height + Margin, x = left + (width - lw) / 2; break;
    case lpRightTop: y = top, x = left + width + Margin; break;
    case lpRightCenter: y = top + (height - lh) / 2, x = left + width + Margin; break;
    case lpRighBottom: y = top + height - lh, x = left + width + Margin; break;
  }
  // Only the position changes; the label keeps the size it came with, even where the measured
  // width differs.
  Label->SetBounds(x, y, lw, lh);
}

// ---- TAttachedLabel

TAttachedLabel::TAttachedLabel(TWinControl* Control) : FControl(Control), FFont(std::make_unique<TFont>()) {
  // Runs on every change of the stored font, including the Assign in SetFont, so the label is
  // measured again with the new font. With DesignChangeClearsParentFont set, a change made in the
  // designer also detaches the control from its parent's font; a change while loading must not, as
  // it is not the user's.
  FFont->OnChange = [this](TObject*) {
    Place();
    const TComponentState st = FControl->ComponentState();
    if (DesignChangeClearsParentFont && st.Contains(csDesigning) && !st.Contains(csLoading))
      FControl->SetParentFont(false);
  };
}

void TAttachedLabel::SetFont(TFont* Value) {
  // While the control follows its parent's font the given font is dropped and not kept for later;
  // a null font only places the label again.
  if (Value && !FControl->ParentFont()) FFont->Assign(Value);
  Place();
}

void TAttachedLabel::SetCaption(const String& Value) {
  // The label is made by the first caption, even an empty one. The control is its owner as a
  // component, so nothing here deletes it, and FLabel is a plain pointer that Removed must clear.
  if (!FLabel) {
    FLabel = new TLabel(FControl);
    FLabel->FreeNotification(FControl);
    FLabel->SetFocusControl(FControl);
    FLabel->SetParent(FControl->Parent());
    FLabel->Font()->Assign(FFont.get());
    FLabel->SetParentFont(FControl->ParentFont());
    // The handlers look up OnClick and OnDblClick at the time of the click, so events assigned
    // after the label was made still work. They report the control as sender, not the label.
    FLabel->OnClick = [this](TObject*) {
      if (OnClick) OnClick(FControl);
    };
    FLabel->OnDblClick = [this](TObject*) {
      if (OnDblClick) OnDblClick(FControl);
    };
  }
  FLabel->SetCaption(Value);
  Place();
}

void TAttachedLabel::SetPosition(TLabelPosition Value) {
  FPosition = Value;
  Place();
}

void TAttachedLabel::SetMargin(Integer Value) {
  FMargin = Value;
  Place();
}

void TAttachedLabel::SetTransparent(bool Value) {
  FTransparent = Value;
  Place();
}

void TAttachedLabel::SetAlwaysEnabled(bool Value) {
  FAlwaysEnabled = Value;
  // Turning the option off makes the label take the control's present state at once, without
  // waiting for the next enabled change.
  if (FLabel) FLabel->SetEnabled(Value || FControl->Enabled());
}

void TAttachedLabel::FollowEnabled() {
  if (FLabel && !FAlwaysEnabled) FLabel->SetEnabled(FControl->Enabled());
}

void TAttachedLabel::Place() {
  if (!FLabel) return;
  // The caption can arrive before the control has a parent, or the control can be moved to another
  // one; the label must share its parent because its position is computed from the control's own
  // coordinates.
  if (FLabel->Parent() != FControl->Parent()) FLabel->SetParent(FControl->Parent());
  FLabel->SetTransparent(FTransparent);
  // The stored font wins over the control's font, and with neither callback agreeing the label
  // keeps the font it has. This has to come before the placement, which measures the caption in
  // the label's font.
  if (ShowsOwnFont && ShowsOwnFont())
    FLabel->Font()->Assign(FFont.get());
  else if (ShowsControlFont)
    FLabel->Font()->Assign(FControl->Font());
  PlaceAttachedLabel(FControl, FLabel, FPosition, FMargin);
  FLabel->SetVisible(FControl->Visible());
}

void TAttachedLabel::ControlMessage(const TMessage& Message) {
  // While the control is being destroyed its label may be going too, so no message is passed on.
  if (!FLabel || FControl->ComponentState().Contains(csDestroying)) return;
  switch (Message.Msg) {
    case CM_VISIBLECHANGED: FLabel->SetVisible(FControl->Visible()); break;
    case CM_ENABLEDCHANGED: FLabel->SetEnabled(FAlwaysEnabled || FControl->Enabled()); break;
    case CM_BIDIMODECHANGED: Place(); break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Only the bold style is switched; the label's other styles stay as they are.
      if (FFocusLabel) {
        TFontStyles st = FLabel->Font()->Style();
        if (Message.Msg == WM_SETFOCUS)
          st.Include(fsBold);
        else
          st.Exclude(fsBold);
        FLabel->Font()->SetStyle(st);
      }
      break;
    default: break;
  }
}

void TAttachedLabel::Removed(TComponent* AComponent) {
  // After this the object behaves as if no caption had been given: the setters only store values,
  // and the next SetCaption makes a new label. Without it the pointer would dangle once the label
  // is freed.
  if (AComponent == FLabel) FLabel = nullptr;
}

// ---- TVadComboBox

TVadComboBox::TVadComboBox(TComponent* AOwner) : TComboBox(AOwner) {
  // The label uses its stored font only while the combo does not follow its parent's font; in the
  // other case ParentFontToLabel copies the combo's font.
  FLabel.ShowsOwnFont = [this] { return !ParentFont(); };
  FLabel.DesignChangeClearsParentFont = true;
}

void TVadComboBox::ParentFontToLabel() {
  if (TLabel* l = FLabel.Label(); l && ParentFont()) l->Font()->Assign(Font());
}

TVadComboBox::~TVadComboBox() = default;

void TVadComboBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // The base call comes first because the label's position is read back from the combo's new
  // bounds.
  TComboBox::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!ComponentState().Contains(csDestroying)) PlaceLabel();
}

void TVadComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TComboBox::Notification(AComponent, Operation);
  if (Operation == opRemove) FLabel.Removed(AComponent);
}

// A form description gives the caption before the combo has its parent.
void TVadComboBox::Loaded() {
  TComboBox::Loaded();
  if (FDropWidth > 0 && HandleAllocated()) SendMessage(Handle(), CB_SETDROPPEDWIDTH, WPARAM(FDropWidth), 0);
  // The colour read (FLoadedColor) is the one to come back to after a disabled load; a flat
  // combo that follows its parent shows the parent's colour, as setting Flat gives it.
  TColor c = FLoadedColor;
  if (FFlat && FFlatParentColor && Parent()) c = Parent()->Color();
  FOldColor = c;
  // A combo that is not flat but has FlatParentColor on keeps the colour it has; in the other
  // cases the chosen colour is set here, as SetFlat leaves colours alone during loading.
  if (!FFlatParentColor || FFlat) SetColor(c);
  // The description may give Enabled before the caption made the label.
  FLabel.FollowEnabled();
  // The order matters: the font decides the caption's width, so it is copied before the label is
  // placed, and Init runs last so that it records the final colour.
  ParentFontToLabel();
  PlaceLabel();
  Init();
}

// Records the colour FocusLeft goes back to, so it must run while the combo shows its unfocused
// colour.
void TVadComboBox::Init() { FNormalColor = Color(); }

void TVadComboBox::DropDown() {
  TComboBox::DropDown();
  if (HandleAllocated()) {
    // Only the button's rectangle is repainted, since its pressed look depends on whether the list
    // is down.
    const TRect b = DropButtonRect();
    ::InvalidateRect(Handle(), &b, false);
  }
}

void TVadComboBox::CloseUp() {
  TComboBox::CloseUp();
  if (HandleAllocated()) {
    const TRect b = DropButtonRect();
    ::InvalidateRect(Handle(), &b, false);
  }
  if (OnDropUp) OnDropUp(this);
}

void TVadComboBox::SetFocusColor(TColor Value) {
  FFocusColor = Value;
  if (FHasFocus && Value != clNoColor) SetColor(Value);
}

void TVadComboBox::SetFocusBorderColor(TColor Value) { SetColour(FFocusBorderColor, Value); }

void TVadComboBox::FocusEntered() {
  // Both CM_ENTER and WM_SETFOCUS lead here, so the flag makes the second one do nothing.
  // Otherwise the focus colour could be taken for the normal one.
  if (FHasFocus || ComponentState().Contains(csDesigning)) return;
  FHasFocus = true;
  if (FFocusColor != clNoColor) {
    // A combo made in code had no Init: the colour it shows now is the one to come back to.
    if (FNormalColor == clNoColor) FNormalColor = Color();
    SetColor(FFocusColor);
  }
  Invalidate();
}

void TVadComboBox::FocusLeft() {
  if (!FHasFocus) return;
  FHasFocus = false;
  // With no focus colour set the combo's colour was never changed on entry, so there is nothing to
  // put back.
  if (FFocusColor != clNoColor && FNormalColor != clNoColor) SetColor(FNormalColor);
  Invalidate();
}

// AutoFocus: the pointer takes the focus to the combo, but never away from another window.
void TVadComboBox::MouseEntered() {
  if (!FAutoFocus || ComponentState().Contains(csDesigning) || !Enabled() || Focused() || !CanFocus()) return;
  TCustomForm* form = GetParentForm(this);
  if (!form || form->Active()) SetFocus();
}

void TVadComboBox::SetColour(TColor& Field, TColor Value) {
  // An unchanged value causes no repaint, which spares flicker when the same colour is set
  // repeatedly.
  if (Field == Value) return;
  Field = Value;
  Invalidate();
}

void TVadComboBox::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  SetCtl3D(!Value);
  if (!ComponentState().Contains(csLoading)) {
    if (Value && FFlatParentColor && Parent()) {
      // The present colour must be saved before the parent's replaces it; the branch below brings
      // it back when Flat is turned off. FLoadedColor thus serves after loading too, not only for
      // the colour read from the form.
      FLoadedColor = Color();
      SetColor(Parent()->Color());
    } else if (!Value && FFlatParentColor) {
      SetColor(FLoadedColor);
    }
  }
  Invalidate();
}

void TVadComboBox::SetFlatParentColor(bool Value) {
  FFlatParentColor = Value;
  Invalidate();
}

void TVadComboBox::SetFocusBorder(bool Value) {
  FFocusBorder = Value;
  Invalidate();
}

void TVadComboBox::SetDropWidth(Integer Value) {
  FDropWidth = Value;
  // Without a window the value is only stored; Loaded sends it if the window exists by then. Zero
  // or less sends nothing, so a width sent earlier stays in force.
  if (Value > 0 && HandleAllocated()) SendMessage(Handle(), CB_SETDROPPEDWIDTH, WPARAM(Value), 0);
}

void TVadComboBox::SelectItem(const String& AString) {
  const Integer i = Items()->IndexOf(AString);
  // Text that is not in the list leaves the present selection as it is rather than clearing it.
  if (i >= 0) SetItemIndex(i);
}

// In these colours clNoColor stands for "not set". Giving the border or the button a real colour
// is enough to make OwnLook take over the painting, even for a combo that is not flat.
void TVadComboBox::SetBorderColor(TColor Value) { SetColour(FBorderColor, Value); }
void TVadComboBox::SetFlatLineColor(TColor Value) { SetColour(FFlatLineColor, Value); }
void TVadComboBox::SetButtonColor(TColor Value) { SetColour(FButtonColor, Value); }
void TVadComboBox::SetButtonColorHot(TColor Value) { SetColour(FButtonColorHot, Value); }
void TVadComboBox::SetButtonColorDown(TColor Value) { SetColour(FButtonColorDown, Value); }
void TVadComboBox::SetButtonBorderColor(TColor Value) { SetColour(FButtonBorderColor, Value); }
void TVadComboBox::SetButtonTextColorHot(TColor Value) { SetColour(FButtonTextColorHot, Value); }

void TVadComboBox::SetEtched(bool Value) {
  FEtched = Value;
  Invalidate();
}
void TVadComboBox::SetButtonTextColor(TColor Value) { SetColour(FButtonTextColor, Value); }
void TVadComboBox::SetButtonTextColorDown(TColor Value) { SetColour(FButtonTextColorDown, Value); }

void TVadComboBox::SetButtonWidth(Integer Value) {
  // Both limits are included: 14 and 32 are taken, 13 and 33 are ignored without a message and the
  // old width stays.
  if (Value < 14 || Value > 32) return;
  FButtonWidth = Value;
  Invalidate();
}

void TVadComboBox::SetIsVista(bool Value) {
  FIsVista = Value;
  Invalidate();
}

void TVadComboBox::SetIsWinXP(bool Value) {
  FIsWinXP = Value;
  Invalidate();
}

void TVadComboBox::SetDisabledBorder(bool Value) {
  FDisabledBorder = Value;
  Invalidate();
}

// Decides whether PaintOwnLook runs after the platform's painting. IsVista leaves everything to
// the platform unless a button or border colour is set. Otherwise any style but csSimple qualifies
// when it is flat, coloured, focused with a focus border colour, or disabled under IsWinXP with
// DisabledBorder off.
bool TVadComboBox::OwnLook() {
  if (FIsVista && FButtonColor == clNoColor && FBorderColor == clNoColor) return false;
  return Style() != csSimple && (FFlat || FButtonColor != clNoColor || FBorderColor != clNoColor ||
                                 (FHasFocus && FFocusBorderColor != clNoColor) ||
                                 (!Enabled() && FIsWinXP && !FDisabledBorder));
}

TRect TVadComboBox::DropButtonRect() {
  const Integer w = ClientWidth(), h = ClientHeight();
  // The button lies one pixel inside the client area and is three pixels narrower than
  // FButtonWidth. With a client area of 100 by 21 and a width of 19 it spans x 83 to 99 and y 1 to
  // 20; under right-to-left alignment x 1 to 17. Painting and hover testing share this rectangle.
  TRect b(w - FButtonWidth + 2, 1, w - 1, h - 1);
  if (UseRightToLeftAlignment()) b = TRect(1, 1, FButtonWidth - 2, h - 1);
  return b;
}

// Over the platform's painting: the frame (flat, or in the frame colour) and the button in one
// of three tiers, the first that applies: explicit colours, the visual style, the classic frame
// control (flat while enabled).
void TVadComboBox::PaintOwnLook() {
  HDC dc = GetDC(Handle());
  if (!dc) return;
  TScopeExit release([&] { ReleaseDC(Handle(), dc); });
  TCanvas c;
  c.SetHandle(dc);
  // Guards run in reverse order, so the canvas lets go of the handle before the DC is released.
  TScopeExit detach([&] { c.SetHandle(nullptr); });
  const TRect client = ClientRect();
  const bool disabledFrame = !Enabled() && FIsWinXP && !FDisabledBorder;
  const bool focusFrame = FHasFocus && FFocusBorderColor != clNoColor;
  // With IsVista the frame is drawn only for an explicit border colour. A combo with nothing but a
  // button colour also skips this block and gets just its button.
  if ((FFlat || FBorderColor != clNoColor || focusFrame || disabledFrame) && !(FIsVista && FBorderColor == clNoColor)) {
    const bool flatFrame = !disabledFrame && FBorderColor == clNoColor && FFocusBorderColor == clNoColor;
    const TColor inner = Enabled() ? Color() : clBtnFace;
    c.Brush()->SetStyle(bsSolid);
    if (flatFrame) {
      // The flat frame: a focus frame while hovered or active, else two rings in the parent's
      // colour (the second stops short of the button) round one in the combo's.
      const bool hotFrame = FFocusBorder && !ComponentState().Contains(csDesigning) &&
                            (FMouseInControl || (Screen && Screen->ActiveControl() == this));
      const TColor outer = hotFrame ? clBtnFace : (Parent() ? Parent()->Color() : clBtnFace);
      c.Brush()->SetColor(outer);
      if (hotFrame) {
        TRect edge = client;
        DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
        c.FrameRect(TRect(client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1));
      } else {
        c.FrameRect(client);
        TRect middle(client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1);
        // The second ring is shortened on whichever side holds the button, which alignment
        // decides.
        if (UseRightToLeftAlignment()) middle.Left += FButtonWidth;
        else middle.Right -= FButtonWidth;
        c.FrameRect(middle);
      }
      c.Brush()->SetColor(inner);
      c.FrameRect(TRect(client.Left + 2, client.Top + 2, client.Right - 2, client.Bottom - 2));
      if (FFlat && FFlatLineColor != clNoColor) {
        // Along the bottom row, short of the button.
        c.Pen()->SetColor(FFlatLineColor);
        const bool rtl = UseRightToLeftAlignment();
        // LineTo leaves out its end point. For a client width of 100 and a button width of 19 the
        // line covers x 0 to 77; right to left it covers x 22 to 99.
        c.MoveTo(rtl ? client.Left + 2 + FButtonWidth + 1 : client.Left, client.Bottom - 1);
        c.LineTo(rtl ? client.Right : client.Right - 2 - (FButtonWidth + 1), client.Bottom - 1);
      }
    } else if (disabledFrame || FBorderColor != clNoColor || FHasFocus) {
      // One pixel in the disabled colour, the frame colour, or the focus frame colour while the
      // combo has the focus.
      c.Brush()->SetColor(disabledFrame ? TColor(0xB99D7F) : focusFrame ? FFocusBorderColor : FBorderColor);
      c.FrameRect(client);
      TRect in = client;
      InflateRect(&in, -1, -1);
      c.Brush()->SetColor(inner);
      c.FrameRect(in);
    }
  }
  // Reached with IsVista and a border colour only: the frame was drawn above and the button stays
  // the platform's.
  if (FIsVista && FButtonColor == clNoColor) return;
  const TRect b = DropButtonRect();
  // The platform's own arrow goes under the button's face.
  c.Brush()->SetColor(Enabled() ? Color() : clBtnFace);
  c.FillRect(b);
  // FButtonDown is set by a press anywhere in the combo, so the pointer must also be over the
  // button for it to look pressed.
  const bool down = FButtonDown && FButtonHover;
  if (FButtonColor != clNoColor) {
    TColor face = FButtonColor;
    if (down && FButtonColorDown != clNoColor)
      face = FButtonColorDown;
    else if (FButtonHover && FButtonColorHot != clNoColor)
      face = FButtonColorHot;
    // Unlike the face, the arrow has no hot colour applied here: it takes the down colour while
    // pressed, then the normal text colour, then black.
    const TColor arrow = down && FButtonTextColorDown != clNoColor ? FButtonTextColorDown
                         : FButtonTextColor != clNoColor            ? FButtonTextColor
                                                                    : clBlack;
    DrawColouredDropButton(&c, b, Enabled() ? face : clBtnFace,
                           FButtonBorderColor != clNoColor ? FButtonBorderColor : clNone,
                           Enabled() ? arrow : clGrayText);
    return;
  }
  Integer state = CBXS_NORMAL;
  if (!Enabled())
    state = CBXS_DISABLED;
  else if (down && DroppedDown())
    state = CBXS_PRESSED;
  else if (FButtonHover && !FButtonDown && !DroppedDown())
    state = CBXS_HOT;
  DrawControlDropButton(&c, Handle(), b, FIsWinXP, state, Enabled());
}

void TVadComboBox::Dispatch(TMessage& Message) {
  // The base class goes first so that WM_PAINT is finished before the own look is drawn over it,
  // and so that enabled, colour and font changes are already in effect when they are read below.
  TComboBox::Dispatch(Message);
  FLabel.ControlMessage(Message);
  if (ComponentState().Contains(csDestroying)) return;
  switch (Message.Msg) {
    case WM_PAINT:
      if (OwnLook() && HandleAllocated()) PaintOwnLook();
      break;
    case CM_COLORCHANGED:
      // Each colour set during loading is noted here, which is how Loaded knows the colour from
      // the form description.
      if (ComponentState().Contains(csLoading)) FLoadedColor = Color();
      break;
    case CM_FONTCHANGED:
      if (ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) ParentFontToLabel();
      break;
    case CM_PARENTFONTCHANGED:
      ParentFontToLabel();
      PlaceLabel();
      break;
    case WM_MOUSEMOVE: {
      const TRect b = DropButtonRect();
      const TPoint p(GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam));
      const bool hover = PtInRect(&b, p);
      // Mouse moves come in large numbers, so a repaint is asked for only when the pointer crosses
      // the button's edge.
      if (hover != FButtonHover) {
        FButtonHover = hover;
        Invalidate();
      }
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      FButtonDown = true;
      Invalidate();
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      FButtonDown = false;
      Invalidate();
      break;
    case CM_MOUSELEAVE:
      // Leaving clears the pressed flag as well, since the release may happen outside the combo
      // and never arrive here.
      FButtonHover = FButtonDown = false;
      FMouseInControl = false;
      Invalidate();
      break;
    case CM_MOUSEENTER:
      if (Enabled()) FMouseInControl = true;
      if (FFocusBorder) Invalidate();
      MouseEntered();
      break;
    case CM_ENABLEDCHANGED:
      if (FFlat && !ComponentState().Contains(csLoading)) {
        if (!Enabled()) {
          // A disabled flat combo takes its parent's colour, so both its own colour and whether it
          // followed the parent are saved first and restored on enabling. During loading this is
          // skipped; Loaded sets FOldColor for a combo that was loaded disabled.
          FOldParentColor = ParentColor();
          FOldColor = Color();
          SetParentColor(true);
        } else {
          SetParentColor(FOldParentColor);
          SetColor(FOldColor);
        }
      }
      break;
    case CM_ENTER:
    case WM_SETFOCUS: FocusEntered(); break;
    case CM_EXIT:
    case WM_KILLFOCUS: FocusLeft(); break;
    default: break;
  }
}

void RegisterLabelledComboProps() {
  // Makes the properties reachable by name, each with its getter, setter and default. The colour
  // ones name their type explicitly so that they are treated as colours. The button's colours and
  // IsWinXP are not in this list and are set from code.
  RegisterClassProps<TVadComboBox>([](TPropRegistrar<TVadComboBox>& r) {
    using C = TVadComboBox;
    r.Property(u"LabelAlwaysEnabled", &C::LabelAlwaysEnabled, &C::SetLabelAlwaysEnabled).Default(false);
    r.Property(u"LabelCaption", &C::LabelCaption, &C::SetLabelCaption);
    r.Property(u"LabelFont", &C::LabelFont, &C::SetLabelFont);
    r.Property(u"LabelMargin", &C::LabelMargin, &C::SetLabelMargin).Default(4);
    r.Property(u"LabelPosition", &C::LabelPosition, &C::SetLabelPosition).Default(lpLeftTop);
    r.Property(u"LabelTransparent", &C::LabelTransparent, &C::SetLabelTransparent).Default(false);
    r.Property(u"BorderColor", &C::BorderColor, &C::SetBorderColor).Type(ColorTypeInfo()).Default(clNoColor);
    r.Property(u"ButtonWidth", &C::ButtonWidth, &C::SetButtonWidth).Default(19);
    r.Property(u"DisabledBorder", &C::DisabledBorder, &C::SetDisabledBorder).Default(true);
    r.Property(u"Etched", &C::Etched, &C::SetEtched).Default(false);
    r.Property(u"Flat", &C::Flat, &C::SetFlat).Default(false);
    r.Property(u"FlatParentColor", &C::FlatParentColor, &C::SetFlatParentColor).Default(true);
    r.Property(u"FocusBorder", &C::FocusBorder, &C::SetFocusBorder).Default(false);
    r.Property(u"IsVista", &C::IsVista, &C::SetIsVista).Default(false);
    r.Property(u"DropWidth", &C::DropWidth, &C::SetDropWidth).Default(0);
    r.Property(u"FlatLineColor", &C::FlatLineColor, &C::SetFlatLineColor).Type(ColorTypeInfo()).Default(clNoColor);
    r.Property(u"AutoFocus", &C::AutoFocus, &C::SetAutoFocus).Default(false);
    r.Property(u"FocusBorderColor", &C::FocusBorderColor, &C::SetFocusBorderColor)
        .Type(ColorTypeInfo())
        .Default(clNoColor);
    r.Property(u"FocusColor", &C::FocusColor, &C::SetFocusColor).Type(ColorTypeInfo()).Default(clNoColor);
    r.Property(u"FocusLabel", &C::FocusLabel, &C::SetFocusLabel).Default(false);
    r.Property(u"OnDropUp", &C::OnDropUp, &C::OnDropUp);
  });
}
