// Menus: TMenuItem, TMenu, TMainMenu and TPopupMenu, the menu window that shows an open menu
// (TMenuWindow), the popup list window (PopupList) and the menu calls of the system API
// (CreatePopupMenu, AppendMenu, TrackPopupMenu, GetMenuItemRect ...).
//
// An open menu is a TMenuWindow: a popup window that never takes the focus and paints its items
// itself. Each item is measured once when the window opens (MeasureItem: OnMeasureItem may
// change the proposed size when the menu is OwnerDraw or the item has a handler) and painted
// through AdvancedDrawItem (OnAdvancedDrawItem, else OnDrawItem, else the default look) with the
// item's state. The window's canvas is a window DC: WindowFromDC gives the menu window, which a
// component may subclass, shape with SetWindowRgn and move, as owner-drawn menus do. An item
// drawn by its owner gets 17 pixels more than it measured on its far side, as the system gives.
//
// While a menu is open a loop of its own runs (Popup returns when the menu has closed) and the
// keyboard goes to the menu: the arrows move and open and close sub-menus (mirrored for a
// right-to-left menu), Enter and Space choose, Escape closes one level, Alt and F10 close all,
// Home and End go to the ends, and a letter chooses the item whose accelerator ("&x") it is (or
// moves between items that share it). A click outside the menu closes it. The chosen item's
// command is posted to the popup list window, so its Click runs once the loop has returned.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/controls/Controls.h"

class TMenu;
class TMenuItem;
class TPopupMenu;
class TMenuWindow;
class TBasicAction;
class TMenuActionLink;

TESSOR_DECLARE_EXCEPTION(EMenuError, Exception)

TESSOR_ENUM(TMenuBreak, mbNone, mbBreak, mbBarBreak)
TESSOR_ENUM(TPopupAlignment, paLeft, paRight, paCenter)
TESSOR_ENUM(TTrackButton, tbRightButton, tbLeftButton)
TESSOR_ENUM(TMenuAutoFlag, maAutomatic, maManual, maParent)
TESSOR_ENUM(TMenuItemAutoFlag, maiAutomatic, maiManual, maiParent)

using TMenuMeasureItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, Integer& Width, Integer& Height)>;
using TMenuDrawItemEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, bool Selected)>;
using TAdvancedMenuDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State)>;
using TMenuChangeEvent = std::function<void(TObject* Sender, TMenuItem* Source, bool Rebuild)>;
TESSOR_EVENT_TYPE(TMenuMeasureItemEvent, void(TObject*, TCanvas*, Integer&, Integer&))
TESSOR_EVENT_TYPE(TMenuDrawItemEvent, void(TObject*, TCanvas*, TRect, bool))
TESSOR_EVENT_TYPE(TAdvancedMenuDrawItemEvent, void(TObject*, TCanvas*, TRect, TOwnerDrawState))
TESSOR_EVENT_TYPE(TMenuChangeEvent, void(TObject*, TMenuItem*, bool))

// The caption of a separator.
inline constexpr const Char* cLineCaption = u"-";

class TMenuItem : public TComponent {
  TESSOR_CLASS(TMenuItem, TComponent)
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;
  void BeforeDestruction() override;

  // ---- Properties
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  bool Checked() const { return FChecked; }
  // Checking a radio item unchecks the other radio items of its group under the same parent.
  void SetChecked(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  Byte GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(Byte Value);
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  TMenuBreak Break() const { return FBreak; }
  void SetBreak(TMenuBreak Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  // A picture of the item's own (created on first use); drawn when no image list has one.
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* Value);
  bool HasBitmap() const;
  // The images of this item's sub-menu (the menu's Images when none).
  TCustomImageList* SubMenuImages() const { return FSubMenuImages; }
  void SetSubMenuImages(TCustomImageList* Value);
  const String& Hint() const { return FHint; }
  void SetHint(const String& Value) { FHint = Value; }
  Integer HelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  TMenuItemAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuItemAutoFlag Value) { FAutoHotkeys = Value; }
  // The action the item shows and runs (caption, state, shortcut and image follow it).
  TBasicAction* Action() const;
  void SetAction(TBasicAction* Value);

