// The image drop-down: TAdvImagePickerDropDown (a pick-only edit showing the selected item's
// picture, whose popup lists the items to pick from by mouse, keys or typed search), its items
// TImageItem (a collection, TImageItems, streamed with the picker).
#pragma once

#include <functional>
#include <memory>

#include "dropdown/edit/DropDownEdit.h"
#include "dropdown/parts/ItemSelector.h"
#include "dropdown/parts/PickerParts.h"
#include "platform/classes/Collections.h"

class TPicture;


class TImageItem : public TCaptionedPictureItem {
  TESSOR_CLASS(TImageItem, TCaptionedPictureItem)
 public:
  explicit TImageItem(TCollection* Collection) : TCaptionedPictureItem(Collection) {}
  // Caption, image index, picture, enabled flag and hint.
  void Assign(TPersistent* Source) override;
  String Hint;
};

class TImageItems : public TCaptionedPictureItems {
  TESSOR_CLASS(TImageItems, TCaptionedPictureItems)
 public:
  explicit TImageItems(TPersistent* AOwner) : TCaptionedPictureItems(AOwner, TImageItem::StaticClass()) {}
  TImageItem* Add() { return static_cast<TImageItem*>(TCollection::Add()); }
  TImageItem* Item(Integer Index) const { return static_cast<TImageItem*>(Items(Index)); }
};

class TAdvImagePickerDropDown : public TAdvCustomDropDown {
  TESSOR_CLASS(TAdvImagePickerDropDown, TAdvCustomDropDown)
 public:
  explicit TAdvImagePickerDropDown(TComponent* AOwner);
  ~TAdvImagePickerDropDown() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  // ---- Items and the selection
  TImageItems* Items() const { return FItems.get(); }
  void SetItems(TImageItems* Value) { FItems->Assign(Value); }
  // One item per picture file of the folder that matches the mask ending AFolder ("dir/*.png"),
  // captioned with the file's name when SetImageCaption. Folders and files that do not load as
  // a picture add nothing. Returns the number of items added.
  Integer AddImagesFromFolder(const String& AFolder, bool SetImageCaption);
  // One item per image of Images (image index 0, 1 ...).
  void AddImagesFromImageList();
  Integer ItemIndex() const { return FItemIndex; }
  // A new index (below the item count; -1 for none) repaints and raises OnChange, then OnSelect.
  void SetItemIndex(Integer Value);
  // The selected item's image index (-1 without one); setting it selects the first item with
  // that image index, or none.
  Integer ImageIndex() const;
  void SetImageIndex(Integer Value);
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();

  // ---- Settings (they reach the list when it opens)
  Integer Columns() const { return FColumns; }
  void SetColumns(Integer Value) { FColumns = Value; }
  TItemLayout Layout() const { return FLayout; }
  void SetLayout(TItemLayout Value) { FLayout = Value; }
  TItemAppearance* ItemAppearance() const { return FItemAppearance.get(); }
  void SetItemAppearance(TItemAppearance* Value);
  TNotifyEvent OnSelect;
  TOnDrawSelectedItem OnDrawSelectedImage;
  DropDownEvents::TDrawItemEvent OnDrawItem;

  TAdvCustomItemSelector* ItemSelector() const { return FItemSelector; }
  static constexpr Cardinal SearchPauseMs = 500;

  // The selected picture centred in R of Canvas.
  void DrawSelectedImage(TCanvas* Canvas, TRect Face);
  void SetComponentStyle(TVIZStyle AStyle) override;
  void SetSelectionColorStyle(TSelectionColorStyle Value) override;
  void DoHideDropDown(bool Cancelled) override;

 protected:
  void CreateDropDownForm() override;
  void PrepareDropDown() override;
  void ComputeDropDownSize() override;
  void DoWheelDown() override;
  void DoWheelUp() override;
  // The edit has no wheel handling of its own: the wheel steps through the items.
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void UpdateItemSelector();
  void SelectorItemSelect(TObject* Sender);
  void SelectorItemSize(TObject* Sender, TPoint& ASize);
  // Raises OnDrawItem for a cell of the list.
  void SelectorDrawItem(TObject* Sender, TCanvas* Canvas, TRect R, Integer Index);
  // The picture of an item: its own, else its image-list entry's size (0, 0 for none).
  TPoint ItemPictureSize(const TImageItem* Item) const;
  void DrawItemPicture(const TImageItem* Item, TCanvas* Canvas, TPoint At);
  void PickerKeyDown(Word Key, bool Handled);
  void MoveSelector(Integer Delta);
  void SearchKey(Char Key);
  void RepaintValue();

  std::unique_ptr<TImageItems> FItems;
  Integer FItemIndex = -1;
  Integer FColumns = 1;
  TItemLayout FLayout = ilCaptionRight;
  std::unique_ptr<TItemAppearance> FItemAppearance;
  TAdvCustomItemSelector* FItemSelector = nullptr;  // owned as a component
  TPickerFace* FView = nullptr;                 // owned as a component
  Integer FOldItemIndex = -1;
  bool FInternalCall = false;
  String FCurSearch;
  Cardinal FLastSearchKey = 0;
};
