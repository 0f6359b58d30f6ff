// The look of owner-drawn menus: the menu styler TCustomAdvMenuStyler and the settings objects
// it owns, one per area of a menu: TGradientBar (base of the colour bars), TIconBar (the icon
// column), TSelectedItem (the bar under the selected item), TRootItem (menu-bar entries),
// TBackground (item background and side-bar pictures), TSeparator, TMenuGlyphs (check, radio
// and sub-menu glyphs), TBarCaption and TSideBar (the side bar with its turned caption) and
// TButtonAppearance (buttons drawn in a menu's look). Also IAdvMenu, through which the styler
// and the painting reach the menu that uses them.
//
// Colours are platform colours; clNone means the area or line is not painted. Setters of the
// settings that change item sizes ask the menu to build its entries again, so they are
// measured anew.
#pragma once

#include <memory>

#include "platform/classes/Interfaces.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/Controls.h"

// Pointers to both classes are all this header needs, so a declaration is enough. The styler must
// be named before IAdvMenu, which takes and returns it, although its definition comes last.
class TMenu;
class TCustomAdvMenuStyler;

// The enumerations of the menu look (kept apart from the drop-down editors' gradient direction,
// which orders its values the other way round).
namespace AdvMenus {
// gdVertical changes the colour from top to bottom, gdHorizontal from left to right: the painting
// measures a rectangle's height for the first and its width for the second.
TESSOR_ENUM(TGradientDirection, gdVertical, gdHorizontal)
TESSOR_ENUM(TGradientType, gtLeft, gtRight, gtBoth)
TESSOR_ENUM(TSideBarPosition, spLeft, spRight)
TESSOR_ENUM(TSideBarVisibleIn, viFirstVisible, viFirstLevel, viAnyLevel)
TESSOR_ENUM(TDirection, dDownToUp, dUpToDown)
TESSOR_ENUM(TBackgroundPosition, bpTopLeft, bpTopRight, bpBottomLeft, bpBottomRight, bpTopCenter, bpBottomCenter,
            bpTiled, bpStretched, bpCenter, bpXY)
TESSOR_ENUM(TGlyphPosition, gpLeft, gpRight)
TESSOR_ENUM(TAntiAlias, aaNone, aaClearType, aaAntiAlias)
}  // namespace AdvMenus

TESSOR_DECLARE_EXCEPTION(EInvalidPropertyIndex, Exception)

// What a menu painted by the styler offers the painting code.
class IAdvMenu : public IInterface {
 public:
  // An interface query finds IAdvMenu by this value, so no other interface may carry the same one.
  static constexpr TGUID IID{0x6B1D2C40, 0x51E3, 0x4F0A, {0x9C, 0x21, 0x3E, 0x7A, 0x40, 0x55, 0x11, 0x02}};
  // Builds the menu's entries again (they are measured and painted anew).
  virtual void UpdateItems() = 0;
  virtual TMenu* GetMenu() = 0;
  virtual TCustomAdvMenuStyler* GetMenuStyler() = 0;
  virtual TCustomAdvMenuStyler* GetCurrentMenuStyler() = 0;
  virtual void SetMenuStyler(TCustomAdvMenuStyler* Value) = 0;
  // A Byte, so the range is 0 to 255 and no value outside it can be passed.
  virtual Byte GetOpacity() = 0;
  virtual void SetOpacity(Byte Value) = 0;
  virtual bool GetShowNotes() = 0;
  virtual void SetShowNotes(bool Value) = 0;
  virtual bool GetIntlKeybShortCuts() = 0;
  virtual void SetIntlKeybShortCuts(bool Value) = 0;

 protected:
  // Protected and not virtual, so deleting a menu through an IAdvMenu pointer does not compile.
  // The object behind the interface decides its own lifetime.
  ~IAdvMenu() = default;
};

// The menu's IAdvMenu, or null for a menu of another class.
IAdvMenu* GetAdvMenuIntf(TMenu* Menu);

// A copy of the platform's menu font (a plain font without a screen).
void AssignMenuFont(TFont* Font);

// ---- Settings objects

