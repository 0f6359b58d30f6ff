/*
 * Implements what a splash window shows and paints its panels, texts and pictures. Objects reach
 * the window through the owner of their collection: free items report to ItemChanged, list lines
 * fire their collection's callback, and top-layer panels invalidate the window. Setters of free
 * items and list lines only store, so a repaint needs Refresh or the last EndUpdate after them. A
 * panel is drawn from Draw through DrawInRect, which works out the rectangle, fills it, then
 * measures and draws the markup. Registration at the end publishes the properties, with defaults
 * that repeat the field initialisers.
 */
#include "chrome/SplashContent.h"

#include <cmath>

#include "chrome/GdiPlusMiniHtml.h"
#include "chrome/SplashScreen.h"
#include "drawing/GdiPlusHelpers.h"
#include "platform/classes/TypInfo.h"

// Each pair of class and base is the same as in the TESSOR_CLASS line of the class body, so a
// change of base has to be made in both places.
TESSOR_IMPLEMENT_CLASS(TSplashItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TSplashCollection, TOwnedCollection)
TESSOR_IMPLEMENT_CLASS(TSplashItems, TSplashCollection)
TESSOR_IMPLEMENT_CLASS(TSplashListItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TSplashListItems, TSplashCollection)
TESSOR_IMPLEMENT_CLASS(TListItemsRect, TPersistent)
TESSOR_IMPLEMENT_CLASS(TSplashListItemsSettings, TPersistent)
TESSOR_IMPLEMENT_CLASS(TSplashHeadingText, TPersistent)
TESSOR_IMPLEMENT_CLASS(TBasicProgramInfo, TPersistent)
TESSOR_IMPLEMENT_CLASS(TAdvSplashHTMLText, TPersistent)
TESSOR_IMPLEMENT_CLASS(TAdvSplashTopLayerItem, TCollectionItem)
TESSOR_IMPLEMENT_CLASS(TAdvSplashTopLayerItems, TOwnedCollection)

using namespace SplashScreen;

namespace {
// The result is null for an item without a collection and for a collection whose owner is not a
// splash, so callers test it before use.
TAdvSmoothSplashScreen* SplashOf(TCollection* C) {
  return C ? dynamic_cast<TAdvSmoothSplashScreen*>(C->Owner()) : nullptr;
}

// Called from the item destructors, while the base part of the item still knows its collection and
// index. Calling it any later, after the base destructor, would leave nothing to report.
void NotifyDeleted(TCollectionItem* Item) {
  // Once destruction of the collection itself has passed down to its base classes, this cast gives
  // null and no callback runs.
  auto* c = dynamic_cast<TSplashCollection*>(Item->Collection());
  if (c && c->FOnDeleteItem) c->FOnDeleteItem(c, Item->Index());
}
}  // namespace

// ---- Free items ---------------------------------------------------------------------------

TSplashItem::TSplashItem(TCollection* Collection)
    : TCollectionItem(Collection), FPicture(std::make_unique<TAdvGDIPPicture>()), FFont(std::make_unique<TFont>()) {}

TSplashItem::~TSplashItem() { NotifyDeleted(this); }

// Copies the content, not the update count, and does not refresh; the caller follows with Refresh
// or wraps the copy in BeginUpdate and EndUpdate. Picture and font are copied into the objects
// this item already owns, so pointers handed out earlier stay valid.
void TSplashItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TSplashItem*>(Source);
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  FText = s->FText;
  FTag = s->FTag;
  FImageIndex = s->FImageIndex;
  FPicture->Assign(s->FPicture.get());
  FPosX = s->FPosX;
  FPosY = s->FPosY;
  FFont->Assign(s->FFont.get());
}

// Calls nest: after two BeginUpdate calls the count is 2, the first EndUpdate lowers it to 1 and
// does nothing more, the second reaches 0 and refreshes. An EndUpdate without a BeginUpdate leaves
// the count at 0 and still refreshes.
void TSplashItem::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0) Refresh();
}

// Does not look at the update count, so a direct call reports at once even between BeginUpdate and
// EndUpdate.
void TSplashItem::Refresh() {
  if (TAdvSmoothSplashScreen* s = SplashOf(Collection())) s->ItemChanged(this);
}

void TSplashCollection::Update(TCollectionItem* Item) {
  TOwnedCollection::Update(Item);
  // A null Item stands for a change of the collection as a whole. Adding a first item therefore
  // does not fire here, because the count is then 1; emptying the collection does.
  if (!Item && Count() == 0 && FOnChange) FOnChange(this);
}

TSplashItems::TSplashItems(TPersistent* AOwner) : TSplashCollection(AOwner, TSplashItem::StaticClass()) {}

// ---- List lines ---------------------------------------------------------------------------

