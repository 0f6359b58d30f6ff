// TTabSet: a strip of tabs hanging from its top edge, usually below a TNotebook whose page it
// selects (tabs run from the right edge under right-to-left alignment). TNotebook: a stack of
// pages (TPage) of which one shows; its pages are its children in a form description, owned by
// the notebook, while the controls on them belong to the form.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Lists.h"
#include "platform/ui/controls/Controls.h"

// AllowChange starts true; NewTab is the tab about to be selected.
using TTabChangeEvent = std::function<void(TObject* Sender, Integer NewTab, bool& AllowChange)>;
TESSOR_EVENT_TYPE(TTabChangeEvent, void(TObject*, Integer, bool&))

class TTabSet : public TCustomControl {
  TESSOR_CLASS(TTabSet, TCustomControl)
 public:
  explicit TTabSet(TComponent* AOwner);
  ~TTabSet() override;
  TStrings* Tabs() const;
  void SetTabs(TStrings* Value);
  Integer TabIndex() const { return FTabIndex; }
  // By code: no OnChange; OnClick does run, as it does after the user's choice.
  void SetTabIndex(Integer Value);
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor Value);
  TColor UnselectedColor() const { return FUnselectedColor; }
  void SetUnselectedColor(TColor Value);
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor Value);
  Integer StartMargin() const { return FStartMargin; }
  void SetStartMargin(Integer Value);
  Integer EndMargin() const { return FEndMargin; }
  void SetEndMargin(Integer Value);
  Integer TabHeight() const { return FTabHeight; }
  void SetTabHeight(Integer Value);
  // The tab at a client point, -1 for none.
  Integer ItemAtPos(TPoint Pos);
  TRect ItemRect(Integer Index);
  // Moves to the next (or previous) tab, wrapping round, as the user would.
  void SelectNext(bool Direction);

  TTabChangeEvent OnChange;

 protected:
  // Asks OnChange; true when the change may go ahead.
  virtual bool CanChange(Integer NewIndex);
  bool UserSelect(Integer Index);
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void Loaded() override;
  void WMGetDlgCode(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;

 private:
  std::vector<TRect> Layout();
  std::unique_ptr<TStringList> FTabs;
  Integer FTabIndex = -1;
  Integer FFirstIndex = 0;  // the first tab shown when they do not all fit
  TColor FSelectedColor = clBtnFace;
  TColor FUnselectedColor = clWindow;
  TColor FBackgroundColor = clBtnFace;
  Integer FStartMargin = 5, FEndMargin = 5, FTabHeight = 20;
};

class TNotebook;

class TPage : public TCustomControl {
  TESSOR_CLASS(TPage, TCustomControl)
 public:
  explicit TPage(TComponent* AOwner);
  ~TPage() override;
  TNotebook* Notebook() const { return FNotebook; }
  void SetParentComponent(TComponent* Value) override;

 protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;

 private:
  friend class TNotebook;
  TNotebook* FNotebook = nullptr;
};

class TNotebook : public TCustomControl {
  TESSOR_CLASS(TNotebook, TCustomControl)
 public:
  explicit TNotebook(TComponent* AOwner);
  ~TNotebook() override;
  // The page names; adding, inserting, renaming and deleting lines adds, renames and frees
  // pages.
  TStrings* Pages() const;
  void SetPages(TStrings* Value);
  Integer PageCount() const { return Integer(FPages.size()); }
  TPage* PageAt(Integer Index) const;
  Integer PageIndex() const { return FPageIndex; }
  void SetPageIndex(Integer Value);
  // The name of the page showing; setting it shows the page of that name.
  String ActivePage() const;
  void SetActivePage(const String& Value);

  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  TComponent* GetChildOwner() override { return this; }

  TNotifyEvent OnPageChanged;

 protected:
  void Loaded() override;

 private:
  friend class TPage;
  friend class TNotebookPages;
  void InsertPage(TPage* Page, Integer Index);
  void RemovePage(TPage* Page);
  void ShowPage(Integer Index);
  std::vector<TPage*> FPages;
  std::unique_ptr<TStrings> FAccess;
  Integer FPageIndex = -1;
  Integer FPageIndexRead = -1;
  TPage* FDefaultPage = nullptr;  // the page a new notebook starts with, until a description brings its own
};
