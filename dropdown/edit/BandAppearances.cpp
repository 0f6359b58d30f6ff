/*
 * Keeps the settings of a popup's header and footer bands and the colours their buttons share, and
 * works out where band buttons go. A changed button reports to its collection, whose Update raises
 * OnChange; the band passes that on as OnButtonsChanged, while a new height or visibility of the
 * band itself is raised as the band's own OnChange. The other band values are stored without a
 * notice, so a listener sees them when it next reads the settings. The geometry functions depend
 * on their arguments alone, and the registration at the end publishes the properties with defaults
 * that repeat the initial field values.
 */
#include "dropdown/edit/BandAppearances.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"

TESSOR_IMPLEMENT_CLASS(THeaderButton, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TFooterButton, THeaderButton)
TESSOR_IMPLEMENT_CLASS(TBandButtons, TOwnedCollection)
TESSOR_IMPLEMENT_CLASS(THeaderButtons, TBandButtons)
TESSOR_IMPLEMENT_CLASS(TFooterButtons, TBandButtons)
TESSOR_IMPLEMENT_CLASS(TBandAppearance, TPersistent)
TESSOR_IMPLEMENT_CLASS(THeaderAppearance, TBandAppearance)
TESSOR_IMPLEMENT_CLASS(TFooterAppearance, TBandAppearance)
TESSOR_IMPLEMENT_CLASS(TAdvButtonAppearance, TPersistent)

// ---- Buttons -------------------------------------------------------------------------------

void THeaderButton::SetCaption(const String& Value) {
  // An equal caption stops here and raises no notification. A new one travels through Changed to
  // TBandButtons::Update and on to the band's listener.
  if (Value == FCaption) return;
  FCaption = Value;
  Changed(false);
}

void THeaderButton::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Changed(false);
}

// Width notifies, unlike height and image index, whose setters just store the value: a listener
// that lays the band out again hears of a width but not of those two.
void THeaderButton::SetWidth(Integer Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  Changed(false);
}

void THeaderButton::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<THeaderButton*>(Source);
  // The classes must match exactly: a footer button given to a header button is left to the base
  // class, although it is a THeaderButton by inheritance.
  if (!s || s->ClassType() != ClassType()) return TCollectionItem::Assign(Source);
  // Caption, enabled state and width each notify when they differ, so one copy can raise up to
  // three changes.
  SetCaption(s->Caption());
  SetImageIndex(s->ImageIndex());
  SetEnabled(s->Enabled());
  SetWidth(s->Width());
  SetHeight(s->Height());
}

void TFooterButton::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TFooterButton*>(Source);
  if (!s) return TCollectionItem::Assign(Source);
  // The shared part is copied first, under the exact class check of THeaderButton::Assign; the
  // modal result follows and raises no change.
  THeaderButton::Assign(Source);
  SetModalResult(s->ModalResult());
}

void TBandButtons::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  // The listener gets the collection, not the item: it learns that something changed and has to
  // read the buttons again.
  if (OnChange) OnChange(this);
}

// ---- Band settings -------------------------------------------------------------------------

TBandAppearance::TBandAppearance(TPersistent* AOwner, std::unique_ptr<TBandButtons> Buttons, bool Footer)
    : FOwner(AOwner), FFont(std::make_unique<TFont>()), FButtons(std::move(Buttons)), FSizeGrip(Footer),
      FFooter(Footer) {
  // A header names its font here; a footer keeps the name a new TFont starts with.
  if (!Footer) FFont->SetName(u"Tahoma");
  // OnButtonsChanged is looked up when the buttons change, so the owner can attach it after
  // construction. The collection belongs to the band, which makes the captured pointer valid as
  // long as the collection lives.
  FButtons->OnChange = [this](TObject*) {
    if (OnButtonsChanged) OnButtonsChanged(this);
  };
}

TBandAppearance::~TBandAppearance() = default;

void TBandAppearance::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  if (OnChange) OnChange(this);
}

void TBandAppearance::SetHeight(Integer Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  if (OnChange) OnChange(this);
}

void TBandAppearance::AssignColors(TPersistent* Source) {
  auto* s = dynamic_cast<TBandAppearance*>(Source);
  // Header and footer settings do not mix: a source of the other kind, or of another class, is
  // ignored without an error.
  if (!s || s->FFooter != FFooter) return;
  // The fields are written directly, so OnChange stays silent; a caller that wants the new colours
  // on screen has to repaint.
  FColorTo = s->FColorTo;
  FColor = s->FColor;
  FBorderColor = s->FBorderColor;
  FFont->Assign(s->FFont.get());
  FGradientDirection = s->FGradientDirection;
}

void TBandAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TBandAppearance*>(Source);
  if (!s || s->FFooter != FFooter) return;
  AssignColors(s);
  FCaption = s->FCaption;
  FImageIndex = s->FImageIndex;
  FBorderWidth = s->FBorderWidth;
  FSizeGrip = s->FSizeGrip;
  // Height and visibility go through their setters and may raise OnChange, by which time colours,
  // caption and image are already the new ones.
  SetHeight(s->FHeight);
  SetVisible(s->FVisible);
  // The alignment is set before the buttons are copied, so a listener that rebuilds on the
  // buttons' change reads the new alignment.
  FButtonAlignment = s->FButtonAlignment;
  FButtons->Assign(s->FButtons.get());
}

// The button collection gets the band's owner as its own owner, not the band.
THeaderAppearance::THeaderAppearance(TPersistent* AOwner)
    : TBandAppearance(AOwner, std::make_unique<THeaderButtons>(AOwner), false) {}

TFooterAppearance::TFooterAppearance(TPersistent* AOwner)
    : TBandAppearance(AOwner, std::make_unique<TFooterButtons>(AOwner), true) {}

// ---- Button colours ------------------------------------------------------------------------

TAdvButtonAppearance::TAdvButtonAppearance() : FFont(std::make_unique<TFont>()) {
  FFont->SetName(u"Tahoma");
}

TAdvButtonAppearance::~TAdvButtonAppearance() = default;

// The colour setters of the header's macro all end here, each handing in its field by reference;
// an equal value raises nothing.
void TAdvButtonAppearance::SetColorField(TColor& Field, TColor Value) {
  if (Field == Value) return;
  Field = Value;
  if (OnChange) OnChange(this);
}

void TAdvButtonAppearance::SetGradient(TGradientDirection Value) {
  if (Value == FGradient) return;
  FGradient = Value;
  if (OnChange) OnChange(this);
}

void TAdvButtonAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TAdvButtonAppearance*>(Source);
  if (!s) return TPersistent::Assign(Source);
  // Each setter compares and notifies for itself: a copy onto equal settings raises nothing, one
  // that differs throughout raises OnChange sixteen times, for fifteen colours and the gradient.
  SetColor(s->Color());
  SetColorTo(s->ColorTo());
  SetColorHot(s->ColorHot());
  SetColorHotTo(s->ColorHotTo());
  SetColorDown(s->ColorDown());
  SetColorDownTo(s->ColorDownTo());
  SetColorChecked(s->ColorChecked());
  SetColorCheckedTo(s->ColorCheckedTo());
  SetColorDisabled(s->ColorDisabled());
  SetColorDisabledTo(s->ColorDisabledTo());
  SetBorderColor(s->BorderColor());
  SetBorderColorHot(s->BorderColorHot());
  SetBorderColorDown(s->BorderColorDown());
  SetBorderColorChecked(s->BorderColorChecked());
  SetBorderColorDisabled(s->BorderColorDisabled());
  SetGradient(s->Gradient());
}

// ---- Band geometry -------------------------------------------------------------------------

TRect BandButtonArea(const TRect& C, bool Footer, bool HasSizeGrip) {
  // A header ignores HasSizeGrip. A client of (0, 0, 200, 22) gives (2, 2, 198, 19) here; as a
  // footer with a grip it gives (2, 2, 186, 20).
  if (!Footer) return TRect(C.Left + 2, C.Top + 2, C.Right - 2, C.Bottom - 3);
  return TRect(C.Left + 2, C.Top + 2, C.Right - (HasSizeGrip ? 14 : 2), C.Bottom - 2);
}

std::vector<TPoint> ArrangeBandButtons(const TRect& A, const std::vector<TPoint>& Sizes,
                                       TButtonAlignment Alignment) {
  std::vector<TPoint> result;
  // In an area from 2 to 198, widths 50 and 40 get the lefts 148 and 108 with baRight, and 2 and
  // 52 with baLeft.
  Integer x = Alignment == BandButtons::baRight ? A.Right : A.Left;
  for (const TPoint& s : Sizes) {
    // A button taller than the area counts as just as tall. In an area from 2 to 20 that makes 18,
    // half the rest is 1, and the limit below lifts the top back to 2.
    const Integer h = std::min(s.Y, A.Height());
    // Half of what the area's bottom leaves, not centred in the area: a lower button sits a
    // pixel higher than the middle.
    const Integer top = std::max(A.Top, (A.Bottom - h) / 2);
    if (Alignment == BandButtons::baRight) {
      // From the right the width comes off before the position is stored; from the left it is
      // added afterwards. Nothing stops x at the area's far edge, so buttons that are too wide
      // together run past it.
      x -= s.X;
      result.push_back(TPoint(x, top));
    } else {
      result.push_back(TPoint(x, top));
      x += s.X;
    }
  }
  // The positions stand in the order of Sizes, so the caller can match them by index.
  return result;
}

// ---- Registration --------------------------------------------------------------------------