TSplashListItem::TSplashListItem(TCollection* Collection) : TCollectionItem(Collection) {}

TSplashListItem::~TSplashListItem() { NotifyDeleted(this); }

// The display rectangle is left alone, since it belongs to where this line was last painted and
// not to its content.
void TSplashListItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TSplashListItem*>(Source);
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  FHTMLText = s->FHTMLText;
  FTag = s->FTag;
  FImageIndex = s->FImageIndex;
}

// Same counting as for free items: the refresh comes with the call that brings the count to 0.
void TSplashListItem::EndUpdate() {
  if (FUpdateCount > 0) --FUpdateCount;
  if (FUpdateCount == 0) Refresh();
}

// The sender passed on is the collection, not the line, so a handler cannot tell from it which
// line changed.
void TSplashListItem::Refresh() {
  auto* c = dynamic_cast<TSplashCollection*>(Collection());
  if (c && c->FOnChange) c->FOnChange(c);
}

TSplashListItems::TSplashListItems(TPersistent* AOwner)
    : TSplashCollection(AOwner, TSplashListItem::StaticClass()) {}

// Copies the four numbers only; the target keeps its own OnChange handler and does not fire it.
void TListItemsRect::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TListItemsRect*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FLeft = s->FLeft, FTop = s->FTop, FWidth = s->FWidth, FHeight = s->FHeight;
}

// Any object may be passed as owner; one that is not a splash, or null, leaves FOwner null.
TSplashListItemsSettings::TSplashListItemsSettings(TObject* AOwner)
    : FOwner(dynamic_cast<TAdvSmoothSplashScreen*>(AOwner)),
      FRect(std::make_unique<TListItemsRect>()),
      FHTMLFont(std::make_unique<TFont>()) {
  FHTMLFont->SetName(u"Tahoma");
}

TSplashListItemsSettings::~TSplashListItemsSettings() = default;

// Rectangle and font are copied by value into the owned objects. The owner and the OnChange
// handler stay those of the target.
void TSplashListItemsSettings::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TSplashListItemsSettings*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FRect->Assign(s->FRect.get());
  FSpace = s->FSpace;
  FHTMLFont->Assign(s->FHTMLFont.get());
  FHTMLURLColor = s->FHTMLURLColor;
  FHTMLShadowColor = s->FHTMLShadowColor;
  FHTMLShadowOffset = s->FHTMLShadowOffset;
}

// ---- Program information ------------------------------------------------------------------

TSplashHeadingText::TSplashHeadingText()
    : FFont(std::make_unique<TFont>()), FPicture(std::make_unique<TAdvGDIPPicture>()) {
  FFont->SetName(u"Tahoma");
}

TSplashHeadingText::~TSplashHeadingText() = default;

void TSplashHeadingText::SetText(const String& Value) {
  // Setting the same text again fires nothing, which also stops a handler that writes the text
  // back from looping.
  if (Value == FText) return;
  FText = Value;
  if (OnChange) OnChange(this);
}

// Does not fire OnChange, unlike SetText. TBasicProgramInfo::Assign relies on its own call of
// Changed to announce the headings it copied.
void TSplashHeadingText::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TSplashHeadingText*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FText = s->FText;
  FFont->Assign(s->FFont.get());
  FLocation = s->FLocation;
  FPosX = s->FPosX, FPosY = s->FPosY, FAngle = s->FAngle;
  FHatchStyle = s->FHatchStyle;
  FPicture->Assign(s->FPicture.get());
  FColorStart = s->FColorStart, FColorEnd = s->FColorEnd;
  FOpacityStart = s->FOpacityStart, FOpacityEnd = s->FOpacityEnd;
  FGradientType = s->FGradientType;
}

TBasicProgramInfo::TBasicProgramInfo()
    : FProgramName(std::make_unique<TSplashHeadingText>()),
      FProgramVersion(std::make_unique<TSplashHeadingText>()),
      FCopyRightFont(std::make_unique<TFont>()) {
  FProgramName->Font()->SetSize(14);
  FProgramName->Font()->SetStyle(TFontStyles{fsBold});
  FProgramVersion->Font()->SetSize(14);
  // A heading starts at 10,100. Moving the version to 80,100 puts it on the same line as the name,
  // to its right.
  FProgramVersion->SetPosX(80);
  FProgramVersion->SetPosY(100);
  // The handlers capture this, which is sound because the headings are owned here and go with the
  // object. Code that replaces a heading's OnChange cuts its text changes off from this object's
  // OnChange.
  FProgramName->OnChange = [this](TObject*) { Changed(); };
  FProgramVersion->OnChange = [this](TObject*) { Changed(); };
}

TBasicProgramInfo::~TBasicProgramInfo() = default;

void TBasicProgramInfo::Changed() {
  if (OnChange) OnChange(this);
}

