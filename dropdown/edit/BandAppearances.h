// The settings of a drop-down popup's header and footer bands: THeaderAppearance and
// TFooterAppearance (both on TBandAppearance), their button collections THeaderButtons /
// TFooterButtons of THeaderButton / TFooterButton, and TAdvButtonAppearance, the colour set all
// band buttons of one drop-down share. Also TButtonAlignment, TGradientDirection's use here,
// and the band geometry BandButtonArea, BandCaptionRight and ArrangeBandButtons.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "dropdown/edit/DropDownDrawing.h"
#include "platform/classes/Collections.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/MessageBoxes.h"

// The report's view alignment has values of the same names (baLeft, baRight): the namespace
// lets a unit see both. Form descriptions store the plain value names.
namespace BandButtons {
TESSOR_ENUM(TButtonAlignment, baLeft, baRight)
}
using BandButtons::TButtonAlignment;

// ---- Buttons

class THeaderButton : public TCollectionItem {
  TESSOR_CLASS(THeaderButton, TCollectionItem)
 public:
  explicit THeaderButton(TCollection* Collection) : TCollectionItem(Collection) {}
  void Assign(TPersistent* Source) override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value) { FImageIndex = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  // 0 leaves the size to the content.
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { FHeight = Value; }

 private:
  String FCaption;
  Integer FImageIndex = -1;
  bool FEnabled = true;
  Integer FWidth = 0;
  Integer FHeight = 0;
};

class TFooterButton : public THeaderButton {
  TESSOR_CLASS(TFooterButton, THeaderButton)
 public:
  explicit TFooterButton(TCollection* Collection) : THeaderButton(Collection) {}
  void Assign(TPersistent* Source) override;
  // A modal result that closes the popup (mrCancel and the like close it cancelled).
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }

 private:
  TModalResult FModalResult = 0;
};

// A band's buttons; OnChange fires when a button's caption, enabled state or width changes.
class TBandButtons : public TOwnedCollection {
  TESSOR_CLASS(TBandButtons, TOwnedCollection)
 public:
  TBandButtons(TPersistent* AOwner, TClass AItemClass) : TOwnedCollection(AOwner, AItemClass) {}
  THeaderButton* Button(Integer Index) const { return static_cast<THeaderButton*>(Items(Index)); }
  TNotifyEvent OnChange;

 protected:
  void Update(TCollectionItem* Item) override;
};

class THeaderButtons : public TBandButtons {
  TESSOR_CLASS(THeaderButtons, TBandButtons)
 public:
  explicit THeaderButtons(TPersistent* AOwner) : TBandButtons(AOwner, THeaderButton::StaticClass()) {}
  THeaderButton* Add() { return static_cast<THeaderButton*>(TCollection::Add()); }
};

class TFooterButtons : public TBandButtons {
  TESSOR_CLASS(TFooterButtons, TBandButtons)
 public:
  explicit TFooterButtons(TPersistent* AOwner) : TBandButtons(AOwner, TFooterButton::StaticClass()) {}
  TFooterButton* Add() { return static_cast<TFooterButton*>(TCollection::Add()); }
  TFooterButton* Items(Integer Index) const { return static_cast<TFooterButton*>(TCollection::Items(Index)); }
};

// ---- Band settings

class TBandAppearance : public TPersistent {
  TESSOR_CLASS(TBandAppearance, TPersistent)
 public:
  ~TBandAppearance() override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value) { FColorTo = Value; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value) { FCaption = Value; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(TGradientDirection Value) { FGradientDirection = Value; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  Integer Height() const { return FHeight; }
  // A changed height is reported like a change of visibility, so an existing band takes it.
  void SetHeight(Integer Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { FBorderColor = Value; }
  Integer BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(Integer Value) { FBorderWidth = Value; }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value) { FImageIndex = Value; }
  TBandButtons* Buttons() const { return FButtons.get(); }
  void SetButtons(TBandButtons* Value) { FButtons->Assign(Value); }
  TButtonAlignment ButtonAlignment() const { return FButtonAlignment; }
  void SetButtonAlignment(TButtonAlignment Value) { FButtonAlignment = Value; }
  // The footer's size grip (a header has none).
  bool SizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value) { FSizeGrip = Value; }

  // Colours, font and gradient only.
  void AssignColors(TPersistent* Source);
  void Assign(TPersistent* Source) override;

  TNotifyEvent OnChange;
  TNotifyEvent OnButtonsChanged;

 protected:
  TBandAppearance(TPersistent* AOwner, std::unique_ptr<TBandButtons> Buttons, bool Footer);
  TPersistent* GetOwner() const override { return FOwner; }

 private:
  TPersistent* FOwner;
  TColor FColor = TColor(0xC0C0C0);
  TColor FColorTo = TColor(0xFFFFFF);
  String FCaption;
  std::unique_ptr<TFont> FFont;
  TGradientDirection FGradientDirection = gdVertical;
  bool FVisible = true;
  Integer FHeight = 22;
  TColor FBorderColor = TColor(0);
  Integer FBorderWidth = 1;
  Integer FImageIndex = -1;
  std::unique_ptr<TBandButtons> FButtons;
  TButtonAlignment FButtonAlignment = BandButtons::baRight;
  bool FSizeGrip;
  bool FFooter;
};

