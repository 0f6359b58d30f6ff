/*
 * Builds the search bar and its controls: a panel holding an edit, a check box and glyph buttons,
 * whose events it turns into callbacks that the grid attaches. A button keeps its lasting state in
 * FDown and the state being drawn in FState; mouse and group messages change them, and Paint
 * reconciles the two before drawing. Text in the edit enables the find and highlight buttons, then
 * reaches the grid through OnEditChange. LayoutControls applies captions, hints and places, so
 * captions and visibilities must be set before it is called. The panel works only with a grid as
 * its owner, from which it also takes its line colour. Handlers may destroy a control, so several
 * paths ask ControlExists before they go on.
 */
#include "grid/core/input/SearchControls.h"

#include <algorithm>
#include <cmath>

#include "drawing/ControlPainters.h"
#include "grid/core/model/StringGrid.h"
#include "platform/graphics/GdiGuards.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/window/Themes.h"

TESSOR_IMPLEMENT_CLASS(TVurAzurButton, TGraphicControl)
TESSOR_IMPLEMENT_CLASS(TVurAzurButtonActionLink, TControlActionLink)
TESSOR_IMPLEMENT_CLASS(TDedIzodiVor, TCustomControl)
TESSOR_IMPLEMENT_CLASS(TRetEdit, TEdit)
TESSOR_IMPLEMENT_CLASS(TSearchPanel, TPanel)

void FillBands(TCanvas* Canvas, const TRect& R, TColor From, TColor To, Integer Bands) {
  // Fills R with horizontal stripes running from From towards To. Stripe n has n/Bands of the
  // difference, so the first is exactly From and the last stops one step short of To: from 0 to
  // 160 in 32 bands, stripe 1 is 5 and stripe 31 is 155.
  if (R.Height() <= 0 || R.Width() <= 0 || Bands <= 0) return;
  // System colours are resolved first, because only real red, green and blue values can be mixed.
  const COLORREF a = ColorToRGB(From), b = ColorToRGB(To);
  auto mix = [&](Byte x, Byte y, Integer n) {
    return Byte(std::lround(double(x) + double(n) * (double(y) - double(x)) / double(Bands)));
  };
  // The stripe height is kept as a fraction and each stripe reaches one row into the next, so
  // rounding leaves no gaps. A height of 20 in 16 bands gives 1.25: stripe 0 covers rows 0 to 1,
  // stripe 1 rows 1 to 2, and the last is cut off at the bottom.
  const double share = double(R.Height()) / double(Bands);
  Canvas->Brush()->SetStyle(bsSolid);
  for (Integer n = 0; n < Bands; ++n) {
    const Integer top = R.Top + Integer(std::floor(n * share));
    const Integer bottom = std::min(R.Top + Integer(std::floor((n + 1) * share)) + 1, R.Bottom);
    if (bottom <= top) continue;
    Canvas->Brush()->SetColor(TColor(RGB(mix(GetRValue(a), GetRValue(b), n), mix(GetGValue(a), GetGValue(b), n),
                                         mix(GetBValue(a), GetBValue(b), n))));
    Canvas->FillRect(TRect(R.Left, top, R.Right, bottom));
  }
}

namespace {

// A copy of the glyph in which every pixel of another colour than the transparent one (its
// bottom-left pixel) is replaced by Fn(pixel).
template <class F>
std::unique_ptr<TBitmap> MapGlyph(TBitmap* Src, F Fn, bool KeepTransparent) {
  auto out = std::make_unique<TBitmap>();
  out->Assign(Src);
  // With 24 bits per pixel a computed colour is stored as it is, not matched to the palette of the
  // source picture.
  out->SetPixelFormat(pf24bit);
  const Integer w = out->Width(), h = out->Height();
  // An empty picture has no bottom-left pixel to read, so it is returned before that.
  if (w == 0 || h == 0) return out;
  TCanvas* c = out->Canvas();
  // The key is read once before the loop, which may overwrite that very pixel.
  const TColor key = c->Pixels(0, h - 1);
  for (Integer y = 0; y < h; ++y)
    for (Integer x = 0; x < w; ++x) {
      TColor p = c->Pixels(x, y);
      // Without KeepTransparent the background is mapped as well. It stays uniform, and the mapped
      // bottom-left pixel then stands for the new transparent colour.
      if (KeepTransparent && p == key) continue;
      c->SetPixels(x, y, Fn(p));
    }
  return out;
}

void DrawGlyph(TCanvas* C, Integer X, Integer Y, TBitmap* B) {
  if (!B || B->Empty()) return;
  B->SetTransparent(true);
  C->Draw(X, Y, B);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TVurAzurButton

TVurAzurButton::TVurAzurButton(TComponent* AOwner)
    : TGraphicControl(AOwner),
      FGlyph(std::make_unique<TBitmap>()),
      FGlyphHot(std::make_unique<TBitmap>()),
      FGlyphDown(std::make_unique<TBitmap>()),
      FGlyphDisabled(std::make_unique<TBitmap>()),
      FGlyphShade(std::make_unique<TBitmap>()) {
  // All five bitmaps exist from the start and none is ever null, so the code asks Empty() to learn
  // whether a picture was set.
  SetBounds(0, 0, 22, 23);
  TControlStyle s = ControlStyle();
  s.Include(csCaptureMouse);
  s.Include(csDoubleClicks);
  // The release decides about the click itself (not on the drop-down part, not outside).
  s.Exclude(csClickEvents);
  SetControlStyle(s);
  SetParentFont(true);
}

TVurAzurButton::~TVurAzurButton() = default;

void TVurAzurButton::SetGlyph(TBitmap* Value) {
  // A disabled picture is derived only where there is none, so a caller with its own has to set it
  // before the normal one, as the search panel does.
  FGlyph->Assign(Value);
  if (FGlyphDisabled->Empty() && !FGlyph->Empty())
    FGlyphDisabled = MapGlyph(
        FGlyph.get(),
        [](TColor p) {
          const COLORREF c = ColorToRGB(p);
          // The average brightness is halved and raised, which squeezes the picture into pale
          // greys: black becomes 96 and white 255 / 2 + 96 = 223.
          const Integer g = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3 / 2 + 96;
          return TColor(RGB(g, g, g));
        },
        false);
  Invalidate();
}

void TVurAzurButton::SetGlyphHot(TBitmap* Value) { FGlyphHot->Assign(Value); }
void TVurAzurButton::SetGlyphDown(TBitmap* Value) { FGlyphDown->Assign(Value); }
void TVurAzurButton::SetGlyphDisabled(TBitmap* Value) { FGlyphDisabled->Assign(Value); }

void TVurAzurButton::BuildShade() {
  // The shade is the glyph's outline in a single colour. The transparent pixels are kept, or the
  // shadow would be a full rectangle.
  if (FGlyph->Empty()) return;
  FGlyphShade = MapGlyph(FGlyph.get(), [](TColor) { return TColor(8421504); }, true);
}

void TVurAzurButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TVurAzurButton::SetMargin(Integer Value) {
  // -1 asks for automatic placing and is the lowest value accepted; anything below is ignored.
  if (Value < -1 || Value == FMargin) return;
  FMargin = Value;
  Invalidate();
}

void TVurAzurButton::SetSpacing(Integer Value) {
  if (Value == FSpacing) return;
  FSpacing = Value;
  Invalidate();
}

void TVurAzurButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  Invalidate();
}

void TVurAzurButton::SetShaded(bool Value) {
  FShaded = Value;
  // While loading, the glyph may not have been read yet, so Loaded builds the shade later.
  if (Value && !ComponentState().Contains(csLoading)) BuildShade();
}

void TVurAzurButton::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  Invalidate();
}