void TBasicProgramInfo::SetCopyRight(const String& Value) {
  if (Value == FCopyRight) return;
  FCopyRight = Value;
  Changed();
}

void TBasicProgramInfo::SetCopyRightLocation(TItemLocation Value) {
  if (Value == FCopyRightLocation) return;
  FCopyRightLocation = Value;
  Changed();
}

void TBasicProgramInfo::SetCopyRightPosX(Integer Value) {
  if (Value == FCopyRightPosX) return;
  FCopyRightPosX = Value;
  Changed();
}

void TBasicProgramInfo::SetCopyRightPosY(Integer Value) {
  if (Value == FCopyRightPosY) return;
  FCopyRightPosY = Value;
  Changed();
}

// AutoLoad is copied like the rest, and the one Changed at the end tells listeners about the whole
// copy when all fields already hold their new values.
void TBasicProgramInfo::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TBasicProgramInfo*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FAutoLoad = s->FAutoLoad;
  FProgramName->Assign(s->FProgramName.get());
  FProgramVersion->Assign(s->FProgramVersion.get());
  FCopyRight = s->FCopyRight;
  FCopyRightFont->Assign(s->FCopyRightFont.get());
  FCopyRightLocation = s->FCopyRightLocation;
  FCopyRightPosX = s->FCopyRightPosX;
  FCopyRightPosY = s->FCopyRightPosY;
  Changed();
}

// ---- Top-layer panels ---------------------------------------------------------------------

TAdvSplashHTMLText::TAdvSplashHTMLText(TAdvSmoothSplashScreen* AOwner)
    : FOwner(AOwner), FFont(std::make_unique<TFont>()) {
  // Lets a change made directly on the font, such as through Font()->SetSize, repaint the splash
  // without going through SetFont.
  FFont->OnChange = [this](TObject*) { Changed(); };
}

TAdvSplashHTMLText::~TAdvSplashHTMLText() = default;

void TAdvSplashHTMLText::Changed() {
  // A set FOwnerOf wins even when it returns null; FOwner is used only when no function was given.
  // The function is asked at each change because a panel's owner can be unknown when its text is
  // created.
  TAdvSmoothSplashScreen* owner = FOwnerOf ? FOwnerOf() : FOwner;
  if (owner) owner->InvalidateWindow();
  if (OnChange) OnChange(this);
}

// Generates setters that ignore an equal value and otherwise store it, then repaint and notify
// through Changed. The name builds both the method and the field, so Text gives SetText and FText.
#define HTML_TEXT_SETTER(Type, Name)                      \
  void TAdvSplashHTMLText::Set##Name(Type Value) {        \
    if (Value == F##Name) return;                          \
    F##Name = Value;                                       \
    Changed();                                             \
  }
HTML_TEXT_SETTER(const String&, Text)
HTML_TEXT_SETTER(TAdvSmoothSplashScreenLocation, Location)
HTML_TEXT_SETTER(Integer, Left)
HTML_TEXT_SETTER(Integer, Top)
HTML_TEXT_SETTER(TColor, URLColor)
HTML_TEXT_SETTER(TColor, ShadowColor)
HTML_TEXT_SETTER(Integer, ShadowOffset)
#undef HTML_TEXT_SETTER

void TAdvSplashHTMLText::SetFont(TFont* Value) {
  // There is no comparison here as in the generated setters: Changed runs even when the new font
  // equals the old one.
  FFont->Assign(Value);
  Changed();
}

// The owner, the FOwnerOf function and OnChange are not copied, so a text copied from another
// splash goes on repainting its own.
void TAdvSplashHTMLText::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TAdvSplashHTMLText*>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  FText = s->FText;
  FURLColor = s->FURLColor;
  FShadowOffset = s->FShadowOffset;
  {
    // The handler is taken off while the font is copied, because an event from it would announce a
    // text whose colour, location and offsets are still the old ones. Changed then reports once,
    // after the last field.
    TNotifyEvent keep = FFont->OnChange;
    FFont->OnChange = nullptr;
    FFont->Assign(s->FFont.get());
    FFont->OnChange = keep;
  }
  FShadowColor = s->FShadowColor;
  FLocation = s->FLocation;
  FLeft = s->FLeft;
  FTop = s->FTop;
  Changed();
}

TAdvSplashTopLayerItem::TAdvSplashTopLayerItem(TCollection* Collection)
    : TCollectionItem(Collection),
      FFill(std::make_unique<TGDIPFill>()),
      FHTMLText(std::make_unique<TAdvSplashHTMLText>()) {
  // The text invalidates the window by itself through this function, so the panel does not need to
  // listen to the text's OnChange. Asking at call time finds the owner the collection has then.
  FHTMLText->FOwnerOf = [this] { return SplashScreen(); };
  FFill->OnChange = [this](TObject*) { Changed(); };
  // A new panel is visible by default, so the window is invalidated as soon as the panel exists,
  // provided the collection's owner is a splash.
  Changed();
}

