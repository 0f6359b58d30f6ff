/*
 * Holds the look of a menu as a tree of small settings objects under one styler component, and
 * publishes their properties by name. The styler's constructor creates the parts, and its SetMenu
 * hands one menu to those that keep a menu link, so that a part can reach the menu by itself.
 * Setters that must show their effect end in MenuChanged, which goes through RebuildMenu and the
 * IAdvMenu interface to UpdateItems. Assign copies values and the contents of owned fonts,
 * pictures and bitmaps; the menu link is not copied, so an object stays attached to its own menu.
 * InitMenuAppearanceUnit registers the properties.
 */
#include "chrome/MenuAppearance.h"

#include "chrome/StylePresets.h"
#include "platform/classes/TypInfo.h"
#include "platform/rtl/Formatting.h"
#include "platform/ui/controls/Forms.h"
#include "platform/ui/controls/Menus.h"

using namespace AdvMenus;

// Each pair names a class and its parent and has to agree with the C++ inheritance: five kinds of
// bar stand under TGradientBar, and TSideBar stands under TBarCaption.
TESSOR_IMPLEMENT_CLASS(TGradientBar, TPersistent)
TESSOR_IMPLEMENT_CLASS(TIconBar, TGradientBar)
TESSOR_IMPLEMENT_CLASS(TSelectedItem, TGradientBar)
TESSOR_IMPLEMENT_CLASS(TRootItem, TGradientBar)
TESSOR_IMPLEMENT_CLASS(TBackground, TGradientBar)
TESSOR_IMPLEMENT_CLASS(TSeparator, TGradientBar)
TESSOR_IMPLEMENT_CLASS(TMenuGlyphs, TPersistent)
TESSOR_IMPLEMENT_CLASS(TBarCaption, TPersistent)
TESSOR_IMPLEMENT_CLASS(TSideBar, TBarCaption)
TESSOR_IMPLEMENT_CLASS(TButtonAppearance, TPersistent)
TESSOR_IMPLEMENT_CLASS(TCustomAdvMenuStyler, TComponent)

namespace {

// The throw ends the call, and [[noreturn]] lets the colour getters below finish on BadIndex
// without a return value of their own. Index 5 gives the text "Invalid property index 5.".
[[noreturn]] void BadIndex(Integer Index) {
  throw EInvalidPropertyIndex(u"Invalid property index " + IntToStr(Index) + u".");
}

// A menu that does not offer IAdvMenu is passed over without an error, so these settings can be
// attached to a plain TMenu and then simply cause no rebuild.
void RebuildMenu(TMenu* Menu) {
  if (IAdvMenu* m = GetAdvMenuIntf(Menu)) m->UpdateItems();
}

// The platform menu font two points smaller.
void AssignNotesFont(TFont* Font) {
  // The menu font is copied first, so the reduction starts from its size each time and repeated
  // calls do not shrink the font further: 9 points always give 7. Where AssignMenuFont has no font
  // to copy, the two points come off the size the font already has.
  AssignMenuFont(Font);
  Font->SetSize(Font->Size() - 2);
}

}  // namespace

// The cast does no checking at run time, so the IID asked for and the type cast to must stay a
// matching pair. The result is null when the interface is not found, and RebuildMenu tests for
// that.
IAdvMenu* GetAdvMenuIntf(TMenu* Menu) { return static_cast<IAdvMenu*>(QueryObjectInterface(Menu, IAdvMenu::IID)); }

// Without a Screen, or when it has no menu font, the target font keeps its present settings. This
// lets the constructors below call it without testing for a Screen themselves.
void AssignMenuFont(TFont* Font) {
  if (Screen && Screen->MenuFont()) Font->Assign(Screen->MenuFont());
}

// ---- TGradientBar

TGradientBar::TGradientBar() = default;

// The cast accepts every class derived from TGradientBar, so one kind of bar can take the two
// colours and the direction of another. Derived classes rely on this when the source is a bar of a
// different kind.
void TGradientBar::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TGradientBar*>(Source)) {
    FColor = s->FColor;
    FColorTo = s->FColorTo;
    FGradientDirection = s->FGradientDirection;
    return;
  }
  TPersistent::Assign(Source);
}

// Index 0 is the start colour and 1 the end colour; anything else throws.
TColor TGradientBar::GetColor(Integer Index) const {
  if (Index == 0) return FColor;
  if (Index == 1) return FColorTo;
  BadIndex(Index);
}

// Takes the same index pair as GetColor. A bad index throws before either colour is touched.
void TGradientBar::SetColor(Integer Index, TColor Value) {
  if (Index == 0) FColor = Value;
  else if (Index == 1) FColorTo = Value;
  else BadIndex(Index);
}

// FMenu is whatever SetMenu last stored, so a setter called on a part that is not attached to an
// advanced menu changes the value and rebuilds nothing.
void TGradientBar::MenuChanged() { RebuildMenu(FMenu); }

// ---- Check and radio colours