class TGradientBar : public TPersistent {
  // Holds a start and an end colour, the direction between them and the menu they belong to. The
  // inline setters only store, so a new colour shows when the menu is next painted; derived
  // classes call MenuChanged where a stored value alone is not enough.
  TESSOR_CLASS(TGradientBar, TPersistent)
 public:
  TGradientBar();
  void Assign(TPersistent* Source) override;
  // Index 0 Color, 1 ColorTo; EInvalidPropertyIndex otherwise.
  TColor GetColor(Integer Index) const;
  // Overloaded with the one-argument setter: SetColor(1, C) changes ColorTo, while SetColor(C)
  // changes Color. Leaving out the index therefore still compiles but sets the other colour.
  void SetColor(Integer Index, TColor Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  TColor ColorTo() const { return FColorTo; }
  void SetColorTo(TColor Value) { FColorTo = Value; }
  AdvMenus::TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(AdvMenus::TGradientDirection Value) { FGradientDirection = Value; }
  TMenu* Menu() const { return FMenu; }
  virtual void SetMenu(TMenu* Value) { FMenu = Value; }

 protected:
  // Asks the menu to build its entries again.
  void MenuChanged();
  AdvMenus::TGradientDirection FGradientDirection = AdvMenus::gdVertical;
  // Not owned, and null until a menu is handed over. This object is no component and is not told
  // when the menu goes away, so the styler has to replace the pointer in time.
  TMenu* FMenu = nullptr;
  // As the start colour of a gradient this decides whether anything is painted: with clNone here,
  // FillGradientRect returns without looking at FColorTo.
  TColor FColor = TColor(0xD8BDAF);
  // clNone makes the fill solid in FColor, since FillGradientRect then takes the start colour for
  // both ends. A new bar is therefore plain, not graded.
  TColor FColorTo = clNone;
};

// Check and radio colours shared by the icon column and the selected item.
struct TCheckRadioColors {
  TColor RadioBorder = TColor(0x6F4B4B);
  TColor CheckBorder = TColor(0x6F4B4B);
  TColor RadioColor = TColor(0x6FC0FF);
  TColor RadioColorTo = clNone;
  TColor CheckColor = TColor(0x6FC0FF);
  TColor CheckColorTo = clNone;
  AdvMenus::TGradientDirection CheckGradientDirection = AdvMenus::gdVertical;
  AdvMenus::TGradientDirection RadioGradientDirection = AdvMenus::gdVertical;
};

// Gives TIconBar and TSelectedItem the same accessors, as both already derive from TGradientBar. A
// class that uses it must have a TCheckRadioColors member named FCR and must define the four
// indexed accessors itself, because they are only declared here. Comments inside the macro must be
// block comments: a line comment would swallow the lines joined on by the backslashes.
#define TESSOR_CHECK_RADIO_PROPS                                                                   \
  TColor CheckColor() const { return FCR.CheckColor; }                                             \
  void SetCheckColor(TColor V) { FCR.CheckColor = V; }                                             \
  TColor CheckColorTo() const { return FCR.CheckColorTo; }                                         \
  void SetCheckColorTo(TColor V) { FCR.CheckColorTo = V; }                                         \
  TColor CheckBorder() const { return FCR.CheckBorder; }                                           \
  void SetCheckBorder(TColor V) { FCR.CheckBorder = V; }                                           \
  AdvMenus::TGradientDirection CheckGradientDirection() const { return FCR.CheckGradientDirection; } \
  void SetCheckGradientDirection(AdvMenus::TGradientDirection V) { FCR.CheckGradientDirection = V; } \
  TColor RadioColor() const { return FCR.RadioColor; }                                             \
  void SetRadioColor(TColor V) { FCR.RadioColor = V; }                                             \
  TColor RadioColorTo() const { return FCR.RadioColorTo; }                                         \
  void SetRadioColorTo(TColor V) { FCR.RadioColorTo = V; }                                         \
  TColor RadioBorder() const { return FCR.RadioBorder; }                                           \
  void SetRadioBorder(TColor V) { FCR.RadioBorder = V; }                                           \
  AdvMenus::TGradientDirection RadioGradientDirection() const { return FCR.RadioGradientDirection; } \
  void SetRadioGradientDirection(AdvMenus::TGradientDirection V) { FCR.RadioGradientDirection = V; } \
  /* Index 0 the colour, 1 the to-colour; EInvalidPropertyIndex otherwise. */                      \
  TColor GetCheckColor(Integer Index) const;                                                       \
  void SetCheckColor(Integer Index, TColor Value);                                                 \
  TColor GetRadioColor(Integer Index) const;                                                       \
  void SetRadioColor(Integer Index, TColor Value);                                                 \
  const TCheckRadioColors& CheckRadio() const { return FCR; }

// Adds the column's size, a separator colour and the check and radio colours to the inherited
// gradient. SetSize is the one setter among its own plain values that is not a mere store, because
// it enforces a lower limit.
class TIconBar : public TGradientBar {
  TESSOR_CLASS(TIconBar, TGradientBar)
 public:
  TIconBar();
  void Assign(TPersistent* Source) override;
  TESSOR_CHECK_RADIO_PROPS
  Integer Size() const { return FSize; }
  // At least 16.
  void SetSize(Integer Value);
  TColor SeparatorColor() const { return FSeparatorColor; }
  void SetSeparatorColor(TColor Value) { FSeparatorColor = Value; }