TAdvSplashTopLayerItem::~TAdvSplashTopLayerItem() {
  // The fill is destroyed after this body has run. Without its handler, it can no longer call
  // Changed on a panel that is being taken apart.
  FFill->OnChange = nullptr;
  // Needs the collection, so it has to happen here, before the base destructor runs.
  if (TAdvSmoothSplashScreen* s = SplashScreen()) s->InvalidateWindow();
}

TAdvSmoothSplashScreen* TAdvSplashTopLayerItem::SplashScreen() const { return SplashOf(Collection()); }

void TAdvSplashTopLayerItem::Changed() {
  if (TAdvSmoothSplashScreen* s = SplashScreen()) s->InvalidateWindow();
}

// Same pattern as for the text setters: equal values are ignored, others are stored and invalidate
// the window. Several changes in a row invalidate several times, since panels have no update
// count.
#define TOP_LAYER_SETTER(Type, Name)                    \
  void TAdvSplashTopLayerItem::Set##Name(Type Value) {  \
    if (Value == F##Name) return;                        \
    F##Name = Value;                                     \
    Changed();                                           \
  }
TOP_LAYER_SETTER(TAlign, Align)
TOP_LAYER_SETTER(Integer, Left)
TOP_LAYER_SETTER(Integer, Top)
TOP_LAYER_SETTER(Integer, Width)
TOP_LAYER_SETTER(Integer, Height)
TOP_LAYER_SETTER(bool, Visible)
#undef TOP_LAYER_SETTER

void TAdvSplashTopLayerItem::SetFill(TGDIPFill* Value) {
  FFill->Assign(Value);
  Changed();
}

// Copies the markup settings into the owned text, which stays tied to this panel; the caller keeps
// Value.
void TAdvSplashTopLayerItem::SetHTMLText(TAdvSplashHTMLText* Value) {
  FHTMLText->Assign(Value);
  Changed();
}

void TAdvSplashTopLayerItem::Assign(TPersistent* Source) {
  auto* s = dynamic_cast<TAdvSplashTopLayerItem*>(Source);
  if (!s) {
    TCollectionItem::Assign(Source);
    return;
  }
  FHTMLText->Assign(s->FHTMLText.get());
  FVisible = s->FVisible;
  FTop = s->FTop;
  FLeft = s->FLeft;
  FHeight = s->FHeight;
  FWidth = s->FWidth;
  FFill->Assign(s->FFill.get());
  FAlign = s->FAlign;
  Changed();
}

// Turns the alignment into a rectangle without changing the panel. For an area at 0,0 of 400 x 300
// and a 100 x 100 panel, alBottom gives Y = 300 - 100 = 200 and alRight gives X = 400 - 100 = 300.
TGPRectF TAdvSplashTopLayerItem::PanelRect(const TGPRectF& A) const {
  const REAL X = A.X, Y = A.Y, W = A.Width, H = A.Height;
  switch (FAlign) {
    case alTop: return TGPRectF{X, Y, W - X, REAL(FHeight)};
    case alBottom: return TGPRectF{X, Y + H - REAL(FHeight), W - X, REAL(FHeight)};
    case alLeft: return TGPRectF{X, Y, REAL(FWidth), H};
    case alRight: return TGPRectF{W - REAL(FWidth), Y, REAL(FWidth), H};
    case alClient: return TGPRectF{X, Y, W - X, H};
    // Left and Top count from the area's corner: in an area at 10,10 a panel with Left 20 and Top
    // 5 starts at 30,15. The size is not cut to the area.
    case alCustom: return TGPRectF{X + REAL(FLeft), Y + REAL(FTop), REAL(FWidth), REAL(FHeight)};
    // Alignments not handled above, such as alNone, give an empty rectangle at the origin.
    default: return TGPRectF{0, 0, 0, 0};
  }
}

void TAdvSplashTopLayerItem::Draw(TGPGraphics* Graphics, const TRect& Area) {
  DrawInRect(Graphics, TGPRectF{REAL(Area.Left), REAL(Area.Top), REAL(Area.Width()), REAL(Area.Height())});
}