#define TESSOR_CHECK_RADIO_IMPL(Class)                                      \
  TColor Class::GetCheckColor(Integer Index) const {                        \
    if (Index == 0) return FCR.CheckColor;                                  \
    if (Index == 1) return FCR.CheckColorTo;                                \
    BadIndex(Index);                                                        \
  }                                                                         \
  void Class::SetCheckColor(Integer Index, TColor Value) {                  \
    if (Index == 0) FCR.CheckColor = Value;                                 \
    else if (Index == 1) FCR.CheckColorTo = Value;                          \
    else BadIndex(Index);                                                   \
  }                                                                         \
  TColor Class::GetRadioColor(Integer Index) const {                        \
    if (Index == 0) return FCR.RadioColor;                                  \
    if (Index == 1) return FCR.RadioColorTo;                                \
    BadIndex(Index);                                                        \
  }                                                                         \
  void Class::SetRadioColor(Integer Index, TColor Value) {                  \
    if (Index == 0) FCR.RadioColor = Value;                                 \
    else if (Index == 1) FCR.RadioColorTo = Value;                          \
    else BadIndex(Index);                                                   \
  }

// The four indexed accessors are stamped out for both classes because each keeps its own FCR
// record, which TGradientBar does not have. Index 0 is the start and 1 the end of the mark's
// gradient: SetRadioColor(1, v) on the icon bar writes FCR.RadioColorTo of that bar only. A
// further class needs an FCR member with the same field names.
TESSOR_CHECK_RADIO_IMPL(TIconBar)
TESSOR_CHECK_RADIO_IMPL(TSelectedItem)
#undef TESSOR_CHECK_RADIO_IMPL

// ---- TIconBar

TIconBar::TIconBar() {
  // These overwrite the values the TGradientBar constructor left, which has already run by now.
  // They are written straight to the fields, as no menu is attached yet and there is nothing to
  // rebuild.
  FColor = TColor(0xFFF9F9);
  FColorTo = TColor(0xBBA0A1);
  FGradientDirection = gdHorizontal;
}

void TIconBar::Assign(TPersistent* Source) {
  // Only another icon bar brings the size, the separator colour and the mark colours. Any other
  // gradient bar fails this cast and goes on to TGradientBar::Assign, which takes its two colours
  // and direction.
  if (auto* s = dynamic_cast<TIconBar*>(Source)) {
    FCR = s->FCR;
    // Going through SetSize keeps the lower limit and rebuilds the menu this bar is attached to,
    // which a plain copy of the field would not do.
    SetSize(s->FSize);
    FSeparatorColor = s->FSeparatorColor;
    return;
  }
  TGradientBar::Assign(Source);
}

void TIconBar::SetSize(Integer Value) {
  // The size is never below 16: a value of 10, or a negative one, is stored as 16, while 24 stays
  // 24. Code that reads FSize can count on this as long as writes come through here.
  FSize = std::max(Value, 16);
  MenuChanged();
}

// ---- TSelectedItem

TSelectedItem::TSelectedItem() : FFont(std::make_unique<TFont>()), FNotesFont(std::make_unique<TFont>()) {
  FColor = TColor(0xC2EEFF);
  // One value serves both marks, so a check and a radio mark start out with the same start colour.
  // The end colours keep the initial values of the FCR record.
  FCR.CheckColor = FCR.RadioColor = TColor(0x3E80FE);
  AssignMenuFont(FFont.get());
  // The colour has to follow AssignMenuFont, since assigning a font copies its colour too and
  // would overwrite one set earlier. The same holds for the notes font below.
  FFont->SetColor(clWindowText);
  AssignNotesFont(FNotesFont.get());
  FNotesFont->SetColor(clWindowText);
}

void TSelectedItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSelectedItem*>(Source)) {
    FColorMirror = s->FColorMirror;
    FColorMirrorTo = s->FColorMirrorTo;
    FBorderColor = s->FBorderColor;
    // Copies the font's contents into the font owned here. The two items never share a font
    // object, so a later change to one does not show in the other.
    FFont->Assign(s->FFont.get());
    FUseSystemFont = s->FUseSystemFont;
    // The check colours and direction, and every radio setting (the check border stays).
    FCR.CheckColor = s->FCR.CheckColor;
    FCR.CheckColorTo = s->FCR.CheckColorTo;
    FCR.CheckGradientDirection = s->FCR.CheckGradientDirection;
    FCR.RadioColor = s->FCR.RadioColor;
    FCR.RadioColorTo = s->FCR.RadioColorTo;
    FCR.RadioBorder = s->FCR.RadioBorder;
    FCR.RadioGradientDirection = s->FCR.RadioGradientDirection;
    return;
  }
  TGradientBar::Assign(Source);
}

// The value is copied, not adopted: the caller keeps its own font, and pointers to FFont obtained
// earlier stay valid.
void TSelectedItem::SetFont(TFont* Value) {
  FFont->Assign(Value);
  MenuChanged();
}

void TSelectedItem::SetNotesFont(TFont* Value) {
  FNotesFont->Assign(Value);
  MenuChanged();
}

// Only the flag is stored before the rebuild, and FFont keeps its contents. TRootItem differs
// here, as its setter also reloads the font.
void TSelectedItem::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  MenuChanged();
}

// ---- TRootItem

TRootItem::TRootItem() : FFont(std::make_unique<TFont>()) {
  FColor = TColor(0xE5D7D7);
  FColorTo = TColor(0xF7F2F2);
  FGradientDirection = gdHorizontal;
  // The font is taken once, at construction. A later change of the platform's menu font reaches it
  // only through UpdateFont.
  AssignMenuFont(FFont.get());
}