 private:
  // The name is fixed by TESSOR_CHECK_RADIO_PROPS, whose accessors refer to FCR directly.
  TCheckRadioColors FCR;
  bool FDrawn = false;
  // Set here without passing through SetSize, so a changed default must respect the minimum of 16
  // by itself.
  Integer FSize = 24;
  TColor FSeparatorColor = clNone;
};

// Adds a border, a second gradient pair and two fonts to the inherited bar. Its check and radio
// colours are a separate copy from those of TIconBar, so a glyph can look different while its item
// is selected; changing one set leaves the other as it was.
class TSelectedItem : public TGradientBar {
  TESSOR_CLASS(TSelectedItem, TGradientBar)
 public:
  TSelectedItem();
  void Assign(TPersistent* Source) override;
  TESSOR_CHECK_RADIO_PROPS
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { FBorderColor = Value; }
  // The font stays owned by this object: callers may read or change it but must not delete it. The
  // same holds for NotesFont.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TFont* NotesFont() const { return FNotesFont.get(); }
  void SetNotesFont(TFont* Value);
  bool UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);
  // Start of the lower half's gradient in the scheme of DrawMirrorGradient: Color to ColorTo fills
  // the upper half, ColorMirror to ColorMirrorTo the lower one. With clNone here the bar is not
  // split and one gradient covers its whole height, whatever ColorMirrorTo holds.
  TColor ColorMirror() const { return FColorMirror; }
  void SetColorMirror(TColor Value) { FColorMirror = Value; }
  TColor ColorMirrorTo() const { return FColorMirrorTo; }
  void SetColorMirrorTo(TColor Value) { FColorMirrorTo = Value; }

 private:
  TCheckRadioColors FCR;
  TColor FBorderColor = TColor(0x6F4B4B);
  std::unique_ptr<TFont> FFont;
  bool FUseSystemFont = true;
  TColor FColorMirror = clNone;
  TColor FColorMirrorTo = clNone;
  std::unique_ptr<TFont> FNotesFont;
};

#undef TESSOR_CHECK_RADIO_PROPS