void TAdvSplashTopLayerItem::DrawInRect(TGPGraphics* Graphics, const TGPRectF& Area) {
  if (!FVisible || !Graphics) return;
  // Rounded corners need smoothing to look even; square ones are drawn with the mode the caller
  // has set. The mode is not put back afterwards.
  if (FFill->Rounding() > 0 && FFill->RoundingType() != rtNone) Graphics->SetSmoothingMode(SmoothingModeAntiAlias);
  TGPRectF r = PanelRect(Area);
  // A fill without a border is made one pixel taller, 100 becoming 101. The markup is placed in
  // the same enlarged rectangle, so centred and bottom locations are worked out from 101.
  if (FFill->BorderColor() == clNone || FFill->BorderWidth() == 0) r.Height += 1;
  FFill->Fill(Graphics, r);
  DrawHTMLText(Graphics, FHTMLText.get(), r);
}

// Works in two passes over the same markup: the first only measures and returns the size in xs and
// ys, the second draws at the place derived from that size. The two calls must keep the same font,
// images and shadow offset, or the measured size no longer fits what is drawn.
void TAdvSplashTopLayerItem::DrawHTMLText(TGPGraphics* Graphics, TAdvSplashHTMLText* Text, const TGPRectF& Rect) {
  if (!Text || Text->Text().empty()) return;
  TAdvSmoothSplashScreen* splash = SplashScreen();
  // Without a splash both picture sources are null, and the markup is still measured and drawn.
  TCustomImageList* images = splash ? splash->Images() : nullptr;
  TGDIPPictureContainer* container = splash ? splash->PictureContainer() : nullptr;
  String a, b, c;
  Integer xs = 0, ys = 0, anchors = 0, hit = -1;
  TRect hr;
  // Only the panel's size matters for measuring, so this rectangle starts at 0,0; the origin is
  // added later by LocationToOffset.
  const TRect measure(0, 0, Integer(std::lround(Rect.Width)), Integer(std::lround(Rect.Height)));
  HTMLDrawGDIP(Graphics, Text->Font(), Text->Text(), measure, images, 0, 0, -1, -1, Text->ShadowOffset(), false, true,
               false, false, false, false, true, 1.0, Text->URLColor(), clNone, clNone, Text->ShadowColor(), a, b, c, xs,
               ys, anchors, hit, hr, nullptr, container, 2);
  Integer x = 0, y = 0;
  // A custom location takes Left and Top as they stand, without adding the panel's origin. The
  // other locations ignore both values.
  if (Text->Location() == cpCustom) {
    x = Text->Left();
    y = Text->Top();
  } else {
    // The height is passed before the width; swapping them compiles, since both are Integer, but
    // misplaces the text.
    LocationToOffset(x, y, Rect, Text->Location(), ys, xs);
  }
  HTMLDrawGDIP(Graphics, Text->Font(), Text->Text(), TRect(x, y, x + xs, y + ys), images, 0, 0, -1, -1,
               Text->ShadowOffset(), false, false, false, false, false, false, true, 1.0, Text->URLColor(), clNone,
               clNone, Text->ShadowColor(), a, b, c, xs, ys, anchors, hit, hr, nullptr, container, 2);
}

TAdvSplashTopLayerItems::TAdvSplashTopLayerItems(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TAdvSplashTopLayerItem::StaticClass()) {}

// ---- Shared drawing routines --------------------------------------------------------------

void LocationToOffset(Integer& X, Integer& Y, const TGPRectF& Rect, TAdvSmoothSplashScreenLocation Location,
                      Integer TextHeight, Integer TextWidth) {
  // Example: for a rectangle at 10,20 of 200 x 100 and a text of 60 x 20, cpCenterCenter gives X =
  // (200 - 60) / 2 + 10 = 80 and Y = (100 - 20) / 2 + 20 = 60. cpBottomRight gives 150 and 100.
  const Integer w = Integer(std::lround(Rect.Width)), h = Integer(std::lround(Rect.Height));
  X = 0, Y = 0;
  switch (Location) {
    case cpTopCenter:
    case cpCenterCenter:
    // A text larger than the rectangle gives a negative offset: 240 in 200 starts 20 to the left,
    // so it sticks out on both sides.
    case cpBottomCenter: X = (w - TextWidth) / 2; break;
    case cpTopRight:
    case cpCenterRight:
    case cpBottomRight: X = w - TextWidth; break;
    // Left locations keep X at 0, and so does cpCustom, which ends up at the top left if it is
    // passed in.
    default: break;
  }
  switch (Location) {
    case cpCenterLeft:
    case cpCenterCenter:
    case cpCenterRight: Y = (h - TextHeight) / 2; break;
    case cpBottomLeft:
    case cpBottomCenter:
    case cpBottomRight: Y = h - TextHeight; break;
    default: break;
  }
  X += Integer(std::lround(Rect.X));
  Y += Integer(std::lround(Rect.Y));
}