  // ---- Structure
  Integer Count() const { return Integer(FItems.size()); }
  TMenuItem* Items(Integer Index) const;
  TMenuItem* Parent() const { return FParent; }
  // The menu the item belongs to (through its parents).
  TMenu* GetParentMenu() const;
  Integer MenuIndex() const;
  void SetMenuIndex(Integer Value);
  void Add(TMenuItem* Item);
  void Add(const std::vector<TMenuItem*>& AItems);
  void Insert(Integer Index, TMenuItem* Item);
  // Takes the item out (it is not freed).
  void Remove(TMenuItem* Item);
  // Frees the item at Index.
  void Delete(Integer Index);
  // Frees every sub-item.
  void Clear();
  Integer IndexOf(TMenuItem* Item) const;
  // The sub-item whose caption without accelerators is ACaption (case ignored), or null.
  TMenuItem* Find(const String& ACaption) const;
  bool IsLine() const { return FCaption == cLineCaption; }
  // The identifier of the item in WM_COMMAND (unique while the item lives).
  Word Command() const { return FCommand; }
  // The menu handle of the item's sub-menu (the item as a menu for the menu calls).
  HMENU Handle();
  // Brings the item up to date with its action (before the item shows or its shortcut runs).
  virtual void InitiateAction();
  virtual void Click();

  // ---- Streaming: an item lives inside its menu or parent item
  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* Value) override;
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;

  // ---- Owner drawing: what the menu window calls for each item
  // Proposes a size (the default look's) and lets OnMeasureItem change it.
  virtual void MeasureItem(TCanvas* ACanvas, Integer& Width, Integer& Height);
  // Paints the item: OnAdvancedDrawItem, else OnDrawItem, else the default look.
  virtual void AdvancedDrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State, bool TopLevel);
  void DrawItem(TCanvas* ACanvas, const TRect& ARect, bool Selected);

  TNotifyEvent OnClick;
  TMenuMeasureItemEvent OnMeasureItem;
  TMenuDrawItemEvent OnDrawItem;
  TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

 protected:
  // Tells the parent (and, at the top, the menu) that the item changed; Rebuild: its entries
  // must be built again (sizes may change).
  virtual void MenuChanged(bool Rebuild);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;

 private:
  friend class TMenu;
  friend class TMenuActionLink;
  friend class TMenuWindow;
  void TurnSiblingsOff();
  void DefaultMeasure(TCanvas* ACanvas, Integer& Width, Integer& Height);
  void DefaultDraw(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState State);
  TCustomImageList* ImagesOfItem() const;
  bool IsOwnerDrawn() const;
  String FCaption;
  TShortCut FShortCut = 0;
  bool FChecked = false;
  bool FRadioItem = false;
  Byte FGroupIndex = 0;
  bool FAutoCheck = false;
  bool FEnabled = true;
  bool FVisible = true;
  bool FDefault = false;
  TMenuBreak FBreak = mbNone;
  Integer FImageIndex = -1;
  std::unique_ptr<TBitmap> FBitmap;
  TCustomImageList* FSubMenuImages = nullptr;
  String FHint;
  Integer FHelpContext = 0;
  TMenuItemAutoFlag FAutoHotkeys = maiParent;
  std::unique_ptr<TMenuActionLink> FActionLink;
  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  TMenu* FMenu = nullptr;  // set on the root item only
  Word FCommand = 0;
  HMENU FHandle = nullptr;
};

class TMenu : public TComponent {
  TESSOR_CLASS(TMenu, TComponent)
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  void BeforeDestruction() override;

  // The root item: its sub-items are the menu's entries.
  TMenuItem* Items() const { return FItems.get(); }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  // Items may measure and draw themselves (OnMeasureItem, OnAdvancedDrawItem).
  bool OwnerDraw() const { return FOwnerDraw; }
  void SetOwnerDraw(bool Value);
  TBiDiMode BiDiMode() const { return FBiDiMode; }
  void SetBiDiMode(TBiDiMode Value);
  bool ParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool IsRightToLeft() const;
  TMenuAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
  void SetAutoHotkeys(TMenuAutoFlag Value) { FAutoHotkeys = Value; }
  HMENU Handle() { return FItems->Handle(); }
  // The hidden window that hears the menu's commands (the popup list's).
  HWND WindowHandle() const;