// Keeps two sets of four colours beside the inherited pair, one for a selected entry and one for a
// hovered entry, each with its own border, text colour and direction. The sets are reached by
// index, the other values by name.
class TRootItem : public TGradientBar {
  TESSOR_CLASS(TRootItem, TGradientBar)
 public:
  TRootItem();
  void Assign(TPersistent* Source) override;
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  bool UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);
  // Index 0 colour, 1 to-colour, 2 mirror, 3 mirror-to; EInvalidPropertyIndex otherwise.
  TColor GetSelectedColor(Integer Index) const;
  // Valid indexes run from 0 to 3 here, not just 0 and 1 as in the inherited SetColor, because the
  // mirror pair is part of the set.
  void SetSelectedColor(Integer Index, TColor Value);
  TColor GetHoverColor(Integer Index) const;
  void SetHoverColor(Integer Index, TColor Value);
  TColor SelectedBorderColor() const { return FSelectedBorderColor; }
  void SetSelectedBorderColor(TColor Value) { FSelectedBorderColor = Value; }
  TColor SelectedTextColor() const { return FSelectedTextColor; }
  void SetSelectedTextColor(TColor Value) { FSelectedTextColor = Value; }
  TColor HoverBorderColor() const { return FHoverBorderColor; }
  void SetHoverBorderColor(TColor Value) { FHoverBorderColor = Value; }
  TColor HoverTextColor() const { return FHoverTextColor; }
  void SetHoverTextColor(TColor Value) { FHoverTextColor = Value; }
  AdvMenus::TGradientDirection HoverGradientDirection() const { return FHoverGradientDirection; }
  void SetHoverGradientDirection(AdvMenus::TGradientDirection Value) { FHoverGradientDirection = Value; }
  AdvMenus::TGradientDirection SelectedGradientDirection() const { return FSelectedGradientDirection; }
  void SetSelectedGradientDirection(AdvMenus::TGradientDirection Value) { FSelectedGradientDirection = Value; }
  // The platform's menu font into Font while UseSystemFont.
  void UpdateFont();

 private:
  std::unique_ptr<TFont> FFont;
  TColor FSelectedBorderColor = TColor(0x947C7C);
  // A system colour, not a fixed one: ColorToRGB looks it up when it is used, so the text follows
  // the user's colour scheme.
  TColor FSelectedTextColor = clWindowText;
  bool FUseSystemFont = true;
  TColor FHoverTextColor = clWindowText;
  TColor FHoverBorderColor = TColor(0x6F4B4B);
  // The order is that of the accessor's index, so entries must not be moved: index 1 is the
  // to-colour 0xCDB8B9. The last two are clNone, which means no mirrored lower half. FHover is
  // laid out in the same way.
  TColor FSelected[4] = {TColor(0xF2E8E8), TColor(0xCDB8B9), clNone, clNone};
  TColor FHover[4] = {TColor(0xCFF6FF), TColor(0x9DD8FF), clNone, clNone};
  AdvMenus::TGradientDirection FHoverGradientDirection = AdvMenus::gdVertical;
  AdvMenus::TGradientDirection FSelectedGradientDirection = AdvMenus::gdVertical;
};

// Joins the inherited gradient with an optional picture laid over it. PaintMenuBackground reads
// all of it: the margins shrink the area, the gradient fills it, and Position decides how the
// picture is placed. The picture and the work bitmap are created only when needed, so an unused
// background stays cheap.
class TBackground : public TGradientBar {
  TESSOR_CLASS(TBackground, TGradientBar)
 public:
  TBackground();
  ~TBackground() override;
  void Assign(TPersistent* Source) override;
  // Made on first read; a bitmap in it is made transparent (automatic colour) when read.
  TPicture* Image();
  void SetImage(TPicture* Value);
  // True when a picture that is not empty is set (nothing is made).
  bool HasImage() const;
  // Being const, it cannot create the picture as Image() does. The painting tests the result for
  // null and then leaves the picture out.
  TGraphic* ImageGraphic() const;
  // For bpXY the offsets are used directly as the picture's top-left point, counted from the
  // corner of the area that remains inside the margins, not from the corner of the item.
  Integer OffsetX() const { return FOffsetX; }
  void SetOffsetX(Integer Value) { FOffsetX = Value; }
  Integer OffsetY() const { return FOffsetY; }
  void SetOffsetY(Integer Value) { FOffsetY = Value; }
  // bpTiled, bpStretched and bpXY are handled by PaintMenuBackground itself; the other values go
  // through CalcPicturePosition.
  AdvMenus::TBackgroundPosition Position() const { return FPosition; }
  void SetPosition(AdvMenus::TBackgroundPosition Value) { FPosition = Value; }
  // Taken off at both sides: a MarginX of 3 leaves 94 of a width of 100. Margins that use up the
  // whole width or height leave nothing to paint.
  Integer MarginX() const { return FMarginX; }
  void SetMarginX(Integer Value) { FMarginX = Value; }
  Integer MarginY() const { return FMarginY; }
  void SetMarginY(Integer Value) { FMarginY = Value; }
  // The work bitmap of the painting (made on first use).
  TBitmap* Bitmap();
  // The top-left point of the picture inside ARect by Position and the offsets.
  TPoint CalcPicturePosition(const TRect& ARect) const;