void DrawFillText(TGPGraphics* Graphics, const String& Text, const TPoint& Pos, TFont* Font,
                  TAdvGradientType GradientType, TAdvGDIPPicture* Picture, GpHatchStyle HatchStyle, Byte StartOpacity,
                  Byte EndOpacity, TColor StartColor, TColor EndColor, bool MeasureOnly, Integer Angle,
                  GpTextRenderingHint TextRendering, TPoint& Size) {
  // Set before the checks, so a caller that reads Size after an early return finds 0 x 0 and not
  // an old value.
  Size = TPoint(0, 0);
  if (Text.empty() || !Graphics || !Font) return;
  auto family = std::make_unique<TGPFontFamily>(Font->Name());
  // GDI+ reports a missing face through the status of the family object, not by an exception, so
  // it has to be asked before the font is built.
  const Status fs = family->GetLastStatus();
  if (fs == FontFamilyNotFound || fs == FontStyleNotFound) family = std::make_unique<TGPFontFamily>(u"Arial");
  // Comes before measuring because the hint affects glyph widths; measuring and drawing must use
  // the same one.
  Graphics->SetTextRenderingHint(TextRendering);
  TGPStringFormat format;
  format.SetAlignment(StringAlignmentNear);
  Integer style = FontStyleRegular;
  if (Font->Style().Contains(fsBold)) style |= FontStyleBold;
  if (Font->Style().Contains(fsItalic)) style |= FontStyleItalic;
  if (Font->Style().Contains(fsUnderline)) style |= FontStyleUnderline;
  TGPFont font(family.get(), REAL(Font->Size()), style, UnitPoint);
  TGPRectF box;
  // The text is measured inside a box of 1500 x 500, so a longer line wraps at that width and the
  // size returned is that of the wrapped text.
  Graphics->MeasureString(Text, -1, &font, TGPRectF{REAL(Pos.X), REAL(Pos.Y), 1500, 500}, &format, box);
  const Integer w = Integer(std::lround(box.Width)), h = Integer(std::lround(box.Height));
  Size = TPoint(w, h);
  // Size is complete at this point, and a measuring call needs neither brush nor picture.
  if (MeasureOnly) return;

  const ARGB start = ColorToAlphaARGB(StartOpacity, StartColor), end = ColorToAlphaARGB(EndOpacity, EndColor);
  // Without an end colour there is nothing to blend to, so gradients and hatches become solid. A
  // heading with its defaults, gtVertical from clBlack to clNone, is thus drawn in plain black.
  // Texture does not use the colours and gtNone must go on drawing nothing, so both are kept.
  if (EndColor == clNone && GradientType != gtTexture && GradientType != gtNone) GradientType = gtSolid;
  const REAL X = REAL(Pos.X), Y = REAL(Pos.Y), W = REAL(w), H = REAL(h);
  std::unique_ptr<TGPBrush> brush;
  std::unique_ptr<TDecodedImage> decoded;
  switch (GradientType) {
    case gtSolid: brush = std::make_unique<TGPSolidBrush>(start); break;
    // The gradients run over the measured box, so the full colour range is spread over the text
    // itself whatever its length.
    case gtVertical:
      brush = std::make_unique<TGPLinearGradientBrush>(TGPPointF{X, Y}, TGPPointF{X, Y + H}, start, end);
      break;
    case gtHorizontal:
      brush = std::make_unique<TGPLinearGradientBrush>(TGPPointF{X, Y}, TGPPointF{X + W, Y}, start, end);
      break;
    case gtForwardDiagonal:
      brush = std::make_unique<TGPLinearGradientBrush>(TGPPointF{X, Y}, TGPPointF{X + W, Y + H}, start, end);
      break;
    case gtBackwardDiagonal:
      // The line runs from bottom left to top right with the colours swapped, which puts the start
      // colour at the top right.
      brush = std::make_unique<TGPLinearGradientBrush>(TGPPointF{X, Y + H}, TGPPointF{X + W, Y}, end, start);
      break;
    case gtAngle: {
      // Uses the same enlarged box as DrawString below, so that the angled gradient covers the
      // area in which the text is laid out.
      auto b = std::make_unique<TGPLinearGradientBrush>(TGPRectF{X, Y, REAL(std::lround(W + 10)), H + 10}, start, end,
                                                        REAL(Angle), true);
      // Gamma correction belongs to the linear gradient class, so it is set before the pointer
      // moves into the general brush.
      b->SetGammaCorrection(true);
      brush = std::move(b);
      break;
    }
    case gtHatch: brush = std::make_unique<TGPHatchBrush>(HatchStyle, start, end); break;
    case gtTexture:
      if (Picture && !Picture->Empty()) {
        // The decoded image is held outside the switch and so lives until after DrawString. A
        // picture that is missing, empty or cannot be decoded leaves the brush null.
        decoded = std::make_unique<TDecodedImage>(Picture->DataStream());
        if (decoded->Image()) brush = std::make_unique<TGPTextureBrush>(decoded->Image(), WrapModeTile);
      }
      break;
    default: break;  // radial, path and none draw no text
  }
  // Size has been filled in even when no brush exists and nothing is drawn.
  if (!brush) return;
  // The box is 10 larger than measured both ways. A width of 80.4 is rounded to 80, and a box of
  // exactly 80 could push the last word onto a new line; 90 leaves room.
  Graphics->DrawString(Text, -1, &font, TGPRectF{X, Y, REAL(std::lround(W + 10)), H + 10}, &format, brush.get());
}