void InitBandAppearancesUnit() {
  using B = THeaderButton;
  // Each Default here repeats the initial value of its field in the class; change the two
  // together.
  RegisterClassProps<B>([](TPropRegistrar<B>& r) {
    r.Property(u"Caption", &B::Caption, &B::SetCaption);
    r.Property(u"ImageIndex", &B::ImageIndex, &B::SetImageIndex).Default(-1);
    r.Property(u"Enabled", &B::Enabled, &B::SetEnabled).Default(true);
    r.Property(u"Width", &B::Width, &B::SetWidth).Default(0);
    r.Property(u"Height", &B::Height, &B::SetHeight).Default(0);
  });
  using F = TFooterButton;
  RegisterClassProps<F>([](TPropRegistrar<F>& r) {
    r.Property(u"ModalResult", &F::ModalResult, &F::SetModalResult).Default(0);
  });
  using A = TBandAppearance;
  RegisterClassProps<A>([](TPropRegistrar<A>& r) {
    r.Property(u"Color", &A::Color, &A::SetColor).Type(ColorTypeInfo()).Default(TColor(0xC0C0C0));
    r.Property(u"ColorTo", &A::ColorTo, &A::SetColorTo).Type(ColorTypeInfo()).Default(TColor(0xFFFFFF));
    r.Property(u"Caption", &A::Caption, &A::SetCaption);
    r.Property(u"Font", &A::Font, &A::SetFont);
    r.Property(u"GradientDirection", &A::GradientDirection, &A::SetGradientDirection).Default(gdVertical);
    r.Property(u"Visible", &A::Visible, &A::SetVisible).Default(true);
    r.Property(u"Height", &A::Height, &A::SetHeight).Default(22);
    r.Property(u"BorderColor", &A::BorderColor, &A::SetBorderColor).Type(ColorTypeInfo()).Default(TColor(0));
    r.Property(u"BorderWidth", &A::BorderWidth, &A::SetBorderWidth).Default(1);
    r.Property(u"ImageIndex", &A::ImageIndex, &A::SetImageIndex).Default(-1);
    r.Property(u"Buttons", &A::Buttons, &A::SetButtons);
    r.Property(u"ButtonAlignment", &A::ButtonAlignment, &A::SetButtonAlignment).Default(BandButtons::baRight);
  });
  using FA = TFooterAppearance;
  RegisterClassProps<FA>([](TPropRegistrar<FA>& r) {
    // Published for the footer alone, though the accessor sits in the base class. The default fits
    // because the constructor starts the grip as true for a footer.
    r.Property(u"SizeGrip", &FA::SizeGrip, &FA::SetSizeGrip).Default(true);
  });
  using BA = TAdvButtonAppearance;
  RegisterClassProps<BA>([](TPropRegistrar<BA>& r) {
    r.Property(u"BorderColor", &BA::BorderColor, &BA::SetBorderColor).Type(ColorTypeInfo()).Default(clNone);
    // Colours that start with a value of their own, like this one, are registered without a
    // default. The checked colours are not published and can be set from code only.
    r.Property(u"BorderColorHot", &BA::BorderColorHot, &BA::SetBorderColorHot).Type(ColorTypeInfo());
    r.Property(u"BorderColorDown", &BA::BorderColorDown, &BA::SetBorderColorDown).Type(ColorTypeInfo());
    r.Property(u"BorderColorDisabled", &BA::BorderColorDisabled, &BA::SetBorderColorDisabled).Type(ColorTypeInfo());
    r.Property(u"Color", &BA::Color, &BA::SetColor).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"ColorTo", &BA::ColorTo, &BA::SetColorTo).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"ColorDisabled", &BA::ColorDisabled, &BA::SetColorDisabled).Type(ColorTypeInfo());
    r.Property(u"ColorDisabledTo", &BA::ColorDisabledTo, &BA::SetColorDisabledTo).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"ColorDown", &BA::ColorDown, &BA::SetColorDown).Type(ColorTypeInfo());
    r.Property(u"ColorDownTo", &BA::ColorDownTo, &BA::SetColorDownTo).Type(ColorTypeInfo());
    r.Property(u"ColorHot", &BA::ColorHot, &BA::SetColorHot).Type(ColorTypeInfo());
    r.Property(u"ColorHotTo", &BA::ColorHotTo, &BA::SetColorHotTo).Type(ColorTypeInfo());
    r.Property(u"Font", &BA::Font, &BA::SetFont);
    r.Property(u"Gradient", &BA::Gradient, &BA::SetGradient).Default(gdVertical);
  });
  // Lists the classes used as they are; the common band base and the button collections are left
  // out.
  RegisterClasses({THeaderButton::StaticClass(), TFooterButton::StaticClass(), THeaderAppearance::StaticClass(),
                   TFooterAppearance::StaticClass(), TAdvButtonAppearance::StaticClass()});
}
