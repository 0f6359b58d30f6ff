// The grid drop-down's columns, items and popup grid: TDropDownColumn and TDropDownColumns (the
// popup's columns), TDropDownItem and TDropDownItems (its rows), and TAdvColGrid, a full string
// grid that loads them from its editor (TCustomVurAzurDropDown, GridDropDown.h) and turns a
// click, Enter or a wheel step into a row choice.
//
// The multi-column drop-down has classes of the same names with another layout: these live in
// the namespace GridDropDown so that both can be linked into one program.
#pragma once

#include <memory>

#include "grid/core/StringGrid.h"
#include "platform/classes/Collections.h"

class TCustomVurAzurDropDown;

TESSOR_ENUM(TColumnType, ctText, ctImage)

namespace GridDropDown {

class TDropDownColumn : public TCollectionItem {
  TESSOR_CLASS(TDropDownColumn, TCollectionItem)
 public:
  explicit TDropDownColumn(TCollection* Collection);
  ~TDropDownColumn() override;
  void Assign(TPersistent* Source) override;

  Integer Width = 80;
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
  explicit TDropDownColumns(TPersistent* AOwner) : TOwnedCollection(AOwner, TDropDownColumn::StaticClass()) {}
  TDropDownColumn* Add() { return static_cast<TDropDownColumn*>(TCollection::Add()); }
  TDropDownColumn* Item(Integer Index) const { return static_cast<TDropDownColumn*>(Items(Index)); }
  TNotifyEvent OnChange;

 protected:
  void Update(TCollectionItem* Item) override;
};

// One popup row: a text per column (a row may have fewer texts than there are columns).
class TDropDownItem : public TCollectionItem {
  TESSOR_CLASS(TDropDownItem, TCollectionItem)
 public:
  explicit TDropDownItem(TCollection* Collection);
  ~TDropDownItem() override;
  // The texts are copied too: a copied list must not come back with empty rows.
  void Assign(TPersistent* Source) override;
  TStrings* Text() const { return FText.get(); }
  void SetText(TStrings* Value) { FText->Assign(Value); }
  Integer ImageIndex = -1;
  // The text of column Col, empty when the row has none there.
  String ColumnText(Integer Col) const;
  bool HasColumnText(Integer Col) const { return Col >= 0 && Col < FText->Count(); }

 private:
  std::unique_ptr<TStringList> FText;
};

class TDropDownItems : public TOwnedCollection {
  TESSOR_CLASS(TDropDownItems, TOwnedCollection)
 public:
  // Descendants give an item class of their own (derived from TDropDownItem).
  explicit TDropDownItems(TPersistent* AOwner, TClass AItemClass = TDropDownItem::StaticClass())
      : TOwnedCollection(AOwner, AItemClass) {}
  TDropDownItem* Add() { return static_cast<TDropDownItem*>(TCollection::Add()); }
  TDropDownItem* Item(Integer Index) const { return static_cast<TDropDownItem*>(Items(Index)); }
  // Told of every change of the rows or of a row's texts (the editor's lookup follows it).
  TNotifyEvent OnChange;

 protected:
  void Update(TCollectionItem* Item) override;
};

using TDropDownSelectEvent = TNotifyEvent;

class TAdvColGrid : public TRavUvuzovOvaz {
  TESSOR_CLASS(TAdvColGrid, TRavUvuzovOvaz)
 public:
  explicit TAdvColGrid(TComponent* AOwner);
  ~TAdvColGrid() override;

  void SetDropDown(TCustomVurAzurDropDown* Value) { FAdvDropDown = Value; }
  TCustomVurAzurDropDown* DropDown() const { return FAdvDropDown; }
  // Columns, row count, widths, looks and sizing options from the editor.
  void LoadFromDropDown(TCustomVurAzurDropDown* Owner);
  // Headers and item texts into the cells; each data row's column-0 object is its item index.
  void LoadItems();
  // Borders, columns and (when not every row shows) the vertical scroll bar.
  Integer ContentWidth();
  void AutoSizeDropDownColumns();
  void AutoSizeColumn(Integer Index);
  void AutoSizeRows();

  TDropDownColumns* Columns() const { return FColumns.get(); }
  void SetColumns(TDropDownColumns* Value) { FColumns->Assign(Value); }
  TColor LineColor = TColor(0x808080);
  TColor FixedLineColor = TColor(0xD1BBA4);
  TColor HeaderColor = TColor(0xFFFFFF);
  TColor HeaderColorTo = TColor(0x808080);
  Integer HeaderHeight = 25;
  TFont* HeaderFont() const { return FHeaderFont.get(); }
  Integer GridLineWidth() const { return FGridLineWidth; }
  void SetGridLineWidth(Integer Value);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* Value);
  TDropDownSelectEvent OnSelect;

  // Whether the current row was chosen by a key or a click rather than by the wheel.
  bool ConfirmSelection() const { return FConfirmSelection; }
  void SetConfirmSelection(bool Value) { FConfirmSelection = Value; }
  bool MouseWheelSelection() const { return FMouseWheelSelection; }
  virtual void DoSelect();

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void WMMouseWheel(TMessage& Message) override;
  void WndProc(TMessage& Message) override;

 private:
  // The width of the text in the column's font, on the grid's canvas (0 for an empty text).
  Integer TextWidthIn(TFont* Font, const String& Text);
  TCustomVurAzurDropDown* FAdvDropDown = nullptr;
  std::unique_ptr<TDropDownColumns> FColumns;
  std::unique_ptr<TFont> FHeaderFont;
  TCustomImageList* FImages = nullptr;
  Integer FGridLineWidth = 1;
  Integer FOldRow = 0;
  bool FMouseWheelSelection = false;
  bool FConfirmSelection = false;
};

}  // namespace GridDropDown
