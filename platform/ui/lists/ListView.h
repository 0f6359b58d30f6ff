// TListView: a list of items in columns (report style), drawn by the control itself through the
// platform's GDI so Persian text is shaped and laid out right to left like everything else.
// Holds TListColumn and TListColumns (the columns, a collection so form descriptions can carry
// them), TListItem and TListItems (the rows: caption, sub-items, data, image, selection).
//
// A column of zero width is hidden. With right-to-left alignment (BiDiMode bdRightToLeft) the
// first column is at the right edge and the columns run leftwards. The single border is the
// window's frame, so the vertical scroll bar (shown while the rows do not fit, on the left of a
// right-to-left view) stands inside it.
#pragma once

#include <memory>
#include <vector>

#include "platform/classes/Collections.h"
#include "platform/classes/Lists.h"
#include "platform/ui/controls/Controls.h"

class TCustomListView;
class TListView;

class TListColumn : public TCollectionItem {
  TESSOR_CLASS(TListColumn, TCollectionItem)
 public:
  explicit TListColumn(TCollection* Collection);
  void Assign(TPersistent* Source) override;

  String Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);  // 0 hides the column
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);

 protected:
  String GetDisplayName() const override;

 private:
  String FCaption;
  Integer FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
};

class TListColumns : public TOwnedCollection {
  TESSOR_CLASS(TListColumns, TOwnedCollection)
 public:
  explicit TListColumns(TCustomListView* AOwner);
  TListColumn* Add() { return static_cast<TListColumn*>(TCollection::Add()); }
  TListColumn* Items(Integer Index) const { return static_cast<TListColumn*>(TCollection::Items(Index)); }
  TCustomListView* Owner() const { return FView; }

 protected:
  void Update(TCollectionItem* Item) override;

 private:
  TCustomListView* FView;
};

class TListItems;

class TListItem : public TPersistent {
  TESSOR_CLASS(TListItem, TPersistent)
 public:
  explicit TListItem(TListItems* AOwner);
  ~TListItem() override;

  String Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  // The texts of the columns after the first.
  TStrings* SubItems() const { return FSubItems.get(); }
  void* Data() const { return FData; }
  void SetData(void* Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value);
  bool Focused() const;
  void SetFocused(bool Value);
  Integer Index() const;
  TListItems* Owner() const { return FOwner; }
  TCustomListView* ListView() const;
  void Delete();
  void MakeVisible(bool PartialOK = false);
  TRect DisplayRect() const;  // the row in client coordinates (empty when scrolled out)

 private:
  friend class TCustomListView;
  TListItems* FOwner;
  String FCaption;
  std::unique_ptr<TStringList> FSubItems;
  void* FData = nullptr;
  Integer FImageIndex = -1;
  bool FSelected = false;
};

class TListItems : public TPersistent {
  TESSOR_CLASS(TListItems, TPersistent)
 public:
  explicit TListItems(TCustomListView* AOwner);
  ~TListItems() override;

  TListItem* Add();
  TListItem* Insert(Integer Index);
  void Delete(Integer Index);
  void Clear();
  Integer Count() const { return Integer(FItems.size()); }
  TListItem* Item(Integer Index) const;
  Integer IndexOf(const TListItem* Item) const;
  void BeginUpdate();
  void EndUpdate();
  TCustomListView* Owner() const { return FView; }

 private:
  friend class TCustomListView;
  friend class TListItem;
  TCustomListView* FView;
  std::vector<std::unique_ptr<TListItem>> FItems;
  Integer FUpdateCount = 0;
};

TESSOR_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport)
TESSOR_ENUM(TSortType, stNone, stData, stText, stBoth)

using TLVSelectItemEvent = std::function<void(TObject* Sender, TListItem* Item, bool Selected)>;
using TLVCompareEvent =
    std::function<void(TObject* Sender, TListItem* Item1, TListItem* Item2, Integer Data, Integer& Compare)>;
using TLVColumnClickEvent = std::function<void(TObject* Sender, TListColumn* Column)>;
using TLVCompare = Integer (*)(TListItem* Item1, TListItem* Item2, NativeInt Data);