void TVurAzurButton::SetRounded(bool Value) {
  FRounded = Value;
  Invalidate();
}

void TVurAzurButton::SetStyle(TVurAzurButtonStyle Value) {
  FStyle = Value;
  Invalidate();
}

void TVurAzurButton::SetDropDownButton(bool Value) {
  FDropDownButton = Value;
  Invalidate();
}

void TVurAzurButton::SetDropDownMenu(TPopupMenu* Value) {
  // The menu belongs to someone else. The free notification makes Notification clear the pointer
  // when the menu goes, so a later click on the drop-down part does not open a destroyed menu. The
  // old menu is released from it first.
  if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
  FDropDownMenu = Value;
  if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
}

void TVurAzurButton::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDropDownMenu) FDropDownMenu = nullptr;
}

void TVurAzurButton::SetDown(bool Value) {
  // A plain button outside a group cannot stay down, so the call is ignored. A check button takes
  // any value. A grouped button that is down can be released only where FAllowAllUp permits it.
  if (FGroupIndex == 0 && FStyle == tasButton) return;
  if (FStyle == tasCheck) {
    // FState is left alone here: Paint sets it to bsDown for a check button that is down.
    FDown = Value;
    Invalidate();
    return;
  }
  if (Value == FDown || (FDown && !FAllowAllUp)) return;
  FDown = Value;
  FState = Value ? bsExclusive : bsUp;
  Invalidate();
  // Only going down is announced, since that is what makes another button of the group give way.
  if (Value) NotifyGroup();
}

void TVurAzurButton::SetGroupIndex(Integer Value) {
  FGroupIndex = Value;
  NotifyGroup();
}

void TVurAzurButton::SetAllowAllUp(bool Value) {
  FAllowAllUp = Value;
  NotifyGroup();
}

void TVurAzurButton::NotifyGroup() {
  // Group 0 means no group, and without a parent there are no siblings to tell. The broadcast also
  // comes back to this button, which recognises itself by the pointer in LParam.
  if (FGroupIndex == 0 || !Parent()) return;
  TMessage m{};
  m.Msg = CM_BUTTONPRESSED;
  m.WParam = WPARAM(FGroupIndex);
  m.LParam = reinterpret_cast<LPARAM>(this);
  Parent()->Broadcast(m);
}

void TVurAzurButton::SetAutoThemeAdapt(bool Value) {
  FAutoThemeAdapt = Value;
  if (Value && !ComponentState().Contains(csLoading)) FollowTheme();
}

void TVurAzurButton::FollowTheme() {
  // Look 1 stays in force when theming is off, when the theme's name cannot be read, and when the
  // scheme is none of the three known names.
  Integer look = 1;
  if (IsThemeActive()) {
    Char file[260] = {}, scheme[260] = {};
    if (GetCurrentThemeName(file, 260, scheme, 260, nullptr, 0) == S_OK) {
      const String name(scheme);
      if (name == u"NormalColor")
        look = 2;
      else if (name == u"HomeStead")
        look = 3;
      else if (name == u"Metallic")
        look = 4;
    }
  }
  SetLook(look);
}

void TVurAzurButton::SetLook(Integer Look) {
  struct TSet {
    TColor Color, ColorTo, Hot, HotTo, Down, DownTo, Checked, CheckedTo, Border;
  };
  // One row for each look, used as Look - 1. clNone as a second colour means a plain face instead
  // of a banded one.
  static const TSet sets[4] = {
      {clBtnFace, clNone, TColor(15651521), clNone, TColor(14857624), clNone, TColor(15263457), clNone,
       TColor(12937777)},
      {TColor(16640730), TColor(14986888), TColor(13432063), TColor(9556223), TColor(5149182), TColor(9360383),
       TColor(9360383), TColor(5615103), TColor(0)},
      {TColor(13627626), TColor(9224369), TColor(13432063), TColor(9556223), TColor(5149182), TColor(9360383),
       TColor(9360383), TColor(5615103), TColor(0)},
      {TColor(15524577), TColor(11769496), TColor(13432063), TColor(9556223), TColor(5149182), TColor(9360383),
       TColor(9360383), TColor(5615103), TColor(0)},
  };
  // A number outside 1 to 4 changes nothing. A valid one replaces all face and border colours and
  // also makes the button flat and square, so own colours have to be set after it.
  if (Look < 1 || Look > 4) return;
  const TSet& s = sets[Look - 1];
  FLook = Look;
  FColor = s.Color;
  FColorTo = s.ColorTo;
  FColorHot = s.Hot;
  FColorHotTo = s.HotTo;
  FColorDown = s.Down;
  FColorDownTo = s.DownTo;
  FColorChecked = s.Checked;
  FColorCheckedTo = s.CheckedTo;
  FBorderDownColor = FBorderHotColor = s.Border;
  FBorderColor = clNone;
  FRounded = false;
  FFlat = true;
  Invalidate();
}

void TVurAzurButton::Loaded() {
  // Catches up on what the setters put off while loading, now that the glyph and the flags have
  // their final values.
  TGraphicControl::Loaded();
  if (FShaded) BuildShade();
  if (FAutoThemeAdapt) FollowTheme();
}

void TVurAzurButton::Click() { TGraphicControl::Click(); }

TControlActionLink* TVurAzurButton::CreateActionLink() { return new TVurAzurButtonActionLink(this); }

// ---------------------------------------------------------------------------------------------
// TVurAzurButtonActionLink

TVurAzurButtonActionLink::TVurAzurButtonActionLink(TVurAzurButton* AClient)
    : TControlActionLink(AClient), FButton(AClient) {}

// The group comes before the state: a button outside a group cannot be down.
void TVurAzurButtonActionLink::SetAction(TBasicAction* Value) {
  // The base takes the action first, so CustomAction() below refers to the new one. Without a
  // custom action the button keeps its group and state.
  TControlActionLink::SetAction(Value);
  if (TCustomAction* a = CustomAction()) {
    FButton->SetGroupIndex(a->GroupIndex());
    FButton->SetDown(a->Checked());
  }
}