void TRootItem::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TRootItem*>(Source)) {
    FFont->Assign(s->FFont.get());
    FUseSystemFont = s->FUseSystemFont;
    FSelected[0] = s->FSelected[0];
    FSelected[1] = s->FSelected[1];
    FSelectedGradientDirection = s->FSelectedGradientDirection;
    FSelectedBorderColor = s->FSelectedBorderColor;
    FSelectedTextColor = s->FSelectedTextColor;
    FHover[0] = s->FHover[0];
    FHover[1] = s->FHover[1];
    FHoverGradientDirection = s->FHoverGradientDirection;
    FHoverBorderColor = s->FHoverBorderColor;
    FHoverTextColor = s->FHoverTextColor;
    FSelected[2] = s->FSelected[2];
    FSelected[3] = s->FSelected[3];
    return;
  }
  TGradientBar::Assign(Source);
}

void TRootItem::SetFont(TFont* Value) {
  FFont->Assign(Value);
  MenuChanged();
}

// Turning the flag on replaces the contents of FFont with the platform menu font, so a custom font
// is lost. Turning it off leaves FFont as it is and does not bring the custom font back. The flag
// must be set before UpdateFont, which reads it, and the rebuild comes last so that it sees the
// new font.
void TRootItem::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  UpdateFont();
  MenuChanged();
}

// Indexes 0 to 3 are the colour, its end colour, the mirror colour and the mirror end colour, in
// the order of the names registered in InitMenuAppearanceUnit. The range test comes first because
// FSelected is a plain indexed store.
TColor TRootItem::GetSelectedColor(Integer Index) const {
  if (Index < 0 || Index > 3) BadIndex(Index);
  return FSelected[Index];
}

// A bad index throws before anything is written, so neither the colours nor the menu change.
void TRootItem::SetSelectedColor(Integer Index, TColor Value) {
  if (Index < 0 || Index > 3) BadIndex(Index);
  FSelected[Index] = Value;
  MenuChanged();
}

TColor TRootItem::GetHoverColor(Integer Index) const {
  if (Index < 0 || Index > 3) BadIndex(Index);
  return FHover[Index];
}

// Uses the same order of the four indexes as the selected colours, and likewise rebuilds the menu
// only after a valid write.
void TRootItem::SetHoverColor(Integer Index, TColor Value) {
  if (Index < 0 || Index > 3) BadIndex(Index);
  FHover[Index] = Value;
  MenuChanged();
}

// Does nothing while the system font is off, so it can be called at any time without harming a
// font chosen by the user.
void TRootItem::UpdateFont() {
  if (FUseSystemFont) AssignMenuFont(FFont.get());
}

// ---- TBackground

TBackground::TBackground() { FColor = TColor(0xFFFAFD); }

TBackground::~TBackground() = default;

void TBackground::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TBackground*>(Source)) {
    // Image() creates this object's own picture when needed, and the contents are copied into it.
    // When the source has no picture, an existing one here is emptied, not deleted, so pointers
    // already handed out by Image() remain valid.
    if (s->FImage) Image()->Assign(s->FImage.get());
    else if (FImage) FImage->SetGraphic(nullptr);
    FOffsetX = s->FOffsetX;
    FOffsetY = s->FOffsetY;
    FPosition = s->FPosition;
    FColor = s->FColor;
    FColorTo = s->FColorTo;
    return;
  }
  TGradientBar::Assign(Source);
}

// Creates the picture on first use, so the result is never null, though it may hold no graphic.
// Transparency is set on whichever bitmap is held at the time of the call; tmAuto takes the
// transparent colour from a corner pixel of the bitmap, unlike the menu glyphs, which fix it to
// white. Graphics of other classes are left alone.
TPicture* TBackground::Image() {
  if (!FImage) FImage = std::make_unique<TPicture>();
  if (auto* b = dynamic_cast<TBitmap*>(FImage->Graphic())) {
    b->SetTransparentMode(tmAuto);
    b->SetTransparent(true);
  }
  return FImage.get();
}

void TBackground::SetImage(TPicture* Value) { Image()->Assign(Value); }

// Tests the stored picture directly, because Image() would create one and cannot be called from a
// const method. The order matters: picture, then graphic, then Empty(), each guarding the next
// from a null pointer.
bool TBackground::HasImage() const { return FImage && FImage->Graphic() && !FImage->Graphic()->Empty(); }

TGraphic* TBackground::ImageGraphic() const { return HasImage() ? FImage->Graphic() : nullptr; }

// Created on first use and owned here, so callers must not delete it and may hold the pointer only
// while this object lives.
TBitmap* TBackground::Bitmap() {
  if (!FBitmap) FBitmap = std::make_unique<TBitmap>();
  return FBitmap.get();
}

