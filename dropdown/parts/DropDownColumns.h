// The columns and rows of the two list drop-downs (the multi-column drop-down and the grid
// drop-down): TDropDownColumn and its collection TDropDownColumns, TDropDownItem (one text per
// column and an image) and TDropDownItems, and TColumnType. Each editor uses them under its own
// namespace (MultiColumn, GridDropDown).
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Collections.h"
#include "platform/classes/Lists.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/controls/Controls.h"

TESSOR_ENUM(TColumnType, ctText, ctImage)

namespace DropDownLists {

class TDropDownColumn : public TCollectionItem {
  TESSOR_CLASS(TDropDownColumn, TCollectionItem)
 public:
  explicit TDropDownColumn(TCollection* Collection);
  ~TDropDownColumn() override;
  // All nine settings.
  void Assign(TPersistent* Source) override;

  Integer Width = 80;
  // Measured from the cells when the popup is loaded.
  bool AutoSize = false;
  String Header;
  TAlignment Alignment = taLeftJustify;
  TColor Color = TColor(0xFFFFFF);
  TColumnType ColumnType = ctText;
  bool Wordwrap = false;
  bool Ellipsis = false;
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }

 private:
  std::unique_ptr<TFont> FFont;
};

class TDropDownColumns : public TOwnedCollection {
  TESSOR_CLASS(TDropDownColumns, TOwnedCollection)
 public:
  explicit TDropDownColumns(TPersistent* AOwner);
  TDropDownColumn* Add() { return static_cast<TDropDownColumn*>(TCollection::Add()); }
  TDropDownColumn* Item(Integer Index) const { return static_cast<TDropDownColumn*>(Items(Index)); }
  // Declared for applications; nothing raises it.
  TNotifyEvent OnChange;
  // The owner's hook: a column was added, removed or changed.
  std::function<void()> OnContentChanged;

 protected:
  void Update(TCollectionItem* Item) override;
};

class TDropDownItem : public TCollectionItem {
  TESSOR_CLASS(TDropDownItem, TCollectionItem)
 public:
  explicit TDropDownItem(TCollection* Collection);
  ~TDropDownItem() override;
  // The image index and the cell texts.
  void Assign(TPersistent* Source) override;

  // One string per column (a row may have fewer strings than there are columns).
  TStringList* Text() const { return FText.get(); }
  void SetText(TStrings* Value) { FText->Assign(Value); }
  // The text at Column, empty when the row has none there.
  String Cell(Integer Column) const { return HasCell(Column) ? FText->Strings(Column) : String(); }
  bool HasCell(Integer Column) const { return Column >= 0 && Column < FText->Count(); }
  Integer ImageIndex = -1;

 private:
  std::unique_ptr<TStringList> FText;
};

class TDropDownItems : public TOwnedCollection {
  TESSOR_CLASS(TDropDownItems, TOwnedCollection)
 public:
  // Descendants give an item class of their own (derived from TDropDownItem).
  explicit TDropDownItems(TPersistent* AOwner, TClass AItemClass = TDropDownItem::StaticClass());
  TDropDownItem* Add() { return static_cast<TDropDownItem*>(TCollection::Add()); }
  TDropDownItem* Item(Integer Index) const { return static_cast<TDropDownItem*>(Items(Index)); }
  // The first item whose string at Column equals Value exactly, -1 when none.
  Integer IndexInColumn(Integer Column, const String& Value) const;
  // Declared for applications; nothing raises it.
  TNotifyEvent OnChange;
  // The owner's hook: rows were added, removed or their texts changed.
  std::function<void()> OnContentChanged;

 protected:
  void Update(TCollectionItem* Item) override;
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

 private:
  friend class TDropDownItem;
  void ContentChanged() {
    if (OnContentChanged) OnContentChanged();
  }
};

// The published settings of a column and an item (both editors stream them alike).
void RegisterDropDownColumns();

// Content-based sizing of the popup grids. The width column Index needs: its widest text
// (TextWidth gives a text's width, 0 for an empty one) and, in an image column, the image an item
// shows (an item without a text there keeps the image of the row before).
Integer ColumnContentWidth(const TDropDownItems* Items, const TDropDownColumn* Column, Integer Index,
                           TCustomImageList* Images, const std::function<Integer(const String&)>& TextWidth);
// The height Item needs in the word-wrapped ones of the first ColumnCount columns, at least 24;
// WrappedHeight(column, text) measures a text broken into its column's width.
Integer RowContentHeight(const TDropDownItem* Item, const TDropDownColumns* Columns, Integer ColumnCount,
                         TCustomImageList* Images, const std::function<Integer(Integer, const String&)>& WrappedHeight);

}  // namespace DropDownLists

namespace MultiColumn {
using DropDownLists::TDropDownColumn;
using DropDownLists::TDropDownColumns;
using DropDownLists::TDropDownItem;
using DropDownLists::TDropDownItems;
}  // namespace MultiColumn

namespace GridDropDown {
using DropDownLists::TDropDownColumn;
using DropDownLists::TDropDownColumns;
using DropDownLists::TDropDownItem;
using DropDownLists::TDropDownItems;
}  // namespace GridDropDown