bool TVurAzurButtonActionLink::IsCaptionLinked() {
  // A property counts as linked only while the button still has the action's value, so one changed
  // on the button itself is no longer overwritten. The action is read only after the base has
  // agreed.
  return TControlActionLink::IsCaptionLinked() && FButton->Caption() == CustomAction()->Caption();
}

bool TVurAzurButtonActionLink::IsCheckedLinked() {
  // The group and AllowAllUp are required as well, because without them SetDown would refuse to
  // release the button and it could not follow the action.
  return TControlActionLink::IsCheckedLinked() && FButton->GroupIndex() != 0 && FButton->AllowAllUp() &&
         FButton->Down() == CustomAction()->Checked();
}

bool TVurAzurButtonActionLink::IsGroupIndexLinked() {
  return TControlActionLink::IsGroupIndexLinked() && FButton->GroupIndex() == CustomAction()->GroupIndex();
}

void TVurAzurButtonActionLink::SetChecked(bool Value) {
  if (!FAssigning && IsCheckedLinked()) FButton->SetDown(Value);
}

void TVurAzurButtonActionLink::SetGroupIndex(Integer Value) {
  if (!FAssigning && IsGroupIndexLinked()) FButton->SetGroupIndex(Value);
}

void TVurAzurButtonActionLink::SetImageIndex(Integer Value) {
  TCustomAction* a = CustomAction();
  // A glyph already on the button takes precedence over the action's image, and an index outside
  // the list is ignored.
  if (!a || !FButton->Glyph()->Empty() || !a->ActionList() || !a->ActionList()->Images()) return;
  TCustomImageList* images = a->ActionList()->Images();
  if (Value < 0 || Value >= images->Count()) return;
  TBitmap b;
  // The local bitmap is enough, since SetGlyph assigns the picture to the button's own bitmap.
  if (images->GetBitmap(Value, &b)) FButton->SetGlyph(&b);
}

void TVurAzurButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !Enabled()) return;
  // The last 12 pixels are the drop-down part; on a button 90 wide that is from X = 78. A press
  // there returns before FDragging is set, so its release does not count as a click.
  if (FDropDownButton && X >= Width() - 12) {
    FState = bsUp;
    Invalidate();
    if (OnDropDown) OnDropDown(this);
    if (FDropDownMenu && ControlExists(this)) {
      const TPoint at = ClientToScreen(TPoint(0, Height()));
      FDropDownMenu->Popup(at.X, at.Y);
    }
    return;
  }
  // A grouped button that is already down keeps its look under the press. A check button that is
  // down is the exception, as the press may release it.
  if (!FDown || FStyle == tasCheck) {
    FState = bsDown;
    Invalidate();
  }
  FDragging = true;
}

void TVurAzurButton::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) {
    // Makes up for an enter message that was missed or refused, so that a flat button turns hot as
    // soon as the pointer moves over it.
    if (!FMouseInControl && FFlat && Enabled()) {
      TMessage m{};
      m.Msg = CM_MOUSEENTER;
      Dispatch(m);
    }
    return;
  }
  const bool inside = X >= 0 && X < Width() && Y >= 0 && Y <= Height();
  // Shows what a release at this place would leave. A plain button is bsDown inside and bsUp
  // outside; a grouped one that is down stays bsExclusive on either side.
  TButtonState s = inside ? (FDown && FStyle != tasCheck ? bsExclusive : bsDown) : (FDown ? bsExclusive : bsUp);
  if (FDown && FStyle == tasCheck) s = bsDown;
  if (s != FState) {
    FState = s;
    Invalidate();
  }
}

void TVurAzurButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  // Only a press that began on the button's main part counts.
  if (!FDragging) return;
  // Cleared before the click and UpdateHover, because a leave message is ignored for the hot state
  // while a press is held.
  FDragging = false;
  const bool inside = X >= 0 && X < Width() && Y >= 0 && Y <= Height();
  if (FGroupIndex == 0) {
    FState = bsUp;
    if (FStyle == tasCheck && inside) FDown = !FDown;
  } else if (inside) {
    // SetDown may refuse: in a group without FAllowAllUp a click on the button that is down leaves
    // it down. The click is still reported below.
    SetDown(!FDown);
  } else if (FDown) {
    FState = bsExclusive;
  }
  Invalidate();
  // The click comes after the state has changed, so the handler sees the new one. The handler may
  // destroy the button, hence the second check before the hover update.
  if (inside && ControlExists(this)) Click();
  if (ControlExists(this)) UpdateHover();
}

// The hot look follows the pointer: a press held it where the pointer left, or kept it from
// where the pointer came.
void TVurAzurButton::UpdateHover() {
  if (!FFlat || !Enabled() || !Parent() || !Parent()->HandleAllocated()) return;
  TPoint p;
  GetCursorPos(&p);
  // Asking for the window at the pointer rules out a place where another window lies over the
  // parent. The position in the parent alone would still call the button hit.
  const bool over = WindowFromPoint(p) == Parent()->Handle() &&
                    Parent()->ControlAtPos(Parent()->ScreenToClient(p), false) == this;
  // A message is sent only when the flag is out of date, so the enter and leave events are not
  // repeated by each release.
  if (over == FMouseInControl) return;
  TMessage m{};
  m.Msg = over ? CM_MOUSEENTER : CM_MOUSELEAVE;
  Dispatch(m);
}

void TVurAzurButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED:
      // The message reaches every child of the parent. LParam is dereferenced once the group
      // matches, so whoever sends CM_BUTTONPRESSED has to pass a TVurAzurButton there.
      if (Integer(Message.WParam) == FGroupIndex && reinterpret_cast<TVurAzurButton*>(Message.LParam) != this) {
        auto* sender = reinterpret_cast<TVurAzurButton*>(Message.LParam);
        // Two buttons down in one group are resolved in favour of the sender. The action of the
        // button giving way is unchecked too, or it would disagree with its button.
        if (sender->Down() && FDown) {
          FDown = false;
          FState = bsUp;
          Invalidate();
          if (auto* a = dynamic_cast<TCustomAction*>(Action())) a->SetChecked(false);
        }
        // The whole group shares this setting, which is why SetAllowAllUp notifies it.
        FAllowAllUp = sender->AllowAllUp();
      }
      return;
    case CM_MOUSEENTER:
      // While any control holds the mouse the button does not turn hot, so dragging from elsewhere
      // leaves it cold. UpdateHover corrects this after a release.
      if (!FMouseInControl && Enabled() && !GetCapture()) {
        FMouseInControl = true;
        Invalidate();
      }
      if (OnMouseEnter) OnMouseEnter(this);
      break;
    case CM_MOUSELEAVE:
      if (FMouseInControl && Enabled() && !FDragging) {
        FMouseInControl = false;
        Invalidate();
      }
      if (OnMouseLeave) OnMouseLeave(this);
      break;
    case CM_ENABLEDCHANGED:
      // Cleared directly, because the leave message drops the hot state only on an enabled button.
      // When the button is enabled again, UpdateHover finds a pointer already over it.
      if (!Enabled()) FMouseInControl = false;
      UpdateHover();
      Invalidate();
      break;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_SYSCOLORCHANGE: Invalidate(); break;
    case WM_THEMECHANGED:
    case CM_SYSFONTCHANGED:
      // A new colour scheme of the system's style brings its colour set.
      if (FAutoThemeAdapt) FollowTheme();
      break;
    case WM_LBUTTONDBLCLK:
      // The press is handled as usual; the double click counts only on a button that is down.
      TGraphicControl::Dispatch(Message);
      if (ControlExists(this) && FDown && OnDblClick) OnDblClick(this);
      return;
    case CM_DIALOGCHAR:
      if (IsAccel(Message.CharCode(), Caption()) && Enabled() && Visible() && Parent() && Parent()->Showing()) {
        Click();
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TGraphicControl::Dispatch(Message);
}

