// TAdvPopupMenu: a popup menu that measures and paints every item itself from a menu styler
// (TCustomAdvMenuStyler): an icon column with a gradient, a background with an optional
// picture, an optional side bar with a turned caption, a two-part bar under the selected item,
// check and radio glyphs, a sub-menu arrow, note lines under the caption, shortcut texts (with
// the keyboard layout's key names when asked) and a one-pixel coloured frame around the menu
// window, which is trimmed to its items with a region.
//
// Also the item operations the painting is made of, usable for any menu whose TMenu offers
// IAdvMenu: MeasureAdvMenuItem, DrawAdvMenuItem, DrawAdvMenuItemText, ShortCutToLocalizedText.
//
// Item captions: with ShowNotes, the two characters "\n" (a backslash and the letter n) separate
// the caption from note lines drawn under it in the notes font. Shortcut values: low byte the
// virtual key, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt, 0x0200 the Windows key.
//
// The system's menu animation is left as it is: these menus open without animation anyway.
#pragma once

#include "chrome/MenuAppearance.h"
#include "platform/ui/controls/Menus.h"

class TAdvPopupMenu : public TPopupMenu, public IAdvMenu {
  TESSOR_CLASS(TAdvPopupMenu, TPopupMenu)
 public:
  explicit TAdvPopupMenu(TComponent* AOwner);
  ~TAdvPopupMenu() override;
  void* QueryInterface(const TGUID& IID) override;

  TCustomImageList* DisabledImages() const { return FDisabledImages; }
  void SetDisabledImages(TCustomImageList* Value);
  // The styler assigned (null: the menu's own default styler paints).
  TCustomAdvMenuStyler* MenuStyler() const { return FMenuStyler; }
  void SetMenuStyler(TCustomAdvMenuStyler* Value) override;
  // The styler in use: the assigned one, else the internal one.
  TCustomAdvMenuStyler* CurrentMenuStyler() const { return FCurrentMenuStyler; }
  TCustomAdvMenuStyler* InternalMenuStyler() const { return FInternalMenuStyler; }
  bool IntlKeybShortCuts() const { return FIntlKeybShortCuts; }
  void SetIntlKeybShortCuts(bool Value) override { FIntlKeybShortCuts = Value; }
  bool ShowNotes() const { return FShowNotes; }
  void SetShowNotes(bool Value) override { FShowNotes = Value; }
  Byte Opacity() const { return FOpacity; }
  // "2.5.4.0"; writing it does nothing.
  String Version() const;
  void SetVersion(const String&) {}
  virtual Integer GetVersionNr() const;
  bool MenuUpdating() const { return FMenuUpdating; }
  bool DirectUpdate() const { return FDirectUpdate; }
  void SetDirectUpdate(bool Value) { FDirectUpdate = Value; }
  TObject* ItemObject() const { return FItemObject; }
  void SetItemObject(TObject* Value) { FItemObject = Value; }

  void BeginUpdate();
  void EndUpdate();

  // The desktop-edge and alignment adjustments, the platform popup, then OnClose.
  void Popup(Integer X, Integer Y) override;
  virtual void Popup(TPoint P) { Popup(P.X, P.Y); }
  void PopupAtCursor();

  // The handlers installed on every item.
  void ExpandItemWidth(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height);
  void AdvancedDrawItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State);

  // ---- IAdvMenu
  void UpdateItems() override;
  TMenu* GetMenu() override { return this; }
  TCustomAdvMenuStyler* GetMenuStyler() override { return FMenuStyler; }
  TCustomAdvMenuStyler* GetCurrentMenuStyler() override { return FCurrentMenuStyler; }
  Byte GetOpacity() override { return FOpacity; }
  void SetOpacity(Byte Value) override { FOpacity = Value; }
  bool GetShowNotes() override { return FShowNotes; }
  bool GetIntlKeybShortCuts() override { return FIntlKeybShortCuts; }

  TNotifyEvent OnClose;

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild) override;

 private:
  void CreateInternalStyler();
  // Installs the handlers on Item (or every item when null), recursively when Recursive.
  void HookMenuItems(TMenuItem* Item, bool Recursive);
  void HookItem(TMenuItem* Item);

  TCustomAdvMenuStyler* FMenuStyler = nullptr;
  TCustomAdvMenuStyler* FInternalMenuStyler = nullptr;  // owned as a component
  TCustomAdvMenuStyler* FCurrentMenuStyler = nullptr;
  Byte FOpacity = 255;
  bool FShowNotes = true;
  bool FMenuUpdating = false;
  Integer FUpdateRef = 0;
  bool FDirectUpdate = false;
  TCustomImageList* FDisabledImages = nullptr;
  bool FIntlKeybShortCuts = false;
  TObject* FItemObject = nullptr;
};

// ---- Item operations

// Whether the styler's side bar shows beside the item.
bool IsSideBarShown(TMenuItem* Item);
// A visible item at or before this one under the same parent starts a new column.
bool HasBreakBefore(TMenuItem* Item);
// Width and Height come in as the platform's proposal and go out as the item's size.
void MeasureAdvMenuItem(TMenuItem* Item, TCanvas* ACanvas, Integer& Width, bool SideBar, Integer& Height);
// ARect: the item's rectangle without the 17 pixels the platform adds on its far side.
void DrawAdvMenuItem(TMenuItem* Item, TCanvas* ACanvas, TRect ARect, bool SideBar, TOwnerDrawState State);
// Draws (or with DT_CALCRECT measures, into Rect) a caption with its note lines in the
// styler's fonts and colours. The measuring pass never draws.
void DrawAdvMenuItemText(TMenuItem* Item, TCanvas* ACanvas, const String& Text, UINT Flags,
                         TOwnerDrawState State, TRect& Rect);
// The shortcut's text: the platform's, or with Intl the keyboard layout's key names (modifiers
// Alt+Ctrl+Shift+ in front).
String ShortCutToLocalizedText(TShortCut ShortCut, bool Intl);
// A key name with its first character kept and the rest in lower case ("(" starts a capital).
String FormatKeyName(const String& Name);
// The caption before the first note separator (the whole caption without notes).
String MenuItemCaption(TMenuItem* Item, bool ShowNotes);
// The one-pixel frames a menu window gets at nesting depth Depth (1 for the first level), in
// window coordinates of a window Width x Height.
void DrawMenuWindowFrame(TCanvas* ACanvas, Integer Width, Integer Height, Integer Depth, bool SubMenuOpensRight,
                         TCustomAdvMenuStyler* Styler);

// Classes and published properties of the menus and their stylers (start-up calls it).
void InitAdvMenusUnit();
void DoneAdvMenusUnit();
