// What a splash window shows besides its fill and progress bar, and the routines that paint it:
// free items (TSplashItem in TSplashItems), markup list lines (TSplashListItem in
// TSplashListItems, with TListItemsRect and TSplashListItemsSettings), the program's name,
// version and copyright (TBasicProgramInfo with two TSplashHeadingText), and panels with markup
// drawn over the content (TAdvSplashTopLayerItem in TAdvSplashTopLayerItems, with
// TAdvSplashHTMLText). DrawFillText draws a string with a GDI+ brush, DrawPictureColorKeyed a
// picture whose bottom-left colour is transparent, LocationToOffset places a text in a rectangle.
#pragma once

#include <memory>

#include "drawing/GdiPlusFill.h"
#include "drawing/GdiPlusPicture.h"
#include "platform/classes/Collections.h"
#include "platform/ui/controls/Controls.h"

// Only pointers to the splash are used here, so the declaration is enough; the bodies that call it
// need its full header.
class TAdvSmoothSplashScreen;

namespace SplashScreen {
// The two sets differ: TItemLocation has no centre row, so values cannot be cast from one to the
// other. LocationToOffset takes only the second.
TESSOR_ENUM(TItemLocation, ilTopLeft, ilTopCenter, ilTopRight, ilBottomLeft, ilBottomCenter, ilBottomRight, ilCustom)
TESSOR_ENUM(TAdvSmoothSplashScreenLocation, cpTopLeft, cpTopCenter, cpTopRight, cpCenterLeft, cpCenterCenter,
            cpCenterRight, cpBottomLeft, cpBottomCenter, cpBottomRight, cpCustom)
}  // namespace SplashScreen
using SplashScreen::TAdvSmoothSplashScreenLocation;
using SplashScreen::TItemLocation;

using TOnDeleteItemEvent = std::function<void(TObject* Sender, Integer Index)>;

// ---- Free items

class TSplashItem : public TCollectionItem {
  // The setters store a value without telling anyone. Call Refresh after a single change, or put
  // several between BeginUpdate and EndUpdate for one report at the end.
  TESSOR_CLASS(TSplashItem, TCollectionItem)
 public:
  explicit TSplashItem(TCollection* Collection);
  ~TSplashItem() override;
  void Assign(TPersistent* Source) override;
  // Must be paired with EndUpdate; while the count stays above 0, EndUpdate does not refresh.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  // Tells the splash (which repaints when it shows).
  void Refresh();

  const String& Text() const { return FText; }
  void SetText(const String& Value) { FText = Value; }
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value) { FImageIndex = Value; }
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  TAdvGDIPPicture* Picture() const { return FPicture.get(); }
  // Copies into the item's own picture and does not keep the pointer, so the caller still owns
  // Value. SetFont works the same way.
  void SetPicture(TAdvGDIPPicture* Value) { FPicture->Assign(Value); }
  Integer PosX() const { return FPosX; }
  void SetPosX(Integer Value) { FPosX = Value; }
  Integer PosY() const { return FPosY; }
  void SetPosY(Integer Value) { FPosY = Value; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool Visible() const { return FVisible; }

 private:
  String FText;
  // The values are repeated as defaults in RegisterSplashContentClasses; change both together, or
  // stored items come back with other values.
  Integer FImageIndex = -1, FTag = 0, FPosX = 80, FPosY = 130;
  std::unique_ptr<TAdvGDIPPicture> FPicture;
  std::unique_ptr<TFont> FFont;
  bool FVisible = true;
  Integer FUpdateCount = 0;
};

// The collection of free items or of list lines: OnChange fires after an update of the whole
// collection only when it is left empty; OnDeleteItem when an item goes.
class TSplashCollection : public TOwnedCollection {
  TESSOR_CLASS(TSplashCollection, TOwnedCollection)
 public:
  // AItemClass is the class of the items that Add and Insert create. The derived collections fix
  // it, and their casts depend on it.
  TSplashCollection(TPersistent* AOwner, TClass AItemClass) : TOwnedCollection(AOwner, AItemClass) {}
  // Also fired by TSplashListItem::Refresh, so for list lines it reports changes of content as
  // well as an emptied collection. The sender is the collection in both cases.
  TNotifyEvent FOnChange;
  // Runs inside the item's destructor with the index the item has at that moment. The handler
  // should only take note of it, since the item is already on its way out.
  TOnDeleteItemEvent FOnDeleteItem;