 private:
  // Null until Image() is first called or a picture is set. Code that only wants to know whether
  // there is a picture should ask HasImage, so that none is made by asking.
  std::unique_ptr<TPicture> FImage;
  Integer FOffsetX = 0;
  Integer FOffsetY = 0;
  AdvMenus::TBackgroundPosition FPosition = AdvMenus::bpCenter;
  Integer FMarginX = 0;
  Integer FMarginY = 0;
  // Kept between paints to save creating a bitmap each time. PaintMenuBackground resizes and
  // repaints it on each call, so its content must not be relied on after the next one.
  std::unique_ptr<TBitmap> FBitmap;
};

// Describes a line by the values DrawGradientBand works with: a margin at both ends, the length of
// the fade and the end or ends that fade. The colours come from the inherited pair.
class TSeparator : public TGradientBar {
  TESSOR_CLASS(TSeparator, TGradientBar)
 public:
  TSeparator();
  void Assign(TPersistent* Source) override;
  AdvMenus::TGradientType GradientType() const { return FGradientType; }
  void SetGradientType(AdvMenus::TGradientType Value) { FGradientType = Value; }
  Integer GradientWidth() const { return FGradientWidth; }
  void SetGradientWidth(Integer Value) { FGradientWidth = Value; }
  Integer Margin() const { return FMargin; }
  void SetMargin(Integer Value) { FMargin = Value; }
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value) { FWidth = Value; }

 private:
  // gtBoth turns the roles of the colours round: DrawGradientBand then paints the middle in the
  // start colour and fades to the end colour outwards, while gtLeft and gtRight paint the body in
  // the end colour.
  AdvMenus::TGradientType FGradientType = AdvMenus::gtBoth;
  // Zero means no fade. DrawGradientBand then fills the whole band with one colour, the start
  // colour for gtBoth and the end colour otherwise.
  Integer FGradientWidth = 0;
  Integer FMargin = 2;
  Integer FWidth = 1;
};

// Has no colours and so does not derive from TGradientBar, which is why it keeps a menu pointer of
// its own.
class TMenuGlyphs : public TPersistent {
  TESSOR_CLASS(TMenuGlyphs, TPersistent)
 public:
  // Loads "ADVSUBMENUITEM", "ADVCHECKITEM" and "ADVRADIOITEM" (white transparent).
  TMenuGlyphs();
  ~TMenuGlyphs() override;
  void Assign(TPersistent* Source) override;
  TBitmap* SubMenu() const { return FSubMenu.get(); }
  void SetSubMenu(TBitmap* Value);
  TBitmap* Check() const { return FCheck.get(); }
  void SetCheck(TBitmap* Value);
  TBitmap* Radio() const { return FRadio.get(); }
  void SetRadio(TBitmap* Value);
  TMenu* Menu() const { return FMenu; }
  void SetMenu(TMenu* Value) { FMenu = Value; }

 private:
  // Owned here; the getters lend plain pointers that callers must not delete.
  std::unique_ptr<TBitmap> FSubMenu, FCheck, FRadio;
  TMenu* FMenu = nullptr;
};

// Holds the text of the side bar and how it is turned, placed and shaded. DrawSideBarCaption reads
// these values on each paint, so the inline setters need do no more than store.
class TBarCaption : public TPersistent {
  TESSOR_CLASS(TBarCaption, TPersistent)
 public:
  TBarCaption();
  ~TBarCaption() override;
  void Assign(TPersistent* Source) override;
  const String& Caption() const { return FCaption; }
  // With an empty caption DrawSideBarCaption writes nothing, neither the text nor its shadow and
  // highlight.
  void SetCaption(const String& Value) { FCaption = Value; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  // Distance of the text from the top or bottom end of the bar, whichever it is aligned to. It has
  // no effect with taCenter.
  Integer OffsetY() const { return FOffsetY; }
  void SetOffsetY(Integer Value) { FOffsetY = Value; }
  AdvMenus::TDirection Direction() const { return FDirection; }
  void SetDirection(AdvMenus::TDirection Value) { FDirection = Value; }
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor Value) { FShadowColor = Value; }
  TColor HighlightColor() const { return FHighlightColor; }
  void SetHighlightColor(TColor Value) { FHighlightColor = Value; }
  // How many pixels the shadow is moved right and up, and the highlight left and down. It matters
  // only while one of those two colours is not clNone.
  Integer Depth() const { return FDepth; }
  void SetDepth(Integer Value) { FDepth = Value; }
  // Counted along the reading direction, not the screen: taLeftJustify puts the start of the text
  // at the bottom for dDownToUp but at the top for dUpToDown.
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { FAlignment = Value; }
  TMenu* Menu() const { return FMenu; }
  // Virtual because TSideBar holds further objects with a menu pointer of their own, which a call
  // through this base class must reach too.
  virtual void SetMenu(TMenu* Value) { FMenu = Value; }