class THeaderAppearance : public TBandAppearance {
  TESSOR_CLASS(THeaderAppearance, TBandAppearance)
 public:
  explicit THeaderAppearance(TPersistent* AOwner);
};

class TFooterAppearance : public TBandAppearance {
  TESSOR_CLASS(TFooterAppearance, TBandAppearance)
 public:
  explicit TFooterAppearance(TPersistent* AOwner);
};

// ---- Button colours

class TAdvButtonAppearance : public TPersistent {
  TESSOR_CLASS(TAdvButtonAppearance, TPersistent)
 public:
  TAdvButtonAppearance();
  ~TAdvButtonAppearance() override;
  void Assign(TPersistent* Source) override;

#define TESSOR_BUTTON_COLOR(Name)                            \
  TColor Name() const { return F##Name; }                    \
  void Set##Name(TColor Value) { SetColorField(F##Name, Value); }
  TESSOR_BUTTON_COLOR(BorderColor)
  TESSOR_BUTTON_COLOR(BorderColorHot)
  TESSOR_BUTTON_COLOR(BorderColorDown)
  TESSOR_BUTTON_COLOR(BorderColorDisabled)
  TESSOR_BUTTON_COLOR(BorderColorChecked)
  TESSOR_BUTTON_COLOR(Color)
  TESSOR_BUTTON_COLOR(ColorTo)
  TESSOR_BUTTON_COLOR(ColorDown)
  TESSOR_BUTTON_COLOR(ColorDownTo)
  TESSOR_BUTTON_COLOR(ColorHot)
  TESSOR_BUTTON_COLOR(ColorHotTo)
  TESSOR_BUTTON_COLOR(ColorChecked)
  TESSOR_BUTTON_COLOR(ColorCheckedTo)
  TESSOR_BUTTON_COLOR(ColorDisabled)
  TESSOR_BUTTON_COLOR(ColorDisabledTo)
#undef TESSOR_BUTTON_COLOR
  TGradientDirection Gradient() const { return FGradient; }
  void SetGradient(TGradientDirection Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }

  TNotifyEvent OnChange;

 private:
  void SetColorField(TColor& Field, TColor Value);
  TColor FBorderColor = clNone;
  TColor FBorderColorHot = TColor(0x808080);
  TColor FBorderColorDown = TColor(0x800000);
  TColor FBorderColorDisabled = TColor(0x808080);
  TColor FBorderColorChecked = TColor(0xFF0000);
  TColor FColor = clNone;
  TColor FColorTo = clNone;
  TColor FColorDown = TColor(0xF5D8CA);
  TColor FColorDownTo = TColor(0xF9BDA0);
  TColor FColorHot = TColor(0xF5F0E1);
  TColor FColorHotTo = TColor(0xF9D2B2);
  TColor FColorChecked = TColor(0xF5D8CA);
  TColor FColorCheckedTo = TColor(0xF9BDA0);
  TColor FColorDisabled = TColor(0xF2F2F2);
  TColor FColorDisabledTo = clNone;
  TGradientDirection FGradient = gdVertical;
  std::unique_ptr<TFont> FFont;
};

// ---- Band geometry

// Where a band's buttons go inside its client rectangle: 2 pixels in, 3 from a header's
// bottom line, and 14 from a footer's right edge when it shows a size grip.
TRect BandButtonArea(const TRect& Client, bool Footer, bool HasSizeGrip);
// Lefts and tops of buttons of the given sizes in Area: baRight puts the first button
// rightmost, baLeft leftmost; they touch and are centred in the area's height.
std::vector<TPoint> ArrangeBandButtons(const TRect& Area, const std::vector<TPoint>& Sizes,
                                       TButtonAlignment Alignment);

// Class and property registration of the band settings.
void InitBandAppearancesUnit();
