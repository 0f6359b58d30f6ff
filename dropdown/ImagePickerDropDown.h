// The image drop-down: TAdvImagePickerDropDown (a pick-only edit showing the selected item's
// picture, whose popup lists the items to pick from by mouse, keys or typed search), its items
// TImageItem (a collection, TImageItems, streamed with the picker) and TImageValueView, the
// closed picker's face.
#pragma once

#include <functional>
#include <memory>

#include "dropdown/DropDownEdit.h"
#include "dropdown/ItemSelector.h"
#include "platform/classes/Collections.h"

class TPicture;


class TImageItem : public TCollectionItem {
  TESSOR_CLASS(TImageItem, TCollectionItem)
 public:
  explicit TImageItem(TCollection* Collection);
  ~TImageItem() override;
  // Caption, image index, picture, enabled flag and hint.
  void Assign(TPersistent* Source) override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  // Shown in place of the image list's entry when it holds a graphic.
  TPicture* Image() const { return FImage.get(); }
  void SetImage(TPicture* Value);
  String Hint;
  bool Enabled = true;

 private:
  String FCaption;
  Integer FImageIndex = -1;
  std::unique_ptr<TPicture> FImage;
};

class TImageItems : public TOwnedCollection {
  TESSOR_CLASS(TImageItems, TOwnedCollection)
 public:
  explicit TImageItems(TPersistent* AOwner) : TOwnedCollection(AOwner, TImageItem::StaticClass()) {}
  TImageItem* Add() { return static_cast<TImageItem*>(TCollection::Add()); }
  TImageItem* Item(Integer Index) const { return static_cast<TImageItem*>(Items(Index)); }
  // An item's caption or image index changed.
  TNotifyEvent OnChange;

 protected:
  void Update(TCollectionItem* Item) override;
};

class TAdvImagePickerDropDown;

// The closed picker's face over the edit: the selected picture, centred.
class TImageValueView : public TCustomControl {
  TESSOR_CLASS(TImageValueView, TCustomControl)
 public:
  explicit TImageValueView(TComponent* AOwner);
  TAdvImagePickerDropDown* Picker = nullptr;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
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
  void DrawSelectedImage(TCanvas* Canvas, TRect R);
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
  bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos) override;
  bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos) override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void UpdateItemSelector();
  void SelectorItemSelect(TObject* Sender);
  void SelectorItemSize(TObject* Sender, TPoint& ASize);
  void DrawPickerItem(TObject* Sender, TCanvas* Canvas, TRect R, Integer Index);
  // The picture of an item: its own, else its image-list entry's size (0, 0 for none).
  TPoint ItemPictureSize(const TImageItem* Item) const;
  void DrawItemPicture(const TImageItem* Item, TCanvas* Canvas, TPoint At);
  void PickerKeyDown(Word Key, bool Handled);
  void MoveSelector(Integer Delta);
  void SearchKey(Char Key);
  void RepaintValue();
  void PlaceView();

  std::unique_ptr<TImageItems> FItems;
  Integer FItemIndex = -1;
  Integer FColumns = 1;
  TItemLayout FLayout = ilCaptionRight;
  std::unique_ptr<TItemAppearance> FItemAppearance;
  TAdvCustomItemSelector* FItemSelector = nullptr;  // owned as a component
  TImageValueView* FView = nullptr;                 // owned as a component
  Integer FOldItemIndex = -1;
  bool FInternalCall = false;
  String FCurSearch;
  Cardinal FLastSearchKey = 0;
};
