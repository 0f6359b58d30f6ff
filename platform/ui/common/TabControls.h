// Tab controls: TCustomTabControl (a row, or rows, of tabs above a display area), TTabControl
// (tabs from a list of strings; the program changes what the area shows) and TPageControl with
// its TTabSheet pages (one tab per page; the active page fills the display area).
//
// The controls paint themselves. Under right-to-left alignment the tabs run from the right edge.
// The user changes the tab with the mouse, the arrow keys, Home and End, and Ctrl+Tab (a page
// control, while the focus is inside it); OnChanging may refuse, OnChange follows. Changes made
// by code fire neither.
#pragma once

#include <vector>

#include "platform/classes/Lists.h"
#include "platform/ui/controls/Controls.h"

TESSOR_ENUM(TTabPosition, tpTop, tpBottom, tpLeft, tpRight)
TESSOR_ENUM(TTabStyle, tsTabs, tsButtons, tsFlatButtons)

// AllowChange starts true; a handler sets it false to keep the present tab.
using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

class TCustomTabControl : public TCustomControl {
  TESSOR_CLASS(TCustomTabControl, TCustomControl)
 public:
  explicit TCustomTabControl(TComponent* AOwner);
  ~TCustomTabControl() override;

  // Tabs wrap into rows instead of running past the edge.
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  // Only tpTop and tpBottom place the tabs differently; the side positions show as tpTop.
  TTabPosition TabPosition() const { return FTabPosition; }
  void SetTabPosition(TTabPosition Value);
  TTabStyle Style() const { return FStyle; }
  void SetStyle(TTabStyle Value);
  // 0: from the captions.
  SmallInt TabHeight() const { return FTabHeight; }
  void SetTabHeight(SmallInt Value);
  SmallInt TabWidth() const { return FTabWidth; }
  void SetTabWidth(SmallInt Value);

  // The tab at a client point, -1 for none.
  Integer IndexOfTabAt(Integer X, Integer Y);
  TRect TabRect(Integer Index);
  Integer RowCount();
  // The area below (or above) the tabs the pages fill.
  TRect DisplayRect();

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;

 protected:
  // The tabs: what they say, and how many there are.
  virtual Integer TabCount() const = 0;
  virtual String TabCaption(Integer Index) const = 0;
  virtual bool TabEnabled(Integer) const { return true; }
  // The selected tab, -1 for none.
  Integer SelectedTab() const { return FTabIndex; }
  // Sets the selection without asking or telling anyone.
  void SetSelectedTab(Integer Value);
  // The user moves to a tab: CanChange, then the new tab and Change. False when refused.
  bool UserSelect(Integer Index);
  virtual bool CanChange();
  virtual void Change();
  // The tab list changed: lay the tabs out again.
  void TabsChanged();

  void AdjustClientRect(TRect& Rect) override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Resize() override;
  void Dispatch(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;

 private:
  void Layout();
  Integer TabExtent(Integer Index);
  Integer StripHeight();
  bool OnTop() const { return FTabPosition != tpBottom; }
  bool FMultiLine = false;
  TTabPosition FTabPosition = tpTop;
  TTabStyle FStyle = tsTabs;
  SmallInt FTabHeight = 0, FTabWidth = 0;
  Integer FTabIndex = -1;
  bool FLayoutValid = false;
  std::vector<TRect> FRects;  // per tab, in client coordinates, left to right
  std::vector<Integer> FRowOf;
  Integer FRows = 1;
  Integer FRowHeight = 0;
};

class TTabControl : public TCustomTabControl {
  TESSOR_CLASS(TTabControl, TCustomTabControl)
 public:
  explicit TTabControl(TComponent* AOwner);
  ~TTabControl() override;
  TStrings* Tabs() const;
  void SetTabs(TStrings* Value);
  Integer TabIndex() const { return SelectedTab(); }
  void SetTabIndex(Integer Value);

 protected:
  Integer TabCount() const override;
  String TabCaption(Integer Index) const override;
  void Loaded() override;

 private:
  std::unique_ptr<TStringList> FTabs;
  Integer FTabIndexRead = -1;
};

class TPageControl;

class TTabSheet : public TCustomControl {
  TESSOR_CLASS(TTabSheet, TCustomControl)
 public:
  explicit TTabSheet(TComponent* AOwner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return FPageControl; }
  void SetPageControl(TPageControl* Value);
  // Position among the page control's pages.
  Integer PageIndex() const;
  void SetPageIndex(Integer Value);
  // Index of the page's tab among the visible tabs, -1 when it has none.
  Integer TabIndex() const;
  bool TabVisible() const { return FTabVisible; }
  void SetTabVisible(bool Value);

  void SetParentComponent(TComponent* Value) override;

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;

 protected:
  void Dispatch(TMessage& Message) override;

 private:
  friend class TPageControl;
  TPageControl* FPageControl = nullptr;
  bool FTabVisible = true;
};

class TPageControl : public TCustomTabControl {
  TESSOR_CLASS(TPageControl, TCustomTabControl)
 public:
  explicit TPageControl(TComponent* AOwner);
  ~TPageControl() override;
  Integer PageCount() const { return Integer(FPages.size()); }
  TTabSheet* Pages(Integer Index) const;
  TTabSheet* ActivePage() const { return FActivePage; }
  void SetActivePage(TTabSheet* Page);
  Integer ActivePageIndex() const;
  void SetActivePageIndex(Integer Value);
  // The page after (or before) Page among those with a tab; CheckTabVisible false counts all.
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible);
  // Moves to the next page as the user would (OnChanging and OnChange run).
  void SelectNextPage(bool GoForward, bool CheckTabVisible = true);

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;

 protected:
  Integer TabCount() const override;
  String TabCaption(Integer Index) const override;
  void Change() override;
  void Loaded() override;
  void ShowControl(TControl* AControl) override;
  void CMDialogKey(TMessage& Message) override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* Page);
  void RemovePage(TTabSheet* Page);
  void UpdateTabs();
  TTabSheet* PageOfTab(Integer TabIndex) const;
  std::vector<TTabSheet*> FPages;
  TTabSheet* FActivePage = nullptr;
};