 protected:
  void Update(TCollectionItem* Item) override;
};

// Add, Insert and Items cast without a check. That holds because the constructor passes
// TSplashItem as the item class.
class TSplashItems : public TSplashCollection {
  TESSOR_CLASS(TSplashItems, TSplashCollection)
 public:
  explicit TSplashItems(TPersistent* AOwner);
  TSplashItem* Add() { return static_cast<TSplashItem*>(TCollection::Add()); }
  TSplashItem* Insert(Integer Index) { return static_cast<TSplashItem*>(TCollection::Insert(Index)); }
  TSplashItem* Items(Integer Index) const { return static_cast<TSplashItem*>(TCollection::Items(Index)); }
};

// ---- List lines

class TSplashListItem : public TCollectionItem {
  // A line of markup with the same update counting as a free item, but it reports through its
  // collection and not directly to the splash.
  TESSOR_CLASS(TSplashListItem, TCollectionItem)
 public:
  explicit TSplashListItem(TCollection* Collection);
  ~TSplashListItem() override;
  void Assign(TPersistent* Source) override;
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  // Fires the collection's OnChange (the splash then repaints).
  void Refresh();

  const String& HTMLText() const { return FHTMLText; }
  // Stores only; the new markup is not announced before Refresh or the closing EndUpdate.
  void SetHTMLText(const String& Value) { FHTMLText = Value; }
  Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  // Where the item was placed by the last paint; top and bottom -1 when scrolled out.
  TRect FDisplayRect{-1, -1, -1, -1};
  // Copied by Assign but not registered as a property, in contrast to the image index of a free
  // item.
  Integer FImageIndex = -1;

 private:
  String FHTMLText;
  Integer FTag = 0;
  Integer FUpdateCount = 0;
};

// The constructor passes TSplashListItem as the item class, which is what makes the unchecked
// casts below valid.
class TSplashListItems : public TSplashCollection {
  TESSOR_CLASS(TSplashListItems, TSplashCollection)
 public:
  explicit TSplashListItems(TPersistent* AOwner);
  TSplashListItem* Add() { return static_cast<TSplashListItem*>(TCollection::Add()); }
  TSplashListItem* Insert(Integer Index) { return static_cast<TSplashListItem*>(TCollection::Insert(Index)); }
  TSplashListItem* Items(Integer Index) const { return static_cast<TSplashListItem*>(TCollection::Items(Index)); }
};

// Keeps position and size, not the right and bottom edges, so changing Left moves the rectangle
// and leaves its width as it is.
class TListItemsRect : public TPersistent {
  TESSOR_CLASS(TListItemsRect, TPersistent)
 public:
  void Assign(TPersistent* Source) override;
  // With the initial values the result is 30,150 to 330,350: right is 30 + 300 and bottom is 150 +
  // 200.
  TRect GetRect() const { return TRect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
  Integer Left() const { return FLeft; }
  void SetLeft(Integer Value) { FLeft = Value; }
  Integer Top() const { return FTop; }
  void SetTop(Integer Value) { FTop = Value; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value) { FHeight = Value; }
  TNotifyEvent OnChange;

 private:
  Integer FLeft = 30, FTop = 150, FWidth = 300, FHeight = 200;
};

class TSplashListItemsSettings : public TPersistent {
  TESSOR_CLASS(TSplashListItemsSettings, TPersistent)
 public:
  // The owner is optional and is kept only if it is a splash.
  explicit TSplashListItemsSettings(TObject* AOwner = nullptr);
  ~TSplashListItemsSettings() override;
  void Assign(TPersistent* Source) override;
  TListItemsRect* Rect() const { return FRect.get(); }
  // Copies the numbers into the owned rectangle, so a pointer got from Rect() stays valid and sees
  // the new values.
  void SetRect(TListItemsRect* Value) { FRect->Assign(Value); }
  Integer Space() const { return FSpace; }
  void SetSpace(Integer Value) { FSpace = Value; }
  TFont* HTMLFont() const { return FHTMLFont.get(); }
  void SetHTMLFont(TFont* Value) { FHTMLFont->Assign(Value); }
  TColor HTMLURLColor() const { return FHTMLURLColor; }
  void SetHTMLURLColor(TColor Value) { FHTMLURLColor = Value; }
  TColor HTMLShadowColor() const { return FHTMLShadowColor; }
  void SetHTMLShadowColor(TColor Value) { FHTMLShadowColor = Value; }
  Integer HTMLShadowOffset() const { return FHTMLShadowOffset; }
  void SetHTMLShadowOffset(Integer Value) { FHTMLShadowOffset = Value; }
  TAdvSmoothSplashScreen* Owner() const { return FOwner; }
  TNotifyEvent OnChange;