 protected:
  void MenuChanged();
  String FCaption;
  std::unique_ptr<TFont> FFont;
  Integer FOffsetY = 6;
  AdvMenus::TDirection FDirection = AdvMenus::dDownToUp;
  TColor FShadowColor = clNone;
  TColor FHighlightColor = clNone;
  Integer FDepth = 1;
  TAlignment FAlignment = taLeftJustify;
  TMenu* FMenu = nullptr;
};

// Adds to the caption a background, a separate picture area, a border and a splitter towards the
// items. DrawSideBarBorder and DrawSideBarSplitter share one rectangle, so a wider splitter makes
// the framed part narrower rather than the bar wider.
class TSideBar : public TBarCaption {
  TESSOR_CLASS(TSideBar, TBarCaption)
 public:
  TSideBar();
  ~TSideBar() override;
  void Assign(TPersistent* Source) override;
  // The base version knows only its own FMenu, not those inside the Background and Image objects.
  void SetMenu(TMenu* Value) override;
  bool Visible() const { return FVisible; }
  // Only stores: the menu sees it on its next paint.
  void SetVisible(bool Value) { FVisible = Value; }
  TBackground* Background() const { return FBackground.get(); }
  void SetBackground(TBackground* Value);
  // A second TBackground, of which the caption takes notice: a picture in its bottom left or right
  // corner pushes text that is anchored at the bottom up by the picture's height.
  TBackground* Image() const { return FImage.get(); }
  void SetImage(TBackground* Value);
  Integer SplitterWidth() const { return FSplitterWidth; }
  void SetSplitterWidth(Integer Value) { FSplitterWidth = Value; }
  // Says at which side of the menu the bar stands, and so where its splitter goes: the right edge
  // for spLeft, the left edge for spRight, always towards the items.
  AdvMenus::TSideBarPosition Position() const { return FPosition; }
  void SetPosition(AdvMenus::TSideBarPosition Value) { FPosition = Value; }
  Integer Size() const { return FSize; }
  void SetSize(Integer Value) { FSize = Value; }
  Integer SplitterMargin() const { return FSplitterMargin; }
  void SetSplitterMargin(Integer Value) { FSplitterMargin = Value; }
  // The splitter is a vertical band, so with gtBoth each end fades over this full length: 10 gives
  // 10 at the top and 10 at the bottom, as far as the height allows.
  Integer SplitterGradientWidth() const { return FSplitterGradientWidth; }
  void SetSplitterGradientWidth(Integer Value) { FSplitterGradientWidth = Value; }
  AdvMenus::TGradientType SplitterGradientType() const { return FSplitterGradientType; }
  void SetSplitterGradientType(AdvMenus::TGradientType Value) { FSplitterGradientType = Value; }
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value) { FBorderColor = Value; }
  TColor SplitterColor() const { return FSplitterColor; }
  void SetSplitterColor(TColor Value) { FSplitterColor = Value; }
  TColor SplitterColorTo() const { return FSplitterColorTo; }
  void SetSplitterColorTo(TColor Value) { FSplitterColorTo = Value; }
  AdvMenus::TSideBarVisibleIn VisibleIn() const { return FVisibleIn; }
  void SetVisibleIn(AdvMenus::TSideBarVisibleIn Value) { FVisibleIn = Value; }
  Integer PopupHeight() const { return FPopupHeight; }
  void SetPopupHeight(Integer Value) { FPopupHeight = Value; }

 private:
  // A new styler shows no side bar until this is switched on, although the bar's other settings
  // are already filled in.
  bool FVisible = false;
  std::unique_ptr<TBackground> FBackground;
  std::unique_ptr<TBackground> FImage;
  Integer FSplitterWidth = 1;
  AdvMenus::TSideBarPosition FPosition = AdvMenus::spLeft;
  Integer FSize = 24;
  Integer FSplitterMargin = 0;
  Integer FSplitterGradientWidth = 0;
  AdvMenus::TGradientType FSplitterGradientType = AdvMenus::gtBoth;
  TColor FBorderColor = TColor(0xA19D9D);
  TColor FSplitterColor = TColor(0x808080);
  TColor FSplitterColorTo = clNone;
  AdvMenus::TSideBarVisibleIn FVisibleIn = AdvMenus::viFirstVisible;
  Integer FPopupHeight = 0;
};