namespace {

// A face in one colour (To clNone) or banded from From to To, with its border; a rounded face
// takes its own colour as its outline.
void FillButtonFace(TCanvas* c, const TRect& fr, TColor from, TColor to, TColor border, bool rounded) {
  if (to == clNone) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(from);
    c->Pen()->SetColor(border == clNone ? from : border);
    if (rounded) {
      // A rounded face does not get its border here. PaintFlatFace draws that outline itself, one
      // pixel outside the face.
      c->Pen()->SetColor(from);
      c->RoundRect(fr.Left, fr.Top, fr.Right, fr.Bottom, 8, 8);
    } else {
      c->Rectangle(fr);
    }
  } else {
    FillBands(c, fr, from, to, 16);
    if (border != clNone && !rounded) {
      c->Brush()->SetColor(border);
      c->FrameRect(fr);
    }
  }
}

// The places of the glyph (gw by gh) and the caption (tw by th) in R by the layout; a margin or
// spacing of -1 shares the free room out evenly. Without a caption the glyph stands at the
// top-left corner.
void PlaceGlyphAndCaption(TButtonLayout layout, const TRect& r, Integer gw, Integer gh, Integer tw, Integer th,
                          bool hasCaption, Integer margin, Integer spacing, TPoint& gp, TPoint& tp) {
  // With 86 pixels across, a glyph of 16 and a caption of 40, automatic margin and spacing are (86
  // - 56) / 3 = 10 each: the glyph starts at 10 and the caption at 36. With a fixed spacing of 4
  // the margin becomes 13.
  const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  const Integer total = horizontal ? r.Width() : r.Height();
  const Integer gsz = horizontal ? gw : gh, tsz = horizontal ? tw : th;
  if (margin == -1 && spacing == -1) {
    margin = spacing = (total - gsz - tsz) / 3;
  } else if (margin == -1) {
    margin = (total - gsz - tsz - spacing) / 2;
  } else if (spacing == -1) {
    spacing = (total - margin - gsz - tsz) / 2;
  }
  // tp stays unset in this case, and the caller returns before using it when there is no caption.
  if (!hasCaption) {
    gp = TPoint(r.Left, r.Top);
    return;
  }
  switch (layout) {
    case blGlyphLeft:
      gp = TPoint(r.Left + margin, r.Top + (r.Height() - gh) / 2);
      tp = TPoint(gp.X + gw + spacing, r.Top + (r.Height() - th) / 2);
      break;
    case blGlyphRight:
      gp = TPoint(r.Right - margin - gw, r.Top + (r.Height() - gh) / 2);
      tp = TPoint(gp.X - spacing - tw, r.Top + (r.Height() - th) / 2);
      break;
    case blGlyphTop:
      gp = TPoint(r.Left + (r.Width() - gw) / 2, r.Top + margin);
      tp = TPoint(r.Left + (r.Width() - tw) / 2, gp.Y + gh + spacing);
      break;
    case blGlyphBottom:
      gp = TPoint(r.Left + (r.Width() - gw) / 2, r.Bottom - margin - gh);
      tp = TPoint(r.Left + (r.Width() - tw) / 2, gp.Y - spacing - th);
      break;
  }
}

}  // namespace

// The flat look: the face in the colours of the state (checked, hot, pressed), its border and
// the drop-down part's separator; R shrinks to the content.
void TVurAzurButton::PaintFlatFace(TRect& R, bool Hot) {
  TCanvas* c = Canvas();
  // Leaves room for the rounded outline, which is drawn one pixel beyond R.
  if (FBorderDownColor == clNone || FRounded) InflateRect(&R, -1, -1);
  if (!Hot) {
    if (FDown && FStyle == tasCheck) {
      FillButtonFace(c, R, FColorChecked, FColorCheckedTo, FBorderDownColor == clNone ? FColorChecked : FBorderDownColor,
                     FRounded);
    } else {
      // Only the banded face has an outline of its own; a plain one takes BorderColor's below.
      FillButtonFace(c, R, FColor, FColorTo, FColorTo == clNone ? clNone : FDown ? FBorderDownColor : FBorderColor,
                     FRounded);
      if (FBorderColor != clNone) {
        c->Brush()->SetStyle(bsClear);
        c->Pen()->SetColor(FBorderColor);
        if (FRounded)
          c->RoundRect(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1, 8, 8);
        else
          c->Rectangle(R);
      }
    }
  } else {
    TColor from = FColorHot, to = FColorHotTo, border = FBorderHotColor;
    // Paint also sets bsDown for a check button that is merely down, so FDragging is what tells a
    // real press on it from its resting state.
    if (FState == bsDown && !(FDown && FStyle == tasCheck && !FDragging)) {
      from = FColorDown;
      to = FColorDownTo;
      border = FBorderDownColor;
    } else if (FDown && FStyle == tasCheck) {
      from = FColorChecked;
      to = FColorCheckedTo;
      border = FBorderDownColor;
    }
    // Outlined in the state's border colour, or in the face's own where it has none.
    FillButtonFace(c, R, from, to, border == clNone ? from : border, FRounded);
    if (FRounded && border != clNone) {
      c->Brush()->SetStyle(bsClear);
      c->Pen()->SetColor(border);
      c->RoundRect(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1, 8, 8);
    }
    // The line stands 12 pixels from the face's right edge, the width that MouseDown and Paint
    // also use for the drop-down part. The three have to change together.
    if (FDropDownButton) {
      c->Pen()->SetColor(border == clNone ? from : border);
      c->MoveTo(R.Right - 12, R.Top);
      c->LineTo(R.Right - 12, R.Bottom);
    }
  }
  InflateRect(&R, -1, -1);
}