void DrawPictureColorKeyed(TGPGraphics* Graphics, const TPoint& Pos, TAdvGDIPPicture* Picture) {
  if (!Graphics || !Picture || Picture->Empty()) return;
  // The bytes are decoded anew on each call, and the decoder must outlive the drawing because it
  // holds the image and its stream.
  TDecodedImage d(Picture->DataStream());
  TGPImage* img = d.Image();
  if (!img) return;
  const UINT w = img->GetWidth(), h = img->GetHeight();
  if (img->GetFormat() == ifPNG) {
    // Width and height are given in pixels so that the resolution stored in the image does not
    // scale it.
    Graphics->DrawImageRect(img, Pos.X, Pos.Y, Integer(w), Integer(h));
    return;
  }
  ARGB key = 0;
  {
    // Decoding has already read from this stream, so it is rewound before the second read as a
    // bitmap, which is needed because GetPixel exists only there.
    d.Stream()->Seek(0, 0, nullptr);
    TGPBitmap bmp(d.Stream());
    // Rows count from the top, so for a picture 16 high the bottom-left pixel is 0,15.
    bmp.GetPixel(0, Integer(h) - 1, key);
  }
  TGPImageAttributes attr;
  // Low and high key are the same colour, so only exact matches vanish; nearly equal shades, as
  // JPEG compression leaves them, stay visible.
  attr.SetColorKey(key, key, ColorAdjustTypeDefault);
  // Source and target have the same size, so the picture is drawn unscaled with the key applied.
  Graphics->DrawImage(img, TGPRectF{REAL(Pos.X), REAL(Pos.Y), REAL(w), REAL(h)}, 0, 0, REAL(w), REAL(h), UnitPixel,
                      &attr);
}

// ---- Registration -------------------------------------------------------------------------