// Stands apart from the other settings: it keeps no menu pointer and reports colour changes
// through OnChange, so buttons can use it without a menu.
class TButtonAppearance : public TPersistent {
  TESSOR_CLASS(TButtonAppearance, TPersistent)
 public:
  TButtonAppearance();
  ~TButtonAppearance() override;
  // From another TButtonAppearance; other sources are ignored.
  void Assign(TPersistent* Source) override;
// Makes a getter and a setter for a field named F plus Name. The setter stores first and notifies
// afterwards, so a handler reads the new value, and an equal value is dropped without a call:
// SetColor(clNone) on a new object does not fire OnChange.
#define TESSOR_BUTTON_COLOR(Name)                  \
  TColor Name() const { return F##Name; }          \
  void Set##Name(TColor Value) {                   \
    if (Value == F##Name) return;                  \
    F##Name = Value;                               \
    Changed();                                     \
  }
  // Each name here needs a field of the same name with an F in front: HoverColor yields
  // HoverColor() and SetHoverColor(), which work on FHoverColor.
  TESSOR_BUTTON_COLOR(HoverColor)
  TESSOR_BUTTON_COLOR(ColorTo)
  TESSOR_BUTTON_COLOR(Color)
  TESSOR_BUTTON_COLOR(HoverColorTo)
  TESSOR_BUTTON_COLOR(DownColorTo)
  TESSOR_BUTTON_COLOR(DownColor)
  TESSOR_BUTTON_COLOR(DownBorderColor)
  TESSOR_BUTTON_COLOR(BorderColor)
  TESSOR_BUTTON_COLOR(HoverBorderColor)
#undef TESSOR_BUTTON_COLOR
  AdvMenus::TGradientDirection GradientDirection() const { return FGradientDirection; }
  void SetGradientDirection(AdvMenus::TGradientDirection Value) { FGradientDirection = Value; }
  TFont* CaptionFont() const { return FCaptionFont.get(); }
  void SetCaptionFont(TFont* Value);
  AdvMenus::TGlyphPosition GlyphPosition() const { return FGlyphPosition; }
  void SetGlyphPosition(AdvMenus::TGlyphPosition Value) { FGlyphPosition = Value; }
  bool UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);
  TNotifyEvent OnChange;

 private:
  // Having no handler is normal, so the event is tested before the call. The handler gets this
  // object as its sender.
  void Changed() {
    if (OnChange) OnChange(this);
  }
  // In the defaults only the hover and down states have a fill and a border; Color, ColorTo and
  // BorderColor are clNone, so a button at rest is left unpainted.
  TColor FHoverColor = TColor(0xD2BDB6);
  TColor FColorTo = clNone;
  TColor FColor = clNone;
  TColor FHoverColorTo = clNone;
  TColor FDownColorTo = clNone;
  TColor FDownColor = TColor(0xB59285);
  TColor FDownBorderColor = TColor(0x6A240A);
  TColor FBorderColor = clNone;
  TColor FHoverBorderColor = TColor(0x6A240A);
  AdvMenus::TGradientDirection FGradientDirection = AdvMenus::gdVertical;
  std::unique_ptr<TFont> FCaptionFont;
  AdvMenus::TGlyphPosition FGlyphPosition = AdvMenus::gpLeft;
  bool FUseSystemFont = true;
};