// Gives the top left corner at which to draw the picture, without clipping or scaling. With Left
// 10, width 100, a picture 40 wide and FOffsetX 5, a left position gives 10 + 5 = 15, a right one
// 10 + 100 - 40 + 5 = 75 and a centred one 10 + 30 + 5 = 45. A picture 120 wide centred with no
// offset starts at 10 - 10 = 0, left of the rectangle.
TPoint TBackground::CalcPicturePosition(const TRect& ARect) const {
  // Without an image there is no size to align, and FImage may be null, so this test must stay
  // ahead of the Width and Height calls.
  if (!HasImage()) return ARect.TopLeft();
  Integer pw = FImage->Width(), ph = FImage->Height();
  Integer l = ARect.Left, t = ARect.Top, w = ARect.Width(), h = ARect.Height();
  switch (FPosition) {
    case bpTopLeft: return TPoint(l + FOffsetX, t + FOffsetY);
    case bpTopRight: return TPoint(l + w - pw + FOffsetX, t + FOffsetY);
    case bpBottomLeft: return TPoint(l + FOffsetX, t + h - ph + FOffsetY);
    case bpBottomRight: return TPoint(l + w - pw + FOffsetX, t + h - ph + FOffsetY);
    case bpTopCenter: return TPoint(l + (w - pw) / 2 + FOffsetX, t + FOffsetY);
    case bpBottomCenter: return TPoint(l + (w - pw) / 2 + FOffsetX, t + h - ph + FOffsetY);
    case bpCenter: return TPoint(l + (w - pw) / 2 + FOffsetX, t + (h - ph) / 2 + FOffsetY);
    // Positions not listed above start at the corner of the rectangle and ignore the offsets.
    default: return TPoint(l, t);
  }
}

// ---- TSeparator

TSeparator::TSeparator() {
  FColor = TColor(0x8F6D6E);
  FGradientDirection = gdHorizontal;
}

void TSeparator::Assign(TPersistent* Source) {
  // There is no return in this branch on purpose of flow: after the separator's own fields,
  // TGradientBar::Assign also runs and copies the colours and direction. Another kind of bar skips
  // the branch and gives only those.
  if (auto* s = dynamic_cast<TSeparator*>(Source)) {
    FWidth = s->FWidth;
    FGradientType = s->FGradientType;
    FGradientWidth = s->FGradientWidth;
    FMargin = s->FMargin;
  }
  TGradientBar::Assign(Source);
}

// ---- TMenuGlyphs

namespace {
// Black shapes on white: white is the transparent colour (the corner pixel may be black).
void MakeGlyphTransparent(TBitmap* B) {
  B->SetTransparentColor(clWhite);
  B->SetTransparentMode(tmFixed);
  B->SetTransparent(true);
}

// The result is never null: when the resource cannot be loaded, the exception stops here and an
// empty bitmap is returned, so creating TMenuGlyphs does not fail and CopyGlyph has a target to
// write to.
std::unique_ptr<TBitmap> LoadGlyph(const Char* Name) {
  auto b = std::make_unique<TBitmap>();
  try {
    b->LoadFromResourceName(Name);
  } catch (const Exception&) {
    // A build without the glyphs draws none.
  }
  MakeGlyphTransparent(b.get());
  return b;
}

// The transparency is set again after the copy, so a bitmap supplied from outside is also drawn
// with white as its transparent colour, whatever settings it came with.
void CopyGlyph(TBitmap* Dest, TBitmap* Source) {
  Dest->Assign(Source);
  MakeGlyphTransparent(Dest);
}
}  // namespace

TMenuGlyphs::TMenuGlyphs()
    : FSubMenu(LoadGlyph(u"ADVSUBMENUITEM")), FCheck(LoadGlyph(u"ADVCHECKITEM")), FRadio(LoadGlyph(u"ADVRADIOITEM")) {}

TMenuGlyphs::~TMenuGlyphs() = default;

void TMenuGlyphs::Assign(TPersistent* Source) {
  // Each glyph is copied into the bitmap already owned here, so the two objects share no bitmaps
  // afterwards.
  if (auto* s = dynamic_cast<TMenuGlyphs*>(Source)) {
    CopyGlyph(FSubMenu.get(), s->FSubMenu.get());
    CopyGlyph(FCheck.get(), s->FCheck.get());
    CopyGlyph(FRadio.get(), s->FRadio.get());
    return;
  }
  TPersistent::Assign(Source);
}

// The three setters copy the given bitmap, which stays the caller's. Its white areas will not be
// painted.
void TMenuGlyphs::SetSubMenu(TBitmap* Value) { CopyGlyph(FSubMenu.get(), Value); }
void TMenuGlyphs::SetCheck(TBitmap* Value) { CopyGlyph(FCheck.get(), Value); }
void TMenuGlyphs::SetRadio(TBitmap* Value) { CopyGlyph(FRadio.get(), Value); }

// ---- TBarCaption

TBarCaption::TBarCaption() : FFont(std::make_unique<TFont>()) {
  FFont->SetName(u"Tahoma");
  FFont->SetSize(14);
  FFont->SetColor(clWhite);
  FFont->SetStyle(TFontStyles{fsBold, fsItalic});
}

TBarCaption::~TBarCaption() = default;