void RegisterSplashContentClasses() {
  using I = TSplashItem;
  // A value equal to its Default is left out when stored, and reading then relies on what the
  // constructor sets. Each Default must therefore follow its field initialiser; here 80 and 130
  // are those of FPosX and FPosY.
  RegisterClassProps<I>([](TPropRegistrar<I>& r) {
    r.Property(u"Text", &I::Text, &I::SetText);
    r.Property(u"ImageIndex", &I::ImageIndex, &I::SetImageIndex).Default(-1);
    r.Property(u"Tag", &I::Tag, &I::SetTag).Default(0);
    r.Property(u"Picture", &I::Picture, &I::SetPicture);
    r.Property(u"PosX", &I::PosX, &I::SetPosX).Default(80);
    r.Property(u"PosY", &I::PosY, &I::SetPosY).Default(130);
    r.Property(u"Font", &I::Font, &I::SetFont);
  });
  using L = TSplashListItem;
  RegisterClassProps<L>([](TPropRegistrar<L>& r) {
    r.Property(u"HTMLText", &L::HTMLText, &L::SetHTMLText);
    r.Property(u"Tag", &L::Tag, &L::SetTag).Default(0);
  });
  using R = TListItemsRect;
  // No defaults are given here, so all four numbers are stored even when they are the initial
  // ones.
  RegisterClassProps<R>([](TPropRegistrar<R>& r) {
    r.Property(u"Left", &R::Left, &R::SetLeft);
    r.Property(u"Top", &R::Top, &R::SetTop);
    r.Property(u"Width", &R::Width, &R::SetWidth);
    r.Property(u"Height", &R::Height, &R::SetHeight);
  });
  using S = TSplashListItemsSettings;
  RegisterClassProps<S>([](TPropRegistrar<S>& r) {
    r.Property(u"Rect", &S::Rect, &S::SetRect);
    r.Property(u"Space", &S::Space, &S::SetSpace).Default(8);
    r.Property(u"HTMLFont", &S::HTMLFont, &S::SetHTMLFont);
    r.Property(u"HTMLURLColor", &S::HTMLURLColor, &S::SetHTMLURLColor).Type(ColorTypeInfo()).Default(clBlue);
    r.Property(u"HTMLShadowColor", &S::HTMLShadowColor, &S::SetHTMLShadowColor).Type(ColorTypeInfo()).Default(clGray);
    r.Property(u"HTMLShadowOffset", &S::HTMLShadowOffset, &S::SetHTMLShadowOffset).Default(5);
  });
  using H = TSplashHeadingText;
  RegisterClassProps<H>([](TPropRegistrar<H>& r) {
    r.Property(u"Text", &H::Text, &H::SetText);
    r.Property(u"Font", &H::Font, &H::SetFont);
    r.Property(u"Location", &H::Location, &H::SetLocation).Default(ilTopLeft);
    // Position has no Default because the headings do not share one: the program name starts at X
    // 10, the version at X 80.
    r.Property(u"PosX", &H::PosX, &H::SetPosX);
    r.Property(u"PosY", &H::PosY, &H::SetPosY);
    r.Property(u"Angle", &H::Angle, &H::SetAngle).Default(0);
    // The GDI+ enumeration is passed as an Integer in both directions. Default 0 is
    // HatchStyleHorizontal, the field's initial value.
    r.Property(u"HatchStyle", [](H* h) { return Integer(h->HatchStyle()); },
               [](H* h, Integer v) { h->SetHatchStyle(GpHatchStyle(v)); })
        .Default(0);
    r.Property(u"Picture", &H::Picture, &H::SetPicture);
    r.Property(u"ColorStart", &H::ColorStart, &H::SetColorStart).Type(ColorTypeInfo()).Default(clBlack);
    r.Property(u"ColorEnd", &H::ColorEnd, &H::SetColorEnd).Type(ColorTypeInfo()).Default(clNone);
    r.Property(u"OpacityStart", &H::OpacityStart, &H::SetOpacityStart).Default(255);
    r.Property(u"OpacityEnd", &H::OpacityEnd, &H::SetOpacityEnd).Default(255);
    r.Property(u"GradientType", &H::GradientType, &H::SetGradientType).Default(gtVertical);
  });
  using P = TBasicProgramInfo;
  // The two headings are registered as objects, and their setters copy into the headings made by
  // the constructor, so the OnChange links survive.
  RegisterClassProps<P>([](TPropRegistrar<P>& r) {
    r.Property(u"AutoLoad", &P::AutoLoad, &P::SetAutoLoad).Default(true);
    r.Property(u"ProgramName", &P::ProgramName, &P::SetProgramName);
    r.Property(u"ProgramVersion", &P::ProgramVersion, &P::SetProgramVersion);
    r.Property(u"CopyRight", &P::CopyRight, &P::SetCopyRight);
    r.Property(u"CopyRightFont", &P::CopyRightFont, &P::SetCopyRightFont);
    r.Property(u"CopyRightLocation", &P::CopyRightLocation, &P::SetCopyRightLocation).Default(ilTopLeft);
    r.Property(u"CopyRightPosX", &P::CopyRightPosX, &P::SetCopyRightPosX).Default(10);
    r.Property(u"CopyRightPosY", &P::CopyRightPosY, &P::SetCopyRightPosY).Default(130);
  });
  using T = TAdvSplashHTMLText;
  RegisterClassProps<T>([](TPropRegistrar<T>& r) {
    r.Property(u"Text", &T::Text, &T::SetText);
    // Always stored: the location's stored default and a new text's location disagree.
    r.Property(u"Location", &T::Location, &T::SetLocation);
    r.Property(u"Left", &T::Left, &T::SetLeft).Default(0);
    r.Property(u"Top", &T::Top, &T::SetTop).Default(0);
    r.Property(u"URLColor", &T::URLColor, &T::SetURLColor).Type(ColorTypeInfo()).Default(clBlue);
    r.Property(u"ShadowColor", &T::ShadowColor, &T::SetShadowColor).Type(ColorTypeInfo()).Default(clGray);
    r.Property(u"ShadowOffset", &T::ShadowOffset, &T::SetShadowOffset).Default(5);
    r.Property(u"Font", &T::Font, &T::SetFont);
  });
  using Y = TAdvSplashTopLayerItem;
  // The defaults describe a visible 100 x 100 panel at 0,0 with custom alignment, as the
  // constructor leaves it.
  RegisterClassProps<Y>([](TPropRegistrar<Y>& r) {
    r.Property(u"Align", &Y::Align, &Y::SetAlign).Default(alCustom);
    r.Property(u"Left", &Y::Left, &Y::SetLeft).Default(0);
    r.Property(u"Top", &Y::Top, &Y::SetTop).Default(0);
    r.Property(u"Width", &Y::Width, &Y::SetWidth).Default(100);
    r.Property(u"Height", &Y::Height, &Y::SetHeight).Default(100);
    r.Property(u"Visible", &Y::Visible, &Y::SetVisible).Default(true);
    r.Property(u"Fill", &Y::Fill, &Y::SetFill);
    r.Property(u"HTMLText", &Y::HTMLText, &Y::SetHTMLText);
  });
}
