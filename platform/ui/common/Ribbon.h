// The ribbon: TRibbon with its tabs (TRibbonTab), groups (TRibbonGroup) and items
// (TRibbonItem: large and small buttons bound to actions, check and radio actions, and controls
// such as combo boxes and spin edits hosted in a group with a caption), the application menu
// (commands, recent files and an option item), the quick-access bar and the help button.
//
// The ribbon paints itself, flat and light, and lays itself out from its reading order: in a
// right-to-left ribbon the application menu, the first tab, the first group and the quick-access
// bar start at the right edge. Buttons show their action's caption, enabled state and check
// state and run the action when clicked; a check action shows a check box, a checked action of
// a group a pressed button. A button's picture is its action's ImageIndex in Images (small
// buttons, the quick-access bar, the help button and the application menu) or LargeImages
// (large buttons; Images when there is none); a button without a picture shows a tile with its
// caption's first letter.
//
// Keyboard: pressing and releasing Alt shows key tips over the application menu, the tabs and the
// quick-access buttons; typing one (a tab's tip is the first letter of its caption, or its KeyTip)
// chooses it, a tab then shows the tips of its items (digits, then letters); Escape goes back a
// level and Alt or a click ends the key tips.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/Lists.h"
#include "platform/ui/controls/Controls.h"

class TBasicAction;
class TPopupMenu;
class TMenuItem;
class TRibbon;
class TRibbonGroup;
class TRibbonTab;
class TRibbonItemLink;

TESSOR_ENUM(TRibbonItemSize, risLarge, risSmall)
TESSOR_ENUM(TRibbonKeyTipLevel, rktNone, rktTabs, rktItems)

class TRibbonItem {
 public:
  TRibbonItem(TRibbonGroup* AGroup, TBasicAction* AAction, TControl* AControl, TRibbonItemSize ASize);
  ~TRibbonItem();
  TRibbonGroup* Group() const { return FGroup; }
  TBasicAction* Action() const;
  // A control hosted in the group (a combo box, a spin edit), shown while the tab is.
  TControl* Control() const { return FControl; }
  TRibbonItemSize Size() const { return FSize; }
  // The caption shown: the action's, or the one given to a hosted control.
  String Caption() const;
  void SetCaption(const String& Value) { FCaption = Value; }
  const String& KeyTip() const { return FKeyTip; }
  void SetKeyTip(const String& Value) { FKeyTip = Value; }
  bool Enabled() const;
  bool Visible() const;
  bool Checked() const;
  // Whether it shows as a check box (an auto-check action without a group).
  bool IsCheckBox() const;
  // The item's place in the ribbon's client area (empty while its tab is not shown).
  TRect BoundsRect() const;
  // Runs the action (as a click does); false when disabled.
  bool Click();

 private:
  friend class TRibbon;
  friend class TRibbonGroup;
  TRibbonGroup* FGroup;
  TRibbon* FRibbon = nullptr;
  std::unique_ptr<TRibbonItemLink> FLink;
  TControl* FControl;
  TRibbonItemSize FSize;
  String FCaption;
  String FKeyTip;
  TRect FRect;
  TRect FControlRect;
  String FShownKeyTip;
};

class TRibbonGroup {
 public:
  TRibbonGroup(TRibbonTab* ATab, const String& ACaption) : FTab(ATab), FCaption(ACaption) {}
  TRibbonTab* Tab() const { return FTab; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  TRibbonItem* AddAction(TBasicAction* Action, TRibbonItemSize Size = risLarge);
  // Hosts Control (its parent becomes the ribbon) with a caption beside it.
  TRibbonItem* AddControl(TControl* Control, const String& Caption);
  Integer Count() const { return Integer(FItems.size()); }
  TRibbonItem* Items(Integer Index) const { return FItems.at(size_t(Index)).get(); }
  TRect BoundsRect() const;

 private:
  friend class TRibbon;
  TRibbonTab* FTab;
  String FCaption;
  std::vector<std::unique_ptr<TRibbonItem>> FItems;
  TRect FRect;
};

class TRibbonTab {
 public:
  TRibbonTab(TRibbon* ARibbon, const String& ACaption) : FRibbon(ARibbon), FCaption(ACaption) {}
  TRibbon* Ribbon() const { return FRibbon; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // Default: the first letter of the caption.
  String KeyTip() const;
  void SetKeyTip(const String& Value) { FKeyTip = Value; }
  TRibbonGroup* AddGroup(const String& Caption);
  Integer GroupCount() const { return Integer(FGroups.size()); }
  TRibbonGroup* Groups(Integer Index) const { return FGroups.at(size_t(Index)).get(); }
  Integer Index() const;
  TRect BoundsRect() const;

 private:
  friend class TRibbon;
  TRibbon* FRibbon;
  String FCaption;
  String FKeyTip;
  std::vector<std::unique_ptr<TRibbonGroup>> FGroups;
  TRect FRect;
};

using TRibbonRecentItemEvent = std::function<void(TObject* Sender, const String& FileName, Integer Index)>;

class TRibbon : public TCustomControl {
  TESSOR_CLASS(TRibbon, TCustomControl)
 public:
  explicit TRibbon(TComponent* AOwner);
  ~TRibbon() override;
  void BeforeDestruction() override;