void TBarCaption::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TBarCaption*>(Source)) {
    FOffsetY = s->FOffsetY;
    FAlignment = s->FAlignment;
    FCaption = s->FCaption;
    // Copies into the font owned here, so the two captions can be changed separately afterwards.
    FFont->Assign(s->FFont.get());
    FShadowColor = s->FShadowColor;
    FHighlightColor = s->FHighlightColor;
    FDepth = s->FDepth;
    FDirection = s->FDirection;
    return;
  }
  TPersistent::Assign(Source);
}

void TBarCaption::SetFont(TFont* Value) {
  FFont->Assign(Value);
  MenuChanged();
}

void TBarCaption::MenuChanged() { RebuildMenu(FMenu); }

// ---- TSideBar

TSideBar::TSideBar() : FBackground(std::make_unique<TBackground>()), FImage(std::make_unique<TBackground>()) {}

TSideBar::~TSideBar() = default;

// The side bar's background and image are full TBackground objects with menu links of their own.
// They must follow the bar's menu, null included, or they would go on pointing to the former one.
void TSideBar::SetMenu(TMenu* Value) {
  TBarCaption::SetMenu(Value);
  FBackground->SetMenu(Value);
  FImage->SetMenu(Value);
}

void TSideBar::Assign(TPersistent* Source) {
  if (auto* s = dynamic_cast<TSideBar*>(Source)) {
    FVisible = s->FVisible;
    // The nested Assign calls copy the pictures and colours but leave the menu links of both parts
    // alone.
    FBackground->Assign(s->FBackground.get());
    FImage->Assign(s->FImage.get());
    FPosition = s->FPosition;
    FSize = s->FSize;
    FSplitterWidth = s->FSplitterWidth;
    FSplitterMargin = s->FSplitterMargin;
    FSplitterGradientWidth = s->FSplitterGradientWidth;
    FSplitterGradientType = s->FSplitterGradientType;
    FBorderColor = s->FBorderColor;
  }
  // Runs for a side bar too, as the branch above does not return, and copies the caption, its font
  // and its other text settings. A plain TBarCaption as source gives only these.
  TBarCaption::Assign(Source);
}

// TBackground::Assign does not rebuild the menu itself, so the rebuild is called here, once, after
// all the values are in place.
void TSideBar::SetBackground(TBackground* Value) {
  FBackground->Assign(Value);
  MenuChanged();
}

void TSideBar::SetImage(TBackground* Value) {
  FImage->Assign(Value);
  MenuChanged();
}

// ---- TButtonAppearance

TButtonAppearance::TButtonAppearance() : FCaptionFont(std::make_unique<TFont>()) {
  FCaptionFont->SetName(DefaultUIFontName());
}

TButtonAppearance::~TButtonAppearance() = default;

void TButtonAppearance::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TButtonAppearance*>(Source);
  // A null source or one of another class is ignored, without going on to TPersistent::Assign as
  // the other classes here do.
  if (!s) return;
  FHoverColor = s->FHoverColor;
  FColorTo = s->FColorTo;
  FColor = s->FColor;
  FHoverColorTo = s->FHoverColorTo;
  FDownColorTo = s->FDownColorTo;
  FDownColor = s->FDownColor;
  FDownBorderColor = s->FDownBorderColor;
  FBorderColor = s->FBorderColor;
  FHoverBorderColor = s->FHoverBorderColor;
  FGradientDirection = s->FGradientDirection;
}

void TButtonAppearance::SetCaptionFont(TFont* Value) {
  FCaptionFont->Assign(Value);
  Changed();
}

void TButtonAppearance::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  // Only the font's name is replaced; size, style and colour stay. Switching the flag off keeps
  // the name as it stands.
  if (Value) FCaptionFont->SetName(DefaultUIFontName());
}

// ---- TCustomAdvMenuStyler

TCustomAdvMenuStyler::TCustomAdvMenuStyler(TComponent* AOwner)
    : TComponent(AOwner),
      FSeparator(std::make_unique<TSeparator>()),
      FBackground(std::make_unique<TBackground>()),
      FFont(std::make_unique<TFont>()),
      FIconBar(std::make_unique<TIconBar>()),
      FGlyphs(std::make_unique<TMenuGlyphs>()),
      FRootItem(std::make_unique<TRootItem>()),
      FSelectedItem(std::make_unique<TSelectedItem>()),
      FSideBar(std::make_unique<TSideBar>()),
      FBackgroundBitmap(std::make_unique<TBitmap>()),
      FNotesFont(std::make_unique<TFont>()),
      FButtonAppearance(std::make_unique<TButtonAppearance>()) {
  AssignMenuFont(FFont.get());
  AssignNotesFont(FNotesFont.get());
  // Set last, because AssignNotesFont copies the whole menu font, its colour included, and would
  // overwrite an earlier value.
  FNotesFont->SetColor(TColor(0x808080));
}

TCustomAdvMenuStyler::~TCustomAdvMenuStyler() = default;

void TCustomAdvMenuStyler::Assign(TPersistent* Source) { TComponent::Assign(Source); }