// The push-button look, themed where the theme is active; R shrinks to the content.
void TVurAzurButton::PaintPushFace(TRect& R, bool Hot, bool Pressed) {
  TCanvas* c = Canvas();
  // Disabled outranks pressed, and pressed outranks hot.
  const Integer st = !Enabled() ? PBS_DISABLED : (Pressed ? PBS_PRESSED : (Hot ? PBS_HOT : PBS_NORMAL));
  const HWND wnd = Parent() && Parent()->HandleAllocated() ? Parent()->Handle() : nullptr;
  const bool themed = FAutoXPStyle && DrawThemedControlPart(c, wnd, u"button", BP_PUSHBUTTON, st, R);
  if (!themed) {
    // DrawFrameControl takes a writable rectangle, so it gets a copy and R keeps its size for the
    // inset below.
    TRect fr = R;
    DrawFrameControl(c->Handle(), &fr, DFC_BUTTON, DFCS_BUTTONPUSH | (Pressed ? DFCS_PUSHED : 0));
  }
  InflateRect(&R, -2, -2);
}

// The glyph of the state (disabled, down, hot, else the plain one) and the caption, moved by
// (ox, oy); a shaded glyph has its shadow under it, a disabled caption its embossing.
void TVurAzurButton::PaintGlyphAndCaption(const TRect& R, bool Hot, bool Pressed, Integer OX, Integer OY) {
  TCanvas* c = Canvas();
  // The plain glyph is the fallback for each state whose own picture is empty. Down ranks above
  // hot, so a pressed button under the pointer shows the down picture.
  TBitmap* glyph = FGlyph.get();
  if (!Enabled()) {
    if (!FGlyphDisabled->Empty()) glyph = FGlyphDisabled.get();
  } else if (Pressed || FDown) {
    if (!FGlyphDown->Empty()) glyph = FGlyphDown.get();
  } else if (Hot) {
    if (!FGlyphHot->Empty()) glyph = FGlyphHot.get();
  }
  const String caption = FShowCaption ? Caption() : String();
  // The font has to be on the canvas before the caption is measured, or its size would come from
  // another font.
  c->Font()->Assign(Font());
  const Integer gw = glyph->Empty() ? 0 : glyph->Width(), gh = glyph->Empty() ? 0 : glyph->Height();
  TRect textBox(0, 0, R.Width(), 0);
  if (!caption.empty())
    DrawText(c->Handle(), caption.c_str(), Integer(caption.size()), &textBox, DT_CALCRECT | DT_SINGLELINE);
  const Integer tw = textBox.Width(), th = textBox.Height();
  TButtonLayout layout = FLayout;
  // In right-to-left alignment the glyph and the caption change sides; the top and bottom layouts
  // stay as they are.
  if (UseRightToLeftAlignment()) {
    if (layout == blGlyphLeft)
      layout = blGlyphRight;
    else if (layout == blGlyphRight)
      layout = blGlyphLeft;
  }
  const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  const Integer gsz = horizontal ? gw : gh;
  TPoint gp, tp;
  // Spacing is dropped when the caption or the glyph is missing, so no gap is kept beside
  // something that is not drawn.
  PlaceGlyphAndCaption(layout, R, gw, gh, tw, th, !caption.empty(), FMargin,
                       caption.empty() || gsz == 0 ? 0 : FSpacing, gp, tp);
  if (gw > 0) {
    // The raised glyph is moved by -1 and its shadow by -1 + 2 = 1, which puts the shadow below
    // and to the right of the glyph. It is drawn first so that the glyph covers it.
    if (FFlat && Hot && FShaded && !Pressed && Enabled() && !FGlyphShade->Empty())
      DrawGlyph(c, gp.X + OX + 2, gp.Y + OY + 2, FGlyphShade.get());
    DrawGlyph(c, gp.X + OX, gp.Y + OY, glyph);
  }
  if (caption.empty()) return;
  // The caption keeps its place while a shaded glyph rises.
  Integer cx = OX, cy = OY;
  if (OX < 0) cx = cy = 0;
  TRect tr(tp.X + cx, tp.Y + cy, tp.X + cx + tw, tp.Y + cy + th);
  c->Brush()->SetStyle(bsClear);
  const UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE | (UseRightToLeftReading() ? DT_RTLREADING : 0);
  if (!Enabled()) {
    TRect sh = tr;
    OffsetRect(&sh, 1, 1);
    c->Font()->SetColor(clBtnHighlight);
    DrawText(c->Handle(), caption.c_str(), Integer(caption.size()), &sh, flags);
    c->Font()->SetColor(clBtnShadow);
  }
  DrawText(c->Handle(), caption.c_str(), Integer(caption.size()), &tr, flags);
}

void TVurAzurButton::Paint() {
  TCanvas* c = Canvas();
  // The state at paint time.
  if (!Enabled()) {
    // Disabling a button in mid-press also drops the press, so a later release does not click.
    FState = bsDisabled;
    FDragging = false;
  } else if (FState == bsDisabled) {
    FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
  }
  // The resting look of a check button is set here, which is why SetDown and MouseUp can change
  // FDown alone.
  if (FStyle == tasCheck && FDown) FState = bsDown;
  const bool designing = ComponentState().Contains(csDesigning);
  const bool hot = FMouseInControl && Enabled() && !designing;
  const bool pressed = FState == bsDown || FState == bsExclusive;
  TRect r = ClientRect();
  if (FFlat)
    PaintFlatFace(r, hot);
  else
    PaintPushFace(r, hot, pressed);
  // Content offset.
  Integer ox = 0, oy = 0;
  if (pressed) {
    // A grouped button that is down gets the checked colours over its content area. Where there is
    // no second colour the first is passed twice, because clNone cannot be blended.
    if (FState == bsExclusive && (!FFlat || !hot)) FillBands(c, r, FColorChecked, FColorCheckedTo == clNone ? FColorChecked : FColorCheckedTo, 16);
    if (!FFlat && !designing) ox = oy = 1;
  } else if (FFlat && hot && FShaded) {
    ox = oy = -1;
  }
  if (FDropDownButton) {
    c->Brush()->SetStyle(bsSolid);
    c->Brush()->SetColor(Font()->Color());
    c->Pen()->SetColor(Font()->Color());
    // The arrow uses the full content area, and only then are the 12 pixels taken off, so the
    // glyph and caption are placed clear of it.
    const Integer mid = (r.Top + r.Bottom) / 2;
    c->Polygon({TPoint(r.Right - 8, mid - 1), TPoint(r.Right - 4, mid - 1), TPoint(r.Right - 6, mid + 1)});
    r.Right -= 12;
  }
  PaintGlyphAndCaption(r, hot, pressed, ox, oy);
}

// ---------------------------------------------------------------------------------------------
// TDedIzodiVor

TDedIzodiVor::TDedIzodiVor(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(Left(), Top(), 98, 20);
  SetCaption(u"TDedIzodiVor");
  SetTabStop(false);
  TControlStyle s = ControlStyle();
  // MouseUp and KeyUp call Click themselves, so the base class must not raise a click of its own.
  s.Exclude(csClickEvents);
  SetControlStyle(s);
}

TDedIzodiVor::~TDedIzodiVor() = default;