  // The title shown in the ribbon's top band.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);

  TRibbonTab* AddTab(const String& Caption);
  Integer TabCount() const { return Integer(FTabs.size()); }
  TRibbonTab* Tabs(Integer Index) const { return FTabs.at(size_t(Index)).get(); }
  Integer TabIndex() const { return FTabIndex; }
  void SetTabIndex(Integer Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(TCustomImageList* Value);

  // ---- The application menu
  const String& ApplicationMenuCaption() const { return FAppMenuCaption; }
  void SetApplicationMenuCaption(const String& Value) { FAppMenuCaption = Value; }
  // The button's own text ("پرونده" by default).
  const String& ApplicationButtonCaption() const { return FAppButtonCaption; }
  void SetApplicationButtonCaption(const String& Value);
  void AddApplicationMenuAction(TBasicAction* Action);
  // The recent files, oldest first; the menu lists them newest first.
  TStrings* RecentItems() const { return FRecentItems.get(); }
  TBasicAction* OptionAction() const;
  void SetOptionAction(TBasicAction* Value);
  // Opens the application menu below its button; returns once it has closed.
  void ShowApplicationMenu();
  TPopupMenu* ApplicationMenu() const { return FAppMenu; }
  TRect ApplicationButtonRect() {
    EnsureLayout();
    return FAppButtonRect;
  }

  // ---- Quick-access bar and help
  void AddQuickAccessAction(TBasicAction* Action);
  Integer QuickAccessCount() const { return Integer(FQuickAccess.size()); }
  TRibbonItem* QuickAccessItems(Integer Index) const { return FQuickAccess.at(size_t(Index)).get(); }
  TBasicAction* HelpAction() const;
  void SetHelpAction(TBasicAction* Value);
  TRect HelpButtonRect() {
    EnsureLayout();
    return FHelpRect;
  }

  // ---- Key tips
  TRibbonKeyTipLevel KeyTipLevel() const { return FKeyTipLevel; }
  void ShowKeyTips();
  void HideKeyTips();
  // Handles a typed key tip; true when it was one.
  bool KeyTipChar(Char Key);

  // The item at a client point (null: none).
  TRibbonItem* ItemAtPos(TPoint Pos);
  // Lays out the tabs, groups and items now (painting and hit tests do it when needed).
  void Layout();
  void EnsureLayout() {
    if (FLayoutNeeded) Layout();
  }

  TNotifyEvent OnTabChange;
  TRibbonRecentItemEvent OnRecentItemClick;
  TNotifyEvent OnHelpButtonClick;

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Resize() override;

 private:
  friend class TRibbonItem;
  friend class TRibbonItemLink;
  friend class TRibbonGroup;
  friend class TRibbonTab;
  friend bool RibbonMessageHook(MSG& Msg);
  void Changed();
  std::unique_ptr<TRibbonItem> NewLooseItem(TBasicAction* Action);
  void PaintItem(TCanvas* C, TRibbonItem* Item);
  void PaintKeyTip(TCanvas* C, const TRect& Near, const String& Tip, bool Below);
  void PaintHelpButton(TCanvas* C);
  void PlaceControls();
  TRect Mirror(const TRect& R) const;
  Integer TextWidth(const String& S, bool Bold = false);
  String FCaption;
  std::vector<std::unique_ptr<TRibbonTab>> FTabs;
  Integer FTabIndex = 0;
  TCustomImageList* FImages = nullptr;
  TCustomImageList* FLargeImages = nullptr;
  String FAppMenuCaption;
  String FAppButtonCaption;
  std::vector<std::unique_ptr<TRibbonItem>> FAppMenuItems;
  std::unique_ptr<TStringList> FRecentItems;
  std::unique_ptr<TRibbonItem> FOption;
  std::unique_ptr<TRibbonItem> FHelp;
  std::vector<std::unique_ptr<TRibbonItem>> FQuickAccess;
  TPopupMenu* FAppMenu = nullptr;
  TRect FAppButtonRect, FHelpRect;
  bool FLayoutNeeded = true;
  TRibbonItem* FHot = nullptr;
  TRibbonItem* FPressed = nullptr;
  Integer FHotTab = -1;
  bool FHotApp = false, FHotHelp = false;
  TRibbonKeyTipLevel FKeyTipLevel = rktNone;
};

// Registers the ribbon class (InitUiUnit calls it).
void InitRibbonUnit();
void DoneRibbonUnit();