  // The item whose shortcut the key message is, clicked; true when one was.
  virtual bool IsShortCut(TMessage& Message);
  // Clicks the item with the command; true when found.
  bool DispatchCommand(Word ACommand);
  TMenuItem* FindItem(Word ACommand) const;

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  void SetChildOrder(TComponent* Child, Integer Order) override;

  TMenuChangeEvent OnChange;

 protected:
  friend class TMenuItem;
  // An item changed (Source; null: the structure). Rebuild: entries must be made again.
  virtual void MenuChanged(TObject* Sender, TMenuItem* Source, bool Rebuild);
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The control whose reading order the menu follows while ParentBiDiMode.
  virtual TControl* BiDiParent() const;

 private:
  std::unique_ptr<TMenuItem> FItems;
  TCustomImageList* FImages = nullptr;
  bool FOwnerDraw = false;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TMenuAutoFlag FAutoHotkeys = maAutomatic;
};

// A form's menu. The menu bar itself is not shown here (the program's window uses a ribbon);
// its shortcuts work while its form is active.
class TMainMenu : public TMenu {
  TESSOR_CLASS(TMainMenu, TMenu)
 public:
  explicit TMainMenu(TComponent* AOwner);
  bool AutoMerge() const { return FAutoMerge; }
  void SetAutoMerge(bool Value) { FAutoMerge = Value; }

 private:
  bool FAutoMerge = false;
};

class TPopupMenu : public TMenu {
  TESSOR_CLASS(TPopupMenu, TMenu)
 public:
  explicit TPopupMenu(TComponent* AOwner);
  ~TPopupMenu() override;
  void BeforeDestruction() override;

  // Where the menu shows beside the point: paLeft its left edge (right edge for a
  // right-to-left menu) at the point, paRight the other edge, paCenter centred.
  TPopupAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
  // The menu opens on a control's context-menu request (right click, the menu key).
  bool AutoPopup() const { return FAutoPopup; }
  void SetAutoPopup(bool Value) { FAutoPopup = Value; }
  TTrackButton TrackButton() const { return FTrackButton; }
  void SetTrackButton(TTrackButton Value) { FTrackButton = Value; }
  // The control the menu was last opened for.
  TComponent* PopupComponent() const { return FPopupComponent; }
  void SetPopupComponent(TComponent* Value);
  TPoint PopupPoint() const { return FPopupPoint; }

  // Runs OnPopup, shows the menu at the screen point and returns once it has closed.
  virtual void Popup(Integer X, Integer Y);
  // The menu window while the menu is open (null otherwise).
  TMenuWindow* MenuWindow() const;
  // Closes the menu if it is open (no item is chosen).
  void CloseMenu();

  TNotifyEvent OnPopup;

 protected:
  virtual void DoPopup(TObject* Sender);
  BOOL TrackMenu(Integer X, Integer Y);
  TControl* BiDiParent() const override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend void ControlPopupMenuChanged(TControl*, TPopupMenu*, TPopupMenu*);
  TPopupAlignment FAlignment = paLeft;
  bool FAutoPopup = true;
  TTrackButton FTrackButton = tbRightButton;
  TComponent* FPopupComponent = nullptr;
  TPoint FPopupPoint;
  std::vector<TControl*> FControls;  // controls whose PopupMenu this is
};

// ---- The open menu -------------------------------------------------------------------------

TESSOR_ENUM(TMenuWindowCloseReason, mcNone, mcChosen, mcCancelled)

// The window of one open menu level. The first level is made by Popup/TrackPopupMenu, the
// sub-menus by the levels above them.
class TMenuWindow : public TCustomControl {
  TESSOR_CLASS(TMenuWindow, TCustomControl)
 public:
  TMenuWindow(TComponent* AOwner, TMenuItem* AParentItem, TMenuWindow* AParentWindow, bool ARightToLeft);
  ~TMenuWindow() override;

