// What the pickers share: TCaptionedPictureItem, an item with a caption, an image-list index, a
// picture of its own and an enabled flag (the detail list's and the image picker's items derive
// from it), its collection TCaptionedPictureItems, and TPickerFace, the closed face of a
// pick-only editor.
#pragma once

#include <functional>
#include <memory>

#include "platform/classes/Collections.h"
#include "platform/ui/controls/Controls.h"

class TAdvCustomDropDown;
class TPicture;

class TCaptionedPictureItem : public TCollectionItem {
  TESSOR_CLASS(TCaptionedPictureItem, TCollectionItem)
 public:
  explicit TCaptionedPictureItem(TCollection* Collection);
  ~TCaptionedPictureItem() override;
  // Caption, image index, picture and enabled flag.
  void Assign(TPersistent* Source) override;

  const String& Caption() const { return FCaption; }
  void SetCaption(const String& Value);
  Integer ImageIndex() const { return FImageIndex; }
  void SetImageIndex(Integer Value);
  // Drawn in place of the image list's entry when it holds a graphic.
  TPicture* Image() const { return FImage.get(); }
  void SetImage(TPicture* Value);
  bool Enabled = true;

 private:
  String FCaption;
  Integer FImageIndex = -1;
  std::unique_ptr<TPicture> FImage;
};

struct TSelectorItem;
// The item as the item selector shows it: its caption, image index, enabled flag and a copy of
// its picture (none when it is empty).
TSelectorItem SelectorItemOf(const TCaptionedPictureItem& Item);

class TCaptionedPictureItems : public TOwnedCollection {
  TESSOR_CLASS(TCaptionedPictureItems, TOwnedCollection)
 public:
  TCaptionedPictureItems(TPersistent* AOwner, TClass AItemClass) : TOwnedCollection(AOwner, AItemClass) {}
  // An item's caption or image index changed.
  TNotifyEvent OnChange;

 protected:
  void Update(TCollectionItem* Item) override;
};

// The closed face of a pick-only editor over its edit, inside the frame and clear of the button:
// the editor draws it, and a press on it is a press on the edit.
class TPickerFace : public TCustomControl {
  TESSOR_CLASS(TPickerFace, TCustomControl)
 public:
  // Draws in the editor's coordinates; Rect is the face's place there.
  using TDrawFace = std::function<void(TCanvas* Canvas, TRect Rect)>;
  TPickerFace(TAdvCustomDropDown* AEditor, TDrawFace ADraw);
  // Follows the editor's size.
  void Place();
  // The editor is going: the face draws nothing and opens nothing any more.
  void Detach() { FEditor = nullptr, FDraw = nullptr; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  TAdvCustomDropDown* FEditor;
  TDrawFace FDraw;
};
