// The list controls over the native list widgets: TCustomListBox and TListBox ("LISTBOX"),
// TCustomComboBox and TComboBox ("COMBOBOX").
//
// Items live in the window while it exists (so a descendant that handles LB_/CB_ messages sees
// every change) and in a saved list while it does not; the selection is kept the same way.
// Owner-drawn styles draw each item through DrawItem (OnDrawItem, or the plain text when no
// handler is set) on the control's Canvas; the variable styles ask MeasureItem for each item's
// height when it is added.
#pragma once

#include <memory>

#include "platform/classes/Lists.h"
#include "platform/ui/controls/Controls.h"

TESSOR_ENUM(TListBoxStyle, lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable)
TESSOR_ENUM(TComboBoxStyle, csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable)

using TDrawItemEvent = std::function<void(TWinControl* Control, Integer Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, Integer Index, Integer& Height)>;

// The items of a list or combo box: the window's while it exists, a saved list otherwise.
class TListControlItems : public TStrings {
  TESSOR_CLASS(TListControlItems, TStrings)
 public:
  struct TMessages {
    UINT Add, Insert, Delete, Reset, Count, GetText, GetTextLen, GetData, SetData;
  };
  TListControlItems(TWinControl* Control, const TMessages& Messages);
  ~TListControlItems() override;

  Integer Add(const String& S) override;
  Integer AddObject(const String& S, TObject* AObject) override;
  void Clear() override;
  void Delete(Integer Index) override;
  void Insert(Integer Index, const String& S) override;
  void InsertObject(Integer Index, const String& S, TObject* AObject) override;
  Integer IndexOf(const String& S) const override;
  void SetSorted(bool Value) { FSaved->SetSorted(Value); }

  // The window was made: the saved items move into it. The window goes: they come back.
  void MoveToWindow();
  void SaveFromWindow();

 protected:
  String Get(Integer Index) const override;
  Integer GetCount() const override;
  TObject* GetObject(Integer Index) const override;
  void PutObject(Integer Index, TObject* AObject) override;
  void Put(Integer Index, const String& S) override;
  void SetUpdateState(bool Updating) override;

 private:
  bool InWindow() const;
  void CheckIndex(Integer Index) const;
  TWinControl* FControl;
  TMessages FMsg;
  std::unique_ptr<TStringList> FSaved;
};

class TCustomListBox : public TWinControl {
  TESSOR_CLASS(TCustomListBox, TWinControl)
 public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  // The focused item (multi-select) or the selected one; -1 when none.
  Integer ItemIndex() const;
  void SetItemIndex(Integer Value);
  bool Selected(Integer Index) const;
  void SetSelected(Integer Index, bool Value);
  Integer SelCount() const;
  Integer TopIndex() const;
  void SetTopIndex(Integer Value);
  // The item at Pos (client coordinates); with Existing, -1 where there is no item, else the
  // item the point is nearest to.
  Integer ItemAtPos(TPoint Pos, bool Existing) const;
  TRect ItemRect(Integer Index) const;
  Integer Count() const { return FItems->Count(); }

  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool ExtendedSelect() const { return FExtendedSelect; }
  void SetExtendedSelect(bool Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  Integer ItemHeight() const;
  void SetItemHeight(Integer Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle Value);
  bool IntegralHeight() const { return FIntegralHeight; }
  void SetIntegralHeight(bool Value) { FIntegralHeight = Value; }

  void Clear() { FItems->Clear(); }
  void ClearSelection();
  void SelectAll();
  void DeleteSelected();

  TCanvas* Canvas() const { return FCanvas.get(); }

  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  virtual void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State);
  virtual void MeasureItem(Integer Index, Integer& Height);
  virtual void CNCommand(TMessage& Message);
  virtual void CNDrawItem(TMessage& Message);
  virtual void CNMeasureItem(TMessage& Message);

 private:
  std::unique_ptr<TListControlItems> FItems;
  std::unique_ptr<TCanvas> FCanvas;
  TBorderStyle FBorderStyle = bsSingle;
  bool FExtendedSelect = true;
  bool FMultiSelect = false;
  bool FSorted = false;
  bool FIntegralHeight = false;
  TListBoxStyle FStyle = lbStandard;
  Integer FItemHeight = 16;
  Integer FSavedIndex = -1;
  Integer FSavedTop = 0;
  std::vector<Integer> FSavedSelection;
};

class TListBox : public TCustomListBox {
  TESSOR_CLASS(TListBox, TCustomListBox)
 public:
  explicit TListBox(TComponent* AOwner);
};

class TCustomComboBox : public TWinControl {
  TESSOR_CLASS(TCustomComboBox, TWinControl)
 public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;

  TStrings* Items() const { return FItems.get(); }
  void SetItems(TStrings* Value) { FItems->Assign(Value); }
  Integer ItemIndex() const;
  void SetItemIndex(Integer Value);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle Value);
  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value);
  bool DroppedDown() const;
  void SetDroppedDown(bool Value);
  Integer ItemHeight() const;
  void SetItemHeight(Integer Value);
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool Value);
  // Width of the drop-down list (0: the box's width).
  Integer ListWidth() const { return FListWidth; }
  void SetListWidth(Integer Value);
  Integer SelStart() const;
  void SetSelStart(Integer Value);
  Integer SelLength() const;
  void SetSelLength(Integer Value);
  String SelText() const;
  void SelectAll();
  void Clear();

  TCanvas* Canvas() const { return FCanvas.get(); }

  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void Dispatch(TMessage& Message) override;
  String GetText() const override;
  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  virtual void DrawItem(Integer Index, const TRect& Rect, TOwnerDrawState State);
  virtual void MeasureItem(Integer Index, Integer& Height);
  virtual void CNCommand(TMessage& Message);
  virtual void CNDrawItem(TMessage& Message);
  virtual void CNMeasureItem(TMessage& Message);

 private:
  std::unique_ptr<TListControlItems> FItems;
  std::unique_ptr<TCanvas> FCanvas;
  TComboBoxStyle FStyle = csDropDown;
  Integer FDropDownCount = 8;
  Integer FItemHeight = 16;
  Integer FMaxLength = 0;
  Integer FListWidth = 0;
  bool FSorted = false;
  Integer FSavedIndex = -1;
};

class TComboBox : public TCustomComboBox {
  TESSOR_CLASS(TComboBox, TCustomComboBox)
 public:
  explicit TComboBox(TComponent* AOwner);
};

// The list window classes (ListWindowClasses.cpp) and the list controls' published properties.
void RegisterListWindowClasses();
void InitListControls();
void DoneListControls();