 private:
  // A plain pointer that is not owned and never deleted here; the splash must outlive these
  // settings if Owner() is used.
  TAdvSmoothSplashScreen* FOwner = nullptr;
  std::unique_ptr<TListItemsRect> FRect;
  // This and the colour and shadow values below are repeated as registered defaults and have to be
  // kept equal to them.
  Integer FSpace = 8;
  std::unique_ptr<TFont> FHTMLFont;
  TColor FHTMLURLColor = clBlue, FHTMLShadowColor = clGray;
  Integer FHTMLShadowOffset = 5;
};

// ---- Program information

class TSplashHeadingText : public TPersistent {
  // Of the setters only SetText fires OnChange. After changing font, position, colours or
  // gradient, the caller has to see to the repaint.
  TESSOR_CLASS(TSplashHeadingText, TPersistent)
 public:
  TSplashHeadingText();
  ~TSplashHeadingText() override;
  void Assign(TPersistent* Source) override;
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TItemLocation Location() const { return FLocation; }
  void SetLocation(TItemLocation Value) { FLocation = Value; }
  Integer PosX() const { return FPosX; }
  void SetPosX(Integer Value) { FPosX = Value; }
  Integer PosY() const { return FPosY; }
  void SetPosY(Integer Value) { FPosY = Value; }
  Integer Angle() const { return FAngle; }
  void SetAngle(Integer Value) { FAngle = Value; }
  GpHatchStyle HatchStyle() const { return FHatchStyle; }
  void SetHatchStyle(GpHatchStyle Value) { FHatchStyle = Value; }
  TAdvGDIPPicture* Picture() const { return FPicture.get(); }
  // The picture supplies the pattern when the gradient type is gtTexture; DrawFillText does not
  // read it for other types.
  void SetPicture(TAdvGDIPPicture* Value) { FPicture->Assign(Value); }
  TColor ColorStart() const { return FColorStart; }
  void SetColorStart(TColor Value) { FColorStart = Value; }
  TColor ColorEnd() const { return FColorEnd; }
  // For DrawFillText, clNone as end colour means a solid text in the start colour, except with
  // gtTexture and gtNone.
  void SetColorEnd(TColor Value) { FColorEnd = Value; }
  Byte OpacityStart() const { return FOpacityStart; }
  void SetOpacityStart(Byte Value) { FOpacityStart = Value; }
  Byte OpacityEnd() const { return FOpacityEnd; }
  void SetOpacityEnd(Byte Value) { FOpacityEnd = Value; }
  TAdvGradientType GradientType() const { return FGradientType; }
  void SetGradientType(TAdvGradientType Value) { FGradientType = Value; }
  TNotifyEvent OnChange;