void TCustomAdvMenuStyler::SetMenu(TMenu* Value) {
  // The old menu must be released before FMenu is overwritten, or the styler would stay on its
  // notification list. Setting the same menu again skips this step.
  if (FMenu && FMenu != Value) FMenu->RemoveFreeNotification(this);
  FMenu = Value;
  // Asks the menu to report its destruction, which arrives in Notification; the styler does not
  // own the menu.
  if (FMenu) FMenu->FreeNotification(this);
  // The parts get the value even when it is null, so that detaching the styler also clears their
  // links and no setter can reach a menu that is gone.
  FSeparator->SetMenu(Value);
  FBackground->SetMenu(Value);
  FIconBar->SetMenu(Value);
  FGlyphs->SetMenu(Value);
  FRootItem->SetMenu(Value);
  FSelectedItem->SetMenu(Value);
  FSideBar->SetMenu(Value);
}

void TCustomAdvMenuStyler::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // When the attached menu is being destroyed, SetMenu(nullptr) clears the link here and in the
  // parts. Without it, the next setter would call RebuildMenu on a freed object. Removal of other
  // components is ignored.
  if (Operation == opRemove && AComponent == FMenu) SetMenu(nullptr);
}

void TCustomAdvMenuStyler::MenuChanged() { RebuildMenu(FMenu); }

void TCustomAdvMenuStyler::SetAntiAlias(TAntiAlias Value) {
  FAntiAlias = Value;
  MenuChanged();
}

// Copies the settings into the side bar owned here, which keeps its own menu link, and then
// rebuilds once for the whole set.
void TCustomAdvMenuStyler::SetSideBar(TSideBar* Value) {
  FSideBar->Assign(Value);
  MenuChanged();
}

void TCustomAdvMenuStyler::SetFont(TFont* Value) {
  FFont->Assign(Value);
  MenuChanged();
}

void TCustomAdvMenuStyler::SetNotesFont(TFont* Value) {
  FNotesFont->Assign(Value);
  MenuChanged();
}

void TCustomAdvMenuStyler::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  MenuChanged();
}

// ---- Published properties

namespace {

// The check and radio marks' colours, which the icon bar and the selected item both keep.
template <class T>
void PublishCheckRadio(TPropRegistrar<T>& r) {
  // Lambdas are used so that the same code serves both classes through T. The writers go through
  // the setters, and so follow any rule those apply.
  r.Property(
       u"CheckColor", [](T* o) { return o->CheckColor(); }, [](T* o, TColor v) { o->SetCheckColor(v); })
      .Type(ColorTypeInfo());
  r.Property(
       u"CheckColorTo", [](T* o) { return o->CheckColorTo(); }, [](T* o, TColor v) { o->SetCheckColorTo(v); })
      .Type(ColorTypeInfo());
  r.Property(
       u"CheckBorder", [](T* o) { return o->CheckBorder(); }, [](T* o, TColor v) { o->SetCheckBorder(v); })
      .Type(ColorTypeInfo());
  r.Property(
       u"CheckGradientDirection", [](T* o) { return o->CheckGradientDirection(); },
       [](T* o, AdvMenus::TGradientDirection v) { o->SetCheckGradientDirection(v); })
      .Default(AdvMenus::gdVertical);
  r.Property(
       u"RadioColor", [](T* o) { return o->RadioColor(); }, [](T* o, TColor v) { o->SetRadioColor(v); })
      .Type(ColorTypeInfo());
  r.Property(
       u"RadioColorTo", [](T* o) { return o->RadioColorTo(); }, [](T* o, TColor v) { o->SetRadioColorTo(v); })
      .Type(ColorTypeInfo());
  r.Property(
       u"RadioBorder", [](T* o) { return o->RadioBorder(); }, [](T* o, TColor v) { o->SetRadioBorder(v); })
      .Type(ColorTypeInfo());
  r.Property(
       u"RadioGradientDirection", [](T* o) { return o->RadioGradientDirection(); },
       [](T* o, AdvMenus::TGradientDirection v) { o->SetRadioGradientDirection(v); })
      .Default(AdvMenus::gdVertical);
}

}  // namespace