void TDedIzodiVor::SetState(TCheckBoxState Value) {
  if (FState == Value) return;
  FState = Value;
  if (HandleAllocated()) {
    // Only the 20 pixels on the box's side are repainted, as the caption does not depend on the
    // state. The background is erased only when the control is opaque.
    TRect r = FAlignment == taRightJustify ? TRect(Width() - 20, 0, Width(), Height()) : TRect(0, 0, 20, Height());
    InvalidateRect(Handle(), &r, !FTransparent);
  }
}

void TDedIzodiVor::SetChecked(bool Value) {
  // Changes the state without raising a click, so code that sets the box does not run the user's
  // click handler.
  FState = Value ? cbChecked : cbUnchecked;
  Invalidate();
}

void TDedIzodiVor::SetAlignment(TAlignment Value) {
  FAlignment = Value;
  Invalidate();
}

void TDedIzodiVor::SetButtonVertAlign(TTextLayout Value) {
  FButtonVertAlign = Value;
  Invalidate();
}

void TDedIzodiVor::SetEllipsis(bool Value) {
  FEllipsis = Value;
  Invalidate();
}

void TDedIzodiVor::SetTransparent(bool Value) {
  FTransparent = Value;
  Invalidate();
}

void TDedIzodiVor::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A transparent control shows the parent's picture at its own place, so a move makes what it has
  // drawn out of date.
  if (FTransparent) Invalidate();
}

void TDedIzodiVor::Toggle() {
  // The mouse, the space bar and the accelerator all change the box through here, so this one test
  // makes it read-only for the user.
  if (!FReadOnly) SetChecked(!Checked());
}

// The parent erases and paints itself into this control's device context, moved by the
// control's place and clipped to the parent's client area; its other children are left out.
void TDedIzodiVor::PaintParentBackground(TCanvas* Canvas) {
  TWinControl* parent = Parent();
  HDC dc = Canvas->Handle();
  if (!parent || !dc) return;
  {
    TSavedDC saved(dc);
    const TRect pr = parent->ClientRect();
    // The clip is set in the control's own coordinates and so has to come before the origin moves.
    // For a control at (330, 8) it begins at (-330, -8); afterwards the parent's point (330, 8)
    // falls on the control's (0, 0).
    IntersectClipRect(dc, pr.Left - Left(), pr.Top - Top(), pr.Right - Left(), pr.Bottom - Top());
    OffsetWindowOrgEx(dc, Left(), Top(), nullptr);
    parent->Perform(WM_ERASEBKGND, WPARAM(dc), 0);
    parent->Perform(WM_PAINT, WPARAM(dc), 0);
  }
  // The parent's painting went round the canvas: it selects its objects again.
  Canvas->Refresh();
}

TRect TDedIzodiVor::BoxRect() {
  // The classic box is 13 pixels square. Centred in a height of 18 it runs from 18 / 2 - 6 = 3 to
  // 16.
  const Integer h = ClientHeight();
  const Integer x = FAlignment == taRightJustify ? ClientWidth() - 13 : 0;
  const Integer y = FButtonVertAlign == tlTop ? 4 : (FButtonVertAlign == tlCenter ? h / 2 - 6 : h - 17);
  return TRect(x, y, x + 13, y + 13);
}

void TDedIzodiVor::Paint() {
  TCanvas* c = Canvas();
  TRect cr = ClientRect();
  // A transparent box first has the parent drawn beneath it, and an opaque one fills its area, so
  // nothing of the previous state shows through.
  if (FTransparent && Parent()) {
    PaintParentBackground(c);
  } else {
    c->Brush()->SetColor(Color());
    c->FillRect(cr);
  }
  // The visual style's box (14 pixels, in one of its twelve states) where the table can draw
  // it, else the classic frame (13 pixels).
  const Integer h = ClientHeight();
  const Integer ty = FButtonVertAlign == tlTop ? 4 : (FButtonVertAlign == tlCenter ? h / 2 - 6 : h - 14);
  const Integer tx = FAlignment == taRightJustify ? ClientWidth() - 15 : 0;
  const TRect themedBox(tx, ty, tx + 14, ty + 14);
  // The theme's check box states come in groups of four: normal, hot, pressed, disabled. Adding
  // the step to the group's first state picks the right one, so a checked and disabled box is
  // CBS_CHECKEDNORMAL + 3.
  const Integer base = FState == cbChecked ? CBS_CHECKEDNORMAL : FState == cbGrayed ? CBS_MIXEDNORMAL : CBS_UNCHECKEDNORMAL;
  const Integer step = !Enabled() ? 3 : FDown ? 2 : FHot ? 1 : 0;
  if (!DrawThemedControlPart(c, HandleAllocated() ? Handle() : nullptr, u"button", BP_CHECKBOX, base + step,
                             themedBox)) {
    TRect box = BoxRect();
    UINT st = DFCS_BUTTONCHECK;
    if (FState == cbChecked) st |= DFCS_CHECKED;
    if (!Enabled() || FState == cbGrayed) st |= DFCS_INACTIVE;
    if (FDown) st |= DFCS_PUSHED;
    DrawFrameControl(c->Handle(), &box, DFC_BUTTON, st);
  }
  // The caption.
  TRect tr = cr;
  OffsetRect(&tr, 0, 4);
  if (FAlignment == taRightJustify) {
    tr.Left += 6;
    // Takes 18 pixels off the right. At a width of 98 the caption's room ends at 80, ahead of the
    // themed box at 83 and the classic one at 85.
    tr.Right -= 9 + 13 - 4;
  } else {
    // One pixel past the themed box's 14.
    tr.Left += 15;
  }
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsClear);
  const String text = Caption();
  // A box on the right has its caption beside it, on the right of the text room.
  UINT flags = (FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT) | DT_TOP | DT_SINGLELINE |
               (FEllipsis ? DT_END_ELLIPSIS : 0);
  // The white copy one pixel lower right, under the grey text, gives the embossed look of a
  // disabled caption.
  if (!Enabled()) {
    TRect sh = tr;
    OffsetRect(&sh, 1, 1);
    c->Font()->SetColor(clWhite);
    DrawText(c->Handle(), text.c_str(), Integer(text.size()), &sh, flags);
    c->Font()->SetColor(TColor(8421504));
  }
  DrawText(c->Handle(), text.c_str(), Integer(text.size()), &tr, flags);
  if (FFocused) {
    // Around the caption where it was drawn: beside a box on the right it ends at the room's
    // right edge.
    TRect m(0, 0, tr.Width(), 0);
    DrawText(c->Handle(), text.c_str(), Integer(text.size()), &m, flags | DT_CALCRECT);
    // A caption wider than its room is cut off when drawn, so the focus frame is held to the room
    // too; a negative room counts as 0.
    const Integer w = std::min<Integer>(m.Width(), std::max<Integer>(tr.Width(), 0));
    const Integer start = FAlignment == taRightJustify ? tr.Right - w : tr.Left;
    TRect fr(start - 2, tr.Top, start + w + 1, tr.Top + m.Height() + 1);
    c->DrawFocusRect(fr);
  }
}