 private:
  String FText;
  std::unique_ptr<TFont> FFont;
  TItemLocation FLocation = SplashScreen::ilTopLeft;
  // Position for a heading in general; TBasicProgramInfo moves its version heading to X 80 after
  // creating it.
  Integer FPosX = 10, FPosY = 100, FAngle = 0;
  GpHatchStyle FHatchStyle = HatchStyleHorizontal;
  std::unique_ptr<TAdvGDIPPicture> FPicture;
  TColor FColorStart = clBlack, FColorEnd = clNone;
  // Opacity runs from 0, invisible, to 255, opaque, and is combined with the start and end colour
  // separately, so a gradient can also fade.
  Byte FOpacityStart = 255, FOpacityEnd = 255;
  TAdvGradientType FGradientType = gtVertical;
};

class TBasicProgramInfo : public TPersistent {
  TESSOR_CLASS(TBasicProgramInfo, TPersistent)
 public:
  TBasicProgramInfo();
  ~TBasicProgramInfo() override;
  void Assign(TPersistent* Source) override;
  bool AutoLoad() const { return FAutoLoad; }
  void SetAutoLoad(bool Value) { FAutoLoad = Value; }
  TSplashHeadingText* ProgramName() const { return FProgramName.get(); }
  // Copies into the existing heading and keeps its link to this object. The heading's Assign fires
  // no event, so this setter does not either.
  void SetProgramName(TSplashHeadingText* Value) { FProgramName->Assign(Value); }
  TSplashHeadingText* ProgramVersion() const { return FProgramVersion.get(); }
  void SetProgramVersion(TSplashHeadingText* Value) { FProgramVersion->Assign(Value); }
  const String& CopyRight() const { return FCopyRight; }
  void SetCopyRight(const String& Value);
  TFont* CopyRightFont() const { return FCopyRightFont.get(); }
  void SetCopyRightFont(TFont* Value) { FCopyRightFont->Assign(Value); }
  TItemLocation CopyRightLocation() const { return FCopyRightLocation; }
  void SetCopyRightLocation(TItemLocation Value);
  Integer CopyRightPosX() const { return FCopyRightPosX; }
  void SetCopyRightPosX(Integer Value);
  Integer CopyRightPosY() const { return FCopyRightPosY; }
  void SetCopyRightPosY(Integer Value);
  TNotifyEvent OnChange;

 private:
  void Changed();
  bool FAutoLoad = true;
  // Created in the constructor and not replaced afterwards, so ProgramName() and ProgramVersion()
  // do not return null.
  std::unique_ptr<TSplashHeadingText> FProgramName, FProgramVersion;
  String FCopyRight;
  std::unique_ptr<TFont> FCopyRightFont;
  TItemLocation FCopyRightLocation = SplashScreen::ilTopLeft;
  Integer FCopyRightPosX = 10, FCopyRightPosY = 130;
};

// ---- Top-layer panels

class TAdvSplashHTMLText : public TPersistent {
  // In contrast to TSplashHeadingText, all setters here take effect at once: each change
  // invalidates the splash and then fires OnChange.
  TESSOR_CLASS(TAdvSplashHTMLText, TPersistent)
 public:
  explicit TAdvSplashHTMLText(TAdvSmoothSplashScreen* AOwner = nullptr);
  // The splash a panel's text repaints: the panel's collection's owner, known once the panel
  // has joined its collection.
  std::function<TAdvSmoothSplashScreen*()> FOwnerOf;
  ~TAdvSplashHTMLText() override;
  // Ends with one repaint and one OnChange, even if the source held the same values.
  void Assign(TPersistent* Source) override;
  const String& Text() const { return FText; }
  void SetText(const String& Value);
  TAdvSmoothSplashScreenLocation Location() const { return FLocation; }
  // Left and Top are kept when the location changes but count only while it is cpCustom.
  void SetLocation(TAdvSmoothSplashScreenLocation Value);
  Integer Left() const { return FLeft; }
  void SetLeft(Integer Value);
  Integer Top() const { return FTop; }
  void SetTop(Integer Value);
  TColor URLColor() const { return FURLColor; }
  void SetURLColor(TColor Value);
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value);
  Integer ShadowOffset() const { return FShadowOffset; }
  void SetShadowOffset(Integer Value);
  TFont* Font() const { return FFont.get(); }
  // Copies Value into the owned font. The font's own handler covers later changes made through
  // Font().
  void SetFont(TFont* Value);
  TNotifyEvent OnChange;

 private:
  void Changed();
  // Not owned, and consulted only while FOwnerOf is empty; a panel's text is created without it
  // and uses the function.
  TAdvSmoothSplashScreen* FOwner;
  String FText;
  TAdvSmoothSplashScreenLocation FLocation = SplashScreen::cpTopLeft;
  Integer FLeft = 0, FTop = 0;
  TColor FURLColor = clBlue, FShadowColor = clGray;
  Integer FShadowOffset = 5;
  std::unique_ptr<TFont> FFont;
};