// Registers base classes ahead of the classes derived from them, and a derived class lists only
// what it adds: Color, ColorTo and GradientDirection appear once, under TGradientBar. In the
// component model followed here, Default describes the value a new object starts with and does not
// set it, so the two must be changed together.
void InitMenuAppearanceUnit() {
  RegisterClassProps<TGradientBar>([](TPropRegistrar<TGradientBar>& r) {
    r.Property(u"Color", [](TGradientBar* o) { return o->Color(); }, [](TGradientBar* o, TColor v) { o->SetColor(v); })
        .Type(ColorTypeInfo());
    r.Property(u"ColorTo", [](TGradientBar* o) { return o->ColorTo(); },
               [](TGradientBar* o, TColor v) { o->SetColorTo(v); })
        .Type(ColorTypeInfo());
    r.Property(u"GradientDirection", &TGradientBar::GradientDirection, &TGradientBar::SetGradientDirection);
  });
  RegisterClassProps<TIconBar>([](TPropRegistrar<TIconBar>& r) {
    // Writing goes through SetSize, so a size read from a stored form is also raised to at least
    // 16.
    r.Property(u"Size", &TIconBar::Size, &TIconBar::SetSize).Default(24);
    r.Property(u"SeparatorColor", &TIconBar::SeparatorColor, &TIconBar::SetSeparatorColor).Type(ColorTypeInfo());
    PublishCheckRadio(r);
  });
  RegisterClassProps<TSelectedItem>([](TPropRegistrar<TSelectedItem>& r) {
    r.Property(u"BorderColor", &TSelectedItem::BorderColor, &TSelectedItem::SetBorderColor).Type(ColorTypeInfo());
    r.Property(u"ColorMirror", &TSelectedItem::ColorMirror, &TSelectedItem::SetColorMirror).Type(ColorTypeInfo());
    r.Property(u"ColorMirrorTo", &TSelectedItem::ColorMirrorTo, &TSelectedItem::SetColorMirrorTo)
        .Type(ColorTypeInfo());
    r.Property(u"Font", &TSelectedItem::Font, &TSelectedItem::SetFont);
    r.Property(u"NotesFont", &TSelectedItem::NotesFont, &TSelectedItem::SetNotesFont);
    r.Property(u"UseSystemFont", &TSelectedItem::UseSystemFont, &TSelectedItem::SetUseSystemFont).Default(true);
    PublishCheckRadio(r);
  });
  RegisterClassProps<TSeparator>([](TPropRegistrar<TSeparator>& r) {
    r.Property(u"GradientType", &TSeparator::GradientType, &TSeparator::SetGradientType).Default(gtBoth);
    r.Property(u"GradientWidth", &TSeparator::GradientWidth, &TSeparator::SetGradientWidth).Default(0);
    r.Property(u"Margin", &TSeparator::Margin, &TSeparator::SetMargin).Default(2);
    r.Property(u"Width", &TSeparator::Width, &TSeparator::SetWidth).Default(1);
  });
  RegisterClassProps<TRootItem>([](TPropRegistrar<TRootItem>& r) {
    using R = TRootItem;
    r.Property(u"Font", &R::Font, &R::SetFont);
    r.Property(u"UseSystemFont", &R::UseSystemFont, &R::SetUseSystemFont).Default(true);
    // The place of a name in these arrays is the index passed to the colour accessors, so
    // reordering them would tie names to the wrong colours. At i = 2, SelectedColorMirror is bound
    // to FSelected[2] and HoverColorMirror to FHover[2].
    const char16_t* selected[] = {u"SelectedColor", u"SelectedColorTo", u"SelectedColorMirror",
                                  u"SelectedColorMirrorTo"};
    const char16_t* hover[] = {u"HoverColor", u"HoverColorTo", u"HoverColorMirror", u"HoverColorMirrorTo"};
    for (Integer i = 0; i < 4; ++i) {
      // The lambdas capture i by value, because they are called long after the loop variable is
      // gone.
      r.Property(selected[i], [i](R* o) { return o->GetSelectedColor(i); },
                 [i](R* o, TColor v) { o->SetSelectedColor(i, v); })
          .Type(ColorTypeInfo());
      r.Property(hover[i], [i](R* o) { return o->GetHoverColor(i); }, [i](R* o, TColor v) { o->SetHoverColor(i, v); })
          .Type(ColorTypeInfo());
    }
    r.Property(u"SelectedBorderColor", &R::SelectedBorderColor, &R::SetSelectedBorderColor).Type(ColorTypeInfo());
    r.Property(u"SelectedTextColor", &R::SelectedTextColor, &R::SetSelectedTextColor).Type(ColorTypeInfo());
    r.Property(u"SelectedGradientDirection", &R::SelectedGradientDirection, &R::SetSelectedGradientDirection);
    r.Property(u"HoverBorderColor", &R::HoverBorderColor, &R::SetHoverBorderColor).Type(ColorTypeInfo());
    r.Property(u"HoverTextColor", &R::HoverTextColor, &R::SetHoverTextColor).Type(ColorTypeInfo());
    r.Property(u"HoverGradientDirection", &R::HoverGradientDirection, &R::SetHoverGradientDirection);
  });
  RegisterClassProps<TBackground>([](TPropRegistrar<TBackground>& r) {
    using B = TBackground;
    // Reading this property creates the picture when there is none. HasImage still answers false
    // until a graphic that is not empty is put into it.
    r.Property(u"Image", &B::Image, &B::SetImage);
    r.Property(u"Position", &B::Position, &B::SetPosition).Default(bpCenter);
    r.Property(u"OffsetX", &B::OffsetX, &B::SetOffsetX).Default(0);
    r.Property(u"OffsetY", &B::OffsetY, &B::SetOffsetY).Default(0);
    r.Property(u"MarginX", &B::MarginX, &B::SetMarginX).Default(0);
    r.Property(u"MarginY", &B::MarginY, &B::SetMarginY).Default(0);
  });
  RegisterClassProps<TMenuGlyphs>([](TPropRegistrar<TMenuGlyphs>& r) {
    using G = TMenuGlyphs;
    r.Property(u"SubMenu", &G::SubMenu, &G::SetSubMenu);
    r.Property(u"Check", &G::Check, &G::SetCheck);
    r.Property(u"Radio", &G::Radio, &G::SetRadio);
  });
  RegisterClassProps<TBarCaption>([](TPropRegistrar<TBarCaption>& r) {
    using C = TBarCaption;
    r.Property(u"Alignment", &C::Alignment, &C::SetAlignment).Default(taLeftJustify);
    r.Property(u"Caption", &C::Caption, &C::SetCaption);
    r.Property(u"Font", &C::Font, &C::SetFont);
    r.Property(u"ShadowColor", &C::ShadowColor, &C::SetShadowColor).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"Depth", &C::Depth, &C::SetDepth).Default(1);
    r.Property(u"Direction", &C::Direction, &C::SetDirection).Default(dDownToUp);
    r.Property(u"HighlightColor", &C::HighlightColor, &C::SetHighlightColor).Type(ColorTypeInfo()).Default(clNone);
  });
  RegisterClassProps<TSideBar>([](TPropRegistrar<TSideBar>& r) {
    using B = TSideBar;
    r.Property(u"Visible", &B::Visible, &B::SetVisible).Default(false);
    r.Property(u"VisibleIn", &B::VisibleIn, &B::SetVisibleIn).Default(viFirstVisible);
    r.Property(u"Image", &B::Image, &B::SetImage);
    r.Property(u"Background", &B::Background, &B::SetBackground);
    r.Property(u"Size", &B::Size, &B::SetSize).Default(24);
    r.Property(u"SplitterColor", &B::SplitterColor, &B::SetSplitterColor).Type(ColorTypeInfo());
    r.Property(u"SplitterColorTo", &B::SplitterColorTo, &B::SetSplitterColorTo).Type(ColorTypeInfo());
    r.Property(u"SplitterWidth", &B::SplitterWidth, &B::SetSplitterWidth).Default(1);
    r.Property(u"SplitterMargin", &B::SplitterMargin, &B::SetSplitterMargin).Default(0);
    r.Property(u"SplitterGradientWidth", &B::SplitterGradientWidth, &B::SetSplitterGradientWidth).Default(0);
    r.Property(u"SplitterGradientType", &B::SplitterGradientType, &B::SetSplitterGradientType).Default(gtBoth);
    r.Property(u"BorderColor", &B::BorderColor, &B::SetBorderColor).Type(ColorTypeInfo());
  });
  RegisterClassProps<TButtonAppearance>([](TPropRegistrar<TButtonAppearance>& r) {
    using A = TButtonAppearance;
    r.Property(u"Color", &A::Color, &A::SetColor).Type(ColorTypeInfo());
    r.Property(u"ColorTo", &A::ColorTo, &A::SetColorTo).Type(ColorTypeInfo());
    r.Property(u"HoverColor", &A::HoverColor, &A::SetHoverColor).Type(ColorTypeInfo());
    r.Property(u"HoverColorTo", &A::HoverColorTo, &A::SetHoverColorTo).Type(ColorTypeInfo());
    r.Property(u"DownColor", &A::DownColor, &A::SetDownColor).Type(ColorTypeInfo());
    r.Property(u"DownColorTo", &A::DownColorTo, &A::SetDownColorTo).Type(ColorTypeInfo());
    r.Property(u"BorderColor", &A::BorderColor, &A::SetBorderColor).Type(ColorTypeInfo());
    r.Property(u"HoverBorderColor", &A::HoverBorderColor, &A::SetHoverBorderColor).Type(ColorTypeInfo());
    r.Property(u"DownBorderColor", &A::DownBorderColor, &A::SetDownBorderColor).Type(ColorTypeInfo());
    r.Property(u"GradientDirection", &A::GradientDirection, &A::SetGradientDirection).Default(gdVertical);
    r.Property(u"CaptionFont", &A::CaptionFont, &A::SetCaptionFont);
    r.Property(u"GlyphPosition", &A::GlyphPosition, &A::SetGlyphPosition).Default(gpLeft);
    r.Property(u"UseSystemFont", &A::UseSystemFont, &A::SetUseSystemFont).Default(true);
  });
  RegisterClassProps<TCustomAdvMenuStyler>([](TPropRegistrar<TCustomAdvMenuStyler>& r) {
    using S = TCustomAdvMenuStyler;
    r.Property(u"AntiAlias", &S::AntiAlias, &S::SetAntiAlias).Default(aaNone);
    r.Property(u"Background", &S::Background, &S::SetBackground);
    r.Property(u"IconBar", &S::IconBar, &S::SetIconBar);
    r.Property(u"SelectedItem", &S::SelectedItem, &S::SetSelectedItem);
    r.Property(u"RootItem", &S::RootItem, &S::SetRootItem);
    r.Property(u"Glyphs", &S::Glyphs, &S::SetGlyphs);
    r.Property(u"SideBar", &S::SideBar, &S::SetSideBar);
    r.Property(u"Separator", &S::Separator, &S::SetSeparator);
    r.Property(u"Font", &S::Font, &S::SetFont);
    r.Property(u"NotesFont", &S::NotesFont, &S::SetNotesFont);
    r.Property(u"UseSystemFont", &S::UseSystemFont, &S::SetUseSystemFont).Default(true);
    r.Property(u"MenuBorderColor", &S::MenuBorderColor, &S::SetMenuBorderColor).Type(ColorTypeInfo());
    r.Property(u"ButtonAppearance", &S::ButtonAppearance, &S::SetButtonAppearance);
  });
  // Only the styler is registered as a class to be found by name. The other objects are parts
  // which their owners create in their constructors, so they need no such lookup.
  RegisterClasses({TCustomAdvMenuStyler::StaticClass()});
}