class TCustomListView : public TCustomControl {
  TESSOR_CLASS(TCustomListView, TCustomControl)
 public:
  explicit TCustomListView(TComponent* AOwner);
  ~TCustomListView() override;

  TListColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TListColumns* Value) { FColumns->Assign(Value); }
  TListItems* Items() const { return FItems.get(); }
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle Value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool Value);
  bool RowSelect() const { return FRowSelect; }
  void SetRowSelect(bool Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool Value);
  bool ShowColumnHeaders() const { return FShowColumnHeaders; }
  void SetShowColumnHeaders(bool Value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType Value);
  TCustomImageList* SmallImages() const { return FSmallImages; }
  void SetSmallImages(TCustomImageList* Value);

  // The first selected item (null when none); setting selects only that item.
  TListItem* Selected() const;
  void SetSelected(TListItem* Value);
  Integer SelCount() const;
  Integer ItemIndex() const;
  void SetItemIndex(Integer Value);
  TListItem* ItemFocused() const { return FFocused; }
  void SetItemFocused(TListItem* Value);
  void ClearSelection();
  void SelectAll();
  TListItem* TopItem() const;
  Integer VisibleRowCount();
  TListItem* GetItemAt(Integer X, Integer Y);
  // The column under a client x, -1 outside every visible column.
  Integer ColumnAt(Integer X);
  TRect ColumnRect(Integer Index);  // header-height cell of a column in client coordinates
  void Scroll(Integer DX, Integer DY);  // DY in pixels, whole rows

  bool AlphaSort();
  bool CustomSort(TLVCompare SortProc, NativeInt Data);

  TLVSelectItemEvent OnSelectItem;
  TLVCompareEvent OnCompare;
  TLVColumnClickEvent OnColumnClick;

  // Row and header heights for the current font.
  Integer RowHeight();
  Integer HeaderHeight();

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void WMGetDlgCode(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void CMFontChanged(TMessage& Message) override;
  void CMBiDiModeChanged(TMessage& Message) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Resize() override;
  void WMScroll(TMessage& Message) override;

 private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumns;
  void ItemsChanged();
  void ItemSelected(TListItem* Item, bool Value);
  void ItemRemoved(TListItem* Item);
  void SortIfAsked();
  void FocusRow(Integer Index, TShiftState Shift);
  void MakeRowVisible(Integer Index);
  void UpdateScrollBar();
  Integer RowsTop();
  TRect RowRect(Integer Index);
  // A column as Paint draws it: the report's visible columns, or one over the whole width.
  struct TPaintColumn {
    Integer Index;
    TRect R;
    TAlignment A;
  };
  std::vector<TPaintColumn> PaintColumns(const TRect& Client);
  void PaintHeader(HDC DC, const std::vector<TPaintColumn>& Columns);
  void PaintRow(HDC DC, Integer Row, const TRect& R, const std::vector<TPaintColumn>& Columns);
  void PaintCellText(HDC DC, const String& S, TRect R, TAlignment A, TColor Colour);

  std::unique_ptr<TListColumns> FColumns;
  std::unique_ptr<TListItems> FItems;
  TViewStyle FViewStyle = vsIcon;
  bool FMultiSelect = false, FRowSelect = false, FReadOnly = false, FHideSelection = true;
  bool FGridLines = false, FShowColumnHeaders = true;
  TBorderStyle FBorderStyle = bsSingle;
  TSortType FSortType = stNone;
  TCustomImageList* FSmallImages = nullptr;
  TListItem* FFocused = nullptr;
  Integer FAnchor = -1;  // where a shift-selection starts
  Integer FTopIndex = 0;
  bool FSorting = false;
};

class TListView : public TCustomListView {
  TESSOR_CLASS(TListView, TCustomListView)
 public:
  explicit TListView(TComponent* AOwner) : TCustomListView(AOwner) {}
};

// The height of a line of text in Font (measured on the screen).
Integer TextHeightOf(TFont* Font);

// Registers the classes and published properties of the list and tree views.
void RegisterViewControls();