// ---- The styler

class TCustomAdvMenuStyler : public TComponent {
  // Owns one object of each settings class and passes the menu on to them. Being a component, it
  // can be told when that menu is destroyed, which the settings objects cannot. The settings can
  // be changed through the getters or copied in whole through the setters.
  TESSOR_CLASS(TCustomAdvMenuStyler, TComponent)
 public:
  explicit TCustomAdvMenuStyler(TComponent* AOwner);
  ~TCustomAdvMenuStyler() override;
  // Takes no other styler as a source (the base copy's error).
  void Assign(TPersistent* Source) override;

  TMenu* Menu() const { return FMenu; }
  // Hands the menu to every settings object and watches it for removal.
  void SetMenu(TMenu* Value);
  AdvMenus::TAntiAlias AntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(AdvMenus::TAntiAlias Value);
  TBackground* Background() const { return FBackground.get(); }
  // Copies the values into the styler's own object instead of taking over Value: the caller keeps
  // ownership of what it passed, and pointers obtained from Background() earlier stay valid. The
  // other setters written with Assign work the same way.
  void SetBackground(TBackground* Value) { FBackground->Assign(Value); }
  TIconBar* IconBar() const { return FIconBar.get(); }
  void SetIconBar(TIconBar* Value) { FIconBar->Assign(Value); }
  TSelectedItem* SelectedItem() const { return FSelectedItem.get(); }
  void SetSelectedItem(TSelectedItem* Value) { FSelectedItem->Assign(Value); }
  TRootItem* RootItem() const { return FRootItem.get(); }
  void SetRootItem(TRootItem* Value) { FRootItem->Assign(Value); }
  TMenuGlyphs* Glyphs() const { return FGlyphs.get(); }
  void SetGlyphs(TMenuGlyphs* Value) { FGlyphs->Assign(Value); }
  TSideBar* SideBar() const { return FSideBar.get(); }
  void SetSideBar(TSideBar* Value);
  TSeparator* Separator() const { return FSeparator.get(); }
  void SetSeparator(TSeparator* Value) { FSeparator->Assign(Value); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value);
  TFont* NotesFont() const { return FNotesFont.get(); }
  void SetNotesFont(TFont* Value);
  bool UseSystemFont() const { return FUseSystemFont; }
  void SetUseSystemFont(bool Value);
  TColor MenuBorderColor() const { return FMenuBorderColor; }
  void SetMenuBorderColor(TColor Value) { FMenuBorderColor = Value; }
  TButtonAppearance* ButtonAppearance() const { return FButtonAppearance.get(); }
  void SetButtonAppearance(TButtonAppearance* Value) { FButtonAppearance->Assign(Value); }
  // The cached background picture of the painting.
  TBitmap* BackgroundBitmap() const { return FBackgroundBitmap.get(); }

 protected:
  // The word of a component's removal arrives here. FMenu is a plain pointer and would otherwise
  // outlive the menu it points to.
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void MenuChanged();
  bool FUseSystemFont = true;
  std::unique_ptr<TSeparator> FSeparator;
  std::unique_ptr<TBackground> FBackground;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TIconBar> FIconBar;
  std::unique_ptr<TMenuGlyphs> FGlyphs;
  std::unique_ptr<TRootItem> FRootItem;
  std::unique_ptr<TSelectedItem> FSelectedItem;
  std::unique_ptr<TSideBar> FSideBar;
  TColor FMenuBorderColor = TColor(0x7C7C94);
  bool FMenuBarUpdating = false;
  // Not owned. The settings objects hold the same pointer, so it must be changed through SetMenu;
  // setting this field alone would leave them with the former menu.
  TMenu* FMenu = nullptr;
  // Separate from the work bitmap inside each TBackground. The styler owns it and lends it to the
  // painting.
  std::unique_ptr<TBitmap> FBackgroundBitmap;
  std::unique_ptr<TFont> FNotesFont;
  AdvMenus::TAntiAlias FAntiAlias = AdvMenus::aaNone;
  std::unique_ptr<TButtonAppearance> FButtonAppearance;
};

// Published properties of the styler and its settings (start-up calls it).
void InitMenuAppearanceUnit();