class TAdvSplashTopLayerItem : public TCollectionItem {
  // A panel repaints the splash on a change of its own values, its fill or its text. It has no
  // BeginUpdate, so changes take effect one by one.
  TESSOR_CLASS(TAdvSplashTopLayerItem, TCollectionItem)
 public:
  explicit TAdvSplashTopLayerItem(TCollection* Collection);
  ~TAdvSplashTopLayerItem() override;
  void Assign(TPersistent* Source) override;
  // Paints the panel inside Area (the window's fill rectangle).
  void Draw(TGPGraphics* Graphics, const TRect& Area);
  // Does the work for Draw, which only converts the integer rectangle. Does nothing for a hidden
  // panel or null Graphics.
  void DrawInRect(TGPGraphics* Graphics, const TGPRectF& Area);
  // The panel's rectangle for Area by Align (before the extra pixel of a borderless fill).
  TGPRectF PanelRect(const TGPRectF& Area) const;
  // Looked up through the collection at each call and not cached; null when the collection's owner
  // is not a splash.
  TAdvSmoothSplashScreen* SplashScreen() const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign Value);
  Integer Left() const { return FLeft; }
  void SetLeft(Integer Value);
  Integer Top() const { return FTop; }
  void SetTop(Integer Value);
  Integer Width() const { return FWidth; }
  // Width counts for alLeft, alRight and alCustom, Height for alTop, alBottom and alCustom. The
  // other alignments ignore both, but the values are kept for a later change of Align.
  void SetWidth(Integer Value);
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  TGDIPFill* Fill() const { return FFill.get(); }
  // Copies the settings into the owned fill, whose OnChange stays linked to this panel.
  void SetFill(TGDIPFill* Value);
  TAdvSplashHTMLText* HTMLText() const { return FHTMLText.get(); }
  void SetHTMLText(TAdvSplashHTMLText* Value);

 private:
  void Changed();
  // Rect is the rectangle already worked out for the panel, not the window's area; the text is
  // placed relative to it. An empty text draws nothing.
  void DrawHTMLText(TGPGraphics* Graphics, TAdvSplashHTMLText* Text, const TGPRectF& Rect);
  TAlign FAlign = alCustom;
  Integer FLeft = 0, FTop = 0, FWidth = 100, FHeight = 100;
  bool FVisible = true;
  // Members go in reverse order, the text before the fill; the destructor has unhooked the fill's
  // handler by then.
  std::unique_ptr<TGDIPFill> FFill;
  std::unique_ptr<TAdvSplashHTMLText> FHTMLText;
};

class TAdvSplashTopLayerItems : public TOwnedCollection {
  TESSOR_CLASS(TAdvSplashTopLayerItems, TOwnedCollection)
 public:
  explicit TAdvSplashTopLayerItems(TPersistent* AOwner);
  // The panel invalidates the splash from its own constructor, so no call is needed to make it
  // appear. The cast relies on the item class passed by the constructor.
  TAdvSplashTopLayerItem* Add() { return static_cast<TAdvSplashTopLayerItem*>(TCollection::Add()); }
  TAdvSplashTopLayerItem* Insert(Integer Index) {
    return static_cast<TAdvSplashTopLayerItem*>(TCollection::Insert(Index));
  }
  TAdvSplashTopLayerItem* Items(Integer Index) const {
    return static_cast<TAdvSplashTopLayerItem*>(TCollection::Items(Index));
  }
};

// ---- Shared drawing routines

// Measures Text in Font at Pos (into Size) and, unless MeasureOnly, draws it with the brush the
// gradient type asks for. A face GDI+ does not know falls back to Arial.
void DrawFillText(TGPGraphics* Graphics, const String& Text, const TPoint& Pos, TFont* Font,
                  TAdvGradientType GradientType, TAdvGDIPPicture* Picture, GpHatchStyle HatchStyle, Byte StartOpacity,
                  Byte EndOpacity, TColor StartColor, TColor EndColor, bool MeasureOnly, Integer Angle,
                  GpTextRenderingHint TextRendering, TPoint& Size);
// A PNG with its own alpha; any other picture with the colour of its bottom-left pixel
// transparent. Raises "Could not allocate memory for image" when the bytes cannot be placed.
void DrawPictureColorKeyed(TGPGraphics* Graphics, const TPoint& Pos, TAdvGDIPPicture* Picture);
// Where a text of TextWidth x TextHeight goes in Rect for Location.
void LocationToOffset(Integer& X, Integer& Y, const TGPRectF& Rect, TAdvSmoothSplashScreenLocation Location,
                      Integer TextHeight, Integer TextWidth);

// Registers the items, texts and settings classes, not the collections. A new property needs an
// entry there, with a default equal to its field initialiser or none at all.
void RegisterSplashContentClasses();