void TDedIzodiVor::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && Enabled()) {
    // FMouseDown records that a press began here, while FDown says whether the box is drawn
    // pressed. The second changes as the pointer leaves and returns, the first lasts until the
    // release.
    FMouseDown = true;
    // The focus is taken on the press because MouseUp changes the box only while the control has
    // it.
    if (!Focused() && CanFocus()) SetFocus();
  }
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Enabled()) {
    if (HandleAllocated()) SetCapture(Handle());
    FDown = true;
    Invalidate();
  }
}

void TDedIzodiVor::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (FMouseDown) {
    const bool inside = X >= 0 && X < Width() && Y >= 0 && Y < Height();
    if (inside != FDown) {
      FDown = inside;
      Invalidate();
    }
  }
  TCustomControl::MouseMove(Shift, X, Y);
}

void TDedIzodiVor::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (Button == mbLeft && FMouseDown) {
    // The mouse is released only if this control still holds it, so a capture taken by another
    // window meanwhile is left alone.
    if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
    FDown = false;
    const bool inside = X >= 0 && X < Width() && Y >= 0 && Y < Height();
    FMouseDown = false;
    // A press whose focus went elsewhere meanwhile (a dialog, a hook) changes nothing.
    if (inside && Focused()) {
      FClicksDisabled = true;
      Toggle();
      FClicksDisabled = false;
      Click();
      // The click handler may have destroyed the control; nothing of it, the base class's MouseUp
      // included, may be used then.
      if (!ControlExists(this)) return;
    }
    Invalidate();
  }
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TDedIzodiVor::KeyDown(Word& Key, TShiftState Shift) {
  // Return is turned into Tab for the handlers and also posted as a Tab key press, so that it
  // moves the focus.
  if (Key == VK_RETURN && FReturnIsTab) {
    Key = VK_TAB;
    if (HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_TAB, 0);
  }
  // The space bar only shows the press here. The change waits for KeyUp, as it waits for the
  // release with the mouse.
  if (Key == VK_SPACE) {
    FDown = true;
    Invalidate();
  }
  TCustomControl::KeyDown(Key, Shift);
}

void TDedIzodiVor::KeyUp(Word& Key, TShiftState) {
  // FDown must be set, so a space pressed in another control and released here does nothing.
  if (Key == VK_SPACE && FDown) {
    FDown = false;
    Toggle();
    Click();
  }
}

void TDedIzodiVor::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      if (IsAccel(Message.CharCode(), Caption()) && CanFocus()) {
        Toggle();
        // The box is toggled in any case, but takes the focus only when it is a tab stop.
        if (TabStop()) SetFocus();
        Message.Result = 1;
        return;
      }
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
      FHot = Message.Msg == CM_MOUSEENTER;
      Invalidate();
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      FFocused = Message.Msg == WM_SETFOCUS;
      Invalidate();
      break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED: Invalidate(); break;
    case WM_ERASEBKGND:
      // Reported as erased without drawing anything: Paint puts the parent's picture there itself,
      // and erasing would flicker.
      if (FTransparent) {
        Message.Result = 1;
        return;
      }
      break;
    default: break;
  }
  TCustomControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// TRetEdit

TRetEdit::TRetEdit(TComponent* AOwner) : TEdit(AOwner) {}

void TRetEdit::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN) {
    // The key is cleared before the handlers run and the base class is not called, so Return has
    // no effect beyond the one callback. Ctrl chooses which.
    Key = 0;
    if (Shift.Contains(ssCtrl)) {
      if (OnCtrlReturn) OnCtrlReturn(this);
    } else if (OnReturn) {
      OnReturn(this);
    }
    return;
  }
  TEdit::KeyDown(Key, Shift);
}

void TRetEdit::KeyPress(Char& Key) {
  // Return arrives as character 13 and Ctrl+Return as 10. Both are shown to OnKeyPress and then
  // dropped, so the edit does not try to insert them.
  if (Key == 10 || Key == 13) {
    if (OnKeyPress) OnKeyPress(this, Key);
    Key = 0;
    return;
  }
  TEdit::KeyPress(Key);
}

void TRetEdit::Dispatch(TMessage& Message) {
  // Return is the edit's own key (no default button, no line break, no beep).
  if (Message.Msg == WM_GETDLGCODE) {
    // The base answers first, as its result would otherwise replace the added flag.
    TEdit::Dispatch(Message);
    Message.Result |= DLGC_WANTALLKEYS;
    return;
  }
  if (Message.Msg == WM_CHAR && (Message.CharCode() == 10 || Message.CharCode() == 13)) {
    Char k = Char(Message.CharCode());
    KeyPress(k);
    Message.Result = 0;
    return;
  }
  TEdit::Dispatch(Message);
}

// ---------------------------------------------------------------------------------------------
// TSearchPanel

namespace {

void LoadGlyph(TBitmap* B, const Char* Name) {
  try {
    B->LoadFromResourceName(Name);
  } catch (const Exception&) {
    // A missing picture leaves the button without one.
  }
}

// The highlight toggle shows its caption in the panel's face, size and colour, never bold or
// slanted, however the panel's font is styled.
class TPlainStyleButton : public TVurAzurButton {
 public:
  using TVurAzurButton::TVurAzurButton;

 protected:
  void CMParentFontChanged(TMessage& Message) override {
    // The message carries the font in LParam when WParam is set; otherwise the parent's font is
    // used. The base gets a changed copy that points to the local plain font, which lives until
    // that call is over.
    if (!ParentFont() || !Parent()) return;
    TFont plain;
    plain.Assign(Message.WParam ? reinterpret_cast<TFont*>(Message.LParam) : Parent()->Font());
    plain.SetStyle(TFontStyles());
    TMessage m = Message;
    m.WParam = 1;
    m.LParam = reinterpret_cast<LPARAM>(&plain);
    TVurAzurButton::CMParentFontChanged(m);
  }
};

}  // namespace