  TMenuItem* ParentItem() const { return FParentItem; }
  TMenuWindow* ParentWindow() const { return FParentWindow; }
  TMenuWindow* SubMenuWindow() const { return FSubWindow; }
  // The item that is highlighted (-1: none), as an index into ParentItem's items.
  Integer SelectedIndex() const { return FSelected; }
  void Select(Integer Index);
  // The entry's rectangle in client coordinates (empty for a hidden item).
  TRect ItemRect(Integer Index) const;
  // The item under a client point (-1: none).
  Integer ItemAtPos(TPoint Pos) const;
  // Lays the items out from their measures and shows the window with its top-left corner at the
  // point, its top-right corner for a right-aligned or a right-to-left menu (centred on it for
  // centre alignment), kept on the screen.
  void PopupAt(Integer X, Integer Y, TPopupAlignment Alignment);
  // Opens the selected item's sub-menu; true when it had one.
  bool OpenSubMenu(bool SelectFirst);
  void CloseSubMenu();
  // Chooses the item (a sub-menu opens instead for an item that has one).
  void ChooseItem(Integer Index);
  // Handles a key as the open menu does; true when it was the menu's.
  bool HandleKey(Word Key);
  bool HandleChar(Char Key);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void Dispatch(TMessage& Message) override;

 private:
  friend class TMenuLoop;
  Integer NextSelectable(Integer From, Integer Step) const;
  void LayoutItems();
  TMenuItem* FParentItem;
  TMenuWindow* FParentWindow;
  TMenuWindow* FSubWindow = nullptr;
  bool FRightToLeft;
  Integer FSelected = -1;
  std::vector<TRect> FRects;
  bool FOwnerDrawn = false;
};

// Runs inside the loop of every menu that opens, once its first window shows (tests drive
// menus with it); returns the hook it replaces. An empty hook removes it.
using TMenuLoopHook = std::function<void(TMenuWindow* Window)>;
TMenuLoopHook SetMenuLoopHook(TMenuLoopHook Hook);

// The hidden window that hears the commands and measure requests of open menus.
class TPopupList {
 public:
  HWND Window();
  void Add(TPopupMenu* Menu);
  void Remove(TPopupMenu* Menu);
  ~TPopupList();

 private:
  void WndProc(TMessage& Message);
  HWND FWindow = nullptr;
  std::vector<TPopupMenu*> FMenus;
};
extern TPopupList* PopupList;

// ---- Menu calls ----------------------------------------------------------------------------

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
constexpr UINT TPM_LAYOUTRTL = 0x8000;

HMENU CreatePopupMenu();
HMENU CreateMenu();
// Adds an entry: a string (NewItem: its text) with the command IDNewItem, a separator, or a
// sub-menu (MF_POPUP, IDNewItem: the sub-menu's handle, which the menu then owns).
BOOL AppendMenu(HMENU Menu, UINT Flags, UINT_PTR IDNewItem, const String& NewItem);
BOOL DestroyMenu(HMENU Menu);
Integer GetMenuItemCount(HMENU Menu);
UINT GetMenuItemID(HMENU Menu, Integer Pos);
BOOL IsMenu(HMENU Menu);
// Shows the menu at the point and returns once it has closed: with TPM_RETURNCMD the chosen
// command (0: none), otherwise non-zero when one was chosen, and the command goes to Wnd as
// WM_COMMAND.
Integer TrackPopupMenu(HMENU Menu, UINT Flags, Integer X, Integer Y, Integer Reserved, HWND Wnd, const TRect* Rect);
// The screen rectangle of entry Item (by position) of the menu while it is open.
BOOL GetMenuItemRect(HWND Wnd, HMENU Menu, UINT Item, TRect* Rect);
// Closes the open menus.
BOOL EndMenu();

// Opens the control's popup menu (its own or a parent's, AutoPopup) at a screen point (-1, -1:
// below the control's top left); true when one opened. The default of WM_CONTEXTMENU.
bool PopupControlMenu(TControl* Control, TPoint ScreenPos);
// The shortcuts of the form's menus: the popup menus of the focused control and its parents,
// then the form's main menus (the form's own IsShortCut asks).
bool IsMenuShortCut(TCustomForm* Form, TMessage& Message);

// Registers the menu classes and their published properties (InitUiUnit calls it).
void InitMenusUnit();
void DoneMenusUnit();