TSearchPanel::TSearchPanel(TComponent* AOwner) : TPanel(AOwner), FGrid(dynamic_cast<TRavUvuzovOvaz*>(AOwner)) {
  // The grid is used without further checks in CreateWnd and Paint, so a panel with another owner
  // is refused at once.
  if (!FGrid) throw EInvalidCast(u"Invalid class typecast");
  SetBevelOuter(bvNone);
  SetCaption(String());
  FEdit = new TRetEdit(this);
  FForwardButton = new TVurAzurButton(this);
  FBackwardButton = new TVurAzurButton(this);
  FHiliteButton = new TPlainStyleButton(this);
  FExitButton = new TVurAzurButton(this);
  FMatchCase = new TDedIzodiVor(this);
  for (TControl* c : std::initializer_list<TControl*>{FEdit, FExitButton, FForwardButton, FBackwardButton,
                                                      FHiliteButton, FMatchCase})
    c->SetParent(this);
  // The disabled picture is set before the normal one because SetGlyph derives a grey version when
  // it finds none. If the resource is missing, that derived version takes its place.
  auto glyph = [](TVurAzurButton* b, const Char* Normal, const Char* Disabled) {
    TBitmap g;
    LoadGlyph(&g, Normal);
    TBitmap d;
    LoadGlyph(&d, Disabled);
    b->SetGlyphDisabled(&d);
    b->SetGlyph(&g);
  };
  glyph(FForwardButton, u"ASGARDOWN", u"ASGARDOWND");
  glyph(FBackwardButton, u"ASGARUP", u"ASGARUPD");
  glyph(FHiliteButton, u"ASGHI", u"ASGHID");
  {
    TBitmap g, h, d;
    LoadGlyph(&g, u"ASGCLOSE");
    LoadGlyph(&h, u"ASGCLOSEH");
    LoadGlyph(&d, u"ASGCLOSED");
    FExitButton->SetGlyph(&g);
    FExitButton->SetGlyphHot(&h);
    FExitButton->SetGlyphDown(&d);
  }
  // The check style lets the button stay down without belonging to a group, and lets SetDown
  // switch it directly.
  FHiliteButton->SetStyle(tasCheck);
  // The edit starts empty, so there is nothing to find or highlight. EditChanged enables the three
  // as soon as there is text.
  for (TVurAzurButton* b : {FForwardButton, FBackwardButton, FHiliteButton}) b->SetEnabled(false);
  FEdit->OnChange = [this](TObject* Sender) { EditChanged(Sender); };
  // The panel's callbacks are looked up at the time of the event, so the grid can attach them
  // after construction. Return searches forward and Ctrl+Return backward, like the two buttons.
  FEdit->OnReturn = [this](TObject*) {
    if (OnForwardClick) OnForwardClick(this);
  };
  FEdit->OnCtrlReturn = [this](TObject*) {
    if (OnBackwardClick) OnBackwardClick(this);
  };
  FEdit->OnKeyDown = [](TObject*, Word&, TShiftState) {};
  FForwardButton->OnClick = [this](TObject*) {
    if (OnForwardClick) OnForwardClick(this);
  };
  FBackwardButton->OnClick = [this](TObject*) {
    if (OnBackwardClick) OnBackwardClick(this);
  };
  FExitButton->OnClick = [this](TObject*) {
    if (OnExitClick) OnExitClick(this);
  };
  FHiliteButton->OnClick = [this](TObject*) {
    if (OnHighLightClick) OnHighLightClick(this);
  };
}

TSearchPanel::~TSearchPanel() = default;

void TSearchPanel::SetColorTo(TColor Value) {
  FColorTo = Value;
  Invalidate();
}

void TSearchPanel::EditChanged(TObject*) {
  const bool any = !FEdit->Text().empty();
  // The buttons are updated before the change is passed on, so they already match the text when
  // the search runs.
  for (TVurAzurButton* b : {FForwardButton, FBackwardButton, FHiliteButton}) b->SetEnabled(any);
  if (OnEditChange) OnEditChange(this);
}

void TSearchPanel::LayoutControls() {
  // Places are given for left-to-right and mirrored otherwise: at a panel width of 600, a button
  // 90 wide at 140 goes to 600 - 90 - 140 = 370. This depends on the panel's current width, so the
  // layout has to run again when that changes.
  const bool rtl = UseRightToLeftAlignment();
  auto place = [&](TControl* c, Integer L, Integer T, Integer W, Integer H) {
    if (rtl) L = Width() - W - L;
    c->SetBounds(L, T, W, H);
  };
  place(FEdit, 25, 6, 110, FEdit->Height());
  auto button = [&](TVurAzurButton* b, Integer L, const String& Cap, const String& Hint) {
    place(b, L, 5, 90, b->Visible() ? 23 : 0);
    b->SetCaption(Cap);
    b->SetHint(Hint);
    b->SetShowHint(!Hint.empty());
    b->SetParentFont(true);
  };
  // The slots are 90 wide with gaps of 5, hence 140, 235 and 330. A hidden button keeps its slot
  // with height 0; only the match-case box moves up, from 425 to 330, when the highlight button is
  // hidden.
  button(FForwardButton, 140, FindNextCaption, HintFindNext);
  button(FBackwardButton, 235, FindPrevCaption, HintFindPrev);
  // The close picture is as big as the room inside the face: it fills it from the top-left.
  place(FExitButton, 3, 5, 18, 18);
  FExitButton->SetHint(HintClose);
  FExitButton->SetShowHint(!HintClose.empty());
  FExitButton->SetShowCaption(false);
  button(FHiliteButton, 330, HighLightCaption, HintHighlight);
  FMatchCase->SetCaption(MatchCaseCaption);
  // Mirrored like the rest: left where it is, the box would cover the mirrored find buttons.
  place(FMatchCase, FHiliteButton->Visible() ? 425 : 330, 8, FMatchCase->Width(), FMatchCase->Visible() ? 18 : 0);
  FMatchCase->SetAlignment(rtl ? taRightJustify : taLeftJustify);
}

void TSearchPanel::CreateWnd() {
  // The window is made first, then the children are laid out in it, and only then does the grid's
  // handler run, so it finds a finished bar it can adjust.
  TPanel::CreateWnd();
  LayoutControls();
  if (FGrid->OnCreatedSearchFooter) FGrid->OnCreatedSearchFooter(FGrid);
}

void TSearchPanel::Paint() {
  TPanel::Paint();
  TCanvas* c = Canvas();
  const TRect r = ClientRect();
  c->Brush()->SetColor(Color());
  c->Pen()->SetColor(Color());
  // Without a second colour the face is plain. Otherwise it is banded in 32 steps, one for each
  // row at the bar's usual height of 32.
  if (FColorTo == clNone) {
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(r);
  } else {
    FillBands(c, r, Color(), FColorTo, 32);
  }
  // The dividing line towards the grid is drawn last, because the fill covers the top row too.
  c->Pen()->SetColor(FGrid->GridLineColor());
  c->MoveTo(0, 0);
  c->LineTo(Width(), 0);
}

void RegisterSearchControlClasses() {
  // TPlainStyleButton is not in the list: it is local to this code and created only by the panel's
  // constructor. UnRegisterSearchControlClasses has to name the same classes.
  RegisterClasses({TVurAzurButton::StaticClass(), TDedIzodiVor::StaticClass(), TRetEdit::StaticClass(),
                   TSearchPanel::StaticClass()});
}

void UnRegisterSearchControlClasses() {
  for (TClass c : {TVurAzurButton::StaticClass(), TDedIzodiVor::StaticClass(), TRetEdit::StaticClass(),
                   TSearchPanel::StaticClass()})
    UnRegisterClass(c);
}
